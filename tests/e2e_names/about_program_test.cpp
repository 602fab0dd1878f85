// A person asks a program about itself from a shell, with no display: "--help", "-h" or
// "--version" alone. The program prints its usage or version on stdout and ends with exit
// code 0 at once, touching nothing: the old-layout files of the directory it was started
// in stay as they are, and qxshift writes no INI file.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>

#include "tests/e2e_qxshift/qxshift_run.h"
#include "tests/support/processes.h"

namespace qx::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

struct Program {
  const char* name;
  const char* path;
};
constexpr Program kPrograms[] = {{"qxshift", QXSHIFT_PATH}, {"qxmora", QXMORA_PATH}, {"RECFIX", RECFIX_PATH}};

TEST(AboutProgram, UsageAndVersionOnStdoutTouchingNothing) {
  for (const Program& p : kPrograms) {
    for (const char* asked : {"--help", "-h", "--version"}) {
      SCOPED_TRACE(std::string(p.name) + " " + asked);
      TempDir dir, config;
      WriteOldFiles(dir.path(), SampleCustomers());
      const auto before = TreeContents(dir.path());
      const ProgramOutput o = RunToEnd(p.path, {asked}, dir.path(), {{"XDG_CONFIG_HOME", config.path()}});
      EXPECT_EQ(o.exitCode, 0) << o.err;
      if (std::string(asked) == "--version") {
        EXPECT_THAT(o.out, StartsWith(std::string(p.name) + " "));
      } else {
        EXPECT_THAT(o.out, StartsWith(std::string("usage: ") + p.name));
        EXPECT_THAT(o.out, HasSubstr("--version"));
      }
      EXPECT_EQ(o.err, "");
      EXPECT_EQ(TreeContents(dir.path()), before) << "nothing converted";
      EXPECT_TRUE(config.Names().empty()) << "no INI file written";
    }
  }
}

}  // namespace
}  // namespace qx::testing
