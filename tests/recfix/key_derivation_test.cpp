// How many keys RECFIX derives from owner passwords converting an enciphered file,
// counted in the real binary by a preloaded library: each file's key once, and none for
// the new file, which takes a key already derived (the data file's, which it replaces,
// under the same password and format, else the example's); the converted file opens
// under its owner password with every record.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "runtime/store/cipher_keys.h"
#include "runtime/store/stored_layout.h"
#include "tests/recfix/recfix_runner.h"
#include "tests/recfix/today_files.h"
#include "tools/demodata/customers.h"
#include "tools/demodata/data_writer.h"
#include "tools/demodata/old_layouts.h"

namespace qx::recfix_test {
namespace {

const std::string kEarlierOldLayout = std::string(FIXTURE_DIR) + "/encrypt-v3-old-layout.TPS";

// Runs RECFIX with the counting library preloaded; returns how many keys it derived.
size_t CountedDerivations(const std::string& dir, const std::vector<std::string>& words, RunResult* run) {
  const std::string counts = dir + "/derivations.txt";
  ::setenv("QX_KEY_DERIVATIONS_FILE", counts.c_str(), 1);
  ::setenv("LD_PRELOAD", COUNT_KEY_DERIVATIONS_LIB, 1);
  *run = RunRecfix(dir, words);
  ::unsetenv("LD_PRELOAD");
  ::unsetenv("QX_KEY_DERIVATIONS_FILE");
  const std::string lines = std::filesystem::exists(counts) ? FileBytes(counts) : std::string();
  std::filesystem::remove(counts);
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n'));
}

std::string Salt(const std::string& path) { return FileBytes(path).substr(0, 16); }

TEST(KeyDerivations, RecfixDerivesEachFilesKeyOnceAndNoneForTheNewFile) {
  enum class Data { kCurrent, kEarlierEngine };
  enum class Example { kOwnSalt, kDataFilesSalt };
  struct Case {
    const char* label;
    Data data;
    const char* dataOwner;
    Example example;
    size_t derivations;
    bool takesDataFilesSalt;  // else the example's
  };
  const Case cases[] = {
      {"an example of its own", Data::kCurrent, "xk", Example::kOwnSalt, 2, true},
      {"an example made as the programs make it", Data::kCurrent, "xk", Example::kDataFilesSalt, 1, true},
      {"another owner password for the new file", Data::kCurrent, "ab", Example::kOwnSalt, 2, false},
      {"a file of the earlier engine", Data::kEarlierEngine, "xk", Example::kOwnSalt, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string dataPath = dir / "ENCRYPT.TPS";
    if (c.data == Data::kEarlierEngine) {
      std::filesystem::copy_file(kEarlierOldLayout, dataPath);
      std::filesystem::permissions(dataPath, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    } else {
      auto shape = demodata::MakeOldDecl(demodata::OldFile::kEncrypt, dataPath);
      FileDecl old("Encrypt", FileName(dataPath), "ENC", c.dataOwner, shape->attributes(), shape->layout(),
                   shape->keyDefs());
      const auto& customers = demodata::DemoCustomers();
      ASSERT_EQ(demodata::WriteDataFile(old, customers.size(), [&](uint64_t i) { return customers[i]; }), 0);
    }
    const std::string dataSalt = Salt(dataPath);
    auto example = MakeTodayDecl(Today::kEncrypt, dir / "ENCRYPT.tpe");
    if (c.example == Example::kDataFilesSalt) {
      // As a conversion pass makes it: the data file's key held when the example is made.
      store::KeepDerivedKeys keep;
      store::NewFilesReuseHeldKeys reuse;
      StoredLayout stored;
      ASSERT_EQ(ReadStoredLayout(dataPath, c.dataOwner, &stored), 0);
      CREATE(*example);
    } else {
      CREATE(*example);
    }
    ASSERT_EQ(RtErrorCode(), 0);
    const std::string exampleSalt = Salt(dir / "ENCRYPT.tpe");
    EXPECT_EQ(exampleSalt == dataSalt, c.example == Example::kDataFilesSalt);

    RunResult run;
    const size_t derivations = CountedDerivations(
        dir.path(), {std::string("ENCRYPT.tps?") + c.dataOwner, "/K", "/E:ENCRYPT.tpe?xk", "/A"}, &run);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(derivations, c.derivations);

    const std::string bytes = FileBytes(dataPath);
    EXPECT_EQ(bytes.size() % 4096, 0u) << "the current format's pages";
    EXPECT_EQ(bytes.substr(0, 16), c.takesDataFilesSalt ? dataSalt : exampleSalt);
    auto converted = MakeTodayDecl(Today::kEncrypt, dir / "ENCRYPT");
    OPEN(*converted, 0x40);
    ASSERT_EQ(RtErrorCode(), 0) << RtPushFileErrorText();
    SETfile(*converted);
    LONG n = 0;
    for (NEXT(*converted); RtErrorCode() == 0; NEXT(*converted)) EXPECT_EQ(converted->Record<EncryptRecord>().SYSID, ++n);
    EXPECT_EQ(RtErrorCode(), kRecordNotAvailable);
    EXPECT_EQ(n, 36);
    CLOSE(*converted);
  }
}

}  // namespace
}  // namespace qx::recfix_test
