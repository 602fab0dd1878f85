// Writing: ADD, APPEND, PUT and DELETE. Each is one SQL statement, atomic and durable on
// its own outside a transaction; inside one it stands or falls with the transaction.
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

// Binds the record buffer as ?1 and each key's image (or NULL) as ?2 ... ?n+1.
void BindRecord(Instance& in, Stmt& s, std::vector<std::optional<std::string>>* images) {
  s.BindBlobStatic(1, in.buffer.data(), in.buffer.size());
  images->clear();
  for (const KeyRuntime& k : in.keys) images->push_back(StoredKeyImage(in.decl->layout(), k.shape, in.buffer.data()));
  for (size_t i = 0; i < images->size(); ++i) {
    const auto& img = (*images)[i];
    if (img) s.BindBlobStatic(static_cast<int>(i + 2), img->data(), img->size());
    else s.BindNull(static_cast<int>(i + 2));
  }
}

void NoteWritten(Instance& in, int64_t id, int64_t ver) {
  in.current.valid = true;
  in.current.id = id;
  in.current.ver = ver;
  in.current.data.assign(reinterpret_cast<const char*>(in.buffer.data()), in.buffer.size());
  in.current.inTransaction = in.inTransaction;
}

void Insert(Instance& in) {
  std::vector<std::optional<std::string>> images;
  BindRecord(in, in.insert, &images);
  in.SetWait(kDefaultWaitSeconds);
  const int rc = in.insert.Step();
  in.insert.Reset();
  if (rc != SQLITE_DONE) {
    SetSqlError(WriteFailure(rc), in.db);
    return;
  }
  NoteWritten(in, sqlite3_last_insert_rowid(in.db), 1);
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
  in.DropReadAhead();
  const bool watched = in.current.watched;
  Stmt& s = watched ? in.updateWatched : in.update;
  std::vector<std::optional<std::string>> images;
  BindRecord(in, s, &images);
  const int idParam = static_cast<int>(in.keys.size() + 2);
  s.Bind(idParam, in.current.id);
  if (watched) s.Bind(idParam + 1, in.current.ver);
  in.SetWait(kDefaultWaitSeconds);
  const int rc = s.Step();
  s.Reset();
  if (rc != SQLITE_DONE) {
    SetSqlError(WriteFailure(rc), in.db);
    return;
  }
  if (sqlite3_changes(in.db) == 0) {
    if (watched) {
      SetStoreError(kRecordChanged, "another opener changed or removed the record since it was read");
    } else {
      SetStoreError(kRecordNotAvailable, "the record is gone");
    }
    return;
  }
  NoteWritten(in, in.current.id, in.current.ver + 1);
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
    s.BindBlobStatic(p++, record, length);
    for (size_t k = 0; k < keys; ++k) {
      auto& img = (*images)[r * keys + k];
      img = StoredKeyImage(in.decl->layout(), in.keys[k].shape, record);
      if (img) s.BindBlobStatic(p, img->data(), img->size());
      else s.BindNull(p);
      ++p;
    }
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
  in.current = CurrentRecord{};
  in.current.valid = true;
  in.current.id = sqlite3_last_insert_rowid(in.db);
  in.current.ver = 1;
  in.current.data.assign(reinterpret_cast<const char*>(records + (count - 1) * length), length);
  in.current.inTransaction = in.inTransaction;
  RtClearError();
}

}  // namespace qx
