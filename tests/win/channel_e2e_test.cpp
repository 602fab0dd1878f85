// The automation channel and the headless view with the real programs: the channel refuses
// what no person could do (resizing a fixed frame, using a hidden scroll bar), a request
// sent right after the one that ends the program is answered or meets a clean end of the
// connection, and a headless program that waits for nobody says so on stderr, once.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/harness/harness.h"

namespace qx {
namespace {

using nlohmann::json;
using testing::Control;
using testing::Ok;
using testing::ProgramRun;

constexpr const char* kFrame = "P1$APPFRAME";

std::unique_ptr<ProgramRun> Start(const char* binary, bool automation = true) {
  ProgramRun::Options options;
  options.automation = automation;
  std::string error;
  auto run = ProgramRun::Start(binary, options, &error);
  EXPECT_TRUE(run) << error;
  return run;
}

// How many times `text` occurs in `in`.
size_t Occurrences(const std::string& in, const std::string& text) {
  size_t n = 0;
  for (size_t at = in.find(text); at != std::string::npos; at = in.find(text, at + 1)) ++n;
  return n;
}

TEST(ChannelWithTheRealPrograms, RefusesWhatNoPersonCouldDo) {
  // qxshift's frame has a fixed border.
  auto shift = Start(QXSHIFT_PATH);
  ASSERT_TRUE(shift);
  const json frame = shift->WaitFor({{"takes_input", kFrame}}, 30000);
  ASSERT_FALSE(frame.is_null()) << shift->Stderr();
  ASSERT_TRUE(shift->WaitIdle());
  const json before = shift->Window(kFrame);
  const json resized = shift->Request({{"op", "resize"}, {"window", kFrame}, {"width", 150}, {"height", 60}});
  EXPECT_FALSE(Ok(resized));
  EXPECT_EQ(resized.value("error", ""), "the window's frame is not resizable");
  EXPECT_EQ(shift->Window(kFrame)["width"], before["width"]);

  // A qxmora browse whose one record fits its page hides its scroll bar.
  auto mora = Start(QXMORA_PATH);
  ASSERT_TRUE(mora);
  ASSERT_FALSE(mora->WaitFor({{"takes_input", kFrame}}, 30000).is_null()) << mora->Stderr();
  const json browse = {{"title", "Browse Standard File"}};
  const json form = {{"title", "Adding a Record"}};
  for (const json& act : {json{{"op", "menu"}, {"window", kFrame}, {"item", "BrowseStandrdItem"}},
                          json{{"op", "press"}, {"window", browse}, {"control", "InsertButton"}},
                          json{{"op", "type"}, {"window", form}, {"control", 6}, {"text", "Ann"}},
                          json{{"op", "press"}, {"window", form}, {"control", "OK"}}}) {
    ASSERT_TRUE(mora->WaitIdle()) << mora->Stderr();
    ASSERT_TRUE(Ok(mora->Request(act))) << act.dump();
  }
  ASSERT_TRUE(mora->WaitIdle());
  const json list = Control(mora->Window(browse), "BrowseList")["list"];
  ASSERT_EQ(list["row_count"], 1);
  ASSERT_FALSE(list["scroll_bar"]["visible"]);
  const json acts[] = {
      {{"op", "thumb"}, {"window", browse}, {"control", "BrowseList"}, {"position", 50}},
      {{"op", "scroll"}, {"window", browse}, {"control", "BrowseList"}, {"part", "page-down"}},
  };
  for (const json& act : acts) {
    const json reply = mora->Request(act);
    EXPECT_FALSE(Ok(reply)) << act.dump();
    EXPECT_EQ(reply.value("error", ""), "the control is disabled or hidden");
  }
}

// qxmora's Exit chosen, and at once a further request: sent in the same write, right
// after the reply to Exit, or a moment later (as a slower client would). It is answered
// (the log's end is there to read), or the connection ends cleanly; it is never reset.
TEST(ChannelWithTheRealPrograms, ARequestRightAfterTheEndIsAnsweredOrEndsCleanly) {
  const json exit = {{"op", "menu"}, {"window", kFrame}, {"item", "Exit"}};
  const json end = {{"op", "wait"}, {"until", {{"log", "end"}}}, {"timeout_ms", 5000}};
  struct Case {
    const char* name;
    bool together;
    int pauseMs;  // between the reply to Exit and the next request
  } cases[] = {{"in the same write", true, 0}, {"right after the reply", false, 1}, {"a moment later", false, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = Start(QXMORA_PATH);
    ASSERT_TRUE(run);
    ASSERT_FALSE(run->WaitFor({{"takes_input", kFrame}}, 30000).is_null()) << run->Stderr();
    ASSERT_TRUE(run->WaitIdle());
    json last;
    if (c.together) {
      const std::vector<json> replies = run->RequestTogether({exit, end});
      EXPECT_TRUE(Ok(replies[0])) << replies[0].dump();
      last = replies[1];
      EXPECT_TRUE(Ok(last)) << last.dump();
    } else {
      ASSERT_TRUE(Ok(run->Request(exit)));
      std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMs));
      last = run->Request(end);
      EXPECT_TRUE(Ok(last) || last.value("error", "") == "channel closed") << last.dump();
    }
    if (Ok(last)) {
      EXPECT_EQ(last["match"]["detail"], "0") << "the exit code";
    }
    EXPECT_EQ(run->WaitForExit(), 0);
  }
}

// qxshift without a usable directory keeps its window; headless and with no client nobody
// can act on it. It says so once, whether no client ever came or the last one left.
TEST(ChannelWithTheRealPrograms, AHeadlessProgramWaitingForNobodySaysSoOnce) {
  const std::string line = "waits for a person at \"Quorvane Converter\"";
  for (const bool client : {false, true}) {
    SCOPED_TRACE(client ? "the client leaves" : "no client");
    auto run = Start(QXSHIFT_PATH, client);
    ASSERT_TRUE(run);
    if (client) {
      ASSERT_FALSE(run->WaitFor({{"takes_input", kFrame}}, 30000).is_null()) << run->Stderr();
      ASSERT_TRUE(run->WaitIdle());
      EXPECT_EQ(run->Stderr().find(line), std::string::npos) << "a client may act";
      run->Disconnect();
    }
    for (int i = 0; i < 1000 && Occurrences(run->Stderr(), line) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string said = run->Stderr();
    EXPECT_EQ(Occurrences(said, line), 1u) << said;
    EXPECT_NE(said.find("Ctrl+C ends it"), std::string::npos) << said;
    // Nothing more happens in it, and it is not said again.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(Occurrences(run->Stderr(), line), 1u);
  }
}

}  // namespace
}  // namespace qx
