/*
 * Turns one template's AutoText entries into four parallel controls and keeps them usable
 * afterwards. fillentrylists reads names and contents into two vectors of equal length, then hands
 * both vectors to the two list boxes and the two combo boxes, so row r means the same entry
 * everywhere. syncpairindex later spreads one combo box's row to the other three controls. The two
 * selection helpers act on whatever control ctx.state.currentlist holds, and both find their row
 * through rowof. checkentrynamebox rewrites a combo box's typed text in place, so the box fires
 * Change again while it runs.
 */
#include "wordtools/autotext/entry_lists.h"

#include <vector>

#include "base/text.h"
#include "platform/forms/buttons.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/list_box.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/text/error.h"
#include "wordtools/autotext/entry_text.h"
#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/list_timers.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::autotext {

namespace {

// With the name-list label and a count of 3, the tip reads "Autotext Entry Name List. Contain 3
// Autotext Entries."; only a count of exactly 1 takes the singular.
std::u16string counttip(std::u16string_view list, std::int32_t count) {
  return std::u16string(list) + u" Contain " + base::fromUtf8(std::to_string(count)) +
         (count == 1 ? u" Autotext Entry." : u" Autotext Entries.");
}

// The first row whose text is the text, case-sensitively; row 0 when none is.
std::int32_t rowof(const forms::ListControl& list, std::u16string_view text) {
  // Empty text is never searched for, so it yields row 0 even when some row is empty.
  if (!text.empty()) {
    for (std::int32_t row = 0; row < list.listCount(); ++row) {
      if (list.list(row) == text) return row;
    }
  }
  return 0;
}

}  // namespace

std::u16string shownentrycontent(std::u16string value) {
  // Three units are held back for the dots: a 2500-unit value keeps wholeprefix's prefix of at
  // most 1997 units, then gains "...".
  if (value.size() <= kMaxShownContent) return value;
  return std::u16string(wholeprefix(value, kMaxShownContent - 3)) + u"...";
}

void fillentrylists(ToolContext& ctx, std::u16string& fullname, std::int32_t index,
                    std::int32_t& count, EntryListPair lists, float height, float minheight,
                    float maxheight) {
  // fullname and count are written before anything can return, so even an empty template reports
  // them.
  auto t = ctx.word.templates().item(index);
  fullname = base::lcase(t->fullName());
  auto entries = t->autoTextEntries();
  count = entries.count();
  for (forms::ListControl* box : {static_cast<forms::ListControl*>(&lists.names),
                                  static_cast<forms::ListControl*>(&lists.contents),
                                  static_cast<forms::ListControl*>(&lists.namecombo),
                                  static_cast<forms::ListControl*>(&lists.contentcombo)}) {
    // Every box is emptied before refilling, so a template with no entries leaves no rows from the
    // previous fill.
    if (box->listCount() > 0) box->clear();
  }
  // With no entries, the layout and the combo rows are left as they were.
  if (count == 0) {
    lists.names.setControlTipText(u"");
    lists.contents.setControlTipText(u"");
    return;
  }
  std::vector<std::u16string> names, contents;
  // The collection is 1-based. A name is pushed only after its content, so a failure at either
  // read leaves both vectors the same length.
  try {
    for (std::int32_t k = 1; k <= count; ++k) {
      auto entry = entries.item(k);
      std::u16string name = entry.name();
      contents.push_back(shownentrycontent(entry.value()));
      names.push_back(std::move(name));
    }
  } catch (const word::Error&) {
    // The count becomes the rows actually read: a failure at entry 4 of 10 leaves 3 rows and a
    // count of 3.
    contents.resize(names.size());
    count = static_cast<std::int32_t>(names.size());
  }
  lists.names.setList(names);
  lists.contents.setList(contents);
  lists.namecombo.setList(names);
  lists.contentcombo.setList(contents);
  lists.names.setControlTipText(counttip(u"Autotext Entry Name List.", count));
  lists.contents.setControlTipText(counttip(u"Autotext Entry Content List.", count));
  layoutlistpair(ctx, lists.names, lists.contents, height, minheight, maxheight);
  lists.namecombo.setListIndex(0);
  lists.contentcombo.setListIndex(0);
}

void selectlistitem(ToolContext& ctx, std::u16string_view text) {
  auto* list = dynamic_cast<forms::ListControl*>(ctx.state.currentlist.get());
  if (!list || list->listCount() == 0) return;
  const std::int32_t row = rowof(*list, text);
  list->setListIndex(row);
  // Only a list box has row marks; any other list control gets just its ListIndex.
  if (auto* box = dynamic_cast<forms::ListBox*>(list)) box->setSelected(row, true);
}

void selectremembereditem(ToolContext& ctx) {
  auto* list = dynamic_cast<forms::ListControl*>(ctx.state.currentlist.get());
  if (!list || list->listCount() == 0) return;
  list->setListIndex(rowof(*list, ctx.state.remembereditem));
}

void syncpairindex(forms::ComboBox& combo, forms::ListBox& list, forms::ListBox& partnerlist,
                   forms::ComboBox& partnercombo) {
  // The combo's ListIndex is -1 when its text matches no row.
  const std::int32_t row = combo.listIndex();
  if (row >= 0) {
    for (forms::ListControl* other :
         {static_cast<forms::ListControl*>(&list), static_cast<forms::ListControl*>(&partnerlist),
          static_cast<forms::ListControl*>(&partnercombo)}) {
      if (other->listIndex() != row) other->setListIndex(row);
    }
    // Both lists scroll so the row is the first one shown, which keeps the two side by side.
    list.setTopIndex(row);
    partnerlist.setTopIndex(row);
  } else {
    // Without a match only the partner combo loses its row; both lists keep theirs.
    partnercombo.setListIndex(-1);
  }
  trysetfocus(combo);
}

void checkentrynamebox(forms::ComboBox& box, forms::CommandButton& accept,
                       std::u16string_view proposed) {
  // The text and caret are taken before any setText, because the case write-back and the caret
  // return need the user's own.
  const std::u16string typed = box.text();
  const std::int32_t caret = box.selStart();
  // Only free text is fitted; a name that matches a row is left as it is.
  if (box.listIndex() < 0 && !typed.empty()) {
    std::u16string text = fitentryname(typed);
    const bool changed = text != typed;
    box.setText(text);
    // When text is "addr" and proposed is "address", the box shows "address" with the selection
    // starting at 4, so further typing replaces the completion.
    if (text.size() >= 4 && proposed.size() > text.size() && proposed.starts_with(text)) {
      box.setText(std::u16string(proposed));
      box.setSelStart(static_cast<std::int32_t>(text.size()));
      box.setSelLength(static_cast<std::int32_t>(proposed.size()));
    } else if (box.listIndex() == -1 && changed && caret >= 0 &&
               caret <= static_cast<std::int32_t>(text.size())) {
      box.setSelStart(caret);
    }
  }
  const std::u16string& now = box.text();
  // This is judged after completion, so a completed proposal can enable OK.
  const bool ok = box.listIndex() < 0 && !now.empty() && !hasouterspace(now);
  accept.setEnabled(ok);
  // Only a row match that differs from the typed text in letter case alone goes on. Example: row
  // "Address", typed "address".
  if (ok || box.listIndex() < 0 || now == typed || !base::equalsNoCase(now, typed)) return;
  // The box matched a row and took its letter case: the user's own case stays.
  for (std::size_t k = 0; k < typed.size(); ++k) {
    box.setSelStart(static_cast<std::int32_t>(k));
    box.setSelLength(1);
    box.setSelText(typed.substr(k, 1));
  }
  if (caret >= 0 && caret <= static_cast<std::int32_t>(box.text().size())) box.setSelStart(caret);
}

}  // namespace wordtools::autotext
