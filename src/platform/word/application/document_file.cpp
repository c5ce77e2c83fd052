// The document's file names, Saved state, variables and its place in the application.
#include <algorithm>

#include "base/text.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/document/document.h"
#include "platform/word/document/document_files.h"
#include "platform/word/document/variables.h"
#include "platform/word/text/error.h"

namespace word {

namespace {

// Position of the last folder separator, or npos.
std::size_t lastSeparator(const std::u16string& fullName) { return fullName.find_last_of(u"/\\"); }

}  // namespace

std::u16string Document::name() const {
  auto cut = lastSeparator(fullName_);
  return cut == std::u16string::npos ? fullName_ : fullName_.substr(cut + 1);
}

std::u16string Document::path() const {
  auto cut = lastSeparator(fullName_);
  return cut == std::u16string::npos ? std::u16string() : fullName_.substr(0, cut);
}

bool Document::saved() const { return savedFlag_ && savedAtChange_ == undo_.changeCount(); }

void Document::setSaved(bool saved) {
  savedFlag_ = saved;
  savedAtChange_ = undo_.changeCount();
}

namespace {

[[noreturn]] void refuseReadOnly(const std::u16string& name) {
  throw Error(Error::kCommandFailed, base::toUtf8(u"This file is read-only. (" + name + u")"));
}

// The bars of the file now with this Word's changes since it read `asRead` over them: a bar
// this Word added, changed or deleted is as this Word has it, any other as the file has it.
// No bars stand for the bars as Word makes them (`made`).
std::vector<SavedBar> mergedBars(std::vector<SavedBar> asRead, const std::vector<SavedBar>& ours,
                                 std::vector<SavedBar> file, const std::vector<SavedBar>& made) {
  if (asRead == ours) return file;
  if (asRead.empty()) asRead = made;
  if (file.empty()) file = made;
  const std::vector<SavedBar>& now = ours.empty() ? made : ours;
  auto find = [](auto& bars, const SavedBar& like) {
    return std::find_if(bars.begin(), bars.end(), [&](const SavedBar& b) {
      return b.name == like.name && b.builtIn == like.builtIn;
    });
  };
  for (const auto& bar : asRead) {
    if (find(now, bar) != now.end()) continue;
    if (auto it = find(file, bar); it != file.end()) file.erase(it);
  }
  for (const auto& bar : now) {
    auto before = find(asRead, bar);
    if (before != asRead.end() && *before == bar) continue;
    if (auto it = find(file, bar); it != file.end()) {
      *it = bar;
    } else {
      file.push_back(bar);
    }
  }
  if (file == made) file.clear();
  return file;
}

// Another Word may have written the template since this one read it: what it wrote comes in
// under this Word's own changes, so that the save loses neither Word's entries and bars.
void takeInTheFileOnDisk(Application& app, Document& doc, DocumentFiles& files,
                         const std::u16string& fullName) {
  std::string now = files.version(fullName);
  if (now == doc.fileVersion()) return;
  std::shared_ptr<Document> onDisk;
  try {
    onDisk = files.open(fullName);
  } catch (const Error&) {
    return;  // gone or unreadable: nothing of it to keep
  }
  doc.autoText().takeUnchanged(onDisk->autoText());
  doc.savedBars() = mergedBars(doc.barsAsRead(), doc.savedBars(), onDisk->savedBars(),
                               BarStore(app).customizations(fullName));
  // This Word's bars go on with the other's too, or its next save would take them away.
  if (app.isNormal(doc)) app.barStore().applyCustomizations(doc.savedBars(), fullName);
  doc.barsAsRead() = onDisk->savedBars();
  doc.fileVersion() = std::move(onDisk->fileVersion());
}

}  // namespace

void Document::save() {
  checkOpen();
  if (saveFault_) Error::commandFailed();
  if (readOnly_ && !path().empty()) refuseReadOnly(fullName_);
  if (application_ && application_->documentFiles() && !path().empty()) {
    DocumentFiles& files = *application_->documentFiles();
    if (type_ == DocumentType::template_) {
      takeInTheFileOnDisk(*application_, *this, files, fullName_);
    }
    files.save(*this, fullName_);
    wrote(files);
  } else if (application_ && application_->documentFiles() && type_ == DocumentType::template_) {
    // A template without a folder has no file to write: Saved would claim what did not happen.
    throw Error(Error::kCommandFailed,
                base::toUtf8(u"The document has no file to be saved to. (" + fullName_ + u")"));
  }
  setSaved(true);
}

void Document::wrote(DocumentFiles& files) {
  fileVersion_ = files.version(fullName_);
  barsAsRead_ = savedBars_;
  autoText_.forgetChanges();
}

void Document::saveAs(const std::u16string& name) {
  checkOpen();
  if (saveFault_) Error::commandFailed();
  if (name.empty() || lastSeparator(name) == name.size() - 1) Error::badFileName();
  // A bare name is in the current folder: the document must know where, or Save would not
  // write it again.
  const std::u16string fullName = application_ && application_->documentFiles()
                                      ? application_->documentFiles()->fullNameOf(name)
                                      : name;
  if (readOnly_ && fullName == fullName_) refuseReadOnly(fullName_);
  // Another open document's file stays that document's.
  if (application_) {
    DocumentFiles* files = application_->documentFiles();
    for (const auto& other : application_->documentList()) {
      if (other.get() == this || other->path().empty()) continue;
      if (files ? files->sameFile(other->fullName(), fullName) : other->fullName() == fullName) {
        throw Error(Error::kNameOfOpenDocument,
                    "Word cannot give a document the same name as an open document.");
      }
    }
  }
  // A failed write leaves the document under its old name.
  if (DocumentFiles* files = application_ ? application_->documentFiles() : nullptr) {
    files->save(*this, fullName);
    // The file it is open for editing as is the new one now.
    files->unmarkInUse(fullName_);
    (void)files->markInUse(fullName, application_->userName());
  }
  fullName_ = fullName;
  if (DocumentFiles* files = application_ ? application_->documentFiles() : nullptr) {
    wrote(*files);
  }
  readOnly_ = false;
  project_.setFileName(fullName_);
  setSaved(true);
}

void Document::activate() {
  checkOpen();
  if (application_) application_->activate(*this);
}

namespace {

forms::Host* hostOf(const Application* app) { return app ? app->host() : nullptr; }

}  // namespace

SaveOptions Document::askToSave() {
  forms::Host* host = hostOf(application_);
  if (!host) Error::commandFailed();
  auto answer = host->msgBox(u"Do you want to save the changes you made to " + name() + u"?",
                             forms::vbYesNoCancel + forms::vbExclamation, u"Word");
  if (answer == forms::vbYes) return SaveOptions::save;
  if (answer == forms::vbNo) return SaveOptions::doNotSave;
  Error::commandFailed();
}

void Document::saveAsking() {
  checkOpen();
  forms::Host* host = hostOf(application_);
  if ((!path().empty() && !readOnly_) || !host) {
    save();
    return;
  }
  // A document never saved needs a name first: Word's Save As, in the documents folder (a
  // template in the user templates folder).
  forms::FileDialogOptions dialog;
  dialog.title = u"Save As";
  dialog.initialDir = application_->options().defaultFilePath(
      type_ == DocumentType::template_ ? FilePathKind::userTemplates : FilePathKind::documents);
  dialog.fileName = name();
  dialog.flags = forms::kFileOverwritePrompt;
  auto chosen = host->saveFileDialog(dialog);
  if (!chosen) Error::commandFailed();
  saveAs(*chosen);
}

void Document::close(SaveOptions save) {
  checkOpen();
  // Whoever held this document may let it go while it closes (the application's list, a
  // template going on with its file read again): it lives until its close is done.
  const std::shared_ptr<Document> self = shared_from_this();
  if (save == SaveOptions::promptToSaveChanges) {
    save = saved() ? SaveOptions::doNotSave : askToSave();
  }
  if (save == SaveOptions::save) saveAsking();
  if (application_ && type_ == DocumentType::template_) application_->templateClosing(*this);
  closed_ = true;
  if (application_) {
    if (DocumentFiles* files = application_->documentFiles()) files->unmarkInUse(fullName_);
    Application* app = application_;
    application_ = nullptr;
    app->remove(*this);  // may drop the application's last reference to this document
  }
}

Variables Document::variables() { return Variables(shared_from_this()); }

void Document::setVariable(std::u16string_view name, std::u16string_view value) {
  variables_.set(name, value);
  savedFlag_ = false;
}

bool Document::addVariable(std::u16string_view name, std::u16string_view value) {
  if (!variables_.add(name, value)) return false;
  savedFlag_ = false;
  return true;
}

bool Document::deleteVariable(std::u16string_view name) {
  if (!variables_.remove(name)) return false;
  savedFlag_ = false;
  return true;
}

void Document::attach(Application* application, std::u16string untitledName) {
  application_ = application;
  services_ = application;
  if (path().empty()) {
    fullName_ = std::move(untitledName);
    project_.setFileName(fullName_);
  }
}

}  // namespace word
