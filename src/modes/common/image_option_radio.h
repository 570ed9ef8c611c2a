#pragma once

// The image-option radios of the modes' settings ("Image Option Radio"): which of the options
// the image-option switch turns on.

#include <cstdint>

enum ImageOptionRadio : uint32_t {
  kRadioAde = 0,  // automatic document enhancement
  kRadioAas = 1,  // automatic area segmentation
  kRadioDropOut = 2,
  kRadioColorEnhance = 3,
};
