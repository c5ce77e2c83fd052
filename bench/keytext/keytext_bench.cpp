// Conversion and compiling of large key texts ("Key To Type Text" may hold 500,000,000
// characters): convertkeytext then compilekeylist, for every shape at 1, 8 and 50 MB.
//
//   bench_keytext [rounds] [shape] [MB]
//
// Each round converts a fresh copy of every text (made outside the timing, so the conversion
// meets memory as a caller hands it over), the shapes and sizes taken in turn within the
// round. Printed per shape and size: min, median and max MB/s over the rounds, the median
// cost per megabyte against the 1 MB run of the same shape (flat is 1.0), the most heap held
// at once during the call against the text's size, and the pages first touched per megabyte
// (each costs a fault, which on a virtual machine can cost more than the conversion). The
// heap is set as the program sets it, so from the second round on a conversion mostly meets
// memory the last one freed; the first round shows what a fresh process pays. A shape or a
// size given on the command line runs alone (for a profiler).
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "keystroke/engine/key_names.h"
#include "keystroke/engine/key_text.h"
#include "platform/system/heap_pages.h"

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
std::u16string cycled(const std::vector<std::u16string>& lines, std::size_t bytes) {
  std::u16string text;
  text.reserve(bytes / 2 + 64);
  for (std::size_t i = 0; text.size() * 2 < bytes; ++i) {
    text += lines[i % lines.size()];
    text += u'\r';
  }
  return text;
}

// A cell as a setting file or a macro leaves it: text lines, key-code lines, composed lines.
// Lines are long enough for 50 MB to stay within 100,000 lines.
std::u16string mixedText(std::size_t bytes) {
  return cycled(
      {
          repeated(u"Dear customer, thank you for your order {12} of (today) + 50%. ", 16) +
              kTextCodeMarker,
          repeated(u"+%^a{up5}%(b+c){TAB 3}{rigth}~", 20) + kKeyCodeMarker,
          u"^{F1}",
          u"%+{pgdn 2}",
          u"^+",
          u"{DELAY 20}" + std::u16string(1, kKeyCodeMarker),
      },
      bytes);
}

// The usual shape of a key list: short text lines and key-code lines, a few composed ones.
// About 80,000 lines make 2 MB.
std::u16string keyListText(std::size_t bytes) {
  return cycled(
      {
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
      },
      bytes);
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

// Lines whose canonical form differs from them by more than the order of modifiers: braces
// and parentheses typed as keys, groups without a modifier (which lose their parentheses),
// neighbouring groups of one modifier run (which merge).
std::u16string braceLiteralLine(std::size_t bytes) {
  return oneLine(bytes, u"name{{}x{}}", kKeyCodeMarker);
}

std::u16string plainGroupLine(std::size_t bytes) {
  return oneLine(bytes, u" (a+b) ", kKeyCodeMarker);
}

std::u16string modifierGroupLine(std::size_t bytes) {
  return oneLine(bytes, u"^(cv)", kKeyCodeMarker);
}

// What a user writes on a long key-code line: keys, words, groups and literals together.
constexpr std::u16string_view kMixedKeys =
    u"Dear {TAB}name{{}x{}} (a+b) ^(cv)~{up5}hello world{(}%(fe)+{END} {)}^c^v{rigth 2}";

std::u16string mixedKeyLine(std::size_t bytes) {
  return oneLine(bytes, kMixedKeys, kKeyCodeMarker);
}

// Many lines of those shapes, as a setting file holds them (long enough for 50 MB to stay
// within 100,000 lines).
std::u16string mixedKeyText(std::size_t bytes) {
  const std::u16string marker(1, kKeyCodeMarker);
  return cycled(
      {
          repeated(kMixedKeys, 8) + marker,
          repeated(u"name{{}x{}}", 30) + marker,
          repeated(u" (a+b) ^(cv)", 25) + marker,
          repeated(u"^(cv)^(xz)%{(}", 20) + marker,
          repeated(u"(ab)+{)}", 40) + marker,
      },
      bytes);
}

struct Shape {
  const char* name;
  std::u16string (*make)(std::size_t);
  // A text of more than 100,000 lines is refused whole, so the short lines of a key list go
  // in cells of this many megabytes, each converted and compiled on its own, as the cells of
  // a setting file are; 0 for one call over the whole text.
  std::size_t cellMegabytes;
};

const Shape kShapes[] = {
    {"one text line", oneTextLine, 0},
    {"one key-code line", oneKeyLine, 0},
    {"mixed lines", mixedText, 0},
    {"key-list lines", keyListText, 2},
    {"brace literal line", braceLiteralLine, 0},
    {"plain group line", plainGroupLine, 0},
    {"modifier group line", modifierGroupLine, 0},
    {"mixed key line", mixedKeyLine, 0},
    {"mixed key lines", mixedKeyText, 0},
};
const std::size_t kSizes[] = {1, 8, 50};

struct Case {
  const Shape* shape = nullptr;
  std::size_t megabytes = 0;
  std::vector<std::u16string> cells;
  std::size_t bytes = 0;
  std::vector<double> seconds;
  double peakRatio = 0;
  long faults = 0;  // pages first touched during the calls, over all rounds
};

long minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

Case makeCase(const Shape& shape, std::size_t megabytes) {
  Case c;
  c.shape = &shape;
  c.megabytes = megabytes;
  const std::size_t cell = shape.cellMegabytes == 0 ? megabytes : shape.cellMegabytes;
  for (std::size_t done = 0; done < megabytes; done += cell) {
    c.cells.push_back(shape.make(std::min(cell, megabytes - done) * kMegabyte));
    c.bytes += c.cells.back().size() * sizeof(char16_t);
  }
  return c;
}

// One round of a case: each cell copied afresh, then converted and compiled.
void runOnce(Case& c) {
  double seconds = 0;
  for (const std::u16string& source : c.cells) {
    std::u16string text = source;
    std::u16string display;
    // The text being converted counts; what the benchmark itself holds does not.
    const std::size_t textBytes = text.capacity() * sizeof(char16_t);
    const std::size_t before = heapInUse.load();
    heapPeak = before;
    std::int16_t code = 0;
    std::int32_t line = 0;
    const long faultsBefore = minorFaults();
    const auto start = std::chrono::steady_clock::now();
    keystroke::convertkeytext(text, display, keystroke::kKeyToTypeTextKind, code, line);
    keystroke::compilekeylist(text);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    c.faults += minorFaults() - faultsBefore;
    if (code != 0) {
      std::fprintf(stderr, "%s, %zu MB: conversion failed with code %d at line %d\n", c.shape->name,
                   c.megabytes, code, line);
      std::exit(1);
    }
    c.peakRatio = std::max(c.peakRatio, static_cast<double>(heapPeak.load() - before + textBytes) /
                                            static_cast<double>(source.size() * sizeof(char16_t)));
  }
  c.seconds.push_back(seconds);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  sys::keepFreedMemory();
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const char* onlyShape = argc > 2 ? argv[2] : nullptr;
  const std::size_t onlySize = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 0;
  std::vector<Case> cases;
  for (const Shape& shape : kShapes) {
    if (onlyShape && std::strstr(shape.name, onlyShape) == nullptr) continue;
    for (std::size_t size : kSizes) {
      if (onlySize == 0 || size == onlySize) cases.push_back(makeCase(shape, size));
    }
  }
  if (onlySize != 0 && cases.empty()) {
    for (const Shape& shape : kShapes) {
      if (!onlyShape || std::strstr(shape.name, onlyShape)) {
        cases.push_back(makeCase(shape, onlySize));
      }
    }
  }
  for (int round = 0; round < rounds; ++round) {
    for (Case& c : cases) runOnce(c);
  }
  std::printf("%-19s %5s %10s %12s %10s %15s %10s %10s\n", "shape", "MB", "min MB/s", "median MB/s",
              "max MB/s", "per MB vs 1 MB", "peak/text", "faults/MB");
  for (const Case& c : cases) {
    const double mb = static_cast<double>(c.bytes) / kMegabyte;
    const double worst = *std::max_element(c.seconds.begin(), c.seconds.end());
    const double best = *std::min_element(c.seconds.begin(), c.seconds.end());
    const double mid = median(c.seconds);
    char ratio[32] = "-";
    for (const Case& base : cases) {
      if (base.shape == c.shape && base.megabytes == 1 && c.megabytes != 1) {
        const double baseMb = static_cast<double>(base.bytes) / kMegabyte;
        std::snprintf(ratio, sizeof ratio, "%.2f", (mid / mb) / (median(base.seconds) / baseMb));
      }
    }
    std::printf("%-19s %5zu %10.0f %12.0f %10.0f %15s %10.2f %10.0f\n", c.shape->name, c.megabytes,
                mb / worst, mb / mid, mb / best, ratio, c.peakRatio,
                static_cast<double>(c.faults) / static_cast<double>(c.seconds.size()) / mb);
  }
  return 0;
}
