#include "keystroke/engine/macro_name.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/text.h"

namespace keystroke {

namespace {

using Range = std::pair<char16_t, char16_t>;

constexpr std::u16string_view kReservedWords[] = {
    u"abs",        u"array",      u"cbool",    u"ccur",       u"cdate",    u"cdbl",    u"cdec",
    u"chr$",       u"chrb$",      u"cint",     u"clng",       u"command$", u"csng",    u"cstr",
    u"curdir$",    u"cvar",       u"cverr",    u"date",       u"date$",    u"dir$",    u"doevents",
    u"environ$",   u"error$",     u"fix",      u"format$",    u"hex$",     u"input",   u"input$",
    u"inputb",     u"inputb$",    u"int",      u"lbound",     u"lcase$",   u"left$",   u"leftb$",
    u"len",        u"lenb",       u"ltrim$",   u"mid$",       u"oct$",     u"right$",  u"rightb$",
    u"rtrim$",     u"seek",       u"sgn",      u"space$",     u"spc",      u"str$",    u"string$",
    u"tab",        u"time$",      u"trim$",    u"ubound",     u"ucase$",   u"as",      u"byref",
    u"byval",      u"empty",      u"else",     u"for",        u"friend",   u"get",     u"is",
    u"let",        u"lock",       u"me",       u"new",        u"next",     u"nothing", u"null",
    u"on",         u"option",     u"optional", u"paramarray", u"print",    u"private", u"public",
    u"resume",     u"set",        u"static",   u"string",     u"then",     u"to",      u"true",
    u"withevents", u"call",       u"close",    u"const",      u"declare",  u"dim",     u"do",
    u"loop",       u"enum",       u"erase",    u"event",      u"exit",     u"each",    u"function",
    u"gosub",      u"return",     u"if",       u"implements", u"lset",     u"goto",    u"open",
    u"put",        u"raiseevent", u"redim",    u"rem",        u"rset",     u"select",  u"stop",
    u"sub",        u"type",       u"while",    u"wend",       u"with",     u"write",   u"addressof",
    u"and",        u"eqv",        u"imp",      u"like",       u"mod",      u"not",     u"or",
    u"xor",        u"false",      u"case",     u"elseif",     u"until",    u"variant", u"long",
    u"double",     u"single",     u"boolean"};
static_assert(std::size(kReservedWords) == 136);

constexpr Range kFirst[] = {
    {65, 90},       {97, 122},     {129, 129},   {141, 141},   {143, 144},   {157, 157},
    {160, 305},     {308, 311},    {313, 318},   {321, 328},   {332, 382},   {384, 384},
    {393, 393},     {401, 402},    {407, 407},   {410, 410},   {415, 417},   {427, 427},
    {430, 432},     {438, 438},    {461, 476},   {478, 479},   {484, 493},   {496, 496},
    {609, 609},     {710, 710},    {713, 714},   {730, 730},   {732, 732},   {769, 769},
    {772, 773},     {776, 776},    {778, 778},   {807, 807},   {915, 915},   {920, 920},
    {931, 931},     {934, 934},    {937, 937},   {945, 946},   {948, 949},   {956, 956},
    {960, 960},     {963, 964},    {966, 966},   {1211, 1211}, {8211, 8212}, {8216, 8218},
    {8220, 8222},   {8224, 8226},  {8228, 8228}, {8230, 8230}, {8240, 8240}, {8249, 8250},
    {8304, 8304},   {8319, 8319},  {8353, 8353}, {8356, 8356}, {8359, 8359}, {8364, 8364},
    {8450, 8450},   {8455, 8455},  {8458, 8462}, {8464, 8467}, {8469, 8469}, {8472, 8477},
    {8482, 8482},   {8484, 8484},  {8488, 8488}, {8490, 8497}, {8499, 8500}, {8709, 8709},
    {8723, 8723},   {8728, 8730},  {8745, 8745}, {8776, 8776}, {8810, 8811}, {8901, 8901},
    {8962, 8962},   {8976, 8976},  {9474, 9474}, {9508, 9508}, {9553, 9553}, {9566, 9571},
    {9600, 9600},   {9608, 9608},  {9612, 9612}, {9616, 9619}, {9632, 9632}, {9788, 9788},
    {12298, 12299}, {12539, 12539}};

constexpr Range kFollowing[] = {
    {48, 57},     {65, 90},       {95, 95},      {97, 122},    {129, 129},   {141, 141},
    {143, 144},   {157, 157},     {160, 305},    {308, 311},   {313, 318},   {321, 328},
    {332, 345},   {352, 382},     {384, 384},    {393, 393},   {401, 402},   {407, 407},
    {410, 410},   {415, 417},     {427, 427},    {430, 432},   {438, 438},   {461, 476},
    {478, 479},   {484, 493},     {496, 496},    {609, 609},   {710, 710},   {713, 714},
    {717, 717},   {730, 730},     {732, 732},    {769, 769},   {772, 773},   {776, 776},
    {778, 778},   {807, 807},     {817, 818},    {915, 915},   {920, 920},   {934, 934},
    {937, 937},   {945, 946},     {948, 949},    {956, 956},   {960, 960},   {964, 964},
    {966, 966},   {1211, 1211},   {8211, 8212},  {8216, 8218}, {8220, 8222}, {8224, 8226},
    {8228, 8228}, {8230, 8230},   {8240, 8240},  {8249, 8250}, {8304, 8304}, {8308, 8312},
    {8319, 8329}, {8353, 8353},   {8356, 8356},  {8359, 8359}, {8364, 8364}, {8450, 8450},
    {8455, 8455}, {8458, 8462},   {8464, 8467},  {8469, 8469}, {8472, 8477}, {8482, 8482},
    {8484, 8484}, {8488, 8488},   {8490, 8497},  {8499, 8500}, {8709, 8709}, {8723, 8723},
    {8728, 8730}, {8734, 8734},   {8745, 8745},  {8776, 8776}, {8810, 8811}, {8901, 8901},
    {8962, 8962}, {8976, 8976},   {9474, 9474},  {9508, 9508}, {9553, 9553}, {9566, 9571},
    {9600, 9600}, {9604, 9604},   {9608, 9608},  {9612, 9612}, {9616, 9619}, {9632, 9632},
    {9788, 9788}, {12298, 12299}, {12539, 12539}};

template <std::size_t N>
bool inRanges(const Range (&ranges)[N], char16_t c) {
  return std::any_of(std::begin(ranges), std::end(ranges),
                     [c](const Range& r) { return c >= r.first && c <= r.second; });
}

}  // namespace

std::int32_t isvalidmacroname(std::u16string_view name) {
  if (name.empty()) return 0;
  std::u16string lower = base::lcase(name);
  if (std::find(std::begin(kReservedWords), std::end(kReservedWords), lower) !=
      std::end(kReservedWords)) {
    return 0;
  }
  if (!inRanges(kFirst, name[0])) return 0;
  for (char16_t c : name.substr(1)) {
    if (!inRanges(kFollowing, c)) return 0;
  }
  return name.back();
}

}  // namespace keystroke
