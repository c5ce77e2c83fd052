// The Format Changer's keys (its shortcut keys, and the letters that act without Alt) and
// its context help.
#include <array>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "common/help_markup.h"
#include "common/keyboard_checks.h"
#include "platform/system/keyboard_layout.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/units.h"
#include "platform/word/text/error.h"
#include "wordtools/formatting/format_changer_dialog.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::formatting {

namespace {

using common::helpcomma;
using common::helpcontrol;
using common::helpdot;
using common::helpkey;
using common::helpplain;
using common::inquotes;

// Modifier bits as the key handlers receive them in shift. Sets are compared exactly, so
// Ctrl+Shift is kCtrl | kShift and never matches a plain kCtrl row.
constexpr std::int16_t kShift = 1;
constexpr std::int16_t kCtrl = 2;
constexpr std::int16_t kAlt = 4;

// The format a Ctrl, Ctrl+Shift, Ctrl+Alt or Alt letter chooses, and whether Change follows.
struct FormatKey {
  std::int16_t shift;
  char16_t key;
  std::u16string_view format;
  bool change;  // else the value box takes the focus
};
// changershortcutkey takes the first row whose modifiers and key both match exactly. One letter
// can carry different formats under different modifiers: L gives Bullets And Numbering, lowercase,
// Align Left or Font Color. format is put into "Format To Change :" as text, so it must be a name
// from the formats table.
constexpr FormatKey kFormatKeys[] = {
    {kCtrl, u'F', u"Font", true},
    {kCtrl, u'A', u"Case", true},
    {kCtrl, u'D', u"Drop Cap", true},
    {kCtrl, u'P', u"Paragraph", true},
    {kCtrl, u'R', u"Borders And Shading", true},
    {kCtrl, u'L', u"Bullets And Numbering", true},
    {kCtrl, u'S', u"Style", true},
    {kCtrl, u'M', u"Multi Format", true},
    {kCtrl, u'B', u"Bold", true},
    {kCtrl, u'I', u"Italic", true},
    {kCtrl, u'U', u"Underline", true},
    {kCtrl | kShift, u'L', u"lowercase", true},
    {kCtrl | kShift, u'E', u"Sentence case", true},
    {kCtrl | kShift, u'T', u"Title Case", true},
    {kCtrl | kShift, u'O', u"tOGGLE cASE", true},
    {kCtrl | kShift, u'U', u"UPPERCASE", true},
    {kCtrl | kShift, u'S', u"Superscript", true},
    {kCtrl | kShift, u'I', u"Increase Indent", true},
    {kCtrl | kShift, u'H', u"+ Hanging Indent", true},
    {kCtrl | kShift, u'C', u"Reset Character", true},
    {kCtrl | kShift, u'P', u"Reset Paragraph", true},
    {kCtrl | kAlt, u'S', u"Subscript", true},
    {kCtrl | kAlt, u'L', u"Align Left", true},
    {kCtrl | kAlt, u'C', u"Center", true},
    {kCtrl | kAlt, u'R', u"Align Right", true},
    {kCtrl | kAlt, u'J', u"Justify", true},
    {kCtrl | kAlt, u'I', u"Decrease Indent", true},
    {kCtrl | kAlt, u'H', u"- Hanging Indent", true},
    {kAlt, u'1', u"Single Spacing", true},
    {kAlt, u'5', u"1.5 Spacing", true},
    {kAlt, u'2', u"Double Spacing", true},
    {kAlt, 97, u"Single Spacing", true},  // numeric pad
    {kAlt, 101, u"1.5 Spacing", true},
    {kAlt, 98, u"Double Spacing", true},
    {kAlt, u'G', u"Shading Color", false},
    {kAlt, u'N', u"Font Name", false},
    {kAlt, u'S', u"Font Size", false},
    {kAlt, u'L', u"Font Color", false},
    {kAlt, u'H', u"Highlight", false},
    {kAlt, u'D', u"Underline Color", false},
};

// Key codes as the handlers receive them. changerkeydown sends the range 35–122, from kEnd to
// kF11, to shortcut handling.
constexpr std::int16_t kHome = 36;
constexpr std::int16_t kEnd = 35;
constexpr std::int16_t kF1 = 112;
constexpr std::int16_t kF10 = 121;
constexpr std::int16_t kF11 = 122;
// The numeric pad's 0. Pad digits run from 96 to 105, so Ctrl with pad 7 gives Total 7.
constexpr std::int16_t kPad0 = 96;
constexpr std::int16_t kPeriod = 190;
constexpr std::int16_t kComma = 188;

// The keys of a shortcut line: the modifiers joined by " + ", the last key as a key.
std::u16string keys(const std::vector<std::u16string_view>& parts) {
  std::u16string out;
  std::size_t i = 0;
  for (std::u16string_view p : parts) {
    if (i++ > 0) out += helpplain(u" + ");
    out += helpkey(p);
  }
  return out;
}

struct ShortcutLine {
  std::u16string_view prefix;
  std::u16string_view label;
  std::vector<std::u16string_view> keys;
};

// Builds the shortcut list that is appended to every non-empty help text. Each line is prefix,
// label and keys followed by a blank line. A label ending in a line break puts its keys on the
// next line. Only the table is static; the text is rebuilt on every call.
std::u16string formatchangershortcuts() {
  static const ShortcutLine kLines[] = {
      {u"To change ", u"Font: ", {u"Ctrl", u"F"}},
      {u"To change ", u"Case: ", {u"Ctrl", u"A"}},
      {u"To ", u"Drop Cap: ", {u"Ctrl", u"D"}},
      {u"To change ", u"Paragraph: ", {u"Ctrl", u"P"}},
      {u"To ", u"Borders And Shading: \r\n", {u"Ctrl", u"R"}},
      {u"To ", u"Bullets And Numbering: \r\n", {u"Ctrl", u"L"}},
      {u"To change ", u"Style: ", {u"Ctrl", u"S"}},
      {u"To select Highlight Color: ", u"", {u"Alt", u"H"}},
      {u"To ", u"Multi Format: ", {u"Ctrl", u"M"}},
      {u"To select ", u"Font Name: ", {u"Alt", u"N"}},
      {u"To select ", u"Font Size: ", {u"Alt", u"S"}},
      {u"To select ", u"Font Color: ", {u"Alt", u"L"}},
      {u"To ", u"Bold: ", {u"Ctrl", u"B"}},
      {u"To ", u"Italic: ", {u"Ctrl", u"I"}},
      {u"To ", u"Underline: ", {u"Ctrl", u"U"}},
      {u"To select ", u"Underline Color: ", {u"Alt", u"D"}},
      {u"To ", u"lowercase: ", {u"Ctrl", u"Shift", u"L"}},
      {u"To ", u"Sentence case: ", {u"Ctrl", u"Shift", u"E"}},
      {u"To ", u"Title Case: ", {u"Ctrl", u"Shift", u"T"}},
      {u"To ", u"tOGGLE cASE: ", {u"Ctrl", u"Shift", u"O"}},
      {u"To ", u"UPPERCASE: ", {u"Ctrl", u"Shift", u"U"}},
      {u"To ", u"Subscript: ", {u"Ctrl", u"Alt", u"S"}},
      {u"To ", u"Superscript: ", {u"Ctrl", u"Shift", u"S"}},
      {u"To ", u"Align Left: ", {u"Ctrl", u"Alt", u"L"}},
      {u"To ", u"Center: ", {u"Ctrl", u"Alt", u"C"}},
      {u"To ", u"Align Right: ", {u"Ctrl", u"Alt", u"R"}},
      {u"To ", u"Justify: ", {u"Ctrl", u"Alt", u"J"}},
      {u"To ", u"Single Spacing: ", {u"Alt", u"1"}},
      {u"To ", u"1.5 Spacing: ", {u"Alt", u"5"}},
      {u"To ", u"Double Spacing: ", {u"Alt", u"2"}},
      {u"To ", u"Increase Indent: ", {u"Ctrl", u"Shift", u"I"}},
      {u"To ", u"Decrease Indent: ", {u"Ctrl", u"Alt", u"I"}},
      {u"To ", u"Increase Hanging Indent: \r\n", {u"Ctrl", u"Shift", u"H"}},
      {u"To ", u"Decrease Hanging Indent: \r\n", {u"Ctrl", u"Alt", u"H"}},
      {u"To select ", u"Shading Color: ", {u"Alt", u"G"}},
      {u"To ", u"Reset Character: \r\n", {u"Ctrl", u"Shift", u"C"}},
      {u"To ", u"Reset Paragraph: \r\n", {u"Ctrl", u"Shift", u"P"}},
  };
  const std::u16string crlf2 = u"\r\n\r\n";
  std::u16string out = helpplain(crlf2) + helpplain(u"Shotrcut Key:\r\n");
  for (const ShortcutLine& line : kLines) {
    out += helpplain(line.prefix) + helpplain(line.label) + keys(line.keys) + helpplain(crlf2);
  }
  // Only F1 and F10 are named here, but changershortcutkey accepts every F key from F1 to F10,
  // each setting Total to its own number.
  out += helpplain(u"To pass 1 unit in selected unit : ") + helpkey(u"F1") + helpplain(u" or ") +
         keys({u"Ctrl", u"F1"}) + helpplain(crlf2);
  out += helpplain(u"To pass 10 unit in selected unit : ") + helpkey(u"F10") + helpplain(u" or ") +
         keys({u"Ctrl", u"F10"}) + helpplain(crlf2);
  const std::pair<std::u16string_view, std::vector<std::u16string_view>> rest[] = {
      {u"To change format 1 unit in selected unit : ", {u"Ctrl", u"1"}},
      {u"To change format 10 unit in selected unit : ", {u"Ctrl", u"0"}},
      {u"To show selection:  ", {u"Ctrl", u"\\"}},
      {u"To end of selection:  ", {u"Alt", u"End"}},
      {u"To beginning\r\n of selection:  ", {u"Alt", u"Home"}},
      {u"To go to beginning \r\nof story:  ", {u"Ctrl", u"Home"}},
      {u"To go to end of story:  ", {u"Ctrl", u"End"}},
      {u"To activate \r\nvertical scrollbar:  ", {u"Alt", u"8"}},
      {u"To activate \r\nhorisontal scrollbar:  ", {u"Alt", u"4"}},
      {u"To activate \r\nBy Character scrollbar:  ", {u"F11"}},
  };
  for (const auto& [text, k] : rest) out += helpplain(text) + keys(k) + helpplain(crlf2);
  return out;
}

// "... For "Font Color", "Shading Color" and ... Font Size" shared by the form and Repeat.
std::u16string colourandfontadvice(std::u16string_view lead) {
  // lead joins the advice to the sentence before it: the form's help passes ", " and Repeat's help
  // passes ". ".
  return helpplain(std::u16string(lead) +
                   u"if the last action is Font, paragraph, Borders and Shading or style, the "
                   u"format of specified unit will be same with the format of the previous "
                   u"specified unit. Use single format to avoid this. For example, to change font "
                   u"color, select " +
                   inquotes(u"Font Color") + u" in ") +
         helpcontrol(u"Format To change") +
         helpplain(u". For " + inquotes(u"Font Color") + u", " + inquotes(u"Shading Color") +
                   u" and " + inquotes(u"Underline Color") + u", select color to apply in ") +
         helpcontrol(u"Font Color") + helpcomma() + helpcontrol(u"Border Color") +
         helpplain(u" and ") + helpcontrol(u"Underline Color") +
         helpplain(u". For " + inquotes(u"Font Size") + u" and " + inquotes(u"Font Name") +
                   u", select font size and font name in ") +
         helpcontrol(u"Font Name") + helpplain(u" and ") + helpcontrol(u"Font Size");
}

std::u16string formatchangerhelp() {
  const std::u16string crlf = u"\r\n";
  // Each of the two arrow characters, U+00E8 and U+00E7, appears twice in this text. After the
  // text is shown, helpdibuka restyles up to two of each as Wingdings, so a third occurrence would
  // keep the panel's font.
  return helpplain(
             u"Format Changer is used to select and change format of characters, words, "
             u"sentences, paragraphs or sections in different location in a document. Format "
             u"that can be changed are Font, Paragraph, Case, Drop cap, Bullet and Numbering, "
             u"Borders and Shading, Style and Highlight.\r\n\r\nSelect format to change in ") +
         helpcontrol(u"Format To Change") +
         helpplain(
             u". Move the smallest scrollbar to left or right to move selection point in large "
             u"step or click ") +
         helpcontrol(u"\u00e7") + helpplain(u" or  ") + helpcontrol(u"\u00e8") +
         helpplain(u" to move selection point in unit specified in ") +
         helpcontrol(u"Select What") + helpplain(u" and ") + helpcontrol(u"Total") +
         helpplain(u". Press ") + helpkey(u"Ctrl") + helpplain(u"+") + common::helphome() +
         helpplain(u" to select first character in story, or ") + helpkey(u"Ctrl") +
         helpplain(u"+") + common::helpend() +
         helpplain(u" to select the last character in story. Select unit to change in ") +
         helpcontrol(u"Select what") + helpplain(u". Select number of unit to select in ") +
         helpcontrol(u"Total") + helpplain(u". Click ") + helpcontrol(u"Change") +
         helpplain(u". Click ") + helpcontrol(u"Repeat") + helpcomma() + helpcontrol(u"Undo") +
         helpplain(u" or ") + helpcontrol(u"Redo") +
         helpplain(u" to repeat, undo or redo the last action. By clicking ") +
         helpcontrol(u"Repeat") + colourandfontadvice(u", ") + helpplain(u".\r\n\r\n") +
         helpplain(u"Example:\r\n") + helpcontrol(u"Change What") + helpplain(u" : Character\r\n") +
         helpcontrol(u"Total") +
         helpplain(u" : 3" + crlf + u"Text in the document : " + inquotes(u"AuTomatic") + crlf +
                   u"Current selection : " + inquotes(u"o") + crlf + u"If ") +
         helpcontrol(u"Change") +
         helpplain(u" is clicked, format of " + inquotes(u"oma") + u" will be changed then " +
                   inquotes(u"t") + u" will be selected." + crlf + u"If ") +
         helpcontrol(u"\u00e8") +
         helpplain(u" is clicked, " + inquotes(u"t") + u" will be selected." + crlf + u"If ") +
         helpcontrol(u"\u00e7") +
         helpplain(u" is clicked, " + inquotes(u"A") + u" will be selected.");
}

std::u16string stephelp(std::u16string_view lead, std::u16string_view key) {
  // Shared by Next and Previous. key is the key shown after Alt: "." for Next and "," for
  // Previous.
  return helpplain(lead) + helpcontrol(u"Select What") + helpplain(u" and ") +
         helpcontrol(u"Total") + helpdot() + helpplain(u"\r\n\r\n") +
         helpplain(u"Shortcut key of this button:") + helpplain(u"\r\n") + helpkey(u"Alt") +
         helpplain(u" + ") + helpkey(key);
}

}  // namespace

void FormatChangerDialog::changerkeydown(std::int16_t& key, std::int16_t& shift,
                                         std::u16string_view topic, common::ControlKind kind,
                                         forms::Control& control) {
  // key and shift are passed by reference, so the checks below see whatever the shared routing
  // leaves in them.
  routedialogkey(ctx_, *this, keys_, u"form3", u"rubahposisiform false", key, shift, topic, kind,
                 control);
  // Only these exact modifier sets reach the shortcuts; Shift alone or Ctrl+Alt+Shift never do.
  // Within 35–122 fall End, Home, digits, letters, the numeric pad and F1 to F11.
  if ((shift == 0 || shift == kCtrl || shift == (kCtrl | kShift) || shift == kAlt ||
       shift == (kCtrl | kAlt)) &&
      key >= 35 && key <= 122) {
    changershortcutkey(key, shift);
  }
  // Letter capture runs only for a key that no handler has cleared, and only when no modifier is
  // held.
  if (key != 0 && shift == 0) changercapturekey(key, topic);
}

void FormatChangerDialog::changershortcutkey(std::int16_t& key, std::int16_t shift) {
  // Change runs only while its button is enabled, so a shortcut acts only when clicking would.
  auto changeifenabled = [this] {
    if (CommandButton1.enabled()) change();
  };
  // Ctrl+digit: Total, then Change.
  if (shift == kCtrl) {
    std::int32_t n = -1;
    // Ctrl+0 means 10: Ctrl+3 sets Total to "3" and Ctrl+0 sets it to "10", then Change runs.
    if (key >= u'0' && key <= u'9') n = key - u'0';
    if (key >= kPad0 && key <= kPad0 + 9) n = key - kPad0;
    if (n >= 0) {
      // settext writes only when the text differs, so Total's Change handler runs before change()
      // uses the new count.
      settext(ComboBox3, base::cstr(n == 0 ? 10 : n));
      changeifenabled();
      key = 0;
      return;
    }
  }
  // F1..F10: Total, then Next (or Previous with Ctrl).
  if ((shift == 0 || shift == kCtrl) && key >= kF1 && key <= kF10) {
    // Total becomes the F key's number: F1 (112) gives 1 and F10 (121) gives 10. Without Ctrl this
    // steps forward like Next, and with Ctrl backward like Previous. The step happens only while
    // that button is visible, but Total is set either way.
    settext(ComboBox3, base::cstr(key - kF1 + 1));
    forms::CommandButton& button = shift == 0 ? CommandButton2 : CommandButton4;
    if (button.visible()) step(shift == 0);
    key = 0;
    return;
  }
  if (shift == kCtrl && (key == kHome || key == kEnd)) {
    // Unit and Total are reset first, so the selected character matches what the boxes show.
    settext(ComboBox2, u"Character");
    settext(ComboBox3, u"1");
    try {
      word::Range s = story();
      if (key == kHome) {
        s.characters().first().select();
      } else {
        s.characters().last().select();
      }
    } catch (const word::Error&) {
    }
    // unitchanged is called whether or not the selection succeeded; a Word error from the story is
    // swallowed above.
    unitchanged();
    key = 0;
    return;
  }
  if (shift == 0 && key == kF11) {
    // F11 without modifiers moves focus to the position bar.
    trysetfocus(ScrollBar3);
    key = 0;
    return;
  }
  // Setting "Format To Change :" fires its Change handler before change() runs or focus moves.
  // Formats that take a value (colours, font name, font size) only move focus to the value box, so
  // a value can be picked first.
  for (const FormatKey& k : kFormatKeys) {
    if (k.shift != shift || k.key != key) continue;
    settext(ComboBox1, k.format);
    if (k.change) {
      changeifenabled();
    } else {
      trysetfocus(ComboBox4);
    }
    key = 0;
    return;
  }
}

// Decides, for a key pressed without modifiers, whether it types into the focused box or goes to
// letters_ as a command letter. Period and comma always count as marks, even when letters_ also
// has them.
void FormatChangerDialog::changercapturekey(std::int16_t& key, std::u16string_view topic) {
  letters_.forget();
  if (key == 0) return;
  const bool mark = key == kPeriod || key == kComma;
  const bool letter = letters_.has(key) && !mark;
  if (!letter && !mark) {
    // Other keys pass through, except in Total, where anything that is not a digit or control key
    // is swallowed, so Total takes only numbers.
    if (topic == u"combo3" && !isdigitorcontrolkey(ctx_.keyboard, key, true)) key = 0;
    return;
  }
  // A bound letter still types when focus is in the format or value box, or when it is W or C in
  // "Change What :", provided the keyboard layout can type it.
  if (letter &&
      (topic == u"combo1" || topic == u"combo4" ||
       (topic == u"combo2" && (key == u'W' || key == u'C'))) &&
      common::istypeablekey(ctx_.keyboard, key)) {
    return;
  }
  // Everything else is handed to letters_.keep. In Total, a key that keep refuses is swallowed as
  // well; elsewhere such a key passes on.
  if (!letters_.keep(key) && topic == u"combo3") key = 0;
}

void FormatChangerDialog::changerrunkey() {
  // Runs the kept letter's action. A Word error from that action is dropped here.
  try {
    letters_.run();
  } catch (const word::Error&) {
  }
}

void FormatChangerDialog::bindletters() {
  // F, W and T move focus to the format, unit and Total boxes; C, R, U and E press Change, Repeat,
  // Undo and Redo.
  letters_.add({
      focusitems(u'F', ComboBox1),
      focusitems(u'W', ComboBox2),
      focusitems(u'T', ComboBox3),
      pressbutton(u'C', CommandButton1),
      pressbutton(u'R', CommandButton5),
      pressbutton(u'U', CommandButton6),
      pressbutton(u'E', CommandButton7),
      // Next and Previous hide rather than grey out.
      {kPeriod, [this] { return CommandButton2.visible(); }, [this] { next(); }},
      {kComma, [this] { return CommandButton4.visible(); }, [this] { previous(); }},
  });
}

// Composes a title and text for the topic asked. A topic left with no text, such as the value box
// when the format takes no value, gets no shortcut list either.
void FormatChangerDialog::helpdibuka(std::u16string_view topic, std::int16_t& code) {
  std::u16string text;
  std::u16string title;
  if (topic == u"form") {
    text = formatchangerhelp();
  } else if (topic == u"button1") {
    title = u"Change";
    text = helpplain(u"To change format of selection and next unit specified in ") +
           helpcontrol(u"Select What") + helpplain(u" and ") + helpcontrol(u"Total") +
           helpplain(u". After clicking ") + helpcontrol(u"Change") +
           helpplain(u", if selected format in ") + helpcontrol(u"Format To Change") +
           helpplain(
               u" is Font, Paragraph, Case, Drop cap, Bullet and Numbering, Borders and "
               u"Shading, or Style, a dialog box will appear. select format to change then "
               u"click ") +
           helpcontrol(u"OK") + helpplain(u". If selected format in ") +
           helpcontrol(u"Format To Change") +
           helpplain(u" is Highlight, a form will appear. click highlight color then click ") +
           helpcontrol(u"OK") + helpdot();
  } else if (topic == u"button2") {
    title = u"\u00e8";
    text = stephelp(u"To select next unit specified in ", u".");
  } else if (topic == u"button4") {
    title = u"\u00e7";
    text = stephelp(u"To select previous unit specified in ", u",");
  } else if (topic == u"button5") {
    title = u"Repeat";
    text = helpplain(u"To repeat the last action to selection and next unit specified in ") +
           helpcontrol(u"Select What") + helpplain(u" and ") + helpcontrol(u"Total") +
           colourandfontadvice(u". ") + helpdot();
  } else if (topic == u"button6") {
    title = u"Undo";
    text = helpplain(u"To undo the last action.");
  } else if (topic == u"button7") {
    title = u"Redo";
    text = helpplain(u"to abort the last undo.");
  } else if (topic == u"combo1") {
    title = u"Format To Change";
    text = helpplain(
               u"To select format to change. For each format there is a shortcut. For Font, "
               u"Paragraph, Case, Drop cap, Bullet and Numbering, Borders and Shading, and "
               u"Style, after clicking ") +
           helpcontrol(u"Change") +
           helpplain(u", a dialog box will appear. Select sub format to change then click ") +
           helpcontrol(u"OK") + helpdot();
  } else if (topic == u"combo2") {
    title = u"Change What";
    text = helpplain(u"To select unit to change format or movement.");
  } else if (topic == u"combo3") {
    title = u"Total";
    text = helpplain(u"To select number of units to format change or selection move.");
  } else if (topic == u"combo4") {
    const std::u16string caption = Label4.caption();
    // The title is the caption up to " :": "Font Color :" gives "Font Color". A caption without "
    // :" is used whole.
    title = caption.substr(0, caption.find(u" :"));
    const ValueKind v = format().value;
    if (v == ValueKind::fontname || v == ValueKind::fontsize) {
      text = helpplain(u"To select " + title + u". Current selection is " + title +
                       u" of selection. if empty, selection has different " + title + u".");
    } else if (v != ValueKind::none) {
      text = helpplain(u"To select " + title + u". selected Color sample is on the left.");
    }
    // Composed afresh each time: the caption may have changed.
    if (keys_.shownTopic == u"combo4") keys_.shownTopic.clear();
  } else if (topic == u"scroll1") {
    helpscrollvertical(text, title);
  } else if (topic == u"scroll2") {
    helpscrollhorizontal(text, title);
  } else if (topic == u"scroll3") {
    title = u"By Characters ScrollBar";
    text = helpplain(
        u"To move selection in character unit. Use it to move selection in a large step.");
  }
  // shown is worked out before showtoolhelp, against the topic shown last. The Wingdings pass
  // below runs only when fresh text went in.
  const bool shown = !text.empty() && topic != keys_.shownTopic;
  if (!text.empty()) text += formatchangershortcuts();
  showtoolhelp(ctx_, *this, ScrollBar2, keys_, topic, std::move(text), title,
               u"rubahposisiform false", code);
  if (!shown) return;
  // The arrows of Previous and Next are Wingdings letters.
  try {
    // The panel is unlocked only for restyling. Afterwards it is locked again and the caret
    // returns to the start.
    HelpTeks.setLocked(false);
    const std::u16string& panel = HelpTeks.text();
    if (topic == u"form") {
      // In the form's help each arrow appears twice, so at most two of each are restyled. The
      // search moves past each hit before looking again.
      for (char16_t arrow : {u'\u00e8', u'\u00e7'}) {
        std::size_t at = 0;
        for (int found = 0; found < 2; ++found) {
          at = panel.find(arrow, at);
          if (at == std::u16string::npos) break;
          HelpTeks.setSelStart(static_cast<std::int32_t>(at));
          HelpTeks.setSelLength(1);
          HelpTeks.setSelFontName(u"Wingdings");
          ++at;
        }
      }
    } else if (topic == u"button2" || topic == u"button4") {
      // For Next and Previous, only the panel's first character is set to Wingdings.
      HelpTeks.setSelStart(0);
      HelpTeks.setSelLength(1);
      HelpTeks.setSelFontName(u"Wingdings");
    }
    HelpTeks.setLocked(true);
    HelpTeks.setSelStart(0);
  } catch (const word::Error&) {
  }
}

}  // namespace wordtools::formatting
