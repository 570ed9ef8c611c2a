/*
 * Runs three modal alerts that share one pattern: DoModal starts the dialog, OnInitDialog chooses
 * texts from the id, code or status given to the constructor, and DialogProc lets HandleCommon
 * answer first. CAlertDlg can store a marker when its box is ticked. The other two leave their
 * messages to WarningAlertProc and differ in which key closes them. CAlertFFmtDlg first decides
 * from the status whether to show its dialog, a plain message box or nothing.
 */
#include "dialogs/alert_dlg.h"

#include <string>

#include "dialogs/error_box.h"
#include "dialogs/neighbours.h"
#include "platform/handles.h"
#include "util/help.h"
#include "util/text.h"
#include "vkres/alert_ids.h"
#include "vkres/shell_pictures.h"
#include "vkres/shell_strings.h"
#include "vkui/writer.h"

namespace {
constexpr uint32_t kWarningBits = 0x30;
constexpr uint32_t kInformationBit = 0x40;

struct MarkerOfMessage {
  uint32_t message;
  AlertMarker marker;
};
// Links a message to the marker stored when the user ticks the box. Two messages may share a
// marker, as the plastic-card ones do, so ticking one covers both. A message without a row stores
// nothing.
constexpr MarkerOfMessage kMarkers[] = {
    {IDS_ALERT_FEEDER_LEVER, AlertMarker::FeederLever},
    {IDS_ALERT_PLASTIC_CARD, AlertMarker::AdfPlasticCard},
    {IDS_ALERT_PLASTIC_CARD_FEEDER, AlertMarker::AdfPlasticCard},
    {IDS_ALERT_ADF, AlertMarker::Adf},
    {IDS_ALERT_HIFI_COLOR, AlertMarker::HifiColor},
    {IDS_ALERT_MULTI_IMAGE, AlertMarker::MultiImage},
    {IDS_ALERT_OVER_SIZE, AlertMarker::OverSize},
    {IDS_ALERT_BOOK_SPINE, AlertMarker::BookSpine},
    {IDS_ALERT_FILM_SKEW, AlertMarker::Application},
};

void StoreMarkerOf(uint32_t messageId) {
  if (!g_StoreAlertMarker) return;
  for (const MarkerOfMessage& entry : kMarkers) {
    // A failed store is not reported: the alert simply comes again next time.
    if (entry.message == messageId) g_StoreAlertMarker(entry.marker);
  }
}

// Sizes an icon control to the icon's own size, keeping its place.
void FitIconControl(HWND dialog, HICON icon) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return;
  // GetIconInfo hands over copies of the icon's bitmaps.
  UniqueBitmap colour(info.hbmColor);
  // Both bitmaps belong to the caller of GetIconInfo, and the wrappers delete them on every way
  // out.
  UniqueBitmap mask(info.hbmMask);
  BITMAP bitmap{};
  // A monochrome icon has no colour bitmap. Its mask then holds two images one above the other, so
  // only half the height is the icon's: a mask 64 high belongs to an icon 32 high.
  HBITMAP shape = info.hbmColor ? info.hbmColor : info.hbmMask;
  if (GetObjectA(shape, sizeof bitmap, &bitmap)) {
    int height = info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2;
    SetWindowPos(GetDlgItem(dialog, IDC_ALERT_ICON), HWND_TOPMOST, 0, 0, bitmap.bmWidth, height,
                 SWP_NOMOVE);
  }
}

// An item id of -1 means that the control has no item to draw. A null icon is skipped as well,
// which is what CAlertDlg::Icon returns when no icon flag is set.
void DrawIconAtOrigin(const DRAWITEMSTRUCT* draw, HICON icon) {
  if (!draw || draw->itemID == static_cast<UINT>(-1) || !icon) return;
  // With width and height 0, DI_DEFAULTSIZE takes the size from the system's icon metrics.
  DrawIconEx(draw->hDC, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

// The size is that of the whole buffer, in characters. The control gets the text up to the first
// zero, not the full buffer.
void SetResText(HWND dialog, int id, uint32_t stringId, int size) {
  std::string text(static_cast<size_t>(size), '\0');
  LoadResString(stringId, text.data(), size);
  SetDlgItemTextA(dialog, id, text.c_str());
}
}  // namespace

void DrawWarningIcon(const DRAWITEMSTRUCT* draw) {
  DrawIconAtOrigin(draw, LoadIconA(nullptr, IDI_WARNING));
}

namespace {

/// The keys and the help topic of a warning alert.
struct WarningAlertKeys {
  int closing;  // ends the dialog with its own id
  int ignored;  // does nothing
  uint32_t helpContext;
};

/// The procedure both warning alerts share: the warning icon, a Help button that shows the topic
/// and closes, one key that closes and one that is ignored.
INT_PTR WarningAlertProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                         const WarningAlertKeys& keys) {
  // An answer from HandleCommon is final; only messages it leaves open reach the switch.
  if (auto answer = CBaseDlg::HandleCommon(window, message, wParam, lParam)) return *answer;
  switch (message) {
    case WM_DRAWITEM:
      if (wParam != IDC_ALERT_ICON) return FALSE;
      DrawWarningIcon(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // The dialog manager turns Enter into IDOK when there is no other default button, and Escape
      // into IDCANCEL, so the two ids in the keys stand for keystrokes as well as buttons.
      if (id == keys.closing) {
        EndDialog(window, id);
        return TRUE;
      }
      if (id == IDC_HELP_BUTTON) {
        ShowHelp(keys.helpContext);
        // Ends with the help button's own id, so the caller of DoModal can tell it from the
        // closing key.
        EndDialog(window, IDC_HELP_BUTTON);
        return TRUE;
      }
      // TRUE marks the ignored command as handled while the dialog stays open.
      return id == keys.ignored ? TRUE : FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

// Both texts are loaded here, before any window exists; OnInitDialog only copies them into the
// controls.
CAlertDlg::CAlertDlg(HWND parent, uint32_t messageId, uint32_t checkTextId, uint32_t iconFlags)
    : CBaseDlg(parent), messageId_(messageId), iconFlags_(iconFlags) {
  LoadResString(messageId, message_, sizeof message_);
  LoadResString(checkTextId, checkText_, sizeof checkText_);
}

bool CAlertDlg::IsInformationOnly(uint32_t messageId) {
  return messageId == IDS_ALERT_FILM_SKEW || messageId == IDS_ALERT_PLASTIC_CARD ||
         messageId == IDS_ALERT_PLASTIC_CARD_FEEDER;
}

HICON CAlertDlg::Icon() const {
  // The mask has two bits and either one is enough, so 0x10 or 0x20 alone also gives the warning
  // icon. The warning test comes first and wins if the information bit is set too. These are
  // shared system icons that must not be destroyed, so each draw can simply ask for them again.
  if (iconFlags_ & kWarningBits) return LoadIconA(nullptr, IDI_WARNING);
  if (iconFlags_ & kInformationBit) return LoadIconA(nullptr, IDI_INFORMATION);
  return nullptr;
}

INT_PTR CAlertDlg::DoModal() { return RunModal("UI_ALERT", DialogProc); }

BOOL CAlertDlg::OnInitDialog() {
  SetIcons(IDI_PROGRAM, IDI_PROGRAM);
  CheckDlgButton(window_, IDC_ALERT_DONT_SHOW, BST_UNCHECKED);
  SetDlgItemTextA(window_, IDC_ALERT_TEXT, message_);
  SetDlgItemTextA(window_, IDC_ALERT_DONT_SHOW, checkText_);
  // The control takes the icon's size now, before WM_DRAWITEM draws into it from its top left
  // corner.
  FitIconControl(window_, Icon());
  if (IsInformationOnly(messageId_)) {
    HWND cancel = GetDlgItem(window_, IDCANCEL);
    // Hiding alone would leave the button enabled, so it is disabled as well.
    EnableWindow(cancel, FALSE);
    ShowWindow(cancel, SW_HIDE);
    // OK alone takes Cancel's place at the right edge, as in a message box.
    RECT place{};
    GetWindowRect(cancel, &place);
    // GetWindowRect gives screen coordinates, while a child window is placed in its parent's
    // client coordinates. The rectangle is converted as two points, hence the 2.
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&place), 2);
    SetWindowPos(GetDlgItem(window_, IDOK), nullptr, place.left, place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SetFocus(window_);
  return TRUE;
}

INT_PTR CALLBACK CAlertDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto answer = HandleCommon(window, message, wParam, lParam)) return *answer;
  auto* self = FromWindow<CAlertDlg>(window);
  if (!self) return FALSE;
  switch (message) {
    case WM_DRAWITEM:
      if (wParam == IDC_ALERT_ICON) {
        DrawIconAtOrigin(reinterpret_cast<DRAWITEMSTRUCT*>(lParam), self->Icon());
        return TRUE;
      }
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          // The tick counts only with OK; Cancel leaves without storing a marker, even when the
          // box is ticked.
          if (IsDlgButtonChecked(window, IDC_ALERT_DONT_SHOW) == BST_CHECKED)
            StoreMarkerOf(self->messageId_);
          EndDialog(window, LOWORD(wParam));
          return TRUE;
        case IDCANCEL:
          EndDialog(window, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

CAlertDtrDlg::CAlertDtrDlg(HWND parent, uint32_t code) : CBaseDlg(parent), code_(code) {}

INT_PTR CAlertDtrDlg::DoModal() { return RunModal("UI_ALERT_THUMBNAIL", DialogProc); }

// Only the film case loads a detail text. Every code without a case of its own is shown as a
// partial detection, with the detail control hidden and disabled.
BOOL CAlertDtrDlg::OnInitDialog() {
  SetIcons(IDI_PROGRAM, IDI_PROGRAM);
  switch (code_) {
    case kErrorNothingDetected:
      SetResText(window_, IDC_ALERT_TEXT, IDS_DETECTION_NONE, 512);
      break;
    case kErrorFilmNotDetected:
      SetResText(window_, IDC_ALERT_TEXT, IDS_DETECTION_FILM, 512);
      SetResText(window_, IDC_ALERT_DETAIL, IDS_DETECTION_FILM_DETAIL, 512);
      break;
    default: {
      SetResText(window_, IDC_ALERT_TEXT, IDS_DETECTION_PARTIAL, 512);
      HWND detail = GetDlgItem(window_, IDC_ALERT_DETAIL);
      ShowWindow(detail, SW_HIDE);
      EnableWindow(detail, FALSE);
      break;
    }
  }
  CenterWindow();
  SetFocus(window_);
  return TRUE;
}

INT_PTR CALLBACK CAlertDtrDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Enter does not close the explanation.
  return WarningAlertProc(window, message, wParam, lParam, {IDCANCEL, IDOK, HELP_DETECTION_ALERT});
}

CAlertFFmtDlg::CAlertFFmtDlg(HWND parent, int16_t status) : CBaseDlg(parent), status_(status) {}

// The result 0 covers two outcomes, the dialog and nothing at all, so DoModal has to sort out
// kStatusPageLimit before it calls this.
uint32_t CAlertFFmtDlg::BoxTextOf(int16_t status) {
  switch (status) {
    case kStatusKindRefused:
    case kStatusResolutionRefused:
    case kStatusImageTooLarge:
    case kStatusDocumentLimit:
    case kStatusOptionsRefused:
    case kStatusPageLimit:
      return 0;
    case kStatusNameInUse:
      return IDS_WRITER_219;
    case kStatusDocumentLimitReported:
      return IDS_WRITER_232;
    case kStatusImageRefused:
      return IDS_WRITER_235;
    default:
      // The strings run in the same order as the statuses: the status two after
      // kStatusDestinationFull gets IDS_WRITER_221 + 2. Both sequences must stay in step. Statuses
      // with a case above never reach this range test.
      if (status >= kStatusDestinationFull && status <= kStatusWorkFolderNotWritable)
        return static_cast<uint32_t>(IDS_WRITER_221 + (status - kStatusDestinationFull));
      return IDS_WRITER_GENERAL;
  }
}

INT_PTR CAlertFFmtDlg::DoModal() {
  // Must come first: BoxTextOf also gives 0 for this status, and the dialog would open.
  if (status_ == kStatusPageLimit) return 0;
  if (uint32_t text = BoxTextOf(status_)) return MessageBoxById(parent_, text, 0, MB_ICONWARNING);
  return RunModal("UI_ALERT_FFMTERROR", DialogProc);
}

BOOL CAlertFFmtDlg::OnInitDialog() {
  SetIcons(IDI_PROGRAM, IDI_PROGRAM);
  // Of the statuses that lead to this dialog, kStatusDocumentLimit is the one without a line
  // below, so it keeps this general text.
  uint32_t text = IDS_WRITER_OTHER;
  if (status_ == kStatusKindRefused) text = IDS_WRITER_215;
  if (status_ == kStatusResolutionRefused) text = IDS_WRITER_216;
  if (status_ == kStatusImageTooLarge) text = IDS_WRITER_217;
  if (status_ == kStatusOptionsRefused) text = IDS_WRITER_231;
  SetResText(window_, IDC_ALERT_TEXT, text, 300);
  CenterWindow();
  SetFocus(window_);
  return TRUE;
}

INT_PTR CALLBACK CAlertFFmtDlg::DialogProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  // Escape does not close the report.
  return WarningAlertProc(window, message, wParam, lParam,
                          {IDOK, IDCANCEL, HELP_FILE_FORMAT_ALERT});
}
