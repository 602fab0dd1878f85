// A data file is untrusted input: a schema object the store does not make (planted by
// whoever wrote the file) never opens and never runs.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "tests/store/test_files.h"

namespace qx::testing {
namespace {

// Runs SQL on the file as another program could, keyed with `owner` when not empty.
void Plant(const std::string& path, const std::string& owner, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  if (!owner.empty()) {
    ASSERT_EQ(sqlite3_exec(db, ("PRAGMA key = '" + owner + "'").c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  }
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

class SchemaObjectsTest : public ::testing::Test {
 protected:
  // A Standrd with three records, enciphered under `owner` when not empty.
  std::unique_ptr<FileDecl> Make(const std::string& owner = "") {
    FileAttributes attrs = CreateThread();
    attrs.encrypt = !owner.empty();
    auto f = MakeStandrd(dir_ / "STANDRD", StandrdKeys(), owner, attrs);
    CREATE(*f);
    OPEN(*f, 0x42);
    for (LONG i = 1; i <= 3; ++i) AddStandrd(*f, i, "N" + std::to_string(i));
    CLOSE(*f);
    return f;
  }

  TempDir dir_;
};

TEST_F(SchemaObjectsTest, AnyObjectTheStoreDoesNotMakeIs36NamingIt) {
  struct Case {
    const char* what;
    const char* sql;
    const char* named;  // in the error's detail
  };
  const Case cases[] = {
      {"trigger",
       "CREATE TRIGGER t AFTER INSERT ON qx_record BEGIN DELETE FROM qx_record WHERE id <> new.id; END",
       "a trigger \"t\""},
      {"view", "CREATE VIEW v AS SELECT * FROM qx_record", "a view \"v\""},
      {"virtual table", "CREATE VIRTUAL TABLE vt USING rtree(id, a, b)", "a virtual table \"vt\""},
      {"another table", "CREATE TABLE extra(x)", "a table \"extra\""},
      {"another index", "CREATE INDEX extra_index ON qx_record(data)", "an index \"extra_index\""},
      {"an index in a key index's name", "DROP INDEX qx_key2; CREATE INDEX qx_key2 ON qx_record(data)",
       "an index \"qx_key2\""},
      {"a key index past the keys", "CREATE INDEX qx_key3 ON qx_record(k2)", "an index \"qx_key3\""},
      {"altered record table", "ALTER TABLE qx_record ADD COLUMN extra", "the table \"qx_record\" is not as"},
      {"altered layout table", "ALTER TABLE qx_field ADD COLUMN extra", "the table \"qx_field\" is not as"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto f = Make();
    const std::string path = dir_ / "STANDRD.TPS";
    Plant(path, "", c.sql);
    const std::string planted = FileBytes(path);
    for (const LONG mode : {0x42, 0x40}) {
      OPEN(*f, mode);
      EXPECT_EQ(RtErrorCode(), kInvalidDataFile);
      EXPECT_NE(RtPushFileErrorText().find(c.named), std::string::npos) << RtPushFileErrorText();
    }
    StoredLayout stored;
    EXPECT_EQ(ReadStoredLayout(dir_ / "STANDRD", "", &stored), kInvalidDataFile);
    BUILDfile(*f);
    EXPECT_EQ(RtErrorCode(), kInvalidDataFile);
    EXPECT_TRUE(FileBytes(path) == planted) << "the file changed";
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"STANDRD.TPS"});
  }
}

TEST_F(SchemaObjectsTest, AnEncipheredFileIsCheckedAsWell) {
  auto f = Make("xk");
  Plant(dir_ / "STANDRD.TPS", "xk", "CREATE TRIGGER t AFTER INSERT ON qx_record BEGIN DELETE FROM qx_record; END");
  OPEN(*f, 0x42);
  EXPECT_EQ(RtErrorCode(), kInvalidDataFile);
  EXPECT_NE(RtPushFileErrorText().find("a trigger \"t\""), std::string::npos) << RtPushFileErrorText();
}

// A trigger another program adds while the file is open reaches the open connection's
// schema, but the store's connections run none.
TEST_F(SchemaObjectsTest, ATriggerAddedWhileTheFileIsOpenNeverRuns) {
  auto f = Make();
  OPEN(*f, 0x42);
  ASSERT_EQ(RtErrorCode(), 0);
  Plant(dir_ / "STANDRD.TPS", "",
        "CREATE TRIGGER t AFTER INSERT ON qx_record BEGIN DELETE FROM qx_record WHERE id <> new.id; END");
  EXPECT_EQ(AddStandrd(*f, 4, "N4"), 0) << RtPushFileErrorText();
  SETfile(*f);
  EXPECT_EQ(ReadAll(*f, [&] { NEXT(*f); }), (std::vector<LONG>{1, 2, 3, 4}));
  CLOSE(*f);
}

// What the store itself makes passes: every key shape, and the file made before record
// pointers were kept from reuse (AFileWhosePointersCouldBeReusedIsUpgradedByItsFirstWriter).
TEST_F(SchemaObjectsTest, EveryKeyShapeTheStoreWritesPasses) {
  std::vector<KeyDef> keys;
  for (const bool dup : {false, true}) {
    for (const bool opt : {false, true}) {
      KeyDef k = DupOptNocase("STD:K" + std::to_string(keys.size()), {keys.size() % 2 ? "STD:NAME" : "STD:CUSID"});
      k.dup = dup;
      k.opt = opt;
      keys.push_back(k);
    }
  }
  auto f = MakeStandrd(dir_ / "KEYS", keys);
  CREATE(*f);
  OPEN(*f, 0x42);
  EXPECT_EQ(RtErrorCode(), 0) << RtPushFileErrorText();
  CLOSE(*f);
}

}  // namespace
}  // namespace qx::testing
