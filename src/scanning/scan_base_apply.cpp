// Sending the parameters of a final scan and of a pre-scan, in the scanner's fixed order.

#include <cmath>
#include <cstring>

#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "scanning/host_calls.h"
#include "scanning/scan_base.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"

namespace {
constexpr uint32_t kNoFilter = 3;
constexpr uint32_t kUserFilter = 0xFFFF;
constexpr uint32_t kUserFilterByKind = 0x7FFF;

RangeRecord Value(double value) {
  RangeRecord range{};
  range.defaultValue = value;
  return range;
}

bool IsFeederId(uint32_t id) { return IsFeederSourceId(id); }

uint32_t UserFilterCode(uint32_t kind) { return kind != 0 ? kUserFilterByKind : kUserFilter; }

// Drop-out list ids to the scanner's filter values; image type 6 sends id 6 as 1.
uint32_t MapDropOut(uint32_t id, uint32_t userFilterKind, bool biLevel) {
  switch (id) {
    case 4:
      return 0;
    case 5:
      return 1;
    case 6:
      return biLevel ? 1 : 2;
    case 7:
      return 4;
    case 8:
      return 5;
    case 9:
      return 6;
    case 10:
      return 7;
    case 11:
      return 8;
    case kUserFilter:
      return UserFilterCode(userFilterKind);
    default:
      return kNoFilter;
  }
}

uint32_t MapEnhance(uint32_t id, uint32_t userFilterKind) {
  if (id >= 1 && id <= 3) return id - 1;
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
  if (documentTypeId != 0) {
    uint32_t code = documentTypeId == 3 ? kSourceFilmHolder : kSourceFilm;
    if (filmTypeId == 0) code |= 3;
    if (filmTypeId == 3) code |= 4;
    if (filmTypeId == 4) code |= 5;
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
  if (block.documentTypeId == 0 && block.documentSourceId == kSourceIdAutomatic) {
    bool front = false;
    bool single = false;
    for (int32_t i = 0; i < documentSourceList.count; ++i) {
      front = front || documentSourceList.items[i].id == 2;
      single = single || documentSourceList.items[i].id == 1;
    }
    code = front || single ? kSourceFeeder : kSourceFlatbed;
    uint8_t loaded = 0;
    if (scanner->DocumentSource(kIifSet, code) && scanner->GetDocumentLoaded(kIifList, &loaded) &&
        loaded == 1)
      return true;
    return scanner->DocumentSource(kIifSet, kSourceFlatbed);
  }
  bool set = scanner->DocumentSource(kIifSet, code);
  if (block.documentTypeId >= 1 && block.documentTypeId <= 3) {
    uint32_t mode = block.documentTypeId == 2 ? 1 : 0;
    bool film = scanner->FilmMode(kIifSet, &mode);
    set = set && film;
  }
  return set;
}

bool CScanBase::SendDoubleFeed(const ScanBlock& block) {
  CScannerIF* scanner = g_ScannerIF;
  HGLOBAL list = nullptr;
  if (scanner->DoubleFeedDetection(kIifList, &list)) {
    if (list) GlobalFree(list);
    uint32_t level = 0;
    uint32_t source = block.documentSourceId;
    if (block.sizeOption == 1 && (source == 1 || source == 2 || source == 3) &&
        block.doubleFeedDetection == 1) {
      if (block.doubleFeedDetectionLevel == 0) level = 2;
      if (block.doubleFeedDetectionLevel == 1) level = 1;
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
}  // namespace

bool CScanBase::ApplyScanSettings(const ScanBlock* blockPointer) {
  CScannerIF* scanner = g_ScannerIF;
  if (!scanner || !blockPointer) return false;
  const ScanBlock& block = *blockPointer;
  auto fail = [this]() {
    SetLastError(0);
    return false;
  };
  const ConfigurationRecord& config = configuration;
  const uint32_t imageType = block.imageTypeId;
  const bool filtersPresent = static_cast<CScanInf*>(this)->CheckDdeLibrary();
  uint8_t zero = 0;
  uint8_t one = 1;

  scanner->DustRemoval(kIifSet, &zero);
  scanner->DigitalIce(kIifSet, &zero);
  if (g_ScanHost && g_ScanHost->IsStandAlone()) {
    uint8_t high = block.passMarker;
    if (!scanner->HighSpeedScanning(kIifSet, &high)) return fail();
  }
  if (!scanner->Capability16(kIifSet, capability16Value)) return fail();
  if (!scanner->PreScan(kIifSet, 0)) return fail();
  if (scanner->GetMode() == 1 && !scanner->Capability29(kIifReset, nullptr)) return fail();

  bool feeder = false;
  bool sourceSet = SelectSource(block, false, &feeder);
  if (officeFeederFlag) {
    uint32_t office = block.documentSourceId == 6 ? 1 : block.documentSourceId == 7 ? 2 : 0;
    if (!scanner->Capability165(kIifSet, &office)) return fail();
  }
  if (block.documentSourceId == 3 || block.documentSourceId == 7) {
    uint8_t duplex = 0;
    if (!scanner->Capability127(kIifList, &duplex)) {
      if (scanner->GetLastDeviceError() != 106) return fail();
    } else if (duplex == 1 && feeder) {
      uint32_t value = 0;
      if (block.documentTypeId == 0)
        value = block.capability167Value == 1 ? 1 : block.capability167Value == 2 ? 3 : 0;
      if (!scanner->Capability167(kIifSet, &value)) return fail();
    }
  }
  rotationCapability = GetRotationCapability(block.documentTypeId, block.documentSourceId) == 1;
  if (!sourceSet) return fail();

  // Resolution, then the scale nudged into the scanner's limits: the scanner keeps scales in
  // 16.16 fixed point, so a value just past the middle of a step rounds the way that fits.
  RangeRecord resolution = Value(static_cast<double>(block.resolution));
  if (!scanner->XResolution(kIifSet, &resolution)) return fail();
  if (!scanner->YResolution(kIifSet, &resolution)) return fail();
  double scale = block.scale / 100.0;
  {
    float asFloat = static_cast<float>(scale);
    int32_t n = static_cast<int32_t>(std::floor(asFloat * 65536.0f + 0.5f));
    float fixedScale = static_cast<float>(static_cast<int16_t>(n >> 16)) +
                       static_cast<float>(n & 0xFFFF) / 65536.0f;
    float produced = fixedScale * static_cast<float>(block.resolution);
    int32_t lower = minResolution * 50 / 100;
    int32_t upper = maxResolution * 2;
    if (produced < static_cast<float>(lower))
      scale = (n + 0.5 + scale / 100.0) / 65536.0;
    else if (produced > static_cast<float>(upper))
      scale = (n - 0.5 - scale / 100.0) / 65536.0;
  }
  RangeRecord scaling = Value(scale);
  if (!scanner->XScaling(kIifSet, &scaling)) return fail();
  if (!scanner->YScaling(kIifSet, &scaling)) return fail();

  if (!scanner->ImageType(kIifSet, ImageTypeCode(imageType, block.imageTypeCode))) return fail();
  uint32_t capability24 = capability24Value;
  if (!scanner->Capability24(kIifSet, &capability24)) return fail();
  if (!scanner->DropOutChannel(kIifSet, kNoFilter)) return fail();
  uint32_t none = kNoFilter;
  if (!scanner->EnhanceChannel(kIifSet, &none)) return fail();
  if (!scanner->DropOut(kIifSet, &none)) return fail();
  if (!scanner->ColorEnhance(kIifSet, &none)) return fail();
  if (!scanner->ColorFilterEntries(kIifReset, nullptr)) return fail();

  uint32_t areaImage = imageType == 2 ? 1 : 0;
  if (!scanner->Capability86(kIifSet, &areaImage)) return fail();
  if (imageType == 2) {
    AreaImageRecord record = block.capability87Data;
    if (!scanner->Capability87(kIifSet, &record)) return fail();
  }

  ColorFilterEntryList userFilter = block.userFilter;
  LutSet tables = block.toneTables;
  const bool forceNone = config.icm == 2 || block.aas != 0 || block.textEnhance != 0;
  // Sends the drop-out and colour-enhance choices; bi-level scans repeat the threshold after each.
  auto sendFilters = [&](bool biLevel) -> bool {
    RangeRecord threshold = Value(static_cast<double>(block.threshold));
    auto afterChoice = [&]() { return !biLevel || scanner->Threshold(kIifSet, &threshold); };
    if (block.dropOutId >= 1 && block.dropOutId <= 3) {
      if (!scanner->DropOutChannel(kIifSet, block.dropOutId - 1) || !afterChoice()) return false;
    }
    uint32_t dropOut =
        forceNone ? kNoFilter : MapDropOut(block.dropOutId, block.userFilterKind, biLevel);
    if (dropOut != kNoFilter) {
      if (!scanner->DropOut(kIifSet, &dropOut)) return false;
      if (IsUserFilterCode(dropOut) && !scanner->ColorFilterEntries(kIifSet, &userFilter))
        return false;
      if (!afterChoice()) return false;
    }
    if (filtersPresent) {
      uint32_t enhance =
          forceNone ? kNoFilter : MapEnhance(block.colorEnhanceId, block.userFilterKind);
      if (enhance != kNoFilter) {
        if (!scanner->ColorEnhance(kIifSet, &enhance)) return false;
        if (IsUserFilterCode(enhance) && !scanner->ColorFilterEntries(kIifSet, &userFilter))
          return false;
        if (!afterChoice()) return false;
      }
    } else if (block.colorEnhanceId >= 1 && block.colorEnhanceId <= 3) {
      uint32_t channel = block.colorEnhanceId - 1;
      if (!scanner->EnhanceChannel(kIifSet, &channel) || !afterChoice()) return false;
    }
    return true;
  };
  auto sendTables = [&]() { return scanner->ToneTables(kIifSet, &tables); };

  if (imageType <= 4 || imageType == 7) {
    if (imageType == 4 && !sendFilters(false)) return fail();
    uint8_t unsharp = config.icm == 2 || imageType == 2 ? 0 : block.unsharpMask == 1;
    if (!scanner->UnsharpMask(kIifSet, &unsharp)) return fail();
    if (unsharp == 1) {
      uint32_t level = block.unsharpMaskLevel == 0 ? 1 : block.unsharpMaskLevel == 2 ? 3 : 2;
      if (!scanner->UnsharpMaskLevel(kIifSet, &level)) return fail();
    } else if (!scanner->UnsharpMaskLevel(kIifReset, nullptr)) {
      return fail();
    }
    scanner->Descreening(kIifSet, &zero);
    scanner->GrainReduction(kIifSet, &zero);
    if (block.documentTypeId == 0) {
      uint8_t flag = config.icm == 2 ? 0 : block.descreening;
      if (!scanner->Descreening(kIifSet, &flag)) return fail();
      if (flag == 1) {
        uint32_t l = block.descreeningLevel;
        uint32_t level = l == 0 ? 1 : l == 1 ? 2 : l == 3 ? 4 : 3;
        if (!scanner->DescreeningLevel(kIifSet, &level)) return fail();
      } else if (!scanner->DescreeningLevel(kIifReset, nullptr)) {
        return fail();
      }
    } else {
      uint8_t flag = config.icm == 2 ? 0 : block.grainReduction;
      if (!scanner->GrainReduction(kIifSet, &flag)) return fail();
      if (flag == 1) {
        uint32_t l = block.grainReductionLevel;
        uint32_t level = l == 0 ? 1 : l == 1 ? 2 : l == 2 ? 3 : 2;
        if (!scanner->GrainReductionLevel(kIifSet, &level)) return fail();
      } else if (!scanner->GrainReductionLevel(kIifReset, nullptr)) {
        return fail();
      }
    }
    uint8_t dust = block.dustRemoval;
    if (scanner->DustRemoval(kIifSet, &dust)) {
      if (dust == 1) {
        uint32_t level = block.dustRemovalLevel <= 2 ? block.dustRemovalLevel : 3;
        if (!scanner->DustRemovalLevel(kIifSet, &level)) return fail();
      } else if (!scanner->DustRemovalLevel(kIifReset, nullptr)) {
        return fail();
      }
    }
    uint8_t ice = block.digitalIce;
    if (scanner->DigitalIce(kIifSet, &ice)) {
      if (ice == 1 && CanSetDigitalIceLevel(block.documentTypeId)) {
        uint32_t level = block.digitalIceLevel == 1 ? 1 : 0;
        if (!scanner->DigitalIceLevel(kIifSet, &level)) return fail();
      } else if (!scanner->DigitalIceLevel(kIifReset, nullptr)) {
        return fail();
      }
    }
    if (config.icm == 1) {
      if (!scanner->ColorManagement(kIifSet, &one)) return fail();
      char source[256];
      char target[256];
      CopyBounded(source, FieldText(config.sourceProfile));
      CopyBounded(target, FieldText(config.targetProfile));
      bool sent = source[0] ? scanner->ColorProfileName(kIifSet, source)
                            : scanner->ColorProfileName(kIifReset, nullptr);
      if (!sent) return fail();
      sent = target[0] ? scanner->TargetProfileName(kIifSet, target)
                       : scanner->TargetProfileName(kIifReset, nullptr);
      if (!sent) return fail();
    } else if (!scanner->ColorManagement(kIifSet, &zero)) {
      return fail();
    }
    if (!scanner->Capability49(kIifSet, 1)) return fail();
    ColorMatrixRecord matrix{};
    std::memcpy(matrix.values, block.colorMatrix, sizeof matrix.values);
    if (config.icm != 2) {
      if (!scanner->ColorCorrection(kIifSet, 2)) return fail();
      if (!scanner->ColorMatrix(kIifSet, &matrix)) return fail();
    } else if (!scanner->ColorCorrection(kIifSet, 1)) {
      return fail();
    }
    if (!scanner->Capability50(kIifSet, 2) || !sendTables()) return fail();
  } else if (imageType == 5 || imageType == 6) {
    if (!scanner->UnsharpMask(kIifSet, &zero) || !scanner->Descreening(kIifSet, &zero) ||
        !scanner->GrainReduction(kIifSet, &zero))
      return fail();
    char name[34];
    std::memcpy(name, imageType == 5 ? block.halftoneName : block.imageOptionName, sizeof name);
    name[33] = 0;
    if (!scanner->HalftonePattern(kIifSet, name)) return fail();
    if (imageType == 5) {
      if (!scanner->Capability49(kIifSet, 1) || !scanner->Capability50(kIifSet, 2) || !sendTables())
        return fail();
    } else {
      RangeRecord fixed = Value(110.0);
      RangeRecord threshold = Value(static_cast<double>(block.threshold));
      uint32_t option = block.imageOptionId;
      if (option == 7) {
        if (!scanner->Threshold(kIifSet, &fixed)) return fail();
      } else if (option == 8 || option == 10) {
        if (!scanner->Threshold(kIifSet, &fixed) || !scanner->Capability49(kIifSet, 1) ||
            !scanner->Capability50(kIifSet, 2) || !sendTables())
          return fail();
      } else if (!scanner->Threshold(kIifSet, &threshold)) {
        return fail();
      }
      uint32_t exposure = static_cast<uint32_t>(static_cast<int32_t>(config.exposureLevel));
      if (!scanner->ExposureLevel(kIifSet, &exposure) || !sendTables() ||
          !scanner->Capability50(kIifSet, 2))
        return fail();
      if (!sendFilters(true)) return fail();
    }
  }

  if (feederState != 0) {
    uint32_t fast = block.capability46Choice != 0 ? 1 : 0;
    if (!scanner->Capability46(kIifSet, &fast)) return fail();
  }
  uint8_t frame = block.capability13Flag;
  if (!scanner->Capability13(kIifSet, &frame)) return fail();
  uint32_t rotation = block.rotationDegrees == 90    ? 1
                      : block.rotationDegrees == 180 ? 2
                      : block.rotationDegrees == 270 ? 3
                                                     : 0;
  if (block.rotationFlag != 0) rotation |= 0x10;
  if (!scanner->Rotation(kIifSet, rotation)) return fail();
  uint8_t autoRotation = block.autoRotation;
  if (!AcceptUnsupported(this, scanner->AutoRotation(kIifSet, &autoRotation))) return false;
  uint8_t skewed = block.capability84Flag;
  if (!scanner->Capability84(kIifSet, &skewed)) return fail();
  if (skewed == 1) {
    DetectionArea skew = block.capability85Value;
    if (!scanner->Capability85(kIifSet, &skew)) return fail();
  }
  RangeRecord gamma = Value(config.gamma / 10.0);
  if (!scanner->Gamma(kIifSet, &gamma)) return fail();

  AreaRecord area{block.area[0], block.area[1], block.area[2], block.area[3]};
  if (block.autoDocumentSize == 1) {
    if (!scanner->ScanArea(kIifReset, nullptr, 0)) return fail();
  } else if (block.secondAreaFlag == 1 && block.capability84Flag == 0) {
    AreaRecord output{block.secondArea[0], block.secondArea[1], block.secondArea[2],
                      block.secondArea[3]};
    bool first = scanner->ScanArea(kIifSet, &area, 0);
    bool second = scanner->ScanArea(kIifSet, &output, 5);
    if (!first || !second) return fail();
  } else if (!scanner->ScanArea(kIifSet, &area, 0)) {
    return fail();
  }
  if (feeder) {
    uint32_t alignment = block.capability73Value;
    if (!scanner->Capability73(kIifSet, &alignment)) return fail();
  } else if (block.documentTypeId == 0) {
    uint32_t centring = block.capability129Value;
    if (!scanner->Capability129(kIifSet, &centring)) return fail();
  }
  if (scanner->Focus(kIifReset, nullptr) == 1 && block.focus >= 0) {
    RangeRecord focus = Value(block.focus);
    if (!scanner->Focus(kIifSet, &focus)) return fail();
  }
  if (scanner->Capability54(kIifReset, nullptr) == 1) {
    uint8_t orientation = block.capability54Value;
    if (!scanner->Capability54(kIifSet, &orientation)) return fail();
  }
  uint32_t text = block.textEnhance;
  if (!scanner->TextEnhance(kIifSet, &text)) return fail();
  if (text == 1) {
    uint32_t level = block.textEnhanceLevel;
    if (!scanner->TextEnhanceLevel(kIifSet, &level)) return fail();
  }
  uint32_t backlight = block.backlightCorrection ? block.backlightCorrectionLevel + 1 : 0;
  if (imageType == 5 || imageType == 6) backlight = 0;
  if (!scanner->BacklightCorrection(kIifSet, &backlight)) return fail();
  uint8_t skew = block.documentSkew;
  if (!scanner->DocumentSkew(kIifSet, &skew)) return fail();
  uint32_t skewKind = block.capability163Value != 0 ? block.capability163Value : 1;
  if (!scanner->Capability163(kIifSet, &skewKind)) return fail();
  uint8_t autoSize = 0;
  if (scanner->AutoDocumentSize(kIifList, &autoSize)) {
    uint8_t send = block.autoDocumentSize;
    if (!scanner->AutoDocumentSize(kIifSet, &send)) return fail();
  }
  if (!scanner->Brightness(kIifReset, nullptr) || !scanner->Contrast(kIifReset, nullptr))
    return fail();
  RangeRecord brightness = Value(block.brightness);
  RangeRecord contrast = Value(block.contrast);
  if (imageType == 1 || imageType == 4 || imageType == 7) {
    uint32_t exposure = static_cast<uint32_t>(static_cast<int32_t>(config.exposureLevel));
    if (!scanner->Brightness(kIifSet, &brightness) || !scanner->Contrast(kIifSet, &contrast) ||
        !scanner->ExposureLevel(kIifSet, &exposure))
      return fail();
  }
  uint8_t banding = config.verticalBandingImprovement;
  if (modeCode == kModeFullAuto || (modeCode == kModeOffice && block.secondImage)) banding = 0;
  scanner->VerticalBandingImprovement(kIifSet, &banding);
  if (block.aas == 1) {
    scanner->Brightness(kIifSet, &brightness);
    scanner->Contrast(kIifSet, &contrast);
    uint8_t aas = modeCode == kModeOffice || modeCode == kModeHome ? 1 : 0;
    scanner->AasEnabled(kIifSet, &aas);
  } else {
    scanner->AasEnabled(kIifSet, &zero);
  }
  if (scanner->GetMode() == 1) {
    uint8_t feederSource = IsFeederId(block.documentSourceId) ? 1 : 0;
    if (!AcceptUnsupported(this, scanner->Capability135(kIifSet, &feederSource))) return false;
  }
  uint8_t lamp = modeCode != kModeFullAuto && block.documentTypeId == 0 && config.lampSelection;
  scanner->LampSelection(kIifSet, &lamp);
  if (imageType == 7) {
    RangeRecord threshold = Value(static_cast<double>(block.threshold));
    if (!scanner->Threshold(kIifSet, &threshold)) return fail();
  }
  uint8_t biLevelText = imageType == 7 ? 1 : 0;
  if (!scanner->Capability140(kIifSet, &biLevelText)) return fail();
  {
    GlobalBlock shortArray = GlobalBlock::Allocate(9);
    LockedGlobal<ShortArrayBlock> data(shortArray.Get());
    if (data) {
      ShortArrayBlock* array = data.Data();
      array->itemType = 4;
      array->count = 1;
      array->values[0] = 0x8021;
      if (!scanner->Capability137(kIifSet, array)) return fail();
    }
  }
  uint32_t blank = 0;
  if (block.blankPageSkip == 1 && IsFeederId(block.documentSourceId))
    blank = block.blankPageSkipLevel >= 1 && block.blankPageSkipLevel <= 4
                ? block.blankPageSkipLevel
                : 0;
  if (!AcceptUnsupported(this, scanner->BlankPageSkipLevel(kIifSet, &blank))) return false;
  uint8_t edgeFill = block.edgeFill;
  EdgeFillMargins margins = block.edgeMargins;
  if (!scanner->EdgeFill(kIifSet, &edgeFill) || !scanner->EdgeFillValue(kIifSet, &margins))
    return fail();
  if (!SendDoubleFeed(block)) return false;
  uint8_t punch = block.punchHoleRemoval;
  if (!scanner->PunchHoleRemoval(kIifSet, &punch)) return fail();
  SendOverScan(block);

  uint8_t compressed = block.useCompressionTransfer == 1;
  uint32_t kind = block.compressionKind;
  if (!HasCompressionTransfer()) {
    compressed = 0;
    kind = 0;
  } else if (!HasUncompressedTransfer()) {
    compressed = 1;
  }
  if (block.secondImage == 1) kind = 0;
  uint32_t quality = block.compressionQuality;
  if (!scanner->CompressionTransfer(kIifSet, &compressed) ||
      !scanner->CompressionKind(kIifSet, &kind) || !scanner->CompressionQuality(kIifSet, &quality))
    return fail();

  uint8_t second = block.secondImage;
  if (!scanner->SecondImage(kIifSet, &second)) return fail();
  if (second) {
    SecondImageRecord record = block.secondImageBlock;
    const SecondImageRecord& in = block.secondImageBlock;
    uint32_t type = in.imageTypeId;
    bool grey = type == 4 || type == 6;
    bool force = config.icm == 2 || in.ade != 0 || in.aas != 0;
    record.header = 1;
    record.imageTypeId = ImageTypeCode(type, block.imageTypeCode);
    record.dropOutChannel =
        grey && in.dropOutId >= 1 && in.dropOutId <= 3 ? in.dropOutId - 1 : kNoFilter;
    record.dropOutId = grey && filtersPresent && !force
                           ? MapDropOut(in.dropOutId, block.secondUserFilterKind, false)
                           : kNoFilter;
    if (!grey)
      record.colorEnhanceId = kNoFilter;
    else if (filtersPresent)
      record.colorEnhanceId =
          force ? kNoFilter : MapEnhance(in.colorEnhanceId, block.secondUserFilterKind);
    else
      record.colorEnhanceId =
          in.colorEnhanceId >= 1 && in.colorEnhanceId <= 3 ? in.colorEnhanceId - 1 : kNoFilter;
    record.descreening = config.icm == 2 || type == 5 || type == 6 ? 0 : in.descreening;
    record.unsharpMask =
        config.icm == 2 || type == 2 || type == 5 || type == 6 ? 0 : in.unsharpMask == 1;
    if (type <= 4 || type == 7) {
      ColorMatrixRecord matrix{};
      std::memcpy(matrix.values, block.colorMatrix, sizeof matrix.values);
      if (config.icm != 2) {
        if (!scanner->ColorCorrection(kIifSet, 2) || !scanner->ColorMatrix(kIifSet, &matrix))
          return fail();
      } else if (!scanner->ColorCorrection(kIifSet, 1)) {
        return fail();
      }
    }
    if (!scanner->SecondImageParameters(kIifSet, &record)) return fail();
  }
  uint32_t quiet = static_cast<uint32_t>(static_cast<int32_t>(config.quietMode));
  scanner->QuietMode(kIifSet, &quiet);
  uint8_t slip = config.colorSlipReduction;
  return AcceptUnsupported(this, scanner->ColorSlipReduction(kIifSet, &slip));
}

bool CScanBase::ApplyPreviewSettings(const ScanBlock* blockPointer) {
  CScannerIF* scanner = g_ScannerIF;
  if (!scanner || !blockPointer) return false;
  const ScanBlock& block = *blockPointer;
  auto fail = [this]() {
    SetLastError(0);
    return false;
  };
  uint8_t zero = 0;
  uint32_t zero32 = 0;

  if (!scanner->SetFrameCounterText(kIifReset, nullptr)) return fail();
  if (!scanner->Capability89(kIifReset, nullptr)) return fail();
  uint8_t high = block.passMarker;
  if (!scanner->HighSpeedScanning(kIifSet, &high)) return fail();
  if (!scanner->Capability16(kIifSet, 2)) return fail();
  bool feeder = false;
  if (!SelectSource(block, true, &feeder)) return fail();
  if (officeFeederFlag) {
    uint32_t office = block.documentSourceId == kSourceIdFeederOffice         ? 1
                      : block.documentSourceId == kSourceIdFeederOfficeDuplex ? 2
                                                                              : 0;
    if (!scanner->Capability165(kIifSet, &office)) return fail();
  }
  if (!scanner->PreScan(kIifSet, 1)) return fail();
  if (!scanner->ImageType(kIifSet, kImageColor24)) return fail();
  if (!scanner->Capability24(kIifSet, &zero32)) return fail();
  if (!scanner->DropOutChannel(kIifSet, kNoFilter)) return fail();
  uint32_t none = kNoFilter;
  if (!scanner->EnhanceChannel(kIifSet, &none) || !scanner->DropOut(kIifSet, &none) ||
      !scanner->ColorEnhance(kIifSet, &none) || !scanner->ColorFilterEntries(kIifReset, nullptr))
    return fail();

  // Below the scanner's least resolution the pre-scan is made at that resolution and scaled
  // down; a least scale of 0 would divide by zero and counts as 1 %.
  int32_t minimumScale = minScale > 0 ? minScale : 1;
  double scale = 1.0;
  double resolution = block.resolution;
  if (minResolution > static_cast<int32_t>(block.resolution)) {
    scale = minimumScale / 100.0;
    resolution = block.resolution * 100.0 / minimumScale;
  }
  RangeRecord scaling = Value(scale);
  RangeRecord dpi = Value(resolution);
  if (!scanner->XScaling(kIifSet, &scaling) || !scanner->YScaling(kIifSet, &scaling) ||
      !scanner->XResolution(kIifSet, &dpi) || !scanner->YResolution(kIifSet, &dpi))
    return fail();
  if (feederState != 0) {
    uint32_t fast = block.capability46Choice != 0 ? 1 : 0;
    if (!scanner->Capability46(kIifSet, &fast)) return fail();
  }
  if (!scanner->ColorManagement(kIifSet, &zero) || !scanner->UnsharpMask(kIifSet, &zero) ||
      !scanner->Gamma(kIifReset, nullptr) || !scanner->Descreening(kIifSet, &zero))
    return fail();
  scanner->DustRemoval(kIifSet, &zero);
  scanner->DigitalIce(kIifSet, &zero);
  uint8_t frame = 0;
  if (!scanner->GrainReduction(kIifSet, &zero) || !scanner->Capability86(kIifSet, &zero32) ||
      !scanner->Capability84(kIifSet, &zero) || !scanner->Capability13(kIifSet, &frame) ||
      !scanner->Rotation(kIifSet, 0))
    return fail();
  if (scanner->Focus(kIifReset, nullptr) == 1) {
    RangeRecord focus = Value(block.focus);
    if (!scanner->Focus(kIifSet, &focus)) return fail();
  }
  scanner->Gamma(kIifReset, nullptr);
  scanner->Capability54(kIifReset, nullptr);
  if (block.autoDocumentSize != 1) {
    AreaRecord area{block.area[0], block.area[1], block.area[2], block.area[3]};
    if (!scanner->ScanArea(kIifSet, &area, 0)) return fail();
  }
  if (feeder) {
    uint32_t alignment = block.capability73Value;
    if (!scanner->Capability73(kIifSet, &alignment)) return fail();
  } else if (block.documentTypeId == 0) {
    uint32_t centring = block.capability129Value;
    if (!scanner->Capability129(kIifSet, &centring)) return fail();
  }
  if (!scanner->TextEnhance(kIifSet, &zero32) || !scanner->BacklightCorrection(kIifSet, &zero32))
    return fail();
  scanner->VerticalBandingImprovement(kIifSet, &zero);
  scanner->AasEnabled(kIifSet, &zero);
  uint8_t lamp =
      modeCode != kModeFullAuto && block.documentTypeId == 0 && configuration.lampSelection;
  scanner->LampSelection(kIifSet, &lamp);
  if (!AcceptUnsupported(this, scanner->BlankPageSkipLevel(kIifSet, &zero32))) return false;
  if (!scanner->Capability140(kIifSet, &zero)) return fail();
  scanner->DocumentSkew(kIifSet, &zero);
  if (!scanner->EdgeFill(kIifSet, &zero)) return fail();
  if (!SendDoubleFeed(block)) return false;
  uint8_t autoSize = 0;
  if (scanner->AutoDocumentSize(kIifList, &autoSize)) {
    uint8_t send = block.autoDocumentSize;
    if (!scanner->AutoDocumentSize(kIifSet, &send)) return fail();
  }
  if (!scanner->PunchHoleRemoval(kIifSet, &zero)) return fail();
  SendOverScan(block);
  uint8_t compressed = HasUncompressedTransfer() ? 0 : 1;
  if (!scanner->CompressionTransfer(kIifSet, &compressed)) return fail();
  if (!scanner->CompressionKind(kIifSet, &zero32)) return fail();
  if (!AcceptUnsupported(this, scanner->AutoRotation(kIifSet, &zero))) return false;
  if (!scanner->SecondImage(kIifSet, &zero)) return fail();
  uint32_t quiet = static_cast<uint32_t>(static_cast<int32_t>(configuration.quietMode));
  scanner->QuietMode(kIifSet, &quiet);
  return AcceptUnsupported(this, scanner->ColorSlipReduction(kIifSet, &zero));
}
