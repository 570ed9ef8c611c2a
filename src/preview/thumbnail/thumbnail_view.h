#pragma once

// One tile of the thumbnail view: the picture of one detected frame with its own marquee control,
// the four controls that show it (picture, numbered check box, mirror marker, cell frame), the
// frame's detection area and its full-resolution image, kept in a work file and in memory.

#include <windows.h>

#include <cstdint>

#include "dialogs/base_dlg.h"
#include "platform/handles.h"
#include "vkui/detection.h"
#include "vkui/fit.h"

class CPreviewDlg;
class CMarqCtl;
struct MarqueeRecord;

class CThumbnailView : public CBaseDlg {
 public:
  explicit CThumbnailView(CPreviewDlg* owner);
  CThumbnailView(const CThumbnailView&) = delete;
  CThumbnailView& operator=(const CThumbnailView&) = delete;
  void DeleteThis(uint32_t flags = 1) override {
    this->~CThumbnailView();
    if (flags & 1) ::operator delete(this);
  }
  void UpdateState() override {}
  BOOL OnInitDialog() override { return FALSE; }

  /// Builds the tile from a packed 24-bit frame image; margins are top, bottom, left, right.
  bool Init(HGLOBAL frameImage, uint32_t frameNumber, const DetectionArea& area, int resolution,
            double frameWidth, double frameHeight, const double margins[4]);
  bool SetControls(HWND holder, uint32_t pictureId, uint32_t checkId, uint32_t markerId,
                   uint32_t frameId, const RECT& cell);
  void SetCurrentFlag(uint32_t, uint8_t flag) { CurrentFlag = flag; }
  bool SetSelected(uint32_t, uint32_t flag);
  uint32_t ToggleCheck();
  /// Sets the checked flag and the check box.
  void SetChecked(uint32_t flag);
  bool HasPictureId(uint32_t id) const { return PictureId != 0 && PictureId == id; }
  bool HasCheckId(uint32_t id) const { return CheckId != 0 && CheckId == id; }
  uint32_t GetCheckId() const { return CheckId; }
  CMarqCtl* GetMarqCtl() const { return MarqCtl; }
  const DetectionArea& GetArea() const { return Area; }
  bool HasArea() const { return AreaPresent != 0; }
  const char* GetWorkPath() const { return WorkPath; }
  void GetFrameGeometry(double* width, double* height, double* margins) const;
  void GetImageInfo(ImageInfo54* out) const { *out = FrameInfo; }
  LockedBlock LoadWorkImage(ImageInfo54* out);
  bool PrepareWorkFolder(HGLOBAL image);
  void GetPictureScreenRect(RECT* out) const;
  void GetPictureOrigin(POINT* out) const;
  void FitPicture(int imageWidth, int imageHeight);
  bool RefitImage(int resolution);
  void Redraw();
  void Paint(HDC dc, uint32_t paintIntoDialog);
  bool DrawImage(HDC dc);
  /// The square around the picture and the outlines of its marquees, on the drawing's canvas.
  void DrawPictureOutlines(HDC memory);
  /// The tile's number on its check box (or label) and its mirror marker.
  void ShowTileControls();
  /// The work file shrunk to the picture control's height; empty, after telling the user when
  /// it was read, when either step fails.
  GlobalBlock ShrunkWorkImage();
  void DrawFrame(HDC dc);
  bool DrawMarker(const DRAWITEMSTRUCT* draw);
  void ToggleMirror(uint32_t redraw);
  void Rotate90(uint32_t redraw, uint32_t fitted);
  void InvalidateAround();
  void InvalidateAroundFitted();
  int DeleteCurrentMarquee();
  bool ReleaseMarqCtl();
  /// The window that holds the tile's controls.
  HWND Holder() const { return holder_; }
  /// Corner points of a record in the frame image (turned back, mirrored back, limited).
  void MarqueeImageInfo(const MarqueeRecord* record, int resolution, ImageInfo54* info) const;
  /// The frame without its margins, in the same corner form.
  void FrameAreaInfo(const MarqueeRecord* record, int resolution, ImageInfo54* info) const;

  CThumbnailView* Prev = nullptr;
  CThumbnailView* Next = nullptr;
  CPreviewDlg* Owner;
  uint32_t FrameNumber = 0;
  uint32_t PictureId = 0, CheckId = 0, MarkerId = 0, LabelId = 0, FrameId = 0;
  uint32_t Checked = 1;
  uint8_t CurrentFlag = 0;
  uint32_t PaintIntoDialog = 0;
  uint32_t Selected = 0;
  RECT Cell{};
  RECT Picture{};
  CMarqCtl* MarqCtl = nullptr;
  char WorkPath[MAX_PATH] = {};
  DetectionArea Area{};
  uint32_t AreaPresent = 0;
  LockedBlock FrameImage;
  ImageInfo54 FrameInfo{};
  double FrameWidth = 0.0, FrameHeight = 0.0;
  double Margins[4] = {};  // top, bottom, left, right

 protected:
  /// Deleted through DeleteThis.
  virtual ~CThumbnailView();
  void ReportError(uint32_t code);
  /// Invalidates the holding window except a cut-out placed as a w x h picture centred on the
  /// cell (raised by 4 pixels).
  void InvalidateAroundSize(int w, int h, int cutWidth, int cutHeight);
  void SetHolder(HWND holder) { holder_ = holder; }

 private:
  HWND holder_ = nullptr;
};
