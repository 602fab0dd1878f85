// The check of a stored layout before anything is believed of it. A data file is
// untrusted input: its layout tables (schema.h) may hold any value of any type, and a
// width, a field number or a key part taken on trust would size buffers, index arrays and
// key images. Every reader of a stored layout (OPEN, BUILDfile, ReadStoredLayout and so
// RECFIX) goes through CheckStoredLayout and uses only the layout it returns. Internal.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/store/stored_layout.h"

namespace qx::store {

// One value of a layout table as the engine holds it: its storage class and content.
struct StoredValue {
  int type = SQLITE_NULL;  // SQLITE_INTEGER, SQLITE_TEXT, ... as sqlite3_column_type says
  int64_t number = 0;      // the value when an integer
  std::string text;        // the value when text, or a fraction written out
};

// The rows of the layout tables, in the order of their primary keys.
struct StoredLayoutRows {
  bool hasRecordLength = false;
  StoredValue recordLength;  // qx_file 'record_length'
  struct Field {
    StoredValue no, name, type, width;
  };
  struct Key {
    StoredValue no, name, dup, opt, nocase, primary, autoNumber, state;
  };
  struct Part {
    StoredValue key, seq, field;
  };
  std::vector<Field> fields;
  std::vector<Key> keys;
  std::vector<Part> parts;  // ordered by key, then seq
};

// Builds the layout the rows describe into `out`, and each key's stored state into
// `keyStates`, when the rows are consistent:
//   - fields numbered 1, 2, 3 ... with a name (text, not empty, none repeated without
//     regard to case), a known type and an integer width that fits it: the fixed width
//     of a number type, at least 1 for STRING and 2 for CSTRING; the whole record no
//     longer than kMaxRecordLength; at least one field;
//   - the stored record length equal to the sum of the widths;
//   - keys numbered 1, 2, 3 ... with a name (text, not empty, none repeated), flags that
//     are 0 or 1, a state of 0, 1 or 2;
//   - each key's parts numbered 1, 2, 3 ..., each naming an existing field once; no key
//     without parts and no part of a key that does not exist.
// Otherwise false, with `problem` saying the first thing found wrong ("field 2
// (STD:NAME) has the width -1").
bool CheckStoredLayout(const StoredLayoutRows& rows, StoredLayout* out, std::vector<int>* keyStates,
                       std::string* problem);

// Checks the first and the last record of the record table against the record length
// (a look at two records, whatever the file's size): SQLITE_OK with `problem` empty when
// they fit, SQLITE_OK with `problem` set when one does not, or the engine's failure code
// with its message in `problem`.
int CheckStoredRecordLengths(sqlite3* db, size_t recordLength, std::string* problem);

// Whether the stored record `id`, of `length` bytes, fits a layout whose records hold
// `recordLength`; when not, sets error 90 saying so. Every read of a record checks it, so
// a damaged record is reported rather than cut or padded.
bool StoredRecordFits(int64_t id, size_t length, size_t recordLength);

}  // namespace qx::store
