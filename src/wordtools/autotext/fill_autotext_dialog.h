// "UserForm7", the dialog of Fill AutoText (fill_autotext.h loads, shows and unloads it). Its
// initialisation lists the loaded templates and their entries' names, asks whether to go on
// when an entry holds the selected text already (No clears showagain: the dialog is not shown)
// and proposes a name. The template buttons hide it for Word's Open or Save As dialog and let
// the launcher show it again; Cancel, Esc and the close box end the tool.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/forms.h"
#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools::autotext {

class FillAutoTextDialog : public forms::Form, public ToolHelpDialog {
 public:
  FillAutoTextDialog(forms::Host& host, ToolContext& ctx);

  forms::Frame& frame1;
  forms::Label& namelabel;      // Label1
  forms::ComboBox& namebox;     // ComboBox1
  forms::CheckBox& withformat;  // CheckBox1 "Save With Applied Format"
  forms::CheckBox& trimspaces;  // CheckBox2 "Remove Spaces"
  forms::Label& caselabel;      // Label3
  forms::ComboBox& caselist;    // ComboBox2
  forms::CheckBox& byword;      // CheckBox3 "Fill By Word"
  forms::Frame& frame2;
  forms::Label& templatelabel;          // Label2
  forms::ComboBox& templatelist;        // ComboBox3
  forms::CommandButton& othertemplate;  // CommandButton3
  forms::CommandButton& newtemplate;    // CommandButton4
  forms::CommandButton& ok;             // CommandButton1
  forms::CommandButton& cancel;         // CommandButton2
  forms::RichTextBox& helppanel;

  // UserForm_Initialize; the template buttons run it again when the templates changed.
  void initialise();
  void clickothertemplate();
  void clicknewtemplate();
  const std::u16string& proposedname() const { return proposedname_; }

  void helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) override;

 private:
  // A button's action, which ends the tool when Word fails in it (the user told): no error may
  // leave an event handler.
  std::function<void()> ending(std::function<void()> action);
  // Lists the entries' names; false when the user declined to go on.
  bool scanentries();
  void proposename();
  void withformatclicked();
  void bywordclicked();
  void nameboxchanged();
  void keydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view topic,
               common::ControlKind kind, forms::Control& control);

  ToolContext& ctx_;
  std::u16string proposedname_;
  bool skipentryscan_ = false;
  std::int32_t knowntemplatecount_ = 0;
  std::vector<std::u16string> knowntemplates_;
  ShortcutLetters letters_;
  bool inwithformat_ = false;  // the Clicks' handling runs
  bool inbyword_ = false;
  bool inname_ = false;  // the name box's Change runs
  DialogKeyState keys_;
};

}  // namespace wordtools::autotext
