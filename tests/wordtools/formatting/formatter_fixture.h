// A document with a selection, the Formatter's dialog loaded on it, and the tools' subsystems
// that route the Formatter's command to the formatting tools and play Fill AutoText.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/forms/user.h"
#include "platform/system/keyboard_layout.h"
#include "platform/word/document/document.h"
#include "platform/word/document/range.h"
#include "platform/word/document/selection.h"
#include "wordtools/formatting/formatter_dialog.h"
#include "wordtools/formatting/formatting_state.h"
#include "wordtools/formatting/formatting_tools.h"
#include "wordtools/framework/run_frame.h"
#include "wordtools/framework/text_file_store.h"
#include "wordtools/framework/tool_fixture.h"

namespace wordtools::formatting::testing {

// Fill AutoText with its short prologue, which empties the tool state as the real one does.
class FormattingTools : public wordtools::testing::FakeTools {
 public:
  std::function<void(ToolContext&)> fillautotext;
  void runfillautotext(ToolContext& ctx, bool full) override {
    FakeTools::runfillautotext(ctx, full);
    begintoolrun(ctx, false);
    if (fillautotext) fillautotext(ctx);
  }
  void runcommand(ToolContext& ctx, Tool tool) override { formatting::runcommand(ctx, tool); }
};

class FormatterTest : public ::testing::Test {
 protected:
  forms::testing::ScriptedSession session;
  forms::ScriptedHost& host = session.host;
  word::Application word{&host};
  sys::MemoryRegistry registry;
  sys::MemoryFiles files;
  common::UnitConversion units;
  ToolState state;
  FormattingTools tools;
  sys::FakeKeyboardLayout keyboard;
  ToolContext ctx{word, host, registry, files, units, state, tools, keyboard};
  std::shared_ptr<word::Document> doc;

  FormatterTest() {
    doc = word.documents().add();
    doc->content().setText(u"The quick brown fox jumps.\rA second paragraph here.\r");
    doc->range(4, 15).select();  // "quick brown"
  }

  FormattingState& values() { return formattingState(state); }

  // The dialog as a caller loads it.
  std::shared_ptr<FormatterDialog> load() {
    state.showagain = true;
    return loadformatter(ctx);
  }
  // Shows the dialog with the script, which ends by closing it; then the caller's loop ends.
  void show(FormatterDialog& d, std::function<void(forms::User&)> script) {
    host.whenShown(u"UserForm2", std::move(script));
    showformatter(ctx, d);
  }

  std::filesystem::path settingfile() {
    return std::filesystem::path(base::toUtf8(settingfilepath(ctx, u"formatter")));
  }
  void writesettings(std::u16string text) {
    std::u16string folder =
        word.options().defaultFilePath(word::FilePathKind::program) + u"/Macros";
    (void)files.makeFolder(std::filesystem::path(base::toUtf8(folder)));
    ASSERT_TRUE(files.writeText(settingfile(), text).status.ok());
  }
  std::u16string readsettings() {
    auto text = files.readText(settingfile());
    return text.ok() ? *text : u"";
  }
};

}  // namespace wordtools::formatting::testing
