/*
 * Shows one pair of AutoText entries that the comparer found, and carries out the user's Rename or
 * Delete on either entry while keeping the comparer state in step with Word. showpair reads both
 * entries and, in "both" mode, skips any pair unless both name and text match. It then fills the
 * second side of pairrecord and shows the dialog in a loop that reopens it only when Rename hid it
 * for the name dialog. rename and deleteentry change Word first; they then move or erase the
 * entry's key in comparekeys and shift the other side's index when both entries share a template.
 * pairoutcome records the first change (1 to 4), and a second change ends the pair through
 * pairdone.
 */
#include "wordtools/autotext/pair_dialog.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "base/text.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/text/error.h"
#include "wordtools/autotext/autotext_state.h"
#include "wordtools/autotext/autotext_templates.h"
#include "wordtools/autotext/entry_name_dialog.h"
#include "wordtools/autotext/entry_text.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::autotext {

namespace {

// The name as the comparer keeps it: lower case, "" when it holds the picture character.
std::u16string keyname(std::u16string_view name) {
  return holdsobject(name) ? std::u16string() : base::lcase(name);
}

// Entry indexes are 1-based positions in the template's AutoText entries, as comparekeys (read at
// entryindex - 1) also assumes; every caller here catches the word::Error a bad index throws.
word::AutoTextEntry entryof(ToolContext& ctx, const AutoTextState::PairSide& side) {
  return ctx.word.templates().item(side.templateindex)->autoTextEntries().item(side.entryindex);
}

// Gives an empty name when Word cannot read the template, so the name lines and the delete prompt
// are still built.
std::u16string templatename(ToolContext& ctx, std::int32_t index) {
  try {
    return ctx.word.templates().item(index)->name();
  } catch (const word::Error&) {
    return {};
  }
}

}  // namespace

PairDialog::PairDialog(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"UserForm25"),
      Label1(add<forms::Label>(u"Label1")),
      Frame1(add<forms::Frame>(u"Frame1")),
      Label2(Frame1.add<forms::Label>(u"Label2")),
      TextBox1(Frame1.add<forms::TextBox>(u"TextBox1")),
      CommandButton1(Frame1.add<forms::CommandButton>(u"CommandButton1")),
      CommandButton2(Frame1.add<forms::CommandButton>(u"CommandButton2")),
      Frame2(add<forms::Frame>(u"Frame2")),
      Label3(Frame2.add<forms::Label>(u"Label3")),
      TextBox2(Frame2.add<forms::TextBox>(u"TextBox2")),
      CommandButton3(Frame2.add<forms::CommandButton>(u"CommandButton3")),
      CommandButton4(Frame2.add<forms::CommandButton>(u"CommandButton4")),
      CommandButton6(add<forms::CommandButton>(u"CommandButton6")),
      CommandButton5(add<forms::CommandButton>(u"CommandButton5")),
      ctx_(ctx) {
  setCaption(u"Autotext Comparer");
  setFont(dialogfont());
  setinsidesize(*this, ctx.units, 218.25, 255.75);
  placecontrol(Label1, 6, 6, 208, 12, 4).setCaption(u"Same Name And Text Exist");
  Label1.setFontBold(true);
  placecontrol(Frame1, 6, 24, 208, 102, 0);
  placecontrol(Frame2, 6, 132, 208, 96, 1);
  // Both halves share one layout and differ only in the text box tops; rubahframe1 moves
  // everything again once the real captions are known.
  for (auto [label, box, top] :
       {std::tuple{&Label2, &TextBox1, 24.75f}, std::tuple{&Label3, &TextBox2, 24.0f}}) {
    placecontrol(*label, 6, 6, 192, 18, 0).setControlTipText(u"Autotext Entry Name");
    label->setWordWrap(true);
    placecontrol(*box, 6, top, 192, 36, 1).setControlTipText(u"Autotext Entry Content");
    box->setMultiLine(true);
    box->setLocked(true);
    box->setBackColor(forms::kButtonFaceColor);
  }
  placecontrol(CommandButton1, 96, 66, 50, 20, 2).setCaption(u"Rename");
  CommandButton1.setAccelerator(u'R');
  placecontrol(CommandButton2, 150, 66, 50, 20, 3).setCaption(u"Delete");
  CommandButton2.setAccelerator(u'D');
  placecontrol(CommandButton3, 96, 66, 50, 20, 2).setCaption(u"Rename");
  CommandButton3.setAccelerator(u'n');
  placecontrol(CommandButton4, 150, 66, 50, 20, 3).setCaption(u"Delete");
  CommandButton4.setAccelerator(u'e');
  placecontrol(CommandButton6, 103, 234, 50, 20, 2).setCaption(u"OK");
  CommandButton6.setDefault(true);
  placecontrol(CommandButton5, 157, 234, 50, 20, 3).setCaption(u"Exit");
  CommandButton5.setControlTipText(u"Compare Autotext Entries In Other Templates");

  auto remember = [this] { rememberformsize(*this, savedHeight_, savedWidth_); };
  onActivate = remember;
  onLayout = remember;
  // Only a close the user makes ends the pair here: a close from code (vbFormCode) leaves the
  // flags alone, and abortflag closed tells showpair not to unload the form.
  onQueryClose = [this](std::int16_t&, std::int16_t mode) {
    if (mode == forms::vbFormCode) return;
    ctx_.state.abortflag = AbortFlag::closed;
    autotextState(ctx_.state).comparer.pairdone = true;
  };
  CommandButton1.onClick = [this] { rename(0); };
  CommandButton2.onClick = [this] { deleteentry(0); };
  CommandButton3.onClick = [this] { rename(1); };
  CommandButton4.onClick = [this] { deleteentry(1); };
  CommandButton6.onClick = [this] { ok(); };
  CommandButton5.onClick = [this] { exit(); };
  TextBox1.onChange = [this] { focustextbox(TextBox1, 2); };
  TextBox2.onChange = [this] { focustextbox(TextBox2, 2); };

  // keydown keeps an unshifted shortcut letter and keyup presses its button, so R, D, N and E act
  // once per key press.
  letters_.add({pressbutton('R', CommandButton1), pressbutton('D', CommandButton2),
                pressbutton('N', CommandButton3), pressbutton('E', CommandButton4)});

  struct Keyed {
    forms::Control* control;
    int deleteside;  // the entry the Delete key deletes here; -1 none
  };
  // Every listed control routes keys alike; the side makes the Delete key delete that frame's
  // entry, and -1 leaves it doing nothing on OK, Exit and the frames.
  for (const Keyed& k : {Keyed{&TextBox1, 0}, Keyed{&CommandButton1, 0}, Keyed{&CommandButton2, 0},
                         Keyed{&TextBox2, 1}, Keyed{&CommandButton3, 1}, Keyed{&CommandButton4, 1},
                         Keyed{&CommandButton6, -1}, Keyed{&CommandButton5, -1}, Keyed{&Frame1, -1},
                         Keyed{&Frame2, -1}}) {
    const int side = k.deleteside;
    k.control->onKeyDown = [this](std::int16_t& key, std::int16_t shift) { keydown(key, shift); };
    k.control->onKeyUp = [this, side](std::int16_t& key, std::int16_t shift) {
      keyup(key, shift, side);
    };
  }
}

void PairDialog::showentries(const std::u16string& heading, const std::u16string& name1,
                             const std::u16string& template1, const std::u16string& content1,
                             const std::u16string& name2, const std::u16string& template2,
                             const std::u16string& content2) {
  Label1.setCaption(heading);
  Label2.setCaption(u"Name : " + name1 + u" (In " + template1 + u")");
  TextBox1.setText(content1);
  // The caret goes to the start of each content.
  TextBox1.setSelStart(0);
  TextBox1.setControlTipText(u"Autotext Entry Content For " + name1);
  Label3.setCaption(u"Name : " + name2 + u" (In " + template2 + u")");
  TextBox2.setText(content2);
  TextBox2.setSelStart(0);
  TextBox2.setControlTipText(u"Autotext Entry Content For " + base::lcase(name2));
  rubahframe1();
}

// Measures the first half top-down: AutoSize on then off fits Label2's height to its caption at
// the fixed width 192, the text box is sized the same way but capped at 36 high, the buttons go 6
// below it and the frame ends 26 below them (button height 20 plus 6); Frame2 then follows 6 below
// Frame1.
void PairDialog::rubahframe1() {
  Label2.setAutoSize(true);
  Label2.setAutoSize(false);
  Label2.setWidth(192);
  TextBox1.setTop(Label2.top() + Label2.height() + 6);
  TextBox1.setAutoSize(true);
  TextBox1.setAutoSize(false);
  TextBox1.setWidth(192);
  TextBox1.setHeight(std::min(TextBox1.height(), 36.0f));
  TextBox1.setTop(Label2.top() + Label2.height() + 6);
  for (forms::CommandButton* b : {&CommandButton1, &CommandButton2}) {
    b->setTop(TextBox1.top() + TextBox1.height() + 6);
  }
  Frame1.setHeight(CommandButton1.top() + 26);
  Frame2.setTop(Frame1.top() + Frame1.height() + 6);
  layoutsecondhalf();
}

// Measures the second half the same way; OK and Exit go 8 below Frame2 and the window height is
// their top plus 40, so a longer name line after a change grows the dialog.
void PairDialog::layoutsecondhalf() {
  Label3.setAutoSize(true);
  Label3.setAutoSize(false);
  Label3.setWidth(192);
  TextBox2.setTop(Label3.top() + Label3.height() + 6);
  TextBox2.setAutoSize(true);
  TextBox2.setAutoSize(false);
  TextBox2.setWidth(192);
  TextBox2.setHeight(std::min(TextBox2.height(), 36.0f));
  for (forms::CommandButton* b : {&CommandButton3, &CommandButton4}) {
    b->setTop(TextBox2.top() + TextBox2.height() + 6);
  }
  Frame2.setHeight(CommandButton3.top() + 26);
  for (forms::CommandButton* b : {&CommandButton6, &CommandButton5}) {
    b->setTop(Frame2.top() + Frame2.height() + 8);
  }
  setwindowsize(*this, ctx_.units, 218.25 + 4, CommandButton6.top() + 40);
  trysetfocus(CommandButton6);
}

void PairDialog::rename(int side) {
  auto& at = autotextState(ctx_.state);
  auto& cmp = at.comparer;
  AutoTextState::PairSide& s = cmp.pairrecord[side];
  at.targettemplate = s.templateindex;
  at.entryindex = s.entryindex;
  // Hiding with hiddenforrename set ends the current show() in showpair's loop, which shows the
  // dialog again unless pairdone has been set by then.
  hiddenforrename = true;
  hide();
  std::vector<std::u16string> avoid;
  // The names to avoid are the compared template's keys (number is 1-based); empty keys, from
  // names holding the picture character, are left out.
  for (const auto& keys : cmp.comparekeys[static_cast<std::size_t>(s.number - 1)]) {
    if (!keys.name.empty()) avoid.push_back(keys.name);
  }
  std::u16string present;
  try {
    present = entryof(ctx_, s).name();
  } catch (const word::Error&) {
  }
  {
    auto names = forms::load<EntryNameDialog>(ctx_.host, ctx_);
    names->setCaption(caption());
    names->prompt.setCaption(u"Please Type Another Name For '" + present + u"'");
    names->isicombonama(avoid, s.templateindex, s.entryindex, present, u"", true, true, false);
    names->namebox.setText(u"");
    // Cleared first, so an empty newentryname afterwards means no new name was given.
    at.newentryname.clear();
    names->show();
    // A name dialog the user closed is not unloaded again; abortflag is reset to none either way.
    if (ctx_.state.abortflag != AbortFlag::closed) names->unload();
    ctx_.state.abortflag = AbortFlag::none;
  }
  std::int32_t moved = 0;
  // Looks up the renamed entry's new position in the template; it stays 0 when no name was given
  // or the lookup failed.
  if (!at.newentryname.empty()) {
    try {
      moved = ctx_.word.templates()
                  .item(s.templateindex)
                  ->autoTextEntries()
                  .item(at.newentryname)
                  .index();
    } catch (const word::Error&) {
    }
  }
  // Nothing was renamed, so the dialog stays hidden with hiddenforrename set and showpair shows it
  // again unchanged.
  if (moved <= 0) {
    trysetfocus(CommandButton6);
    return;
  }
  // Moves the key from its old position to the new one: with old 5 and moved 2, key 5 is erased
  // and inserted at position 2, and keys 2 to 4 become 3 to 5.
  auto& keys = cmp.comparekeys[static_cast<std::size_t>(s.number - 1)];
  const std::int32_t old = s.entryindex;
  AutoTextState::EntryKeys entry = keys[static_cast<std::size_t>(old - 1)];
  entry.name = keyname(at.newentryname);
  keys.erase(keys.begin() + (old - 1));
  keys.insert(keys.begin() + (moved - 1), std::move(entry));
  AutoTextState::PairSide& other = cmp.pairrecord[1 - side];
  // When the other entry is in the same template its index follows the same shift, and index 0
  // marks an already deleted entry, which is left as it is. With old 5, moved 2 and the other
  // entry at 3, it becomes 4; with old 2, moved 6 and the other at 4, it becomes 3.
  if (other.templateindex == s.templateindex && other.entryindex > 0) {
    if (old > other.entryindex && moved <= other.entryindex) {
      ++other.entryindex;
    } else if (old < other.entryindex && moved >= other.entryindex) {
      --other.entryindex;
    }
  }
  s.entryindex = moved;
  savechangedtemplate(ctx_, s.templateindex, caption());
  // A change was already made in this pair, so this one ends it: the dialog is hidden with
  // hiddenforrename set, and showpair's loop then stops on pairdone.
  if (cmp.pairoutcome > 0) {
    cmp.pairdone = true;
    return;
  }
  (side == 0 ? TextBox1 : TextBox2)
      .setControlTipText(u"Autotext Entry Content For " + at.newentryname);
  // First change of the pair: outcome 1 for the first entry, 3 for the second.
  changed(side, side == 0 ? 1 : 3, u"(NEW NAME : " + at.newentryname + u")");
}

void PairDialog::deleteentry(int side) {
  auto& cmp = autotextState(ctx_.state).comparer;
  AutoTextState::PairSide& s = cmp.pairrecord[side];
  const std::u16string templ = templatename(ctx_, s.templateindex);
  // vbDefaultButton2 makes No the default answer, so Enter alone does not delete.
  if (ctx_.host.msgBox(u"Delete '" + s.name + u"' In " + templ + u" ?",
                       forms::vbExclamation + forms::vbYesNo + forms::vbDefaultButton2,
                       caption()) != forms::vbYes) {
    trysetfocus(CommandButton6);
    return;
  }
  // Word first: the keys and indexes change only once the entry is really gone.
  try {
    entryof(ctx_, s).delete_();
  } catch (const word::Error&) {
    ctx_.host.msgBox(u"Can NOT Delete Autotext Entry '" + s.name + u"' In " + templ + u".",
                     forms::vbExclamation + forms::vbOKOnly, caption());
    trysetfocus(CommandButton6);
    return;
  }
  auto& keys = cmp.comparekeys[static_cast<std::size_t>(s.number - 1)];
  keys.erase(keys.begin() + (s.entryindex - 1));
  AutoTextState::PairSide& other = cmp.pairrecord[1 - side];
  // Later entries move up one place, so the other side's index drops by one when it lies after the
  // deleted entry in the same template.
  if (other.templateindex == s.templateindex && s.entryindex < other.entryindex) {
    --other.entryindex;
  }
  const std::int32_t templateindex = s.templateindex;
  // entryindex 0 marks this side as deleted, and rename checks for it before shifting the other
  // side.
  s.entryindex = 0;
  savechangedtemplate(ctx_, templateindex, caption());
  // Second change of the pair: hide() ends show() without hiddenforrename set, so showpair's loop
  // stops.
  if (cmp.pairoutcome > 0) {
    cmp.pairdone = true;
    hide();
    return;
  }
  // First change of the pair: outcome 2 for the first entry, 4 for the second.
  changed(side, side == 0 ? 2 : 4, u"(DELETED)");
}

void PairDialog::changed(int side, std::int32_t outcome, const std::u16string& note) {
  auto& cmp = autotextState(ctx_.state).comparer;
  cmp.pairoutcome = outcome;
  forms::Label& label = side == 0 ? Label2 : Label3;
  (side == 0 ? CommandButton1 : CommandButton3).setEnabled(false);
  (side == 0 ? CommandButton2 : CommandButton4).setEnabled(false);
  // The note goes on a new line under the name, and the relayout grows the frame to fit it.
  label.setCaption(label.caption() + u"\r" + note);
  if (side == 0) {
    // rubahframe1 also lays out the second half, so a change on side 0 moves Frame2 down as well.
    rubahframe1();
  } else {
    layoutsecondhalf();
  }
}

void PairDialog::ok() {
  autotextState(ctx_.state).comparer.pairdone = true;
  hide();
}

void PairDialog::exit() {
  auto& cmp = autotextState(ctx_.state).comparer;
  // Clearing the first side's number is the same signal that showpair gives when an entry cannot
  // be read.
  cmp.pairrecord[0].number = 0;
  cmp.pairdone = true;
  hide();
}

void PairDialog::setexitflag(bool value) { autotextState(ctx_.state).comparer.pairdone = value; }

void PairDialog::keydown(std::int16_t& keyCode, std::int16_t shift) {
  // A key that formshortcutkey sets to 0, or one pressed with Shift, Ctrl or Alt, is not kept as a
  // shortcut letter.
  formshortcutkey(ctx_, keyCode, shift, savedHeight_, u"form25", *this);
  if (keyCode == 0 || shift != 0) return;
  letters_.keep(keyCode);
}

void PairDialog::keyup(std::int16_t keyCode, std::int16_t shift, int deleteside) {
  // A kept shortcut letter takes the key-up, so the Delete check below does not run for it.
  if (letters_.kept()) {
    letters_.run();
    return;
  }
  // Delete removes this side's entry only while its Delete button is still enabled, that is,
  // before this entry has been changed.
  if (keyCode == forms::vkDelete && shift == 0 && deleteside >= 0 &&
      (deleteside == 0 ? CommandButton2 : CommandButton4).enabled()) {
    deleteentry(deleteside);
  }
}

void showpair(ToolContext& ctx, std::u16string_view title, std::int32_t number,
              std::int32_t partner) {
  auto& cmp = autotextState(ctx.state).comparer;
  AutoTextState::PairSide& first = cmp.pairrecord[0];
  AutoTextState::PairSide& second = cmp.pairrecord[1];
  // number is a 1-based index into comparedtemplates; partner is an entry index within that
  // template.
  const std::int32_t templateindex = cmp.comparedtemplates[static_cast<std::size_t>(number - 1)];
  std::u16string name1, content1, name2, content2;
  try {
    auto a = entryof(ctx, first);
    name1 = a.name();
    content1 = a.value();
    auto b = ctx.word.templates().item(templateindex)->autoTextEntries().item(partner);
    name2 = b.name();
    content2 = b.value();
  } catch (const word::Error&) {
    first.number = 0;
    return;
  }
  // Both comparisons ignore letter case.
  const bool samename = base::lcase(name1) == base::lcase(name2);
  const bool sametext = base::lcase(content1) == base::lcase(content2);
  // In "both" mode a pair must match on name and text; any other pair sets pairoutcome to -1 and
  // returns without a dialog.
  if (cmp.mode == u"both" && !(samename && sametext)) {
    cmp.pairoutcome = -1;
    return;
  }
  second.templateindex = templateindex;
  second.entryindex = partner;
  // In content mode the name is stored as the comparer's key (empty when it holds the picture
  // character); otherwise it is only lower-cased.
  second.name = cmp.mode == u"content" ? keyname(name2) : base::lcase(name2);
  second.number = number;
  std::u16string heading = u"Same Name And Text Exist";
  if (!(samename && sametext)) {
    heading = cmp.mode == u"content" ? u"Same Text Exist" : u"Same Name Exist";
  }
  auto dialog = forms::load<PairDialog>(ctx.host, ctx);
  dialog->setCaption(std::u16string(title));
  dialog->showentries(heading, name1, templatename(ctx, first.templateindex), content1, name2,
                      templatename(ctx, templateindex), content2);
  // Placed once, so that the layout after a change does not move it.
  centreonword(ctx, *dialog);
  // Reset before the loop: pairoutcome 0 means no change yet, and pairdone is then set by OK,
  // Exit, a close by the user or a second change.
  cmp.pairoutcome = 0;
  cmp.pairdone = false;
  // Only a hide for Rename shows the dialog again; any other return from show() ends the pair.
  while (!cmp.pairdone) {
    dialog->hiddenforrename = false;
    dialog->show();
    if (!dialog->hiddenforrename) break;
  }
  if (ctx.state.abortflag != AbortFlag::closed) dialog->unload();
  ctx.state.abortflag = AbortFlag::none;
}

}  // namespace wordtools::autotext
