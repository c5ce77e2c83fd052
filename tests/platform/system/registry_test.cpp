/*
 * Tests the registry through its public calls. RegistryRules runs the same rule checks against a
 * MemoryRegistry and a FileRegistry: case-blind names, typed values, access rights, not-found
 * results and deletes. HiveFileTest checks the file-backed hive itself: its place under the
 * temporary home, a write cut off before its rename, damaged or non-regular files set aside, a
 * lock held by another process, and a change made by another process. HiveTextTest checks
 * parseHive and serializeHive directly, on text written by hand.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>

#include "base/text.h"
#include "platform/system/file_locks.h"
#include "platform/system/file_registry.h"
#include "platform/system/hive.h"
#include "platform/system/memory_registry.h"
#include "temp_home.h"

namespace sys {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The registry's rules hold the same whether the hive is in memory or in a file.
class RegistryRules : public testing::TempHome,
                      public ::testing::WithParamInterface<bool /* in a file */> {
 protected:
  // TempHome::SetUp must run first, because FileRegistry::defaultPath() resolves under the
  // temporary home it prepares. The path check in the hive file tests shows the hive lands in
  // root()'s config folder.
  void SetUp() override {
    TempHome::SetUp();
    if (GetParam()) {
      reg_ = std::make_unique<FileRegistry>(FileRegistry::defaultPath());
    } else {
      reg_ = std::make_unique<MemoryRegistry>();
    }
  }
  // Valid only after SetUp has filled reg_; the reference is used for every call in the
  // parameterised tests.
  Registry& reg() { return *reg_; }

 private:
  std::unique_ptr<Registry> reg_;
};

TEST_P(RegistryRules, ValuesRoundTripWithTheirTypes) {
  auto made = reg().createKey(Root::currentUser, u"Software\\Suite\\Colours", access::all);
  ASSERT_EQ(made.status, RegStatus::success);
  EXPECT_EQ(reg().setValue(made.key, u"BackColor", RegValue::string(u"-2147483643")),
            RegStatus::success);
  // 0xFFFFFFFF is the largest dword, so a sign or width change in storage would show up on the
  // read back.
  EXPECT_EQ(reg().setValue(made.key, u"Count", RegValue::dword(0xFFFFFFFFu)), RegStatus::success);

  // The path is opened in another case than it was made, so key lookup must ignore case.
  auto opened = reg().openKey(Root::currentUser, u"software\\SUITE\\colours", access::read);
  ASSERT_EQ(opened.status, RegStatus::success);
  // Value names ignore case too: "backcolor" finds "BackColor".
  auto text = reg().queryValue(opened.key, u"backcolor");
  EXPECT_EQ(text.status, RegStatus::success);
  EXPECT_EQ(text.value, RegValue::string(u"-2147483643"));
  EXPECT_EQ(reg().queryValue(opened.key, u"Count").value, RegValue::dword(0xFFFFFFFFu));

  // A value set again under another case keeps its place and takes the new type.
  EXPECT_EQ(reg().setValue(made.key, u"COUNT", RegValue::string(u"x")), RegStatus::success);
  // The value now reads back as a string, though it was stored as a dword before.
  EXPECT_EQ(reg().queryValue(opened.key, u"Count").value, RegValue::string(u"x"));
  auto names = reg().valueNames(opened.key);
  // The listing keeps the first spelling ("Count", not "COUNT") and the order in which the values
  // were first made.
  EXPECT_EQ(names.names, (std::vector<std::u16string>{u"BackColor", u"Count"}));
  // The two roots are apart.
  EXPECT_EQ(reg().openKey(Root::classesRoot, u"Software\\Suite", access::read).status,
            RegStatus::fileNotFound);
}

TEST_P(RegistryRules, MissingKeysAndValuesAreNotFound) {
  EXPECT_EQ(reg().openKey(Root::classesRoot, u"CLSID\\{nothing}", access::read).status,
            RegStatus::fileNotFound);
  auto k = reg().createKey(Root::classesRoot, u"CLSID\\{x}", access::all);
  EXPECT_EQ(reg().queryValue(k.key, u"AppID").status, RegStatus::fileNotFound);
  EXPECT_EQ(reg().deleteValue(k.key, u"AppID"), RegStatus::fileNotFound);
  EXPECT_EQ(reg().deleteKey(k.key, u"none"), RegStatus::fileNotFound);
  // A default Key{} is no handle at all, and reports invalidHandle rather than fileNotFound.
  EXPECT_EQ(reg().queryValue(Key{}, u"AppID").status, RegStatus::invalidHandle);
}

TEST_P(RegistryRules, RightsAskedAtOpenLimitWhatTheKeyMayDo) {
  auto k = reg().createKey(Root::classesRoot, u"CLSID\\{x}", access::all);
  ASSERT_EQ(reg().setValue(k.key, u"AppID", RegValue::string(u"{x}")), RegStatus::success);

  auto queryOnly = reg().openKey(Root::classesRoot, u"CLSID\\{x}", access::queryValue);
  EXPECT_EQ(reg().queryValue(queryOnly.key, u"AppID").status, RegStatus::success);
  EXPECT_EQ(reg().deleteValue(queryOnly.key, u"AppID"), RegStatus::accessDenied);
  EXPECT_EQ(reg().setValue(queryOnly.key, u"AppID", RegValue::string(u"")),
            RegStatus::accessDenied);
  EXPECT_EQ(reg().subKeys(queryOnly.key).status, RegStatus::accessDenied);

  // The reverse case: setValue alone refuses reads but still allows deleteValue.
  auto setOnly = reg().openKey(Root::classesRoot, u"CLSID\\{x}", access::setValue);
  EXPECT_EQ(reg().queryValue(setOnly.key, u"AppID").status, RegStatus::accessDenied);
  EXPECT_EQ(reg().deleteValue(setOnly.key, u"AppID"), RegStatus::success);
}

TEST_P(RegistryRules, DeletingAKeyTakesWhatIsBelowIt) {
  auto app = reg().createKey(Root::currentUser, u"Software\\App", access::all);
  auto sec = reg().createKey(Root::currentUser, u"Software\\App\\Sec\\Deeper", access::all);
  reg().setValue(sec.key, u"v", RegValue::dword(1));
  reg().createKey(Root::currentUser, u"Software\\App\\another", access::all);
  // The names come back sorted without regard to case. A byte order would put "Sec" (capital S)
  // before "another".
  EXPECT_EQ(reg().subKeys(app.key).names, (std::vector<std::u16string>{u"another", u"Sec"}));

  // A lower-case name still finds "Sec", and the delete takes Deeper and its value with it.
  EXPECT_EQ(reg().deleteKey(app.key, u"sec"), RegStatus::success);
  EXPECT_EQ(reg().subKeys(app.key).names, (std::vector<std::u16string>{u"another"}));
  // A handle on the deleted key says so.
  EXPECT_EQ(reg().queryValue(sec.key, u"v").status, RegStatus::keyDeleted);
}

// ::testing::Bool() yields false, then true, so each test runs on memory first, then on file. The
// lambda names the two runs.
INSTANTIATE_TEST_SUITE_P(MemoryAndFile, RegistryRules, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

// Only MemoryRegistry offers setReadOnly, so this test is not parameterised.
TEST(MemoryRegistryTest, ReadOnlyRootRefusesWriteRightsButReads) {
  MemoryRegistry reg;
  auto k = reg.createKey(Root::classesRoot, u"CLSID\\{x}", access::all);
  reg.setValue(k.key, u"AppID", RegValue::string(u"{x}"));
  reg.setReadOnly(Root::classesRoot, true);

  // This raw mask is refused once the root is read-only, while access::queryValue below is still
  // granted.
  EXPECT_EQ(reg.openKey(Root::classesRoot, u"CLSID\\{x}", 0x3F).status, RegStatus::accessDenied);
  EXPECT_EQ(reg.createKey(Root::classesRoot, u"CLSID\\{y}", access::write).status,
            RegStatus::accessDenied);
  auto readOnly = reg.openKey(Root::classesRoot, u"CLSID\\{x}", access::queryValue);
  ASSERT_EQ(readOnly.status, RegStatus::success);
  EXPECT_EQ(reg.queryValue(readOnly.key, u"AppID").value, RegValue::string(u"{x}"));
  // A handle opened before the rights went away cannot change the root either.
  EXPECT_EQ(reg.deleteValue(k.key, u"AppID"), RegStatus::accessDenied);
  // Only classesRoot was made read-only; currentUser still takes writes.
  EXPECT_EQ(reg.createKey(Root::currentUser, u"Software", access::all).status, RegStatus::success);
}

// ---- The hive file ------------------------------------------------------------------------

class HiveFileTest : public testing::TempHome {
 protected:
  fs::path hivePath() { return FileRegistry::defaultPath(); }

  // Uses ASSERT, which only returns from this helper, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop the test as well.
  void put(Registry& reg, std::u16string_view name, const RegValue& v) {
    auto k = reg.createKey(Root::currentUser, u"Software\\Suite", access::all);
    ASSERT_EQ(k.status, RegStatus::success);
    ASSERT_EQ(reg.setValue(k.key, name, v), RegStatus::success);
  }
  // A missing key returns the open's status with an empty value, so a missing key and a missing
  // value both read as fileNotFound.
  QueryResult get(Registry& reg, std::u16string_view name) {
    auto k = reg.openKey(Root::currentUser, u"Software\\Suite", access::read);
    if (k.status != RegStatus::success) return {k.status, {}};
    return reg.queryValue(k.key, name);
  }
};

TEST_F(HiveFileTest, LivesUnderTheConfigHomeAndSurvivesTheProgram) {
  // The ""s suffix makes a std::u16string of the whole literal, so the embedded \0 is kept. The
  // text mixes quotes, backslashes, control characters, non-ASCII text and a lone \xD800 unit, all
  // of which must survive the file format.
  const std::u16string odd =
      u"quote\" back\\slash\nline\r\ttab \0nul \u00e9\u20ac \U0001F600 \xD800 end"s;
  {
    FileRegistry reg(hivePath());
    ASSERT_NO_FATAL_FAILURE(put(reg, u"odd \"name\"", RegValue::string(odd)));
    ASSERT_NO_FATAL_FAILURE(put(reg, u"n", RegValue::dword(42)));
    auto empty = reg.createKey(Root::classesRoot, u"CLSID\\{empty key}", access::all);
    EXPECT_EQ(empty.status, RegStatus::success);
  }
  EXPECT_EQ(hivePath(), root() / "config" / "quillmate" / "registry.hive");
  ASSERT_TRUE(fs::exists(hivePath()));
  FileRegistry again(hivePath());
  EXPECT_EQ(get(again, u"odd \"name\"").value, RegValue::string(odd));
  EXPECT_EQ(get(again, u"n").value, RegValue::dword(42));
  // A key made with no values still persists, and is found under another case.
  EXPECT_EQ(again.openKey(Root::classesRoot, u"CLSID\\{Empty Key}", access::read).status,
            RegStatus::success);
}

TEST_F(HiveFileTest, ReadingWithoutAHiveMakesNoFile) {
  FileRegistry reg(hivePath());
  EXPECT_EQ(get(reg, u"x").status, RegStatus::fileNotFound);
  // A read with no hive must not create even the hive's folder.
  EXPECT_FALSE(fs::exists(hivePath().parent_path()));
}

TEST_F(HiveFileTest, AWriteCutOffBeforeTheRenameLeavesTheOldHive) {
  {
    FileRegistry reg(hivePath());
    ASSERT_NO_FATAL_FAILURE(put(reg, u"v", RegValue::string(u"old")));
  }
  const std::string before = readBytes(hivePath());
  {
    // The replace hook returns false, so the write stops before its rename, as a crash there
    // would.
    FileRegistry crashing(hivePath(), ReplaceOptions{[] { return false; }});
    auto k = crashing.createKey(Root::currentUser, u"Software\\Suite", access::all);
    EXPECT_EQ(crashing.setValue(k.key, u"v", RegValue::string(u"new")), RegStatus::ioFailed);
  }
  EXPECT_EQ(readBytes(hivePath()), before);
  FileRegistry after(hivePath());
  EXPECT_EQ(get(after, u"v").value, RegValue::string(u"old"));
  auto filesInFolder = [&] {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(hivePath().parent_path())) ++n;
    return n;
  };
  // After the cut-off write the folder holds three entries: the hive, its lock and the temporary
  // file.
  EXPECT_EQ(filesInFolder(), 3);  // the hive, its lock and the temporary file left behind
  // The next write clears what the crash left.
  ASSERT_NO_FATAL_FAILURE(put(after, u"v", RegValue::string(u"newer")));
  EXPECT_EQ(get(after, u"v").value, RegValue::string(u"newer"));
  // The next good write removes the stale temporary file, leaving two. A leftover temporary file
  // is not counted as damage, so setAside stays empty.
  EXPECT_EQ(filesInFolder(), 2);
  EXPECT_TRUE(after.setAside().empty());
}

TEST_F(HiveFileTest, ADamagedHiveIsSetAsideAndReported) {
  {
    FileRegistry reg(hivePath());
    ASSERT_NO_FATAL_FAILURE(put(reg, u"v", RegValue::string(u"kept")));
  }
  // Cut off in the middle, as a copy by hand or a full disk might leave it.
  std::string bytes = readBytes(hivePath());
  // Dropping the last 6 bytes cuts the file short, so it no longer ends as a whole hive must.
  const std::string damaged = bytes.substr(0, bytes.size() - 6);
  writeBytes(hivePath(), damaged);

  FileRegistry reg(hivePath());
  // The damaged hive reads as empty rather than as an error.
  EXPECT_EQ(get(reg, u"v").status, RegStatus::fileNotFound);
  ASSERT_EQ(reg.setAside().size(), 1u);
  EXPECT_EQ(readBytes(reg.setAside()[0]), damaged);
  EXPECT_NE(reg.lastDamage().find("set aside"), std::string::npos);
  // The damaged file is moved aside, not copied, so nothing is left at the hive's path until the
  // next write.
  EXPECT_FALSE(fs::exists(hivePath()));
  ASSERT_NO_FATAL_FAILURE(put(reg, u"v", RegValue::string(u"fresh")));
  EXPECT_EQ(get(reg, u"v").value, RegValue::string(u"fresh"));
  // The later write does not touch the set-aside copy.
  EXPECT_EQ(readBytes(reg.setAside()[0]), damaged);
}

TEST_F(HiveFileTest, WhatIsNoHiveFileIsSetAsideWithoutBeingRead) {
  // A pipe would hang a reader, /dev/zero would never end, a folder cannot be read at all.
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"too large",
       [](const fs::path& p) {
         std::string big = serializeHive(Hive{});
         // Inserts 17u << 20 (17,825,792) newline bytes after the header line. The file is
         // otherwise well formed but larger than the reader will take.
         big.insert(big.find('\n') + 1, std::string(17u << 20, '\n'));
         writeBytes(p, big);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder, so the set-aside from one case cannot count in the
    // next.
    fs::remove_all(hivePath().parent_path());
    fs::create_directories(hivePath().parent_path());
    ASSERT_NO_FATAL_FAILURE(c.make(hivePath()));
    FileRegistry reg(hivePath());
    EXPECT_EQ(get(reg, u"v").status, RegStatus::fileNotFound);
    auto aside = reg.takeSetAside();
    ASSERT_EQ(aside.size(), 1u);
    // symlink_status checks the set-aside entry itself. For the link case, that means the moved
    // link, not /dev/zero.
    EXPECT_TRUE(fs::exists(fs::symlink_status(aside[0])));
    // takeSetAside hands the list over and clears it, so a second call returns nothing.
    EXPECT_TRUE(reg.takeSetAside().empty());  // told once
    ASSERT_NO_FATAL_FAILURE(put(reg, u"v", RegValue::dword(1)));
    // The fresh hive is a regular file written at the path, not through whatever stood there.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(hivePath())));
  }
}

// Another program that holds the hive's lock for good (stopped, hung) is waited for only as long
// as any other lock: then the call says the hive is busy, and changes nothing.
TEST_F(HiveFileTest, AHiveHeldForGoodIsWaitedForWithinTheBoundAndSaidBusy) {
  FileRegistry reg(hivePath());
  ASSERT_NO_FATAL_FAILURE(put(reg, u"v", RegValue::dword(1)));
  locks::setLockWait(std::chrono::milliseconds(50));
  // The lock is a file beside the hive with ".lock" appended. It already exists because put()
  // wrote the hive.
  const int other = ::open((hivePath().string() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  // Both a read and a write give up with busy once the shortened wait runs out.
  EXPECT_EQ(get(reg, u"v").status, RegStatus::busy);
  EXPECT_EQ(reg.createKey(Root::currentUser, u"Software\\Other", access::all).status,
            RegStatus::busy);
  ::close(other);
  locks::setLockWait(std::chrono::seconds(4));
  EXPECT_EQ(get(reg, u"v").value, RegValue::dword(1));
  // The refused createKey left nothing behind once the lock was free.
  EXPECT_EQ(reg.openKey(Root::currentUser, u"Software\\Other", access::read).status,
            RegStatus::fileNotFound);
}

TEST_F(HiveFileTest, AChangeByAnotherProgramIsSeenAtTheNextCall) {
  FileRegistry mine(hivePath());
  // Two FileRegistry objects on one path stand for two programs; neither keeps its own stale copy
  // between calls.
  FileRegistry theirs(hivePath());
  ASSERT_NO_FATAL_FAILURE(put(mine, u"v", RegValue::dword(1)));
  EXPECT_EQ(get(theirs, u"v").value, RegValue::dword(1));
  ASSERT_NO_FATAL_FAILURE(put(theirs, u"v", RegValue::dword(2)));
  EXPECT_EQ(get(mine, u"v").value, RegValue::dword(2));
  fs::remove(hivePath());
  // Deleting the file outside both objects is seen at the next read.
  EXPECT_EQ(get(mine, u"v").status, RegStatus::fileNotFound);
}

// Another program that writes the hive while a change of it is being made (in place, or a file
// of its own renamed over it) keeps its write: the change is refused, and says so.
TEST_F(HiveFileTest, AHiveWrittenByAnotherProgramDuringAChangeIsLeft) {
  for (const bool inPlace : {true, false}) {
    SCOPED_TRACE(inPlace ? "in place" : "by rename");
    {
      FileRegistry theirs(hivePath());
      ASSERT_NO_FATAL_FAILURE(put(theirs, u"v", RegValue::string(u"theirs, a longer value")));
    }
    const std::string theirs = readBytes(hivePath());
    FileRegistry mine(hivePath());
    ASSERT_NO_FATAL_FAILURE(put(mine, u"v", RegValue::string(u"old")));
    // The hook runs just before mine replaces the hive. It either writes their bytes into the same
    // file, or renames a new file over the path.
    setBeforeReplaceForTesting([&](const fs::path&) {
      if (inPlace) {
        writeBytes(hivePath(), theirs);
      } else {
        const fs::path other = hivePath().parent_path() / "theirs";
        writeBytes(other, theirs);
        fs::rename(other, hivePath());
      }
    });
    auto k = mine.createKey(Root::currentUser, u"Software\\Suite", access::all);
    // Any failing status is accepted; the test only requires the change to be refused.
    EXPECT_NE(mine.setValue(k.key, u"v", RegValue::string(u"mine")), RegStatus::success);
    setBeforeReplaceForTesting(nullptr);
    EXPECT_EQ(readBytes(hivePath()), theirs);
    // mine's next read reflects their write, not its own cached "old".
    EXPECT_EQ(get(mine, u"v").value, RegValue::string(u"theirs, a longer value"));
  }
}

TEST_F(HiveFileTest, KeysNestBelowTheDepthLimitOnly) {
  std::u16string path;
  // kMaxHiveDepth levels of "k", with a trailing backslash that adds no level.
  for (std::size_t i = 0; i < kMaxHiveDepth; ++i) path += u"k\\";
  FileRegistry reg(hivePath());
  auto deepest = reg.createKey(Root::currentUser, path, access::all);
  ASSERT_EQ(deepest.status, RegStatus::success);
  EXPECT_EQ(reg.setValue(deepest.key, u"v", RegValue::dword(7)), RegStatus::success);
  // One level past the limit is refused as invalidParameter, not not-found or an I/O error.
  EXPECT_EQ(reg.createKey(Root::currentUser, path + u"k", access::all).status,
            RegStatus::invalidParameter);
  // Each key line names its level, not its whole path, so the file grows with the keys only.
  EXPECT_LT(fs::file_size(hivePath()), 20u * kMaxHiveDepth);
  FileRegistry again(hivePath());
  auto k = again.openKey(Root::currentUser, path, access::read);
  EXPECT_EQ(again.queryValue(k.key, u"V").value, RegValue::dword(7));
}

TEST(HiveTextTest, ValuesKeepTheirOrderAndAreFoundByNameAfterRemovals) {
  // A key named "k" with no values or subkeys.
  HiveKey key{u"k", {}, {}, {}};
  for (auto n : {u"delta", u"Alpha", u"charlie", u"bravo"}) key.addValue(n, RegValue::dword(1));
  EXPECT_TRUE(key.eraseValue(u"ALPHA"));
  // The first erase removed "Alpha" whatever the case, so a second attempt finds nothing.
  EXPECT_FALSE(key.eraseValue(u"alpha"));
  key.addValue(u"echo", RegValue::dword(2));
  std::vector<std::u16string> names;
  for (const auto& v : key.values) names.push_back(v.name);
  // Erasing closes the gap without reordering, and "echo" is appended at the end.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"delta", u"charlie", u"bravo", u"echo"}));
  for (auto n : {u"DELTA", u"charlie", u"Bravo", u"echo"}) {
    ASSERT_NE(key.findValue(n), nullptr);
    // findValue matches without regard to case but returns the stored entry, with its original
    // spelling.
    EXPECT_TRUE(base::equalsNoCase(key.findValue(n)->name, n));
  }
  EXPECT_EQ(key.findValue(u"alpha"), nullptr);
}

// The first form names a key's whole path on each line and has no level numbers.
TEST(HiveTextTest, TheFirstFormStillReads) {
  const std::string first =
      "suite registry hive 1\nkey \"HKEY_CLASSES_ROOT\"\nkey \"HKEY_CURRENT_USER\"\n"
      "key \"HKEY_CURRENT_USER\" \"Software\"\nkey \"HKEY_CURRENT_USER\" \"Software\" \"Suite\"\n"
      "value \"v\" sz \"text\"\nend\n";
  auto hive = parseHive(first);
  ASSERT_TRUE(hive);
  HiveKey* k = hive->find(Root::currentUser, {u"software", u"suite"});
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->findValue(u"v")->value, RegValue::string(u"text"));
  // Reading the first form and writing it back yields text that parses to an equal hive.
  EXPECT_EQ(parseHive(serializeHive(*hive)), hive);
}

// A hand-written or foreign hive may list keys in any order, in either form (the first one
// may name a key again): each is found all the same, and it is written back sorted.
TEST(HiveTextTest, KeysListedOutOfOrderAreFoundAndWrittenSorted) {
  // In the second form each line gives a level and one name under the last key of the level above.
  // In the first form "C" "Y" names the same key as "c" "y" again, which that form allows.
  for (const std::string text : {
           "suite registry hive 2\nkey 0 \"HKEY_CURRENT_USER\"\nkey 1 \"c\"\nkey 2 \"z\"\n"
           "key 2 \"y\"\nvalue \"v\" dword 7\nkey 1 \"B\"\nkey 1 \"a\"\nend\n",
           "suite registry hive 1\nkey \"HKEY_CURRENT_USER\" \"c\" \"z\"\n"
           "key \"HKEY_CURRENT_USER\" \"c\" \"y\"\nkey \"HKEY_CURRENT_USER\" \"B\"\n"
           "key \"HKEY_CURRENT_USER\" \"a\"\nkey \"HKEY_CURRENT_USER\" \"C\" \"Y\"\n"
           "value \"v\" dword 7\nend\n",
       }) {
    SCOPED_TRACE(text);
    auto hive = parseHive(text);
    ASSERT_TRUE(hive);
    for (const char16_t* name : {u"a", u"b", u"c"}) {
      EXPECT_NE(hive->find(Root::currentUser, {name}), nullptr) << base::toUtf8(name);
    }
    HiveKey* y = hive->find(Root::currentUser, {u"C", u"Y"});
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->findValue(u"v")->value, RegValue::dword(7));
    const std::string written = serializeHive(*hive);
    // Written back sorted without regard to case: "a" before "B", "y" before "z".
    EXPECT_LT(written.find("\"a\""), written.find("\"B\""));
    EXPECT_LT(written.find("\"y\""), written.find("\"z\""));
    EXPECT_EQ(parseHive(written), hive);
  }
}

TEST(HiveTextTest, RefusesWhatIsNotAWholeHive) {
  // The empty hive's text is the smallest whole hive; it is also reused to build the "after the
  // end" case.
  const std::string good = serializeHive(Hive{});
  ASSERT_TRUE(parseHive(good));
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"other file", "hello\n"},
      {"no end", "suite registry hive 1\nkey \"HKEY_CURRENT_USER\"\n"},
      {"level skipped", "suite registry hive 2\nkey 0 \"HKEY_CURRENT_USER\"\nkey 2 \"a\"\nend\n"},
      {"key twice",
       "suite registry hive 2\nkey 0 \"HKEY_CURRENT_USER\"\nkey 1 \"a\"\nkey 1 \"A\"\nend\n"},
      {"key twice, its root opened again",
       "suite registry hive 2\nkey 0 \"HKEY_CURRENT_USER\"\nkey 1 \"a\"\nkey 0 "
       "\"HKEY_CLASSES_ROOT\"\nkey 0 \"HKEY_CURRENT_USER\"\nkey 1 \"A\"\nend\n"},
      {"too deep",
       [] {
         std::string t = "suite registry hive 2\nkey 0 \"HKEY_CURRENT_USER\"\n";
         // Levels 1 through kMaxHiveDepth + 1 under the root, one deeper than createKey accepts.
         for (std::size_t i = 1; i <= kMaxHiveDepth + 1; ++i)
           t += "key " + std::to_string(i) + " \"k\"\n";
         return t + "end\n";
       }()},
      {"last line unended", "suite registry hive 1\nend"},
      {"after the end", good + "key \"HKEY_CURRENT_USER\"\n"},
      {"unknown root", "suite registry hive 1\nkey \"HKEY_USERS\"\nend\n"},
      {"value before a key", "suite registry hive 1\nvalue \"a\" dword 1\nend\n"},
      {"open quote", "suite registry hive 1\nkey \"HKEY_CURRENT_USER\" \"abc\nend\n"},
      {"bad escape", "suite registry hive 1\nkey \"HKEY_CURRENT_USER\" \"a\\q\"\nend\n"},
      {"bad number",
       "suite registry hive 1\nkey \"HKEY_CURRENT_USER\"\nvalue \"a\" dword x\nend\n"},
      {"number too big",
       "suite registry hive 1\nkey \"HKEY_CURRENT_USER\"\nvalue \"a\" dword 4294967296\nend\n"},
      {"value twice",
       "suite registry hive 1\nkey \"HKEY_CURRENT_USER\"\nvalue \"a\" dword 1\nvalue \"A\" "
       "dword 2\nend\n"},
  };
  for (const auto& c : cases) {
    std::string why;
    // Every case must be refused and must also give a reason in `why`.
    EXPECT_FALSE(parseHive(c.text, &why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
}

}  // namespace
}  // namespace sys
