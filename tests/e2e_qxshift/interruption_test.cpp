// qxshift converting an old Encrypt file, killed at a moment of the conversion as a power
// cut would end it (SIGKILL to qxshift and the RECFIX it runs), then run again to its
// end: the file has every record, the declared layout, ENC:SYSID 1, 2, 3 ... in record
// order, and is still enciphered, whichever moment the kill hit.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/store/stored_layout.h"
#include "tests/e2e_qxshift/qxshift_run.h"

namespace qx::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRecords = 20000;

// qxshift DIR started in a process group of its own, so that a kill reaches the RECFIX
// it runs as well. This process is made the reaper of the group's orphans, so it can wait
// for all of them to be gone.
class KilledRun {
 public:
  KilledRun(const std::string& dir, const std::string& config) {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    pid_ = ::fork();
    if (pid_ > 0) ::setpgid(pid_, pid_);  // as the child does: whichever comes first
    if (pid_ != 0) return;
    ::setpgid(0, 0);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 2);
    ::setenv("QXRT_VIEW", "headless", 1);
    ::unsetenv("QXRT_AUTOMATION");
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::execl(QXSHIFT_PATH, "qxshift", dir.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ~KilledRun() {
    Kill();
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  }
  KilledRun(const KilledRun&) = delete;
  KilledRun& operator=(const KilledRun&) = delete;

  // Stops every process of the group where it is.
  void Stop() const { ::kill(-pid_, SIGSTOP); }

  // Whether qxshift has ended by itself (it is then reaped here).
  bool Ended() {
    if (pid_ <= 0 || ended_) return true;
    ended_ = ::waitpid(pid_, nullptr, WNOHANG) == pid_;
    return ended_;
  }

  // Kills qxshift alone, as a person ending it would: the RECFIX it runs goes on.
  void KillProgramOnly() {
    if (ended_) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    ended_ = true;
  }

  // Kills every process of the group and waits until they are gone.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGKILL);
    while (::waitpid(-pid_, nullptr, 0) > 0 || errno == EINTR) {
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
};

ino_t Inode(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Polls `moment` until it holds or 60 s have passed.
bool Await(const std::function<bool()>& moment) {
  const auto end = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < end) {
    if (moment()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return false;
}

TEST(Interruption, AKilledConversionOfEncryptEndsNumberedOnTheNextRun) {
  TempDir master, config;
  ASSERT_EQ(WriteGeneratedOldFile(OldFile::kEncrypt, master / "Encrypt.TPS", kRecords), 0);
  std::vector<Customer> customers;
  for (int i = 0; i < kRecords; ++i) customers.push_back(GeneratedCustomer(i));

  struct Moment {
    const char* what;
    // When to kill, given the directory and the old file's inode.
    std::function<bool(const std::string& dir, ino_t old)> reached;
    std::chrono::milliseconds later{0};  // and how long after that
  };
  const auto exists = [](const std::string& p) { return std::filesystem::exists(p); };
  // RECFIX has replaced the data file and the work files after it are removed: the
  // numbering comes next.
  const auto numbering = [&](const std::string& d, ino_t old) {
    return Inode(d + "/Encrypt.TPS") != old && !exists(d + "/ENCRYPT.tpe");
  };
  const Moment moments[] = {
      {"before RECFIX: the temporary directory is made",
       [&](const std::string& d, ino_t) { return exists(d + "/VHtemp"); }},
      {"inside RECFIX: its work file is there", [&](const std::string& d, ino_t) { return exists(d + "/ENCRYPT.tp1"); }},
      {"after RECFIX: the data file was replaced",
       [](const std::string& d, ino_t old) { return Inode(d + "/Encrypt.TPS") != old; }},
      {"at the numbering: the example file was removed after RECFIX", numbering},
      {"inside the numbering, later", numbering, std::chrono::milliseconds(50)},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.what);
    TempDir dir;
    std::filesystem::copy_file(master / "Encrypt.TPS", dir / "Encrypt.TPS");
    const ino_t old = Inode(dir / "Encrypt.TPS");
    {
      KilledRun run(dir.path(), config.path());
      ASSERT_TRUE(Await([&] { return m.reached(dir.path(), old); })) << "the moment never came";
      std::this_thread::sleep_for(m.later);
      run.Kill();
    }

    ProgramRun::Options options;
    options.args = {dir.path()};
    options.automation = false;
    auto again = StartQxshift(options);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->run->WaitForExit(60000), 0) << again->run->Stderr();

    ExpectConverted(dir.path(), Encrypt, customers);  // every record, SysIDs 1, 2, 3 ...
    StoredLayout stored;
    ASSERT_EQ(ReadStoredLayout(dir / "Encrypt.TPS", "xk", &stored), 0);
    EXPECT_TRUE(stored.encrypted);
    EXPECT_NE(ReadStoredLayout(dir / "Encrypt.TPS", "", &stored), 0) << "readable without the owner password";
  }
}

// Whether the directory `dir` holds an entry whose name begins with `prefix`.
bool HasEntryBeginning(const std::string& dir, const std::string& prefix) {
  for (const std::string& n : Names(dir)) {
    if (n.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// Killed at the moments that used to leave work files for good, the next pass leaves the
// directory holding the data file alone, converted, with every record. Each moment is
// caught by stopping the processes as soon as it is seen and is checked to still hold
// before the kill; a run whose moment passed before the stop is tried again.
TEST(Interruption, TheNextPassLeavesOnlyTheDataFiles) {
  TempDir master, config;
  ASSERT_EQ(WriteGeneratedOldFile(OldFile::kEncrypt, master / "Encrypt.TPS", kRecords), 0);
  std::vector<Customer> customers;
  for (int i = 0; i < kRecords; ++i) customers.push_back(GeneratedCustomer(i));
  const auto exists = [](const std::string& p) { return std::filesystem::exists(p); };

  struct Moment {
    const char* what;
    std::function<bool(const std::string& dir)> reached;
    bool programOnly;  // kill qxshift alone, leaving its RECFIX to go on
  };
  const Moment moments[] = {
      {"qxshift killed while its RECFIX runs", [&](const std::string& d) { return exists(d + "/ENCRYPT.tp1"); }, true},
      {"killed before the example in VHtemp is removed",
       [&](const std::string& d) { return exists(d + "/VHtemp/ENCRYPT.tpe"); }, false},
      {"killed while the example is copied",
       [&](const std::string& d) { return HasEntryBeginning(d, ".ENCRYPT.tpe.qxtmp-"); }, false},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.what);
    TempDir dir;
    bool caught = false;
    for (int attempt = 0; attempt < 50 && !caught; ++attempt) {
      std::filesystem::remove_all(dir / "VHtemp");
      for (const std::string& n : dir.Names()) std::filesystem::remove(dir / n);
      std::filesystem::copy_file(master / "Encrypt.TPS", dir / "Encrypt.TPS");
      KilledRun run(dir.path(), config.path());
      // A short moment (the copy of a small example) can pass between two looks: the run
      // then ends without it, and is tried again.
      bool ended = false;
      ASSERT_TRUE(Await([&] { return m.reached(dir.path()) || (ended = run.Ended()); })) << "the run never ended";
      if (ended) continue;
      if (m.programOnly) {
        // The next pass below starts while the orphaned RECFIX still works.
        run.KillProgramOnly();
        caught = true;
      } else {
        run.Stop();
        caught = m.reached(dir.path());
        run.Kill();
      }
      if (!caught) continue;

      ProgramRun::Options options;
      options.args = {dir.path()};
      options.automation = false;
      auto again = StartQxshift(options);
      ASSERT_TRUE(again);
      ASSERT_EQ(again->run->WaitForExit(60000), 0) << again->run->Stderr();
      EXPECT_EQ(dir.Names(), std::vector<std::string>{"Encrypt.TPS"});
      ExpectConverted(dir.path(), Encrypt, customers);
    }
    EXPECT_TRUE(caught) << "the moment was never caught";
  }
}

}  // namespace
}  // namespace qx::testing
