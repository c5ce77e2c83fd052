// A key list editor on a scripted host, with the setup dialog's key list it takes its colours
// from, and a check that its three lists and two texts agree.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "common/units.h"
#include "keystroke/setup/key_editor.h"
#include "platform/forms/list_box.h"
#include "platform/forms/scripted_session.h"
#include "platform/system/keyboard_layout.h"
#include "platform/system/memory_registry.h"

namespace keystroke::testing {

inline std::vector<std::u16string> splitList(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find(u'\0', at)) != std::u16string_view::npos; at = end + 1)
    lines.emplace_back(text.substr(at, end - at));
  return lines;
}

// Lines joined with Chr(0) after each, as the texts hold them.
inline std::u16string joinList(const std::vector<std::u16string>& lines) {
  std::u16string text;
  for (const auto& l : lines) text += l + u'\0';
  return text;
}

// "a|b" for reading failures.
inline std::string shown(const std::vector<std::u16string>& lines) {
  std::string out;
  for (const auto& l : lines) out += (out.empty() ? "" : "|") + base::toUtf8(l);
  return out;
}

struct EditorFixture : ::testing::Test {
  forms::testing::ScriptedSession session;
  forms::ScriptedHost& host = session.host;
  sys::MemoryRegistry registry;
  sys::FakeKeyboardLayout keyboard;
  common::UnitConversion units;
  SetupState state;
  std::shared_ptr<forms::Form> setup = forms::load<forms::Form>(host, u"UserForm30");
  forms::ListBox& setupList = setup->add<forms::ListBox>(u"ListBox2");
  KeyEditorServices services{state, registry, keyboard, units, {&setupList}};

  void field(const std::vector<std::u16string>& display, const std::vector<std::u16string>& keys) {
    state.handoverList = {u"", joinList(display), joinList(keys)};
  }
};

// The three list controls and the two texts hold the same lines.
inline void expectAgree(const UserForm31& e) {
  const auto display = splitList(e.editedLists()[1]);
  const auto keys = splitList(e.editedLists()[2]);
  EXPECT_EQ(shown(e.ListBox1.items()), shown(display));
  EXPECT_EQ(shown(e.ComboBox5.items()), shown(display));
  EXPECT_EQ(shown(e.ComboBox3.items()), shown(keys));
}

}  // namespace keystroke::testing
