// The application's templates: Normal, templates read from files, template documents, the
// add-ins, and the organizer's copy of AutoText between templates.
#include <algorithm>
#include <optional>

#include "base/text.h"
#include "platform/forms/constants.h"
#include "platform/forms/host.h"
#include "platform/word/application/application.h"
#include "platform/word/document/range.h"
#include "platform/word/text/error.h"

namespace word {

namespace {

bool hasFolder(std::u16string_view fileName) {
  return fileName.find_first_of(u"/\\") != std::u16string_view::npos;
}

// A story of the template without its final paragraph mark, which the new document's story
// has already (its last section comes apart, see add). It is copied with that mark and the mark
// then dropped, so that the shapes of the last paragraph come along too.
RichText templateText(Document& templateDoc, StoryType type = StoryType::mainText) {
  Range whole = templateDoc.storyRanges(type);
  if (whole.end() <= whole.start()) return {};
  RichText text = copyRich(whole);
  dropFinalMark(text);
  return text;
}

// The model holds one header and footer of each kind, the first section's: the new document's
// shows the template's first section's at once, as a document read from the file would.
void takeHeadersAndFooters(Document& from, Document& doc) {
  for (StoryType t :
       {StoryType::evenPagesHeader, StoryType::primaryHeader, StoryType::evenPagesFooter,
        StoryType::primaryFooter, StoryType::firstPageHeader, StoryType::firstPageFooter}) {
    if (!from.hasStory(t) || !from.showsOwnStory(*from.sectionList().front(), t)) continue;
    RichText text = templateText(from, t);
    if (text.text.empty() && text.shapes.empty()) continue;
    Story& s = doc.story(t);
    if (s.length() == 0) s.insert(0, u"\r", 0, 0);
    Range start(doc.shared_from_this(), t, 0, 0);
    insertRich(start, text, true, u"Typing");
  }
}

}  // namespace

std::shared_ptr<Document> Documents::add(std::u16string_view templateName, bool newTemplate) {
  app_.checkRunning();
  auto normal = app_.normalTemplate();
  auto base = templateName.empty() ? normal : app_.loadTemplate(templateName);
  RichText text = templateText(*base->document());
  auto doc = app_.addDocument(newTemplate);
  doc->setAttachedTemplate(newTemplate ? normal : base);
  doc->styleSheet() = base->document()->styleSheet();
  // The template's styles part, lists, theme and settings, as a document read from its file
  // would have them: what the style sheet names stays defined there.
  if (const auto& origin = base->document()->fileOrigin()) {
    if (auto fresh = origin->forNewDocument(*doc)) doc->setFileOrigin(std::move(fresh));
  }
  if (!text.text.empty() || !text.shapes.empty()) {
    Range start = doc->range(0, 0);
    insertRich(start, text, true, u"Typing");
  }
  // The final mark left out carries the last section: its page setup, headers and footers.
  Document& from = *base->document();
  const SectionData& last = *from.sectionList().back();
  doc->takeSectionSetup(doc->sectionList().back(), last.setup, from.sectionLook(last));
  doc->setEvenAndOddHeaders(from.evenAndOddHeaders());
  takeHeadersAndFooters(from, *doc);
  if (newTemplate && base != normal) {
    for (const auto& entry : base->document()->autoText().entries()) {
      RichText content = entry->content;
      takeStylesAndLists(*doc, content);
      doc->autoText().put(entry->name, std::move(content));
    }
  }
  doc->undoHistory().clear();
  doc->setSaved(true);
  return doc;
}

std::shared_ptr<Template> Application::normalTemplate() {
  if (!normal_) {
    const std::u16string folder = options_.defaultFilePath(FilePathKind::userTemplates);
    std::u16string name = folder.empty() ? u"Normal.dotx" : folder + u"/Normal.dotx";
    std::shared_ptr<Document> doc;
    if (files_ && !folder.empty()) {
      try {
        doc = files_->open(name);
      } catch (const Error& e) {
        if (e.number() != Error::kFileNotFound) throw;  // a damaged Normal is not written over
      }
    }
    if (!doc) doc = Document::create();
    doc->setType(DocumentType::template_);
    // Named after its file from the start; it is written only when saved.
    doc->attach(this, name);
    normal_ = std::make_shared<Template>(*this, doc);
    bars_->applyCustomizations(doc->savedBars(), name);
  }
  return normal_;
}

std::shared_ptr<Template> Application::templateOf(const std::shared_ptr<Document>& doc) {
  if (normal_ && normal_->document() == doc) return normal_;
  for (const auto& t : knownTemplates_) {
    if (t->document() == doc) return t;
  }
  if (auto t = closedTemplate(doc->fullName())) {
    t->setDocument(doc);
    return t;
  }
  knownTemplates_.push_back(std::make_shared<Template>(*this, doc));
  return knownTemplates_.back();
}

std::shared_ptr<Template> Application::closedTemplate(std::u16string_view fullName) const {
  // A file is one template however often its document opens and closes: the one it was goes
  // on with the document read again.
  for (const auto& t : knownTemplates_) {
    if (t->document()->closed() && base::equalsNoCase(t->fullName(), fullName)) return t;
  }
  return nullptr;
}

std::shared_ptr<Document> Application::loadedTemplateDocument(std::u16string_view fullName) const {
  for (const auto& t : knownTemplates_) {
    const auto& doc = t->document();
    if (!doc->closed() && base::equalsNoCase(doc->fullName(), fullName) &&
        std::find(documents_.begin(), documents_.end(), doc) == documents_.end()) {
      return doc;
    }
  }
  return nullptr;
}

template <typename Visit>
void Application::eachTemplate(Visit&& visit) {
  checkRunning();
  auto normal = normalTemplate();
  // Template documents opened since the last look join in the order they were opened (also
  // when the visit stops early, so that what joins does not depend on the question).
  for (auto it = documents_.rbegin(); it != documents_.rend(); ++it) {
    if ((*it)->type() == DocumentType::template_) templateOf(*it);
  }
  if (visit(normal)) return;
  auto isOpen = [&](const std::shared_ptr<Document>& doc) {
    return std::find(documents_.begin(), documents_.end(), doc) != documents_.end();
  };
  for (const auto& t : knownTemplates_) {
    if (t->document()->closed()) continue;
    bool loaded = isOpen(t->document()) || t->type() == TemplateType::global ||
                  std::any_of(documents_.begin(), documents_.end(),
                              [&](const auto& d) { return d->attachedTemplate() == t; });
    if (loaded && visit(t)) return;
  }
}

std::vector<std::shared_ptr<Template>> Application::templateList() {
  std::vector<std::shared_ptr<Template>> list;
  list.reserve(knownTemplates_.size() + 1);
  eachTemplate([&](const std::shared_ptr<Template>& t) {
    list.push_back(t);
    return false;
  });
  return list;
}

std::int32_t Application::templateCount() {
  std::int32_t n = 0;
  eachTemplate([&](const std::shared_ptr<Template>&) {
    ++n;
    return false;
  });
  return n;
}

std::shared_ptr<Template> Application::templateAt(std::int32_t index) {
  std::shared_ptr<Template> found;
  if (index < 1) {
    checkRunning();
    return found;
  }
  eachTemplate([&](const std::shared_ptr<Template>& t) {
    if (--index > 0) return false;
    found = t;
    return true;
  });
  return found;
}

std::vector<MacroProject*> Application::vbProjects() {
  std::vector<MacroProject*> list;
  for (const auto& t : templateList()) list.push_back(&t->document()->vbProject());
  for (const auto& doc : documents_) {
    if (doc->type() != DocumentType::template_) list.push_back(&doc->vbProject());
  }
  return list;
}

std::u16string Application::templateFullName(std::u16string_view fileName) const {
  std::u16string fullName(fileName);
  if (!hasFolder(fullName)) {
    const std::u16string folder = options_.defaultFilePath(FilePathKind::userTemplates);
    if (!folder.empty()) fullName = folder + u"/" + fullName;
  }
  // A name relative to the current folder is made whole: a save must find the file again.
  return files_ ? files_->fullNameOf(fullName) : fullName;
}

std::shared_ptr<Template> Application::loadTemplate(std::u16string_view fileName) {
  checkRunning();
  const std::u16string fullName = templateFullName(fileName);
  if (base::equalsNoCase(normalTemplate()->fullName(), fullName)) return normal_;
  for (const auto& doc : documents_) {
    if (doc->type() == DocumentType::template_ && base::equalsNoCase(doc->fullName(), fullName)) {
      return templateOf(doc);
    }
  }
  for (const auto& t : knownTemplates_) {
    if (!t->document()->closed() && base::equalsNoCase(t->fullName(), fullName)) return t;
  }
  if (!files_) Error::fileNotFound(fullName);
  auto doc = files_->open(fullName);
  doc->setType(DocumentType::template_);
  doc->attach(this, doc->fullName());
  return templateOf(doc);
}

void Application::templateClosing(Document& doc) {
  if (ending_) return;
  auto it = std::find_if(knownTemplates_.begin(), knownTemplates_.end(),
                         [&](const auto& t) { return t->document().get() == &doc; });
  if (it == knownTemplates_.end()) return;
  const auto& t = *it;
  bool inUse = t->type() == TemplateType::global ||
               std::any_of(documents_.begin(), documents_.end(), [&](const auto& d) {
                 return d.get() != &doc && d->attachedTemplate() == t;
               });
  if (!inUse) return;
  // The template goes on as its file holds it (the saved document), so that a later save
  // keeps every part of the package; the entries are the document's, saved or not.
  std::shared_ptr<Document> kept;
  if (files_ && !doc.path().empty()) {
    try {
      kept = files_->open(doc.fullName());
    } catch (const Error&) {
      kept = nullptr;  // gone from the disk: the document's own text and styles carry it on
    }
  }
  if (!kept) {
    kept = Document::create();
    kept->styleSheet() = doc.styleSheet();
    RichText text = templateText(doc);
    if (!text.text.empty() || !text.shapes.empty()) {
      Range start = kept->range(0, 0);
      insertRich(start, text, true, u"Typing");
    }
  }
  kept->setType(DocumentType::template_);
  kept->attach(this, doc.fullName());
  kept->autoText() = doc.autoText();
  // The entries are the file's as the document read it, with its changes since.
  kept->fileVersion() = doc.fileVersion();
  kept->undoHistory().clear();
  kept->setSaved(true);
  t->setDocument(kept);
}

std::vector<SavedBar> Application::barsForNormal() {
  const std::u16string name = normalTemplate()->fullName();
  std::vector<SavedBar> bars = bars_->customizations(name);
  if (bars == BarStore(*this).customizations(name)) return {};
  return bars;
}

void Application::closeLoadedTemplates(SaveOptions save) {
  // Only a Normal with a folder of its own is written.
  // A save of Normal that failed (one that waited for another Word's lock among them) is not
  // tried again in this quit: its reason is told, and Normal is asked about as it closes.
  std::optional<Error> normalRefused;
  if (files_ && save != SaveOptions::doNotSave &&
      !options_.defaultFilePath(FilePathKind::userTemplates).empty()) {
    try {
      std::shared_ptr<Template> normal = normalTemplate();
      std::vector<SavedBar> bars = barsForNormal();
      if (!normal->document()->closed() && bars != normal->document()->savedBars()) {
        const bool unchanged = normal->saved();
        normal->document()->savedBars() = std::move(bars);
        // Asked about as it closes, like any other change to Normal, when it cannot be saved.
        if (unchanged) normal->save();
      }
    } catch (const Error& e) {
      if (normal_ && !normal_->document()->closed()) {
        normal_->setSaved(false);
        normalRefused = e;
      }
    }
  }
  std::vector<std::shared_ptr<Template>> loaded;
  if (normal_) loaded.push_back(normal_);
  loaded.insert(loaded.end(), knownTemplates_.begin(), knownTemplates_.end());
  for (const auto& t : loaded) {
    const std::shared_ptr<Document> held = t->document();
    Document& doc = *held;
    if (doc.closed()) continue;
    // Word writes what changed in Normal unasked unless told to ask. Normal that cannot be
    // written is asked about after all, the reason told first: nothing is dropped unseen.
    if (t == normal_ && save == SaveOptions::promptToSaveChanges && !options_.saveNormalPrompt() &&
        !doc.saved() && !doc.path().empty()) {
      try {
        if (normalRefused) throw *normalRefused;
        doc.save();
      } catch (const Error& e) {
        if (!host_) throw;
        host_->msgBox(base::fromUtf8(e.description()), forms::vbExclamation, u"Word");
      }
    }
    doc.close(save);
  }
}

void Application::organizerCopy(const std::u16string& source, const std::u16string& destination,
                                const std::u16string& name, OrganizerObject object) {
  if (object != OrganizerObject::autoText) Error::badParameter();
  auto from = loadTemplate(source);
  auto entry = from->document()->autoText().find(name);
  if (!entry) Error::noSuchMember();
  auto loaded = templateList();
  auto to = loadTemplate(destination);
  to->document()->autoTextWrite();
  RichText content = entry->content;
  takeStylesAndLists(*to->document(), content);
  to->document()->autoText().put(entry->name, std::move(content));
  to->setSaved(false);
  if (std::find(loaded.begin(), loaded.end(), to) == loaded.end()) to->save();
}

}  // namespace word
