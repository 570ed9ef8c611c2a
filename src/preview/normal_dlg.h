#pragma once

// The normal view: one preview image of the whole scan area with the user's marquees, and on
// demand a zoom view of the area around the current marquee at a higher resolution.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "preview/base_preview.h"

class CDTR;

class CNormalDlg : public CBasePreview {
 public:
  CNormalDlg(HWND viewWindow, CPreviewDlg* owner, ModeScanSettings* settings);
  ~CNormalDlg() override;

  int BuildPreview(HGLOBAL image, const ImageInfo54* info, uint32_t multiMarquee, uint32_t redraw,
                   uint32_t rotate) override;
  int DiscardImage() override;
  int LoadPreview(const char* folder, uint32_t wantZoom, uint32_t multiMarquee) override;
  int SavePreview(const char* folder, uint32_t save) override;
  void PreTranslateMessage(MSG*, uint32_t*, uint32_t*) override {}
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint(uint32_t hideFirst) override;
  void FitMarqueesToDocuments() override;
  int Show(uint32_t kind) override;
  int UpdateLuts(uint32_t kind, uint32_t reset) override;
  void ResetImageOptions() override;
  int MakeScanLuts(uint32_t kind, uint32_t autoExposure) override;
  int RenderPreview(uint32_t kind, uint32_t renderAnew) override;
  int DeleteAllMarquees() override;
  int GetMarqueeCount() override;
  int DeleteMarquee(uint32_t which) override;
  void ShowFullView() override;
  void SetImageShown(uint32_t flag) override { ImageShownFlag = flag; }
  void ComputeViewArea(const double* maxSize, double* out) override;
  double GetPreviewResolution() override;
  void GetImageRect(RECT* out) override;
  int GetPixelAt(POINT* point, ImageInfo54** raw, ImageInfo54** shown) override;
  int PointInImage(POINT screen, uint8_t* bgr) override;
  int GetItemCount() override;
  int GetSelectionMarqueeCount() override;
  int GetScanItemCount() override;
  MarqueeRecord* GetSelectedMarquee(uint32_t index) override;
  int GetMarqueeArea(uint32_t index, uint32_t ignored, double* area,
                     DetectionArea* record) override;
  CMarqCtl* GetCurrentFrame() override { return MarqCtl; }
  CMarqCtl* GetFirstFrame(uint32_t) override { return MarqCtl; }
  CMarqCtl* GetFrame(uint32_t index, uint32_t) override { return index == 0 ? MarqCtl : nullptr; }
  CMarqCtl* GetFirstCheckedFrame() override { return MarqCtl; }
  CMarqCtl* GetCheckedFrame(uint32_t index) override { return index == 0 ? MarqCtl : nullptr; }
  CMarqCtl* GetFirstFrameAll() override { return MarqCtl; }
  CMarqCtl* GetFrameAll(uint32_t index) override { return index == 0 ? MarqCtl : nullptr; }
  int GetImageInfo(MarqueeRecord* record, ImageInfo54* out) override;
  int SetMarqueeParam(CMarqCtl* frame, TargetSizeEntry* edited, double value, uint32_t kind,
                      MarqueeRecord** out) override;
  void SetStoredRect(const PreviewRectRecord* rect) override;
  int ClearStoredRect() override;
  int DrawPickMark(int x, int y) override;
  int RefreshScale() override;
  void Redisplay() override;
  int SetScale() override;
  void ShowFullView2() override;
  void SetResolution(double resolution) override { FullResolution = resolution; }
  double GetResolution(uint32_t which) override;
  int ScreenToImage(POINT* point) override;
  int CanZoom() override;
  void RotatePreview(uint32_t kind, uint32_t angle, uint32_t redraw) override;
  int SetMarqueeFromArea(const PreviewAreaRecord* area) override;

  HWND ViewWindow() const { return ViewWindowHandle; }

  uint32_t ImageShownFlag = 0;
  double FullResolution = 75.0;
  double ZoomResolution = 75.0;
  double ViewArea[4] = {};
  double FullArea[4] = {};
  CMarqCtl* MarqCtl = nullptr;
  double ZoomOffsetX = 0, ZoomOffsetY = 0, ZoomSizeX = 0, ZoomSizeY = 0;
  uint32_t ZoomSizeUnits = 0;
  double ZoomSizeMmX = 0, ZoomSizeMmY = 0;
  HWND ViewWindowHandle;
  CDTR* Detection = nullptr;
  PreviewRectRecord StoredRect{};  // what the scanner reported of the last preview
  uint32_t StoredRectPresent = 0;
  uint32_t DetectionInfoPresent = 0;

  /// Zooms into the current marquee: at once with a kept zoom image, else by a zoom pre-scan.
  void ZoomIn();
  /// 0 the full view, 1 the zoom view.
  void ShowView(uint32_t zoom);
  /// Whether the zoom marquee moved by half a zoom pixel or more since the zoom scan.
  bool IsZoomMarqueeMoved(const MarqueeRecord& m) const;
  /// A marquee's place and size become the zoom geometry.
  void KeepZoomGeometry(const MarqueeRecord& m);

 private:
  /// A kept 24-bit picture fits the preview dialog's display buffer, which grows to the scanner's
  /// largest area first when needed.
  bool FitsDisplayBuffer(HGLOBAL image);
  /// What the control was set up with for this scanner, without its images, list or turn.
  static void CopyControlSettings(const CMarqCtl& from, CMarqCtl* to);
  /// The stored marquees, their turn and the mirror flag into a control that holds the kept
  /// pictures; selected gets the Index to select (-1 none). False for a damaged store.
  bool ReadStoredMarquees(CMarqCtl* ctl, bool fromSettingFile, int32_t* selected);
  // The steps of loading a kept preview into a control of its own.
  /// The detection object with what it kept of the last preview; false (after the error box)
  /// without memory.
  bool StartDetection();
  /// The kept full picture and its stored record into the control; false when either is missing
  /// or unfit.
  bool LoadFullImage(const char* folder, uint32_t multiMarquee, CMarqCtl* ctl,
                     MarqueeRecord* fullRecord);
  /// The kept zoom picture, when there is a fit one; viewMode becomes the view to show. False
  /// only when the zoom view was asked for and cannot be had, or the picture cannot be taken.
  bool LoadZoomImage(const char* folder, uint32_t wantZoom, CMarqCtl* ctl, uint32_t* viewMode);
  bool ShowStoredView(CMarqCtl* ctl, uint32_t viewMode);
  /// The resolutions of the full and zoom pictures; false when one that is there has none.
  static bool StoredResolutions(const CMarqCtl& ctl, uint32_t viewMode,
                                const MarqueeRecord& fullRecord, double* full, double* zoom);
  /// The stored settings of new marquees, else those of the control the view had.
  static void TakeStoredDefaults(CMarqCtl* ctl, const CMarqCtl* source);
  /// ReadStoredMarquees, which keeps the zoom geometry as it was when the store is damaged.
  bool ReadStoredMarqueesKeepingZoom(CMarqCtl* ctl, bool fromSettingFile, int32_t* selected);
  /// The loaded control, which the view takes ownership of, replaces the view's own.
  void AdoptLoadedControl(CMarqCtl* ctl, uint32_t viewMode, double fullResolution,
                          double zoomResolution, const MarqueeRecord& fullRecord);
  /// The restored preview is selected, turned and shown with its tables and tool buttons.
  void ShowLoadedPreview(int32_t selected);
  /// Some marquee was zoomed and has not moved since: the zoom picture is worth keeping.
  bool HasUnchangedZoomMarquee() const;
  /// The zoom geometry follows a turn of the image by angle.
  void RotateZoomGeometry(uint32_t angle);
  /// The marquee for the document under the whole image, or each selected marquee snapped to
  /// the document under it.
  void FitShownImage(const double area[4], int resolution);
  void FitSelectedMarquees(const double area[4], int resolution);
  bool FitSelectedMarquee(const double area[4], int resolution, MarqueeRecord* record);
  /// Detects the document in the displayed image and adds a marquee for it.
  void FitWholeImage(const double area[4], ImageInfo54 image, int resolution);
  /// The new marquee of a whole-image fit becomes current and alone selected.
  void InitFittedMarquee();
  /// A marquee just added gets its tables, and the settings, tool buttons, view and status bar
  /// show it.
  void ShowAddedMarquee();
  /// True when the marquee lies wholly inside the image.
  bool IsInsideImage(const MarqueeRecord& record) const;
  /// The marquee takes the detected area and starts from fresh corrections.
  void FitMarqueeToArea(MarqueeRecord* record, const ImageInfo54& corners);
  /// The document found in a region of the image in view; false when none can be looked for.
  bool DetectDocumentArea(const double area[4], const ImageInfo54& image, int resolution,
                          ImageInfo54* corners);
  void DrawView();
  bool TranslateMousePoint(HWND window, LPARAM lParam, POINT* out);
  void UpdateCursor();
  void OnLButtonDown(HWND window, WPARAM wParam, LPARAM lParam);
  void OnMouseMove(HWND window, LPARAM lParam);
  void OnLButtonUp(HWND window, LPARAM lParam);
  /// The width in pixels of the displayed image, as the control now holds it.
  void UpdateImagePixelWidth();
  void RotateLeft();
  void RotateRight();
  /// One step of the frame animation; the pixel information clears once the pointer left.
  void OnTimer();
  /// Film in a holder that uses only part of the film area: marquees stay within that part.
  bool IsLimitedFilmArea() const;
  void ZoomCheck();
  /// The marquee takes automatic exposure as the configuration has it; when that is off it
  /// takes the whole image's reset flag if orDefaultReset is set, else keeps its own.
  void TakeCorrection(MarqueeRecord* marquee, bool orDefaultReset);
  /// The exposure flags and tables of a new image: the whole image keeps its flags in the zoom.
  void BuildTablesAfterScan(bool firstBuild, uint32_t keptAutoExposure, uint32_t keptReset);
  /// What a new image of the full view changes in a control that had one before.
  void StartAfterNewImage();
  /// The detection object, made and initialised when there is none; false without memory.
  bool MakeDetection();
  /// The zoom view shows edge bands, which follow the zoomed area.
  bool EdgeFillShown() const;
  /// Draws the marquees again after an edit and puts back the kept rendering of the whole image.
  void RefreshAfterEdit();
  void SelectAllMarquees();
  void DeleteSelected();
  void DuplicateCurrentMarquee();

  /// The last rendering of the whole image, put back while only marquees change.
  std::vector<uint8_t> WholeRendering;
};
