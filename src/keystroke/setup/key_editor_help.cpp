// The key list editor's context help.
#include "base/text.h"
#include "common/help_markup.h"
#include "common/help_topics.h"
#include "keystroke/setup/help_phrases.h"
#include "keystroke/setup/key_editor.h"

namespace keystroke {

namespace {

using common::helpcontrol;
using common::helpkey;
using common::helpplain;
using common::inquotes;

// The line break used between sentences in every help text here; two in a row make the blank line
// between sections.
const std::u16string kEditorCrLf = u"\r\n";

// Builds the paragraph on the key-code symbols ^, %, + and the braces, shared by the key text box
// and check box topics. The caller's opening goes before the first symbol and its ending after the
// "()" mention, so each topic finishes the sentence its own way. For example, " checked, "
// continues the text1 sentence "If <check box caption>".
std::u16string symbols(std::u16string_view opening, std::u16string_view ending) {
  // Plain runs alternate with helpkey calls so that Ctrl, Alt and Shift are marked as keys while
  // the connecting words stay plain.
  return helpplain(std::u16string(opening) + inquotes(u"^") + u" is symbol of ") +
         helpkey(u"Ctrl") + helpplain(u", " + inquotes(u"%") + u" is symbol of ") +
         helpkey(u"Alt") + helpplain(u", " + inquotes(u"+") + u" is symbol of ") +
         helpkey(u"Shift") +
         helpplain(u". " + inquotes(u"{}") + u" is used by keys with more than one character and " +
                   inquotes(u"()") + std::u16string(ending));
}

// Builds the long tail shared by the text1 and check1 topics. It runs through the keyboard
// language note, the key code examples, the timing warnings and the case note, then the text code
// examples and the layout warning. The label names the entry row whose comboboxes the warnings
// compare against key codes.
std::u16string keyCodeSupplement(forms::Form& dialog, std::u16string_view label) {
  (void)dialog;
  // The view is copied into an owned string once because the name goes into helpcontrol twice.
  const std::u16string name(label);
  return helpplain(kEditorCrLf) + keyboardlanguagehelp() + helpplain(kEditorCrLf + kEditorCrLf) +
         helpplain(u"Examples (") + helpcontrol(u"As Key Code") + helpplain(u" Checked):") +
         helpplain(kEditorCrLf) + common::helpkeycodeexamples() +
         helpplain(kEditorCrLf + kEditorCrLf) + helpplain(u"Attention:") + helpplain(kEditorCrLf) +
         helpplain(
             u"When Tapster pressing keys, key specified as key code will be performed "
             u"faster than keys specified by selecting keys in comboboxes in ") +
         helpcontrol(name) +
         helpplain(
             u" because keys specified as key code can contain several keys while keys "
             u"specified in comboboxes in ") +
         helpcontrol(name) +
         helpplain(
             u" contain only one key. But an application usually need a little time to response "
             u"with a pressed key. Make sure each key don't need a long time for an application "
             u"to response or to perform the task assigned by the key. If time to response is "
             u"long, the rest of the keys can be not performed well. Try before using it." +
             kEditorCrLf +
             u"When Tapster pressing keys, Tapster will wait until all applications and the "
             u"operating system idle before pressing keys in the next line.") +
         helpplain(kEditorCrLf + kEditorCrLf) +
         helpplain(u"Shortcut keys in some application is case sensitive.") +
         helpplain(kEditorCrLf + kEditorCrLf) + helpplain(u"Press ") + helpkey(u"Ctrl") +
         helpplain(u"+") + helpkey(u"S") +
         helpplain(
             u" and turn on Caps Lock to type ^S or turn off Caps Lock to type ^s. Do the "
             u"same way with different combination keys to type the combination keys.") +
         helpplain(kEditorCrLf + kEditorCrLf) + helpplain(u"Examples (") +
         helpcontrol(u"As Key Code") + helpplain(u" Unhecked):") + helpplain(kEditorCrLf) +
         common::helptextcodeexamples() + helpplain(kEditorCrLf + kEditorCrLf) +
         helpplain(u"Attention:") + helpplain(kEditorCrLf) +
         helpplain(
             u"Text typed here is code, not text. The result of the code can be different "
             u"in different keyboard language or keyboard layout. For example, Keys ^a "
             u"will produce ^a in US 101 Keyboard layout, but in French Canadian keyboard "
             u"layout the result will be \u00E2.");
}

}  // namespace

// Picks the text and title for the control named by yangbuka and then shows them. A topic not
// matched below leaves both strings empty but still reaches showhelptopic. kode1 plays no part in
// the result.
void UserForm31::helpdibuka(std::u16string_view yangbuka, std::int16_t kode1) {
  (void)kode1;
  // The entry row's caption supplies the control name that several topics quote, so renaming that
  // label changes the help text with it.
  std::u16string label = Label1.caption();
  // Drops the caption's last character before trimming. The emptiness check keeps pop_back off an
  // empty string, which would be undefined behaviour.
  if (!label.empty()) label.pop_back();
  // After trimming, a caption such as "Keys " plus its final character becomes "Keys", ready to be
  // shown as a control name.
  label = base::trim(label);
  // Shared by the combo and key list topics; keyCodeSupplement writes the same sentence into its
  // own text separately.
  const std::u16string waitLine =
      u"When Tapster pressing keys, Tapster will wait until all applications and the operating "
      u"system idle before pressing keys in the next line.";
  std::u16string text, title;
  // Only the key list and the two key-code topics change these display options; every other topic
  // passes them unchanged.
  common::HelpTopicShow how;
  // Copied once so that each branch compares an owned string with the topic literals.
  const std::u16string topic(yangbuka);
  if (topic == u"form") {
    text = helpplain(
               u"This form is used to edit keys that will be pressed at active control in "
               u"target application or source application. Press the keys at ") +
           helpcontrol(label) + helpplain(u", select number of the keys pressed in ") +
           helpcontrol(u"Number Of Pressing The Key") + helpplain(u", then click ") +
           helpcontrol(u"Add") + helpplain(u", ") + helpcontrol(u"Replace") + helpplain(u" or ") +
           helpcontrol(u"Insert") + helpplain(u".") + helpplain(kEditorCrLf) +
           keyboardlanguagehelp() + helpplain(kEditorCrLf + kEditorCrLf) +
           helpplain(u"Most controls' shortcut key can be activated without pressing ") +
           helpkey(u"Alt") + helpplain(u".");
  } else if (topic == u"combo1" || topic == u"combo2") {
    // Both combobox topics share one text and take the trimmed entry row caption as their title.
    title = label;
    text =
        helpplain(u"To select keys to press. Press keys to specify the keys. For example, press ") +
        helpkey(u"Ctrl") + helpplain(u"+") + helpkey(u"A") +
        helpplain(u" and turn on Caps Lock to select " + inquotes(u"Ctrl") + u" and " +
                  inquotes(u"A") + u" or turn off Caps Lock to select " + inquotes(u"Ctrl") +
                  u" and " + inquotes(u"a") + u".") +
        helpplain(kEditorCrLf + kEditorCrLf) + helpplain(u"Attention:") + helpplain(kEditorCrLf) +
        helpplain(
            u"When Tapster pressing keys, key specified as key code will be performed "
            u"faster than keys specified by selecting keys here because keys specified "
            u"as key code can contain several keys. But an application usually need a "
            u"little time to response with a pressed key." +
            kEditorCrLf + waitLine) +
        helpplain(kEditorCrLf + kEditorCrLf) +
        helpplain(u"Shortkeys in some application is case sensitive.");
  } else if (topic == u"combo4") {
    title = u"Number Of Pressing The Key";
    // The count's help quotes the entry row name as plain text here, not as a marked control.
    text = helpplain(u"To specify how many times the speficied keys in " + label +
                     u" will be pressed.");
  } else if (topic == u"list1") {
    title = u"Key List";
    // The two marker characters are spelled out in the text so the reader can tell key code lines
    // from text code lines in the list.
    text = helpplain(u"To display the specified keys to press. Line with character ") +
           helpplain(u"l") + helpplain(u" is a key code line, and line with character ") +
           helpplain(u"\u00D9") + helpplain(u" is a text code line. Right click ") +
           helpcontrol(u"As Key Code") +
           helpplain(u" To get more help about key code and text code.") + helpplain(kEditorCrLf) +
           helpplain(waitLine);
    // The key list topic is the only one that sets markerCount.
    how.markerCount = 1;
  } else if (topic == u"button3" || topic == u"button4" || topic == u"button5" ||
             topic == u"button6") {
    // The four list buttons share one sentence pattern: the title is the chosen button's caption,
    // and before and after wrap around "Key List". For example, button4 gives "To add specified
    // keys to Key List at selected row." and button6 gives "To delete selected row in Key List."
    const forms::CommandButton& b = topic == u"button3"   ? CommandButton3
                                    : topic == u"button4" ? CommandButton4
                                    : topic == u"button5" ? CommandButton5
                                                          : CommandButton6;
    title = b.caption();
    // button3 and button4 share the "add" opening; they differ only in the ending chosen below.
    const std::u16string_view before = topic == u"button5"   ? u"To Replace selected keys in "
                                       : topic == u"button6" ? u"To delete selected row in "
                                                             : u"To add specified keys to ";
    const std::u16string_view after = topic == u"button4"   ? u" at selected row."
                                      : topic == u"button5" ? u" with the specified keys."
                                                            : u".";
    text = helpplain(before) + helpcontrol(u"Key List") + helpplain(after);
  } else if (topic == u"button7") {
    // Both the title and the control named in the text follow CommandButton7's current caption, so
    // a caption change needs no edit here.
    title = CommandButton7.caption();
    text = helpplain(
               u"To change back color and text color of all controls in Tapster that "
               u"contain key code or key text so that the keys will be easier to read." +
               kEditorCrLf + u"After clicking ") +
           helpcontrol(CommandButton7.caption()) + helpplain(u", a form will appear. Select ") +
           helpcontrol(u"Back Color") + helpplain(u" or ") + helpcontrol(u"Text Color") +
           helpplain(u" then click ") + helpcontrol(u"Change") +
           helpplain(u" to change color, or click ") + helpcontrol(u"Default") +
           helpplain(u" to set color to system color." + kEditorCrLf +
                     u"A combination of dark back color and light text color is usually easier "
                     u"to read.");
  } else if (topic == u"text1") {
    title = label;
    // The check box caption is read at help time, so the sentence names whatever that control is
    // currently called.
    text = helpplain(u"To specify keys to press. If ") + helpcontrol(CheckBox1.caption()) +
           symbols(u" checked, ", u" is used to compound keys. All Keys is case sensitive.") +
           keyCodeSupplement(*this, label);
    // Both key-code topics, text1 and check1, set keyCodeExamples; no other topic does.
    how.keyCodeExamples = true;
  } else if (topic == u"check1") {
    title = CheckBox1.caption();
    // Reuses the same symbol paragraph as text1 but ends it with the brace escapes, for example
    // {^} for the ^ key.
    text = symbols(u"If checked, ",
                   u" is used to compound keys. Put those characters in {} to specify key, for "
                   u"example {^} is ^ key, {}} is } key. All keys is case sensitive.") +
           keyCodeSupplement(*this, label);
    how.keyCodeExamples = true;
  }
  // Every path, including unmatched topics, ends here; help_ carries the editor's help state from
  // one call to the next.
  common::showhelptopic(*this, s_.units, CommandButton2, help_, yangbuka, text, title, how);
}

}  // namespace keystroke
