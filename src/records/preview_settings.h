#pragma once

// The remembered state of the preview dialog, kept under "Preview".

#include <cstdint>

#include "vkui/detection.h"

/// What the preview dialog restores when it opens again.
struct PreviewSettings {
  uint32_t ActiveMode;  // PreviewType of the current view
  uint32_t NormalZoom;  // 1 when the normal view showed its zoom view at closing
  uint32_t DensitometerOpen;
  uint32_t MatType;            // film-holder code the preview was made with
  uint32_t ThumbnailViewMode;  // 0 or 1
  uint32_t ThumbnailZoom;
  uint32_t NormalResolution;  // dpi
  uint32_t ThumbnailResolution;
  uint16_t HolderType;      // stored as a 32-bit value; only the low 16 bits are kept
  uint16_t NormalRotation;  // degrees; likewise
};

/// Where a detected frame lies in the preview image, kept per view.
struct ThumbnailFrameLocation {
  uint32_t topPoint;
  uint32_t leftPoint;
  uint32_t locateWidth;
  uint32_t locateHeight;
  uint32_t actualImageWidth;
  uint32_t actualImageHeight;
  uint32_t tangentX;
  uint32_t tangentY;
  double theta;
};
