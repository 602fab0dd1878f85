// A program's usage and version on request; see program_info.h.
#include "runtime/sys/program_info.h"

#include <cstdio>
#include <string>

namespace qx {

// The version text comes from the QX_VERSION macro, so it is fixed when this file is compiled.
const char kRtProgramVersion[] = QX_VERSION;

bool RtAnswerAboutProgram(int argc, const char* const* argv, std::string_view program, std::string_view usage) {
  // A call is an enquiry only when there is exactly one argument; anything else, or a null
  // argv[1], returns false and the program goes on with its work.
  if (argc != 2 || !argv[1]) return false;
  const std::string_view word = argv[1];
  std::string text;
  if (word == "--help" || word == "-h") {
    text = usage;
  } else if (word == "--version") {
    text = std::string(program) + " " + kRtProgramVersion + "\n";
  } else {
    return false;
  }
  // Writing by size sends the usage exactly as given, and the flush sends it out before the caller
  // exits.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  return true;
}

}  // namespace qx
