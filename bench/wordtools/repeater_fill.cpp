// The Repeater's dialog filled over a whole-document selection of 3,000 and of 30,000
// paragraphs (a field in every sixth, a picture in every fifteenth paragraph, a footnote in
// every thirtieth). Prints the time per paragraph at both sizes, the least and the middle of
// several rounds with the sizes in turn, and their ratio: the fill stays linear while the ratio
// stays near 1.
//
// repeater_fill [small large [rounds]]: other paragraph counts.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "../bench_rounds.h"
#include "bench_tools.h"
#include "platform/forms/scripted_host.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/range.h"
#include "platform/word/document/shapes.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/formatting/repeater_dialog.h"
#include "wordtools/framework/tool_state.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Result {
  double seconds = 0;
  int rows = 0;
};

Result fill(int paragraphs) {
  BenchWorld world;
  auto& host = world.host;
  auto& app = world.word;
  auto& state = world.state;
  auto& ctx = world.ctx;

  auto doc = app.documents().add();
  const std::u16string paragraph = u"the totals of the year were read out at the meeting\r";
  std::u16string text;
  for (int i = 0; i < paragraphs; ++i) text += paragraph;
  doc->content().setText(text);
  const auto length = static_cast<std::int64_t>(paragraph.size());
  // From the end, so that the positions before stay as they were.
  for (int i = paragraphs - 1; i >= 0; --i) {
    const std::int64_t at = i * length + 4;
    if (i % 30 == 0) doc->footnotes().add(doc->range(at, at), u"a note");
    if (i % 15 == 0) doc->inlineShapes().add(word::InlineShapeType::picture, doc->range(at, at));
    if (i % 6 == 0) doc->fields().addWithResult(doc->range(at, at), u" PAGE ", u"7");
  }
  doc->undoHistory().clear();
  doc->content().select();

  auto& values = wordtools::formatting::formattingState(state).repeater;
  values.lastactiontext = u"Repeat Bold";
  state.showagain = true;
  Result r;
  const auto t0 = Clock::now();
  auto dialog = forms::load<wordtools::formatting::RepeaterDialog>(host, ctx);
  r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  r.rows = dialog->results.listCount() + dialog->picturelist.listCount();
  dialog->unload();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const int sizes[2] = {argc > 2 ? std::atoi(argv[1]) : 3000,
                        argc > 2 ? std::atoi(argv[2]) : 30000};
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  int rows[2] = {0, 0};
  const RoundTimes t = interleaved(rounds, [&](int k) {
    const Result r = fill(sizes[k]);
    rows[k] = r.rows;
    return r.seconds / sizes[k] * 1e6;
  });
  std::printf(
      "fill at %d / %d paragraphs (%d / %d rows), us per paragraph: least %.1f / %.1f, "
      "ratio %.2f; median %.1f / %.1f, ratio %.2f (goal: at most 1.5)\n",
      sizes[0], sizes[1], rows[0], rows[1], t.least[0], t.least[1], t.least[1] / t.least[0],
      t.middle[0], t.middle[1], t.middle[1] / t.middle[0]);
  return 0;
}
