// Names of a conversion; see file_names.h.
#include "recfix/file_names.h"

#include <sys/stat.h>

#include "runtime/store/data_file_name.h"
#include "runtime/sys/paths.h"

namespace qx::recfix {

namespace {

// True when both names are existing files and the same one.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  // stat follows symbolic links, and a name that does not exist yet is never the same file, so
  // such a candidate counts as free.
  if (::stat(RtHostPath(a).c_str(), &sa) != 0 || ::stat(RtHostPath(b).c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

std::string NameProblem(const std::string& name) {
  const DataFileLocation where = LocateDataFile(name);
  if (where.ambiguous()) return "its name is ambiguous: " + AmbiguousDataFileText(name, where);
  struct stat st;
  // stat follows links, so a link that leads to a directory is refused here too.
  if (::stat(where.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return where.path + " is a directory, not a data file";
  return {};
}

// For example, a native name "data/CUST.DAT" with directory "/w" gives "/w/CUST.tp1" to
// "/w/CUST.tp$". A '/' is added only to a non-empty directory that lacks one, and an empty
// directory leaves the names bare.
std::vector<std::string> WorkFileNames(const std::string& dataName, const std::string& directory) {
  const std::string native = RtNativePath(DataFileStoreName(dataName));
  const size_t slash = native.rfind('/');
  const std::string dir = directory.empty() || directory.back() == '/' ? directory : directory + "/";
  const std::string last = slash == std::string::npos ? native : native.substr(slash + 1);
  const std::string base = dir + last.substr(0, last.find('.'));
  std::vector<std::string> out;
  for (const char* e : {".tp1", ".tp2", ".tp3", ".tp4", ".tp5", ".tp6", ".tp7", ".tp8", ".tp9", ".tp$"})
    out.push_back(base + e);
  return out;
}

std::string WorkFileFor(const std::string& dataName, const std::string& exampleName, const std::string& directory) {
  const std::string data = DataFileStoreName(dataName), example = DataFileStoreName(exampleName);
  // Candidates are tried in WorkFileNames order, so ".tp1" is used unless it is the data or
  // example file, by the same name or through a hard link.
  for (const std::string& candidate : WorkFileNames(dataName, directory)) {
    if (!SameFile(candidate, data) && !SameFile(candidate, example)) return candidate;
  }
  return {};  // every name is the data or the example file itself (hard links)
}

}  // namespace qx::recfix
