// The fixed shape of the face cascade: weight codes of its rectangles and classifiers per stage.
#include "imaging/orientation/tables.h"

namespace orientation {

const float FdWeightCodes[7] = {0.0f, -1.0f, 2.0f, 3.0f, 1.0f, 1.75f, 9.0f};

const int16_t FdStageSizes[kFdStages] = {7,  14, 24, 21, 44, 47, 54,  56,  63,  67,  67,  69, 51,
                                         58, 79, 86, 89, 93, 99, 105, 123, 131, 145, 147, 158};

}  // namespace orientation
