// The engine's temporary files: an index build too large for the page cache spills its
// sort to them, so memory stays bounded, and whatever the store's connections write there
// is enciphered, so nothing of a file's content reaches the disk in clear.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "tests/store/test_files.h"

namespace qx::testing {
namespace {

// While it lives, the default file system of the engine, over the previous default one:
// it records how many bytes were written to temporary files and how many of those writes
// held `secret` in clear.
class TempWriteRecorder {
 public:
  explicit TempWriteRecorder(std::string secret) {
    secret_ = std::move(secret);
    written_ = 0;
    clear_ = 0;
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.zName = "qx_temp_write_recorder";
    vfs_.szOsFile = static_cast<int>(sizeof(Recorded)) + base_->szOsFile;
    vfs_.xOpen = &Open;
    vfs_.pNext = nullptr;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~TempWriteRecorder() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
  }
  TempWriteRecorder(const TempWriteRecorder&) = delete;
  TempWriteRecorder& operator=(const TempWriteRecorder&) = delete;

  long long written() const { return written_; }
  int writesInClear() const { return clear_; }

 private:
  struct Recorded {
    sqlite3_file file;
    bool temp;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<Recorded*>(f)->real(); }
  static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
  static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), p, n, o); }
  static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    if (reinterpret_cast<Recorded*>(f)->temp) {
      written_ += n;
      const auto* c = static_cast<const char*>(p);
      if (std::search(c, c + n, secret_.begin(), secret_.end()) != c + n) ++clear_;
    }
    return Real(f)->pMethods->xWrite(Real(f), p, n, o);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 n) { return Real(f)->pMethods->xTruncate(Real(f), n); }
  static int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
  static int FileSize(sqlite3_file* f, sqlite3_int64* n) { return Real(f)->pMethods->xFileSize(Real(f), n); }
  static int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
  static int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
  static int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
  static int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
  static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
  static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
  static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    // Version 1: no mapping, so the engine writes and reads every byte through Write and Read.
    static const sqlite3_io_methods kMethods = {
        1,    &Close, &Read,          &Write,      &Truncate, &Sync, &FileSize, &Lock, &Unlock, &CheckReservedLock,
        &FileControl, &SectorSize, &DeviceCharacteristics};
    auto* r = reinterpret_cast<Recorded*>(file);
    r->file.pMethods = nullptr;
    r->temp = (flags & (SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_SUBJOURNAL |
                        SQLITE_OPEN_TRANSIENT_DB)) != 0;
    const int rc = base_->xOpen(base_, name, r->real(), flags, outFlags);
    if (rc == SQLITE_OK && r->real()->pMethods) r->file.pMethods = &kMethods;
    return rc;
  }

  sqlite3_vfs vfs_{};
  static inline sqlite3_vfs* base_ = nullptr;
  static inline std::string secret_;
  static inline std::atomic<long long> written_{0};
  static inline std::atomic<int> clear_{0};
};

constexpr size_t kWidth = 1000;  // wide keys: past the 8 MiB cache in a few thousand records
constexpr LONG kRecords = 12000;

std::string Text(LONG i) { return "SECRET " + std::to_string((i * 7919) % kRecords); }

// Builds the key of a file of wide records as the store does: APPEND, then BUILDfile.
// Checks the key's order afterwards: every record, in order of the text.
void BuildWideFile(const TempDir& dir, bool encrypted) {
  RecordLayout layout;
  layout.AddField("W:ID", FieldType::kLong);
  layout.AddField("W:TEXT", FieldType::kString, kWidth);
  FileAttributes attrs = CreateThread();
  attrs.encrypt = encrypted;
  FileDecl f("Wide", FileName(dir / (encrypted ? "WIDEX" : "WIDE")), "W", encrypted ? "xk" : "", attrs, layout,
             {DupOptNocase("W:BYTEXT", {"W:TEXT"})});
  CREATE(f);
  OPEN(f, 0x12);
  LOGOUT(10, f);
  unsigned char* rec = f.RecordBuffer();
  for (LONG i = 0; i < kRecords; ++i) {
    const std::string text = Text(i);
    std::memcpy(rec, &i, 4);
    std::memset(rec + 4, ' ', kWidth);
    std::memcpy(rec + 4, text.data(), text.size());
    APPEND(f);
    ASSERT_EQ(RtErrorCode(), 0);
  }
  COMMIT();
  BUILDfile(f);
  ASSERT_EQ(RtErrorCode(), 0) << RtPushFileErrorText();
  SETkey(f.key(0));
  std::string last;
  LONG read = 0;
  for (NEXT(f); RtErrorCode() == 0; NEXT(f), ++read) {
    const std::string text(reinterpret_cast<const char*>(rec + 4), kWidth);
    ASSERT_LE(last, text) << "record " << read << " out of order";
    last = text;
  }
  EXPECT_EQ(read, kRecords);
  CLOSE(f);
}

TEST(TempFilesTest, AnIndexBuildSpillsItsSortEncipheredForPlainAndEncipheredFiles) {
  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted ? "enciphered" : "plain");
    TempDir dir;
    TempWriteRecorder recorder("SECRET");
    ASSERT_NO_FATAL_FAILURE(BuildWideFile(dir, encrypted));
    EXPECT_GT(recorder.written(), static_cast<long long>(8 << 20)) << "the sort stayed in memory";
    EXPECT_EQ(recorder.writesInClear(), 0);
  }
}

// The same build done by the engine on its own spills the key images in clear: the
// recorder sees them when they are there.
TEST(TempFilesTest, TheEngineOnItsOwnSpillsASortInClear) {
  TempDir dir;
  TempWriteRecorder recorder("SECRET");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "raw.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA temp_store = FILE; PRAGMA cache_size = -8192;"
                         "CREATE TABLE t(x);"
                         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 11999)"
                         "INSERT INTO t SELECT printf('SECRET %d%.*c', (i * 7919) % 12000, 990, ' ') FROM n;"
                         "CREATE INDEX tx ON t(x)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
  EXPECT_GT(recorder.writesInClear(), 0);
}

}  // namespace
}  // namespace qx::testing
