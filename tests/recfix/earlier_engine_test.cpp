// Enciphered files written by the earlier engine (its format: smaller pages, a weaker key
// derivation), owner password "xk": they open, read, update and convert with every
// record; a file written anew has the current format.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/recfix/recfix_runner.h"
#include "tests/recfix/today_files.h"

namespace qx::recfix_test {
namespace {

// The demonstration's Encrypt in its old layout, and the same records in today's layout
// (SysIDs 1..36).
const std::string kOldLayout = std::string(FIXTURE_DIR) + "/encrypt-v3-old-layout.TPS";
const std::string kCurrentLayout = std::string(FIXTURE_DIR) + "/encrypt-v3-current.TPS";

// Adds owner write so the copy can be updated and rewritten. copy_file fails if `to` already
// exists, which is why each test copies into a fresh TempDir.
void CopyTo(const std::string& from, const std::string& to) {
  std::filesystem::copy_file(from, to);
  std::filesystem::permissions(to, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

// Every record of today's Encrypt in record order.
std::vector<EncryptRecord> ReadAll(FileDecl& f) {
  // Reads with NEXT until it reports an error. Any error other than kRecordNotAvailable fails the
  // test, but the records read so far are still returned.
  std::vector<EncryptRecord> records;
  SETfile(f);
  for (;;) {
    NEXT(f);
    if (RtErrorCode() != 0) break;
    records.push_back(f.Record<EncryptRecord>());
  }
  EXPECT_EQ(RtErrorCode(), kRecordNotAvailable);
  return records;
}

TEST(EarlierEngineFiles, ACurrentLayoutFileOpensReadsAndUpdatesInItsOwnFormat) {
  TempDir dir;
  const std::string path = dir / "ENCRYPT.TPS";
  CopyTo(kCurrentLayout, path);
  // The first 16 bytes are the file's salt. They are compared after the update to show the file
  // was not rewritten in another format.
  const std::string salt = FileBytes(path).substr(0, 16);
  auto f = MakeTodayDecl(Today::kEncrypt, dir / "ENCRYPT");
  OPEN(*f, 0x42);
  ASSERT_EQ(RtErrorCode(), 0) << RtPushFileErrorText();
  std::vector<EncryptRecord> records = ReadAll(*f);
  ASSERT_EQ(records.size(), 36u);
  for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].SYSID, static_cast<LONG>(i + 1));

  SETfile(*f);
  // After SETfile, five NEXTs land on the fifth record, index 4. after[4] checks the change and
  // after[5] checks that its neighbour is untouched.
  for (int i = 0; i < 5; ++i) NEXT(*f);
  f->Record<EncryptRecord>().NAME = "Changed";
  PUT(*f);
  EXPECT_EQ(RtErrorCode(), 0) << RtPushFileErrorText();
  CLOSE(*f);

  OPEN(*f, 0x40);
  ASSERT_EQ(RtErrorCode(), 0) << RtPushFileErrorText();
  const std::vector<EncryptRecord> after = ReadAll(*f);
  CLOSE(*f);
  ASSERT_EQ(after.size(), 36u);
  EXPECT_EQ(after[4].NAME.clipped(), "Changed");
  EXPECT_EQ(after[5].NAME.clipped(), records[5].NAME.clipped());
  const std::string bytes = FileBytes(path);
  EXPECT_EQ(bytes.substr(0, 16), salt) << "the file keeps its own format";
  // A size that is not a multiple of 4096 shows the file still has the earlier engine's smaller
  // pages.
  EXPECT_NE(bytes.size() % 4096, 0u);
}

TEST(EarlierEngineFiles, AnOldLayoutFileConvertsWithEveryRecordIntoTheCurrentFormat) {
  TempDir dir;
  const std::string path = dir / "ENCRYPT.TPS";
  CopyTo(kOldLayout, path);
  const std::string old = FileBytes(path);
  auto example = MakeTodayDecl(Today::kEncrypt, dir / "ENCRYPT.tpe");
  CREATE(*example);
  ASSERT_EQ(RtErrorCode(), 0);
  // The owner password "xk" is given both for the old data file and for the example.
  const RunResult run = RunRecfix(dir.path(), {"ENCRYPT.TPS?xk", "/K", "/E:ENCRYPT.tpe?xk", "/A"});
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;

  auto converted = MakeTodayDecl(Today::kEncrypt, dir / "ENCRYPT");
  OPEN(*converted, 0x40);
  ASSERT_EQ(RtErrorCode(), 0) << RtPushFileErrorText();
  const std::vector<EncryptRecord> records = ReadAll(*converted);
  CLOSE(*converted);
  // The reference copy needs its own directory because the converted file already holds the name
  // ENCRYPT.TPS in `dir`.
  TempDir reference;
  CopyTo(kCurrentLayout, reference / "ENCRYPT.TPS");
  auto expected = MakeTodayDecl(Today::kEncrypt, reference / "ENCRYPT");
  OPEN(*expected, 0x40);
  const std::vector<EncryptRecord> want = ReadAll(*expected);
  CLOSE(*expected);
  ASSERT_EQ(records.size(), 36u);
  ASSERT_EQ(want.size(), 36u);
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].CUSID, want[i].CUSID);
    EXPECT_EQ(records[i].NAME.clipped(), want[i].NAME.clipped());
    EXPECT_EQ(records[i].SUBURB.clipped(), want[i].SUBURB.clipped());
    EXPECT_EQ(records[i].PHONE.clipped(), want[i].PHONE.clipped());
    EXPECT_EQ(records[i].STARTDATE, want[i].STARTDATE);
  }
  const std::string bytes = FileBytes(path);
  // The converted file is in the current format: its pages make the size a multiple of 4096, and
  // its salt differs from the old file's first 16 bytes.
  EXPECT_EQ(bytes.size() % 4096, 0u) << "the current format's pages";
  EXPECT_NE(bytes.substr(0, 16), old.substr(0, 16)) << "a salt of its own";
}

}  // namespace
}  // namespace qx::recfix_test
