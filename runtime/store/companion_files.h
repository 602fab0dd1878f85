// The files the engine keeps beside a data file under its name, in one place: the rollback
// journal ("<file>-journal") the store writes during a transaction, and the write-ahead
// log and its index ("-wal", "-shm") the engine would keep were a file ever switched to
// that mode (the store never does). They belong to the file's content: a journal a writer
// left when it died is rolled back into the file by its next reader, whatever file bears
// the name by then.
//
// The file operations of runtime/sys settle a file through SettleDataFile before they
// read, replace, move or remove it (see runtime/sys/settled_file.h); the store installs it
// when it is linked in. RECFIX, which renames its new file onto a data file it holds,
// removes the dead journal JournalOf names first. Internal to the store otherwise.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/sys/settled_file.h"
#include "runtime/text/types.h"

namespace qx::store {

// The rollback journal's name for the data file at host path `path`.
std::string JournalOf(const std::string& path);

// True when the directory of the data file at `path` cannot hold its journal's name (the
// name with "-journal" is longer than a name there may be): such a file can be read, but
// never written.
bool JournalNameTooLong(const std::string& path);

// The companion files of `path` that exist.
std::vector<std::string> CompanionsOf(const std::string& path);

// Removes every companion file of `path`. For a caller that knows them to be dead: the
// file is gone or being replaced while it is held alone.
void RemoveCompanions(const std::string& path);

// Settles the file at `path` for a file operation (RtFileSettler):
//   - nothing beside it: an empty hold, nothing more is done;
//   - no file under the name: what lies beside it belonged to a file that is gone and is
//     removed, so it never meets the next file of that name;
//   - else the engine rolls a dead writer's journal back into the file (it needs no owner
//     password for that: the journal holds the pages as stored), the engine's write lock
//     on the file is taken, and what is still beside it (a journal never made hot) is
//     removed. The hold keeps the lock, so no one starts writing until it ends.
// Refused (nullptr, error 5) while a writer is at work on the file past a short wait, when
// its journal cannot be rolled back (no write permission, say), or when a write-ahead log
// lies beside it.
std::unique_ptr<RtSettledFile> SettleDataFile(const std::string& path, LONG* error);

}  // namespace qx::store
