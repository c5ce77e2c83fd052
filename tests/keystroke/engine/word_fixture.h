// A Word for the engine's tests: one Application the connector hands out, and documents
// with tables filled from rows of cell texts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "keystroke/engine/word_session.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/document/tables.h"

namespace keystroke::testing {

using CellRows = std::vector<std::vector<std::u16string>>;

class FakeConnector : public WordConnector {
 public:
  std::shared_ptr<word::Application> app = std::make_shared<word::Application>();
  bool runningWord = true;  // a Word is running to attach to
  bool canStart = true;
  bool alive = true;  // the held Word still answers
  int starts = 0;

  std::shared_ptr<word::Application> running() override { return runningWord ? app : nullptr; }
  std::shared_ptr<word::Application> start() override {
    ++starts;
    if (!canStart) return nullptr;
    app = std::make_shared<word::Application>();
    alive = true;
    return app;
  }
  bool answers(word::Application& a) override { return alive && &a == app.get(); }
};

// Adds a table of the given rows after the document's text.
inline void addTable(word::Document& doc, const CellRows& rows) {
  const std::int64_t end = doc.content().end() - 1;
  doc.content().insertAfter(u"\r");
  const std::int32_t columns = static_cast<std::int32_t>(rows.front().size());
  word::Table table = doc.tables().add(doc.range(end + 1, end + 1),
                                       static_cast<std::int32_t>(rows.size()), columns);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      if (rows[r][c].empty()) continue;
      word::Range cell =
          table.cell(static_cast<std::int32_t>(r + 1), static_cast<std::int32_t>(c + 1)).range();
      cell.collapse(word::Collapse::start);
      cell.insertAfter(rows[r][c]);
    }
  }
}

// An open document named `fullName` holding the tables.
inline std::shared_ptr<word::Document> addDocument(word::Application& app,
                                                   const std::u16string& fullName,
                                                   const std::vector<CellRows>& tables) {
  auto doc = app.documents().add();
  doc->content().setText(u"Source");
  for (const CellRows& rows : tables) addTable(*doc, rows);
  doc->saveAs(fullName);
  return doc;
}

}  // namespace keystroke::testing
