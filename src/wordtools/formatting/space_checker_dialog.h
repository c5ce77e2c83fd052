// "UserForm18", the Space Checker's options: the thirty cases as they read before and after
// the check, in two lists that keep one selection and scroll together.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "common/key_routing.h"
#include "common/list_selection.h"
#include "platform/forms/forms.h"
#include "wordtools/formatting/space_case_table.h"
#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools {
class PairTimers;
}

namespace wordtools::formatting {

class SpaceCheckerDialog : public forms::Form, public ToolHelpDialog {
 public:
  SpaceCheckerDialog(forms::Host& host, ToolContext& ctx);

  forms::Label& beforeLabel;  // "Label2"
  forms::ListBox& before;     // "ListBox1"
  forms::Label& changeLabel;  // "Label1"
  forms::Label& afterLabel;   // "Label3"
  forms::ListBox& after;      // "ListBox2"
  forms::CommandButton& ok;
  forms::CommandButton& cancel;
  forms::RichTextBox& helppanel;

  // The cases marked in "Before Check", by row from 0.
  std::array<bool, kSpaceCaseCount> chosencases() const;
  // Timer3 of the paired lists' form, while the dialog is loaded.
  PairTimers* timers() const { return timers_.get(); }

  void helpdibuka(std::u16string_view topic, std::int16_t& code) override;

 private:
  void initialise();
  void terminate();
  void keydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view topic,
               common::ControlKind kind, forms::Control& control);
  forms::ListBox& partnerof(const forms::ListBox& list) {
    return &list == &before ? after : before;
  }

  ToolContext& ctx_;
  common::MultiSelectState select_;  // both lists hold one selection
  DialogKeyState keys_;
  ShortcutLetters letters_;
  std::shared_ptr<PairTimers> timers_;
};

}  // namespace wordtools::formatting
