#include "platform/word/document/find.h"

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>
#include <vector>

#include "platform/word/document/fields.h"
#include "platform/word/document/font.h"
#include "platform/word/document/notes.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::errorOf;
using testing::makeDoc;
using testing::utf8;

struct FindCase {
  const char* name;
  std::u16string_view text;
  std::u16string_view find;
  bool matchCase, wholeWord, wildcards;
  std::vector<std::pair<std::int64_t, std::int64_t>> want;  // every match, in order
};

// Printed by name: the default printer dumps the struct's bytes, pointers and padding too.
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

// Finds every match of the whole story from its start, the way the tools loop.
std::vector<std::pair<std::int64_t, std::int64_t>> findAll(Document& doc, const FindCase& c) {
  std::vector<std::pair<std::int64_t, std::int64_t>> got;
  Range r = doc.range(0, 0);
  Find& f = r.find();
  f.setText(std::u16string(c.find));
  f.setMatchCase(c.matchCase);
  f.setMatchWholeWord(c.wholeWord);
  f.setMatchWildcards(c.wildcards);
  while (f.execute() && got.size() < 50) got.emplace_back(r.start(), r.end());
  return got;
}

class FindCases : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindCases, FindEveryMatch) {
  const FindCase& c = GetParam();
  auto doc = makeDoc(c.text);
  EXPECT_EQ(findAll(*doc, c), c.want) << c.name;
}

using P = std::pair<std::int64_t, std::int64_t>;

INSTANTIATE_TEST_SUITE_P(
    Table, FindCases,
    ::testing::Values(
        FindCase{"plain, any case",
                 u"Cat cat CAT",
                 u"cat",
                 false,
                 false,
                 false,
                 {P{0, 3}, P{4, 7}, P{8, 11}}},
        FindCase{"match case", u"Cat cat CAT", u"cat", true, false, false, {P{4, 7}}},
        FindCase{
            "whole word", u"cat cats bobcat cat", u"cat", false, true, false, {P{0, 3}, P{16, 19}}},
        FindCase{"paragraph mark at the story end",
                 u"a\rb",
                 u"^p",
                 false,
                 false,
                 false,
                 {P{1, 2}, P{3, 4}}},
        FindCase{"tab, line and page breaks", u"a\tb\vc\fd", u"^t", false, false, false, {P{1, 2}}},
        FindCase{"manual line break", u"a\tb\vc\fd", u"^l", false, false, false, {P{3, 4}}},
        FindCase{"manual page break", u"a\tb\vc\fd", u"^m", false, false, false, {P{5, 6}}},
        FindCase{"any digit", u"a1b22", u"^#", false, false, false, {P{1, 2}, P{3, 4}, P{4, 5}}},
        FindCase{"any letter", u"1a2", u"^$", false, false, false, {P{1, 2}}},
        FindCase{"any character", u"ab", u"a^?", false, false, false, {P{0, 2}}},
        FindCase{"caret itself", u"x^y", u"^^", false, false, false, {P{1, 2}}},
        FindCase{"white space", u"a  \t b", u"a^wb", false, false, false, {P{0, 6}}},
        FindCase{"match at story start", u"end start", u"end", false, false, false, {P{0, 3}}},
        FindCase{"wildcard word starts",
                 u"Alpha beta Gamma",
                 u"<[A-Z]*>",
                 false,
                 false,
                 true,
                 {P{0, 5}, P{11, 16}}},
        FindCase{"wildcard repeat", u"aa aaa a", u"a{2,3}", false, false, true, {P{0, 2}, P{3, 6}}},
        FindCase{"wildcard one or more", u"xooox", u"xo@x", false, false, true, {P{0, 5}}},
        FindCase{"wildcard not in set, up to the story's last mark",
                 u"a1b2",
                 u"[!0-9]",
                 false,
                 false,
                 true,
                 {P{0, 1}, P{2, 3}, P{4, 5}}},
        FindCase{"wildcards are case-sensitive", u"Cat cat", u"cat", false, false, true, {P{4, 7}}},
        FindCase{"escaped special", u"a?b ab", u"a\\?b", false, false, true, {P{0, 3}}}));

// Wildcards that could split a long run of text many ways: each split is tried once, so that a
// search that fails, or succeeds only at the run's end, ends as soon as one that succeeds does.
TEST(Find, ManyStarsOverALongRunTryEachSplitOnce) {
  const std::u16string run(120, u'a');
  struct Case {
    const char* name;
    std::u16string text;
    std::u16string_view find;
    std::vector<P> want;
  };
  const Case cases[] = {
      {"no match", run, u"a*a*a*a*a*c", {}},
      {"a match that takes the whole run", run + u"b", u"a*a*a*a*a*b", {P{0, 121}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = makeDoc(c.text);
    EXPECT_EQ(findAll(*doc, FindCase{c.name, c.text, c.find, false, false, true, {}}), c.want);
  }
}

// A star tried to the text's end from one start is not tried again from the next: a search
// costs steps in proportion to its text, found or not, forward or backward.
TEST(Find, AStarCostsTheTextNotItsSquare) {
  // Paragraphs of words, each with an "L" and word starts; "zzz" ends the text or nowhere.
  auto text = [](int paragraphs, bool found) {
    std::u16string t;
    for (int i = 0; i < paragraphs; ++i) t += u"Lorem ipsum Lore dolor sit amet.\r";
    return found ? t + u"zzz" : t;
  };
  struct Case {
    std::u16string_view find;
    bool forward, found;
  };
  const Case cases[] = {{u"L*zzz", true, false},  {u"L*zzz", false, false},
                        {u"<*zzz>", true, false}, {u"<*zzz>", false, false},
                        {u"L*zzz", true, true},   {u"L?@zzz", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8(std::u16string(c.find)) + (c.forward ? " forward" : " backward") +
                 (c.found ? ", found" : ""));
    std::uint64_t steps[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      const std::u16string t = text(k == 0 ? 100 : 400, c.found);
      const std::u16string_view v(t);
      FindPattern pattern(c.find, false, false, true);
      auto any = [](std::int64_t, std::int64_t) { return true; };
      auto m = c.forward ? pattern.first(v, 0, any) : pattern.last(v, 0, any);
      ASSERT_EQ(m.has_value(), c.found);
      if (m) {
        EXPECT_EQ(m->end, static_cast<std::int64_t>(t.size()));
      }
      steps[k] = pattern.steps();
    }
    // Four times the text: four times the steps, where the square would be sixteen.
    EXPECT_LT(steps[1], 5 * steps[0]) << steps[0] << " then " << steps[1];
  }
}

TEST(Find, MatchesInsideAFieldsResultButNotItsCode) {
  auto doc = makeDoc(u"x  y");
  doc->fields().addWithResult(doc->range(2, 2), u" DATE ", u"date here");
  // Story: "x " + {19 " DATE " 20 "date here" 21} + " y"
  Range r = doc->range(0, 0);
  EXPECT_FALSE(r.find().execute({.findText = u"DATE", .matchCase = true}));
  EXPECT_TRUE(r.find().execute({.findText = u"date", .matchCase = true}));
  EXPECT_EQ(utf8(r.text()), "date");
  EXPECT_EQ(r.fields().count(), 1);
  // With codes shown the code matches and the result does not.
  doc->fields().item(1).setShowCodes(true);
  Range s = doc->range(0, 0);
  EXPECT_TRUE(s.find().execute({.findText = u"DATE", .matchCase = true}));
  EXPECT_FALSE(doc->range(0, 0).find().execute({.findText = u"here"}));
}

// "The " {DATE|X} " after; " {=1|1} "+" {=2|2} " ." with the codes of every field shown or not.
std::shared_ptr<Document> storyWithFields(bool codesShown) {
  auto doc = makeDoc(u"The  after; + .");
  // From the back, so that the earlier places stay where they are.
  doc->fields().addWithResult(doc->range(13, 13), u" =2 ", u"2");
  doc->fields().addWithResult(doc->range(12, 12), u" =1 ", u"1");
  doc->fields().addWithResult(doc->range(4, 4), u" DATE ", u"X");
  for (int i = 1; i <= doc->fields().count(); ++i) doc->fields().item(i).setShowCodes(codesShown);
  return doc;
}

// The main text from start to end, with its field marks as { | }.
std::string marked(Document& doc, std::int64_t start, std::int64_t end) {
  std::u16string t = doc.mainStory().substr(start, end - start);
  for (char16_t& c : t) c = c == 0x13 ? u'{' : c == 0x14 ? u'|' : c == 0x15 ? u'}' : c;
  return utf8(t);
}

struct ShownCase {
  const char* find;
  bool codesShown;
  bool wildcards;
  const char* want;  // the found range's text, marks and hidden parts included; null: not found
};

TEST(Find, MatchesWhatIsShownAcrossFieldEdges) {
  const ShownCase cases[] = {
      {"X after", false, false, "X} after"},
      {"The X", false, false, "The { DATE |X"},
      {"1+2", false, false, "1}+{ =2 |2"},
      {"[0-9]+[0-9]", false, true, "1}+{ =2 |2"},
      {"; 1+2 .", false, false, "; { =1 |1}+{ =2 |2} ."},
      {"DATE", false, false, nullptr},
      {"TE X", false, false, nullptr},
      {"The  DATE  after", true, false, "The { DATE |X} after"},
      {"=1 + =2", true, false, "=1 |1}+{ =2"},
      {"X after", true, false, nullptr},
      {"1+2", true, false, nullptr},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(std::string(c.find) + (c.codesShown ? ", codes shown" : ""));
    auto doc = storyWithFields(c.codesShown);
    ASSERT_EQ(marked(*doc, 0, doc->content().end()), "The { DATE |X} after; { =1 |1}+{ =2 |2} .\r");
    Range r = doc->range(0, 0);
    bool found =
        r.find().execute({.findText = base::fromUtf8(c.find), .matchWildcards = c.wildcards});
    ASSERT_EQ(found, c.want != nullptr);
    if (c.want) {
      EXPECT_EQ(marked(*doc, r.start(), r.end()), c.want);
    }
  }
}

TEST(Find, BackwardAndWrap) {
  auto doc = makeDoc(u"one two one two");
  Range r = doc->range(8, 8);
  Find& f = r.find();
  f.setText(u"one");
  f.setForward(false);
  ASSERT_TRUE(f.execute());
  EXPECT_EQ(r.start(), 0);
  EXPECT_FALSE(f.execute());  // stops at the story's start
  Range w = doc->range(9, 9);
  w.find().setText(u"one");
  w.find().setWrap(FindWrap::cont);
  ASSERT_TRUE(w.find().execute());
  EXPECT_EQ(w.start(), 0);  // wrapped
  ASSERT_TRUE(w.find().execute());
  EXPECT_EQ(w.start(), 8);
  EXPECT_FALSE(w.find().execute());  // back where it began
}

// The Find dialog's searches (forward, wrapping) from one selection: a search that found
// nothing, or a round that looked for something else and wrapped, leaves nothing behind.
TEST(Find, ASearchFindsWhatIsThereAfterAnyEarlierSearch) {
  auto doc = makeDoc(u"one two one x");
  Selection& sel = doc->selection();
  sel.setRange(5, 5);
  struct Step {
    std::u16string_view find;
    std::int64_t at;  // -1: not found
  };
  const Step steps[] = {
      {u"one", 8}, {u"zzz", -1}, {u"two", 4},  // after a search that found nothing
      {u"one", 8}, {u"one", 0},  {u"x", 12},   // after a round that wrapped
      {u"x", -1},  {u"x", 12},                 // the round is over, and another begins
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(utf8(std::u16string(s.find)));
    const bool found = sel.find().execute(
        {.findText = std::u16string(s.find), .forward = true, .wrap = FindWrap::cont});
    EXPECT_EQ(found ? sel.start() : -1, s.at);
  }
}

TEST(Find, ARangeSearchesWithinItself) {
  auto doc = makeDoc(u"ab ab ab");
  Range r = doc->range(2, 6);
  ASSERT_TRUE(r.find().execute({.findText = u"ab"}));
  EXPECT_EQ(r.start(), 3);
  EXPECT_FALSE(r.find().execute());
  EXPECT_EQ(r.start(), 3);  // unchanged when nothing is found
  EXPECT_FALSE(r.find().found());
}

TEST(Find, ReplaceOneAndAllWithSpecialCodes) {
  auto doc = makeDoc(u"a-b-c");
  Range r = doc->content();
  EXPECT_TRUE(
      r.find().execute({.findText = u"-", .replaceWith = u"^p", .replace = ReplaceMode::all}));
  EXPECT_EQ(utf8(doc->content().text()), "a\rb\rc\r");
  EXPECT_EQ(doc->undoHistory().undoNames().front(), u"Replace All");

  auto one = makeDoc(u"cat cat");
  Range o = one->range(0, 0);
  ASSERT_TRUE(
      o.find().execute({.findText = u"cat", .replaceWith = u"[^&]", .replace = ReplaceMode::one}));
  EXPECT_EQ(utf8(one->content().text()), "[cat] cat\r");
  EXPECT_EQ(utf8(o.text()), "[cat]");

  auto caps = makeDoc(u"Word WORD word");
  caps->content().find().execute(
      {.findText = u"word", .replaceWith = u"text", .replace = ReplaceMode::all});
  EXPECT_EQ(utf8(caps->content().text()), "Text TEXT text\r");

  auto groups = makeDoc(u"Smith, John");
  groups->content().find().execute({.findText = u"(<*>), (<*>)",
                                    .matchWildcards = true,
                                    .replaceWith = u"\\2 \\1",
                                    .replace = ReplaceMode::all});
  EXPECT_EQ(utf8(groups->content().text()), "John Smith\r");

  // An empty group at a match's end before hidden text ends with the match, not past the
  // hidden text (which read past the found text).
  auto hidden = makeDoc(u"cat dog");
  hidden->range(3, 4).font().setHidden(kTrue);
  hidden->content().find().execute({.findText = u"(ca)(t)(x{0,1})",
                                    .matchWildcards = true,
                                    .replaceWith = u"\\1\\3-",
                                    .replace = ReplaceMode::all});
  EXPECT_EQ(marked(*hidden, 0, hidden->mainStory().length()), "ca- dog\r");
}

// Replace All puts its text in where a match was; what of the match cannot go (the story's last
// paragraph mark, a note's own mark in the note) stays after it, and the search goes on past
// it instead of finding it again for ever.
TEST(Find, ReplaceAllGoesOnPastWhatItCannotRemove) {
  auto doc = makeDoc(u"ab\rcd");
  doc->footnotes().add(doc->range(1, 1), u"foot");  // "a^b\rcd\r"
  struct Case {
    StoryType story;
    const char16_t* find;
    const char* want;
  };
  const Case cases[] = {
      {StoryType::mainText, u"^p",
       "a\x02"
       "bxcdx\r"},
      {StoryType::footnotes, u"^f",
       "x\x02"
       "foot\r"},
  };
  for (const Case& c : cases) {
    Range r(doc, c.story, 0, 0);
    EXPECT_TRUE(
        r.find().execute({.findText = c.find, .replaceWith = u"x", .replace = ReplaceMode::all}));
    Story& s = doc->story(c.story);
    EXPECT_EQ(utf8(s.substr(0, s.length())), c.want) << utf8(c.find);
  }
}

TEST(Find, FormattingConditions) {
  auto doc = makeDoc(u"plain bold plain bold");
  doc->range(6, 10).setBold(kTrue);
  doc->range(17, 21).setHighlightColorIndex(ColorIndex::yellow);
  Range r = doc->range(0, 0);
  Find& f = r.find();
  f.font().setBold(kTrue);
  f.setFormat(true);
  ASSERT_TRUE(f.execute({.findText = u""}));
  EXPECT_EQ(r.start(), 6);
  EXPECT_EQ(r.end(), 10);
  ASSERT_FALSE(f.execute());
  Range h = doc->range(0, 0);
  h.find().setHighlight(1);
  EXPECT_TRUE(h.find().execute({.findText = u"bold", .format = true}));
  EXPECT_EQ(h.start(), 17);
  doc->range(0, 5).setLanguageId(static_cast<std::int32_t>(LanguageId::german));
  Range g = doc->range(0, 0);
  g.find().setLanguageId(static_cast<std::int32_t>(LanguageId::german));
  EXPECT_TRUE(g.find().execute({.findText = u"plain", .format = true}));
  EXPECT_EQ(g.start(), 0);
  EXPECT_FALSE(g.find().execute());
  // Without Format the conditions are ignored.
  Range n = doc->range(0, 0);
  n.find().setHighlight(1);
  EXPECT_TRUE(n.find().execute({.findText = u"bold"}));
  EXPECT_EQ(n.start(), 6);
}

// A condition set to False looks for text without the format.
TEST(Find, AFormatSetOffFindsTextWithoutIt) {
  auto doc = makeDoc(u"bold plain bold italic");
  doc->range(0, 4).setBold(kTrue);
  doc->range(11, 22).setBold(kTrue);
  doc->range(16, 22).setItalic(kTrue);
  Range r = doc->range(0, 0);
  Find& f = r.find();
  f.font().setBold(0);
  EXPECT_EQ(f.font().bold(), 0);
  ASSERT_TRUE(f.execute({.findText = u"", .format = true}));
  EXPECT_EQ(utf8(r.text()), " plain ");
  ASSERT_TRUE(f.execute());
  EXPECT_EQ(utf8(r.text()), "\r") << "the paragraph mark is not bold either";
  EXPECT_FALSE(f.execute());

  Range t = doc->range(0, 0);
  t.find().font().setBold(kTrue);
  t.find().font().setItalic(0);
  ASSERT_TRUE(t.find().execute({.findText = u"bold", .format = true}));
  EXPECT_EQ(t.start(), 0);
  ASSERT_TRUE(t.find().execute());
  EXPECT_EQ(t.start(), 11);
  t.find().font().setItalic(kTrue);
  EXPECT_FALSE(t.find().execute({.findText = u"bold"}));
}

TEST(Find, TheSelectionMovesToEachMatch) {
  auto doc = makeDoc(u"x. x. x.");
  Selection& sel = doc->selection();
  sel.homeKey(Unit::story);
  sel.find().setText(u".");
  int n = 0;
  while (sel.find().execute()) {
    ++n;
    EXPECT_EQ(utf8(sel.text()), ".");
    sel.move(Unit::character, 1);
  }
  EXPECT_EQ(n, 3);
  EXPECT_EQ(sel.start(), 8);
}

TEST(Find, FootnoteAndEndnoteMarksApart) {
  auto doc = makeDoc(u"ab cd ef");
  doc->footnotes().add(doc->range(2, 2), u"foot");  // "ab^ cd ef"
  doc->endnotes().add(doc->range(6, 6), u"end");    // "ab^ cd^ ef"
  struct Case {
    const char16_t* find;
    StoryType story;
    std::vector<P> want;
  };
  const Case cases[] = {
      {u"^f", StoryType::mainText, {{2, 3}}},         {u"^e", StoryType::mainText, {{6, 7}}},
      {u"^2", StoryType::mainText, {{2, 3}, {6, 7}}}, {u"d^e", StoryType::mainText, {{5, 7}}},
      {u"^f", StoryType::footnotes, {{0, 1}}},        {u"^e", StoryType::footnotes, {}},
      {u"^e", StoryType::endnotes, {{0, 1}}},         {u"^f", StoryType::endnotes, {}},
  };
  for (const Case& c : cases) {
    Range r(doc, c.story, 0, 0);
    r.find().setText(c.find);
    std::vector<P> got;
    while (r.find().execute() && got.size() < 5) got.emplace_back(r.start(), r.end());
    EXPECT_EQ(got, c.want) << utf8(c.find) << " in story " << static_cast<int>(c.story);
  }
}

// A story for searches read through small windows. Markers become fields: F (code " QUOTE
// cat ", showing "cat"), G (showing "at" after a "c"), N (showing "c", a field inside showing
// "a", then "t"), S (its code " SET cat " shown, its result "zz" not). [..] is hidden text,
// {..} bold, brackets included.
std::shared_ptr<Document> windowStory() {
  const std::u16string one =
      u"cat cats bobcat F cG ca[xx]t Cat. N S {cat bo}ld abbabbb ca[t cat] cat\r"
      u"[cat] x[ ]cat {c}at c{at} Nc Fcat ca";
  auto doc = makeDoc(one + u"\r" + one);
  const std::u16string text = doc->mainStory().substr(0, doc->mainStory().length());
  Fields fields = doc->fields();
  for (auto p = static_cast<std::int64_t>(text.size()); p-- > 0;) {
    Range at = doc->range(p, p + 1);
    switch (text[static_cast<std::size_t>(p)]) {
      case u'F':
        fields.addWithResult(at, u" QUOTE cat ", u"cat");
        break;
      case u'G':
        fields.addWithResult(at, u" =1 ", u"at");
        break;
      case u'S':
        fields.addWithResult(at, u" SET cat ", u"zz").setShowCodes(true);
        break;
      case u'N': {
        fields.addWithResult(at, u" OUTER ", u"c#t");
        std::int64_t inner = doc->mainStory().substr(0, doc->mainStory().length()).find(u'#', p);
        fields.addWithResult(doc->range(inner, inner + 1), u" IN ", u"a");
        break;
      }
      default:
        break;
    }
  }
  const std::u16string marked = doc->mainStory().substr(0, doc->mainStory().length());
  for (auto [open, close, hidden] : {std::tuple{u'[', u']', true}, {u'{', u'}', false}}) {
    for (std::size_t a = marked.find(open); a != std::u16string::npos;
         a = marked.find(open, a + 1)) {
      Range r = doc->range(static_cast<std::int64_t>(a),
                           static_cast<std::int64_t>(marked.find(close, a)) + 1);
      if (hidden)
        r.font().setHidden(kTrue);
      else
        r.setBold(kTrue);
    }
  }
  doc->undoHistory().clear();
  return doc;
}

struct WindowCase {
  const char16_t* find;
  bool matchCase = false, wholeWord = false, wildcards = false, bold = false;
  const char16_t* replaceWith = u"<^&>";
  bool none = false;  // found nowhere
};

// The match found forward and backward from every place, every match wrapping from the middle
// both ways, and the story after Replace All, as one text.
std::string searchTrace(const WindowCase& c) {
  std::string out;
  auto setUp = [&](Find& f) {
    f.setText(c.find);
    f.setMatchCase(c.matchCase);
    f.setMatchWholeWord(c.wholeWord);
    f.setMatchWildcards(c.wildcards);
    if (c.bold) {
      f.font().setBold(kTrue);
      f.setFormat(true);
    }
  };
  auto doc = windowStory();
  const std::int64_t n = doc->mainStory().length();
  auto search = [&](std::int64_t from, bool forward, bool wrap, int most) {
    Range r = doc->range(from, from);
    setUp(r.find());
    r.find().setForward(forward);
    r.find().setWrap(wrap ? FindWrap::cont : FindWrap::stop);
    for (int i = 0; i < most && r.find().execute(); ++i) {
      out += std::to_string(r.start()) + "-" + std::to_string(r.end()) + " ";
    }
    out += "| ";
  };
  search(0, true, false, 1);  // first, for the check that the case finds anything
  for (std::int64_t from = 1; from <= n; ++from) search(from, true, false, 1);
  for (std::int64_t from = 0; from <= n; ++from) search(from, false, false, 1);
  search(n / 2, true, true, 200);
  search(n / 2, false, true, 200);
  Range all = doc->content();
  setUp(all.find());
  all.find().execute({.replaceWith = c.replaceWith, .replace = ReplaceMode::all});
  return out + marked(*doc, 0, doc->mainStory().length());
}

void PrintTo(const WindowCase& c, std::ostream* out) {
  *out << utf8(c.find) << (c.wildcards ? " (wildcards)" : "") << (c.bold ? " (bold)" : "")
       << (c.wholeWord ? " (whole word)" : "") << (c.matchCase ? " (match case)" : "");
}

// Searches list what is hidden for a window from where they start and widen it while the
// answer may depend on what lies past it: windows of a few characters must find what one over
// the whole story finds, across fields, hidden text and window edges alike. A case a search,
// each a test of its own: together they take minutes under the sanitizers.
class FindWindows : public ::testing::TestWithParam<WindowCase> {};

INSTANTIATE_TEST_SUITE_P(
    Searches, FindWindows,
    ::testing::Values(
        WindowCase{.find = u"cat"}, WindowCase{.find = u"cat", .wholeWord = true},
        WindowCase{.find = u"Cat", .matchCase = true}, WindowCase{.find = u"cat", .bold = true},
        WindowCase{.find = u"", .bold = true, .replaceWith = u"-"}, WindowCase{.find = u"ca^?"},
        WindowCase{.find = u"a^pc"}, WindowCase{.find = u"SET cat"},
        WindowCase{.find = u"zz", .none = true}, WindowCase{.find = u"<c*t>", .wildcards = true},
        WindowCase{.find = u"[ab]@bb", .wildcards = true},
        WindowCase{.find = u"[a-z]@", .wildcards = true},
        WindowCase{.find = u"t>", .wildcards = true},
        WindowCase{.find = u"(c)(a)(t)", .wildcards = true, .replaceWith = u"\\3\\2\\1"},
        WindowCase{.find = u"(c)(a@)(t)", .wildcards = true, .replaceWith = u"\\3\\2\\1"},
        WindowCase{.find = u"(ca)(t)([x]{0,1})", .wildcards = true, .replaceWith = u"\\3\\1"}));

TEST_P(FindWindows, SmallWindowsFindWhatTheWholeStoryFinds) {
  const WindowCase& c = GetParam();
  struct Restore {
    std::int64_t was = Find::setFirstWindow(std::int64_t{1} << 40);
    ~Restore() { Find::setFirstWindow(was); }
  } restore;
  const std::string whole = searchTrace(c);
  ASSERT_EQ(whole.substr(0, 2) == "| ", c.none) << whole;
  for (std::int64_t w : {1, 2, 3, 5, 8, 13, 21}) {
    Find::setFirstWindow(w);
    EXPECT_EQ(searchTrace(c), whole) << "first window " << w;
  }
}

TEST(Find, BadWildcardPatternRaises) {
  auto doc = makeDoc(u"abc");
  EXPECT_EQ(
      errorOf([&] { doc->content().find().execute({.findText = u"[a-", .matchWildcards = true}); }),
      5560);
}

}  // namespace
}  // namespace word
