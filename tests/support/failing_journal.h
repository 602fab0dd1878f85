// Rollback-journal writes that fail as a failing or full disk makes them fail: while an
// instance lives, every database the engine opens goes through a file system of its own
// over the default one, which refuses journal writes
//   - while Fail(true) is in force: the write reports an I/O error, as a failing disk's;
//   - once FullAfter(room) is set: a write that would take its journal past `room` bytes
//     reports that the disk is full (the engine's answer to ENOSPC), while the data file's
//     own pages and smaller journals still fit.
// The data file's own writes always go through. The engine rolls back the transaction
// whose journal it could not write.
#pragma once

#include <sqlite3.h>

#include <atomic>

namespace qx::testing {

class FailingJournalWrites {
 public:
  // Registers the file system as the default one (for connections opened from now on);
  // no write fails yet.
  FailingJournalWrites();
  // Registers the previous default again.
  ~FailingJournalWrites();
  FailingJournalWrites(const FailingJournalWrites&) = delete;
  FailingJournalWrites& operator=(const FailingJournalWrites&) = delete;

  void Fail(bool on) { failing_ = on; }
  // 0: no end to the room.
  void FullAfter(sqlite3_int64 room) { room_ = room; }
  // Journal writes refused so far.
  int refused() const { return refused_; }

 private:
  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags);
  static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset);

  sqlite3_vfs vfs_{};
  sqlite3_vfs* base_ = nullptr;
  static std::atomic<bool> failing_;
  static std::atomic<sqlite3_int64> room_;
  static std::atomic<int> refused_;
};

}  // namespace qx::testing
