// Message boxes, beep and cursor; see message.h.
#include "runtime/win/message.h"

#include <cstdio>
#include <string>

#include "runtime/sys/runtime_lock.h"
#include "runtime/win/model.h"

namespace qx {
namespace {

// This is the lowest set bit up to kButtonCancel; with none set, OK.
LONG FirstButton(LONG buttons) {
  for (LONG b = 1; b <= kButtonCancel; b <<= 1) {
    if (buttons & b) return b;
  }
  return kButtonOk;
}

void WriteToStderr(const MessagePresentation& box, LONG answer) {
  std::string text = box.text;
  for (char& c : text) {
    // Line breaks go back to '|' so that each box stays on one line of the log.
    if (c == '\n') c = '|';
  }
  std::fprintf(stderr, "qxrt message [%s]: %s -> %s\n", box.caption.c_str(), text.c_str(), MessageButtonName(answer));
  std::fflush(stderr);
}

}  // namespace

LONG RtMessage(std::string_view text, std::string_view caption, LONG icon, LONG buttons, LONG defaultButton, LONG) {
  // Bits above kButtonCancel are dropped; if none is left, there is one OK button.
  buttons &= (kButtonCancel << 1) - 1;
  if (buttons == 0) buttons = kButtonOk;
  // The default must be exactly one of the buttons. A value with two bits, such as 3, or a bit not
  // among the buttons, becomes the first button.
  if ((defaultButton & buttons) == 0 || (defaultButton & (defaultButton - 1)) != 0) defaultButton = FirstButton(buttons);
  MessagePresentation box;
  box.thread = CurrentProgramThread();
  box.text.assign(text);
  for (char& c : box.text) {
    if (c == '|') c = '\n';
  }
  box.caption.assign(caption);
  box.icon.systemIcon = icon;
  box.buttons = buttons;
  box.defaultButton = defaultButton;

  LONG id = 0;
  {
    ModelTransaction t;
    Model& m = t.model();
    // Without a view nobody can answer, so the box is only logged to stderr and the default button
    // is the answer.
    if (m.view == nullptr) {
      t.Commit();
      WriteToStderr(box, defaultButton);
      return defaultButton;
    }
    id = m.nextMessageId++;
    box.id = id;
    MessageState state;
    state.box = box;
    m.messages[id] = state;
    // The count makes TakesInput refuse this thread's windows until the box closes.
    m.threadMessages[static_cast<size_t>(box.thread)]++;
    t.DirtyAll();  // the thread's windows now take no input
    t.MessageOpened(id);
    m.Touch();
  }
  LONG answer = defaultButton;
  {
    // The wait runs outside the runtime lock on the model's mutex, so the view can record the
    // answer; it ends only once the box is answered.
    WaitOutsideRuntime wait;
    Model& m = Model::Get();
    std::unique_lock<std::mutex> lock(m.mu);
    PersonWait person(m, ThreadActivity::kMessageWait, id);
    m.cv.wait(lock, [&] { return m.messages[id].answered; });
  }
  {
    ModelTransaction t;
    Model& m = t.model();
    // The answer is read and the box removed in a new transaction. DirtyAll then redraws the
    // windows, which take input again.
    answer = m.messages[id].answer;
    m.messages.erase(id);
    m.threadMessages[static_cast<size_t>(box.thread)]--;
    t.DirtyAll();
    m.Touch();
  }
  return answer;
}

void RtBeep(LONG sound, LONG) {
  ModelTransaction t;
  t.model().AddLog("beep", 0, std::to_string(sound));
  // The beep is logged at once and reaches the view only when the transaction commits, after the
  // lock is released.
  t.Call([sound](View& v) { v.Beep(sound); });
}

void RtSetCursor(LONG cursor) {
  ModelTransaction t;
  Model& m = t.model();
  const bool wait = cursor == kCursorWait;
  // The thread that shows it is busy: its windows take no input until it restores the
  // normal cursor.
  const LONG owner = wait ? CurrentProgramThread() : m.waitCursorThread;
  // Nothing changes when both the cursor and its owner already match. Restoring keeps the recorded
  // owner.
  if (m.waitCursor == wait && m.waitCursorThread == owner) return;
  m.waitCursorThread = owner;
  // A wait cursor taken over by another thread only redraws, since a different thread's windows
  // now refuse input.
  if (m.waitCursor == wait) {
    t.DirtyAll();
    return;
  }
  m.waitCursor = wait;
  m.AddLog("cursor", 0, wait ? "wait" : "normal");
  t.DirtyAll();
}

}  // namespace qx
