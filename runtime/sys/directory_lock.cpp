// Exclusive directory locks; see directory_lock.h.
#include "runtime/sys/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/sys/runtime_lock.h"

namespace qx {

namespace {

// Per thread: the descriptor of a lock this thread shares with the programs it starts, or -1 when
// none.
thread_local int tSharedWithChildren = -1;

}  // namespace

DirectoryLock::DirectoryLock(const std::string& dir)
    : fd_(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) return;
  WaitOutsideRuntime outside;
  // An interrupted wait is retried; any other failure closes the descriptor, so held() reports
  // false.
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
}

DirectoryLock::~DirectoryLock() {
  if (fd_ < 0) return;
  // Clearing the share first keeps RtRun from handing a child a descriptor closed below.
  if (tSharedWithChildren == fd_) tSharedWithChildren = -1;
  ::close(fd_);
}

void DirectoryLock::ShareWithChildPrograms() {
  if (fd_ >= 0) tSharedWithChildren = fd_;
}

int DirectoryLockSharedWithChildren() { return tSharedWithChildren; }

}  // namespace qx
