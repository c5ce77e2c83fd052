// AutoSummarize: the main text's key sentences, picked by how often their words occur.
//
// A word is a run of word characters, compared in lower case; words of three characters or
// fewer (the, and, of ...) do not count. A sentence scores the sum, over its counted words, of
// how many times each occurs in the whole main text, so a sentence made of the text's recurring
// words scores high. The best sentences are kept (the earlier of two equal ones) and given back
// in the order they stand.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace word {

class Document;

// Word's WdSummaryMode.
enum class SummaryMode : std::int32_t {
  highlight = 0,          // the key sentences in yellow highlight
  hideAllButSummary = 1,  // everything else hidden text
  insert = 2,             // the summary and an empty paragraph at the top
  createNew = 3,          // a new document holding the summary
};

// Word's WdSummaryLength, beside the plain percentages 1 to 100.
namespace summaryLength {
inline constexpr std::int32_t tenSentences = -2;
inline constexpr std::int32_t twentySentences = -3;
inline constexpr std::int32_t hundredWords = -4;
inline constexpr std::int32_t fiveHundredWords = -5;
inline constexpr std::int32_t tenPercent = -6;
inline constexpr std::int32_t twentyFivePercent = -7;
inline constexpr std::int32_t fiftyPercent = -8;
inline constexpr std::int32_t seventyFivePercent = -9;
}  // namespace summaryLength

// The chosen sentences of the main text as start and end positions, in document order. A
// percentage keeps that share of the sentences (rounded, at least one); a word count keeps the
// best sentences while their words fit (at least one). Raises 4120 for any other length.
std::vector<std::pair<std::int64_t, std::int64_t>> summarySentences(Document& doc,
                                                                    std::int32_t length);

}  // namespace word
