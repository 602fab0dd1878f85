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
// file gets the current format and a salt of its own (or, under NewFilesReuseHeldKeys, a
// held key's); an existing file the key of its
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

// While one lives, a file this thread creates with an owner password takes the salt, and
// so the key already derived, of the file of the current format most recently keyed with
// the same password whose key this process still holds (a new salt and a derivation only
// when there is none). Meant for a conversion only, whose new files are either its
// throwaway example or the file that replaces the data file: the converted file then
// shares its salt with a file that is gone once the conversion ends. The pages stay as
// sound as ever: each carries its own random IV and its own MAC, which covers its page
// number. Other threads' new files keep salts of their own.
class NewFilesReuseHeldKeys {
 public:
  NewFilesReuseHeldKeys();
  ~NewFilesReuseHeldKeys();
  NewFilesReuseHeldKeys(const NewFilesReuseHeldKeys&) = delete;
  NewFilesReuseHeldKeys& operator=(const NewFilesReuseHeldKeys&) = delete;
};

// How many keys this process has derived from passwords, and how many it holds now.
uint64_t KeyDerivations();
size_t KeysHeld();

}  // namespace qx::store
