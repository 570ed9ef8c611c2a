// The image options (ADE, AAS, drop-out, colour enhance) and the two colour-filter combos with
// their windows.

#include "modes/office/office_controls.h"

#include <commctrl.h>

#include <cstring>
#include <string>

#include "modes/common/main_dlg.h"
#include "platform/bounded_text.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "scanning/scan_inf.h"
#include "util/text.h"
#include "vkres/modes_common_ids.h"
#include "vkres/office_main_ids.h"
#include "vkres/office_pages_ids.h"

namespace {

/// The user filter table's record of the filter being edited in its window.
constexpr uint32_t kWorkingFilter = 12;

// The index in this array is the value kept in imageOptionRadio, so the order must match the
// kRadio constants.
constexpr int kRadios[] = {IDC_OFFICE_ADE, IDC_OFFICE_AAS, IDC_OFFICE_DROP_OUT_RADIO,
                           IDC_OFFICE_COLOR_ENHANCE_RADIO};

// A control that the dialog does not have is skipped.
void Enable(HWND window, int id, bool enable) {
  if (HWND control = GetDlgItem(window, id)) EnableWindow(control, enable ? TRUE : FALSE);
}

// Sets all four buttons, so exactly one stays checked; a value above 3 clears them all.
void CheckRadio(HWND window, uint32_t radio) {
  for (uint32_t i = 0; i < 4; ++i)
    CheckDlgButton(window, kRadios[i], i == radio ? BST_CHECKED : BST_UNCHECKED);
}

// The name fields have a fixed size and may lack a terminator when full, so the length is bounded
// by the field.
std::string NameText(const char* name, size_t size) {
  return std::string(name, strnlen(name, size));
}

}  // namespace

// Maps a filter position, which counts built-in and then user filters, to a combo index, where the
// custom entry and the separator lie between the two groups. With 4 built-in and 2 user filters,
// position 5 becomes item 7, or item 6 without the custom entry. A position past the last user
// filter, such as 16, selects the last user item, or item 0 when there are no user filters.
int COfficeControls::FilterComboPosition(uint32_t position, uint32_t builtIn, uint32_t users,
                                         bool customEntry) {
  uint32_t combo = 0;
  if (position < builtIn)
    combo = position;
  else if (position < builtIn + users)
    combo = position + 2;
  else
    combo = users > 0 ? builtIn + users + 1 : 0;
  // Without the custom entry the user filters sit one place higher.
  if (!customEntry && combo > builtIn) --combo;
  return static_cast<int>(combo);
}

// A missing engine or a negative count gives 0, so callers can use the result as a loop bound and
// an offset.
uint32_t COfficeControls::BuiltInCount(FilterKind kind) {
  if (!g_ScanInf) return 0;
  const ColorChoiceList& list =
      kind == FilterKind::kDropOut ? g_ScanInf->dropOutChoices : g_ScanInf->colorEnhanceChoices;
  return list.count > 0 ? static_cast<uint32_t>(list.count) : 0;
}

uint32_t COfficeControls::UserCount(FilterKind kind) {
  if (!g_ScanInf) return 0;
  const UserFilterTable& table =
      kind == FilterKind::kDropOut ? g_ScanInf->userDropOuts : g_ScanInf->userColorEnhances;
  // A count without a record array is treated as an empty table.
  return table.records ? table.count : 0;
}

// Decides whether the combo has anything beyond the built-in filters. FillFilterCombo,
// SelectFilterItem and OnFilterCombo all ask this, so that they agree on the item layout.
bool COfficeControls::ExtrasApply(FilterKind kind) {
  CScanBase* engine = g_ScanInf;
  if (!engine || host_.PdfLaunch()) return false;
  if (!static_cast<CScanInf*>(engine)->CheckDdeLibrary()) return false;
  const ColorChoiceList& list =
      kind == FilterKind::kDropOut ? engine->dropOutChoices : engine->colorEnhanceChoices;
  return list.customFilter == 1;
}

int COfficeControls::ComboId(FilterKind kind) {
  return kind == FilterKind::kDropOut ? IDC_OFFICE_DROP_OUT : IDC_OFFICE_COLOR_ENHANCE;
}

// Returns a reference into the current settings, so an assignment through it changes the setting
// itself. IdOf and NameOf work the same way, and the three values must be changed together.
uint32_t& COfficeControls::PositionOf(FilterKind kind) {
  return kind == FilterKind::kDropOut ? Settings().dropOutPosition
                                      : Settings().colorEnhancePosition;
}

uint32_t& COfficeControls::IdOf(FilterKind kind) {
  return kind == FilterKind::kDropOut ? Settings().dropOut : Settings().colorEnhance;
}

char* COfficeControls::NameOf(FilterKind kind) {
  return kind == FilterKind::kDropOut ? Settings().dropOutName : Settings().colorEnhanceName;
}

// The last selected combo index, not a filter position. OnFilterCombo compares against it to learn
// which way the user moved.
int32_t& COfficeControls::LastItemOf(FilterKind kind) {
  return kind == FilterKind::kDropOut ? lastDropOutItem_ : lastColorEnhanceItem_;
}

std::string COfficeControls::FilterName(FilterKind kind, uint32_t position) {
  CScanBase* engine = g_ScanInf;
  if (!engine) return {};
  const uint32_t builtIn = BuiltInCount(kind);
  if (position < builtIn) {
    const ColorChoiceList& list =
        kind == FilterKind::kDropOut ? engine->dropOutChoices : engine->colorEnhanceChoices;
    return NameText(list.items[position].name, sizeof list.items[position].name);
  }
  const UserFilterTable& table =
      kind == FilterKind::kDropOut ? engine->userDropOuts : engine->userColorEnhances;
  uint32_t user = position - builtIn;
  // The limit is the room in the table, not the number of saved filters, so a record beyond the
  // count can still be named.
  if (!table.records || user >= static_cast<uint32_t>(kUserFilterRoom)) return {};
  return NameText(table.records[user].name, sizeof table.records[user].name);
}

// Checks.

bool COfficeControls::CanUseImageOptions() {
  // An open filter window locks the options, as does a configuration without ICM.
  return g_ScanInf && g_ScanInf->configuration.icm != kIcmNone && filterWindowOpen_ == 0;
}

// Colour types of 24 bits and the other-colour type allow ADE alone, and 8-bit grey allows
// everything but AAS. Without an engine or ICM no option is valid.
bool COfficeControls::IsImageOptionInvalid() {
  if (!g_ScanInf || g_ScanInf->configuration.icm == kIcmNone) return true;
  const uint32_t id = ImageTypeId();
  const uint32_t radio = Settings().imageOptionRadio;
  return ((id == kImageTypeColor24 || id == kImageTypeColorOther) && radio != kRadioAde) ||
         (id == kImageTypeGray8 && radio == kRadioAas);
}

bool COfficeControls::MustCloseFilterWindows() {
  if (!g_ScanInf || !main_.Preview()) return false;
  const uint32_t id = ImageTypeId();
  if (filterWindowOpen_ && (id == kImageTypeColor24 || id == kImageTypeColorOther || Editing()))
    return true;
  // This can be true with no filter window open. That does no harm, since ShowFilterWindow ignores
  // a request to hide a window that is not shown.
  if (!main_.HasPreviewWindow()) return true;
  return g_ScanInf->configuration.icm == kIcmNone;
}

// The option check box and radios.

void COfficeControls::ResetImageOptionChecks() {
  HWND window = ControlsWindow();
  CheckDlgButton(window, IDC_OFFICE_IMAGE_OPTION, BST_UNCHECKED);
  Settings().imageOptionStatus = 0;
  Settings().imageOptionRadio = kRadioAde;
  CheckRadio(window, kRadioAde);
}

void COfficeControls::InitImageOptionControls() {
  CScanBase* engine = g_ScanInf;
  HWND window = ControlsWindow();
  ModeScanSettings& s = Settings();
  FillDropOutCombo();
  // Filling the combo clears its selection, so the stored position is selected afterwards.
  SelectFilterItem(FilterKind::kDropOut, s.dropOutPosition);
  ShowWindow(GetDlgItem(window, IDC_OFFICE_DROP_OUT_RADIO), SW_SHOW);
  ShowWindow(GetDlgItem(window, IDC_OFFICE_DROP_OUT), SW_SHOW);
  FillColorEnhanceCombo();
  SelectFilterItem(FilterKind::kColorEnhance, s.colorEnhancePosition);
  if (engine) {
    CBaseDlg::FillComboBox(window, IDC_OFFICE_TEXT_ENHANCE, engine->textEnhanceList.count,
                           engine->textEnhanceList.items, static_cast<int>(s.textEnhanceLevel));
  }
  Enable(window, IDC_OFFICE_TEXT_ENHANCE, s.textEnhanceLevel != 0);
  if (s.imageOptionStatus == 1) {
    // A stored radio value outside the four buttons switches the option off instead of checking
    // nothing.
    if (s.imageOptionRadio <= kRadioColorEnhance) {
      CheckDlgButton(window, IDC_OFFICE_IMAGE_OPTION, BST_CHECKED);
      CheckRadio(window, s.imageOptionRadio);
    } else {
      CheckDlgButton(window, IDC_OFFICE_IMAGE_OPTION, BST_UNCHECKED);
      s.imageOptionStatus = 0;
    }
  }
  const uint32_t id = ImageTypeId();
  uint32_t radio = s.imageOptionRadio;
  // With the option off, colour falls back to ADE, and grey does so unless drop-out or colour
  // enhance is stored. Halftone and black-and-white correct just an out-of-range value, whether
  // the option is on or off. In the remaining cases, such as grey with the option on, the stored
  // radio is left alone.
  if ((id == kImageTypeColor48 || id == kImageTypeColor24 || id == kImageTypeColorDocument ||
       id == kImageTypeColorOther) &&
      s.imageOptionStatus == 0) {
    radio = kRadioAde;
  } else if ((id == kImageTypeGray16 || id == kImageTypeGray8) && s.imageOptionStatus == 0) {
    if (radio != kRadioDropOut && radio != kRadioColorEnhance) radio = kRadioAde;
  } else if (id == kImageTypeHalftone || id == kImageTypeBlackWhite) {
    if (radio > kRadioColorEnhance) radio = kRadioAde;
  } else {
    return;
  }
  s.imageOptionRadio = radio;
  CheckRadio(window, radio);
}

bool COfficeControls::RefreshImageOptionChecks() {
  HWND window = ControlsWindow();
  ModeScanSettings& s = Settings();
  CheckDlgButton(window, IDC_OFFICE_IMAGE_OPTION,
                 s.imageOptionStatus == 1 ? BST_CHECKED : BST_UNCHECKED);
  // A choice the image type does not allow turns the whole option off rather than moving to
  // another radio. For example, AAS stored from a black-and-white scan is reset when the type
  // becomes 8-bit grey.
  if (IsImageOptionInvalid()) {
    ResetImageOptionChecks();
  } else {
    const uint32_t id = ImageTypeId();
    uint32_t radio = s.imageOptionRadio;
    bool known = true;
    if (id == kImageTypeColor24 || id == kImageTypeColorOther)
      radio = kRadioAde;
    else if (id == kImageTypeGray8)
      radio = (radio == kRadioDropOut || radio == kRadioColorEnhance) ? radio : kRadioAde;
    else if (id == kImageTypeBlackWhite)
      radio = radio <= kRadioColorEnhance ? radio : kRadioAde;
    else
      known = false;
    // For other image types the stored radio and the buttons stay as they are.
    if (known) {
      s.imageOptionRadio = radio;
      CheckRadio(window, radio);
    }
  }
  Enable(window, IDC_OFFICE_IMAGE_OPTION, CanUseImageOptions());
  return true;
}

bool COfficeControls::UpdateImageOptionEnables() {
  if (!g_ScanInf) return false;
  // The refreshes come first because they can change what is tested below: the option status may
  // be reset, and closing a filter window clears filterWindowOpen_.
  RefreshImageOptionChecks();
  RefreshFilterSelection();
  ShowTextEnhanceCombo();
  HWND window = ControlsWindow();
  const ModeScanSettings& s = Settings();
  static constexpr int kControls[] = {IDC_OFFICE_ADE,
                                      IDC_OFFICE_AAS,
                                      IDC_OFFICE_DROP_OUT_RADIO,
                                      IDC_OFFICE_COLOR_ENHANCE_RADIO,
                                      IDC_OFFICE_TEXT_ENHANCE,
                                      IDC_OFFICE_DROP_OUT,
                                      IDC_OFFICE_COLOR_ENHANCE};
  if (s.imageOptionStatus == 1 && filterWindowOpen_ == 0) {
    const uint32_t id = ImageTypeId();
    const uint32_t r = s.imageOptionRadio;
    // The flags follow the order of kControls. For 8-bit grey with drop-out chosen, the ADE,
    // drop-out and colour enhance radios and the drop-out combo are on, while AAS, text enhance
    // and the colour enhance combo are off.
    bool on[7] = {};
    if (id == kImageTypeColor24 || id == kImageTypeColorOther) {
      on[0] = true;
      on[4] = r == kRadioAde;
    } else if (id == kImageTypeGray8 || id == kImageTypeBlackWhite) {
      on[0] = true;
      on[1] = id == kImageTypeBlackWhite;
      on[2] = on[3] = true;
      on[4] = r == kRadioAde;
      on[5] = r == kRadioDropOut;
      on[6] = r == kRadioColorEnhance;
    } else {
      // An unhandled image type leaves the enable states untouched and reports false.
      return false;
    }
    for (int i = 0; i < 7; ++i) Enable(window, kControls[i], on[i]);
    return true;
  }
  for (int control : kControls) Enable(window, control, false);
  return true;
}

void COfficeControls::OnImageOptionCheck() {
  CMarqCtl* frame = main_.GetCurrentFrame();
  if (!frame) return;
  if (IsDlgButtonChecked(ControlsWindow(), IDC_OFFICE_IMAGE_OPTION) == BST_CHECKED) {
    Settings().imageOptionStatus = 1;
  } else {
    Settings().imageOptionStatus = 0;
    ShowDropOutWindow(false);
    ShowColorEnhanceWindow(false);
  }
  // Must run before ApplyAde, which ignores an ADE radio that is disabled. Turning the option off
  // disables the radio here, and so ADE ends too.
  UpdateImageOptionEnables();
  ShowBrightness(frame);
  ShowContrast(frame);
  ShowThreshold(frame);
  ApplyAde();
  FallBack();
}

void COfficeControls::OnImageOptionRadio() {
  HWND window = ControlsWindow();
  // 4 stands for no checked button and fails the range test below, as does a click on the radio
  // already stored.
  uint32_t radio = 4;
  for (uint32_t i = 0; i < 4; ++i) {
    if (IsDlgButtonChecked(window, kRadios[i]) == BST_CHECKED) {
      radio = i;
      break;
    }
  }
  if (radio > kRadioColorEnhance || radio == Settings().imageOptionRadio) return;
  // The buttons must be up to date before ApplyAde, because it reads ADE from the dialog and not
  // from the settings.
  CheckRadio(window, radio);
  Settings().imageOptionRadio = radio;
  Enable(window, IDC_OFFICE_TEXT_ENHANCE, radio == kRadioAde);
  Enable(window, IDC_OFFICE_DROP_OUT, radio == kRadioDropOut);
  Enable(window, IDC_OFFICE_COLOR_ENHANCE, radio == kRadioColorEnhance);
  if (radio != kRadioDropOut) ShowDropOutWindow(false);
  if (radio != kRadioColorEnhance) ShowColorEnhanceWindow(false);
  ApplyAde();
  RefreshAdjustControls(main_.GetCurrentFrame(), 0);
  UpdatePreview();
  FallBack();
}

bool COfficeControls::AdeChecked(HWND window) {
  HWND radio = GetDlgItem(window, IDC_OFFICE_ADE);
  return radio && IsDlgButtonChecked(window, IDC_OFFICE_ADE) == BST_CHECKED &&
         IsWindowEnabled(radio);
}

// Carries the state of the ADE radio over to the current marquee, then to the others through
// SetAdeAll, and rebuilds the scan tables before the preview is updated. Returns false, with
// nothing changed, when there is no marquee.
bool COfficeControls::ApplyAde() {
  MarqueeRecord* marquee = main_.GetCurrentMarquee();
  if (!marquee) return false;
  HWND window = ControlsWindow();
  // Both AAS values are saved here and put back after the tables are made, so the resets and calls
  // in between cannot alter them for good.
  const int32_t aasBrightness = marquee->Adjustments.aasBrightness;
  const int32_t aasContrast = marquee->Adjustments.aasContrast;
  const bool ade = AdeChecked(window);
  if (ade) {
    Settings().imageOptionRadio = kRadioAde;
    marquee->Adjustments.ade = 1;
    SetAutoExposure(marquee, 1);
    if (main_.HasPreviewWindow()) {
      ResetBrightnessContrast();
      ResetThreshold();
    }
  } else {
    marquee->Adjustments.ade = 0;
  }
  main_.SetAdeAll(marquee->Adjustments.ade);
  CPreviewDlg* preview = main_.Preview();
  if (preview) preview->MakeScanLuts(0, 2);
  marquee->Adjustments.aasBrightness = aasBrightness;
  marquee->Adjustments.aasContrast = aasContrast;
  UpdatePreview();
  if (ImageTypeId() == kImageTypeBlackWhite) {
    // Black-and-white has a manual threshold only while ADE is off and the preview holds fewer
    // than two items.
    const bool enable = !ade && main_.GetPreviewItemCount() < 2;
    for (int id : {IDC_OFFICE_THRESHOLD, IDC_OFFICE_THRESHOLD_EDIT, IDC_OFFICE_THRESHOLD_LABEL})
      Enable(ToneWindow(), id, enable);
    // Without a preview window the reset above did not run, so the edit field and the slider are
    // set here, to the fixed ADE value or the marquee's own threshold.
    if (!main_.HasPreviewWindow()) {
      const int32_t shown =
          ade ? kThresholdShownWithAde : static_cast<int32_t>(marquee->Adjustments.noneThreshold);
      WriteInt(ToneWindow(), IDC_OFFICE_THRESHOLD_EDIT, shown);
      SendDlgItemMessageA(ToneWindow(), IDC_OFFICE_THRESHOLD, TBM_SETPOS, TRUE, shown);
    }
  }
  return true;
}

// Filter combos.

void COfficeControls::FillFilterCombo(FilterKind kind) {
  CScanBase* engine = g_ScanInf;
  HWND combo = GetDlgItem(ControlsWindow(), ComboId(kind));
  if (!engine || !combo) return;
  SendMessageA(combo, WM_SETREDRAW, FALSE, 0);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  auto add = [&](const std::string& text, LPARAM data) {
    LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at >= 0) SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), data);
  };
  const uint32_t builtIn = BuiltInCount(kind);
  for (uint32_t i = 0; i < builtIn; ++i) add(FilterName(kind, i), 1);
  if (ExtrasApply(kind)) {
    const uint32_t users = UserCount(kind);
    if (!Editing()) {
      char custom[64] = {};
      LoadResString(IDS_FILTER_OPEN, custom, sizeof custom);
      add(custom, 1);
    }
    // Item data 0 marks the separator, which lets OnFilterCombo tell it from a filter that is
    // named "-".
    if (users > 0) add("-", 0);
    for (uint32_t i = 0; i < users; ++i) add(FilterName(kind, builtIn + i), 1);
  }
  SendMessageA(combo, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(combo, nullptr, TRUE);
}

void COfficeControls::SelectFilterItem(FilterKind kind, uint32_t position) {
  const bool extras = ExtrasApply(kind);
  const uint32_t users = extras ? UserCount(kind) : 0;
  // The last argument must repeat the condition under which FillFilterCombo adds the custom entry,
  // or user filters would be selected one place off.
  int combo = FilterComboPosition(position, BuiltInCount(kind), users, extras && !Editing());
  if (!extras && position >= BuiltInCount(kind)) combo = 0;
  // CB_SETCURSEL sends no selection notification, so this does not lead back into OnFilterCombo.
  SendDlgItemMessageA(ControlsWindow(), ComboId(kind), CB_SETCURSEL, static_cast<WPARAM>(combo), 0);
  LastItemOf(kind) = combo;
}

// Selects the filter that is current in the filter window, or the stored one when the window has
// none. With store set, position, id and name are written to the settings as well. With 4 built-in
// filters, window index 1 becomes position 5.
void COfficeControls::SyncFilterSelection(FilterKind kind, bool store) {
  const uint32_t builtIn = BuiltInCount(kind);
  const uint32_t users = UserCount(kind);
  const int32_t index = host_.HasFilterWindow(kind) ? host_.FilterWindowCurrentIndex(kind) : -1;
  uint32_t value = 0;
  if (index == -1) {
    // A stored position that no longer exists, for instance after user filters were deleted, falls
    // back to the first filter.
    value = PositionOf(kind) < builtIn + users ? PositionOf(kind) : 0;
  } else {
    value = builtIn + static_cast<uint32_t>(index);
  }
  SelectFilterItem(kind, value);
  if (!store) return;
  PositionOf(kind) = value;
  std::string name = FilterName(kind, value);
  if (value < builtIn) {
    const ColorChoiceList& list =
        kind == FilterKind::kDropOut ? g_ScanInf->dropOutChoices : g_ScanInf->colorEnhanceChoices;
    IdOf(kind) = list.items[value].id;
  } else {
    // User filters share one id, so it takes the position and name to tell them apart.
    IdOf(kind) = kUserFilterId;
  }
  CopyBounded(std::span<char>(NameOf(kind), 34), name);
}

void COfficeControls::RefreshFilterSelection() {
  // The windows are closed first, so that the selections below use the positions as they stand
  // after closing.
  if (MustCloseFilterWindows()) {
    ShowDropOutWindow(false);
    ShowColorEnhanceWindow(false);
  }
  SelectFilterItem(FilterKind::kDropOut, Settings().dropOutPosition);
  SelectFilterItem(FilterKind::kColorEnhance, Settings().colorEnhancePosition);
  for (FilterKind kind : {FilterKind::kDropOut, FilterKind::kColorEnhance})
    if (host_.HasFilterWindow(kind)) host_.RefreshFilterSample(kind);
}

// Handles each notification of a filter combo. Any code can cause the separator to be skipped, but
// only CBN_SELENDOK opens the filter window or stores a choice.
bool COfficeControls::OnFilterCombo(FilterKind kind, uint32_t code) {
  if (!g_ScanInf) return false;
  HWND window = ControlsWindow();
  const int comboId = ComboId(kind);
  const uint32_t builtIn = BuiltInCount(kind);
  const bool editing = Editing();
  int selection = static_cast<int>(SendDlgItemMessageA(window, comboId, CB_GETCURSEL, 0, 0));
  if (selection < 0) return true;
  int32_t& last = LastItemOf(kind);
  const LRESULT data =
      SendDlgItemMessageA(window, comboId, CB_GETITEMDATA, static_cast<WPARAM>(selection), 0);
  char text[40] = {};
  SendDlgItemMessageA(window, comboId, CB_GETLBTEXT, static_cast<WPARAM>(selection),
                      reinterpret_cast<LPARAM>(text));
  if (std::strcmp(text, "-") == 0 && data == 0) {
    // The separator is skipped in the direction of the move.
    if (selection < last)
      --selection;
    else if (selection > last)
      ++selection;
    last = selection;
    SendDlgItemMessageA(window, comboId, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
  }
  // Combo positions after the custom entry and the separator, as filter positions.
  uint32_t v = static_cast<uint32_t>(selection);
  // While editing there is no custom entry, so items past the built-in ones are moved up by one.
  // The code below can then use a single layout: item 5 becomes 6, which is position 4, the first
  // user filter.
  if (editing && v > builtIn) ++v;
  if (code != CBN_SELENDOK) return true;
  if (v == builtIn && !editing && ExtrasApply(kind)) {
    // The custom entry: the window edits a filter on the preview, so it needs one.
    if (!host_.HasFilterWindow(kind)) {
      // The custom entry is an action, not a filter, so whenever the window cannot open the combo
      // goes back to the stored choice.
      SelectFilterItem(kind, PositionOf(kind));
      return false;
    }
    // Long paper is refused before a prescan is tried, so none is started in vain.
    bool refused = host_.IsLongPaper();
    if (!refused && !main_.HasPreviewWindow() && !host_.StartPrescan()) {
      SelectFilterItem(kind, PositionOf(kind));
      return false;
    }
    if (refused) {
      SelectFilterItem(kind, PositionOf(kind));
      return true;
    }
    ShowFilterWindow(kind, true);
    InvalidateRect(host_.OfficeWindow(), nullptr, TRUE);
    return true;
  }
  uint32_t position = v;
  uint32_t id = kUserFilterId;
  if (v < builtIn) {
    const ColorChoiceList& list =
        kind == FilterKind::kDropOut ? g_ScanInf->dropOutChoices : g_ScanInf->colorEnhanceChoices;
    id = list.items[v].id;
  } else {
    position = v - 2;
  }
  // Keeps the combo index, which differs from the filter position for user filters.
  last = selection;
  std::string name = FilterName(kind, position);
  // Picking the filter that is already stored ends here, leaving the preview and the named setting
  // alone.
  if (name == NameText(NameOf(kind), 34)) return true;
  // Cleared before the preview is updated, since GetDropOutChoice and GetColorEnhanceChoice report
  // the working record while it is set.
  customFilterUsed_ = 0;
  PositionOf(kind) = position;
  IdOf(kind) = id;
  CopyBounded(std::span<char>(NameOf(kind), 34), name);
  RefreshAdjustControls(main_.GetCurrentFrame(), 0);
  UpdatePreview();
  FallBack();
  return true;
}

// The colour-filter windows.

void COfficeControls::ShowFilterWindow(FilterKind kind, bool show) {
  if (!host_.HasFilterWindow(kind)) return;
  const bool shown = host_.IsFilterWindowShown(kind);
  HWND office = host_.OfficeWindow();
  static constexpr int kNamedSettingControls[] = {IDC_OFFICE_SETTING, IDC_OFFICE_SAVE,
                                                  IDC_OFFICE_DELETE, IDC_OFFICE_SETTING_LABEL};
  if (show && !shown) {
    host_.SetFilterWindowShown(kind, true);
    // Set before the refresh, because CanUseImageOptions reads it.
    filterWindowOpen_ = 1;
    RefreshAdjustControls(main_.GetCurrentFrame(), 0);
    for (int id : kNamedSettingControls) Enable(office, id, false);
  } else if (!show && shown) {
    customFilterUsed_ = 0;
    host_.SetFilterWindowShown(kind, false);
    filterWindowOpen_ = 0;
    RefreshAdjustControls(main_.GetCurrentFrame(), 0);
    // User filters may have been added or removed in the window, so the list is rebuilt before the
    // current one is selected and stored.
    FillFilterCombo(kind);
    SyncFilterSelection(kind, true);
    Enable(office, IDC_OFFICE_SETTING, true);
    Enable(office, IDC_OFFICE_SETTING_LABEL, true);
    // Save and delete are not simply enabled like the two controls above; their state is left to
    // the host.
    host_.EnableSettingButtons(0);
  }
}

// While a filter is being edited this reports the working record, placed after the built-in
// filters: with 4 of them, position 16. Otherwise the stored choice is returned. If either pointer
// is null, neither value is written.
void COfficeControls::GetDropOutChoice(uint32_t* position, uint32_t* id) {
  if (!position || !id) return;
  *position = *id = 0;
  if (customFilterUsed_) {
    *position = BuiltInCount(FilterKind::kDropOut) + kWorkingFilter;
    *id = kUserFilterId;
    return;
  }
  *position = Settings().dropOutPosition;
  *id = Settings().dropOut;
}

// Tests the same customFilterUsed_ flag as GetDropOutChoice, as there is no separate one for each
// kind.
void COfficeControls::GetColorEnhanceChoice(uint32_t* position, uint32_t* id) {
  if (!position || !id) return;
  *position = *id = 0;
  if (customFilterUsed_) {
    *position = BuiltInCount(FilterKind::kColorEnhance) + kWorkingFilter;
    *id = kUserFilterId;
    return;
  }
  *position = Settings().colorEnhancePosition;
  *id = Settings().colorEnhance;
}

void COfficeControls::OnFilterEdited() {
  // Set before the preview update, so that the choice read from then on is the working record.
  customFilterUsed_ = 1;
  UpdatePreview();
}

void COfficeControls::OnUserFiltersChanged(FilterKind kind, int32_t index) {
  FillFilterCombo(kind);
  // The sign is tested before the cast, as a negative index would wrap to a huge position. If the
  // changed filter is the stored one, the combo follows the window's current filter without
  // storing it; otherwise the stored choice is selected again after the refill.
  if (index >= 0 && BuiltInCount(kind) + static_cast<uint32_t>(index) == PositionOf(kind))
    SyncFilterSelection(kind, false);
  else
    SelectFilterItem(kind, PositionOf(kind));
}

void COfficeControls::OnFilterWindowClosed(FilterKind kind) {
  // This takes effect only while the host still reports the window as shown, so the call has to
  // come before the window is hidden.
  ShowFilterWindow(kind, false);
  RefreshAndRedraw();
}
