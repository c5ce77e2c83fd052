// "UserForm9": the Formatter's highlight colour picker. It starts from Word's default
// highlight colour; a click on one of the 17 swatches chooses a colour; OK hands the choice
// back in HighlightColorChoice and paints the Formatter's colour swatch with it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/forms/forms.h"
#include "wordtools/framework/dialog_keys.h"
#include "wordtools/framework/tool_context.h"

namespace wordtools::formatting {

class HighlightPicker : public forms::Form, public EscapeFlags {
 public:
  // `indicator` is the Formatter's swatch that OK paints; none when nothing shows the colour.
  HighlightPicker(forms::Host& host, ToolContext& ctx, forms::Label* indicator);

  forms::Label& chosen;                      // Label17
  forms::Frame& frame;                       // Frame1
  std::array<forms::Label*, 16> swatches{};  // Label1..Label16
  forms::Label& none;                        // Label18
  forms::CommandButton& ok;
  forms::CommandButton& cancel;

  void setokflag(bool value) override;

 private:
  void initialise();
  void choose(forms::Label& swatch, std::int32_t index, std::u16string_view name);
  // Draws the swatch under the mouse raised, and only that one.
  void raiseswatch(forms::Label* swatch);
  void accept();

  ToolContext& ctx_;
  forms::Label* indicator_;
  forms::Label* raised_ = nullptr;
  float savedHeight_ = 0;
  float savedWidth_ = 0;
};

}  // namespace wordtools::formatting
