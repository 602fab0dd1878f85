// RECFIX refusing: command lines that do not fit, data and example files it cannot use,
// a data file another program holds or has open, a new key the records cannot fill, and a
// stale journal beside the data file that cannot be removed.
// In every case the exit code is not 0, standard error says why, and the directory is
// exactly as before: every file byte for byte, no work file left.
// The engine declares its keying functions only for builds that define this.
#define SQLITE_HAS_CODEC 1
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "tests/recfix/old_files.h"
#include "tests/recfix/recfix_runner.h"
#include "tests/recfix/today_files.h"
#include "tools/demodata/customers.h"
#include "tools/demodata/data_writer.h"
#include "tools/demodata/old_layouts.h"

namespace qx::recfix_test {
namespace {

using demodata::OldFile;

// A directory as the caller leaves it for RECFIX: the old Standrd and Encrypt files and
// their examples.
class RefusalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto& customers = demodata::DemoCustomers();
    for (OldFile kind : {OldFile::kStandrd, OldFile::kEncrypt}) {
      auto old = demodata::MakeOldDecl(kind, dir_ / std::string(demodata::DemoFileName(kind)));
      ASSERT_EQ(demodata::WriteDataFile(*old, customers.size(), [&](uint64_t i) { return customers[i]; }), 0);
    }
    for (auto [today, name] : {std::pair{Today::kStandrd, "STANDRD.tpe"}, std::pair{Today::kEncrypt, "ENCRYPT.tpe"}}) {
      auto example = MakeTodayDecl(today, dir_ / name);
      CREATE(*example);
      ASSERT_EQ(RtErrorCode(), 0);
    }
  }

  // UNIQUE.tpe: today's Standrd with STD:ByID a key without duplicates, which the
  // demonstration customers cannot fill (two share CUSID 20).
  void MakeUniqueIdExample() {
    auto shape = MakeTodayDecl(Today::kStandrd, dir_ / "UNIQUE.tpe");
    std::vector<KeyDef> keys = shape->keyDefs();
    keys[1].dup = false;
    FileDecl example("Standrd", FileName(dir_ / "UNIQUE.tpe"), "STD", "", shape->attributes(), shape->layout(), keys);
    CREATE(example);
    ASSERT_EQ(RtErrorCode(), 0);
  }

  // Every file of the directory with its bytes.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : dir_.Names()) files[name] = FileBytes(dir_ / name);
    return files;
  }

  // Runs RECFIX and checks that it refused and changed nothing.
  void ExpectRefusal(const std::vector<std::string>& words, int exitCode, const std::string& said) {
    const std::map<std::string, std::string> before = Snapshot();
    const RunResult run = RunRecfix(dir_.path(), words);
    EXPECT_EQ(run.exitCode, exitCode) << run.stderrText;
    EXPECT_NE(run.stderrText.find(said), std::string::npos) << "expected \"" << said << "\" in:\n" << run.stderrText;
    if (exitCode == 1) {
      // RECFIX's own words only: nothing of the engine's log.
      std::istringstream lines(run.stderrText);
      for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("RECFIX: ", 0), 0u) << line;
    }
    const std::map<std::string, std::string> after = Snapshot();
    EXPECT_EQ(after.size(), before.size()) << "files came or went";
    for (const auto& [name, bytes] : before) {
      const auto it = after.find(name);
      EXPECT_TRUE(it != after.end() && it->second == bytes) << name << " changed";
    }
  }

  TempDir dir_;
};

TEST_F(RefusalTest, CommandLinesThatDoNotFit) {
  struct Case {
    std::vector<std::string> words;
    const char* said;
  };
  const Case cases[] = {
      {{}, "no data file"},
      {{"STANDRD.tps?"}, "missing"},
      {{"STANDRD.tps?", "/K", "/A"}, "(/E:) is missing"},
      {{"STANDRD.tps?", "/E:STANDRD.tpe?", "/A"}, "/K is missing"},
      {{"STANDRD.tps?", "/K", "/E:STANDRD.tpe?"}, "/A is missing"},
      {{"STANDRD.tps?", "/K", "/K", "/E:STANDRD.tpe?", "/A"}, "given twice"},
      {{"STANDRD.tps?", "/K", "/E:STANDRD.tpe?", "/E:ENCRYPT.tpe?", "/A"}, "given twice"},
      {{"STANDRD.tps?", "/K", "/E:STANDRD.tpe?", "/A", "/X"}, "unknown word \"/X\""},
      {{"STANDRD.tps?", "/K", "/E:STANDRD.tpe?", "/A", "extra"}, "unknown word"},
      {{"STANDRD.tps?", "/K", "/E:?", "/A"}, "example file's name is empty"},
      {{"?", "/K", "/E:STANDRD.tpe?", "/A"}, "data file's name is empty"},
      {{"STANDRD.tps?", "/K", "STANDRD.tpe?", "/A"}, "unknown word"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& w : c.words) line += " " + w;
    SCOPED_TRACE("RECFIX" + line);
    ExpectRefusal(c.words, 2, c.said);
    ExpectRefusal(c.words, 2, "usage: RECFIX");
  }
}

TEST_F(RefusalTest, FilesItCannotUse) {
  std::ofstream(dir_ / "GARBAGE.tpe") << "this is not a data file";
  std::ofstream(dir_ / "GARBAGE.tps") << std::string(4096, 'x');
  // With ".TPS-journal" the name is longer than a name may be.
  const std::string longName(250, 'L');
  std::filesystem::copy_file(dir_ / "Standrd.TPS", dir_ / (longName + ".TPS"));
  struct Case {
    std::vector<std::string> words;
    const char* said;
  };
  const Case cases[] = {
      {{"MISSING.tps?", "/K", "/E:STANDRD.tpe?", "/A"}, "there is no such file"},
      {{"STANDRD.tps?", "/K", "/E:MISSING.tpe?", "/A"}, "example file MISSING.tpe cannot be read"},
      {{"NODIR\\STANDRD.tps?", "/K", "/E:STANDRD.tpe?", "/A"}, "directory does not exist"},
      {{"STANDRD.tps?", "/K", "/E:GARBAGE.tpe?", "/A"}, "not a data file"},
      {{"GARBAGE.tps?", "/K", "/E:STANDRD.tpe?", "/A"}, "not a data file"},
      {{"ENCRYPT.tps?xx", "/K", "/E:ENCRYPT.tpe?xk", "/A"}, "owner password is wrong"},
      {{"ENCRYPT.tps?", "/K", "/E:ENCRYPT.tpe?xk", "/A"}, "needs its owner password"},
      {{"ENCRYPT.tps?xk", "/K", "/E:ENCRYPT.tpe?", "/A"}, "needs its owner password"},
      {{"ENCRYPT.tps?xk", "/K", "/E:ENCRYPT.tpe?xy", "/A"}, "owner password is wrong"},
      {{longName + ".TPS?", "/K", "/E:STANDRD.tpe?", "/A"}, "its name is too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words[2]);
    ExpectRefusal(c.words, 1, c.said);
  }
}

// A FIFO or a device under a file's name: neither is read (a reader would wait on the
// FIFO, or read /dev/zero without end); each is said to be what it is.
TEST_F(RefusalTest, NamesThatLeadToNoRegularFile) {
  ASSERT_EQ(::mkfifo((dir_ / "FIFO.tps").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir_ / "ZERO.tps");
  const std::string standrd = FileBytes(dir_ / "Standrd.TPS");
  const std::vector<std::string> names = dir_.Names();
  const struct {
    std::vector<std::string> words;
    const char* said;
  } cases[] = {
      {{"FIFO.tps?", "/K", "/E:STANDRD.tpe?", "/A"}, "the data file cannot be read: error 36"},
      {{"STANDRD.tps?", "/K", "/E:FIFO.tps?", "/A"}, "the example file FIFO.tps cannot be read: error 36"},
      {{"ZERO.tps?", "/K", "/E:STANDRD.tpe?", "/A"}, "the data file cannot be read: error 36"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words[2]);
    const RunResult run = RunRecfix(dir_.path(), c.words);
    EXPECT_EQ(run.exitCode, 1) << run.stderrText;
    EXPECT_NE(run.stderrText.find(c.said), std::string::npos) << run.stderrText;
    const char* what = c.words[0] == "ZERO.tps?" ? "leads to a device" : "leads to a FIFO";
    EXPECT_NE(run.stderrText.find(what), std::string::npos) << run.stderrText;
    EXPECT_TRUE(FileBytes(dir_ / "Standrd.TPS") == standrd);
    EXPECT_EQ(dir_.Names(), names);
  }
}

// A file this user may not read: said so, not taken for a wrong password.
TEST_F(RefusalTest, AFileThisUserMayNotRead) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  std::filesystem::permissions(dir_ / "Standrd.TPS", std::filesystem::perms::none);
  ExpectRefusal({"STANDRD.tps?", "/K", "/E:STANDRD.tpe?", "/A"}, 1, "this user may not read it");
  std::filesystem::permissions(dir_ / "Standrd.TPS", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// An example that shares no field with the data file would leave every record zero or
// blank: refused, and said why.
TEST_F(RefusalTest, AnExampleThatKeepsNoField) {
  RecordLayout other;
  other.AddField("OTH:AMOUNT", FieldType::kLong);
  other.AddField("OTH:NAME", FieldType::kLong);  // the data file's NAME is text
  KeyDef byAmount;
  byAmount.name = "OTH:BYAMOUNT";
  byAmount.components = {"OTH:AMOUNT"};
  FileAttributes a;
  a.create = true;
  FileDecl example("Other", FileName(dir_ / "OTHER.tpe"), "OTH", "", a, other, {byAmount});
  CREATE(example);
  ASSERT_EQ(RtErrorCode(), 0);
  ExpectRefusal({"STANDRD.tps?", "/K", "/E:OTHER.tpe?", "/A"}, 1, "the conversion would keep nothing of its records");
}

// A name that does not say which file it means (two files differ only in letter case) or
// that names a directory: refused before anything is read, with the reason.
// A schema object the store does not make, in the data file or in the example, planted by
// whoever wrote the file: RECFIX names it and converts nothing.
TEST_F(RefusalTest, FilesHoldingSchemaObjectsOfAnotherMaker) {
  const auto plant = [&](const std::string& name, const std::string& owner, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / name).c_str(), &db), SQLITE_OK);
    if (!owner.empty()) sqlite3_key(db, owner.data(), static_cast<int>(owner.size()));
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  };
  plant("Standrd.TPS", "",
        "CREATE TRIGGER t AFTER INSERT ON qx_record BEGIN DELETE FROM qx_record WHERE id <> new.id; END");
  ExpectRefusal({"STANDRD.tps?", "/K", "/E:STANDRD.tpe?", "/A"}, 1, "a trigger \"t\"");
  plant("ENCRYPT.tpe", "xk", "CREATE VIEW v AS SELECT * FROM qx_record");
  ExpectRefusal({"ENCRYPT.tps?xk", "/K", "/E:ENCRYPT.tpe?xk", "/A"}, 1, "a view \"v\"");
}

TEST_F(RefusalTest, NamesThatSayNoOneFile) {
  std::filesystem::copy_file(dir_ / "Standrd.TPS", dir_ / "STANDRD.tps");
  std::filesystem::copy_file(dir_ / "ENCRYPT.tpe", dir_ / "Encrypt.TPE");
  std::filesystem::create_directory(dir_ / "FOLDER.tps");
  std::filesystem::create_directory(dir_ / "FOLDER.tpe");
  struct Case {
    std::vector<std::string> words;
    const char* said;
  };
  const Case cases[] = {
      {{"STANDRD.tps?", "/K", "/E:STANDRD.tpe?", "/A"},
       "RECFIX: STANDRD.tps: the data file cannot be used: its name is ambiguous: STANDRD.tps names several files "
       "that differ only in letter case (STANDRD.tps, Standrd.TPS); nothing is converted"},
      {{"standrd?", "/K", "/E:STANDRD.tpe?", "/A"}, "standrd.TPS names several files that differ only in letter case"},
      {{"ENCRYPT.tps?xk", "/K", "/E:encrypt.tpe?xk", "/A"},
       "the example file encrypt.tpe cannot be used: its name is ambiguous"},
      {{"FOLDER.tps?", "/K", "/E:STANDRD.tpe?", "/A"},
       "RECFIX: FOLDER.tps: the data file cannot be used: FOLDER.tps is a directory, not a data file; nothing is "
       "converted"},
      {{"folder?", "/K", "/E:STANDRD.tpe?", "/A"}, "FOLDER.tps is a directory"},
      {{"ENCRYPT.tps?xk", "/K", "/E:FOLDER.tpe?xk", "/A"}, "the example file FOLDER.tpe cannot be used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words[2]);
    ExpectRefusal(c.words, 1, c.said);
  }
}

TEST_F(RefusalTest, DataFileInUseByAnotherOpener) {
  struct Case {
    const char* label;
    bool hold;  // LOCK after OPEN
    LONG mode;
    const char* said;
  };
  for (const Case& c : {Case{"held", true, 0x22, "holds it locked"}, Case{"open, denying nothing", false, 0x42, "has it open"},
                        Case{"open for reading only", false, 0x40, "has it open"}}) {
    SCOPED_TRACE(c.label);
    auto old = demodata::MakeOldDecl(OldFile::kStandrd, dir_ / "STANDRD");
    OPEN(*old, c.mode);
    ASSERT_EQ(RtErrorCode(), 0);
    if (c.hold) {
      LOCK(*old);
      ASSERT_EQ(RtErrorCode(), 0);
    }
    ExpectRefusal({"STANDRD.tps?", "/K", "/E:STANDRD.tpe?", "/A"}, 1, c.said);
    CLOSE(*old);
  }
}

// A key without duplicates in the example while two records share its value: the keys
// cannot be built, so the data file stays old and the half-made work file goes.
TEST_F(RefusalTest, NewKeyTheRecordsCannotFill) {
  ASSERT_NO_FATAL_FAILURE(MakeUniqueIdExample());
  ExpectRefusal({"STANDRD.tps?", "/K", "/E:UNIQUE.tpe?", "/A"}, 1, "keys of the new file cannot be built");
}

// The same failure on a data file whose keys must be rebuilt (a bulk fill that ended
// before its keys were built): its records are read as they are, so the failure leaves
// it byte for byte as it was, keys still unbuilt.
TEST_F(RefusalTest, DataFileWhoseKeysMustBeRebuiltStaysAsItWasOnFailure) {
  auto old = demodata::MakeOldDecl(OldFile::kStandrd, dir_ / "BULK");
  ASSERT_NO_FATAL_FAILURE(WriteWithKeysUnbuilt(*old));
  ASSERT_NO_FATAL_FAILURE(MakeUniqueIdExample());
  ExpectRefusal({"BULK.tps?", "/K", "/E:UNIQUE.tpe?", "/A"}, 1, "keys of the new file cannot be built");
  OPEN(*old, 0x22);
  EXPECT_EQ(RtErrorCode(), kKeyFileMustBeRebuilt);
}

// The immutable attribute of a file, set while an instance lives: nobody may remove or
// rename the file then. Only a privileged process can set it, and not on every file
// system: set() tells.
class Immutable {
 public:
  explicit Immutable(const std::string& path) : path_(path) { set_ = Set(true); }
  ~Immutable() {
    if (set_) Set(false);
  }
  Immutable(const Immutable&) = delete;
  Immutable& operator=(const Immutable&) = delete;
  bool set() const { return set_; }

 private:
  bool Set(bool on) {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
  }
  std::string path_;
  bool set_ = false;
};

// A journal left beside the data file must not meet the new file under the same name:
// when it cannot be removed, the new file does not take the name.
TEST_F(RefusalTest, AStaleJournalThatCannotBeRemoved) {
  const std::string journal = dir_ / "Standrd.TPS-journal";
  std::ofstream(journal) << std::string(512, '\0');  // a writer's that never made it hot
  Immutable pinned(journal);
  if (!pinned.set()) GTEST_SKIP() << "the immutable attribute cannot be set here";
  ExpectRefusal({"STANDRD.tps?", "/K", "/E:STANDRD.tpe?", "/A"}, 1, "cannot remove the stale journal");
}

}  // namespace
}  // namespace qx::recfix_test
