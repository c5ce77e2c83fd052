// The setup dialog's keys: every control's KeyDown through one router, the underlined letters
// that work without Alt (recorded at key-down, carried out at key-up), the number fields that
// take digits only, and the double-clicks that stand for OK.
#include <algorithm>

#include "common/dialog_helpers.h"
#include "common/keyboard_checks.h"
#include "keystroke/setup/main_setup_dialog.h"
#include "platform/forms/constants.h"

namespace keystroke {

namespace {

constexpr int kButtons = -1;  // the buttons below the pages, on every page
constexpr int kPages = -2;    // the page tabs, for a page other than the one shown
constexpr int kSettingPage = 0;
constexpr int kSourcePage = 1;
constexpr int kTargetPage = 2;
constexpr int kControlsPage = 3;
constexpr int kTaskPage = 4;

// A B C D E F G H K L M N O P R S T U V W X Y.
bool isshortcutletter(std::int16_t key) {
  return key >= 'A' && key <= 'Y' && key != 'I' && key != 'J' && key != 'Q';
}

// Where a typed letter is text or chooses an entry, never a shortcut.
bool istypingtopic(std::u16string_view topic) {
  for (std::u16string_view t : {u"text6", u"text7", u"combo8", u"combo1", u"combo4", u"combo15",
                                u"combo9", u"combo10", u"combo14", u"text1", u"text2"}) {
    if (t == topic) return true;
  }
  return false;
}

bool isnumbertopic(std::u16string_view topic) {
  for (std::u16string_view t : {u"text4", u"combo2", u"combo3", u"combo6", u"combo7", u"combo11",
                                u"combo12", u"combo18", u"combo19"}) {
    if (t == topic) return true;
  }
  return false;
}

// Letters with which a list's own entries begin.
bool listusesletter(std::u16string_view topic, std::int16_t key) {
  if (topic == u"combo16" || topic == u"combo17") return key == 'A' || key == 'N';
  if (topic == u"combo5") return key == 'P' || key == 'T' || key == 'R';
  if (topic == u"combo11") return key == 'C';
  if (topic == u"combo12") return key == 'M';
  return false;
}

bool canact(const forms::Control& c) { return c.effectivelyEnabled(); }

}  // namespace

void UserForm30::buildShortcuts() {
  auto click = [](int where, char16_t letter, forms::CommandButton& button,
                  forms::Frame* frame = nullptr) {
    return SetupShortcut{where, letter, frame, [&button] { return canact(button); },
                         [&button] { button.press(); }};
  };
  auto focus = [](int where, char16_t letter, forms::Control& c, forms::Frame* frame = nullptr) {
    return SetupShortcut{where, letter, frame, [&c] { return canact(c); },
                         [&c] { common::trysetfocus(c); }};
  };
  auto toggle = [](int where, char16_t letter, forms::CheckBox& box,
                   forms::Frame* frame = nullptr) {
    return SetupShortcut{where, letter, frame, [&box] { return canact(box); },
                         [&box] { box.toggle(); }};
  };
  auto select = [](int where, char16_t letter, forms::OptionButton& option,
                   forms::Frame* frame = nullptr) {
    return SetupShortcut{where, letter, frame,
                         [&option] { return canact(option) && !option.value(); },
                         [&option] { option.setValue(true); }};
  };
  auto page = [this](char16_t letter, std::int32_t index) {
    return SetupShortcut{
        kPages, letter, nullptr,
        [this, index] { return MultiPage1.value() != index && MultiPage1.page(index).enabled(); },
        [this, index] { MultiPage1.setValue(index); }};
  };
  // Frame4 is the frame "Other Application": its targets need it enabled, not only shown.
  auto inOtherApplication = [this](char16_t letter, forms::Control& c) {
    return SetupShortcut{kSourcePage, letter, nullptr,
                         [this, &c] { return Frame4.enabled() && canact(c); },
                         [&c] { common::trysetfocus(c); }};
  };
  shortcuts_ = {
      click(kButtons, u'E', CommandButton5),
      click(kButtons, u'O', CommandButton3),
      click(kButtons, u'R', CommandButton4),
      click(kButtons, u'V', CommandButton8),
      page(u'G', kSettingPage),
      page(u'S', kSourcePage),
      page(u'T', kTargetPage),
      page(u'C', kControlsPage),
      page(u'D', kTaskPage),

      focus(kSettingPage, u'F', TextBox6),
      click(kSettingPage, u'L', CommandButton6),
      click(kSettingPage, u'V', CommandButton7),
      toggle(kSettingPage, u'H', CheckBox3),
      focus(kSettingPage, u'B', ComboBox13),
      focus(kSettingPage, u'M', TextBox7),

      select(kSourcePage, u'W', OptionButton6),
      select(kSourcePage, u'A', OptionButton7),
      focus(kSourcePage, u'U', ComboBox8),
      inOtherApplication(u'P', ComboBox1),
      inOtherApplication(u'N', TextBox4),

      focus(kTargetPage, u'N', ComboBox2),
      focus(kTargetPage, u'U', ComboBox3),
      focus(kTargetPage, u'A', ComboBox4),
      focus(kTargetPage, u'K', ListBox2),
      focus(kTargetPage, u'Y', ListBox3),

      focus(kControlsPage, u'N', ComboBox6),
      focus(kControlsPage, u'U', ComboBox7),
      focus(kControlsPage, u'C', ComboBox15),
      focus(kControlsPage, u'B', ComboBox16),
      focus(kControlsPage, u'H', ComboBox17),
      focus(kControlsPage, u'K', ListBox4),
      toggle(kControlsPage, u'P', CheckBox5),
      toggle(kControlsPage, u'A', CheckBox1),
      click(kControlsPage, u'M', CommandButton9),

      focus(kTaskPage, u'A', ComboBox5),
      focus(kTaskPage, u'K', ListBox5, &Frame41),
      focus(kTaskPage, u'Y', TextBox1, &Frame42),
      SetupShortcut{kTaskPage, u'L', &Frame43,
                    [this] { return canact(ListBox1) && ListBox1.listCount() > 0; },
                    [this] { common::trysetfocus(ListBox1); }},
      select(kTaskPage, u'Y', OptionButton5, &Frame43),
      select(kTaskPage, u'U', OptionButton4, &Frame43),
      focus(kTaskPage, u'M', ComboBox18, &Frame43),
      focus(kTaskPage, u'W', ComboBox19, &Frame43),
      focus(kTaskPage, u'F', ComboBox11, &Frame43),
      focus(kTaskPage, u'N', ComboBox12, &Frame43),
      focus(kTaskPage, u'X', TextBox2, &Frame43),
      select(kTaskPage, u'B', OptionButton8, &Frame43),
      select(kTaskPage, u'D', OptionButton9, &Frame43),
      select(kTaskPage, u'H', OptionButton10, &Frame43),
      focus(kTaskPage, u'K', ListBox6, &Frame44),
      focus(kTaskPage, u'Y', ListBox7, &Frame44),
      focus(kTaskPage, u'N', ListBox8, &Frame44),
      focus(kTaskPage, u'P', ListBox9, &Frame44),
      toggle(kTaskPage, u'B', CheckBox2, &Frame44),
      focus(kTaskPage, u'U', ComboBox9, &Frame45),
      focus(kTaskPage, u'M', ComboBox10, &Frame45),
      focus(kTaskPage, u'N', ComboBox14, &Frame45),
      toggle(kTaskPage, u'P', CheckBox4, &Frame45),
  };
}

const UserForm30::SetupShortcut* UserForm30::findshortcut(std::int16_t key) const {
  // The buttons first, then another page, then what the shown page holds.
  const int shownPage = MultiPage1.value();
  for (const int where : {kButtons, kPages, shownPage}) {
    if (where == kPages && !MultiPage1.enabled()) continue;
    for (const SetupShortcut& s : shortcuts_) {
      if (s.where != where || s.letter != key) continue;
      if (s.frame && !s.frame->visible()) continue;
      if (s.takes()) return &s;
    }
  }
  return nullptr;
}

void UserForm30::setupkeydown(std::int16_t& keyCode, std::int16_t& shift, std::u16string_view topic,
                              common::ControlKind kind, forms::Control& control) {
  // A letter waits only until the next key goes down.
  if (shift == 0) pendingShortcut_ = 0;
  if (topic == u"list1" && ListBox1.listCount() > 0) {
    tablesListState_.previousRow = ListBox1.listIndex();
  }
  keys_.dialogkeydown(*this, help_, u"form30", keyCode, shift, topic, kind, control);
  // Alt+E in a key list opens the editor at key-up, once: the toolkit's own Alt+E is kept off.
  if (kind == common::ControlKind::single && keyCode == 'E' && shift == forms::kAltMask) {
    keyCode = 0;
  }
  if (keyCode != 0 && shift == 0) checkshortcutletter(keyCode, topic);
}

void UserForm30::checkshortcutletter(std::int16_t& keyCode, std::u16string_view topic) {
  pendingShortcut_ = 0;
  if (keyCode == 0 || istypingtopic(topic)) return;
  // A key list takes letters while it has lines to jump between.
  for (forms::ListBox* list :
       {&ListBox2, &ListBox3, &ListBox4, &ListBox5, &ListBox6, &ListBox7, &ListBox8, &ListBox9}) {
    if (list->listCount() > 0 && topic == u"list" + list->name().substr(7)) return;
  }
  const sys::KeyboardLayout& layout = keyboard();
  const bool numberField = isnumbertopic(topic);
  if (!isshortcutletter(keyCode)) {
    if (numberField && !common::isnumberfieldkey(layout, keyCode, topic == u"text4")) keyCode = 0;
    return;
  }
  if (listusesletter(topic, keyCode) && common::istypeablekey(layout, keyCode)) return;
  if (findshortcut(keyCode)) pendingShortcut_ = keyCode;
  if (pendingShortcut_ != 0 || numberField) keyCode = 0;
}

void UserForm30::runshortcut() {
  const std::int16_t key = pendingShortcut_;
  pendingShortcut_ = 0;
  // The target may have gone meanwhile (hidden, disabled): then the letter does nothing.
  if (const SetupShortcut* s = findshortcut(key)) s->act();
}

void UserForm30::keylistkeyup(std::int16_t keyCode, std::int16_t shift) {
  if (keyCode == 'E' && shift == forms::kAltMask) CommandButton5_Click();
  followfocus();
}

void UserForm30::bindKeys() {
  using common::ControlKind;
  struct Route {
    forms::Control* control;
    std::u16string_view topic;
    ControlKind kind;
  };
  const Route routes[] = {
      {&ComboBox1, u"combo1", ControlKind::combo},
      {&ComboBox2, u"combo2", ControlKind::combo},
      {&ComboBox3, u"combo3", ControlKind::combo},
      {&ComboBox4, u"combo4", ControlKind::combo},
      {&ComboBox5, u"combo5", ControlKind::combo},
      {&ComboBox6, u"combo6", ControlKind::combo},
      {&ComboBox7, u"combo7", ControlKind::combo},
      {&ComboBox8, u"combo8", ControlKind::combo},
      {&ComboBox9, u"combo9", ControlKind::combo},
      {&ComboBox10, u"combo10", ControlKind::combo},
      {&ComboBox11, u"combo11", ControlKind::combo},
      {&ComboBox12, u"combo12", ControlKind::combo},
      {&ComboBox13, u"combo13", ControlKind::combo},
      {&ComboBox14, u"combo14", ControlKind::combo},
      {&ComboBox16, u"combo16", ControlKind::combo},
      {&ComboBox17, u"combo17", ControlKind::combo},
      {&ComboBox18, u"combo18", ControlKind::combo},
      {&ComboBox19, u"combo19", ControlKind::combo},
      {&ListBox2, u"list2", ControlKind::single},
      {&ListBox3, u"list3", ControlKind::single},
      {&ListBox4, u"list4", ControlKind::single},
      {&ListBox5, u"list5", ControlKind::single},
      {&ListBox6, u"list6", ControlKind::single},
      {&ListBox7, u"list7", ControlKind::single},
      {&ListBox8, u"list8", ControlKind::single},
      {&ListBox9, u"list9", ControlKind::single},
      {&TextBox4, u"text4", ControlKind::button},
      {&TextBox6, u"text6", ControlKind::button},
      {&TextBox7, u"text7", ControlKind::button},
      {&CheckBox1, u"check1", ControlKind::button},
      {&CheckBox2, u"check2", ControlKind::button},
      {&CheckBox3, u"check3", ControlKind::button},
      {&CheckBox4, u"check4", ControlKind::button},
      {&CheckBox5, u"check5", ControlKind::button},
      {&OptionButton4, u"option4", ControlKind::button},
      {&OptionButton5, u"option5", ControlKind::button},
      {&OptionButton6, u"option6", ControlKind::button},
      {&OptionButton7, u"option7", ControlKind::button},
      {&OptionButton8, u"option8", ControlKind::button},
      {&OptionButton9, u"option9", ControlKind::button},
      {&OptionButton10, u"option10", ControlKind::button},
      {&CommandButton1, u"button1", ControlKind::button},
      {&CommandButton2, u"button2", ControlKind::button},
      {&CommandButton3, u"button3", ControlKind::button},
      {&CommandButton4, u"button4", ControlKind::button},
      {&CommandButton5, u"button5", ControlKind::button},
      {&CommandButton6, u"button6", ControlKind::button},
      {&CommandButton7, u"button7", ControlKind::button},
      {&CommandButton8, u"button8", ControlKind::button},
      {&CommandButton9, u"button9", ControlKind::button},
      {&Frame2, u"", ControlKind::button},
      {&Frame4, u"", ControlKind::button},
      {&Frame6, u"", ControlKind::button},
      {&Frame7, u"", ControlKind::button},
      {&Frame41, u"", ControlKind::button},
      {&Frame42, u"", ControlKind::button},
      {&Frame43, u"", ControlKind::button},
      {&Frame44, u"", ControlKind::button},
      {&Frame45, u"", ControlKind::button},
      {&HelpTeks, u"", ControlKind::button},
      {&MultiPage1, u"form", ControlKind::button},
  };
  for (const Route& r : routes) {
    forms::Control& c = *r.control;
    c.onKeyDown = [this, &c, topic = r.topic, kind = r.kind](std::int16_t& key,
                                                             std::int16_t shift) {
      setupkeydown(key, shift, topic, kind, c);
    };
  }
  // "Control ## Name :" without names to drop down: the keys that would open the list go
  // nowhere.
  ComboBox15.onKeyDown = [this](std::int16_t& key, std::int16_t shift) {
    const bool opens = (key == forms::vkF4 && shift == 0) ||
                       (shift == forms::kAltMask &&
                        (key == forms::vkDown || key == forms::vkUp || key == forms::vkNext));
    if (ComboBox15.listCount() == 0 && opens) {
      key = 0;
      return;
    }
    setupkeydown(key, shift, u"combo15", common::ControlKind::combo, ComboBox15);
  };
  for (forms::TextBox* box : {&TextBox1, &TextBox2}) {
    box->onKeyDown = [this, box](std::int16_t& key, std::int16_t shift) {
      textBeforeKey_ = box->text();
      setupkeydown(key, shift, box == &TextBox1 ? u"text1" : u"text2", common::ControlKind::button,
                   *box);
    };
  }
  ListBox1.onKeyDown = [this](std::int16_t& key, std::int16_t shift) {
    common::adjustlistkey(key, shift, tablesListState_);
    setupkeydown(key, shift, u"list1", common::ControlKind::multi, ListBox1);
  };

  // Key-up carries out a recorded letter and follows the focus.
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &ComboBox1,      &ComboBox2,      &ComboBox3,      &ComboBox4,      &ComboBox5,
           &ComboBox6,      &ComboBox7,      &ComboBox8,      &ComboBox9,      &ComboBox10,
           &ComboBox11,     &ComboBox12,     &ComboBox13,     &ComboBox14,     &ComboBox15,
           &ComboBox16,     &ComboBox17,     &ComboBox18,     &ComboBox19,     &TextBox1,
           &TextBox2,       &TextBox4,       &TextBox6,       &TextBox7,       &CheckBox1,
           &CheckBox2,      &CheckBox3,      &CheckBox4,      &CheckBox5,      &OptionButton4,
           &OptionButton5,  &OptionButton6,  &OptionButton7,  &OptionButton8,  &OptionButton9,
           &OptionButton10, &CommandButton1, &CommandButton2, &CommandButton3, &CommandButton4,
           &CommandButton5, &CommandButton6, &CommandButton7, &CommandButton8, &CommandButton9,
           &MultiPage1,     &HelpTeks}) {
    c->onKeyUp = [this](std::int16_t&, std::int16_t) { followfocus(); };
  }
  for (forms::ListBox* list :
       {&ListBox2, &ListBox3, &ListBox4, &ListBox5, &ListBox6, &ListBox7, &ListBox8, &ListBox9}) {
    list->onKeyUp = [this](std::int16_t& key, std::int16_t shift) { keylistkeyup(key, shift); };
  }
  for (forms::ComboBox* combo :
       {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4, &ComboBox5, &ComboBox6, &ComboBox7,
        &ComboBox8, &ComboBox9, &ComboBox10, &ComboBox11, &ComboBox12, &ComboBox13, &ComboBox14,
        &ComboBox15, &ComboBox16, &ComboBox17, &ComboBox18, &ComboBox19}) {
    combo->onDropButtonClick = [this] { keys_.flipdropdownflag(); };
  }

  // A double-click on an empty part of the dialog is OK.
  const auto okOnDoubleClick = [this] {
    if (CommandButton1.enabled()) CommandButton1.press();
  };
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &Frame2, &Frame4, &Frame6, &Frame7, &Frame41, &Frame42, &Frame43, &Frame44, &Frame45,
           &MultiPage1}) {
    c->onDblClick = okOnDoubleClick;
  }
  onDblClick = okOnDoubleClick;

  HelpTeks.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton && help_.shown) {
      common::closehelppanel(*this, help_.savedWidth, help_.shown, help_.topic);
    }
  };
}

}  // namespace keystroke
