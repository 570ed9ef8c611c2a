// CPreviewDlg: the tool buttons beside the preview area, which of them each kind shows and when
// each works, the greyed thumbnail tab and the focus controls.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>

#include "platform/guard.h"
#include "platform/handles.h"
#include "preview/densitometer_dlg.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/owner_calls.h"
#include "preview/preview_dlg.h"
#include "preview/ui_calls.h"
#include "records/codes.h"
#include "records/mode_settings.h"
#include "records/option_ids.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "vkres/preview_ids.h"

namespace {

/// The controls of the normal kind, shown together, and those of the thumbnail kind.
constexpr int kNormalControls[] = {
    IDC_PREVIEW_FIT,          IDC_PREVIEW_DUPLICATE,       IDC_PREVIEW_DELETE,
    IDC_PREVIEW_SELECT_ALL,   IDC_PREVIEW_SELECT_ALL_ICON, IDC_PREVIEW_COUNT,
    IDC_PREVIEW_NORMAL_GROUP, IDC_PREVIEW_COUNT_LABEL,     IDC_PREVIEW_ROTATE_LEFT,
    IDC_PREVIEW_ROTATE_RIGHT};
constexpr int kThumbnailControls[] = {
    IDC_PREVIEW_THUMB_GROUP,      IDC_PREVIEW_THUMB_MIRROR, IDC_PREVIEW_THUMB_ROTATE,
    IDC_PREVIEW_THUMB_SELECT_ALL, IDC_PREVIEW_THUMB_DELETE, IDC_PREVIEW_THUMB_GROUP2,
    IDC_PREVIEW_THUMB_MODE1,      IDC_PREVIEW_THUMB_MODE0,  IDC_PREVIEW_THUMB_ZOOM};

/// The pictures of the tool buttons (command-set library) and how each is drawn.
struct ToolPicture {
  int id;
  int icon;
  // Decides the drawing path in DrawToolButton: a negative value goes to DrawIconButton with a 16
  // pixel picture, any other to DrawIconTextButton with a 32 pixel one.
  int layout;  // a ButtonLayout, or -1 for a plain picture
};
constexpr ToolPicture kToolPictures[] = {
    {IDC_PREVIEW_DENSITOMETER, IDI_PREVIEW_DENSITOMETER, kLayoutPictureOnly},
    {IDC_PREVIEW_HELP, IDI_PREVIEW_HELP, kLayoutPictureOnly},
    {IDC_PREVIEW_SELECT_ALL_ICON, IDI_PREVIEW_SELECT_ALL, -1},
    {IDC_PREVIEW_DUPLICATE, IDI_PREVIEW_DUPLICATE, kLayoutPictureOnly},
    {IDC_PREVIEW_DELETE, IDI_PREVIEW_DELETE, kLayoutPictureOnly},
    {IDC_PREVIEW_FIT, IDI_PREVIEW_FIT, kLayoutPictureOnly},
    {IDC_PREVIEW_ZOOM, IDI_PREVIEW_ZOOM, kLayoutPictureLeft},
    {IDC_PREVIEW_FULL, IDI_PREVIEW_FULL_VIEW, kLayoutPictureLeft},
    {IDC_PREVIEW_ROTATE_LEFT, IDI_PREVIEW_ROTATE_LEFT, kLayoutPictureOnly},
    {IDC_PREVIEW_ROTATE_RIGHT, IDI_PREVIEW_ROTATE_RIGHT, kLayoutPictureOnly},
    {IDC_PREVIEW_THUMB_DELETE, IDI_PREVIEW_DELETE, kLayoutPictureOnly},
    {IDC_PREVIEW_THUMB_MIRROR, IDI_PREVIEW_MIRROR, kLayoutPictureOnly},
    {IDC_PREVIEW_THUMB_ROTATE, IDI_PREVIEW_TURN, kLayoutPictureOnly},
    {IDC_PREVIEW_THUMB_MODE1, IDI_PREVIEW_LARGE_TILES, kLayoutPictureOnly},
    {IDC_PREVIEW_THUMB_MODE0, IDI_PREVIEW_SMALL_TILES, kLayoutPictureOnly},
    {IDC_PREVIEW_THUMB_ZOOM, IDI_PREVIEW_TILE_ZOOM, kLayoutPictureOnly},
    {IDC_PREVIEW_FOCUS_DIALOG, IDI_PREVIEW_FOCUS, kLayoutPictureOnly},
    {IDC_PREVIEW_FOCUS_AUTO, IDI_PREVIEW_AUTO_FOCUS, kLayoutPictureOnly},
    {IDC_PREVIEW_FOCUS_TOGGLE, IDI_PREVIEW_FOCUS_NEAR, kLayoutPictureOnly},
    {IDC_PREVIEW_FOCUS_LABEL, IDI_PREVIEW_FOCUS_LABEL, -1},
};
// Stands for the lower end of the focus range, FocusBlock[0]; the far icon stands for every other
// position.
constexpr int kFocusNearIcon = IDI_PREVIEW_FOCUS_NEAR;
constexpr int kFocusToggleLayout = kLayoutPictureOnly;
constexpr int kFocusFarIcon = IDI_PREVIEW_FOCUS_FAR;
// Duplicate works below this count: with 49 marquees one more can be made, with 50 the button goes
// grey.
constexpr uint32_t kMaxMarqueesShown = 50;

bool IsFilmTypeId(uint32_t id) { return IsFilm(id); }

void ShowControl(HWND dialog, int id, bool show) {
  ShowWindow(GetDlgItem(dialog, id), show ? SW_SHOW : SW_HIDE);
}
void EnableControl(HWND dialog, int id, bool enable) {
  EnableWindow(GetDlgItem(dialog, id), enable);
}

}  // namespace

// While FocusSet is 1 the position comes from FocusValue, otherwise from the current marquee, or 0
// without one. Only an exact match with the range minimum gives the near icon, so FocusBlock must
// be filled before the picture means anything.
void CPreviewDlg::DrawFocusToggleButton(const DRAWITEMSTRUCT* draw) {
  // The fixed focus shows where the lens stands now.
  CMarqCtl* frame = GetCurrentFrame();
  MarqueeRecord* m = frame ? frame->GetCurrentMarquee() : nullptr;
  double shown = FocusSet == 1 ? FocusValue : (m ? m->Focus : 0);
  int icon = shown == FocusBlock[0] ? kFocusNearIcon : kFocusFarIcon;
  DrawIconTextButton(Window(), draw, kFocusToggleLayout, icon, 32, FALSE);
}

// Returns false, with nothing drawn, when the control is not in the table. The focus toggle is
// taken out first because its icon depends on the focus position and not on a fixed entry.
bool CPreviewDlg::DrawToolButton(const DRAWITEMSTRUCT* draw) {
  if (draw->CtlID == IDC_PREVIEW_FOCUS_TOGGLE) {
    DrawFocusToggleButton(draw);
    return true;
  }
  for (const ToolPicture& tool : kToolPictures) {
    if (static_cast<UINT>(tool.id) != draw->CtlID) continue;
    int icon = tool.icon;
    if (tool.layout < 0) {
      // The caller's structure is const, so the state bits are changed in a copy.
      DRAWITEMSTRUCT picture = *draw;
      // The select-all picture is a disabled control that takes no clicks; it is drawn greyed
      // only while the Select all button beside it is.
      if (tool.id == IDC_PREVIEW_SELECT_ALL_ICON) {
        picture.itemState &= ~static_cast<UINT>(ODS_DISABLED);
        if (!IsWindowEnabled(GetDlgItem(Window(), IDC_PREVIEW_SELECT_ALL)))
          picture.itemState |= ODS_DISABLED;
      }
      DrawIconButton(&picture, icon, 16);
      return true;
    }
    DRAWITEMSTRUCT shown = *draw;
    // The thumbnail view buttons show the view mode drawn pressed.
    bool zoomed = CurrentView && CurrentView->ViewMode != 0;
    uint32_t mode = Settings.ThumbnailViewMode;
    // At most one of the three is pressed. With ViewMode 0 and ThumbnailViewMode 1 it is the MODE1
    // button; as soon as ViewMode is not 0, the zoom button takes over whatever the stored mode
    // says.
    bool pressed = (tool.id == IDC_PREVIEW_THUMB_MODE1 && !zoomed && mode == 1) ||
                   (tool.id == IDC_PREVIEW_THUMB_MODE0 && !zoomed && mode == 0) ||
                   (tool.id == IDC_PREVIEW_THUMB_ZOOM && zoomed);
    if (pressed) shown.itemState |= ODS_SELECTED | ODS_CHECKED;
    DrawIconTextButton(Window(), &shown, tool.layout, icon, 32, FALSE);
    return true;
  }
  return false;
}

// Only the value 1 hides both sets; any other value picks the set by ActiveMode. This changes
// which buttons are visible, while UpdateToolButtons settles which of them work.
void CPreviewDlg::ShowToolsForKind(uint32_t hideAll) {
  HWND w = Window();
  if (!w) return;
  if (hideAll == 1) {
    for (int id : kNormalControls) ShowControl(w, id, false);
    for (int id : kThumbnailControls) ShowControl(w, id, false);
    ShowControl(w, IDC_PREVIEW_ZOOM, false);
    ShowControl(w, IDC_PREVIEW_FULL, false);
    EnableControl(w, IDC_PREVIEW_VIEW, true);
    return;
  }
  // Every mode other than kPreviewNormal gets the thumbnail controls.
  bool normal = Settings.ActiveMode == kPreviewNormal;
  for (int id : kNormalControls) ShowControl(w, id, normal);
  for (int id : kThumbnailControls) ShowControl(w, id, !normal);
  if (!normal) {
    ShowControl(w, IDC_PREVIEW_ZOOM, false);
    ShowControl(w, IDC_PREVIEW_FULL, false);
  } else {
    // The zoom buttons stay as the zoom state set them; the full view shows the zoom button.
    ShowControl(w, IDC_PREVIEW_ZOOM, GetViewMode() == 0);
    ShowControl(w, IDC_PREVIEW_FULL, GetViewMode() != 0);
  }
  // The view control takes the mouse only in the thumbnail kind, whose tiles lie on it.
  EnableControl(w, IDC_PREVIEW_VIEW, !normal);
}

// The zoom and full view buttons take turns: showing one hides the other, and kToolsNone hides
// both. ZoomPrescan is kept in step here, and UpdateToolButtons reads it when it decides on the
// fit button.
void CPreviewDlg::EnableTools(uint32_t state, uint32_t flag) {
  HWND w = Window();
  if (!w) return;
  switch (state) {
    case kToolsFullView:
      ShowControl(w, IDC_PREVIEW_FULL, false);
      ShowControl(w, IDC_PREVIEW_ZOOM, true);
      // The flag counts in this state only. With 0 the zoom button stays in sight but greyed, and
      // ZoomPrescan becomes 0.
      EnableControl(w, IDC_PREVIEW_FULL, flag == 1);
      EnableControl(w, IDC_PREVIEW_ZOOM, flag == 1);
      ZoomPrescan = flag == 1 ? 1 : 0;
      break;
    case kToolsNone:
      ShowControl(w, IDC_PREVIEW_FULL, false);
      ShowControl(w, IDC_PREVIEW_ZOOM, false);
      EnableControl(w, IDC_PREVIEW_FULL, false);
      EnableControl(w, IDC_PREVIEW_ZOOM, false);
      ZoomPrescan = 0;
      break;
    // Any state not named above means the zoomed view, where the button leading back to the full
    // view is always usable.
    default:
      ShowControl(w, IDC_PREVIEW_FULL, true);
      EnableControl(w, IDC_PREVIEW_FULL, true);
      ShowControl(w, IDC_PREVIEW_ZOOM, false);
      EnableControl(w, IDC_PREVIEW_ZOOM, false);
      ZoomPrescan = 1;
      break;
  }
}

// Recomputes the tool states from the marquee and selection counts, the document type, the source
// and the preview kind. Later steps override earlier ones, so their order matters. Without a
// window or scan settings nothing is touched.
void CPreviewDlg::UpdateToolButtons(uint32_t marquees, uint32_t selected) {
  HWND w = Window();
  if (!w || !ScanSettings) return;
  const ModeScanSettings& s = *ScanSettings;
  uint32_t documentType = Owner ? Owner->DocumentTypeId() : 0;
  bool normal = Settings.ActiveMode == kPreviewNormal;
  bool blank = BlankPreview == 1;
  CMarqCtl* frame = GetCurrentFrame();
  MarqueeRecord* current = frame ? frame->GetCurrentMarquee() : nullptr;
  // Read before anything is disabled, so that the last step tests the control that had the
  // keyboard when the update began.
  HWND focused = GetFocus();
  uint32_t n = marquees;
  uint32_t sel = selected;
  // A launch for scan-to-PDF scans one area: more marquees are dropped.
  if (UiLaunchByte() && n >= 2 && frame) {
    frame->DeleteAllMarquees();
    n = 0;
  }
  uint32_t a = 0, b = 0;
  // Only the result of CanScanArea counts here; its two outputs are not used. In professional mode
  // the limit does not apply.
  bool limited = CanScanArea(&a, &b) != 0 && UiMode() != kModeProfessional;
  // Prints come one at a time from the photo feeder, each framed whole.
  bool photoFeeder = DocumentSourceId(ScanSettings) == kSourceIdPhotoFeeder;
  // Each term can switch the button off alone. For document type 0 on the photo feeder, no
  // marquees and ZoomPrescan 0 pass that term, while a single marquee fails it. ZoomPrescan is
  // read before EnableTools, further down, can change it.
  bool fit = !IsFilmTypeId(documentType) &&
             !(documentType == 0 && photoFeeder && (n > 0 || ZoomPrescan == 1)) &&
             !(current && current->TargetLock == 1) && !limited &&
             !(g_ScanInf && g_ScanInf->IsFeederSource(s)) && s.automaticSize != 1 && !blank;
  EnableControl(w, IDC_PREVIEW_FIT, fit);
  if (normal) {
    EnableControl(w, IDC_PREVIEW_DELETE, n > 0);
    // Select all needs at least two marquees, whereas delete already works with one.
    EnableControl(w, IDC_PREVIEW_SELECT_ALL, n > 1);
    // The picture is a separate control, so a change of the button does not repaint it;
    // DrawToolButton looks up the button's state when it draws.
    InvalidateRect(GetDlgItem(w, IDC_PREVIEW_SELECT_ALL_ICON), nullptr, TRUE);
  } else {
    // Without a view the method ends here, so the count, the focus controls and the keyboard focus
    // are left as they were.
    if (!CurrentView) return;
    // The thumbnail kind asks the view for its own counts instead of using the ones passed in.
    EnableControl(w, IDC_PREVIEW_THUMB_DELETE, CurrentView->GetSelectionMarqueeCount() != 0);
    EnableControl(w, IDC_PREVIEW_THUMB_SELECT_ALL,
                  CurrentView->GetFrameCount() > 1 && GetViewMode() == 0);
  }
  // Zooming needs exactly one selected marquee and a preview that is not blank. In the normal kind
  // with a view mode other than 0, neither later branch applies and the buttons keep their state.
  if (sel != 1 || blank) {
    EnableControl(w, IDC_PREVIEW_ZOOM, false);
  } else if (normal && GetViewMode() == 0) {
    EnableTools(kToolsFullView, 1);
  } else if (!normal) {
    EnableControl(w, IDC_PREVIEW_ZOOM, true);
  }
  // The last match wins: with both FixedFocus and AutoFocusAvailable set, the keyboard goes to the
  // auto focus button.
  int fallback = IDC_PREVIEW_DENSITOMETER;
  if (FixedFocus) fallback = IDC_PREVIEW_FOCUS_TOGGLE;
  if (AutoFocusAvailable) fallback = IDC_PREVIEW_FOCUS_AUTO;
  uint32_t previewSource = s.previewDocumentSource;
  bool sourceWithoutFocus = documentType == 0 && IsFeederSourceId(previewSource);
  const int focusButtons[] = {IDC_PREVIEW_FOCUS_DIALOG, IDC_PREVIEW_FOCUS_AUTO,
                              IDC_PREVIEW_FOCUS_TOGGLE};
  // Must follow the zoom step above, because it takes back the zoom button that step may have
  // enabled.
  if (sourceWithoutFocus) {
    for (int id : focusButtons) EnableControl(w, id, false);
    fallback = IDC_PREVIEW_DENSITOMETER;
    EnableControl(w, IDC_PREVIEW_ZOOM, false);
    EnableControl(w, IDC_PREVIEW_DUPLICATE, false);
  } else {
    for (int id : focusButtons) {
      // Hidden buttons are skipped. No selection is accepted as well as one; two or more selected
      // marquees turn the focus buttons off.
      if (IsWindowVisible(GetDlgItem(w, id))) EnableControl(w, id, sel <= 1 && !blank);
    }
    EnableControl(w, IDC_PREVIEW_DUPLICATE,
                  !photoFeeder && !UiLaunchByte() && sel == 1 && n < kMaxMarqueesShown);
  }
  char text[16];
  // The largest 32-bit count has ten digits, so it fits the 16 bytes with its terminator.
  std::snprintf(text, sizeof(text), "%u", n);
  SetDlgItemTextA(w, IDC_PREVIEW_COUNT, text);
  if (current) {
    FormatTenths(current->Focus, text);
    SetDlgItemTextA(w, IDC_PREVIEW_FOCUS_VALUE, text);
  }
  // Runs after the loop and so has the last word on the toggle, except for film in the thumbnail
  // kind, where the state is left alone.
  if (!(!normal && IsFilmTypeId(documentType))) {
    EnableControl(w, IDC_PREVIEW_FOCUS_TOGGLE,
                  sel <= 1 && !blank && previewSource != kSourceIdFeeder);
  }
  // The icon follows the current marquee's focus, which can change while the button stays enabled,
  // so a repaint is asked for every time.
  InvalidateRect(GetDlgItem(w, IDC_PREVIEW_FOCUS_TOGGLE), nullptr, TRUE);
  // Their pressed look comes from the settings and the view mode, not from window state, so
  // Windows would not repaint them by itself.
  for (int id : {IDC_PREVIEW_THUMB_MODE1, IDC_PREVIEW_THUMB_MODE0, IDC_PREVIEW_THUMB_ZOOM})
    InvalidateRect(GetDlgItem(w, id), nullptr, TRUE);
  // A control that lost its use must not keep the keyboard.
  if (focused && GetParent(focused) == w && !IsWindowEnabled(focused) && GetActiveWindow() == w)
    SetFocus(GetDlgItem(w, fallback));
}

void CPreviewDlg::SetThumbnailAvailable(uint32_t flag) {
  // The flag has no effect until the tab control paints; TabControlProc reads it then, and 0 greys
  // the tab.
  ThumbnailAvailable = flag;
  InvalidateRect(GetDlgItem(Window(), IDC_PREVIEW_TAB), nullptr, TRUE);
}

void CPreviewDlg::SubclassTabControl() {
  HWND tab = GetDlgItem(Window(), IDC_PREVIEW_TAB);
  // Subclassing happens once. A second pass would store TabControlProc as its own predecessor, and
  // each message would then call itself without end.
  if (!tab || TabProcedure) return;
  TabProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      tab, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GuardedCallback<&TabControlProc>::Call)));
}

namespace {

/// The thumbnail tab's dark pixels take the grey of disabled text.
void GreyThumbnailTab(HWND tabs) {
  RECT item{};
  if (!SendMessageA(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item))) return;
  WindowDc window(tabs);
  HDC dc = window.Get();
  if (!dc) return;
  int w = item.right - item.left, h = item.bottom - item.top;
  // Locals are destroyed in reverse order, so the selection goes before the bitmap and the bitmap
  // before the device context.
  UniqueMemoryDc mask(CreateCompatibleDC(dc));
  UniqueBitmap bits(CreateBitmap(w, h, 1, 1, nullptr));
  SelectedObject maskBits(mask.Get(), bits.Get());
  // The tab's own background, which is lighter while the tab is selected, marks what is not text.
  SetBkColor(dc, GetPixel(dc, item.left + 4, (item.top + item.bottom) / 2));
  // Copying colour to a one-bit bitmap turns pixels equal to the source's background colour white
  // and all others black. The background colour must therefore be set before this call.
  BitBlt(mask.Get(), 0, 0, w, h, dc, item.left, item.top, SRCCOPY);
  SelectedObject grey(dc, GetSysColorBrush(COLOR_GRAYTEXT));
  // Copying back, white mask bits take the background colour and black bits the text colour. Pure
  // white and pure black are needed for the raster operation to keep or replace whole pixels.
  SetBkColor(dc, RGB(255, 255, 255));
  SetTextColor(dc, RGB(0, 0, 0));
  // Where the mask is black (text), paint the brush; keep the rest.
  constexpr DWORD kBrushWhereMaskBlack = 0x00B8074A;
  BitBlt(dc, item.left, item.top, w, h, mask.Get(), 0, 0, kBrushWhereMaskBlack);
}

}  // namespace

// A static procedure has no instance, so it finds the dialog through g_PreviewDlg. With no dialog
// or no stored procedure, messages go to the default handling.
LRESULT CALLBACK CPreviewDlg::TabControlProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  CPreviewDlg* self = g_PreviewDlg;
  WNDPROC previous = self ? self->TabProcedure : nullptr;
  // The tab control paints first; the grey text and the pick mark go on top, and would be painted
  // over if drawn earlier.
  LRESULT result = previous ? CallWindowProcA(previous, window, message, wParam, lParam)
                            : DefWindowProcA(window, message, wParam, lParam);
  if (message != WM_PAINT || !self) return result;
  if (self->ThumbnailAvailable == 0) GreyThumbnailTab(window);
  if (self->PickActive && self->CurrentView)
    self->CurrentView->DrawPickMark(self->PickX, self->PickY);
  return result;
}

// Focus.

void CPreviewDlg::InitFocusControls() {
  HWND w = Window();
  // Cleared first, so that a scanner without a usable focus range leaves both off when the method
  // returns early.
  AutoFocusAvailable = 0;
  FixedFocus = 0;
  RangeRecord range{};
  bool available =
      g_ScannerIF && g_ScannerIF->Focus(kIifList, &range) && range.maximum > range.minimum;
  const int all[] = {IDC_PREVIEW_FOCUS_DIALOG, IDC_PREVIEW_FOCUS_AUTO, IDC_PREVIEW_FOCUS_TOGGLE,
                     IDC_PREVIEW_FOCUS_LABEL, IDC_PREVIEW_FOCUS_VALUE};
  if (!available) {
    FocusSupported = 0;
    for (int id : all) ShowControl(w, id, false);
    return;
  }
  FocusBlock[0] = range.minimum;
  FocusBlock[1] = range.maximum;
  FocusBlock[2] = range.step;
  FocusBlock[3] = range.current;
  uint8_t automatic = 0;
  if (g_ScannerIF->Capability25(kIifList, &automatic) && automatic == 1) AutoFocusAvailable = 1;
  FocusSupported = 1;
  // A range exactly one step wide has two positions. From 0 to 50 with step 50 gives 1, so the
  // toggle replaces the dialog button, label and value; with step 10 it gives 5 and those stay.
  // The test for a positive step also prevents a division by zero.
  if (range.step > 0 && static_cast<int>((range.maximum - range.minimum) / range.step) == 1)
    FixedFocus = 1;
  ShowControl(w, IDC_PREVIEW_FOCUS_AUTO, AutoFocusAvailable == 1);
  ShowControl(w, IDC_PREVIEW_FOCUS_DIALOG, FixedFocus == 0);
  ShowControl(w, IDC_PREVIEW_FOCUS_LABEL, FixedFocus == 0);
  ShowControl(w, IDC_PREVIEW_FOCUS_VALUE, FixedFocus == 0);
  ShowControl(w, IDC_PREVIEW_FOCUS_TOGGLE, FixedFocus == 1);
  uint32_t documentType = Owner ? Owner->DocumentTypeId() : 0;
  if (Settings.ActiveMode == kPreviewThumbnail && FixedFocus &&
      (documentType == 1 || documentType == 3))
    EnableControl(w, IDC_PREVIEW_FOCUS_TOGGLE, false);
}

// Switches between the two ends of the range: a marquee at the minimum goes to the maximum, any
// other position goes to the minimum. Without a marquee the start counts as 0.
uint32_t CPreviewDlg::ToggleFocusPosition() {
  CMarqCtl* frame = GetCurrentFrame();
  MarqueeRecord* m = frame ? frame->GetCurrentMarquee() : nullptr;
  double focus = m ? m->Focus : 0;
  double v = focus == FocusBlock[0] ? FocusBlock[1] : FocusBlock[0];
  char text[16];
  // Focus values are kept in tenths: a position of 25 is shown as 2.5.
  std::snprintf(text, sizeof(text), "%.1f", v / 10);
  SetDlgItemTextA(Window(), IDC_PREVIEW_FOCUS_VALUE, text);
  FocusValue = static_cast<uint32_t>(v / 10 * 10);
  if (Settings.ActiveMode == kPreviewNormal) {
    // Set before the owner is called, so that the toggle already draws from FocusValue. The normal
    // kind then scans again, through OnScan in view mode 1 and OnPreview otherwise; the thumbnail
    // kind just stores the value in the marquee.
    FocusSet = 1;
    if (Owner) (GetViewMode() == 1 ? Owner->OnScan() : Owner->OnPreview());
  } else if (m) {
    m->Focus = static_cast<int32_t>(FocusValue);
  }
  InvalidateRect(GetDlgItem(Window(), IDC_PREVIEW_FOCUS_TOGGLE), nullptr, TRUE);
  return 1;
}

// Returns 1 on every path, so the result does not tell whether focusing worked; a failed run is
// reported by the error message alone.
uint32_t CPreviewDlg::AutoFocus() {
  if (!g_ScannerIF || !CurrentView) return 1;
  uint32_t documentType = Owner ? Owner->DocumentTypeId() : 0;
  IifValue source = 0;
  if (IsFilmTypeId(documentType)) {
    uint32_t filmType = FilmTypeId(ScanSettings);
    // A film type not listed takes the last code, and a document that is not film sends 0. Source
    // and area go to the scanner before the run, since the measurement depends on them.
    source = filmType == kFilmPositive             ? 0x20003
             : filmType == kFilmColorNegative      ? 0x20004
             : filmType == kFilmMonochromeNegative ? 0x20005
                                                   : 0x20000;
  }
  g_ScannerIF->DocumentSource(kIifSet, source);
  // The focus is measured on the current marquee; without one the scanner keeps its own area.
  double area[4] = {};
  if (CurrentView->GetMarqueeArea(0xFFFFFFFFu, 0, area, nullptr)) {
    AreaRecord record{area[0], area[1], area[2], area[3]};
    g_ScannerIF->ScanArea(kIifSet, &record, 0);
  }
  bool focused = false;
  {
    // Lives only for this inner block, so it is released before the error message can appear.
    OthersHeld held(*this);
    uint8_t run = 1;
    focused = g_ScannerIF->Capability25(kIifSet, &run);
    ShowMarqueeSettings(GetCurrentFrame());
  }
  if (!focused) {
    ShowError(kErrorFocusFailed);
    return 1;
  }
  // The range is read again because its current value now holds the position found. If the read
  // fails, the marquee and FocusBlock keep their old values.
  RangeRecord range{};
  if (g_ScannerIF->Focus(kIifList, &range)) {
    FocusBlock[0] = range.minimum;
    FocusBlock[1] = range.maximum;
    FocusBlock[2] = range.step;
    FocusBlock[3] = range.current;
    CMarqCtl* frame = GetCurrentFrame();
    if (MarqueeRecord* m = frame ? frame->GetCurrentMarquee() : nullptr) {
      m->Focus = static_cast<int32_t>(range.current);
      char text[16];
      FormatTenths(m->Focus, text);
      SetDlgItemTextA(Window(), IDC_PREVIEW_FOCUS_VALUE, text);
    }
  }
  return 1;
}
