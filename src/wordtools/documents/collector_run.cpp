/*
 * Builds the Data Collector's result document, then fills it by searching the source document.
 * startcollection fixes the page range in the shared DataCollectorValues, makes the result
 * document (landscape if asked, with a one-row table if asked) and starts the engine under the
 * tool's title; the engine later calls datacollect. For each row, datacollect walks the columns
 * and finds each column's before marker, datum and after marker through cariyangdikopi, copying
 * the datum into the result. It switches between the two documents by full name, so each selection
 * step needs its document activated first. The run ends when either document is gone, when
 * enginerunning is cleared, or when a whole row finds nothing.
 */
#include "wordtools/documents/collector_run.h"

#include "base/number.h"
#include "platform/forms/host.h"
#include "platform/system/clock.h"
#include "platform/word/application/application.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/document.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/units.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "wordtools/documents/collector_search.h"
#include "wordtools/documents/documents_state.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/tools.h"
#include "wordtools/framework/views.h"

namespace wordtools::documents {
namespace {

// The run's values live in the tool state, so what startcollection sets is still there when the
// engine calls datacollect.
DataCollectorValues& collectorvalues(ToolContext& ctx) {
  return documentsState(ctx.state).datacollector;
}

// Makes the document active in its first pane, in normal view; false when it is gone.
bool activatefirstpane(ToolContext& ctx, std::u16string_view document) {
  if (!activatedocument(ctx, document)) return false;
  ctx.word.activeWindow().panes().item(1).activate();
  return true;
}

// Sets only the first pane's view type, whichever pane is active.
void setnormalview(ToolContext& ctx) {
  ctx.word.activeWindow().panes().item(1).view().setType(word::ViewType::normal);
}

// A collapsed selection at the position, so the next search in the source starts there.
void placeat(ToolContext& ctx, std::int64_t position) {
  ctx.word.activeDocument()->range(position, position).select();
}

// Row and column are 1-based into table 1, which in the result document is the table
// startcollection adds.
void cellstart(ToolContext& ctx, std::int32_t row, std::int32_t column) {
  word::Range r = ctx.word.activeDocument()->tables().item(1).cell(row, column).range();
  r.collapse(word::Collapse::start);
  r.select();
}

}  // namespace

void startcollection(ToolContext& ctx, std::u16string_view frompage, std::u16string_view topage) {
  DataCollectorValues& v = collectorvalues(ctx);
  word::Application& app = ctx.word;
  if (!activatefirstpane(ctx, v.collectsource)) return;
  // "All" runs from page 1 to the document's page count, read from the range of the first
  // character; otherwise both bounds go through base::val, e.g. "3" and "7" give pages 3 to 7.
  if (frompage == u"All") {
    v.collectfrompage = 1;
    word::Range first = app.activeDocument()->range(0, 1);
    v.collecttopage = first.information(word::Information::numberOfPagesInDocument);
  } else {
    v.collectfrompage = static_cast<std::int32_t>(base::val(frompage));
    v.collecttopage = static_cast<std::int32_t>(base::val(topage));
  }
  resettomainstory(ctx);
  setnormalview(ctx);

  // The new document's full name is kept so that datacollect can reach it again through
  // activatefirstpane.
  std::shared_ptr<word::Document> result = app.documents().add();
  result->activate();
  v.collectresult = result->fullName();
  resettomainstory(ctx);
  word::PageSetup setup = result->sections().item(1).pageSetup();
  // The orientation is changed only when it is asked for and not already landscape; the page width
  // and margins below are read after this, so the column width follows the final orientation.
  if (v.landscape && setup.orientation() != word::Orientation::landscape) {
    setup.setOrientation(word::Orientation::landscape);
  }
  setnormalview(ctx);
  app.selection().homeKey(word::Unit::story);
  if (v.pasteintable) {
    // One table column per result column, plus a leading page-number column; e.g. 3 columns with
    // page numbers give 4.
    const std::int32_t n = v.collectcolumns + (v.addpagenumber ? 1 : 0);
    word::Table table =
        result->tables().add(app.selection().range(), 1, n, word::DefaultTableBehavior::word9,
                             word::AutoFitBehavior::fixed);
    // The columns share the text width equally: a 612-wide page with margins of 72 on each side
    // and n = 4 gives (612 - 144) / 4 = 117.
    const float width =
        (setup.pageWidth() - setup.leftMargin() - setup.rightMargin()) / static_cast<float>(n);
    table.columns().setWidth(width);
    cellstart(ctx, 1, 1);
  }
  // Set before the engine starts so that datacollect's checks pass; when it is cleared, the run
  // ends at the next check.
  ctx.state.enginerunning = true;
  runengine(ctx, toolTitle(Tool::dataCollector), v.collectsource);
}

void datacollect(ToolContext& ctx, ProgressRunner& runner) {
  DataCollectorValues& v = collectorvalues(ctx);
  word::Application& app = ctx.word;
  // The active document's selection: it changes with every activation.
  auto sel = [&app]() -> word::Selection& { return app.selection(); };
  // A source or result that was closed ends the run quietly.
  if (!activatefirstpane(ctx, v.collectsource)) return;
  // From the start of the story, a GoTo to the range's first page leaves the insertion point at
  // that page's top; its end is where the first search begins.
  setnormalview(ctx);
  sel().homeKey(word::Unit::story);
  sel().goTo(word::GoToItem::page, word::GoToDirection::absolute, v.collectfrompage);

  // afterpos is where each column's search begins: the end of the previous column's last find.
  // Columns are therefore taken in document order, and each row carries on where the last one
  // stopped.
  std::int64_t beforepos = sel().end(), datumpos = beforepos, afterpos = beforepos;
  std::int64_t datumstart = beforepos, datumend = beforepos;
  // The result table's row being filled; it moves only when a new row is inserted.
  std::int32_t resultrow = 1;
  const std::int64_t startms = ctx.host.clock().monotonicMs();
  const std::int32_t columns = v.collectcolumns;
  const std::int32_t pagecolumn = v.addpagenumber ? 1 : 0;

  for (;;) {
    // Lets Stop be handled before each row.
    ctx.host.doEvents();
    if (!ctx.state.enginerunning) return;
    std::int32_t rowfailures = 0;
    // With rowpage at 0, cariyangdikopi takes the page of this row's first checked find as the
    // page the rest of the row must share.
    v.rowpage = 0;
    bool pagewritten = false;
    runner.showelapsedtime(startms);
    for (std::int32_t i = 1; i <= columns; ++i) {
      const DataCollectorValues::Column& col = v.markertable[static_cast<std::size_t>(i - 1)];
      // With no datum marker, datumstart takes the before marker's end and datumend the after
      // marker's start, so the datum is the text between the two markers.
      const bool nodatum = col[1].type == kNotSpecified;
      bool failed = false;
      std::int64_t throwaway1 = 0, throwaway2 = 0;
      if (col[0].type != kNotSpecified) {
        placeat(ctx, afterpos);
        cariyangdikopi(ctx, i, 1, failed, beforepos, throwaway1, nodatum ? datumstart : throwaway2);
      } else {
        // With no before marker, the datum search starts where the previous column ended.
        beforepos = afterpos;
      }
      if (!failed && !nodatum) {
        placeat(ctx, beforepos);
        cariyangdikopi(ctx, i, 2, failed, datumpos, datumstart, datumend);
      } else {
        datumpos = beforepos;
      }
      // The after marker's end becomes the next column's start; without one, that start is the
      // datum's end.
      if (!failed && col[2].type != kNotSpecified) {
        placeat(ctx, datumpos);
        cariyangdikopi(ctx, i, 3, failed, afterpos, nodatum ? datumend : throwaway1, throwaway2);
      } else {
        afterpos = datumpos;
      }
      // The last find must lie in the page range.
      const std::int64_t lastchar = std::max(sel().end() - 1, sel().start());
      const bool inrange = pageat(ctx, sel().start()) >= v.collectfrompage &&
                           pageat(ctx, lastchar) <= v.collecttopage;
      if (!failed && inrange) {
        // The datum is copied by its stored positions, because the after marker's find has since
        // moved the selection.
        word::Range datum = app.activeDocument()->range(datumstart, datumend);
        datum.select();
        word::copyRange(app.clipboard(), datum);
        // Read before switching documents, since pageat reads the active document.
        const std::int32_t pagenumber = pageat(ctx, datumstart);
        if (!activatefirstpane(ctx, v.collectresult)) return;
        // The page number is written once per row, before its first datum: in column 1 of the
        // current table row, or at the start of the line followed by a tab.
        if (v.addpagenumber && !pagewritten) {
          pagewritten = true;
          if (v.pasteintable) {
            cellstart(ctx, resultrow, 1);
          } else {
            sel().homeKey(word::Unit::line);
          }
          sel().typeText(base::cstr(pagenumber));
          if (v.pasteintable) {
            // Column i sits at table column i + 1 because the page number takes column 1.
            cellstart(ctx, resultrow, i + 1);
          } else {
            sel().typeText(u"\t");
            sel().endKey(word::Unit::story);
          }
        } else if (!v.pasteintable) {
          sel().endKey(word::Unit::story);
        }
        // The paste takes the selection's range; collapsing to its end leaves the cursor after the
        // datum, ready for the separator.
        word::Range pasted = word::paste(app.clipboard(), sel().range());
        pasted.collapse(word::Collapse::end);
        pasted.select();
      } else {
        // Counts the columns of this row that found nothing, failed a check or fell outside the
        // range.
        ++rowfailures;
        if (!activatefirstpane(ctx, v.collectresult)) return;
      }
      if (sel().start() != sel().end()) sel().collapse(word::Collapse::end);
      // rowfailures can reach columns only on the last column of a row in which every column
      // failed; only then is the empty row removed, and the loop ends below.
      if (rowfailures < columns) {
        if (!v.pasteintable) {
          // A tab between columns and a paragraph mark after the last one.
          sel().typeText(i < columns ? u"\t" : u"\r");
        } else if (i < columns) {
          cellstart(ctx, resultrow, i + 1 + pagecolumn);
        } else {
          // A row is added below the last one and the cursor put in its first cell, where the next
          // row's page number or first datum goes.
          word::Table table = app.activeDocument()->tables().item(1);
          word::Range lastrow = table.rows().last().range();
          lastrow.collapse(word::Collapse::start);
          lastrow.select();
          sel().insertRowsBelow(1);
          word::Range newrow = table.rows().last().range();
          newrow.collapse(word::Collapse::start);
          newrow.select();
          ++resultrow;
        }
      } else {
        if (v.pasteintable) {
          app.activeDocument()->tables().item(1).rows().last().delete_();
        } else {
          word::Range last = app.activeDocument()->content().paragraphs().last().range();
          last.delete_();
          sel().typeText(u"\r");
        }
      }
      // Back to the source for the next column's search.
      if (!activatefirstpane(ctx, v.collectsource)) return;
      ctx.host.doEvents();
      if (!ctx.state.enginerunning) return;
    }
    // A row in which no column succeeded ends the run, as happens once the searches run past the
    // data or out of the page range.
    if (rowfailures == columns) return;
  }
}

}  // namespace wordtools::documents
