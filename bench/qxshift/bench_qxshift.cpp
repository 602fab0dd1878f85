// Benchmark of the whole conversion as a person meets it: `qxshift DIR` on a directory
// holding a large old-layout Encrypt file (ENC:CUSID, NAME, SUBURB, PHONE, STARTDATE; 68-byte
// records, four keys, enciphered), timed as a whole process beside RECFIX alone converting
// the same file, the baseline: qxshift runs that very RECFIX and then numbers ENC:SYSID.
//
// The file is written once; each run starts from a fresh synced copy of it, in a
// directory of its own:
//   RECFIX    the program with the command line the programs give it, in the file's
//             directory, beside the example file ENCRYPT.tpe (an empty file of today's
//             Encrypt declaration, as the programs make it)
//   qxshift   `qxshift DIR` on a directory holding only ENCRYPT.TPS: headless, with no
//             automation channel, its INI file kept in the work directory; it makes its
//             own example file, runs RECFIX, removes the work files and numbers ENC:SYSID
// Each is a fresh process started with posix_spawn, timed from its start to its end, with
// its peak memory (wait4); qxshift's is the higher of its own and that of the RECFIX it
// started and waited for. The two run twice, in turn, and the faster run of each counts.
// After every run a forked child checks the result: it opens under today's declaration,
// holds every record, and numbers ENC:SYSID 1, 2, 3 ... in record order. A RECFIX built
// before it numbered the new auto-numbered field leaves every SysID 0 (qxshift numbers
// them after it), and another build's qxshift makes the file after its own declaration:
// what the RECFIX run left is printed, not held against it, and so is, for another
// build's programs, whether the results open under this build's declaration.
// The work that is not measured (writing the file, checking each result) runs in forked
// children, so this process stays small: a process started with posix_spawn reports at
// least the starting process's peak memory, which is printed as the floor under them.
//
// The programs are those of this build, or those in the directory --bin names (its
// qxshift and RECFIX; qxshift starts the RECFIX beside it), so that the same benchmark
// times another build's programs.
//
// Usage: bench_qxshift [--records N] [--dir D] [--bin DIR]   (defaults 1000000, /tmp, this build)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/support/bench_support.h"
#include "demo/data_files.h"
#include "recfix/stored_decl.h"
#include "runtime/store/store.h"
#include "runtime/store/stored_layout.h"
#include "tools/demodata/customers.h"
#include "tools/demodata/data_writer.h"
#include "tools/demodata/old_layouts.h"

namespace {

using namespace qx;
using bench::Die;
using bench::Run;

constexpr int kRounds = 2;

struct Programs {
  std::string qxshift, recfix;
  bool thisBuild = true;
};

// Makes `dir` afresh holding a synced copy of `master` under the name `name`.
void FreshDirectoryWith(const std::string& dir, const std::string& master, const std::string& name) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  bench::SyncedCopy(master, dir + "/" + name);
  bench::SyncDirectory(dir);
}

// What a forked child found in dir/ENCRYPT.TPS.
struct Checked {
  LONG todayCode = 0;  // OPEN's code under this build's declaration of Encrypt
  LONG readCode = 0;   // reading it under its own stored layout
  uint64_t records = 0;
  uint64_t numberedInOrder = 0;  // records whose ENC:SYSID is their place in record order
  uint64_t zeros = 0;            // records whose ENC:SYSID is 0
};

// Reads the file under its own stored layout, so that the result of another build's
// programs, whose declaration may differ, is read as well.
Checked Check(const std::string& dir, const char* what) {
  Checked got;
  const bool ran = bench::RunInChild<Checked>(
      [&] {
        Checked c;
        if (::chdir(dir.c_str()) != 0) return c;
        OPEN(Encrypt, 0x40);
        c.todayCode = RtErrorCode();
        if (c.todayCode == 0) CLOSE(Encrypt);
        StoredLayout stored;
        c.readCode = ReadStoredLayout("ENCRYPT.TPS", demodata::kEncryptOwner, &stored);
        const int sysId = stored.layout.FindField("ENC:SYSID");
        if (c.readCode == 0 && sysId < 0) c.readCode = kInvalidRecordDeclaration;
        if (c.readCode != 0) return c;
        const size_t offset = stored.layout.fields()[static_cast<size_t>(sysId)].offset;
        auto file = recfix::MakeStoredDecl("ENCRYPT.TPS", demodata::kEncryptOwner, stored);
        OPEN(*file, 0x40);
        c.readCode = RtErrorCode();
        if (c.readCode != 0) return c;
        SEND(*file, "QUICKSCAN=on");
        SETfile(*file);
        for (NEXT(*file); RtErrorCode() == 0; NEXT(*file)) {
          LONG id = 0;
          std::memcpy(&id, file->RecordBuffer() + offset, sizeof id);
          ++c.records;
          c.numberedInOrder += id == static_cast<LONG>(c.records);
          c.zeros += id == 0;
        }
        CLOSE(*file);
        return c;
      },
      &got);
  if (!ran) Die(std::string(what) + ": the check of the result failed");
  if (got.readCode != 0) Die(std::string(what) + ": the result cannot be read: " + std::to_string(got.readCode));
  return got;
}

// Checks a result: every record there; with `numbered`, ENC:SYSID 1, 2, 3 ... in record
// order; with `today`, it opens under this build's declaration of Encrypt.
Checked Verify(const std::string& dir, uint64_t records, bool numbered, bool today, const char* what) {
  const Checked got = Check(dir, what);
  if (got.records != records)
    Die(std::string(what) + ": " + std::to_string(got.records) + " records instead of " + std::to_string(records));
  if (numbered && got.numberedInOrder != records)
    Die(std::string(what) + ": ENC:SYSID is the record's place in record order in " +
        std::to_string(got.numberedInOrder) + " of " + std::to_string(records) + " records");
  if (today && got.todayCode != 0)
    Die(std::string(what) + ": the result does not open under today's declaration: " + std::to_string(got.todayCode));
  return got;
}

// What a result holds, in words.
std::string Findings(const Checked& c) {
  std::string t;
  if (c.numberedInOrder == c.records) t = "ENC:SYSID 1.." + std::to_string(c.records) + " in record order";
  else if (c.zeros == c.records) t = "every ENC:SYSID 0 (that RECFIX does not number them)";
  else
    t = "ENC:SYSID in record order in " + std::to_string(c.numberedInOrder) + " of " + std::to_string(c.records) +
        " records, 0 in " + std::to_string(c.zeros);
  if (c.todayCode != 0)
    t += "; it does not open under this build's declaration of Encrypt (" + std::to_string(c.todayCode) +
         "): those programs declare it otherwise";
  return t;
}

struct Result {
  uint64_t records = 0;
  double fileMiB = 0;
  Run recfix, qxshift;
  std::string recfixLeft, qxshiftLeft;
};

Result Measure(const std::string& work, uint64_t records, const Programs& programs) {
  Result r;
  r.records = records;
  const std::string dir = bench::WriteMasterFile(work, records, [&](const std::string& path) {
    auto old = demodata::MakeOldDecl(demodata::OldFile::kEncrypt, path);
    if (demodata::WriteDataFile(*old, records, demodata::GeneratedCustomer) != 0) return false;
    auto example = DeclarationNamed(Encrypt, std::filesystem::path(path).parent_path() / "ENCRYPT.tpe");
    CREATE(*example);
    return RtErrorCode() == 0;
  });
  const std::string master = dir + "/master.TPS", example = dir + "/ENCRYPT.tpe";
  r.fileMiB = static_cast<double>(std::filesystem::file_size(master)) / (1 << 20);

  const std::string recfixDir = dir + "/recfix", qxshiftDir = dir + "/qxshift";
  const std::string owner = demodata::kEncryptOwner;
  for (int round = 0; round < kRounds; ++round) {
    FreshDirectoryWith(recfixDir, master, "ENCRYPT.TPS");
    bench::SyncedCopy(example, recfixDir + "/ENCRYPT.tpe");
    bench::SyncDirectory(recfixDir);
    r.recfix.KeepBest(bench::Spawn(
        {programs.recfix, "ENCRYPT.tps?" + owner, "/K", "/E:ENCRYPT.tpe?" + owner, "/A"}, recfixDir, "RECFIX"));
    r.recfixLeft = Findings(Verify(recfixDir, records, false, programs.thisBuild, "RECFIX"));

    FreshDirectoryWith(qxshiftDir, master, "ENCRYPT.TPS");
    r.qxshift.KeepBest(bench::Spawn({programs.qxshift, qxshiftDir}, qxshiftDir, "qxshift"));
    r.qxshiftLeft = Findings(Verify(qxshiftDir, records, true, programs.thisBuild, "qxshift"));
  }
  std::filesystem::remove_all(dir);
  return r;
}

Programs FindPrograms(const std::string& bin) {
  Programs p{QXSHIFT_PATH, RECFIX_PATH, true};
  if (!bin.empty()) p = {bin + "/qxshift", bin + "/RECFIX", false};
  for (const std::string& path : {p.qxshift, p.recfix}) {
    if (::access(path.c_str(), X_OK) != 0) Die("no program " + path);
  }
  return p;
}

}  // namespace

const char kUsage[] =
    "usage: bench_qxshift [--records N] [--dir D] [--bin DIR]\n"
    "  converts a generated old-layout Encrypt file of N records (default 1000000), in a work\n"
    "  directory made in D (default /tmp), with RECFIX alone and with `qxshift DIR`; the\n"
    "  programs are this build's, or the qxshift and RECFIX in DIR; prints the figures\n";

int main(int argc, char** argv) {
  bench::ExitWithUsageOnHelp(argc, argv, kUsage);
  const uint64_t records = bench::NumberFlag(argc, argv, "--records", 1000000);
  if (records == 0) Die("--records must be at least 1");
  const Programs programs = FindPrograms(bench::Flag(argc, argv, "--bin", ""));
  const std::string work = bench::MakeWorkDirectory(bench::Flag(argc, argv, "--dir", "/tmp"), "qxshift");

  // What the programs started from here find: the headless view, no automation channel,
  // and a configuration directory of the run's own for qxshift's INI file.
  ::setenv("QXRT_VIEW", "headless", 1);
  ::unsetenv("QXRT_AUTOMATION");
  ::setenv("XDG_CONFIG_HOME", work.c_str(), 1);

  std::printf("bench_qxshift: an old-layout Encrypt file (5 fields, 68-byte records, 4 keys, enciphered)\n"
              "converted to today's layout (6 fields, 72 bytes, 5 keys) by RECFIX alone and by `qxshift DIR`\n"
              "(RECFIX, then the numbering of ENC:SYSID), each from a fresh synced copy of the same file,\n"
              "each a fresh process; best of %d runs\n"
              "  qxshift: %s\n  RECFIX:  %s\n",
              kRounds, programs.qxshift.c_str(), programs.recfix.c_str());
  const Result r = Measure(work, records, programs);
  std::filesystem::remove_all(work);

  std::printf("\n%9s %9s | %8s %10s | %9s %10s | %14s\n", "records", "file MiB", "RECFIX s", "peak KiB", "qxshift s",
              "peak KiB", "qxshift/RECFIX");
  std::printf("%9llu %9.1f | %8.2f %10ld | %9.2f %10ld | %14.2f\n", static_cast<unsigned long long>(r.records),
              r.fileMiB, r.recfix.seconds, r.recfix.peakKb, r.qxshift.seconds, r.qxshift.peakKb,
              r.qxshift.seconds / r.recfix.seconds);
  std::printf("\nRECFIX alone left %s\nqxshift left %s\n"
              "this program's own peak memory, the floor under the figures above: %ld KiB\n",
              r.recfixLeft.c_str(), r.qxshiftLeft.c_str(), bench::PeakKb());
  return 0;
}
