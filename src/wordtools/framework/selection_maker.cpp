/*
 * A modal dialog that grows, shrinks, expands and moves Word's selection inside the story it
 * started in, using the unit picked in the unit list and the count picked in the count list.
 * initialise reads the story once: its range, its end, its unit totals in unitcounts_, and the
 * position indexes and limits in unitpositions_. Each action handler saves the selection's start
 * and end, works on Word's selection, and puts the saved range back if Word left the story or the
 * selection did not move. It then calls refresh, which enables the buttons by the rules for the
 * current unit, and calls follow, which scrolls Word to the selection before the two sliders are
 * synced. The busy_, moving_ and resizing_ flags stop slider handlers from re-entering and tell
 * refresh which rules to skip. Keys reach the same handlers through makerkeydown, and the help
 * texts come from selectionmakerhelp.
 */
#include "wordtools/framework/selection_maker.h"

#include <algorithm>
#include <cmath>

#include "base/number.h"
#include "common/dialog_helpers.h"
#include "common/help_markup.h"
#include "common/help_panel.h"
#include "common/list_helpers.h"
#include "common/text_helpers.h"
#include "common/units.h"
#include "platform/system/keyboard_layout.h"
#include "platform/word/application/application.h"
#include "platform/word/application/browser.h"
#include "platform/word/document/bookmarks.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/find.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/units.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/text_units.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/views.h"

namespace wordtools {
namespace {

using Span = std::pair<std::int64_t, std::int64_t>;

// Every button is 50 by 20 at the given place. A zero accelerator, as Close passes, leaves the
// button with none. The button is returned so that calls such as setDefault can be chained onto
// it.
forms::CommandButton& button(forms::CommandButton& b, float left, float top, std::u16string text,
                             char16_t accelerator) {
  placeindialog(b, left, top, 50, 20).setCaption(std::move(text));
  if (accelerator != 0) b.setAccelerator(accelerator);
  return b;
}

// Halves to even, at least 1.
std::int32_t step(std::int64_t span, std::int32_t divisor) {
  // std::nearbyint in the default rounding mode rounds halves to even. Span 25 over 10 gives 2.5,
  // which becomes 2, and span 35 gives 4. Span 3 over 10 gives 0, which is raised to 1 so a slider
  // step is never zero.
  const auto v = static_cast<std::int32_t>(std::nearbyint(static_cast<double>(span) / divisor));
  return std::max(v, 1);
}

// The units whose positions come from the item lists that storyitems builds, not from Word's unit
// moves.
bool isItemUnit(std::u16string_view u) {
  return u == u"Table" || u == u"Field" || u == u"Footnote" || u == u"Endnote" || u == u"Comment" ||
         u == u"Bookmark" || u == u"Graphic";
}
// The units that Word can count and move by directly, with countunits, moveEnd and selectnthunit,
// and that have slots in unitpositions_.
bool isCountedUnit(std::u16string_view u) {
  return u == u"Character" || u == u"Word" || u == u"Sentence" || u == u"Paragraph";
}
// Any name not listed here, All for example, falls back to the whole story. expand with story
// therefore selects the whole story.
word::Unit wordUnit(std::u16string_view u) {
  if (u == u"Word") return word::Unit::word;
  if (u == u"Sentence") return word::Unit::sentence;
  if (u == u"Paragraph") return word::Unit::paragraph;
  if (u == u"Line") return word::Unit::line;
  if (u == u"Section") return word::Unit::section;
  if (u == u"Character") return word::Unit::character;
  return word::Unit::story;
}
// The short unit words of the counting helpers, and the unitpositions index of each.
std::u16string_view countWord(std::u16string_view u) {
  if (u == u"Word") return u"word";
  if (u == u"Sentence") return u"sent";
  if (u == u"Paragraph") return u"para";
  return u"char";
}
// unitpositions_ keeps the current 1-based index of each counted unit in slots 1 to 4, the forward
// limits in 5 to 8 and the backward limits in 9 to 12. Word (2) therefore finds its forward limit
// at 6 and its backward limit at 10. Any other name counts as Character.
std::size_t countIndex(std::u16string_view u) {
  if (u == u"Word") return 2;
  if (u == u"Sentence") return 3;
  if (u == u"Paragraph") return 4;
  return 1;
}
// unitcounts index of the story's total of a counted unit.
std::size_t totalIndex(std::u16string_view u) {
  // unitcounts_ holds characters at 0, then fields, footnotes, endnotes, comments, tables,
  // graphics and bookmarks at 1 to 7, and words, sentences and paragraphs at 8 to 10. Character
  // maps to the character total at 0.
  if (u == u"Word") return 8;
  if (u == u"Sentence") return 9;
  if (u == u"Paragraph") return 10;
  return 0;
}

// Word's browse target as it was, put back on every path out of a command.
class BrowseTargetKeeper {
 public:
  // Reads the target when the object is built, so each handler that browses gets back the target
  // it found.
  explicit BrowseTargetKeeper(word::Application& app)
      : browser_(app.browser()), saved_(browser_.target()) {}
  ~BrowseTargetKeeper() {
    try {
      // The target is written only when it changed. Every exception is swallowed, because this
      // destructor can run while a word::Error is unwinding the handler.
      if (browser_.target() != saved_) browser_.setTarget(saved_);
    } catch (...) {
    }
  }
  // Not copyable, so only one object restores a given saved target.
  BrowseTargetKeeper(const BrowseTargetKeeper&) = delete;
  BrowseTargetKeeper& operator=(const BrowseTargetKeeper&) = delete;

 private:
  word::Browser& browser_;
  word::BrowseTarget saved_;
};

// Sets a flag for the lifetime of a scope.
class Raised {
 public:
  // The destructor sets the flag to false, not to its earlier value, so a nested Raised on the
  // same flag clears it when the inner scope ends.
  explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
  ~Raised() { flag_ = false; }
  Raised(const Raised&) = delete;
  Raised& operator=(const Raised&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// Each member is bound to the designed control of that name. The member names, not the designed
// names, say what each control is used for.
SelectionMaker::SelectionMaker(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"UserForm20"),
      label1(add<forms::Label>(u"Label1")),
      unitlist(add<forms::ComboBox>(u"ComboBox1")),
      label2(add<forms::Label>(u"Label2")),
      countlist(add<forms::ComboBox>(u"ComboBox2")),
      shrink(add<forms::CommandButton>(u"CommandButton4")),
      extend(add<forms::CommandButton>(u"CommandButton1")),
      endslider(add<forms::ScrollBar>(u"ScrollBar4")),
      restart(add<forms::CommandButton>(u"CommandButton3")),
      expand(add<forms::CommandButton>(u"CommandButton5")),
      backward(add<forms::CommandButton>(u"CommandButton7")),
      forward(add<forms::CommandButton>(u"CommandButton8")),
      startslider(add<forms::ScrollBar>(u"ScrollBar3")),
      cancel(add<forms::CommandButton>(u"CommandButton6")),
      close(add<forms::CommandButton>(u"CommandButton2")),
      vscroll(add<forms::ScrollBar>(u"ScrollBar1")),
      hscroll(add<forms::ScrollBar>(u"ScrollBar2")),
      notebox(add<forms::TextBox>(u"TextBox1")),
      helppanel(add<forms::RichTextBox>(std::u16string(common::kHelpPanelName))),
      ctx_(ctx) {
  setCaption(u"Formatter");
  setFont(dialogfont());
  // The notebox is placed at top 204, below this inside height, so it stays out of sight until
  // shownotebox makes the form tall enough to show it.
  setinsidesize(*this, ctx.units, 141.76, 197.26);
  placeindialog(label1, 6, 9, 48.7f, 10.5f).setCaption(u"Select What :");
  label1.setAccelerator(u'S');
  placeindialog(unitlist, 57, 6, 66, 18).setStyle(forms::ComboStyle::dropDownList);
  unitlist.setListRows(5);
  unitlist.setListWidth(64);
  placeindialog(label2, 6, 31, 22.5f, 10.5f).setCaption(u"Total :");
  label2.setAccelerator(u'T');
  placeindialog(countlist, 57, 28, 48, 18).setStyle(forms::ComboStyle::dropDownList);
  countlist.setListRows(5);
  countlist.setListWidth(46);
  button(shrink, 6, 54, u"Shrink", u'k');
  // As the default button, Extend is what Enter presses.
  button(extend, 60, 54, u"Extend", u'E').setDefault(true);
  placeindialog(endslider, 6, 78, 104, 12).setOrientation(forms::Orientation::horizontal);
  button(restart, 6, 96, u"Restart", u'R')
      .setControlTipText(u"Select The First Character Of Selection");
  button(expand, 60, 96, u"Expand", u'x');
  button(backward, 6, 120, u"Backward", u'a');
  button(forward, 60, 120, u"Forward", u'F');
  placeindialog(startslider, 6, 144, 104, 12).setOrientation(forms::Orientation::horizontal);
  button(cancel, 6, 162, u"Cancel", u'C');
  button(close, 60, 162, u"Close", 0);
  // These two bars scroll Word's pane, not the form, once scrollpanewithbars has joined them to
  // it. They frame the area left of the buttons.
  placeindialog(vscroll, 130, 0, 12, 186).setOrientation(forms::Orientation::vertical);
  placeindialog(hscroll, 0, 186, 130, 12).setOrientation(forms::Orientation::horizontal);
  placeindialog(notebox, 0, 204, 142, 28).setLocked(true);
  notebox.setMultiLine(true);
  notebox.setBackColor(forms::kButtonFaceColor);
  notebox.setSpecialEffect(forms::SpecialEffect::etched);

  // The help panel starts hidden to the right of the 142-wide form. showtoolhelp widens the form
  // to bring it into view.
  helppanel.setVisible(false);
  helppanel.setGeometry(146, 0, 200, common::kHiddenPanelHeight);
  // The tab order follows this list, not the order the controls were created in. Extend comes
  // before Shrink, and Close before Cancel.
  std::int16_t tab = 0;
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &label1, &unitlist, &label2, &countlist, &extend, &shrink, &endslider, &expand, &restart,
           &forward, &backward, &startslider, &vscroll, &hscroll, &close, &cancel, &notebox,
           &helppanel}) {
    c->setTabIndex(tab++);
  }

  // initialise reads Word only when the form is initialised, so the constructor itself makes no
  // Word calls.
  onInitialize = [this] { initialise(); };
  // The designed caption would name the Formatter whichever tool showed the dialog; the
  // caption names the tool that did, as the Cancel tip does.
  // A tool's name is longer than the designed window's title bar: the window grows to show it
  // whole before its size is remembered, the bars that scroll the story and the box under them
  // with it, and the help panel stays right of them.
  auto tip = [this] {
    // Once the caption equals the tag, this branch is skipped on later activations and layouts, so
    // the widening happens at most once. The size is remembered every time.
    if (!tag().empty() && caption() != tag()) {
      setCaption(tag());
      if (const float more = widenfortitle(*this); more > 0) {
        vscroll.setLeft(vscroll.left() + more);
        hscroll.setWidth(hscroll.width() + more);
        notebox.setWidth(notebox.width() + more);
        helppanel.setLeft(helppanel.left() + more);
        // Placed while it had its designed width, the wider window could run off Word's.
        placeonword();
      }
    }
    rememberformsize(*this, keys_.savedHeight, keys_.savedWidth);
    cancel.setControlTipText(u"Exit " + tag());
  };
  onActivate = tip;
  onLayout = tip;
  // A new unit changes every button rule, so refresh runs again.
  unitlist.onChange = [this] { refresh(); };
  extend.onClick = [this] { doextend(); };
  shrink.onClick = [this] { doshrink(); };
  expand.onClick = [this] { doexpand(); };
  restart.onClick = [this] { dorestart(); };
  backward.onClick = [this] { domove(false); };
  forward.onClick = [this] { domove(true); };
  // Close only hides the form and keeps showagain, so the calling tool can show it again. Cancel
  // clears showagain first.
  close.onClick = [this] { hide(); };
  cancel.onClick = [this] {
    ctx_.state.showagain = false;
    hide();
  };
  // Each letter maps to a button press or to focusing a list. KeyDown keeps the letter in
  // remembershortcutletter, and KeyUp runs it in actonshortcutletter.
  letters_.add({pressbutton(u'E', extend), pressbutton(u'R', restart), pressbutton(u'K', shrink),
                pressbutton(u'X', expand), pressbutton(u'C', cancel), pressbutton(u'A', backward),
                pressbutton(u'F', forward), focusitems(u'T', countlist),
                focusitems(u'S', unitlist)});
  startslider.onChange = [this] {
    // Code that sets this slider's value while busy_ is raised, as the sync calls inside handlers
    // do, returns here without touching the selection.
    if (busy_) return;
    Raised b(busy_);
    readscroll();
    word::Selection& sel = ctx_.word.selection();
    // The slider counts characters. Below the story's character total it selects that character.
    // At the total it selects the story's last character, so the maximum always lands on a real
    // character.
    if (startslider.value() < unitcounts_[0]) {
      selectnthunit(*storyrange_, startslider.value(), u"char");
    } else {
      storyrange_->characters().item(storyrange_->characters().count()).select();
    }
    // The selection is narrowed to its first character, so the start slider always leaves a
    // one-character selection, which the end slider then takes as its minimum.
    sel.characters().item(1).select();
    syncendslider();
    indexesstale_ = true;
    refresh();
    // Restart later returns here, so moving by the slider also moves Restart's anchor.
    ctx_.state.recordedstart = static_cast<std::int32_t>(sel.start());
    follow();
    trysetfocus(startslider);
  };
  endslider.onChange = [this] {
    word::Selection& sel = ctx_.word.selection();
    // The end slider works in character positions, not counts. If its value already equals the
    // selection's end, nothing is done, which also absorbs the change that syncendslider causes.
    if (busy_ || endslider.value() == sel.end()) return;
    Raised b(busy_);
    readscroll();
    const std::int64_t start = sel.start();
    sel.setRange(start, endslider.value());
    // Word may move the start when it adjusts the new range. In that case the start slider is
    // synced too.
    if (sel.start() != start) syncstartslider();
    indexesstale_ = true;
    refresh();
    ctx_.state.recordedstart = static_cast<std::int32_t>(sel.start());
    follow();
    trysetfocus(endslider);
  };
  for (forms::ComboBox* c : {&unitlist, &countlist}) {
    // Each click on either drop button flips the shared dropdownopen state, so an open list can be
    // told apart from a closed one.
    c->onDropButtonClick = [this] { ctx_.state.dropdownopen = !ctx_.state.dropdownopen; };
  }
  struct KeyedControl {
    forms::Control* control;
    std::u16string_view topic;
    common::ControlKind kind;
    bool helpOnRightClick;
  };
  // Each entry gives the help topic and the control kind that makerkeydown passes on to the shared
  // key routing. An empty topic means the control has no help of its own. Only the lists and the
  // action buttons show help on a right click.
  const KeyedControl keyed[] = {
      {&unitlist, u"combo1", common::ControlKind::combo, true},
      {&countlist, u"combo2", common::ControlKind::combo, true},
      {&extend, u"button1", common::ControlKind::button, true},
      {&restart, u"button3", common::ControlKind::button, true},
      {&shrink, u"button4", common::ControlKind::button, true},
      {&expand, u"button5", common::ControlKind::button, true},
      {&backward, u"button7", common::ControlKind::button, true},
      {&forward, u"button8", common::ControlKind::button, true},
      {&vscroll, u"scroll1", common::ControlKind::button, false},
      {&hscroll, u"scroll2", common::ControlKind::button, false},
      {&startslider, u"scroll3", common::ControlKind::button, false},
      {&endslider, u"scroll4", common::ControlKind::button, false},
      {&close, u"", common::ControlKind::button, false},
      {&cancel, u"", common::ControlKind::button, false},
      {&notebox, u"", common::ControlKind::button, false},
      {&helppanel, u"", common::ControlKind::button, false},
  };
  for (const KeyedControl& k : keyed) {
    forms::Control* c = k.control;
    // The topic is copied into the closure as its own string, so the handler does not depend on
    // the table once the constructor returns.
    const std::u16string topic(k.topic);
    const common::ControlKind kind = k.kind;
    c->onKeyDown = [this, c, topic, kind](std::int16_t& key, std::int16_t shift) {
      makerkeydown(key, shift, topic, kind, *c);
    };
    // The unit list has no KeyUp of its own: a letter there belongs to the list.
    if (c != &unitlist) {
      c->onKeyUp = [this](std::int16_t&, std::int16_t) {
        if (letters_.kept()) actonshortcutletter();
      };
    }
    if (k.helpOnRightClick) {
      c->onMouseUp = righthelp(*this, topic);
    }
  }
  // A right click on the form itself shows the form's general help text.
  onMouseUp = righthelp(*this, u"form");
  label1.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    // The labels show the help of the lists they name, placed at the list rather than at the
    // label.
    if (button == forms::kRightButton) common::showcontrolhelp(*this, unitlist, u"combo1");
  };
  label2.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton) common::showcontrolhelp(*this, countlist, u"combo2");
  };
  // Emptied as it closes, the box would take the focus out of sight.
  notebox.onChange = [this] {
    if (!notebox.text().empty()) focustextbox(notebox, 2);
  };
  helppanel.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    // A right click on the panel closes it only while it is shown.
    if (button == forms::kRightButton && keys_.helpShown) {
      hidehelppanel(ctx_, *this, keys_.savedWidth, keys_.helpShown, keys_.shownTopic,
                    u"rubahposisiform false");
    }
  };
  // Joins the two form scroll bars to Word's pane, so using them scrolls the document behind the
  // dialog.
  scrollpanewithbars(ctx_, vscroll, hscroll);
  onQueryClose = [this](std::int16_t&, std::int16_t mode) {
    // Any close that code did not request, such as the close box, sets the closed abort flag. That
    // is how showselectionmaker can tell the close box from Close and Cancel.
    if (mode != forms::vbFormCode) ctx_.state.abortflag = AbortFlag::closed;
    // The position indexes are cut down to one slot here, and the next initialise sizes them
    // again.
    unitpositions_.assign(1, 0);
    try {
      // Hidden text was switched on only in the main text story, so only there is the saved
      // setting put back. A failing view call leaves the setting as it is.
      if (mainstory_) {
        word::View view = ctx_.word.activeWindow().activePane().view();
        if (view.showHiddenText() != savedshowhidden_) view.setShowHiddenText(savedshowhidden_);
      }
    } catch (const word::Error&) {
    }
  };
}

std::int32_t SelectionMaker::count() const {
  // A negative number in the count list gives 0, which makes the loops that step by count do
  // nothing.
  return std::max<std::int32_t>(static_cast<std::int32_t>(base::val(countlist.text())), 0);
}

void SelectionMaker::initialise() {
  word::Selection& sel = ctx_.word.selection();
  auto doc = ctx_.word.activeDocument();
  const word::StoryType story = sel.storyType();
  // Lines, pages, sections and the view changes below apply only in the main text story.
  // Everything else works in any story.
  mainstory_ = story == word::StoryType::mainText;
  if (mainstory_) {
    word::View view = ctx_.word.activeWindow().activePane().view();
    // In outline, master and web views the selection maker switches to normal view, and in print
    // preview it switches to print view, before prepareview runs.
    switch (view.type()) {
      case word::ViewType::outline:
      case word::ViewType::master:
      case word::ViewType::web:
        view.setType(word::ViewType::normal);
        break;
      case word::ViewType::printPreview:
        view.setType(word::ViewType::printView);
        break;
      default:
        break;
    }
    prepareview(ctx_);
    // Hidden text is shown for as long as the dialog is open. refresh switches it on again if
    // something turns it off, and onQueryClose restores this saved value.
    savedshowhidden_ = view.showHiddenText();
    if (!savedshowhidden_) view.setShowHiddenText(true);
  }
  // The story range and its end are cached for the life of the dialog. Every handler treats
  // storyend_ as the story's last position.
  storyrange_ = doc->storyRanges(story);
  storyend_ = storyrange_->end();
  unitcounts_.assign(11, 0);
  // Only the character total is read here. The word, sentence and paragraph totals are filled in
  // while their units are offered, and the item counts further down.
  unitcounts_[0] = countunits(*storyrange_, u"char");
  ctx_.state.recordedstart = static_cast<std::int32_t>(sel.start());
  indexesstale_ = false;

  // Counts 1 to 10 are always listed. Then come 20 to 100 by 10 when the story has at least 100
  // characters, 200 to 1000 by 100 from 1000 characters, and 2000 to 10000 by 1000 from 10000. A
  // 1500-character story therefore lists 1 to 10, 20 to 100 and 200 to 1000, and the loop stops at
  // the 10000 floor.
  std::int32_t by = 1;
  common::addnumberrange(countlist, 1, 10, true, by);
  for (auto [floor, from, to, stepBy] : {std::array<std::int32_t, 4>{100, 20, 100, 10},
                                         std::array<std::int32_t, 4>{1000, 200, 1000, 100},
                                         std::array<std::int32_t, 4>{10000, 2000, 10000, 1000}}) {
    if (unitcounts_[0] < floor) break;
    by = stepBy;
    common::addnumberrange(countlist, from, to, false, by);
  }
  countlist.setListIndex(0);

  unitpositions_.assign(13, 0);
  // The selection is collapsed to its first character so that readunitindexes counts up to the end
  // of that character.
  sel.characters().item(1).select();
  readunitindexes();
  // The forward limits are the end of the story's last character and the end of the first
  // character of the last word, sentence and paragraph. The backward limits are the start of the
  // first character and the start of the last character of the first word, sentence and paragraph.
  // If any call fails, the remaining slots stay 0.
  try {
    word::Units chars = storyrange_->characters();
    word::Units words = storyrange_->words();
    word::Units sentences = storyrange_->sentences();
    unitpositions_[5] = chars.item(chars.count()).end();
    unitpositions_[6] = words.item(words.count()).characters().item(1).end();
    unitpositions_[7] = sentences.item(sentences.count()).characters().item(1).end();
    word::Range lastPara = storyrange_->paragraphs().last().range();
    unitpositions_[8] = lastPara.characters().item(1).end();
    unitpositions_[9] = chars.item(1).start();
    word::Range w1 = words.item(1);
    unitpositions_[10] = w1.characters().item(w1.characters().count()).start();
    word::Range s1 = sentences.item(1);
    unitpositions_[11] = s1.characters().item(s1.characters().count()).start();
    word::Range p1 = storyrange_->paragraphs().first().range();
    unitpositions_[12] = p1.characters().item(p1.characters().count()).start();
  } catch (const word::Error&) {
  }

  // Each unit is guarded on its own: one that fails is just not offered.
  auto offer = [this](std::u16string_view name, auto&& test) {
    try {
      if (test()) unitlist.addItem(std::u16string(name));
    } catch (const word::Error&) {
    }
  };
  // Expanding a copy of the selection raises a word::Error when Word cannot use that unit here.
  // offer catches the error, and the unit is then not listed.
  auto probe = [&sel](word::Unit u) {
    word::Range copy = sel.range();
    copy.expand(u);
    return true;
  };
  offer(u"Character", [&] { return probe(word::Unit::character); });
  // The word total is read inside the same guard, so if counting fails, Word is not offered at
  // all.
  offer(u"Word", [&] {
    probe(word::Unit::word);
    unitcounts_[8] = countunits(*storyrange_, u"word");
    return true;
  });
  offer(u"Line", [&] {
    // Only the main text story is paged. pagecount_ is read here and later used by the Page rules
    // and by Extend and Expand.
    if (!mainstory_) return false;
    pagecount_ = sel.information(word::Information::numberOfPagesInDocument);
    return true;
  });
  offer(u"Sentence", [&] {
    probe(word::Unit::sentence);
    unitcounts_[9] = countunits(*storyrange_, u"sent");
    return true;
  });
  offer(u"Paragraph", [&] {
    probe(word::Unit::paragraph);
    unitcounts_[10] = countunits(*storyrange_, u"para");
    return true;
  });
  offer(u"Page", [&] { return mainstory_; });
  offer(u"Section", [&] { return mainstory_ && probe(word::Unit::section); });
  offer(u"All", [] { return true; });
  // Stores the count in its unitcounts_ slot and offers the unit only when the story holds at
  // least one such item.
  auto items = [this](std::size_t index, std::int32_t n) {
    unitcounts_[index] = n;
    return n > 0;
  };
  offer(u"Bookmark", [&] { return items(7, storyrange_->bookmarks().count()); });
  offer(u"Comment", [&] { return items(4, storyrange_->comments().count()); });
  offer(u"Endnote", [&] { return items(3, storyrange_->endnotes().count()); });
  offer(u"Field", [&] { return items(1, storyrange_->fields().count()); });
  offer(u"Find", [this] {
    // Word takes Find as the browse target only while its Find has something to look for.
    BrowseTargetKeeper keep(ctx_.word);
    ctx_.word.browser().setTarget(word::BrowseTarget::find);
    return true;
  });
  offer(u"Footnote", [&] { return items(2, storyrange_->footnotes().count()); });
  offer(u"Graphic", [&] { return items(6, storyrange_->inlineShapes().count()); });
  offer(u"Table", [&] { return items(5, storyrange_->tables().count()); });

  // Choosing the first unit fires the unit list's change handler while the selection is collapsed
  // at the anchor. Only after that is one character selected from the anchor.
  const std::int64_t anchor = ctx_.state.recordedstart;
  sel.setRange(anchor, anchor);
  unitlist.setListIndex(0);
  sel.setRange(anchor, sel.characters().item(1).end());
  // Choosing the unit above ran the button rules before this selection was made, and the
  // count already chosen fires no change: the rules run again on what is now selected.
  refresh();
  // With lastmoveunit_ set to the first unit and indexesstale_ false, the first move in that unit
  // reuses the indexes read above.
  lastmoveunit_ = unitlist.text();
  ctx_.state.selectionattop = false;
  {
    // While busy_ is raised, the slider setters below cannot fire their handlers back into Word.
    // The start slider runs from 1 to the character total. A 500-character story gives a large
    // change of 50 and a small change of 5. The slider is disabled when the story has one
    // character.
    Raised b(busy_);
    startslider.setMin(1);
    startslider.setMax(std::max(unitcounts_[0], 1));
    startslider.setLargeChange(step(startslider.max(), 10));
    startslider.setSmallChange(step(startslider.max(), 100));
    startslider.setEnabled(startslider.max() != startslider.min());
    startslider.setValue(static_cast<std::int32_t>(unitpositions_[1]));
    syncendslider();
  }
  try {
    setupscrollbars(ctx_, *this);
    syncscrollbars(ctx_, *this);
  } catch (const word::Error&) {
  }
  // The list is known to be closed when the dialog opens, so the toggled flag starts false.
  ctx_.state.dropdownopen = false;
  placeonword();
}

void SelectionMaker::placeonword() {
  try {
    // The form is centred first and then moved beside the selection. A failing Word call leaves
    // the form where the last successful step put it.
    centreonword(ctx_, *this);
    placebesideselection(ctx_, false, *this);
  } catch (const word::Error&) {
  }
}

void SelectionMaker::readunitindexes() {
  word::Selection& sel = ctx_.word.selection();
  const std::int64_t firstEnd = sel.characters().item(1).end();
  for (std::u16string_view u : {u"Character", u"Word", u"Sentence", u"Paragraph"}) {
    // Each count runs from the story's start to the end of the selection's first character, so it
    // is the 1-based index of the unit that holds that character.
    unitpositions_[countIndex(u)] = countunits(*storyrange_, countWord(u), 0, firstEnd);
  }
  // For an empty selection, the character count is raised by one before it becomes the start
  // slider's value.
  if (sel.start() == sel.end()) unitpositions_[1] += 1;
}

void SelectionMaker::syncstartslider() {
  word::Selection& sel = ctx_.word.selection();
  // The value is the number of characters up to the end of the selection's first character. A
  // value of n therefore means the selection starts at the story's n-th character.
  startslider.setValue(countunits(*storyrange_, u"char", 0, sel.characters().item(1).end()));
  syncendslider();
}

void SelectionMaker::syncendslider() {
  word::Selection& sel = ctx_.word.selection();
  word::Units chars = sel.characters();
  // The end slider runs from the end of the first selected character to the story's end, so it can
  // never cross the start. For example, min 10 and max 1010 give a span of 1000, a large change of
  // 100 and a small change of 10. A zero span disables the slider and leaves its steps as they
  // were.
  endslider.setMin(static_cast<std::int32_t>(chars.item(1).end()));
  endslider.setMax(static_cast<std::int32_t>(storyend_));
  const std::int64_t span = endslider.max() - endslider.min();
  if (span > 0 && span < 2) {
    endslider.setLargeChange(1);
    endslider.setSmallChange(1);
  } else if (span != 0) {
    endslider.setLargeChange(step(span, 10));
    endslider.setSmallChange(step(span, 100));
  }
  endslider.setEnabled(span != 0);
  endslider.setValue(static_cast<std::int32_t>(chars.item(chars.count()).end()));
}

// Builds a list of start and end pairs, one per item of the unit in the cached story, sorted by
// start and then by end. Any unit not handled here gives an empty list. Fields give their code
// range when codesWhenShown is set and the field shows its codes, and their result otherwise.
std::vector<Span> SelectionMaker::storyitems(std::u16string_view u, bool codesWhenShown) const {
  std::vector<Span> out;
  const word::StoryType here = ctx_.word.selection().storyType();
  auto add = [&out](const word::Range& r) { out.emplace_back(r.start(), r.end()); };
  auto notes = [&](const word::Notes& list, word::StoryType own) {
    for (std::int32_t i = 1; i <= list.count(); ++i) {
      // Inside the notes' own story a note is its text. From any other story it is its reference
      // mark, so the spans are in the same story as the selection.
      add(here == own ? list.item(i).range() : list.item(i).reference());
    }
  };
  if (u == u"Table") {
    auto t = storyrange_->tables();
    for (std::int32_t i = 1; i <= t.count(); ++i) add(t.item(i).range());
  } else if (u == u"Graphic") {
    auto g = storyrange_->inlineShapes();
    for (std::int32_t i = 1; i <= g.count(); ++i) add(g.item(i).range());
  } else if (u == u"Bookmark") {
    auto b = storyrange_->bookmarks();
    for (std::int32_t i = 1; i <= b.count(); ++i) add(b.item(i).range());
  } else if (u == u"Field") {
    auto f = storyrange_->fields();
    for (std::int32_t i = 1; i <= f.count(); ++i) {
      const word::Field field = f.item(i);
      add(codesWhenShown && field.showCodes() ? field.code() : field.result());
    }
  } else if (u == u"Footnote") {
    notes(storyrange_->footnotes(), word::StoryType::footnotes);
  } else if (u == u"Endnote") {
    notes(storyrange_->endnotes(), word::StoryType::endnotes);
  } else if (u == u"Comment") {
    auto c = storyrange_->comments();
    for (std::int32_t i = 1; i <= c.count(); ++i) {
      add(here == word::StoryType::comments ? c.item(i).range() : c.item(i).reference());
    }
  }
  std::stable_sort(out.begin(), out.end());
  return out;
}

namespace {

std::int32_t pageOf(const word::Range& r) {
  // The page of the range's active end, as Word reports it in its Information values.
  return r.information(word::Information::activeEndPageNumber);
}
word::Range firstChar(const word::Range& r) { return r.characters().item(1); }
word::Range lastChar(const word::Range& r) {
  word::Units chars = r.characters();
  return chars.item(chars.count());
}
// The character before `pos` in the range's story.
word::Range charBefore(const word::Range& r, std::int64_t pos) {
  word::Range c = r;
  c.setRange(pos - 1, pos);
  // The check runs after setRange. A start that Word clamped away from pos minus 1, or a pos at or
  // before 0, raises valueOutOfRange, so the guarded rules treat that case as a failed Word call.
  if (c.start() != pos - 1 || pos <= 0) word::Error::valueOutOfRange();
  return c;
}

}  // namespace

void SelectionMaker::refresh() {
  word::Selection& sel = ctx_.word.selection();
  const std::int64_t s = sel.start();
  const std::int64_t e = sel.end();
  const std::u16string u = unit();
  // A rule whose Word call fails leaves its buttons as the rules before it set them.
  auto guarded = [](auto&& rule) {
    try {
      rule();
    } catch (const word::Error&) {
    }
  };
  // These are the defaults that every unit starts from. Restart is enabled only when the selection
  // reaches past its first character. Shrink and Expand start disabled, and each unit's rules
  // below decide them.
  extend.setEnabled(e != storyend_);
  restart.setEnabled(false);
  guarded([&] {
    restart.setEnabled(e != firstChar(sel).end() && selectionhasunits(ctx_, u"char", 1));
  });
  shrink.setEnabled(false);
  expand.setEnabled(false);
  backward.setEnabled(true);
  forward.setEnabled(true);

  if (u == u"Character") {
    guarded([&] {
      // While a move is in progress (moving_), the Shrink and Expand rules are skipped, so after
      // Forward or Backward both stay disabled.
      if (!moving_) shrink.setEnabled(selectionhasunits(ctx_, u"char", 1));
    });
    // Backward is allowed once the start is past the story's first character. Forward is allowed
    // while the end is before the story's end.
    backward.setEnabled(s > unitpositions_[9]);
    forward.setEnabled(e < storyend_);
  } else if (u == u"Word" || u == u"Sentence" || u == u"Paragraph") {
    guarded([&] {
      const word::Unit wu = wordUnit(u);
      word::Range first = firstChar(sel);
      first.expand(wu);
      word::Range last = lastChar(sel);
      last.expand(wu);
      if (!moving_) {
        shrink.setEnabled(selectionhasunits(ctx_,
                                            u == u"Word"       ? u"word"
                                            : u == u"Sentence" ? u"sentence"
                                                               : u"para",
                                            1));
        // Whole paragraphs count from a Start at or after the first one's.
        const bool whole = u == u"Paragraph" ? first.start() >= s && e >= last.end()
                                             : first.start() == s && last.end() == e;
        expand.setEnabled(!whole);
      }
      const std::size_t k = countIndex(u);
      // For Word, k is 2, so Backward needs the first word to start after the backward limit in
      // slot 10, and Forward needs the last word to end before the forward limit in slot 6.
      backward.setEnabled(first.start() > unitpositions_[k + 8]);
      forward.setEnabled(last.end() < unitpositions_[k + 4]);
    });
  } else if (u == u"Line") {
    guarded([&] {
      if (!moving_) {
        // Shrink needs the selection's first and last characters to be on different lines.
        shrink.setEnabled(firstChar(sel).information(word::Information::firstCharacterLineNumber) !=
                          lastChar(sel).information(word::Information::firstCharacterLineNumber));
      }
    });
    guarded([&] {
      const auto before = sel.previous(word::Unit::line, 1);
      const auto after = sel.next(word::Unit::line, 1);
      // A missing neighbour line counts as position 0, which fails the greater-than-0 tests, so
      // Expand looks only at lines that exist.
      const std::int64_t beforeEnd = before ? before->end() : 0;
      const std::int64_t afterStart = after ? after->start() : 0;
      if (!moving_) {
        expand.setEnabled((beforeEnd > 0 && beforeEnd != s) || (afterStart > 0 && afterStart != e));
      }
      backward.setEnabled(before.has_value());
      forward.setEnabled(after.has_value());
    });
  } else if (u == u"Page") {
    guarded([&] {
      const word::Range lastC = lastChar(sel);
      const std::int32_t p1 = pageOf(firstChar(sel));
      const std::int32_t pl = pageOf(lastC);
      // Backward is disabled only when the selection starts on page 1. Forward is disabled when
      // both the last character and its collapsed start lie on the document's last page.
      backward.setEnabled(p1 != 1);
      word::Range atLast = lastC;
      atLast.collapse(word::Collapse::start);
      forward.setEnabled(!(pl == pagecount_ && pageOf(atLast) == pl));
      if (moving_) return;
      guarded([&] {
        const std::int32_t pb = pageOf(charBefore(sel, lastC.start()));
        // Shrink needs the selection to span more than one page, an end of at least 2, and the
        // character before the last one to be on a page other than the first.
        shrink.setEnabled(pl != p1 && e >= 2 && p1 != pb);
      });
      guarded([&] {
        const std::int64_t mainEnd = sel.document().content().end();
        const std::int32_t pb = pageOf(charBefore(sel, lastC.start()));
        // For a selection that starts at the story's start, Expand depends only on whether the end
        // is short of the main text's end and on a page already reached.
        if (s == 0) {
          expand.setEnabled(e < mainEnd && pl == pb);
          return;
        }
        word::Range content = sel.document().content();
        const word::Range docFirst = firstChar(content);
        const word::Range docLast = lastChar(content);
        // Expand is enabled when the selection starts right after the document's first character,
        // or ends at its last character while on an earlier page than it. Otherwise it is decided
        // by comparing the pages of the one or two characters before the start.
        if (s == docFirst.end() || (e == docLast.start() && pl != pageOf(docLast))) {
          expand.setEnabled(true);
        } else if (e < mainEnd && pl == pb) {
          expand.setEnabled(true);
        } else {
          const word::Range before1 = charBefore(sel, s);
          if (p1 != pageOf(before1)) {
            expand.setEnabled(true);
          } else {
            expand.setEnabled(pageOf(charBefore(sel, s - 1)) == pageOf(before1));
          }
        }
      });
    });
  } else if (u == u"Section") {
    guarded([&] {
      word::Sections mine = sel.sections();
      word::Sections all = storyrange_->sections();
      if (!moving_) {
        // Shrink needs at least two sections and a start before the last section's start. Expand
        // is disabled only when the selection covers its sections exactly.
        shrink.setEnabled(mine.count() >= 2 && s < mine.last().range().start());
        expand.setEnabled(!(mine.first().range().start() == s && mine.last().range().end() == e));
      }
      // Section indexes are compared with the story's first and last sections, so Backward and
      // Forward stop at the story's ends.
      backward.setEnabled(mine.first().index() != all.first().index());
      forward.setEnabled(mine.last().index() != all.last().index());
    });
  } else if (u == u"All") {
    // Expand is enabled while the selection is not the whole story. Moving has no meaning for All.
    if (s != storyrange_->start() || e != storyend_) expand.setEnabled(true);
    backward.setEnabled(false);
    forward.setEnabled(false);
  } else if (isItemUnit(u)) {
    const bool notes = u == u"Footnote" || u == u"Endnote" || u == u"Comment";
    guarded([&] {
      // Shrink compares a field by its code while it shows it.
      std::vector<Span> inside;
      for (const Span& it : storyitems(u, true)) {
        // These are the items that overlap the selection. With items (10,20) and (30,40), a
        // selection 15 to 35 overlaps both, but the first starts before the selection, so Shrink
        // stays disabled. From 5 to 35 both start inside, so Shrink is enabled.
        if (it.first < e && it.second > s) inside.push_back(it);
      }
      const auto n = static_cast<std::int32_t>(inside.size());
      // For notes and comments, the Shrink rule is applied even during a move.
      if (n > 0 && (notes || !moving_)) {
        const Span a1 = inside.front();
        shrink.setEnabled(a1.first < e && ((n == 1 && a1.first > s) || (n > 1 && a1.first >= s)));
      }
      if (u == u"Table" && n > 0 && !moving_) {
        // Expand for tables is disabled only when the selection already covers every table it
        // touches.
        expand.setEnabled(!(inside.front().first >= s && e >= inside.back().second));
      }
    });
    guarded([&] {
      const std::vector<Span> items = storyitems(u);
      if (!items.empty()) {
        // Backward is disabled when the selection starts before the first item ends. Forward is
        // disabled when it ends after the last item starts. With no items, both keep their default
        // state.
        backward.setEnabled(!(s < items.front().second));
        forward.setEnabled(!(e > items.back().first));
      }
    });
    guarded([&] {
      const std::vector<Span> items = storyitems(u, true);
      // Extend needs an item that ends after the selection.
      extend.setEnabled(!items.empty() && items.back().second > e);
    });
    guarded([&] {
      if (!notes) return;
      const word::StoryType own = u == u"Footnote"  ? word::StoryType::footnotes
                                  : u == u"Endnote" ? word::StoryType::endnotes
                                                    : word::StoryType::comments;
      // In the notes' own story the selection already shows the note, so only from other stories
      // does the box show the last note or comment inside the selection, with its author or number
      // in the tip.
      if (sel.storyType() == own) return;
      if (u == u"Comment") {
        auto c = sel.comments();
        if (c.count() == 0) return;
        auto last = c.item(c.count());
        notebox.setText(last.range().text());
        notebox.setControlTipText(u"Last Comment (Created By " + last.author() + u") Content");
      } else {
        auto list = u == u"Footnote" ? sel.footnotes() : sel.endnotes();
        if (list.count() == 0) return;
        auto last = list.item(list.count());
        notebox.setText(last.range().text());
        notebox.setControlTipText((u == u"Footnote" ? u"Footnote " : u"Endnote ") +
                                  base::cstr(last.index()) + u" Content");
      }
      notebox.setSelStart(0);
    });
  } else if (u == u"Find") {
    guarded([&] {
      if (moving_ || !selectionhasunits(ctx_, u"char", 1)) return;
      word::Find& find = sel.find();
      const std::u16string what = find.text();
      const std::u16string here = sel.text();
      // An empty Find text always allows Shrink. Otherwise the selection must contain the Find
      // text, matched exactly when Find matches case and through searchnocase when it does not.
      shrink.setEnabled(what.empty() || (find.matchCase() ? here.find(what) != std::u16string::npos
                                                          : common::searchnocase(here, what) > 0));
    });
    backward.setEnabled(s != 0);
    forward.setEnabled(e != storyend_);
  }
  shownotebox();
  // While resizing_ or moving_ is set, the calling handler sets the focus itself, so refresh does
  // not pull the focus to the unit list.
  if (!moving_ && !resizing_) unitlist.setFocus();
  guarded([&] {
    if (mainstory_) {
      word::View view = ctx_.word.activeWindow().activePane().view();
      // Hidden text is switched on again after every refresh, because Word calls made by the rules
      // can change the view.
      if (!view.showHiddenText()) view.setShowHiddenText(true);
    }
  });
}

void SelectionMaker::shownotebox() {
  const std::u16string u = unit();
  word::Selection& sel = ctx_.word.selection();
  // The box is wanted only for Footnote, Endnote and Comment, outside their own story, when
  // selectionhasunits reports such items in the selection. A failing check counts as not wanted.
  bool wanted = false;
  try {
    // In the notes' own story the selection is the note's text already: no box there.
    if (u == u"Footnote") {
      wanted = sel.storyType() != word::StoryType::footnotes && selectionhasunits(ctx_, u"foot", 0);
    } else if (u == u"Endnote") {
      wanted = sel.storyType() != word::StoryType::endnotes && selectionhasunits(ctx_, u"end", 0);
    } else if (u == u"Comment") {
      wanted = sel.storyType() != word::StoryType::comments && selectionhasunits(ctx_, u"com", 0);
    }
  } catch (const word::Error&) {
  }
  rememberformsize(*this, keys_.savedHeight, keys_.savedWidth);
  const double boxBottom = notebox.top() + notebox.height();
  // A non-empty tip marks the box as shown. heightbeforebox_ holds the height to return to, and 0
  // means there is nothing to restore.
  if (!wanted && !notebox.controlTipText().empty()) {
    if (heightbeforebox_ != 0) {
      setHeight(heightbeforebox_);
      keys_.savedHeight = heightbeforebox_;
    }
    heightbeforebox_ = 0;
    notebox.setControlTipText(u"");
    notebox.setText(u"");
    const float scrollBottom = hscroll.top() + hscroll.height();
    if (keys_.helpShown && helppanel.top() + helppanel.height() > scrollBottom) {
      // The help panel is cut back to the bottom of the scroll bars so it does not hang below the
      // smaller form.
      helppanel.setHeight(scrollBottom - helppanel.top());
    }
  } else if (wanted && heightbeforebox_ == 0) {
    try {
      // Room down to the box's bottom, in this host's frame.
      setinsidesize(*this, ctx_.units, insideWidth(), boxBottom);
      const double wordHeight = ctx_.word.height();
      const double height = formunitstopoints(ctx_, this->height(), true);
      const double top = formunitstopoints(ctx_, this->top(), true);
      if (height < wordHeight && top + height > wordHeight) {
        setTop(static_cast<float>(pointstoformunits(ctx_, wordHeight - height, true)));
      }
    } catch (const word::Error&) {
    }
    // The height before growing is kept for the shrink back, and the grown height becomes the one
    // remembered.
    heightbeforebox_ = keys_.savedHeight;
    keys_.savedHeight = height();
    if (keys_.helpShown) helppanel.setHeight(static_cast<float>(boxBottom) - helppanel.top());
  }
}

void SelectionMaker::focusfirst(std::initializer_list<forms::CommandButton*> buttons) {
  // Takes the first enabled button in the order given. If none is enabled, the focus stays where
  // it was.
  for (forms::CommandButton* b : buttons) {
    if (b->enabled()) {
      b->setFocus();
      return;
    }
  }
}

void SelectionMaker::extendbyitems(std::int64_t& newend) {
  word::Selection& sel = ctx_.word.selection();
  const std::vector<Span> items = storyitems(unit());
  const std::int32_t n = count();
  std::int32_t counter = 1;
  // Items ending at or before the current end are skipped. Each item taken collapses the selection
  // at its end, so the next comparison starts from there. With ends 10, 20, 30 and 40, a selection
  // ending at 12 and a count of 2, newend becomes 20 and then 30.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].second <= sel.end()) continue;
    newend = items[i].second;
    // The loop stops after count items or at the last item, leaving the end of the last item
    // reached in newend.
    if (i + 1 == items.size() || counter >= n) return;
    sel.setRange(newend, newend);
    ++counter;
  }
}

void SelectionMaker::shrinkbyitems(std::int64_t& newend, std::int64_t start0) {
  word::Selection& sel = ctx_.word.selection();
  const std::vector<Span> items = storyitems(unit());
  const std::int32_t n = count();
  std::int32_t counter = 1;
  // Walks from the last item down, taking items that start after the selection's start and end
  // within the current end. Each one moves the end back to its start. With start 5, end 45, item
  // (30,40) and a count of 1, the new end is 30.
  for (std::size_t i = items.size(); i-- > 0;) {
    if (!(items[i].first > start0 && items[i].second <= newend)) continue;
    newend = items[i].first;
    if (i == 0 || counter >= n) return;
    sel.setRange(newend, newend);
    ++counter;
  }
}

namespace {

// Browses to the next (previous) occurrence of the Find text, Find made the browse target
// first.
void browsefind(word::Application& app, bool forwardBrowse) {
  word::Browser& browser = app.browser();
  // Only a different target is written, and the caller's BrowseTargetKeeper restores the one that
  // was there before.
  if (browser.target() != word::BrowseTarget::find) browser.setTarget(word::BrowseTarget::find);
  if (forwardBrowse) {
    browser.next();
  } else {
    browser.previous();
  }
}

}  // namespace

bool SelectionMaker::extendbyfind(std::int64_t end0, std::int64_t& newend) {
  word::Selection& sel = ctx_.word.selection();
  // Each pass collapses to the end and browses to the next occurrence. A later end moves newend to
  // the end of that occurrence's last character.
  for (std::int32_t k = 0; k < count(); ++k) {
    sel.collapse(word::Collapse::end);
    browsefind(ctx_.word, true);
    const std::int64_t before = newend;
    if (sel.end() > newend) {
      newend = lastChar(sel).end();
    } else if (sel.end() <= end0) {
      return false;  // wrapped to the story's start
    }
    // The loop stops at the story's end or when an occurrence gives no new end. An end that did
    // not pass the old end is pushed one character past it before the next search.
    if (newend >= storyend_ || newend == before) break;
    if (newend <= end0 && end0 + 1 < storyend_) newend = end0 + 1;
    sel.setRange(newend, newend);
  }
  return true;
}

bool SelectionMaker::shrinkbyfind(std::int64_t start0, std::int64_t end0, std::int64_t& newend) {
  word::Selection& sel = ctx_.word.selection();
  // Searching backward from the end, each occurrence found moves newend to its start.
  sel.collapse(word::Collapse::end);
  std::int32_t found = 0;
  while (sel.start() > start0) {
    browsefind(ctx_.word, false);
    // An occurrence at or after the current new end means the search wrapped round. false tells
    // doshrink to skip its follow-up search.
    if (sel.start() >= newend) return false;  // wrapped to the story's end
    newend = sel.start();
    ++found;
    // The loop stops once an occurrence reaches the old end, reaches the start, or count
    // occurrences have been found.
    if (sel.end() >= end0 || sel.start() <= start0 || found >= count()) break;
    sel.collapse(word::Collapse::start);
  }
  return true;
}

void SelectionMaker::doextend() {
  // Keyboard shortcuts call this directly, so a disabled Extend is checked here as well.
  if (!extend.enabled()) return;
  Raised b(busy_);
  // The scroll position is read before the selection changes, so follow can bring Word back to it.
  readscroll();
  BrowseTargetKeeper keep(ctx_.word);
  word::Selection& sel = ctx_.word.selection();
  const std::int64_t start0 = sel.start();
  const std::int64_t end0 = sel.end();
  const word::StoryType story = sel.storyType();
  const std::u16string u = unit();
  const std::int32_t n = count();
  std::int64_t newend = end0;
  try {
    bool found = true;
    if (isCountedUnit(u)) {
      // Word moves only the end by n units. The end is then taken from the last selected
      // character, since counted units and Line have already set the start.
      sel.moveEnd(wordUnit(u), n);
      newend = lastChar(sel).end();
    } else if (u == u"Line") {
      for (std::int32_t k = 0; k < n; ++k) {
        sel.moveEnd(word::Unit::line, 1);
        // When Word's line move did not pass the old end, the search goes on one character at a
        // time from there until a line move does pass it or the story's end is reached. The start
        // is then put back at the original start.
        if (sel.end() <= newend && sel.end() < storyend_) {
          // A line end Word did not pass: go on from the character after it.
          std::int64_t p = sel.end();
          for (;;) {
            sel.setRange(p, p + 1);
            sel.moveEnd(word::Unit::line, 1);
            if (sel.end() > p || sel.end() >= storyend_ || p + 1 >= storyend_) break;
            ++p;
          }
          sel.setRange(start0, sel.end());
        }
        newend = sel.end();
        if (newend >= storyend_) break;
      }
    } else if (u == u"Page" || u == u"Section") {
      const auto item = u == u"Page" ? word::GoToItem::page : word::GoToItem::section;
      // Collapsing to the end and going n minus 1 pages or sections forward reaches the n-th one.
      // goToNext then reaches the start of the next one, which becomes the new end.
      sel.collapse(word::Collapse::end);
      if (n > 1) sel.goTo(item, word::GoToDirection::next, n - 1);
      newend = sel.end();
      const std::int64_t before = sel.end();
      sel.goToNext(item);
      if (sel.end() != before) {
        newend = sel.end();  // the start of the page or section after the n-th
      } else if (u == u"Page") {
        // No next page or section means the last one was reached. On the last page the end is the
        // main text's end, and in the last section it is the story's end.
        if (pageOf(lastChar(sel)) == pagecount_) newend = sel.document().content().end();
      } else if (sel.sections().last().index() == storyrange_->sections().count()) {
        newend = storyend_;
      }
    } else if (u == u"All") {
      newend = storyend_;
    } else if (u == u"Field") {
      std::int32_t m = sel.fields().count();
      std::int32_t counter = 1;
      // With no field in the selection, nextField selects the next field, which counts as the
      // first of the n.
      if (m == 0) {
        // A field found this way is the first of the n.
        sel.nextField();
        m = sel.fields().count();
        counter = 2;
      }
      if (m > 0 && counter <= n) {
        // For example, with fields 3 and 4 selected and a count of 2, the target is 4 + 2 - 1 + 1,
        // so field 6 is selected, or the story's last field when there are fewer than 6.
        const std::int32_t target = sel.fields().last().index() + n - counter + 1;
        word::Fields all = storyrange_->fields();
        (target <= all.count() ? all.item(target) : all.last()).select();
      }
      newend = lastChar(sel).end();
    } else if (isItemUnit(u)) {
      extendbyitems(newend);
    } else if (u == u"Find") {
      found = extendbyfind(end0, newend);
    }
    // GoTo, browse and field moves can land in another story, such as a note's. The selection then
    // returns to the cached story and to the range it had before.
    if (sel.storyType() != story) {
      sel.setFrom(*storyrange_);
      sel.setRange(start0, end0);
    } else if (!isCountedUnit(u) && u != u"Line") {
      sel.setRange(start0, newend);
    }
    if (sel.end() <= end0 && sel.end() < storyend_) {
      if (isCountedUnit(u)) {
        word::Range grow = sel.range();
        while (grow.end() <= end0 && grow.end() < storyend_) grow.setEnd(grow.end() + 1);
        sel.setRange(start0, grow.end());
      } else if (u == u"Find" && found) {
        // The occurrence ended inside the selection: on to the next ones.
        std::int64_t lastEnd = sel.end();
        // The guard caps the loop at one pass per story position. Stopping at the same end, or
        // before the start, puts the original range back.
        for (std::int64_t guard = 0; sel.end() <= end0 && guard < storyend_; ++guard) {
          sel.collapse(word::Collapse::end);
          browsefind(ctx_.word, true);
          if (sel.end() == lastEnd || sel.end() <= start0) {
            sel.setRange(start0, end0);
            break;
          }
          lastEnd = sel.end();
          sel.setRange(start0, lastEnd);
        }
      }
    }
    // Extend never leaves the selection shorter than it was.
    if (sel.end() <= end0) sel.setRange(start0, end0);
    {
      Raised r(resizing_);
      refresh();
    }
    // An unchanged selection means there was nothing to extend to, so Extend is disabled until the
    // next refresh.
    if (sel.start() == start0 && sel.end() == end0) extend.setEnabled(false);
    follow();
    indexesstale_ = true;
    // With the start unchanged, only the end slider needs its value. Otherwise both sliders are
    // synced.
    if (sel.start() == start0) {
      endslider.setValue(static_cast<std::int32_t>(sel.end()));
    } else {
      syncstartslider();
    }
    if (u == u"All") {
      // After All there is nothing left to extend, so the focus goes to Expand if it is enabled.
      focusfirst({&expand});
    } else {
      focusfirst({&extend, &shrink});
    }
  } catch (const word::Error&) {
    // Any Word failure puts the original selection back and disables Extend.
    sel.setRange(start0, end0);
    follow();
    extend.setEnabled(false);
    indexesstale_ = true;
  }
}

void SelectionMaker::doshrink() {
  if (!shrink.enabled()) return;
  Raised b(busy_);
  readscroll();
  BrowseTargetKeeper keep(ctx_.word);
  word::Selection& sel = ctx_.word.selection();
  const std::int64_t start0 = sel.start();
  const std::int64_t end0 = sel.end();
  const word::StoryType story = sel.storyType();
  const std::u16string u = unit();
  const std::int32_t n = count();
  std::int64_t newend = end0;
  try {
    bool found = true;
    if (isCountedUnit(u)) {
      const std::int32_t k = countunits(sel.range(), countWord(u));
      // With more than n units selected, the end moves back n units. With n or fewer, only the
      // first unit, or at least one character, stays selected. Five words with a count of 2 leave
      // three words, and two words with a count of 2 leave the first word.
      if (k > n) {
        sel.moveEnd(wordUnit(u), -n);
      } else if (k > 0) {
        word::Range first = firstChar(sel);
        if (u != u"Character") first.expand(wordUnit(u));
        sel.setRange(start0, std::max(first.end(), start0 + 1));
      }
      newend = sel.end();
    } else if (u == u"Line") {
      std::int64_t previousEnd = end0;
      for (std::int32_t k = 0; k < n; ++k) {
        sel.moveEnd(word::Unit::line, -1);
        // A line move that reaches the start undoes that step and stops.
        if (sel.end() <= start0) {
          sel.setRange(start0, previousEnd);
          break;
        }
        // When Word did not move back, the search steps back one character at a time from the
        // previous end until a line move ends before it. That becomes the new end.
        if (sel.end() >= previousEnd) {
          // Word did not go back a line: walk back to the end of the line before.
          const std::int64_t e = previousEnd;
          for (std::int64_t q = e; q > start0; --q) {
            sel.setRange(q - 1, q);
            sel.moveEnd(word::Unit::line, 1);
            if (sel.end() < e) break;
          }
          sel.setRange(start0, sel.end());
        }
        previousEnd = sel.end();
      }
      newend = sel.end();
    } else if (u == u"Page") {
      std::int32_t counter = 1;
      const word::Range lastC = lastChar(sel);
      const std::int32_t page = pageOf(lastC);
      // If the character before the last one is on the same page as the last one, going to that
      // page's start drops the page and counts as one step.
      if (pageOf(charBefore(sel, lastC.start())) == page) {
        sel.goTo(word::GoToItem::page, word::GoToDirection::absolute, page);
        ++counter;
      }
      if (counter <= n) {
        sel.collapse(word::Collapse::end);
        sel.goTo(word::GoToItem::page, word::GoToDirection::previous, n - counter + 1);
        // When going back reaches or passes the start, the end becomes the start of the page after
        // the start. That keeps the first page selected.
        if (sel.start() <= start0) {
          sel.setRange(start0, start0);
          sel.goToNext(word::GoToItem::page);
        }
      }
      newend = sel.end();
    } else if (u == u"Section") {
      word::Sections mine = sel.sections();
      // The end moves to the end of the section n before the last one. With n or fewer sections,
      // only the first section is kept.
      newend =
          mine.count() > n ? mine.item(mine.count() - n).range().end() : mine.first().range().end();
    } else if (u == u"Field") {
      word::Fields mine = sel.fields();
      const std::int32_t m = mine.count();
      // Selects the field n places from the last one inside the selection. The new end is that
      // field's start, so it and the fields after it are dropped. With 4 fields and a count of 1,
      // only the fourth is dropped.
      if (m > 0) (m > n ? mine.item(m - n + 1) : mine.first()).select();
      newend = firstChar(sel).start();
    } else if (isItemUnit(u)) {
      shrinkbyitems(newend, start0);
    } else if (u == u"Find") {
      found = shrinkbyfind(start0, end0, newend);
    }
    if (sel.storyType() != story) {
      sel.setFrom(*storyrange_);
      sel.setRange(start0, end0);
    } else if (!isCountedUnit(u) && u != u"Line") {
      sel.setRange(start0, newend);
    }
    if (sel.end() >= end0 && u == u"Find" && found) {
      // The occurrence started inside the selection but ends after it: back to earlier ones.
      sel.setRange(end0, end0);
      std::int64_t lastEnd = end0;
      for (std::int64_t guard = 0; sel.end() >= end0 && guard < storyend_; ++guard) {
        browsefind(ctx_.word, false);
        if (sel.end() == lastEnd || sel.end() <= start0) {
          sel.setRange(start0, end0);
          break;
        }
        lastEnd = sel.end();
        const word::Range occurrence = sel.range();
        sel.setRange(start0, lastEnd);
        if (sel.end() < end0) break;
        sel.setFrom(occurrence);
      }
    }
    // Shrink never moves the start and never empties the selection.
    if (sel.end() <= start0 || sel.start() < start0 || sel.start() != start0) {
      sel.setRange(start0, end0);
    }
    {
      Raised r(resizing_);
      refresh();
    }
    // An unchanged selection means there was nothing to shrink, so Shrink is disabled until the
    // next refresh.
    if (sel.start() == start0 && sel.end() == end0) shrink.setEnabled(false);
    follow();
    if (sel.start() == start0) {
      endslider.setValue(static_cast<std::int32_t>(sel.end()));
    } else {
      syncstartslider();
    }
    focusfirst({&shrink, &extend});
    indexesstale_ = true;
  } catch (const word::Error&) {
    sel.setRange(start0, end0);
    follow();
    shrink.setEnabled(false);
    indexesstale_ = true;
    focusfirst({&extend});
  }
}

void SelectionMaker::doexpand() {
  if (!expand.enabled()) return;
  // Unlike Extend and Shrink, Expand keeps going past a failing Word call. Each of the three steps
  // is guarded on its own.
  Raised b(busy_);
  readscroll();
  BrowseTargetKeeper keep(ctx_.word);
  word::Selection& sel = ctx_.word.selection();
  const std::int64_t start0 = sel.start();
  const std::int64_t end0 = sel.end();
  const std::u16string u = unit();
  // Each step on its own: a failing one is skipped.
  auto step = [](auto&& action) {
    try {
      action();
    } catch (const word::Error&) {
    }
  };
  step([&] {
    if (u == u"Page") {
      // Page expands from the start of the first character's page to the start of the page after
      // the last character's page, or to the main text's end on the last page.
      const std::int32_t p1 = pageOf(firstChar(sel));
      const std::int32_t pl = pageOf(lastChar(sel));
      std::int64_t stop = sel.document().content().end();
      if (pl != pagecount_) {
        sel.goTo(word::GoToItem::page, word::GoToDirection::absolute, pl + 1);
        stop = sel.end();
      }
      sel.goTo(word::GoToItem::page, word::GoToDirection::absolute, p1);
      sel.setRange(sel.start(), stop);
    } else if (u == u"Word" || u == u"Sentence" || u == u"Paragraph" || u == u"Line" ||
               u == u"Section") {
      sel.expand(wordUnit(u));
    } else if (u == u"Table") {
      sel.expand(word::Unit::table);
    } else {
      sel.expand(word::Unit::story);
    }
  });
  step([&] {
    // The second step runs only when Word's expand left the selection unchanged. It then sets the
    // range from the outer bounds of the selected units.
    if (sel.start() != start0 || sel.end() != end0) return;
    if (u == u"Word") {
      word::Units words = sel.words();
      sel.setRange(words.item(1).start(), words.item(words.count()).end());
    } else if (u == u"Sentence") {
      word::Range first = firstChar(sel);
      first.expand(word::Unit::sentence);
      word::Range last = lastChar(sel);
      last.expand(word::Unit::sentence);
      sel.setRange(first.start(), last.end());
    } else if (u == u"Paragraph") {
      word::Paragraphs paras = sel.paragraphs();
      sel.setRange(paras.first().range().start(), paras.last().range().end());
    } else if (u == u"Section") {
      word::Sections sections = sel.sections();
      sel.setRange(sections.first().range().start(), sections.last().range().end());
    } else if (u == u"All") {
      sel.setRange(0, storyrange_->storyLength());
    }
  });
  step([&] {
    // Expand never moves the start forward. A start that Word moved later is put back, and the end
    // is kept.
    if (sel.start() > start0) sel.setRange(start0, lastChar(sel).end());
  });
  refresh();
  follow();
  indexesstale_ = true;
  step([&] {
    if (sel.start() == start0) {
      endslider.setValue(static_cast<std::int32_t>(sel.end()));
    } else {
      syncstartslider();
    }
  });
  if (u == u"All") {
    // After All there is nothing more to do, so the focus goes to Close.
    trysetfocus(close);
  } else {
    focusfirst({&extend, &restart});
  }
}

void SelectionMaker::dorestart() {
  // Restart has no enabled check, so a key can run it at any time.
  Raised b(busy_);
  readscroll();
  word::Selection& sel = ctx_.word.selection();
  const std::int64_t anchor = ctx_.state.recordedstart;
  sel.setRange(anchor, anchor);
  // Setting the list index to 0 fires the unit list's change handler, which refreshes. If the
  // index is already 0 no change fires, so refresh is called here.
  if (unitlist.listIndex() == 0) {
    refresh();
  } else {
    unitlist.setListIndex(0);
  }
  // Only the character at the anchor is left selected. That is what Restart's tip promises.
  sel.setRange(anchor, firstChar(sel).end());
  follow();
  syncstartslider();
  focusfirst({&extend, &expand});
}

void SelectionMaker::movetonthitem(std::int64_t& pos, bool forwardMove) {
  word::Selection& sel = ctx_.word.selection();
  const std::vector<Span> items = storyitems(unit());
  if (items.empty()) return;
  const std::int32_t n = count();
  std::int32_t counter = 1;
  // Counting starts at pos. Forward takes each item that starts after the current position, and
  // backward each that starts before it. With starts 10, 20 and 30, pos 15, forward and a count of
  // 2, pos becomes 20 and then 30.
  sel.setRange(pos, pos);
  const auto last = static_cast<std::ptrdiff_t>(items.size()) - 1;
  for (std::ptrdiff_t i = forwardMove ? 0 : last; forwardMove ? i <= last : i >= 0;
       i += forwardMove ? 1 : -1) {
    const std::int64_t at = items[static_cast<std::size_t>(i)].first;
    if (forwardMove ? at <= sel.start() : at >= sel.start()) continue;
    pos = at;
    sel.setRange(pos, pos);
    if ((forwardMove ? i == last : i == 0) || counter >= n) return;
    ++counter;
  }
}

void SelectionMaker::movefromselecteditems(std::int64_t& pos, bool forwardMove) {
  const word::Selection& sel = ctx_.word.selection();
  const std::vector<Span> items = storyitems(unit());
  std::vector<std::size_t> mine;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Collects the indexes of the items that overlap the selection.
    if (items[i].first < sel.end() && items[i].second > sel.start()) mine.push_back(i);
  }
  if (mine.empty()) return;
  const auto n = static_cast<std::ptrdiff_t>(count());
  const auto last = static_cast<std::ptrdiff_t>(items.size()) - 1;
  // The target is count places past the last held item, or before the first held one, clamped to
  // the list. With items 2 and 3 of 6 held and a count of 2, forward targets item 5 and backward
  // item 0.
  const std::ptrdiff_t target = forwardMove ? static_cast<std::ptrdiff_t>(mine.back()) + n
                                            : static_cast<std::ptrdiff_t>(mine.front()) - n;
  pos = items[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(target, 0, last))].first;
}

void SelectionMaker::selectwholeunit() {
  word::Selection& sel = ctx_.word.selection();
  const std::u16string u = unit();
  // After a move, a word, sentence or paragraph not yet held whole is expanded to that unit.
  if (u == u"Word" || u == u"Sentence" || u == u"Paragraph") {
    const std::u16string_view held = u == u"Word"       ? u"word"
                                     : u == u"Sentence" ? u"sentence"
                                                        : u"para";
    if (!selectionhasunits(ctx_, held, 1)) sel.expand(wordUnit(u));
  } else if (u == u"Table") {
    if (!selectionhasunits(ctx_, u"tabel", 1)) sel.tables().first().range().select();
  } else if (u == u"Bookmark" || u == u"Footnote" || u == u"Endnote" || u == u"Comment") {
    const std::u16string_view held = u == u"Bookmark"   ? u"book"
                                     : u == u"Footnote" ? u"foot"
                                     : u == u"Endnote"  ? u"end"
                                                        : u"com";
    if (selectionhasunits(ctx_, held, 1)) return;
    for (const Span& it : storyitems(u)) {
      // The item that starts where the move landed is selected, at least one character long, so a
      // zero-length item still gives a visible selection.
      if (it.first == sel.start()) {
        sel.setRange(it.first, std::max(it.second, it.first + 1));
        return;
      }
    }
  } else if (u == u"Find") {
    // For Find, the next occurrence after the landing point is selected.
    sel.collapse(word::Collapse::start);
    browsefind(ctx_.word, true);
  }
}

bool SelectionMaker::movecounted(std::u16string_view u, bool forwardMove, std::int32_t k,
                                 std::int64_t& pos) {
  word::Selection& sel = ctx_.word.selection();
  const std::int32_t n = count();
  const std::size_t idx = countIndex(u);
  // A reference, so a step or jump updates the stored index of the unit directly.
  std::int64_t& index = unitpositions_[idx];
  const std::int32_t total = unitcounts_[totalIndex(u)];
  // The limits: forward 5..8, backward 9..12.
  const std::int64_t limit = unitpositions_[idx + (forwardMove ? 4 : 8)];
  // At or past the limit in the direction of the move, nothing is done, and false ends domove's
  // loop.
  if (forwardMove ? pos >= limit : pos <= limit) return false;
  // Counts up to 10 in characters or words move one unit per call. domove repeats the call while
  // it returns true. A step counts only when the new unit lands right next to the old one.
  if (n <= 10 && (u == u"Character" || u == u"Word")) {
    // A step to the neighbouring unit, as long as it lands next to where the last one was.
    if (u == u"Character") {
      if (forwardMove) {
        const auto after = firstChar(sel).next(word::Unit::character, 1);
        if (after && after->start() == sel.end()) {
          const std::int64_t oldEnd = sel.end();
          after->select();
          if (sel.start() == oldEnd) {
            index += 1;
            return true;
          }
        }
      } else if (sel.start() == lastChar(sel).start() && sel.start() > 0) {
        const word::Range before = charBefore(sel, lastChar(sel).start());
        before.select();
        if (sel.end() == pos) {
          index -= 1;
          return true;
        }
      }
    } else if (forwardMove) {
      word::Range first = firstChar(sel);
      first.expand(word::Unit::word);
      const auto after = first.next(word::Unit::word, 1);
      if (after && after->start() == sel.end()) {
        const std::int64_t oldEnd = sel.end();
        after->select();
        if (sel.start() == oldEnd) {
          // The index tracks the first character of the unit, so after a word step only that
          // character stays selected.
          firstChar(sel).select();
          index += 1;
          return true;
        }
      }
    } else {
      word::Range lastWord = lastChar(sel);
      lastWord.expand(word::Unit::word);
      const auto before = lastWord.previous(word::Unit::word, 1);
      if (before && before->end() == sel.start()) {
        before->select();
        if (sel.end() == pos) {
          firstChar(sel).select();
          index -= 1;
          return true;
        }
      }
    }
  }
  // The jump, from the index the move started at.
  if (forwardMove) {
    // The index is first wound back by the k minus 1 steps already taken in this move, then moved
    // n units, clamped to the total. For example, index 7 after three steps (k = 4), n = 5 and a
    // total of 100 give 4 and then 9. Backward moves are clamped at 1.
    index -= k - 1;
    if (index + n < total) {
      index += n;
    } else {
      index = total;
    }
  } else {
    index += k - 1;
    if (index > n) {
      index -= n;
    } else {
      index = 1;
    }
  }
  selectnthunit(*storyrange_, static_cast<std::int32_t>(index), countWord(u));
  if (u != u"Character") firstChar(sel).select();
  pos = sel.start();
  // false tells domove the jump covered the whole move.
  return false;
}

bool SelectionMaker::movefield(bool forwardMove, std::int32_t& k) {
  word::Selection& sel = ctx_.word.selection();
  const std::int32_t n = count();
  // With no field in the selection, the next or previous field is found first, and it counts as
  // one step because k is domove's loop counter.
  if (sel.fields().count() == 0) {
    if (forwardMove) {
      lastChar(sel).select();
      sel.nextField();
    } else {
      sel.previousField();
    }
    if (sel.fields().count() > 0) ++k;
  }
  if (k <= n && sel.fields().count() > 0) {
    word::Fields all = storyrange_->fields();
    if (forwardMove) {
      // Forward targets the field n minus k plus 1 after the last held one, clamped to the story's
      // last field. With field 3 found, k raised to 2 and a count of 2, the target is field 4.
      const std::int32_t target = sel.fields().last().index() + n - k + 1;
      (target <= all.count() ? all.item(target) : all.last()).select();
    } else {
      const std::int32_t target = sel.fields().first().index() - n + k - 1;
      (target > 0 ? all.item(target) : all.first()).select();
    }
  }
  // Always false, so a single call carries out the whole move.
  return false;
}

void SelectionMaker::moveline(bool forwardMove) {
  word::Selection& sel = ctx_.word.selection();
  const std::int32_t n = count();
  // A backward move starts from the whole current line, so the first step reaches the line before
  // it.
  if (!forwardMove) sel.expand(word::Unit::line);
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int64_t e = sel.end();
    std::int64_t pos = sel.end();
    if (forwardMove) {
      do {
        sel.move(word::Unit::line, 1);
        sel.expand(word::Unit::line);
        // A forward line move that did not pass the old end is retried one character further on,
        // until it does or the story's end is reached. The backward case mirrors this from the
        // start.
        if (sel.end() <= e && sel.end() < storyend_) {
          sel.setRange(pos, pos + 1);
          pos += 1;
          sel.expand(word::Unit::line);
        }
      } while (sel.end() < storyend_ && sel.end() <= e);
      // Reaching the story's end or start ends the move early, even if fewer than n lines were
      // moved.
      if (sel.end() >= storyend_) return;
    } else {
      sel.collapse(word::Collapse::start);
      do {
        sel.move(word::Unit::line, -1);
        sel.expand(word::Unit::line);
        if (sel.end() > 0 && sel.end() >= e && pos > 0) {
          sel.setRange(pos - 1, pos);
          pos -= 1;
          sel.expand(word::Unit::line);
        }
      } while (pos > 0 && sel.end() > 0 && sel.end() >= e);
      if (pos == 0 || sel.end() == 0) return;
    }
  }
}

void SelectionMaker::domove(bool forwardMove) {
  forms::CommandButton& pressed = forwardMove ? forward : backward;
  if (!pressed.enabled()) return;
  Raised b(busy_);
  readscroll();
  BrowseTargetKeeper keep(ctx_.word);
  word::Selection& sel = ctx_.word.selection();
  const std::int64_t start0 = sel.start();
  const std::int64_t end0 = sel.end();
  const word::StoryType story = sel.storyType();
  const std::u16string u = unit();
  const std::int32_t n = count();
  const bool counted = isCountedUnit(u);
  // Counted units read their indexes again only when the unit changed since the last move or
  // another action marked the indexes stale. Otherwise the indexes that movecounted keeps are
  // used.
  const bool stale = counted && (u != lastmoveunit_ || indexesstale_);
  try {
    if (forwardMove) {
      // A forward move starts from the selection's last character. For fields and notes the
      // selection is kept, because their moves count from the items it holds.
      if (selectionhasunits(ctx_, u"char", 1) && u != u"Field" && u != u"Footnote" &&
          u != u"Endnote" && u != u"Comment") {
        lastChar(sel).select();
      }
      if (stale) readunitindexes();
    } else if (stale) {
      firstChar(sel).select();
      readunitindexes();
    }
    std::int64_t pos = forwardMove ? lastChar(sel).start() : start0;
    // Only character and word steps and Find repeat in this loop. Every other unit carries out the
    // whole count in one call, and the loop then breaks.
    for (std::int32_t k = 1; k <= n; ++k) {
      bool again = false;
      if (counted) {
        if (u == u"Character" || u == u"Word") {
          again = movecounted(u, forwardMove, k, pos);
        } else {
          movecounted(u, forwardMove, k, pos);  // sentences and paragraphs always jump
        }
      } else if (u == u"Line") {
        moveline(forwardMove);
      } else if (u == u"Page" || u == u"Section") {
        sel.goTo(u == u"Page" ? word::GoToItem::page : word::GoToItem::section,
                 forwardMove ? word::GoToDirection::next : word::GoToDirection::previous, n);
        pos = sel.start();
      } else if (u == u"Field") {
        movefield(forwardMove, k);
        pos = sel.start();
      } else if (u == u"Footnote" || u == u"Endnote" || u == u"Comment") {
        const std::u16string_view held = u == u"Footnote"  ? u"foot"
                                         : u == u"Endnote" ? u"end"
                                                           : u"com";
        if (selectionhasunits(ctx_, held, 0)) {
          movefromselecteditems(pos, forwardMove);
        } else {
          movetonthitem(pos, forwardMove);
        }
      } else if (u == u"Bookmark" || ((u == u"Table" || u == u"Graphic") && n > 1)) {
        movetonthitem(pos, forwardMove);
      } else if (u == u"Table" || u == u"Graphic") {
        const auto item = u == u"Table" ? word::GoToItem::table : word::GoToItem::graphic;
        if (forwardMove) {
          sel.goToNext(item);
        } else {
          sel.goToPrevious(item);
        }
        pos = sel.start();
      } else if (u == u"Find") {
        sel.collapse(forwardMove ? word::Collapse::end : word::Collapse::start);
        browsefind(ctx_.word, forwardMove);
        // A search that wrapped round the story, or found nothing, ends the move.
        if (sel.start() == sel.end() || (forwardMove ? sel.end() < end0 : sel.start() > start0)) {
          break;
        }
        again = true;
      }
      if (!again) break;
      const std::int64_t first = firstChar(sel).start();
      // A step that did not move the first character, or that reached the story's end in the
      // direction of the move, ends the loop.
      if (first == pos) break;
      pos = first;
      if (forwardMove ? sel.end() == storyend_ : sel.start() == 0) break;
    }

    bool restored = false;
    if (sel.storyType() != story) {
      sel.setFrom(*storyrange_);
      sel.setRange(start0, end0);
      restored = true;
    } else if (u == u"Find" && (forwardMove ? pos < end0 : pos >= start0)) {
      sel.setRange(start0, end0);
      indexesstale_ = true;
      restored = true;
    }
    if (!restored) {
      // Counted moves leave the indexes current. Line moves mark them stale. Every other unit
      // collapses at pos and selects its first character before the whole unit is selected.
      if (counted) {
        indexesstale_ = false;
      } else if (u == u"Line") {
        indexesstale_ = true;
      } else {
        sel.setRange(pos, pos);
        firstChar(sel).select();
        indexesstale_ = true;
      }
      // A page or section is selected from pos to the start of the next one. When moving forward
      // on the last one, the selection runs to the main text's end.
      if (u == u"Page" || u == u"Section") {
        const std::int64_t at = sel.start();
        sel.goToNext(u == u"Page" ? word::GoToItem::page : word::GoToItem::section);
        if (forwardMove && sel.start() == at) {
          sel.setRange(pos, sel.document().content().end());
        } else {
          sel.setRange(pos, sel.end());
        }
      } else if (u != u"Character" && u != u"Line") {
        selectwholeunit();
      }
      lastmoveunit_ = u;
    }
    {
      // moving_ keeps refresh from applying the Shrink and Expand rules and from moving the focus.
      Raised m(moving_);
      refresh();
    }
    // Restart's anchor follows every move.
    ctx_.state.recordedstart = static_cast<std::int32_t>(sel.start());
    follow();
    // A Find move that leaves the old end in place found nothing new, so the button is disabled
    // until the next refresh.
    if (u == u"Find" && sel.end() == end0) pressed.setEnabled(false);
    if (u == u"Character") {
      // Character moves take the start slider's value from the index that movecounted kept. Every
      // other unit counts it again with syncstartslider.
      startslider.setValue(static_cast<std::int32_t>(unitpositions_[1]));
      syncendslider();
    } else {
      syncstartslider();
    }
    focusfirst({&pressed, forwardMove ? &backward : &forward});
  } catch (const word::Error&) {
    // Any Word failure puts the original selection back, disables the button that was pressed and
    // sends the focus to Extend.
    sel.setRange(start0, end0);
    follow();
    pressed.setEnabled(false);
    indexesstale_ = true;
    focusfirst({&extend});
  }
}

// ---- Help ----

namespace {

using common::helpkey;
using common::helpplain;

// "Select What" and "Total" as the texts of the buttons name them.
std::u16string byunitandtotal(std::u16string_view lead) {
  // The control names are marked up as controls, so the help text shows them the way the form
  // labels them.
  return helpplain(lead) + common::helpcontrol(u"Select What") + helpplain(u" and ") +
         common::helpcontrol(u"Total") + common::helpdot();
}

std::u16string shortcutkeylist() {
  const std::u16string crlf = u"\r\n";
  std::u16string t = helpplain(crlf + crlf + u"Shortcut Key To Extend And Shrink:" + crlf);
  const std::pair<std::u16string_view, std::u16string_view> units[] = {
      {u"Character", u"C"}, {u"Word", u"W"},     {u"Line", u"L"},     {u"Sentence", u"S"},
      {u"Paragraph", u"P"}, {u"Page", u"A"},     {u"Section", u"E"},  {u"All", u"N"},
      {u"Table", u"T"},     {u"Field", u"I"},    {u"Footnote", u"O"}, {u"Endnote", u"D"},
      {u"Comment", u"M"},   {u"Bookmark", u"B"}, {u"Graphic", u"G"},
  };
  // Line breaks belong to the segment that follows them.
  std::u16string lead;
  auto line = [&](std::u16string_view name, std::u16string_view key, bool withAlt) {
    t += helpplain(lead + std::u16string(name) + u"\t") + helpctrl() + helpplus() + helpkey(key);
    if (withAlt) {
      t += common::helpcomma() + helpctrl() + helpplus() + helpalt() + helpplus() + helpkey(key);
    }
    lead = crlf;
  };
  // Each unit lists its Ctrl key, and every unit except All also lists Ctrl with Alt. This matches
  // modifiershortcutkey, which takes N only with Ctrl.
  for (const auto& [name, key] : units) line(name, key, name != u"All");
  lead = crlf + crlf + u"Shortcut Key To Extend And Shrink In Selected Unit:" + crlf;
  // The digit 0 stands for 10, as digitofkey and modifiershortcutkey read it.
  line(u"1 Unit", u"1", true);
  line(u"2 Unit", u"2", true);
  line(u"10 Unit", u"0", true);
  t += helpplain(crlf + crlf + u"Shortcut Key To Move Forward And Backward In Selected Unit:" +
                 crlf + u"1 Unit\t") +
       helpkey(u"F1") + common::helpcomma() + helpctrl() + helpplus() + helpkey(u"F1") +
       helpplain(crlf + u"10 Unit\t") + helpkey(u"F10") + common::helpcomma() + helpctrl() +
       helpplus() + helpkey(u"F10");
  t += helpplain(crlf + crlf + u"Other Shortcut Key:" + crlf + u"To show selection:  ") +
       helpctrl() + helpplus() + helpkey(u"\\") + helpplain(crlf + u"To end of selection:  ") +
       helpalt() + helpplus() + helpkey(u"End") +
       helpplain(crlf + u"To beginning" + crlf + u" of selection:  ") + helpalt() + helpplus() +
       helpkey(u"Home") + helpplain(crlf + crlf + u"To go to end of story:  ") + helpctrl() +
       helpplus() + helpkey(u"End") + helpplain(crlf + u"To go to beginning of story:" + crlf) +
       helpctrl() + helpplus() + helpkey(u"Home") +
       helpplain(crlf + crlf + u"To activate " + crlf + u"vertical scrollbar:  ") + helpalt() +
       helpplus() + helpkey(u"8") +
       helpplain(crlf + crlf + u"To activate " + crlf + u"horisontal scrollbar:  ") + helpalt() +
       helpplus() + helpkey(u"4") +
       helpplain(crlf + crlf + u"To activate " + crlf + u"By Character scrollbar:  ") +
       helpkey(u"F11") +
       helpplain(crlf + crlf + u"To activate Extend Or Shrink" + crlf + u"scrollbar:  ") +
       helpctrl() + helpplus() + helpkey(u"F11");
  return t;
}

}  // namespace

void selectionmakerhelp(std::u16string_view topic, std::u16string& text, std::u16string& title) {
  text.clear();
  title.clear();
  // The topics are the ones given in the constructor's keyed table, plus form. Any other topic
  // leaves both texts empty.
  if (topic == u"form") {
    text = helpplain(u"This form is used to make selection in active story.");
  } else if (topic == u"button1") {
    title = u"Extend";
    text = byunitandtotal(u"To extend selection by unit and number specified in ");
  } else if (topic == u"button3") {
    title = u"Restart";
    text = helpplain(u"To select only the first character of selection.");
  } else if (topic == u"button4") {
    title = u"Shrink";
    text = byunitandtotal(u"To Shrink selection by unit and number specified in ");
  } else if (topic == u"button5") {
    title = u"Expand";
    text = helpplain(u"To expand selection by unit specified in ") +
           common::helpcontrol(u"Select What") + common::helpdot();
  } else if (topic == u"button7") {
    title = u"Backward";
    text = byunitandtotal(u"To move selection point backward by unit and number specified in ");
  } else if (topic == u"button8") {
    title = u"Forward";
    text = byunitandtotal(u"To move selection point forward by unit and number specified in ");
  } else if (topic == u"scroll1") {
    helpscrollvertical(text, title);
  } else if (topic == u"scroll2") {
    helpscrollhorizontal(text, title);
  } else if (topic == u"scroll3") {
    title = u"By Characters ScrollBar";
    text = helpplain(u"To move selection point by character unit. Press ") + common::helparrow() +
           helpplain(u" to move selection point backward or forward in small steps, ") +
           common::helppageup() + helpplain(u" or ") + common::helppagedown() +
           helpplain(u" to move selection point backward or forward in large steps, ") +
           common::helphome() + helpplain(u" to select the first character of story, or ") +
           common::helpend() + helpplain(u" to select the last character of story.");
  } else if (topic == u"scroll4") {
    title = u"Extend Or Shrink ScrollBar";
    text = helpplain(u"To extend or shrink selection by character unit. Press ") +
           common::helparrow() + helpplain(u" to extend or shrink selection in small steps, ") +
           common::helppageup() + helpplain(u" or ") + common::helppagedown() +
           helpplain(u" to extend or shrink selection in large steps, ") + common::helphome() +
           helpplain(u" to select only the first character of selection, or ") + common::helpend() +
           helpplain(u" to extend selection to the end of story.");
  } else if (topic == u"combo1") {
    title = u"Select What";
    text = helpplain(u"To select next or previous unit to select or unselect.");
  } else if (topic == u"combo2") {
    title = u"Total";
    text = helpplain(u"To select total unit to select or unselect.");
  }
  // Every topic that has text gets the shortcut-key list appended.
  if (!text.empty()) text += shortcutkeylist();
}

void SelectionMaker::helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) {
  std::u16string text;
  std::u16string title;
  selectionmakerhelp(yangbuka, text, title);
  // No text means no help for that topic, so the shown topic is cleared and no panel is opened.
  if (text.empty()) {
    keys_.shownTopic.clear();
    return;
  }
  // Asking again for the topic already shown changes nothing.
  if (yangbuka == keys_.shownTopic) return;
  // The shortcut-key list lines its keys up on one tab stop.
  common::preparehelptabstops(helppanel, {50});
  showtoolhelp(ctx_, *this, hscroll, keys_, yangbuka, std::move(text), title,
               u"rubahposisiform false", kode1);
}

void SelectionMaker::readscroll() {
  try {
    // The scroll percentages are kept in scrollv_ and scrollh_ for follow. A Word failure leaves
    // the last values.
    getscrollpercent(ctx_, scrollv_, scrollh_);
  } catch (const word::Error&) {
  }
}

void SelectionMaker::follow() {
  try {
    // Scrolls Word so the selection can be seen, using the percentages saved by readscroll.
    // Failures are ignored.
    followselection(ctx_, scrollv_, scrollh_, *this);
  } catch (const word::Error&) {
  }
}

// ---- Keys ----

namespace {

// Key codes and modifier bits as the forms' key events report them. The modifier bits are combined
// with or.
constexpr std::int16_t kEnd = 35;
constexpr std::int16_t kHome = 36;
constexpr std::int16_t kF1 = 112;
constexpr std::int16_t kF10 = 121;
constexpr std::int16_t kF11 = 122;
constexpr std::int16_t kShift = 1;
constexpr std::int16_t kCtrl = 2;
constexpr std::int16_t kAlt = 4;

// Letters for the selectable units. Any other key gives an empty name, which modifiershortcutkey
// does not treat as a unit.
std::u16string_view unitofletter(std::int16_t key) {
  switch (key) {
    case 'C':
      return u"Character";
    case 'W':
      return u"Word";
    case 'L':
      return u"Line";
    case 'S':
      return u"Sentence";
    case 'P':
      return u"Paragraph";
    case 'A':
      return u"Page";
    case 'E':
      return u"Section";
    case 'N':
      return u"All";
    case 'I':
      return u"Field";
    case 'O':
      return u"Footnote";
    case 'D':
      return u"Endnote";
    case 'M':
      return u"Comment";
    case 'B':
      return u"Bookmark";
    case 'T':
      return u"Table";
    case 'F':
      return u"Find";
    case 'G':
      return u"Graphic";
    default:
      return u"";
  }
}

// The digit of a top-row or keypad digit key, or -1.
int digitofkey(std::int16_t key) {
  if (key >= '0' && key <= '9') return key - '0';
  if (key >= 96 && key <= 105) return key - 96;
  return -1;
}

void setcount(forms::ComboBox& counts, std::u16string_view text) {
  // A text already shown, or one the list does not hold, leaves the list as it is.
  if (counts.text() == text) return;
  const auto items = counts.items();
  const auto row = std::find(items.begin(), items.end(), text) - items.begin();
  if (row < static_cast<std::ptrdiff_t>(items.size())) {
    counts.setListIndex(static_cast<std::int32_t>(row));
  }
}

}  // namespace

void SelectionMaker::makerkeydown(std::int16_t& key, std::int16_t shift, std::u16string_view topic,
                                  common::ControlKind kind, forms::Control& control) {
  // Esc, the context-menu key and the help panel's keys are the dialogs' shared routing;
  // Esc here hides the dialog like Close.
  std::int16_t s = shift;
  // The shared routing may use up the key by setting it to 0. This handler then does nothing more.
  routedialogkey(ctx_, *this, keys_, u"form20", u"rubahposisiform false", key, s, topic, kind,
                 control);
  if (key == 0) return;
  // Only the modifier sets listed here reach the shortcuts: none, Ctrl, Shift with Ctrl, Shift
  // with Alt, and Ctrl with Alt. The key range from kEnd to kF11 also takes in the letter and
  // digit keys.
  if (key >= kEnd && key <= kF11 &&
      (shift == 0 || shift == kCtrl || shift == (kShift | kCtrl) || shift == (kShift | kAlt) ||
       shift == (kCtrl | kAlt))) {
    modifiershortcutkey(key, shift);
  }
  // A key not used up and pressed without modifiers is handled as a shortcut letter.
  if (key != 0 && shift == 0) remembershortcutletter(key, control);
}

void SelectionMaker::modifiershortcutkey(std::int16_t& key, std::int16_t shift) {
  if (shift != 0) {
    const int digit = digitofkey(key);
    const std::u16string_view named = unitofletter(key);
    // With a modifier, a digit sets the count and a unit letter picks the unit, resetting the
    // count to 1 when the unit changes. The modifier then picks the action: Ctrl extends, Ctrl
    // with Alt shrinks, Shift with Ctrl moves forward, and Shift with Alt moves backward. Ctrl
    // with W, for example, selects Word and extends by one word.
    if (digit >= 0 || !named.empty()) {
      if (key == 'N' && shift != kCtrl) return;
      if (digit >= 0) {
        const std::u16string text = digit == 0 ? u"10" : std::u16string(1, u'0' + digit);
        if (countlist.text() != text) setcount(countlist, text);
      } else {
        const auto items = unitlist.items();
        const auto row = std::find(items.begin(), items.end(), named) - items.begin();
        // A letter whose unit this story does not offer is left for the control to handle.
        if (row >= static_cast<std::ptrdiff_t>(items.size())) return;  // the key passes on
        const bool changed = unitlist.text() != named;
        unitlist.setListIndex(static_cast<std::int32_t>(row));
        if (changed) setcount(countlist, u"1");
      }
      if (shift == kCtrl) {
        doextend();
      } else if (shift == (kCtrl | kAlt)) {
        doshrink();
      } else if (shift == (kShift | kCtrl)) {
        domove(true);
      } else if (shift == (kShift | kAlt)) {
        domove(false);
      }
      key = 0;
      return;
    }
  }
  // Ctrl with Home or End selects the story's first or last character and makes it Restart's new
  // anchor.
  if (shift == kCtrl && (key == kHome || key == kEnd)) {
    word::Selection& sel = ctx_.word.selection();
    word::Units chars = storyrange_->characters();
    (key == kHome ? chars.item(1) : chars.item(chars.count())).select();
    ctx_.state.recordedstart = static_cast<std::int32_t>(sel.start());
    indexesstale_ = true;
    refresh();
    ctx_.state.selectionattop = false;
    try {
      syncscrollbars(ctx_, *this);
    } catch (const word::Error&) {
    }
    {
      // busy_ keeps the start slider's setter from running its handler.
      Raised b(busy_);
      syncstartslider();
    }
    focusfirst({key == kHome ? &extend : &backward});
    key = 0;
    return;
  }
  // F1 to F9 set counts 1 to 9 and F10 sets 10, so F3 gives "3". Without a modifier they move
  // forward, and with Ctrl backward.
  if (key >= kF1 && key <= kF10 && (shift == 0 || shift == kCtrl)) {
    setcount(countlist, key == kF10 ? std::u16string(u"10")
                                    : std::u16string(1, static_cast<char16_t>(u'1' + key - kF1)));
    domove(shift == 0);
    key = 0;
    return;
  }
  if (key == kF11 && (shift == 0 || shift == kCtrl)) {
    // F11 focuses the start slider, and Ctrl with F11 the end slider.
    trysetfocus(shift == 0 ? startslider : endslider);
    key = 0;
  }
}

void SelectionMaker::remembershortcutletter(std::int16_t& key, forms::Control& control) {
  // Only the letter of the latest key press is kept, so a KeyUp runs at most that one.
  letters_.forget();
  if (key == 0) return;
  if (letters_.has(key)) {
    // In the unit list a letter picks an item.
    if (&control == &unitlist) return;
    // A letter that cannot be kept is swallowed in the count list, so it does not change the
    // count.
    if (!letters_.keep(key) && &control == &countlist) key = 0;
    return;
  }
  // The count list takes digits and keys that type nothing.
  if (&control == &countlist && !isdigitorcontrolkey(ctx_.keyboard, key, false)) key = 0;
}

void SelectionMaker::actonshortcutletter() {
  try {
    // Runs the kept letter's action, a button press or a list focus. A Word failure in that action
    // is swallowed.
    letters_.run();
  } catch (const word::Error&) {
  }
}

}  // namespace wordtools
