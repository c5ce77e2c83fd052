// The shared dialogs of the document tools: the document chooser, the story chooser shown
// after Word's Open dialog, and the repeat prompt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/key_routing.h"
#include "common/list_selection.h"
#include "platform/forms/forms.h"
#include "platform/word/application/options.h"
#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools {

// "UserForm16": the open documents to run a tool on. After OK every row holds its
// document's full name and the selected rows are the chosen documents.
class DocumentChooser : public forms::Form, public ToolHelpDialog {
 public:
  DocumentChooser(forms::Host& host, ToolContext& ctx);

  forms::Label& label;
  forms::ListBox& list;
  forms::CommandButton& ok;
  forms::CommandButton& cancel;
  forms::CommandButton& other;
  forms::RichTextBox& helppanel;

  // Lists the documents anew (the first load and after another document was opened).
  void initialise();
  void otherfile();
  // The chooser's context help: "list1" and "button3".
  void helpdibuka(std::u16string_view topic, std::int16_t& code) override;

 private:
  void keydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view topic,
               common::ControlKind kind, forms::Control& control);
  void keyup(bool fromList);
  void updateok();

  ToolContext& ctx_;
  common::MultiSelectState select_;
  DialogKeyState keys_;
  ShortcutLetters letters_;
};

// What listopendocuments lists: the chooser's list, or a combo of documents with tables.
enum class DocumentListKind { list, combo };

// Fills `list` with the open documents, sorted case-insensitively (full names where two
// share a name), and enables `ok` when it has rows. For the chooser's kind the active
// document is preselected and its row comes back in `index` and `selection`.
void listopendocuments(ToolContext& ctx, forms::ListControl& list, forms::CommandButton& ok,
                       std::int32_t& index, std::u16string& selection, DocumentListKind kind,
                       std::u16string_view title);

// The chooser loaded for a tool, as choosedocuments shows it: tagged with the tool's title and
// headed "Run <title> To :".
std::shared_ptr<DocumentChooser> loaddocumentchooser(ToolContext& ctx, std::u16string_view title);

// Shows the chooser until it is answered; count is the number of rows after OK, else 0
// (the chooser is then unloaded unless its close box already closed it).
std::shared_ptr<DocumentChooser> choosedocuments(ToolContext& ctx, std::int32_t& count,
                                                 std::u16string_view title);

// Word's Open dialog in the folder (the documents folder unless told); the document active
// before stays active.
void openotherdocument(ToolContext& ctx, word::FilePathKind folder = word::FilePathKind::documents);

// "UserForm29" in story mode: which story of the opened document to work in.
class StoryChooser : public forms::Form {
 public:
  StoryChooser(forms::Host& host, ToolContext& ctx);

  forms::Label& label;
  forms::ListBox& list;
  forms::CommandButton& ok;

  void accept();

 private:
  ToolContext& ctx_;
  DialogKeyState keys_;  // the height at the first activation, for folding
};

// After Word's Open dialog: for a tool that works inside one story, asks which story of
// the active document to work in when it has several.
void choosestory(ToolContext& ctx, std::u16string_view title);

// The titles whose tools work inside one story.
bool asksforstory(std::u16string_view title);

// "UserForm5": "Apply Repeat To This Selection ?". repeatposition is read at load; the
// answer goes to repeatanswer and the place chosen to repeatposition.
class RepeatPrompt : public forms::Form {
 public:
  RepeatPrompt(forms::Host& host, ToolContext& ctx);

  forms::Label& label;
  forms::OptionButton& before;
  forms::OptionButton& at;
  forms::OptionButton& after;
  forms::CommandButton& yes;
  forms::CommandButton& yesToAll;
  forms::CommandButton& no;
  forms::CommandButton& cancel;
  forms::ScrollBar& vertical;
  forms::ScrollBar& horizontal;

  // Widens the prompt to hold its caption beside the title bar's close box, the scroll bars
  // following the right edge: a caption cut short hides which action repeats.
  void fitcaption();

 private:
  void keydown(std::int16_t& keyCode, std::int16_t shift);
  void keyup();
  void answer(std::u16string_view word);

  ToolContext& ctx_;
  float savedHeight_ = 0;  // at the first activation, for folding
  ShortcutLetters letters_;
};

}  // namespace wordtools
