// The Repeater dialog's keys (the underlined letters act without Alt, page by page) and its
// context help.
#include <string>
#include <string_view>

#include "common/help_markup.h"
#include "common/help_panel.h"
#include "common/help_topics.h"
#include "common/keyboard_checks.h"
#include "platform/system/keyboard_layout.h"
#include "platform/word/text/error.h"
#include "wordtools/formatting/repeater_dialog.h"
#include "wordtools/framework/list_timers.h"

namespace wordtools::formatting {

namespace {

using common::helpcomma;
using common::helpcontrol;
using common::helpdot;
using common::helpkey;
using common::helpplain;
using common::inquotes;

// Key code that textboxkeydown lets through to normal routing along with its other listed codes,
// instead of swallowing it and opening the Find.
constexpr std::int16_t kContextMenu = 93;

// Exact, case-sensitive comparison against each listed topic in turn, stopping at the first match;
// an empty list gives false.
bool isoneof(std::u16string_view topic, std::initializer_list<std::u16string_view> topics) {
  for (std::u16string_view t : topics) {
    if (topic == t) return true;
  }
  return false;
}

// True for the four topics of the row and column range combos (ComboBox2 to ComboBox5).
// captureaccelerator uses it to decide which typed keys those combos may receive.
bool rangecombo(std::u16string_view topic) {
  return isoneof(topic, {u"combo2", u"combo3", u"combo4", u"combo5"});
}

// The shortcut-key block that helpdibuka appends to every help text it builds. It has five
// entries, each a caption followed by a key chord made from the common help markup pieces.
std::u16string repeatershortcuts() {
  return helpplain(u"\r\n\r\nShortcut key:") + helpplain(u"\r\nTo show selection:  ") + helpctrl() +
         helpplus() + helpkey(u"\\") + helpplain(u"\r\n\r\nTo end of selection:  ") + helpalt() +
         helpplus() + helpkey(u"End") + helpplain(u"\r\n\r\nTo beginning\r\n of selection:  ") +
         helpalt() + helpplus() + helpkey(u"Home") +
         helpplain(u"\r\n\r\nTo activate \r\nvertical scrollbar:  ") + helpalt() + helpplus() +
         helpkey(u"8") + helpplain(u"\r\n\r\nTo activate \r\nhorisontal scrollbar:  ") + helpalt() +
         helpplus() + helpkey(u"4");
}

// Text for the "form" topic, which bindkeys sends on a right click on the dialog itself, on the
// pages or on any of its five frames.
std::u16string repeaterhelp() {
  return helpplain(
             u"Repeater is used to repeat the last action (can be formatting, inserting or "
             u"removing) to selected fields, tables, text, objects, footnotes, endnotes, "
             u"bookmarks or comments.\r\n\r\nIf selection is not made, a form will appear. Make "
             u"selection then click ") +
         helpcontrol(u"Close") +
         helpplain(u". Select document content to the last action applied in ") +
         helpcontrol(u"Apply Repeat To") +
         helpplain(
             u". Select which tables, fields, objects, footnotes, endnotes, bookmark comments or "
             u"Text/Format to the last action applied. Click ") +
         helpcontrol(u"OK") + helpplain(u". After clicking ") + helpcontrol(u"OK") +
         helpplain(u", a confirmation form will appear. click ") + helpcontrol(u"Yes") +
         helpplain(u" to apply the last action to selection, ") + helpcontrol(u"Yes To All") +
         helpplain(
             u" to apply the last action to all specified tables, fields, objects, footnotes, "
             u"endnotes, bookmark, comments or Text/Format without asking, click ") +
         helpcontrol(u"No") + helpplain(u" to not apply the last action to selection or ") +
         helpcontrol(u"Cancel") + helpplain(u" to stop Repeater.");
}

// "By checking <box>, Repeater will ... in <list>."
std::u16string checkhelp(std::u16string_view box, std::u16string_view text,
                         std::u16string_view list) {
  // The pieces are joined in order: lead-in, box caption, text, list caption, closing dot. So text
  // must bring its own leading comma and trailing space.
  return common::helpbychecking() + helpcontrol(box) + helpplain(text) + helpcontrol(list) +
         helpdot();
}

// Help for the "Other" page's note boxes (check7 to check9). kind is the lowercase word used twice
// in the sentence; box and list are the captions shown as controls.
std::u16string notehelp(std::u16string_view kind, std::u16string_view box,
                        std::u16string_view list) {
  return checkhelp(
      box,
      u", Repeater will apply the last action to the reference or content of selected " +
          std::u16string(kind) + u". Select " + std::u16string(kind) +
          u" to the last action applied in ",
      list);
}

// Help for the "Text / Format" page's story boxes (check12 to check14). It follows the same
// pattern as notehelp but describes where the search runs rather than what is acted on.
std::u16string searchnotehelp(std::u16string_view kind, std::u16string_view box,
                              std::u16string_view list) {
  return checkhelp(box,
                   u", Repeater will search text/format in " + std::u16string(kind) +
                       u" story. Select " + std::u16string(kind) +
                       u" references in where Repeater will search text/format in ",
                   list);
}

// Help for the two read-only text boxes. With table true (text1) it adds the sentence about
// searching in the chosen rows and columns; with false (text2) it just ends with a dot.
std::u16string texthelp(std::u16string_view lead, bool table) {
  std::u16string text = helpplain(lead) + helpkey(u"Double Click") +
                        helpplain(u" it or press any character except ") + common::helparrow() +
                        helpcomma() + common::helppageup() + helpcomma() + common::helppagedown() +
                        helpcomma() + common::helphome() + helpcomma() + common::helpend() +
                        helpplain(u" or ") + helpkey(u"Esc") + helpplain(u" to click ") +
                        helpcontrol(u"Other Text/Format");
  if (!table) return text + helpdot();
  return text + helpplain(
                    u". The text/format will be searched in the specified row and column when "
                    u"Repeater working. If found, a confirmation form will appear.");
}

// A list's help is its own sentence followed by the shared text on making a selection in a list.
std::u16string listhelp(std::u16string_view text) {
  return helpplain(text) + common::helplistselection();
}

}  // namespace

// Maps a list box to its slot in listselections, which has 13 slots so list numbers up to 12 fit.
// Slot 2 is folded into slot 1, so ListBox1 (results) and ListBox2 (codes) share one anchor and
// selection and move as a pair. For example, ListBox2 maps to slot 1 and ListBox7 to slot 7.
common::MultiSelectState& RepeaterDialog::selectionof(const forms::ListBox& list) {
  // The field results and codes are one pair.
  const std::size_t n = listnumber(list);
  return listselections[n == 2 ? 1 : n];
}

// Wires every control's key and mouse handlers. bindletters runs first so the per-page letter
// tables exist before any handler can consult them.
void RepeaterDialog::bindkeys() {
  bindletters();
  // Key-up handler shared by most controls. It runs a shortcut letter only if captureaccelerator
  // kept one on the matching key-down, so the letter acts on release.
  auto run = [this](std::int16_t&, std::int16_t) {
    if (letters.kept()) runaccelerator();
  };
  // Binds one control. Key-down goes through repeaterkeydown with the control's topic and kind;
  // keyup attaches the shared run handler; help attaches right-click help for the topic. Every
  // call below passes keyup as true.
  auto keyed = [this, run](forms::Control& c, std::u16string topic, common::ControlKind kind,
                           bool help, bool keyup) {
    c.onKeyDown = [this, &c, topic, kind](std::int16_t& key, std::int16_t shift) {
      repeaterkeydown(key, shift, topic, kind, c);
    };
    if (keyup) c.onKeyUp = run;
    if (help) {
      c.onMouseUp = righthelp(*this, topic);
    }
  };
  // The topic is "combo" plus the digits after the eight letters of "ComboBox". For example,
  // ComboBox12 gives "combo12", the name helpdibuka matches on.
  for (forms::ComboBox* combo : {&fromcolumn, &tocolumn, &fromrow, &torow, &lock, &applyto,
                                 &selectwhat, &fieldsin, &picturesin, &tablesin}) {
    keyed(*combo, u"combo" + combo->name().substr(8), common::ControlKind::combo, true, true);
  }
  // Every check box on the form is found by its name prefix. "CheckBox15" gives "check15".
  for (forms::Control* c : controls()) {
    if (c->name().starts_with(u"CheckBox")) {
      keyed(*c, u"check" + c->name().substr(8), common::ControlKind::button, true, true);
    }
  }
  // substr(13) drops "CommandButton", so CommandButton3, 4 and 5 give button3, button4 and
  // button5, the topics of the two Find buttons and the Clear button.
  for (forms::CommandButton* b : {&pagefind, &tablefind, &tableclear}) {
    keyed(*b, u"button" + b->name().substr(13), common::ControlKind::button, true, true);
  }
  // The scroll bars get key routing with their own topics, but this helper binds no right-click
  // help to them.
  keyed(vscroll, u"scroll1", common::ControlKind::button, false, true);
  keyed(hscroll, u"scroll2", common::ControlKind::button, false, true);
  // OK, Close, the pages and the help panel route keys with an empty topic and get no help from
  // this helper. The pages and the panel get their own mouse handlers further down.
  for (forms::Control* c :
       std::initializer_list<forms::Control*>{&ok, &close, &pages, &helppanel}) {
    keyed(*c, u"", common::ControlKind::button, false, true);
  }

  // The read-only boxes: a key that types opens Word's Find and Replace instead.
  for (forms::TextBox* box : {&tabletext, &pagetext}) {
    // textboxkeydown decides, key by key, whether the key routes normally or is swallowed and
    // opens the Find.
    box->onKeyDown = [this, box](std::int16_t& key, std::int16_t shift) {
      textboxkeydown(*box, key, shift);
    };
    box->onKeyUp = run;
    // The table page's box uses topic text1 and the Text / Format box uses text2, matching
    // helpdibuka and textboxkeydown.
    const std::u16string topic = box == &tabletext ? u"text1" : u"text2";
    box->onMouseUp = righthelp(*this, topic);
  }

  // List boxes are found by name prefix. Their topic is "list" plus the digits after "ListBox", so
  // ListBox10 gives "list10".
  for (forms::Control* c : controls()) {
    if (!c->name().starts_with(u"ListBox")) continue;
    auto* list = static_cast<forms::ListBox*>(c);
    const std::size_t n = listnumber(*list);
    const std::u16string topic = u"list" + c->name().substr(7);
    // Only the results and codes lists have a partner. trackmultiselect and onlistmouseup receive
    // it so the pair's selection stays in step.
    forms::ListBox* partner = n == 1 ? &codes : n == 2 ? &results : nullptr;
    // Letters in these lists go to the list.
    const bool accelerators = n == 3 || n >= 7;
    // Before routing, the current row is stored as previousRow, but only when the list has rows.
    // Then adjustlistkey updates the shared selection state from the key and shift.
    list->onKeyDown = [this, list, topic](std::int16_t& key, std::int16_t shift) {
      common::MultiSelectState& st = selectionof(*list);
      if (list->listCount() > 0) st.previousRow = list->listIndex();
      common::adjustlistkey(key, shift, st);
      repeaterkeydown(key, shift, topic, common::ControlKind::multi, *list);
    };
    // On release, trackmultiselect works from the key and shift stored in the shared state during
    // key-down, not from the key-up's own arguments. It updates this list and its partner.
    list->onKeyUp = [this, list, partner, accelerators](std::int16_t&, std::int16_t) {
      common::MultiSelectState& st = selectionof(*list);
      std::int16_t shift = st.storedShift;
      trackmultiselect(ctx_, st.storedKey, shift, st, *list, partner);
      if (accelerators && letters.kept()) runaccelerator();
    };
    // A mouse release hands the button, the shift state, the shared selection state, the topic,
    // the dialog, the list and its partner to onlistmouseup.
    list->onMouseUp = [this, list, partner, topic](std::int16_t button, std::int16_t shift, float,
                                                   float) {
      common::onlistmouseup(shift, selectionof(*list), button, topic, *this, *list, partner);
    };
  }

  // One "form" help handler is shared by the form background, the pages and the five frames.
  auto formhelp = righthelp(*this, u"form");
  onMouseUp = formhelp;
  pages.onMouseUp = formhelp;
  for (forms::Frame* f : {&tablesearch, &pictureframe, &shapeframe, &noteframe, &bookmarkframe}) {
    f->onMouseUp = formhelp;
  }
  // Each label is paired with the control it captions, so a right click on a label shows that
  // control's help rather than the label's.
  const std::pair<forms::Label*, forms::Control*> labels[] = {
      {&tablesinlabel, &tablesin},
      {&applytolabel, &applyto},
      {&tableslabel, &tables},
      {&fromrowlabel, &fromrow},
      {&torowlabel, &torow},
      {&fromcolumnlabel, &fromcolumn},
      {&tocolumnlabel, &tocolumn},
      {&tabletextlabel, &tabletext},
      {&fieldsinlabel, &fieldsin},
      {&locklabel, &lock},
      {&resultslabel, &results},
      {&codeslabel, &codes},
      {&pagetextlabel, &pagetext},
      {&textnotes[0].label, &textnotes[0].list},
      {&textnotes[1].label, &textnotes[1].list},
      {&textnotes[2].label, &textnotes[2].list},
      {&picturesinlabel, &picturesin},
      {&pictureslabel, &picturelist},
      {&shapeslabel, &shapelist},
      {&othernotes[0].label, &othernotes[0].list},
      {&othernotes[1].label, &othernotes[1].list},
      {&othernotes[2].label, &othernotes[2].list},
      {&selectwhatlabel, &selectwhat},
      {&bookmarks.label, &bookmarks.list},
  };
  // The topic comes from the control's name prefix. A name with none of the three prefixes would
  // leave it empty, but every pair above is a combo, list or text box.
  for (const auto& [label, control] : labels) {
    forms::Control* target = control;
    const std::u16string& name = control->name();
    std::u16string topic;
    if (name.starts_with(u"ComboBox")) topic = u"combo" + name.substr(8);
    if (name.starts_with(u"ListBox")) topic = u"list" + name.substr(7);
    if (name.starts_with(u"TextBox")) topic = u"text" + name.substr(7);
    // Only the right button acts. The help is shown for the paired control, with the topic worked
    // out above.
    label->onMouseUp = [this, target, topic](std::int16_t button, std::int16_t, float, float) {
      if (button == forms::kRightButton) common::showcontrolhelp(*this, *target, topic);
    };
  }
  // A right click on the help panel hides it, but only while keys_.helpShown is set. hidehelppanel
  // receives the saved width, the shown flag and the shown topic from keys_.
  helppanel.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton && keys_.helpShown) {
      hidehelppanel(ctx_, *this, keys_.savedWidth, keys_.helpShown, keys_.shownTopic, u"tengah");
    }
  };
}

void RepeaterDialog::repeaterkeydown(std::int16_t& key, std::int16_t& shift,
                                     std::u16string_view topic, common::ControlKind kind,
                                     forms::Control& control) {
  // Every key first goes through routedialogkey with this dialog's "form4" and "tengah" names.
  // Because key is checked against 0 afterwards, a key that routedialogkey clears is never taken
  // as a letter, and neither is a key pressed with any shift state set.
  routedialogkey(ctx_, *this, keys_, u"form4", u"tengah", key, shift, topic, kind, control);
  if (key != 0 && shift == 0) captureaccelerator(key, topic);
}

// The letters listed below are exactly the shortcut letters bindletters gives page 0 (for
// tabletext) and page 2 (for pagetext), so those letters can still act as shortcuts from inside
// the box.
void RepeaterDialog::textboxkeydown(forms::TextBox& box, std::int16_t& key, std::int16_t& shift) {
  const bool table = &box == &tabletext;
  const std::u16string_view letters = table ? u"TPRWCNXYUEML" : u"XYUMFDCONTE";
  // passes is true for the listed key codes, for two shift values, and for any key code below 128
  // whose character is one of the page's letters. Letters are matched as uppercase codes.
  const bool passes = shift == 4 || shift == 5 || key == 9 || key == 13 || key == 27 ||
                      (key >= 33 && key <= 40) || key == 107 || key == 187 || key == 109 ||
                      key == 189 || key == 123 || key == kContextMenu ||
                      (key > 0 && key < 128 &&
                       letters.find(static_cast<char16_t>(key)) != std::u16string_view::npos);
  if (passes) {
    repeaterkeydown(key, shift, table ? u"text1" : u"text2", common::ControlKind::button, box);
    return;
  }
  // Any other key is cleared so the read-only box never receives it, and that page's Find runs
  // instead. For example, pressing 'Q' in tabletext calls findfortable, because 'Q' is not among
  // its letters.
  key = 0;
  if (table) {
    findfortable();
  } else {
    findforpage();
  }
}

void RepeaterDialog::captureaccelerator(std::int16_t& key, std::u16string_view topic) {
  // Any kept letter is cleared first, so a letter only runs on the key-up that follows its own
  // key-down.
  letters.forget();
  if (key == 0 || isoneof(topic, {u"list1", u"list2", u"list4", u"list5", u"list6"})) return;
  // For a key that is not a shortcut letter on the shown page, the range combos accept only digits
  // or control keys. The one exception is 'A' in combo2 and combo4, and only when istypeablekey
  // allows it; every other key is cleared.
  if (!letters.has(key)) {
    if (rangecombo(topic)) {
      const bool all = key == u'A' && (topic == u"combo2" || topic == u"combo4") &&
                       common::istypeablekey(ctx_.keyboard, key);
      if (!isdigitorcontrolkey(ctx_.keyboard, key, false) && !all) key = 0;
    }
    return;
  }
  // A letter that starts one of the combo's items goes to the combo.
  const bool item = (topic == u"combo8" && (key == u'C' || key == u'T')) ||
                    (topic == u"combo9" && key == u'C') ||
                    (topic == u"combo10" && (key == u'C' || key == u'F')) ||
                    (topic == u"combo11" && key == u'C') || (topic == u"combo12" && key == u'M');
  // A letter that starts one of the combo's own items, and can be typed, is left to the combo. It
  // is not kept as a shortcut; for example, 'C' in ComboBox8.
  if (item && common::istypeablekey(ctx_.keyboard, key)) return;
  // Otherwise keep() stores the letter so the key-up runs it. If keep refuses it in a range combo,
  // the key is cleared so the letter is not typed there.
  if (!letters.keep(key) && rangecombo(topic)) key = 0;
}

void RepeaterDialog::runaccelerator() {
  // Errors from Word raised by the letter's action are caught and dropped here, so they never
  // leave the key handler.
  try {
    letters.run();
  } catch (const word::Error&) {
  }
}

void RepeaterDialog::bindletters() {
  // One table per page index. Each letter focuses a control, focuses it only when it is enabled,
  // toggles a check box or presses a button. The same letter can mean different controls on
  // different pages, such as 'C' for fromcolumn on page 0 and codes on page 1.
  letters.add(pages, 0,
              {focusitems(u'T', tablesin), focusitems(u'P', applyto), focusitems(u'R', fromrow),
               focusitems(u'W', torow), focusitems(u'C', fromcolumn), focusitems(u'N', tocolumn),
               focusenabled(u'X', tabletext), togglebox(u'Y', tablewholeword),
               togglebox(u'U', tablewithfield), pressbutton(u'E', tablefind),
               pressbutton(u'M', tableclear), focusitems(u'L', tables)});
  letters.add(pages, 1,
              {focusitems(u'F', fieldsin), focusitems(u'L', lock), focusitems(u'R', results),
               focusitems(u'C', codes)});
  letters.add(
      pages, 2,
      {focusenabled(u'X', pagetext), togglebox(u'Y', pagewholeword), togglebox(u'U', pagewithfield),
       togglebox(u'M', inmain), togglebox(u'F', textnotes[0].box),
       togglebox(u'D', textnotes[1].box), togglebox(u'C', textnotes[2].box),
       focusitems(u'O', textnotes[0].list), focusitems(u'N', textnotes[1].list),
       focusitems(u'T', textnotes[2].list), pressbutton(u'E', pagefind)});
  letters.add(pages, 3,
              {togglebox(u'P', pictures), togglebox(u'W', shapes), focusitems(u'U', picturelist),
               focusitems(u'D', shapelist), focusitems(u'C', picturesin)});
  letters.add(pages, 4,
              {togglebox(u'B', bookmarks.box), togglebox(u'C', othernotes[2].box),
               togglebox(u'F', othernotes[0].box), togglebox(u'E', othernotes[1].box),
               focusitems(u'K', bookmarks.list), focusitems(u'M', othernotes[2].list),
               focusitems(u'O', othernotes[0].list), focusitems(u'N', othernotes[1].list),
               focusitems(u'W', selectwhat)});
}

void RepeaterDialog::helpdibuka(std::u16string_view topic, std::int16_t& code) {
  // Builds a title and text for the topic. An unknown topic leaves both empty and gets no shortcut
  // block, but showtoolhelp is still called with them and with code.
  std::u16string text;
  std::u16string title;
  if (topic == u"form") {
    text = repeaterhelp();
  } else if (topic == u"check2" || topic == u"check3") {
    title = u"As A Whole Words Only";
    text = common::helpbychecking() + helpcontrol(u"As A Whole Words Only") +
           helpplain(
               u", only words that are not part of a bigger word will count.\r\n\r\nFor "
               u"example, when searching " +
               inquotes(u"website address") + u" and the selection contain two " +
               inquotes(u"website address") + u" and one " + inquotes(u"website addresses") +
               u", the searching result will be two " + inquotes(u"website address") +
               u", not three.");
  } else if (topic == u"check4") {
    title = u"Picture, Object, Control";
    text = checkhelp(u"Picture, Object, Control",
                     u", Repeater will apply the last action to the selected pictures, objects "
                     u"and controls in selection. Select picture, object and control to the last "
                     u"action applied in ",
                     u"Picture, Object, Control List");
  } else if (topic == u"check5") {
    title = u"WordArt, TextBox, Autoshape";
    text = checkhelp(u"WordArt, TextBox, Autoshape",
                     u", Repeater will apply the last action to WordArt, TextBox, and Autoshape "
                     u"in the document. Select WordArt, TextBox, and Autoshape to the last "
                     u"action applied in ",
                     u"WordArt, TextBox, And Autoshape List");
  } else if (topic == u"check6") {
    title = u"Bookmarks";
    text = checkhelp(u"Bookmarks",
                     u", Repeater will apply the last action to Bookmarks in selection. Select "
                     u"bookmarks to the last action applied in ",
                     u"Bookmarks Name List");
  } else if (topic == u"check7") {
    title = u"Comments";
    text = notehelp(u"comments", u"Comments", u"Comments List");
  } else if (topic == u"check8") {
    title = u"Footnotes";
    text = notehelp(u"footnotes", u"Footnotes", u"Footnotes List");
  } else if (topic == u"check9") {
    title = u"Endnotes";
    text = notehelp(u"endnotes", u"Endnotes", u"Endnotes List");
  } else if (topic == u"check11") {
    title = u"In Main Text";
    text = common::helpbychecking() + helpcontrol(u"In Main Text") +
           helpplain(u", Repeater will search text/format in main text story.");
  } else if (topic == u"check12") {
    title = u"In Footnotes";
    text = searchnotehelp(u"footnotes", u"In Footnotes", u"Footnotes List");
  } else if (topic == u"check13") {
    title = u"In Endnotes";
    text = searchnotehelp(u"endnotes", u"In Endnotes", u"Endnotes List");
  } else if (topic == u"check14") {
    title = u"In Comments";
    text = searchnotehelp(u"comments", u"In Comments", u"Comments List");
  } else if (topic == u"check10" || topic == u"check15") {
    title = u"Including Text With Field";
    text = common::helpbychecking() + helpcontrol(u"Including Text With Field") +
           helpplain(
               u", if the founded Text/Format contain field, the last action will be applied to "
               u"the founded Text/Format.");
  } else if (topic == u"combo2" || topic == u"combo4") {
    // combo2 is fromcolumn and combo4 is fromrow, so unit and title follow the topic. The text
    // says a table with too few columns or rows is skipped.
    const std::u16string unit = topic == u"combo2" ? u"column" : u"row";
    title = topic == u"combo2" ? u"From Column" : u"From Row";
    text = helpplain(u"To select " + unit +
                     u" where applying the last action begin. If the specified tables have less " +
                     unit +
                     u" than the specified here, the last action will not be applied to the "
                     u"specified tables.");
  } else if (topic == u"combo3" || topic == u"combo5") {
    // combo3 and combo5 are the "To" combos. Here a table with too few columns or rows is acted on
    // up to its last one instead.
    const std::u16string unit = topic == u"combo3" ? u"column" : u"row";
    title = topic == u"combo3" ? u"To Column" : u"To Row";
    text =
        helpplain(u"To select " + unit +
                  u" where applying the last action end. If the specified tables have less " +
                  unit + u" than the specified here, the last action will be applied to the last " +
                  unit + u" of tables.");
  } else if (topic == u"combo6") {
    title = u"Lock Status";
    text = helpplain(
        u"To select lock status of the selected fields before the last action applied. If " +
        inquotes(u"Unlock") +
        u" is selected, the fields will be unlocked before the last action applied. If " +
        inquotes(u"Original") +
        u" is selected, lock status of the selected fields will be "
        u"unchanged.");
  } else if (topic == u"combo8") {
    title = u"Apply To";
    text = helpplain(u"To select part of specified tables to the last action applied. Select " +
                     inquotes(u"Table") + u" to apply the last action to whole table, " +
                     inquotes(u"Cell") +
                     u" to apply the last action to specified row and column, or " +
                     inquotes(u"Text/Format") + u" to apply the last action to text/format only.");
  } else if (topic == u"combo9") {
    title = u"Select What";
    text = helpplain(
        u"To select reference or content of footnotes, endnotes, and comments to the last "
        u"action applied.");
  } else if (topic == u"combo10") {
    title = u"Fields In";
    text = helpplain(u"To select location of fields to the last action applied.");
  } else if (topic == u"combo11") {
    title = u"Pictures In";
    text = helpplain(
        u"To select location of pictures, objects, and controls to the last action applied.");
  } else if (topic == u"combo12") {
    title = u"Table In";
    text = helpplain(
        u"To select story in where tables to the last action applied are placed. Select " +
        inquotes(u"All") + u" to select all story.");
  } else if (topic == u"button3" || topic == u"button4") {
    title = u"Other Text/Format";
    text = common::helpbyclicking() + helpcontrol(u"Other Text/Format") + helpcomma() +
           common::helpdialog(u"Find and Replace") +
           helpplain(u" dialog box will appear. Type text in ") + helpcontrol(u"Find what") +
           helpplain(u" or select format or special character to the last action applied, click ") +
           helpcontrol(u"Find Next") + helpplain(u" then click ") + helpcontrol(u"Cancel") +
           helpplain(u" or press ") + helpkey(u"Esc") + helpplain(u" to close the dialog box.");
  } else if (topic == u"button5") {
    title = u"Clear Text/Format";
    text = helpplain(u"To clear specified Text/Format. By clicking ") +
           helpcontrol(u"Clear Text/Format") +
           helpplain(
               u", Repeater will not search the specified Text/Format in the specified "
               u"row/column when working.");
  } else if (topic == u"list1" || topic == u"list2") {
    title = topic == u"list1" ? u"Fields Result" : u"Fields Code";
    text = listhelp(u"To select fields to the last action applied.");
  } else if (topic == u"list3") {
    title = u"Table List";
    text = listhelp(
        u"To select tables to the last action applied. Table 1 means the first table in "
        u"selection or footnotes, endnotes or comments that the references are selected.");
  } else if (topic == u"list4") {
    title = u"Picture, object, Control List";
    text = listhelp(u"To select Picture, object, control to the last action applied.");
  } else if (topic == u"list5") {
    title = u"Wordart, Textbox, Autoshape List";
    text = listhelp(u"To select Wordart, Textbox, Autoshape to the last action applied.");
  } else if (topic == u"list6") {
    title = u"Bookmarks Name List";
    text = listhelp(u"To select Bookmarks to the last action applied.");
  } else if (topic == u"list7") {
    title = u"Comments List";
    text = listhelp(u"To select Comments to the last action applied.");
  } else if (topic == u"list8") {
    title = u"Footnotes List";
    text = listhelp(u"To select Footnotes to the last action applied.");
  } else if (topic == u"list9") {
    title = u"Endnotes List";
    text = listhelp(u"To select Endnotes to the last action applied.");
  } else if (topic == u"list10" || topic == u"list11" || topic == u"list12") {
    // list10 to list12 are the Text / Format page's story lists, used for the search rather than
    // as targets.
    const std::u16string kind = topic == u"list10"   ? u"Footnotes"
                                : topic == u"list11" ? u"Endnotes"
                                                     : u"Comments";
    std::u16string lower = kind;
    // Lowercases the first letter by ASCII offset, which works because kind always starts with an
    // uppercase ASCII letter. For example, 'F' becomes 'f', giving "footnotes".
    lower[0] = static_cast<char16_t>(lower[0] - u'A' + u'a');
    title = kind + u" List";
    text = listhelp(u"To select " + kind +
                    u" in where Repeater will search text/format. The number shows in this list "
                    u"is the reference of " +
                    lower + u".");
  } else if (topic == u"text1") {
    title = u"Text To Repeat Applied";
    text = texthelp(u"Text/format to the last action applied display. ", true);
  } else if (topic == u"text2") {
    title = u"Text To Repeat Applied";
    text = texthelp(u"Text/Format to the last action applied display. ", false);
  } else if (topic == u"scroll1") {
    // The scroll bar topics take both text and title from the shared helpers.
    helpscrollvertical(text, title);
  } else if (topic == u"scroll2") {
    helpscrollhorizontal(text, title);
  }
  // The shortcut block is added only when a topic produced text, so an unmatched topic stays
  // empty.
  if (!text.empty()) text += repeatershortcuts();
  showtoolhelp(ctx_, *this, hscroll, keys_, topic, std::move(text), title, u"tengah", code);
}

}  // namespace wordtools::formatting
