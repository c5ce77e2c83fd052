// The Repeater's OK with Yes To All, at a tenth of the size and at full size in one run:
//  - "Text / Format" over a whole selection of 30,000 paragraphs with 3,000 found texts and a
//    field in every sixth paragraph;
//  - "Cell" over 200 tables of 20 rows by 2 columns (8,000 cells).
// Prints the time per target at both sizes, the least and the middle of several rounds with the
// sizes in turn, and their ratio: the run stays linear while the ratio stays near 1 (goal: at
// most 1.5).
//
// repeater_run [scale [rounds]]: the full size multiplied by scale (default 1).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "../bench_rounds.h"
#include "bench_tools.h"
#include "platform/forms/scripted_host.h"
#include "platform/forms/user.h"
#include "platform/word/application/application.h"
#include "platform/word/application/browser.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/find.h"
#include "platform/word/document/font.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/units.h"
#include "wordtools/formatting/repeater.h"
#include "wordtools/formatting/repeater_dialog.h"
#include "wordtools/framework/tool_state.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Result {
  double seconds = 0;
  int targets = 0;
  bool done = false;  // the last target was repeated
};

using Setup = std::function<void(word::Document&)>;
using Verify = std::function<bool(word::Document&)>;
using Choose = std::function<void(wordtools::formatting::RepeaterDialog&, forms::User&)>;

// The command on the whole document; times the OK alone.
Result run(const Setup& setup, const Choose& choose, const Verify& verify) {
  BenchWorld world;
  auto& host = world.host;
  auto& app = world.word;
  auto& ctx = world.ctx;

  auto doc = app.documents().add();
  setup(*doc);
  doc->undoHistory().clear();
  doc->range(0, 3).setBold(1);  // the action to repeat
  // The search Word's Find and Replace left, for the "Text / Format" page.
  doc->selection().find().setText(u"needle");
  app.browser().setTarget(word::BrowseTarget::find);
  doc->content().select();

  Result r;
  host.answerMsgBox(forms::vbYes);
  host.whenShown(u"UserForm4", [&](forms::User& u) {
    auto& dialog = static_cast<wordtools::formatting::RepeaterDialog&>(u.form());
    choose(dialog, u);
    const auto t0 = Clock::now();
    u.click(u"CommandButton1");
    r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  });
  host.whenShown(u"UserForm5", [](forms::User& u) { u.click(u"CommandButton2"); });
  host.whenShown(u"UserForm4", [](forms::User& u) { u.click(u"CommandButton2"); });
  wordtools::formatting::repeater(ctx);
  r.done = verify(*doc);
  if (!host.verifyDone()) {
    for (const auto& f : host.failures()) std::fprintf(stderr, "script: %s\n", f.c_str());
  }
  return r;
}

Result textrun(int paragraphs) {
  const Setup setup = [paragraphs](word::Document& doc) {
    std::u16string text;
    for (int i = 0; i < paragraphs; ++i) {
      text += i % 10 == 0 ? u"the needle of the year were read out at the meeting\r"
                          : u"the totals of the year were read out at the meeting\r";
    }
    doc.content().setText(text);
    // A field in every sixth paragraph, so that each found text is tested against them; from
    // the end, so that the positions before stay as they were.
    for (int i = paragraphs - 1; i >= 0; i -= 6) {
      const std::int64_t at = static_cast<std::int64_t>(i) * 52 + 20;
      doc.fields().addWithResult(doc.range(at, at), u" PAGE ", u"7");
    }
  };
  const Choose choose = [](wordtools::formatting::RepeaterDialog& d, forms::User&) {
    d.pages.setValue(2);
    d.inmain.setValue(true);
  };
  const Verify verify = [paragraphs](word::Document& doc) {
    // The last found text, wherever the fields before it put it.
    const word::Range last =
        doc.content().paragraphs().item((paragraphs - 1) / 10 * 10 + 1).range();
    return doc.range(last.start() + 4, last.start() + 10).bold() != 0;
  };
  Result r = run(setup, choose, verify);
  r.targets = paragraphs / 10;
  return r;
}

Result cellrun(int tables) {
  constexpr int kRows = 20;
  constexpr int kColumns = 2;
  const Setup setup = [tables](word::Document& doc) {
    std::u16string text;
    for (int i = 0; i <= tables; ++i) text += u"between the tables\r";
    doc.content().setText(text);
    const std::int64_t length = 19;
    for (int k = tables; k >= 1; --k) {
      const std::int64_t at = k * length;
      word::Table t = doc.tables().add(doc.range(at, at), kRows, kColumns);
      t.cell(1, 1).range().setText(u"x");
    }
  };
  const Choose choose = [](wordtools::formatting::RepeaterDialog& d, forms::User&) {
    for (std::int32_t i = 0; i < d.applyto.listCount(); ++i) {
      if (d.applyto.list(i) == u"Cell") d.applyto.setListIndex(i);
    }
    for (std::int32_t i = 0; i < d.tables.listCount(); ++i) d.tables.setSelected(i, true);
  };
  const Verify verify = [](word::Document& doc) {
    const word::Table last = doc.tables().item(doc.tables().count());
    return last.cell(kRows, kColumns).range().bold() != 0;
  };
  Result r = run(setup, choose, verify);
  r.targets = tables * kRows * kColumns;
  return r;
}

// Runs both sizes in turn for several rounds and prints the least and the middle time per
// target of each.
void report(const char* name, int rounds, const int sizes[2],
            const std::function<Result(int)>& once) {
  int targets[2] = {0, 0};
  bool done = true;
  const RoundTimes t = interleaved(rounds, [&](int k) {
    const Result r = once(sizes[k]);
    targets[k] = r.targets;
    done = done && r.done;
    return r.seconds / std::max(r.targets, 1) * 1e6;
  });
  std::printf(
      "%s at %d / %d (%d / %d targets), us per target: least %.1f / %.1f, ratio %.2f; "
      "median %.1f / %.1f, ratio %.2f (goal: at most 1.5)%s\n",
      name, sizes[0], sizes[1], targets[0], targets[1], t.least[0], t.least[1],
      t.least[1] / t.least[0], t.middle[0], t.middle[1], t.middle[1] / t.middle[0],
      done ? "" : "  (targets missed)");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const int paragraphs[2] = {static_cast<int>(3000 * scale), static_cast<int>(30000 * scale)};
  const int tables[2] = {static_cast<int>(20 * scale), static_cast<int>(200 * scale)};
  report("Text / Format (paragraphs)", rounds, paragraphs, textrun);
  report("Cell (tables of 20 x 2)", rounds, tables, cellrun);
  return 0;
}
