// Writing: ADD, APPEND, PUT and DELETE. Each writes one row of the record table (PUT,
// when another opener changed the record unwatched, in a second statement after a first
// that changed nothing), atomic and durable on its own outside a transaction; inside one
// it stands or falls with the transaction. PUT writes the index entries only of the keys
// whose images it changes, and nothing at all when the record buffer holds the record as
// it is stored.
#include <cstring>

#include "runtime/store/instance.h"

namespace qx {

using namespace store;

namespace {

LONG WriteFailure(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_CONSTRAINT: return kCreatesDuplicateKey;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return kFileIsLocked;
    case SQLITE_READONLY:
    case SQLITE_PERM: return kAccessDenied;
    default: return kFileSystemError;
  }
}

// The stored image of each key for `record` (nullopt: not in that optional key), into
// images[0] ... images[keys - 1].
void RecordImages(const Instance& in, const unsigned char* record, std::optional<std::string>* images) {
  for (size_t k = 0; k < in.keys.size(); ++k) images[k] = StoredKeyImage(in.decl->layout(), in.keys[k].shape, record);
}

// Binds `record` as parameter `first` and each key's image (or NULL) after it; record and
// images must outlive the statement's step. Returns the parameter after them.
int BindRow(const Instance& in, Stmt& s, int first, const unsigned char* record,
            const std::optional<std::string>* images) {
  s.BindBlobStatic(first++, record, in.decl->layout().length());
  for (size_t k = 0; k < in.keys.size(); ++k, ++first) {
    if (images[k]) s.BindBlobStatic(first, images[k]->data(), images[k]->size());
    else s.BindNull(first);
  }
  return first;
}

// The key images of the record buffer, into `images`.
void BufferImages(Instance& in, std::vector<std::optional<std::string>>* images) {
  images->resize(in.keys.size());
  RecordImages(in, in.buffer.data(), images->data());
}

// Binds the record buffer as ?1 and its key images as ?2 ... ?n+1.
void BindRecord(Instance& in, Stmt& s, const std::vector<std::optional<std::string>>& images) {
  BindRow(in, s, 1, in.buffer.data(), images.data());
}

// Notes the record `data` just written under `id` and `ver` as the current record.
void NoteWritten(Instance& in, int64_t id, int64_t ver, const unsigned char* data) {
  in.current.valid = true;
  in.current.id = id;
  in.current.ver = ver;
  in.current.data.assign(reinterpret_cast<const char*>(data), in.decl->layout().length());
  in.current.inTransaction = in.inTransaction;
}

void Insert(Instance& in) {
  BufferImages(in, &in.newImages);
  BindRecord(in, in.insert, in.newImages);
  in.SetWait(kDefaultWaitSeconds);
  const int rc = in.insert.Step();
  in.insert.Reset();
  if (rc != SQLITE_DONE) {
    SetSqlError(WriteFailure(rc), in.db);
    return;
  }
  NoteWritten(in, sqlite3_last_insert_rowid(in.db), 1, in.buffer.data());
  in.current.watched = false;
  RtClearError();
}

// Drops the keys' indexes and marks them suspended, in one transaction of its own unless
// the thread's transaction covers the file.
bool SuspendKeys(Instance& in) {
  in.SetWait(kDefaultWaitSeconds);
  const bool own = !in.inTransaction;
  int rc = own ? Exec(in.db, "BEGIN IMMEDIATE") : SQLITE_OK;
  for (size_t i = 1; rc == SQLITE_OK && i <= in.keys.size(); ++i)
    rc = Exec(in.db, ("DROP INDEX IF EXISTS qx_key" + std::to_string(i)).c_str());
  if (rc == SQLITE_OK) rc = Exec(in.db, "UPDATE qx_key SET state = 1 WHERE state = 0");
  if (rc == SQLITE_OK && own) rc = Exec(in.db, "COMMIT");
  if (rc != SQLITE_OK) {
    SetSqlError(WriteFailure(rc) == kCreatesDuplicateKey ? kFileSystemError : WriteFailure(rc), in.db);
    if (own) Exec(in.db, "ROLLBACK");
    return false;
  }
  in.appending = true;
  for (auto& k : in.keys) k.suspended = true;
  return true;
}

// For each key, '1' when the record buffer's image differs from the current record's as
// noted, else '0'.
void ChangedKeys(Instance& in, std::string* changed) {
  const auto* noted = reinterpret_cast<const unsigned char*>(in.current.data.data());
  BufferImages(in, &in.newImages);
  in.oldImages.resize(in.keys.size());
  RecordImages(in, noted, in.oldImages.data());
  changed->assign(in.keys.size(), '0');
  for (size_t i = 0; i < in.keys.size(); ++i) {
    if (in.oldImages[i] != in.newImages[i]) (*changed)[i] = '1';
  }
}

// The update of the record's data and of the images of the `changed` keys, where the
// record still has the noted version (parameters as BindRecord's, then the record pointer
// and the version); made on first use. Null with 90 set when the engine cannot make it.
Stmt* UpdateOf(Instance& in, const std::string& changed) {
  Stmt& s = in.updateChanged[changed];
  if (s.ready()) return &s;
  const size_t n = in.keys.size();
  std::string sql = "UPDATE OR FAIL qx_record SET ver = ver + 1, data = ?1";
  for (size_t i = 0; i < n; ++i) {
    if (changed[i] == '1') sql += ", k" + std::to_string(i + 1) + " = ?" + std::to_string(i + 2);
  }
  sql += " WHERE id = ?" + std::to_string(n + 2) + " AND ver = ?" + std::to_string(n + 3);
  if (s.Prepare(in.db, sql)) return &s;
  SetSqlError(kFileSystemError, in.db);
  in.updateChanged.erase(changed);
  return nullptr;
}

// Whether the stored record is still the one noted as current: its version is the noted
// one. False also when it is gone or cannot be read now (the write that follows then
// finds out what happened and reports it).
bool StoredIsNoted(Instance& in) {
  in.versionOf.Bind(1, in.current.id);
  in.SetWait(kDefaultWaitSeconds);
  const bool same = in.versionOf.Step() == SQLITE_ROW && in.versionOf.Int(0) == in.current.ver;
  in.versionOf.Reset();
  return same;
}

// A PUT whose buffer holds the current record byte for byte as noted changes nothing
// while the stored record is still that one: nothing is written and the version stays, so
// no watcher is told of a change that did not happen. (The numbering after a conversion
// meets this for every record RECFIX numbered already.)
bool PutChangesNothing(Instance& in) {
  return in.current.data.size() == in.buffer.size() &&
         std::memcmp(in.current.data.data(), in.buffer.data(), in.buffer.size()) == 0 && StoredIsNoted(in);
}

// After a PUT of the current record (the record read last: every other read drops the
// rows read ahead), those rows still follow the place NEXT and PREVIOUS go on from when
// the record kept its place in the current order: record order, or a key whose image the
// PUT left as it was. Otherwise the next read looks again from that place.
void KeepReadAheadAfterPut(Instance& in, const std::string& changed) {
  if (in.cursor.key != 0 && changed[static_cast<size_t>(in.cursor.key - 1)] == '1') in.DropReadAhead();
}

}  // namespace

void ADD(FileDecl& file) {
  Instance& in = InstanceOf(file);
  if (!RequireWrite(in)) return;
  in.DropReadAhead();
  Insert(in);
}

void APPEND(FileDecl& file) {
  Instance& in = InstanceOf(file);
  if (!RequireWrite(in)) return;
  in.DropReadAhead();
  if (!in.appending && !SuspendKeys(in)) return;
  Insert(in);
}

void PUT(FileDecl& file) {
  Instance& in = InstanceOf(file);
  if (!RequireWrite(in)) return;
  if (!in.current.valid) {
    SetStoreError(kRecordNotAvailable, "there is no current record");
    return;
  }
  if (PutChangesNothing(in)) {
    RtClearError();
    return;
  }
  // The version noted with the current record is never above the stored one, and equals
  // it only while the stored record is the one noted (read, or written here): then the
  // images of the keys the buffer leaves as they were are the stored ones, and their
  // index entries stay untouched.
  std::string changed;
  ChangedKeys(in, &changed);
  Stmt* s = UpdateOf(in, changed);
  if (!s) return;
  const bool watched = in.current.watched;
  BindRecord(in, *s, in.newImages);
  const int idParam = static_cast<int>(in.keys.size() + 2);
  s->Bind(idParam, in.current.id);
  s->Bind(idParam + 1, in.current.ver);
  in.SetWait(kDefaultWaitSeconds);
  int rc = s->Step();
  s->Reset();
  bool written = rc == SQLITE_DONE && sqlite3_changes(in.db) > 0;
  if (rc == SQLITE_DONE && !written && !watched) {
    // Another opener changed the record since it was read, and nothing was watching for
    // that: the buffer is written over it whole, every key's entry with it. The version
    // noted below then stays under the stored one, so the next PUT writes every key too.
    changed.assign(in.keys.size(), '1');
    BindRecord(in, in.update, in.newImages);
    in.update.Bind(idParam, in.current.id);
    rc = in.update.Step();
    in.update.Reset();
    written = rc == SQLITE_DONE && sqlite3_changes(in.db) > 0;
  }
  if (rc != SQLITE_DONE) {
    in.DropReadAhead();
    SetSqlError(WriteFailure(rc), in.db);
    return;
  }
  if (!written) {
    if (watched) {
      SetStoreError(kRecordChanged, "another opener changed or removed the record since it was read");
    } else {
      SetStoreError(kRecordNotAvailable, "the record is gone");
    }
    return;
  }
  KeepReadAheadAfterPut(in, changed);
  NoteWritten(in, in.current.id, in.current.ver + 1, in.buffer.data());
  RtClearError();
}

void DELETE(FileDecl& file) {
  Instance& in = InstanceOf(file);
  if (!RequireWrite(in)) return;
  if (!in.current.valid) {
    SetStoreError(kRecordNotAvailable, "there is no current record");
    return;
  }
  in.DropReadAhead();
  in.remove.Bind(1, in.current.id);
  in.SetWait(kDefaultWaitSeconds);
  const int rc = in.remove.Step();
  in.remove.Reset();
  if (rc != SQLITE_DONE) {
    SetSqlError(WriteFailure(rc), in.db);
    return;
  }
  const bool gone = sqlite3_changes(in.db) == 0;
  in.current = CurrentRecord{};
  if (gone) {
    SetStoreError(kRecordNotAvailable, "the record is gone");
    return;
  }
  RtClearError();
}

// ---- APPENDrecords ---------------------------------------------------------------------

namespace {

// Records per INSERT statement of APPENDrecords: enough that the engine's cost of a
// statement (on a table that keeps its record pointers from reuse, a look-up and a write
// of the table's sequence each time) is spread thin; few enough that the statement's
// parameters stay well inside the engine's limit for any number of keys.
constexpr size_t kRecordsPerInsert = 64;

// Binds `rows` records from `records` to `s`, each as its data and one image (or NULL)
// per key, the images kept in `images` for the statement's step.
void BindRecords(Instance& in, Stmt& s, const unsigned char* records, size_t rows,
                 std::vector<std::optional<std::string>>* images) {
  const size_t length = in.decl->layout().length();
  const size_t keys = in.keys.size();
  images->resize(rows * keys);
  int p = 1;
  for (size_t r = 0; r < rows; ++r) {
    const unsigned char* record = records + r * length;
    std::optional<std::string>* rowImages = images->data() + r * keys;
    RecordImages(in, record, rowImages);
    p = BindRow(in, s, p, record, rowImages);
  }
}

}  // namespace

void APPENDrecords(FileDecl& file, const unsigned char* records, size_t count) {
  Instance& in = InstanceOf(file);
  if (!RequireWrite(in)) return;
  if (count == 0) {
    RtClearError();
    return;
  }
  in.DropReadAhead();
  if (!in.appending && !SuspendKeys(in)) return;
  const size_t length = file.layout().length();
  std::vector<std::optional<std::string>> images;
  Stmt batch;
  if (count >= kRecordsPerInsert) {
    std::string row = "(1, ?";
    for (size_t k = 0; k < in.keys.size(); ++k) row += ", ?";
    row += ")";
    // OR FAIL: a record that cannot be stored ends the statement with the records before
    // it kept, so the engine needs no statement journal, which inside a transaction (whose
    // savepoint keeps it) would grow with every statement.
    std::string sql = "INSERT OR FAIL INTO qx_record(ver, data";
    for (size_t k = 1; k <= in.keys.size(); ++k) sql += ", k" + std::to_string(k);
    sql += ") VALUES " + row;
    for (size_t r = 1; r < kRecordsPerInsert; ++r) sql += ", " + row;
    if (!batch.Prepare(in.db, sql)) {
      SetSqlError(kFileSystemError, in.db);
      return;
    }
  }
  in.SetWait(kDefaultWaitSeconds);
  for (size_t done = 0; done < count;) {
    const bool whole = count - done >= kRecordsPerInsert;
    Stmt& s = whole ? batch : in.insert;
    const size_t rows = whole ? kRecordsPerInsert : 1;
    BindRecords(in, s, records + done * length, rows, &images);
    const int rc = s.Step();
    s.Reset();
    if (rc != SQLITE_DONE) {
      SetSqlError(WriteFailure(rc), in.db);
      return;
    }
    done += rows;
  }
  // The last record stored is the current one, as after APPEND.
  NoteWritten(in, sqlite3_last_insert_rowid(in.db), 1, records + (count - 1) * length);
  in.current.watched = false;
  RtClearError();
}

}  // namespace qx
