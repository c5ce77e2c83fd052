// The word recorders' engines over 3,000 and 30,000 paragraphs of made-up words whose ranks
// are log-uniform over a vocabulary that grows with the text (as a real document's does), on
// the scripted host: single words (6 characters, found twice) and phrases (8 characters,
// found twice). Rounds alternate between the sizes; prints min and median per size and the
// ratio of the medians, which stays near 10 while the engines stay linear (aim: 15 at most).
// Pass a paragraph count to replace the smaller size (the larger is ten times it), then the
// number of rounds, then the beginning of one engine's name to time that one only.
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

#include "bench_tools.h"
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

std::u16string maketext(std::int32_t paragraphs) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double vocabulary = 8.0 * paragraphs;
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

struct Session : BenchWorld {
  explicit Session(std::int32_t paragraphs) {
    doc = word.documents().add();
    doc->content().setText(maketext(paragraphs));
    doc->undoHistory().clear();
  }
  // One engine call into a fresh template; seconds and entries recorded.
  std::pair<double, std::int32_t> run(std::u16string_view title, std::int32_t minc) {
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
    const auto t0 = Clock::now();
    runrecordingengine(ctx, title, *runner);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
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
    return {s, entries};
  }
  std::shared_ptr<word::Document> doc;
  std::uint64_t digest = 14695981039346656037ULL;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::int32_t smallsize = argc > 1 ? std::atoi(argv[1]) : 3000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  Session small(smallsize);
  Session large(smallsize * 10);
  std::printf("%-20s %8s %9s %9s %8s %9s %9s %7s\n", "engine", "entries", "min", "median",
              "entries", "min", "median", "ratio");
  double worst = 0;
  const std::string only = argc > 3 ? argv[3] : "";
  for (auto [title, minc] : {std::pair{kQuillmate, 6}, std::pair{kRivuzerud, 8}}) {
    if (!only.empty() && std::string(title.begin(), title.end()).rfind(only, 0) != 0) continue;
    std::vector<double> a, b;
    std::int32_t na = 0, nb = 0;
    for (int r = 0; r < rounds; ++r) {
      auto x = small.run(title, minc);
      auto y = large.run(title, minc);
      a.push_back(x.first);
      b.push_back(y.first);
      na = x.second;
      nb = y.second;
    }
    const double ratio = median(b) / median(a);
    worst = std::max(worst, ratio);
    std::printf("%-20s %8d %8.3fs %8.3fs %8d %8.3fs %8.3fs %7.2f\n",
                std::string(title.begin(), title.end()).c_str(), na,
                *std::min_element(a.begin(), a.end()), median(a), nb,
                *std::min_element(b.begin(), b.end()), median(b), ratio);
  }
  std::printf("sizes %d and %d paragraphs; largest ratio %.2f (aim: 15 at most)\n", smallsize,
              smallsize * 10, worst);
  std::printf("digest of the entries recorded: %016llx %016llx\n",
              static_cast<unsigned long long>(small.digest),
              static_cast<unsigned long long>(large.digest));
  return 0;
}
