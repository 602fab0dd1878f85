// Lists; see list_control.h.
#include "runtime/win/list_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "runtime/text/picture.h"
#include "runtime/win/keycodes.h"
#include "runtime/win/properties.h"

namespace qx {
namespace {

// A row of the window's font is its character height (8 vertical dialog units) and one
// unit of spacing.
constexpr LONG kRowUnits = 9;
constexpr LONG kDefaultFontPoints = 8;

// Whole numbers below 1e15 in magnitude print without a decimal point (3.0 gives "3"). Fractions,
// larger values, infinities and NaN print with 15 significant digits instead. The limit keeps the
// cast to long long in range.
std::string PlainNumber(double v) {
  char buf[64];
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  } else {
    std::snprintf(buf, sizeof buf, "%.15g", v);
  }
  return buf;
}

// A colour field's value as a colour: -1 (and anything that is no number) is kNoColour.
ULONG ColourOf(const QueueValue& v) {
  if (!v.numeric) return kNoColour;
  // The conversion goes through long long, so a negative number wraps modulo into ULONG rather
  // than being converted straight from a double to an unsigned type.
  return static_cast<ULONG>(static_cast<long long>(v.number));
}

// This is the layout used when the description has no FORMAT string or the string does not parse.
// It has one column as wide as the control (0 when no width is given), with fieldsUsed 1 and the
// column's other settings at their defaults.
ListFormat OneColumn(const DialogRect& at) {
  ListFormat f;
  ListColumn c;
  c.width = at.width.value_or(0);
  f.columns.push_back(c);
  f.fieldsUsed = 1;
  return f;
}

}  // namespace

ListControl::ListControl(const ControlDescription& d, ControlArea area, LONG parentField)
    : Control(d, area, parentField), immediate_(d.immediate), hScroll_(d.hScroll), scrollBar_(d.vScroll),
      selectedColour_(d.selectedColour), selectedBackground_(d.selectedBackground) {
  std::optional<ListFormat> parsed;
  // A FORMAT string that fails to parse leaves its message in formatError_, which Present passes
  // on; the list then falls back to one column.
  if (!d.format.empty()) parsed = ParseListFormat(d.format, &formatError_);
  format_ = parsed ? std::move(*parsed) : OneColumn(d.at);
}

void ListControl::Attach(const WindowDescription& window) { windowFontSize_ = window.font.size; }

// Scales the nine units of a row by the control's font against the window's. A 10-point list font
// in an 8-point window gives lround(9 * 10 / 8.0) = lround(11.25) = 11. A control without a size
// of its own uses the window's, so the ratio is 1 and the height 9. The result is never below 1,
// which also keeps VisibleRows from dividing by zero.
LONG ListControl::RowHeight() const {
  const LONG windowPoints = windowFontSize_ > 0 ? windowFontSize_ : kDefaultFontPoints;
  const LONG ownPoints = desc_.font.size > 0 ? desc_.font.size : windowPoints;
  const LONG units = static_cast<LONG>(std::lround(static_cast<double>(kRowUnits) * ownPoints / windowPoints));
  return std::max<LONG>(units, 1);
}

LONG ListControl::HeaderHeight() const { return format_.hasHeader ? RowHeight() + 1 : 0; }

LONG ListControl::VisibleRows() const {
  // Both borders, the header and a horizontal scroll bar come off the height, and the rest is
  // divided by the row height, rounding down. A control too short for one row, or with no height,
  // still reports 1, so paging always moves at least one row.
  LONG h = at_.height.value_or(0) - 2 * kListBorderUnits - HeaderHeight() - (hScroll_ ? kListScrollBarHeight : 0);
  return std::max<LONG>(h / RowHeight(), 1);
}

LONG ListControl::Records() const {
  const RtQueue* q = variable_.queue();
  // A list whose variable has no queue counts as empty.
  return q ? q->Records() : 0;
}

LONG ListControl::Selected() const {
  const LONG n = Records();
  if (n == 0) return 0;
  // selected_ is stored unclamped, since PropSelectedRow may exceed the queue. The reported row
  // follows the queue's size without changing selected_: selected_ 7 with 5 entries reads as 5.
  return std::clamp<LONG>(selected_, 1, n);
}

LONG ListControl::Choice() const { return Selected(); }

// This is the highest first row that still fills the view. With 20 entries and 8 visible rows it
// is 13, so rows 13 to 20 show; fewer entries than rows give 1.
LONG ListControl::MaxTop() const { return std::max<LONG>(Records() - VisibleRows() + 1, 1); }

void ListControl::ScrollTo(LONG top) { top_ = std::clamp<LONG>(top, 1, MaxTop()); }

void ListControl::KeepSelectionShown() {
  // An immediate list's program pages the rows itself, so top_ is left alone. Otherwise the view
  // scrolls just enough to show the selection: with 8 visible rows and top_ 1, selecting 10 gives
  // top_ 10 - 8 + 1 = 3, showing 3 to 10. The final ScrollTo clamps the result to MaxTop.
  if (immediate_) return;
  const LONG s = Selected();
  if (s == 0) {
    top_ = 1;
    return;
  }
  if (s < top_) top_ = s;
  if (s >= top_ + VisibleRows()) top_ = s - VisibleRows() + 1;
  ScrollTo(top_);
}

void ListControl::Display() { KeepSelectionShown(); }

void ListControl::MoveSelection(InputContext& window, LONG to, LONG keyCode) {
  const LONG n = Records();
  if (n == 0) return;
  // Clamping lands PageDown near the end on the last row. The selection is stored and kept in view
  // first, then EVENT:NewSelection is queued only for a real change, so Up on row 1 queues
  // nothing.
  to = std::clamp<LONG>(to, 1, n);
  const LONG before = Selected();
  selected_ = to;
  KeepSelectionShown();
  if (to == before) return;
  Event e;
  e.number = kEventNewSelection;
  e.field = field();
  e.keyCode = keyCode;
  e.fromInput = true;
  window.Queue(e);
}

InputResult ListControl::OnKey(InputContext& window, LONG keyCode, LONG keyChar) {
  Event e;
  e.field = field();
  e.keyCode = keyCode;
  e.keyChar = keyChar;
  e.fromInput = true;
  switch (keyCode) {
    case kKeyUp: e.number = kEventScrollUp; break;
    case kKeyDown: e.number = kEventScrollDown; break;
    case kKeyPageUp: e.number = kEventPageUp; break;
    case kKeyPageDown: e.number = kEventPageDown; break;
    case kKeyHome:
    case kKeyCtrlPageUp: e.number = kEventScrollTop; break;
    case kKeyEnd:
    case kKeyCtrlPageDown: e.number = kEventScrollBottom; break;
    default: break;
  }
  // A key with no scroll event counts as typed when it carries a printable character and neither
  // the Ctrl nor the Alt bit. Shift+A (141h) is typed, Ctrl+A is not. Only the bare navigation
  // codes match above, so Shift+Up (126h) lands here too.
  const bool typed = e.number == 0 && keyChar >= 0x20 && (keyCode & (kKeyCtrlBit | kKeyAltBit)) == 0;
  if (e.number == 0 && !typed) return InputResult::kNotApplicable;
  // An immediate list only reports: the scroll event, or EVENT:AlertKey for a typed character. The
  // selection and rows stay as they are.
  if (immediate_) {
    if (typed) e.number = kEventAlertKey;
    window.Queue(e);
    return InputResult::kDone;
  }
  // A list that scrolls itself does not take typed characters and returns kNotApplicable for them.
  if (typed) return InputResult::kNotApplicable;
  const LONG page = VisibleRows();
  const LONG s = Selected();
  switch (e.number) {
    case kEventScrollUp: MoveSelection(window, s - 1, keyCode); break;
    case kEventScrollDown: MoveSelection(window, s + 1, keyCode); break;
    case kEventPageUp: MoveSelection(window, s - page, keyCode); break;
    case kEventPageDown: MoveSelection(window, s + page, keyCode); break;
    case kEventScrollTop: MoveSelection(window, 1, keyCode); break;
    // After the checks above, kEventScrollBottom is the only event left for the default case. Page
    // moves go by VisibleRows: row 3 with 8 visible rows and PageDown goes to 11, clamped by
    // MoveSelection.
    default: MoveSelection(window, Records(), keyCode); break;
  }
  return InputResult::kDone;
}

InputResult ListControl::OnClick(InputContext& window, LONG item, LONG keyCode) {
  // item counts entries from 1; a number beyond the entries is refused. Focus moves to the list
  // before the selection changes.
  if (item < 0 || item > Records()) return InputResult::kBadValue;
  window.TakeFocus(field());
  // Item 0 is the space below the rows (all of an empty list): the selection stays, but
  // the click is reported all the same, so a right click there still asks for the popup.
  if (item > 0) {
    selected_ = item;
    KeepSelectionShown();
  }
  // Every click reports the selection, also on the row that was selected: a right click
  // asks for the row's popup menu, a double click for its action.
  Event e;
  e.number = kEventNewSelection;
  e.field = field();
  e.keyCode = keyCode;
  e.fromInput = true;
  window.Queue(e);
  // A click with an alert key is reported twice with the same field and key code: first
  // NewSelection, then AlertKey.
  if (IsAlertKey(keyCode)) {
    e.number = kEventAlertKey;
    window.Queue(e);
  }
  return InputResult::kDone;
}

bool ListControl::ScrollBarShown() const { return scrollBar_ && (immediate_ || Records() > VisibleRows()); }

InputResult ListControl::OnScroll(InputContext& window, ScrollPart part) {
  if (!ScrollBarShown()) return InputResult::kDisabled;
  // In immediate mode the scroll bar's parts become the same events as the arrow and page keys,
  // with the left button's key code.
  if (immediate_) {
    Event e;
    e.field = field();
    e.keyCode = kKeyLeftMouse;
    e.fromInput = true;
    switch (part) {
      case ScrollPart::kLineUp: e.number = kEventScrollUp; break;
      case ScrollPart::kLineDown: e.number = kEventScrollDown; break;
      case ScrollPart::kPageUp: e.number = kEventPageUp; break;
      case ScrollPart::kPageDown: e.number = kEventPageDown; break;
    }
    window.Queue(e);
    return InputResult::kDone;
  }
  // Here only top_ moves, by one row or by a page, clamped by ScrollTo. The selection stays put
  // and may scroll out of view.
  const LONG page = VisibleRows();
  switch (part) {
    case ScrollPart::kLineUp: ScrollTo(top_ - 1); break;
    case ScrollPart::kLineDown: ScrollTo(top_ + 1); break;
    case ScrollPart::kPageUp: ScrollTo(top_ - page); break;
    case ScrollPart::kPageDown: ScrollTo(top_ + page); break;
  }
  return InputResult::kDone;
}

InputResult ListControl::OnThumb(InputContext& window, LONG position) {
  if (!ScrollBarShown()) return InputResult::kDisabled;
  if (!immediate_) {
    // position is a percentage of the range: with MaxTop 13 and position 50, top_ becomes 1 +
    // lround(12 * 50 / 100.0) = 7.
    ScrollTo(1 + static_cast<LONG>(std::lround((MaxTop() - 1) * position / 100.0)));
    return InputResult::kDone;
  }
  // An immediate list only stores the position for PropThumb and reports ScrollDrag; the program
  // pages.
  thumb_ = position;
  Event e;
  e.number = kEventScrollDrag;
  e.field = field();
  e.keyCode = kKeyLeftMouse;
  e.fromInput = true;
  window.Queue(e);
  return InputResult::kDone;
}

InputResult ListControl::OnColumnWidth(LONG column, LONG width) {
  // column counts from 1. Only format_ changes, so PropFormat still reads the description's
  // string.
  if (column < 1 || static_cast<size_t>(column) > format_.columns.size() || width < 1) return InputResult::kBadValue;
  ListColumn& c = format_.columns[static_cast<size_t>(column - 1)];
  if (!c.resizable) return InputResult::kNotApplicable;
  c.width = width;
  return InputResult::kDone;
}

// This is the inverse of OnThumb: with MaxTop 13 and top_ 7 it gives 100 * 6 / 12 = 50. When all
// rows fit, the range is 0 and the thumb is 0 instead of a division by zero. An immediate list
// reports thumb_ as set, possibly above 100.
LONG ListControl::DerivedThumb() const {
  if (immediate_) return thumb_;
  const LONG range = MaxTop() - 1;
  return range == 0 ? 0 : static_cast<LONG>(std::lround(100.0 * (top_ - 1) / range));
}

bool ListControl::GetProperty(LONG property, LONG index, std::string& value) const {
  switch (property) {
    case kPropSelectedRow: value = std::to_string(Selected()); return true;
    case kPropVisibleRows: value = std::to_string(VisibleRows()); return true;
    case kPropScrollBar: value = TruthText(scrollBar_); return true;
    case kPropThumb: value = std::to_string(DerivedThumb()); return true;
    case kPropFormat: value = desc_.format; return true;
    default: return Control::GetProperty(property, index, value);
  }
}

bool ListControl::SetProperty(LONG property, LONG index, std::string_view value) {
  // The value is read as a number for every property; text that is no number gives 0.
  const LONG n = std::atoi(std::string(value).c_str());
  switch (property) {
    case kPropSelectedRow:
      // A row below 1 becomes 1, and one beyond the entries is kept, to be read back through
      // Selected's clamp.
      selected_ = std::max<LONG>(n, 1);
      KeepSelectionShown();
      return true;
    case kPropScrollBar: scrollBar_ = TextIsTrue(value); return true;
    case kPropThumb:
      if (immediate_) {
        thumb_ = std::max<LONG>(n, 0);
      } else {
        // The value is clamped to 0 to 100, then mapped to a top row as in OnThumb.
        ScrollTo(1 + static_cast<LONG>(std::lround((MaxTop() - 1) * std::clamp<LONG>(n, 0, 100) / 100.0)));
      }
      return true;
    case kPropVisibleRows:
    // Read-only properties accept the value and ignore it.
    case kPropFormat: return true;  // read only
    default: {
      const bool done = Control::SetProperty(property, index, value);
      // A new height changes VisibleRows, so the selection is brought into view again.
      if (property == kPropHeight) KeepSelectionShown();
      return done;
    }
  }
}

std::string ListControl::CellText(const ListColumn& column, LONG entry) const {
  const RtQueue* q = variable_.queue();
  // A list without a queue, or a column whose field lies beyond the queue's fields, shows an empty
  // cell.
  if (q == nullptr || column.field >= q->fields().size()) return {};
  const QueueValue v = q->Value(entry, column.field);
  const std::optional<Picture> picture = column.picture.empty() ? std::nullopt : Picture::Parse(column.picture);
  // A missing picture, or one that does not parse, means numbers print plainly and text goes
  // through RtClipView.
  if (!picture) return v.numeric ? PlainNumber(v.number) : std::string(RtClipView(v.text));
  return v.numeric ? picture->FormatNumber(v.number) : picture->FormatText(v.text);
}

void ListControl::Present(ControlPresentation& out) const {
  Control::Present(out);
  ListPresentation p;
  for (const ListColumn& c : format_.columns) {
    ListColumnPresentation& col = p.columns.emplace_back();
    col.width = c.width;
    col.justify = c.justify;
    col.indent = c.indent;
    col.header = c.header;
    col.headerJustify = c.headerJustify;
    col.headerIndent = c.headerIndent;
    col.rightBorder = c.rightBorder;
    col.resizable = c.resizable;
    col.colours = c.colours;
    col.picture = c.picture;
  }
  p.header = format_.hasHeader;
  p.headerHeight = HeaderHeight();
  p.rowHeight = RowHeight();
  p.rowCount = Records();
  p.visibleRows = VisibleRows();
  // top_ is clamped again because the queue may have shrunk since the last scroll. An immediate
  // list always starts at row 1, since its queue holds only the rows it shows.
  p.topRow = immediate_ ? 1 : std::clamp<LONG>(top_, 1, MaxTop());
  p.selectedRow = Selected();
  p.immediate = immediate_;
  p.vScroll = ScrollBarShown();
  p.thumb = DerivedThumb();
  p.thumbDrawn = std::clamp<LONG>(p.thumb, 0, 100);
  p.hScroll = hScroll_;
  p.selectedColour = selectedColour_;
  p.selectedBackground = selectedBackground_;
  p.formatError = formatError_;
  const RtQueue* q = variable_.queue();
  // Only the rows in view are built. With 20 entries, top row 13 and 8 visible rows, that is 13 to
  // 20; the last entry stops the range early.
  const LONG last = std::min<LONG>(p.rowCount, p.topRow + p.visibleRows - 1);
  for (LONG entry = p.topRow; entry <= last; ++entry) {
    ListRowPresentation row;
    row.entry = entry;
    row.selected = entry == p.selectedRow;
    for (const ListColumn& c : format_.columns) {
      ListCellPresentation cell;
      cell.text = CellText(c, entry);
      // Cell colours come from four consecutive fields from colourField on: text, background,
      // selected text, selected background. All four must exist, or the cell keeps its defaults.
      if (c.colours && q != nullptr && c.colourField + 3 < q->fields().size()) {
        cell.colour = ColourOf(q->Value(entry, c.colourField));
        cell.background = ColourOf(q->Value(entry, c.colourField + 1));
        cell.selectedColour = ColourOf(q->Value(entry, c.colourField + 2));
        cell.selectedBackground = ColourOf(q->Value(entry, c.colourField + 3));
      }
      row.cells.push_back(std::move(cell));
    }
    p.rows.push_back(std::move(row));
  }
  out.list = std::move(p);
}

}  // namespace qx
