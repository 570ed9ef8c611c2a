/*
 * Shows the program's error and question boxes and turns writer statuses into program codes.
 * ShowError picks a plain message box from a table, or the detection alert dialog for one range of
 * codes; file-format failures have a dialog of their own. Both dialogs fall back to ShowError when
 * they cannot be allocated. The plain boxes end in ShowBox, which calls through the replaceable
 * pointer g_MessageBoxA.
 */
#include "shell/util/error_box.h"

#include <shlwapi.h>

#include <cstdio>
#include <new>

#include "dialogs/activation_context.h"
#include "dialogs/alert_dlg.h"
#include "shell/util/globals.h"
#include "shell/util/text.h"
#include "vkres/shell_strings.h"

namespace {
// This library's own two texts, for when VkRes.dll itself is missing.
constexpr UINT kOwnCaption = 101;
constexpr UINT kOwnMissingFiles = 102;

// None of these styles names a button set, so a box has OK alone unless a row adds MB_OKCANCEL.
constexpr UINT kError = MB_ICONHAND;
constexpr UINT kWarning = MB_ICONEXCLAMATION;
constexpr UINT kNote = MB_ICONASTERISK;
constexpr UINT kUrgent = MB_TASKMODAL | MB_TOPMOST;

struct ErrorBox {
  ErrorCode code;
  uint32_t text;  // 0: the code shows nothing
  UINT style;
};

// Codes 25 and 26 share a text, but only 26 offers Cancel, so its answer can be IDCANCEL as well
// as IDOK.
constexpr ErrorBox kBoxes[] = {
    {1, 5000, kError},
    {2, 5000, kError},
    {3, 5001, kError},
    {4, 5002, kError},
    {5, 5003, kError},
    {6, 5004, kWarning},
    {7, 5019, kWarning},
    {8, 5017, kError},
    {9, 16021, kWarning},
    {12, 5009, kError},
    {13, 5008, kError},
    {14, 5011, kError},
    {15, 5012, kError},
    {16, 5013, kError},
    {17, 5014, kError},
    {18, 5010, kError},
    {19, 5016, kError},
    {24, 5018, kWarning},
    {25, 16079, kWarning | kUrgent},
    {26, 16079, kWarning | kUrgent | MB_OKCANCEL},
    {28, 5015, kWarning},
    {31, 5020, kError},
    {32, 5049, kWarning},
    {34, 5051, kWarning},
    {35, 5204, kWarning},
    {36, 16057, kNote},
    {101, 5118, kWarning},
    {102, 16100, kWarning},
    {103, 16101, kWarning},
    {104, 1915, kWarning | MB_OKCANCEL},
    {105, 1920, kWarning},
};

const ErrorBox* FindBox(ErrorCode code) {
  for (const ErrorBox& box : kBoxes)
    if (box.code == code) return &box;
  return nullptr;
}

int ShowBox(HWND owner, const char* text, const char* title, UINT style) {
  // This local lives until the modal call below has returned, so the activation covers the whole
  // life of the box.
  UiActivation activation;
  return g_MessageBoxA(owner, text, title, style | ReadingOrderStyle());
}
}  // namespace

int(WINAPI* g_MessageBoxA)(HWND, const char*, const char*, UINT) = MessageBoxA;

UINT ReadingOrderStyle() { return g_RTL ? MB_RIGHT | MB_RTLREADING : 0; }

int ShowError(HWND owner, ErrorCode code) {
  char title[32] = {};
  LoadResString(IDS_PRODUCT_CAPTION, title, sizeof title);
  // 1 is also the value of IDOK, so a code that shows nothing looks to the caller like a box
  // closed with OK.
  if (code < 1 || code > kErrorLastShown) return 1;

  char text[256] = {};
  // Caption and message both come from g_Instance here, replacing whatever the load above left in
  // title.
  if (code == kErrorResourceLibrary && !g_ResInstance) {
    LoadStringA(g_Instance, kOwnCaption, title, sizeof title);
    LoadStringA(g_Instance, kOwnMissingFiles, text, sizeof text);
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
  auto* dialog = new (std::nothrow) CAlertDtrDlg(owner, static_cast<uint32_t>(code));
  if (!dialog) {
    ShowError(owner, kErrorGeneral);
    return;
  }
  dialog->DoModal();
  dialog->DeleteThis();
}

INT_PTR ShowAlertFileFormatDialog(HWND owner, int16_t status) {
  auto* dialog = new (std::nothrow) CAlertFFmtDlg(owner, status);
  if (!dialog) {
    ShowError(owner, kErrorGeneral);
    return 0;
  }
  INT_PTR result = dialog->DoModal();
  dialog->DeleteThis();
  return result;
}

// Only status 0 gives kErrorNone. 205 becomes kErrorFileOperation, and a status outside the listed
// ones, such as 221, becomes kErrorReported. 214 ends the page session in CUI::RunPostScanSave
// just as 0 does, but its code keeps the folder flag at 0.
ErrorCode WriterStatusToCode(int16_t status) {
  if (status == -1) return kErrorGeneral;
  if (status == 0) return kErrorNone;
  if (status == 201) return kErrorWriter;
  if (status >= 202 && status <= 212) return kErrorFileOperation;
  if (status == 213) return kErrorScannerLibrary;
  if (status == 214) return kErrorCancelled;
  return kErrorReported;
}

int MessageBoxById(HWND owner, uint32_t textId, uintptr_t number, UINT style) {
  char title[32] = {};
  LoadResString(IDS_PRODUCT_CAPTION, title, sizeof title);
  char text[256] = {};
  // 0 means "no argument": the text is then shown exactly as loaded, so a format string needs a
  // nonzero number.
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
