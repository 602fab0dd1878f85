// A data file as a writer leaves it when it is killed in the middle of a transaction
// whose changes have begun to reach the file: the file torn, its journal hot beside it,
// to be rolled back by the file's next reader.
#pragma once

#include <string>

namespace qx::testing {

// Makes a data file at the host path `path` (its name as the store uses it; enciphered
// under `owner` when that is not empty) with records too large for the engine to keep a
// whole transaction's changes in memory, then forks a child that opens it, holds LOGOUT
// and changes record after record until its first changes have reached the file, and
// kills the child (SIGKILL). True when the hot journal lies beside the file afterwards.
bool LeaveKilledWriter(const std::string& path, const std::string& owner = "");

// True when the journal beside the data file at `path` would be rolled back.
bool HotJournalBeside(const std::string& path);

// How many records of such a file at `path` (deciphered with `owner`) the killed writer
// changed: 0 for a whole file; -1 when it does not open.
int ChangedRecords(const std::string& path, const std::string& owner = "");

}  // namespace qx::testing
