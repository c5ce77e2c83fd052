#include "platform/word/application/application.h"

#include <algorithm>

#include "base/number.h"
#include "base/text.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "platform/word/application/builtin_commands.h"
#include "platform/word/document/selection.h"
#include "platform/word/text/error.h"

namespace word {

// ---- Documents --------------------------------------------------------------------------

std::int32_t Documents::count() const {
  app_.checkRunning();
  return static_cast<std::int32_t>(app_.documentList().size());
}

std::shared_ptr<Document> Documents::item(std::int32_t index) const {
  if (index < 1 || index > count()) Error::noSuchMember();
  return app_.documentList()[static_cast<std::size_t>(index - 1)];
}

std::shared_ptr<Document> Documents::item(std::u16string_view name) const {
  auto doc = app_.findDocument(name);
  if (!doc) Error::badFileName();
  return doc;
}

namespace {

std::shared_ptr<Document> readDocument(Application& app, const std::u16string& fullName) {
  try {
    return app.documentFiles()->open(fullName);
  } catch (const Error& e) {
    // The file is read whole under its content lock, a cut-off save of it mended first where
    // this user may: only one he may not mend is told.
    const std::u16string writer = app.documentFiles()->unfinishedWriter(fullName);
    if (writer.empty()) throw;
    throw Error(e.number(), e.description() + " A save of it by '" + base::toUtf8(writer) +
                                "' was cut off, and only one who may write it can put back "
                                "what it held.");
  }
}

}  // namespace

std::shared_ptr<Document> Documents::open(const std::u16string& name, bool readOnly) {
  app_.checkRunning();
  const std::u16string fullName =
      app_.documentFiles() ? app_.documentFiles()->fullNameOf(name) : name;
  for (const auto& doc : app_.documentList()) {
    if (base::equalsNoCase(doc->fullName(), fullName)) {
      app_.activate(*doc);
      return doc;
    }
  }
  // A template loaded already opens as the document it is loaded as: one file, one template.
  auto doc = app_.loadedTemplateDocument(fullName);
  if (!doc && !app_.documentFiles()) Error::fileNotFound(fullName);
  const bool read = !doc;
  if (read) doc = readDocument(app_, fullName);
  if (!readOnly) {
    DocumentFiles& files = *app_.documentFiles();
    // Another has the file open for editing: Word's File In Use offers a read-only copy, or
    // gives one without asking when no one is there to ask.
    const std::u16string holder = files.markInUse(fullName, app_.userName());
    if (holder.empty() && read && !files.stillAsRead(fullName, doc->fileVersion())) {
      // Written, moved or deleted between the read and the hold: read again, now held, or
      // opened read-only, so that no save puts back what the other program replaced.
      std::shared_ptr<Document> again;
      try {
        again = readDocument(app_, fullName);
      } catch (const Error&) {
      }
      if (again && files.stillAsRead(fullName, again->fileVersion())) {
        doc = std::move(again);
      } else {
        files.unmarkInUse(fullName);
        readOnly = true;
        if (forms::Host* host = app_.host(); host && app_.visible()) {
          host->msgBox(doc->name() +
                           u" was changed by another program while it was opened, "
                           u"and is opened read-only.",
                       forms::vbOKOnly + forms::vbInformation, u"Word");
        }
      }
    }
    if (!holder.empty()) {
      forms::Host* host = app_.host();
      if (host && app_.visible() &&
          host->msgBox(doc->name() + u" is locked for editing by '" + holder +
                           u"'.\r\n\r\nOpen a read-only copy?",
                       forms::vbOKCancel + forms::vbInformation, u"File In Use") != forms::vbOK) {
        throw Error(Error::kCommandFailed,
                    base::toUtf8(doc->name() + u" is locked for editing by '" + holder + u"'."));
      }
      readOnly = true;
    }
  }
  // Reading inserts at the insertion point, which would leave it at the end; Word opens a
  // document with it at the start.
  doc->selection().setRange(0, 0);
  doc->setReadOnly(readOnly);
  app_.adoptDocument(doc);
  return doc;
}

// ---- Application ------------------------------------------------------------------------

Application::Application(forms::Host* host, UserFolders folders) : host_(host), options_(folders) {
  options_.onEditingChanged([this](const EditingOptions& editing) {
    for (auto& doc : documents_) doc->editingOptions() = editing;
  });
}

void Documents::close(SaveOptions save) {
  app_.checkRunning();
  // Closing takes each document out of the list, so work from a copy.
  auto open = app_.documentList();
  for (auto& doc : open) doc->close(save);
}

void Application::quit(SaveOptions save) {
  // Word ends: a template whose document closes now is not read again to go on with.
  ending_ = true;
  try {
    documents().close(save);
    closeLoadedTemplates(save);
  } catch (...) {
    // A Cancel keeps Word running: the templates still in use go on as when a document
    // closes.
    ending_ = false;
    std::vector<std::shared_ptr<Template>> known = knownTemplates_;
    for (const auto& t : known) {
      if (t->document()->closed()) templateClosing(*t->document());
    }
    throw;
  }
  quit_ = true;
}

DocumentArea Application::documentArea() const {
  return {frame_.left(), frame_.top() + AppWindow::kBarsAbove, frame_.usableWidth(),
          frame_.usableHeight(), frame_.screen()};
}

void Application::checkRunning() const {
  if (quit_) Error::serverUnavailable();
}

Application::~Application() {
  for (auto& doc : documents_) doc->attach(nullptr, doc->name());
  for (auto& t : knownTemplates_) t->document()->attach(nullptr, t->document()->name());
  if (normal_) normal_->document()->attach(nullptr, normal_->document()->name());
}

std::shared_ptr<Document> Application::activeDocument() const {
  if (!active_) Error::noDocumentOpen();
  return active_;
}

void Application::setUserName(std::u16string name) {
  userName_ = std::move(name);
  for (auto& doc : documents_) doc->setUserName(userName_);
}

std::shared_ptr<Document> Application::findDocument(std::u16string_view name) const {
  // Two files here may differ only in case: the exact name wins over the first in any case.
  for (const auto& doc : documents_) {
    if (doc->fullName() == name) return doc;
  }
  for (const auto& doc : documents_) {
    if (doc->name() == name) return doc;
  }
  for (const auto& doc : documents_) {
    if (base::equalsNoCase(doc->fullName(), name)) return doc;
  }
  for (const auto& doc : documents_) {
    if (base::equalsNoCase(doc->name(), name)) return doc;
  }
  return nullptr;
}

std::shared_ptr<Document> Application::addDocument(bool asTemplate) {
  auto doc = Document::create();
  if (asTemplate) {
    doc->setType(DocumentType::template_);
    doc->attach(this, u"Template" + base::cstr(++untitledTemplateCount_));
  } else {
    doc->attach(this, u"Document" + base::cstr(++untitledCount_));
  }
  doc->setUserName(userName_);
  doc->editingOptions() = options_.editing();
  documents_.insert(documents_.begin(), doc);
  active_ = doc;
  return doc;
}

void Application::adoptDocument(std::shared_ptr<Document> doc) {
  doc->attach(this, doc->name());
  doc->setUserName(userName_);
  doc->editingOptions() = options_.editing();
  if (!doc->attachedTemplate() && !doc->templateOnFile().empty()) {
    try {
      doc->setAttachedTemplate(loadTemplate(doc->templateOnFile()));
    } catch (const Error&) {
    }
  }
  if (!doc->attachedTemplate()) doc->setAttachedTemplate(normalTemplate());
  documents_.insert(documents_.begin(), doc);
  active_ = std::move(doc);
}

void Application::activate(Document& doc) {
  doc.checkOpen();
  auto it = std::find_if(documents_.begin(), documents_.end(),
                         [&](const auto& d) { return d.get() == &doc; });
  if (it != documents_.end()) active_ = *it;
}

void Application::remove(Document& doc) {
  bars_->forgetDocument(doc, documents_.size() == 1 && documents_.front().get() == &doc);
  std::erase_if(documents_, [&](const auto& d) { return d.get() == &doc; });
  if (active_.get() == &doc) active_ = documents_.empty() ? nullptr : documents_.front();
}

RunResult Application::run(std::u16string_view macroName, std::vector<BasicValue> args,
                           const RunLimits& given) {
  RunLimits limits = given;
  // The caller's own stop (a program that started the macro) and Ctrl+Break in the window.
  if (!limits.interrupted) {
    limits.interrupted = interruptCheck_;
  } else if (interruptCheck_) {
    limits.interrupted = [given = given.interrupted, own = interruptCheck_] {
      return given() || own();
    };
  }
  std::shared_ptr<Document> doc = active_;
  std::u16string_view macro = macroName;
  if (auto bang = macroName.rfind(u'!'); bang != std::u16string_view::npos) {
    std::u16string_view docName = macroName.substr(0, bang);
    if (docName.size() >= 2 && docName.front() == u'\'' && docName.back() == u'\'') {
      docName = docName.substr(1, docName.size() - 2);
    }
    doc = findDocument(docName);
    macro = macroName.substr(bang + 1);
  }
  // A macro of the name comes first, as in Word; Word's own command otherwise.
  bool plain = macroName.find_first_of(u"!.") == std::u16string_view::npos;
  if (plain && isBuiltInCommand(macroName)) {
    if (doc) {
      RunResult byMacro = doc->vbProject().run(macro, args, *doc, limits, creator());
      if (byMacro.status != RunResult::Status::notFound) return byMacro;
    }
    RunResult result;
    try {
      runBuiltInCommand(*this, macroName);
    } catch (const Error& e) {
      result.status = RunResult::Status::runtimeError;
      result.number = e.number();
      result.description = base::fromUtf8(e.description());
      result.message = result.description;
    }
    return result;
  }
  if (!doc) {
    RunResult result;
    result.status = RunResult::Status::notFound;
    result.number = kMacroNotFound;
    result.description = u"Unable to run the specified macro";
    result.message = result.description + u" \"" + std::u16string(macroName) + u"\"";
    return result;
  }
  RunResult result = doc->vbProject().run(macro, args, *doc, limits, creator());
  if (result.status != RunResult::Status::notFound || macro.size() != macroName.size()) {
    return result;
  }
  // As in Word, a macro the document lacks is looked for in the loaded templates, so that a
  // tools template's bars run its macros.
  for (const auto& t : templateList()) {
    Document* holder = t->document().get();
    if (!holder || holder == doc.get()) continue;
    RunResult found = holder->vbProject().run(macro, args, *holder, limits, creator());
    if (found.status != RunResult::Status::notFound) return found;
  }
  return result;
}

}  // namespace word
