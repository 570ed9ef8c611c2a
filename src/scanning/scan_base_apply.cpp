// Sending the parameters of a final scan and of a pre-scan, in the scanner's fixed order.

#include <cmath>
#include <cstring>

#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "records/option_ids.h"
#include "scanning/host_calls.h"
#include "scanning/scan_base.h"
#include "scanning/scan_inf.h"
#include "scanning/scan_internal.h"
#include "scanning/scanner_if.h"

namespace {
constexpr uint32_t kNoFilter = 3;
constexpr uint32_t kUserFilter = 0xFFFF;
constexpr uint32_t kUserFilterByKind = 0x7FFF;

/// The threshold that text enhancement and automatic area segmentation send in place of the user's.
constexpr double kFixedThreshold = 110.0;

constexpr uint8_t kProxyStandAlone = 1;  // the proxy's mode byte under the front end
// The device error with which the two-sided question may go unanswered.
constexpr uint32_t kDuplexUnanswered = 106;
constexpr IifValue kCorrectionNone = 1;
constexpr IifValue kCorrectionByMatrix = 2;
constexpr uint32_t kRotationAuto = 0x10;
// The pass kind of slot 16 that a pre-scan sends; a final scan sends the scanner's own.
constexpr IifValue kPassKindPreScan = 2;

RangeRecord Value(double value) {
  RangeRecord range{};
  range.defaultValue = value;
  return range;
}

bool IsFeederId(uint32_t id) { return IsFeederSourceId(id); }

bool IsTwoSidedFeeder(uint32_t id) {
  return id == kSourceIdFeederDuplex || id == kSourceIdFeederOfficeDuplex;
}

// The office feeder's value of slot 165: 1 one-sided, 2 two-sided, 0 for other sources.
uint32_t OfficeFeederValue(uint32_t sourceId) {
  return sourceId == kSourceIdFeederOffice ? 1 : sourceId == kSourceIdFeederOfficeDuplex ? 2 : 0;
}

bool IsColorOrGrey(uint32_t imageTypeId) {
  return imageTypeId <= kImageTypeGray8 || imageTypeId == kImageTypeColorOther;
}

bool IsBiLevel(uint32_t imageTypeId) {
  return imageTypeId == kImageTypeHalftone || imageTypeId == kImageTypeBlackWhite;
}

// Ids 1 to 3 of the drop-out and enhance lists choose a colour channel (0 to 2).
bool IsChannelChoice(uint32_t id) { return id >= 1 && id <= 3; }

uint32_t UserFilterCode(uint32_t kind) { return kind != 0 ? kUserFilterByKind : kUserFilter; }

// Drop-out list ids to the scanner's filter values; black and white sends id 6 as 1.
uint32_t MapDropOut(uint32_t id, uint32_t userFilterKind, bool biLevel) {
  constexpr struct {
    uint32_t id, value;
  } kDropOutValues[] = {{4, 0}, {5, 1}, {6, 2}, {7, 4}, {8, 5}, {9, 6}, {10, 7}, {11, 8}};
  if (id == kUserFilter) return UserFilterCode(userFilterKind);
  if (id == 6 && biLevel) return 1;
  for (const auto& row : kDropOutValues)
    if (row.id == id) return row.value;
  return kNoFilter;
}

uint32_t MapEnhance(uint32_t id, uint32_t userFilterKind) {
  if (IsChannelChoice(id)) return id - 1;
  if (id >= 4 && id <= 8) return id;
  if (id == kUserFilter) return UserFilterCode(userFilterKind);
  return kNoFilter;
}

uint32_t ImageTypeCode(uint32_t imageTypeId, uint32_t itemCode) {
  switch (imageTypeId) {
    case kImageTypeColor48:
    case kImageTypeGray16:
      return itemCode;
    case kImageTypeColor24:
    case kImageTypeColorDocument:
    case kImageTypeColorOther:
      return kImageColor24;
    case kImageTypeGray8:
      return kImageGrey8;
    case kImageTypeHalftone:
    case kImageTypeBlackWhite:
      return kImageBlackWhite;
    default:
      return 0;
  }
}

bool IsUserFilterCode(uint32_t code) { return code == kUserFilter || code == kUserFilterByKind; }
}  // namespace

uint32_t CScanBase::SourceCode(uint32_t documentTypeId, uint32_t documentSourceId,
                               uint32_t filmTypeId, bool preview, bool* feeder) const {
  *feeder = false;
  if (documentTypeId != kDocumentReflective) {
    uint32_t code = documentTypeId == kDocumentFilmHolder ? kSourceFilmHolder : kSourceFilm;
    if (filmTypeId == kFilmPositive) code |= 3;
    if (filmTypeId == kFilmColorNegative) code |= 4;
    if (filmTypeId == kFilmMonochromeNegative) code |= 5;
    return code;
  }
  switch (documentSourceId) {
    case kSourceIdFeeder:
    case kSourceIdFeederFront:
    case kSourceIdFeederOffice:
      *feeder = true;
      return kSourceFeeder;
    case kSourceIdFeederDuplex:
    case kSourceIdFeederOfficeDuplex:
      *feeder = true;
      return preview ? kSourceFeeder : (kSourceFeeder | feederKind);
    case kSourceIdPhotoFeeder:
      return kSourcePhotoFeeder;
    default:
      return kSourceFlatbed;
  }
}

// Selects the document source of a pass. The automatic source falls back to the flatbed when no
// document is loaded; a film source needs both the source and the film mode accepted.
bool CScanBase::SelectSource(const ScanBlock& block, bool preview, bool* feeder) {
  CScannerIF* scanner = g_ScannerIF;
  uint32_t code =
      SourceCode(block.documentTypeId, block.documentSourceId, block.filmTypeId, preview, feeder);
  if (block.documentTypeId == kDocumentReflective && block.documentSourceId == kSourceIdAutomatic) {
    bool front = false;
    bool single = false;
    for (int32_t i = 0; i < documentSourceList.count; ++i) {
      front = front || documentSourceList.items[i].id == kSourceIdFeederFront;
      single = single || documentSourceList.items[i].id == kSourceIdFeeder;
    }
    code = front || single ? kSourceFeeder : kSourceFlatbed;
    uint8_t loaded = 0;
    if (scanner->DocumentSource(kIifSet, code) && scanner->GetDocumentLoaded(kIifList, &loaded) &&
        loaded == 1)
      return true;
    return scanner->DocumentSource(kIifSet, kSourceFlatbed);
  }
  bool set = scanner->DocumentSource(kIifSet, code);
  if (IsFilm(block.documentTypeId)) {
    uint32_t mode = block.documentTypeId == kDocumentSlides ? 1 : 0;
    bool film = scanner->FilmMode(kIifSet, &mode);
    set = set && film;
  }
  return set;
}

bool CScanBase::SendDoubleFeed(const ScanBlock& block) {
  CScannerIF* scanner = g_ScannerIF;
  HGLOBAL list = nullptr;
  if (scanner->DoubleFeedDetection(kIifList, &list)) {
    GlobalBlock answer(list);  // only whether the scanner answers matters
    uint32_t level = 0;
    uint32_t source = block.documentSourceId;
    if (block.sizeOption == 1 &&
        (source == kSourceIdFeeder || source == kSourceIdFeederFront ||
         source == kSourceIdFeederDuplex) &&
        block.doubleFeedDetection == 1) {
      if (block.doubleFeedDetectionLevel == kDoubleFeedItemHigh) level = kDoubleFeedHigh;
      if (block.doubleFeedDetectionLevel == kDoubleFeedItemStandard) level = kDoubleFeedStandard;
    }
    if (!scanner->DoubleFeedDetection(kIifSet, &level)) return ScanStepFail();
    return true;
  }
  SetLastError(0);
  uint32_t error = scanner->GetLastError();
  return error == kIifErrorNoDoubleFeed || error == 0xFFFFFFFFu;
}

bool CScanBase::SendOverScan(const ScanBlock& block) {
  CScannerIF* scanner = g_ScannerIF;
  uint32_t mode = block.autoDocumentSize != 0 ? 4 : 0;
  double margin = block.autoDocumentSize != 0 ? block.overScanMargin : 0.0;
  scanner->OverScanMode(kIifSet, &mode);
  scanner->OverScanMargin(kIifSet, &margin);
  return true;
}

namespace {
// A refusal that the scanner explains as "not supported" does not stop the sequence.
bool AcceptUnsupported(CScanBase* base, bool answer) {
  if (answer) return true;
  uint32_t error = g_ScannerIF->GetLastError();
  if (error == kIifErrorNotSupported) return true;
  base->SetLastError(error);
  return false;
}

// The 16.16 fixed point in which the scanner keeps scales rounds a value just past the middle of
// a step either way; the scale is nudged so that the resolution it produces stays in the limits.
double ScaleWithinLimits(double scale, uint32_t resolution, int32_t minResolution,
                         int32_t maxResolution) {
  float asFloat = static_cast<float>(scale);
  int32_t n = static_cast<int32_t>(std::floor(asFloat * 65536.0f + 0.5f));
  float fixedScale =
      static_cast<float>(static_cast<int16_t>(n >> 16)) + static_cast<float>(n & 0xFFFF) / 65536.0f;
  float produced = fixedScale * static_cast<float>(resolution);
  int32_t lower = minResolution * 50 / 100;
  int32_t upper = maxResolution * 2;
  if (produced < static_cast<float>(lower)) return (n + 0.5 + scale / 100.0) / 65536.0;
  if (produced > static_cast<float>(upper)) return (n - 0.5 - scale / 100.0) / 65536.0;
  return scale;
}

uint32_t RotationCode(const ScanBlock& block) {
  uint32_t rotation = block.rotationDegrees == 90    ? 1
                      : block.rotationDegrees == 180 ? 2
                      : block.rotationDegrees == 270 ? 3
                                                     : 0;
  if (block.rotationFlag != 0) rotation |= kRotationAuto;
  return rotation;
}

// The office feeder's one- or two-sided value.
bool SendOfficeFeeder(CScannerIF& scanner, const ScanBlock& block) {
  uint32_t office = OfficeFeederValue(block.documentSourceId);
  return scanner.Capability165(kIifSet, &office);
}

// Every drop-out and enhance filter off and the user's filter entries reset.
bool ClearFilters(CScannerIF& scanner) {
  uint32_t none = kNoFilter;
  return scanner.DropOutChannel(kIifSet, kNoFilter) && scanner.EnhanceChannel(kIifSet, &none) &&
         scanner.DropOut(kIifSet, &none) && scanner.ColorEnhance(kIifSet, &none) &&
         scanner.ColorFilterEntries(kIifReset, nullptr);
}

// Fast feeding, sent only to a scanner that offers it.
bool SendFastFeeding(const CScanBase& base, CScannerIF& scanner, const ScanBlock& block) {
  if (base.feederState == 0) return true;
  uint32_t fast = block.capability46Choice != 0 ? 1 : 0;
  return scanner.Capability46(kIifSet, &fast);
}

// A feeder's alignment, or the centring of a reflective document on the flatbed.
bool SendAlignmentOrCentring(CScannerIF& scanner, const ScanBlock& block, bool feeder) {
  if (feeder) {
    uint32_t alignment = block.capability73Value;
    return scanner.Capability73(kIifSet, &alignment);
  }
  if (block.documentTypeId == kDocumentReflective) {
    uint32_t centring = block.capability129Value;
    return scanner.Capability129(kIifSet, &centring);
  }
  return true;
}

// The lamp choice holds for reflective documents outside full auto; the answer does not matter.
void SendLamp(const CScanBase& base, CScannerIF& scanner, const ScanBlock& block) {
  uint8_t lamp = base.modeCode != kModeFullAuto && block.documentTypeId == kDocumentReflective &&
                 base.configuration.lampSelection;
  scanner.LampSelection(kIifSet, &lamp);
}

// Automatic document size, sent only to a scanner that lists it.
bool SendAutoDocumentSize(CScannerIF& scanner, const ScanBlock& block) {
  uint8_t listed = 0;
  if (!scanner.AutoDocumentSize(kIifList, &listed)) return true;
  uint8_t send = block.autoDocumentSize;
  return scanner.AutoDocumentSize(kIifSet, &send);
}

// The quiet mode is a wish; the answer does not matter.
void SendQuietMode(CScannerIF& scanner, const ConfigurationRecord& config) {
  uint32_t quiet = static_cast<uint32_t>(static_cast<int32_t>(config.quietMode));
  scanner.QuietMode(kIifSet, &quiet);
}
}  // namespace

/// Sends the parameters of one final scan in the scanner's fixed order. Every step answers whether
/// the sequence goes on; a step that stops it has stored the error already.
class ScanSettingsSender {
 public:
  ScanSettingsSender(CScanBase& base, CScannerIF& scanner, const ScanBlock& block)
      : base_(base),
        scanner_(scanner),
        block_(block),
        config_(base.configuration),
        imageType_(block.imageTypeId),
        filtersPresent_(static_cast<CScanInf&>(base).CheckDdeLibrary()),
        forceNoFilter_(config_.icm == kIcmNone || block.aas != 0 || block.textEnhance != 0),
        userFilter_(block.userFilter),
        tables_(block.toneTables) {}

  bool Send() {
    return SendPassStart() && SendSource() && SendResolutionAndScale() && SendImageType() &&
           SendImageTypeOptions() && SendOrientation() && SendArea() && SendEnhancements() &&
           SendBrightnessAndAas() && SendSourceFlags() && SendFeederOptions() && SendTransfer() &&
           SendSecondImage() && SendQuietAndColorSlip();
  }

 private:
  bool Fail() {
    base_.SetLastError(0);
    return false;
  }

  bool SendPassStart() {
    scanner_.DustRemoval(kIifSet, &zero_);
    scanner_.DigitalIce(kIifSet, &zero_);
    if (g_ScanHost && g_ScanHost->IsStandAlone()) {
      uint8_t high = block_.passMarker;
      if (!scanner_.HighSpeedScanning(kIifSet, &high)) return Fail();
    }
    if (!scanner_.Capability16(kIifSet, base_.capability16Value)) return Fail();
    if (!scanner_.PreScan(kIifSet, 0)) return Fail();
    if (scanner_.GetMode() == kProxyStandAlone && !scanner_.Capability29(kIifReset, nullptr))
      return Fail();
    return true;
  }

  // A source that the scanner refused stops the sequence only once the office and two-sided
  // feeder values have gone.
  bool SendSource() {
    bool sourceSet = base_.SelectSource(block_, false, &feeder_);
    if (base_.officeFeederFlag && !SendOfficeFeeder(scanner_, block_)) return Fail();
    if (IsTwoSidedFeeder(block_.documentSourceId)) {
      uint8_t duplex = 0;
      if (!scanner_.Capability127(kIifList, &duplex)) {
        if (scanner_.GetLastDeviceError() != kDuplexUnanswered) return Fail();
      } else if (duplex == 1 && feeder_) {
        uint32_t value = 0;
        if (block_.documentTypeId == kDocumentReflective)
          value = block_.capability167Value == 1 ? 1 : block_.capability167Value == 2 ? 3 : 0;
        if (!scanner_.Capability167(kIifSet, &value)) return Fail();
      }
    }
    base_.rotationCapability =
        base_.GetRotationCapability(block_.documentTypeId, block_.documentSourceId) == 1;
    if (!sourceSet) return Fail();
    return true;
  }

  bool SendResolutionAndScale() {
    RangeRecord resolution = Value(static_cast<double>(block_.resolution));
    if (!scanner_.XResolution(kIifSet, &resolution)) return Fail();
    if (!scanner_.YResolution(kIifSet, &resolution)) return Fail();
    RangeRecord scaling = Value(ScaleWithinLimits(block_.scale / 100.0, block_.resolution,
                                                  base_.minResolution, base_.maxResolution));
    if (!scanner_.XScaling(kIifSet, &scaling)) return Fail();
    if (!scanner_.YScaling(kIifSet, &scaling)) return Fail();
    return true;
  }

  // The image type, every filter cleared, and the area image of the colour type that has one.
  bool SendImageType() {
    if (!scanner_.ImageType(kIifSet, ImageTypeCode(imageType_, block_.imageTypeCode)))
      return Fail();
    uint32_t capability24 = base_.capability24Value;
    if (!scanner_.Capability24(kIifSet, &capability24)) return Fail();
    if (!ClearFilters(scanner_)) return Fail();
    uint32_t areaImage = imageType_ == kImageTypeColorDocument ? 1 : 0;
    if (!scanner_.Capability86(kIifSet, &areaImage)) return Fail();
    if (imageType_ == kImageTypeColorDocument) {
      AreaImageRecord record = block_.capability87Data;
      if (!scanner_.Capability87(kIifSet, &record)) return Fail();
    }
    return true;
  }

  bool SendImageTypeOptions() {
    if (IsColorOrGrey(imageType_)) return SendColorOrGreyOptions();
    if (IsBiLevel(imageType_)) return SendBiLevelOptions();
    return true;
  }

  bool SendColorOrGreyOptions() {
    if (imageType_ == kImageTypeGray8 && !SendFilterChoices(false)) return Fail();
    return SendUnsharpMask() && SendDescreeningOrGrain() && SendDustRemoval() &&
           SendInfraredCleaning() && SendColorManagement() && SendCorrectionAndTables();
  }

  using SwitchSlot = bool (CScannerIF::*)(uint32_t, uint8_t*);
  using LevelSlot = bool (CScannerIF::*)(uint32_t, void*);

  // Sends a correction's switch, then its level while the switch is on; an off switch resets
  // the level.
  bool SendSwitchAndLevel(SwitchSlot sendSwitch, LevelSlot sendLevel, uint8_t on, uint32_t level) {
    if (!(scanner_.*sendSwitch)(kIifSet, &on)) return Fail();
    if (on == 1) {
      if (!(scanner_.*sendLevel)(kIifSet, &level)) return Fail();
    } else if (!(scanner_.*sendLevel)(kIifReset, nullptr)) {
      return Fail();
    }
    return true;
  }

  bool SendUnsharpMask() {
    uint8_t on = config_.icm == kIcmNone || imageType_ == kImageTypeColorDocument
                     ? 0
                     : block_.unsharpMask == 1;
    uint32_t l = block_.unsharpMaskLevel;
    uint32_t level = l == 0 ? 1 : l == 2 ? 3 : 2;
    return SendSwitchAndLevel(&CScannerIF::UnsharpMask, &CScannerIF::UnsharpMaskLevel, on, level);
  }

  // Descreening applies to reflective documents, grain reduction to film.
  bool SendDescreeningOrGrain() {
    scanner_.Descreening(kIifSet, &zero_);
    scanner_.GrainReduction(kIifSet, &zero_);
    if (block_.documentTypeId == kDocumentReflective) {
      uint8_t on = config_.icm == kIcmNone ? 0 : block_.descreening;
      uint32_t l = block_.descreeningLevel;
      uint32_t level = l == 0 ? 1 : l == 1 ? 2 : l == 3 ? 4 : 3;
      return SendSwitchAndLevel(&CScannerIF::Descreening, &CScannerIF::DescreeningLevel, on, level);
    }
    uint8_t on = config_.icm == kIcmNone ? 0 : block_.grainReduction;
    uint32_t l = block_.grainReductionLevel;
    uint32_t level = l == 0 ? 1 : l == 1 ? 2 : l == 2 ? 3 : 2;
    return SendSwitchAndLevel(&CScannerIF::GrainReduction, &CScannerIF::GrainReductionLevel, on,
                              level);
  }

  // A scanner without dust removal refuses the switch; its level is then left alone.
  bool SendDustRemoval() {
    uint8_t dust = block_.dustRemoval;
    if (!scanner_.DustRemoval(kIifSet, &dust)) return true;
    if (dust == 1) {
      uint32_t level = block_.dustRemovalLevel <= 2 ? block_.dustRemovalLevel : 3;
      if (!scanner_.DustRemovalLevel(kIifSet, &level)) return Fail();
    } else if (!scanner_.DustRemovalLevel(kIifReset, nullptr)) {
      return Fail();
    }
    return true;
  }

  bool SendInfraredCleaning() {
    uint8_t ice = block_.digitalIce;
    if (!scanner_.DigitalIce(kIifSet, &ice)) return true;
    if (ice == 1 && base_.CanSetDigitalIceLevel(block_.documentTypeId)) {
      uint32_t level = block_.digitalIceLevel == 1 ? 1 : 0;
      if (!scanner_.DigitalIceLevel(kIifSet, &level)) return Fail();
    } else if (!scanner_.DigitalIceLevel(kIifReset, nullptr)) {
      return Fail();
    }
    return true;
  }

  // With profiles on, each empty profile name is reset rather than sent.
  bool SendColorManagement() {
    if (config_.icm != kIcmProfiles) {
      if (!scanner_.ColorManagement(kIifSet, &zero_)) return Fail();
      return true;
    }
    if (!scanner_.ColorManagement(kIifSet, &one_)) return Fail();
    char source[256];
    char target[256];
    CopyBounded(source, FieldText(config_.sourceProfile));
    CopyBounded(target, FieldText(config_.targetProfile));
    bool sent = source[0] ? scanner_.ColorProfileName(kIifSet, source)
                          : scanner_.ColorProfileName(kIifReset, nullptr);
    if (!sent) return Fail();
    sent = target[0] ? scanner_.TargetProfileName(kIifSet, target)
                     : scanner_.TargetProfileName(kIifReset, nullptr);
    if (!sent) return Fail();
    return true;
  }

  bool SendCorrectionAndTables() {
    if (!scanner_.Capability49(kIifSet, 1)) return Fail();
    if (!SendColorCorrection()) return Fail();
    if (!scanner_.Capability50(kIifSet, 2) || !SendToneTables()) return Fail();
    return true;
  }

  // The colour matrix applies unless colour handling is off; the second image shares it.
  bool SendColorCorrection() {
    if (config_.icm == kIcmNone) return scanner_.ColorCorrection(kIifSet, kCorrectionNone);
    ColorMatrixRecord matrix{};
    std::memcpy(matrix.values, block_.colorMatrix, sizeof matrix.values);
    return scanner_.ColorCorrection(kIifSet, kCorrectionByMatrix) &&
           scanner_.ColorMatrix(kIifSet, &matrix);
  }

  bool SendToneTables() { return scanner_.ToneTables(kIifSet, &tables_); }

  // Sends the drop-out and colour-enhance choices; black and white repeats the threshold after
  // each. Answers false without storing an error, for the caller to fail.
  bool SendFilterChoices(bool biLevel) {
    RangeRecord threshold = Value(static_cast<double>(block_.threshold));
    auto afterChoice = [&]() { return !biLevel || scanner_.Threshold(kIifSet, &threshold); };
    if (IsChannelChoice(block_.dropOutId)) {
      if (!scanner_.DropOutChannel(kIifSet, block_.dropOutId - 1) || !afterChoice()) return false;
    }
    uint32_t dropOut =
        forceNoFilter_ ? kNoFilter : MapDropOut(block_.dropOutId, block_.userFilterKind, biLevel);
    if (dropOut != kNoFilter) {
      if (!scanner_.DropOut(kIifSet, &dropOut)) return false;
      if (IsUserFilterCode(dropOut) && !scanner_.ColorFilterEntries(kIifSet, &userFilter_))
        return false;
      if (!afterChoice()) return false;
    }
    if (filtersPresent_) {
      uint32_t enhance =
          forceNoFilter_ ? kNoFilter : MapEnhance(block_.colorEnhanceId, block_.userFilterKind);
      if (enhance != kNoFilter) {
        if (!scanner_.ColorEnhance(kIifSet, &enhance)) return false;
        if (IsUserFilterCode(enhance) && !scanner_.ColorFilterEntries(kIifSet, &userFilter_))
          return false;
        if (!afterChoice()) return false;
      }
    } else if (IsChannelChoice(block_.colorEnhanceId)) {
      uint32_t channel = block_.colorEnhanceId - 1;
      if (!scanner_.EnhanceChannel(kIifSet, &channel) || !afterChoice()) return false;
    }
    return true;
  }

  bool SendBiLevelOptions() {
    if (!scanner_.UnsharpMask(kIifSet, &zero_) || !scanner_.Descreening(kIifSet, &zero_) ||
        !scanner_.GrainReduction(kIifSet, &zero_))
      return Fail();
    char name[34];
    const char* pattern =
        imageType_ == kImageTypeHalftone ? block_.halftoneName : block_.imageOptionName;
    std::memcpy(name, pattern, sizeof name);
    name[33] = 0;
    if (!scanner_.HalftonePattern(kIifSet, name)) return Fail();
    if (imageType_ != kImageTypeHalftone) return SendBlackWhiteOptions();
    if (!scanner_.Capability49(kIifSet, 1) || !scanner_.Capability50(kIifSet, 2) ||
        !SendToneTables())
      return Fail();
    return true;
  }

  // Text enhancement and automatic area segmentation send the fixed threshold;
  // segmentation also sends the tone tables.
  bool SendBlackWhiteOptions() {
    RangeRecord fixed = Value(kFixedThreshold);
    RangeRecord threshold = Value(static_cast<double>(block_.threshold));
    uint32_t option = block_.imageOptionId;
    if (option == kOptionTet) {
      if (!scanner_.Threshold(kIifSet, &fixed)) return Fail();
    } else if (option == kOptionAas || option == kOptionAasBySwitch) {
      if (!scanner_.Threshold(kIifSet, &fixed) || !scanner_.Capability49(kIifSet, 1) ||
          !scanner_.Capability50(kIifSet, 2) || !SendToneTables())
        return Fail();
    } else if (!scanner_.Threshold(kIifSet, &threshold)) {
      return Fail();
    }
    uint32_t exposure = static_cast<uint32_t>(static_cast<int32_t>(config_.exposureLevel));
    if (!scanner_.ExposureLevel(kIifSet, &exposure) || !SendToneTables() ||
        !scanner_.Capability50(kIifSet, 2))
      return Fail();
    if (!SendFilterChoices(true)) return Fail();
    return true;
  }

  // Fast feeding, frame, rotation, skew detection and gamma.
  bool SendOrientation() {
    if (!SendFastFeeding(base_, scanner_, block_)) return Fail();
    uint8_t frame = block_.capability13Flag;
    if (!scanner_.Capability13(kIifSet, &frame)) return Fail();
    if (!scanner_.Rotation(kIifSet, RotationCode(block_))) return Fail();
    uint8_t autoRotation = block_.autoRotation;
    if (!AcceptUnsupported(&base_, scanner_.AutoRotation(kIifSet, &autoRotation))) return false;
    uint8_t skewed = block_.capability84Flag;
    if (!scanner_.Capability84(kIifSet, &skewed)) return Fail();
    if (skewed == 1) {
      DetectionArea skew = block_.capability85Value;
      if (!scanner_.Capability85(kIifSet, &skew)) return Fail();
    }
    RangeRecord gamma = Value(config_.gamma / 10.0);
    if (!scanner_.Gamma(kIifSet, &gamma)) return Fail();
    return true;
  }

  // The area (none when the scanner finds the document's size), the feeder's alignment or the
  // flatbed's centring, the focus and the slot-54 orientation.
  bool SendArea() {
    AreaRecord area{block_.area[0], block_.area[1], block_.area[2], block_.area[3]};
    if (block_.autoDocumentSize == 1) {
      if (!scanner_.ScanArea(kIifReset, nullptr, kAreaUnitInches)) return Fail();
    } else if (block_.secondAreaFlag == 1 && block_.capability84Flag == 0) {
      AreaRecord output{block_.secondArea[0], block_.secondArea[1], block_.secondArea[2],
                        block_.secondArea[3]};
      bool first = scanner_.ScanArea(kIifSet, &area, kAreaUnitInches);
      bool second = scanner_.ScanArea(kIifSet, &output, kAreaUnitOutputPixels);
      if (!first || !second) return Fail();
    } else if (!scanner_.ScanArea(kIifSet, &area, kAreaUnitInches)) {
      return Fail();
    }
    if (!SendAlignmentOrCentring(scanner_, block_, feeder_)) return Fail();
    if (scanner_.Focus(kIifReset, nullptr) == 1 && block_.focus >= 0) {
      RangeRecord focus = Value(block_.focus);
      if (!scanner_.Focus(kIifSet, &focus)) return Fail();
    }
    if (scanner_.Capability54(kIifReset, nullptr) == 1) {
      uint8_t orientation = block_.capability54Value;
      if (!scanner_.Capability54(kIifSet, &orientation)) return Fail();
    }
    return true;
  }

  // Text enhancement, backlight correction, skew correction and automatic document size.
  bool SendEnhancements() {
    uint32_t text = block_.textEnhance;
    if (!scanner_.TextEnhance(kIifSet, &text)) return Fail();
    if (text == 1) {
      uint32_t level = block_.textEnhanceLevel;
      if (!scanner_.TextEnhanceLevel(kIifSet, &level)) return Fail();
    }
    uint32_t backlight = block_.backlightCorrection ? block_.backlightCorrectionLevel + 1 : 0;
    if (IsBiLevel(imageType_)) backlight = 0;
    if (!scanner_.BacklightCorrection(kIifSet, &backlight)) return Fail();
    uint8_t skew = block_.documentSkew;
    if (!scanner_.DocumentSkew(kIifSet, &skew)) return Fail();
    uint32_t skewKind = block_.capability163Value != 0 ? block_.capability163Value : 1;
    if (!scanner_.Capability163(kIifSet, &skewKind)) return Fail();
    if (!SendAutoDocumentSize(scanner_, block_)) return Fail();
    return true;
  }

  // Brightness and contrast apply to three image types and again with automatic area
  // segmentation; banding improvement and segmentation are offered, never required.
  bool SendBrightnessAndAas() {
    if (!scanner_.Brightness(kIifReset, nullptr) || !scanner_.Contrast(kIifReset, nullptr))
      return Fail();
    RangeRecord brightness = Value(block_.brightness);
    RangeRecord contrast = Value(block_.contrast);
    if (imageType_ == kImageTypeColor24 || imageType_ == kImageTypeGray8 ||
        imageType_ == kImageTypeColorOther) {
      uint32_t exposure = static_cast<uint32_t>(static_cast<int32_t>(config_.exposureLevel));
      if (!scanner_.Brightness(kIifSet, &brightness) || !scanner_.Contrast(kIifSet, &contrast) ||
          !scanner_.ExposureLevel(kIifSet, &exposure))
        return Fail();
    }
    uint8_t banding = config_.verticalBandingImprovement;
    if (base_.modeCode == kModeFullAuto || (base_.modeCode == kModeOffice && block_.secondImage))
      banding = 0;
    scanner_.VerticalBandingImprovement(kIifSet, &banding);
    if (block_.aas == 1) {
      scanner_.Brightness(kIifSet, &brightness);
      scanner_.Contrast(kIifSet, &contrast);
      uint8_t aas = base_.modeCode == kModeOffice || base_.modeCode == kModeHome ? 1 : 0;
      scanner_.AasEnabled(kIifSet, &aas);
    } else {
      scanner_.AasEnabled(kIifSet, &zero_);
    }
    return true;
  }

  // The feeder flag of the stand-alone proxy, the lamp, the text threshold and slot 137.
  bool SendSourceFlags() {
    if (scanner_.GetMode() == kProxyStandAlone) {
      uint8_t feederSource = IsFeederId(block_.documentSourceId) ? 1 : 0;
      if (!AcceptUnsupported(&base_, scanner_.Capability135(kIifSet, &feederSource))) return false;
    }
    SendLamp(base_, scanner_, block_);
    if (imageType_ == kImageTypeColorOther) {
      RangeRecord threshold = Value(static_cast<double>(block_.threshold));
      if (!scanner_.Threshold(kIifSet, &threshold)) return Fail();
    }
    uint8_t biLevelText = imageType_ == kImageTypeColorOther ? 1 : 0;
    if (!scanner_.Capability140(kIifSet, &biLevelText)) return Fail();
    // A block that cannot be had skips the step.
    GlobalBlock shortArray = GlobalBlock::Allocate(9);
    LockedGlobal<ShortArrayBlock> data(shortArray.Get());
    if (data) {
      ShortArrayBlock* array = data.Data();
      array->itemType = 4;
      array->count = 1;
      array->values[0] = 0x8021;
      if (!scanner_.Capability137(kIifSet, array)) return Fail();
    }
    return true;
  }

  // Blank pages, edge fill, double feeds, punch holes and over-scan.
  bool SendFeederOptions() {
    uint32_t blank = 0;
    if (block_.blankPageSkip == 1 && IsFeederId(block_.documentSourceId))
      blank = block_.blankPageSkipLevel >= 1 && block_.blankPageSkipLevel <= 4
                  ? block_.blankPageSkipLevel
                  : 0;
    if (!AcceptUnsupported(&base_, scanner_.BlankPageSkipLevel(kIifSet, &blank))) return false;
    uint8_t edgeFill = block_.edgeFill;
    EdgeFillMargins margins = block_.edgeMargins;
    if (!scanner_.EdgeFill(kIifSet, &edgeFill) || !scanner_.EdgeFillValue(kIifSet, &margins))
      return Fail();
    if (!base_.SendDoubleFeed(block_)) return false;
    uint8_t punch = block_.punchHoleRemoval;
    if (!scanner_.PunchHoleRemoval(kIifSet, &punch)) return Fail();
    base_.SendOverScan(block_);
    return true;
  }

  // Compressed transfer where the scanner offers it; the second image needs the plain kind.
  bool SendTransfer() {
    uint8_t compressed = block_.useCompressionTransfer == 1;
    uint32_t kind = block_.compressionKind;
    if (!base_.HasCompressionTransfer()) {
      compressed = 0;
      kind = 0;
    } else if (!base_.HasUncompressedTransfer()) {
      compressed = 1;
    }
    if (block_.secondImage == 1) kind = 0;
    uint32_t quality = block_.compressionQuality;
    if (!scanner_.CompressionTransfer(kIifSet, &compressed) ||
        !scanner_.CompressionKind(kIifSet, &kind) ||
        !scanner_.CompressionQuality(kIifSet, &quality))
      return Fail();
    return true;
  }

  bool SendSecondImage() {
    uint8_t second = block_.secondImage;
    if (!scanner_.SecondImage(kIifSet, &second)) return Fail();
    if (!second) return true;
    SecondImageRecord record = SecondImageParameters();
    if (IsColorOrGrey(block_.secondImageBlock.imageTypeId) && !SendColorCorrection()) return Fail();
    if (!scanner_.SecondImageParameters(kIifSet, &record)) return Fail();
    return true;
  }

  // The block's second-image record with its choices turned into the scanner's values.
  SecondImageRecord SecondImageParameters() const {
    const SecondImageRecord& in = block_.secondImageBlock;
    SecondImageRecord record = in;
    uint32_t type = in.imageTypeId;
    bool grey = type == kImageTypeGray8 || type == kImageTypeBlackWhite;
    bool force = config_.icm == kIcmNone || in.ade != 0 || in.aas != 0;
    record.header = 1;
    record.imageTypeId = ImageTypeCode(type, block_.imageTypeCode);
    record.dropOutChannel = grey && IsChannelChoice(in.dropOutId) ? in.dropOutId - 1 : kNoFilter;
    record.dropOutId = grey && filtersPresent_ && !force
                           ? MapDropOut(in.dropOutId, block_.secondUserFilterKind, false)
                           : kNoFilter;
    if (!grey)
      record.colorEnhanceId = kNoFilter;
    else if (filtersPresent_)
      record.colorEnhanceId =
          force ? kNoFilter : MapEnhance(in.colorEnhanceId, block_.secondUserFilterKind);
    else
      record.colorEnhanceId =
          IsChannelChoice(in.colorEnhanceId) ? in.colorEnhanceId - 1 : kNoFilter;
    record.descreening = config_.icm == kIcmNone || IsBiLevel(type) ? 0 : in.descreening;
    record.unsharpMask =
        config_.icm == kIcmNone || type == kImageTypeColorDocument || IsBiLevel(type)
            ? 0
            : in.unsharpMask == 1;
    return record;
  }

  bool SendQuietAndColorSlip() {
    SendQuietMode(scanner_, config_);
    uint8_t slip = config_.colorSlipReduction;
    return AcceptUnsupported(&base_, scanner_.ColorSlipReduction(kIifSet, &slip));
  }

  CScanBase& base_;
  CScannerIF& scanner_;
  const ScanBlock& block_;
  const ConfigurationRecord& config_;
  const uint32_t imageType_;
  const bool filtersPresent_;
  const bool forceNoFilter_;  // colour handling off, area segmentation or text enhancement
  ColorFilterEntryList userFilter_;
  LutSet tables_;
  bool feeder_ = false;  // the source is a feeder, known once the source is sent
  // The off and on bytes that several sends take by pointer.
  uint8_t zero_ = 0;
  uint8_t one_ = 1;
};

bool CScanBase::ApplyScanSettings(const ScanBlock* block) {
  if (!g_ScannerIF || !block) return false;
  return ScanSettingsSender(*this, *g_ScannerIF, *block).Send();
}

/// Sends the parameters of one pre-scan in the scanner's fixed order: a plain 24-bit colour pass
/// with every correction off. Every step answers whether the sequence goes on; a step that stops
/// it has stored the error already.
class PreviewSettingsSender {
 public:
  PreviewSettingsSender(CScanBase& base, CScannerIF& scanner, const ScanBlock& block)
      : base_(base), scanner_(scanner), block_(block) {}

  bool Send() {
    return SendPassStart() && SendSource() && SendImageType() && SendResolutionAndScale() &&
           SendCorrectionsOff() && SendArea() && SendEnhancementsOff() && SendFeederOptions() &&
           SendTransfer() && SendQuietAndColorSlip();
  }

 private:
  bool Fail() {
    base_.SetLastError(0);
    return false;
  }

  bool SendPassStart() {
    if (!scanner_.SetFrameCounterText(kIifReset, nullptr)) return Fail();
    if (!scanner_.Capability89(kIifReset, nullptr)) return Fail();
    uint8_t high = block_.passMarker;
    if (!scanner_.HighSpeedScanning(kIifSet, &high)) return Fail();
    if (!scanner_.Capability16(kIifSet, kPassKindPreScan)) return Fail();
    return true;
  }

  bool SendSource() {
    if (!base_.SelectSource(block_, true, &feeder_)) return Fail();
    if (base_.officeFeederFlag && !SendOfficeFeeder(scanner_, block_)) return Fail();
    return true;
  }

  // The pre-scan flag, then 24-bit colour with every filter cleared.
  bool SendImageType() {
    if (!scanner_.PreScan(kIifSet, 1)) return Fail();
    if (!scanner_.ImageType(kIifSet, kImageColor24)) return Fail();
    if (!scanner_.Capability24(kIifSet, &zero32_)) return Fail();
    if (!ClearFilters(scanner_)) return Fail();
    return true;
  }

  // Below the scanner's least resolution the pre-scan is made at that resolution and scaled
  // down; a least scale of 0 would divide by zero and counts as 1 %.
  bool SendResolutionAndScale() {
    int32_t minimumScale = base_.minScale > 0 ? base_.minScale : 1;
    double scale = 1.0;
    double resolution = block_.resolution;
    if (base_.minResolution > static_cast<int32_t>(block_.resolution)) {
      scale = minimumScale / 100.0;
      resolution = block_.resolution * 100.0 / minimumScale;
    }
    RangeRecord scaling = Value(scale);
    RangeRecord dpi = Value(resolution);
    if (!scanner_.XScaling(kIifSet, &scaling) || !scanner_.YScaling(kIifSet, &scaling) ||
        !scanner_.XResolution(kIifSet, &dpi) || !scanner_.YResolution(kIifSet, &dpi))
      return Fail();
    if (!SendFastFeeding(base_, scanner_, block_)) return Fail();
    return true;
  }

  // Colour management, the corrections, the area image, skew detection, frame and rotation.
  bool SendCorrectionsOff() {
    if (!scanner_.ColorManagement(kIifSet, &zero_) || !scanner_.UnsharpMask(kIifSet, &zero_) ||
        !scanner_.Gamma(kIifReset, nullptr) || !scanner_.Descreening(kIifSet, &zero_))
      return Fail();
    scanner_.DustRemoval(kIifSet, &zero_);
    scanner_.DigitalIce(kIifSet, &zero_);
    uint8_t frame = 0;
    if (!scanner_.GrainReduction(kIifSet, &zero_) || !scanner_.Capability86(kIifSet, &zero32_) ||
        !scanner_.Capability84(kIifSet, &zero_) || !scanner_.Capability13(kIifSet, &frame) ||
        !scanner_.Rotation(kIifSet, 0))
      return Fail();
    return true;
  }

  // The focus where the scanner has one, the area unless the scanner finds the document's size,
  // and the feeder's alignment or the flatbed's centring.
  bool SendArea() {
    if (scanner_.Focus(kIifReset, nullptr) == 1) {
      RangeRecord focus = Value(block_.focus);
      if (!scanner_.Focus(kIifSet, &focus)) return Fail();
    }
    scanner_.Gamma(kIifReset, nullptr);
    scanner_.Capability54(kIifReset, nullptr);
    if (block_.autoDocumentSize != 1) {
      AreaRecord area{block_.area[0], block_.area[1], block_.area[2], block_.area[3]};
      if (!scanner_.ScanArea(kIifSet, &area, kAreaUnitInches)) return Fail();
    }
    if (!SendAlignmentOrCentring(scanner_, block_, feeder_)) return Fail();
    return true;
  }

  // Text enhancement, backlight correction, banding improvement and segmentation off; the lamp.
  bool SendEnhancementsOff() {
    if (!scanner_.TextEnhance(kIifSet, &zero32_) ||
        !scanner_.BacklightCorrection(kIifSet, &zero32_))
      return Fail();
    scanner_.VerticalBandingImprovement(kIifSet, &zero_);
    scanner_.AasEnabled(kIifSet, &zero_);
    SendLamp(base_, scanner_, block_);
    return true;
  }

  // Blank pages, the text threshold, skew, edge fill, double feeds, automatic document size,
  // punch holes and over-scan.
  bool SendFeederOptions() {
    if (!AcceptUnsupported(&base_, scanner_.BlankPageSkipLevel(kIifSet, &zero32_))) return false;
    if (!scanner_.Capability140(kIifSet, &zero_)) return Fail();
    scanner_.DocumentSkew(kIifSet, &zero_);
    if (!scanner_.EdgeFill(kIifSet, &zero_)) return Fail();
    if (!base_.SendDoubleFeed(block_)) return false;
    if (!SendAutoDocumentSize(scanner_, block_)) return Fail();
    if (!scanner_.PunchHoleRemoval(kIifSet, &zero_)) return Fail();
    base_.SendOverScan(block_);
    return true;
  }

  // Uncompressed transfer where the scanner offers it; no automatic rotation, no second image.
  bool SendTransfer() {
    uint8_t compressed = base_.HasUncompressedTransfer() ? 0 : 1;
    if (!scanner_.CompressionTransfer(kIifSet, &compressed)) return Fail();
    if (!scanner_.CompressionKind(kIifSet, &zero32_)) return Fail();
    if (!AcceptUnsupported(&base_, scanner_.AutoRotation(kIifSet, &zero_))) return false;
    if (!scanner_.SecondImage(kIifSet, &zero_)) return Fail();
    return true;
  }

  bool SendQuietAndColorSlip() {
    SendQuietMode(scanner_, base_.configuration);
    return AcceptUnsupported(&base_, scanner_.ColorSlipReduction(kIifSet, &zero_));
  }

  CScanBase& base_;
  CScannerIF& scanner_;
  const ScanBlock& block_;
  bool feeder_ = false;  // the source is a feeder, known once the source is sent
  // The off values that several sends take by pointer.
  uint8_t zero_ = 0;
  uint32_t zero32_ = 0;
};

bool CScanBase::ApplyPreviewSettings(const ScanBlock* block) {
  if (!g_ScannerIF || !block) return false;
  return PreviewSettingsSender(*this, *g_ScannerIF, *block).Send();
}
