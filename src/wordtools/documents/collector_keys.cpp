// Data Collector's keys, shortcut letters acted on at key-up, right-click help and topics.
#include <array>
#include <tuple>

#include "common/help_markup.h"
#include "common/help_panel.h"
#include "common/keyboard_checks.h"
#include "platform/forms/constants.h"
#include "platform/system/keyboard_layout.h"
#include "wordtools/documents/collector_form.h"
#include "wordtools/documents/collector_search.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::documents {
namespace {

using common::helpcontrol;
using common::helpdialog;
using common::helpplain;
using common::inquotes;

// The topics of the four combo boxes whose lists hold numbers (columns, current column, from page,
// to page). In those boxes takecollectorletter swallows keys that cannot be part of a number.
bool isnumberlist(std::u16string_view topic) {
  return topic == u"combo1" || topic == u"combo5" || topic == u"combo6" || topic == u"combo7";
}

// Builds a marker combo's help: start as plain text, then textformat as the caller already marked
// it up, then the fixed sentence with change appended, then the Other Text/Format control name and
// a closing period. combo2 and combo3 pass a quoted plain phrase, while combo4 passes control
// markup.
std::u16string markerhelp(std::u16string_view start, std::u16string_view textformat,
                          std::u16string_view change) {
  return helpplain(std::u16string(start)) + std::u16string(textformat) +
         helpplain(
             u" is selected, the text and format setting will appear on the right of this "
             u"control. " +
             std::u16string(change)) +
         helpcontrol(u"Other Text/Format") + helpplain(u".");
}

}  // namespace

// Both outputs are cleared first, so an unknown topic, or a check topic out of range, returns
// empty text and an empty title. The "form" topic fills only the text and leaves the title empty.
void datacollectorhelp(std::u16string_view topic, std::u16string& text, std::u16string& title) {
  text.clear();
  title.clear();
  // Built once and shared by the Before Data and Data topics.
  const std::u16string quoted = helpplain(inquotes(u"Text/Format"));
  if (topic == u"combo2") {
    title = u"Before Data";
    text = markerhelp(u"To select before data type. If ", quoted,
                      u"To change text and/or format, click ");
  } else if (topic == u"combo3") {
    title = u"Data";
    text = markerhelp(u"To select data Type. If ", quoted, u"To change text and/or format, click ");
  } else if (topic == u"combo4") {
    title = u"After Data";
    text = markerhelp(u"To select after data type. If ", helpcontrol(u"Text/Format"),
                      u"To change Text/Format, click ");
  } else if (topic == u"button3") {
    title = u"Other Text/Format";
    text = helpplain(u"By clicking ") + helpcontrol(u"Other Text/Format") + helpplain(u", ") +
           helpdialog(u"Find and Replace") + helpplain(u" dialog box will appear. Type text in ") +
           helpcontrol(u"Find what") +
           helpplain(
               u" or select format or special character to be before data, data or after "
               u"data, click ") +
           helpcontrol(u"Find Next") + helpplain(u" then click ") + helpcontrol(u"Cancel") +
           helpplain(u" or press ") + helpcontrol(u"Esc") + helpplain(u" to close the dialog box.");
  } else if (topic == u"combo1") {
    title = u"Number Of Columns";
    text = helpplain(u"To select the number of columns of the result table.");
  } else if (topic == u"combo5") {
    title = u"Current Column";
    text = helpplain(u"To select the column whose ") + helpcontrol(u"Before Data") +
           helpplain(u", ") + helpcontrol(u"Data") + helpplain(u" and ") +
           helpcontrol(u"After Data") + helpplain(u" are set.");
  } else if (topic == u"combo6") {
    title = u"From Page";
    text = helpplain(
        u"To select the page where search and copy begin, counted from the first "
        u"page of the active document. Select " +
        inquotes(u"All") + u" to search all pages.");
  } else if (topic == u"combo7") {
    title = u"To Page";
    text = helpplain(u"To select the page where search and copy end.");
  } else if (topic.starts_with(u"check") && topic.size() == 6) {
    // Entry n holds the label and the tail sentence for topic "check" followed by n+1. Each tail
    // begins with a comma because it is appended after "By checking <label>".
    static constexpr std::array<std::pair<std::u16string_view, std::u16string_view>, 5> kChecks = {
        {{u"Before Data, Data And After Data In The Same Paragraph",
          u", data are copied only when the before data and the after data are in the same "
          u"paragraph as the data."},
         {u"Same Row Same Page", u", data in the same row are collected from the same page."},
         {u"Paste Data Into A Table",
          u", a table is created and each data is placed in one cell. Otherwise data are "
          u"separated by a tab character and rows by a paragraph mark."},
         {u"Landscape Orientation", u", the result document uses landscape paper."},
         {u"Add Page Number",
          u", the first column holds the number of the page each data was copied from."}}};
    // The sixth character picks the entry. For example, "check3" gives '3' - '1' = 2, which is the
    // third entry, Paste Data Into A Table.
    const int n = topic[5] - u'1';
    // Topics such as "check0" or "check9" fall outside 0..4 and return with both outputs still
    // empty.
    if (n < 0 || n > 4) return;
    title = std::u16string(kChecks[n].first);
    text = helpplain(u"By checking ") + helpcontrol(kChecks[n].first) +
           helpplain(std::u16string(kChecks[n].second));
  } else if (topic == u"form") {
    // The only topic with a worked example. Its text is built from plain and control markup pieces
    // in the same way as the other topics.
    text = helpplain(
               u"Data Collector is used to search and copy data from a document then paste it in a "
               u"table in a new document. Data type can be text/format (except Tabs, Frames and "
               u"Styles Format), fields, graphics, tables or hyperlinks. Maximum number of columns "
               u"of the result table is 10. Each data will be placed in one cell. If data will not "
               u"be pasted into a table, each data will be separated by a tab character and each "
               u"row of data will be separated by paragraph mark.\r\n\r\n") +
           helpcontrol(u"From Page") + helpplain(u" and ") + helpcontrol(u"To Page") +
           helpplain(u" set the pages searched. ") + helpcontrol(u"Number Of Columns") +
           helpplain(u" sets the columns of the result, ") + helpcontrol(u"Current Column") +
           helpplain(u" the column being set. ") + helpcontrol(u"Before Data") + helpplain(u", ") +
           helpcontrol(u"Data") + helpplain(u" and ") + helpcontrol(u"After Data") +
           helpplain(
               u" set what is found before the data, the data itself and what is found after "
               u"it; ") +
           helpcontrol(u"Other Text/Format") +
           helpplain(
               u" picks a text or format for them. The check boxes set how the data are "
               u"collected and pasted.\r\n\r\nExample 1: a two-page document holds records "
               u"such as:\r\nName : Ardo Velin^pOccupation : Baker^p\r\nName : Sira "
               u"Tomma^pOccupation : Weaver^p\r\nSettings: From Page 1, To Page 2, two "
               u"columns; column 1 between " +
               inquotes(u"Name : ") + u" and ^p, column 2 between " + inquotes(u"Occupation : ") +
               u" and ^p; Add Page Number checked, the other options unchecked. Result:\r\n"
               u"1\tArdo Velin\tBaker\r\n2\tSira Tomma\tWeaver\r\n\r\nExample 2: the same "
               u"settings with Same Row Same Page checked: a record whose occupation lies on "
               u"the next page keeps its name and an empty occupation.");
  }
}

// Looks up the topic's text and title and hands them, with CommandButton1, the dialog's key state
// and the "tengah" placement, to showtoolhelp. kode1 is passed on by reference.
void DataCollectorForm::helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) {
  std::u16string text;
  std::u16string title;
  datacollectorhelp(yangbuka, text, title);
  showtoolhelp(ctx_, *this, CommandButton1, keys_, yangbuka, std::move(text), title, u"tengah",
               kode1);
}

void DataCollectorForm::routecollectorkey(std::int16_t& key, std::int16_t shift,
                                          std::u16string_view topic, common::ControlKind kind,
                                          forms::Control& control) {
  // routedialogkey receives a copy of shift, so the letter test below still sees the shift state
  // of the original key event.
  std::int16_t s = shift;
  routedialogkey(ctx_, *this, keys_, u"form28", u"tengah", key, s, topic, kind, control);
  // Only a key that survived the dialog routing, with no Shift, Ctrl or Alt held, may act as a
  // shortcut letter.
  if (key != 0 && shift == 0) takecollectorletter(key, topic);
}

void DataCollectorForm::takecollectorletter(std::int16_t& key, std::u16string_view topic) {
  // Drops any letter kept from an earlier key-down, so the key-up handler's letters_.run() can act
  // only on this key.
  letters_.forget();
  if (key == 0) return;
  // The key is not a shortcut letter. It passes unchanged, except in a number list, where anything
  // but a digit or control key is set to 0.
  if (!letters_.has(key)) {
    if (isnumberlist(topic) && !isdigitorcontrolkey(ctx_.keyboard, key, false)) key = 0;
    return;
  }
  // In the three marker combos, F, D and T are left for the list to use. In From Page, A is left
  // too, since typing it can select an item such as "All".
  const bool marker = topic == u"combo2" || topic == u"combo3" || topic == u"combo4";
  if (((marker && (key == 'F' || key == 'D' || key == 'T')) ||
       (key == 'A' && topic == u"combo6")) &&
      common::istypeablekey(ctx_.keyboard, key)) {
    return;  // typing picks an item of the list
  }
  // The letter is kept for key-up. If keep refuses it and the box is a number list, the key is
  // swallowed so it cannot type into the box.
  if (!letters_.keep(key) && isnumberlist(topic)) key = 0;
}

void DataCollectorForm::textkeydown(std::int32_t m, std::int16_t& key, std::int16_t shift) {
  // A marker's text box hands on the dialog's keys and letters; any other key opens Word's
  // Find dialog.
  if (!dialogkeypasses(key, shift) && !letters_.has(key) && CommandButton3.enabled() &&
      markercombo(m).text() == kTextFormat) {
    // The key is consumed here, so the box never shows a typed character.
    key = 0;
    othertext();
    return;
  }
  // Keys that were not consumed go through the normal dialog routing with no help topic, treated
  // as a button.
  routecollectorkey(key, shift, u"", common::ControlKind::button, markertext(m));
  // The box only shows the marker's Find: whatever was not routed must not type into it.
  if (key != 0 && (shift & forms::kAltMask) == 0 && !(key >= 33 && key <= 40) &&
      key != forms::vkTab) {
    // Only Alt combinations, Tab and keys 33..40 (Page Up, Page Down, End, Home and the arrows)
    // stay alive. Everything else is set to 0.
    key = 0;
  }
}

void DataCollectorForm::bindkeys() {
  // One shortcut letter per control: F and T focus the page lists, N, C, B, D and A focus the
  // other combos, O, S, P, L and R toggle the check boxes, and E presses Other Text/Format.
  letters_.add({focusitems(u'F', ComboBox6), focusitems(u'T', ComboBox7),
                focusenabled(u'N', ComboBox1), focusenabled(u'C', ComboBox5),
                focusenabled(u'B', ComboBox2), focusenabled(u'D', ComboBox3),
                focusenabled(u'A', ComboBox4), togglebox(u'O', CheckBox1),
                togglebox(u'S', CheckBox2), togglebox(u'P', CheckBox3), togglebox(u'L', CheckBox4),
                togglebox(u'R', CheckBox5), pressbutton(u'E', CommandButton3)});
  // Pairs a control with its help topic and with the kind passed to the key routing.
  struct Keyed {
    forms::Control* control;
    std::u16string_view topic;
    common::ControlKind kind;
  };
  const auto button = common::ControlKind::button;
  const auto combo = common::ControlKind::combo;
  // OK, Cancel, the frame and the help panel route keys with an empty topic, so they have no help
  // of their own.
  for (const Keyed& k : {Keyed{&ComboBox1, u"combo1", combo}, Keyed{&ComboBox2, u"combo2", combo},
                         Keyed{&ComboBox3, u"combo3", combo}, Keyed{&ComboBox4, u"combo4", combo},
                         Keyed{&ComboBox5, u"combo5", combo}, Keyed{&ComboBox6, u"combo6", combo},
                         Keyed{&ComboBox7, u"combo7", combo}, Keyed{&CheckBox1, u"check1", button},
                         Keyed{&CheckBox2, u"check2", button}, Keyed{&CheckBox3, u"check3", button},
                         Keyed{&CheckBox4, u"check4", button}, Keyed{&CheckBox5, u"check5", button},
                         Keyed{&CommandButton3, u"button3", button},
                         Keyed{&CommandButton1, u"", button}, Keyed{&CommandButton2, u"", button},
                         Keyed{&Frame1, u"", button}, Keyed{&HelpTeks, u"", button}}) {
    forms::Control* c = k.control;
    const std::u16string topic(k.topic);
    const common::ControlKind kind = k.kind;
    // The lambda captures its own copies of the control pointer, topic and kind, because k exists
    // only for one pass of the loop.
    c->onKeyDown = [this, c, topic, kind](std::int16_t& key, std::int16_t shift) {
      routecollectorkey(key, shift, topic, kind, *c);
    };
  }
  // The three marker text boxes get textkeydown instead. m runs 1..3, matching markercombo and
  // markertext.
  for (std::int32_t m = 1; m <= 3; ++m) {
    markertext(m).onKeyDown = [this, m](std::int16_t& key, std::int16_t shift) {
      textkeydown(m, key, shift);
    };
  }
  // Key-up is bound on every control that can take focus, the text boxes included. It is where a
  // letter kept at key-down is carried out.
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4, &ComboBox5, &ComboBox6, &ComboBox7,
           &CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4, &CheckBox5, &CommandButton1,
           &CommandButton2, &CommandButton3, &TextBox1, &TextBox2, &TextBox3, &HelpTeks}) {
    c->onKeyUp = [this, c](std::int16_t& key, std::int16_t shift) {
      // Esc counts only with no modifier and no drop-down list marked open. That flag is the one
      // toggled by the drop-button handler in bindmouse.
      const bool esc = key == forms::vkEscape && shift == 0 && !ctx_.state.dropdownopen;
      const bool marker = c == &ComboBox2 || c == &ComboBox3 || c == &ComboBox4;
      // Esc in a marker combo while OK is disabled calls guidemarkerfocus instead of running a
      // letter.
      if (marker && esc && !CommandButton1.enabled()) {
        guidemarkerfocus();
      } else if (c == &ComboBox5 && esc) {
        // Esc in Current Column moves focus to Before Data.
        trysetfocus(ComboBox2);
      } else {
        // Any other key-up carries out the letter kept at key-down, if there is one.
        letters_.run();
      }
    };
  }
}

void DataCollectorForm::bindmouse() {
  // Maps each control to its right-click help topic, with nullptr standing for the form itself.
  // Each label shows its combo's topic and also names that combo.
  bindrightclickhelp(ctx_, *this, *this, keys_, HelpTeks, u"tengah",
                     {{nullptr, u"form"},
                      {&Frame1, u"form"},
                      {&ComboBox1, u"combo1"},
                      {&ComboBox2, u"combo2"},
                      {&ComboBox3, u"combo3"},
                      {&ComboBox4, u"combo4"},
                      {&ComboBox5, u"combo5"},
                      {&ComboBox6, u"combo6"},
                      {&ComboBox7, u"combo7"},
                      {&CheckBox1, u"check1"},
                      {&CheckBox2, u"check2"},
                      {&CheckBox3, u"check3"},
                      {&CheckBox4, u"check4"},
                      {&CheckBox5, u"check5"},
                      {&CommandButton3, u"button3"},
                      {&Label1, u"combo1", &ComboBox1},
                      {&Label5, u"combo5", &ComboBox5},
                      {&Label2, u"combo2", &ComboBox2},
                      {&Label3, u"combo3", &ComboBox3},
                      {&Label4, u"combo4", &ComboBox4},
                      {&Label6, u"combo6", &ComboBox6},
                      {&Label7, u"combo7", &ComboBox7}});
  for (forms::ComboBox* combo :
       {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4, &ComboBox5, &ComboBox6, &ComboBox7}) {
    // All seven combos share one flag, and each click on a drop button flips it, so the flag
    // tracks an open list only while opens and closes alternate.
    combo->onDropButtonClick = [this] { ctx_.state.dropdownopen = !ctx_.state.dropdownopen; };
  }
}

}  // namespace wordtools::documents
