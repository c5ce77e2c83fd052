// The tools' text files in Word's "Macros" folder.
#include "wordtools/framework/text_file_store.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "tool_fixture.h"

namespace wordtools {
namespace {

using testing::ToolTest;

class TextFileStoreTest : public ToolTest {
 protected:
  void SetUp() override {
    word.options().setDefaultFilePath(word::FilePathKind::program, u"/opt/word");
    files.addFolder("/opt/word");
  }
  std::filesystem::path fileOf(std::u16string_view kind) {
    return base::toUtf8(settingfilepath(ctx, kind));
  }
};

TEST_F(TextFileStoreTest, AMissingFileReadsAsTheKindsBuiltInList) {
  struct Case {
    std::u16string kind;
    std::u16string file;
    std::u16string startsWith;  // of the text read; "" when the text stays as it was
  };
  const std::vector<Case> cases = {
      {u"autotext", u"Rivuzerud Orididor Exception.txt", u"i, a, he, it, am,"},
      {u"word", u"Quillmate Exception.txt", u"should, didn't, shouldn't, wouldn't, doesn't"},
      {u"formatter", u"Formatter Setting.txt", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(base::toUtf8(c.kind));
    EXPECT_EQ(settingfilepath(ctx, c.kind), u"/opt/word/Macros/" + c.file);
    std::u16string text = u"caller's";
    EXPECT_TRUE(loadsavesettingfile(ctx, c.kind, false, text));
    if (c.startsWith.empty()) {
      EXPECT_EQ(text, u"caller's");
    } else {
      EXPECT_EQ(text.substr(0, c.startsWith.size()), c.startsWith);
    }
    EXPECT_FALSE(files.exists(fileOf(c.kind)));  // reading makes nothing
  }
  std::u16string list;
  loadsavesettingfile(ctx, u"autotext", false, list);
  EXPECT_EQ(std::count(list.begin(), list.end(), u','), 61);  // 62 items
  EXPECT_TRUE(list.ends_with(u"wouldn't, doesn't"));
}

TEST_F(TextFileStoreTest, WritingMakesTheFolderAndKeepsTheTextAsItIs) {
  std::u16string text = u"Bold\r\nItalic\r\n";
  EXPECT_TRUE(loadsavesettingfile(ctx, u"formatter", true, text));
  std::u16string back;
  EXPECT_TRUE(loadsavesettingfile(ctx, u"formatter", false, back));
  EXPECT_EQ(back, text);

  // An empty text empties the file; reading it leaves the caller's text.
  std::u16string empty;
  EXPECT_TRUE(loadsavesettingfile(ctx, u"formatter", true, empty));
  EXPECT_EQ(files.node(fileOf(u"formatter"))->bytes, "");
  back = u"as it was";
  loadsavesettingfile(ctx, u"formatter", false, back);
  EXPECT_EQ(back, u"as it was");
}

TEST_F(TextFileStoreTest, AFailedWriteIsToldAndLeavesTheOldFile) {
  std::u16string text = u"one, two";
  ASSERT_TRUE(loadsavesettingfile(ctx, u"word", true, text));
  files.failingWrites.insert(fileOf(u"word"));
  std::u16string other = u"three";
  host.answerMsgBox(forms::vbOK, u"Can NOT Save /opt/word/Macros/Quillmate Exception.txt");
  EXPECT_FALSE(loadsavesettingfile(ctx, u"word", true, other));
  EXPECT_EQ(host.messageBoxes().back().title, u"Quillmate");
  EXPECT_EQ(files.node(fileOf(u"word"))->bytes, "one, two");
}

TEST_F(TextFileStoreTest, AFolderThatCannotBeMadeIsTold) {
  files.failingFolders.insert("/opt/word/Macros");
  std::u16string text = u"x";
  host.answerMsgBox(forms::vbOK, u"Can NOT Create /opt/word/Macros");
  EXPECT_FALSE(loadsavesettingfile(ctx, u"autotext", true, text));
  EXPECT_EQ(host.messageBoxes().back().title, u"Rivuzerud Orididor");
}

}  // namespace
}  // namespace wordtools
