// The preview's rendering: each marquee's display tables from its adjustments, its part of the
// shown image made from the unprocessed preview through those tables, the colour matrix and the
// conversion of its image type, the edge bands, and the colour filters as the preview shows them.

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "imaging/colour/icm.h"
#include "imaging/preview/preview_image.h"
#include "imaging/tables/fit.h"
#include "platform/handles.h"
#include "preview/filter_codes.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/marquee_colour.h"
#include "preview/normal_dlg.h"
#include "preview/owner_calls.h"
#include "preview/preview_dlg.h"
#include "preview/ui_calls.h"
#include "records/codes.h"
#include "records/mode_settings.h"
#include "records/option_ids.h"
#include "records/scan_block.h"
#include "scanning/scan_base.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "util/globals.h"
#include "util/units.h"

namespace preview_colour {

void IdentityTables(LutSet* luts) {
  for (int i = 0; i < 256; ++i) {
    luts->red[i] = luts->green[i] = luts->blue[i] = static_cast<uint8_t>(i);
  }
}

namespace {

/// The marquee's colour matrix for its document; false when the scanner gives none.
bool MarqueeMatrix(MarqueeRecord* marquee, uint32_t documentType, uint32_t documentSource,
                   uint32_t filmType, double matrix[9]) {
  return g_FIT && g_ScanInf &&
         g_ScanInf->GetColorMatrix(documentType, documentSource, filmType, 1, matrix) &&
         g_FIT->ConvertColorMatrix(marquee, matrix);
}

}  // namespace

bool NegativeMatrix(MarqueeRecord* marquee, double matrix[9]) {
  if (!g_ScanInf) return false;
  g_ScanInf->CopyColorMatrix(1, matrix);
  return !g_FIT || g_FIT->ConvertColorMatrix(marquee, matrix);
}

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

bool IsProcessedType(uint32_t type) {
  return type <= kImageTypeGray8 || type == kImageTypeColorOther;
}

IcmScope::IcmScope(bool colourImage) {
  if (!g_ScanInf) return;
  saved_ = g_ScanInf->GetIcmMode();
  if (colourImage && saved_ == 1) g_ScanInf->SetIcmMode(0);
}

IcmScope::~IcmScope() {
  if (g_ScanInf) g_ScanInf->SetIcmMode(saved_);
}

}  // namespace preview_colour

using preview_colour::ApplyMarqueeMatrix;
using preview_colour::IcmScope;
using preview_colour::IdentityTables;
using preview_colour::IsProcessedType;

namespace {

bool IsFilmType(uint32_t documentType) { return IsFilm(documentType); }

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
