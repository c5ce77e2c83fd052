/*
 * Tests the editor that builds, per level, a pairing of each character of a set (Before) with a
 * character of the set (After). Each level row in documentsState(state).changer holds free Before
 * and After lists and the paired lists, and the editor enables controls by whether the levels in
 * use are complete. The fixture loads, prepares and shows the editor modelessly over a new
 * document, and the helpers drive its boxes and buttons as a user would and then compare the
 * stored rows, the lists shown and which controls are enabled. Rows are read back through rowtext
 * and listtext, which reduce item lists to their characters.
 */
#include "wordtools/documents/changer_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/help_markup.h"
#include "platform/forms/forms.h"
#include "platform/word/document/document.h"
#include "wordtools/documents/documents_state.h"
#include "wordtools/framework/tool_fixture.h"

namespace wordtools::documents {
namespace {

using testing::ToolTest;

// Bits for keyStroke's shift argument; Ctrl is given as forms::kCtrlMask directly.
constexpr std::int16_t kShift = forms::kShiftMask;
constexpr std::int16_t kAlt = forms::kAltMask;

class ChangerEditorTest : public ToolTest {
 protected:
  // Replaced for each row of the Keys test, which unloads and loads the editor again.
  std::shared_ptr<ChangerEditor> editor;

  // Load, prepare, then a modeless show, the order the Keys test repeats; modeless lets the test
  // go on while the form is up.
  ChangerEditorTest() {
    word.documents().add();
    editor = forms::load<ChangerEditor>(host, ctx);
    editor->prepare();
    editor->show(forms::ShowMode::modeless);
  }
  ChangerState& changer() { return documentsState(state).changer; }
  // Levels are one-based; at throws std::out_of_range for a level beyond the rows kept.
  LevelRow& row(std::int32_t level) { return changer().levels.at(level - 1); }
  // A list's index is the number minus one, so levels(3) chooses a count of 3.
  void levels(std::int32_t n) { editor->levelcountbox.setListIndex(n - 1); }
  void level(std::int32_t n) { editor->levelbox.setListIndex(n - 1); }
  // Goes through the box, so the editor updates the stored set and the level rows as it would for
  // typing.
  void charset(std::u16string_view text) { editor->charset.setText(std::u16string(text)); }
  // Chooses b in Before and a in After and presses Change.
  void pair(std::u16string_view b, std::u16string_view a) {
    editor->before.setListIndex(rowof(editor->before, b));
    editor->after.setListIndex(rowof(editor->after, a));
    editor->change.press();
  }
  // Reduces an item list to its characters, so rows compare as plain strings.
  static std::u16string plain(const std::u16string& list) { return itemlist::plaintext(list); }
  // A level as "free Before|free After|pairs Before|pairs After".
  std::u16string rowtext(std::int32_t level) {
    const LevelRow& r = row(level);
    return plain(r.freebefore) + u"|" + plain(r.freeafter) + u"|" + plain(r.pairedbefore) + u"|" +
           plain(r.pairedafter);
  }
  // One character per item, which is how the Before list equals kDefaultCharset although item 62
  // is shown as Space.
  std::u16string listtext(const forms::ComboBox& list) {
    std::u16string text;
    for (const auto& item : list.items()) text += itemlist::charof(item);
    return text;
  }
  // Focus first so the stroke reaches this control; ch is the character typed, 0 for none.
  void key(forms::Control& control, std::int16_t code, std::int16_t shift = 0, char16_t ch = 0) {
    control.setFocus();
    control.keyStroke(code, shift, ch);
  }
};

TEST_F(ChangerEditorTest, FirstDisplay) {
  // One level, the default set in both lists and Save Setting on; everything needing a pair or a
  // complete level starts disabled.
  EXPECT_EQ(changer().levelcount, 1);
  EXPECT_EQ(changer().levels.size(), 1u);
  EXPECT_EQ(listtext(editor->before), kDefaultCharset);
  EXPECT_EQ(listtext(editor->after), kDefaultCharset);
  EXPECT_EQ(editor->before.list(62), u"Space");
  EXPECT_EQ(editor->frame1.caption(), u"Level 1 Change Setting");
  EXPECT_EQ(editor->frame2.caption(), u"Letters and Numbers In Level 1 To Change");
  EXPECT_EQ(editor->label7.caption(), u"Number Of Character(s) For Level 1 :");
  EXPECT_TRUE(editor->savesetting.value());
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &editor->perlevel, &editor->paired, &editor->undochange, &editor->undoallchange,
           &editor->reset, &editor->ok}) {
    EXPECT_FALSE(c->enabled()) << std::string(c->name().begin(), c->name().end());
  }
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &editor->change, &editor->dontchange, &editor->dontchangerest, &editor->randomize,
           &editor->randomizerestbutton, &editor->randomizeall}) {
    EXPECT_TRUE(c->enabled()) << std::string(c->name().begin(), c->name().end());
  }
}

TEST_F(ChangerEditorTest, PairingOperations) {
  charset(u"abcd");
  // Change, then undo: the characters go back to the end of the free lists, shown in set order.
  pair(u"a", u"b");
  // Pairing a with b takes a from free Before and b from free After: "bcd|acd|a|b".
  EXPECT_EQ(rowtext(1), u"bcd|acd|a|b");
  EXPECT_EQ(listtext(editor->paired), u"a");
  EXPECT_EQ(editor->label3.caption(), u"b");
  EXPECT_TRUE(editor->reset.enabled());
  EXPECT_FALSE(editor->dontchange.enabled());  // "b" chosen in Before is no free After
  editor->undochange.press();
  EXPECT_EQ(rowtext(1), u"bcda|acdb||");
  EXPECT_EQ(listtext(editor->before), u"abcd");
  EXPECT_EQ(listtext(editor->after), u"abcd");
  EXPECT_FALSE(editor->dontchangerest.enabled());  // the free lists differ in order
  EXPECT_FALSE(editor->paired.enabled());
  EXPECT_TRUE(editor->reset.enabled());  // the level's free lists are no longer the set's order

  // The partner shown follows the pair chosen, whatever order the pairs were made in.
  editor->undoallchange.press();
  // After d→c and b→a, free Before is "ac" and free After "bd"; choosing d in the paired list
  // shows c.
  pair(u"d", u"c");
  pair(u"b", u"a");
  editor->paired.setListIndex(rowof(editor->paired, u"d"));
  EXPECT_EQ(editor->label3.caption(), u"c");
  // One free character each side: Don't Change only when they are the same; no random pick.
  pair(u"a", u"b");
  EXPECT_FALSE(editor->randomize.enabled());
  EXPECT_FALSE(editor->randomizerestbutton.enabled());
  EXPECT_FALSE(editor->dontchange.enabled());
  EXPECT_FALSE(editor->ok.enabled());
  // The last Change pairs the only free c with d; the paired lists keep the order the pairs were
  // made in, d b a c against c a b d.
  editor->change.press();
  EXPECT_EQ(rowtext(1), u"||dbac|cabd");
  EXPECT_TRUE(editor->ok.enabled());
  EXPECT_FALSE(editor->before.enabled());
  EXPECT_FALSE(editor->change.enabled());

  // Reset clears every level and its count.
  editor->reset.press();
  EXPECT_EQ(rowtext(1), u"abcd|abcd||");
  EXPECT_FALSE(editor->ok.enabled());
  EXPECT_FALSE(editor->reset.enabled());
  // Don't Change Rest pairs each free character with itself, so the level is complete and OK is
  // enabled.
  editor->dontchangerest.press();
  EXPECT_EQ(rowtext(1), u"||abcd|abcd");
  EXPECT_TRUE(editor->ok.enabled());
}

TEST_F(ChangerEditorTest, CompletingALevelShowsTheLowestOpenOne) {
  // Two characters over three levels, starting on level 2.
  charset(u"ab");
  levels(3);
  level(2);
  editor->dontchangerest.press();
  EXPECT_EQ(editor->levelbox.text(), u"1");
  editor->dontchangerest.press();
  EXPECT_EQ(editor->levelbox.text(), u"3");
  EXPECT_FALSE(editor->ok.enabled());
  // Two Don't Change presses pair a and b each with itself on level 3, so every level is complete,
  // editing controls switch off and OK takes the focus.
  editor->dontchange.press();
  editor->dontchange.press();
  EXPECT_TRUE(editor->ok.enabled());
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &editor->before, &editor->after, &editor->change, &editor->dontchange,
           &editor->dontchangerest, &editor->randomize, &editor->randomizerestbutton}) {
    EXPECT_FALSE(c->enabled());
  }
  EXPECT_TRUE(editor->ok.hasFocus());
}

// A frozen clock: every draw is seeded with the same time.
TEST_F(ChangerEditorTest, RandomPairsUnderAFrozenClockAreNoIdentity) {
  // Pairs every one of the 63 default characters; the After side has 63 distinct items, a
  // permutation, and up to nine may map to themselves.
  editor->randomizerestbutton.press();
  const LevelRow& r = row(1);
  const auto b = itemlist::split(r.pairedbefore);
  const auto a = itemlist::split(r.pairedafter);
  ASSERT_EQ(b.size(), 63u);
  EXPECT_EQ(std::set<std::u16string>(a.begin(), a.end()).size(), 63u);
  int same = 0;
  for (std::size_t i = 0; i < b.size(); ++i) same += b[i] == a[i] ? 1 : 0;
  EXPECT_LT(same, 10);
  EXPECT_TRUE(editor->ok.enabled());

  // With three levels, Randomize All completes each one; levels 2 and 3 still differ although the
  // clock is frozen.
  levels(3);
  editor->perlevel.setText(u"4");
  editor->randomizeall.press();
  for (std::int32_t level = 1; level <= 3; ++level) {
    const LevelRow& l = row(level);
    EXPECT_TRUE(l.complete());
    EXPECT_NE(l.pairedbefore, l.pairedafter);
    EXPECT_EQ(itemlist::count(l.pairedafter), 63u);
  }
  EXPECT_EQ(row(changer().currentlevel).charsperlevel, 4);
  // The per-level count is stored on the current level's row.
  EXPECT_NE(row(2).pairedafter, row(3).pairedafter);
  EXPECT_TRUE(editor->ok.enabled());
  EXPECT_FALSE(editor->before.enabled());
}

TEST_F(ChangerEditorTest, LevelCountKeepsWorkedRowsAndOkFollowsEveryLevelInUse) {
  charset(u"ab");
  // complete finishes a level with Don't Change Rest; halfdone leaves it with one pair, a→b.
  auto complete = [this](std::int32_t l) {
    level(l);
    editor->dontchangerest.press();
  };
  auto halfdone = [this](std::int32_t l) {
    level(l);
    pair(u"a", u"b");
  };
  struct Step {
    std::int32_t count;
    std::function<void()> work;  // done after the count is chosen
    std::size_t rows;            // kept after the count (before the work)
    bool ok;                     // after the work
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // In "complete kept rows count once in use", levels 1 and 3 complete with 2 open keeps OK off; a
  // count of 1 uses only level 1, so OK turns on while 3 rows stay, and completing 2 at count 3
  // keeps it on.
  const std::vector<Case> cases = {
      {"untouched rows are dropped", {{5, nullptr, 5, false}, {3, nullptr, 3, false}}},
      {"a worked row keeps the rows below it",
       {{5, [&] { halfdone(5); }, 5, false}, {3, nullptr, 5, false}, {5, nullptr, 5, false}}},
      {"complete kept rows count once in use",
       {{3,
         [&] {
           complete(1);
           complete(3);
         },
         3, false},
        {1, nullptr, 3, true},
        {3, [&] { complete(2); }, 3, true}}},
      // Levels 1-2 complete, 3 half done, 5 rows kept: count 4 leaves level 3 open.
      {"a count below the kept rows",
       {{5,
         [&] {
           complete(1);
           complete(2);
           halfdone(3);
           complete(5);
         },
         5, false},
        {2, nullptr, 5, true},
        {4, nullptr, 5, false},
        {2, nullptr, 5, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Going through 2 makes the choice of 1 a change of the box, whatever it showed after the
    // reset.
    editor->doreset();
    levels(2);
    levels(1);
    for (const Step& s : c.steps) {
      levels(s.count);
      EXPECT_EQ(changer().levels.size(), s.rows) << s.count;
      if (s.work) s.work();
      EXPECT_EQ(editor->ok.enabled(), s.ok) << s.count;
    }
  }
  // The kept half-done row shows its pair again.
  levels(5);
  level(3);
  EXPECT_EQ(listtext(editor->paired), u"a");
}

TEST_F(ChangerEditorTest, CharactersPerLevel) {
  levels(2);
  EXPECT_TRUE(editor->perlevel.enabled());
  // The per-level count offers 1 to 99 and starts at 1 once there are two levels.
  EXPECT_EQ(editor->perlevel.listCount(), 99);
  EXPECT_EQ(editor->perlevel.text(), u"1");
  struct Case {
    std::u16string typed;
    std::u16string shown;
    std::int64_t stored;
  };
  // Only digits stay, without leading zeros: "0" leaves the box empty.
  for (const Case& c : {Case{u"007", u"7", 7}, Case{u"1x2", u"12", 12}, Case{u"0", u"", 12}}) {
    // For "1x2" the x is dropped to give 12; for "0" the box shows nothing and the stored count
    // stays at the 12 before it.
    editor->perlevel.setText(c.typed);
    EXPECT_EQ(editor->perlevel.text(), c.shown);
    EXPECT_EQ(row(1).charsperlevel, c.stored);
  }
  // An empty per-level count locks every editing control, leaving only Cancel and Status.
  editor->perlevel.setText(u"");
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &editor->before, &editor->levelbox, &editor->charset, &editor->change, &editor->ok,
           &editor->randomizeall, &editor->reset}) {
    EXPECT_FALSE(c->enabled());
  }
  EXPECT_TRUE(editor->cancel.enabled());
  EXPECT_TRUE(editor->status.enabled());
  editor->perlevel.setText(u"3");
  EXPECT_TRUE(editor->before.enabled());
  EXPECT_TRUE(editor->levelbox.enabled());
  EXPECT_TRUE(editor->randomizeall.enabled());
  // Each level keeps its own count: level 2 still shows 1, level 1 the 3 typed.
  level(2);
  EXPECT_EQ(editor->perlevel.text(), u"1");
  level(1);
  EXPECT_EQ(editor->perlevel.text(), u"3");
}

TEST_F(ChangerEditorTest, SetEditsThroughTheBox) {
  struct Case {
    const char* name;
    std::int32_t start;  // the selection the user types over
    std::int32_t length;
    std::u16string typed;
    std::u16string set;
    std::int32_t caret;
    std::u16string level1;
  };
  // Each edit starts from the set "abcdex" with level 1 pairing e with x.
  const Case cases[] = {
      {"a repeat at the end", 6, 0, u"a", u"abcdex", 6, u"abcdx|abcde|e|x"},
      {"a repeat in the middle", 1, 0, u"c", u"abcdex", 1, u"abcdx|abcde|e|x"},
      {"a pasted tab", 6, 0, u"\t!", u"abcdex!", 7, u"abcdx!|abcde!|e|x"},
      {"half an emoji", 6, 0, u"\xD83D", u"abcdex", 6, u"abcdx|abcde|e|x"},
      {"the paired Before leaves", 4, 1, u"", u"abcdx", 4, u"abcdx|abcdx||"},
      {"both of the pair leave", 4, 2, u"", u"abcd", 4, u"abcd|abcd||"},
      {"the first free character leaves", 0, 1, u"", u"bcdex", 0, u"bcdx|bcde|e|x"},
  };
  // Trace for "the paired Before leaves": removing e at 4 from "abcdex" gives "abcdx", the e→x
  // pair goes and x returns to free After, so level 1 is "abcdx|abcdx||" with the caret at 4.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the set typed fresh, a reset and the pair e→x.
    charset(u"abcdex");
    editor->reset.press();
    pair(u"e", u"x");
    // A repeated character or a lone high surrogate leaves the set as it was, and a tab is dropped
    // while the character after it is kept and added to both free lists.
    editor->charset.setSelStart(c.start);
    editor->charset.setSelLength(c.length);
    editor->charset.setSelText(c.typed);
    EXPECT_EQ(editor->charset.text(), c.set);
    EXPECT_EQ(editor->charset.selStart(), c.caret);
    EXPECT_EQ(plain(changer().charsetitems), c.set);
    EXPECT_EQ(rowtext(1), c.level1);
    EXPECT_EQ(listtext(editor->before), plain(row(1).freebefore));
  }
}

TEST_F(ChangerEditorTest, AnEmptySetLocksEditingUntilASetIsTyped) {
  levels(5);
  levels(3);
  level(1);
  // Each Don't Change Rest completes the level shown and moves on, so three presses complete all
  // three levels.
  editor->dontchangerest.press();
  editor->dontchangerest.press();
  editor->dontchangerest.press();
  ASSERT_TRUE(editor->ok.enabled());
  const std::u16string set = editor->charset.text();
  const std::u16string row = rowtext(1);
  const std::initializer_list<forms::Control*> locked = {
      &editor->before, &editor->levelbox,     &editor->perlevel, &editor->change,
      &editor->ok,     &editor->randomizeall, &editor->reset};
  // The same set typed again brings the controls back as the levels allow.
  charset(u"");
  for (forms::Control* c : locked) EXPECT_FALSE(c->enabled());
  charset(set);
  EXPECT_EQ(rowtext(1), row);
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &editor->levelbox, &editor->perlevel, &editor->ok, &editor->randomizeall}) {
    EXPECT_TRUE(c->enabled());
  }
  charset(u"");
  for (forms::Control* c : locked) EXPECT_FALSE(c->enabled());
  // A tab and a paragraph mark alone leave the set empty, so OK stays off.
  editor->charset.setSelText(u"\t\r");
  EXPECT_EQ(editor->charset.text(), u"");
  EXPECT_FALSE(editor->ok.enabled());
  // A new set: every level keeps only the pairs of its characters.
  editor->charset.setSelText(u"xy");
  EXPECT_EQ(rowtext(1), u"||xy|xy");
  EXPECT_EQ(changer().levels.size(), 3u);
  EXPECT_TRUE(editor->levelbox.enabled());
  EXPECT_TRUE(editor->perlevel.enabled());
  EXPECT_TRUE(editor->randomizeall.enabled());
  EXPECT_TRUE(editor->ok.enabled());
  // Adding to the set opens every complete level again.
  editor->charset.setSelStart(2);
  editor->charset.setSelText(u"!");
  EXPECT_EQ(rowtext(2), u"!|!|xy|xy");
  // Inserting "!" puts it in every level's free lists, so the complete levels are open again and
  // OK turns off.
  EXPECT_FALSE(editor->ok.enabled());
}

TEST_F(ChangerEditorTest, Keys) {
  struct Row {
    const char* name;
    std::function<void()> setup;
    std::function<forms::Control&()> focus;
    std::int16_t key;
    std::int16_t shift;
    bool swallowed;
    std::u16string chosen;
    std::u16string pairs;  // level 1's pairs as "before|after"; "k|?" checks the Before only
  };
  auto before = [this]() -> forms::Control& { return editor->before; };
  auto status = [this]() -> forms::Control& { return editor->status; };
  auto count = [this]() -> forms::Control& { return editor->levelcountbox; };
  auto perlevel = [this]() -> forms::Control& { return editor->perlevel; };
  auto randomize = [this]() -> forms::Control& { return editor->randomize; };
  auto change = [this]() -> forms::Control& { return editor->change; };
  const std::vector<Row> rows = {
      {"a letter selects it", nullptr, before, 'K', 0, true, u"k", u"|"},
      {"Shift selects the capital", nullptr, before, 'K', kShift, true, u"K", u"|"},
      {"the space bar selects Space", nullptr, before, ' ', 0, true, u"Space", u"|"},
      {"a paired letter leaves the choice", [this] { pair(u"k", u"k"); }, before, 'K', 0, false,
       u"0", u"k|k"},
      {"a letter in Before is no shortcut", nullptr, before, 'H', 0, true, u"h", u"|"},
      {"H on a button presses Change at key-up", nullptr, randomize, 'H', 0, true, u"1", u"0|0"},
      {"Ctrl pairs with the letter", nullptr, before, 'B', forms::kCtrlMask, true, u"1", u"0|b"},
      {"Ctrl+Shift pairs with the capital", nullptr, before, 'B', forms::kCtrlMask + kShift, true,
       u"1", u"0|B"},
      {"Ctrl+Space pairs with the blank", nullptr, change, ' ', forms::kCtrlMask, true, u"1",
       u"0| "},
      {"Ctrl+Alt chooses the Before and randomizes", nullptr, before, 'K', forms::kCtrlMask + kAlt,
       true, u"0", u"k|?"},
      {"Ctrl with an After already used", [this] { pair(u"b", u"a"); }, before, 'A',
       forms::kCtrlMask, false, u"0", u"b|a"},
      {"R in Status is the list's", nullptr, status, 'R', 0, false, u"0", u"|"},
      {"a letter in the number list is eaten", nullptr, count, 'Q', 0, true, u"0", u"|"},
      {"a digit passes", nullptr, count, '5', 0, false, u"0", u"|"},
      {"Backspace is eaten in the level count", nullptr, count, 8, 0, true, u"0", u"|"},
      {"Backspace passes in the per-level count", [this] { levels(2); }, perlevel, 8, 0, false,
       u"0", u"|"},
      {"a disabled shortcut is eaten in a number list", nullptr, count, 'U', 0, true, u"0", u"|"},
  };
  // Each row starts from a newly loaded editor with the documents state reset, so no pair from an
  // earlier row remains.
  for (const Row& c : rows) {
    SCOPED_TRACE(c.name);
    editor->unload();
    state.documents.reset();
    editor = forms::load<ChangerEditor>(host, ctx);
    editor->prepare();
    editor->show(forms::ShowMode::modeless);
    if (c.setup) c.setup();
    forms::Control& target = c.focus();
    ASSERT_TRUE(target.setFocus());
    std::int16_t passed = -1;
    auto was = target.onKeyDown;
    // Wraps the editor's handler to record the key code it leaves; 0 means the key was swallowed.
    target.onKeyDown = [&](std::int16_t& k, std::int16_t s) {
      was(k, s);
      passed = k;
    };
    target.keyStroke(c.key, c.shift);
    EXPECT_EQ(passed == 0, c.swallowed);
    EXPECT_EQ(
        editor->before.listIndex() >= 0 ? editor->before.list(editor->before.listIndex()) : u"",
        c.chosen);
    const std::u16string pairs = plain(row(1).pairedbefore) + u"|" + plain(row(1).pairedafter);
    // A row ending in "?" has a random After, so only the Before and the count of one pair are
    // checked.
    if (c.pairs.ends_with(u"?")) {
      EXPECT_EQ(plain(row(1).pairedbefore), c.pairs.substr(0, c.pairs.size() - 2));
      EXPECT_EQ(itemlist::count(row(1).pairedafter), 1u);
    } else {
      EXPECT_EQ(pairs, c.pairs);
    }
  }
}

TEST_F(ChangerEditorTest, StatusAndShortcutsThatToggle) {
  editor->status.setFocus();
  // 'R' in Status picks Reverse Changing, which disables both randomize buttons and changes the
  // Before tip; index 0 brings them back.
  editor->status.keyStroke('R', 0, u'r');
  EXPECT_EQ(editor->status.text(), u"Reverse Changing");
  EXPECT_EQ(editor->before.controlTipText(), u"Set With The Same Setting As Change Status");
  EXPECT_FALSE(editor->randomize.enabled());
  EXPECT_FALSE(editor->randomizeall.enabled());
  editor->status.setListIndex(0);
  EXPECT_EQ(editor->perlevel.controlTipText(), u"");
  EXPECT_TRUE(editor->randomize.enabled());
  EXPECT_TRUE(editor->randomizeall.enabled());
  editor->change.setFocus();
  // 'F' on Change turns Save Setting off from its first value of on.
  editor->change.keyStroke('F', 0, u'f');
  EXPECT_FALSE(editor->savesetting.value());
}

TEST_F(ChangerEditorTest, HelpTexts) {
  using common::HelpRun;
  using common::HelpStyle;
  // The title and text for a topic, with the current level number used in texts such as button3's.
  const ChangerHelp status = changerhelptext(u"combo6", 1);
  EXPECT_EQ(status.title, u"Status");
  EXPECT_EQ(common::parseHelpMarkup(status.text),
            (std::vector<HelpRun>{{u"To select changing status. Select \"Change\" to change all "
                                   u"letters and numbers in original documents to specified "
                                   u"letters and numbers or select \"Reverse Changing\" to "
                                   u"restore original letters and numbers of changed documents.",
                                   HelpStyle::plain}}));
  // The lists of free characters carry the Shift tip, then the Ctrl tip.
  const auto runs = common::parseHelpMarkup(changerhelptext(u"combo1", 1).text);
  std::u16string keys;
  for (const HelpRun& r : runs) {
    if (r.style == HelpStyle::key) keys += r.text + u" ";
  }
  EXPECT_EQ(keys,
            u"Shift Letter Shift A Ctrl Letter Ctrl Number Ctrl Space Ctrl Shift Letter Ctrl A "
            u"Ctrl Shift A Ctrl Alt A Ctrl Alt Shift A ");
  EXPECT_EQ(runs.front().text, u"To select a character to change.");
  EXPECT_EQ(
      changerhelptext(u"button3", 4).text.find(u"Level 4 Change Setting") != std::u16string::npos,
      true);
  // Topics with no help give empty text.
  for (std::u16string_view topic : {u"", u"button2", u"button4"}) {
    EXPECT_EQ(changerhelptext(topic, 1).text, u"");
  }
  // Shown once per topic; the panel closes on Esc and the next Esc hides the dialog.
  std::int16_t code = 93;
  editor->helpdibuka(u"combo6", code);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(editor->helppanel.visible());
  editor->cancel.setFocus();
  editor->cancel.keyStroke(forms::vkEscape, 0);
  EXPECT_FALSE(editor->helppanel.visible());
  EXPECT_TRUE(editor->visible());
  editor->cancel.keyStroke(forms::vkEscape, 0);
  EXPECT_FALSE(editor->visible());
  EXPECT_EQ(state.abortflag, AbortFlag::none);
}

}  // namespace
}  // namespace wordtools::documents
