// Data Collector's run over sources of 3,000 and 30,000 paragraphs of records ("Name : ...",
// "Occupation : ..."), a page break every 40 records, two columns between their labels and
// paragraph marks, page numbers on, with and without the table. Prints the time per record
// at both sizes and their ratio: the run stays linear while the ratio stays near 1 (the aim
// is 1.5 at most). The sizes are run in turn for several rounds, and the least and the
// middle time of each are given, so that a busy machine shows less.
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
#include "wordtools/documents/collector_run.h"
#include "wordtools/documents/documents_state.h"
#include "wordtools/documents/documents_tools.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/tool_subsystems.h"

namespace {

using Clock = std::chrono::steady_clock;
using wordtools::documents::DataCollectorValues;

// The runner starts the documents' engine; nothing else is asked of the subsystems.
struct Session : BenchWorld {
  explicit Session(std::int32_t paragraphs, bool table)
      : BenchWorld(
            [](wordtools::ToolContext& c, std::u16string_view name, wordtools::ProgressRunner& r) {
              wordtools::documents::runtoolengine(c, name, r);
            }) {
    std::u16string text;
    for (std::int32_t r = 0; r < paragraphs / 2; ++r) {
      if (r > 0 && r % 40 == 0) text += u'\f';
      text += u"Name : Person " + std::u16string(1, static_cast<char16_t>(u'A' + r % 26)) +
              u"\rOccupation : Trade " + std::u16string(1, static_cast<char16_t>(u'a' + r % 26)) +
              u"\r";
    }
    source = word.documents().add();
    source->content().setText(text);
    source->undoHistory().clear();
    DataCollectorValues& v = wordtools::documents::documentsState(state).datacollector;
    v.collectcolumns = 2;
    v.markertable.assign(2, {});
    v.findsettings.assign(2, {});
    const std::u16string before[2] = {u"Name : ", u"Occupation : "};
    for (std::size_t c = 0; c < 2; ++c) {
      for (std::size_t m : {0u, 2u}) {
        v.markertable[c][m].type = u"Text / Format";
        DataCollectorValues::FindSettings fs;
        fs.text = m == 0 ? before[c] : u"^p";
        v.findsettings[c][m] = fs;
      }
    }
    v.addpagenumber = true;
    v.pasteintable = table;
    v.collectsource = source->fullName();
  }
  std::shared_ptr<word::Document> source;
};

double perrecord(std::int32_t paragraphs, bool table) {
  Session s(paragraphs, table);
  const auto t0 = Clock::now();
  wordtools::documents::startcollection(s.ctx, u"All", u"");
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  return seconds / (paragraphs / 2);
}

}  // namespace

// Other sizes and rounds may be given: bench_wordtools_collector [small large [rounds]].
int main(int argc, char** argv) {
  const std::int32_t sizes[2] = {argc > 2 ? std::atoi(argv[1]) : 3000,
                                 argc > 2 ? std::atoi(argv[2]) : 30000};
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  for (bool table : {false, true}) {
    const RoundTimes t = interleaved(rounds, [&](int k) { return perrecord(sizes[k], table); });
    std::printf(
        "%s: per record at %d / %d paragraphs: least %.1f / %.1f us, ratio %.2f; "
        "median %.1f / %.1f us, ratio %.2f\n",
        table ? "table" : "lines", sizes[0], sizes[1], t.least[0] * 1e6, t.least[1] * 1e6,
        t.least[1] / t.least[0], t.middle[0] * 1e6, t.middle[1] * 1e6, t.middle[1] / t.middle[0]);
    std::fflush(stdout);
  }
  return 0;
}
