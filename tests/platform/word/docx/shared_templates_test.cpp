// Templates as Word keeps them between runs: written on quitting, shared by two Words of one
// user, and their entries inserted into documents.
#include <gtest/gtest.h>

#include <functional>

#include "docx_test_util.h"
#include "platform/forms/constants.h"
#include "platform/forms/scripted_host.h"
#include "platform/system/clock.h"
#include "platform/word/application/application.h"
#include "platform/word/application/templates.h"
#include "platform/word/application/user_folders.h"
#include "platform/word/document/autotext.h"
#include "platform/word/document/range.h"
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
