// The engine's settings for every connection; see engine_settings.h.
#include "runtime/store/engine_settings.h"

#include <initializer_list>

#include "runtime/store/temp_cipher_vfs.h"

namespace qx::store {

const char* EngineVfsName() { return TempCipherVfsName(); }

int ApplyEngineSettings(sqlite3* db) {
  // Full sync and a rollback journal that is deleted at commit: each write is durable on
  // its own and nothing but the data file remains between transactions.
  // A bounded page cache (8 MiB), and sorting (BUILDfile's index builds) spilled to
  // temporary files, enciphered and read without mapping them into memory by the
  // connection's file-system layer: memory stays the same whatever the file's size, and
  // an enciphered file's key images never reach the disk in clear.
  for (const char* sql : {"PRAGMA synchronous = FULL", "PRAGMA cache_size = -8192", "PRAGMA temp_store = FILE"}) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace qx::store
