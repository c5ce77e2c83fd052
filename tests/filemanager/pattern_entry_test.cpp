#include "filemanager/pattern_entry.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/text.h"

namespace filemanager {
namespace {

using std::u16string;

// The entry box as the user sees it: the text, the caret and what the normaliser last left.
struct Box {
  u16string text;
  int caret = 0;
  u16string previous;
  bool valid = false;

  void apply(const u16string& newText, int newCaret) {
    text = newText;
    caret = newCaret;
    PatternEdit e = normalisePattern(text, caret, previous);
    if (e.rewritten) text = e.text;
    caret = e.caret;
    valid = e.valid;
    previous = text;
  }
  void type(const u16string& keys) {
    for (char16_t c : keys) {
      apply(text.substr(0, caret) + c + text.substr(caret), caret + 1);
    }
  }
  void paste(const u16string& clip) {
    apply(text.substr(0, caret) + clip + text.substr(caret), caret + static_cast<int>(clip.size()));
  }
};

TEST(PatternNormaliser, TypedAndPastedTexts) {
  struct Case {
    const char* how;  // "type": key by key at the end; "paste": all at once
    u16string input;
    u16string text;
    int caret;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"type", u"abc*", u"abc/*", 5, true},
      {"type", u"a*b", u"a/*/b", 5, true},
      {"paste", u"*abc.txt", u"/*/abc.txt", 10, true},
      {"type", u"*abc.txt", u"/*/abc.txt", 10, true},
      {"type", u"a*.txt", u"a/*.txt", 7, true},
      {"paste", u"/*.txt", u"*.txt", 5, true},
      {"type", u"x|", u"x.|", 3, true},
      {"type", u"*|", u"*.|", 3, true},
      {"type", u"ab.|c", u"ab.c", 4, true},
      {"type", u"<", u"<>", 1, false},
      {"type", u"<a", u"<a>", 2, true},
      {"type", u"a.*b", u"a.*", 3, true},
      {"type", u"*.t*", u"*.t", 3, true},
      {"type", u"a\\b\"c.txt", u"abc.txt", 7, true},
      {"type", u"a./b", u"a./b", 4, false},
      {"paste", u"a./b", u"a/b", 3, true},
      {"paste", u"/data/ x .txt", u"/data/x .txt", 12, true},
      {"type", u"//", u"//", 2, false},
      {"type", u"/data/", u"/data/", 6, false},
      {"type", u"a:b.txt", u"a:b.txt", 7, true},  // no drives: a colon is a plain character
      {"type", u".", u".", 1, false},
      {"type", u"*", u"*", 1, false},
      {"paste", u"a>b", u"ab", 2, true},
      {"paste", u"x<y>", u"xy", 2, true},
      {"paste", u"/docs/*/*.txt", u"/docs/*/*.txt", 13, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(base::toUtf8(c.input) + " " + c.how);
    Box box;
    if (std::string(c.how) == "type") {
      box.type(c.input);
    } else {
      box.paste(c.input);
    }
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.caret, c.caret);
    EXPECT_EQ(box.valid, c.valid);
  }
}

// The final checks run once, after the rewriting: a "|" after a name with its own extension
// stays, whether pasted with the caret at the end or at the start, or typed.
TEST(PatternNormaliser, BarAfterAnExtensionStaysWhereverTheCaret) {
  for (int caret : {0, 6}) {
    SCOPED_TRACE(caret);
    PatternEdit e = normalisePattern(u"*.txt|", caret, u"");
    EXPECT_EQ(e.text, u"*.txt.|");
    EXPECT_TRUE(e.valid);
  }
  Box box;
  box.type(u"*.txt|");
  EXPECT_EQ(box.text, u"*.txt.|");
  EXPECT_TRUE(box.valid);
}

TEST(PatternNormaliser, CaretInsideTheText) {
  // Typing into the middle keeps the caret beside the typed character.
  Box box;
  box.type(u"abc.txt");
  box.caret = 3;
  box.type(u"|");  // a bar before the end is taken out again
  EXPECT_EQ(box.text, u"abc.txt");
  EXPECT_EQ(box.caret, 3);
  box.caret = 0;
  box.type(u"<");
  EXPECT_EQ(box.text, u"<abc.txt>");
  EXPECT_EQ(box.caret, 1);
}

TEST(PatternAdd, CompletesAndRefuses) {
  struct Case {
    std::vector<u16string> list;
    u16string text;
    AddOutcome::Kind kind;
    u16string result;  // the entry added, or the entry it duplicates
  };
  using K = AddOutcome::Kind;
  const std::vector<Case> cases = {
      {{}, u"abc", K::added, u"abc.*"},
      {{}, u".txt", K::added, u"*.txt"},
      {{}, u"/*/x", K::added, u"/x.*"},
      {{}, u"/*", K::added, u"*.*"},
      {{}, u"name.", K::added, u"name.*"},
      {{}, u"a.b/c", K::added, u"a.b/c.*"},  // the name part gets the extension
      {{}, u"<*.*>", K::nothing, u""},
      {{}, u"", K::nothing, u""},
      {{}, u"a\"b", K::nothing, u""},
      {{u"/data/x.doc"}, u"/x.doc", K::duplicate, u"/data/x.doc"},
      {{u"/x.doc"}, u"/data/X.DOC", K::duplicate, u"/x.doc"},
      {{u"*.doc"}, u"<x.doc>", K::added, u"<x.doc>"},
      {{u"*.doc"}, u"</tmp/*.doc>", K::added, u"</tmp/*.doc>"},
      {{u"*.doc", u"</tmp/*.doc>"}, u"<*.doc>", K::duplicate, u"</tmp/*.doc>"},
      {{u"*.doc"}, u"*.*", K::added, u"*.*"},
      {{u"*.*"}, u"a.txt", K::nothing, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(base::toUtf8(c.text));
    AddOutcome out = addPattern(c.list, c.text);
    EXPECT_EQ(out.kind, c.kind);
    EXPECT_EQ(c.kind == K::duplicate ? out.existing : out.entry, c.result);
  }
  EXPECT_EQ(existsMessage(u"/x.doc"), u"/x.doc Exists.");
  EXPECT_TRUE(addPattern({u"a.txt"}, u"*.*").allFiles);
}

TEST(PatternLoad, HandEditedLines) {
  struct Case {
    u16string line;
    LoadedPattern::Kind kind;
    u16string entry;
  };
  using K = LoadedPattern::Kind;
  const std::vector<Case> cases = {
      {u"*.txt  ", K::taken, u"*.txt"},
      {u"*.|", K::taken, u"*.|"},
      {u"<*.tmp>", K::taken, u"<*.tmp>"},
      {u"*.tmp>", K::taken, u"<*.tmp>"},
      {u"</tmp/*.doc", K::taken, u"</tmp/*.doc>"},
      {u"/*/*/a.txt", K::taken, u"/a.txt"},
      {u"/*.*", K::taken, u"*.*"},
      {u"/docs/*/*.txt", K::taken, u"/docs/*/*.txt"},
      {u"a.b/c", K::refused, u""},
      {u"abc", K::refused, u""},
      {u"a.", K::refused, u""},
      {u"a>.txt", K::refused, u""},
      {u"a//b.txt", K::refused, u""},
      {u"a**.txt", K::refused, u""},
      {u"a./b.txt", K::refused, u""},
      {u"/x /a.txt", K::refused, u""},
      {u"*.tx|t", K::refused, u""},
      {u"a*b.txt", K::refused, u""},
      {u"a*.txt", K::refused, u""},
      {u"<*.*>", K::refused, u""},
      {u"<.>", K::refused, u""},
      {u"<>", K::refused, u""},
      {u"a" + u16string(2000, u'b') + u".txt", K::dropped, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(base::toUtf8(c.line.substr(0, 40)));
    LoadedPattern got = loadPatternLine(c.line);
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.entry, c.entry);
  }
  EXPECT_EQ(invalidPatternMessage(u"abc"), u"'abc' Is NOT A Valid File Name Or Type.");
}

// Random texts, typed key by key and pasted whole: the normaliser always ends, keeps the
// caret inside the text, and whatever it lets Add take loads back unchanged.
TEST(PatternNormaliser, RandomTextsEndAndRoundTrip) {
  const u16string alphabet = u"ab.*/\\?|<>\" :x.*/";
  std::mt19937 random(20261213);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 14);
  int validCount = 0;
  for (int round = 0; round < 20000; ++round) {
    u16string input;
    for (int i = length(random); i > 0; --i) input += alphabet[pick(random)];
    SCOPED_TRACE(base::toUtf8(input));
    Box typed;
    typed.type(input);
    Box pasted;
    pasted.paste(input);
    for (const Box* box : {&typed, &pasted}) {
      ASSERT_GE(box->caret, 0);
      ASSERT_LE(box->caret, static_cast<int>(box->text.size()));
      if (!box->valid) continue;
      ++validCount;
      auto entry = completePattern(box->text);
      ASSERT_TRUE(entry.has_value());
      LoadedPattern loaded = loadPatternLine(*entry);
      ASSERT_EQ(loaded.kind, LoadedPattern::Kind::taken) << base::toUtf8(*entry);
      ASSERT_EQ(loaded.entry, *entry);
    }
  }
  EXPECT_GT(validCount, 100);
}

// The loader's index answers as the list walk does, whatever came before.
TEST(PatternLoad, TheCoverIndexAgreesWithTheListWalk) {
  const u16string parts[] = {u"*", u"/", u"a", u"A", u"x", u".txt", u".TXT", u"/b", u"*.t"};
  std::mt19937 random(20261214);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(parts) - 1);
  std::uniform_int_distribution<int> length(1, 5);
  for (int round = 0; round < 200; ++round) {
    std::vector<u16string> list;
    CoverIndex index;
    for (int i = 0; i < 30; ++i) {
      u16string entry;
      for (int n = length(random); n > 0; --n) entry += parts[pick(random)];
      if (pick(random) % 3 == 0) entry = u"<" + entry + u">";
      SCOPED_TRACE(base::toUtf8(entry));
      const bool covered = coveringEntry(list, entry).has_value();
      ASSERT_EQ(index.covers(entry), covered);
      if (covered) continue;
      list.push_back(entry);
      index.add(entry);
    }
  }
}

}  // namespace
}  // namespace filemanager
