#include "preview/preview_dlg.h"
#include "records/option_ids.h"
#include "scanning/scan_base.h"

#include <commctrl.h>
#include <lmcons.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "dialogs/browse_dlg.h"
#include "dialogs/error_box.h"
#include "dialogs/ux_theme.h"
#include "imaging/detection/dtr.h"
#include "imaging/tables/fit.h"
#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "platform/module.h"
#include "preview/densitometer_dlg.h"
#include "preview/focus_dlg.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/normal_dlg.h"
#include "preview/owner_calls.h"
#include "preview/preview_placement.h"
#include "preview/thumbnail/thumbnail_dlg.h"
#include "preview/ui_calls.h"
#include "preview/work_folder.h"
#include "records/configuration.h"
#include "records/mode_settings.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/help.h"
#include "util/text.h"
#include "util/units.h"
#include "vkres/preview_ids.h"
#include "vkres/shell_pictures.h"

CPreviewDlg* g_PreviewDlg = nullptr;

namespace {

/// The help topic of the preview window.
constexpr uint32_t kHelpPreview = 2048;

constexpr UINT_PTR kAnimationTimer = 10100;
/// The status bar's part that shows the values of the pixel under the pointer.
constexpr WPARAM kPixelInfoPart = 2;
/// The tab of the thumbnail view on the tab control.
constexpr LRESULT kThumbnailTab = 1;

/// Fills a resource text that may hold up to three %s with the given texts; any other conversion
/// in the text is written as it stands, so a translated string can never read past its arguments.
void SafeFormat(char* out, size_t size, const char* format, const char* a, const char* b,
                const char* c) {
  const char* args[3] = {a, b, c};
  int next = 0;
  std::string text;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's' && next < 3) {
      text += args[next++];
      ++p;
    } else {
      text += *p;
    }
  }
  std::snprintf(out, size, "%s", text.c_str());
}

struct ToolTipText {
  int id;
  uint32_t text;
};
constexpr ToolTipText kToolTips[] = {
    {IDC_PREVIEW_DENSITOMETER, IDS_PREVIEW_TIP_DENSITOMETER},
    {IDC_PREVIEW_HELP, IDS_PREVIEW_TIP_HELP},
    {IDC_PREVIEW_SELECT_ALL, IDS_PREVIEW_TIP_SELECT_ALL},
    {IDC_PREVIEW_DUPLICATE, IDS_PREVIEW_TIP_DUPLICATE},
    {IDC_PREVIEW_DELETE, IDS_PREVIEW_TIP_DELETE},
    {IDC_PREVIEW_FIT, IDS_PREVIEW_TIP_FIT},
    {IDC_PREVIEW_ZOOM, IDS_PREVIEW_TIP_ZOOM},
    {IDC_PREVIEW_FULL, IDS_PREVIEW_TIP_FULL},
    {IDC_PREVIEW_ROTATE_LEFT, IDS_PREVIEW_TIP_ROTATE_LEFT},
    {IDC_PREVIEW_ROTATE_RIGHT, IDS_PREVIEW_TIP_ROTATE_RIGHT},
    {IDC_PREVIEW_FOCUS_DIALOG, IDS_PREVIEW_TIP_FOCUS},
    {IDC_PREVIEW_FOCUS_AUTO, IDS_PREVIEW_TIP_AUTO_FOCUS},
    {IDC_PREVIEW_FOCUS_TOGGLE, IDS_PREVIEW_TIP_FOCUS_TOGGLE},
};

}  // namespace

CPreviewDlg::CPreviewDlg(HWND parent, PreviewOwner* owner, ModeScanSettings* settings)
    : CBaseDlg(parent), Owner(owner), ScanSettings(settings) {
  g_PreviewDlg = this;
}

CPreviewDlg::~CPreviewDlg() {
  if (Window()) {
    KillTimer(Window(), kAnimationTimer);
    DestroyWindow(Window());
  }
  FreeDisplayBuffer();
  FreePrescanImage();
  FreeKeptImage();
  if (Densitometer) Densitometer->DeleteThis();
  delete NormalView;
  delete ThumbnailView;
  delete DefaultMarqCtl;
  if (g_PreviewDlg == this) g_PreviewDlg = nullptr;
}

HWND CPreviewDlg::ModeWindow() {
  if (!Owner) return nullptr;
  HWND mode = Owner->Window();
  if (mode && !GetDlgItem(mode, IDC_HEADER_MODE)) mode = Owner->ParentWindow();
  return mode && GetDlgItem(mode, IDC_HEADER_MODE) ? mode : nullptr;
}

uint32_t CPreviewDlg::InitDefaultMarqCtl() {
  // Without its folder the preview is neither kept nor restored; the mode works on regardless.
  MakeWorkFolder();
  Settings.ActiveMode = kPreviewNormal;
  Settings.ThumbnailViewMode = 1;
  // What the last preview left: its kind, resolutions, zoom and turn.
  if (g_Settings) g_Settings->GetPreviewSettings(&Settings);
  if (Settings.ActiveMode > kPreviewNormal) Settings.ActiveMode = kPreviewNormal;
  ActiveTab = Settings.ActiveMode == 0 ? 1 : 0;
  DefaultMarqCtl = new (std::nothrow) CMarqCtl;
  if (!DefaultMarqCtl) {
    ShowError(kErrorGeneral);
    return 0;
  }
  // The whole area starts from plain adjustments and their tables, made for this mode's
  // settings: the table builder may still point at the settings of the mode that came before.
  if (g_FIT) {
    g_FIT->SetModeSettings(ScanSettings);
    MarqueeRecord& whole = DefaultMarqCtl->DefaultRecord;
    MarqueeRecord& image = DefaultMarqCtl->ImageRecord;
    g_FIT->ResetAdjustment(&image);
    g_FIT->ResetAdjustment(&whole);
    FitParam param{};
    g_FIT->MakeFitParam(&whole, &param);
    g_FIT->MakeFit3Lut(&param, &whole.Luts, 1);
    FitParam imageParam{};
    g_FIT->MakeFitParamEx(&image, &imageParam);
    g_FIT->MakeFit3Lut(&imageParam, &image.Luts, 1);
  }
  DefaultMarqCtl->DefaultRecord.ResetFlag = 0;
  return 1;
}

uint32_t CPreviewDlg::Create(uint32_t kind) {
  if (Window() && Settings.ActiveMode != kind) Close(1, 1);
  // A preview of film in another holder than the one in the scanner now is not shown again.
  if (IsMatTypeChanged()) Close(1, 1);
  Settings.ActiveMode = kind;
  Closing = 0;
  if (Window()) return 1;
  StatusBar = nullptr;
  if (!CreateModeless("UI_PREVIEW", DialogProc)) {
    ShowError(kErrorGeneral);
    return 0;
  }
  ClearEndCode();
  // The densitometer comes with the window, hidden, so that a densitometer left open at the last
  // close is shown again when the preview is enabled, and its tool button can always open it.
  if (!MakeDensitometer()) return 0;
  if (!AllocDisplayBuffer()) return 0;
  NormalView =
      new (std::nothrow) CNormalDlg(GetDlgItem(Window(), IDC_PREVIEW_VIEW), this, ScanSettings);
  if (!NormalView) {
    ShowError(kErrorGeneral);
    return 0;
  }
  ThumbnailView =
      new (std::nothrow) CThumbnailDlg(GetDlgItem(Window(), IDC_PREVIEW_VIEW), this, ScanSettings);
  if (!ThumbnailView) {
    ShowError(kErrorGeneral);
    return 0;
  }
  CurrentView = Settings.ActiveMode == kPreviewNormal ? static_cast<CBasePreview*>(NormalView)
                                                      : ThumbnailView;
  NormalView->SetResolution(Settings.NormalResolution);
  ThumbnailView->SetResolution(Settings.ThumbnailResolution);
  if (DefaultMarqCtl) DefaultMarqCtl->DeleteAllMarquees();
  RelayoutFromSettings(0);
  if (!CreateStatusBar()) return 0;
  CUxTheme().EnableThemeDialogTexture(Window());
  OnResize();
  if (DefaultMarqCtl) DefaultMarqCtl->DefaultRecord.Focus = IsFilmDocument() ? 25 : 0;
  Opened = 1;
  ShowWindow(Window(), SW_SHOW);
  return 1;
}

BOOL CPreviewDlg::OnInitDialog() {
  SetIcons(301, 301);
  GetWindowRect(Window(), &InitialRect[0]);
  GetWindowRect(GetDlgItem(Window(), IDC_PREVIEW_TAB), &InitialRect[1]);
  GetWindowRect(GetDlgItem(Window(), IDC_PREVIEW_VIEW), &InitialRect[2]);
  HMENU menu = GetSystemMenu(Window(), FALSE);
  if (menu) RemoveMenu(menu, 4, MF_BYPOSITION);
  HWND tab = GetDlgItem(Window(), IDC_PREVIEW_TAB);
  RECT tabRect;
  GetClientRect(tab, &tabRect);
  TabCtrl_SetItemSize(tab, tabRect.right / 2 - 2, 25);
  char text[32];
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  LoadResString(IDS_PREVIEW_TAB_NORMAL, text, sizeof(text));
  SendMessageA(tab, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  LoadResString(IDS_PREVIEW_TAB_THUMBNAIL, text, sizeof(text));
  SendMessageA(tab, TCM_INSERTITEMA, 1, reinterpret_cast<LPARAM>(&item));
  EnableWindow(tab, FALSE);
  if (!CreateToolTip()) {
    return FALSE;
  }
  ShowToolsForKind(0);
  // The view control stays disabled, or it would swallow the mouse.
  EnableWindow(GetDlgItem(Window(), IDC_PREVIEW_VIEW), FALSE);
  for (const ToolTipText& tip : kToolTips) AddToolTip(tip.id, tip.text);
  InitFocusControls();
  SubclassTabControl();
  // Film of some holders can use only part of the film area.
  if (g_ScanInf && g_ScanInf->GetCapabilityFlag97() && Owner && Owner->DocumentTypeId() == 3) {
    uint32_t film = FilmTypeId(ScanSettings);
    CMarqCtl* frame = GetCurrentFrame();
    if (frame && (film == 0 || film == 3 || film == 4)) frame->SetLimitToMaxArea(1);
  }
  UpdateToolButtons(0, 0);
  SetTimer(Window(), kAnimationTimer, 300, nullptr);
  GetWindowRect(Window(), &ResizeRect);
  return TRUE;
}

void CPreviewDlg::Close(uint32_t discard, uint32_t endFeed) {
  if (Window()) KillTimer(Window(), kAnimationTimer);
  ImageShown = 0;
  Closing = 1;
  ConfigurationRecord* config = Owner ? Owner->Configuration() : nullptr;
  bool store = config && config->saveSettings == 1 && discard == 0;
  bool opened = Window() && Opened == 1;
  bool office = Owner && Owner->ModeCode() == kModeOffice && !UiLaunchByte();
  if (g_Settings) g_Settings->DeletePreview();
  if (!opened) {
    if (g_Settings) {
      g_Settings->DeleteWindowSize();
      g_Settings->SetPreviewVisible(0);
    }
    DeleteWorkFiles(store ? 1 : 0);
  } else {
    if (store) {
      if (NormalView) Settings.NormalZoom = NormalView->CanZoom() != 0 ? 1 : 0;
      if (ThumbnailView) Settings.ThumbnailZoom = ThumbnailView->CanZoom() != 0 ? 1 : 0;
      if (NormalView && ThumbnailView) {
        Settings.NormalResolution = static_cast<uint32_t>(NormalView->GetResolution(1));
        Settings.ThumbnailResolution = static_cast<uint32_t>(ThumbnailView->GetResolution(0));
      }
      Settings.HolderType = GetDocumentKind();
      if (g_Settings) g_Settings->SetPreviewSettings(&Settings);
    }
    SaveThumbnailAtNormal = 0;
    if (store && (BlankPreview == 0 || office)) {
      if (CurrentView && WorkFolder[0]) {
        if (ThumbnailHasFrame()) {
          // Both views keep their pictures: the tiles and the normal view's full image.
          SaveThumbnailAtNormal = 1;
          ThumbnailView->SavePreview(WorkFolder, 1);
          if (NormalHasFrame()) NormalView->SavePreview(WorkFolder, 1);
        } else if (NormalView) {
          NormalView->SavePreview(WorkFolder, 1);
        }
      }
    } else {
      if (CurrentView && WorkFolder[0]) CurrentView->SavePreview(WorkFolder, 0);
      if (g_Settings) g_Settings->DeleteWindowSize();
    }
    KeepDefaultMarqueeForNextStart();
    if (g_ScanInf && g_ScanInf->HasSource40000() && endFeed == 1 && BlankPreview == 0 &&
        g_ScannerIF) {
      uint8_t end = 1;
      g_ScannerIF->EndDocumentFeed(kIifSet, &end);
    }
    if (g_Settings) {
      g_Settings->SetPreviewVisible(1);
      if (BlankPreview == 0 || office) g_Settings->SetWindowSize();
      // A minimised window would keep its icon's place; the last shown one is stored already.
      if (!IsIconic(Window())) g_Settings->SetPreviewPlacement(Window());
    }
  }
  if (g_Settings) g_Settings->SetSaveThumbnailAtNormal(SaveThumbnailAtNormal);
  UseOwnerRotation = 1;
  // A closed preview holds no picture: the next opening brings its own.
  FreeDisplayBuffer();
  FreeKeptImage();
  if (Densitometer) {
    Densitometer->Close();
    Densitometer->DeleteThis();
    Densitometer = nullptr;
  }
  if (NormalView) NormalView->DiscardImage();
  if (ThumbnailView) ThumbnailView->DiscardImage();
  delete NormalView;
  NormalView = nullptr;
  delete ThumbnailView;
  ThumbnailView = nullptr;
  CurrentView = nullptr;
  DestroyStatusBar();
  Destroy();
  Opened = 0;
  Settings.ActiveMode = kPreviewNormal;
}

void CPreviewDlg::KeepDefaultMarqueeForNextStart() {
  if (!DefaultMarqCtl) return;
  const double* area = CurrentMaxScanArea();
  // Without the largest area the default control keeps what it holds; the window still closes.
  if (!area) return;
  DefaultMarqCtl->Init(nullptr, 1, area[0], area[1], area[0], area[1], 0, 0, 0, 0, 1);
  MarqueeRecord* next = DefaultMarqCtl->GetCurrentMarquee();
  const int32_t mode = Owner ? Owner->ModeCode() : 0;
  CMarqCtl* frame = CurrentView ? CurrentView->GetCurrentFrame() : nullptr;
  const MarqueeRecord* closing = frame ? frame->GetCurrentMarquee() : nullptr;
  if (mode == kModeHome) {
    CopyImageOptions(closing, next);
  } else if (closing && Settings.ActiveMode == kPreviewNormal) {
    // The other modes keep sharpening, grain and text enhancement too, and the unit shown.
    CopyImageOptions(closing, next);
    const MarqueeAdjustments& from = closing->Adjustments;
    MarqueeAdjustments& to = next->Adjustments;
    to.unsharpnessMask = from.unsharpnessMask;
    to.unsharpnessMaskLevel = from.unsharpnessMaskLevel;
    to.grainReduction = from.grainReduction;
    to.grainReductionLevel = from.grainReductionLevel;
    to.ade = from.ade;
    DefaultMarqCtl->DefaultRecord.Target.unitIndex = frame->DefaultRecord.Target.unitIndex;
  }
  if (g_FIT) {
    if (mode == kModeHome || mode == kModeOffice) g_FIT->ClearAdjustment(next);
    if (mode == kModeProfessional) g_FIT->SetDefaultLevels(next);
  }
  if (static_cast<int64_t>(next->Scale * 1000) != 100000) {
    TargetSizeEntry target = next->Target;
    uint32_t dpi = ScanResolution();
    DefaultMarqCtl->SetMarqueeParam(&target, &dpi, 100.0, kParamScale, 1, &next);
  }
  next->AutoExposureFlag = 0;
  next->ResetFlag = 0;
}

INT_PTR CALLBACK CPreviewDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto handled = CBaseDlg::HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = CBaseDlg::FromWindow<CPreviewDlg>(window);
  if (!self) return 0;
  if (self->Closing && !self->CurrentView) return 0;
  switch (message) {
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) self->OnResize();
      return 1;
    case WM_WINDOWPOSCHANGED:
      self->OnWindowPosChanged(window, reinterpret_cast<const WINDOWPOS*>(lParam));
      return 0;
    case WM_ENABLE:
      self->OnEnable(wParam != 0);
      return 0;
    case WM_GETMINMAXINFO:
      self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_CLOSE:
      self->OnClose();
      return 0;
    case WM_DRAWITEM:
      return self->OnDrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    case WM_NOTIFY:
      self->OnNotify(reinterpret_cast<const NMHDR*>(lParam));
      return 0;
    case WM_CTLCOLORBTN:
      return self->OnCtlColorButton(window, reinterpret_cast<HWND>(lParam));
    case WM_COMMAND:
      return self->OnCommand(window, message, wParam, lParam);
    case WM_SETCURSOR:
      return self->ForwardToView(window, message, wParam, lParam) ? 1 : 0;
    case WM_SIZING:
      self->OnSizing(window, reinterpret_cast<RECT*>(lParam));
      return 0;
    case WM_EXITSIZEMOVE:
      self->OnExitSizeMove(window);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_TIMER:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_NCMOUSEMOVE:
      return self->ForwardToView(window, message, wParam, lParam);
    default:
      return 0;
  }
}

INT_PTR CPreviewDlg::ForwardToView(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CurrentView ? CurrentView->HandleMessage(window, message, wParam, lParam) : 0;
}

void CPreviewDlg::OnWindowPosChanged(HWND window, const WINDOWPOS* pos) {
  if (pos && (pos->flags & SWP_SHOWWINDOW) && Owner) {
    Owner->ShowMarqueeSettings(GetCurrentFrame(), 0);
    HWND mode = ModeWindow();
    if (mode && IsWindowEnabled(mode) && IsOwnerBusy() != 1) EnableWindow(window, TRUE);
  }
  // The place is kept as the user leaves it, so that the next opening finds it and a new
  // picture is laid out where the window stands.
  if (IsWindowVisible(window) && !IsIconic(window)) {
    RECT placed{};
    GetWindowRect(window, &placed);
    const int32_t placement[4] = {placed.left, placed.top, placed.right - placed.left,
                                  placed.bottom - placed.top};
    std::copy(placement, placement + 4, Placement);
    if (g_Settings) g_Settings->SetPreviewPlacement(window);
  }
}

void CPreviewDlg::OnEnable(bool enabled) {
  // An open densitometer takes input exactly while the preview does.
  if (Densitometer && Settings.DensitometerOpen == 1 && Densitometer->Window())
    EnableWindow(Densitometer->Window(), enabled ? TRUE : FALSE);
}

void CPreviewDlg::OnGetMinMaxInfo(MINMAXINFO* info) {
  info->ptMinTrackSize.x = MinWidth;
  info->ptMinTrackSize.y = MinHeight;
}

void CPreviewDlg::OnClose() {
  if (MessageBoxById(IDS_PREVIEW_CLOSE_ASK, 0, MB_OKCANCEL | MB_ICONEXCLAMATION, 1) != IDOK) return;
  Close(1, 1);
  if (Owner) Owner->ShowMarqueeSettings(DefaultMarqCtl, 1);
  UpdateBookSpineCheck();
  UiForwardPreviewStateChange();
  // The mode's window takes the keyboard back, on its mode list.
  if (HWND mode = ModeWindow()) {
    SetActiveWindow(mode);
    SetFocus(GetDlgItem(mode, IDC_HEADER_MODE));
    InvalidateRect(mode, nullptr, FALSE);
  }
}

INT_PTR CPreviewDlg::OnDrawItem(DRAWITEMSTRUCT* draw) {
  if (draw->CtlID == IDC_PREVIEW_VIEW) {
    SetBkMode(draw->hDC, TRANSPARENT);
    PaintView(0);
    return 1;
  }
  if (draw->CtlID == IDC_PREVIEW_STATUS) {
    DrawStatusBar(draw);
    return 1;
  }
  return DrawToolButton(draw) ? 1 : 0;
}

void CPreviewDlg::OnNotify(const NMHDR* header) {
  if (header->idFrom == IDC_PREVIEW_TAB && header->code == TCN_SELCHANGE) OnTabSelChange();
}

INT_PTR CPreviewDlg::OnCtlColorButton(HWND window, HWND control) {
  if (control == GetDlgItem(window, IDC_PREVIEW_VIEW))
    return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
  return 0;
}

INT_PTR CPreviewDlg::OnCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case IDC_PREVIEW_HELP:
      ShowHelp(kHelpPreview);
      return 0;
    case IDC_PREVIEW_FOCUS_DIALOG:
      ShowFocusDialog();
      return 0;
    case IDC_PREVIEW_DENSITOMETER:
      ToggleDensitometer(lParam);
      return 0;
    case IDC_PREVIEW_FOCUS_AUTO:
      AutoFocus();
      return 0;
    case IDC_PREVIEW_FOCUS_TOGGLE:
      ToggleFocusPosition();
      return 0;
    default:
      return ForwardToView(window, message, wParam, lParam);
  }
}

void CPreviewDlg::OnSizing(HWND window, RECT* r) {
  // The dragged edge stops at the smallest size; the view is drawn again once the drag ends.
  RECT before{};
  GetWindowRect(window, &before);
  if (r && r->bottom - r->top < MinHeight) {
    if (r->top == before.top) {
      r->bottom = r->top + MinHeight;
    } else {
      r->top = r->bottom - MinHeight;
    }
  }
  if (r && r->right - r->left < MinWidth) {
    if (r->left == before.left) {
      r->right = r->left + MinWidth;
    } else {
      r->left = r->right - MinWidth;
    }
  }
  if (CurrentView) {
    CurrentView->SizingFlag = 1;
    InvalidateAroundControl(IDC_PREVIEW_VIEW, TRUE);
  }
  ClearPickedPoint();
}

void CPreviewDlg::OnExitSizeMove(HWND window) {
  if (CurrentView) {
    if (CurrentView->SizingFlag == 1) Redraw(1);
    CurrentView->SizingFlag = 0;
  }
  InvalidateRect(window, nullptr, TRUE);
}

void CPreviewDlg::PreTranslateMessage(MSG* message, uint32_t* a, uint32_t* b) {
  if (!Window()) return;
  bool key = message->message == WM_KEYDOWN || message->message == WM_KEYUP ||
             message->message == WM_SYSKEYDOWN || message->message == WM_SYSKEYUP;
  if (key && message->hwnd != Window() && GetActiveWindow() == Window()) {
    DialogProc(Window(), message->message, message->wParam, message->lParam);
  }
  uint16_t handled = a ? static_cast<uint16_t>(*a) : 0, code = 0;
  CBaseDlg::PreTranslateMessage(message, &handled, &code);
  if (CurrentView) CurrentView->PreTranslateMessage(message, a, b);
  if (Settings.DensitometerOpen == 1 && Densitometer) {
    uint16_t densitometerCode = 0;
    Densitometer->PreTranslateMessage(message, &handled, &densitometerCode);
  }
  if (a) *a = handled;
  if (b) *b = code;
}

CPreviewDlg::OthersHeld::OthersHeld(CPreviewDlg& preview) : preview_(preview) {
  if (auto* options = dynamic_cast<CScanInf*>(g_ScanInf)) scanWas_ = options->IsScanEnabled();
  Enable(false, 0);
}

CPreviewDlg::OthersHeld::~OthersHeld() { Enable(true, scanWas_); }

void CPreviewDlg::OthersHeld::Enable(bool on, uint8_t scan) {
  if (preview_.Owner) preview_.Owner->EnableDialog(on ? 1 : 0);
  if (preview_.Densitometer && preview_.Densitometer->Window())
    EnableWindow(preview_.Densitometer->Window(), on ? TRUE : FALSE);
  if (auto* options = dynamic_cast<CScanInf*>(g_ScanInf)) options->SetScanEnabled(scan, 1);
}

int CPreviewDlg::MessageBoxById(uint32_t stringId, uint32_t number, uint32_t style,
                                uint32_t refresh) {
  int answer = 0;
  {
    OthersHeld held(*this);
    answer = ::MessageBoxById(Window() ? Window() : Parent(), stringId, number, style);
  }
  // The owner was disabled meanwhile: its controls show the marquee's settings again.
  if (refresh == 1 && answer == IDOK) ShowMarqueeSettings(GetCurrentFrame());
  return answer;
}

int CPreviewDlg::ShowError(uint32_t code) {
  int result = 0;
  {
    OthersHeld held(*this);
    result = ::ShowError(Window() ? Window() : Parent(), static_cast<ErrorCode>(code));
  }
  ShowMarqueeSettings(GetCurrentFrame());
  return result;
}

uint32_t CPreviewDlg::LoadDefaultMarquee() {
  if (!g_Settings || !DefaultMarqCtl) return 0;
  return g_Settings->GetDefaultMarquee(&DefaultMarqCtl->DefaultRecord) ? 1 : 0;
}

uint32_t CPreviewDlg::SaveDefaultMarquee(uint32_t) {
  if (!g_Settings || !DefaultMarqCtl) return 0;
  return g_Settings->StoreDefaultMarquee(&DefaultMarqCtl->DefaultRecord) ? 1 : 0;
}

// Routing.

CMarqCtl* CPreviewDlg::GetCurrentFrame() {
  CMarqCtl* frame = CurrentView ? CurrentView->GetCurrentFrame() : nullptr;
  return frame ? frame : DefaultMarqCtl;
}
CMarqCtl* CPreviewDlg::GetFirstFrame(uint32_t checkedOnly) {
  CMarqCtl* frame = CurrentView ? CurrentView->GetFirstFrame(checkedOnly) : nullptr;
  return frame ? frame : DefaultMarqCtl;
}
CMarqCtl* CPreviewDlg::GetFrame(uint32_t index, uint32_t checkedOnly) {
  return CurrentView ? CurrentView->GetFrame(index, checkedOnly) : nullptr;
}
CMarqCtl* CPreviewDlg::GetFirstFrameAll() {
  CMarqCtl* frame = CurrentView ? CurrentView->GetFirstFrameAll() : nullptr;
  return frame ? frame : DefaultMarqCtl;
}
CMarqCtl* CPreviewDlg::GetFrameAll(uint32_t index) {
  return CurrentView ? CurrentView->GetFrameAll(index) : nullptr;
}
int CPreviewDlg::GetItemCount() { return CurrentView ? CurrentView->GetItemCount() : 0; }
int CPreviewDlg::GetImageInfo(MarqueeRecord* record, ImageInfo54* out) {
  return CurrentView ? CurrentView->GetImageInfo(record, out) : 0;
}
int CPreviewDlg::DeleteMarquee(uint32_t kind) {
  return CurrentView ? CurrentView->DeleteMarquee(kind) : 0;
}
int CPreviewDlg::ResetImageOptions() {
  if (CurrentView) {
    CurrentView->ResetImageOptions();
    return 1;
  }
  if (DefaultMarqCtl) CMarqCtl::ResetImageOptions(&DefaultMarqCtl->DefaultRecord);
  return 1;
}
int CPreviewDlg::UpdateLuts(uint32_t kind, uint32_t reset) {
  if (CurrentView) return CurrentView->UpdateLuts(kind, reset);
  if (DefaultMarqCtl) MakeMarqueeLut(DefaultMarqCtl, &DefaultMarqCtl->DefaultRecord, reset);
  return 1;
}
int CPreviewDlg::MakeScanLuts(uint32_t kind, uint32_t value) {
  return CurrentView ? (CurrentView->MakeScanLuts(kind, value) ? 1 : 0) : 1;
}
int CPreviewDlg::CanZoom() { return CurrentView && CurrentView->CanZoom() ? 1 : 0; }
uint32_t CPreviewDlg::GetViewMode() { return CurrentView ? CurrentView->ViewMode : 0; }
void CPreviewDlg::SetScanProgress(int32_t index) {
  if (CurrentView) CurrentView->ScanProgressCount = index;
}
void CPreviewDlg::GetLastPixelPoint(POINT* out) {
  if (!out) return;
  *out = CurrentView ? POINT{CurrentView->LastPixelX, CurrentView->LastPixelY} : POINT{0, 0};
}
double CPreviewDlg::GetDisplayRatio() {
  if (!CurrentView) return 0.0;
  double resolution = CurrentView->GetPreviewResolution();
  if (resolution == 0) return 0.0;
  return static_cast<uint32_t>(CurrentView->GetImagePixelWidth()) / resolution;
}
CBasePreview* CPreviewDlg::OtherKindView() {
  if (Settings.ActiveMode == kPreviewNormal) return ThumbnailView;
  return NormalView;
}
void CPreviewDlg::SetStoredRect(const PreviewRectRecord* rect) {
  CBasePreview* other = OtherKindView();
  if (other && other != CurrentView) other->SetStoredRect(rect);
  if (CurrentView) CurrentView->SetStoredRect(rect);
}
void CPreviewDlg::ClearStoredRect() {
  CBasePreview* other = OtherKindView();
  if (other && other != CurrentView) other->ClearStoredRect();
  if (CurrentView) CurrentView->ClearStoredRect();
}
int CPreviewDlg::ThumbnailHasFrame() {
  return ThumbnailView && ThumbnailView->GetCurrentFrame() ? 1 : 0;
}
uint16_t CPreviewDlg::GetDocumentKind() {
  if (ThumbnailView && ThumbnailView->Detection) return ThumbnailView->Detection->GetDocumentKind();
  return Settings.HolderType;
}
int CPreviewDlg::NormalHasFrame() { return NormalView && NormalView->GetCurrentFrame() ? 1 : 0; }
uint32_t CPreviewDlg::IsOwnerBusy() { return Owner && Owner->Busy() ? 1 : 0; }

void CPreviewDlg::ShowMarqueeSettings(CMarqCtl* frame) {
  if (Owner) Owner->ShowMarqueeSettings(frame, 0);
}
void CPreviewDlg::NotifyMarqueeChanged(CMarqCtl* frame) {
  if (Owner) Owner->OnMarqueeChanged(frame, 0);
}
void CPreviewDlg::RotateOwner(int32_t angle) {
  if (Owner) Owner->RotateBy(angle);
}
void CPreviewDlg::GetOwnerRotation(int32_t* out) {
  if (!out) return;
  *out = 0;
  if (Owner) Owner->GetRotation(out);
}
uint32_t CPreviewDlg::CanScanArea(uint32_t* a, uint32_t* b) {
  return Owner ? Owner->CanScanArea(a, b) : 0;
}
void CPreviewDlg::UpdateBookSpineCheck() {
  if (Owner) Owner->UpdateBookSpineCheck();
}

double CPreviewDlg::PreviewResolutionForFullView() {
  if (Owner && Owner->FastPreview()) return 75.0;
  return IsFilmDocument() ? 300.0 : 150.0;
}
uint32_t CPreviewDlg::ScanResolution() { return ScanSettings ? ScanSettings->resolution : 0; }
bool CPreviewDlg::IsFilmDocument() {
  uint32_t id = Owner ? Owner->DocumentTypeId() : 0;
  return IsFilm(id);
}

namespace {

/// The id of the item at a position of a scanner's option list; 0 past its end.
uint32_t IdAt(const OptionList<OptionItem>& list, uint32_t position) {
  if (!list.items || position >= static_cast<uint32_t>(list.count)) return 0;
  return list.items[position].id;
}

}  // namespace

uint32_t CPreviewDlg::FilmTypeId(const ModeScanSettings* settings) {
  if (!settings || !g_ScanInf) return 0;
  return IdAt(g_ScanInf->filmTypeList, settings->filmType);
}

uint32_t CPreviewDlg::DocumentSourceId(const ModeScanSettings* settings) {
  if (!settings || !g_ScanInf) return 0;
  return IdAt(g_ScanInf->documentSourceList, settings->documentSource);
}

// Picked point, drawing and tables.

int CPreviewDlg::SetPickedPoint(const POINT* client, uint32_t c0, uint32_t c1, uint32_t c2) {
  if (!client) return 0;
  // The mark of an earlier pick goes first.
  ClearPickedPoint();
  PickActive = 1;
  PickX = client->x;
  PickY = client->y;
  PickedColor[0] = c0, PickedColor[1] = c1, PickedColor[2] = c2;
  return CurrentView ? CurrentView->DrawPickMark(PickX, PickY) : 0;
}
void CPreviewDlg::ClearPickedPoint() {
  if (PickActive != 1) return;
  PickActive = 0;
  // The mark is drawn over the views' pictures, which their next painting covers again.
  if (Window())
    RedrawWindow(Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  // The owner's settings may have shown the picked colour's marquee.
  ShowMarqueeSettings(GetCurrentFrame());
}
uint32_t CPreviewDlg::GetPickedPoint(POINT* out) {
  if (out && PickActive) *out = POINT{PickX, PickY};
  return PickActive;
}
uint32_t CPreviewDlg::GetPickedColor(uint32_t* out) {
  if (out && PickActive) std::memcpy(out, PickedColor, sizeof(PickedColor));
  return PickActive;
}
MarqueeRecord* CPreviewDlg::GetMarqueeAtPickedPoint() {
  CMarqCtl* frame = GetCurrentFrame();
  if (!PickActive || !frame) return nullptr;
  // The point is kept in image pixels; the marquees' rectangles are in view pixels.
  POINT p{PickX, PickY};
  frame->ImageToView(&p);
  // Edges count as inside: on the edge two marquees share, the lower number wins.
  for (MarqueeRecord* r = frame->GetFirstMarquee(); r; r = frame->GetNextMarquee(r)) {
    RECT v;
    frame->GetPixelRect(r, &v, 0);
    if (p.x >= v.left && p.x <= v.right && p.y >= v.top && p.y <= v.bottom) return r;
  }
  return nullptr;
}
void CPreviewDlg::PaintView(uint32_t flag) {
  if (!CurrentView) return;
  CurrentView->Paint(flag);
  if (PickActive) CurrentView->DrawPickMark(PickX, PickY);
}
uint32_t CPreviewDlg::Redraw(uint32_t kind) {
  if (!CurrentView || !Window()) return 0;
  if (kind == 1) OnResize();
  // A blank preview keeps no rendering worth reusing.
  CurrentView->RenderPreview(kind, BlankPreview ? 1 : UseStoredBuffers);
  CurrentView->Show(kind);
  if (PickActive) CurrentView->DrawPickMark(PickX, PickY);
  return 1;
}

uint32_t CPreviewDlg::SetMarqueeParam(CMarqCtl* frame, TargetSizeEntry* edited, double value,
                                      uint32_t kind, MarqueeRecord** record) {
  if (!record) return 0;
  const MarqueeRecord* before = *record;
  const bool zoomed = before && before->ZoomFlag == 1;
  const double geometry[4] = {zoomed ? before->OffsetX : 0, zoomed ? before->OffsetY : 0,
                              zoomed ? before->SizeX : 0, zoomed ? before->SizeY : 0};
  uint32_t status = 0;
  if (CurrentView) {
    status = CurrentView->SetMarqueeParam(frame, edited, value, kind, record);
  } else {
    CMarqCtl* ctl = frame ? frame : DefaultMarqCtl;
    if (!ctl) return 0;
    uint32_t dpi = ScanResolution();
    status = ctl->SetMarqueeParam(edited, &dpi, value, kind, 1, record);
    // Before the first pre-scan the default record stands for the marquees to come.
    if (DefaultMarqCtl && DefaultMarqCtl->GetCurrentMarquee())
      DefaultMarqCtl->DefaultRecord.Target = DefaultMarqCtl->GetCurrentMarquee()->Target;
  }
  if (status != 1) return status;
  // A marquee whose zoom image no longer shows its area is zoomed anew by the next zoom.
  MarqueeRecord* m = *record;
  CMarqCtl* shown = frame ? frame : GetCurrentFrame();
  if (m && zoomed && m->ZoomFlag == 1 && CurrentView && Settings.ActiveMode == kPreviewNormal &&
      shown && shown->ZoomShown == 0 &&
      (m->OffsetX != geometry[0] || m->OffsetY != geometry[1] || m->SizeX != geometry[2] ||
       m->SizeY != geometry[3])) {
    CurrentView->ShowFullView();
    m->ZoomFlag = 0;
  }
  return status;
}

// Tools and status bar.

bool CPreviewDlg::StartZoomPreview() {
  if (Owner && !Owner->CheckScannerReady()) return false;
  EnableTools(kToolsZoomView, 1);
  if (Owner) Owner->OnScan();
  return true;
}

// Focus.

uint32_t CPreviewDlg::ShowFocusDialog() {
  CMarqCtl* frame = GetCurrentFrame();
  MarqueeRecord* marquee = frame ? frame->GetCurrentMarquee() : nullptr;
  if (!marquee) return 0;
  int32_t value = marquee->Focus;
  INT_PTR result = 0;
  {
    OthersHeld held(*this);
    auto* dialog = new (std::nothrow) CFocusDlg(Window(), FocusBlock, &value);
    if (!dialog) {
      ::ShowError(Window(), kErrorGeneral);
      return 0;
    }
    result = dialog->DoModal();
    ShowMarqueeSettings(frame);
    dialog->DeleteThis();
  }
  if (result != IDOK || value == marquee->Focus) return 1;
  FocusValue = static_cast<uint32_t>(value);
  char text[16];
  FormatTenths(value, text);
  SetDlgItemTextA(Window(), IDC_PREVIEW_FOCUS_VALUE, text);
  if (Settings.ActiveMode == kPreviewNormal) {
    // The new focus is given to the marquee once the pre-scan made with it has arrived.
    FocusSet = 1;
    if (Owner) (GetViewMode() == 1 ? Owner->OnScan() : Owner->OnPreview());
  } else {
    marquee->Focus = value;
  }
  return 1;
}

// Densitometer and pixel information.

bool CPreviewDlg::MakeDensitometer() {
  if (Densitometer) return true;
  Densitometer = new (std::nothrow) CDensitometerDlg(Window(), ScanSettings, this);
  if (Densitometer && Densitometer->Create()) return true;
  if (Densitometer) Densitometer->DeleteThis();
  Densitometer = nullptr;
  ShowError(kErrorGeneral);
  return false;
}

uint32_t CPreviewDlg::ToggleDensitometer(LPARAM sender) {
  // The densitometer's own close box names the object; the tool button only ever opens.
  if (Densitometer && sender == reinterpret_cast<LPARAM>(Densitometer) &&
      Settings.DensitometerOpen == 1) {
    Densitometer->Show(0);
    Settings.DensitometerOpen = 0;
    ShowPixelInfo(nullptr);
    return 1;
  }
  // One left open at the last close is hidden until the preview is enabled; the button shows it.
  bool hidden = Densitometer && !IsWindowVisible(Densitometer->Window());
  if (Settings.DensitometerOpen == 0 || hidden) {
    if (!MakeDensitometer()) return 0;
    Settings.DensitometerOpen = 1;
    ReadScannerState();
    Densitometer->Show(1);
  }
  ShowPixelInfo(nullptr);
  return 1;
}

void CPreviewDlg::ReadScannerState() {
  ScannerState[0] = ScannerState[1] = 0;
  if (!g_ScannerIF) return;
  g_ScannerIF->GetOrientation(kIifList, &ScannerState[0]);
  g_ScannerIF->Capability32(kIifList, &ScannerState[1]);
}

void CPreviewDlg::ShowPixelInfo(const POINT* screen) {
  if (!StatusBar || !Window()) return;
  auto showText = [this](const char* text) {
    SendMessageA(StatusBar, SB_SETTEXTA, kPixelInfoPart, reinterpret_cast<LPARAM>(text));
    InvalidateRect(StatusBar, nullptr, TRUE);
  };
  bool densitometer = Densitometer && Settings.DensitometerOpen == 1;
  if (ImageShown == 0) {
    if (densitometer) Densitometer->Update(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    showText("");
    return;
  }
  POINT p;
  if (screen) {
    p = *screen;
  } else {
    GetCursorPos(&p);
  }
  // While the densitometer is open it shows the values and the status bar none.
  if (densitometer) {
    if (CurrentView) UpdateDensitometer(&p);
    showText("");
    return;
  }
  ImageInfo54* raw = nullptr;
  ImageInfo54* shown = nullptr;
  bool ok = CurrentView && CurrentView->GetPixelAt(&p, &raw, &shown) && shown && shown->Pixels;
  uint32_t rgb[3] = {};
  // The status bar averages over the densitometer's sampling area, as the densitometer does.
  const ConfigurationRecord* config = Owner ? Owner->Configuration() : nullptr;
  if (ok)
    CDensitometerDlg::AverageSample(*shown, p, config ? config->densitometerSamplingArea : 0, rgb);
  uint32_t kind = Owner ? Owner->ImageKind() : 0;
  char format[64] = {};
  char text[96] = {};
  if (kind <= 2 || kind == 7) {
    char r[8] = {}, g[8] = {}, b[8] = {};
    if (ok) {
      std::snprintf(r, sizeof(r), "%u", rgb[0]);
      std::snprintf(g, sizeof(g), "%u", rgb[1]);
      std::snprintf(b, sizeof(b), "%u", rgb[2]);
    }
    LoadResString(IDS_PREVIEW_PIXEL_INFO, format, sizeof(format));
    SafeFormat(text, sizeof(text), format, r, g, b);
  } else if (kind <= 6) {
    uint16_t weights[4] = {};
    char grey[8] = {};
    if (ok && IsFilmDocument() && FilmTypeId(ScanSettings) == kFilmMonochromeNegative) {
      // Monochrome film is shown through its green.
      std::snprintf(grey, sizeof(grey), "%u", rgb[1]);
    } else if (ok && Owner && Owner->GreyWeights(weights)) {
      std::snprintf(grey, sizeof(grey), "%u",
                    CDensitometerDlg::Grey(rgb[0], rgb[1], rgb[2], weights));
    }
    LoadResString(IDS_PREVIEW_PIXEL_GREY, format, sizeof(format));
    SafeFormat(text, sizeof(text), format, grey, "", "");
  }
  showText(text);
}

void CPreviewDlg::UpdateDensitometer(const POINT* screen) {
  if (!Densitometer || !g_ScanInf || !ScanSettings) return;
  ImageInfo54* raw = nullptr;
  ImageInfo54* shown = nullptr;
  POINT p = screen ? *screen : POINT{-1, -1};
  if (!CurrentView || !CurrentView->GetPixelAt(&p, &raw, &shown)) {
    Densitometer->Update(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return;
  }
  CMarqCtl* frame = CurrentView->GetCurrentFrame();
  MarqueeRecord* marquee = frame ? frame->GetCurrentMarquee() : nullptr;
  // The marquee whose levels bound the output: outside professional mode, where the user frames
  // the area, the one under the pointer.
  uint32_t a = ScannerState[0], b = ScannerState[1];
  MarqueeRecord* limited = marquee;
  if (CanScanArea(&a, &b) == 1 && UiMode() != kModeProfessional && frame) {
    POINT client = screen ? *screen : POINT{-1, -1};
    ScreenToClient(GetDlgItem(Window(), IDC_PREVIEW_VIEW), &client);
    limited = frame->HitTest(POINT{client.x - 1, client.y - 1}, 0);
  }
  const OptionList<OptionItem>& exposures = g_ScanInf->autoExposureList;
  uint32_t position = ScanSettings->autoExposure;
  bool byHand = exposures.items && position < static_cast<uint32_t>(exposures.count) &&
                exposures.items[position].id == 0;
  // The input values go through the colour matrix of the document, as the scanner's do; a
  // marquee adjusted by hand mixes its own colours into it.
  double matrix[9];
  const double* mix = nullptr;
  if (Owner &&
      g_ScanInf->GetColorMatrix(Owner->DocumentTypeId(), DocumentSourceId(ScanSettings),
                                FilmTypeId(ScanSettings), 1, matrix) &&
      (!g_FIT || !(byHand && limited) || g_FIT->ConvertColorMatrix(limited, matrix)))
    mix = matrix;
  uint32_t kind = g_FIT ? g_FIT->GetImageKind() : kTonePlain;
  DefaultToneRecord tone{};
  bool toneRead = false;
  if (!(byHand && limited) && kind == kToneAutomatic) {
    uint32_t source = DocumentSourceId(ScanSettings);
    bool feeder = IsFeederSourceId(source);
    toneRead = g_ScanInf->GetScreenGammaCode(feeder ? 1 : 0, &tone);
  }
  uint32_t highlight[3], shadow[3];
  if (!DensitometerLimits(byHand ? limited : nullptr, kind, toneRead ? &tone : nullptr, highlight,
                          shadow))
    return;
  Densitometer->Update(&p, mix, raw, shown, highlight, shadow);
}

bool CPreviewDlg::DensitometerLimits(const MarqueeRecord* marquee, uint32_t imageKind,
                                     const DefaultToneRecord* tone, uint32_t highlight[3],
                                     uint32_t shadow[3]) {
  if (marquee) {
    // 16-bit levels, shown as 8-bit values.
    for (int c = 0; c < 3; ++c) {
      highlight[c] = marquee->Adjustments.levels[c].hilightOut / 257;
      shadow[c] = marquee->Adjustments.levels[c].shadowOut / 257;
    }
    return true;
  }
  if (imageKind != kToneAutomatic) {
    for (int c = 0; c < 3; ++c) {
      shadow[c] = 10;
      highlight[c] = imageKind == kTonePlain ? 245 : 200;
    }
    return true;
  }
  if (!tone) return false;
  highlight[0] = tone->redHilightOut, shadow[0] = tone->redShadowOut;
  highlight[1] = tone->greenHilightOut, shadow[1] = tone->greenShadowOut;
  highlight[2] = tone->blueHilightOut, shadow[2] = tone->blueShadowOut;
  return true;
}

BOOL CPreviewDlg::Enable(uint32_t enable) {
  if (CurrentView) CurrentView->EnableView(enable);
  bool refresh = enable == 1 && ImageShown == 1;
  if (Settings.DensitometerOpen == 1 && Densitometer) {
    Densitometer->Show(enable == 1 ? TRUE : FALSE);
    if (enable == 1) {
      ReadScannerState();
      Densitometer->Update(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
  }
  if (refresh) {
    UpdateToolButtons(GetCurrentFrame() ? GetCurrentFrame()->GetMarqueeCount() : 0, GetItemCount());
    Redraw(0);
    UpdateStatusBar();
    ShowPixelInfo(nullptr);
    UpdateBookSpineCheck();
  }
  Show(enable == 1 ? TRUE : FALSE);
  Opened = 1;
  // Clicks and keys that queued up for the preview while it was busy are handled now, not later.
  // Only the preview's own: the host's loop still has to see its own and the scanner's messages.
  BOOL pending = FALSE;
  MSG message;
  while (Window() &&
         (pending = PeekMessageA(&message, Window(), 0, 0, PM_REMOVE | PM_NOYIELD)) != FALSE) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return pending;
}

// Colour picking.

namespace {

bool IsInputMessage(UINT m) {
  return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
         (m >= WM_NCMOUSEMOVE && m <= WM_NCXBUTTONDBLCLK);
}

}  // namespace

int32_t CPreviewDlg::PickColor(uint32_t* colour, uint32_t flags) {
  CMarqCtl* frame = GetCurrentFrame();
  if (!frame || !Window() || !CurrentView) return 0;
  const ImageInfo54& image = frame->GetImageInfo(0);
  if (!image.Pixels) return 0;
  CurrentView->CheckCurrentFrame();
  HCURSOR pick = LoadCursorA(g_ResInstance, MAKEINTRESOURCEA(flags & 1 ? 502 : 500));
  if (!pick) pick = LoadCursorA(nullptr, IDC_CROSS);
  HCURSOR previous = SetCursor(pick);
  SetForegroundWindow(Window());
  RECT r;
  CurrentView->GetImageRect(&r);
  RECT confine = r;
  bool allowed = true;
  int bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
  if ((flags & 2) && frame->GetMarqueeCount()) {
    RECT m;
    frame->GetPixelRect(frame->GetCurrentMarquee(), &m, 0);
    OffsetRect(&m, r.left, r.top);
    if (GetViewMode() == 1) {
      if (m.right - bx >= r.left && m.left + bx <= r.right && m.bottom - by >= r.top &&
          m.top + by <= r.bottom) {
        IntersectRect(&confine, &m, &r);
      } else {
        SetCursor(LoadCursorA(nullptr, IDC_NO));
        allowed = false;
      }
    } else {
      confine = m;
    }
  }
  InflateRect(&confine, -bx, -by);
  ClipCursor(&confine);
  SetCursorPos(confine.left, confine.top);
  HWND view = GetDlgItem(Window(), IDC_PREVIEW_VIEW);
  SetCapture(view);

  // Every message is looked at: the click or Escape that ends the pick is never lost, what is
  // not input still reaches its window, and a quit request is handed back to the caller's loop.
  bool picked = false;
  POINT at{};
  HWND atWindow = view;
  MSG msg;
  for (;;) {
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got < 0 || GetActiveWindow() != Window()) break;
    if (msg.message == WM_LBUTTONUP) {
      if (allowed) {
        picked = true;
        at = POINT{LOWORD(msg.lParam), HIWORD(msg.lParam)};
        atWindow = msg.hwnd;
      }
      break;
    }
    if (msg.message == WM_KEYUP && msg.wParam == VK_ESCAPE) break;
    if (msg.message == WM_MOUSEMOVE) {
      POINT p{static_cast<int16_t>(LOWORD(msg.lParam)), static_cast<int16_t>(HIWORD(msg.lParam))};
      ClientToScreen(msg.hwnd, &p);
      ShowPixelInfo(&p);
      continue;
    }
    if (!IsInputMessage(msg.message)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  auto restore = [&]() {
    SetCursor(previous);
    ReleaseCapture();
    ClipCursor(nullptr);
  };
  ClientToScreen(atWindow, &at);
  if (!picked || !(at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom)) {
    restore();
    return 0;
  }
  POINT p = at;
  HWND tab = GetDlgItem(Window(), IDC_PREVIEW_TAB);
  if (tab && SendMessageA(tab, TCM_GETCURSEL, 0, 0) == kThumbnailTab) {
    // A tile shows its picture pixel for pixel; the zoom window shows it at its own scale.
    p.x -= r.left, p.y -= r.top;
    if (ThumbnailView && ThumbnailView->ZoomShown()) frame->ViewToImage(&p);
  } else {
    ScreenToClient(view, &p);
    p.x -= 1, p.y -= 1;  // the view's border
    CurrentView->ScreenToImage(&p);
  }
  uint32_t area = Owner && Owner->Configuration() ? Owner->Configuration()->samplingArea : 0;
  uint64_t sum[3];
  uint64_t count = CDensitometerDlg::SumSample(image, p, area, sum);
  if (count == 0) {
    restore();
    return 0;
  }
  double n = static_cast<double>(count);
  double mean[3] = {sum[0] / n, sum[1] / n, sum[2] / n};
  if (colour) {
    for (int c = 0; c < 3; ++c) colour[c] = static_cast<uint32_t>(mean[c] * 257);
  }
  if (flags & 2) {
    SetPickedPoint(&p, static_cast<uint32_t>(mean[0]), static_cast<uint32_t>(mean[1]),
                   static_cast<uint32_t>(mean[2]));
  }
  restore();
  return 1;
}

// The work folder.

namespace {

bool EnsureFolder(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
  return CreateDirectoryA(path.c_str(), nullptr) != 0;
}

}  // namespace

uint32_t CPreviewDlg::MakeWorkFolder() {
  WorkFolder[0] = 0;
  // The folder is the connected scanner's: its model id, as the scan-options object read it.
  if (g_ScanInf && g_ScanInf->modelId) ModelId = g_ScanInf->modelId;
  WorkFolderPlace place;
  place.modelId = ModelId;
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  place.ntFamily = !GetVersionExA(&version) || version.dwPlatformId == VER_PLATFORM_WIN32_NT;
  if (place.ntFamily) {
    char appData[MAX_PATH] = {};
    if (!CItemIDList::GetAppDataFolderPath(appData)) return 0;
    place.appData = appData;
  } else {
    std::string folder = ModuleFolder(g_Instance);
    if (folder.empty()) return 0;
    folder.pop_back();
    place.programFolder = folder;
    char user[UNLEN + 1] = {};
    DWORD length = sizeof user;
    if (GetUserNameA(user, &length)) place.userName = user;
  }
  std::vector<std::string> chain = WorkFolderChain(place);
  if (chain.empty()) return 0;
  for (const std::string& folder : chain) {
    if (!EnsureFolder(folder)) return 0;
  }
  // The views join their file names straight to the folder.
  CopyBounded(WorkFolder, chain.back() + "\\");
  return 1;
}

uint32_t CPreviewDlg::DeleteWorkFiles(uint32_t storeMarquees) {
  DeleteMatchingFiles(WorkFolder, "*.bmp");
  // Without a preview to keep, the settings of the whole area are kept as those of a view, so
  // that the next start finds them when it has no preview to restore.
  if (storeMarquees && DefaultMarqCtl && g_Settings) {
    g_Settings->SetViewMarquee(0, "Full", &DefaultMarqCtl->ImageRecord);
    g_Settings->SetViewMarquee(0, "0", &DefaultMarqCtl->DefaultRecord);
    g_Settings->SetViewNum(1);
    g_Settings->SetViewFlags(0, 0, 0, DefaultMarqCtl->Rotation, DefaultMarqCtl->Mirrored, 0);
  }
  return 1;
}

// The status bar.

namespace {

constexpr int kWidthIconId = 361;   // the marquee's width, in the status bar's first part
constexpr int kHeightIconId = 360;  // its height

/// The name of a length unit, as the scan options list it.
std::string UnitOptionName(uint32_t unit) {
  if (g_ScanInf) {
    for (int32_t i = 0; i < g_ScanInf->unitsList.count; ++i)
      if (g_ScanInf->unitsList.items[i].secondValue == unit)
        return g_ScanInf->unitsList.items[i].name;
  }
  static const char* const kFallback[] = {"pixels", "mm", "inches"};
  return unit < std::size(kFallback) ? kFallback[unit] : "";
}

int TextWidth(HDC dc, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return static_cast<int>(size.cx);
}

}  // namespace

std::string CPreviewDlg::MarqueeLengthText(double inches, uint32_t previewUnits) {
  // Only millimetres are converted; any other stored unit shows the inches, named as such.
  bool mm = previewUnits == kUnitMillimetres;
  char value[32] = {}, shown[96] = {};
  FormatDecimal(mm ? LengthToPixels(inches, 1000) : inches, mm ? 1 : 2, value);
  std::snprintf(shown, sizeof(shown), "%s %s", value,
                UnitOptionName(mm ? kUnitMillimetres : kUnitInches).c_str());
  return shown;
}

uint32_t CPreviewDlg::CreateStatusBar() {
  if (!Window()) return 0;
  StatusBar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, Window(),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PREVIEW_STATUS)),
                              nullptr, nullptr);
  if (!StatusBar) return 0;
  WindowDc dc(StatusBar);
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(StatusBar, WM_GETFONT, 0, 0));
  SelectedObject selected(dc.Get(), font ? font : GetStockObject(SYSTEM_FONT));
  RECT client{};
  GetClientRect(StatusBar, &client);
  // The first part holds the marquee's width and height, each after its icon.
  std::string mm = UnitOptionName(kUnitMillimetres), inches = UnitOptionName(kUnitInches);
  const std::string& longer = mm.size() > inches.size() ? mm : inches;
  char sample[128] = {};
  std::snprintf(sample, sizeof(sample), "888.8 %s 888.8 %s", longer.c_str(), longer.c_str());
  StatusParts[0] = TextWidth(dc.Get(), sample) + 2 * client.bottom + 5;
  std::snprintf(sample, sizeof(sample), "123456 x 123456 %s 123.12",
                UnitOptionName(kUnitPixels).c_str());
  StatusParts[2] = TextWidth(dc.Get(), sample) + 13;
  char format[64] = {};
  LoadResString(IDS_PREVIEW_PIXEL_INFO, format, sizeof(format));
  SafeFormat(sample, sizeof(sample), format, "255", "255", "255");
  StatusParts[1] = TextWidth(dc.Get(), sample) + 13;
  OnResize();
  return 1;
}

void CPreviewDlg::DestroyStatusBar() {
  if (StatusBar) DestroyWindow(StatusBar);
  StatusBar = nullptr;
}

void CPreviewDlg::UpdateStatusBar() {
  if (!StatusBar) return;
  char text[128] = {};
  CMarqCtl* frame = GetCurrentFrame();
  if (frame && ImageShown && CurrentView && CurrentView->GetSelectedFrameCount() == 1) {
    const MarqueeRecord& m = *frame->GetCurrentMarquee();
    double dpi = ScanResolution();
    int w = static_cast<int>(ConvertLength(m.Target.unit, kUnitPixels, m.Target.width, dpi));
    int h = static_cast<int>(ConvertLength(m.Target.unit, kUnitPixels, m.Target.height, dpi));
    uint32_t kind = Owner ? Owner->ImageKind() : 1;
    int bits = kind == 0 ? 48 : kind == 3 ? 16 : kind == 4 ? 8 : kind == 5 || kind == 6 ? 1 : 24;
    char size[32] = {};
    FormatSizeWithUnit(static_cast<double>(w) * h * bits / 8, size);
    std::snprintf(text, sizeof(text), "%d x %d %s %s", w, h, UnitOptionName(kUnitPixels).c_str(),
                  size);
  }
  SendMessageA(StatusBar, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>(text));
  InvalidateRect(StatusBar, nullptr, TRUE);
}

void CPreviewDlg::DrawStatusBar(const DRAWITEMSTRUCT* draw) {
  if (!CurrentView || draw->itemID != 0) return;
  RECT r = draw->rcItem;
  FillRect(draw->hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
  CMarqCtl* frame = GetCurrentFrame();
  if (!ImageShown || !frame || CurrentView->GetSelectedFrameCount() > 1) return;
  const MarqueeRecord& m = *frame->GetCurrentMarquee();
  uint32_t units =
      Owner && Owner->Configuration() ? Owner->Configuration()->previewUnits : kUnitInches;
  auto text = [&](double inches) {
    if (m.SizeX <= 0 || m.SizeY <= 0) return std::string();
    return MarqueeLengthText(inches, units);
  };
  SetTextColor(draw->hDC, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(draw->hDC, GetSysColor(COLOR_BTNFACE));
  const int h = r.bottom - r.top, side = std::max(1, h - 4);
  int x = r.left + 3;
  auto icon = [&](int id) {
    auto handle = static_cast<HICON>(
        LoadImageA(g_CmdResInstance, MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, LR_SHARED));
    if (handle) DrawIconEx(draw->hDC, x, r.top + 4, handle, side, side, 0, nullptr, DI_NORMAL);
    x += side;
  };
  auto write = [&](const std::string& shown) {
    TextOutA(draw->hDC, x, r.top + 5, shown.c_str(), static_cast<int>(shown.size()));
    x += TextWidth(draw->hDC, shown);
  };
  icon(kWidthIconId);
  x = r.left + h + 1;
  write(text(m.SizeX));
  x += 3;
  icon(kHeightIconId);
  x += 2;
  write(text(m.SizeY));
}
