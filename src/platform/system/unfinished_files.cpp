#include "platform/system/unfinished_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/system/atomic_file.h"
#include "platform/system/file_locks.h"
#include "platform/system/xdg.h"

namespace sys {
namespace {

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Waits for the journal's lock, within the bound of every lock wait (a stopped program of this
// user may hold it); false where it cannot be had.
bool lockJournal(int fd) {
  return locks::withinWait([fd] { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; });
}

// Far more than the records of any number of runs that were killed.
constexpr std::size_t kMaxJournalBytes = 16u << 20;

}  // namespace

std::filesystem::path UnfinishedFiles::journalOf(std::string_view program) {
  return dataHome() / std::string(program) / "unfinished";
}

// Records are "pid NUL path NUL" (a path holds no NUL), appended in one write each, under the
// journal's lock, which a start holds from its read to its rewrite.
bool UnfinishedFiles::note(const std::string& path) const {
  if (journal_.empty()) return true;
  std::error_code ignored;
  std::filesystem::create_directories(journal_.parent_path(), ignored);
  std::string record = std::to_string(::getpid());
  record += '\0';
  // In full: the next start may run in another folder.
  std::error_code noFolder;
  const std::filesystem::path full = std::filesystem::absolute(path, noFolder);
  record += noFolder ? path : full.string();
  record += '\0';
  // A start that rewrote or emptied the journal meanwhile replaced or removed it: the note goes
  // into the journal now at its name.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = ::open(journal_.c_str(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) return false;
    struct stat st {};
    const bool locked = lockJournal(fd) && ::fstat(fd, &st) == 0;
    const bool written = locked && st.st_nlink > 0 && writeAll(fd, record);
    // A note that does not reach the file is no note.
    const bool closed = ::close(fd) == 0;
    if (!locked) return false;
    if (st.st_nlink > 0) return written && closed;
  }
  return false;
}

void UnfinishedFiles::removeLeftovers(
    const std::function<bool(const std::string& path)>& remove) const {
  if (journal_.empty()) return;
  // Read as any file of ours that outside hands may have replaced: a pipe or a device there
  // must neither hang the start nor flood it.
  const int fd = ::open(journal_.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return;
  struct stat st {};
  // Read and rewritten under the lock the notes take: none added meanwhile is lost.
  // A journal another start removed while this one waited was emptied by it.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !lockJournal(fd) || ::fstat(fd, &st) != 0 ||
      st.st_nlink == 0) {
    ::close(fd);
    return;
  }
  const Result<std::string> read =
      readRegularFile("/proc/self/fd/" + std::to_string(fd), kMaxJournalBytes);
  if (!read.ok()) {
    ::close(fd);
    return;
  }
  const std::string& text = read.value();
  std::string kept;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const auto pidEnd = text.find('\0', at);
    if (pidEnd == std::string::npos) break;
    const auto pathEnd = text.find('\0', pidEnd + 1);
    if (pathEnd == std::string::npos) break;
    const auto pid = static_cast<pid_t>(std::atol(text.substr(at, pidEnd - at).c_str()));
    at = pathEnd + 1;
    if (pid != ::getpid() && processRunning(pid)) {
      kept += text.substr(start, at - start);
      continue;
    }
    if (!remove(text.substr(pidEnd + 1, pathEnd - pidEnd - 1)))
      kept += text.substr(start, at - start);
  }
  if (kept.empty()) {
    ::unlink(journal_.c_str());
  } else if (kept.size() != text.size()) {
    // The notes kept go into a new journal renamed over this one, so that a rewrite cut short
    // loses none: where it cannot be made, the journal stays whole and its settled notes are
    // handed again, harmlessly, at a later start. A note waiting for this lock finds the old
    // journal removed and writes to the new one.
    const std::filesystem::path next = journal_.string() + ".new" + std::to_string(::getpid());
    const int out =
        ::open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    bool written = out >= 0 && writeAll(out, kept) && ::fsync(out) == 0;
    if (out >= 0) written = ::close(out) == 0 && written;
    if (!written || ::rename(next.c_str(), journal_.c_str()) != 0) ::unlink(next.c_str());
  }
  ::close(fd);
}

}  // namespace sys
