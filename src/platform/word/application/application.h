// Word's application: the open documents and the active one, the application's own state
// (visibility, screen updating, status bar, user name) and Run for the documents' macros.
// The application owns its documents; a document keeps a plain pointer back to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word/application/app_window.h"
#include "platform/word/application/browser.h"
#include "platform/word/application/command_bars.h"
#include "platform/word/application/customization_context.h"
#include "platform/word/application/options.h"
#include "platform/word/application/templates.h"
#include "platform/word/application/user_folders.h"
#include "platform/word/application/windows.h"
#include "platform/word/document/clipboard.h"
#include "platform/word/document/document.h"
#include "platform/word/document/document_services.h"
#include "platform/word/document/proofing.h"
#include "platform/word/macros/macro_run.h"

namespace forms {
class Host;
}

namespace word {

class Dialogs;

class Application;

// Word's Documents collection, in Word's order: the most recently added first.
class Documents {
 public:
  explicit Documents(Application& app) : app_(app) {}
  std::int32_t count() const;
  // Raises 5941 outside 1..count.
  std::shared_ptr<Document> item(std::int32_t index) const;
  // By full name, else by name, in any case; raises 4160 when no open document matches.
  std::shared_ptr<Document> item(std::u16string_view name) const;
  // A new document, which becomes the active one: based on Normal, or on the template of
  // that file (its text and, for a new template, its AutoText entries come along); a new
  // template when newTemplate. Raises 5174 when the template cannot be read.
  std::shared_ptr<Document> add(std::u16string_view templateName = u"", bool newTemplate = false);
  // Closes every open document as told; a Cancel at Word's save question raises 4198 and
  // leaves the rest open.
  void close(SaveOptions save = SaveOptions::promptToSaveChanges);
  // Word's Documents.Open: the document of that file, which becomes the active one; one
  // already open is activated again. Raises 5174 without a file format, and what the file
  // format raises for a file it cannot read. readOnly opens it as Word's ReadOnly does.
  std::shared_ptr<Document> open(const std::u16string& fullName, bool readOnly = false);

 private:
  Application& app_;
};

class Application : public DocumentServices {
 public:
  // Word's questions and file dialogs go through the host; without one Word cannot ask, and
  // what would ask raises 4198 instead.
  explicit Application(forms::Host* host = nullptr, UserFolders folders = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  Documents documents() { return Documents(*this); }
  // Raises 4248 when no document is open.
  std::shared_ptr<Document> activeDocument() const;

  bool visible() const { return visible_; }
  void setVisible(bool on) { visible_ = on; }
  bool screenUpdating() const { return screenUpdating_; }
  void setScreenUpdating(bool on) { screenUpdating_ = on; }
  const std::u16string& statusBar() const { return statusBar_; }
  void setStatusBar(std::u16string text) { statusBar_ = std::move(text); }
  // The user name, which every open and new document takes as its author.
  const std::u16string& userName() const { return userName_; }
  void setUserName(std::u16string name);
  bool assistantVisible() const { return assistantVisible_; }
  void setAssistantVisible(bool on) { assistantVisible_ = on; }

  // ---- Windows, Word's own window, the browser and the system ----------------------------
  Windows windows() { return Windows(*this); }
  // The active document's window and its selection; raise 4248 when no document is open.
  Window& activeWindow() const { return activeDocument()->activeWindow(); }
  Selection& selection() const { return activeWindow().selection(); }
  WindowState windowState() const { return frame_.windowState(); }
  void setWindowState(WindowState state) { frame_.setWindowState(state); }
  // Word's window in points; moving or sizing a maximised or minimised one raises 4605.
  float left() const { return frame_.left(); }
  void setLeft(float points) { frame_.setLeft(points); }
  float top() const { return frame_.top(); }
  void setTop(float points) { frame_.setTop(points); }
  float width() const { return frame_.width(); }
  void setWidth(float points) { frame_.setWidth(points); }
  float height() const { return frame_.height(); }
  void setHeight(float points) { frame_.setHeight(points); }
  float usableWidth() const { return frame_.usableWidth(); }
  float usableHeight() const { return frame_.usableHeight(); }
  AppWindow& frame() { return frame_; }
  const AppWindow& frame() const { return frame_; }
  DocumentArea documentArea() const override;
  std::shared_ptr<Document> newDocument() override { return documents().add(); }
  float pointsToPixels(float points, bool vertical = false) const {
    return frame_.screen().pointsToPixels(points, vertical);
  }
  float pixelsToPoints(float pixels, bool vertical = false) const {
    return frame_.screen().pixelsToPoints(pixels, vertical);
  }
  // Redraws the screen through the window that shows Word, if any; the count lets a test see
  // that it happened.
  void screenRefresh() {
    ++refreshCount_;
    if (onScreenRefresh_) onScreenRefresh_();
  }
  void setScreenRefresher(std::function<void()> redraw) { onScreenRefresh_ = std::move(redraw); }
  std::int32_t refreshCount() const { return refreshCount_; }
  // System.OperatingSystem.
  const std::u16string& operatingSystem() const { return operatingSystem_; }
  void setOperatingSystem(std::u16string name) { operatingSystem_ = std::move(name); }
  Browser& browser() { return browser_; }
  // Where new command bars go: the Normal template unless set.
  const CustomizationContext& customizationContext() const { return customization_; }
  void setCustomizationContext(CustomizationContext context) {
    customization_ = std::move(context);
  }
  // The installed fonts, in Word's order.
  const std::vector<std::u16string>& fontNames() const { return fontNames_; }
  void setFontNames(std::vector<std::u16string> names) { fontNames_ = std::move(names); }
  // Words spelling was told to ignore everywhere; ResetIgnoreAll forgets them.
  std::vector<std::u16string>& ignoredWords() override { return ignoredWords_; }
  void resetIgnoreAll() { ignoredWords_.clear(); }
  // The dictionaries and grammar phrases spelling and grammar check against.
  Proofing& proofing() override { return proofing_; }
  // ---- Command bars and Word's built-in commands -----------------------------------------
  // Word's command bars as the active document's customization context shows them.
  CommandBars commandBars() { return CommandBars(*bars_, nullptr); }
  BarStore& barStore() { return *bars_; }
  // Word's numbered built-in dialogs (builtin_dialogs.h).
  Dialogs dialogs();
  // Shows dialog `id` (Dialogs(id).Show): what a built-in control that opens one needs.
  std::int32_t showDialog(std::int32_t id);
  // Whether Word shows its status bar (the ViewStatusBar command switches it).
  bool displayStatusBar() const { return displayStatusBar_; }
  void setDisplayStatusBar(bool on) { displayStatusBar_ = on; }

  // Runs a Sub of an open document's macro project with the arguments. The name is
  // "Module.Procedure" or "Procedure" for the active document's project, or
  // "Document!Module.Procedure" (the document by name or full name, optionally in single
  // quotes) for any open document's. A plain name that no macro has runs Word's built-in
  // command of that name. A missing document or macro gives a notFound result.
  RunResult run(std::u16string_view macroName, std::vector<BasicValue> args = {},
                const RunLimits& limits = {});
  // Ctrl+Break for running macros: asked now and then while one runs; true stops it with
  // error 18. The window that shows Word watches for the keys here.
  void setMacroInterruptCheck(std::function<bool()> check) { interruptCheck_ = std::move(check); }
  // How the macros' CreateObject makes objects; without it CreateObject fails (error 429).
  void setObjectCreator(ObjectCreator creator) { objectCreator_ = std::move(creator); }

  // ---- Options, the host and the end of Word ----------------------------------------------
  Options& options() { return options_; }
  AutoCorrect& autoCorrect() { return autoCorrect_; }
  forms::Host* host() const override { return host_; }
  // Closes every document and loaded template as told (asking about each changed one by
  // default) and ends Word.
  // A question answered Cancel raises 4198 and Word keeps running. Once Word has ended,
  // its documents raise 462, as a server that went away does.
  void quit(SaveOptions save = SaveOptions::promptToSaveChanges);
  bool hasQuit() const { return quit_; }
  void checkRunning() const;

  // ---- Templates, AutoText and the clipboard ---------------------------------------------
  // Normal, read from the user templates folder on first use.
  std::shared_ptr<Template> normalTemplate();
  bool isNormal(const Document& doc) const { return normal_ && normal_->document().get() == &doc; }
  Templates templates() { return Templates(*this); }
  AddIns addIns() { return AddIns(*this); }
  Clipboard& clipboard() override { return clipboard_; }
  // Copies an AutoText entry between two templates' files, replacing an entry of that name in
  // the destination; a destination read only for the copy is saved at once. Raises 5941 when
  // the source has no such entry, 4120 for another kind of object.
  void organizerCopy(const std::u16string& source, const std::u16string& destination,
                     const std::u16string& name, OrganizerObject object);
  // Layer internals: the loaded templates in Word's order (Normal first); the template of a
  // template document; a template by file (one loaded or open, else read, raising 5174).
  std::vector<std::shared_ptr<Template>> templateList();
  // The list's size and its index-th template (1-based; nullptr outside) without building
  // it: tools that probe each template for every name they try ask these often.
  std::int32_t templateCount();
  std::shared_ptr<Template> templateAt(std::int32_t index);
  std::shared_ptr<Template> templateOf(const std::shared_ptr<Document>& doc);
  std::shared_ptr<Template> loadTemplate(std::u16string_view fileName);
  // The whole name loadTemplate reads a template by: in the user templates folder when the
  // name has none, from the current folder when it is relative.
  std::u16string templateFullName(std::u16string_view fileName) const;
  // The document of a template loaded from that file and not open in Documents, or nullptr.
  std::shared_ptr<Document> loadedTemplateDocument(std::u16string_view fullName) const;
  std::vector<std::shared_ptr<AddIn>>& addInList() { return addIns_; }
  // Word's VBE.VBProjects: the macro projects of the loaded templates (Normal first), then
  // of the open documents that are not templates, so that a scan sees every macro.
  std::vector<MacroProject*> vbProjects();
  // A template document is closing: a template still in use stays loaded without it.
  void templateClosing(Document& doc);
  // Closes the templates loaded without a document window (Normal among them) as told, so
  // that changed AutoText is saved or asked about when Word ends. Changed command bars are
  // kept with Normal first, saved without asking when nothing else of Normal changed.
  void closeLoadedTemplates(SaveOptions save);
  // The bars Normal keeps (BarStore::customizations), none while they are as Word made them.
  std::vector<SavedBar> barsForNormal();
  // ---- Documents on disk ---------------------------------------------------------------
  // The file format documents are read and saved with; nullptr keeps them in memory.
  DocumentFiles* documentFiles() const override { return files_; }
  void setDocumentFiles(DocumentFiles* files) { files_ = files; }
  // Takes a document read from a file into the collection as the active one.
  void adoptDocument(std::shared_ptr<Document> doc);

  // ---- Layer internals: used by Documents and Document -----------------------------------
  const std::vector<std::shared_ptr<Document>>& documentList() const { return documents_; }
  // The open document of that full name, else of that name (any case), or nullptr.
  std::shared_ptr<Document> findDocument(std::u16string_view name) const;
  std::shared_ptr<Document> addDocument(bool asTemplate = false);
  void activate(Document& doc);
  // Takes a closing document out of the collection; the newest left becomes active.
  void remove(Document& doc);

 private:
  std::vector<std::shared_ptr<Document>> documents_;  // the most recently added first
  std::shared_ptr<Document> active_;
  std::int32_t untitledCount_ = 0;
  bool visible_ = false;  // as automation starts it
  bool screenUpdating_ = true;
  bool assistantVisible_ = false;
  std::u16string statusBar_;
  std::u16string userName_{kDefaultUserName};
  forms::Host* host_ = nullptr;
  Options options_;
  AutoCorrect autoCorrect_;
  bool quit_ = false;
  bool ending_ = false;  // while quit closes everything
  std::shared_ptr<Template> normal_;
  std::vector<std::shared_ptr<Template>> knownTemplates_;  // in the order they were loaded
  // Calls visit(template) for each template of templateList in order until it returns true.
  template <typename Visit>
  void eachTemplate(Visit&& visit);
  // The template of that file whose document closed, to go on with the file read again.
  std::shared_ptr<Template> closedTemplate(std::u16string_view fullName) const;
  std::vector<std::shared_ptr<AddIn>> addIns_;
  Clipboard clipboard_;
  std::int32_t untitledTemplateCount_ = 0;
  AppWindow frame_;
  Browser browser_{*this};
  CustomizationContext customization_;
  std::u16string operatingSystem_ = u"Linux";
  std::vector<std::u16string> fontNames_ = defaultFontNames();
  std::vector<std::u16string> ignoredWords_;
  Proofing proofing_;
  std::int32_t refreshCount_ = 0;
  std::function<void()> onScreenRefresh_;
  std::unique_ptr<BarStore> bars_ = std::make_unique<BarStore>(*this);
  bool displayStatusBar_ = true;
  DocumentFiles* files_ = nullptr;
  ObjectCreator objectCreator_;
  std::function<bool()> interruptCheck_;
  const ObjectCreator* creator() const { return objectCreator_ ? &objectCreator_ : nullptr; }
};

}  // namespace word
