/*
 * Holds what the scan modes' main windows have in common: it assembles the scan parameters, starts
 * and ends scans, and applies adjustments to the marquees of the preview. BuildScanParameters
 * gathers current_, second_ and the scanner's lists into block_, which writer set-up, preview
 * preparation and Scan then read. Most access to the preview goes through small forwarders that
 * tolerate a missing preview_, so other methods can call them before a preview exists. Adjustment
 * setters collect the frames, change one word in their marquees and, where needed, rebuild tables
 * and redraw. Scan records what is awaited, and EndScan finishes the matching kind of scan.
 */
#include "modes/common/main_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "dialogs/alert_dlg.h"
#include "dialogs/error_box.h"
#include "modes/common/image_option_radio.h"
#include "output/bscwin.h"
#include "output/format_mgr.h"
#include "platform/bounded_text.h"
#include "platform/guard.h"
#include "platform/handles.h"
#include "platform/module.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "shell/mode_calls.h"
#include "util/globals.h"
#include "util/text.h"
#include "vkres/modes_common_ids.h"
#include "vkres/scanning_strings.h"
#include "vkres/shell_pictures.h"
#include "vkres/shell_strings.h"
#include "vkui/bookspine.h"

namespace {

// Walks stop here; a preview holds far fewer frames, so a longer walk is a broken chain.
constexpr uint32_t kFrameWalkLimit = 1024;

constexpr uint32_t kFlatbedSourceValue = 0x10000;
constexpr int32_t kReflectiveOpticalResolution = 1200;
constexpr uint32_t kFrameCounterFormatId = IDS_FRAME_COUNTER;

template <typename Item>
std::span<const Item> ItemsOf(const OptionList<Item>& list, int32_t count) {
  if (!list.items || count <= 0) return {};
  return {list.items, static_cast<size_t>(std::min(count, list.count))};
}

// The whole room, not only the stored filters: the last record is the colour-filter window's
// working copy, which the modes choose while it is being edited.
std::span<const UserColorFilter> ItemsOf(const UserFilterTable& table) {
  if (!table.records) return {};
  return {table.records, static_cast<size_t>(kUserFilterRoom)};
}

}  // namespace

CMainDlg::CMainDlg(HWND parent, HWND owner, uint32_t fileSaving, uint32_t modeCode,
                   uint32_t restore)
    : CBaseDlg(parent),
      modeCode_(modeCode),
      fileSaving_(fileSaving),
      restorePreview_(restore),
      owner_(owner) {
  // The records start as all zero bytes, so the methods that test their fields before a first
  // BuildScanParameters read defined values.
  std::memset(&current_, 0, sizeof current_);
  std::memset(&saved_, 0, sizeof saved_);
  std::memset(&second_, 0, sizeof second_);
  std::memset(&block_, 0, sizeof block_);
  pdfLaunch_ = UiIsPdfLaunch();
}

// The preview is released through its own DeleteThis and not with delete; the pointer is cleared
// so that the forwarders see no preview.
CMainDlg::~CMainDlg() {
  if (preview_) preview_->DeleteThis(1);
  preview_ = nullptr;
}

// Protocol defaults.

void CMainDlg::GetRotation(int32_t* degrees) {
  if (degrees) *degrees = 0;
}

// Starts from orientation == 2 and inverts once for each of b == 1, bindingPosition == 1 and a ==
// 1, so two inversions cancel out. Orientation 2 with binding position 1 and a == 1 gives true,
// false, true, hence 1. The scanner is asked just when value is null; if it fails to answer, the
// result is 0 with no inversion.
uint32_t CMainDlg::GetOrientationFlag(uint32_t a, uint32_t b, const uint32_t* value) {
  if (!g_ScannerIF || !g_ScanInf) return 0;
  uint32_t orientation = 0;
  if (value) {
    orientation = *value;
  } else if (!g_ScannerIF->GetOrientation(kIifList, &orientation)) {
    return 0;
  }
  bool flag = orientation == 2;
  if (b == 1) flag = !flag;
  if (g_ScanInf->configuration.bindingPosition == 1) flag = !flag;
  return (a == 1 ? !flag : flag) ? 1 : 0;
}

bool CMainDlg::GetPreviewType(uint32_t* type) {
  if (!type) return false;
  *type = GetPreviewType();
  return true;
}

// A missing scanner interface or a failed busy query counts as ready; just a definite busy answer
// shows the error and returns false.
bool CMainDlg::CheckScannerReady() {
  if (!g_ScannerIF) return true;
  uint8_t busy = 0;
  if (g_ScannerIF->GetBusy(kIifList, &busy) && busy) {
    ShowErrorNoPreview(kErrorScannerBusy);
    return false;
  }
  return true;
}

uint32_t CMainDlg::CanScanArea(uint32_t* value, uint32_t* kind) {
  if (!g_ScannerIF || !g_ScanInf) return 0;
  // Taken before CheckAreaAndType, which is handed the same value pointer.
  uint32_t r = GetOrientationFlag(0, 0, value) != 0 ? 1 : 0;
  if (!g_ScanInf->CheckAreaAndType(value, kind)) return 0;
  uint32_t type = IdAt(ItemsOf(g_ScanInf->documentTypeList), current_.documentType);
  uint32_t source = IdAt(ItemsOf(g_ScanInf->documentSourceList), current_.documentSource);
  bool feeder = source == kSourceIdFeederDuplex || source == kSourceIdFeederOfficeDuplex;
  // The flag matters for document type 0 from one of the two duplex feeder sources. In other cases
  // the result is 0, the same as for a refused area.
  return type == 0 && feeder ? r : 0;
}

uint32_t CMainDlg::DocumentTypeId() {
  return g_ScanInf ? IdAt(ItemsOf(g_ScanInf->documentTypeList), current_.documentType) : 0;
}

bool CMainDlg::FastPreview() { return g_ScanInf && g_ScanInf->configuration.fastPreview == 1; }

uint32_t CMainDlg::ImageKind() {
  if (!g_ScanInf) return 0;
  const ImageTypeItem* item = ItemAt(ItemsOf(g_ScanInf->imageTypeList), current_.imageType);
  return item ? item->id : 0;
}

ConfigurationRecord* CMainDlg::Configuration() {
  return g_ScanInf ? &g_ScanInf->configuration : nullptr;
}

void CMainDlg::StoreConfiguration() {
  if (g_Settings && g_ScanInf) {
    // 0xFFFFFFFF leaves the stored page of the configuration sheet as it is.
    g_Settings->SetConfiguration(0xFFFFFFFF, &g_ScanInf->configuration);
  }
}

// Forwarders.

uint32_t CMainDlg::MakeBlankPreview(const double* area) {
  return preview_ ? preview_->MakeBlankPreview(area, 0) : 0;
}
uint32_t CMainDlg::HasPreviewWindow() { return preview_ ? preview_->HasWindow() : 0; }
uint32_t CMainDlg::IsBlankPreview() { return preview_ ? preview_->IsBlankPreview() : 0; }
uint32_t CMainDlg::GetPreviewType() { return preview_ ? preview_->GetPreviewType() : 0; }

CMarqCtl* CMainDlg::GetFirstFrame(uint32_t checkedOnly) {
  return preview_ ? preview_->GetFirstFrame(checkedOnly) : nullptr;
}
CMarqCtl* CMainDlg::GetFrame(uint32_t index, uint32_t checkedOnly) {
  return preview_ ? preview_->GetFrame(index, checkedOnly) : nullptr;
}
int32_t CMainDlg::GetPreviewItemCount() { return preview_ ? preview_->GetItemCount() : 0; }
CMarqCtl* CMainDlg::GetFirstFrameAll() { return preview_ ? preview_->GetFirstFrameAll() : nullptr; }
CMarqCtl* CMainDlg::GetFrameAll(uint32_t index) {
  return preview_ ? preview_->GetFrameAll(index) : nullptr;
}

void CMainDlg::EnablePreview(BOOL enable) {
  if (preview_ && preview_->Window()) EnableWindow(preview_->Window(), enable);
}
void CMainDlg::RedrawPreview(uint32_t kind) {
  if (preview_) preview_->Redraw(kind);
}
void CMainDlg::UpdatePreviewStatusBar() {
  if (preview_) preview_->UpdateStatusBar();
}
void CMainDlg::ClearPixelInfo() {
  if (preview_) preview_->ShowPixelInfo(nullptr);
}
void CMainDlg::ClearPickedPoint() {
  if (preview_) preview_->ClearPickedPoint();
}
CMarqCtl* CMainDlg::GetCurrentFrame() { return preview_ ? preview_->GetCurrentFrame() : nullptr; }
MarqueeRecord* CMainDlg::GetCurrentMarquee() {
  CMarqCtl* frame = GetCurrentFrame();
  return frame ? frame->GetCurrentMarquee() : nullptr;
}
int32_t CMainDlg::GetImageInfo(MarqueeRecord* marquee, ImageInfo54* out) {
  return preview_ ? preview_->GetImageInfo(marquee, out) : 0;
}
int32_t CMainDlg::DeletePreviewMarquee(uint32_t kind) {
  return preview_ ? preview_->DeleteMarquee(kind) : 0;
}
int32_t CMainDlg::MakeScanLuts(uint32_t kind, uint32_t value) {
  return preview_ ? preview_->MakeScanLuts(kind, value) : 0;
}
int32_t CMainDlg::UpdateLuts(uint32_t kind, uint32_t reset) {
  return preview_ ? preview_->UpdateLuts(kind, reset) : 0;
}
void CMainDlg::ResetImageOptions() {
  if (preview_) preview_->ResetImageOptions();
}
// Returns -1 without a preview window, as 0 could be taken for a tab. UpdateBookSpineCheckState
// tests for tab 1, so a missing window does not block the correction there.
int32_t CMainDlg::GetActivePreviewTab() {
  if (!preview_ || !preview_->HasWindow()) return -1;
  return static_cast<int32_t>(preview_->ActiveTab);
}
bool CMainDlg::CanZoom() { return preview_ && preview_->CanZoom() > 0; }

// Shared operations.

int CMainDlg::MessageBoxNoPreview(uint32_t stringId, uintptr_t argument, uint32_t style) {
  EnablePreview(FALSE);
  int answer = ::MessageBoxById(owner_, stringId, argument, style);
  EnablePreview(TRUE);
  return answer;
}

int CMainDlg::ShowErrorNoPreview(uint32_t code) {
  EnablePreview(FALSE);
  int answer = ::ShowError(owner_, static_cast<ErrorCode>(code));
  EnablePreview(TRUE);
  return answer;
}

// The callers of Scan only restore their state when the scanner does not start: the scanner's
// error is shown here, once, as its code maps (codes the scanner library reports itself show
// nothing).
void CMainDlg::ReportRefusedStart() {
  if (!g_ScanInf) return;
  g_ScanInf->SetLastError(0);
  ShowErrorNoPreview(g_ScanInf->GetLastErrorCode());
}

void CMainDlg::RefreshPreviewTools() {
  if (!preview_) return;
  CMarqCtl* frame = GetCurrentFrame();
  preview_->UpdateToolButtons(frame ? frame->GetMarqueeCount() : 0,
                              static_cast<uint32_t>(GetPreviewItemCount()));
}

// The index runs through the built-in sizes and on into the user's. With 5 built-in entries, index
// 4 is the last of them and index 6 is user entry 1; an index beyond both lists gives null.
// Negative counts are treated as 0.
const TargetSizeEntry* CMainDlg::GetDocumentSizeEntry(uint32_t index) {
  if (!g_ScanInf) return nullptr;
  const auto& builtIn = g_ScanInf->targetSizes;
  const auto& user = g_ScanInf->userTargetSizes;
  if (index < static_cast<uint32_t>(std::max(builtIn.count, 0))) return &builtIn.items[index];
  uint32_t userIndex = index - static_cast<uint32_t>(std::max(builtIn.count, 0));
  if (user.items && userIndex < static_cast<uint32_t>(std::max(user.count, 0))) {
    return &user.items[userIndex];
  }
  return nullptr;
}

// Document types 1 and 3 always have thumbnails and type 2 has none. For other types the source
// list decides: a photo feeder anywhere in it rules them out, and a list of flatbed and automatic
// sources alone allows them. With other feeders present, the capability must be 1 and the flatbed
// must be the selected source.
bool CMainDlg::IsThumbnailAvailable() {
  if (!g_ScanInf) return false;
  uint32_t type = DocumentTypeId();
  if (type == 1 || type == 3) return true;
  if (type == 2) return false;
  bool feederKinds = false;
  for (const OptionItem& item : ItemsOf(g_ScanInf->documentSourceList)) {
    if (item.id == kSourceIdPhotoFeeder) return false;
    if (item.id != kSourceIdFlatbed && item.id != kSourceIdAutomatic) feederKinds = true;
  }
  if (!feederKinds) return true;
  return thumbnailCapability_ == 1 &&
         IdAt(ItemsOf(g_ScanInf->documentSourceList), current_.documentSource) == kSourceIdFlatbed;
}

// Film type 4 or one of three image types is enough on its own. Otherwise document type 0 and
// automatic exposure id 1 have to hold together.
bool CMainDlg::SkipsColorMatching() {
  if (!g_ScanInf) return false;
  uint32_t film = IdAt(ItemsOf(g_ScanInf->filmTypeList), current_.filmType);
  uint32_t image = ImageKind();
  if (film == 4 || image == kImageTypeColorDocument || image == kImageTypeGray16 ||
      image == kImageTypeGray8)
    return true;
  return DocumentTypeId() == 0 &&
         IdAt(ItemsOf(g_ScanInf->autoExposureList), current_.autoExposure) == 1;
}

uint32_t CMainDlg::SetFrameCounterText(int32_t number) {
  if (!g_ScannerIF) return 0;
  char format[34] = {};
  LoadResString(kFrameCounterFormatId, format, sizeof format);
  // The text is taken as a format only with exactly one "%s" and no other conversion.
  std::string_view pattern(format);
  size_t at = pattern.find("%s");
  // With "No. %s" and number 7 the text becomes "No. 7". "100% %s" fails because the first percent
  // sign is not the one of "%s", and "%s %d" fails on the second one; both fall back to the bare
  // number.
  if (at == std::string_view::npos || pattern.find('%') != at ||
      pattern.find('%', at + 2) != std::string_view::npos) {
    pattern = "%s";
    at = 0;
  }
  // The text is put together by hand from the parts around "%s", so the resource string never
  // reaches a printf-style function.
  std::string composed(pattern.substr(0, at));
  composed += std::to_string(number);
  composed += pattern.substr(at + 2);
  char text[34] = {};
  CopyBounded(text, composed);
  return g_ScannerIF->SetFrameCounterText(kIifSet, text) ? 1 : 0;
}

// Scan-parameter assembly.

bool CMainDlg::BookSpineOn() {
  if (HomePhotoSettings* home = GetModeSettings()) return home->bookSpineCorrection != 0;
  return current_.bookSpineCorrection != 0;
}

// Collects the inputs and passes them to the free function of the same name, which fills block_.
// The leading :: on that call is required, because inside the class the member's name hides the
// free function. A kind of 1 marks a prescan.
void CMainDlg::BuildScanParameters(uint32_t kind) {
  if (!g_ScanInf) return;
  CScanBase& engine = *g_ScanInf;
  ScanParameterInputs in;
  in.prescan = kind == 1;
  in.previewWindowOpen = HasPreviewWindow() != 0;
  in.modeCode = static_cast<int32_t>(modeCode_);
  in.settings = &current_;
  in.secondSettings = &second_;
  in.lists.documentTypes = ItemsOf(engine.documentTypeList);
  in.lists.documentSources = ItemsOf(engine.documentSourceList);
  in.lists.filmTypes = ItemsOf(engine.filmTypeList);
  in.lists.imageTypes = ItemsOf(engine.imageTypeList);
  in.lists.halftones = ItemsOf(engine.halftoneList);
  in.lists.imageOptions = ItemsOf(engine.imageOptionList);
  in.lists.userDropOuts = ItemsOf(engine.userDropOuts);
  in.lists.userColorEnhances = ItemsOf(engine.userColorEnhances);
  in.lists.builtInDropOuts = engine.dropOutChoices.count;
  in.lists.builtInColorEnhances = engine.colorEnhanceChoices.count;
  in.configuration = &engine.configuration;
  // The limit depends on ids in the block being built, so it is passed as a function to call later
  // and not as a value. No answer is reported as nullopt, which stays distinct from an area of
  // size 0.
  in.maxScanArea = [&engine](const ScanBlock& b) -> std::optional<std::pair<double, double>> {
    const double* size = engine.GetMaxScanArea(b.documentTypeId, b.documentSourceId, b.filmTypeId);
    if (!size) return std::nullopt;
    return std::pair(size[0], size[1]);
  };
  in.automaticSource.selectFlatbedSource = [] {
    return g_ScannerIF && g_ScannerIF->DocumentSource(kIifSet, kFlatbedSourceValue);
  };
  // The return value tells whether the scanner answered and *loaded what it said, so a failed
  // query is not mistaken for an empty feeder.
  in.automaticSource.documentLoaded = [](bool* loaded) {
    uint8_t answer = 0;
    if (!g_ScannerIF || !g_ScannerIF->GetDocumentLoaded(kIifList, &answer)) return false;
    *loaded = answer != 0;
    return true;
  };
  auto choice = [](auto&& ask) {
    FilterChoice c;
    ask(&c.position, &c.id);
    return c;
  };
  // A filter is asked for just when the switch is on and its radio is selected. As the radio holds
  // one value, at most one of dropOut and colorEnhance is filled for the first image.
  if (current_.imageOptionStatus && current_.imageOptionRadio == kRadioDropOut) {
    in.dropOut = choice([this](uint32_t* p, uint32_t* i) { GetDropOutChoice(p, i); });
  }
  if (current_.imageOptionStatus && current_.imageOptionRadio == kRadioColorEnhance) {
    in.colorEnhance = choice([this](uint32_t* p, uint32_t* i) { GetColorEnhanceChoice(p, i); });
  }
  // The second image has no window of its own to ask: its settings name its filter.
  if (second_.imageOptionStatus && second_.imageOptionRadio == kRadioDropOut) {
    in.secondDropOut = FilterChoice{second_.dropOutPosition, second_.dropOut};
  }
  if (second_.imageOptionStatus && second_.imageOptionRadio == kRadioColorEnhance) {
    in.secondColorEnhance = FilterChoice{second_.colorEnhancePosition, second_.colorEnhance};
  }
  in.sizeOption = QuerySizeOption();
  in.feederSource = engine.IsFeederSource(current_);
  in.bookSpineCorrection = BookSpineOn();

  // Kept alive for the call: the compression inputs point into them.
  FileSaveRecord record{};
  std::string extension;
  std::string forcedWriter;
  JpegOptions jpeg{};
  if (fileSaving_ && g_Settings && g_Settings->GetJpegOptions(&jpeg) &&
      g_Settings->GetFileSaveSettings(&record)) {
    // Reached just when files are saved and both the JPEG options and the file settings could be
    // read; otherwise in.compression stays unset.
    CompressionInputs compression;
    compression.jpeg = jpeg;
    // A forced format decides the writer, whatever the stored record names.
    bool forced = g_FormatMgr && g_FormatMgr->GetForcedFormatWriter(&extension, &forcedWriter);
    // A bare pointer into forcedWriter or record, which is why both are declared outside this
    // block and outlive the call below.
    compression.primaryWriter = forced ? forcedWriter.c_str() : record.fileFormat;
    PdfOptions pdf{};
    if (g_Settings->GetPdfOptions(&pdf)) compression.pdf = pdf;
    // The format manager's present state takes precedence over the stored flag, which is used just
    // when there is no manager.
    compression.addPageDialog =
        g_FormatMgr ? g_FormatMgr->IsAddPageDialogOn() : record.showAddPageDialog == 1;
    in.compression = compression;
  }
  ::BuildScanParameters(in, &block_);
}

// Channel 0 is the first image and another value the second, which here has a resolution of its
// own but shares area and scale.
bool CMainDlg::ComputeOutputGeometry(uint32_t channel, ScanImageRecord* record, uint32_t swap) {
  OutputGeometryInputs in;
  in.resolution = channel == 0 ? block_.resolution : block_.secondImageBlock.resolution;
  in.scale = FirstMarqueeScale();
  in.automaticSize = block_.autoDocumentSize != 0;
  // With automatic sizing the scanner's measured size is added when it can be had; without an
  // answer measuredSize stays unset and the area below is still supplied.
  if (in.automaticSize && g_ScannerIF) {
    uint32_t measured[2] = {};
    if (g_ScannerIF->Capability124(kIifList, measured)) {
      in.measuredSize = std::pair(FixedToDouble(measured[0]), FixedToDouble(measured[1]));
    }
  }
  // The area is stored as two corners, so {1, 0.5, 9.5, 11.5} gives a width of 8.5 and a height of
  // 11.
  in.areaWidth = block_.area[2] - block_.area[0];
  in.areaHeight = block_.area[3] - block_.area[1];
  in.swap = swap == 1;
  ::ComputeOutputGeometry(in, record);
  // The value is false on every path and SetupWriters ignores it; the geometry comes back through
  // record.
  return false;
}

void CMainDlg::SetImageFormatFields(uint32_t channel, ScanImageRecord* record) {
  uint32_t type = channel == 0 ? block_.imageTypeId : block_.secondImageBlock.imageTypeId;
  ::SetImageFormatFields(type, block_.imageTypeCode, record);
}

// The first marquee of the first frame sets the scale for the whole output, and the block's scale
// serves when there is no frame or no marquee.
double CMainDlg::FirstMarqueeScale() {
  CMarqCtl* frame = GetFirstFrame(0);
  MarqueeRecord* first = frame ? frame->GetFirstMarquee() : nullptr;
  return first ? first->Scale : block_.scale;
}

// Returns true without doing anything when no writer is needed, so a caller can treat false as a
// refusal. BuildScanParameters has to have filled block_ beforehand, since the resolution, area
// and image types are read from it.
bool CMainDlg::SetupWriters(uint32_t swap) {
  if (!fileSaving_ || !g_FormatMgr || !NeedsWriterSetup(block_)) return true;
  WriterSetupInputs in;
  in.fileSaving = true;
  in.block = &block_;
  ComputeOutputGeometry(0, &in.primary, swap);
  SetImageFormatFields(0, &in.primary);
  if (block_.secondImage) {
    ScanImageRecord secondary{};
    ComputeOutputGeometry(1, &secondary, swap);
    SetImageFormatFields(1, &secondary);
    in.secondary = secondary;
  }
  in.scale = FirstMarqueeScale();
  // Document type 0 uses the fixed 1200 and asks nothing. For other types the scanner's value is
  // used, with 0 when it gives none.
  if (block_.documentTypeId == 0) {
    in.maxOpticalResolution = kReflectiveOpticalResolution;
  } else if (auto* inf = static_cast<CScanInf*>(g_ScanInf)) {
    int32_t optical = 0;
    in.maxOpticalResolution = inf->GetCapability19(&optical, block_.documentTypeId) ? optical : 0;
  }
  in.requestOfficeClose = [this] { OnWriterSetupRefused(); };
  return ::SetupWriters(in, [](uint32_t event, void* data1, void* data2) {
    return CFormatMgr::OnScanEvent(event, data1, data2) != 0;
  });
}

// Image options.

std::vector<CMarqCtl*> CMainDlg::CollectFrames(bool checkedOnly, uint32_t checkedFlag) {
  std::vector<CMarqCtl*> frames;
  CMarqCtl* frame = checkedOnly ? GetFirstFrame(checkedFlag) : GetFirstFrameAll();
  for (uint32_t i = 1; frame && i < kFrameWalkLimit; ++i) {
    frames.push_back(frame);
    frame = checkedOnly ? GetFrame(i, checkedFlag) : GetFrameAll(i);
  }
  return frames;
}

FrameWalk CMainDlg::MakeWalk(const std::vector<CMarqCtl*>& frames) {
  return FrameWalk{frames, GetPreviewItemCount()};
}

// The order matters: the scan tables are made first, the display is updated next and the redraw
// comes last, so the picture shows the new tables. The same kind value is used in the three calls.
void CMainDlg::RebuildTables(uint32_t kind) {
  MakeScanLuts(kind, 2);
  UpdateLuts(kind, 0);
  RedrawPreview(kind);
}

namespace {
// These values serve both as redraw kinds and as the scope passed to MakeScanLuts and UpdateLuts
// by RebuildTables.
constexpr uint32_t kRedrawSelected = 3;
constexpr uint32_t kRedrawAll = 0;
}  // namespace

// Shared path of the setters for selected marquees. The adjustment arrives as a pointer to member,
// so one walk serves each of the fields.
void CMainDlg::SetSelected(AdjustmentWord word, uint32_t value, uint32_t checkedFlag) {
  auto frames = CollectFrames(true, checkedFlag);
  SetSelectedWord(MakeWalk(frames), word, value);
}

void CMainDlg::SetAll(AdjustmentWord word, uint32_t value) {
  auto frames = CollectFrames(false);
  SetAllWord(MakeWalk(frames), word, value);
}

// Switches and levels are combined by different rules, and level picks which one applies; passing
// the wrong flag would run a level through the switch rule.
int32_t CMainDlg::CommonSelected(AdjustmentWord word, bool level) {
  auto frames = CollectFrames(true);
  return level ? CommonLevel(MakeWalk(frames), word) : CommonSwitch(MakeWalk(frames), word);
}

// Stores the value without a redraw, as do the dust, grain and digital ICE setters; a caller that
// wants the preview repainted has to ask for it.
void CMainDlg::SetDescreening(uint32_t value, uint32_t checkedFrames) {
  SetSelected(&MarqueeAdjustments::descreening, value, checkedFrames);
}
void CMainDlg::SetDescreeningLevel(uint32_t value) {
  SetSelected(&MarqueeAdjustments::descreeningLevel, value);
}
void CMainDlg::SetUnsharpMask(uint32_t value) {
  SetSelected(&MarqueeAdjustments::unsharpnessMask, value);
  // The mask needs a repaint but no new tables, so RebuildTables is not used here.
  RedrawPreview(kRedrawSelected);
}
void CMainDlg::SetUnsharpMaskLevel(uint32_t value) {
  SetSelected(&MarqueeAdjustments::unsharpnessMaskLevel, value);
  RedrawPreview(kRedrawSelected);
}
// Unlike the unsharp mask this goes through the lookup tables, so they must be rebuilt before the
// preview is drawn again.
void CMainDlg::SetColorRestoration(uint32_t value) {
  SetSelected(&MarqueeAdjustments::colorRestoration, value);
  RebuildTables(kRedrawSelected);
}
void CMainDlg::SetDustRemoval(uint32_t value) {
  SetSelected(&MarqueeAdjustments::dustRemoval, value);
}
void CMainDlg::SetDustRemovalLevel(uint32_t value) {
  SetSelected(&MarqueeAdjustments::dustRemovalLevel, value);
}
void CMainDlg::SetBacklightCorrection(uint32_t value) {
  SetSelected(&MarqueeAdjustments::backlightCorrection, value);
  RebuildTables(kRedrawSelected);
}
void CMainDlg::SetBacklightCorrectionLevel(uint32_t value) {
  SetSelected(&MarqueeAdjustments::backlightCorrectionLevel, value);
  RebuildTables(kRedrawSelected);
}
void CMainDlg::SetGrainReduction(uint32_t value) {
  SetSelected(&MarqueeAdjustments::grainReduction, value);
}
void CMainDlg::SetGrainReductionLevel(uint32_t value) {
  SetSelected(&MarqueeAdjustments::grainReductionLevel, value);
}
void CMainDlg::SetDigitalIce(uint32_t value) {
  SetSelected(&MarqueeAdjustments::digitalIce, value);
}
void CMainDlg::SetDigitalIceLevel(uint32_t value) {
  SetSelected(&MarqueeAdjustments::digitalIceLevel, value);
}

void CMainDlg::SetDescreeningAll(uint32_t value) {
  SetAll(&MarqueeAdjustments::descreening, value);
}
void CMainDlg::SetDescreeningLevelAll(uint32_t value) {
  SetAll(&MarqueeAdjustments::descreeningLevel, value);
}
void CMainDlg::SetUnsharpMaskAll(uint32_t value) {
  SetAll(&MarqueeAdjustments::unsharpnessMask, value);
  RedrawPreview(kRedrawAll);
}
void CMainDlg::SetColorRestorationAll(uint32_t value) {
  SetAll(&MarqueeAdjustments::colorRestoration, value);
  // While deferRedraw_ is set the value is just stored. Whoever sets the flag must make sure that
  // a rebuild follows, or the preview keeps its old tables.
  if (!deferRedraw_) RebuildTables(kRedrawAll);
}
void CMainDlg::SetDustRemovalAll(uint32_t value) {
  SetAll(&MarqueeAdjustments::dustRemoval, value);
}
void CMainDlg::SetDustRemovalLevelAll(uint32_t value) {
  SetAll(&MarqueeAdjustments::dustRemovalLevel, value);
}
void CMainDlg::SetBacklightCorrectionAll(uint32_t value) {
  SetAll(&MarqueeAdjustments::backlightCorrection, value);
  if (!deferRedraw_) RebuildTables(kRedrawAll);
}
void CMainDlg::SetBacklightCorrectionLevelAll(uint32_t value) {
  // The level always rebuilds, deferred or not; callers rely on it after a pre-scan.
  SetAll(&MarqueeAdjustments::backlightCorrectionLevel, value);
  RebuildTables(kRedrawAll);
}
void CMainDlg::SetDigitalIceAll(uint32_t value) { SetAll(&MarqueeAdjustments::digitalIce, value); }
void CMainDlg::SetDigitalIceLevelAll(uint32_t value) {
  SetAll(&MarqueeAdjustments::digitalIceLevel, value);
}
void CMainDlg::SetAdeAll(uint32_t value) { SetAll(&MarqueeAdjustments::ade, value); }

int32_t CMainDlg::GetDescreening() {
  return CommonSelected(&MarqueeAdjustments::descreening, false);
}
int32_t CMainDlg::GetDescreeningLevel() {
  return CommonSelected(&MarqueeAdjustments::descreeningLevel, true);
}
int32_t CMainDlg::GetUnsharpMask() {
  return CommonSelected(&MarqueeAdjustments::unsharpnessMask, false);
}
int32_t CMainDlg::GetUnsharpMaskLevel() {
  return CommonSelected(&MarqueeAdjustments::unsharpnessMaskLevel, true);
}
int32_t CMainDlg::GetColorRestoration() {
  return CommonSelected(&MarqueeAdjustments::colorRestoration, false);
}
int32_t CMainDlg::GetDustRemoval() {
  return CommonSelected(&MarqueeAdjustments::dustRemoval, false);
}
int32_t CMainDlg::GetDustRemovalLevel() {
  return CommonSelected(&MarqueeAdjustments::dustRemovalLevel, true);
}
int32_t CMainDlg::GetBacklightCorrection() {
  return CommonSelected(&MarqueeAdjustments::backlightCorrection, false);
}
int32_t CMainDlg::GetBacklightCorrectionLevel() {
  return CommonSelected(&MarqueeAdjustments::backlightCorrectionLevel, true);
}
int32_t CMainDlg::GetGrainReduction() {
  return CommonSelected(&MarqueeAdjustments::grainReduction, false);
}
int32_t CMainDlg::GetGrainReductionLevel() {
  return CommonSelected(&MarqueeAdjustments::grainReductionLevel, true);
}
int32_t CMainDlg::GetDigitalIce() { return CommonSelected(&MarqueeAdjustments::digitalIce, false); }
int32_t CMainDlg::GetDigitalIceLevel() {
  return CommonSelected(&MarqueeAdjustments::digitalIceLevel, true);
}
// Looks at the frames from GetFirstFrameAll and GetFrameAll, whereas GetDigitalIce uses those from
// GetFirstFrame and GetFrame.
int32_t CMainDlg::GetDigitalIceAll() {
  auto frames = CollectFrames(false);
  return CommonSwitchAll(MakeWalk(frames), &MarqueeAdjustments::digitalIce);
}

void CMainDlg::ApplyImageOptionsToAll(MarqueeAdjustments adjustments) {
  auto frames = CollectFrames(false);
  CopyImageOptionsToAll(MakeWalk(frames), adjustments);
}

// The backlight level stands last because its setter rebuilds even when redraws are deferred, so
// that one rebuild covers the values set before it. With deferRedraw_ set the tables are built
// once; without it three times, for colour restoration, the backlight switch and the level.
void CMainDlg::SetImageOptionsAll(const MarqueeAdjustments& options) {
  // One option at a time, as the user would set them: colour restoration and the backlight
  // level rebuild the tables of every marquee.
  SetDescreeningAll(options.descreening);
  SetColorRestorationAll(options.colorRestoration);
  SetDustRemovalAll(options.dustRemoval);
  SetDigitalIceAll(options.digitalIce);
  SetDigitalIceLevelAll(options.digitalIceLevel);
  SetDescreeningLevelAll(options.descreeningLevel);
  SetDustRemovalLevelAll(options.dustRemovalLevel);
  SetAdeAll(options.ade);
  SetBacklightCorrectionAll(options.backlightCorrection);
  SetBacklightCorrectionLevelAll(options.backlightCorrectionLevel);
}

// Marquee scale and resolution checks.

MarqueeCheckContext CMainDlg::CheckContext(const std::vector<CMarqCtl*>& frames) {
  MarqueeCheckContext context;
  context.frames = frames;
  context.modeResolution = static_cast<int32_t>(current_.resolution);
  if (g_ScanInf) {
    context.units = ItemsOf(g_ScanInf->unitsList);
    context.highestResolution = g_ScanInf->maxResolution;
    context.limits = [](int32_t resolution) {
      ScaleLimits limits;
      g_ScanInf->GetScaleLimits(resolution, &limits.lowestRatio, &limits.highestRatio, nullptr,
                                &limits.highestPercent);
      return limits;
    };
  }
  return context;
}

std::vector<CMarqCtl*> CMainDlg::CollectCheckFrames() {
  std::vector<CMarqCtl*> frames;
  CMarqCtl* frame = GetFirstFrame(0);
  for (uint32_t i = 1; frame && i < kFrameWalkLimit; ++i) {
    frames.push_back(frame);
    frame = GetFrame(i, 0);
  }
  return frames;
}

double CMainDlg::GetMaxMarqueeScale() {
  auto frames = CollectCheckFrames();
  return MaxMarqueeScale(CheckContext(frames));
}

bool CMainDlg::CheckScaleLimits(int32_t resolution) {
  auto frames = CollectCheckFrames();
  return ScaleLimitsAllow(CheckContext(frames), resolution);
}

// One context is built up front and used for each resolution tried, so the frames are walked once.
// Without g_ScanInf the answer is 0.
int32_t CMainDlg::FindMaxResolution() {
  if (!g_ScanInf) return 0;
  auto frames = CollectCheckFrames();
  MarqueeCheckContext context = CheckContext(frames);
  return MaxResolutionFor(ItemsOf(g_ScanInf->resolutionList), g_ScanInf->maxResolution,
                          [&](int32_t r) { return ScaleLimitsAllow(context, r); });
}

// Applies the mode's resolution to the marquees displayed in pixels and skips the others. It
// returns 1 when there is nothing to change or no g_ScanInf, and 0 when a marquee refuses.
uint32_t CMainDlg::ApplyResolutionToMarquees() {
  if (!g_ScanInf) return 1;
  auto frames = CollectCheckFrames();
  auto units = ItemsOf(g_ScanInf->unitsList);
  uint32_t resolution = current_.resolution;
  // A trial on copies first: any refusal leaves every marquee as it was.
  uint32_t result = 1;
  for (CMarqCtl* frame : frames) {
    for (MarqueeRecord* m = frame->GetFirstMarquee(); m && result; m = frame->GetNextMarquee(m)) {
      if (!HasPixelDisplayUnit(*m, units)) continue;
      // The trial gets both the copied record and the copied target, so the real marquee is
      // untouched while m still leads the walk to the next one.
      MarqueeRecord copy = *m;
      MarqueeRecord* trial = &copy;
      result = frame->SetMarqueeParam(&copy.Target, &resolution, m->Scale, kParamResolution, 0,
                                      &trial) != 0;
    }
    if (result == 0) return 0;
  }
  for (CMarqCtl* frame : frames) {
    for (MarqueeRecord* m = frame->GetFirstMarquee(); m && result; m = frame->GetNextMarquee(m)) {
      if (!HasPixelDisplayUnit(*m, units)) continue;
      // A separate pointer is handed over, so the loop continues from m even if the call changes
      // the pointer it was given.
      MarqueeRecord* target = m;
      result = frame->SetMarqueeParam(&m->Target, &resolution, m->Scale, kParamResolution, 0,
                                      &target) != 0;
    }
    if (result == 0) break;
  }
  return result;
}

// Corrections go through this class's SetMarqueeParam and not straight to the frame, so a marquee
// that moves or changes size also clears the picked point.
uint32_t CMainDlg::ClampMarqueeScales(int32_t resolution) {
  auto frames = CollectCheckFrames();
  return ClampScales(CheckContext(frames), resolution,
                     [this](CMarqCtl* frame, TargetSizeEntry* entry, double value, uint32_t kind,
                            MarqueeRecord** marquee) {
                       return SetMarqueeParam(frame, entry, value, kind, marquee);
                     });
}

// Changes a marquee through the preview and drops the picked point if the marquee did not stay in
// place. A null frame means the current one; without a preview or a frame, or when the preview
// refuses, the result is 0 and the point stays.
uint32_t CMainDlg::SetMarqueeParam(CMarqCtl* frame, TargetSizeEntry* entry, double value,
                                   uint32_t kind, MarqueeRecord** marquee) {
  if (!preview_) return 0;
  if (!frame) frame = preview_->GetCurrentFrame();
  if (!frame) return 0;
  uint32_t countBefore = frame->GetMarqueeCount();
  MarqueeRecord before{};
  // A copy and not a pointer, because the call below may change this very record. Without a
  // current marquee the comparison is made against zeros.
  if (MarqueeRecord* current = frame->GetCurrentMarquee()) before = *current;
  uint32_t r = preview_->SetMarqueeParam(frame, entry, value, kind, marquee);
  if (r == 0) return 0;
  const MarqueeRecord* after = marquee && *marquee ? *marquee : frame->GetCurrentMarquee();
  // One pixel at the mode's resolution: at 300 this is about 0.0033, and smaller differences count
  // as rounding. With resolution 0 the tolerance is 0, which no difference is below, so the point
  // is cleared after each successful call.
  double tolerance = current_.resolution ? 1.0 / current_.resolution : 0;
  bool still = after && std::abs(after->OffsetX - before.OffsetX) < tolerance &&
               std::abs(after->OffsetY - before.OffsetY) < tolerance &&
               std::abs(after->SizeX - before.SizeX) < tolerance &&
               std::abs(after->SizeY - before.SizeY) < tolerance;
  if (!still || frame->GetMarqueeCount() != countBefore) ClearPickedPoint();
  return r;
}

namespace {

constexpr uint32_t kDefaultTargetFieldsId = IDS_TARGET_SIZE_ORIGINAL;  // "name,width,height,units"

// Treats a turned size as the same: an entry of 4 by 6 matches a marquee of 6 by 4 when their
// orientations differ. With equal orientations width and height must agree exactly, and name and
// unit must agree in either case.
bool SameUserSize(const TargetSizeEntry& marquee, const TargetSizeEntry& entry) {
  if (FieldText(marquee.name) != FieldText(entry.name) || marquee.unit != entry.unit) return false;
  if (marquee.orientation == entry.orientation) {
    return marquee.width == entry.width && marquee.height == entry.height;
  }
  return marquee.height == entry.width && marquee.width == entry.height;
}

}  // namespace

// Brings marquees into line after the user's own sizes were edited. Those with the default name, a
// built-in name or an unchanged user size are left alone. The rest lose their named target and are
// set again at scale 100. The result is that of the last marquee set, or 0 when none was.
uint32_t CMainDlg::ApplyTargetNameToMarquees() {
  if (!g_ScanInf) return 0;
  char buffer[256] = {};
  char* fields[4] = {};
  LoadResStringFields(kDefaultTargetFieldsId, 4, buffer, sizeof buffer, fields);
  std::string defaultName = fields[0] ? fields[0] : "";
  auto builtIn = ItemsOf(g_ScanInf->targetSizes);
  auto user = ItemsOf(g_ScanInf->userTargetSizes);
  auto frames = CollectCheckFrames();
  uint32_t result = 0;
  WalkMarquees(frames, false, [&](CMarqCtl*, MarqueeRecord& m) {
    std::string_view name = FieldText(m.Target.name);
    if (name == defaultName) return true;
    auto named = [name](const TargetSizeEntry& e) { return FieldText(e.name) == name; };
    if (std::any_of(builtIn.begin(), builtIn.end(), named)) return true;
    auto inUser = std::find_if(user.begin(), user.end(), named);
    // Copied before the name in the marquee is overwritten. If the user size no longer exists, the
    // marquee's own old dimensions are used; if it still exists with other dimensions, the new
    // ones replace them.
    TargetSizeEntry entry = m.Target;
    if (inUser != user.end()) {
      if (SameUserSize(m.Target, *inUser)) return true;
      entry = *inUser;
    }
    // The lock is released and the default name put in place before the new size is applied below.
    m.TargetLock = 0;
    CopyBounded(m.Target.name, defaultName);
    MarqueeRecord* marquee = &m;
    result = SetMarqueeParam(nullptr, &entry, 100.0, kParamScale, &marquee);
    return true;
  });
  return result;
}

// Window set-up and preview closing.

namespace {
constexpr int kProgramIconId = 301;
constexpr int kLogoBitmapId = 100;
constexpr int kLogoControlId = IDC_HEADER_BANNER;
constexpr UINT kAboutCommand = IDM_ABOUT;
constexpr uint32_t kAboutItemTextId = IDS_ABOUT_ITEM;
}  // namespace

uint32_t CMainDlg::InitSystemMenu(HWND window) {
  SetIcons(kProgramIconId, kProgramIconId);
  // With FALSE the call returns this window's own copy of the system menu, so the changes do not
  // affect other windows.
  if (HMENU menu = GetSystemMenu(window, FALSE)) {
    DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    char text[256] = {};
    LoadResString(kAboutItemTextId, text, sizeof text);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, kAboutCommand, text);
  }
  // The bitmap is loaded just to learn its height. The banner control then gets that height and
  // the full client width, and without a bitmap it keeps its place.
  UniqueBitmap logo(
      g_CmdResInstance ? LoadBitmapA(g_CmdResInstance, MAKEINTRESOURCEA(kLogoBitmapId)) : nullptr);
  if (logo) {
    BITMAP info{};
    GetObjectA(logo.Get(), sizeof info, &info);
    logo.Reset();
    RECT client{};
    GetClientRect(window, &client);
    if (HWND control = GetDlgItem(window, kLogoControlId)) {
      SetWindowPos(control, nullptr, 0, 0, client.right, info.bmHeight, SWP_NOZORDER);
    }
  }
  return 1;
}

void CMainDlg::ClosePreviewForMode(uint32_t flag) {
  if (!preview_) return;
  // Remembered before Close, because the last line still needs to know whether there was a window
  // to close.
  bool hadWindow = preview_->HasWindow() != 0;
  if (hadWindow) OnPreviewStateChanged();
  preview_->Close(1, flag);
  // The frame is fetched after Close, so the settings are shown for what remains of the preview.
  // The final argument is 1 just in professional mode and when a window was really open.
  ShowMarqueeSettings(GetCurrentFrame(), modeCode_ == kModeProfessional && hadWindow ? 1 : 0);
}

// Kind 0 without file saving starts no transfer here; it just disables the owner window and
// reports success.
bool CMainDlg::StartTransfer(uint32_t kind) {
  if (kind == 0 && !fileSaving_) {
    EnableWindow(owner_, FALSE);
    return true;
  }
  // A preview transfer needs the detected rectangle first. If it cannot be read, the stored one is
  // cleared so that no earlier result is reused, and the transfer is not started.
  if (kind == 1 && preview_) {
    PreviewRectRecord rect{};
    auto* inf = static_cast<CScanInf*>(g_ScanInf);
    if (!inf || !inf->GetPreviewRect(&rect)) {
      preview_->ClearStoredRect();
      ShowErrorNoPreview(kErrorNothingDetected);
      return false;
    }
    preview_->SetStoredRect(&rect);
  }
  bool started = g_ScannerIF && g_ScannerIF->Transfer();
  EnableWindow(owner_, FALSE);
  return started;
}

// Book-spine correction.

namespace {
constexpr int kBookSpineCheckId = IDC_BOOK_SPINE_CORRECTION;
constexpr uint32_t kAlertWarningStyle = 0x30;

// Just a test: module releases the library when the function returns. The full path beside the
// program's module is used, so the library is not looked up by its bare name.
bool BookSpineLibraryLoads() {
  UniqueModule module(LoadLibraryByPath(ModuleFolder(g_Instance) + kBookSpineLibraryName));
  return module.Get() != nullptr;
}
}  // namespace

// Needs the scanner's offer, file saving, a normal launch, no source 40000 and a library that
// loads. When one of these fails after the scanner has answered, the mode's own flag is cleared
// too, so the query can change settings.
bool CMainDlg::IsBookSpineCorrectionAvailable() {
  if (!g_ScannerIF || !g_BSCWin || !g_ScanInf) return false;
  uint8_t offered = 1;
  if (!g_ScannerIF->BookSpineCorrection(kIifList, &offered)) return false;
  if (offered == 1 && fileSaving_ && !pdfLaunch_ && !g_ScanInf->HasSource40000()) {
    // Just success is remembered. After a failed load the next call tries again, while a
    // successful one spares later calls the disk access.
    if (!bookSpineLibraryLoaded_) bookSpineLibraryLoaded_ = BookSpineLibraryLoads();
    if (bookSpineLibraryLoaded_) return true;
  }
  if (HomePhotoSettings* home = GetModeSettings()) home->bookSpineCorrection = 0;
  return false;
}

// Decides whether the check box may be used and clears the stored flag when it may not, so a
// hidden or disabled box cannot leave the correction on. If the correction is unavailable the
// controls are not touched and the result is still true.
bool CMainDlg::UpdateBookSpineCheckState() {
  if (!g_ScanInf) return false;
  if (!IsBookSpineCorrectionAvailable()) return true;
  CMarqCtl* frame = GetCurrentFrame();
  uint32_t marquees = frame ? frame->GetMarqueeCount() : 0;
  int32_t tab = GetActivePreviewTab();
  HWND window = GetImageOptionWindow();
  if (!window) return false;
  bool allowed = false;
  uint32_t flag = 0;
  if (modeCode_ == kModeHome) {
    HomePhotoSettings* home = GetModeSettings();
    if (!home) return true;
    bool kind = home->imageType == kImageTypeColor24 ||
                home->imageType == kImageTypeColorDocument || home->imageType == kImageTypeGray8;
    allowed =
        home->documentSource == 0 && kind && tab != 1 && marquees < 2 && home->previewMode == 1;
    if (!allowed) home->bookSpineCorrection = 0;
    flag = home->bookSpineCorrection;
  } else if (modeCode_ == kModeOffice) {
    uint32_t source = IdAt(ItemsOf(g_ScanInf->documentSourceList), current_.documentSource);
    uint32_t image = ImageKind();
    // Office mode asks for the flatbed, one of two image types, a tab other than 1 and fewer than
    // two marquees, and also excludes a second image, which the home branch does not test.
    allowed = source == kSourceIdFlatbed &&
              (image == kImageTypeColor24 || image == kImageTypeGray8) && tab != 1 &&
              marquees < 2 && !current_.secondImage;
    if (!allowed) current_.bookSpineCorrection = 0;
    flag = current_.bookSpineCorrection;
  } else {
    return true;
  }
  EnableWindow(GetDlgItem(window, kBookSpineCheckId), allowed);
  CheckDlgButton(window, kBookSpineCheckId, allowed && flag ? BST_CHECKED : BST_UNCHECKED);
  return true;
}

// Takes over a click on the check box. The flag goes to the mode's own settings if there are any
// and otherwise to current_, the same preference as in BookSpineOn.
bool CMainDlg::CheckBookSpine(HWND window) {
  HomePhotoSettings* home = GetModeSettings();
  if (modeCode_ == kModeHome && !home) return false;
  auto setFlag = [&](uint32_t value) {
    if (home) {
      home->bookSpineCorrection = value;
    } else {
      current_.bookSpineCorrection = static_cast<uint8_t>(value);
    }
  };
  if (IsDlgButtonChecked(window, kBookSpineCheckId) != BST_CHECKED) {
    setFlag(0);
    return true;
  }
  uint32_t acknowledged = 0;
  // Once the warning has been acknowledged the correction is switched on without asking; if the
  // stored answer cannot be read, the alert is shown.
  if (g_Settings && g_Settings->GetBookSpine(&acknowledged) && acknowledged) {
    setFlag(1);
    return true;
  }
  CAlertDlg alert(window, IDS_ALERT_BOOK_SPINE, IDS_ALERT_DONT_SHOW_AGAIN, kAlertWarningStyle);
  if (alert.DoModal() == IDOK) {
    setFlag(1);
  } else {
    // Declining has to reset both the flag and the box, because the click has already ticked the
    // box.
    setFlag(0);
    CheckDlgButton(window, kBookSpineCheckId, BST_UNCHECKED);
  }
  return true;
}

// Pre-scan and scan start.

uint32_t CMainDlg::FastScanWanted(uint32_t previewType) {
  if (!g_ScanInf) return 0;
  bool wanted =
      g_ScanInf->configuration.fastPreview == 1 && DocumentTypeId() == 0 && previewType == 1;
  return wanted && g_ScanInf->feederState != 0 ? 1 : 0;
}

// Creates the preview window and prepares its scan. Just 1 means success; another result is passed
// back as it came and may be nonzero, so callers must compare with 1.
uint32_t CMainDlg::StartPreview(uint32_t previewType) {
  if (!g_ScanInf) return 0;
  block_.capability46Choice = FastScanWanted(previewType);
  if (!preview_ || !preview_->Create(previewType)) return 0;
  // Input is blocked while the scan is prepared. On failure the preview is closed and not enabled
  // again.
  EnablePreview(FALSE);
  uint32_t r = preview_->PreparePreviewScan(&block_, 0);
  if (r != 1) {
    preview_->Close(1, 1);
    return r;
  }
  EnablePreview(TRUE);
  preview_->Enable(1);
  return 1;
}

// Counterpart of StartPreview for a preview that already exists: its present type is used and
// PreparePreviewScan gets 1 and not 0 as its second argument.
uint32_t CMainDlg::PrepareScan() {
  if (!preview_ || !g_ScanInf) return 0;
  block_.capability46Choice = FastScanWanted(preview_->GetPreviewType());
  block_.capability129Value = 0;
  if (block_.documentTypeId == 0 && block_.documentSourceId == kSourceIdFlatbed &&
      centeringWanted_ == 1) {
    // The offset starts at zero, so a GetCenteringOffset that writes nothing leaves the scan
    // uncentred. In cases other than document type 0 on the flatbed with centering wanted, the
    // offset in block_ is not touched.
    double offset[2] = {0, 0};
    GetCenteringOffset(offset);
    block_.centeringOffset[0] = offset[0];
    block_.centeringOffset[1] = offset[1];
  }
  return preview_->PreparePreviewScan(&block_, 1);
}

// The interface is disabled before the scan starts and stays so on success, because the scan is
// still running when this returns. Just a failed start enables it again and clears busy_.
bool CMainDlg::RunPreviewScan() {
  EnableUI(FALSE);
  if (Scan(1, 1)) return true;
  EnableUI(TRUE);
  busy_ = 0;
  return false;
}

// Kind 1 scans into the preview, another kind goes to the writers or, without file saving, starts
// with no callback. A return value of 0 means that the scan did not start and that the error has
// already been shown.
uint32_t CMainDlg::Scan(uint32_t kind, uint32_t writerFlag) {
  if (!preview_) return 0;
  transferKind_ = kind;
  // Cleared first and set again just after a successful start, so a refused scan never leaves an
  // image awaited.
  imageAwaited_ = false;
  if (kind == 1) {
    uint32_t r = preview_->BeginPreviewScan();
    imageAwaited_ = r != 0;
    if (r == 0) {
      ReportRefusedStart();
      preview_->Close(1, 1);
    }
    return r;
  }
  if (fileSaving_) {
    // With automatic sizing the writer flag is left alone at this point. The second output is
    // enabled in office mode alone, and just when a second image is wanted.
    if (g_FormatMgr && block_.autoDocumentSize == 0) {
      g_FormatMgr->SetWriterFlag(writerFlag != 0);
      g_FormatMgr->SetSecondaryEnabled(modeCode_ == kModeOffice && current_.secondImage);
    }
    if (g_ScannerIF &&
        g_ScannerIF->StartScan(owner_, &GuardedCallback<&CFormatMgr::OnScanEvent>::Call)) {
      imageAwaited_ = true;
      return 1;
    }
    // The outputs were made ready for this scan: a scan that never started leaves no empty file
    // under the name they reserved.
    if (g_FormatMgr) g_FormatMgr->AbandonScan();
    // Puts the writer flag back to true after a failed start with automatic sizing; EndScan does
    // the same at the end of a scan.
    if (g_FormatMgr && block_.autoDocumentSize == 1) g_FormatMgr->SetWriterFlag(true);
  } else if (g_ScannerIF && g_ScannerIF->StartScan(owner_, nullptr)) {
    imageAwaited_ = true;
    return 1;
  }
  ReportRefusedStart();
  if (preview_->GetPreviewType() == 1 && preview_->IsOwnerBusy() == 1) preview_->Redraw(2);
  return 0;
}

// Finishes what Scan began and must be given the same kind. Without file saving a scan of another
// kind has nothing to finish and returns true.
bool CMainDlg::EndScan(uint32_t kind) {
  if (!preview_) return false;
  bool r = true;
  if (kind == 1) {
    r = preview_->EndPreviewScan() != 0;
  } else if (fileSaving_) {
    r = g_ScannerIF && g_ScannerIF->ResetParameters();
    // The document is finished even when resetting the scanner's parameters failed; the failure
    // still shows in the return value.
    if (g_FormatMgr) g_FormatMgr->FinishDocument();
  }
  if (fileSaving_ && g_FormatMgr && block_.autoDocumentSize == 1) g_FormatMgr->SetWriterFlag(true);
  return r;
}
