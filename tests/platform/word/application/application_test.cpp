/*
 * Exercises the Application object model: its documents collection, finding documents by index and
 * by name, saving through DocumentFiles, closing, the saved flag, document variables and running
 * macros by name. Error cases go through errorOf, which gives the code a call raised; a case
 * expecting 0 expects the call to succeed. Documents are held as shared_ptr handles, and a handle
 * to a closed document raises kObjectDeleted on use.
 */
#include "platform/word/application/application.h"

#include <gtest/gtest.h>

#include "platform/word/document/range.h"
#include "platform/word/document/variables.h"
#include "platform/word/word_test_util.h"

namespace word {
namespace {

using testing::errorOf;
using testing::utf8;

TEST(ApplicationTest, DocumentsAreKeptNewestFirstAndRaisePastTheirEnd) {
  Application app;
  // With nothing open, there is no active document to return.
  EXPECT_EQ(errorOf([&] { app.activeDocument(); }), Error::kNoDocumentOpen);
  auto first = app.documents().add();
  auto second = app.documents().add();
  auto third = app.documents().add();

  EXPECT_EQ(app.documents().count(), 3);
  // The collection is 1-based and newest first: with three added, item(1) is the third and item(3)
  // the first.
  EXPECT_EQ(app.documents().item(1), third);
  EXPECT_EQ(app.documents().item(3), first);
  EXPECT_EQ(utf8(first->name()), "Document1");
  EXPECT_EQ(utf8(third->fullName()), "Document3");
  // Adding a document makes it active, and activate moves that to another.
  EXPECT_EQ(app.activeDocument(), third);
  first->activate();
  EXPECT_EQ(app.activeDocument(), first);

  struct Case {
    const char* what;
    std::function<void()> call;
    int error;
  };
  // Index 0 and count+1 both fall outside 1..3. Name lookup ignores case, so DOCUMENT2 finds the
  // second document, and only an absent name raises.
  const Case cases[] = {
      {"index 0", [&] { app.documents().item(0); }, Error::kNoSuchMember},
      {"past the end", [&] { app.documents().item(4); }, Error::kNoSuchMember},
      {"unknown name", [&] { app.documents().item(u"Document9"); }, Error::kBadFileName},
      {"name in another case", [&] { app.documents().item(u"DOCUMENT2"); }, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.call), c.error) << c.what;
}

TEST(ApplicationTest, MacroProjectsOfTemplatesAndDocumentsAreListedOnce) {
  Application app;
  auto doc = app.documents().add();
  // The second argument adds it as a template.
  auto templ = app.documents().add(u"", true);
  std::vector<MacroProject*> projects = app.vbProjects();
  const std::vector<MacroProject*> expected{&app.normalTemplate()->document()->vbProject(),
                                            &templ->vbProject(), &doc->vbProject()};
  // Normal's project comes first, then the documents' projects newest first, so templ precedes
  // doc, and Normal appears once.
  EXPECT_EQ(projects, expected);
  // No document here is a frames page.
  EXPECT_EQ(doc->frameset().childFramesetCount(), 0);
}

TEST(ApplicationTest, DocumentsAreFoundByFullNameBeforeName) {
  Application app;
  auto older = app.documents().add();
  older->saveAs(u"/home/user/a/Keys.docx");
  auto newer = app.documents().add();
  newer->saveAs(u"/home/user/b/Keys.docx");
  auto other = app.documents().add();
  // Names that differ only in case are two files here.
  auto lower = app.documents().add();
  lower->saveAs(u"/home/user/a/keys.docx");
  auto upper = app.documents().add();
  upper->saveAs(u"/home/user/a/KEYS.docx");

  struct Case {
    const char16_t* name;
    std::shared_ptr<Document> expected;
  };
  // An exact full name or name wins. Otherwise a case-blind match takes the newest of the
  // documents that match. Keys.docx names both older and newer, so newer is taken. kEYS.docx
  // matches Keys, keys and KEYS alike, and upper is the newest of them.
  const Case cases[] = {
      {u"/home/user/a/Keys.docx", older},
      {u"/HOME/USER/B/keys.DOCX", newer},
      {u"Keys.docx", newer},  // the same name twice: the newest
      {u"Document3", other},
      {u"/home/user/a/keys.docx", lower},
      {u"keys.docx", lower},
      {u"/home/user/a/KEYS.docx", upper},
      {u"kEYS.docx", upper},  // no exact match: the first in any case, the newest
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app.documents().item(c.name), c.expected) << utf8(c.name);
  }
  EXPECT_EQ(utf8(older->name()), "Keys.docx");
  // path is the folder without a trailing slash, and it is empty for a document never saved.
  EXPECT_EQ(utf8(older->path()), "/home/user/a");
  EXPECT_EQ(utf8(other->path()), "");
  // A full name that ends in a slash has no file name and is refused.
  EXPECT_EQ(errorOf([&] { other->saveAs(u"/home/user/"); }), Error::kBadFileName);
}

TEST(ApplicationTest, NamesThatDifferOnlyInCaseFindTheirOwnDocument) {
  Application app;
  auto lower = app.documents().add();
  lower->saveAs(u"/docs/keys.docx");
  auto upper = app.documents().add();
  upper->saveAs(u"/docs/Keys.docx");
  EXPECT_EQ(app.documents().item(u"/docs/keys.docx"), lower);
  EXPECT_EQ(app.documents().item(u"/docs/Keys.docx"), upper);
  // No document has this exact spelling, so the newest case-blind match, upper, is returned.
  EXPECT_EQ(app.documents().item(u"/DOCS/KEYS.DOCX"), upper);  // no exact match: the newest
}

// Two spellings of one file, as a link gives them.
struct LinkedFiles : DocumentFiles {
  std::shared_ptr<Document> open(const std::u16string&) override { return nullptr; }
  void save(Document&, const std::u16string&) override {}
  // Resolves the link before comparing, so /docs/link.docx and /docs/a.docx count as one file.
  bool sameFile(const std::u16string& a, const std::u16string& b) override {
    auto real = [](const std::u16string& n) {
      return n == u"/docs/link.docx" ? u"/docs/a.docx" : n;
    };
    return real(a) == real(b);
  }
};

TEST(ApplicationTest, SaveAsOntoAnotherOpenDocumentsFileIsRefused) {
  LinkedFiles files;
  Application app;
  // The Application asks these files whether a new name is the file of another open document.
  app.setDocumentFiles(&files);
  auto a = app.documents().add();
  a->saveAs(u"/docs/a.docx");
  auto b = app.documents().add();
  b->saveAs(u"/docs/b.docx");
  for (const char16_t* name : {u"/docs/a.docx", u"/docs/link.docx"}) {
    // Both spellings reach a's file, so saveAs raises, and b's name is left as it was.
    EXPECT_EQ(errorOf([&] { b->saveAs(name); }), Error::kNameOfOpenDocument) << utf8(name);
    EXPECT_EQ(utf8(b->fullName()), "/docs/b.docx");
  }
  // Its own current file is not another document's, so this save is allowed.
  b->saveAs(u"/docs/b.docx");  // its own file
  b->saveAs(u"/docs/c.docx");
  EXPECT_EQ(utf8(b->fullName()), "/docs/c.docx");
}

TEST(ApplicationTest, ClosingTakesTheDocumentOutAndActivatesTheNewestLeft) {
  Application app;
  auto first = app.documents().add();
  auto second = app.documents().add();
  auto third = app.documents().add();
  second->activate();
  second->content().setText(u"changed");
  ASSERT_FALSE(second->saved());

  // Saving on close marks the document saved before it leaves the collection.
  second->close(SaveOptions::save);
  EXPECT_TRUE(second->saved());
  EXPECT_EQ(app.documents().count(), 2);
  // The active document is gone, so the newest one left, third, becomes active.
  EXPECT_EQ(app.activeDocument(), third);
  EXPECT_EQ(errorOf([&] { app.documents().item(u"Document2"); }), Error::kBadFileName);
  EXPECT_EQ(errorOf([&] { second->content(); }), Error::kObjectDeleted);
  EXPECT_EQ(errorOf([&] { second->close(); }), Error::kObjectDeleted);
  EXPECT_EQ(errorOf([&] { second->activate(); }), Error::kObjectDeleted);

  third->content().setText(u"dropped");
  third->close(SaveOptions::doNotSave);
  // doNotSave closes without saving, so the saved flag stays false.
  EXPECT_FALSE(third->saved());
  EXPECT_EQ(app.activeDocument(), first);
  first->close();
  EXPECT_EQ(app.documents().count(), 0);
  EXPECT_EQ(errorOf([&] { app.activeDocument(); }), Error::kNoDocumentOpen);
  // New documents keep counting.
  EXPECT_EQ(utf8(app.documents().add()->name()), "Document4");
}

TEST(ApplicationTest, SavedFollowsChangesUndoAndVariables) {
  Application app;
  auto doc = app.documents().add();
  EXPECT_TRUE(doc->saved());
  doc->content().setText(u"abc");
  EXPECT_FALSE(doc->saved());
  doc->save();
  EXPECT_TRUE(doc->saved());
  // Undo after a save returns to the text before it, which differs from what was saved.
  doc->undo();  // back to the text before the save is a change too
  EXPECT_FALSE(doc->saved());
  doc->setSaved(true);
  // Variables count as content: adding one clears the saved flag set just before.
  doc->variables().add(u"k", u"1");
  EXPECT_FALSE(doc->saved());
  doc->saveAs(u"/home/user/Keys.docx");
  EXPECT_TRUE(doc->saved());
  // saveAs also gives the document's macro project the new file name.
  EXPECT_EQ(utf8(doc->vbProject().fileName()), "/home/user/Keys.docx");
}

TEST(ApplicationTest, ApplicationStateAndUserName) {
  Application app;
  EXPECT_FALSE(app.visible());
  EXPECT_TRUE(app.screenUpdating());
  auto before = app.documents().add();
  app.setVisible(true);
  app.setScreenUpdating(false);
  app.setStatusBar(u"Working");
  // The user name is an application setting, read through every document, including one added
  // before it was set.
  app.setUserName(u"Ani");
  auto after = app.documents().add();
  EXPECT_TRUE(app.visible());
  EXPECT_FALSE(app.screenUpdating());
  EXPECT_EQ(utf8(app.statusBar()), "Working");
  EXPECT_EQ(utf8(before->userName()), "Ani");
  EXPECT_EQ(utf8(after->userName()), "Ani");
}

TEST(DocumentVariablesTest, ValuesCountAndErrors) {
  auto doc = Document::create();
  // vars is taken once and still sees later adds and deletes, until the document closes.
  auto vars = doc->variables();
  vars.add(u"KeyToType", u"1");
  vars.add(u"Other");
  EXPECT_EQ(vars.count(), 2);
  // Names are looked up in any case but keep the spelling they were added with. Indexes follow the
  // order of adding, from 1.
  EXPECT_EQ(utf8(vars.item(u"keytotype").value()), "1");
  EXPECT_EQ(utf8(vars.item(u"KEYTOTYPE").name()), "KeyToType");
  EXPECT_EQ(utf8(vars.item(2).name()), "Other");
  EXPECT_EQ(vars.item(u"other").index(), 2);
  vars.item(u"keyToType").setValue(u"2");
  vars.item(u"New").setValue(u"3");  // setting a missing variable adds it
  EXPECT_EQ(utf8(vars.item(u"KeyToType").value()), "2");
  EXPECT_EQ(vars.count(), 3);
  vars.item(u"other").delete_();
  EXPECT_EQ(vars.count(), 2);

  struct Case {
    const char* what;
    std::function<void()> call;
    int error;
  };
  // An item for a missing name can be made, but reading, naming or deleting it raises
  // kObjectDeleted; after the delete above, Other is such a name. Adding a name that exists in any
  // case raises kVariableExists. With two variables, 0 and 3 are out of range.
  const Case cases[] = {
      {"missing value", [&] { vars.item(u"Other").value(); }, Error::kObjectDeleted},
      {"missing name", [&] { vars.item(u"none").name(); }, Error::kObjectDeleted},
      {"missing delete", [&] { vars.item(u"none").delete_(); }, Error::kObjectDeleted},
      {"name taken", [&] { vars.add(u"KEYTOTYPE", u"x"); }, Error::kVariableExists},
      {"index 0", [&] { vars.item(0); }, Error::kNoSuchMember},
      {"index past the end", [&] { vars.item(3); }, Error::kNoSuchMember},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.call), c.error) << c.what;
  EXPECT_EQ(utf8(vars.item(u"KeyToType").value()), "2");  // a failed Add changes nothing

  doc->close();
  EXPECT_EQ(errorOf([&] { vars.count(); }), Error::kObjectDeleted);
}

// A Run A Macro task: the document's variable is added afresh, the macro is run with the
// cycle number and leaves its keys in the variable.
class ApplicationRunTest : public ::testing::Test {
 protected:
  // keys is saved so it can be named by file, and other is added after it, so other starts active.
  // macro1 writes its argument plus one and a carriage return into KeyToType, and broken divides
  // by zero.
  void SetUp() override {
    keys = app.documents().add();
    keys->saveAs(u"/home/user/Keys.docx");
    keys->vbProject().addComponent(
        ComponentType::standardModule, u"Module1",
        u"Private Sub macro1(ByVal temp)\r\n"
        u"ThisDocument.Variables(\"KeyToType\").Value = Cstr(temp + 1) + Chrw(13)\r\n"
        u"End Sub\r\n"
        u"Sub broken(x)\r\nx = 1 / 0\r\nEnd Sub\r\n");
    other = app.documents().add();
  }

  Application app;
  std::shared_ptr<Document> keys;
  std::shared_ptr<Document> other;
};

TEST_F(ApplicationRunTest, RunsTheMacroOfTheNamedOrActiveDocument) {
  struct Case {
    const char16_t* name;
    bool activateKeys;
    RunResult::Status status;
  };
  // A name without a document prefix is looked up only in the active document, while a file name
  // or a quoted full path before ! picks the document. Private macro1 can still be run by name.
  const Case cases[] = {
      {u"Module1.macro1", true, RunResult::Status::ok},
      {u"macro1", true, RunResult::Status::ok},
      {u"Keys.docx!Module1.macro1", false, RunResult::Status::ok},
      {u"'/home/user/Keys.docx'!Module1.macro1", false, RunResult::Status::ok},
      {u"Module1.macro1", false, RunResult::Status::notFound},  // not in the active document
      {u"Missing.docx!Module1.macro1", false, RunResult::Status::notFound},
      {u"Module1.none", true, RunResult::Status::notFound},
      {u"Module1.broken", true, RunResult::Status::runtimeError},
  };
  std::int32_t cycle = 0;
  // Each case resets KeyToType to empty and passes a new cycle number, so a value left by an
  // earlier case cannot pass. For example, the third case passes 3 and expects 4 followed by a
  // carriage return.
  for (const auto& c : cases) {
    (c.activateKeys ? keys : other)->activate();
    keys->deleteVariable(u"KeyToType");
    keys->variables().add(u"KeyToType");
    ++cycle;
    RunResult result = app.run(c.name, {BasicValue::long_(cycle)});
    EXPECT_EQ(result.status, c.status) << utf8(c.name) << ": " << utf8(result.message);
    std::string expected =
        c.status == RunResult::Status::ok ? std::to_string(cycle + 1) + "\r" : "";
    EXPECT_EQ(utf8(keys->variables().item(u"KeyToType").value()), expected) << utf8(c.name);
    if (c.status == RunResult::Status::notFound) {
      EXPECT_EQ(result.number, kMacroNotFound);
    }
  }
  // The macro writes only to its own document's variables.
  EXPECT_EQ(other->variableCount(), 0);
}

TEST_F(ApplicationRunTest, NoDocumentOpenIsNotFound) {
  keys->close();
  other->close();
  RunResult result = app.run(u"Module1.macro1", {BasicValue::long_(1)});
  EXPECT_EQ(result.status, RunResult::Status::notFound);
  // With no documents, run reports notFound with this message rather than raising.
  EXPECT_EQ(utf8(result.message), "Unable to run the specified macro \"Module1.macro1\"");
}

}  // namespace
}  // namespace word
