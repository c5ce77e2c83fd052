/*
 * Collects the word recorder's settings: the minimum length of a recorded text, how often it must
 * be found, the words to leave out, Match Case, and the template to save into. The caption picks
 * the wording: kRivuzerud raises the minimums to 8 characters and 2 finds and switches help to
 * pairs of words, while any other caption keeps 6 and 1. The change handlers turn OK off when a
 * number box is emptied, and on when both numbers reach their minimums and a template is listed.
 * accept checks the ranges again before hiding. Keys go through routedialogkey and then the
 * shortcut letters, right-clicks open the help that helpdibuka builds, and terminating the form
 * stores both numbers.
 */
#include "wordtools/autotext/recorder_settings_dialog.h"

#include <string>

#include "base/text.h"
#include "common/help_markup.h"
#include "common/help_panel.h"
#include "common/number_box.h"
#include "platform/forms/constants.h"
#include "platform/system/keyboard_layout.h"
#include "platform/word/application/application.h"
#include "platform/word/application/options.h"
#include "platform/word/application/templates.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/document.h"
#include "platform/word/text/error.h"
#include "wordtools/autotext/autotext_state.h"
#include "wordtools/autotext/autotext_templates.h"
#include "wordtools/autotext/entry_lists.h"
#include "wordtools/autotext/entry_recorder.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/text_file_store.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::autotext {

namespace {

// The form's inner size; the hidden help panel is placed at x = kInsideWidth, just past the inner
// width.
constexpr float kInsideWidth = 198;
constexpr float kInsideHeight = 218.25f;

// The number in a box ("" reads as 0).
std::int64_t number(const forms::TextBox& box) {
  std::int64_t n = 0;
  for (char16_t c : box.text()) {
    // Reading stops at the first non-digit, so "12a" gives 12.
    if (c < u'0' || c > u'9') break;
    // Clamped at each step to the largest 32-bit int, so a long run of digits cannot overflow and
    // accept's casts keep the value: "99999999999" gives 2147483647.
    n = std::min<std::int64_t>(n * 10 + (c - u'0'), 2147483647);
  }
  return n;
}

}  // namespace

// The caption decides the tool: kRivuzerud needs at least 8 characters and 2 finds, and any other
// caption needs 6 and 1.
std::int32_t leastcharacters(std::u16string_view title) { return title == kRivuzerud ? 8 : 6; }
std::int32_t leastwords(std::u16string_view title) { return title == kRivuzerud ? 2 : 1; }

RecorderSettingsDialog::RecorderSettingsDialog(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"UserForm11"),
      Frame1(add<forms::Frame>(u"Frame1")),
      Label1(Frame1.add<forms::Label>(u"Label1")),
      TextBox1(Frame1.add<forms::TextBox>(u"TextBox1")),
      Label2(Frame1.add<forms::Label>(u"Label2")),
      TextBox2(Frame1.add<forms::TextBox>(u"TextBox2")),
      Label4(Frame1.add<forms::Label>(u"Label4")),
      TextBox3(Frame1.add<forms::TextBox>(u"TextBox3")),
      CheckBox1(Frame1.add<forms::CheckBox>(u"CheckBox1")),
      Frame2(add<forms::Frame>(u"Frame2")),
      Label3(Frame2.add<forms::Label>(u"Label3")),
      ComboBox1(Frame2.add<forms::ComboBox>(u"ComboBox1")),
      CommandButton3(Frame2.add<forms::CommandButton>(u"CommandButton3")),
      CommandButton4(Frame2.add<forms::CommandButton>(u"CommandButton4")),
      CommandButton1(add<forms::CommandButton>(u"CommandButton1")),
      CommandButton2(add<forms::CommandButton>(u"CommandButton2")),
      HelpTeks(add<forms::RichTextBox>(std::u16string(common::kHelpPanelName))),
      ctx_(ctx) {
  setCaption(std::u16string(kQuillmate));
  setFont(dialogfont());
  setinsidesize(*this, ctx.units, kInsideWidth, kInsideHeight);
  placecontrol(Frame1, 6, 6, 188, 114, 0);
  placecontrol(Label1, 6, 9, 120, 10.5f, 0).setCaption(u"Minimum Characters in a Word :");
  Label1.setAccelerator(u'C');
  // The starting texts 6 and 1 are the non-Rivuzerud minimums; settitle changes tips and captions
  // but not these texts.
  placecontrol(TextBox1, 148, 6, 30, 18, 1).setText(u"6");
  TextBox1.setFont(forms::Font{u"Arial", 9.75f});
  TextBox1.setControlTipText(u"At Least 6 Characters. Max 32 Characters");
  placecontrol(Label2, 6, 33, 105, 10.5f, 2).setCaption(u"Minimum The Word Found :");
  Label2.setAccelerator(u'w');
  placecontrol(TextBox2, 148, 30, 30, 18, 3).setText(u"1");
  TextBox2.setFont(forms::Font{u"Arial", 9.75f});
  TextBox2.setControlTipText(u"At Least 1");
  placecontrol(Label4, 6, 54, 69, 10.5f, 4).setCaption(u" Words Exception :");
  Label4.setAccelerator(u'E');
  placecontrol(TextBox3, 6, 66, 172, 18, 5);
  placecontrol(CheckBox1, 6, 90, 63, 18, 6).setCaption(u"Match Case");
  CheckBox1.setAccelerator(u'm');
  placecontrol(Frame2, 6, 126, 188, 60, 1);
  placecontrol(Label3, 6, 9, 66.75f, 10.5f, 0).setCaption(u"Save in Template :");
  Label3.setAccelerator(u'T');
  placecontrol(ComboBox1, 73, 6, 105, 18, 1);
  ComboBox1.setStyle(forms::ComboStyle::dropDownList);
  ComboBox1.setShowDropButtonWhen(forms::ShowDropButtonWhen::always);
  ComboBox1.setListRows(4);
  placecontrol(CommandButton3, 6, 30, 66, 20, 2).setCaption(u"Other Template");
  CommandButton3.setAccelerator(u'o');
  CommandButton3.setControlTipText(u"Open Other Template File");
  placecontrol(CommandButton4, 78, 30, 66, 20, 3).setCaption(u"New Template");
  CommandButton4.setAccelerator(u'n');
  CommandButton4.setControlTipText(u"Create New Template File");
  placecontrol(CommandButton1, 88, 196, 50, 20, 2).setCaption(u"OK");
  CommandButton1.setDefault(true);
  placecontrol(CommandButton2, 144, 196, 50, 20, 3).setCaption(u"Cancel");
  HelpTeks.setVisible(false);
  HelpTeks.setGeometry(kInsideWidth, 6, 200, common::kHiddenPanelHeight);
  HelpTeks.setTabIndex(4);

  onInitialize = [this] { initialise(); };
  auto remember = [this] { rememberformsize(*this, keys_.savedHeight, keys_.savedWidth); };
  onActivate = remember;
  onLayout = remember;
  onTerminate = [this] { storesettings(); };
  // Ignored while the list is empty; otherwise the chosen name is remembered and resolved to the
  // current template index.
  ComboBox1.onChange = [this] {
    if (ComboBox1.listCount() == 0) return;
    ctx_.state.remembereditem = ComboBox1.text();
    autotextState(ctx_.state).currenttemplate = templateindex(ctx_, ctx_.state.remembereditem);
  };
  // Toggled on each drop-button click and reset in initialise, so Escape in the list can tell
  // whether the drop-down is open.
  ComboBox1.onDropButtonClick = [this] { ctx_.state.dropdownopen = !ctx_.state.dropdownopen; };
  TextBox1.onChange = [this] { lengthchanged(); };
  TextBox2.onChange = [this] { countchanged(); };
  CheckBox1.onClick = [this] { autotextState(ctx_.state).recorder.matchcase = CheckBox1.value(); };
  CommandButton1.onClick = [this] { accept(); };
  // Cancel leaves settingsaccepted and showagain false before hiding.
  CommandButton2.onClick = [this] {
    setokflag(false);
    ctx_.state.showagain = false;
    hide();
  };
  CommandButton3.onClick = [this] { othertemplate(); };
  CommandButton4.onClick = [this] { newtemplate(); };
  // Only a close from the title bar's control menu counts as an abort; other closes leave
  // showagain and abortflag as they are.
  onQueryClose = [this](std::int16_t&, std::int16_t mode) {
    if (mode != forms::vbFormControlMenu) return;
    ctx_.state.showagain = false;
    ctx_.state.abortflag = AbortFlag::closed;
  };

  // The template list takes T while it is enabled, and is focused only when it has items.
  letters_.add({focusenabled('C', TextBox1),
                focusenabled('W', TextBox2),
                focusenabled('E', TextBox3),
                togglebox('M', CheckBox1),
                {'T', [this] { return ComboBox1.enabled(); },
                 [this] {
                   if (ComboBox1.listCount() > 0) trysetfocus(ComboBox1);
                 }},
                pressbutton('O', CommandButton3),
                pressbutton('N', CommandButton4)});

  struct Keyed {
    forms::Control* control;
    std::u16string_view topic;
    common::ControlKind kind;
  };
  // Each control carries its help topic and kind into keydown; OK, Cancel and the help panel have
  // no topic.
  for (const Keyed& k : {Keyed{&TextBox1, u"text1", common::ControlKind::button},
                         Keyed{&TextBox2, u"text2", common::ControlKind::button},
                         Keyed{&TextBox3, u"text3", common::ControlKind::button},
                         Keyed{&CheckBox1, u"check1", common::ControlKind::button},
                         Keyed{&CommandButton3, u"button3", common::ControlKind::button},
                         Keyed{&CommandButton4, u"button4", common::ControlKind::button},
                         Keyed{&ComboBox1, u"combo1", common::ControlKind::combo},
                         Keyed{&CommandButton1, u"", common::ControlKind::button},
                         Keyed{&CommandButton2, u"", common::ControlKind::button},
                         Keyed{&HelpTeks, u"", common::ControlKind::button}}) {
    forms::Control* c = k.control;
    const std::u16string topic(k.topic);
    const common::ControlKind kind = k.kind;
    c->onKeyDown = [this, c, topic, kind](std::int16_t& key, std::int16_t shift) {
      keydown(key, shift, topic, kind, *c);
    };
    // Key-up runs a kept shortcut letter, except in the template list and the exception box, where
    // letters are typed.
    if (c != &ComboBox1 && c != &TextBox3) {
      c->onKeyUp = [this](std::int16_t&, std::int16_t) { letters_.run(); };
    }
  }
  ComboBox1.onKeyUp = [this](std::int16_t& key, std::int16_t shift) {
    // Escape without Shift while the list is closed moves focus to the first empty number box, if
    // there is one; while the list is open nothing happens here.
    if (key != forms::vkEscape || (shift & 1) != 0 || ctx_.state.dropdownopen) return;
    if (TextBox1.text().empty()) {
      trysetfocus(TextBox1);
    } else if (TextBox2.text().empty()) {
      trysetfocus(TextBox2);
    }
  };
  auto helpon = [this](std::u16string_view topic) {
    return righthelp(*this, std::u16string(topic));
  };
  onMouseUp = helpon(u"form");
  Frame1.onMouseUp = helpon(u"form");
  Frame2.onMouseUp = helpon(u"form");
  TextBox1.onMouseUp = helpon(u"text1");
  TextBox2.onMouseUp = helpon(u"text2");
  TextBox3.onMouseUp = helpon(u"text3");
  CheckBox1.onMouseUp = helpon(u"check1");
  ComboBox1.onMouseUp = helpon(u"combo1");
  CommandButton3.onMouseUp = helpon(u"button3");
  CommandButton4.onMouseUp = helpon(u"button4");
  // Right-clicking a label shows the help of the control it names, with that control as the
  // target.
  auto labelhelp = [this](forms::Control& target, std::u16string_view topic) {
    return [this, &target, topic](std::int16_t button, std::int16_t, float, float) {
      if (button == forms::kRightButton) common::showcontrolhelp(*this, target, topic);
    };
  };
  Label1.onMouseUp = labelhelp(TextBox1, u"text1");
  Label2.onMouseUp = labelhelp(TextBox2, u"text2");
  Label4.onMouseUp = labelhelp(TextBox3, u"text3");
  Label3.onMouseUp = labelhelp(ComboBox1, u"combo1");
  // Right-clicking the help panel while it is shown hides it again.
  HelpTeks.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton && keys_.helpShown) {
      hidehelppanel(ctx_, *this, keys_.savedWidth, keys_.helpShown, keys_.shownTopic, u"tengah");
    }
  };
}

void RecorderSettingsDialog::settitle(std::u16string_view title) {
  setCaption(std::u16string(title));
  // Only kRivuzerud changes the wording; the minimums follow the caption through leastcharacters
  // and leastwords.
  if (title != kRivuzerud) return;
  TextBox1.setControlTipText(u"At Least 8 Characters. Max 32 Characters");
  TextBox2.setControlTipText(u"At Least 2");
  Label2.setCaption(u"Minimum The Words Found :");
  Label1.setCaption(u"Minimum Characters In Words :");
}

void RecorderSettingsDialog::initialise() {
  // The list is set in shared state before filltemplatelist is called, since the combo box is not
  // passed to it.
  ctx_.state.currentlist = &ComboBox1;
  if (ComboBox1.listCount() > 0) ComboBox1.clear();
  filltemplatelist(ctx_, ctx_.state.remembereditem, caption());
  // With no template listed, OK stays off.
  if (ComboBox1.listCount() > 0) {
    CommandButton1.setEnabled(true);
    fitlistcolumns(ctx_, ComboBox1);
    selectremembereditem(ctx_);
  } else {
    CommandButton1.setEnabled(false);
  }
  // Match Case is enabled only for a count above 1 and is cleared whenever it is disabled, the
  // same rule that countchanged applies.
  if (TextBox2.text().empty() || number(TextBox2) <= 1) {
    CheckBox1.setValue(false);
    CheckBox1.setEnabled(false);
  } else {
    CheckBox1.setEnabled(true);
  }
  trysetfocus(TextBox1);
  ctx_.state.dropdownopen = false;
}

void RecorderSettingsDialog::lengthchanged() {
  // The guard stops re-entry, because limitnumberbox may rewrite the text, which fires onChange
  // again.
  if (lengthguard_) return;
  lengthguard_ = true;
  common::limitnumberbox(TextBox1, kMostCharacters);
  // OK comes on only when both boxes reach the caption's minimums and a template is listed; a
  // value below a minimum leaves OK as it was, and accept then refuses to hide, e.g. 7 characters
  // under kRivuzerud.
  if (TextBox1.text().empty()) {
    CommandButton1.setEnabled(false);
  } else if (!TextBox2.text().empty() && number(TextBox1) >= leastcharacters(caption()) &&
             number(TextBox2) >= leastwords(caption())) {
    CommandButton1.setEnabled(ComboBox1.listCount() > 0);
  }
  lengthguard_ = false;
}

void RecorderSettingsDialog::countchanged() {
  if (countguard_) return;
  countguard_ = true;
  common::limitnumberbox(TextBox2);
  if (TextBox2.text().empty()) {
    CommandButton1.setEnabled(false);
    CheckBox1.setValue(false);
    CheckBox1.setEnabled(false);
  } else {
    // Same test as in lengthchanged, with the boxes read the other way round.
    if (!TextBox1.text().empty() && number(TextBox2) >= leastwords(caption()) &&
        number(TextBox1) >= leastcharacters(caption())) {
      CommandButton1.setEnabled(ComboBox1.listCount() > 0);
    }
    // Match Case follows the count: enabled above 1, cleared and disabled at 0 or 1.
    if (number(TextBox2) > 1) {
      CheckBox1.setEnabled(true);
    } else {
      CheckBox1.setValue(false);
      CheckBox1.setEnabled(false);
    }
  }
  countguard_ = false;
}

void RecorderSettingsDialog::accept() {
  auto& rec = autotextState(ctx_.state).recorder;
  // The values are written into the recorder state before the range check, so a rejected OK still
  // leaves them there while the dialog stays open.
  rec.mincharacters = static_cast<std::int32_t>(number(TextBox1));
  rec.minwords = static_cast<std::int32_t>(number(TextBox2));
  // Exceptions are stored trimmed and lower-cased.
  rec.exceptionlist = base::lcase(base::trim(TextBox3.text()));
  // Hides only for valid ranges: characters from the caption's minimum up to kMostCharacters, and
  // words at least the caption's minimum.
  if (rec.mincharacters >= leastcharacters(caption()) && rec.mincharacters <= kMostCharacters &&
      rec.minwords >= leastwords(caption())) {
    rec.settingsaccepted = true;
    ctx_.state.showagain = false;
    hide();
  }
}

void RecorderSettingsDialog::setokflag(bool value) {
  autotextState(ctx_.state).recorder.settingsaccepted = value;
}

void RecorderSettingsDialog::storesettings() {
  // Both tools write into the kQuillmate settings, each under its own section; an empty box writes
  // nothing, so its stored value stays.
  const std::u16string section(isrivuzerud() ? kRivuzerud : kQuillmate);
  if (!TextBox1.text().empty()) {
    writesetting(ctx_, kQuillmate, section, u"Min Characters", TextBox1.text());
  }
  if (!TextBox2.text().empty()) {
    writesetting(ctx_, kQuillmate, section, u"Min Words", TextBox2.text());
  }
}

namespace {

// The target's full name in lower case ("" without one).
}  // namespace

void RecorderSettingsDialog::othertemplate() {
  // The template current before opening is remembered, so the refilled list keeps that one chosen
  // through remembereditem rather than the newly opened one.
  const std::u16string target = currenttemplatename(ctx_);
  const std::int32_t before = ctx_.word.templates().count();
  openothertemplate(ctx_, *this);
  // Only a change in the number of open templates refills the list.
  if (ctx_.word.templates().count() != before) {
    ctx_.state.remembereditem = target;
    initialise();
  }
  trysetfocus(ComboBox1);
}

void RecorderSettingsDialog::newtemplate() {
  const std::u16string target = currenttemplatename(ctx_);
  // The list is refilled only when a new template was made, again keeping the earlier choice.
  if (makenewtemplate(ctx_, *this)) {
    ctx_.state.remembereditem = target;
    initialise();
  }
  trysetfocus(ComboBox1);
}

void RecorderSettingsDialog::keydown(std::int16_t& keyCode, std::int16_t shift,
                                     std::u16string_view topic, common::ControlKind kind,
                                     forms::Control& control) {
  // routedialogkey may change the key and the shift copy; a key set to 0, or one still shifted,
  // ends the handling here.
  std::int16_t s = shift;
  routedialogkey(ctx_, *this, keys_, u"form11", u"tengah", keyCode, s, topic, kind, control);
  if (keyCode == 0 || s != 0) return;
  // Any kept shortcut letter is forgotten first, so only this key can be run on key-up.
  letters_.forget();
  // Letters are typed in the template list and the exception box.
  if (&control == &ComboBox1 || &control == &TextBox3) return;
  // A key that keep takes as a shortcut letter ends here.
  if (letters_.keep(keyCode)) return;
  const bool numberbox = &control == &TextBox1 || &control == &TextBox2;
  // In the number boxes, a shortcut letter that was not kept, or any key that is neither a digit
  // nor a control key, is dropped by setting keyCode to 0.
  if (numberbox && (letters_.has(keyCode) || !isdigitorcontrolkey(ctx_.keyboard, keyCode, true))) {
    keyCode = 0;
  }
}

void RecorderSettingsDialog::helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) {
  using common::helpcontrol;
  using common::helpdialog;
  using common::helpplain;
  using common::inquotes;
  // pairs switches every sentence to the word-pair wording and the kRivuzerud name.
  const bool pairs = isrivuzerud();
  const std::u16string tool(pairs ? kRivuzerud : kQuillmate);
  const std::u16string wordsfound = pairs ? u"Minimum The Words Found" : u"Minimum The Word Found";
  // The Match Case sentences, from the tool's name on; `one` joins the example's two words.
  auto matchcase = [&](std::u16string_view one, bool linebreak) {
    const std::u16string lead =
        pairs ? u", Rivuzerud Orididor will record only words that have same case with the "
                u"first founded words."
              : u", Quillmate will record only a word that has same case with the first "
                u"founded word.";
    const std::u16string a = pairs ? u"Steam engine" : u"Automatic";
    const std::u16string b = pairs ? u"steam engines" : u"automatically";
    const std::u16string saved = pairs ? u"steam engine" : u"automatic";
    // linebreak puts the example on a line of its own, as the Match Case topic asks; the form
    // topic keeps it in the same paragraph.
    return helpplain(lead + (linebreak ? u"\r\n" : u" ") +
                     u"For example, if a document contains two " + inquotes(a) + u" and one " +
                     inquotes(b) + std::u16string(one) + inquotes(a) +
                     u" appear somewhere before " + inquotes(b) + u", if ") +
           helpcontrol(wordsfound) + helpplain(u" is set to 3 and ") + helpcontrol(u"Match Case") +
           helpplain(u" is checked, " + inquotes(a) + u" will not be recorded. But if ") +
           helpcontrol(u"Match Case") +
           helpplain(u" is not checked, " + inquotes(a) + u" will be saved as " + inquotes(saved) +
                     u".");
  };
  std::u16string text;
  std::u16string title;
  // The form topic has no title and describes the whole dialog; its minimums, 8 or 6 characters
  // and 2 or 1 finds, match leastcharacters and leastwords.
  if (yangbuka == u"form") {
    text =
        helpplain(
            pairs ? u"Rivuzerud Orididor will record every pair of words that present at least "
                    u"twice in a document in main text area, then save it in Autotext as text "
                    u"(without any format) in a template so that the saved words need not to be "
                    u"typed completely (minimum the first 4 characters) in the future as long as "
                    u"the template that contain the words is activated. It records at least two "
                    u"words for each Autotext entry and the words is saved in lower case."
                  : u"Quillmate will record every word that present at least once in a document "
                    u"in main text area, then save it in Autotext as text (without any format) "
                    u"in a template so that the saved words need not to be typed completely "
                    u"(minimum the first 4 characters) in the future as long as the template "
                    u"that contain the words is activated. It records only one word for each "
                    u"Autotext entry and the word is saved in lower case.") +
        helpplain(u"\r\n\r\nFill ") +
        helpcontrol(pairs ? u"Minimum Characters In Words" : u"Minimum Characters In A Word") +
        helpplain(pairs ? u" with a number between 8 and 32. Fill "
                        : u" with a number between 6 and 32. Fill ") +
        helpcontrol(wordsfound) +
        helpplain(pairs ? u" with minimum a word present in a document, at least 2.\r\nBy "
                          u"checking "
                        : u" with minimum a word present in a document, at least 1.\r\nBy "
                          u"checking ") +
        helpcontrol(u"Match Case") + matchcase(u" with one of ", false) +
        helpplain(u"\r\nSelect a template to where the word is saved in ") +
        helpcontrol(u"Save In Template") + helpplain(u". Click ") + helpcontrol(u"Other Template") +
        helpplain(u" to open other template or click ") + helpcontrol(u"New Template") +
        helpplain(pairs ? u". After clicking " : u" to create a new template. After clicking ") +
        helpcontrol(u"New Template") + helpplain(u", ") + helpdialog(u"Save As") +
        helpplain(u" dialog box will appear, type the name of the new template in ") +
        helpcontrol(u"File Name") + helpplain(u" then click ") + helpcontrol(u"Save") +
        helpplain(u".\r\nClick ") + helpcontrol(u"OK") +
        helpplain(u", select documents name to where " + tool + u" will work. Click ") +
        helpcontrol(u"Other File") + helpplain(u" to open other file. Click ") +
        helpcontrol(u"OK") + helpplain(u" after selecting documents in ") +
        helpcontrol(u"Run " + tool + u" To") +
        helpplain(
            u".\r\nIf the document has spelling and/or grammatical error, a message box "
            u"will appear. Click ") +
        helpcontrol(u"Yes") + helpplain(u" to correct spelling and/or grammatical error, click ") +
        helpcontrol(u"Cancel") + helpplain(u" to abort running " + tool + u" to the document.");
  } else if (yangbuka == u"check1") {
    title = u"Match Case";
    text = helpplain(u"By checking ") + helpcontrol(u"Match Case") +
           matchcase(pairs ? u" with one of " : u" and one of ", true);
  } else if (yangbuka == u"combo1") {
    title = u"Save In Template";
    // The text names the tool by the dialog's caption.
    text = helpplain(
               u"To select a template to where the recorded words are saved.\r\nIf the "
               u"selected template contains Autotext entries, the name of the Autotext "
               u"entries might be changed by " +
               caption()) +
           helpplain(u".");
  } else if (yangbuka == u"button3") {
    title = u"Other Template";
    text = helpplain(u"By") + helpothertemplate();
  } else if (yangbuka == u"button4") {
    title = u"New Template";
    text = helpplain(u"By clicking ") + helpcontrol(u"New Template") +
           helpplain(u", a new template will be created. ") + helpdialog(u"Save As") +
           helpplain(u" dialog box then appear. Type name of the new template in ") +
           helpcontrol(u"File Name") + helpplain(u" then click ") + helpcontrol(u"Save") +
           helpplain(u". If ") + helpcontrol(u"Cancel") +
           helpplain(u" is clicked, the new template name will not appear in ") +
           helpcontrol(u"Save In Template") + helpplain(u".");
  } else if (yangbuka == u"text1") {
    title = pairs ? u"Mininum Characters In Words" : u"Mininum Characters In A Word";
    text = helpplain(pairs ? u"To limit recorded pair of words only words that have minimum "
                             u"characters specified here. Minimum 8 characters, including space."
                           : u"To limit recorded word only words that have minimum characters "
                             u"specified here. Minimum 6 characters.");
  } else if (yangbuka == u"text2") {
    title = wordsfound;
    text = helpplain(pairs ? u"To limit recorded pair of words only words that present in a "
                             u"document minimum specified here. Minimum 2."
                           : u"To limit recorded word only words that present in a document "
                             u"minimum specified here.");
  } else if (yangbuka == u"text3") {
    title = u"Words Exception";
    // The exception file's path depends on the tool: "autotext" for pairs, "word" otherwise.
    text = helpplain(pairs ? u"To specify words that will not be recorded. Separate each word or "
                             u"each pair of words with a comma."
                           : u"To specify words that will not be recorded. Separate each word "
                             u"with a comma.") +
           helpplain(u"\r\n\r\nTo edit the words without running " + tool + u", open " +
                     inquotes(settingfilepath(ctx_, pairs ? u"autotext" : u"word")) +
                     u", edit the words then save and close the file.");
  }
  // A topic not listed above reaches this call with empty text and title.
  showtoolhelp(ctx_, *this, CommandButton1, keys_, yangbuka, std::move(text), title, u"tengah",
               kode1);
}

}  // namespace wordtools::autotext
