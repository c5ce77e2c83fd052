/*
 * Builds and drives the Formatter's highlight colour dialog. The constructor lays out a framed
 * grid of 16 colour swatches plus a "None" bar, a label showing the current choice, and OK and
 * Cancel, and wires their events. On showing, initialise paints the swatches from the colour table
 * and starts from Word's default highlight colour. Each click goes through choose, which stores
 * Word's colour index in the shared formatting state, and accept marks the choice as OK and paints
 * the caller's indicator. The hover effect is tracked by raiseswatch through raised_.
 */
#include "wordtools/formatting/highlight_picker.h"

#include <cmath>
#include <string>
#include <utility>

#include "base/text.h"
#include "platform/word/application/application.h"
#include "platform/word/application/options.h"
#include "platform/word/text/error.h"
#include "wordtools/formatting/formatter_settings.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/framework/form_size.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools::formatting {

namespace {

// A swatch's back colour: the colour, or the window background for "None".
std::int32_t swatchcolour(const HighlightColour& colour) {
  return colour.rgb < 0 ? forms::kWindowColor : colour.rgb;
}

// How light a colour looks: sRGB's relative luminance, 0 black to 1 white.
double luminance(std::int32_t colour) {
  // Each 8-bit channel (red in the low byte, blue in the high one) is linearised by the sRGB curve
  // and weighted; white 0xffffff gives 0.2126 + 0.7152 + 0.0722 = 1.
  double sum = 0;
  for (const auto& [shift, weight] : {std::pair{0, 0.2126}, {8, 0.7152}, {16, 0.0722}}) {
    const double c = ((colour >> shift) & 0xff) / 255.0;
    sum += weight * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return sum;
}

// The colour's name in whichever of black and white stands out more on it; the window's
// text colour on the window's background.
std::int32_t textcolouron(std::int32_t back) {
  // A negative back colour takes the window's text colour instead of a luminance test.
  if (back < 0) return forms::kWindowTextColor;
  const double l = luminance(back);
  // The two sides are the contrast ratios with white and with black; for l = 0.2, white gives 1.05
  // / 0.25 = 4.2 and black gives 0.25 / 0.05 = 5, so the text is black.
  return (1.05 / (l + 0.05) > (l + 0.05) / 0.05) ? forms::rgb(255, 255, 255) : forms::rgb(0, 0, 0);
}

}  // namespace

HighlightPicker::HighlightPicker(forms::Host& host, ToolContext& ctx, forms::Label* indicator)
    : forms::Form(host, u"UserForm9"),
      chosen(add<forms::Label>(u"Label17")),
      frame(add<forms::Frame>(u"Frame1")),
      none(frame.add<forms::Label>(u"Label18")),
      ok(add<forms::CommandButton>(u"CommandButton1")),
      cancel(add<forms::CommandButton>(u"CommandButton2")),
      ctx_(ctx),
      indicator_(indicator) {
  setCaption(u"Highlight");
  setFont(dialogfont());
  setinsidesize(*this, ctx.units, 170.25, 147);
  placeindialog(chosen, 6, 6, 160, 18).setCaption(u"None");
  chosen.setSpecialEffect(forms::SpecialEffect::bump);
  chosen.setControlTipText(u"Selected Color");
  chosen.setTabIndex(3);
  placeindialog(frame, 6, 30, 160, 84).setCaption(u"Color");
  frame.setTabIndex(0);
  const auto& colours = highlightcolours();
  for (std::size_t i = 0; i < swatches.size(); ++i) {
    auto& swatch = frame.add<forms::Label>(u"Label" + base::fromUtf8(std::to_string(i + 1)));
    // Eight swatches a row, 18 points apart: swatch 11 (i = 10) sits at left 6 + 18 * 2 = 42 on
    // the second row, top 48.
    const float left = 6 + 18 * static_cast<float>(i % 8);
    const float top = i < 8 ? 30 : 48;
    placeindialog(swatch, left, top, 18, 18).setSpecialEffect(forms::SpecialEffect::bump);
    swatch.setControlTipText(std::u16string(colours[i].name));
    swatch.setTabIndex(static_cast<std::int16_t>(i));
    swatches[i] = &swatch;
  }
  placeindialog(none, 6, 12, 144, 18).setControlTipText(u"None");
  none.setBackColor(forms::kWindowColor);
  none.setTabIndex(16);
  placeindialog(ok, 60, 124, 50, 20).setCaption(u"OK");
  ok.setDefault(true);
  ok.setTabIndex(1);
  placeindialog(cancel, 116, 124, 50, 20).setCaption(u"Cancel");
  cancel.setTabIndex(2);

  onInitialize = [this] { initialise(); };
  auto remember = [this] { rememberformsize(*this, savedHeight_, savedWidth_); };
  onActivate = remember;
  onLayout = remember;
  for (std::size_t i = 0; i < swatches.size(); ++i) {
    forms::Label* swatch = swatches[i];
    const HighlightColour& colour = colours[i];
    // The swatch at position i takes the table's colour i, so the grid's order and the table's
    // order must match.
    swatch->onClick = [this, swatch, &colour] { choose(*swatch, colour.index, colour.name); };
    swatch->onMouseMove = [this, swatch](std::int16_t, std::int16_t, float, float) {
      raiseswatch(swatch);
    };
  }
  none.onClick = [this] { choose(none, 0, u"None"); };
  // The mouse over the dialog's own background lowers the raised swatch again.
  onMouseMove = [this](std::int16_t, std::int16_t, float, float) { raiseswatch(nullptr); };
  ok.onClick = [this] { accept(); };
  // Cancel clears the OK flag in the shared state; the index may still hold a colour clicked
  // before, since choose stores it at once.
  cancel.onClick = [this] {
    setokflag(false);
    hide();
  };
  for (forms::CommandButton* button : {&ok, &cancel}) {
    button->onKeyDown = [this](std::int16_t& key, std::int16_t shift) {
      formshortcutkey(ctx_, key, shift, savedHeight_, u"form9", *this);
    };
  }
  // Only a close that code did not start, such as the close box, marks the whole run as closed.
  onQueryClose = [this](std::int16_t&, std::int16_t mode) {
    if (mode != forms::vbFormCode) ctx_.state.abortflag = AbortFlag::closed;
  };
}

void HighlightPicker::setokflag(bool value) {
  formattingState(ctx_.state).formatter.highlight.ok = value;
}

void HighlightPicker::initialise() {
  const auto& colours = highlightcolours();
  for (std::size_t i = 0; i < swatches.size(); ++i) swatches[i]->setBackColor(colours[i].rgb);
  HighlightColorChoice& choice = formattingState(ctx_.state).formatter.highlight;
  std::int32_t index = 0;
  // If Word cannot report its default, -1 matches no colour, so the chosen label and the stored
  // index keep what they had.
  try {
    index = static_cast<std::int32_t>(ctx_.word.options().defaultHighlightColorIndex());
  } catch (const word::Error&) {
    index = -1;
  }
  if (const HighlightColour* colour = colourofindex(index)) {
    chosen.setBackColor(swatchcolour(*colour));
    chosen.setForeColor(textcolouron(chosen.backColor()));
    choice.index = index;
  }
  // The caption "None" stays only while the index is 0; a colour shows as its swatch alone.
  if (choice.index != 0) chosen.setCaption(u"");
  centreonword(ctx_, *this);
  placebesideselection(ctx_, true, *this);
}

void HighlightPicker::choose(forms::Label& swatch, std::int32_t index, std::u16string_view name) {
  // The chosen label copies the clicked label's back colour rather than the table's, so None shows
  // the window colour.
  chosen.setBackColor(swatch.backColor());
  chosen.setForeColor(textcolouron(chosen.backColor()));
  chosen.setCaption(std::u16string(name));
  formattingState(ctx_.state).formatter.highlight.index = index;
}

void HighlightPicker::raiseswatch(forms::Label* swatch) {
  // Repeated mouse moves over the same swatch change nothing; a new one first lowers the old one
  // back to a bump.
  if (swatch == raised_) return;
  if (raised_) raised_->setSpecialEffect(forms::SpecialEffect::bump);
  raised_ = swatch;
  if (raised_) raised_->setSpecialEffect(forms::SpecialEffect::raised);
}

void HighlightPicker::accept() {
  HighlightColorChoice& choice = formattingState(ctx_.state).formatter.highlight;
  choice.ok = true;
  hide();
  // Without an indicator, OK only stores the choice.
  if (!indicator_) return;
  indicator_->setBackColor(chosen.backColor());
  // Named from the index, so that OK without a click still names the colour it keeps.
  const HighlightColour* colour = colourofindex(choice.index);
  indicator_->setControlTipText(colour ? std::u16string(colour->name) : chosen.caption());
}

}  // namespace wordtools::formatting
