// "UserForm11": the settings of both word recorders, captioned with the running tool's title
// ("Quillmate" as designed, "Rivuzerud Orididor" when the run sets it): the least length and
// number of occurrences, the exception list, Match Case and the template that receives the
// entries. OK hands the values over in the recorder state; every unload stores the two numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/forms/forms.h"
#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools::autotext {

inline constexpr std::u16string_view kQuillmate = u"Quillmate";
inline constexpr std::u16string_view kRivuzerud = u"Rivuzerud Orididor";

// The least length and occurrences a tool accepts, and the length every recorded text stays
// within.
std::int32_t leastcharacters(std::u16string_view title);
std::int32_t leastwords(std::u16string_view title);
inline constexpr std::int32_t kMostCharacters = 32;

class RecorderSettingsDialog : public forms::Form, public ToolHelpDialog, public EscapeFlags {
 public:
  RecorderSettingsDialog(forms::Host& host, ToolContext& ctx);

  forms::Frame& Frame1;
  forms::Label& Label1;
  forms::TextBox& TextBox1;
  forms::Label& Label2;
  forms::TextBox& TextBox2;
  forms::Label& Label4;
  forms::TextBox& TextBox3;
  forms::CheckBox& CheckBox1;
  forms::Frame& Frame2;
  forms::Label& Label3;
  forms::ComboBox& ComboBox1;
  forms::CommandButton& CommandButton3;
  forms::CommandButton& CommandButton4;
  forms::CommandButton& CommandButton1;
  forms::CommandButton& CommandButton2;
  forms::RichTextBox& HelpTeks;

  // Captions, tips and labels for "Rivuzerud Orididor" (the designed ones are Quillmate's).
  void settitle(std::u16string_view title);
  // Lists the templates again, keeping remembereditem selected.
  void initialise();
  void accept();
  void othertemplate();
  void newtemplate();
  void helpdibuka(std::u16string_view yangbuka, std::int16_t& kode1) override;
  // Esc answers as Cancel.
  void setokflag(bool value) override;

 private:
  bool isrivuzerud() const { return caption() == kRivuzerud; }
  void lengthchanged();
  void countchanged();
  void storesettings();
  void keydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view topic,
               common::ControlKind kind, forms::Control& control);

  ToolContext& ctx_;
  DialogKeyState keys_;
  ShortcutLetters letters_;
  bool lengthguard_ = false;
  bool countguard_ = false;
};

}  // namespace wordtools::autotext
