// An exclusive lock on a directory, for work on its files that must not interleave with the
// same work by another process (or another opener in this one): rewriting an INI file, a
// pass converting a directory's data files.
//
// It is flock() on an open descriptor of the directory itself: it leaves no file behind,
// it is the same lock whatever path reaches the directory, and it vanishes when its
// holder ends, however it ends. A child program does not inherit it.
#pragma once

#include <string>

namespace qx {

class DirectoryLock {
 public:
  // Locks the directory `dir` (host path; "" is the current directory), waiting as long
  // as another holder has it; a program thread waits outside the runtime lock. When the
  // directory cannot be opened or the file system offers no such lock, nothing is held.
  explicit DirectoryLock(const std::string& dir);
  // Releases the lock.
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace qx
