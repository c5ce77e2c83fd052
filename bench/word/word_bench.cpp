// The tools walk whole documents with Find loops and edit as they go. These measure a
// story of 200,000 and of 2,000,000 characters: every Find hit in one pass (a hit every
// 40 characters: 5,000 and 50,000 hits), replacing each hit as the walk meets it, and
// 20,000 replacements through ranges spread over the story, made first and then edited
// in story order (as a tool's walk does) or in random order (the text's gap then travels
// between edits, a memory move that grows with the story). The
// "per_1000" counters are seconds per 1,000 operations; linear work keeps them flat
// from the small story to the large one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/word/document/document.h"
#include "platform/word/document/find.h"
#include "platform/word/document/range.h"

namespace {

using word::Document;
using word::Range;

// 40 characters per needle; a paragraph mark every 10 needles.
std::shared_ptr<Document> makeStory(std::int64_t length) {
  std::u16string text;
  text.reserve(static_cast<std::size_t>(length));
  int n = 0;
  while (static_cast<std::int64_t>(text.size()) + 40 <= length) {
    text += u"alpha beta gamma delta eps needle zeta";
    text += (++n % 10 == 0) ? u"\r\r" : u", ";
  }
  while (static_cast<std::int64_t>(text.size()) < length - 1) text += u'x';
  auto doc = Document::create();
  doc->content().setText(text);
  doc->undoHistory().clear();
  return doc;
}

void perThousand(benchmark::State& state, double ops) {
  state.counters["per_1000"] = benchmark::Counter(
      ops / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["ops"] = ops;
}

void BM_FindEveryHit(benchmark::State& state) {
  auto doc = makeStory(state.range(0));
  double hits = 0;
  for (auto _ : state) {
    Range r = doc->range(0, 0);
    word::Find& f = r.find();
    f.setText(u"needle");
    f.setMatchWholeWord(true);
    std::int64_t n = 0;
    while (f.execute()) ++n;
    hits = static_cast<double>(n);
    benchmark::DoNotOptimize(n);
  }
  perThousand(state, hits);
}

void BM_ReplaceAsTheWalkMeetsEachHit(benchmark::State& state) {
  double hits = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = makeStory(state.range(0));
    state.ResumeTiming();
    Range r = doc->range(0, 0);
    word::Find& f = r.find();
    f.setText(u"needle");
    std::int64_t n = 0;
    while (f.execute()) {
      r.setText(u"pin");
      r.collapse(word::Collapse::end);
      ++n;
    }
    hits = static_cast<double>(n);
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  perThousand(state, hits);
}

void BM_ScatteredReplacementsThroughRanges(benchmark::State& state) {
  constexpr int kEdits = 20000;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = makeStory(state.range(0));
    std::int64_t len = doc->content().end();
    std::mt19937 gen(7);
    std::vector<std::int64_t> starts;
    for (int i = 0; i < kEdits; ++i) {
      starts.push_back(static_cast<std::int64_t>(gen() % static_cast<std::uint32_t>(len - 8)));
    }
    if (state.range(1) == 0) std::sort(starts.begin(), starts.end());
    state.ResumeTiming();
    // The ranges exist together, as a tool's saved ranges do, and follow every edit.
    std::vector<Range> ranges;
    ranges.reserve(kEdits);
    for (auto s : starts) ranges.push_back(doc->range(s, s + 3));
    for (auto& r : ranges) r.setText(u"abcd");
    benchmark::DoNotOptimize(doc->content().end());
    state.PauseTiming();
    ranges.clear();
    doc.reset();
    state.ResumeTiming();
  }
  perThousand(state, kEdits);
}

BENCHMARK(BM_FindEveryHit)->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAsTheWalkMeetsEachHit)
    ->Arg(200000)
    ->Arg(2000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_ScatteredReplacementsThroughRanges)
    ->ArgNames({"chars", "random_order"})
    ->Args({200000, 0})
    ->Args({2000000, 0})
    ->Args({200000, 1})
    ->Args({2000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
