// libquillmate.so through the component stand-in, as a client outside the repository uses
// it: registered, created by its ProgID, called early-bound, by name and from a macro.
#include <gtest/gtest.h>

#include "base/text.h"
#include "platform/com/macro_objects.h"
#include "platform/com/runtime.h"
#include "platform/forms/user.h"
#include "tool_fixture.h"
#include "wordtools/framework/class1_interface.h"

namespace wordtools {
namespace {

// Path of the built library, taken from the build's QUILLMATE_LIBRARY macro and widened to UTF-16.
const std::u16string kLibrary = base::fromUtf8(QUILLMATE_LIBRARY);

class QuillmateLibraryTest : public testing::ToolTest {
 protected:
  // Every test starts with the server registered in the fixture's registry; a failed registration
  // aborts the test.
  void SetUp() override { ASSERT_EQ(com::registerServer(kLibrary, registry), com::kOk); }
  // The runtime gets the fixture's host, Word, registry and files, so objects it creates drive the
  // same doubles the tests inspect.
  com::Runtime runtime{registry, com::ProcessServices{&host, &word, &registry, &files}};
};

TEST_F(QuillmateLibraryTest, CreatedByProgIdAndCalledEarlyBound) {
  com::Guid clsid;
  // ProgID lookup must resolve to Class1's CLSID before createInstance asks for the early-bound
  // interface.
  ASSERT_EQ(runtime.clsidFromProgId(kClass1ProgId, &clsid), com::kOk);
  EXPECT_EQ(clsid, kClsidClass1);
  com::Ptr<Class1Interface> class1;
  ASSERT_EQ(runtime.createInstance(clsid, kIidClass1, class1.out()), com::kOk);
  // With no document open, Word(s) Counter first offers Word's Open dialog.
  host.answerOpenFile(std::nullopt);
  EXPECT_EQ(class1->WordCounter(), com::kOk);
  ASSERT_EQ(host.dialogs().size(), 1u);
  EXPECT_EQ(host.dialogs().back().kind, forms::DialogKind::openFile);

  // A launcher runs its frame around the tool, the about box included.
  host.whenShown(u"UserForm21", [](forms::User& u) { u.click(u"CommandButton2"); });
  EXPECT_EQ(class1->AutotextSorter(), com::kOk);
  EXPECT_EQ(host.shownForms().back().form, u"UserForm8");
}

TEST_F(QuillmateLibraryTest, CalledByNameAndUnloadedWhenReleased) {
  com::Ptr<com::Dispatch> object;
  // Creating by ProgID loads the library into the runtime.
  ASSERT_EQ(runtime.createObject(u"Quillmate.Class1", object), com::kOk);
  EXPECT_TRUE(runtime.isLoaded(kLibrary));
  std::int32_t id = 0;
  ASSERT_EQ(object->idOfName(u"spacechecker", &id), com::kOk);
  host.answerOpenFile(std::nullopt);  // with no document open it asks for one first
  // The method takes no arguments: none succeeds, one gives kBadParamCount, and a name Class1 does
  // not have gives kUnknownName.
  EXPECT_EQ(object->invoke(id, {}, nullptr), com::kOk);
  com::Variant one = std::int32_t{1};
  EXPECT_EQ(object->invoke(id, {&one, 1}, nullptr), com::kBadParamCount);
  EXPECT_EQ(object->idOfName(u"Format", &id), com::kUnknownName);

  // The library stays loaded while an object is held and is freed only after the last reference is
  // released.
  runtime.freeUnusedLibraries();
  EXPECT_TRUE(runtime.isLoaded(kLibrary));
  object.reset();
  runtime.freeUnusedLibraries();
  EXPECT_FALSE(runtime.isLoaded(kLibrary));
}

TEST_F(QuillmateLibraryTest, AMacroCreatesItAndCallsATool) {
  // Word's CreateObject now goes through the runtime, so the macro below reaches the registered
  // library.
  word.setObjectCreator(com::macroObjectCreator(runtime));
  auto doc = word.documents().add();
  doc->content().setText(u"Name : Ann\r");
  doc->vbProject().addComponent(word::ComponentType::standardModule, u"Tools",
                                u"Sub Collect()\r\n"
                                u"  Dim q As Object\r\n"
                                u"  Set q = CreateObject(\"Quillmate.Class1\")\r\n"
                                u"  q.DataCollector\r\n"
                                u"End Sub\r\n");
  host.whenShown(u"UserForm28", [](forms::User& u) { u.click(u"CommandButton2"); });
  EXPECT_TRUE(word.run(u"Collect").ok());
  // DataCollector's dialog UserForm28 is the first form shown; after the macro returns its object
  // is released, so the library can be freed.
  EXPECT_EQ(host.shownForms().front().form, u"UserForm28");
  runtime.freeUnusedLibraries();
  EXPECT_FALSE(runtime.isLoaded(kLibrary));
}

TEST_F(QuillmateLibraryTest, UnregisteredItCannotBeCreated) {
  ASSERT_EQ(com::unregisterServer(kLibrary, registry), com::kOk);
  com::Ptr<com::Dispatch> object;
  // Without registration the ProgID is unknown, and the macro's CreateObject fails with Word error
  // 429.
  EXPECT_EQ(runtime.createObject(u"Quillmate.Class1", object), com::kInvalidClassString);
  word.setObjectCreator(com::macroObjectCreator(runtime));
  auto doc = word.documents().add();
  doc->vbProject().addComponent(word::ComponentType::standardModule, u"Tools",
                                u"Sub Go()\r\n"
                                u"  CreateObject(\"Quillmate.Class1\").Repeater\r\n"
                                u"End Sub\r\n");
  EXPECT_EQ(word.run(u"Go").number, 429);
}

}  // namespace
}  // namespace wordtools
