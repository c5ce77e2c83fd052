// Word(s) Counter's keys, shortcut letters acted on at key-up, right-click help and topics.
#include <tuple>

#include "common/help_markup.h"
#include "common/help_panel.h"
#include "common/keyboard_checks.h"
#include "platform/forms/constants.h"
#include "platform/system/keyboard_layout.h"
#include "wordtools/documents/word_counter_form.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::documents {
namespace {

using common::helpcontrol;
using common::helpdialog;
using common::helpkey;
using common::helpplain;
using common::inquotes;

// The keys TextBox1 hands to the dialog's keys; any other key opens Word's Find dialog.
bool counterpassesfromtextbox(std::int16_t key, std::int16_t shift) {
  // Keys that dialogkeypasses accepts go first; E, Y, O, S, F, T and C are the shortcut letters
  // from bindkeys, and X is left out because it is TextBox1's own letter.
  if (dialogkeypasses(key, shift)) return true;
  switch (key) {
    case forms::vkApps:
    case 'E':
    case 'Y':
    case 'O':
    case 'S':
    case 'F':
    case 'T':
    case 'C':
    case 'W':
      return true;
    default:
      return false;
  }
}

// How the Find and Replace dialog box is used; `after` continues the closing plain segment.
std::u16string findandreplacesteps(std::u16string_view after) {
  // `after` is joined into the last plain segment, so findandreplacesteps(u" ") ends with a space
  // before the next segment.
  return helpdialog(u"Find and Replace") + helpplain(u" dialog box will appear. Type text in ") +
         helpcontrol(u"Find what") +
         helpplain(u" or select format or special character to count, click ") +
         helpcontrol(u"Find Next") + helpplain(u" then click ") + helpcontrol(u"Cancel") +
         helpplain(u" or press ") + helpkey(u"Esc") +
         helpplain(u" to close the dialog box." + std::u16string(after));
}

}  // namespace

void wordcounterhelp(std::u16string_view topic, std::u16string& text, std::u16string& title) {
  // Shared by the From Page and To Page topics.
  const std::u16string pagesnote =
      u" Page numbers follow the page numbering of the section. In Footnotes and Endnotes the"
      u" page is the page of the note reference.";
  // Both are cleared first, so an unknown topic leaves them empty.
  title.clear();
  text.clear();
  if (topic == u"form") {
    text = helpplain(
               u"Word(s) Counter is used to count text, special character, graphic and/or text "
               u"format in a certain section and pages in a document including in Footnotes and "
               u"Endnotes areas.\r\n\r\nBefore this form show up, ") +
           findandreplacesteps(u" ") + helpdialog(u"Find and Replace") +
           helpplain(u" dialog box can be shown later, by clicking ") +
           helpcontrol(u"Other Text/Format") +
           helpplain(u".\r\nTo count whole words only, check ") +
           helpcontrol(u"As A Whole Words Only") +
           helpplain(u".\r\nSelect story, section and pages of counting location, then click ") +
           helpcontrol(u"Count") + helpplain(u".");
  } else if (topic == u"check2") {
    title = u"As A Whole Words Only";
    text =
        helpplain(u"By checking ") + helpcontrol(u"As A Whole Words Only") +
        helpplain(
            u", only words that are not part of a bigger word will count.\r\n\r\n"
            u"For example, when counting " +
            inquotes(u"website address") + u" and the counting location contain two " +
            inquotes(u"website address") + u" and one " + inquotes(u"website addresses") +
            u", the counting result will be two " + inquotes(u"website address") + u", not three.");
  } else if (topic == u"button3") {
    title = u"Other Text/Format";
    text = helpplain(u"By clicking ") + helpcontrol(u"Other Text/Format") + helpplain(u", ") +
           findandreplacesteps(u"");
  } else if (topic == u"text1") {
    title = u"Text/Format To Count";
    text = helpplain(u"Shows the text or special character to count. ") + helpkey(u"Double Click") +
           helpplain(u" it or press any key except ") + common::helparrow() + common::helpcomma() +
           common::helppageup() + common::helpcomma() + common::helppagedown() +
           common::helpcomma() + common::helphome() + common::helpcomma() + common::helpend() +
           helpplain(u" or ") + helpkey(u"Esc") + helpplain(u" to click ") +
           helpcontrol(u"Other Text/Format") + common::helpdot();
  } else if (topic == u"combo1") {
    title = u"From Page";
    text = helpplain(u"To choose the page where counting starts." + pagesnote + u" Choose " +
                     inquotes(u"All") + u" to count in the whole section.");
  } else if (topic == u"combo2") {
    title = u"To Page";
    text = helpplain(u"To choose the page where counting ends." + pagesnote);
  } else if (topic == u"combo3") {
    title = u"Section";
    text = helpplain(u"To choose the section to count in. Choose " + inquotes(u"All") +
                     u" to count in the whole document.");
  } else if (topic == u"combo4") {
    title = u"Story";
    text = helpplain(u"To choose the story to count in. Choose " + inquotes(u"All") +
                     u" to count in Footnotes, Endnotes and Main Text.");
  }
}

// Builds the topic's help and hands it to showtoolhelp along with CommandButton1 and the dialog's
// key state.
void WordCounterForm::helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) {
  std::u16string text;
  std::u16string title;
  wordcounterhelp(yangbuka, text, title);
  showtoolhelp(ctx_, *this, CommandButton1, keys_, yangbuka, std::move(text), title, u"tengah",
               kode1);
}

void WordCounterForm::bindkeys() {
  // Letters acted on at key-up: C counts, E opens Word's Find, Y toggles whole words, and X, O, S,
  // F and T focus their boxes when these are enabled.
  letters_.add({pressbutton(u'C', CommandButton1), focusenabled(u'X', TextBox1),
                pressbutton(u'E', CommandButton3), togglebox(u'Y', CheckBox2),
                focusenabled(u'O', ComboBox4), focusenabled(u'S', ComboBox3),
                focusenabled(u'F', ComboBox1), focusenabled(u'T', ComboBox2)});
  // A control's help topic and key kind; an empty topic marks a control without its own help.
  struct Keyed {
    forms::Control* control;
    std::u16string_view topic;
    common::ControlKind kind;
  };
  const auto button = common::ControlKind::button;
  const auto combo = common::ControlKind::combo;
  for (const Keyed& k :
       {Keyed{&CheckBox2, u"check2", button}, Keyed{&CommandButton3, u"button3", button},
        Keyed{&TextBox1, u"text1", button}, Keyed{&ComboBox1, u"combo1", combo},
        Keyed{&ComboBox2, u"combo2", combo}, Keyed{&ComboBox3, u"combo3", combo},
        Keyed{&ComboBox4, u"combo4", combo}, Keyed{&CommandButton1, u"", button},
        Keyed{&CommandButton2, u"", button}, Keyed{&Frame1, u"", button},
        Keyed{&Frame2, u"", button}, Keyed{&HelpTeks, u"", button}}) {
    forms::Control* c = k.control;
    const std::u16string topic(k.topic);
    const common::ControlKind kind = k.kind;
    // Every listed control routes its keys through keydown and keyup with its own topic and kind.
    c->onKeyDown = [this, c, topic, kind](std::int16_t& key, std::int16_t shift) {
      keydown(key, shift, topic, kind, *c);
    };
    c->onKeyUp = [this, c](std::int16_t& key, std::int16_t shift) { keyup(key, shift, *c); };
  }
}

void WordCounterForm::keydown(std::int16_t& key, std::int16_t shift, std::u16string_view topic,
                              common::ControlKind kind, forms::Control& control) {
  const bool intext = &control == &TextBox1;
  // In TextBox1, any key that is not passed on is swallowed and opens Word's Find dialog.
  if (intext && !counterpassesfromtextbox(key, shift)) {
    key = 0;
    othertext();
    return;
  }
  // routedialogkey gets a copy of shift, so the plain-key tests below use the shift as pressed.
  std::int16_t s = shift;
  routedialogkey(ctx_, *this, keys_, u"form1", u"tengah", key, s, topic, kind, control);
  const bool pagebox = &control == &ComboBox1 || &control == &ComboBox2 || &control == &ComboBox3;
  if (key != 0 && shift == 0) {
    const bool letter = letters_.has(key);
    // In the story box, F, C and O are left to the list as typed when the keyboard layout types
    // them.
    const bool typesinstory = &control == &ComboBox4 && (key == 'F' || key == 'C' || key == 'O') &&
                              common::istypeablekey(ctx_.keyboard, key);
    if (letter && !typesinstory) {
      // A letter not kept for key-up is swallowed in the page and section boxes.
      if (!letters_.keep(key) && pagebox) key = 0;
    } else if (!letter && pagebox) {
      // In the page and section boxes only digits, control keys and a typeable A (for "All") get
      // through; To Page never lists "All", so A is not allowed there.
      const bool all =
          key == 'A' && &control != &ComboBox2 && common::istypeablekey(ctx_.keyboard, key);
      if (!all && !isdigitorcontrolkey(ctx_.keyboard, key, false)) key = 0;
    }
  }
  // The box only shows Word's Find text: what the keys above left must not type into it.
  if (intext && key != 0 && (shift & forms::kAltMask) == 0 && !(key >= 33 && key <= 40) &&
      key != forms::vkTab) {
    key = 0;
  }
}

void WordCounterForm::keyup(std::int16_t key, std::int16_t shift, forms::Control& control) {
  // A kept shortcut letter runs its action at key-up and ends the handling.
  if (letters_.kept()) {
    letters_.run();
    return;
  }
  // Only a plain Esc with no list open and Count disabled moves the focus.
  if (key != forms::vkEscape || shift != 0 || ctx_.state.dropdownopen || CommandButton1.enabled()) {
    return;
  }
  const bool onepage = ComboBox1.listCount() == 1;
  bool tobutton = false;
  // To Page always sends Esc to Other Text / Format; From Page does so only for a one-page
  // section; the story and section boxes do so when the section is "All" or From Page holds one
  // page.
  if (&control == &ComboBox1) {
    tobutton = onepage;
  } else if (&control == &ComboBox2) {
    tobutton = true;
  } else if (&control == &ComboBox3 || &control == &ComboBox4) {
    tobutton = ComboBox3.text() == u"All" || onepage;
  }
  if (tobutton) trysetfocus(CommandButton3);
}

void WordCounterForm::bindmouse() {
  // Labels take their control's topic, and the nullptr entry gives the form's own topic.
  bindrightclickhelp(ctx_, *this, *this, keys_, HelpTeks, u"tengah",
                     {{nullptr, u"form"},
                      {&Frame1, u"form"},
                      {&Frame2, u"form"},
                      {&TextBox1, u"text1"},
                      {&CheckBox2, u"check2"},
                      {&CommandButton3, u"button3"},
                      {&ComboBox1, u"combo1"},
                      {&ComboBox2, u"combo2"},
                      {&ComboBox3, u"combo3"},
                      {&ComboBox4, u"combo4"},
                      {&Label1, u"text1", &TextBox1},
                      {&Label6, u"combo4", &ComboBox4},
                      {&Label5, u"combo3", &ComboBox3},
                      {&Label2, u"combo1", &ComboBox1},
                      {&Label3, u"combo2", &ComboBox2}});
  // While counting, the dialog is only its Stop button: a right click on it shows nothing.
  auto formhelp = std::move(onMouseUp);
  // Wraps the handler that bindrightclickhelp set, so it still runs outside a count.
  onMouseUp = [this, formhelp](std::int16_t button, std::int16_t shift, float x, float y) {
    if (!counting()) formhelp(button, shift, x, y);
  };
  for (forms::ComboBox* combo : {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4}) {
    // Each drop button click flips the flag, which initialise resets to false and keyup reads.
    combo->onDropButtonClick = [this] { ctx_.state.dropdownopen = !ctx_.state.dropdownopen; };
  }
}

}  // namespace wordtools::documents
