/*
 * Takes documents from a feeder one by one and scans each twice: a pre-scan to find the document's
 * area, then the final scan of that area. RunAreaScan starts the pre-scan, and ScanCallback
 * gathers its picture in image_. EndTransfer hands over to ContinueAfterTransfer, which detects
 * the area and lets ScanAreas start the final scan, and which after a final scan begins again with
 * the next document. transferState_ tells the two apart, 1 for the pre-scan and 0 for the final
 * scan, and busy_ must be cleared before the next step can start. When no step follows,
 * EndTransfer closes the round.
 */
#include "modes/home/simple_mpf.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "dialogs/error_box.h"
#include "imaging/preview/preview_image.h"
#include "imaging/tables/fit.h"
#include "output/format_mgr.h"
#include "platform/delete_this.h"
#include "platform/guard.h"
#include "platform/handles.h"
#include "platform/scope_exit.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "preview/ui_calls.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "shell/mode_calls.h"
#include "util/units.h"
#include "vkres/simple_main_ids.h"
#include "vkui/writer.h"

CSimpleMPF* g_SimpleMPF = nullptr;

namespace {

constexpr UINT_PTR kStepTimer = 30100;
constexpr UINT kStepTimerMs = 100;
constexpr uint32_t kMaxPaletteEntries = 256;
constexpr int32_t kFilmFocus = 25;  // the focus of film holders, in the scanner's steps
constexpr size_t kHeaderBytes = sizeof(BITMAPINFOHEADER);

CScanInf* Engine() { return static_cast<CScanInf*>(g_ScanInf); }

// The 24-bit pixels of an area image, whole, after its header.
ImageInfo54 AreaImageInfo(BITMAPINFOHEADER* header) {
  // The pixels are taken to start right after the header, with no palette between, and rows are
  // padded to four bytes: a width of 10 gives 30 bytes of pixels and a stride of 32. biHeight may
  // be negative for top-down rows, hence the absolute value.
  ImageInfo54 image{};
  image.Pixels = reinterpret_cast<uint8_t*>(header) + kHeaderBytes;
  image.Width = header->biWidth;
  image.Height = std::abs(header->biHeight);
  image.Stride = (static_cast<uint32_t>(image.Width) * 24 + 31) / 32 * 4;
  image.BitCount = header->biBitCount;
  image.X1 = image.X1b = image.Width - 1;
  image.Y1 = image.Y1b = image.Height - 1;
  image.Kind = 1;
  return image;
}

}  // namespace

// Returns the size of header, palette and pixels, or 0 if a dimension is zero or the size does not
// fit 32 bits; stride is then left unwritten. For 10 by 5 pixels at 24 bits a row takes 271 / 32 *
// 4 = 32 bytes, so the total is 160 + 40 = 200, and two palette colours would make it 208.
size_t BitmapBytes(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t colours,
                   uint32_t* stride) {
  uint64_t rowBits = static_cast<uint64_t>(width) * bitsPerPixel + 31;
  uint64_t rowBytes = rowBits / 32 * 4;
  uint64_t total = rowBytes * height + static_cast<uint64_t>(colours) * 4 + kHeaderBytes;
  // The test of rowBytes also covers the product above: with a row and a height that each fit 32
  // bits, the 64-bit total cannot wrap round.
  if (width == 0 || height == 0 || bitsPerPixel == 0 || rowBytes > UINT32_MAX ||
      total > std::numeric_limits<uint32_t>::max()) {
    return 0;
  }
  if (stride) *stride = static_cast<uint32_t>(rowBytes);
  return static_cast<size_t>(total);
}

// Copies a top-down band into a bottom-up bitmap. With height 10, offset 0 and 4 rows, first is 6:
// the band's last row goes to bitmap row 6 and its first to row 9. The source is therefore read
// backwards while the destination moves forward.
bool CopyBand(const BandTarget& target, const uint8_t* band, uint32_t bytesPerRow, uint32_t rows,
              uint32_t yOffset) {
  int64_t first = static_cast<int64_t>(target.height) - yOffset - rows;
  // A band that reaches past the image's end is refused before any pixel is written. An empty band
  // within the image counts as success.
  if (first < 0) return false;
  if (rows < 1 || !band) return true;
  uint8_t* destination = target.pixels + static_cast<size_t>(first) * target.stride;
  const uint8_t* source = band + static_cast<size_t>(rows - 1) * bytesPerRow;
  // The scanner's rows and the bitmap's may be padded differently, so only the shorter length is
  // copied.
  size_t rowBytes = std::min<size_t>(bytesPerRow, target.stride);
  size_t pixels = std::min<size_t>(target.width, rowBytes / 3);
  for (uint32_t r = 0; r < rows; ++r) {
    if (target.bitsPerPixel == 24) {
      for (size_t x = 0; x < pixels; ++x) {
        // The scanner delivers red first, while a 24-bit Windows bitmap keeps blue first, so the
        // outer bytes change places. Other depths are copied as they are.
        destination[x * 3] = source[x * 3 + 2];
        destination[x * 3 + 1] = source[x * 3 + 1];
        destination[x * 3 + 2] = source[x * 3];
      }
    } else {
      std::memcpy(destination, source, rowBytes);
    }
    destination += target.stride;
    source -= bytesPerRow;
  }
  return true;
}

CSimpleMPF::CSimpleMPF(HWND parent, uint32_t fileSaving, uint32_t restore, uint32_t photoshopHost)
    : CSimpleDlg(parent, fileSaving, restore, photoshopHost) {
  // The scan callback is static and finds the dialog through this pointer.
  g_SimpleMPF = this;
}

CSimpleMPF::~CSimpleMPF() {
  FreeImage();
  // Cleared only if it still points here, so that a dialog created later keeps its registration.
  if (g_SimpleMPF == this) g_SimpleMPF = nullptr;
}

BOOL CSimpleMPF::OnInitDialog() {
  detector_.Initialize();
  // The detector is set up before the base dialog, so a failure of the latter has to release the
  // detector's areas here.
  if (!CSimpleDlg::OnInitDialog()) {
    detector_.FreeAreas();
    return FALSE;
  }
  Enable(IDC_SIMPLE_PREVIEW, false);
  UpdateState();
  return TRUE;
}

void CSimpleMPF::UpdateScanButton() {
  // This dialog makes its own pre-scan and needs no preview window, so scanning is enabled without
  // a condition.
  Enable(IDC_SIMPLE_SCAN, true);
  if (CScanInf* engine = Engine()) engine->SetScanEnabled(1, 1);
}

void CSimpleMPF::StartTimer() {
  if (!timerRunning_ && Window())
    timerRunning_ = SetTimer(Window(), kStepTimer, kStepTimerMs, nullptr);
}

void CSimpleMPF::StopTimer() {
  if (timerRunning_ && Window()) KillTimer(Window(), kStepTimer);
  timerRunning_ = 0;
}

void CSimpleMPF::EndFeed() {
  uint8_t on = 1;
  if (g_ScannerIF) g_ScannerIF->EndDocumentFeed(kIifSet, &on);
}

bool CSimpleMPF::DocumentLoaded() {
  uint8_t loaded = 0;
  // Without a scanner interface, or when the query fails, the feeder counts as empty.
  return g_ScannerIF && g_ScannerIF->GetDocumentLoaded(kIifList, &loaded) && loaded != 0;
}

void CSimpleMPF::Destroy() {
  // Closing in the middle of a hosted scan would leave the feed open, so it is ended first. The
  // timer is stopped while the window still exists, because KillTimer needs its handle.
  if (!fileSaving_ && busy_ == 1) EndFeed();
  StopTimer();
  CSimpleDlg::Destroy();
  detector_.FreeAreas();
}

void CSimpleMPF::ApplyFeederSource() {
  ApplyKindRecord();
  if (!g_ScanInf) return;
  int32_t type = PositionOfId(ItemsOf(g_ScanInf->documentTypeList), 0);
  // current_ keeps positions in the engine's lists, whereas previewDocumentSource keeps the id
  // itself. An entry the scanner does not offer gives a negative position and leaves the setting
  // unchanged.
  if (type >= 0) current_.documentType = static_cast<uint32_t>(type);
  int32_t source = PositionOfId(ItemsOf(g_ScanInf->documentSourceList), kSourceIdPhotoFeeder);
  if (source >= 0) {
    current_.documentSource = static_cast<uint32_t>(source);
    current_.previewDocumentSource = kSourceIdPhotoFeeder;
  }
}

// The argument is ignored, as each press starts a new round at the first document; later documents
// are started by ContinueAfterTransfer.
uint32_t CSimpleMPF::OnScanButton(uint32_t) {
  imageIndex_ = 0;
  imageCount_ = 0;
  uint32_t r = RunAreaScan(1);
  if (g_FormatMgr) {
    g_FormatMgr->ResetSizeCounters();
    // A start that failed still gives the UI its closing action for a multi-page format.
    if (r == 0 && fileSaving_ && g_FormatMgr->IsMultiPageFormat() && UiExists()) {
      uint8_t openFolder = 0;
      UiFileSaveAction(kActionAfterTransfer, &openFolder, g_FormatMgr->IsAddPageDialogOn() ? 1 : 0,
                       nullptr);
      if (openFolder) g_FormatMgr->OpenResultFolders(Window());
    }
  }
  return r;
}

uint32_t CSimpleMPF::StartCallbackScan(bool withCallback) {
  if (!g_ScannerIF) return 0;
  return g_ScannerIF->StartScan(
             Window(), withCallback ? &GuardedCallback<&CSimpleMPF::ScanCallback>::Call : nullptr)
             ? 1
             : 0;
}

// Starts the pre-scan of one document and returns 1 if it is running. With first at 1 it comes
// from the button, and problems such as an empty feeder are shown; with 0 it follows a finished
// document, and an empty feeder is simply the end of the stack.
uint32_t CSimpleMPF::RunAreaScan(uint32_t first) {
  if (busy_ == 1) {
    if (first == 0) EndFeed();
    return 0;
  }
  uint32_t answer = 0;
  if (first == 1 && fileSaving_ && imageIndex_ == 0 && g_FormatMgr &&
      !g_FormatMgr->IsMultiPageActive()) {
    answer = ShowFileSaveSettings(1);
    if (answer == 0) {
      UpdateScanButton();
      return 0;
    }
  }
  ApplyFeederSource();
  block_ = {};
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  auto restoreCursor = [previous] { SetCursor(previous); };

  if (first == 1 && ImageKind() < kImageTypeHalftone && g_ScannerIF) {
    double limit = 0;
    MarqueeRecord* marquee = GetCurrentMarquee();
    // Descreening has a highest resolution, compared after scaling: 600 at a scale of 200 percent
    // counts as 1200 and is refused if the limit is 1000. If the scanner does not answer, no limit
    // is applied.
    if (g_ScannerIF->Capability45(kIifList, &limit) && marquee &&
        marquee->Adjustments.descreening == 1 &&
        current_.resolution * marquee->Scale / 100.0 > limit) {
      restoreCursor();
      // The area-detection text also covers descreening above the scanner's limit.
      ShowErrorNoScan(kErrorAreaDetection);
      return 0;
    }
  }
  if (!DocumentLoaded()) {
    if (first == 1) {
      ShowErrorNoScan(kErrorNoDocument);
    } else {
      // The last document has gone through, so the feed opened for it is ended without a message.
      EndFeed();
    }
    restoreCursor();
    UpdateScanButton();
    return 0;
  }
  // Sends the pre-scan's parameters before the feed begins. A failure up to here needs no EndFeed,
  // while each failure after BeginDocumentFeed does.
  if (!PreparePreScan()) {
    restoreCursor();
    UpdateScanButton();
    return 0;
  }
  current_.previewDocumentSource = block_.documentSourceId;
  EnableUI(FALSE);
  uint8_t on = 1;
  if (!g_ScannerIF->BeginDocumentFeed(kIifSet, &on)) {
    g_ScannerIF->ResetParameters();
    restoreCursor();
    EnableUI(TRUE);
    return 0;
  }
  // The multi-page file is begun before the scanner starts, so that a session that cannot
  // open stops the scan instead of leaving its pages nowhere to go.
  if (g_FormatMgr && fileSaving_ && answer == 1 && g_FormatMgr->IsMultiPageFormat()) {
    char folder[MAX_PATH] = {};
    if (g_FormatMgr->CreateWorkFolder(folder, sizeof folder) != 0 ||
        g_FormatMgr->BeginMultiPageSession(folder) != 0) {
      EndFeed();
      restoreCursor();
      EnableUI(TRUE);
      return 0;
    }
    UpdateState();
  }
  // Set before the scanner starts, since the steps that follow read them; a failed start takes
  // both back along with the timer.
  transferState_ = 1;
  busy_ = 1;
  StartTimer();
  if (!StartCallbackScan(true)) {
    // The feed begun above would otherwise stay open with nothing to scan.
    EndFeed();
    EnableUI(TRUE);
    restoreCursor();
    UpdateScanButton();
    transferState_ = 0;
    busy_ = 0;
    StopTimer();
    return 0;
  }
  // Only a hosted scan waits for the scanner's ready message, which ProcessMessage looks for; with
  // file saving on, that path is not used.
  prescanAwaited_ = !fileSaving_;
  restoreCursor();
  return 1;
}

// Fills the block with fixed values for detection instead of the user's settings: the photo
// feeder, scale 100 and the largest area. The user's choices come into play in PrepareAreaScan.
uint32_t CSimpleMPF::PreparePreScan() {
  CScanInf* engine = Engine();
  if (!engine || !g_ScannerIF) return 0;
  block_ = {};
  block_.passMarker = 1;
  block_.autoDocumentSize = 0;
  block_.documentTypeId = 0;
  block_.documentSourceId = kSourceIdPhotoFeeder;
  current_.previewDocumentSource = kSourceIdPhotoFeeder;
  // The faster choice needs both the user's setting and a feeder state other than 0.
  block_.capability46Choice =
      engine->configuration.fastPreview == 1 && engine->feederState != 0 ? 1 : 0;
  block_.resolution = detector_.UpdatePreviewResolution();
  block_.scale = 100.0;
  const ImageTypeItem* type = nullptr;
  for (const ImageTypeItem& item : ItemsOf(engine->imageTypeList)) {
    if (item.id == 1) type = &item;
  }
  if (type) {
    block_.imageTypeId = type->id;
    block_.imageTypeCode = type->scannerCode;
  }
  // Left and top stay 0 from the cleared block, so the area spans the source's full extent.
  if (const double* size = engine->GetMaxScanArea(0, kSourceIdPhotoFeeder, 0)) {
    block_.area[2] = size[0];
    block_.area[3] = size[1];
  }
  g_ScannerIF->ResetParameters();
  if (!engine->ApplyPreviewSettings(&block_)) return 0;
  // The counter shown to the user starts at 1, the index at 0.
  return SetFrameCounterText(static_cast<int32_t>(imageIndex_ + 1)) != 0 ? 1 : 0;
}

// Allocates the bitmap that the bands fill, laid out as header, palette and pixels. The previous
// image is freed first, so after a failure there is none and ReceiveBand refuses the bands that
// follow.
bool CSimpleMPF::BeginImage(const ScanImageRecord* record, const WriterPalette* palette) {
  FreeImage();
  if (!record) return false;
  uint32_t colours = palette ? std::min<uint32_t>(palette->colorCount, kMaxPaletteEntries) : 0;
  uint32_t stride = 0;
  size_t bytes = BitmapBytes(record->width, record->height, record->bitsPerPixel, colours, &stride);
  LockedBlock image = bytes ? LockedBlock::Allocate(bytes) : LockedBlock();
  if (!image.Data()) {
    ::ShowError(Window(), kErrorGeneral);
    return false;
  }
  image_ = std::move(image);
  uint8_t* bits = image_.Data();
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(bits);
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = static_cast<LONG>(record->width);
  // A positive height marks the rows as bottom-up, which is the order CopyBand writes.
  header->biHeight = static_cast<LONG>(record->height);
  header->biPlanes = 1;
  header->biBitCount = static_cast<WORD>(record->bitsPerPixel);
  header->biCompression = BI_RGB;
  header->biSizeImage = record->height * stride;
  header->biClrUsed = colours;
  auto* table = reinterpret_cast<RGBQUAD*>(bits + kHeaderBytes);
  for (uint32_t i = 0; i < colours; ++i) {
    table[i] =
        RGBQUAD{palette->entries[i].blue, palette->entries[i].green, palette->entries[i].red, 0};
  }
  imageInfo_ = {};
  // The pixels start behind the palette: with two colours that is 40 + 8 = 48 bytes into the
  // block. imageInfo_ points into image_ without owning it, so FreeImage clears both together.
  imageInfo_.Pixels = bits + kHeaderBytes + colours * 4;
  imageInfo_.Width = static_cast<int32_t>(record->width);
  imageInfo_.Height = static_cast<int32_t>(record->height);
  imageInfo_.Stride = stride;
  imageInfo_.BitCount = record->bitsPerPixel;
  imageInfo_.X1 = imageInfo_.X1b = imageInfo_.Width - 1;
  imageInfo_.Y1 = imageInfo_.Y1b = imageInfo_.Height - 1;
  imageInfo_.Kind = 1;
  return true;
}

bool CSimpleMPF::ReceiveBand(const uint8_t* data, const ScanBandRecord* band) {
  if (!image_.Data() || !band) return false;
  BandTarget target{imageInfo_.Pixels, static_cast<uint32_t>(imageInfo_.Width),
                    static_cast<uint32_t>(imageInfo_.Height), imageInfo_.Stride,
                    imageInfo_.BitCount};
  if (!CopyBand(target, data, band->bytesPerRow, band->rows, band->yOffset)) {
    // One band that does not fit discards the whole picture, so detection never sees an image with
    // a gap and further bands are refused.
    FreeImage();
    return false;
  }
  return true;
}

void CSimpleMPF::FreeImage() {
  image_.Reset();
  imageInfo_ = {};
}

// One image a scan: none is still to come, and the step ends.
void CSimpleMPF::EndImage(uint16_t* imagesToCome) {
  if (imagesToCome) *imagesToCome = 0;
  SetPendingCode(kRequestStepDone);
}

// Receives the scanner's events; 1 accepts an event and 0 refuses it. Without a registered dialog
// each event is refused.
uint8_t WINAPI CSimpleMPF::ScanCallback(uint32_t event, void* data1, void* data2) {
  CSimpleMPF* self = g_SimpleMPF;
  if (!self) return 0;
  switch (event) {
    case kEventImageHeader:
      return self->BeginImage(static_cast<const ScanImageRecord*>(data1),
                              static_cast<const WriterPalette*>(data2))
                 ? 1
                 : 0;
    case kEventBand:
      return self->ReceiveBand(static_cast<const uint8_t*>(data1),
                               static_cast<const ScanBandRecord*>(data2))
                 ? 1
                 : 0;
    case kEventImageEnd:
      self->EndImage(static_cast<uint16_t*>(data1));
      return 1;
    case kEventScanEnd:
      // The detection still needs the bitmap; only a cancelled scan (no data) drops it here.
      if (!data1) self->FreeImage();
      self->SetPendingCode(kRequestStepDone);
      return 1;
    case kEventPageBegin:
    case kEventPageQuery:
    case kEventPageRefused:
      return 1;
    default:
      return 0;
  }
}

// Starts receiving the pre-scan once the scanner is ready. On failure busy_ stays 1 and the dialog
// disabled, so the caller must go on to EndTransfer, as ProcessMessage does.
uint32_t CSimpleMPF::Transfer() {
  busy_ = 1;
  EnableUI(FALSE);
  PreviewRectRecord rect{};
  CScanInf* engine = Engine();
  if (!engine || !engine->GetPreviewRect(&rect)) {
    detector_.Reset();
    ::ShowError(Window(), kErrorNothingDetected);
    return 0;
  }
  detector_.SetFromPreviewInfo(&rect, 0, 0);
  return StartTransfer(transferState_) ? 1 : 0;
}

void CSimpleMPF::ProcessMessage(MSG* message, uint16_t* handled, uint16_t* request) {
  // The scanner tells a hosted pre-scan's readiness through the host's messages; the transfer is
  // this dialog's own, and the end code its callback sets closes the step at a later message.
  if (prescanAwaited_ && message && g_ScannerIF) {
    // MSG_NULL is the starting value, so that only a message filled in by the source can pass for
    // MSG_XFERREADY.
    TW_EVENT event{message, MSG_NULL};
    if (g_ScannerIF->ProcessMessage(&event) == TWRC_DSEVENT && event.TWMessage == MSG_XFERREADY) {
      // Cleared before the transfer, so that messages handled while it runs do not start it a
      // second time.
      prescanAwaited_ = false;
      if (handled) *handled = 1;
      if (request) *request = kRequestNone;
      if (!Transfer()) EndTransfer(0, 1);
      return;
    }
  }
  CSimpleDlg::ProcessMessage(message, handled, request);
}

// Decides what follows a finished scan and returns 1 if another was started. After a final scan
// that is the next document's pre-scan; after a pre-scan it is the final scan of the same
// document. Zero tells EndTransfer to close the round.
uint32_t CSimpleMPF::ContinueAfterTransfer(uint32_t failed) {
  prescanAwaited_ = false;
  // RunAreaScan and ScanAreas both refuse to start while this is 1.
  busy_ = 0;
  SetPendingCode(kRequestNone);
  StopTimer();
  if (transferState_ != 1) {
    if (fileSaving_ && g_ScannerIF) g_ScannerIF->ResetParameters();
    if (failed == 1) return 0;
    // Only completed documents are counted, so in EndTransfer an index of 0 means that nothing was
    // produced.
    imageIndex_ += 1;
    return RunAreaScan(0) ? 1 : 0;
  }
  // A cancelled pre-scan ends here, because the scan-end event without data has already freed the
  // picture.
  if (!image_) return 0;
  detector_.SetSource(0, 0, 0, 0);
  // Detection takes its pictures top-down; the pre-scan was received bottom-up.
  if (ErrorCode flipped = CDTR::FlipDibRows(image_.Get()); flipped != kErrorNone) {
    ::ShowError(Window(), flipped);
    return 0;
  }
  ErrorCode code = detector_.Detect(&imageInfo_, -1, 0xFFFF, 0, 0, 0, 1, 0xFFFFFFFF);
  // A refused area does not stop the round by itself; the number of areas found, checked next,
  // decides.
  if (code != kErrorNone && code != kErrorAreaRefused) {
    ::ShowError(Window(), code);
    return 0;
  }
  if (detector_.GetAreaCount() == 0) {
    ::ShowError(Window(), kErrorAreaTooSmall);
    return 0;
  }
  EnableUI(TRUE);
  return ScanAreas();
}

uint32_t CSimpleMPF::ScanAreas() {
  if (busy_ == 1) return 0;
  if (CScanInf* engine = Engine()) engine->SetScanEnabled(0, 1);
  ApplyFeederSource();
  uint32_t count = 0;
  if (!PrepareAreaScan(imageIndex_, &count)) {
    UpdateScanButton();
    return 0;
  }
  imageCount_ = count;
  if (fileSaving_ && g_FormatMgr) {
    // The block's area is turned into output pixels at the final resolution and scale, since the
    // writer needs the page's size before any data arrives.
    double w = block_.area[2] - block_.area[0];
    double h = block_.area[3] - block_.area[1];
    double width = ScaleToPixels(w, block_.resolution, block_.scale, 0);
    double height = ScaleToPixels(h, block_.resolution, block_.scale, 0);
    // Each fed document is an image of its own, so every one is prepared.
    int32_t status = g_FormatMgr->PrepareOutputImage(
        owner_, 1, static_cast<int32_t>(imageCount_), 0, width, height, block_.imageTypeId,
        block_.autoDocumentSize, width, height, block_.imageTypeId);
    if (status != 0) {
      if (g_ScannerIF) g_ScannerIF->ResetParameters();
      ::ShowError(owner_, static_cast<ErrorCode>(status));
      UpdateScanButton();
      return 0;
    }
  }
  // From here on the end of the scan counts as that of a final scan, so ContinueAfterTransfer
  // moves on to the next document.
  transferState_ = 0;
  StartTimer();
  if (Scan(0, imageIndex_ == 0 ? 1 : 0)) return 1;
  StopTimer();
  return 0;
}

// Builds and sends the final scan's parameters for detected area 0, so count is always set to 1;
// index serves only the counter text. Returns 0 if no area is known or a step fails.
uint32_t CSimpleMPF::PrepareAreaScan(uint32_t index, uint32_t* count) {
  uint32_t previewResolution = detector_.UpdatePreviewResolution();
  CScanInf* engine = Engine();
  DetectedArea* detected = detector_.GetArea(0);
  if (!engine || !detected || previewResolution == 0) return 0;
  // The mode layer of the block: types, source, halftone and image option from the settings.
  block_ = {};
  BuildScanParameters(0);
  block_.passMarker = 1;
  block_.capability54Value = 0;
  block_.autoDocumentSize = 0;
  block_.capability46Choice = current_.fastScan;
  block_.resolution = current_.resolution;
  block_.focus = 0;
  *count = 1;

  const DetectionArea& a = detected->area;
  double r = previewResolution;
  // Detection works in pre-scan pixels, and dividing by that resolution frees the area from it: at
  // 100 per unit, left 50 and width 400 become 0.5 and 4.5, which the scanner can take at any
  // resolution.
  block_.area[0] = a.left / r;
  block_.area[1] = a.top / r;
  block_.area[2] = block_.area[0] + a.width / r;
  block_.area[3] = block_.area[1] + a.height / r;

  CMarqCtl* frame = GetCurrentFrame();
  MarqueeRecord* marquee = frame ? frame->GetCurrentMarquee() : nullptr;
  // Without a current marquee the frame's default record supplies the adjustments. Without a frame
  // marquee stays null, the scale is 100 and the steps that need a marquee are skipped.
  if (!marquee && frame) marquee = &frame->DefaultRecord;
  double scale = marquee && marquee->Scale > 0 ? marquee->Scale : 100.0;
  block_.scale = scale;
  block_.capability84Flag = 0;
  if (a.skewAngle != 0.0) {
    // Converts pre-scan pixels into final ones: from 100 to 300 at scale 100 the factor is 3, so a
    // width of 400 becomes 1200. The origin is set to 0 because block_.area already places the
    // region.
    double factor = scale / 100.0 * block_.resolution / r;
    block_.capability84Flag = 1;
    block_.capability85Value = a;
    block_.capability85Value.top = 0;
    block_.capability85Value.left = 0;
    block_.capability85Value.width = static_cast<uint32_t>(a.width * factor);
    block_.capability85Value.height = static_cast<uint32_t>(a.height * factor);
    block_.capability85Value.imageWidth = static_cast<uint32_t>(a.imageWidth * factor);
    block_.capability85Value.imageHeight = static_cast<uint32_t>(a.imageHeight * factor);
    block_.capability85Value.furtherSize1 = static_cast<uint32_t>(a.furtherSize1 * factor);
    block_.capability85Value.furtherSize2 = static_cast<uint32_t>(a.furtherSize2 * factor);
  }
  uint32_t icm = IcmMode();
  if (marquee) {
    const MarqueeAdjustments& m = marquee->Adjustments;
    // Unsharp mask, descreening and grain reduction are switched off for kIcmNone, while the other
    // corrections do not depend on it. The levels are copied in either case.
    block_.unsharpMask = m.unsharpnessMask == 1 && icm != kIcmNone;
    block_.unsharpMaskLevel = m.unsharpnessMaskLevel;
    block_.descreening = m.descreening == 1 && icm != kIcmNone;
    block_.descreeningLevel = m.descreeningLevel;
    block_.dustRemoval = m.dustRemoval == 1;
    block_.dustRemovalLevel = m.dustRemovalLevel;
    block_.backlightCorrection = m.backlightCorrection == 1;
    block_.backlightCorrectionLevel = m.backlightCorrectionLevel;
    block_.grainReduction = m.grainReduction == 1 && icm != kIcmNone;
    block_.grainReductionLevel = m.grainReductionLevel;
    block_.digitalIce = m.digitalIce != 0;
    block_.digitalIceLevel = m.digitalIceLevel;
    block_.threshold = m.noneThreshold;
  }
  block_.rotationDegrees = 0;
  // An identity table, each value mapping to itself, so that a scan without the fitting below
  // leaves the tones unchanged.
  for (int i = 0; i < 256; ++i) {
    block_.toneTables.red[i] = block_.toneTables.green[i] = block_.toneTables.blue[i] =
        static_cast<uint8_t>(i);
  }
  if (icm <= kIcmProfiles && marquee && g_FIT && image_) {
    // The tone tables come from the area as the pre-scan shows it.
    LockedBlock area(detector_.MakeAreaImage(&imageInfo_, 0));
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(area.Data());
    if (!header) {
      ::ShowError(Window(), kErrorGeneral);
      return 0;
    }
    if (ImageKind() <= kImageTypeHalftone) {
      ImageInfo54 image = AreaImageInfo(header);
      g_FIT->MakeScanLut(0, marquee, &image);
    }
    // The parameters are made from the marquee after MakeScanLut has seen the area, and the result
    // replaces the identity tables. MakeAreaImage uses these tables later, so this has to run
    // first.
    FitParam param{};
    g_FIT->MakeFitParam(marquee, &param);
    g_FIT->MakeFit3Lut(&param, &block_.toneTables);
  }
  // Colour management makes the scanner apply this matrix: a block left with a zero matrix comes
  // out black, and the scanner keeps it for the next print's pre-scan.
  block_.focus = block_.documentTypeId > 0 ? kFilmFocus : 0;
  double matrix[9];
  if (marquee && engine->GetColorMatrix(block_.documentTypeId, block_.documentSourceId,
                                        block_.filmTypeId, 1, matrix)) {
    if (g_FIT) g_FIT->ConvertColorMatrix(marquee, matrix);
    MakeSaturationMatrix(marquee->Adjustments.saturation, matrix, block_.colorMatrix);
  }
  // Locals are destroyed in reverse order, so the guard declared further down clears the handle in
  // block_ before areaImage itself goes.
  GlobalBlock areaImage;
  if (block_.imageTypeId == kImageTypeColorDocument) {
    areaImage.Reset(MakeAreaImage(marquee, icm));
    if (!areaImage) return 0;
    block_.capability87Data.image = areaImage.Get();
    int32_t right = 0, bottom = 0;
    if (LockedGlobal<BITMAPINFOHEADER> header(areaImage.Get()); header) {
      // Last valid coordinates, not sizes: an image of 400 by 300 gives 399 and 299. If the lock
      // fails, both remain 0.
      right = header.Data()->biWidth - 1;
      bottom = std::abs(header.Data()->biHeight) - 1;
    }
    const int32_t corners[8] = {0, 0, 0, 0, right, bottom, right, bottom};
    std::memcpy(block_.capability87Data.corners, corners, sizeof corners);
  }
  // The scanner copies the area image while the parameters are sent.
  ScopeExit forgetAreaImage([&] { block_.capability87Data.image = nullptr; });
  g_ScannerIF->ResetParameters();
  // Dust removal is dropped at very low effective resolutions: 100 at a scale of 25 percent gives
  // 25 and turns it off, while 200 gives 50 and keeps it. The scale's fraction is cut off first.
  if (static_cast<int>(scale) * block_.resolution / 100 < 26) {
    block_.dustRemoval = 0;
    block_.dustRemovalLevel = 0;
  }
  if (!engine->ApplyScanSettings(&block_)) {
    // The scanner kept other parameters; a scan with them would not be the one asked for.
    ShowErrorNoScan(engine->GetLastErrorCode());
    return 0;
  }
  return SetFrameCounterText(static_cast<int32_t>(index + 1)) != 0 ? 1 : 0;
}

// Cuts the detected area out of the pre-scan as a bitmap. The caller owns the returned handle;
// null means failure. block_ must already hold the tone tables and the document, source and film
// ids, which the gamma case reads.
HGLOBAL CSimpleMPF::MakeAreaImage(MarqueeRecord* marquee, uint32_t icm) {
  if (!image_.Data() || !marquee) {
    ::ShowError(Window(), kErrorGeneral);
    return nullptr;
  }
  // The depth is changed on a copy, so imageInfo_ keeps describing the stored pre-scan.
  ImageInfo54 whole = imageInfo_;
  whole.BitCount = 24;
  LockedBlock area(detector_.MakeAreaImage(&whole, 0));
  if (!area) {
    ::ShowError(Window(), kErrorGeneral);
    return nullptr;
  }
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(area.Data());
  if (!header) return nullptr;
  if (icm == kIcmGamma) {
    // Without colour management the scanner takes the area as the screen shows it.
    DeleteThisPtr<CPreviewImage> imaging(new (std::nothrow) CPreviewImage());
    if (!imaging) {
      ::ShowError(Window(), kErrorGeneral);
      return nullptr;
    }
    ImageInfo54 image = AreaImageInfo(header);
    // The tone tables are applied before the colour matrix, and both change the cut-out in place,
    // not the pre-scan.
    imaging->ApplyLut(&block_.toneTables, &image);
    double matrix[9];
    if (g_ScanInf->GetColorMatrix(block_.documentTypeId, block_.documentSourceId, block_.filmTypeId,
                                  1, matrix)) {
      if (g_FIT) g_FIT->ConvertColorMatrix(marquee, matrix);
      // The configuration keeps no colour-correction flag of the scanner: uncorrected.
      imaging->ApplyColorMatrix(matrix, marquee->Adjustments.saturation, 0, &image);
    }
  }
  return area.Release();
}

// Closes the round unless another scan was started, in which case the dialog stays in its scanning
// state.
void CSimpleMPF::EndTransfer(int32_t imagesToCome, uint32_t failed) {
  (void)imagesToCome;
  if (ContinueAfterTransfer(failed)) return;
  // After a normal last document RunAreaScan has already ended the feed. It is ended here when
  // paper is still loaded, the scan failed or the round stopped at a pre-scan.
  if (DocumentLoaded() || failed == 1 || transferState_ == 1) EndFeed();
  transferState_ = 0;
  SetPendingCode(kRequestNone);
  EndScan(0);
  EnableUI(TRUE);
  SetActiveWindow(Window());
  SetFocus(GetDlgItem(Window(), IDC_SIMPLE_SCAN));
  // Result folders are opened only after at least one saved document and no failure.
  if (!fileSaving_ || imageIndex_ == 0 || failed != 0 || !g_FormatMgr) return;
  bool session = g_FormatMgr->IsMultiPageActive();
  uint8_t openFolder = 0;
  if (session && UiExists()) {
    UiFileSaveAction(kActionAfterLastImage, &openFolder, g_FormatMgr->IsAddPageDialogOn() ? 1 : 0,
                     nullptr);
    // With a multi-page session and the UI present, the answer to the closing action decides about
    // the folder; otherwise it is opened directly.
    if (!openFolder) return;
  }
  g_FormatMgr->OpenResultFolders(Window());
}
