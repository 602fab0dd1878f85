// Input from a view: standard actions of menus and buttons, resizing within the minimum,
// status bar messages, and the properties the programs read and set; the keys that ask
// for a close, the pointer that activates the window it acts on, keys for the active
// window only.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/sys/runtime_lock.h"

#include "runtime/win/keycodes.h"
#include "runtime/win/presentation.h"
#include "runtime/win/view_input.h"
#include "runtime/win/win.h"
#include "tests/win/win_test_support.h"

namespace qx {
namespace {

using wintest::Seen;

// Returns a pointer into `s`, so it is valid only while that snapshot lives; nullptr when no
// window in it has the id.
const WindowPresentation* Find(const PresentationState& s, LONG id) {
  for (const auto& w : s.windows) {
    if (w.id == id) return &w;
  }
  return nullptr;
}

// Only entries with a sequence strictly above `after` count, so anything logged before a mark
// taken with LastLog is ignored.
bool Logged(const PresentationState& s, const std::string& what, std::uint64_t after) {
  for (const auto& e : s.log) {
    if (e.sequence > after && e.what == what) return true;
  }
  return false;
}

// The newest log sequence, or 0 on an empty log; taken just before an action so that Logged sees
// only what the action caused.
std::uint64_t LastLog() {
  const auto s = ReadPresentation();
  return s.log.empty() ? 0 : s.log.back().sequence;
}

TEST(Input, MenuItemsRunTheirStandardActionOrBecomeAccepted) {
  ProgramThreadScope main;
  WindowRef frame;
  RtNewAppFrame(frame, "wintest$unit", "FRAME");
  RtOpenWindow(frame);
  const std::uint64_t before = LastLog();
  // Print set-up is carried out by the view itself: it shows only in the presentation log, and no
  // Accepted for -4 appears among the events drained below.
  ASSERT_EQ(ViewInput::Press(frame.id, -4), InputResult::kDone);   // print set-up
  EXPECT_TRUE(Logged(ReadPresentation(), "print-setup", before));
  EXPECT_EQ(ViewInput::Press(frame.id, -1), InputResult::kNotApplicable) << "a menu is not an item";
  // The frame's own item and toolbar button have no standard action, so each is queued as an
  // Accepted carrying its negative id.
  ASSERT_EQ(ViewInput::Press(frame.id, -2), InputResult::kDone);   // an item of its own
  ASSERT_EQ(ViewInput::Press(frame.id, -21), InputResult::kDone);  // toolbar button
  ASSERT_EQ(ViewInput::Press(frame.id, -3), InputResult::kDone);   // Exit: close
  std::vector<Seen> seen;
  LONG accepted = 0;
  // Drains the events the presses queued on this thread; the Close queued by Exit is followed by
  // CloseDown, after which RtAccept returns false. Each pass is ended before the next RtAccept.
  while (RtAccept()) {
    seen.push_back({RtEvent(), RtField()});
    // Only the first Accepted is kept, so the later -21 does not overwrite the -2.
    if (RtEvent() == kEventAccepted && accepted == 0) accepted = RtAccepted();
    RtEndAcceptPass(0);
  }
  EXPECT_EQ(seen, (std::vector<Seen>{{kEventOpenWindow, 0}, {kEventGainFocus, 0}, {kEventAccepted, -2},
                                     {kEventAccepted, -21}, {kEventCloseWindow, 0}, {kEventCloseDown, 0}}))
      << wintest::Describe(seen);
  EXPECT_EQ(accepted, -2);
  RtExitAccept(0);
  RtDisposeWindow(frame);
}

// Body of each child program thread: an MDI child of the frame that just runs its accept loop
// until it is asked to close, then disposes of its window.
void ChildThread() {
  WindowRef child;
  RtNewMdiWindow(child, "wintest$unit", "CHILD");
  RtOpenWindow(child);
  while (RtAccept()) RtEndAcceptPass(0);
  RtExitAccept(0);
  RtDisposeWindow(child);
}

TEST(Input, TileAndCascadeArrangeTheFramesChildren) {
  ProgramThreadScope main;
  WindowRef frame;
  RtNewAppFrame(frame, "wintest$unit", "FRAME");
  RtOpenWindow(frame);
  // RtStart gives each new program thread an id, nonzero when it started; the ids are used at the
  // end to post each child its close.
  const LONG first = RtStart(&ChildThread, 0), second = RtStart(&ChildThread, 0);
  ASSERT_NE(second, 0);
  auto children = [&] {
    std::vector<WindowPresentation> out;
    for (const auto& w : ReadPresentation().windows) {
      if (w.parent == frame.id) out.push_back(w);
    }
    return out;
  };
  {
    // While this scope lives the other program threads can run, so the children can open their
    // windows; the poll gives up after 2000 × 5 ms, 10 s.
    WaitOutsideRuntime wait;  // the children's threads run meanwhile
    for (int i = 0; i < 2000 && children().size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(children().size(), 2u);
  // Tile puts the two children side by side: 400 / 2 gives 200 wide each, at x 0 and x 200, both
  // the full 210 high.
  ASSERT_EQ(ViewInput::Press(frame.id, -11), InputResult::kDone);  // Tile
  auto kids = children();
  // The frame's client area: 400 wide, 250 high less the 30 of the toolbar and the status bar.
  EXPECT_EQ(kids[0].x.value_or(-1), 0);
  EXPECT_EQ(kids[1].x.value_or(-1), 200);
  EXPECT_EQ(kids[0].width, 200);
  EXPECT_EQ(kids[1].height, 210);
  // Cascade steps each next child 6 right and 12 down from the corner, so the second child sits at
  // (6, 12).
  ASSERT_EQ(ViewInput::Press(frame.id, -12), InputResult::kDone);  // Cascade
  kids = children();
  EXPECT_EQ(kids[1].x.value_or(-1), 6);
  EXPECT_EQ(kids[1].y.value_or(-1), 12);
  EXPECT_EQ(kids[1].width, 200) << "cascading keeps the sizes";
  const std::uint64_t before = LastLog();
  // Arrange Icons is left to the view, so it is checked in the presentation log only.
  ASSERT_EQ(ViewInput::Press(frame.id, -13), InputResult::kDone);  // Arrange Icons: the view's
  EXPECT_TRUE(Logged(ReadPresentation(), "arrange-icons", before));
  // Posts CloseWindow to each child's thread so their accept loops end before the program is
  // ended.
  RtPost(kEventCloseWindow, 0, first, 1);
  RtPost(kEventCloseWindow, 0, second, 1);
  RtEndProgram();
  RtDisposeWindow(frame);
}

TEST(Input, ChildWindowsOpenCascadedAndGoBackToTheCornerBeforeLeavingTheWorkspace) {
  ProgramThreadScope main;
  WindowRef frame;
  RtNewAppFrame(frame, "wintest$unit", "FRAME");
  RtOpenWindow(frame);
  // The workspace: 400 by 210 (250 less the toolbar's 30 and the status bar's 10).
  struct Case {
    const char* what;
    LONG height;           // of the child: 60 as described, or too high to stay inside
    LONG decorationHeight;  // what the view's caption and border add (0: no view)
    // Derived as the room left below the child divided by the 12-pixel vertical step, rounded
    // down: (210 - 60) / 12 = 12.5 gives 12; a child too high to fit gets only the top third, 70,
    // and 70 / 12 gives 5.
    LONG wrapsAfter;       // the steps from the corner before a child goes back there
  } cases[] = {
      {"inside the workspace", 60, 0, 12},                // (210 - 60) / 12
      {"inside, with the view's caption", 60, 30, 10},    // (210 - 90) / 12
      {"too high: through the first third", 300, 0, 5},   // 210 / 36
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // wrapsAfter + 2 children: steps 0 through wrapsAfter, then one child back at the corner and
    // one more at step 1, which proves the cascade goes on from there.
    std::vector<WindowRef> kids(static_cast<size_t>(c.wrapsAfter + 2));
    for (size_t i = 0; i < kids.size(); ++i) {
      RtNewMdiWindow(kids[i], "wintest$unit", "CHILD");
      RtSetProperty(kids[i], 0, kPropHeight, std::to_string(c.height));
      RtOpenWindow(kids[i]);
      if (c.decorationHeight) {
        // The caption and border the view reports add to the child's height, leaving less room for
        // the steps.
        ASSERT_EQ(ViewInput::Decoration(kids[i].id, 4, c.decorationHeight), InputResult::kDone);
      }
      // Worked for the first case: children 0 to 12 are at steps 0 to 12; child 13 gives 13 - 12 -
      // 1 = 0, back at the corner, and child 14 step 1, at (6, 12).
      const LONG step = static_cast<LONG>(i) <= c.wrapsAfter ? static_cast<LONG>(i) : static_cast<LONG>(i) - c.wrapsAfter - 1;
      EXPECT_EQ(RtGetProperty(kids[i], 0, kPropXPos), std::to_string(6 * step)) << "child " << i;
      EXPECT_EQ(RtGetProperty(kids[i], 0, kPropYPos), std::to_string(12 * step)) << "child " << i;
    }
    for (WindowRef& k : kids) RtDisposeWindow(k);
  }
  RtDisposeWindow(frame);
}

TEST(Input, ResizeStaysAtOrAboveTheMinimumAndReportsSized) {
  ProgramThreadScope main;
  WindowRef w;
  RtNewWindow(w, "wintest$unit", "PLAIN");
  RtOpenWindow(w);
  // PLAIN opens at 120 by 60, which the minimums below are taken from.
  EXPECT_EQ(RtGetProperty(0, kPropWidth), "120");
  EXPECT_EQ(RtGetProperty(0, kPropHeight), "60");
  // As the browses do: the window cannot be made smaller than it opened.
  LONG width = 0;
  // The minimum width goes through a bound variable and the minimum height straight from text,
  // both ways the programs set it; SetText stores "120" in `width`.
  UseVariable widthVar(width);
  widthVar.SetText(RtGetProperty(0, kPropWidth));
  RtSetPropertyFromVar(0, kPropMinWidth, widthVar);
  RtSetProperty(0, kPropMinHeight, RtGetProperty(0, kPropHeight));
  EXPECT_EQ(RtGetProperty(0, kPropMinWidth), "120");
  // 50 by 30 is below both minimums, so each axis is clamped back to them, leaving the size as it
  // was.
  ASSERT_EQ(ViewInput::Resize(w.id, 50, 30), InputResult::kDone);
  EXPECT_EQ(RtGetProperty(0, kPropWidth), "120");
  EXPECT_EQ(RtGetProperty(0, kPropHeight), "60");
  // The width of 200 is kept and the height of 30 clamped to 60; the size changed, so Sized is
  // queued.
  ASSERT_EQ(ViewInput::Resize(w.id, 200, 30), InputResult::kDone);
  EXPECT_EQ(RtGetProperty(0, kPropWidth), "200");
  EXPECT_EQ(RtGetProperty(0, kPropHeight), "60");
  // A zero width is refused as a bad value, not clamped to the minimum, and queues nothing.
  EXPECT_EQ(ViewInput::Resize(w.id, 0, 10), InputResult::kBadValue);
  ASSERT_EQ(ViewInput::Move(w.id, 30, 40), InputResult::kDone);
  ASSERT_EQ(ViewInput::Close(w.id), InputResult::kDone);
  const auto seen = wintest::RunLoop();
  // The first resize changed nothing and reported nothing.
  EXPECT_EQ(seen, (std::vector<Seen>{{kEventOpenWindow, 0}, {kEventGainFocus, 0}, {kEventSized, 0},
                                     {kEventMoved, 0}, {kEventCloseWindow, 0}, {kEventCloseDown, 0}}))
      << wintest::Describe(seen);
  RtExitAccept(0);
  RtDisposeWindow(w);

  // A frame that is not resizable keeps its size: no person can drag it.
  WindowRef fixed;
  // SECOND's frame is not resizable: a resize is answered with kFixedSize and the width stays as
  // opened.
  RtNewWindow(fixed, "wintest$unit", "SECOND");
  RtOpenWindow(fixed);
  const std::string opened = RtGetProperty(0, kPropWidth);
  EXPECT_EQ(ViewInput::Resize(fixed.id, 300, 200), InputResult::kFixedSize);
  EXPECT_EQ(RtGetProperty(0, kPropWidth), opened);
  RtDisposeWindow(fixed);
}

TEST(Input, PropertiesOfWindowsAndControls) {
  ProgramThreadScope main;
  WindowRef w;
  LONG count = -42;
  STRING<10> name("abcdefgh");
  // The variables are bound to PLAIN's controls: control 3 shows `count` and control 6 shows
  // `name`, each through its picture.
  RtNewWindow(w, "wintest$unit", "PLAIN", {count, name});
  RtOpenWindow(w);
  EXPECT_EQ(RtGetProperty(w, 0, kPropText), "Plain");
  RtSetProperty(0, kPropText, "Changing a Record");
  EXPECT_EQ(RtGetProperty(w, 0, kPropText), "Changing a Record");
  EXPECT_EQ(RtGetProperty(3, kPropText), "-42") << "the string shows its variable through @n-14";
  // "abcdefgh" is shown as its first five characters only.
  EXPECT_EQ(RtGetProperty(6, kPropText), "abcde") << "@s5 cuts the text";
  // Changing the variable alone leaves the shown text; only RtDisplay of control 3 takes the new
  // value into it.
  count = 7;
  EXPECT_EQ(RtGetProperty(3, kPropText), "-42") << "the screen changes only on display";
  RtDisplay(3);
  EXPECT_EQ(RtGetProperty(3, kPropText), "7");
  // Disabled reads "" when off and "1" when on.
  EXPECT_EQ(RtGetProperty(1, kPropDisabled), "");
  RtSetProperty(1, kPropDisabled, "1");
  EXPECT_EQ(RtGetProperty(1, kPropDisabled), "1");
  // A disabled button refuses a press, and Enter then finds no default button to press.
  EXPECT_EQ(ViewInput::Press(w.id, 1), InputResult::kDisabled);
  EXPECT_EQ(ViewInput::Key(w.id, 0, kKeyEnter, 0), InputResult::kNotApplicable) << "a disabled default button";
  RtSetProperty(1, kPropDisabled, "");
  EXPECT_EQ(ViewInput::Press(w.id, 1), InputResult::kDone);
  // An unknown control, an unknown property and a disposed window all read as an empty string
  // rather than failing.
  EXPECT_EQ(RtGetProperty(99, kPropText), "") << "no such control";
  EXPECT_EQ(RtGetProperty(w, 0, 0x7FFF), "") << "no such property";
  EXPECT_EQ(RtGetProperty(7, kPropWidth), "10") << "a kind to come is kept as a plain control";
  RtDisposeWindow(w);
  EXPECT_EQ(RtGetProperty(w, 0, kPropText), "") << "a disposed window";
}

TEST(Input, MessagesOfControlsShowInTheStatusBar) {
  ProgramThreadScope main;
  WindowRef frame;
  RtNewAppFrame(frame, "wintest$unit", "FRAME");
  RtOpenWindow(frame);
  // Hovering item -2 puts its message in the first of the frame's two status bar parts.
  ASSERT_EQ(ViewInput::Hover(frame.id, -2), InputResult::kDone);
  const PresentationState state = ReadPresentation();
  const auto* f = Find(state, frame.id);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->statusTexts.size(), 2u);
  EXPECT_EQ(f->statusTexts[0], "An item of its own");
  ASSERT_EQ(ViewInput::Hover(frame.id, -21), InputResult::kDone);
  EXPECT_EQ(RtGetProperty(frame, 0, kPropStatusText, 1), "A tool");
  // Hovering nothing, id 0, clears the status text again.
  ASSERT_EQ(ViewInput::Hover(frame.id, 0), InputResult::kDone);
  EXPECT_EQ(RtGetProperty(frame, 0, kPropStatusText, 1), "");
  RtDisposeWindow(frame);
}

TEST(Input, HelpWithoutAHelpFileSaysSo) {
  ProgramThreadScope main;
  WindowRef w;
  RtNewWindow(w, "wintest$unit", "PLAIN");
  RtOpenWindow(w);
  // With no help file the Help button shows a notice that no thread waits on; while it is shown
  // the window takes no input.
  ASSERT_EQ(ViewInput::Press(w.id, 2), InputResult::kDone);  // Help: context help, then Accepted
  auto s = ReadPresentation();
  ASSERT_EQ(s.messages.size(), 1u);
  EXPECT_EQ(s.messages[0].text, kNoHelpFileText);
  EXPECT_EQ(s.messages[0].thread, 0) << "nobody waits for the notice";
  EXPECT_FALSE(Find(s, w.id)->takesInput) << "but, a box like the others, it holds the windows";
  // The notice takes only OK: Cancel is a bad value and leaves it shown; once answered, its id is
  // unknown.
  EXPECT_EQ(ViewInput::AnswerMessage(s.messages[0].id, kButtonCancel), InputResult::kBadValue);
  EXPECT_EQ(ViewInput::AnswerMessage(s.messages[0].id, kButtonOk), InputResult::kDone);
  EXPECT_TRUE(ReadPresentation().messages.empty());
  EXPECT_TRUE(Find(ReadPresentation(), w.id)->takesInput);
  EXPECT_EQ(ViewInput::AnswerMessage(s.messages[0].id, kButtonOk), InputResult::kNoSuchMessage);
  // The third RtAccept gives the button's Accepted, so RtAccepted names control 2.
  ASSERT_TRUE(RtAccept());
  ASSERT_TRUE(RtAccept());
  ASSERT_TRUE(RtAccept());
  EXPECT_EQ(RtAccepted(), 2) << "the button's standard action and its EVENT:Accepted";
  RtDisposeWindow(w);
  RtExitAccept(0);
}

// What the children of the key tests saw, readable from the main thread.
std::mutex gKeyChildMu;
// Guarded by gKeyChildMu, since the child thread appends while the main thread reads.
std::vector<Seen> gKeyChildSeen;
// The child's window id while it is open, 0 before and after; atomic because the main thread polls
// it.
std::atomic<LONG> gKeyChild{0};

void RecordingChild() {
  WindowRef child;
  RtNewMdiWindow(child, "wintest$unit", "CHILD");
  RtOpenWindow(child);
  // Set only after the window is open, so a nonzero id always names an existing window; reset to 0
  // after disposal, which the test waits for.
  gKeyChild = child.id;
  while (RtAccept()) {
    {
      std::lock_guard<std::mutex> lock(gKeyChildMu);
      gKeyChildSeen.push_back({RtEvent(), RtField()});
    }
    RtEndAcceptPass(0);
  }
  RtExitAccept(0);
  RtDisposeWindow(child);
  gKeyChild = 0;
}

// Returns a copy taken under the lock, so the caller compares it without racing the child thread.
std::vector<Seen> KeyChildSeen() {
  std::lock_guard<std::mutex> lock(gKeyChildMu);
  return gKeyChildSeen;
}

// Waits, letting the other program threads run, until `done` holds (at most 10 s).
template <class Done>
bool AwaitOthers(Done done) {
  WaitOutsideRuntime wait;
  // Polls every 5 ms, at most 2000 times (10 s), letting the other threads run meanwhile.
  for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Checked once more after the loop, so a condition that came true during the last sleep still
  // counts.
  return done();
}

// Esc asks any window but the frame to close, Ctrl+F4 an MDI child only; the pointer on
// the frame's menus and toolbar leaves its active child active, on a window that is not
// active it activates it first, and a key for a window that is not active is refused.
TEST(Input, CloseKeysPointerActivationAndKeysForTheActiveWindowOnly) {
  constexpr LONG kEsc = kKeyEscape, kCtrlF4 = kKeyCtrlF4;
  ProgramThreadScope main;
  WindowRef frame;
  RtNewAppFrame(frame, "wintest$unit", "FRAME");
  RtOpenWindow(frame);
  EXPECT_EQ(ViewInput::Key(frame.id, 0, kEsc, 0), InputResult::kNotApplicable) << "Esc closes no frame";
  EXPECT_EQ(ViewInput::Key(frame.id, 0, kCtrlF4, 0), InputResult::kNotApplicable);
  {
    // Clears what an earlier child recorded, before the new child starts.
    std::lock_guard<std::mutex> lock(gKeyChildMu);
    gKeyChildSeen.clear();
  }
  ASSERT_NE(RtStart(&RecordingChild, 0), 0);
  // Waits until the child is both active and taking input, so the keys and presses below reach a
  // ready window.
  ASSERT_TRUE(AwaitOthers([] {
    const LONG id = gKeyChild.load();
    const PresentationState s = ReadPresentation();
    const WindowPresentation* w = id != 0 ? Find(s, id) : nullptr;
    return w != nullptr && w->active && w->takesInput;
  }));
  const LONG child = gKeyChild.load();

  {
    // While this scope lives a press acts like the pointer, activating the window it acts on
    // first; the frame's toolbar leaves its child active.
    ViewInput::PointerActivates pointer;
    ASSERT_EQ(ViewInput::Press(frame.id, -21), InputResult::kDone) << "the frame's toolbar";
    EXPECT_TRUE(Find(ReadPresentation(), child)->active) << "leaves the child active";
  }
  // With the frame active the child is not, so a key for the child is refused with kNotActive.
  ASSERT_EQ(ViewInput::Activate(frame.id), InputResult::kDone);
  EXPECT_EQ(ViewInput::Key(child, 0, kEsc, 0), InputResult::kNotActive);
  // Outside the pointer scope the press is carried out but activates nothing, so no GainFocus
  // comes before its Accepted.
  EXPECT_EQ(ViewInput::Press(child, 1), InputResult::kDone) << "a view's click, activated by its window system";
  EXPECT_FALSE(Find(ReadPresentation(), child)->active);
  {
    ViewInput::PointerActivates pointer;
    // A press on a control that does not exist is refused before any activation, so the child
    // stays inactive.
    EXPECT_EQ(ViewInput::Press(child, 99), InputResult::kNoSuchControl);
    EXPECT_FALSE(Find(ReadPresentation(), child)->active) << "a refused act activates nothing";
    // The pointer press activates the child first, queuing GainFocus before its Accepted.
    ASSERT_EQ(ViewInput::Press(child, 1), InputResult::kDone) << "the channel's click";
    EXPECT_TRUE(Find(ReadPresentation(), child)->active);
  }
  // Ctrl+F4 on the active MDI child asks it to close; its thread then leaves its loop and resets
  // gKeyChild.
  ASSERT_EQ(ViewInput::Key(child, 0, kCtrlF4, 0), InputResult::kDone);
  ASSERT_TRUE(AwaitOthers([] { return gKeyChild.load() == 0; })) << "the child has closed";
  const std::vector<Seen> seen = KeyChildSeen();
  EXPECT_EQ(seen, (std::vector<Seen>{{kEventOpenWindow, 0}, {kEventGainFocus, 0}, {kEventAccepted, 1},
                                     {kEventGainFocus, 0}, {kEventAccepted, 1}, {kEventCloseWindow, 0},
                                     {kEventCloseDown, 0}}))
      << "the click's GainFocus comes before its press: " << wintest::Describe(seen);

  // A window of no MDI kind: Ctrl+F4 closes nothing, Esc asks it to close.
  WindowRef plain;
  // SECOND is no MDI child, so Ctrl+F4 does not apply to it while Esc does.
  RtNewWindow(plain, "wintest$unit", "SECOND");
  RtOpenWindow(plain);
  EXPECT_EQ(ViewInput::Key(plain.id, 0, kCtrlF4, 0), InputResult::kNotApplicable);
  EXPECT_EQ(ViewInput::Key(plain.id, 0, kEsc, 0), InputResult::kDone);
  std::vector<Seen> plainSeen;
  // Drained on the main thread: Esc queued CloseWindow, and the loop ends after the CloseDown that
  // follows it.
  while (RtAccept()) {
    plainSeen.push_back({RtEvent(), RtField()});
    RtEndAcceptPass(0);
  }
  RtExitAccept(0);
  EXPECT_EQ(plainSeen, (std::vector<Seen>{{kEventOpenWindow, 0}, {kEventGainFocus, 0}, {kEventCloseWindow, 0},
                                          {kEventCloseDown, 0}}))
      << wintest::Describe(plainSeen);
  RtDisposeWindow(plain);
  // The frame is disposed of only after the program is ended.
  RtEndProgram();
  RtDisposeWindow(frame);
}

}  // namespace
}  // namespace qx
