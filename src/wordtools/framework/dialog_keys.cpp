#include "wordtools/framework/dialog_keys.h"

#include <algorithm>
#include <functional>

#include "common/help_markup.h"
#include "common/help_panel.h"
#include "common/keyboard_checks.h"
#include "common/number_box.h"
#include "platform/forms/buttons.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/constants.h"
#include "platform/forms/containers.h"
#include "platform/forms/form.h"
#include "platform/forms/list_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/scroll_bar.h"
#include "platform/forms/text_box.h"
#include "platform/word/application/application.h"
#include "wordtools/framework/placement.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/tool_state.h"

namespace wordtools {

namespace {

constexpr std::int16_t kF12 = 123;
constexpr std::int16_t kKeypadPlus = 107;
constexpr std::int16_t kKeypadMinus = 109;
constexpr std::int16_t kEquals = 187;
constexpr std::int16_t kMinus = 189;
constexpr std::int16_t kBackslash = 220;

bool isAltScrollKey(std::int16_t key, std::int16_t shift) {
  return shift == forms::kAltMask &&
         (key == 36 || key == 35 || key == 52 || key == 56 || key == 100 || key == 104);
}

bool isFoldKey(std::int16_t key, std::int16_t shift) {
  return shift == forms::kAltMask && (key == kKeypadMinus || key == kMinus);
}

bool scrollsDocument(std::u16string_view formCode) {
  return formCode == u"form2" || formCode == u"form3" || formCode == u"form4" ||
         formCode == u"form20";
}

bool visibleBar(forms::Form& dialog, std::u16string_view name) {
  auto* bar = dialog.find<forms::ScrollBar>(name);
  return bar != nullptr && bar->visible();
}

void runAltScroll(ToolContext& ctx, std::u16string_view formCode, forms::Form& dialog) {
  if (scrollsDocument(formCode) || (formCode == u"form5" && visibleBar(dialog, u"ScrollBar1") &&
                                    visibleBar(dialog, u"ScrollBar2"))) {
    altscrollkey(ctx, dialog);
  }
}

float toTwips(ToolContext& ctx, double points, bool vertical = false) {
  return static_cast<float>(pointstoformunits(ctx, points, vertical));
}

// Folding, unfolding, the F12 family and the repaint key; `beforeMove` runs before a fold
// and before each F12 action. Sets lastkeycode to 0 when it acted.
void shortcutchain(ToolContext& ctx, std::int16_t shift, float savedHeight, forms::Form& dialog,
                   const std::function<void()>& beforeMove) {
  const std::int16_t key = ctx.state.lastkeycode;
  const double wordWidth = ctx.word.width();
  const double wordHeight = ctx.word.height();
  const double width = formunitstopoints(ctx, dialog.width());
  const double height = formunitstopoints(ctx, dialog.height(), true);
  auto taken = [&] { ctx.state.lastkeycode = 0; };
  auto move = [&] {
    if (beforeMove) beforeMove();
  };
  if ((key == kKeypadPlus && shift == forms::kAltMask) ||
      (key == kEquals && shift == forms::kAltMask + forms::kShiftMask)) {
    if (dialog.height() >= toTwips(ctx, 20, true) && dialog.height() <= toTwips(ctx, 25, true)) {
      dialog.setHeight(savedHeight);
      taken();
    }
  } else if (isFoldKey(key, shift)) {
    if (dialog.height() == savedHeight) {
      move();
      dialog.setHeight(toTwips(ctx, 20, true));
      taken();
    }
  } else if (key == kF12 && shift == forms::kCtrlMask) {
    move();
    dialog.setLeft(0);
    taken();
  } else if (key == kF12 && shift == forms::kAltMask) {
    move();
    if (width < wordWidth) dialog.setLeft(toTwips(ctx, wordWidth - width));
    taken();
  } else if (key == kF12 && shift == 0) {
    move();
    if (width < wordWidth) dialog.setLeft(toTwips(ctx, wordWidth - width) / 2);
    if (height < wordHeight) dialog.setTop(toTwips(ctx, wordHeight - height, true) / 2);
    taken();
  } else if (key == kF12 && shift == forms::kShiftMask) {
    move();
    dialog.setTop(0);
    taken();
  } else if (key == kF12 && shift == forms::kCtrlMask + forms::kShiftMask) {
    move();
    if (height < wordHeight) dialog.setTop(toTwips(ctx, wordHeight - height, true));
    taken();
  } else if (key == kBackslash && shift == forms::kCtrlMask) {
    if (ctx.word.documents().count() > 0) {
      refreshselection(ctx, true);
      taken();
    }
  }
}

// The list kinds' other keys go to formshortcutkey.
class ShortcutEscape : public common::EscapeRoutine {
 public:
  ShortcutEscape(ToolContext& ctx, float savedHeight) : ctx_(ctx), savedHeight_(savedHeight) {}
  void buttonkeydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view formCode,
                     forms::Form& dialog) override {
    formshortcutkey(ctx_, keyCode, shift, savedHeight_, formCode, dialog);
  }

 private:
  ToolContext& ctx_;
  float savedHeight_;
};

void placebymode(ToolContext& ctx, forms::Form& dialog, std::u16string_view mode) {
  if (mode == u"tengah") {
    centreonword(ctx, dialog);
  } else if (mode == u"refreshpilihantrue") {
    if (ctx.word.documents().count() > 0) {
      revealselection(ctx, dialog);
    } else {
      centreonword(ctx, dialog);
    }
  } else if (mode == u"rubahposisiform false") {
    placebesideselection(ctx, false, dialog);
  }
}

}  // namespace

void escapeflags(ToolContext& ctx, std::u16string_view formCode, forms::Form& dialog) {
  auto* own = dynamic_cast<EscapeFlags*>(&dialog);
  ToolState& st = ctx.state;
  if (formCode == u"form1") {
    if (own) {
      own->setshowagainflag(false);
      own->settextvalue(u"");
    }
  } else if (formCode == u"form2" || formCode == u"form3" || formCode == u"form4" ||
             formCode == u"form7" || formCode == u"form14" || formCode == u"form17" ||
             formCode == u"form18" || formCode == u"form21" || formCode == u"form22" ||
             formCode == u"form26" || formCode == u"form28") {
    st.showagain = false;
  } else if (formCode == u"form5") {
    st.repeatanswer = u"no";
  } else if (formCode == u"form9" || formCode == u"form15") {
    if (own) own->setokflag(false);
  } else if (formCode == u"form11") {
    if (own) own->setokflag(false);
    st.showagain = false;
  } else if (formCode == u"form13") {
    st.showagain = false;
    if (own) own->setsearchflag(false);
  } else if (formCode == u"form16") {
    st.showagain = false;
    st.abortflag = AbortFlag::answered;
  } else if (formCode == u"form25") {
    if (own) own->setexitflag(true);
  }
}

void formshortcutkey(ToolContext& ctx, std::int16_t& keyCode, std::int16_t shift, float savedHeight,
                     std::u16string_view formCode, forms::Form& dialog) {
  ctx.state.lastkeycode = keyCode;
  if (keyCode == forms::vkEscape && shift == 0) {
    escapeflags(ctx, formCode, dialog);
    ctx.state.lastkeycode = 0;
    dialog.hide();
  } else if (isAltScrollKey(keyCode, shift)) {
    runAltScroll(ctx, formCode, dialog);
  } else {
    shortcutchain(ctx, shift, savedHeight, dialog, {});
  }
  keyCode = ctx.state.lastkeycode;
}

void dialogcombokey(ToolContext& ctx, std::int16_t& keyCode, std::int16_t shift, float savedHeight,
                    std::u16string_view formCode, forms::ComboBox& combo, forms::Form& dialog) {
  ctx.state.lastkeycode = keyCode;
  const std::int16_t key = keyCode;
  if (key == forms::vkEscape && shift == 0) {
    if (!ctx.state.dropdownopen) {
      escapeflags(ctx, formCode, dialog);
      ctx.state.lastkeycode = 0;
      dialog.hide();
    }
  } else if (isAltScrollKey(key, shift)) {
    if (scrollsDocument(formCode)) altscrollkey(ctx, dialog);
  } else if ((key == forms::vkUp || key == forms::vkDown || key == forms::vkPrior ||
              key == forms::vkNext) &&
             shift >= 0 && shift <= 2 && combo.listCount() > 1) {
    common::wrapcombokey(combo, ctx.state.lastkeycode);
  } else {
    shortcutchain(ctx, shift, savedHeight, dialog, [&] {
      if (ctx.state.dropdownopen) common::refocuscontrol(combo);
    });
  }
  keyCode = ctx.state.lastkeycode;
}

void routedialogkey(ToolContext& ctx, forms::Form& dialog, DialogKeyState& keys,
                    std::u16string_view formCode, std::u16string_view mode, std::int16_t& keyCode,
                    std::int16_t& shift, std::u16string_view topic, common::ControlKind kind,
                    forms::Control& control) {
  if (keyCode == forms::vkEscape && keys.helpShown && !ctx.state.dropdownopen) {
    hidehelppanel(ctx, dialog, keys.savedWidth, keys.helpShown, keys.shownTopic, mode);
    keyCode = 0;
    return;
  }
  if (keyCode == forms::vkApps && !topic.empty() && topic != u"nohelp") {
    if (formunitstopoints(ctx, dialog.height(), true) < 30) dialog.setHeight(keys.savedHeight);
    if (auto* help = dynamic_cast<ToolHelpDialog*>(&dialog)) {
      void (ToolHelpDialog::*byRef)(std::u16string_view, std::int16_t&) =
          &ToolHelpDialog::helpdibuka;
      (help->*byRef)(topic, keyCode);
    }
    return;
  }
  if (isFoldKey(keyCode, shift) && keys.helpShown) {
    hidehelppanel(ctx, dialog, keys.savedWidth, keys.helpShown, keys.shownTopic, mode);
  }
  ShortcutEscape escape(ctx, keys.savedHeight);
  common::DialogKeys lists(escape);
  switch (kind) {
    case common::ControlKind::button:
      formshortcutkey(ctx, keyCode, shift, keys.savedHeight, formCode, dialog);
      break;
    case common::ControlKind::combo:
      if (auto* combo = dynamic_cast<forms::ComboBox*>(&control)) {
        dialogcombokey(ctx, keyCode, shift, keys.savedHeight, formCode, *combo, dialog);
      }
      break;
    case common::ControlKind::single:
      if (auto* list = dynamic_cast<forms::ListBox*>(&control)) {
        ctx.state.lastkeycode = keyCode;
        lists.singlelistkey(keyCode, shift, formCode, *list, dialog);
        ctx.state.lastkeycode = keyCode;
      }
      break;
    case common::ControlKind::multi:
      if (auto* list = dynamic_cast<forms::ListBox*>(&control)) {
        const std::int16_t k = keyCode;
        if ((shift == 1 || shift == 3) &&
            (k == 33 || k == 34 || k == 35 || k == 36 || k == 38 || k == 40) &&
            list->listCount() > 1) {
          shift = forms::kCtrlMask;
        }
        ctx.state.lastkeycode = keyCode;
        lists.multilistkeydown(keyCode, shift, formCode, *list, dialog);
        ctx.state.lastkeycode = keyCode;
      }
      break;
    case common::ControlKind::none:
      break;
  }
}

bool isdigitorcontrolkey(const sys::KeyboardLayout& layout, std::int32_t keyCode,
                         bool allowBackspace) {
  return common::isnumberfieldkey(layout, keyCode, allowBackspace, true);
}

void renderhelp(ToolContext& ctx, forms::Form& dialog, const forms::Control& bottom,
                bool& helpShown, std::u16string& text, std::u16string_view title) {
  text += helpformshortcutkeys();
  forms::RichTextBox* panel = common::helppanel(dialog);
  if (panel == nullptr) return;
  common::writehelptext(*panel, text, title);
  if (!helpShown) {
    panel->setHeight(bottom.top() + bottom.height() - panel->top());
    panel->setToolTipText(std::u16string(common::kHelpPanelTip));
    panel->setVisible(true);
    const float panelRight = panel->left() + panel->width();
    const double needed =
        formunitstopoints(ctx, dialog.width()) + panelRight - dialog.insideWidth();
    if (needed > ctx.word.width()) {
      dialog.setHeight(dialog.height() + toTwips(ctx, 12, true));
      if (dialog.scrollBars() == forms::ScrollBars::none) {
        dialog.setScrollBars(forms::ScrollBars::horizontal);
      } else if (dialog.scrollBars() == forms::ScrollBars::vertical) {
        dialog.setScrollBars(forms::ScrollBars::both);
      }
      dialog.setScrollWidth(panelRight);
    } else {
      dialog.setWidth(toTwips(ctx, needed));
    }
  }
  panel->setSelStart(0);
  panel->setLocked(true);
  // Where the focus was, for the closing to give it back.
  if (forms::Control* was = dialog.activeControl(); was != nullptr && was != panel)
    panel->setTag(std::u16string(was->name()));
  trysetfocus(*panel);
  if (dialog.scrollBars() == forms::ScrollBars::horizontal) {
    dialog.setScrollLeft(dialog.scrollWidth());
  }
  helpShown = true;
}

void hidehelppanel(ToolContext& ctx, forms::Form& dialog, float savedWidth, bool& helpShown,
                   std::u16string& shownTopic, std::u16string_view mode) {
  helpShown = false;
  shownTopic.clear();
  common::emptyhelppanel(dialog);
  if (dialog.width() != savedWidth) dialog.setWidth(savedWidth);
  const forms::ScrollBars bars = dialog.scrollBars();
  if (bars == forms::ScrollBars::horizontal || bars == forms::ScrollBars::both) {
    dialog.setScrollLeft(0);
    dialog.setScrollBars(bars == forms::ScrollBars::horizontal ? forms::ScrollBars::none
                                                               : forms::ScrollBars::vertical);
    dialog.setHeight(dialog.height() - toTwips(ctx, 12, true));
  }
  placebymode(ctx, dialog, mode);
}

void showtoolhelp(ToolContext& ctx, forms::Form& dialog, const forms::Control& bottom,
                  DialogKeyState& keys, std::u16string_view topic, std::u16string text,
                  std::u16string_view title, std::u16string_view placement, std::int16_t& kode1) {
  if (text.empty()) {
    keys.shownTopic.clear();
    return;
  }
  if (topic == keys.shownTopic) return;
  renderhelp(ctx, dialog, bottom, keys.helpShown, text, title);
  keys.shownTopic = std::u16string(topic);
  const double wordWidth = ctx.word.width();
  const double width = formunitstopoints(ctx, dialog.width());
  if (width > wordWidth || wordWidth < formunitstopoints(ctx, dialog.left()) + width) {
    dialog.setLeft(toTwips(ctx, wordWidth - width));
  }
  placebymode(ctx, dialog, placement);
  kode1 = 0;
}

std::u16string helpctrl() { return common::helpkey(u"Ctrl"); }
std::u16string helpalt() { return common::helpkey(u"Alt"); }
std::u16string helpshift() { return common::helpkey(u"Shift"); }
std::u16string helpplus() { return common::helpplain(u" + "); }

std::u16string helpformshortcutkeys() {
  using common::helpkey;
  using common::helpplain;
  const std::u16string crlf2 = u"\r\n\r\n";
  auto line = [&](std::u16string_view text) { return helpplain(text); };
  return line(crlf2 + u"Most controls' shortcut key can be activated without pressing ") +
         helpalt() + line(u"." + crlf2 + u"Form Shortcut Key:\r\nTo fold form: ") + helpalt() +
         helpplus() + helpkey(u"-") + line(crlf2 + u"To unfold form: ") + helpalt() + helpplus() +
         helpkey(u"+") + line(crlf2 + u"To put form on center of screen: \r\n") + helpkey(u"F12") +
         line(crlf2 + u"To put form on top of screen: \r\n") + helpshift() + helpplus() +
         helpkey(u"F12") + line(crlf2 + u"To put form on bottom of screen: \r\n") + helpctrl() +
         helpplus() + helpshift() + helpplus() + helpkey(u"F12") +
         line(crlf2 + u"To put form on left of screen: \r\n") + helpctrl() + helpplus() +
         helpkey(u"F12") + line(crlf2 + u"To put form on right of screen: \r\n") + helpalt() +
         helpplus() + helpkey(u"F12");
}

void helpscrollvertical(std::u16string& text, std::u16string& title) {
  using common::helpkey;
  using common::helpplain;
  title = u"Scroll Story Vertically";
  text = helpplain(u"To scroll story vertically. Press ") + common::helphome() +
         helpplain(u" to scroll to the beginning of story, ") + common::helpend() +
         helpplain(u" to scroll to end of Story, ") + common::helppageup() + helpplain(u" or ") +
         common::helppagedown() + helpplain(u" to scroll in large step, ") + common::helparrow() +
         helpplain(u" to scroll in small step, ") + helpalt() + helpplain(u"+") +
         common::helphome() + helpplain(u" to scroll to the beginning of selection, or ") +
         helpalt() + helpplain(u"+") + common::helpend() +
         helpplain(u" to scroll to the end of selection.");
}

void helpscrollhorizontal(std::u16string& text, std::u16string& title) {
  title = u"Scroll Story Horizontally";
  text = common::helpplain(u"To scroll story horizontally.");
}

void trysetfocus(forms::Control& control) {
  try {
    control.setFocus();
  } catch (...) {
  }
}

void focustextbox(forms::TextBox& box, std::int32_t lines) {
  trysetfocus(box);
  try {
    box.setScrollBars(box.lineCount() > lines ? forms::ScrollBars::vertical
                                              : forms::ScrollBars::none);
  } catch (...) {
  }
}

void cuttext256(forms::Control& control) {
  if (auto* box = dynamic_cast<forms::TextBox*>(&control)) {
    if (box->text().size() > 256) box->setText(box->text().substr(0, 256));
  } else if (auto* combo = dynamic_cast<forms::ComboBox*>(&control)) {
    if (combo->text().size() > 256) combo->setText(combo->text().substr(0, 256));
  }
}

forms::MouseHandler righthelp(ToolHelpDialog& help, std::u16string topic) {
  return [&help, topic = std::move(topic)](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton) help.helpdibuka(topic, std::int16_t{0});
  };
}

void bindrightclickhelp(ToolContext& ctx, forms::Form& dialog, ToolHelpDialog& help,
                        DialogKeyState& keys, forms::Control& panel, std::u16string_view mode,
                        std::initializer_list<HelpSpot> spots) {
  for (const HelpSpot& spot : spots) {
    const std::u16string topic(spot.topic);
    forms::Control* of = spot.of;
    forms::MouseHandler handler =
        of == nullptr ? righthelp(help, topic)
                      : forms::MouseHandler(
                            [&dialog, topic, of](std::int16_t button, std::int16_t, float, float) {
                              if (button == forms::kRightButton) {
                                common::showcontrolhelp(dialog, *of, topic);
                              }
                            });
    if (spot.control == nullptr) {
      dialog.onMouseUp = handler;
    } else {
      spot.control->onMouseUp = handler;
    }
  }
  panel.onMouseUp = [&ctx, &dialog, &keys, mode = std::u16string(mode)](
                        std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton && keys.helpShown) {
      hidehelppanel(ctx, dialog, keys.savedWidth, keys.helpShown, keys.shownTopic, mode);
    }
  };
}

bool dialogkeypasses(std::int16_t key, std::int16_t shift) {
  if (shift == forms::kAltMask || shift == (forms::kAltMask | forms::kShiftMask)) return true;
  switch (key) {
    case forms::vkTab:
    case 13:
    case forms::vkEscape:
    case 123:
    case 107:
    case 109:
    case 187:
    case 189:
      return true;
    default:
      return key >= 33 && key <= 40;
  }
}

ShortcutLetter focusitems(std::int16_t key, forms::ListControl& list) {
  return {key, [&list] { return list.listCount() > 0; }, [&list] { trysetfocus(list); }};
}

ShortcutLetter focusenabled(std::int16_t key, forms::Control& control) {
  return {key, [&control] { return control.enabled(); }, [&control] { trysetfocus(control); }};
}

ShortcutLetter togglebox(std::int16_t key, forms::CheckBox& box) {
  return {key, [&box] { return box.visible() && box.enabled(); }, [&box] { box.toggle(); }};
}

ShortcutLetter pressbutton(std::int16_t key, forms::CommandButton& button) {
  return {key, [&button] { return button.enabled(); }, [&button] { button.press(); }};
}

ShortcutLetter chooseoption(std::int16_t key, forms::OptionButton& option) {
  return {key, [&option] { return option.visible() && option.enabled() && !option.value(); },
          [&option] { option.setValue(true); }};
}

void ShortcutLetters::add(std::initializer_list<ShortcutLetter> rows) {
  for (const ShortcutLetter& row : rows) rows_.push_back({row, nullptr, 0});
}

void ShortcutLetters::add(const forms::MultiPage& pages, std::int32_t page,
                          std::initializer_list<ShortcutLetter> rows) {
  for (const ShortcutLetter& row : rows) rows_.push_back({row, &pages, page});
}

bool ShortcutLetters::has(std::int16_t key) const {
  return std::any_of(rows_.begin(), rows_.end(),
                     [key](const Row& row) { return row.letter.key == key; });
}

const ShortcutLetters::Row* ShortcutLetters::ready(std::int16_t key) const {
  for (const Row& row : rows_) {
    if (row.letter.key != key) continue;
    if (row.pages != nullptr && row.pages->value() != row.page) continue;
    if (row.letter.can()) return &row;
  }
  return nullptr;
}

bool ShortcutLetters::keep(std::int16_t& key) {
  if (key == 0 || ready(key) == nullptr) return false;
  kept_ = key;
  key = 0;
  return true;
}

void ShortcutLetters::run() {
  const std::int16_t key = kept_;
  kept_ = 0;
  if (key == 0) return;
  // A copy: the action may free the dialog that holds the table.
  if (const Row* row = ready(key)) std::function<void()>(row->letter.act)();
}

}  // namespace wordtools
