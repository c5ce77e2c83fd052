#include "keystroke/engine/word_session.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "keystroke/tasks/setup_state.h"
#include "platform/forms/forms.h"
#include "platform/forms/scripted_host.h"
#include "platform/word/application/options.h"
#include "word_fixture.h"

namespace keystroke {
namespace {

class WordSessionTest : public ::testing::Test {
 protected:
  WordSessionTest() : host(clock), session(connector, host, state) {
    host.setFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
    state.useWord = true;
  }

  sys::VirtualClock clock;
  forms::ScriptedHost host;
  testing::FakeConnector connector;
  SetupState state;
  WordSession session;
};

TEST_F(WordSessionTest, AttachesToTheRunningWord) {
  connector.app->setUserName(u"Ann");
  connector.app->setScreenUpdating(false);
  connector.app->setAssistantVisible(true);
  connector.app->setVisible(true);
  ASSERT_TRUE(session.connectword(true));
  EXPECT_EQ(session.application(), connector.app.get());
  EXPECT_EQ(session.userName(), u"Ann");
  EXPECT_TRUE(connector.app->screenUpdating());
  EXPECT_FALSE(connector.app->assistantVisible());
  EXPECT_EQ(connector.starts, 0);
}

TEST_F(WordSessionTest, HiddenWordIsShownOnlyWhenAskedAndAccepted) {
  ASSERT_TRUE(session.connectword(false));  // during a run nothing is asked
  EXPECT_FALSE(connector.app->visible());
  host.answerMsgBox(forms::vbNo, u"Microsoft Word Is Not Visible. Make It Visible ?");
  ASSERT_TRUE(session.connectword(true));
  EXPECT_FALSE(connector.app->visible());
  host.answerMsgBox(forms::vbYes, u"Microsoft Word Is Not Visible. Make It Visible ?");
  ASSERT_TRUE(session.connectword(true));
  EXPECT_TRUE(connector.app->visible());
  EXPECT_EQ(host.messageBoxes().size(), 2u);
  EXPECT_EQ(host.messageBoxes()[0].title, u"Tapster");
  EXPECT_TRUE(host.verifyDone());
}

TEST_F(WordSessionTest, StartsWordWhenNoneRunsAndGivesUpWhenThatFails) {
  connector.runningWord = false;
  ASSERT_TRUE(session.connectword(true));
  EXPECT_EQ(connector.starts, 1);
  EXPECT_TRUE(connector.app->visible());  // a started Word is shown without asking
  EXPECT_EQ(clock.monotonicMs(), 1000);

  // The user closes that Word; no other runs and none can start.
  connector.alive = false;
  connector.canStart = false;
  EXPECT_FALSE(session.connectword(false));
  EXPECT_EQ(session.application(), nullptr);
}

TEST_F(WordSessionTest, NoConnectionWhenWordMayNotBeUsedOrPopupsStayOpen) {
  state.useWord = false;
  EXPECT_FALSE(session.connectword(true));
  state.useWord = true;
  bool askedToClose = false;
  session.closePopups = [&](bool ask) {
    askedToClose = ask;
    return false;
  };
  EXPECT_FALSE(session.connectword(true));
  EXPECT_TRUE(askedToClose);
  EXPECT_EQ(session.application(), nullptr);
}

class ListHost : public forms::Form {
 public:
  explicit ListHost(forms::Host& host) : forms::Form(host, u"ListHost") {
    ComboBox1 = &add<forms::ComboBox>(u"ComboBox1");
    CommandButton1 = &add<forms::CommandButton>(u"CommandButton1");
  }
  forms::ComboBox* ComboBox1;
  forms::CommandButton* CommandButton1;
};

TEST_F(WordSessionTest, ListsDocumentsWithTablesSorted) {
  ASSERT_TRUE(session.connectword(false));
  auto form = forms::load<ListHost>(host);
  session.listdocuments(*form->ComboBox1, form->CommandButton1);
  EXPECT_FALSE(form->CommandButton1->enabled());  // no document open

  using testing::addDocument;
  addDocument(*connector.app, u"C:\\A\\report.doc", {{{u"1"}}});
  addDocument(*connector.app, u"C:\\B\\Report.doc", {{{u"1"}}});
  addDocument(*connector.app, u"C:\\C\\notes.doc", {{{u"1"}}});
  addDocument(*connector.app, u"C:\\C\\plain.doc", {});
  session.listdocuments(*form->ComboBox1, form->CommandButton1);
  EXPECT_TRUE(form->CommandButton1->enabled());
  std::vector<std::string> entries;
  for (const auto& e : form->ComboBox1->items()) entries.push_back(base::toUtf8(e));
  EXPECT_EQ(entries,
            (std::vector<std::string>{"C:\\A\\report.doc", "C:\\B\\Report.doc", "notes.doc"}));
}

TEST_F(WordSessionTest, FileOpenStartsInTheDocumentsFolderAndKeepsTheActiveDocument) {
  connector.app = std::make_shared<word::Application>(&host);
  connector.app->options().setDefaultFilePath(word::FilePathKind::documents, u"/home/ann/Docs");
  auto first = testing::addDocument(*connector.app, u"/home/ann/Docs/a.docx", {});
  auto second = testing::addDocument(*connector.app, u"/home/ann/Docs/b.docx", {});
  ASSERT_TRUE(session.connectword(false));
  host.answerOpenFile(u"/home/ann/Docs/a.docx");
  session.showwordopen();
  ASSERT_EQ(host.dialogs().size(), 1u);
  EXPECT_EQ(host.dialogs()[0].kind, forms::DialogKind::openFile);
  EXPECT_EQ(host.dialogs()[0].file.initialDir, u"/home/ann/Docs");
  EXPECT_EQ(connector.app->activeDocument(), second);
  EXPECT_TRUE(host.verifyDone());
}

TEST(CellText, DropsTheEndOfCellMark) {
  EXPECT_EQ(celltext(u"\r\a", false), u"");
  EXPECT_EQ(celltext(u"x", false), u"");
  EXPECT_EQ(celltext(u" a\ab \r\a", false), u" ab ");
  EXPECT_EQ(celltext(u" a\ab \r\a", true), u"ab");
}

}  // namespace
}  // namespace keystroke
