// What the store does so that a data file, which is untrusted input, cannot act: the
// engine's defensive settings on every connection, and the check that a file's schema
// holds exactly the store's own tables and indexes before anything else reads it.
// Internal to the store.
#pragma once

#include <sqlite3.h>

#include <string>

#include "runtime/store/schema.h"

namespace qx::store {

// Puts a just-opened connection under the engine's defensive settings: the schema cannot
// be written directly, functions named in the schema are not trusted, no trigger or view
// ever runs (even one another process adds later), no extension loads, every cell's size
// is checked as pages are read, and the engine's own log stays off stderr (its log
// settings are the process's). Returns SQLite's result code.
int DefendConnection(sqlite3* db);

// Checks that every object in the file's schema is one the store makes, with the SQL the
// store writes: the layout tables, the record table (of either format) with its key
// indexes, and the engine's own companions of those (the primary-key indexes and the
// sequence table). kOk; kNotOurs with *foreign naming the first other object (a trigger,
// a view, a virtual table, another table or index, or one of the store's own tables
// altered); else how reading the schema failed.
LoadResult CheckSchemaObjects(sqlite3* db, std::string* foreign);

}  // namespace qx::store
