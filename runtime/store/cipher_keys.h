// The keys of enciphered data files. Deriving a key from an owner password is slow on
// purpose, so each file's key is derived once per process and handed to the engine in its
// raw form (the key with the file's salt) on every connection to that file, for as long
// as one of them is open: when the last closes the key is wiped from memory (unless a
// KeepDerivedKeys lives). Neither the password nor a key is ever written anywhere.
//
// A file written anew has the engine's current format; a file of the earlier format
// (smaller pages, a weaker key derivation) is read and written in its own format.
// Internal to the store.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string_view>

namespace qx::store {

// Keys `db`, just opened and nothing read yet, with the owner password `owner`. An empty
// file gets the current format and a salt of its own; an existing file the key of its
// salt and format (the format told by the file's size and, where that leaves a choice, by
// reading the file under each key in turn). A password that fits neither format still
// keys the connection: its first read then fails with SQLITE_NOTADB. Returns SQLite's
// result code.
int KeyConnection(sqlite3* db, std::string_view owner);

// Closes a connection the store opened (null does nothing), giving up its share of a key.
void Disconnect(sqlite3* db);

// While one lives, keys stay in memory after their last connection closes, so that a run
// that closes and opens the same files again (RECFIX) derives each key once; the keys no
// connection uses are wiped when the last one ends.
class KeepDerivedKeys {
 public:
  KeepDerivedKeys();
  ~KeepDerivedKeys();
  KeepDerivedKeys(const KeepDerivedKeys&) = delete;
  KeepDerivedKeys& operator=(const KeepDerivedKeys&) = delete;
};

// How many keys this process has derived from passwords, and how many it holds now.
uint64_t KeyDerivations();
size_t KeysHeld();

}  // namespace qx::store
