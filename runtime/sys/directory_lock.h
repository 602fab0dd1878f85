// An exclusive lock on a directory, for work on its files that must not interleave with the
// same work by another process (or another opener in this one): rewriting an INI file, a
// pass converting a directory's data files.
//
// It is flock() on an open descriptor of the directory itself: it leaves no file behind,
// it is the same lock whatever path reaches the directory, and it vanishes when its
// holder ends, however it ends. A child program does not inherit it, unless the holder
// shares it with the programs it starts (ShareWithChildPrograms): then the lock lasts
// until the holder and every such child have ended.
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

  // From now until this lock is released, every program that the calling thread starts
  // (RtRun) holds the lock too, until that program ends: a program that works in the
  // directory on the holder's behalf keeps it, even when the holder is killed meanwhile.
  void ShareWithChildPrograms();

 private:
  int fd_;
};

// The descriptor of the lock the calling thread shares with the programs it starts, or -1:
// RtRun hands it to the child.
int DirectoryLockSharedWithChildren();

}  // namespace qx
