#include "keystroke/setup/key_box_cleanup.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace keystroke {
namespace {

// The box as the user leaves it: text and caret.
struct Box {
  std::u16string text;
  std::int32_t caret = 0;
  std::optional<TypedCompletion> completion;
};

// Inserts what is typed or pasted at the caret and runs the box's clean-up, as the Change
// handling does after each key (typing) or once (pasting).
void enter(Box& box, std::u16string_view input, const KeyBoxMode& mode) {
  std::u16string before = box.text;
  box.text.insert(static_cast<std::size_t>(box.caret), input);
  box.caret += static_cast<std::int32_t>(input.size());
  KeyBoxMode m = mode;
  m.before = before;
  m.last = box.completion ? &*box.completion : nullptr;
  KeyBoxResult r = cleankeybox(box.text, box.caret, m);
  box.completion = r.completion;
  if (r.text != box.text) {
    box.text = r.text;
    box.caret = r.caret ? *r.caret : static_cast<std::int32_t>(r.text.size());
  }
}

Box typeKeys(std::u16string_view keys, bool asKeyCode = true) {
  Box box;
  KeyBoxMode mode;
  mode.asKeyCode = asKeyCode;
  for (char16_t c : keys) enter(box, std::u16string_view(&c, 1), mode);
  return box;
}

struct TypingCase {
  const char16_t* typed;
  const char16_t* text;
  std::int32_t caret;  // -1: at the end
};

class KeyCodeTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(KeyCodeTyping, TidiesAsTheUserTypes) {
  const TypingCase& c = GetParam();
  Box box = typeKeys(c.typed);
  EXPECT_EQ(base::toUtf8(box.text), base::toUtf8(c.text)) << base::toUtf8(c.typed);
  const std::int32_t caret =
      c.caret < 0 ? static_cast<std::int32_t>(std::u16string_view(c.text).size()) : c.caret;
  EXPECT_EQ(box.caret, caret) << base::toUtf8(c.typed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyCodeTyping,
    ::testing::Values(
        // Braces close themselves; "{" right after "{" is the brace key.
        TypingCase{u"{", u"{}", 1}, TypingCase{u"{{", u"{{}", 2}, TypingCase{u"^(", u"^()", 2},
        TypingCase{u"(", u"", 0}, TypingCase{u"}", u"", 0}, TypingCase{u")", u"", 0},
        // Modifier signs sort and collapse once something else follows.
        TypingCase{u"+^", u"+^", -1}, TypingCase{u"+^a", u"^+a", -1}, TypingCase{u"^^", u"^^", -1},
        TypingCase{u"^^x", u"^x", -1}, TypingCase{u"%+^a", u"^%+a", -1},
        // Key names complete inside braces, the caret before the added "}".
        TypingCase{u"{ho", u"{HOME}", 5}, TypingCase{u"{ho 5", u"{HOME 5}", 7},
        TypingCase{u"{f1", u"{f1}", 3}, TypingCase{u"{f12", u"{F12}", 4},
        TypingCase{u"{f17", u"{f 17}", 5}, TypingCase{u"{f2 3", u"{F2 3}", 5},
        TypingCase{u"{del", u"{del}", 4}, TypingCase{u"{dele", u"{DELETE}", 7},
        TypingCase{u"{ri", u"{RIGHT}", 6}, TypingCase{u"{a 5", u"{a 5}", 4},
        TypingCase{u"{A 5", u"{A 5}", 4},
        // A "}" typed after a name closes it once.
        TypingCase{u"{ent}", u"{ENTER}", -1},
        // A name typed in full after its completion is that name.
        TypingCase{u"{scrolllock}", u"{SCROLLLOCK}", -1},
        TypingCase{u"{SCROLLLOCK}", u"{SCROLLLOCK}", -1}, TypingCase{u"{right", u"{RIGHT}", 6},
        TypingCase{u"{rig", u"{RIGHT}", 6}, TypingCase{u"{enter 2", u"{ENTER 2}", 8},
        // A letter that does not continue the name is added to it.
        TypingCase{u"{rix", u"{RIGHTx}", 7}));

struct PasteCase {
  const char16_t* before;
  const char16_t* pasted;
  const char16_t* text;
};

class KeyCodePaste : public ::testing::TestWithParam<PasteCase> {};

TEST_P(KeyCodePaste, CleansWhatIsPasted) {
  const PasteCase& c = GetParam();
  Box box{c.before, static_cast<std::int32_t>(std::u16string_view(c.before).size()), {}};
  KeyBoxMode mode;
  mode.asKeyCode = true;
  enter(box, c.pasted, mode);
  EXPECT_EQ(base::toUtf8(box.text), base::toUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyCodePaste,
    ::testing::Values(PasteCase{u"", u"{rigth", u"{RIGHT}"},
                      // One closing brace, not a second one after the typed "}".
                      PasteCase{u"", u"{rigth}", u"{RIGHT}"},
                      PasteCase{u"", u"{home007", u"{HOME 7}"}, PasteCase{u"", u"{{{", u"{{"},
                      PasteCase{u"", u"a((", u"a("}, PasteCase{u"", u"}}}a", u"a"}));

TEST(KeyCodeTyping, CompletingBeforeASpaceLeavesOneSpace) {
  // The user types "o" into "{h 5}" between "h" and the space.
  Box box{u"{h 5}", 2, {}};
  KeyBoxMode mode;
  mode.asKeyCode = true;
  enter(box, u"o", mode);
  EXPECT_EQ(base::toUtf8(box.text), "{HOME 5}");
}

TEST(KeyTextTyping, PlainTextIsOnlyCleaned) {
  KeyBoxMode mode;  // not as key code
  Box box = typeKeys(u"{ho((", false);
  EXPECT_EQ(base::toUtf8(box.text), "{ho((");

  // A tab pasted into "ab" goes; "ab" stays as it was and the caret keeps its place.
  Box pasted{u"ab", 2, {}};
  enter(pasted, u"x\ty", mode);
  EXPECT_EQ(base::toUtf8(pasted.text), "abxy");
  EXPECT_EQ(pasted.caret, 4);

  // With a modifier chosen, the one character stays as it is.
  KeyBoxMode withModifier;
  withModifier.modifierChosen = true;
  withModifier.asKeyCode = true;
  EXPECT_EQ(base::toUtf8(cleankeybox(u"(", 1, withModifier).text), "(");
}

TEST(KeyTextTyping, LongTextIsCutWithTheMessage) {
  KeyBoxMode mode;
  std::u16string text(2001, u'a');
  KeyBoxResult r = cleankeybox(text, 2001, mode);
  EXPECT_EQ(r.text.size(), 2000u);
  EXPECT_EQ(base::toUtf8(r.limitMessage), "Number Of Characters Can Not Exceed 2,000 Characters");
  EXPECT_TRUE(cleankeybox(std::u16string(2000, u'a'), 2000, mode).limitMessage.empty());
}

TEST(ReplaceKeepCaret, ReplacesWhereTheCaretAllows) {
  struct Case {
    const char16_t* text;
    std::int32_t caret;
    const char16_t* result;
    std::int32_t newCaret;
  };
  for (const Case& c : {
           Case{u"^^a^^", 3, u"^^a^", 3},  // only after the caret; the caret stays
           Case{u"a^^", 2, u"a^", 1},      // straddling the caret
           Case{u"^^ab", 4, u"^ab", 3},    // before the caret: all of them
           Case{u"^^a^^", 0, u"^a^", 0},   // caret 0: all
           Case{u"abc", 2, u"abc", 2},     // nothing found
       }) {
    std::u16string text = c.text;
    std::int32_t caret = c.caret;
    auto length = static_cast<std::int32_t>(text.size());
    replacekeepcaret(text, caret, length, u"^^", u"^");
    EXPECT_EQ(base::toUtf8(text), base::toUtf8(c.result)) << base::toUtf8(c.text);
    EXPECT_EQ(caret, c.newCaret) << base::toUtf8(c.text);
    EXPECT_EQ(length, static_cast<std::int32_t>(text.size()));
  }
}

TEST(CompleteKeyName, NamesAndSpellings) {
  EXPECT_EQ(completekeyname(u"scrlllock"), u"scrolllock");
  EXPECT_EQ(completekeyname(u"ab"), u"tab");
  EXPECT_EQ(completekeyname(u"f16"), u"f16");
  EXPECT_EQ(completekeyname(u"f17"), std::nullopt);
  EXPECT_EQ(completekeyname(u"de"), std::nullopt);
  EXPECT_EQ(completekeyname(u"del"), std::nullopt);
}

}  // namespace
}  // namespace keystroke
