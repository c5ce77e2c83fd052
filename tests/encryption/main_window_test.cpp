/*
 * Drives the main window through a scripted session: each test loads it over a fresh temporary
 * folder of real files, and a forms::User clicks, types and presses keys as a person would. Every
 * message box, open or save box and password prompt that an action will raise is answered on
 * s.host before that action runs. The host records each box shown, so tests can check their count,
 * titles and prompts afterwards. HookedAccess lets a test act from inside a run, at its first file
 * open, and the free functions for help texts, path shortening, the settings folder, the filter
 * file and the program start are checked directly.
 */
#include "encryption/main_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "encryption/filter_file.h"
#include "encryption/list_file.h"
#include "encryption/main_help.h"
#include "encryption/program.h"
#include "platform/forms/buttons.h"
#include "platform/forms/containers.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/scripted_session.h"
#include "platform/forms/text_box.h"
#include "platform/system/memory_registry.h"
#include "platform/system/platform_info.h"
#include "platform/system/real_files.h"
#include "platform/system/secure_random.h"
#include "platform/system/seeded_generator.h"

namespace encryption {
namespace {

namespace fs = std::filesystem;
using forms::testing::ScriptedSession;

// The real files, with a hook that runs once when the run first opens a file.
class HookedAccess : public PosixFileAccess {
 public:
  // Set by a test that must act while a run is underway; it is taken and cleared at the next
  // openToRead, so it fires at most once per setting and before that file is opened.
  std::function<void()> onOpen;
  std::unique_ptr<File> openToRead(const std::u16string& path) override {
    // std::exchange empties onOpen before the hook runs, so opens made from inside the hook, or
    // later in the run, go straight to the real files.
    if (auto hook = std::exchange(onOpen, nullptr)) hook();
    return PosixFileAccess::openToRead(path);
  }
};

// Each test gets its own folder under the system temp directory; every file made by file() and
// every path given to the window lives there, and the destructor deletes it.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest() {
    // mkdtemp rewrites the six X's in place in this writable buffer, creates the folder and
    // returns the buffer.
    std::string pattern = (fs::temp_directory_path() / "window-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
  }
  ~WindowTest() override {
    // The window goes first, so it lets go of anything it holds in the folder before the folder is
    // deleted.
    window.reset();
    std::error_code ignored;
    // Owner rights are added back because a test may leave the folder with other permissions and
    // remove_all has to walk it; errors are ignored so teardown never throws.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
  }

  WindowServices services() {
    const std::u16string folder = base::fromUtf8(root_.string());
    // The temporary folder fills both folder entries, which is why open() leaves the filter file
    // directly in root_.
    return {s.host, files, access, generator, random, folder, folder, {1, 8}};
  }
  UserForm34& open() {
    // Each call loads a new window and replaces the previous one and its user; loops that open
    // again unload the old window first.
    window = forms::load<UserForm34>(s.host, services());
    user = std::make_unique<forms::User>(s.host, *window);
    return *window;
  }

  std::u16string path(const std::string& name) const {
    // Absolute name of a file in the test folder, in the UTF-16 form the window works with.
    return base::fromUtf8((root_ / name).string());
  }
  std::u16string file(const std::string& name, std::size_t size, char fill = 'x') const {
    // Writes size copies of fill and replaces any earlier content, so calling it again on a listed
    // file changes that file's size under the window.
    std::ofstream(root_ / name, std::ios::binary) << std::string(size, fill);
    return path(name);
  }
  std::string read(const std::string& name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    // Reads the whole file as raw bytes; a file that cannot be opened reads as empty.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Adds through the open box, as the user does.
  void add(const std::u16string& chosen) {
    // The path is queued before the click, because the click on Add (CommandButton3) shows the
    // open box that takes it.
    s.host.answerOpenFile(chosen);
    user->click(u"CommandButton3");
  }
  // Rows as the list box shows them, compared against cipherFileList() to see that both agree.
  std::vector<std::u16string> rows() const { return window->ListBox1->items(); }
  // Prompt source for a run's summary, the most recent box the host recorded.
  const forms::MessageBoxRecord& lastMessage() const { return s.host.messageBoxes().back(); }

  fs::path root_;
  ScriptedSession s;
  sys::RealFiles files;
  HookedAccess access;
  sys::SeededGenerator generator;
  sys::OsSecureRandom random;
  // Shared with forms::load; reset in the destructor before the folder goes.
  std::shared_ptr<UserForm34> window;
  // Acts on whichever window open() last loaded.
  std::unique_ptr<forms::User> user;
};

TEST_F(WindowTest, StartsEmptyInEncryptModeWithPasswordsMasked) {
  UserForm34& w = open();
  // OptionButton1 is the encrypt mode; CommandButton1 runs, CommandButton4 removes and
  // CommandButton8 saves the list, and all three wait for a listed file.
  EXPECT_TRUE(w.OptionButton1->value());
  EXPECT_EQ(w.Label1->caption(), u"Files To Encrypt :");
  EXPECT_EQ(w.CommandButton1->caption(), u"Encrypt");
  EXPECT_FALSE(w.CommandButton1->enabled());
  EXPECT_FALSE(w.CommandButton4->enabled());
  EXPECT_FALSE(w.CommandButton8->enabled());
  EXPECT_EQ(w.TextBox1->passwordChar(), u'#');
  EXPECT_EQ(w.TextBox2->passwordChar(), u'#');
  EXPECT_EQ(w.caption(), u"Vaultine");
  // The status line sits below the window until a run shows it.
  EXPECT_GT(w.Label4->top(), w.insideHeight());
  // CommandButton2's bottom edge still fits within the inside height.
  EXPECT_GE(w.insideHeight(), w.CommandButton2->top() + w.CommandButton2->height());
}

TEST_F(WindowTest, AddTakesFilesBigEnoughForTheModeOnce) {
  struct Case {
    const char* name;
    bool decrypt;
    std::size_t size;
    bool listed;
    const char16_t* message;
  };
  // Each limit is tried on both sides: encrypting needs more than 24 bytes and decrypting more
  // than 20, so 24 and 20 are refused and 25 and 21 are listed.
  const Case cases[] = {
      {"encrypt 24 bytes", false, 24, false, u"File Size Must Be Bigger Than 24 Bytes"},
      {"encrypt 25 bytes", false, 25, true, nullptr},
      {"decrypt 20 bytes", true, 20, false, u"File Size Must Be Bigger Than 20 Bytes"},
      {"decrypt 21 bytes", true, 21, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh window for each case; f.bin is rewritten at the case's size.
    UserForm34& w = open();
    if (c.decrypt) user->click(u"OptionButton2");
    const std::u16string f = file("f.bin", c.size);
    // Only a refused file raises a message box, answered OK, with the prompt the refusal should
    // show.
    if (c.message) s.host.answerMsgBox(forms::vbOK, c.message);
    add(f);
    EXPECT_EQ(w.cipherFileList().size(), c.listed ? 1u : 0u);
    EXPECT_EQ(w.CommandButton4->enabled(), c.listed);
    EXPECT_EQ(w.CommandButton8->enabled(), c.listed);
    // The open box's title follows the mode even when the chosen file is refused.
    EXPECT_EQ(s.host.dialogs().back().file.title,
              c.decrypt ? u"Add File To Decrypt" : u"Add File To Encrypt");
    w.unload();
  }
}

TEST_F(WindowTest, TheSameFileIsListedOnceUnderAnyName) {
  UserForm34& w = open();
  const std::u16string f = file("a.bin", 100);
  // The link names the same file under another name, so it must be recognised as a duplicate by
  // the file it reaches and not by its text.
  fs::create_symlink(root_ / "a.bin", root_ / "link.bin");
  add(f);
  add(f);
  add(path("link.bin"));
  add(path("missing.bin"));   // nothing to add
  s.host.answerOpenFile({});  // cancelled
  user->click(u"CommandButton3");
  // Only the first name is kept: the second add of f, the link, the missing name and the cancelled
  // box each leave the list as it was.
  EXPECT_EQ(w.cipherFileList(), std::vector<std::u16string>{f});
  EXPECT_EQ(rows(), std::vector<std::u16string>{f});
  // The added row is selected.
  EXPECT_EQ(w.ListBox1->listIndex(), 0);
  // Double-clicking the list is Add too.
  s.host.answerOpenFile({});
  user->doubleClick(u"ListBox1");
  // Six boxes in all: four adds, the cancelled one and the one opened by the double-click.
  EXPECT_EQ(s.host.dialogs().size(), 6u);
}

TEST_F(WindowTest, RemoveKeepsARowSelectedAndDisablesWhatNeedsAList) {
  UserForm34& w = open();
  // Three 30-byte files, each above the 24-byte encrypt limit.
  for (const char* name : {"a", "b", "c"}) add(file(name, 30));
  user->type(u"TextBox1", u"abcd");
  // A four-character first password together with a filled list enables the run.
  EXPECT_TRUE(w.CommandButton1->enabled());
  w.ListBox1->setListIndex(2);
  user->click(u"CommandButton4");
  EXPECT_EQ(rows(), (std::vector<std::u16string>{path("a"), path("b")}));
  EXPECT_EQ(w.ListBox1->listIndex(), 1);  // the new last row
  w.ListBox1->setListIndex(0);
  // The Delete key in the list removes the selected row, as CommandButton4 does.
  user->pressIn(u"ListBox1", forms::vkDelete);
  EXPECT_EQ(w.cipherFileList(), std::vector<std::u16string>{path("b")});
  EXPECT_EQ(w.ListBox1->listIndex(), 0);
  user->click(u"CommandButton4");
  EXPECT_TRUE(w.cipherFileList().empty());
  // With the list empty, the run goes disabled even though the password is still typed.
  EXPECT_FALSE(w.CommandButton1->enabled());
  EXPECT_FALSE(w.CommandButton4->enabled());
  EXPECT_FALSE(w.CommandButton8->enabled());
}

TEST_F(WindowTest, ModeChangeChecksTheListedFiles) {
  UserForm34& w = open();
  user->click(u"OptionButton2");
  const std::u16string small = file("small", 22);
  const std::u16string big = file("big", 40);
  // Both files are listed in decrypt mode, where 22 bytes is enough.
  add(big);
  add(small);
  // 22 bytes can be decrypted but not encrypted: the change is undone.
  s.host.answerMsgBox(forms::vbOK, u"File Size Must Be Bigger Than 24 Bytes");
  user->click(u"OptionButton1");
  // The radio buttons, the label, the run button and the list all stay as they were in decrypt
  // mode.
  EXPECT_TRUE(w.OptionButton2->value());
  EXPECT_FALSE(w.OptionButton1->value());
  EXPECT_EQ(w.Label1->caption(), u"Files To Decrypt :");
  EXPECT_EQ(w.CommandButton1->caption(), u"Decrypt");
  EXPECT_EQ(w.cipherFileList().size(), 2u);

  // A file gone meanwhile is dropped; so is one that shrank below both limits, instead of
  // each mode handing back to the other.
  file("small", 10);
  // small is now 10 bytes, under both limits, and big is gone, so the switch to encrypt keeps
  // neither.
  fs::remove(base::toUtf8(big));
  // Answers are queued in the order the boxes appear: the missing big file first, then small.
  s.host.answerMsgBox(forms::vbOK, u"' Not Exist.");
  s.host.answerMsgBox(forms::vbOK, u"Is Too Small To Encrypt Or Decrypt");
  user->click(u"OptionButton1");
  EXPECT_TRUE(w.OptionButton1->value());
  EXPECT_EQ(w.Label1->caption(), u"Files To Encrypt :");
  EXPECT_TRUE(w.cipherFileList().empty());
  EXPECT_FALSE(w.CommandButton4->enabled());
  // Box 0 is the earlier 24-byte refusal, so box 1 is the first box of this switch and names the
  // missing file in quotes.
  EXPECT_EQ(s.host.messageBoxes()[1].prompt, u"'" + big + u"' Not Exist.");
}

TEST_F(WindowTest, RunButtonFollowsTheListAndThePasswordLengths) {
  struct Case {
    const char16_t* first;
    const char16_t* second;
    bool listed;
    bool enabled;
  };
  // The first password needs at least four characters, the second must be empty or at least four
  // long, and nothing runs without a listed file.
  const Case cases[] = {
      {u"abcd", u"", true, true},     {u"abc", u"", true, false},
      {u"abcd", u"efg", true, false}, {u"abcd", u"e", true, false},
      {u"abcd", u"efgh", true, true}, {u"abcd", u"efgh", false, false},
  };
  UserForm34& w = open();
  const std::u16string f = file("f", 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(base::toUtf8(std::u16string(c.first) + u"/" + c.second));
    // The single file is added or removed only when a case needs the other list state, so the
    // cases build on one another.
    if (c.listed && w.cipherFileList().empty()) add(f);
    if (!c.listed && !w.cipherFileList().empty()) user->click(u"CommandButton4");
    w.TextBox1->setText(c.first);
    w.TextBox2->setText(c.second);
    EXPECT_EQ(w.CommandButton1->enabled(), c.enabled);
  }
  // Longer passwords are cut to 4,000 characters.
  w.TextBox1->setText(std::u16string(4001, u'k'));
  EXPECT_EQ(w.TextBox1->text(), std::u16string(4000, u'k'));
}

TEST_F(WindowTest, GenerateShowsATypeablePasswordInClear) {
  UserForm34& w = open();
  add(file("f", 30));
  // CommandButton6 fills the second password box with a generated password.
  user->click(u"CommandButton6");
  const std::u16string& generated = w.TextBox2->text();
  EXPECT_GE(generated.size(), 10u);
  EXPECT_LE(generated.size(), 4000u);
  // Each character is printable ASCII from '!' to '~', so there are no spaces.
  for (char16_t c : generated) EXPECT_TRUE(c >= u'!' && c <= u'~') << int(c);
  // The generated box is shown in clear; the other stays masked.
  EXPECT_EQ(w.TextBox2->passwordChar(), 0);
  EXPECT_EQ(w.TextBox1->passwordChar(), u'#');
  EXPECT_FALSE(w.CommandButton1->enabled());  // the first password is still missing
  // CommandButton5 generates the first password in the same way, which enables the run, and it
  // differs from the second.
  user->click(u"CommandButton5");
  EXPECT_TRUE(w.CommandButton1->enabled());
  EXPECT_NE(w.TextBox1->text(), generated);
}

TEST_F(WindowTest, LettersActOnReleaseOutsideTextBoxesAndFullLists) {
  UserForm34& w = open();
  const std::u16string f = file("f", 30);
  // "A" on Add opens the open box (answered with a file) when the key comes up.
  s.host.answerOpenFile(f);
  // 'A' is pressed with CommandButton7 in focus and still acts as Add once the key comes up.
  user->pressIn(u"CommandButton7", u'A');
  EXPECT_EQ(w.cipherFileList().size(), 1u);
  // Shift+A is no shortcut; a letter in a password box is typed.
  user->pressIn(u"CommandButton7", u'A', forms::kShiftMask);
  user->focus(u"TextBox2");
  user->type(u"abcd");
  EXPECT_EQ(w.TextBox2->text(), u"abcd");
  // In a list with rows a letter is no shortcut.
  user->pressIn(u"ListBox1", u'D');
  // Still in encrypt mode: the 'D' typed in the filled list did not switch modes.
  EXPECT_TRUE(w.OptionButton1->value());
  // From a button, 'D' selects decrypt mode.
  user->pressIn(u"CommandButton3", u'D');
  EXPECT_TRUE(w.OptionButton2->value());
  // 'P' moves the focus to the first password box.
  user->pressIn(u"CommandButton3", u'P');
  EXPECT_EQ(w.activeControl(), w.TextBox1);
  EXPECT_EQ(s.host.dialogs().size(), 1u);  // Shift+A opened nothing
}

TEST_F(WindowTest, HelpPanelOpensByRightClickAndClosesOnEsc) {
  UserForm34& w = open();
  const float width = w.width();
  // A right-click on Add shows the help panel and widens the window, and Add's help names the
  // filter file.
  user->rightClick(u"CommandButton3");
  EXPECT_TRUE(w.HelpTeks->visible());
  EXPECT_GT(w.width(), width);
  EXPECT_NE(w.HelpTeks->text().find(u"Vaultine Filter.txt"), std::u16string::npos);
  // The list is empty, so its label's help is the window's.
  w.ListBox1->setEnabled(false);
  user->rightClick(u"Label1");
  // rfind at position 0 checks that the text starts with the window's introduction.
  EXPECT_EQ(w.HelpTeks->text().rfind(u"Vaultine is a file encryption program", 0), 0u);
  const std::u16string shown = w.HelpTeks->text();
  // A second right-click on the same control keeps the panel and its text instead of toggling the
  // panel away.
  user->rightClick(u"Label1");
  EXPECT_EQ(w.HelpTeks->text(), shown);
  // The first Escape only closes the help panel; the window stays loaded.
  user->pressIn(u"CommandButton3", forms::vkEscape);
  EXPECT_FALSE(w.HelpTeks->visible());
  EXPECT_TRUE(w.visible() || w.loaded());
  EXPECT_TRUE(w.loaded());
  // With no panel open, Escape unloads the window.
  user->pressIn(u"CommandButton3", forms::vkEscape);
  EXPECT_FALSE(w.loaded());
}

TEST_F(WindowTest, HelpTextsName) {
  struct Case {
    const char16_t* topic;
    const char16_t* title;
  };
  const Case cases[] = {
      {u"list1", u"Files To Encrypt"}, {u"option2", u"Decrypt"}, {u"text1", u"First Password"},
      {u"text2", u"Second Password"},  {u"button4", u"Remove"},  {u"check2", u"Disabled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(base::toUtf8(c.topic));
    // Each named topic gives the expected title and some text.
    const HelpText help = mainhelptext(c.topic, u"Files To Encrypt");
    EXPECT_EQ(help.title, c.title);
    EXPECT_FALSE(help.text.empty());
  }
  // An empty topic, and a topic such as button1 that has no help, give no text.
  EXPECT_TRUE(mainhelptext(u"", u"x").text.empty());
  EXPECT_TRUE(mainhelptext(u"button1", u"x").text.empty());
}

// The file in work shows whole inside the window, on one line or on several.
TEST_F(WindowTest, TheStatusLineShowsThePathWholeInsideTheWindow) {
  UserForm34& w = open();
  // A short path and a 196-character one, which must wrap or shorten to fit.
  for (const std::u16string& path :
       {std::u16string(u"/home/user/a.txt"),
        u"/home/user/" + std::u16string(120, u'x') + u"/" + std::u16string(60, u'y') + u".txt"}) {
    w.showstatus(path);
    // The label's bottom edge must stay within the window's inside height.
    EXPECT_LE(w.Label4->top() + w.Label4->height(), w.insideHeight()) << w.Label4->height();
  }
}

// Encrypts the listed files after the password is typed again, then decrypts them back.
TEST_F(WindowTest, RunEncryptsAndDecryptsTheListInPlace) {
  UserForm34& w = open();
  // Different fills and sizes, both above the limit, so any change to the content shows.
  const std::u16string a = file("a.txt", 500, 'a');
  const std::u16string b = file("b.txt", 70, 'b');
  add(a);
  add(b);
  // b is removed after it is listed, so the run skips it as not found.
  fs::remove(root_ / "b.txt");
  user->type(u"TextBox1", u"secret");
  // Registered before the run: the retype prompt, UserForm36, must ask for the first password
  // again, and it gets the same word.
  s.host.whenShown(u"UserForm36", [](forms::User& u) {
    EXPECT_EQ(u.get<forms::Label>(u"Label1").caption(), u"Type The First Password Again :");
    u.type(u"TextBox1", u"secret");
    u.click(u"CommandButton1");
  });
  // The summary counts the one file done, and its prompt also reports the skipped file.
  s.host.answerMsgBox(forms::vbOK, u"Files Done : 1");
  user->click(u"CommandButton1");
  // a.txt no longer holds its 500 a's.
  EXPECT_NE(read("a.txt"), std::string(500, 'a'));
  // The run took the passwords and the list, and the window starts afresh.
  EXPECT_TRUE(w.cipherFileList().empty());
  EXPECT_EQ(w.ListBox1->listCount(), 0);
  EXPECT_EQ(w.TextBox1->text(), u"");
  EXPECT_FALSE(w.busy());
  EXPECT_EQ(w.Label4->caption(), u"");
  EXPECT_NE(lastMessage().prompt.find(u"Files Skipped (Not Found) : 1"), std::u16string::npos);

  // In decrypt mode, a, now encrypted and well above 20 bytes, is listed again with the same
  // password.
  user->click(u"OptionButton2");
  add(a);
  user->type(u"TextBox1", u"secret");
  s.host.answerMsgBox(forms::vbOK, u"Files Done : 1");
  user->click(u"CommandButton1");  // no question before decrypting
  // The round trip restores the exact bytes.
  EXPECT_EQ(read("a.txt"), std::string(500, 'a'));
}

TEST_F(WindowTest, ARunIsRefusedWhenThePasswordTypedAgainDiffers) {
  struct Case {
    const char* name;
    std::u16string again;  // "" cancels the prompt
    bool told;
  };
  // A retype that differs is refused with a message; a cancelled prompt ends the run without one.
  const Case cases[] = {{"differs", u"secreT", true}, {"cancelled", u"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UserForm34& w = open();
    add(file("a.txt", 500, 'a'));
    user->type(u"TextBox1", u"secret");
    // c lives in the cases array, so capturing it by reference stays valid while the prompt shows
    // during this iteration.
    s.host.whenShown(u"UserForm36", [&c](forms::User& u) {
      if (c.again.empty()) {
        u.click(u"CommandButton2");
      } else {
        u.type(u"TextBox1", c.again);
        u.click(u"CommandButton1");
      }
    });
    if (c.told) s.host.answerMsgBox(forms::vbOK, u"Nothing Was Encrypted.");
    user->click(u"CommandButton1");
    // A refusal changes nothing: the file keeps its content, and the list, the password and the
    // enabled run remain for another try.
    EXPECT_EQ(read("a.txt"), std::string(500, 'a'));
    EXPECT_EQ(w.cipherFileList().size(), 1u);
    EXPECT_EQ(w.TextBox1->text(), u"secret");
    EXPECT_TRUE(w.CommandButton1->enabled());
    w.unload();
  }
}

TEST_F(WindowTest, PasswordsInClearViewAreConfirmedByAQuestion) {
  UserForm34& w = open();
  add(file("a.txt", 500, 'a'));
  // CommandButton5 generates the first password and leaves it in clear, so the run asks a yes/no
  // question instead of a retype.
  user->click(u"CommandButton5");
  // Answered No, so nothing is encrypted.
  s.host.answerMsgBox(forms::vbNo, u"Encrypt The Listed Files In Place ?");
  user->click(u"CommandButton1");
  EXPECT_EQ(read("a.txt"), std::string(500, 'a'));
  // The question's default is the second button, No, so pressing Enter does not start the run.
  EXPECT_EQ(lastMessage().defaultButton(), forms::vbDefaultButton2);
  // Declining keeps the password for the next attempt.
  EXPECT_FALSE(w.TextBox1->text().empty());
}

TEST_F(WindowTest, KeysDoNothingDuringARun) {
  UserForm34& w = open();
  add(file("a.txt", 500, 'a'));
  user->click(u"CommandButton5");
  // The hook runs inside the run, at its first file open, so both keys are pressed while the
  // window is busy.
  access.onOpen = [&] {
    EXPECT_TRUE(w.busy());
    user->pressIn(u"CommandButton3", u'A');             // would open Add
    user->pressIn(u"CommandButton3", forms::vkEscape);  // would end the program
  };
  // The password is in clear, so the run asks first and is answered Yes.
  s.host.answerMsgBox(forms::vbYes, u"Encrypt The Listed Files In Place ?");
  s.host.answerMsgBox(forms::vbOK, u"Files Done : 1");
  user->click(u"CommandButton1");
  // The Escape pressed during the run did not unload the window, and the 'A' opened no box.
  EXPECT_TRUE(w.loaded());
  EXPECT_EQ(s.host.dialogs().size(), 1u);  // the Add before the run
  // The run still finished.
  EXPECT_NE(read("a.txt"), std::string(500, 'a'));
}

TEST_F(WindowTest, FilterFileIsReadOrRecreated) {
  const fs::path filter = root_ / "Vaultine Filter.txt";
  open();
  // The first open finds no filter file in the folder and writes the default one.
  EXPECT_EQ(read("Vaultine Filter.txt"), base::toUtf8(kDefaultFilter));
  EXPECT_EQ(window->filterText(), kDefaultFilter);
  window->unload();

  // The temporary stream flushes and closes at the end of this statement, before the next open
  // reads the file.
  std::ofstream(filter, std::ios::trunc) << "Pictures|*.png|";
  open();
  // The second window takes the edited file as it stands.
  EXPECT_EQ(window->filterText(), u"Pictures|*.png|");
  s.host.answerOpenFile({});
  user->click(u"CommandButton3");
  // The Add box is given that filter.
  EXPECT_EQ(s.host.dialogs().back().file.filter, u"Pictures|*.png|");
}

// The filter file and the lists are the user's own: in the per-user config folder, private to
// him, wherever the program sits; a folder of his that others could read, and a list saved over
// a file others could read, become his alone too.
TEST_F(WindowTest, FilterFileAndListsArePrivateInTheConfigFolder) {
  const fs::path folder = root_ / "config/vaultine";
  // settingsfolder appends the program's own subfolder to the config folder it is given.
  EXPECT_EQ(settingsfolder(root_ / "config"), base::fromUtf8(folder.string()));
  // Only the nine rwx bits are compared, so setuid, setgid and sticky bits don't count.
  auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
  const fs::perms mine = fs::perms::owner_read | fs::perms::owner_write;
  const fs::perms shared = mine | fs::perms::group_read | fs::perms::others_read;
  // The first pass has the window create the folder; the second relies on that folder, widens its
  // rights to 755 and those of an existing list to 644, so the passes must run in this order.
  for (const bool there : {false, true}) {
    SCOPED_TRACE(there ? "folder and list there, open to others" : "made new");
    const fs::path list = folder / (there ? "Mine.txt" : "Vaultine Setting1.txt");
    if (there) {
      fs::permissions(
          folder, shared | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
      std::ofstream(list) << "old list";
      fs::permissions(list, shared);
    }
    WindowServices where = services();
    where.settingsFolder = settingsfolder(root_ / "config");
    window = forms::load<UserForm34>(s.host, where);
    user = std::make_unique<forms::User>(s.host, *window);
    // Loading alone narrows the folder to its owner, whether the load made the folder or found it
    // open to others.
    EXPECT_EQ(mode(folder), fs::perms::owner_all);
    add(file("one", 40));
    s.host.answerSaveFile(base::fromUtf8(list.string()));
    // Only the existing list raises a question, and it is answered Yes.
    if (there) s.host.answerMsgBox(forms::vbYes);
    user->click(u"CommandButton8");
    // The save box starts in the settings folder.
    EXPECT_EQ(s.host.dialogs().back().file.initialDir, where.settingsFolder);
    EXPECT_EQ(mode(folder / "Vaultine Filter.txt"), mine);
    // The filter file and the saved list both end as 600, so the existing list also loses the
    // rights it had for others.
    EXPECT_EQ(mode(list), mine);
    // The list holds the one path, with no line end after it.
    EXPECT_EQ(read(fs::relative(list, root_).string()), base::toUtf8(path("one")));
    window->unload();
  }
}

TEST_F(WindowTest, FilterFileFolderIsMadeWhenMissing) {
  const std::u16string folder = path("config/vaultine");
  std::u16string filter;
  // The folder does not exist yet: loadfilterfile creates it, writes the default filter there and
  // returns that filter in filter.
  loadfilterfile(filter, folder, files, s.host, u"Vaultine");
  EXPECT_EQ(filter, kDefaultFilter);
  EXPECT_EQ(read("config/vaultine/Vaultine Filter.txt"), base::toUtf8(kDefaultFilter));
}

TEST_F(WindowTest, SavedListLoadsBackInOrder) {
  UserForm34& w = open();
  std::vector<std::u16string> listed;
  for (const char* name : {"one", "two", "three"}) {
    listed.push_back(file(name, 40));
    add(listed.back());
  }
  // The suggested name skips a number already taken.
  file("Vaultine Setting1.txt", 1);
  // The save box is answered with list.txt, not with the suggested name.
  s.host.answerSaveFile(path("list.txt"));
  user->click(u"CommandButton8");
  // Setting1 exists, so the suggestion moves on to Setting2.
  EXPECT_EQ(s.host.dialogs().back().file.fileName, u"Vaultine Setting2.txt");
  EXPECT_EQ(base::fromUtf8(read("list.txt")), joinlist(listed));  // no line end after the last

  // A row is removed before loading, so the load must bring back exactly the three saved names, in
  // order, with the first one selected.
  user->click(u"CommandButton4");
  s.host.answerOpenFile(path("list.txt"));
  user->click(u"CommandButton7");
  EXPECT_EQ(w.cipherFileList(), listed);
  EXPECT_EQ(w.ListBox1->listIndex(), 0);
  EXPECT_TRUE(w.CommandButton8->enabled());
}

// A list is our own file: paths in any script come back as they were saved, and an older list
// in Windows-1252 still loads.
TEST_F(WindowTest, ListsOfPathsInAnyScriptLoadBack) {
  UserForm34& w = open();
  std::vector<std::u16string> listed;
  // Names in Japanese, Cyrillic and Greek, plus an accented Latin letter; the saved list is UTF-8.
  for (const char* name : {"\u65e5\u672c\u8a9e.txt", "\u041f\u0440\u0438\u0432\u0435\u0442",
                           "\u03a9\u03bc\u03ad\u03b3\u03b1 caf\u00e9"}) {
    listed.push_back(file(name, 40));
    add(listed.back());
  }
  s.host.answerSaveFile(path("list.txt"));
  user->click(u"CommandButton8");
  EXPECT_EQ(base::fromUtf8(read("list.txt")), joinlist(listed));
  user->click(u"CommandButton4");
  s.host.answerOpenFile(path("list.txt"));
  user->click(u"CommandButton7");
  // They load back unchanged.
  EXPECT_EQ(w.cipherFileList(), listed);

  const std::u16string old = file("caf\u00e9 old", 40);
  // The list's bytes are the folder path in UTF-8 followed by a lone 0xE9 byte, which is not valid
  // UTF-8; read as Windows-1252, that byte is é and names the café old file.
  std::ofstream(root_ / "old.txt", std::ios::binary) << base::toUtf8(path("caf")) << "\xe9 old";
  s.host.answerOpenFile(path("old.txt"));
  user->click(u"CommandButton7");
  EXPECT_EQ(w.cipherFileList(), std::vector{old});
}

TEST_F(WindowTest, LoadTakesEachUsableFileOnce) {
  UserForm34& w = open();
  const std::u16string big = file("big", 40);
  const std::u16string small = file("small", 22);
  // The same file again through another folder name: listed once, under its first name.
  std::filesystem::create_directory_symlink(root_, root_ / "again");
  // Blank lines, CRLF line ends, spaces around a name, a missing file, a repeat and the same file
  // reached through the linked folder all sit in one list.
  const std::u16string text = u"\r\n  " + big + u"  \r\n\r\n" + path("gone") + u"\r\n" + small +
                              u"\r\n" + big + u"\r\n" + path("again/big") + u"\r\n";
  std::ofstream(root_ / "list.txt", std::ios::binary) << base::toUtf8(text);
  s.host.answerOpenFile(path("list.txt"));
  user->click(u"CommandButton7");
  EXPECT_EQ(w.cipherFileList(), std::vector<std::u16string>{big});  // 22 bytes: too small

  // In decrypt mode 22 bytes qualifies, so small joins the list after big, in list order.
  user->click(u"OptionButton2");
  s.host.answerOpenFile(path("list.txt"));
  user->click(u"CommandButton7");
  EXPECT_EQ(w.cipherFileList(), (std::vector<std::u16string>{big, small}));

  // A list of nothing usable leaves the current list.
  std::ofstream(root_ / "empty.txt", std::ios::binary) << base::toUtf8(path("gone"));
  // This list names only a missing file, so the load reports that it holds no file name and keeps
  // the two rows.
  s.host.answerOpenFile(path("empty.txt"));
  s.host.answerMsgBox(forms::vbOK, u"' Contain No File Name.");
  user->click(u"CommandButton7");
  EXPECT_EQ(w.cipherFileList().size(), 2u);
}

// Relative names, in a list or from the file box, are taken in full from the folder the
// program runs in: what a run leaves is then found from wherever the next start runs.
TEST_F(WindowTest, RelativeNamesAreTakenInFull) {
  UserForm34& w = open();
  const std::u16string listed = file("listed", 40);
  const std::u16string added = file("added", 40);
  std::ofstream(root_ / "list.txt", std::ios::binary) << "listed";
  const fs::path before = fs::current_path();
  // The working directory is the test folder only while the load and the add run, and it is put
  // back before the check.
  fs::current_path(root_);
  s.host.answerOpenFile(path("list.txt"));
  user->click(u"CommandButton7");
  add(u"added");
  fs::current_path(before);
  // Both relative names come back as absolute paths in the test folder.
  EXPECT_EQ(w.cipherFileList(), (std::vector<std::u16string>{listed, added}));
}

TEST_F(WindowTest, SaveRefusesFilesThatAreNotText) {
  open();
  add(file("f", 40));
  // The length argument keeps the embedded zero bytes, so the content is binary.
  std::ofstream(root_ / "picture.png", std::ios::binary) << std::string("\x89PNG\0\0", 6);
  // One click on Save goes through each refused choice in turn, with the box opening again after
  // each message: first for binary content, then for a .doc name.
  s.host.answerSaveFile(path("picture.png"));
  s.host.answerMsgBox(forms::vbOK, u"Save Must Be A Text File.");
  s.host.answerSaveFile(path("list.doc"));
  s.host.answerMsgBox(forms::vbOK, u"Save Must Be A Text File.");
  file("old.txt", 3);
  s.host.answerSaveFile(path("old.txt"));
  // An existing text file is replaced only after Yes.
  s.host.answerMsgBox(forms::vbYes, u"Already Exists.");
  user->click(u"CommandButton8");
  // The replaced file now holds the one listed path.
  EXPECT_EQ(base::fromUtf8(read("old.txt")), path("f"));
}

TEST(ShortenPath, KeepsTheFileNameWhole) {
  const std::u16string folder =
      u"/" + std::u16string(1500, u'a') + u"/" + std::u16string(600, u'b');
  const std::u16string name = u"name.txt";
  // The path is 2,111 characters: the second folder becomes ... while the first folder and the
  // file name stay whole, which gives 1,514 characters.
  const std::u16string shown = shortenpath(folder + u"/" + name);
  EXPECT_EQ(shown, u"/" + std::u16string(1500, u'a') + u"/.../" + name);
  const std::u16string longName = u"/" + std::u16string(2100, u'c');
  // With no folder to drop, a 2,101-character name is cut at both ends: .../ plus 1,993 c's plus
  // ..., which makes 2,000 characters in all.
  EXPECT_EQ(shortenpath(longName), u".../" + std::u16string(1993, u'c') + u"...");
}

TEST(Program, RefusesWhenThePlatformCannotBeTold) {
  ScriptedSession s;
  sys::RealFiles files;
  PosixFileAccess access;
  sys::SeededGenerator generator;
  sys::OsSecureRandom random;
  sys::FakePlatformInfo platform;
  // With no version answer the platform cannot be told, so the program shows only its refusal and
  // returns 1.
  platform.versionAnswer.reset();
  sys::MemoryRegistry registry;
  s.host.answerMsgBox(forms::vbOK, u"Vaultine Only Works Under Windows");
  const WindowServices window{s.host, files,           access, generator,
                              random, u"/nonexistent", u"/",   {1, 8}};
  EXPECT_EQ(runvaultine({window, platform, registry}), 1);
  // No form was shown at all.
  EXPECT_TRUE(s.host.shownForms().empty());
}

TEST_F(WindowTest, ProgramEndsWithTheAboutBoxAfterCancel) {
  sys::FakePlatformInfo platform;
  sys::MemoryRegistry registry;
  // Cancel ends the main window, and a click on the form dismisses the about box that follows.
  s.host.whenShown(u"UserForm34", [](forms::User& u) { u.click(u"CommandButton2"); });
  s.host.whenShown(u"UserForm8", [](forms::User& u) { u.clickForm(); });
  // A normal end returns 0.
  EXPECT_EQ(runvaultine({services(), platform, registry}), 0);
  ASSERT_EQ(s.host.shownForms().size(), 2u);
  EXPECT_EQ(s.host.shownForms()[1].form, u"UserForm8");
  // Both forms are unloaded by the end.
  EXPECT_TRUE(s.host.loadedForms().empty());
}

}  // namespace
}  // namespace encryption
