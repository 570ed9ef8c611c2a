// CPreviewDlg: changing between the normal and the thumbnail view, carrying the image options
// across, the thumbnail buttons and tabs, and the services the thumbnail view asks of the dialog.
#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <new>

#include "dialogs/message_dlg.h"
#include "imaging/tables/fit.h"
#include "platform/bounded_text.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/normal_dlg.h"
#include "preview/owner_calls.h"
#include "preview/preview_dlg.h"
#include "preview/thumbnail/thumbnail_dlg.h"
#include "preview/ui_calls.h"
#include "records/codes.h"
#include "records/configuration.h"
#include "records/mode_settings.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/text.h"
#include "vkres/config_ids.h"
#include "vkres/imaging_strings.h"
#include "vkres/message_ids.h"
#include "vkres/preview_ids.h"
#include "vkres/professional_ids.h"
#include "vkres/scanning_strings.h"

namespace {

constexpr uint32_t kMessagePreparing = IDS_MESSAGE_PREPARING_PREVIEW;
constexpr uint32_t kAskNewPreview = IDS_SET_VIEW_DIFFERS;
constexpr uint32_t kAskLoseOptions = IDS_CONFIRM_THUMBNAILS;
constexpr uint32_t kErrorBlankThumbnails = kErrorAreaTooSmall;
constexpr uint32_t kCustomSizeString = IDS_TARGET_SIZE_ORIGINAL;
constexpr uint32_t kAutomaticCurve = IDS_CURVE_AUTOMATIC;
constexpr uint32_t kDefaultCurve = IDS_CURVE_LINEAR;
constexpr int32_t kDefaultThreshold = 110;

// Without an owner this is false for every code, so callers that test for home and then
// professional take neither branch.
bool ModeIs(PreviewOwner* owner, int32_t code) { return owner && owner->ModeCode() == code; }

/// The home adjustments that a change of kind starts again from.
void ResetHomeAdjustments(MarqueeRecord* r) {
  // These are the same eight values that HomeAdjustmentsAreDefault tests. A field reset here but
  // missing there, or the reverse, would make the question about losing options disagree with what
  // a change of kind really resets.
  MarqueeAdjustments& a = r->Adjustments;
  a.colorBrightness = a.colorContrast = 0;
  a.halftoneBrightness = a.halftoneContrast = 0;
  a.aasBrightness = a.aasContrast = 0;
  a.tetThreshold = a.noneThreshold = kDefaultThreshold;
}

// Each value is compared exactly, so a brightness of 1 or a threshold of 111 already counts as
// changed. HasDefaultImageOptions uses this for both the home and the professional mode.
bool HomeAdjustmentsAreDefault(const MarqueeRecord& r) {
  const MarqueeAdjustments& a = r.Adjustments;
  return a.halftoneBrightness == 0 && a.halftoneContrast == 0 && a.aasBrightness == 0 &&
         a.aasContrast == 0 && a.colorBrightness == 0 && a.colorContrast == 0 &&
         a.tetThreshold == kDefaultThreshold && a.noneThreshold == kDefaultThreshold;
}

/// The position of the first level item with an id, or -1 when the list has none.
int32_t FirstLevelWithId(const OptionList<OptionItem>& list, uint32_t id) {
  for (int32_t i = 0; i < list.count; ++i) {
    if (list.items[i].id == id) return i;
  }
  return -1;
}

// A stored level is a position in the list, not an id. With ids 0, 2, 1 and the wanted id 1, the
// position is 2, so only level 2 is the default. A list that lacks the id has no default to differ
// from, and any level passes.
bool LevelIsDefault(const OptionList<OptionItem>& list, uint32_t id, uint32_t level) {
  int32_t position = FirstLevelWithId(list, id);
  return position < 0 || level == static_cast<uint32_t>(position);
}

}  // namespace

// The message window while a view is built.

CMessageDlg* CPreviewDlg::ShowPreparing(bool reportUncreated) {
  // The caller owns the returned window and must hand it to ClosePreparing on every path. Null
  // means that nothing is left to close. With reportUncreated false, a window that could not be
  // created is given up silently, while a failed allocation is still reported.
  auto* message = new (std::nothrow) CMessageDlg(Window(), kMessagePreparing);
  if (!message) {
    ShowError(kErrorGeneral);
    return nullptr;
  }
  if (!message->Create()) {
    message->DeleteThis();
    if (reportUncreated) ShowError(kErrorGeneral);
    return nullptr;
  }
  message->Show(1);
  // Drawn now: the step it stands for keeps the message queue waiting.
  UpdateWindow(message->Window());
  return message;
}

// Accepts null, so a caller that showed the message only under some condition can call this
// regardless.
void CPreviewDlg::ClosePreparing(CMessageDlg* message) {
  if (!message) return;
  message->Destroy();
  message->DeleteThis();
}

// Services of the thumbnail view.

void CPreviewDlg::SetThumbViewMode(int32_t mode, uint32_t) {
  // The three buttons are repainted even when the mode is not stored below, so that they can show
  // the state now in force.
  if (HWND w = Window()) {
    for (int id : {IDC_PREVIEW_THUMB_MODE1, IDC_PREVIEW_THUMB_MODE0, IDC_PREVIEW_THUMB_ZOOM})
      InvalidateRect(GetDlgItem(w, id), nullptr, TRUE);
  }
  // The setting changes only while the current view has ViewMode 0, or when there is no view.
  // Other states leave the last stored mode alone, and ActivatePreviewKind later reads it to
  // choose between SelectViewMode1 and SelectViewMode0.
  if (CurrentView && CurrentView->ViewMode != 0) return;
  // Only modes 0 and 1 are remembered; a mode of 2 repaints the buttons and leaves the setting as
  // it was.
  if (mode == 0 || mode == 1) Settings.ThumbnailViewMode = static_cast<uint32_t>(mode);
}

void CPreviewDlg::SelectTab(uint32_t tab, uint32_t) {
  HWND control = GetDlgItem(Window(), IDC_PREVIEW_TAB);
  if (control) {
    // TCM_SETCURSEL sends no selection notification, so moving the tab from code does not bring up
    // the questions in OnTabSelChange again.
    SendMessageA(control, TCM_SETCURSEL, tab, 0);
    EnableWindow(control, TRUE);
    RECT strip{};
    GetClientRect(control, &strip);
    // Only a strip one caption high at the top of the control is repainted, which leaves the
    // preview area under the labels without needless flicker.
    strip.bottom = strip.top + GetSystemMetrics(SM_CYCAPTION);
    InvalidateRect(control, &strip, TRUE);
  }
  if (Owner) Owner->UpdateScanButton();
  // The tool buttons depend on the marquee count of the frame now shown, so this comes after the
  // tab has moved. No frame counts as no marquees.
  CMarqCtl* frame = GetCurrentFrame();
  UpdateToolButtons(frame ? frame->GetMarqueeCount() : 0, static_cast<uint32_t>(GetItemCount()));
}

uint32_t CPreviewDlg::MakeMarqueeScanLut(CMarqCtl* frame, MarqueeRecord* marquee,
                                         ImageInfo54* image) {
  if (!image || !image->Pixels || !g_FIT) return 0;
  // For a colour image an icm value of 1 is set to 0 while the table is made, then put back. The
  // configuration belongs to the owner and is shared, so a return added between the two steps
  // would leave the setting switched off for everyone else.
  ConfigurationRecord* config = Owner ? Owner->Configuration() : nullptr;
  uint32_t icm = config ? config->icm : 0;
  if (config && Owner->IsColorImage() && icm == 1) config->icm = 0;
  uint32_t result = g_FIT->MakeScanLut(0, marquee, image) ? 1 : 0;
  // This runs whether or not the table could be made; the result only reports on MakeScanLut.
  if (DefaultMarqCtl && marquee) CMarqCtl::SyncSecondAdjustments(marquee);
  if (config) config->icm = icm;
  (void)frame;
  return result;
}

// The kinds are tested in a fixed order: source 40000 gives 4, then the optional source gives 1,
// then film is worked out from the unit, and anything else gives 0. The result stays -1 without
// scanner information, or for film with a unit other than 1, 2 or 3.
void CPreviewDlg::GetMatType(int32_t* out) {
  if (!out) return;
  *out = -1;
  if (!g_ScanInf) return;
  uint8_t optional = 0, film = 0;
  g_ScanInf->GetSourceKinds(&optional, &film);
  if (g_ScanInf->HasSource40000()) {
    *out = 4;
  } else if (optional == 1) {
    *out = 1;
  } else if (film == 1) {
    uint32_t unit = 0;
    if (g_ScannerIF) g_ScannerIF->Capability30(kIifList, &unit);
    // With unit 2, document type 3 gives 5 if capability flag 97 is set and 3 if not, while type 2
    // gives 0. With unit 3, types 1 and 2 give 3. Without an owner the type is 0, so both units
    // give 0.
    uint32_t type = Owner ? Owner->DocumentTypeId() : 0;
    if (unit == 1) {
      *out = 2;
    } else if (unit == 2) {
      *out = type == 1 || type == 3 ? (g_ScanInf->GetCapabilityFlag97() ? 5 : 3) : 0;
    } else if (unit == 3) {
      *out = type == 1 || type == 2 ? 3 : 0;
    }
  } else {
    *out = 0;
  }
}

bool CPreviewDlg::IsMatTypeChanged() {
  // A change matters only for the film holders with codes 3 and 5.
  if (Settings.MatType != 3 && Settings.MatType != 5) return false;
  // Compared with the type that RefreshAfterSwitch stored last. A type that can no longer be found
  // stays -1, which as an unsigned value equals neither 3 nor 5 and so counts as a change.
  int32_t now = -1;
  GetMatType(&now);
  return static_cast<uint32_t>(now) != Settings.MatType;
}

bool CPreviewDlg::SaveFullImageFile() {
  // Without a work folder the name would be the drive root's.
  char path[MAX_PATH];
  if (!WorkFolder[0] || !CopyBounded(path, WorkFolder) || !AppendBounded(path, "FULL.bmp"))
    return false;
  // The earlier file goes first, so that a failure further down does not leave its picture to be
  // taken for the new one.
  DeleteFileA(path);
  if (!NormalView) return false;
  CMarqCtl* frame = NormalView->GetCurrentFrame();
  // The normal view may have no frame yet, for instance when only thumbnails were built. One is
  // then built from the kept scan block, and without that block there is nothing to save.
  if (!frame) {
    if (!KeptBlock.Data()) return false;
    uint32_t multi = ScanSettings && DocumentSourceId(ScanSettings) == kSourceIdFlatbed ? 1 : 0;
    NormalView->BuildPreview(KeptBlock.Get(), &KeptInfo, multi, 1, 0);
    frame = NormalView->GetCurrentFrame();
    if (!frame) return false;
    // Only a frame built here has its records written to the settings; a frame that was already
    // there is used without touching them.
    if (g_Settings) {
      g_Settings->SetViewMarquee(0, "Full", &frame->ImageRecord);
      g_Settings->SetViewMarquee(0, "0", &frame->DefaultRecord);
      g_Settings->SetViewFlags(0, 0, 0, 0, frame->Mirrored, 0);
    }
  }
  HGLOBAL image = frame->GetImage(1);
  if (!image) return true;
  return WriteDibToBmpFile(image, path);
}

// Image options across a change of kind.

uint32_t CPreviewDlg::CopyImageOptions(const MarqueeRecord* from, MarqueeRecord* to) {
  // Copies just the correction options and their levels. Brightness, contrast, thresholds, tone
  // curve and target size stay as they are in the destination. ActivatePreviewKind calls it twice,
  // from the old view into DefaultMarqCtl and from there into the new view.
  if (!from || !to) return 0;
  const MarqueeAdjustments& s = from->Adjustments;
  MarqueeAdjustments& d = to->Adjustments;
  d.descreening = s.descreening;
  d.descreeningLevel = s.descreeningLevel;
  d.colorRestoration = s.colorRestoration;
  d.dustRemoval = s.dustRemoval;
  d.dustRemovalLevel = s.dustRemovalLevel;
  d.backlightCorrection = s.backlightCorrection;
  d.backlightCorrectionLevel = s.backlightCorrectionLevel;
  d.digitalIce = s.digitalIce;
  d.digitalIceLevel = s.digitalIceLevel;
  return 1;
}

MarqueeRecord* CPreviewDlg::KeepHomeOptions() {
  // Cleared first, so that values from an earlier change are not carried over when the current
  // view has no marquee.
  KeptBacklight = 0;
  KeptColorRestoration = 0;
  // Reads from CurrentView, so it has to run before the marquees are deleted and before
  // CurrentView moves to the other kind. ActivatePreviewKind writes the two kept values back.
  CMarqCtl* frame = CurrentView ? CurrentView->GetCurrentFrame() : nullptr;
  MarqueeRecord* m = frame ? frame->GetCurrentMarquee() : nullptr;
  if (m) {
    KeptBacklight = m->Adjustments.backlightCorrection;
    KeptColorRestoration = m->Adjustments.colorRestoration;
  }
  return m;
}

bool CPreviewDlg::IsDefaultTargetSize(const MarqueeRecord* m) {
  if (!m || !g_ScanInf) return false;
  char text[128] = {};
  LoadResString(kCustomSizeString, text, sizeof(text));
  // The resource text holds more than the name: the part from the first comma on is cut off, and
  // then each $ becomes a comma. The order matters, since a text such as "A$B,C" must give "A,B";
  // replacing first would cut it down to "A".
  char* comma = std::strchr(text, ',');
  if (comma) *comma = '\0';
  for (char* c = text; *c; ++c) {
    if (*c == '$') *c = ',';
  }
  const TargetSizeEntry& target = m->Target;
  if (std::strncmp(target.name, text, sizeof(target.name)) != 0) return false;
  if (m->TargetLock != 0 || target.unit != kUnitInches) return false;
  // A wide area needs orientation 1 and a tall one 0. A square area passes with either.
  if (m->SizeY < m->SizeX && target.orientation != 1) return false;
  if (m->SizeY > m->SizeX && target.orientation != 0) return false;
  double w = m->SizeX, h = m->SizeY;
  // The scale is a percentage, compared in thousandths. At 100 the sides are used untouched, which
  // avoids rounding, because the comparison below is exact. At 50, an area of 8 by 10 must have a
  // target of 4 by 5.
  if (static_cast<int64_t>(m->Scale * 1000) != 100000) {
    w = m->SizeX * m->Scale / 100;
    h = m->SizeY * m->Scale / 100;
  }
  if (target.width != w || target.height != h) return false;
  // The unit index is a position in the scanner's unit list, so it is checked against the place of
  // the first entry with firstValue 1. If the list has no such entry, the index is not held
  // against the marquee.
  const auto& units = g_ScanInf->unitsList;
  for (int32_t i = 0; i < units.count; ++i) {
    if (units.items[i].firstValue == 1) return target.unitIndex == static_cast<uint32_t>(i);
  }
  return true;
}

// Either of two names passes, the automatic or the linear curve. Both come from the string
// resources, so the match is on displayed text and not on an id.
bool CPreviewDlg::IsDefaultToneCurveName(const MarqueeRecord* m) {
  if (!m) return false;
  char automatic[33] = {}, standard[33] = {};
  LoadResString(kAutomaticCurve, automatic, sizeof(automatic));
  LoadResString(kDefaultCurve, standard, sizeof(standard));
  const char* name = m->Adjustments.toneCurveName;
  return std::strncmp(name, automatic, 33) == 0 || std::strncmp(name, standard, 33) == 0;
}

// A result of 0 from this or GetToolStateB makes HasDefaultImageOptions report changed options.
// OnTabSelChange and SwitchPreviewKind set both states to 1 after a change.
uint32_t CPreviewDlg::GetToolStateA() const {
  return UiProfessionalToolState(0, Settings.ActiveMode);
}

uint32_t CPreviewDlg::GetToolStateB() const {
  return UiProfessionalToolState(1, Settings.ActiveMode);
}

// Tells OnTabSelChange whether a change of kind would lose anything: 1 lets it go ahead unasked, 0
// brings up the question. No current frame means nothing to lose, while any marquee in the active
// kind's view counts as something to lose.
uint32_t CPreviewDlg::HasDefaultImageOptions() {
  if (!UiExists() || !CurrentView) return 0;
  if (!CurrentView->GetCurrentFrame()) return 1;
  CBasePreview* kindView = Settings.ActiveMode == kPreviewNormal
                               ? static_cast<CBasePreview*>(NormalView)
                               : ThumbnailView;
  if (kindView && kindView->GetMarqueeCount() > 0) return 0;
  bool home = ModeIs(Owner, kModeHome);
  bool professional = ModeIs(Owner, kModeProfessional);
  // The normal backlight setting differs between scanners, so it is asked for. It stays 0 when the
  // scanner information is not a CScanInf.
  uint32_t backlightDefault = 0;
  auto* options = dynamic_cast<CScanInf*>(g_ScanInf);
  if (professional && options) options->GetCapability117(&backlightDefault);
  // Index 0 comes from GetFirstFrameAll and later ones from GetFrameAll, up to the first null. One
  // frame with a changed value settles the answer. The test at the end stops the loop if no null
  // ever comes.
  for (uint32_t i = 0;; ++i) {
    CMarqCtl* frame = i == 0 ? GetFirstFrameAll() : GetFrameAll(i);
    if (!frame) break;
    const MarqueeRecord& r = frame->DefaultRecord;
    const MarqueeAdjustments& a = r.Adjustments;
    if (home && (!IsDefaultTargetSize(&r) || !HomeAdjustmentsAreDefault(r))) return 0;
    if (professional) {
      if (!IsDefaultTargetSize(&r) || a.unsharpnessMask != 1 || a.descreening != 0 ||
          a.colorRestoration != 0 || a.dustRemoval != 0 || a.digitalIce != 0 ||
          a.grainReduction != 0 || a.backlightCorrection != backlightDefault)
        return 0;
      if (g_ScanInf) {
        const CScanBase& s = *g_ScanInf;
        // The levels are checked even when their options are off, so a level that was moved still
        // counts as a change. The first four lists have their default at id 1, the last two at id
        // 0.
        if (!LevelIsDefault(s.unsharpMaskLevels, 1, a.unsharpnessMaskLevel) ||
            !LevelIsDefault(s.backlightLevels, 1, a.backlightCorrectionLevel) ||
            !LevelIsDefault(s.dustRemovalLevels, 1, a.dustRemovalLevel) ||
            !LevelIsDefault(s.grainReductionLevels, 1, a.grainReductionLevel) ||
            !LevelIsDefault(s.descreeningLevels, 0, a.descreeningLevel) ||
            !LevelIsDefault(s.digitalIceLevels, 0, a.digitalIceLevel))
          return 0;
      }
      if (GetToolStateA() == 0 || GetToolStateB() == 0 || !IsDefaultToneCurveName(&r) ||
          !HomeAdjustmentsAreDefault(r) || a.saturation != 0 || a.rColorBalance != 0 ||
          a.gColorBalance != 0 || a.bColorBalance != 0)
        return 0;
    }
    if (i > 1024) break;
  }
  if (professional && ScanSettings) {
    const ModeScanSettings& s = *ScanSettings;
    // These are the values ActivatePreviewKind writes in professional mode, status 0 and radio 2
    // among them, so the two places have to be changed together.
    if (s.imageOptionStatus != 0 || s.imageOptionRadio != 2 || s.dropOut != 0 ||
        s.colorEnhance != 0)
      return 0;
  }
  return 1;
}

// Changing the kind.

bool CPreviewDlg::CanSwitchWithoutRebuild() {
  if (!g_ScanInf || !ScanSettings) return false;
  HWND tab = GetDlgItem(Window(), IDC_PREVIEW_TAB);
  // The control already shows the tab the user clicked, so 1 means a move towards the thumbnails.
  // Moves to the normal view, and documents other than film, take the full path in OnTabSelChange.
  if (!tab || SendMessageA(tab, TCM_GETCURSEL, 0, 0) != 1) return false;
  if (!IsFilmDocument()) return false;
  if (!NormalView || !ThumbnailView) return true;
  return ThumbnailView->GetResolution(0) != NormalView->GetResolution(1);
}

uint32_t CPreviewDlg::AskNewPreview() {
  if (!UiExists() || !Owner) return 0;
  if (MessageBoxById(kAskNewPreview, 0, MB_OKCANCEL | MB_ICONEXCLAMATION, 0) != IDOK) return 0;
  UiForwardPreviewTabChange();
  // Owner is read again after Close, so this object has to outlive the closing of its window. On
  // cancel nothing has been closed and the result is 0.
  Close(1, 1);
  Owner->OnPreview();
  return 1;
}

void CPreviewDlg::CloseForRestore() {
  Close(1, 0);
  // The window's place was kept; only the preview in it is not shown again.
  PlacementStored = 1;
  UiForwardPreviewStateChange();
}

// Moves ActiveTab, Settings.ActiveMode and CurrentView together, since other methods read any one
// of them to learn the kind. It does not move the tab control; SelectTab does that.
void CPreviewDlg::ShowKind(uint32_t tab) {
  ActiveTab = tab;
  Settings.ActiveMode = tab == 1 ? kPreviewThumbnail : kPreviewNormal;
  CurrentView = tab == 1 ? ThumbnailView : static_cast<CBasePreview*>(NormalView);
  ShowToolsForKind(0);
}

uint32_t CPreviewDlg::SwitchToOtherTab() {
  // The side to leave is read from the control, not from ActiveTab, because after a click the
  // control is already ahead of the dialog's state. If it shows 1, the dialog goes to kind 0 and
  // the control follows.
  HWND tab = GetDlgItem(Window(), IDC_PREVIEW_TAB);
  LRESULT shown = tab ? SendMessageA(tab, TCM_GETCURSEL, 0, 0) : 0;
  ShowKind(shown == 0 ? 1 : 0);
  SelectTab(ActiveTab, 0);
  if (UiExists()) UiForwardPreviewTabChange();
  return 1;
}

void CPreviewDlg::OnTabSelChange() {
  if (!CurrentView || !UiExists()) return;
  if (CanSwitchWithoutRebuild()) {
    ShowKind(1);
    CurrentView->Redisplay();
    return;
  }
  // The question comes before anything is changed, so a refusal only has to put the tab control
  // back.
  if (!HasDefaultImageOptions() &&
      MessageBoxById(kAskLoseOptions, 0, MB_OKCANCEL | MB_ICONEXCLAMATION, 0) != IDOK) {
    SwitchToOtherTab();
    return;
  }
  CurrentView->SetImageShown(0);
  // ActiveMode still names the kind being left, so the normal kind here means that the thumbnails
  // are wanted.
  if (Settings.ActiveMode == kPreviewNormal) {
    if (!ShowThumbnailTab()) return;
  } else {
    ShowNormalTab();
  }
  if (ThumbnailView) ThumbnailView->UpdateLayout();
  if (CurrentView) CurrentView->Redisplay();
  UiForwardPreviewTabChange();
  // The tables are made again because the change has reset the adjustments they are built from.
  MakeScanLuts(0, 2);
  UpdateLuts(0, 0);
  UiForwardPreviewTabChange();
  UiSetProfessionalToolState(0, 1);
  UiSetProfessionalToolState(1, 1);
  ShowToolsForKind(0);
  ShowMarqueeSettings(GetCurrentFrame());
}

uint32_t CPreviewDlg::ShowNormalTab() {
  EnableWindow(GetDlgItem(Window(), IDC_PREVIEW_VIEW), FALSE);
  // Must come before the thumbnail marquees are deleted below, as the kept options are read from
  // the current one.
  if (ModeIs(Owner, kModeHome)) KeepHomeOptions();
  // CurrentView is still the view being left, so its resolution passes to the normal view before
  // ActivatePreviewKind builds it.
  if (NormalView && CurrentView) NormalView->SetResolution(CurrentView->GetResolution(0));
  if (ThumbnailView) ThumbnailView->DeleteAllMarquees();
  ActivatePreviewKind(0, 1);
  ShowKind(0);
  Settings.NormalZoom = 0;
  if (NormalView) NormalView->ViewMode = 0;
  if (ThumbnailView) ThumbnailView->EnableView(0);
  if (CurrentView) {
    CurrentView->EnableView(1);
    CurrentView->SetImageShown(0);
  }
  ImageShown = 0;
  RefreshAfterSwitch();
  return 1;
}

uint32_t CPreviewDlg::ShowThumbnailTab() {
  EnableWindow(GetDlgItem(Window(), IDC_PREVIEW_VIEW), TRUE);
  if (ThumbnailView && CurrentView) ThumbnailView->SetResolution(CurrentView->GetResolution(1));
  if (ModeIs(Owner, kModeHome)) KeepHomeOptions();
  // Thumbnails already built are shown again as they are, unless SwitchPreviewKind left a
  // RebuildRequest. Only a rebuild takes long enough to get the message window.
  bool rebuild = !ThumbnailView || !ThumbnailView->GetCurrentFrame() || RebuildRequest;
  CMessageDlg* message = nullptr;
  if (rebuild) {
    message = ShowPreparing();
    if (!message) return 0;
  }
  if (NormalView) {
    NormalView->ViewMode = 0;
    NormalView->DeleteAllMarquees();
  }
  ActivatePreviewKind(1, rebuild ? 1 : 0);
  HWND tab = GetDlgItem(Window(), IDC_PREVIEW_TAB);
  // Asked again because ActivatePreviewKind may have gone back to the normal tab, when the preview
  // is blank or the thumbnails could not be built. The thumbnail layout must not be applied then.
  if (tab && SendMessageA(tab, TCM_GETCURSEL, 0, 0) == 1) {
    ShowKind(1);
    // The thumbnail view draws into its own child window over the area.
    ShowWindow(GetDlgItem(Window(), IDC_PREVIEW_VIEW), SW_SHOW);
    LayoutPreviewArea(Placement[0], Placement[1], Placement[2], Placement[3], nullptr,
                      Settings.NormalZoom, 0);
    RefreshLayout(nullptr, nullptr);
  }
  if (CurrentView) {
    CurrentView->EnableView(1);
    CurrentView->SetImageShown(0);
  }
  ImageShown = 0;
  RefreshAfterSwitch();
  ClosePreparing(message);
  return 1;
}

// Carries the options over, resets the adjustments, moves CurrentView and, if asked, builds the
// view from the kept block. An early return of 0 leaves RebuildRequest and both ConfigChange flags
// set, so the pending work is not forgotten.
uint32_t CPreviewDlg::ActivatePreviewKind(uint32_t tab, uint8_t rebuild) {
  if (!CurrentView || !NormalView || !ThumbnailView) return 0;
  bool home = ModeIs(Owner, kModeHome);
  if (home) {
    // Options come from the view being left. The exception is a rebuild while the thumbnails are
    // already active, where they come from the thumbnail view itself.
    CBasePreview* source = tab == 0 ? ThumbnailView
                           : RebuildRequest == 1 && Settings.ActiveMode == kPreviewThumbnail
                               ? ThumbnailView
                               : static_cast<CBasePreview*>(NormalView);
    CMarqCtl* frame = source->GetCurrentFrame();
    if (frame && DefaultMarqCtl && DefaultMarqCtl->GetCurrentMarquee()) {
      MarqueeRecord* target = DefaultMarqCtl->GetCurrentMarquee();
      CopyImageOptions(frame->GetCurrentMarquee(), target);
      // The copy above also brings these two over, but from a frame whose marquees may be gone by
      // now. The values taken earlier by KeepHomeOptions replace them.
      target->Adjustments.backlightCorrection = KeptBacklight;
      target->Adjustments.colorRestoration = KeptColorRestoration;
    }
  }
  for (uint32_t i = 0; i <= 1024; ++i) {
    CMarqCtl* frame = i == 0 ? GetFirstFrameAll() : GetFrameAll(i);
    if (!frame) break;
    if (home) {
      ResetHomeAdjustments(&frame->DefaultRecord);
    } else if (ModeIs(Owner, kModeProfessional)) {
      // InitRecord works on a copy, and only the adjustments are taken back from it, so that the
      // frame's area, target size and other fields survive the reset.
      MarqueeRecord fresh = frame->DefaultRecord;
      CMarqCtl::InitRecord(&fresh);
      frame->DefaultRecord.Adjustments = fresh.Adjustments;
    }
  }
  if (ModeIs(Owner, kModeProfessional) && ScanSettings && g_ScanInf) {
    ModeScanSettings& s = *ScanSettings;
    s.imageOptionStatus = 0;
    s.imageOptionRadio = 2;
    s.dropOut = 0;
    s.dropOutPosition = 0;
    s.colorEnhance = 0;
    s.colorEnhancePosition = 0;
    const ColorChoiceList& dropOuts = g_ScanInf->dropOutChoices;
    const ColorChoiceList& enhancements = g_ScanInf->colorEnhanceChoices;
    if (dropOuts.items && dropOuts.count > 0) CopyBounded(s.dropOutName, dropOuts.items[0].name);
    if (enhancements.items && enhancements.count > 0)
      CopyBounded(s.colorEnhanceName, enhancements.items[0].name);
  }
  CurrentView = tab == 0 ? static_cast<CBasePreview*>(NormalView) : ThumbnailView;
  TakeWindowPlacement();
  // A blank preview has nothing to divide into thumbnails. CurrentView has already moved, and
  // SwitchToOtherTab sets it back together with the tab control.
  if (tab == 1 && BlankPreview == 1) {
    ShowError(kErrorBlankThumbnails);
    SwitchToOtherTab();
    return 0;
  }
  if (rebuild == 1) {
    uint32_t build = ScanSettings && DocumentSourceId(ScanSettings) == kSourceIdFlatbed ? 1 : 0;
    if (!KeptBlock.Data()) return 0;
    if (tab == 1) {
      // The tiles are laid out in the whole room, not in the picture's shape.
      SetPreviewRectFromSize(Placement[0], Placement[1], Placement[2], Placement[3]);
      RefreshLayout(nullptr, nullptr);
    }
    // If the thumbnails cannot be built, the dialog falls back to the normal view and builds that
    // from the same block, so the user is not left with an empty area. A failed normal view has no
    // second choice.
    if (!CurrentView->BuildPreview(KeptBlock.Get(), &KeptInfo, build, 0, 1) && tab == 1) {
      SwitchToOtherTab();
      if (CurrentView) CurrentView->BuildPreview(KeptBlock.Get(), &KeptInfo, build, 0, 1);
    }
  }
  if (home && CurrentView && DefaultMarqCtl && DefaultMarqCtl->GetCurrentMarquee()) {
    CMarqCtl* frame = CurrentView->GetCurrentFrame();
    if (frame) {
      MarqueeRecord* from = DefaultMarqCtl->GetCurrentMarquee();
      CopyImageOptions(from, frame->GetCurrentMarquee());
      // The marquee under work got the options just above; this passes the same adjustments to the
      // owner for the rest.
      if (Owner) Owner->ApplyImageOptionsToAll(from->Adjustments);
    }
  }
  if (tab == 1 && ThumbnailView->ViewMode != 0) {
    // ConfigChangeB wins when both flags are set: with A and B at 1 the first test fails and the
    // second goes back to the mode stored in Settings.ThumbnailViewMode. A alone selects mode 2.
    // With neither set the view mode is kept.
    if (ConfigChangeA == 1 && ConfigChangeB == 0) {
      ThumbnailView->ViewMode = 0;
      ThumbnailView->SelectViewMode2();
    } else if (ConfigChangeB == 1) {
      ThumbnailView->ViewMode = 0;
      if (Settings.ThumbnailViewMode != 0) {
        ThumbnailView->SelectViewMode1();
      } else {
        ThumbnailView->SelectViewMode0();
      }
    }
  }
  ConfigChangeA = ConfigChangeB = 0;
  RebuildRequest = 0;
  return 1;
}

void CPreviewDlg::SwitchPreviewKind() {
  // A minimised window has an empty client area, so it is restored before the thumbnails are laid
  // out. SendMessage returns only after the restore is done.
  if (Settings.ActiveMode == kPreviewThumbnail && IsIconic(Window()))
    SendMessageA(Window(), WM_SYSCOMMAND, SC_RESTORE, 0);
  if (ConfigChangeA == 1 && ThumbnailView) ThumbnailView->SetReuseDetectedAreas(1);
  // With the normal view active this method only leaves the request and repaints. ShowThumbnailTab
  // finds it on the next move to the thumbnails and rebuilds them.
  RebuildRequest = 1;
  if (Settings.ActiveMode == kPreviewThumbnail) {
    HWND tab = GetDlgItem(Window(), IDC_PREVIEW_TAB);
    auto shown = static_cast<uint32_t>(tab ? SendMessageA(tab, TCM_GETCURSEL, 0, 0) : 0);
    CMessageDlg* message = ShowPreparing();
    if (!message) return;
    if (ThumbnailView) {
      ThumbnailView->DeleteAllMarquees();
      ThumbnailView->EnableView(0);
    }
    // The message must be closed on this path too, or it would stay over the dialog.
    if (!ActivatePreviewKind(shown, 1)) {
      ClosePreparing(message);
      return;
    }
    ShowKind(shown == 0 ? 0 : 1);
    if (CurrentView) CurrentView->EnableView(1);
    UiForwardPreviewTabChange();
    RefreshAfterSwitch();
    ClosePreparing(message);
    UiSetProfessionalToolState(0, 1);
    UiSetProfessionalToolState(1, 1);
    if (ThumbnailView) ThumbnailView->UpdateLayout();
    ShowMarqueeSettings(DefaultMarqCtl);
    UpdateLuts(0, 0);
    Redraw(0);
  }
  InvalidateRect(Window(), nullptr, TRUE);
  UpdateWindow(Window());
}

// The last step of a change of kind. It stores the mat type that IsMatTypeChanged compares with
// later, and turns the image on again after the callers switched it off.
uint32_t CPreviewDlg::RefreshAfterSwitch() {
  ClearEndCode();
  if (!g_ScanInf || !CurrentView || !Owner || !ScanSettings || !UiExists() || !g_FIT) return 0;
  EnableWindow(Window(), TRUE);
  SetActiveWindow(Window());
  int32_t mat = -1;
  GetMatType(&mat);
  Settings.MatType = static_cast<uint32_t>(mat);
  ConfigurationRecord* config = Owner->Configuration();
  uint32_t icm = config ? config->icm : 0;
  // Switched off while the image is shown and restored near the end, as in MakeMarqueeScanLut.
  // There must be no return in between.
  if (config && Owner->IsColorImage() && icm == 1) config->icm = 0;
  if (g_ScanInf->HasSource40000() && ZoomPrescan == 0 && Settings.ActiveMode == kPreviewNormal)
    CurrentView->FitMarqueesToDocuments();
  CurrentView->SetImageShown(1);
  ImageShown = 1;
  if (FocusSupported == 1 && FocusSet == 1) {
    CMarqCtl* frame = GetCurrentFrame();
    if (frame) {
      // Without automatic focus and without any marquee the value goes to the frame's default
      // record; otherwise it goes to the current marquee.
      MarqueeRecord* target = AutoFocusAvailable == 0 && GetItemCount() == 0
                                  ? &frame->DefaultRecord
                                  : frame->GetCurrentMarquee();
      if (target) target->Focus = static_cast<int32_t>(FocusValue);
    }
    char text[16];
    FormatTenths(static_cast<int>(FocusValue), text);
    SetDlgItemTextA(Window(), IDC_PREVIEW_FOCUS_VALUE, text);
  }
  // A focus value is applied once. Clearing the flag keeps a later change of kind from writing it
  // over newer values.
  FocusSet = 0;
  UpdateStatusBar();
  ShowPixelInfo(nullptr);
  if (ZoomPrescan == 1) {
    HWND tab = GetDlgItem(Window(), IDC_PREVIEW_TAB);
    EnableWindow(tab, TRUE);
    InvalidateRect(tab, nullptr, TRUE);
  }
  if (ModeIs(Owner, kModeProfessional) && Settings.ActiveMode == kPreviewThumbnail) {
    // Each thumbnail frame takes both flags from the one correction switch, so that all frames
    // start out alike after a change in professional mode.
    uint32_t on = CFIT::IsCorrectionOn() ? 1 : 0;
    for (uint32_t i = 0; i <= 1024; ++i) {
      CMarqCtl* frame = i == 0 ? GetFirstFrameAll() : GetFrameAll(i);
      if (!frame) break;
      frame->DefaultRecord.AutoExposureFlag = on;
      frame->DefaultRecord.ResetFlag = on;
    }
  }
  if (config) config->icm = icm;
  return 1;
}

// Null as long as there is no thumbnail view, so callers have to check the handle before using it.
HWND CPreviewDlg::ThumbnailWindow() const {
  return ThumbnailView ? ThumbnailView->Window() : nullptr;
}
