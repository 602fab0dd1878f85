// qxshift, the converter: the process starts the runtime's view and runs ProgramEntry as
// program thread 1. Asked for its usage or version, it says so and does nothing else.
#include "converter/program_main.h"
#include "runtime/sys/program_info.h"
#include "runtime/view/program_entry.h"

namespace {

constexpr const char kUsage[] =
    "usage: qxshift [<directory>]\n"
    "Checks the data files STANDRD.TPS, ENCRYPT.TPS, VERYLONG.TPS and variable.tps of the\n"
    "directory (or of the current directory when none is given or it cannot be entered)\n"
    "and converts each whose stored layout is not the program's own, keeping its records;\n"
    "RECFIX, beside qxshift or on PATH, does the conversion. Given a directory it entered,\n"
    "qxshift closes when done; otherwise its window stays until it is closed.\n"
    "  -h, --help  show this text\n"
    "  --version   show the version\n";

}  // namespace

int main(int argc, char** argv) {
  if (qx::RtAnswerAboutProgram(argc, argv, "qxshift", kUsage)) return 0;
  return qx::RtRunProgram(argc, argv, &qx::ProgramEntry);
}
