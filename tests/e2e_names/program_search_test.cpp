// The program search of a conversion: with no RECFIX beside qxshift, RECFIX is the one on
// PATH, never a program of that name in the data directory, which the person may not
// have put there and which would run with the data in reach.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e_qxshift/qxshift_run.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;

TEST(ProgramSearch, AProgramPlantedInTheDataDirectoryNeverRuns) {
  TempDir bin, data, marks, config;
  // qxshift alone in a directory of its own: its RECFIX is to be found on PATH.
  fs::copy_file(QXSHIFT_PATH, bin / "qxshift");
  fs::permissions(bin / "qxshift", fs::perms::owner_all);
  WriteOldFiles(data.path(), SampleCustomers());
  for (const char* planted : {"recfix", "RECFIX.exe"}) {
    WriteBytes(data / planted, "#!/bin/sh\necho \"$0\" >> '" + (marks / "ran") + "'\nexit 0\n");
    fs::permissions(data / planted, fs::perms::owner_all);
  }
  ProgramRun::Options options;
  options.args = {data.path()};
  options.automation = false;
  // Relative and empty PATH entries would lead into the data directory as well.
  options.env = {{"PATH", ".::" + fs::path(RECFIX_PATH).parent_path().string() + ":/usr/bin:/bin"},
                 {"XDG_CONFIG_HOME", config.path()}};
  auto run = ProgramRun::Start(bin / "qxshift", options);
  ASSERT_TRUE(run);
  ASSERT_EQ(run->WaitForExit(30000), 0) << run->Stderr();

  EXPECT_FALSE(fs::exists(marks / "ran")) << FileBytes(marks / "ran");
  for (const DataFile& f : kDataFiles) ExpectConverted(data.path(), *f.decl, SampleCustomers());
}

}  // namespace
}  // namespace qx::testing
