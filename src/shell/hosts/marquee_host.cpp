// The marquee control's view of the program: the scan options give the scale limits, the largest
// area, the unit, target-size and level lists, the mode code and the configuration; the tone
// tables give the default adjustments; the user-interface object the preview type and the image
// kind; the resource library the names of the custom size and of the default unit.
#include <cstdlib>
#include <iterator>
#include <string>

#include "imaging/tables/fit.h"
#include "preview/marquee/marquee_services.h"
#include "scanning/scan_base.h"
#include "scanning/scan_inf.h"
#include "shell/hosts/hosts.h"
#include "shell/ui.h"
#include "util/text.h"
#include "vkres/preview_ids.h"
#include "vkres/scanning_strings.h"
#include "vkres/settings_strings.h"

namespace {

/// Room for one numbered string split into fields.
constexpr int kFieldTextRoom = 256;
/// The custom size string holds a name, a width, a height and a unit.
constexpr uint32_t kCustomSizeFields = 4;
/// A unit string holds a name and the default mark.
constexpr uint32_t kUnitFields = 2;

/// The level lists in the order of LevelList.
constexpr OptionList<OptionItem> CScanBase::*kLevelLists[] = {
    &CScanBase::descreeningLevels, &CScanBase::unsharpMaskLevels, &CScanBase::dustRemovalLevels,
    &CScanBase::backlightLevels,   &CScanBase::digitalIceLevels,  &CScanBase::grainReductionLevels,
};

/// The name of the default unit: the first of the preview's unit strings marked 1, or empty.
std::string DefaultUnitName() {
  char text[kFieldTextRoom] = {};
  LoadResString(IDS_UNIT_COUNT, text, sizeof text);
  int count = static_cast<int>(std::strtol(text, nullptr, 10));
  for (int i = 0; i < count; ++i) {
    char buffer[kFieldTextRoom] = {};
    char* fields[kUnitFields] = {};
    LoadResStringFields(IDS_UNIT_MM + i, kUnitFields, buffer, sizeof buffer, fields);
    if (fields[1] && std::strtol(fields[1], nullptr, 10) == 1) return fields[0] ? fields[0] : "";
  }
  return {};
}

class ShellMarqueeServices final : public MarqueeServices {
 public:
  ScaleLimits GetScaleLimits(double resolution) override {
    if (!g_ScanInf) return MarqueeServices::GetScaleLimits(resolution);
    ScaleLimits limits;
    int32_t minimumPercent = 0;
    g_ScanInf->GetScaleLimits(static_cast<int32_t>(resolution), &limits.minimum, &limits.maximum,
                              &minimumPercent, &limits.maximumPercent);
    limits.minimumPercent = minimumPercent;
    return limits;
  }
  void GetAreaSize(double* width, double* height) override {
    if (g_ScanInf) {
      g_ScanInf->GetAreaSize(width, height);
    } else {
      MarqueeServices::GetAreaSize(width, height);
    }
  }
  uint32_t DefaultUnitId() override {
    if (!g_ScanInf) return MarqueeServices::DefaultUnitId();
    std::string name = DefaultUnitName();
    const OptionList<ValueItem>& units = g_ScanInf->unitsList;
    for (int32_t i = 0; i < units.count && !name.empty(); ++i) {
      if (name == units.items[i].name) return units.items[i].secondValue;
    }
    return 0;
  }
  uint32_t DefaultUnitPosition() override {
    if (!g_ScanInf) return MarqueeServices::DefaultUnitPosition();
    const OptionList<ValueItem>& units = g_ScanInf->unitsList;
    for (int32_t i = 0; i < units.count; ++i) {
      if (units.items[i].firstValue == 1) return static_cast<uint32_t>(i);
    }
    return 0;
  }
  uint32_t FirstTargetCurrentUnits() override {
    if (!g_ScanInf || g_ScanInf->targetSizes.count <= 0) return 0;
    return g_ScanInf->targetSizes.items[0].unitIndex;
  }
  uint32_t LevelPosition(LevelList list, uint32_t value) override {
    auto which = static_cast<size_t>(list);
    if (!g_ScanInf || which >= std::size(kLevelLists)) return 0;
    const OptionList<OptionItem>& levels = g_ScanInf->*kLevelLists[which];
    for (int32_t i = 0; i < levels.count; ++i) {
      if (levels.items[i].id == value) return static_cast<uint32_t>(i);
    }
    return 0;
  }
  uint32_t DefaultBacklight() override {
    uint32_t level = 0;
    auto* scan = dynamic_cast<CScanInf*>(g_ScanInf);
    if (!scan || !scan->GetCapability117(&level)) return 0;
    return level;
  }
  int32_t ModeCode() override {
    return g_ScanInf ? static_cast<int32_t>(g_ScanInf->modeCode) : MarqueeServices::ModeCode();
  }
  uint32_t PreviewType() override {
    uint32_t type = kPreviewNormal;
    if (!g_UI || !g_UI->GetPreviewType(&type)) return kPreviewNormal;
    return type;
  }
  bool IsColorImage() override { return g_UI && g_UI->IsColorImage(); }
  uint32_t ConfigIcm() override { return g_ScanInf ? g_ScanInf->configuration.icm : 0; }
  uint32_t ConfigAutoExposure() override {
    return g_ScanInf ? g_ScanInf->configuration.autoExposure : 0;
  }
  void ResetAdjustment(MarqueeRecord* record) override {
    if (g_FIT) {
      g_FIT->ResetAdjustment(record);
    } else {
      MarqueeServices::ResetAdjustment(record);
    }
  }
  std::string CustomTargetName() override {
    char buffer[sizeof(TargetSizeEntry::name)] = {};
    char* fields[kCustomSizeFields] = {};
    LoadResStringFields(IDS_TARGET_SIZE_ORIGINAL, kCustomSizeFields, buffer, sizeof buffer, fields);
    return fields[0] ? fields[0] : "";
  }
};

ShellMarqueeServices g_ShellMarqueeServices;
}  // namespace

void ConnectMarqueeServices(bool connect) {
  if (connect) {
    SetMarqueeServices(&g_ShellMarqueeServices);
  } else if (&Services() == &g_ShellMarqueeServices) {
    SetMarqueeServices(nullptr);
  }
}
