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
// uses) under a key drawn at random for each temporary file and kept only in this
// process's memory, with the byte offset as the counter, so any part of a file can be read
// or rewritten on its own. Invariant: no key stream is ever used twice. The counter block
// is a generation and the block's number: bytes written above every byte the file ever
// held take generation 0; a write that reaches below that mark (a rewrite, or a write
// after a truncation) takes a new generation of its own, recorded for its byte range.
// Memory: one entry of a few dozen bytes per such rewrite whose range is still in the file
// (a later write over the same range replaces it, a truncation drops it); a file written
// once, as a sort writes its spills, keeps none. The engine deletes its temporary files as
// it opens them, and the keys never leave this process's memory.
//
// Every file of a connection goes through the layer (the data file and its journal as
// they are), over the default layer at the time it is opened.
#pragma once

namespace qx::store {

// The layer's name for sqlite3_open_v2, registered with the engine on first use (not as
// the default layer). Never null; the layer is the same for every caller in the process.
// A temporary file cannot be opened (SQLITE_CANTOPEN) when the platform gives no
// randomness for its key, since it could not then be written safely.
const char* TempCipherVfsName();

}  // namespace qx::store
