// The engine's file-system layer that enciphers its temporary files; see temp_cipher_vfs.h.
#include "runtime/store/temp_cipher_vfs.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
  unsigned char key[32]{};
};
Layer* gLayer = nullptr;

// An open file: our methods in front of the file of the layer below, which is the
// platform's default layer at the time of opening (so that a layer put in front of the
// default one, such as a fault injector, sits below this one too).
struct LayerFile {
  sqlite3_file file;
  sqlite3_file* below;
  unsigned char nonce[8];  // a temporary file's
};

// One cipher context per thread, keyed once: each call only sets the counter.
EVP_CIPHER_CTX* Cipher() {
  struct Holder {
    EVP_CIPHER_CTX* ctx = nullptr;
    ~Holder() { EVP_CIPHER_CTX_free(ctx); }
  };
  thread_local Holder h;
  if (h.ctx == nullptr) {
    h.ctx = EVP_CIPHER_CTX_new();
    if (h.ctx == nullptr || EVP_EncryptInit_ex(h.ctx, EVP_aes_256_ctr(), nullptr, gLayer->key, nullptr) != 1) {
      EVP_CIPHER_CTX_free(h.ctx);
      h.ctx = nullptr;
    }
  }
  return h.ctx;
}

// XORs `n` bytes at `from` (the file's bytes from `offset` on) with the file's key stream
// into `to`; the same call enciphers and deciphers. False when the cipher failed.
bool Crypt(const LayerFile& f, sqlite3_int64 offset, const unsigned char* from, unsigned char* to, size_t n) {
  EVP_CIPHER_CTX* ctx = Cipher();
  if (ctx == nullptr) return false;
  unsigned char iv[kBlock];
  std::memcpy(iv, f.nonce, sizeof f.nonce);
  uint64_t counter = static_cast<uint64_t>(offset) / kBlock;
  for (int i = 15; i >= 8; --i, counter >>= 8) iv[i] = static_cast<unsigned char>(counter);
  if (EVP_EncryptInit_ex(ctx, nullptr, nullptr, nullptr, iv) != 1) return false;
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
  if (!Crypt(*Of(f), offset, p, p, got)) return SQLITE_IOERR_READ;
  return rc;
}

int TempWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
  thread_local std::vector<unsigned char> scratch;
  const auto n = static_cast<size_t>(amount);
  if (scratch.size() < n) scratch.resize(n);
  if (!Crypt(*Of(f), offset, static_cast<const unsigned char*>(buf), scratch.data(), n)) return SQLITE_IOERR_WRITE;
  return M(f).xWrite(Below(f), scratch.data(), amount, offset);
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
    3,        Close,    TempRead, TempWrite,       Truncate,   Sync,   FileSize,
    Lock, Unlock, CheckReservedLock, TempFileControl, SectorSize, DeviceCharacteristics,
    TempShmMap, ShmLock, ShmBarrier, ShmUnmap,     TempFetch,      TempUnfetch,
};

int Open(sqlite3_vfs* self, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  sqlite3_vfs* below = sqlite3_vfs_find(nullptr);
  if (below == nullptr || below == self) below = gLayer->first;
  auto* lf = Of(f);
  lf->file.pMethods = nullptr;
  const bool temp = (flags & kTempFlags) != 0;
  if (temp && RAND_bytes(lf->nonce, sizeof lf->nonce) != 1) return SQLITE_CANTOPEN;
  lf->below = static_cast<sqlite3_file*>(sqlite3_malloc(below->szOsFile));
  if (lf->below == nullptr) return SQLITE_NOMEM;
  std::memset(lf->below, 0, static_cast<size_t>(below->szOsFile));
  const int rc = below->xOpen(below, name, lf->below, flags, outFlags);
  if (rc != SQLITE_OK || lf->below->pMethods == nullptr) {
    // The layer below may leave methods to be closed even on failure.
    if (lf->below->pMethods) lf->below->pMethods->xClose(lf->below);
    sqlite3_free(lf->below);
    lf->below = nullptr;
    return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
  }
  lf->file.pMethods = temp ? &kTempMethods : &kPlainMethods;
  return SQLITE_OK;
}

Layer* Register() {
  auto* layer = new Layer;
  layer->first = sqlite3_vfs_find(nullptr);
  if (layer->first == nullptr || RAND_bytes(layer->key, sizeof layer->key) != 1) {
    std::fputs("the engine's temporary files cannot be enciphered: no file-system layer or no randomness\n", stderr);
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
