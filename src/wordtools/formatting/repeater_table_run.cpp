// The "Table" page of the Repeater's run: the chosen tables, and in each the cells of the
// chosen rows and columns, or the text a search finds in them.
#include <string>

#include "platform/word/application/application.h"
#include "platform/word/application/browser.h"
#include "platform/word/document/document.h"
#include "platform/word/document/find.h"
#include "platform/word/document/notes.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/tables.h"
#include "platform/word/text/error.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/formatting/repeater_actions.h"
#include "wordtools/formatting/repeater_dialog.h"
#include "wordtools/formatting/repeater_run.h"
#include "wordtools/framework/text_units.h"
#include "wordtools/framework/tool_state.h"
#include "wordtools/framework/views.h"

namespace wordtools::formatting {

namespace {

// The words by which a row of "Tables List" names its story.
bool rownames(const std::u16string& row, std::int32_t story) {
  static constexpr std::u16string_view kNames[] = {u"In Main Text", u"In Footnote", u"In Endnote",
                                                   u"In Comment"};
  // Story numbers 1 to 4 index the names less one. A row names the story when that story's name
  // appears anywhere in it.
  return row.find(kNames[story - 1]) != std::u16string::npos;
}

}  // namespace

// True means the cell is not to be done: it lies outside the chosen rows and columns, it is
// already done, or it is not in the grid at all. The grid is indexed from 1, as Word's rows and
// columns are, and row 0 and column 0 go unused.
bool RepeaterRun::gridcell(std::int32_t row, std::int32_t column) const {
  // Rows of unequal length can give a cell an index past the grid: it is not to do.
  if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= grid_.size() ||
      static_cast<std::size_t>(column) >= grid_[row].size()) {
    return true;
  }
  return grid_[row][column];
}

// Marks a cell done, so later cell steps and searches pass it over. Indices off the grid are
// ignored rather than added to it.
void RepeaterRun::markcell(std::int32_t row, std::int32_t column) {
  if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= grid_.size() ||
      static_cast<std::size_t>(column) >= grid_[row].size()) {
    return;
  }
  grid_[row][column] = true;
}

// Readies one unit of a story and sets count to its tables. In the main text the unit is the
// selection, and tablebase stays 0. For a note, tablebase first moves past the previous unit's
// tables, so it stays the list row of this unit's first table: with 3 main-text tables, the first
// footnote's tables start at row 3.
void RepeaterRun::selectnotetables(std::int32_t& tablebase, std::int32_t& count, std::int32_t unit,
                                   std::int32_t story) {
  word::Selection& sel = ctx_.word.selection();
  if (story == 1) {
    count = sel.tables().count();
    return;
  }
  tablebase += count;
  const StoryParts parts = storyparts(story);
  const std::int32_t noteindex = leadingnumber(parts.list->list(unit - 1));
  count = repeaternoterange(*ctx_.word.activeDocument(), story, noteindex).tables().count();
  // The note is selected only when its story still has chosen tables and the note holds some, so
  // notes with nothing to do never open the notes pane.
  if (tablecounts_[story] > 0 && count > 0) {
    if (static_cast<std::int32_t>(sel.storyType()) != story) shownotespane(ctx_, parts.name);
    repeaternoterange(*ctx_.word.activeDocument(), story, noteindex).select();
  }
}

void RepeaterRun::tablepage() {
  // Per story, the number of chosen "Tables List" rows still to be done. Index 0 is unused.
  tablecounts_.fill(0);
  // With "All", the last row or column is the number leading the from box's last entry, or 0 when
  // its list is empty.
  auto range = [](forms::ComboBox& from, forms::ComboBox& to, std::int32_t& first,
                  std::int32_t& last) {
    if (from.text() == u"All") {
      first = 1;
      last = from.listCount() > 0 ? leadingnumber(from.list(from.listCount() - 1)) : 0;
    } else {
      first = leadingnumber(from.text());
      last = leadingnumber(to.text());
    }
  };
  range(dialog_.fromrow, dialog_.torow, firstrow_, lastrow_);
  range(dialog_.fromcolumn, dialog_.tocolumn, firstcolumn_, lastcolumn_);
  const auto [first, last] = storyrange(dialog_.tablesin.text());
  if (first == 0 || last == 0) return;
  forms::ListBox& list = dialog_.tables;
  // The list rows are grouped by story in story order, so one cursor runs through all of them. A
  // story's count stops at the first row that names another story.
  std::int32_t row = 0;
  for (std::int32_t s = first; s <= last; ++s) {
    for (; row < list.listCount() && rownames(list.list(row), s); ++row) {
      if (list.selected(row)) ++tablecounts_[s];
    }
  }
  std::int32_t tablebase = 0;
  std::int32_t count = 0;
  for (std::int32_t s = first; s <= last; ++s) {
    // The main text is one unit when the selection holds tables. Each note listed on that story's
    // "Other" page list is a unit of its own.
    const std::int32_t units = s == 1 ? (ctx_.word.selection().tables().count() > 0 ? 1 : 0)
                                      : storyparts(s).list->listCount();
    if (units > 0) resettomainstory(ctx_);
    for (std::int32_t u = 1; u <= units; ++u) {
      selectnotetables(tablebase, count, u, s);
      // tablebase has already moved past this unit's tables, so skipping the unit here keeps the
      // next unit's rows right.
      if (tablecounts_[s] == 0 || count == 0) continue;
      std::int32_t gap = 0;
      // The loop stops once the story's chosen tables are all done, even if the unit still has
      // tables left.
      for (std::int32_t t = 1; t <= count && tablecounts_[s] != 0; ++t) {
        const std::int32_t listrow = tablebase + t - 1;
        word::Selection& sel = ctx_.word.selection();
        if (t == 1) {
          sel.tables().item(1).select();
          sel.move(word::Unit::character, -1);
          gap = 0;
        }
        // gap counts the tables passed since the last one worked on, so a single goTo steps over
        // all of them. With tables 1 and 3 chosen, table 1 is worked and gap becomes 1. Table 2
        // raises gap to 2. The goTo from table 1's start then jumps two tables, onto table 3.
        if (listrow >= list.listCount() || !list.selected(listrow)) {
          ++gap;
          continue;
        }
        if (t > 1) sel.goTo(word::GoToItem::table, word::GoToDirection::next, gap);
        gap = 1;
        // The count drops even for a table that is then passed over for lacking the chosen rows or
        // columns.
        --tablecounts_[s];
        const word::Table table = ctx_.word.selection().tables().item(1);
        // The cell count and start are kept so that the run can return to the table between cells
        // and can tell whether a repeat changed it.
        const std::int32_t cellcount = table.range().cells().count();
        tablestart_ = table.range().start();
        tabledone_ = false;
        tablestop_ = false;
        const std::int32_t rows = table.rows().count();
        const std::int32_t columns = table.columns().count();
        // A table is passed over only when the whole chosen range lies beyond it. A range running
        // past the table still does the rows it has: rows 2 to 9 in a 4-row table do rows 2 to 4.
        if ((rows < firstrow_ && rows < lastrow_) ||
            (columns < firstcolumn_ && columns < lastcolumn_)) {
          continue;
        }
        // The grid has one more row and column than the table, for 1-based indices. Cells outside
        // the chosen rows and columns start marked: with rows 2 to 3 of a 4-row table, rows 1 and
        // 4 are marked.
        grid_.assign(static_cast<std::size_t>(rows) + 1,
                     std::vector<bool>(static_cast<std::size_t>(columns) + 1, false));
        for (std::int32_t i = 0; i <= rows; ++i) {
          for (std::int32_t j = 0; j <= columns; ++j) {
            grid_[i][j] = i < firstrow_ || j < firstcolumn_ || i > lastrow_ || j > lastcolumn_;
          }
        }
        bool leave = false;
        for (std::int32_t i = 1; i <= rows && !leave; ++i) {
          for (std::int32_t j = 1; j <= columns && !leave; ++j) {
            cellstep(s, i, j);
            // A cancel ends the whole page, not just this table.
            if (cancelled()) return;
            if (tabledone_) {
              leave = true;
              break;
            }
            word::Selection& now = ctx_.word.selection();
            // After each step the selection goes back to the table's start, because the step
            // leaves it wherever the repeat or search put it. A start that is no longer valid is
            // ignored, and the check below decides what follows.
            try {
              now.setRange(tablestart_, tablestart_);
            } catch (const word::Error&) {
            }
            // A repeat that changed the table's cells, or took the table away, ends it.
            const word::Tables here = now.tables();
            leave = here.count() == 0 || here.item(1).range().cells().count() != cellcount;
          }
        }
      }
      if (cancelled()) return;
    }
  }
}

// Does one cell, found by the indices Word reports. In search mode, the search this starts can run
// on through the table's later cells, marking each one as it leaves it.
void RepeaterRun::cellstep(std::int32_t story, std::int32_t i, std::int32_t j) {
  word::Selection& sel = ctx_.word.selection();
  try {
    sel.tables().item(1).cell(i, j).select();
  } catch (const word::Error&) {
    return;  // merged away
  }
  try {
    // In a table with merged or uneven rows, Word's reported indices can differ from i and j. The
    // grid is checked and marked by Word's indices.
    const word::Cell cell = ctx_.word.selection().cells().item(1);
    currow_ = cell.rowIndex();
    curcolumn_ = cell.columnIndex();
  } catch (const word::Error&) {
    return;
  }
  if (gridcell(currow_, curcolumn_)) return;
  // When tableclear is enabled, the cell is searched with Find's wrap stopped and an empty
  // replacement. Otherwise the repeat goes on the cell or its table directly.
  if (dialog_.tableclear.enabled()) {
    word::Browser& browser = ctx_.word.browser();
    if (browser.target() != word::BrowseTarget::find) browser.setTarget(word::BrowseTarget::find);
    tablestop_ = false;
    word::Find& find = ctx_.word.selection().find();
    find.setWrap(word::FindWrap::stop);
    find.replacement().setText(u"");
    searchcell(story);
  } else {
    repeatattable();
    // With "Table" as the target, one repeat covers the whole table, so the table ends after its
    // first cell.
    if (dialog_.applyto.text() == u"Table") tabledone_ = true;
  }
  markcell(currow_, curcolumn_);
}

// Runs the search from match to match. Every outcome other than a match in this table sets
// tablestop_, and so does a "Table" target after its match; either ends the loop. A match in
// another cell of this table carries the run on into that cell.
void RepeaterRun::searchcell(std::int32_t story) {
  const std::u16string applyto = dialog_.applyto.text();
  for (;;) {
    word::Selection& sel = ctx_.word.selection();
    if (!isinsertion(sel)) sel.collapse(word::Collapse::start);
    word::FindArgs forward;
    forward.forward = true;
    const bool found = sel.find().execute(forward);
    bool skip = false;
    if (!found) {
      tabledone_ = true;
      tablestop_ = true;
      // Find searches only within a non-empty selection, but from an insertion point it searches
      // the rest of the story. A failure there means no later table in the story can match, so the
      // story's count is cleared.
      if (isinsertion(sel)) tablecounts_[story] = 0;
    } else if (sel.tables().count() == 0) {
      sel.setRange(tablestart_, tablestart_);
      tabledone_ = true;
      tablestop_ = true;
    } else if (static_cast<std::int32_t>(sel.storyType()) != story) {
      if (!isinsertion(sel)) sel.collapse(word::Collapse::end);
      tablecounts_[story] = 0;
      tabledone_ = true;
      markcell(currow_, curcolumn_);
      return;
    } else if (sel.tables().item(1).range().start() != tablestart_) {
      sel.setRange(tablestart_, tablestart_);
      tabledone_ = true;
      tablestop_ = true;
    } else {
      try {
        const word::Cell cell = sel.cells().item(1);
        const std::int32_t r = cell.rowIndex();
        const std::int32_t c = cell.columnIndex();
        if (r != currow_ || c != curcolumn_) {
          markcell(currow_, curcolumn_);
          currow_ = r;
          curcolumn_ = c;
        }
        // A match is skipped when its cell is done, when it touches a field under the table page's
        // field box, or when Word cannot report its cell.
        skip = gridcell(r, c) || matchtouchesfield(dialog_.tablewithfield);
      } catch (const word::Error&) {
        skip = true;
      }
      if (!skip) {
        // A match that fails the whole-word box gets no repeat, but it still counts for the
        // "Table" and "Cell" targets below.
        if (!dialog_.tablewholeword.value() || isselectionwholeword(ctx_)) {
          if (applyto == u"Text / Format") {
            repeatatmatch(true);
          } else {
            repeatattable();
          }
        }
        if (applyto == u"Table") {
          tabledone_ = true;
          tablestop_ = true;
        } else if (applyto == u"Cell") {
          markcell(currow_, curcolumn_);
        }
      }
    }
    // Collapsing to the end, not the start, keeps the next search from finding the same text
    // again.
    collapseunlessinsertion(false);
    if (cancelled()) return;
    if (tablestop_) {
      markcell(currow_, curcolumn_);
      return;
    }
  }
}

// A split acts on a cell, so that action kind selects the cell even when the target is "Table".
void RepeaterRun::repeatattable() {
  const bool table = dialog_.applyto.text() == u"Table";
  const std::u16string& kind = formattingState(ctx_.state).repeater.actionkind;
  word::Selection& sel = ctx_.word.selection();
  if (table && kind != u"split table") {
    sel.tables().item(1).select();
  } else {
    sel.cells().item(1).select();
  }
  askrepeat();
  const std::u16string& answer = ctx_.state.repeatanswer;
  const std::u16string& position = ctx_.state.repeatposition;
  word::Selection& s = ctx_.word.selection();
  // A refusal collapses the selection with one backward move and repeats nothing.
  if (answer == u"no" || answer == u"cancel") {
    s.move(word::Unit::character, -1);
    return;
  }
  if (table) {
    if (position == u"depan") s.move(word::Unit::character, -2);
    if (position == u"belakang") s.move(word::Unit::character, 1);
  } else {
    if (position == u"depan") s.move(word::Unit::character, -1);
    if (position == u"belakang") {
      s.move(word::Unit::character, 1);
      s.move(word::Unit::character, -1);
    }
  }
  repeatword();
  if (lost_) return;
  word::Selection& after = ctx_.word.selection();
  after.collapse(word::Collapse::end);
  // A split changes the table's cell count, so tablepage's check after this step ends the table.
  if (table && (kind == u"split table" || position == u"depan")) {
    after.goTo(word::GoToItem::table, word::GoToDirection::next, 1);
  }
}

}  // namespace wordtools::formatting
