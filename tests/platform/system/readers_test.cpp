// Files the programs read for themselves, put in their places as something odd: each reader
// tells the user the file and why it cannot be read (or, where no one is told, takes its
// default), within bounded time and memory, and no save that follows replaces the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/text.h"
#include "encryption/file_access.h"
#include "encryption/main_window.h"
#include "platform/forms/buttons.h"
#include "platform/forms/scripted_host.h"
#include "platform/forms/user.h"
#include "platform/system/memory_registry.h"
#include "platform/system/real_files.h"
#include "platform/system/secure_random.h"
#include "platform/system/seeded_generator.h"
#include "platform/system/xdg.h"
#include "platform/word/application/application.h"
#include "platform/word/application/options.h"
#include "platform/word/document/proofing.h"
#include "platform/word/docx/docx_file.h"
#include "platform/word/text/error.h"
#include "temp_home.h"
#include "wordtools/framework/text_file_store.h"
#include "wordtools/framework/tool_fixture.h"

namespace sys {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kReader = 4321;  // the user whose programs read, when we may act as him

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

std::string toldBy(const forms::ScriptedHost& host) {
  std::string all;
  for (const auto& box : host.messageBoxes()) all += base::toUtf8(box.prompt) + "\n";
  return all;
}

// A scripted host for a child: what it was not told to expect is answered by default.
struct ChildHost {
  VirtualClock clock;
  forms::ScriptedHost host{clock};
  ChildHost() {
    host.setFailureHandler([](const std::string&) {});
  }
};

struct Reader {
  const char* name;
  const char* file;  // where the program looks for it, under its folder
  // Reads the file as the program does, then saves what the program would save there; what
  // the user was told.
  std::function<std::string(const fs::path& folder, const fs::path& file)> readThenSave;
  // A reader that tells no one passes the file over for its default; readThenSave then says
  // only what went wrong.
  bool tells = true;
};

const Reader kReaders[] = {
    {"proofing list", "Proofing/grammar.txt",
     [](const fs::path& folder, const fs::path&) {
       word::Proofing proofing;
       word::loadProofingFolder(proofing, folder / "Proofing");
       return joined(proofing.takeUnreadable());
     }},
    {"custom dictionary", "Proofing/custom.dic",
     [](const fs::path&, const fs::path& file) {
       word::Proofing proofing;
       proofing.useCustomDictionary(file);
       proofing.addWord(u"zebra");
       return joined(proofing.takeUnreadable());
     }},
    {"document", "letter.docx",
     [](const fs::path&, const fs::path& file) -> std::string {
       word::docx::DocxFiles files;
       try {
         files.open(base::fromUtf8(file.string()));
       } catch (const word::Error& e) {
         return e.description();
       }
       return {};
     }},
    {"tool setting file", "Word/Macros/Formatter Setting.txt",
     [](const fs::path& folder, const fs::path&) {
       ChildHost child;
       word::Application word{&child.host};
       word.options().setDefaultFilePath(word::FilePathKind::program,
                                         base::fromUtf8((folder / "Word").string()));
       MemoryRegistry registry;
       RealFiles files;
       common::UnitConversion units;
       wordtools::ToolState state;
       wordtools::testing::FakeTools tools;
       FakeKeyboardLayout keyboard;
       wordtools::ToolContext ctx{word, child.host, registry, files, units, state, tools, keyboard};
       std::u16string text;
       wordtools::loadsavesettingfile(ctx, u"formatter", false, text);
       std::u16string saved = u"Bold";
       wordtools::loadsavesettingfile(ctx, u"formatter", true, saved);
       return toldBy(child.host);
     }},
    {"vaultine list", "list",
     [](const fs::path& folder, const fs::path& file) {
       ChildHost child;
       RealFiles files;
       encryption::PosixFileAccess access;
       SeededGenerator generator;
       OsSecureRandom random;
       const std::u16string where = base::fromUtf8(folder.string());
       auto window = forms::load<encryption::UserForm34>(
           child.host, encryption::WindowServices{
                           child.host, files, access, generator, random, where, where, {1, 8}});
       forms::User user(child.host, *window);
       const fs::path listed = folder / "listed";
       std::ofstream(listed) << std::string(40, 'x');
       child.host.answerOpenFile(base::fromUtf8(listed.string()));
       user.click(u"CommandButton3");
       child.host.answerOpenFile(base::fromUtf8(file.string()));
       user.click(u"CommandButton7");
       child.host.answerSaveFile(base::fromUtf8(file.string()));
       user.click(u"CommandButton8");
       return toldBy(child.host);
     }},
    {"user folders", "user-dirs.dirs",
     [](const fs::path& folder, const fs::path&) -> std::string {
       ::setenv("HOME", folder.c_str(), 1);
       ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
       fs::create_directories(folder / "Documents");
       const fs::path found = documentsFolder();
       return found == folder / "Documents" ? "" : "found " + found.string();
     },
     false},
};

enum class Odd { pipe, zeroLink, sparse, unreadable };

struct OddFile {
  const char* name;
  Odd odd;
  const char* reason;  // in what the user is told, beside the file's name
  const char* orReason = nullptr;
};

const OddFile kOddFiles[] = {
    {"named pipe", Odd::pipe, "not a regular file"},
    {"link to /dev/zero", Odd::zeroLink, "not a regular file"},
    {"sparse file over the bound", Odd::sparse, "larger than", "more memory"},
    {"unreadable file", Odd::unreadable, "Permission denied"},
};

void make(const fs::path& file, Odd odd) {
  fs::create_directories(file.parent_path());
  switch (odd) {
    case Odd::pipe:
      ASSERT_EQ(::mkfifo(file.c_str(), 0666), 0);
      break;
    case Odd::zeroLink:
      fs::create_symlink("/dev/zero", file);
      break;
    case Odd::sparse: {
      std::ofstream(file).close();
      ASSERT_EQ(::truncate(file.c_str(), off_t{2} << 30), 0);
      break;
    }
    case Odd::unreadable:
      std::ofstream(file) << "mine\n";
      // Another user's where we may act as one; else the owner's read bit off.
      fs::permissions(file, ::geteuid() == 0 ? fs::perms::owner_read | fs::perms::owner_write
                                             : fs::perms::none);
      break;
  }
}

// What stands at the name: a file replaced or written shows in one of these.
std::string identity(const fs::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return "gone";
  return std::to_string(st.st_ino) + " " + std::to_string(st.st_mode) + " " +
         std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

// The address space this process has now, in bytes.
rlim_t addressSpaceNow() {
  std::ifstream statm("/proc/self/statm");
  unsigned long long pages = 0;
  statm >> pages;
  return static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGE_SIZE));
}

struct Outcome {
  bool finished = false;  // the child ended on its own, neither killed nor aborted
  std::string told;
};

// Only against a hang: a loaded machine may take many seconds for a read.
constexpr unsigned kHangSeconds = 120;

// Runs the reader in a child: as kReader when we may act as him, with little more memory
// than the process has now and an alarm that ends a read that hangs.
Outcome runChild(const Reader& reader, const fs::path& folder, const fs::path& file) {
  int out[2];
  if (::pipe(out) != 0) return {};
  const rlim_t memory = addressSpaceNow() + (rlim_t{1} << 30);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    ::alarm(kHangSeconds);
    const rlimit limit{memory, memory};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
    if (::geteuid() == 0 && (::setresgid(kReader, kReader, kReader) != 0 ||
                             ::setresuid(kReader, kReader, kReader) != 0))
      ::_exit(3);
    const std::string told = reader.readThenSave(folder, file);
    for (std::size_t at = 0; at < told.size();) {
      const ssize_t n = ::write(out[1], told.data() + at, told.size() - at);
      if (n <= 0) ::_exit(3);
      at += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(out[1]);
  Outcome outcome;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    outcome.told.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int how = 0;
  outcome.finished = ::waitpid(child, &how, 0) == child && WIFEXITED(how) && WEXITSTATUS(how) == 0;
  return outcome;
}

class ReadersTest : public testing::TempHome {};

TEST_F(ReadersTest, AnOddFileIsToldWithItsReasonAndNeverWrittenOver) {
  const bool root = ::geteuid() == 0;
  for (const Reader& reader : kReaders) {
    for (const OddFile& odd : kOddFiles) {
      SCOPED_TRACE(std::string(reader.name) + ", " + odd.name);
      const fs::path folder = this->root() / reader.name / odd.name;
      const fs::path file = folder / reader.file;
      ASSERT_NO_FATAL_FAILURE(make(file, odd.odd));
      if (root) {
        // The reader's own folders, so that only the file stands in a save's way.
        fs::permissions(this->root(), fs::perms::owner_all | fs::perms::others_exec);
        for (fs::path at = file.parent_path(); at != this->root(); at = at.parent_path()) {
          ASSERT_EQ(::chown(at.c_str(), kReader, kReader), 0);
        }
      }
      const std::string before = identity(file);

      const Outcome outcome = runChild(reader, folder, file);
      EXPECT_TRUE(outcome.finished)
          << "the read hung (" << kHangSeconds << " s), ran out of memory or aborted";
      EXPECT_EQ(identity(file), before);
      if (!reader.tells) {
        EXPECT_EQ(outcome.told, "");
        continue;
      }
      EXPECT_NE(outcome.told.find(file.string()), std::string::npos) << outcome.told;
      const bool reason = outcome.told.find(odd.reason) != std::string::npos ||
                          (odd.orReason && outcome.told.find(odd.orReason) != std::string::npos);
      EXPECT_TRUE(reason) << "told without the reason: " << outcome.told;
    }
  }
}

}  // namespace
}  // namespace sys
