// The names RECFIX works with: whether the name of a file given on the command line can
// be used, and the work file the new file is built under. Names follow the store's one
// naming rule (runtime/store/data_file_name.h: DataFileStoreName, LocateDataFile), so
// RECFIX converts exactly the file a program's OPEN found, or refuses when the name is
// ambiguous.
#pragma once

#include <string>
#include <vector>

namespace qx::recfix {

// Why the file `name` names cannot be used, said before anything is read: its name is
// ambiguous (the directory holds several files whose names differ from it only in
// letter case), or it names a directory. Empty when neither; a missing file is left for
// the reading to report.
std::string NameProblem(const std::string& name);

// The work-file names of the data file `dataName` (as given) in the directory
// `directory`: the data file's base name (its last component up to the first ".") with
// ".tp1" to ".tp9" and ".tp$", in that order. In the data file's own directory they are
// the names the caller clears after a conversion, so a work file left by a process that
// was killed does not stay.
std::vector<std::string> WorkFileNames(const std::string& dataName, const std::string& directory);

// The work file for a conversion: the first work-file name in `directory` that names
// neither the data file nor the example file `exampleName`. Empty when all ten name one
// of the two.
std::string WorkFileFor(const std::string& dataName, const std::string& exampleName, const std::string& directory);

}  // namespace qx::recfix
