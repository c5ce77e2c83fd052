#include "platform/system/settings.h"

#include <gtest/gtest.h>

#include "platform/system/file_registry.h"
#include "platform/system/memory_registry.h"
#include "temp_home.h"

namespace sys {
namespace {

TEST(SettingsTest, MissingSettingsGiveTheDefault) {
  MemoryRegistry reg;
  Settings settings(reg);
  EXPECT_EQ(settings.get(u"Quillmate", u"Quillmate", u"Min Characters", u"6"), u"6");
  EXPECT_EQ(settings.get(u"Quillmate", u"Tapster", u"BackColor"), u"");
  EXPECT_FALSE(settings.find(u"Quillmate", u"Tapster", u"BackColor"));

  // A section that exists without the key still gives the default.
  ASSERT_EQ(settings.save(u"Quillmate", u"Tapster", u"TextColor", u"255"), RegStatus::success);
  EXPECT_EQ(settings.get(u"Quillmate", u"Tapster", u"BackColor", u"-2147483643"), u"-2147483643");
}

TEST(SettingsTest, SavedValuesReadBackAndDeleteByKeyOrSection) {
  MemoryRegistry reg;
  Settings settings(reg);
  ASSERT_EQ(settings.save(u"Quillmate", u"Rivuzerud Orididor", u"Min Words", u"2"),
            RegStatus::success);
  ASSERT_EQ(settings.save(u"Quillmate", u"Rivuzerud Orididor", u"Min Characters", u"8"),
            RegStatus::success);
  ASSERT_EQ(settings.save(u"Quillmate", u"rivuzerud orididor", u"min words", u""),
            RegStatus::success);
  EXPECT_EQ(settings.get(u"Quillmate", u"Rivuzerud Orididor", u"Min Words", u"x"), u"");

  EXPECT_EQ(settings.remove(u"Quillmate", u"Rivuzerud Orididor", u"Min Words"), RegStatus::success);
  EXPECT_EQ(settings.get(u"Quillmate", u"Rivuzerud Orididor", u"Min Words", u"2"), u"2");
  EXPECT_EQ(settings.get(u"Quillmate", u"Rivuzerud Orididor", u"Min Characters"), u"8");
  EXPECT_EQ(settings.remove(u"Quillmate", u"Rivuzerud Orididor", u"Min Words"),
            RegStatus::fileNotFound);

  EXPECT_EQ(settings.remove(u"Quillmate", u"Rivuzerud Orididor"), RegStatus::success);
  EXPECT_EQ(settings.get(u"Quillmate", u"Rivuzerud Orididor", u"Min Characters", u"8"), u"8");
}

TEST(SettingsTest, AStoreThatFailsGivesDefaultsAndSaysSoOnSave) {
  MemoryRegistry reg;
  Settings settings(reg);
  settings.save(u"Quillmate", u"Tapster", u"BackColor", u"1");
  reg.setFailure(RegStatus::ioFailed);
  EXPECT_EQ(settings.get(u"Quillmate", u"Tapster", u"BackColor", u"0"), u"0");
  EXPECT_EQ(settings.save(u"Quillmate", u"Tapster", u"BackColor", u"2"), RegStatus::ioFailed);
  // A number stored under the name by someone else is no setting.
  reg.setFailure(RegStatus::success);
  auto k = reg.openKey(Root::currentUser, u"Software\\Program Settings\\Quillmate\\Tapster",
                       access::all);
  reg.setValue(k.key, u"BackColor", RegValue::dword(7));
  EXPECT_EQ(settings.get(u"Quillmate", u"Tapster", u"BackColor", u"0"), u"0");
  // Names that would reach outside the branch are refused.
  EXPECT_EQ(settings.save(u"Quillmate\\..", u"x", u"k", u"v"), RegStatus::invalidParameter);
  EXPECT_EQ(settings.save(u"", u"x", u"k", u"v"), RegStatus::invalidParameter);
}

class SettingsFileTest : public testing::TempHome {};

TEST_F(SettingsFileTest, PersistInTheUsersHive) {
  {
    FileRegistry reg(FileRegistry::defaultPath());
    Settings(reg).save(u"Quillmate", u"Tapster", u"BackColor", u"-2147483643");
  }
  FileRegistry reg(FileRegistry::defaultPath());
  EXPECT_EQ(Settings(reg).get(u"Quillmate", u"Tapster", u"BackColor"), u"-2147483643");
}

}  // namespace
}  // namespace sys
