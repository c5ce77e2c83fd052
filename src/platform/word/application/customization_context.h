// Word's CustomizationContext: the template or document that keeps new command bars and
// their changes. Neither keeps its object open.
#pragma once

#include <memory>

#include "platform/word/document/document.h"

namespace word {

class Template;

struct CustomizationContext {
  // The document when set and open, else the template; an empty template is Normal.
  std::weak_ptr<Document> document;
  std::weak_ptr<Template> template_;

  // The context's document while it is open; a closed one leaves Normal in its place.
  std::shared_ptr<Document> openDocument() const {
    auto doc = document.lock();
    return doc && !doc->closed() ? doc : nullptr;
  }
  bool isDocument() const { return openDocument() != nullptr; }
  static CustomizationContext normal() { return {}; }
  static CustomizationContext of(const std::shared_ptr<Document>& doc) { return {doc, {}}; }
  static CustomizationContext of(const std::shared_ptr<Template>& t) { return {{}, t}; }
};

}  // namespace word
