// The Qt view's GUI-thread state; see desktop.h.
#include "runtime/view/qt/desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEvent>
#include <QImageWriter>
#include <QMenu>
#include <QTimer>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScreen>
#include <QWindow>

#include <algorithm>

#include "runtime/view/qt/latin1_text.h"
#include "runtime/view/qt/message_dialog.h"
#include "runtime/view/qt/window_shell.h"
#include "runtime/view/qt/workspace_area.h"
#include "runtime/win/view_input.h"

namespace qx {
namespace {

// The event types counted as a person's input. eventFilter swallows them on a window that takes no
// input; every other type, such as releases, moves and paints, passes through untouched.
bool IsPersonInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

// True only when w has a top-level window that is visible and has a native window the platform
// reports as exposed. A null widget, or a window with no native handle yet, gives false, and
// SaveScreenshot then answers kNotYet instead of grabbing.
bool Exposed(QWidget* w) {
  QWidget* top = w ? w->window() : nullptr;
  return top && top->isVisible() && top->windowHandle() && top->windowHandle()->isExposed();
}

}  // namespace

Desktop::Desktop() { qApp->installEventFilter(this); }

// Boxes are held through QPointer, so one already removed by deleteLater gives null here, and
// deleting null does nothing. Open shells are cleared before closedFrames_ because a kept frame
// holds its children's widgets.
Desktop::~Desktop() {
  qApp->removeEventFilter(this);
  for (auto& [id, box] : boxes_) delete box.data();
  shells_.clear();
  closedFrames_.clear();
}

// Looks in open windows only. A closed frame still kept for its children is found through FrameFor
// or ShellOf, not here.
WindowShell* Desktop::Shell(LONG windowId) const {
  auto it = shells_.find(windowId);
  return it == shells_.end() ? nullptr : it->second.get();
}

MessageDialog* Desktop::Message(LONG messageId) const {
  auto it = boxes_.find(messageId);
  return it == boxes_.end() ? nullptr : it->second.data();
}

// Zero means no parent frame. An open shell counts only if it is a frame; otherwise a closed frame
// still held for its children is returned, so a child whose frame closed first still has a
// workspace.
WindowShell* Desktop::FrameFor(LONG frameId) const {
  if (frameId == 0) return nullptr;
  if (WindowShell* s = Shell(frameId); s && s->isFrame()) return s;
  for (const auto& s : closedFrames_) {
    if (s->id() == frameId) return s.get();
  }
  return nullptr;
}

// Climbs the parent chain to the first object carrying the window id property, which is the
// innermost window's id.
WindowShell* Desktop::ShellOf(QObject* object) const {
  for (QObject* o = object; o != nullptr; o = o->parent()) {
    const QVariant id = o->property(kWindowIdProperty);
    if (!id.isValid()) {
      // A dialog of its own (a message box, the print set-up) belongs to no window.
      if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) return nullptr;
      continue;
    }
    // Once an id is found the search ends there: a window that is neither open nor kept as a
    // closed frame gives null, not its ancestors' window.
    if (WindowShell* s = Shell(id.toInt())) return s;
    for (const auto& f : closedFrames_) {
      if (f->id() == id.toInt()) return f.get();
    }
    return nullptr;
  }
  return nullptr;
}

// The first presentation of an id builds the shell inside its parent frame. Later presentations
// are applied only when their revision is not older, so a stale queued copy cannot undo a newer
// one: a shell at revision 5 ignores revision 4 but applies 5 or 6. The drawn ack is handed over
// in every case.
void Desktop::ShowWindow(const WindowPresentation& window, DrawnAck drawn) {
  WindowShell* shell = Shell(window.id);
  if (shell == nullptr) {
    auto made = std::make_unique<WindowShell>(window, FrameFor(window.parent));
    shell = made.get();
    shells_[window.id] = std::move(made);
    openOrder_.push_back(window.id);
    // An id that opens again is no longer counted as closed, so a screenshot of it waits instead
    // of failing.
    closedWindows_.erase(window.id);
    shell->Apply(window);
  } else if (window.revision >= shell->revision()) {
    shell->Apply(window);
  }
  SetWaitCursor(window.waitCursor);
  shell->AddAck(std::move(drawn));
}

void Desktop::CloseWindow(LONG windowId) {
  auto it = shells_.find(windowId);
  if (it == shells_.end()) return;
  // Recorded before the shell goes away. An id that was never open returns above and is not
  // recorded.
  closedWindows_.insert(windowId);
  std::unique_ptr<WindowShell> shell = std::move(it->second);
  shells_.erase(it);
  openOrder_.erase(std::remove(openOrder_.begin(), openOrder_.end(), windowId), openOrder_.end());
  WindowShell* frame = shell->frame();
  QPointer<WorkspaceArea> area = frame ? frame->workspace() : nullptr;
  if (area) area->SetChildClosing(true);
  shell->Hide();
  // A frame whose child windows have not closed yet stays, hidden, until they have: their
  // widgets live in it.
  bool hasChildren = false;
  // A shell counts as a child when its frame pointer is this one. Only open shells are checked.
  for (const auto& [id, s] : shells_) hasChildren = hasChildren || s->frame() == shell.get();
  if (shell->isFrame() && hasChildren) {
    closedFrames_.push_back(std::move(shell));
    return;
  }
  shell.reset();
  if (area) {
    // The child the model has active stays so (when the model's next active window is
    // another, its presentation follows and activates it).
    for (const auto& [id, s] : shells_) {
      // Closing can let the workspace activate some other child, so the child whose presentation
      // is active is made active again.
      if (s->frame() == frame && s->presentation().active) area->setActiveSubWindow(static_cast<QMdiSubWindow*>(s->outer()));
    }
    area->SetChildClosing(false);
  }
  // The closed window may have been the last child of a closed frame, so that frame can now be
  // released.
  DropClosedFrames();
}

// Each entry is erased once no open shell names it as frame; otherwise the loop steps past it.
void Desktop::DropClosedFrames() {
  for (auto it = closedFrames_.begin(); it != closedFrames_.end();) {
    bool hasChildren = false;
    for (const auto& [id, s] : shells_) hasChildren = hasChildren || s->frame() == it->get();
    it = hasChildren ? std::next(it) : closedFrames_.erase(it);
  }
}

// Each pass keeps its last match, so the newest window in openOrder_ wins. If thread 3 opened
// windows 10 and then 12, a box from thread 3 goes over 12. A box with thread 0 skips the first
// pass.
QWidget* Desktop::OwnerOfBox(const MessagePresentation& box) const {
  // The asking thread's current window, else the window worked in, else the last opened.
  WindowShell* owner = nullptr;
  for (LONG id : openOrder_) {
    WindowShell* s = Shell(id);
    if (s && box.thread != 0 && s->thread() == box.thread) owner = s;
  }
  if (owner == nullptr) {
    for (LONG id : openOrder_) {
      WindowShell* s = Shell(id);
      if (s && s->presentation().active) owner = s;
    }
  }
  if (owner == nullptr && !openOrder_.empty()) owner = Shell(openOrder_.back());
  return owner ? owner->topLevel() : nullptr;
}

void Desktop::ShowMessage(const MessagePresentation& box) {
  // A second request for an id already shown is ignored.
  if (boxes_.count(box.id)) return;
  QWidget* owner = OwnerOfBox(box);
  auto* dialog = new MessageDialog(box, owner);
  boxes_[box.id] = dialog;
  dialog->adjustSize();
  // The box is centred over its owner, or over the primary screen's free area when the owner is
  // missing or hidden. For an area at 0,0 of 1000×800 and a 300×200 box, it moves to (350, 300).
  QRect over = owner && owner->isVisible() ? owner->frameGeometry() : QRect();
  if (over.isEmpty()) {
    QScreen* screen = QGuiApplication::primaryScreen();
    over = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
  }
  const QSize size = dialog->sizeHint();
  dialog->move(over.x() + (over.width() - size.width()) / 2, over.y() + (over.height() - size.height()) / 2);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

void Desktop::CloseMessage(LONG messageId) {
  // Recorded even for an unknown id, so a screenshot of a box that closed before it was ever shown
  // fails at once.
  closedBoxes_.insert(messageId);
  auto it = boxes_.find(messageId);
  if (it == boxes_.end()) return;
  if (it->second) {
    it->second->hide();
    // Deletion is left to the event loop, and the QPointer in boxes_ goes null once it runs.
    it->second->deleteLater();
  }
  boxes_.erase(it);
}

void Desktop::ShowPopup(const PopupPresentation& popup) {
  if (popups_.count(popup.id)) return;
  WindowShell* shell = Shell(popup.window);
  auto* menu = new QMenu(shell ? shell->topLevel() : nullptr);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Items are answered by their position from 1. Answer 0 is kept for a menu closed without a
  // choice.
  int number = 1;
  for (const PopupItemPresentation& item : popup.items) {
    QAction* a = menu->addAction(FromLatin1Bytes(item.text));
    a->setEnabled(!item.greyed);
    const LONG chosen = number++;
    const LONG id = popup.id;
    connect(a, &QAction::triggered, menu, [id, chosen] { ViewInput::AnswerPopup(id, chosen); });
  }
  // Closed without a choice: dismissed. A choice answers first (triggered comes before the
  // menu hides), and a second answer of the same popup is refused by the model.
  const LONG id = popup.id;
  connect(menu, &QMenu::aboutToHide, menu, [id] {
    // The dismissal is deferred by a zero-time timer, so it runs after the menu has hidden and
    // after any triggered answer.
    QTimer::singleShot(0, [id] { ViewInput::AnswerPopup(id, 0); });
  });
  popups_[popup.id] = menu;
  menu->popup(PopupPosition(shell, popup.field));
}

QPoint Desktop::PopupPosition(WindowShell* shell, LONG field) const {
  const QPoint pointer = QCursor::pos();
  // The menu opens at the pointer when there is no shell, when the shell is not on the screen, or
  // when the pointer is inside the window's screen area.
  if (shell == nullptr || !shell->OnScreen() || shell->ScreenRect().contains(pointer)) return pointer;
  // The pointer is elsewhere (the menu was asked for from the keyboard or by a script):
  // over the middle of the control of the event, or of the window.
  if (ControlView* c = field != 0 ? shell->control(field) : nullptr; c && c->widget()->isVisible()) {
    QWidget* w = c->widget();
    return w->mapToGlobal(w->rect().center());
  }
  return shell->ScreenRect().center();
}

void Desktop::ClosePopup(LONG popupId) {
  auto it = popups_.find(popupId);
  if (it == popups_.end()) return;
  // close deletes the menu (WA_DeleteOnClose) and fires aboutToHide, which answers 0.
  if (it->second) it->second->close();
  popups_.erase(it);
}

void Desktop::ShowPrintSetup(LONG windowId, LONG dialogId) {
  // Made once and reused, so the page settings chosen in one set-up dialog are kept for the next.
  if (!printer_) printer_ = std::make_unique<QPrinter>();
  WindowShell* shell = Shell(windowId);
  auto* dialog = new QPageSetupDialog(printer_.get(), shell ? shell->topLevel() : nullptr);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Modal to the whole program, as the model holds it: no window takes input meanwhile.
  dialog->setWindowModality(Qt::ApplicationModal);
  dialogs_[dialogId] = dialog;
  // finished fires on accept and on reject, including the reject sent by CloseDialog. Either way
  // the id is dropped and the model is told the dialog closed.
  QObject::connect(dialog, &QDialog::finished, this, [this, dialogId] {
    dialogs_.erase(dialogId);
    ViewInput::CloseDialog(dialogId);
  });
  dialog->open();
}

void Desktop::CloseDialog(LONG dialogId) {
  auto it = dialogs_.find(dialogId);
  if (it == dialogs_.end()) return;
  // The pointer is copied and the entry erased before reject, because reject emits finished, whose
  // handler erases the same id.
  QPointer<QDialog> dialog = it->second;
  dialogs_.erase(it);
  if (dialog) dialog->reject();
}

void Desktop::ArrangeIcons(LONG frameId) {
  // The frame may be one that has closed but is still kept for its children.
  if (WindowShell* frame = FrameFor(frameId)) frame->workspace()->ArrangeIcons();
}

void Desktop::SetClipboard(const std::string& text) { QGuiApplication::clipboard()->setText(FromLatin1Bytes(text)); }

void Desktop::SetWaitCursor(bool wait) {
  // Qt stacks override cursors, so each set needs exactly one restore. The guard keeps the calls
  // paired when the same state is asked for twice.
  if (wait == waitCursor_) return;
  waitCursor_ = wait;
  if (wait) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

Desktop::Shot Desktop::SaveScreenshot(LONG windowId, LONG messageId, const QString& path, QSize* size,
                                      QString* error) {
  QWidget* target = nullptr;
  QRect onScreen;
  if (windowId != 0) {
    WindowShell* shell = Shell(windowId);
    // Only a window seen closing and not reopened fails at once. An id never seen yet is waited
    // for as kNotYet.
    if (shell == nullptr && closedWindows_.count(windowId)) {
      *error = QStringLiteral("window %1 has closed").arg(windowId);
      return Shot::kFailed;
    }
    // The window waits until it is open, on the screen, exposed, and painted for its latest
    // presentation.
    if (shell == nullptr || !shell->OnScreen() || !Exposed(shell->outer()) || !shell->DrawnUpToDate()) {
      return Shot::kNotYet;
    }
    target = shell->outer();
    onScreen = shell->ScreenRect();
  } else {
    MessageDialog* box = Message(messageId);
    if (box == nullptr && closedBoxes_.count(messageId)) {
      *error = QStringLiteral("message box %1 has closed").arg(messageId);
      return Shot::kFailed;
    }
    if (box == nullptr || !box->isVisible() || !Exposed(box) || !box->painted()) return Shot::kNotYet;
    target = box;
    onScreen = box->frameGeometry();
  }
  QPixmap picture;
  // On a real display the screen's own pixels, with whatever lies over the window, as a
  // person sees them; elsewhere (offscreen) the window's own rendering.
  QScreen* screen = target->screen();
  // The screen is grabbed only on the xcb platform. Other platforms, or an empty grab, fall back
  // to the widget's own rendering.
  if (QGuiApplication::platformName() == QLatin1String("xcb") && screen) {
    picture = screen->grabWindow(0, onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height());
  }
  if (picture.isNull()) picture = target->grab();
  if (picture.isNull()) {
    *error = QStringLiteral("the window could not be read from the screen");
    return Shot::kFailed;
  }
  QImageWriter writer(path, "png");
  if (!writer.write(picture.toImage())) {
    *error = QStringLiteral("cannot write %1: %2").arg(path, writer.errorString());
    return Shot::kFailed;
  }
  *size = picture.size();
  return Shot::kSaved;
}

bool Desktop::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Paints are never consumed. A paint inside a window's widgets marks that window drawn;
  // otherwise a paint inside a message box marks the box painted.
  if (type == QEvent::Paint) {
    if (WindowShell* s = ShellOf(watched)) {
      s->NotePainted();
    } else if (auto* w = qobject_cast<QWidget*>(watched)) {
      if (auto* box = dynamic_cast<MessageDialog*>(w->window())) box->NotePainted();
    }
    return false;
  }
  if (!IsPersonInput(type)) return false;
  WindowShell* s = ShellOf(watched);
  // Input is swallowed only on a known window that refuses input. The beep sounds only on a mouse
  // press.
  if (s == nullptr || s->takesInput()) return false;
  if (type == QEvent::MouseButtonPress) QApplication::beep();
  return true;
}

}  // namespace qx
