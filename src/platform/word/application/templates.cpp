/*
 * Connects Word's template and add-in objects to the application's lists. A Template wraps a
 * document and passes its name, saved state, saving and test fault switches to it. Its type is
 * worked out from the application: Normal by identity, global when an installed add-in has the
 * same full name, and attached otherwise. Templates and AddIns look items up in the application's
 * lists, by 1-based index or by name.
 */
#include "platform/word/application/templates.h"

#include <algorithm>

#include "base/text.h"
#include "platform/word/application/application.h"
#include "platform/word/document/document.h"
#include "platform/word/text/error.h"

namespace word {

namespace {

std::u16string fileNameOf(const std::u16string& fullName) {
  // Either separator counts, so "C:\t\a.dot" gives "a.dot"; a name with no separator is returned
  // whole.
  auto cut = fullName.find_last_of(u"/\\");
  return cut == std::u16string::npos ? fullName : fullName.substr(cut + 1);
}

std::u16string folderOf(const std::u16string& fullName) {
  auto cut = fullName.find_last_of(u"/\\");
  // With no separator the folder is empty; "/x/a.dot" gives "/x".
  return cut == std::u16string::npos ? std::u16string() : fullName.substr(0, cut);
}

}  // namespace

// ---- Template -----------------------------------------------------------------------------

Template::Template(Application& app, std::shared_ptr<Document> doc)
    : app_(app), doc_(std::move(doc)) {}

std::u16string_view templateEnding(std::u16string_view name) {
  // The tail is compared in any case but returned as written: "Letter.DOTX" gives ".DOTX". The
  // name must be longer than the ending, so ".dot" alone gives "".
  for (std::u16string_view ending : {u".dot", u".dotx"}) {
    if (name.size() > ending.size() &&
        base::equalsNoCase(name.substr(name.size() - ending.size()), ending)) {
      return name.substr(name.size() - ending.size());
    }
  }
  return {};
}

std::u16string Template::name() const { return doc_->name(); }
std::u16string Template::fullName() const { return doc_->fullName(); }
std::u16string Template::path() const { return doc_->path(); }

TemplateType Template::type() const {
  // Normal is matched by object identity, not by name.
  if (app_.normalTemplate().get() == this) return TemplateType::normal;
  for (const auto& addIn : app_.addInList()) {
    // Only installed add-ins count; a template listed as an add-in but not installed stays
    // attached.
    if (addIn->installed() && base::equalsNoCase(addIn->fullName(), fullName())) {
      return TemplateType::global;
    }
  }
  return TemplateType::attached;
}

AutoTextEntries Template::autoTextEntries() const { return AutoTextEntries(doc_); }

bool Template::saved() const { return doc_->saved(); }
void Template::setSaved(bool saved) { doc_->setSaved(saved); }

void Template::save() {
  // Normal takes the application's current bars before it is written.
  if (type() == TemplateType::normal) doc_->savedBars() = app_.barsForNormal();
  doc_->saveAsking();
}

void Template::setAutoTextReadFault(std::int32_t fromIndex) {
  doc_->setAutoTextReadFault(fromIndex);
}

void Template::setSaveFault(bool on) { doc_->setSaveFault(on); }

void Template::setAutoTextWriteFault(std::int32_t from, std::int32_t count) {
  doc_->setAutoTextWriteFault(from, count);
}

// ---- Templates ----------------------------------------------------------------------------

std::int32_t Templates::count() const { return app_.templateCount(); }

std::shared_ptr<Template> Templates::item(std::int32_t index) const {
  auto t = app_.templateAt(index);
  // An empty result from templateAt becomes noSuchMember.
  if (!t) Error::noSuchMember();
  return t;
}

std::shared_ptr<Template> Templates::item(std::u16string_view name) const {
  // Full names are tried over the whole list before any short name, so a full-name match wins over
  // an earlier template that has that short name.
  auto list = app_.templateList();
  for (const auto& t : list) {
    if (base::equalsNoCase(t->fullName(), name)) return t;
  }
  for (const auto& t : list) {
    if (base::equalsNoCase(t->name(), name)) return t;
  }
  Error::noSuchMember();
}

// ---- AddIn --------------------------------------------------------------------------------

std::u16string AddIn::name() const { return fileNameOf(fullName_); }
std::u16string AddIn::path() const { return folderOf(fullName_); }

void AddIn::setInstalled(bool on) {
  // Loading happens only on the change from not installed to installed. A load that raises does so
  // before installed_ is set, so the flag stays false.
  if (on && !installed_) app_.loadTemplate(fullName_);
  installed_ = on;
}

// ---- AddIns -------------------------------------------------------------------------------

std::int32_t AddIns::count() const { return static_cast<std::int32_t>(app_.addInList().size()); }

std::shared_ptr<AddIn> AddIns::item(std::int32_t index) const {
  // The index is 1-based, so 0 or count()+1 raise noSuchMember.
  if (index < 1 || index > count()) Error::noSuchMember();
  return app_.addInList()[static_cast<std::size_t>(index - 1)];
}

std::shared_ptr<AddIn> AddIns::add(const std::u16string& fileName, bool install) {
  auto& list = app_.addInList();
  // The file name is resolved to a full name first, and an existing entry is found by full name in
  // any case.
  const std::u16string fullName = app_.templateFullName(fileName);
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& a) {
    return base::equalsNoCase(a->fullName(), fullName);
  });
  std::shared_ptr<AddIn> addIn;
  if (it != list.end()) {
    addIn = *it;
  } else {
    // A file that cannot be read is not listed.
    app_.loadTemplate(fullName);
    addIn = std::make_shared<AddIn>(app_, fullName);
    list.push_back(addIn);
  }
  // An add-in that is already listed is installed too when asked; install=false never uninstalls
  // one.
  if (install) addIn->setInstalled(true);
  return addIn;
}

}  // namespace word
