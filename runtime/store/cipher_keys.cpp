// Derived keys of enciphered files, shared by the connections to each; see cipher_keys.h.
// The engine declares its keying functions only for builds that define this.
#define SQLITE_HAS_CODEC 1
#include "runtime/store/cipher_keys.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/store/schema_check.h"
#include "runtime/store/sql.h"

// The engine's own header (SQLCipher 4.6 on SQLite 3.46), never a plain SQLite's.
static_assert(SQLITE_VERSION_NUMBER >= 3046000, "the store needs SQLCipher 4.6 (SQLite 3.46) or later");

namespace qx::store {

namespace {

constexpr size_t kSaltBytes = 16;  // the file's first bytes, in the clear
constexpr size_t kKeyBytes = 32;   // AES-256

// An enciphered file's format, as the engine defines it: page size and key derivation
// (PBKDF2 with this digest and count of iterations over the password and the salt).
struct Format {
  int compatibility;  // the engine's compatibility setting that reads it; 0 for its default
  long pageSize;
  int iterations;
  const EVP_MD* (*digest)();
};
constexpr Format kCurrent{0, 4096, 256000, EVP_sha512};
constexpr Format kEarlier{3, 1024, 64000, EVP_sha1};

// Bytes wiped when they are dropped.
class Secret {
 public:
  Secret() = default;
  explicit Secret(size_t n) : bytes_(n) {}
  ~Secret() { Wipe(); }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  void Assign(const void* p, size_t n) {
    Wipe();
    bytes_.assign(static_cast<const unsigned char*>(p), static_cast<const unsigned char*>(p) + n);
  }
  void Wipe() {
    if (!bytes_.empty()) OPENSSL_cleanse(bytes_.data(), bytes_.size());
  }
  unsigned char* data() { return bytes_.data(); }
  const unsigned char* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }

 private:
  std::vector<unsigned char> bytes_;
};

struct Entry {
  unsigned char salt[kSaltBytes] = {};
  Secret password;
  const Format* format = nullptr;
  Secret key{kKeyBytes};
  int connections = 0;
};

struct Cache {
  std::mutex mutex;
  std::list<Entry> entries;  // addresses stay put
  std::unordered_map<sqlite3*, Entry*> byConnection;
  int keeps = 0;
  uint64_t derivations = 0;
};
// Never destroyed: connections may close while the process's statics are destroyed.
Cache& TheCache() {
  static Cache* c = new Cache;
  return *c;
}

bool Derive(Cache& cache, std::string_view owner, Entry& e) {
  ++cache.derivations;
  return PKCS5_PBKDF2_HMAC(owner.data(), static_cast<int>(owner.size()), e.salt, kSaltBytes, e.format->iterations,
                           e.format->digest(), static_cast<int>(kKeyBytes), e.key.data()) == 1;
}

// Gives the engine the entry's key in its raw form with the salt: x'<key><salt>' in hex.
int ApplyKey(sqlite3* db, const Entry& e) {
  static const char kHex[] = "0123456789ABCDEF";
  Secret spec(3 + 2 * (kKeyBytes + kSaltBytes));
  unsigned char* p = spec.data();
  *p++ = 'x';
  *p++ = '\'';
  for (const auto& [bytes, n] : {std::pair{e.key.data(), kKeyBytes}, std::pair{e.salt, kSaltBytes}}) {
    for (size_t i = 0; i < n; ++i) {
      *p++ = static_cast<unsigned char>(kHex[bytes[i] >> 4]);
      *p++ = static_cast<unsigned char>(kHex[bytes[i] & 15]);
    }
  }
  *p = '\'';
  int rc = sqlite3_key_v2(db, "main", spec.data(), static_cast<int>(spec.size()));
  if (rc == SQLITE_OK && e.format->compatibility != 0)
    rc = Exec(db, ("PRAGMA cipher_compatibility = " + std::to_string(e.format->compatibility)).c_str());
  return rc;
}

// Reads the file at `path` under the entry's key and format, on a connection of its own
// (a connection that read under a wrong key cannot be keyed again). SQLITE_NOTADB when
// the key does not fit; any other outcome of the read (a damaged page, say) shows it
// does, except that a file locked for longer than a second tells nothing.
int ReadUnder(const char* path, const Entry& e) {
  sqlite3* probe = nullptr;
  int rc = sqlite3_open_v2(path, &probe, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) rc = DefendConnection(probe);
  if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(probe, 1000);
  if (rc == SQLITE_OK) rc = ApplyKey(probe, e);
  if (rc == SQLITE_OK) rc = Exec(probe, "SELECT count(*) FROM sqlite_schema");
  sqlite3_close_v2(probe);
  return rc;
}

void DropUnused(Cache& cache) {
  if (cache.keeps > 0) return;
  cache.entries.remove_if([](const Entry& e) { return e.connections == 0; });
}

}  // namespace

int KeyConnection(sqlite3* db, std::string_view owner) {
  sqlite3_file* file = nullptr;
  int rc = sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file);
  if (rc != SQLITE_OK) return rc;
  if (!file || !file->pMethods) return SQLITE_CANTOPEN;
  sqlite3_int64 size = 0;
  if ((rc = file->pMethods->xFileSize(file, &size)) != SQLITE_OK) return rc;

  Cache& cache = TheCache();
  std::lock_guard<std::mutex> g(cache.mutex);
  Entry wanted;
  if (size == 0) {
    if (RAND_bytes(wanted.salt, kSaltBytes) != 1) return SQLITE_ERROR;
  } else {
    rc = file->pMethods->xRead(file, wanted.salt, kSaltBytes, 0);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return rc;
  }
  Entry* entry = nullptr;
  for (Entry& e : cache.entries) {
    if (std::memcmp(e.salt, wanted.salt, kSaltBytes) == 0 && e.password.size() == owner.size() &&
        CRYPTO_memcmp(e.password.data(), owner.data(), owner.size()) == 0) {
      entry = &e;
      break;
    }
  }
  if (!entry) {
    // A whole file of either format is whole pages of its size: a size that fits only the
    // earlier format's smaller pages tells it. Otherwise (a size that fits both, or a
    // damaged file that fits neither) the key of the current format is tried first, on a
    // read of its own.
    std::vector<const Format*> formats;
    if (size == 0) formats = {&kCurrent};
    else if (size % kCurrent.pageSize != 0 && size % kEarlier.pageSize == 0) formats = {&kEarlier};
    else formats = {&kCurrent, &kEarlier};
    Entry& e = cache.entries.emplace_back();
    std::memcpy(e.salt, wanted.salt, kSaltBytes);
    e.password.Assign(owner.data(), owner.size());
    for (size_t i = 0; i < formats.size(); ++i) {
      e.format = formats[i];
      if (!Derive(cache, owner, e)) {
        cache.entries.pop_back();
        return SQLITE_ERROR;
      }
      if (i + 1 == formats.size()) break;
      rc = ReadUnder(sqlite3_db_filename(db, "main"), e);
      if (IsBusy(rc)) {
        cache.entries.pop_back();
        return rc;
      }
      if (rc != SQLITE_NOTADB) break;
    }
    entry = &e;
  }
  ++entry->connections;
  cache.byConnection[db] = entry;
  return ApplyKey(db, *entry);
}

void Disconnect(sqlite3* db) {
  if (!db) return;
  {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> g(cache.mutex);
    const auto it = cache.byConnection.find(db);
    if (it != cache.byConnection.end()) {
      --it->second->connections;
      cache.byConnection.erase(it);
      DropUnused(cache);
    }
  }
  sqlite3_close_v2(db);
}

KeepDerivedKeys::KeepDerivedKeys() {
  std::lock_guard<std::mutex> g(TheCache().mutex);
  ++TheCache().keeps;
}

KeepDerivedKeys::~KeepDerivedKeys() {
  std::lock_guard<std::mutex> g(TheCache().mutex);
  --TheCache().keeps;
  DropUnused(TheCache());
}

uint64_t KeyDerivations() {
  std::lock_guard<std::mutex> g(TheCache().mutex);
  return TheCache().derivations;
}

size_t KeysHeld() {
  std::lock_guard<std::mutex> g(TheCache().mutex);
  return TheCache().entries.size();
}

}  // namespace qx::store
