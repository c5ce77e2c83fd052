// tapster's key list editor: edits one key field of the task setup, a list of key lines, on
// private copies of its display list and KeyList that only OK hands back.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/help_panel.h"
#include "common/key_routing.h"
#include "common/units.h"
#include "keystroke/setup/key_box_cleanup.h"
#include "keystroke/tasks/setup_state.h"
#include "platform/forms/buttons.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/text_box.h"

namespace sys {
class KeyboardLayout;
class Registry;
}  // namespace sys

namespace keystroke {

// What the editor works with; all of it outlives the editor.
struct KeyEditorServices {
  SetupState& state;
  sys::Registry& registry;  // the per-user colours
  sys::KeyboardLayout& keyboard;
  common::UnitConversion& units;
  // The setup dialog's key lists, its first key list first: the editor takes that one's
  // colours, and the colour dialog recolours them all.
  std::vector<forms::Control*> setupKeyLists;
};

// The line a key pressed in the key text box records: the modifier prefix of the shift state
// and the key's code or character (upper-case with Caps Lock on). Nothing for a key that has
// no character.
std::optional<std::u16string> recordedkeycode(const sys::KeyboardLayout& keyboard,
                                              std::int16_t keyCode, std::int16_t shift,
                                              bool capsLock);

class UserForm31 : public forms::Form, public common::HelpDialog, public common::EscapeHidesDialog {
 public:
  UserForm31(forms::Host& host, KeyEditorServices& services);

  // What the opener does before showing: the field's lines from HandoverList into the three
  // lists, the counts 1..99, the first line chosen, the entry row captioned with the setup
  // dialog's label.
  void fillfield(std::u16string_view labelCaption);
  // Enables Add, Insert, Replace and Delete from the entry controls and the list.
  void cekbisaditekan();
  void helpdibuka(std::u16string_view yangbuka, std::int16_t kode1) override;

  // The line the entry controls give; both stay empty when there is nothing to add.
  void buildkeyline(std::u16string& display, std::u16string& keyCode);
  void modifiercode(std::u16string& code);
  void keynamecode(std::u16string& code);
  // Puts the line count times into both texts and the three lists ("add", "insert",
  // "replace"); false when nothing was done.
  bool applykeyline(std::u16string_view mode);
  void afterkeyline(forms::CommandButton& pressed);

  // The working copy of the handover list: element 1 the display list, 2 the KeyList.
  const std::vector<std::u16string>& editedLists() const { return editedLists_; }
  common::DialogKeys& keys() { return keys_; }
  // OK handed the edited texts back.
  bool confirmed() const { return confirmed_; }

  forms::Label& Label3 = add<forms::Label>(u"Label3");
  forms::ComboBox& ComboBox5 = add<forms::ComboBox>(u"ComboBox5");
  forms::ListBox& ListBox1 = add<forms::ListBox>(u"ListBox1");
  forms::CommandButton& CommandButton7 = add<forms::CommandButton>(u"CommandButton7");
  forms::CommandButton& CommandButton6 = add<forms::CommandButton>(u"CommandButton6");
  forms::Label& Label1 = add<forms::Label>(u"Label1");
  forms::ComboBox& ComboBox1 = add<forms::ComboBox>(u"ComboBox1");
  forms::Label& Label2 = add<forms::Label>(u"Label2");
  forms::ComboBox& ComboBox2 = add<forms::ComboBox>(u"ComboBox2");
  forms::Label& Label4 = add<forms::Label>(u"Label4");
  forms::TextBox& TextBox1 = add<forms::TextBox>(u"TextBox1");
  forms::Label& Label5 = add<forms::Label>(u"Label5");
  forms::ComboBox& ComboBox4 = add<forms::ComboBox>(u"ComboBox4");
  forms::CheckBox& CheckBox1 = add<forms::CheckBox>(u"CheckBox1");
  forms::CommandButton& CommandButton3 = add<forms::CommandButton>(u"CommandButton3");
  forms::CommandButton& CommandButton4 = add<forms::CommandButton>(u"CommandButton4");
  forms::CommandButton& CommandButton5 = add<forms::CommandButton>(u"CommandButton5");
  forms::CommandButton& CommandButton1 = add<forms::CommandButton>(u"CommandButton1");
  forms::CommandButton& CommandButton2 = add<forms::CommandButton>(u"CommandButton2");
  forms::ComboBox& ComboBox3 = add<forms::ComboBox>(u"ComboBox3");
  forms::RichTextBox& HelpTeks = add<forms::RichTextBox>(u"HelpTeks");

 protected:
  // Where a line goes into a list control; false when the control takes no more.
  virtual bool putitem(forms::ListControl& list, std::u16string text, std::int32_t index);

 private:
  void designControls();
  void bindEvents();
  void UserForm_Initialize();
  void entryListChange();
  void TextBox1_Change();
  void ComboBox4_Change();
  void ListBox1_Change();
  void ComboBox5_Change();
  void CommandButton6_Click();
  void CommandButton1_Click();
  void CommandButton2_Click();
  void CommandButton7_Click();
  void UserForm_QueryClose(std::int16_t& cancel, std::int16_t closeMode);
  // Puts the lists back to the texts (after a large edit or a rollback).
  void refilllists();
  void reselect(std::int32_t index);
  std::int32_t lineStart(const std::u16string& text, std::int32_t selected) const;

  // Keyboard.
  void editorkeydown(std::int16_t& keyCode, std::int16_t& shift, std::u16string_view topic,
                     common::ControlKind kind, forms::Control& control);
  void editorcheckshortcut(std::int16_t& keyCode, std::u16string_view topic);
  void editorrunshortcut();
  bool shortcutavailable(char16_t letter) const;
  void recordkeypress(std::int16_t& keyCode, std::int16_t& shift);
  void pickkeypress(std::int16_t& keyCode, std::int16_t& shift);
  bool isaltaccelerator(std::int16_t keyCode, std::int16_t shift) const;
  void ListBox1_KeyUp(std::int16_t keyCode, std::int16_t shift);
  void ComboBox5_KeyDown(std::int16_t& keyCode, std::int16_t shift);
  void trysetfocus(forms::Control& control);

  KeyEditorServices& s_;
  common::HelpState help_;
  common::DialogKeys keys_{*this};
  std::vector<std::u16string> editedLists_;
  std::u16string lastEntryControl_;
  std::int16_t pendingLetter_ = 0;
  std::u16string keyBoxBeforeKey_;
  // The name the key box last completed, which the next letters typed may go over.
  std::optional<TypedCompletion> keyBoxCompletion_;
  bool inKeyBoxChange_ = false;
  bool inCountChange_ = false;
  bool confirmed_ = false;
};

// The editor as the setup dialog opens it on one key field: HandoverList elements 1 and 2
// hold the field's display list and KeyList. Fills the lists, captions the entry row with the
// setup dialog's label, and shows the editor. After OK the edited texts are in HandoverList
// and the edited display lines are returned; after Cancel, Esc or the close box nothing is.
std::optional<std::vector<std::u16string>> editkeylist(forms::Host& host,
                                                       KeyEditorServices& services,
                                                       std::u16string_view labelCaption,
                                                       std::int16_t keyTextKind);
// The same with an editor already loaded.
std::optional<std::vector<std::u16string>> showkeyeditor(std::shared_ptr<UserForm31> editor,
                                                         KeyEditorServices& services,
                                                         std::u16string_view labelCaption,
                                                         std::int16_t keyTextKind);

}  // namespace keystroke
