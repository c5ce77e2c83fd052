// The Autotext Manager's "Other Tasks" and its search mode.
#include <string>
#include <vector>

#include "base/text.h"
#include "common/text_helpers.h"
#include "platform/forms/constants.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/autotext.h"
#include "platform/word/text/error.h"
#include "wordtools/autotext/autotext_templates.h"
#include "wordtools/autotext/entry_lists.h"
#include "wordtools/autotext/manager_dialog.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/tool_subsystems.h"

namespace wordtools::autotext {

namespace {

bool contains(std::u16string_view text, std::u16string_view pattern) {
  // A hit needs a position above zero from searchnocase, so an empty pattern never matches
  // anything.
  return !pattern.empty() && common::searchnocase(text, pattern) > 0;
}

// Whether an entry is a hit of the search kind (6 names, 7 contents, 8 both).
bool ishit(std::int32_t kind, std::u16string_view text, std::u16string_view name,
           std::u16string_view content) {
  // Kind 8 needs the text in both the name and the content; kind 7 and any other value fall to the
  // default, where an empty text matches only entries whose content is empty.
  switch (kind) {
    case 6:
      return contains(name, text);
    case 8:
      return contains(content, text) && contains(name, text);
    default:
      return text.empty() ? content.empty() : contains(content, text);
  }
}

}  // namespace

void ManagerDialog::updatesearchbutton() {
  // Contents may be searched for nothing (the empty entries); names may not.
  const bool needstext = OptionButton6.value() || OptionButton8.value();
  // Example: with "Search In Content" chosen and an empty box, Search stays enabled and lists the
  // entries with no content; with "Search In Name" or "Both" it needs some text.
  CommandButton7.setEnabled(!needstext || !TextBox1.text().empty());
}

void ManagerDialog::runothertask() {
  if (keys_.helpShown) {
    hidehelppanel(ctx_, *this, keys_.savedWidth, keys_.helpShown, keys_.shownTopic,
                  kManagerHelpMode);
  }
  // The timer is stopped and the window hidden before another tool takes over; the shown template
  // name is forgotten so the reinitialised Manager does not hold on to it.
  stoptimer();
  ctx_.state.contentfilled.reset();
  hide();
  shownfullname_.clear();
  // The tool started next records its own open templates; the command's record comes back.
  const std::vector<std::u16string> opentemplates = ctx_.state.opentemplates;
  ToolSubsystems& tools = ctx_.tools;
  if (OptionButton1.value()) {
    tools.runfillautotext(ctx_, false);
  } else if (OptionButton2.value()) {
    tools.runautotextinserter(ctx_, false);
  } else if (OptionButton3.value()) {
    // The comparer and sorter are preceded by begintoolrun here, while the fill and inserter tools
    // are passed the flag themselves.
    begintoolrun(ctx_, false);
    tools.runautotextcomparer(ctx_);
  } else if (OptionButton4.value()) {
    begintoolrun(ctx_, false);
    tools.runautotextsorter(ctx_);
  } else if (OptionButton5.value()) {
    runsearchmode();
  }
  // Reached after every task, including when no option is set: the run restarts, the Manager is
  // marked to show again, and initialise refills it from the restored templates.
  begintoolrun(ctx_, false);
  ctx_.state.showagain = true;
  ctx_.state.opentemplates = opentemplates;
  initialise();
  ctx_.state.contentfilled = false;
}

void ManagerDialog::runsearchmode() {
  entersearchmode();
  while (searchmode_) show();
  leavesearchmode();
}

void ManagerDialog::entersearchmode() {
  begintoolrun(ctx_, false);
  ctx_.state.showagain = true;
  auto& search = autotextState(ctx_.state).manager;
  search.templatecountseen = ctx_.word.templates().count();
  // The normal tops and heights are saved here so leavesearchmode can restore them exactly.
  normaltops_ = {Frame1.top(), Frame2.top(), Frame3.top(), CommandButton3.top()};
  normalheight_ = height();
  normalsavedheight_ = keys_.savedHeight;
  Frame2.setVisible(false);
  Frame1.setVisible(false);
  Frame3.setEnabled(true);
  // Only the search frame is laid out at first: Frame3 at 6 points, Close 6 points below it, and
  // the form 40 points taller than Close's top.
  Frame3.setTop(6);
  CommandButton3.setTop(Frame3.top() + Frame3.height() + 6);
  setheightpoints(CommandButton3.top() + 40);
  // The height Alt+minus folds from and Alt+plus unfolds to.
  keys_.savedHeight = height();
  TextBox1.setText(u"");
  CommandButton7.setDefault(true);
  updatesearchbutton();
  trysetfocus(TextBox1);
  centreonword(ctx_, *this);
  // searchmode_ must be true before the dialog is shown, or runsearchmode's loop would not run at
  // all.
  searchmode_ = true;
  starttimer();
  ctx_.state.contentfilled = false;
}

void ManagerDialog::leavesearchmode() {
  auto& search = autotextState(ctx_.state).manager;
  search.searchhits.clear();
  search.searchtext.clear();
  shownfullname_.clear();
  Frame1.setTop(normaltops_[0]);
  Frame2.setTop(normaltops_[1]);
  Frame3.setTop(normaltops_[2]);
  CommandButton3.setTop(normaltops_[3]);
  Frame3.setEnabled(false);
  setHeight(normalheight_);
  keys_.savedHeight = normalsavedheight_;
  Frame1.setVisible(true);
  Frame2.setVisible(true);
  CommandButton7.setDefault(false);
}

void ManagerDialog::search() {
  // The help panel is hidden only on the first search of the mode, while the results frame is
  // still hidden.
  if (!Frame1.visible() && keys_.helpShown) {
    hidehelppanel(ctx_, *this, keys_.savedWidth, keys_.helpShown, keys_.shownTopic,
                  kManagerHelpMode);
  }
  auto& search = autotextState(ctx_.state).manager;
  search.searchtext = TextBox1.text();
  search.searchkind = OptionButton6.value() ? 6 : OptionButton7.value() ? 7 : 8;
  searchagain();
}

void ManagerDialog::searchagain() {
  const forms::MousePointer before = mousePointer();
  setMousePointer(forms::MousePointer::hourglass);
  auto& search = autotextState(ctx_.state).manager;
  // One hit list per listed template row, all emptied; the max keeps a negative list count from
  // becoming a huge size.
  search.searchhits.assign(static_cast<std::size_t>(std::max(ListBox2.listCount(), 0)), {});
  for (std::int32_t row = 0; row < ListBox2.listCount(); ++row) {
    std::vector<std::int32_t>& hits = search.searchhits[static_cast<std::size_t>(row)];
    std::shared_ptr<word::Template> t;
    std::int32_t count = 0;
    std::int32_t k = 0;
    try {
      t = ctx_.word.templates().item(templateindex(ctx_, ListBox2.list(row)));
      auto entries = t->autoTextEntries();
      count = entries.count();
      // AutoText entries are numbered from 1, and these same numbers are stored as hits for
      // fillhits to pass back to item.
      for (k = 1; k <= count; ++k) {
        auto entry = entries.item(k);
        if (ishit(search.searchkind, search.searchtext, entry.name(), entry.value())) {
          hits.push_back(k);
        }
      }
    } catch (const word::Error&) {
      if (t) {
        // k is the entry that failed, so the message counts the rest plus a tenth of the total:
        // count 500 failing at k 451 gives 500 - 451 + 1 + 50 = 100. Hits found before the failure
        // are kept; if the template itself could not be fetched, no message appears.
        const std::int32_t left = count - k + 1 + count / 10;
        host().msgBox(u"Too Many Autotext Entries in " + t->fullName() + u".\rMove The Last " +
                          base::fromUtf8(std::to_string(left)) + u" To A New Template.",
                      forms::vbInformation, caption());
      }
    }
  }
  if (!Frame1.visible()) {
    // The results frame appears under the search frame with a 12-point gap; Close and the form
    // height follow it, and savedHeight is updated so the fold keys use the new height.
    Frame1.setTop(6 + Frame3.height() + 12);
    CommandButton3.setTop(Frame1.top() + Frame1.height() + 6);
    setheightpoints(CommandButton3.top() + 40);
    keys_.savedHeight = height();
    Frame1.setVisible(true);
  }
  shownfullname_.clear();
  lastentered_ = u"list2";
  autotextState(ctx_.state).entryindex = 0;
  // With the entry index reset to 0 and the template list marked as last entered, templatechanged
  // refills the entry lists for the selected template.
  templatechanged();
  centreonword(ctx_, *this);
  setMousePointer(before);
}

void ManagerDialog::fillhits() {
  auto& at = autotextState(ctx_.state);
  auto t = ctx_.word.templates().item(at.currenttemplate);
  shownfullname_ = base::lcase(t->fullName());
  // A list index of -1 turns into a huge size, fails the bound check, and leaves the lists empty.
  const auto row = static_cast<std::size_t>(ListBox2.listIndex());
  const std::vector<std::int32_t> none;
  const std::vector<std::int32_t>& hits =
      row < at.manager.searchhits.size() ? at.manager.searchhits[row] : none;
  entrycount_ = static_cast<std::int32_t>(hits.size());
  for (forms::ListControl* box :
       {static_cast<forms::ListControl*>(&ListBox1), static_cast<forms::ListControl*>(&ListBox3),
        static_cast<forms::ListControl*>(&ComboBox1),
        static_cast<forms::ListControl*>(&ComboBox2)}) {
    box->clear();
  }
  if (hits.empty()) {
    ListBox1.setControlTipText(u"");
    ListBox3.setControlTipText(u"");
    return;
  }
  std::vector<std::u16string> names;
  std::vector<std::u16string> contents;
  auto entries = t->autoTextEntries();
  for (std::int32_t index : hits) {
    auto entry = entries.item(index);
    names.push_back(entry.name());
    // Names are listed as stored, while contents go through shownentrycontent before display.
    contents.push_back(shownentrycontent(entry.value()));
  }
  ListBox1.setList(names);
  ListBox3.setList(contents);
  ComboBox1.setList(names);
  ComboBox2.setList(contents);
  const std::int32_t kind = at.manager.searchkind;
  // Example: kind 7, text "abc", 3 hits gives "Search 'abc' In Content Result List. Contain 3
  // Autotext Entries."
  const std::u16string tip = u"Search '" + at.manager.searchtext +
                             (kind == 6   ? u"' In Name Result List. Contain "
                              : kind == 7 ? u"' In Content Result List. Contain "
                                          : u"' In Content And Name Result List. Contain ") +
                             base::fromUtf8(std::to_string(hits.size())) + u" Autotext Entries.";
  ListBox1.setControlTipText(tip);
  ListBox3.setControlTipText(tip);
  layoutlistpair(ctx_, ListBox1, ListBox3, 78, 76, 80);
  // Both combo boxes start on the first hit.
  ComboBox1.setListIndex(0);
  ComboBox2.setListIndex(0);
}

}  // namespace wordtools::autotext
