// Templates: Normal, the templates attached to open documents, template documents and the
// global templates (add-ins). A template is a template document, open in Documents or loaded
// only; its AutoText entries live in that document.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word/document/autotext.h"

namespace word {

class Application;
class Document;

// Word's WdTemplateType.
enum class TemplateType : std::int32_t { normal = 0, global = 1, attached = 2 };

// Word's WdDocumentType.
enum class DocumentType : std::int32_t { document = 0, template_ = 1 };

// Word's WdOrganizerObject: what OrganizerCopy copies.
enum class OrganizerObject : std::int32_t {
  styles = 0,
  autoText = 1,
  commandBars = 2,
  projectItems = 3
};

// The ending that makes a file name a template's in a list of templates: ".dot" (as written
// on Windows) or ".dotx" (Normal and saved templates here), in any letter case; "" for any
// other name. A list shows a template's name without it.
std::u16string_view templateEnding(std::u16string_view name);

class Template {
 public:
  Template(Application& app, std::shared_ptr<Document> doc);

  std::u16string name() const;
  std::u16string fullName() const;
  std::u16string path() const;
  TemplateType type() const;
  AutoTextEntries autoTextEntries() const;
  bool saved() const;
  void setSaved(bool saved);
  // Writes the template; one never saved asks for a name through Save As.
  void save();
  // Test switches, kept by the template's document: reading its AutoText entries from the
  // index-th on fails (0: never), and saving it fails, both with 4198.
  void setAutoTextReadFault(std::int32_t fromIndex);
  void setSaveFault(bool on);
  // Writes to its AutoText entries fail as Document::setAutoTextWriteFault says.
  void setAutoTextWriteFault(std::int32_t from, std::int32_t count = -1);
  // The template as a document (open in Documents or not).
  const std::shared_ptr<Document>& document() const { return doc_; }
  // Layer internal: the template goes on with another document (its own closed).
  void setDocument(std::shared_ptr<Document> doc) { doc_ = std::move(doc); }

 private:
  Application& app_;
  std::shared_ptr<Document> doc_;
};

class Templates {
 public:
  explicit Templates(Application& app) : app_(app) {}
  std::int32_t count() const;
  // Raises 5941 outside 1..count.
  std::shared_ptr<Template> item(std::int32_t index) const;
  // By full name, else by name, in any case; raises 5941 when none matches.
  std::shared_ptr<Template> item(std::u16string_view name) const;

 private:
  Application& app_;
};

class AddIn {
 public:
  AddIn(Application& app, std::u16string fullName) : app_(app), fullName_(std::move(fullName)) {}
  std::u16string name() const;
  std::u16string fullName() const { return fullName_; }
  std::u16string path() const;
  bool installed() const { return installed_; }
  // Installing loads the template among Word's templates; raises 5174 when it cannot be read.
  void setInstalled(bool on);

 private:
  Application& app_;
  std::u16string fullName_;
  bool installed_ = false;
};

class AddIns {
 public:
  explicit AddIns(Application& app) : app_(app) {}
  std::int32_t count() const;
  // Raises 5941 outside 1..count.
  std::shared_ptr<AddIn> item(std::int32_t index) const;
  // The add-in of that file (the one listed already when it is), installed on request.
  std::shared_ptr<AddIn> add(const std::u16string& fileName, bool install = true);

 private:
  Application& app_;
};

}  // namespace word
