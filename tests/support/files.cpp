// Files and directories for the tests; see files.h.
#include "tests/support/files.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace qx::testing {

TempDir::TempDir() {
  // mkdtemp fills in the Xs in place; when it fails, path_ stays empty.
  char tmpl[] = "/tmp/qx_test_XXXXXX";
  const char* made = ::mkdtemp(tmpl);
  path_ = made ? made : "";
}

TempDir::~TempDir() {
  std::error_code ec;
  // Entries a test made unsearchable must be reachable to be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Links are skipped because permissions follows a link and would change its target, which may
    // lie outside the tree.
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                   ec);
    }
  }
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::Names() const { return testing::Names(path_); }

ScopedChdir::ScopedChdir(const std::string& dir) {
  char buf[PATH_MAX];
  // previous_ is kept only when getcwd succeeds and is cleared when chdir fails, so that the
  // destructor changes directory only after a change that took place.
  if (::getcwd(buf, sizeof buf)) previous_ = buf;
  if (::chdir(dir.c_str()) != 0) previous_.clear();
}

ScopedChdir::~ScopedChdir() {
  // A failed return ends the process rather than leave it in `dir`.
  if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) std::abort();
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  // A missing or unreadable directory sets ec and gives an empty list.
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // When the file did not open, nothing is inserted and the result is "".
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream truncates the file and closes it at the end of the statement.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::pair<std::string, std::string>> TreeContents(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<std::pair<std::string, std::string>> out;
  // Without an error_code this throws on an unreadable directory; links are listed but not
  // followed.
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string path = e.path().string();
    // The link test comes first because is_directory follows a link.
    if (e.is_symlink()) out.emplace_back(path, "-> " + fs::read_symlink(e.path()).string());
    else if (e.is_directory()) out.emplace_back(path, "<dir>");
    else {
      const std::string bytes = FileBytes(path);
      // std::hash gives equal digests for equal bytes within one run, which is enough to compare
      // two listings taken by the same process.
      out.emplace_back(path, std::to_string(bytes.size()) + " bytes, digest " +
                                 std::to_string(std::hash<std::string>{}(bytes)));
    }
  }
  // Directory iteration order is unspecified; sorting makes two listings comparable.
  std::sort(out.begin(), out.end());
  return out;
}

DirectoryWatch::DirectoryWatch(const std::string& dir) {
  // Non-blocking, so that Events reads until the queue is empty instead of waiting for more.
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // The watch descriptor is not kept; closing fd_ removes the watch.
  if (fd_ >= 0) ::inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
}

DirectoryWatch::~DirectoryWatch() {
  if (fd_ >= 0) ::close(fd_);
}

std::vector<std::string> DirectoryWatch::Events() {
  alignas(inotify_event) char buf[64 * 1024];
  for (;;) {
    const ssize_t n = fd_ >= 0 ? ::read(fd_, buf, sizeof buf) : -1;
    // An empty queue makes read fail with EAGAIN, which ends the loop; so does a descriptor that
    // never opened.
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
      const std::string name = e->len ? e->name : "";
      if (e->mask & (IN_CREATE | IN_MOVED_TO)) events_.push_back("+" + name);
      if (e->mask & (IN_DELETE | IN_MOVED_FROM)) events_.push_back("-" + name);
      // Each event is its header followed by `len` bytes of name padded with zeros, so the next
      // one starts after both.
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
  // events_ only grows, so each call returns everything seen since construction.
  return events_;
}

}  // namespace qx::testing
