/*
 * Finds the documents on a preview through the scanner library and keeps them as a list of areas
 * with a kind, a geometry and margins in inches. SetSource or the stored preview information makes
 * the object ready; Detect then has Analyze read the library's reply and ConvertAreas rework each
 * area. The source, the film kind and the preview resolution are shared state that these steps
 * update for one another, so their order matters. The list, its rows in the document table and the
 * marquee fitting serve the later scan of single areas.
 */
#include "imaging/detection/dtr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "imaging/imaging_host.h"
#include "imaging/tables/fit.h"
#include "platform/bounded_text.h"
#include "platform/guard.h"
#include "records/option_ids.h"
#include "vkres/imaging_strings.h"

namespace {

constexpr uint32_t kFilmResolution = 300;

// The scanner's classes of a detected area and of its placement, as far as the document key
// depends on them.
constexpr uint16_t kAreaClassMono = 0;
constexpr uint16_t kAreaClassColor = 1;
constexpr int32_t kPlacementPhoto = 1;
constexpr int32_t kPlacementText = 2;
constexpr uint32_t kFullAutoResolution = 50;
constexpr uint32_t kFastPreviewResolution = 75;
constexpr uint32_t kPreviewResolution = 150;
constexpr uint32_t kPhotoResolutionStringId = IDS_DETECTION_PHOTO_RESOLUTION;
constexpr uint16_t kNothingDetected = 2;

enum MarqueeFitStatus : uint32_t { kFitTaken = 0, kFitRefused = 1, kFitTooSmall = 2 };

/// The scanner's error after a refusal; a refusal never reads as success.
ErrorCode ScannerError() {
  // A host that reports no error after a failed call is overruled, because callers take kErrorNone
  // to mean that the results are valid.
  ErrorCode error = g_ImagingHost ? g_ImagingHost->LastError() : kErrorReported;
  return error != kErrorNone ? error : kErrorReported;
}

// Only points at the preview's pixels, so the preview has to outlive every request that carries
// the reference.
PreviewImageRef MakeReference(const ImageInfo54* preview, uint16_t flag, uint32_t resolution) {
  PreviewImageRef ref{};
  ref.pixels = preview->Pixels;
  ref.flag = flag;
  ref.width = static_cast<uint32_t>(preview->Width);
  ref.height = static_cast<uint32_t>(preview->Height);
  ref.stride = preview->Stride;
  ref.resolution = resolution;
  return ref;
}

}  // namespace

// Looked up directly by document key, so each row must stay at the index equal to its key. The
// table is writable because Initialize replaces the resolution of the text row.
DocumentTypeEntry g_DocumentTypes[kDocumentTypeCount] = {
    {IDS_DOCUMENT_KIND_COLOR_PHOTO, 133, kKeyColorPhoto, 1, 1, 0, -1, 300, 0, 1},
    {IDS_DOCUMENT_KIND_GRAY_PHOTO, 133, kKeyMonoPhoto, 1, 4, 0, -1, 300, 0, 1},
    {IDS_DOCUMENT_KIND_MAGAZINE, 130, kKeyMagazine, 0, 2, 0, -1, 300, 0, 0},
    {IDS_DOCUMENT_KIND_TEXT, 134, kKeyText, 0, 6, 1, 0, 300, 0, 0},
    {IDS_DOCUMENT_KIND_COLOR_DOCUMENT, 132, kKeyColorDocument, 0, 1, 0, -1, 300, 0, 1},
    {IDS_DOCUMENT_KIND_GRAY_DOCUMENT, 132, kKeyMonoDocument, 0, 4, 0, -1, 300, 0, 1},
    {IDS_DOCUMENT_KIND_NEGATIVE, 131, kKeyNegative, 1, 1, 0, -1, 300, 0, 1},
    {IDS_DOCUMENT_KIND_GRAY_NEGATIVE, 131, kKeyMonoNegative, 1, 4, 0, -1, 300, 0, 1},
    {IDS_DOCUMENT_KIND_SLIDE, 131, kKeySlide, 1, 1, 0, -1, 300, 0, 1},
};

// Converts a length to pixels, cutting the fraction off unless round is set: 0.25 at 150 dpi is
// 37.5, which gives 37, or 38 when rounded.
int32_t AreaLengthToPixels(double length, int32_t resolution, uint8_t round) {
  double pixels = length * resolution;
  return static_cast<int32_t>(round ? pixels + 0.5 : pixels);
}

// The fraction counts in 65536ths and is added even to a negative integer part: 25 with 32768 is
// 25.5, and -1 with 32768 is -0.5.
double FixedToDouble(int16_t integer, uint16_t fraction) { return integer + fraction / 65536.0; }

// Mirrors a rectangle between top-down and bottom-up rows; applying it twice gives the original
// back. The edges are inclusive: with a height of 200, rows 20 to 59 become 140 to 179. Both edges
// must be below height, or the unsigned subtraction wraps.
bool FlipRectVertically(uint32_t height, const uint32_t in[4], uint32_t out[4]) {
  if (!in || !out) return false;
  // Both edges are read before anything is written, so in and out may be the same array.
  uint32_t top = in[1];
  uint32_t bottom = in[3];
  out[0] = in[0];
  out[2] = in[2];
  out[1] = height - bottom - 1;
  out[3] = height - top - 1;
  return true;
}

bool IsAreaEmpty(const DetectionArea& area) {
  return area.width < 1 || area.height < 1 || area.imageWidth < 1 || area.imageHeight < 1;
}

// Copies the rows in reverse order, padding included, into a block the caller owns. The source is
// left untouched.
HGLOBAL CopyRowsFlipped(const uint8_t* pixels, uint32_t rowBytes, uint32_t rows) {
  if (!pixels) return nullptr;
  GlobalBlock copy = GlobalBlock::Allocate(static_cast<size_t>(rowBytes) * rows);
  if (!copy) return nullptr;
  {
    // The scope unlocks the block before its handle is given away.
    LockedGlobal<uint8_t> locked(copy.Get());
    if (!locked) return nullptr;
    for (uint32_t y = 0; y < rows; ++y)
      std::memcpy(locked.Data() + static_cast<size_t>(rows - 1 - y) * rowBytes,
                  pixels + static_cast<size_t>(y) * rowBytes, rowBytes);
  }
  return copy.Release();
}

CDTR::CDTR() {
  // 0xFFFF marks the fields as not known; read as a signed 16-bit source it equals
  // kDetectionSourceUnknown.
  info_.connectedUnitType = 0xFFFF;
  info_.scannedUnitType = 0xFFFF;
  info_.lightPath = 0xFFFF;
  info_.documentSource = 0xFFFF;
}

CDTR::~CDTR() = default;

void CDTR::DeleteThis() { delete this; }

bool CDTR::IsFullAuto() const {
  return g_ImagingHost && g_ImagingHost->ModeCode() == kModeFullAuto;
}

void CDTR::Initialize() {
  source_ = kDetectionSourceUnknown;
  previewResolution_ = 0;
  scanResolution_ = -1;
  filmResolution_ = 0;
  reflectiveResolution_ = 0;
  areas_.clear();
  storedAreas_.clear();
  placementClass_ = -1;
  if (g_ImagingHost) {
    int value = static_cast<int>(
        std::strtol(g_ImagingHost->LoadString(kPhotoResolutionStringId).c_str(), nullptr, 10));
    // This changes the shared table, so it affects every later text scan. A missing or non-numeric
    // text gives 0 and leaves the row's current resolution.
    if (value > 0) g_DocumentTypes[3].resolution = static_cast<uint32_t>(value);
  }
}

// Forgets the scanner information and the source but keeps the area lists and resolutions.
// Clearing ready_ makes Detect and DetectSource refuse to run until the object is set up again.
void CDTR::Reset() {
  info_.modelId = 0xFFFFFFFF;
  info_.connectedUnitType = 0xFFFF;
  info_.scannedUnitType = 0xFFFF;
  info_.documentSource = 0xFFFF;
  info_.lightPath = 0xFFFF;
  info_.holderType = 0;
  info_.autoLayout = 0;
  source_ = kDetectionSourceUnknown;
  ready_ = false;
}

void CDTR::FreeAreas() {
  areas_.clear();
  // The stored copy has to go as well, or a later Detect that reuses areas would bring the list
  // back.
  storedAreas_.clear();
}

// Picks the preview resolution from the source, the mode and the configuration, and has to be
// called again whenever source_ changes. A return of 0 means failure.
uint32_t CDTR::UpdatePreviewResolution() {
  // Cleared first, so a failed update leaves the object not ready, while previewResolution_ keeps
  // its former value.
  ready_ = false;
  if (!g_ImagingHost || !g_ImagingHost->HasScanEngine() || !g_ImagingHost->HasUserInterface())
    return 0;
  uint32_t resolution;
  // Film is tested first, so it gets its resolution in full-auto mode too.
  if (source_ == kDetectionSourceFilm || source_ == kDetectionSourceFilmStrip) {
    resolution = kFilmResolution;
  } else if (IsFullAuto()) {
    resolution = kFullAutoResolution;
  } else {
    const ConfigurationRecord* config = g_ImagingHost->Configuration();
    resolution = config && config->fastPreview ? kFastPreviewResolution : kPreviewResolution;
  }
  previewResolution_ = resolution;
  ready_ = true;
  return resolution;
}

void CDTR::SetSource(int32_t source, uint32_t filmResolution, uint32_t reflectiveResolution,
                     uint32_t scanOption) {
  // Assigned before the update because the resolution depends on it. If the update fails the new
  // source stays, but the other three settings keep their old values.
  source_ = source;
  if (UpdatePreviewResolution() != 0) {
    filmResolution_ = filmResolution;
    reflectiveResolution_ = reflectiveResolution;
    scanOption_ = scanOption;
  }
}

// Decides between reflective and film from the preview. It never chooses the film strip; that
// comes later from the film kind that Analyze reads.
ErrorCode CDTR::DetectSource(const ImageInfo54* preview, uint8_t*) {
  if (!ready_ || !preview) return kErrorNothingDetected;
  // Without a film capability there is nothing to tell apart, so the scanner library is not asked.
  if (!g_ImagingHost->HasFilmCapability()) {
    source_ = kDetectionSourceReflective;
    UpdatePreviewResolution();
    return kErrorNone;
  }
  SourceRequest request{};
  request.preview = MakeReference(preview, 1, previewResolution_);
  request.modelId = info_.modelId;
  request.connectedUnitType = info_.connectedUnitType;
  if (!g_ImagingHost->StartDetection(&request)) return ScannerError();
  if (request.foundFilm == 0) {
    source_ = kDetectionSourceReflective;
  } else {
    source_ = kDetectionSourceFilm;
    if (g_ImagingHost->CapabilityFlag97()) block_.filmTypeId = kFilmPositive;
  }
  // Repeated because the resolution set earlier may belong to the other source.
  UpdatePreviewResolution();
  return kErrorNone;
}

void CDTR::FillDetectionRecord(const ImageInfo54* preview, DetectionRecord* record,
                               uint16_t filmKind, int32_t filmKindRequest, int32_t option) {
  *record = {};
  record->preview = MakeReference(preview, 1, previewResolution_);
  record->modelId = info_.modelId;
  record->connectedUnitType = info_.connectedUnitType;
  record->scannedUnitType = info_.scannedUnitType;
  record->documentSource = static_cast<uint16_t>(source_);
  record->holderType = info_.holderType;
  record->lightPath = info_.lightPath;
  // Options outside 1 to 5 are sent as 0.
  record->option = (option >= 1 && option <= 5) ? static_cast<uint16_t>(option) : 0;
  record->six = 6;
  filmKind_ = filmKind;
  // The request can override the film kind passed in. With no request, a monochrome negative is
  // treated as a colour one; request codes not listed here leave the passed kind as it is.
  switch (filmKindRequest) {
    case kFilmKindRequestNone:
      if (filmKind_ == kDetectedMonochromeNegative) filmKind_ = kDetectedColorNegative;
      break;
    case kTonePlain:
      filmKind_ = kDetectedPositive;
      break;
    case kToneNegativeType4:
      filmKind_ = kDetectedMonochromeNegative;
      break;
    case kToneNegativeType3:
      filmKind_ = kDetectedColorNegative;
      break;
    default:
      break;
  }
  // One field with two meanings: the film kind when the light path is 1, otherwise the placement
  // class, where the unknown value -1 becomes 0xFFFF.
  record->classOrFilmKind =
      info_.lightPath == 1 ? filmKind_ : static_cast<uint16_t>(placementClass_);
}

// Fills the area list from a new analysis, or from the stored one when reuse is requested and not
// overridden by forceDetect_, then converts it for this preview. The size passed on is that of the
// current preview.
ErrorCode CDTR::Detect(const ImageInfo54* preview, int32_t filmKindRequest, uint16_t filmKind,
                       uint32_t, uint32_t, int32_t option, uint32_t margins, uint32_t) {
  if (!ready_ || !preview) return kErrorNothingDetected;
  DetectionRecord record{};
  FillDetectionRecord(preview, &record, filmKind, filmKindRequest, option);
  if (!reuseAreas_ || forceDetect_) {
    ErrorCode result = Analyze(&record);
    // Returns before the two flags are cleared, so a forced detection that failed is still forced
    // on the next call.
    if (result != kErrorNone) return result;
  } else {
    // The stored copy carries its own count, so an emptied list gets its last real areas back.
    areas_ = storedAreas_;
  }
  reuseAreas_ = false;
  forceDetect_ = false;
  return ConvertAreas(static_cast<uint32_t>(preview->Width), static_cast<uint32_t>(preview->Height),
                      margins);
}

void CDTR::SourceFromFilmKind() {
  if (filmKind_ == kDetectedColorNegative || filmKind_ == kDetectedMonochromeNegative)
    source_ = kDetectionSourceFilmStrip;
  else if (filmKind_ == kDetectedPositive)
    source_ = kDetectionSourceFilm;
  else
    source_ = kDetectionSourceReflective;
}

// Runs the detection and turns its reply into areas_. The source and the resolution are updated
// before the reply's list has been checked, but areas_ and storedAreas_ change only at the very
// end, so an error on the way keeps the previous lists.
ErrorCode CDTR::Analyze(DetectionRecord* record) {
  if (!record) return kErrorNoRecord;
  if (!g_ImagingHost->GetDetectionResult(record)) return ScannerError();
  // The result block is ours from here on, whatever the reply says.
  GlobalBlock result(record->result);
  record->result = nullptr;
  if (record->status == kNothingDetected) return kErrorNothingDetected;
  if (info_.lightPath == 0) {
    placementClass_ = record->classOrFilmKind == 2 ? 0 : record->classOrFilmKind;
  } else if (info_.lightPath == 1) {
    filmKind_ = record->classOrFilmKind;
  }
  // The film kind has to be settled first, and the source must be known before the resolution is
  // updated and before MapDocumentKey runs.
  SourceFromFilmKind();
  UpdatePreviewResolution();
  info_.holderType = record->holderType;

  LockedGlobal<uint8_t> locked(result.Get());
  if (!locked) return result ? kErrorGeneral : kErrorReported;
  // The block starts with a 32-bit count followed by the packed entries, so it must hold at least
  // the count.
  if (result.Size() < sizeof(uint32_t)) return kErrorReported;
  uint32_t count = 0;
  std::memcpy(&count, locked.Data(), sizeof(count));
  if (count == 0) return kErrorNothingDetected;
  // A count that runs past the block is a broken reply, not a list.
  size_t available = (result.Size() - sizeof(uint32_t)) / sizeof(DetectionEntry);
  if (count > available) return kErrorReported;
  std::vector<DetectedArea> areas;
  if (!CatchNoMemory(false, [&] {
        areas.resize(count);
        return true;
      }))
    return kErrorGeneral;
  const uint8_t* entries = locked.Data() + sizeof(uint32_t);
  for (uint32_t i = 0; i < count; ++i) {
    DetectionEntry entry{};
    // Copied out instead of being read in place, because the entries start four bytes into the
    // block and need not be aligned for their type.
    std::memcpy(&entry, entries + i * sizeof(DetectionEntry), sizeof(entry));
    DetectedArea& area = areas[i];
    area = {};
    area.area = entry.area;
    area.rotation = entry.rotation;
    area.key = MapDocumentKey(entry.areaClass, placementClass_);
    area.source = static_cast<uint32_t>(source_);
  }
  areas_ = std::move(areas);
  storedAreas_ = areas_;
  return kErrorNone;
}

// Chooses the row of g_DocumentTypes for an area. A film source decides alone; for reflective
// documents the placement and the colour class decide together, so a colour area with placement 1
// is a colour photo and a mono one a mono photo.
uint32_t CDTR::MapDocumentKey(uint16_t areaClass, int32_t placementClass) const {
  if (source_ == kDetectionSourceFilm) return kKeySlide;
  if (source_ == kDetectionSourceFilmStrip) return kKeyNegative;
  // With any other area class the placement class itself becomes the key. It may lie outside the
  // table, -1 turning into a huge number, so users of the key must compare it with
  // kDocumentTypeCount first.
  if (areaClass != kAreaClassMono && areaClass != kAreaClassColor)
    return static_cast<uint32_t>(placementClass);
  const bool colour = areaClass == kAreaClassColor;
  if (placementClass == kPlacementPhoto) return colour ? kKeyColorPhoto : kKeyMonoPhoto;
  if (placementClass == kPlacementText) return kKeyText;
  return colour ? kKeyColorDocument : kKeyMonoDocument;
}

// Converts every area through the scanner library and drops the empty ones. One request block
// serves all areas; only its geometry is replaced on each turn. If one conversion fails the loop
// stops, with earlier areas converted and later ones still as detected.
ErrorCode CDTR::ConvertAreas(uint32_t width, uint32_t height, uint32_t margins) {
  AreaConversionBlock block{};
  block.modelId = info_.modelId;
  block.scannedUnitType = info_.scannedUnitType;
  block.holderType = info_.holderType;
  block.lightPath = info_.lightPath;
  block.classOrFilmKind = info_.lightPath == 1 ? filmKind_ : static_cast<uint16_t>(placementClass_);
  block.previewWidth = width;
  block.previewHeight = height;
  block.previewResolution = previewResolution_;
  if (margins) {
    const ConfigurationRecord* config = g_ImagingHost->Configuration();
    uint32_t size = config ? config->thumbnailMarginSize : 0;
    // Margin sizes 2 and 3 become the selectors 1 and 2; every other size, and a missing
    // configuration, means no margin.
    block.marginSelector = size == 2 ? 1 : size == 3 ? 2 : 0;
  }
  for (size_t i = 0; i < areas_.size();) {
    if (IsAreaEmpty(areas_[i].area)) {
      // Erasing moves the next area to index i, so i is not advanced here.
      areas_.erase(areas_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    block.area = areas_[i].area;
    if (!ConvertArea(&block, width, height, i)) return ScannerError();
    ++i;
  }
  return kErrorNone;
}

// Converts the area twice, with the chosen margin and without, and takes the difference of the two
// sets of lengths as the margin on each side.
bool CDTR::ConvertArea(AreaConversionBlock* block, uint32_t width, uint32_t height, size_t index) {
  // Copied before the first call, because the library writes its reply into the block it is given.
  AreaConversionBlock plain = *block;
  plain.marginSelector = 0;
  if (!g_ImagingHost->ConvertDetectedArea(block)) return false;
  DetectedArea& area = areas_[index];
  area.area = block->area;
  double l[4];
  for (int i = 0; i < 4; ++i)
    l[i] = FixedToDouble(block->lengths[i].integer, block->lengths[i].fraction) / 25.4;
  if (IsAreaEmpty(block->area)) return false;
  if (!g_ImagingHost->ConvertDetectedArea(&plain)) return false;
  double k[4];
  for (int i = 0; i < 4; ++i)
    k[i] = FixedToDouble(plain.lengths[i].integer, plain.lengths[i].fraction) / 25.4;
  double resolution = previewResolution_ ? previewResolution_ : 1;
  // With no margin selected the size recorded is that of the whole preview, not of the area.
  if (block->marginSelector == 0) {
    area.marginLeft = area.marginTop = area.marginRight = area.marginBottom = 0;
    area.width = width / resolution;
    area.height = height / resolution;
    return true;
  }
  // The size comes from the conversion without margins, so the margins stay separate from it.
  area.width = plain.area.imageWidth / resolution;
  area.height = plain.area.imageHeight / resolution;
  // A length of 27.94 mm with margin and 25.4 mm without gives 1.1 - 1.0 = 0.1 inch. Negative
  // differences count as no margin.
  area.marginLeft = std::max(0.0, l[0] - k[0]);
  area.marginTop = std::max(0.0, l[1] - k[1]);
  area.marginRight = std::max(0.0, l[2] - k[2]);
  area.marginBottom = std::max(0.0, l[3] - k[3]);
  return true;
}

// Points into the vector, so the result is valid only until the list is next changed by a
// detection or cleared.
DetectedArea* CDTR::GetArea(int32_t index) {
  if (index < 0 || index >= GetAreaCount()) return nullptr;
  return &areas_[static_cast<size_t>(index)];
}

DetectionArea* CDTR::GetAreaRect(int32_t index) {
  DetectedArea* area = GetArea(index);
  return area ? &area->area : nullptr;
}

const DocumentTypeEntry* CDTR::GetAreaTypeEntry(uint32_t index) {
  // An index too large for a signed integer turns negative in the cast and is refused by GetArea.
  DetectedArea* area = GetArea(static_cast<int32_t>(index));
  if (!area || area->key >= kDocumentTypeCount) return nullptr;
  return &g_DocumentTypes[area->key];
}

bool CDTR::GetAreaTypeText(uint32_t index, char* out, uint32_t* icon) {
  const DocumentTypeEntry* entry = GetAreaTypeEntry(index);
  if (!entry || !out) return false;
  std::string name = g_ImagingHost ? g_ImagingHost->LoadString(entry->nameId) : "";
  // The caller's buffer must have room for 64 characters; the icon pointer, in contrast, may be
  // null.
  CopyBounded(std::span<char>(out, 64), name);
  if (icon) *icon = entry->iconId;
  return true;
}

// Takes over the stored preview information. The object becomes ready even when nothing could be
// read and the old values stay, so the return value alone tells whether they were replaced.
bool CDTR::LoadPreviewInfo() {
  DtrPreviewInfo info{};
  bool read = g_ImagingHost && g_ImagingHost->GetDtrPreviewInfo(&info);
  if (read) {
    info_ = info;
    // Goes through a signed 16-bit type so that 0xFFFF becomes -1, the unknown source, and not
    // 65535.
    source_ = static_cast<int16_t>(info.documentSource);
  }
  ready_ = true;
  return read;
}

bool CDTR::SavePreviewInfo() {
  if (!ready_ || !g_ImagingHost) return false;
  // The current source is written into a copy, so info_ itself does not change here.
  DtrPreviewInfo info = info_;
  info.documentSource = static_cast<uint16_t>(source_);
  return g_ImagingHost->SetDtrPreviewInfo(info);
}

void CDTR::SetFromPreviewInfo(const DtrPreviewInfo* info, uint8_t autoLayout, uint8_t keepSource) {
  if (!info) return;
  info_.modelId = info->modelId;
  info_.connectedUnitType = info->connectedUnitType;
  info_.scannedUnitType = info->scannedUnitType;
  info_.lightPath = info->lightPath;
  // The stored source is a signed 16-bit value: 0xFFFF is "unknown".
  if (!keepSource) source_ = static_cast<int16_t>(info->documentSource);
  // Written back from source_ so that the two agree even when the caller asked to keep the source.
  info_.documentSource = static_cast<uint16_t>(source_);
  // The same condition under which Detect runs a new analysis: while stored areas are to be
  // reused, the holder type found with them is kept.
  if (!reuseAreas_ || forceDetect_) info_.holderType = info->holderType;
  info_.autoLayout = (autoLayout || info->autoLayout) ? 1 : 0;
  ready_ = true;
}

void CDTR::SetFromPreviewInfo(const PreviewRectRecord* record, uint8_t autoLayout,
                              uint8_t keepSource) {
  if (record) SetFromPreviewInfo(&record->info, autoLayout, keepSource);
}

// Fits a marquee on the preview to the document beneath it. The library works on a copy with its
// rows reversed, so the rectangle is mirrored on the way in and back on the way out. rect changes
// only when a fit is taken and is large enough.
ErrorCode CDTR::AreaToPreviewRect(const PreviewImageRef* preview, uint32_t rect[4], uint32_t,
                                  const double area[4]) {
  if (!ready_) return kErrorNothingDetected;
  if (!preview || !rect || !area) return kErrorReported;
  uint32_t flipped[4];
  FlipRectVertically(preview->height, rect, flipped);
  MarqueeRequest request{};
  request.preview = *preview;
  auto toPixels = [preview](double inches) {
    // Cuts fractions off: 1.337 inches at 150 dpi is 200.55 and becomes 200.
    return static_cast<uint32_t>(inches * preview->resolution);
  };
  request.areaWidth = toPixels(area[2]);
  request.areaHeight = toPixels(area[3]);
  request.areaX = toPixels(area[0]);
  request.areaY = toPixels(area[1]);
  request.fitsPreview =
      request.areaWidth <= preview->width && request.areaHeight <= preview->height;
  request.autoLayout = info_.autoLayout ? 1 : 0;
  std::memcpy(request.rect, flipped, sizeof(flipped));
  request.modelId = info_.modelId;
  request.connectedUnitType = info_.connectedUnitType;

  // The flipped copy has to stay locked until FitAreaToDocument returns, because the request
  // points at it.
  GlobalBlock copy(CopyRowsFlipped(preview->pixels, preview->stride, preview->height));
  LockedGlobal<uint8_t> locked(copy.Get());
  if (!locked) return kErrorGeneral;
  request.preview.pixels = locked.Data();
  if (!g_ImagingHost->FitAreaToDocument(&request)) return ScannerError();
  switch (request.status) {
    case kFitTaken: {
      // The reply lies unaligned in the packed request.
      uint32_t reply[4];
      std::memcpy(reply, request.fitted, sizeof(reply));
      uint32_t fitted[4];
      FlipRectVertically(preview->height, reply, fitted);
      // A tenth of an inch is the smallest side accepted, 15 pixels at 150 dpi.
      int32_t minimum = AreaLengthToPixels(0.1, static_cast<int32_t>(preview->resolution), 1);
      // Compared as signed numbers, so a reply with its edges reversed gives a negative size and
      // is refused instead of wrapping to a huge one.
      if (static_cast<int32_t>(fitted[2] - fitted[0]) < minimum ||
          static_cast<int32_t>(fitted[3] - fitted[1]) < minimum)
        return kErrorAreaTooSmall;
      std::memcpy(rect, fitted, sizeof(fitted));
      return kErrorNone;
    }
    case kFitRefused:
      return kErrorAreaRefused;
    case kFitTooSmall:
      return kErrorAreaTooSmall;
    // Any other status counts as success and leaves the caller's rectangle as it was.
    default:
      return kErrorNone;
  }
}
