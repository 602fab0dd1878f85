// How the store finds a data file by its name, the one naming rule of data files: the
// store name (".TPS" added to a last component without extension) matched against the
// disk without regard to letter case (runtime/sys/paths.h), and refused when the match is
// ambiguous, that is when the directory holds several files whose names differ from it
// only in case ("STANDRD.TPS" and "STANDRD.tps"). OPEN, CREATE, BUILDfile and the reading
// of a stored layout find their file by it, and RECFIX finds the file it converts by it,
// so a program's check and RECFIX mean the same file, or none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/text/types.h"

namespace qx {

// The name the store uses for `name`: ".TPS" added when its last component ("\" and "/"
// both separate components) has no extension.
std::string DataFileStoreName(std::string_view name);

// Where a data file name leads.
struct DataFileLocation {
  std::string path;                    // the host path it resolves to (RtHostPath)
  std::vector<std::string> spellings;  // the entries of that directory its last component
                                       // matches without regard to case, in byte order
  bool ambiguous() const { return spellings.size() > 1; }
};

// Resolves the store name of `name` (blank-padded names are clipped first).
DataFileLocation LocateDataFile(std::string_view name);

// What an ambiguous name is told with: "<store name> names several files that differ
// only in letter case (A, B)".
std::string AmbiguousDataFileText(std::string_view name, const DataFileLocation& where);

namespace store {

// The host path of the data file `name` names, for an operation of the store; false, with
// error 5 "Access Denied" and AmbiguousDataFileText as the driver's detail, when the name
// is ambiguous: no operation acts on either file.
bool FindDataFile(std::string_view name, std::string* path);

}  // namespace store
}  // namespace qx
