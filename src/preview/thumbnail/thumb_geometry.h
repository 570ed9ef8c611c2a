#pragma once

// The arithmetic of the thumbnail view as functions over values: the grid of tiles, the fitted
// picture of a tile, the zoom window's layout, scrolling, the shrunk tile picture, and the mapping
// of a marquee drawn on a turned or mirrored tile back to the scanner's glass and to pixels of the
// frame's full-resolution image. Nothing here touches a window.

#include <windows.h>

#include <cstdint>

#include "vkui/detection.h"
#include "vkui/fit.h"

namespace thumb {

/// A view holds at most this many tiles.
inline constexpr int kMaxTiles = 60;
/// Grid margins: tiles start at (5, 5); 36 pixels stay free on the right for the scroll bar.
inline constexpr int kGridMargin = 5;
inline constexpr int kScrollBarReserve = 36;

/// Cell and picture sizes of a tile by the stored view mode (1 large, any other value small).
struct TileSize {
  int cellWidth, cellHeight, pictureWidth, pictureHeight;
};
TileSize TileSizeForMode(uint32_t viewMode);

struct Grid {
  int rows, columns;
};
/// Columns and rows for `tiles` tiles in a client rectangle; {0, 0} when nothing fits.
Grid ComputeGrid(const RECT& client, int cellWidth, int tiles);
/// Cell rectangle of tile `index` in a grid of `columns` columns.
RECT CellRect(int index, int columns, int cellWidth, int cellHeight);

/// Where a tile's four controls go inside its cell.
struct TilePlacement {
  RECT picture;   // left, top, right, bottom
  RECT checkBox;  // 30 x 15
  RECT marker;    // 16 x 16
};
TilePlacement PlaceTile(const RECT& cell, int pictureWidth, int pictureHeight);

/// The drawn picture inside a picture control of cw x ch for an image of iw x ih: fitted, never
/// enlarged, centred. Degenerate sizes give an empty rectangle.
RECT FitPicture(int iw, int ih, int cw, int ch);

/// The size of a shrunk (or, for the zoom window, enlarged) picture whose longer side is `side`.
SIZE ShrinkSize(int width, int height, int side);
/// Bilinear resample of a packed 24-bit bitmap (BITMAPINFOHEADER, no palette, rows bottom-up) so
/// that its longer side becomes `side`. Returns a movable block, unlocked, or null.
HGLOBAL ShrinkImage(const BITMAPINFOHEADER* source, int side);

/// The rectangle of the frame as the scanner sees it (inches), for a marquee on the shown picture.
struct InchBox {
  double x, y, w, h;
};
/// Unturns a marquee (offset x, y, size w, h) drawn on a picture of iw x ih shown turned by
/// `rotation` degrees and, with `mirrored`, mirrored.
InchBox UnturnRect(double x, double y, double w, double h, double iw, double ih, uint32_t rotation,
                   uint32_t mirrored);

/// Corner points of an unturned marquee in the frame image of pw x ph pixels (bottom-up rows,
/// inclusive ends). `picture` is the turned picture size (iw, ih) in inches.
void MarqueeCorners(const InchBox& box, double iw, double ih, uint32_t rotation, int pw, int ph,
                    ImageInfo54* info);

/// The frame inside its area image from the frame record's margins and size; the corners are
/// handed over in the same bottom-up, inclusive form as every other `ImageInfo54`.
struct FrameMargins {
  double left, top, right, bottom;
  double width, height;  // the frame's own size, inches
};
void FrameCorners(const FrameMargins& frame, double iw, double ih, uint32_t rotation,
                  uint32_t mirrored, int pw, int ph, ImageInfo54* info);

/// The scan area on the glass (inches, left, top, right, bottom) and, with `entry`, the detection
/// entry for the scan at `scanResolution` dpi. `previewResolution` is the preview's dpi; `scale`
/// is the record's scale in percent; `box` null means the tile has no marquees. False for a
/// preview resolution of 0.
bool MarqueeScanArea(const DetectionArea& area, int previewResolution, int scanResolution,
                     double scale, const InchBox* box, double out[4], DetectionArea* entry);

/// The zoom window's layout in its client coordinates.
struct ZoomLayout {
  POINT previous, previousText, next, nextText;
  RECT frame;  // the frame square before the final frame rectangle
  int cellWidth, cellHeight;
  RECT picture;
  POINT label, marker;
  RECT finalFrame;
};
struct ZoomControlSizes {
  SIZE button, previousText, nextButton, nextText, marker, label;
};
ZoomLayout LayoutZoom(int clientWidth, int clientHeight, const ZoomControlSizes& sizes);

/// Scroll state of the grid and the amounts of the scroll commands.
struct ScrollState {
  int position;     // the view's scroll position, which every amount is worked out from
  int maximum;      // the scroll range's maximum (content height)
  int page;         // 0 when everything fits
  int barPosition;  // the position within the range, for the bar until the view scrolls there
};
/// Range and page for a client rectangle of height `pageHeight` and a grid of `rows` rows.
ScrollState ScrollInfo(int rows, int cellHeight, int tiles, int pageHeight, int position);
int ScrollDelta(WPARAM code, int position);
int ClampScroll(const ScrollState& s, int amount);
int ScrollAfterResize(const ScrollState& s);
/// The amount that brings a cell frame (screen) into the dialog's window rectangle, or 0.
int ScrollIntoViewDelta(const RECT& window, const RECT& cell);

}  // namespace thumb
