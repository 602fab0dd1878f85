// The engine's file-system layer that enciphers its temporary files; see temp_cipher_vfs.h.
#include "runtime/store/temp_cipher_vfs.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <new>
#include <vector>

namespace qx::store {

namespace {

constexpr char kVfsName[] = "qx-temp-cipher";
constexpr int kTempFlags =
    SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_SUBJOURNAL | SQLITE_OPEN_TRANSIENT_DB;
constexpr size_t kBlock = 16;      // AES's block, the counter's unit
constexpr size_t kChunk = 64 << 10;  // bytes enciphered per pass through the scratch buffer

struct Layer {
  sqlite3_vfs vfs{};
  sqlite3_vfs* first = nullptr;  // the default layer when this one was registered
};
Layer* gLayer = nullptr;

// What a temporary file's cipher keeps. Invariant: every byte of the file below `mark`
// that lies in no entry of `rewritten` was enciphered with generation 0; the bytes of an
// entry with its generation; every write below `mark` took a generation never used before
// in this file, so no (key, generation, block) is ever enciphered twice.
struct TempCipher {
  struct Span {
    uint64_t end;  // one past the span's last byte
    uint64_t generation;
  };
  unsigned char key[32];
  uint64_t mark = 0;         // one past the highest byte ever written; never lowered
  uint64_t generations = 0;  // the last generation handed out
  std::map<uint64_t, Span> rewritten;  // by first byte; the spans never overlap
};

// An open file: our methods in front of the file of the layer below, which is the
// platform's default layer at the time of opening (so that a layer put in front of the
// default one, such as a fault injector, sits below this one too).
struct LayerFile {
  sqlite3_file file;
  sqlite3_file* below;
  TempCipher* temp;  // a temporary file's; null for any other
};

// One cipher context per thread: each call sets its file's key and the counter.
EVP_CIPHER_CTX* Cipher() {
  struct Holder {
    EVP_CIPHER_CTX* ctx = nullptr;
    ~Holder() { EVP_CIPHER_CTX_free(ctx); }
  };
  thread_local Holder h;
  if (h.ctx == nullptr) {
    h.ctx = EVP_CIPHER_CTX_new();
    if (h.ctx == nullptr || EVP_EncryptInit_ex(h.ctx, EVP_aes_256_ctr(), nullptr, nullptr, nullptr) != 1) {
      EVP_CIPHER_CTX_free(h.ctx);
      h.ctx = nullptr;
    }
  }
  return h.ctx;
}

// XORs `n` bytes at `from` (the file's bytes from `offset` on, enciphered with
// `generation`) with their key stream into `to`; the same call enciphers and deciphers.
// The counter block is the generation (high 64 bits) and the block's number (low 64
// bits), which the bytes of a file never exhaust. False when the cipher failed.
bool Crypt(const TempCipher& f, uint64_t generation, sqlite3_int64 offset, const unsigned char* from,
           unsigned char* to, size_t n) {
  EVP_CIPHER_CTX* ctx = Cipher();
  if (ctx == nullptr) return false;
  unsigned char iv[kBlock];
  uint64_t counter = static_cast<uint64_t>(offset) / kBlock;
  for (int i = 15; i >= 8; --i, counter >>= 8) iv[i] = static_cast<unsigned char>(counter);
  for (int i = 7; i >= 0; --i, generation >>= 8) iv[i] = static_cast<unsigned char>(generation);
  if (EVP_EncryptInit_ex(ctx, nullptr, nullptr, f.key, iv) != 1) return false;
  int out = 0;
  // Into the block at the offset: the key stream's bytes before it are used up.
  const size_t skip = static_cast<size_t>(offset) % kBlock;
  if (skip != 0) {
    unsigned char scratch[kBlock] = {};
    if (EVP_EncryptUpdate(ctx, scratch, &out, scratch, static_cast<int>(skip)) != 1) return false;
  }
  while (n > 0) {
    const size_t step = std::min(n, kChunk);
    if (EVP_EncryptUpdate(ctx, to, &out, from, static_cast<int>(step)) != 1) return false;
    from += step;
    to += step;
    n -= step;
  }
  return true;
}

// ---- Every file -------------------------------------------------------------------------

LayerFile* Of(sqlite3_file* f) { return reinterpret_cast<LayerFile*>(f); }
sqlite3_file* Below(sqlite3_file* f) { return Of(f)->below; }
const sqlite3_io_methods& M(sqlite3_file* f) { return *Below(f)->pMethods; }

int Close(sqlite3_file* f) {
  sqlite3_file* b = Below(f);
  const int rc = b->pMethods ? b->pMethods->xClose(b) : SQLITE_OK;
  sqlite3_free(b);
  Of(f)->below = nullptr;
  if (TempCipher* t = Of(f)->temp) {
    OPENSSL_cleanse(t->key, sizeof t->key);
    delete t;
    Of(f)->temp = nullptr;
  }
  return rc;
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return M(f).xTruncate(Below(f), size); }
int Sync(sqlite3_file* f, int flags) { return M(f).xSync(Below(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return M(f).xFileSize(Below(f), size); }
int Lock(sqlite3_file* f, int level) { return M(f).xLock(Below(f), level); }
int Unlock(sqlite3_file* f, int level) { return M(f).xUnlock(Below(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return M(f).xCheckReservedLock(Below(f), out); }
int SectorSize(sqlite3_file* f) { return M(f).xSectorSize(Below(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return M(f).xDeviceCharacteristics(Below(f)); }

// ---- A file passed through as it is -------------------------------------------------------

int Read(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
  return M(f).xRead(Below(f), buf, amount, offset);
}
int Write(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
  return M(f).xWrite(Below(f), buf, amount, offset);
}
int FileControl(sqlite3_file* f, int op, void* arg) { return M(f).xFileControl(Below(f), op, arg); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
  if (M(f).iVersion < 2) return SQLITE_IOERR_SHMMAP;
  return M(f).xShmMap(Below(f), region, size, extend, p);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return M(f).iVersion < 2 ? SQLITE_IOERR_SHMLOCK : M(f).xShmLock(Below(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
  if (M(f).iVersion >= 2) M(f).xShmBarrier(Below(f));
}
int ShmUnmap(sqlite3_file* f, int remove) { return M(f).iVersion < 2 ? SQLITE_OK : M(f).xShmUnmap(Below(f), remove); }
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** p) {
  if (M(f).iVersion < 3) {
    *p = nullptr;
    return SQLITE_OK;
  }
  return M(f).xFetch(Below(f), offset, amount, p);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
  return M(f).iVersion < 3 ? SQLITE_OK : M(f).xUnfetch(Below(f), offset, p);
}

// ---- A temporary file, enciphered ---------------------------------------------------------

// Calls `part(generation, first, n)` for each part of the `n` bytes from `offset` that was
// enciphered with one generation, in order; stops at the first false.
template <class Part>
bool ForEachGeneration(const TempCipher& t, uint64_t offset, uint64_t n, Part part) {
  const uint64_t end = offset + n;
  auto it = t.rewritten.upper_bound(offset);
  if (it != t.rewritten.begin() && std::prev(it)->second.end > offset) --it;
  while (offset < end) {
    if (it == t.rewritten.end() || it->first >= end) return part(uint64_t{0}, offset, end - offset);
    if (it->first > offset) {
      if (!part(uint64_t{0}, offset, it->first - offset)) return false;
      offset = it->first;
    }
    const uint64_t stop = std::min(end, it->second.end);
    if (!part(it->second.generation, offset, stop - offset)) return false;
    offset = stop;
    ++it;
  }
  return true;
}

// Records that [offset, end) now holds bytes of `generation`: the spans it covers go,
// the ones it overlaps keep only their parts outside it.
void Record(TempCipher& t, uint64_t offset, uint64_t end, uint64_t generation) {
  auto it = t.rewritten.upper_bound(offset);
  if (it != t.rewritten.begin()) {
    auto before = std::prev(it);
    if (before->second.end > offset) {
      const TempCipher::Span whole = before->second;
      before->second.end = offset;  // keeps its part before the write (maybe none, see below)
      if (whole.end > end) t.rewritten.emplace(end, TempCipher::Span{whole.end, whole.generation});
      if (before->first == offset) t.rewritten.erase(before);
    }
  }
  it = t.rewritten.lower_bound(offset);
  while (it != t.rewritten.end() && it->first < end) {
    if (it->second.end > end) {
      const TempCipher::Span rest = it->second;
      t.rewritten.erase(it);
      t.rewritten.emplace(end, rest);
      break;
    }
    it = t.rewritten.erase(it);
  }
  t.rewritten.emplace(offset, TempCipher::Span{end, generation});
}

int TempRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
  sqlite3_file* b = Below(f);
  int rc = b->pMethods->xRead(b, buf, amount, offset);
  if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return rc;
  size_t got = static_cast<size_t>(amount);
  if (rc == SQLITE_IOERR_SHORT_READ) {
    // The layer below filled what the file lacks with zeros, which must stay zeros.
    sqlite3_int64 size = 0;
    if (b->pMethods->xFileSize(b, &size) != SQLITE_OK) return SQLITE_IOERR_READ;
    got = size > offset ? std::min(got, static_cast<size_t>(size - offset)) : 0;
  }
  auto* p = static_cast<unsigned char*>(buf);
  const TempCipher& t = *Of(f)->temp;
  const auto start = static_cast<uint64_t>(offset);
  const bool ok = ForEachGeneration(t, start, got, [&](uint64_t generation, uint64_t first, uint64_t n) {
    unsigned char* at = p + (first - start);
    return Crypt(t, generation, static_cast<sqlite3_int64>(first), at, at, static_cast<size_t>(n));
  });
  return ok ? rc : SQLITE_IOERR_READ;
}

// A write wholly above every byte written before takes generation 0; any other takes a
// new generation, recorded for its range, so that no place is enciphered twice alike.
int TempWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
  thread_local std::vector<unsigned char> scratch;
  TempCipher& t = *Of(f)->temp;
  const auto n = static_cast<size_t>(amount);
  const auto start = static_cast<uint64_t>(offset);
  const uint64_t end = start + n;
  const bool rewrite = start < t.mark;
  const uint64_t generation = rewrite ? t.generations + 1 : 0;
  if (scratch.size() < n) scratch.resize(n);
  if (!Crypt(t, generation, offset, static_cast<const unsigned char*>(buf), scratch.data(), n)) return SQLITE_IOERR_WRITE;
  const int rc = M(f).xWrite(Below(f), scratch.data(), amount, offset);
  // Recorded whatever the write's outcome: some of its bytes may have reached the file.
  if (rewrite) {
    t.generations = generation;
    Record(t, start, end, generation);
  }
  t.mark = std::max(t.mark, end);
  return rc;
}

// Bytes past the new size are gone, but the mark stays: a place written again after a
// truncation must not take generation 0's key stream a second time.
int TempTruncate(sqlite3_file* f, sqlite3_int64 size) {
  const int rc = M(f).xTruncate(Below(f), size);
  if (rc != SQLITE_OK) return rc;
  TempCipher& t = *Of(f)->temp;
  const auto keep = static_cast<uint64_t>(size);
  auto it = t.rewritten.lower_bound(keep);
  if (it != t.rewritten.begin() && std::prev(it)->second.end > keep) std::prev(it)->second.end = keep;
  t.rewritten.erase(it, t.rewritten.end());
  return rc;
}

int TempFileControl(sqlite3_file* f, int op, void* arg) {
  // No mapping: a mapped file would hand the engine the enciphered bytes.
  if (op == SQLITE_FCNTL_MMAP_SIZE) {
    *static_cast<sqlite3_int64*>(arg) = 0;
    return SQLITE_OK;
  }
  return M(f).xFileControl(Below(f), op, arg);
}
// The engine falls back to reading when a fetch gives no memory.
int TempFetch(sqlite3_file*, sqlite3_int64, int, void** p) {
  *p = nullptr;
  return SQLITE_OK;
}
int TempUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }
int TempShmMap(sqlite3_file*, int, int, int, void volatile** p) {
  *p = nullptr;
  return SQLITE_IOERR_SHMMAP;
}

const sqlite3_io_methods kPlainMethods = {
    3,        Close,    Read,     Write,           Truncate,   Sync,   FileSize,
    Lock, Unlock, CheckReservedLock, FileControl, SectorSize, DeviceCharacteristics,
    ShmMap,   ShmLock,  ShmBarrier, ShmUnmap,      Fetch,          Unfetch,
};
const sqlite3_io_methods kTempMethods = {
    3,        Close,    TempRead, TempWrite,       TempTruncate, Sync, FileSize,
    Lock, Unlock, CheckReservedLock, TempFileControl, SectorSize, DeviceCharacteristics,
    TempShmMap, ShmLock, ShmBarrier, ShmUnmap,     TempFetch,      TempUnfetch,
};

int Open(sqlite3_vfs* self, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  sqlite3_vfs* below = sqlite3_vfs_find(nullptr);
  if (below == nullptr || below == self) below = gLayer->first;
  auto* lf = Of(f);
  lf->file.pMethods = nullptr;
  lf->below = nullptr;
  lf->temp = nullptr;
  const bool temp = (flags & kTempFlags) != 0;
  if (temp) {
    lf->temp = new (std::nothrow) TempCipher;
    if (lf->temp == nullptr) return SQLITE_NOMEM;
    if (RAND_bytes(lf->temp->key, sizeof lf->temp->key) != 1) {
      delete lf->temp;
      lf->temp = nullptr;
      return SQLITE_CANTOPEN;
    }
  }
  lf->below = static_cast<sqlite3_file*>(sqlite3_malloc(below->szOsFile));
  if (lf->below == nullptr) {
    delete lf->temp;
    lf->temp = nullptr;
    return SQLITE_NOMEM;
  }
  std::memset(lf->below, 0, static_cast<size_t>(below->szOsFile));
  const int rc = below->xOpen(below, name, lf->below, flags, outFlags);
  if (rc != SQLITE_OK || lf->below->pMethods == nullptr) {
    // The layer below may leave methods to be closed even on failure.
    if (lf->below->pMethods) lf->below->pMethods->xClose(lf->below);
    sqlite3_free(lf->below);
    lf->below = nullptr;
    if (lf->temp) OPENSSL_cleanse(lf->temp->key, sizeof lf->temp->key);
    delete lf->temp;
    lf->temp = nullptr;
    return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
  }
  lf->file.pMethods = temp ? &kTempMethods : &kPlainMethods;
  return SQLITE_OK;
}

Layer* Register() {
  auto* layer = new Layer;
  layer->first = sqlite3_vfs_find(nullptr);
  if (layer->first == nullptr) {
    std::fputs("the engine's temporary files cannot be enciphered: no file-system layer\n", stderr);
    std::abort();
  }
  // The default layer's own functions for everything but opening, with its own data.
  layer->vfs = *layer->first;
  layer->vfs.pNext = nullptr;
  layer->vfs.zName = kVfsName;
  layer->vfs.szOsFile = static_cast<int>(sizeof(LayerFile));
  layer->vfs.xOpen = Open;
  gLayer = layer;
  if (sqlite3_vfs_register(&layer->vfs, 0) != SQLITE_OK) {
    std::fputs("the engine's file-system layer cannot be registered\n", stderr);
    std::abort();
  }
  return layer;
}
}  // namespace

const char* TempCipherVfsName() {
  static Layer* layer = Register();
  return layer->vfs.zName;
}

}  // namespace qx::store
