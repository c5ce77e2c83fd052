/*
 * Picks the main text's key sentences and acts on them. sentencesOf splits the main story into
 * sentences, each with its words in lower case; summarySentences counts every word of four or more
 * characters across the whole text, scores each sentence by those counts, ranks the sentences and
 * keeps a number of them or a word budget's worth, handed back in document order.
 * Document::autoSummarize then highlights those sentences, hides everything else, or joins their
 * text into a summary that it inserts at the top or puts in a new document.
 */
#include "platform/word/document/summary.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_map>

#include "base/text.h"
#include "platform/word/document/document.h"
#include "platform/word/document/document_services.h"
#include "platform/word/document/font.h"
#include "platform/word/document/range.h"
#include "platform/word/text/error.h"
#include "platform/word/text/story.h"
#include "platform/word/text/text_units.h"

namespace word {

namespace {

using Span = std::pair<std::int64_t, std::int64_t>;

// Shorter words add nothing to frequencies or scores, but they still count toward a word limit,
// since that uses a sentence's full word list.
constexpr std::size_t kShortestCounted = 4;

// Words are lowered as they are gathered, so "The" and "the" are one key in the frequency table.
struct Sentence {
  Span span;
  std::vector<std::u16string> words;  // every word, counted or not
};

// Walks the story one sentence span at a time; pos moves to the span's end, or one past pos when a
// span ends at or before it, so the loop always advances and stops at the story's length.
std::vector<Sentence> sentencesOf(const Story& story) {
  std::vector<Sentence> out;
  std::int64_t pos = 0;
  while (pos < story.length()) {
    Span span = units::sentenceSpan(story, pos);
    Sentence s{span, {}};
    std::u16string word;
    // The loop runs one past the span's end so a word that reaches the end is still flushed; at
    // that index story.at is not read.
    for (std::int64_t i = span.first; i <= span.second; ++i) {
      if (i < span.second && units::isWordChar(story.at(i))) {
        word += base::toLower(story.at(i));
      } else if (!word.empty()) {
        s.words.push_back(std::move(word));
        word.clear();
      }
    }
    // A sentence with no word characters (an empty paragraph, a lone mark) is dropped here, so it
    // can never be chosen.
    if (!s.words.empty()) out.push_back(std::move(s));
    pos = std::max(span.second, pos + 1);
  }
  return out;
}

// The sentence's text as a summary shows it: the marks of fields, notes and the paragraph
// left out, a line break as a space, no trailing spaces.
std::u16string summaryText(const Story& story, Span span) {
  std::u16string out;
  for (std::int64_t i = span.first; i < span.second; ++i) {
    char16_t c = story.at(i);
    if (c == ch::lineBreak) {
      out += u' ';
    } else if (c >= 0x20 || c == u'\t') {
      out += c;
    }
  }
  while (!out.empty() && units::isSpace(out.back())) out.pop_back();
  return out;
}

}  // namespace

// Exactly one of percent, sentenceCount and wordLimit ends up non-zero, and it picks how many
// sentences are kept.
std::vector<Span> summarySentences(Document& doc, std::int32_t length) {
  std::vector<Sentence> sentences = sentencesOf(doc.mainStory());
  std::int64_t percent = 0, sentenceCount = 0, wordLimit = 0;
  switch (length) {
    case summaryLength::tenSentences:
      sentenceCount = 10;
      break;
    case summaryLength::twentySentences:
      sentenceCount = 20;
      break;
    case summaryLength::hundredWords:
      wordLimit = 100;
      break;
    case summaryLength::fiveHundredWords:
      wordLimit = 500;
      break;
    case summaryLength::tenPercent:
      percent = 10;
      break;
    case summaryLength::twentyFivePercent:
      percent = 25;
      break;
    case summaryLength::fiftyPercent:
      percent = 50;
      break;
    case summaryLength::seventyFivePercent:
      percent = 75;
      break;
    default:
      // Any other length must be a plain percentage 1 to 100; this check comes before the
      // empty-text return, so a bad length raises even for a text without words.
      if (length < 1 || length > 100) Error::badParameter();
      percent = length;
  }
  if (sentences.empty()) return {};
  auto n = static_cast<std::int64_t>(sentences.size());
  // Rounds half up, with at least one: 7 sentences at 25% gives (175 + 50) / 100 = 2; 1 sentence
  // at 10% gives 0, raised to 1.
  if (percent > 0) sentenceCount = std::max<std::int64_t>(1, (n * percent + 50) / 100);

  // A word scores once per occurrence in a sentence times its count in the whole text: "table"
  // twice in a sentence, five times overall, adds 10.
  std::unordered_map<std::u16string, std::int64_t> frequency;
  for (const Sentence& s : sentences) {
    for (const auto& w : s.words) {
      if (w.size() >= kShortestCounted) ++frequency[w];
    }
  }
  std::vector<std::int64_t> score(sentences.size(), 0);
  for (std::size_t i = 0; i < sentences.size(); ++i) {
    for (const auto& w : sentences[i].words) {
      if (w.size() >= kShortestCounted) score[i] += frequency[w];
    }
  }
  std::vector<std::size_t> order(sentences.size());
  std::iota(order.begin(), order.end(), 0);
  // Descending score; stable_sort keeps equal sentences in text order, so the earlier one wins a
  // tie.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return score[a] > score[b]; });

  std::vector<std::size_t> kept;
  // Best first: a sentence that would overflow the budget is skipped, but shorter ones after it
  // may still fit. The best sentence is always kept, even alone over the limit: with 100 words and
  // a best sentence of 120, every later one is skipped.
  if (wordLimit > 0) {
    std::int64_t words = 0;
    for (std::size_t i : order) {
      auto w = static_cast<std::int64_t>(sentences[i].words.size());
      if (!kept.empty() && words + w > wordLimit) continue;
      kept.push_back(i);
      words += w;
    }
  } else {
    // min covers a request for 10 or 20 sentences in a text with fewer.
    kept.assign(order.begin(), order.begin() + std::min(n, sentenceCount));
  }
  // Back to document order, which autoSummarize needs both for joining sentences by paragraph and
  // for its single forward walk when hiding.
  std::sort(kept.begin(), kept.end());
  std::vector<Span> out;
  for (std::size_t i : kept) out.push_back(sentences[i].span);
  return out;
}

Range Document::autoSummarize(std::int32_t length, SummaryMode mode, bool updateProperties) {
  (void)updateProperties;  // no document properties are kept to update
  checkOpen();
  // Only the mode is checked here; a bad length raises inside summarySentences.
  if (mode < SummaryMode::highlight || mode > SummaryMode::createNew) Error::badParameter();
  std::vector<Span> chosen = summarySentences(*this, length);
  // The whole content comes back untouched.
  if (chosen.empty()) return content();  // a text without words has nothing to summarize
  Story& story = mainStory();
  auto paragraphOf = [&](std::int64_t pos) { return units::paragraphSpan(story, pos); };

  if (mode == SummaryMode::insert || mode == SummaryMode::createNew) {
    // Sentences of one paragraph stay together; each paragraph of the text starts a new one.
    std::u16string summary;
    // -1 means no sentence yet, so the first one gets no separator.
    std::int64_t lastParagraph = -1;
    for (const Span& s : chosen) {
      std::int64_t paragraph = paragraphOf(s.first).first;
      // Sentences from paragraphs starting at 0, 0 and 80 give "A B\rC".
      if (lastParagraph >= 0) summary += paragraph == lastParagraph ? u" " : u"\r";
      summary += summaryText(story, s);
      lastParagraph = paragraph;
    }
    // The new document's undo history is cleared so the summary is not an undoable typing, and it
    // is marked unsaved; without services no document can be made and this raises.
    if (mode == SummaryMode::createNew) {
      if (!services_) Error::notAvailable();
      auto doc = services_->newDocument();
      doc->content().setText(summary);
      doc->undoHistory().clear();
      doc->setSaved(false);
      return doc->content();
    }
    Action act(*this, u"AutoSummarize");
    Range at = range(0, 0);
    // Two marks: one ends the summary's paragraph, the other is the empty paragraph between it and
    // the original text. The range handed back covers only the summary text at the start.
    at.insertBefore(summary + u"\r\r");
    return range(0, static_cast<std::int64_t>(summary.size()));
  }

  Action act(*this, u"AutoSummarize");
  if (mode == SummaryMode::highlight) {
    for (const Span& s : chosen) {
      std::int64_t end = s.second;
      // A sentence that ends with its paragraph's mark is highlighted without the mark.
      if (end > s.first && units::endsParagraph(story.at(end - 1))) --end;
      range(s.first, end).setHighlightColorIndex(ColorIndex::yellow);
    }
    return content();
  }
  // Hide the rest: a paragraph with a key sentence keeps its mark, and the text's last mark
  // always stays.
  std::int64_t pos = 0;
  std::size_t next = 0;
  // The story's final mark; hide clamps every span to stop before it, so it is never hidden.
  const std::int64_t last = story.length() - 1;
  auto hide = [&](std::int64_t from, std::int64_t to) {
    if (to > last) to = last;
    if (to > from) range(from, to).font().setHidden(1);
  };
  // Each paragraph hides the gaps before, between and after the chosen sentences that start in it;
  // chosen is sorted, so next only moves forward.
  while (pos < last) {
    Span paragraph = paragraphOf(pos);
    bool keeps = false;
    std::int64_t from = paragraph.first;
    // A sentence that runs past this paragraph leaves from beyond the paragraph's end, so the
    // final hide below does nothing.
    while (next < chosen.size() && chosen[next].first < paragraph.second) {
      keeps = true;
      hide(from, chosen[next].first);
      from = chosen[next].second;
      ++next;
    }
    std::int64_t to = paragraph.second;
    // Paragraph [0,50) with a kept sentence [10,30): hides [0,10) and [30,49) and leaves the mark
    // at 49 shown; a paragraph with no kept sentence is hidden mark and all.
    if (keeps && to > from && units::endsParagraph(story.at(to - 1))) --to;
    hide(from, to);
    // Same forward guard as in sentencesOf, so an empty span cannot stall the walk.
    pos = std::max(paragraph.second, pos + 1);
  }
  showHiddenText_ = false;  // so that only the summary is seen
  return content();
}

}  // namespace word
