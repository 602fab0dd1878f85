// qxshift started on a directory (batch mode): the pass converts the old-layout files
// there with the real RECFIX and the program ends by itself, leaving alone two files whose
// names differ only in case; "qxshift.INI" read at the start and written at the end; a
// runtime of an older release ends the program before any of it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/sys/profile.h"
#include "tests/e2e_qxshift/qxshift_run.h"

namespace qx::testing {
namespace {

const std::vector<std::string> kDemoNames = {"Encrypt.TPS", "Standrd.TPS", "VeryLong.TPS", "variable.tps"};

TEST(Batch, FourOldFilesAreConvertedInPlaceAndTheProgramEndsByItself) {
  TempDir dir;
  WriteOldFiles(dir.path(), SampleCustomers());
  DirectoryWatch watch(dir.path());
  ProgramRun::Options options;
  options.args = {dir.path()};
  options.automation = false;  // nobody there to close anything
  auto q = StartQxshift(options);
  ASSERT_TRUE(q);
  EXPECT_FALSE(std::filesystem::exists(q->Ini())) << "absent before the run";
  ASSERT_EQ(q->run->WaitForExit(30000), 0) << q->run->Stderr();

  for (const DataFile& f : kDataFiles) ExpectConverted(dir.path(), *f.decl, SampleCustomers());
  EXPECT_EQ(Names(dir.path()), kDemoNames) << "no VHtemp, example or work file left";
  const std::vector<std::string> events = watch.Events();
  EXPECT_EQ(Occurrences(events, "+VHtemp"), 1);
  EXPECT_EQ(Occurrences(events, "-VHtemp"), 1);
  for (const char* example : {"+STANDRD.tpe", "+ENCRYPT.tpe", "+VERYLONG.tpe", "+variable.tpe"}) {
    EXPECT_EQ(Occurrences(events, example), 1) << example;
  }
  EXPECT_TRUE(Names(q->run->directory()).empty()) << "the start directory is not touched";
  EXPECT_EQ(FileBytes(q->Ini()), "[__Dont_Touch_Me__]\nSectors=0\n");
}

TEST(Batch, TheIniFilesEntriesAreWrittenBackTheSame) {
  const std::string before =
      "[Settings]\n"
      "Sectors=9\n"
      "[__Dont_Touch_Me__]\n"
      "Sectors=3\n"
      "Sectors_1=Browse,List,Window\n"
      "Sectors_2=Form,,Update\n"
      "Sectors_3=a,b,c,d\n";
  TempDir dir;
  ProgramRun::Options options;
  options.args = {dir.path()};
  options.automation = false;
  auto q = StartQxshift(options, [&](const std::string& config) { WriteBytes(config + "/qxshift.INI", before); });
  ASSERT_TRUE(q);
  ASSERT_EQ(q->run->WaitForExit(30000), 0) << q->run->Stderr();
  EXPECT_EQ(FileBytes(q->Ini()), before) << "the same count and entries, each with its three texts";
}

// "STANDRD.TPS" in the old layout the check converts and, beside it, "STANDRD.tps" of
// another layout: the name says neither, so the check converts neither and each keeps its
// fields, byte for byte.
TEST(Batch, TwoFilesWhoseNamesDifferOnlyInCaseAreBothLeftAsTheyAre) {
  TempDir dir;
  ASSERT_EQ(WriteOldFile(OldFile::kStandrd, dir / "STANDRD.TPS", SampleCustomers()), 0);
  ASSERT_EQ(WriteOldFile(OldFile::kVeryLong, dir / "made.tps", SampleCustomers()), 0);
  std::filesystem::rename(dir / "made.tps", dir / "STANDRD.tps");
  const std::string upper = FileBytes(dir / "STANDRD.TPS"), lower = FileBytes(dir / "STANDRD.tps");
  ProgramRun::Options options;
  options.args = {dir.path()};
  options.automation = false;
  auto q = StartQxshift(options);
  ASSERT_TRUE(q);
  ASSERT_EQ(q->run->WaitForExit(30000), 0) << q->run->Stderr();
  EXPECT_TRUE(FileBytes(dir / "STANDRD.TPS") == upper) << "STANDRD.TPS was rewritten";
  EXPECT_TRUE(FileBytes(dir / "STANDRD.tps") == lower) << "STANDRD.tps was rewritten";
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>({"STANDRD.TPS", "STANDRD.tps"})) << "no work file made";
}

// A file whose stored layout is damaged (a width no field has) is refused by RECFIX at
// once and left byte for byte; the pass goes on to the other files.
TEST(Batch, ADamagedFileIsLeftAsItIsAndTheOthersAreConverted) {
  TempDir dir;
  WriteOldFiles(dir.path(), SampleCustomers());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "Standrd.TPS").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE qx_field SET width = 100000000 WHERE no = 2", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  const std::string damaged = FileBytes(dir / "Standrd.TPS");
  ProgramRun::Options options;
  options.args = {dir.path()};
  options.automation = false;
  auto q = StartQxshift(options);
  ASSERT_TRUE(q);
  ASSERT_EQ(q->run->WaitForExit(30000), 0) << q->run->Stderr();
  EXPECT_NE(q->run->Stderr().find("the stored layout is damaged"), std::string::npos) << q->run->Stderr();
  EXPECT_TRUE(FileBytes(dir / "Standrd.TPS") == damaged) << "the damaged file was rewritten";
  for (const DataFile& f : kDataFiles) {
    if (f.decl != &Standrd) ExpectConverted(dir.path(), *f.decl, SampleCustomers());
  }
  EXPECT_EQ(Names(dir.path()), kDemoNames);
}

// What an interrupted pass left goes with the next pass even when no file needs
// converting; a person's own files stay, and VHtemp stays while one is in it.
TEST(Batch, LeftoversOfAnInterruptedPassGoEvenWhenNothingNeedsConverting) {
  for (const bool personsFileInVHtemp : {false, true}) {
    SCOPED_TRACE(personsFileInVHtemp ? "a person's file in VHtemp" : "only work names in VHtemp");
    TempDir dir;
    WriteOldFiles(dir.path(), SampleCustomers());
    ProgramRun::Options options;
    options.args = {dir.path()};
    options.automation = false;
    auto first = StartQxshift(options);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->run->WaitForExit(30000), 0) << first->run->Stderr();

    std::filesystem::create_directory(dir / "VHtemp");
    std::filesystem::copy_file(dir / "Standrd.TPS", dir / "VHtemp/STANDRD.TPS");
    std::filesystem::copy_file(dir / "VeryLong.TPS", dir / "VHtemp/VERYLONG.tpe");
    WriteBytes(dir / "VHtemp/STANDRD.TPS-journal", std::string(512, '\0'));
    std::filesystem::copy_file(dir / "Encrypt.TPS", dir / "ENCRYPT.tpe");
    std::filesystem::copy_file(dir / "variable.tps", dir / ".variable.tpe.qxtmp-AbC123");
    for (const char* work : {"STANDRD.tp1", "standrd.TP9", "VERYLONG.tp$", "variable.tp2"}) WriteBytes(dir / work, "work");
    const std::vector<std::string> persons = {".STANDRD.tpe.qxtmp-toolong", "STANDRD.bak", "VHtemp2", "notes.tp1"};
    for (const std::string& n : persons) WriteBytes(dir / n, "mine");
    if (personsFileInVHtemp) WriteBytes(dir / "VHtemp/mine.txt", "mine");

    auto again = StartQxshift(options);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->run->WaitForExit(30000), 0) << again->run->Stderr();
    std::vector<std::string> expected = kDemoNames;
    expected.insert(expected.end(), persons.begin(), persons.end());
    if (personsFileInVHtemp) expected.push_back("VHtemp");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir.path()), expected);
    if (personsFileInVHtemp) {
      EXPECT_EQ(Names(dir / "VHtemp"), std::vector<std::string>{"mine.txt"});
    }
    for (const DataFile& f : kDataFiles) ExpectConverted(dir.path(), *f.decl, SampleCustomers());
  }
}

TEST(Batch, AnOlderRuntimeEndsTheProgramBeforeAnyOfIt) {
  TempDir dir;
  ASSERT_EQ(WriteOldFile(OldFile::kStandrd, dir / "Standrd.TPS", SampleCustomers()), 0);
  ProgramRun::Options options;
  options.args = {dir.path()};
  options.env = {{"QXRT_RUNTIME_RELEASE", "104h,2,0"}};
  auto q = StartQxshift(options);
  ASSERT_TRUE(q);
  const nlohmann::json box = q->run->WaitFor({{"message", {{"caption", "Runtime Library"}}}});
  ASSERT_TRUE(box.is_object()) << q->run->Stderr();
  EXPECT_TRUE(q->run->Window("$ZELTWELCOME").is_null()) << "no window of the program";
  ASSERT_TRUE(q->run->Request({{"op", "answer"}}).value("ok", false));
  EXPECT_EQ(q->run->WaitForExit(), 0);
  EXPECT_FALSE(std::filesystem::exists(q->Ini())) << "the INI file is not touched";
  EXPECT_EQ(OpenCode(dir.path(), Standrd), kInvalidRecordDeclaration) << "nothing converted";
}

}  // namespace
}  // namespace qx::testing
