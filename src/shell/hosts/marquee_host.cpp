// The marquee control's view of the program: the scanner's scale limits and largest area, the
// unit lists, the mode, the tone tables and the preview's kind. While the user interface is
// closed the control keeps its neutral answers.
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <string>

#include "imaging/tables/fit.h"
#include "preview/marquee/marquee_services.h"
#include "preview/preview_dlg.h"
#include "records/marquee_record.h"
#include "scanning/scan_inf.h"
#include "shell/hosts/hosts.h"
#include "shell/ui.h"
#include "shell/util/text.h"
#include "vkres/preview_ids.h"

namespace {

/// Field texts of resource strings are short unit names and flags.
constexpr int kFieldBuffer = 128;

class ShellMarqueeServices final : public MarqueeServices {
 public:
  ScaleLimits GetScaleLimits(double resolution) override {
    if (!g_ScanInf) return MarqueeServices::GetScaleLimits(resolution);
    ScaleLimits limits;
    int32_t minimumPercent = 0;
    g_ScanInf->GetScaleLimits(static_cast<int32_t>(resolution), &limits.minimum, &limits.maximum,
                              &minimumPercent, &limits.maximumPercent);
    limits.minimumPercent = limits.minimum * 100;
    return limits;
  }

  void GetAreaSize(double* width, double* height) override {
    if (!g_ScanInf) return MarqueeServices::GetAreaSize(width, height);
    g_ScanInf->GetAreaSize(width, height);
  }

  uint32_t DefaultUnitId() override {
    if (!g_ScanInf) return MarqueeServices::DefaultUnitId();
    // The preview's unit strings name the units a marquee's size can be shown in; the first one
    // flagged 1 is the default, and the unit list of the same name gives its identifier.
    char countText[16] = {};
    LoadResString(IDS_PREVIEW_UNIT_COUNT, countText, sizeof countText);
    int count = static_cast<int>(std::strtol(countText, nullptr, 10));
    for (int i = 0; i < count; ++i) {
      char buffer[kFieldBuffer] = {};
      char* fields[2] = {};
      LoadResStringFields(IDS_PREVIEW_UNIT_MM + static_cast<uint32_t>(i), 2, buffer,
                          sizeof buffer, fields);
      if (!fields[0] || !fields[1] || std::strtol(fields[1], nullptr, 10) != 1) continue;
      const OptionList<ValueItem>& units = g_ScanInf->unitsList;
      for (int32_t k = 0; k < units.count; ++k) {
        if (std::strcmp(units.items[k].name, fields[0]) == 0) return units.items[k].secondValue;
      }
      return 0;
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
    const OptionList<OptionItem>* levels = Levels(list);
    if (!levels) return 0;
    for (int32_t i = 0; i < levels->count; ++i) {
      if (levels->items[i].id == value) return static_cast<uint32_t>(i);
    }
    return 0;
  }

  uint32_t DefaultBacklight() override {
    uint32_t level = 0;
    auto* options = dynamic_cast<CScanInf*>(g_ScanInf);
    if (!options || !options->GetCapability117(&level)) return 0;
    return level;
  }

  int32_t ModeCode() override {
    if (!g_ScanInf || g_ScanInf->modeCode == 0) return MarqueeServices::ModeCode();
    return static_cast<int32_t>(g_ScanInf->modeCode);
  }

  uint32_t PreviewType() override {
    return g_PreviewDlg ? g_PreviewDlg->GetPreviewType() : MarqueeServices::PreviewType();
  }

  bool IsColorImage() override { return g_UI ? g_UI->IsColorImage() : true; }
  uint32_t ConfigIcm() override { return g_ScanInf ? g_ScanInf->configuration.icm : 0; }
  uint32_t ConfigAutoExposure() override {
    return g_ScanInf ? g_ScanInf->configuration.autoExposure : 0;
  }

  std::string CustomTargetName() override {
    // The custom output size's string is "name,width,height,unit"; a name is at most 64 bytes.
    char buffer[64] = {};
    char* fields[4] = {};
    LoadResStringFields(IDS_PREVIEW_CUSTOM_SIZE, 4, buffer, sizeof buffer, fields);
    return fields[0] ? fields[0] : "";
  }

  void ResetAdjustment(MarqueeRecord* record) override {
    if (!g_FIT) return MarqueeServices::ResetAdjustment(record);
    g_FIT->ResetAdjustment(record);
  }

 private:
  static const OptionList<OptionItem>* Levels(LevelList list) {
    // In the order of LevelList.
    static constexpr OptionList<OptionItem> CScanBase::*kLists[] = {
        &CScanBase::descreeningLevels, &CScanBase::unsharpMaskLevels,
        &CScanBase::dustRemovalLevels, &CScanBase::backlightLevels,
        &CScanBase::digitalIceLevels,  &CScanBase::grainReductionLevels,
    };
    auto which = static_cast<size_t>(list);
    if (!g_ScanInf || which >= std::size(kLists)) return nullptr;
    return &(g_ScanInf->*kLists[which]);
  }
};

ShellMarqueeServices g_ShellMarqueeServices;

}  // namespace

void ConnectMarqueeServices(bool connect) {
  SetMarqueeServices(connect ? &g_ShellMarqueeServices : nullptr);
}
