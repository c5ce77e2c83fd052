/*
 * Writes the setting document, a new document that records the levels as tables, and then offers
 * Save As. It writes a line with the level count, a table of characters per level when there is
 * more than one level, and one or more tables with a Before column of the set's characters and one
 * After column per level. leveltablecolumns splits the levels across tables that fit the page's
 * text width. hidemarkers then hides the quote mark that leads each character cell.
 */
#include "wordtools/documents/changer_setting_document.h"

#include <cmath>

#include "base/number.h"
#include "base/text.h"
#include "platform/forms/forms.h"
#include "platform/word/application/application.h"
#include "platform/word/dialogs/builtin_dialogs.h"
#include "platform/word/document/document.h"
#include "platform/word/document/font.h"
#include "platform/word/document/pane.h"
#include "platform/word/document/range.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/view.h"
#include "platform/word/document/window.h"
#include "platform/word/text/error.h"
#include "wordtools/framework/run_frame.h"

namespace wordtools::documents {

namespace {

constexpr double kPointsPerCm = 72.0 / 2.54;
// Two centimetres in points, about 56.69.
constexpr double kColumnWidth = 2 * kPointsPerCm;

// A character as a cell shows it: a quote mark to be hidden, then the character; the blank
// as the word.
std::u16string cellof(char16_t c) {
  return c == u' ' ? std::u16string(u"Space") : std::u16string(u"\"") + c;
}

double textwidth(word::Document& doc) {
  word::PageSetup page = doc.sections().item(1).pageSetup();
  return page.pageWidth() - page.leftMargin() - page.rightMargin();
}

std::int32_t columnsthatfit(word::Document& doc) {
  // Both widths are rounded before dividing. For example, a text width of 451.3 points gives 451 /
  // 57 = 7 columns.
  return static_cast<std::int32_t>(std::lround(textwidth(doc)) / std::lround(kColumnWidth));
}

// An empty paragraph at the end of the document, where the next table goes.
word::Range newparagraph(word::Document& doc) {
  // end() - 1 is just before the document's final paragraph mark, so inserting "\r" there adds an
  // empty last paragraph. The end position is read again because the content has grown.
  const std::int64_t end = doc.content().end() - 1;
  doc.range(end, end).insertAfter(u"\r");
  const std::int64_t last = doc.content().end() - 1;
  return doc.range(last, last);
}

void leveltable(word::Document& doc, const std::vector<ChangeRow>& rows,
                const std::vector<char16_t>& set, std::int32_t first, std::int32_t columns) {
  // One row per character of the set, plus a header row.
  const auto count = static_cast<std::int32_t>(set.size()) + 1;
  word::Table table = doc.tables().add(newparagraph(doc), count, columns);
  for (std::int32_t c = 1; c <= columns; ++c)
    table.column(c).setWidth(static_cast<float>(kColumnWidth));
  for (std::int32_t c = 2; c <= columns; ++c) {
    table.cell(1, c).range().setText(u"Level " + base::cstr(first + c - 2));
  }
  for (std::size_t r = 0; r < set.size(); ++r) {
    const auto row = static_cast<std::int32_t>(r) + 2;
    table.cell(row, 1).range().setText(cellof(set[r]));
    for (std::int32_t c = 2; c <= columns; ++c) {
      // Column 2 holds level `first`, and rows are stored from level 1 at index 0. For example,
      // with first = 4, column c = 2 reads rows[3].
      const ChangeRow& level = rows[static_cast<std::size_t>(first + c - 3)];
      const std::size_t at = level.changefrom.find(set[r]);
      // A character the level does not change leaves its cell empty.
      if (at != std::u16string::npos && at < level.changeto.size()) {
        table.cell(row, c).range().setText(cellof(level.changeto[at]));
      }
    }
  }
  table.range().paragraphFormat().setAlignment(word::ParagraphAlignment::center);
  table.rows().add(1);
  table.cell(1, 1).range().setText(u"Before");
  table.cell(1, 2).range().setText(u"After");
  // "After" is merged across all the level columns and "Before" down both header rows. Both header
  // rows are set to repeat on each new page.
  if (columns > 2) table.cell(1, 2).merge(table.cell(1, columns));
  table.cell(1, 1).merge(table.cell(2, 1));
  table.cell(1, 1).setVerticalAlignment(word::CellVerticalAlignment::center);
  table.rows().item(1).setHeadingFormat(true);
  table.rows().item(2).setHeadingFormat(true);
  table.setBordersEnable(false);
}

// Hides the quote mark that leads each cell, so the cell shows only its character; a quote
// mark that is the character itself stays.
void hidemarkers(word::Document& doc, std::int32_t fromTable) {
  word::Tables tables = doc.tables();
  for (std::int32_t t = fromTable; t <= tables.count(); ++t) {
    word::Table table = tables.item(t);
    for (std::int32_t r = 1; r <= table.rowCount(); ++r) {
      word::Cells cells = table.row(r).cells();
      for (std::int32_t c = 1; c <= cells.count(); ++c) {
        word::Range cell = cells.item(c).range();
        // A cell's range includes its end-of-cell mark, so a length of at least 2 means it holds
        // text. Only the first character is hidden; for the quote mark itself, cellof writes two
        // quotes and the second stays visible.
        if (cell.end() - cell.start() >= 2 && cell.storyRef().at(cell.start()) == u'"') {
          doc.range(cell.start(), cell.start() + 1).font().setHidden(1);
        }
      }
    }
  }
}

}  // namespace

// Each table holds one character column plus up to fit - 1 level columns. For example, 10 levels
// with fit = 4 give {4, 4, 4, 2}, covering 3 + 3 + 3 + 1 levels. fit must be at least 2; at 1 the
// loop's step would be zero.
std::vector<std::int32_t> leveltablecolumns(std::int32_t levelcount, std::int32_t fit) {
  if (levelcount + 1 <= fit) return {levelcount + 1};
  std::vector<std::int32_t> columns;
  for (std::int32_t left = levelcount; left > 0; left -= fit - 1) {
    columns.push_back(1 + std::min(left, fit - 1));
  }
  return columns;
}

void writesettingtables(word::Document& doc, const std::vector<ChangeRow>& rows,
                        std::u16string_view charsetitems) {
  std::vector<char16_t> set;
  for (const auto& item : itemlist::split(charsetitems)) set.push_back(itemlist::charof(item));
  const auto levelcount = static_cast<std::int32_t>(rows.size());
  // Replaces the document's whole content with the level-count line.
  doc.content().setText(u"Number Of Level : " + base::cstr(levelcount) + u"\r");
  doc.content().font().setSize(10);
  doc.content().paragraphFormat().setAlignment(word::ParagraphAlignment::left);
  if (levelcount > 1) {
    word::Table levels = doc.tables().add(newparagraph(doc), levelcount, 2);
    const auto half = static_cast<float>(textwidth(doc) / 2);
    levels.column(1).setWidth(half);
    levels.column(2).setWidth(half);
    levels.setBordersEnable(false);
    for (std::int32_t i = 1; i <= levelcount; ++i) {
      levels.cell(i, 1).range().setText(u"Number Of Character(s) For Level " + base::cstr(i));
      levels.cell(i, 2).range().setText(
          base::cstr(rows[static_cast<std::size_t>(i - 1)].charsperlevel));
    }
  }
  // A page that fits fewer than a character column and one level column is widened.
  std::int32_t fit = columnsthatfit(doc);
  // The page is widened to 21.59 cm with 1.5 cm margins. fit is then held at 2 or more, so
  // leveltablecolumns always moves forward.
  if (fit < 2) {
    word::PageSetup page = doc.sections().item(1).pageSetup();
    page.setPageWidth(static_cast<float>(21.59 * kPointsPerCm));
    page.setLeftMargin(static_cast<float>(1.5 * kPointsPerCm));
    page.setRightMargin(static_cast<float>(1.5 * kPointsPerCm));
    fit = std::max(columnsthatfit(doc), 2);
  }
  // The level tables start after the tables that already exist, so hidemarkers leaves the
  // characters-per-level table alone.
  const std::int32_t firstleveltable = doc.tables().count() + 1;
  std::int32_t level = 1;
  for (std::int32_t columns : leveltablecolumns(levelcount, fit)) {
    leveltable(doc, rows, set, level, columns);
    level += columns - 1;
  }
  doc.content().font().setSize(10);
  hidemarkers(doc, firstleveltable);
}

void writesettingdocument(ToolContext& ctx, const std::vector<ChangeRow>& rows,
                          std::u16string_view charsetitems, std::u16string_view caption) {
  std::shared_ptr<word::Document> doc = ctx.word.documents().add();
  (void)activatedocument(ctx, doc->fullName());
  word::View view = ctx.word.activeWindow().activePane().view();
  view.setType(word::ViewType::normal);
  word::View first = ctx.word.activeWindow().panes().item(1).view();
  const bool draft = first.draft();
  // Draft view stays on while the tables are written and is then put back to its old setting.
  // Hidden text is switched off so that the hidden quote marks do not show.
  first.setDraft(true);
  writesettingtables(*doc, rows, charsetitems);
  view.setShowHiddenText(false);
  doc->range(0, 0).select();
  first.setDraft(draft);
  // The Save As dialog is tried up to three times after errors. After the third error the user is
  // told, and the document is left open.
  for (int tries = 0;; ++tries) {
    try {
      ctx.word.dialogs().item(word::dialogId::fileSaveAs).show();
      return;
    } catch (const word::Error&) {
      if (tries + 1 >= 3) {
        ctx.host.msgBox(
            u"Can Not Save The Setting Document." + std::u16string(u"\r") + u"It Is Left Open.",
            forms::vbExclamation, caption);
        return;
      }
    }
  }
}

}  // namespace wordtools::documents
