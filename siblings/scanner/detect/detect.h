#pragma once

// Finding what lies on the glass or in the film holder of a preview: separate, possibly skewed
// photos and documents on the white lid, and the frames of film strips in the dark holder. Plain
// functions over pixels; the scanner's detection requests are answered from their results.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace detect {

/// A preview as the detection reads it: 24-bit (or 32-bit) pixels, blue first unless redFirst.
struct Image {
  const uint8_t* pixels = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t stride = 0;         // bytes from one row to the next in memory
  uint32_t bytesPerPixel = 3;  // 3 or 4; blue first
  bool bottomUp = true;        // the first row in memory is the bottom row of the picture
  bool redFirst = false;
};

/// A point of the picture, in pixels from its top-left corner.
struct Point {
  double x = 0;
  double y = 0;
};

/// One thing found: a rectangle that may be turned, with its upright bounding box.
struct Region {
  Point corners[4];  // clockwise from the corner nearest the top-left
  Point centre;
  double width = 0;   // along the rectangle's own first side, pixels
  double height = 0;  // along its second side
  double angle = 0;   // radians the rectangle is turned clockwise; within -45 to 45 degrees
  uint32_t left = 0;  // bounding box, inclusive, rows counted from the top
  uint32_t top = 0;
  uint32_t right = 0;
  uint32_t bottom = 0;
  bool colour = false;    // the content is coloured, not grey
  bool document = false;  // mostly paper with print, not a photograph
};

struct Options {
  uint32_t resolution = 150;       // dpi of the preview
  double minimumSideInches = 0.4;  // smaller things are dust or shadows
  uint8_t backgroundLevel = 0;     // the lid reads lighter than this; 0 measures the lid
};

/// The photos and documents on a white lid, largest first.
std::vector<Region> FindDocuments(const Image& image, const Options& options);

/// Whether the preview shows the film holder: a mostly dark picture with lighter strips or slides.
bool LooksLikeFilm(const Image& image);

/// The frames of the film in a dark holder, strips split at the gaps between frames, in reading
/// order.
std::vector<Region> FindFilmFrames(const Image& image, const Options& options);

/// The region cut out upright: width x height pixels, rows top-down, blue-green-red, each row
/// padded to rowBytes. Returns false when the output is too small for it.
bool ExtractRegion(const Image& image, const Region& region, uint32_t width, uint32_t height,
                   uint32_t rowBytes, uint8_t* out, size_t outBytes);

}  // namespace detect

struct DetectionInput;

/// Answers the scanner's detection requests, slots 109 to 114, from the pixels they hand over
/// (the scanner's last pre-scan when they hand none). False for a request it cannot answer.
bool DetectionSlot(const DetectionInput& input, uint32_t slot, uint32_t message, void* value);
