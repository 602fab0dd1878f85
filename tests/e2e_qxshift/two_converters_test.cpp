// Two qxshift started together on one directory of old files: their passes take turns, so
// the second finds the files current once the first is done. Every file is converted
// once, both end with 0, and nothing but the data files is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e_qxshift/qxshift_run.h"

namespace qx::testing {
namespace {

// Large enough that a pass takes a while, so the two would overlap.
constexpr int kRecords = 20000;

TEST(TwoConverters, StartedTogetherConvertEachFileOnceAndLeaveNothingBehind) {
  TempDir dir;
  for (OldFile kind : kAllOldFiles) ASSERT_EQ(WriteGeneratedOldFile(kind, dir / DemoFileName(kind), kRecords), 0);
  std::vector<Customer> customers;
  for (int i = 0; i < kRecords; ++i) customers.push_back(GeneratedCustomer(i));
  DirectoryWatch watch(dir.path());

  ProgramRun::Options options;
  options.args = {dir.path()};
  options.automation = false;
  auto first = StartQxshift(options);
  auto second = StartQxshift(options);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->run->WaitForExit(120000), 0) << first->run->Stderr();
  EXPECT_EQ(second->run->WaitForExit(120000), 0) << second->run->Stderr();

  for (const DataFile& f : kDataFiles) ExpectConverted(dir.path(), *f.decl, customers);
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"Encrypt.TPS", "Standrd.TPS", "VeryLong.TPS", "variable.tps"}));
  const std::vector<std::string> events = watch.Events();
  for (const char* once : {"+VHtemp", "-VHtemp", "+STANDRD.tpe", "+ENCRYPT.tpe", "+VERYLONG.tpe", "+variable.tpe"}) {
    EXPECT_EQ(Occurrences(events, once), 1) << once << ": one conversion of each file, in one pass";
  }
}

}  // namespace
}  // namespace qx::testing
