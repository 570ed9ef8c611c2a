/*
 * Moves image type, resolution and edge fill between the current settings and their combos, and
 * routes the notifications of the adjustment controls to their handlers. A handler stores an
 * accepted choice in the settings first; the controls and the preview are then brought in line
 * from there. While secondImageEditing is set, the settings' controls window serves for
 * everything; otherwise image type and resolution go to the source page's window, and the
 * adjustment controls to the adjustment page's. Changed values end in FallBack, which informs the
 * host. BuildEdgeFillList has to run before SelectEdgeFill or EdgeFillIdAt can find an entry.
 */
#include "modes/office/office_controls.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "modes/common/main_dlg.h"
#include "modes/office/pages/image_adjust_page.h"
#include "modes/office/pages/source_settings_page.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "scanning/scan_inf.h"
#include "util/text.h"
#include "vkres/office_pages_ids.h"
#include "vkres/scanning_strings.h"

// Both references are kept, so the dialog and the host must outlive this object. The two pages are
// set later and may be null, which is why their uses are guarded.
COfficeControls::COfficeControls(CMainDlg& main, OfficeControlsHost& host)
    : main_(main), host_(host) {}

ModeScanSettings& COfficeControls::Settings() { return main_.CurrentSettings(); }

uint32_t COfficeControls::ImageTypeId() {
  CScanBase* engine = g_ScanInf;
  // The setting holds a position in the engine's list, not an identifier. It is checked against
  // the current count because the list can be shorter than when the position was stored.
  uint32_t position = Settings().imageType;
  if (!engine || !engine->imageTypeList.items ||
      position >= static_cast<uint32_t>(engine->imageTypeList.count))
    return kNoImageType;
  return engine->imageTypeList.items[position].id;
}

HWND COfficeControls::ControlsWindow() { return Settings().controlsWindow; }

HWND COfficeControls::AdjustWindow() { return adjustPage_ ? adjustPage_->Window() : nullptr; }

HWND COfficeControls::ToneWindow() { return Editing() ? ControlsWindow() : AdjustWindow(); }

HWND COfficeControls::SourceWindow() {
  // Image type and resolution sit on the source page, whichever page is shown.
  if (Editing() || !Settings().sourcePageWindow) return ControlsWindow();
  return Settings().sourcePageWindow;
}

// Reports an edited page value to the host. While the second-image dialog has its settings swapped
// in, the host hears nothing.
void COfficeControls::FallBack() {
  if (!Editing()) host_.OnPageEdit();
}

void COfficeControls::UpdatePreview() {
  if (CPreviewDlg* preview = main_.Preview()) {
    preview->UpdateLuts(0, 0);
    preview->Redraw(0);
  }
}

void COfficeControls::WriteInt(HWND window, int id, int value) {
  // SetDlgItemInt sends the edit's change notice before it returns, so the count has to be raised
  // around the call. A count rather than a flag keeps nested writes covered until the outermost
  // one ends.
  ++writing_;
  SetDlgItemInt(window, id, static_cast<UINT>(value), TRUE);
  --writing_;
}

// Image type.

bool COfficeControls::FillImageTypeCombo() {
  CScanBase* engine = g_ScanInf;
  if (!engine) return false;
  HWND window = SourceWindow();
  const bool second = Settings().secondImage != 0;
  SendDlgItemMessageA(window, IDC_OFFICE_IMAGE_TYPE, CB_RESETCONTENT, 0, 0);
  // The second image is not offered list item 0, so its combo positions are one lower than the
  // list positions: image type 3 is selected at position 2. OnImageTypeCombo adds the same shift
  // back.
  for (int32_t i = second ? 1 : 0; i < engine->imageTypeList.count; ++i) {
    // The length is capped at 64 because a name that fills its field may have no terminator; the
    // string copy supplies one for CB_ADDSTRING.
    std::string name(engine->imageTypeList.items[i].name,
                     strnlen(engine->imageTypeList.items[i].name, 64));
    SendDlgItemMessageA(window, IDC_OFFICE_IMAGE_TYPE, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(name.c_str()));
  }
  int selection = static_cast<int>(Settings().imageType) - (second ? 1 : 0);
  SendDlgItemMessageA(window, IDC_OFFICE_IMAGE_TYPE, CB_SETCURSEL, static_cast<WPARAM>(selection),
                      0);
  return true;
}

bool COfficeControls::OnImageTypeCombo(uint32_t code) {
  CPreviewDlg* preview = main_.Preview();
  if (!preview) return false;
  HWND window = SourceWindow();
  const int shift = Settings().secondImage ? 1 : 0;
  int selection =
      static_cast<int>(SendDlgItemMessageA(window, IDC_OFFICE_IMAGE_TYPE, CB_GETCURSEL, 0, 0));
  // Without a selection the combo answers CB_ERR, which is -1. Leaving here keeps the shift from
  // turning it into position 0.
  if (selection < 0) return true;
  uint32_t chosen = static_cast<uint32_t>(selection + shift);
  if (chosen == Settings().imageType) return true;
  if (code != CBN_SELENDOK) {
    // Only CBN_SELENDOK commits a choice. For other codes the selection may differ from the
    // setting while the list is open; once it is closed, the stored type is selected again.
    if (!CBaseDlg::IsComboListOpen(window, IDC_OFFICE_IMAGE_TYPE))
      SendDlgItemMessageA(window, IDC_OFFICE_IMAGE_TYPE, CB_SETCURSEL,
                          static_cast<WPARAM>(static_cast<int>(Settings().imageType) - shift), 0);
    return true;
  }
  // Stored before the refreshes below, since ImageTypeId and whatever relies on it read the
  // position from the settings.
  Settings().imageType = chosen;
  if (!main_.HasPreviewWindow()) main_.ApplyDefaultLevels();
  RefreshAdjustControls(main_.GetCurrentFrame(), 0);
  main_.ClearPixelInfo();
  main_.UpdatePreviewStatusBar();
  preview->MakeScanLuts(0, 2);
  preview->UpdateLuts(0, 0);
  preview->Redraw(0);
  if (Editing()) return true;
  if (!main_.UpdateBookSpineCheckState()) return false;
  FallBack();
  return true;
}

// Resolution.

namespace {

// Shows a resolution by its text. One that the list contains is selected; another is written into
// the combo's edit field, so a typed value stays visible.
void SelectResolutionIn(HWND window, uint32_t resolution) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(resolution));
  int found = CBaseDlg::FindComboString(window, IDC_OFFICE_RESOLUTION, 0, text);
  if (found >= 0) {
    SendDlgItemMessageA(window, IDC_OFFICE_RESOLUTION, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
  } else {
    // The selection is removed first because CB_SETCURSEL with -1 also clears the edit field; in
    // the other order the text would be lost.
    SendDlgItemMessageA(window, IDC_OFFICE_RESOLUTION, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetDlgItemTextA(window, IDC_OFFICE_RESOLUTION, text);
  }
}

}  // namespace

bool COfficeControls::FillResolutionCombo() {
  CScanBase* engine = g_ScanInf;
  if (!engine) return false;
  HWND window = SourceWindow();
  SendDlgItemMessageA(window, IDC_OFFICE_RESOLUTION, CB_LIMITTEXT, 6, 0);
  CBaseDlg::FillComboBox(window, IDC_OFFICE_RESOLUTION, engine->resolutionList.count,
                         engine->resolutionList.items, -1);
  SelectResolutionIn(window, Settings().resolution);
  return true;
}

bool COfficeControls::SelectResolution() {
  if (!g_ScanInf) return false;
  SelectResolutionIn(Settings().sourcePageWindow, Settings().resolution);
  return true;
}

bool COfficeControls::OnResolutionCombo(uint32_t code) {
  CScanBase* engine = g_ScanInf;
  HWND window = SourceWindow();
  if (!engine || !window) return false;
  const OptionList<OptionItem>& list = engine->resolutionList;
  // The last item is taken as the largest resolution, so the list has to be in ascending order. An
  // empty list gives 0.
  const int largest = list.count > 0 ? static_cast<int>(list.items[list.count - 1].id) : 0;
  uint32_t value = 0;
  if (code == CBN_KILLFOCUS) {
    // Runs before the read, so that the value taken below is the one the clamp leaves in the edit
    // field. Text that still cannot be read as a number leaves the setting alone.
    CBaseDlg::ClampEditInt(window, IDC_OFFICE_RESOLUTION, largest, engine->minResolution,
                           static_cast<int>(Settings().resolution));
    BOOL read = FALSE;
    value = GetDlgItemInt(window, IDC_OFFICE_RESOLUTION, &read, FALSE);
    if (!read) return true;
  } else {
    int selection =
        static_cast<int>(SendDlgItemMessageA(window, IDC_OFFICE_RESOLUTION, CB_GETCURSEL, 0, 0));
    if (selection < 0) {
      selection = 0;
      SendDlgItemMessageA(window, IDC_OFFICE_RESOLUTION, CB_SETCURSEL, 0, 0);
    }
    if (selection >= list.count) return true;
    // A disabled item can be picked in the combo but not used; the stored resolution is shown
    // again.
    if (list.items[selection].enabled == 0) {
      SelectResolutionIn(window, Settings().resolution);
      return true;
    }
    value = list.items[selection].id;
  }
  // Leaving the field without a change ends here, so the host is not told of an edit.
  if (value == Settings().resolution) return true;
  Settings().resolution = value;
  // A value above the last item is kept only if the combo has an entry with that very text. With a
  // last item of 600, a value of 1200 that no entry shows is stored and displayed as 600.
  if (static_cast<int>(value) > largest) {
    char text[16] = {};
    GetDlgItemTextA(window, IDC_OFFICE_RESOLUTION, text, sizeof text);
    if (CBaseDlg::FindComboString(window, IDC_OFFICE_RESOLUTION, 0, text) < 0) {
      Settings().resolution = static_cast<uint32_t>(largest);
      SetDlgItemInt(window, IDC_OFFICE_RESOLUTION, static_cast<UINT>(largest), FALSE);
    }
  }
  // Reads the setting again instead of using value, which may just have been cut to the largest
  // resolution.
  main_.ClampMarqueeScales(static_cast<int32_t>(Settings().resolution));
  main_.UpdatePreviewStatusBar();
  FallBack();
  return true;
}

// Edge fill.

bool COfficeControls::BuildEdgeFillList() {
  CScanBase* engine = g_ScanInf;
  char count[16] = {};
  // The resource string holds the number of entries, and their names follow under consecutive
  // identifiers: a count of 3 loads the names at +1, +2 and +3. Text that is no number, or a
  // negative one, gives an empty list.
  LoadResString(IDS_EDGE_FILL_COUNT, count, sizeof count);
  int n = std::max(static_cast<int>(std::strtol(count, nullptr, 10)), 0);
  edgeFillList_.assign(static_cast<size_t>(n), EdgeFillEntry{});
  HWND window = ControlsWindow();
  SendDlgItemMessageA(window, IDC_OFFICE_EDGE_FILL, CB_RESETCONTENT, 0, 0);
  int selection = -1;
  for (int i = 0; i < n; ++i) {
    EdgeFillEntry& entry = edgeFillList_[static_cast<size_t>(i)];
    entry.id = kUnsetEdgeFill;
    LoadResString(IDS_EDGE_FILL_COUNT + 1 + i, entry.name, sizeof entry.name);
    // The identifier comes from the first engine item with the same name. Without an engine or a
    // match the entry stays in the combo with kUnsetEdgeFill, and SetEdgeFill ignores it when it
    // is picked.
    for (int32_t k = 0; engine && k < engine->list1858.count; ++k) {
      if (std::strncmp(engine->list1858.items[k].name, entry.name, sizeof entry.name) == 0) {
        entry.id = engine->list1858.items[k].id;
        break;
      }
    }
    SendDlgItemMessageA(window, IDC_OFFICE_EDGE_FILL, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(entry.name));
    // The list index doubles as the combo position here and in EdgeFillIdAt, so the combo must
    // keep the order in which the entries are added.
    if (selection < 0 &&
        entry.id == static_cast<uint32_t>(static_cast<int32_t>(Settings().edgeFillColor)))
      selection = i;
  }
  SendDlgItemMessageA(window, IDC_OFFICE_EDGE_FILL, CB_SETCURSEL, static_cast<WPARAM>(selection),
                      0);
  return true;
}

void COfficeControls::SelectEdgeFill() {
  if (edgeFillList_.empty()) return;
  int selection = -1;
  // The 16-bit colour is widened with its sign before it becomes unsigned: -2 is compared as
  // 0xFFFFFFFE, not as 0x0000FFFE. Without the inner cast's rule in mind, a negative identifier is
  // easily mismatched.
  const uint32_t wanted = static_cast<uint32_t>(static_cast<int32_t>(Settings().edgeFillColor));
  for (size_t i = 0; i < edgeFillList_.size(); ++i) {
    if (edgeFillList_[i].id == wanted) {
      selection = static_cast<int>(i);
      break;
    }
  }
  SendDlgItemMessageA(ControlsWindow(), IDC_OFFICE_EDGE_FILL, CB_SETCURSEL,
                      static_cast<WPARAM>(selection), 0);
}

// Accepts the combo's raw answer: CB_ERR is negative and yields kUnsetEdgeFill, which SetEdgeFill
// drops.
uint32_t COfficeControls::EdgeFillIdAt(int position) const {
  if (position < 0 || static_cast<size_t>(position) >= edgeFillList_.size()) return kUnsetEdgeFill;
  return edgeFillList_[static_cast<size_t>(position)].id;
}

void COfficeControls::SetEdgeFill(uint32_t id) {
  // An entry that no option item names offers nothing to scan with.
  if (id == kUnsetEdgeFill) return;
  int16_t value = static_cast<int16_t>(id);
  if (value != Settings().edgeFillColor) {
    Settings().edgeFillColor = value;
    FallBack();
  }
  // Set even if the colour did not change, so the flag follows the colour: 0 switches edge fill
  // off, any other value on.
  Settings().edgeFill = value != 0 ? 1 : 0;
  if (CPreviewDlg* preview = main_.Preview()) preview->Redraw(0);
}

// Refreshing.

bool COfficeControls::RefreshAdjustControls(CMarqCtl* frame, uint32_t refill) {
  // Outside the second-image dialog the adjustment page's window is lent to the settings for the
  // length of this call, because the helpers below write to the settings' controls window.
  if (!frame) return false;
  const bool editing = Editing();
  HWND kept = Settings().controlsWindow;
  if (!editing) {
    // This check comes before the swap, so returning here leaves nothing to restore.
    if (!AdjustWindow()) return false;
    Settings().controlsWindow = AdjustWindow();
  }
  // The filter combos are rebuilt only on request; the callers here pass 0 and keep their
  // contents.
  if (refill) {
    FillDropOutCombo();
    FillColorEnhanceCombo();
  }
  RefreshUnsharpMask();
  RefreshDescreening();
  UpdateImageOptionEnables();
  ShowBrightness(frame);
  ShowContrast(frame);
  ShowThreshold(frame);
  if (!editing && adjustPage_) adjustPage_->RefreshBlankPageSkip();
  SelectEdgeFill();
  // Every path after the swap has to reach this line, or later calls would address the adjustment
  // page as the controls window.
  if (!editing) Settings().controlsWindow = kept;
  return true;
}

void COfficeControls::RefreshAndRedraw() {
  CMarqCtl* frame = main_.GetCurrentFrame();
  if (!frame) return;
  RefreshAdjustControls(frame, 0);
  UpdatePreview();
}

void COfficeControls::RefreshAdjustPage() {
  if (adjustPage_) adjustPage_->RefreshBlankPageSkip();
}

// The result only tells whether there was a frame; a missing source page or a failed size refresh
// does not show in it.
bool COfficeControls::ShowMarqueeSettings(CMarqCtl* frame, uint32_t flag) {
  if (!frame) return false;
  if (sourcePage_) sourcePage_->SelectImageType();
  OnMarqueeChanged(frame->GetCurrentMarquee(), flag);
  RefreshAdjustControls(frame, 0);
  if (sourcePage_) {
    sourcePage_->RefreshSkewCombo();
    sourcePage_->RefreshFeederOption();
  }
  if (auto* inf = static_cast<CScanInf*>(g_ScanInf)) inf->SetScanEnabled(1, 1);
  return true;
}

// The marquee is only tested for null; the size controls are refreshed from the flag alone.
bool COfficeControls::OnMarqueeChanged(MarqueeRecord* marquee, uint32_t flag) {
  if (!sourcePage_ || !marquee) return false;
  return sourcePage_->RefreshSizeControls(flag);
}

bool COfficeControls::RotateBy(int32_t step) {
  if (!sourcePage_) return false;
  // The size combo is filled before the turn, and the adjustment controls are refreshed after it
  // whether or not the page reports success.
  sourcePage_->FillSizeCombo();
  bool turned = sourcePage_->RotateBy(step);
  RefreshAdjustControls(main_.GetCurrentFrame(), 0);
  return turned;
}

// Notifications shared by the adjustment page and the second-image dialog.

bool COfficeControls::OnAdjustCommand(HWND window, int id, uint32_t code) {
  // Three codes count as a selection, and the handlers get the code itself to tell them apart. The
  // result says whether the control belongs to this group, so it is true even when the code is
  // ignored.
  const bool select = code == CBN_SELCHANGE || code == CBN_CLOSEUP || code == CBN_SELENDOK;
  // The check boxes are plain ones: the click is turned into a check here, once.
  auto toggle = [&]() {
    CheckDlgButton(window, id,
                   IsDlgButtonChecked(window, id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  };
  switch (id) {
    case IDC_OFFICE_EDGE_FILL:
      if (code == CBN_SELCHANGE)
        SetEdgeFill(
            EdgeFillIdAt(static_cast<int>(SendDlgItemMessageA(window, id, CB_GETCURSEL, 0, 0))));
      return true;
    case IDC_OFFICE_ADE:
    case IDC_OFFICE_AAS:
    case IDC_OFFICE_DROP_OUT_RADIO:
    case IDC_OFFICE_COLOR_ENHANCE_RADIO:
      if (code == BN_CLICKED) OnImageOptionRadio();
      return true;
    case IDC_OFFICE_DROP_OUT:
    case IDC_OFFICE_COLOR_ENHANCE:
      if (select)
        OnFilterCombo(id == IDC_OFFICE_DROP_OUT ? FilterKind::kDropOut : FilterKind::kColorEnhance,
                      code);
      return true;
    case IDC_OFFICE_TEXT_ENHANCE:
      if (select) OnTextEnhanceCombo(code);
      return true;
    case IDC_OFFICE_DESCREENING:
      // The box is flipped before its handler is called, so a handler that reads the box finds the
      // new state.
      toggle();
      OnDescreening();
      return true;
    case IDC_OFFICE_UNSHARP_MASK:
      toggle();
      OnUnsharpMask();
      return true;
    case IDC_OFFICE_IMAGE_OPTION:
      toggle();
      OnImageOptionCheck();
      return true;
    case IDC_OFFICE_BRIGHTNESS_EDIT:
    case IDC_OFFICE_CONTRAST_EDIT:
    case IDC_OFFICE_THRESHOLD_EDIT:
      OnToneEdit(window, id, code);
      return true;
    default:
      return false;
  }
}

// The trackbar is recognised by its control identifier; a window with another identifier changes
// nothing.
void COfficeControls::OnToneScroll(HWND trackbar) {
  const int id = GetDlgCtrlID(trackbar);
  if (id == IDC_OFFICE_BRIGHTNESS) OnBrightness(id);
  if (id == IDC_OFFICE_CONTRAST) OnContrast(id);
  if (id == IDC_OFFICE_THRESHOLD) OnThreshold(id);
}
