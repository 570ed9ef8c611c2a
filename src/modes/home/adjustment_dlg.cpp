/*
 * Runs a window with two overlapping panes that edit the tone values in the home dialog's current
 * marquee: brightness and contrast in one, the threshold in the other. A typed or dragged value
 * reaches a pane's dialog procedure, then OnValueChanged, which copies it to the partner control,
 * stores it in the marquee's Adjustments and asks the owner to redraw the preview. In the other
 * direction, Load and the resets write both controls from a record. Each pane's writing_ flag
 * separates the two directions, since writing an edit sends the same change message as typing. The
 * outer window creates both panes, picks the visible one and leaves its own closing to the home
 * dialog.
 */
#include "modes/home/adjustment_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <new>

#include "modes/home/simple_dlg.h"
#include "preview/marquee/marq_ctl.h"
#include "records/option_ids.h"
#include "scanning/scan_base.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "vkres/shell_pictures.h"
#include "vkres/simple_img_ids.h"
#include "vkres/simple_main_ids.h"

namespace {

constexpr int kColorLimit = 100;
constexpr int kThresholdLimit = 255;
constexpr int kPageSize = 5;
constexpr uint32_t kRedrawCurrent = 2;
constexpr uint32_t kRedrawThreshold = 1;
constexpr uint32_t kRedrawAll = 0;

// Without a scan engine the answer is 0, so callers can compare it with kIcmNone without a null
// test of their own.
uint32_t Icm() { return g_ScanInf ? g_ScanInf->configuration.icm : 0; }

// Packs both limits into one message parameter as 16-bit halves. The trackbar reads them back as
// signed numbers, so a minimum of -100 survives the packing, but limits outside -32768 to 32767
// would not. The tick at 0 marks the neutral middle of a -100 to 100 slider.
void SetUpTrackbar(HWND dialog, int id, int minimum, int maximum) {
  SendDlgItemMessageA(dialog, id, TBM_SETRANGE, TRUE, MAKELPARAM(minimum, maximum));
  SendDlgItemMessageA(dialog, id, TBM_SETPAGESIZE, 0, kPageSize);
  SendDlgItemMessageA(dialog, id, TBM_SETTIC, 0, 0);
}

// Every frame's default record and marquees, the frames walked from the first.
template <typename Visit>
void ForEveryMarquee(CSimpleDlg* owner, Visit visit) {
  // The first frame comes from GetFirstFrame, and later ones are fetched by index from 1 upwards.
  // The walk ends at the first index that gives no frame, or after 1023 frames. Each frame's
  // DefaultRecord is visited too, so a frame without marquees still has one record changed.
  CMarqCtl* frame = owner->GetFirstFrame(1);
  for (uint32_t i = 1; frame && i < 1024; ++i) {
    visit(frame->DefaultRecord);
    for (MarqueeRecord* m = frame->GetFirstMarquee(); m; m = frame->GetNextMarquee(m)) visit(*m);
    frame = owner->GetFrame(i, 0);
  }
}

}  // namespace

// The colour pane.

bool CAdjustColorDlg::Create() { return CreateModeless("UI_SIMPLE_IMG_COLOR", &DialogProc); }

BOOL CAdjustColorDlg::OnInitDialog() {
  HWND window = Window();
  for (int id : {IDC_ADJUST_BRIGHTNESS, IDC_ADJUST_CONTRAST}) {
    SetUpTrackbar(window, id, -kColorLimit, kColorLimit);
  }
  // Four characters are just enough for the longest value, "-100".
  SendDlgItemMessageA(window, IDC_ADJUST_BRIGHTNESS_EDIT, EM_LIMITTEXT, 4, 0);
  SendDlgItemMessageA(window, IDC_ADJUST_CONTRAST_EDIT, EM_LIMITTEXT, 4, 0);
  brightness_.Attach(window, IDC_ADJUST_BRIGHTNESS);
  brightness_.AttachBuddy(window, IDC_ADJUST_BRIGHTNESS_EDIT);
  contrast_.Attach(window, IDC_ADJUST_CONTRAST);
  contrast_.AttachBuddy(window, IDC_ADJUST_CONTRAST_EDIT);
  ShowValues(0, 0);
  return TRUE;
}

// Sets sliders and edits from code without storing anything. SetDlgItemInt makes the edit send
// EN_CHANGE before it returns, and writing_ makes OnValueChanged ignore that message; without the
// flag, showing a record would write into the current marquee and redraw. The cast to UINT keeps
// the bits and the last TRUE reads them as signed, so -25 appears as "-25".
void CAdjustColorDlg::ShowValues(int32_t brightness, int32_t contrast) {
  HWND window = Window();
  writing_ = true;
  SendDlgItemMessageA(window, IDC_ADJUST_BRIGHTNESS, TBM_SETPOS, TRUE, brightness);
  SendDlgItemMessageA(window, IDC_ADJUST_CONTRAST, TBM_SETPOS, TRUE, contrast);
  SetDlgItemInt(window, IDC_ADJUST_BRIGHTNESS_EDIT, static_cast<UINT>(brightness), TRUE);
  SetDlgItemInt(window, IDC_ADJUST_CONTRAST_EDIT, static_cast<UINT>(contrast), TRUE);
  writing_ = false;
}

void CAdjustColorDlg::EnableControls(bool on) {
  for (int id : {IDC_ADJUST_BRIGHTNESS_LABEL, IDC_ADJUST_BRIGHTNESS, IDC_ADJUST_BRIGHTNESS_EDIT,
                 IDC_ADJUST_CONTRAST_LABEL, IDC_ADJUST_CONTRAST, IDC_ADJUST_CONTRAST_EDIT}) {
    EnableWindow(GetDlgItem(Window(), id), on ? TRUE : FALSE);
  }
}

// Takes the id of the control that changed, brings its partner into line and stores the value. Two
// choices pick one of four fields: brightness or contrast from the id, and the aas or the color
// pair from the text option. With the option on, a moved contrast slider writes aasContrast and
// leaves colorContrast as it was. Answers 0 when there is no owner, marquee or kind, or while the
// pane itself is writing.
uint32_t CAdjustColorDlg::OnValueChanged(int source) {
  if (!owner_ || writing_) return 0;
  MarqueeRecord* marquee = owner_->GetCurrentMarquee();
  HomePhotoSettings* kind = owner_->current();
  if (!marquee || !kind) return 0;
  HWND window = Window();
  bool brightness = source == IDC_ADJUST_BRIGHTNESS_EDIT || source == IDC_ADJUST_BRIGHTNESS;
  bool bitonal = owner_->IsBitonalOptionActive();
  MarqueeAdjustments& a = marquee->Adjustments;
  int32_t& field = brightness ? (bitonal ? a.aasBrightness : a.colorBrightness)
                              : (bitonal ? a.aasContrast : a.colorContrast);
  int edit = brightness ? IDC_ADJUST_BRIGHTNESS_EDIT : IDC_ADJUST_CONTRAST_EDIT;
  int trackbar = brightness ? IDC_ADJUST_BRIGHTNESS : IDC_ADJUST_CONTRAST;
  int value = 0;
  // Held across the conversion because the partner control is written inside it, and a written
  // edit would call this method again.
  writing_ = true;
  if (source == edit) {
    value = EditToSlider(window, edit, trackbar, kColorLimit, -kColorLimit, field);
  } else {
    value = SliderToEdit(window, trackbar, edit, kColorLimit, -kColorLimit);
    InvalidateRect(GetDlgItem(window, edit), nullptr, TRUE);
  }
  writing_ = false;
  // An edit that yields the stored value causes no table update and no redraw. A slider source
  // skips this test and goes on to store and redraw.
  if (source == edit && value == field) return 1;
  field = value;
  // Both flags go on only when the new value is 0 and the kind is not magazine, newspaper or text.
  // A photo set to 0 gets 1, a photo set to 12 gets 0, and a text page gets 0 for either value.
  SetCorrectionFlags(marquee, !IsDocumentKind(kind->kind) && value == 0 ? 1 : 0);
  owner_->UpdateLuts(2, 0);
  owner_->RedrawPreview(kRedrawCurrent);
  return 1;
}

// Puts the current marquee back to neutral, with the automatic-exposure flags taken from the
// configuration rather than from the kind. A nonzero noRedraw leaves the tables and the preview to
// the caller. The answer is 1 even without an owner or a marquee.
uint32_t CAdjustColorDlg::Reset(uint32_t noRedraw) {
  ShowValues(0, 0);
  if (owner_) {
    if (MarqueeRecord* marquee = owner_->GetCurrentMarquee()) {
      // The pair the pane edits is the one cleared: the text option's pair while it is on.
      MarqueeAdjustments& a = marquee->Adjustments;
      bool bitonal = owner_->IsBitonalOptionActive();
      (bitonal ? a.aasBrightness : a.colorBrightness) = 0;
      (bitonal ? a.aasContrast : a.colorContrast) = 0;
      uint32_t automatic = g_ScanInf ? g_ScanInf->configuration.autoExposure : 0;
      marquee->AutoExposureFlag = automatic;
      marquee->Adjustments.autoExposureMark = automatic != 0 ? 1 : 0;
    }
  }
  if (Icm() == kIcmNone) EnableControls(false);
  if (!noRedraw && owner_) {
    owner_->UpdateLuts(2, 0);
    owner_->RedrawPreview(kRedrawCurrent);
  }
  return 1;
}

// Clears the text option's pair in every marquee and frame default, then redraws the whole
// preview. Without a first frame nothing changes, not even the numbers on show.
void CAdjustColorDlg::ResetAll() {
  if (!owner_ || !owner_->GetFirstFrame(1)) return;
  ForEveryMarquee(owner_, [](MarqueeRecord& m) {
    m.Adjustments.aasBrightness = 0;
    m.Adjustments.aasContrast = 0;
  });
  ShowValues(0, 0);
  owner_->RedrawPreview(kRedrawAll);
}

// The same walk for the colour pair, but with no redraw: that is left to the caller.
void CAdjustColorDlg::ResetAllColor() {
  if (!owner_ || !owner_->GetFirstFrame(1)) return;
  ForEveryMarquee(owner_, [](MarqueeRecord& m) {
    m.Adjustments.colorBrightness = 0;
    m.Adjustments.colorContrast = 0;
  });
  ShowValues(0, 0);
}

// Fills the pane from a record without changing it. The text option's pair comes from the record
// passed in. The colour pair comes from the current marquee instead when the preview type is 0 and
// there is one.
void CAdjustColorDlg::Load(const MarqueeAdjustments* adjustments, uint32_t selected) {
  if (!owner_ || !adjustments) return;
  int32_t brightness = 0;
  int32_t contrast = 0;
  if (owner_->IsBitonalOptionActive()) {
    brightness = adjustments->aasBrightness;
    contrast = adjustments->aasContrast;
  } else {
    const MarqueeAdjustments* source = adjustments;
    MarqueeRecord* current = owner_->GetCurrentMarquee();
    if (owner_->GetPreviewType() == 0 && current) source = &current->Adjustments;
    brightness = source->colorBrightness;
    contrast = source->colorContrast;
  }
  ShowValues(brightness, contrast);
  // The controls work for at most one selected marquee, and not at all while colour management is
  // set to kIcmNone.
  EnableControls(selected < 2 && Icm() != kIcmNone);
}

INT_PTR CALLBACK CAdjustColorDlg::DialogProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  if (auto handled = HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = FromWindow<CAdjustColorDlg>(window);
  if (!self) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      int code = HIWORD(wParam);
      if (id != IDC_ADJUST_BRIGHTNESS_EDIT && id != IDC_ADJUST_CONTRAST_EDIT) return FALSE;
      if (code == EN_CHANGE) {
        self->OnValueChanged(id);
      } else if (code == EN_KILLFOCUS) {
        // Leaving the edit is handled as a move of its slider, so the edit is rewritten from the
        // slider's position. Half-typed text such as a lone "-" is thereby replaced by a number.
        // This path also stores the value and redraws.
        self->OnValueChanged(id == IDC_ADJUST_BRIGHTNESS_EDIT ? IDC_ADJUST_BRIGHTNESS
                                                              : IDC_ADJUST_CONTRAST);
      } else {
        FilterIntegerEdit(window, id, code);
      }
      return TRUE;
    }
    case WM_HSCROLL: {
      int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      if (id == IDC_ADJUST_BRIGHTNESS || id == IDC_ADJUST_CONTRAST) self->OnValueChanged(id);
      return TRUE;
    }
    case WM_CLOSE:
      // The pane is part of the adjustment window; closing is the window's business.
      return TRUE;
    default:
      return FALSE;
  }
}

// The black-and-white pane.

bool CAdjustBWDlg::Create() { return CreateModeless("UI_SIMPLE_IMG_BW", &DialogProc); }

BOOL CAdjustBWDlg::OnInitDialog() {
  HWND window = Window();
  SetUpTrackbar(window, IDC_ADJUST_THRESHOLD, 0, kThresholdLimit);
  SendDlgItemMessageA(window, IDC_ADJUST_THRESHOLD_EDIT, EM_LIMITTEXT, 3, 0);
  threshold_.Attach(window, IDC_ADJUST_THRESHOLD);
  threshold_.AttachBuddy(window, IDC_ADJUST_THRESHOLD_EDIT);
  ShowValue(kDefaultThreshold);
  return TRUE;
}

void CAdjustBWDlg::ShowValue(int32_t threshold) {
  writing_ = true;
  SendDlgItemMessageA(Window(), IDC_ADJUST_THRESHOLD, TBM_SETPOS, TRUE, threshold);
  SetDlgItemInt(Window(), IDC_ADJUST_THRESHOLD_EDIT, static_cast<UINT>(threshold), TRUE);
  writing_ = false;
}

// Works like the colour pane's method but has one field, the range 0 to 255 and no table update
// before the redraw. A source other than the edit or the slider answers 0.
uint32_t CAdjustBWDlg::OnValueChanged(int source) {
  if (!owner_ || writing_) return 0;
  MarqueeRecord* marquee = owner_->GetCurrentMarquee();
  if (!marquee) return 0;
  HWND window = Window();
  uint32_t& field = marquee->Adjustments.noneThreshold;
  int value = 0;
  writing_ = true;
  if (source == IDC_ADJUST_THRESHOLD_EDIT) {
    value = EditToSlider(window, IDC_ADJUST_THRESHOLD_EDIT, IDC_ADJUST_THRESHOLD, kThresholdLimit,
                         0, static_cast<int>(field));
  } else if (source == IDC_ADJUST_THRESHOLD) {
    value =
        SliderToEdit(window, IDC_ADJUST_THRESHOLD, IDC_ADJUST_THRESHOLD_EDIT, kThresholdLimit, 0);
    InvalidateRect(GetDlgItem(window, IDC_ADJUST_THRESHOLD_EDIT), nullptr, TRUE);
  } else {
    // The flag has to be cleared on this way out as well, or later changes would be ignored as the
    // pane's own.
    writing_ = false;
    return 0;
  }
  writing_ = false;
  if (source == IDC_ADJUST_THRESHOLD_EDIT && static_cast<uint32_t>(value) == field) return 1;
  field = static_cast<uint32_t>(value);
  owner_->RedrawPreview(kRedrawThreshold);
  return 1;
}

uint32_t CAdjustBWDlg::Reset() {
  ShowValue(kDefaultThreshold);
  if (owner_) {
    if (MarqueeRecord* marquee = owner_->GetCurrentMarquee()) {
      marquee->Adjustments.noneThreshold = kDefaultThreshold;
    }
    owner_->RedrawPreview(kRedrawThreshold);
  }
  return 1;
}

void CAdjustBWDlg::ResetAll() {
  if (!owner_ || !owner_->GetFirstFrame(1)) return;
  ForEveryMarquee(owner_,
                  [](MarqueeRecord& m) { m.Adjustments.noneThreshold = kDefaultThreshold; });
  ShowValue(kDefaultThreshold);
  owner_->RedrawPreview(kRedrawAll);
}

void CAdjustBWDlg::Load(const MarqueeAdjustments* adjustments, uint32_t selected) {
  if (!owner_ || !adjustments) return;
  bool fixed = owner_->IsThresholdFixed();
  int32_t shown = static_cast<int32_t>(adjustments->noneThreshold);
  // With a fixed threshold and no preview window the default of 110 is shown whatever the record
  // holds. Only the display differs; the record is const and keeps its number.
  if (fixed && !owner_->HasPreviewWindow()) shown = kDefaultThreshold;
  ShowValue(shown);
  bool on = selected < 2 && !fixed;
  for (int id : {IDC_ADJUST_THRESHOLD_LABEL, IDC_ADJUST_THRESHOLD, IDC_ADJUST_THRESHOLD_EDIT}) {
    EnableWindow(GetDlgItem(Window(), id), on ? TRUE : FALSE);
  }
}

INT_PTR CALLBACK CAdjustBWDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto handled = HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = FromWindow<CAdjustBWDlg>(window);
  if (!self) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      int code = HIWORD(wParam);
      if (id != IDC_ADJUST_THRESHOLD_EDIT) return FALSE;
      if (code == EN_CHANGE) {
        self->OnValueChanged(id);
      } else if (code == EN_KILLFOCUS) {
        self->OnValueChanged(IDC_ADJUST_THRESHOLD);
      } else {
        FilterIntegerEdit(window, id, code);
      }
      return TRUE;
    }
    case WM_HSCROLL:
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IDC_ADJUST_THRESHOLD) {
        self->OnValueChanged(IDC_ADJUST_THRESHOLD);
      }
      return TRUE;
    case WM_CLOSE:
      return TRUE;
    default:
      return FALSE;
  }
}

// The window.

CAdjustmentDlg::CAdjustmentDlg(CSimpleDlg* owner)
    : CBaseDlg(owner ? owner->Window() : nullptr), owner_(owner) {}

CAdjustmentDlg::~CAdjustmentDlg() { DeletePanes(); }

void CAdjustmentDlg::DeletePanes() {
  color_.reset();
  blackWhite_.reset();
}

uint32_t CAdjustmentDlg::Create() {
  if (!CreateModeless("UI_SIMPLE_IMG_MAIN", &DialogProc)) return 0;
  ClearEndCode();
  return 1;
}

// Both panes must exist and have windows, or neither is kept: the other methods test the two
// pointers together and then do nothing. The tests run left to right, so Create is not called on a
// pane that could not be allocated. The panes are placed at the same corner, and
// ShowPaneForImageType then decides which one is seen.
BOOL CAdjustmentDlg::OnInitDialog() {
  HWND window = Window();
  SetIcons(IDI_ADJUSTMENT, IDI_ADJUSTMENT);
  color_.reset(new (std::nothrow) CAdjustColorDlg(window, owner_));
  blackWhite_.reset(new (std::nothrow) CAdjustBWDlg(window, owner_));
  if (!color_ || !blackWhite_ || !color_->Create() || !blackWhite_->Create()) {
    DeletePanes();
    return FALSE;
  }
  for (CBaseDlg* pane :
       {static_cast<CBaseDlg*>(color_.get()), static_cast<CBaseDlg*>(blackWhite_.get())}) {
    SetWindowPos(pane->Window(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
  }
  int32_t x = 0;
  int32_t y = 0;
  if (g_Settings && g_Settings->GetImageAdjustmentPosition(&x, &y)) {
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  ShowPaneForImageType();
  return TRUE;
}

// The position has to be stored before Destroy, while there is still a window to read it from.
void CAdjustmentDlg::Close() {
  if (!Window()) return;
  if (g_Settings) g_Settings->SetImageAdjustmentPosition(Window());
  Destroy();
}

// Missing panes answer 1, as if shown, while a pane number above 1 answers 0. The old pane is
// hidden first, since both cover the same area.
uint32_t CAdjustmentDlg::ShowPane(uint32_t pane) {
  if (!color_ || !blackWhite_) return 1;
  if (pane > kPaneBlackWhite) return 0;
  HWND shown = pane == kPaneColor ? color_->Window() : blackWhite_->Window();
  HWND hidden = pane == kPaneColor ? blackWhite_->Window() : color_->Window();
  ShowWindow(hidden, SW_HIDE);
  ShowWindow(shown, SW_SHOW);
  InvalidateRect(shown, nullptr, TRUE);
  return 1;
}

uint32_t CAdjustmentDlg::LoadValues(const MarqueeAdjustments* adjustments, uint32_t selected,
                                    uint32_t pane) {
  if (!color_ || !blackWhite_) return 1;
  if (pane == kPaneColor) {
    color_->Load(adjustments, selected);
  } else if (pane == kPaneBlackWhite) {
    blackWhite_->Load(adjustments, selected);
  } else {
    return 0;
  }
  return 1;
}

void CAdjustmentDlg::ShowPaneForImageType() {
  HomePhotoSettings* kind = owner_ ? owner_->current() : nullptr;
  if (!kind) return;
  // Types 0 to 4 are colour and grey. A black-and-white type gets the colour pane too while the
  // text option is on, because brightness and contrast then edit that option's own pair.
  bool color = kind->imageType <= 4 || owner_->IsBitonalOptionActive();
  ShowPane(color ? kPaneColor : kPaneBlackWhite);
}

// The text option and the threshold exclude each other: while the option is active the threshold
// controls are disabled. Turning active also clears what no longer applies, in every marquee:
// image type 6 gets its thresholds set back to 110, and other types lose their colour brightness
// and contrast.
void CAdjustmentDlg::UpdateEnableState() {
  if (!color_ || !blackWhite_ || !owner_) return;
  bool active = owner_->IsTextOptionActive();
  for (int id : {IDC_ADJUST_THRESHOLD_LABEL, IDC_ADJUST_THRESHOLD, IDC_ADJUST_THRESHOLD_EDIT}) {
    EnableWindow(GetDlgItem(blackWhite_->Window(), id), active ? FALSE : TRUE);
  }
  if (!active) return;
  HomePhotoSettings* kind = owner_->current();
  if (!kind) return;
  if (kind->imageType == 6) {
    blackWhite_->ResetAll();
  } else {
    color_->ResetAllColor();
  }
}

// The panes see the message before the window does, and all three write to the same handled and
// code variables.
void CAdjustmentDlg::PreTranslateMessage(MSG* message, uint16_t* handled, uint16_t* code) {
  if (color_) color_->PreTranslateMessage(message, handled, code);
  if (blackWhite_) blackWhite_->PreTranslateMessage(message, handled, code);
  CBaseDlg::PreTranslateMessage(message, handled, code);
}

INT_PTR CALLBACK CAdjustmentDlg::DialogProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  if (auto handled = HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = FromWindow<CAdjustmentDlg>(window);
  if (!self) return FALSE;
  switch (message) {
    case WM_CLOSE:
      // Closing is sent to the home dialog as a press of its adjustment button, with this object
      // as the parameter, so that dialog stays in charge of hiding the window. IDOK below is
      // turned into WM_CLOSE and takes the same way.
      if (self->owner_ && self->owner_->Window()) {
        SendMessageA(self->owner_->Window(), WM_COMMAND, IDC_SIMPLE_ADJUSTMENT,
                     reinterpret_cast<LPARAM>(self));
      }
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        SendMessageA(window, WM_CLOSE, 0, 0);
      } else if (LOWORD(wParam) == IDC_ADJUST_RESET && self->color_ && self->blackWhite_) {
        if (self->color_->Reset(0)) self->blackWhite_->Reset();
      }
      return TRUE;
    default:
      return FALSE;
  }
}
