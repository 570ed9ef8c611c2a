// The preview's rendering: each marquee's display tables from its adjustments, and its part of the
// shown image made from the unprocessed preview through those tables, the colour matrix and the
// conversion of its image type.

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

#include "dialogs/alert_dlg.h"
#include "dialogs/message_dlg.h"
#include "imaging/colour/icm.h"
#include "imaging/preview/preview_image.h"
#include "imaging/tables/fit.h"
#include "platform/handles.h"
#include "platform/scope_exit.h"
#include "preview/densitometer_dlg.h"
#include "preview/filter_codes.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/normal_dlg.h"
#include "preview/owner_calls.h"
#include "preview/preview_dlg.h"
#include "preview/scan_pixel_rect.h"
#include "preview/ui_calls.h"
#include "records/codes.h"
#include "records/mode_settings.h"
#include "records/option_ids.h"
#include "records/scan_block.h"
#include "scanning/scan_base.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/globals.h"
#include "util/units.h"
#include "vkres/message_ids.h"
#include "vkres/shell_strings.h"

namespace {

void IdentityTables(LutSet* luts) {
  for (int i = 0; i < 256; ++i) {
    luts->red[i] = luts->green[i] = luts->blue[i] = static_cast<uint8_t>(i);
  }
}

bool IsFilmType(uint32_t documentType) { return IsFilm(documentType); }

/// The id of the item at a position of an option list, or 0.
uint32_t IdAt(const OptionList<OptionItem>& list, uint32_t position) {
  if (static_cast<int32_t>(position) >= list.count || !list.items) return 0;
  uint32_t id = list.items[position].id;
  return id;
}

/// The marquee's colour matrix for its document; false when the scanner gives none.
bool MarqueeMatrix(MarqueeRecord* marquee, uint32_t documentType, uint32_t documentSource,
                   uint32_t filmType, double matrix[9]) {
  return g_FIT && g_ScanInf &&
         g_ScanInf->GetColorMatrix(documentType, documentSource, filmType, 1, matrix) &&
         g_FIT->ConvertColorMatrix(marquee, matrix);
}

/// The print-matching matrix a colour negative goes through first while colour management is on.
bool NegativeMatrix(MarqueeRecord* marquee, double matrix[9]) {
  if (!g_ScanInf) return false;
  g_ScanInf->CopyColorMatrix(1, matrix);
  return !g_FIT || g_FIT->ConvertColorMatrix(marquee, matrix);
}

/// The colour matrix with the marquee's saturation, as the preview shows it. A colour negative
/// under colour management takes the print-matching matrix before its own.
void ApplyMarqueeMatrix(CPreviewImage& imaging, MarqueeRecord* marquee, uint32_t documentType,
                        uint32_t documentSource, uint32_t filmType, ImageInfo54* image) {
  double matrix[9];
  if (!MarqueeMatrix(marquee, documentType, documentSource, filmType, matrix)) return;
  int32_t saturation = marquee->Adjustments.saturation;
  double negative[9];
  if (documentType != kDocumentReflective && filmType == kFilmColorNegative &&
      g_ScanInf->GetIcmMode() == 1 && NegativeMatrix(marquee, negative)) {
    imaging.ApplyColorMatrixEx(negative, matrix, saturation, image);
    return;
  }
  // The configuration keeps no colour-correction flag of the scanner: uncorrected.
  imaging.ApplyColorMatrix(matrix, saturation, 0, image);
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
  bool negative = IsFilmType(documentType) && IsNegativeFilm(filmType);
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
    bool tables = true;
    if (option == 0 || option == 7) {
      fit = (status && radio == 1) || negative;
    } else if (option != 8) {
      tables = false;
    }
    // A plain red, green or blue channel is dropped from the picture as scanned; the library's
    // filters keep the choice above.
    auto plainChannel = [](uint32_t id) { return id >= 1 && id <= 3; };
    if (status && ((radio == 2 && plainChannel(ScanSettings->dropOut)) ||
                   (radio == 3 && plainChannel(ScanSettings->colorEnhance)))) {
      tables = true;
      fit = negative;
    }
    if (!tables) return;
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
  if (Owner && IsFilmType(Owner->DocumentTypeId()) && filmType == kFilmMonochromeNegative) return 1;
  if (!g_ICM || !g_ICM->IsLoaded()) {
    // Without the colour-management library the system's colour management draws the image
    // into the screen's profile; where that is not offered the pixels stay as they are.
    if (g_ScanInf->configuration.displayProfile[0]) {
      SwapRedBlue(image);
      CreateDisplayColorSpace(g_ScanInf->configuration.displayProfile, image);
      SwapRedBlue(image);
    }
    return 1;
  }
  const ConfigurationRecord& config = g_ScanInf->configuration;
  const char* source = config.sourceProfile;
  if (!*source) {
    uint32_t documentType = Owner ? Owner->DocumentTypeId() : 0;
    source = g_ScanInf->GetProfileNameField(documentType == 0 ? 0 : 1);
  }
  const char* target = config.targetProfile;
  // The screen's profile is a stage of its own, switched on the configuration's colour page; the
  // defaults name it with the switch off. A profile switched on that cannot be had leaves the
  // picture untouched rather than half transformed.
  bool screenStage = config.halftonePattern == 1;
  if (!source || !*source || !*target || !g_ICM->IsICMProfileAvailable(source) ||
      !g_ICM->IsICMProfileAvailable(target) ||
      (screenStage && !g_ICM->IsICMProfileAvailable(config.displayProfile)))
    return 0;
  auto run = [&](const char* from, const char* to) {
    if (g_ICM->InitTransform(from, to, 0, 2)) {
      g_ICM->TransformBits(image->Pixels, image->Width, static_cast<uint32_t>(image->Height));
      g_ICM->FreeTransform();
    }
  };
  run(source, target);
  if (secondStage == 1 && screenStage) run(target, config.displayProfile);
  return 1;
}

void CPreviewDlg::SwapRedBlue(ImageInfo54* image) {
  for (int32_t y = 0; y < image->Height; ++y) {
    uint8_t* row = image->Pixels + static_cast<size_t>(y) * image->Stride;
    for (int32_t x = 0; x < image->Width; ++x) std::swap(row[3 * x], row[3 * x + 2]);
  }
}

int CPreviewDlg::CreateDisplayColorSpace(const char* profile, ImageInfo54* image) {
  if (!profile || !image || !image->Pixels || image->BitCount != 24 || image->Width <= 0 ||
      image->Height <= 0)
    return 0;
  LOGCOLORSPACEA space{};
  space.lcsSignature = 0x50534F43;  // LCS_SIGNATURE, "COSP" in memory
  space.lcsVersion = 0x400;
  space.lcsSize = sizeof space;
  space.lcsCSType = LCS_CALIBRATED_RGB;
  space.lcsIntent = LCS_GM_BUSINESS;
  char windows[MAX_PATH] = {};
  UINT length = GetWindowsDirectoryA(windows, sizeof windows);
  if (length == 0 || length >= sizeof windows) return 0;
  int written = std::snprintf(space.lcsFilename, sizeof space.lcsFilename,
                              "%s\\system32\\spool\\drivers\\color\\%s", windows, profile);
  if (written < 0 || static_cast<size_t>(written) >= sizeof space.lcsFilename) return 0;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = image->Width;
  info.bmiHeader.biHeight = image->Height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biSizeImage = image->Stride * static_cast<uint32_t>(image->Height);

  char screenProfile[MAX_PATH] = {};
  bool hasScreenProfile = false;
  UniqueColorSpace colourSpace;
  UniqueMemoryDc memory;
  UniqueBitmap bitmap;
  {
    WindowDc screen(nullptr);
    if (!screen.Get()) return 0;
    DWORD profileLength = sizeof screenProfile;
    hasScreenProfile = GetICMProfileA(screen.Get(), &profileLength, screenProfile) != 0;
    colourSpace.Reset(CreateColorSpaceA(&space));
    memory.Reset(CreateCompatibleDC(screen.Get()));
    bitmap.Reset(CreateCompatibleBitmap(screen.Get(), image->Width, image->Height));
  }
  if (!hasScreenProfile || !colourSpace || !memory || !bitmap) return 0;
  bool drawn = false;
  {
    SelectedObject canvas(memory.Get(), bitmap.Get());
    drawn = SetColorSpace(memory.Get(), colourSpace.Get()) &&
            SetICMProfileA(memory.Get(), screenProfile) && SetICMMode(memory.Get(), ICM_ON) &&
            StretchDIBits(memory.Get(), 0, 0, image->Width, image->Height, 0, 0, image->Width,
                          image->Height, image->Pixels, &info, DIB_RGB_COLORS, SRCCOPY) > 0;
  }
  if (!drawn) return 0;
  // Read into a copy, so that a failed read leaves the picture as it was.
  std::vector<uint8_t> pixels(info.bmiHeader.biSizeImage);
  int read = GetDIBits(memory.Get(), bitmap.Get(), 0, static_cast<UINT>(image->Height),
                       pixels.data(), &info, DIB_RGB_COLORS);
  if (read != image->Height) return 0;
  std::memcpy(image->Pixels, pixels.data(), pixels.size());
  return read;
}

namespace {

/// Image types that the scanner's image processing works on.
bool IsProcessedType(uint32_t type) {
  return type <= kImageTypeGray8 || type == kImageTypeColorOther;
}
/// Grey, halftone and black and white are made with the scanner's own weights.
bool IsGreyWeighted(uint32_t type) {
  return type >= kImageTypeGray16 && type <= kImageTypeBlackWhite;
}

/// The fixed level that the AAS option draws at, as does radio 1 of the image options without an
/// option chosen.
constexpr uint32_t kAasThreshold = 160;
constexpr uint32_t kFixedLevelRadio = 1;
/// Halftone patterns: the first three diffuse the error, the next four dither.
constexpr uint32_t kLastDiffusionHalftone = 2;
constexpr uint32_t kLastDitherHalftone = 6;
constexpr uint32_t kHalftoneMidLevel = 128;

/// The unprocessed copy and the shown image describe the same 24-bit picture.
bool ShownMatchesSource(const CMarqCtl& frame) {
  const ImageInfo54& source = frame.ViewImage2Info;
  const ImageInfo54& shown = frame.DefaultRecord.ImageArea;
  return shown.Pixels && source.Width == shown.Width && source.Height == shown.Height &&
         source.BitCount == 24;
}

/// The marquee's rectangle, rows counted from the bottom, on the unprocessed copy: all of it for a
/// control's default record. None when the marquee has no pixels or no area on the copy.
std::optional<ImageInfo54> MarqueeSourceArea(const CMarqCtl& frame, const MarqueeRecord& marquee) {
  const ImageInfo54& source = frame.ViewImage2Info;
  ImageInfo54 area = source;
  area.X0 = 0, area.X1 = source.Width - 1, area.Y0 = 0, area.Y1 = source.Height - 1;
  if (&marquee != &frame.DefaultRecord) {
    const ImageInfo54& a = marquee.ImageArea;
    if (!a.Pixels) return std::nullopt;
    area.X0 = std::max(0, +a.X0), area.X1 = std::min(source.Width - 1, +a.X1);
    area.Y0 = std::max(0, +a.Y0), area.Y1 = std::min(source.Height - 1, +a.Y1);
  }
  if (area.X1 < area.X0 || area.Y1 < area.Y0) return std::nullopt;
  area.X0b = area.X0, area.X1b = area.X1, area.Y0b = area.Y0, area.Y1b = area.Y1;
  return area;
}

/// The bytes of a 24-bit bitmap of the area with its header.
size_t AreaBitmapBytes(const ImageInfo54& area) {
  size_t stride = static_cast<size_t>((area.X1 - area.X0 + 1) * 3 + 3) / 4 * 4;
  return sizeof(BITMAPINFOHEADER) + stride * static_cast<size_t>(area.Y1 - area.Y0 + 1);
}

/// Hands the imaging the scanner's grey weights for the image types made with them; false when
/// such a type has none, and is then not shown at all.
bool TakeGreyWeights(PreviewOwner* owner, CPreviewImage& imaging, uint32_t imageType) {
  if (!IsGreyWeighted(imageType)) return true;
  uint16_t weights[4];
  if (!owner || !owner->GreyWeights(weights)) return false;
  imaging.SetGreyWeights(weights[0], weights[1], weights[2], weights[3]);
  return true;
}

/// What the drawing of one marquee depends on, read once before it starts.
struct RenderPlan {
  uint32_t imageType = 0;
  uint32_t documentType = 0;
  uint32_t filmType = 0;
  bool adjust = false;  // the tables, the matrix and the filters apply
  bool grey = false;    // monochrome film, shown in grey
  bool slip = false;    // the configuration's colour slip reduction
  uint32_t resolution = 0;
  uint32_t library = 0, standard = 0, dde = 0;  // the colour filter, as GetFilterMode tells it
  uint8_t enhanceColour = 0;
  uint32_t gamma = 0;
  bool sharpen = false;
  CPreviewDlg::FocusParameters focus{};
};

/// Reads the plan of a marquee's drawing; sets the grey display and the scanner's backlight level
/// on the way, as the drawing needs them.
RenderPlan PlanRendering(CPreviewDlg& preview, CMarqCtl& frame, const MarqueeRecord& marquee,
                         uint32_t imageType) {
  static const ConfigurationRecord kNoConfiguration{};
  const ConfigurationRecord& config = g_ScanInf ? g_ScanInf->configuration : kNoConfiguration;
  const ModeScanSettings& settings = *preview.ScanSettings;
  const MarqueeAdjustments& adjustments = marquee.Adjustments;
  RenderPlan plan;
  plan.imageType = imageType;
  plan.documentType = preview.Owner ? preview.Owner->DocumentTypeId() : 0;
  plan.filmType = g_ScanInf ? IdAt(g_ScanInf->filmTypeList, settings.filmType) : 0;
  uint32_t icmMode = g_ScanInf ? g_ScanInf->GetIcmMode() : 0;
  bool film = IsFilmType(plan.documentType);
  plan.adjust = icmMode != kIcmNone || (film && IsNegativeFilm(plan.filmType));
  plan.grey = film && plan.filmType == kFilmMonochromeNegative;
  SetGreyDisplay(plan.grey ? 1 : 0);
  plan.resolution = static_cast<uint32_t>(frame.ImageResolution);
  plan.slip = config.colorSlipReduction != 0;
  plan.gamma = config.gamma;
  if (adjustments.backlightCorrection == 1 && g_ScanInf) {
    uint32_t level = adjustments.backlightCorrectionLevel + 1;
    static_cast<CScanInf*>(g_ScanInf)->SetCapability117(&level);
  }
  plan.sharpen =
      adjustments.unsharpnessMask == 1 && IsProcessedType(imageType) &&
      preview.MakeFocusLevels(adjustments.unsharpnessMaskLevel, plan.documentType, plan.filmType,
                              static_cast<int32_t>(config.gamma), imageType,
                              static_cast<uint32_t>(std::floor(frame.ImageResolution + 0.5)),
                              &marquee.Luts, &plan.focus);
  preview.GetFilterMode(&plan.library, &plan.standard, &plan.dde);
  plan.enhanceColour = static_cast<uint8_t>(settings.colorEnhance & 0xFF);
  return plan;
}

/// Draws a marquee's part of the work buffer by its image type, after the plan.
class MarqueeRenderer {
 public:
  MarqueeRenderer(CPreviewDlg& preview, CMarqCtl* frame, MarqueeRecord* marquee,
                  const RenderPlan& plan, ImageInfo54* work)
      : preview_(preview),
        imaging_(preview.Imaging),
        frame_(frame),
        marquee_(marquee),
        luts_(marquee->Luts),
        adjustments_(marquee->Adjustments),
        plan_(plan),
        work_(work) {}

  void Draw() {
    switch (plan_.imageType) {
      case kImageTypeColor48:
      case kImageTypeColorDocument:
        Colour(true, false);
        return;
      case kImageTypeColor24:
      case kImageTypeColorOther:
        EnhancedColour();
        return;
      case kImageTypeGray16:
        Grey();
        return;
      case kImageTypeGray8:
        FilteredGrey();
        return;
      case kImageTypeHalftone:
        Halftone();
        return;
      case kImageTypeBlackWhite:
        BlackAndWhite();
        return;
      default:
        return;
    }
  }

 private:
  void Sharpen() {
    if (plan_.sharpen)
      imaging_.ApplyFocusFilter(&plan_.focus.levels, plan_.focus.block, &luts_,
                                plan_.focus.settings, work_);
  }
  void CorrectAberration() {
    if (plan_.slip) imaging_.CorrectAberration(work_);
  }
  void Enhance() {
    imaging_.ApplyEnhance(plan_.resolution, 0, preview_.ScanSettings->textEnhanceLevel, work_, 0,
                          static_cast<uint32_t>(adjustments_.colorBrightness),
                          static_cast<uint32_t>(adjustments_.colorContrast), plan_.gamma);
  }
  void ToneTables() {
    imaging_.ApplyToneTables(&luts_, work_, plan_.documentType, plan_.filmType, plan_.imageType);
  }
  /// The marquee's tables (when asked), its colour matrix and the screen's colour space.
  void Colour(bool tables, bool aberration) {
    if (!plan_.adjust) return;
    if (tables) imaging_.ApplyLut(&luts_, work_);
    ApplyMarqueeMatrix(imaging_, marquee_, plan_.documentType,
                       CPreviewDlg::DocumentSourceId(preview_.ScanSettings), plan_.filmType, work_);
    if (aberration) CorrectAberration();
    if (!plan_.grey) preview_.TransformForDisplay(work_, 1);
    Sharpen();
  }
  /// Colour whose text enhancement replaces the tables.
  void EnhancedColour() {
    if (!plan_.adjust) return;
    bool enhanced = adjustments_.ade == 1;
    Colour(!enhanced, true);
    if (enhanced) Enhance();
  }
  void Grey() {
    if (plan_.adjust) ToneTables();
    imaging_.ToGrey(work_);
    if (plan_.adjust) Sharpen();
  }
  /// Grey with text enhancement, or with the drop-out or enhancement filter the mode chose.
  void FilteredGrey() {
    if (adjustments_.ade == 1) {
      imaging_.ToGrey(work_);
      if (plan_.adjust) Sharpen();
      Enhance();
      return;
    }
    if (plan_.dde) {
      if (plan_.adjust) ToneTables();
      CorrectAberration();
      imaging_.ApplyDDEColor(kImageTypeGray8, plan_.enhanceColour, plan_.resolution, 0, work_);
    } else {
      if (plan_.adjust && !plan_.library) ToneTables();
      if (plan_.library) CorrectAberration();
      if (plan_.standard || plan_.library) {
        preview_.ApplyColorFilterPreview(frame_, marquee_);
      } else {
        imaging_.ToGrey(work_);
      }
    }
    if (plan_.adjust) Sharpen();
  }
  void Halftone() {
    ToneTables();
    uint32_t pattern = preview_.ScanSettings->halftone;
    if (pattern <= kLastDiffusionHalftone) {
      imaging_.HalftoneErrorDiffusion(kHalftoneMidLevel, pattern, work_);
    } else if (pattern <= kLastDitherHalftone) {
      imaging_.HalftoneDither(kHalftoneMidLevel, pattern, work_);
    }
  }
  /// Black and white through a colour filter, or at the threshold of the image option.
  void BlackAndWhite() {
    if (!plan_.library) ToneTables();
    if (plan_.dde) {
      CorrectAberration();
      imaging_.ApplyDDEColor(kImageTypeBlackWhite, plan_.enhanceColour, plan_.resolution,
                             adjustments_.noneThreshold, work_);
      return;
    }
    if (plan_.library) CorrectAberration();
    if (plan_.library || plan_.standard) {
      preview_.ApplyColorFilterPreview(frame_, marquee_);
      return;
    }
    const ModeScanSettings& settings = *preview_.ScanSettings;
    uint32_t option = g_ScanInf ? IdAt(g_ScanInf->imageOptionList, settings.imageOption) : 0;
    if (option == kOptionAas || (option == kOptionNone && settings.imageOptionStatus == 1 &&
                                 settings.imageOptionRadio == kFixedLevelRadio)) {
      imaging_.ThresholdGrey(kAasThreshold, work_);
    } else if (option == kOptionNone || option == kOptionTet) {
      uint32_t level =
          option == kOptionTet ? adjustments_.tetThreshold : adjustments_.noneThreshold;
      imaging_.ThresholdGrey(ScreenThreshold(level, 0.5), work_);
    }
  }

  CPreviewDlg& preview_;
  CPreviewImage& imaging_;
  CMarqCtl* frame_;
  MarqueeRecord* marquee_;
  const LutSet& luts_;
  const MarqueeAdjustments& adjustments_;
  const RenderPlan& plan_;
  ImageInfo54* work_;
};

}  // namespace

void CPreviewDlg::RenderMarqueeImage(CMarqCtl* frame, MarqueeRecord* marquee) {
  if (!frame || !marquee || !frame->ViewImage2Info.Pixels || !ScanSettings) return;
  uint32_t imageType = Owner ? Owner->ImageKind() : 0;
  if (!TakeGreyWeights(Owner, Imaging, imageType)) return;
  if (BlankPreview == 1) return;
  if (!ShownMatchesSource(*frame) || !DisplayInfo.Pixels || !DisplayBlock) return;
  std::optional<ImageInfo54> area = MarqueeSourceArea(*frame, *marquee);
  if (!area || DisplayBlock.Size() < AreaBitmapBytes(*area)) return;

  Imaging.CopyImage(&*area, &*area);
  IcmScope icm(Owner && Owner->IsColorImage());
  const RenderPlan plan = PlanRendering(*this, *frame, *marquee, imageType);
  MarqueeRenderer(*this, frame, marquee, plan, &DisplayInfo).Draw();
  const ImageInfo54& shown = frame->DefaultRecord.ImageArea;
  ImageInfo54 target = *area;
  target.Pixels = shown.Pixels;
  target.Stride = shown.Stride;
  Imaging.CopyRegion(&target);
}

namespace {

size_t WholeImageBytes(const ImageInfo54& image) {
  if (!image.Pixels || image.Height <= 0) return 0;
  return static_cast<size_t>(image.Stride) * static_cast<size_t>(image.Height);
}

}  // namespace

namespace {

/// The configuration's edge bands in inches: left, top, right, bottom.
void ConfiguredEdges(double edges[4]) {
  const ConfigurationRecord& config = g_ScanInf->configuration;
  double unit = config.previewUnits == kUnitInches ? 1.0 : 25.4;
  edges[0] = config.edgeFillLeft / unit;
  edges[1] = config.edgeFillTop / unit;
  edges[2] = config.edgeFillRight / unit;
  edges[3] = config.edgeFillBottom / unit;
}

void RotateArea(double edges[4], int32_t angle) {
  RotateRect(&edges[1], &edges[3], &edges[0], &edges[2], angle);
}

}  // namespace

bool CPreviewDlg::FillEdgeMargins(ImageInfo54* image) {
  CMarqCtl* frame = GetCurrentFrame();
  if (!image || !image->Pixels || !frame || !ScanSettings || !g_ScanInf) return false;
  double edges[4];
  if (GetViewMode() == 1) {
    std::copy(EdgeMargins, EdgeMargins + 4, edges);
  } else {
    ConfiguredEdges(edges);
    RotateArea(edges, static_cast<int32_t>(frame->Rotation));
  }
  auto pixels = [&](double inches) {
    return static_cast<uint32_t>(std::max(0.0, std::floor(inches * frame->ImageResolution + 0.5)));
  };
  // Bitmap rows run bottom-up: the bottom band comes first in the buffer.
  uint32_t margins[4] = {pixels(edges[0]), pixels(edges[3]), pixels(edges[2]), pixels(edges[1])};
  Imaging.FillMargins(image, margins, ScanSettings->edgeFillColor == 2 ? 0 : 255);
  return true;
}

int32_t CPreviewDlg::ComputeEdgeMargins() {
  std::fill(EdgeMargins, EdgeMargins + 4, 0.0);
  CMarqCtl* frame = CurrentView ? CurrentView->GetCurrentFrame() : nullptr;
  if (!Owner || !g_ScanInf || !CurrentView || !frame) return -1;
  uint32_t rotation = frame->Rotation;
  if (FullAreaSize[0] == 0 || FullAreaSize[1] == 0) {
    bool turned = rotation == 90 || rotation == 270;
    FullAreaSize[0] = turned ? frame->DefaultRecord.SizeY : frame->DefaultRecord.SizeX;
    FullAreaSize[1] = turned ? frame->DefaultRecord.SizeX : frame->DefaultRecord.SizeY;
  }
  uint32_t mode = CurrentView->ViewMode;
  CurrentView->ViewMode = 1;
  double view[4] = {};
  CurrentView->ComputeViewArea(FullAreaSize, view);
  CurrentView->ViewMode = mode != 0 ? 1 : 0;
  double distance[4] = {view[0], view[1], FullAreaSize[0] - view[2], FullAreaSize[1] - view[3]};
  RotateArea(distance, static_cast<int32_t>(rotation));
  double edges[4];
  ConfiguredEdges(edges);
  RotateArea(edges, static_cast<int32_t>(rotation));
  for (int i = 0; i < 4; ++i) EdgeMargins[i] = std::max(0.0, edges[i] - distance[i]);
  return 0;
}

void CPreviewDlg::RotateEdgeMargins(int32_t angle) { RotateArea(EdgeMargins, angle); }

void CPreviewDlg::KeepWholeImage(CMarqCtl*, const MarqueeRecord* whole,
                                 std::vector<uint8_t>* kept) {
  if (!whole || !kept) return;
  const ImageInfo54& shown = whole->ImageArea;
  size_t bytes = WholeImageBytes(shown);
  kept->assign(shown.Pixels, shown.Pixels + bytes);
}

bool CPreviewDlg::RestoreWholeImage(CMarqCtl*, MarqueeRecord* whole,
                                    const std::vector<uint8_t>& kept) {
  if (!whole || BlankPreview == 1) return false;
  const ImageInfo54& shown = whole->ImageArea;
  size_t bytes = WholeImageBytes(shown);
  if (bytes == 0 || kept.size() != bytes) return false;
  std::memcpy(shown.Pixels, kept.data(), bytes);
  return true;
}

// The final scan of the marquees.

namespace {

/// Whole dpi of a resolution at a scale in percent.
double EffectiveResolution(uint32_t resolution, double scale) { return resolution * scale / 100.0; }

/// The text shown when an alert window cannot be made.
constexpr uint32_t kAlertUnavailableText = IDS_ERROR_NO_MEMORY;
/// Images above this many pixels a side are more than many applications open.
constexpr int kLargestHostImage = 30000;

enum class Answer { Go, Stop, NoWindow };

/// An alert that the user can switch off with its check box; Go when confirmed.
Answer AskAlert(HWND parent, uint32_t messageId, uint32_t checkTextId) {
  auto* alert = new (std::nothrow) CAlertDlg(parent, messageId, checkTextId, MB_ICONWARNING);
  if (!alert) return Answer::NoWindow;
  INT_PTR answer = alert->DoModal();
  alert->DeleteThis(1);
  if (answer == -1) return Answer::NoWindow;
  return answer == IDOK ? Answer::Go : Answer::Stop;
}

constexpr ErrorCode kErrorLineArtEnhanceResolution = kErrorSecondImageResolution;
constexpr ErrorCode kErrorFeederResolution = kErrorOfficeScan;
/// Text enhancement, line-art enhancement and the feeder's two outputs go no higher.
constexpr double kLargestTextEnhanced = 600;

/// Film of some holders can use only part of the film area: false when the scan area is larger.
bool FitsFilmArea(const ScanBlock* block) {
  uint32_t film = block->filmTypeId;
  if (!g_ScanInf->GetCapabilityFlag97() || block->documentTypeId != 3 ||
      !(film == 0 || film == 3 || film == 4))
    return true;
  AreaRecord usable{};
  if (!g_ScannerIF || !g_ScannerIF->Capability99(kIifList, &usable)) return true;
  double width = block->area[2] - block->area[0], height = block->area[3] - block->area[1];
  return width <= usable.right - usable.left && height <= usable.bottom - usable.top;
}

}  // namespace

void CPreviewDlg::CleanUpOptions(ScanBlock* block, bool home, bool infrared) {
  if (home && infrared) {
    block->dustRemoval = 0;
    block->dustRemovalLevel = 0;
  } else if (home) {
    block->digitalIce = 0;
    block->digitalIceLevel = 0;
  }
  // Dust removal needs at least 26 dpi in the scanned image.
  int32_t scale = static_cast<int32_t>(block->scale);
  if (scale * static_cast<int32_t>(block->resolution) / 100 < 26) {
    block->dustRemoval = 0;
    block->dustRemovalLevel = 0;
  }
}

bool CPreviewDlg::SetScanPixelRect(const MarqueeRecord* marquee, ScanBlock* block) {
  if (!marquee || !block || !g_ScanInf) return false;
  ScanPixelRectInput in;
  const OptionList<ValueItem>& units = g_ScanInf->unitsList;
  uint32_t shown = marquee->Target.unitIndex;
  // The unit shown decides: a target held in a length and shown in pixels asks for exact pixels
  // too.
  in.pixelDisplay = units.items && shown < static_cast<uint32_t>(units.count) &&
                    units.items[shown].secondValue == kUnitPixels;
  in.normalKind = Settings.ActiveMode == kPreviewNormal;
  in.maxArea =
      g_ScanInf->GetMaxScanArea(block->documentTypeId, block->documentSourceId, block->filmTypeId);
  return FillScanPixelRect(*marquee, in, block);
}

void CPreviewDlg::FillMarqueeScanBlock(CMarqCtl* frame, MarqueeRecord* marquee, uint32_t item,
                                       ScanBlock* block) {
  if (!marquee || !block) return;
  int32_t rotation = frame ? static_cast<int32_t>(frame->Rotation) : 0;
  if (Settings.ActiveMode == kPreviewNormal && UseOwnerRotation == 1 && Owner)
    Owner->GetRotation(&rotation);
  block->rotationDegrees = static_cast<uint32_t>(((rotation % 360) + 360) % 360);
  block->scale = marquee->Scale;
  SetScanPixelRect(marquee, block);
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
  block->capability13Flag = frame && frame->Mirrored == 1 ? 1 : 0;  // the mirror flag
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
    uint32_t type = block->imageTypeId;
    bool colour = type <= 2 || type == 7;
    double negative[9];
    // A film scanned through colour management takes the print-matching matrix before its own.
    if (block->filmTypeId != kFilmPositive &&
        (block->documentTypeId == kDocumentFilm || block->documentTypeId == kDocumentFilmHolder) &&
        icm == 1 && colour && NegativeMatrix(marquee, negative)) {
      MakeSaturationMatrixConverted(a.saturation, negative, matrix, out);
    } else {
      MakeSaturationMatrix(a.saturation, matrix, out);
    }
    std::copy(out, out + 9, block->colorMatrix);
  }
  AttachAreaImage(frame, marquee, item, block);
  int32_t mode = g_ScanInf ? static_cast<int32_t>(g_ScanInf->modeCode) : 0;
  block->textEnhance =
      (mode == kModeHome || mode == kModeOffice) && a.ade == 1 && (!Owner || Owner->IsInitialized())
          ? 1
          : 0;
  block->brightness = 10 * (block->aas ? a.aasBrightness : a.colorBrightness);
  block->contrast = 10 * (block->aas ? a.aasContrast : a.colorContrast);

  // Office mode's second image of the same area, from the marquee's second adjustments.
  const MarqueeAdjustments& b = marquee->SecondAdjustments;
  SecondImageRecord& second = block->secondImageBlock;
  second.unsharpMask = icm != 2 && b.unsharpnessMask == 1;
  second.descreening = icm != 2 && b.descreening == 1;
  second.ade = mode == kModeOffice && b.ade == 1 && (!Owner || Owner->IsInitialized()) ? 1 : 0;
  second.brightness = 10 * (second.aas ? b.aasBrightness : b.colorBrightness);
  second.contrast = 10 * (second.aas ? b.aasContrast : b.colorContrast);
  second.threshold = b.noneThreshold;
}

namespace {

/// The counter text, "(number/total)", holds at most 32 characters.
constexpr size_t kFrameCounterRoom = 33;

/// A refused counter call is no error of the scan: nothing of it is left for later calls.
uint32_t CounterSent(bool sent) {
  if (sent) return 1;
  SetLastError(0);
  return 0;
}

}  // namespace

uint32_t CPreviewDlg::SetFrameCounterText(int32_t total, int32_t number) {
  if (!g_ScannerIF) return 0;
  char text[kFrameCounterRoom];
  std::snprintf(text, sizeof text, "(%d/%d)", number, total);
  return CounterSent(g_ScannerIF->SetFrameCounterText(kIifSet, text));
}

uint32_t CPreviewDlg::ClearFrameCounterText() {
  return g_ScannerIF ? CounterSent(g_ScannerIF->SetFrameCounterText(kIifReset, nullptr)) : 0;
}

uint32_t CPreviewDlg::SetAreaNumber(uint16_t total, uint16_t number) {
  if (!g_ScannerIF) return 0;
  // Two 16-bit words: the total first, then the number.
  uint32_t record = static_cast<uint32_t>(total) | static_cast<uint32_t>(number) << 16;
  return CounterSent(g_ScannerIF->Capability89(kIifSet, &record));
}

uint32_t CPreviewDlg::ClearAreaNumber() {
  return g_ScannerIF ? CounterSent(g_ScannerIF->Capability89(kIifReset, nullptr)) : 0;
}

namespace {

/// Nothing selected to scan.
/// The film source whose infrared limit is read before a film scan.
constexpr IifValue kInfraredFilmSource = kSourceFilm | 3;

/// One run of ScanAll: the parameter sets of the selected marquees, sent the last item last.
class MarqueeScan {
 public:
  MarqueeScan(CPreviewDlg& preview, uint32_t item, ScanBlock* block, uint32_t fileSaving)
      : preview_(preview),
        scanner_(*g_ScannerIF),
        item_(item),
        block_(block),
        fileSaving_(fileSaving),
        iceLevels_(g_ScanInf->digitalIceLevels.count > 0) {}

  /// Sends the run's parameter sets; the result of the last set sent, or 0 when the scan must not
  /// start. count gets the number of items.
  uint32_t Run(int32_t* count) {
    if (item_ == 0 && !StartCounting()) return 0;
    home_ = g_ScanInf->modeCode == kModeHome;
    infrared_ = InfraredOffered();
    items_ = preview_.CurrentView ? preview_.CurrentView->GetScanItemCount() : 1;
    if (items_ <= 0) {
      preview_.ShowError(kErrorNothingToScan);
      return 0;
    }
    if (count) *count = items_;
    reflective_ = !IsFilmType(block_->documentTypeId);
    scanner_.Capability45(kIifList, &processingLimit_);
    if (item_ == 0 && !ItemsWithinLimits()) return 0;
    KeepWholeArea();
    if (item_ == 0 && fileSaving_ == 0 && !preview_.ConfirmHostImages(items_, block_)) return 0;
    if (item_ == 0 && items_ > 1 && !SendEarlierItems()) return 0;
    return SendLastItem();
  }

 private:
  /// The counters of an earlier scan go, and a scanner with infrared levels tells its limit for
  /// the document's source; false when it cannot.
  bool StartCounting() {
    preview_.ClearFrameCounterText();
    preview_.ClearAreaNumber();
    if (!iceLevels_) return true;
    IifValue source = block_->documentTypeId != 0 ? kInfraredFilmSource : 0;
    return scanner_.DocumentSource(kIifSet, source) && scanner_.Capability63(kIifList, &iceLimit_);
  }

  /// The document type's infrared option: home mode shows it in place of dust removal.
  bool InfraredOffered() const {
    uint8_t applies = 0, available = 0, levels = 0;
    char text1[64], text2[64], text3[64];
    return static_cast<CScanInf*>(g_ScanInf)->GetOptionTexts(
               block_->documentTypeId, &applies, &available, &levels, text1, text2, text3, nullptr,
               block_->imageTypeId, UINT32_MAX) &&
           available != 0;
  }

  MarqueeRecord* MarqueeOf(uint32_t k) const {
    CBasePreview* view = preview_.CurrentView;
    if (!view)
      return preview_.DefaultMarqCtl ? preview_.DefaultMarqCtl->GetCurrentMarquee() : nullptr;
    return view->GetSelectedMarquee(k);
  }

  CMarqCtl* FrameOf(uint32_t k) const {
    CBasePreview* view = preview_.CurrentView;
    if (!view) return preview_.DefaultMarqCtl;
    return preview_.Settings.ActiveMode == kPreviewNormal ? view->GetFirstCheckedFrame()
                                                          : view->GetCheckedFrame(k);
  }

  /// Shows the error and answers false, for the checks below.
  bool Refuse(ErrorCode error) const {
    preview_.ShowError(static_cast<uint32_t>(error));
    return false;
  }

  /// The resolutions of every item against the scanner's limits, before anything is sent; false
  /// after showing the first limit passed. Notes whether any item is descreened: the second image's
  /// limits are checked against it, whichever item is set up last. Items after the first of a
  /// one-by-one scan skip the checks and leave it clear.
  bool ItemsWithinLimits() {
    for (int32_t k = 0; k < items_; ++k) {
      MarqueeRecord* m = MarqueeOf(static_cast<uint32_t>(k));
      if (m && !ItemWithinLimits(*m)) return false;
    }
    return true;
  }

  bool ItemWithinLimits(const MarqueeRecord& m) {
    double res = EffectiveResolution(block_->resolution, m.Scale);
    double res2 = EffectiveResolution(block_->secondImageBlock.resolution, m.Scale);
    double last = 0;
    if (IsProcessedType(block_->imageTypeId)) {
      last = res;
      if (reflective_ && m.Adjustments.descreening == 1) {
        descreened_ = true;
        if (res > processingLimit_) return Refuse(kErrorAreaDetection);
      }
      if (m.Adjustments.digitalIce == 1 && iceLevels_ && !(home_ && infrared_) && res > iceLimit_)
        return Refuse(kErrorIceResolution);
    }
    if (block_->secondImage) {
      last = res2;
      const MarqueeAdjustments& second = m.SecondAdjustments;
      if (IsProcessedType(block_->secondImageBlock.imageTypeId) && reflective_ &&
          second.descreening == 1) {
        descreened_ = true;
        if (res2 > processingLimit_) return Refuse(kErrorAreaDetection);
      }
      if (reflective_ && second.ade == 1 && res2 > kLargestTextEnhanced)
        return Refuse(kErrorTextEnhanceResolution);
    }
    int32_t mode = static_cast<int32_t>(g_ScanInf->modeCode);
    if (fileSaving_ && (mode == kModeHome || mode == kModeOffice) && last > processingLimit_ &&
        UiBookSpineCorrection())
      return Refuse(kErrorBookSpineResolution);
    if (!preview_.CurrentView && !FitsFilmArea(block_)) return Refuse(kErrorFilmArea);
    return true;
  }

  /// The mode filled the block with the source's whole area. An area measured in preview pixels
  /// can reach past it by part of a pixel (a frame that fills the pre-scan's width), and the
  /// scanner refuses an area beyond its own.
  void KeepWholeArea() {
    std::memcpy(whole_, block_->area, sizeof whole_);
    bounded_ = whole_[2] > whole_[0] && whole_[3] > whole_[1];
  }

  /// The item's area from the view, kept inside the whole area, with its detection entry.
  void TakeArea(uint32_t k) {
    if (!preview_.CurrentView) return;
    DetectionArea record{};
    double area[4] = {};
    preview_.CurrentView->GetMarqueeArea(k, block_->resolution, area, &record);
    if (bounded_) {
      area[0] = std::max(area[0], whole_[0]);
      area[1] = std::max(area[1], whole_[1]);
      area[2] = std::min(area[2], whole_[2]);
      area[3] = std::min(area[3], whole_[3]);
    }
    std::memcpy(block_->area, area, sizeof area);
    block_->capability85Value = record;
    const double skew = record.skewAngle;  // packed: read by value
    block_->capability84Flag = skew != 0 ? 1 : 0;
  }

  /// The parameter set of one item, cleaned of what the scanner cannot combine.
  void PrepareItem(CMarqCtl* frame, MarqueeRecord* m, uint32_t index) {
    preview_.FillMarqueeScanBlock(frame, m, index, block_);
  }
  void ResetForSending() {
    block_->passMarker = 1;
    scanner_.ResetParameters();
    CPreviewDlg::CleanUpOptions(block_, home_, infrared_);
  }

  /// Every item but the first, from the last down, each with its number of the total; false after
  /// showing why one was refused.
  bool SendEarlierItems() {
    for (int32_t k = items_ - 1; k >= 1; --k) {
      uint32_t index = static_cast<uint32_t>(k);
      TakeArea(index);
      MarqueeRecord* m = MarqueeOf(index);
      if (!m) return false;
      PrepareItem(FrameOf(index), m, index);
      ResetForSending();
      bool applied = g_ScanInf->ApplyScanSettings(block_);
      preview_.ReleaseAreaImage(block_);
      if (!applied) return Refuse(g_ScanInf->GetLastErrorCode());
      if (!preview_.SetAreaNumber(static_cast<uint16_t>(items_), static_cast<uint16_t>(index + 1)))
        return false;
    }
    return true;
  }

  /// The run's own item, sent last; its result.
  uint32_t SendLastItem() {
    TakeArea(item_);
    if (preview_.CurrentView && !FitsFilmArea(block_)) return Refuse(kErrorFilmArea);
    MarqueeRecord* m = MarqueeOf(item_);
    if (!m) return 0;
    PrepareItem(FrameOf(item_), m, item_);
    // The area image attached for the set goes back on every way out.
    ScopeExit releaseAreaImage([this] { preview_.ReleaseAreaImage(block_); });
    PreviewOwner* owner = preview_.Owner;
    if (item_ == 0 && !(owner && owner->FileSaving()) && !preview_.ConfirmResolution(block_)) {
      if (owner) owner->UpdateScanButton();
      return 0;
    }
    ResetForSending();
    ApplyCenteringOffset();
    if (UiExists()) {
      // The multi-page writers take no sharpened images.
      if (UiIsMultiPageSave(0) || (block_->secondImage && UiIsMultiPageSave(1)))
        block_->unsharpMask = 0;
    }
    uint32_t result = g_ScanInf->ApplyScanSettings(block_) ? 1 : 0;
    if (!result) preview_.ShowError(g_ScanInf->GetLastErrorCode());
    preview_.ReleaseAreaImage(block_);
    if (!g_ScanInf->HasSource40000() && items_ > 1 &&
        !preview_.SetFrameCounterText(items_, static_cast<int32_t>(item_ + 1)))
      return 0;
    if (block_->secondImage &&
        !preview_.SecondImageFits(*block_, *m, reflective_, descreened_, processingLimit_))
      return 0;
    return result;
  }

  void ApplyCenteringOffset() {
    block_->area[0] += block_->centeringOffset[0];
    block_->area[2] += block_->centeringOffset[0];
    block_->area[1] += block_->centeringOffset[1];
    block_->area[3] += block_->centeringOffset[1];
  }

  CPreviewDlg& preview_;
  CScannerIF& scanner_;
  const uint32_t item_;
  ScanBlock* const block_;
  const uint32_t fileSaving_;
  const bool iceLevels_;
  double iceLimit_ = 0;
  double processingLimit_ = 0;
  bool home_ = false;
  bool infrared_ = false;
  bool reflective_ = true;
  bool descreened_ = false;
  int32_t items_ = 0;
  double whole_[4] = {};
  bool bounded_ = false;
};

}  // namespace

uint32_t CPreviewDlg::ScanAll(uint32_t item, int32_t* count, ScanBlock* block,
                              uint32_t fileSaving) {
  if (!g_ScanInf || !g_ScannerIF || !block) return 0;
  return MarqueeScan(*this, item, block, fileSaving).Run(count);
}

bool CPreviewDlg::ConfirmHostImages(int32_t items, const ScanBlock* block) {
  uint32_t off = 0;
  bool oversizeOff = g_Settings && g_Settings->GetOverSize(&off) && off != 0;
  for (int32_t k = 0; k < items && !oversizeOff; ++k) {
    MarqueeRecord* m = CurrentView
                           ? CurrentView->GetSelectedMarquee(static_cast<uint32_t>(k))
                           : (DefaultMarqCtl ? DefaultMarqCtl->GetCurrentMarquee() : nullptr);
    if (!m) continue;
    double area[4];
    std::memcpy(area, block->area, sizeof area);
    if (CurrentView) {
      DetectionArea record{};
      CurrentView->GetMarqueeArea(static_cast<uint32_t>(k), block->resolution, area, &record);
    }
    int w = ScaleToPixels(area[2] - area[0], block->resolution, m->Scale, 0);
    int h = ScaleToPixels(area[3] - area[1], block->resolution, m->Scale, 0);
    if (w <= kLargestHostImage && h <= kLargestHostImage) continue;
    Answer answer = AskAlert(Parent(), IDS_ALERT_OVER_SIZE, IDS_ALERT_DONT_SHOW_AGAIN);
    if (answer == Answer::NoWindow) MessageBoxById(kAlertUnavailableText, 0, MB_OK, 1);
    if (answer != Answer::Go) return false;
    break;  // asked once a scan
  }
  if (items <= 1) return true;
  uint32_t multiOff = 0;
  if (g_Settings && g_Settings->GetMultiImage(&multiOff) && multiOff != 0) return true;
  if (Owner) Owner->EnableDialog(0);
  HWND densitometer = Densitometer ? Densitometer->Window() : nullptr;
  if (densitometer) EnableWindow(densitometer, FALSE);
  Answer answer =
      AskAlert(Window() ? Window() : Parent(), IDS_ALERT_MULTI_IMAGE, IDS_ALERT_DONT_WARN_AGAIN);
  if (densitometer) EnableWindow(densitometer, TRUE);
  if (Owner) Owner->EnableDialog(1);
  if (answer == Answer::NoWindow) MessageBoxById(kAlertUnavailableText, 0, MB_OK, 1);
  return answer == Answer::Go;
}

bool CPreviewDlg::ConfirmResolution(const ScanBlock* block) {
  uint32_t effective = static_cast<uint32_t>(block->resolution * block->scale / 100.0);
  uint32_t limit = 1200;  // the flatbed's optical resolution
  if (block->documentTypeId != 0 && g_ScanInf) {
    int32_t scanner = 0;
    if (static_cast<CScanInf*>(g_ScanInf)->GetCapability19(&scanner, 1))
      limit = static_cast<uint32_t>(scanner);
  }
  if (effective <= limit || !UiDialogWindow()) return true;
  auto* warning = new (std::nothrow) CMsgWarningDlg(UiDialogWindow());
  if (!warning) {
    MessageBoxById(kAlertUnavailableText, 0, MB_OK, 1);
    return false;
  }
  INT_PTR answer = warning->DoModal(IDS_WARNING_OUTPUT);
  warning->DeleteThis(1);
  return answer == IDC_WARNING_CONTINUE;
}

bool CPreviewDlg::MakeFocusLevels(uint32_t level, uint32_t documentType, uint32_t filmType,
                                  int32_t screenGamma, uint32_t imageType, uint32_t resolution,
                                  const LutSet* tables, FocusParameters* out) {
  if (!tables || !out || !g_ScannerIF) return false;
  uint32_t first = 2, second = 2;  // the channel kinds of reflective documents
  if (IsFilmType(documentType)) {
    if (filmType == kFilmPositive) first = 1, second = 0;
    if (filmType == kFilmColorNegative) first = 0, second = 1;
    if (filmType == kFilmMonochromeNegative) first = 3, second = 3;
  }
  IifValue source = documentType == 3 ? 0x30000 : IsFilmType(documentType) ? 0x20000 : 0;
  g_ScannerIF->Capability104(source);
  // Three signed settings, then the filter's nine values.
  struct {
    int16_t settings[3];
    uint16_t values[9];
  } record{};
  if (!g_ScannerIF->Capability96(kIifList, resolution, level, second, &record, out->block, nullptr))
    return false;
  MakeFocusParam(first, screenGamma, imageType, tables, record.values, &out->levels);
  for (int i = 0; i < 3; ++i) out->settings[i] = static_cast<uint32_t>(record.settings[i]);
  return true;
}

namespace {

constexpr uint32_t kUserFilterId = 0xFFFF;

/// The user filter at a list position of the mode's choice; null for a built-in position.
const UserColorFilter* UserFilterAt(const UserFilterTable& table, uint32_t position,
                                    int32_t builtIn) {
  int64_t index = static_cast<int64_t>(position) - builtIn;
  // The thirteenth record is the filter window's working copy, shown while it is edited.
  if (!table.records || index < 0 || index >= kUserFilterRoom) return nullptr;
  return &table.records[index];
}

/// The filter the mode has chosen: drop-out (radio 2) or colour enhance (radio 3).
struct ChosenFilter {
  uint32_t id = 0;
  const UserColorFilter* user = nullptr;
};

ChosenFilter ChooseFilter(PreviewOwner* owner, bool dropOut) {
  ChosenFilter chosen;
  if (!owner || !g_ScanInf) return chosen;
  uint32_t position = 0;
  if (dropOut) {
    owner->GetDropOutChoice(&position, &chosen.id);
  } else {
    owner->GetColorEnhanceChoice(&position, &chosen.id);
  }
  if (chosen.id == kUserFilterId) {
    const CScanBase& engine = *g_ScanInf;
    chosen.user = dropOut ? UserFilterAt(engine.userDropOuts, position, engine.dropOutChoices.count)
                          : UserFilterAt(engine.userColorEnhances, position,
                                         engine.colorEnhanceChoices.count);
  }
  return chosen;
}

/// A user filter is drawn only when it holds at least one colour.
bool HasColours(const UserColorFilter* user) {
  return user && static_cast<int32_t>(user->paramCount) > 0;
}

}  // namespace

void CPreviewDlg::GetFilterMode(uint32_t* library, uint32_t* standard, uint32_t* dde) {
  *library = *standard = *dde = 0;
  if (!ScanSettings || ScanSettings->imageOptionStatus != 1) return;
  if (ScanSettings->imageOptionRadio == 2) {
    ChosenFilter chosen = ChooseFilter(Owner, true);
    if (chosen.id >= 1 && chosen.id <= 3) {
      *standard = 1;
    } else if (chosen.id == kUserFilterId) {
      *library = HasColours(chosen.user) ? 1 : 0;
    } else if (chosen.id != 0) {
      *library = 1;
    }
  } else if (ScanSettings->imageOptionRadio == 3) {
    ChosenFilter chosen = ChooseFilter(Owner, false);
    if (chosen.id == 0) return;
    if (g_ScanInf && !static_cast<CScanInf*>(g_ScanInf)->CheckDdeLibrary()) {
      *dde = 1;
    } else if (chosen.id == kUserFilterId) {
      *library = HasColours(chosen.user) ? 1 : 0;
    } else {
      *library = 1;
    }
  }
}

bool CPreviewDlg::ApplyLibraryFilter(CMarqCtl* frame, MarqueeRecord* marquee, bool dropOut) {
  ChosenFilter chosen = ChooseFilter(Owner, dropOut);
  bool builtIn = dropOut ? chosen.id >= 4 && chosen.id <= 11 : chosen.id >= 1 && chosen.id <= 8;
  if (!builtIn && chosen.id != kUserFilterId) return false;
  uint32_t code = dropOut ? DropOutFilterCode(chosen.id, chosen.user)
                          : ColorEnhanceFilterCode(chosen.id, chosen.user);
  uint32_t imageType = Owner ? Owner->ImageKind() : 0;
  uint32_t resolution = static_cast<uint32_t>(std::lround(frame ? frame->ImageResolution : 0));
  uint32_t documentType = Owner ? Owner->DocumentTypeId() : 0;
  bool fast = g_ScanInf->configuration.fastPreview == 1 && documentType == 0 &&
              Settings.ActiveMode == kPreviewNormal && g_ScanInf->feederState != 0;
  uint32_t scannerValue = 0;
  if (g_ScannerIF) g_ScannerIF->Capability162(kIifList, &scannerValue);
  if (g_FIT) {
    FitParam param{};
    g_FIT->MakeFitParam(marquee, &param);
    g_FIT->MakeFit3Lut(&param, &marquee->Luts, 1);
  }
  return Imaging.ApplyColorFilter(imageType, resolution, fast ? 1 : 0, dropOut ? 1 : 0, code,
                                  chosen.user,
                                  static_cast<uint16_t>(marquee->Adjustments.noneThreshold),
                                  &marquee->Luts, &DisplayInfo, scannerValue);
}

void CPreviewDlg::ApplyColorFilterPreview(CMarqCtl* frame, MarqueeRecord* marquee) {
  if (!marquee || !ScanSettings || !g_ScanInf) return;
  uint32_t imageType = Owner ? Owner->ImageKind() : 0;
  uint32_t level = ScreenThreshold(marquee->Adjustments.noneThreshold, 0);
  if (ScanSettings->imageOptionStatus == 1 && ScanSettings->imageOptionRadio == 2) {
    ChosenFilter chosen = ChooseFilter(Owner, true);
    if (chosen.id >= 1 && chosen.id <= 3) {
      if (imageType == 4) {
        Imaging.DropOutColor(&DisplayInfo, chosen.id);
      } else {
        Imaging.ToBlackAndWhite(level, &DisplayInfo, chosen.id);
      }
      return;
    }
    if (ApplyLibraryFilter(frame, marquee, true)) return;
  } else if (ScanSettings->imageOptionStatus == 1 && ScanSettings->imageOptionRadio == 3) {
    if (ApplyLibraryFilter(frame, marquee, false)) return;
  }
  if (imageType == 4) {
    Imaging.ToGrey(&DisplayInfo);
  } else {
    Imaging.ThresholdGrey(level, &DisplayInfo);
  }
}

bool CPreviewDlg::SecondImageFits(const ScanBlock& block, const MarqueeRecord& marquee,
                                  bool reflective, bool descreening, double processingLimit) {
  const SecondImageRecord& second = block.secondImageBlock;
  const MarqueeAdjustments& a = marquee.Adjustments;
  const MarqueeAdjustments& b = marquee.SecondAdjustments;
  bool ade = reflective && (a.ade == 1 || b.ade == 1);
  bool aas = (block.imageTypeId == 6 && block.aas) || (second.imageTypeId == 6 && second.aas);
  bool feeder = ScanSettings && g_ScanInf->IsFeederSource(*ScanSettings);
  double highest = std::max(EffectiveResolution(block.resolution, marquee.Scale),
                            EffectiveResolution(second.resolution, marquee.Scale));
  ErrorCode error = kErrorNone;
  if (descreening && highest > processingLimit) {
    error = kErrorAreaDetection;
  } else if (ade && highest > kLargestTextEnhanced) {
    error = kErrorTextEnhanceResolution;
  } else if (aas && highest > kLargestTextEnhanced) {
    error = kErrorLineArtEnhanceResolution;
  } else if (feeder && highest > kLargestTextEnhanced) {
    error = kErrorFeederResolution;
  }
  if (error == kErrorNone) return true;
  ShowError(static_cast<uint32_t>(error));
  return false;
}

uint32_t CPreviewDlg::AttachAreaImage(CMarqCtl* frame, MarqueeRecord* marquee, uint32_t item,
                                      ScanBlock* block) {
  block->capability87Data.image = nullptr;
  // A frame block left by an earlier set whose parameters never went out.
  FreePrescanImage();
  if (block->imageTypeId != 2 || !g_ScanInf || !frame || !marquee) return 0;
  bool tile = Window() && CurrentView && Settings.ActiveMode != kPreviewNormal;
  IcmScope icm(Owner && Owner->IsColorImage());
  ImageInfo54 tileArea{};
  ImageInfo54* image = &DisplayInfo;
  if (tile) {
    // The tile's own picture, whole, with the marquee's corners in it.
    PrescanBlock = CurrentView->GetFrameRect(item, marquee, &tileArea);
    if (!PrescanBlock) return 0;
    if (!tileArea.Pixels || tileArea.BitCount != 24) {
      FreePrescanImage();
      return 0;
    }
    image = &tileArea;
  } else {
    if (!DisplayBlock.Data()) return 0;
    const ImageInfo54& full = frame->GetImageInfo(1);
    if (!full.Pixels || full.BitCount != 24) return 0;
    MarqueeRecord copy = *marquee;
    frame->UpdatePixelRect(&copy, 1);
    const ImageInfo54& area = copy.ImageArea;
    int32_t width = area.X1 - area.X0 + 1, height = area.Y1b - area.Y0b + 1;
    if (width <= 0 || height <= 0) return 0;
    size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    if (DisplayBlock.Size() < 40 + stride * static_cast<size_t>(height)) return 0;
    DisplayInfo.Pixels = DisplayBlock.Data() + 40;
    Imaging.CopyImage(&full, &area);
  }
  uint32_t documentType = block->documentTypeId, filmType = block->filmTypeId;
  bool negative = IsFilmType(documentType) && IsNegativeFilm(filmType);
  bool grey = IsFilmType(documentType) && filmType == kFilmMonochromeNegative;
  SetGreyDisplay(grey ? 1 : 0);
  if (negative || g_ScanInf->GetIcmMode() == 0) {
    Imaging.ApplyLut(&marquee->Luts, image);
    ApplyMarqueeMatrix(Imaging, marquee, documentType, block->documentSourceId, filmType, image);
    if (!grey) TransformForDisplay(image, 1);
  }
  BITMAPINFOHEADER header{};
  header.biSize = 40;
  header.biWidth = image->Width;
  header.biHeight = image->Height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(image->BitCount);
  header.biSizeImage = image->Stride * static_cast<uint32_t>(image->Height);
  std::memcpy(image->Pixels - 40, &header, sizeof header);
  // The scanner copies the bitmap while the parameters are sent.
  if (tile) {
    PrescanBlock.Unlock();
    block->capability87Data.image = PrescanBlock.Get();
    const int32_t corners[8] = {tileArea.X0, tileArea.Y0, tileArea.X0b, tileArea.Y0b,
                                tileArea.X1, tileArea.Y1, tileArea.X1b, tileArea.Y1b};
    std::memcpy(block->capability87Data.corners, corners, sizeof corners);
    return 1;
  }
  // The display buffer is locked again once the parameters are out.
  DisplayBlock.Unlock();
  block->capability87Data.image = DisplayBlock.Get();
  int32_t right = DisplayInfo.Width - 1, bottom = DisplayInfo.Height - 1;
  const int32_t corners[8] = {0, 0, 0, 0, right, bottom, right, bottom};
  std::memcpy(block->capability87Data.corners, corners, sizeof corners);
  return 1;
}

void CPreviewDlg::ReleaseAreaImage(ScanBlock* block) {
  HGLOBAL image = block->capability87Data.image;
  if (!image) return;
  block->capability87Data.image = nullptr;
  if (image == PrescanBlock.Get()) {
    PrescanBlock.Reset();
    return;
  }
  if (image != DisplayBlock.Get()) return;
  DisplayInfo.Pixels = DisplayBlock.Lock() ? DisplayBlock.Data() + 40 : nullptr;
}
