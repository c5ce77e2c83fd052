// Word steps over fields, as the object model and the window's keys take them: a step lands
// only where the view shows the text, a field counting as the words it shows (its result, or
// its code while codes show).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/word/document/fields.h"
#include "platform/word/word_test_util.h"

namespace word::testing {

// A date, a link and a field nested in another's code, written as the story reads: "{" the
// begin mark, "|" the separator, "}" the end mark.
inline constexpr const char16_t* kFieldLine =
    u"{ DATE |Dec 16} to { HYPERLINK \"x.org\" |the page}, { IF { PAGE |1} = 1 |one} end";

// Sets the document's text to the line, its fields made one by one, outer ones first.
inline void writeFieldLine(Document& doc) {
  doc.content().setText(kFieldLine);
  Story& s = doc.mainStory();
  for (;;) {
    const std::u16string text = s.substr(0, s.length());
    const auto open = text.find(u'{');
    if (open == std::u16string::npos) break;
    std::size_t close = open, bar = std::u16string::npos;
    for (int depth = 0;; ++close) {
      if (text[close] == u'{') ++depth;
      if (text[close] == u'|' && depth == 1) bar = close;
      if (text[close] == u'}' && --depth == 0) break;
    }
    doc.fields().addWithResult(
        doc.range(static_cast<std::int64_t>(open), static_cast<std::int64_t>(close) + 1),
        text.substr(open + 1, bar - open - 1), text.substr(bar + 1, close - bar - 1));
  }
  doc.undoHistory().clear();
}

// The story with the range marked: "^" where it is collapsed, "[" and "]" around it.
inline std::string markedStory(Document& doc, std::int64_t start, std::int64_t end) {
  Story& s = doc.mainStory();
  std::u16string out;
  for (std::int64_t p = 0; p <= s.length(); ++p) {
    if (p == start) out += start == end ? u"^" : u"[";
    if (p == end && end > start) out += u"]";
    if (p == s.length()) break;
    const char16_t c = s.at(p);
    out += c == ch::fieldBegin       ? u'{'
           : c == ch::fieldSeparator ? u'|'
           : c == ch::fieldEnd       ? u'}'
                                     : c;
  }
  return utf8(out);
}

// The range a piece of the marked story names ("Dec ^16", "to [{ ... ]page").
inline std::pair<std::int64_t, std::int64_t> placeOf(Document& doc, const std::string& piece) {
  const std::string whole = markedStory(doc, -1, -1);
  std::string bare;
  std::int64_t start = -1, end = -1;
  for (char c : piece) {
    if (c == '^' || c == '[') start = static_cast<std::int64_t>(bare.size());
    if (c == '^' || c == ']') end = static_cast<std::int64_t>(bare.size());
    if (c != '^' && c != '[' && c != ']') bare += c;
  }
  const auto at = whole.find(bare);
  EXPECT_NE(at, std::string::npos) << piece;
  EXPECT_EQ(whole.find(bare, at + 1), std::string::npos) << piece << " is not one place";
  const auto base = static_cast<std::int64_t>(at == std::string::npos ? 0 : at);
  return {base + start, base + end};
}

enum class WordStep { right, left, extendRight, expand };

struct WordStepCase {
  const char* name;
  bool codesShown;  // run once with each field's own codes shown, once document-wide
  const char* from;
  WordStep step;
  const char* want;
};

inline const std::vector<WordStepCase>& wordStepCases() {
  using enum WordStep;
  static const std::vector<WordStepCase> cases = {
      {"from a field at the line's start into its result", false, "^{ DATE |Dec", right,
       "|Dec ^16}"},
      {"out of a result", false, "|Dec ^16}", right, "16} ^to"},
      {"to a link", false, "^to {", right, "to ^{ HYPERLINK"},
      {"into a link's text", false, "to ^{ HYPERLINK", right, "|the ^page}"},
      {"out of a link's text", false, "|the ^page}", right, "page}^, {"},
      {"to a field with one in its code", false, "page}^, {", right, ", ^{ IF"},
      {"over a field with one in its code", false, ", ^{ IF", right, "|one} ^end"},
      {"from inside a hidden code", false, "{ DA^TE |", right, "|Dec ^16}"},
      {"back over a field with one in its code", false, "|one} ^end", left, ", ^{ IF"},
      {"back to a link's start", false, "|the ^page}", left, "to ^{ HYPERLINK"},
      {"back into a result", false, "16} ^to", left, "|Dec ^16}"},
      {"back to a field at the line's start", false, "|Dec ^16}", left, "^{ DATE"},
      {"back from inside a hidden code", false, "{ DA^TE |", left, "^{ DATE"},
      {"selecting a link's first word", false, "to ^{ HYPERLINK", extendRight,
       "to [{ HYPERLINK \"x.org\" |the ]page}"},
      {"the word at a field", false, "{ DA^TE |", expand, "[{ DATE |Dec ]16}"},
      {"the word at a result's end", false, "|on^e}", expand, ", [{ IF { PAGE |1} = 1 |one} ]end"},
      {"codes: into a code at the line's start", true, "^{ DATE", right, "{ ^DATE |"},
      {"codes: over a code and the hidden result", true, "{ ^DATE |", right, "16} ^to"},
      {"codes: back over a hidden result", true, "16} ^to", left, "{ ^DATE |"},
      {"codes: into a link's code", true, "^to {", right, "{ ^HYPERLINK"},
      {"codes: through a link's code", true, "{ ^HYPERLINK", right, "HYPERLINK ^\"x.org"},
      {"codes: into a code nested in a code", true, "{ ^IF {", right, "{ IF { ^PAGE |"},
      {"codes: out of a nested code", true, "{ ^PAGE |", right, "|1} ^= 1"},
      {"codes: back into a nested code", true, "|1} ^= 1", left, "{ ^PAGE |"},
      {"codes: over the last code word", true, "|1} = ^1 |", right, "|one} ^end"},
      {"codes: selecting a code's word", true, "{ ^DATE |", extendRight, "{ [DATE |Dec 16} ]to"},
      {"codes: the word at a code", true, "{ DA^TE |", expand, "{ [DATE |Dec 16} ]to"},
  };
  return cases;
}

// Shows the codes as the case and the round say: each field's own, or the document's setting.
inline void showCodes(Document& doc, const WordStepCase& c, bool documentWide) {
  if (!c.codesShown) return;
  if (documentWide) {
    doc.setShowFieldCodes(true);
    return;
  }
  Fields fields = doc.fields();
  for (std::int32_t i = 1; i <= fields.count(); ++i) fields.item(i).setShowCodes(true);
}

}  // namespace word::testing
