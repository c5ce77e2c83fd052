// A template with one AutoText entry of many format runs: opening and saving it, and pasting
// a clipboard piece of as many runs, at two sizes ten times apart in one run, rounds
// interleaved. The cost should grow with the size only: a ratio near 10, at most 15.
//
// bench_word_autotext [small large rounds [case]]   (runs; default 100000 1000000 3, all cases)
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../bench_rounds.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/autotext.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/document/rich_text.h"
#include "platform/word/docx/docx_file.h"

namespace {

using Clock = std::chrono::steady_clock;

// Words in turn plain and bold, a paragraph every hundred words.
word::RichText piece(std::int64_t runs) {
  word::RichText r;
  word::CharacterFormat bold;
  bold.set(word::CharProp::bold, 1);
  for (std::int64_t i = 0; i < runs; ++i) {
    r.append(i % 100 == 99 ? u"word\r" : u"word ", i % 2 ? bold : word::CharacterFormat{});
  }
  return r;
}

std::string templateOf(std::int64_t runs) {
  auto doc = word::Document::create();
  doc->setType(word::DocumentType::template_);
  doc->autoText().put(u"long", piece(runs));
  return word::docx::writePackage(*doc, true).value();
}

double seconds(const std::function<void()>& work) {
  auto t0 = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Case {
  const char* name;
  std::function<std::function<void()>(std::int64_t)> prepare;  // untimed; returns the work
};

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t small = argc > 1 ? std::atoll(argv[1]) : 100000;
  const std::int64_t large = argc > 2 ? std::atoll(argv[2]) : 1000000;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  const std::string only = argc > 4 ? argv[4] : "";
  // Freed memory stays with the process: a round then measures the work, not how dearly this
  // machine's kernel hands out fresh pages (on a virtual machine, more than the work itself).
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  std::vector<Case> cases = {
      {"open+save template",
       [](std::int64_t runs) {
         auto bytes = std::make_shared<std::string>(templateOf(runs));
         return std::function<void()>([bytes] {
           auto doc = word::docx::readPackage(*bytes, u"long.dotx").value();
           // An entry added makes the save write the glossary again.
           doc->autoText().put(u"short", word::RichText::plain(u"x"));
           if (!word::docx::writePackage(*doc, true).ok()) std::abort();
         });
       }},
      {"paste piece",
       [](std::int64_t runs) {
         auto board = std::make_shared<word::Clipboard>();
         board->setText(piece(runs));
         return std::function<void()>([board] {
           auto doc = word::Document::create();
           word::paste(*board, doc->range(0, 0));
         });
       }},
  };
  std::printf("%-20s %10s %10s %10s %10s %7s\n", "case", "min small", "med small", "min large",
              "med large", "ratio");
  for (const Case& c : cases) {
    if (!only.empty() && only != c.name) continue;
    const std::function<void()> work[2] = {c.prepare(small), c.prepare(large)};
    const RoundTimes t = interleaved(rounds, [&](int k) { return seconds(work[k]); });
    const double ratio = t.least[1] / t.least[0];
    std::printf("%-20s %10.3f %10.3f %10.3f %10.3f %7.2f%s\n", c.name, t.least[0], t.middle[0],
                t.least[1], t.middle[1], ratio, ratio <= 15 ? "" : "  over 15");
    std::fflush(stdout);
  }
  return 0;
}
