// Reading in record order and key order: optional, duplicate and case-insensitive keys,
// the places SET, SETkeykey and RESET leave, positions, REGET, views and read-ahead.
#include <gtest/gtest.h>

#include "tests/store/test_files.h"

namespace qx::testing {
namespace {

// Fixture whose SetUp builds a fresh STANDRD file in a temporary directory of its own for each
// test, opens it with 0x42 and adds six records, so every test starts from the same record and key
// orders.
class OrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f_ = MakeStandrd(dir_ / "STANDRD");
    CREATE(*f_);
    OPEN(*f_, 0x42);
    // A fatal failure here ends SetUp, and googletest then skips the test body.
    ASSERT_EQ(RtErrorCode(), 0);
    // Record order 1..6; by name: Adams(4) jones(2) Jones(5) SMITH(3) Smith(6); record 1
    // has a blank name and is in no name order; record 4 has CUSID 0 and is in no id order.
    AddStandrd(*f_, 30, "");
    AddStandrd(*f_, 20, "jones");
    AddStandrd(*f_, 10, "SMITH");
    AddStandrd(*f_, 0, "Adams");
    AddStandrd(*f_, 20, "Jones");
    AddStandrd(*f_, 10, "Smith");
  }
  // Runs after every test, passed or failed, so no file is left open.
  void TearDown() override { CLOSE(*f_); }
  // The callback picks the order and starting place; ReadAll then calls NEXT repeatedly, and the
  // tests compare what it returns with lists of CUSIDs.
  std::vector<LONG> Forward(std::function<void()> set) {
    set();
    return ReadAll(*f_, [&] { NEXT(*f_); });
  }
  std::vector<LONG> Backward(std::function<void()> set) {
    set();
    return ReadAll(*f_, [&] { PREVIOUS(*f_); });
  }
  // Index 0 is the name key and index 1 the CUSID key, as the orders expected below bear out.
  Key& byName() { return f_->key(0); }
  Key& byId() { return f_->key(1); }
  StandrdRecord& rec() { return f_->Record<StandrdRecord>(); }

  TempDir dir_;
  // Declared after dir_, so it is destroyed first and the file declaration goes before its
  // directory.
  std::unique_ptr<FileDecl> f_;
};

using Ids = std::vector<LONG>;

TEST_F(OrderTest, OrdersFromEitherEnd) {
  // Record order gives the CUSIDs in the order they were added; backward is the exact reverse.
  EXPECT_EQ(Forward([&] { SETfile(*f_); }), (Ids{30, 20, 10, 0, 20, 10}));
  EXPECT_EQ(Backward([&] { SETfile(*f_); }), (Ids{10, 20, 0, 10, 20, 30}));
  // Blank name left out; jones/Jones and SMITH/Smith are equal values, ties in record order.
  EXPECT_EQ(Forward([&] { SETkey(byName()); }), (Ids{0, 20, 20, 10, 10}));
  EXPECT_EQ(Backward([&] { SETkey(byName()); }), (Ids{10, 10, 20, 20, 0}));
  // CUSID 0 left out; duplicates kept.
  EXPECT_EQ(Forward([&] { SETkey(byId()); }), (Ids{10, 10, 20, 20, 30}));
}

// The id order has five entries, so the sixth NEXT runs off the end; a further NEXT still fails
// rather than wrapping round.
TEST_F(OrderTest, PastEitherEndIs33AndTurnsBack) {
  SETkey(byId());
  for (int i = 0; i < 5; ++i) NEXT(*f_);
  NEXT(*f_);
  EXPECT_EQ(RtErrorCode(), kRecordNotAvailable);
  NEXT(*f_);
  EXPECT_EQ(RtErrorCode(), kRecordNotAvailable);
  PREVIOUS(*f_);
  EXPECT_EQ(RtErrorCode(), 0);
  EXPECT_EQ(rec().CUSID, 30) << "after the end PREVIOUS reads the last";
  // From record order's start, the first PREVIOUS reads record 6 and the second record 5, whose
  // CUSID is 20.
  SETfile(*f_);
  PREVIOUS(*f_);
  PREVIOUS(*f_);
  EXPECT_EQ(rec().CUSID, 20);
}

TEST_F(OrderTest, SetKeyKeyStartsAtTheBufferValueWithoutRegardToCase) {
  struct Case {
    const char* name;
    Ids forward;
    Ids backward;
  };
  // Forward starts at the first name not below the buffer value, and backward at the last name not
  // above it, ignoring case. For "K", forward starts at SMITH (10, 10) and backward at Jones, then
  // jones, then Adams (20, 20, 0). An empty name puts every entry after the start and none before
  // it.
  const Case cases[] = {
      {"JONES", {20, 20, 10, 10}, {20, 20, 0}},
      {"smith", {10, 10}, {10, 10, 20, 20, 0}},
      {"K", {10, 10}, {20, 20, 0}},
      {"Zed", {}, {10, 10, 20, 20, 0}},
      {"", {0, 20, 20, 10, 10}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Forward([&] { rec().NAME = c.name; SETkeykey(byName(), byName()); }), c.forward) << c.name;
    EXPECT_EQ(Backward([&] { rec().NAME = c.name; SETkeykey(byName(), byName()); }), c.backward) << c.name;
  }
  // Both arguments must be the same key.
  SETkeykey(byName(), byId());
  EXPECT_EQ(RtErrorCode(), kUnsupportedDriverFunction);
}

TEST_F(OrderTest, ResetReadsThePositionFirstInBothDirections) {
  SETkey(byName());
  NEXT(*f_);
  NEXT(*f_);  // jones (record 2)
  // Taken while jones is current, so the position names record 2 in the name order.
  const std::string keyPos = POSITIONkey(byName());
  const std::string filePos = POSITIONfile(*f_);
  EXPECT_LE(keyPos.size(), 512u);

  // NEXT and PREVIOUS after RESETkey each read the positioned record itself before moving on.
  RESETkey(byName(), keyPos);
  EXPECT_EQ(RtErrorCode(), 0);
  NEXT(*f_);
  EXPECT_EQ(rec().NAME.clipped(), "jones");
  NEXT(*f_);
  EXPECT_EQ(rec().NAME.clipped(), "Jones") << "key order kept after RESETkey";
  RESETkey(byName(), keyPos);
  PREVIOUS(*f_);
  EXPECT_EQ(rec().NAME.clipped(), "jones");
  PREVIOUS(*f_);
  EXPECT_EQ(rec().NAME.clipped(), "Adams");

  // The first NEXT rereads record 2 and the second reads record 3, SMITH, in record order rather
  // than name order.
  RESETfile(*f_, filePos);
  NEXT(*f_);
  NEXT(*f_);
  EXPECT_EQ(rec().NAME.clipped(), "SMITH") << "record order after RESETfile";
  // keyPos is rejected both by the file and by the CUSID key.
  RESETfile(*f_, keyPos);
  EXPECT_EQ(RtErrorCode(), kRecordNotFound) << "a file takes record positions only";
  RESETkey(byId(), keyPos);
  EXPECT_EQ(RtErrorCode(), kRecordNotFound) << "a position of another key";
}

TEST_F(OrderTest, ResetToADeletedRecordGoesOnFromItsPlace) {
  SETkey(byName());
  NEXT(*f_);
  NEXT(*f_);  // jones, record 2
  const std::string pos = POSITIONkey(byName());
  // The position outlives the record; RESETkey still places the order where jones stood, between
  // Adams and Jones.
  DELETE(*f_);
  RESETkey(byName(), pos);
  NEXT(*f_);
  EXPECT_EQ(rec().NAME.clipped(), "Jones");
  RESETkey(byName(), pos);
  PREVIOUS(*f_);
  EXPECT_EQ(rec().NAME.clipped(), "Adams");
  // A REGET of the deleted record fails and clears the current record, which the following PUT
  // shows.
  REGETkey(byName(), pos);
  EXPECT_EQ(RtErrorCode(), kRecordNotFound);
  PUT(*f_);
  EXPECT_EQ(RtErrorCode(), kRecordNotAvailable) << "a failed REGET leaves no current record";
}

TEST_F(OrderTest, RegetReadsWithoutMovingTheOrder) {
  SETfile(*f_);
  NEXT(*f_);
  const std::string first = POSITIONfile(*f_);
  NEXT(*f_);
  // REGETfile loads record 1 but leaves the order's place at record 2, so the next NEXT reads
  // record 3, CUSID 10.
  REGETfile(*f_, first);
  EXPECT_EQ(rec().CUSID, 30);
  NEXT(*f_);
  EXPECT_EQ(rec().CUSID, 10) << "NEXT goes on after the second record";
  SETkey(byName());
  NEXT(*f_);
  const std::string keyPos = POSITIONkey(byName());
  // The file accepts a position made by one of its keys.
  REGETfile(*f_, keyPos);
  EXPECT_EQ(RtErrorCode(), 0) << "REGETfile takes a key position of the file";
  REGETkey(byName(), first);
  EXPECT_EQ(RtErrorCode(), kRecordNotFound) << "REGETkey takes positions of its key only";
}

TEST_F(OrderTest, PositionKeyAfterAddNamesTheAddedRecord) {
  AddStandrd(*f_, 15, "Brown");
  // Taken straight after the add, with no read, it names Brown, which sorts between Adams and
  // jones.
  const std::string pos = POSITIONkey(byName());
  RESETkey(byName(), pos);
  NEXT(*f_);
  EXPECT_EQ(rec().NAME.clipped(), "Brown");
  NEXT(*f_);
  EXPECT_EQ(rec().NAME.clipped(), "jones");
  // With pointer 0 there is no current record, so POSITIONfile returns an empty string and sets
  // kRecordNotAvailable.
  GETfileptr(*f_, 0);
  EXPECT_EQ(POSITIONfile(*f_), "");
  EXPECT_EQ(RtErrorCode(), kRecordNotAvailable);
}

TEST_F(OrderTest, QuickScanReadsTheSameRecordsAndSeesOwnWrites) {
  // A hundred extra records make the scans long enough that the read-ahead serves many of the
  // reads.
  for (int i = 0; i < 100; ++i) AddStandrd(*f_, 100 + i, "N" + std::to_string(1000 + i));
  SETkey(byName());
  const Ids plain = ReadAll(*f_, [&] { NEXT(*f_); });
  SEND(*f_, "QUICKSCAN=on");
  SETkey(byName());
  EXPECT_EQ(ReadAll(*f_, [&] { NEXT(*f_); }), plain);
  SETkey(byName());
  // Adams, then jones; the PREVIOUS that follows must come back to Adams.
  NEXT(*f_);
  NEXT(*f_);
  PREVIOUS(*f_);
  EXPECT_EQ(rec().NAME.clipped(), "Adams") << "a change of direction is not served from the read-ahead";
  NEXT(*f_);  // jones, record 2
  // Aaron sorts before Adams, moving the record behind the scan's place.
  rec().NAME = "Aaron";
  PUT(*f_);
  NEXT(*f_);
  EXPECT_EQ(rec().NAME.clipped(), "Jones") << "goes on after the old place";
  SETkey(byName());
  NEXT(*f_);
  EXPECT_EQ(rec().NAME.clipped(), "Aaron") << "the read-ahead does not hide the write";
  // Turned off before TearDown closes the file.
  SEND(*f_, "QUICKSCAN=off");
}

TEST_F(OrderTest, ViewReadsFromTheFilesOrderAndPlace) {
  RecordView view(*f_);
  // A view must be opened before it can be read.
  NEXT(view);
  EXPECT_EQ(RtErrorCode(), kFileNotOpen);
  rec().NAME = "JONES";
  // The view takes over the file's current order and place, here the name order starting at JONES.
  SETkeykey(byName(), byName());
  OPEN(view, 0x22);
  ASSERT_EQ(RtErrorCode(), 0);
  OPEN(view, 0x22);
  EXPECT_EQ(RtErrorCode(), kFileAlreadyOpen);
  NEXT(view);
  // The view reads into the file's record buffer, which is why rec() shows its records.
  NEXT(view);  // Jones, record 5
  EXPECT_EQ(rec().CUSID, 20);
  const std::string viewPos = POSITIONfile(view);
  EXPECT_EQ(viewPos[0], 'K') << "a view in key order gives key positions";
  NEXT(view);
  CLOSE(view);

  SETfile(*f_);
  OPEN(view, 0x22);
  // The view's key position restores name order, even though the file was switched to record
  // order.
  RESETfile(view, viewPos);
  EXPECT_EQ(RtErrorCode(), 0);
  NEXT(view);
  EXPECT_EQ(rec().NAME.clipped(), "Jones");
  NEXT(view);
  EXPECT_EQ(rec().NAME.clipped(), "SMITH") << "the view's position restores its key order";
  EXPECT_EQ(POSITIONfile(*f_), "R3") << "the file's position is the record order one";
  WATCH(view);
  // A watched REGET through the view is followed by an unwatched PUT through the file, which
  // succeeds.
  REGETfile(view, viewPos);
  rec().SUBURB = "Kew";
  PUT(*f_);
  EXPECT_EQ(RtErrorCode(), 0);
  CLOSE(view);
  // A second CLOSE finds the view already closed.
  CLOSE(view);
  EXPECT_EQ(RtErrorCode(), kFileNotOpen);
}

// RESET to a record inside a run of equal names and reading on from it, forward and
// backward, with and without read-ahead: a few equal names before the place are passed
// over by one look-up, many by two, and either way the reads go on from the place.
TEST(DuplicateRunOrderTest, ResetInsideARunOfEqualNamesReadsOnFromThere) {
  // Each run length is tried with read-ahead both off and on, each time in a fresh directory.
  for (const int run : {1, 3, 6, 40}) {
    for (const bool quick : {false, true}) {
      SCOPED_TRACE(std::to_string(run) + " equal names" + (quick ? ", QUICKSCAN" : ""));
      TempDir dir;
      auto f = MakeStandrd(dir / "STANDRD");
      CREATE(*f);
      OPEN(*f, 0x42);
      // By name: Able (records 1, 2), then `run` times "Same" (3 ...), then Zed, Zulu.
      AddStandrd(*f, 1, "Able");
      AddStandrd(*f, 2, "Able");
      for (int i = 0; i < run; ++i) AddStandrd(*f, 3 + i, "Same");
      AddStandrd(*f, 3 + run, "Zed");
      AddStandrd(*f, 4 + run, "Zulu");
      // Two Able records, the run of Same records and two more make run + 4 records, and CUSID i
      // is always record i.
      const LONG total = 4 + run;
      auto& rec = f->Record<StandrdRecord>();
      Key& byName = f->key(0);
      if (quick) SEND(*f, "QUICKSCAN=on");
      // The first, middle and last records of the run; for run 6 these are 3, 6 and 8.
      for (const LONG at : {LONG{3}, LONG{3} + run / 2, LONG{2} + run}) {
        SETkey(byName);
        for (LONG i = 0; i < at; ++i) NEXT(*f);
        ASSERT_EQ(rec.CUSID, at);
        const std::string pos = POSITIONkey(byName);
        RESETkey(byName, pos);
        Ids forward, backward, wantForward, wantBackward;
        for (NEXT(*f); RtErrorCode() == 0; NEXT(*f)) forward.push_back(rec.CUSID);
        RESETkey(byName, pos);
        for (PREVIOUS(*f); RtErrorCode() == 0; PREVIOUS(*f)) backward.push_back(rec.CUSID);
        // Name order here matches CUSID order, ties falling in record order, so forward expects
        // at..total and backward at..1.
        for (LONG id = at; id <= total; ++id) wantForward.push_back(id);
        for (LONG id = at; id >= 1; --id) wantBackward.push_back(id);
        EXPECT_EQ(forward, wantForward) << "from record " << at;
        EXPECT_EQ(backward, wantBackward) << "from record " << at;
      }
      CLOSE(*f);
    }
  }
}

TEST(VarnameOrderTest, CompositeOptionalKeyNeedsEveryComponentEmpty) {
  TempDir dir;
  FileDecl varname("Varname", FileName(dir / "variable.tps"), "VAR", "", CreateThread(), StandrdLayout("VAR"),
                   VarnameKeys());
  CREATE(varname);
  OPEN(varname, 0x42);
  ASSERT_EQ(RtErrorCode(), 0);
  // Record 1 has only its suburb set and record 2 has nothing; both have CUSID 0.
  AddStandrd(varname, 0, "", "Richmond");  // only the suburb set
  AddStandrd(varname, 0, "", "");          // nothing set
  AddStandrd(varname, 3, "Lee", "");
  // Looked up in lower case here and in upper case below, both as the same key name.
  Key& all = *varname.FindKey("var:bycusidnamesuburb");
  SETkey(all);
  const Ids ids = ReadAll(varname, [&] { NEXT(varname); });
  // Only one 0 appears: record 1 is in the three-part key because its suburb is set, while record
  // 2, with every part empty, is not.
  EXPECT_EQ(ids, (Ids{0, 3}));
  SETkey(*varname.FindKey("VAR:BYCUSIDNAME"));
  // With both its parts empty, neither CUSID 0 record is in this key.
  EXPECT_EQ(ReadAll(varname, [&] { NEXT(varname); }), (Ids{3}));
  SETfile(varname);
  EXPECT_EQ(ReadAll(varname, [&] { NEXT(varname); }).size(), 3u);
  CLOSE(varname);
}

TEST(KeyImageOrderTest, NumbersSortByValue) {
  TempDir dir;
  auto f = MakeStandrd(dir / "NUMS");
  CREATE(*f);
  OPEN(*f, 0x42);
  // Written as -2147483647 - 1 so the most negative LONG stays an int expression; none of the
  // values is 0, so all seven are in the key.
  const LONG values[] = {5, -1, 2147483647, -2147483647 - 1, 256, -256, 1};
  for (LONG v : values) AddStandrd(*f, v, "x");
  SETkey(f->key(1));
  // Negative values come before positive ones, and 256 comes after 5, so the order follows the
  // numbers' values.
  EXPECT_EQ(ReadAll(*f, [&] { NEXT(*f); }), (Ids{-2147483647 - 1, -256, -1, 1, 5, 256, 2147483647}));
  CLOSE(*f);
}

}  // namespace
}  // namespace qx::testing
