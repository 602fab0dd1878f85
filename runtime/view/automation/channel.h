// The automation channel: a local Unix-domain socket through which a test or any script
// reads what the program shows and acts on it as a person would. Requests and replies are
// single lines of JSON (the README's "The automation channel"). It reads the model's presentation state and injects
// input through ViewInput, so it works beside either view.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <mutex>
#include <vector>

namespace qx {

// The environment variable that names the socket; the process entry opens the channel
// when it is set.
inline constexpr const char* kAutomationVariable = "QXRT_AUTOMATION";

class AutomationChannel {
 public:
  // Listens on `path` (an existing socket file there is replaced). Nothing, with `error`
  // set, when the socket cannot be made.
  static std::unique_ptr<AutomationChannel> Open(const std::string& path, std::string* error);
  ~AutomationChannel();  // stops serving and removes the socket file
  AutomationChannel(const AutomationChannel&) = delete;
  AutomationChannel& operator=(const AutomationChannel&) = delete;

  // True while at least one client is connected.
  bool ClientAttached() const { return clients_.load() > 0; }
  // Waits until a client has connected, at most `timeoutMs`; true when one has.
  bool WaitForClient(int timeoutMs);
  // Called (on the channel's thread) each time the last client disconnects.
  void OnLastClientGone(std::function<void()> handler);
  // The process ends: waits, at most `limitMs`, until no request is being answered and
  // none has come for `quietMs`, so that the request that ended the program, a request
  // sent right after its reply, and a "wait" that the end fulfils (such as the log's
  // "end") still get their replies. A "wait" the end does not fulfil holds the end until
  // `limitMs`. Then every connection ends cleanly: what a client sends from then on is
  // not answered, and it reads the end of the connection, never a reset.
  void Finish(int quietMs, int limitMs);

 private:
  AutomationChannel(int listenFd, std::string path);
  void AcceptLoop();
  void Serve(int fd);
  void NoteActivity();

  int listenFd_;
  int wakeFd_[2] = {-1, -1};
  std::string path_;
  std::atomic<int> clients_{0};
  std::atomic<int> answering_{0};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> finishing_{false};  // the process ends: requests are no longer answered
  std::atomic<std::int64_t> lastActivity_{0};  // steady-clock ticks of the last request or reply
  std::mutex mu_;
  std::set<int> connections_;  // open client sockets; a server removes its own before closing it
  std::function<void()> onGone_;
  std::vector<std::thread> servers_;
  std::thread acceptor_;
};

}  // namespace qx
