#pragma once

// The three steps that full-auto mode shows below its header: waiting for Start, the pre-scan
// with its analysis, and the scans of the detected areas. Each is a child dialog placed at the
// main window's placeholder and destroyed when the mode moves on.

#include <windows.h>

#include <cstdint>

#include "dialogs/base_dlg.h"
#include "records/codes.h"
#include "records/mode_settings.h"
#include "vkui/iui.h"

class CDTR;
class CFullAutoDlg;
class CProgress;

/// The timer that moves the analysis bar with the clock.
inline constexpr UINT_PTR kAnalysisTimer = 20100;

class CFullAutoWait final : public CBaseDlg {
 public:
  CFullAutoWait(HWND parent, CFullAutoDlg* owner);
  void DeleteThis(uint32_t flags = 1) override { DestroyAs(this, flags); }
  BOOL OnInitDialog() override;

  bool Create();
  void Show(BOOL show);
  bool Start();
  bool PushScanButton();
  void ShowOptions();
  FullAutoSettings& Settings() { return settings_; }

 private:
  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();

  CFullAutoDlg* owner_;
  FullAutoSettings settings_{};
};

class CFullAutoAnalyz final : public CBaseDlg {
 public:
  CFullAutoAnalyz(HWND parent, CFullAutoDlg* owner, CDTR* detector, CProgress* progress);
  ~CFullAutoAnalyz();
  void DeleteThis(uint32_t flags = 1) override { DestroyAs(this, flags); }
  BOOL OnInitDialog() override;

  bool Create();
  void Show(BOOL show);
  bool StartPreview();
  bool Analyze();
  void Cancel() { cancelRequested_ = 1; }
  bool IsCancelRequested() const { return cancelRequested_ != 0; }
  bool RescanNeeded() const { return rescanNeeded_ != 0; }
  void GetTransferStatus(TransferStatus* status);
  bool Transfer();
  void PreTranslateMessage(MSG* message, uint16_t* handled, uint16_t* code);
  static uint8_t WINAPI ScanCallback(uint32_t event, void* first, void* second);
  int32_t ProgressValue() const { return progressValue_; }

 private:
  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnTimer();
  void OnProgress(UINT message, WPARAM value);
  void Paint();
  void AbortImage();
  bool Fail(ErrorCode shown, bool stopProgress);
  void SetBar(int position);

  uint8_t rescanNeeded_ = 0;
  uint16_t detectResult_ = 0xFFFF;
  int32_t progressValue_ = 0;
  uint8_t timed_ = 0;
  uint8_t cancelRequested_ = 0;
  DWORD startTick_ = 0;
  bool statusReplaced_ = false;
  CFullAutoDlg* owner_;
  CDTR* detector_;
  CProgress* progress_;
};

class CFullAutoScan final : public CBaseDlg {
 public:
  CFullAutoScan(HWND parent, CFullAutoDlg* owner, CDTR* detector, CProgress* progress);
  void DeleteThis(uint32_t flags = 1) override { DestroyAs(this, flags); }
  BOOL OnInitDialog() override;

  bool Create();
  void Show(BOOL show);
  bool ScanNextArea();
  bool Advance();
  void Cancel() { cancelRequested_ = 1; }
  bool IsCancelRequested() const { return cancelRequested_ != 0; }
  /// True once the last area of the page has been scanned.
  bool AreasDone() const { return areaIndex_ >= areaCount_; }
  void GetTransferStatus(TransferStatus* status);
  bool Transfer();
  void PreTranslateMessage(MSG* message, uint16_t* handled, uint16_t* code);
  int32_t AreaIndex() const { return areaIndex_; }
  int32_t AreaCount() const { return areaCount_; }

 private:
  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnProgress(UINT message, WPARAM value);
  void Paint();
  bool ShowAreaKind();
  void ShowCounter();
  bool ShowsCounter();

  CFullAutoDlg* owner_;
  CDTR* detector_;
  uint8_t scanPending_ = 0;
  uint8_t cancelRequested_ = 0;
  uint32_t areaValue_ = 0;
  int32_t areaCount_ = 0;
  int32_t areaIndex_ = 0;
  bool statusReplaced_ = false;
  CProgress* progress_;
};

/// The painting the steps share: the band across the top, a picture centred below it, the
/// blue divider line.
namespace step_paint {
void DrawBand(HDC dc, const RECT& client);
/// Draws the bitmap centred at the top; its top-left corner.
POINT DrawCentred(HDC dc, const RECT& client, int bitmapId);
/// The offset of the analysis picture and the area picture from the centred one.
POINT PictureOffset();
void DrawDivider(HDC dc, int y, int left, int right);
/// The divider across the client area at y, inset from both sides.
void DrawDividerAcross(HDC dc, const RECT& client, int y);
/// A control's rectangle in the client coordinates of its step.
RECT ControlRect(HWND step, int id);
/// The steps' white face under their texts: the answer to WM_CTLCOLOR*.
INT_PTR WhiteFace(WPARAM dc);
/// Puts a step at the top-left corner of the main window's placeholder, below its siblings.
void PlaceStep(HWND step, HWND owner);
void DrawBitmapAt(HDC dc, int bitmapId, int x, int y);
/// Dispatches one waiting message; false when there was none.
bool PumpOne();
/// Dispatches the waiting messages, the owner's dialog messages first.
void PumpWaiting(HWND owner);
bool EscapePressed();
/// After a progress value: the waiting messages, a repaint, and Escape cancels the step.
void FollowProgress(HWND owner);
/// The band and the scanner picture of the analysis and scan steps; where the area picture goes.
POINT DrawScannerPicture(HDC dc, const RECT& client);
/// The scanner's reports of kinds 1 and 2 during a scan (0x5401, 0x5402): Escape cancels the
/// step, otherwise the status text says what the scanner does, once until the next value.
void ShowScannerStatus(HWND step, HWND owner, int statusId, UINT message, bool* replaced);
void ShowStatus(HWND dialog, int id, uint32_t stringId);
/// The page text of a sheet-feeding run: the number of the page being scanned.
void ShowPageText(HWND dialog, int id, int32_t pageCount);
}  // namespace step_paint
