/*
 * Prepares professional mode's settings, opens the preview and stacks the settings sections in a
 * pane that scrolls. Create fills current_ and record_ from the option lists and the store, makes
 * the preview from them, and then opens the pane's window, which loads the plug-in host that the
 * sections need. The sections and the preview are given the address of current_, so they refer to
 * one shared block. Changes of size, shown settings or section visibility end in UpdateScrollBar,
 * which places the sections and derives the scroll range from their total height. Calls about the
 * transfer go on to the owning professional window.
 */
#include "modes/professional/advance_menu.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "dialogs/error_box.h"
#include "imaging/tables/fit.h"
#include "modes/professional/advance_dest.h"
#include "modes/professional/advance_dlg.h"
#include "modes/professional/advance_org.h"
#include "modes/professional/advance_setting.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/globals.h"
#include "util/text.h"
#include "vkres/professional_ids.h"

namespace {

constexpr int32_t kLineStep = 10;
constexpr int32_t kPageStep = 20;
constexpr uint32_t kPaletteGrey = 192;
constexpr uint32_t kPaletteColours = 9;

// The settings block holds positions in the option lists, while scanner queries and comparisons
// need the items' ids; this converts one to the other.
uint32_t CurrentId(const OptionList<OptionItem>& list, uint32_t position) {
  return IdAt(ItemsOf(list), position);
}

}  // namespace

CAdvanceMenu::CAdvanceMenu(HWND professionalWindow, CAdvanceDlg* owner, uint32_t standAlone,
                           uint32_t restore)
    : CMainDlg(professionalWindow, professionalWindow, standAlone, kModeProfessional, restore),
      owner_(owner) {}

CAdvanceMenu::~CAdvanceMenu() {
  // The pane owns the host and the sections, and each may be null when Create stopped partway.
  // Clearing host_ makes HasPluginHost report none while the sections are being destroyed.
  if (host_) host_->DeleteThis();
  host_ = nullptr;
  if (adjustment_) adjustment_->DeleteThis();
  if (setting_) setting_->DeleteThis(1);
  if (original_) original_->DeleteThis(1);
  if (destination_) destination_->DeleteThis(1);
}

// Creation.

bool CAdvanceMenu::Create() {
  // The order of the steps matters: the stored positions only mean something once the option lists
  // exist, and the thumbnail capability is read before the preview is made. A false return leaves
  // whatever was already created to the destructor.
  if (!g_ScanInf) return false;
  auto& inf = *static_cast<CScanInf*>(g_ScanInf);
  if (!PrepareOptionLists(inf)) return false;
  ReadScannerCapabilities();

  ModeScanSettings stored{};
  // The result tells whether there is an earlier document to compare with, which decides below
  // between checking the remembered preview and choosing a usable source.
  bool groupStored = ReadStoredSettings(&stored);
  // The pane opens with the stored setting's name, whatever the steps below write into it.
  char keptName[sizeof record_.settingName];
  std::memcpy(keptName, record_.settingName, sizeof keptName);

  if (!inf.CheckDdeLibrary()) FallBackFromDdeFilters(inf);
  if (groupStored) {
    KeepPreviewIfSameDocument(inf, stored);
  } else {
    SelectEnabledSource(inf);
  }
  // The palette must be filled before the window is created, because the plug-in host is loaded
  // during the window's initialisation and GetHostBlock hands out whatever palette_ holds.
  LoadHostBlock();

  if (!CreatePreviewWindow(inf)) return false;
  ResetToolState();

  // Creating the window runs OnInitDialog, which sets host_. CreateSections passes host_ to the
  // original and adjustment sections, so it has to come after this.
  if (!CreateModeless("UI_ADVANCE_MENU", &CAdvanceMenu::DlgProc)) return false;
  ClearEndCode();
  if (!CreateSections()) return false;
  LayoutPaneBelowSetting();
  // Show later passes this name to the setting section through ApplyRememberedSetting, so the
  // stored name has to be back in place before Create ends.
  std::memcpy(record_.settingName, keptName, sizeof keptName);
  return true;
}

bool CAdvanceMenu::PrepareOptionLists(CScanInf& inf) {
  if (g_FIT) g_FIT->SetModeSettings(&current_);
  // The lists are built from left to right and the first failure stops the rest, so the last error
  // code belongs to the step that failed. The box gets the parent window, since the pane has no
  // window of its own yet.
  if (!inf.BuildSourceList(kModeProfessional) || !inf.BuildResolutionList(kModeProfessional) ||
      !inf.BuildTargetSizeList(kModeProfessional) || !inf.RefreshForMode(kModeProfessional) ||
      !inf.BuildDropOutList() || !inf.BuildColorEnhanceList()) {
    ::ShowError(Parent(), inf.GetLastErrorCode());
    return false;
  }
  return true;
}

void CAdvanceMenu::ReadScannerCapabilities() {
  uint8_t thumbnail = 0;
  // A failed query resets the value to 0, so nothing the call may have written before failing is
  // taken as a capability.
  if (!g_ScannerIF || !g_ScannerIF->Capability72(kIifList, &thumbnail)) thumbnail = 0;
  thumbnailCapability_ = thumbnail;
  uint32_t alignment = 0;
  if (!g_ScannerIF || !g_ScannerIF->Capability73(kIifGet, &alignment)) alignment = 0;
  alignmentMode_ = alignment;
}

bool CAdvanceMenu::ReadStoredSettings(ModeScanSettings* stored) {
  // The group's settings go into a separate block, so that they can be compared with current_
  // afterwards. Without g_Settings the result is false and both current_ and record_ keep the
  // values they had.
  bool groupStored = g_Settings && g_Settings->GetGroupScanSettings(kProfessionalGroup, stored);
  if (g_Settings) g_Settings->GetProfessionalSettings(&current_, &record_);
  return groupStored;
}

void CAdvanceMenu::FallBackFromDdeFilters(const CScanInf& inf) {
  // Without the colour-filter library only the built-in filters remain; a stored choice of
  // another one falls back to the first of the list.
  auto fallBack = [](uint32_t* id, uint32_t* position, char* name, size_t size,
                     const ColorChoiceList& list) {
    // Ids 0 to 3 stay as they are, and so does any id when the list is empty. With id 5 and a
    // first item of id 1, the choice becomes position 0, id 1 and that item's name; the three are
    // changed together so that they keep describing the same item.
    if (*id <= 3 || !list.items || list.count <= 0) return;
    *position = 0;
    *id = list.items[0].id;
    SafeStrCopy(list.items[0].name, name, size);
  };
  fallBack(&current_.dropOut, &current_.dropOutPosition, current_.dropOutName,
           sizeof current_.dropOutName, inf.dropOutChoices);
  fallBack(&current_.colorEnhance, &current_.colorEnhancePosition, current_.colorEnhanceName,
           sizeof current_.colorEnhanceName, inf.colorEnhanceChoices);
}

void CAdvanceMenu::KeepPreviewIfSameDocument(const CScanInf& inf, const ModeScanSettings& stored) {
  // This can only withdraw the restoring of the preview, not turn it on. Equal document type
  // positions are required first; film then also needs the same film type id and a reflective
  // document the same source id, while other types need nothing more.
  if (restorePreview_ != 1) return;
  uint32_t typeId = CurrentId(inf.documentTypeList, current_.documentType);
  bool same = stored.documentType == current_.documentType;
  if (same && IsFilm(typeId)) {
    same = CurrentId(inf.filmTypeList, stored.filmType) ==
           CurrentId(inf.filmTypeList, current_.filmType);
  } else if (same && typeId == kDocumentReflective) {
    same = CurrentId(inf.documentSourceList, stored.documentSource) ==
           CurrentId(inf.documentSourceList, current_.documentSource);
  }
  if (!same) restorePreview_ = 0;
}

void CAdvanceMenu::SelectEnabledSource(const CScanInf& inf) {
  // A position outside the list or an enabled item is left alone. Otherwise the first enabled item
  // is taken: with the enabled flags 0, 0, 1 and position 0, the position becomes 2. If no item is
  // enabled, the position stays.
  auto sources = ItemsOf(inf.documentSourceList);
  const OptionItem* item = ItemAt(sources, current_.documentSource);
  if (!item || item->enabled) return;
  for (size_t i = 0; i < sources.size(); ++i) {
    if (!sources[i].enabled) continue;
    current_.documentSource = static_cast<uint32_t>(i);
    break;
  }
}

bool CAdvanceMenu::CreatePreviewWindow(CScanInf& inf) {
  // Under the Photoshop host the preview belongs to the professional window itself; otherwise it
  // shares that window's own parent.
  HWND previewParent = owner_->IsPhotoshopHost() ? owner_->Window() : GetParent(owner_->Window());
  preview_ = new (std::nothrow) CPreviewDlg(previewParent, this, &current_);
  if (!preview_) {
    ShowErrorNoPreview(kErrorGeneral);
    return false;
  }
  preview_->ThumbnailAvailable = IsThumbnailAvailable() ? 1 : 0;
  if (!preview_->InitDefaultMarqCtl()) return false;

  // A remembered preview of another type than normal cannot be brought back when the current
  // document offers no thumbnails, so the default frame is used instead.
  if (!IsThumbnailAvailable() && owner_->GetPreviewType() != kPreviewNormal) restorePreview_ = 0;
  if (restorePreview_ == 1 && !inf.HasSource40000()) {
    preview_->RestorePreview();
  } else {
    // Without a restored preview the frame starts as the whole scan area, and the default marquee
    // and levels are loaded after it.
    InitDefaultFrame();
    preview_->LoadDefaultMarquee();
    ApplyDefaultLevels();
  }
  return true;
}

void CAdvanceMenu::ResetToolState() {
  uint32_t type = GetPreviewType();
  // Only the words of the preview type in effect are reset: index 1 for normal, 0 for thumbnail.
  // Each word stays 1 unless the settings supply a stored value, and the other preview type's
  // words are untouched.
  ToolState& state = toolStates_[type == 1 ? 1 : 0];
  state = ToolState{};
  if (!g_Settings) return;
  uint32_t value = 1;
  if (g_Settings->GetDefaultHistogram(&value)) state.wordA = value;
  value = 1;
  if (g_Settings->GetDefaultColorPalette(&value)) state.wordB = value;
}

bool CAdvanceMenu::CreateSections() {
  // The sections' order of creation is the pane's tab order.
  HWND pane = Window();
  // This section's parent is the professional window, not the pane, so it stays in place while the
  // pane scrolls.
  setting_ = new (std::nothrow) CAdvanceSetting(owner_->Window(), this, &current_);
  if (!setting_ || !setting_->Create()) return false;
  original_ = new (std::nothrow) CAdvanceOrg(pane, this, host_, &current_);
  if (!original_ || !original_->Create()) return false;
  destination_ = new (std::nothrow) CAdvanceDest(pane, this, &current_);
  if (!destination_) {
    ShowError(kErrorGeneral);
    return false;
  }
  if (!destination_->Create()) return false;
  // The adjustment section is optional. Without its slot adjustment_ stays null and Create still
  // succeeds, which is why its uses in this class test the pointer first.
  if (g_ProfessionalSlots.adjustment) {
    adjustment_ = g_ProfessionalSlots.adjustment(pane, this, &current_, host_);
    if (!adjustment_ || !adjustment_->Create()) return false;
  }
  return true;
}

void CAdvanceMenu::LayoutPaneBelowSetting() {
  scrollPosition_ = 0;
  HWND main = owner_->Window();
  HWND paneFrame = GetDlgItem(main, IDC_PRO_PANE_FRAME);
  RECT frame{};
  GetWindowRect(paneFrame, &frame);
  // Passing the rectangle as two points lets Windows keep left smaller than right even when the
  // window is mirrored.
  MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&frame), 2);
  int32_t h = setting_->GetHeight();
  int32_t width = frame.right - frame.left;
  // The frame's area is split between the setting section on top and the pane below, less 5
  // pixels. A frame from 40 to 640 with h = 60 puts the section at 40 to 100 and gives the pane
  // 600 - 60 - 5 = 535 pixels from 100 on. The frame control itself shrinks too, so a second run
  // would take h off again.
  int32_t height = std::max<int32_t>(0, frame.bottom - frame.top - h - 5);
  SetWindowPos(paneFrame, nullptr, frame.left, frame.top + h, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(setting_->Window(), nullptr, frame.left, frame.top, width, h,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SetWindowPos(Window(), nullptr, frame.left, frame.top + h, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // The rectangle starts at 0, 0, so its right and bottom serve as the pane's width and height
  // throughout the layout code.
  paneRect_ = {0, 0, width, height};
  owner_->SetMinHeight(original_->GetHeight());
  UpdateScrollBar(paneRect_);
}

BOOL CAdvanceMenu::OnInitDialog() {
  // Having no plug-in slot is not an error; the pane then works with host_ null.
  if (!g_ProfessionalSlots.pluginHost) return TRUE;
  host_ = g_ProfessionalSlots.pluginHost(this, Window(), &current_);
  if (!host_) {
    ShowError(kErrorGeneral);
    return FALSE;
  }
  int32_t code = host_->LoadPlugIn();
  if (code == 0) return TRUE;
  // The host is released and cleared before the error box opens, so code that tests host_ no
  // longer reaches it.
  host_->DeleteThis();
  host_ = nullptr;
  ShowError(static_cast<uint32_t>(code));
  return FALSE;
}

void CAdvanceMenu::InitDefaultFrame() {
  CMarqCtl* frame = GetCurrentFrame();
  const double* area = MaxScanArea();
  if (!frame || !area) return;
  frame->Init(nullptr, 1, area[0], area[1], area[0], area[1], 0, 0, 0, 0, 1);
}

const double* CAdvanceMenu::MaxScanArea() {
  if (!g_ScanInf) return nullptr;
  return g_ScanInf->GetMaxScanArea(
      CurrentId(g_ScanInf->documentTypeList, current_.documentType),
      CurrentId(g_ScanInf->documentSourceList, current_.documentSource),
      CurrentId(g_ScanInf->filmTypeList, current_.filmType));
}

// Showing, enabling, messages.

void CAdvanceMenu::Show(bool show) {
  BOOL flag = show ? TRUE : FALSE;
  CBaseDlg::Show(flag);
  if (setting_) setting_->Show(flag);
  if (original_) original_->Show(flag);
  if (destination_) destination_->Show(flag);
  if (adjustment_) adjustment_->ShowSection(show ? 1 : 0, 0);
  if (!show) return;
  // From here on the work is for showing only; hiding ends after the sections have been hidden.
  if (preview_ && preview_->IsShown()) EnablePreview(TRUE);
  if (ApplyRememberedSetting()) {
    // setting_ cannot be null here, because ApplyRememberedSetting returns 0 without it.
    setting_->CheckSelection(0);
    return;
  }
  UpdateMainScanButton();
  ShowMarqueeSettings(nullptr, 0);
}

uint32_t CAdvanceMenu::ApplyRememberedSetting() {
  if (!setting_) return 0;
  return setting_->ApplySetting(record_.presetSettings, record_.presetMarqueeSettings,
                                record_.settingName, 1)
             ? 1
             : 0;
}

void CAdvanceMenu::EnableDialog(uint32_t enable) {
  if (host_) host_->EnableToolWindows(enable ? TRUE : FALSE);
  // The colour-filter windows are top-level windows of their own: disabling the professional
  // window does not reach them.
  if (adjustment_) adjustment_->EnableFilterDialogs(enable ? TRUE : FALSE);
  // Child windows of a disabled window take no input either, so the pane and its sections need no
  // call of their own.
  EnableWindow(owner_->Window(), enable ? TRUE : FALSE);
}

void CAdvanceMenu::PreTranslateMessage(MSG* message, uint16_t* handled, uint16_t* code) {
  // Scanner messages come first and end the routing. Any other message goes through the whole
  // chain below, even after one of the windows has marked it handled.
  if (HandleScannerMessage(message, code)) {
    *handled = 1;
    return;
  }
  CBaseDlg::PreTranslateMessage(message, handled, code);
  if (preview_) {
    // The preview takes 32-bit flags while the rest of the chain uses 16-bit ones, so the values
    // go in as wider copies and are narrowed again afterwards. What earlier windows set is
    // therefore visible to the preview.
    uint32_t a = *handled;
    uint32_t b = *code;
    preview_->PreTranslateMessage(message, &a, &b);
    *handled = static_cast<uint16_t>(a);
    *code = static_cast<uint16_t>(b);
  }
  if (setting_) setting_->PreTranslateMessage(message, handled, code);
  if (original_) original_->PreTranslateMessage(message, handled, code);
  if (destination_) destination_->PreTranslateMessage(message, handled, code);
  if (adjustment_) adjustment_->PreTranslateMessage(message, handled, code);
  if (host_) host_->PreTranslateMessage(message, handled, code);
}

void CAdvanceMenu::ShowMarqueeSettings(CMarqCtl* frame, uint32_t flag) {
  UpdateMainScanButton();
  // A null frame stands for the current one. That may be null as well, and is then passed on to
  // the sections as it is.
  if (!frame) frame = GetCurrentFrame();
  RefreshPreviewTools();
  if (destination_) destination_->RecalcOutputSize(frame, 1);
  if (adjustment_) adjustment_->ShowSettings(frame, flag);
  if (setting_) setting_->CheckSelection(0);
  // The layout comes last, because the sections may have changed their height while showing the
  // new settings.
  UpdateScrollBar(paneRect_);
}

void CAdvanceMenu::OnMarqueeChanged(CMarqCtl* frame, uint32_t flag) {
  (void)flag;
  // Only the output size follows a marquee change; the scan button, the other sections and the
  // scroll range are left alone, unlike in ShowMarqueeSettings.
  if (destination_) destination_->RecalcOutputSize(frame, 1);
}

void CAdvanceMenu::OnPreview() { owner_->OnPreview(0); }

void CAdvanceMenu::RotateBy(int32_t step) {
  ShowMarqueeSettings(nullptr, 0);
  current_.rotation = (current_.rotation + step) % 360;
}

void CAdvanceMenu::OnPreviewStateChanged() {
  if (owner_) owner_->OnPreviewStateChanged();
}

void CAdvanceMenu::GetDropOutChoice(uint32_t* position, uint32_t* id) {
  // Zeros are written first, so a caller gets position 0 and id 0 when there is no adjustment
  // section. Either pointer may be null.
  if (position) *position = 0;
  if (id) *id = 0;
  if (adjustment_) adjustment_->GetDropOutChoice(position, id);
}

void CAdvanceMenu::GetColorEnhanceChoice(uint32_t* position, uint32_t* id) {
  if (position) *position = 0;
  if (id) *id = 0;
  if (adjustment_) adjustment_->GetColorEnhanceChoice(position, id);
}

// The mode interface belongs to the professional window.

void CAdvanceMenu::GetTransferStatus(TransferStatus* status) { owner_->GetTransferStatus(status); }
uint32_t CAdvanceMenu::Transfer() { return owner_->Transfer(); }
void CAdvanceMenu::EndTransfer(int32_t imagesToCome, uint32_t failed) {
  owner_->EndTransfer(imagesToCome, failed);
}
uint32_t CAdvanceMenu::PushScanButton() { return owner_->PushScanButton(); }
void CAdvanceMenu::EnableUI(BOOL enable) { owner_->EnableUI(enable); }
uint32_t CAdvanceMenu::OnPreviewTabChanged() { return owner_->OnPreviewTabChanged(); }

// Other preview types read 1; the setters write the words of the preview type in effect.
uint32_t CAdvanceMenu::GetToolStateA(uint32_t previewType) {
  return previewType > 1 ? 1 : toolStates_[previewType].wordA;
}

uint32_t CAdvanceMenu::GetToolStateB(uint32_t previewType) {
  return previewType > 1 ? 1 : toolStates_[previewType].wordB;
}

ToolState& CAdvanceMenu::CurrentToolState() {
  return toolStates_[owner_->GetPreviewType() == kPreviewNormal ? 1 : 0];
}

void CAdvanceMenu::SetToolStateA(uint32_t value) { CurrentToolState().wordA = value; }
void CAdvanceMenu::SetToolStateB(uint32_t value) { CurrentToolState().wordB = value; }

// The rest of the pane's services.

void CAdvanceMenu::UpdateMainScanButton() {
  if (!g_ScanInf || !owner_) return;
  // The first matching case decides. A colour document gives 1 whatever the source, while a
  // document type of id 0 gives 1 only if thumbnails are available.
  uint32_t check = 0;
  uint32_t typeId = DocumentTypeId();
  if (ImageKind() == kImageTypeColorDocument) {
    check = 1;
  } else if (g_ScanInf->HasSource40000()) {
    check = 0;
  } else if (typeId == 0) {
    check = IsThumbnailAvailable() ? 1 : 0;
  } else {
    // For the remaining document types the film type decides: id 2 gives 0, any other id gives 1.
    check = CurrentId(g_ScanInf->filmTypeList, current_.filmType) == 2 ? 0 : 1;
  }
  owner_->UpdateScanButton(check);
}

void CAdvanceMenu::RefreshSections(uint32_t resetView, uint32_t disable, uint32_t flag) {
  if (preview_) preview_->ResetView(resetView, 0);
  // The frame is fetched after the view has been reset, so the sections show the frame that is
  // current from then on.
  CMarqCtl* frame = GetCurrentFrame();
  BOOL enable = disable ? FALSE : TRUE;
  if (original_) {
    original_->ShowSettings(frame);
    original_->EnableSection(enable);
  }
  if (destination_) {
    destination_->ShowSettings(frame, flag);
    destination_->EnableSection(enable);
  }
  if (adjustment_) {
    adjustment_->ShowSettings(frame, flag);
    adjustment_->EnableSection(enable);
  }
  if (record_.presetMarqueeSettings == 1) MakeScanLuts(0, 2);
  // The tables are updated before the redraw, which would otherwise show the image with the old
  // ones.
  UpdateLuts(0, 0);
  RedrawPreview(0);
  RefreshPreviewTools();
  UpdatePreviewStatusBar();
  UpdateScrollBar(paneRect_);
}

void CAdvanceMenu::NotifySettingChanged(uint32_t flag) {
  if (setting_) setting_->CheckSelection(flag);
}

void CAdvanceMenu::ClosePreviewAndRefresh() {
  ClosePreviewForMode(1);
  UpdateMainScanButton();
}

void CAdvanceMenu::ClosePreview(uint32_t flag) {
  ClosePreviewForMode(flag);
  UpdateMainScanButton();
}

uint32_t CAdvanceMenu::CreatePreview(uint32_t type) {
  // The preview object has existed since Create; this only opens its window, and enables it once
  // that has worked.
  if (!preview_ || !preview_->Create(type)) return 0;
  preview_->Enable(1);
  return 1;
}

int CAdvanceMenu::ShowMessage(uint32_t stringId, uint32_t a, uint32_t b) {
  // Scanning is switched off while the box waits for an answer. Afterwards the button's state is
  // worked out again instead of simply being turned back on, since it depends on the document.
  if (g_ScanInf) static_cast<CScanInf*>(g_ScanInf)->SetScanEnabled(0, 1);
  int answer = MessageBoxNoPreview(stringId, a, b);
  UpdateMainScanButton();
  return answer;
}

int CAdvanceMenu::ShowError(uint32_t code) {
  if (g_ScanInf) static_cast<CScanInf*>(g_ScanInf)->SetScanEnabled(0, 1);
  int answer = ShowErrorNoPreview(code);
  UpdateMainScanButton();
  return answer;
}

bool CAdvanceMenu::IsColorPaletteAvailable() {
  if (!HasPreviewWindow() || GetPreviewItemCount() > 1) return false;
  uint32_t icm = g_ScanInf ? g_ScanInf->GetIcmMode() : 0;
  // Profile mode counts as gamma mode when colour matching is skipped, so the palette stays
  // available there.
  if (icm == kIcmProfiles && SkipsColorMatching()) icm = kIcmGamma;
  if (icm != kIcmGamma || record_.presetSettings == 1) return false;
  uint32_t kind = ImageKind();
  // Kinds 2 to 6 are excluded: 1 and 7 pass, 2 and 6 do not.
  return kind < 2 || kind > 6;
}

void CAdvanceMenu::LoadHostBlock() {
  if (g_Settings && g_Settings->GetUserColorPalette(&palette_)) return;
  // Without a stored palette the core colour and each saved colour become the same grey, so the
  // plug-in is not handed leftovers of a failed read.
  palette_.coreColor = {kPaletteGrey, kPaletteGrey, kPaletteGrey};
  palette_.savedCount = kPaletteColours;
  for (PaletteColor& colour : palette_.savedColors)
    colour = {kPaletteGrey, kPaletteGrey, kPaletteGrey};
}

void CAdvanceMenu::SaveHostBlock() {
  if (g_Settings) g_Settings->SetUserColorPalette(&palette_);
}

void CAdvanceMenu::SetPreviewTypeAndRefresh(uint32_t value) {
  owner_->SetPreviewType(value);
  UpdateMainScanButton();
}

uint32_t CAdvanceMenu::GetPreviewTypeForScan() {
  // An open preview reports its own type; without one, the type stored for the current document
  // kind is used.
  if (HasPreviewWindow()) return GetPreviewType();
  return owner_->GetPreviewType();
}

void CAdvanceMenu::RefreshDestination() {
  if (destination_) destination_->UpdateForDocumentType();
}

void CAdvanceMenu::SetAdjustmentState(uint32_t show, uint32_t refresh) {
  if (adjustment_) adjustment_->ShowSection(show, refresh);
  // Showing or hiding the section changes the height of the content, so the scroll range has to
  // follow.
  UpdateScrollBar(paneRect_);
}

void CAdvanceMenu::UpdateResetButton(uint32_t state) {
  if (adjustment_) adjustment_->UpdateResetButton(state);
}

void CAdvanceMenu::RedrawAutoExposureButton() {
  if (adjustment_) adjustment_->RedrawAutoExposureButton();
}

int32_t CAdvanceMenu::GetContentHeight() {
  if (!original_ || !destination_) return 0;
  int32_t height = original_->GetHeight() + destination_->GetHeight();
  // This is more than a query, as it moves the adjustment panes to their place below the other two
  // sections. With heights 200 and 150 and a scroll position of 40 they go to y = 310, and their
  // own height is added to 350.
  if (adjustment_) height += adjustment_->MovePanes(0, -scrollPosition_ + height, paneRect_.right);
  return height;
}

// Layout and scrolling.

int32_t CAdvanceMenu::LayoutSections() {
  if (!original_ || !destination_) return 0;
  // The client width, which leaves out the scroll bar while it shows.
  RECT client{};
  GetClientRect(Window(), &client);
  int32_t width = client.right > 0 ? client.right : paneRect_.right;
  // The stack starts above the pane's top edge by the scrolled distance. Heights of 200, 150 and
  // 100 at position 40 give tops of -40, 160 and 310.
  int32_t y = -scrollPosition_;
  int32_t height = original_->GetHeight();
  SetWindowPos(original_->Window(), nullptr, 0, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  y += height;
  height = destination_->GetHeight();
  SetWindowPos(destination_->Window(), nullptr, 0, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  y += height;
  if (adjustment_) y += adjustment_->MovePanes(0, y, width);
  // Adding the position back makes the result the full content height wherever the pane is
  // scrolled: in that example y ends at 410 and 450 is returned.
  return y + scrollPosition_;
}

bool CAdvanceMenu::UpdateScrollBar(const RECT& pane) {
  int32_t content = LayoutSections();
  // A height of 0 means that the original or destination section does not exist yet, as during
  // Create; the scroll state is then left alone.
  if (content == 0) return false;
  int32_t maximum = std::max<int32_t>(0, content - pane.bottom);
  int32_t position = std::min(scrollPosition_, maximum);
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  // Windows limits the thumb to nMax - nPage + 1. Content of 450 in a pane of 300 gives 449 - 300
  // + 1 = 150, the same as maximum. When everything fits, the empty range hides the bar.
  info.nMax = maximum > 0 ? content - 1 : 0;
  info.nPage = maximum > 0 ? static_cast<UINT>(pane.bottom) : 0;
  info.nPos = position;
  // Showing or hiding the bar resizes the client area, so this call can lead to OnSize and back
  // into this method before it returns. The pane argument may refer to paneRect_, which OnSize
  // rewrites.
  SetScrollInfo(Window(), SB_VERT, &info, TRUE);
  scrollMaximum_ = maximum;
  bool changed = position != scrollPosition_;
  scrollPosition_ = position;
  RECT client{};
  GetClientRect(Window(), &client);
  // The sections are placed from the position itself, so a lowered position is laid out anew
  // even when it reaches the top; so is a width that the scroll bar took or gave back.
  if (changed || client.right != pane.right) {
    LayoutSections();
    InvalidateRect(Window(), nullptr, TRUE);
  }
  return changed;
}

void CAdvanceMenu::OnSize() {
  RECT client{};
  GetClientRect(Window(), &client);
  // The old rectangle is kept to find the newly uncovered strip: growing from 300 to 360 without
  // scrolling repaints only 300 to 360. If the position had to change, the whole pane is
  // repainted.
  RECT old = paneRect_;
  paneRect_ = client;
  bool scrolled = UpdateScrollBar(client);
  if (!scrolled && client.bottom > old.bottom) {
    RECT strip{0, old.bottom, client.right, client.bottom};
    InvalidateRect(Window(), &strip, TRUE);
  } else if (scrolled) {
    InvalidateRect(Window(), nullptr, TRUE);
  }
}

void CAdvanceMenu::OnScroll(int code, int position) {
  int32_t target = scrollPosition_;
  switch (code) {
    case SB_LINEUP:
      target -= kLineStep;
      break;
    case SB_LINEDOWN:
      target += kLineStep;
      break;
    case SB_PAGEUP:
      target -= kPageStep;
      break;
    case SB_PAGEDOWN:
      target += kPageStep;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      target = position;
      break;
    default:
      return;
  }
  // The limit is the one UpdateScrollBar stored last, so steps past either end stop there, and a
  // step that changes nothing causes no repaint.
  target = std::clamp(target, 0, scrollMaximum_);
  if (target == scrollPosition_) return;
  // The content moves against the position: going from 100 to 120 gives -20, which shifts the
  // sections up by 20 pixels.
  int32_t delta = scrollPosition_ - target;
  scrollPosition_ = target;
  ScrollWindowEx(Window(), 0, delta, nullptr, nullptr, nullptr, nullptr,
                 SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  // ScrollWindowEx has already moved the child windows; this sets them to the exact places for the
  // new position, which is why scrollPosition_ is assigned before it.
  LayoutSections();
  SetScrollPos(Window(), SB_VERT, scrollPosition_, TRUE);
}

void CAdvanceMenu::OnSectionResized(HWND section) {
  int32_t before = scrollPosition_;
  // The sections are placed anew first, so the rectangle read next is the section's final
  // position. Everything from its top down is repainted, because the sections below it have
  // shifted.
  UpdateScrollBar(paneRect_);
  RECT rect{};
  GetWindowRect(section, &rect);
  MapWindowPoints(nullptr, Window(), reinterpret_cast<POINT*>(&rect), 2);
  RECT below{0, rect.top, paneRect_.right, paneRect_.bottom};
  InvalidateRect(Window(), &below, TRUE);
  // A lowered position moves the content down and uncovers a band at the top: from 150 to 110 that
  // is 40 pixels.
  if (scrollPosition_ < before) {
    RECT top{0, 0, paneRect_.right, before - scrollPosition_};
    InvalidateRect(Window(), &top, TRUE);
  }
}

void CAdvanceMenu::ScrollToControl(HWND section, int32_t top, int32_t bottom) {
  RECT rect{};
  GetWindowRect(section, &rect);
  MapWindowPoints(nullptr, Window(), reinterpret_cast<POINT*>(&rect), 2);
  int32_t groupTop = rect.top + top;
  int32_t groupBottom = rect.top + bottom;
  // A band taller than the pane cannot be shown whole, so the pane stays where it is. For a band
  // that fits, at most one end can lie outside.
  if (groupBottom - groupTop > paneRect_.bottom) return;
  if (groupBottom > paneRect_.bottom) {
    // With a pane 300 high, a band ending at 330 and position 50, the target is 50 + 330 - 300 =
    // 80, which brings the band's end to the pane's lower edge. OnScroll keeps the target within
    // range.
    OnScroll(SB_THUMBPOSITION, scrollPosition_ + groupBottom - paneRect_.bottom);
  } else if (groupTop < 0) {
    OnScroll(SB_THUMBPOSITION, scrollPosition_ + groupTop);
  }
}

INT_PTR CALLBACK CAdvanceMenu::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The base class sees each message first, and what it handles does not reach the cases below.
  if (auto handled = CBaseDlg::HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = CBaseDlg::FromWindow<CAdvanceMenu>(window);
  if (!self) return FALSE;
  switch (message) {
    case WM_SIZE:
      self->OnSize();
      return TRUE;
    case WM_VSCROLL:
      self->OnScroll(LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
      return TRUE;
    case WM_MOUSEWHEEL:
      // One wheel message moves one line step whatever the size of its delta; only the sign
      // counts, and a negative one scrolls down.
      self->OnScroll(GET_WHEEL_DELTA_WPARAM(wParam) < 0 ? SB_LINEDOWN : SB_LINEUP, 0);
      return TRUE;
    default:
      return FALSE;
  }
}
