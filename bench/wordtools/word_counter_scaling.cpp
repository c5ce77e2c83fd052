// Word(s) Counter's count over 3,000 and 30,000 paragraphs of about 80 characters that each
// hold the counted word three times, every tenth with a footnote holding it once, in three
// sections, on the scripted host: every story of
// every section, and section 2 between its second and its last but one page; plain and whole
// words. Prints the time per occurrence at both sizes and their ratio: the count stays
// linear in the document while the ratio stays near 1 (the aim is 1.5 at most). The sizes are
// counted in turn for several rounds; the least and the middle time of each are given.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../bench_rounds.h"
#include "bench_tools.h"
#include "common/units.h"
#include "platform/forms/scripted_host.h"
#include "platform/system/clock.h"
#include "platform/system/keyboard_layout.h"
#include "platform/system/memory_files.h"
#include "platform/system/memory_registry.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/find.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/selection.h"
#include "wordtools/documents/occurrence_count.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/tool_subsystems.h"

namespace {

using Clock = std::chrono::steady_clock;
using wordtools::documents::CountPlace;

// The count calls on none of the tools' subsystems.
struct Session : BenchWorld {
  explicit Session(std::int32_t paragraphs) {
    std::u16string text;
    const std::u16string para =
        u"A counter walks the lane, counts the word, and the counter rests by the counter.\r";
    text.reserve(para.size() * static_cast<std::size_t>(paragraphs));
    for (std::int32_t i = 0; i < paragraphs; ++i) text += para;
    auto doc = word.documents().add();
    doc->content().setText(text);
    // Three sections of a third each, the later break first so the earlier place holds.
    const auto third = static_cast<std::int64_t>(para.size()) * (paragraphs / 3);
    doc->sections().add(doc->range(2 * third, 2 * third));
    doc->sections().add(doc->range(third, third));
    // A footnote on every tenth paragraph, before its full stop; from the back again.
    const std::u16string all = doc->content().text();
    std::vector<std::int64_t> ends;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i] == u'\r') ends.push_back(static_cast<std::int64_t>(i));
    }
    for (std::size_t i = 0; i < ends.size(); i += 10) {
      const std::int64_t at = ends[ends.size() - 1 - i] - 1;
      doc->footnotes().add(doc->range(at, at), u"A counter note.");
    }
    notes = doc->footnotes().count();
    doc->undoHistory().clear();
    word.selection().find().setText(u"counter");
    pages = doc->range(third + 1, third + 2)
                .information(word::Information::activeEndAdjustedPageNumber);
    lastpage = doc->range(2 * third - 1, 2 * third)
                   .information(word::Information::activeEndAdjustedPageNumber);
  }
  std::int32_t notes = 0;
  std::int32_t pages = 0;     // section 2's first page
  std::int32_t lastpage = 0;  // and its last
};

// One count: its time per occurrence in microseconds, and the occurrences found.
double perOccurrence(Session& s, const CountPlace& place, std::int32_t& found) {
  const auto t0 = Clock::now();
  const auto result = wordtools::documents::countoccurrences(s.ctx, place, [&](std::int32_t) {
    s.host.doEvents();
    return false;
  });
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  found = result.found;
  if (result.failed) std::printf("a count failed\n");
  return seconds / std::max(result.found, 1) * 1e6;
}

}  // namespace

// Rounds may be given: bench_wordtools_counter [rounds].
int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  Session small(3000);
  Session large(30000);
  Session* sessions[2] = {&small, &large};
  std::printf("%-10s %-6s %10s %10s %22s %22s\n", "place", "words", "found 3k", "found 30k",
              "least us/occ, ratio", "median us/occ, ratio");
  double worst = 0;
  for (bool section : {false, true}) {
    for (bool whole : {false, true}) {
      auto place = [&](Session& s) {
        CountPlace p;
        p.stories = {word::StoryType::mainText, word::StoryType::footnotes,
                     word::StoryType::endnotes};
        p.wholewords = whole;
        p.notecounts = {s.notes, 0};
        if (section) {
          p.section = 2;
          p.frompage = s.pages + 1;
          p.topage = s.lastpage - 1;
        }
        return p;
      };
      std::int32_t found[2] = {0, 0};
      const RoundTimes t = interleaved(rounds, [&](int k) {
        return perOccurrence(*sessions[k], place(*sessions[k]), found[k]);
      });
      const double ratio = t.least[1] / t.least[0];
      worst = std::max(worst, ratio);
      std::printf("%-10s %-6s %10d %10d %7.3f / %6.3f %5.2f %7.3f / %6.3f %5.2f\n",
                  section ? "section 2" : "all", whole ? "whole" : "plain", found[0], found[1],
                  t.least[0], t.least[1], ratio, t.middle[0], t.middle[1],
                  t.middle[1] / t.middle[0]);
    }
  }
  std::printf("largest ratio of the least times %.2f (aim: 1.5 at most)\n", worst);
  return 0;
}
