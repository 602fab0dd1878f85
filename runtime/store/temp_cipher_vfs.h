// The engine's file-system layer for the store's connections: the default layer of the
// platform, except that the engine's temporary files (a sort's spill, statement and
// temporary journals, temporary and transient databases) are enciphered as they are
// written and deciphered as they are read, and are never mapped into memory.
//
// Why: an enciphered data file must leave nothing of its content in clear on disk, and
// the engine writes its temporary files in clear; with them enciphered here, a sort (an
// index build) can spill to disk instead of growing in memory with the file. Mapping a
// sort's files into memory would make the process grow with the file too, so the
// temporary files offer no mapping and the engine reads them instead.
//
// The cipher is AES-256 in counter mode (OpenSSL's libcrypto, which the engine itself
// uses) under a key drawn at random once per process and kept only in its memory, with a
// random nonce per temporary file and the byte offset as the counter, so any part of a
// file can be read or rewritten on its own. A place written twice in one temporary file
// is enciphered with the same key stream both times (a sort writes each place once; only
// a sort too large for a single merge pass, over 16 spills of the page cache's size,
// writes parts of its second file again). The engine deletes its temporary files as it
// opens them, and the key never leaves this process's memory.
//
// Every file of a connection goes through the layer (the data file and its journal as
// they are), over the default layer at the time it is opened.
#pragma once

namespace qx::store {

// The layer's name for sqlite3_open_v2, registered with the engine on first use (not as
// the default layer). Never null; the layer is the same for every caller in the process.
// Ends the process when the platform gives no randomness for the key, since no
// temporary file could then be written safely.
const char* TempCipherVfsName();

}  // namespace qx::store
