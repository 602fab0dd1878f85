// Writes to rollback journals that fail on demand, as a full or failing disk makes them
// fail: while an instance lives, every database the engine opens goes through a file
// system of its own over the default one, which refuses journal writes while failing()
// is set. The engine then rolls back the transaction whose journal it could not write.
#pragma once

#include <sqlite3.h>

#include <atomic>

namespace qx::testing {

class FailingJournalWrites {
 public:
  // Registers the file system as the default one (for connections opened from now on).
  FailingJournalWrites();
  // Registers the previous default again.
  ~FailingJournalWrites();
  FailingJournalWrites(const FailingJournalWrites&) = delete;
  FailingJournalWrites& operator=(const FailingJournalWrites&) = delete;

  void Fail(bool on) { failing_ = on; }
  // Journal writes refused so far.
  int refused() const { return refused_; }

 private:
  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags);
  static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset);

  sqlite3_vfs vfs_{};
  sqlite3_vfs* base_ = nullptr;
  static std::atomic<bool> failing_;
  static std::atomic<int> refused_;
};

}  // namespace qx::testing
