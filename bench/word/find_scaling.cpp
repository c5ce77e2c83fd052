// Find stepping through a whole document, as the counting and recording tools do, at two sizes
// ten times apart in one run, rounds interleaved: a Find loop over every occurrence of a word,
// a Replace All, and counting the words. What is hidden from the search (fields' codes, hidden
// text) must cost only where the search reads, so each step costs the text up to its match and
// the whole loop grows with the document: a ratio near 10. A wildcard search whose star could
// reach the text's end from every start costs the text too, not its square.
//
// bench_word_find [small large rounds [case]]   (paragraphs; default 3000 30000 3, all cases)
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../bench_rounds.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/find.h"
#include "platform/word/document/range.h"
#include "platform/word/document/units.h"

namespace {

using word::Document;

// Paragraphs of about 90 characters, each holding "lazy" twice; every tenth holds "fox", the
// others "dog".
std::u16string text(std::int64_t paragraphs) {
  std::u16string t;
  for (std::int64_t i = 0; i < paragraphs; ++i) {
    t += u"The quick brown ";
    t += i % 10 == 0 ? u"fox" : u"dog";
    t += u" jumps over the lazy cat. The lazy cat looks at the quick brown bird.\r";
  }
  return t;
}

std::int64_t paragraphStart(Document& d, std::int64_t i) {
  return i == 0 ? 0 : d.mainStory().markPosition(i - 1) + 1;
}

// A field just after each paragraph's first word, its code shown as its result is not.
std::shared_ptr<Document> withFields(std::int64_t paragraphs) {
  auto d = Document::create();
  d->content().setText(text(paragraphs));
  // From the end, so that the places before stay where they were.
  for (std::int64_t i = paragraphs - 1; i >= 0; --i) {
    std::int64_t p = paragraphStart(*d, i) + 3;
    d->fields().addWithResult(d->range(p, p), u"QUOTE \"fox\"", u"x");
  }
  d->undoHistory().clear();
  return d;
}

// A bold word in each paragraph, so that the text has many format runs, and one hidden run
// in the first paragraph.
std::shared_ptr<Document> withHiddenRun(std::int64_t paragraphs) {
  auto d = Document::create();
  d->content().setText(text(paragraphs));
  word::Story& s = d->mainStory();
  for (std::int64_t i = 0; i < paragraphs; ++i) {
    std::int64_t p = paragraphStart(*d, i) + 4;
    d->changeCharFormat(s, p, p + 5,
                        [](word::CharacterFormat& f) { f.set(word::CharProp::bold, 1); });
  }
  d->changeCharFormat(s, 10, 15,
                      [](word::CharacterFormat& f) { f.set(word::CharProp::hidden, 1); });
  d->undoHistory().clear();
  return d;
}

int findEvery(Document& d, const char16_t* what, bool wildcards = false) {
  word::Range r = d.range(0, 0);
  word::Find& f = r.find();
  f.setText(what);
  f.setMatchWildcards(wildcards);
  int n = 0;
  while (f.execute()) ++n;
  return n;
}

std::shared_ptr<Document> plain(std::int64_t paragraphs) {
  auto d = Document::create();
  d->content().setText(text(paragraphs));
  d->undoHistory().clear();
  return d;
}

struct Case {
  const char* name;
  std::function<std::shared_ptr<Document>(std::int64_t)> make;
  std::function<long(Document&, int)> work;  // round number given; returns a count to check
};

long replaceAll(Document& d, int round) {
  // Back and forth, so that every round replaces the same number of words.
  const char16_t* from = round % 2 ? u"cow" : u"fox";
  const char16_t* to = round % 2 ? u"fox" : u"cow";
  word::Range r = d.content();
  bool done =
      r.find().execute({.findText = from, .replaceWith = to, .replace = word::ReplaceMode::all});
  d.undoHistory().clear();
  return done ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t small = argc > 1 ? std::atoll(argv[1]) : 3000;
  const std::int64_t large = argc > 2 ? std::atoll(argv[2]) : 30000;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  const std::string only = argc > 4 ? argv[4] : "";
  auto findFox = [](Document& d, int) { return static_cast<long>(findEvery(d, u"fox")); };
  auto findLazy = [](Document& d, int) { return static_cast<long>(findEvery(d, u"lazy")); };
  auto countWords = [](Document& d, int) { return static_cast<long>(d.content().words().count()); };
  const std::vector<Case> cases = {
      {"find, fields", withFields, findFox},
      {"find, hidden run", withHiddenRun, findFox},
      {"find each para, fields", withFields, findLazy},
      {"replace all, fields", withFields, replaceAll},
      {"words, fields", withFields, countWords},
      {"words, hidden run", withHiddenRun, countWords},
      // Found nowhere: a star from each start reaches the text's end.
      {"wildcards l*zzz", plain,
       [](Document& d, int) { return static_cast<long>(findEvery(d, u"l*zzz", true)); }},
      {"wildcards <*zzz>", plain,
       [](Document& d, int) { return static_cast<long>(findEvery(d, u"<*zzz>", true)); }},
  };
  std::printf("load %s; %lld and %lld paragraphs, %d rounds, processor seconds\n",
              loadAverage().c_str(), static_cast<long long>(small), static_cast<long long>(large),
              rounds);
  std::printf("%-22s %9s %9s %9s %9s %7s %7s\n", "case", "min small", "med small", "min large",
              "med large", "ratio", "(med)");
  for (const Case& c : cases) {
    if (!only.empty() && only != c.name) continue;
    std::shared_ptr<Document> docs[2] = {c.make(small), c.make(large)};
    int round[2] = {0, 0};
    long counts[2] = {0, 0};
    const RoundTimes t = interleaved(rounds, [&](int k) {
      double t0 = threadSeconds();
      counts[k] = c.work(*docs[k], round[k]++);
      return threadSeconds() - t0;
    });
    std::printf("%-22s %9.3f %9.3f %9.3f %9.3f %7.1f %7.1f   (%ld / %ld)\n", c.name, t.least[0],
                t.middle[0], t.least[1], t.middle[1], t.least[1] / t.least[0],
                t.middle[1] / t.middle[0], counts[0], counts[1]);
    std::fflush(stdout);
  }
  return 0;
}
