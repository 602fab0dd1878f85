// What the benchmarks share; see bench_support.h.
#include "bench/support/bench_support.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace qx::bench {

// Converts the steady-clock difference to a double count of seconds; a `to` earlier than `from`
// gives a negative value.
double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

double Microseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::micro>(to - from).count();
}

// On Linux getrusage reports ru_maxrss in KiB, so the figure is passed on unscaled; it covers this
// process only, not its children.
long PeakKb() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void ExitWithUsageOnHelp(int argc, char** argv, const char* usage) {
  for (int i = 1; i < argc; ++i) {
    // Only the exact word "--help" counts; "-h" or "--help=x" does not.
    if (std::string(argv[i]) == "--help") {
      std::fputs(usage, stdout);
      std::exit(0);
    }
  }
}

std::string Flag(int argc, char** argv, const std::string& flag, const std::string& fallback) {
  // The bound `i + 1 < argc` skips a flag in the last place, which has no value after it, so it
  // yields `fallback`; the first match wins.
  for (int i = 1; i + 1 < argc; ++i) {
    if (argv[i] == flag) return argv[i + 1];
  }
  return fallback;
}

uint64_t NumberFlag(int argc, char** argv, const std::string& flag, uint64_t fallback) {
  const std::string value = Flag(argc, argv, flag, "");
  // An absent flag or an empty value gives `fallback`; a value that is not a number makes
  // std::stoull throw.
  return value.empty() ? fallback : std::stoull(value);
}

void Die(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
  std::exit(1);
}

std::string MakeWorkDirectory(const std::string& base, const std::string& name) {
  std::string tmpl = base + "/qx_bench_" + name + "_XXXXXX";
  // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy of
  // the template.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) {
    std::perror(("bench_" + name + ": cannot make a directory in " + base).c_str());
    std::exit(1);
  }
  return buf.data();
}

std::string WriteMasterFile(const std::string& work, uint64_t records,
                            const std::function<bool(const std::string& path)>& write) {
  // One directory per record count, so files of different sizes sit side by side under `work`.
  const std::string dir = work + "/n" + std::to_string(records);
  std::filesystem::create_directories(dir);
  double seconds = 0;
  const bool ran = RunInChild<double>(
      [&] {
        const auto t0 = Clock::now();
        // The child sends back -1 to mean that `write` failed, since a real duration is never
        // negative.
        return write(dir + "/master.TPS") ? Seconds(t0, Clock::now()) : -1.0;
      },
      &seconds);
  if (!ran || seconds < 0) Die("cannot write " + dir + "/master.TPS");
  std::printf("  %llu records written in %.1f s\n", static_cast<unsigned long long>(records), seconds);
  return dir;
}

void SyncedCopy(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (in < 0 || out < 0) Die("cannot copy " + from + " to " + to);
  std::vector<char> buf(1 << 20);
  ssize_t n;
  // The loop ends when read returns 0 at end of file or -1 on an error; the check below tells the
  // two apart.
  while ((n = ::read(in, buf.data(), buf.size())) > 0) {
    if (::write(out, buf.data(), static_cast<size_t>(n)) != n) Die("short write to " + to);
  }
  // The fsync puts the copy on disk before it is used.
  if (n < 0 || ::fsync(out) != 0) Die("cannot copy " + from + " to " + to);
  ::close(in);
  ::close(out);
}

void SyncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A directory that cannot be opened is skipped without a message.
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

namespace {

// The process a thread `tid` belongs to and that process's high-water mark of memory
// (Tgid and VmHWM of /proc/tid/status), KiB; -1 when they cannot be read.
void HighWaterKb(pid_t tid, pid_t* process, long* kb) {
  std::ifstream status("/proc/" + std::to_string(tid) + "/status");
  std::string line;
  *process = -1;
  *kb = -1;
  while (std::getline(status, line)) {
    if (line.rfind("Tgid:", 0) == 0) *process = static_cast<pid_t>(std::strtol(line.c_str() + 5, nullptr, 10));
    if (line.rfind("VmHWM:", 0) == 0) *kb = std::strtol(line.c_str() + 6, nullptr, 10);
  }
}

}  // namespace

Run Spawn(const std::vector<std::string>& argv, const std::string& dir, const std::string& what) {
  std::vector<char*> args;
  // The pointers refer into `argv`'s strings, which outlive the spawn; posix_spawn takes `char*
  // const[]`, hence the const_cast.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawnattr_t attrs;
  posix_spawnattr_init(&attrs);
  // Flushed first so this process's buffered output appears before the child's.
  std::fflush(stdout);
  pid_t pid = 0;
  const auto start = Clock::now();
  // args[0] is used as the program's path as given; posix_spawn does not search PATH.
  const int rc = ::posix_spawn(&pid, args[0], &actions, &attrs, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attrs);
  if (rc != 0) Die("cannot start " + what + ": " + std::strerror(rc));
  // Threads are traced too: a process may start another from any of its threads.
  const long options =
      PTRACE_O_TRACEEXIT | PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK | PTRACE_O_TRACECLONE | PTRACE_O_TRACEEXEC;
  // PTRACE_SEIZE attaches without stopping the child; the options make it stop at each exit, fork,
  // vfork, clone and exec, and the new processes and threads inherit the tracing.
  if (::ptrace(PTRACE_SEIZE, pid, nullptr, reinterpret_cast<void*>(options)) != 0)
    Die("cannot trace " + what + " to read its peak memory: " + std::strerror(errno));
  Run r;
  int status = 0;
  for (;;) {
    int st = 0;
    // waitpid(-1, __WALL) collects every traced process and thread, not only the direct child, and
    // clone threads as well.
    const pid_t p = ::waitpid(-1, &st, __WALL);
    if (p < 0) {
      if (errno == EINTR) continue;
      Die("wait for " + what + ": " + std::strerror(errno));
    }
    // A descendant that has ended needs no PTRACE_CONT; only the end of the spawned process ends
    // the loop.
    if (WIFEXITED(st) || WIFSIGNALED(st)) {
      if (p == pid) {
        status = st;
        break;
      }
      continue;
    }
    if (!WIFSTOPPED(st)) continue;
    // For a ptrace event stop the event number sits in bits 16 and up of the status; 0 means an
    // ordinary signal stop.
    const int event = st >> 16;
    int deliver = 0;
    if (event == PTRACE_EVENT_EXIT) {
      pid_t process = -1;
      long kb = -1;
      // At the exit event the thread still exists, so its /proc status is readable. Threads of one
      // process share one VmHWM, so taking the maximum counts each process once.
      HighWaterKb(p, &process, &kb);
      if (process < 0 || kb < 0) Die("cannot read the peak memory of " + what);
      if (process == pid) r.peakKb = std::max(r.peakKb, kb);
      else r.childPeakKb = std::max(r.childPeakKb, kb);
    } else if (event == 0) {
      deliver = WSTOPSIG(st);  // a signal for the process: passed on
    }
    // Event stops (fork, exec, a new process's first stop, group stops) pass nothing on.
    if (event == PTRACE_EVENT_STOP) deliver = 0;
    ::ptrace(PTRACE_CONT, p, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
  }
  const auto end = Clock::now();
  // A run that ends on a signal or with a nonzero exit code ends the benchmark.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Die(what + " failed");
  r.seconds = Seconds(start, end);
  return r;
}

}  // namespace qx::bench
