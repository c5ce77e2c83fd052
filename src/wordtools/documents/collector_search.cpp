/*
 * Finds, from the source document's selection, the next item of the kind a marker names: text and
 * format through Word's Find, a field, a table or an inline picture. Each finder gets origin, the
 * search start, and rejects a result that does not lie after it, so a move that stays put or goes
 * back counts as nothing found. cariyangdikopi reads the marker's type from the marker table in
 * DataCollectorValues and picks the finder. It writes the span to its out parameters, then applies
 * the same-paragraph and same-page options. Those options share beforeparagraph and rowpage with
 * the run across the calls of one row.
 */
#include "wordtools/documents/collector_search.h"

#include <algorithm>
#include <optional>

#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/fields.h"
#include "platform/word/document/find.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/shapes.h"
#include "platform/word/document/tables.h"
#include "platform/word/document/units.h"
#include "wordtools/documents/documents_state.h"

namespace wordtools::documents {
namespace {

// Start and end positions of a find in the active document.
struct Span {
  std::int64_t start = 0, end = 0;
};

// Widens a collapsed selection to the one character at its start, so that the fields or inline
// shapes there can be read.
void selectfirstchar(word::Selection& sel) { sel.setRange(sel.start(), sel.start() + 1); }

// Find's formatting and replacement are cleared on every call; with no stored settings nothing is
// searched and the result is empty.
std::optional<Span> findtextformat(word::Selection& sel,
                                   const DataCollectorValues::FindSettings* fs,
                                   std::int64_t origin) {
  word::Find& f = sel.find();
  f.clearFormatting();
  f.replacement().setText(u"");
  if (fs == nullptr) return std::nullopt;
  f.setText(fs->text);
  if (fs->font) f.setFont(*fs->font);
  if (fs->paragraphformat) f.setParagraphFormat(*fs->paragraphformat);
  f.setHighlight(fs->highlight);
  f.setLanguageId(fs->languageid);
  f.setNoProofing(fs->noproofing);
  f.setMatchCase(fs->matchcase);
  f.setMatchWholeWord(fs->matchwholeword);
  f.setMatchWildcards(fs->matchwildcards);
  f.setMatchSoundsLike(fs->matchsoundslike);
  f.setMatchAllWordForms(fs->matchallwordforms);
  // Format on, so the font and paragraph settings count; wrap stop, so a search never comes round
  // to text before the start.
  f.setFormat(true);
  f.setForward(true);
  f.setWrap(word::FindWrap::stop);
  f.execute();
  // A find counts only when it starts at or after origin and ends after it.
  if (f.found() && sel.end() > origin && sel.start() >= origin) return Span{sel.start(), sel.end()};
  return std::nullopt;
}

// "Field" accepts any field, "Date Field" and "Time Field" a date or time field, and any other
// kind a hyperlink; only the first field in the selection is tested.
std::optional<Span> findfield(word::Selection& sel, std::u16string_view kind, std::int64_t origin) {
  auto matches = [&] {
    word::Fields fields = sel.fields();
    if (fields.count() == 0) return false;
    if (kind == u"Field") return true;
    const word::FieldType type = fields.item(1).type();
    if (kind == u"Date Field") return type == word::FieldType::date;
    if (kind == u"Time Field") return type == word::FieldType::time;
    return type == word::FieldType::hyperlink;
  };
  bool found = false;
  // At the very start of the document the first character is tested directly; an origin of -1 lets
  // a find at 0 pass the check below.
  if (sel.end() == 0) {
    sel.setRange(0, 1);
    if (matches()) found = true, origin = -1;
  }
  // Steps from field to field until one matches, and stops with none when nextField no longer
  // moves the end or lands at or before origin.
  while (!found) {
    const std::int64_t before = sel.end();
    sel.nextField();
    if (sel.start() == sel.end()) selectfirstchar(sel);
    if (matches()) {
      found = true;
    } else if (sel.end() == before || sel.start() <= origin) {
      // origin is set to where the walk stopped, so the check below reports no find.
      origin = sel.start();
      break;
    }
  }
  if (sel.start() <= origin || sel.fields().count() == 0) return std::nullopt;
  return Span{sel.start(), sel.end()};
}

std::optional<Span> findtable(word::Selection& sel, std::int64_t origin) {
  auto intable = [&] {
    word::Range first(sel.range());
    first.setRange(sel.start(), sel.start() + 1);
    return first.information(word::Information::withInTable) != 0;
  };
  // At the document start, a table holding the first character is taken without moving; otherwise
  // GoTo moves to the next table.
  if (sel.end() < 1 && intable()) {
    origin = -1;
  } else {
    sel.goToNext(word::GoToItem::table);
  }
  // A GoTo that does not pass origin, or that lands outside a table, is no find; otherwise the
  // whole table's range is the find and stays selected.
  if (sel.start() <= origin || !intable()) return std::nullopt;
  word::Range first(sel.range());
  first.setRange(sel.start(), sel.start() + 1);
  word::Range table = first.tables().item(1).range();
  table.select();
  return Span{table.start(), table.end()};
}

std::optional<Span> findgraphic(word::Selection& sel, std::int64_t origin) {
  // At the document start, an inline picture in the first character is taken in place.
  if (sel.end() < 1) {
    sel.setRange(0, 1);
    if (sel.inlineShapes().count() > 0) {
      origin = -1;
    } else {
      sel.goToNext(word::GoToItem::graphic);
    }
  } else {
    sel.goToNext(word::GoToItem::graphic);
  }
  if (sel.start() <= origin) return std::nullopt;
  if (sel.start() == sel.end()) selectfirstchar(sel);
  // A move that lands where no inline picture is (a floating picture's anchor) finds nothing:
  // taking it would copy the last datum again and search on from behind it.
  if (sel.inlineShapes().count() == 0) return std::nullopt;
  word::Range shape = sel.inlineShapes().item(1).range();
  shape.select();
  return Span{shape.start(), shape.end()};
}

}  // namespace

// The page of a collapsed range at the position.
std::int32_t pageat(ToolContext& ctx, std::int64_t position) {
  word::Range at = ctx.word.activeDocument()->range(position, position);
  return at.information(word::Information::activeEndPageNumber);
}

void cariyangdikopi(ToolContext& ctx, std::int32_t ulang, std::int32_t indeks, bool& selesailokal,
                    std::int64_t& awallokal, std::int64_t& dataawallokal,
                    std::int64_t& dataakhirlokal) {
  DataCollectorValues& v = documentsState(ctx.state).datacollector;
  const DataCollectorValues::Column& column = v.markertable.at(static_cast<std::size_t>(ulang - 1));
  const std::u16string& type = column.at(static_cast<std::size_t>(indeks - 1)).type;
  word::Selection& sel = ctx.word.selection();
  // Kept so that a rejected find can put awallokal back.
  const std::int64_t incoming = awallokal;

  // One character back, so that an item that starts right at the origin is found by the
  // moves to the next item.
  if (type != kTextFormat && sel.end() > 0 && sel.start() > 0) {
    sel.setRange(sel.start() - 1, sel.start());
  }
  const std::int64_t origin = sel.start();
  std::optional<Span> find;
  if (type == kTextFormat) {
    const DataCollectorValues::FindSettings* fs = nullptr;
    // findsettings may hold fewer columns than the marker table; a missing or unset entry leaves
    // fs null, so the search finds nothing.
    if (static_cast<std::size_t>(ulang) <= v.findsettings.size()) {
      const auto& stored =
          v.findsettings[static_cast<std::size_t>(ulang - 1)][static_cast<std::size_t>(indeks - 1)];
      if (stored) fs = &*stored;
    }
    find = findtextformat(sel, fs, origin);
  } else if (type == u"Table") {
    find = findtable(sel, origin);
  } else if (type == u"Graphic") {
    find = findgraphic(sel, origin);
  } else {
    find = findfield(sel, type, origin);
  }
  if (!find) {
    selesailokal = true;
    return;
  }
  awallokal = find->end;
  dataawallokal = find->start;
  dataakhirlokal = find->end;

  bool failed = false;
  // Same paragraph: the find must lie in one paragraph. When both markers are set, the before
  // marker records its paragraph's bounds, and the datum and after marker must share them.
  if (v.sameparagraph) {
    word::Paragraphs paragraphs = sel.paragraphs();
    if (paragraphs.count() != 1) {
      failed = true;
    } else if (column[0].type != kNotSpecified && column[2].type != kNotSpecified) {
      word::Range para = paragraphs.item(1).range();
      if (indeks == 1) {
        v.beforeparagraph = {para.start(), para.end()};
      } else if (para.start() != v.beforeparagraph[0] || para.end() != v.beforeparagraph[1]) {
        failed = true;
      }
    }
  }
  const bool datumset = column[1].type != kNotSpecified;
  // Same page is checked on the datum, or on the after marker when there is no datum: the datum's
  // last character, or the character before the after marker. The first check in a row sets
  // rowpage and later ones must match it; an after marker at the very start neither sets nor tests
  // it.
  if (v.samepage && !failed && ((indeks == 2 && datumset) || (indeks == 3 && !datumset))) {
    const std::int64_t laststart = std::max(sel.end() - 1, sel.start());
    const std::int64_t examined =
        indeks == 2 ? laststart : std::max<std::int64_t>(sel.start() - 1, 0);
    if (v.rowpage == 0) {
      if (indeks == 2 || laststart > 0) v.rowpage = pageat(ctx, examined);
    } else if (!(indeks == 3 && laststart < 1) && pageat(ctx, examined) != v.rowpage) {
      failed = true;
    }
  }
  // On rejection awallokal goes back to its incoming value, so the caller searches on from where
  // it was.
  if (failed) {
    selesailokal = true;
    awallokal = incoming;
  }
}

}  // namespace wordtools::documents
