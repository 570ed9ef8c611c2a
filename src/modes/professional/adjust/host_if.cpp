/*
 * Serves as the go-between for the image-control plug-in and the professional mode pane. Loading
 * hands the plug-in a guarded face of the host; from then on the plug-in reads and writes blocks
 * of adjustments by value id, and they land in the pane's current marquee. A write is followed by
 * a refresh that rebuilds tables through the pane and g_FIT. Tool windows are opened and closed
 * through one table of rows, with their handles kept in the host and their positions in
 * g_Settings. The plug-in must be loaded before a window can open, and releasing it closes the
 * windows first.
 */
#include "modes/professional/adjust/host_if.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/filters/library_anchor.h"
#include "imaging/preview/preview_image.h"
#include "imaging/tables/fit.h"
#include "modes/professional/adjust/adjust_pane.h"
#include "modes/professional/adjust/settings_ids.h"
#include "platform/guard.h"
#include "platform/module.h"
#include "preview/marquee/marq_ctl.h"
#include "scanning/scan_base.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/globals.h"
#include "util/help.h"

namespace {

/// The tool buttons of the colour pane, which open the windows as the commands do.
enum ToolButton : uint32_t {
  kButtonLevels = 1014,
  kButtonToneCurve = 1047,
  kButtonImageControl = 1006,
  kButtonPalette = 1183,
};

/// The help topics of the four tool windows.
enum ToolHelp : uint32_t {
  kHelpLevels = 2304,
  kHelpToneCurve = 4352,
  kHelpImageControl = 4096,
  kHelpPalette = 4864,
};

using PositionGetter = bool (CRegistory::*)(int32_t*, int32_t*);
using PositionSetter = bool (CRegistory::*)(HWND);

/// A tool window: how it is asked for and where it opens when no position is stored.
struct ToolRow {
  // Names the window to the plug-in and also picks the host's handle slot in WindowSlot, so a new
  // row needs a case there and in ToolWindow too.
  uint32_t kind;
  uint32_t command;
  uint32_t button;
  // Member pointers rather than calls, because g_Settings may be null or change while the table is
  // constant; they are applied only after a null check.
  PositionGetter get;
  PositionSetter set;
  // Also the starting value handed to the getter, so it stands whenever the getter leaves its
  // arguments alone.
  POINT fallback;
};

// The fallback positions step 50 to the right from row to row, so windows opened for the first
// time do not cover each other exactly. The row order is also the order in which
// CloseAllToolWindows closes them.
constexpr ToolRow kTools[] = {
    {kToolLevelAdjustment,
     kCommandOpenLevels,
     kButtonLevels,
     &CRegistory::GetLevelAdjustmentPosition,
     &CRegistory::SetLevelAdjustmentPosition,
     {50, 50}},
    {kToolToneCorrection,
     kCommandOpenToneCurve,
     kButtonToneCurve,
     &CRegistory::GetToneCorrectionPosition,
     &CRegistory::SetToneCorrectionPosition,
     {100, 50}},
    {kToolImageControl,
     kCommandOpenImageControl,
     kButtonImageControl,
     &CRegistory::GetImageControlPosition,
     &CRegistory::SetImageControlPosition,
     {150, 50}},
    {kToolColorPalette,
     kCommandOpenPalette,
     kButtonPalette,
     &CRegistory::GetColorPalettePosition,
     &CRegistory::SetColorPalettePosition,
     {200, 50}},
};

const ToolRow* ToolByKind(uint32_t kind) {
  for (const ToolRow& row : kTools) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

// Accepts either number for the same window: 1014 matches the button of the first row and yields
// the levels tool, as kCommandOpenLevels does through the command column. The two sets of codes
// must stay disjoint, since the first matching row wins. An unknown code gives null.
const ToolRow* ToolByCode(uint32_t code) {
  for (const ToolRow& row : kTools) {
    if (row.command == code || row.button == code) return &row;
  }
  return nullptr;
}

// The block views of the marquee: the levels are the first 92 bytes of its adjustments, the tone
// curves the 560 from the curve name on.
LevelBlock* LevelsOf(MarqueeAdjustments& a) { return reinterpret_cast<LevelBlock*>(&a); }
ToneCurveBlock* CurvesOf(MarqueeAdjustments& a) {
  return reinterpret_cast<ToneCurveBlock*>(&a.toneCurveName);
}
// The curve view is a cast onto the marquee's own fields, so the block has to end exactly where
// the colour fields begin. If either record changes size, a copy through the view would run into
// colorBrightness or stop short of it; this stops the build instead.
static_assert(offsetof(MarqueeAdjustments, toneCurveName) + sizeof(ToneCurveBlock) ==
              offsetof(MarqueeAdjustments, colorBrightness));
// The mark is cleared through the curve view but belongs to the marquee, so both names must reach
// the same bytes.
static_assert(offsetof(MarqueeAdjustments, toneCurveName) +
                  offsetof(ToneCurveBlock, autoExposureMark) ==
              offsetof(MarqueeAdjustments, autoExposureMark));

// The counterpart of ColorBlockOf. RebuildTables relies on the two covering the same six values to
// put a marquee back as it was.
void CopyColorBlock(const ColorBlock& in, MarqueeAdjustments* a) {
  a->colorBrightness = in.brightness;
  a->colorContrast = in.contrast;
  a->saturation = in.saturation;
  a->rColorBalance = in.colorBalance[0];
  a->gColorBalance = in.colorBalance[1];
  a->bColorBalance = in.colorBalance[2];
}

ColorBlock ColorBlockOf(const MarqueeAdjustments& a) {
  return {a.colorBrightness,
          a.colorContrast,
          a.saturation,
          {a.rColorBalance, a.gColorBalance, a.bColorBalance}};
}

/// A curve from the plug-in, with its point count kept within the record.
void CopyCurve(const ToneCurve& in, ToneCurve* out) {
  *out = in;
  // The count comes from outside and is later used as the length of the point list. A count of
  // kMaxCurvePoints + 1 is stored as kMaxCurvePoints; smaller ones, zero included, pass unchanged.
  const uint16_t count = out->count;
  out->count = count > kMaxCurvePoints ? kMaxCurvePoints : count;
}

// Copies the block whole, then repairs the parts that could mislead a reader: the name gets a
// terminator in its last byte and each of the four curves gets its count limited.
void CopyCurves(const ToneCurveBlock& in, ToneCurveBlock* out) {
  *out = in;
  out->name[sizeof(out->name) - 1] = '\0';
  CopyCurve(in.masterCurve, &out->masterCurve);
  for (int i = 0; i < 3; ++i) CopyCurve(in.channelCurves[i], &out->channelCurves[i]);
}

void CopyLevels(const LevelSettings in[3], MarqueeAdjustments* a) {
  for (int i = 0; i < 3; ++i) a->levels[i] = in[i];
}

// Zeroes the block first so that no stale bytes reach the plug-in. The copy takes the full size of
// the target path, so the source path must be at least that long; a path that fills it loses its
// last character to the terminator.
void FillKeyBlock(const RegistryKeyPath& key, RegistryKeyBlock* out) {
  *out = {};
  out->root = key.root;
  std::memcpy(out->path, key.path, sizeof(out->path));
  out->path[sizeof(out->path) - 1] = '\0';
}

}  // namespace

// The plug-in never deletes its host: the host's owner does.
CHostInterface* GuardedPlugInHost::DeleteThis(uint32_t) { return this; }
uint32_t GuardedPlugInHost::GetValue(uint32_t id, void* buffer) {
  return GuardEntry<uint32_t>(kHostNotAvailable, [&] { return host_.GetValue(id, buffer); });
}
uint32_t GuardedPlugInHost::SetValue(uint32_t id, const void* buffer) {
  return GuardEntry<uint32_t>(kHostNotAvailable, [&] { return host_.SetValue(id, buffer); });
}
uint32_t GuardedPlugInHost::SetToolStateA(uint32_t value) {
  return GuardEntry<uint32_t>(kHostNotAvailable, [&] { return host_.SetToolStateA(value); });
}
uint32_t GuardedPlugInHost::SetToolStateB(uint32_t value) {
  return GuardEntry<uint32_t>(kHostNotAvailable, [&] { return host_.SetToolStateB(value); });
}
uint32_t GuardedPlugInHost::RebuildTables(LutSet* tables, uint32_t keepAdjustments) {
  return GuardEntry<uint32_t>(kHostNotAvailable,
                              [&] { return host_.RebuildTables(tables, keepAdjustments); });
}
uint32_t GuardedPlugInHost::PickPreviewColor(uint32_t color[3], uint32_t mode, uint32_t extra) {
  return GuardEntry<uint32_t>(kHostNotAvailable,
                              [&] { return host_.PickPreviewColor(color, mode, extra); });
}
uint32_t GuardedPlugInHost::GetImageInfo(ImageInfo54** out, uint32_t fromRecord) {
  return GuardEntry<uint32_t>(kHostNotAvailable,
                              [&] { return host_.GetImageInfo(out, fromRecord); });
}
uint32_t GuardedPlugInHost::Command(uint32_t command, uint32_t ignored) {
  return GuardEntry<uint32_t>(kHostNotAvailable, [&] { return host_.Command(command, ignored); });
}
uint32_t GuardedPlugInHost::TransformColor(const uint32_t in[3], uint32_t out[3],
                                           uint32_t ignored) {
  return GuardEntry<uint32_t>(kHostNotAvailable,
                              [&] { return host_.TransformColor(in, out, ignored); });
}
uint32_t GuardedPlugInHost::AdjustSpecifiedColor(const FitParam* source, uint32_t a, int32_t b,
                                                 uint32_t c, int32_t d, uint32_t ignored) {
  return GuardEntry<uint32_t>(
      kHostNotAvailable, [&] { return host_.AdjustSpecifiedColor(source, a, b, c, d, ignored); });
}

// The pane pointer and the owned pane are separate arguments: the host works through pane_ alone,
// and ownedCalls_ merely keeps an object alive for the host's lifetime. A pane passed without
// ownership must outlive the host.
CHostIF::CHostIF(AdjustPane* pane, HWND ownerWindow, ModeScanSettings* settings,
                 std::unique_ptr<AdjustPane> ownedCalls)
    : ownedCalls_(std::move(ownedCalls)),
      pane_(pane),
      settings_(settings),
      ownerWindow_(ownerWindow) {}

// Defined here because the unique_ptr member needs the complete AdjustPane to delete it, and the
// header only declares that class.
CHostIF::~CHostIF() = default;

// Bit 0 of the flags asks for deletion, so 1 and 3 delete while 0 and 2 return the host untouched.
// After a null answer the caller must not use the host again; it must have been created with new.
CHostInterface* CHostIF::DeleteThis(uint32_t flags) {
  if (flags & 1) {
    delete this;
    return nullptr;
  }
  return this;
}

// Several plug-in results share one program error, so the mapping cannot be reversed. Anything not
// listed, success included, becomes kErrorNone; a caller for whom an unknown result matters has to
// check it, as LoadPlugInFrom does.
ErrorCode CHostIF::MapPlugInResult(uint32_t result) {
  switch (result) {
    case kPlugInNoMemory:
      return kErrorGeneral;
    case kPlugInBadArgument:
    case kPlugInNotSupported:
      return kErrorFileOperation;
    case kPlugInNoResource:
      return kErrorCancelled;
    case kPlugInNotReady:
      return kErrorReported;
    default:
      return kErrorNone;
  }
}

int32_t CHostIF::LoadPlugIn() {
  // The plug-in lies beside the library this code is linked into.
  std::string folder = ImagingLibraryFolder();
  if (folder.empty()) return kErrorScannerLibrary;
  return LoadPlugInFrom(folder);
}

// The file name is appended directly, so the folder must end with its separator. Both exports are
// looked up before either is called, which means a library lacking one is never started.
ErrorCode CHostIF::LoadPlugInFrom(const std::string& folder) {
  plugInModule_.Reset(LoadLibraryByPath(folder + "VkImgCtl.dll"));
  if (!plugInModule_) return kErrorScannerLibrary;
  auto version = FindExport<GetPlugInVersionFunction>(plugInModule_.Get(), "GetPlugInVersion");
  auto initialize = FindExport<InitializePlugInFunction>(plugInModule_.Get(), "InitializePlugIn");
  if (!version || !initialize) return kErrorScannerLibrary;
  // Called ahead of initialization; its answer is not used.
  version();
  // The plug-in gets the guarded face, not this object, so its calls back pass through GuardEntry.
  // Success needs both a good result and an interface in plugIn_; one without the other counts as
  // failure.
  uint32_t result = initialize(&guarded_, &plugIn_, g_Instance, 1);
  if (result == kPlugInOk && plugIn_) return kErrorNone;
  // The other methods take a non-null plugIn_ as proof of a started plug-in, so whatever a failed
  // start left there is dropped.
  plugIn_ = nullptr;
  // A failure the table does not know must not read as success.
  ErrorCode code = MapPlugInResult(result);
  return code == kErrorNone ? kErrorReported : code;
}

ErrorCode CHostIF::ReleasePlugIn() {
  // Tests the module rather than plugIn_, so a library whose start failed is still finalized and
  // freed. A second call finds no module and returns kErrorNone.
  if (!plugInModule_) return kErrorNone;
  // Must come first: closing uses both the plug-in interface and the live windows whose positions
  // are stored.
  CloseAllToolWindows();
  uint32_t result = kPlugInOk;
  // The export is optional here; without it the result stays kPlugInOk, which maps to kErrorNone.
  if (auto finalize = FindExport<FinalizePlugInFunction>(plugInModule_.Get(), "FinalizePlugIn")) {
    result = finalize();
  }
  // Cleared before the module goes, because the interface's code lives in that module and a later
  // call through the pointer would jump into unloaded memory.
  plugIn_ = nullptr;
  plugInModule_.Reset();
  return MapPlugInResult(result);
}

// Gives the address of the handle member, not its value: OpenWindow receives it so that the
// plug-in can fill it in. Host code itself only ever sets these handles to null, so the host must
// stay at its address while the plug-in may write there.
HWND* CHostIF::WindowSlot(uint32_t kind) {
  switch (kind) {
    case kToolLevelAdjustment:
      return &levelWindow_;
    case kToolToneCorrection:
      return &toneWindow_;
    case kToolImageControl:
      return &imageControlWindow_;
    case kToolColorPalette:
      return &paletteWindow_;
    default:
      return nullptr;
  }
}

HWND CHostIF::ToolWindow(uint32_t kind) const {
  switch (kind) {
    case kToolLevelAdjustment:
      return levelWindow_;
    case kToolToneCorrection:
      return toneWindow_;
    case kToolImageControl:
      return imageControlWindow_;
    case kToolColorPalette:
      return paletteWindow_;
    default:
      return nullptr;
  }
}

// An unknown code leaves the result at kPlugInBadArgument, which is reported as
// kErrorFileOperation. With a started plug-in the pane's scan button is updated whether or not the
// window opened.
ErrorCode CHostIF::OpenToolWindow(uint32_t code) {
  if (!plugIn_) return kErrorReported;
  uint32_t result = kPlugInBadArgument;
  if (const ToolRow* tool = ToolByCode(code)) {
    POINT position = tool->fallback;
    if (g_Settings) {
      // Filled with the fallback before the getter runs, since its return value is not looked at.
      // For button 1047 with nothing stored, and a getter that then writes nothing, the window
      // opens at 100, 50.
      int32_t x = position.x;
      int32_t y = position.y;
      (g_Settings->*tool->get)(&x, &y);
      position = {x, y};
    }
    result = plugIn_->OpenWindow(tool->kind, ownerWindow_, WindowSlot(tool->kind), &position);
  }
  if (pane_) pane_->UpdateMainScanButton();
  return MapPlugInResult(result);
}

// Returns false when the kind is unknown or no window is held, so closing twice does no harm.
// Unlike CloseToolWindow it leaves the activation alone, which lets CloseAllToolWindows close
// several windows and activate the owner once.
bool CHostIF::CloseQuietly(uint32_t kind) {
  HWND* slot = WindowSlot(kind);
  if (!slot || !*slot) return false;
  const ToolRow* tool = ToolByKind(kind);
  // The position is read from the window itself, so this has to precede CloseWindow. The IsWindow
  // test skips a handle whose window is already gone, which would have no position to store.
  if (g_Settings && tool && IsWindow(*slot)) (g_Settings->*tool->set)(*slot);
  if (plugIn_) plugIn_->CloseWindow(kind);
  *slot = nullptr;
  // The picked point belongs to the palette window, so it goes when that window does.
  if (kind == kToolColorPalette && pane_) pane_->ClearPickedPoint();
  return true;
}

void CHostIF::ActivateOwner() {
  if (pane_) pane_->UpdateMainScanButton();
  // SetActiveWindow works on top-level windows, while the owner may be a child page; GA_ROOT
  // climbs to the window that can be activated.
  if (ownerWindow_ && IsWindow(ownerWindow_)) SetActiveWindow(GetAncestor(ownerWindow_, GA_ROOT));
}

void CHostIF::CloseToolWindow(uint32_t kind) {
  CloseQuietly(kind);
  ActivateOwner();
}

void CHostIF::CloseAllToolWindows() {
  for (const ToolRow& tool : kTools) CloseQuietly(tool.kind);
  ActivateOwner();
}

void CHostIF::EnableToolWindows(BOOL enable) {
  for (HWND window : {levelWindow_, toneWindow_, imageControlWindow_, paletteWindow_}) {
    // The handles are not cleared when a window is destroyed by other means, hence the IsWindow
    // test besides the null test.
    if (window && IsWindow(window)) EnableWindow(window, enable);
  }
}

void CHostIF::PreTranslateMessage(MSG* message, uint16_t* handled, uint16_t* ignored) {
  (void)ignored;
  // Only ever sets the flag to 1 and never resets it, so the caller must start it at 0 to tell the
  // two cases apart.
  if (plugIn_ && message && plugIn_->PreTranslateMessage(message) == 1 && handled) *handled = 1;
}

void CHostIF::NotifyChanged() {
  if (plugIn_) plugIn_->Refresh();
}

// Without settings the kind is 0, which SetValue treats as a colour type when it decides on the
// gray balance.
uint32_t CHostIF::ImageTypeKind() const { return settings_ ? ImageTypeKindOf(*settings_) : 0; }

// Blocks handed out.

uint32_t CHostIF::GetValue(uint32_t id, void* buffer) {
  if (!buffer) return kHostNotAvailable;
  // The first switch answers the values that need no marquee. The five that need one break out of
  // it to share a single lookup, and an unknown id is refused before the marquee is asked for. A
  // new marquee value must be listed in both switches.
  switch (id) {
    case kValueColorKind: {
      uint32_t kind = ImageTypeKind();
      // For these two kinds the buffer is left as the caller had it, although the answer is
      // kHostDone.
      if (kind == kImageTypeHalftone || kind == kImageTypeBlackWhite) return kHostDone;
      *static_cast<uint32_t*>(buffer) = (kind == 3 || kind == kImageTypeGray8) ? 1 : 0;
      return kHostDone;
    }
    case kValueMachineKey:
    case kValueUserKey:
      if (!g_Settings) return kHostNotAvailable;
      FillKeyBlock(id == kValueMachineKey ? g_Settings->MachineKey() : g_Settings->UserKey(),
                   static_cast<RegistryKeyBlock*>(buffer));
      return kHostDone;
    case kValuePaletteAvailable:
      *static_cast<uint8_t*>(buffer) = pane_ && pane_->IsColorPaletteAvailable() ? 1 : 0;
      return kHostDone;
    case kValuePalette:
      if (!pane_) return kHostNotAvailable;
      pane_->GetPalette(static_cast<ColorPaletteBlock*>(buffer));
      return kHostDone;
    case kValuePickedColor:
      return pane_ && pane_->PickedColor(static_cast<uint32_t*>(buffer)) ? kHostDone
                                                                         : kHostNotAvailable;
    case kValueSourceRange: {
      uint16_t range[4] = {};
      if (!g_ScanInf || !settings_ || !g_ScanInf->GetSourceRange(settings_->fastScan, range)) {
        return kHostNotAvailable;
      }
      *static_cast<SourceRange*>(buffer) = {range[0], range[1], range[2], range[3]};
      return kHostDone;
    }
    case kValueLevels:
    case kValueColor:
    case kValueFitParam:
    case kValueToneCurves:
    case kValueColorPick:
      break;
    default:
      return kHostUnknownValue;
  }
  MarqueeRecord* marquee = pane_ ? pane_->CurrentMarquee() : nullptr;
  if (!marquee) return kHostNotAvailable;
  MarqueeAdjustments& a = marquee->Adjustments;
  switch (id) {
    case kValueLevels:
      std::memcpy(buffer, LevelsOf(a), sizeof(LevelBlock));
      return kHostDone;
    case kValueColor:
      *static_cast<ColorBlock*>(buffer) = ColorBlockOf(a);
      return kHostDone;
    case kValueFitParam:
      // This value cannot be built without g_FIT, whereas the pick block below merely leaves its
      // parameters zeroed in that case.
      if (!g_FIT) return kHostNotAvailable;
      g_FIT->MakeFitParam(marquee, static_cast<FitParam*>(buffer));
      return kHostDone;
    case kValueToneCurves:
      std::memcpy(buffer, CurvesOf(a), sizeof(ToneCurveBlock));
      return kHostDone;
    default:
      break;
  }
  // Reached only for kValueColorPick. The block is filled as far as possible even when no colour
  // is picked; the return value alone tells whether pick->color is meaningful.
  auto* pick = static_cast<ColorPickBlock*>(buffer);
  *pick = {};
  bool picked = pane_->PickedColor(pick->color);
  if (g_FIT) g_FIT->MakeFitParam(marquee, &pick->param);
  MarqueeColorMatrix(marquee, pick->colorMatrix);
  if (g_ScanInf && settings_) {
    g_ScanInf->GetBaseColorMatrix(DocumentTypeIdOf(*settings_), FilmTypeIdOf(*settings_),
                                  pick->baseMatrix);
  }
  return picked ? kHostDone : kHostNotAvailable;
}

// Leaves a usable matrix in every case: without g_ScanInf or settings it is the identity and the
// answer is false. Otherwise the scanner's matrix is converted for the marquee and the saturation
// is worked in last. Entries run row by row, so out[3] to out[5] make the green output.
bool CHostIF::MarqueeColorMatrix(MarqueeRecord* marquee, double out[9]) {
  static constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::copy(kIdentity, kIdentity + 9, out);
  if (!g_ScanInf || !settings_) return false;
  if (!g_ScanInf->GetColorMatrix(DocumentTypeIdOf(*settings_), DocumentSourceIdOf(*settings_),
                                 FilmTypeIdOf(*settings_), 1, out)) {
    // A failed lookup may have written part of the matrix, so the identity is restored before the
    // later steps build on it.
    std::copy(kIdentity, kIdentity + 9, out);
  }
  if (g_FIT) g_FIT->ConvertColorMatrix(marquee, out);
  MakeSaturationMatrix(marquee->Adjustments.saturation, out);
  return true;
}

// Blocks taken back.

void CHostIF::ClearAutoExposureMark(MarqueeRecord* marquee) {
  ToneCurveBlock* curves = CurvesOf(marquee->Adjustments);
  // Notifies only when the mark really changes, which spares the plug-in a refresh on each later
  // edit. SetValue calls this after storing the new values, so a plug-in that reads back during
  // Refresh gets those.
  if (curves->autoExposureMark != 1) return;
  curves->autoExposureMark = 0;
  NotifyChanged();
}

// Rebuilds the tables of the current frame's own image record, which are separate from the
// marquee's. It uses pane_ unchecked: callers must already have obtained a marquee from the pane.
void CHostIF::CommonEnd(bool keepPickedPoint) {
  CMarqCtl* frame = pane_->CurrentFrame();
  if (frame && g_FIT) {
    FitParam param{};
    g_FIT->MakeFitParamEx(&frame->ImageRecord, &param);
    g_FIT->MakeFit3Lut(&param, &frame->ImageRecord.Luts, 1);
  }
  pane_->UpdateResetButton(0);
  if (!keepPickedPoint) pane_->ClearPickedPoint();
}

// The refresh for level edits, which leave AutoExposureFlag as it was. While the flag is 1 the
// scan tables are made anew before UpdateLuts, and the shown settings follow afterwards.
void CHostIF::RefreshA(MarqueeRecord* marquee) {
  if (marquee->AutoExposureFlag == 1) {
    pane_->MakeScanLuts(1, 0);
    pane_->UpdateLuts(1, 0);
    pane_->ShowMarqueeSettings(nullptr, 0);
  } else {
    pane_->UpdateLuts(1, 0);
  }
  CommonEnd(false);
}

// The lighter refresh, which does not remake the scan tables whatever AutoExposureFlag says. The
// colour and curve edits clear that flag before they come here.
void CHostIF::RefreshB(MarqueeRecord* marquee, bool keepPickedPoint) {
  (void)marquee;
  pane_->UpdateLuts(1, 0);
  CommonEnd(keepPickedPoint);
}

// Recomputes the levels from the gray balance. The stored grayLevels replace the current levels as
// the starting point, so repeating the call does not add one correction on top of another. Does
// nothing when no balance is set.
void CHostIF::ApplyGrayBalance(MarqueeRecord* marquee) {
  MarqueeAdjustments& a = marquee->Adjustments;
  if (!g_FIT || a.grayBalance == kNoGrayBalance) return;
  FitParam param{};
  g_FIT->MakeFitParam(marquee, &param);
  for (int i = 0; i < 3; ++i) {
    param.levels[i].hilightIn = a.grayLevels[i].hilightIn;
    param.levels[i].shadowIn = a.grayLevels[i].shadowIn;
    param.levels[i].hilightOut = a.grayLevels[i].hilightOut;
    param.levels[i].shadowOut = a.grayLevels[i].shadowOut;
  }
  // On failure the method returns before the copy below, so the marquee's levels remain as they
  // were.
  if (!g_FIT->GetGrayBalance(a.rGrayBalance, a.gGrayBalance, a.bGrayBalance, a.grayBalance,
                             &param)) {
    return;
  }
  for (int i = 0; i < 3; ++i) {
    a.levels[i].hilightIn = param.levels[i].hilightIn;
    a.levels[i].shadowIn = param.levels[i].shadowIn;
    a.levels[i].hilightOut = param.levels[i].hilightOut;
    a.levels[i].shadowOut = param.levels[i].shadowOut;
  }
}

uint32_t CHostIF::SetValue(uint32_t id, const void* buffer) {
  if (!buffer) return kHostNotAvailable;
  switch (id) {
    case kValueLevels:
    case kValueColor:
    case kValueFitParam:
    case kValueToneCurves:
    case kValueLevelsGamma:
    case kValueColorPick:
      break;
    case kValuePalette: {
      if (!pane_) return kHostNotAvailable;
      ColorPaletteBlock palette = *static_cast<const ColorPaletteBlock*>(buffer);
      const uint32_t count = palette.savedCount;
      // Limited on a local copy because the plug-in's buffer is const; the pane never receives a
      // count above kMaxPaletteColors.
      palette.savedCount = count > kMaxPaletteColors ? kMaxPaletteColors : count;
      pane_->SetPalette(palette);
      return kHostDone;
    }
    default:
      return kHostUnknownValue;
  }
  MarqueeRecord* marquee = pane_ ? pane_->CurrentMarquee() : nullptr;
  if (!marquee) return kHostNotAvailable;
  MarqueeAdjustments& a = marquee->Adjustments;
  switch (id) {
    case kValueLevels: {
      std::memcpy(LevelsOf(a), buffer, sizeof(LevelBlock));
      uint32_t kind = ImageTypeKind();
      // Gray balance applies to colour images only. It must run after the block is stored, since
      // its result overwrites the high and low ends of the levels just copied.
      if (kind <= kImageTypeColorDocument || kind == kImageTypeColorOther)
        ApplyGrayBalance(marquee);
      ClearAutoExposureMark(marquee);
      RefreshA(marquee);
      return kHostDone;
    }
    case kValueLevelsGamma:
      std::memcpy(LevelsOf(a), buffer, sizeof(LevelBlock));
      // Takes the same block as kValueLevels, but the gamma is updated from it instead of the
      // levels being recomputed from the gray balance.
      if (g_FIT) g_FIT->UpdateGamma(marquee);
      ClearAutoExposureMark(marquee);
      RefreshA(marquee);
      return kHostDone;
    case kValueColor:
      CopyColorBlock(*static_cast<const ColorBlock*>(buffer), &a);
      marquee->AutoExposureFlag = 0;
      ClearAutoExposureMark(marquee);
      RefreshB(marquee);
      return kHostDone;
    case kValueToneCurves:
      CopyCurves(*static_cast<const ToneCurveBlock*>(buffer), CurvesOf(a));
      marquee->AutoExposureFlag = 0;
      ClearAutoExposureMark(marquee);
      RefreshB(marquee);
      return kHostDone;
    case kValueFitParam: {
      const auto& param = *static_cast<const FitParam*>(buffer);
      // The curves arrive as pointers, unlike in the tone curve block. Both are checked before the
      // first write, so a refused block leaves the marquee unchanged. channelCurves must point to
      // three curves.
      if (!param.masterCurve || !param.channelCurves) return kHostNotAvailable;
      CopyLevels(param.levels, &a);
      a.hilightCurve = static_cast<int16_t>(param.hilightCurveCode);
      a.shadowCurve = static_cast<int16_t>(param.shadowCurveCode);
      a.colorBrightness = param.brightness;
      a.colorContrast = param.contrast;
      a.saturation = param.saturation;
      a.rColorBalance = param.colorBalance[0];
      a.gColorBalance = param.colorBalance[1];
      a.bColorBalance = param.colorBalance[2];
      CopyCurve(*param.masterCurve, &a.masterCurve);
      for (int i = 0; i < 3; ++i) CopyCurve(param.channelCurves[i], &a.channelCurves[i]);
      RefreshB(marquee);
      return kHostDone;
    }
    default: {
      const auto& pick = *static_cast<const ColorPickBlock*>(buffer);
      // Only the levels of the pick block are taken; its colour and matrices are ignored on the
      // way back. The picked point is kept, so the same pick can be adjusted again.
      CopyLevels(pick.param.levels, &a);
      NotifyChanged();
      RefreshB(marquee, true);
      return kHostDone;
    }
  }
}

uint32_t CHostIF::SetToolStateA(uint32_t value) {
  if (pane_) pane_->SetToolStateA(value);
  return kHostDone;
}

uint32_t CHostIF::SetToolStateB(uint32_t value) {
  if (pane_) pane_->SetToolStateB(value);
  return kHostDone;
}

// Builds tables into the caller's set. With keepAdjustments at 0 they leave out tone curves and
// colour changes: the marquee is reset for the calculation and then put back. The pane is not told
// in between, so the temporary state must not outlast this call.
uint32_t CHostIF::RebuildTables(LutSet* tables, uint32_t keepAdjustments) {
  MarqueeRecord* marquee = pane_ ? pane_->CurrentMarquee() : nullptr;
  if (!tables || !marquee || !g_FIT) return kHostNotAvailable;
  MarqueeAdjustments& a = marquee->Adjustments;
  ToneCurveBlock savedCurves = *CurvesOf(a);
  ColorBlock savedColor = ColorBlockOf(a);
  if (keepAdjustments == 0) {
    g_FIT->ResetToneCurves(marquee);
    g_FIT->ClearColorAdjustment(marquee);
  }
  FitParam param{};
  g_FIT->MakeFitParam(marquee, &param);
  g_FIT->MakeFit3Lut(&param, tables, 1);
  if (keepAdjustments == 0) {
    *CurvesOf(a) = savedCurves;
    CopyColorBlock(savedColor, &a);
  }
  return kHostDone;
}

uint32_t CHostIF::PickPreviewColor(uint32_t color[3], uint32_t mode, uint32_t extra) {
  if (!color || !pane_) return kHostNotAvailable;
  return pane_->PickPreviewColor(color, mode, extra) ? kHostDone : kHostNotAvailable;
}

uint32_t CHostIF::GetImageInfo(ImageInfo54** out, uint32_t fromRecord) {
  // The caller receives a pointer to this one static record, so it must not free it and should
  // copy what it needs: the next call overwrites it. Without a marquee the record is all zeros and
  // the answer is still kHostDone.
  static ImageInfo54 info;
  if (!out) return kHostNotAvailable;
  info = {};
  MarqueeRecord* marquee = pane_ ? pane_->CurrentMarquee() : nullptr;
  if (marquee) {
    if (fromRecord) {
      info = marquee->ImageArea;
    } else {
      pane_->ComputeImageInfo(marquee, &info);
    }
  }
  *out = &info;
  return kHostDone;
}

// Requires a non-null pane_, which Command checks. A missing marquee or g_FIT makes it a silent
// no-op.
uint32_t CHostIF::ResetCommand(uint32_t command) {
  MarqueeRecord* marquee = pane_->CurrentMarquee();
  if (!marquee || !g_FIT) return kHostDone;
  switch (command) {
    case kCommandDefaultLevels:
      g_FIT->SetDefaultLevels(marquee);
      // Cleared directly rather than through ClearAutoExposureMark, because NotifyChanged follows
      // below anyway and the plug-in would otherwise refresh twice.
      CurvesOf(marquee->Adjustments)->autoExposureMark = 0;
      pane_->MakeScanLuts(1, 0);
      break;
    case kCommandResetToneCurves:
    case kCommandClearColor:
      if (command == kCommandResetToneCurves) {
        g_FIT->ResetToneCurves(marquee);
      } else {
        g_FIT->ClearColorAdjustment(marquee);
      }
      marquee->AutoExposureFlag = 0;
      CurvesOf(marquee->Adjustments)->autoExposureMark = 0;
      break;
    default:
      // The default case is kCommandAutoExposure. With the flag already at 1 there is nothing to
      // recompute, so neither the preview nor the plug-in is disturbed.
      if (marquee->AutoExposureFlag == 1) return kHostDone;
      pane_->MakeScanLuts(1, 1);
      pane_->UpdateLuts(1, 2);
      pane_->RedrawPreview(1);
      pane_->ShowMarqueeSettings(nullptr, 0);
      NotifyChanged();
      pane_->NotifySettingChanged(1);
      pane_->ClearPickedPoint();
      return kHostDone;
  }
  pane_->UpdateLuts(1, 0);
  // The frame's own tables have to be current before RedrawPreview, or the area outside the
  // marquees would be drawn with the old ones.
  if (CMarqCtl* frame = pane_->CurrentFrame()) {
    FitParam param{};
    g_FIT->MakeFitParamEx(&frame->ImageRecord, &param);
    g_FIT->MakeFit3Lut(&param, &frame->ImageRecord.Luts, 1);
  }
  pane_->RedrawPreview(1);
  NotifyChanged();
  if (command == kCommandDefaultLevels) {
    pane_->ShowMarqueeSettings(nullptr, 0);
  } else {
    pane_->RedrawAutoExposureButton();
  }
  pane_->NotifySettingChanged(1);
  pane_->ClearPickedPoint();
  return kHostDone;
}

// Answers kHostDone for every command, even an unknown one or a window that failed to open, so the
// plug-in learns nothing of a failure here. The close commands use CloseQuietly and therefore do
// not activate the owner window.
uint32_t CHostIF::Command(uint32_t command, uint32_t ignored) {
  (void)ignored;
  switch (command) {
    case kCommandOpenLevels:
    case kCommandOpenToneCurve:
    case kCommandOpenImageControl:
    case kCommandOpenPalette:
      OpenToolWindow(command);
      break;
    case kCommandDefaultLevels:
    case kCommandResetToneCurves:
    case kCommandClearColor:
    case kCommandAutoExposure:
      if (pane_) ResetCommand(command);
      break;
    case kCommandHelpLevels:
      ShowHelp(kHelpLevels);
      break;
    case kCommandHelpToneCurve:
      ShowHelp(kHelpToneCurve);
      break;
    case kCommandHelpImageControl:
      ShowHelp(kHelpImageControl);
      break;
    case kCommandHelpPalette:
      ShowHelp(kHelpPalette);
      break;
    case kCommandCloseLevels:
      CloseQuietly(kToolLevelAdjustment);
      break;
    case kCommandCloseToneCurve:
      CloseQuietly(kToolToneCorrection);
      break;
    case kCommandCloseImageControl:
      CloseQuietly(kToolImageControl);
      break;
    case kCommandClosePalette:
      if (CloseQuietly(kToolColorPalette) && pane_) pane_->ClearPickedPoint();
      break;
    default:
      break;
  }
  if (pane_) pane_->UpdateMainScanButton();
  return kHostDone;
}

uint32_t CHostIF::TransformColor(const uint32_t in[3], uint32_t out[3], uint32_t ignored) {
  (void)ignored;
  if (!in || !out || !pane_ || !g_FIT) return kHostNotAvailable;
  // The marquee under the picked point decides the colour; outside any marquee the frame's default
  // record stands in for it.
  MarqueeRecord* marquee = pane_->MarqueeAtPickedPoint();
  if (!marquee) {
    CMarqCtl* frame = pane_->CurrentFrame();
    if (!frame) return kHostNotAvailable;
    marquee = &frame->DefaultRecord;
  }
  FitParam param{};
  g_FIT->MakeFitParam(marquee, &param);
  LutSet tables{};
  g_FIT->MakeFit3Lut(&param, &tables, 1);
  // The plug-in's inputs index the tables, so they are kept within them.
  auto index = [](uint32_t v) { return std::min<uint32_t>(v, 255); };
  // All three inputs are read before out is written, so in and out may be the same array.
  const double rgb[3] = {static_cast<double>(tables.red[index(in[0])]),
                         static_cast<double>(tables.green[index(in[1])]),
                         static_cast<double>(tables.blue[index(in[2])])};
  double m[9];
  // The return value can be ignored because the matrix is the identity when none is available,
  // which leaves just the table lookup.
  MarqueeColorMatrix(marquee, m);
  for (int i = 0; i < 3; ++i) {
    // With a row of 0.5, 0.25, 0.25 and table values 200, 100, 50 the sum is 137.5, and the
    // rounding below gives 138. Clamping comes first, so a negative sum becomes 0 before the
    // unsigned cast and 255 cannot round up to 256.
    double v = m[i * 3] * rgb[0] + m[i * 3 + 1] * rgb[1] + m[i * 3 + 2] * rgb[2];
    v = std::clamp(v, 0.0, 255.0);
    out[i] = static_cast<uint32_t>(std::floor(v + 0.5));
  }
  return kHostDone;
}

uint32_t CHostIF::AdjustSpecifiedColor(const FitParam* source, uint32_t a, int32_t b, uint32_t c,
                                       int32_t d, uint32_t ignored) {
  (void)ignored;
  if (!source || !pane_ || !g_FIT) return kHostNotAvailable;
  CMarqCtl* frame = pane_->CurrentFrame();
  // A failed adjustment returns before any table is remade or the pane redrawn. After a success
  // the picked point is left in place, unlike after most writes through SetValue.
  if (!frame || !g_FIT->ApplySpecifiedColor(frame, a, b, c, d, source)) return kHostNotAvailable;
  pane_->MakeScanLuts(1, 0);
  pane_->UpdateLuts(1, 0);
  pane_->ShowMarqueeSettings(nullptr, 0);
  pane_->UpdateResetButton(0);
  return kHostDone;
}
