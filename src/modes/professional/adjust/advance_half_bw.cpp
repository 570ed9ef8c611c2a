/*
 * Drives two small panes of slider and edit pairs: one for brightness and contrast, one for the
 * black and white threshold. The values live in the current marquee's adjustments, looked up anew
 * on each call, so the panes keep no copy of them. Showing a pane copies the stored values into
 * the controls and then decides whether they may be edited. User input takes the opposite path:
 * DlgProc passes edit and scroll messages to OnControl, which brings slider and edit into line,
 * stores a changed value, redraws the preview and reports the change.
 */
#include "modes/professional/adjust/advance_half_bw.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>

#include "modes/professional/adjust/adjust_pane.h"
#include "modes/professional/adjust/settings_ids.h"
#include "records/marquee_record.h"
#include "vkres/advance_adjust_ids.h"

namespace {

constexpr int kToneLow = -100;
constexpr int kToneHigh = 100;
constexpr int kThresholdLow = 0;
constexpr int kThresholdHigh = 255;
constexpr int kPage = 5;

// ShowSettings and EnableSection reach the controls by walking this table, so a new control needs
// a row before the kEndOfTable row to be enabled and disabled with the others.
constexpr SectionRow kHalfRows[] = {
    {kNoGroup, IDC_HALF_BRIGHTNESS_LABEL, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_HALF_BRIGHTNESS_SLIDER, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_HALF_BRIGHTNESS, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_HALF_CONTRAST_LABEL, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_HALF_CONTRAST_SLIDER, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_HALF_CONTRAST, 0, 0, 0, 0, 1},
    {kNoGroup, kEndOfTable, 0, 0, 0, 0, 0},
};
// EnableThreshold names these three controls itself, so a control added here must be added there
// too.
constexpr SectionRow kBwRows[] = {
    {kNoGroup, IDC_BW_THRESHOLD_LABEL, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_BW_THRESHOLD_SLIDER, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_BW_THRESHOLD, 0, 0, 0, 0, 1},
    {kNoGroup, kEndOfTable, 0, 0, 0, 0, 0},
};

// TBM_SETRANGE takes both ends as 16-bit words in one parameter. The trackbar reads them as
// signed, so a low end of -100 survives the packing.
void PrepareSlider(HWND window, int id, int low, int high) {
  SendDlgItemMessageA(window, id, TBM_SETRANGE, TRUE, MAKELPARAM(low, high));
  SendDlgItemMessageA(window, id, TBM_SETPAGESIZE, 0, kPage);
  SendDlgItemMessageA(window, id, TBM_SETPOS, TRUE, 0);
}

// Setting the text raises EN_CHANGE, which comes back through DlgProc to OnControl. The value
// shown must therefore be the one stored in the field OnControl picks; it then finds no difference
// and stops before storing or redrawing. The cast keeps negative values intact, as the TRUE
// argument makes SetDlgItemInt write them with a sign.
void ShowValue(HWND window, int sliderId, int editId, int value) {
  SendDlgItemMessageA(window, sliderId, TBM_SETPOS, TRUE, value);
  SetDlgItemInt(window, editId, static_cast<UINT>(value), TRUE);
}

bool PresetApplied(AdjustPane* pane) { return pane->Professional().presetSettings == 1; }

/// Routes an edit's notifications: a change takes the typed value, leaving the edit puts the
/// slider's value back; the rest goes to the number filter.
template <typename Pane>
void OnEditCommand(Pane* pane, HWND window, int editId, int sliderId, int notification) {
  if (notification == EN_CHANGE) {
    pane->OnControl(editId);
  } else if (notification == EN_KILLFOCUS) {
    // Passing the slider's id makes OnControl copy from slider to edit, so text left empty or half
    // typed is replaced by a number.
    pane->OnControl(sliderId);
  } else {
    CBaseDlg::FilterIntegerEdit(window, editId, notification);
  }
}

}  // namespace

// Halftone.

CAdvanceHalf::CAdvanceHalf(HWND parent, AdjustPane* pane, ModeScanSettings* settings)
    : COneBitPane(parent, pane, settings, kHalfRows, "UI_ADVANCE_ADJ_HALF", DlgProc) {}

BOOL CAdvanceHalf::OnInitDialog() {
  if (NeedsCapture(rows_)) CaptureLayout(window_, rows_);
  PrepareSlider(window_, IDC_HALF_BRIGHTNESS_SLIDER, kToneLow, kToneHigh);
  PrepareSlider(window_, IDC_HALF_CONTRAST_SLIDER, kToneLow, kToneHigh);
  // Four characters are just enough for the longest value, -100.
  SendDlgItemMessageA(window_, IDC_HALF_BRIGHTNESS, EM_LIMITTEXT, 4, 0);
  SendDlgItemMessageA(window_, IDC_HALF_CONTRAST, EM_LIMITTEXT, 4, 0);
  brightness_.Attach(window_, IDC_HALF_BRIGHTNESS_SLIDER);
  brightness_.AttachBuddy(window_, IDC_HALF_BRIGHTNESS);
  contrast_.Attach(window_, IDC_HALF_CONTRAST_SLIDER);
  contrast_.AttachBuddy(window_, IDC_HALF_CONTRAST);
  return TRUE;
}

// Picks where a value is stored: halftone and black and white have separate pairs, so changing one
// leaves the other alone. The result points into the marquee record, and is null without a marquee
// or for any other image type; callers must test it.
int32_t* CAdvanceHalf::Field(MarqueeRecord* marquee, bool contrast) const {
  if (!marquee) return nullptr;
  MarqueeAdjustments& a = marquee->Adjustments;
  switch (ImageTypeKindOf(*settings_)) {
    case kImageTypeHalftone:
      return contrast ? &a.halftoneContrast : &a.halftoneBrightness;
    case kImageTypeBlackWhite:
      return contrast ? &a.aasContrast : &a.aasBrightness;
    default:
      return nullptr;
  }
}

void CAdvanceHalf::PutValues() {
  MarqueeRecord* marquee = calls_->CurrentMarquee();
  int32_t* brightness = Field(marquee, false);
  int32_t* contrast = Field(marquee, true);
  if (!brightness || !contrast) return;
  ShowValue(window_, IDC_HALF_BRIGHTNESS_SLIDER, IDC_HALF_BRIGHTNESS, *brightness);
  ShowValue(window_, IDC_HALF_CONTRAST_SLIDER, IDC_HALF_CONTRAST, *contrast);
}

void CAdvanceHalf::ShowSettings(CMarqCtl* frame) {
  (void)frame;
  if (!window_) return;
  const uint32_t kind = ImageTypeKindOf(*settings_);
  if (kind != kImageTypeHalftone && kind != kImageTypeBlackWhite) return;
  PutValues();
  bool enable = calls_->PreviewItemCount() <= 1 && !IcmIsOff() && !PresetApplied(calls_);
  // Film rules out editing for black and white only; halftone on film stays editable.
  if (kind == kImageTypeBlackWhite) enable = enable && !IsFilmDocument(*settings_);
  for (const SectionRow& row : TableRows(rows_)) {
    EnableWindow(GetDlgItem(window_, row.control), enable);
  }
}

void CAdvanceHalf::Show(BOOL show) {
  if (show) {
    const uint32_t kind = ImageTypeKindOf(*settings_);
    if (kind == kImageTypeHalftone ||
        (kind == kImageTypeBlackWhite && ImageOptionIdOf(*settings_) == kOptionAas)) {
      PutValues();
    }
    ShowSettings(calls_->CurrentFrame());
  }
  CBaseDlg::Show(show);
}

void CAdvanceHalf::EnableSection(BOOL enable) {
  enabled_ = enable;
  if (!window_) return;
  for (const SectionRow& row : TableRows(rows_)) {
    EnableWindow(GetDlgItem(window_, row.control), enable);
  }
  // The pane is enabled after it showed its settings: what those settings forbid (several
  // preview items, colour management off, a named preset, black and white on film) stays off.
  if (enable) ShowSettings(calls_->CurrentFrame());
}

// An edit id moves the slider to the typed number, and a slider id writes its position into the
// edit. Any id that is not one of the two contrast controls counts as brightness.
void CAdvanceHalf::OnControl(int id) {
  MarqueeRecord* marquee = calls_->CurrentMarquee();
  const bool contrast = id == IDC_HALF_CONTRAST || id == IDC_HALF_CONTRAST_SLIDER;
  int32_t* field = Field(marquee, contrast);
  const int edit = contrast ? IDC_HALF_CONTRAST : IDC_HALF_BRIGHTNESS;
  const int slider = contrast ? IDC_HALF_CONTRAST_SLIDER : IDC_HALF_BRIGHTNESS_SLIDER;
  int value = 0;
  if (id == edit) {
    value = EditToSlider(window_, edit, slider, kToneHigh, kToneLow, field ? *field : 0);
  } else {
    value = SliderToEdit(window_, slider, edit, kToneHigh, kToneLow);
    // Paints the number at once, so it keeps up with a dragged slider instead of waiting for the
    // queue to empty.
    UpdateWindow(GetDlgItem(window_, edit));
  }
  if (!field || *field == value) return;
  *field = value;
  // A value set by hand ends automatic exposure for this marquee, so both marks are cleared. The
  // marquee can't be null here, since Field returned a pointer.
  marquee->AutoExposureFlag = 0;
  marquee->Adjustments.autoExposureMark = 0;
  calls_->UpdateLuts(2, 0);
  calls_->RedrawPreview(2);
  calls_->NotifySettingChanged(1);
}

INT_PTR CALLBACK CAdvanceHalf::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto handled = HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = FromWindow<CAdvanceHalf>(window);
  // Messages can arrive before the pane is tied to its window; FALSE leaves them to the default
  // handling.
  if (!self || !self->window_) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDC_HALF_BRIGHTNESS) {
        OnEditCommand(self, window, id, IDC_HALF_BRIGHTNESS_SLIDER, HIWORD(wParam));
      } else if (id == IDC_HALF_CONTRAST) {
        OnEditCommand(self, window, id, IDC_HALF_CONTRAST_SLIDER, HIWORD(wParam));
      }
      return TRUE;
    }
    case WM_HSCROLL:
      self->OnControl(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
      return TRUE;
    default:
      return FALSE;
  }
}

// Black and white.

CAdvanceBW::CAdvanceBW(HWND parent, AdjustPane* pane, ModeScanSettings* settings)
    : COneBitPane(parent, pane, settings, kBwRows, "UI_ADVANCE_ADJ_BW", DlgProc) {}

BOOL CAdvanceBW::OnInitDialog() {
  if (NeedsCapture(rows_)) CaptureLayout(window_, rows_);
  PrepareSlider(window_, IDC_BW_THRESHOLD_SLIDER, kThresholdLow, kThresholdHigh);
  SendDlgItemMessageA(window_, IDC_BW_THRESHOLD, EM_LIMITTEXT, 3, 0);
  threshold_.Attach(window_, IDC_BW_THRESHOLD_SLIDER);
  threshold_.AttachBuddy(window_, IDC_BW_THRESHOLD);
  return TRUE;
}

void CAdvanceBW::EnableThreshold(bool enable) {
  for (int id : {IDC_BW_THRESHOLD_LABEL, IDC_BW_THRESHOLD, IDC_BW_THRESHOLD_SLIDER}) {
    EnableWindow(GetDlgItem(window_, id), enable);
  }
}

void CAdvanceBW::PutThreshold(uint32_t value) {
  ShowValue(window_, IDC_BW_THRESHOLD_SLIDER, IDC_BW_THRESHOLD, static_cast<int>(value));
}

// Acts for kOptionNone only; for other options the controls stay as Show or EnableSection left
// them. When editing is ruled out, the number isn't refreshed either.
void CAdvanceBW::ShowSettings(CMarqCtl* frame) {
  (void)frame;
  if (!window_ || ImageOptionIdOf(*settings_) != kOptionNone) return;
  MarqueeRecord* marquee = calls_->CurrentMarquee();
  const bool enable = marquee && calls_->PreviewItemCount() <= 1 && !PresetApplied(calls_);
  if (enable) PutThreshold(marquee->Adjustments.noneThreshold);
  EnableThreshold(enable);
}

void CAdvanceBW::Show(BOOL show) {
  if (show && window_) {
    MarqueeRecord* marquee = calls_->CurrentMarquee();
    const uint32_t option = ImageOptionIdOf(*settings_);
    // The number is filled in here because ShowSettings skips it when editing is barred. With two
    // preview items and a stored threshold of 128, this shows 128 and enables the controls, then
    // ShowSettings disables them and leaves 128 visible.
    if (marquee && option == kOptionNone) {
      PutThreshold(marquee->Adjustments.noneThreshold);
      EnableThreshold(true);
    } else if (marquee && option == kOptionTet) {
      PutThreshold(marquee->Adjustments.tetThreshold);
      EnableThreshold(false);
    }
    ShowSettings(calls_->CurrentFrame());
  }
  CBaseDlg::Show(show);
}

void CAdvanceBW::EnableSection(BOOL enable) {
  enabled_ = enable;
  if (!window_) return;
  EnableThreshold(enable);
  if (!enable) return;
  // As when the pane is shown: the fixed threshold of its option is never editable, and the
  // other's follows the preview and the preset.
  if (ImageOptionIdOf(*settings_) == kOptionTet) {
    EnableThreshold(false);
  } else {
    ShowSettings(calls_->CurrentFrame());
  }
}

// Works like the halftone handler, but leaves the automatic exposure marks and the lookup tables
// alone. With 128 stored, dragging to 200 stores 200, redraws the preview and reports the change;
// a further message at 200 does nothing.
void CAdvanceBW::OnControl(int id) {
  MarqueeRecord* marquee = calls_->CurrentMarquee();
  const uint32_t option = ImageOptionIdOf(*settings_);
  uint32_t* field = nullptr;
  if (marquee && option == kOptionNone) field = &marquee->Adjustments.noneThreshold;
  if (marquee && option == kOptionTet) field = &marquee->Adjustments.tetThreshold;
  int value = 0;
  if (id == IDC_BW_THRESHOLD) {
    value = EditToSlider(window_, IDC_BW_THRESHOLD, IDC_BW_THRESHOLD_SLIDER, kThresholdHigh,
                         kThresholdLow, field ? static_cast<int>(*field) : 0);
  } else {
    value = SliderToEdit(window_, IDC_BW_THRESHOLD_SLIDER, IDC_BW_THRESHOLD, kThresholdHigh,
                         kThresholdLow);
    UpdateWindow(GetDlgItem(window_, IDC_BW_THRESHOLD));
  }
  if (!field || *field == static_cast<uint32_t>(value)) return;
  *field = static_cast<uint32_t>(value);
  calls_->RedrawPreview(1);
  calls_->NotifySettingChanged(1);
}

INT_PTR CALLBACK CAdvanceBW::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto handled = HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = FromWindow<CAdvanceBW>(window);
  if (!self || !self->window_) return FALSE;
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_BW_THRESHOLD) {
        OnEditCommand(self, window, IDC_BW_THRESHOLD, IDC_BW_THRESHOLD_SLIDER, HIWORD(wParam));
      }
      // Commands from other controls are also reported as handled.
      return TRUE;
    case WM_HSCROLL:
      // For a trackbar, lParam holds its window handle, from which the control id is taken.
      self->OnControl(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
      return TRUE;
    default:
      return FALSE;
  }
}
