// Path spelling and case-insensitive matching; see paths.h.
#include "runtime/sys/paths.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include "runtime/text/strings.h"
#include "runtime/text/types.h"

namespace qx {

namespace {

// The host paths holding a "\\" that the runtime has handed out. They are few (the
// directories a program was in, its arguments), so a list serves.
struct HostPaths {
  std::mutex mutex;
  std::vector<std::string> texts;
};

HostPaths& Remembered() {
  static HostPaths* paths = new HostPaths;  // never destroyed: used until the process ends
  return *paths;
}

// The length of the longest remembered host path that `name` begins with and continues
// after with a separator or nothing; 0 when there is none.
size_t LeadingHostPath(std::string_view name) {
  HostPaths& r = Remembered();
  std::lock_guard<std::mutex> lock(r.mutex);
  size_t best = 0;
  for (const std::string& t : r.texts) {
    if (t.size() <= best || name.substr(0, t.size()) != t) continue;
    if (name.size() == t.size() || name[t.size()] == '\\' || name[t.size()] == '/') best = t.size();
  }
  return best;
}

}  // namespace

void RtRememberHostPath(std::string_view text) {
  if (text.find('\\') == std::string_view::npos) return;
  HostPaths& r = Remembered();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (const std::string& t : r.texts) {
    if (t == text) return;
  }
  r.texts.emplace_back(text);
}

std::string RtNativePath(std::string_view name) {
  std::string out(name);
  if (out.find('\\') == std::string::npos) return out;
  for (size_t i = LeadingHostPath(name); i < out.size(); ++i) {
    if (out[i] == '\\') out[i] = '/';
  }
  return out;
}

namespace {

// The entries of directory `dir` ("" the current one) whose names equal `component`
// without regard to case, in byte order.
std::vector<std::string> SpellingsIn(const std::string& dir, const std::string& component) {
  std::vector<std::string> out;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return out;
  while (const dirent* e = ::readdir(d)) {
    if (RtSameIgnoringCase(e->d_name, component)) out.emplace_back(e->d_name);
  }
  ::closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

// The entry of directory `dir` whose name equals `component` without regard to case:
// the exact spelling when present, else the first such entry in byte order; empty when
// none matches.
std::string MatchInDirectory(const std::string& dir, const std::string& component) {
  const std::vector<std::string> spellings = SpellingsIn(dir, component);
  if (spellings.empty()) return {};
  const auto exact = std::find(spellings.begin(), spellings.end(), component);
  return exact != spellings.end() ? *exact : spellings.front();
}

}  // namespace

std::string RtResolveHostPath(std::string_view hostPath) {
  const std::string native(hostPath);
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= native.size()) {
    size_t slash = native.find('/', start);
    if (slash == std::string::npos) slash = native.size();
    parts.emplace_back(native.substr(start, slash - start));
    start = slash + 1;
  }
  const bool absolute = !native.empty() && native[0] == '/';
  std::string dir = absolute ? "/" : "";
  std::string out = dir;
  bool matching = true;
  for (size_t i = absolute ? 1 : 0; i < parts.size(); ++i) {
    std::string part = parts[i];
    const bool last = i + 1 == parts.size();
    if (matching && !part.empty() && part != "." && part != "..") {
      std::string found = MatchInDirectory(dir, part);
      if (found.empty()) {
        matching = false;
      } else {
        part = found;
      }
    }
    out += part;
    if (!last) out += '/';
    if (!dir.empty() && dir.back() != '/') dir += '/';
    dir += part;
  }
  return out;
}

std::string RtResolvePath(std::string_view name) { return RtResolveHostPath(RtNativePath(name)); }

std::string RtHostPath(std::string_view name) { return RtResolvePath(RtClipView(name)); }

std::vector<std::string> RtSpellingsOf(std::string_view hostPath) {
  const std::string path(hostPath);
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : slash == 0 ? "/" : path.substr(0, slash);
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  if (last.empty()) return {};
  return SpellingsIn(dir, last);
}

namespace {

// The current directory as the kernel reports it; empty when it cannot be read.
std::string CurrentDirectory() {
  std::vector<char> buf(4096);
  for (;;) {
    if (::getcwd(buf.data(), buf.size())) return buf.data();
    if (errno != ERANGE) return {};
    buf.resize(buf.size() * 2);
  }
}

// An absolute native path with ".", ".." and empty components folded away by its text.
std::string FoldComponents(const std::string& absolute) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= absolute.size()) {
    size_t slash = absolute.find('/', start);
    if (slash == std::string::npos) slash = absolute.size();
    std::string part = absolute.substr(start, slash - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    start = slash + 1;
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

}  // namespace

std::string RtFullPath(std::string_view name) {
  const std::string native = RtNativePath(RtClipView(name));
  std::string absolute;
  if (!native.empty() && native[0] == '/') {
    absolute = native;
  } else {
    const std::string cwd = CurrentDirectory();
    if (cwd.empty()) return {};
    absolute = cwd + "/" + native;
  }
  std::string full = RtResolveHostPath(FoldComponents(absolute));
  RtRememberHostPath(full);
  return full;
}

std::string RtShortPath(std::string_view name) {
  const std::string_view clipped = RtClipView(name);
  if (clipped.empty()) return RtFullPath("");
  return std::string(clipped);
}

}  // namespace qx
