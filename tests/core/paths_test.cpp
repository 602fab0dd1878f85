// Case-insensitive path matching and separators.
#include "runtime/sys/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/locales.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh directory holding Data/Standrd.TPS and Data/Sub/a.txt, removed in
// TearDown.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's of the array in place and returns it, which gives the new
    // directory's name.
    char tmpl[] = "/tmp/qx_paths_XXXXXX";
    root_ = ::mkdtemp(tmpl);
    fs::create_directories(root_ / "Data" / "Sub");
    std::ofstream(root_ / "Data" / "Standrd.TPS") << "x";
    std::ofstream(root_ / "Data" / "Sub" / "a.txt") << "x";
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

// Backslashes become slashes, and each existing component is respelled as on disk. From the first
// missing component on, the rest is kept as written, and a trailing slash stays.
TEST_F(PathsTest, MatchesEachComponentWithoutRegardToCase) {
  const std::string r = root_.string();
  struct Case { std::string in; std::string out; };
  const Case cases[] = {
      {r + "/data/STANDRD.tps", r + "/Data/Standrd.TPS"},
      {r + "\\DATA\\standrd.TPS", r + "/Data/Standrd.TPS"},
      {r + "/Data/Standrd.TPS", r + "/Data/Standrd.TPS"},
      {r + "/DATA/sub/A.TXT", r + "/Data/Sub/a.txt"},
      {r + "/data/NEW.TPS", r + "/Data/NEW.TPS"},            // missing tail kept as written
      {r + "/nothere/STANDRD.tps", r + "/nothere/STANDRD.tps"},
      {r + "/data/", r + "/Data/"},
  };
  for (const auto& c : cases) EXPECT_EQ(RtHostPath(c.in), c.out) << c.in;
}

// With both spellings present, an exact match is returned as written. Otherwise the first in byte
// order wins: "STANDRD.TPS" sorts before "Standrd.TPS" because 'T' is 0x54 and 't' is 0x74.
TEST_F(PathsTest, ExactSpellingWinsOverAnotherCase) {
  std::ofstream(root_ / "Data" / "STANDRD.TPS") << "y";
  EXPECT_EQ(RtHostPath((root_ / "Data" / "STANDRD.TPS").string()), (root_ / "Data" / "STANDRD.TPS").string());
  EXPECT_EQ(RtHostPath((root_ / "Data" / "Standrd.TPS").string()), (root_ / "Data" / "Standrd.TPS").string());
  // Neither spelling exact: the first in byte order.
  EXPECT_EQ(RtHostPath((root_ / "Data" / "standrd.tps").string()), (root_ / "Data" / "STANDRD.TPS").string());
}

// Names match by the letters A to Z whatever the locale: under a Turkish one the C library
// pairs "I" with a dotless i, so a locale-aware comparison would miss "variable.tps".
TEST_F(PathsTest, MatchingIgnoresTheLocalesCaseRules) {
  if (!testing::LocaleAvailable(testing::kTurkishLocale)) GTEST_SKIP() << testing::LocaleMissing(testing::kTurkishLocale);
  std::ofstream(root_ / "Data" / "variable.tps") << "x";
  std::ofstream(root_ / "Data" / "INDEX.TPS") << "x";
  const std::string r = root_.string();
  // The Turkish locale applies to this thread for the rest of the test. If it could not be set,
  // the test stops.
  testing::ThreadLocale turkish(testing::kTurkishLocale, LC_ALL_MASK);
  ASSERT_TRUE(turkish.ok());
  struct Case { std::string in; std::string out; };
  const Case cases[] = {
      {r + "/DATA/VARIABLE.TPS", r + "/Data/variable.tps"},
      {r + "/data/index.tps", r + "/Data/INDEX.TPS"},
      {r + "/DATA/Sub/A.TXT", r + "/Data/Sub/a.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(RtHostPath(c.in), c.out) << c.in;
}

// A relative name stays relative in the result. The working directory is restored at the end,
// since EXPECT failures do not stop the test.
TEST_F(PathsTest, RelativeNamesResolveAgainstTheCurrentDirectory) {
  const fs::path old = fs::current_path();
  fs::current_path(root_);
  EXPECT_EQ(RtHostPath("data\\standrd.tps"), "Data/Standrd.TPS");
  EXPECT_EQ(RtHostPath("missing.tps"), "missing.tps");
  fs::current_path(old);
}

// RtNativePath turns backslashes into slashes without any case matching, and empty input stays
// empty.
TEST(Paths, NativeTurnsBackslashesOnly) {
  EXPECT_EQ(RtNativePath("a\\b/c\\"), "a/b/c/");
  EXPECT_EQ(RtNativePath(""), "");
}

}  // namespace
}  // namespace qx
