#include "platform/word/builtin_dialogs.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/forms/buttons.h"
#include "platform/forms/scripted_session.h"
#include "platform/forms/text_box.h"
#include "platform/word/application.h"
#include "platform/word/document_files.h"
#include "word_test_util.h"

namespace word {
namespace {

using testing::errorOf;
using testing::utf8;

struct DialogTest : ::testing::Test {
  forms::testing::ScriptedSession s;
  Application app{&s.host, UserFolders{u"/docs", u"/templates", u"/startup", u"/program"}};
};

TEST_F(DialogTest, UnknownNumbersAndMissingHostsRaise) {
  EXPECT_EQ(errorOf([&] { app.dialogs().item(9999); }), Error::kNoSuchMember);
  Application alone;
  alone.documents().add();
  EXPECT_EQ(errorOf([&] { alone.dialogs().item(174).show(); }), Error::kCommandFailed);
  EXPECT_EQ(errorOf([&] { app.dialogs().item(dialogId::fileSaveAs).show(); }),
            Error::kNoDocumentOpen);
}

TEST_F(DialogTest, OtherDialogsAnswerOkOrCancel) {
  s.host.whenShown(u"Dialog178", [](forms::User& u) { u.click(u"OK"); });
  s.host.whenShown(u"Dialog178", [](forms::User& u) { u.click(u"Cancel"); });
  s.host.whenShown(u"Dialog178", [](forms::User& u) { u.closeBox(); });
  EXPECT_EQ(app.dialogs().item(178).show(), -1);
  EXPECT_EQ(app.dialogs().item(178).show(), 0);
  EXPECT_EQ(app.dialogs().item(178).show(), 0);
  EXPECT_EQ(utf8(s.host.shownForms().front().caption), "Page Setup");
}

TEST_F(DialogTest, SaveAsSavesTheActiveDocumentWhereTheUserChose) {
  auto doc = app.documents().add();
  doc->content().setText(u"text");

  s.host.answerSaveFile(std::nullopt);
  EXPECT_EQ(app.dialogs().item(dialogId::fileSaveAs).show(), 0);
  EXPECT_FALSE(doc->saved());
  EXPECT_EQ(utf8(s.host.dialogs().back().file.initialDir), "/docs");
  EXPECT_EQ(utf8(s.host.dialogs().back().file.fileName), "Document1");

  // A tool points the dialog at a folder, as "templates folder\".
  Dialog saveAs = app.dialogs().item(dialogId::fileSaveAs);
  saveAs.setSetting(u"Name", u"/templates\\");
  s.host.answerSaveFile(u"/templates/Letter.dotx");
  EXPECT_EQ(saveAs.show(), -1);
  EXPECT_EQ(utf8(s.host.dialogs().back().file.initialDir), "/templates");
  EXPECT_EQ(utf8(s.host.dialogs().back().file.fileName), "Document1");
  EXPECT_EQ(utf8(doc->fullName()), "/templates/Letter.dotx");
  EXPECT_EQ(utf8(saveAs.setting(u"name")), "/templates/Letter.dotx");
  EXPECT_TRUE(doc->saved());
}

// Files kept in memory: a document's text under its full name.
struct TextFiles : DocumentFiles {
  std::map<std::u16string, std::u16string> texts;
  std::shared_ptr<Document> open(const std::u16string& fullName) override {
    auto it = texts.find(fullName);
    if (it == texts.end()) Error::fileNotFound(fullName);
    auto doc = Document::create();
    doc->range(0, 0).setText(it->second);
    doc->saveAs(fullName);
    return doc;
  }
  void save(Document& doc, const std::u16string& fullName) override {
    Range text = doc.content();
    text.moveEnd(Unit::character, -1);
    texts[fullName] = text.text();
  }
};

TEST_F(DialogTest, AReadOnlyDocumentRefusesSaveButSavesUnderAnotherName) {
  TextFiles files;
  files.texts[u"/docs/Source.docx"] = u"table";
  app.setDocumentFiles(&files);
  auto doc = app.documents().open(u"/docs/Source.docx", true);
  EXPECT_TRUE(doc->readOnly());
  doc->content().insertAfter(u" changed");

  EXPECT_EQ(errorOf([&] { doc->save(); }), Error::kCommandFailed);
  EXPECT_EQ(errorOf([&] { doc->saveAs(u"/docs/Source.docx"); }), Error::kCommandFailed);
  EXPECT_EQ(utf8(files.texts[u"/docs/Source.docx"]), "table") << "the file is untouched";
  EXPECT_FALSE(doc->saved());

  // Closing with Save asks for another name, as a document never saved does.
  s.host.answerSaveFile(std::nullopt);
  EXPECT_EQ(errorOf([&] { doc->close(SaveOptions::save); }), Error::kCommandFailed);
  EXPECT_FALSE(doc->closed());
  EXPECT_EQ(utf8(files.texts[u"/docs/Source.docx"]), "table");

  doc->saveAs(u"/docs/Copy.docx");
  EXPECT_FALSE(doc->readOnly()) << "saved under another name it is read-write";
  doc->content().insertAfter(u"!");
  doc->save();
  EXPECT_EQ(files.texts.count(u"/docs/Copy.docx"), 1u);

  EXPECT_FALSE(app.documents().open(u"/docs/Source.docx")->readOnly());
}

TEST_F(DialogTest, SaveAsThenOpenGoThroughTheFiles) {
  TextFiles files;
  app.setDocumentFiles(&files);
  auto doc = app.documents().add();
  doc->content().setText(u"kept");
  s.host.answerSaveFile(u"/docs/Kept.docx");
  EXPECT_EQ(app.dialogs().item(dialogId::fileSaveAs).show(), -1);
  EXPECT_EQ(utf8(files.texts[u"/docs/Kept.docx"]), "kept");
  doc->close();

  Dialog open = app.dialogs().item(dialogId::fileOpen);
  open.setSetting(u"Name", u"/templates\\");
  s.host.answerOpenFile(u"/docs/Kept.docx");
  EXPECT_EQ(open.show(), -1);
  EXPECT_EQ(utf8(s.host.dialogs().back().file.title), "Open");
  EXPECT_EQ(utf8(s.host.dialogs().back().file.initialDir), "/templates");
  auto opened = app.activeDocument();
  EXPECT_EQ(utf8(opened->fullName()), "/docs/Kept.docx");
  EXPECT_EQ(utf8(opened->range(0, 4).text()), "kept");

  // One already open is activated again; a file that is not there raises as Open does.
  app.documents().add();
  s.host.answerOpenFile(u"/docs/Kept.docx");
  EXPECT_EQ(app.dialogs().item(dialogId::fileOpen).show(), -1);
  EXPECT_EQ(app.activeDocument(), opened);
  s.host.answerOpenFile(u"/docs/Gone.docx");
  EXPECT_EQ(errorOf([&] { app.dialogs().item(dialogId::fileOpen).show(); }), Error::kFileNotFound);
  s.host.answerOpenFile(std::nullopt);
  EXPECT_EQ(app.dialogs().item(dialogId::fileOpen).show(), 0);
}

TEST_F(DialogTest, UnprotectAsksForThePasswordOnlyWhenThereIsOne) {
  auto doc = app.documents().add();
  EXPECT_EQ(errorOf([&] { app.dialogs().item(521).show(); }), Error::kNotAvailable);

  doc->protect(ProtectionType::allowOnlyReading);
  EXPECT_EQ(app.dialogs().item(521).show(), -1);  // nothing asked
  EXPECT_EQ(doc->protectionType(), ProtectionType::noProtection);

  doc->protect(ProtectionType::allowOnlyComments, false, u"key");
  s.host.whenShown(u"Dialog521", [](forms::User& u) {
    u.type(u"Password", u"wrong");
    u.click(u"OK");
  });
  s.host.answerMsgBox(forms::vbOK, u"The password is incorrect.");
  EXPECT_EQ(app.dialogs().item(521).show(), 0);
  s.host.whenShown(u"Dialog521", [](forms::User& u) {
    u.type(u"Password", u"key");
    u.click(u"Cancel");
  });
  EXPECT_EQ(app.dialogs().item(521).show(), 0);
  EXPECT_EQ(doc->protectionType(), ProtectionType::allowOnlyComments);

  s.host.whenShown(u"Dialog521", [](forms::User& u) {
    EXPECT_EQ(u.get<forms::TextBox>(u"Password").passwordChar(), u'*');
    u.type(u"Password", u"key");
    u.press(13);
  });
  EXPECT_EQ(app.dialogs().item(521).show(), -1);
  EXPECT_EQ(doc->protectionType(), ProtectionType::noProtection);
}

TEST_F(DialogTest, FindSearchesAndLeavesItsSettingsToReadBack) {
  auto doc = app.documents().add();
  doc->content().setText(u"one Two two");

  Dialog find = app.dialogs().item(dialogId::editFind);
  find.setSetting(u"Find", u"two");
  s.host.whenShown(u"Dialog112", [](forms::User& u) {
    EXPECT_EQ(utf8(u.get<forms::TextBox>(u"FindWhat").text()), "two");
    u.click(u"MatchCase");
    u.click(u"FindNext");
    EXPECT_EQ(utf8(u.get<forms::CommandButton>(u"Cancel").caption()), "Close");
    u.click(u"Cancel");
  });
  EXPECT_EQ(find.show(), -1);
  EXPECT_EQ(doc->selection().start(), 8);
  EXPECT_EQ(doc->selection().end(), 11);
  EXPECT_EQ(utf8(find.setting(u"Find")), "two");
  EXPECT_EQ(utf8(find.setting(u"MatchCase")), "1");

  // The next dialog starts from the last search; one that finds nothing says so.
  Dialog again = app.dialogs().item(dialogId::editFind);
  EXPECT_EQ(utf8(again.setting(u"Find")), "two");
  s.host.whenShown(u"Dialog112", [](forms::User& u) {
    u.type(u"FindWhat", u"three");
    u.click(u"FindNext");
    u.click(u"Cancel");
  });
  s.host.answerMsgBox(forms::vbOK, u"The search item was not found.");
  EXPECT_EQ(again.show(), -1);
  EXPECT_EQ(utf8(again.setting(u"Find")), "three");

  EXPECT_EQ(app.browser().target(), BrowseTarget::find);

  app.browser().setTarget(BrowseTarget::page);
  s.host.whenShown(u"Dialog112", [](forms::User& u) { u.click(u"Cancel"); });
  EXPECT_EQ(app.dialogs().item(dialogId::editFind).show(), 0);
  EXPECT_EQ(app.browser().target(), BrowseTarget::page);
}

}  // namespace
}  // namespace word
