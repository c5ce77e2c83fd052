// The key list editor's keyboard, mouse and help wiring.
#include <array>
#include <tuple>

#include "base/text.h"
#include "common/keyboard_checks.h"
#include "common/list_helpers.h"
#include "keystroke/engine/key_text.h"
#include "keystroke/setup/key_editor.h"
#include "platform/system/keyboard_layout.h"

namespace keystroke {

namespace {

using forms::kAltMask;

constexpr std::int16_t kF1 = 112, kF16 = 127;
constexpr std::int16_t kCapital = 20, kNumLock = 144, kScrollLock = 145;

constexpr std::array<std::u16string_view, 8> kPrefixes{u"",  u"+",  u"^",  u"^+",
                                                       u"%", u"%+", u"^%", u"^%+"};
// The modifier list's row for each shift state.
constexpr std::array<std::int32_t, 8> kModifierRow{0, 3, 1, 5, 2, 6, 4, 7};

bool isFunctionKey(std::int16_t key) { return key >= kF1 && key <= kF16; }
bool isLockOrModifier(std::int16_t key) {
  return key == forms::vkShift || key == forms::vkControl || key == forms::vkMenu ||
         key == kCapital || key == kNumLock || key == kScrollLock;
}

std::u16string_view namedKeyCode(std::int16_t key) {
  switch (key) {
    case forms::vkReturn:
      return u"{ENTER}";
    case forms::vkBack:
      return u"{BACKSPACE}";
    case forms::vkInsert:
      return u"{INSERT}";
    case forms::vkDelete:
      return u"{DELETE}";
    case forms::vkPrior:
      return u"{PGUP}";
    case forms::vkNext:
      return u"{PGDN}";
    case forms::vkEscape:
      return u"{ESC}";
    case forms::vkTab:
      return u"{TAB}";
    case forms::vkEnd:
      return u"{END}";
    case forms::vkHome:
      return u"{HOME}";
    case forms::vkLeft:
      return u"{LEFT}";
    case forms::vkUp:
      return u"{UP}";
    case forms::vkRight:
      return u"{RIGHT}";
    case forms::vkDown:
      return u"{DOWN}";
    default:
      return u"";
  }
}

// The key list's row of a key that has one there (0: none).
std::int32_t keyRow(std::int16_t key) {
  if (isFunctionKey(key)) return key - kF1 + 1;
  switch (key) {
    case forms::vkReturn:
      return 19;
    case forms::vkBack:
      return 20;
    case forms::vkInsert:
      return 21;
    case forms::vkDelete:
      return 22;
    case forms::vkHome:
      return 23;
    case forms::vkEnd:
      return 24;
    case forms::vkPrior:
      return 25;
    case forms::vkNext:
      return 26;
    case forms::vkUp:
      return 27;
    case forms::vkDown:
      return 28;
    case forms::vkLeft:
      return 29;
    case forms::vkRight:
      return 30;
    default:
      return 0;
  }
}

// The character a key types without modifiers, in the case Caps Lock gives letters.
std::optional<char16_t> keyCharacter(const sys::KeyboardLayout& keyboard, std::int16_t key,
                                     bool capsLock) {
  if (key <= 0) return std::nullopt;
  std::uint32_t c = keyboard.mapVirtualKey(static_cast<std::uint32_t>(key), 2);
  if (c == 0) return std::nullopt;
  if (c >= u'A' && c <= u'Z' && !capsLock) c += 32;
  return visiblechar(static_cast<std::int32_t>(c));
}

}  // namespace

std::optional<std::u16string> recordedkeycode(const sys::KeyboardLayout& keyboard,
                                              std::int16_t keyCode, std::int16_t shift,
                                              bool capsLock) {
  std::u16string code(kPrefixes[shift & 7]);
  if (isFunctionKey(keyCode)) {
    return code + u"{F" + base::fromUtf8(std::to_string(keyCode - kF1 + 1)) + u"}";
  }
  if (auto named = namedKeyCode(keyCode); !named.empty()) return code + std::u16string(named);
  auto c = keyCharacter(keyboard, keyCode, capsLock);
  if (!c) return std::nullopt;
  return code + *c;
}

bool UserForm31::isaltaccelerator(std::int16_t keyCode, std::int16_t shift) const {
  if (shift != kAltMask) return false;
  switch (keyCode) {
    case 'A':
      return CommandButton3.enabled();
    case 'D':
      return CommandButton6.enabled();
    case 'I':
      return CommandButton4.enabled();
    case 'R':
      return CommandButton5.enabled();
    case 'C':
      return CheckBox1.enabled();
    case 'N':
      return true;
    case 'L':
      return ListBox1.listCount() > 0;
    default:
      return false;
  }
}

void UserForm31::recordkeypress(std::int16_t& keyCode, std::int16_t& shift) {
  if (isLockOrModifier(keyCode)) return;
  const bool fixed =
      isFunctionKey(keyCode) || keyCode == forms::vkPrior || keyCode == forms::vkNext;
  switch (keyCode) {
    case 'A':
    case 'Z':
    case 'V':
    case 'C':
    case 'X':
      if (shift <= 2) return;
      break;
    case forms::vkEnd:
    case forms::vkHome:
    case forms::vkLeft:
    case forms::vkUp:
    case forms::vkRight:
    case forms::vkDown:
      if (shift <= 3) return;
      break;
    case forms::vkDelete:
    case forms::vkBack:
      if (shift == 0 || shift == 2) return;
      break;
    case forms::vkInsert:
      if (shift == 0) return;
      break;
    default:
      if (!fixed && shift <= 1) return;
  }
  if (isaltaccelerator(keyCode, shift)) return;
  auto code = recordedkeycode(s_.keyboard, keyCode, shift, s_.keyboard.isToggled(kCapital));
  if (!code) return;
  const std::int32_t caret = TextBox1.selStart();
  std::u16string text = TextBox1.text();
  text.insert(static_cast<std::size_t>(caret), *code);
  keyBoxBeforeKey_ = TextBox1.text();
  TextBox1.setText(text);
  TextBox1.setSelStart(caret + static_cast<std::int32_t>(code->size()));
  ComboBox1.setListIndex(0);
  ComboBox2.setListIndex(0);
  CheckBox1.setValue(true);
  keyCode = 0;
  shift = 0;
}

void UserForm31::pickkeypress(std::int16_t& keyCode, std::int16_t& shift) {
  if (keyCode == forms::vkTab || keyCode == forms::vkEscape || isLockOrModifier(keyCode)) return;
  const bool entered =
      ComboBox1.listIndex() > 0 || ComboBox2.listIndex() > 0 || !TextBox1.text().empty();
  if (keyCode == forms::vkReturn && shift == 0 && entered) return;
  if (isaltaccelerator(keyCode, shift)) return;
  ComboBox1.setListIndex(kModifierRow[shift & 7]);
  if (std::int32_t row = keyRow(keyCode)) {
    ComboBox2.setListIndex(row);
  } else {
    ComboBox2.setListIndex(0);
    if (auto c = keyCharacter(s_.keyboard, keyCode, s_.keyboard.isToggled(kCapital))) {
      const std::u16string before = TextBox1.text();
      keyBoxBeforeKey_ = before;
      const std::u16string text = (shift & 7) == 0 ? before + *c : std::u16string(1, *c);
      if (text == before) {
        TextBox1_Change();
      } else {
        TextBox1.setText(text);
      }
      if ((shift & 7) == 0) trysetfocus(TextBox1);
    }
  }
  keyCode = 0;
  shift = 0;
}

void UserForm31::editorkeydown(std::int16_t& keyCode, std::int16_t& shift,
                               std::u16string_view topic, common::ControlKind kind,
                               forms::Control& control) {
  keyBoxBeforeKey_ = TextBox1.text();
  keys_.dialogkeydown(*this, help_, u"form31", keyCode, shift, topic, kind, control);
  if (keyCode != 0 && shift == 0) editorcheckshortcut(keyCode, topic);
}

bool UserForm31::shortcutavailable(char16_t letter) const {
  switch (letter) {
    case u'K':
      return ComboBox1.enabled();
    case u'L':
      return ComboBox5.listCount() > 0;
    case u'N':
      return ComboBox4.enabled();
    case u'A':
      return CommandButton3.enabled();
    case u'I':
      return CommandButton4.enabled();
    case u'R':
      return CommandButton5.enabled();
    case u'D':
      return CommandButton6.enabled();
    case u'C':
      return CheckBox1.enabled();
    case u'O':
      return CommandButton7.enabled();
    default:
      return false;
  }
}

void UserForm31::editorcheckshortcut(std::int16_t& keyCode, std::u16string_view topic) {
  pendingLetter_ = 0;
  if (keyCode == 0 || topic == u"combo1" || topic == u"combo2" || topic == u"text1") return;
  if (topic == u"list1" && ListBox1.listCount() > 0) return;
  const bool countBox = topic == u"combo4";
  if (std::u16string_view(u"KLNAIRDCO").find(static_cast<char16_t>(keyCode)) ==
      std::u16string_view::npos) {
    if (countBox && !common::isnumberfieldkey(s_.keyboard, keyCode, true)) keyCode = 0;
    return;
  }
  if (shortcutavailable(static_cast<char16_t>(keyCode))) {
    pendingLetter_ = keyCode;
    keyCode = 0;
  } else if (countBox) {
    keyCode = 0;
  }
}

void UserForm31::editorrunshortcut() {
  if (pendingLetter_ == 0) return;
  const auto letter = static_cast<char16_t>(pendingLetter_);
  pendingLetter_ = 0;
  if (!shortcutavailable(letter)) return;
  switch (letter) {
    case u'K':
      trysetfocus(ComboBox1);
      break;
    case u'L':
      trysetfocus(ComboBox5);
      break;
    case u'N':
      trysetfocus(ComboBox4);
      break;
    case u'A':
      CommandButton3.press();
      break;
    case u'I':
      CommandButton4.press();
      break;
    case u'R':
      CommandButton5.press();
      break;
    case u'D':
      CommandButton6.press();
      break;
    case u'O':
      CommandButton7.press();
      break;
    case u'C':
      CheckBox1.toggle();
      break;
    default:
      break;
  }
}

void UserForm31::ListBox1_KeyUp(std::int16_t keyCode, std::int16_t shift) {
  const bool entered =
      ComboBox1.listIndex() > 0 || ComboBox2.listIndex() > 0 || !TextBox1.text().empty();
  if (keyCode == forms::vkReturn && shift == 0 && CommandButton1.enabled() && !entered) {
    CommandButton1.press();
  } else if (keyCode == forms::vkDelete && shift == 0 && CommandButton6.enabled()) {
    CommandButton6.press();
  }
  editorrunshortcut();
}

void UserForm31::ComboBox5_KeyDown(std::int16_t& keyCode, std::int16_t shift) {
  const bool paging = keyCode == forms::vkDown || keyCode == forms::vkUp ||
                      keyCode == forms::vkPrior || keyCode == forms::vkNext;
  if (paging && (shift == 0 || shift == 2 || shift == 5)) {
    common::jumptokeylist(keyCode, ComboBox5, ListBox1, ComboBox1, ComboBox2);
    return;
  }
  if (shift == kAltMask &&
      (keyCode == forms::vkDown || keyCode == forms::vkUp || keyCode == forms::vkNext)) {
    keyCode = 0;
    return;
  }
  std::int16_t s = shift;
  editorkeydown(keyCode, s, u"", common::ControlKind::combo, ComboBox5);
}

void UserForm31::bindEvents() {
  using common::ControlKind;
  onLayout = [this] { help_.noteWidth(*this); };
  onActivate = [this] { help_.noteWidth(*this); };
  onQueryClose = [this](std::int16_t& cancel, std::int16_t mode) {
    UserForm_QueryClose(cancel, mode);
  };
  onDblClick = [this] {
    if (CommandButton1.enabled()) CommandButton1_Click();
  };
  onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton) helpdibuka(u"form", 0);
  };
  auto helpOnRight = [this](forms::Control& c, std::u16string topic) {
    c.onMouseUp = [this, topic](std::int16_t button, std::int16_t, float, float) {
      if (button == forms::kRightButton) helpdibuka(topic, 0);
    };
  };
  auto pendingOnUp = [this](forms::Control& c) {
    c.onKeyUp = [this](std::int16_t&, std::int16_t) { editorrunshortcut(); };
  };

  ComboBox1.onChange = [this] { entryListChange(); };
  ComboBox2.onChange = [this] { entryListChange(); };
  for (auto [box, topic] : {std::pair{&ComboBox1, u"combo1"}, std::pair{&ComboBox2, u"combo2"}}) {
    forms::ComboBox* b = box;
    std::u16string t = topic;
    b->onKeyDown = [this, b, t](std::int16_t& key, std::int16_t shift) {
      lastEntryControl_ = t;
      std::int16_t s = shift;
      pickkeypress(key, s);
      if (key != 0) editorkeydown(key, s, t, ControlKind::combo, *b);
    };
    b->onDropButtonClick = [this] { keys_.flipdropdownflag(); };
    helpOnRight(*b, t);
  }
  TextBox1.onChange = [this] { TextBox1_Change(); };
  TextBox1.onKeyDown = [this](std::int16_t& key, std::int16_t shift) {
    lastEntryControl_ = u"text1";
    std::int16_t s = shift;
    recordkeypress(key, s);
    if (key != 0) editorkeydown(key, s, u"text1", ControlKind::button, TextBox1);
  };
  helpOnRight(TextBox1, u"text1");

  ComboBox4.onChange = [this] { ComboBox4_Change(); };
  ComboBox4.onKeyDown = [this](std::int16_t& key, std::int16_t shift) {
    std::int16_t s = shift;
    editorkeydown(key, s, u"combo4", ControlKind::combo, ComboBox4);
  };
  ComboBox4.onDropButtonClick = [this] { keys_.flipdropdownflag(); };
  pendingOnUp(ComboBox4);
  helpOnRight(ComboBox4, u"combo4");

  CheckBox1.onKeyDown = [this](std::int16_t& key, std::int16_t shift) {
    std::int16_t s = shift;
    editorkeydown(key, s, u"check1", ControlKind::button, CheckBox1);
  };
  pendingOnUp(CheckBox1);
  helpOnRight(CheckBox1, u"check1");

  const std::array<forms::CommandButton*, 7> buttons{
      &CommandButton1, &CommandButton2, &CommandButton3, &CommandButton4,
      &CommandButton5, &CommandButton6, &CommandButton7};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    forms::CommandButton* b = buttons[i];
    std::u16string topic = u"button" + base::fromUtf8(std::to_string(i + 1));
    b->onKeyDown = [this, b, topic](std::int16_t& key, std::int16_t shift) {
      std::int16_t s = shift;
      editorkeydown(key, s, topic, ControlKind::button, *b);
    };
    pendingOnUp(*b);
    if (i >= 2) helpOnRight(*b, topic);
  }
  CommandButton3.onClick = [this] {
    if (applykeyline(u"add")) afterkeyline(CommandButton3);
  };
  CommandButton4.onClick = [this] {
    if (applykeyline(u"insert")) afterkeyline(CommandButton4);
  };
  CommandButton5.onClick = [this] {
    if (applykeyline(u"replace")) afterkeyline(CommandButton5);
  };
  CommandButton6.onClick = [this] { CommandButton6_Click(); };
  CommandButton1.onClick = [this] { CommandButton1_Click(); };
  CommandButton2.onClick = [this] { CommandButton2_Click(); };
  CommandButton7.onClick = [this] { CommandButton7_Click(); };

  ListBox1.onChange = [this] { ListBox1_Change(); };
  ListBox1.onKeyDown = [this](std::int16_t& key, std::int16_t shift) {
    lastEntryControl_ = u"list1";
    std::int16_t s = shift;
    editorkeydown(key, s, u"list1", ControlKind::single, ListBox1);
  };
  ListBox1.onKeyUp = [this](std::int16_t& key, std::int16_t shift) { ListBox1_KeyUp(key, shift); };
  helpOnRight(ListBox1, u"list1");

  ComboBox5.onChange = [this] { ComboBox5_Change(); };
  ComboBox5.onKeyDown = [this](std::int16_t& key, std::int16_t shift) {
    ComboBox5_KeyDown(key, shift);
  };
  pendingOnUp(ComboBox5);
  ComboBox3.onDropButtonClick = [this] { keys_.flipdropdownflag(); };

  HelpTeks.onKeyDown = [this](std::int16_t& key, std::int16_t shift) {
    std::int16_t s = shift;
    editorkeydown(key, s, u"", ControlKind::button, HelpTeks);
  };
  pendingOnUp(HelpTeks);
  HelpTeks.onMouseUp = [this](std::int16_t button, std::int16_t, float, float) {
    if (button == forms::kRightButton && help_.shown)
      common::closehelppanel(*this, help_.savedWidth, help_.shown, help_.topic);
  };
  for (auto [label, target, topic] :
       {std::tuple<forms::Label*, forms::Control*, std::u16string_view>{&Label1, &ComboBox1,
                                                                        u"combo1"},
        {&Label3, &ListBox1, u"list1"},
        {&Label5, &ComboBox4, u"combo4"}}) {
    forms::Control* t = target;
    std::u16string tp(topic);
    label->onMouseUp = [this, t, tp](std::int16_t button, std::int16_t, float, float) {
      if (button == forms::kRightButton) common::showcontrolhelp(*this, *t, tp);
    };
  }
}

}  // namespace keystroke
