#include "common/help_panel.h"

#include "common/help_markup.h"
#include "common/units.h"
#include "platform/forms/form.h"
#include "platform/forms/host.h"
#include "platform/forms/rich_text_box.h"

namespace common {

namespace {

constexpr float kScrollBarRoomTwips = 240.0f;

bool hasHorizontalBar(const forms::Form& dialog) {
  return dialog.scrollBars() == forms::ScrollBars::horizontal ||
         dialog.scrollBars() == forms::ScrollBars::both;
}

// Puts a glyph in place of the letter at `pos`, keeping the letter's colour and size.
void replaceLetter(forms::RichTextBox& panel, std::int32_t pos, char16_t glyph) {
  const forms::CharFormat format = panel.formatAt(pos);
  panel.setSelStart(pos);
  panel.setSelLength(1);
  panel.setSelText(std::u16string(1, glyph));
  panel.setSelStart(pos);
  panel.setSelLength(1);
  panel.setSelColor(format.color);
  panel.setSelFontSize(format.size);
  panel.setSelFontName(format.fontName);
  panel.setSelBold(false);
}

}  // namespace

void askforhelp(forms::Form& dialog, std::u16string_view topic, std::int16_t kode1) {
  if (auto* help = dynamic_cast<HelpDialog*>(&dialog)) help->helpdibuka(topic, kode1);
}

void HelpState::noteWidth(const forms::Form& dialog) {
  if (savedWidth == 0.0f) savedWidth = dialog.width();
}

forms::RichTextBox* helppanel(forms::Form& dialog) {
  return dialog.find<forms::RichTextBox>(kHelpPanelName);
}

void writehelptext(forms::RichTextBox& panel, std::u16string_view text, std::u16string_view title) {
  panel.setLocked(false);
  if (panel.textLength() > 0) panel.setText(u"");
  panel.setSelStart(0);
  panel.setSelBold(false);
  panel.setSelAlignment(forms::ParagraphAlign::left);
  panel.setSelIndent(5);
  panel.setSelRightIndent(5);
  if (!title.empty()) {
    panel.setSelColor(kHelpTitleColour);
    panel.setSelFontSize(10);
    panel.setSelText(std::u16string(title) + u"\r\n");
  }
  panel.setSelFontSize(8);
  for (const auto& run : parseHelpMarkup(text)) {
    panel.setSelColor(helpStyleColour(run.style));
    panel.setSelText(run.text);
  }
}

void showhelppanel(forms::Form& dialog, UnitConversion& units, const forms::Control& bottom,
                   bool& shown, std::u16string_view text, std::u16string_view title) {
  forms::RichTextBox* panel = helppanel(dialog);
  if (panel == nullptr) return;
  writehelptext(*panel, text, title);

  if (!shown) {
    panel->setHeight(bottom.top() + bottom.height() - panel->top());
    panel->setToolTipText(std::u16string(kHelpPanelTip));
    panel->setVisible(true);
    const float panelRight = panel->left() + panel->width();
    const float needed = static_cast<float>(units.pointsoftwips(dialog.width())) +
                         (panelRight - dialog.insideWidth());
    const float screen = static_cast<float>(units.pointsoftwips(dialog.host().screenWidth()));
    if (needed > screen) {
      dialog.setHeight(dialog.height() + static_cast<float>(units.twipsofpoints(12, true)));
      dialog.setScrollBars(forms::ScrollBars::horizontal);
      dialog.setScrollWidth(panelRight + 4);
    } else {
      dialog.setWidth(static_cast<float>(units.twipsofpoints(needed)));
    }
  }

  panel->setSelStart(0);
  panel->setLocked(true);
  // The panel's Tag keeps where the focus was, so that closing can give it back.
  if (forms::Control* was = dialog.activeControl(); was != nullptr && was != panel)
    panel->setTag(std::u16string(was->name()));
  panel->setFocus();  // fails while the dialog is not yet shown; that is fine
  if (hasHorizontalBar(dialog)) dialog.setScrollLeft(dialog.scrollWidth());
  shown = true;
}

void emptyhelppanel(forms::Form& dialog) {
  if (forms::RichTextBox* panel = helppanel(dialog)) {
    const bool hadFocus = panel->hasFocus();
    panel->setVisible(false);
    panel->setHeight(kHiddenPanelHeight);
    panel->setLocked(false);
    panel->setText(u"");
    // A hidden panel cannot keep the focus; without a new home for it no key would reach the
    // dialog (not even the next Esc) until the mouse is used. It goes back where it was, else
    // to the first control that can take it.
    if (hadFocus) {
      forms::Control* was = panel->tag().empty() ? nullptr : dialog.control(panel->tag());
      if (was == nullptr || was == panel || !was->effectivelyVisible() ||
          !was->effectivelyEnabled() || !was->setFocus()) {
        for (forms::Control* c : dialog.tabSequence()) {
          if (c != panel && c->canFocus() && c->tabStop() && c->effectivelyVisible() &&
              c->effectivelyEnabled() && c->setFocus())
            break;
        }
      }
    }
    panel->setTag(u"");
  }
}

void closehelppanel(forms::Form& dialog, float savedWidth, bool& shown, std::u16string& topic) {
  shown = false;
  topic.clear();
  emptyhelppanel(dialog);
  if (savedWidth > 0 && dialog.width() != savedWidth) {
    dialog.setWidth(savedWidth);
  } else if (hasHorizontalBar(dialog)) {
    dialog.setScrollLeft(0);
    dialog.setScrollBars(forms::ScrollBars::none);
    dialog.setHeight(dialog.height() - kScrollBarRoomTwips);
  }
  centeronscreen(dialog);
}

void centeronscreen(forms::Form& dialog) {
  const float screenWidth = dialog.host().screenWidth();
  const float screenHeight = dialog.host().screenHeight();
  if (dialog.height() < screenHeight) dialog.setTop((screenHeight - dialog.height()) / 2);
  if (dialog.width() < screenWidth) dialog.setLeft((screenWidth - dialog.width()) / 2);
}

void resethelpselection(forms::Form& dialog) {
  forms::RichTextBox* panel = helppanel(dialog);
  if (panel == nullptr) return;
  panel->setLocked(false);
  // Every paragraph, so that no tab stop outlives the text when it is replaced.
  panel->setSelStart(0);
  panel->setSelLength(panel->textLength());
  panel->setSelTabCount(0);
  panel->setSelStart(0);
  panel->setLocked(true);
}

void preparehelptabstops(forms::RichTextBox& panel, std::initializer_list<float> stops) {
  panel.setLocked(false);
  panel.setText(u"");
  panel.setSelStart(0);
  panel.setSelTabCount(static_cast<std::int32_t>(stops.size()));
  std::int32_t i = 0;
  for (float stop : stops) panel.setSelTabs(i++, stop);
  panel.setLocked(true);
}

void drawhelpmarkers(forms::Form& dialog, int count) {
  forms::RichTextBox* panel = helppanel(dialog);
  if (panel == nullptr) return;
  panel->setLocked(false);
  std::int32_t from = 0;
  for (int i = 0; i < count; ++i) {
    const std::int32_t hit = panel->find(u" l ", from, -1, true);
    if (hit < 0) break;
    replaceLetter(*panel, hit + 1, u'\u25CF');
    from = hit + 1;
  }
  const std::int32_t hit = panel->find(u" \u00D9 ", 0, -1, true);
  if (hit >= 0) replaceLetter(*panel, hit + 1, u'\u25B2');
  panel->setLocked(true);
  panel->setSelStart(0);
}

void showcontrolhelp(forms::Form& dialog, const forms::Control& control,
                     std::u16string_view topic) {
  askforhelp(dialog, control.visible() && control.enabled() ? topic : u"form", 0);
}

void showhelptopic(forms::Form& dialog, UnitConversion& units, const forms::Control& bottom,
                   HelpState& state, std::u16string_view topic, std::u16string_view text,
                   std::u16string_view title, HelpTopicShow how) {
  if (text.empty()) {
    state.topic.clear();
    return;
  }
  if (topic == state.topic) return;
  if (!how.keyCodeExamples) {
    resethelpselection(dialog);
  } else if (forms::RichTextBox* panel = helppanel(dialog)) {
    preparehelptabstops(*panel, {48, 58});
  }
  showhelppanel(dialog, units, bottom, state.shown, text, title);
  if (how.markerCount > 0) drawhelpmarkers(dialog, how.markerCount);
  state.topic = std::u16string(topic);
  centeronscreen(dialog);
  const float screenWidth = dialog.host().screenWidth();
  if (dialog.width() > screenWidth || dialog.left() + dialog.width() > screenWidth) {
    dialog.setLeft(screenWidth - dialog.width());
  }
}

}  // namespace common
