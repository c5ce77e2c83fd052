// The Letter And Number Changer's engine over 3,000 and 30,000 paragraphs (the same
// paragraphs, ten times as many), three levels of the 63-character set: plain text, with
// fields, footnotes and a 2,000-row table, and plain text with changes tracked. Prints the
// time per 1,000,000 characters at both sizes and their ratio, the least and the middle of
// several rounds with the sizes in turn: the walk stays linear while the ratio stays near 1
// (goal: at most 1.5). Also prints how much the peak memory grew during the run per changed
// character (goal: under 64 bytes; tracked changes keep the old characters and a format run
// for each new one), and what tracking costs beside the plain run on the same document.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../bench_rounds.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/range.h"
#include "platform/word/document/tables.h"
#include "platform/word/text/story.h"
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

// A line of /proc/self/status in kB.
std::int64_t statusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::atoll(line.c_str() + key.size() + 1);
  }
  return 0;
}

std::u16string storyText(word::Document& doc, word::StoryType type) {
  const word::Story& s = doc.story(type);
  return s.substr(0, s.length());
}

struct Run {
  double seconds = 0;
  std::int64_t characters = 0;
  std::int64_t changed = 0;
  std::int64_t peakBytes = 0;  // what the peak resident memory grew by during the run
};

enum class Kind { plain, structured, tracked };

Run runOnce(std::int32_t paragraphs, Kind kind) {
  auto doc = makeDoc(paragraphs, kind == Kind::structured);
  doc->setTrackRevisions(kind == Kind::tracked);
  Run run;
  run.characters = doc->content().end();
  const auto types = {word::StoryType::mainText, word::StoryType::footnotes};
  std::vector<std::u16string> before;
  for (auto type : types) before.push_back(storyText(*doc, type));
  // The peak resident size starts again from the present one.
  { std::ofstream("/proc/self/clear_refs") << "5"; }
  const std::int64_t rss = statusKb("VmRSS");
  const auto t0 = Clock::now();
  docs::changedocument(*doc, levels(), {}, {nullptr, [] { return true; }});
  run.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  run.peakBytes = (statusKb("VmHWM") - rss) * 1024;
  std::size_t k = 0;
  for (auto type : types) {
    const std::u16string after = storyText(*doc, type);
    const std::u16string& was = before[k++];
    for (std::size_t i = 0; i < after.size() && i < was.size(); ++i)
      run.changed += after[i] != was[i];
  }
  return run;
}

}  // namespace

// Rounds may be given: bench_wordtools_changer [rounds].
int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::int32_t sizes[2] = {3000, 30000};
  double plainLeast[2] = {0, 0};
  for (Kind kind : {Kind::plain, Kind::structured, Kind::tracked}) {
    std::int64_t characters[2] = {0, 0};
    double perChanged[2] = {0, 0};
    const RoundTimes t = interleaved(rounds, [&](int k) {
      const Run run = runOnce(sizes[k], kind);
      characters[k] = run.characters;
      const double bytes = static_cast<double>(run.peakBytes) /
                           static_cast<double>(std::max<std::int64_t>(run.changed, 1));
      perChanged[k] = std::max(perChanged[k], bytes);
      return run.seconds * 1e6 / static_cast<double>(run.characters);
    });
    const char* name = kind == Kind::plain        ? "plain"
                       : kind == Kind::structured ? "structured"
                                                  : "tracked";
    std::printf(
        "%-10s %lld / %lld chars: least %.3f / %.3f s/M, ratio %.2f; median %.3f / %.3f s/M, "
        "ratio %.2f; peak memory %.1f / %.1f bytes per changed character\n",
        name, static_cast<long long>(characters[0]), static_cast<long long>(characters[1]),
        t.least[0], t.least[1], t.least[1] / t.least[0], t.middle[0], t.middle[1],
        t.middle[1] / t.middle[0], perChanged[0], perChanged[1]);
    if (kind == Kind::plain) {
      plainLeast[0] = t.least[0];
      plainLeast[1] = t.least[1];
    } else if (kind == Kind::tracked) {
      std::printf("tracked beside plain: %.1f / %.1f times\n", t.least[0] / plainLeast[0],
                  t.least[1] / plainLeast[1]);
    }
    std::fflush(stdout);
  }
  return 0;
}
