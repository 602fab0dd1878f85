// The engine's temporary files: an index build too large for the page cache spills its
// sort to them, so memory stays bounded, and whatever the store's connections write there
// is enciphered, so nothing of a file's content reaches the disk in clear.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runtime/store/temp_cipher_vfs.h"
#include "tests/store/test_files.h"

namespace qx::testing {
namespace {

// One write to a temporary file as it reached the disk.
struct DiskWrite {
  sqlite3_int64 offset;
  std::string bytes;
};

// While it lives, the default file system of the engine, over the previous default one:
// it records how many bytes were written to temporary files and how many of those writes
// held `secret` in clear, and, when asked, every such write.
class TempWriteRecorder {
 public:
  explicit TempWriteRecorder(std::string secret, bool keepWrites = false) {
    secret_ = std::move(secret);
    written_ = 0;
    clear_ = 0;
    keepWrites_ = keepWrites;
    writes_.clear();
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
  const std::vector<DiskWrite>& writes() const { return writes_; }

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
      if (keepWrites_) writes_.push_back({o, std::string(c, static_cast<size_t>(n))});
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
  static inline bool keepWrites_ = false;
  static inline std::vector<DiskWrite> writes_;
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

// ---- One temporary file through the store's layer, against a plain model of it --------------

// A temporary journal opened through the store's layer (over whatever is the default layer
// then), with every write's clear bytes kept in order and the file's content kept plain in
// memory, so that each read can be checked and each write's key stream seen.
class ModelledTempFile {
 public:
  ModelledTempFile() {
    vfs_ = sqlite3_vfs_find(qx::store::TempCipherVfsName());
    file_.resize(static_cast<size_t>(vfs_->szOsFile));
    const int flags = SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                      SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_DELETEONCLOSE;
    EXPECT_EQ(vfs_->xOpen(vfs_, nullptr, F(), flags, nullptr), SQLITE_OK);
  }
  ~ModelledTempFile() {
    if (F()->pMethods) F()->pMethods->xClose(F());
  }
  ModelledTempFile(const ModelledTempFile&) = delete;
  ModelledTempFile& operator=(const ModelledTempFile&) = delete;

  void Write(size_t offset, const std::string& bytes) {
    ASSERT_EQ(F()->pMethods->xWrite(F(), bytes.data(), static_cast<int>(bytes.size()),
                                    static_cast<sqlite3_int64>(offset)),
              SQLITE_OK);
    clear_.push_back(bytes);
    if (model_.size() < offset + bytes.size()) model_.resize(offset + bytes.size(), '\0');
    model_.replace(offset, bytes.size(), bytes);
  }
  void Truncate(size_t size) {
    ASSERT_EQ(F()->pMethods->xTruncate(F(), static_cast<sqlite3_int64>(size)), SQLITE_OK);
    model_.resize(std::min(model_.size(), size));
  }
  // Reads `n` bytes at `offset` and expects what was last written there (zeros, and a short
  // read, past the end).
  void ExpectRead(size_t offset, size_t n) {
    std::string got(n, '\x55');
    const int rc = F()->pMethods->xRead(F(), got.data(), static_cast<int>(n), static_cast<sqlite3_int64>(offset));
    std::string want = offset < model_.size() ? model_.substr(offset, n) : std::string();
    const bool shortRead = want.size() < n;
    want.resize(n, '\0');
    EXPECT_EQ(rc, shortRead ? SQLITE_IOERR_SHORT_READ : SQLITE_OK) << "read of " << n << " at " << offset;
    EXPECT_TRUE(got == want) << "read of " << n << " at " << offset << " differs from what was written";
  }
  void ExpectWholeFile() { ExpectRead(0, model_.size() + 7); }
  size_t size() const { return model_.size(); }
  const std::vector<std::string>& clear() const { return clear_; }

 private:
  sqlite3_file* F() { return reinterpret_cast<sqlite3_file*>(file_.data()); }

  sqlite3_vfs* vfs_ = nullptr;
  std::vector<unsigned char> file_;  // the layer's file object
  std::string model_;
  std::vector<std::string> clear_;  // each write's clear bytes, in order
};

// The pairs of writes that overlap by 4 bytes or more and whose ciphertexts, on the whole
// overlap, XOR to the XOR of their clear bytes: the places enciphered twice with one key
// stream. With distinct key streams four bytes agree by chance once in 2^32.
std::vector<std::string> ReusedKeyStreams(const std::vector<DiskWrite>& disk, const std::vector<std::string>& clear) {
  std::vector<std::string> reused;
  if (disk.size() != clear.size()) return {"the disk saw " + std::to_string(disk.size()) + " writes, not " +
                                           std::to_string(clear.size())};
  for (size_t a = 0; a < disk.size(); ++a) {
    for (size_t b = a + 1; b < disk.size(); ++b) {
      const auto first = std::max(disk[a].offset, disk[b].offset);
      const auto last = std::min(disk[a].offset + static_cast<sqlite3_int64>(disk[a].bytes.size()),
                                 disk[b].offset + static_cast<sqlite3_int64>(disk[b].bytes.size()));
      if (last - first < 4) continue;
      bool same = true;
      for (auto p = first; p < last && same; ++p) {
        const auto i = static_cast<size_t>(p - disk[a].offset), j = static_cast<size_t>(p - disk[b].offset);
        same = (disk[a].bytes[i] ^ disk[b].bytes[j]) == (clear[a][i] ^ clear[b][j]);
      }
      if (same) reused.push_back("writes " + std::to_string(a) + " and " + std::to_string(b) + " at " + std::to_string(first));
    }
  }
  return reused;
}

std::string RandomBytes(std::mt19937& rng, size_t n) {
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xff);
  return s;
}

struct Step {
  enum Kind { kWrite, kTruncate } kind;
  size_t offset;  // of a write; the new size of a truncation
  size_t length;  // of a write
};

struct RewriteCase {
  const char* name;
  std::vector<Step> steps;
};

const RewriteCase kRewriteCases[] = {
    {"one place written four times", {{Step::kWrite, 0, 4096}, {Step::kWrite, 0, 4096}, {Step::kWrite, 0, 4096},
                                      {Step::kWrite, 0, 4096}}},
    {"overlapping partial rewrites",
     {{Step::kWrite, 0, 8192}, {Step::kWrite, 1000, 3000}, {Step::kWrite, 2500, 4000}, {Step::kWrite, 0, 1500},
      {Step::kWrite, 3900, 50}, {Step::kWrite, 7000, 2000}}},
    {"a rewrite after a truncation",
     {{Step::kWrite, 0, 4096}, {Step::kTruncate, 0, 0}, {Step::kWrite, 0, 4096}, {Step::kTruncate, 1000, 0},
      {Step::kWrite, 1000, 3000}}},
    {"unaligned offsets and lengths",
     {{Step::kWrite, 0, 1001}, {Step::kWrite, 1001, 333}, {Step::kWrite, 7, 29}, {Step::kWrite, 15, 2},
      {Step::kWrite, 17, 1300}, {Step::kWrite, 1333, 1}, {Step::kTruncate, 513, 0}, {Step::kWrite, 3, 777}}},
    {"an append at the end after a rewrite", {{Step::kWrite, 0, 100}, {Step::kWrite, 50, 100},
                                              {Step::kWrite, 150, 100}, {Step::kWrite, 60, 20}}},
};

TEST(TempFilesTest, RewritingAPlaceNeverReusesAKeyStreamAndReadsGiveWhatWasLastWritten) {
  for (const RewriteCase& c : kRewriteCases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(7);
    TempWriteRecorder recorder("", true);
    ModelledTempFile file;
    for (const Step& s : c.steps) {
      if (s.kind == Step::kWrite) {
        ASSERT_NO_FATAL_FAILURE(file.Write(s.offset, RandomBytes(rng, s.length)));
      } else {
        ASSERT_NO_FATAL_FAILURE(file.Truncate(s.offset));
      }
      file.ExpectWholeFile();
    }
    EXPECT_EQ(ReusedKeyStreams(recorder.writes(), file.clear()), std::vector<std::string>{});
  }
}

// Random writes (never leaving a hole), reads and truncations, each read checked against
// the plain model, and every write's key stream against every other's.
TEST(TempFilesTest, RandomWritesReadsAndTruncationsAgreeWithAPlainModel) {
  std::mt19937 rng(20240611);
  TempWriteRecorder recorder("", true);
  ModelledTempFile file;
  for (int i = 0; i < 1500; ++i) {
    const unsigned kind = rng() % 10;
    if (kind < 6) {
      const size_t offset = rng() % (file.size() + 1);
      ASSERT_NO_FATAL_FAILURE(file.Write(offset, RandomBytes(rng, 1 + rng() % 700)));
    } else if (kind < 9) {
      file.ExpectRead(rng() % (file.size() + 64), 1 + rng() % 900);
    } else if (rng() % 4 == 0) {
      ASSERT_NO_FATAL_FAILURE(file.Truncate(rng() % (file.size() + 1)));
    }
  }
  file.ExpectWholeFile();
  EXPECT_EQ(ReusedKeyStreams(recorder.writes(), file.clear()), std::vector<std::string>{});
}

}  // namespace
}  // namespace qx::testing
