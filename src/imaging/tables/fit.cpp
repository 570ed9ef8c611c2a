/*
 * Builds the parameter blocks that VkFit.dll works from and passes them to the library's
 * functions, which return levels, curves, matrices and lookup tables. A block starts either from a
 * marquee's adjustments and the current scan options (MakeFitParam) or from a detected area
 * (MakeAreaParam); default levels are laid in first, after the screen gamma that their conversion
 * uses. MakeScanLut and SetDefaultLevels carry results back into the marquee record, while
 * MakeAreaLut hands out tables only. The library has to be loaded through Initialize, Load or
 * LoadFrom before these calls can succeed. Blocks hold pointers to curves owned by the marquee or
 * by this object, so they must not outlive them.
 */
#include "imaging/tables/fit.h"

#include <cmath>
#include <cstring>

#include "imaging/filters/library_anchor.h"
#include "imaging/imaging_host.h"
#include "platform/bounded_text.h"
#include "platform/module.h"
#include "records/option_ids.h"
#include "vkres/imaging_strings.h"
#include "vkui/imagecontrol.h"  // kNoGrayBalance, which the plug-in reads too

CFIT* g_FIT = nullptr;

namespace {

// The original a parameter block's colour matrix is chosen for ("sourceKind" of the block).
enum FitSourceKind : uint16_t {
  // The order matters: MakeFit3Lut passes a colour matrix for the kinds up to kFitSourceReflective
  // and null above that.
  kFitSourceColorNegative = 0,
  kFitSourcePositiveFilm = 1,
  kFitSourceReflective = 2,
  kFitSourceMonochromeFilm = 3,  // and every kind above: no colour matrix
};

// Printed documents (magazine, text, colour and grey documents) take the automatic exposure.
constexpr bool IsPrintedKey(uint32_t key) { return key >= kKeyMagazine && key <= kKeyMonoDocument; }

// 255 * 257 = 65535, so the full 8-bit range maps exactly onto the 16-bit one. The fixed levels
// below are multiples as well: 62965 is 245 and 2570 is 10.
constexpr uint32_t kLevelScale = 257;  // 8-bit level to 16-bit

/// Image types whose tables come from the colour adjustments.
bool IsToneImageType(uint32_t imageType) {
  return imageType <= kImageTypeGray8 || imageType == kImageTypeColorOther;
}
/// Feeders take the scanner's other default tone.
uint32_t FeederFlagOfSource(uint32_t sourceId) { return IsFeederSourceId(sourceId); }

// Indices 0, 4 and 8, the multiples of 4, form the diagonal of the row-by-row matrix.
void SetIdentity(double m[9]) {
  for (int i = 0; i < 9; ++i) m[i] = (i % 4 == 0) ? 1.0 : 0.0;
}

/// Clears every field from the levels on, as each builder starts.
void ClearFromLevels(FitParam* param) {
  auto* bytes = reinterpret_cast<uint8_t*>(param);
  std::memset(bytes + offsetof(FitParam, levels), 0, sizeof(FitParam) - offsetof(FitParam, levels));
}

// The ids are filled whenever ReadCurrent succeeds, but config may still be null, so users of it
// test it separately.
struct Current {
  CurrentOptionIds ids{};
  ConfigurationRecord* config = nullptr;
};

// A true result also proves that the host and the settings pointer are not null; callers
// dereference both afterwards without testing again.
bool ReadCurrent(const ModeScanSettings* settings, Current* out) {
  if (!g_ImagingHost || !settings || !g_ImagingHost->HasScanEngine()) return false;
  if (!g_ImagingHost->LookUpOptionIds(*settings, &out->ids)) return false;
  out->config = g_ImagingHost->Configuration();
  return true;
}

/// The automatic levels of one channel from the scanner's reply.
void AutomaticChannel(uint16_t hi, uint16_t ho, uint16_t si, uint16_t so, uint16_t gamma,
                      bool matched, LevelSettings* out) {
  // For a matched image the input ends are fixed at 230 and 9 in 8-bit terms (59110 and 2313) and
  // gamma at 100; the output ends still come from the scanner. Otherwise a reply of 245 becomes
  // 62965.
  out->hilightIn = matched ? 59110 : hi * kLevelScale;
  out->shadowIn = matched ? 2313 : si * kLevelScale;
  out->hilightOut = ho * kLevelScale;
  out->shadowOut = so * kLevelScale;
  out->gamma = matched ? 100 : gamma;
}

/// Fills three channels of automatic levels and the curve codes; false when the scanner refuses.
bool AutomaticSet(uint32_t sourceFlag, bool matched, LevelSettings levels[3], uint16_t* hilightCode,
                  uint16_t* shadowCode) {
  DefaultToneRecord tone{};
  // On a refusal nothing has been written yet, so the caller's levels and codes keep their earlier
  // values.
  if (!g_ImagingHost->GetDefaultTone(sourceFlag, &tone)) return false;
  AutomaticChannel(tone.redHilightIn, tone.redHilightOut, tone.redShadowIn, tone.redShadowOut,
                   tone.redGamma, matched, &levels[0]);
  AutomaticChannel(tone.greenHilightIn, tone.greenHilightOut, tone.greenShadowIn,
                   tone.greenShadowOut, tone.greenGamma, matched, &levels[1]);
  AutomaticChannel(tone.blueHilightIn, tone.blueHilightOut, tone.blueShadowIn, tone.blueShadowOut,
                   tone.blueGamma, matched, &levels[2]);
  *hilightCode = tone.hilightCurveCode;
  *shadowCode = matched ? uint16_t{kFitShadowPlain} : tone.shadowCurveCode;
  return true;
}

}  // namespace

LevelSettings PlainDefaultLevels() { return {62965, 2570, 62965, 2570, 100}; }
// In 8-bit terms 30, 200, 200 and 10, with gamma 150. The first value lies below the second, the
// reverse of the plain set.
LevelSettings NegativeDefaultLevels() { return {7710, 51400, 51400, 2570, 150}; }

// Clearing leaves point 0 at (0, 0); together with (255, 255) that gives a straight line, which
// changes no tone.
void ResetCurve(ToneCurve* curve) {
  std::memset(curve, 0, sizeof(*curve));
  curve->count = 2;
  curve->points[1] = {255, 255};
}

CFIT::CFIT() = default;

CFIT::~CFIT() { Unload(); }

void CFIT::DeleteThis() { delete this; }

// The function is looked up by name at each call and not cached, so no pointer into an unloaded
// module is kept. The wrappers at the end of the file test the result for null.
template <typename Function>
Function CFIT::Entry(const char* name) const {
  return FindExport<Function>(module_.Get(), name);
}

// When loading fails the default curves stay in their empty state, not the straight line, because
// LoadFrom returns before setting them.
ErrorCode CFIT::Initialize() {
  defaults_ = {};
  ErrorCode result = Load();
  if (result == kErrorNone) SetDefaultCurveSet();
  return result;
}

ErrorCode CFIT::Load() {
  std::string folder = ImagingLibraryFolder();
  if (folder.empty()) return kErrorScannerLibrary;
  return LoadFrom(folder);
}

// The folder must end with a path separator, as the library name is appended to it directly.
ErrorCode CFIT::LoadFrom(const std::string& folder) {
  module_.Reset(LoadLibraryByPath(folder + "VkFit.dll"));
  if (!module_) return kErrorScannerLibrary;
  SetDefaultCurveSet();
  return kErrorNone;
}

void CFIT::Close() { Unload(); }

void CFIT::Unload() { module_.Reset(); }

// The curves are set even without a host; only the display name depends on its string table.
void CFIT::SetDefaultCurveSet() {
  std::string name = g_ImagingHost ? g_ImagingHost->LoadString(IDS_CURVE_LINEAR) : "";
  CopyBounded(defaults_.name, name);
  ResetCurve(&defaults_.master);
  for (ToneCurve& curve : defaults_.channels) ResetCurve(&curve);
}

// The block receives pointers into this object, not copies. Code that lets the library write
// curves has to point the block elsewhere first, as MakeAreaLut does.
void CFIT::PointAtDefaults(FitParam* param) const {
  param->masterCurve = &defaults_.master;
  param->channelCurves = defaults_.channels;
}

// Film is decided by its type alone, whatever the exposure option says. Other originals are
// automatic only with exposure switched on and an icm setting other than kIcmNone; unreadable
// settings count as plain.
ToneKind CFIT::GetImageKind() {
  Current current;
  if (!ReadCurrent(settings_, &current)) return kTonePlain;
  const CurrentOptionIds& ids = current.ids;
  if (IsFilm(ids.documentType)) {
    if (ids.filmType == kFilmColorNegative) return kToneNegativeType3;
    if (ids.filmType == kFilmMonochromeNegative) return kToneNegativeType4;
    return kTonePlain;
  }
  if (ids.autoExposure == 0) return kTonePlain;
  uint32_t icm = current.config ? current.config->icm : 0;
  return icm == kIcmNone ? kTonePlain : kToneAutomatic;
}

// Home and Office modes report true without looking at the configuration. Other modes need
// autoExposure to be exactly 1 and then kIcmGamma, or kIcmProfiles together with a colour image.
bool CFIT::IsCorrectionOn() {
  if (!g_ImagingHost || !g_ImagingHost->HasScanEngine() || !g_ImagingHost->HasUserInterface())
    return false;
  int32_t mode = g_ImagingHost->ModeCode();
  if (mode == kModeHome || mode == kModeOffice) return true;
  const ConfigurationRecord* config = g_ImagingHost->Configuration();
  if (!config || config->autoExposure != 1) return false;
  return config->icm == kIcmGamma || (config->icm == kIcmProfiles && g_ImagingHost->IsColorImage());
}

// The identity is written first, so the caller has a usable matrix without a host or for
// monochrome film.
void CFIT::GetColorMatrix(int16_t sourceKind, double out[9]) {
  SetIdentity(out);
  if (!g_ImagingHost) return;
  switch (sourceKind) {
    case kFitSourceColorNegative:
      g_ImagingHost->GetBaseColorMatrix(kDocumentFilm, kFilmColorNegative, out);
      break;
    case kFitSourcePositiveFilm:
      g_ImagingHost->GetBaseColorMatrix(kDocumentFilm, kFilmPositive, out);
      break;
    case kFitSourceReflective:
      g_ImagingHost->GetBaseColorMatrix(kDocumentReflective, kFilmPositive, out);
      break;
    default:
      break;
  }
}

// The library converts through the block, so its screen gamma must be set before this call. For a
// negative the converted output ends are mirrored: a converted 51400 is stored as 65535 - 51400 =
// 14135.
void CFIT::ConvertDefaultLevels(LevelSettings* levels, bool negative, FitParam* param) {
  levels->hilightIn = ValueOfScreenGammaConv(levels->hilightIn, param);
  levels->shadowIn = ValueOfScreenGammaConv(levels->shadowIn, param);
  uint32_t hilightOut = ValueOfScreenGammaConv(levels->hilightOut, param);
  uint32_t shadowOut = ValueOfScreenGammaConv(levels->shadowOut, param);
  // A negative's output range runs the other way.
  levels->hilightOut = negative ? 65535 - hilightOut : hilightOut;
  levels->shadowOut = negative ? 65535 - shadowOut : shadowOut;
}

// The automatic kind gets three separate channels from the scanner, and a refusal there is the one
// way to get false. The other kinds compute channel 0 and copy it. The host must exist; the
// callers check that beforehand.
bool CFIT::FillDefaultSet(ToneKind kind, uint32_t sourceFlag, FitParam* param, bool forArea) {
  if (kind == kToneAutomatic) {
    // A detected area takes the scanner's values as they are.
    const ConfigurationRecord* config = g_ImagingHost->Configuration();
    bool matched =
        !forArea && config && config->icm == kIcmProfiles && !g_ImagingHost->IsColorImage();
    if (!AutomaticSet(sourceFlag, matched, param->levels, &param->hilightCurveCode,
                      &param->shadowCurveCode))
      return false;
    for (LevelSettings& channel : param->levels) ConvertDefaultLevels(&channel, false, param);
    return true;
  }
  bool negative = kind == kToneNegativeType3 || kind == kToneNegativeType4;
  param->levels[0] = negative ? NegativeDefaultLevels() : PlainDefaultLevels();
  param->hilightCurveCode = negative ? kFitHilightNegative : kFitHilightPlain;
  param->shadowCurveCode = negative ? kFitShadowNegative : kFitShadowPlain;
  // Converted before it is copied to the other channels, so that all three end up with the
  // converted values.
  ConvertDefaultLevels(&param->levels[0], negative, param);
  param->levels[1] = param->levels[0];
  param->levels[2] = param->levels[0];
  return true;
}

// Resets the sliders to 0, the curves to the shared defaults and the levels to the default set.
// Without a configuration or user interface the levels stay as they were, so MakeFitParam clears
// them beforehand.
void CFIT::MakeDefaultParam(FitParam* param) {
  Current current;
  if (!param || !ReadCurrent(settings_, &current)) return;
  PointAtDefaults(param);
  param->brightness = 0;
  param->contrast = 0;
  std::memset(param->colorBalance, 0, sizeof(param->colorBalance));
  param->saturation = 0;
  if (!current.config || !g_ImagingHost->HasUserInterface()) return;
  FillDefaultSet(GetImageKind(), FeederFlagOfSource(current.ids.documentSource), param);
}

// Works in three layers: the general fields, then the defaults, then the marquee's own values for
// the current image type. If the settings cannot be read the block is left unchanged, so callers
// pass a zeroed one.
void CFIT::MakeFitParam(const MarqueeRecord* marquee, FitParam* out) {
  Current current;
  if (!marquee || !out || !ReadCurrent(settings_, &current) || !g_ImagingHost->HasUserInterface())
    return;
  const CurrentOptionIds& ids = current.ids;
  const ConfigurationRecord* config = current.config;
  uint32_t icm = config ? config->icm : 0;
  const MarqueeAdjustments& adjust = marquee->Adjustments;

  if (ids.documentType == kDocumentReflective)
    out->sourceKind = kFitSourceReflective;
  else if (ids.filmType == kFilmPositive)
    out->sourceKind = kFitSourcePositiveFilm;
  else
    out->sourceKind =
        ids.filmType == kFilmColorNegative ? kFitSourceColorNegative : kFitSourceMonochromeFilm;

  // Mode 1 is automatic exposure for originals other than film. Mode 2, colour restoration, is
  // considered only where mode 1 did not apply, so the two cannot compete.
  out->exposureMode = 0;
  if (!IsFilm(ids.documentType) && ids.autoExposure != 0 && icm != kIcmNone) out->exposureMode = 1;
  if (IsToneImageType(ids.imageType) && out->exposureMode == 0 && adjust.colorRestoration == 1)
    out->exposureMode = 2;

  out->scannerFixed = g_ImagingHost->ScannerFixedValue() ? 1 : 0;
  if (IsToneImageType(ids.imageType)) {
    // An icm of 1 on a colour image is handled like 0 and takes the configured gamma, or 22
    // without a configuration. The same setting on an image that is not colour gives matching mode
    // 1 with gamma 18; other nonzero settings give mode 2 with 18.
    uint32_t matching = icm;
    if (matching == 1 && g_ImagingHost->IsColorImage()) matching = 0;
    if (matching != 0) {
      out->screenGamma = 18;
      out->matchingMode = matching == 1 ? 1 : 2;
    } else {
      out->matchingMode = 2;
      out->screenGamma = config ? config->gamma : 22;
    }
  } else {
    out->screenGamma = 18;
    out->matchingMode = 2;
  }

  // Wipes the block from the levels field to its end. The fields set above survive only because of
  // their place ahead of it, so a field declared later must be filled after this line.
  ClearFromLevels(out);
  MakeDefaultParam(out);

  // With kIcmNone the marquee's adjustments are ignored and the defaults stand.
  if (icm != kIcmNone) {
    if (IsToneImageType(ids.imageType)) {
      out->hilightCurveCode = static_cast<uint16_t>(adjust.hilightCurve);
      out->shadowCurveCode = static_cast<uint16_t>(adjust.shadowCurve);
      std::memcpy(out->levels, adjust.levels, sizeof(out->levels));
      out->colorBalance[0] = adjust.rColorBalance;
      out->colorBalance[1] = adjust.gColorBalance;
      out->colorBalance[2] = adjust.bColorBalance;
      out->brightness = adjust.colorBrightness;
      out->contrast = adjust.colorContrast;
      out->saturation = adjust.saturation;
      // Points into the marquee record, which must therefore outlive the block.
      out->masterCurve = &adjust.masterCurve;
      out->channelCurves = adjust.channelCurves;
    } else if (ids.imageType == 5) {
      out->brightness = adjust.halftoneBrightness;
      out->contrast = adjust.halftoneContrast;
    } else if (ids.imageType == 6 && (ids.imageOption == 8 || (settings_->imageOptionStatus == 1 &&
                                                               settings_->imageOptionRadio == 1))) {
      out->brightness = adjust.aasBrightness;
      out->contrast = adjust.aasContrast;
      // Replaces the default levels with the full range and neutral gamma, leaving brightness and
      // contrast as the adjustment for this type.
      for (LevelSettings& channel : out->levels) channel = {65535, 0, 65535, 0, 100};
    }
  }
  out->exposureLevel = config ? static_cast<uint32_t>(config->exposureLevel) : 0;
}

// The second pass over the defaults discards the marquee's levels and sliders but keeps the
// general fields of the first. The marquee's curves are then put back, so the block combines
// default levels with the user's curves.
void CFIT::MakeFitParamEx(const MarqueeRecord* marquee, FitParam* out) {
  MakeFitParam(marquee, out);
  MakeDefaultParam(out);
  if (marquee && out) {
    out->masterCurve = &marquee->Adjustments.masterCurve;
    out->channelCurves = marquee->Adjustments.channelCurves;
  }
}

bool CFIT::MakeFit3Lut(FitParam* param, LutSet* out, uint32_t) {
  if (!param) return false;
  double matrix[9];
  GetColorMatrix(static_cast<int16_t>(param->sourceKind), matrix);
  return MakeFIT3LUTEx(param, param->sourceKind <= kFitSourceReflective ? matrix : nullptr, out);
}

// Stores unconverted defaults first, then builds a block to learn the screen gamma, and finally
// converts the stored levels with it. ResetAdjustment relies on this to restore the levels.
void CFIT::SetDefaultLevels(MarqueeRecord* marquee) {
  Current current;
  if (!marquee || !ReadCurrent(settings_, &current) || !current.config ||
      !g_ImagingHost->HasUserInterface())
    return;
  MarqueeAdjustments& adjust = marquee->Adjustments;
  ToneKind kind = GetImageKind();
  bool negative = kind == kToneNegativeType3 || kind == kToneNegativeType4;
  if (kind == kToneAutomatic) {
    LevelSettings levels[3];
    uint16_t hilightCode = 0;
    uint16_t shadowCode = 0;
    bool matched = current.config->icm == kIcmProfiles && !g_ImagingHost->IsColorImage();
    // A refusal returns before the first write, so the marquee's levels, curve codes and grey
    // balance stay unchanged.
    if (!AutomaticSet(FeederFlagOfSource(current.ids.documentSource), matched, levels, &hilightCode,
                      &shadowCode))
      return;
    std::memcpy(adjust.levels, levels, sizeof(levels));
    adjust.hilightCurve = static_cast<int16_t>(hilightCode);
    adjust.shadowCurve = static_cast<int16_t>(shadowCode);
  } else {
    // Only channel 0 is set here; the other two are copied from it after the conversion below.
    adjust.levels[0] = negative ? NegativeDefaultLevels() : PlainDefaultLevels();
    adjust.hilightCurve = negative ? kFitHilightNegative : kFitHilightPlain;
    adjust.shadowCurve = negative ? kFitShadowNegative : kFitShadowPlain;
  }
  adjust.rGrayBalance = 128;
  adjust.gGrayBalance = 128;
  adjust.bGrayBalance = 128;
  adjust.grayBalance = kNoGrayBalance;

  FitParam param{};
  MakeFitParam(marquee, &param);
  if (kind == kToneAutomatic) {
    for (LevelSettings& channel : adjust.levels) ConvertDefaultLevels(&channel, false, &param);
  } else {
    ConvertDefaultLevels(&adjust.levels[0], negative, &param);
    adjust.levels[1] = adjust.levels[0];
    adjust.levels[2] = adjust.levels[0];
  }
  // The grey levels start as a copy of the converted levels, so this has to come last.
  std::memcpy(adjust.grayLevels, adjust.levels, sizeof(adjust.grayLevels));
}

// Also clears the automatic curve code and exposure mark, which MakeScanLut sets again after a
// successful analysis.
void CFIT::ResetToneCurves(MarqueeRecord* marquee) {
  if (!marquee) return;
  MarqueeAdjustments& adjust = marquee->Adjustments;
  std::string name = g_ImagingHost ? g_ImagingHost->LoadString(IDS_CURVE_LINEAR) : "";
  CopyBounded(adjust.toneCurveName, name);
  ResetCurve(&adjust.masterCurve);
  for (ToneCurve& curve : adjust.channelCurves) ResetCurve(&curve);
  adjust.autoCurveCode = 0;
  adjust.autoExposureMark = 0;
}

namespace {
void ClearColorFields(MarqueeAdjustments* adjust) {
  adjust->colorBrightness = 0;
  adjust->colorContrast = 0;
  adjust->saturation = 0;
  adjust->rColorBalance = 0;
  adjust->gColorBalance = 0;
  adjust->bColorBalance = 0;
}
// The flag covers just the halftone pair. The aas values and the two thresholds, which return to
// 110, are reset in either case.
void ClearThresholds(MarqueeAdjustments* adjust, bool halftone) {
  if (halftone) {
    adjust->halftoneBrightness = 0;
    adjust->halftoneContrast = 0;
  }
  adjust->aasBrightness = 0;
  adjust->aasContrast = 0;
  adjust->tetThreshold = 110;
  adjust->noneThreshold = 110;
}
}  // namespace

// The working adjustments are cleared in every case. Which stored copy follows depends on the
// settings: both during a rebuild, the second while it is being edited, otherwise the saved one.
// Rebuild takes precedence over editing, and missing settings count as neither.
void CFIT::ClearColorAdjustment(MarqueeRecord* marquee) {
  if (!marquee) return;
  ClearColorFields(&marquee->Adjustments);
  bool rebuild = settings_ && settings_->rebuild;
  bool editingSecond = settings_ && settings_->secondImageEditing;
  if (rebuild) {
    ClearColorFields(&marquee->SavedAdjustments);
    ClearColorFields(&marquee->SecondAdjustments);
  } else if (editingSecond) {
    ClearColorFields(&marquee->SecondAdjustments);
  } else {
    ClearColorFields(&marquee->SavedAdjustments);
  }
}

// Leaves levels and curves alone. The halftone values are cleared in the working copy only,
// whereas ResetAdjustment clears them in all three.
void CFIT::ClearAdjustment(MarqueeRecord* marquee) {
  if (!marquee) return;
  ClearColorAdjustment(marquee);
  ClearThresholds(&marquee->Adjustments, true);
  ClearThresholds(&marquee->SavedAdjustments, false);
  ClearThresholds(&marquee->SecondAdjustments, false);
}

// Curves and colours are reset before the levels because SetDefaultLevels builds a block from this
// same record. The stored copies get cleared colours and thresholds but no new levels or curves.
void CFIT::ResetAdjustment(MarqueeRecord* marquee) {
  if (!marquee) return;
  ResetToneCurves(marquee);
  ClearColorAdjustment(marquee);
  SetDefaultLevels(marquee);
  ClearThresholds(&marquee->Adjustments, true);
  ClearThresholds(&marquee->SavedAdjustments, true);
  ClearThresholds(&marquee->SecondAdjustments, true);
}

bool CFIT::ConvertColorMatrix(MarqueeRecord* marquee, double matrix[9]) {
  if (!marquee || !matrix) return false;
  FitParam param{};
  MakeFitParam(marquee, &param);
  double copy[9];
  // The input is copied because the result goes back into the same array.
  std::memcpy(copy, matrix, sizeof(copy));
  return ColorMatrixConv(&param, copy, matrix);
}

// The library reads the marquee's gamma values and returns its result in the block's levels. Those
// gammas are copied back regardless of the result, so without the library the ones MakeFitParam
// chose are stored.
bool CFIT::UpdateGamma(MarqueeRecord* marquee) {
  if (!marquee) return false;
  FitParam param{};
  MakeFitParam(marquee, &param);
  MarqueeAdjustments& adjust = marquee->Adjustments;
  bool ok = GetGamma(adjust.gammaValues, &param);
  for (int c = 0; c < 3; ++c) adjust.levels[c].gamma = param.levels[c].gamma;
  return ok;
}

bool CFIT::ApplySpecifiedColor(CMarqCtl* frame, uint32_t a, int32_t b, uint32_t c, int32_t d,
                               const FitParam* source) {
  MarqueeRecord* marquee = g_ImagingHost ? g_ImagingHost->CurrentMarquee(frame) : nullptr;
  return ApplySpecifiedColorTo(marquee, a, b, c, d, source);
}

// Starts from the marquee's block and replaces levels, balance, brightness, contrast, gamma and
// curves with those of the source; saturation stays the marquee's.
bool CFIT::ApplySpecifiedColorTo(MarqueeRecord* marquee, uint32_t a, int32_t b, uint32_t c,
                                 int32_t d, const FitParam* source) {
  if (!marquee || !source) return false;
  FitParam param{};
  MakeFitParam(marquee, &param);
  std::memcpy(param.levels, source->levels, sizeof(param.levels));
  std::memcpy(param.colorBalance, source->colorBalance, sizeof(param.colorBalance));
  param.brightness = source->brightness;
  param.contrast = source->contrast;
  param.screenGamma = source->screenGamma;
  param.masterCurve = source->masterCurve;
  param.channelCurves = source->channelCurves;
  if (!AdjustSpecifiedColor(&param, a, b, c, d)) return false;
  Current current;
  if (ReadCurrent(settings_, &current)) {
    uint32_t type = current.ids.imageType;
    // The new levels are stored for image types 0, 1 and 7. For other types the call still returns
    // true but the record keeps its old levels.
    if (type == 0 || type == 1 || type == 7)
      std::memcpy(marquee->Adjustments.levels, param.levels, sizeof(param.levels));
  }
  return true;
}

// Resets the marquee to its defaults, lets FIT3 analyse the image and stores what it found.
// Without an image it stops after the reset and reports success.
bool CFIT::MakeScanLut(uint32_t, MarqueeRecord* marquee, ImageInfo54* image) {
  if (!marquee) return false;
  struct Kept {
    int32_t aasBrightness, aasContrast;
    uint32_t tet, none;
  };
  MarqueeAdjustments* copies[3] = {&marquee->Adjustments, &marquee->SavedAdjustments,
                                   &marquee->SecondAdjustments};
  // ResetAdjustment wipes these four values in the three adjustment copies, so they are saved here
  // and put back right after it. The halftone values are not among them and stay reset.
  Kept kept[3];
  for (int i = 0; i < 3; ++i)
    kept[i] = {copies[i]->aasBrightness, copies[i]->aasContrast, copies[i]->tetThreshold,
               copies[i]->noneThreshold};
  ResetAdjustment(marquee);
  for (int i = 0; i < 3; ++i) {
    copies[i]->aasBrightness = kept[i].aasBrightness;
    copies[i]->aasContrast = kept[i].aasContrast;
    copies[i]->tetThreshold = kept[i].tet;
    copies[i]->noneThreshold = kept[i].none;
  }
  FitParam param{};
  MakeFitParam(marquee, &param);
  if (!image) return true;

  MarqueeAdjustments& adjust = marquee->Adjustments;
  double matrix[9];
  GetColorMatrix(static_cast<int16_t>(param.sourceKind), matrix);
  ResetToneCurves(marquee);
  // The level is moved up by one so that 0 can mean off: level 0 with correction switched on is
  // passed as 1.
  param.backlightCorrection = adjust.backlightCorrection ? adjust.backlightCorrectionLevel + 1 : 0;
  // The library writes its curves straight into the marquee, so they are already in place when the
  // fields below are copied.
  param.resultMasterCurve = &adjust.masterCurve;
  param.resultChannelCurves = adjust.channelCurves;
  // A failure here leaves the marquee with its reset defaults, not with its former adjustments.
  if (!FIT3(image, &param, matrix)) return false;

  Current current;
  if (!ReadCurrent(settings_, &current)) return true;
  uint32_t type = current.ids.imageType;
  if (IsToneImageType(type)) {
    std::memcpy(adjust.levels, param.levels, sizeof(param.levels));
    adjust.hilightCurve = static_cast<int16_t>(param.hilightCurveCode);
    adjust.shadowCurve = static_cast<int16_t>(param.shadowCurveCode);
    adjust.rColorBalance = param.colorBalance[0];
    adjust.gColorBalance = param.colorBalance[1];
    adjust.bColorBalance = param.colorBalance[2];
    adjust.colorBrightness = param.brightness;
    adjust.colorContrast = param.contrast;
    adjust.saturation = param.saturation;
    adjust.autoCurveCode = param.resultCurveCode;
    // Curve codes 1 to 3 replace the linear name set by the reset; other codes keep that name.
    if (param.resultCurveCode >= 1 && param.resultCurveCode <= 3) {
      std::string name = g_ImagingHost->LoadString(IDS_CURVE_AUTOMATIC);
      CopyBounded(adjust.toneCurveName, name);
    }
    adjust.autoExposureMark = 1;
  } else if (type == 5) {
    adjust.halftoneBrightness = param.brightness;
    adjust.halftoneContrast = param.contrast;
  } else if (type == 6 && (current.ids.imageOption == 8 || (settings_->imageOptionStatus == 1 &&
                                                            settings_->imageOptionRadio == 1))) {
    // Stored under the same condition by which MakeFitParam reads these fields, so a later block
    // picks the values up again.
    adjust.aasBrightness = param.brightness;
    adjust.aasContrast = param.contrast;
  }
  return true;
}

// Does not use the current scan options, so it also serves areas whose type differs from the
// selected document. A source outside the three known ones leaves sourceKind as the caller set it.
void CFIT::MakeAreaParam(uint32_t source, const DetectedArea* area, FitParam* out,
                         int32_t restoration) {
  if (!out || !area || !g_ImagingHost || !g_ImagingHost->HasScanEngine()) return;
  const ConfigurationRecord* config = g_ImagingHost->Configuration();
  uint32_t key = area->key;
  if (source == kDetectionSourceReflective)
    out->sourceKind = kFitSourceReflective;
  else if (source == kDetectionSourceFilm)
    out->sourceKind = kFitSourcePositiveFilm;
  else if (source == kDetectionSourceFilmStrip)
    out->sourceKind = kFitSourceColorNegative;
  if (IsPrintedKey(key))
    out->exposureMode = 1;
  else
    out->exposureMode = restoration > 0 ? 2 : 0;
  out->scannerFixed = g_ImagingHost->ScannerFixedValue() ? 1 : 0;
  out->matchingMode = 2;
  // Gamma 18 is used for text areas and when the configuration's icm is something other than
  // kIcmGamma. Otherwise the configured gamma applies, or 22 without a configuration.
  bool icmOn = config && config->icm != kIcmGamma;
  out->screenGamma = (icmOn || key == kKeyText) ? 18 : (config ? config->gamma : 22);

  out->brightness = 0;
  out->contrast = 0;
  std::memset(out->colorBalance, 0, sizeof(out->colorBalance));
  out->saturation = 0;
  PointAtDefaults(out);

  ToneKind kind = kTonePlain;
  // Both negative keys share one kind, since the two negative kinds lead to the same default set.
  // Printed keys take the automatic one.
  if (key == kKeyNegative || key == kKeyMonoNegative) kind = kToneNegativeType3;
  if (IsPrintedKey(key)) kind = kToneAutomatic;
  // Flag 0 asks for the tone of a source that is not a feeder. If the scanner refuses, the
  // exposure level is not filled in either.
  if (!FillDefaultSet(kind, 0, out, true)) return;
  uint32_t exposure = 0;
  if (g_ImagingHost->GetExposureLevel(&exposure)) out->exposureLevel = exposure;
}

// Runs in two steps on one block: FIT3 analyses the image and updates the block, then
// MakeFIT3LUTEx builds the tables from the updated values.
bool CFIT::MakeAreaLut(uint32_t source, const DetectedArea* area, uint8_t* packedDib, LutSet* out,
                       int32_t restoration, uint32_t* saturation, int32_t resolution) {
  if (!area || !packedDib || !out) return false;
  FitParam param{};
  MakeAreaParam(source, area, &param, restoration);
  // The analysis writes curves through the record: a copy keeps them out of the shared defaults.
  DefaultCurveSet curves = defaults_;
  param.masterCurve = &curves.master;
  param.channelCurves = curves.channels;
  param.resultMasterCurve = &curves.master;
  param.resultChannelCurves = curves.channels;
  param.backlightCorrection = 0;

  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(packedDib);
  ImageInfo54 image{};
  // The pixels are taken to follow the header directly, so the bitmap must be 24-bit without a
  // colour table.
  image.Pixels = packedDib + sizeof(BITMAPINFOHEADER);
  image.Width = header->biWidth;
  // A bitmap stored top row first has a negative height, hence the absolute value.
  image.Height = std::abs(header->biHeight);
  image.Stride = (static_cast<uint32_t>(image.Width) * 24 + 31) / 32 * 4;
  image.BitCount = 24;
  // The far corner is inclusive, so a width of 1000 ends at 999.
  image.X1 = image.X1b = image.Width - 1;
  image.Y1 = image.Y1b = image.Height - 1;
  image.Kind = 1;
  if (resolution != 0) {
    auto toPixels = [resolution](double inches) {
      // Inches to pixels, rounded to nearest: 0.125 at a resolution of 300 is 37.5 and becomes 38.
      return static_cast<int32_t>(std::floor(inches * resolution + 0.5));
    };
    int32_t left = toPixels(area->marginLeft);
    int32_t right = toPixels(area->marginRight);
    int32_t top = toPixels(area->marginTop);
    int32_t bottom = toPixels(area->marginBottom);
    // The margins apply only if some image remains between them; otherwise the whole image is
    // analysed. With width 1000 and 75 pixels on either side, the analysed columns run from 75 to
    // 924.
    if (image.Width > left + right && image.Height > top + bottom) {
      image.X0 = image.X0b = left;
      image.Y0 = image.Y0b = top;
      image.X1 = image.X1b = image.Width - 1 - right;
      image.Y1 = image.Y1b = image.Height - 1 - bottom;
    }
  }
  double matrix[9];
  GetColorMatrix(static_cast<int16_t>(param.sourceKind), matrix);
  if (!FIT3(&image, &param, matrix)) return false;
  // Read after the analysis, which may have changed it. It is set even if building the tables then
  // fails.
  if (saturation) *saturation = static_cast<uint32_t>(param.saturation);
  return MakeFIT3LUTEx(&param, matrix, out);
}

bool CFIT::ConvertAreaColorMatrix(uint32_t source, const DetectedArea* area, double matrix[9],
                                  int32_t restoration) {
  if (!matrix) return false;
  FitParam param{};
  MakeAreaParam(source, area, &param, restoration);
  double copy[9];
  std::memcpy(copy, matrix, sizeof(copy));
  return ColorMatrixConv(&param, copy, matrix);
}

// A missing library is reported as a failure before the image is checked; a missing image is a
// success that leaves the block unchanged.
bool CFIT::FIT3(ImageInfo54* image, FitParam* param, const double matrix[9]) {
  auto entry = Entry<Fit3Function>("FIT3");
  if (!entry) return false;
  if (!image || !image->Pixels) return true;
  return entry(image, param, matrix) != 0;
}

// The library signals success with a nonzero value, the opposite of the image-filter calls. A null
// matrix is passed on for originals without a colour matrix.
bool CFIT::MakeFIT3LUTEx(FitParam* param, const double* matrix, LutSet* out) {
  auto entry = Entry<MakeFit3LutExFunction>("MakeFIT3LUTEx");
  return entry && entry(param, matrix, out) != 0;
}

bool CFIT::ColorMatrixConv(FitParam* param, const double in[9], double out[9]) {
  auto entry = Entry<ColorMatrixConvFunction>("ColorMatrixConv");
  return entry && entry(param, in, out) != 0;
}

// A missing function gives 0, which a caller cannot tell from a level converted to 0.
uint32_t CFIT::ValueOfScreenGammaConv(uint32_t level, FitParam* param) {
  auto entry = Entry<ValueOfScreenGammaConvFunction>("ValueOfScreenGammaConv");
  return entry ? entry(level, param) : 0;
}

bool CFIT::GetGamma(uint32_t gammaBlock[3], FitParam* param) {
  auto entry = Entry<GetGammaFunction>("GetGamma");
  return entry && entry(gammaBlock, param) != 0;
}

bool CFIT::GetGrayBalance(uint32_t red, uint32_t green, uint32_t blue, uint32_t gray,
                          FitParam* param) {
  auto entry = Entry<GetGrayBalanceFunction>("GetGrayBalance");
  return entry && entry(red, green, blue, gray, param) != 0;
}

bool CFIT::AdjustSpecifiedColor(FitParam* param, uint32_t a, int32_t b, uint32_t c, int32_t d) {
  auto entry = Entry<AdjustSpecifiedColorFunction>("AdjustSpecifiedColor");
  return entry && entry(param, a, b, c, d) != 0;
}
