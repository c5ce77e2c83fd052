// Builds small documents in code for the tests.
#pragma once

#include <memory>
#include <string>

#include "base/text.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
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

}  // namespace word::testing
