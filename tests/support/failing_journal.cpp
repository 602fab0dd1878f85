// Journal writes that fail as a failing or full disk makes them fail; see failing_journal.h.
#include "tests/support/failing_journal.h"

namespace qx::testing {

// The switches are static so that the static Write can reach them without a pointer to an
// instance; two live instances would share them, and each constructor resets all three.
std::atomic<bool> FailingJournalWrites::failing_{false};
std::atomic<sqlite3_int64> FailingJournalWrites::room_{0};
std::atomic<int> FailingJournalWrites::refused_{0};

namespace {

// An open file of the file system: ours in front, the default file system's behind it.
struct Wrapped {
  // `file` must stay the first member: the engine passes this address back as the sqlite3_file*,
  // and Real casts it straight to Wrapped.
  sqlite3_file file;
  bool journal;
  // The default file system's own file lies in the same block, right after the Wrapped header,
  // which is why the constructor adds sizeof(Wrapped) to szOsFile.
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

// Set by the constructor and read by the static Open, which ignores the vfs it is handed.
sqlite3_vfs* gBase = nullptr;

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<Wrapped*>(f)->real(); }

// Every method but Write passes straight through to the wrapped file.
int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), p, n, o); }
int Truncate(sqlite3_file* f, sqlite3_int64 n) { return Real(f)->pMethods->xTruncate(Real(f), n); }
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* n) { return Real(f)->pMethods->xFileSize(Real(f), n); }
int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

}  // namespace

int FailingJournalWrites::Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  // Only a file opened as a main journal is refused; every other write, the data file's included,
  // reaches the default file system.
  if (reinterpret_cast<Wrapped*>(f)->journal) {
    // An I/O error takes precedence over the room limit.
    if (failing_) {
      ++refused_;
      return SQLITE_IOERR_WRITE;
    }
    // With room 4096, a 512-byte write at offset 3800 would end at 4312 and is refused as full,
    // while one at offset 0 goes through; room 0 means no limit.
    if (room_ != 0 && offset + amount > room_) {
      ++refused_;
      return SQLITE_FULL;
    }
  }
  return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
}

int FailingJournalWrites::Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  // Version 1: no shared memory and no mapping, which a rollback journal does without.
  static const sqlite3_io_methods kMethods = {
      1,    &Close, &Read,          &Write,      &Truncate, &Sync, &FileSize, &Lock, &Unlock, &CheckReservedLock,
      &FileControl, &SectorSize, &DeviceCharacteristics};
  auto* w = reinterpret_cast<Wrapped*>(file);
  // Cleared first so that, when the inner open fails, the engine finds no methods and does not
  // call Close on a half-opened file.
  w->file.pMethods = nullptr;
  w->journal = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
  const int rc = gBase->xOpen(gBase, name, w->real(), flags, outFlags);
  // The wrapper's methods are set only over an inner file that has methods of its own.
  if (rc == SQLITE_OK && w->real()->pMethods) w->file.pMethods = &kMethods;
  return rc;
}

FailingJournalWrites::FailingJournalWrites() {
  // The current default is both the file system wrapped and the one the destructor restores.
  base_ = gBase = sqlite3_vfs_find(nullptr);
  // A copy of the default, so that only the name, the file size and xOpen differ.
  vfs_ = *base_;
  vfs_.zName = "qx_failing_journal";
  vfs_.szOsFile = static_cast<int>(sizeof(Wrapped)) + base_->szOsFile;
  vfs_.xOpen = &Open;
  vfs_.pNext = nullptr;
  failing_ = false;
  room_ = 0;
  refused_ = 0;
  // The second argument makes it the default for connections opened afterwards.
  sqlite3_vfs_register(&vfs_, 1);
}

FailingJournalWrites::~FailingJournalWrites() {
  sqlite3_vfs_unregister(&vfs_);
  // Registering the old default again makes it the default once more.
  sqlite3_vfs_register(base_, 1);
  failing_ = false;
  room_ = 0;
}

}  // namespace qx::testing
