// PUT writes the index entries of the keys whose values it changes, and NEXT goes on after
// it from where it was: read one at a time, with QUICKSCAN, or inside a transaction.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "tests/store/test_files.h"

namespace qx::testing {
namespace {

using Ids = std::vector<LONG>;

enum class Mode { kPlain, kQuickScan, kTransaction };

const char* ModeName(Mode m) {
  return m == Mode::kPlain ? "one read at a time" : m == Mode::kQuickScan ? "QUICKSCAN" : "in a transaction";
}

// A Standrd file in a directory of its own, open with 42h.
class PutFile {
 public:
  PutFile() : f_(MakeStandrd(dir_ / "STANDRD")) {
    CREATE(*f_);
    OPEN(*f_, 0x42);
  }
  ~PutFile() {
    ROLLBACK();
    CLOSE(*f_);
  }
  FileDecl& f() { return *f_; }
  StandrdRecord& rec() { return f_->Record<StandrdRecord>(); }
  Key& byName() { return f_->key(0); }
  Key& byId() { return f_->key(1); }
  const TempDir& dir() const { return dir_; }
  void Begin(Mode m) {
    if (m == Mode::kQuickScan) {
      EXPECT_EQ(SEND(*f_, "QUICKSCAN=on"), "on");
    }
    if (m != Mode::kTransaction) return;
    LOGOUT(2, *f_);
    ASSERT_EQ(RtErrorCode(), 0);
  }
  void End(Mode m) {
    if (m == Mode::kQuickScan) {
      EXPECT_EQ(SEND(*f_, "QUICKSCAN=off"), "off");
    }
    if (m != Mode::kTransaction) return;
    COMMIT();
    ASSERT_EQ(RtErrorCode(), 0);
  }

 private:
  TempDir dir_;
  std::unique_ptr<FileDecl> f_;
};

// Names in an order of their own: record i (from 1) is named after (i * 37) mod 61.
std::string NameOf(LONG i) { return "N" + std::to_string(100 + (i * 37) % 61); }

// Each record read in record order or in name order is PUT back with a new suburb and a
// new CUSID (a key other than the order's): the reads give the records a plain read
// gives, each once, past the end of the first batch read ahead, and afterwards the CUSID
// order holds the new values and the name order is as it was.
TEST(PutTest, ReadingOnAfterPuttingEachRecordReadsEachOnce) {
  constexpr LONG kRecords = 60;
  constexpr LONG kFlip = 1000;  // CUSID c becomes kFlip - c
  for (bool keyOrder : {false, true}) {
    for (Mode mode : {Mode::kPlain, Mode::kQuickScan, Mode::kTransaction}) {
      SCOPED_TRACE(std::string(keyOrder ? "name order, " : "record order, ") + ModeName(mode));
      PutFile p;
      LOGOUT(2, p.f());
      for (LONG i = 1; i <= kRecords; ++i) ASSERT_EQ(AddStandrd(p.f(), i, NameOf(i), "Old"), 0);
      COMMIT();
      SETkey(p.byName());
      const Ids byNameBefore = ReadAll(p.f(), [&] { NEXT(p.f()); });
      const Ids recordOrder = RecordOrderIds(p.f());

      ASSERT_NO_FATAL_FAILURE(p.Begin(mode));
      keyOrder ? SETkey(p.byName()) : SETfile(p.f());
      Ids read;
      for (NEXT(p.f()); RtErrorCode() == 0 && read.size() <= kRecords; NEXT(p.f())) {
        read.push_back(p.rec().CUSID);
        p.rec().CUSID = kFlip - p.rec().CUSID;
        p.rec().SUBURB = "New";
        PUT(p.f());
        ASSERT_EQ(RtErrorCode(), 0) << RtPushFileErrorText();
      }
      EXPECT_EQ(RtErrorCode(), kRecordNotAvailable);
      ASSERT_NO_FATAL_FAILURE(p.End(mode));
      EXPECT_EQ(read, keyOrder ? byNameBefore : recordOrder);

      Ids want;
      for (LONG i = kRecords; i >= 1; --i) want.push_back(kFlip - i);
      SETkey(p.byId());
      EXPECT_EQ(ReadAll(p.f(), [&] { NEXT(p.f()); }), want) << "the changed key's entries follow the new values";
      SETkey(p.byName());
      Ids byName;
      for (NEXT(p.f()); RtErrorCode() == 0; NEXT(p.f())) {
        EXPECT_EQ(p.rec().SUBURB.clipped(), "New");
        byName.push_back(kFlip - p.rec().CUSID);
      }
      EXPECT_EQ(byName, byNameBefore) << "the unchanged key's order stands";
    }
  }
}

// A PUT that moves the current record in the order's key: NEXT goes on from the place
// the record was read at, and meets the record again where it now stands.
TEST(PutTest, ARecordMovedByItsPutIsMetAgainWhereItNowStands) {
  for (Mode mode : {Mode::kPlain, Mode::kQuickScan, Mode::kTransaction}) {
    SCOPED_TRACE(ModeName(mode));
    PutFile p;
    const char* names[] = {"A", "B", "C", "D", "E"};
    for (LONG i = 0; i < 5; ++i) ASSERT_EQ(AddStandrd(p.f(), i + 1, names[i]), 0);
    ASSERT_NO_FATAL_FAILURE(p.Begin(mode));
    SETkey(p.byName());
    NEXT(p.f());
    ASSERT_EQ(p.rec().NAME.clipped(), "A");
    p.rec().NAME = "Cc";  // forward, past B and C
    PUT(p.f());
    ASSERT_EQ(RtErrorCode(), 0);
    std::vector<std::string> read;
    for (NEXT(p.f()); RtErrorCode() == 0 && read.size() < 10; NEXT(p.f())) {
      read.push_back(std::string(p.rec().NAME.clipped()));
      if (read.back() == "D") {
        p.rec().NAME = "B2";  // backward, behind the place read at
        PUT(p.f());
        ASSERT_EQ(RtErrorCode(), 0);
      }
    }
    EXPECT_EQ(read, (std::vector<std::string>{"B", "C", "Cc", "D", "E"}));
    ASSERT_NO_FATAL_FAILURE(p.End(mode));
    SETkey(p.byName());
    EXPECT_EQ(ReadAll(p.f(), [&] { NEXT(p.f()); }), (Ids{2, 4, 3, 1, 5}));
  }
}

// Another opener changed a key of the record since it was read; an unwatched PUT that
// leaves that key as read writes it back whole, index entries included.
TEST(PutTest, AnUnwatchedPutOverAnotherOpenersKeyChangeWritesEveryKey) {
  PutFile p;
  ASSERT_EQ(AddStandrd(p.f(), 1, "Jones"), 0);
  ASSERT_EQ(AddStandrd(p.f(), 2, "Smith"), 0);
  ASSERT_EQ(AddStandrd(p.f(), 3, "Zed"), 0);
  SETfile(p.f());
  NEXT(p.f());
  NEXT(p.f());
  const std::string pos = POSITIONfile(p.f());
  std::thread([&] {
    auto other = MakeStandrd(p.dir() / "STANDRD");
    OPEN(*other, 0x42);
    REGETfile(*other, pos);
    other->Record<StandrdRecord>().NAME = "Zzz";
    other->Record<StandrdRecord>().CUSID = 9;
    PUT(*other);
    EXPECT_EQ(RtErrorCode(), 0);
    CLOSE(*other);
  }).join();
  p.rec().SUBURB = "Mine";
  PUT(p.f());
  ASSERT_EQ(RtErrorCode(), 0);
  SETkey(p.byName());
  std::vector<std::string> names;
  for (NEXT(p.f()); RtErrorCode() == 0; NEXT(p.f())) names.push_back(std::string(p.rec().NAME.clipped()));
  EXPECT_EQ(names, (std::vector<std::string>{"Jones", "Smith", "Zed"}));
  SETkey(p.byId());
  EXPECT_EQ(ReadAll(p.f(), [&] { NEXT(p.f()); }), (Ids{1, 2, 3}));
  p.rec().NAME = "Smith";
  SETkeykey(p.byName(), p.byName());
  NEXT(p.f());
  EXPECT_EQ(p.rec().CUSID, 2) << "found under the name it holds";
  EXPECT_EQ(p.rec().SUBURB.clipped(), "Mine");
}

// Another opener on a thread of its own (the store's instances are per thread): each
// Do runs its step there and returns when it is done.
class OtherOpener {
 public:
  OtherOpener() : thread_([this] { Serve(); }) {}
  ~OtherOpener() {
    Do(nullptr);
    thread_.join();
  }
  void Do(std::function<void()> step) {
    std::unique_lock<std::mutex> lock(mutex_);
    step_ = std::move(step);
    pending_ = true;
    cv_.notify_all();
    cv_.wait(lock, [&] { return !pending_; });
  }

 private:
  void Serve() {
    for (;;) {
      std::unique_lock<std::mutex> lock(mutex_);
      cv_.wait(lock, [&] { return pending_; });
      const bool last = !step_;
      if (step_) step_();
      pending_ = false;
      cv_.notify_all();
      if (last) return;
    }
  }
  std::mutex mutex_;
  std::condition_variable cv_;
  std::function<void()> step_;
  bool pending_ = false;
  std::thread thread_;
};

// A PUT of the current record unchanged: while the stored record is the one read it
// writes nothing (another opener that read it before can still PUT it watched); when
// another opener changed it since, it acts as any PUT: written over it unwatched, 89
// watched.
TEST(PutTest, APutOfTheRecordUnchangedWritesOnlyOverAnotherOpenersChange) {
  struct Case {
    const char* what;
    bool otherChangesFirst;
    bool watched;
    LONG code;
    const char* suburbAfter;
  };
  const Case cases[] = {
      {"nothing changed since the read", false, true, 0, "Later"},
      {"changed since, unwatched", true, false, 0, "Home"},
      {"changed since, watched", true, true, kRecordChanged, "Theirs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutFile p;
    ASSERT_EQ(AddStandrd(p.f(), 1, "Jones", "Home"), 0);
    const std::string pos = POSITIONfile(p.f());
    auto otherFile = MakeStandrd(p.dir() / "STANDRD");
    FileDecl& other = *otherFile;
    OtherOpener opener;
    // The other opener reads the record, watching it, before this one does.
    opener.Do([&] {
      OPEN(other, 0x42);
      WATCH(other);
      REGETfile(other, pos);
      EXPECT_EQ(RtErrorCode(), 0);
    });
    if (c.watched) WATCH(p.f());
    REGETfile(p.f(), pos);
    ASSERT_EQ(RtErrorCode(), 0);
    if (c.otherChangesFirst) {
      opener.Do([&] {
        other.Record<StandrdRecord>().SUBURB = "Theirs";
        PUT(other);
        EXPECT_EQ(RtErrorCode(), 0);
      });
    }
    PUT(p.f());
    EXPECT_EQ(RtErrorCode(), c.code);
    if (!c.otherChangesFirst) {
      // Nothing was written, so the other opener's watched PUT is not refused.
      opener.Do([&] {
        other.Record<StandrdRecord>().SUBURB = "Later";
        PUT(other);
        EXPECT_EQ(RtErrorCode(), 0);
      });
    }
    opener.Do([&] { CLOSE(other); });
    REGETfile(p.f(), pos);
    EXPECT_EQ(p.rec().SUBURB.clipped(), c.suburbAfter);
  }
}

}  // namespace
}  // namespace qx::testing
