// The real qxmora with the Qt view on a (virtual) display, driven through the automation
// channel as a person's mouse and keyboard: the print set-up dialog the view shows is
// listed, holds every window behind it and is closed through the channel; Esc and Ctrl+F4
// close the browse that is worked in, and the frame stays.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/harness.h"

namespace qx {
namespace {

using nlohmann::json;
using testing::Ok;
using testing::ProgramRun;

constexpr const char* kFrame = "P1$APPFRAME";

class QxmoraOnADisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramRun::Options options;
    options.env = {{"QXRT_VIEW", "qt"}, {"QT_QPA_PLATFORM", "xcb"}};
    std::string error;
    run = ProgramRun::Start(QXMORA_PATH, options, &error);
    ASSERT_TRUE(run) << error;
    ASSERT_TRUE(run->WaitFor({{"window", kFrame}}, 30000).is_object()) << run->Stderr();
    ASSERT_TRUE(run->WaitIdle(30000)) << run->Stderr();
    ASSERT_EQ(run->Stderr().find("headless"), std::string::npos) << "the Qt view is in use: " << run->Stderr();
  }
  void TearDown() override {
    if (!run) return;
    EXPECT_TRUE(Ok(run->Request({{"op", "menu"}, {"window", kFrame}, {"item", "Exit"}})));
    EXPECT_EQ(run->WaitForExit(20000), 0) << run->Stderr();
  }
  json Act(const json& request) {
    EXPECT_TRUE(run->WaitIdle()) << run->Stderr();
    const json reply = run->Request(request);
    EXPECT_TRUE(Ok(reply)) << request.dump() << " " << reply.dump() << "\n" << run->Stderr();
    return reply;
  }

  std::unique_ptr<ProgramRun> run;
};

TEST_F(QxmoraOnADisplay, ThePrintSetupDialogIsListedHoldsTheWindowsAndClosesThroughTheChannel) {
  Act({{"op", "menu"}, {"window", kFrame}, {"item", "PrintSetupItem"}});
  const json state = run->Request({{"op", "state"}});
  ASSERT_EQ(state["dialogs"].size(), 1u) << state.dump();
  EXPECT_EQ(state["dialogs"][0]["kind"], "print-setup");
  EXPECT_FALSE(run->Window(kFrame)["takes_input"]);
  const json behind = run->Request({{"op", "menu"}, {"window", kFrame}, {"item", "BrowseStandrdItem"}});
  EXPECT_FALSE(Ok(behind)) << "no browse opens behind the dialog";
  EXPECT_EQ(behind.value("error", ""), "the window takes no input now");

  Act({{"op", "close"}, {"dialog", state["dialogs"][0]["id"]}});
  EXPECT_TRUE(Ok(run->Request({{"op", "wait"}, {"until", {{"no_dialog", true}}}})));
  EXPECT_TRUE(Ok(run->Request({{"op", "wait"}, {"until", {{"takes_input", kFrame}}}})));
  EXPECT_FALSE(Ok(run->Request({{"op", "close"}, {"dialog", state["dialogs"][0]["id"]}}))) << "closed already";
}

TEST_F(QxmoraOnADisplay, EscAndCtrlF4CloseTheBrowseWorkedIn) {
  for (const int key : {0x1B, 0x273}) {
    SCOPED_TRACE(key);
    Act({{"op", "menu"}, {"window", kFrame}, {"item", "BrowseStandrdItem"}});
    const json browse = run->WaitFor({{"window", {{"kind", "mdi"}}}});
    ASSERT_TRUE(browse.is_object()) << run->Stderr();
    ASSERT_TRUE(run->WaitIdle());
    Act({{"op", "key"}, {"window", browse["id"]}, {"code", key}});
    EXPECT_TRUE(Ok(run->Request({{"op", "wait"}, {"until", {{"no_window", browse["id"]}}}})));
    EXPECT_FALSE(Ok(run->Request({{"op", "key"}, {"window", kFrame}, {"code", key}}))) << "nothing to close";
    EXPECT_TRUE(run->Window(kFrame).is_object());
  }
}

}  // namespace
}  // namespace qx
