// The check of a stored layout; see layout_check.h.
#include "runtime/store/layout_check.h"

#include "runtime/store/sql.h"
#include "runtime/text/strings.h"

namespace qx::store {

namespace {

bool IsInteger(const StoredValue& v) { return v.type == SQLITE_INTEGER; }
bool IsFlag(const StoredValue& v) { return IsInteger(v) && (v.number == 0 || v.number == 1); }

// A stored value as a person would read it in a message: quoted text, a number, NULL.
std::string Shown(const StoredValue& v) {
  // Text longer than 40 characters is cut to 40 and followed by "...". A float is shown by its
  // text.
  switch (v.type) {
    case SQLITE_INTEGER: return std::to_string(v.number);
    case SQLITE_TEXT: return "'" + (v.text.size() > 40 ? v.text.substr(0, 40) + "..." : v.text) + "'";
    case SQLITE_NULL: return "NULL";
    case SQLITE_FLOAT: return v.text;
    default: return "a blob";
  }
}

// The engine's last failure on `db`: its code, and its message in `problem` (taken now,
// before a later call on the connection replaces it).
int EngineFailure(sqlite3* db, std::string* problem) {
  *problem = sqlite3_errmsg(db);
  // Read right after the message, so both describe the same last failure.
  return sqlite3_extended_errcode(db);
}

bool Fail(std::string* problem, std::string what) {
  *problem = std::move(what);
  return false;
}

// Builds *layout field by field while checking. On failure the layout is left partly built, and
// the problem names the first bad field.
bool CheckFields(const StoredLayoutRows& rows, RecordLayout* layout, std::string* problem) {
  if (rows.fields.empty()) return Fail(problem, "the layout has no fields");
  for (size_t i = 0; i < rows.fields.size(); ++i) {
    const StoredLayoutRows::Field& f = rows.fields[i];
    const int64_t no = static_cast<int64_t>(i + 1);
    std::string which = "field " + std::to_string(no);
    // Rows must arrive numbered 1, 2, 3 … in order. For example, rows numbered 1 and 3 fail at the
    // second row: "field 2 is numbered 3".
    if (!IsInteger(f.no) || f.no.number != no)
      return Fail(problem, "the fields are not numbered 1 to " + std::to_string(rows.fields.size()) + ": " + which +
                               " is numbered " + Shown(f.no));
    // A name holding NUL is refused like an empty one.
    if (f.name.type != SQLITE_TEXT || f.name.text.empty() || f.name.text.find('\0') != std::string::npos)
      return Fail(problem, which + " has no usable name (" + Shown(f.name) + ")");
    which += " (" + f.name.text + ")";
    // Checked here, without regard to case, so the message names the repeat instead of the generic
    // failure of AddField.
    if (layout->FindField(f.name.text) >= 0) return Fail(problem, which + " repeats the name of another field");
    FieldType type;
    if (f.type.type != SQLITE_TEXT || !FieldTypeFromName(f.type.text, &type))
      return Fail(problem, which + " has the unknown type " + Shown(f.type));
    if (!IsInteger(f.width)) return Fail(problem, which + " has the width " + Shown(f.width));
    const size_t fixed = FieldTypeWidth(type);
    const int64_t least = type == FieldType::kCString ? 2 : 1;
    // Numbers need their exact width and text needs at least 1, or 2 for CSTRING. For example,
    // REAL 8 passes, STRING 0 fails and CSTRING 1 fails. Negative widths fail here too.
    if (fixed != 0 ? f.width.number != static_cast<int64_t>(fixed) : f.width.number < least)
      return Fail(problem, which + " is " + std::string(FieldTypeName(type)) + " with the width " + Shown(f.width));
    // Checked as int64 before the size_t cast below, so an oversized stored width cannot wrap in
    // the cast.
    if (f.width.number > static_cast<int64_t>(kMaxRecordLength - layout->length()))
      return Fail(problem, which + " with the width " + Shown(f.width) + " makes the record longer than " +
                               std::to_string(kMaxRecordLength) + " bytes");
    // Reached only with a width and name that the checks above accepted.
    if (!layout->AddField(f.name.text, type, static_cast<size_t>(f.width.number)))
      return Fail(problem, which + " cannot be laid out");
  }
  if (!rows.hasRecordLength) return Fail(problem, "the record length is not stored");
  // The record length may be stored as an integer or as text. Both are compared below as decimal
  // strings.
  if (!IsInteger(rows.recordLength) && rows.recordLength.type != SQLITE_TEXT)
    return Fail(problem, "the stored record length " + Shown(rows.recordLength) + " is not a number");
  const std::string expected = std::to_string(layout->length());
  // For example, fields of 4 and 30 bytes expect "34". An integer 34 or the text "34" matches, but
  // the text "034" does not.
  const std::string stored = IsInteger(rows.recordLength) ? std::to_string(rows.recordLength.number) : rows.recordLength.text;
  if (stored != expected)
    return Fail(problem, "the stored record length " + Shown(rows.recordLength) + " differs from the " + expected +
                             " bytes of the fields");
  return true;
}

// Parts are read in one pass. They must be grouped by key in key order, and each key takes the run
// of parts from `part` on whose key number equals its own.
bool CheckKeys(const StoredLayoutRows& rows, StoredLayout* out, std::vector<int>* keyStates, std::string* problem) {
  const RecordLayout& layout = out->layout;
  size_t part = 0;  // the next row of rows.parts
  for (size_t i = 0; i < rows.keys.size(); ++i) {
    const StoredLayoutRows::Key& k = rows.keys[i];
    const int64_t no = static_cast<int64_t>(i + 1);
    std::string which = "key " + std::to_string(no);
    if (!IsInteger(k.no) || k.no.number != no)
      return Fail(problem, "the keys are not numbered 1 to " + std::to_string(rows.keys.size()) + ": " + which +
                               " is numbered " + Shown(k.no));
    if (k.name.type != SQLITE_TEXT || k.name.text.empty() || k.name.text.find('\0') != std::string::npos)
      return Fail(problem, which + " has no usable name (" + Shown(k.name) + ")");
    which += " (" + k.name.text + ")";
    for (const KeyDef& other : out->keys) {
      if (RtSameIgnoringCase(other.name, k.name.text)) return Fail(problem, which + " repeats the name of another key");
    }
    const std::pair<const char*, const StoredValue*> flags[] = {{"dup", &k.dup},
                                                                {"opt", &k.opt},
                                                                {"nocase", &k.nocase},
                                                                {"is_primary", &k.primary},
                                                                {"auto_number", &k.autoNumber}};
    for (const auto& [name, value] : flags) {
      if (!IsFlag(*value)) return Fail(problem, which + " has " + name + " " + Shown(*value) + " where 0 or 1 belongs");
    }
    if (!IsInteger(k.state) || k.state.number < 0 || k.state.number > 2)
      return Fail(problem, which + " has the state " + Shown(k.state));
    KeyDef d;
    d.name = k.name.text;
    d.dup = k.dup.number != 0;
    d.opt = k.opt.number != 0;
    d.nocase = k.nocase.number != 0;
    d.primary = k.primary.number != 0;
    d.autoNumber = k.autoNumber.number != 0;
    std::vector<bool> used(layout.fields().size(), false);
    // With parts for keys 1, 1, 2, key 1 takes two and key 2 one. If key 2's part came first, key
    // 1 would get none and fail as having no parts.
    for (; part < rows.parts.size() && IsInteger(rows.parts[part].key) && rows.parts[part].key.number == no; ++part) {
      const StoredLayoutRows::Part& p = rows.parts[part];
      const int64_t seq = static_cast<int64_t>(d.components.size() + 1);
      if (!IsInteger(p.seq) || p.seq.number != seq)
        return Fail(problem, which + ": its parts are not numbered 1, 2, 3 ...: part " + std::to_string(seq) +
                                 " is numbered " + Shown(p.seq));
      if (!IsInteger(p.field) || p.field.number < 1 || p.field.number > static_cast<int64_t>(layout.fields().size()))
        return Fail(problem, which + ": part " + std::to_string(seq) + " names the field " + Shown(p.field) +
                                 ", which does not exist");
      const size_t f = static_cast<size_t>(p.field.number - 1);
      // A field may serve several keys, but only once within one key.
      if (used[f])
        return Fail(problem, which + ": part " + std::to_string(seq) + " repeats the field " + layout.fields()[f].name);
      used[f] = true;
      d.components.push_back(layout.fields()[f].name);
    }
    if (d.components.empty()) return Fail(problem, which + " has no parts");
    out->keys.push_back(std::move(d));
    // keyStates stays parallel to out->keys, one state from 0 to 2 per key.
    keyStates->push_back(static_cast<int>(k.state.number));
  }
  // Parts left over name a key number beyond the last key, or lie out of order.
  if (part < rows.parts.size())
    return Fail(problem, "a key part belongs to the key " + Shown(rows.parts[part].key) + ", which does not exist");
  return true;
}

}  // namespace

// Keys are checked only after the fields pass, because key parts refer to field numbers.
bool CheckStoredLayout(const StoredLayoutRows& rows, StoredLayout* out, std::vector<int>* keyStates,
                       std::string* problem) {
  *out = StoredLayout{};
  keyStates->clear();
  problem->clear();
  // out and keyStates are reset before checking, so on failure they hold only what was built
  // before the first problem.
  return CheckFields(rows, &out->layout, problem) && CheckKeys(rows, out, keyStates, problem);
}

bool StoredRecordFits(int64_t id, size_t length, size_t recordLength) {
  // On a mismatch it sets a file-system store error naming the record, and returns false.
  if (length == recordLength) return true;
  SetStoreError(kFileSystemError, "record " + std::to_string(id) + " holds " + std::to_string(length) +
                                      " bytes where the layout's records hold " + std::to_string(recordLength));
  return false;
}

// Only the records with the lowest and highest id are checked, not every record. An empty table
// gives no rows and passes.
int CheckStoredRecordLengths(sqlite3* db, size_t recordLength, std::string* problem) {
  problem->clear();
  Stmt s;
  if (!s.Prepare(db,
                 "SELECT id, length(data), typeof(data) FROM qx_record"
                 " WHERE id IN ((SELECT min(id) FROM qx_record), (SELECT max(id) FROM qx_record))"))
    return EngineFailure(db, problem);
  int rc;
  while ((rc = s.Step()) == SQLITE_ROW) {
    // Data stored as anything but a blob fails even at the right length.
    if (s.Text(2) != "blob" || static_cast<size_t>(s.Int(1)) != recordLength) {
      *problem = "record " + std::to_string(s.Int(0)) + " holds " + std::to_string(s.Int(1)) +
                 " bytes where the layout's records hold " + std::to_string(recordLength);
      // A mismatch returns SQLITE_OK with the problem set. Engine failures return their code, and
      // a pass leaves the problem empty.
      return SQLITE_OK;
    }
  }
  return rc == SQLITE_DONE ? SQLITE_OK : EngineFailure(db, problem);
}

}  // namespace qx::store
