// Data files whose stored layout or pages are damaged, each read by OPEN and given to the
// real RECFIX: OPEN reports 36 or 90 (with a detail), RECFIX refuses with a word and an
// exit code from 1 to 3, nothing crashes, hangs or grows without bound, and the file is
// byte for byte as it was, with nothing left beside it. Every column of every layout
// table is damaged in turn with values no file of the store holds.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/recfix/recfix_runner.h"
#include "tests/recfix/today_files.h"
#include "tools/demodata/customers.h"
#include "tools/demodata/data_writer.h"
#include "tools/demodata/old_layouts.h"

namespace qx::recfix_test {
namespace {

using demodata::OldFile;

// Runs `sql` on a copy of `bytes` (a plain data file) and returns the copy's bytes.
std::string Altered(const TempDir& dir, const std::string& bytes, const std::string& sql) {
  const std::string path = dir / "altered.db";
  testing::WriteBytes(path, bytes);
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
  std::string out = FileBytes(path);
  std::filesystem::remove(path);
  return out;
}

// The page size and the root page of `object` in a plain data file.
std::pair<long, long> PageOf(const TempDir& dir, const std::string& bytes, const std::string& object) {
  const std::string path = dir / "probe.db";
  testing::WriteBytes(path, bytes);
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  auto number = [&](const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    const long n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
    return n;
  };
  const std::pair<long, long> out{number("PRAGMA page_size"),
                                  number("SELECT rootpage FROM sqlite_master WHERE name = '" + object + "'")};
  sqlite3_close(db);
  std::filesystem::remove(path);
  return out;
}

// `bytes` with `length` bytes at `offset` within the root page of `object` set to `value`.
std::string Flipped(const TempDir& dir, const std::string& bytes, const std::string& object, size_t offset,
                    size_t length, char value) {
  const auto [pageSize, root] = PageOf(dir, bytes, object);
  EXPECT_GT(root, 1) << object;
  std::string out = bytes;
  for (size_t i = 0; i < length; ++i) out.at(static_cast<size_t>((root - 1) * pageSize) + offset + i) = value;
  return out;
}

TEST(DamagedLayoutTest, OpenAndRecfixRefuseWithAWordAndTheFileUnchanged) {
  TempDir dir;
  const auto& customers = demodata::DemoCustomers();
  auto old = demodata::MakeOldDecl(OldFile::kStandrd, dir / "GOOD.TPS");
  ASSERT_EQ(demodata::WriteDataFile(*old, customers.size(), [&](uint64_t i) { return customers[i]; }), 0);
  const std::string good = FileBytes(dir / "GOOD.TPS");
  std::filesystem::remove(dir / "GOOD.TPS");
  auto example = MakeTodayDecl(Today::kStandrd, dir / "STANDRD.tpe");
  CREATE(*example);
  ASSERT_EQ(RtErrorCode(), 0);

  struct Case {
    std::string what;
    std::string bytes;
  };
  std::vector<Case> cases;
  // Values no layout table of the store holds, column by column; each stays what it is
  // under the column's type affinity (an integer column turns '1' into 1, a text column
  // 5 into '5', so those are left out), and NOT NULL columns cannot take NULL.
  const struct {
    const char* table;
    const char* column;
    const char* where;
    std::vector<const char*> values;
  } columns[] = {
      {"qx_file", "value", "item = 'record_length'", {"-1", "0", "108000000", "'x'", "10.5", "X'00'"}},
      {"qx_field", "no", "no = 2", {"7", "0", "-3"}},
      {"qx_field", "name", "no = 2", {"''", "'STD:CUSID'", "'std:cusid'", "X'41'"}},
      {"qx_field", "type", "no = 2", {"''", "'TEXT'", "'string'", "3"}},
      {"qx_field", "width", "no = 2", {"-1", "-100", "0", "100000000", "9223372036854775807", "'x'", "20.5", "X'14'"}},
      {"qx_field", "width", "no = 1", {"8", "0", "-4"}},
      {"qx_key", "no", "no = 2", {"9", "0"}},
      {"qx_key", "name", "no = 2", {"''", "'STD:BYNAME'", "X'41'"}},
      {"qx_key", "dup", "no = 1", {"2", "-1", "'yes'"}},
      {"qx_key", "opt", "no = 1", {"2", "0.5"}},
      {"qx_key", "nocase", "no = 1", {"7"}},
      {"qx_key", "is_primary", "no = 1", {"-1"}},
      {"qx_key", "auto_number", "no = 1", {"3", "0.5"}},
      {"qx_key", "state", "no = 1", {"3", "-1", "'sound'"}},
      {"qx_key_part", "key", "key = 1", {"99", "0", "-1", "'one'"}},
      {"qx_key_part", "seq", "key = 2 AND seq = 2", {"3", "0", "'two'"}},
      {"qx_key_part", "field", "key = 1", {"0", "-1", "7", "1000000000", "'two'", "2.5"}},
      {"qx_key_part", "field", "key = 2 AND seq = 2", {"5"}},  // the key's first part's field again
  };
  for (const auto& c : columns) {
    for (const char* v : c.values) {
      const std::string sql = std::string("UPDATE ") + c.table + " SET " + c.column + " = " + v + " WHERE " + c.where;
      cases.push_back({sql, Altered(dir, good, sql)});
    }
  }
  for (const char* sql : {
           "DELETE FROM qx_field",
           "DELETE FROM qx_field WHERE no = 6",
           "DELETE FROM qx_file WHERE item = 'record_length'",
           "DELETE FROM qx_key_part WHERE key = 3",
           "INSERT INTO qx_key_part VALUES(9, 1, 1)",
           "UPDATE qx_record SET data = substr(data, 1, 10) WHERE id = (SELECT min(id) FROM qx_record)",
           "UPDATE qx_record SET data = data || X'00' WHERE id = (SELECT max(id) FROM qx_record)",
           "UPDATE qx_record SET data = 'text' WHERE id = (SELECT min(id) FROM qx_record)",
           "UPDATE qx_record SET data = substr(data, 1, 50) WHERE id = 5",
       }) {
    cases.push_back({sql, Altered(dir, good, sql)});
  }
  // Pages: cut short, and the header of each table's root page made nonsense (its page
  // type, its cell count, its first cell pointer).
  cases.push_back({"cut to half", good.substr(0, good.size() / 2)});
  cases.push_back({"cut mid-page", good.substr(0, good.size() - 100)});
  cases.push_back({"cut to its header", good.substr(0, 100)});
  for (const char* table : {"qx_file", "qx_field", "qx_key", "qx_key_part", "qx_record"}) {
    cases.push_back({std::string("page type of ") + table, Flipped(dir, good, table, 0, 1, '\x55')});
    cases.push_back({std::string("cell count of ") + table, Flipped(dir, good, table, 3, 2, '\x7f')});
    cases.push_back({std::string("cell pointer of ") + table, Flipped(dir, good, table, 8, 2, '\xff')});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / "BAD.TPS";
    testing::WriteBytes(path, c.bytes);

    // OPEN, or when the damage lies past what OPEN looks at, the reading of the records.
    auto decl = demodata::MakeOldDecl(OldFile::kStandrd, path);
    OPEN(*decl, 0x40);
    const bool opened = RtErrorCode() == 0;
    if (opened) {
      SETfile(*decl);
      do NEXT(*decl);
      while (RtErrorCode() == 0);
    }
    const LONG code = RtErrorCode();
    const std::string detail = RtPushFileErrorText();
    if (opened) CLOSE(*decl);
    EXPECT_TRUE(code == kInvalidDataFile || code == kFileSystemError) << code << " " << detail;
    EXPECT_FALSE(detail.empty());
    EXPECT_EQ(detail.find("not an error"), std::string::npos) << detail;

    const RunResult run = RunRecfix(dir.path(), {"BAD.TPS?", "/K", "/E:STANDRD.tpe?", "/A"});
    EXPECT_GE(run.exitCode, 1) << run.stderrText;
    EXPECT_LE(run.exitCode, 3) << run.stderrText;
    EXPECT_NE(run.stderrText.find("RECFIX: BAD.TPS: "), std::string::npos) << run.stderrText;
    EXPECT_EQ(run.stderrText.find("not an error"), std::string::npos) << run.stderrText;
    EXPECT_TRUE(FileBytes(path) == c.bytes) << "the file changed";
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"BAD.TPS", "STANDRD.tpe"}));
  }
}

}  // namespace
}  // namespace qx::recfix_test
