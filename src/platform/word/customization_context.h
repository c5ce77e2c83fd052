// Word's CustomizationContext: the template or document that keeps new command bars and
// their changes. Neither keeps its object open.
#pragma once

#include <memory>

namespace word {

class Document;
class Template;

struct CustomizationContext {
  // The document when set, else the template; an empty template is Normal.
  std::weak_ptr<Document> document;
  std::weak_ptr<Template> template_;

  bool isDocument() const { return !document.expired(); }
  static CustomizationContext normal() { return {}; }
  static CustomizationContext of(const std::shared_ptr<Document>& doc) { return {doc, {}}; }
  static CustomizationContext of(const std::shared_ptr<Template>& t) { return {{}, t}; }
};

}  // namespace word
