// The data maker's command line: --help answers on stdout with exit code 0; a wrong
// command line gets the usage on stderr and exit code 2.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/recfix/recfix_runner.h"

namespace qx::recfix_test {
namespace {

// exitCode stays -1 when the tool did not end by a normal exit, for example when a signal killed
// it.
struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the built tool through the shell, with stdout and stderr sent to two files in a throwaway
// directory and read back. `args` is spliced in unquoted, so "--help extra" reaches the tool as
// two words.
Outcome RunDemoData(const std::string& args) {
  TempDir dir;
  const std::string out = dir / "out", err = dir / "err";
  const int status = std::system(("'" + std::string(DEMODATA_PATH) + "' " + args + " >'" + out + "' 2>'" + err + "'").c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

TEST(DemoDataCommandLine, HelpOnStdoutUsageErrorsOnStderr) {
  struct Case {
    const char* args;
    int exitCode;
    bool helpOnStdout;
  } cases[] = {
      {"--help", 0, true},
      {"-h", 0, true},
      {"", 2, false},
      {"--help extra", 2, false},
      {"demo", 2, false},
      {"file nosuchkind x.tps", 2, false},
      {"show", 2, false},
      {"--version", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome o = RunDemoData(c.args);
    EXPECT_EQ(o.exitCode, c.exitCode);
    const std::string& usageStream = c.helpOnStdout ? o.out : o.err;
    const std::string& quiet = c.helpOnStdout ? o.err : o.out;
    // rfind with position 0 only matches at the very start, so this checks that the stream opens
    // with the usage line.
    EXPECT_EQ(usageStream.rfind("usage: qx_demodata demo <directory>\n", 0), 0u) << usageStream;
    EXPECT_EQ(quiet, "");
    // "Exit code 0" appears only in the full help, so an error reply must carry the usage line
    // alone.
    EXPECT_EQ(o.out.find("Exit code 0") != std::string::npos, c.helpOnStdout) << "the full help only when asked";
  }
}

}  // namespace
}  // namespace qx::recfix_test
