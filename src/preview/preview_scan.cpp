// The final scan of the marquees from the preview: each selected marquee's parameter set, the
// checks and warnings before it goes out, the counters shown while it scans, and the bitmap of the
// area that the scanner takes with the parameters.

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "dialogs/alert_dlg.h"
#include "dialogs/message_dlg.h"
#include "imaging/preview/preview_image.h"
#include "imaging/tables/fit.h"
#include "platform/handles.h"
#include "platform/scope_exit.h"
#include "preview/densitometer_dlg.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/marquee_colour.h"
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

using preview_colour::ApplyMarqueeMatrix;
using preview_colour::IcmScope;
using preview_colour::IdentityTables;
using preview_colour::IsProcessedType;
using preview_colour::NegativeMatrix;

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
    reflective_ = !IsFilm(block_->documentTypeId);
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
  if (IsFilm(documentType)) {
    if (filmType == kFilmPositive) first = 1, second = 0;
    if (filmType == kFilmColorNegative) first = 0, second = 1;
    if (filmType == kFilmMonochromeNegative) first = 3, second = 3;
  }
  IifValue source = documentType == 3 ? 0x30000 : IsFilm(documentType) ? 0x20000 : 0;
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
  bool negative = IsFilm(documentType) && IsNegativeFilm(filmType);
  bool grey = IsFilm(documentType) && filmType == kFilmMonochromeNegative;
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
