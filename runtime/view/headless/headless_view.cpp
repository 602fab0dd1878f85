// The headless view; see headless_view.h.
#include "runtime/view/headless/headless_view.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "runtime/win/idle.h"
#include "runtime/win/view_input.h"

namespace qx {

void AnswerByDefault(const MessagePresentation& box) {
  std::string text = box.text;
  // Newlines become '|' so each box is a single stderr line.
  for (char& c : text) {
    if (c == '\n') c = '|';
  }
  std::fprintf(stderr, "qxrt message [%s]: %s -> %s\n", box.caption.c_str(), text.c_str(),
               MessageButtonName(box.defaultButton));
  std::fflush(stderr);
  ViewInput::AnswerMessage(box.id, box.defaultButton);
}

void DismissPopup(const PopupPresentation& popup) {
  std::string items;
  for (const PopupItemPresentation& item : popup.items) {
    if (!items.empty()) items += '|';
    // Items are joined with '|', and a greyed one is marked with a leading '~'.
    items += (item.greyed ? "~" : "") + item.text;
  }
  std::fprintf(stderr, "qxrt popup: %s -> none\n", items.c_str());
  std::fflush(stderr);
  ViewInput::AnswerPopup(popup.id, 0);
}

HeadlessView::HeadlessView(AutomationChannel* channel) : channel_(channel) {
  // The callback only posts the work, so the answering runs on the thread that runs Run(), not on
  // the thread the channel calls from.
  if (channel_) channel_->OnLastClientGone([this] { Post([this] { AnswerOpenBoxesByDefault(); }); });
}

HeadlessView::~HeadlessView() {
  // Cleared first so the channel cannot call a callback that captures a destroyed view.
  if (channel_) channel_->OnLastClientGone(nullptr);
  watching_ = false;
  if (watcher_.joinable()) watcher_.join();
}

void HeadlessView::Run() {
  watching_ = true;
  watcher_ = std::thread([this] { WatchForWaitsOnNobody(); });
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    // Each task runs with the lock released, so a task may Post. The loop ends only once the queue
    // is empty after Stop(), so tasks posted before Stop() still run.
    cv_.wait(lock, [&] { return stopped_ || !tasks_.empty(); });
    if (tasks_.empty() && stopped_) break;
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
    lock.lock();
  }
  lock.unlock();
  // The watcher sees `watching_` only after WaitIdleSpell returns, so the join waits for that call
  // to finish.
  watching_ = false;
  watcher_.join();
}

std::string WaitingForNobodyLine(const PresentationState& state) {
  std::string windows;
  for (const WindowPresentation& w : state.windows) {
    if (!w.takesInput) continue;
    if (!windows.empty()) windows += ", ";
    windows += "\"" + (w.title.empty() ? w.label : w.title) + "\"";
  }
  // No window takes input, so the line names the windows only in general.
  if (windows.empty()) windows = "its windows";
  return "qxrt: the program waits for a person at " + windows +
         ", but there is no display and no automation client; Ctrl+C ends it";
}

void HeadlessView::WatchForWaitsOnNobody() {
  std::uint64_t told = 0;  // the last spell told of
  while (watching_) {
    const std::uint64_t spell = WaitIdleSpell(told, 200);
    // A result of 0 gives no spell, and the loop checks `watching_` again.
    if (spell == 0) continue;
    if (channel_ && channel_->ClientAttached()) {
      // A client may act; should it go, the same spell is told of then.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    const PresentationState state = ReadPresentation();
    // A box or a popup menu is answered on its own (AnswerByDefault); only a wait in the
    // windows is a wait for nobody.
    if (!state.messages.empty() || !state.popups.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    // `told` moves only when the line is written. A spell skipped while a client is attached or a
    // box is open is looked at again, and the 50 ms sleeps keep those checks from spinning.
    told = spell;
    std::fprintf(stderr, "%s\n", WaitingForNobodyLine(state).c_str());
    std::fflush(stderr);
  }
}

void HeadlessView::Stop() {
  std::lock_guard<std::mutex> lock(mu_);
  stopped_ = true;
  cv_.notify_all();
}

void HeadlessView::Post(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(mu_);
  tasks_.push_back(std::move(task));
  cv_.notify_all();
}

void HeadlessView::ShowWindow(const WindowPresentation&, DrawnAck drawn) {
  // A window counts as drawn at once, since nothing is shown.
  if (drawn) drawn();
}

void HeadlessView::CloseWindow(LONG) {}

void HeadlessView::ShowMessage(const MessagePresentation& box) {
  // With a client attached, the box is left for the client to answer.
  if (channel_ && channel_->ClientAttached()) return;
  // Answered from the view's own thread: a View call must not call back into the model.
  Post([box] { AnswerByDefault(box); });
}

void HeadlessView::CloseMessage(LONG) {}

void HeadlessView::ShowPopup(const PopupPresentation& popup) {
  if (channel_ && channel_->ClientAttached()) return;
  Post([popup] { DismissPopup(popup); });
}

void HeadlessView::AnswerOpenBoxesByDefault() {
  // Checked again when the posted task runs, since a client may have attached after the last one
  // went.
  if (channel_ && channel_->ClientAttached()) return;
  const PresentationState s = ReadPresentation();
  for (const MessagePresentation& box : s.messages) AnswerByDefault(box);
  for (const PopupPresentation& popup : s.popups) DismissPopup(popup);
}

}  // namespace qx
