// The detection pre-scan, the image of one detected area and the scan of that area.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/detection/dtr.h"
#include "imaging/imaging_host.h"
#include "imaging/preview/preview_image.h"
#include "imaging/tables/fit.h"
#include "platform/bounded_text.h"
#include "platform/delete_this.h"
#include "platform/scope_exit.h"
#include "records/option_ids.h"
#include "vkres/imaging_strings.h"

namespace {

constexpr uint32_t kOrientationWarningId = IDS_ORIENTATION_NO_MEMORY;
constexpr uint32_t kDetectionThreshold = 110;
constexpr int32_t kFilmFocus = 25;
constexpr uint32_t kMinimumOptionResolution = 26;
// Doubles as a switch: MakeAreaImage stores it when it has no memory for its working copy, and
// while it stays stored the orientation step is skipped.
constexpr int32_t kOrientationFailed = -2;
constexpr uint32_t kBitsPerPixel = 24;
constexpr uint16_t kPixelOrderBgr = 1;  // the order of a bitmap's own bytes
constexpr uint32_t kScanOptionDustRemoval = 1;

/// The area kinds of the scanner's maximum-area and colour-matrix queries.
constexpr uint32_t kAreaKindReflective = 0;
constexpr uint32_t kAreaKindFilm = 1;
constexpr uint32_t kAreaKindFilmBothUnits = 3;  // a scanner with both film capabilities
/// The extra area selector of a film strip.
constexpr uint32_t kFilmStripSelector = 3;
/// The reflective source id on a scanner that offers the fourth source.
constexpr uint32_t kFourthSourceId = 4;

// Bytes in one 24-bit row, padded to a multiple of four. A width of 101 gives (2424 + 31) / 8 =
// 306, which the mask lowers to 304: 303 bytes of pixels and one of padding.
uint32_t AreaRowBytes(uint32_t width) { return ((width * 24 + 31) / 8) & ~3u; }

// Tables that map each value to itself, so a step that fills in nothing leaves the pixels as they
// are.
LutSet IdentityTables() {
  LutSet tables{};
  for (int i = 0; i < 256; ++i)
    tables.red[i] = tables.green[i] = tables.blue[i] = static_cast<uint8_t>(i);
  return tables;
}

/// The pixel format word of an image type: samples in the high 16 bits, bits in the low.
uint32_t PixelFormatOfImageType(uint32_t imageType) {
  switch (imageType) {
    case kImageTypeGray8:
      return 0x10008;
    case kImageTypeHalftone:
    case kImageTypeBlackWhite:
      return 0x10001;
    default:
      return 0x30018;
  }
}

/// The preview bitmap, locked, as the tables and the area image read it: the whole image.
ImageInfo54 DescribePreview(uint8_t* bitmap) {
  // The header is taken at its word: the caller must pass a readable packed 24-bit bitmap. The
  // returned pointer leads into the locked block and is valid only while that lock is held.
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(bitmap);
  ImageInfo54 preview{};
  preview.Pixels = bitmap + sizeof(BITMAPINFOHEADER);
  preview.Width = header->biWidth;
  preview.Height = std::abs(header->biHeight);
  preview.Stride = AreaRowBytes(static_cast<uint32_t>(preview.Width));
  preview.BitCount = kBitsPerPixel;
  // The corners are inclusive, hence the minus one; the opposite corner stays at 0, 0 from the
  // initialisation.
  preview.X1 = preview.X1b = preview.Width - 1;
  preview.Y1 = preview.Y1b = preview.Height - 1;
  preview.Kind = kPixelOrderBgr;
  return preview;
}

/// The source id of a reflective scan.
uint32_t ReflectiveSourceId() { return g_ImagingHost->HasSource40000() ? kFourthSourceId : 0; }

}  // namespace

// Builds the scan block for the detection pre-scan: the whole area that the scanner reports for
// the chosen source, at the preview resolution. It also settles source_, so a source still unknown
// becomes film on a scanner with both film capabilities.
bool CDTR::PrepareScanBlock() {
  if (!g_ImagingHost || !g_ImagingHost->HasScanEngine()) return false;
  block_ = {};
  // Both flags are read before the film branch because FilmAreaKind works from the stored members,
  // not from the host.
  capability97_ = g_ImagingHost->CapabilityFlag97();
  capability101_ = g_ImagingHost->CapabilityFlag101();
  if (capability97_ && capability101_ && source_ == kDetectionSourceUnknown)
    source_ = kDetectionSourceFilm;
  bool film = source_ == kDetectionSourceFilm || source_ == kDetectionSourceFilmStrip;
  if (!film) {
    block_.documentTypeId = kAreaKindReflective;
    block_.documentSourceId = ReflectiveSourceId();
    block_.capability46Choice = 1;
  } else {
    block_.capability46Choice = 0;
    block_.documentTypeId = FilmAreaKind();
    block_.filmTypeId = kFilmPositive;
  }
  // Has to follow the choice of source_, which decides the resolution. The call also sets ready_
  // and previewResolution_, which the detection relies on later.
  block_.resolution = UpdatePreviewResolution();
  double maximum[4] = {};
  // The query is keyed by the three ids set above, so it cannot move ahead of them.
  if (!g_ImagingHost->GetMaxScanArea(block_.documentTypeId, block_.documentSourceId,
                                     block_.filmTypeId, maximum))
    return false;
  block_.area[0] = 0;
  block_.area[1] = 0;
  block_.area[2] = maximum[2];
  block_.area[3] = maximum[3];
  g_ImagingHost->ResetParameters();
  return g_ImagingHost->ApplyPreviewSettings(&block_);
}

// Asks the scanner library to cut one detected area out of the preview and returns it as a packed
// bitmap that the caller owns, or null on failure. As a side effect the orientation analysis may
// replace the area's rotation; a failure of that analysis does not fail the image.
HGLOBAL CDTR::MakeAreaImage(const ImageInfo54* preview, uint32_t index) {
  if (!ready_ || !preview || !g_ImagingHost) return nullptr;
  DetectedArea* area = GetArea(static_cast<int32_t>(index));
  if (!area) return nullptr;

  AreaSizeRequest size{};
  size.area = area->area;
  size.rowBytes = AreaRowBytes(area->area.imageWidth);
  // The size is asked for first because the block must be allocated before the library can write
  // the pixels into it.
  if (!g_ImagingHost->GetAreaImageSize(&size) || size.byteSize == 0) return nullptr;

  GlobalBlock dib = GlobalBlock::Allocate(sizeof(BITMAPINFOHEADER) + size.byteSize);
  {
    // This inner scope ends the lock before FlipDibRows locks the same block again.
    LockedGlobal<uint8_t> locked(dib.Get());
    if (!locked) return nullptr;
    AreaImageRequest request{};
    request.area = area->area;
    request.preview.pixels = preview->Pixels;
    request.preview.flag = 0;
    request.preview.width = static_cast<uint32_t>(preview->Width);
    request.preview.height = static_cast<uint32_t>(preview->Height);
    request.preview.stride = preview->Stride;
    request.preview.resolution = previewResolution_;
    request.rowBytes = size.rowBytes;
    request.byteSize = size.byteSize;
    // The library writes straight behind the space kept for the header, which is filled in
    // afterwards from the width and height of the reply.
    request.pixels = locked.Data() + sizeof(BITMAPINFOHEADER);
    if (!g_ImagingHost->GetAreaImage(&request)) return nullptr;
    // The reply's size must lie within what was allocated for it.
    uint64_t needed = static_cast<uint64_t>(AreaRowBytes(request.width)) * request.height;
    if (request.width == 0 || request.height == 0 || needed > size.byteSize) return nullptr;
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(locked.Data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = static_cast<LONG>(request.width);
    header->biHeight = static_cast<LONG>(request.height);
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biCompression = BI_RGB;
    header->biSizeImage = size.byteSize;
  }
  // The scanner writes top-down rows.
  if (FlipDibRows(dib.Get()) != kErrorNone) return nullptr;

  // The analysis works on a toned copy. The returned image must keep its untouched pixels, because
  // FinishAreaImage puts it through the tables later and they would otherwise be applied twice.
  if (orientationStatus_ != kOrientationFailed) {
    size_t bytes = dib.Size();
    GlobalBlock copy = GlobalBlock::Allocate(bytes);
    LockedGlobal<uint8_t> copyBytes(copy.Get());
    if (!copyBytes) {
      // Running out of memory here costs only the automatic orientation: the image is still
      // returned, and MakeScanAreaImage reads this status to warn the user.
      orientationStatus_ = kOrientationFailed;
    } else {
      {
        LockedGlobal<uint8_t> source(dib.Get());
        if (source) std::memcpy(copyBytes.Data(), source.Data(), bytes);
      }
      LutSet tables = IdentityTables();
      uint32_t saturation = 0;
      if (g_FIT)
        g_FIT->MakeAreaLut(static_cast<uint32_t>(source_), area, copyBytes.Data(), &tables, 0,
                           &saturation, static_cast<int32_t>(previewResolution_));
      if (filmKind_ == kDetectedMonochromeNegative) {
        // The weights add up to the divisor, 1 + 3 + 1 = 5, so white stays 255. They overwrite the
        // member greyWeights_, which is why FinishAreaImage fetches the scanner's weights again
        // before it uses them.
        const uint16_t filmWeights[4] = {1, 3, 1, 5};
        std::memcpy(greyWeights_, filmWeights, sizeof(greyWeights_));
        GreyDibThroughTables(copy.Get(), &tables);
      } else {
        ApplyTablesToDib(copy.Get(), &tables);
      }
      const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(copyBytes.Data());
      OrientationRequest request{};
      request.pixels = copyBytes.Data() + sizeof(BITMAPINFOHEADER);
      const ConfigurationRecord* config = g_ImagingHost->Configuration();
      // Full-auto mode follows the object's own setting; the other modes follow the configuration,
      // and a missing configuration counts as off.
      bool enabled = IsFullAuto() ? autoRotate_ : (config && config->autoRotate);
      request.enabled = enabled ? 1 : 0;
      request.documentType = area->key;
      request.source = static_cast<uint32_t>(source_);
      request.width = static_cast<uint32_t>(header->biWidth);
      request.height = static_cast<uint32_t>(header->biHeight);
      request.stride = AreaRowBytes(request.width);
      // The scanner's angle goes in as the starting value and is replaced only when the analysis
      // reports 0; after any other status it stands.
      request.angle = area->rotation;
      int32_t angle = 0;
      int32_t status = g_ImagingHost->AnalyseOrientation(request, &angle);
      if (status == 0) area->rotation = static_cast<uint32_t>(angle);
      // Kept for the next area as well: a status equal to kOrientationFailed switches the analysis
      // off just as the lack of memory above does.
      orientationStatus_ = status;
    }
  }
  return dib.Release();
}

// Scans one detected area. It fills block_ step by step, makes the area's image and tables from
// the preview, sends the block to the scanner and leaves the finished image in areaImage_. The
// steps read each other's results from block_, so their order matters.
bool CDTR::ScanArea(HWND owner, HGLOBAL previewDib, int32_t index, int32_t restoration) {
  DetectedArea* area = GetArea(index);
  // The key indexes g_DocumentTypes below, and MapDocumentKey can produce values beyond the table,
  // so it is checked here.
  if (!area || area->key >= kDocumentTypeCount) {
    if (g_ImagingHost) g_ImagingHost->ShowError(owner, kErrorReported);
    return false;
  }
  if (!g_ImagingHost || !g_ImagingHost->HasScanEngine() || !g_FIT) return false;
  ConfigurationRecord* config = g_ImagingHost->Configuration();
  if (!config) return false;
  // Colour matching stays off for the whole area scan, on every way out.
  uint32_t keptIcm = config->icm;
  config->icm = 0;
  ScopeExit restore([config, keptIcm] { config->icm = keptIcm; });

  const DocumentTypeEntry& entry = g_DocumentTypes[area->key];
  // Comes first because it clears the whole block; anything set earlier would be lost.
  SetAreaImageType(entry);
  SetAreaSource();
  SetAreaImageOption(entry);
  const double factor = SetAreaResolution(entry, *area);
  // Needs the document ids from SetAreaSource, and must run before ProcessPreviewForArea, which
  // applies the matrix stored here.
  SetAreaColourMatrix(*area, restoration);

  // The lock is held to the end of the function because preview points into these bytes.
  LockedGlobal<uint8_t> previewBytes(previewDib);
  if (!previewBytes) {
    g_ImagingHost->ShowError(owner, kErrorGeneral);
    return false;
  }
  ImageInfo54 preview = DescribePreview(previewBytes.Data());
  if (!MakeScanAreaImage(owner, preview, index)) return false;
  // Fetched again because making the image may have changed the area; the rotation used below is
  // the one from the orientation analysis.
  area = GetArea(index);

  LutSet tables = MakeAreaTables(entry, *area, restoration);
  if (entry.imageType == kImageTypeColorDocument &&
      !ProcessPreviewForArea(owner, previewDib, area->area, tables, &preview))
    return false;
  // Scales by block_.resolution, so it depends on SetAreaResolution having run.
  SetAreaGeometry(area->area, factor);
  SetAreaOptions(area->rotation);
  if (!g_ImagingHost->ApplyScanSettings(&block_)) {
    g_ImagingHost->ShowError(owner, kErrorReported);
    return false;
  }
  return FinishAreaImage(*area, entry, tables);
}

// Reads the stored capability flags, so callers must refresh capability97_ and capability101_
// first, as PrepareScanBlock and SetAreaSource do.
uint32_t CDTR::FilmAreaKind() const {
  return capability97_ && capability101_ ? kAreaKindFilmBothUnits : kAreaKindFilm;
}

void CDTR::SetAreaImageType(const DocumentTypeEntry& entry) {
  block_ = {};
  block_.imageTypeId = entry.imageType;
  block_.imageTypeCode = PixelFormatOfImageType(entry.imageType);
  block_.imageOptionId = static_cast<uint32_t>(entry.imageOptionId);
  block_.capability46Choice = entry.weightSet;
  block_.threshold = kDetectionThreshold;
}

void CDTR::SetAreaImageOption(const DocumentTypeEntry& entry) {
  // An id of -1 means no image option, and the name then stays empty from the clearing of the
  // block.
  if (entry.imageOptionId >= 0)
    CopyBounded(block_.imageOptionName,
                g_ImagingHost->ImageOptionName(static_cast<uint32_t>(entry.imageOptionId)));
}

void CDTR::SetAreaSource() {
  capability97_ = g_ImagingHost->CapabilityFlag97();
  capability101_ = g_ImagingHost->CapabilityFlag101();
  switch (source_) {
    case kDetectionSourceFilm:
      block_.documentTypeId = FilmAreaKind();
      block_.filmTypeId = kFilmPositive;
      block_.focus = kFilmFocus;
      break;
    case kDetectionSourceFilmStrip:
      block_.documentTypeId = FilmAreaKind();
      // Strips are told apart from mounted slides by this selector alone; the area kind and the
      // focus are the same for both.
      block_.filmTypeId = kFilmStripSelector;
      block_.focus = kFilmFocus;
      break;
    // An unknown source is scanned as reflective too.
    default:
      block_.documentTypeId = kAreaKindReflective;
      block_.documentSourceId = ReflectiveSourceId();
      block_.focus = 0;
      break;
  }
}

// Chooses the resolution and the scale of the scan and returns the scale as a factor. Reflective
// areas keep a factor of 1; film is enlarged so that its longer side reaches the target length.
// With preview and scan both at 300 dpi, a longer side of 400 pixels and a target of 4, the helper
// gives 900, so the factor is 3 and the scale 300 percent.
double CDTR::SetAreaResolution(const DocumentTypeEntry& entry, const DetectedArea& area) {
  bool film = source_ == kDetectionSourceFilm || source_ == kDetectionSourceFilmStrip;
  int32_t scanResolution = static_cast<int32_t>(film ? filmResolution_ : reflectiveResolution_);
  // A resolution of 0 means none was chosen, so the document type's own is used. This also keeps
  // the division below from having a zero divisor.
  if (scanResolution < 1) scanResolution = static_cast<int32_t>(entry.resolution);
  double factor = 1.0;
  if (film) {
    int32_t target =
        CalcFilmScanResolution(static_cast<int32_t>(previewResolution_), scanResolution,
                               static_cast<int32_t>(area.area.imageWidth), area.area.imageHeight);
    factor = static_cast<double>(target) / scanResolution;
  }
  scanResolution_ = scanResolution;
  block_.resolution = static_cast<uint32_t>(scanResolution);
  block_.scale = factor * 100.0;
  return factor;
}

void CDTR::SetAreaColourMatrix(const DetectedArea& area, int32_t restoration) {
  double matrix[9];
  // The scanner's matrix for this source is first adjusted in place for the area and the
  // restoration setting, and only then turned into the matrix of the block.
  g_ImagingHost->GetColorMatrix(block_.documentTypeId, block_.documentSourceId, block_.filmTypeId,
                                matrix);
  g_FIT->ConvertAreaColorMatrix(static_cast<uint32_t>(source_), &area, matrix, restoration);
  MakeSaturationMatrix(0, matrix, block_.colorMatrix);
}

bool CDTR::MakeScanAreaImage(HWND owner, const ImageInfo54& preview, int32_t index) {
  // The previous image is released before the new one is made, so the two never need memory at the
  // same time.
  areaImage_.Reset();
  areaImage_.Reset(MakeAreaImage(&preview, static_cast<uint32_t>(index)));
  if (!areaImage_) {
    g_ImagingHost->ShowError(owner, kErrorGeneral);
    return false;
  }
  // The flag limits the message to once, since later areas would find the same failed status and
  // repeat it.
  if (orientationStatus_ == kOrientationFailed && !memoryWarningShown_) {
    memoryWarningShown_ = true;
    g_ImagingHost->ShowMessage(owner, kOrientationWarningId, MB_ICONEXCLAMATION);
  }
  return true;
}

// Makes the tone tables for the area and stores the same set in two places: in the block for the
// scanner, and in the return value for the preview and the area image. Both therefore get the same
// tones. Image types outside the first branch keep the identity tables.
LutSet CDTR::MakeAreaTables(const DocumentTypeEntry& entry, const DetectedArea& area,
                            int32_t restoration) {
  LutSet tables = IdentityTables();
  uint32_t saturation = 0;
  // The first comparison relies on the numeric order of the image types: every type up to and
  // including halftone gets computed tables.
  if (entry.imageType <= kImageTypeHalftone || entry.imageType == kImageTypeColorOther) {
    LockedGlobal<uint8_t> areaBytes(areaImage_.Get());
    // The area image has the preview's resolution, so its margins are counted at that one.
    if (areaBytes)
      g_FIT->MakeAreaLut(static_cast<uint32_t>(source_), &area, areaBytes.Data(), &tables,
                         restoration, &saturation, static_cast<int32_t>(previewResolution_));
  } else if (entry.imageType == kImageTypeBlackWhite) {
    block_.threshold = kDetectionThreshold;
  }
  block_.toneTables = tables;
  return tables;
}

bool CDTR::ProcessPreviewForArea(HWND owner, HGLOBAL previewDib, const DetectionArea& geometry,
                                 const LutSet& tables, ImageInfo54* preview) {
  DeleteThisPtr<CPreviewImage> processor(new (std::nothrow) CPreviewImage(nullptr));
  if (!processor) {
    g_ImagingHost->ShowError(owner, kErrorGeneral);
    return false;
  }
  processor->ApplyLut(&tables, preview);
  processor->ApplyColorMatrix(block_.colorMatrix, 0, 0, preview);
  processor.reset();
  int32_t left = static_cast<int32_t>(geometry.left);
  int32_t top = static_cast<int32_t>(geometry.top);
  // The corners are inclusive: a left edge of 10 and a width of 100 give a right edge of 109.
  int32_t right = left + static_cast<int32_t>(geometry.width) - 1;
  int32_t bottom = top + static_cast<int32_t>(geometry.height) - 1;
  // The block receives the handle itself, so the preview bitmap has to stay allocated until
  // ApplyScanSettings has run.
  block_.capability87Data.image = previewDib;
  const int32_t corners[8] = {left, top, left, top, right, bottom, right, bottom};
  std::memcpy(block_.capability87Data.corners, corners, sizeof(corners));
  return true;
}

// Expresses the area twice: in inches for the scan window, and in pixels of the final scan for
// capability85Value. At a preview of 150 dpi, a left edge of 300 and a width of 450 become 2 and 5
// inches. With a scan at 300 dpi and a factor of 1, f is 2 and the scaled width is 900.
void CDTR::SetAreaGeometry(const DetectionArea& geometry, double factor) {
  // Falls back to 1 so that an unset preview resolution cannot cause a division by zero.
  double resolution = previewResolution_ ? previewResolution_ : 1;
  block_.area[0] = geometry.left / resolution;
  block_.area[1] = geometry.top / resolution;
  block_.area[2] = block_.area[0] + geometry.width / resolution;
  block_.area[3] = block_.area[1] + geometry.height / resolution;

  double f = block_.resolution * factor / resolution;
  DetectionArea& scaled = block_.capability85Value;
  scaled.width = static_cast<uint32_t>(geometry.width * f);
  scaled.height = static_cast<uint32_t>(geometry.height * f);
  scaled.imageWidth = static_cast<uint32_t>(geometry.imageWidth * f);
  scaled.imageHeight = static_cast<uint32_t>(geometry.imageHeight * f);
  scaled.furtherSize1 = static_cast<uint32_t>(geometry.furtherSize1 * f);
  scaled.furtherSize2 = static_cast<uint32_t>(geometry.furtherSize2 * f);
  // An angle does not depend on the resolution, so it is copied unscaled.
  scaled.skewAngle = geometry.skewAngle;
  block_.capability84Flag = geometry.skewAngle != 0.0 ? 1 : 0;
}

void CDTR::SetAreaOptions(uint32_t rotation) {
  const bool dustRemoval = scanOption_ == kScanOptionDustRemoval;
  block_.dustRemoval = dustRemoval ? 1 : 0;
  block_.dustRemovalLevel = dustRemoval ? 1 : 0;
  block_.rotationDegrees = rotation;
  g_ImagingHost->ResetParameters();
  // Dust removal needs a resolution the scanner can clean at.
  double effective = std::trunc(block_.scale) * block_.resolution / 100.0;
  if (effective < kMinimumOptionResolution) {
    block_.dustRemoval = 0;
    block_.dustRemovalLevel = 0;
  }
}

// Brings the area image to its final look: grey, black and white, or toned colour by document key,
// then turned upright. The colour conversion comes first, while the image is still in areaImage_.
bool CDTR::FinishAreaImage(const DetectedArea& area, const DocumentTypeEntry& entry,
                           const LutSet& tables) {
  const uint32_t key = area.key;
  const bool grey = key == kKeyMonoPhoto || key == kKeyMonoDocument;
  if (grey || key == kKeyText) {
    // Only the grey and text conversions read the weights, so a failure to get them does not
    // affect the other kinds.
    if (!g_ImagingHost->GetGreyWeights(entry.weightSet, greyWeights_)) return false;
  }
  if (grey)
    GreyDibThroughTables(areaImage_.Get(), &tables);
  else if (key == kKeyText)
    ThresholdDib(areaImage_.Get());
  else
    ApplyTablesToDib(areaImage_.Get(), &tables);

  if (area.rotation != 0) {
    // RotateDib takes over the bitmap it is given, hence the release. If it fails the source is
    // gone too, and areaImage_ stays empty.
    HGLOBAL rotated = RotateDib(areaImage_.Release(), static_cast<int32_t>(area.rotation));
    if (!rotated) return false;
    areaImage_.Reset(rotated);
  }
  return true;
}
