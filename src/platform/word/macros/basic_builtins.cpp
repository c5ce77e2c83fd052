#include "platform/word/macros/basic_builtins.h"

#include <string>

#include "base/number.h"
#include "base/text.h"
#include "platform/word/macros/basic_fault.h"

namespace word::basic {
namespace {

using Args = std::vector<BasicValue>;
using Builtin = BasicValue (*)(const Args&);

// A text argument read in place when it is a string, so that a call does not copy it.
class TextArg {
 public:
  explicit TextArg(const BasicValue& v) {
    if (v.isString()) {
      view_ = v.text();
    } else {
      own_ = v.toText();
      view_ = own_;
    }
  }
  TextArg(const TextArg&) = delete;
  TextArg& operator=(const TextArg&) = delete;
  std::u16string_view operator*() const { return view_; }

 private:
  std::u16string own_;
  std::u16string_view view_;
};

[[noreturn]] void invalidArgument() { raise(kInvalidCall, u"Invalid procedure call or argument"); }

void arity(const Args& args, std::size_t least, std::size_t most) {
  if (args.size() < least || args.size() > most) {
    wrongArgumentCount();
  }
}

std::int32_t nonNegative(const BasicValue& v) {
  std::int32_t n = v.toLong();
  if (n < 0) invalidArgument();
  return n;
}

std::int32_t positive(const BasicValue& v) {
  std::int32_t n = v.toLong();
  if (n < 1) invalidArgument();
  return n;
}

base::Compare compareMode(const BasicValue& v) {
  switch (v.toLong()) {
    case 0:
      return base::Compare::binary;
    case 1:
      return base::Compare::text;
    default:
      invalidArgument();
  }
}

BasicValue text(std::u16string s) { return BasicValue::string(std::move(s)); }

BasicValue chr(const Args& a) {
  arity(a, 1, 1);
  std::int32_t code = a[0].toLong();
  if (code < 0 || code > 255) invalidArgument();
  return text(base::fromAnsi(std::string(1, static_cast<char>(code))));
}

BasicValue chrW(const Args& a) {
  arity(a, 1, 1);
  std::int32_t code = a[0].toLong();
  if (code < -32768 || code > 65535) invalidArgument();
  return text(base::chrW(code));
}

BasicValue asc(const Args& a) {
  arity(a, 1, 1);
  TextArg s(a[0]);
  if ((*s).empty()) invalidArgument();
  auto code = base::ansiCode((*s)[0]);
  return BasicValue::integer(code ? *code : static_cast<std::int16_t>(base::kAnsiSubstitute));
}

BasicValue ascW(const Args& a) {
  arity(a, 1, 1);
  TextArg s(a[0]);
  if ((*s).empty()) invalidArgument();
  return BasicValue::integer(base::ascW(*s));
}

BasicValue cStr(const Args& a) {
  arity(a, 1, 1);
  return text(a[0].toText());
}

BasicValue cInt(const Args& a) {
  arity(a, 1, 1);
  return BasicValue::integer(a[0].toInteger());
}

BasicValue cLng(const Args& a) {
  arity(a, 1, 1);
  return BasicValue::long_(a[0].toLong());
}

BasicValue str(const Args& a) {
  arity(a, 1, 1);
  const BasicValue& v = a[0];
  switch (v.type()) {
    case BasicValue::Type::boolean:
      return text(v.toText());
    case BasicValue::Type::double_:
      return text(base::str(v.toDouble()));
    case BasicValue::Type::string:
      return text(base::str(v.toDouble()));
    default:
      return text(base::str(static_cast<std::int64_t>(v.toLong())));
  }
}

BasicValue val(const Args& a) {
  arity(a, 1, 1);
  return BasicValue::double_(base::val(*TextArg(a[0])));
}

BasicValue len(const Args& a) {
  arity(a, 1, 1);
  return BasicValue::long_(static_cast<std::int32_t>((*TextArg(a[0])).size()));
}

BasicValue mid(const Args& a) {
  arity(a, 2, 3);
  std::int32_t start = positive(a[1]);
  std::int32_t length = a.size() > 2 ? nonNegative(a[2]) : -1;
  return text(base::mid(*TextArg(a[0]), start, length));
}

BasicValue left(const Args& a) {
  arity(a, 2, 2);
  return text(base::left(*TextArg(a[0]), nonNegative(a[1])));
}

BasicValue right(const Args& a) {
  arity(a, 2, 2);
  return text(base::right(*TextArg(a[0]), nonNegative(a[1])));
}

BasicValue trim(const Args& a) {
  arity(a, 1, 1);
  return text(base::trim(*TextArg(a[0])));
}

BasicValue lCase(const Args& a) {
  arity(a, 1, 1);
  return text(base::lcase(*TextArg(a[0])));
}

BasicValue uCase(const Args& a) {
  arity(a, 1, 1);
  return text(base::ucase(*TextArg(a[0])));
}

// InStr(text, find) or InStr(start, text, find[, compare]).
BasicValue inStr(const Args& a) {
  arity(a, 2, 4);
  if (a.size() == 2)
    return BasicValue::long_(
        static_cast<std::int32_t>(base::inStr(*TextArg(a[0]), *TextArg(a[1]))));
  std::int32_t start = positive(a[0]);
  base::Compare mode = a.size() > 3 ? compareMode(a[3]) : base::Compare::binary;
  return BasicValue::long_(
      static_cast<std::int32_t>(base::inStr(start, *TextArg(a[1]), *TextArg(a[2]), mode)));
}

// Replace(text, find, with[, start[, count[, compare]]]).
struct ReplaceCall {
  explicit ReplaceCall(const Args& a)
      : in(a.at(0)),
        find(a.at(1)),
        with(a.at(2)),
        start(a.size() > 3 ? positive(a[3]) : 1),
        count(a.size() > 4 ? a[4].toLong() : -1),
        mode(a.size() > 5 ? compareMode(a[5]) : base::Compare::binary) {
    if (count < -1) invalidArgument();
  }
  TextArg in, find, with;
  std::int32_t start;
  std::int32_t count;
  base::Compare mode;
};

BasicValue replace(const Args& a) {
  arity(a, 3, 6);
  ReplaceCall c(a);
  return text(base::replace(*c.in, *c.find, *c.with, c.start, c.count, c.mode));
}

std::uint64_t replaceLength(const Args& a) {
  arity(a, 3, 6);
  ReplaceCall c(a);
  return base::replacedLength(*c.in, *c.find, *c.with, c.start, c.count, c.mode);
}

struct Entry {
  std::u16string_view name;
  Builtin function;
  bool dollar;  // also callable as name$
  // For a function whose text can grow past its arguments: the result's length, found
  // without building it.
  std::uint64_t (*resultLength)(const Args&) = nullptr;
};

constexpr Entry kBuiltins[] = {
    {u"chr", chr, true},     {u"chrw", chrW, true},    {u"asc", asc, false},
    {u"ascw", ascW, false},  {u"cstr", cStr, false},   {u"cint", cInt, false},
    {u"clng", cLng, false},  {u"str", str, true},      {u"val", val, false},
    {u"len", len, false},    {u"mid", mid, true},      {u"left", left, true},
    {u"right", right, true}, {u"trim", trim, true},    {u"lcase", lCase, true},
    {u"ucase", uCase, true}, {u"instr", inStr, false}, {u"replace", replace, true, replaceLength},
};

const Entry* find(std::u16string_view lower) {
  bool dollar = !lower.empty() && lower.back() == u'$';
  if (dollar) lower.remove_suffix(1);
  for (const auto& entry : kBuiltins) {
    if (entry.name == lower && (!dollar || entry.dollar)) return &entry;
  }
  return nullptr;
}

}  // namespace

bool isBuiltin(std::u16string_view lowerName) { return find(lowerName) != nullptr; }

BasicValue callBuiltin(std::u16string_view lowerName, const std::vector<BasicValue>& args,
                       std::size_t maxText) {
  const Entry* entry = find(lowerName);
  if (!entry) raise(kNotDefined, u"Sub or Function not defined");
  if (entry->resultLength && entry->resultLength(args) > maxText) {
    raise(kOutOfStringSpace, u"Out of string space");
  }
  return entry->function(args);
}

}  // namespace word::basic
