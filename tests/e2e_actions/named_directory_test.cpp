// The frame started in a directory whose name would give another directory were it read
// as the program's own text: its "\" a separator ("h\k" beside "h/k") or its trailing
// blank padding ("tb " beside "tb"). The opening pass, the reset, the move to Data and the
// convert act on that very directory; the other one, holding files of its own under the
// names those actions use, stays as it was, byte for byte; and the toolbar shows the
// directory as the person reads its name (UTF-8 letters included).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "demo/data_files.h"
#include "runtime/sys/paths.h"
#include "tests/demo_files/converted_files.h"
#include "tests/e2e_actions/frame_run.h"

namespace qx::testing {
namespace {

struct Lookalike {
  const char* what;
  const char* start;  // the directory the frame starts in
  const char* other;  // what its name would give read as program text
};
constexpr Lookalike kLookalikes[] = {
    {"a backslash", "h\\k", "h/k"},
    {"a trailing blank", "tb ", "tb"},
};

// The names the actions and a conversion use, as files of the other directory's own.
constexpr const char* kOwnNames[] = {"STANDRD.tp1", "ENCRYPT.tp1", "VERYLONG.tp1", "STANDRD.tpe", "qxshift.tp1"};

TEST(NamedDirectory, OpeningPassResetSetPathAndConvertActOnTheDirectoryNamed) {
  for (const Lookalike& c : kLookalikes) {
    SCOPED_TRACE(c.what);
    TempDir base;
    const std::string root = std::filesystem::canonical(base.path()).string();
    const std::string start = root + "/" + c.start, other = root + "/" + c.other;
    // This process writes and reads the data files there through the runtime too, so it
    // takes the name as the host's, as a program that read it from the system does.
    RtTakeHostPath(start);
    for (const std::string& dir : {start, other}) std::filesystem::create_directories(dir + "/Data");
    WriteOrig(start, SampleCustomers());
    WriteOldFiles(start, SampleCustomers());  // the opening pass converts these
    WriteOrig(other, {SampleCustomers().front()});
    WriteOldFiles(other, {SampleCustomers().front()});
    for (const std::string& dir : {other, other + "/Data"}) {
      for (const DemonstrationFile& f : kDemonstrationFiles) WriteBytes(dir + "/" + f.name, "the other's own");
      for (const char* name : kOwnNames) WriteBytes(dir + "/" + name, "the other's own");
    }
    const auto untouched = TreeContents(other);

    auto frame = FrameRun::StartIn(start);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->run().WaitIdle(30000)) << "the opening pass ends";
    // A text control shows its value without trailing blanks, as every STRING.
    EXPECT_EQ(frame->Toolbar(), start.substr(0, start.find_last_not_of(' ') + 1));
    EXPECT_EQ(frame->CurrentDirectory(), start);
    for (FileDecl* decl : {&Standrd, &Encrypt, &VeryLongName}) ExpectConverted(start, *decl, SampleCustomers());

    ASSERT_TRUE(Ok(frame->Press("ResetDataButton")));
    const json box = frame->run().WaitFor({{"message", true}});
    ASSERT_TRUE(box.is_object()) << frame->run().Stderr();
    EXPECT_EQ(box["text"], kResetText);
    for (const std::string& dir : {start, start + "/Data"}) {
      for (const DemonstrationFile& f : kDemonstrationFiles) {
        EXPECT_TRUE(FileBytes(dir + "/" + f.name) == FileBytes(start + "/Orig/" + f.name)) << dir << "/" << f.name;
      }
    }
    ASSERT_TRUE(Ok(frame->run().Request({{"op", "answer"}, {"message", box["id"]}})));
    ASSERT_FALSE(frame->run().WaitFor({{"takes_input", kFrame}}).is_null());

    ASSERT_TRUE(Ok(frame->Press("SetDataPathButton")));
    ASSERT_TRUE(frame->UntilToolbar(start + "/Data")) << frame->Toolbar();
    EXPECT_EQ(frame->CurrentDirectory(), start + "/Data");

    // Data now holds the old-layout copies the reset made; the converter turns those of the
    // program's files into today's layout.
    ASSERT_TRUE(Ok(frame->Press("ConvertButton")));
    ASSERT_TRUE(frame->UntilConverterEnded()) << frame->run().Stderr();
    for (FileDecl* decl : {&Standrd, &Encrypt, &VeryLongName}) ExpectConverted(start + "/Data", *decl, SampleCustomers());

    EXPECT_EQ(TreeContents(other), untouched) << "the other directory is untouched";
    EXPECT_EQ(frame->Toolbar(), start + "/Data");
  }
}

// A directory named in UTF-8: the toolbar shows its letters, not their bytes one by one
// ("nonascii-é", not "nonascii-Ã©"), and the actions still act on it.
TEST(NamedDirectory, TheToolbarShowsAUtf8NameAsThePersonReadsIt) {
  TempDir base;
  const std::string start = std::filesystem::canonical(base.path()).string() + "/nonascii-\xC3\xA9";
  std::filesystem::create_directories(start + "/Data");
  auto frame = FrameRun::StartIn(start);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->Toolbar(), start);
  ASSERT_TRUE(Ok(frame->Press("SetDataPathButton")));
  ASSERT_TRUE(frame->UntilToolbar(start + "/Data")) << frame->Toolbar();
  EXPECT_EQ(frame->CurrentDirectory(), start + "/Data");
}

}  // namespace
}  // namespace qx::testing
