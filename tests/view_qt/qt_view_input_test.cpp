// A person's input through the Qt widgets reaching the model: buttons, the close box,
// Enter on the default button, the pointer's message in the status bar, resizing (the
// view's own sizing is not reported back), typed text in Latin-1, and the clipboard.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "runtime/view/qt/dialog_units.h"
#include "runtime/view/qt/font_mapping.h"
#include "runtime/view/qt/status_bar.h"
#include "tests/view_qt/qt_view_test_support.h"

namespace qx::qttest {
namespace {

// PLAIN open on a program thread that records its events, until the window closes.
struct PlainWindow {
  // Zero until the program thread has created the window; atomic because the test thread polls it
  // through WaitForShell while the program thread stores it.
  std::atomic<LONG> id{0};
  // Filled by RunLoop on the program thread and read by the tests from the Qt thread while the
  // loop still runs.
  Journal journal;
  STRING<20> name;
  std::atomic<bool> ended{false};
  // Handed to RunLoop by pointer, so the loop sees changes made later. While it is true, a close
  // request is recorded but the window stays open.
  std::atomic<bool> refuseClose{false};
  // Written on the program thread before `ended` is set, so a test reads it only after it has seen
  // `ended` become true.
  std::string nameAtEnd;
  std::unique_ptr<Program> program;

  // The lambda captures `this`, so the struct must outlive the program; the destructor's Finish
  // keeps that order.
  explicit PlainWindow(bool refusing = false) : refuseClose(refusing) {
    program = std::make_unique<Program>([this] {
      WindowRef w;
      LONG count = 3;
      RtNewWindow(w, "qtview$unit", "PLAIN", {name, count});
      id = w.id;
      RtOpenWindow(w);
      RunLoop(journal, &refuseClose);
      // Copied while the window still exists, before RtDisposeWindow, so the text the bound name
      // held when the loop ended is kept.
      nameAtEnd = std::string(RtClipView(name.view()));
      RtDisposeWindow(w);
      ended = true;
    });
  }
  // Clears refuseClose before sending the close, otherwise RunLoop would refuse it as in the first
  // test. A window whose loop has already ended gets no close request.
  ~PlainWindow() {
    refuseClose = false;
    if (!ended) ViewInput::Close(id);
    program->Finish();
  }
};

TEST(QtViewInput, ButtonsCloseBoxAndEnterReachTheModel) {
  PlainWindow plain(/*refusing=*/true);
  WindowShell* shell = WaitForShell(plain.id);
  ASSERT_NE(shell, nullptr);
  // Control 1 of this window is its OK button; the `&` in its text is the mnemonic marker.
  auto* ok = qobject_cast<QPushButton*>(ControlWidget(shell, 1));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), "&OK");
  EXPECT_EQ(ok->toolTip(), "Accept it");
  EXPECT_TRUE(ok->isDefault());

  // A real mouse click, not a call into the model, so the press must travel from the widget to the
  // program thread's journal.
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return plain.journal.Saw(kEventAccepted, 1); })) << "a click presses the button";

  // Closing the outer widget is what the close box does. The refusing window records exactly one
  // CloseWindow and keeps showing.
  shell->outer()->close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return plain.journal.Count(kEventCloseWindow) == 1; }));
  // Gives a close that was wrongly carried out time to hide the window before visibility is
  // checked.
  QTest::qWait(50);
  EXPECT_TRUE(shell->outer()->isVisible()) << "the close box only asks; the program refused";

  // The focus is on control 4, not on the button, so a second Accepted for field 1 can only come
  // from Enter going to the default button.
  ControlWidget(shell, 4)->setFocus();
  QTest::keyClick(ControlWidget(shell, 4), Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return plain.journal.Count(kEventAccepted) == 2;
  })) << "Enter presses the default button";
}

TEST(QtViewInput, PointerOnAControlShowsItsMessage) {
  PlainWindow plain;
  WindowShell* shell = WaitForShell(plain.id);
  ASSERT_NE(shell, nullptr);
  ASSERT_NE(shell->statusBar(), nullptr);
  // Synthetic Enter and Leave events stand in for the pointer moving onto the control and off it
  // again.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(ControlWidget(shell, 1), &enter);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shell->statusBar()->Texts().value(0) == "Accept this"; }));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(ControlWidget(shell, 1), &leave);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shell->statusBar()->Texts().value(0).isEmpty(); }));
  // Leaving empties the first pane, but the status bar still has two panes.
  EXPECT_EQ(shell->statusBar()->Texts().size(), 2);
}

TEST(QtViewInput, APersonsResizeIsReportedTheViewsOwnSizingIsNot) {
  PlainWindow plain;
  WindowShell* shell = WaitForShell(plain.id);
  ASSERT_NE(shell, nullptr);
  // Lets any resize events caused by opening and laying out the window arrive before the count of
  // zero is checked.
  QTest::qWait(100);
  EXPECT_EQ(plain.journal.Count(kEventSized), 0) << "opening and sizing the window is nobody's act";
  // Converts dialog units to pixels using the font given here, so the test can widen the window by
  // a known number of units.
  const DialogUnits units(QtFontFor("MS Sans Serif", 8, 0, false));
  QWidget* body = shell->outer();
  // Only the width changes, by 40 dialog units, as a person dragging the border would.
  body->resize(body->width() + units.ToPixelsX(40), body->height());
  EXPECT_TRUE(QTest::qWaitFor([&] { return plain.journal.Count(kEventSized) == 1; }));
  // The model keeps widths in dialog units, so 200 here and ToPixelsX(200) on the next line
  // describe the same size in the two measures.
  EXPECT_TRUE(QTest::qWaitFor([&] { return shell->presentation().width == 200; })) << shell->presentation().width;
  EXPECT_EQ(body->width(), units.ToPixelsX(200)) << "the model's answer does not move the window again";
  QTest::qWait(50);
  // The extra wait would let a second Sized event arrive if the model's reply had resized the
  // window again.
  EXPECT_EQ(plain.journal.Count(kEventSized), 1);
}

// EDITOR open on a program thread: an entry and an Edit menu with copy and paste.
struct EditorWindow {
  std::atomic<LONG> id{0};
  Journal journal;
  STRING<20> name;
  std::atomic<bool> ended{false};
  std::string nameAtEnd;
  std::unique_ptr<Program> program;

  // Like PlainWindow but without a refusing flag, so RunLoop carries out every close request.
  EditorWindow() {
    program = std::make_unique<Program>([this] {
      WindowRef w;
      RtNewWindow(w, "qtview$unit", "EDITOR", {name});
      id = w.id;
      RtOpenWindow(w);
      RunLoop(journal);
      nameAtEnd = std::string(RtClipView(name.view()));
      RtDisposeWindow(w);
      ended = true;
    });
  }
  // A window whose loop has already ended gets no close request; otherwise Close lets the loop end
  // before Finish.
  ~EditorWindow() {
    if (!ended) ViewInput::Close(id);
    program->Finish();
  }
};

// Types `text` into `widget` a character at a time, as a keyboard with those keys would
// (QTest's own typing knows only ASCII).
void Type(QWidget* widget, const QString& text) {
  // Each QChar goes out as a press and release carrying only text with Key_unknown, so the line
  // edit's own input filtering decides what is kept. A character outside the basic plane would
  // arrive as two QChars.
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

// Matches texts exactly, including the `&` mnemonics, first against the menu bar's titles and then
// against that menu's items. Returns nullptr when either name is not found.
QAction* MenuItem(WindowShell* shell, const QString& menu, const QString& item) {
  auto* body = qobject_cast<QMainWindow*>(shell->outer());
  for (QAction* m : body->menuBar()->actions()) {
    // Menu bar actions without a submenu cannot hold items and are skipped.
    if (m->text() != menu || !m->menu()) continue;
    for (QAction* a : m->menu()->actions()) {
      if (a->text() == item) return a;
    }
  }
  return nullptr;
}

TEST(QtViewInput, TypedTextGoesToTheModelInLatin1) {
  EditorWindow editor;
  WindowShell* shell = WaitForShell(editor.id);
  ASSERT_NE(shell, nullptr);
  auto* entry = qobject_cast<QLineEdit*>(ControlWidget(shell, 1));
  ASSERT_NE(entry, nullptr) << "a kind that takes typed text gets a line entry";
  entry->setFocus();
  // Six characters are typed; only the euro sign is dropped, so the entry keeps five.
  Type(entry, QString::fromUtf8("Zo\u00eb \u20ac5"));
  EXPECT_EQ(entry->text(), QString::fromUtf8("Zo\u00eb 5")) << "the euro sign is beyond Latin-1 and refused";
  QTest::keyClick(entry, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return editor.journal.Saw(kEventAccepted, 1); }));
  // The loop ends only on this close, so nameAtEnd is read after `ended`, which the program thread
  // sets after copying it.
  ViewInput::Close(editor.id);
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor.ended.load(); }));
  // The ë that was typed reaches the bound name as a single Latin-1 byte, giving five bytes for
  // five characters.
  EXPECT_EQ(editor.nameAtEnd, "Zo\xEB 5");
}

// Esc pressed while typing in an entry of a window (no MDI child) is its close box: the
// close request comes, and the typing is not accepted before it; Ctrl+F4 there closes
// nothing.
TEST(QtViewInput, EscInAnEntryIsTheCloseBoxCtrlF4ClosesNoPlainWindow) {
  EditorWindow editor;
  WindowShell* shell = WaitForShell(editor.id);
  ASSERT_NE(shell, nullptr);
  auto* entry = qobject_cast<QLineEdit*>(ControlWidget(shell, 1));
  ASSERT_NE(entry, nullptr);
  entry->setFocus();
  Type(entry, "Zed");
  // This window has no MDI child, so Ctrl+F4 should produce no close request even after the 100 ms
  // wait.
  QTest::keyClick(entry, Qt::Key_F4, Qt::ControlModifier);
  QTest::qWait(100);
  EXPECT_EQ(editor.journal.Count(kEventCloseWindow), 0);
  // Escape both asks to close and ends the loop, because EditorWindow never refuses a close.
  QTest::keyClick(entry, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor.ended.load(); }));
  EXPECT_EQ(editor.journal.Count(kEventCloseWindow), 1);
  EXPECT_FALSE(editor.journal.Saw(kEventAccepted, 1)) << "the typing was not accepted";
  // The text typed before Escape never reached the bound name.
  EXPECT_EQ(editor.nameAtEnd, "");
}

TEST(QtViewInput, CutCopyAndPasteGoThroughTheSystemClipboard) {
  EditorWindow editor;
  WindowShell* shell = WaitForShell(editor.id);
  ASSERT_NE(shell, nullptr);
  // Gives field 1 the focus through the model, so the Edit menu's actions apply to this entry.
  ASSERT_EQ(ViewInput::Focus(editor.id, 1), InputResult::kDone);
  auto* entry = qobject_cast<QLineEdit*>(ControlWidget(shell, 1));
  QAction* paste = MenuItem(shell, "&Edit", "&Paste");
  QAction* copy = MenuItem(shell, "&Edit", "&Copy");
  ASSERT_TRUE(entry && paste && copy);
  // The é is within Latin-1 and the snowman is not.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("Caf\u00e9 \u2603"));
  paste->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return entry->text() == QString::fromUtf8("Caf\u00e9 ?"); }))
      << entry->text().toStdString() << ": what Latin-1 cannot hold is replaced";
  // Clearing the clipboard first means the wait below can only pass if Copy writes to it.
  QGuiApplication::clipboard()->clear();
  // Selects the first four characters, "Café", leaving out the space and the question mark.
  ASSERT_EQ(ViewInput::Select(editor.id, 1, 0, 4), InputResult::kDone);
  copy->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() == QString::fromUtf8("Caf\u00e9"); }))
      << "the model's copy is mirrored to the system clipboard";
}

// The selection as the model holds it.
std::pair<LONG, LONG> ModelSelection(LONG window, LONG field) {
  // Reads a fresh presentation snapshot on each call and returns the first control with this field
  // in this window. If none exists it returns {-1, -1}, which never equals a selection being
  // waited for, so the wait runs to its timeout.
  for (const WindowPresentation& w : ReadPresentation().windows) {
    for (const ControlPresentation& c : w.controls) {
      if (w.id == window && c.field == field) return {c.selectionStart, c.selectionEnd};
    }
  }
  return {-1, -1};
}

// Returns "?" when the window or the field is missing, a value none of the waits expect.
std::string ModelText(LONG window, LONG field) {
  for (const WindowPresentation& w : ReadPresentation().windows) {
    for (const ControlPresentation& c : w.controls) {
      if (w.id == window && c.field == field) return c.text;
    }
  }
  return "?";
}

TEST(QtViewInput, TheEditMenuActsOnTheEntrysSelectionAsItsOwnKeysDo) {
  // Field 2, the second entry in the EDITOR window.
  constexpr LONG kNote = 2;
  EditorWindow editor;
  WindowShell* shell = WaitForShell(editor.id);
  ASSERT_NE(shell, nullptr);
  auto* entry = qobject_cast<QLineEdit*>(ControlWidget(shell, kNote));
  QAction* cut = MenuItem(shell, "&Edit", "Cu&t");
  QAction* copy = MenuItem(shell, "&Edit", "&Copy");
  QAction* paste = MenuItem(shell, "&Edit", "&Paste");
  ASSERT_TRUE(entry && cut && copy && paste);
  // A focus reason other than Tab, so the line edit does not select all of its text when it gains
  // focus and the typing does not replace anything.
  entry->setFocus(Qt::MouseFocusReason);
  Type(entry, "Hello world");
  ASSERT_TRUE(QTest::qWaitFor([&] { return ModelText(editor.id, kNote) == "Hello world"; }));

  // The person's selection reaches the model; Copy takes just that.
  entry->setSelection(6, 5);
  // QLineEdit's setSelection takes a start and a length, while the model holds a start and an end:
  // (6, 5) becomes (6, 11), which is "world".
  ASSERT_TRUE(QTest::qWaitFor([&] { return ModelSelection(editor.id, kNote) == std::make_pair<LONG, LONG>(6, 11); }));
  copy->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() == "world"; }));

  // Nothing selected: Copy leaves the clipboard alone; Paste goes in at the caret.
  entry->setCursorPosition(5);
  // A caret with no selection appears in the model as an empty range whose start equals its end.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ModelSelection(editor.id, kNote) == std::make_pair<LONG, LONG>(5, 5); }));
  QGuiApplication::clipboard()->setText(", big");
  copy->trigger();
  QTest::qWait(50);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), ", big");
  paste->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return entry->text() == "Hello, big world"; })) << entry->text().toStdString();
  // The text ", big" has five characters and goes in at 5, so the caret ends at 5 + 5 = 10.
  EXPECT_EQ(entry->cursorPosition(), 10) << "the caret after what was pasted";
  EXPECT_FALSE(entry->hasSelectedText());

  // Cut takes the selection out, as Ctrl+X would.
  entry->setSelection(0, 7);
  // Seven characters from 0 are "Hello, ", which is what Cut must place on the clipboard.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ModelSelection(editor.id, kNote) == std::make_pair<LONG, LONG>(0, 7); }));
  cut->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return entry->text() == "big world"; })) << entry->text().toStdString();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Hello, ");
  EXPECT_EQ(ModelText(editor.id, kNote), "big world");
  // And the entry's own keys do the same on the same selection.
  entry->setSelection(0, 3);
  QTest::keyClick(entry, Qt::Key_X, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ModelText(editor.id, kNote) == " world"; }));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "big");
}

}  // namespace
}  // namespace qx::qttest
