#pragma once

// The modeless window in which the user builds colour filters from picked colours: drop-out
// (mode 1, the owner's list 1133) or colour enhancement (mode 2, list 1134). The filters are the
// scan options' user tables, edited in place; record 12 of a table holds the filter as edited,
// which the preview shows. An owner keeps one window per mode:
//
//     CColorFilterDlg* dropOut = new CColorFilterDlg(window, 1, 1133);
//     dropOut->Create();                 // once, with the owner's window
//     dropOut->Show(TRUE);               // the user chose the list's editing entry
//     ... 0x6400: redraw the preview; 0x6401 (id, index): refill the list and select
//     ... WM_COMMAND (id): the user closed it: Show(FALSE), then GetCurrentIndex()
//     dropOut->PreTranslateMessage(...)  // from the owner's loop, for the arrow keys
//     dropOut->RefreshSample();          // when the preview changed
//     dropOut->Close(); dropOut->DeleteThis(1);

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/base_dlg.h"
#include "dialogs/slider_ex.h"
#include "platform/handles.h"
#include "records/color_filter.h"
#include "scanning/scan_base.h"
#include "vkui/fit.h"

class CColorFilterDlg : public CBaseDlg {
 public:
  CColorFilterDlg(HWND parent, uint32_t mode, uint32_t notifyId);
  CColorFilterDlg(const CColorFilterDlg&) = delete;
  CColorFilterDlg& operator=(const CColorFilterDlg&) = delete;
  void DeleteThis(uint32_t flags = 1) override {
    this->~CColorFilterDlg();
    if (flags & 1) ::operator delete(this);
  }
  BOOL OnInitDialog() override;

  bool Create();
  void Show(BOOL flag);
  int32_t GetCurrentIndex() const { return current_; }
  void PreTranslateMessage(MSG* message, uint16_t* handled, uint16_t* code);
  /// Stores a pending edit, the show-sample flag, the user filters and the position; destroys
  /// the window.
  void Close();
  /// The owner's preview changed: the sample is taken again.
  void RefreshSample();
  /// The eyedropper of button 1091: the user clicks into the sample.
  void PickColor();
  /// Adds the range around the colour at an image pixel of the sample (clamped to the image), as
  /// a click of the eyedropper does; false without a preview image.
  bool PickAt(int32_t x, int32_t y);

 protected:
  virtual ~CColorFilterDlg();
  /// The image of the preview's current frame and its size in inches; false without one.
  virtual bool ReadPreviewFrame(ImageInfo54* image, double* widthInches, double* heightInches);

 private:
  struct Range {
    int32_t index;     // range button 1460 + index
    int32_t from, to;  // bar degrees; from above to wraps through 0
    int32_t sensitivity, intensity;
  };
  enum DragKind { kDragNone = 1, kDragMove = 3, kDragLeft = 5, kDragRight = 7 };

  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(int id, int code);

  // Filters and names (the table of the window's mode).
  UserFilterTable* Table() const;
  std::string ComboText() const;
  int32_t FindFilter(const std::string& name) const;
  void FillNames();
  void InitWorkRecord();
  void CopyFilterRecord(const UserColorFilter& from, UserColorFilter* to) const;
  void SelectFilter();
  void ReadControls(UserColorFilter* record) const;
  void ApplyToPreview();
  void AfterChange();
  void ReplacePlaceholderName();
  void RemovePlaceholderFilter();
  void RemoveRecord(int32_t index);
  bool CanSave();
  void UpdateButtons();
  void SaveFilter();
  void SavePlaceholderFilter();
  void DeleteFilter();
  void OnClose();
  void StoreUserFilters();
  int Ask(uint32_t stringId, const std::string& name);
  void NotifyListChanged(int32_t index);

  // Ranges and their controls.
  Range* CurrentRange();
  void AddRange(int32_t index, int32_t from, int32_t to, int32_t sensitivity, int32_t intensity);
  int32_t NextFreeIndex(int32_t index) const;
  void SelectNextRange(int32_t index);
  void DeleteRange();
  void DeleteAllRanges();
  void LoadRanges(const UserColorFilter& record);
  void ShowRecord();
  void UpdateControls();
  void OnRangeButton(int id);
  void OnValue(bool sensitivity, int code);
  void OnSensitivity(int code) { OnValue(true, code); }
  void OnIntensity(int code) { OnValue(false, code); }
  void OnResetValues();
  void OnHueEdit(int id);
  bool OnHueKey(UINT key);
  void SetWidth(bool full);

  // The hue bar.
  bool SetupHueBar();
  void PaintHueBar(HDC dc);
  /// The range's pieces, its two handles and its middle line; the current range in black.
  void DrawRange(HDC dc, const Range& range, bool current);
  void RangePieces(const Range& range, RECT pieces[2], bool* wrapped) const;
  int HitTestRange(POINT point) const;
  void RepaintBar();
  void OnButtonDown(POINT point);
  bool SetDragCursor();
  void DragRange(POINT point);
  void EndDrag();

  // The sample and the loupe.
  void TakePreviewFrame();
  void FitSampleImage();
  POINT SampleToImage(POINT inImageRect) const;
  void PaintSample(HDC dc);
  void UpdateLoupe(POINT client);
  void PaintLoupe(HDC dc);
  /// The loupe starts grey, 60 x 60 pixels of 24 bits.
  void CreateLoupe() { loupe_.assign(60 * 60 * 3, 128); }
  RECT ControlRect(int id) const;

  CSliderEx sensitivitySlider_;
  CSliderEx intensitySlider_;
  uint32_t mode_;
  uint32_t notifyId_;
  char placeholder_[34] = {};
  char defaultName_[34] = {};
  int32_t current_ = -1;
  uint32_t savePending_ = 0;
  uint32_t showSample_ = 0;
  int32_t fullWidth_ = 0, fullHeight_ = 0;
  UserColorFilter work_{};
  ColorFilterParam workParams_[kColorFilterParams] = {};

  ImageInfo54 image_{};
  double widthInches_ = 0, heightInches_ = 0;
  BITMAPINFOHEADER imageHeader_{};
  bool frameValid_ = false;
  RECT sampleRect_{}, imageRect_{};
  std::vector<uint8_t> loupe_;  // 60 x 60, 24 bits, bottom-up

  UniqueBitmap hueBar_;
  int32_t barLeft_ = 0, barTop_ = 0, barWidth_ = 0, barHeight_ = 0;
  double pixelsPerDegree_ = 1;
  std::vector<Range> ranges_;
  int32_t currentRange_ = -1;  // position in ranges_
  DragKind dragKind_ = kDragNone;
  bool dragging_ = false;
  POINT dragStart_{};
  Range dragFrom_{};
};
