// The order of a window's events, posting to the front and the back, the current window
// of a thread, and the default actions of the ACCEPT loop.
#include <gtest/gtest.h>

#include "runtime/win/presentation.h"
#include "runtime/win/view_input.h"
#include "runtime/win/win.h"
#include "tests/win/win_test_support.h"

namespace qx {
namespace {

using wintest::RunLoop;
using wintest::Seen;

// A window counts as open for as long as the presentation lists it; disposing or closing it
// removes it from the list.
bool IsOpen(const WindowRef& w) {
  for (const auto& p : ReadPresentation().windows) {
    if (p.id == w.id) return true;
  }
  return false;
}

// A window that is not listed also counts as taking no input.
bool TakesInput(const WindowRef& w) {
  for (const auto& p : ReadPresentation().windows) {
    if (p.id == w.id) return p.takesInput;
  }
  return false;
}

TEST(AcceptLoop, OpeningFocusingAndClosingComeInOrder) {
  // Makes the test thread the program thread for the Rt calls that follow.
  ProgramThreadScope main;
  WindowRef w;
  RtNewWindow(w, "wintest$unit", "PLAIN");
  RtOpenWindow(w);
  // The request is queued before any RtAccept, yet it comes after the window's OpenWindow and
  // GainFocus.
  ASSERT_EQ(ViewInput::Close(w.id), InputResult::kDone);  // the close box, clicked at once
  const auto seen = RunLoop();
  EXPECT_EQ(seen, (std::vector<Seen>{{kEventOpenWindow, 0}, {kEventGainFocus, 0}, {kEventCloseWindow, 0},
                                     {kEventCloseDown, 0}}))
      << wintest::Describe(seen);
  EXPECT_FALSE(IsOpen(w));
  // Once the loop has ended on CloseDown, RtAccept keeps returning false.
  EXPECT_FALSE(RtAccept()) << "the loop stays ended";
  RtExitAccept(0);
  RtDisposeWindow(w);
  EXPECT_FALSE(w);
}

TEST(AcceptLoop, OpenWindowComesFirstEvenAfterAFrontPost) {
  ProgramThreadScope main;
  WindowRef w;
  RtNewWindow(w, "wintest$unit", "PLAIN");
  RtOpenWindow(w);
  // The last argument puts the post at the front of the queue; even so, OpenWindow is still
  // delivered first.
  RtPost(kEventCloseWindow, 0, 0, 1);
  const auto seen = RunLoop();
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0].event, kEventOpenWindow);
  EXPECT_EQ(seen[1].event, kEventCloseWindow);
  RtExitAccept(0);
  RtDisposeWindow(w);
}

TEST(AcceptLoop, FrontPostsGoAheadOfWaitingEventsAndBackPostsBehind) {
  ProgramThreadScope main;
  WindowRef w;
  RtNewWindow(w, "wintest$unit", "PLAIN");
  RtOpenWindow(w);
  ASSERT_TRUE(RtAccept());  // EVENT:OpenWindow
  ASSERT_TRUE(RtAccept());  // EVENT:GainFocus
  // The post order is 3, 4, 1, then the close, and the expected order is 1, 3, 4, then the close,
  // because only field 1 was posted to the front.
  RtPost(kEventAccepted, 3);        // back
  RtPost(kEventAccepted, 4, 0, 0);  // back
  RtPost(kEventAccepted, 1, 0, 1);  // front
  RtPost(kEventCloseWindow, 0, 1, 0);  // by thread number, back
  const auto seen = RunLoop();
  EXPECT_EQ(seen, (std::vector<Seen>{{kEventAccepted, 1}, {kEventAccepted, 3}, {kEventAccepted, 4},
                                     {kEventCloseWindow, 0}, {kEventCloseDown, 0}}))
      << wintest::Describe(seen);
  RtExitAccept(0);
  RtDisposeWindow(w);
}

TEST(AcceptLoop, APostToAThreadWithoutAWindowDoesNothing) {
  ProgramThreadScope main;
  WindowRef w;
  RtNewWindow(w, "wintest$unit", "PLAIN");
  RtOpenWindow(w);
  ASSERT_TRUE(RtAccept());
  ASSERT_TRUE(RtAccept());
  // The close requests go to threads that have no window here. They are posted to the front, so if
  // any of them reached this thread it would arrive ahead of Accepted 1.
  for (LONG thread : {2, 7, 64, 65, -1}) RtPost(kEventCloseWindow, 0, thread, 1);
  RtPost(kEventAccepted, 1);
  const auto seen = RunLoop(1);
  EXPECT_EQ(seen, (std::vector<Seen>{{kEventAccepted, 1}})) << "only the post to this thread arrived";
  EXPECT_TRUE(IsOpen(w));
  RtDisposeWindow(w);
  RtExitAccept(0);
}

TEST(AcceptLoop, ARefusedCloseRequestKeepsTheWindowOpen) {
  ProgramThreadScope main;
  WindowRef w;
  RtNewWindow(w, "wintest$unit", "PLAIN");
  RtOpenWindow(w);
  // With the default arguments the post goes to this thread and to the back, behind OpenWindow and
  // GainFocus.
  RtPost(kEventCloseWindow);
  RtPost(kEventAccepted, 1);
  // The close is refused, so the Accepted posted after it is still delivered and the window stays
  // listed.
  const auto seen = RunLoop(4, {kEventCloseWindow});
  EXPECT_EQ(seen.back(), (Seen{kEventAccepted, 1})) << wintest::Describe(seen);
  EXPECT_TRUE(IsOpen(w));
  RtDisposeWindow(w);
  // Disposing the window is enough to end the loop; no CloseDown has to be taken first.
  EXPECT_FALSE(RtAccept()) << "a disposed window's loop ends";
  RtExitAccept(0);
}

TEST(AcceptLoop, TheLaterWindowOfAThreadGetsTheCloseRequestAndTheEarlierStaysOpen) {
  ProgramThreadScope main;
  WindowRef first, second;
  RtNewWindow(first, "wintest$unit", "PLAIN");
  RtNewWindow(second, "wintest$unit", "SECOND");
  RtOpenWindow(first);
  ASSERT_TRUE(RtAccept());
  ASSERT_EQ(RtEvent(), kEventOpenWindow);
  // Inside the pass of the first window a second one opens and runs its own loop.
  RtOpenWindow(second);
  // While a later window of the same thread runs its loop, the earlier one takes no input, and the
  // next two calls are refused without queuing anything.
  EXPECT_FALSE(TakesInput(first));
  EXPECT_EQ(ViewInput::Close(first.id), InputResult::kTakesNoInput);
  EXPECT_EQ(ViewInput::Press(first.id, 1), InputResult::kTakesNoInput);
  // The close goes to this thread's later window, so the inner loop ends with the second window
  // and the first is left alone.
  RtPost(kEventCloseWindow, 0, RtThread(), 1);  // as the frame closes its browses' windows
  const auto inner = RunLoop();
  EXPECT_EQ(inner, (std::vector<Seen>{{kEventOpenWindow, 0}, {kEventCloseWindow, 0}, {kEventCloseDown, 0}}))
      << wintest::Describe(inner);
  RtExitAccept(0);
  EXPECT_FALSE(IsOpen(second));
  EXPECT_TRUE(IsOpen(first));
  EXPECT_TRUE(TakesInput(first));
  // The first window's GainFocus comes only after its interrupted OpenWindow pass has ended.
  RtEndAcceptPass(0);  // the first window's OpenWindow pass ends
  ASSERT_TRUE(RtAccept());
  EXPECT_EQ(RtEvent(), kEventGainFocus);
  RtEndAcceptPass(0);
  // The first window takes input again, so a press that was refused above now queues an Accepted.
  ASSERT_EQ(ViewInput::Press(first.id, 1), InputResult::kDone);
  ASSERT_TRUE(RtAccept());
  EXPECT_EQ(RtAccepted(), 1);
  RtDisposeWindow(first);
  RtDisposeWindow(second);
  EXPECT_FALSE(RtAccept());
  RtExitAccept(0);
}

TEST(AcceptLoop, ButtonsMenusAndKeysBecomeEvents) {
  ProgramThreadScope main;
  WindowRef w;
  RtNewWindow(w, "wintest$unit", "PLAIN");
  RtOpenWindow(w);
  RtSetProperty(3, kPropAlertKeys, "46", 255);  // the Delete key (2Eh) on control 3
  EXPECT_EQ(RtGetProperty(3, kPropAlertKeys, 255), "46");
  ASSERT_EQ(ViewInput::Press(w.id, 1), InputResult::kDone);
  // A key sent to field 0 is a key for the window; Enter becomes an Accepted for the default
  // button, field 1, which is why the expected list has two of them.
  ASSERT_EQ(ViewInput::Key(w.id, 0, kKeyEnter, '\r'), InputResult::kDone);  // default button
  ASSERT_EQ(ViewInput::Key(w.id, 3, kKeyDelete, 0), InputResult::kDone);
  // Only the keys in a control's alert list turn into events; the refused calls below also queue
  // nothing.
  EXPECT_EQ(ViewInput::Key(w.id, 3, kKeyInsert, 0), InputResult::kNotApplicable) << "not an alert key";
  EXPECT_EQ(ViewInput::Press(w.id, 5), InputResult::kDisabled);
  EXPECT_EQ(ViewInput::Press(w.id, 99), InputResult::kNoSuchControl);
  EXPECT_EQ(ViewInput::Press(w.id, 4), InputResult::kNotApplicable) << "a prompt cannot be pressed";
  ASSERT_EQ(ViewInput::Close(w.id), InputResult::kDone);
  std::vector<Seen> seen;
  std::vector<LONG> keys;
  // The loop is driven by hand here so that RtKeyCode can be read during the AlertKey pass.
  while (RtAccept()) {
    seen.push_back({RtEvent(), RtField()});
    if (RtEvent() == kEventAlertKey) keys.push_back(RtKeyCode());
    RtEndAcceptPass(0);
  }
  EXPECT_EQ(seen, (std::vector<Seen>{{kEventOpenWindow, 0}, {kEventGainFocus, 0}, {kEventAccepted, 1},
                                     {kEventAccepted, 1}, {kEventAlertKey, 3}, {kEventCloseWindow, 0},
                                     {kEventCloseDown, 0}}))
      << wintest::Describe(seen);
  EXPECT_EQ(keys, std::vector<LONG>{kKeyDelete});
  EXPECT_EQ(RtKeyCode(), kKeyDelete) << "events without a key leave the last key code as it was";
  RtSetKeyCode(0);
  EXPECT_EQ(RtKeyCode(), 0);
  RtExitAccept(0);
  RtDisposeWindow(w);
}

TEST(AcceptLoop, AcceptAllPassEndsInCompleted) {
  ProgramThreadScope main;
  WindowRef w;
  RtNewWindow(w, "wintest$unit", "PLAIN");
  RtOpenWindow(w);
  ASSERT_TRUE(RtAccept());
  // AcceptAll is empty until RtSelect(0) sets it to "1", and it is cleared again once the
  // Completed event has been delivered.
  EXPECT_EQ(RtGetProperty(w, 0, kPropAcceptAll), "");
  RtSelect(0);
  EXPECT_EQ(RtGetProperty(w, 0, kPropAcceptAll), "1");
  ASSERT_TRUE(RtAccept());
  EXPECT_EQ(RtEvent(), kEventCompleted) << "ahead of the waiting GainFocus";
  EXPECT_EQ(RtGetProperty(w, 0, kPropAcceptAll), "");
  RtEndAcceptPass(0);
  ASSERT_TRUE(RtAccept());
  EXPECT_EQ(RtEvent(), kEventGainFocus);
  RtDisposeWindow(w);
  RtExitAccept(0);
}

// What diagnostics print for an event: its name, or for a number without one the number
// itself, so that an unexpected event can still be told apart.
TEST(AcceptLoop, EventsAreNamedAndUnnamedOnesShowTheirNumber) {
  // Events without a name print as uppercase hex with an `h` suffix, so zero becomes "EVENT:0h".
  const struct {
    LONG number;
    const char* name;
  } cases[] = {{kEventCloseWindow, "EVENT:CloseWindow"}, {kEventCompleted, "EVENT:Completed"},
               {0x3E8, "EVENT:3E8h"}, {0, "EVENT:0h"}};
  for (const auto& c : cases) EXPECT_EQ(EventName(c.number), c.name) << c.number;
}

TEST(AcceptLoop, SelectingAPromptPassesTheFocusOn) {
  ProgramThreadScope main;
  WindowRef w;
  RtNewWindow(w, "wintest$unit", "PLAIN");
  RtOpenWindow(w);
  // Opening the window gives the focus to control 1.
  EXPECT_EQ(RtFocus(), 1) << "the first control that takes the focus";
  RtSelect(2);
  EXPECT_EQ(RtFocus(), 2);
  RtSelect(4);  // a prompt; 5 is disabled, 6 and 7 take no focus: nothing takes it
  EXPECT_EQ(RtFocus(), 2);
  RtSelect(1);
  EXPECT_EQ(RtFocus(), 1);
  // The status text for a focused control is that control's message.
  EXPECT_EQ(RtGetProperty(w, 0, kPropStatusText, 1), "Accept this") << "the focused control's message";
  RtDisposeWindow(w);
}

}  // namespace
}  // namespace qx
