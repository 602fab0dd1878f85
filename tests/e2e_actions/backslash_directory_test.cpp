// The frame's actions started in a directory whose name holds a "\": the reset, the move
// to Data and the convert act on that very directory, never on the one its name would
// give were its "\" read as a separator, and the toolbar shows its name as it is.
#include <gtest/gtest.h>

#include <algorithm>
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

// Every file below `dir` with its bytes, to show that nothing there was touched.
std::vector<std::pair<std::string, std::string>> Contents(const std::string& dir) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) out.emplace_back(e.path().string(), FileBytes(e.path().string()));
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(BackslashDirectory, ResetSetPathAndConvertActOnTheDirectoryNamed) {
  TempDir base;
  const std::string root = std::filesystem::canonical(base.path()).string();
  const std::string start = root + "/h\\k";  // one directory, "h\k"
  const std::string other = root + "/h/k";   // what "h\k" would name with "\" a separator
  // This process writes and reads the data files there through the runtime too, so it
  // takes the name as the host's, as a program that read it from the system does.
  RtTakeHostPath(start);
  for (const std::string& dir : {start, other}) std::filesystem::create_directories(dir + "/Data");
  WriteOrig(start, SampleCustomers());
  WriteOrig(other, {SampleCustomers().front()});
  for (const DemonstrationFile& f : kDemonstrationFiles) WriteBytes(other + "/Data/" + f.name, "the other's own");
  const auto untouched = Contents(other);

  auto frame = FrameRun::StartIn(start);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->Toolbar(), start);

  ASSERT_TRUE(Ok(frame->Press("ResetDataButton")));
  const json box = frame->run().WaitFor({{"message", true}});
  ASSERT_TRUE(box.is_object()) << frame->run().Stderr();
  EXPECT_EQ(box["text"], kResetText);
  for (const std::string& dir : {start, start + "/Data"}) {
    for (const DemonstrationFile& f : kDemonstrationFiles) {
      EXPECT_EQ(FileBytes(dir + "/" + f.name), FileBytes(start + "/Orig/" + f.name)) << dir << "/" << f.name;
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

  EXPECT_EQ(Contents(other), untouched) << "the other directory is untouched";
  EXPECT_EQ(frame->Toolbar(), start + "/Data");
}

}  // namespace
}  // namespace qx::testing
