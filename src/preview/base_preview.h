#pragma once

// The protocol of the two preview windows (the normal view and the thumbnail view). The preview
// dialog reaches the shown image, its marquee controls and their records only through these
// operations; their order is fixed.

#include <windows.h>

#include <cstdint>

#include "platform/handles.h"
#include "records/marquee_record.h"
#include "records/size_entries.h"
#include "vkui/iif.h"

class CPreviewDlg;
class CMarqCtl;
struct ModeScanSettings;

/// Draws the mark of a picked point with its tip on (x, y) of a device context; false when the
/// mark cannot be loaded.
bool DrawPickIcon(HDC dc, int x, int y);

/// An area in inches with a turn, for SetMarqueeFromArea.
struct PreviewAreaRecord {
  double left;
  double top;
  double right;
  double bottom;
  double angle;
};

class CBasePreview {
 public:
  CBasePreview(CPreviewDlg* owner, ModeScanSettings* settings);
  CBasePreview(const CBasePreview&) = delete;
  CBasePreview& operator=(const CBasePreview&) = delete;
  // 0: deleting destructor.
  virtual ~CBasePreview();
  // 1
  virtual int BuildPreview(HGLOBAL image, const ImageInfo54* info, uint32_t multiMarquee,
                           uint32_t redraw, uint32_t rotate) = 0;
  /// Drops the shown image with its marquees, tiles and work files; the view itself stays for the
  /// next image.
  virtual int DiscardImage() = 0;
  virtual int LoadPreview(const char* folder, uint32_t wantZoom, uint32_t multiMarquee) = 0;
  virtual int SavePreview(const char* folder, uint32_t save) = 0;
  // 5
  virtual void PreTranslateMessage(MSG* message, uint32_t* a, uint32_t* b) = 0;
  virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual void Paint(uint32_t hideFirst) = 0;
  virtual void FitMarqueesToDocuments() {}
  virtual int Show(uint32_t kind) = 0;
  // 10
  virtual int UpdateLuts(uint32_t kind, uint32_t reset) = 0;
  virtual void ResetImageOptions() = 0;
  virtual int MakeScanLuts(uint32_t kind, uint32_t autoExposure) = 0;
  virtual int RenderPreview(uint32_t kind, uint32_t renderAnew) = 0;
  virtual int DeleteAllMarquees() = 0;
  // 15
  virtual int GetMarqueeCount() = 0;
  virtual int DeleteMarquee(uint32_t which) = 0;
  virtual void ShowFullView() = 0;
  virtual void Reserved18(uint32_t) {}
  virtual void SetImageShown(uint32_t flag) = 0;
  // 20
  virtual void ComputeViewArea(const double* maxSize, double* out) = 0;
  virtual double GetPreviewResolution() = 0;
  virtual void GetImageRect(RECT* out) = 0;
  virtual int GetPixelAt(POINT* point, ImageInfo54** raw, ImageInfo54** shown) = 0;
  virtual int PointInImage(POINT screen, uint8_t* bgr) = 0;
  // 25
  virtual int GetSelectedFrameCount() { return 1; }
  virtual int GetItemCount() { return 0; }
  virtual int GetSelectionMarqueeCount() = 0;
  virtual int GetFrameCount() { return 1; }
  virtual int GetScanItemCount() = 0;
  // 30
  virtual MarqueeRecord* GetSelectedMarquee(uint32_t index) = 0;
  // record, when given, receives the scanner's part of the area: a detected frame's entry, or
  // zeros for a drawn marquee.
  virtual int GetMarqueeArea(uint32_t index, uint32_t ignored, double* area,
                             DetectionArea* record) = 0;
  virtual CMarqCtl* GetCurrentFrame() = 0;
  virtual CMarqCtl* GetFirstFrame(uint32_t selectedOnly) = 0;
  virtual CMarqCtl* GetFrame(uint32_t index, uint32_t selectedOnly) = 0;
  // 35
  virtual CMarqCtl* GetFirstCheckedFrame() = 0;
  virtual CMarqCtl* GetCheckedFrame(uint32_t index) = 0;
  virtual CMarqCtl* GetFirstFrameAll() = 0;
  virtual CMarqCtl* GetFrameAll(uint32_t index) = 0;
  virtual int GetImageInfo(MarqueeRecord* record, ImageInfo54* out) = 0;
  // 40
  virtual int SetMarqueeParam(CMarqCtl* frame, TargetSizeEntry* edited, double value, uint32_t kind,
                              MarqueeRecord** out) = 0;
  virtual void EnableView(uint32_t) {}
  /// The frame image of a checked frame read again, locked, with the record's corners; the
  /// caller unlocks and frees it. Only the thumbnail view keeps frame images.
  virtual LockedBlock GetFrameRect(uint32_t, const MarqueeRecord*, ImageInfo54*) { return {}; }
  virtual void SetStoredRect(const PreviewRectRecord* rect) = 0;
  virtual int ClearStoredRect() = 0;
  // 45
  virtual int DrawPickMark(int x, int y) = 0;
  virtual int CheckCurrentFrame() { return 1; }
  virtual int RefreshScale() = 0;
  virtual int GetImagePixelWidth() { return ImagePixelWidth; }
  virtual void Redisplay() = 0;
  // 50
  virtual int UpdateLayout() { return 1; }
  virtual void SetReuseDetectedAreas(uint32_t) {}
  virtual void SetForceDetection(uint32_t) {}
  virtual void SelectViewMode2() {}
  virtual void SelectViewMode1() {}
  // 55
  virtual void SelectViewMode0() {}
  virtual int SetScale() = 0;
  virtual void ShowFullView2() = 0;
  virtual void SetResolution(double resolution) = 0;
  virtual double GetResolution(uint32_t which) = 0;
  // 60
  virtual int ScreenToImage(POINT* point) = 0;
  virtual int CanZoom() = 0;
  /// How RotatePreview turns the view.
  enum RotationKind : uint32_t {
    kRotateBy = 0,        // by the angle given
    kRotateToOwner = 1,   // to the rotation the owning dialog holds
    kRotateToStored = 2,  // to the rotation kept for the normal view
    kRotateUpright = 3,   // back to no rotation
  };
  virtual void RotatePreview(uint32_t, uint32_t, uint32_t) {}
  virtual int SetMarqueeFromArea(const PreviewAreaRecord* area) = 0;

  void SetLastPoint(int x, int y) {
    LastPixelX = x;
    LastPixelY = y;
  }

  CPreviewDlg* Owner;
  ModeScanSettings* Settings;
  uint32_t ViewMode = 0;  // 0 full view, 1 zoom view
  uint32_t SizingFlag = 0;
  int32_t LastPixelX = 0;
  int32_t LastPixelY = 0;
  int32_t ScanProgressCount = 0;
  int32_t ImagePixelWidth = 0;
};
