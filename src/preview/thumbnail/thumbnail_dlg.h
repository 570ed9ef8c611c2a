#pragma once

// The thumbnail view: the second preview window. It asks the automatic detection for the film
// frames or documents on the preview image and shows each as a tile of its own, with its own
// marquees and adjustments; one tile at a time can be enlarged in the zoom window.

#include <windows.h>

#include <cstdint>

#include "dialogs/base_dlg.h"
#include "platform/handles.h"
#include "preview/base_preview.h"
#include "preview/thumbnail/thumb_geometry.h"

class CDTR;
class CThumbnailView;
class CThumbZoomDlg;

/// Control ids of a tile's four windows in the grid dialog: base + tile index.
inline constexpr uint32_t kTilePictureBase = 10000;
inline constexpr uint32_t kTileCheckBase = 20000;
inline constexpr uint32_t kTileMarkerBase = 30000;
inline constexpr uint32_t kTileFrameBase = 40000;

class CThumbnailDlg : public CBasePreview, public CBaseDlg {
 public:
  CThumbnailDlg(HWND previewArea, CPreviewDlg* owner, ModeScanSettings* settings);
  ~CThumbnailDlg() override;
  void DeleteThis(uint32_t flags = 1) override {
    this->~CThumbnailDlg();
    if (flags & 1) ::operator delete(this);
  }
  void UpdateState() override {}
  BOOL OnInitDialog() override { return TRUE; }

  // The preview-window protocol.
  int BuildPreview(HGLOBAL image, const ImageInfo54* info, uint32_t multiMarquee, uint32_t redraw,
                   uint32_t rotate) override;
  int DiscardImage() override;
  int LoadPreview(const char* folder, uint32_t wantZoom, uint32_t multiMarquee) override;
  int SavePreview(const char* folder, uint32_t save) override;
  void PreTranslateMessage(MSG* message, uint32_t* a, uint32_t* b) override;
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint(uint32_t hideFirst) override;
  int Show(uint32_t kind) override;
  int UpdateLuts(uint32_t kind, uint32_t reset) override;
  void ResetImageOptions() override;
  int MakeScanLuts(uint32_t kind, uint32_t mode) override;
  int RenderPreview(uint32_t kind, uint32_t renderAnew) override;
  int DeleteAllMarquees() override;
  int GetMarqueeCount() override;
  int DeleteMarquee(uint32_t which) override;
  void ShowFullView() override;
  void SetImageShown(uint32_t flag) override { ImageShown = flag; }
  void ComputeViewArea(const double* maxSize, double* out) override;
  double GetPreviewResolution() override;
  void GetImageRect(RECT* out) override;
  int GetPixelAt(POINT* point, ImageInfo54** raw, ImageInfo54** shown) override;
  int PointInImage(POINT screen, uint8_t* bgr) override;
  int GetSelectedFrameCount() override { return SelectedCount; }
  int GetItemCount() override { return SelectedCount; }
  int GetSelectionMarqueeCount() override;
  int GetFrameCount() override { return TileCount; }
  int GetScanItemCount() override { return CheckedCount; }
  MarqueeRecord* GetSelectedMarquee(uint32_t index) override;
  /// `resolution` is the scan resolution; `entry` receives a DetectionArea when not null.
  int GetMarqueeArea(uint32_t index, uint32_t resolution, double* area,
                     DetectionArea* entry) override;
  CMarqCtl* GetCurrentFrame() override;
  CMarqCtl* GetFirstFrame(uint32_t selectedOnly) override;
  CMarqCtl* GetFrame(uint32_t index, uint32_t selectedOnly) override;
  CMarqCtl* GetFirstCheckedFrame() override;
  CMarqCtl* GetCheckedFrame(uint32_t index) override;
  CMarqCtl* GetFirstFrameAll() override;
  CMarqCtl* GetFrameAll(uint32_t index) override;
  int GetImageInfo(MarqueeRecord* record, ImageInfo54* out) override;
  int SetMarqueeParam(CMarqCtl* frame, TargetSizeEntry* edited, double value, uint32_t kind,
                      MarqueeRecord** out) override;
  void EnableView(uint32_t flag) override;
  void SetStoredRect(const PreviewRectRecord* rect) override;
  int ClearStoredRect() override;
  int DrawPickMark(int x, int y) override;
  int RefreshScale() override;
  void Redisplay() override;
  int UpdateLayout() override;
  void SetReuseDetectedAreas(uint32_t flag) override { ReuseDetectedAreas = flag; }
  void SetForceDetection(uint32_t flag) override { ForceDetection = flag; }
  void SelectViewMode2() override;
  void SelectViewMode1() override;
  void SelectViewMode0() override;
  int SetScale() override { return 0; }
  void ShowFullView2() override {}
  void SetResolution(double resolution) override { Resolution = resolution; }
  double GetResolution(uint32_t) override { return Resolution; }
  int ScreenToImage(POINT*) override { return 1; }
  int CanZoom() override { return static_cast<int>(ViewMode); }
  int SetMarqueeFromArea(const PreviewAreaRecord*) override { return 1; }

  /// The frame image of the index-th checked tile read again from its work file, locked (the
  /// caller unlocks and frees it), with the record's corners; null without such a tile.
  LockedBlock GetFrameRect(uint32_t index, const MarqueeRecord* record, ImageInfo54* out) override;

  // Building, layout and work files.
  bool CreateWindows();
  bool BuildTiles(ImageInfo54* image, CDTR* detection);
  bool Layout();
  /// The grid for a client rectangle; a change of rows or columns sets the layout-changed flag.
  thumb::Grid ComputeGrid(const RECT& client);
  void SetTileSize(uint32_t viewMode);
  bool CreateTileControls();
  /// Moves the picture, check box, marker and frame of the first count tiles into their cells.
  void PlaceTileControls(int count);
  void DestroyTileControls(int count);
  void ShowTileControls(uint32_t idBase, int command);
  void EnableCheckBoxes();
  void UpdateWindowRegion();
  void EraseArea(HDC dc, const RECT& rect);
  CThumbnailView* FindCheckedTile(uint32_t index) const;
  CThumbnailView* HitTile(POINT* clientPoint, bool forPixel);
  int SaveThumbnails(const char* folder, uint32_t save);
  int LoadThumbnails(const char* folder, uint32_t zoom);
  void DeleteWorkFiles();
  bool CreateLabelFont();

  // Input, selection and scrolling.
  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void BeginDrag(HWND window, uint32_t keyFlags);
  void EndDrag(HWND window, WPARAM notification);
  void TrackDrag(HWND window);
  void UpdateCursor(POINT client);
  bool OnTileClicked(uint32_t pictureId);
  bool OnCheckBox(uint32_t checkId);
  void SelectAll();
  void DeleteCurrentMarquees();
  void MirrorSelected();
  void RotateSelected();
  CThumbnailView* SelectPrevTile();
  CThumbnailView* SelectNextTile();
  bool ToggleZoom(uint32_t pictureId);
  bool ChangeTileSize();
  int OnScroll(WPARAM code, LPARAM lParam, uint32_t kind);
  int Scroll(uint32_t kind, int amount);
  void OnTimer();
  bool IsDragging() const { return Dragging != 0; }
  bool ZoomShown() const;
  CThumbnailView* CurrentTile() const { return Current; }
  CThumbnailView* FirstTile() const { return First; }

  uint32_t ImageShown = 0;
  double Resolution = 75.0;
  double ViewArea[4] = {};
  uint32_t Dragging = 0;
  int32_t ScrollPosition = 0;
  int32_t PageHeight = 0;
  thumb::TileSize Size{};
  UniqueFont LabelFont;
  int32_t Rows = 0, Columns = 0;
  uint32_t LayoutChanged = 0;
  CThumbnailView* First = nullptr;
  CThumbnailView* Current = nullptr;
  CThumbZoomDlg* Zoom = nullptr;
  int32_t CheckedCount = 0;
  int32_t StartNumber = 0;
  int32_t TileCount = 0;
  int32_t SelectedCount = 0;
  POINT PressPoint{};
  PreviewRectRecord StoredRect{};  // what the scanner reported of the last preview
  uint32_t StoredRectPresent = 0;
  uint8_t MemoryWarningShown = 0;
  uint32_t ReuseDetectedAreas = 0;
  CDTR* Detection = nullptr;
  uint32_t ForceDetection = 0;

 private:
  void FreeTiles();
  /// A film document (the document type), for the focus and the messages of the view.
  bool IsFilm() const;
  /// The film-area condition: the marquees of a film frame are limited to the largest area.
  bool FilmAreaCondition() const;
  int TruncatedResolution();
  /// The first tile after the start number.
  CThumbnailView* TileAfterStart() const;
  bool RestoreTile(CThumbnailView* tile, const char* folder, int resolution);
  /// Walks the tiles of kind 0 (all) or 1 to 3 (selected); 0 when one has no marquee control.
  template <typename F>
  int ForTilesOfKind(uint32_t kind, F&& f);
  int ScrollBy(int amount);
  thumb::ScrollState UpdateScrollInfo(const RECT& client);
  int ScrollToSelection();
  void FocusCurrentPicture();
  CThumbnailView* DragTile(POINT* picturePoint);
  void MakeCurrent(CThumbnailView* tile);
  /// The zoom button works on one selected tile of at least two.
  void UpdateZoomButton();
  CThumbnailView* StepTile(bool forward);
  void SelectViewMode(uint32_t mode);
  CThumbnailView* dragTile_ = nullptr;
  HWND previewArea_;
  RECT cells_[thumb::kMaxTiles] = {};
};
