// Full and short forms of paths, and the host names the file operations act on.
#include "runtime/sys/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/sys/directories.h"
#include "runtime/sys/error_state.h"
#include "tests/sys/sys_fixture.h"

namespace qx {
namespace {

using testing::SysTest;

class FullPathTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    Write("Demo/Data/Standrd.TPS", "x");
    Write("Demo/Orig/Var.TPS", "x");
    std::filesystem::current_path(At("Demo"));
  }
};

TEST_F(FullPathTest, NamesBecomeAbsoluteAndSpelledAsStored) {
  const std::string demo = At("Demo");
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", demo},
      {"     ", demo},
      {".", demo},
      {"data", demo + "/Data"},
      {"DATA\\standrd.tps", demo + "/Data/Standrd.TPS"},
      {"data/standrd.tps   ", demo + "/Data/Standrd.TPS"},
      {"Data/../orig/VAR.tps", demo + "/Orig/Var.TPS"},
      {".\\Data\\.\\", demo + "/Data"},
      {"data//standrd.tps", demo + "/Data/Standrd.TPS"},
      {"data/NEW.TPS", demo + "/Data/NEW.TPS"},  // a file about to be made keeps its name
      {demo + "/DATA", demo + "/Data"},
      {"/", "/"},
      {"/..", "/"},
  };
  for (const auto& c : cases) EXPECT_EQ(RtFullPath(c.in), c.out) << "'" << c.in << "'";
}

TEST_F(FullPathTest, ShortFormIsThePathItself) {
  EXPECT_EQ(RtShortPath(""), At("Demo"));
  EXPECT_EQ(RtShortPath("Data\\Standrd.TPS  "), "Data\\Standrd.TPS");
  // What the programs do to read the current directory in its long form.
  EXPECT_EQ(RtFullPath(RtShortPath("")), At("Demo"));
}

TEST_F(FullPathTest, CurrentDirectoryThatWasRemovedGivesNothing) {
  Write("Gone/x", "");
  std::filesystem::current_path(At("Gone"));
  std::filesystem::remove_all(At("Gone"));
  EXPECT_EQ(RtFullPath(""), "");
  EXPECT_EQ(RtFullPath("Data"), "");
}

TEST_F(FullPathTest, HostPathIgnoresTrailingBlanksAndMatchesCase) {
  EXPECT_EQ(RtHostPath("data\\STANDRD.tps      "), "Data/Standrd.TPS");
  EXPECT_EQ(RtHostPath("orig/var.tps"), "Orig/Var.TPS");
  EXPECT_EQ(RtHostPath("   "), "");
}

// A directory whose name holds a "\\" beside the directory that name would give, were
// its "\\" read as a separator: "h\\k" and "h/k", each with an Orig of its own.
class HostPathTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    Write("h\\k/Orig/Var.TPS", "the right one");
    Write("h/k/Orig/Var.TPS", "the other one");
    std::filesystem::current_path(At("h\\k"));
  }
};

TEST_F(HostPathTest, TheCurrentDirectoryIsReadBackAsTheSystemNamesIt) {
  const std::string here = At("h\\k");
  EXPECT_EQ(RtFullPath(RtShortPath("")), here);
  EXPECT_EQ(RtShortPath(""), here);
  EXPECT_EQ(RtFullPath("orig\\var.tps"), here + "/Orig/Var.TPS") << "the name's own \\ still separate";
}

TEST_F(HostPathTest, ANameBuiltOnADirectoryTheSystemGaveKeepsThatDirectory) {
  const std::string start = RtFullPath(RtShortPath(""));
  struct Case {
    const char* what;
    std::string in, out;
  };
  const Case cases[] = {
      {"the directory itself", start, At("h\\k")},
      {"the program's own \\ after it separate", start + "\\Orig\\Var.TPS", At("h\\k/Orig/Var.TPS")},
      {"and so do its /", start + "/orig/var.tps", At("h\\k/Orig/Var.TPS")},
      {"a file about to be made", start + "\\Data\\NEW.TPS", At("h\\k/Data/NEW.TPS")},
      {"blank-padded as the programs pass it", start + "\\Orig\\Var.TPS    ", At("h\\k/Orig/Var.TPS")},
      {"a name that merely begins with its text", start + "x\\Orig", At("h/kx/Orig")},
      {"the same text written by the program", At("") + "\\h\\k\\Orig", At("h/k/Orig")},
  };
  for (const Case& c : cases) EXPECT_EQ(RtHostPath(c.in), c.out) << c.what;

  RtSetPath(start + "\\Orig");
  EXPECT_EQ(RtErrorCode(), 0);
  EXPECT_EQ(std::filesystem::current_path(), At("h\\k/Orig"));
}

}  // namespace
}  // namespace qx
