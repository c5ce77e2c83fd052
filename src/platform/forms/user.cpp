#include "platform/forms/user.h"

#include <algorithm>

#include "base/text.h"
#include "platform/forms/buttons.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/containers.h"
#include "platform/forms/list_box.h"
#include "platform/forms/scripted_host.h"
#include "platform/forms/scroll_bar.h"
#include "platform/system/keyboard_layout.h"

namespace forms {

namespace {
const sys::FakeKeyboardLayout& usLayout() {
  static const sys::FakeKeyboardLayout layout;
  return layout;
}
}  // namespace

KeyForChar keyForChar(char16_t ch) {
  if (ch == u'\n') ch = u'\r';
  std::int16_t scan = usLayout().vkKeyScan(ch);
  if (scan == -1) return {0, 0};
  std::int16_t shift = 0;
  if (scan & 0x100) shift |= kShiftMask;
  if (scan & 0x200) shift |= kCtrlMask;
  return {static_cast<std::int16_t>(scan & 0xFF), shift};
}

void User::missing(std::u16string_view name) const {
  host_.fail("script: " + base::toUtf8(form_.name()) + " has no control \"" + base::toUtf8(name) +
             "\" of the kind asked for");
  throw ScriptAbort{};
}

Control& User::control(std::u16string_view name) const {
  Control* c = form_.control(name);
  if (!c) missing(name);
  return *c;
}

namespace {

// A person can only reach what is shown and enabled.
bool reachable(ScriptedHost& host, Control& c, const char* what) {
  if (c.effectivelyVisible() && c.effectivelyEnabled()) return true;
  host.fail(std::string("script: cannot ") + what + " " + base::toUtf8(c.name()) +
            ": it is hidden or disabled");
  return false;
}

}  // namespace

void User::click(std::u16string_view name, std::int16_t shift) {
  Control& c = control(name);
  if (!reachable(host_, c, "click")) return;
  c.mouseClick(kLeftButton, shift, c.width() / 2, c.height() / 2);
}

void User::rightClick(std::u16string_view name, std::int16_t shift) {
  Control& c = control(name);
  if (!reachable(host_, c, "right-click")) return;
  c.mouseClick(kRightButton, shift, c.width() / 2, c.height() / 2);
}

void User::doubleClick(std::u16string_view name) {
  Control& c = control(name);
  if (!reachable(host_, c, "double-click")) return;
  c.mouseDoubleClick(kLeftButton, 0, c.width() / 2, c.height() / 2);
}

void User::clickRow(std::u16string_view list, std::int32_t row, std::int16_t shift) {
  auto& l = get<ListBox>(list);
  if (!reachable(host_, l, "click")) return;
  if (row < 0 || row >= l.listCount()) {
    host_.fail("script: " + base::toUtf8(l.name()) + " has no row " + std::to_string(row));
    return;
  }
  l.clickRow(row, shift);
}

void User::doubleClickRow(std::u16string_view list, std::int32_t row) {
  auto& l = get<ListBox>(list);
  if (!reachable(host_, l, "double-click")) return;
  if (row < 0 || row >= l.listCount()) {
    host_.fail("script: " + base::toUtf8(l.name()) + " has no row " + std::to_string(row));
    return;
  }
  l.setTopIndex(std::min(l.topIndex(), row));
  if (row >= l.topIndex() + l.visibleRows()) l.setTopIndex(row - l.visibleRows() + 1);
  float y = ListBox::kBorder / 2 + (static_cast<float>(row - l.topIndex()) + 0.5f) * l.rowHeight();
  l.mouseDoubleClick(kLeftButton, 0, l.width() / 2, y);
}

void User::chooseRow(std::u16string_view combo, std::int32_t row) {
  auto& c = get<ComboBox>(combo);
  if (!reachable(host_, c, "open")) return;
  if (row < 0 || row >= c.listCount()) {
    host_.fail("script: " + base::toUtf8(c.name()) + " has no row " + std::to_string(row));
    return;
  }
  if (!c.droppedDown()) c.mouseClick(kLeftButton, 0, c.width() - 2, c.height() / 2);
  c.chooseByUser(row);
  c.closeDropDown();
}

void User::clickForm(std::int16_t button) { form_.mouseClick(button, 0, 1, 1); }

void User::doubleClickForm() { form_.mouseDoubleClick(kLeftButton, 0, 1, 1); }

void User::moveOverForm(float x, float y) { form_.mouseMove(0, 0, x, y); }

void User::moveOver(std::u16string_view name) {
  Control& c = control(name);
  if (!reachable(host_, c, "move the mouse over")) return;
  c.mouseMove(0, 0, c.width() / 2, c.height() / 2);
}

void User::closeBox() { form_.closeBox(); }

void User::focus(std::u16string_view name) {
  Control& c = control(name);
  if (!reachable(host_, c, "focus")) return;
  if (!c.setFocus()) {
    host_.fail("script: " + base::toUtf8(c.name()) + " cannot take the focus");
  }
}

void User::type(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t ch = text[i];
    if (ch == u'\n' && i > 0 && text[i - 1] == u'\r') continue;
    KeyForChar k = keyForChar(ch);
    if (k.keyCode == vkReturn) {
      form_.keyStroke(vkReturn, 0, u'\r');
    } else {
      form_.keyStroke(k.keyCode, k.shift, ch);
    }
  }
}

void User::type(std::u16string_view name, std::u16string_view text) {
  Control& c = control(name);
  if (!reachable(host_, c, "type into")) return;
  if (!c.setFocus()) {
    host_.fail("script: " + base::toUtf8(c.name()) + " cannot take the focus");
    return;
  }
  form_.selectAllIn(c);
  type(text);
}

void User::press(std::int16_t keyCode, std::int16_t shift) {
  char16_t ch = 0;
  if (keyCode == vkReturn) ch = u'\r';
  if (keyCode == vkEscape) ch = 27;
  if (keyCode == vkBack) ch = 8;
  if (keyCode == vkSpace) ch = u' ';
  if (keyCode >= u'A' && keyCode <= u'Z' && (shift & (kCtrlMask | kAltMask)) == 0) {
    ch =
        (shift & kShiftMask) ? static_cast<char16_t>(keyCode) : static_cast<char16_t>(keyCode + 32);
  }
  if (keyCode >= u'0' && keyCode <= u'9' && shift == 0) ch = static_cast<char16_t>(keyCode);
  form_.keyStroke(keyCode, shift, ch);
}

void User::pressIn(std::u16string_view name, std::int16_t keyCode, std::int16_t shift) {
  focus(name);
  press(keyCode, shift);
}

void User::accelerator(char16_t letter) {
  press(static_cast<std::int16_t>(base::toUpper(letter)), kAltMask);
}

void User::paste(std::u16string_view text) {
  host_.setClipboard(std::u16string(text));
  press('V', kCtrlMask);
}

void User::scrollTo(std::u16string_view name, std::int32_t value) {
  auto& s = get<ScrollBar>(name);
  if (!reachable(host_, s, "scroll")) return;
  s.setValue(value);
}

void User::scrollList(std::u16string_view list, std::int32_t row) {
  auto& l = get<ListBox>(list);
  if (!reachable(host_, l, "scroll")) return;
  l.setTopIndex(row);
}

void User::choosePage(std::u16string_view multiPage, std::int32_t index) {
  auto& m = get<MultiPage>(multiPage);
  if (!reachable(host_, m, "choose a page of")) return;
  if (index < 0 || index >= m.pageCount() || !m.page(index).visible() || !m.page(index).enabled()) {
    host_.fail("script: " + base::toUtf8(m.name()) + " has no page " + std::to_string(index) +
               " to choose");
    return;
  }
  m.setValue(index);
}

void User::doubleClickTab(std::u16string_view multiPage, std::int32_t index) {
  auto& m = get<MultiPage>(multiPage);
  std::size_t failed = host_.failures().size();
  choosePage(multiPage, index);
  if (host_.failures().size() != failed) return;
  m.mouseDoubleClick(kLeftButton, 0, m.width() / 2, 2);
}

void User::wait(std::int64_t ms) { host_.advance(ms); }

}  // namespace forms
