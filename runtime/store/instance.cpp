// Per-thread instances, connections and the helpers the operations share; see instance.h.
#include "runtime/store/instance.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "runtime/store/cipher_keys.h"
#include "runtime/store/engine_settings.h"
#include "runtime/store/layout_check.h"
#include "runtime/store/schema_check.h"
#include "runtime/sys/runtime_lock.h"

namespace qx::store {

namespace {

// Guards the registry of live declarations and their instances (not the instances'
// contents, which belong to their threads).
// Made on first use and never destroyed: declarations are often globals of other
// translation units, constructed and destroyed in an order no one controls.
struct Registry {
  std::mutex mutex;
  // A key exists from RegisterDecl until UnregisterDecl. Its vector lists that declaration's
  // thread-attribute instances, which their threads' tables own. A missing key tells a ending
  // thread that the declaration already closed them.
  std::unordered_map<uint64_t, std::vector<Instance*>> instancesByDecl;
  std::unordered_map<uint64_t, Instance*> shared;  // declarations without the thread attribute
};
Registry& Reg() {
  static Registry* r = new Registry;
  return *r;
}

// Owns the calling thread's thread-attribute instances. lastId and last cache the result of the
// last InstanceOf call for either kind of instance, so a repeated look-up takes no lock and no
// hash.
struct ThreadTable {
  std::unordered_map<uint64_t, std::unique_ptr<Instance>> byDecl;
  uint64_t lastId = 0;
  Instance* last = nullptr;

  ~ThreadTable();
};

thread_local ThreadTable tTable;
thread_local bool tTableGone = false;  // trivially destructible: readable at any time
thread_local Instance* tTransaction = nullptr;

ThreadTable::~ThreadTable() {
  // Set first, so that an UnregisterDecl that runs later in this thread's teardown skips tTable
  // instead of touching a destroyed table.
  tTableGone = true;
  {
    std::lock_guard<std::mutex> g(Reg().mutex);
    for (auto& [id, in] : byDecl) {
      auto it = Reg().instancesByDecl.find(id);
      if (it == Reg().instancesByDecl.end()) continue;  // the declaration is gone and closed it
      // Done under the registry lock and followed by removal from the declaration's list, so
      // UnregisterDecl on another thread never closes an instance that this table is about to
      // free.
      CloseInstance(*in);
      auto& v = it->second;
      v.erase(std::remove(v.begin(), v.end(), in.get()), v.end());
    }
  }
}

// Returning 1 makes SQLite retry and 0 makes it give up with a busy code. Each call sleeps at most
// 5 ms outside the runtime lock. For example, with 12 ms left it sleeps 5, 5 and 2 ms, then
// returns 0. A null arg gives up at once.
int BusyHandler(void* arg, int /*count*/) {
  auto* in = static_cast<Instance*>(arg);
  const auto now = Clock::now();
  if (!in || now >= in->waitUntil) return 0;
  WaitOutsideRuntime outside;
  const auto step = std::min<Clock::duration>(in->waitUntil - now, std::chrono::milliseconds(5));
  std::this_thread::sleep_for(step);
  return 1;
}

// The new instance has no connection and is not open. Its buffer holds one record of the layout's
// length, set by field type (STRING blanks, everything else zero).
std::unique_ptr<Instance> MakeInstance(FileDecl& decl) {
  auto in = std::make_unique<Instance>();
  in->decl = &decl;
  in->buffer.assign(decl.layout().length(), 0);
  RtClearGroup(in->buffer.data(), decl.layout());
  return in;
}

}  // namespace

void RegisterDecl(uint64_t id) {
  std::lock_guard<std::mutex> g(Reg().mutex);
  // operator[] inserts an empty list. A second registration of the same id keeps the list it has.
  Reg().instancesByDecl[id];
}

// Closes every instance of the declaration; the owning threads' tables keep the closed
// instances (never touched again) until those threads end.
void UnregisterDecl(uint64_t id) {
  std::lock_guard<std::mutex> g(Reg().mutex);
  auto it = Reg().instancesByDecl.find(id);
  if (it != Reg().instancesByDecl.end()) {
    for (Instance* in : it->second) CloseInstance(*in);
    Reg().instancesByDecl.erase(it);
  }
  auto s = Reg().shared.find(id);
  if (s != Reg().shared.end()) {
    CloseInstance(*s->second);
    delete s->second;
    Reg().shared.erase(s);
  }
  // During thread teardown the table may already be destroyed. The registry work above still runs.
  if (tTableGone) return;
  auto mine = tTable.byDecl.find(id);
  if (mine != tTable.byDecl.end()) {
    if (tTransaction == mine->second.get()) tTransaction = nullptr;
    tTable.byDecl.erase(mine);
  }
  // The cache may point at the shared instance deleted above, or at the erased thread instance, so
  // it is cleared for this thread.
  if (tTable.lastId == id) {
    tTable.lastId = 0;
    tTable.last = nullptr;
  }
}

Instance& InstanceOf(FileDecl& decl) {
  const uint64_t id = decl.id();
  // Fast path: the same declaration as the last call on this thread, with no lock taken.
  if (tTable.lastId == id) return *tTable.last;
  Instance* in = nullptr;
  if (!decl.attributes().thread) {
    std::lock_guard<std::mutex> g(Reg().mutex);
    auto& slot = Reg().shared[id];
    // Made once under the lock and owned by the registry through a raw pointer. UnregisterDecl
    // deletes it.
    if (!slot) slot = MakeInstance(decl).release();
    in = slot;
  } else {
    auto it = tTable.byDecl.find(id);
    if (it == tTable.byDecl.end()) {
      auto made = MakeInstance(decl);
      in = made.get();
      // The thread's table needs no lock. Only the registry list, which other threads read, is
      // updated under the mutex.
      tTable.byDecl.emplace(id, std::move(made));
      std::lock_guard<std::mutex> g(Reg().mutex);
      Reg().instancesByDecl[id].push_back(in);
    } else {
      in = it->second.get();
    }
  }
  tTable.lastId = id;
  tTable.last = in;
  return *in;
}

void CloseInstance(Instance& in) {
  if (in.db) {
    // The result is ignored: closing goes on whether or not the rollback succeeds.
    if (in.inTransaction) Exec(in.db, "ROLLBACK");
    for (auto& k : in.keys) {
      k.fwdEq.Finalize();
      k.fwdGt.Finalize();
      k.fwdGe.Finalize();
      k.bwdEq.Finalize();
      k.bwdLt.Finalize();
      k.bwdLe.Finalize();
    }
    in.keys.clear();
    // Every prepared statement is finalized before Disconnect, so the connection is closed with
    // none left open.
    for (Stmt* s : {&in.insert, &in.update, &in.remove, &in.byId, &in.versionOf, &in.fwdRec, &in.bwdRec,
                    &in.beginRead, &in.endRead})
      s->Finalize();
    // These statements are rebuilt on first use against the next connection.
    in.updateChanged.clear();
    Disconnect(in.db);
    in.db = nullptr;
  }
  // Runs also when there is no connection, so the instance always ends not open, with no cursor,
  // current record, watch or read-ahead.
  if (tTransaction == &in) tTransaction = nullptr;
  in.inTransaction = false;
  in.share.Release();
  in.open = false;
  in.appending = false;
  in.cursor = Cursor{};
  in.current = CurrentRecord{};
  in.watchPending = false;
  in.DropReadAhead();
}

int Connect(const std::string& path, const std::string& owner, bool create, Instance* waitFor, sqlite3** db) {
  // CREATE is added only when asked, so opening a missing file otherwise fails. NOMUTEX leaves
  // SQLite without a per-connection mutex.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  int rc = sqlite3_open_v2(path.c_str(), db, flags, EngineVfsName());
  if (rc != SQLITE_OK) return rc;
  // Error codes from this connection then carry SQLite's extended detail.
  sqlite3_extended_result_codes(*db, 1);
  // With waitFor null, BusyHandler gives up at once, so a lock conflict fails without waiting.
  sqlite3_busy_handler(*db, BusyHandler, waitFor);
  if ((rc = DefendConnection(*db)) != SQLITE_OK) return rc;
  // The key is applied before the journal and engine settings below run on the connection.
  if (!owner.empty() && (rc = KeyConnection(*db, owner)) != SQLITE_OK) return rc;
  // A scratch file is worthless until it is complete, so a journal on disk would only be
  // left lying by a killed writer; in memory it still serves ROLLBACK.
  if (waitFor && waitFor->decl && waitFor->decl->attributes().scratch &&
      (rc = Exec(*db, "PRAGMA journal_mode = MEMORY")) != SQLITE_OK)
    return rc;
  if ((rc = ApplyEngineSettings(*db)) != SQLITE_OK) return rc;
  return SQLITE_OK;
}

Instance*& ThreadTransaction() { return tTransaction; }

bool RequireOpen(Instance& in) {
  if (in.open) return true;
  SetStoreError(kFileNotOpen, "the file is not open on this thread");
  return false;
}

bool RequireWrite(Instance& in) {
  if (!RequireOpen(in)) return false;
  if (!in.mode.write) {
    SetStoreError(kAccessDenied, "the file was opened without write access");
    return false;
  }
  if (in.inTransaction && sqlite3_get_autocommit(in.db)) {
    // Rows read ahead inside the transaction the engine rolled back no longer reflect the file.
    in.DropReadAhead();
    SetStoreError(kFileSystemError, "the transaction was rolled back after a failure of the engine");
    return false;
  }
  return true;
}

bool ReadsAlone(const Instance& in) { return in.inTransaction && !sqlite3_get_autocommit(in.db); }

std::string CurrentImage(Instance& in, int k) {
  const KeyRuntime& key = in.keys[static_cast<size_t>(k - 1)];
  // The copy is padded with NULs to the layout length, so KeyImage gets a full record even when
  // the current record holds fewer bytes, e.g. none.
  std::string data = in.current.data;
  data.resize(in.decl->layout().length(), '\0');
  return KeyImage(in.decl->layout(), key.shape, reinterpret_cast<const unsigned char*>(data.data()));
}

bool ReadById(Instance& in, int64_t id, Row* row, bool* failed) {
  *failed = false;
  // The engine may wait for a lock until 5 s from now before the read fails as locked.
  in.SetWait(kDefaultWaitSeconds);
  in.byId.Bind(1, id);
  const int rc = in.byId.Step();
  bool found = false;
  // A stored blob whose length differs from the layout counts as a failure. StoredRecordFits sets
  // the error, and found stays false.
  if (rc == SQLITE_ROW && !StoredRecordFits(in.byId.Int(0), in.byId.Blob(2).size(), in.decl->layout().length())) {
    *failed = true;
  } else if (rc == SQLITE_ROW) {
    row->id = in.byId.Int(0);
    row->ver = in.byId.Int(1);
    row->data.assign(in.byId.Blob(2));
    found = true;
  } else if (rc != SQLITE_DONE) {
    SetSqlError(IsBusy(rc) ? kFileIsLocked : kFileSystemError, in.db);
    *failed = true;
  }
  // The statement is reset on every path, so the next call can bind and step it again.
  in.byId.Reset();
  return found;
}

void Deliver(Instance& in, const Row& row) {
  // The row is fitted to the buffer. With a 100-byte buffer, an 80-byte row is copied and the last
  // 20 bytes zeroed; a 120-byte row has only its first 100 bytes copied.
  const size_t n = std::min(row.data.size(), in.buffer.size());
  std::memcpy(in.buffer.data(), row.data.data(), n);
  if (n < in.buffer.size()) std::memset(in.buffer.data() + n, 0, in.buffer.size() - n);
  in.current.valid = true;
  in.current.id = row.id;
  in.current.ver = row.ver;
  // The note holds the buffer after fitting, so it always has exactly the buffer's length.
  in.current.data.assign(reinterpret_cast<const char*>(in.buffer.data()), in.buffer.size());
  // A pending watch is consumed by this delivery and applies only to this record.
  in.current.watched = in.watchPending;
  in.current.inTransaction = in.inTransaction;
  in.watchPending = false;
}

}  // namespace qx::store
