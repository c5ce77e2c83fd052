// Where on a file the suite's open-file locks lie, so that each kind meets only the kinds it
// must: the content (in-place writers, and the runs that read or remove the file), a byte past
// it that marks the file open for editing, and the byte beside that a template's merge holds.
// Open-file locks end with the open that holds them, also in a killed process.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>

namespace sys::locks {

// The content's range, 0 up to here: past any size a file could reach.
constexpr off_t kContentEnd = off_t{1} << 62;
// An editor's, and a run's that writes the file what it made of its bytes.
constexpr off_t kEditByte = kContentEnd;
// A template's read, merge and write by one Word.
constexpr off_t kMergeByte = kContentEnd + 1;

// How long a program waits for another's lock before it tells the file as in use: a reader,
// a stopped or slow run, or a Word may hold one for ever. A few seconds; tests set it small.
inline std::atomic<std::int64_t>& waitMilliseconds() {
  static std::atomic<std::int64_t> bound{4000};
  return bound;
}
inline void setLockWait(std::chrono::milliseconds bound) { waitMilliseconds() = bound.count(); }

// Tries `attempt` (true when had; false with errno) again while another holds what it wants
// (EAGAIN, EACCES, EWOULDBLOCK), until the wait's bound: then false with errno EAGAIN.
template <class Attempt>
bool withinWait(Attempt attempt) {
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds().load());
  long pause = 1'000'000;  // 1 ms, doubling to 64 ms
  for (;;) {
    if (attempt()) return true;
    if (errno != EAGAIN && errno != EACCES && errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= until) {
      errno = EAGAIN;
      return false;
    }
    const timespec nap{0, pause};
    ::nanosleep(&nap, nullptr);
    if (pause < 64'000'000) pause *= 2;
  }
}

// Locks length bytes from start (0: to the end of any file) as type (F_RDLCK, F_WRLCK),
// waiting for other holders when asked, within the wait's bound. False, with errno, when not
// had: EAGAIN or EACCES where another holds them.
inline bool lockRange(int fd, short type, off_t start, off_t length, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  auto once = [&] {
    for (;;) {
      if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
      if (errno != EINTR) return false;
    }
  };
  return wait ? withinWait(once) : once();
}

// The content lock, every in-place writer's, short of the edit lock's byte. False, with errno
// EAGAIN, while another holds it (never an open's EACCES); true where the file system keeps no
// locks: nothing to hold, nothing to wait for.
inline bool lockContent(int fd, bool wait, short type = F_WRLCK) {
  if (lockRange(fd, type, 0, kContentEnd, wait)) return true;
  if (errno == EACCES) errno = EAGAIN;
  return errno != EAGAIN && errno != EDEADLK;
}

// Whether another open holds a lock a type lock of those bytes would meet.
inline bool rangeHeld(int fd, short type, off_t start, off_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

}  // namespace sys::locks
