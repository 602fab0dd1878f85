// Stored layouts; see schema.h for the tables.
#include "runtime/store/schema.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "runtime/store/layout_check.h"
#include "runtime/store/sql.h"

namespace qx::store {

namespace {

// Maps an engine code to a load result by its low byte, so extended codes fall into their primary
// class: SQLITE_BUSY_SNAPSHOT (517) masks to 5, SQLITE_BUSY, and gives kBusy; codes not listed
// give kError.
LoadResult FromCode(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_NOTADB: return LoadResult::kNotADatabase;
    case SQLITE_CORRUPT: return LoadResult::kCorrupt;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return LoadResult::kBusy;
    default: return LoadResult::kError;
  }
}

// Reads `n` bytes as one unsigned number, most significant first; `n` is at most 4 here, so it
// fits. The bytes 0x10 0x00 give 4096.
uint32_t BigEndian(const unsigned char* p, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

LoadResult LoadResultOf(int rc) { return FromCode(rc); }

// One BLOB column per key, k1 to kN, holds that key's image beside the record. Without
// AUTOINCREMENT the engine may hand out a deleted highest id again, which is what
// `reusingPointers` allows. For example, two keys give "... data BLOB NOT NULL, k1 BLOB, k2
// BLOB)".
std::string RecordTableSql(size_t nKeys, bool reusingPointers) {
  std::string sql = std::string("CREATE TABLE qx_record(id INTEGER PRIMARY KEY") + (reusingPointers ? "" : " AUTOINCREMENT") +
                    ", ver INTEGER NOT NULL, data BLOB NOT NULL";
  for (size_t i = 1; i <= nKeys; ++i) sql += ", k" + std::to_string(i) + " BLOB";
  return sql + ")";
}

// The index is named qx_key<n>, the name LoadSchema looks for to tell a missing index. It is
// UNIQUE unless duplicates are allowed. An optional key's index leaves out rows whose image column
// is NULL. For example, key 3 with opt and no dup gives "CREATE UNIQUE INDEX qx_key3 ON
// qx_record(k3) WHERE k3 IS NOT NULL".
std::string IndexSql(int n, const KeyDef& key) {
  const std::string col = "k" + std::to_string(n);
  std::string sql = std::string("CREATE ") + (key.dup ? "" : "UNIQUE ") + "INDEX qx_key" + std::to_string(n) +
                    " ON qx_record(" + col + ")";
  if (key.opt) sql += " WHERE " + col + " IS NOT NULL";
  return sql;
}

// Writes the layout tables, then their rows, then the record table and its indexes, stopping at
// and returning the first engine code that is not a success. Fields, keys and parts are numbered
// from 1 in vector order, and each key starts with state 0.
int CreateSchema(sqlite3* db, const RecordLayout& layout, const std::vector<KeyDef>& keys) {
  int rc = SQLITE_OK;
  for (const LayoutTable& t : kLayoutTables) {
    if ((rc = Exec(db, t.sql)) != SQLITE_OK) return rc;
  }
  Stmt s;
  if (!s.Prepare(db, "INSERT INTO qx_file VALUES(?1, ?2)")) return sqlite3_errcode(db);
  s.BindText(1, "format");
  s.BindText(2, kFormat);
  if ((rc = s.Step()) != SQLITE_DONE) return rc;
  // The statement must be reset before it is stepped again with the next binding.
  s.Reset();
  s.BindText(1, "record_length");
  s.BindText(2, std::to_string(layout.length()));
  if ((rc = s.Step()) != SQLITE_DONE) return rc;

  if (!s.Prepare(db, "INSERT INTO qx_field VALUES(?1, ?2, ?3, ?4)")) return sqlite3_errcode(db);
  for (size_t i = 0; i < layout.fields().size(); ++i) {
    const FieldDef& f = layout.fields()[i];
    s.Reset();
    s.Bind(1, static_cast<int64_t>(i + 1));
    s.BindText(2, f.name);
    s.BindText(3, FieldTypeName(f.type));
    s.Bind(4, static_cast<int64_t>(f.width));
    if ((rc = s.Step()) != SQLITE_DONE) return rc;
  }
  Stmt k, p;
  if (!k.Prepare(db, "INSERT INTO qx_key VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, 0)")) return sqlite3_errcode(db);
  if (!p.Prepare(db, "INSERT INTO qx_key_part VALUES(?1, ?2, ?3)")) return sqlite3_errcode(db);
  for (size_t i = 0; i < keys.size(); ++i) {
    const KeyDef& d = keys[i];
    const int64_t n = static_cast<int64_t>(i + 1);
    k.Reset();
    k.Bind(1, n);
    k.BindText(2, d.name);
    k.Bind(3, d.dup);
    k.Bind(4, d.opt);
    k.Bind(5, d.nocase);
    k.Bind(6, d.primary);
    k.Bind(7, d.autoNumber);
    if ((rc = k.Step()) != SQLITE_DONE) return rc;
    for (size_t c = 0; c < d.components.size(); ++c) {
      p.Reset();
      p.Bind(1, n);
      p.Bind(2, static_cast<int64_t>(c + 1));
      // Stores the 1-based field number, matching the `no` column written for qx_field above.
      p.Bind(3, layout.FindField(d.components[c]) + 1);
      if ((rc = p.Step()) != SQLITE_DONE) return rc;
    }
  }
  if ((rc = Exec(db, RecordTableSql(keys.size()).c_str())) != SQLITE_OK) return rc;
  for (size_t i = 0; i < keys.size(); ++i) {
    if ((rc = Exec(db, IndexSql(static_cast<int>(i + 1), keys[i]).c_str())) != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

// Rebuilds qx_record under the current format by renaming, recreating, copying in id order and
// dropping. Only keys whose state is 0 get their index back; a key without an entry in `keyStates`
// gets no index either. Any failure ends the steps with that engine code.
int UpgradeRecordTable(sqlite3* db, const std::vector<KeyDef>& keys, const std::vector<int>& keyStates) {
  std::string cols = "id, ver, data";
  for (size_t i = 1; i <= keys.size(); ++i) cols += ", k" + std::to_string(i);
  // Renaming takes the old indexes along; dropping the old table drops them, and the new
  // ones take their names. The copy sets the pointer sequence to the highest pointer held.
  int rc = Exec(db, "ALTER TABLE qx_record RENAME TO qx_record_reusing");
  if (rc == SQLITE_OK) rc = Exec(db, RecordTableSql(keys.size()).c_str());
  if (rc == SQLITE_OK)
    rc = Exec(db, ("INSERT INTO qx_record(" + cols + ") SELECT " + cols + " FROM qx_record_reusing ORDER BY id").c_str());
  if (rc == SQLITE_OK) rc = Exec(db, "DROP TABLE qx_record_reusing");
  for (size_t i = 0; rc == SQLITE_OK && i < keys.size(); ++i) {
    if (i < keyStates.size() && keyStates[i] == 0) rc = Exec(db, IndexSql(static_cast<int>(i + 1), keys[i]).c_str());
  }
  if (rc == SQLITE_OK) {
    Stmt s;
    if (!s.Prepare(db, "UPDATE qx_file SET value = ?1 WHERE item = 'format'")) return sqlite3_errcode(db);
    s.BindText(1, kFormat);
    rc = s.Step();
    // The UPDATE finishes with SQLITE_DONE, which the caller is to see as SQLITE_OK.
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  return rc;
}

namespace {

// Keeps the value's storage class so the check can refuse a wrong type. Integers go to `number`,
// while text and floats go to `text` as the engine writes them out. For a blob or NULL only `type`
// is set.
StoredValue ValueOf(const Stmt& s, int col) {
  StoredValue v;
  v.type = sqlite3_column_type(s.get(), col);
  if (v.type == SQLITE_INTEGER) v.number = s.Int(col);
  else if (v.type == SQLITE_TEXT || v.type == SQLITE_FLOAT) v.text = s.Text(col);
  return v;
}

}  // namespace

// Resets both outputs, then tells a foreign file from ours by the table names and the format row.
// It reads the layout rows raw for CheckStoredLayout, marks keys without an index for rebuild, and
// checks two stored records against the record length. An engine failure returns its code's class;
// layout rows that are inconsistent give kDamaged with `problem` set.
LoadResult LoadSchema(sqlite3* db, StoredLayout* out, StoredState* state) {
  *out = StoredLayout{};
  *state = StoredState{};
  // The engine's failure, with its message taken before another call replaces it.
  const auto failed = [&](int rc) {
    state->problem = sqlite3_errmsg(db);
    state->engineCode = rc;
    return FromCode(rc);
  };
  Stmt s;
  // Reading the schema is the first access: it tells a foreign or undecipherable file.
  if (!s.Prepare(db, "SELECT name FROM sqlite_master WHERE type IN ('table', 'index') AND name LIKE 'qx~_%' ESCAPE '~'")) {
    return failed(sqlite3_extended_errcode(db));
  }
  std::vector<std::string> names;
  int rc;
  while ((rc = s.Step()) == SQLITE_ROW) names.push_back(s.Text(0));
  if (rc != SQLITE_DONE) return failed(rc);
  s.Finalize();
  auto has = [&](const std::string& n) {
    for (const auto& x : names) {
      if (x == n) return true;
    }
    return false;
  };
  // All five tables must exist, or the file is some other database.
  if (!has("qx_file") || !has("qx_field") || !has("qx_key") || !has("qx_key_part") || !has("qx_record"))
    return LoadResult::kNotOurs;

  StoredLayoutRows rows;
  if (!s.Prepare(db, "SELECT item, value FROM qx_file WHERE item IN ('format', 'record_length')"))
    return failed(sqlite3_extended_errcode(db));
  bool hasFormat = false;
  while ((rc = s.Step()) == SQLITE_ROW) {
    if (s.Text(0) == "record_length") {
      rows.hasRecordLength = true;
      rows.recordLength = ValueOf(s, 1);
      continue;
    }
    hasFormat = true;
    // Only the two known format values are accepted; a row that is missing or has any other value
    // means the file is not ours.
    if (s.Text(1) == kFormatReusingPointers) state->reusesPointers = true;
    else if (s.Text(1) != kFormat) return LoadResult::kNotOurs;
  }
  if (rc != SQLITE_DONE) return failed(rc);
  if (!hasFormat) return LoadResult::kNotOurs;

  if (!s.Prepare(db, "SELECT no, name, type, width FROM qx_field ORDER BY no")) return failed(sqlite3_extended_errcode(db));
  while ((rc = s.Step()) == SQLITE_ROW) rows.fields.push_back({ValueOf(s, 0), ValueOf(s, 1), ValueOf(s, 2), ValueOf(s, 3)});
  if (rc != SQLITE_DONE) return failed(rc);
  if (!s.Prepare(db, "SELECT no, name, dup, opt, nocase, is_primary, auto_number, state FROM qx_key ORDER BY no"))
    return failed(sqlite3_extended_errcode(db));
  while ((rc = s.Step()) == SQLITE_ROW) {
    rows.keys.push_back({ValueOf(s, 0), ValueOf(s, 1), ValueOf(s, 2), ValueOf(s, 3), ValueOf(s, 4), ValueOf(s, 5),
                         ValueOf(s, 6), ValueOf(s, 7)});
  }
  if (rc != SQLITE_DONE) return failed(rc);
  if (!s.Prepare(db, "SELECT key, seq, field FROM qx_key_part ORDER BY key, seq")) return failed(sqlite3_extended_errcode(db));
  while ((rc = s.Step()) == SQLITE_ROW) rows.parts.push_back({ValueOf(s, 0), ValueOf(s, 1), ValueOf(s, 2)});
  if (rc != SQLITE_DONE) return failed(rc);
  s.Finalize();

  if (!CheckStoredLayout(rows, out, &state->keyStates, &state->problem)) return LoadResult::kDamaged;
  // A key whose index is missing while its state says sound must be rebuilt.
  for (size_t i = 0; i < state->keyStates.size(); ++i) {
    if (state->keyStates[i] == 0 && !has("qx_key" + std::to_string(i + 1))) state->keyStates[i] = 1;
  }
  // An engine failure here returns its code's class. A record that does not fit leaves rc at
  // SQLITE_OK but sets `problem`, which gives kDamaged below.
  rc = CheckStoredRecordLengths(db, out->layout.length(), &state->problem);
  if (rc != SQLITE_OK) {
    state->engineCode = rc;
    return FromCode(rc);
  }
  if (!state->problem.empty()) return LoadResult::kDamaged;
  return LoadResult::kOk;
}

// Order matters: field i must match field i in name, type and width, and key i must match key i.
// Both sides' key parts are looked up in the declared `layout`, so parts are compared by field
// position.
bool SameLayout(const StoredLayout& stored, const RecordLayout& layout, const std::vector<KeyDef>& keys,
                bool encrypted) {
  if (stored.encrypted != encrypted) return false;
  const auto& a = stored.layout.fields();
  const auto& b = layout.fields();
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].width != b[i].width) return false;
  }
  if (stored.keys.size() != keys.size()) return false;
  for (size_t i = 0; i < keys.size(); ++i) {
    const KeyDef& x = stored.keys[i];
    const KeyDef& y = keys[i];
    if (x.name != y.name || x.dup != y.dup || x.opt != y.opt || x.nocase != y.nocase || x.primary != y.primary ||
        x.autoNumber != y.autoNumber || x.components.size() != y.components.size())
      return false;
    for (size_t c = 0; c < x.components.size(); ++c) {
      if (layout.FindField(x.components[c]) != layout.FindField(y.components[c])) return false;
    }
  }
  return true;
}

// Classifies the file from its size and the first 100 bytes of a SQLite header. `size` is set only
// once fstat succeeds. An empty file is kEmpty; a file without the 16-byte magic (the text and its
// NUL) is kOther.
Header ClassifyHeader(int fd, long long* size) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return Header::kUnreadable;
  *size = st.st_size;
  if (st.st_size == 0) return Header::kEmpty;
  unsigned char h[100];
  const ssize_t n = ::pread(fd, h, sizeof h, 0);
  if (n < 0) return Header::kUnreadable;
  if (n < 16 || std::memcmp(h, "SQLite format 3", 16) != 0) return Header::kOther;
  if (n < 100) return Header::kTruncated;
  uint32_t pageSize = BigEndian(h + 16, 2);
  // A stored page size of 1 stands for 65536, which does not fit in two bytes.
  if (pageSize == 1) pageSize = 65536;
  // The page size must be a power of two of at least 512: 4096 passes, while 1000 fails since 1000
  // & 999 is not 0. The file must also be a whole number of pages.
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return Header::kTruncated;
  if (st.st_size % pageSize != 0) return Header::kTruncated;
  // The page count in the header holds when its version-valid-for matches the change
  // counter; a file shorter than that count has lost pages.
  const uint32_t pages = BigEndian(h + 28, 4);
  // With 4096-byte pages and a valid count of 10, the file needs 40960 bytes; a file of 36864
  // bytes is kTruncated.
  if (BigEndian(h + 92, 4) == BigEndian(h + 24, 4) &&
      static_cast<long long>(pages) * pageSize > static_cast<long long>(st.st_size))
    return Header::kTruncated;
  return Header::kPlain;
}

}  // namespace qx::store
