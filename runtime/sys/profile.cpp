// Private-profile (INI) files; see profile.h for the format and the rules.
#include "runtime/sys/profile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#include "runtime/sys/directory_lock.h"
#include "runtime/sys/os_error.h"
#include "runtime/sys/paths.h"
#include "runtime/sys/replacement_file.h"
#include "runtime/text/strings.h"
#include "runtime/text/types.h"

namespace qx {
namespace {

// One line of the file with its own line end kept apart, so that joining text and end for every
// line gives back the file as it was, except for the lines changed.
struct Line {
  std::string text;
  std::string end;  // "\r\n", "\n", or "" for a last line without a line end
};

// Splits at each "\n" and drops a "\r" just before it into the end. "a\r\n\nb" gives ("a",
// "\r\n"), ("", "\n"), ("b", ""). Empty content gives no lines, and content ending in "\n" gives
// no empty last line.
std::vector<Line> SplitLines(const std::string& content) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < content.size()) {
    const size_t nl = content.find('\n', start);
    if (nl == std::string::npos) {
      lines.push_back({content.substr(start), ""});
      break;
    }
    // The nl > start test keeps an empty line from looking at the byte before it.
    const bool cr = nl > start && content[nl - 1] == '\r';
    lines.push_back({content.substr(start, nl - start - (cr ? 1 : 0)), cr ? "\r\n" : "\n"});
    start = nl + 1;
  }
  return lines;
}

// Only blanks and tabs are trimmed.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The section a heading line opens; nothing for other lines.
std::optional<std::string_view> SectionOf(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() != '[') return std::nullopt;
  t.remove_prefix(1);
  // "[ Main ] x" gives "Main". A heading without "]" takes the rest of the line, trimmed.
  return Trim(t.substr(0, t.find(']')));
}

struct Entry {
  std::string_view key;
  size_t valueStart;  // offset in the line of the first character after "="
};

// The key a "key=value" line sets; nothing for comments, headings and other lines.
std::optional<Entry> EntryOf(std::string_view line) {
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
  // The "=" is found in the untrimmed line, so valueStart is an offset into the raw text, which is
  // the text the writer edits.
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  const std::string_view key = Trim(line.substr(0, eq));
  if (key.empty()) return std::nullopt;
  return Entry{key, eq + 1};
}

std::string ValueOf(std::string_view line, size_t valueStart) {
  std::string_view v = Trim(line.substr(valueStart));
  // Removes one pair of matching outer quotes: "\"a b\"" gives "a b", while "\"a'" is kept as
  // written.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v = v.substr(1, v.size() - 2);
  }
  return std::string(v);
}

// The whole file; nothing when it is missing. `readError` tells a file that is there
// but cannot be read.
std::optional<std::string> ReadFile(const std::string& path, bool* readError) {
  *readError = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Only ENOENT counts as a missing file; any other open failure, or a read failure other than
  // EINTR, sets readError.
  if (fd < 0) {
    *readError = errno != ENOENT;
    return std::nullopt;
  }
  std::string content;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      *readError = true;
      ::close(fd);
      return std::nullopt;
    }
    content.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return content;
}

// XDG_CONFIG_HOME counts only when absolute. Otherwise the home directory comes from HOME, then
// from the password entry, plus "/.config". The result is "" when neither gives a home.
std::string ConfigDirectory() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0] != '\0') {
    home = h;
  } else {
    struct passwd pw;
    struct passwd* found = nullptr;
    std::vector<char> buf(16384);
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found) {
      home = found->pw_dir;
    }
  }
  if (home.empty()) return {};
  return home + "/.config";
}

// Creates `dir` and the directories above it that are missing.
bool MakeDirectories(const std::string& dir) {
  struct stat st;
  // A path that exists succeeds only if it is a directory. For a missing path the parents are made
  // first. EEXIST is accepted, so a directory another process has just made counts as success.
  if (dir.empty() || ::stat(dir.c_str(), &st) == 0) return !dir.empty() && S_ISDIR(st.st_mode);
  const std::string parent = RtDirectoryOf(dir);
  if (!parent.empty() && parent != dir && !MakeDirectories(parent)) return false;
  return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

bool HasBreak(std::string_view s) {
  // The view is built with length 3 so that NUL is among the bytes searched for.
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

mode_t NewFileMode() {
  // The umask, read without changing it (umask() would race with other threads).
  mode_t mask = 022;
  bool readError = false;
  if (auto status = ReadFile("/proc/self/status", &readError)) {
    const size_t at = status->find("\nUmask:");
    // "\nUmask:" is 7 bytes long; strtoul in base 8 skips the tab after it. When /proc cannot be
    // read, the mask stays 022 and new files get 0644.
    if (at != std::string::npos) mask = static_cast<mode_t>(std::strtoul(status->c_str() + at + 7, nullptr, 8));
  }
  return 0666 & ~mask;
}

}  // namespace

// A name with no "/" once translated lives in the config directory. The result is "" for a blank
// name, a name whose padding cannot be told, or no config directory.
std::string RtProfilePath(std::string_view fileName) {
  const std::string native = RtNativePath(RtClipView(fileName));
  if (native.empty()) return {};
  if (native.find('/') != std::string::npos) return RtResolveHostPath(native);
  const std::string config = ConfigDirectory();
  if (config.empty()) return {};
  return RtResolveHostPath(config + "/" + native);
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::string_view fileName) {
  const std::string fallback(RtClipView(defaultValue));
  section = Trim(section);
  key = Trim(key);
  const std::string path = RtProfilePath(fileName);
  if (path.empty()) return fallback;
  bool readError = false;
  const std::optional<std::string> content = ReadFile(path, &readError);
  if (!content) return fallback;
  bool inSection = false;
  for (const Line& line : SplitLines(*content)) {
    if (const auto heading = SectionOf(line.text)) {
      // Only the first section of that name is searched; a repeated heading later in the file is
      // never reached.
      if (inSection) break;  // the first section of that name has ended
      inSection = RtSameIgnoringCase(*heading, section);
      continue;
    }
    if (!inSection) continue;
    if (const auto entry = EntryOf(line.text); entry && RtSameIgnoringCase(entry->key, key)) {
      // The first matching key in the section wins.
      return ValueOf(line.text, entry->valueStart);
    }
  }
  return fallback;
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view fileName) {
  section = Trim(section);
  key = Trim(key);
  // Refuses any text that could not be read back as the same section and key: line breaks or NUL,
  // "]" in the section, "=" in the key, or a key that would read as a heading or comment.
  if (section.empty() || key.empty() || HasBreak(section) || HasBreak(key) || HasBreak(value) ||
      section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
      key.front() == '[' || key.front() == ';') {
    return false;
  }
  const std::string path = RtProfilePath(fileName);
  if (path.empty()) return false;
  const std::string dir = RtDirectoryOf(path);
  // Only the config directory is created; a file named with a directory needs that directory to
  // exist already.
  const bool inConfigDirectory = RtNativePath(RtClipView(fileName)).find('/') == std::string::npos;
  if (inConfigDirectory && !MakeDirectories(dir)) return false;

  // Holding the directory lock across the read and the replacement keeps two writers from each
  // dropping the other's change.
  DirectoryLock lock(dir);
  if (!lock.held()) return false;
  bool readError = false;
  const std::optional<std::string> content = ReadFile(path, &readError);
  // A file that exists but cannot be read is left alone; a missing one is written fresh.
  if (readError) return false;
  mode_t mode = NewFileMode();
  struct stat st;
  // An existing file keeps its permission bits.
  if (content && ::stat(path.c_str(), &st) == 0) mode = st.st_mode & 0777;

  std::vector<Line> lines = content ? SplitLines(*content) : std::vector<Line>{};
  std::string eol = "\n";
  // New lines take the first line end the file uses, or "\n".
  for (const Line& line : lines) {
    if (!line.end.empty()) {
      eol = line.end;
      break;
    }
  }
  const std::string newEntry = std::string(key) + "=" + std::string(value);

  size_t heading = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (const auto name = SectionOf(lines[i].text); name && RtSameIgnoringCase(*name, section)) {
      heading = i;
      break;
    }
  }
  if (heading == lines.size()) {
    // Gives an unterminated last line an end, else the new heading would join it.
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = eol;
    lines.push_back({"[" + std::string(section) + "]", eol});
    lines.push_back({newEntry, eol});
  } else {
    size_t lastEntry = heading;
    bool replaced = false;
    // The scan stops at the next heading. A new key goes after the last entry line, before any
    // trailing comments, or straight after the heading when the section has no entries.
    for (size_t j = heading + 1; j < lines.size() && !SectionOf(lines[j].text); ++j) {
      const auto entry = EntryOf(lines[j].text);
      if (!entry) continue;
      lastEntry = j;
      if (RtSameIgnoringCase(entry->key, key)) {
        // Keep the line up to "=" and the blanks after it; only the value changes.
        std::string& text = lines[j].text;
        size_t at = entry->valueStart;
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        // Anything after the old value goes, an inline comment too: "  Size = 10 ; x" with value
        // "20" becomes "  Size = 20".
        text = text.substr(0, at) + std::string(value);
        replaced = true;
        break;
      }
    }
    if (!replaced) {
      if (lines[lastEntry].end.empty()) lines[lastEntry].end = eol;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastEntry + 1), Line{newEntry, eol});
    }
  }

  std::string out;
  for (const Line& line : lines) out += line.text + line.end;
  ReplacementFile file(path);
  // Open, Write and Commit run in that order, and a nonzero result from any of them makes the call
  // return false.
  if (file.Open(mode) != 0 || file.Write(out) != 0 || file.Commit() != 0) return false;
  return true;
}

}  // namespace qx
