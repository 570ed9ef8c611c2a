#include "dialogs/error_box.h"

#include <shlwapi.h>

#include <cstdio>
#include <new>

#include "dialogs/activation_context.h"
#include "dialogs/alert_dlg.h"
#include "platform/delete_this.h"
#include "util/globals.h"
#include "util/text.h"
#include "util/vkui_strings.h"
#include "vkres/shell_strings.h"
#include "vkui/writer.h"

namespace {
constexpr UINT kError = MB_ICONHAND;
constexpr UINT kWarning = MB_ICONEXCLAMATION;
constexpr UINT kNote = MB_ICONASTERISK;
constexpr UINT kUrgent = MB_TASKMODAL | MB_TOPMOST;

struct ErrorBox {
  ErrorCode code;
  uint32_t text;  // 0: the code shows nothing
  UINT style;
};

constexpr ErrorBox kBoxes[] = {
    {kErrorResourceLibrary, IDS_ERROR_SOFTWARE_MISSING, kError},
    {kErrorScannerLibrary, IDS_ERROR_SOFTWARE_MISSING, kError},
    {kErrorColorProfile, IDS_ERROR_COLOR_PROFILE, kError},
    {kErrorWriter, IDS_ERROR_WRITE_IMAGE, kError},
    {kErrorGeneral, IDS_ERROR_NO_MEMORY, kError},
    {kErrorAreaDetection, IDS_ERROR_AREA_DETECTION, kWarning},
    {kErrorIceResolution, IDS_ERROR_DUST_REMOVAL_AREA, kWarning},
    {kErrorFocusFailed, IDS_ERROR_AUTO_FOCUS, kError},
    {kErrorSettingNotFound, IDS_ERROR_SETTING_NOT_FOUND, kWarning},
    {kErrorFolderNameCharacter, IDS_ERROR_FOLDER_NAME_CHARACTER, kError},
    {kErrorFolderNameEmpty, IDS_ERROR_FOLDER_NAME_EMPTY, kError},
    {kErrorFolderNotFound, IDS_ERROR_FOLDER_NOT_FOUND, kError},
    {kErrorFolderNotOpened, IDS_ERROR_FOLDER_NOT_OPENED, kError},
    {kErrorDriveNotReady, IDS_ERROR_DRIVE_NOT_READY, kError},
    {kErrorFolderCreate, IDS_ERROR_FOLDER_CREATE, kError},
    {kErrorNoFreeFileName, IDS_ERROR_NO_FREE_FILE_NAME, kError},
    {kErrorFolderPathTooLong, IDS_ERROR_FOLDER_PATH_TOO_LONG, kError},
    {kErrorNothingToScan, IDS_ERROR_NOTHING_TO_SCAN, kWarning},
    {kErrorNoDocument, IDS_ERROR_NO_DOCUMENT, kWarning | kUrgent},
    {kErrorBeforeAnalysis, IDS_ERROR_NO_DOCUMENT, kWarning | kUrgent | MB_OKCANCEL},
    {kErrorFolderNotWritable, IDS_ERROR_FOLDER_NOT_WRITABLE, kWarning},
    {kErrorFilmArea, IDS_ERROR_FILM_AREA, kError},
    {kErrorPreviewRestore, IDS_ERROR_PREVIEW_RESTORE, kWarning},
    {kErrorOfficeNotReady, IDS_ERROR_OFFICE_NOT_READY, kWarning},
    {kErrorDocument, IDS_ERROR_DOCUMENT, kWarning},
    {kErrorScannerBusy, IDS_ERROR_SCANNER_BUSY, kNote},
    {kErrorBookSpineResolution, IDS_ERROR_BOOK_SPINE_SIZE, kWarning},
    {kErrorTextEnhanceResolution, IDS_ERROR_TEXT_ENHANCE_RESOLUTION, kWarning},
    {kErrorSecondImageResolution, IDS_ERROR_SECOND_IMAGE_TEXT_RESOLUTION, kWarning},
    {kErrorFeederLever, IDS_ALERT_FEEDER_LEVER, kWarning | MB_OKCANCEL},
    {kErrorOfficeScan, IDS_ERROR_SECOND_IMAGE_RESOLUTION, kWarning},
};

const ErrorBox* FindBox(ErrorCode code) {
  for (const ErrorBox& box : kBoxes)
    if (box.code == code) return &box;
  return nullptr;
}

int ShowBox(HWND owner, const char* text, const char* title, UINT style) {
  UiActivation activation;
  return g_MessageBoxA(owner, text, title, style | ReadingOrderStyle());
}
}  // namespace

int(WINAPI* g_MessageBoxA)(HWND, const char*, const char*, UINT) = MessageBoxA;

UINT ReadingOrderStyle() { return g_RTL ? MB_RIGHT | MB_RTLREADING : 0; }

int ShowError(HWND owner, ErrorCode code) {
  char title[32] = {};
  LoadResString(IDS_PRODUCT_CAPTION, title, sizeof title);
  if (code < 1 || code > kErrorLastShown) return 1;

  char text[256] = {};
  if (code == kErrorResourceLibrary && !g_ResInstance) {
    LoadStringA(g_Instance, IDS_OWN_CAPTION, title, sizeof title);
    LoadStringA(g_Instance, IDS_OWN_MISSING_FILES, text, sizeof text);
    return ShowBox(owner, text, title, kError);
  }
  if (code >= kErrorDetectionAlertFirst && code <= kErrorDetectionAlertLast) {
    ShowAlertDtrDialog(owner, code);
    return 1;
  }
  const ErrorBox* box = FindBox(code);
  if (!box) return 1;
  LoadResString(box->text, text, sizeof text);
  return ShowBox(owner, text, title, box->style);
}

void ShowAlertDtrDialog(HWND owner, ErrorCode code) {
  DeleteThisPtr<CAlertDtrDlg> dialog(new (std::nothrow)
                                         CAlertDtrDlg(owner, static_cast<uint32_t>(code)));
  if (!dialog) {
    ShowError(owner, kErrorGeneral);
    return;
  }
  dialog->DoModal();
}

INT_PTR ShowAlertFileFormatDialog(HWND owner, int16_t status) {
  DeleteThisPtr<CAlertFFmtDlg> dialog(new (std::nothrow) CAlertFFmtDlg(owner, status));
  if (!dialog) {
    ShowError(owner, kErrorGeneral);
    return 0;
  }
  return dialog->DoModal();
}

ErrorCode WriterStatusToCode(int16_t status) {
  if (status == static_cast<int16_t>(kStatusNoMemory)) return kErrorGeneral;
  if (status == kStatusOk) return kErrorNone;
  if (status == kStatusWriterFailed) return kErrorWriter;
  if (status >= kStatusCreateFailed && status <= kStatusFileFailureLast) return kErrorFileOperation;
  if (status == kStatusLibraryMissing) return kErrorScannerLibrary;
  if (status == kStatusCancelled) return kErrorCancelled;
  return kErrorReported;
}

int MessageBoxById(HWND owner, uint32_t textId, uintptr_t number, UINT style) {
  char title[32] = {};
  LoadResString(IDS_PRODUCT_CAPTION, title, sizeof title);
  char text[256] = {};
  if (number != 0) {
    char format[128] = {};
    LoadResString(textId, format, sizeof format);
    // The format is one of the library's own strings with one argument; a text argument can be
    // long, so the result is bounded.
    wnsprintfA(text, sizeof text, format, number);
  } else {
    LoadResString(textId, text, sizeof text);
  }
  SetForegroundWindow(owner);
  return ShowBox(owner, text, title, style);
}
