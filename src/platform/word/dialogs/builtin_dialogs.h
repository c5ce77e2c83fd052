// Word's numbered built-in dialogs (Dialogs(n)), shown through the forms host so that a test
// scripts them like any form: each is a form named "Dialog" + its number. Open (80) and Save
// As (84) are the host's file dialogs and open or save through the documents' file format;
// Unprotect Document (521) asks for the password; Find and Replace (112) searches with the
// selection's Find, makes Find the browse target and leaves its settings to be read back;
// Spelling and Grammar (828) goes through the errors and corrects them; the dialogs that
// format or work on the selection's table (acting_dialogs.h) start from the selection and
// change it on OK; every
// other known number is a box with OK and Cancel whose answer Show returns.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/forms/form.h"

namespace forms {
class CheckBox;
class ComboBox;
class CommandButton;
class Label;
class TextBox;
}  // namespace forms

namespace word {

struct ActingDialog;
class Application;
class Document;

// Word's WdWordDialog numbers that have behaviour of their own.
namespace dialogId {
inline constexpr std::int32_t fileOpen = 80;
inline constexpr std::int32_t fileSaveAs = 84;
inline constexpr std::int32_t editFind = 112;
inline constexpr std::int32_t formatFont = 174;
inline constexpr std::int32_t formatParagraph = 175;
inline constexpr std::int32_t toolsLanguage = 188;
inline constexpr std::int32_t filePageSetup = 178;
inline constexpr std::int32_t toolsRevisions = 197;
inline constexpr std::int32_t toolsAcceptRejectChanges = 506;
inline constexpr std::int32_t toolsProtectDocument = 503;
inline constexpr std::int32_t toolsUnprotectDocument = 521;
inline constexpr std::int32_t toolsSpellingAndGrammar = 828;
}  // namespace dialogId

class Dialog {
 public:
  Dialog(Application& app, std::int32_t id, std::u16string caption);

  std::int32_t type() const { return id_; }
  const std::u16string& caption() const { return caption_; }
  // The dialog's named settings, as Word's dialog records them: "Name" (the file name or
  // folder of Open and Save As), "Find", "MatchCase", "WholeWord", "PatternMatch" (Find;
  // "1" or "0"), "Format" ("1" while it looks for formatting), and the fields of the dialogs
  // that format. Find starts from the selection's
  // last search, the formatting dialogs from the selection.
  std::u16string setting(std::u16string_view name) const;
  void setSetting(std::u16string_view name, std::u16string value);
  // Shows the dialog modally: -1 when it was answered (OK, Open, Save, a search run), 0 when
  // cancelled. Raises 4198 without a forms host and 4248 without the document it needs.
  std::int32_t show();
  // Shows Open or Save As without opening or saving: the chosen file is left in "Name" for
  // the caller to check first. Other dialogs show as show() does.
  std::int32_t display();

 private:
  std::int32_t showFile(bool save, bool act = true);
  std::int32_t showUnprotect(Document& doc);
  std::int32_t showFind(Document& doc);
  std::int32_t showSpelling(Document& doc);  // spelling_dialog.cpp
  std::int32_t showAcceptReject(Document& doc);
  std::int32_t showActing(const ActingDialog& acting, Document& doc);
  std::int32_t showPlain();

  Application& app_;
  std::int32_t id_;
  std::u16string caption_;
  std::map<std::u16string, std::u16string> settings_;  // names upper-cased
};

class Dialogs {
 public:
  explicit Dialogs(Application& app) : app_(app) {}
  // Raises 5941 for a number that is no dialog of Word's.
  Dialog item(std::int32_t id) const;

 private:
  Application& app_;
};

// The forms behind the dialogs, for a test that drives them.
class BuiltInDialogForm : public forms::Form {
 public:
  BuiltInDialogForm(forms::Host& host, std::int32_t id, const std::u16string& caption);
  forms::CommandButton* OK = nullptr;
  forms::CommandButton* Cancel = nullptr;
  bool answered = false;

 protected:
  // Places OK and Cancel below `top` points.
  void placeButtons(float top);
};

class UnprotectDialogForm : public BuiltInDialogForm {
 public:
  UnprotectDialogForm(forms::Host& host, const std::u16string& caption);
  forms::TextBox* Password = nullptr;
};

class FindDialogForm : public BuiltInDialogForm {
 public:
  FindDialogForm(forms::Host& host, const std::u16string& caption);
  forms::TextBox* FindWhat = nullptr;
  forms::CheckBox* MatchCase = nullptr;
  forms::CheckBox* WholeWord = nullptr;
  forms::CheckBox* UseWildcards = nullptr;
  // Format conditions, each a list: not looked for (""), the format, or its absence ("Not
  // Bold"); the description under them says what the search holds.
  forms::ComboBox* Bold = nullptr;
  forms::ComboBox* Italic = nullptr;
  forms::ComboBox* Underline = nullptr;
  forms::ComboBox* Highlight = nullptr;
  forms::Label* FormatDescription = nullptr;
  forms::CommandButton* NoFormatting = nullptr;
  // Word's Font, Paragraph and Language dialogs on the Find's own conditions.
  forms::CommandButton* FormatFont = nullptr;
  forms::CommandButton* FormatParagraph = nullptr;
  forms::CommandButton* FormatLanguage = nullptr;
  forms::CommandButton* FindNext = nullptr;
  // Runs one search with what the form holds.
  std::function<void()> onFindNext;
  // Opens the dialog of that number on the Find's conditions; No Formatting clears them (0).
  std::function<void(std::int32_t)> onFormat;
  // The conditions the lists do not show, as the description lists them.
  std::u16string otherFormat;
  void describeFormat();
};

// Accept or Reject Changes (506), revision_dialogs.cpp.
class AcceptRejectForm : public BuiltInDialogForm {
 public:
  AcceptRejectForm(forms::Host& host, const std::u16string& caption);
  forms::Label* Author = nullptr;  // the selected change: who, what and when
  forms::Label* Kind = nullptr;
  forms::Label* Date = nullptr;
  forms::CommandButton* FindPrevious = nullptr;
  forms::CommandButton* FindNext = nullptr;
  forms::CommandButton* Accept = nullptr;
  forms::CommandButton* Reject = nullptr;
  forms::CommandButton* AcceptAll = nullptr;
  forms::CommandButton* RejectAll = nullptr;
  forms::CommandButton* Undo = nullptr;
};

}  // namespace word
