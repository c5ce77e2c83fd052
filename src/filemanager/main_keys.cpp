// The main dialog's keys: every control's KeyDown through one router, the underlined letters
// that work without Alt (taken at key-down, acted on at key-up), Esc and the help keys.
#include "common/dialog_helpers.h"
#include "common/keyboard_checks.h"
#include "filemanager/form_keys.h"
#include "filemanager/main_form.h"
#include "platform/forms/constants.h"

namespace filemanager {

namespace {

constexpr int kEveryPage = -1;
constexpr int kFolderPage = 0;
constexpr int kFilePage = 1;
constexpr int kOptionPage = 2;
constexpr int kSettingPage = 3;

bool hasRows(const forms::ListControl& list) { return list.listCount() > 0; }

}  // namespace

void MainForm::bindKeys() {
  using common::ControlKind;
  struct Route {
    forms::Control* control;
    std::u16string_view topic;
    ControlKind kind;
  };
  const Route routes[] = {
      {&CommandButton1, u"", ControlKind::button},
      {&CommandButton2, u"", ControlKind::button},
      {&CommandButton3, u"button3", ControlKind::button},
      {&CommandButton4, u"button4", ControlKind::button},
      {&CommandButton5, u"button5", ControlKind::button},
      {&CommandButton6, u"button6", ControlKind::button},
      {&CommandButton7, u"button7", ControlKind::button},
      {&CommandButton8, u"button8", ControlKind::button},
      {&CommandButton9, u"button9", ControlKind::button},
      {&CommandButton10, u"button10", ControlKind::button},
      {&CommandButton11, u"button11", ControlKind::button},
      {&CommandButton12, u"button12", ControlKind::button},
      {&OptionButton1, u"option1", ControlKind::button},
      {&OptionButton2, u"option2", ControlKind::button},
      {&OptionButton3, u"option3", ControlKind::button},
      {&OptionButton4, u"option4", ControlKind::button},
      {&OptionButton5, u"option5", ControlKind::button},
      {&OptionButton6, u"option6", ControlKind::button},
      {&OptionButton7, u"option7", ControlKind::button},
      {&OptionButton8, u"option8", ControlKind::button},
      {&CheckBox1, u"check1", ControlKind::button},
      {&CheckBox4, u"check4", ControlKind::button},
      {&CheckBox5, u"check5", ControlKind::button},
      {&CheckBox6, u"check6", ControlKind::button},
      {&CheckBox7, u"check7", ControlKind::button},
      {&CheckBox8, u"check8", ControlKind::button},
      {&TextBox2, u"text2", ControlKind::button},
      {&MultiPage1, u"form", ControlKind::button},
      {&HelpTeks, u"", ControlKind::button},
      {&ListBox1, u"list1", ControlKind::single},
      {&ListBox2, u"list2", ControlKind::single},
      {&ListBox3, u"list3", ControlKind::single},
      {&ComboBox1, u"combo1", ControlKind::combo},
      {&ComboBox2, u"combo2", ControlKind::combo},
      {&ComboBox3, u"combo2", ControlKind::combo},
  };
  for (const Route& r : routes) {
    forms::Control& c = *r.control;
    c.onKeyDown = [this, &c, topic = r.topic, kind = r.kind](std::int16_t& key,
                                                             std::int16_t shift) {
      form1keydown(key, shift, topic, kind, c);
    };
    if (&c != &ListBox1 && &c != &ListBox2 && &c != &ListBox3) {
      c.onKeyUp = [this](std::int16_t&, std::int16_t) {
        if (pendingshortcut_ != 0) runshortcut();
      };
    }
  }
  ListBox1.onKeyUp = [this](std::int16_t& key, std::int16_t shift) { folderListKeyUp(key, shift); };
  ListBox2.onKeyUp = [this](std::int16_t& key, std::int16_t shift) { folderListKeyUp(key, shift); };
  ListBox3.onKeyUp = [this](std::int16_t& key, std::int16_t shift) {
    if (pendingshortcut_ != 0) runshortcut();
    if (key == forms::vkDelete && shift == 0 && ListBox3.listCount() > 0) {
      removePatternEntry(false);
    }
  };
  TextBox1.onKeyDown = [this](std::int16_t& key, std::int16_t shift) {
    if (key == forms::vkReturn && CommandButton5.enabled()) {
      key = 0;
      addPatternEntry();
      return;
    }
    form1keydown(key, shift, u"text1", common::ControlKind::button, TextBox1);
  };
  TextBox3.onKeyDown = [this](std::int16_t& key, std::int16_t shift) {
    dateBoxKeyDown(0, key, shift);
  };
  TextBox4.onKeyDown = [this](std::int16_t& key, std::int16_t shift) {
    dateBoxKeyDown(1, key, shift);
  };
  for (forms::ComboBox* combo : {&ComboBox1, &ComboBox2, &ComboBox3}) {
    combo->onDropButtonClick = [this] { keys_.flipdropdownflag(); };
  }
}

void MainForm::buildShortcuts() {
  auto choose = [](forms::OptionButton& option) {
    return Shortcut{kEveryPage, 0, [&option] { return !option.value(); },
                    [&option] {
                      if (!option.value() && option.enabled()) option.setValue(true);
                    }};
  };
  auto at = [](int page, char16_t letter, Shortcut s) {
    s.page = page;
    s.letter = letter;
    return s;
  };
  auto page = [this](int index) {
    forms::Page& p = MultiPage1.page(index);
    return Shortcut{kEveryPage, 0, [&p] { return p.enabled(); },
                    [this, &p, index] {
                      if (p.enabled()) MultiPage1.setValue(index);
                    }};
  };
  auto click = [](forms::CommandButton& button) {
    return Shortcut{kEveryPage, 0, [&button] { return button.enabled(); },
                    [&button] {
                      if (button.enabled()) button.press();
                    }};
  };
  auto toggle = [](forms::CheckBox& box) {
    return Shortcut{kEveryPage, 0, [&box] { return box.enabled(); },
                    [&box] {
                      if (box.enabled()) box.toggle();
                    }};
  };
  auto focus = [](forms::Control& c) {
    return Shortcut{kEveryPage, 0, [&c] { return c.enabled(); },
                    [&c] {
                      if (c.enabled()) common::trysetfocus(c);
                    }};
  };
  auto focusList = [](forms::ListBox& list) {
    return Shortcut{kEveryPage, 0, [&list] { return hasRows(list) && list.enabled(); },
                    [&list] {
                      if (hasRows(list)) common::trysetfocus(list);
                    }};
  };
  shortcuts_ = {
      at(kEveryPage, u'Y', choose(OptionButton3)),
      at(kEveryPage, u'M', choose(OptionButton4)),
      at(kEveryPage, u'D', choose(OptionButton5)),
      at(kEveryPage, u'O', page(0)),
      at(kEveryPage, u'F', page(1)),
      at(kEveryPage, u'P', page(2)),
      at(kEveryPage, u'G', page(3)),
      at(kFolderPage, u'S', focusList(ListBox1)),
      at(kFolderPage, u'T', focusList(ListBox2)),
      at(kFolderPage, u'A', click(CommandButton3)),
      at(kFolderPage, u'R', click(CommandButton4)),
      at(kFolderPage, u'C', click(CommandButton10)),
      at(kFolderPage, u'I', toggle(CheckBox1)),
      at(kFilePage, u'T', focus(TextBox1)),
      at(kFilePage, u'A', click(CommandButton5)),
      at(kFilePage, u'R', click(CommandButton6)),
      at(kFilePage, u'B', click(CommandButton7)),
      at(kFilePage, u'C', click(CommandButton11)),
      at(kFilePage, u'E', click(CommandButton12)),
      at(kFilePage, u'I', choose(OptionButton1)),
      at(kFilePage, u'X', choose(OptionButton2)),
      at(kFilePage, u'L', focus(ComboBox2)),
      at(kOptionPage, u'N', choose(OptionButton6)),
      at(kOptionPage, u'E', choose(OptionButton7)),
      at(kOptionPage, u'T', choose(OptionButton8)),
      at(kOptionPage, u'X', focus(ComboBox1)),
      at(kOptionPage, u'B', toggle(CheckBox4)),
      at(kOptionPage, u'S', toggle(CheckBox5)),
      at(kOptionPage, u'A', toggle(CheckBox6)),
      at(kOptionPage, u'R', toggle(CheckBox7)),
      at(kOptionPage, u'W', toggle(CheckBox8)),
      at(kSettingPage, u'S', focus(TextBox2)),
      at(kSettingPage, u'L', click(CommandButton8)),
      at(kSettingPage, u'V', click(CommandButton9)),
  };
  // Include and Exclude are taken while they can be chosen at all.
  for (Shortcut& s : shortcuts_) {
    if (s.page != kFilePage) continue;
    if (s.letter == u'I') s.takes = [this] { return OptionButton1.enabled(); };
    if (s.letter == u'X') s.takes = [this] { return OptionButton2.enabled(); };
  }
}

void MainForm::form1keydown(std::int16_t& keyCode, std::int16_t shift, std::u16string_view topic,
                            common::ControlKind kind, forms::Control& control) {
  routeformkey(*this, keys_, help_, u"form1", keyCode, shift, topic, kind, control);
  if (keyCode != 0 && shift == 0) captureshortcut(keyCode, topic);
}

void MainForm::buttonkeydown(std::int16_t& keyCode, std::int16_t shift,
                             std::u16string_view formCode, forms::Form& dialog) {
  if (keyCode != forms::vkEscape || shift != 0) return;
  // Swallowed, so that the form's own Esc handling finds nothing left to do.
  keyCode = 0;
  if (formCode == u"form1") {
    exitprogram();
  } else {
    dialog.unload();
  }
}

void MainForm::captureshortcut(std::int16_t& keyCode, std::u16string_view topic) {
  pendingshortcut_ = 0;
  if (keyCode == 0 || topic == u"text1") return;
  // In a list with rows, letters find rows.
  if ((topic == u"list1" && hasRows(ListBox1)) || (topic == u"list2" && hasRows(ListBox2)) ||
      (topic == u"list3" && hasRows(ListBox3))) {
    return;
  }
  // N and E choose items of the existence list.
  if (topic == u"combo1" && (keyCode == u'N' || keyCode == u'E') &&
      common::istypeablekey(services_.keyboard, keyCode)) {
    return;
  }
  const int shown = MultiPage1.value();
  for (const Shortcut& s : shortcuts_) {
    if (s.letter != keyCode || (s.page != kEveryPage && s.page != shown)) continue;
    if (!s.takes()) return;
    pendingshortcut_ = keyCode;
    keyCode = 0;
    return;
  }
}

void MainForm::runshortcut() {
  const std::int16_t letter = pendingshortcut_;
  pendingshortcut_ = 0;
  const int shown = MultiPage1.value();
  for (int pass = 0; pass < 2; ++pass) {
    for (const Shortcut& s : shortcuts_) {
      const bool rowsOfPass = pass == 0 ? s.page == kEveryPage : s.page == shown;
      if (rowsOfPass && s.letter == letter) {
        s.acts();
        return;
      }
    }
  }
}

}  // namespace filemanager
