// What a program says about itself when a person asks from a shell: its usage or its
// version, instead of doing its work.
#pragma once

#include <string_view>

namespace qx {

// The version of the programs, as "--version" prints it.
extern const char kRtProgramVersion[];

// Whether the process's arguments ask the program about itself: "--help", "-h" or
// "--version" as the only argument (any other word keeps its ordinary meaning). When they
// do, `usage` (for "--help" and "-h") or "<program> <version>" is written to stdout and
// true returned: the caller then ends with exit code 0, having touched nothing and shown
// no window.
bool RtAnswerAboutProgram(int argc, const char* const* argv, std::string_view program, std::string_view usage);

}  // namespace qx
