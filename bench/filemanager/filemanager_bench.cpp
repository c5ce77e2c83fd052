// Runs one Copy, Move, Delete or Recycle job of the file manager without dialogs: a scripted
// host says Yes to the start question and No to the report offer. Prints the files handled and
// the seconds.
//
//   filemanager_bench copy|move <source folder> <target folder>
//   filemanager_bench delete <folder>
//   filemanager_bench recycle <folder>       (into the trash of $XDG_DATA_HOME)
//   filemanager_bench renames <source folder> <target folder>
//       not the file manager: the floor of a move, the source's folders made in the target and
//       each file put there by one rename(2), nothing else checked
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/text.h"
#include "filemanager/run.h"
#include "platform/forms/scripted_host.h"
#include "platform/system/clock.h"
#include "platform/system/local_time.h"
#include "platform/system/real_files.h"

namespace {

int renames(const std::string& source, const std::string& target) {
  namespace fs = std::filesystem;
  const auto start = std::chrono::steady_clock::now();
  // Found first: a folder is not renamed from while it is being read.
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(source)) {
    const std::string inside = entry.path().string().substr(source.size());
    if (entry.is_directory()) {
      if (::mkdir((target + inside).c_str(), 0777) != 0 && errno != EEXIST) return 1;
    } else {
      files.push_back(inside);
    }
  }
  for (const std::string& inside : files) {
    if (std::rename((source + inside).c_str(), (target + inside).c_str()) != 0) return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%zu %.3f\n", files.size(), seconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "renames") == 0) return renames(argv[2], argv[3]);
  const bool recycle = argc == 3 && std::strcmp(argv[1], "recycle") == 0;
  const bool remove = recycle || (argc == 3 && std::strcmp(argv[1], "delete") == 0);
  if (!remove &&
      (argc != 4 || (std::strcmp(argv[1], "copy") != 0 && std::strcmp(argv[1], "move") != 0))) {
    std::fprintf(stderr, "usage: %s copy|move <source> <target> | delete|recycle <folder>\n",
                 argv[0]);
    return 2;
  }
  filemanager::Job job;
  job.mode = remove                              ? filemanager::Mode::remove
             : std::strcmp(argv[1], "copy") == 0 ? filemanager::Mode::copy
                                                 : filemanager::Mode::move;
  job.recycle = recycle;
  job.subfolders = true;
  job.dateRule = filemanager::DateRule::any;
  job.folders = {{base::fromUtf8(argv[2]), remove ? u"" : base::fromUtf8(argv[3])}};

  sys::VirtualClock clock;
  forms::ScriptedHost host(clock);
  bool failed = false;
  host.setFailureHandler([&](const std::string& m) {
    std::fprintf(stderr, "%s\n", m.c_str());
    failed = true;
  });
  host.answerMsgBox(forms::vbYes);  // the start question
  host.answerMsgBox(forms::vbNo);   // the report offer
  sys::RealFiles files;
  const auto today = static_cast<base::DaySerial>(
      std::floor(sys::toLocalSerial(std::chrono::system_clock::now())));
  filemanager::RunContext context{host, files, today, u"Shiftwell"};

  const auto start = std::chrono::steady_clock::now();
  filemanager::RunOutcome out =
      filemanager::runWithQuestions(job, context, [] { return std::u16string(); });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%zu %.3f\n", filemanager::recordCount(out.records), seconds);
  return failed || out.end != filemanager::RunOutcome::End::finished ? 1 : 0;
}
