// Running a check in a child process of the test, as the test's user or as an
// unprivileged one, and getting back what it returned: for checks that change the process
// (limits, user) or that must see permissions enforced when the tests run as root. And
// running a program to its end, with no display, for what it writes and its exit code.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/files.h"

namespace qx::testing {

// Runs `check` in a child process and returns what it returned (0..255), or 255 when
// the child could not be started or did not end normally.
inline int InChildProcess(const std::function<int()>& check) {
  const pid_t pid = ::fork();
  if (pid < 0) return 255;
  if (pid == 0) ::_exit(check() & 0xff);
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  return waited == pid && WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// Runs `check` in a child process as the user "nobody" when the tests run as root (as
// themselves otherwise), so that permissions are enforced, and returns what it returned;
// 254 when the child could not become that user.
inline int AsUnprivileged(const std::function<int()>& check) {
  return InChildProcess([&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 254;
    return check();
  });
}

// What a program run to its end gave.
struct ProgramOutput {
  int exitCode = -1;  // -1 when it had to be killed at the time limit
  std::string out, err;
};

// Runs `binary` with `args` in the directory `dir`, with no display (DISPLAY,
// WAYLAND_DISPLAY and QT_QPA_PLATFORM unset, and no automation channel) and the variables
// of `env` set, and waits for it to end; a program still running after `timeoutMs` is
// killed.
inline ProgramOutput RunToEnd(const std::string& binary, const std::vector<std::string>& args, const std::string& dir,
                              const std::vector<std::pair<std::string, std::string>>& env = {},
                              int timeoutMs = 20000) {
  TempDir streams;
  const std::string out = streams / "out", err = streams / "err";
  const pid_t pid = ::fork();
  if (pid < 0) return {};
  if (pid == 0) {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QXRT_AUTOMATION"}) ::unsetenv(v);
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ProgramOutput result;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const pid_t waited = ::waitpid(pid, &status, WNOHANG);
    if (waited == pid) {
      result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  result.out = FileBytes(out);
  result.err = FileBytes(err);
  return result;
}

}  // namespace qx::testing
