// Paths on this platform, and the one boundary between host paths and the programs' text.
//
// Programs write names with "\" or "/" between components (the original platform used
// "\"); both separate components here. Names are matched against existing files and
// directories without regard to letter case, as the original file system did, so
// "STANDRD.TPS", "Standrd.tps" and "standrd.TPS" name one file. The programs pass
// blank-padded texts, whose trailing blanks are padding, not part of a name.
//
// Full paths are native ("/home/ann/demo/Data"). The original platform also had a short
// (8.3) form of every path; here the short form of a path is the path itself.
//
// Host paths. A name on this file system may hold any byte but "/" and NUL: a "\", a
// trailing blank, the bytes of UTF-8. A path the system gives (the current directory, a
// command-line word naming an existing file or directory, a full path the runtime made)
// crosses into the program and back unchanged: the runtime remembers every such text it
// hands out (RtFullPath, RtShortPath, RtCommand, RtTakeHostPath, RtTakeArgument), and a
// name the program passes back that begins with one keeps that part exactly as it is,
// blanks at its end included. Only what the program wrote after it is translated: its
// "\" separate, its trailing blanks are padding. So the start directory "/home/ann/h\k"
// followed by the program's "\Orig\Var.TPS" names "/home/ann/h\k/Orig/Var.TPS", not a
// file below "/home/ann/h/k", and "/home/ann/tb " names that directory, not "tb".
//
// Where the padding cannot be told from the name (a text that is a remembered host path
// followed by blanks, while another remembered host path is that text with some of those
// blanks: "/x/tb" padded, beside "/x/tb "), the name is refused: it resolves to nothing,
// and the operation given it acts on nothing and fails, rather than on another directory.
//
// Every file and directory operation of the runtime (the store, copy, rename, remove, the
// current directory, the program search) reaches the disk through RtHostPath; text shown
// to a person goes through RtTextForPerson.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx {

// The program's name `name` as a host path, not yet matched against the disk: a leading
// host path the runtime handed out (the longest such that the name continues after it with
// "\", "/", blanks only or nothing) kept exactly as it is; after it, the trailing blanks
// dropped and every "\" turned into "/". "" for a blank name, and for a name whose padding
// cannot be told (see above).
std::string RtNativePath(std::string_view name);

// Remembers `hostPath`, a path the system gave, as one the runtime handed out (see above)
// and returns it unchanged, as the programs' text for it. For the runtime's own parts that
// hand out such paths, and for a program that got one from the system itself (RECFIX's
// resolved data file).
std::string RtTakeHostPath(std::string_view hostPath);

// A word of a command line, as the system gave it. When the word, or the part of it
// before one of its "/", names an existing file or directory as it stands ("\" and
// blanks being parts of names; letter case ignored), that part is a host path and is
// remembered (RtTakeHostPath). Returns the word unchanged.
std::string RtTakeArgument(std::string_view word);

// A host path as it exists on disk: each "/"-separated component that names an existing
// entry of its directory without regard to case replaced by that entry's own spelling
// ("\" is an ordinary character here). When a directory holds several entries that
// differ only in case, an exact match wins, else the first in byte order. Components
// from the first one that matches nothing onwards are kept as written, so the result also
// names a file about to be created. A relative path stays relative (resolved against the
// current directory).
std::string RtResolveHostPath(std::string_view hostPath);

// The entries of the directory of `hostPath` whose names equal its last component
// without regard to case, in byte order: none when nothing matches, one for an
// unambiguous name, several when the directory holds names that differ only in case.
std::vector<std::string> RtSpellingsOf(std::string_view hostPath);

// The host name a file or directory operation acts on: RtNativePath of the name, then
// matched against the disk (RtResolveHostPath). "" when the name is blank or its padding
// cannot be told; every operation given "" acts on nothing.
std::string RtHostPath(std::string_view name);

// The full long form of a name: an empty (or blank) name stands for the current
// directory; a relative name is made absolute against the current directory; "." and ".."
// components and repeated separators are folded away by the name's text (symbolic links
// are not followed); then every component that names an existing entry is spelled as the
// file system stores it (RtHostPath). Components that name nothing stay as written. No
// separator is kept at the end, except for the root "/". The result, like the current
// directory it was built on, is a host path the runtime hands out (see above).
// Returns "" when the current directory cannot be read (it was removed), or the name's
// padding cannot be told. The error state is left unchanged.
std::string RtFullPath(std::string_view name);

// The short form of a name, which on this platform is the name itself: the name without
// its padding (a host path it begins with keeps its blanks); an empty name gives the
// current directory (as RtFullPath("")). The error state is left unchanged.
std::string RtShortPath(std::string_view name);

// Program text as a person reads it, in the programs' single-byte code page (Latin-1):
// every host path the runtime handed out that occurs in `text` and holds UTF-8 has each
// of its characters that Latin-1 holds ("é") written as that one byte; a character beyond
// Latin-1 keeps its bytes. Other text is unchanged. For the views, before they show a text.
std::string RtTextForPerson(std::string_view text);

}  // namespace qx
