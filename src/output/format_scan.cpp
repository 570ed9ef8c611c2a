// The scan events of one output channel: writing single images through the writer commands, and
// collecting pages into the channel's multi-page session.

#include <cstring>
#include <string>

#include "output/file_cntl.h"
#include "output/format.h"
#include "output/format_mgr.h"
#include "output/upward_calls.h"
#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "vkres/file_save_ids.h"
#include "vkres/message_ids.h"

namespace {

constexpr uint32_t kMessageStartWarning = IDS_WARNING_OUTPUT;
// The one ShowWarning answer that OnScanStartWarning takes as consent; any other answer refuses
// the scan.
constexpr int kWarningAccept = 1081;

// Types 0, 1 and 2 pass through; a larger value such as 3 becomes 0.
uint32_t NormalisePaletteType(uint32_t type) { return type <= 2 ? type : 0; }

// A null source still leaves a fully zeroed palette with a colorCount of 0, so OnImageHeader can
// hand the writer a real structure for images that bring no palette.
void CopyPalette(const WriterPalette* from, WriterPalette* to) {
  std::memset(to, 0, sizeof *to);
  if (!from) return;
  to->colorCount = from->colorCount;
  to->type = NormalisePaletteType(from->type);
  std::memcpy(to->entries, from->entries, sizeof to->entries);
}

bool BookSpineOn() { return g_OutputHost && g_OutputHost->GetBookSpineCorrection(); }

// Whether the scanner's long side runs across the image: 1 when the first value of its
// orientation list is 1 or 3, always 0 in the thumbnail view. False when it cannot be read.
bool ReadOrientationFlag(uint32_t* flag) {
  *flag = 0;
  // The flag is already 0 here, so a caller that ignores the false answer still reads a defined
  // value.
  if (!g_OutputHost) return false;
  if (g_OutputHost->IsThumbnailPreview()) return true;
  uint32_t first = 0;
  if (!g_OutputHost->ScannerCapability(OutputHost::kSlotOrientation, 0, &first, sizeof first))
    return false;
  *flag = (first == 1 || first == 3) ? 1 : 0;
  return true;
}

}  // namespace

// Translates the scanner's image record into the form the writers take. The structure is cleared
// first, so whatever is not set below, such as orientationOk when the orientation cannot be read,
// stays 0.
void CFormat::FillImageInfo(const ScanImageRecord& image, WriterImageInfo* info) const {
  std::memset(info, 0, sizeof *info);
  info->xResolution = static_cast<int32_t>(image.xResolution);
  info->yResolution = static_cast<int32_t>(image.yResolution);
  info->width = image.width;
  info->height = image.height;
  info->samplesPerPixel = image.samplesPerPixel;
  for (int i = 0; i < 8; ++i)
    info->bitsPerSample[i] = static_cast<uint16_t>(image.bitsPerSample[i]);
  info->bitsPerPixel = image.bitsPerPixel;
  info->planar = image.planar == 1 ? 1 : 0;
  uint32_t code = image.pixelType;
  // The scanner's code sits in the upper 16 bits and counts from 1, the writers' type from 0:
  // 0x10000 gives 0, 0x30000 gives 2 and 0x90000 gives 8. A code with low bits set or outside that
  // range, such as 0xA0000, falls back to 0.
  info->pixelType =
      (code % 0x10000 == 0 && code >= 0x10000 && code <= 9 * 0x10000) ? code / 0x10000 - 1 : 0;
  info->compression = image.compression <= 7 ? image.compression : 0;
  uint32_t flag = 0;
  // A value of 0 therefore covers two cases: the flag was 1, or the orientation could not be read.
  if (ReadOrientationFlag(&flag)) info->orientationOk = flag == 1 ? 0 : 1;
  info->extra = image.extra;
}

// Reserves the output name with an empty file. CREATE_NEW fails on a file that already exists, so
// such a file is left alone and placeholderCreated_ stays unset, which also keeps
// DeletePlaceholder away from it.
void CFormat::CreatePlaceholder() {
  if (!currentEntry_) return;
  UniqueFile file(CreateFileA(currentEntry_->options.outputPath, GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  file.Reset();
  placeholderCreated_ = 1;
}

void CFormat::DeletePlaceholder() {
  if (!placeholderCreated_ || !currentEntry_) return;
  // Only an empty file is ours to remove: a writer may have filled it meanwhile.
  WIN32_FILE_ATTRIBUTE_DATA data;
  // Both halves of the size must be 0: a file of exactly 4 GiB has a low half of 0 but a high half
  // of 1, and is kept.
  if (GetFileAttributesExA(currentEntry_->options.outputPath, GetFileExInfoStandard, &data) &&
      data.nFileSizeLow == 0 && data.nFileSizeHigh == 0)
    DeleteFileA(currentEntry_->options.outputPath);
  placeholderCreated_ = 0;
}

// Answers true whenever the limit does not apply or cannot be found out: no host, no answer from
// the scanner, a limits value of 1, full auto mode or an unreadable orientation. A false answer
// has already been shown to the user and stored in lastStatus_. PrepareScanOutput passes
// orientation 0, OnPageSetup passes 1.
bool CFormat::CheckImageSizeLimits(const WriterImageInfo& info, uint32_t orientation) {
  if (!g_OutputHost) return true;
  uint32_t limits = 0;
  if (!g_OutputHost->ScannerCapability(OutputHost::kSlotSizeLimits, 1, &limits, sizeof limits) ||
      limits == 1)
    return true;
  if (g_OutputHost->IsFullAutoMode()) return true;
  uint32_t flag = 0;
  if (!ReadOrientationFlag(&flag)) return true;
  // Sides trade places only when the flag and the orientation argument are both 1. An image 30000
  // wide and 20000 high at 24 bits then has a first side of 20000 and passes; unswapped, 30000
  // would exceed 21000.
  bool swap = flag == 1 && orientation == 1;
  uint32_t firstSide = swap ? info.height : info.width;
  uint32_t secondSide = swap ? info.width : info.height;
  bool deep = info.bitsPerPixel == 48;
  // 48-bit images get half the first-side limit of all others. The second side is limited alike
  // for both: 36000 passes, 36001 does not.
  uint32_t limit = deep ? 10500 : 21000;
  uint32_t message = deep ? (flag ? IDS_TOO_TALL_48_BIT : IDS_TOO_WIDE_48_BIT)
                          : (flag ? IDS_TOO_TALL_FOR_FILES : IDS_TOO_WIDE_FOR_FILES);
  if (firstSide <= limit && secondSide < 36001) return true;
  lastStatus_ = kStatusImageTooLarge;
  ScanButtonPause pause;
  g_OutputHost->MessageBoxById(ownerWindow_, message, MB_ICONEXCLAMATION | MB_OK);
  return false;
}

// Readies the channel for one image or document: settings, writer row, file name, placeholder,
// then the size check. Answers 0 when ready, 2 without a usable writer, 30 for an image that is
// too large, or the status of the failed file name.
uint16_t CFormat::PrepareScanOutput(HWND owner, uint32_t documentMode, int32_t runImageCount,
                                    int32_t runImageIndex, double width, double height,
                                    uint32_t imageKind, uint8_t forcedSize) {
  ownerWindow_ = owner;
  block_.info.owner = owner;
  documentMode_ = documentMode;
  runImageCount_ = runImageCount;
  runImageIndex_ = runImageIndex;
  // The first image of a run of single images drops the number carried over from an earlier run,
  // so counting starts from the record again.
  if (!documentMode && runImageIndex == 0) runNumberValid_ = false;
  // True for the second and later images of a run that goes into one document. These keep the
  // record and file name set up by image 0; a new name here would break the document apart.
  bool continued = !documentMode && AppendsRunToDocument() && runImageIndex > 0;
  if (!continued) {
    ReadRecord();
    // A kept record is never stored, so the run's own count carries on from image to image.
    if (IsRecordKept() && runNumberValid_) record_.naming.startNumber = runNumber_;
  }
  // Must follow ReadRecord, which would otherwise bring the stored format back over the forced
  // one, and precede ChooseRow, which picks the writer.
  if (formatNumberText_[0]) ApplyForcedFormat(&record_);
  if (!ChooseRow(false)) return 2;
  ApplyIcmLock();
  if (!continued) {
    uint16_t status = 0;
    // Leaving here skips StoreRecord, so a failed name does not change the stored settings.
    if (!MakeOutputFileName(currentEntry_, &record_, &status)) return status;
    if (!IsMultiPageWriter() && !BookSpineOn()) CreatePlaceholder();
  }
  // The forced format holds for this run only: the stored one is put back into the record before
  // the record is saved.
  RestoreStoredFormat();
  StoreRecord();
  if (!currentEntry_->module) {
    // Ends the scan as failed, which also removes a placeholder created a few lines above.
    OnScanEnd(nullptr);
    return 2;
  }
  WriterImageInfo info = {};
  info.width = static_cast<uint32_t>(width);
  info.height = static_cast<uint32_t>(height);
  // This provisional record serves the size check alone, so the depth matters just for choosing
  // between the 48-bit limit and the general one.
  info.bitsPerPixel = imageKind == 0 ? 48 : 24;
  if (!CheckImageSizeLimits(info, 0)) {
    OnScanEnd(nullptr);
    return 30;
  }
  imageKind_ = imageKind;
  forcedSize_ = forcedSize;
  // Kept for ExchangeOptions, which puts them in place of the scanned size when forcedSize_ is
  // set. The casts drop any fraction.
  forcedWidth_ = static_cast<uint32_t>(width);
  forcedHeight_ = static_cast<uint32_t>(height);
  documentPages_ = 0;
  return 0;
}

// Routes an event to the single-file or the multi-page handlers. The mode bits are set here on the
// image header and merely read for the events after it, so the bands and the end of an image
// follow the route its header chose.
uint32_t CFormat::DispatchScanEvent(uint32_t event, void* data1, void* data2) {
  if (event == kScanImageHeader && g_FormatMgr) {
    g_FormatMgr->ResetSaveMode(0);
    ReadRecord();
    if (IsRecordKept() && runNumberValid_) record_.naming.startNumber = runNumber_;
    // The names built during the image (a split, the next page of a stack) take the extension of
    // the format in use, which the stored record does not hold when one was forced at start.
    if (formatNumberText_[0]) ApplyForcedFormat(&record_);
    // Pages are collected for a multi-page format when the add-page dialog or the secondary output
    // is on, and for any format when the writer asks for it. Book-spine correction sets its own
    // bit, so even a single-page format then takes the multi-page route.
    bool multi = g_FormatMgr->IsMultiPageFormat();
    if ((multi && g_FormatMgr->IsAddPageDialogOn()) ||
        (multi && g_FormatMgr->IsSecondaryEnabled()) || g_FormatMgr->WriterWantsCollect())
      g_FormatMgr->SetSaveMode(kSaveCollectPages);
    if (BookSpineOn())
      g_FormatMgr->SetSaveMode(multi ? kSaveBookSpine | kSaveCollectPages : kSaveBookSpine);
  }
  uint16_t mode = g_FormatMgr ? g_FormatMgr->GetSaveMode() : saveMode_;
  return mode != 0 ? OnScanEventMultiPage(event, data1, data2)
                   : OnScanEventSingle(event, data1, data2);
}

// Handles events whose image goes straight to the writer. The meaning of data1 and data2 depends
// on the event: a header brings the image record and palette, a band its bytes and band record. An
// event not listed answers 0.
uint32_t CFormat::OnScanEventSingle(uint32_t event, void* data1, void* data2) {
  switch (event) {
    case kScanImageHeader:
      return ReportIfFailed(OnImageHeader(static_cast<const ScanImageRecord*>(data1),
                                          static_cast<const WriterPalette*>(data2)));
    case kScanBand:
      return ReportIfFailed(OnImageBand(static_cast<const uint8_t*>(data1),
                                        static_cast<const ScanBandRecord*>(data2)));
    case kScanImageEnd:
      return ReportIfFailed(OnImageEnd(static_cast<const uint16_t*>(data1)));
    case kScanEnd: {
      const auto* completed = static_cast<const uint8_t*>(data1);
      bool closed = OnScanEnd(completed);
      // A scan that ended well and a writer that could not finish its file: nobody but the
      // writer knows, and the scan is over, so the user is told here.
      return completed && *completed == 1 ? ReportIfFailed(closed) : closed;
    }
    case kScanPageSetup:
    case kScanPageSetupBoth:
      return OnPageSetup(static_cast<const ScanImageRecord*>(data1));
    case kScanStartWarning:
      return OnScanStartWarning();
    case kScanReportError:
      return ReportPendingError();
    default:
      return 0;
  }
}

// Handles events whose pages are collected in the session. A scan end goes to AbortPage: after a
// finished page EndPage has reset pageNumber_ to 0, so nothing is deleted, while a page still in
// progress is dropped.
uint32_t CFormat::OnScanEventMultiPage(uint32_t event, void* data1, void* data2) {
  switch (event) {
    case kScanImageHeader:
      return OnPageStart(static_cast<const ScanImageRecord*>(data1),
                         static_cast<const WriterPalette*>(data2));
    case kScanBand:
      return OnPageBand(static_cast<const uint8_t*>(data1),
                        static_cast<const ScanBandRecord*>(data2));
    case kScanImageEnd:
      return EndPage();
    case kScanEnd:
      return AbortPage();
    case kScanPageSetup:
    case kScanPageSetupBoth:
      // Without an active session the page is accepted with no size or space check; OnPageStart
      // opens the session later.
      if (!saveWindow_->IsActive()) return 1;
      return OnPageSetup(static_cast<const ScanImageRecord*>(data1));
    case kScanStartWarning:
      return OnScanStartWarning();
    case kScanReportError:
      return ReportPendingError();
    default:
      return 0;
  }
}

// Opens an image at the writer in a fixed order: prepare, a new file name if a split is due,
// start, palette. Each step runs only if those before it gave status 0, and any failure closes the
// writer.
bool CFormat::OnImageHeader(const ScanImageRecord* image, const WriterPalette* palette) {
  if (!image || !currentEntry_) {
    CloseAfterFailure();
    return false;
  }
  ConfigurationRecord config{};
  if (g_OutputHost && g_OutputHost->GetConfiguration(&config))
    CopyBounded(block_.info.workFolder, FieldText(config.workFolder));
  FillImageInfo(*image, &imageInfo_);
  bool documentWriter = currentEntry_->options.documentWriter == 1;
  // Tells the writer to add to the file it has open: in document mode once a page has been
  // finished, in an appending run from the second image on.
  imageInfo_.continued = ((documentMode_ && documentPages_ > 0 && documentWriter) ||
                          (AppendsRunToDocument() && runImageIndex_ > 0))
                             ? 1
                             : 0;
  WriterOptionPart& options = currentEntry_->options;
  options.hasScannerText = extraText_[0] ? 1 : 0;
  // Points into this channel's own buffer, filled by ReadScannerText during page setup; the text
  // is not copied.
  options.scannerText = extraText_[0] ? extraText_ : nullptr;
  uint16_t status = Command(kWriterPrepareImage, &imageInfo_, nullptr);
  if (status == 0 && saveWindow_->GetWriterKind() == kMultiPagePdf && splitDisabled_ == 0 &&
      pagesPerFile_ != 0) {
    // Counts the pages already finished, so with pagesPerFile_ at 10 a file name is built at n =
    // 0, 10 and 20. At 0 the counter stays put, because the current number has not been used yet.
    uint32_t n = documentMode_ ? documentPages_ : runImageIndex_;
    if (n % pagesPerFile_ == 0) {
      if (n > 0) AdvanceCounter();
      // A failure arrives through status, which then keeps the start command below from running.
      MakeOutputFileName(currentEntry_, &record_, &status);
      // Every page's header reads the stored record again, and the writer keeps the file it is
      // writing under another name until it ends: a number not stored here would be handed out
      // once more at the next split.
      if (status == 0 && n > 0) {
        RestoreStoredFormat();
        StoreRecord();
      }
    }
  }
  if (status == 0) {
    status = Command(kWriterStartImage, &imageInfo_, nullptr);
    if (status == kStatusImageRefused && g_OutputHost) {
      ScanButtonPause pause;
      g_OutputHost->ShowFileFormatAlert(ownerWindow_, status);
    }
  }
  if (status == 0) {
    CopyPalette(palette, &palette_);
    status = Command(kWriterSetPalette, &palette_, nullptr);
  }
  // Stored before closing: OnScanEnd leaves lastStatus_ alone after a failure, so this is the
  // status the user gets to see.
  lastStatus_ = status;
  if (status != 0) {
    CloseAfterFailure();
    return false;
  }
  return true;
}

bool CFormat::OnImageBand(const uint8_t* bytes, const ScanBandRecord* band) {
  if (!bytes || !band) {
    CloseAfterFailure();
    return false;
  }
  band_.compression = band->compression <= 7 ? band->compression : 0;
  band_.bytesPerRow = band->bytesPerRow;
  band_.columns = band->columns;
  band_.rows = band->rows;
  band_.xOffset = band->xOffset;
  band_.yOffset = band->yOffset;
  band_.byteCount = band->byteCount;
  // Borrows the scanner's buffer instead of copying it, so the pointer is meant for this one
  // command.
  band_.pixels = bytes;
  uint16_t status = Command(kWriterWriteBand, &band_, nullptr);
  if (status != 0) {
    lastStatus_ = status;
    CloseAfterFailure();
    return false;
  }
  return true;
}

// Finishes an image at the writer, then either counts a page of the open document or moves on to
// the next file name.
bool CFormat::OnImageEnd(const uint16_t* pendingCount) {
  // The owner window is disabled while the writer finishes its file and enabled again before the
  // status is examined, so a failure cannot leave it locked.
  if (ownerWindow_ && IsWindow(ownerWindow_)) EnableWindow(ownerWindow_, FALSE);
  // The second value is 1 for the first page of a document or the first image of a run, so it must
  // be worked out before documentPages_ goes up.
  WriterEndImage end = {
      0xFFFF, static_cast<uint8_t>((documentMode_ ? documentPages_ : runImageIndex_) == 0), 0};
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  uint16_t status = Command(kWriterEndImage, nullptr, &end);
  SetCursor(old);
  if (ownerWindow_ && IsWindow(ownerWindow_)) EnableWindow(ownerWindow_, TRUE);
  if (status != 0) {
    lastStatus_ = status;
    CloseAfterFailure();
    return false;
  }
  // The name now belongs to a written image, so OnScanEnd must not treat it as a leftover
  // placeholder.
  placeholderCreated_ = 0;
  // The document stays open and keeps its name; for an appending run, OnScanEnd advances the
  // counter once the file is closed.
  if ((documentMode_ || AppendsRunToDocument()) && currentEntry_->options.documentWriter == 1) {
    ++documentPages_;
    return true;
  }
  AdvanceCounter();
  uint16_t nameStatus = 0;
  if (!MakeOutputFileName(currentEntry_, &record_, &nameStatus)) {
    // A missing next name matters only if another image needs it. With a run of 3, index 1 reports
    // the error (3 > 2), while index 2 goes on and stores the record (3 > 3 is false).
    bool more = runImageCount_ > runImageIndex_ + 1 ||
                (documentMode_ && pendingCount && *pendingCount == 0xFFFF);
    if (more) {
      if (g_OutputHost) g_OutputHost->ShowError(ownerWindow_, nameStatus);
      return false;
    }
  }
  RestoreStoredFormat();
  StoreRecord();
  ++documentPages_;
  return true;
}

// Closes the writer at the end of a scan. Null, or any value other than 1, counts as a failed end.
bool CFormat::OnScanEnd(const uint8_t* completed) {
  bool normal = completed && *completed == 1;
  // Between the images of a run the writer stays open: in a run of 3, indexes 0 and 1 return here
  // and index 2 closes. A failed end skips this and closes at once.
  if (!documentMode_ && normal && runImageCount_ > runImageIndex_ + 1) return true;
  if (!IsMultiPageWriter() && placeholderCreated_ && !BookSpineOn()) DeletePlaceholder();
  // Marks the close as one after a failure, and goes back to 0 right after the command so that a
  // later close does not inherit it.
  block_.info.closeKind = normal ? 0 : 1;
  uint16_t status = Command(kWriterClose, nullptr, nullptr);
  block_.info.closeKind = 0;
  // After a normal end the close's failure is the one to report; after a failure the status of
  // that failure stays, for it is the one the user is told of.
  if (status != 0 && normal) lastStatus_ = status;
  int32_t n = documentMode_ ? documentPages_ : runImageIndex_ + 1;
  // The number is used up only if a page was made and the file is really on disk; otherwise the
  // next document gets the same number.
  if (AppendsRunToDocument() && n >= 1 && currentEntry_ &&
      GetFileAttributesA(currentEntry_->options.outputPath) != INVALID_FILE_ATTRIBUTES) {
    AdvanceCounter();
    uint16_t nameStatus;
    if (MakeOutputFileName(currentEntry_, &record_, &nameStatus)) RestoreStoredFormat();
    StoreRecord();
  }
  return status == 0;
}

void CFormat::CloseAfterFailure() { OnScanEnd(nullptr); }

// Unlike OnScanEnd, this neither advances the counter, stores the record nor touches lastStatus_,
// so a scan given up leaves the numbering as it was.
void CFormat::AbandonScan() {
  if (!currentEntry_) return;
  block_.info.closeKind = 1;
  Command(kWriterClose, nullptr, nullptr);
  block_.info.closeKind = 0;
  if (!IsMultiPageWriter() && placeholderCreated_) DeletePlaceholder();
}

// Fetches the scanner's text for the configured gamma: sets that gamma, reads the text, then puts
// the former gamma back. The old text is cleared first, so an early return cannot leave the text
// of an earlier page in the options.
void CFormat::ReadScannerText() {
  extraText_[0] = 0;
  if (!g_OutputHost || !currentEntry_) return;
  WriterOptionPart& options = currentEntry_->options;
  options.hasScannerText = 0;
  options.scannerText = nullptr;
  double range[5] = {};  // minimum, maximum, step, default, current
  bool haveRange =
      g_OutputHost->ScannerCapability(OutputHost::kSlotGammaRange, 0, range, sizeof range);
  if (haveRange) {
    ConfigurationRecord config = {};
    g_OutputHost->GetConfiguration(&config);
    double set[5] = {};
    // The configuration holds the gamma in tenths: 22 becomes 2.2.
    set[3] = config.gamma / 10.0;
    if (!g_OutputHost->ScannerCapability(OutputHost::kSlotGammaRange, 3, set, sizeof set)) return;
  }
  char text[130] = {};
  bool haveText =
      g_OutputHost->ScannerCapability(OutputHost::kSlotScannerText, 0, text, sizeof text);
  // Runs before the check of haveText, so the gamma is put back even when the text could not be
  // read.
  if (haveRange) {
    // A set takes the default position, so the scan's own gamma goes back there.
    double back[5] = {};
    back[3] = range[4];
    g_OutputHost->ScannerCapability(OutputHost::kSlotGammaRange, 3, back, sizeof back);
  }
  if (!haveText) return;
  // Ends the string at index 129 even if the scanner filled all 130 bytes.
  text[sizeof text - 1] = 0;
  CopyBounded(extraText_, text);
  options.hasScannerText = 1;
  options.scannerText = extraText_;
}

// Asks the writer for its sizes, first for the image as scanned and then, for image kind 7 or a
// forced size, once more with the altered description. The second answer replaces the first only
// on success.
uint16_t CFormat::ExchangeOptions() {
  uint16_t status = Command(kWriterExchangeSizes, &setupImage_, &sizeRecord_);
  if (status != 0 || (imageKind_ != 7 && !forcedSize_)) return status;
  WriterImageInfo changed = setupImage_;
  if (forcedSize_) {
    changed.width = forcedWidth_;
    changed.height = forcedHeight_;
  }
  if (imageKind_ == 7) {
    changed.pixelType = kPixelRgb;
    changed.samplesPerPixel = 3;
    changed.bitsPerPixel = 24;
  }
  WriterSizeRecord second = sizeRecord_;
  status = Command(kWriterExchangeSizes, &changed, &second);
  if (status == 0) {
    sizeRecord_ = second;
    setupImage_ = changed;
  }
  return status;
}

// Decides before a page is scanned whether it can be accepted: image size, writer sizes, then page
// limit and disk space. Each refusal closes the writer and resets the space counters.
bool CFormat::OnPageSetup(const ScanImageRecord* image) {
  if (!image || !currentEntry_) return false;
  FillImageInfo(*image, &setupImage_);
  pagesToCome_ = image->pagesToCome;
  // Here each page of the document gets a file of its own, so the name is reserved again for the
  // coming page.
  if (image->pagesToCome >= 2 && g_FormatMgr && g_FormatMgr->IsSecondaryEnabled() &&
      documentMode_ && !IsMultiPageWriter() && !BookSpineOn())
    CreatePlaceholder();
  if (!CheckImageSizeLimits(setupImage_, 1)) {
    CloseAfterFailure();
    ResetSpaceCounters();
    return false;
  }
  ReadScannerText();
  CopyBounded(block_.info.sessionFolder, saveWindow_->WorkFolder());
  uint16_t status = ExchangeOptions();
  lastStatus_ = status;
  bool moved = false;
  if (status == 0) {
    status = CheckPageLimitAndSpace(&sizeRecord_, &moved);
    lastStatus_ = status;
  }
  bool documentWriter = currentEntry_->options.documentWriter == 1;
  // With pages already collected, the status is chosen anew from their total size. For PDF the sum
  // means a total above 4.5 GiB, for other kinds above 2 GiB: 3 GiB gives
  // kStatusDocumentLimitReported for PDF and kStatusPageLimit for the rest.
  if ((status == kStatusDocumentLimit || status == kStatusDocumentLimitReported) &&
      documentWriter && saveWindow_->GetPageCount() > 0) {
    uint64_t total = saveWindow_->GetTotalSize(0);
    bool pdf = saveWindow_->GetWriterKind() == kMultiPagePdf;
    bool over = pdf ? total + 0x60000000ull > 0x180000000ull : total > 0x80000000ull;
    status = over ? kStatusPageLimit : kStatusDocumentLimitReported;
    lastStatus_ = status;
  }
  if (status != 0) {
    // Leaves the message to the later kScanReportError event. A moved work folder refuses the page
    // too, but raises no error.
    if (!(status == kStatusWorkFolderMoved && moved)) errorPending_ = 1;
    CloseAfterFailure();
    ResetSpaceCounters();
    return false;
  }
  return true;
}

// Asks before the first image of a run; in document mode only while startWarning_ is set. Consent
// clears that flag, so later pages of the document pass without a question.
bool CFormat::OnScanStartWarning() {
  if (runImageIndex_ != 0 || (documentMode_ && !startWarning_)) return true;
  if (!g_OutputHost) return false;
  ScanButtonPause pause;
  if (g_OutputHost->ShowWarning(ownerWindow_, kMessageStartWarning) != kWarningAccept) return false;
  startWarning_ = 0;
  return true;
}

// A writer that fails inside an image (no folder to open the file in, a full disk) stops the
// scan, and no later step of a run of single images tells the user: the scanner sends the
// pending-error event only after a refused page. The status is shown here, unless it was shown
// already (a refused image) or is the user's own cancel.
bool CFormat::ReportIfFailed(bool ok) {
  if (ok || lastStatus_ == 0 || lastStatus_ == kStatusImageRefused ||
      lastStatus_ == kStatusCancelled)
    return ok;
  // ReportPendingError shows nothing unless this flag is set, and clears it once the message has
  // been shown.
  errorPending_ = 1;
  ReportPendingError();
  return ok;
}

bool CFormat::ReportPendingError() {
  if (lastStatus_ != 0 && errorPending_ && g_OutputHost) {
    ScanButtonPause pause;
    g_OutputHost->ShowFileFormatAlert(ownerWindow_, lastStatus_);
    errorPending_ = 0;
  }
  // True even when nothing was shown, so reporting an error does not itself stop the scan.
  return true;
}

// Prepares the record and file name of a page to be collected. The page joins the session only
// with its first band, because the bytes per row are not known earlier.
bool CFormat::OnPageStart(const ScanImageRecord* image, const WriterPalette* palette) {
  // Frees the record of a page that got neither an end nor an abort.
  delete pageBuffer_;
  pageBuffer_ = new (std::nothrow) MltPgPageRecord();
  if (!pageBuffer_ || !image) {
    AbortPage();
    return false;
  }
  FillImageInfo(*image, &pageBuffer_->info);
  CopyPalette(palette, &pageBuffer_->palette);
  uint16_t mode = g_FormatMgr ? g_FormatMgr->GetSaveMode() : saveMode_;
  pageBuffer_->bookSpine = (mode & kSaveBookSpine) ? 1 : 0;
  if (!saveWindow_->IsActive()) {
    // Pages can arrive before anyone opened a session (a scan-to-PDF run opens none): open one in
    // the work folder rather than collecting into the drive's root.
    char folder[260] = {};
    if (saveWindow_->CreateWorkFolder(folder, sizeof folder) != 0 ||
        saveWindow_->BeginSession(folder) != 0) {
      AbortPage();
      return false;
    }
  }
  if (saveWindow_->MakePageFileName(saveWindow_->WorkFolder(), "MltPgTmp", pageBuffer_->path,
                                    sizeof pageBuffer_->path) != 0) {
    AbortPage();
    return false;
  }
  return true;
}

bool CFormat::OnPageBand(const uint8_t* bytes, const ScanBandRecord* band) {
  if (!pageBuffer_ || !bytes || !band) {
    AbortPage();
    return false;
  }
  // A pageNumber_ of 0 means the page is not in the session yet, so this block runs for the first
  // band only.
  if (pageNumber_ == 0) {
    pageBuffer_->bytesPerRow = band->bytesPerRow;
    uint32_t n = 0;
    if (saveWindow_->AppendPage(*pageBuffer_, &n) != 0) {
      AbortPage();
      return false;
    }
    // Set as soon as the page is in the session, so that AbortPage can find and delete it if a
    // later step fails.
    pageNumber_ = n;
    saveWindow_->OnPageOpened(n);
  }
  uint32_t code = 0;
  // Only the success of GetImageCode counts: an image description it rejects aborts the page
  // before the band is written.
  if (CMltPgSaveMgr::GetImageCode(pageBuffer_->info, &code) != 0 ||
      saveWindow_->WritePage(bytes, band->byteCount, pageNumber_) != 0) {
    AbortPage();
    return false;
  }
  return true;
}

// Closes the page but leaves it in the session, then clears the page state for the next header.
bool CFormat::EndPage() {
  uint16_t status = saveWindow_->OnPageClosed(pageNumber_);
  delete pageBuffer_;
  pageBuffer_ = nullptr;
  pageNumber_ = 0;
  return status == 0;
}

// Closes the page before deleting it, and tries the deletion even if closing failed. A page that
// never received a band has number 0 and no entry to delete.
bool CFormat::AbortPage() {
  bool ok = saveWindow_->OnPageClosed(pageNumber_) == 0;
  if (pageNumber_ != 0 && saveWindow_->DeletePage(pageNumber_) != 0) ok = false;
  delete pageBuffer_;
  pageBuffer_ = nullptr;
  pageNumber_ = 0;
  return ok;
}
