// Builds small documents in code for the tests.
#pragma once

#include <memory>
#include <string>

#include "base/text.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "platform/word/document/tables.h"
#include "platform/word/text/error.h"

namespace word::testing {

// A document whose main text is the given text followed by the final paragraph mark.
inline std::shared_ptr<Document> makeDoc(std::u16string_view text) {
  auto doc = Document::create();
  doc->content().setText(text);
  doc->undoHistory().clear();
  return doc;
}

inline std::string utf8(const std::u16string& s) { return base::toUtf8(s); }

// The Word error number a call raises, or 0.
template <typename Fn>
int errorOf(Fn fn) {
  try {
    fn();
  } catch (const Error& e) {
    return e.number();
  }
  return 0;
}

// Every cell's text, row by row, cells joined by "|" and rows by "/".
inline std::string cellTexts(Table t) {
  std::string out;
  for (int r = 1; r <= t.rowCount(); ++r) {
    if (r > 1) out += "/";
    Cells cells = t.row(r).cells();
    for (int c = 1; c <= cells.count(); ++c) {
      if (c > 1) out += "|";
      std::u16string text = cells.item(c).range().text();
      out += utf8(text.substr(0, text.size() - 2));  // without the cell's mark
    }
  }
  return out;
}

}  // namespace word::testing
