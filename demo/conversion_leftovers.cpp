// Removal of an interrupted pass's work names; see conversion_leftovers.h.
#include "demo/conversion_leftovers.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "runtime/store/data_file_name.h"
#include "runtime/sys/files.h"
#include "runtime/text/strings.h"

namespace qx {
namespace {

constexpr const char* kTempDirName = "VHtemp";
constexpr const char* kWorkExtensions[] = {".tpe", ".tp1", ".tp2", ".tp3", ".tp4", ".tp5",
                                           ".tp6", ".tp7", ".tp8", ".tp9", ".tp$"};
// What the engine keeps beside a data file under its name (runtime/store/companion_files.h).
constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};
// RtCopyFile's copy before it is renamed into place: "." target ".qxtmp-" and six characters.
constexpr std::string_view kCopyMark = ".qxtmp-";
constexpr size_t kCopyUniqueLength = 6;

// The entries of the directory `dir` (host path), without "." and "..".
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> out;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view n = e->d_name;
    if (n != "." && n != "..") out.emplace_back(n);
  }
  ::closedir(d);
  return out;
}

// The work name `entry` stands for: itself or, for a companion file, the name it is beside.
// Empty when it is none of `names` (compared without regard to case).
std::string WorkNameOf(const std::string& entry, const std::vector<std::string>& names) {
  for (const std::string& n : names) {
    if (RtSameIgnoringCase(entry, n)) return entry;
    for (const char* suffix : kCompanionSuffixes) {
      const std::string_view s = suffix;
      if (entry.size() == n.size() + s.size() && RtSameIgnoringCase(std::string_view(entry).substr(n.size()), s) &&
          RtSameIgnoringCase(std::string_view(entry).substr(0, n.size()), n))
        return entry.substr(0, n.size());
    }
  }
  return {};
}

// Whether `entry` is RtCopyFile's unfinished copy onto one of `targets`.
bool IsUnfinishedCopy(const std::string& entry, const std::vector<std::string>& targets) {
  for (const std::string& t : targets) {
    const size_t prefix = 1 + t.size() + kCopyMark.size();
    if (entry.size() != prefix + kCopyUniqueLength || entry[0] != '.') continue;
    const std::string_view e = entry;
    if (RtSameIgnoringCase(e.substr(1, t.size()), t) && e.substr(1 + t.size(), kCopyMark.size()) == kCopyMark) return true;
  }
  return false;
}

// Removes from the directory `dir` ("" the current one) each entry that is one of `names`
// or beside one, and each unfinished copy onto one of `copyTargets`.
void RemoveNamesIn(const std::string& dir, const std::vector<std::string>& names,
                   const std::vector<std::string>& copyTargets) {
  const std::string prefix = dir.empty() ? "" : dir + "/";
  for (const std::string& entry : Entries(dir.empty() ? "." : dir)) {
    if (IsUnfinishedCopy(entry, copyTargets)) {
      ::unlink((prefix + entry).c_str());
      continue;
    }
    const std::string work = WorkNameOf(entry, names);
    // Removing the file removes what lies beside it; for a companion whose file is gone
    // the removal of the missing file clears it.
    if (!work.empty()) RtRemoveFile(prefix + work);
  }
}

bool HasDirectoryPart(std::string_view name) { return name.find_first_of("/\\") != std::string_view::npos; }

// The declared name up to its first "."; the whole name when it holds none.
std::string BaseName(const std::string& declared) { return declared.substr(0, declared.find('.')); }

}  // namespace

void RemoveConversionLeftovers(const std::vector<const FileDecl*>& files) {
  std::vector<std::string> here, examples, inTemp;
  for (const FileDecl* f : files) {
    const std::string declared = RtClip(f->DeclaredName());
    const std::string base = BaseName(declared);
    if (HasDirectoryPart(declared)) {
      // Not searched for: removed as the conversion names them.
      for (const char* e : kWorkExtensions) RtRemoveFile(base + e);
      continue;
    }
    for (const char* e : kWorkExtensions) here.push_back(base + e);
    examples.push_back(base + ".tpe");
    inTemp.push_back(DataFileStoreName(declared));
    inTemp.push_back(base + ".tps");
    inTemp.push_back(base + ".tpe");
  }
  // A data file is never a work name, whatever names the declarations hold.
  for (const FileDecl* f : files) {
    const std::string data = DataFileStoreName(RtClip(f->DeclaredName()));
    std::erase_if(here, [&](const std::string& n) { return RtSameIgnoringCase(n, data); });
  }
  RemoveNamesIn("", here, examples);
  for (const std::string& entry : Entries(".")) {
    struct stat st;
    // Only a real directory of that name: a link leads to what is not the pass's own.
    if (!RtSameIgnoringCase(entry, kTempDirName) || ::lstat(entry.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    RemoveNamesIn(entry, inTemp, {});
    ::rmdir(entry.c_str());  // fails, leaving it, while anything else is in it
  }
}

}  // namespace qx
