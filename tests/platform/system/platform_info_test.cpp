#include "platform/system/platform_info.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "base/text.h"

namespace sys {
namespace {

TEST(PlatformInfoTest, ThisMachineIsOfTheNtFamilyAndHasALoginName) {
  RealPlatformInfo info;
  auto v = info.version();
  ASSERT_TRUE(v);
  EXPECT_EQ(v->family, PlatformFamily::nt);
  EXPECT_GT(v->major, 0);

  const passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(info.loginName(), base::fromUtf8(pw->pw_name));
}

TEST(PlatformInfoTest, TheFakeAnswersAsScripted) {
  FakePlatformInfo info;
  info.versionAnswer.reset();
  info.loginAnswer.reset();
  EXPECT_FALSE(info.version());
  EXPECT_FALSE(info.loginName());
}

}  // namespace
}  // namespace sys
