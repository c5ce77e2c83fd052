// Templates as Word keeps them between runs: written on quitting, shared by two Words of one
// user, and their entries inserted into documents.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>
#include <vector>

#include "docx_test_util.h"
#include "platform/forms/constants.h"
#include "platform/forms/scripted_host.h"
#include "platform/system/atomic_file.h"
#include "platform/system/clock.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/application/user_folders.h"
#include "platform/word/document/autotext.h"
#include "platform/word/document/font.h"
#include "platform/word/document/range.h"
#include "platform/word/docx/zip_package.h"
#include "platform/word/text/error.h"
#include "platform/word/word_test_util.h"

namespace word::docx::testing {
namespace {

class SharedTemplates : public ::testing::Test {
 protected:
  SharedTemplates() { makeUserFolders(folders); }
  // A Word of this user, reading and writing files.
  std::unique_ptr<Application> start() {
    auto app = std::make_unique<Application>(nullptr, folders);
    app->setDocumentFiles(&files);
    return app;
  }
  std::u16string inTemplates(const std::string& name) {
    return folders.userTemplates + u"/" + base::fromUtf8(name);
  }
  TempFolder folder;
  const UserFolders folders = userFoldersUnder(folder.path() / "user");
  DocxFiles files;
};

// Two Words of one user change Normal and a template of theirs, each quitting or saving in
// turn: the file keeps what each made; where both changed one entry, the later one stands.
TEST_F(SharedTemplates, TwoWordsSavingOneTemplateKeepEachOthersChanges) {
  const std::u16string normal = inTemplates("Normal.dotx");
  const std::u16string letters = inTemplates("Letters.dotx");
  for (bool firstQuitsFirst : {true, false}) {
    SCOPED_TRACE(firstQuitsFirst ? "the first quits first" : "the second quits first");
    for (const auto& name : {normal, letters}) {
      std::filesystem::copy_file(fixture("template.dotx"), base::toUtf8(name),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    auto first = start();
    auto second = start();
    first->documents().add();
    second->documents().add();
    auto typed = [](Application& app, std::u16string_view text) {
      auto doc = app.activeDocument();
      doc->content().setText(text);
      return doc->range(0, static_cast<std::int64_t>(text.size()));
    };
    for (const auto& name : {normal, letters}) {
      AutoTextEntries mine = first->loadTemplate(name)->autoTextEntries();
      mine.add(u"alpha", typed(*first, u"From the first"));
      mine.item(u"sig").setName(u"Signature");
      mine.item(u"GREET").setValue(u"Hello from the first");
      AutoTextEntries theirs = second->loadTemplate(name)->autoTextEntries();
      theirs.add(u"beta", typed(*second, u"From the second"));
      theirs.item(u"GREET").setValue(u"Hello from the second");
    }
    first->commandBars().item(u"Formatting").setVisible(false);
    second->commandBars().add(u"Mine").controls().add().setCaption(u"&Go");
    Application& earlier = firstQuitsFirst ? *first : *second;
    Application& later = firstQuitsFirst ? *second : *first;
    for (Application* app : {&earlier, &later}) {
      app->loadTemplate(letters)->save();
      app->quit(SaveOptions::save);
    }

    auto third = start();
    for (const auto& name : {normal, letters}) {
      SCOPED_TRACE(base::toUtf8(name));
      AutoTextEntries entries = third->loadTemplate(name)->autoTextEntries();
      std::vector<std::u16string> names;
      for (int i = 1; i <= entries.count(); ++i) names.push_back(entries.item(i).name());
      EXPECT_EQ(names, (std::vector<std::u16string>{u"alpha", u"beta", u"greet", u"Signature"}));
      EXPECT_EQ(entries.item(u"alpha").value(), u"From the first");
      EXPECT_EQ(entries.item(u"beta").value(), u"From the second");
      EXPECT_EQ(entries.item(u"GREET").value(),
                firstQuitsFirst ? u"Hello from the second" : u"Hello from the first");
      EXPECT_EQ(entries.item(u"Signature").value(), u"Yours truly");
    }
    third->documents().add();
    EXPECT_FALSE(third->commandBars().item(u"Formatting").visible());
    EXPECT_EQ(third->commandBars().item(u"Mine").controls().item(1).caption(), u"&Go");
    third->quit(SaveOptions::doNotSave);
  }
}

// The names of the template's entries as its file holds them now.
std::set<std::u16string> entriesOnFile(DocxFiles& files, const std::u16string& name) {
  std::set<std::u16string> names;
  const auto doc = files.open(name);
  for (const auto& entry : doc->autoText().entries()) names.insert(entry->name);
  return names;
}

// Words in processes of their own each read Normal, add an entry and save it at the same
// instant, round after round: the file keeps every entry of every one.
TEST_F(SharedTemplates, WordsSavingNormalAtOnceKeepEveryEntry) {
  constexpr int kWords = 3;
  constexpr int kRounds = 8;
  const std::u16string normal = inTemplates("Normal.dotx");
  std::set<std::u16string> added;
  for (int round = 0; round < kRounds; ++round) {
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> words;
    for (int w = 0; w < kWords; ++w) {
      const std::u16string entry =
          u"w" + base::fromUtf8(std::to_string(w)) + u"r" + base::fromUtf8(std::to_string(round));
      added.insert(entry);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child > 0) {
        words.push_back(child);
        continue;
      }
      ::close(ready[0]);
      ::close(go[1]);
      int status = 1;
      try {
        DocxFiles own;
        Application app(nullptr, folders);
        app.setDocumentFiles(&own);
        auto t = app.normalTemplate();
        t->document()->autoText().put(entry, RichText::plain(entry));
        char byte = 0;
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(go[0], &byte, 1);  // all go at once, as the write end closes
        t->save();
        app.quit(SaveOptions::doNotSave);
        status = 0;
      } catch (...) {
      }
      ::_exit(status);
    }
    ::close(ready[1]);
    ::close(go[0]);
    char byte;
    for (int w = 0; w < kWords; ++w) ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(go[1]);
    ::close(ready[0]);
    for (pid_t child : words) {
      int how = 0;
      ::waitpid(child, &how, 0);
      EXPECT_TRUE(WIFEXITED(how) && WEXITSTATUS(how) == 0) << "round " << round;
    }
  }
  EXPECT_EQ(entriesOnFile(files, normal), added);
}

// A Word that only adds entries to a template it has loaded leaves what another Word made of
// the template's text since: only its entries go over the file.
TEST_F(SharedTemplates, AnEntryAddedKeepsAnotherWordsEditOfTheTemplatesText) {
  for (const char* file : {"Letters.dotx", "Normal.dotx"}) {
    SCOPED_TRACE(file);
    const std::u16string name = inTemplates(file);
    std::filesystem::copy_file(fixture("template.dotx"), base::toUtf8(name),
                               std::filesystem::copy_options::overwrite_existing);
    auto adding = start();
    auto t = adding->loadTemplate(name);
    t->document()->autoText().put(u"alpha", RichText::plain(u"A"));
    t->save();

    auto editing = start();
    auto doc = editing->documents().open(name);
    doc->range(0, 0).insertBefore(u"EDITED BY B ");
    doc->save();
    doc->close();

    t->document()->autoText().put(u"beta", RichText::plain(u"B"));
    t->save();
    EXPECT_EQ(storyText(*files.open(name), StoryType::mainText).substr(0, 12), u"EDITED BY B ");
    EXPECT_EQ(entriesOnFile(files, name),
              (std::set<std::u16string>{u"alpha", u"beta", u"greet", u"sig"}));
    adding->quit(SaveOptions::doNotSave);
    editing->quit(SaveOptions::doNotSave);
  }
}

// A template that stands at its name but cannot be read when a Word saves it (encrypted by
// another program since, or damaged) is no template to merge into: the save is refused with the
// reason, and the file is left as it is, at a quit too.
TEST_F(SharedTemplates, ATemplateThatCannotBeReadAtTheSaveIsNotWrittenOver) {
  for (const char* file : {"Letters.dotx", "Normal.dotx"}) {
    SCOPED_TRACE(file);
    const std::u16string name = inTemplates(file);
    const std::string path = base::toUtf8(name);
    std::filesystem::copy_file(fixture("template.dotx"), path,
                               std::filesystem::copy_options::overwrite_existing);
    auto app = start();
    auto t = std::string(file) == "Normal.dotx" ? app->normalTemplate() : app->loadTemplate(name);
    t->document()->autoText().put(u"alpha", RichText::plain(u"A"));
    t->setSaved(false);
    // Another program's result put in its place, as an encryption of it would be.
    { std::ofstream(path + ".new", std::ios::binary) << "sealed bytes"; }
    ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
    try {
      if (std::string(file) == "Normal.dotx") {
        app->quit(SaveOptions::promptToSaveChanges);
      } else {
        t->save();
      }
      ADD_FAILURE() << "saved";
    } catch (const Error& e) {
      EXPECT_NE(e.description().find("could not be read"), std::string::npos) << e.description();
    }
    EXPECT_EQ(sys::readWholeFile(path).value(), "sealed bytes");
    if (std::string(file) != "Normal.dotx") app->quit(SaveOptions::doNotSave);
  }
}

// Two Words take turns adding entries to a template with a picture entry, the second with the
// template loaded or open as a document whose text it edits: the image stays one part of the
// package, however often each takes in the other's entries.
TEST_F(SharedTemplates, APictureEntrysImageIsOnePartAfterAlternatingSaves) {
  for (bool asDocument : {false, true}) {
    SCOPED_TRACE(asDocument ? "open as a document" : "loaded");
    const std::u16string name = inTemplates("Pictures.dotx");
    std::filesystem::copy_file(fixture("template.dotx"), base::toUtf8(name),
                               std::filesystem::copy_options::overwrite_existing);
    const std::filesystem::path source = folder.path() / "source.docx";
    std::filesystem::copy_file(fixture("copied_objects.docx"), source,
                               std::filesystem::copy_options::overwrite_existing);
    auto first = start();
    auto picture = first->documents().open(base::fromUtf8(source.string()));
    auto theirs = first->loadTemplate(name);
    theirs->autoTextEntries().add(u"pic", paragraphRange(*picture, 1));
    theirs->save();
    auto second = start();
    std::shared_ptr<Document> ours =
        asDocument ? second->documents().open(name) : second->loadTemplate(name)->document();
    std::set<std::u16string> names = {u"pic", u"greet", u"sig"};
    for (int round = 0; round < 4; ++round) {
      const std::u16string n = base::fromUtf8(std::to_string(round));
      if (asDocument) ours->range(0, 0).insertBefore(n);
      ours->autoText().put(u"b" + n, RichText::plain(n));
      ours->save();
      theirs->document()->autoText().put(u"a" + n, RichText::plain(n));
      theirs->save();
      names.insert({u"a" + n, u"b" + n});
    }
    EXPECT_EQ(entriesOnFile(files, name), names);
    auto package = ZipPackage::read(sys::readWholeFile(base::toUtf8(name)).value());
    ASSERT_TRUE(package.ok());
    int images = 0;
    for (const auto& part : package.value().parts()) {
      images += part.name.find("media/") != std::string::npos;
    }
    EXPECT_EQ(images, 1);
    first->quit(SaveOptions::doNotSave);
    second->quit(SaveOptions::doNotSave);
  }
}

// An add-in whose document closes goes on with its file read again: still with the entries of
// the file its document read, so that its save takes in what another Word wrote meanwhile.
TEST_F(SharedTemplates, AnAddInWhoseDocumentClosedTakesInWhatAnotherWordSaved) {
  const std::u16string tools = inTemplates("Tools.dotx");
  std::filesystem::copy_file(fixture("template.dotx"), base::toUtf8(tools));
  auto first = start();
  auto second = start();
  first->addIns().add(tools);
  auto doc = first->documents().open(tools);
  first->loadTemplate(tools)->document()->autoText().put(u"alpha", RichText::plain(u"A"));
  auto theirs = second->loadTemplate(tools);
  theirs->document()->autoText().put(u"beta", RichText::plain(u"B"));
  theirs->save();
  doc->close(SaveOptions::doNotSave);
  first->loadTemplate(tools)->save();

  auto third = start();
  AutoTextEntries entries = third->loadTemplate(tools)->autoTextEntries();
  std::vector<std::u16string> names;
  for (int i = 1; i <= entries.count(); ++i) names.push_back(entries.item(i).name());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"alpha", u"beta", u"greet", u"sig"}));
}

// Entries recorded into Normal from a document of 11 pt (from its defaults) come into another
// such document as text typed there, or with the size they were made with.
TEST_F(SharedTemplates, AnEntryTakesTheFormattingOfWhereItGoesUnlessItHasItsOwn) {
  auto copy = [&](const std::string& name) {
    const std::filesystem::path to = folder.path() / name;
    std::filesystem::copy_file(fixture("lists.docx"), to);
    return base::fromUtf8(to.string());
  };
  {
    auto recorder = start();
    auto source = recorder->documents().open(copy("source.docx"));
    source->content().setText(u"Words of the source\r");
    ASSERT_EQ(source->range(0, 5).font().size(), 11.0f);
    AutoTextEntries normal = recorder->normalTemplate()->autoTextEntries();
    // As the recorder makes them: plain lower-case text, whatever the occurrence had.
    normal.add(u"recorded", source->range(0, 5)).setValue(u"words");
    source->range(9, 12).font().setSize(14);
    normal.add(u"sized", source->range(9, 12));
    const Range here = normal.item(u"recorded").insert(source->range(0, 0));
    EXPECT_EQ(here.font().size(), 11.0f);
    recorder->quit(SaveOptions::save);
  }
  auto inserter = start();
  const std::u16string target = copy("target.docx");
  auto doc = inserter->documents().open(target);
  doc->content().setText(u"Typed here\r");
  const Font typed = doc->range(0, 5).font();
  AutoTextEntries normal = inserter->normalTemplate()->autoTextEntries();
  const Range recorded = normal.item(u"recorded").insert(doc->range(5, 5));
  normal.item(u"sized").insert(doc->range(recorded.end(), recorded.end()));
  doc->save();
  doc->close();
  doc = inserter->documents().open(target);
  EXPECT_EQ(doc->range(0, 18).text(), u"Typedwordsthe here");
  EXPECT_EQ(doc->range(5, 10).font().size(), 11.0f);
  EXPECT_EQ(doc->range(5, 10).font().name(), typed.name());
  EXPECT_EQ(doc->range(10, 13).font().size(), 14.0f);
  inserter->quit(SaveOptions::doNotSave);
}

// Plain text put into a template, whatever its defaults, is written as text alone and read
// back as plain text.
TEST_F(SharedTemplates, APlainEntryIsWrittenAsTextAlone) {
  for (const char* name : {"template.dotx", "lists.docx"}) {
    SCOPED_TRACE(name);
    auto tpl = open(name);
    tpl->setType(DocumentType::template_);
    tpl->autoText().put(u"plain", RichText::plain(u"Two\rlines"));
    const std::string xml =
        packagePart(writePackage(*tpl, true).value(), "word/glossary/document.xml");
    EXPECT_NE(xml.find("<w:docPartBody><w:p><w:r><w:t>Two</w:t></w:r></w:p><w:p><w:r><w:t>lines"
                       "</w:t></w:r></w:p></w:docPartBody>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(reopen(*tpl, true)->autoText().find(u"plain")->content,
              RichText::plain(u"Two\rlines"));
  }
}

// An add-in's document closes while Word ends; whatever was closed before, nothing freed is
// touched (the sanitizer build tells).
TEST_F(SharedTemplates, QuittingWithAnAddInInstalledInAnyOrderOfClosing) {
  struct Case {
    const char* name;
    std::function<void(Application&, const std::u16string& addIn)> before;
    SaveOptions save;
  };
  const Case cases[] = {
      {"a document open", [](Application& app, auto&) { app.documents().add(); },
       SaveOptions::promptToSaveChanges},
      {"nothing open", [](Application&, auto&) {}, SaveOptions::doNotSave},
      {"the add-in open as a document",
       [](Application& app, const std::u16string& addIn) { app.documents().open(addIn); },
       SaveOptions::save},
      {"the add-in's document closed first",
       [](Application& app, const std::u16string& addIn) {
         app.documents().add();
         app.documents().open(addIn)->close(SaveOptions::doNotSave);
       },
       SaveOptions::promptToSaveChanges},
      {"a document of the add-in, closed first",
       [](Application& app, const std::u16string& addIn) {
         app.documents().add(addIn)->close(SaveOptions::doNotSave);
         app.documents().add(addIn);
       },
       SaveOptions::doNotSave},
      {"its entries changed",
       [](Application& app, const std::u16string& addIn) {
         auto doc = app.documents().add();
         doc->content().setText(u"Words");
         app.loadTemplate(addIn)->autoTextEntries().add(u"more", doc->content());
       },
       SaveOptions::save},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string addIn = inTemplates("Tools.dotx");
    std::filesystem::copy_file(fixture("template.dotx"), base::toUtf8(addIn),
                               std::filesystem::copy_options::overwrite_existing);
    auto app = start();
    app->addIns().add(addIn, true);
    c.before(*app, addIn);
    app->quit(c.save);
    EXPECT_TRUE(app->hasQuit());
  }
}

// A Cancel keeps Word running: the add-in whose document closed before it goes on loaded.
TEST_F(SharedTemplates, AQuitCancelledKeepsTheAddInLoaded) {
  const std::u16string addIn = inTemplates("Tools.dotx");
  std::filesystem::copy_file(fixture("template.dotx"), base::toUtf8(addIn));
  sys::VirtualClock clock;
  forms::ScriptedHost host(clock);
  Application app(&host, folders);
  app.setDocumentFiles(&files);
  app.addIns().add(addIn, true);
  app.documents().add()->content().setText(u"Changed");
  app.documents().open(addIn);  // closes first, unasked
  host.answerMsgBox(forms::vbCancel, u"Do you want to save the changes");
  EXPECT_EQ(word::testing::errorOf([&] { app.quit(); }), Error::kCommandFailed);
  EXPECT_FALSE(app.hasQuit());
  auto list = app.templateList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]->fullName(), addIn);
  EXPECT_EQ(list[1]->type(), TemplateType::global);
  EXPECT_EQ(list[1]->autoTextEntries().count(), 2);
  app.quit(SaveOptions::doNotSave);
}

}  // namespace
}  // namespace word::docx::testing
