/*
 * Keeps pairs of side-by-side list boxes in step. Layout gives the two lists of a pair equal
 * column widths and heights within a band. Five 100 ms timers, one per pair rule, hold each pair's
 * heights in band and copy the top row from the list chosen by the shared pairmaster entry to the
 * other. Timer 1 also marks the rows in view from the shared pending-selection string and sets
 * contentfilled. The timers start disabled and act only when dialogs_ holds a dialog for their
 * number.
 */
#include "wordtools/framework/list_timers.h"

#include <algorithm>
#include <string>

#include "base/number.h"
#include "common/list_helpers.h"
#include "common/row_index_list.h"
#include "platform/forms/host.h"
#include "platform/forms/list_box.h"
#include "platform/forms/timer.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools {

namespace {

// One rule per timer, indexed by timer number minus one; secondNumber is compared with the shared
// pairmaster entry to decide which list leads.
struct PairRule {
  std::u16string_view second;  // the pair's other list
  std::int16_t secondNumber;
  float lower;  // 0: no height rule
  float upper;
};

constexpr std::array<PairRule, 5> kPairs = {{
    {u"ListBox3", 3, 76, 80},
    {u"ListBox3", 3, 55, 59},
    {u"ListBox2", 2, 0, 0},
    {u"ListBox2", 2, 55, 59},
    {u"ListBox2", 2, 86, 90},
}};

// A list outside its band is reset to the middle of it, e.g. the band 76 to 80 gives height 78.
void holdHeight(forms::ListBox& list, const PairRule& rule) {
  if (rule.lower == 0) return;
  if (list.height() < rule.lower || list.height() > rule.upper) {
    list.setHeight((rule.lower + rule.upper) / 2);
  }
}

bool outOfBounds(const forms::Control& c, float lower, float upper) {
  return c.height() < lower || c.height() > upper;
}

// The pending selection holds the row as a whole entry.
bool holdsRow(std::u16string_view pending, std::int32_t row) {
  // Entries end in \x01, so row 3 matches "3\x01" at the start or right after another entry's
  // \x01, and never the tail of "13\x01".
  const std::u16string entry = base::cstr(row) + u'\x01';
  if (pending.starts_with(entry)) return true;
  return pending.find(u'\x01' + entry) != std::u16string_view::npos;
}

}  // namespace

void fitlistcolumns(ToolContext& ctx, forms::ListControl& list) {
  common::sizelistcolumns(ctx.host, list, false);
  ctx.state.currentlist = &list;
}

void settlelistheight(forms::ListBox& list, float height, float lower, float upper,
                      std::int32_t row) {
  auto select = [&] { list.setSelected(row, true); };
  common::settleheight(list, height, lower, upper, select);
  select();  // a list that gave up a row keeps its selection in view
}

void layoutlistpair(ToolContext& ctx, forms::ListBox& first, forms::ListBox& second, float height,
                    float lower, float upper) {
  first.setHeight(height);
  second.setHeight(height);
  fitlistcolumns(ctx, first);
  fitlistcolumns(ctx, second);
  // val reads the number in each column-width string; the narrower list takes the wider list's
  // widths so the columns line up.
  const double a = base::val(first.columnWidths());
  const double b = base::val(second.columnWidths());
  if (a < b) {
    first.setColumnWidths(second.columnWidths());
  } else if (b < a) {
    second.setColumnWidths(first.columnWidths());
  }
  for (forms::ListBox* list : {&first, &second}) {
    list->setListIndex(0);
    list->setSelected(0, true);
  }
  common::HeightNudge nudge(height, upper);
  // At most 50 rounds. A list out of band copies its partner's height when the partner is in band;
  // when both are out, nudge steps the first list, and the second copies it in a later round.
  for (int attempt = 0;
       attempt < 50 && (outOfBounds(first, lower, upper) || outOfBounds(second, lower, upper));
       ++attempt) {
    if (outOfBounds(first, lower, upper)) {
      if (!outOfBounds(second, lower, upper)) {
        first.setHeight(second.height());
      } else {
        nudge.step(first, lower);
      }
    } else {
      second.setHeight(first.height());
    }
    // doEvents lets the host apply the new height before the next check, and row 0 is selected
    // again after each change.
    ctx.host.doEvents();
    first.setSelected(0, true);
    second.setSelected(0, true);
  }
  for (forms::ListBox* list : {&first, &second}) {
    // A list that giveUp reports keeps row 0 selected.
    if (nudge.giveUp(*list)) list->setSelected(0, true);
  }
}

std::int32_t trackmultiselect(ToolContext& ctx, std::int32_t keyCode, std::int16_t& shift,
                              common::MultiSelectState& state, forms::ListBox& list,
                              forms::ListBox* partner) {
  // Tracking is told whether a pending selection still waits to be applied.
  return common::keepmultiselection(keyCode, shift, state, list, partner,
                                    ctx.state.pendingselection.empty());
}

PairTimers::PairTimers(forms::Host& host, ToolContext& ctx)
    : forms::Form(host, u"Form1"), ctx_(ctx) {
  // Timer i+1 serves kPairs[i] and dialogs_[i].
  for (int i = 0; i < 5; ++i) {
    forms::Timer& t = add<forms::Timer>(u"Timer" + base::cstr(i + 1));
    t.setInterval(100);
    t.setEnabled(false);
    t.onTimer = [this, i] { tick(i + 1); };
    timers_[i] = &t;
  }
}

void PairTimers::tick(int number) {
  forms::Form* dialog = dialogs_.at(number - 1);
  if (dialog == nullptr) return;
  if (number == 4 && !timer(4).timerEnabled()) return;
  const PairRule& rule = kPairs[number - 1];
  auto* a = dialog->find<forms::ListBox>(u"ListBox1");
  auto* b = dialog->find<forms::ListBox>(rule.second);
  if (a == nullptr || b == nullptr) return;
  holdHeight(*a, rule);
  holdHeight(*b, rule);
  // When the second list leads, ListBox1 copies its top row; otherwise the second list copies
  // ListBox1's.
  const bool followB = ctx_.state.pairmaster[number - 1] == rule.secondNumber;
  auto copyTop = [&] {
    if (followB) {
      a->setTopIndex(b->topIndex());
    } else {
      b->setTopIndex(a->topIndex());
    }
  };
  // Timers 2 to 5 only keep the top rows equal, and only when ListBox1 has more than one row.
  if (number != 1) {
    if (a->listCount() > 1 && a->topIndex() != b->topIndex()) copyTop();
    return;
  }
  std::optional<bool>& filled = ctx_.state.contentfilled;
  // Timer 1 waits until ListBox1 has rows and contentfilled has a value; once the top rows agree
  // and it is true, there is nothing to do.
  if (a->listCount() == 0 || !filled.has_value()) return;
  if (a->topIndex() == b->topIndex() && *filled) return;
  if (a->topIndex() != b->topIndex()) copyTop();
  // Only the rows in view and a few above: marking a whole long list is slow.
  const std::u16string& pending = ctx_.state.pendingselection;
  const std::int32_t top = a->topIndex();
  auto mark = [&](std::int32_t row) {
    const bool wanted = holdsRow(pending, row);
    if (a->selected(row) != wanted) a->setSelected(row, wanted);
    if (row < b->listCount() && b->selected(row) != wanted) b->setSelected(row, wanted);
  };
  // Marks from top to top+14, then up to seven rows above, within the list; e.g. top 10 of 100
  // rows marks 10 to 24, then 9 down to 3.
  for (std::int32_t row = top; row <= std::min(top + 14, a->listCount() - 1); ++row) mark(row);
  for (std::int32_t row = top - 1; row >= std::max(top - 7, 0); --row) mark(row);
  // With the top rows equal and filled true, later ticks return before marking again.
  filled = true;
}

}  // namespace wordtools
