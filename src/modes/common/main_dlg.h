#pragma once

// The base of the home, office and professional dialogs: the mode's scan settings, the preview
// dialog it owns and the calls forwarded to it, the scan-parameter block with the start of
// pre-scans and final scans, the per-marquee image options and the marquee scale checks. CUI
// drives a mode through ModeDialog; the preview reaches its owner through PreviewOwner.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "dialogs/base_dlg.h"
#include "modes/common/marquee_checks.h"
#include "modes/common/scan_parameters.h"
#include "preview/owner_calls.h"
#include "records/file_save.h"
#include "records/marquee_record.h"
#include "records/mode_settings.h"
#include "records/scan_block.h"
#include "records/size_entries.h"
#include "shell/mode_dialog.h"
#include "vkui/scan_event.h"

class CMarqCtl;
class CPreviewDlg;
struct ImageInfo54;

class CMainDlg : public CBaseDlg, public ModeDialog, public PreviewOwner {
 public:
  CMainDlg(HWND parent, HWND owner, uint32_t fileSaving, uint32_t modeCode, uint32_t restore);
  CMainDlg(const CMainDlg&) = delete;
  CMainDlg& operator=(const CMainDlg&) = delete;
  ~CMainDlg() override;
  void DeleteThis(uint32_t flags) override {
    this->~CMainDlg();
    if (flags & 1) ::operator delete(this);
  }
  void DeleteThis() override { DeleteThis(1); }

  // The protocol of the concrete modes, after CBaseDlg's three.
  void UpdateState() override {}
  void UpdateScanButton() override = 0;
  void EnableDialog(uint32_t enable) override = 0;
  void ShowMarqueeSettings(CMarqCtl* frame, uint32_t flag) override = 0;
  void OnMarqueeChanged(CMarqCtl* frame, uint32_t flag) override = 0;
  void OnPreview() override = 0;
  void OnScan() override = 0;
  void RotateBy(int32_t step) override = 0;
  bool IsInitialized() override { return initialized_ != 0; }
  void OnPreviewStateChanged() override = 0;
  void GetRotation(int32_t* degrees) override;
  /// 1 when the feeder's orientation is to be turned (see the binding position).
  virtual uint32_t GetOrientationFlag(uint32_t a, uint32_t b, const uint32_t* value);
  uint32_t GetOrientationFlag() override { return GetOrientationFlag(0, 0, nullptr); }
  /// A user filter reports id 65535 at the built-in count plus its number.
  void GetDropOutChoice(uint32_t* position, uint32_t* id) override = 0;
  void GetColorEnhanceChoice(uint32_t* position, uint32_t* id) override = 0;
  virtual bool QuerySizeOption() { return true; }
  /// The window holding check box 1425; none in the base.
  virtual HWND GetImageOptionWindow() { return nullptr; }
  /// x, y in inches; the base leaves them.
  virtual bool GetCenteringOffset(double offset[2]) { return offset != nullptr; }
  /// Home mode's setting record; null in the base.
  virtual HomePhotoSettings* GetModeSettings() { return nullptr; }

  // ModeDialog parts every mode answers alike.
  HWND GetWindow() override { return owner_; }
  bool GetPreviewType(uint32_t* type) override;
  bool IsColorImage() override { return SkipsColorMatching(); }
  void SetTransferState(uint32_t state) override { busy_ = state; }

  // PreviewOwner parts the base answers.
  bool CheckScannerReady() override;
  uint32_t CanScanArea(uint32_t* value, uint32_t* kind) override;
  void UpdateBookSpineCheck() override { UpdateBookSpineCheckState(); }
  uint32_t DocumentTypeId() override;
  bool FastPreview() override;
  uint32_t ImageKind() override;
  bool GreyWeights(uint16_t weights[4]) override;
  ConfigurationRecord* Configuration() override;
  void StoreConfiguration() override;
  HWND Window() override { return CBaseDlg::Window(); }
  HWND ParentWindow() override { return Parent(); }
  int32_t ModeCode() override { return static_cast<int32_t>(modeCode_); }
  bool Busy() override { return busy_ != 0; }
  bool StartFlag() override { return restorePreview_ != 0; }
  bool FileSaving() override { return fileSaving_ != 0; }

  // Forwarders to the preview dialog; without one they answer 0, null or -1.
  uint32_t MakeBlankPreview(const double* area);
  uint32_t HasPreviewWindow();
  uint32_t IsBlankPreview();
  uint32_t GetPreviewType();
  CMarqCtl* GetFirstFrame(uint32_t checkedOnly);
  CMarqCtl* GetFrame(uint32_t index, uint32_t checkedOnly);
  int32_t GetPreviewItemCount();
  CMarqCtl* GetFirstFrameAll();
  CMarqCtl* GetFrameAll(uint32_t index);
  void EnablePreview(BOOL enable);
  void RedrawPreview(uint32_t kind);
  void UpdatePreviewStatusBar();
  void ClearPixelInfo();
  void ClearPickedPoint();
  CMarqCtl* GetCurrentFrame();
  MarqueeRecord* GetCurrentMarquee();
  int32_t GetImageInfo(MarqueeRecord* marquee, ImageInfo54* out);
  int32_t DeletePreviewMarquee(uint32_t kind);
  int32_t MakeScanLuts(uint32_t kind, uint32_t value);
  int32_t UpdateLuts(uint32_t kind, uint32_t reset);
  void ResetImageOptions();
  int32_t GetActivePreviewTab();
  bool CanZoom();

  // Shared operations.
  uint32_t InitSystemMenu(HWND window);
  /// The argument is the number or the text that the string's format takes.
  int MessageBoxNoPreview(uint32_t stringId, uintptr_t argument, uint32_t style);
  int ShowErrorNoPreview(uint32_t code);
  /// Shows the scanner's error after StartScan answered false.
  void ReportRefusedStart();
  void ClosePreviewForMode(uint32_t flag);
  void RefreshPreviewTools();
  const TargetSizeEntry* GetDocumentSizeEntry(uint32_t index);
  bool IsThumbnailAvailable();
  /// True for gray, black-and-white and film-negative work, where colour matching is skipped.
  bool SkipsColorMatching();
  void SetDeferRedraw(uint8_t flag) { deferRedraw_ = flag; }
  uint32_t SetFrameCounterText(int32_t number);
  /// Picks a colour from the preview (extra: the preview's pick flags) and, unless kind is 2,
  /// makes it the current marquee's gray balance; values get the result. 1 when picked.
  uint32_t PickPreviewColor(uint32_t values[3], uint32_t kind, uint32_t extra);
  void ApplyDefaultLevels();
  bool IsBookSpineCorrectionAvailable();
  bool UpdateBookSpineCheckState();
  bool CheckBookSpine(HWND window);

  // Preview and scan control.
  void BuildScanParameters(uint32_t kind);
  uint32_t StartPreview(uint32_t previewType);
  uint32_t PrepareScan();
  uint32_t Scan(uint32_t kind, uint32_t writerFlag);
  /// The preview scan of the block, with the window disabled while it runs; false when it does
  /// not start, the window then enabled again and no longer busy.
  bool RunPreviewScan();
  bool StartTransfer(uint32_t kind);
  /// The host ended the transfers of the pass: a "transfer ready" that is still on its way finds
  /// no image to take.
  void ForgetAwaitedImage() { imageAwaited_ = false; }
  bool EndScan(uint32_t kind);
  uint32_t ScanMarquees(uint32_t index, uint32_t* count, MarqueeRecord* marquee);
  uint32_t ShowFileSaveSettings(uint32_t flag);
  uint32_t OnFileSaveButton();
  bool SetupWriters(uint32_t swap);
  bool ComputeOutputGeometry(uint32_t channel, ScanImageRecord* record, uint32_t swap);
  void SetImageFormatFields(uint32_t channel, ScanImageRecord* record);

  // Image options of the selected marquees (frames flag only for descreening).
  void SetDescreening(uint32_t value, uint32_t checkedFrames);
  void SetDescreeningLevel(uint32_t value);
  void SetUnsharpMask(uint32_t value);
  void SetUnsharpMaskLevel(uint32_t value);
  void SetColorRestoration(uint32_t value);
  void SetDustRemoval(uint32_t value);
  void SetDustRemovalLevel(uint32_t value);
  void SetBacklightCorrection(uint32_t value);
  void SetBacklightCorrectionLevel(uint32_t value);
  void SetGrainReduction(uint32_t value);
  void SetGrainReductionLevel(uint32_t value);
  void SetDigitalIce(uint32_t value);
  void SetDigitalIceLevel(uint32_t value);
  // Image options of every marquee.
  void SetDescreeningAll(uint32_t value);
  void SetDescreeningLevelAll(uint32_t value);
  void SetUnsharpMaskAll(uint32_t value);
  void SetColorRestorationAll(uint32_t value);
  void SetDustRemovalAll(uint32_t value);
  void SetDustRemovalLevelAll(uint32_t value);
  void SetBacklightCorrectionAll(uint32_t value);
  void SetBacklightCorrectionLevelAll(uint32_t value);
  void SetDigitalIceAll(uint32_t value);
  void SetDigitalIceLevelAll(uint32_t value);
  void SetAdeAll(uint32_t value);
  // The common value of the selected marquees: switches 0, 1 or 2 (mixed), levels or -1.
  int32_t GetDescreening();
  int32_t GetDescreeningLevel();
  int32_t GetUnsharpMask();
  int32_t GetUnsharpMaskLevel();
  int32_t GetColorRestoration();
  int32_t GetDustRemoval();
  int32_t GetDustRemovalLevel();
  int32_t GetBacklightCorrection();
  int32_t GetBacklightCorrectionLevel();
  int32_t GetGrainReduction();
  int32_t GetGrainReductionLevel();
  int32_t GetDigitalIce();
  int32_t GetDigitalIceLevel();
  int32_t GetDigitalIceAll();
  void ApplyImageOptionsToAll(MarqueeAdjustments adjustments) override;
  void SetImageOptionsAll(const MarqueeAdjustments& options) override;

  // Marquee scale and resolution checks.
  double GetMaxMarqueeScale();
  bool CheckScaleLimits(int32_t resolution);
  int32_t FindMaxResolution();
  uint32_t ApplyResolutionToMarquees();
  uint32_t ClampMarqueeScales(int32_t resolution);
  uint32_t ApplyTargetNameToMarquees();
  uint32_t SetMarqueeParam(CMarqCtl* frame, TargetSizeEntry* entry, double value, uint32_t kind,
                           MarqueeRecord** marquee);

  ModeScanSettings& CurrentSettings() { return current_; }
  ModeScanSettings& SecondSettings() { return second_; }
  ScanBlock& Block() { return block_; }
  CPreviewDlg* Preview() const { return preview_; }

 protected:
  /// The frames of an image-option walk: the checked ones or all of them.
  std::vector<CMarqCtl*> CollectFrames(bool checkedOnly, uint32_t checkedFlag = 1);
  FrameWalk MakeWalk(const std::vector<CMarqCtl*>& frames);
  /// Rebuilds the tables of the marquees of kind k and redraws them.
  void RebuildTables(uint32_t kind);
  void SetSelected(AdjustmentWord word, uint32_t value, uint32_t checkedFlag = 1);
  void SetAll(AdjustmentWord word, uint32_t value);
  int32_t CommonSelected(AdjustmentWord word, bool level);
  /// Book-spine correction of the mode: home keeps it in its own record.
  bool BookSpineOn();
  /// The scale of the first marquee of the first frame, else the block's.
  double FirstMarqueeScale();
  /// The frames of the scale checks, checked or not (the default frame without a view).
  std::vector<CMarqCtl*> CollectCheckFrames();
  MarqueeCheckContext CheckContext(const std::vector<CMarqCtl*>& frames);
  /// A run launched for scan-to-PDF offers no book-spine correction.
  void SetPdfLaunch(bool flag) { pdfLaunch_ = flag; }
  /// The fast-scan word of a pass: "Fast Preview" on a reflective normal preview, when the
  /// scanner offers it.
  uint32_t FastScanWanted(uint32_t previewType);
  /// The writers refused the image descriptions: a command-line job of office mode ends here.
  virtual void OnWriterSetupRefused();
  /// The shared part of a mode's ProcessMessage: the preview dialog, then the extra window (the
  /// mode's adjustment window, or null), then the mode's own dialog; each may take the message and
  /// hand out its pending code.
  void ForwardMessage(MSG* message, uint16_t* handled, uint16_t* code, CBaseDlg* extra);
  /// Hosted, the scanner's own messages reach the mode: its "transfer ready" runs the transfer of
  /// the pass that Scan started. A pre-scan ends through the preview's own code; a final scan ends
  /// through the user-interface object with the images still to come (without one, it is handed
  /// out as 256). True when the message was the scanner's "transfer ready".
  bool HandleScannerMessage(MSG* message, uint16_t* code);

  uint32_t modeCode_;
  ModeScanSettings current_{};
  ModeScanSettings saved_{};
  ModeScanSettings second_{};
  uint32_t fileSaving_;
  uint32_t restorePreview_;
  uint32_t busy_ = 0;
  uint8_t thumbnailCapability_ = 0;
  uint32_t alignmentMode_ = 0;
  uint32_t centeringWanted_ = 0;
  uint32_t longPaper_ = 0;
  FileSaveRecord primaryOutput_{};
  FileSaveRecord secondaryOutput_{};
  CPreviewDlg* preview_ = nullptr;
  HWND owner_;
  ScanBlock block_{};
  uint8_t initialized_ = 1;
  uint8_t deferRedraw_ = 0;
  bool pdfLaunch_ = false;
  // The book-spine library sits beside this one and does not come and go while the dialog is
  // open: once it has loaded, later availability checks need not load it again.
  bool bookSpineLibraryLoaded_ = false;
  uint32_t transferKind_ = 0;  // the kind of the pass Scan started last
  bool imageAwaited_ = false;  // that pass has started and its image is not yet taken
};
