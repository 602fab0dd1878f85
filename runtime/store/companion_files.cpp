// The engine's files beside a data file, and settling a file for a file operation; see
// companion_files.h.
#include "runtime/store/companion_files.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "runtime/store/schema_check.h"
#include "runtime/sys/error_state.h"
#include "runtime/sys/runtime_lock.h"

namespace qx::store {
namespace {

constexpr const char* kJournal = "-journal";
constexpr const char* kLog = "-wal";
constexpr const char* kLogIndex = "-shm";

// How long a file operation waits for a writer at work on the file to finish.
constexpr std::chrono::milliseconds kWriterWait{1000};

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// A journal the engine would roll back: one whose header reached the disk (its first
// byte is not 0). A writer syncs the header before it changes the file, so a journal
// without one never changed it.
bool Hot(const std::string& journal) {
  std::ifstream in(journal, std::ios::binary);
  char first = 0;
  return in.get(first) && first != 0;
}

// The engine's write lock on one data file, taken on a connection of its own. The
// connection has no owner password: it reads no page, it only lets the engine roll a
// journal back (which copies pages as stored) and locks.
class EngineLock : public RtSettledFile {
 public:
  enum class Outcome { kHeld, kBusy, kRefused };

  explicit EngineLock(const std::string& path) : path_(path) {}
  ~EngineLock() override {
    if (locked_) file_->pMethods->xUnlock(file_, SQLITE_LOCK_NONE);
    if (db_) sqlite3_close_v2(db_);
  }
  EngineLock(const EngineLock&) = delete;
  EngineLock& operator=(const EngineLock&) = delete;

  Outcome Take() {
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
        DefendConnection(db_) != SQLITE_OK)
      return Outcome::kRefused;
    // Any read makes the engine roll back a journal that no live writer holds. It fails
    // for an enciphered file (no password), but only after the roll-back.
    sqlite3_exec(db_, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr);
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file_) != SQLITE_OK || !file_ ||
        !file_->pMethods)
      return Outcome::kRefused;
    const std::string journal = JournalOf(path_);
    // Still hot: a live writer's (wait for it to finish), or one the engine could not roll
    // back (waiting does not help, but it costs only the wait).
    if (Exists(journal) && Hot(journal)) return Outcome::kBusy;
    if (file_->pMethods->xLock(file_, SQLITE_LOCK_SHARED) != SQLITE_OK) return Outcome::kBusy;
    locked_ = true;
    if (file_->pMethods->xLock(file_, SQLITE_LOCK_RESERVED) != SQLITE_OK) return Outcome::kBusy;
    // No one else can write now. A journal is left only by a writer that never synced it
    // (or one that made it hot in the moment before the lock: then wait and look again).
    if (Exists(journal) && Hot(journal)) return Outcome::kBusy;
    if (Exists(path_ + kLog)) return Outcome::kRefused;
    RemoveCompanions(path_);
    return Outcome::kHeld;
  }

 private:
  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_file* file_ = nullptr;
  bool locked_ = false;
};

// The file operations of runtime/sys settle data files through this store.
[[maybe_unused]] const bool kSettlerInstalled = (RtInstallFileSettler(&SettleDataFile), true);

}  // namespace

bool JournalNameTooLong(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const size_t nameLength = path.size() - (slash == std::string::npos ? 0 : slash + 1);
  const long max = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  return max > 0 && nameLength + std::char_traits<char>::length(kJournal) > static_cast<size_t>(max);
}

std::string JournalOf(const std::string& path) { return path + kJournal; }

std::vector<std::string> CompanionsOf(const std::string& path) {
  std::vector<std::string> out;
  for (const char* suffix : {kJournal, kLog, kLogIndex}) {
    if (Exists(path + suffix)) out.push_back(path + suffix);
  }
  return out;
}

void RemoveCompanions(const std::string& path) {
  for (const char* suffix : {kJournal, kLog, kLogIndex}) ::unlink((path + suffix).c_str());
}

std::unique_ptr<RtSettledFile> SettleDataFile(const std::string& path, LONG* error) {
  if (CompanionsOf(path).empty()) return std::make_unique<RtSettledFile>();
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) RemoveCompanions(path);
    return std::make_unique<RtSettledFile>();
  }
  if (!S_ISREG(st.st_mode)) return std::make_unique<RtSettledFile>();
  const auto until = std::chrono::steady_clock::now() + kWriterWait;
  for (;;) {
    auto lock = std::make_unique<EngineLock>(path);
    switch (lock->Take()) {
      case EngineLock::Outcome::kHeld: return lock;
      case EngineLock::Outcome::kRefused:
        *error = kAccessDenied;
        return nullptr;
      case EngineLock::Outcome::kBusy: break;
    }
    lock.reset();
    if (std::chrono::steady_clock::now() >= until) {
      *error = kAccessDenied;
      return nullptr;
    }
    WaitOutsideRuntime outside;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace qx::store
