#pragma once

// One frame of the thumbnail view enlarged, in the child dialog that takes the place of the tile
// grid. It borrows the marquee control of the tile it shows; two buttons step through the frames.

#include <windows.h>

#include <cstdint>

#include "preview/thumbnail/thumbnail_view.h"

class CThumbnailDlg;

class CThumbZoomDlg final : public CThumbnailView {
 public:
  CThumbZoomDlg(HWND parent, CPreviewDlg* owner, CThumbnailDlg* view);
  void DeleteThis(uint32_t flags = 1) override {
    this->~CThumbZoomDlg();
    if (flags & 1) ::operator delete(this);
  }
  BOOL OnInitDialog() override;

  bool Create();
  int SetTile(CThumbnailView* tile, const double* viewArea);
  bool Detach();
  /// False when the picture had to be loaded and could not be.
  bool Resize(uint32_t load);
  bool LoadImage();
  bool OnPrevious();
  bool OnNext();
  void OnPaint();
  CThumbnailView* ShownTile() const { return shownTile_; }
  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  ~CThumbZoomDlg() override;

 private:
  /// The picture of a work file at twice its size; null when it has none.
  static HGLOBAL EnlargeImage(const BITMAPINFOHEADER* header);
  bool AttachImage(MarqueeRecord* imageRecord, HGLOBAL enlarged);
  void LayoutControls();
  void EnableNavigation(bool previous, bool next);

  CThumbnailDlg* view_;
  CThumbnailView* shownTile_ = nullptr;
  HWND parentControl_;
};
