// How the key list editor's key text box cleans what is typed or pasted into it: a pure
// function of the box's text, its caret and the editor's mode, so that every case can be
// checked without a dialog.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keystroke {

// Replaces the occurrences of a short pattern so that the caret (characters before it) stays
// where the user is typing: occurrences after the caret are replaced alone and the caret stays;
// otherwise every occurrence (from one that straddles the caret, when that is the first) and
// the caret moves by the change of length. length is the text's length, set to the new one.
void replacekeepcaret(std::u16string& text, std::int32_t& caret, std::int32_t& length,
                      std::u16string_view find, std::u16string_view replacement);

// The key name a word typed inside braces completes to ("ho" -> "home", "f12" -> "f12"), or
// nothing when it names no key.
std::optional<std::u16string> completekeyname(std::u16string_view word);

// The key-code tidying of a typed line: brackets collapsed and closed, modifier signs put in
// the order "^", "%", "+" once the user has typed past them, key names inside braces completed.
// caret is the tracked caret, moved with the rewrites (never negative afterwards).
// `completed`, when given, gets the name a word was completed to and how many of its letters
// were typed, when the caret ends right after that name.
struct CompletedName {
  std::u16string name;
  std::size_t typed = 0;
};
void tidykeycode(std::u16string& text, std::int32_t& caret,
                 std::optional<CompletedName>* completed = nullptr);

// A completion the user may still be typing over: the box as the completion left it, and the
// name's letters typed so far.
struct TypedCompletion {
  std::u16string text;
  std::int32_t caret = 0;
  CompletedName name;
};

struct KeyBoxMode {
  bool asKeyCode = false;       // "As Key Code" ticked
  bool modifierChosen = false;  // a modifier is still chosen: the text is its one character
  std::u16string_view before;   // the box's text when the last key went down
  std::int32_t kind = 1;        // KeyTextKind, for the length limit
  // The completion the last clean-up made, when nothing was typed since but this key.
  const TypedCompletion* last = nullptr;
};

struct KeyBoxResult {
  std::u16string text;
  std::optional<std::int32_t> caret;  // where the caret goes; nothing: where the box puts it
  std::u16string limitMessage;        // set when the text was cut to the length limit
  std::optional<TypedCompletion> completion;  // a name just completed, to be typed over
};

// The text the box should hold after a change, and where its caret goes.
KeyBoxResult cleankeybox(std::u16string_view text, std::int32_t caret, const KeyBoxMode& mode);

}  // namespace keystroke
