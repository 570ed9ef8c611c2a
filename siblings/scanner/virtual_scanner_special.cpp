// The operations of the virtual scanner that do more than keep a value: opening, scanning, the
// event messages, the areas and the records that the user interface reads back.

#include <algorithm>
#include <cstring>
#include <string>

#include "detection_bridge.h"
#include "platform/handles.h"
#include "virtual_scanner.h"
#include "vkui/fit.h"

namespace {
// Plays a scanner to its host through window messages and numbered slots. StartScan only records
// the owner and callback and posts a message; the host's message loop hands it to ProcessMessage,
// which turns it into a TWAIN event, and the host then calls Transfer to run the scan. Button
// presses and close requests take the same route. Feeder state is shared through nextPage_, which
// Open rewinds and StartScan, GetDocumentLoaded and Capability128 read. The selected source in
// slot 6 decides areas, matrices and feeder answers, so it has to be set first. This pointer lets
// the timer callback find the open scanner.
VirtualScanner* g_buttonScanner = nullptr;
constexpr char kScannerTitle[] = "Scanner";

// The window of the last StartScan comes before the one given to Open. The result is null when
// neither is set, which PostEvent accepts.
HWND Target(HWND owner, HWND parent) { return owner ? owner : parent; }

// With no living window the message goes to the queue of the calling thread, so that thread must
// be the one that pumps messages. ProcessMessage looks at the message number alone, so both routes
// are recognised.
void PostEvent(HWND window, UINT message) {
  if (window && IsWindow(window))
    PostMessageA(window, message, 0, 0);
  else
    PostThreadMessageA(GetCurrentThreadId(), message, 0, 0);
}
}  // namespace

// Runs from the message loop of the thread that called Open. It clears buttonTimer_ before the
// press, so that Close does not later kill an id that is no longer this scanner's.
void CALLBACK ButtonTimer(HWND, UINT, UINT_PTR timer, DWORD) {
  // A Windows timer repeats until it is killed; this makes it one press for one Open.
  KillTimer(nullptr, timer);
  if (g_buttonScanner) {
    g_buttonScanner->buttonTimer_ = 0;
    g_buttonScanner->PressButton();
  }
}

void VirtualScanner::PressButton() { PostEvent(Target(owner_, parent_), ButtonMessage()); }

bool VirtualScanner::Open(HWND parent, TW_IDENTITY*, TW_IDENTITY*, DataSourceEntry) {
  Log(0, 0, "-");
  if (!Check(0)) return false;
  std::string error;
  // The pictures are loaded before any state changes, so a failed Open leaves the parent, the page
  // position and the timer as they were.
  if (!LoadPaper(&error)) {
    // Only the scanner knows which of its pictures is at fault, so it says so itself and answers
    // the error that tells the user interface the user has been told.
    Log(0, 0, "paper: " + error);
    // The error text is set into the middle of the sentence, so it has to read as the name of the
    // picture.
    std::string text = "The scanner cannot read the picture " + error +
                       ".\n\nReplace it with a picture file that opens, or remove it from the "
                       "scanner's folder, and start again.";
    // The box is modal: the refusal reaches the caller only after the user has dismissed it.
    MessageBoxA(parent, text.c_str(), kScannerTitle, MB_ICONERROR | MB_OK);
    return Refuse(kIifError107);
  }
  parent_ = parent;
  nextPage_ = 0;
  // A delay of 0 means that no button press is simulated.
  if (buttonAfterMs_) {
    // A timer callback carries no user data, so the scanner is left here for ButtonTimer. There is
    // one place only: the scanner opened last gets the press.
    g_buttonScanner = this;
    // Without a window Windows picks the timer id itself, so the returned id must be kept for
    // KillTimer.
    buttonTimer_ = SetTimer(nullptr, 0, buttonAfterMs_, ButtonTimer);
  }
  return true;
}

// Succeeds without calling Check and can be repeated: a second call finds no timer and no pointer
// to clear.
bool VirtualScanner::Close() {
  Log(1, 0, "-");
  if (buttonTimer_) {
    KillTimer(nullptr, buttonTimer_);
    buttonTimer_ = 0;
  }
  // Compared first, so that closing one scanner does not take the pending press from another one
  // opened after it. Clearing it also keeps ButtonTimer from using a scanner that has gone.
  if (g_buttonScanner == this) g_buttonScanner = nullptr;
  scanPending_ = false;
  return true;
}

// Posting instead of sending lets this call return before the host is told that a transfer is
// ready. A refusal happens before the owner and callback are replaced, so those of the previous
// scan stay.
bool VirtualScanner::StartScan(HWND owner, ScanEventCallback callback) {
  Log(2, 0, callback ? "callback" : "host");
  if (!Check(2)) return false;
  uint32_t source = slots_[6].number;
  bool feeder = (source & kSourceKindMask) == kSourceFeeder ||
                (source & kSourceKindMask) == kSourcePhotoFeeder;
  // A photo print fed singly skips the test for a used-up stack, so nextPage_ is not rewound for
  // it and an empty stack is not refused here.
  bool photoPrint = photoFed_ && (source & kSourceKindMask) == kSourcePhotoFeeder;
  // With three pages and nextPage_ at 3 the stack is used up: refill_ puts it back to page 0,
  // otherwise the scan is refused. A stack without pages is refused even with refill_, since
  // rewinding would still give nothing to scan.
  if (feeder && !photoPrint && nextPage_ >= FeederPages().size()) {
    if (!refill_ || FeederPages().empty())
      return Refuse(kIifErrorFeederEmpty, kIifErrorFeederEmpty);
    nextPage_ = 0;
  }
  owner_ = owner;
  callback_ = callback;
  scanPending_ = true;
  PostEvent(Target(owner_, parent_), TransferReadyMessage());
  return true;
}

// The second half of a scan, called once the host has seen the ready event. The pending mark goes
// before RunScan, so it is cleared whether or not the scan succeeds.
bool VirtualScanner::Transfer() {
  Log(3, 0, "-");
  if (!Check(3)) return false;
  scanPending_ = false;
  return RunScan();
}

// Puts back what one pass sets for itself. The source in slot 6 and the scan area in slot 76 are
// kept; of the areas only the separate output area is dropped.
bool VirtualScanner::ResetParameters() {
  Log(4, 0, "-");
  if (!Check(4)) return false;
  outputAreaSet_ = false;
  secondImage_.reset();
  filterEntries_.clear();
  // The adjustments of the last pass go too: a pre-scan sends none of them, so it would come out
  // through the last scan's tone tables, colour matrix, brightness and contrast.
  for (uint32_t slot : {8u, 9u, 11u, 14u, 42u, 49u, 50u, 78u, 103u}) {
    // Slots that are not present are left alone, so a reset does not give the scanner values for
    // something it lacks.
    SlotState& state = slots_[slot];
    if (state.present) ApplyNotation(state, state.defaults);
  }
  // The matrix set through ColorMatrix is kept outside the slots, so the loop above does not reach
  // it.
  matrices_.erase(80);
  return true;
}

namespace {
// Only gathers handles, because the messages sent later may destroy windows while an enumeration
// would still be running. Returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectWindow(HWND window, LPARAM windows) {
  reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}
}  // namespace

// Ends the session in one of three ways chosen by endKind_: "wm_close" posts WM_CLOSE to the
// target window, "endsession" imitates a logoff and does not return, and any other text posts the
// scanner's own close request.
void VirtualScanner::EndFromOutside() {
  Log(3, 0, "ended by " + endKind_);
  HWND target = Target(owner_, parent_);
  if (endKind_ == "wm_close") {
    // WM_CLOSE needs a window, so without a target nothing is posted; there is no fallback to the
    // thread queue as in PostEvent.
    if (target) PostMessageA(target, WM_CLOSE, 0, 0);
    return;
  }
  if (endKind_ != "endsession") {
    PostEvent(target, CloseRequestMessage());
    return;
  }
  // The system asks every top-level window of the program, tells each that the session ends,
  // and ends the program once they have answered.
  std::vector<HWND> windows;
  // Collects the top-level windows of the calling thread only.
  EnumThreadWindows(GetCurrentThreadId(), &CollectWindow, reinterpret_cast<LPARAM>(&windows));
  // All windows are asked before the first is told. The answers are not looked at, so a window
  // that objects does not stop the end. SendMessage waits for each handler to finish.
  for (HWND window : windows)
    if (IsWindow(window)) SendMessageA(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
  // Checked again, since a window may have been destroyed while the question went round.
  for (HWND window : windows)
    if (IsWindow(window)) SendMessageA(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  // Does not return: no local destructors run and Close is not called from here.
  ExitProcess(0);
}

// The host passes its messages through here from its loop. TWRC_NOTDSEVENT tells it to dispatch
// the message itself, and TWMessage is then left untouched.
uint32_t VirtualScanner::ProcessMessage(TW_EVENT* event) {
  if (!event || !event->pEvent) return TWRC_NOTDSEVENT;
  const MSG* message = static_cast<const MSG*>(event->pEvent);
  // WM_NULL is turned away first, so it could not match one of the ids below even if that id were
  // 0.
  if (message->message == 0) return TWRC_NOTDSEVENT;
  if (message->message == TransferReadyMessage()) {
    Log(5, 0, "0x101");
    event->TWMessage = MSG_XFERREADY;
    return TWRC_DSEVENT;
  }
  if (message->message == ButtonMessage()) {
    Log(5, 0, "0x8002");
    event->TWMessage = kIifButtonPressed;
    return TWRC_DSEVENT;
  }
  if (message->message == CloseRequestMessage()) {
    Log(5, 0, "0x102");
    event->TWMessage = MSG_CLOSEDSREQ;
    return TWRC_DSEVENT;
  }
  return TWRC_NOTDSEVENT;
}

// Answers the range whatever the message is; arg is logged but not stored.
bool VirtualScanner::Resolution(uint32_t message, RangeRecord* range, IifValue arg) {
  Log(19, message, std::to_string(arg));
  if (!Check(19)) return false;
  SlotState& state = slots_[19];
  // A slot held as another kind is turned into a range from its defaults, which replaces what it
  // held. A slot that is already a range keeps its values.
  if (state.kind != ValueKind::kRange) {
    state.kind = ValueKind::kRange;
    ApplyNotation(state, state.defaults);
  }
  if (!range) return Refuse(kIifErrorBadValue);
  *range = state.range;
  return true;
}

// Says whether a StartScan would find paper. With three pages all taken the answer is still 1 if
// the stack refills, because StartScan rewinds it. Sources other than the feeders answer 1.
bool VirtualScanner::GetDocumentLoaded(uint32_t message, uint8_t* loaded) {
  Log(31, message, "-");
  if (!Check(31) || !loaded) return false;
  uint32_t kind = slots_[6].number & kSourceKindMask;
  bool feeder = kind == kSourceFeeder || kind == kSourcePhotoFeeder;
  // While prints are fed one at a time the stack is not put back: what is left is all there is.
  bool refills = refill_ && !photoFed_;
  *loaded = feeder ? nextPage_ < FeederPages().size() || refills : 1;
  // Overrides the refill answer, in step with StartScan, which refuses a stack without pages.
  if (feeder && FeederPages().empty()) *loaded = 0;
  return true;
}

// Any message other than kIifSet removes the callback, as does setting a null one.
bool VirtualScanner::SetProgressCallback(uint32_t message, ProgressCallback callback) {
  Log(38, message, callback ? "callback" : "-");
  if (!Check(38)) return false;
  progress_ = message == kIifSet ? callback : nullptr;
  return true;
}

// What value points to depends on the message: four bytes to read for kIifSet, four bytes to fill
// for kIifGet, a ModeListAnswer for kIifList. kIifReset works without it.
bool VirtualScanner::ModeList(uint32_t message, void* value) {
  SlotState& state = slots_[40];
  uint32_t number = 0;
  if (message == kIifSet && value) std::memcpy(&number, value, 4);
  Log(40, message, message == kIifSet ? std::to_string(number) : "-");
  if (!Check(40)) return false;
  if (message == kIifReset) {
    ApplyNotation(state, state.defaults);
    return true;
  }
  if (!value) return Refuse(kIifErrorBadValue);
  if (message == kIifList) {
    // Room for the header, the modes and one more number. With three modes that is the header, 12
    // bytes of list and 4 bytes for the current value.
    GlobalBlock block = GlobalBlock::Allocate(sizeof(ListBlockHeader) + state.list.size() * 4 + 4);
    LockedGlobal<uint8_t> data(block.Get());
    if (!data) return Refuse(kIifErrorOutOfMemory);
    ListBlockHeader header{static_cast<uint32_t>(state.list.size()), 0, 0};
    std::memcpy(data.Data(), &header, sizeof header);
    // The block's current value follows the list, so that 0 (no mode forced) can be told.
    std::memcpy(data.Data() + sizeof header, state.list.data(), state.list.size() * 4);
    std::memcpy(data.Data() + sizeof header + state.list.size() * 4, &state.number, 4);
    // Points one past the listed modes, at the extra number. With three modes the count stays 3
    // and the index is 3, so a reader must not check the index against the count.
    header.currentIndex = static_cast<uint32_t>(state.list.size());
    std::memcpy(data.Data(), &header, sizeof header);
    ModeListAnswer* answer = static_cast<ModeListAnswer*>(value);
    answer->container = 5;  // an enumeration
    // The block now belongs to the caller, who has to free it.
    answer->block = block.Release();
    return true;
  }
  if (message == kIifGet) {
    std::memcpy(value, &state.number, 4);
    return true;
  }
  // Reached by kIifSet and by messages not handled above; for those number is still 0.
  state.number = number;
  return true;
}

bool VirtualScanner::Capability75(IifValue value) { return HandleByValue(75, kIifSet, value); }

// Keeps two separate areas: the scan area in slot 76, held within the source, and the output area,
// which is set with unit 5 and not checked against the source.
bool VirtualScanner::ScanArea(uint32_t message, AreaRecord* area, uint32_t unit) {
  std::string text = "-";
  if (message == kIifSet && area)
    text = std::to_string(area->left) + "," + std::to_string(area->top) + "," +
           std::to_string(area->right) + "," + std::to_string(area->bottom) + " unit " +
           std::to_string(unit);
  Log(76, message, text);
  if (!Check(76)) return false;
  // The limits follow the source selected at the time of the call, so the source must be chosen
  // before the area.
  AreaRecord whole = SourceArea(slots_[6].number);
  SlotState& state = slots_[76];
  switch (message) {
    case kIifReset:
      state.area = whole;
      outputAreaSet_ = false;
      return true;
    case kIifList:
    case kIifGet:
      if (!area) return Refuse(kIifErrorBadValue);
      *area = message == kIifList ? whole : state.area;
      // An area without width, such as 0 to 0, counts as not set and reads as the whole source.
      if (message == kIifGet && state.area.right <= state.area.left) *area = whole;
      return true;
    case kIifSet:
      if (!area) return Refuse(kIifErrorBadValue);
      if (unit == 5) {
        outputArea_ = *area;
        outputAreaSet_ = true;
        return true;
      }
      // The tolerance lets through rounding from unit conversion: with a right limit of 8.5,
      // 8.5000005 passes and 8.50001 is refused. Empty or reversed areas are refused without
      // tolerance.
      if (area->left < -1e-6 || area->top < -1e-6 || area->right > whole.right + 1e-6 ||
          area->bottom > whole.bottom + 1e-6 || area->right <= area->left ||
          area->bottom <= area->top)
        return Refuse(kIifErrorBadValue);
      state.area = *area;
      return true;
    default:
      return Refuse(kIifErrorBadValue);
  }
}

namespace {
ColorMatrixRecord Identity() {
  ColorMatrixRecord m{};
  m.values[0] = m.values[4] = m.values[8] = 1.0;
  return m;
}

// A slightly different, regular matrix per source, so that the user interface can tell them apart.
ColorMatrixRecord SourceMatrix(uint32_t source, bool base) {
  // Each row adds up to 1, so neutral grey stays grey. For film the tint is 0.04, giving 1.08 on
  // the diagonal and -0.04 elsewhere. The base form halves the tint, so the film's base matrix
  // equals the ordinary matrix of the other sources: 1.04 and -0.02.
  ColorMatrixRecord m = Identity();
  double tint = ((source & kSourceKindMask) == kSourceFilm ? 0.04 : 0.02) * (base ? 0.5 : 1.0);
  m.values[0] = m.values[4] = m.values[8] = 1.0 + 2 * tint;
  m.values[1] = m.values[2] = m.values[3] = m.values[5] = m.values[6] = m.values[7] = -tint;
  return m;
}
}  // namespace

// Setting and reading are separate: a set matrix is stored under 80, while a read answers the
// matrix of the selected source even after a set.
bool VirtualScanner::ColorMatrix(uint32_t message, ColorMatrixRecord* matrix) {
  Log(80, message, "-");
  if (!Check(80)) return false;
  uint32_t source = slots_[6].number;
  if (message == kIifReset) {
    matrices_.erase(80);
    return true;
  }
  if (!matrix) return Refuse(kIifErrorBadValue);
  if (message == kIifSet) {
    matrices_[80] = *matrix;
    return true;
  }
  *matrix = SourceMatrix(source, false);
  return true;
}

// The previous image is dropped before anything else, so a message other than kIifSet, a null
// record or a null image leaves none.
bool VirtualScanner::Capability87(uint32_t message, AreaImageRecord* record) {
  Log(87, message, "-");
  if (!Check(87)) return false;
  areaImage_.clear();
  if (message != kIifSet || !record) return true;
  // The record starts with the area's bitmap in global memory; the caller may free it at once.
  HGLOBAL image = record->image;
  if (!image) return true;
  LockedGlobal<uint8_t> data(image);
  if (!data) return Refuse(kIifErrorBadValue);
  // GlobalSize may be larger than the size asked for at allocation, so the copy can carry extra
  // bytes after the bitmap.
  areaImage_.assign(data.Data(), data.Data() + GlobalSize(image));
  BITMAPINFOHEADER header{};
  // A block shorter than the header is kept but its size is not logged.
  if (areaImage_.size() >= sizeof header) {
    std::memcpy(&header, areaImage_.data(), sizeof header);
    Log(87, message,
        "bitmap " + std::to_string(header.biWidth) + "x" + std::to_string(header.biHeight));
  }
  return true;
}

// Setting and resetting are accepted without storing anything; a read answers the base matrix of
// the selected source.
bool VirtualScanner::Capability88(uint32_t message, ColorMatrixRecord* matrix) {
  Log(88, message, "-");
  if (!Check(88)) return false;
  if (message == kIifReset || message == kIifSet) return true;
  if (!matrix) return Refuse(kIifErrorBadValue);
  *matrix = SourceMatrix(slots_[6].number, true);
  return true;
}

bool VirtualScanner::GetCloseRequest(uint32_t message, TW_EVENT* event) {
  Log(82, message, "-");
  // Fires on one poll only: with closeAfterPolls_ at 3 the third call reports the request and the
  // fourth does not. The count goes up before event is tested, so a null event on that poll uses
  // the request up. At 0 nothing is counted.
  if (closeAfterPolls_ && ++closePolls_ == closeAfterPolls_ && event) {
    Log(82, message, "close request");
    event->TWMessage = MSG_CLOSEDSREQ;
  }
  return true;
}

// Reading an error does not clear it.
uint32_t VirtualScanner::GetLastError() { return lastError_; }
uint32_t VirtualScanner::GetLastDeviceError() { return lastDevice_; }

// Returns a block the caller must free, or null when memory runs out. The default is also entered
// as the current choice; defaultIndex is not checked against the number of codes.
HGLOBAL MakeCodeBlock(const std::vector<uint32_t>& codes, uint32_t defaultIndex) {
  GlobalBlock block = GlobalBlock::Allocate(sizeof(ListBlockHeader) + codes.size() * 4);
  LockedGlobal<uint8_t> data(block.Get());
  if (!data) return nullptr;
  ListBlockHeader header{static_cast<uint32_t>(codes.size()), defaultIndex, defaultIndex};
  std::memcpy(data.Data(), &header, sizeof header);
  // The data pointer of an empty vector may be null, which memcpy does not allow even for zero
  // bytes.
  if (!codes.empty()) std::memcpy(data.Data() + sizeof header, codes.data(), codes.size() * 4);
  return block.Release();
}

// Both outputs are optional and do not depend on the message. The caller owns the block put into
// arg, and has to expect null there if the allocation failed.
bool VirtualScanner::Capability94(uint32_t message, uint32_t* value, void* arg) {
  Log(94, message, "-");
  if (!Check(94)) return false;
  if (value) *value = 4;  // four film sizes
  // The codes run from 0, so that the default's position is its code too.
  if (arg) *static_cast<HGLOBAL*>(arg) = MakeCodeBlock({0, 1, 2, 3, 4}, 1);
  return true;
}

// Check alone decides the answer: the arguments are ignored and nothing is written through the
// pointers.
bool VirtualScanner::Capability95(uint32_t message, IifValue, IifValue, IifValue, void*, void*) {
  Log(95, message, "-");
  return Check(95);
}

bool VirtualScanner::Capability96(uint32_t message, IifValue, IifValue, IifValue, void*, void*,
                                  void*) {
  Log(96, message, "-");
  return Check(96);
}

bool VirtualScanner::Capability104(IifValue source) {
  Log(104, kIifSet, std::to_string(source));
  if (!Check(104)) return false;
  // Selects the source whose infrared channel slot 63 reports. Only the film unit has one; the
  // flatbed of the same scanner answers a resolution limit of 0.
  SlotState& ice = slots_[63];
  // Decided by the model, not by the source asked for, so a film scanner keeps the slot even when
  // its flatbed is chosen.
  ice.present = model_ == Model::kFilm;
  if (ice.present) {
    // The defaults come first, because they would otherwise overwrite the 0 set for the flatbed.
    // They also bring the limit back when film is chosen again.
    ApplyNotation(ice, ice.defaults);
    if ((source & kSourceKindMask) != kSourceFilm) ice.real = 0.0;
  }
  return true;
}

bool VirtualScanner::Capability105(uint32_t message, IifValue value) {
  return HandleByValue(105, message, value);
}

bool VirtualScanner::PreviewRect(uint32_t message, PreviewRectRecord* record) {
  Log(108, message, "-");
  if (!Check(108)) return false;
  if (!record) return Refuse(kIifErrorBadValue);
  *record = PreviewRectRecord{};
  DtrPreviewInfo& info = record->info;
  info.modelId = slots_[34].number;
  // The connected unit follows the model and the scanned unit the source: a film scanner using its
  // flatbed answers 1 and 0.
  info.connectedUnitType = model_ == Model::kFilm ? 1 : 0;
  info.scannedUnitType = (slots_[6].number & kSourceKindMask) == kSourceFilm ? 1 : 0;
  // The upper half of the source number: 0x00030001 gives 3.
  info.documentSource = static_cast<uint16_t>(slots_[6].number >> 16);
  info.lightPath = info.scannedUnitType;
  return true;
}

// Defines a member that hands the last preview to AnswerDetection. Rows are packed at three bytes
// a pixel without padding, and the pixel pointer is null when there is no preview. It points into
// preview_, so it must not be kept after a new preview replaces the buffer.
#define VK_DETECTION_SLOT(slot, name)                                          \
  bool VirtualScanner::name(uint32_t message, void* value) {                   \
    Log(slot, message, "-");                                                   \
    if (!Check(slot)) return false;                                            \
    DetectionInput input{preview_.rgb.empty() ? nullptr : preview_.rgb.data(), \
                         preview_.width,                                       \
                         preview_.height,                                      \
                         preview_.width * 3,                                   \
                         previewDpi_,                                          \
                         slots_[6].number};                                    \
    return AnswerDetection(input, slot, message, value);                       \
  }
// The slot number is what tells these members apart in AnswerDetection; the name is not passed on.
VK_DETECTION_SLOT(109, DetectDocuments)
VK_DETECTION_SLOT(110, GetDetectionResult)
VK_DETECTION_SLOT(111, Capability111)
VK_DETECTION_SLOT(112, Capability112)
VK_DETECTION_SLOT(113, Capability113)
VK_DETECTION_SLOT(114, Capability114)
#undef VK_DETECTION_SLOT

bool VirtualScanner::TextEnhance(uint32_t message, void* value) {
  // Four bytes are read on a set but only two are written on a read, so the caller's buffer may be
  // a 16-bit one. A stored 65537 therefore reads back as 1.
  SlotState& state = slots_[116];
  uint32_t number = 0;
  if (message == kIifSet && value) std::memcpy(&number, value, 4);
  Log(116, message, message == kIifSet ? std::to_string(number) : "-");
  if (!Check(116)) return false;
  if (message == kIifReset) {
    state.number = 0;
    return true;
  }
  if (!value) return Refuse(kIifErrorBadValue);
  if (message == kIifSet) {
    state.number = number;
  } else {
    // Read as the 16-bit default of a marquee.
    uint16_t current = static_cast<uint16_t>(state.number);
    std::memcpy(value, &current, 2);
  }
  return true;
}

// Answers the low byte of the slot whatever which is.
bool VirtualScanner::Capability123(uint32_t message, IifValue which, uint8_t* value) {
  Log(123, message, std::to_string(which));
  if (!Check(123)) return false;
  if (value) *value = static_cast<uint8_t>(slots_[123].number);
  return true;
}

bool VirtualScanner::Capability128(uint32_t message, uint32_t* value) {
  Log(128, message, "-");
  if (!Check(128)) return false;
  if (!value) return Refuse(kIifErrorBadValue);
  // With five pages and nextPage_ at 2 the answer is 3. The comparison keeps the unsigned
  // subtraction from wrapping. A refill is not counted, so this can be 0 while GetDocumentLoaded
  // still answers 1.
  size_t pages = FeederPages().size();
  *value = static_cast<uint32_t>(nextPage_ < pages ? pages - nextPage_ : 0);
  return true;
}

bool VirtualScanner::ColorFilterEntries(uint32_t message, ColorFilterEntryList* list) {
  Log(147, message, "-");
  if (!Check(147)) return false;
  // Cleared for every message that passes Check, so a kIifSet replaces the old entries and any
  // other message just removes them.
  filterEntries_.clear();
  if (message == kIifSet && list) {
    // The list is packed to two bytes, so its count is read by value: std::min would bind a
    // reference to a field that need not lie on a four-byte boundary.
    const uint32_t listed = list->count;
    // At most five entries are taken: a list of 8 gives 5.
    uint32_t count = std::min<uint32_t>(listed, 5);
    const ColorFilterEntry* entries = list->entries;
    if (entries) filterEntries_.assign(entries, entries + count);
    Log(147, message, std::to_string(count) + " entries");
  }
  return true;
}

bool VirtualScanner::SecondImageParameters(uint32_t message, SecondImageRecord* record) {
  // The log names the record's choices: type code, drop-out channel, drop-out and colour-enhance
  // filters.
  std::string logged = "-";
  if (message == kIifSet && record) {
    const uint32_t type = record->imageTypeId;
    const uint32_t channel = record->dropOutChannel;
    const uint32_t dropOut = record->dropOutId;
    const uint32_t enhance = record->colorEnhanceId;
    logged = std::to_string(type) + " " + std::to_string(channel) + " " + std::to_string(dropOut) +
             " " + std::to_string(enhance);
  }
  Log(160, message, logged);
  if (!Check(160)) return false;
  // The record is copied whole. A set with a null record, like any message other than kIifSet and
  // kIifReset, leaves the stored one in place.
  if (message == kIifSet && record)
    secondImage_ = *record;
  else if (message == kIifReset)
    secondImage_.reset();
  return true;
}

// A null value is accepted and then changes nothing. The three reading messages all answer the
// current number.
bool VirtualScanner::QuietMode(uint32_t message, uint32_t* value) {
  Log(169, message, message == kIifSet && value ? std::to_string(*value) : "-");
  if (!Check(169)) return false;
  SlotState& state = slots_[169];
  if (message == kIifSet && value) state.number = *value;
  if ((message == kIifList || message == kIifGet || message == kIifReadMore) && value)
    *value = state.number;
  return true;
}

// The answer is the same for any film value, which is only logged.
bool VirtualScanner::Capability172(IifValue film, void* reply) {
  Log(172, 0, std::to_string(film));
  if (!Check(172)) return false;
  if (!reply) return Refuse(kIifErrorBadValue);
  // The default tone of paper, on the glass and in the feeder (set 1) alike: the whole range of
  // 8-bit levels, gamma 1.0 and the plain curves.
  DefaultToneRecord tone{};
  constexpr uint16_t kHilight = 255, kShadow = 0, kGamma = 100;
  tone.redHilightIn = tone.redHilightOut = kHilight;
  tone.greenHilightIn = tone.greenHilightOut = kHilight;
  tone.blueHilightIn = tone.blueHilightOut = kHilight;
  tone.redShadowIn = tone.redShadowOut = kShadow;
  tone.greenShadowIn = tone.greenShadowOut = kShadow;
  tone.blueShadowIn = tone.blueShadowOut = kShadow;
  tone.redGamma = tone.greenGamma = tone.blueGamma = kGamma;
  tone.hilightCurveCode = kFitHilightPlain;
  tone.shadowCurveCode = kFitShadowPlain;
  // The reply is untyped, so the caller must provide room for a whole DefaultToneRecord. Fields
  // not set above are written as 0.
  std::memcpy(reply, &tone, sizeof tone);
  return true;
}
