// The application opens and saves documents through the file format.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "access_lists.h"
#include "docx_test_util.h"
#include "platform/forms/scripted_host.h"
#include "platform/system/access_rules.h"
#include "platform/system/atomic_file.h"
#include "platform/system/clock.h"
#include "platform/system/edit_marks.h"
#include "platform/system/file_locks.h"
#include "platform/system/platform_info.h"
#include "platform/system/real_files.h"
#include "platform/word/application/application.h"
#include "platform/word/application/command_bars.h"
#include "platform/word/application/user_folders.h"
#include "platform/word/document/range.h"
#include "platform/word/document/sections.h"
#include "platform/word/document/shapes.h"
#include "platform/word/docx/zip_package.h"
#include "platform/word/text/error.h"
#include "platform/word/word_test_util.h"

namespace word::docx::testing {
namespace {

class DocxApplication : public ::testing::Test {
 protected:
  DocxApplication() { app.setDocumentFiles(&files); }
  std::u16string copyOf(const std::string& name) {
    std::filesystem::copy_file(fixture(name), folder / name);
    return base::fromUtf8((folder / name).string());
  }
  TempFolder folder;
  DocxFiles files;
  Application app;
};

// What a python-docx script prints of a saved document, opened as d.
std::string readByPython(const std::string& bytes, const std::string& script,
                         const TempFolder& folder) {
  const std::filesystem::path out = folder / "new.docx";
  {
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    o << bytes;
  }
  return runPython("import docx, sys\nd = docx.Document(sys.argv[1])\n" + script, out, folder);
}

TEST_F(DocxApplication, OpenEditSaveAndOpenAgain) {
  std::u16string path = copyOf("structure.docx");
  auto doc = app.documents().open(path);
  EXPECT_EQ(app.activeDocument(), doc);
  EXPECT_EQ(doc->fullName(), path);
  EXPECT_EQ(doc->name(), u"structure.docx");
  EXPECT_TRUE(doc->saved());
  // Opening it again gives the open document.
  EXPECT_EQ(app.documents().open(path), doc);
  EXPECT_EQ(app.documents().count(), 1);

  doc->range(0, 0).insertBefore(u"Edited ");
  EXPECT_FALSE(doc->saved());
  doc->save();
  EXPECT_TRUE(doc->saved());
  doc->close();
  auto again = app.documents().open(path);
  EXPECT_EQ(storyText(*again, StoryType::mainText).substr(0, 12), u"Edited Intro");
  // Nothing is left beside the file once it is closed.
  again->close();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(DocxApplication, SaveAsATemplateAndFailedSaves) {
  auto doc = app.documents().add();
  doc->content().setText(u"Keys");
  std::u16string tpl = base::fromUtf8((folder / "Keys.dotx").string());
  doc->saveAs(tpl);
  EXPECT_EQ(doc->fullName(), tpl);
  auto package = ZipPackage::read(sys::readWholeFile(folder / "Keys.dotx").value());
  ASSERT_TRUE(package.ok());
  EXPECT_NE(package.value().find("[Content_Types].xml")->bytes.find("template.main+xml"),
            std::string::npos);

  // A folder that does not exist: Word's error, and the document keeps its name.
  std::u16string nowhere = base::fromUtf8((folder / "no such folder" / "x.docx").string());
  EXPECT_EQ(word::testing::errorOf([&] { doc->saveAs(nowhere); }), Error::kCommandFailed);
  EXPECT_EQ(doc->fullName(), tpl);
}

TEST_F(DocxApplication, AFileMarkedReadOnlyIsNotReplaced) {
  std::u16string path = copyOf("structure.docx");
  const auto before = sys::readWholeFile(folder / "structure.docx").value();
  std::filesystem::permissions(folder / "structure.docx", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  auto doc = app.documents().open(path);
  doc->range(0, 0).insertBefore(u"Edited ");
  EXPECT_EQ(word::testing::errorOf([&] { doc->save(); }), Error::kCommandFailed);
  EXPECT_FALSE(doc->saved());
  EXPECT_EQ(sys::readWholeFile(folder / "structure.docx").value(), before);
  std::filesystem::permissions(folder / "structure.docx", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  doc->save();
  EXPECT_TRUE(doc->saved());
}

// Runs what in a child process as a user other than root (nobody, when the tests run as
// root, a member of the groups given), with the given folder its own; what it returns (""
// when all went well) comes back.
std::string asAnotherUser(const std::filesystem::path& folder,
                          const std::function<std::string()>& what,
                          const std::vector<gid_t>& groups = {}) {
  constexpr uid_t kNobody = 65534;
  if (::geteuid() == 0 && ::chown(folder.c_str(), kNobody, kNobody) != 0) return "chown failed";
  int pipe[2];
  if (::pipe(pipe) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    std::string said;
    if (::geteuid() == 0 && (::setgroups(groups.size(), groups.data()) != 0 ||
                             ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      said = "could not become nobody";
    } else {
      try {
        said = what();
      } catch (const std::exception& e) {
        said = std::string("raised: ") + e.what();
      }
    }
    (void)!::write(pipe[1], said.data(), said.size());
    ::_exit(0);
  }
  ::close(pipe[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
  ::close(pipe[0]);
  int how = 0;
  ::waitpid(child, &how, 0);
  if (!WIFEXITED(how)) return "the child died: " + said;
  return said;
}

// Saves of files named in ways that once went wrong, by a user who is not root (whom no
// permission stops): each is written where named, or refused with the reason.
TEST_F(DocxApplication, SavesAsAUserWhoMayNotWriteEverything) {
  struct Target {
    const char* what;
    std::string name;  // as the document is opened: a bare name is in the current folder
    bool anotherOwns;  // the file is root's, 0644, in the user's folder
  };
  const Target targets[] = {
      {"another owner's file", "other.docx", true},
      {"a 250-byte name", std::string(245, 'n') + ".docx", false},
      {"a bare name", "x.docx", false},
  };
  std::string notRun;
  for (const Target& t : targets) {
    SCOPED_TRACE(t.what);
    if (t.anotherOwns && ::geteuid() != 0) {
      notRun += std::string(notRun.empty() ? "" : "; ") + t.what;
      continue;
    }
    const std::filesystem::path mine = folder / t.what;
    std::filesystem::create_directory(mine);
    const std::filesystem::path file = mine / std::filesystem::path(t.name).filename();
    std::filesystem::copy_file(fixture("structure.docx"), file);
    const std::string before = sys::readWholeFile(file).value();
    if (!t.anotherOwns && ::geteuid() == 0) {
      ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    }
    const std::string said = asAnotherUser(mine, [&]() -> std::string {
      if (::chdir(mine.c_str()) != 0) return "chdir failed";
      auto doc = app.documents().open(
          base::fromUtf8(t.name.find('/') == std::string::npos ? t.name : file.string()));
      if (doc->fullName() != base::fromUtf8(file.string())) return "opened under another name";
      doc->range(0, 0).insertBefore(u"Edited ");
      std::string refusal;
      try {
        doc->save();
      } catch (const Error& e) {
        refusal = e.what();
      }
      if (t.anotherOwns) {
        if (refusal.find("read-only") == std::string::npos) return "saved: " + refusal;
        if (doc->saved()) return "marked saved";
        sys::RealFiles files;
        if (files.writeText(file, u"text").status.ok()) return "written as text";
        return "";
      }
      if (!refusal.empty()) return "refused: " + refusal;
      if (!doc->saved()) return "not marked saved";
      auto again = readFile(file);
      if (!again.ok()) return "unreadable: " + again.status().detail;
      if (storyText(*again.value(), StoryType::mainText).substr(0, 7) != u"Edited ")
        return "the edit is not in the file";
      doc->close();
      for (const auto& entry : std::filesystem::directory_iterator(mine)) {
        if (entry.path() != file) return "left beside it: " + entry.path().filename().string();
      }
      return "";
    });
    EXPECT_EQ(said, "");
    if (t.anotherOwns) {
      EXPECT_EQ(sys::readWholeFile(file).value(), before);
    }
  }
  if (!notRun.empty()) GTEST_SKIP() << "not run: " << notRun << ": only root can give a file away";
}

// A document the user may write in a folder he may not write can be saved neither through a new
// file nor in place (its old bytes are kept beside it meanwhile): it is read-only from its
// open, as its title says, not only at its first save.
TEST_F(DocxApplication, AWritableFileInAFolderTheUserMayNotWriteIsReadOnlyFromItsOpen) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can act as another user";
  const std::filesystem::path locked = folder / "locked";
  std::filesystem::create_directory(locked);
  ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
  const std::filesystem::path file = locked / "d.docx";
  std::filesystem::copy_file(fixture("structure.docx"), file);
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  const std::string before = sys::readWholeFile(file).value();
  std::filesystem::create_directory(folder / "home");
  const std::string said = asAnotherUser(folder / "home", [&]() -> std::string {
    auto doc = app.documents().open(base::fromUtf8(file.string()));
    if (!doc->readOnlyInPlace()) return "opened as writable";
    doc->range(0, 0).insertBefore(u"Edited ");
    try {
      doc->save();
    } catch (const Error& e) {
      if (std::string(e.what()).find("read-only") == std::string::npos) return e.what();
      return doc->saved() ? "marked saved" : "";
    }
    return "saved";
  });
  EXPECT_EQ(said, "");
  EXPECT_EQ(sys::readWholeFile(file).value(), before);
}

// A document whose save by a writer was cut off, opened by a user given it since, who may not
// open what the save kept: the open is refused as a save cut off, not as a file too large.
TEST_F(DocxApplication, AnOpenRefusedForACutOffSaveSaysSo) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can play another user of a shared group";
  constexpr uid_t kWriter = 4321;
  constexpr gid_t kUsers = 4400;
  const std::u16string path = copyOf("structure.docx");
  const std::filesystem::path file = folder / "structure.docx";
  ASSERT_EQ(::chown(file.c_str(), 0, kUsers), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
  const std::string bytes = sys::readWholeFile(file).value();
  const std::filesystem::path keep = folder / ".structure.docx.old77-1";
  {
    char record[80];
    std::snprintf(record, sizeof record, "%020d %020zu %020zu\n", 2, bytes.size(), bytes.size());
    std::ofstream(keep) << "in-place keep 3\n" << record << bytes << bytes;
  }
  ASSERT_EQ(::chown(keep.c_str(), kWriter, kUsers), 0);
  ASSERT_EQ(::chmod(keep.c_str(), 0660), 0);
  sys::setUserGroupsForTesting([](uid_t user) {
    return user == kWriter ? std::vector<gid_t>{kUsers} : std::vector<gid_t>{};
  });
  const std::string said = asAnotherUser(folder.path(), [&]() -> std::string {
    sys::VirtualClock clock;
    forms::ScriptedHost host(clock);
    host.setFailureHandler([](const std::string&) {});
    DocxFiles files;
    Application word(&host);
    word.setDocumentFiles(&files);
    try {
      (void)word.documents().open(path);
    } catch (const Error& e) {
      return e.what();
    }
    return "opened";
  });
  sys::setUserGroupsForTesting(nullptr);
  EXPECT_NE(said.find("was cut off"), std::string::npos) << said;
  EXPECT_EQ(said.find("larger"), std::string::npos) << said;
}

// A file at a keep's name beside a shared document that this user cannot read (another's
// private file) is no keep: the open says nothing of it, a document that does not read fails for
// its own reason, and a save is done.
TEST_F(DocxApplication, AnotherUsersPrivateFileAtAKeepsNameHoldsNoOneUp) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can play another user of a shared group";
  constexpr gid_t kUsers = 4400;
  for (const bool readable : {true, false}) {
    SCOPED_TRACE(readable ? "a document that reads" : "a document cut short");
    const std::u16string path = copyOf("structure.docx");
    const std::filesystem::path file = folder / "structure.docx";
    ASSERT_EQ(::chown(file.c_str(), 0, kUsers), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
    if (!readable) std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    const std::string before = sys::readWholeFile(file).value();
    const std::filesystem::path keep = folder / ".structure.docx.old99999-0";
    {
      std::ofstream planted(keep);
      planted << "in-place keep 3\n" << std::string(400, '0');
    }
    ASSERT_EQ(::chmod(keep.c_str(), 0600), 0);
    const std::string said =
        asAnotherUser(folder.path(),
                      [&]() -> std::string {
                        sys::VirtualClock clock;
                        forms::ScriptedHost host(clock);
                        host.setFailureHandler([](const std::string&) {});
                        DocxFiles files;
                        Application word(&host);
                        word.setDocumentFiles(&files);
                        word.setVisible(true);
                        if (!readable) {
                          try {
                            (void)word.documents().open(path);
                          } catch (const Error& e) {
                            return std::string(e.what()).find("cut off") == std::string::npos
                                       ? ""
                                       : "failed: " + std::string(e.what());
                          }
                          return "opened";
                        }
                        auto doc = word.documents().open(path);
                        doc->range(0, 0).insertBefore(u"Edited ");
                        try {
                          doc->save();
                        } catch (const Error& e) {
                          return "refused: " + std::string(e.what());
                        }
                        doc->close(SaveOptions::doNotSave);
                        return host.messageBoxes().empty() ? "" : "told something";
                      },
                      {kUsers});
    EXPECT_EQ(said, "");
    EXPECT_TRUE(std::filesystem::exists(keep));
    EXPECT_EQ(sys::readWholeFile(file).value() == before, !readable);
    std::filesystem::remove(keep);
    std::filesystem::remove(file);
  }
}

// A document another program is writing in place (its save holds the content lock) is opened
// once that save is done, never half written; one that stays held is said to be in use.
TEST_F(DocxApplication, AnOpenDuringASaveInPlaceWaitsOrSaysInUse) {
  const std::u16string path = copyOf("structure.docx");
  const std::filesystem::path file = folder / "structure.docx";
  sys::locks::setLockWait(std::chrono::milliseconds(50));
  {
    sys::InPlaceLock saving;
    ASSERT_TRUE(saving.take(file).ok());
    try {
      (void)app.documents().open(path);
      ADD_FAILURE() << "read while a save held it";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
    }
  }
  sys::locks::setLockWait(std::chrono::seconds(4));
  EXPECT_EQ(app.documents().open(path)->fullName(), path);
}

TEST_F(DocxApplication, ASecondOpenOfAnOpenFileIsReadOnly) {
  const std::u16string path = copyOf("structure.docx");
  const std::filesystem::path owner = folder / "~$structure.docx";
  app.setUserName(u"First");
  auto first = app.documents().open(path);
  ASSERT_TRUE(std::filesystem::exists(owner));

  // Another program, or another user, opening the file is told who has it and given a
  // read-only copy; without a person to ask it gets one all the same.
  sys::VirtualClock clock;
  forms::ScriptedHost host(clock);
  DocxFiles otherFiles;
  Application other(&host);
  other.setDocumentFiles(&otherFiles);
  other.setVisible(true);
  host.answerMsgBox(forms::vbOK, u"locked for editing by 'First'");
  auto second = other.documents().open(path);
  EXPECT_TRUE(second->readOnly());
  second->range(0, 0).insertBefore(u"Lost ");
  EXPECT_EQ(word::testing::errorOf([&] { second->save(); }), Error::kCommandFailed);
  second->close(SaveOptions::doNotSave);
  host.answerMsgBox(forms::vbCancel, u"locked for editing by 'First'");
  EXPECT_EQ(word::testing::errorOf([&] { other.documents().open(path); }), Error::kCommandFailed);
  EXPECT_EQ(other.documents().count(), 0);
  other.setVisible(false);
  EXPECT_TRUE(other.documents().open(path)->readOnly());
  other.documents().close(SaveOptions::doNotSave);

  // The first keeps its file: its save goes through, and closing takes the mark away.
  first->range(0, 0).insertBefore(u"Kept ");
  first->save();
  first->close();
  EXPECT_FALSE(std::filesystem::exists(owner));
  EXPECT_FALSE(other.documents().open(path)->readOnly());
  EXPECT_TRUE(std::filesystem::exists(owner));
  other.documents().close(SaveOptions::doNotSave);
  EXPECT_FALSE(std::filesystem::exists(owner));

  // A mark left by a process that is gone is taken over.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  {
    std::ofstream left(owner);
    left << "Crashed\n" << gone << "\n";
  }
  EXPECT_FALSE(app.documents().open(path)->readOnly());
  EXPECT_EQ(storyText(*app.activeDocument(), StoryType::mainText).substr(0, 5), u"Kept ");
  app.documents().close(SaveOptions::doNotSave);
  EXPECT_FALSE(std::filesystem::exists(owner));
  EXPECT_TRUE(host.verifyDone());
}

// Save As onto a file another Word has open for editing is refused as Open gives a read-only
// copy: the holder's next save would replace what it wrote. Once let go, it is written.
TEST_F(DocxApplication, SaveAsOntoAFileAnotherHoldsIsRefused) {
  const std::u16string path = copyOf("structure.docx");
  const std::string before = sys::readWholeFile(folder / "structure.docx").value();
  app.setUserName(u"First");
  auto held = app.documents().open(path);
  DocxFiles otherFiles;
  Application other;
  other.setDocumentFiles(&otherFiles);
  auto doc = other.documents().add();
  doc->content().setText(u"Theirs");
  EXPECT_EQ(word::testing::errorOf([&] { doc->saveAs(path); }), Error::kCommandFailed);
  EXPECT_TRUE(sys::readWholeFile(folder / "structure.docx").value() == before);
  EXPECT_NE(doc->fullName(), path);
  held->close(SaveOptions::doNotSave);
  doc->saveAs(path);
  EXPECT_EQ(doc->fullName(), path);
  EXPECT_TRUE(app.documents().open(path)->readOnly());
  app.documents().close(SaveOptions::doNotSave);
  // The mark of a file the Save As makes has the file's rights, not a private mark's.
  doc->saveAs(base::fromUtf8((folder / "made.docx").string()));
  EXPECT_EQ(
      std::filesystem::status(folder / "~$made.docx").permissions(),
      std::filesystem::status(folder / "made.docx").permissions() & std::filesystem::perms(0666));
  other.documents().close(SaveOptions::doNotSave);
}

// The owner file a member of the document's group makes has that group and what the document
// gives it; one who is not a member gives its own group nothing.
TEST_F(DocxApplication, TheOwnerFilesGroupIsTheDocumentsOrNone) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can play another user of a shared group";
  const struct group* users = ::getgrnam("users");
  if (!users) GTEST_SKIP() << "no group users";
  const gid_t shared = users->gr_gid;
  constexpr gid_t kNogroup = 65534;
  struct Case {
    const char* who;
    std::vector<gid_t> groups;
    gid_t group;  // the owner file's
    mode_t mode;
  };
  const Case cases[] = {
      {"a member of the group", {shared}, shared, 0660},
      {"not a member", {}, kNogroup, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    const std::filesystem::path place = folder / c.who;
    std::filesystem::create_directory(place);
    const std::filesystem::path file = place / "shared.docx";
    std::filesystem::copy_file(fixture("structure.docx"), file);
    ASSERT_EQ(::chown(file.c_str(), 0, shared), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0660), 0);
    EXPECT_EQ(asAnotherUser(
                  place,
                  [&]() -> std::string {
                    ::umask(0);
                    return sys::claimOwnerFile(file, "Them");
                  },
                  c.groups),
              "");
    struct stat st {};
    ASSERT_EQ(::stat((place / "~$shared.docx").c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, c.group);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
  }
}

// The first line of an owner file, its user.
std::string markedUser(const std::filesystem::path& owner) {
  const std::string text = sys::readWholeFile(owner).value();
  return text.substr(0, text.find('\n'));
}

TEST_F(DocxApplication, TheOwnerFileIsTheFilesWhateverNameItComesBy) {
  const std::u16string path = copyOf("structure.docx");
  std::filesystem::permissions(folder / "structure.docx", std::filesystem::perms(0600));
  std::filesystem::create_directory(folder / "links");
  std::filesystem::create_symlink("../structure.docx", folder / "links" / "link.docx");
  const std::filesystem::path owner = folder / "~$structure.docx";

  // Opened by the link: the mark is the file's, as private as it, and names the login name
  // while the option name is the default.
  auto byLink = app.documents().open(base::fromUtf8((folder / "links" / "link.docx").string()));
  EXPECT_FALSE(byLink->readOnly());
  ASSERT_TRUE(std::filesystem::exists(owner));
  EXPECT_FALSE(std::filesystem::exists(folder / "links" / "~$link.docx"));
  EXPECT_EQ(std::filesystem::status(owner).permissions() & ~std::filesystem::perms(0600),
            std::filesystem::perms::none);
  const std::string login = base::toUtf8(sys::RealPlatformInfo().loginName().value_or(u""));
  EXPECT_EQ(markedUser(owner), login);

  // By its name, another Application gets it read-only.
  DocxFiles otherFiles;
  Application other;
  other.setDocumentFiles(&otherFiles);
  EXPECT_TRUE(other.documents().open(path)->readOnly());
  other.documents().close(SaveOptions::doNotSave);
  byLink->close(SaveOptions::doNotSave);
  EXPECT_FALSE(std::filesystem::exists(owner));

  // By another name of the file itself (a hard link) there is no mark to find: the lock on the
  // file tells. It goes to the file a save puts in place, and with the close.
  auto hardLink = [&](const char* name) {
    std::filesystem::create_hard_link(folder / "structure.docx", folder / name);
    return base::fromUtf8((folder / name).string());
  };
  const std::u16string hard = hardLink("hard.docx");
  auto first = app.documents().open(path);
  EXPECT_FALSE(first->readOnly());
  EXPECT_TRUE(other.documents().open(hard)->readOnly());
  other.documents().close(SaveOptions::doNotSave);
  EXPECT_FALSE(std::filesystem::exists(folder / "~$hard.docx"));
  first->range(0, 0).insertBefore(u"Saved ");
  first->save();
  const std::u16string afterSave = hardLink("after.docx");
  EXPECT_TRUE(other.documents().open(afterSave)->readOnly());
  other.documents().close(SaveOptions::doNotSave);
  first->close(SaveOptions::doNotSave);
  EXPECT_FALSE(other.documents().open(afterSave)->readOnly());
  other.documents().close(SaveOptions::doNotSave);

  // A mark whose process id another program has now, or that started after the mark was made,
  // is taken over.
  int ready[2];
  ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
  const pid_t foreign = ::fork();
  ASSERT_GE(foreign, 0);
  if (foreign == 0) {
    ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ready[1]);
  char none;
  (void)::read(ready[0], &none, 1);  // the end comes with the exec
  ::close(ready[0]);
  const std::string marks[] = {
      "Foreign\n" + std::to_string(foreign) + "\n",
      "Earlier\n" + std::to_string(::getpid()) + "\n1\n",
  };
  app.setUserName(u"Second");
  for (const std::string& mark : marks) {
    SCOPED_TRACE(mark);
    ASSERT_TRUE(sys::replaceWholeFile(owner, mark).ok());
    EXPECT_FALSE(app.documents().open(path)->readOnly());
    EXPECT_EQ(markedUser(owner), "Second");
    app.documents().close(SaveOptions::doNotSave);
  }
  ::kill(foreign, SIGKILL);
  ::waitpid(foreign, nullptr, 0);

  // A mark another user may not read is not his to take over.
  if (::geteuid() != 0) GTEST_SKIP() << "a mark of another user: only root can make one";
  const std::filesystem::path shared = folder / "shared";
  std::filesystem::create_directory(shared);
  std::filesystem::copy_file(fixture("structure.docx"), shared / "s.docx");
  const std::filesystem::path privateMark = shared / "~$s.docx";
  ASSERT_TRUE(
      sys::replaceWholeFile(privateMark, "Root\n" + std::to_string(::getpid()) + "\n").ok());
  std::filesystem::permissions(privateMark, std::filesystem::perms(0600));
  EXPECT_EQ(asAnotherUser(shared,
                          [&]() -> std::string {
                            DocxFiles theirFiles;
                            Application theirs;
                            theirs.setDocumentFiles(&theirFiles);
                            auto doc = theirs.documents().open(
                                base::fromUtf8((shared / "s.docx").string()));
                            if (!doc->readOnly()) return "opened for editing";
                            doc->close(SaveOptions::doNotSave);
                            return std::filesystem::exists(privateMark) ? "" : "mark removed";
                          }),
            "");
}

TEST_F(DocxApplication, WithoutAFileFormatNothingIsRead) {
  Application plain;
  EXPECT_EQ(word::testing::errorOf([&] { plain.documents().open(copyOf("settings.docx")); }),
            Error::kFileNotFound);
  auto doc = plain.documents().add();
  doc->saveAs(base::fromUtf8((folder / "memory.docx").string()));
  EXPECT_FALSE(std::filesystem::exists(folder / "memory.docx"));
}

TEST_F(DocxApplication, TheAttachedTemplateAndStyleUpdatingAreKept) {
  std::u16string tpl = base::fromUtf8((folder / "Letter Head.dotx").string());
  auto letter = app.documents().add(u"", true);
  letter->saveAs(tpl);
  letter->close();
  std::u16string path = base::fromUtf8((folder / "memo.docx").string());
  auto doc = app.documents().add();
  EXPECT_EQ(word::testing::errorOf([&] { doc->setAttachedTemplate(u"/nowhere/x.dotx"); }),
            Error::kFileNotFound);
  EXPECT_TRUE(doc->saved());
  doc->setAttachedTemplate(tpl);
  doc->setUpdateStylesOnOpen(true);
  EXPECT_FALSE(doc->saved());
  doc->saveAs(path);

  auto package = ZipPackage::read(sys::readWholeFile(folder / "memo.docx").value()).value();
  std::string settings = package.find("word/settings.xml")->bytes;
  EXPECT_NE(settings.find("<w:attachedTemplate r:id=\"rId1\"/><w:linkStyles/>"), std::string::npos)
      << settings;
  std::string rels = package.find("word/_rels/settings.xml.rels")->bytes;
  EXPECT_NE(rels.find("Letter%20Head.dotx\" TargetMode=\"External\""), std::string::npos) << rels;
  doc->close();

  doc = app.documents().open(path);
  ASSERT_TRUE(doc->attachedTemplate());
  EXPECT_EQ(doc->attachedTemplate()->fullName(), tpl);
  EXPECT_TRUE(doc->updateStylesOnOpen());

  // A template that is gone leaves Normal attached, and the file keeps naming it.
  doc->close();
  std::filesystem::remove(folder / "Letter Head.dotx");
  {
    Application later;
    later.setDocumentFiles(&files);
    auto gone = later.documents().open(path);
    EXPECT_EQ(gone->attachedTemplate(), later.normalTemplate());
    gone->content().insertBefore(u"x");
    gone->save();
  }
  package = ZipPackage::read(sys::readWholeFile(folder / "memo.docx").value()).value();
  EXPECT_NE(package.find("word/_rels/settings.xml.rels")->bytes.find("Letter%20Head"),
            std::string::npos);

  // Attaching Normal takes the name and its relationship away.
  doc = app.documents().open(path);
  doc->setAttachedTemplate(u"Normal");
  doc->setUpdateStylesOnOpen(false);
  doc->save();
  package = ZipPackage::read(sys::readWholeFile(folder / "memo.docx").value()).value();
  EXPECT_EQ(package.find("word/settings.xml")->bytes.find("attachedTemplate"), std::string::npos);
  EXPECT_EQ(package.find("word/settings.xml")->bytes.find("linkStyles"), std::string::npos);
  EXPECT_FALSE(package.has("word/_rels/settings.xml.rels"));
}

// A picture is read and taken by its bytes as it is inserted: what is no picture is refused
// there with the reason and leaves the document as it was; one taken is saved as it was read,
// though its file went or changed since.
TEST_F(DocxApplication, APictureIsReadWhenInsertedAndRefusedThereWithTheReason) {
  const std::string png = tinyPicture("png");
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    std::string told;  // after the file's path; "" when the picture goes in
    std::function<void(const std::filesystem::path&)> after = {};
  };
  const Case cases[] = {
      {"pipe.png", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       ": not a regular file"},
      {"folder.png", [](const auto& p) { std::filesystem::create_directory(p); },
       ": not a regular file"},
      {"notes.png",
       [](const auto& p) {
         ASSERT_TRUE(sys::replaceWholeFile(p, "plain text, not a picture").ok());
       },
       ": the file is not a picture (PNG, JPEG, GIF or BMP)"},
      {"signature.png",
       [](const auto& p) {
         ASSERT_TRUE(sys::replaceWholeFile(p, std::string("\x89PNG\r\n\x1A\n", 8)).ok());
       },
       ": the file is not a picture (PNG, JPEG, GIF or BMP)"},
      {"gone.png", [](const auto&) {}, ": No such file or directory"},
      {"removed.png", [&](const auto& p) { ASSERT_TRUE(sys::replaceWholeFile(p, png).ok()); }, "",
       [](const auto& p) { std::filesystem::remove(p); }},
      {"replaced.png", [&](const auto& p) { ASSERT_TRUE(sys::replaceWholeFile(p, png).ok()); }, "",
       [](const auto& p) { ASSERT_TRUE(sys::replaceWholeFile(p, "GIF89a another").ok()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = folder / c.name;
    ASSERT_NO_FATAL_FAILURE(c.make(file));
    auto doc = app.documents().add();
    doc->content().setText(u"a picture: ");
    const std::u16string name = base::fromUtf8(file.string());
    if (!c.told.empty()) {
      try {
        doc->inlineShapes().addPicture(name, doc->range(11, 11));
        ADD_FAILURE() << "taken";
      } catch (const Error& e) {
        EXPECT_EQ(e.description(), "The picture could not be inserted: " + file.string() + c.told);
      }
      EXPECT_EQ(doc->content().text(), u"a picture: \r");
      EXPECT_EQ(doc->inlineShapes().count(), 0);
      continue;
    }
    doc->inlineShapes().addPicture(name, doc->range(11, 11));
    ASSERT_NO_FATAL_FAILURE(c.after(file));
    const std::string bytes = saved(*doc);
    EXPECT_EQ(packagePart(bytes, "word/media/image1.png"), png);
    EXPECT_EQ(reopen(*doc)->inlineShapes().count(), 1);
  }
}

// A new document takes its template's sections whole: each one's page setup, header and
// footer (a picture in one), the landscape last one's too, which the template's final
// paragraph mark carries. Normal, a template given to Add and a new template alike. The first
// section's header shows at once (its footer none: the template's is section two's), is saved
// once, and saved as edited.
// The ways to a new document: on Normal, on a template given by its name, and a new template.
struct NewDocument {
  const char* name;
  bool named;
  bool newTemplate;
};
constexpr NewDocument kNewDocuments[] = {
    {"on Normal", false, false},
    {"on a template given", true, false},
    {"a new template", false, true},
};

TEST_F(DocxApplication, ANewDocumentTakesItsTemplatesSectionsWhole) {
  const UserFolders folders = userFoldersUnder(folder.path() / "user");
  makeUserFolders(folders);
  std::filesystem::copy_file(fixture("sections.docx"),
                             std::filesystem::path(folders.userTemplates) / "Normal.dotx");
  const std::u16string other = copyOf("sections.docx");
  const std::vector<SectionSeen> sections = {
      {"One a", "Header of section one", false},
      {"Two a", "Header of section two [picture]", true, "Footer of section two"}};
  Application word(nullptr, folders);
  word.setDocumentFiles(&files);
  for (const NewDocument& c : kNewDocuments) {
    SCOPED_TRACE(c.name);
    auto doc = word.documents().add(c.named ? other : u"", c.newTemplate);
    EXPECT_EQ(doc->sections().count(), 2);
    EXPECT_EQ(doc->sections().item(2).pageSetup().orientation(), Orientation::landscape);
    EXPECT_TRUE(doc->saved());
    EXPECT_EQ(doc->sections().item(1).header().text(), u"Header of section one\r");
    EXPECT_EQ(doc->sections().item(1).footer().text(), u"\r");
    const std::string bytes = saved(*doc);
    EXPECT_EQ(savedSections(bytes), sections);
    EXPECT_EQ(unnamedHeaderParts(bytes), std::vector<std::string>{});
    auto again = readPackage(bytes, u"again.docx");
    ASSERT_TRUE(again.ok()) << again.status().detail;
    EXPECT_EQ(savedSections(saved(*again.value())), sections);

    Range header = doc->sections().item(1).header();
    header.setRange(0, header.end() - 1);
    header.setText(u"Edited header");
    const std::string edited = saved(*doc);
    EXPECT_EQ(savedSections(edited),
              (std::vector<SectionSeen>{{"One a", "Edited header"}, sections[1]}));
    EXPECT_EQ(unnamedHeaderParts(edited), std::vector<std::string>{});
    auto editedAgain = readPackage(edited, u"edited.docx");
    ASSERT_TRUE(editedAgain.ok()) << editedAgain.status().detail;
    EXPECT_EQ(editedAgain.value()->sections().item(1).header().text(), u"Edited header\r");
    doc->close(SaveOptions::doNotSave);
  }
}

// A new document keeps what its template's file defines: a paragraph and a table style the
// text names, the theme, and its settings (even pages' own headers, a mail merge's data
// source), on Normal as on a template given, and in a new template.
TEST_F(DocxApplication, ANewDocumentKeepsItsTemplatesStylesThemeAndEvenPages) {
  auto package = ZipPackage::read(sys::readWholeFile(fixture("python_docx_default.docx")).value());
  ASSERT_TRUE(package.ok());
  ZipPackage& p = package.value();
  std::string body = p.find("word/document.xml")->bytes;
  body.replace(body.find("<w:p><w:r><w:t>First"), 5,
               "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>");
  body.replace(body.find("<w:tblPr>"), 9, "<w:tblPr><w:tblStyle w:val=\"TableGrid\"/>");
  p.put("word/document.xml", body);
  std::string settings = p.find("word/settings.xml")->bytes;
  settings.insert(settings.find("<w:characterSpacingControl"), "<w:evenAndOddHeaders/>");
  settings.insert(settings.find("<w:compat>"),
                  "<w:mailMerge><w:mainDocumentType w:val=\"formLetters\"/><w:dataSource "
                  "r:id=\"rIdData\"/></w:mailMerge>");
  p.put("word/settings.xml", settings);
  p.put("word/_rels/settings.xml.rels",
        "<?xml version=\"1.0\"?>\n<Relationships xmlns=\"http://schemas.openxmlformats.org/"
        "package/2006/relationships\"><Relationship Id=\"rIdData\" Type=\"http://schemas."
        "openxmlformats.org/officeDocument/2006/relationships/mailMergeSource\" "
        "Target=\"file:///data.csv\" TargetMode=\"External\"/></Relationships>");
  p.put("word/theme/theme1.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a:theme xmlns:a=\"http://schemas."
        "openxmlformats.org/drawingml/2006/main\" name=\"Plain\"><a:themeElements/></a:theme>");
  std::string types = p.find("[Content_Types].xml")->bytes;
  types.insert(types.rfind("</Types>"),
               "<Override PartName=\"/word/theme/theme1.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>");
  p.put("[Content_Types].xml", types);
  std::string rels = p.find("word/_rels/document.xml.rels")->bytes;
  rels.insert(rels.rfind("</Relationships>"),
              "<Relationship Id=\"rIdTheme\" Type=\"http://schemas.openxmlformats.org/"
              "officeDocument/2006/relationships/theme\" Target=\"theme/theme1.xml\"/>");
  p.put("word/_rels/document.xml.rels", rels);
  const std::string bytes = p.write().value();

  const UserFolders folders = userFoldersUnder(folder.path() / "user");
  makeUserFolders(folders);
  const std::filesystem::path named = folder / "styled.dotx";
  for (const std::filesystem::path& at :
       {std::filesystem::path(folders.userTemplates) / "Normal.dotx", named}) {
    std::ofstream out(at, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  const bool python = std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") == 0;
  Application word(nullptr, folders);
  word.setDocumentFiles(&files);
  for (const NewDocument& c : kNewDocuments) {
    SCOPED_TRACE(c.name);
    auto doc = word.documents().add(c.named ? base::fromUtf8(named.string()) : u"", c.newTemplate);
    const std::string written = saved(*doc);
    doc->close(SaveOptions::doNotSave);
    const std::string main = packagePart(written, "word/document.xml");
    const std::string styles = packagePart(written, "word/styles.xml");
    for (const char* id : {"Heading1", "TableGrid"}) {
      EXPECT_NE(main.find(std::string("w:val=\"") + id + "\""), std::string::npos) << id;
      EXPECT_NE(styles.find(std::string("w:styleId=\"") + id + "\""), std::string::npos) << id;
    }
    EXPECT_NE(packagePart(written, "word/settings.xml").find("<w:evenAndOddHeaders/>"),
              std::string::npos);
    // The mail merge's data source stays named.
    EXPECT_NE(packagePart(written, "word/_rels/settings.xml.rels").find("Id=\"rIdData\""),
              std::string::npos);
    EXPECT_NE(packagePart(written, "word/_rels/document.xml.rels").find("/theme\""),
              std::string::npos);
    EXPECT_NE(packagePart(written, "word/theme/theme1.xml").find("name=\"Plain\""),
              std::string::npos);
    if (!python) continue;  // the file is not opened in another reader
    EXPECT_EQ(readByPython(written,
                           "print(d.paragraphs[0].style.name, \"|\", d.tables[0].style.name, "
                           "\"|\",\n"
                           "      d.settings.odd_and_even_pages_header_footer)\n",
                           folder),
              "Heading 1 | Table Grid | True\n");
  }
  // A Normal of no file gives its even pages too: the new document writes a settings part.
  app.normalTemplate()->document()->setEvenAndOddHeaders(true);
  auto doc = app.documents().add();
  EXPECT_NE(packagePart(saved(*doc), "word/settings.xml").find("<w:evenAndOddHeaders/>"),
            std::string::npos);
  doc->close(SaveOptions::doNotSave);
}

// A letterhead template made of a document with a floating picture in its first paragraph, a
// rectangle in its second and "Tail" last: its parts, the body and the settings edited.
std::string letterhead(const std::function<void(ZipPackage&, std::string& body)>& edit) {
  auto package = ZipPackage::read(sys::readWholeFile(fixture("floating_pictures.docx")).value());
  EXPECT_TRUE(package.ok());
  std::string body = package.value().find("word/document.xml")->bytes;
  edit(package.value(), body);
  package.value().put("word/document.xml", body);
  return package.value().write().value();
}

// The floating picture's run, and the template's paragraphs one by one.
std::string floatingRun(const std::string& body) {
  const auto start = body.rfind("<w:r>", body.find("<w:drawing>"));
  return body.substr(start, body.find("</w:r>", start) + 6 - start);
}
std::string paragraph(const std::string& body, int n) {
  std::size_t at = 0;
  for (int i = 1; i < n; ++i) at = body.find("</w:p>", at) + 6;
  at = body.find("<w:p>", at);
  return body.substr(at, body.find("</w:p>", at) + 6 - at);
}

// A header part of one paragraph, its text and what follows it, the floating picture's image
// related as the body relates it.
void addHeader(ZipPackage& package, std::string& body, const std::string& name,
               const std::string& kind, const std::string& inner) {
  package.put("word/" + name,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:hdr xmlns:w=\"" + std::string(kWordNs) +
                  "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                  "relationships\" xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
                  "wordprocessingDrawing\"><w:p>" +
                  inner + "</w:p></w:hdr>");
  package.put("word/_rels/" + name + ".rels",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://"
              "schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId2\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
              "Target=\"media/image1.png\"/></Relationships>");
  std::string types = package.find("[Content_Types].xml")->bytes;
  types.insert(types.rfind("</Types>"),
               "<Override PartName=\"/word/" + name +
                   "\" ContentType=\"application/vnd.openxmlformats-officedocument."
                   "wordprocessingml.header+xml\"/>");
  package.put("[Content_Types].xml", types);
  std::string rels = package.find("word/_rels/document.xml.rels")->bytes;
  rels.insert(rels.rfind("</Relationships>"),
              "<Relationship Id=\"rId" + name +
                  "\" Type=\"http://schemas.openxmlformats.org/"
                  "officeDocument/2006/relationships/header\" Target=\"" +
                  name + "\"/>");
  package.put("word/_rels/document.xml.rels", rels);
  const auto last = body.rfind("<w:sectPr>") + 10;
  body.insert(last, "<w:headerReference w:type=\"" + kind + "\" r:id=\"rId" + name + "\"/>");
}

// A new document takes all of its template's text, headers and footers and what shows them:
// a floating logo in a one-paragraph header, a floating picture in the last paragraph (their
// images in the file), and even pages' own headers.
TEST_F(DocxApplication, ANewDocumentTakesTheFloatingPicturesAndEvenPagesOfItsTemplate) {
  struct Case {
    const char* name;
    std::function<void(ZipPackage&, std::string&)> edit;
    std::u16string text;                // of the new document
    std::vector<SectionSeen> sections;  // saved
    int bodyDrawings;                   // floating ones in the saved main part
    const char* reader;                 // even pages on, and the last section's even header
  };
  const Case cases[] = {
      {"a header with a floating logo",
       [](ZipPackage& p, std::string& body) {
         addHeader(p, body, "header1.xml", "default",
                   "<w:r><w:t>Logo header</w:t></w:r>" + floatingRun(body));
       },
       u"Before  after\rShaped\rTail\r",
       {{"Befor", "Logo header [picture]"}},
       2,
       "False \n"},
      {"a header holding only a floating logo",
       [](ZipPackage& p, std::string& body) {
         addHeader(p, body, "header1.xml", "default", floatingRun(body));
       },
       u"Before  after\rShaped\rTail\r",
       {{"Befor", " [picture]"}},
       2,
       "False \n"},
      {"a last paragraph with a floating picture",
       [](ZipPackage&, std::string& body) {
         const std::string first = paragraph(body, 1), tail = paragraph(body, 3);
         body.erase(body.find(tail), tail.size());
         body.erase(body.find(first), first.size());
         body.insert(body.find("<w:sectPr>"), first);
       },
       u"Shaped\rBefore  after\r",
       {{"Shape", ""}},
       2,
       "False \n"},
      {"several sections, even pages with their own header",
       [](ZipPackage& p, std::string& body) {
         const std::string first = paragraph(body, 1);
         std::string parted = first;
         parted.insert(parted.find("</w:pPr>"),
                       "<w:sectPr><w:type w:val=\"nextPage\"/></w:sectPr>");
         body.replace(body.find(first), first.size(), parted);
         addHeader(p, body, "header1.xml", "default", "<w:r><w:t>Odd header</w:t></w:r>");
         addHeader(p, body, "header2.xml", "even", "<w:r><w:t>Even header</w:t></w:r>");
         std::string settings = p.find("word/settings.xml")->bytes;
         settings.insert(settings.rfind("</w:settings>"), "<w:evenAndOddHeaders/>");
         p.put("word/settings.xml", settings);
       },
       u"Before  after\fShaped\rTail\r",
       {{"Befor", ""}, {"Shape", "Odd header"}},
       2,
       "True Even header\n"},
  };
  const bool python = std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") == 0;
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A name of its own: a template once loaded stays as it was read.
    const std::filesystem::path file = folder / ("letterhead" + std::to_string(++row) + ".dotx");
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << letterhead(c.edit);
    }
    auto doc = app.documents().add(base::fromUtf8(file.string()));
    EXPECT_EQ(doc->content().text(), c.text);
    const std::string bytes = saved(*doc);
    EXPECT_EQ(savedSections(bytes), c.sections);
    EXPECT_EQ(occurrences(packagePart(bytes, "word/document.xml"), "<wp:anchor "), c.bodyDrawings);
    EXPECT_EQ(unnamedHeaderParts(bytes), std::vector<std::string>{});
    doc->close(SaveOptions::doNotSave);
    if (!python) continue;  // the file is not opened in another reader
    EXPECT_EQ(readByPython(bytes,
                           "s = d.sections[-1]\n"
                           "on = d.settings.odd_and_even_pages_header_footer\n"
                           "print(on, s.even_page_header.paragraphs[0].text if on else \"\")\n",
                           folder),
              c.reader);
  }
}

TEST_F(DocxApplication, NormalKeepsTheBarsAsTheyWereLastSeen) {
  const UserFolders folders = userFoldersUnder(folder.path() / "user");
  makeUserFolders(folders);
  {
    // Nothing changed: Normal is not written.
    Application first(nullptr, folders);
    first.setDocumentFiles(&files);
    first.documents().add();
    first.quit();
  }
  const std::u16string normalName = [&] {
    Application probe(nullptr, folders);
    return probe.normalTemplate()->fullName();
  }();
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(base::toUtf8(normalName))));
  {
    Application first(nullptr, folders);
    first.setDocumentFiles(&files);
    auto doc = first.documents().add();
    // Set in the document's view of the bars: the last document open leaves them as Word's.
    first.commandBars().item(u"Standard").setProtection(barProtection::noCustomize);
    first.commandBars().item(u"Formatting").setVisible(false);
    CommandBarControl bold = first.commandBars().item(u"Formatting").controls().item(3);
    first.clipboard().setPicture(Picture{u"B!"});
    bold.pasteFace();
    bold.setStyle(ButtonStyle::icon);
    CommandBarControl mine = first.commandBars().add(u"Mine").controls().add();
    mine.setCaption(u"&Go");
    mine.setOnAction(u"Tools.Go");
    doc->close();
    first.quit();
  }
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(base::toUtf8(normalName))));
  Application next(nullptr, folders);
  next.setDocumentFiles(&files);
  next.normalTemplate();
  auto doc = next.documents().add();
  EXPECT_EQ(next.commandBars().item(u"Standard").protection(), barProtection::noCustomize);
  EXPECT_FALSE(next.commandBars().item(u"Formatting").visible());
  CommandBarControl bold = next.commandBars().item(u"Formatting").controls().item(3);
  EXPECT_EQ(bold.face().data, u"B!");
  EXPECT_EQ(bold.style(), ButtonStyle::icon);
  EXPECT_EQ(bold.caption(), u"&Bold");
  CommandBar mine = next.commandBars().item(u"Mine");
  EXPECT_EQ(mine.context(), next.normalTemplate()->fullName());
  ASSERT_EQ(mine.controls().count(), 1);
  EXPECT_EQ(mine.controls().item(1).caption(), u"&Go");
  EXPECT_EQ(mine.controls().item(1).onAction(), u"Tools.Go");
  // Locked still: the lock is the bar's, not the run's.
  EXPECT_EQ(word::testing::errorOf([&] { next.commandBars().item(u"Standard").controls().add(); }),
            kOfficeMethodFailed);
}

// Another file put at an open document's name (a link to someone's file, or a file of its own)
// is not the document: its save is refused with the reason, the other file is left as it was,
// and the document stays open and unsaved.
TEST_F(DocxApplication, ASaveAfterTheNameWasReplacedIsRefusedAndTheOtherFileKept) {
  struct Case {
    const char* name;
    bool link;
  };
  for (const Case& c : {Case{"a link to another file", true}, Case{"another file", false}}) {
    SCOPED_TRACE(c.name);
    const std::u16string path = copyOf("structure.docx");
    const std::string name = base::toUtf8(path);
    auto doc = app.documents().open(path);
    doc->range(0, 0).insertBefore(u"Edited ");
    const std::filesystem::path other = folder / "notes.txt";
    { std::ofstream(other) << "someone's notes"; }
    ASSERT_EQ(::rename(name.c_str(), (folder / "away.docx").c_str()), 0);
    if (c.link) {
      ASSERT_EQ(::symlink(other.c_str(), name.c_str()), 0);
    } else {
      ASSERT_EQ(::link(other.c_str(), name.c_str()), 0);
    }
    try {
      doc->save();
      ADD_FAILURE() << "saved";
    } catch (const Error& e) {
      EXPECT_NE(e.description().find("replaced by another file"), std::string::npos)
          << e.description();
    }
    EXPECT_FALSE(doc->saved());
    std::ifstream in(other);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone's notes");
    doc->close(SaveOptions::doNotSave);
    std::filesystem::remove(name);
    std::filesystem::remove(other);
    std::filesystem::remove(folder / "away.docx");
  }
}

// Save As onto the document's own name after another file was put there: the user chose the
// name (and confirmed replacing what stands there), so the document is written there.
TEST_F(DocxApplication, SaveAsOntoItsOwnNameTakenByAnotherFileWritesIt) {
  const std::u16string path = copyOf("structure.docx");
  const std::string name = base::toUtf8(path);
  auto doc = app.documents().open(path);
  doc->range(0, 0).insertBefore(u"Edited ");
  ASSERT_EQ(::rename(name.c_str(), (folder / "away.docx").c_str()), 0);
  { std::ofstream(name) << "another file"; }
  doc->saveAs(path);
  EXPECT_TRUE(doc->saved());
  doc->close();
  auto again = app.documents().open(path);
  EXPECT_EQ(storyText(*again, StoryType::mainText).substr(0, 12), u"Edited Intro");
  again->close();
}

// The bytes of structure.docx with its text starting "Theirs ": another user's version of it.
std::string theirVersion(const TempFolder& folder) {
  const std::filesystem::path theirs = folder / "theirs.docx";
  std::filesystem::copy_file(fixture("structure.docx"), theirs);
  DocxFiles files;
  Application app;
  app.setDocumentFiles(&files);
  auto doc = app.documents().open(base::fromUtf8(theirs.string()));
  doc->range(0, 0).insertBefore(u"Theirs ");
  doc->close(SaveOptions::save);
  std::string bytes = sys::readWholeFile(theirs).value();
  std::filesystem::remove(theirs);
  return bytes;
}

// Another user writes the document between this Word's read of it and its hold: by a file
// renamed over it, in place, or he moves it away. The Word reads it again, or opens it
// read-only: its save never puts back what it read over the other's write, nor makes the
// moved file anew as its own.
TEST_F(DocxApplication, AWriteBetweenTheReadAndTheHoldIsNeverWrittenOver) {
  const std::string theirs = theirVersion(folder);
  enum class How { rename, inPlace, moveAway };
  struct Case {
    const char* name;
    How how;
  };
  for (const Case& c : {Case{"by rename", How::rename}, Case{"in place", How::inPlace},
                        Case{"moved away", How::moveAway}}) {
    SCOPED_TRACE(c.name);
    const std::u16string path = copyOf("structure.docx");
    const std::string name = base::toUtf8(path);
    ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
    std::string said = "no read";
    bool done = false;
    files.setMomentHookForTesting([&](DocxFiles::Moment at, const std::u16string&) {
      if (at != DocxFiles::Moment::read || std::exchange(done, true)) return;
      said = asAnotherUser(folder.path(), [&]() -> std::string {
        if (c.how == How::moveAway) {
          return ::rename(name.c_str(), (name + ".away").c_str()) == 0 ? "" : "no move";
        }
        const std::string to = c.how == How::rename ? name + ".new" : name;
        const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return "no open";
        const bool wrote =
            ::write(fd, theirs.data(), theirs.size()) == static_cast<ssize_t>(theirs.size());
        ::close(fd);
        if (!wrote) return "no write";
        if (c.how == How::rename && ::rename(to.c_str(), name.c_str()) != 0) return "no rename";
        return "";
      });
    });
    auto doc = app.documents().open(path);
    files.setMomentHookForTesting({});
    ASSERT_EQ(said, "");
    if (c.how == How::moveAway) {
      EXPECT_TRUE(doc->readOnly());
      doc->range(0, 0).insertBefore(u"Mine ");
      EXPECT_EQ(word::testing::errorOf([&] { doc->save(); }), Error::kCommandFailed);
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(name)));
      std::filesystem::remove(name + ".away");
    } else {
      EXPECT_FALSE(doc->readOnly());
      EXPECT_EQ(storyText(*doc, StoryType::mainText).substr(0, 7), u"Theirs ");
      doc->range(0, 0).insertBefore(u"Mine ");
      doc->save();
      auto again = DocxFiles().open(path);
      EXPECT_EQ(storyText(*again, StoryType::mainText).substr(0, 12), u"Mine Theirs ");
    }
    doc->close(SaveOptions::doNotSave);
    std::filesystem::remove(name);
  }
}

// Once held, the document is saved only over the file as it read or last saved it: a write by
// another program is refused, also one that put the file's time back, or one at the very write; a
// file moved away or deleted is made again with its mode, group and access list, or, where the
// saver cannot give it that group, not at all, and never over another file put at its name.
TEST_F(DocxApplication, ASaveMeetsWhatHappenedToTheFileSinceItWasRead) {
  enum class What {
    writtenInPlace,
    writtenWhileSaving,
    writtenAtTheWrite,
    timePutBack,
    deleted,
    movedAway,
    movedAwayListed,
    movedAwayAndTaken,
  };
  struct Case {
    const char* name;
    What what;
    bool saved;
    const char* said;
  };
  // Its own owner and group, and a named user who may write it: its group bits show the mask.
  const std::string list =
      suite_testing::kernelAcl({{suite_testing::kOwner, 6, suite_testing::kNoId},
                                {suite_testing::kUser, 6, 65534},
                                {suite_testing::kOwningGroup, 4, suite_testing::kNoId},
                                {suite_testing::kMask, 6, suite_testing::kNoId},
                                {suite_testing::kOthers, 0, suite_testing::kNoId}});
  for (const Case& c : {
           Case{"written in place", What::writtenInPlace, false, "changed by another program"},
           Case{"written in place while the package is built", What::writtenWhileSaving, false,
                "changed by another program"},
           Case{"written in place at the write itself", What::writtenAtTheWrite, false,
                "changed by another program"},
           Case{"written in place, the same size, its time put back", What::timePutBack, false,
                "changed by another program"},
           Case{"deleted", What::deleted, true, ""},
           Case{"moved away", What::movedAway, true, ""},
           Case{"moved away, with an access list", What::movedAwayListed, true, ""},
           Case{"moved away, another file put at its name as it is saved", What::movedAwayAndTaken,
                false, "Another file was put at this name"},
       }) {
    SCOPED_TRACE(c.name);
    const std::u16string path = copyOf("structure.docx");
    const std::string name = base::toUtf8(path);
    ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
    if (c.what == What::movedAwayListed) {
      ASSERT_TRUE(suite_testing::setAttribute(name, "system.posix_acl_access", list));
    }
    auto doc = app.documents().open(path);
    ASSERT_FALSE(doc->readOnly());
    doc->range(0, 0).insertBefore(u"Mine ");
    const auto append = [&] {
      std::ofstream(name, std::ios::binary | std::ios::app) << "appended";
    };
    if (c.what == What::writtenInPlace) {
      append();
    } else if (c.what == What::writtenWhileSaving) {
      files.setMomentHookForTesting([&](DocxFiles::Moment m, const std::u16string&) {
        if (m == DocxFiles::Moment::saving) append();
      });
    } else if (c.what == What::writtenAtTheWrite) {
      sys::setBeforeReplaceForTesting([&](const std::filesystem::path&) { append(); });
    } else if (c.what == What::timePutBack) {
      struct stat was {};
      ASSERT_EQ(::stat(name.c_str(), &was), 0);
      const int fd = ::open(name.c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      EXPECT_EQ(::pwrite(fd, "X", 1, was.st_size / 2), 1);
      const timespec times[2] = {was.st_atim, was.st_mtim};
      EXPECT_EQ(::futimens(fd, times), 0);
      ::close(fd);
    } else if (c.what == What::deleted) {
      ASSERT_EQ(::unlink(name.c_str()), 0);
    } else {
      ASSERT_EQ(::rename(name.c_str(), (name + ".away").c_str()), 0);
    }
    if (c.what == What::movedAwayAndTaken) {
      files.setMomentHookForTesting([&](DocxFiles::Moment m, const std::u16string&) {
        if (m == DocxFiles::Moment::saving) std::ofstream(name) << "his";
      });
    }
    if (c.saved) {
      doc->save();
      struct stat made {};
      ASSERT_EQ(::stat(name.c_str(), &made), 0);
      if (c.what == What::movedAwayListed) {
        EXPECT_EQ(made.st_mode & 07777, 0660u);
        EXPECT_EQ(suite_testing::attributeOf(name, "system.posix_acl_access"), list);
      } else {
        EXPECT_EQ(made.st_mode & 07777, 0640u);
      }
    } else {
      try {
        doc->save();
        ADD_FAILURE() << "saved";
      } catch (const Error& e) {
        EXPECT_NE(e.description().find(c.said), std::string::npos) << e.description();
      }
      EXPECT_FALSE(doc->saved());
      if (c.what == What::movedAwayAndTaken) {
        EXPECT_EQ(sys::readWholeFile(name).value(), "his");
      }
    }
    files.setMomentHookForTesting(nullptr);
    sys::setBeforeReplaceForTesting(nullptr);
    doc->close(SaveOptions::doNotSave);
    std::filesystem::remove(name);
    std::filesystem::remove(name + ".away");
  }

  // A file of a group the saver is no member of, moved away: made again it would be his
  // group's, shut to the file's own.
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as another user";
  const std::u16string path = copyOf("structure.docx");
  const std::string name = base::toUtf8(path);
  ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
  const std::string said = asAnotherUser(folder.path(), [&]() -> std::string {
    DocxFiles theirFiles;
    Application their;
    their.setDocumentFiles(&theirFiles);
    auto doc = their.documents().open(path);
    doc->range(0, 0).insertBefore(u"Mine ");
    if (::rename(name.c_str(), (name + ".away").c_str()) != 0) return "no move";
    try {
      doc->save();
      return "saved";
    } catch (const Error& e) {
      return e.description();
    }
  });
  EXPECT_NE(said.find("moved or deleted"), std::string::npos) << said;
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(name)));
}

// A document or template named by a link another member put in a shared folder, leading to a
// file of the user's own, is not opened through it: the reason is told, and his file is left.
TEST_F(DocxApplication, NeitherADocumentNorATemplateOpensThroughAnotherMembersLink) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make another user's link";
  const std::filesystem::path own = folder / "own";
  const std::filesystem::path shared = folder / "shared";
  std::filesystem::create_directory(own);
  std::filesystem::create_directory(shared);
  ASSERT_EQ(::chmod(own.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  std::filesystem::copy_file(fixture("structure.docx"), own / "thesis.docx");
  std::filesystem::copy_file(fixture("template.dotx"), own / "letters.dotx");
  struct Case {
    const char* name;
    const char* file;
    bool asTemplate;
  };
  for (const Case& c :
       {Case{"a document", "thesis.docx", false}, Case{"a template", "letters.dotx", true}}) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path planted = shared / c.file;
    ASSERT_EQ(::symlink((own / c.file).c_str(), planted.c_str()), 0);
    ASSERT_EQ(::lchown(planted.c_str(), 65534, 65534), 0);
    const std::string before = sys::readWholeFile(own / c.file).value();
    const std::u16string name = base::fromUtf8(planted.string());
    try {
      if (c.asTemplate) {
        app.loadTemplate(name);
      } else {
        app.documents().open(name);
      }
      ADD_FAILURE() << "opened";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), Error::kCommandFailed);
      EXPECT_NE(e.description().find("link another user made"), std::string::npos)
          << e.description();
    }
    EXPECT_EQ(app.documents().count(), 0);
    EXPECT_EQ(sys::readWholeFile(own / c.file).value(), before);
  }
}

// Another program puts another file at the name, or writes the file in place, between the open's
// stamp of the file and its read: the version the document keeps is of the file whose bytes it
// read, so that its save compares with what it holds.
TEST_F(DocxApplication, AnOpenKeepsTheVersionOfTheFileItRead) {
  const std::string theirs = theirVersion(folder);
  struct Case {
    const char* name;
    bool inPlace;
  };
  for (const Case& c : {Case{"another file renamed over it", false}, Case{"in place", true}}) {
    SCOPED_TRACE(c.name);
    const std::u16string path = copyOf("structure.docx");
    const std::string name = base::toUtf8(path);
    bool done = false;
    files.setMomentHookForTesting([&](DocxFiles::Moment at, const std::u16string&) {
      if (at != DocxFiles::Moment::opened || std::exchange(done, true)) return;
      const std::string to = c.inPlace ? name : name + ".new";
      std::ofstream(to, std::ios::binary | std::ios::trunc) << theirs;
      if (!c.inPlace) std::filesystem::rename(to, name);
    });
    auto doc = files.open(path);
    files.setMomentHookForTesting({});
    EXPECT_TRUE(done);
    // Theirs is read only where it was written into the very file opened.
    EXPECT_EQ(storyText(*doc, StoryType::mainText).substr(0, 7) == u"Theirs ", c.inPlace);
    EXPECT_EQ(doc->fileVersion() == files.version(path), c.inPlace);
    std::filesystem::remove(name);
  }
}

// A template loaded, given entries, then moved away by another program: its save (as the quit's)
// makes it again with the mode and group it had, not as a new file of the saver's.
TEST_F(DocxApplication, ATemplateMovedAwayWhileLoadedIsMadeAgainAsItWas) {
  const std::filesystem::path file = folder / "letters.dotx";
  std::filesystem::copy_file(fixture("template.dotx"), file);
  const gid_t group = ::geteuid() == 0 ? 65534 : ::getegid();
  ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), group), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0660), 0);
  const std::u16string name = base::fromUtf8(file.string());
  const auto loaded = app.loadTemplate(name);
  loaded->document()->autoText().put(u"alpha", RichText::plain(u"A"));
  std::filesystem::rename(file, folder / "away.dotx");
  loaded->save();
  struct stat made {};
  ASSERT_EQ(::stat(file.c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 07777, 0660u);
  EXPECT_EQ(made.st_gid, group);
  DocxFiles again;
  EXPECT_NE(again.open(name)->autoText().find(u"alpha"), nullptr);
}

// Save As onto a name where nothing stood makes a file of this user's: another user's file that
// appears there while the package is built, or after the file made was renamed away, is left
// his, and the document is not saved into it.
TEST_F(DocxApplication, SaveAsNeverWritesIntoAFileThatAppearedAtTheName) {
  const std::filesystem::path target = folder / "chosen.docx";
  const std::u16string chosen = base::fromUtf8(target.string());
  const auto plant = [&] {
    return asAnotherUser(folder.path(), [&]() -> std::string {
      const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
      if (fd < 0) return "no file made";
      const bool wrote = ::write(fd, "his", 3) == 3 && ::fchmod(fd, 0666) == 0;
      ::close(fd);
      return wrote ? "" : "no write";
    });
  };
  const auto stillHis = [&] {
    struct stat st {};
    return ::stat(target.c_str(), &st) == 0 && sys::readWholeFile(target).value() == "his" &&
           (::geteuid() != 0 || st.st_uid == 65534);
  };
  auto doc = app.documents().add();
  doc->content().setText(u"Mine");
  const std::u16string before = doc->fullName();

  std::string said = "no save";
  files.setMomentHookForTesting([&](DocxFiles::Moment at, const std::u16string&) {
    if (at == DocxFiles::Moment::saving) said = plant();
  });
  try {
    doc->saveAs(chosen);
    ADD_FAILURE() << "saved";
  } catch (const Error& e) {
    EXPECT_NE(e.description().find("free when it was chosen"), std::string::npos)
        << e.description();
  }
  files.setMomentHookForTesting({});
  EXPECT_EQ(said, "");
  EXPECT_EQ(doc->fullName(), before);
  EXPECT_TRUE(stillHis());
  EXPECT_FALSE(std::filesystem::exists(folder / "~$chosen.docx"));

  // Made, then renamed away and his put there: the next save is refused.
  std::filesystem::remove(target);
  doc->saveAs(chosen);
  std::filesystem::rename(target, folder / "away.docx");
  ASSERT_EQ(plant(), "");
  doc->content().setText(u"Mine again");
  EXPECT_EQ(word::testing::errorOf([&] { doc->save(); }), Error::kCommandFailed);
  EXPECT_TRUE(stillHis());
  doc->close(SaveOptions::doNotSave);
}

// A quit whose save of Normal meets another Word's hold on it waits for it once: the reason is
// told, and Normal is asked about as it closes, not saved a second time.
TEST_F(DocxApplication, AQuitWaitsForAHeldNormalOnce) {
  struct CountingFiles : DocxFiles {
    std::shared_ptr<void> holdForMerge(const std::u16string& fullName,
                                       const std::string& asRead) override {
      ++holds;
      return DocxFiles::holdForMerge(fullName, asRead);
    }
    int holds = 0;
  };
  const UserFolders folders = userFoldersUnder(folder.path() / "user");
  makeUserFolders(folders);
  sys::VirtualClock clock;
  forms::ScriptedHost host(clock);
  const std::u16string normal = [&] {
    Application probe(nullptr, folders);
    return probe.normalTemplate()->fullName();
  }();
  std::filesystem::copy_file(fixture("template.dotx"), base::toUtf8(normal));
  CountingFiles counting;
  Application word(&host, folders);
  word.setDocumentFiles(&counting);
  word.normalTemplate();
  auto doc = word.documents().add();
  word.commandBars().item(u"Formatting").setVisible(false);
  doc->close(SaveOptions::doNotSave);

  DocxFiles another;
  const std::shared_ptr<void> held = another.holdForMerge(normal, "");
  ASSERT_NE(held, nullptr);
  sys::locks::setLockWait(std::chrono::milliseconds(20));
  host.answerMsgBox(forms::vbOK, u"in use by another program");
  host.answerMsgBox(forms::vbNo, u"Normal");
  word.quit(SaveOptions::promptToSaveChanges);
  sys::locks::setLockWait(std::chrono::seconds(4));
  EXPECT_EQ(counting.holds, 1);
  EXPECT_TRUE(host.verifyDone());
}

}  // namespace
}  // namespace word::docx::testing
