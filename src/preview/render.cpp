// The preview's rendering: each marquee's display tables from its adjustments, and its part of the
// shown image made from the unprocessed preview through those tables, the colour matrix and the
// conversion of its image type.

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "imaging/colour/icm.h"
#include "imaging/preview/preview_image.h"
#include "imaging/tables/fit.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/owner_calls.h"
#include "preview/preview_dlg.h"
#include "records/codes.h"
#include "records/mode_settings.h"
#include "records/scan_block.h"
#include "scanning/scan_base.h"
#include "scanning/scanner_if.h"

namespace {

void IdentityTables(LutSet* luts) {
  for (int i = 0; i < 256; ++i) {
    luts->red[i] = luts->green[i] = luts->blue[i] = static_cast<uint8_t>(i);
  }
}

bool IsFilmType(uint32_t documentType) { return documentType >= 1 && documentType <= 3; }

/// The id of the item at a position of an option list, or 0.
uint32_t IdAt(const OptionList<OptionItem>& list, uint32_t position) {
  if (static_cast<int32_t>(position) >= list.count || !list.items) return 0;
  uint32_t id = list.items[position].id;
  return id;
}

/// The line-art level of a threshold on the screen's gamma of 1.8.
uint32_t ScreenThreshold(uint32_t value, double rounding) {
  return static_cast<uint32_t>(255.0 * std::pow(value / 255.0, 0.5555555555555556) + rounding);
}

/// Sets the configuration's "ICM" for the life of the scope and puts the old value back.
class IcmScope {
 public:
  explicit IcmScope(bool colourImage) {
    if (!g_ScanInf) return;
    saved_ = g_ScanInf->GetIcmMode();
    if (colourImage && saved_ == 1) g_ScanInf->SetIcmMode(0);
  }
  ~IcmScope() {
    if (g_ScanInf) g_ScanInf->SetIcmMode(saved_);
  }
  IcmScope(const IcmScope&) = delete;
  IcmScope& operator=(const IcmScope&) = delete;

 private:
  uint32_t saved_ = 0;
};

}  // namespace

void CPreviewDlg::MakeMarqueeLut(CMarqCtl*, MarqueeRecord* marquee, uint32_t reset) {
  if (!ScanSettings || !marquee || !g_FIT) return;
  uint32_t documentType = Owner ? Owner->DocumentTypeId() : 0;
  uint32_t filmType = g_ScanInf ? IdAt(g_ScanInf->filmTypeList, ScanSettings->filmType) : 0;
  bool negative = IsFilmType(documentType) && (filmType == 3 || filmType == 4);
  if (reset == 1) {
    g_FIT->ResetAdjustment(marquee);
    marquee->ResetFlag = 0;
  }
  uint32_t icm = g_ScanInf ? g_ScanInf->GetIcmMode() : 0;
  if (icm == 2 && !negative) {
    IdentityTables(&marquee->Luts);
    return;
  }
  uint32_t imageType = Owner ? Owner->ImageKind() : 0;
  if (imageType >= 8) return;
  bool fit = true;
  if (imageType == 6) {
    uint32_t option = g_ScanInf ? IdAt(g_ScanInf->imageOptionList, ScanSettings->imageOption) : 0;
    bool status = ScanSettings->imageOptionStatus == 1;
    uint32_t radio = ScanSettings->imageOptionRadio;
    if (option == 0 || option == 7) {
      fit = (status && radio == 1) || negative;
    } else if (option != 8) {
      return;
    }
    if (status && (radio == 2 || radio == 3)) fit = negative;
  }
  if (!fit) {
    IdentityTables(&marquee->Luts);
    return;
  }
  g_FIT->SetModeSettings(ScanSettings);
  FitParam param{};
  g_FIT->MakeFitParam(marquee, &param);
  g_FIT->MakeFit3Lut(&param, &marquee->Luts, 1);
}

uint32_t CPreviewDlg::TransformForDisplay(ImageInfo54* image, uint32_t secondStage) {
  if (!g_ScanInf || g_ScanInf->GetIcmMode() != 1 || !image || !image->Pixels) return 1;
  uint32_t filmType = ScanSettings ? IdAt(g_ScanInf->filmTypeList, ScanSettings->filmType) : 0;
  if (Owner && IsFilmType(Owner->DocumentTypeId()) && filmType == 4) return 1;
  // Without the colour-management library the pixels stay as they are.
  if (!g_ICM || !g_ICM->IsLoaded()) return 1;
  const ConfigurationRecord& config = g_ScanInf->configuration;
  const char* source = config.sourceProfile;
  if (!*source) {
    uint32_t documentType = Owner ? Owner->DocumentTypeId() : 0;
    source = g_ScanInf->GetProfileNameField(documentType == 0 ? 0 : 1);
  }
  const char* target = config.targetProfile;
  if (!source || !*source || !*target || !g_ICM->IsICMProfileAvailable(source) ||
      !g_ICM->IsICMProfileAvailable(target))
    return 0;
  auto run = [&](const char* from, const char* to) {
    if (g_ICM->InitTransform(from, to, 0, 2)) {
      g_ICM->TransformBits(image->Pixels, image->Width, static_cast<uint32_t>(image->Height));
      g_ICM->FreeTransform();
    }
  };
  run(source, target);
  if (secondStage == 1 && config.displayProfile[0] &&
      g_ICM->IsICMProfileAvailable(config.displayProfile))
    run(target, config.displayProfile);
  return 1;
}

void CPreviewDlg::RenderMarqueeImage(CMarqCtl* frame, MarqueeRecord* marquee) {
  if (!frame || !marquee || !frame->ViewImage2Info.Pixels || !ScanSettings) return;
  if (BlankPreview == 1) return;
  const ImageInfo54& source = frame->ViewImage2Info;
  const ImageInfo54& shown = frame->DefaultRecord.ImageArea;
  if (!shown.Pixels || source.Width != shown.Width || source.Height != shown.Height) return;
  if (source.BitCount != 24 || !DisplayInfo.Pixels || !DisplayHandle) return;

  // The marquee's rectangle, rows counted from the bottom, on the unprocessed copy.
  ImageInfo54 area = source;
  area.X0 = 0, area.X1 = source.Width - 1, area.Y0 = 0, area.Y1 = source.Height - 1;
  if (marquee != &frame->DefaultRecord) {
    const ImageInfo54& a = marquee->ImageArea;
    if (!a.Pixels) return;
    area.X0 = std::max(0, +a.X0), area.X1 = std::min(source.Width - 1, +a.X1);
    area.Y0 = std::max(0, +a.Y0), area.Y1 = std::min(source.Height - 1, +a.Y1);
  }
  if (area.X1 < area.X0 || area.Y1 < area.Y0) return;
  area.X0b = area.X0, area.X1b = area.X1, area.Y0b = area.Y0, area.Y1b = area.Y1;
  size_t needed = 40 + static_cast<size_t>((area.X1 - area.X0 + 1) * 3 + 3) / 4 * 4 *
                           static_cast<size_t>(area.Y1 - area.Y0 + 1);
  if (GlobalSize(DisplayHandle) < needed) return;

  Imaging.CopyImage(&area, &area);
  ImageInfo54* work = &DisplayInfo;
  IcmScope icm(Owner && Owner->IsColorImage());
  uint32_t documentType = Owner ? Owner->DocumentTypeId() : 0;
  uint32_t filmType = g_ScanInf ? IdAt(g_ScanInf->filmTypeList, ScanSettings->filmType) : 0;
  uint32_t icmMode = g_ScanInf ? g_ScanInf->GetIcmMode() : 0;
  bool film = IsFilmType(documentType);
  bool adjust = icmMode != 2 || (film && (filmType == 3 || filmType == 4));
  bool grey = film && filmType == 4;
  SetGreyDisplay(grey ? 1 : 0);
  uint32_t imageType = Owner ? Owner->ImageKind() : 0;
  if (imageType >= 3 && imageType <= 6 && Owner) {
    double weights[3];
    if (Owner->GreyWeights(weights)) {
      auto w = [](double v) { return static_cast<uint16_t>(std::lround(v * 1000)); };
      Imaging.SetGreyWeights(w(weights[0]), w(weights[1]), w(weights[2]), 1000);
    }
  }
  const LutSet& luts = marquee->Luts;
  const MarqueeAdjustments& adjustments = marquee->Adjustments;

  auto colourStep = [&]() {
    if (adjust) Imaging.ApplyLut(reinterpret_cast<const uint8_t*>(&luts), work);
    double matrix[9];
    if (g_ScanInf && g_FIT &&
        g_ScanInf->GetColorMatrix(documentType, ScanSettings->documentSource, filmType, 1,
                                  matrix) &&
        g_FIT->ConvertColorMatrix(marquee, matrix)) {
      // The configuration keeps no colour-correction flag of the scanner: uncorrected.
      Imaging.ApplyColorMatrix(matrix, adjustments.saturation, 0, work);
    }
    if (!grey) TransformForDisplay(work, 1);
  };

  switch (imageType) {
    case 0:
    case 1:
    case 2:
    case 7:
      colourStep();
      break;
    case 3:
    case 4:
      if (adjust) Imaging.ApplyToneTables(&luts, work, documentType, filmType, imageType);
      Imaging.ToGrey(work);
      break;
    case 5: {
      Imaging.ApplyToneTables(&luts, work, documentType, filmType, imageType);
      uint32_t mode = ScanSettings->halftone;
      if (mode <= 2) {
        Imaging.HalftoneErrorDiffusion(128, mode, work);
      } else if (mode <= 6) {
        Imaging.HalftoneDither(128, mode, work);
      }
      break;
    }
    case 6:
      Imaging.ApplyToneTables(&luts, work, documentType, filmType, imageType);
      if (ScanSettings->imageOptionStatus == 1 && ScanSettings->imageOptionRadio == 1) {
        Imaging.ThresholdGrey(160, work);
      } else {
        Imaging.ThresholdGrey(ScreenThreshold(adjustments.noneThreshold, 0.5), work);
      }
      break;
    default:
      break;
  }
  ImageInfo54 target = area;
  target.Pixels = shown.Pixels;
  target.Stride = shown.Stride;
  Imaging.CopyRegion(&target);
}

// The final scan of the marquees.

namespace {

/// Whole dpi of a resolution at a scale in percent.
double EffectiveResolution(uint32_t resolution, double scale) { return resolution * scale / 100.0; }

/// Options the scanner cannot combine at this resolution are switched off before each set.
void CleanUpOptions(ScanBlock* block) {
  int32_t scale = static_cast<int32_t>(block->scale);
  if (scale * static_cast<int32_t>(block->resolution) / 100 < 26) {
    block->dustRemoval = 0;
    block->dustRemovalLevel = 0;
  }
}

}  // namespace

void CPreviewDlg::FillMarqueeScanBlock(CMarqCtl* frame, MarqueeRecord* marquee, uint32_t,
                                       ScanBlock* block) {
  if (!marquee || !block) return;
  int32_t rotation = frame ? static_cast<int32_t>(frame->Rotation) : 0;
  if (Settings.ActiveMode == kPreviewNormal && UseOwnerRotation == 1 && Owner)
    Owner->GetRotation(&rotation);
  block->rotationDegrees = static_cast<uint32_t>(((rotation % 360) + 360) % 360);
  block->scale = marquee->Scale;
  uint32_t icm = g_ScanInf ? g_ScanInf->GetIcmMode() : 0;
  const MarqueeAdjustments& a = marquee->Adjustments;
  block->unsharpMask = icm != 2 && a.unsharpnessMask == 1;
  block->unsharpMaskLevel = a.unsharpnessMaskLevel;
  block->descreening = icm != 2 && a.descreening == 1;
  block->descreeningLevel = a.descreeningLevel;
  block->dustRemoval = a.dustRemoval == 1;
  block->dustRemovalLevel = a.dustRemovalLevel;
  block->backlightCorrection = a.backlightCorrection == 1;
  block->backlightCorrectionLevel = a.backlightCorrectionLevel;
  block->digitalIce = a.digitalIce != 0;
  block->digitalIceLevel = a.digitalIceLevel;
  block->grainReduction = icm != 2 && a.grainReduction == 1;
  block->grainReductionLevel = a.grainReductionLevel;
  block->threshold = a.noneThreshold;
  // A mirrored frame is scanned mirrored, as its picture shows it.
  block->capability13Flag = frame && frame->Mirrored == 1 ? 1 : 0;
  if (icm == 2) {
    IdentityTables(&block->toneTables);
  } else {
    block->toneTables = marquee->Luts;
  }
  if (g_FIT) {
    if (ScanSettings) g_FIT->SetModeSettings(ScanSettings);
    FitParam param{};
    g_FIT->MakeFitParam(marquee, &param);
    g_FIT->MakeFit3Lut(&param, &block->toneTables, 0);
  }
  block->focus = HasWindow() ? marquee->Focus : (block->documentTypeId != 0 ? 25 : 0);
  double matrix[9];
  if (g_ScanInf && g_ScanInf->GetColorMatrix(block->documentTypeId, block->documentSourceId,
                                             block->filmTypeId, 1, matrix)) {
    if (g_FIT) g_FIT->ConvertColorMatrix(marquee, matrix);
    double out[9];
    MakeSaturationMatrix(a.saturation, matrix, out);
    std::copy(out, out + 9, block->colorMatrix);
  }
  int32_t mode = g_ScanInf ? static_cast<int32_t>(g_ScanInf->modeCode) : 0;
  block->textEnhance =
      (mode == kModeHome || mode == kModeOffice) && a.ade == 1 && (!Owner || Owner->IsInitialized())
          ? 1
          : 0;
  block->brightness = 10 * (block->aas ? a.aasBrightness : a.colorBrightness);
  block->contrast = 10 * (block->aas ? a.aasContrast : a.colorContrast);
}

uint32_t CPreviewDlg::ScanAll(uint32_t item, int32_t* count, ScanBlock* block,
                              uint32_t fileSaving) {
  if (!g_ScanInf || !g_ScannerIF || !block) return 0;
  CScannerIF& scanner = *g_ScannerIF;
  double iceLimit = 0;
  bool iceLevels = g_ScanInf->digitalIceLevels.count > 0;
  if (item == 0) {
    scanner.SetFrameCounterText(kIifReset, nullptr);
    scanner.Capability89(kIifReset, nullptr);
    if (iceLevels) {
      IifValue source = block->documentTypeId != 0 ? 0x20003 : 0;
      if (!scanner.DocumentSource(kIifSet, source) || !scanner.Capability63(kIifList, &iceLimit))
        return 0;
    }
  }
  int32_t items = CurrentView ? CurrentView->GetScanItemCount() : 1;
  if (items <= 0) {
    ShowError(24);
    return 0;
  }
  if (count) *count = items;
  bool reflective = block->documentTypeId < 1 || block->documentTypeId > 3;
  auto marqueeOf = [&](uint32_t k) -> MarqueeRecord* {
    if (!CurrentView) return DefaultMarqCtl ? DefaultMarqCtl->GetCurrentMarquee() : nullptr;
    return CurrentView->GetSelectedMarquee(k);
  };

  if (item == 0) {
    double processingLimit = 0;
    scanner.Capability45(kIifList, &processingLimit);
    for (int32_t k = 0; k < items; ++k) {
      MarqueeRecord* m = marqueeOf(static_cast<uint32_t>(k));
      if (!m) continue;
      double res = EffectiveResolution(block->resolution, m->Scale);
      uint32_t type = block->imageTypeId;
      if (type <= 4 || type == 7) {
        if (reflective && m->Adjustments.descreening == 1 && res > processingLimit) {
          ShowError(kErrorAreaDetection);
          return 0;
        }
        if (m->Adjustments.digitalIce == 1 && iceLevels && res > iceLimit) {
          ShowError(7);
          return 0;
        }
      }
    }
  }

  auto areaOf = [&](uint32_t k) {
    if (!CurrentView) return;
    double record[8] = {};  // the area record, 42 bytes
    double area[4] = {};
    CurrentView->GetMarqueeArea(k, block->resolution, area, record);
    std::memcpy(block->area, area, sizeof area);
    std::memcpy(&block->capability85Value, record, std::min(sizeof record, sizeof(DetectionArea)));
    double skew = 0;
    std::memcpy(&skew, reinterpret_cast<const uint8_t*>(record) + 34, sizeof skew);
    block->capability84Flag = skew != 0 ? 1 : 0;
  };
  auto frameOf = [&](uint32_t k) -> CMarqCtl* {
    if (!CurrentView) return DefaultMarqCtl;
    return Settings.ActiveMode == kPreviewNormal ? CurrentView->GetFirstCheckedFrame()
                                                 : CurrentView->GetCheckedFrame(k);
  };

  if (item == 0 && items > 1) {
    for (int32_t k = items - 1; k >= 1; --k) {
      uint32_t index = static_cast<uint32_t>(k);
      areaOf(index);
      MarqueeRecord* m = marqueeOf(index);
      if (!m) return 0;
      FillMarqueeScanBlock(frameOf(index), m, index, block);
      block->passMarker = 1;
      scanner.ResetParameters();
      CleanUpOptions(block);
      if (!g_ScanInf->ApplyScanSettings(block)) {
        ShowError(g_ScanInf->GetLastErrorCode());
        return 0;
      }
      uint32_t number = static_cast<uint32_t>(items) | (index + 1) << 16;
      if (!scanner.Capability89(kIifSet, &number)) return 0;
    }
  }

  areaOf(item);
  MarqueeRecord* m = marqueeOf(item);
  if (!m) return 0;
  FillMarqueeScanBlock(frameOf(item), m, item, block);
  block->passMarker = 1;
  scanner.ResetParameters();
  CleanUpOptions(block);
  block->area[0] += block->centeringOffset[0];
  block->area[2] += block->centeringOffset[0];
  block->area[1] += block->centeringOffset[1];
  block->area[3] += block->centeringOffset[1];
  uint32_t result = g_ScanInf->ApplyScanSettings(block) ? 1 : 0;
  if (!result) ShowError(g_ScanInf->GetLastErrorCode());
  if (!g_ScanInf->HasSource40000() && items > 1) {
    char text[32];
    std::snprintf(text, sizeof text, "(%u/%d)", item + 1, items);
    if (!scanner.SetFrameCounterText(kIifSet, text)) return 0;
  }
  (void)fileSaving;
  return result;
}
