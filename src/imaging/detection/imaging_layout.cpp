// Compiles the image-processing contracts once, so that their layout checks run in every build,
// and holds the host pointer that the user-interface object installs.

#include "imaging/colour/icm.h"
#include "imaging/detection/detection_records.h"
#include "imaging/detection/dtr.h"
#include "imaging/filters/dde_manager.h"
#include "imaging/filters/vkimfl.h"
#include "imaging/imaging_host.h"
#include "imaging/preview/preview_image.h"
#include "imaging/tables/fit.h"
#include "vkui/fit.h"
#include "vkui/icm.h"
#include "vkui/imagefilters.h"

ImagingHost* g_ImagingHost = nullptr;
