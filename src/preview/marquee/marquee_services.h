#pragma once

// What the marquee control asks of the rest of the program: the scanner's scale limits and largest
// area, the unit list, the current mode and the default adjustments. The program installs its own
// answers with SetMarqueeServices; until then neutral answers apply, which the tests rely on.

#include <cstdint>
#include <string>

#include "records/codes.h"

struct MarqueeRecord;

/// The scale limits of a resolution, as fractions (1.0 = 100 %) and the largest whole percent.
struct ScaleLimits {
  double minimum = 0.01;
  double maximum = 10.0;
  double minimumPercent = 1.0;
  int32_t maximumPercent = 1000;
};

/// The option lists whose level positions the image-option defaults use.
enum class LevelList : uint32_t {
  kDescreening,
  kUnsharpMask,
  kDustRemoval,
  kBacklight,
  kDigitalIce,
  kGrainReduction,
};

class MarqueeServices {
 public:
  virtual ~MarqueeServices() = default;

  /// The scanner's scale limits at a resolution.
  virtual ScaleLimits GetScaleLimits(double resolution);
  /// The largest marquee of a limited document kind, inches; 0 x 0 when the scanner gives none.
  virtual void GetAreaSize(double* width, double* height);
  /// The identifier of the unit-list item that is the default display unit.
  virtual uint32_t DefaultUnitId();
  /// The position of the first unit-list item carrying the default mark.
  virtual uint32_t DefaultUnitPosition();
  /// The CurrentUnits of the first item of the target-size list, 0 without a list.
  virtual uint32_t FirstTargetCurrentUnits();
  /// The position in a level list of the first item whose value is `value`, 0 when none.
  virtual uint32_t LevelPosition(LevelList list, uint32_t value);
  /// The scanner's default backlight correction, 0 when it gives none.
  virtual uint32_t DefaultBacklight();
  /// The current mode code (16, 32, 48, 64).
  virtual int32_t ModeCode();
  /// The preview type of the current mode (1 normal, 0 thumbnail).
  virtual uint32_t PreviewType();
  virtual bool IsColorImage();
  /// The configuration's "ICM" and "Auto Exposure" values.
  virtual uint32_t ConfigIcm();
  virtual uint32_t ConfigAutoExposure();
  /// Default tone curves, colour adjustment, levels and thresholds in all three adjustment blocks.
  virtual void ResetAdjustment(MarqueeRecord* record);
  /// The name of a custom output size.
  virtual std::string CustomTargetName();
  /// Whether a key is held now (Ctrl or Alt when a marquee is duplicated).
  virtual bool KeyDown(int virtualKey);
};

/// The services in use; never null.
MarqueeServices& Services();
/// Installs the program's services; null goes back to the neutral ones. The caller keeps ownership.
void SetMarqueeServices(MarqueeServices* services);
