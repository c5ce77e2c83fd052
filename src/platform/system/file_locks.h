// Where on a file the suite's open-file locks lie, so that each kind meets only the kinds it
// must: the content (in-place writers, and the runs that read or remove the file), a byte past
// it that marks the file open for editing, and the byte beside that a template's merge holds.
// Open-file locks end with the open that holds them, also in a killed process.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cerrno>

namespace sys::locks {

// The content's range, 0 up to here: past any size a file could reach.
constexpr off_t kContentEnd = off_t{1} << 62;
// An editor's, and a run's that writes the file what it made of its bytes.
constexpr off_t kEditByte = kContentEnd;
// A template's read, merge and write by one Word.
constexpr off_t kMergeByte = kContentEnd + 1;

// Locks length bytes from start (0: to the end of any file) as type (F_RDLCK, F_WRLCK),
// waiting for other holders when asked. False, with errno, when not had.
inline bool lockRange(int fd, short type, off_t start, off_t length, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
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
