/*
 * Edits the settings of the second image by lending its values to the office controls, which work
 * on the main dialog's current settings and on each marquee's Adjustments. The constructor saves
 * the main values and swaps the second image's in, the dialog then edits them in place, and OnOK
 * or OnCancel swaps back. swappedIn_ marks the time between, so that the swap is undone once.
 * DoModal must follow construction, as it also undoes the swap when the dialog failed to run.
 */
#include "modes/office/second_image_dlg.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "dialogs/ux_theme.h"
#include "modes/common/main_dlg.h"
#include "modes/office/office_controls.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "scanning/scan_inf.h"
#include "util/globals.h"
#include "util/help.h"
#include "util/units.h"
#include "vkres/office_pages_ids.h"

namespace {

int TopOf(HWND window, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(window, id), &r);
  return r.top;
}

// Compares at most 34 characters and stops at a terminator, so bytes left behind a shorter name
// don't count as a change.
bool SameName(const char* a, const char* b) { return std::strncmp(a, b, 34) == 0; }

// FitToRows leaves these out when it looks for the lowest row and then moves them together.
constexpr int kButtons[] = {IDOK, IDCANCEL, IDC_OFFICE_SECOND_HELP};
constexpr int kButtonGap = 8;  // dialog units between the lowest row and the buttons

}  // namespace

CDocumentSecImage::CDocumentSecImage(HWND parent, COfficeControls* owner, CPreviewDlg* preview)
    : CBaseDlg(parent), owner_(owner), preview_(preview) {
  if (!owner_) return;
  CMainDlg& main = owner_->Main();
  // The main settings must be copied out before the next line overwrites them; saved_ is the only
  // copy until the dialog ends.
  saved_ = main.CurrentSettings();
  main.CurrentSettings() = main.SecondSettings();
  for (MarqueeRecord* m : Concerned(true)) {
    // Same order for each record: keep the main values first, then put in the second image's.
    m->SavedAdjustments = m->Adjustments;
    m->Adjustments = m->SecondAdjustments;
  }
  main.CurrentSettings().secondImage = 1;
  swappedIn_ = true;
}

// Lists the records whose adjustments are swapped, restored or compared. With no marquees it is a
// single record, whatever withFrameDefault says; otherwise it is every marquee, plus the frame's
// default record on request. The list is empty without an owner or a frame.
std::vector<MarqueeRecord*> CDocumentSecImage::Concerned(bool withFrameDefault) {
  std::vector<MarqueeRecord*> records;
  CMarqCtl* frame = owner_ ? owner_->Main().GetFirstFrameAll() : nullptr;
  if (!frame) return records;
  if (frame->GetMarqueeCount() == 0) {
    // Without marquees the frame's default record stands for the whole area.
    MarqueeRecord* current = frame->GetCurrentMarquee();
    records.push_back(current ? current : &frame->DefaultRecord);
    return records;
  }
  for (MarqueeRecord* m = frame->GetFirstMarquee(); m; m = frame->GetNextMarquee(m))
    records.push_back(m);
  // The default record must not be listed twice. The constructor's second pass over it would save
  // the values already swapped in, and the main ones would be lost.
  if (withFrameDefault &&
      std::find(records.begin(), records.end(), &frame->DefaultRecord) == records.end())
    records.push_back(&frame->DefaultRecord);
  return records;
}

bool CDocumentSecImage::DoModal() {
  INT_PTR result = RunModal("UI_DOCUMENT_SECONDIMAGE", DlgProc);
  if (swappedIn_) {
    // The dialog never ran to OK or Cancel: the main values must not stay swapped out.
    OnCancel();
  }
  // IDOK is 1 and IDCANCEL is 2, so a result above 0 does not by itself mean that OK was chosen.
  return result > 0;
}

BOOL CDocumentSecImage::OnInitDialog() {
  if (!owner_ || !g_ScanInf) return FALSE;
  CScanBase* engine = g_ScanInf;
  CMainDlg& main = owner_->Main();
  ModeScanSettings& s = main.CurrentSettings();
  HWND w = Window();
  // Both fields are set before owner_ fills anything, so that its controls are those of this
  // dialog and not of the office page. They are set in the current settings, which saved_ replaces
  // at the end.
  s.secondImageEditing = 1;
  s.controlsWindow = w;
  owner_->FillImageTypeCombo();
  owner_->FillResolutionCombo();
  owner_->InitBrightnessSlider();
  owner_->InitContrastSlider();
  owner_->InitThresholdSlider();
  owner_->InitImageOptionControls();
  // With fewer than two choices there is nothing to pick: the row is hidden, the rows below close
  // the gap, and the setting takes the sole choice if there is one.
  if (engine->dropOutChoices.count < 2) {
    ShowWindowEx(GetDlgItem(w, IDC_OFFICE_DROP_OUT_RADIO), SW_HIDE);
    ShowWindowEx(GetDlgItem(w, IDC_OFFICE_DROP_OUT), SW_HIDE);
    static constexpr int kBelow[] = {
        IDC_OFFICE_COLOR_ENHANCE_RADIO, IDC_OFFICE_COLOR_ENHANCE,    IDC_OFFICE_EDGE_FILL_LABEL,
        IDC_OFFICE_EDGE_FILL,           IDC_OFFICE_BRIGHTNESS_LABEL, IDC_OFFICE_BRIGHTNESS,
        IDC_OFFICE_BRIGHTNESS_EDIT,     IDC_OFFICE_CONTRAST_LABEL,   IDC_OFFICE_CONTRAST,
        IDC_OFFICE_CONTRAST_EDIT,       IDC_OFFICE_THRESHOLD_LABEL,  IDC_OFFICE_THRESHOLD,
        IDC_OFFICE_THRESHOLD_EDIT};
    // The distance between the tops of two neighbouring rows is the height to close. With tops at
    // 100 and 124, everything below moves up by 24.
    const int offset =
        TopOf(w, IDC_OFFICE_COLOR_ENHANCE_RADIO) - TopOf(w, IDC_OFFICE_DROP_OUT_RADIO);
    for (int id : kBelow) MoveDlgItem(w, id, -offset, g_RTL);
    s.dropOutPosition = 0;
    if (engine->dropOutChoices.items && engine->dropOutChoices.count > 0)
      s.dropOut = engine->dropOutChoices.items[0].id;
  }
  if (engine->colorEnhanceChoices.count < 2) {
    ShowWindowEx(GetDlgItem(w, IDC_OFFICE_COLOR_ENHANCE_RADIO), SW_HIDE);
    ShowWindowEx(GetDlgItem(w, IDC_OFFICE_COLOR_ENHANCE), SW_HIDE);
    static constexpr int kBelow[] = {
        IDC_OFFICE_EDGE_FILL_LABEL, IDC_OFFICE_EDGE_FILL,       IDC_OFFICE_BRIGHTNESS_LABEL,
        IDC_OFFICE_BRIGHTNESS,      IDC_OFFICE_BRIGHTNESS_EDIT, IDC_OFFICE_CONTRAST_LABEL,
        IDC_OFFICE_CONTRAST,        IDC_OFFICE_CONTRAST_EDIT,   IDC_OFFICE_THRESHOLD_LABEL,
        IDC_OFFICE_THRESHOLD,       IDC_OFFICE_THRESHOLD_EDIT};
    // Measured after any drop-out shift. That moved both rows equally, so their distance is still
    // right.
    const int offset =
        TopOf(w, IDC_OFFICE_EDGE_FILL_LABEL) - TopOf(w, IDC_OFFICE_COLOR_ENHANCE_RADIO);
    for (int id : kBelow) MoveDlgItem(w, id, -offset, g_RTL);
    s.colorEnhancePosition = 0;
    if (engine->colorEnhanceChoices.items && engine->colorEnhanceChoices.count > 0)
      s.colorEnhance = engine->colorEnhanceChoices.items[0].id;
  }
  CUxTheme().EnableThemeDialogTexture(w);
  s.edgeFill = 1;
  owner_->BuildEdgeFillList();
  owner_->RefreshAdjustControls(main.GetCurrentFrame(), 0);
  // Runs after the rows were hidden and the controls refreshed, since it measures what is still
  // shown.
  FitToRows();
  main.ClearPixelInfo();
  main.UpdatePreviewStatusBar();
  if (preview_) {
    preview_->UpdateLuts(0, 0);
    preview_->Redraw(0);
  }
  return TRUE;
}

// Tells whether the edited values differ from the stored second image. It works only while the
// values are swapped in and before OnOK stores them; after that both sides would be equal.
// Marquees are compared without the frame's default record, unless that record is the one standing
// in for missing marquees.
bool CDocumentSecImage::IsChanged() {
  if (!owner_) return false;
  CMainDlg& main = owner_->Main();
  const ModeScanSettings& a = main.CurrentSettings();
  const ModeScanSettings& b = main.SecondSettings();
  if (a.imageType != b.imageType || a.resolution != b.resolution ||
      a.edgeFillColor != b.edgeFillColor || a.imageOptionStatus != b.imageOptionStatus ||
      a.imageOptionRadio != b.imageOptionRadio || a.dropOutPosition != b.dropOutPosition ||
      a.dropOut != b.dropOut || a.colorEnhancePosition != b.colorEnhancePosition ||
      a.colorEnhance != b.colorEnhance || !SameName(a.dropOutName, b.dropOutName) ||
      !SameName(a.colorEnhanceName, b.colorEnhanceName))
    return true;
  for (const MarqueeRecord* m : Concerned(false)) {
    // Copies: the record is packed, so its blocks may lie off the alignment of their fields.
    MarqueeAdjustments x{};
    MarqueeAdjustments y{};
    std::memcpy(&x, &m->Adjustments, sizeof x);
    std::memcpy(&y, &m->SecondAdjustments, sizeof y);
    if (x.unsharpnessMask != y.unsharpnessMask || x.descreening != y.descreening ||
        x.colorBrightness != y.colorBrightness || x.colorContrast != y.colorContrast ||
        x.noneThreshold != y.noneThreshold || x.aasBrightness != y.aasBrightness ||
        x.aasContrast != y.aasContrast)
      return true;
  }
  return false;
}

// Brings controls and preview back to the main image. The callers restore the settings and
// adjustments first, because this shows whatever is current. Needs a non-null owner_.
void CDocumentSecImage::ShowMainValues() {
  CMainDlg& main = owner_->Main();
  main.CurrentSettings().secondImageEditing = 0;
  // Tracking is off while the controls are refreshed, so that putting values back does not count
  // as a user's edit.
  owner_->Host().SetSettingTracking(0);
  owner_->RefreshAdjustControls(main.GetCurrentFrame(), 0);
  owner_->Host().SetSettingTracking(1);
  main.ClearPixelInfo();
  main.UpdatePreviewStatusBar();
  if (preview_) {
    preview_->UpdateLuts(0, 0);
    preview_->Redraw(0);
  }
}

void CDocumentSecImage::OnOK() {
  if (!owner_ || !swappedIn_) return;
  CMainDlg& main = owner_->Main();
  // Has to be asked before the next line makes the two sets equal.
  const bool changed = IsChanged();
  main.SecondSettings() = main.CurrentSettings();
  main.SecondSettings().secondImageEditing = 0;
  main.CurrentSettings() = saved_;
  for (MarqueeRecord* m : Concerned(true)) {
    // Store the edit, then restore the main value. If a brightness is 10 for the main image and
    // was edited from 30 to 45 here, Adjustments holds 45 and SavedAdjustments 10; afterwards
    // SecondAdjustments is 45 and Adjustments 10.
    m->SecondAdjustments = m->Adjustments;
    m->Adjustments = m->SavedAdjustments;
  }
  swappedIn_ = false;
  main.CurrentSettings().secondImageEditing = 0;
  if (changed) owner_->Host().OnPageEdit();
  ShowMainValues();
}

// Drops the edits: the second settings and SecondAdjustments were not touched while the dialog
// ran, so only the main values need to be put back. A call after OnOK returns at once.
void CDocumentSecImage::OnCancel() {
  if (!owner_ || !swappedIn_) return;
  CMainDlg& main = owner_->Main();
  main.CurrentSettings() = saved_;
  for (MarqueeRecord* m : Concerned(true)) m->Adjustments = m->SavedAdjustments;
  swappedIn_ = false;
  ShowMainValues();
}

void CDocumentSecImage::Command(int id, uint32_t code, HWND) {
  HWND w = Window();
  switch (id) {
    case IDOK:
      // Values are swapped back before the dialog ends, so DoModal finds swappedIn_ cleared and
      // does not cancel.
      OnOK();
      EndDialog(w, IDOK);
      return;
    case IDCANCEL:
      OnCancel();
      EndDialog(w, IDCANCEL);
      return;
    case IDC_OFFICE_SECOND_HELP:
      ShowHelp(IDH_OFFICE_SECOND_IMAGE);
      return;
    case IDC_OFFICE_IMAGE_TYPE:
      if (code == CBN_SELCHANGE || code == CBN_CLOSEUP || code == CBN_SELENDOK) {
        owner_->OnImageTypeCombo(code);
        // Another image type can show or hide rows, so the buttons and the frame are fitted again.
        FitToRows();
      }
      return;
    case IDC_OFFICE_RESOLUTION:
      // The box can be typed into, so leaving it counts as a choice as well as picking from the
      // list.
      if (code == CBN_SELCHANGE || code == CBN_KILLFOCUS) owner_->OnResolutionCombo(code);
      if (code == CBN_SETFOCUS || code == CBN_EDITUPDATE)
        FilterIntegerEdit(w, IDC_OFFICE_RESOLUTION, static_cast<int>(code));
      return;
    default:
      owner_->OnAdjustCommand(w, id, code);
  }
}

// Puts the buttons just below the lowest visible row and grows or shrinks the window by the same
// amount. If the lowest row ends at 400, the gap is 16 pixels and OK starts at 436, the shift is
// 400 + 16 - 436 = -20: buttons move up 20 and the window gets 20 shorter. A repeated call finds a
// shift of 0 and does nothing.
void CDocumentSecImage::FitToRows() {
  HWND w = Window();
  int lowest = 0;
  for (HWND child = GetWindow(w, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(child);
    // Counting the buttons themselves would push them further down on every call.
    if (std::find(std::begin(kButtons), std::end(kButtons), id) != std::end(kButtons)) continue;
    // The dialog may not be shown yet, so the control's own style says whether it shows.
    if (!(GetWindowLongPtrA(child, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT box{};
    GetWindowRect(child, &box);
    lowest = std::max(lowest, static_cast<int>(box.bottom));
  }
  RECT gap{0, 0, 0, kButtonGap};
  // Turns the gap from dialog units into pixels of this dialog's font, to match the screen
  // coordinates around it.
  MapDialogRect(w, &gap);
  const int shift = lowest + gap.bottom - TopOf(w, IDOK);
  if (lowest == 0 || shift == 0) return;
  for (int id : kButtons) MoveDlgItem(w, id, shift, g_RTL);
  RECT frame{};
  GetWindowRect(w, &frame);
  SetWindowPos(w, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + shift,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK CDocumentSecImage::DlgProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    HandleCommon(window, message, wParam, lParam);
    auto* self = reinterpret_cast<CDocumentSecImage*>(lParam);
    // A dialog that could not fill its controls ends at once; DoModal then swaps back.
    if (!self || !self->Window()) EndDialog(window, 0);
    return TRUE;
  }
  if (auto handled = HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = FromWindow<CDocumentSecImage>(window);
  if (!self || !self->owner_) return FALSE;
  CScanBase* engine = g_ScanInf;
  switch (message) {
    case WM_CLOSE:
      // Only notes the request. Returning FALSE leaves the message to the dialog manager, whose
      // default answer to a close is an IDCANCEL command, and that reaches OnCancel through
      // Command.
      self->SetPendingCode(kRequestClose);
      return FALSE;
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (draw->CtlID == IDC_OFFICE_RESOLUTION) {
        const int item = static_cast<int>(draw->itemID);
        // An item outside the list, such as the -1 sent for an empty combo box, is drawn as
        // enabled and never used as an index.
        BOOL enabled = !engine || item < 0 || item >= engine->resolutionList.count ||
                       engine->resolutionList.items[item].enabled;
        DrawComboItem(draw, enabled);
        return TRUE;
      }
      if (draw->CtlID == IDC_OFFICE_DROP_OUT || draw->CtlID == IDC_OFFICE_COLOR_ENHANCE) {
        DrawComboItem(draw, TRUE);
        return TRUE;
      }
      return FALSE;
    }
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (measure->CtlID != IDC_OFFICE_RESOLUTION && measure->CtlID != IDC_OFFICE_DROP_OUT &&
          measure->CtlID != IDC_OFFICE_COLOR_ENHANCE)
        return FALSE;
      MeasureComboItem(window, measure);
      return TRUE;
    }
    case WM_HSCROLL:
      self->owner_->OnToneScroll(reinterpret_cast<HWND>(lParam));
      return TRUE;
    case WM_COMMAND:
      self->Command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return TRUE;
    default:
      return FALSE;
  }
}
