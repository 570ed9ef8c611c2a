#pragma once

// The marquee control of one preview image: the image and its zoom, the user's marquees, the
// mapping between inches on the scan area, image pixels and view pixels, mouse tracking and the
// rules that size a marquee from its output size or scale.

#include <windows.h>

#include <cstdint>

#include "platform/handles.h"
#include "records/marquee_record.h"
#include "records/size_entries.h"

struct ScaleLimits;

/// Left, top, right, bottom in inches.
struct InchRect {
  double left;
  double top;
  double right;
  double bottom;
};

/// The five values of a marquee's size (or original) block.
struct MarqueeSizeBlock {
  double x;
  double y;
  uint32_t units;
  double mmX;
  double mmY;
};

MarqueeSizeBlock GetSizeBlock(const MarqueeRecord& record);
MarqueeSizeBlock GetOriginalBlock(const MarqueeRecord& record);
void PutSizeBlock(MarqueeRecord* record, const MarqueeSizeBlock& block);
void PutOriginalBlock(MarqueeRecord* record, const MarqueeSizeBlock& block);

/// What a press at a view point means (DragMode).
enum DragCode : uint32_t {
  kDragDraw = 0,  // shows the drawing pen
  kDragNone = 1,
  kDragNew = 2,
  kDragMove = 3,
  kDragTop = 4,
  kDragLeft = 5,
  kDragBottom = 6,
  kDragRight = 7,
  kDragTopLeft = 8,
  kDragBottomLeft = 9,
  kDragTopRight = 10,
  kDragBottomRight = 11,
};

/// What EndTrack changed.
enum TrackResult : int {
  kTrackNothing = 0,
  kTrackNewMarquee = 1,
  kTrackMoved = 2,
  kTrackResized = 3,
  kTrackSelection = 4,
};

/// The rules of SetMarqueeParam.
enum MarqueeParamKind : uint32_t {
  kParamCropToTarget = 1,
  kParamFitToTarget = 2,
  kParamScale = 3,
  kParamByPreference = 4,
  kParamOutputWidth = 5,
  kParamOutputHeight = 6,
  kParamResolution = 7,
  kParamSourceSize = 8,
  kParamFrameArea = 9,
};

inline constexpr uint32_t kMaxMarquees = 50;

class CMarqCtl {
 public:
  CMarqCtl();
  CMarqCtl(const CMarqCtl&) = delete;
  CMarqCtl& operator=(const CMarqCtl&) = delete;
  virtual ~CMarqCtl();

  // Records.
  static void InitRecord(MarqueeRecord* record);
  static void ResetImageOptions(MarqueeRecord* record);
  static void SetCustomTarget(MarqueeRecord* record, double width, double height);
  static void InitTarget(MarqueeRecord* record, uint32_t flag);
  static void SyncSecondAdjustments(MarqueeRecord* record);
  /// Takes a record read from the settings store into a record of the list. The list's links and
  /// `Index` stay, and so do what the store does not keep: the display tables, whose empty
  /// stand-ins would draw the marquee black until its tables are made again, and the description of
  /// the pixels, which for the default record is the image the view paints.
  static void TakeStoredRecord(const MarqueeRecord& stored, MarqueeRecord* record);

  // Access.
  MarqueeRecord* GetCurrentMarquee() const { return Current; }
  uint32_t GetMarqueeCount() const { return Count; }
  uint32_t GetSelectedCount() const;
  MarqueeRecord* GetFirstMarquee() const;
  MarqueeRecord* GetLastMarquee() const;
  MarqueeRecord* GetNextMarquee(const MarqueeRecord* record) const;
  MarqueeRecord* GetPrevMarquee(const MarqueeRecord* record) const;
  MarqueeRecord* GetFirstSelected() const;
  MarqueeRecord* GetNextSelected(const MarqueeRecord* record) const;
  MarqueeRecord* GetLastSelected() const;
  MarqueeRecord* GetPrevSelected(const MarqueeRecord* record) const;
  MarqueeRecord* GetListHead() const { return Head; }
  static MarqueeRecord* GetNextInList(const MarqueeRecord* record);
  MarqueeRecord* FindByIndex(uint32_t index) const;

  // The list.
  int AddMarquee(const InchRect* rect = nullptr);
  int AddMarqueeFromImageArea(const ImageInfo54* corners = nullptr);
  int DuplicateMarquee(const MarqueeRecord* source);
  int DeleteMarquee(uint32_t index);
  int DeleteSelectedMarquees();
  void DeleteAllMarquees();
  int SelectMarquee(uint32_t index, uint32_t select, uint32_t exclusive, uint32_t toFront);
  int SelectAll();
  int SetCurrent(uint32_t index);
  int BringCurrentToFront();

  // Geometry.
  int SetRect(MarqueeRecord* record, double x0, double y0, double x1, double y1);
  int SetMarqueeGeometry(MarqueeRecord* record, double offsetX, double offsetY,
                         const MarqueeSizeBlock& size);
  void FitRectInArea(uint32_t shrink, double* x, double* y, double* width, double* height) const;
  int SetMarqueeFromImageArea(MarqueeRecord* record, const ImageInfo54& corners);
  void GetPixelRect(const MarqueeRecord* record, RECT* out, uint32_t imagePixels) const;
  void UpdatePixelRect(MarqueeRecord* record, uint32_t imagePixels = 0);
  void RotateMarquee(uint32_t angle, MarqueeRecord* record);
  void RotateRect(uint32_t angle, MarqueeSizeBlock* size, MarqueeSizeBlock* original, double* x,
                  double* y) const;
  static void RotateRecord(uint32_t angle, const MarqueeRecord& reference, MarqueeRecord* record);
  static uint32_t InverseRotation(uint32_t angle);
  void SetLimitToMaxArea(uint8_t limit) { LimitToMaxArea = limit; }

  // Drawing and tracking.
  void DrawXorRect(HDC dc, const POINT* offset, const RECT& rect, int operation) const;
  void DrawFrames(HDC dc);
  void DrawFramesChosen(HDC dc, int k);
  bool AnimateCurrent(HDC dc);
  bool AnimateChosen(HDC dc, int k);
  MarqueeRecord* HitTest(POINT p, uint32_t flag);
  uint32_t GetHitMode(POINT p, uint32_t flag);
  uint32_t HandleHit(const RECT& rect, POINT p) const;
  void BeginTrack(uint32_t keyFlags, POINT p);
  void GetMaxAreaClip(int left, int top, int right, int bottom, int startX, int startY, RECT* out);
  int Track(const POINT* offset, POINT p, HDC dc, const uint32_t* resolution);
  int EndTrack(HDC dc, const POINT* p);
  bool IsBigEnough(const RECT& rect, double scale) const;
  void MinSizePixels(SIZE* out) const;

  // Sizing rules.
  int SetMarqueeParam(TargetSizeEntry* edited, const uint32_t* resolution, double scale,
                      uint32_t kind, uint32_t placement, MarqueeRecord** record);
  void AfterResize(MarqueeRecord* record, double resolution);

  // Images and the view.
  int Init(HGLOBAL image, uint32_t multiMarquee, double width, double height, double frameWidth,
           double frameHeight, double marginLeft, double marginTop, double marginRight,
           double marginBottom, uint32_t copyToDefault);
  int LoadFullImage(HGLOBAL image, double width, double height);
  int RestoreImage(HGLOBAL image);
  int SetPreviewImage(HGLOBAL image, double offsetX, double offsetY, const MarqueeSizeBlock& size);
  int SetZoomImage(uint32_t zoom, double resolution, uint32_t integral);
  void ReleaseImages();
  void ReleaseZoomImage();
  HGLOBAL GetImage(uint32_t kind) const;
  const ImageInfo54& GetImageInfo(uint32_t kind) const;
  void GetMarqueeImageInfo(const MarqueeRecord* record, ImageInfo54* out) const;
  int LayoutView(uint32_t zoom, double resolution, int left, int top, int right, int bottom);
  int FitThumbnail(int left, int top, int width, int height);
  bool ViewToImage(POINT* p) const;
  bool ImageToView(POINT* p) const;
  bool ViewRectToImage(RECT* r) const;
  void InchesToPixels(const InchRect& in, RECT* out, uint32_t fullImagePixels) const;
  void PixelRectToInches(const RECT& p, InchRect* out) const;
  void ViewToInches(POINT p, double* x, double* y) const;
  void InchesToView(double x, double y, POINT* out) const;
  static bool MirrorImage(ImageInfo54* image);
  static bool RotateImage(ImageInfo54* image, BITMAPINFOHEADER* header, uint32_t angle);
  int MirrorAll();
  int RotateAll(uint32_t angle, uint32_t quarterTurn);
  static void RotateFrameMargins(MarqueeRecord* record, uint32_t angle);
  static void MirrorFrameMargins(MarqueeRecord* record);

  // The fields, in the order the preview parts name them. The views and the preview dialog read
  // and set several of them directly.
  LockedBlock FullImage;
  MarqueeRecord ImageRecord{};
  LockedBlock ZoomImage;
  MarqueeRecord ZoomRecord{};
  LockedBlock ViewImage;
  MarqueeRecord DefaultRecord{};
  // The view block's second copy, in the second half of ViewImage: made from the first, then the
  // rendering's image without the screen's second colour stage.
  uint8_t* ViewImage2 = nullptr;
  ImageInfo54 ViewImage2Info{};
  uint32_t ZoomShown = 0;
  uint32_t Mirrored = 0;
  uint32_t Rotation = 0;
  MarqueeRecord* Head = nullptr;
  MarqueeRecord* Current = nullptr;
  uint32_t Count = 0;
  uint32_t DragMode = kDragNone;
  uint32_t AxisLock = 0;
  double ImageResolution = 75.0;
  double ViewPpiX = 75.0;
  double ViewPpiY = 75.0;
  uint32_t MultiMarquee = 1;
  uint32_t Tracking = 0;
  uint32_t KeepAspect = 0;
  uint32_t ControlDown = 0;
  uint32_t TargetLocked = 0;
  MarqueeRecord* PrevCurrent = nullptr;
  uint32_t PrevSelectedCount = 0;
  int32_t DragStartX = 0;
  int32_t DragStartY = 0;
  RECT* DragRects = nullptr;
  RECT ViewRect{};
  RECT ImageRectInView{};
  InchRect ViewInches{};
  InchRect AreaInches{};
  UniqueBitmap FramePatterns[8];
  double MaxAreaWidth = 0;
  double MaxAreaHeight = 0;
  double MaxAreaWidthTol = 0;
  double MaxAreaHeightTol = 0;
  uint8_t LimitToMaxArea = 0;

 private:
  void Append(MarqueeRecord* record, bool clearSelection);
  void Unlink(MarqueeRecord* record);
  void RenumberAfter(uint32_t index);
  void CutToArea(MarqueeRecord* record) const;
  int AfterDelete();
  void RotateRecordRect(uint32_t angle, MarqueeRecord* record) const;
  void SetWholeArea(double width, double height);
  void CreatePatternBrushBitmap();
  void DeleteFramePatterns();
  void ConstrainDelta(int w, int h, int* dx, int* dy, RECT* working);
  void ClampDelta(int* dx, int* dy, int w, int h, RECT* working) const;
  void ApplyTargetShape(MarqueeRecord* record, RECT* rect, int dx, int dy, double resolution);
  // The steps of one tracked mouse move.
  /// The point a group move goes to: the group stays inside the image.
  POINT GroupMoveTarget(POINT p) const;
  /// A marquee's view rectangle once the drag reached `to`, from its rectangle at the start.
  RECT DraggedRect(MarqueeRecord* record, const RECT& start, POINT to, double resolution);
  /// An edge or corner drag: `moved` is the dragged corner, moved by the delta (dx, dy).
  RECT ResizedRect(MarqueeRecord* record, const RECT& start, const RECT& moved, int dx, int dy,
                   double resolution);
  /// A resize that keeps its shape does not shrink below the least marquee size.
  RECT KeptAboveLeastSize(RECT rect, const RECT& start, bool cornerRight, bool cornerBottom) const;
  /// A dragged area cut to the largest area the scanner takes.
  InchRect LimitedToMaxArea(InchRect area, POINT to) const;
  void PlaceMoved(MarqueeRecord* record, const InchRect& area);
  void PlaceResized(MarqueeRecord* record, const InchRect& area, const InchRect& drawn,
                    const ScaleLimits& limits, double resolution);
  void KeepLeastTargetScale(MarqueeRecord* record, const ScaleLimits& limits, double resolution);
  // The steps of the end of a drag, by drag kind; each gives what EndTrack changed.
  TrackResult EndClick(POINT start);
  TrackResult EndNewMarquee();
  TrackResult EndMove(POINT end, POINT start);
  TrackResult EndResize();
  int CropToTarget(MarqueeRecord* record, const TargetSizeEntry& edited, double tw, double th,
                   double resolution);
  int FitToTarget(MarqueeRecord* record, const TargetSizeEntry& edited, double tw, double th,
                  double resolution);
  int NewFromTarget(MarqueeRecord* record, TargetSizeEntry* edited, double tw, double th,
                    double resolution);
  int SetScaleRule(MarqueeRecord* record, double tw, double th, double resolution, double percent);
  int SetOutputSide(MarqueeRecord* record, TargetSizeEntry* edited, double tw, double th,
                    double resolution, uint32_t kind);
  int OnResolution(MarqueeRecord* record, double tw, double th, double resolution);
  int SetSourceSize(MarqueeRecord* record, const TargetSizeEntry& edited, double resolution);
  int FitToFrameArea(MarqueeRecord* record);
  /// A locked copy of a packed 24-bit bitmap with room for a quarter turn; 0 when the source is
  /// no such bitmap or there is no memory.
  int CopyImage(HGLOBAL source, LockedBlock* copy, ImageInfo54* info);
  int TurnLoadedPixels(ImageInfo54* image, uint8_t* block) const;
  const ImageInfo54* ShownImageInfo() const;
  bool InsideRectStrict(const RECT& r, POINT p) const;
};
