// Word's application: the open documents and the active one, the application's own state
// (visibility, screen updating, status bar, user name) and Run for the documents' macros.
// The application owns its documents; a document keeps a plain pointer back to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word/document.h"
#include "platform/word/macros/macro_run.h"
#include "platform/word/options.h"
#include "platform/word/user_folders.h"

namespace forms {
class Host;
}

namespace word {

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
  // A new empty document, which becomes the active one.
  std::shared_ptr<Document> add();

 private:
  Application& app_;
};

class Application {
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

  // Runs a Sub of an open document's macro project with the arguments. The name is
  // "Module.Procedure" or "Procedure" for the active document's project, or
  // "Document!Module.Procedure" (the document by name or full name, optionally in single
  // quotes) for any open document's. A missing document or macro gives a notFound result.
  RunResult run(std::u16string_view macroName, std::vector<BasicValue> args = {},
                const RunLimits& limits = {});

  // ---- Options, the host and the end of Word ----------------------------------------------
  Options& options() { return options_; }
  AutoCorrect& autoCorrect() { return autoCorrect_; }
  forms::Host* host() const { return host_; }
  // Closes every document as told (asking about each changed one by default) and ends Word.
  // A question answered Cancel raises 4198 and Word keeps running. Once Word has ended,
  // its documents raise 462, as a server that went away does.
  void quit(SaveOptions save = SaveOptions::promptToSaveChanges);
  bool hasQuit() const { return quit_; }
  void checkRunning() const;

  // ---- Layer internals: used by Documents and Document -----------------------------------
  const std::vector<std::shared_ptr<Document>>& documentList() const { return documents_; }
  // The open document of that full name, else of that name (any case), or nullptr.
  std::shared_ptr<Document> findDocument(std::u16string_view name) const;
  std::shared_ptr<Document> addDocument();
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
  std::u16string userName_ = u"User";
  forms::Host* host_ = nullptr;
  Options options_;
  AutoCorrect autoCorrect_;
  bool quit_ = false;
};

}  // namespace word
