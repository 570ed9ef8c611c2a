// Full-auto mode's main window and the state machine of its run.
#include "modes/fullauto/fullauto_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "dialogs/error_box.h"
#include "modes/fullauto/fullauto_no_window.h"
#include "modes/fullauto/fullauto_options.h"
#include "modes/fullauto/fullauto_steps.h"
#include "modes/fullauto/ui_calls.h"
#include "output/file_dialogs.h"
#include "output/format_mgr.h"
#include "platform/delete_this.h"
#include "platform/handles.h"
#include "scanning/progress.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/help.h"
#include "util/text.h"
#include "util/units.h"
#include "vkres/fullauto_ids.h"
#include "vkres/shell_pictures.h"

DWORD(WINAPI* g_FullAutoTickCount)() = GetTickCount;
PrescanImage g_FullAutoPreview;

namespace {

constexpr UINT_PTR kPollTimer = 20200;
constexpr UINT kPollPeriod = 100;
constexpr int kCompactShift = 45;  // pixels of the header without the mode selector
constexpr uint32_t kNoWindowModeValue = 4;
constexpr uint32_t kSheetFeedingSource = 0x40000;

bool IsModeCode(uint32_t code) {
  return code == kModeProfessional || code == kModeHome || code == kModeOffice;
}

CScanInf* ScanOptions() { return static_cast<CScanInf*>(g_ScanInf); }

bool SaveSettingsOn() { return g_ScanInf && g_ScanInf->configuration.saveSettings == 1; }

/// The state the first Show enters (state 3 is chosen by the scanner alone).
FullAutoState FirstState(uint32_t startFlag, uint32_t startState) {
  if (ScannerModeValue() == kNoWindowModeValue) return kAutoNoWindow;
  if (startFlag != 1) return kAutoWaiting;
  if (startState == 0) return kAutoAnalysing;
  uint32_t forced = 0;
  if (g_Settings && g_Settings->GetForcedMode(&forced) && forced == kModeFullAuto)
    return kAutoAnalysing;
  return kAutoWaiting;
}

}  // namespace

DetectionChoice ChooseDetection(const FullAutoSettings& settings, bool sheetFed,
                                bool resolutionFixed, uint32_t fixedResolution,
                                bool dustRemovalOffered) {
  DetectionChoice choice{};
  choice.source = kDetectionSourceUnknown;
  if (settings.documentSourceChecked == 1)
    choice.source =
        settings.documentSource != 0 ? kDetectionSourceFilm : kDetectionSourceReflective;
  if (sheetFed) choice.source = kDetectionSourceReflective;
  if (settings.resolutionChecked == 1) {
    choice.filmResolution = settings.transparencyResolution;
    choice.reflectiveResolution = settings.reflectiveResolution;
  }
  if (resolutionFixed) choice.filmResolution = choice.reflectiveResolution = fixedResolution;
  choice.scanOption = dustRemovalOffered ? settings.dustRemovalChecked : 0;
  return choice;
}

bool KeepsScanOption(uint32_t documentKey) {
  return documentKey == 0 || documentKey == 1 || documentKey == 6 || documentKey == 7 ||
         documentKey == 8;
}

bool DustRemovalOffered() { return g_ScanInf && g_ScanInf->dustRemovalLevels.count >= 1; }

uint32_t ScannerModeValue() {
  if (!g_ScanInf || !g_ScanInf->modeListAnswer.block) return 0;
  HGLOBAL block = g_ScanInf->modeListAnswer.block;
  LockedGlobal<uint8_t> data(block);
  size_t size = GlobalSize(block);
  if (!data || size < sizeof(ListBlockHeader)) return 0;
  ListBlockHeader header{};
  std::memcpy(&header, data.Data(), sizeof header);
  // The scanner may place the current value after the list, so the block's size decides.
  size_t offset = sizeof header + static_cast<size_t>(header.currentIndex) * sizeof(uint32_t);
  if (header.currentIndex > 0xFFFF || offset + sizeof(uint32_t) > size) return 0;
  uint32_t value = 0;
  std::memcpy(&value, data.Data() + offset, sizeof value);
  return value;
}

ModeDialog* CreateFullAutoDialog(const ModeDialogArgs& args) {
  return new (std::nothrow)
      CFullAutoDlg(args.parent, args.restore, args.hostInfo, args.standAlone, args.photoshopHost);
}

CFullAutoDlg::CFullAutoDlg(HWND parent, uint32_t startFlag, const HostInfo* host,
                           uint32_t standAlone, uint32_t photoshopHost)
    : CBaseDlg(parent),
      startFlag_(startFlag),
      standAlone_(standAlone),
      photoshopHost_(photoshopHost) {
  if (CScanInf* options = ScanOptions()) {
    options->BuildSourceList(kModeHome);
    for (int32_t i = 0; i < options->documentSourceList.count; ++i) {
      uint32_t id = options->documentSourceList.items[i].id;
      if (id == kSourceIdFeeder || id == kSourceIdFeederFront || id == kSourceIdFeederDuplex)
        alertNeeded_ = 1;
    }
    sheetFed_ = options->HasSource40000();
  }
  if (!g_Settings || !g_Settings->GetFullAutoWait(&startState_)) startState_ = 1;
  state_ = FirstState(startFlag_, startState_);
  if (host && (host->FixedResolution[0] == 1 || host->FixedResolution[1] == 1)) {
    resolutionFixed_ = 1;
    if (g_ScanInf) fixedResolution_ = static_cast<uint32_t>(g_ScanInf->currentResolution);
  }
  if (g_ScanInf) g_ScanInf->RefreshForMode(kModeFullAuto);
  g_FullAutoPreview.Free();
  (void)kSheetFeedingSource;
}

CFullAutoDlg::~CFullAutoDlg() {
  DeleteSteps();
  DeleteRetired();
  progress_.reset();
  g_FullAutoPreview.Free();
}

void CFullAutoDlg::DeleteSteps() {
  waitDlg_.reset();
  analyzeDlg_.reset();
  scanDlg_.reset();
  noWindow_.reset();
}

void CFullAutoDlg::DeleteRetired() {
  std::vector<DeleteThisPtr<CBaseDlg>> steps;
  steps.swap(retired_);
  for (DeleteThisPtr<CBaseDlg>& step : steps) step.reset();
}

bool CFullAutoDlg::Create() {
  Call call(this);
  detector_.Initialize();
  if (state_ == kAutoNoWindow) {
    noWindow_.reset(new (std::nothrow) CFullAutoUIRess(Parent(), &detector_));
    if (noWindow_ && noWindow_->Start()) return true;
    noWindow_.reset();
    detector_.FreeAreas();
    return false;
  }
  if (!CreateModeless("UI_AUTO_MAIN", &CFullAutoDlg::DlgProc)) {
    detector_.FreeAreas();
    return false;
  }
  ClearEndCode();
  int32_t x = 0;
  int32_t y = 0;
  UINT keep = SWP_NOMOVE;
  if (g_Settings && g_Settings->GetFullAutoPosition(&x, &y)) keep = 0;
  SetWindowPos(Window(), HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | keep);
  SetWindowPos(Window(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  if (standAlone_) SetTimer(Window(), kPollTimer, kPollPeriod, nullptr);
  ActivateParent();
  return true;
}

BOOL CFullAutoDlg::OnInitDialog() {
  if (!g_ScanInf) return FALSE;
  SetIcons(IDI_PROGRAM, IDI_PROGRAM);
  if (g_Settings) g_Settings->GetFullAutoSettings(&settings_);
  const OptionList<OptionItem>& modes = g_ScanInf->modeList;
  int selection = 0;
  for (int32_t i = 0; i < modes.count; ++i) {
    if (modes.items[i].id == kModeItemFullAuto) {
      selection = i;
      break;
    }
  }
  FillComboBox(Window(), IDC_HEADER_MODE, modes.count, modes.items, selection);

  RECT client{};
  GetClientRect(Window(), &client);
  int bannerHeight = 44;
  {
    UniqueGdiObject banner(
        LoadImageA(g_CmdResInstance, MAKEINTRESOURCEA(IDB_HEADER), IMAGE_BITMAP, 0, 0, 0));
    BITMAP info{};
    if (banner && GetObjectA(banner.Get(), sizeof info, &info)) bannerHeight = info.bmHeight;
  }
  SetWindowPos(GetDlgItem(Window(), IDC_HEADER_BANNER), nullptr, 0, 0, client.right, bannerHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The header has room for the small size of the system's information icon.
  SetWindowPos(GetDlgItem(Window(), IDC_AUTO_HEADER_ICON), nullptr, 0, 0,
               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  for (int32_t i = 0; i < g_ScanInf->documentTypeList.count; ++i) {
    const OptionItem& item = g_ScanInf->documentTypeList.items[i];
    if (item.id == kDocumentFilm || item.id == kDocumentFilmHolder) {
      hasFilm_ = item.enabled ? 1 : 0;
      break;
    }
  }
  if (!hasFilm_ && (settings_.documentSource == 1 || settings_.documentSource == 3))
    settings_.documentSource = 0;
  progress_.reset(new (std::nothrow) CProgress());
  if (!progress_) return FALSE;
  if (state_ == kAutoAnalysing) {
    DetectionChoice choice = ChooseDetection(settings_, sheetFed_, resolutionFixed_ != 0,
                                             fixedResolution_, DustRemovalOffered());
    SetDetectionSource(choice.source, choice.filmResolution, choice.reflectiveResolution,
                       choice.scanOption);
  }
  SetFocus(GetDlgItem(Window(), IDC_HEADER_MODE));
  if (modes.count == 1) ApplyCompactLayout();
  return TRUE;
}

void CFullAutoDlg::ApplyCompactLayout() {
  HWND window = Window();
  for (int id : {IDC_HEADER_BANNER, IDC_HEADER_HELP, IDC_HEADER_MODE, IDC_AUTO_HEADER_LABEL,
                 IDC_AUTO_HEADER_ICON})
    ShowWindow(GetDlgItem(window, id), SW_HIDE);
  EnableWindow(GetDlgItem(window, IDC_HEADER_HELP), FALSE);
  for (int id : {IDC_AUTO_STEP_PLACE, IDC_AUTO_HELP, IDC_AUTO_CANCEL, IDC_AUTO_CLOSE})
    MoveDlgItem(window, id, -kCompactShift, g_RTL);
  RECT frame{};
  GetWindowRect(window, &frame);
  SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left,
               frame.bottom - frame.top - kCompactShift,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFullAutoDlg::RunAlert() {
  DeleteThisPtr<CFullAutoAlert> alert(new (std::nothrow) CFullAutoAlert(Parent()));
  if (!alert) {
    ShowError(Parent(), kErrorGeneral);
    SetPendingCode(kRequestClose);
    return;
  }
  INT_PTR answer = alert->DoModal();
  alert.reset();
  SetPendingCode(answer == IDOK ? static_cast<uint32_t>(kModeProfessional) : kRequestClose);
}

void CFullAutoDlg::Show(bool show) {
  Call call(this);
  if (alertNeeded_ && state_ != kAutoNoWindow) {
    if (show) RunAlert();
    return;
  }
  bool directStart = false;
  if (startFlag_ == 1 && show) {
    pageCount_ = 0;
    directStart = state_ == kAutoAnalysing;
  }
  if (state_ != kAutoNoWindow) CBaseDlg::Show(show ? TRUE : FALSE);
  if (!show) {
    if (waitDlg_) waitDlg_->Show(FALSE);
    if (analyzeDlg_) analyzeDlg_->Show(FALSE);
    if (scanDlg_) scanDlg_->Show(FALSE);
    return;
  }
  switch (state_) {
    case kAutoWaiting:
      EnterWait(true);
      break;
    case kAutoAnalysing:
      // A start without the waiting step prepares the output as Start does.
      if (!(directStart ? StartRun(settings_) : StartAnalysis())) EnterWait(true);
      break;
    case kAutoScanning:
      StartScan();
      break;
    case kAutoNoWindow:
      if (noWindow_ && !noWindow_->StartPreview()) SetPendingCode(kRequestClose);
      break;
  }
  startFlag_ = 0;
}

bool CFullAutoDlg::StartRun(const FullAutoSettings& settings) {
  CFormatMgr* formats = standAlone_ ? g_FormatMgr : nullptr;
  bool fileSaveOk = false;
  if (formats) {
    formats->ResetSizeCounters();
    if (!formats->IsMultiPageActive()) {
      if (!ShowFileSaveDialog(1)) return false;
      fileSaveOk = true;
    }
  }
  DetectionChoice choice = ChooseDetection(settings, sheetFed_, resolutionFixed_ != 0,
                                           fixedResolution_, DustRemovalOffered());
  SetDetectionSource(choice.source, choice.filmResolution, choice.reflectiveResolution,
                     choice.scanOption);
  pageCount_ = 0;
  bool multiPage = formats && formats->IsMultiPageFormat();
  auto fail = [&]() {
    if (multiPage && g_FullAutoUiCalls.closeMultiPageSave) g_FullAutoUiCalls.closeMultiPageSave();
    return false;
  };
  if (formats && g_Settings) {
    FileSaveRecord record{};
    g_Settings->GetFileSaveSettings(&record);
    if (uint16_t status = formats->CheckNextFileName(&record); status != 0) {
      ShowError(Window(), WriterStatusToCode(static_cast<int16_t>(status)));
      return fail();
    }
  }
  // The session is open before the scanner starts, so that a refusal starts nothing.
  if (formats) {
    formats->ResetSizeCounters();
    if (fileSaveOk && multiPage) {
      char folder[MAX_PATH] = {};
      uint16_t status = formats->CreateWorkFolder(folder, sizeof folder);
      if (status == 0) status = formats->BeginMultiPageSession(folder);
      if (status != 0) {
        ShowError(Window(), WriterStatusToCode(static_cast<int16_t>(status)));
        return fail();
      }
    }
  }
  if (!StartAnalysis()) {
    EnterWait(true);
    return fail();
  }
  if (SaveSettingsOn() && g_Settings) {
    FullAutoSettings stored = settings;
    g_Settings->SetFullAutoSettings(&stored);
  }
  return true;
}

void CFullAutoDlg::SetDetectionSource(int32_t source, uint32_t filmResolution,
                                      uint32_t reflectiveResolution, uint32_t scanOption) {
  detector_.SetSource(source, filmResolution, reflectiveResolution, scanOption);
}

bool CFullAutoDlg::ShowFileSaveDialog(uint32_t beforeScan) {
  CFileSaveDlg dialog(Window());
  return dialog.DoModal(beforeScan, 0) == IDOK;
}

void CFullAutoDlg::StoreStartState() {
  if (!waitDlg_ || !waitDlg_->Window()) return;
  startState_ = IsDlgButtonChecked(waitDlg_->Window(), IDC_AUTO_SHOW_WAIT) == BST_CHECKED ? 1 : 0;
  if (g_Settings) g_Settings->SetFullAutoWait(&startState_);
}

void CFullAutoDlg::EnterWait(bool keepEnabled) {
  Call call(this);
  g_FullAutoPreview.Free();
  if (state_ == kAutoWaiting && waitDlg_) return;
  Retire(analyzeDlg_);
  Retire(scanDlg_);
  state_ = kAutoWaiting;
  waitDlg_.reset(new (std::nothrow) CFullAutoWait(Window(), this));
  if (waitDlg_ && waitDlg_->Create()) {
    waitDlg_->Show(TRUE);
  } else {
    waitDlg_.reset();
  }
  if (!keepEnabled) EnableWindow(Window(), FALSE);
}

bool CFullAutoDlg::DocumentLoaded() const {
  uint8_t loaded = 0;
  return g_ScannerIF && g_ScannerIF->GetDocumentLoaded(kIifList, &loaded) && loaded != 0;
}

void CFullAutoDlg::EndDocumentFeed() {
  if (!sheetFed_ || !g_ScannerIF) return;
  uint8_t on = 1;
  g_ScannerIF->EndDocumentFeed(kIifSet, &on);
}

bool CFullAutoDlg::StartAnalysis() {
  Call call(this);
  g_FullAutoPreview.Free();
  if (sheetFed_) {
    while (!DocumentLoaded()) {
      if (state_ != kAutoWaiting) return false;
      if (ShowError(Window(), kErrorBeforeAnalysis) != IDOK) return false;
    }
  }
  if (state_ == kAutoWaiting && waitDlg_) {
    StoreStartState();
    Retire(waitDlg_);
  } else if (state_ == kAutoScanning) {
    Retire(scanDlg_);
  }
  Retire(analyzeDlg_);
  state_ = kAutoAnalysing;
  analyzeDlg_.reset(new (std::nothrow)
                        CFullAutoAnalyz(Window(), this, &detector_, progress_.get()));
  if (!analyzeDlg_) return false;
  if (!analyzeDlg_->Create()) return false;
  analyzeDlg_->Show(TRUE);
  return analyzeDlg_->StartPreview();
}

bool CFullAutoDlg::StartScan() {
  Call call(this);
  Retire(waitDlg_);
  Retire(analyzeDlg_);
  Retire(scanDlg_);
  state_ = kAutoScanning;
  scanDlg_.reset(new (std::nothrow) CFullAutoScan(Window(), this, &detector_, progress_.get()));
  if (!scanDlg_ || !scanDlg_->Create()) return false;
  scanDlg_->Show(TRUE);
  return scanDlg_->ScanNextArea();
}

void CFullAutoDlg::ShowStepControls(FullAutoState state) {
  HWND window = Window();
  bool waiting = state == kAutoWaiting;
  bool compact = g_ScanInf && g_ScanInf->modeList.count == 1;
  EnableWindow(GetDlgItem(window, IDC_HEADER_MODE), waiting);
  if (!compact) EnableWindow(GetDlgItem(window, IDC_HEADER_HELP), waiting);
  ShowWindow(GetDlgItem(window, IDC_AUTO_CLOSE), waiting ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(window, IDC_AUTO_CANCEL), waiting ? SW_HIDE : SW_SHOW);
  int shown = waiting ? SW_SHOW : SW_HIDE;
  if (!compact) {
    ShowWindow(GetDlgItem(window, IDC_AUTO_HEADER_LABEL), shown);
    ShowWindow(GetDlgItem(window, IDC_AUTO_HEADER_ICON), shown);
  }
  ShowWindow(GetDlgItem(window, IDC_AUTO_HELP), state == kAutoScanning ? SW_HIDE : shown);
  if (!waiting) {
    char text[64] = {};
    LoadResString(state == kAutoAnalysing ? IDS_AUTO_CANCEL_ANALYSIS : IDS_AUTO_CANCEL_SCAN, text,
                  sizeof text);
    SetDlgItemTextA(window, IDC_AUTO_CANCEL, text);
  }
  if (state == kAutoScanning) SetFocus(GetDlgItem(window, IDC_AUTO_CANCEL));
  UpdateWindow(window);
}

bool CFullAutoDlg::HasPendingCode() const {
  if (PendingCode() != kRequestNone) return true;
  if (waitDlg_ && waitDlg_->PendingCode()) return true;
  if (analyzeDlg_ && analyzeDlg_->PendingCode()) return true;
  return scanDlg_ && scanDlg_->PendingCode();
}

void CFullAutoDlg::ProcessMessage(MSG* message, uint16_t* handled, uint16_t* request) {
  // Messages pumped while one of the mode's own calls runs must not hand out a request: the
  // user interface would act on it (end a transfer, delete this dialog) under the running call.
  if (depth_ > 0) return;
  Call call(this);
  // The cycle's end leaves its requests (the close after the last area) for the hand-out below.
  if (RunTransferLeftByHost(message)) *handled = 1;
  switch (state_) {
    case kAutoWaiting:
      if (waitDlg_) waitDlg_->PreTranslateMessage(message, handled, request);
      break;
    case kAutoAnalysing:
      if (analyzeDlg_) analyzeDlg_->PreTranslateMessage(message, handled, request);
      break;
    case kAutoScanning:
      if (scanDlg_) scanDlg_->PreTranslateMessage(message, handled, request);
      break;
    case kAutoNoWindow:
      if (noWindow_) noWindow_->PreTranslateMessage(message, handled, request);
      break;
  }
  CBaseDlg::PreTranslateMessage(message, handled, request);
}

// A host whose loop does not take the scanner's events hands the transfer-ready event on with
// every other message. The mode then runs the host's transfer cycle itself, the host's own part
// included: an area image is taken from the scanner as the data source would take it.
bool CFullAutoDlg::RunTransferLeftByHost(MSG* message) {
  if (standAlone_ || !message || message->message == 0 || !g_ScannerIF) return false;
  TW_EVENT event{message, MSG_NULL};
  if (g_ScannerIF->ProcessMessage(&event) != TWRC_DSEVENT || event.TWMessage != MSG_XFERREADY)
    return false;
  TransferStatus status{};
  GetTransferStatus(&status);
  bool ok = Transfer() != 0;
  if (ok && status.preview == 0) ok = g_ScannerIF->Transfer();
  int32_t imagesToCome = 0;
  if (ok) {
    imagesToCome = static_cast<int32_t>(status.count) - static_cast<int32_t>(status.index) - 1;
  } else if (g_ScanInf) {
    g_ScanInf->SetLastError(0);
    ShowError(Window(), g_ScanInf->GetLastErrorCode());
  }
  if (g_FullAutoUiCalls.endTransfer)
    g_FullAutoUiCalls.endTransfer(imagesToCome, ok ? 0 : 1);
  else
    EndTransfer(imagesToCome, ok ? 0 : 1);
  EnableUI(TRUE);
  return true;
}

void CFullAutoDlg::GetTransferStatus(TransferStatus* status) {
  Call call(this);
  transferActive_ = 1;
  if (waitDlg_ && state_ != kAutoWaiting) {
    Retire(waitDlg_);
  }
  if (!status) return;
  switch (state_) {
    case kAutoAnalysing:
      if (analyzeDlg_) analyzeDlg_->GetTransferStatus(status);
      break;
    case kAutoScanning:
      if (scanDlg_) scanDlg_->GetTransferStatus(status);
      break;
    case kAutoNoWindow:
      if (noWindow_) noWindow_->GetTransferStatus(status);
      break;
    default:
      break;
  }
}

uint32_t CFullAutoDlg::Transfer() {
  Call call(this);
  PreviewRectRecord rect{};
  if (ScanOptions() && ScanOptions()->GetPreviewRect(&rect))
    detector_.SetFromPreviewInfo(&rect, 0, 1);
  else
    detector_.Reset();
  switch (state_) {
    case kAutoAnalysing:
      return analyzeDlg_ ? (analyzeDlg_->Transfer() ? 1 : 0) : 1;
    case kAutoScanning:
      return scanDlg_ ? (scanDlg_->Transfer() ? 1 : 0) : 1;
    case kAutoNoWindow:
      return noWindow_ ? (noWindow_->Transfer() ? 1 : 0) : 1;
    default:
      return 1;
  }
}

void CFullAutoDlg::EndTransfer(int32_t, uint32_t failed) {
  Call call(this);
  transferActive_ = 1;
  switch (state_) {
    case kAutoAnalysing:
      EndPrescan();
      break;
    case kAutoScanning:
      EndAreaScan((failed & 0xFF) != 0);
      break;
    case kAutoNoWindow:
      if (!noWindow_ || !noWindow_->EndTransfer()) SetPendingCode(kRequestClose);
      break;
    default:
      break;
  }
  if (PendingCode() == kRequestStepDone) SetPendingCode(kRequestNone);
}

void CFullAutoDlg::EndPrescan() {
  CFullAutoAnalyz* analysis = analyzeDlg_.get();
  if (!analysis || !analysis->Analyze()) {
    EndDocumentFeed();
    if (!IsModeCode(PendingCode())) EnterWait(false);
    if (!standAlone_) EnableWindow(Window(), TRUE);
  } else if (!analysis->RescanNeeded() && !StartScan()) {
    EndDocumentFeed();
    EnterWait(true);
    EnableWindow(Window(), TRUE);
  }
  transferActive_ = 0;
}

void CFullAutoDlg::EndAreaScan(bool failed) {
  CFullAutoScan* scan = scanDlg_.get();
  bool more = scan && scan->Advance();
  bool cancelled = scan && scan->IsCancelRequested();
  bool pageDone = !scan || scan->AreasDone() || !more;
  if (more) {
    transferActive_ = 0;
    if (failed && !cancelled) EnterWait(true);
  } else if (failed && !cancelled) {
    EnterWait(true);
  } else {
    SetPendingCode(kRequestClose);
  }
  // A sheet goes on to the next one only once all of its areas are scanned.
  if (sheetFed_ && pageDone) FinishSheetFedRun(failed);
}

void CFullAutoDlg::FinishSheetFedRun(bool failed) {
  ++pageCount_;
  if (DocumentLoaded() && PendingCode() != kRequestClose) {
    SetPendingCode(kRequestNone);
    if (!StartAnalysis()) {
      if (!IsModeCode(PendingCode())) EnterWait(true);
      EnableWindow(Window(), TRUE);
    }
    return;
  }
  EndDocumentFeed();
  CFormatMgr* formats = g_FormatMgr;
  if (standAlone_ && formats && pageCount_ >= 1 && !failed) {
    bool openFolders = !formats->IsMultiPageActive();
    if (!openFolders && g_FullAutoUiCalls.saveCollectedPages) {
      uint8_t done = 0;
      g_FullAutoUiCalls.saveCollectedPages(&done);
      openFolders = done != 0;
    }
    if (openFolders) formats->OpenResultFolders(Window());
  }
  if (!formats || !formats->IsMultiPageActive()) SetPendingCode(kRequestClose);
}

uint32_t CFullAutoDlg::PushScanButton() {
  Call call(this);
  return waitDlg_ && state_ == kAutoWaiting && waitDlg_->PushScanButton() ? 1 : 0;
}

void CFullAutoDlg::EnableUI(BOOL enable) {
  if (Window()) EnableWindow(Window(), enable);
}

void CFullAutoDlg::Destroy() {
  Call call(this);
  if (Window()) KillTimer(Window(), kPollTimer);
  bool analysisOnly = analyzeDlg_ && !waitDlg_ && !scanDlg_;
  if (sheetFed_ && !standAlone_ && (analysisOnly || transferActive_)) EndDocumentFeed();
  if (g_ScanInf && g_ScanInf->configuration.saveSettings == 0 && g_Settings)
    g_Settings->DeleteModeSettings();
  if (state_ == kAutoNoWindow) {
    if (noWindow_) {
      noWindow_->ClearPendingCode();
      noWindow_.reset();
    }
  } else {
    Retire(waitDlg_);
    Retire(analyzeDlg_);
    Retire(scanDlg_);
    progress_.reset();
    CBaseDlg::Destroy();
    g_FullAutoPreview.Free();
  }
  detector_.FreeAreas();
}

void CFullAutoDlg::CancelRunningStep() {
  if (state_ == kAutoAnalysing && analyzeDlg_) analyzeDlg_->Cancel();
  if (state_ == kAutoScanning && scanDlg_) scanDlg_->Cancel();
  if ((state_ == kAutoAnalysing || state_ == kAutoScanning) && progress_) progress_->Cancel();
}

void CFullAutoDlg::OnModeSelected() {
  HWND combo = GetDlgItem(Window(), IDC_HEADER_MODE);
  LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (!g_ScanInf || index < 0 || index >= g_ScanInf->modeList.count) return;
  uint32_t id = g_ScanInf->modeList.items[index].id;
  if (id == kModeItemFullAuto) return;
  KillTimer(Window(), kPollTimer);
  if (state_ == kAutoAnalysing || state_ == kAutoScanning) {
    CancelRunningStep();
  } else if (state_ == kAutoWaiting) {
    if (SaveSettingsOn() && g_Settings && waitDlg_) {
      settings_ = waitDlg_->Settings();
      g_Settings->SetFullAutoSettings(&settings_);
    }
    StoreStartState();
  }
  switch (id) {
    case kModeItemHome:
      SetPendingCode(kModeHome);
      break;
    case kModeItemOffice:
      SetPendingCode(kModeOffice);
      break;
    case kModeItemProfessional:
      SetPendingCode(kModeProfessional);
      break;
    default:
      return;
  }
  if (g_Settings) g_Settings->SelectSettingGroup(static_cast<int32_t>(id), 0);
}

void CFullAutoDlg::OnCommand(int id, int notification) {
  switch (id) {
    case IDC_AUTO_CANCEL:
      CancelRunningStep();
      break;
    case IDC_AUTO_CLOSE:
      StoreStartState();
      SetPendingCode(kRequestClose);
      break;
    case IDC_AUTO_HELP:
      ShowHelp(HELP_AUTO_MAIN);
      break;
    case IDC_HEADER_MODE:
      if (notification == CBN_SELCHANGE) OnModeSelected();
      break;
    default:
      break;
  }
}

void CFullAutoDlg::OnTimer() {
  if (PendingCode() == kRequestClose || transferActive_ == 1 || !standAlone_) return;
  // A poll that hands out a request from here would delete this dialog under its own timer.
  if (depth_ > 0 || HasPendingCode() || !g_FullAutoUiCalls.poll) return;
  if (g_FullAutoUiCalls.poll() == kProcessClose) SetPendingCode(kRequestClose);
}

void CFullAutoDlg::OnDrawItem(const DRAWITEMSTRUCT* draw) {
  if (draw->CtlID == IDC_HEADER_BANNER) {
    DrawHeader(Window(), draw);
  } else if (draw->CtlID == IDC_AUTO_HEADER_ICON) {
    FillRect(draw->hDC, &draw->rcItem, BannerBrush(draw->hwndItem, draw->hDC));
    DrawIconEx(draw->hDC, 0, 0, LoadIconA(nullptr, IDI_INFORMATION),
               draw->rcItem.right - draw->rcItem.left, draw->rcItem.bottom - draw->rcItem.top, 0,
               nullptr, DI_NORMAL);
  }
}

INT_PTR CALLBACK CFullAutoDlg::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto handled = HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = FromWindow<CFullAutoDlg>(window);
  if (!self) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      Call call(self);
      self->OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    }
    case WM_TIMER:
      if (wParam == kPollTimer) self->OnTimer();
      return TRUE;
    case WM_CLOSE:
      if (self->state_ == kAutoAnalysing || self->state_ == kAutoScanning)
        self->CancelRunningStep();
      if (self->state_ != kAutoAnalysing) self->SetPendingCode(kRequestClose);
      return TRUE;
    case WM_DRAWITEM:
      self->OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_CTLCOLORSTATIC: {
      int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      if (id != IDC_HEADER_HELP && id != IDC_AUTO_HEADER_LABEL) return FALSE;
      return reinterpret_cast<INT_PTR>(
          BannerBrush(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)));
    }
    case WM_WINDOWPOSCHANGED:
      if (IsWindowVisible(window) && !IsIconic(window) && g_Settings)
        g_Settings->SetFullAutoPosition(window);
      return FALSE;
    case WM_ACTIVATE:
      if (self->photoshopHost_ && LOWORD(wParam) != WA_INACTIVE && !IsIconic(window))
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      return FALSE;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_RESTORE && self->photoshopHost_ && !self->standAlone_) {
        RECT frame{};
        GetWindowRect(window, &frame);
        SetWindowPos(window, nullptr, frame.left, frame.top, frame.right - frame.left,
                     frame.bottom - frame.top, SWP_NOZORDER);
      }
      return FALSE;
    case WM_ENDSESSION:
      SendToMonitorWindow(message, wParam, lParam);
      // Only a shutdown that goes ahead ends the host's thread.
      if (!self->standAlone_ && wParam) ExitThread(0);
      return FALSE;
    default:
      return FALSE;
  }
}
