// Keeping a file whole and still while a file operation reads, replaces, moves or removes
// it. A hook between the file operations here (RtCopyFile, RtRenameFile, RtRemoveFile)
// and the record store above them: a name's file may be a data file, and the engine keeps
// files beside a data file under its name that belong to its content (its rollback
// journal). Such a file must not be copied, replaced, moved or removed apart from them: a
// journal left by a writer that died mid-transaction is rolled into whatever file next
// bears the name. The store installs a settler; each file operation holds what it returns
// for the file it acts on until it has acted.
#pragma once

#include <memory>
#include <string>

#include "runtime/text/types.h"

namespace qx {

// Held while a file operation acts on one file; ending it lets others at the file again.
class RtSettledFile {
 public:
  virtual ~RtSettledFile() = default;
};

// Settles the file at the host path `path` (which need not exist): afterwards nothing
// beside it belongs to it any more, and no one changes it while the result is held.
// Returns what to hold, or nullptr with `*error` set to the code the file operation fails
// with when that cannot be had now (a writer is at work on the file, say).
using RtFileSettler = std::unique_ptr<RtSettledFile> (*)(const std::string& path, LONG* error);

// Installs the settler; the record store installs its own when it is linked in.
void RtInstallFileSettler(RtFileSettler settler);

// Settles `path` with the installed settler. Without one, no file has anything beside it
// and an empty hold is returned.
std::unique_ptr<RtSettledFile> RtSettleFile(const std::string& path, LONG* error);

}  // namespace qx
