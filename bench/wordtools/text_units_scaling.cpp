// Counting text units over a story of 200,000 and of 2,000,000 characters (the same
// paragraphs, ten times as many): the whole story, and the stretch from a quarter of it to
// its end (the units before the start are skipped by probing too). Prints the time per
// 1,000,000 characters at both sizes and their ratio: counting stays linear while the ratio
// stays near 1.
//
// bench_wordtools_units [unit ...]  counts the named units only ("char", "word", ...).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "wordtools/framework/text_units.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kSmall = 200000;
constexpr std::int64_t kLarge = 2000000;

// Paragraphs of about 400 characters in sentences of a dozen words.
std::shared_ptr<word::Document> makeDoc(std::int64_t length) {
  std::u16string p;
  while (p.size() < 390) p += u"The quick brown fox jumps over the lazy dog again. ";
  p.back() = u'\r';
  std::u16string text;
  text.reserve(static_cast<std::size_t>(length));
  while (static_cast<std::int64_t>(text.size() + p.size()) <= length) text += p;
  auto doc = word::Document::create();
  doc->content().setText(text);
  return doc;
}

struct Timing {
  double seconds;
  std::int32_t count;
};

// The best of a few runs, so that a busy machine disturbs the figure less.
template <typename F>
Timing best(F&& count) {
  Timing result{1e9, 0};
  for (int run = 0; run < 5; ++run) {
    const auto t0 = Clock::now();
    const std::int32_t n = count();
    result.seconds =
        std::min(result.seconds, std::chrono::duration<double>(Clock::now() - t0).count());
    result.count = n;
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::u16string> units = {u"char", u"word", u"sent", u"para"};
  if (argc > 1) {
    units.clear();
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i];
      units.emplace_back(a.begin(), a.end());
    }
  }
  auto small = makeDoc(kSmall);
  auto large = makeDoc(kLarge);
  std::printf("%-6s %-7s %12s %12s %12s %12s %7s\n", "unit", "stretch", "count 200k", "s/M 200k",
              "count 2M", "s/M 2M", "ratio");
  double worst = 0;
  for (const auto& unit : units) {
    for (bool bounded : {false, true}) {
      auto measure = [&](word::Document& doc) {
        const word::Range story = doc.content();
        const std::int64_t end = story.end();
        return best([&] {
          return bounded ? wordtools::countunits(story, unit, end / 4, end)
                         : wordtools::countunits(story, unit);
        });
      };
      const Timing a = measure(*small);
      const Timing b = measure(*large);
      const double perSmall = a.seconds / (static_cast<double>(kSmall) / 1e6);
      const double perLarge = b.seconds / (static_cast<double>(kLarge) / 1e6);
      const double ratio = perLarge / perSmall;
      worst = std::max(worst, ratio);
      std::printf("%-6s %-7s %12d %12.5f %12d %12.5f %7.2f\n",
                  std::string(unit.begin(), unit.end()).c_str(), bounded ? "quarter" : "whole",
                  a.count, perSmall, b.count, perLarge, ratio);
    }
  }
  std::printf("largest ratio %.2f\n", worst);
  return 0;
}
