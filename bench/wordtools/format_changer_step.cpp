// One step of the Format Changer (Change, Next and a move of the position bar) at the start
// of a story of 3,000 paragraphs and at the end of one of 30,000, for the units Word and
// Paragraph. A step's cost grows neither with the story nor with the position: each ratio
// (end of the long story over start of the short one) stays at most 1.5.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "bench_tools.h"
#include "platform/forms/scripted_host.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "wordtools/formatting/format_changer_dialog.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/framework/tool_context.h"
#include "wordtools/framework/tool_state.h"

namespace {

using Clock = std::chrono::steady_clock;
using wordtools::formatting::FormatChangerDialog;

struct Costs {
  double change = 0;
  double next = 0;
  double bar = 0;
};

constexpr int kSteps = 200;

// Microseconds per step of each kind, in the unit, at the story's start or end.
Costs measure(std::int32_t paragraphs, const std::u16string& unit, bool atend) {
  BenchWorld world;
  auto& host = world.host;
  host.setFailureHandler([](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); });
  auto& word = world.word;
  auto& state = world.state;
  auto& ctx = world.ctx;

  auto doc = word.documents().add();
  std::u16string text;
  const std::u16string para = u"The quick brown fox jumps over the lazy dog, again and again.\r";
  text.reserve(para.size() * static_cast<std::size_t>(paragraphs));
  for (std::int32_t i = 0; i < paragraphs; ++i) text += para;
  doc->content().setText(text);
  doc->range(0, 0).select();

  state.showagain = true;
  auto d = wordtools::formatting::loadformatchanger(ctx);
  d->ComboBox1.setListIndex(d->ComboBox1.findExact(u"Bold"));
  d->ComboBox2.setListIndex(d->ComboBox2.findExact(unit));
  const std::int32_t from = atend ? d->ScrollBar3.max() - 3 * kSteps - 2 : 1;
  auto placeat = [&](std::int32_t v) {
    d->ScrollBar3.setValue(v);
    d->ComboBox3.setText(u"1");
  };
  // The best of a few rounds: the machine's other work only ever adds.
  auto time = [&](const std::function<void()>& step) {
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
      placeat(from);
      const auto start = Clock::now();
      for (int i = 0; i < kSteps; ++i) step();
      const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
      best = std::min(best, us / kSteps);
    }
    return best;
  };
  Costs c;
  c.change = time([&] { d->CommandButton1.press(); });
  c.next = time([&] { d->CommandButton2.press(); });
  std::int32_t v = from;
  c.bar = time([&] {
    if (v >= from + kSteps) v = from;
    d->ScrollBar3.setValue(++v);
  });
  d->unload();
  return c;
}

}  // namespace

int main() {
  bool within = true;
  for (const std::u16string unit : {u"Word", u"Paragraph"}) {
    const Costs small = measure(3000, unit, false);
    const Costs large = measure(30000, unit, true);
    const char* name = unit == u"Word" ? "Word" : "Paragraph";
    auto report = [&](const char* step, double a, double b) {
      const double ratio = b / a;
      within = within && ratio <= 1.5;
      std::printf("%-9s %-7s start of 3,000: %9.1f us  end of 30,000: %9.1f us  ratio %.2f\n", name,
                  step, a, b, ratio);
    };
    report("Change", small.change, large.change);
    report("Next", small.next, large.next);
    report("bar", small.bar, large.bar);
  }
  std::printf(within ? "every ratio within 1.5\n" : "a ratio above 1.5\n");
  return within ? 0 : 1;
}
