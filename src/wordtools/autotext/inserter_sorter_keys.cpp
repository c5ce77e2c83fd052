// The keys, letters and context help of the Autotext Inserter and Sorter dialog.
#include "common/help_markup.h"
#include "common/help_panel.h"
#include "common/keyboard_checks.h"
#include "platform/forms/constants.h"
#include "platform/system/keyboard_layout.h"
#include "wordtools/autotext/autotext_templates.h"
#include "wordtools/autotext/inserter_sorter_dialog.h"

namespace wordtools::autotext {

namespace {

// The key code reported for F11, the key that moves focus between the two scroll bars in insert
// mode.
constexpr std::int16_t kF11 = 122;

}  // namespace

// Sends the key through the shared dialog router first, then handles F11, then remembers any
// remaining plain key as a possible shortcut letter for the table built in addletters.
void InserterSorterDialog::keydown(std::int16_t& keyCode, std::int16_t shift,
                                   std::u16string_view topic, common::ControlKind kind,
                                   forms::Control& control) {
  // The router gets its own copy of the shift state, so the tests below still read the state the
  // event delivered.
  std::int16_t s = shift;
  routedialogkey(ctx_, *this, keys_, u"form21", u"refreshpilihantrue", keyCode, s, topic, kind,
                 control);
  // A key code of 0 means the router has already used the key, so nothing below may act on it.
  if (keyCode == 0) return;
  // Only plain F11 and Shift+F11 count, and only while inserting: shift 0 focuses ScrollBar1 and
  // shift equal to forms::kShiftMask focuses ScrollBar2. Ctrl+F11 or any other combination falls
  // through to the checks below.
  if (keyCode == kF11 && insertmode() && (shift == 0 || shift == forms::kShiftMask)) {
    trysetfocus(shift == 0 ? ScrollBar1 : ScrollBar2);
    // Clearing the key code keeps F11 from also being handled by the focused control.
    keyCode = 0;
    return;
  }
  // Shifted keys and keys typed in the combo and list controls, or under the "nohelp" topic, are
  // never kept as letters. Typing a name in those controls therefore cannot set off a shortcut.
  if (shift != 0 || topic == u"nohelp" || topic == u"combo1" || topic == u"list1" ||
      topic == u"list2") {
    return;
  }
  // "Text" is chosen in the Insert As box by its letter.
  if (&control == &ComboBox2 && keyCode == 'T' && common::istypeablekey(ctx_.keyboard, keyCode)) {
    // Leaving T unkept stops the T shortcut, which focuses ComboBox1, from firing while the Insert
    // As box is taking that letter.
    return;
  }
  // The key is only recorded here; the letter table acts on it later.
  letters_.keep(keyCode);
}

// The Insert letters count only when inserting; S checks the box there and sorts here.
void InserterSorterDialog::addletters() {
  // Wraps a letter so that it is live only in insert mode and only while its own test holds. The
  // action passes through unchanged.
  auto inserting = [this](std::int16_t key, auto can, auto act) {
    return ShortcutLetter{key, [this, can] { return insertmode() && can(); }, act};
  };
  // S appears twice, but the two tests split on insertmode(), so at most one S entry is live at a
  // time. N also needs ComboBox2 to have at least one item before it can focus that box.
  letters_.add(
      {pressbutton('O', CommandButton3),
       focusitems('T', ComboBox1),
       inserting(
           'N', [this] { return ComboBox2.listCount() > 0; }, [this] { trysetfocus(ComboBox2); }),
       focusitems('A', ComboBox3),
       focusitems('Y', ComboBox4),
       inserting(
           'I', [this] { return CommandButton1.enabled(); }, [this] { insert(); }),
       inserting(
           'U', [this] { return CommandButton4.enabled(); }, [this] { undo(); }),
       inserting(
           'S', [this] { return CheckBox1.enabled(); }, [this] { CheckBox1.toggle(); }),
       {'S', [this] { return !insertmode() && CommandButton1.enabled(); }, [this] { sort(); }}});
}

// Wires right-click help. Each control, label and frame gets a mouse-up handler that opens the
// help topic for it, and the help panel itself closes on a right click.
void InserterSorterDialog::bindhelp() {
  auto helpon = [this](std::u16string topic) { return righthelp(*this, std::u16string(topic)); };
  ComboBox1.onMouseUp = helpon(u"combo1");
  ComboBox2.onMouseUp = helpon(u"combo2");
  ListBox1.onMouseUp = helpon(u"list1");
  ListBox2.onMouseUp = helpon(u"list2");
  CheckBox1.onMouseUp = helpon(u"check1");
  CommandButton3.onMouseUp = helpon(u"button3");
  CommandButton4.onMouseUp = helpon(u"button4");
  // The form and both frames share the "form" topic, so a right click on empty space shows the
  // overall dialog help.
  onMouseUp = helpon(u"form");
  Frame1.onMouseUp = helpon(u"form");
  Frame2.onMouseUp = helpon(u"form");
  struct LabelHelp {
    forms::Label* label;
    forms::Control* control;
    std::u16string_view topic;
  };
  for (const LabelHelp& l :
       {LabelHelp{&Label1, &ComboBox1, u"combo1"}, LabelHelp{&Label3, &ListBox1, u"list1"},
        LabelHelp{&Label4, &ComboBox2, u"combo2"}, LabelHelp{&Label5, &ListBox2, u"list2"}}) {
    // Both values are copied out of the loop element, because the initializer list only lives for
    // the loop. Each handler then owns its control pointer and topic string.
    forms::Control* control = l.control;
    const std::u16string topic(l.topic);
    l.label->onMouseUp = [this, control, topic](std::int16_t button, std::int16_t, float, float) {
      // A label shows the help for the control it names, not for itself, and only on the right
      // button.
      if (button == forms::kRightButton) common::showcontrolhelp(*this, *control, topic);
    };
  }
  HelpTeks.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    // The panel is hidden only when it is showing, so a right click on the hidden panel does
    // nothing.
    if (button == forms::kRightButton && keys_.helpShown) {
      hidehelppanel(ctx_, *this, keys_.savedWidth, keys_.helpShown, keys_.shownTopic,
                    u"refreshpilihantrue");
    }
  };
}

// Builds the title and the marked-up text for the topic that was asked for, then hands both to
// showtoolhelp. An unknown topic leaves both empty. The wording for combo1, list1 and the form
// depends on whether the dialog is inserting or sorting.
void InserterSorterDialog::helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) {
  using common::helpcontrol;
  using common::helpdialog;
  using common::helpkey;
  using common::helpplain;
  using common::inquotes;
  const bool inserting = insertmode();
  // The Insert As explanation is built once because both the combo2 topic and the inserting form
  // topic use it.
  const std::u16string asText =
      helpplain(u"Select " + inquotes(u"Text") + u" in ") + helpcontrol(u"Insert As") +
      helpplain(
          u" to insert an Autotext entry with format following the format of selection "
          u"point. Select " +
          inquotes(u"Formatted Text") + u" to insert an Autotext entry with its own format.");
  std::u16string text;
  std::u16string title;
  if (yangbuka == u"combo1") {
    title = u"Autotext In Template";
    text = helpplain(inserting ? u"To Select a template that contain the Autotext entry to "
                                 u"insert. Click "
                               : u"To Select a template that contain the Autotext entries to "
                                 u"sort. Click ") +
           helpcontrol(u"Other Template") + helpplain(u" to open other template.");
  } else if (yangbuka == u"combo2") {
    title = u"Insert As";
    text = asText;
  } else if (yangbuka == u"list1" || yangbuka == u"list2") {
    title = yangbuka == u"list1" ? u"Autotext Entry Name" : u"Autotext Entry Content";
    text = helpplain(inserting ? u"To select an Autotext entry to insert."
                               : u"List of Autotext entries that contained in a selected "
                                 u"template.");
  } else if (yangbuka == u"scroll1") {
    title = u"Large Step ScrollBar";
    text = helpplain(u"To move the selection point in more than a character step. press ") +
           common::helparrow() + helpplain(u" to move selection point in small step, ") +
           common::helppageup() + helpplain(u" or ") + common::helppagedown() +
           helpplain(u" to move selection point in large step, ") + common::helphome() +
           helpplain(u" to move selection point to the beginning of story or ") +
           common::helpend() + helpplain(u" to move selection point to the end of story.");
  } else if (yangbuka == u"scroll2") {
    title = u"A Character Step ScrollBar";
    text = helpplain(u"To move the selection point in a character step.");
  } else if (yangbuka == u"check1") {
    title = u"Add A Space";
    text = helpplain(u"By checking ") + helpcontrol(u"Add A Space") +
           helpplain(u", a space will be added after the Autotext entry inserted.");
  } else if (yangbuka == u"button4") {
    title = u"Undo";
    text = helpplain(u"To undo inserting an Autotext entry.");
  } else if (yangbuka == u"button3") {
    title = u"Other Template";
    text = helpplain(u"By") + helpothertemplate();
  } else if (yangbuka == u"form" && inserting) {
    text = helpplain(
               u"Autotext Inserter is used to insert an Autotext entry at selection point. "
               u"\r\n\r\nBy moving upper scrollbar or pressing ") +
           common::helparrow() + helpplain(u", ") + common::helppageup() + helpplain(u", ") +
           common::helppagedown() + helpplain(u", ") + common::helphome() + helpplain(u" or ") +
           common::helpend() +
           helpplain(
               u" in upper scrollbar, the selection point will be moved in a large step. By "
               u"moving lower scrollbar or pressing ") +
           common::helparrow() +
           helpplain(
               u" in lower scrollbar, the selection point will be moved in a character step. "
               u"Select a template in ") +
           helpcontrol(u"Autotext in Template") +
           helpplain(u" that contain the Autotext entry to insert. Click ") +
           helpcontrol(u"Other Template") + helpplain(u" to open other template. After clicking ") +
           helpcontrol(u"Other Template") + helpplain(u", ") + helpdialog(u"Open") +
           helpplain(u" dialog box will appear. Select a template to open then click ") +
           helpcontrol(u"Open") + helpplain(u". Select Autotext entry to insert in ") +
           helpcontrol(u"Autotext Entry Name") + helpplain(u". ") + asText +
           helpplain(u" By checking ") + helpcontrol(u"Add A Space") +
           helpplain(u", a space will be added after the Autotext entry inserted. Click ") +
           helpcontrol(u"Insert") + helpplain(u".\r\nclick ") + helpcontrol(u"Undo") +
           helpplain(u" to undo inserting an Autotext entry.");
  } else if (yangbuka == u"form") {
    text =
        helpplain(
            u"Autotext Sorter will swap Autotext entries name in a template so that the shortest "
            u"Autotext entry content will have the shortest name. For example, in a template "
            u"contains Autotext entry with name" +
            inquotes(u"sincerely") + u" and content " + inquotes(u"Sincerely, ") +
            u". In the same template also contain Autotext entry with name " +
            inquotes(u"Sincere") + u" and content " + inquotes(u"Sincerely yours, ") +
            u". After running Autotext Sorter, Autotext entry with " + inquotes(u"Sincerely, ") +
            u" content will be named " + inquotes(u"Sincere") + u" and Autotext entry with " +
            inquotes(u"Sincerely yours, ") + u" content will be named " + inquotes(u"sincerely") +
            u".\r\n\r\nSelect template in ") +
        helpcontrol(u"Autotext in Template") +
        helpplain(u" that contain the Autotext entries to sort. Click ") + helpcontrol(u"Sort") +
        helpplain(u".");
  }
  if (inserting && !text.empty()) {
    text += helpplain(u"\r\n\r\nShortcut key To show selection:\r\n") + helpkey(u"Ctrl") +
            helpplain(u" + ") + helpkey(u"\\");
  }
  // The refresh mode passed on follows the dialog's mode: "refreshpilihantrue" while inserting and
  // "tengah" while sorting.
  showtoolhelp(ctx_, *this, Frame2, keys_, yangbuka, std::move(text), title,
               inserting ? u"refreshpilihantrue" : u"tengah", kode1);
}

}  // namespace wordtools::autotext
