// Benchmark of RECFIX: converting old-layout files to today's layout as the programs run
// it: a whole process, started on the file. Two files:
//   Standrd   CUSID, NAME, SUBURB, PHONE, STARTDATE, ADDRESS (108-byte records, five keys;
//             plain) to today's CUSID, NAME, SUBURB (44 bytes; keys by NAME and by CUSID)
//   Encrypt   ENC:CUSID, NAME, SUBURB, PHONE, STARTDATE (68-byte records, four keys;
//             enciphered) to today's six fields (ENC:SYSID added, numbered 1, 2, 3 ... in
//             record order; 72 bytes, five keys)
//
// For each file and size the same generated file is converted three ways, each from a
// fresh synced copy of it, in the same run:
//   copy      read the file and write it to a new file, then fsync: the disk's floor
//   direct    the same conversion done directly with the sqlite engine: the example file
//             (an empty file of today's layout) copied to a work name and opened with the
//             store's engine settings (engine_settings.h) and the owner password, its
//             indexes dropped, the old file's records read in record order from the
//             attached old file, each made into today's record (fields by name, the
//             auto-numbered field numbered) and inserted with its key images by a
//             prepared statement, the indexes built, all in one transaction, then fsync
//             and rename over the data file
//   RECFIX    the real program, with the command line the programs give it
// Each is a fresh process started with posix_spawn (copy and direct: this program again,
// with --copy-child or --direct-child), timed from its start to its end, with its own peak
// memory (bench_support.h, Spawn). Each runs twice, the three in turn, and the faster run
// of each counts; the peak memory at the two sizes shows whether it grows with the file.
// After every direct and RECFIX run a forked child checks the result record by record
// against the generated customers (converted_file.h) and the run fails on a difference.
// The work that is not measured (writing the file, checking each result) runs in forked
// children, so this process stays small: a process started with posix_spawn reports at
// least the starting process's peak memory, which is printed as the floor under them.
//
// --recfix names another build's RECFIX to time in this build's place, so that two
// builds' programs are timed against the same baselines.
//
// Usage: bench_recfix [--records N] [--small N] [--dir D] [--recfix PATH]
//        (defaults 1000000, 100000, /tmp, this build's RECFIX)
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "bench/support/converted_file.h"
#include "demo/data_files.h"
#include "runtime/store/engine_settings.h"
#include "runtime/store/key_image.h"
#include "runtime/store/store.h"
#include "tools/demodata/customers.h"
#include "tools/demodata/data_writer.h"
#include "tools/demodata/old_layouts.h"

namespace {

using namespace qx;
using bench::Die;
using bench::Run;
using bench::SyncDirectory;
using bench::SyncedCopy;

using bench::Subject;

const Subject kSubjects[] = {{"Standrd", demodata::OldFile::kStandrd, &Standrd, ""},
                             {"Encrypt", demodata::OldFile::kEncrypt, &Encrypt, demodata::kEncryptOwner}};

const Subject* SubjectNamed(const std::string& label) {
  for (const Subject& s : kSubjects) {
    if (label == s.label) return &s;
  }
  return nullptr;
}

// ---- The direct conversion -------------------------------------------------------------

bool Exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK) return true;
  std::fprintf(stderr, "bench_recfix: %s: %s\n", sql.c_str(), err ? err : "?");
  sqlite3_free(err);
  return false;
}

std::string Quoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("''") : std::string(1, c);
  return q + "'";
}

// Today's record made from an old one: each field of today's layout that the old layout
// has by name copied, the others zero or blank, the auto-numbered field set to `place`.
class RecordMaker {
 public:
  RecordMaker(const RecordLayout& old, const RecordLayout& today, const std::vector<KeyDef>& keys) : today_(today) {
    for (const FieldDef& f : today.fields()) {
      const int o = old.FindField(f.name);
      if (o >= 0) {
        const FieldDef& of = old.fields()[static_cast<size_t>(o)];
        copies_.push_back({of.offset, f.offset, std::min(of.width, f.width)});
      }
    }
    for (const KeyDef& k : keys) {
      KeyShape shape;
      for (const std::string& c : k.components) shape.fields.push_back(today.FindField(c));
      shape.opt = k.opt;
      shape.nocase = k.nocase;
      shapes_.push_back(shape);
      if (k.autoNumber) numbered_ = static_cast<int>(today.fields()[static_cast<size_t>(shape.fields[0])].offset);
    }
    record_.resize(today.length());
  }
  const std::vector<unsigned char>& Make(const unsigned char* old, size_t oldSize, LONG place) {
    RtClearGroup(record_.data(), today_);
    for (const Copy& c : copies_) {
      if (c.from + c.width <= oldSize) std::memcpy(record_.data() + c.to, old + c.from, c.width);
    }
    if (numbered_ >= 0) std::memcpy(record_.data() + numbered_, &place, sizeof place);
    return record_;
  }
  std::optional<std::string> Image(size_t key) const { return StoredKeyImage(today_, shapes_[key], record_.data()); }
  size_t keys() const { return shapes_.size(); }

 private:
  struct Copy {
    size_t from, to, width;
  };
  const RecordLayout& today_;
  std::vector<Copy> copies_;
  std::vector<KeyShape> shapes_;
  int numbered_ = -1;
  std::vector<unsigned char> record_;
};

// Converts dir/<the subject's file> in place with the example dir/<STEM>.tpe. Returns 0 on
// success.
int DirectConversion(const std::string& dir, const Subject& subject) {
  const std::string data = dir + "/" + subject.Name(), work = dir + "/" + subject.Stem() + ".tp1";
  SyncedCopy(dir + "/" + subject.Stem() + ".tpe", work);
  const auto old = demodata::MakeOldDecl(subject.kind, data);
  const RecordLayout& today = subject.today->layout();
  RecordMaker maker(old->layout(), today, subject.today->keyDefs());

  sqlite3* db = nullptr;
  if (sqlite3_open_v2(work.c_str(), &db, SQLITE_OPEN_READWRITE, store::EngineVfsName()) != SQLITE_OK) return 1;
  bool ok = (subject.owner.empty() || Exec(db, "PRAGMA key = " + Quoted(subject.owner))) &&
            store::ApplyEngineSettings(db) == SQLITE_OK &&
            Exec(db, "ATTACH " + Quoted(data) + " AS old KEY " + Quoted(subject.owner)) && Exec(db, "BEGIN IMMEDIATE");
  // Today's indexes, dropped while the records go in and built afterwards.
  std::vector<std::string> indexes;
  sqlite3_stmt* s = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "SELECT name, sql FROM main.sqlite_master WHERE type = 'index' AND sql IS NOT NULL",
                                -1, &s, nullptr) == SQLITE_OK;
  std::vector<std::string> names;
  while (ok && sqlite3_step(s) == SQLITE_ROW) {
    names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
  }
  sqlite3_finalize(s);
  for (const std::string& n : names) ok = ok && Exec(db, "DROP INDEX main." + n);
  std::string insert = "INSERT INTO main.qx_record(id, ver, data";
  std::string values = ") VALUES(?1, 1, ?2";
  for (size_t k = 0; k < maker.keys(); ++k) {
    insert += ", k" + std::to_string(k + 1);
    values += ", ?" + std::to_string(k + 3);
  }
  sqlite3_stmt *read = nullptr, *write = nullptr;
  ok = ok &&
       sqlite3_prepare_v2(db, "SELECT id, data FROM old.qx_record ORDER BY id", -1, &read, nullptr) == SQLITE_OK &&
       sqlite3_prepare_v2(db, (insert + values + ")").c_str(), -1, &write, nullptr) == SQLITE_OK;
  LONG place = 0;
  while (ok && sqlite3_step(read) == SQLITE_ROW) {
    const auto* from = static_cast<const unsigned char*>(sqlite3_column_blob(read, 1));
    const auto& record = maker.Make(from, static_cast<size_t>(sqlite3_column_bytes(read, 1)), ++place);
    sqlite3_bind_int64(write, 1, sqlite3_column_int64(read, 0));
    sqlite3_bind_blob(write, 2, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
    for (size_t k = 0; k < maker.keys(); ++k) {
      const auto image = maker.Image(k);
      const int param = static_cast<int>(k) + 3;
      if (image) sqlite3_bind_blob(write, param, image->data(), static_cast<int>(image->size()), SQLITE_TRANSIENT);
      else sqlite3_bind_null(write, param);
    }
    ok = sqlite3_step(write) == SQLITE_DONE;
    sqlite3_reset(write);
  }
  sqlite3_finalize(read);
  sqlite3_finalize(write);
  for (const std::string& sql : indexes) ok = ok && Exec(db, sql);
  ok = ok && Exec(db, "COMMIT") && Exec(db, "DETACH old");
  if (!ok) std::fprintf(stderr, "bench_recfix: direct conversion: %s\n", sqlite3_errmsg(db));
  sqlite3_close(db);
  if (!ok) return 1;
  const int fd = ::open(work.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) return 1;
  ::close(fd);
  if (::rename(work.c_str(), data.c_str()) != 0) return 1;
  SyncDirectory(dir);
  return 0;
}

// ---- Runs --------------------------------------------------------------------------------

constexpr int kRounds = 2;

// This program's own file, for starting it again in a child mode, and the RECFIX timed.
std::string gSelf, gRecfix = RECFIX_PATH;

Run RunCopy(const std::string& dir) { return bench::Spawn({gSelf, "--copy-child", "master.TPS", "copy.TPS"}, dir, "the copy"); }
Run RunDirect(const std::string& dir, const Subject& s) {
  return bench::Spawn({gSelf, "--direct-child", ".", s.label}, dir, "the direct conversion");
}
Run RunRecfix(const std::string& dir, const Subject& s) {
  return bench::Spawn({gRecfix, s.Stem() + ".tps?" + s.owner, "/K", "/E:" + s.Stem() + ".tpe?" + s.owner, "/A"},
                      dir, "RECFIX");
}

// Checks that the result holds every record with its customer's values, numbered.
void Verify(const std::string& dir, const Subject& s, uint64_t records, const char* what) {
  const bench::ConvertedFile c = bench::CheckConvertedFile(dir, s.Name(), s.owner, *s.today, what);
  bench::RequireConverted(c, records, true, true, what);
}

struct SizeResult {
  const Subject* subject = nullptr;
  uint64_t records = 0;
  double fileMiB = 0;
  Run copy, direct, recfix;
};

SizeResult Measure(const std::string& work, const Subject& subject, uint64_t records) {
  SizeResult r;
  r.subject = &subject;
  r.records = records;
  const std::string dir = bench::WriteSubjectMaster(work, subject, records);
  const std::string master = dir + "/master.TPS", data = dir + "/" + subject.Name();
  r.fileMiB = static_cast<double>(std::filesystem::file_size(master)) / (1 << 20);

  for (int round = 0; round < kRounds; ++round) {
    r.copy.KeepBest(RunCopy(dir));
    std::filesystem::remove(dir + "/copy.TPS");

    SyncedCopy(master, data);
    r.direct.KeepBest(RunDirect(dir, subject));
    Verify(dir, subject, records, "direct");

    SyncedCopy(master, data);
    r.recfix.KeepBest(RunRecfix(dir, subject));
    Verify(dir, subject, records, "RECFIX");
  }
  std::filesystem::remove_all(dir);
  return r;
}

}  // namespace

const char kUsage[] =
    "usage: bench_recfix [--records N] [--small N] [--dir D] [--recfix PATH]\n"
    "  converts generated old-layout Standrd and Encrypt files of N records (default 1000000)\n"
    "  and of --small records (default 100000) in a work directory made in D (default /tmp),\n"
    "  with RECFIX (this build's, or PATH), directly with the sqlite engine, and by a plain\n"
    "  copy; prints the figures\n";

int main(int argc, char** argv) {
  // The modes in which this program starts itself for a measured run.
  if (argc == 4 && std::string(argv[1]) == "--copy-child") {
    SyncedCopy(argv[2], argv[3]);
    SyncDirectory(".");
    return 0;
  }
  if (argc == 4 && std::string(argv[1]) == "--direct-child") {
    const Subject* s = SubjectNamed(argv[3]);
    return s ? DirectConversion(argv[2], *s) : 2;
  }
  bench::ExitWithUsageOnHelp(argc, argv, kUsage);
  std::error_code ec;
  gSelf = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) Die("cannot find this program's own file");

  gRecfix = bench::Flag(argc, argv, "--recfix", gRecfix);
  if (::access(gRecfix.c_str(), X_OK) != 0) Die("no program " + gRecfix);
  uint64_t big = bench::NumberFlag(argc, argv, "--records", 1000000), small = bench::NumberFlag(argc, argv, "--small", 100000);
  if (small < 1000) small = 1000;
  if (big < small) big = small;
  const std::string work = bench::MakeWorkDirectory(bench::Flag(argc, argv, "--dir", "/tmp"), "recfix");

  std::printf("bench_recfix: old-layout files to today's layout, each way from a fresh synced copy of\n"
              "the same file, each a fresh process; best of %d runs; every result checked record by record\n"
              "  RECFIX: %s\n",
              kRounds, gRecfix.c_str());
  std::vector<SizeResult> results;
  for (const Subject& s : kSubjects) {
    for (uint64_t n : {small, big}) results.push_back(Measure(work, s, n));
  }
  std::filesystem::remove_all(work);

  std::printf("\n%-8s %9s %9s | %8s | %8s %10s %10s | %8s %10s %10s | %13s %11s\n", "file", "records", "file MiB",
              "copy s", "direct s", "rec/s", "peak KiB", "RECFIX s", "rec/s", "peak KiB", "RECFIX/direct",
              "RECFIX/copy");
  for (const SizeResult& r : results) {
    const double n = static_cast<double>(r.records);
    std::printf("%-8s %9llu %9.1f | %8.2f | %8.2f %10.0f %10ld | %8.2f %10.0f %10ld | %13.2f %11.2f\n",
                r.subject->label, static_cast<unsigned long long>(r.records), r.fileMiB, r.copy.seconds,
                r.direct.seconds, n / r.direct.seconds, r.direct.peakKb, r.recfix.seconds, n / r.recfix.seconds,
                r.recfix.peakKb, r.recfix.seconds / r.direct.seconds, r.recfix.seconds / r.copy.seconds);
  }
  std::printf("\n");
  for (size_t i = 0; i + 1 < results.size(); i += 2) {
    const SizeResult &a = results[i], &b = results[i + 1];
    std::printf("%s: peak memory from %llu to %llu records: RECFIX %.2fx, direct %.2fx\n", a.subject->label,
                static_cast<unsigned long long>(a.records), static_cast<unsigned long long>(b.records),
                static_cast<double>(b.recfix.peakKb) / static_cast<double>(a.recfix.peakKb),
                static_cast<double>(b.direct.peakKb) / static_cast<double>(a.direct.peakKb));
  }
  std::printf("(the engine's page cache is bounded at 8 MiB per connection, RECFIX has two: the old\n"
              " file and the new one; a small file does not fill them, a large one only fills them)\n"
              "this program's own peak memory, the floor under the figures above: %ld KiB\n",
              bench::PeakKb());
  return 0;
}
