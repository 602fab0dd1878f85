// The socket side of the automation channel; see channel.h.
#include "runtime/view/automation/channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "runtime/view/automation/protocol.h"

namespace qx {

std::unique_ptr<AutomationChannel> AutomationChannel::Open(const std::string& path, std::string* error) {
  sockaddr_un addr{};
  // sun_path must also hold the terminating NUL, so a path as long as the buffer is already too
  // long.
  if (path.empty() || path.size() >= sizeof(addr.sun_path)) {
    if (error) *error = "socket path empty or too long: " + path;
    return nullptr;
  }
  // SOCK_CLOEXEC keeps the listening socket out of child programs that this process starts.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    if (error) *error = std::string("socket: ") + std::strerror(errno);
    return nullptr;
  }
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  ::unlink(path.c_str());
  // The unlink just before this removes a socket file left by an earlier run, because bind fails
  // on a path that exists; up to 8 connections may queue before they are accepted.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) {
    if (error) *error = "cannot listen on " + path + ": " + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  // The constructor is private, so make_unique cannot reach it; the object is built with new
  // inside Open instead.
  return std::unique_ptr<AutomationChannel>(new AutomationChannel(fd, path));
}

AutomationChannel::AutomationChannel(int listenFd, std::string path) : listenFd_(listenFd), path_(std::move(path)) {
  // If the pipe cannot be made, both ends stay -1: AcceptLoop then polls only the listening socket
  // and notices stopping_ within its 200 ms poll timeout.
  if (::pipe2(wakeFd_, O_CLOEXEC) != 0) wakeFd_[0] = wakeFd_[1] = -1;
  // The acceptor starts last, after every other member is set, because it uses this object at
  // once.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

AutomationChannel::~AutomationChannel() {
  // stopping_ ends the loops of the acceptor and of every server; the byte on the wake pipe ends
  // the acceptor's poll at once instead of after up to 200 ms.
  stopping_ = true;
  if (wakeFd_[1] >= 0) {
    const char c = 0;
    [[maybe_unused]] ssize_t n = ::write(wakeFd_[1], &c, 1);
  }
  // The acceptor is joined first, so no server thread can be added to servers_ after the swap
  // below.
  acceptor_.join();
  std::vector<std::thread> servers;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // The threads are taken out under the lock but joined outside it: each Serve takes mu_ as it
    // ends, and joining while holding it would deadlock.
    servers.swap(servers_);
  }
  for (auto& t : servers) t.join();
  ::close(listenFd_);
  if (wakeFd_[0] >= 0) ::close(wakeFd_[0]);
  if (wakeFd_[1] >= 0) ::close(wakeFd_[1]);
  ::unlink(path_.c_str());
}

bool AutomationChannel::WaitForClient(int timeoutMs) {
  // Measured on the steady clock, so a change of the wall clock does not shorten or lengthen the
  // wait; the count is checked every 5 ms.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!ClientAttached()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The time is kept as a raw tick count so that a plain atomic integer can hold it; Finish turns it
// back into a time point.
void AutomationChannel::NoteActivity() { lastActivity_ = std::chrono::steady_clock::now().time_since_epoch().count(); }

void AutomationChannel::Finish(int quietMs, int limitMs) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
  const auto quiet = std::chrono::milliseconds(quietMs);
  for (;;) {
    const auto now = Clock::now();
    if (now >= end) break;
    const bool answering = answering_.load() > 0;
    // Example: with quietMs 100 and the last request or reply 40 ms ago, recent is true, and while
    // a client is still connected the loop keeps waiting.
    const bool recent = now - Clock::time_point(Clock::duration(lastActivity_.load())) < quiet;
    // The wait ends when nothing is being answered and either no request came within quietMs or no
    // client is left; limitMs ends it in every case, even while a "wait" request keeps answering_
    // above zero.
    if (!answering && !(recent && clients_.load() > 0)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // AcceptLoop reads finishing_ under mu_, so any client accepted from now on is shut and closed
  // at once, and each Serve discards what it reads.
  finishing_ = true;
  // Each connection is shut both ways, then what its client sent meanwhile is read away:
  // a socket closed (by the process ending) with unread input would reset the connection,
  // and the client could not read the replies and the end before it.
  std::lock_guard<std::mutex> lock(mu_);
  for (int fd : connections_) {
    ::shutdown(fd, SHUT_RDWR);
    char discard[4096];
    // MSG_DONTWAIT stops the drain from blocking; it ends when recv returns 0 (the end, after the
    // shutdown) or fails.
    while (::recv(fd, discard, sizeof discard, MSG_DONTWAIT) > 0) {
    }
  }
}

void AutomationChannel::OnLastClientGone(std::function<void()> handler) {
  // Serve copies the handler under the same mutex on its own thread, so setting it here must hold
  // the lock.
  std::lock_guard<std::mutex> lock(mu_);
  onGone_ = std::move(handler);
}

void AutomationChannel::AcceptLoop() {
  while (!stopping_) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_[0], POLLIN, 0}};
    // The 200 ms timeout lets the loop check stopping_ again; a timeout or a failed poll just
    // starts the next round.
    if (::poll(fds, wakeFd_[0] >= 0 ? 2 : 1, 200) <= 0) continue;
    // Any event on the wake pipe means the destructor is stopping the channel.
    if (fds[1].revents) break;
    const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    // A failed accept (for example, a client that went away while queued) is skipped.
    if (client < 0) continue;
    std::lock_guard<std::mutex> lock(mu_);
    if (finishing_) {
      ::shutdown(client, SHUT_RDWR);
      ::close(client);
      continue;
    }
    // clients_ is counted before the server thread starts, so ClientAttached is true from then on
    // and the thread's decrement can never come before this increment.
    ++clients_;
    connections_.insert(client);
    // Each server thread is kept in servers_ and is joined only by the destructor.
    servers_.emplace_back([this, client] { Serve(client); });
  }
}

void AutomationChannel::Serve(int fd) {
  std::string buffer;
  char chunk[4096];
  while (!stopping_) {
    pollfd p{fd, POLLIN, 0};
    // The 200 ms timeout lets the loop check stopping_ again while the client is silent.
    const int ready = ::poll(&p, 1, 200);
    if (ready == 0) continue;
    if (ready < 0) break;
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    // 0 means the client closed its end; an error also ends the connection.
    if (n <= 0) break;
    // Reading continues anyway, so nothing unread is left on the socket to reset the connection
    // when it closes.
    if (finishing_) continue;  // read away, unanswered: the process ends
    buffer.append(chunk, static_cast<size_t>(n));
    size_t nl;
    // Requests are separated by newlines; a partial line stays in the buffer until the rest
    // arrives. Example: reads of {"op":"he and then llo"}\n{ answer one hello and keep { for
    // later.
    while ((nl = buffer.find('\n')) != std::string::npos) {
      const std::string line = buffer.substr(0, nl);
      buffer.erase(0, nl + 1);
      // A line of only blanks, tabs or CRs gets no reply.
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      nlohmann::json reply;
      // answering_ and the activity time cover the whole of handling and sending, so Finish waits
      // for a reply that is under way and for the quiet time after it.
      ++answering_;
      NoteActivity();
      try {
        const nlohmann::json request = nlohmann::json::parse(line);
        reply = HandleAutomationRequest(request);
      } catch (const nlohmann::json::exception& e) {
        reply = {{"ok", false}, {"error", std::string("request is not JSON: ") + e.what()}};
      }
      // The replace handler puts a replacement character in place of invalid UTF-8 instead of
      // throwing, so every request gets a reply line.
      std::string out = reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
      size_t sent = 0;
      while (sent < out.size()) {
        // MSG_NOSIGNAL makes a send to a closed client fail instead of raising SIGPIPE; the loop
        // resends after partial writes and gives up on the rest after a failure.
        const ssize_t w = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (w <= 0) break;
        sent += static_cast<size_t>(w);
      }
      NoteActivity();
      --answering_;
    }
  }
  {
    std::lock_guard<std::mutex> lock(mu_);
    // The descriptor leaves connections_ before it is closed, so Finish never shuts a descriptor
    // number that the system has already given to another socket.
    connections_.erase(fd);
  }
  ::close(fd);
  // Only the thread whose decrement reaches zero runs the handler; it is copied under the lock and
  // called outside it, so the handler itself may call OnLastClientGone.
  if (--clients_ == 0) {
    std::function<void()> gone;
    {
      std::lock_guard<std::mutex> lock(mu_);
      gone = onGone_;
    }
    if (gone) gone();
  }
}

}  // namespace qx
