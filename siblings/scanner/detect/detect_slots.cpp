// The scanner's detection requests answered from the pixels they hand over.

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "detect.h"
#include "detection_bridge.h"
#include "vkui/detection.h"

namespace {

constexpr uint32_t kMessageGet = 0;
constexpr uint16_t kNothingDetected = 2;
constexpr double kSkewIgnored = 0.2 * 3.14159265358979323846 / 180;  // radians
constexpr double kMillimetresPerInch = 25.4;
constexpr double kMarginSmallMm = 1.5;
constexpr double kMarginLargeMm = 3.0;
constexpr double kFitSearchInches = 0.2;  // how far beyond a drawn rectangle a document may lie

// The values of these enums go into the reply as plain numbers, so they must keep their numbers.
// Text is 2 as the class of an area but 3 as a placement.
enum AreaClass : uint16_t { kClassMono = 0, kClassColour = 1, kClassText = 2 };
enum Placement : uint16_t { kPlacementDocuments = 0, kPlacementPhotos = 1, kPlacementText = 3 };
// Shares the reply's classOrFilmKind field with Placement. A 0 there means strip film on the film
// path and documents otherwise, so it can only be read together with lightPath.
enum FilmKind : uint16_t { kFilmStrip = 0, kFilmMounted = 2 };
enum FitStatus : uint32_t { kFitTaken = 0, kFitRefused = 1 };

/// Hands the entries over as the reply's result block: a count, then the entries.
bool StoreEntries(DetectionRecord* record, const std::vector<DetectionEntry>& entries);

/// The pixels a request hands over (blue-green-red rows, put top-down by the caller), or the
/// scanner's own last pre-scan.
detect::Image ImageOf(const PreviewImageRef& preview, const DetectionInput& input) {
  // Pixels in the request win over the pre-scan, and a preview lacking pixels, width or height
  // counts as none. Only the pre-scan is red first. With neither source the image keeps its null
  // pixels and zero size.
  detect::Image image;
  if (preview.pixels && preview.width && preview.height) {
    image.pixels = preview.pixels;
    image.width = preview.width;
    image.height = preview.height;
    image.stride = preview.stride;
    image.bottomUp = false;
  } else if (input.rgb) {
    image.pixels = input.rgb;
    image.width = input.width;
    image.height = input.height;
    image.stride = input.stride;
    image.bottomUp = false;
    image.redFirst = true;
  }
  return image;
}

// The request's own resolution comes first, then the scanner's dpi rounded to the nearest whole
// number (199.6 gives 200), then 150.
uint32_t ResolutionOf(const PreviewImageRef& preview, const DetectionInput& input) {
  if (preview.resolution) return preview.resolution;
  return input.dpi > 0 ? static_cast<uint32_t>(std::floor(input.dpi + 0.5)) : 150;
}

// The kind sits in the upper 16 bits: 0x00020001 gives 2 and counts as film, whatever the lower
// half holds.
bool IsFilmSource(uint32_t source) {
  uint32_t kind = source >> 16;
  return kind == 2 || kind == 3;
}

DetectionArea AreaOf(const detect::Region& region) {
  DetectionArea area{};
  area.left = region.left;
  area.top = region.top;
  // The region's box includes its right and bottom pixels, hence the added 1: left 10 and right 19
  // make a width of 10.
  area.width = region.right - region.left + 1;
  area.height = region.bottom - region.top + 1;
  // The image size is that of the turned rectangle along its own sides, so for a skewed area it
  // differs from the size of the upright box.
  area.imageWidth = static_cast<uint32_t>(std::lround(region.width));
  area.imageHeight = static_cast<uint32_t>(std::lround(region.height));
  area.furtherSize1 = area.imageWidth;
  area.furtherSize2 = area.imageHeight;
  // A skew under 0.2 degrees is reported as exactly 0. A region turned by 0.1 degrees counts as
  // straight, while one turned by 1 degree keeps its angle in radians.
  area.skewAngle = std::abs(region.angle) < kSkewIgnored ? 0.0 : region.angle;
  return area;
}

/// The turned rectangle an area describes: its box's centre, its image size and its skew.
detect::Region RegionOf(const DetectionArea& area) {
  detect::Region region;
  region.centre = {area.left + area.width / 2.0, area.top + area.height / 2.0};
  region.width = area.imageWidth;
  region.height = area.imageHeight;
  region.angle = area.skewAngle;
  // Each corner is half the size away from the centre, rotated by the skew. With y running down, a
  // positive angle turns clockwise, and the signs go clockwise from the top left. Unskewed, 100 x
  // 50 around (50, 25) gives (0,0), (100,0), (100,50), (0,50).
  double c = std::cos(region.angle), s = std::sin(region.angle);
  const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int k = 0; k < 4; ++k) {
    double du = signs[k][0] * region.width / 2, dv = signs[k][1] * region.height / 2;
    region.corners[k] = {region.centre.x + du * c - dv * s, region.centre.y + du * s + dv * c};
  }
  return region;
}

// Splits a length into a whole part and 65536ths: 12.75 becomes 12 and 49152. Rounding down keeps
// the fraction positive for negative lengths too, so -0.25 becomes -1 and 49152. The cap matters
// for a tiny negative value, whose fraction rounds to a full 1.0 and would not fit 16 bits.
FixedLength Fixed(double millimetres) {
  double whole = std::floor(millimetres);
  FixedLength length{};
  length.integer = static_cast<int16_t>(whole);
  length.fraction = static_cast<uint16_t>(std::min(65535.0, (millimetres - whole) * 65536));
  return length;
}

bool AnswerSource(const DetectionInput& input, SourceRequest* request) {
  detect::Image image = ImageOf(request->preview, input);
  // The condition covers both tests joined by the or. The pixels are examined only when the source
  // itself does not already say film.
  request->foundFilm = IsFilmSource(input.source) || detect::LooksLikeFilm(image) ? 1 : 0;
  return true;
}

bool AnswerDetection(const DetectionInput& input, DetectionRecord* record) {
  detect::Image image = ImageOf(record->preview, input);
  // Only the resolution is set here. The background level stays 0, which lets the detector measure
  // the lid.
  detect::Options options;
  options.resolution = ResolutionOf(record->preview, input);
  bool film = record->lightPath == 1;
  std::vector<detect::Region> regions =
      film ? detect::FindFilmFrames(image, options) : detect::FindDocuments(image, options);
  // Cleared before anything can return, so that a reply with nothing detected or a failed
  // allocation carries no handle from earlier.
  record->result = nullptr;
  // Finding nothing is still an answered request: the status says so, no result block is made, and
  // the return value is true.
  if (regions.empty()) {
    record->status = kNothingDetected;
    return true;
  }
  std::vector<DetectionEntry> entries(regions.size());
  bool allDocuments = true;
  for (const detect::Region& region : regions) allDocuments = allDocuments && region.document;
  // Text needs exactly one region that is a document without colour. A single coloured document
  // gets the colour class and the documents placement instead.
  bool singleText = regions.size() == 1 && regions[0].document && !regions[0].colour;
  for (size_t i = 0; i < regions.size(); ++i) {
    DetectionEntry& entry = entries[i];
    entry = {};
    entry.area = AreaOf(regions[i]);
    if (singleText)
      entry.areaClass = kClassText;
    else
      entry.areaClass = regions[i].colour ? kClassColour : kClassMono;
  }
  if (film) {
    // Frames cut from a strip are strip film; frames that stand alone are mounted slides.
    bool strip = regions.size() > 1;
    record->classOrFilmKind = strip ? kFilmStrip : kFilmMounted;
  } else {
    // One photo among several documents is enough for the photos placement; the documents
    // placement needs every region to be a document.
    record->classOrFilmKind = singleText     ? kPlacementText
                              : allDocuments ? kPlacementDocuments
                                             : kPlacementPhotos;
  }
  record->status = 0;
  return StoreEntries(record, entries);
}

bool AnswerConversion(AreaConversionBlock* block) {
  DetectionArea& area = block->area;
  if (area.width == 0 || area.height == 0 || area.imageWidth == 0 || area.imageHeight == 0)
    return false;
  double resolution = block->previewResolution ? block->previewResolution : 150;
  double marginMm = block->marginSelector == 1   ? kMarginSmallMm
                    : block->marginSelector == 2 ? kMarginLargeMm
                                                 : 0.0;
  // The margin in whole preview pixels: 1.5 mm at 150 dpi is 8.86, so 9; 3 mm gives 18. Any other
  // selector gives 0 and leaves the area as it came.
  auto margin = static_cast<uint32_t>(std::lround(marginMm / kMillimetresPerInch * resolution));
  // The lengths run from the area's centre to each of its edges, margins included.
  double halfWidth = area.imageWidth / 2.0 / resolution * kMillimetresPerInch + marginMm;
  double halfHeight = area.imageHeight / 2.0 / resolution * kMillimetresPerInch + marginMm;
  // The lengths are worked out before the area grows below, so the margin enters them once. An
  // image 600 pixels wide at 150 dpi with the small margin gives 50.8 + 1.5 = 52.3 mm.
  block->lengths[0] = Fixed(halfWidth);
  block->lengths[1] = Fixed(halfHeight);
  block->lengths[2] = Fixed(halfWidth);
  block->lengths[3] = Fixed(halfHeight);
  if (margin) {
    // The values are unsigned, so the margin is subtracted only where there is room. Left 5 with a
    // margin of 9 becomes 0 instead of wrapping round to a huge number.
    uint32_t left = area.left > margin ? area.left - margin : 0;
    uint32_t top = area.top > margin ? area.top - margin : 0;
    // Right and bottom lie one past the last pixel here, unlike in detect::Region, so the width is
    // a plain difference. Left 5, width 100 and margin 9 give right 114, and with left cut to 0 a
    // width of 114.
    uint32_t right = area.left + area.width + margin;
    uint32_t bottom = area.top + area.height + margin;
    uint32_t previewWidth = block->previewWidth;  // read by value from the packed block
    uint32_t previewHeight = block->previewHeight;
    // A preview size of 0 means no limit on that side.
    if (previewWidth) right = std::min(right, previewWidth);
    if (previewHeight) bottom = std::min(bottom, previewHeight);
    area.left = left;
    area.top = top;
    area.width = right - left;
    area.height = bottom - top;
    area.imageWidth += 2 * margin;
    area.imageHeight += 2 * margin;
  }
  return true;
}

// A row must hold three bytes for each pixel and may be padded: 100 pixels need at least 300, and
// with rows of 304 bytes and a height of 50 the answer is 15200.
bool AnswerSize(AreaSizeRequest* request) {
  if (request->area.imageHeight == 0 || request->rowBytes < request->area.imageWidth * 3)
    return false;
  request->byteSize = request->rowBytes * request->area.imageHeight;
  return true;
}

bool AnswerImage(const DetectionInput& input, AreaImageRequest* request) {
  detect::Image image = ImageOf(request->preview, input);
  uint32_t width = request->area.imageWidth, height = request->area.imageHeight;
  // The caller provides the output buffer, and byteSize tells the extraction how much it may
  // write. Width and height are filled in only after it succeeds.
  if (!request->pixels ||
      !detect::ExtractRegion(image, RegionOf(request->area), width, height, request->rowBytes,
                             request->pixels, request->byteSize))
    return false;
  request->width = width;
  request->height = height;
  return true;
}

bool AnswerFit(const DetectionInput& input, MarqueeRequest* request) {
  detect::Image image = ImageOf(request->preview, input);
  if (!image.pixels) return false;
  uint32_t resolution = ResolutionOf(request->preview, input);
  // At 150 dpi the search reaches 30 pixels beyond the drawn rectangle on each side, cut off at
  // the picture's edges.
  auto reach = static_cast<uint32_t>(kFitSearchInches * resolution);
  uint32_t left = request->rect[0] > reach ? request->rect[0] - reach : 0;
  uint32_t top = request->rect[1] > reach ? request->rect[1] - reach : 0;
  uint32_t right = std::min(request->rect[2] + reach, image.width - 1);
  uint32_t bottom = std::min(request->rect[3] + reach, image.height - 1);
  // Catches a rectangle outside the picture: in one 600 pixels wide, right is cut to 599 while
  // left may be 700. A refusal is told through the status, and the request still counts as
  // answered.
  if (right <= left || bottom <= top) {
    request->status = kFitRefused;
    return true;
  }
  // The rectangle's surroundings as a picture of their own, rows top-down.
  detect::Image crop = image;
  // The crop starts at its first row in memory, which for a bottom-up picture is its lowest one:
  // with height 400 and bottom 299 that is row 100. The crop shares the pixels and keeps the full
  // stride, so nothing is copied and image must outlive it.
  uint32_t firstRow = image.bottomUp ? image.height - 1 - bottom : top;
  crop.pixels = image.pixels + static_cast<size_t>(firstRow) * image.stride +
                static_cast<size_t>(left) * image.bytesPerPixel;
  crop.width = right - left + 1;
  crop.height = bottom - top + 1;
  detect::Options options;
  options.resolution = resolution;
  std::vector<detect::Region> found = detect::FindDocuments(crop, options);
  if (found.empty()) {
    request->status = kFitRefused;
    return true;
  }
  // Regions come largest first, so the front one is taken. Its box is relative to the crop and is
  // shifted back: left 70 plus 12 gives 82 in the preview.
  const detect::Region& best = found.front();
  request->fitted[0] = left + best.left;
  request->fitted[1] = top + best.top;
  request->fitted[2] = left + best.right;
  request->fitted[3] = top + best.bottom;
  request->status = kFitTaken;
  return true;
}

/// Replies written down for a test, in the file that VK_DETECTION_SCRIPT names. Lines:
///   area CLASS LEFT TOP WIDTH HEIGHT [IMAGE_WIDTH IMAGE_HEIGHT SKEW_DEGREES ROTATION]
///   kind VALUE        the placement class or film kind of the reply
///   status VALUE      the reply's status (2: nothing detected)
///   film 0|1          the answer to the source request
///   refuse SLOT       the slot refuses every request
struct Script {
  bool present = false;
  std::vector<DetectionEntry> entries;
  // Here and in film, -1 means the script has no such line: the reply's field keeps its value, or
  // the source request goes to the detector.
  int kind = -1;
  uint16_t status = 0;
  int film = -1;
  std::vector<uint32_t> refused;
};

Script ReadScript() {
  Script script;
  char path[MAX_PATH] = {};
  DWORD length = GetEnvironmentVariableA("VK_DETECTION_SCRIPT", path, MAX_PATH);
  // The call returns 0 when the variable is missing and the needed size when the path does not
  // fit, so both cases count as having no script.
  if (length == 0 || length >= MAX_PATH) return script;
  std::ifstream file(path);
  if (!file) return script;
  script.present = true;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    if (word == "area") {
      uint32_t areaClass = 0, left = 0, top = 0, width = 0, height = 0;
      words >> areaClass >> left >> top >> width >> height;
      uint32_t imageWidth = width, imageHeight = height, rotation = 0;
      double skew = 0;
      // Words missing at the end of the line leave these variables untouched, so "area 1 10 20 300
      // 200" keeps an image size of 300 x 200 with no skew.
      words >> imageWidth >> imageHeight >> skew >> rotation;
      DetectionEntry entry{};
      entry.area.left = left;
      entry.area.top = top;
      entry.area.width = width;
      entry.area.height = height;
      entry.area.imageWidth = imageWidth;
      entry.area.imageHeight = imageHeight;
      entry.area.furtherSize1 = imageWidth;
      entry.area.furtherSize2 = imageHeight;
      entry.area.skewAngle = skew * 3.14159265358979323846 / 180;
      entry.areaClass = static_cast<uint16_t>(areaClass);
      entry.rotation = rotation;
      script.entries.push_back(entry);
    } else if (word == "kind") {
      words >> script.kind;
    } else if (word == "status") {
      words >> script.status;
    } else if (word == "film") {
      words >> script.film;
    } else if (word == "refuse") {
      uint32_t slot = 0;
      if (words >> slot) script.refused.push_back(slot);
    }
  }
  return script;
}

bool StoreEntries(DetectionRecord* record, const std::vector<DetectionEntry>& entries) {
  size_t bytes = sizeof(uint32_t) + entries.size() * sizeof(DetectionEntry);
  // The block is a 4-byte count followed directly by the entries, and exists even for a count of
  // 0. The record receives the movable handle, not a pointer, so a reader has to lock it. Once
  // stored, the block is no longer freed here; it belongs to whoever takes the reply.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  auto* data = static_cast<uint8_t*>(block ? GlobalLock(block) : nullptr);
  if (!data) {
    if (block) GlobalFree(block);
    return false;
  }
  auto count = static_cast<uint32_t>(entries.size());
  std::memcpy(data, &count, sizeof(count));
  if (count) std::memcpy(data + sizeof(count), entries.data(), bytes - sizeof(count));
  GlobalUnlock(block);
  record->result = block;
  return true;
}

/// The scripted reply of a slot; false when the script leaves the slot to the detector.
bool Scripted(const Script& script, uint32_t slot, void* value, bool* answer) {
  if (!script.present) return false;
  // Refusals are checked first, so a refuse line beats a film or area line for the same slot.
  if (std::find(script.refused.begin(), script.refused.end(), slot) != script.refused.end()) {
    *answer = false;
    return true;
  }
  if (slot == 109 && script.film >= 0) {
    static_cast<SourceRequest*>(value)->foundFilm = static_cast<uint8_t>(script.film);
    *answer = true;
    return true;
  }
  // Any script that could be opened answers this slot, even an empty one, which gives status 0 and
  // a count of 0. The status for nothing detected sends no block, whatever areas are listed.
  if (slot == 110) {
    auto* record = static_cast<DetectionRecord*>(value);
    record->status = script.status;
    record->result = nullptr;
    if (script.kind >= 0) record->classOrFilmKind = static_cast<uint16_t>(script.kind);
    *answer = script.status == kNothingDetected || StoreEntries(record, script.entries);
    return true;
  }
  return false;
}

}  // namespace

// Value is cast to the request type of its slot without a check, so the caller must pair them
// correctly. No results are kept between calls: slots 111 to 113 work from the area inside their
// own request, whether it was detected, scripted or changed since.
bool DetectionSlot(const DetectionInput& input, uint32_t slot, uint32_t message, void* value) {
  if (!value || message != kMessageGet) return false;
  bool answer = false;
  // The script is read anew for each request, so an edit takes effect at the next one, and it
  // comes before the detector.
  if (Scripted(ReadScript(), slot, value, &answer)) return answer;
  switch (slot) {
    case 109:
      return AnswerSource(input, static_cast<SourceRequest*>(value));
    case 110:
      return AnswerDetection(input, static_cast<DetectionRecord*>(value));
    case 111:
      return AnswerConversion(static_cast<AreaConversionBlock*>(value));
    case 112:
      return AnswerSize(static_cast<AreaSizeRequest*>(value));
    case 113:
      return AnswerImage(input, static_cast<AreaImageRequest*>(value));
    case 114:
      return AnswerFit(input, static_cast<MarqueeRequest*>(value));
    default:
      return false;
  }
}
