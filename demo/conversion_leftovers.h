// What an interrupted conversion pass leaves in the working directory, and its removal.
//
// A pass killed midway (or whose RECFIX was) leaves some of the names its conversions
// make: the sub-directory VHtemp with the empty file CREATE made there (under the
// declared name) or the example renamed from it (BASE.tpe), the example copied up
// (BASE.tpe), the hidden copy RtCopyFile writes before it renames it into place
// (".BASE.tpe.qxtmp-" and six characters), and RECFIX's work files BASE.tp1 to BASE.tp9
// and BASE.tp$; each with what the engine keeps beside it. The next pass removes them.
#pragma once

#include <vector>

#include "runtime/store/file.h"

namespace qx {

// Removes from the current directory the work names of the conversions of `files` (by
// their declared names; see the top of this header), matched without regard to case, and
// VHtemp when nothing else is left in it. Only those names are touched: any other file, in
// the working directory or in VHtemp, stays, and with it VHtemp. A declared name with a
// directory part has its work names removed as they are written, without a search. The
// caller holds the directory's lock, so no conversion of this directory is at work.
void RemoveConversionLeftovers(const std::vector<const FileDecl*>& files);

}  // namespace qx
