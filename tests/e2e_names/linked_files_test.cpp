// Data files linked to one another. Two files of the set that are one file (STANDRD.TPS a
// symbolic or hard link to VERYLONG.TPS) would be converted into each declaration's layout
// in turn, the second conversion losing what the first dropped: both are left alone, and
// VeryLong keeps every field of every record. A link to a file outside the set (a shared
// data file) converts where it leads and stays a link.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e_qxshift/qxshift_run.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;

// Runs qxshift on `dir` to its end.
void ConvertIn(const std::string& dir) {
  ProgramRun::Options options;
  options.args = {dir};
  options.automation = false;
  auto q = StartQxshift(options);
  ASSERT_TRUE(q);
  ASSERT_EQ(q->run->WaitForExit(30000), 0) << q->run->Stderr();
}

TEST(LinkedDataFiles, TwoFilesOfTheSetThatAreOneFileAreBothLeftAlone) {
  for (const bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
    TempDir dir;
    WriteOldFiles(dir.path(), SampleCustomers());
    fs::remove(dir / "Standrd.TPS");
    if (symbolic) fs::create_symlink("VeryLong.TPS", dir / "STANDRD.TPS");
    else fs::create_hard_link(dir / "VeryLong.TPS", dir / "STANDRD.TPS");
    const std::string before = FileBytes(dir / "VeryLong.TPS");

    ConvertIn(dir.path());

    // VeryLong as it was, read field by field under its own (old) declaration.
    const auto veryLong = OldDecl(OldFile::kVeryLong, dir / "VeryLong.TPS");
    std::vector<Customer> read;
    ASSERT_EQ(ReadFile(*veryLong, &read), 0);
    ASSERT_EQ(read.size(), SampleCustomers().size());
    for (size_t i = 0; i < read.size(); ++i) {
      const Customer want = Project(SampleCustomers()[i], veryLong->layout());
      EXPECT_EQ(read[i].cusid, want.cusid) << "record " << i + 1;
      EXPECT_EQ(read[i].name, want.name) << "record " << i + 1;
      EXPECT_EQ(read[i].suburb, want.suburb) << "record " << i + 1;
      EXPECT_EQ(read[i].phone, want.phone) << "record " << i + 1;
      EXPECT_EQ(read[i].startdate, want.startdate) << "record " << i + 1;
      EXPECT_EQ(read[i].newfield, want.newfield) << "record " << i + 1;
    }
    EXPECT_TRUE(FileBytes(dir / "VeryLong.TPS") == before) << "VeryLong.TPS was rewritten";
    EXPECT_EQ(fs::is_symlink(dir / "STANDRD.TPS"), symbolic);
    // The files that are files of their own are converted as ever.
    ExpectConverted(dir.path(), Encrypt, SampleCustomers());
    ExpectConverted(dir.path(), Varname, SampleCustomers());
  }
}

TEST(LinkedDataFiles, ALinkToASharedFileOutsideTheSetConvertsWhereItLeads) {
  TempDir dir, shared;
  WriteOldFiles(dir.path(), SampleCustomers());
  fs::remove(dir / "Standrd.TPS");
  ASSERT_EQ(WriteOldFile(OldFile::kStandrd, shared / "Customers.TPS", SampleCustomers()), 0);
  fs::create_symlink(shared / "Customers.TPS", dir / "STANDRD.TPS");

  ConvertIn(dir.path());

  for (const DataFile& f : kDataFiles) ExpectConverted(dir.path(), *f.decl, SampleCustomers());
  EXPECT_TRUE(fs::is_symlink(dir / "STANDRD.TPS")) << "the link stays";
  EXPECT_EQ(fs::read_symlink(dir / "STANDRD.TPS"), fs::path(shared / "Customers.TPS"));
}

}  // namespace
}  // namespace qx::testing
