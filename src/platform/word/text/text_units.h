// Word's own text units over a story's characters: words (a word takes its trailing
// spaces; punctuation and each special character are words of their own), sentences
// (through the closing punctuation and spaces; the paragraph mark joins the last sentence)
// and paragraphs (through the paragraph or cell mark).
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

namespace word {

class Story;

namespace units {

using Span = std::pair<std::int64_t, std::int64_t>;

bool isWordChar(char16_t c);
bool isSpace(char16_t c);
// Characters that are a word of their own and never take trailing spaces.
bool isSpecial(char16_t c);
bool endsParagraph(char16_t c);

// The unit holding pos (0 <= pos < length).
Span wordSpan(const Story& s, std::int64_t pos);
// The same over a piece of text (0 <= pos < size).
Span wordSpan(std::u16string_view text, std::int64_t pos);
Span sentenceSpan(const Story& s, std::int64_t pos);
Span paragraphSpan(const Story& s, std::int64_t pos);
// The whole paragraphs start..end touches; a collapsed one, the paragraph it stands in (the
// story must not be empty).
Span wholeParagraphs(const Story& s, std::int64_t start, std::int64_t end);

}  // namespace units
}  // namespace word
