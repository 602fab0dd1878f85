// The update forms of the real qxmora over its real browses, driven as a person would
// through the automation channel (headless): presses sent back to back while a form
// writes, a press while the write waits for another opener's lock, a refused entry left
// with OK or Enter, a form closing over its browse (cancelled, completed among equal keys,
// closed by the frame), returning to a browse from elsewhere, a resize while typing, the
// keys that ask for a close, and the channel's pointer and keys on a window not active.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo/data_files.h"
#include "runtime/store/file.h"
#include "runtime/sys/error_state.h"
#include "tests/demo_files/fixtures.h"
#include "tests/harness/harness.h"

namespace qx::testing {
namespace {

using nlohmann::json;

constexpr const char* kFrame = "P1$APPFRAME";
constexpr const char* kAdding = "Adding a Record";
constexpr const char* kChanging = "Changing a Record";

struct BrowseOf {
  const char* item;   // the Browse menu item
  const char* title;  // the browse window's title
  FileDecl* file;
  size_t idColumn, nameColumn, suburbColumn;  // list columns
};
const BrowseOf kStandrd = {"BrowseStandrdItem", "Browse Standard File", &Standrd, 0, 1, 2};
const BrowseOf kEncrypt = {"BrowseEncryptItem", "Browse Encrypted File", &Encrypt, 1, 2, 3};

// Forty-one customers: distinct names in alphabetical order but for two "Brown", numbers
// 1 to 41 in file order, more than three pages of the Standrd list.
std::vector<Customer> Customers() {
  static const char* const kNames[] = {
      "Adams", "Allen", "Baker", "Bell",   "Brown",  "Brown",  "Clark", "Cole",  "Davis", "Dunn",  "Evans",
      "Ford",  "Fox",   "Gray",  "Green",  "Hall",   "Hill",   "Irwin", "Jones", "Kelly", "King",  "Lane",
      "Lee",   "Moore", "Nash",  "Owen",   "Price",  "Quinn",  "Reed",  "Rose",  "Scott", "Smith", "Stone",
      "Turner", "Usher", "Vance", "Walsh", "White", "Young",  "Zane",  "Zito"};
  std::vector<Customer> out;
  for (const char* name : kNames) {
    Customer c;
    c.cusid = static_cast<LONG>(out.size()) + 1;
    c.name = name;
    c.suburb = "Suburb " + std::to_string(c.cusid);
    c.phone = "03 9000 " + std::to_string(1000 + c.cusid);
    c.startdate = 80000 + c.cusid;
    c.sysid = c.cusid;
    out.push_back(c);
  }
  return out;
}

// The file of `decl` holding Customers(): its name and bytes.
std::pair<std::string, std::string> CustomerFile(FileDecl& decl) {
  TempDir stage;
  ScopedChdir in(stage.path());
  EXPECT_EQ(WriteFile(decl, Customers()), 0) << decl.label();
  const std::vector<std::string> names = Names(stage.path());
  EXPECT_EQ(names.size(), 1u);
  return names.empty() ? std::pair<std::string, std::string>{} : std::pair{names[0], FileBytes(stage / names[0])};
}

// Another opener of the file (this process) holding its write lock for the scope's life.
class HeldLock {
 public:
  explicit HeldLock(FileDecl& file) : file_(file) {
    OPEN(file_, 0x42);
    if (RtErrorCode() != 0) return;
    LOGOUT(1, file_);
    held_ = RtErrorCode() == 0;
  }
  ~HeldLock() {
    if (held_) ROLLBACK();
    CLOSE(file_);
  }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  bool held() const { return held_; }

 private:
  FileDecl& file_;
  bool held_ = false;
};

class QxmoraForms : public ::testing::Test {
 protected:
  // Starts qxmora (again) on Standrd and Encrypt holding Customers().
  void Start() {
    ProgramRun::Options options;
    options.files = {CustomerFile(Standrd), CustomerFile(Encrypt)};
    std::string error;
    run = ProgramRun::Start(QXMORA_PATH, options, &error);
    ASSERT_TRUE(run) << error;
    ASSERT_FALSE(run->WaitFor({{"takes_input", kFrame}}, 30000).is_null()) << run->Stderr();
  }

  // Chooses the browse's menu item and returns the new browse window's id, its first page
  // shown.
  LONG OpenBrowse(const BrowseOf& browse) {
    Act({{"op", "menu"}, {"window", kFrame}, {"item", browse.item}});
    EXPECT_TRUE(run->WaitIdle()) << run->Stderr();
    LONG id = 0;
    const json open = run->Request({{"op", "windows"}});
    for (const json& w : open["windows"]) {
      if (w["title"] == browse.title) id = w["id"];  // the one opened last
    }
    EXPECT_NE(id, 0) << run->Stderr();
    return id;
  }
  // Starts qxmora, opens the browse and presses its Insert button; returns the browse's id.
  LONG StartInsert(const BrowseOf& browse) {
    Start();
    const LONG id = OpenBrowse(browse);
    Act({{"op", "press"}, {"window", {{"id", id}}}, {"control", "InsertButton"}});
    return id;
  }
  // A request that must succeed, sent once the program has done all the last one led to.
  void Act(json request) {
    ASSERT_TRUE(run->WaitIdle()) << run->Stderr();
    const json reply = run->Request(request);
    ASSERT_TRUE(Ok(reply)) << request.dump() << " " << reply.dump() << "\n" << run->Stderr();
  }
  json Window(LONG id) {
    EXPECT_TRUE(run->WaitIdle()) << run->Stderr();
    return run->Window({{"id", id}});
  }
  // The form `title` open on its browse, once it waits for the person.
  json Form(const char* title) {
    EXPECT_TRUE(run->WaitIdle()) << run->Stderr();
    return run->Window({{"title", title}});
  }
  // What the list shows: column `column` of each row, and the selected row's cells.
  static json List(const json& window) {
    const json list = Control(window, "BrowseList");
    return list.is_object() ? list["list"] : json();
  }
  static std::vector<std::string> Column(const json& window, size_t column) {
    std::vector<std::string> out;
    const json list = List(window);
    if (list.is_object()) {
      for (const json& r : list["rows"]) out.push_back(r["cells"][column]);
    }
    return out;
  }
  static std::vector<std::string> Selected(const json& window) {
    const json list = List(window);
    if (list.is_object()) {
      for (const json& r : list["rows"]) {
        if (r["selected"]) return r["cells"];
      }
    }
    return {};
  }
  static LONG SelectedRow(const json& window) {
    const json list = List(window);
    return list.is_object() ? list.value("selected_row", LONG{0}) : 0;
  }
  // The text control `field` of `window` shows; null when it has no such control.
  static json TextOf(const json& window, LONG field) {
    for (const json& c : window["controls"]) {
      if (c["field"] == field) return c["text"];
    }
    return nullptr;
  }
  // The newest log entry's sequence number.
  uint64_t LastLog() {
    uint64_t last = 0;
    const json log = run->Request({{"op", "log"}});
    for (const json& e : log["log"]) last = e["sequence"];
    return last;
  }
  // Closes the frame, waits for the program's end and reads `decl`'s records back.
  std::vector<Customer> StoredAtEnd(FileDecl& decl) {
    EXPECT_TRUE(Ok(run->Request({{"op", "close"}, {"window", kFrame}})));
    EXPECT_EQ(run->WaitForExit(20000), 0) << run->Stderr();
    ScopedChdir in(run->directory());
    std::vector<Customer> read;
    EXPECT_EQ(ReadFile(decl, &read), 0);
    return read;
  }
  static size_t Named(const std::vector<Customer>& customers, const std::string& name) {
    return static_cast<size_t>(
        std::count_if(customers.begin(), customers.end(), [&](const Customer& c) { return c.name == name; }));
  }

  std::unique_ptr<ProgramRun> run;
};

const json kOk = {{"op", "press"}, {"window", kAdding}, {"control", "OK"}};
const json kCancel = {{"op", "press"}, {"window", kAdding}, {"control", "Cancel"}};
const json kEnter = {{"op", "key"}, {"window", kAdding}, {"code", 13}};

// Presses sent back to back, the second reaching the form while it writes: one record is
// written, and the browse is told the insert completed (the new record is its selected row).
TEST_F(QxmoraForms, PressesBackToBackWriteOneRecord) {
  struct Case {
    const char* name;
    const BrowseOf& browse;
    std::vector<json> presses;
  } cases[] = {
      {"OK, OK", kStandrd, {kOk, kOk}},
      {"Enter, Enter", kStandrd, {kEnter, kEnter}},
      {"OK, Cancel", kStandrd, {kOk, kCancel}},
      {"OK, Cancel (placeholder)", kEncrypt, {kOk, kCancel}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LONG browse = StartInsert(c.browse);
    ASSERT_TRUE(Form(kAdding).is_object()) << run->Stderr();
    Act({{"op", "type"}, {"window", kAdding}, {"control", 4}, {"text", "777"}});
    Act({{"op", "type"}, {"window", kAdding}, {"control", 6}, {"text", "Zed"}, {"accept", false}});
    run->RequestTogether(c.presses);  // the second may find the form writing, and be refused
    EXPECT_TRUE(Form(kAdding).is_null()) << "the form has closed";
    const std::vector<std::string> selected = Selected(Window(browse));
    ASSERT_GT(selected.size(), c.browse.nameColumn);
    EXPECT_EQ(selected[c.browse.nameColumn], "Zed") << "the browse was told the insert completed";
    const std::vector<Customer> stored = StoredAtEnd(*c.browse.file);
    EXPECT_EQ(stored.size(), Customers().size() + 1);
    EXPECT_EQ(Named(stored, "Zed"), 1u);
  }
}

// A press while the write waits for another opener's lock: the form shows the wait cursor
// and takes no input; once the lock is free, the one record is written.
TEST_F(QxmoraForms, APressWhileTheWriteWaitsForALockIsRefused) {
  const LONG browse = StartInsert(kStandrd);
  ASSERT_TRUE(Form(kAdding).is_object()) << run->Stderr();
  Act({{"op", "type"}, {"window", kAdding}, {"control", 6}, {"text", "Zed"}});
  std::optional<HeldLock> held;
  {
    ScopedChdir in(run->directory());
    held.emplace(Standrd);
  }
  ASSERT_TRUE(held->held());
  const uint64_t before = LastLog();
  ASSERT_TRUE(Ok(run->Request(kOk)));
  const json cursor = run->WaitFor({{"log", "cursor"}, {"after", before}});
  ASSERT_TRUE(cursor.is_object()) << run->Stderr();
  EXPECT_EQ(cursor["detail"], "wait");
  const json form = run->Window({{"title", kAdding}});
  EXPECT_TRUE(form["wait_cursor"]);
  EXPECT_FALSE(form["takes_input"]);
  const json second = run->Request(kOk);
  EXPECT_FALSE(Ok(second)) << "no input while the form writes";
  EXPECT_EQ(second.value("error", ""), "the window takes no input now");
  held.reset();

  EXPECT_TRUE(Form(kAdding).is_null());
  EXPECT_EQ(Selected(Window(browse))[kStandrd.nameColumn], "Zed");
  const std::vector<Customer> stored = StoredAtEnd(Standrd);
  EXPECT_EQ(stored.size(), Customers().size() + 1);
  EXPECT_EQ(Named(stored, "Zed"), 1u);
}

// A value the entry refuses, left with OK or Enter without leaving the entry first: a beep,
// the entry selected again with its old value, the form still open; nothing is written.
TEST_F(QxmoraForms, ARefusedEntryLeftWithOkOrEnterKeepsTheFormOpen) {
  struct Case {
    const char* name;
    const BrowseOf& browse;
    LONG entry;
    const char* typed;
    const char* old;  // what the entry shows of the cleared record
    json press;
  } cases[] = {
      {"a day that does not exist, OK", kEncrypt, 12, "02/30/2024", "", kOk},
      {"letters in a number, Enter", kStandrd, 4, "12ab", "0", kEnter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartInsert(c.browse);
    ASSERT_TRUE(Form(kAdding).is_object()) << run->Stderr();
    Act({{"op", "type"}, {"window", kAdding}, {"control", 6}, {"text", "Zed"}});
    Act({{"op", "type"}, {"window", kAdding}, {"control", c.entry}, {"text", c.typed}, {"accept", false}});
    const uint64_t before = LastLog();
    Act(c.press);
    EXPECT_FALSE(run->WaitFor({{"log", "beep"}, {"after", before}}).is_null());
    const json form = Form(kAdding);
    ASSERT_TRUE(form.is_object()) << "the form stays open";
    EXPECT_TRUE(form["takes_input"]);
    EXPECT_EQ(form["focus"], c.entry) << "the refused entry is selected again";
    EXPECT_EQ(TextOf(form, c.entry), c.old) << "with its old value";
    Act(kCancel);
    EXPECT_TRUE(Form(kAdding).is_null());
    const std::vector<Customer> stored = StoredAtEnd(*c.browse.file);
    EXPECT_EQ(stored.size(), Customers().size());
    EXPECT_EQ(Named(stored, "Zed"), 0u);
  }
}

// The page and the selected row of a browse.
struct Place {
  std::vector<std::string> names;
  LONG row = 0;
  bool operator==(const Place&) const = default;
};

// A form closing over its browse hands the focus back without EVENT:GainFocus: a
// cancelled insert or change, and a change cancelled by the frame's set-path action, leave
// the page and the selected row where they were.
TEST_F(QxmoraForms, AFormClosedWithoutWritingLeavesThePageAndTheRow) {
  struct Case {
    const char* button;
    const char* form;
    json close;  // how the form goes
  } cases[] = {
      {"InsertButton", kAdding, {{"op", "press"}, {"window", kAdding}, {"control", "Cancel"}}},
      {"ChangeButton", kChanging, {{"op", "press"}, {"window", kChanging}, {"control", "Cancel"}}},
      {"ChangeButton", kChanging, {{"op", "press"}, {"window", kFrame}, {"control", "SetDataPathButton"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.close.dump());
    Start();
    const LONG browse = OpenBrowse(kStandrd);
    Act({{"op", "key"}, {"window", {{"id", browse}}}, {"control", "BrowseList"}, {"code", 0x22}});  // PageDown
    Act({{"op", "pick"}, {"window", {{"id", browse}}}, {"control", "BrowseList"}, {"row", 5}});
    const json shown = Window(browse);
    const Place before{Column(shown, kStandrd.nameColumn), SelectedRow(shown)};
    ASSERT_EQ(before.row, 5);
    ASSERT_EQ(before.names.front(), "Ford") << "the second page";

    Act({{"op", "press"}, {"window", {{"id", browse}}}, {"control", c.button}});
    ASSERT_TRUE(Form(c.form).is_object()) << run->Stderr();
    Act(c.close);
    EXPECT_TRUE(Form(c.form).is_null());
    const json after = Window(browse);
    ASSERT_TRUE(after.is_object()) << "the browse stays open";
    EXPECT_EQ((Place{Column(after, kStandrd.nameColumn), SelectedRow(after)}), before);
  }
}

// A completed change makes the written record the selected row, even among equal keys.
TEST_F(QxmoraForms, AChangeOfTheSecondOfTwoEqualKeysSelectsThatRecord) {
  Start();
  const LONG browse = OpenBrowse(kStandrd);
  Act({{"op", "pick"}, {"window", {{"id", browse}}}, {"control", "BrowseList"}, {"row", 6}});
  ASSERT_EQ(Selected(Window(browse)), (std::vector<std::string>{"6", "Brown", "Suburb 6"}));
  Act({{"op", "press"}, {"window", {{"id", browse}}}, {"control", "ChangeButton"}});
  ASSERT_TRUE(Form(kChanging).is_object()) << run->Stderr();
  Act({{"op", "type"}, {"window", kChanging}, {"control", 8}, {"text", "Elsewhere"}});
  Act({{"op", "press"}, {"window", kChanging}, {"control", "OK"}});
  EXPECT_TRUE(Form(kChanging).is_null());
  EXPECT_EQ(Selected(Window(browse)), (std::vector<std::string>{"6", "Brown", "Elsewhere"}));
}

// A browse that gets the focus back from the frame or from another browse rebuilds its
// page, and shows what the other browse changed meanwhile.
TEST_F(QxmoraForms, ABrowseReturnedToFromElsewhereShowsOtherChanges) {
  Start();
  const LONG first = OpenBrowse(kStandrd);
  const LONG second = OpenBrowse(kStandrd);
  const auto suburbOf = [&](LONG browse, const std::string& name) {
    const json w = Window(browse);
    const std::vector<std::string> names = Column(w, kStandrd.nameColumn);
    const auto at = std::find(names.begin(), names.end(), name);
    return at == names.end() ? std::string("(not shown)") : Column(w, kStandrd.suburbColumn)[at - names.begin()];
  };
  struct Case {
    const char* from;  // what the person worked in before returning to the first browse
    LONG number;       // the customer changed in the second browse
    const char* name;
  } cases[] = {{"the frame", 3, "Baker"}, {"another browse", 4, "Bell"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    Act({{"op", "activate"}, {"window", {{"id", second}}}});
    const std::vector<std::string> shown = Column(Window(second), kStandrd.nameColumn);
    const auto row = std::find(shown.begin(), shown.end(), c.name) - shown.begin() + 1;
    Act({{"op", "pick"}, {"window", {{"id", second}}}, {"control", "BrowseList"}, {"row", row}});
    Act({{"op", "press"}, {"window", {{"id", second}}}, {"control", "ChangeButton"}});
    ASSERT_TRUE(Form(kChanging).is_object()) << run->Stderr();
    Act({{"op", "type"}, {"window", kChanging}, {"control", 8}, {"text", "Changed"}});
    Act({{"op", "press"}, {"window", kChanging}, {"control", "OK"}});
    ASSERT_EQ(suburbOf(second, c.name), "Changed");
    EXPECT_EQ(suburbOf(first, c.name), "Suburb " + std::to_string(c.number)) << "not yet";
    if (std::string(c.from) == "the frame") Act({{"op", "activate"}, {"window", kFrame}});
    Act({{"op", "activate"}, {"window", {{"id", first}}}});
    EXPECT_EQ(suburbOf(first, c.name), "Changed");
  }
}

// Resizing the form leaves the text being typed; OK then writes it.
TEST_F(QxmoraForms, ResizingTheFormKeepsWhatIsBeingTyped) {
  Start();
  const LONG browse = OpenBrowse(kStandrd);
  Act({{"op", "press"}, {"window", {{"id", browse}}}, {"control", "ChangeButton"}});
  ASSERT_TRUE(Form(kChanging).is_object()) << run->Stderr();
  Act({{"op", "type"}, {"window", kChanging}, {"control", 6}, {"text", "Typed"}, {"accept", false}});
  Act({{"op", "resize"}, {"window", kChanging}, {"width", 260}, {"height", 200}});
  const json form = Form(kChanging);
  ASSERT_EQ(form["width"], 260);
  EXPECT_EQ(TextOf(form, 6), "Typed");
  Act({{"op", "press"}, {"window", kChanging}, {"control", "OK"}});
  EXPECT_EQ(Selected(Window(browse))[kStandrd.nameColumn], "Typed");
  const std::vector<Customer> stored = StoredAtEnd(Standrd);
  EXPECT_EQ(Named(stored, "Typed"), 1u);
  EXPECT_EQ(Named(stored, "Adams"), 0u);
}

// The keys that ask for a close, sent through the channel's key request: Esc in a form
// is its close box (nothing written, an Encrypt insert's placeholder removed); Esc and
// Ctrl+F4 close a browse, and Ctrl+F4 a form too (both are MDI children); Esc in the frame
// closes nothing.
TEST_F(QxmoraForms, EscAndCtrlF4AskForACloseAsTheCloseBoxDoes) {
  constexpr LONG kEsc = 0x1B, kCtrlF4 = 0x273;
  struct Case {
    const char* name;
    const BrowseOf& browse;
    const char* button;  // opens a form on the browse; null: the key goes to the browse
    LONG key;
  } cases[] = {
      {"Esc, insert", kStandrd, "InsertButton", kEsc},
      {"Esc, insert into Encrypt (placeholder)", kEncrypt, "InsertButton", kEsc},
      {"Esc, change", kStandrd, "ChangeButton", kEsc},
      {"Ctrl+F4, change", kStandrd, "ChangeButton", kCtrlF4},
      {"Esc, browse", kStandrd, nullptr, kEsc},
      {"Ctrl+F4, browse", kEncrypt, nullptr, kCtrlF4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    const LONG browse = OpenBrowse(c.browse);
    json target = {{"id", browse}};
    if (c.button != nullptr) {
      Act({{"op", "press"}, {"window", target}, {"control", c.button}});
      const json form = Form(std::string(c.button) == "InsertButton" ? kAdding : kChanging);
      ASSERT_TRUE(form.is_object()) << run->Stderr();
      target = {{"id", form["id"]}};
      Act({{"op", "type"}, {"window", target}, {"control", 6}, {"text", "Zed"}});
    }
    Act({{"op", "key"}, {"window", target}, {"code", c.key}});
    EXPECT_TRUE(run->WaitIdle()) << run->Stderr();
    EXPECT_TRUE(run->Window(target).is_null()) << "closed";
    if (c.button != nullptr) {
      EXPECT_TRUE(Window(browse).is_object()) << "the browse stays";
    }
    EXPECT_FALSE(Ok(run->Request({{"op", "key"}, {"window", kFrame}, {"code", kEsc}}))) << "Esc closes no frame";
    EXPECT_TRUE(run->Window(kFrame).is_object());
    const std::vector<Customer> stored = StoredAtEnd(*c.browse.file);
    EXPECT_EQ(stored.size(), Customers().size()) << "nothing added, no placeholder left";
    EXPECT_EQ(Named(stored, "Zed"), 0u) << "nothing written";
  }
}

// The channel's pointer acts on a window as a person's click does: on a browse that is not
// the active one it activates it first, and the browse rebuilds its page with what another
// browse changed meanwhile. A key for a window that is not active is refused.
TEST_F(QxmoraForms, ThePointerActivatesTheWindowItActsOnKeysGoOnlyToTheActiveOne) {
  const json list = "BrowseList";
  struct Case {
    const char* name;
    json act;  // on the first browse, its window left out
  } cases[] = {
      {"pick", {{"op", "pick"}, {"control", list}, {"row", 2}}},
      {"click", {{"op", "click"}, {"control", list}, {"row", 2}}},
      {"focus", {{"op", "focus"}, {"control", list}}},
      {"press", {{"op", "press"}, {"control", "HelpButton"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    const LONG first = OpenBrowse(kStandrd);
    const LONG second = OpenBrowse(kStandrd);
    Act({{"op", "pick"}, {"window", {{"id", second}}}, {"control", list}, {"row", 2}});
    Act({{"op", "press"}, {"window", {{"id", second}}}, {"control", "ChangeButton"}});
    ASSERT_TRUE(Form(kChanging).is_object()) << run->Stderr();
    Act({{"op", "type"}, {"window", kChanging}, {"control", 8}, {"text", "Changed"}});
    Act({{"op", "press"}, {"window", kChanging}, {"control", "OK"}});
    ASSERT_EQ(Selected(Window(second)), (std::vector<std::string>{"2", "Allen", "Changed"}));
    ASSERT_EQ(Column(Window(first), kStandrd.suburbColumn)[1], "Suburb 2") << "not yet";

    const json key = run->Request({{"op", "key"}, {"window", {{"id", first}}}, {"control", list}, {"code", 0x28}});
    EXPECT_FALSE(Ok(key)) << "a key for a window that is not active";
    EXPECT_NE(key.value("error", "").find("not active"), std::string::npos) << key.dump();

    json act = c.act;
    act["window"] = {{"id", first}};
    Act(act);
    if (run->WaitFor({{"message", true}}, 500).is_object()) Act({{"op", "answer"}});  // the help's notice
    const json shown = Window(first);
    EXPECT_TRUE(shown["active"]);
    EXPECT_FALSE(Window(second)["active"]);
    const std::vector<std::string> names = Column(shown, kStandrd.nameColumn);
    const auto allen = std::find(names.begin(), names.end(), "Allen") - names.begin();
    ASSERT_LT(static_cast<size_t>(allen), names.size()) << "Allen is shown";
    EXPECT_EQ(Column(shown, kStandrd.suburbColumn)[static_cast<size_t>(allen)], "Changed")
        << "refreshed as a click refreshes it";
    EXPECT_TRUE(Ok(run->Request({{"op", "key"}, {"window", {{"id", first}}}, {"control", list}, {"code", 0x28}})));
  }
}

}  // namespace
}  // namespace qx::testing
