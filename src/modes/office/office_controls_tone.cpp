// Brightness, contrast and threshold of the current marquee, text enhancement, unsharp mask and
// descreening.

#include "modes/office/office_controls.h"

#include <commctrl.h>

#include "modes/common/main_dlg.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "scanning/scan_inf.h"
#include "vkres/office_pages_ids.h"

namespace {

/// Every slider has one tick, at the neutral brightness and contrast.
constexpr LPARAM kTickValue = 0;

bool IsColourKind(uint32_t id) {
  return id == kImageTypeColor24 || id == kImageTypeGray8 || id == kImageTypeColorOther;
}

// Hiding also disables the control, while showing leaves its enabled state alone, so a caller that
// shows a control must set that state itself, as ShowTone and ShowThreshold do. An id missing from
// the window is skipped.
void Show(HWND window, int id, bool show) {
  HWND control = GetDlgItem(window, id);
  if (!control) return;
  ShowWindow(control, show ? SW_SHOW : SW_HIDE);
  if (!show) EnableWindow(control, FALSE);
}

void Enable(HWND window, int id, bool enable) {
  if (HWND control = GetDlgItem(window, id)) EnableWindow(control, enable ? TRUE : FALSE);
}

// The range is set before the slider is attached to its trackbar and edit. MAKELPARAM packs both
// ends into 16-bit halves: a minimum of -100 travels as 0xFF9C and the trackbar reads it back as a
// signed value.
void InitSlider(HWND window, CSliderEx& slider, int trackbar, int edit, int minimum, int maximum,
                int editLimit) {
  SendDlgItemMessageA(window, trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(minimum, maximum));
  SendDlgItemMessageA(window, trackbar, TBM_SETPAGESIZE, 0, 5);
  SendDlgItemMessageA(window, trackbar, TBM_CLEARTICS, FALSE, 0);
  SendDlgItemMessageA(window, trackbar, TBM_SETTIC, 0, kTickValue);
  SendDlgItemMessageA(window, edit, EM_LIMITTEXT, static_cast<WPARAM>(editLimit), 0);
  slider.Attach(window, trackbar);
  slider.AttachBuddy(window, edit);
}

}  // namespace

// The edit limit of 4 characters leaves room for "-100", the longest value of the range.
void COfficeControls::InitBrightnessSlider() {
  InitSlider(ControlsWindow(), sliders_[0], IDC_OFFICE_BRIGHTNESS, IDC_OFFICE_BRIGHTNESS_EDIT, -100,
             100, 4);
}

void COfficeControls::InitContrastSlider() {
  InitSlider(ControlsWindow(), sliders_[1], IDC_OFFICE_CONTRAST, IDC_OFFICE_CONTRAST_EDIT, -100,
             100, 4);
}

// The range 0 to 255 has no sign, so 3 characters are enough for the edit.
void COfficeControls::InitThresholdSlider() {
  InitSlider(ControlsWindow(), sliders_[2], IDC_OFFICE_THRESHOLD, IDC_OFFICE_THRESHOLD_EDIT, 0, 255,
             3);
}

// Returns a pointer into the marquee's own record, so a write through it changes the marquee
// directly, and the pointer must not outlive the marquee. Each group of image types has its own
// pair of values, so switching between colour and black-and-white keeps both. Null means the type
// has no such value; callers test for it.
int32_t* COfficeControls::BrightnessField(MarqueeRecord* marquee, uint32_t id, bool contrast) {
  MarqueeAdjustments& a = marquee->Adjustments;
  if (IsColourKind(id)) return contrast ? &a.colorContrast : &a.colorBrightness;
  if (id == kImageTypeHalftone) return contrast ? &a.halftoneContrast : &a.halftoneBrightness;
  if (id == kImageTypeBlackWhite) return contrast ? &a.aasContrast : &a.aasBrightness;
  return nullptr;
}

// Fills and shows the slider, edit and label of one value, brightness or contrast, for the current
// marquee. False means nothing was touched: no marquee, or an image type that has no such
// controls, halftone included. The value is written even when the controls end up hidden.
bool COfficeControls::ShowTone(CMarqCtl* frame, bool contrast) {
  if (!g_ScanInf || !frame) return false;
  MarqueeRecord* marquee = frame->GetCurrentMarquee();
  const uint32_t id = ImageTypeId();
  if (!marquee || id < 1 || id > 7) return false;
  if (!IsColourKind(id) && id != kImageTypeBlackWhite) return false;
  HWND window = ToneWindow();
  const int trackbar = contrast ? IDC_OFFICE_CONTRAST : IDC_OFFICE_BRIGHTNESS;
  const int edit = contrast ? IDC_OFFICE_CONTRAST_EDIT : IDC_OFFICE_BRIGHTNESS_EDIT;
  const int label = contrast ? IDC_OFFICE_CONTRAST_LABEL : IDC_OFFICE_BRIGHTNESS_LABEL;
  const int32_t* field = BrightnessField(marquee, id, contrast);
  if (!field) return false;
  const int32_t value = *field;
  SendDlgItemMessageA(window, trackbar, TBM_SETPOS, TRUE, value);
  WriteInt(window, edit, value);
  const ModeScanSettings& s = Settings();
  // AAS counts as on when the option is enabled and its radio is chosen; a radio left over from a
  // disabled option has no effect. In black-and-white, AAS brings up brightness and contrast, and
  // ShowThreshold hides the threshold under the same test, so one of the two sets is visible at a
  // time.
  const bool aasOn = s.imageOptionStatus == 1 && s.imageOptionRadio == kRadioAas;
  const bool shown = id != kImageTypeBlackWhite || aasOn;
  // With two or more preview items the controls stay visible but cannot be changed, and the same
  // holds while colour management is set to none.
  const bool enabled =
      shown && main_.GetPreviewItemCount() < 2 && g_ScanInf->configuration.icm != kIcmNone;
  for (int control : {label, trackbar, edit}) {
    Show(window, control, shown);
    Enable(window, control, enabled);
  }
  return true;
}

bool COfficeControls::ShowBrightness(CMarqCtl* frame) { return ShowTone(frame, false); }
bool COfficeControls::ShowContrast(CMarqCtl* frame) { return ShowTone(frame, true); }

// Shows the threshold for black-and-white without AAS and hides it otherwise. Hiding is a normal
// outcome and returns true; false is kept for a missing frame, engine or marquee.
bool COfficeControls::ShowThreshold(CMarqCtl* frame) {
  if (!frame || !g_ScanInf) return false;
  MarqueeRecord* marquee = frame->GetCurrentMarquee();
  if (!marquee) return false;
  HWND window = ToneWindow();
  const uint32_t id = ImageTypeId();
  const ModeScanSettings& s = Settings();
  const int32_t own = static_cast<int32_t>(marquee->Adjustments.noneThreshold);
  // The marquee's own value goes into the controls first, so the slider holds it even when AAS
  // then hides the threshold and the method returns early.
  if (id == kImageTypeBlackWhite) {
    SendDlgItemMessageA(window, IDC_OFFICE_THRESHOLD, TBM_SETPOS, TRUE, own);
    WriteInt(window, IDC_OFFICE_THRESHOLD_EDIT, own);
  }
  const bool shown =
      id == kImageTypeBlackWhite && !(s.imageOptionStatus == 1 && s.imageOptionRadio == kRadioAas);
  static constexpr int kControls[] = {IDC_OFFICE_THRESHOLD_LABEL, IDC_OFFICE_THRESHOLD,
                                      IDC_OFFICE_THRESHOLD_EDIT};
  if (!shown) {
    for (int control : kControls) Show(window, control, false);
    return true;
  }
  const bool enabled = main_.GetPreviewItemCount() < 2 &&
                       (s.imageOptionStatus != 1 || s.imageOptionRadio != kRadioAde);
  // With ADE the scanner picks the threshold; the marquee keeps its own for later.
  const int32_t shownValue = enabled ? own : kThresholdShownWithAde;
  SendDlgItemMessageA(window, IDC_OFFICE_THRESHOLD, TBM_SETPOS, TRUE, shownValue);
  WriteInt(window, IDC_OFFICE_THRESHOLD_EDIT, shownValue);
  for (int control : kControls) {
    Show(window, control, true);
    Enable(window, control, enabled);
  }
  return true;
}

// Shared path of the brightness and contrast edits. The control that raised the change decides the
// direction: the edit drives the slider, or the slider drives the edit. The result is then
// compared with the stored value, so that only a real change reaches the preview and the named
// setting. A null field or a foreign control id gives false.
bool COfficeControls::OnToneValue(int editId, int trackbarId, int minimum, int maximum, int control,
                                  int32_t* field, bool colourField) {
  MarqueeRecord* marquee = main_.GetCurrentMarquee();
  HWND window = ToneWindow();
  if (!marquee || !window || !field) return false;
  int value = 0;
  if (control == editId) {
    // The counter is raised around the helper because it writes to the controls, and OnToneEdit
    // ignores EN_CHANGE while the counter is above zero. Without it the write would come back here
    // as a user edit.
    ++writing_;
    value = CBaseDlg::EditToSlider(window, editId, trackbarId, maximum, minimum, *field);
    --writing_;
    if (value == *field) {
      // Typing the same value again keeps it, but as the user's own choice.
      if (colourField) SetAutoExposure(marquee, 0);
      return true;
    }
  } else if (control == trackbarId) {
    ++writing_;
    value = CBaseDlg::SliderToEdit(window, trackbarId, editId, maximum, minimum);
    --writing_;
    // A slider that lands on the stored value ends here and leaves automatic exposure as it was,
    // unlike the same value typed into the edit for a colour type.
    if (value == *field) return true;
    InvalidateRect(GetDlgItem(window, editId), nullptr, TRUE);
  } else {
    return false;
  }
  *field = value;
  // A value set by hand ends automatic exposure for this marquee. The field is already stored at
  // this point, so the table update and the redraw after it work with the new value.
  SetAutoExposure(marquee, 0);
  main_.UpdateLuts(2, 0);
  main_.RedrawPreview(2);
  FallBack();
  return true;
}

// Keeps the two records of automatic exposure in step. The flag is stored as given and the mark is
// reduced to 0 or 1: a flag of 2 gives a mark of 1.
void COfficeControls::SetAutoExposure(MarqueeRecord* marquee, uint32_t flag) {
  marquee->AutoExposureFlag = flag;
  marquee->Adjustments.autoExposureMark = flag != 0 ? 1 : 0;
}

bool COfficeControls::OnBrightness(int control) {
  MarqueeRecord* marquee = main_.GetCurrentMarquee();
  if (!marquee) return false;
  const uint32_t id = ImageTypeId();
  return OnToneValue(IDC_OFFICE_BRIGHTNESS_EDIT, IDC_OFFICE_BRIGHTNESS, -100, 100, control,
                     BrightnessField(marquee, id, false), IsColourKind(id));
}

bool COfficeControls::OnContrast(int control) {
  MarqueeRecord* marquee = main_.GetCurrentMarquee();
  if (!marquee) return false;
  const uint32_t id = ImageTypeId();
  return OnToneValue(IDC_OFFICE_CONTRAST_EDIT, IDC_OFFICE_CONTRAST, -100, 100, control,
                     BrightnessField(marquee, id, true), IsColourKind(id));
}

// Works like OnToneValue but on the threshold, which is unsigned in the record and is cast both
// ways. It leaves automatic exposure and the lookup tables alone and only redraws the preview.
bool COfficeControls::OnThreshold(int control) {
  MarqueeRecord* marquee = main_.GetCurrentMarquee();
  HWND window = ToneWindow();
  if (!marquee || !window) return false;
  int value = 0;
  const int32_t current = static_cast<int32_t>(marquee->Adjustments.noneThreshold);
  ++writing_;
  if (control == IDC_OFFICE_THRESHOLD_EDIT) {
    value = CBaseDlg::EditToSlider(window, IDC_OFFICE_THRESHOLD_EDIT, IDC_OFFICE_THRESHOLD, 255, 0,
                                   current);
  } else if (control == IDC_OFFICE_THRESHOLD) {
    value = CBaseDlg::SliderToEdit(window, IDC_OFFICE_THRESHOLD, IDC_OFFICE_THRESHOLD_EDIT, 255, 0);
    InvalidateRect(GetDlgItem(window, IDC_OFFICE_THRESHOLD_EDIT), nullptr, TRUE);
  } else {
    // This exit needs its own decrement. A counter left raised would make OnToneEdit ignore later
    // typing.
    --writing_;
    return false;
  }
  --writing_;
  if (value == current) return true;
  marquee->Adjustments.noneThreshold = static_cast<uint32_t>(value);
  main_.RedrawPreview(1);
  FallBack();
  return true;
}

// Turns edit notifications into value changes. EN_CHANGE passes the edit's id, so the typed text
// moves the slider. EN_KILLFOCUS passes the trackbar's id instead, so the slider's value is
// written back and a half-typed text such as "-" is replaced when the user leaves the field. Other
// codes go to the integer filter.
void COfficeControls::OnToneEdit(HWND window, int editId, uint32_t code) {
  // The controls' own writes raise EN_CHANGE too; they are no edits of the user.
  if (writing_ > 0) return;
  if (code == EN_CHANGE || code == EN_KILLFOCUS) {
    const bool changed = code == EN_CHANGE;
    int control = editId;
    if (!changed) {
      control = editId == IDC_OFFICE_BRIGHTNESS_EDIT ? IDC_OFFICE_BRIGHTNESS
                : editId == IDC_OFFICE_CONTRAST_EDIT ? IDC_OFFICE_CONTRAST
                                                     : IDC_OFFICE_THRESHOLD;
    }
    if (editId == IDC_OFFICE_BRIGHTNESS_EDIT) OnBrightness(control);
    if (editId == IDC_OFFICE_CONTRAST_EDIT) OnContrast(control);
    if (editId == IDC_OFFICE_THRESHOLD_EDIT) OnThreshold(control);
    return;
  }
  // The filter runs under the counter too, so text it corrects does not count as an edit.
  ++writing_;
  CBaseDlg::FilterIntegerEdit(window, editId, static_cast<int>(code));
  --writing_;
}

// Sets one kind of value back in the controls, then in the default record and all marquees of each
// frame that the filter argument 1 yields. The brightness reset clears the colour pair and leaves
// the halftone and AAS pairs alone. Without a first frame nothing changes, not even the controls.
void COfficeControls::ResetToneOfCheckedFrames(bool threshold) {
  CMarqCtl* frame = main_.GetFirstFrame(1);
  if (!frame) return;
  HWND window = ToneWindow();
  const int32_t value = threshold ? kThresholdShownWithAde : 0;
  ++writing_;
  // The slider is positioned first because SliderToEdit then takes the edit's text from it.
  if (threshold) {
    SendDlgItemMessageA(window, IDC_OFFICE_THRESHOLD, TBM_SETPOS, TRUE, value);
    CBaseDlg::SliderToEdit(window, IDC_OFFICE_THRESHOLD, IDC_OFFICE_THRESHOLD_EDIT, 255, 0);
    InvalidateRect(GetDlgItem(window, IDC_OFFICE_THRESHOLD_EDIT), nullptr, TRUE);
  } else {
    for (int trackbar : {IDC_OFFICE_BRIGHTNESS, IDC_OFFICE_CONTRAST}) {
      const int edit =
          trackbar == IDC_OFFICE_BRIGHTNESS ? IDC_OFFICE_BRIGHTNESS_EDIT : IDC_OFFICE_CONTRAST_EDIT;
      SendDlgItemMessageA(window, trackbar, TBM_SETPOS, TRUE, 0);
      CBaseDlg::SliderToEdit(window, trackbar, edit, 100, -100);
      InvalidateRect(GetDlgItem(window, edit), nullptr, TRUE);
    }
  }
  --writing_;
  auto reset = [&](MarqueeRecord* record) {
    if (threshold) {
      record->Adjustments.noneThreshold = static_cast<uint32_t>(value);
    } else {
      record->Adjustments.colorBrightness = 0;
      record->Adjustments.colorContrast = 0;
    }
  };
  // The first frame comes from GetFirstFrame, so the index starts at 1 for the second one, and the
  // loop ends at the first null frame. The preview is redrawn once afterwards, not per frame.
  for (uint32_t i = 1; frame; frame = main_.GetFrame(i++, 1)) {
    reset(&frame->DefaultRecord);
    for (MarqueeRecord* m = frame->GetFirstMarquee(); m; m = frame->GetNextMarquee(m)) reset(m);
  }
  if (CPreviewDlg* preview = main_.Preview()) preview->Redraw(0);
}

void COfficeControls::ResetBrightnessContrast() { ResetToneOfCheckedFrames(false); }
void COfficeControls::ResetThreshold() { ResetToneOfCheckedFrames(true); }

// Text enhancement, unsharp mask, descreening.

bool COfficeControls::ShowTextEnhanceCombo() {
  if (!g_ScanInf) return false;
  HWND window = ControlsWindow();
  // For colour and grey types the setting drives the combo. For the others the combo is hidden and
  // the direction turns round: its selection is stored in the setting, unless it is CB_ERR (-1).
  if (IsColourKind(ImageTypeId())) {
    ShowWindow(GetDlgItem(window, IDC_OFFICE_TEXT_ENHANCE), SW_SHOW);
    SendDlgItemMessageA(window, IDC_OFFICE_TEXT_ENHANCE, CB_SETCURSEL,
                        static_cast<WPARAM>(Settings().textEnhanceLevel), 0);
  } else {
    ShowWindow(GetDlgItem(window, IDC_OFFICE_TEXT_ENHANCE), SW_HIDE);
    LRESULT selection = SendDlgItemMessageA(window, IDC_OFFICE_TEXT_ENHANCE, CB_GETCURSEL, 0, 0);
    if (selection >= 0) Settings().textEnhanceLevel = static_cast<uint32_t>(selection);
  }
  return true;
}

bool COfficeControls::OnTextEnhanceCombo(uint32_t) {
  LRESULT selection =
      SendDlgItemMessageA(ControlsWindow(), IDC_OFFICE_TEXT_ENHANCE, CB_GETCURSEL, 0, 0);
  // No selection, or the level already stored, ends here, so the named setting does not fall back
  // without a change.
  if (selection < 0 || static_cast<uint32_t>(selection) == Settings().textEnhanceLevel) return true;
  Settings().textEnhanceLevel = static_cast<uint32_t>(selection);
  ApplyAde();
  FallBack();
  return true;
}

// Shows the stored state while unsharp mask applies. For black-and-white, or with colour
// management off, it also clears the stored value, so refreshing the box can change settings:
// going to black-and-white and back leaves the mask off.
void COfficeControls::RefreshUnsharpMask() {
  HWND window = ControlsWindow();
  if (g_ScanInf && g_ScanInf->configuration.icm != kIcmNone &&
      ImageTypeId() != kImageTypeBlackWhite) {
    Enable(window, IDC_OFFICE_UNSHARP_MASK, true);
    CheckDlgButton(window, IDC_OFFICE_UNSHARP_MASK,
                   main_.GetUnsharpMask() == 1 ? BST_CHECKED : BST_UNCHECKED);
    return;
  }
  Enable(window, IDC_OFFICE_UNSHARP_MASK, false);
  CheckDlgButton(window, IDC_OFFICE_UNSHARP_MASK, BST_UNCHECKED);
  // Without a current marquee only the box changes, and the stored mask stays.
  MarqueeRecord* marquee = main_.GetCurrentMarquee();
  if (!marquee) return;
  marquee->Adjustments.unsharpnessMask = 0;
  main_.SetUnsharpMask(0);
}

// The value is kept in the marquee and in the main dialog; both are written together because
// RefreshUnsharpMask reads it back from the main dialog.
bool COfficeControls::OnUnsharpMask() {
  MarqueeRecord* marquee = main_.GetCurrentMarquee();
  if (!marquee) return false;
  uint32_t value = IsDlgButtonChecked(ControlsWindow(), IDC_OFFICE_UNSHARP_MASK) == BST_CHECKED;
  marquee->Adjustments.unsharpnessMask = value;
  main_.SetUnsharpMask(value);
  main_.RedrawPreview(1);
  FallBack();
  return true;
}

// Follows the rule of RefreshUnsharpMask: when descreening does not apply, the box is cleared and
// so are the marquee's value and the main dialog's.
void COfficeControls::RefreshDescreening() {
  HWND window = ControlsWindow();
  if (g_ScanInf && g_ScanInf->configuration.icm != kIcmNone &&
      ImageTypeId() != kImageTypeBlackWhite) {
    Enable(window, IDC_OFFICE_DESCREENING, true);
    CheckDlgButton(window, IDC_OFFICE_DESCREENING,
                   main_.GetDescreening() == 1 ? BST_CHECKED : BST_UNCHECKED);
    return;
  }
  Enable(window, IDC_OFFICE_DESCREENING, false);
  CheckDlgButton(window, IDC_OFFICE_DESCREENING, BST_UNCHECKED);
  MarqueeRecord* marquee = main_.GetCurrentMarquee();
  if (!marquee) return;
  marquee->Adjustments.descreening = 0;
  main_.SetDescreening(0, 1);
}

// Stores the box as 1 or 0 in the marquee and the main dialog. Unlike OnUnsharpMask, it asks for
// no redraw itself.
bool COfficeControls::OnDescreening() {
  MarqueeRecord* marquee = main_.GetCurrentMarquee();
  if (!marquee) return false;
  uint32_t value = IsDlgButtonChecked(ControlsWindow(), IDC_OFFICE_DESCREENING) == BST_CHECKED;
  marquee->Adjustments.descreening = value;
  main_.SetDescreening(value, 1);
  FallBack();
  return true;
}
