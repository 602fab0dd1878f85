// What the benchmarks share: the clock and its figures, the peak memory of a process and
// the best of several runs, the options of a command line, ending a run with a message, a
// work directory of the run's own, synced copies of files, a program started as a fresh
// process and measured, and a measurement run in a child process of its own (so that its
// peak memory is its own).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace qx::bench {

using Clock = std::chrono::steady_clock;

// The time from `from` to `to`, in seconds and in microseconds.
double Seconds(Clock::time_point from, Clock::time_point to);
double Microseconds(Clock::time_point from, Clock::time_point to);

// The peak memory of this process so far (getrusage), KiB.
long PeakKb();

// A measured run: its time, its peak memory and the highest peak of the processes it
// started (0 when none); the best of several keeps the shortest time and the highest
// peaks.
struct Run {
  double seconds = 1e30;
  long peakKb = 0;
  long childPeakKb = 0;
  void KeepBest(const Run& r) {
    if (r.seconds < seconds) seconds = r.seconds;
    if (r.peakKb > peakKb) peakKb = r.peakKb;
    if (r.childPeakKb > childPeakKb) childPeakKb = r.childPeakKb;
  }
};

// Prints `usage` and ends the run (exit code 0) when --help is on the command line.
void ExitWithUsageOnHelp(int argc, char** argv, const char* usage);

// The value after `flag` ("--records 1000") on the command line, or `fallback`.
std::string Flag(int argc, char** argv, const std::string& flag, const std::string& fallback);
uint64_t NumberFlag(int argc, char** argv, const std::string& flag, uint64_t fallback);

// Ends the run: prints "<this program's name>: `what`" to standard error and exits with 1.
[[noreturn]] void Die(const std::string& what);

// Makes a new directory "qx_bench_NAME_XXXXXX" in `base` and returns its path; ends the
// run with a message when it cannot.
std::string MakeWorkDirectory(const std::string& base, const std::string& name);

// Makes the directory `work`/n`records` and in it, in a forked child (so this process
// stays small), the file master.TPS of that many records: `write` makes it at the path
// given and returns false when it cannot. Prints how long that took; ends the run when it
// fails. Returns the directory.
std::string WriteMasterFile(const std::string& work, uint64_t records,
                            const std::function<bool(const std::string& path)>& write);

// Copies `from` to `to` (made or truncated) with 1 MiB reads and writes, then fsyncs the
// copy, so that no measured run pays for the writing of its input; ends the run when it
// cannot.
void SyncedCopy(const std::string& from, const std::string& to);

// Flushes the directory `dir` (its entries: files made, renamed or removed in it).
void SyncDirectory(const std::string& dir);

// Starts `argv` (argv[0] the program's path) as a fresh process with posix_spawn, in the
// directory `dir` and with this process's environment, waits for it to end, and gives its
// wall time from start to end, its own peak memory and the highest peak memory of the
// processes it started in turn. Each peak is the process's high-water mark (VmHWM) read
// as it exits, which this process sees by tracing it and its descendants (ptrace: a stop
// at each exit, fork and exec, nothing more); the rusage of wait4 alone would give the
// larger of a process and the children it waited for. Ends the run when it cannot start
// or trace it or when it does not exit with 0; `what` names it in the message.
// A process started so reports at least the starting process's peak memory: keep the
// starting process small (measure the rest in RunInChild) and print its own as the floor.
Run Spawn(const std::vector<std::string>& argv, const std::string& dir, const std::string& what);

// Runs `measure` in a child process and gives back what it returned (a plain struct),
// through a pipe. False when the child failed or gave nothing back.
template <class Result>
bool RunInChild(const std::function<Result()>& measure, Result* out) {
  static_assert(std::is_trivially_copyable_v<Result>);
  int fds[2];
  if (::pipe(fds) != 0) return false;
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const Result r = measure();
    const bool ok = ::write(fds[1], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
    ::_exit(ok ? 0 : 1);
  }
  ::close(fds[1]);
  const bool got = ::read(fds[0], out, sizeof *out) == static_cast<ssize_t>(sizeof *out);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace qx::bench
