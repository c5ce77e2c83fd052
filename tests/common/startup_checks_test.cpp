#include "common/startup_checks.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "base/text.h"
#include "platform/forms/constants.h"
#include "platform/forms/scripted_host.h"
#include "platform/system/clock.h"
#include "platform/system/file_registry.h"
#include "platform/system/memory_registry.h"
#include "platform/system/platform_info.h"

namespace common {
namespace {

constexpr std::u16string_view kFirst = u"{B58C2440-A1A3-11d1-B024-006097C9A284}";
constexpr std::u16string_view kSecond = u"{B58C2441-A1A3-11d1-B024-006097C9A284}";

class RegistryRepairTest : public ::testing::Test {
 protected:
  void setAppId(std::u16string_view classId, std::u16string_view value) {
    auto key = registry.createKey(sys::Root::classesRoot, u"CLSID\\" + std::u16string(classId),
                                  sys::access::all);
    ASSERT_EQ(key.status, sys::RegStatus::success);
    ASSERT_EQ(registry.setValue(key.key, u"AppID", sys::RegValue::string(value)),
              sys::RegStatus::success);
  }
  std::optional<std::u16string> appId(std::u16string_view classId) {
    return readregistryvalue(registry, sys::Root::classesRoot, u"CLSID\\" + std::u16string(classId),
                             u"AppID");
  }
  sys::MemoryRegistry registry;
};

TEST_F(RegistryRepairTest, DeletesOnlyASelfReferencingAppId) {
  struct Case {
    const char* name;
    std::u16string value;
    bool deleted;
  };
  const Case cases[] = {
      {"its own id", std::u16string(kFirst), true},
      {"its own id with the terminating NUL kept", std::u16string(kFirst) + u'\0', true},
      {"its own id in other letter case", u"{b58c2440-a1a3-11D1-b024-006097c9a284}", true},
      {"another id", std::u16string(kSecond), false},
      {"an id with more after it", std::u16string(kFirst) + u"x", false},
  };
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(setAppId(kFirst, c.value));
    ASSERT_NO_FATAL_FAILURE(setAppId(kSecond, u"{00000000-0000-0000-0000-000000000000}"));
    clearselfappid(registry);
    EXPECT_EQ(!appId(kFirst).has_value(), c.deleted) << c.name;
    EXPECT_TRUE(appId(kSecond).has_value()) << c.name;
  }
}

TEST_F(RegistryRepairTest, SecondIdIsRepairedWhenTheFirstIsMissing) {
  ASSERT_NO_FATAL_FAILURE(setAppId(kSecond, kSecond));
  clearselfappid(registry);
  EXPECT_FALSE(appId(kSecond).has_value());
  EXPECT_FALSE(appId(kFirst).has_value());
}

TEST_F(RegistryRepairTest, WithoutRightsToChangeTheRootNothingFails) {
  ASSERT_NO_FATAL_FAILURE(setAppId(kFirst, u"{B58C2440-A1A3-11D1-B024-006097C9A284}"));
  registry.setReadOnly(sys::Root::classesRoot, true);
  // Reading needs query access only, so the value is still read; the delete is refused.
  EXPECT_TRUE(appId(kFirst).has_value());
  clearselfappid(registry);
  EXPECT_TRUE(appId(kFirst).has_value());

  registry.setFailure(sys::RegStatus::ioFailed);
  clearselfappid(registry);  // a broken hive is skipped too
}

TEST(PlatformCheck, FamilyOrZero) {
  sys::FakePlatformInfo platform;
  platform.versionAnswer = sys::PlatformVersion{sys::PlatformFamily::nt, 5, 1, 2600};
  EXPECT_EQ(getplatformid(platform), 2);
  platform.versionAnswer = sys::PlatformVersion{sys::PlatformFamily::win9x, 4, 10, 0};
  EXPECT_EQ(getplatformid(platform), 1);
  platform.versionAnswer.reset();
  EXPECT_EQ(getplatformid(platform), 0);
}

TEST(SetAsideSettingsTest, ADamagedHiveIsToldOnceWithWhereItWent) {
  namespace fs = std::filesystem;
  std::string folder = (fs::temp_directory_path() / "startup-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const fs::path hive = fs::path(folder) / "registry.hive";
  std::ofstream(hive) << "suite registry hive 2\nkey 0 \"HKEY_CURRENT_USER\"\n";  // cut off
  sys::FileRegistry registry(hive);
  sys::VirtualClock clock;
  forms::ScriptedHost host(clock);

  clearselfappid(registry);  // the first use finds the damage
  tellsetasidesettings(host, registry, u"Vaultine");
  tellsetasidesettings(host, registry, u"Vaultine");
  ASSERT_EQ(host.messageBoxes().size(), 1u);
  ASSERT_EQ(registry.setAside().size(), 1u);
  const auto& box = host.messageBoxes()[0];
  EXPECT_NE(box.prompt.find(base::fromUtf8(registry.setAside()[0].string())), std::u16string::npos);
  EXPECT_EQ(box.title, u"Vaultine");
  EXPECT_EQ(box.icon(), forms::vbExclamation);
  fs::remove_all(folder);
}

TEST(SetAsideSettingsTest, NothingIsSaidWhenNothingWasMoved) {
  sys::MemoryRegistry registry;
  sys::VirtualClock clock;
  forms::ScriptedHost host(clock);
  clearselfappid(registry);
  tellsetasidesettings(host, registry, u"Shiftwell");
  EXPECT_TRUE(host.messageBoxes().empty());
}

}  // namespace
}  // namespace common
