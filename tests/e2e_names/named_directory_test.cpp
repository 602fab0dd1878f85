// qxshift and qx_demodata given a directory whose name the shell passes whole but that
// would name another directory were its "\" read as a separator or its trailing blank as
// padding. Each works in the very directory named; the other one, present and holding
// files of its own under the names a conversion uses, stays as it was, byte for byte.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/sys/paths.h"
#include "tests/e2e_qxshift/qxshift_run.h"
#include "tests/support/processes.h"

namespace qx::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct Lookalike {
  const char* what;
  const char* named;  // the directory the person names
  const char* other;  // what that name would give read as program text; nullptr: none
};
constexpr Lookalike kLookalikes[] = {
    {"a backslash, beside the directory its separator would give", "p\\q", "p/q"},
    {"a backslash, alone", "p\\q", nullptr},
    {"a trailing blank, beside the directory without it", "tb ", "tb"},
};

// The work names of a conversion, as files of the other directory's own.
constexpr const char* kWorkNames[] = {"STANDRD.tp1", "ENCRYPT.tp1", "VERYLONG.tp1", "variable.tp1",
                                      "STANDRD.tpe", "ENCRYPT.tpe", "VHtemp/STANDRD.TPS"};

TEST(NamedDirectory, QxshiftConvertsInTheDirectoryNamedAndNowhereElse) {
  for (const Lookalike& c : kLookalikes) {
    SCOPED_TRACE(c.what);
    TempDir base;
    const std::string named = base / c.named;
    std::filesystem::create_directories(named);
    RtTakeHostPath(named);  // this process writes its files there through the runtime too
    WriteOldFiles(named, SampleCustomers());
    std::vector<std::pair<std::string, std::string>> untouched;
    if (c.other) {
      const std::string other = base / c.other;
      std::filesystem::create_directories(other + "/VHtemp");
      WriteOldFiles(other, {SampleCustomers().front()});
      for (const char* name : kWorkNames) WriteBytes(other + "/" + name, "the other's own");
      untouched = TreeContents(other);
    }

    ProgramRun::Options options;
    options.args = {named};
    options.automation = false;
    auto q = StartQxshift(options);
    ASSERT_TRUE(q);
    ASSERT_EQ(q->run->WaitForExit(30000), 0) << q->run->Stderr();

    for (const DataFile& f : kDataFiles) ExpectConverted(named, *f.decl, SampleCustomers());
    EXPECT_EQ(Names(named), std::vector<std::string>({"Encrypt.TPS", "Standrd.TPS", "VeryLong.TPS", "variable.tps"}))
        << "no work file left";
    if (c.other) {
      EXPECT_EQ(TreeContents(base / c.other), untouched) << "the other directory is untouched";
    }
    EXPECT_THAT(q->run->Stderr(), Not(HasSubstr("cannot"))) << "nothing failed";
  }
}

TEST(NamedDirectory, QxDemodataShowsAFileByTheNameGiven) {
  for (const Lookalike& c : kLookalikes) {
    SCOPED_TRACE(c.what);
    TempDir base;
    const std::string named = base / c.named;
    const ProgramOutput made = RunToEnd(QX_DEMODATA_PATH, {"demo", c.named}, base.path());
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(Names(named), std::vector<std::string>({"Encrypt.TPS", "Standrd.TPS", "Var.TPS", "VeryLong.TPS"}));
    if (c.other) {
      EXPECT_FALSE(std::filesystem::exists(base / c.other)) << "nothing made in the other";
    }
    const ProgramOutput shown = RunToEnd(QX_DEMODATA_PATH, {"show", std::string(c.named) + "/STANDRD.TPS"}, base.path());
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_THAT(shown.out, HasSubstr("file: " + std::string(c.named) + "/Standrd.TPS\n"));
  }
}

}  // namespace
}  // namespace qx::testing
