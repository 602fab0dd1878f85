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

// A directory whose name ends in a blank beside the one without it: "tb " and "tb", each
// with an Orig of its own, the program started in "tb ".
class TrailingBlankTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    Write("tb /Orig/Var.TPS", "the right one");
    Write("tb /Data/.keep", "");
    Write("tb/Orig/Var.TPS", "the other one");
    std::filesystem::current_path(At("tb "));
  }
};

TEST_F(TrailingBlankTest, TheBlankOfADirectoryTheSystemGaveIsPartOfItsName) {
  const std::string start = RtFullPath(RtShortPath(""));
  EXPECT_EQ(start, At("tb "));
  EXPECT_EQ(RtShortPath(start), start) << "not clipped as padding";
  EXPECT_EQ(RtFullPath(start), start);
  struct Case {
    const char* what;
    std::string in, out;
  };
  const Case cases[] = {
      {"the directory itself", start, At("tb ")},
      {"blank-padded as the programs pass it", start + "      ", At("tb ")},
      {"the program's own \\ after it", start + "\\Orig\\Var.TPS", At("tb /Orig/Var.TPS")},
      {"padding after the program's own part", start + "\\orig\\var.tps   ", At("tb /Orig/Var.TPS")},
  };
  for (const Case& c : cases) EXPECT_EQ(RtHostPath(c.in), c.out) << c.what;
  RtSetPath(start + "/Data");
  EXPECT_EQ(RtErrorCode(), 0);
  EXPECT_EQ(std::filesystem::current_path(), At("tb /Data"));
}

// With both directories handed out, "tb" padded with a blank and "tb " are one text:
// it names neither, and an operation given it acts on nothing.
TEST_F(TrailingBlankTest, ATextThatMayBeEitherDirectoryNamesNeither) {
  const std::string start = RtFullPath("");
  RtTakeHostPath(At("tb"));
  EXPECT_EQ(RtHostPath(At("tb")), At("tb")) << "the one without the blank, exactly";
  EXPECT_EQ(RtHostPath(At("tb") + "/Orig"), At("tb/Orig"));
  for (const std::string& text : {start, At("tb") + "    "}) {
    EXPECT_EQ(RtHostPath(text), "") << "'" << text << "'";
    EXPECT_EQ(RtFullPath(text), "") << "'" << text << "'";
    RtSetPath(text);
    EXPECT_EQ(RtErrorCode(), kPathNotFound);
    EXPECT_EQ(std::filesystem::current_path(), At("tb "));
  }
}

// A command-line word naming an existing directory, or a file about to be made in one, as
// it stands: that directory is meant, whatever "\\" or blanks its name holds.
TEST_F(TrailingBlankTest, ACommandLineWordKeepsTheDirectoryItNames) {
  Write("p\\q/Standrd.TPS", "x");
  Write("p/q/Standrd.TPS", "x");
  std::filesystem::current_path(At(""));
  struct Case {
    std::string word, out;
  };
  const Case cases[] = {
      {"tb ", "tb "},
      {"p\\q", "p\\q"},
      {"p\\q/STANDRD.TPS", "p\\q/Standrd.TPS"},
      {"p\\q/NEW.TPS", "p\\q/NEW.TPS"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RtTakeArgument(c.word), c.word);
    EXPECT_EQ(RtHostPath(c.word), c.out) << "'" << c.word << "'";
  }
  EXPECT_EQ(RtHostPath("Orig\\x"), "Orig/x") << "a word naming nothing keeps the program's reading";
}

// What a person reads: a host path handed out shows the letters of its UTF-8 name in the
// programs' single-byte code page; other text, and letters beyond it, keep their bytes.
TEST(TextForPerson, AHostPathShowsItsLettersOtherTextItsBytes) {
  const std::string dir = "/srv/nonascii-\xC3\xA9-\xE6\x97\xA5";  // "é", then a letter beyond Latin-1
  RtTakeHostPath(dir);
  struct Case {
    const char* what;
    std::string in, out;
  };
  const Case cases[] = {
      {"the path", dir, "/srv/nonascii-\xE9-\xE6\x97\xA5"},
      {"within a text", "in " + dir + "/Data: gone", "in /srv/nonascii-\xE9-\xE6\x97\xA5/Data: gone"},
      {"other text", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"plain text", "Data", "Data"},
  };
  for (const Case& c : cases) EXPECT_EQ(RtTextForPerson(c.in), c.out) << c.what;
}

}  // namespace
}  // namespace qx
