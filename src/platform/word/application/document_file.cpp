// The document's file names, Saved state, variables and its place in the application.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/text.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "platform/system/atomic_file.h"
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

// The bars as they are to be written over the file's `file`: this Word's changes over them.
std::vector<SavedBar> barsOver(Application& app, Document& doc, std::vector<SavedBar> file) {
  return mergedBars(doc.barsAsRead(), doc.savedBars(), std::move(file),
                    BarStore(app).customizations(doc.fullName()));
}

// This Word's bars go on with what it wrote, or its next save would take the others' away.
void barsWritten(Application& app, Document& doc, std::vector<SavedBar> bars) {
  doc.savedBars() = std::move(bars);
  if (app.isNormal(doc)) app.barStore().applyCustomizations(doc.savedBars(), doc.fullName());
}

// Another Word may have written the template since this one read it. Held against the other
// Words' saves, and every other writer, from the read through the write, so that none writes
// between: what this Word did not change is taken from the file as it is now, its own changes
// put over it.
void saveTemplate(Application& app, Document& doc, DocumentFiles& files) {
  const std::u16string& fullName = doc.fullName();
  const std::shared_ptr<void> hold = files.holdForMerge(fullName, doc.fileVersion());
  const std::string now = files.version(fullName);
  const bool written = now != doc.fileVersion();
  std::shared_ptr<Document> onDisk;
  if (written || !doc.changedSinceFile()) {
    try {
      onDisk = files.open(fullName);
    } catch (const Error& e) {
      // Gone: nothing of it to keep. One there that cannot be read (encrypted, damaged, another
      // program's) is no template to merge into, and is not written over.
      if (!now.empty() && !files.version(fullName).empty())
        throw Error(Error::kCommandFailed,
                    base::toUtf8(u"The template could not be read, and was not saved over. (" +
                                 fullName + u": ") +
                        e.description() + ")");
      onDisk = nullptr;
    }
  }
  if (onDisk && !doc.changedSinceFile()) {
    // The file with this Word's entries and bars: its text, styles and every other part, and
    // the entries as it holds them (a picture's image among its parts, not a new copy).
    onDisk->setType(DocumentType::template_);
    onDisk->autoText().takeChanges(doc.autoText());
    std::vector<SavedBar> bars = barsOver(app, doc, onDisk->savedBars());
    onDisk->savedBars() = bars;
    files.save(*onDisk, fullName);
    doc.autoText().takeUnchanged(onDisk->autoText());
    barsWritten(app, doc, std::move(bars));
    doc.wrote(files);
    return;
  }
  // This Word changed the document itself: it is written with the file's entries and bars
  // under its own changes.
  if (onDisk && written) {
    doc.autoText().takeUnchanged(onDisk->autoText());
    barsWritten(app, doc, barsOver(app, doc, onDisk->savedBars()));
    doc.barsAsRead() = onDisk->savedBars();
    doc.fileVersion() = std::move(onDisk->fileVersion());
  }
  files.save(doc, fullName);
  doc.wrote(files);
}

}  // namespace

namespace {

// A folder this user may not write takes neither a new file at the name nor the copy of the old
// bytes an in-place write keeps beside the file: a file there cannot be saved safely, however
// writable it is itself, and is read-only from its open, not at its first save.
bool folderDenied(const std::u16string& folder) {
  const std::string path = base::toUtf8(folder);
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) != 0 &&
         (errno == EACCES || errno == EPERM || errno == EROFS);
}

}  // namespace

bool Document::readOnlyInPlace() const {
  if (readOnly_) return true;
  // Only a document of the application's files has a file on disk to ask.
  return application_ && application_->documentFiles() && !path().empty() &&
         (sys::writeDenied(base::toUtf8(fullName_)) || folderDenied(path()));
}

void Document::save() {
  checkOpen();
  if (saveFault_) Error::commandFailed();
  if (!path().empty() && readOnlyInPlace()) refuseReadOnly(fullName_);
  if (application_ && application_->documentFiles() && !path().empty()) {
    DocumentFiles& files = *application_->documentFiles();
    if (type_ == DocumentType::template_) {
      saveTemplate(*application_, *this, files);
    } else {
      files.save(*this, fullName_);
      wrote(files);
    }
  } else if (application_ && application_->documentFiles() && type_ == DocumentType::template_) {
    // A template without a folder has no file to write: Saved would claim what did not happen.
    throw Error(Error::kCommandFailed,
                base::toUtf8(u"The document has no file to be saved to. (" + fullName_ + u")"));
  }
  setSaved(true);
}

void Document::wrote(DocumentFiles& files) {
  // What the save left alone beside the file (another user's old bytes) is told to whoever
  // is there to read it.
  const std::u16string note = files.takeSaveNote();
  forms::Host* host = application_ ? application_->host() : nullptr;
  if (!note.empty() && host && application_->visible())
    host->msgBox(note, forms::vbExclamation + forms::vbOKOnly, u"Word");
  fileVersion_ = files.version(fullName_);
  barsAsRead_ = savedBars_;
  autoText_.forgetChanges();
  changesAtFile_ = undo_.changeCount();
  variablesChanged_ = false;
}

bool Document::changedSinceFile() const {
  return undo_.changeCount() != changesAtFile_ || variablesChanged_;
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
  DocumentFiles* files = application_ ? application_->documentFiles() : nullptr;
  const bool ownFile =
      files ? !path().empty() && files->sameFile(fullName_, fullName) : fullName == fullName_;
  if (readOnly_ && ownFile) refuseReadOnly(fullName_);
  // Another open document's file stays that document's.
  if (application_) {
    for (const auto& other : application_->documentList()) {
      if (other.get() == this || other->path().empty()) continue;
      if (files ? files->sameFile(other->fullName(), fullName) : other->fullName() == fullName) {
        throw Error(Error::kNameOfOpenDocument,
                    "Word cannot give a document the same name as an open document.");
      }
    }
  }
  // A failed write leaves the document under its old name.
  if (files) {
    // A file another program has open for editing is left to it, as Open leaves it.
    const bool made = !ownFile && files->version(fullName).empty();
    if (!ownFile) {
      const std::u16string holder = files->markInUse(fullName, application_->userName());
      if (!holder.empty()) {
        throw Error(Error::kCommandFailed,
                    base::toUtf8(fullName + u" is locked for editing by '" + holder + u"'."));
      }
    }
    try {
      if (made) {
        files->saveNew(*this, fullName);
      } else {
        files->saveAs(*this, fullName);
      }
    } catch (const Error&) {
      if (!ownFile) files->unmarkInUse(fullName);
      throw;
    }
    // The file it is open for editing as is the new one now (its own under the new name).
    if (fullName != fullName_) files->unmarkInUse(fullName_);
    // Marked again once the file is there, so that the mark has the file's rights.
    if (made) files->unmarkInUse(fullName);
    if ((ownFile && fullName != fullName_) || made) {
      (void)files->markInUse(fullName, application_->userName());
    }
  }
  fullName_ = fullName;
  if (files) wrote(*files);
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
  variablesChanged_ = true;
}

bool Document::addVariable(std::u16string_view name, std::u16string_view value) {
  if (!variables_.add(name, value)) return false;
  savedFlag_ = false;
  variablesChanged_ = true;
  return true;
}

bool Document::deleteVariable(std::u16string_view name) {
  if (!variables_.remove(name)) return false;
  savedFlag_ = false;
  variablesChanged_ = true;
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
