// Benchmark of the whole conversion as a person meets it: `qxshift DIR` on a directory
// holding a large old-layout file, timed as a whole process beside RECFIX alone converting
// the same file, the baseline: qxshift runs that very RECFIX (and, for Encrypt, then
// numbers ENC:SYSID if RECFIX left it unnumbered). Two files, each of N records:
//   Standrd   CUSID, NAME, SUBURB, PHONE, STARTDATE, ADDRESS; 108-byte records, five keys;
//             plain; to today's three fields and two keys
//   Encrypt   ENC:CUSID, NAME, SUBURB, PHONE, STARTDATE; 68-byte records, four keys,
//             enciphered; to today's six fields (ENC:SYSID added) and five keys
//
// Each file is written once; each run starts from a fresh synced copy of it, in a
// directory of its own:
//   RECFIX    the program with the command line the programs give it, in the file's
//             directory, beside the example file (an empty file of today's declaration,
//             as the programs make it)
//   qxshift   `qxshift DIR` on a directory holding only the old file: headless, with no
//             automation channel, its INI file kept in the work directory; it makes its
//             own example file, runs RECFIX, removes the work files and numbers ENC:SYSID
// Each is a fresh process started with posix_spawn, timed from its start to its end, with
// the peak memory of each process on its own (bench_support.h, Spawn): RECFIX's; qxshift's
// own and that of the RECFIX it started. The two run twice, in turn, and the faster run of
// each counts. After every run a forked child checks the result (converted_file.h): every
// record holds its generated customer's values, and qxshift's numbers ENC:SYSID 1, 2, 3
// ... in record order. A RECFIX built before it numbered the new auto-numbered field leaves
// every SysID 0 (qxshift numbers them after it), and another build's qxshift makes the
// file after its own declaration: what the RECFIX run left is printed, not held against
// it, and so is, for another build's programs, whether the results open under this
// build's declaration.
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
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "bench/support/converted_file.h"
#include "demo/data_files.h"
#include "runtime/store/store.h"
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

using bench::Subject;

struct Result {
  const Subject* subject = nullptr;
  uint64_t records = 0;
  double fileMiB = 0;
  Run recfix, qxshift;
  std::string recfixLeft, qxshiftLeft;
};

Result Measure(const std::string& work, const Subject& subject, uint64_t records, const Programs& programs) {
  Result r;
  r.subject = &subject;
  r.records = records;
  const std::string dir = bench::WriteSubjectMaster(work, subject, records);
  const std::string master = dir + "/master.TPS", example = dir + "/" + subject.Stem() + ".tpe";
  r.fileMiB = static_cast<double>(std::filesystem::file_size(master)) / (1 << 20);

  const std::string recfixDir = dir + "/recfix", qxshiftDir = dir + "/qxshift";
  const std::string stem = subject.Stem(), owner = subject.owner;
  for (int round = 0; round < kRounds; ++round) {
    FreshDirectoryWith(recfixDir, master, subject.Name());
    bench::SyncedCopy(example, recfixDir + "/" + stem + ".tpe");
    bench::SyncDirectory(recfixDir);
    r.recfix.KeepBest(bench::Spawn({programs.recfix, stem + ".tps?" + owner, "/K", "/E:" + stem + ".tpe?" + owner, "/A"},
                                   recfixDir, "RECFIX"));
    const bench::ConvertedFile byRecfix =
        bench::CheckConvertedFile(recfixDir, subject.Name(), owner, *subject.today, "RECFIX");
    bench::RequireConverted(byRecfix, records, false, programs.thisBuild, "RECFIX");
    r.recfixLeft = bench::Findings(byRecfix);

    FreshDirectoryWith(qxshiftDir, master, subject.Name());
    r.qxshift.KeepBest(bench::Spawn({programs.qxshift, qxshiftDir}, qxshiftDir, "qxshift"));
    const bench::ConvertedFile byQxshift =
        bench::CheckConvertedFile(qxshiftDir, subject.Name(), owner, *subject.today, "qxshift");
    bench::RequireConverted(byQxshift, records, true, programs.thisBuild, "qxshift");
    r.qxshiftLeft = bench::Findings(byQxshift);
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
    "  converts generated old-layout Standrd and Encrypt files of N records (default 1000000),\n"
    "  in a work directory made in D (default /tmp), with RECFIX alone and with `qxshift DIR`;\n"
    "  the programs are this build's, or the qxshift and RECFIX in DIR; prints the figures\n";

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

  std::printf("bench_qxshift: old-layout files converted to today's layout by RECFIX alone and by\n"
              "`qxshift DIR`, each from a fresh synced copy of the same file, each a fresh process;\n"
              "best of %d runs; every result checked record by record\n"
              "  qxshift: %s\n  RECFIX:  %s\n",
              kRounds, programs.qxshift.c_str(), programs.recfix.c_str());
  const Subject subjects[] = {{"Standrd", demodata::OldFile::kStandrd, &Standrd, ""},
                              {"Encrypt", demodata::OldFile::kEncrypt, &Encrypt, demodata::kEncryptOwner}};
  std::vector<Result> results;
  for (const Subject& s : subjects) results.push_back(Measure(work, s, records, programs));
  std::filesystem::remove_all(work);

  std::printf("\npeak KiB: each process's own high-water mark; qxshift's RECFIX: the RECFIX qxshift started\n");
  std::printf("%-8s %9s %9s | %8s %10s | %9s %10s %15s | %14s\n", "file", "records", "file MiB", "RECFIX s",
              "peak KiB", "qxshift s", "peak KiB", "its RECFIX KiB", "qxshift/RECFIX");
  for (const Result& r : results) {
    std::printf("%-8s %9llu %9.1f | %8.2f %10ld | %9.2f %10ld %15ld | %14.2f\n", r.subject->label,
                static_cast<unsigned long long>(r.records), r.fileMiB, r.recfix.seconds, r.recfix.peakKb,
                r.qxshift.seconds, r.qxshift.peakKb, r.qxshift.childPeakKb, r.qxshift.seconds / r.recfix.seconds);
  }
  std::printf("\n");
  for (const Result& r : results)
    std::printf("%s: RECFIX alone left %s\n%s: qxshift left %s\n", r.subject->label, r.recfixLeft.c_str(),
                r.subject->label, r.qxshiftLeft.c_str());
  std::printf("this program's own peak memory, the floor under the figures above: %ld KiB\n", bench::PeakKb());
  return 0;
}
