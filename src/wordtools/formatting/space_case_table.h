// The Space Checker's thirty cases, in the order of its lists and of its engine: how each is
// listed before and after the check, what Word's Find looks for (wildcards off: "^$" a
// letter, "^#" a digit, "^t" a tab) and how a match is fixed.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace wordtools::formatting {

enum class SpaceFix {
  deleteFirst,      // the match's first character (a space) goes
  spaceBeforeLast,  // a space goes in before the match's last character
  deleteLast,       // the match's last character (a space) goes
  spacesAround,     // a space after the first and after the second character
  sentenceCase,     // paragraphs, sentences and notes start with a capital
};

struct SpaceCase {
  std::u16string_view before;  // in "Before Check"
  std::u16string_view after;   // in "After Check"
  std::u16string_view find;
  SpaceFix fix;
};

inline constexpr std::size_t kSpaceCaseCount = 30;

inline constexpr std::array<SpaceCase, kSpaceCaseCount> kSpaceCaseTable = {{
    {u"SpaceSpace", u"Space", u"  ", SpaceFix::deleteFirst},
    {u"Space.", u".", u" .", SpaceFix::deleteFirst},
    {u"Space,", u",", u" ,", SpaceFix::deleteFirst},
    {u".Letter", u".SpaceLetter", u".^$", SpaceFix::spaceBeforeLast},
    {u"Number.Letter", u"Number.SpaceLetter", u"^#.^$", SpaceFix::spaceBeforeLast},
    {u"Letter.Number", u"Letter.SpaceNumber", u"^$.^#", SpaceFix::spaceBeforeLast},
    {u",Letter", u",SpaceLetter", u",^$", SpaceFix::spaceBeforeLast},
    {u"Number,Letter", u"Number,SpaceLetter", u"^#,^$", SpaceFix::spaceBeforeLast},
    {u"Letter,Number", u"Letter,SpaceNumber", u"^$,^#", SpaceFix::spaceBeforeLast},
    {u"SpaceTab", u"Tab", u" ^t", SpaceFix::deleteFirst},
    {u"TabSpace", u"Tab", u"^t ", SpaceFix::deleteLast},
    {u"(Space", u"(", u"( ", SpaceFix::deleteLast},
    {u"Space)", u")", u" )", SpaceFix::deleteFirst},
    {u"Letter?", u"LetterSpace?", u"^$?", SpaceFix::spaceBeforeLast},
    {u"Number?", u"NumberSpace?", u"^#?", SpaceFix::spaceBeforeLast},
    {u"Letter!", u"LetterSpace!", u"^$!", SpaceFix::spaceBeforeLast},
    {u"Number!", u"NumberSpace!", u"^#!", SpaceFix::spaceBeforeLast},
    {u"Letter&", u"LetterSpace&", u"^$&", SpaceFix::spaceBeforeLast},
    {u"Number&", u"NumberSpace&", u"^#&", SpaceFix::spaceBeforeLast},
    {u"&Letter", u"&SpaceLetter", u"&^$", SpaceFix::spaceBeforeLast},
    {u"&Number", u"&SpaceNumber", u"&^#", SpaceFix::spaceBeforeLast},
    {u"Letter=", u"LetterSpace=", u"^$=", SpaceFix::spaceBeforeLast},
    {u"=Letter", u"=SpaceLetter", u"=^$", SpaceFix::spaceBeforeLast},
    {u"Number<Number", u"NumberSpace<SpaceNumber", u"^#<^#", SpaceFix::spacesAround},
    {u"Number>Number", u"NumberSpace>SpaceNumber", u"^#>^#", SpaceFix::spacesAround},
    {u"Number-Number", u"NumberSpace-SpaceNumber", u"^#-^#", SpaceFix::spacesAround},
    {u"Number+Number", u"NumberSpace+SpaceNumber", u"^#+^#", SpaceFix::spacesAround},
    {u"Number=", u"NumberSpace=", u"^#=", SpaceFix::spaceBeforeLast},
    {u"=Number", u"=SpaceNumber", u"=^#", SpaceFix::spaceBeforeLast},
    {u"sentence case", u"Sentence case", u"", SpaceFix::sentenceCase},
}};

// The case of a row numbered from 1.
inline const SpaceCase& spacecase(std::size_t row) { return kSpaceCaseTable.at(row - 1); }

}  // namespace wordtools::formatting
