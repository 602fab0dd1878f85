// Benchmark of RenumberEncryptSysId, the numbering of ENC:SYSID that follows a conversion
// of Encrypt, beside the same numbering done directly with the sqlite engine on the same
// enciphered file.
//
// For each size a file of today's Encrypt layout is written with every ENC:SYSID 0, as
// RECFIX leaves it. Each run starts from a fresh synced copy of that file:
//   direct    one connection with the owner password and the store's engine settings
//             (engine_settings.h); in one transaction it
//             reads the records in record order with a prepared statement, a batch at a
//             time, and numbers each with one prepared UPDATE of the record, its version
//             and its ENC:BySysID key image (UPDATE OR FAIL: a one-row update then needs
//             no statement journal, the engine's cheapest form of it)
//   routine   RenumberEncryptSysId itself, over the store's OPEN, LOGOUT, SETfile, NEXT,
//             PUT and COMMIT
// Each run is a forked child of this process, timed from the start of its work to its
// end, with its peak memory (getrusage in the child); it counts from the memory this
// process had when it forked, printed as the floor. The two run twice, in turn, and the
// faster run of each counts. After every run the file is checked: SYSID 1, 2, 3 ... in
// record order, and the same numbers in ENC:BySysID order.
//
// Usage: bench_renumber [--records N] [--small N] [--dir D]   (defaults 1000000, 100000, /tmp)
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "demo/check_and_convert.h"
#include "demo/data_files.h"
#include "runtime/store/engine_settings.h"
#include "runtime/store/key_image.h"
#include "runtime/store/store.h"
#include "runtime/sys/error_state.h"
#include "tools/demodata/customers.h"
#include "tools/demodata/data_writer.h"

namespace {

using namespace qx;
using bench::Clock;
using bench::Die;
using bench::Run;
using bench::Seconds;

// ---- The direct numbering ----------------------------------------------------------------

constexpr int kDirectBatch = 1000;

bool Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
  std::fprintf(stderr, "bench_renumber: %s: %s\n", sql, err ? err : "?");
  sqlite3_free(err);
  return false;
}

// Numbers dir/ENCRYPT.TPS directly with the engine. Returns false on failure.
bool DirectNumbering(const std::string& path) {
  const RecordLayout& layout = Encrypt.layout();
  const Key& bySysId = ENC_BySysID;
  KeyShape shape;
  for (const std::string& c : bySysId.def().components) shape.fields.push_back(layout.FindField(c));
  shape.opt = bySysId.def().opt;
  shape.nocase = bySysId.def().nocase;
  const size_t sysIdOffset = layout.fields()[static_cast<size_t>(layout.FindField("ENC:SYSID"))].offset;
  const std::string column = "k" + std::to_string(bySysId.number());

  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, store::EngineVfsName()) != SQLITE_OK) return false;
  const std::string key = "PRAGMA key = '" + Encrypt.owner() + "'";
  sqlite3_stmt *read = nullptr, *write = nullptr;
  bool ok = Exec(db, key.c_str()) &&
            store::ApplyEngineSettings(db) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT id, data FROM qx_record WHERE id > ?1 ORDER BY id LIMIT ?2", -1, &read,
                               nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, ("UPDATE OR FAIL qx_record SET ver = ver + 1, data = ?1, " + column + " = ?2 WHERE id = ?3").c_str(),
                               -1, &write, nullptr) == SQLITE_OK &&
            Exec(db, "BEGIN IMMEDIATE");
  struct Fetched {
    int64_t id;
    std::string data;
  };
  std::vector<Fetched> batch(kDirectBatch);
  int64_t last = 0;
  LONG counter = 0;
  while (ok) {
    sqlite3_bind_int64(read, 1, last);
    sqlite3_bind_int(read, 2, kDirectBatch);
    size_t n = 0;
    while (sqlite3_step(read) == SQLITE_ROW) {
      batch[n].id = sqlite3_column_int64(read, 0);
      batch[n].data.assign(static_cast<const char*>(sqlite3_column_blob(read, 1)),
                           static_cast<size_t>(sqlite3_column_bytes(read, 1)));
      ++n;
    }
    ok = sqlite3_reset(read) == SQLITE_OK;
    if (n == 0) break;
    for (size_t i = 0; ok && i < n; ++i) {
      std::string& data = batch[i].data;
      data.resize(layout.length(), '\0');
      ++counter;
      std::memcpy(data.data() + sysIdOffset, &counter, sizeof counter);
      const auto image = StoredKeyImage(layout, shape, reinterpret_cast<const unsigned char*>(data.data()));
      sqlite3_bind_blob(write, 1, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
      if (image) sqlite3_bind_blob(write, 2, image->data(), static_cast<int>(image->size()), SQLITE_STATIC);
      else sqlite3_bind_null(write, 2);
      sqlite3_bind_int64(write, 3, batch[i].id);
      ok = sqlite3_step(write) == SQLITE_DONE;
      sqlite3_reset(write);
    }
    last = batch[n - 1].id;
  }
  ok = ok && Exec(db, "COMMIT");
  sqlite3_finalize(read);
  sqlite3_finalize(write);
  sqlite3_close(db);
  return ok;
}

// ---- Runs --------------------------------------------------------------------------------

constexpr int kRounds = 2;

// Runs `work` in a forked child in `dir`, timed around the work alone.
Run Measured(const std::string& dir, bool (*work)(const std::string& dir), const char* what) {
  struct Outcome {
    Run run;
    bool ok;
  } r{};
  const bool ran = bench::RunInChild<Outcome>(
      [&] {
        Outcome c{};
        if (::chdir(dir.c_str()) != 0) return c;
        const auto t0 = Clock::now();
        c.ok = work(dir);
        c.run.seconds = Seconds(t0, Clock::now());
        c.run.peakKb = bench::PeakKb();
        return c;
      },
      &r);
  if (!ran || !r.ok) Die(std::string(what) + " failed");
  return r.run;
}

bool RunDirect(const std::string& dir) { return DirectNumbering(dir + "/ENCRYPT.TPS"); }

bool RunRoutine(const std::string&) {
  RenumberEncryptSysId();
  return RtErrorCode() == kNoError;
}

// Checks, in a forked child, that dir/ENCRYPT.TPS holds `records` records numbered 1, 2,
// 3 ... in record order and in ENC:BySysID order.
void Verify(const std::string& dir, uint64_t records, const char* what) {
  struct Checked {
    LONG openCode;
    uint64_t inRecordOrder, inKeyOrder;
  } got{};
  const bool ran = bench::RunInChild<Checked>(
      [&] {
        Checked c{0, 0, 0};
        if (::chdir(dir.c_str()) != 0) return c;
        OPEN(Encrypt, 0x40);
        c.openCode = RtErrorCode();
        if (c.openCode != 0) return c;
        SEND(Encrypt, "QUICKSCAN=on");
        SETfile(Encrypt);
        for (NEXT(Encrypt); RtErrorCode() == 0 && ENC().SYSID == static_cast<LONG>(c.inRecordOrder + 1); NEXT(Encrypt))
          ++c.inRecordOrder;
        SETkey(ENC_BySysID);
        for (NEXT(Encrypt); RtErrorCode() == 0 && ENC().SYSID == static_cast<LONG>(c.inKeyOrder + 1); NEXT(Encrypt))
          ++c.inKeyOrder;
        CLOSE(Encrypt);
        return c;
      },
      &got);
  if (!ran) Die(std::string(what) + ": the check of the result failed");
  if (got.openCode != 0) Die(std::string(what) + ": the result does not open: " + std::to_string(got.openCode));
  if (got.inRecordOrder != records || got.inKeyOrder != records)
    Die(std::string(what) + ": numbered " + std::to_string(got.inRecordOrder) + " in record order and " +
        std::to_string(got.inKeyOrder) + " in key order of " + std::to_string(records));
}

struct SizeResult {
  uint64_t records = 0;
  double fileMiB = 0;
  Run direct, routine;
};

SizeResult Measure(const std::string& work, uint64_t records) {
  SizeResult r;
  r.records = records;
  const std::string dir = bench::WriteMasterFile(work, records, [&](const std::string& path) {
    auto file = DeclarationNamed(Encrypt, path);
    return demodata::WriteDataFile(*file, records, demodata::GeneratedCustomer) == 0;
  });
  const std::string master = dir + "/master.TPS";
  r.fileMiB = static_cast<double>(std::filesystem::file_size(master)) / (1 << 20);

  const std::string data = dir + "/ENCRYPT.TPS";
  for (int round = 0; round < kRounds; ++round) {
    bench::SyncedCopy(master, data);
    r.direct.KeepBest(Measured(dir, RunDirect, "the direct numbering"));
    Verify(dir, records, "direct");

    bench::SyncedCopy(master, data);
    r.routine.KeepBest(Measured(dir, RunRoutine, "RenumberEncryptSysId"));
    Verify(dir, records, "RenumberEncryptSysId");
  }
  std::filesystem::remove_all(dir);
  return r;
}

}  // namespace

const char kUsage[] =
    "usage: bench_renumber [--records N] [--small N] [--dir D]\n"
    "  numbers ENC:SYSID in Encrypt files of N records (default 1000000) and of --small\n"
    "  records (default 100000) in a work directory made in D (default /tmp), with\n"
    "  RenumberEncryptSysId and directly with the sqlite engine; prints the figures\n";

int main(int argc, char** argv) {
  bench::ExitWithUsageOnHelp(argc, argv, kUsage);
  uint64_t big = bench::NumberFlag(argc, argv, "--records", 1000000), small = bench::NumberFlag(argc, argv, "--small", 100000);
  if (small < 1000) small = 1000;
  if (big < small) big = small;
  const std::string work = bench::MakeWorkDirectory(bench::Flag(argc, argv, "--dir", "/tmp"), "renumber");

  std::printf("bench_renumber: ENC:SYSID numbered 1, 2, 3 ... in record order in today's Encrypt (72-byte\n"
              "records, 5 keys, enciphered), in one transaction, each way from a fresh synced copy of\n"
              "the same file, each in a forked child; best of %d runs\n",
              kRounds);
  std::vector<SizeResult> results;
  for (uint64_t n : {small, big}) {
    results.push_back(Measure(work, n));
    if (big == small) break;
  }
  std::filesystem::remove_all(work);

  std::printf("\n%9s %9s | %8s %10s %10s | %9s %10s %10s | %15s\n", "records", "file MiB", "direct s", "rec/s",
              "peak KiB", "routine s", "rec/s", "peak KiB", "routine/direct");
  for (const SizeResult& r : results) {
    const double n = static_cast<double>(r.records);
    std::printf("%9llu %9.1f | %8.2f %10.0f %10ld | %9.2f %10.0f %10ld | %15.2f\n",
                static_cast<unsigned long long>(r.records), r.fileMiB, r.direct.seconds, n / r.direct.seconds,
                r.direct.peakKb, r.routine.seconds, n / r.routine.seconds, r.routine.peakKb,
                r.routine.seconds / r.direct.seconds);
  }
  const SizeResult &a = results.front(), &b = results.back();
  std::printf("\npeak memory from %llu to %llu records: routine %.2fx, direct %.2fx\n"
              "this program's own peak memory, the floor under the figures above: %ld KiB\n",
              static_cast<unsigned long long>(a.records), static_cast<unsigned long long>(b.records),
              static_cast<double>(b.routine.peakKb) / static_cast<double>(a.routine.peakKb),
              static_cast<double>(b.direct.peakKb) / static_cast<double>(a.direct.peakKb), bench::PeakKb());
  return 0;
}
