// The component runtime with a small server library: registration, creation by ProgID,
// calls by name from C++ and from a macro, unloading, unregistration.
#include "platform/com/runtime.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "platform/com/macro_objects.h"
#include "platform/system/memory_registry.h"
#include "platform/word/application/application.h"

namespace com {
namespace {

const std::u16string kServer = base::fromUtf8(COUNTER_SERVER);

std::optional<std::u16string> classValue(sys::Registry& registry, const std::u16string& path) {
  auto key = registry.openKey(sys::Root::classesRoot, path, sys::access::read);
  if (key.status != sys::RegStatus::success) return std::nullopt;
  auto value = registry.queryValue(key.key, u"");
  if (value.status != sys::RegStatus::success) return std::nullopt;
  return value.value.text;
}

Variant call(Dispatch& object, std::u16string_view name, std::vector<Variant> args,
             HResult* hr = nullptr) {
  std::int32_t id = 0;
  HResult found = object.idOfName(name, &id);
  Variant result;
  HResult done = succeeded(found) ? object.invoke(id, args, &result) : found;
  if (hr) *hr = done;
  return result;
}

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(registerServer(kServer, registry), kOk); }
  sys::MemoryRegistry registry;
  Runtime runtime{registry, ProcessServices{}};
};

TEST_F(RuntimeTest, RegistrationNamesTheLibraryUnderTheProgId) {
  auto clsid = classValue(registry, u"Suite.Counter\\CLSID");
  ASSERT_TRUE(clsid);
  EXPECT_TRUE(Guid::parse(*clsid));
  EXPECT_EQ(classValue(registry, u"CLSID\\" + *clsid + u"\\InprocServer32"), kServer);
  EXPECT_EQ(classValue(registry, u"CLSID\\" + *clsid + u"\\ProgID"), u"Suite.Counter");
  EXPECT_EQ(runtime.loadedCount(), 0u);  // registering loaded it only for the call

  EXPECT_EQ(unregisterServer(kServer, registry), kOk);
  EXPECT_FALSE(classValue(registry, u"Suite.Counter"));
  EXPECT_FALSE(classValue(registry, u"CLSID\\" + *clsid));
  Ptr<Dispatch> object;
  EXPECT_EQ(runtime.createObject(u"Suite.Counter", object), kInvalidClassString);
  EXPECT_EQ(unregisterServer(kServer, registry), kOk);  // already gone is no failure
}

TEST_F(RuntimeTest, CreatesByProgIdAndCallsByName) {
  Ptr<Dispatch> object;
  ASSERT_EQ(runtime.createObject(u"suite.counter", object), kOk);
  EXPECT_TRUE(runtime.isLoaded(kServer));
  call(*object, u"ADD", {Variant{std::int32_t{4}}});
  call(*object, u"add", {Variant{std::int32_t{5}}});
  EXPECT_EQ(call(*object, u"Total", {}), Variant{std::int32_t{9}});
  HResult hr = kOk;
  call(*object, u"Subtract", {}, &hr);
  EXPECT_EQ(hr, kUnknownName);
}

TEST_F(RuntimeTest, UnloadsOnlyWhenNoObjectOrLockIsAlive) {
  Ptr<Dispatch> object;
  ASSERT_EQ(runtime.createObject(u"Suite.Counter", object), kOk);
  runtime.freeUnusedLibraries();
  EXPECT_TRUE(runtime.isLoaded(kServer));  // an object lives

  Guid clsid;
  ASSERT_EQ(runtime.clsidFromProgId(u"Suite.Counter", &clsid), kOk);
  Ptr<ClassFactory> factory;
  ASSERT_EQ(runtime.getClassObject(clsid, factory), kOk);
  factory->lockServer(true);
  object.reset();
  runtime.freeUnusedLibraries();
  EXPECT_TRUE(runtime.isLoaded(kServer));  // locked

  factory->lockServer(false);
  factory.reset();
  runtime.freeUnusedLibraries();
  EXPECT_FALSE(runtime.isLoaded(kServer));

  ASSERT_EQ(runtime.createObject(u"Suite.Counter", object), kOk);  // loads again
  EXPECT_EQ(call(*object, u"Total", {}), Variant{std::int32_t{0}});
}

TEST_F(RuntimeTest, FailuresComeBackAsValues) {
  Ptr<Dispatch> object;
  EXPECT_EQ(runtime.createObject(u"Suite.Nothing", object), kInvalidClassString);
  EXPECT_EQ(runtime.createObject(u"", object), kInvalidClassString);
  auto clsid = classValue(registry, u"Suite.Counter\\CLSID");
  ASSERT_TRUE(clsid);

  // A registration whose library has gone.
  auto key = registry.createKey(sys::Root::classesRoot, u"CLSID\\" + *clsid + u"\\InprocServer32",
                                sys::access::write);
  registry.setValue(key.key, u"", sys::RegValue::string(u"/nowhere/libgone.so"));
  EXPECT_EQ(runtime.createObject(u"Suite.Counter", object), kModuleNotFound);
  EXPECT_FALSE(object);
  EXPECT_EQ(registerServer(u"/nowhere/libgone.so", registry), kModuleNotFound);
}

TEST_F(RuntimeTest, MacrosCreateObjectsThroughTheRuntime) {
  word::Application word;
  word.setObjectCreator(macroObjectCreator(runtime));
  auto doc = word.documents().add();
  doc->vbProject().addComponent(word::ComponentType::standardModule, u"Module1",
                                u"Sub Count()\r\n"
                                u"  Set c = CreateObject(\"Suite.Counter\")\r\n"
                                u"  c.Add 20\r\n"
                                u"  c.Add 22\r\n"
                                u"  ThisDocument.Variables(\"total\").Value = c.Total\r\n"
                                u"End Sub\r\n"
                                u"Sub Missing()\r\n"
                                u"  Set c = CreateObject(\"Suite.Missing\")\r\n"
                                u"End Sub\r\n"
                                u"Sub BadCall()\r\n"
                                u"  CreateObject(\"Suite.Counter\").Add \"many\"\r\n"
                                u"End Sub\r\n");
  ASSERT_TRUE(word.run(u"Count").ok());
  EXPECT_EQ(doc->variable(u"total"), u"42");
  runtime.freeUnusedLibraries();
  EXPECT_FALSE(runtime.isLoaded(kServer));  // the macro's reference ended with it

  EXPECT_EQ(word.run(u"Missing").number, 429);
  EXPECT_EQ(word.run(u"BadCall").number, 450);
}

TEST(GuidTest, TextRoundTrip) {
  const Guid g{0x6F1E2B7C, 0x4A1D, 0x4C3B, {0x9E, 0x21, 0x7D, 0x5A, 0x3C, 0x8B, 0x1F, 0x40}};
  EXPECT_EQ(g.text(), u"{6F1E2B7C-4A1D-4C3B-9E21-7D5A3C8B1F40}");
  EXPECT_EQ(Guid::parse(u"{6f1e2b7c-4a1d-4c3b-9e21-7d5a3c8b1f40}"), g);
  for (const char16_t* bad :
       {u"", u"6F1E2B7C-4A1D-4C3B-9E21-7D5A3C8B1F40", u"{6F1E2B7C-4A1D-4C3B-9E21-7D5A3C8B1F4G}",
        u"{6F1E2B7C4-A1D-4C3B-9E21-7D5A3C8B1F40}"}) {
    EXPECT_FALSE(Guid::parse(bad));
  }
}

}  // namespace
}  // namespace com
