#pragma once

// The modeless preview dialog "UI_PREVIEW" that every mode dialog owns: the preview of the scan
// area in the normal or the thumbnail view, the tool buttons around it and the status bar. Mode
// dialogs and views reach the marquees through it; while no view exists its default marquee
// control stands for the whole scan area.

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/base_dlg.h"
#include "imaging/preview/preview_image.h"
#include "preview/base_preview.h"
#include "records/marquee_record.h"
#include "records/preview_settings.h"
#include "records/size_entries.h"

class CMarqCtl;
class CMessageDlg;
class CNormalDlg;
class CDensitometerDlg;
class CThumbnailDlg;
class PreviewOwner;
struct ModeScanSettings;
struct ScanBlock;

class CPreviewDlg final : public CBaseDlg {
 public:
  CPreviewDlg(HWND parent, PreviewOwner* owner, ModeScanSettings* settings);
  CPreviewDlg(const CPreviewDlg&) = delete;
  CPreviewDlg& operator=(const CPreviewDlg&) = delete;
  void DeleteThis(uint32_t flags = 1) override {
    this->~CPreviewDlg();
    if (flags & 1) ::operator delete(this);
  }

  // Opening and closing.
  uint32_t InitDefaultMarqCtl();
  uint32_t Create(uint32_t kind);
  void Close(uint32_t discard, uint32_t endFeed);
  /// Makes the default control the whole area for the next start, with the image options of the
  /// closing view's current marquee, plain adjustments and a scale of 100 %. Nothing without the
  /// scanner's largest area.
  void KeepDefaultMarqueeForNextStart();
  /// The scanner's largest area (width, height in inches) for the mode's document type, source
  /// and film type, or null.
  const double* CurrentMaxScanArea();
  BOOL OnInitDialog() override;
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The messages of the window, one handler each.
  /// Hands a message to the current view; 0 without one.
  INT_PTR ForwardToView(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnWindowPosChanged(HWND window, const WINDOWPOS* pos);
  void OnEnable(bool enabled);
  void OnGetMinMaxInfo(MINMAXINFO* info);
  void OnClose();
  INT_PTR OnDrawItem(DRAWITEMSTRUCT* draw);
  void OnNotify(const NMHDR* header);
  INT_PTR OnCtlColorButton(HWND window, HWND control);
  INT_PTR OnCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnSizing(HWND window, RECT* r);
  void OnExitSizeMove(HWND window);
  void PreTranslateMessage(MSG* message, uint32_t* a, uint32_t* b);
  /// Fills Placement: the given place kept inside the work area, or without one a place beside
  /// the owner sized for the scanner's largest area.
  void ComputePlacement(const POINT* position, int width, int height);
  /// Moves the window to the stored place, or to the computed one when none is stored, and fits
  /// the view into it; with swap the picture is fitted lying on its other side, as it will after
  /// a quarter turn.
  void RelayoutFromSettings(uint32_t swap = 0);
  int MessageBoxById(uint32_t stringId, uint32_t number, uint32_t style, uint32_t refresh);
  int ShowError(uint32_t code);
  /// While a box or a modal step of the preview is up, the owner mode dialog and the densitometer
  /// take no input and the scanner's Scan button is off; all three come back on every path.
  class OthersHeld {
   public:
    explicit OthersHeld(CPreviewDlg& preview);
    ~OthersHeld();
    OthersHeld(const OthersHeld&) = delete;
    OthersHeld& operator=(const OthersHeld&) = delete;

   private:
    void Enable(bool on, uint8_t scan);
    CPreviewDlg& preview_;
    uint8_t scanWas_ = 1;
  };

  /// The per-user folder of the preview's work files, made when missing; 0 when it cannot be.
  uint32_t MakeWorkFolder();
  /// Deletes the preview's bitmaps in the work folder (nothing without a folder); with
  /// storeMarquees, keeps the default control's records as the stored view marquees.
  uint32_t DeleteWorkFiles(uint32_t storeMarquees);
  /// Shows the preview kept at the last close, without scanning; 1 when it was shown or the
  /// window was closed again cleanly, 0 when nothing was tried or the window could not be had.
  uint32_t RestorePreview();
  /// The zoom view is asked of the normal view only when it was shown at the last close and its
  /// picture was kept.
  uint32_t NormalZoomKept();
  /// Loads the kept copy and the stored views from the work folder; 1 when the views loaded.
  /// blank is 1 after a job's blank page was made, fullImage 1 when the kept copy was read.
  uint32_t LoadStoredViews(uint32_t detect, bool job, uint32_t normalZoom, uint32_t* blank,
                           uint32_t* fullImage);
  /// The blank page of the size a job's setting file names, written as the kept preview.
  uint32_t MakeJobBlankPreview();
  /// The restored views shown: the scanner's preview rectangle, the tools and the layout.
  void ShowRestoredPreview(uint32_t zoom);
  /// The end of a restore that showed nothing: error 32 tells of a kept preview that could not be
  /// read, the stored marquee settings go to the default control and the window closes.
  void FailRestore();
  /// Shows a white preview of the area (left, top, right, bottom in inches; null: the largest scan
  /// area), written as the work folder's "FULL.bmp" when writeFile is 1; 1 when shown, also when
  /// there is nothing to show it in.
  uint32_t MakeBlankPreview(const double* area, uint32_t writeFile);

  // Routing to the current view, with the default marquee control as the fall-back.
  CMarqCtl* GetCurrentFrame();
  CMarqCtl* GetFirstFrame(uint32_t checkedOnly);
  CMarqCtl* GetFrame(uint32_t index, uint32_t checkedOnly);
  CMarqCtl* GetFirstFrameAll();
  CMarqCtl* GetFrameAll(uint32_t index);
  int GetItemCount();
  int GetImageInfo(MarqueeRecord* record, ImageInfo54* out);
  int DeleteMarquee(uint32_t kind);
  int ResetImageOptions();
  int UpdateLuts(uint32_t kind, uint32_t reset);
  int MakeScanLuts(uint32_t kind, uint32_t value);
  int CanZoom();
  uint32_t GetViewMode();
  void SetScanProgress(int32_t index);
  void GetLastPixelPoint(POINT* out);
  double GetDisplayRatio();
  void SetStoredRect(const PreviewRectRecord* rect);
  void ClearStoredRect();
  /// The view of the kind that is not shown: the thumbnail view in the normal kind, else the
  /// normal view.
  CBasePreview* OtherKindView();
  int ThumbnailHasFrame();
  int NormalHasFrame();
  /// The kind of document the thumbnail view's detection found; without one, the kind the last
  /// preview kept.
  uint16_t GetDocumentKind();

  // State.
  uint32_t HasWindow() const { return Window() != nullptr; }
  uint32_t IsBlankPreview() const { return BlankPreview; }
  uint32_t GetPreviewType() const { return Settings.ActiveMode; }
  uint32_t GetFullAreaFlag() const { return FullAreaFlag; }
  /// The professional pane's tool-state words for this window's preview type; 0 outside
  /// professional mode.
  uint32_t GetToolStateA() const;
  uint32_t GetToolStateB() const;
  uint32_t GetConfigChangeB() const { return ConfigChangeB; }
  /// The focus button shows the near or the far icon by where the lens stands.
  void DrawFocusToggleButton(const DRAWITEMSTRUCT* draw);
  /// The stored default marquee into the default control's record; 1 when read.
  uint32_t LoadDefaultMarquee();
  /// Stores the default control's record as the default marquee; 1 when done.
  uint32_t SaveDefaultMarquee(uint32_t flag);
  uint32_t IsOwnerBusy();
  void SetConfigFlags(uint32_t a, uint32_t b) {
    ConfigChangeA = a;
    ConfigChangeB = b;
  }

  // Owner forwarders.
  void ShowMarqueeSettings(CMarqCtl* frame);
  void NotifyMarqueeChanged(CMarqCtl* frame);
  void RotateOwner(int32_t angle);
  void GetOwnerRotation(int32_t* out);
  uint32_t CanScanArea(uint32_t* a, uint32_t* b);
  void UpdateBookSpineCheck();

  // Picked point, drawing and tables.
  int SetPickedPoint(const POINT* client, uint32_t c0, uint32_t c1, uint32_t c2);
  void ClearPickedPoint();
  uint32_t GetPickedPoint(POINT* out);
  uint32_t GetPickedColor(uint32_t* out);
  MarqueeRecord* GetMarqueeAtPickedPoint();
  void PaintView(uint32_t flag);
  uint32_t Redraw(uint32_t kind);
  void MakeMarqueeLut(CMarqCtl* frame, MarqueeRecord* marquee, uint32_t reset);
  uint32_t SetMarqueeParam(CMarqCtl* frame, TargetSizeEntry* edited, double value, uint32_t kind,
                           MarqueeRecord** record);

  /// Draws a marquee's part of the displayed image (the whole image for a control's default
  /// record) from the unprocessed copy through the marquee's tables.
  void RenderMarqueeImage(CMarqCtl* frame, MarqueeRecord* marquee);
  /// The parameters of the sharpness filter that the scanner gives for a marquee.
  struct FocusParameters {
    FocusLevels levels;
    uint32_t block[8];
    uint32_t settings[3];
  };
  /// Asks the scanner for the sharpness filter's parameters; false when it gives none.
  bool MakeFocusLevels(uint32_t level, uint32_t documentType, uint32_t filmType,
                       int32_t screenGamma, uint32_t imageType, uint32_t resolution,
                       const LutSet* tables, FocusParameters* out);
  /// Which colour filter the preview draws: one of a filter of the filter library, a plain
  /// drop-out channel, or the enhancement filter's colour; all 0 without colour filters.
  void GetFilterMode(uint32_t* library, uint32_t* standard, uint32_t* dde);
  /// Draws the drop-out of a grey or line-art marquee in the work buffer.
  void ApplyColorFilterPreview(CMarqCtl* frame, MarqueeRecord* marquee);
  /// Draws the mode's drop-out (or colour-enhance) filter of the filter library on the work
  /// buffer; false when the choice is none of the library's or the library refused.
  bool ApplyLibraryFilter(CMarqCtl* frame, MarqueeRecord* marquee, bool dropOut);
  /// Fills the configured edge bands of a shown image in the mode's edge-fill colour; false
  /// without an image or a frame.
  bool FillEdgeMargins(ImageInfo54* image);
  /// The edge bands of the zoom view: what of the configured edges lies inside the zoomed area.
  /// 0 done, -1 without owner, scanner, view or frame.
  int32_t ComputeEdgeMargins();
  void RotateEdgeMargins(int32_t angle);
  /// Keeps the rendering of the whole image (a control's default record) in a view's buffer.
  void KeepWholeImage(CMarqCtl* frame, const MarqueeRecord* whole, std::vector<uint8_t>* kept);
  /// Puts a kept rendering of the whole image back without processing; false when there is
  /// none of the image's size, which is then rendered anew.
  bool RestoreWholeImage(CMarqCtl* frame, MarqueeRecord* whole, const std::vector<uint8_t>& kept);
  /// Exchanges the first and third byte of every pixel of a 24-bit image.
  static void SwapRedBlue(ImageInfo54* image);
  /// Draws a 24-bit image (blue, green, red) from the named profile into the screen's through
  /// the system's colour management; the rows read back, 0 when it is not offered.
  static int CreateDisplayColorSpace(const char* profile, ImageInfo54* image);
  /// Brings the display of a 24-bit image to the screen's colour space; 1 when done or not needed.
  uint32_t TransformForDisplay(ImageInfo54* image, uint32_t secondStage);
  /// The resolution of a full-view pre-scan: 75 with fast preview, else 150 for reflective
  /// documents and 300 for film.
  double PreviewResolutionForFullView();
  uint32_t ScanResolution();
  bool IsFilmDocument();
  /// The id of the film type the scan settings choose (0 negative strip, 3 colour negative, 4
  /// monochrome film, ...); 0 without settings or list. It matters only for film documents.
  static uint32_t FilmTypeId(const ModeScanSettings* settings);
  /// The id of the document source the scan settings choose (0 flatbed, 4 photo feeder, ...):
  /// their "Document Source" is a position in the scanner's list. 0 without settings or list.
  static uint32_t DocumentSourceId(const ModeScanSettings* settings);
  /// The window's place and size become `r` (screen); the tools, the status bar and the view
  /// follow it. 1.
  uint32_t OnResize(const RECT* r);
  /// OnResize for the window's present rectangle.
  void OnResize();
  /// Moves the window to x, y, w, h (unless minimised), lays the tabs and the tool column out in
  /// it and sets PreviewRect: the whole room in the thumbnail kind, else the size of the picture
  /// fitted into the room with its proportions. `saved` (left, top, width, height; null or width
  /// 0 for none) is the rectangle the view was last given; zoom says which view it is for.
  void LayoutPreviewArea(int32_t x, int32_t y, int32_t w, int32_t h, const int32_t* saved,
                         uint32_t zoom, uint32_t swap);
  /// PreviewRect becomes the whole room for the view; the arguments, the window's place and size,
  /// are those the controls already follow.
  void SetPreviewRectFromSize(int32_t x, int32_t y, int32_t w, int32_t h);
  /// Centres the view control with its frame on PreviewRect's size in the room; 0 without a
  /// current window.
  uint32_t PlaceNormalView();
  /// Fits the view again to the window as it stands, for the full (0) or the zoom view (1).
  void RelayoutView(uint32_t viewMode);
  /// Placement becomes the window's rectangle.
  void TakeWindowPlacement();
  /// The room for the view in client coordinates: below the tabs, left of the tool column,
  /// above the status bar.
  RECT ViewRoom();
  /// Moves the view control, without repainting it, to stand with that size centred in the
  /// room; its top left corner.
  POINT PlaceViewControl(int width, int height);
  /// Invalidates the client area outside a control (its border kept out too).
  void InvalidateAroundControl(int control, BOOL erase);
  /// The tool column at the right edge and the tabs across the rest of the width.
  void PlaceFrameControls();
  /// Seven dialog units in pixels, the margin of every edge.
  int DialogMargin() const;
  /// The three parts of the status bar for its present width.
  void SetStatusParts();
  /// Keeps the densitometer, help and focus tools at the foot of the tool column, whose bottom
  /// edge is given in client coordinates.
  void PlaceToolButtons(int bottom);
  /// Leaves the zoom pre-scan's view; with full, also selects the source's largest area on the
  /// scanner and lays the view out again. 0 without a window or in the thumbnail kind.
  uint32_t ResetView(uint32_t full, uint32_t);
  /// Turns the normal preview by 0, 90, 180 or 270 degrees clockwise, and the owner with it.
  void SetRotation(int32_t angle);

  /// Marks the next pre-scan as the zoom scan and shows the zoom tools; false while the scanner
  /// is busy.
  bool StartZoomPreview();

  // The final scan.
  /// Sends the parameters of the scan of every selected marquee, item i last; count gets the
  /// number of items. The result of the last set sent, or 0 when the scan must not start.
  uint32_t ScanAll(uint32_t item, int32_t* count, ScanBlock* block, uint32_t fileSaving);
  /// The marquee's output rectangle in pixels for the scanner when its target is shown in pixels;
  /// false only when the largest area cannot be read.
  bool SetScanPixelRect(const MarqueeRecord* marquee, ScanBlock* block);
  void FillMarqueeScanBlock(CMarqCtl* frame, MarqueeRecord* marquee, uint32_t item,
                            ScanBlock* block);
  /// The questions before images go to the host: one larger than most applications open, and
  /// several images at once. False when the user stops.
  bool ConfirmHostImages(int32_t items, const ScanBlock* block);
  /// Hands the scanner the marquee's part of the preview as shown, for image type 2 only; 1 when
  /// attached.
  uint32_t AttachAreaImage(CMarqCtl* frame, MarqueeRecord* marquee, uint32_t item,
                           ScanBlock* block);
  /// Switches off what the scanner cannot combine before a parameter set goes out. Home mode offers
  /// one of dust removal and infrared dust removal: the latter when the scanner has it
  /// (`infrared`).
  static void CleanUpOptions(ScanBlock* block, bool home, bool infrared);
  /// Takes the display buffer, or the tile's picture, back once the scanner has copied the
  /// attached area image.
  void ReleaseAreaImage(ScanBlock* block);
  /// The limits of office mode's second image, checked once its parameters are set, at the
  /// higher of the marquee's two resolutions; descreening says whether any item of the scan is
  /// descreened. False after showing the error of the first limit passed.
  bool SecondImageFits(const ScanBlock& block, const MarqueeRecord& marquee, bool reflective,
                       bool descreening, double processingLimit);
  /// Warns of a resolution above the scanner's own; false unless the user goes on.
  bool ConfirmResolution(const ScanBlock* block);

  /// The scanner's counter of a scan of several areas: the text "(number/total)", and the
  /// number with the total of the parameter set sent next. 1 sent, 0 refused.
  uint32_t SetFrameCounterText(int32_t total, int32_t number);
  uint32_t ClearFrameCounterText();
  uint32_t SetAreaNumber(uint16_t total, uint16_t number);
  uint32_t ClearAreaNumber();

  // Pre-scan.
  /// Sends the parameters of a pre-scan of the whole area (zoom 0) or around the current marquee
  /// (zoom 1); 1 when the scanner took them.
  uint32_t PreparePreviewScan(ScanBlock* block, uint32_t zoom);
  /// Before a pre-scan of the thumbnail kind: the work folder of the process, where the tiles go,
  /// can be written and its drive holds a bitmap of the area. False after telling the user; a
  /// folder that cannot be written is replaced by the temporary folder for the next attempt.
  bool CheckTileFolder(const ScanBlock& block);
  uint32_t BeginPreviewScan();
  static uint8_t WINAPI PreviewScanCallback(uint32_t event, void* first, void* second);
  bool OnImageHeader(const ScanImageRecord* header, const WriterPalette* palette);
  /// Copies a band of rows, sent top-down, into the bottom-up pre-scan bitmap; false for a band
  /// without its record or reaching outside the image.
  bool CopyBand(const uint8_t* data, const ScanBandRecord* band);
  /// Hands the received image to the current view, or restores the last one after a cancel.
  uint32_t EndPreviewScan();
  /// The display buffer gets the current frame's image back, as it was before a pre-scan that
  /// brought none; false without a frame image.
  bool RestoreDisplayFromFrame();
  /// The zoom pre-scan is over: the full view again, and the tabs off until the preview is.
  void LeaveZoomPrescan();
  /// The image options chosen before the first preview go to its marquees: in home mode to all
  /// of them, in the normal kind of the other modes to the current one.
  void CopyFirstPreviewOptions();
  /// The focus position after a pre-scan: the one the user chose becomes the marquee's (with a
  /// new image), or the current marquee's is shown again.
  void ShowFocusAfterPreview(bool newPreview);
  uint32_t AllocDisplayBuffer();
  void FreeDisplayBuffer();
  uint32_t ResizeDisplayBuffer(const ScanBlock* block);
  uint32_t KeepPrescanImage(const uint8_t* bitmap, const ImageInfo54* info);
  uint32_t LoadFullImageFile(const char* folder);
  void FreePrescanImage();
  /// Marks the end of the transfer for the mode dialog's message loop.
  void EndTransfer();
  void FreeKeptImage();
  /// The modeless message window 4017 over the dialog while a view is built, shown; null when it
  /// cannot be had. Error 5 is shown when there is no memory for it and, when asked, also when
  /// its window cannot be created.
  CMessageDlg* ShowPreparing(bool reportUncreated = false);
  static void ClosePreparing(CMessageDlg* message);
  /// The multi-marquee flag a new image is built with: 1 on the flatbed, 0 for the other sources
  /// and while the run was launched for scan-to-PDF.
  uint32_t MultiMarqueeBuild();
  /// The view control 1025 shown again without enabling it: enabled, it takes the mouse.
  void ShowViewControl();
  uint32_t EndCode = 0;

  // Tools and status bar.
  uint32_t CreateStatusBar();
  void DestroyStatusBar();
  /// The output size of the current marquee in the second part of the status bar.
  void UpdateStatusBar();
  void DrawStatusBar(const DRAWITEMSTRUCT* draw);
  /// A side of the current marquee as the status bar's first part shows it: in millimetres for
  /// "Preview Units" 1, else in inches.
  static std::string MarqueeLengthText(double inches, uint32_t previewUnits);
  /// Which of the zoom and full-view buttons shows.
  enum ZoomTools : uint32_t {
    kToolsFullView = 0,  // the zoom button, enabled by the flag (one marquee selected)
    kToolsNone = 1,
    kToolsZoomView = 2,  // the full-view button
  };
  void EnableTools(uint32_t state, uint32_t flag);
  void UpdateToolButtons(uint32_t marquees, uint32_t selected);
  uint32_t GetActiveTab() const { return ActiveTab; }
  /// The thumbnail tab is drawn greyed while no thumbnails can be had.
  void SetThumbnailAvailable(uint32_t flag);
  void SubclassTabControl();
  static LRESULT CALLBACK TabControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  /// Reads the scanner's focus range and shows the focus controls it allows.
  void InitFocusControls();
  uint32_t ToggleFocusPosition();
  uint32_t AutoFocus();
  void ShowPixelInfo(const POINT* screen);

  // Focus.
  /// Lets the user set the focus of the current marquee; a new value pre-scans the normal view
  /// again at once. 1 when the dialog ran.
  uint32_t ShowFocusDialog();

  // The two kinds of view and the change between them.
  /// Shows the tool buttons of the current kind and hides the others; 1 hides them all.
  void ShowToolsForKind(uint32_t hideAll);
  /// Draws a tool button with its picture; false for a control that is no tool button.
  bool DrawToolButton(const DRAWITEMSTRUCT* draw);
  /// Redraws the thumbnail mode buttons; stores mode 0 or 1 unless the view is zoomed.
  void SetThumbViewMode(int32_t mode, uint32_t);
  void SelectTab(uint32_t tab, uint32_t);
  /// Places the view of the window in use in the room; 1.
  uint32_t RefreshLayout(const void*, const void*);
  /// Centres the view control on PreviewRect's size and gives the thumbnail view's own window
  /// that size; 0 without a current window.
  uint32_t PlaceThumbnailView();
  /// The automatic-exposure tables of one marquee from its image area.
  uint32_t MakeMarqueeScanLut(CMarqCtl* frame, MarqueeRecord* marquee, ImageInfo54* image);
  /// The film-holder code of the scanner now, stored as the preview's mat type.
  void GetMatType(int32_t* out);
  /// True when the preview was made with film in a holder other than the one fitted now.
  bool IsMatTypeChanged();
  /// Writes the normal view's full image as "FULL.bmp" for the thumbnail view's store.
  bool SaveFullImageFile();
  static uint32_t CopyImageOptions(const MarqueeRecord* from, MarqueeRecord* to);
  MarqueeRecord* KeepHomeOptions();
  static bool IsDefaultTargetSize(const MarqueeRecord* marquee);
  static bool IsDefaultToneCurveName(const MarqueeRecord* marquee);
  /// 1 when a change of kind loses no adjustment the user made.
  uint32_t HasDefaultImageOptions();
  bool CanSwitchWithoutRebuild();
  uint32_t AskNewPreview();
  /// Closes the window without keeping its preview, as when a stored preview cannot be shown
  /// again, and tells the user interface.
  void CloseForRestore();
  /// The tab, kind and current view of tab 0 (normal) or 1 (thumbnail).
  void ShowKind(uint32_t tab);
  uint32_t SwitchToOtherTab();
  void OnTabSelChange();
  uint32_t ShowNormalTab();
  uint32_t ShowThumbnailTab();
  uint32_t ActivatePreviewKind(uint32_t tab, uint8_t rebuild);
  /// Called by the mode dialogs after a change that needs the thumbnails again.
  void SwitchPreviewKind();
  uint32_t RefreshAfterSwitch();
  HWND ThumbnailWindow() const;

  // Densitometer.
  /// The tool button opens the densitometer; the densitometer object itself, as sender (the
  /// command's lParam), closes it.
  uint32_t ToggleDensitometer(LPARAM sender);
  /// The densitometer's object and its hidden window, made once; false after error 5.
  bool MakeDensitometer();
  /// The mode's window that holds the mode list (the owner's, or its parent's), or null.
  HWND ModeWindow();
  /// The two scanner values that the densitometer's limits depend on, read anew.
  void ReadScannerState();
  /// Lets the user click a pixel of the view; colour gets red, green, blue in 0 to 65535. Bit 0
  /// of flags selects the second cursor, bit 1 keeps the pick in the current marquee and marks
  /// the point. 1 picked, 0 cancelled.
  int32_t PickColor(uint32_t* colour, uint32_t flags);
  void UpdateDensitometer(const POINT* screen);
  /// The levels outside which the densitometer warns: the marquee's output levels while it is
  /// adjusted by hand (M given, automatic exposure off), else fixed ones by the image kind, or the
  /// scanner's default tone for the automatic kind (none without it). 8-bit values; false when
  /// there are none.
  static bool DensitometerLimits(const MarqueeRecord* marquee, uint32_t imageKind,
                                 const DefaultToneRecord* tone, uint32_t highlight[3],
                                 uint32_t shadow[3]);
  /// Shows or hides the view and the open densitometer; enabling refreshes a shown image and
  /// reads the scanner's state anew. The queue is drained before it returns.
  BOOL Enable(uint32_t enable);

  uint32_t ImageShown = 0;
  uint32_t Opened = 0;
  uint8_t FullAreaFlag = 0;
  uint32_t ScannerState[2] = {};
  HWND StatusBar = nullptr;
  PreviewSettings Settings{};
  char WorkFolder[MAX_PATH] = {};
  uint32_t ZoomPrescan = 0;
  uint32_t FocusSet = 0;
  uint32_t FocusValue = 0;
  double FocusBlock[4] = {};
  uint32_t FocusSupported = 0;
  uint32_t AutoFocusAvailable = 0;
  uint32_t FixedFocus = 0;
  uint32_t BlankPreview = 0;
  int32_t PreviewRect[4] = {};
  RECT InitialRect[3] = {};
  int32_t Placement[4] = {};
  int32_t MinWidth = 417;
  int32_t MinHeight = 417;
  int32_t SavedFullRect[4] = {};
  int32_t SavedZoomRect[4] = {};
  int32_t PlacedViewRect[4] = {};
  CMarqCtl* DefaultMarqCtl = nullptr;
  CBasePreview* CurrentView = nullptr;
  PreviewOwner* Owner;
  CDensitometerDlg* Densitometer = nullptr;
  ModeScanSettings* ScanSettings;
  uint32_t PickActive = 0;
  int32_t PickX = 0;
  int32_t PickY = 0;
  uint32_t PickedColor[3] = {};  // the three values picked there
  LockedBlock DisplayBlock;      // header and pixels of the display buffer; lent to the scanner
  ImageInfo54 DisplayInfo{};
  CPreviewImage Imaging{&DisplayInfo};  // the pixel operations, working in the display buffer
  LockedBlock PrescanBlock;  // the image a pre-scan brings, or a tile's picture being sent
  ImageInfo54 PrescanInfo{};
  uint32_t PlacementStored = 1;
  RECT ResizeRect{};
  int32_t StatusParts[3] = {};
  uint32_t ActiveTab = 0;
  uint32_t ThumbnailAvailable = 0;
  WNDPROC TabProcedure = nullptr;  // the tab control's own procedure
  CNormalDlg* NormalView = nullptr;
  CThumbnailDlg* ThumbnailView = nullptr;
  LockedBlock KeptBlock;  // the unprocessed preview kept for a change of kind
  ImageInfo54 KeptInfo{};
  uint32_t RebuildRequest = 0;
  uint32_t ConfigChangeA = 0;
  uint32_t ConfigChangeB = 0;
  uint32_t SaveThumbnailAtNormal = 0;
  uint32_t Restoring = 0;
  uint32_t KeptBacklight = 0;
  uint32_t KeptColorRestoration = 0;
  uint32_t UseStoredBuffers = 1;
  uint32_t UseOwnerRotation = 1;  // 1: the owner's turn applies to the scan; 2: it does not
  double FullAreaSize[2] = {};
  double EdgeMargins[4] = {};  // left, top, right, bottom of the zoom view, inches
  uint8_t Closing = 0;
  uint32_t ModelId = 0;  // the scanner's model, which names the work folder

 protected:
  ~CPreviewDlg();
};

/// The one preview dialog of the process; null when none exists.
extern CPreviewDlg* g_PreviewDlg;
