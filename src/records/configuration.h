#pragma once

// The program-wide preferences that the configuration sheet edits and the scan options keep live.

#include <cstdint>

/// The configuration, stored value by value in the group "Configuration".
struct ConfigurationRecord {
  uint32_t fastPreview;
  uint32_t densitometerSamplingArea;
  uint32_t samplingArea;
  uint32_t previewUnits;         // LengthUnit of the lengths shown to the user
  uint32_t thumbnailMarginSize;  // 1 to 3
  uint8_t autoRotate;
  uint32_t icm;    // 0 display gamma and auto exposure apply, 1 the profiles apply, 2 neither
  uint32_t gamma;  // display gamma x 10: 18 or 22
  uint32_t autoExposure;
  char sourceProfileDescription[256];
  char sourceProfile[256];  // a file name; empty means the scanner's own profile
  char targetProfileDescription[256];
  char targetProfile[256];
  uint32_t halftonePattern;  // 1 shows the preview through the display's profile
  char displayProfile[260];  // not stored
  uint32_t
      colorManagementOff;   // set when the output format turns colour management off; not stored
  int16_t exposureLevel;    // 1 to 7
  int16_t bindingPosition;  // 0 or 1
  uint32_t saveSettings;
  char workFolder[260];  // workPath followed by the process id; not stored
  char workPath[260];
  uint32_t autoClipSize;  // film-size code; 0xFFFFFFFF none chosen
  uint8_t verticalBandingImprovement;
  uint8_t lampSelection;  // written, never read back
  double edgeFillTop;     // in previewUnits
  double edgeFillBottom;
  double edgeFillLeft;
  double edgeFillRight;
  uint8_t doubleFeedDetection;
  uint32_t doubleFeedDetectionLevel;
  uint8_t punchHoleRemoval;
  double overScanMargin;  // in previewUnits
  uint8_t useCompressionTransfer;
  int16_t quietMode;
  uint8_t colorSlipReduction;
};
