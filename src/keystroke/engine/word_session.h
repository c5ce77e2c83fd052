// Tapster's one connection to Word: attaching to the running Word or starting one, and the
// small services built on it (the open documents that have tables, Word's File Open dialog,
// the text of a table cell).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace forms {
class Control;
class Host;
class ListControl;
}  // namespace forms

namespace word {
class Application;
class Document;
class Launcher;
}  // namespace word

namespace keystroke {

struct SetupState;

// Where Word comes from: the one already running, or a new one.
class WordConnector {
 public:
  virtual ~WordConnector() = default;
  // The running Word, or nullptr when none runs.
  virtual std::shared_ptr<word::Application> running() = 0;
  // A new Word, or nullptr when it cannot be started.
  virtual std::shared_ptr<word::Application> start() = 0;
  // Whether a Word held from before still answers (the user may have closed it).
  virtual bool answers(word::Application& app);
};

// Word as the program's Launcher gives it.
class LaunchedWord : public WordConnector {
 public:
  explicit LaunchedWord(word::Launcher& launcher) : launcher_(launcher) {}
  std::shared_ptr<word::Application> running() override;
  std::shared_ptr<word::Application> start() override;

 private:
  word::Launcher& launcher_;
};

class WordSession {
 public:
  WordSession(WordConnector& connector, forms::Host& host, SetupState& state);

  // Closes the windows Word has open before the program takes it over; false when the user
  // declined (asked only when `ask`). Until set, there is nothing to close.
  std::function<bool(bool ask)> closePopups;

  // True when Word is usable afterwards. With `ask`, the user may be asked to close Word's
  // windows and to make a hidden Word visible; during a run nothing is asked.
  bool connectword(bool ask);
  // Starts a new Word; false when that fails.
  bool startword();
  // Gives the connection up.
  void release() { app_.reset(); }

  // The connected Word, or nullptr.
  word::Application* application() const { return app_.get(); }
  // The open document of that full name or name, or nullptr (also when not connected).
  std::shared_ptr<word::Document> document(std::u16string_view name) const;
  // Word's user name as read at the last connection.
  const std::u16string& userName() const { return userName_; }

  // Fills the list with the open documents that have tables, sorted without case, each by
  // its name, or by its full name when another open document has the same name. The button
  // (when given) is enabled only while there are documents.
  void listdocuments(forms::ListControl& list, forms::Control* button);
  // Word's File Open dialog in the default documents folder; the document that was active
  // gets the focus back afterwards.
  void showwordopen();

 private:
  void prepareWord();

  WordConnector& connector_;
  forms::Host& host_;
  SetupState& state_;
  std::shared_ptr<word::Application> app_;
  std::u16string userName_;
};

// The text of a table cell as Word reads it, without its end-of-cell mark and every Chr(7);
// trimmed when asked. A text of one character or none gives "".
std::u16string celltext(std::u16string_view cellText, bool trim);

}  // namespace keystroke
