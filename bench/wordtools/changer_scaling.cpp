// The Letter And Number Changer's engine over 3,000 and 30,000 paragraphs (the same
// paragraphs, ten times as many), three levels of the 63-character set: plain text, and with
// fields, footnotes and a 2,000-row table. Prints the time per 1,000,000 characters at both
// sizes and their ratio: the walk stays linear while the ratio stays near 1 (goal: at most
// 1.5).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/range.h"
#include "platform/word/document/tables.h"
#include "wordtools/documents/changer_engine.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace docs = wordtools::documents;

const std::u16string kSet = u"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ";

// Three levels, each the set shifted by a different step.
std::vector<docs::ChangeRow> levels() {
  std::vector<docs::ChangeRow> rows;
  for (std::size_t shift : {1, 7, 20}) {
    std::u16string to = kSet.substr(shift) + kSet.substr(0, shift);
    rows.push_back({kSet, to, static_cast<std::int64_t>(shift)});
  }
  return rows;
}

std::shared_ptr<word::Document> makeDoc(std::int32_t paragraphs, bool structured) {
  std::u16string p;
  while (p.size() < 90) p += u"The quick brown fox 42 jumps over the lazy dog. ";
  p.back() = u'\r';
  std::u16string text;
  text.reserve(p.size() * static_cast<std::size_t>(paragraphs));
  for (std::int32_t i = 0; i < paragraphs; ++i) text += p;
  auto doc = word::Document::create();
  doc->content().setText(text);
  if (structured) {
    const auto step = static_cast<std::int64_t>(p.size());
    for (std::int32_t i = 0; i < paragraphs / 100; ++i) {
      const std::int64_t at = step * i * 100 + 4;
      doc->content().fields().addWithResult(doc->range(at, at), u"DATE", u"1 May 2026");
    }
    for (std::int32_t i = 0; i < paragraphs / 300; ++i) {
      const std::int64_t at = step * i * 300 + 10;
      doc->footnotes().add(doc->range(at, at), u"A note on the fox 7.");
    }
    const std::int64_t end = doc->content().end() - 1;
    word::Table table = doc->tables().add(doc->range(end, end), 2000, 3);
    for (std::int32_t r = 1; r <= 2000; r += 97) table.cell(r, 2).range().setText(u"cell 9");
  }
  return doc;
}

double secondsFor(std::int32_t paragraphs, bool structured, std::int64_t& characters) {
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    auto doc = makeDoc(paragraphs, structured);
    characters = doc->content().end();
    const auto t0 = Clock::now();
    docs::changedocument(*doc, levels(), {}, {nullptr, [] { return true; }});
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
}

}  // namespace

int main() {
  for (bool structured : {false, true}) {
    std::int64_t small = 0;
    std::int64_t large = 0;
    const double a = secondsFor(3000, structured, small);
    const double b = secondsFor(30000, structured, large);
    const double perSmall = a * 1e6 / static_cast<double>(small);
    const double perLarge = b * 1e6 / static_cast<double>(large);
    std::printf("%-10s %9lld chars %8.3f s/M   %9lld chars %8.3f s/M   ratio %.2f\n",
                structured ? "structured" : "plain", static_cast<long long>(small), perSmall,
                static_cast<long long>(large), perLarge, perLarge / perSmall);
  }
  return 0;
}
