// The Space Checker's engine, all thirty cases, over a document of 3,000 and of 30,000
// paragraphs (200 and 2,000 footnotes, a field in every tenth paragraph), each paragraph with a
// few spaces to correct. Prints the time per paragraph at both sizes and their ratio: the check
// stays linear while the ratio stays near 1.
//
// bench_wordtools_space_checker [--no-fields] [small large]: without the fields, what the
// engine costs apart from the document's field lookups; other paragraph counts.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench_tools.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/range.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/formatting/formatting_tools.h"
#include "wordtools/framework/progress_runner.h"
#include "wordtools/framework/tool_state.h"

namespace {

using Clock = std::chrono::steady_clock;

// Only the engine is reached.
struct Result {
  double seconds = 0;
  std::int64_t lengthBefore = 0;
  std::int64_t lengthAfter = 0;
};

Result check(int paragraphs, bool withFields) {
  BenchWorld world(
      [](wordtools::ToolContext& c, std::u16string_view name, wordtools::ProgressRunner& r) {
        wordtools::formatting::runtoolengine(c, name, r);
      });
  auto& app = world.word;
  auto& state = world.state;
  auto& ctx = world.ctx;

  auto doc = app.documents().add();
  const std::u16string paragraph =
      u"the quick  brown fox ,jumps over(  the lazy dog ).it ran 1+2 miles?then it stopped "
      u"at the gate  of the old farm and looked around for a while\r";
  std::u16string text;
  for (int i = 0; i < paragraphs; ++i) text += paragraph;
  doc->content().setText(text);
  const auto length = static_cast<std::int64_t>(paragraph.size());
  // From the end, so that the positions before stay as they were.
  for (int i = paragraphs - 1; i >= 0; --i) {
    const std::int64_t at = i * length + 10;
    if (i % 15 == 0) doc->footnotes().add(doc->range(at, at), u"a note  with ,two faults");
    if (withFields && i % 10 == 5) doc->fields().addWithResult(doc->range(at, at), u"PAGE", u"7");
  }
  doc->undoHistory().clear();

  wordtools::formatting::formattingState(state).spacechecker.cases.fill(true);
  state.enginerunning = true;
  Result r;
  r.lengthBefore = doc->content().end();
  const auto t0 = Clock::now();
  wordtools::runengine(ctx, u"Space Checker", doc->fullName());
  r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  r.lengthAfter = doc->content().end();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int small = 3000;
  int large = 30000;
  bool withFields = true;
  int arg = 1;
  if (arg < argc && std::string(argv[arg]) == "--no-fields") {
    withFields = false;
    ++arg;
  }
  if (arg + 1 < argc) {
    small = std::atoi(argv[arg]);
    large = std::atoi(argv[arg + 1]);
  }
  const Result a = check(small, withFields);
  const Result b = check(large, withFields);
  const double perA = a.seconds / small * 1e6;
  const double perB = b.seconds / large * 1e6;
  std::printf("%-12s %10s %14s %14s\n", "paragraphs", "seconds", "us/paragraph", "characters");
  std::printf("%-12d %10.3f %14.1f %7lld>%lld\n", small, a.seconds, perA,
              static_cast<long long>(a.lengthBefore), static_cast<long long>(a.lengthAfter));
  std::printf("%-12d %10.3f %14.1f %7lld>%lld\n", large, b.seconds, perB,
              static_cast<long long>(b.lengthBefore), static_cast<long long>(b.lengthAfter));
  std::printf("ratio per paragraph: %.2f (goal: at most 1.5)\n", perB / perA);
  return 0;
}
