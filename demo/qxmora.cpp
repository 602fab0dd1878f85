// qxmora, the demonstration program: the process starts the runtime's view and runs
// ProgramEntry as program thread 1. Asked for its usage or version, it says so and does
// nothing else.
#include "demo/program_module.h"
#include "runtime/sys/program_info.h"
#include "runtime/view/program_entry.h"

namespace {

constexpr const char kUsage[] =
    "usage: qxmora [<directory>]\n"
    "The demonstration of the Quorvane data-file converter. When its window opens it checks\n"
    "the data files STANDRD.TPS, ENCRYPT.TPS, VERYLONG.TPS and variable.tps of the\n"
    "directory (or of the current directory when none is given or it cannot be entered),\n"
    "converts each whose stored layout is not the program's own, keeping its records, and\n"
    "lets you browse and edit them. Given a directory it entered, it closes when done.\n"
    "  -h, --help  show this text\n"
    "  --version   show the version\n";

}  // namespace

int main(int argc, char** argv) {
  if (qx::RtAnswerAboutProgram(argc, argv, "qxmora", kUsage)) return 0;
  return qx::RtRunProgram(argc, argv, &qx::ProgramEntry);
}
