#pragma once

// Full-auto mode (mode 48): one cycle of waiting for Start, a low-resolution pre-scan, the
// detection of every photo, document or film frame on it, and the scan of each detected area by
// itself. The main window shows one step at a time below its header (CFullAutoWait,
// CFullAutoAnalyz, CFullAutoScan); when the scanner asks for a run without any window, the same
// cycle runs in CFullAutoUIRess. CUI drives the mode through ModeDialog.

#include <windows.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "dialogs/base_dlg.h"
#include "imaging/detection/dtr.h"
#include "modes/fullauto/prescan_image.h"
#include "platform/delete_this.h"
#include "records/mode_settings.h"
#include "shell/mode_dialog.h"

class CFullAutoWait;
class CFullAutoAnalyz;
class CFullAutoScan;
class CFullAutoUIRess;
class CProgress;

enum FullAutoState : int32_t {
  kAutoWaiting = 0,
  kAutoAnalysing = 1,
  kAutoScanning = 2,
  kAutoNoWindow = 3,
};

/// The clock that the analysis' minimum duration is measured with; tests make it run faster.
extern DWORD(WINAPI* g_FullAutoTickCount)();

/// The pre-scan that the analysis made and the area scans cut from; one run exists at a time.
extern PrescanImage g_FullAutoPreview;

/// What the detection is told before a pre-scan.
struct DetectionChoice {
  int32_t source;  // -1 detect, 0 reflective, 1 film
  uint32_t filmResolution;
  uint32_t reflectiveResolution;
  uint32_t scanOption;  // dust removal
};

/// The detection's source, resolutions and scan option from the options of the mode. A
/// sheet-feeding scanner scans reflective originals only; a host's fixed resolution wins.
DetectionChoice ChooseDetection(const FullAutoSettings& settings, bool sheetFed,
                                bool resolutionFixed, uint32_t fixedResolution,
                                bool dustRemovalOffered);
/// Document kinds that keep dust removal and show the area counter.
bool KeepsScanOption(uint32_t documentKey);
/// True when the scanner offers dust removal.
bool DustRemovalOffered();
/// The scanner's current mode value (its mode list at the current index); 4 asks for a run
/// without any window.
uint32_t ScannerModeValue();

class CFullAutoDlg final : public CBaseDlg, public ModeDialog {
 public:
  CFullAutoDlg(HWND parent, uint32_t startFlag, const HostInfo* host, uint32_t standAlone,
               uint32_t photoshopHost);
  CFullAutoDlg(const CFullAutoDlg&) = delete;
  CFullAutoDlg& operator=(const CFullAutoDlg&) = delete;
  ~CFullAutoDlg();
  void DeleteThis(uint32_t flags) override {
    this->~CFullAutoDlg();
    if (flags & 1) ::operator delete(this);
  }
  void DeleteThis() override { DeleteThis(1); }
  BOOL OnInitDialog() override;
  void UpdateState() override {}

  // ModeDialog.
  bool Create() override;
  void Show(bool show) override;
  bool AutoScanOnStart() override { return true; }
  void Destroy() override;
  void ProcessMessage(MSG* message, uint16_t* handled, uint16_t* request) override;
  void GetTransferStatus(TransferStatus* status) override;
  uint32_t Transfer() override;
  void EndTransfer(int32_t imagesToCome, uint32_t failed) override;
  uint32_t PushScanButton() override;
  void EnableUI(BOOL enable) override;
  void SetTransferState(uint32_t state) override { transferActive_ = state; }
  HWND GetWindow() override { return Window(); }
  bool GetPreviewType(uint32_t*) override { return false; }
  uint32_t OnPreviewTabChanged() override { return 0; }
  void OnPreviewStateChanged() override {}
  bool IsColorImage() override { return true; }
  bool GetBookSpineCorrection() override { return false; }
  bool GetSelectedSettingId(uint32_t*) override { return false; }
  void RequestClose() override {}
  void SetEndCode(int32_t) override {}
  void ShowPdfDialog(BOOL) override {}
  bool CancelPdfDialog() override { return false; }
  uint32_t GetToolStateA(uint32_t) override { return 0; }
  uint32_t GetToolStateB(uint32_t) override { return 0; }
  void SetToolStateA(uint32_t) override {}
  void SetToolStateB(uint32_t) override {}

  // For the steps.
  void EnterWait(bool keepEnabled);
  bool StartAnalysis();
  bool StartScan();
  /// Runs the file-save dialog, which full auto offers only from its options; true for OK.
  bool ShowFileSaveDialog(uint32_t beforeScan);
  /// Everything of a start before and around the analysis: the output, the detection source,
  /// the multi-page session, the analysis itself. False leaves the mode waiting.
  bool StartRun(const FullAutoSettings& settings);
  void StoreStartState();
  bool IsResolutionFixed() const { return resolutionFixed_ != 0; }
  bool HasFilm() const { return hasFilm_ != 0; }
  uint32_t GetFixedResolution() const { return fixedResolution_; }
  const FullAutoSettings& GetSettings() const { return settings_; }
  void SetSettings(const FullAutoSettings& settings) { settings_ = settings; }
  uint32_t GetStartState() const { return startState_; }
  bool IsStandAlone() const { return standAlone_ != 0; }
  void SetPageCount(int32_t count) { pageCount_ = count; }
  int32_t GetPageCount() const { return pageCount_; }
  void SetDetectionSource(int32_t source, uint32_t filmResolution, uint32_t reflectiveResolution,
                          uint32_t scanOption);
  void SetTransferActive(uint32_t active) { transferActive_ = active; }
  bool IsSheetFed() const { return sheetFed_; }
  FullAutoState State() const { return state_; }
  CProgress* Progress() const { return progress_.get(); }
  CDTR& Detector() { return detector_; }
  void EndDocumentFeed();
  /// Shows the controls of the header and buttons of one step.
  void ShowStepControls(FullAutoState state);

  CFullAutoWait* WaitStep() const { return waitDlg_.get(); }
  CFullAutoAnalyz* AnalysisStep() const { return analyzeDlg_.get(); }
  CFullAutoScan* ScanStep() const { return scanDlg_.get(); }
  CFullAutoUIRess* NoWindowRun() const { return noWindow_.get(); }

  /// Marks a call into the mode that may run the message loop. The steps that a call retires
  /// are deleted only when the outermost call returns, never under a running step.
  class Call {
   public:
    explicit Call(CFullAutoDlg* dialog) : dialog_(dialog) { ++dialog_->depth_; }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    ~Call() {
      if (--dialog_->depth_ == 0) dialog_->DeleteRetired();
    }

   private:
    CFullAutoDlg* dialog_;
  };

 private:
  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(int id, int notification);
  void OnModeSelected();
  void OnTimer();
  void OnDrawItem(const DRAWITEMSTRUCT* draw);
  void ApplyCompactLayout();
  void EndPrescan();
  void EndAreaScan(bool failed);
  void FinishSheetFedRun(bool failed);
  void CancelRunningStep();
  bool RunTransferLeftByHost(MSG* message);
  bool HasPendingCode() const;
  bool DocumentLoaded() const;
  void RunAlert();
  /// Destroys a step's window at once and its object when the outermost call returns.
  /// Destroys a step's window and keeps the step until the outermost call returns.
  template <typename Step>
  void Retire(DeleteThisPtr<Step>& step) {
    if (!step) return;
    step->Destroy();
    retired_.push_back(std::move(step));
  }
  void DeleteRetired();
  void DeleteSteps();

  uint32_t transferActive_ = 0;
  int32_t pageCount_ = 0;
  FullAutoState state_ = kAutoWaiting;
  uint32_t resolutionFixed_ = 0;
  uint32_t startFlag_;
  uint32_t alertNeeded_ = 0;
  uint32_t standAlone_;
  uint32_t fixedResolution_ = 0;
  FullAutoSettings settings_{};
  uint32_t startState_ = 1;
  CDTR detector_;
  uint32_t hasFilm_ = 0;
  uint32_t photoshopHost_;
  bool sheetFed_ = false;
  DeleteThisPtr<CFullAutoUIRess> noWindow_;
  DeleteThisPtr<CFullAutoWait> waitDlg_;
  DeleteThisPtr<CFullAutoAnalyz> analyzeDlg_;
  DeleteThisPtr<CFullAutoScan> scanDlg_;
  DeleteThisPtr<CProgress> progress_;
  int depth_ = 0;
  std::vector<DeleteThisPtr<CBaseDlg>> retired_;
};

/// The creation function that CUI calls for mode 48.
ModeDialog* CreateFullAutoDialog(const ModeDialogArgs& args);
