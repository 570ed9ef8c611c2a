/*
 * Runs the office dialog's image adjustment page: it fits the layout to the scanner, keeps the
 * blank-page and book-spine settings, and passes other commands to the office controls.
 * Initialisation hides what the scanner does not offer, resets the matching settings and closes
 * the gaps by moving the lower controls up. The settings record is shared with the owner, and its
 * controlsWindow points at this page while the owner sets up the sliders and lists here. Create
 * then refreshes the values with setting tracking switched off. After that, messages enter through
 * DlgProc, and user edits reach the host through OnPageEdit.
 */
#include "modes/office/pages/image_adjust_page.h"

#include <cstring>
#include <string>

#include "dialogs/ux_theme.h"
#include "modes/common/main_dlg.h"
#include "modes/office/office_controls.h"
#include "scanning/scan_inf.h"
#include "util/globals.h"
#include "util/units.h"
#include "vkres/modes_common_ids.h"
#include "vkres/office_pages_ids.h"

namespace {

// The top is in screen coordinates, so it is useful only as a difference between two controls. A
// missing control gives 0, because the rectangle starts zeroed.
int TopOf(HWND window, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(window, id), &r);
  return r.top;
}

// A positive offset moves the controls up, hence the minus sign. Callers pass the distance between
// the tops of a hidden control and the one below it.
void MoveUp(HWND window, const int* ids, size_t count, int offset) {
  for (size_t i = 0; i < count; ++i) MoveDlgItem(window, ids[i], -offset, g_RTL);
}

/// The filter kind has nothing to choose from: one built-in filter and no user filters allowed.
bool NothingToChoose(const ColorChoiceList& list, bool ownFilters) {
  return list.count <= 1 && !ownFilters;
}

}  // namespace

CDocumentImgAdj::CDocumentImgAdj(HWND parent, COfficeControls* owner, CPreviewDlg* preview,
                                 ModeScanSettings* settings)
    : CDocumentPage(parent), settings_(settings), owner_(owner), preview_(preview) {}

// The window may already be gone when the object is deleted, so it is destroyed only if it still
// exists.
CDocumentImgAdj::~CDocumentImgAdj() {
  if (Window()) CBaseDlg::Destroy();
}

// Filling the controls raises notifications like those of a user. Tracking is 0 for that time, so
// that opening the page does not drop the chosen named setting, and it must go back to 1
// afterwards.
bool CDocumentImgAdj::Create() {
  if (!owner_ || !settings_) return false;
  if (!CreateModeless("UI_DOCUMENT_IMGADJUST", DlgProc)) return false;
  owner_->Host().SetSettingTracking(0);
  owner_->RefreshAdjustControls(owner_->Main().GetCurrentFrame(), 0);
  owner_->Host().SetSettingTracking(1);
  return true;
}

BOOL CDocumentImgAdj::OnInitDialog() {
  CScanBase* engine = g_ScanInf;
  if (!engine || !settings_) return FALSE;
  HWND w = Window();
  // The owner's Init calls look for their controls in the settings' controls window. It is
  // switched to this page for the time of the setup, and the window found here is put back at the
  // end.
  HWND keptControls = settings_->controlsWindow;
  settings_->controlsWindow = w;
  if (!owner_) return FALSE;
  owner_->InitBrightnessSlider();
  owner_->InitContrastSlider();
  owner_->InitThresholdSlider();
  owner_->InitImageOptionControls();
  // The scanner takes a user filter when its allowed drop-out values hold 65535.
  if (NothingToChoose(engine->dropOutChoices, engine->dropOutChoices.customFilter != 0)) {
    // With a single built-in filter and no user filter, the choice is hidden and fixed to the
    // first entry, so that a stored choice from elsewhere cannot stay in force unseen.
    ShowWindowEx(GetDlgItem(w, IDC_OFFICE_DROP_OUT_RADIO), SW_HIDE);
    ShowWindowEx(GetDlgItem(w, IDC_OFFICE_DROP_OUT), SW_HIDE);
    static constexpr int kBelow[] = {
        IDC_OFFICE_COLOR_ENHANCE_RADIO, IDC_OFFICE_COLOR_ENHANCE,    IDC_OFFICE_BLANK_SKIP_LABEL,
        IDC_OFFICE_BLANK_SKIP,          IDC_OFFICE_EDGE_FILL_LABEL,  IDC_OFFICE_EDGE_FILL,
        IDC_BOOK_SPINE_CORRECTION,      IDC_OFFICE_BRIGHTNESS_LABEL, IDC_OFFICE_BRIGHTNESS,
        IDC_OFFICE_BRIGHTNESS_EDIT,     IDC_OFFICE_CONTRAST_LABEL,   IDC_OFFICE_CONTRAST,
        IDC_OFFICE_CONTRAST_EDIT,       IDC_OFFICE_THRESHOLD_LABEL,  IDC_OFFICE_THRESHOLD,
        IDC_OFFICE_THRESHOLD_EDIT};
    // The distance is one row: with the drop-out radio at 100 and the colour-enhance radio at 124,
    // each control in the list moves up by 24.
    MoveUp(w, kBelow, std::size(kBelow),
           TopOf(w, IDC_OFFICE_COLOR_ENHANCE_RADIO) - TopOf(w, IDC_OFFICE_DROP_OUT_RADIO));
    settings_->dropOutPosition = 0;
    if (engine->dropOutChoices.items && engine->dropOutChoices.count > 0)
      settings_->dropOut = engine->dropOutChoices.items[0].id;
  }
  if (NothingToChoose(engine->colorEnhanceChoices, engine->colorEnhanceChoices.customFilter != 0)) {
    ShowWindowEx(GetDlgItem(w, IDC_OFFICE_COLOR_ENHANCE_RADIO), SW_HIDE);
    ShowWindowEx(GetDlgItem(w, IDC_OFFICE_COLOR_ENHANCE), SW_HIDE);
    static constexpr int kBelow[] = {
        IDC_OFFICE_BLANK_SKIP_LABEL, IDC_OFFICE_BLANK_SKIP,      IDC_OFFICE_EDGE_FILL_LABEL,
        IDC_OFFICE_EDGE_FILL,        IDC_BOOK_SPINE_CORRECTION,  IDC_OFFICE_BRIGHTNESS_LABEL,
        IDC_OFFICE_BRIGHTNESS,       IDC_OFFICE_BRIGHTNESS_EDIT, IDC_OFFICE_CONTRAST_LABEL,
        IDC_OFFICE_CONTRAST,         IDC_OFFICE_CONTRAST_EDIT,   IDC_OFFICE_THRESHOLD_LABEL,
        IDC_OFFICE_THRESHOLD,        IDC_OFFICE_THRESHOLD_EDIT};
    // The tops are read again after the first move, so both rows can be hidden in turn. The
    // colour-enhance controls are missing from this list because they have just been hidden.
    MoveUp(w, kBelow, std::size(kBelow),
           TopOf(w, IDC_OFFICE_BLANK_SKIP_LABEL) - TopOf(w, IDC_OFFICE_COLOR_ENHANCE_RADIO));
    settings_->colorEnhancePosition = 0;
    if (engine->colorEnhanceChoices.items && engine->colorEnhanceChoices.count > 0)
      settings_->colorEnhance = engine->colorEnhanceChoices.items[0].id;
  }
  CUxTheme().EnableThemeDialogTexture(w);
  // Collects the height of the rows hidden from here on. The controls below are moved once, by the
  // sum, near the end.
  int offset = 0;
  if (engine->GetCapability138()) {
    FillComboBox(w, IDC_OFFICE_BLANK_SKIP, engine->blankPageSkipList.count,
                 engine->blankPageSkipList.items, -1);
    // A level is used only while skipping is on; otherwise the entry with id 0 is selected.
    const uint32_t level = settings_->blankPageSkip == 1 ? settings_->blankPageSkipLevel : 0;
    // A stored level the list no longer has means no skipping, not a page that cannot open.
    if (!SelectBlankSkipLevel(level)) {
      settings_->blankPageSkip = 0;
      settings_->blankPageSkipLevel = 0;
      if (!SelectBlankSkipLevel(0)) return FALSE;
    }
    EnableWindow(GetDlgItem(w, IDC_OFFICE_BLANK_SKIP_LABEL), TRUE);
    EnableWindow(GetDlgItem(w, IDC_OFFICE_BLANK_SKIP), TRUE);
  } else {
    ShowWindowEx(GetDlgItem(w, IDC_OFFICE_BLANK_SKIP), SW_HIDE);
    ShowWindowEx(GetDlgItem(w, IDC_OFFICE_BLANK_SKIP_LABEL), SW_HIDE);
    // Measured before the edge-fill controls move. Those two move at once, as they lie above the
    // book-spine row and must not take part in its offset.
    offset = TopOf(w, IDC_OFFICE_EDGE_FILL_LABEL) - TopOf(w, IDC_OFFICE_BLANK_SKIP_LABEL);
    static constexpr int kEdgeFill[] = {IDC_OFFICE_EDGE_FILL, IDC_OFFICE_EDGE_FILL_LABEL};
    MoveUp(w, kEdgeFill, std::size(kEdgeFill), offset);
    settings_->blankPageSkip = 0;
    settings_->blankPageSkipLevel = 0;
  }
  CMainDlg& main = owner_->Main();
  if (!main.IsBookSpineCorrectionAvailable()) {
    // Adds the book-spine row to the offset. With 24 from the blank-skip row and 20 here, the tone
    // controls below move up by 44 in one step.
    offset += TopOf(w, IDC_OFFICE_BRIGHTNESS_EDIT) - TopOf(w, IDC_BOOK_SPINE_CORRECTION);
    ShowWindowEx(GetDlgItem(w, IDC_BOOK_SPINE_CORRECTION), SW_HIDE);
    settings_->bookSpineCorrection = 0;
  } else if (!main.UpdateBookSpineCheckState()) {
    return FALSE;
  }
  if (offset != 0) {
    static constexpr int kBelow[] = {IDC_BOOK_SPINE_CORRECTION, IDC_OFFICE_BRIGHTNESS_LABEL,
                                     IDC_OFFICE_BRIGHTNESS,     IDC_OFFICE_BRIGHTNESS_EDIT,
                                     IDC_OFFICE_CONTRAST_LABEL, IDC_OFFICE_CONTRAST,
                                     IDC_OFFICE_CONTRAST_EDIT,  IDC_OFFICE_THRESHOLD_LABEL,
                                     IDC_OFFICE_THRESHOLD,      IDC_OFFICE_THRESHOLD_EDIT};
    MoveUp(w, kBelow, std::size(kBelow), offset);
  }
  settings_->edgeFill = 1;
  owner_->BuildEdgeFillList();
  // If no controls window was set before, this page stays registered as it.
  settings_->controlsWindow = keptControls ? keptControls : w;
  return TRUE;
}

// Goes from the level to the list entry and from there to the combo text, so the selection does
// not depend on the combo's order. The name is read with a length limit because the fixed field
// may be filled to its end without a terminator.
bool CDocumentImgAdj::SelectBlankSkipLevel(uint32_t level) {
  CScanBase* engine = g_ScanInf;
  if (!engine || !engine->blankPageSkipList.items) return false;
  for (int32_t i = 0; i < engine->blankPageSkipList.count; ++i) {
    const OptionItem& item = engine->blankPageSkipList.items[i];
    if (item.id != level) continue;
    std::string name(item.name, strnlen(item.name, sizeof item.name));
    return SelectComboString(Window(), IDC_OFFICE_BLANK_SKIP, 0, name.c_str()) >= 0;
  }
  return false;
}

bool CDocumentImgAdj::RefreshBlankPageSkip() {
  CScanBase* engine = g_ScanInf;
  if (!engine || !settings_) return false;
  if (!engine->GetCapability138()) return true;
  HWND w = Window();
  // This value stands for no source. A stored position outside the list keeps it, matches none of
  // the feeder ids and so ends in the branch that switches skipping off.
  uint32_t source = 0xFFFFFFFF;
  if (settings_->documentSource < static_cast<uint32_t>(engine->documentSourceList.count))
    source = engine->documentSourceList.items[settings_->documentSource].id;
  const bool feeder = source == kSourceIdFeeder || source == kSourceIdFeederFront ||
                      source == kSourceIdFeederDuplex || source == kSourceIdAutomatic ||
                      source == kSourceIdFeederOffice || source == kSourceIdFeederOfficeDuplex;
  if (feeder && !engine->IsFeederSource(*settings_)) {
    EnableWindow(GetDlgItem(w, IDC_OFFICE_BLANK_SKIP_LABEL), TRUE);
    EnableWindow(GetDlgItem(w, IDC_OFFICE_BLANK_SKIP), TRUE);
    return SelectBlankSkipLevel(settings_->blankPageSkipLevel);
  }
  settings_->blankPageSkip = 0;
  settings_->blankPageSkipLevel = 0;
  SendDlgItemMessageA(w, IDC_OFFICE_BLANK_SKIP, CB_SETCURSEL, 0, 0);
  EnableWindow(GetDlgItem(w, IDC_OFFICE_BLANK_SKIP_LABEL), FALSE);
  EnableWindow(GetDlgItem(w, IDC_OFFICE_BLANK_SKIP), FALSE);
  return true;
}

bool CDocumentImgAdj::OnBlankPageSkipCombo(uint32_t) {
  CScanBase* engine = g_ScanInf;
  if (!settings_ || !engine || !engine->blankPageSkipList.items) return false;
  const int selection =
      static_cast<int>(SendDlgItemMessageA(Window(), IDC_OFFICE_BLANK_SKIP, CB_GETCURSEL, 0, 0));
  // Covers CB_ERR (-1) as well as a position past the list, either of which would index outside
  // the items.
  if (selection < 0 || selection >= engine->blankPageSkipList.count) return true;
  const uint32_t id = engine->blankPageSkipList.items[selection].id;
  if (id == 0) {
    settings_->blankPageSkip = 0;
    settings_->blankPageSkipLevel = 0;
    return true;
  }
  settings_->blankPageSkip = 1;
  if (id != settings_->blankPageSkipLevel) {
    settings_->blankPageSkipLevel = id;
    if (owner_) owner_->Host().OnPageEdit();
  }
  return true;
}

bool CDocumentImgAdj::OnBookSpineCheck() {
  if (!owner_) return false;
  owner_->Main().CheckBookSpine(Window());
  owner_->Host().OnPageEdit();
  return true;
}

// Entries 0 to count - 1 are the built-in filters, so the custom entry has the index count: with
// three filters it is item 3. The stored long-paper answer is used because painting happens often
// and must not query the scanner.
void CDocumentImgAdj::DrawFilterItem(const DRAWITEMSTRUCT* draw, const ColorChoiceList* list) {
  if (!list || !owner_) return DrawComboItem(draw, TRUE);
  // The custom entry cannot work on long paper, which the preview does not show whole.
  const bool custom = static_cast<int>(draw->itemID) == list->count;
  DrawComboItem(draw, custom && owner_->Host().LastLongPaper() ? FALSE : TRUE);
}

void CDocumentImgAdj::DrawDropOutItem(const DRAWITEMSTRUCT* draw) {
  DrawFilterItem(draw, g_ScanInf ? &g_ScanInf->dropOutChoices : nullptr);
}

void CDocumentImgAdj::DrawColorEnhanceItem(const DRAWITEMSTRUCT* draw) {
  DrawFilterItem(draw, g_ScanInf ? &g_ScanInf->colorEnhanceChoices : nullptr);
}

// Handles the page's own two settings here and lets the rest fall through to the owner, with the
// page window so that it can find the control.
void CDocumentImgAdj::Command(int id, uint32_t code, HWND control) {
  if (!owner_) return;
  if (id == IDC_BOOK_SPINE_CORRECTION) {
    ToggleCheck(id);
    OnBookSpineCheck();
    return;
  }
  if (id == IDC_OFFICE_BLANK_SKIP) {
    if (code == CBN_SELCHANGE || code == CBN_CLOSEUP || code == CBN_SELENDOK)
      OnBlankPageSkipCombo(code);
    return;
  }
  if (id == IDC_OFFICE_DROP_OUT || id == IDC_OFFICE_COLOR_ENHANCE) {
    // The colour-filter window names itself as the sender of its close notice.
    const FilterKind kind =
        id == IDC_OFFICE_DROP_OUT ? FilterKind::kDropOut : FilterKind::kColorEnhance;
    // A sender other than the page's own combo means the notice came from the filter window. It is
    // reported as a close while that window exists and must not continue as a combo command.
    if (control && GetDlgItem(Window(), id) != control) {
      if (owner_->Host().HasFilterWindow(kind)) owner_->OnFilterWindowClosed(kind);
      return;
    }
  }
  owner_->OnAdjustCommand(Window(), id, code);
}

// The common handler has the first say. FromWindow can give null for a message that arrives while
// no page object is tied to the window, and such messages are left to the system.
INT_PTR CALLBACK CDocumentImgAdj::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto handled = HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = FromWindow<CDocumentImgAdj>(window);
  if (!self) return FALSE;
  switch (message) {
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (draw->CtlID == IDC_OFFICE_DROP_OUT) {
        self->DrawDropOutItem(draw);
      } else if (draw->CtlID == IDC_OFFICE_COLOR_ENHANCE) {
        self->DrawColorEnhanceItem(draw);
      } else {
        return FALSE;
      }
      return TRUE;
    }
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (measure->CtlID != IDC_OFFICE_DROP_OUT && measure->CtlID != IDC_OFFICE_COLOR_ENHANCE)
        return FALSE;
      MeasureComboItem(window, measure);
      return TRUE;
    }
    case WM_COMMAND:
      self->Command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return TRUE;
    // For a trackbar, lParam carries its window handle, and the owner uses it to tell the sliders
    // apart.
    case WM_HSCROLL:
      if (!self->owner_) return FALSE;
      self->owner_->OnToneScroll(reinterpret_cast<HWND>(lParam));
      return TRUE;
    default:
      return FALSE;
  }
}
