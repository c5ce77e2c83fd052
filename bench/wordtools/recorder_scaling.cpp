// The word recorders' engines over 3,000 and 30,000 paragraphs of made-up words whose ranks
// are log-uniform over a vocabulary that grows with the text (as a real document's does), on
// the scripted host: single words (6 characters, found twice) and phrases (8 characters,
// found twice). Rounds alternate between the sizes; prints the processor time's min and median
// per size and the ratio of the medians, which stays near 10 while the engines stay linear
// (aim: 15 at most), with the ratio of the wall times beside it and the load average. The
// same follows over a vocabulary fixed at the smaller text's, which tells what the growing
// vocabulary adds (more and rarer long words: more words to look up and to record).
// Pass a paragraph count to replace the smaller size (the larger is ten times it), then the
// number of rounds, then the beginning of one engine's name to time that one only.
// The heap is set up as in the Word window the tools run in (huge pages where the system gives
// them), so that the larger size's memory costs what it costs there.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../bench_rounds.h"
#include "bench_tools.h"
#include "platform/system/heap_pages.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/autotext.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "wordtools/autotext/autotext_state.h"
#include "wordtools/autotext/recorder_settings_dialog.h"
#include "wordtools/autotext/recording_engines.h"
#include "wordtools/framework/progress_runner.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace wordtools::autotext;

// A pronounceable word for a rank: common ranks give short words, and beginnings vary about
// as much as a language's do.
std::u16string wordfor(std::uint32_t rank) {
  static const char16_t consonants[] = u"bdfghklmnprstvwz";
  static const char16_t vowels[] = u"aeiou";
  std::u16string w;
  std::uint32_t r = rank + 1;
  while (r > 0) {
    w += consonants[r % 16];
    r /= 16;
    w += vowels[r % 5];
    r /= 5;
  }
  if (w.size() < 4) w += u"n";
  return w;
}

// Paragraphs of ten words whose ranks are log-uniform below `vocabulary`.
std::u16string maketext(std::int32_t paragraphs, double vocabulary) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::u16string text;
  for (std::int32_t p = 0; p < paragraphs; ++p) {
    for (int w = 0; w < 10; ++w) {
      const auto rank = static_cast<std::uint32_t>(std::exp(u(rng) * std::log(vocabulary)));
      text += wordfor(rank);
      text += w == 4 ? u", " : w == 9 ? u"." : u" ";
    }
    text += u'\r';
  }
  return text;
}

struct Times {
  double cpu = 0;
  double wall = 0;
  std::int32_t entries = 0;
};

struct Session : BenchWorld {
  Session(std::int32_t paragraphs, double vocabulary) {
    doc = word.documents().add();
    doc->content().setText(maketext(paragraphs, vocabulary));
    doc->undoHistory().clear();
  }
  // One engine call into a fresh template: its seconds and the entries recorded.
  Times run(std::u16string_view title, std::int32_t minc) {
    auto tdoc = word.documents().add(u"", true);
    tdoc->saveAs(u"/t/Bench" + std::u16string(title) + u".dotx");
    auto t = word.templateOf(tdoc);
    doc->activate();
    auto& at = autotextState(state);
    auto templates = word.templates();
    for (std::int32_t i = 1; i <= templates.count(); ++i) {
      if (templates.item(i) == t) at.currenttemplate = i;
    }
    at.recorder.recordertitle = std::u16string(title);
    at.recorder.mincharacters = minc;
    at.recorder.minwords = 2;
    at.recorder.matchcase = false;
    at.recorder.exceptionlist.clear();
    at.contentchunks.clear();
    state.enginerunning = true;
    auto runner = wordtools::preparerunner(ctx, title, u"doc");
    Times times;
    const auto t0 = Clock::now();
    const double c0 = threadSeconds();
    runrecordingengine(ctx, title, *runner);
    times.cpu = threadSeconds() - c0;
    times.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    runner->unload();
    const std::int32_t entries = t->autoTextEntries().count();
    // What was recorded, for comparing engines: a digest of every name and content.
    auto list = t->autoTextEntries();
    for (std::int32_t i = 1; i <= entries; ++i) {
      for (char16_t c : list.item(i).name() + u'=' + list.item(i).value()) {
        digest = digest * 1099511628211ULL ^ c;
      }
    }
    tdoc->close(word::SaveOptions::doNotSave);
    times.entries = entries;
    return times;
  }
  std::shared_ptr<word::Document> doc;
  std::uint64_t digest = 14695981039346656037ULL;
};

}  // namespace

int main(int argc, char** argv) {
  sys::useHugeHeapPages(argv);
  const std::int32_t smallsize = argc > 1 ? std::atoi(argv[1]) : 3000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  const std::string only = argc > 3 ? argv[3] : "";
  std::printf("load average before: %s\n", loadAverage().c_str());
  double worst = 0;
  std::uint64_t digests[2] = {0, 0};
  for (const bool growing : {true, false}) {
    // Eight words of vocabulary a paragraph, the larger text's or the smaller one's.
    Session small(smallsize, 8.0 * smallsize);
    Session large(smallsize * 10, growing ? 80.0 * smallsize : 8.0 * smallsize);
    std::printf("%s vocabulary:\n", growing ? "growing" : "fixed");
    std::printf("%-19s %7s %17s %7s %17s %6s %6s\n", "engine", "entries", "cpu min / median",
                "entries", "cpu min / median", "ratio", "wall");
    for (auto [title, minc] : {std::pair{kQuillmate, 6}, std::pair{kRivuzerud, 8}}) {
      if (!only.empty() && std::string(title.begin(), title.end()).rfind(only, 0) != 0) continue;
      std::vector<double> walls[2];
      std::int32_t entries[2] = {0, 0};
      const RoundTimes cpu = interleaved(rounds, [&, title = title, minc = minc](int k) {
        const Times t = (k == 0 ? small : large).run(title, minc);
        walls[k].push_back(t.wall);
        entries[k] = t.entries;
        return t.cpu;
      });
      const RoundTimes wall = summary(walls);
      const double ratio = cpu.middle[1] / cpu.middle[0];
      if (growing) worst = std::max(worst, ratio);
      std::printf("%-19s %7d %7.3f / %6.3fs %7d %7.3f / %6.3fs %6.2f %6.2f\n",
                  std::string(title.begin(), title.end()).c_str(), entries[0], cpu.least[0],
                  cpu.middle[0], entries[1], cpu.least[1], cpu.middle[1], ratio,
                  wall.middle[1] / wall.middle[0]);
    }
    if (growing) {
      digests[0] = small.digest;
      digests[1] = large.digest;
    }
  }
  std::printf(
      "sizes %d and %d paragraphs, %d rounds; ratio of the median processor times (wall:"
      " of the median wall times); largest on the growing vocabulary %.2f (aim: 15 at most)\n",
      smallsize, smallsize * 10, rounds, worst);
  std::printf("load average after: %s\n", loadAverage().c_str());
  std::printf("digest of the entries recorded on the growing vocabulary: %016llx %016llx\n",
              static_cast<unsigned long long>(digests[0]),
              static_cast<unsigned long long>(digests[1]));
  return 0;
}
