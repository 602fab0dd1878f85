// RECFIX: converts one data file to the layout and keys of an example file, keeping all
// its records. See arguments.h for the command line, file_names.h for how the files are
// found by their names and conversion.h for how the data file is kept whole. Exit code 0
// when the file was converted (or the usage or version was asked for and shown), 1 when
// it was left as it was, 2 for a command line that does not fit; a termination signal
// stops the conversion cleanly and then ends the process by that signal.
#include <signal.h>

#include <atomic>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "recfix/arguments.h"
#include "recfix/conversion.h"
#include "recfix/file_names.h"
#include "runtime/sys/paths.h"
#include "runtime/sys/program_info.h"

namespace {

std::atomic<bool> gStop{false};
volatile sig_atomic_t gSignal = 0;

void OnSignal(int sig) {
  gSignal = sig;
  gStop.store(true);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qx::recfix;
  if (qx::RtAnswerAboutProgram(argc, argv, "RECFIX", kUsage)) return 0;
  const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
  Arguments args;
  std::string why;
  if (!ParseArguments(words, &args, &why)) {
    std::cerr << "RECFIX: " << why << "\n" << kUsage;
    return 2;
  }
  // Names the person gave that lead through a directory as it stands keep it whole.
  qx::RtTakeArgument(args.dataFile);
  qx::RtTakeArgument(args.exampleFile);
  // A name that does not say which file it means, or that names a directory, is refused
  // before anything is read or made.
  for (const auto& [name, role] : {std::pair{args.dataFile, std::string("the data file")},
                                    std::pair{args.exampleFile, "the example file " + args.exampleFile}}) {
    const std::string problem = NameProblem(name);
    if (!problem.empty()) {
      std::cerr << "RECFIX: " << args.dataFile << ": " << role << " cannot be used: " << problem
                << "; nothing is converted\n";
      return 1;
    }
  }
  struct sigaction sa = {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);

  const Outcome out = ConvertDataFile(args, gStop);
  for (const std::string& n : out.notes) std::cerr << "RECFIX: " << args.dataFile << ": " << n << "\n";
  if (!out.converted) {
    std::cerr << "RECFIX: " << out.error << "\n";
    if (gSignal != 0) {
      const int sig = gSignal;
      signal(sig, SIG_DFL);
      raise(sig);
    }
    return 1;
  }
  return 0;
}
