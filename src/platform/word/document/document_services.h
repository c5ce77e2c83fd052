// What a document's objects ask of the application that holds the document: its clock, its
// clipboard, its spelling checker, the room it gives documents on the screen and new
// documents. The application implements it; a document made alone has none, and its objects
// then do without.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/word/text/measures.h"

namespace forms {
class Host;
}

namespace word {

class Clipboard;
class Document;
class DocumentFiles;
class Proofing;

// Where the application shows documents, in points on the screen. The defaults are what a new
// application's window gives, so a document made alone is laid out as one just opened.
struct DocumentArea {
  float left = 0;
  float top = 96;
  float width = 760;
  float height = 426;
  ScreenMetrics screen;
};

class DocumentServices {
 public:
  // The host whose clock dates fields and revisions; null without one.
  virtual forms::Host* host() const = 0;
  virtual Clipboard& clipboard() = 0;
  virtual Proofing& proofing() = 0;
  // The words "Ignore All" has collected.
  virtual std::vector<std::u16string>& ignoredWords() = 0;
  virtual DocumentArea documentArea() const = 0;
  // A new, empty document, as Documents.Add makes it.
  virtual std::shared_ptr<Document> newDocument() = 0;
  // The file format documents are read and written in; null without one.
  virtual DocumentFiles* documentFiles() const = 0;

 protected:
  ~DocumentServices() = default;
};

}  // namespace word
