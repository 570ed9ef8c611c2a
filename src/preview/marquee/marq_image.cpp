// The images of the marquee control and the mapping between inches, image pixels and view pixels.

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "platform/handles.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/marquee/marq_geometry.h"
#include "preview/marquee/marquee_services.h"

using marq::Trunc;
using marq::UpdateMm;

namespace {

// Rows of a packed bitmap are padded to a multiple of four bytes. A width of 5 has 15 bytes of
// colour: (5 * 24 + 31) / 32 gives 4 words, so the stride is 16.
uint32_t Stride24(int width) { return ((static_cast<uint32_t>(width) * 24 + 31) / 32) * 4; }

/// Bytes of the pixel part of a block that can take a quarter turn in place.
size_t PixelRoom(const BITMAPINFOHEADER& h) {
  // After a quarter turn the old height becomes the row width and the padding changes, so the
  // turned image can need more bytes than the upright one. A 4 x 1 image takes 12 bytes, but
  // turned to 1 x 4 it takes four rows of 4 bytes, 16 in all. RotateImage writes into the same
  // block and relies on this room.
  size_t turned = static_cast<size_t>(Stride24(h.biHeight)) * static_cast<size_t>(h.biWidth);
  return std::max<size_t>(h.biSizeImage, turned);
}

/// Checks a packed 24-bit bitmap and gives its header, palette size and pixel bytes.
bool ReadPacked(HGLOBAL image, const uint8_t* data, BITMAPINFOHEADER* header, size_t* palette,
                size_t* pixels) {
  size_t available = GlobalSize(image);
  if (!data || available < sizeof(BITMAPINFOHEADER)) return false;
  // The header is copied out because the size field may be filled in below; the caller's bitmap
  // stays as it is.
  std::memcpy(header, data, sizeof(*header));
  // A negative height would mean rows stored top-down. It is refused here because RotateImage and
  // GetMarqueeImageInfo count rows from the bottom.
  if (header->biBitCount != 24 || header->biWidth <= 0 || header->biHeight <= 0 ||
      header->biWidth > 65535 || header->biHeight > 65535 || header->biClrUsed > 256) {
    return false;
  }
  size_t needed = static_cast<size_t>(Stride24(header->biWidth)) * header->biHeight;
  // An uncompressed bitmap may leave its size field at zero. The computed size goes into the
  // header copy, since PixelRoom and the copy in SetZoomImage read the byte count from there.
  if (header->biSizeImage == 0) header->biSizeImage = static_cast<DWORD>(needed);
  if (header->biSizeImage < needed) return false;
  *palette = header->biClrUsed * 4u;
  *pixels = header->biSizeImage;
  // The header must have exactly the plain size, because Describe and CopyImage find the palette
  // and pixels at a fixed distance of sizeof(BITMAPINFOHEADER).
  return available >= header->biSize + *palette + *pixels && header->biSize == sizeof(*header);
}

// Describes the whole bitmap in a block. X1 and Y1 are the last column and row, not one past them,
// so a width of 100 gives X1 = 99; the clearing leaves X0 and Y0 at 0. The pixel pointer refers
// into the block and must be dropped when the block is released.
void Describe(uint8_t* block, ImageInfo54* info) {
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(block);
  std::memset(info, 0, sizeof(*info));
  info->Pixels = block + sizeof(BITMAPINFOHEADER) + h->biClrUsed * 4;
  info->Width = h->biWidth;
  info->Height = h->biHeight;
  info->Stride = ((h->biBitCount * static_cast<uint32_t>(h->biWidth) + 31) / 32) * 4;
  info->BitCount = h->biBitCount;
  info->X1 = info->X1b = h->biWidth - 1;
  info->Y1 = info->Y1b = h->biHeight - 1;
  info->Kind = 1;
}

}  // namespace

// Copies header, palette and pixels into one new block, allocated with PixelRoom so that the copy
// can later be turned in place. A refused source returns 0 before `copy` or `info` is touched.
int CMarqCtl::CopyImage(HGLOBAL source, LockedBlock* copy, ImageInfo54* info) {
  LockedGlobal<uint8_t> in(source);
  BITMAPINFOHEADER header;
  size_t palette = 0, pixels = 0;
  if (!ReadPacked(source, in.Data(), &header, &palette, &pixels)) return 0;
  *copy = LockedBlock::Allocate(sizeof(header) + palette + PixelRoom(header));
  uint8_t* data = copy->Data();
  if (!data) return 0;
  // The checked header is written rather than the source's own, so the copy carries the size that
  // ReadPacked filled in.
  std::memcpy(data, &header, sizeof(header));
  std::memcpy(data + sizeof(header), in.Data() + sizeof(header), palette + pixels);
  Describe(data, info);
  return 1;
}

// Makes the image record cover an area that starts at 0, 0. The millimetres and the unit are set
// before the original block is taken, because that block is a copy of the size block and would
// otherwise hold the earlier values.
void CMarqCtl::SetWholeArea(double width, double height) {
  ImageRecord.OffsetX = ImageRecord.OffsetY = 0;
  ImageRecord.SizeX = width;
  ImageRecord.SizeY = height;
  UpdateMm(&ImageRecord);
  ImageRecord.SizeUnits = Services().DefaultUnitId();
  PutOriginalBlock(&ImageRecord, GetSizeBlock(ImageRecord));
}

// With an image, the records are started afresh and the image is loaded; a failed load returns 0
// before the largest area is read. Without one, the loaded pixels stay, the marquees are deleted,
// the area takes the new size, and the frame and margin arguments go unused. `copyToDefault`
// matters only in that second case.
int CMarqCtl::Init(HGLOBAL image, uint32_t multiMarquee, double width, double height,
                   double frameWidth, double frameHeight, double marginLeft, double marginTop,
                   double marginRight, double marginBottom, uint32_t copyToDefault) {
  MultiMarquee = multiMarquee;
  int result = 1;
  if (image) {
    InitRecord(&ImageRecord);
    InitRecord(&ZoomRecord);
    InitRecord(&DefaultRecord);
    for (MarqueeRecord* r : {&ImageRecord, &ZoomRecord, &DefaultRecord}) {
      r->FrameSize.width = frameWidth;
      r->FrameSize.height = frameHeight;
      r->FrameSize.unit = kUnitInches;
      r->FrameMarginLeft = marginLeft;
      r->FrameMarginTop = marginTop;
      r->FrameMarginRight = marginRight;
      r->FrameMarginBottom = marginBottom;
    }
    if (!LoadFullImage(image, width, height)) return 0;
    CreatePatternBrushBitmap();
  } else {
    DeleteAllMarquees();
    AreaInches = {0, 0, width, height};
    SetWholeArea(width, height);
    if (copyToDefault) {
      DefaultRecord.OffsetX = DefaultRecord.OffsetY = 0;
      PutSizeBlock(&DefaultRecord, GetSizeBlock(ImageRecord));
      PutOriginalBlock(&DefaultRecord, GetOriginalBlock(ImageRecord));
      SetCustomTarget(&DefaultRecord, width, height);
    }
  }
  Services().GetAreaSize(&MaxAreaWidth, &MaxAreaHeight);
  MaxAreaHeightTol = 0.99 * MaxAreaHeight;
  MaxAreaWidthTol = 0.99 * MaxAreaWidth;
  return result;
}

// Replaces the full image and derives the area from it. The old images are released first, so a
// failure leaves no earlier image to fall back on. `width` and `height` describe the image as it
// was scanned, before the current rotation.
int CMarqCtl::LoadFullImage(HGLOBAL image, double width, double height) {
  ReleaseImages();
  ReleaseZoomImage();
  if (!CopyImage(image, &FullImage, &ImageRecord.ImageArea)) return 0;
  SetWholeArea(width, height);
  const ImageInfo54& a = ImageRecord.ImageArea;
  // These sizes are read before TurnLoadedPixels, which exchanges the Width and Height that `a`
  // refers to; read afterwards, they would be swapped twice. With Rotation 90, an 850 x 1100 pixel
  // scan of 8.5 x 11 inches gives a view rectangle ending at 1099, 849 and an area of 11 x 8.5
  // inches.
  bool quarter = marq::QuarterTurn(Rotation);
  int w = quarter ? a.Height : a.Width, h = quarter ? a.Width : a.Height;
  ViewRect = ImageRectInView = RECT{0, 0, w - 1, h - 1};
  double sx = quarter ? height : width, sy = quarter ? width : height;
  AreaInches = {0, 0, sx, sy};
  InitTarget(&ImageRecord, 1);
  if (!TurnLoadedPixels(&ImageRecord.ImageArea, FullImage.Data())) return 0;
  if (Rotation != 0) RotateRecordRect(Rotation, &ImageRecord);
  return 1;
}

int CMarqCtl::RestoreImage(HGLOBAL image) {
  // ReleaseImages resets the default record's scale, preference and target, so both records are
  // kept aside and put back. The image record then gets its new pixel description from CopyImage.
  MarqueeRecord keptImage = ImageRecord, keptDefault = DefaultRecord;
  ReleaseImages();
  ReleaseZoomImage();
  ImageRecord = keptImage;
  DefaultRecord = keptDefault;
  if (!CopyImage(image, &FullImage, &ImageRecord.ImageArea)) return 0;
  PutOriginalBlock(&ImageRecord, GetSizeBlock(ImageRecord));
  return TurnLoadedPixels(&ImageRecord.ImageArea, FullImage.Data());
}

int CMarqCtl::TurnLoadedPixels(ImageInfo54* image, uint8_t* block) const {
  // The geometry already describes the turned image; only the pixels come as the scanner sent them.
  if (Mirrored == 1 && !MirrorImage(image)) return 0;
  // The mirror has to come before the turn, as the two do not commute. The top left pixel goes to
  // the top right by the mirror and then to the bottom right by a turn of 90; in the other order
  // it would end at the top left again.
  if (Rotation != 0 && !RotateImage(image, reinterpret_cast<BITMAPINFOHEADER*>(block), Rotation)) {
    return 0;
  }
  return 1;
}

// Loads the separate scan shown when zoomed in. The offset and size are stored as given and only
// the pixels are turned, so the caller passes them for the image as shown, with mirror and
// rotation already applied.
int CMarqCtl::SetPreviewImage(HGLOBAL image, double offsetX, double offsetY,
                              const MarqueeSizeBlock& size) {
  ReleaseZoomImage();
  // The image record serves as the template for the settings; the lines below replace its pixel
  // description, offset and size.
  ZoomRecord = ImageRecord;
  if (!CopyImage(image, &ZoomImage, &ZoomRecord.ImageArea)) return 0;
  ZoomRecord.OffsetX = offsetX;
  ZoomRecord.OffsetY = offsetY;
  PutSizeBlock(&ZoomRecord, size);
  PutOriginalBlock(&ZoomRecord, size);
  if (!TurnLoadedPixels(&ZoomRecord.ImageArea, ZoomImage.Data())) return 0;
  ZoomRecord.FrameSize = ImageRecord.FrameSize;
  ZoomRecord.FrameMarginLeft = ImageRecord.FrameMarginLeft;
  ZoomRecord.FrameMarginTop = ImageRecord.FrameMarginTop;
  ZoomRecord.FrameMarginRight = ImageRecord.FrameMarginRight;
  ZoomRecord.FrameMarginBottom = ImageRecord.FrameMarginBottom;
  return 1;
}

// Rebuilds the view block from the zoom image when `zoom` is 1, otherwise from the full image, and
// brings the view rectangle, view inches and scales in line with it. It returns 0 when the chosen
// image is not loaded or memory runs out.
int CMarqCtl::SetZoomImage(uint32_t zoom, double resolution, uint32_t integral) {
  // An existing view block means the default record is already set up, so its offset, size and
  // target are kept. Only the first call after ReleaseImages takes them from the image record.
  if (ViewImage) {
    ViewImage.Reset();
    ViewImage2 = nullptr;
    DefaultRecord.ImageArea.Pixels = nullptr;
    ViewImage2Info.Pixels = nullptr;
  } else {
    DefaultRecord.OffsetX = ImageRecord.OffsetX;
    DefaultRecord.OffsetY = ImageRecord.OffsetY;
    PutSizeBlock(&DefaultRecord, GetSizeBlock(ImageRecord));
    PutOriginalBlock(&DefaultRecord, GetOriginalBlock(ImageRecord));
    DefaultRecord.Target = ImageRecord.Target;
  }
  // Both branches below replace this with the mean of the two view scales, so the argument stays
  // in force only after an early return.
  ImageResolution = resolution;
  ZoomShown = zoom;
  uint8_t* source = zoom == 1 ? ZoomImage.Data() : FullImage.Data();
  const MarqueeRecord& record = zoom == 1 ? ZoomRecord : ImageRecord;
  if (!source) return 0;
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(source);
  size_t palette = header->biClrUsed * 4u;
  // Each half has room for a quarter turn, because RotateAll turns the two copies separately and
  // in place.
  size_t half = sizeof(BITMAPINFOHEADER) + palette + PixelRoom(*header);
  ViewImage = LockedBlock::Allocate(half * 2);
  uint8_t* view = ViewImage.Data();
  if (!view) return 0;
  ViewImage2 = view + half;
  const ImageInfo54& a = record.ImageArea;
  if (zoom == 1) {
    ViewInches = {ZoomRecord.OffsetX, ZoomRecord.OffsetY, ZoomRecord.OffsetX + ZoomRecord.SizeX,
                  ZoomRecord.OffsetY + ZoomRecord.SizeY};
    ViewRect = RECT{0, 0, a.Width - 1, a.Height - 1};
    // Pixels per inch of the zoom image: 600 pixels over 2 inches give 300. InchesToPixels reads
    // these scales and ViewInches, so both are set before the call below.
    ViewPpiX = ZoomRecord.SizeX > 0 ? a.Width / ZoomRecord.SizeX : 0;
    ViewPpiY = ZoomRecord.SizeY > 0 ? a.Height / ZoomRecord.SizeY : 0;
    ImageResolution = (ViewPpiX + ViewPpiY) / 2;
    InchesToPixels(AreaInches, &ImageRectInView, 0);
    // When the zoom ends at the edge of the area, the conversion gives the pixel count, such as
    // 600, while the last view column is 599. The edge is pulled back by that pixel; where the
    // area continues beyond the zoom, it stays outside the view.
    if (ImageRectInView.right > ViewRect.right && ViewInches.right == AreaInches.right) {
      ImageRectInView.right = ViewRect.right;
    }
    if (ImageRectInView.bottom > ViewRect.bottom && ViewInches.bottom == AreaInches.bottom) {
      ImageRectInView.bottom = ViewRect.bottom;
    }
  } else {
    AreaInches = {ImageRecord.OffsetX, ImageRecord.OffsetY, ImageRecord.OffsetX + ImageRecord.SizeX,
                  ImageRecord.OffsetY + ImageRecord.SizeY};
    ViewInches = AreaInches;
    ViewRect = ImageRectInView = RECT{0, 0, a.Width - 1, a.Height - 1};
    double w = AreaInches.right - AreaInches.left, h = AreaInches.bottom - AreaInches.top;
    ViewPpiX = w > 0 ? a.Width / w : 0;
    ViewPpiY = h > 0 ? a.Height / h : 0;
    ImageResolution = (ViewPpiX + ViewPpiY) / 2;
  }
  std::memcpy(view, source, sizeof(BITMAPINFOHEADER) + palette + header->biSizeImage);
  DefaultRecord.ImageArea = a;
  // The pixels lie at the same distance from the start of the copy as in the source, so the
  // pointer is carried over by its offset.
  DefaultRecord.ImageArea.Pixels = view + (a.Pixels - source);
  // The view scales are cut but the image resolution is rounded: 75.6 becomes 75 for the former
  // and 76 for the latter.
  if (integral == 1) {
    ViewPpiX = Trunc(ViewPpiX);
    ViewPpiY = Trunc(ViewPpiY);
    ImageResolution = Trunc(ImageResolution + 0.5);
  }
  std::memcpy(ViewImage2, view, half);
  ViewImage2Info = DefaultRecord.ImageArea;
  ViewImage2Info.Pixels = ViewImage2 + (a.Pixels - source);
  DefaultRecord.Index = 0;
  DefaultRecord.ActiveFlag = 1;
  // The marquees' pixel rectangles are renewed only here, once the view inches and scales have
  // their final values.
  for (MarqueeRecord* r = Head; r; r = r->Next) UpdatePixelRect(r);
  DefaultRecord.FrameSize = ImageRecord.FrameSize;
  DefaultRecord.FrameMarginLeft = ImageRecord.FrameMarginLeft;
  DefaultRecord.FrameMarginTop = ImageRecord.FrameMarginTop;
  DefaultRecord.FrameMarginRight = ImageRecord.FrameMarginRight;
  DefaultRecord.FrameMarginBottom = ImageRecord.FrameMarginBottom;
  return 1;
}

// Releases the full image and the view block but not the zoom image, and clears the pointers that
// led into them. The default record's scale, preference and target return to their starting
// values.
void CMarqCtl::ReleaseImages() {
  FullImage.Reset();
  ViewImage.Reset();
  ViewImage2 = nullptr;
  ImageRecord.ImageArea.Pixels = nullptr;
  DefaultRecord.ImageArea.Pixels = nullptr;
  ViewImage2Info.Pixels = nullptr;
  DefaultRecord.Scale = 100.0;
  DefaultRecord.Preference = 1;
  DefaultRecord.ScaleShow = 100;
  std::memset(&DefaultRecord.Target, 0, sizeof(DefaultRecord.Target));
}

void CMarqCtl::ReleaseZoomImage() {
  ZoomImage.Reset();
  // Clearing the whole record also zeroes its size and pixel pointer, which FitThumbnail and
  // RotateAll test to see whether there is a zoom image.
  std::memset(&ZoomRecord, 0, sizeof(ZoomRecord));
}

HGLOBAL CMarqCtl::GetImage(uint32_t kind) const {
  return kind == 1 || !ZoomShown ? FullImage.Get() : ZoomImage.Get();
}

const ImageInfo54& CMarqCtl::GetImageInfo(uint32_t kind) const {
  return kind == 1 || !ZoomShown ? ImageRecord.ImageArea : ZoomRecord.ImageArea;
}

// Gives the marquee's part of the full image, whichever image is shown. Without zoom, the
// marquee's own pixel description is used with the full image's pixel pointer.
void CMarqCtl::GetMarqueeImageInfo(const MarqueeRecord* r, ImageInfo54* out) const {
  *out = ImageRecord.ImageArea;
  if (!ZoomShown) {
    uint8_t* pixels = out->Pixels;
    *out = r->ImageArea;
    out->Pixels = pixels;
    return;
  }
  int w = ImageRecord.ImageArea.Width, h = ImageRecord.ImageArea.Height;
  double aw = AreaInches.right - AreaInches.left, ah = AreaInches.bottom - AreaInches.top;
  // With zoom on, the rectangle is worked out from inches, using the larger of the two scales for
  // both directions.
  double s = std::max(aw > 0 ? w / aw : 0, ah > 0 ? h / ah : 0);
  auto clamp = [](int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
  int x0 = clamp(Trunc((r->OffsetX - AreaInches.left) * s + 0.5), w - 1);
  int y0 = clamp(Trunc((r->OffsetY - AreaInches.top) * s + 0.5), h - 1);
  int x1 = clamp(Trunc((r->OffsetX + r->SizeX - AreaInches.left) * s + 0.5), w - 1);
  int y1 = clamp(Trunc((r->OffsetY + r->SizeY - AreaInches.top) * s + 0.5), h - 1);
  // Rows are stored bottom-up, so top and bottom are exchanged and counted from the last row. On
  // an 850 x 1100 image at 100 pixels per inch, a marquee at 1, 2 of 3 x 4 inches gives X 100 to
  // 399 and Y 499 to 898.
  out->X0 = out->X0b = x0;
  out->Y0 = out->Y0b = h - y1 - 1;
  out->X1 = out->X1b = x1 - 1;
  out->Y1 = out->Y1b = h - y0 - 2;
}

// Stretches the shown image over the window less its borders; with a border of 1, three pixels go
// from each side length. ImageResolution stays unchanged, so ViewToImage and ImageToView convert
// between the window's scale and the image's. The result is 1 even when no image is loaded.
int CMarqCtl::LayoutView(uint32_t zoom, double, int, int, int right, int bottom) {
  if (!(zoom ? ZoomImage.Data() : FullImage.Data())) return 1;
  int b = 2 * GetSystemMetrics(SM_CXBORDER) + 1;
  ViewRect = RECT{0, 0, right - b, bottom - b};
  const MarqueeRecord& r = ZoomShown ? ZoomRecord : ImageRecord;
  ViewPpiX = r.SizeX > 0 ? (right - b) / r.SizeX : 0;
  ViewPpiY = r.SizeY > 0 ? (bottom - b) / r.SizeY : 0;
  if (ZoomShown) {
    InchesToPixels(AreaInches, &ImageRectInView, 0);
  } else {
    ImageRectInView = ViewRect;
  }
  return 1;
}

// Uses the smaller ratio so that the whole zoom area fits, and does not go above the image's
// resolution. An area of 4 x 2 inches in 200 x 200 pixels gives 50 per inch; with an
// ImageResolution of 40 it stays at 40 and the result is 0.
int CMarqCtl::FitThumbnail(int, int, int width, int height) {
  int result = 1;
  if (ZoomRecord.SizeX > 0 && ZoomRecord.SizeY > 0) {
    double p = std::min(width / ZoomRecord.SizeX, height / ZoomRecord.SizeY);
    ViewPpiX = ViewPpiY = p;
    if (p > ImageResolution) {
      ViewPpiX = ViewPpiY = ImageResolution;
      result = 0;
    }
  }
  ViewRect = RECT{0, 0, width, height};
  for (MarqueeRecord* r = Head; r; r = r->Next) UpdatePixelRect(r);
  return result;
}

const ImageInfo54* CMarqCtl::ShownImageInfo() const {
  const ImageInfo54& a = ZoomShown ? ZoomRecord.ImageArea : ImageRecord.ImageArea;
  return a.Pixels ? &a : nullptr;
}

// Goes through inches: at 37.5 view pixels per inch and a resolution of 75, view pixel 100 becomes
// image pixel 200. Only the upper end is limited, to the last column and row. True is also
// returned when the point was left as it is for want of an image or a scale.
bool CMarqCtl::ViewToImage(POINT* p) const {
  const ImageInfo54* a = ShownImageInfo();
  if (!a || ViewPpiX <= 0 || ViewPpiY <= 0) return true;
  p->x = std::min<LONG>(Trunc(p->x / ViewPpiX * ImageResolution), a->Width - 1);
  p->y = std::min<LONG>(Trunc(p->y / ViewPpiY * ImageResolution), a->Height - 1);
  return true;
}

// The fraction is dropped here and in ViewToImage, so a round trip can lose pixels: at 30 view and
// 100 image pixels per inch, image pixel 5 goes to 1 and comes back as 3.
bool CMarqCtl::ImageToView(POINT* p) const {
  if (!ShownImageInfo() || ImageResolution <= 0) return true;
  p->x = Trunc(p->x * ViewPpiX / ImageResolution);
  p->y = Trunc(p->y * ViewPpiY / ImageResolution);
  return true;
}

bool CMarqCtl::ViewRectToImage(RECT* r) const {
  POINT a{r->left, r->top}, b{r->right, r->bottom};
  ViewToImage(&a);
  ViewToImage(&b);
  *r = RECT{a.x, a.y, b.x, b.y};
  return true;
}

void CMarqCtl::InchesToPixels(const InchRect& in, RECT* out, uint32_t fullImagePixels) const {
  if (fullImagePixels == 0) {
    out->left = Trunc((in.left - ViewInches.left) * ViewPpiX + 0.5);
    out->top = Trunc((in.top - ViewInches.top) * ViewPpiY + 0.5);
    out->right = Trunc((in.right - ViewInches.left) * ViewPpiX + 0.5);
    out->bottom = Trunc((in.bottom - ViewInches.top) * ViewPpiY + 0.5);
    return;
  }
  // Full image pixels are measured from the scan origin, with the area's right and bottom edges as
  // its whole width and height; this fits an area that starts at 0, 0.
  double kx = AreaInches.right > 0 ? ImageRecord.ImageArea.Width / AreaInches.right : 0;
  double ky = AreaInches.bottom > 0 ? ImageRecord.ImageArea.Height / AreaInches.bottom : 0;
  out->left = Trunc(in.left * kx + 0.5);
  out->top = Trunc(in.top * ky + 0.5);
  out->right = Trunc(in.right * kx + 0.5);
  out->bottom = Trunc(in.bottom * ky + 0.5);
}

// Converts a view rectangle to inches, with limits that depend on the current DragMode, so that
// field must still hold the drag's kind. Without a scale the result is an empty rectangle at the
// view's corner.
void CMarqCtl::PixelRectToInches(const RECT& p, InchRect* r) const {
  if (ViewPpiX <= 0 || ViewPpiY <= 0) {
    *r = {ViewInches.left, ViewInches.top, ViewInches.left, ViewInches.top};
    return;
  }
  uint32_t m = DragMode;
  bool move = m == kDragMove;
  double viewRight = ViewRect.right / ViewPpiX, viewBottom = ViewRect.bottom / ViewPpiY;
  r->left = p.left / ViewPpiX;
  r->top = p.top / ViewPpiY;
  if (!ZoomShown) {
    if (p.right < ViewRect.right) {
      r->right = p.right / ViewPpiX;
    } else {
      r->right = viewRight;
      // A moved marquee keeps its width: the part beyond the edge is taken off the left side too.
      // At 100 pixels per inch with the edge at 800, a rectangle from 700 to 850 becomes 6.5 to
      // 8.0 inches.
      if (move) r->left -= p.right / ViewPpiX - viewRight;
    }
    if (p.bottom < ViewRect.bottom) {
      r->bottom = p.bottom / ViewPpiY;
    } else {
      r->bottom = viewBottom;
      if (move) r->top -= p.bottom / ViewPpiY - viewBottom;
    }
    r->left += ViewInches.left;
    r->right += ViewInches.left;
    r->top += ViewInches.top;
    r->bottom += ViewInches.top;
    return;
  }
  r->left += ViewInches.left;
  r->top += ViewInches.top;
  if (!move) {
    r->right = (p.right < ViewRect.right ? p.right / ViewPpiX : viewRight) + ViewInches.left;
    r->bottom = (p.bottom < ViewRect.bottom ? p.bottom / ViewPpiY : viewBottom) + ViewInches.top;
    auto is = [m](std::initializer_list<uint32_t> codes) {
      return std::find(codes.begin(), codes.end(), m) != codes.end();
    };
    // The codes are DragCode values, and each test picks the new marquee and the drags that move
    // that edge. A left or top edge that is not being dragged may lie outside the zoomed view and
    // must keep its place.
    if (is({2, 5, 8, 9})) r->left = std::max(r->left, ViewInches.left);
    if (is({2, 4, 8, 10})) r->top = std::max(r->top, ViewInches.top);
    if (is({2, 7, 10, 11})) r->right = std::min(r->right, ViewInches.right);
    if (is({2, 6, 9, 11})) r->bottom = std::min(r->bottom, ViewInches.bottom);
    return;
  }
  r->right = p.right / ViewPpiX + ViewInches.left;
  r->bottom = p.bottom / ViewPpiY + ViewInches.top;
  // A move under zoom is limited by the whole area, not by the view, so the marquee can leave the
  // visible part. Its size comes from the pixels: 2 inches wide and ending at 8.75 in an area of
  // 8.5, it is put at 6.5 to 8.5.
  double width = (p.right - p.left) / ViewPpiX, height = (p.bottom - p.top) / ViewPpiY;
  if (r->right > AreaInches.right) {
    r->right = AreaInches.right;
    r->left = r->right - width;
  }
  if (r->bottom > AreaInches.bottom) {
    r->bottom = AreaInches.bottom;
    r->top = r->bottom - height;
  }
}

void CMarqCtl::ViewToInches(POINT p, double* x, double* y) const {
  *x = (ViewPpiX > 0 ? p.x / ViewPpiX : 0) + ViewInches.left;
  *y = (ViewPpiY > 0 ? p.y / ViewPpiY : 0) + ViewInches.top;
}

// Drops the fraction, where InchesToPixels rounds: 10.7 gives 10 here and 11 there.
void CMarqCtl::InchesToView(double x, double y, POINT* out) const {
  out->x = Trunc((x - ViewInches.left) * ViewPpiX);
  out->y = Trunc((y - ViewInches.top) * ViewPpiY);
}

bool CMarqCtl::MirrorImage(ImageInfo54* image) {
  if (!image || !image->Pixels) return false;
  for (int row = 0; row < image->Height; ++row) {
    uint8_t* line = image->Pixels + static_cast<size_t>(row) * image->Stride;
    // Swaps three-byte pixels from both ends of the row inwards. With a width of 5, columns 0 and
    // 1 change places with 4 and 3, column 2 stays, and the row padding is not touched.
    for (int j = 0; j < image->Width / 2; ++j) {
      std::swap_ranges(line + j * 3, line + j * 3 + 3, line + (image->Width - 1 - j) * 3);
    }
  }
  return true;
}

// Turns the pixels clockwise within their own block, which for a quarter turn needs the room
// PixelRoom reserves. Absent pixels or another angle count as success with nothing done; false
// means there was no memory for the working copy, and the image is then unchanged.
bool CMarqCtl::RotateImage(ImageInfo54* image, BITMAPINFOHEADER* header, uint32_t angle) {
  if (!image || !header || !image->Pixels) return true;
  if (angle != 90 && angle != 180 && angle != 270) return true;
  int w = image->Width, h = image->Height;
  uint32_t stride = image->Stride;
  const size_t bytes = static_cast<size_t>(stride) * h;
  std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[bytes]);
  if (!copy) return false;
  std::memcpy(copy.get(), image->Pixels, bytes);
  // Rows are stored bottom-up; (x, y) below counts y from the top as seen on the screen.
  auto source = [&](int x, int y) {
    return &copy[static_cast<size_t>(h - 1 - y) * stride + x * 3];
  };
  if (angle == 180) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // The row expression comes down to y counted from the bottom, which is screen row h - 1 -
        // y.
        uint8_t* d =
            image->Pixels + static_cast<size_t>(h - 1 - (h - 1 - y)) * stride + (w - 1 - x) * 3;
        std::memcpy(d, source(x, y), 3);
      }
    }
    return true;
  }
  int nw = h, nh = w;
  uint32_t nstride = Stride24(nw);
  // The new stride can leave padding where old pixels were, so the rows are cleared first.
  std::memset(image->Pixels, 0, static_cast<size_t>(nstride) * nh);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // In an image 3 wide and 2 high, the top left pixel goes to 1, 0 (top right) for 90 and to
      // 0, 2 (bottom left) for 270.
      int nx = angle == 90 ? h - 1 - y : y;
      int ny = angle == 90 ? x : w - 1 - x;
      uint8_t* d = image->Pixels + static_cast<size_t>(nh - 1 - ny) * nstride + nx * 3;
      std::memcpy(d, source(x, y), 3);
    }
  }
  image->Width = nw;
  image->Height = nh;
  image->Stride = nstride;
  MARQ_EXCHANGE(image->X1, image->Y1);
  MARQ_EXCHANGE(image->X1b, image->Y1b);
  // The header has to follow the description, because SetZoomImage takes its block size and byte
  // count from it.
  header->biWidth = nw;
  header->biHeight = nh;
  header->biSizeImage = nstride * nh;
  return true;
}

int CMarqCtl::MirrorAll() {
  if (!MirrorImage(&ImageRecord.ImageArea)) return 0;
  if (!MirrorImage(&DefaultRecord.ImageArea) || !MirrorImage(&ViewImage2Info)) return 0;
  if (ZoomShown && !MirrorImage(&ZoomRecord.ImageArea)) return 0;
  for (MarqueeRecord* r = Head; r; r = r->Next) {
    // The distance from the right edge becomes the offset: in an area ending at 8.5, a marquee at
    // 1 with a width of 2 moves to 5.5.
    r->OffsetX = AreaInches.right - r->OffsetX - r->SizeX;
    UpdatePixelRect(r);
  }
  MirrorFrameMargins(&ImageRecord);
  MirrorFrameMargins(&DefaultRecord);
  if (ZoomShown) MirrorFrameMargins(&ZoomRecord);
  return 1;
}

// Turns the loaded images first, then the records and marquees that describe them. Images without
// pixels are skipped. The Rotation field is not changed here, though TurnLoadedPixels uses it for
// the next image loaded.
int CMarqCtl::RotateAll(uint32_t angle, uint32_t quarterTurn) {
  auto turn = [angle](ImageInfo54* info, uint8_t* block) {
    return !info->Pixels || RotateImage(info, reinterpret_cast<BITMAPINFOHEADER*>(block), angle);
  };
  if (!turn(&ImageRecord.ImageArea, FullImage.Data()) ||
      !turn(&DefaultRecord.ImageArea, ViewImage.Data()) || !turn(&ViewImage2Info, ViewImage2) ||
      !turn(&ZoomRecord.ImageArea, ZoomImage.Data())) {
    return 0;
  }
  auto turnRecord = [this, angle](MarqueeRecord* r) { RotateRecordRect(angle, r); };
  auto resetView = [this]() {
    if (ZoomShown) {
      ViewInches = {ZoomRecord.OffsetX, ZoomRecord.OffsetY, ZoomRecord.OffsetX + ZoomRecord.SizeX,
                    ZoomRecord.OffsetY + ZoomRecord.SizeY};
    } else {
      ViewInches = AreaInches;
    }
    const ImageInfo54& a = ZoomShown ? ZoomRecord.ImageArea : ImageRecord.ImageArea;
    ViewRect = RECT{0, 0, a.Width - 1, a.Height - 1};
  };
  if (quarterTurn == 1) {
    std::swap(AreaInches.right, AreaInches.bottom);
    std::swap(AreaInches.left, AreaInches.top);
    std::swap(ImageRectInView.left, ImageRectInView.top);
    std::swap(ImageRectInView.right, ImageRectInView.bottom);
    turnRecord(&ImageRecord);
    if (ZoomRecord.ImageArea.Pixels) turnRecord(&ZoomRecord);
    turnRecord(&DefaultRecord);
    for (MarqueeRecord* r : {&ImageRecord, &DefaultRecord}) {
      r->Target.orientation = r->SizeY < r->SizeX ? 1 : 0;
      MARQ_EXCHANGE(r->Target.width, r->Target.height);
    }
    // The view inches are read from the records, so this has to follow their turn.
    resetView();
    std::swap(ViewPpiX, ViewPpiY);
    if (angle != 0) {
      for (MarqueeRecord* r = Head; r; r = r->Next) RotateMarquee(angle, r);
    }
  } else if (angle == 180) {
    turnRecord(&ImageRecord);
    if (ZoomRecord.ImageArea.Pixels) turnRecord(&ZoomRecord);
    turnRecord(&DefaultRecord);
    resetView();
    for (MarqueeRecord* r = Head; r; r = r->Next) RotateMarquee(angle, r);
  } else if (angle != 0) {
    for (MarqueeRecord* r = Head; r; r = r->Next) RotateMarquee(angle, r);
  }
  RotateFrameMargins(&ImageRecord, angle);
  RotateFrameMargins(&ZoomRecord, angle);
  RotateFrameMargins(&DefaultRecord, angle);
  return 1;
}

void CMarqCtl::RotateFrameMargins(MarqueeRecord* r, uint32_t angle) {
  // The four values are read first because each assignment overwrites one that another still
  // needs. Left, top, right, bottom of 1, 2, 3, 4 become 4, 1, 2, 3 for 90 and 2, 3, 4, 1 for 270,
  // the same direction as RotateImage.
  double l = r->FrameMarginLeft, t = r->FrameMarginTop, rt = r->FrameMarginRight,
         b = r->FrameMarginBottom;
  if (angle == 90) {
    r->FrameMarginLeft = b, r->FrameMarginTop = l, r->FrameMarginRight = t,
    r->FrameMarginBottom = rt;
    MARQ_EXCHANGE(r->FrameSize.width, r->FrameSize.height);
  } else if (angle == 180) {
    r->FrameMarginLeft = rt, r->FrameMarginRight = l, r->FrameMarginTop = b,
    r->FrameMarginBottom = t;
  } else if (angle == 270) {
    r->FrameMarginLeft = t, r->FrameMarginTop = rt, r->FrameMarginRight = b,
    r->FrameMarginBottom = l;
    MARQ_EXCHANGE(r->FrameSize.width, r->FrameSize.height);
  }
}

void CMarqCtl::MirrorFrameMargins(MarqueeRecord* r) {
  MARQ_EXCHANGE(r->FrameMarginLeft, r->FrameMarginRight);
}
