// The test harness; see harness.h.
#include "tests/harness/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace qx::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until `end`, clamped at 0, so a passed deadline gives 0 (a single non-blocking
// look) rather than a negative count, which poll would take as waiting forever.
int MsLeft(Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

// Lays out /tmp/qxrun-XXXXXX with work/ as the child's directory, plus the socket and stderr
// paths. It writes the files, forks, and the child redirects its streams, sets its environment and
// execs. The parent then connects when automation is on.
std::unique_ptr<ProgramRun> ProgramRun::Start(const std::string& binary, const Options& options, std::string* error) {
  std::unique_ptr<ProgramRun> run(new ProgramRun);
  char tmpl[] = "/tmp/qxrun-XXXXXX";
  if (::mkdtemp(tmpl) == nullptr) {
    if (error) *error = "mkdtemp failed";
    return nullptr;
  }
  run->base_ = tmpl;
  run->work_ = run->base_ + "/work";
  run->socket_ = run->base_ + "/automation.sock";
  run->stderrPath_ = run->base_ + "/stderr.txt";
  std::filesystem::create_directory(run->work_);
  for (const auto& [name, content] : options.files) {
    std::ofstream(run->work_ + "/" + name, std::ios::binary) << content;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    if (error) *error = "fork failed";
    return nullptr;
  }
  if (pid == 0) {
    // Exit 126 marks a failed chdir and 127 a failed exec, so WaitForExit can tell these apart
    // from the program's own codes.
    if (::chdir(run->work_.c_str()) != 0) ::_exit(126);
    const int err = ::open(run->stderrPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) {
      ::dup2(err, 2);
      ::close(err);
    }
    const int devnull = ::open("/dev/null", O_RDONLY);
    if (devnull >= 0) ::dup2(devnull, 0);
    ::setenv("QXRT_VIEW", "headless", 1);
    // Unset so an automation socket inherited from the test's own environment cannot switch the
    // channel on.
    if (options.automation) {
      ::setenv("QXRT_AUTOMATION", run->socket_.c_str(), 1);
    } else {
      ::unsetenv("QXRT_AUTOMATION");
    }
    // Applied after the defaults, so an entry in `env` can override QXRT_VIEW or QXRT_AUTOMATION.
    for (const auto& [name, value] : options.env) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<std::string> args{binary};
    args.insert(args.end(), options.args.begin(), options.args.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  run->pid_ = pid;
  // Returning nullptr drops `run`, whose destructor kills and reaps the child and removes the
  // temporary directory.
  if (options.automation && !run->Connect(10000)) {
    if (error) *error = "the program's automation channel did not answer; stderr: " + run->Stderr();
    return nullptr;
  }
  return run;
}

// Retries every 10 ms, since the socket exists only once the program has made it. It gives up at
// once if the program has already exited.
bool ProgramRun::Connect(int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (MsLeft(end) > 0) {
    if (WaitForExit(0) != -1) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // `addr` is zero-initialised, so copying at most size-1 bytes leaves sun_path NUL-terminated.
    std::strncpy(addr.sun_path, socket_.c_str(), sizeof(addr.sun_path) - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      fd_ = fd;
      return true;
    }
    ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The destructor reaps the killed child so no zombie remains. The error_code overload of
// remove_all keeps it from throwing.
ProgramRun::~ProgramRun() {
  Disconnect();
  if (pid_ > 0 && !exited_) {
    ::kill(pid_, SIGKILL);
    int status;
    ::waitpid(pid_, &status, 0);
  }
  std::error_code ec;
  if (!base_.empty()) std::filesystem::remove_all(base_, ec);
}

void ProgramRun::Disconnect() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

nlohmann::json ProgramRun::Request(const nlohmann::json& request, int timeoutMs) {
  if (fd_ < 0) return {{"ok", false}, {"error", "not connected"}};
  // A connection the program has ended refuses the request; reading tells how it ended.
  if (!Send(request.dump() + "\n")) return Reply(0);
  return Reply(timeoutMs);
}

// The reply vector always has one entry per request. When the write fails, each entry is a "send
// failed" error instead of a read.
std::vector<nlohmann::json> ProgramRun::RequestTogether(const std::vector<nlohmann::json>& requests, int timeoutMs) {
  std::string lines;
  for (const nlohmann::json& r : requests) lines += r.dump() + "\n";
  const bool sent = fd_ >= 0 && Send(lines);
  std::vector<nlohmann::json> replies;
  for (size_t i = 0; i < requests.size(); ++i) {
    replies.push_back(sent ? Reply(timeoutMs) : nlohmann::json{{"ok", false}, {"error", "send failed"}});
  }
  return replies;
}

bool ProgramRun::Send(const std::string& lines) {
  size_t sent = 0;
  while (sent < lines.size()) {
    const ssize_t n = ::send(fd_, lines.data() + sent, lines.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// `pending_` keeps bytes past the first newline for later calls. If one read brings "{a}\n{b}\n",
// this call returns a and the next returns b without polling. The deadline covers every poll
// together.
nlohmann::json ProgramRun::Reply(int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const size_t nl = pending_.find('\n');
    if (nl != std::string::npos) {
      const std::string reply = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      try {
        return nlohmann::json::parse(reply);
      } catch (const nlohmann::json::exception&) {
        return {{"ok", false}, {"error", "reply is not JSON: " + reply}};
      }
    }
    pollfd p{fd_, POLLIN, 0};
    // With a timeout of 0 this only takes what is already readable, as Request does after a failed
    // send.
    if (::poll(&p, 1, MsLeft(end)) <= 0) return {{"ok", false}, {"error", "no reply"}};
    char chunk[65536];
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n == 0) return {{"ok", false}, {"error", "channel closed"}};
    if (n < 0) return {{"ok", false}, {"error", std::string("channel failed: ") + std::strerror(errno)}};
    pending_.append(chunk, static_cast<size_t>(n));
  }
}

nlohmann::json ProgramRun::WaitFor(const nlohmann::json& condition, int timeoutMs) {
  // The read waits 5 s beyond the program's own wait, so a timed-out wait still gets its reply
  // instead of "no reply".
  nlohmann::json reply = Request({{"op", "wait"}, {"until", condition}, {"timeout_ms", timeoutMs}}, timeoutMs + 5000);
  if (!reply.value("ok", false)) return nullptr;
  // A successful wait without "match" still returns true, so non-null always means the condition
  // held.
  return reply.contains("match") ? reply["match"] : nlohmann::json(true);
}

bool ProgramRun::WaitIdle(int timeoutMs) { return !WaitFor({{"idle", true}}, timeoutMs).is_null(); }

nlohmann::json ProgramRun::Window(const nlohmann::json& selector) {
  nlohmann::json reply = Request({{"op", "window"}, {"window", selector}});
  return reply.value("ok", false) ? reply["window"] : nlohmann::json();
}

// Polls waitpid every 5 ms and caches the result, since a child can be reaped only once. A process
// killed by SIGKILL (9) gives 137. With a timeout of 0 it checks once.
int ProgramRun::WaitForExit(int timeoutMs) {
  if (exited_) return exitCode_;
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      exited_ = true;
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exitCode_;
    }
    if (MsLeft(end) == 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Reads the file anew on each call, so it grows as the program writes. It returns an empty string
// when the file cannot be opened.
std::string ProgramRun::Stderr() const {
  std::ifstream in(stderrPath_, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Takes the first control whose name matches. A non-object window, such as Window's null, yields
// null.
nlohmann::json Control(const nlohmann::json& window, const std::string& name) {
  if (!window.is_object()) return nullptr;
  for (const nlohmann::json& c : window["controls"]) {
    if (c["name"] == name) return c;
  }
  return nullptr;
}

}  // namespace qx::testing
