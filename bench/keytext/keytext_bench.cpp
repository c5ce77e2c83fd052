// Conversion and compiling of large key texts ("Key To Type Text" may hold 500,000,000
// characters). Each shape runs at 1 MB and 50 MB; bytes_per_second of the two should be close,
// and the ratio counter of the 50 MB run compares its time per megabyte with the 1 MB run's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

#include "keystroke/engine/key_names.h"
#include "keystroke/engine/key_text.h"

// Heap in use and its peak, so that a run can report the memory it held at most.
std::atomic<std::size_t> heapInUse{0};
std::atomic<std::size_t> heapPeak{0};

void* countedAlloc(std::size_t size) {
  auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
  if (block == nullptr) throw std::bad_alloc();
  *block = size;
  const std::size_t now = heapInUse += size;
  std::size_t peak = heapPeak.load();
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
  }
  return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}

void countedFree(void* p) {
  if (p == nullptr) return;
  auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - sizeof(std::max_align_t));
  heapInUse -= *block;
  std::free(block);
}

void* operator new(std::size_t size) { return countedAlloc(size); }
void* operator new[](std::size_t size) { return countedAlloc(size); }
void operator delete(void* p) noexcept { countedFree(p); }
void operator delete[](void* p) noexcept { countedFree(p); }
void operator delete(void* p, std::size_t) noexcept { countedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { countedFree(p); }

namespace {

using keystroke::kKeyCodeMarker;
using keystroke::kTextCodeMarker;

constexpr std::size_t kMegabyte = 1 << 20;

std::u16string repeated(std::u16string_view piece, std::size_t times) {
  std::u16string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Lines taken in turn, each ended by CR, until the text holds `bytes`.
template <std::size_t N>
std::u16string cycled(const std::u16string (&lines)[N], std::size_t bytes) {
  std::u16string text;
  text.reserve(bytes / 2 + 64);
  for (std::size_t i = 0; text.size() * 2 < bytes; ++i) {
    text += lines[i % N];
    text += u'\r';
  }
  return text;
}

// A cell as a setting file or a macro leaves it: text lines, key-code lines, composed lines.
// Lines are long enough for 50 MB to stay within 100,000 lines.
std::u16string mixedText(std::size_t bytes) {
  const std::u16string lines[] = {
      repeated(u"Dear customer, thank you for your order {12} of (today) + 50%. ", 16) +
          kTextCodeMarker,
      repeated(u"+%^a{up5}%(b+c){TAB 3}{rigth}~", 20) + kKeyCodeMarker,
      u"^{F1}",
      u"%+{pgdn 2}",
      u"^+",
      u"{DELAY 20}" + std::u16string(1, kKeyCodeMarker),
  };
  return cycled(lines, bytes);
}

// The usual shape of a key list: short text lines and key-code lines, a few composed ones.
std::u16string keyListText(std::size_t bytes) {
  const std::u16string lines[] = {
      u"Hello" + std::u16string(1, kTextCodeMarker),
      u"{ENTER}" + std::u16string(1, kKeyCodeMarker),
      u"Best regards, the team" + std::u16string(1, kTextCodeMarker),
      u"^a{DEL}" + std::u16string(1, kKeyCodeMarker),
      u"^{F1}",
      u"{TAB 2}%{F4}" + std::u16string(1, kKeyCodeMarker),
      u"name@example.com" + std::u16string(1, kTextCodeMarker),
      u"+{END}^c" + std::u16string(1, kKeyCodeMarker),
      u"x",
      u"^%(ab){up5}+x{a3}" + std::u16string(1, kKeyCodeMarker),
      u"OK" + std::u16string(1, kTextCodeMarker),
      u"{rigth 2}~" + std::u16string(1, kKeyCodeMarker),
  };
  return cycled(lines, bytes);
}

// One line of bytes, made of piece repeated, with its marker.
std::u16string oneLine(std::size_t bytes, std::u16string_view piece, char16_t marker) {
  std::u16string text;
  text.reserve(bytes / 2 + piece.size() + 1);
  while (text.size() * 2 < bytes) text += piece;
  text += marker;
  return text;
}

std::u16string oneTextLine(std::size_t bytes) {
  return oneLine(bytes, u"typed {literally} (as) it+stands^ ~ ", kTextCodeMarker);
}

std::u16string oneKeyLine(std::size_t bytes) {
  return oneLine(bytes, u"^%(ab){up5}+x{a3}^c^d{} 2}z", kKeyCodeMarker);
}

// Seconds per megabyte of each shape at 1 MB, for the ratio of the larger run.
std::map<std::string, double>& baseline() {
  static std::map<std::string, double> perMegabyte;
  return perMegabyte;
}

template <std::u16string (*Make)(std::size_t)>
void convertText(benchmark::State& state, const char* shape) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * kMegabyte;
  const std::u16string source = Make(bytes);
  double seconds = 0;
  double peakRatio = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::u16string text = source;
    std::u16string display;
    // The text being converted counts; what the benchmark itself holds does not.
    const std::size_t textBytes = text.capacity() * sizeof(char16_t);
    const std::size_t before = heapInUse.load();
    heapPeak = before;
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    std::int16_t code = 0;
    std::int32_t line = 0;
    keystroke::convertkeytext(text, display, keystroke::kKeyToTypeTextKind, code, line);
    keystroke::compilekeylist(text);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peakRatio = std::max(peakRatio, static_cast<double>(heapPeak.load() - before + textBytes) /
                                        static_cast<double>(source.size() * sizeof(char16_t)));
    if (code != 0) state.SkipWithError("conversion failed");
    benchmark::DoNotOptimize(text.data());
    benchmark::DoNotOptimize(display.data());
  }
  // Most memory held at once (the text, the display list and all working copies), in units of
  // the text's size.
  state.counters["peak_memory_vs_text"] = peakRatio;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size() * 2));
  double perMegabyte = seconds / state.iterations() / state.range(0);
  auto& base = baseline();
  if (state.range(0) == 1) {
    base[shape] = perMegabyte;
  } else if (base.count(shape)) {
    state.counters["per_MB_vs_1MB"] = perMegabyte / base[shape];
  }
}

void BM_ConvertMixedLines(benchmark::State& state) { convertText<mixedText>(state, "mixed"); }
void BM_ConvertKeyList(benchmark::State& state) { convertText<keyListText>(state, "list"); }
void BM_ConvertOneTextLine(benchmark::State& state) { convertText<oneTextLine>(state, "text"); }
void BM_ConvertOneKeyLine(benchmark::State& state) { convertText<oneKeyLine>(state, "key"); }

BENCHMARK(BM_ConvertMixedLines)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
// Short lines: 2 MB of them come near the limit of 100,000 lines.
BENCHMARK(BM_ConvertKeyList)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertOneTextLine)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertOneKeyLine)
    ->Arg(1)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
