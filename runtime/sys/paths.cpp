// Path spelling and case-insensitive matching; see paths.h.
#include "runtime/sys/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <utility>
#include <vector>

#include "runtime/text/strings.h"
#include "runtime/text/types.h"

namespace qx {

namespace {

// The host paths the runtime has handed out. They are few (the directories a program was
// in, its arguments, the files RECFIX resolved), so a list serves.
struct HostPaths {
  std::mutex mutex;
  std::vector<std::string> texts;
  std::vector<std::string> utf8;  // those holding a byte of 80h or above, longest first
};

bool IsHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }

HostPaths& Remembered() {
  static HostPaths* paths = new HostPaths;  // never destroyed: used until the process ends
  return *paths;
}

bool AllBlanks(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A program's name split at its leading host path: `kept` bytes of `text` are a host path
// handed out, taken as they are; the rest is the program's own writing, padding dropped.
struct ReadName {
  std::string text;
  size_t kept = 0;
  bool refused = false;  // its padding cannot be told
};

ReadName Read(std::string_view name) {
  HostPaths& r = Remembered();
  std::lock_guard<std::mutex> lock(r.mutex);
  size_t best = 0;
  size_t padded = 0;  // how many host paths the name is, padding aside
  for (const std::string& t : r.texts) {
    if (t.empty() || t.size() > name.size() || name.substr(0, t.size()) != t) continue;
    const std::string_view rest = name.substr(t.size());
    const bool padding = AllBlanks(rest);
    if (!padding && !IsSeparator(rest[0])) continue;
    if (padding) ++padded;
    best = std::max(best, t.size());
  }
  ReadName out;
  if (padded > 1) {
    out.refused = true;  // "/x/tb" padded, or "/x/tb " itself?
    return out;
  }
  out.kept = best;
  out.text = std::string(name.substr(0, best)) + RtClip(name.substr(best));
  return out;
}

}  // namespace

std::string RtTakeHostPath(std::string_view hostPath) {
  if (!hostPath.empty()) {
    HostPaths& r = Remembered();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (std::find(r.texts.begin(), r.texts.end(), hostPath) == r.texts.end()) {
      r.texts.emplace_back(hostPath);
      if (std::any_of(hostPath.begin(), hostPath.end(), IsHigh)) {
        // Longest first, so a path is not cut by a shorter one it begins with.
        const auto at = std::find_if(r.utf8.begin(), r.utf8.end(),
                                     [&](const std::string& p) { return p.size() < hostPath.size(); });
        r.utf8.emplace(at, hostPath);
      }
    }
  }
  return std::string(hostPath);
}

std::string RtTakeArgument(std::string_view word) {
  // The whole word first, then each part before one of its "/", longest first.
  struct stat st;
  for (size_t end = word.size(); end > 0;) {
    const std::string_view part = word.substr(0, end);
    if (::stat(RtResolveHostPath(part).c_str(), &st) == 0) {
      RtTakeHostPath(part);
      break;
    }
    const size_t slash = part.rfind('/', end - 1);
    if (slash == std::string_view::npos || slash == 0) break;
    end = slash;
  }
  return std::string(word);
}

std::string RtNativePath(std::string_view name) {
  ReadName read = Read(name);
  if (read.refused) return {};
  for (size_t i = read.kept; i < read.text.size(); ++i) {
    if (read.text[i] == '\\') read.text[i] = '/';
  }
  return read.text;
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

std::string RtHostPath(std::string_view name) {
  const std::string native = RtNativePath(name);
  return native.empty() ? std::string() : RtResolveHostPath(native);
}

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
  std::string native;
  if (!RtClipView(name).empty()) {
    native = RtNativePath(name);
    if (native.empty()) return {};  // its padding cannot be told
  }
  std::string absolute;
  if (!native.empty() && native[0] == '/') {
    absolute = native;
  } else {
    const std::string cwd = RtTakeHostPath(CurrentDirectory());
    if (cwd.empty()) return {};
    absolute = cwd + "/" + native;
  }
  return RtTakeHostPath(RtResolveHostPath(FoldComponents(absolute)));
}

std::string RtShortPath(std::string_view name) {
  if (RtClipView(name).empty()) return RtFullPath("");
  const ReadName read = Read(name);
  return read.refused ? std::string() : read.text;
}

namespace {

// The code point of the UTF-8 sequence at `at` and its length; length 0 when the bytes
// there are no UTF-8 sequence.
std::pair<unsigned, size_t> DecodeUtf8(std::string_view s, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned lead = byte(at);
  size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  if (length == 0 || at + length > s.size()) return {0, 0};
  unsigned code = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {0, 0};
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  static constexpr unsigned kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {0, 0};
  return {code, length};
}

// A host path's bytes with each UTF-8 character that Latin-1 holds as that one byte.
std::string Latin1Where(std::string_view hostPath) {
  std::string out;
  for (size_t i = 0; i < hostPath.size();) {
    const auto [code, length] = DecodeUtf8(hostPath, i);
    if (length > 1 && code <= 0xFF) {
      out += static_cast<char>(code);
      i += length;
    } else {
      const size_t n = length == 0 ? 1 : length;
      out.append(hostPath.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace

std::string RtTextForPerson(std::string_view text) {
  if (std::none_of(text.begin(), text.end(), IsHigh)) return std::string(text);
  std::vector<std::string> paths;
  {
    HostPaths& r = Remembered();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.utf8.empty()) return std::string(text);
    paths = r.utf8;
  }
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto at = std::find_if(paths.begin(), paths.end(), [&](const std::string& p) { return text.substr(i, p.size()) == p; });
    if (at == paths.end()) {
      out += text[i++];
      continue;
    }
    out += Latin1Where(*at);
    i += at->size();
  }
  return out;
}

}  // namespace qx
