// The warning table, ShowWarning and the saved error state; see warnings.h.
#include "demo/warnings.h"

#include <charconv>
#include <string>

#include "runtime/store/file.h"
#include "runtime/sys/error_state.h"
#include "runtime/text/strings.h"
#include "runtime/win/message.h"
#include "runtime/win/program.h"

namespace qx {

LONG SavedErrorCode = 0;
CSTRING<255> SavedErrorText;
LONG SavedFileErrorCode = 0;
CSTRING<255> SavedFileErrorText;

namespace {

// The error text E is held in a field of this width: what is longer is cut.
constexpr size_t kErrorTextWidth = 150;

// The driver's code text as a number: blanks around it are ignored; a text that is not a
// whole number in the range of a LONG (the store's own "qx", an empty text) gives 0.
LONG DriverCodeNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  text = RtClipView(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  LONG value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

// The inserted texts and the error of one call, ready for the table.
struct Inserts {
  std::string E;   // the error text, cut and without trailing blanks
  std::string T1;  // first text without trailing blanks
  std::string T2;  // second text without trailing blanks
  LONG code = 0;   // the error code in effect
};

// Takes the error in effect (the kept one, else the thread's current one) and empties the
// saved state. Runs before any box is shown: while a box waits another thread may keep an
// error of its own, which must survive.
void TakeError(Inserts& in) {
  std::string e;
  if (SavedErrorCode != 0) {
    in.code = SavedErrorCode;
    if (in.code == kFileSystemError) {
      e = std::string(SavedFileErrorText.clipped()) + " (" + std::to_string(SavedFileErrorCode) + ")";
    } else {
      e = std::string(SavedErrorText.clipped()) + " (" + std::to_string(SavedErrorCode) + ")";
    }
  } else {
    in.code = RtErrorCode();
    if (in.code == kFileSystemError) {
      e = RtClip(RtPushFileErrorText()) + " (" + RtClip(RtPushFileErrorCode()) + ")";
    } else {
      e = RtClip(RtPushErrorText()) + " (" + std::to_string(in.code) + ")";
    }
  }
  if (e.size() > kErrorTextWidth) e.resize(kErrorTextWidth);
  in.E = RtClip(e);
  SavedErrorCode = 0;
  SavedErrorText.clear();
  SavedFileErrorCode = 0;
  SavedFileErrorText.clear();
}

// What follows a warning's box.
enum class Afterwards {
  kReturnAnswer,  // the button pressed is the result
  kKeepNoAnswer,  // the result is 0
  kHalt,          // the program ends with the halt text
  kHaltOnNo,      // No ends the program; otherwise the button pressed is the result
};

struct WarningBox {
  std::string text;
  std::string caption;
  LONG icon = kIconExclamation;
  LONG buttons = kWarningOk;
  LONG defaultButton = kWarningOk;
  Afterwards afterwards = Afterwards::kReturnAnswer;
  const char* haltText = "";
};

// Which of a number's messages applies: most have one; three choose by the first text
// or by the error in effect.
enum class When {
  kAlways,
  kRecordChangedOrNoError,  // the error is 89 or there is none
  kFirstTextIsDown,         // T1 is "Down"
  kFirstTextIsPut,          // T1 is "Put"
};

constexpr LONG kYesNo = kWarningYes + kWarningNo;
constexpr LONG kYesNoCancel = kWarningYes + kWarningNo + kWarningCancel;
constexpr LONG kOkCancel = kWarningOk + kWarningCancel;
constexpr LONG kRetryCancel = kWarningRetry + kWarningCancel;

// One message of the table. In `text`, %E stands for the error text, %1 and %2 for the
// first and the second text, %l for the first text in lower case.
struct Warning {
  LONG number = 0;
  When when = When::kAlways;
  const char* text = "";
  const char* caption = "";
  LONG icon = kIconExclamation;
  LONG buttons = kWarningOk;
  LONG defaultButton = kWarningOk;
  Afterwards afterwards = Afterwards::kReturnAnswer;
  const char* haltText = "";
};

// For each number, its messages: the first whose `when` holds is shown.
constexpr Warning kWarnings[] = {
    {.number = 1, .text = "Error: (%E) accessing %1.  Press OK to end this application.", .caption = "Invalid File",
     .afterwards = Afterwards::kHalt, .haltText = "Invalid File!"},
    {.number = 2, .text = "%1 key file is invalid.  Do you want to rebuild the key?", .caption = "Invalid Key",
     .icon = kIconQuestion, .buttons = kYesNo, .defaultButton = kWarningYes, .afterwards = Afterwards::kHaltOnNo,
     .haltText = "Invalid Key!"},
    {.number = 3, .text = "Error: (%E) repairing key for %1.  Press OK to end this application.",
     .caption = "Key Rebuild Error", .afterwards = Afterwards::kHalt, .haltText = "Error Rebuilding Key!"},
    {.number = 4, .text = "Error: (%E) creating %1.  Press OK to end this application.",
     .caption = "File Creation Error", .afterwards = Afterwards::kHalt, .haltText = "File Creation Error!"},
    {.number = 5, .text = "Error: (%E) opening created file:%1.  Press OK to end this application.",
     .caption = "File Creation Error", .afterwards = Afterwards::kHalt, .haltText = "File Creation Error!"},
    {.number = 6, .text = "The Procedure %1 has not been defined.", .caption = "Procedure not defined"},
    {.number = 7, .text = "Unable to read keyed record.  Error: %E.  Insert Aborted"},
    {.number = 8, .text = "The value of %1 must be lower than %2.", .caption = "Range Error"},
    {.number = 9, .text = "The value of %1 must be higher than %2.", .caption = "Range Error"},
    {.number = 10, .text = "The value of %1 must be between %2.", .caption = "Range Error"},
    {.number = 11, .text = "The value for %1 must be found in the %2 file.", .caption = "Field Contents Error"},
    {.number = 12,
     .text = "This record is referenced from the file %1.  Linking field(s) have been restricted from change and "
             "have been reset to original values.",
     .caption = "Referential Integrity Update Error"},
    {.number = 13,
     .text = "This record is referenced from the file %1.  This record cannot be deleted while these references "
             "exist.",
     .caption = "Referential Integrity Delete Error"},
    {.number = 14, .text = "An error was experienced during the update of record.  Error: %E.",
     .caption = "Record Insert Error"},
    // The error decides, not the texts: a record changed by another station (or no error at
    // all) is reported without the caller's probable cause.
    {.number = 15, .when = When::kRecordChangedOrNoError, .text = "This record was changed by another station.",
     .caption = "Update Operation Error"},
    {.number = 15,
     .text = "An error (%E) was experienced when attempting to update a record from the file.  Probable Cause: %1.",
     .caption = "Update Operation Error"},
    {.number = 16, .text = "An error was experienced changing this record.  Do you want to try to save again?",
     .caption = "Record Update Error", .buttons = kYesNoCancel, .defaultButton = kWarningCancel},
    {.number = 17, .text = "An error (%E) was experienced when attempting to delete a record from the file %1.",
     .caption = "Delete Operation Error"},
    {.number = 18, .text = "An error was experienced deleting this record.  Do you want to try to save again?",
     .caption = "Record Update Error", .buttons = kYesNoCancel, .defaultButton = kWarningCancel},
    {.number = 19,
     .text = "This procedure was called to insert a record, however inserts are not allowed for this procedure.  "
             "Press OK to return to the calling procedure",
     .caption = "Invalid Request"},
    {.number = 20,
     .text = "This procedure was called to change a record, however changes are not allowed for this procedure.  "
             "Press OK to return to the calling procedure",
     .caption = "Invalid Request"},
    {.number = 21,
     .text = "This procedure was called to delete a record, however deletions are not allowed for this procedure.  "
             "Press OK to return to the calling procedure",
     .caption = "Invalid Request"},
    {.number = 22,
     .text = "The File %1was not found, and creation of the file is not allowed.  Press OK to end this application.",
     .caption = "File Creation Not Allowed", .afterwards = Afterwards::kHalt, .haltText = "File Creation Error!"},
    {.number = 23, .text = "Are you sure you want to cancel?", .caption = "Update Cancelled", .icon = kIconQuestion,
     .buttons = kYesNo, .defaultButton = kWarningNo},
    {.number = 24, .text = "Adding this record creates a duplicate entry for the key:%1",
     .caption = "Duplicate Key Error"},
    {.number = 25, .text = "Attempts to automatically number this record have failed.  Error: %E.",
     .caption = "Auto Increment Error", .buttons = kRetryCancel, .defaultButton = kWarningCancel},
    {.number = 26, .text = "%1 File Load Error.  Error: %E.", .caption = "File Load Error"},
    {.number = 27, .text = "Are you certain you want to stop loading %1?", .caption = "Cancel Request",
     .icon = kIconQuestion, .buttons = kOkCancel, .defaultButton = kWarningCancel},
    {.number = 28, .text = "%1 File Load Error.  The file you've requested contains no text.",
     .caption = "File Load Error"},
    {.number = 29, .when = When::kFirstTextIsDown,
     .text = "The end of the viewed file was encountered.  Do you want to start again from the beginning?",
     .caption = "End of File Error", .icon = kIconQuestion, .buttons = kYesNo, .defaultButton = kWarningYes},
    {.number = 29,
     .text = "The beginning of the viewed file was encountered.  Do you want to start again from the end of the file?",
     .caption = "Beginning of File Error", .icon = kIconQuestion, .buttons = kYesNo, .defaultButton = kWarningYes},
    {.number = 30, .text = "File (%1) could not be opened.  Error: %E.", .caption = "File Access Error"},
    {.number = 31, .when = When::kFirstTextIsPut,
     .text = "An error was experienced when making changes to the %2 file.  Error: %E", .caption = "Process PUT Error"},
    {.number = 31, .text = "An error was experienced when deleting a record from the %2 file.  Error: %E",
     .caption = "Process DELETE Error"},
    {.number = 32,
     .text = "You've selected to delete the highlighted record.  Press OK to confirm deletion of this record.",
     .caption = "Confirm Delete", .icon = kIconQuestion, .buttons = kOkCancel, .defaultButton = kWarningCancel},
    {.number = 33, .text = "Do you want to save the changes to this record?", .caption = "Update Cancelled",
     .icon = kIconQuestion, .buttons = kYesNoCancel, .defaultButton = kWarningNo},
    // The integrity routines pass "Delete" or "Update": shown in lower case inside the
    // sentence and unchanged at the start of the next.
    {.number = 34, .text = "Error: (%E) attempting to frame the %l transaction on %2.  %1 transaction cancelled.",
     .caption = "Transaction Framing Error", .afterwards = Afterwards::kKeepNoAnswer},
    {.number = 35,
     .text = "Error: (%E) attempting to access a record from the %1 file.  Returning to previous window.",
     .caption = "Record Retrieval Error", .afterwards = Afterwards::kKeepNoAnswer},
    {.number = 36, .text = "Error: (%E) attempting to open the current VIEW. Filter and Range Limits ignored.",
     .caption = "View Open Error", .afterwards = Afterwards::kKeepNoAnswer},
    {.number = 37, .text = "This record has been added to the file. Do you want to add another record?",
     .caption = "Record Added", .icon = kIconQuestion, .buttons = kYesNo, .defaultButton = kWarningYes},
    {.number = 38,
     .text = "This record was changed by another station. Those changes will now be displayed. Use the Ditto Button "
             "or Ctrl+' to recall your changes.",
     .caption = "Record Was Not Updated"},
};

bool Holds(When when, const Inserts& in) {
  switch (when) {
    case When::kAlways: return true;
    case When::kRecordChangedOrNoError: return in.code == kNoError || in.code == kRecordChanged;
    case When::kFirstTextIsDown: return RtCompareStrings(in.T1, "Down") == 0;
    case When::kFirstTextIsPut: return RtCompareStrings(in.T1, "Put") == 0;
  }
  return false;
}

// `text` with its placeholders filled in, in one pass: an inserted text is never read for
// placeholders itself.
std::string Fill(std::string_view text, const Inserts& in) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size()) {
      switch (text[i + 1]) {
        case 'E': out += in.E; ++i; continue;
        case '1': out += in.T1; ++i; continue;
        case '2': out += in.T2; ++i; continue;
        case 'l': out += RtLower(in.T1); ++i; continue;
        default: break;
      }
    }
    out += text[i];
  }
  return out;
}

// The box of warning `number`; false for a number without one.
bool SelectWarning(LONG number, const Inserts& in, WarningBox* box) {
  for (const Warning& w : kWarnings) {
    if (w.number != number || !Holds(w.when, in)) continue;
    *box = {Fill(w.text, in), w.caption, w.icon, w.buttons, w.defaultButton, w.afterwards, w.haltText};
    return true;
  }
  return false;
}

}  // namespace

void SaveErrorState() {
  SavedErrorCode = RtErrorCode();
  SavedErrorText = RtPushErrorText();
  SavedFileErrorCode = DriverCodeNumber(RtPushFileErrorCode());
  SavedFileErrorText = RtPushFileErrorText();
  ROLLBACK();
}

LONG ShowWarning(LONG number, std::string_view firstText, std::string_view secondText) {
  Inserts in;
  in.T1 = RtClip(firstText);
  in.T2 = RtClip(secondText);
  TakeError(in);
  WarningBox box;
  if (!SelectWarning(number, in, &box)) return 0;
  const LONG answer = RtMessage(box.text, box.caption, box.icon, box.buttons, box.defaultButton);
  switch (box.afterwards) {
    case Afterwards::kReturnAnswer: return answer;
    case Afterwards::kKeepNoAnswer: return 0;
    case Afterwards::kHalt: RtHalt(0, box.haltText);
    case Afterwards::kHaltOnNo:
      if (answer == kWarningNo) RtHalt(0, box.haltText);
      return answer;
  }
  return 0;
}

}  // namespace qx
