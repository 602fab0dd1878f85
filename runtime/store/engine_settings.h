// The engine's settings for every connection to a data file: the one place that says how
// the store runs the engine, so that the store and anything measured beside it (the
// benchmarks' baselines) run it alike.
#pragma once

#include <sqlite3.h>

namespace qx::store {

// The file-system layer a connection opens through (the last argument of
// sqlite3_open_v2): the platform's own, with the engine's temporary files enciphered
// and never mapped into memory (temp_cipher_vfs.h).
const char* EngineVfsName();

// Applies the settings to a connection opened through EngineVfsName(), after its key
// (if any) and before its first statement on the file. Returns SQLITE_OK or the engine's
// code of the setting that failed.
int ApplyEngineSettings(sqlite3* db);

}  // namespace qx::store
