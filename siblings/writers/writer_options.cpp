/*
 * Carries a writer's options between the settings callback and a small WriterSettings value, and
 * lets the user edit that value in a dialog. KindOf picks the record kind for a format, Get fills
 * the record, and ReadSettings turns it into settings. ShowOptionsDialog lets OptionsProc edit a
 * DialogState and, only after OK, reads the record again, changes the fields the dialog covers and
 * passes it to Set. PdfOptionsAllowed stands apart from this path: it inspects the PDF record for
 * protection settings.
 */
#include "writer_options.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "vkui/format_options.h"

namespace {

// Format 3 has a kind of its own but is stored in the same TiffOptions record as the default kind.
// Format 1 would also land on the default, so the functions that use the kind keep format 1 away
// from Get and Set themselves.
int16_t KindOf(int format) {
  switch (format) {
    case 2:
      return kOptionsJpeg;
    case 3:
      return kOptionsMultiTiff;
    case 4:
      return kOptionsPdf;
    case 6:
      return kOptionsPrintMatchJpeg;
    default:
      return kOptionsTiff;
  }
}

// The second callback argument chooses the direction: 0 here reads, 1 in Set stores. Only a return
// of exactly 1 counts as success, and a writer without a callback gets false with the record
// untouched, which is why callers zero it first.
bool Get(WriterBlock* block, int16_t kind, void* record) {
  WriterSettingsCallback callback = block->info.settings;
  return callback && callback(kind, 0, block->info.settingsContext, record) == 1;
}

bool Set(WriterBlock* block, int16_t kind, void* record) {
  WriterSettingsCallback callback = block->info.settings;
  return callback && callback(kind, 1, block->info.settingsContext, record) == 1;
}

// A value out of range is not moved to the nearest limit but replaced by the default: 0 and 150
// both give 85, while 1 and 100 stay as they are.
int ClampQuality(uint32_t quality) {
  if (quality < 1 || quality > 100) return 85;
  return static_cast<int>(quality);
}

// ---- A small dialog built in memory: this library carries no resources of its own.

constexpr WORD kValue = 100, kCheck = 101, kAllInOne = 102, kSplit = 103;

// The TIFF compression codes that the settings can store and this writer makes.
constexpr uint32_t kTiffUncompressed = 1;
constexpr uint32_t kTiffLzw = 5;
constexpr short kTiffDialogWidth = 230;

// Lives on the stack of ShowOptionsDialog, and the dialog holds only its address. That works
// because the dialog is modal and ends before the function returns.
struct DialogState {
  int format = 0;
  WriterSettings settings;
};

// Serves all three dialog layouts, with state->format telling them apart. The control kValue is
// the quality in the JPEG dialog and the page count in the PDF one; the TIFF dialog has none.
// Settings change only under IDOK, so Cancel leaves them alone.
INT_PTR CALLBACK OptionsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null for messages that come before WM_INITDIALOG, such as WM_SETFONT, so only the cases below
  // may use it.
  auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(window, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      state = reinterpret_cast<DialogState*>(lParam);
      SetWindowLongPtrW(window, DWLP_USER, lParam);
      TakeOwnerIcons(window);
      if (state->format == 2 || state->format == 6) {
        SetDlgItemInt(window, kValue, static_cast<UINT>(state->settings.jpegQuality), FALSE);
        // Three digits are enough for 100 but also let 101 to 999 through, so IDOK still checks
        // the range.
        SendDlgItemMessageW(window, kValue, EM_LIMITTEXT, 3, 0);
      } else if (state->format == 4) {
        CheckRadioButton(window, kAllInOne, kSplit,
                         state->settings.pdfAllInOne ? kAllInOne : kSplit);
        // In all-in-one mode the stored count is 0, which is no usable number of pages, so the
        // field starts at 10 in case the user switches to splitting.
        SetDlgItemInt(window, kValue,
                      state->settings.pdfPagesPerFile ? state->settings.pdfPagesPerFile : 10,
                      FALSE);
        EnableWindow(GetDlgItem(window, kValue), !state->settings.pdfAllInOne);
      } else {
        CheckDlgButton(window, kCheck, state->settings.tiffLzw ? BST_CHECKED : BST_UNCHECKED);
      }
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kAllInOne:
        case kSplit:
          // Both radio buttons come here. They are automatic buttons, so the check marks have
          // already moved and the state of kSplit alone decides whether the count can be edited.
          EnableWindow(GetDlgItem(window, kValue),
                       IsDlgButtonChecked(window, kSplit) == BST_CHECKED);
          return TRUE;
        case IDOK: {
          BOOL ok = FALSE;
          UINT value = GetDlgItemInt(window, kValue, &ok, FALSE);
          if (state->format == 2 || state->format == 6) {
            if (!ok || value < 1 || value > 100) {
              MessageBoxW(window, L"Enter a quality from 1 to 100.", L"JPEG", MB_ICONEXCLAMATION);
              // Returning without EndDialog keeps the dialog open, so the user can correct the
              // number.
              return TRUE;
            }
            state->settings.jpegQuality = static_cast<int>(value);
          } else if (state->format == 4) {
            state->settings.pdfAllInOne = IsDlgButtonChecked(window, kAllInOne) == BST_CHECKED;
            // The count is checked only when splitting, so an empty or wrong number in the
            // disabled field does not block OK. The earlier count then stays in the settings, and
            // ShowOptionsDialog stores 0 in its place.
            if (!state->settings.pdfAllInOne) {
              if (!ok || value < 1 || value > 999) {
                MessageBoxW(window, L"Enter a number of pages from 1 to 999.", L"PDF",
                            MB_ICONEXCLAMATION);
                return TRUE;
              }
              state->settings.pdfPagesPerFile = value;
            }
          } else {
            state->settings.tiffLzw = IsDlgButtonChecked(window, kCheck) == BST_CHECKED;
          }
          EndDialog(window, IDOK);
          return TRUE;
        }
        case IDCANCEL:
          EndDialog(window, IDCANCEL);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

// Starts from the defaults of WriterSettings and replaces them only with what Get delivers, so a
// failed read yields the defaults. Format 1 reads nothing.
WriterSettings ReadSettings(WriterBlock* block, int format) {
  WriterSettings settings;
  int16_t kind = KindOf(format);
  if (format == 2) {
    JpegOptions options = {};
    if (Get(block, kind, &options)) settings.jpegQuality = ClampQuality(options.quality);
  } else if (format == 6) {
    // The rate is unsigned, so the test below 100 must come before the subtraction: 101 would wrap
    // to a huge number. Rates 0 to 99 give qualities 100 to 1.
    PrintMatchJpegOptions options = {};
    // The stored figure is a compression rate: 16 is the quality 84 of the plain JPEG writer.
    if (Get(block, kind, &options) && options.compressRate < 100)
      settings.jpegQuality = ClampQuality(100 - options.compressRate);
  } else if (format == 4) {
    PdfOptions options = {};
    if (Get(block, kind, &options)) {
      // A page limit of 0 cannot split anything and therefore counts as one file, even when
      // createAll is 0. With createAll 0 and a limit of 10 the result is a new file every 10
      // pages.
      settings.pdfAllInOne = options.createAll != 0 || options.maxPageNumber == 0;
      settings.pdfPagesPerFile = settings.pdfAllInOne ? 0 : options.maxPageNumber;
    }
  } else if (format != 1) {
    TiffOptions options = {};
    // Any code other than LZW reads as not compressed.
    if (Get(block, kind, &options)) settings.tiffLzw = options.compressionColor == kTiffLzw;
  }
  return settings;
}

std::string SettingsSummary(const WriterSettings& settings, int format) {
  switch (format) {
    case 1:
      return "";
    case 2:
    case 6:
      return "Quality " + std::to_string(settings.jpegQuality);
    case 4:
      return settings.pdfAllInOne
                 ? "All pages in one file"
                 : "A new file every " + std::to_string(settings.pdfPagesPerFile) + " pages";
    default:
      return settings.tiffLzw ? "Compressed (LZW)" : "Not compressed";
  }
}

// The refusal text is written only when the result is false.
bool PdfOptionsAllowed(WriterBlock* block, std::string* refusal) {
  PdfOptions options = {};
  if (!Get(block, kOptionsPdf, &options)) return true;
  // Reduced to flags first, because the passwords are wiped before either of the returns that
  // follow. A password counts as set when its first character is not zero.
  bool password = options.openPassword[0] != 0 || options.permissionsPassword[0] != 0;
  bool deny = options.denyEditing != 0 || options.denyPrinting != 0;
  // Unlike a plain memset, SecureZeroMemory is not optimised away when the buffer is no longer
  // read.
  SecureZeroMemory(options.openPassword, sizeof options.openPassword);
  SecureZeroMemory(options.permissionsPassword, sizeof options.permissionsPassword);
  if (!password && !deny) return true;
  *refusal =
      "The PDF file was not written: this writer cannot protect a file with a password or "
      "restrict editing and printing. Turn protection off in the PDF options and scan again.";
  return false;
}

bool ShowOptionsDialog(WriterBlock* block, int format) {
  DialogState state = {format, ReadSettings(block, format)};
  std::unique_ptr<DialogTemplate> dialog;
  if (format == 2 || format == 6) {
    dialog = std::make_unique<DialogTemplate>(L"JPEG Options", 160, 54);
    // The label must come directly before the edit field: the mnemonic of a static control moves
    // the focus to the next control that can take it.
    dialog->Add(0, 7, 9, 60, 8, 0xFFFF, DialogTemplate::kStatic, L"&Quality (1-100):");
    dialog->Add(WS_BORDER | WS_TABSTOP | ES_NUMBER, 70, 7, 40, 12, kValue, DialogTemplate::kEdit,
                L"");
  } else if (format == 4) {
    dialog = std::make_unique<DialogTemplate>(L"PDF Options", 180, 66);
    // WS_GROUP here and on the edit field encloses the two radio buttons in one group, so that
    // checking one clears the other.
    dialog->Add(BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 7, 7, 166, 10, kAllInOne,
                DialogTemplate::kButton, L"&All pages in one file");
    dialog->Add(BS_AUTORADIOBUTTON, 7, 21, 72, 10, kSplit, DialogTemplate::kButton,
                L"A &new file every");
    dialog->Add(WS_BORDER | WS_TABSTOP | ES_NUMBER | WS_GROUP, 80, 20, 30, 12, kValue,
                DialogTemplate::kEdit, L"");
    dialog->Add(0, 114, 22, 40, 8, 0xFFFF, DialogTemplate::kStatic, L"pages");
  } else if (format == 1) {
    return false;
  } else {
    dialog = std::make_unique<DialogTemplate>(L"TIFF Options", kTiffDialogWidth, 54);
    dialog->Add(BS_AUTOCHECKBOX | WS_TABSTOP, 7, 9, kTiffDialogWidth - 14, 10, kCheck,
                DialogTemplate::kButton, L"&Compress colour and greyscale images (LZW, lossless)");
  }
  // These repeat the dialog sizes given above and must change with them. For JPEG, 160 wide and 54
  // high, Cancel starts at 103 and ends at 153, and the buttons end at 47, leaving a margin of 7
  // both ways.
  short bottom = format == 4 ? 45 : 33;
  short right = format == 4 ? 180 : format == 2 || format == 6 ? 160 : kTiffDialogWidth;
  dialog->Add(BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, static_cast<short>(right - 114), bottom, 50,
              14, IDOK, DialogTemplate::kButton, L"OK");
  dialog->Add(WS_TABSTOP, static_cast<short>(right - 57), bottom, 50, 14, IDCANCEL,
              DialogTemplate::kButton, L"Cancel");
  HMODULE self = ModuleOf(reinterpret_cast<const void*>(&ShowOptionsDialog));
  // Cancel and a dialog that could not be created both give something other than IDOK, and nothing
  // is stored.
  if (DialogBoxIndirectParamW(self, dialog->Get(), block->info.owner, &OptionsProc,
                              reinterpret_cast<LPARAM>(&state)) != IDOK)
    return false;
  int16_t kind = KindOf(format);
  if (format == 2) {
    JpegOptions options = {};
    // Set passes the whole record, so it is read again first to keep the fields this dialog does
    // not show.
    Get(block, kind, &options);
    options.quality = static_cast<uint32_t>(state.settings.jpegQuality);
    return Set(block, kind, &options);
  }
  if (format == 6) {
    PrintMatchJpegOptions options = {};
    Get(block, kind, &options);
    // The inverse of ReadSettings: quality 84 is stored as 16. The dialog allows 1 to 100, which
    // gives 99 to 0, all within the range that ReadSettings accepts.
    options.compressRate = static_cast<uint32_t>(100 - state.settings.jpegQuality);
    return Set(block, kind, &options);
  }
  if (format == 4) {
    PdfOptions options = {};
    Get(block, kind, &options);
    // Both fields are written together because ReadSettings looks at both: a limit of 0 means one
    // file whatever createAll says.
    options.createAll = state.settings.pdfAllInOne ? 1 : 0;
    options.maxPageNumber = state.settings.pdfAllInOne ? 0 : state.settings.pdfPagesPerFile;
    bool stored = Set(block, kind, &options);
    // The record also holds the PDF passwords, so it is wiped after Set has used it and before the
    // function returns.
    SecureZeroMemory(&options, sizeof options);
    return stored;
  }
  TiffOptions options = {};
  Get(block, kind, &options);
  // Black-and-white pages are written uncompressed whatever their stored code says, so that code
  // is left as it was.
  options.compressionColor = state.settings.tiffLzw ? kTiffLzw : kTiffUncompressed;
  return Set(block, kind, &options);
}
