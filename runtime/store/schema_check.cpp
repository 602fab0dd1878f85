// The engine's defensive settings and the schema-object check; see schema_check.h.
#include "runtime/store/schema_check.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <vector>

#include "runtime/store/sql.h"

namespace qx::store {

namespace {

// The engine's own table that AUTOINCREMENT keeps.
constexpr const char* kSequenceSql = "CREATE TABLE sqlite_sequence(name,seq)";

// The number of key columns the record table's SQL names (k1 ... kN).
long KeyColumns(const std::string& sql) {
  long n = 0;
  while (sql.find(", k" + std::to_string(n + 1) + " BLOB") != std::string::npos) ++n;
  return n;
}

// True when `sql` is what IndexSql writes for key `n` of some key.
bool IsKeyIndexSql(const std::string& sql, int n) {
  for (const bool dup : {false, true}) {
    for (const bool opt : {false, true}) {
      KeyDef k;
      k.dup = dup;
      k.opt = opt;
      if (sql == IndexSql(n, k)) return true;
    }
  }
  return false;
}

// The key number of an index named "qx_keyN" (N from 1, no leading zero), else 0.
int KeyIndexNumber(const std::string& name) {
  const std::string prefix = "qx_key";
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
  const std::string digits = name.substr(prefix.size());
  if (digits.size() > 4 || digits[0] == '0' || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::atoi(digits.c_str());
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

std::string Holds(const std::string& what) { return "the file holds " + what + ", which is not the store's"; }

}  // namespace

int DefendConnection(sqlite3* db) {
  static std::once_flag logOff;
  std::call_once(logOff, [db] { Exec(db, "PRAGMA cipher_log_source = NONE"); });
  for (const int option : {SQLITE_DBCONFIG_DEFENSIVE, SQLITE_DBCONFIG_TRUSTED_SCHEMA, SQLITE_DBCONFIG_ENABLE_TRIGGER,
                           SQLITE_DBCONFIG_ENABLE_VIEW, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION}) {
    const int on = option == SQLITE_DBCONFIG_DEFENSIVE ? 1 : 0;
    int now = -1;
    const int rc = sqlite3_db_config(db, option, on, &now);
    if (rc != SQLITE_OK) return rc;
    if (now != on) return SQLITE_MISUSE;
  }
  return Exec(db, "PRAGMA cell_size_check = ON");
}

LoadResult CheckSchemaObjects(sqlite3* db, std::string* foreign) {
  foreign->clear();
  Stmt s;
  // Reading the schema is the first access: it tells a foreign or undecipherable file.
  if (!s.Prepare(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY rowid"))
    return LoadResultOf(sqlite3_extended_errcode(db));
  struct Object {
    std::string type, name, table, sql;
    bool hasSql;
  };
  std::vector<Object> objects;
  int rc;
  while ((rc = s.Step()) == SQLITE_ROW)
    objects.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3), !s.IsNull(3)});
  if (rc != SQLITE_DONE) return LoadResultOf(rc);

  // The record table first: it says how many key indexes there may be.
  long keys = 0;
  for (const Object& o : objects) {
    if (o.type == "table" && o.name == "qx_record") keys = KeyColumns(o.sql);
  }
  for (const Object& o : objects) {
    bool ours = false;
    if (o.type == "table") {
      for (const LayoutTable& t : kLayoutTables) {
        if (o.name == t.name) ours = o.sql == t.sql;
      }
      if (o.name == "qx_record")
        ours = o.sql == RecordTableSql(static_cast<size_t>(keys)) || o.sql == RecordTableSql(static_cast<size_t>(keys), true);
      if (o.name == "sqlite_sequence") ours = o.sql == kSequenceSql;
      if (!ours) {
        const bool known = o.name == "qx_record" || o.name == "sqlite_sequence" ||
                           std::any_of(std::begin(kLayoutTables), std::end(kLayoutTables),
                                       [&](const LayoutTable& t) { return o.name == t.name; });
        if (known) *foreign = "the table " + Quoted(o.name) + " is not as the store makes it";
        else if (o.sql.rfind("CREATE VIRTUAL TABLE", 0) == 0) *foreign = Holds("a virtual table " + Quoted(o.name));
        else *foreign = Holds("a table " + Quoted(o.name));
      }
    } else if (o.type == "index") {
      // The primary-key indexes of qx_file and qx_key_part, which the engine names itself.
      if (!o.hasSql)
        ours = (o.name == "sqlite_autoindex_qx_file_1" && o.table == "qx_file") ||
               (o.name == "sqlite_autoindex_qx_key_part_1" && o.table == "qx_key_part");
      else if (const int n = KeyIndexNumber(o.name); n >= 1 && n <= keys)
        ours = o.table == "qx_record" && IsKeyIndexSql(o.sql, n);
      if (!ours) *foreign = Holds("an index " + Quoted(o.name));
    } else {
      *foreign = Holds((o.type == "trigger" ? "a trigger " : o.type == "view" ? "a view " : "a " + o.type + " ") +
                       Quoted(o.name));
    }
    if (!ours) return LoadResult::kNotOurs;
  }
  return LoadResult::kOk;
}

}  // namespace qx::store
