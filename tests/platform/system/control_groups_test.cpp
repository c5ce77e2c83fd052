// A control group's limits are read along the process's own groups up to the root, since a
// limit set on a parent binds the process as much as one on its own group.
#include "platform/system/control_groups.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace sys {
namespace {

namespace fs = std::filesystem;

class GroupTree : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string dir = (fs::temp_directory_path() / "groups-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    mount_ = dir;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(mount_, ec);
  }
  void put(const fs::path& group, const std::string& text) {
    fs::create_directories(mount_ / group);
    std::ofstream(mount_ / group / "memory.max") << text;
  }
  fs::path mount_;
};

TEST_F(GroupTree, FilesAreReadFromTheOwnGroupUpToTheRoot) {
  put("", "max\n");
  put("user.slice", "4294967296\n");
  put("user.slice/app", "max\n");
  fs::create_directories(mount_ / "user.slice/app/leaf");  // no file of its own
  const std::string self = "1:name=systemd:/ignored\n0::/user.slice/app/leaf\n";
  EXPECT_EQ(groupFilesUp(self, mount_, "memory.max"),
            (std::vector<std::string>{"max\n", "4294967296\n", "max\n"}));
  EXPECT_EQ(groupFilesUp("0::/\n", mount_, "memory.max"), (std::vector<std::string>{"max\n"}));
  EXPECT_TRUE(groupFilesUp("3:memory:/user.slice\n", mount_, "memory.max").empty());
}

TEST(ControlGroups, MemoryLimitTexts) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> bytes;
  };
  const Case cases[] = {
      {"1073741824\n", 1073741824}, {"max\n", std::nullopt},
      {"", std::nullopt},           {"0\n", std::nullopt},
      {"12ab", std::nullopt},       {"9223372036854771712\n", 9223372036854771712ull},
  };
  for (const Case& c : cases) EXPECT_EQ(memoryLimitOf(c.text), c.bytes) << c.text;
}

}  // namespace
}  // namespace sys
