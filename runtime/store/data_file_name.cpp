// The naming rule of data files; see data_file_name.h.
#include "runtime/store/data_file_name.h"

#include "runtime/store/sql.h"
#include "runtime/sys/paths.h"

namespace qx {

// Blanks are clipped first. The extension test looks at the last component of the native form, but
// the suffix goes on the clipped name as given, so "DATA\STD  " becomes "DATA\STD.TPS". Any dot
// there counts, even a trailing one: "STD." stays as it is.
std::string DataFileStoreName(std::string_view name) {
  std::string out(RtClipView(name));
  const std::string native = RtNativePath(out);
  const size_t slash = native.rfind('/');
  const std::string last = slash == std::string::npos ? native : native.substr(slash + 1);
  if (last.find('.') == std::string::npos) out += ".TPS";
  return out;
}

DataFileLocation LocateDataFile(std::string_view name) {
  DataFileLocation where;
  where.path = RtHostPath(DataFileStoreName(name));
  where.spellings = RtSpellingsOf(where.path);
  return where;
}

std::string AmbiguousDataFileText(std::string_view name, const DataFileLocation& where) {
  std::string text = DataFileStoreName(name) + " names several files that differ only in letter case (";
  // A separator goes only between spellings, giving "(STD.TPS, std.tps)".
  for (size_t i = 0; i < where.spellings.size(); ++i) text += (i > 0 ? ", " : "") + where.spellings[i];
  return text + ")";
}

namespace store {

// On an ambiguous name the error is set and *path is left untouched, so the caller stops before
// acting on either file.
bool FindDataFile(std::string_view name, std::string* path) {
  const DataFileLocation where = LocateDataFile(name);
  if (where.ambiguous()) {
    SetStoreError(kAccessDenied, AmbiguousDataFileText(name, where));
    return false;
  }
  *path = where.path;
  return true;
}

}  // namespace store
}  // namespace qx
