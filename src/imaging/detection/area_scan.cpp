// The detection pre-scan, the image of one detected area and the scan of that area.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/detection/dtr.h"
#include "imaging/imaging_host.h"
#include "imaging/preview/preview_image.h"
#include "imaging/tables/fit.h"
#include "platform/bounded_text.h"
#include "platform/scope_exit.h"
#include "records/option_ids.h"
#include "vkres/imaging_strings.h"

namespace {

constexpr uint32_t kOrientationWarningId = IDS_ORIENTATION_NO_MEMORY;
constexpr uint32_t kDetectionThreshold = 110;
constexpr int32_t kFilmFocus = 25;
constexpr uint32_t kMinimumOptionResolution = 26;
constexpr int32_t kOrientationFailed = -2;

uint32_t AreaRowBytes(uint32_t width) { return ((width * 24 + 31) / 8) & ~3u; }

LutSet IdentityTables() {
  LutSet tables;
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

}  // namespace

bool CDTR::PrepareScanBlock() {
  if (!g_ImagingHost || !g_ImagingHost->HasScanEngine()) return false;
  block_ = {};
  capability97_ = g_ImagingHost->CapabilityFlag97();
  capability101_ = g_ImagingHost->CapabilityFlag101();
  if (capability97_ && capability101_ && source_ == kDetectionSourceUnknown)
    source_ = kDetectionSourceFilm;
  bool film = source_ == kDetectionSourceFilm || source_ == kDetectionSourceFilmStrip;
  if (!film) {
    block_.documentTypeId = 0;
    block_.documentSourceId = g_ImagingHost->HasSource40000() ? 4 : 0;
    block_.capability46Choice = 1;
  } else {
    block_.capability46Choice = 0;
    block_.documentTypeId = (capability97_ && capability101_) ? 3 : 1;
    block_.filmTypeId = 0;
  }
  block_.resolution = UpdatePreviewResolution();
  double maximum[4] = {};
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

HGLOBAL CDTR::MakeAreaImage(const ImageInfo54* preview, uint32_t index) {
  if (!ready_ || !preview || !g_ImagingHost) return nullptr;
  DetectedArea* area = GetArea(static_cast<int32_t>(index));
  if (!area) return nullptr;

  AreaSizeRequest size{};
  size.area = area->area;
  size.rowBytes = AreaRowBytes(area->area.imageWidth);
  if (!g_ImagingHost->GetAreaImageSize(&size) || size.byteSize == 0) return nullptr;

  GlobalBlock dib = GlobalBlock::Allocate(sizeof(BITMAPINFOHEADER) + size.byteSize);
  {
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

  if (orientationStatus_ != kOrientationFailed) {
    size_t bytes = dib.Size();
    GlobalBlock copy = GlobalBlock::Allocate(bytes);
    LockedGlobal<uint8_t> copyBytes(copy.Get());
    if (!copyBytes) {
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
      if (filmKind_ == 1) {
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
      bool enabled = IsFullAuto() ? autoRotate_ : (config && config->autoRotate);
      request.enabled = enabled ? 1 : 0;
      request.documentType = area->key;
      request.source = static_cast<uint32_t>(source_);
      request.width = static_cast<uint32_t>(header->biWidth);
      request.height = static_cast<uint32_t>(header->biHeight);
      request.stride = AreaRowBytes(request.width);
      request.angle = area->rotation;
      int32_t angle = 0;
      int32_t status = g_ImagingHost->AnalyseOrientation(request, &angle);
      if (status == 0) area->rotation = static_cast<uint32_t>(angle);
      orientationStatus_ = status;
    }
  }
  return dib.Release();
}

bool CDTR::ScanArea(HWND owner, HGLOBAL previewDib, int32_t index, int32_t restoration) {
  DetectedArea* area = GetArea(index);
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
  block_ = {};
  block_.imageTypeId = entry.imageType;
  block_.imageTypeCode = PixelFormatOfImageType(entry.imageType);
  block_.imageOptionId = static_cast<uint32_t>(entry.imageOptionId);
  block_.capability46Choice = entry.weightSet;
  block_.threshold = kDetectionThreshold;
  capability97_ = g_ImagingHost->CapabilityFlag97();
  capability101_ = g_ImagingHost->CapabilityFlag101();
  bool bothFilm = capability97_ && capability101_;
  switch (source_) {
    case kDetectionSourceFilm:
      block_.documentTypeId = bothFilm ? 3 : 1;
      block_.filmTypeId = 0;
      block_.focus = kFilmFocus;
      break;
    case kDetectionSourceFilmStrip:
      block_.documentTypeId = bothFilm ? 3 : 1;
      block_.filmTypeId = 3;
      block_.focus = kFilmFocus;
      break;
    default:
      block_.documentTypeId = 0;
      block_.documentSourceId = g_ImagingHost->HasSource40000() ? 4 : 0;
      block_.focus = 0;
      break;
  }
  if (entry.imageOptionId >= 0)
    CopyBounded(block_.imageOptionName,
                g_ImagingHost->ImageOptionName(static_cast<uint32_t>(entry.imageOptionId)));

  bool film = source_ == kDetectionSourceFilm || source_ == kDetectionSourceFilmStrip;
  int32_t scanResolution = static_cast<int32_t>(film ? filmResolution_ : reflectiveResolution_);
  if (scanResolution < 1) scanResolution = static_cast<int32_t>(entry.resolution);
  double factor = 1.0;
  if (film) {
    int32_t target =
        CalcFilmScanResolution(static_cast<int32_t>(previewResolution_), scanResolution,
                               static_cast<int32_t>(area->area.imageWidth), area->area.imageHeight);
    factor = static_cast<double>(target) / scanResolution;
  }
  scanResolution_ = scanResolution;
  block_.resolution = static_cast<uint32_t>(scanResolution);
  block_.scale = factor * 100.0;

  double matrix[9];
  g_ImagingHost->GetColorMatrix(block_.documentTypeId, block_.documentSourceId, block_.filmTypeId,
                                matrix);
  g_FIT->ConvertAreaColorMatrix(static_cast<uint32_t>(source_), area, matrix, restoration);
  MakeSaturationMatrix(0, matrix, block_.colorMatrix);

  LockedGlobal<uint8_t> previewBytes(previewDib);
  if (!previewBytes) {
    g_ImagingHost->ShowError(owner, kErrorGeneral);
    return false;
  }
  const auto* previewHeader = reinterpret_cast<const BITMAPINFOHEADER*>(previewBytes.Data());
  ImageInfo54 preview{};
  preview.Pixels = previewBytes.Data() + sizeof(BITMAPINFOHEADER);
  preview.Width = previewHeader->biWidth;
  preview.Height = std::abs(previewHeader->biHeight);
  preview.Stride = AreaRowBytes(static_cast<uint32_t>(preview.Width));
  preview.BitCount = 24;
  preview.X1 = preview.X1b = preview.Width - 1;
  preview.Y1 = preview.Y1b = preview.Height - 1;
  preview.Kind = 1;

  areaImage_.Reset();
  areaImage_.Reset(MakeAreaImage(&preview, static_cast<uint32_t>(index)));
  if (!areaImage_) {
    g_ImagingHost->ShowError(owner, kErrorGeneral);
    return false;
  }
  area = GetArea(index);
  if (orientationStatus_ == kOrientationFailed && !memoryWarningShown_) {
    memoryWarningShown_ = true;
    g_ImagingHost->ShowMessage(owner, kOrientationWarningId, MB_ICONEXCLAMATION);
  }

  LutSet tables = IdentityTables();
  uint32_t saturation = 0;
  if (entry.imageType <= 5 || entry.imageType == 7) {
    LockedGlobal<uint8_t> areaBytes(areaImage_.Get());
    // The area image has the preview's resolution, so its margins are counted at that one.
    if (areaBytes)
      g_FIT->MakeAreaLut(static_cast<uint32_t>(source_), area, areaBytes.Data(), &tables,
                         restoration, &saturation, static_cast<int32_t>(previewResolution_));
  } else if (entry.imageType == 6) {
    block_.threshold = kDetectionThreshold;
  }
  block_.toneTables = tables;

  const DetectionArea& geometry = area->area;
  if (entry.imageType == 2) {
    CPreviewImage* processor = new (std::nothrow) CPreviewImage(nullptr);
    if (!processor) {
      g_ImagingHost->ShowError(owner, kErrorGeneral);
      return false;
    }
    processor->ApplyLut(&tables, &preview);
    processor->ApplyColorMatrix(block_.colorMatrix, 0, 0, &preview);
    processor->DeleteThis();
    int32_t left = static_cast<int32_t>(geometry.left);
    int32_t top = static_cast<int32_t>(geometry.top);
    int32_t right = left + static_cast<int32_t>(geometry.width) - 1;
    int32_t bottom = top + static_cast<int32_t>(geometry.height) - 1;
    block_.capability87Data.image = previewDib;
    const int32_t corners[8] = {left, top, left, top, right, bottom, right, bottom};
    std::memcpy(block_.capability87Data.corners, corners, sizeof(corners));
  }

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
  scaled.skewAngle = geometry.skewAngle;
  block_.capability84Flag = geometry.skewAngle != 0.0 ? 1 : 0;

  block_.dustRemoval = scanOption_ == 1 ? 1 : 0;
  block_.dustRemovalLevel = scanOption_ == 1 ? 1 : 0;
  block_.rotationDegrees = area->rotation;
  g_ImagingHost->ResetParameters();
  double effective = std::trunc(block_.scale) * block_.resolution / 100.0;
  if (effective < kMinimumOptionResolution) {
    block_.dustRemoval = 0;
    block_.dustRemovalLevel = 0;
  }
  if (!g_ImagingHost->ApplyScanSettings(&block_)) {
    g_ImagingHost->ShowError(owner, kErrorReported);
    return false;
  }

  uint32_t key = area->key;
  if (key == 1 || key == 3 || key == 5) {
    if (!g_ImagingHost->GetGreyWeights(entry.weightSet, greyWeights_)) return false;
  }
  if (key == 1 || key == 5)
    GreyDibThroughTables(areaImage_.Get(), &tables);
  else if (key == 3)
    ThresholdDib(areaImage_.Get());
  else
    ApplyTablesToDib(areaImage_.Get(), &tables);

  if (area->rotation != 0) {
    HGLOBAL rotated = RotateDib(areaImage_.Release(), static_cast<int32_t>(area->rotation));
    if (!rotated) return false;
    areaImage_.Reset(rotated);
  }
  return true;
}
