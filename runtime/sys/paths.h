// Paths on this platform. Programs write names with "\" or "/" between components (the
// original platform used "\"); both separate components here. Names are matched against
// existing files and directories without regard to letter case, as the original file
// system did, so "STANDRD.TPS", "Standrd.tps" and "standrd.TPS" name one file.
//
// Full paths are native ("/home/ann/demo/Data"). The original platform also had a short
// (8.3) form of every path; here the short form of a path is the path itself.
//
// Host paths. A "\" is an ordinary character of a name on this file system, so a path the
// operating system gives (the current directory, a command-line argument naming an
// existing directory) may hold one inside a name: "/home/ann/h\k" is the directory "h\k".
// The runtime remembers every such text it hands out (RtFullPath, RtShortPath, RtCommand)
// and never reads its "\" as separators again: a name that begins with one keeps that
// part as it is, and only the "\" the program wrote after it separate. So the start
// directory "/home/ann/h\k" followed by the program's "\Orig\Var.TPS" names
// "/home/ann/h\k/Orig/Var.TPS", not a file below "/home/ann/h/k".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx {

// The program's name as a host path: every "\" turned into "/", except within a leading
// host path the runtime has handed out (the longest such that the name continues after it
// with "\", "/" or nothing), which is kept as it is. Nothing else changes.
std::string RtNativePath(std::string_view name);

// Remembers `text` as a host path the runtime handed out (see above); a text without "\"
// needs no remembering. For the runtime's own parts that hand out such texts.
void RtRememberHostPath(std::string_view text);

// A host path as it exists on disk: each "/"-separated component that names an existing
// entry of its directory without regard to case replaced by that entry's own spelling
// ("\" is an ordinary character here). When a directory holds several entries that
// differ only in case, an exact match wins, else the first in byte order. Components
// from the first one that matches nothing onwards are kept as written, so the result also
// names a file about to be created. A relative path stays relative (resolved against the
// current directory).
std::string RtResolveHostPath(std::string_view hostPath);

// The program's name as it exists on disk: RtResolveHostPath of RtNativePath.
std::string RtResolvePath(std::string_view name);

// The entries of the directory of `hostPath` whose names equal its last component
// without regard to case, in byte order: none when nothing matches, one for an
// unambiguous name, several when the directory holds names that differ only in case.
std::vector<std::string> RtSpellingsOf(std::string_view hostPath);

// The host name a file or directory operation acts on: the name without its trailing
// blanks (the programs pass blank-padded texts, and the original file system ignored
// trailing blanks), then resolved as RtResolvePath does.
std::string RtHostPath(std::string_view name);

// The full long form of a name: trailing blanks removed; an empty name stands for the
// current directory; a relative name is made absolute against the current directory;
// "." and ".." components and repeated separators are folded away by the name's text
// (symbolic links are not followed); then every component that names an existing entry
// is spelled as the file system stores it (RtResolvePath). Components that name nothing
// stay as written. No separator is kept at the end, except for the root "/". The result
// is a host path: a "\" in it is part of a name (the current directory's, or one the
// name kept from an earlier host path), and it is remembered as such.
// Returns "" when the current directory cannot be read (it was removed). The error state
// is left unchanged.
std::string RtFullPath(std::string_view name);

// The short form of a name, which on this platform is the name itself: the name without
// its trailing blanks; an empty name gives the current directory (as RtFullPath("")).
// The error state is left unchanged.
std::string RtShortPath(std::string_view name);

}  // namespace qx
