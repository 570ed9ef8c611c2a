/*
 * Runs the outer window of professional mode: it sizes and places the window, owns the settings
 * pane and starts previews and scans on it. Button clicks pass from DlgProc through OnCommand to
 * OnPreview or OnScan, which prepare the work and hand it to the pane. Transfer, GetTransferStatus
 * and EndTransfer then follow the running job; they tell a preview from a final scan by
 * prescanRunning_ and count finished marquees in marqueesDone_. Close and mode-change requests
 * just store a pending code, and the teardown happens later in Destroy. Create has to succeed
 * first, since it makes the pane and takes record_ from it.
 */
#include "modes/professional/advance_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "dialogs/about_dlg.h"
#include "dialogs/error_box.h"
#include "imaging/tables/fit.h"
#include "modes/common/config/config_dlg.h"
#include "modes/professional/advance_menu.h"
#include "modes/professional/advance_setting.h"
#include "output/format_mgr.h"
#include "platform/delete_this.h"
#include "platform/handles.h"
#include "preview/preview_dlg.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "shell/mode_calls.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/help.h"
#include "util/text.h"
#include "vkres/modes_common_ids.h"
#include "vkres/professional_ids.h"
#include "vkres/shell_pictures.h"

namespace {

constexpr int kButtonIconSize = 32;
// Amount by which the pane frame grows upward once the header row is hidden; the same figure as
// the fallback banner height in OnInitDialog.
constexpr int kHiddenHeaderHeight = 45;
// Answer of SetScanEnabled that makes OnScan give up before it prepares anything.
constexpr uint32_t kCloseRequested = 258;
constexpr uint32_t kHelpProfessional = 256;
constexpr UINT kModeChangeStyle = MB_OKCANCEL | MB_ICONEXCLAMATION;

// Casting a null g_ScanInf gives null again, so callers can test the result instead of the global.
CScanInf* ScanInf() { return static_cast<CScanInf*>(g_ScanInf); }

void SetCursorWait(bool wait) { SetCursor(LoadCursorA(nullptr, wait ? IDC_WAIT : IDC_ARROW)); }

// Gives the list position of a mode, or -1 when there is no scanner information or the id is not
// listed. Callers clamp -1 to 0, so the list then shows its first entry.
int ModeItemPosition(uint32_t id) {
  if (!g_ScanInf) return -1;
  auto modes = ItemsOf(g_ScanInf->modeList);
  for (size_t i = 0; i < modes.size(); ++i) {
    if (modes[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// Under a Photoshop host the dialog gets no parent window, which is why WM_ACTIVATE and SC_RESTORE
// treat that host specially. The result is null when memory runs out.
ModeDialog* CreateProfessionalDialog(const ModeDialogArgs& args) {
  HWND parent = args.photoshopHost ? nullptr : args.parent;
  return new (std::nothrow) CAdvanceDlg(parent, args.standAlone, args.restore, args.photoshopHost);
}

CAdvanceDlg::CAdvanceDlg(HWND parent, uint32_t standAlone, uint32_t restore, uint32_t photoshopHost)
    : CBaseDlg(parent),
      standAlone_(standAlone),
      restorePreview_(restore),
      photoshopHost_(photoshopHost) {}

CAdvanceDlg::~CAdvanceDlg() = default;

bool CAdvanceDlg::FeederSource() { return g_ScanInf && g_ScanInf->HasSource40000(); }

// Creation and placement.

bool CAdvanceDlg::Create() {
  // The order matters: the pane needs this window as its parent, record_ points into the pane, and
  // PlaceWindow measures the pane's content. ClearEndCode runs before the pane can leave a new
  // code.
  if (!CreateModeless("UI_ADVANCE_MAIN", &CAdvanceDlg::DlgProc)) return false;
  ClearEndCode();
  pane_.reset(new (std::nothrow) CAdvanceMenu(Window(), this, standAlone_, restorePreview_));
  if (!pane_) {
    ::ShowError(Window(), kErrorGeneral);
    return false;
  }
  if (!pane_->Create()) return false;
  record_ = &pane_->Record();
  PlaceWindow();
  HWND separator = GetDlgItem(Window(), IDC_PRO_SEPARATOR);
  // This replaces the whole style instead of adding bits, so the visible and child flags have to
  // be repeated here.
  SetWindowLongPtrA(separator, GWL_STYLE,
                    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_GROUP | SS_ETCHEDHORZ);

  // Set to 1 as soon as one document source has an id from 1 to 3. With such a source but no
  // thumbnail capability, or with a feeder, the reflective preview is forced to the normal view.
  filmSources_ = 0;
  if (g_ScanInf) {
    for (const OptionItem& item : ItemsOf(g_ScanInf->documentSourceList)) {
      if (item.id >= 1 && item.id <= 3) filmSources_ = 1;
    }
  }
  if ((filmSources_ && pane_->ThumbnailCapability() == 0) || FeederSource())
    record_->reflectivePreviewMode = kPreviewNormal;
  uint32_t visible = 0;
  // The preview kind is worked out anew just when a restore was asked for and no stored visibility
  // can be read.
  if (restorePreview_ == 1 && g_Settings && !g_Settings->GetPreviewVisible(&visible))
    OnPreviewStateChanged();
  ActivateParent();
  return true;
}

// Uses the stored rectangle if it has a size, raised to minHeight_ if needed. Otherwise the height
// is chosen so that the pane's content fits: a 600 high window whose pane shows 400 of 700 wants
// 900, cut to 840 if the work area ends 840 below the top. A result under minHeight_ falls back to
// the window's present height.
void CAdvanceDlg::PlaceWindow() {
  RECT stored{};
  bool haveStored = g_Settings && g_Settings->GetProfessionalPlacement(&stored);
  RECT own{};
  GetWindowRect(Window(), &own);
  int32_t width = own.right - own.left;
  int32_t height = own.bottom - own.top;
  RECT target{};
  if (!haveStored || stored.right - stored.left < 1 || stored.bottom - stored.top < 1) {
    RECT work{};
    // Without a work area there is nothing to fit the height to, so the window is just moved and
    // keeps its size.
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
      SetWindowPos(Window(), nullptr, stored.left, stored.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return;
    }
    // Left and top of an otherwise empty stored rectangle still count, but not beyond the left or
    // top edge of the work area.
    int32_t left = std::max(stored.left, work.left);
    int32_t top = std::max(stored.top, work.top);
    RECT paneClient{};
    GetClientRect(pane_->Window(), &paneClient);
    int32_t wanted = height + pane_->GetContentHeight() - paneClient.bottom;
    wanted = std::min<int32_t>(wanted, work.bottom - top);
    if (minHeight_ > wanted) wanted = height;
    target = {left, top, left + width, top + wanted};
  } else {
    target = stored;
    if (target.bottom - target.top < minHeight_) target.bottom = target.top + minHeight_;
  }
  // Laying out first records the target in layoutRect_, so the WM_SIZE caused by the following
  // SetWindowPos finds no height change and does not move the controls twice.
  Layout(target, false);
  // Going topmost and straight back lifts the window above the others without activating it or
  // leaving it topmost.
  SetWindowPos(Window(), HWND_TOPMOST, target.left, target.top, target.right - target.left,
               target.bottom - target.top, SWP_NOACTIVATE);
  SetWindowPos(Window(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

BOOL CAdvanceDlg::OnInitDialog() {
  if (!g_ScanInf) return FALSE;
  HWND window = Window();
  SetIcons(301, 301);
  HMENU menu = GetSystemMenu(window, FALSE);
  if (menu) {
    // The About entry lives in the system menu, so it arrives as WM_SYSCOMMAND, not as WM_COMMAND.
    DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    char text[128] = {};
    LoadResString(IDS_ABOUT_ITEM, text, sizeof text);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, IDM_ABOUT, text);
  }
  RECT client{};
  GetClientRect(window, &client);
  BITMAP bitmap{};
  UniqueBitmap banner(LoadBitmapA(g_CmdResInstance, MAKEINTRESOURCEA(100)));
  // The bitmap is loaded just to learn its height and is freed at once; 45 stands in when it
  // cannot be loaded or measured.
  int bannerHeight = 45;
  if (banner && GetObjectA(banner.Get(), sizeof bitmap, &bitmap)) bannerHeight = bitmap.bmHeight;
  banner.Reset();
  SetWindowPos(GetDlgItem(window, IDC_HEADER_BANNER), nullptr, 0, 0, client.right, bannerHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);

  auto modes = ItemsOf(g_ScanInf->modeList);
  CBaseDlg::FillComboBox(window, IDC_HEADER_MODE, static_cast<int>(modes.size()), modes.data(),
                         std::max(0, ModeItemPosition(kModeItemProfessional)));
  ShowWindow(GetDlgItem(window, IDC_PRO_FILE_SAVE), standAlone_ ? SW_SHOW : SW_HIDE);
  if (!standAlone_) SpreadScanButtons();
  // A feeder starts with Scan disabled; UpdateScanButton decides about it again later.
  if (FeederSource()) EnableWindow(GetDlgItem(window, IDC_PRO_SCAN), FALSE);

  // The baseline for Layout, which moves controls by the difference to this height. It must be
  // taken before the first Layout call, or that call would shift them by a wrong amount.
  GetWindowRect(window, &layoutRect_);
  SetForegroundWindow(window);
  SetFocus(GetDlgItem(window, IDC_HEADER_MODE));
  UpdateState();
  if (!CreateToolTip()) return FALSE;
  AddToolTip(IDC_PRO_FILE_SAVE, IDS_FILE_SAVE_TIP);
  // With a single mode there is nothing to choose, so the header gives its room to the pane frame.
  if (modes.size() == 1) HideModeSelection();
  return TRUE;
}

// Hosted, the file-save button is hidden and Preview and Scan share its room.
void CAdvanceDlg::SpreadScanButtons() {
  HWND window = Window();
  // Turns a control's screen rectangle into client coordinates of this window, which SetWindowPos
  // expects for a child.
  auto placed = [window](int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(window, id), &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  RECT preview = placed(IDC_PRO_PREVIEW);
  RECT scan = placed(IDC_PRO_SCAN);
  RECT save = placed(IDC_PRO_FILE_SAVE);
  const LONG gap = scan.left - preview.right;
  // Keeps the old gap and splits the rest. With Preview at 10 to 90, Scan at 100 to 180 and the
  // save button ending at 270, the gap is 10 and the width 125: Preview gets 10 to 135 and Scan
  // 145 to 270. Scan reaches to the save button's right edge, so it takes the odd pixel of an
  // uneven split.
  const LONG width = (save.right - preview.left - gap) / 2;
  SetWindowPos(GetDlgItem(window, IDC_PRO_PREVIEW), nullptr, preview.left, preview.top, width,
               preview.bottom - preview.top, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(GetDlgItem(window, IDC_PRO_SCAN), nullptr, preview.left + width + gap, scan.top,
               save.right - (preview.left + width + gap), scan.bottom - scan.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void CAdvanceDlg::HideModeSelection() {
  HWND window = Window();
  ShowWindow(GetDlgItem(window, IDC_HEADER_BANNER), SW_HIDE);
  ShowWindow(GetDlgItem(window, IDC_HEADER_HELP), SW_HIDE);
  // Hiding alone would leave the help control enabled, so it is disabled as well.
  EnableWindow(GetDlgItem(window, IDC_HEADER_HELP), FALSE);
  ShowWindow(GetDlgItem(window, IDC_HEADER_MODE), SW_HIDE);
  HWND frame = GetDlgItem(window, IDC_PRO_PANE_FRAME);
  RECT rect{};
  GetWindowRect(frame, &rect);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
  // The top goes up by the same amount as the height grows, so the frame's bottom edge stays where
  // it is.
  SetWindowPos(frame, nullptr, rect.left, rect.top - kHiddenHeaderHeight, rect.right - rect.left,
               rect.bottom - rect.top + kHiddenHeaderHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

// While a multi-page file is in progress the file-save button is disabled. Without a format
// manager the button keeps its state.
void CAdvanceDlg::UpdateState() {
  if (!g_FormatMgr) return;
  multiPageActive_ = g_FormatMgr->IsMultiPageActive() ? TRUE : FALSE;
  HWND button = GetDlgItem(Window(), IDC_PRO_FILE_SAVE);
  EnableWindow(button, multiPageActive_ ? FALSE : TRUE);
  InvalidateRect(button, nullptr, TRUE);
}

// Works with height differences, not absolute positions: growing from 600 to 650 moves the buttons
// and the separator down by 50 and makes the frame and the pane 50 higher. It therefore depends on
// layoutRect_ matching the last layout. Width changes move nothing.
void CAdvanceDlg::Layout(const RECT& rect, bool mirrored) {
  HWND window = Window();
  int32_t change = (rect.bottom - rect.top) - (layoutRect_.bottom - layoutRect_.top);
  if (change != 0) {
    static constexpr int kMovers[] = {IDC_PRO_PREVIEW,   IDC_PRO_SCAN,          IDC_PRO_FILE_SAVE,
                                      IDC_PRO_SEPARATOR, IDC_PRO_CONFIGURATION, IDC_PRO_CLOSE,
                                      IDC_PRO_HELP};
    bool rtl = mirrored && g_RTL;
    for (int id : kMovers) {
      HWND control = GetDlgItem(window, id);
      RECT r{};
      GetWindowRect(control, &r);
      MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
      // Mapping a rectangle into a mirrored window can swap its left and right, so the smaller of
      // the two is taken as the position there.
      int x = rtl ? std::min(r.left, r.right) : r.left;
      SetWindowPos(control, nullptr, x, std::min(r.top, r.bottom) + change, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (HWND grower :
         {GetDlgItem(window, IDC_PRO_PANE_FRAME), pane_ ? pane_->Window() : nullptr}) {
      if (!grower) continue;
      RECT r{};
      GetWindowRect(grower, &r);
      MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
      // The height stops at 0, so a strong shrink cannot ask for a negative size.
      SetWindowPos(grower, nullptr, 0, 0, r.right - r.left,
                   std::max<LONG>(0, r.bottom - r.top + change),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(window, nullptr, TRUE);
  }
  // Stored even when the height is unchanged, because SC_RESTORE uses the position too.
  layoutRect_ = rect;
}

// The minimum is what the window needs around the pane frame plus the given extra: a client height
// of 600, a frame of 420 and an extra of 200 give 380. PlaceWindow, WM_SIZE and OnSizing hold the
// window to it.
void CAdvanceDlg::SetMinHeight(int32_t extra) {
  RECT client{};
  GetClientRect(Window(), &client);
  RECT frame{};
  GetClientRect(GetDlgItem(Window(), IDC_PRO_PANE_FRAME), &frame);
  minHeight_ = client.bottom - frame.bottom + extra;
}

void CAdvanceDlg::Show(bool show) {
  if (pane_) pane_->Show(show);
  CBaseDlg::Show(show ? TRUE : FALSE);
  if (show) FocusScan();
}

// A disabled window should not get the keyboard focus, so Preview takes it while Scan is disabled.
void CAdvanceDlg::FocusScan() {
  HWND scan = GetDlgItem(Window(), IDC_PRO_SCAN);
  SetFocus(IsWindowEnabled(scan) ? scan : GetDlgItem(Window(), IDC_PRO_PREVIEW));
}

// Settings go in one of two ways. If the user does not keep them, the mode's own settings are
// deleted before the teardown. After a reset, DeleteAll runs last, so that anything written while
// the pane and the window go down is deleted as well. The pane is released before its parent
// window is destroyed.
void CAdvanceDlg::Destroy() {
  if (resetOnClose_ == 0 && g_ScanInf && g_ScanInf->configuration.saveSettings == 0 && g_Settings)
    g_Settings->DeleteModeSettings();
  if (pane_) {
    pane_->Teardown(resetOnClose_);
    pane_.reset();
  }
  CBaseDlg::Destroy();
  if (resetOnClose_ == 1 && g_Settings) g_Settings->DeleteAll();
}

// The pane sees the message first; the base class gets it afterwards with the same two result
// pointers, whatever the pane answered.
void CAdvanceDlg::ProcessMessage(MSG* message, uint16_t* handled, uint16_t* request) {
  if (pane_) pane_->PreTranslateMessage(message, handled, request);
  CBaseDlg::PreTranslateMessage(message, handled, request);
}

// Enabling also activates the window and puts the focus on Scan or Preview; disabling leaves both
// alone.
void CAdvanceDlg::EnableUI(BOOL enable) {
  if (!pane_) return;
  pane_->EnableDialog(enable ? 1 : 0);
  pane_->EnablePreview(enable);
  if (!enable) return;
  SetActiveWindow(Window());
  FocusScan();
}

void CAdvanceDlg::SetTransferState(uint32_t state) {
  // The qualified name calls the CMainDlg version directly, whatever CAdvanceMenu itself declares.
  if (pane_) pane_->CMainDlg::SetTransferState(state);
}

// Starts a scan without a click, under the same condition as the button: it must be enabled. The
// pane must also have a plug-in host and the scanner must report scanning as enabled; otherwise
// the result is 0 and nothing starts.
uint32_t CAdvanceDlg::PushScanButton() {
  if (!pane_ || !IsWindowEnabled(GetDlgItem(Window(), IDC_PRO_SCAN))) return 0;
  if (!pane_->HasPluginHost() || !g_ScanInf) return 0;
  uint8_t state = 0;
  if (!g_ScannerIF || !g_ScannerIF->SetScanEnabled(kIifGet, &state) || state == 0) return 0;
  return OnScan(1);
}

bool CAdvanceDlg::GetPreviewType(uint32_t* type) {
  // An open preview window is asked for its own kind; without one the remembered mode counts.
  // False is returned for a null pointer alone.
  if (!type) return false;
  *type = pane_ && pane_->HasPreviewWindow() ? pane_->GetPreviewType() : GetPreviewType();
  return true;
}

bool CAdvanceDlg::IsColorImage() { return pane_ && pane_->IsColorImage(); }

uint32_t CAdvanceDlg::GetToolStateA(uint32_t previewType) {
  return pane_ ? pane_->GetToolStateA(previewType) : 0;
}

uint32_t CAdvanceDlg::GetToolStateB(uint32_t previewType) {
  return pane_ ? pane_->GetToolStateB(previewType) : 0;
}

void CAdvanceDlg::SetToolStateA(uint32_t value) {
  if (pane_) pane_->SetToolStateA(value);
}

void CAdvanceDlg::SetToolStateB(uint32_t value) {
  if (pane_) pane_->SetToolStateB(value);
}

// The transfer cycle.

namespace {
// A feeder batch into a multi-page file asks for the next pages, as the other modes do, unless
// the user turned that question off.
uint8_t AddPageState() { return g_FormatMgr && g_FormatMgr->IsAddPageDialogOn() ? 1 : 0; }
}  // namespace

// Reports progress, but with a feeder it also finishes the previous page. During a final scan just
// the counters are filled in. Once the next page's preview runs and feederContinue_ is 1, the file
// action for the finished page is carried out first.
void CAdvanceDlg::GetTransferStatus(TransferStatus* status) {
  if (!status) return;
  if (FeederSource()) {
    if (prescanRunning_ == 0) {
      status->preview = 0;
      status->multiple = marqueeCount_ > 1 ? 1 : 0;
      status->index = marqueesDone_;
      status->count = marqueeCount_;
      return;
    }
    if (feederContinue_ == 1) {
      uint8_t openFolder = 0;
      bool session = g_FormatMgr && g_FormatMgr->IsMultiPageActive();
      if (standAlone_ && session)
        UiFileSaveAction(kActionAfterLastImage, &openFolder, AddPageState(), nullptr);
      // Folders open when the file action asked for it or when no multi-page file is in progress,
      // as a single file is then already complete.
      if ((openFolder || !session) && g_FormatMgr) g_FormatMgr->OpenResultFolders(Window());
      // Cleared so that repeated status queries do not run the file action again for the same
      // page.
      feederContinue_ = 0;
    }
  }
  status->preview = prescanRunning_ == 1 ? 1 : 0;
  status->multiple = marqueeCount_ > 1 ? 1 : 0;
  status->index = marqueesDone_;
  status->count = marqueeCount_;
}

// Starts the transfer of the job that OnPreview or OnScan prepared; prescanRunning_ says which.
// The preview is redrawn first for a final scan.
uint32_t CAdvanceDlg::Transfer() {
  if (!pane_) return 0;
  pane_->CMainDlg::SetTransferState(1);
  if (prescanRunning_ == 0) pane_->RedrawPreview(2);
  EnableUI(FALSE);
  return pane_->StartTransfer(prescanRunning_) ? 1 : 0;
}

// Has three outcomes: a finished preview returns early, a final scan with marquees left starts the
// next one, and the last marquee ends the job or, with a feeder, moves on to the next page.
void CAdvanceDlg::EndTransfer(int32_t imagesToCome, uint32_t failed) {
  if (!pane_) return;
  pane_->ForgetAwaitedImage();
  pane_->CMainDlg::SetTransferState(0);
  if (prescanRunning_ == 1) {
    pane_->EndOfScan(1);
    if (!standAlone_) {
      EnableUI(TRUE);
      SetActiveWindow(Window());
    }
    return;
  }
  // With three marquees the counter goes to 1 and 2, starting another scan each time, and at 3 the
  // job ends. It also ends early when no more images are to come. OnScan gets 0 here because 1
  // would set the counter back and repeat the first marquee.
  ++marqueesDone_;
  if (marqueesDone_ < marqueeCount_ && imagesToCome > 0) {
    EnableUI(TRUE);
    OnScan(0);
    return;
  }
  pane_->EndOfScan(0);
  if (FeederSource()) {
    uint8_t loaded = 0;
    // A failed query counts as an empty feeder, which ends the batch instead of starting a preview
    // without paper.
    if (!g_ScannerIF || !g_ScannerIF->GetDocumentLoaded(kIifList, &loaded)) loaded = 0;
    if (failed == 1) {
      feederContinue_ = 0;
    } else if (loaded && OnPreview(1)) {
      // The next page's preview is running, so the file action is left to GetTransferStatus, which
      // looks at this flag. The return skips the closing steps, which would enable the window
      // during that preview.
      feederContinue_ = 1;
      return;
    }
    pane_->ClosePreviewAndRefresh();
    // Reached when the feeder is empty, the next preview did not start or the scan failed. The
    // multi-page file is closed off just in the first two cases, and just when standalone.
    if (standAlone_ && failed == 0) {
      uint8_t openFolder = 0;
      bool session = g_FormatMgr && g_FormatMgr->IsMultiPageActive();
      if (session) UiFileSaveAction(kActionAfterLastImage, &openFolder, AddPageState(), nullptr);
      if ((openFolder || !session) && g_FormatMgr) g_FormatMgr->OpenResultFolders(Window());
      feederContinue_ = 0;
    }
  }
  pane_->CMainDlg::SetTransferState(0);
  pane_->RedrawPreview(2);
  if (!standAlone_) {
    EnableUI(TRUE);
    SetActiveWindow(Window());
  }
  FocusScan();
}

// Preview and scan.

uint32_t CAdvanceDlg::OnPreview(uint32_t checkFeeder) {
  // Returns 1 only when a preview has started. The checks that change nothing come first, then the
  // preparation, then the feed and the scan, so that each failure has to undo only what was done
  // before it. Both callers in this class pass 1, which demands a loaded document and starts the
  // feed.
  if (!pane_ || pane_->Busy()) return 0;
  bool feeder = FeederSource();
  if (feeder && checkFeeder == 1) {
    uint8_t loaded = 0;
    if (!g_ScannerIF || !g_ScannerIF->GetDocumentLoaded(kIifList, &loaded) || !loaded) {
      pane_->ShowError(kErrorNoDocument);
      return 0;
    }
  }
  // A busy scanner or a block that cannot be prepared leaves everything as it was.
  if (!pane_->CheckScannerReady()) return 0;
  SetCursorWait(true);
  pane_->ClearPickedPoint();
  if (!pane_->PreparePreviewBlock()) {
    SetCursorWait(false);
    if (feeder && pane_->HasPreviewWindow()) pane_->ClosePreviewAndRefresh();
    return 0;
  }
  EnableUI(FALSE);
  // The feed begins after the block is prepared, so a failed preparation moves no paper. If the
  // feed fails, the UI is enabled again and an open preview is closed.
  if (feeder && checkFeeder == 1) {
    uint8_t on = 1;
    if (!g_ScannerIF || !g_ScannerIF->BeginDocumentFeed(kIifSet, &on)) {
      EnableUI(TRUE);
      if (pane_->HasPreviewWindow()) pane_->ClosePreview(0);
      SetCursorWait(false);
      pane_->ShowMarqueeSettings(nullptr, 0);
      return 0;
    }
  }
  // Both states are set before Scan, because Transfer, EndTransfer and GetTransferStatus read
  // prescanRunning_ to recognise a preview.
  pane_->CMainDlg::SetTransferState(1);
  prescanRunning_ = 1;
  if (pane_->Scan(1, 1)) {
    SetCursorWait(false);
    pane_->SetToolStateA(1);
    pane_->SetToolStateB(1);
    return 1;
  }
  // Takes back what was set for the scan. With a feeder the feed is ended too; its result is not
  // looked at, since the method reports failure in either case.
  EnableUI(TRUE);
  SetCursorWait(false);
  pane_->ShowMarqueeSettings(nullptr, 0);
  pane_->CMainDlg::SetTransferState(0);
  prescanRunning_ = 0;
  if (feeder) {
    uint8_t on = 1;
    if (g_ScannerIF) g_ScannerIF->EndDocumentFeed(kIifSet, &on);
  }
  return 0;
}

// Scans one marquee, the one at position marqueesDone_. A first value of 1 starts a new job at
// marquee 0; EndTransfer passes 0 to go on with the next one. Returns 1 when the scan has started.
uint32_t CAdvanceDlg::OnScan(uint32_t first) {
  if (!pane_ || pane_->Busy()) return 0;
  uint32_t result = 0;
  uint32_t started = 0;
  prescanRunning_ = 0;
  if (first == 1) marqueesDone_ = 0;
  SetCursorWait(true);
  if (ScanInf() && ScanInf()->SetScanEnabled(0, 1) == kCloseRequested) {
    SetCursorWait(false);
    pane_->UpdateMainScanButton();
    pane_->RedrawPreview(2);
    return 0;
  }
  // Also fills marqueeCount_, against which EndTransfer compares, and reports in started whether
  // the job had begun.
  if (pane_->PrepareFinalScan(marqueesDone_, &marqueeCount_, &started)) {
    EnableUI(FALSE);
    if (pane_->Scan(0, first)) {
      result = 1;
      // For later marquees the wait cursor is left as it is on success.
      if (first == 1) SetCursorWait(false);
    } else {
      EnableUI(TRUE);
      SetCursorWait(false);
      // Scanning was switched off above; when the scan cannot start it is switched on again, as no
      // transfer will follow.
      if (ScanInf()) ScanInf()->SetScanEnabled(1, 1);
    }
  } else {
    SetCursorWait(false);
    pane_->UpdateMainScanButton();
    pane_->RedrawPreview(2);
  }
  if (g_FormatMgr) {
    g_FormatMgr->ResetSizeCounters();
    // A job that had begun but could not go on still gets its file action when standalone and
    // writing a multi-page format. The action code is 101 after a feeder error and 100 otherwise.
    if (result == 0 && standAlone_ && g_FormatMgr->IsMultiPageFormat() && started) {
      uint8_t openFolder = 0;
      uint16_t action = g_ScanInf && g_ScanInf->IsFeederError() ? 101 : 100;
      UiFileSaveAction(action, &openFolder, AddPageState(), nullptr);
      if (openFolder) g_FormatMgr->OpenResultFolders(Window());
    }
  }
  return result;
}

// Sets the button and the scanner's own scan state together. Without a preview, scanning is
// allowed for document type 0 unless the image kind is 2. With one, it is blocked for a blank
// preview of kind 2 and, if asked to check, for thumbnails while zooming is possible.
void CAdvanceDlg::UpdateScanButton(uint32_t thumbnailCheck) {
  if (!pane_ || !g_ScanInf) return;
  bool enable = true;
  uint32_t kind = pane_->ImageKind();
  if (pane_->HasPreviewWindow()) {
    if ((thumbnailCheck == 1 && GetPreviewType() == kPreviewThumbnail && pane_->CanZoom()) ||
        (pane_->IsBlankPreview() == 1 && kind == 2))
      enable = false;
  } else {
    enable = pane_->DocumentTypeId() == 0 && kind != 2;
  }
  EnableWindow(GetDlgItem(Window(), IDC_PRO_SCAN), enable ? TRUE : FALSE);
  // The scanner also needs a plug-in host, so its state can be 0 while the button is enabled.
  uint8_t state = enable && pane_->HasPluginHost() ? 1 : 0;
  ScanInf()->SetScanEnabled(state, 1);
}

// Two modes are remembered apart, one for film and one for reflective documents. Slides, and
// reflective documents from a source other than the flatbed, give the normal view without touching
// the stored values, so a choice comes back when the source does.
uint32_t CAdvanceDlg::GetPreviewType() {
  if (!record_ || !pane_) return kPreviewNormal;
  uint32_t typeId = pane_->DocumentTypeId();
  if (typeId == kDocumentSlides) return kPreviewNormal;
  if (typeId != kDocumentReflective) return record_->tpuPreviewMode;
  uint32_t source = g_ScanInf ? IdAt(ItemsOf(g_ScanInf->documentSourceList),
                                     pane_->CurrentSettings().documentSource)
                              : 0;
  return source == kSourceIdFlatbed ? record_->reflectivePreviewMode : kPreviewNormal;
}

// Mirrors GetPreviewType: a value is stored just where that method would read it, and ignored for
// slides and for reflective documents off the flatbed.
void CAdvanceDlg::SetPreviewType(uint32_t value) {
  if (!record_ || !pane_) return;
  uint32_t typeId = pane_->DocumentTypeId();
  if (typeId == kDocumentFilm || typeId == kDocumentFilmHolder) {
    record_->tpuPreviewMode = value;
    return;
  }
  uint32_t source = g_ScanInf ? IdAt(ItemsOf(g_ScanInf->documentSourceList),
                                     pane_->CurrentSettings().documentSource)
                              : 0;
  if (typeId == kDocumentReflective && source == kSourceIdFlatbed)
    record_->reflectivePreviewMode = value;
}

uint32_t CAdvanceDlg::OnPreviewTabChanged() {
  if (!pane_) return 1;
  uint32_t type = pane_->HasPreviewWindow() && pane_->GetActivePreviewTab() == 1 ? kPreviewThumbnail
                                                                                 : kPreviewNormal;
  uint32_t before = GetPreviewType();
  SetPreviewType(type);
  // Reading the type back instead of comparing the wanted one keeps an ignored write from counting
  // as a change.
  if (GetPreviewType() != before) {
    pane_->UpdateMainScanButton();
    pane_->NotifySettingChanged(1);
  }
  return 1;
}

// Film goes to thumbnails when they are available; reflective documents and slides fall back to
// the normal view, whatever was stored.
void CAdvanceDlg::OnPreviewStateChanged() {
  if (!pane_ || !record_) return;
  uint32_t typeId = pane_->DocumentTypeId();
  if (typeId == kDocumentFilm || typeId == kDocumentFilmHolder) {
    record_->tpuPreviewMode = pane_->IsThumbnailAvailable() ? kPreviewThumbnail : kPreviewNormal;
  } else if (typeId == kDocumentReflective || typeId == kDocumentSlides) {
    record_->reflectivePreviewMode = kPreviewNormal;
  }
}

// Buttons.

void CAdvanceDlg::OnModeChange(int notification) {
  HWND combo = GetDlgItem(Window(), IDC_HEADER_MODE);
  int professional = std::max(0, ModeItemPosition(kModeItemProfessional));
  // Notifications other than the confirmed choice set the list back to this mode. The pending code
  // is saved around the message, so a request made by the confirmed choice survives.
  if (notification != CBN_SELENDOK) {
    uint32_t kept = PendingCode();
    SendMessageA(combo, CB_SETCURSEL, professional, 0);
    SetPendingCode(kept);
    return;
  }
  // Once a change is under way, further choices are ignored and the user is not asked twice.
  if (modeChangeRequested_) return;
  int selected = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
  auto modes = g_ScanInf ? ItemsOf(g_ScanInf->modeList) : std::span<const OptionItem>{};
  if (selected >= 0 && static_cast<size_t>(selected) < modes.size()) {
    uint32_t id = modes[static_cast<size_t>(selected)].id;
    uint32_t code = id == kModeItemFullAuto ? kModeFullAuto
                    : id == kModeItemHome   ? kModeHome
                    : id == kModeItemOffice ? kModeOffice
                                            : 0;
    // Code 0 stands for this mode or an unknown id; nothing is requested then.
    if (code != 0) {
      bool go = true;
      if (pane_ && pane_->HasPreviewWindow()) {
        // The change closes an open preview, so the user has to agree; Cancel leaves the preview
        // open and the mode as it is.
        go = pane_->ShowMessage(IDS_MODE_CHANGE_CLOSES_PREVIEW, 0, kModeChangeStyle) == IDOK;
        if (go) pane_->ClosePreviewAndRefresh();
      }
      if (go) {
        SetPendingCode(code);
        modeChangeRequested_ = 1;
        // The settings take the list item's id here, not the code stored as pending.
        if (g_Settings) g_Settings->SelectSettingGroup(static_cast<int32_t>(id), 0);
      }
    }
  }
  // No request came out of the choice, so the list must not go on showing the other mode.
  if (PendingCode() == kRequestNone) SendMessageA(combo, CB_SETCURSEL, professional, 0);
}

void CAdvanceDlg::OnConfiguration() {
  if (!pane_ || !g_ScanInf) return;
  if (!g_ProfessionalSlots.runConfiguration) {
    pane_->ShowError(kErrorGeneral);
    return;
  }
  // A copy, because the dialog changes the live record; the comparisons below need the old values,
  // while after refers to the new ones.
  const ConfigurationRecord before = g_ScanInf->configuration;
  ScanInf()->SetScanEnabled(0, 1);
  EnableUI(FALSE);
  uint32_t result = g_ProfessionalSlots.runConfiguration(Window(), pane_.get());
  EnableUI(TRUE);
  SetFocus(GetDlgItem(Window(), IDC_PRO_CONFIGURATION));
  // Sets the scan state again, which was switched off while the dialog was open, also when the
  // user made no change.
  pane_->UpdateMainScanButton();
  if ((result & 1) == 0) return;
  ConfigurationRecord& after = g_ScanInf->configuration;
  uint32_t newMode = after.icm;
  // The mode acted upon can differ from the chosen one: setting 1 is handled as 0 while the pane
  // skips colour matching. The chosen value is written back at the end, so it stays in the record.
  uint32_t mode = newMode == 1 && pane_->SkipsColorMatching() ? 0 : newMode;
  // A reset closes the mode and lets Destroy delete the settings, so updating the tables and the
  // preview would be of no use.
  if (result & 0x100) {
    SetPendingCode(kRequestClose);
    resetOnClose_ = 1;
    after.icm = newMode;
    return;
  }
  bool redraw = false;
  bool exposureSame = after.autoExposure == before.autoExposure;
  bool gammaSame = after.gamma == before.gamma && after.exposureLevel == before.exposureLevel;
  if (mode == 0) {
    bool modeSame = before.icm == newMode;
    if (!(modeSame && exposureSame && gammaSame)) {
      // The scan tables can stay when automatic exposure is the sole change and its new value is
      // not 1. Going from 1 to 0 therefore renews just the levels and the other tables, while
      // going from 0 to 1 rebuilds the scan tables too.
      if (!(modeSame && gammaSame && (exposureSame || after.autoExposure != 1))) {
        pane_->MakeScanLuts(0, CFIT::IsCorrectionOn() ? 1 : 0);
        pane_->NotifySettingChanged(1);
      }
      pane_->ApplyDefaultLevels();
      pane_->UpdateLuts(0, 0);
      redraw = true;
    }
  } else if (mode == 1) {
    auto sameText = [](const char* a, const char* b) { return std::strcmp(a, b) == 0; };
    // Entering this mode counts as a change, as does a difference in either profile, its
    // description, the halftone pattern or the exposure level. The names are compared as text,
    // since the records hold separate copies.
    bool same = before.icm == kIcmProfiles &&
                sameText(before.sourceProfileDescription, after.sourceProfileDescription) &&
                sameText(before.sourceProfile, after.sourceProfile) &&
                sameText(before.targetProfileDescription, after.targetProfileDescription) &&
                sameText(before.targetProfile, after.targetProfile) &&
                before.halftonePattern == after.halftonePattern &&
                before.exposureLevel == after.exposureLevel;
    if (!same) {
      pane_->MakeScanLuts(0, 0);
      pane_->ApplyDefaultLevels();
      pane_->UpdateLuts(0, 1);
      pane_->NotifySettingChanged(1);
      redraw = true;
    }
  } else if (before.icm != mode) {
    // For the remaining modes a switch into them is the sole trigger; changed details within the
    // same mode do not rebuild anything here.
    pane_->MakeScanLuts(0, 0);
    pane_->ResetImageOptions();
    pane_->UpdateLuts(0, 1);
    pane_->NotifySettingChanged(1);
    redraw = true;
  }
  // A changed thumbnail margin or film size needs the preview's other kind of view.
  if ((result & 0x10) && pane_->Preview()) pane_->Preview()->SwitchPreviewKind();
  pane_->UpdatePreviewStatusBar();
  pane_->ShowMarqueeSettings(nullptr, 0);
  // A gamma change clears the picked point in each mode; exposure changes do so just in mode 0
  // with automatic exposure on.
  if (after.gamma != before.gamma ||
      (mode == 0 && after.autoExposure != 0 &&
       (!exposureSame || after.exposureLevel != before.exposureLevel)))
    pane_->ClearPickedPoint();
  // The edge-fill margins only show in the preview while edge fill has an amount.
  if (pane_->CurrentSettings().edgeFillColor != 0 && EdgeFillMarginsDiffer(before, after))
    redraw = true;
  // The branches above just note the need, so the preview is redrawn once at most from here.
  if (redraw) pane_->RedrawPreview(0);
  after.icm = newMode;
}

// Made modal by hand: the UI is disabled while the box runs its own loop. The box is released
// before EnableUI activates this window again.
uint32_t CAdvanceDlg::OnAbout() {
  DeleteThisPtr<CAboutDlg> box(new (std::nothrow) CAboutDlg(Window(), FALSE));
  if (!box || !box->Create()) {
    box.reset();
    if (pane_) pane_->ShowError(kErrorGeneral);
    return 0;
  }
  EnableUI(FALSE);
  box->Show(TRUE);
  box->RunLoop();
  box.reset();
  EnableUI(TRUE);
  return 1;
}

// Scanning is off during the file action; UpdateMainScanButton then sets the state that fits the
// result.
void CAdvanceDlg::OnFileSave() {
  if (!pane_) return;
  if (ScanInf()) ScanInf()->SetScanEnabled(0, 1);
  pane_->OnFileSaveButton();
  pane_->UpdateMainScanButton();
}

// The dialog procedure.

void CAdvanceDlg::OnCommand(int id, int notification) {
  switch (id) {
    case IDC_PRO_PREVIEW:
      // The window is disabled while the scan is being started, so a second click cannot start
      // another. It stays disabled if the pane is busy afterwards.
      EnableWindow(Window(), FALSE);
      OnPreview(1);
      if (!pane_ || !pane_->Busy()) EnableWindow(Window(), TRUE);
      break;
    case IDC_PRO_SCAN:
      EnableWindow(Window(), FALSE);
      OnScan(1);
      if (!pane_ || !pane_->Busy()) EnableWindow(Window(), TRUE);
      break;
    case IDC_PRO_FILE_SAVE:
      OnFileSave();
      break;
    case IDC_PRO_CONFIGURATION:
      OnConfiguration();
      break;
    case IDC_PRO_HELP:
      ShowHelp(kHelpProfessional);
      break;
    case IDC_PRO_CLOSE:
      SetPendingCode(kRequestClose);
      break;
    case IDC_HEADER_MODE:
      if (notification == CBN_SELCHANGE || notification == CBN_CLOSEUP ||
          notification == CBN_SELENDOK)
        OnModeChange(notification);
      break;
    default:
      break;
  }
}

// Holds the edge that is not being dragged. With a minimum of 400, a rectangle from 100 to 450
// becomes 50 to 450 when dragged at the top and 100 to 500 otherwise.
void CAdvanceDlg::OnSizing(WPARAM edge, RECT* rect) {
  if (rect->bottom - rect->top >= minHeight_) return;
  if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT) {
    rect->top = rect->bottom - minHeight_;
  } else {
    rect->bottom = rect->top + minHeight_;
  }
}

void CAdvanceDlg::StorePlacement() {
  if (g_Settings) g_Settings->SetProfessionalPlacement(Window());
}

INT_PTR CALLBACK CAdvanceDlg::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Common messages are dealt with first. Messages that arrive before the object is attached to
  // the window find no self and get default handling.
  if (auto handled = CBaseDlg::HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = CBaseDlg::FromWindow<CAdvanceDlg>(window);
  if (!self) return FALSE;
  switch (message) {
    case WM_COMMAND:
      self->OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_SYSCOMMAND:
      if (wParam == IDM_ABOUT) {
        self->OnAbout();
        return TRUE;
      }
      // The system uses the low four bits of the command itself, so they are masked out. Returning
      // FALSE afterwards lets the normal restore go on.
      if ((wParam & 0xFFF0) == SC_RESTORE && self->photoshopHost_ && !self->standAlone_) {
        RECT r = self->layoutRect_;
        SetWindowPos(window, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      }
      return FALSE;
    case WM_ACTIVATE:
      // A nonzero high word means the window is minimized; it is then not raised.
      if (self->photoshopHost_ && LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      return FALSE;
    case WM_SIZE: {
      RECT r{};
      GetWindowRect(window, &r);
      if (wParam == SIZE_MINIMIZED) return FALSE;
      // The flag stops a loop: if the window is still too low after the nested resize, that inner
      // WM_SIZE lays it out instead of resizing again.
      if (r.bottom - r.top < self->minHeight_ && !self->raisingHeight_) {
        // Sizing again brings a WM_SIZE of its own, which lays the window out.
        self->raisingHeight_ = true;
        SetWindowPos(window, nullptr, 0, 0, r.right - r.left, self->minHeight_,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        self->raisingHeight_ = false;
        return TRUE;
      }
      self->Layout(r, true);
      return TRUE;
    }
    case WM_SIZING:
      self->OnSizing(wParam, reinterpret_cast<RECT*>(lParam));
      return TRUE;
    case WM_WINDOWPOSCHANGED:
      // Hidden and minimized positions are not stored, as they would be no use at the next start.
      // FALSE keeps the default handling, which is what sends WM_SIZE and WM_MOVE.
      if (IsWindowVisible(window) && !IsIconic(window)) self->StorePlacement();
      return FALSE;
    case WM_ENABLE:
      // OnCommand disables and enables this window directly, and the preview follows through this
      // message.
      if (self->pane_) self->pane_->EnablePreview(static_cast<BOOL>(wParam));
      return FALSE;
    case WM_CLOSE:
      // Size fields take a typed value when they lose the focus, so the focus moves before the
      // close is requested.
      SetFocus(window);
      self->SetPendingCode(kRequestClose);
      return TRUE;
    case WM_ENDSESSION:
      // The placement is stored first; the host's thread ends only when the session really ends.
      SendToMonitorWindow(message, wParam, lParam);
      self->StorePlacement();
      if (wParam && !self->standAlone_) ExitThread(0);
      return TRUE;
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      switch (draw->CtlID) {
        case IDC_PRO_PREVIEW:
          self->DrawIconTextButton(window, draw, kLayoutPictureLeft, IDI_PREVIEW, kButtonIconSize,
                                   FALSE);
          return TRUE;
        case IDC_PRO_SCAN:
          self->DrawIconTextButton(window, draw, kLayoutPictureLeft, IDI_SCAN, kButtonIconSize,
                                   FALSE);
          return TRUE;
        case IDC_PRO_FILE_SAVE:
          self->DrawIconTextButton(window, draw, kLayoutPictureLeft, IDI_FILE_SAVE, kButtonIconSize,
                                   FALSE);
          return TRUE;
        case IDC_HEADER_BANNER:
          self->DrawHeader(window, draw);
          return TRUE;
        default:
          return FALSE;
      }
    }
    case WM_CTLCOLORSTATIC:
      // For this message a dialog procedure returns the brush itself as its result, not TRUE.
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IDC_HEADER_HELP)
        return reinterpret_cast<INT_PTR>(
            BannerBrush(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)));
      return FALSE;
    default:
      return FALSE;
  }
}
