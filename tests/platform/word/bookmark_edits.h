// Edits at a bookmark's edges and inside, run on bookmarks made in several ways.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/word/document/bookmarks.h"
#include "platform/word/word_test_util.h"

namespace word::testing {

// `make` gives "one two three" with bookmark "MyMark" on "two": text typed at its start goes
// into it, at its end after it; replacing its characters one by one keeps it, replacing it
// whole removes it. `saved`, when given, turns the edited document into the one to check (a
// saved and reopened copy).
inline void expectBookmarkEdits(
    const std::function<std::shared_ptr<Document>()>& make,
    const std::function<std::shared_ptr<Document>(Document&)>& saved = {}) {
  struct Edit {
    std::int64_t start, end;
    const char16_t* text;
  };
  struct Case {
    const char* name;
    std::vector<Edit> edits;
    const char* want;  // the bookmark's text; null: the bookmark is gone
  };
  const Case cases[] = {
      {"insert at the start", {{4, 4, u"X"}}, "Xtwo"},
      {"insert inside", {{5, 5, u"X"}}, "tXwo"},
      {"insert at the end", {{7, 7, u"X"}}, "two"},
      {"replace the first character", {{4, 5, u"T"}}, "Two"},
      {"replace the last character", {{6, 7, u"O"}}, "twO"},
      {"replace the middle by more", {{5, 6, u"WW"}}, "tWWo"},
      {"one character at a time", {{4, 5, u"T"}, {5, 6, u"W"}, {6, 7, u"O"}}, "TWO"},
      {"delete the first character, then type", {{4, 5, u""}, {4, 4, u"T"}}, "Two"},
      {"replace it whole", {{4, 7, u"2"}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = make();
    ASSERT_EQ(utf8(doc->bookmarks().item(u"MyMark").range().text()), "two");
    doc->undoHistory().clear();
    for (const Edit& e : c.edits) doc->range(e.start, e.end).setText(e.text);
    auto checked = saved ? saved(*doc) : doc;
    ASSERT_EQ(checked->bookmarks().exists(u"MyMark"), c.want != nullptr);
    if (c.want) {
      EXPECT_EQ(utf8(checked->bookmarks().item(u"MyMark").range().text()), c.want);
    }
    while (doc->undo()) {
    }
    EXPECT_EQ(utf8(doc->content().text()), "one two three\r");
    ASSERT_TRUE(doc->bookmarks().exists(u"MyMark"));
    EXPECT_EQ(utf8(doc->bookmarks().item(u"MyMark").range().text()), "two");
  }
}

}  // namespace word::testing
