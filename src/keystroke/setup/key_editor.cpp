#include "keystroke/setup/key_editor.h"

#include <array>
#include <stdexcept>

#include "base/text.h"
#include "common/dialog_helpers.h"
#include "common/list_helpers.h"
#include "common/number_box.h"
#include "keystroke/engine/key_code_line.h"
#include "keystroke/engine/key_names.h"
#include "keystroke/engine/key_text.h"
#include "keystroke/engine/key_text_messages.h"
#include "keystroke/setup/colour_dialog.h"
#include "keystroke/setup/key_box_cleanup.h"
#include "platform/forms/host.h"

namespace keystroke {

namespace {

constexpr std::int32_t kEntryLineLimit = 10000;

struct Modifier {
  std::u16string_view item;
  std::u16string_view code;
};
constexpr std::array<Modifier, 8> kModifiers{{{u"No Key", u""},
                                              {u"Ctrl", u"^"},
                                              {u"Alt", u"%"},
                                              {u"Shift", u"+"},
                                              {u"Ctrl+Alt", u"^%"},
                                              {u"Ctrl+Shift", u"^+"},
                                              {u"Alt+Shift", u"%+"},
                                              {u"Ctrl+Alt+Shift", u"^%+"}}};

struct KeyItem {
  std::u16string_view item;
  std::u16string_view code;  // "" : "{" + item + "}" in capitals
};
constexpr std::array<KeyItem, 35> kKeys{{
    {u"No Key", u""},
    {u"F1", u""},
    {u"F2", u""},
    {u"F3", u""},
    {u"F4", u""},
    {u"F5", u""},
    {u"F6", u""},
    {u"F7", u""},
    {u"F8", u""},
    {u"F9", u""},
    {u"F10", u""},
    {u"F11", u""},
    {u"F12", u""},
    {u"F13", u""},
    {u"F14", u""},
    {u"F15", u""},
    {u"F16", u""},
    {u"Tab", u""},
    {u"Esc", u""},
    {u"Enter", u""},
    {u"Backspace", u""},
    {u"Insert", u""},
    {u"Delete", u""},
    {u"Home", u""},
    {u"End", u""},
    {u"Page Up", u"{PGUP}"},
    {u"Page Down", u"{PGDN}"},
    {u"Up Arrow", u"{UP}"},
    {u"Down Arrow", u"{DOWN}"},
    {u"Left Arrow", u"{LEFT}"},
    {u"Right Arrow", u"{RIGHT}"},
    {u"Caps Lock", u"{CAPSLOCK}"},
    {u"Num Lock", u"{NUMLOCK}"},
    {u"Scroll Lock", u"{SCROLLLOCK}"},
    {u"Pause Break", u"{BREAK}"},
}};

using common::place;

void arial(forms::Control& c) {
  c.setFontName(u"Arial");
  c.setFontSize(8.25f);
}

std::vector<std::u16string> splitLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find(u'\0', at)) != std::u16string_view::npos; at = end + 1)
    lines.emplace_back(text.substr(at, end - at));
  if (at < text.size()) lines.emplace_back(text.substr(at));
  return lines;
}

std::int32_t countOf(const forms::ComboBox& box) {
  const std::u16string& t = box.text();
  if (t.empty() || t.size() > 9) return t.empty() ? 0 : kEntryLineLimit * 10;
  std::int32_t n = 0;
  for (char16_t c : t) {
    if (c < u'0' || c > u'9') return 0;
    n = n * 10 + (c - u'0');
  }
  return n;
}

// A control that takes no more items.
struct ListFull : std::runtime_error {
  ListFull() : std::runtime_error("list full") {}
};

}  // namespace

UserForm31::UserForm31(forms::Host& host, KeyEditorServices& services)
    : forms::Form(host, u"UserForm31"), s_(services) {
  designControls();
  bindEvents();
  onInitialize = [this] { UserForm_Initialize(); };
}

void UserForm31::designControls() {
  setCaption(u"Edit Key");
  setStartUpPosition(forms::StartUpPosition::centerOwner);
  move(0, 0, (372 + 6) * 20, (241.5f + 24) * 20);
  setFont(forms::Font{u"Arial", 8.25f});

  Label3.setCaption(u"Key List");
  Label3.setAccelerator(u'L');
  place(Label3, 6, 6, 318, 10.5f);
  place(ComboBox5, 6, 18, 361, 18.75f);
  ComboBox5.setFontName(u"Courier New");
  ComboBox5.setFontSize(11.25f);
  ComboBox5.setShowDropButtonWhen(forms::ShowDropButtonWhen::never);
  ComboBox5.setMatchEntry(forms::MatchEntry::complete);
  place(ListBox1, 6, 37, 361, 75);
  ListBox1.setFontName(u"Courier New");
  ListBox1.setFontSize(10);
  CommandButton7.setCaption(u"Color");
  CommandButton7.setAccelerator(u'o');
  place(CommandButton7, 6, 117, 50, 20);
  CommandButton6.setCaption(u"Delete");
  CommandButton6.setAccelerator(u'D');
  place(CommandButton6, 317, 117, 50, 20);

  Label1.setCaption(u"Key ");
  Label1.setAccelerator(u'K');
  place(Label1, 6, 144, 318, 10.5f);
  ComboBox1.setStyle(forms::ComboStyle::dropDownList);
  ComboBox1.setListRows(5);
  place(ComboBox1, 6, 158, 72, 18);
  for (forms::Label* plus : {&Label2, &Label4}) {
    plus->setCaption(u"+");
    plus->setFontSize(15.75f);
    plus->setFontBold(true);
  }
  place(Label2, 85, 158, 12, 18);
  ComboBox2.setStyle(forms::ComboStyle::dropDownList);
  ComboBox2.setListRows(5);
  place(ComboBox2, 102, 158, 72, 18);
  place(Label4, 181, 158, 12, 18);
  place(TextBox1, 198, 158, 168, 18.75f);
  TextBox1.setFontName(u"Courier New");
  TextBox1.setFontSize(11.25f);
  Label5.setCaption(u"Number Of Pressing The Key :");
  Label5.setAccelerator(u'N');
  place(Label5, 6, 186, 128, 12);
  ComboBox4.setListRows(4);
  place(ComboBox4, 136, 182, 54, 18);
  CheckBox1.setCaption(u"As Key Code");
  CheckBox1.setAccelerator(u'C');
  place(CheckBox1, 248, 182, 68, 18);

  CommandButton3.setCaption(u"Add");
  CommandButton3.setAccelerator(u'A');
  CommandButton3.setDefault(true);
  place(CommandButton3, 6, 218, 46, 20);
  CommandButton4.setCaption(u"Insert");
  CommandButton4.setAccelerator(u'I');
  place(CommandButton4, 66, 218, 46, 20);
  CommandButton5.setCaption(u"Replace");
  CommandButton5.setAccelerator(u'R');
  place(CommandButton5, 127, 218, 46, 20);
  CommandButton1.setCaption(u"OK");
  place(CommandButton1, 262, 218, 50, 20);
  CommandButton2.setCaption(u"Cancel");
  place(CommandButton2, 317, 218, 50, 20);
  place(ComboBox3, 54, 246, 72, 18);
  ComboBox3.setVisible(false);
  ComboBox3.setTabStop(false);
  HelpTeks.setVisible(false);
  place(HelpTeks, 378, 6, 220, common::kHiddenPanelHeight);
  HelpTeks.setControlTipText(std::u16string(common::kHelpPanelTip));

  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &Label3, &CommandButton7, &CommandButton6, &Label1, &Label5, &CheckBox1, &CommandButton3,
           &CommandButton4, &CommandButton5, &CommandButton1, &CommandButton2})
    arial(*c);
  std::int16_t tab = 0;
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &ComboBox1, &ComboBox2, &TextBox1, &ComboBox4, &CheckBox1, &CommandButton3,
           &CommandButton4, &CommandButton5, &ComboBox5, &ListBox1, &CommandButton6,
           &CommandButton7, &CommandButton1, &CommandButton2, &HelpTeks})
    c->setTabIndex(tab++);
}

void UserForm31::UserForm_Initialize() {
  if (!s_.setupKeyLists.empty() && s_.setupKeyLists.front()) {
    const forms::Control& first = *s_.setupKeyLists.front();
    for (forms::Control* c :
         std::initializer_list<forms::Control*>{&ListBox1, &TextBox1, &ComboBox5}) {
      c->setBackColor(first.backColor());
      c->setForeColor(first.foreColor());
    }
  }
  std::vector<std::u16string> items;
  for (const auto& m : kModifiers) items.emplace_back(m.item);
  common::setlistitems(ComboBox1, items);
  items.clear();
  for (const auto& k : kKeys) items.emplace_back(k.item);
  common::setlistitems(ComboBox2, items);
  editedLists_ = s_.state.handoverList;
  if (editedLists_.size() < 3) editedLists_.resize(3);
  ComboBox1.setListIndex(0);
  ComboBox2.setListIndex(0);
  if (ComboBox3.listCount() > 0) ComboBox3.clear();
  if (ListBox1.listCount() > 0) ListBox1.clear();
  CommandButton1.setEnabled(false);
  keys_.dropDownShown = false;
}

void UserForm31::cekbisaditekan() {
  const std::int32_t lines = ListBox1.listCount();
  // Insert, Replace and Delete work on the selected line: without one they would take the
  // wrong place in the texts.
  const bool lineChosen = lines > 0 && ListBox1.listIndex() >= 0;
  const std::int32_t count = countOf(ComboBox4);
  if (count >= 1) {
    const bool key = ComboBox2.listIndex() > 0;
    const bool text = !TextBox1.text().empty();
    const bool add = ((key && !text) || (text && !key)) && lines < kEntryLineLimit;
    CommandButton3.setEnabled(add);
    CommandButton4.setEnabled(lineChosen && add);
    CommandButton5.setEnabled(lineChosen && add);
  } else {
    CommandButton3.setEnabled(false);
    CommandButton4.setEnabled(false);
    CommandButton5.setEnabled(false);
  }
  CommandButton6.setEnabled(lineChosen);
}

void UserForm31::entryListChange() {
  if (ComboBox1.listCount() == 0 || ComboBox2.listCount() == 0) return;
  if (ComboBox2.listIndex() > 0 && !TextBox1.text().empty()) TextBox1.setText(u"");
  if (ComboBox1.listIndex() <= 0 && ComboBox2.listIndex() <= 0) {
    CheckBox1.setEnabled(true);
  } else {
    CheckBox1.setValue(false);
    CheckBox1.setEnabled(false);
  }
  cekbisaditekan();
}

void UserForm31::modifiercode(std::u16string& code) {
  const std::int32_t i = ComboBox1.listIndex();
  code = i > 0 && i < static_cast<std::int32_t>(kModifiers.size()) ? kModifiers[i].code : u"";
}

void UserForm31::keynamecode(std::u16string& code) {
  const std::int32_t i = ComboBox2.listIndex();
  code.clear();
  if (i <= 0 || i >= static_cast<std::int32_t>(kKeys.size())) return;
  code = kKeys[i].code.empty() ? u"{" + base::ucase(kKeys[i].item) + u"}"
                               : std::u16string(kKeys[i].code);
}

void UserForm31::buildkeyline(std::u16string& display, std::u16string& keyCode) {
  display.clear();
  keyCode.clear();
  if (CheckBox1.value()) {
    std::int16_t code = 0;
    std::u16string line = checkkeycodeline(TextBox1.text(), code);
    if (line.empty()) {
      host().msgBox(keycodemessage(code), forms::vbExclamation, tag());
      trysetfocus(TextBox1);
      return;
    }
    display = keyCode = line + kKeyCodeMarker;
    return;
  }
  const bool modifier = ComboBox1.listIndex() > 0;
  if (modifier) {
    display = ComboBox1.text();
    modifiercode(keyCode);
  }
  if (ComboBox2.listIndex() > 0) {
    if (modifier) display += u"+";
    display += ComboBox2.text();
    std::u16string code;
    keynamecode(code);
    keyCode += code;
  } else if (!TextBox1.text().empty()) {
    if (modifier) {
      // A modifier and one character stays a composed line; the run's compile step braces
      // the characters the notation reserves, and loading keeps the line as it is.
      display += u"+" + TextBox1.text();
      keyCode += TextBox1.text();
    } else {
      std::u16string cleaned = TextBox1.text();
      stripdisallowedchars(cleaned, u"");
      if (cleaned.empty()) return;
      display = keyCode = cleaned + kTextCodeMarker;
    }
  }
}

std::int32_t UserForm31::lineStart(const std::u16string& text, std::int32_t selected) const {
  std::size_t at = 0;
  for (std::int32_t i = 0; i < selected; ++i) {
    const std::size_t end = text.find(u'\0', at);
    if (end == std::u16string::npos) return static_cast<std::int32_t>(text.size());
    at = end + 1;
  }
  return static_cast<std::int32_t>(at);
}

bool UserForm31::putitem(forms::ListControl& list, std::u16string text, std::int32_t index) {
  return list.addItem(std::move(text), index);
}

void UserForm31::refilllists() {
  const std::vector<std::u16string> display = splitLines(editedLists_[1]);
  const std::vector<std::u16string> keyLines = splitLines(editedLists_[2]);
  ListBox1.setList(display);
  ComboBox5.setList(display);
  ComboBox3.setList(keyLines);
  if (display.empty()) ComboBox5.setText(u"");
}

void UserForm31::reselect(std::int32_t index) {
  if (index < 0 || index >= ListBox1.listCount()) return;
  ListBox1.setListIndex(-1);
  ListBox1.setListIndex(index);
}

bool UserForm31::applykeyline(std::u16string_view mode) {
  const std::int32_t count = countOf(ComboBox4);
  const std::int32_t selected = ListBox1.listIndex();
  const bool add = mode == u"add";
  const bool insert = mode == u"insert";
  // Nothing to count, or no line to put the new ones at.
  if (count < 1 || (!add && selected < 0)) return false;
  std::u16string display, keyCode;
  buildkeyline(display, keyCode);
  if (display.empty()) return false;

  const std::vector<std::u16string> before = editedLists_;
  try {
    for (int i = 1; i <= 2; ++i) {
      std::u16string& text = editedLists_[i];
      const std::u16string& line = i == 1 ? display : keyCode;
      std::u16string block;
      block.reserve((line.size() + 1) * static_cast<std::size_t>(count));
      for (std::int32_t n = 0; n < count; ++n) block += line + u'\0';
      if (add) {
        text += block;
        continue;
      }
      const std::size_t start = static_cast<std::size_t>(lineStart(text, selected));
      if (insert) {
        text.insert(start, block);
      } else {
        std::size_t end = text.find(u'\0', start);
        end = end == std::u16string::npos ? text.size() : end + 1;
        text.replace(start, end - start, block);
      }
    }
    if (count < 50) {
      auto put = [&](forms::ListControl& list, const std::u16string& line, std::int32_t index) {
        if (!putitem(list, line, index)) throw ListFull();
      };
      for (std::int32_t n = 0; n < count; ++n) {
        const std::int32_t at = add ? -1 : selected;
        if (!add && !insert && n == 0) {
          ListBox1.setList(selected, 0, display);
          ComboBox5.setList(selected, 0, display);
          ComboBox3.setList(selected, 0, keyCode);
          continue;
        }
        put(ListBox1, display, at);
        put(ComboBox5, display, at);
        put(ComboBox3, keyCode, at);
      }
    } else {
      refilllists();
    }
  } catch (const std::exception&) {
    host().msgBox(u"Number Of Lines Can Not Exceed " +
                      base::fromUtf8(std::to_string(ListBox1.listCount())) + u" Lines",
                  forms::vbInformation, tag());
    editedLists_ = before;
    refilllists();
    reselect(selected);
    return false;
  }
  if (!add && !insert) ListBox1.setListIndex(selected + count - 1);
  if (insert) ListBox1.setListIndex(selected + count);
  return true;
}

void UserForm31::afterkeyline(forms::CommandButton& pressed) {
  common::sizelistcolumns(host(), ListBox1);
  if (&pressed == &CommandButton3) {
    ListBox1.setListIndex(ListBox1.listCount() - 1);
  } else {
    reselect(ListBox1.listIndex());
  }
  ComboBox1.setListIndex(0);
  ComboBox2.setListIndex(0);
  ComboBox4.setListIndex(0);
  TextBox1.setText(u"");
  cekbisaditekan();
  if (!CommandButton1.enabled()) CommandButton1.setEnabled(true);
  if (lastEntryControl_ == u"text1") {
    trysetfocus(TextBox1);
  } else {
    trysetfocus(ComboBox1);
    if (lastEntryControl_ != u"combo1" && lastEntryControl_ != u"combo2") lastEntryControl_.clear();
  }
  // A bound, not an equality: a count can carry the list past the limit in one step.
  if (ListBox1.listCount() >= kEntryLineLimit) {
    ComboBox1.setEnabled(false);
    ComboBox2.setEnabled(false);
    TextBox1.setEnabled(false);
    cekbisaditekan();
    host().msgBox(u"Number Of Line Can Not Exceed 10,000 Line", forms::vbInformation, tag());
  }
}

void UserForm31::CommandButton6_Click() {
  const std::int32_t selected = ListBox1.listIndex();
  if (selected < 0) return;
  ListBox1.removeItem(selected);
  ComboBox5.removeItem(selected);
  ComboBox3.removeItem(selected);
  if (ComboBox5.listCount() == 0) ComboBox5.setText(u"");
  if (!ComboBox1.enabled() || !ComboBox2.enabled() || !TextBox1.enabled()) {
    ComboBox1.setEnabled(true);
    ComboBox2.setEnabled(true);
    TextBox1.setEnabled(true);
  }
  for (int i = 1; i <= 2; ++i) {
    std::u16string& text = editedLists_[i];
    const std::size_t start = static_cast<std::size_t>(lineStart(text, selected));
    std::size_t end = text.find(u'\0', start);
    end = end == std::u16string::npos ? text.size() : end + 1;
    text.erase(start, end - start);
  }
  common::sizelistcolumns(host(), ListBox1);
  const std::int32_t left = ListBox1.listCount();
  if (left == 0) Label3.setCaption(u"Key List");
  if (!CommandButton1.enabled()) CommandButton1.setEnabled(true);
  // The nearest line stays selected, so that Delete, Insert and Replace keep a place to act.
  if (left > 0) reselect(selected < left ? selected : left - 1);
  cekbisaditekan();
  if (lastEntryControl_ == u"combo1" || lastEntryControl_ == u"combo2" ||
      lastEntryControl_ == u"text1") {
    trysetfocus(ComboBox1);
  } else if (lastEntryControl_ == u"list1") {
    if (left > 0) {
      trysetfocus(ListBox1);
    } else {
      trysetfocus(ComboBox1);
      lastEntryControl_.clear();
    }
  } else {
    if (!CommandButton6.enabled()) trysetfocus(ComboBox1);
    lastEntryControl_.clear();
  }
}

void UserForm31::ListBox1_Change() {
  const std::int32_t lines = ListBox1.listCount();
  if (lines == 0) {
    Label3.setCaption(u"Key List");
  } else if (ComboBox5.listCount() == lines && ListBox1.listIndex() >= 0) {
    const std::int32_t index = ListBox1.listIndex();
    ComboBox5.setListIndex(index);
    Label3.setCaption(u"Key List (Line " + base::fromUtf8(std::to_string(index + 1)) + u" Of " +
                      base::fromUtf8(std::to_string(lines)) +
                      (lines == 1 ? u" Line)" : u" Lines)"));
  }
  cekbisaditekan();
}

void UserForm31::ComboBox5_Change() {
  const std::int32_t lines = ListBox1.listCount();
  if (lines == 0 || ComboBox5.listCount() != lines) return;
  const std::int32_t index = ComboBox5.listIndex();
  if (index >= 0 && index != ListBox1.listIndex()) ListBox1.setListIndex(index);
}

void UserForm31::ComboBox4_Change() {
  if (inCountChange_ || ComboBox4.listCount() == 0) return;
  inCountChange_ = true;
  if (ComboBox4.findExact(ComboBox4.text()) < 0) common::limitnumberbox(ComboBox4);
  if (!ComboBox4.text().empty()) {
    const std::int64_t most = static_cast<std::int64_t>(kMaxKeyTextLines) - ListBox1.listCount();
    if (countOf(ComboBox4) > most) ComboBox4.setText(base::fromUtf8(std::to_string(most)));
  }
  cekbisaditekan();
  inCountChange_ = false;
}

void UserForm31::TextBox1_Change() {
  if (inKeyBoxChange_) return;
  inKeyBoxChange_ = true;
  if (!TextBox1.text().empty()) {
    if (ComboBox2.listIndex() > 0) ComboBox2.setListIndex(0);
    if (ComboBox1.listIndex() > 0 && TextBox1.text().size() > 1) ComboBox1.setListIndex(0);
    KeyBoxMode mode;
    mode.asKeyCode = CheckBox1.value();
    mode.modifierChosen = ComboBox1.listIndex() > 0;
    mode.before = keyBoxBeforeKey_;
    mode.kind = s_.state.keyTextKind > 0 ? s_.state.keyTextKind : kKeyListKind;
    mode.last = keyBoxCompletion_ ? &*keyBoxCompletion_ : nullptr;
    KeyBoxResult result = cleankeybox(TextBox1.text(), TextBox1.selStart(), mode);
    keyBoxCompletion_ = std::move(result.completion);
    if (!result.limitMessage.empty())
      host().msgBox(result.limitMessage, forms::vbInformation, tag());
    if (result.text != TextBox1.text()) {
      TextBox1.setText(result.text);
      if (result.caret) TextBox1.setSelStart(*result.caret);
    }
  }
  cekbisaditekan();
  inKeyBoxChange_ = false;
}

void UserForm31::CommandButton1_Click() {
  s_.state.handoverList = editedLists_;
  editedLists_.assign(3, u"");
  confirmed_ = true;
  hide();
}

void UserForm31::CommandButton2_Click() { hide(); }

void UserForm31::CommandButton7_Click() {
  std::vector<forms::Control*> editor{&ListBox1, &TextBox1, &ComboBox5};
  auto colours = forms::load<UserForm34>(
      host(), ColourServices{s_.state, s_.registry, s_.keyboard, editor, s_.setupKeyLists});
  colours->show();
  if (!s_.state.closedByUser) colours->unload();
  s_.state.closedByUser = false;
}

void UserForm31::UserForm_QueryClose(std::int16_t& cancel, std::int16_t closeMode) {
  (void)cancel;
  if (closeMode == forms::vbFormControlMenu) s_.state.closedByUser = true;
}

void UserForm31::trysetfocus(forms::Control& control) { control.setFocus(); }

std::optional<std::vector<std::u16string>> editkeylist(forms::Host& host,
                                                       KeyEditorServices& services,
                                                       std::u16string_view labelCaption,
                                                       std::int16_t keyTextKind) {
  if (services.state.handoverList.size() < 3) services.state.handoverList.resize(3);
  return showkeyeditor(forms::load<UserForm31>(host, services), services, labelCaption,
                       keyTextKind);
}

void UserForm31::fillfield(std::u16string_view labelCaption) {
  auto& handover = s_.state.handoverList;
  if (handover.size() < 3) handover.resize(3);
  const std::vector<std::u16string> display = splitLines(handover[1]);
  for (const auto& line : display) {
    ListBox1.addItem(line);
    ComboBox5.addItem(line);
  }
  for (const auto& line : splitLines(handover[2])) ComboBox3.addItem(line);
  std::int32_t step = 1;
  common::addnumberrange(ComboBox4, 1, 99, true, step);
  ComboBox4.setListIndex(0);
  if (!display.empty()) ListBox1.setListIndex(0);
  Label1.setCaption(std::u16string(labelCaption));
  cekbisaditekan();
}

std::optional<std::vector<std::u16string>> showkeyeditor(std::shared_ptr<UserForm31> editor,
                                                         KeyEditorServices& services,
                                                         std::u16string_view labelCaption,
                                                         std::int16_t keyTextKind) {
  editor->fillfield(labelCaption);
  services.state.keyTextKind = keyTextKind;
  editor->show();
  if (services.state.closedByUser) {
    services.state.closedByUser = false;
    return std::nullopt;
  }
  std::optional<std::vector<std::u16string>> result;
  if (editor->confirmed()) result = editor->ListBox1.items();
  editor->unload();
  return result;
}

}  // namespace keystroke
