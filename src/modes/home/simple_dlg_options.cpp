// Home mode's option controls: kind, image type, destination, resolution, target size and
// orientation, and the image options. Each value goes into the current kind's record, the mode's
// settings and the marquees of the preview.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "modes/common/image_option_radio.h"
#include "modes/common/user_sizes/user_size_dlg.h"
#include "modes/home/adjustment_dlg.h"
#include "modes/home/simple_dlg.h"
#include "platform/bounded_text.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "records/option_ids.h"
#include "scanning/scan_inf.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/text.h"
#include "util/units.h"
#include "vkres/modes_common_ids.h"
#include "vkres/scanning_strings.h"
#include "vkres/simple_main_ids.h"

namespace {

constexpr uint32_t kRedrawAll = 0;
// First argument of MakeScanLuts and UpdateLuts after a change of target size or orientation; the
// image type and image option handlers below pass 0 instead.
constexpr uint32_t kTablesCurrent = 2;
// A target's orientation is 1 for landscape and 0 for portrait. TurnTo treats any value other than
// 1 as portrait.
constexpr uint32_t kLandscape = 1;

// Rounds to two decimals, so 8.2677 becomes 8.27. The exact comparisons in TargetEntryForKind rely
// on this, and on the kind record holding its sizes to the same two decimals.
double RoundTwo(double value) { return std::round(value * 100.0) / 100.0; }

// A target turned to an orientation: landscape has the width at least the height.
void TurnTo(TargetSizeEntry* entry, uint32_t orientation) {
  // A square passes both tests, so its sides stay as they are and only the orientation changes. An
  // 8.5 by 11 entry turned to landscape fails the first test and becomes 11 by 8.5.
  bool landscape = entry->width >= entry->height;
  bool portrait = entry->height >= entry->width;
  if ((orientation == kLandscape && !landscape) || (orientation != kLandscape && !portrait)) {
    // The entry is packed: its sizes are exchanged by value, never through references.
    double width = entry->width;
    entry->width = entry->height;
    entry->height = width;
  }
  entry->orientation = orientation;
}

}  // namespace

// Gives the colour matching mode that the option controls go by. It is the configured mode, except
// that kIcmProfiles counts as kIcmGamma while SkipsColorMatching() holds; without an engine it is
// 0.
uint32_t CSimpleDlg::IcmMode() {
  if (!g_ScanInf) return 0;
  uint32_t icm = g_ScanInf->configuration.icm;
  return icm == kIcmProfiles && SkipsColorMatching() ? kIcmGamma : icm;
}

// Returns true only when Digital ICE is both available and applicable to the current kind and
// image type. altShown receives the availability alone, which lets UpdateImageOptionControls show
// the box greyed for a kind it does not apply to. It is cleared first, so the early returns leave
// it false.
bool CSimpleDlg::IceOffered(bool* altShown) {
  auto* engine = static_cast<CScanInf*>(g_ScanInf);
  HomePhotoSettings* kind = current();
  if (altShown) *altShown = false;
  if (!engine || !kind) return false;
  uint8_t applies = 0, available = 0, levels = 0;
  char text1[64], text2[64], text3[64];
  // The call fills three texts as well, but only the two flags are used here.
  if (!engine->GetOptionTexts(DocumentTypeId(), &applies, &available, &levels, text1, text2, text3,
                              nullptr, kind->imageType, kind->kind)) {
    return false;
  }
  if (altShown) *altShown = available != 0;
  return applies != 0 && available != 0;
}

// Apart from ImageKind(), this reads the kind's record and not the buttons, so the answer does not
// depend on whether the controls have been updated yet. When it is true, a black and white image
// gets the colour pane of the adjustment window.
bool CSimpleDlg::IsBitonalOptionActive() {
  HomePhotoSettings* kind = current();
  return kind && IsDocumentKind(kind->kind) && ImageKind() == kImageTypeBlackWhite &&
         kind->imageOptionStatus == 1 && kind->imageOptionRadio == kRadioAas;
}

bool CSimpleDlg::IsThresholdFixed() {
  HomePhotoSettings* kind = current();
  // Halftone counts here as well as black and white. The enabled state of the radio stands for the
  // option's check box, because SetImageOptionControls enables the radio only while the option is
  // on.
  return kind && IsDocumentKind(kind->kind) &&
         (kind->imageType == kImageTypeHalftone || kind->imageType == kImageTypeBlackWhite) &&
         kind->imageOptionRadio == kRadioAde && Enabled(IDC_SIMPLE_OPTION_ADE);
}

bool CSimpleDlg::IsTextOptionActive() {
  HomePhotoSettings* kind = current();
  // The first radio stays checked while the option is off, so the check mark alone proves nothing;
  // the enabled state tells on from off.
  return kind && IsDocumentKind(kind->kind) && kind->imageType <= 6 &&
         Checked(IDC_SIMPLE_OPTION_ADE) && Enabled(IDC_SIMPLE_OPTION_ADE) && HasPreviewWindow();
}

const TargetSizeEntry* CSimpleDlg::TargetEntry(int32_t index) {
  // A negative index, such as the CB_ERR of a combo without a selection, must be stopped before
  // the cast turns it into a huge unsigned number.
  return index < 0 ? nullptr : GetDocumentSizeEntry(static_cast<uint32_t>(index));
}

// Kind.

void CSimpleDlg::OnKindSelected(int notification) {
  HWND window = Window();
  LRESULT position = SendDlgItemMessageA(window, IDC_SIMPLE_KIND, CB_GETCURSEL, 0, 0);
  // CB_ERR is -1 and is rejected by the first test, before the cast to size_t.
  if (position < 0 || static_cast<size_t>(position) >= kinds_.size()) return;
  if (static_cast<size_t>(position) == currentKind_) return;
  // Only CBN_SELENDOK changes the kind. On other notifications a closed combo is put back to the
  // current kind, while an open list is left alone so that the user can move through it.
  if (notification != CBN_SELENDOK) {
    if (!IsComboListOpen(window, IDC_SIMPLE_KIND))
      SendDlgItemMessageA(window, IDC_SIMPLE_KIND, CB_SETCURSEL, currentKind_, 0);
    return;
  }
  HomePhotoSettings& next = kinds_[position];
  // Kinds of one previewGroup can share the preview. Moving to another group closes it, so the
  // user is asked first; a refusal restores the combo and leaves the current kind as it was.
  if (next.previewGroup != kinds_[currentKind_].previewGroup && HasPreviewWindow()) {
    if (MessageBoxNoScan(IDS_TYPE_CHANGE_CLOSES_PREVIEW, 0, MB_OKCANCEL | MB_ICONEXCLAMATION) !=
        IDOK) {
      SendDlgItemMessageA(window, IDC_SIMPLE_KIND, CB_SETCURSEL, currentKind_, 0);
      return;
    }
    ClosePreviewForMode(1);
  }
  // The marquee's descreening must go into the old kind's record before currentKind_ moves on,
  // because ApplyKindToMarquees then writes the new kind's value over the marquees.
  if (MarqueeRecord* marquee = GetCurrentMarquee()) {
    kinds_[currentKind_].descreening = marquee->Adjustments.descreening;
  }
  currentKind_ = static_cast<size_t>(position);
  ApplyKindChange();
}

void CSimpleDlg::ApplyKindChange() {
  // The order matters. The kind's record and its marquees come first, then SyncImageOptionStatus
  // sets the option controls, and only then can ApplyTextOption run, since it reads the checked
  // and enabled state of those controls.
  ApplyKindRecord();
  ApplyKindSelection();
  SyncImageOptionStatus();
  ApplyTextOption();
  if (preview_) preview_->Redraw(0);
  ShowMarqueeSettings(GetCurrentFrame(), 0);
  UpdateScanButton();
  if (preview_) preview_->SetThumbnailAvailable(kinds_[currentKind_].thumbnailAvailable);
  ClearPixelInfo();
  UpdatePreviewStatusBar();
  if (adjustment_) adjustment_->ShowPaneForImageType();
  UpdateBookSpineCheck();
}

int32_t CSimpleDlg::TargetEntryForKind() {
  HomePhotoSettings* kind = current();
  // A width or height of -1.0 means that the kind has no target size of its own. Entry 0 is the
  // answer then, as it is when no entry matches.
  if (!g_ScanInf || !kind || kind->targetWidth == -1.0 || kind->targetHeight == -1.0) return 0;
  auto sizes = ItemsOf(g_ScanInf->targetSizes);
  for (size_t i = 0; i < sizes.size(); ++i) {
    const TargetSizeEntry& e = sizes[i];
    // A size in pixels has no length of its own, only one that follows from the resolution, so it
    // is never matched against the record's inches.
    if (e.unit == kUnitPixels) continue;
    double w = RoundTwo(ConvertLength(e.unit, kUnitInches, e.width, kind->resolution));
    double h = RoundTwo(ConvertLength(e.unit, kUnitInches, e.height, kind->resolution));
    // Both orientations match: a record of 8.27 by 11.69 also finds an entry of 11.69 by 8.27.
    // This is needed because UpdateOrientationControls turns the entries of the shared list
    // themselves.
    if ((w == kind->targetWidth && h == kind->targetHeight) ||
        (w == kind->targetHeight && h == kind->targetWidth)) {
      return static_cast<int32_t>(i);
    }
  }
  return 0;
}

void CSimpleDlg::ApplyKindSelection() {
  HomePhotoSettings* kind = current();
  if (!kind) return;
  documentSettings_.document = kind->kind;
  ShowResolution(kind->resolution);
  // CommitResolution may lower the number to what is allowed now, and then shows and stores the
  // lowered one in the kind's record.
  CommitResolution(kind->resolution);
  if (HasPreviewWindow()) {
    ApplyResolutionToMarquees();
    if (kind->targetWidth != -1.0 && kind->targetHeight != -1.0) {
      filling_ = true;
      SendDlgItemMessageA(Window(), IDC_SIMPLE_TARGET_SIZE, CB_SETCURSEL, TargetEntryForKind(), 0);
      filling_ = false;
    }
    ApplyKindToMarquees(true);
    UpdateOrientationControls(GetCurrentMarquee());
  } else {
    ApplyKindToMarquees(true);
  }
  // Negative kinds cannot use black and white. A record that still holds such a type falls back to
  // the default type of its kind, and the radio is greyed. Only the record changes here;
  // ShowImageTypeAndDestination moves the radio buttons later.
  if (IsNegativeKind(kind->kind)) {
    if (GroupOfImageType(kind->imageType) == kGroupBlackWhite) {
      kind->imageType = DefaultKindRecord(kind->kind).imageType;
    }
    Enable(IDC_SIMPLE_BLACK_WHITE, false);
  } else {
    Enable(IDC_SIMPLE_BLACK_WHITE, true);
  }
}

// Carries the current kind's size mode, target and, with withOptions, its sharpening and
// descreening into the frames' default records and marquees.
void CSimpleDlg::ApplyKindToMarquees(bool withOptions) {
  HomePhotoSettings* kind = current();
  if (!kind || !g_ScanInf) return;
  bool view = HasPreviewWindow() != 0;
  bool thumbnails = view && GetPreviewType() == 0;
  // With preview type 0 the target of the kind applies to all marquees. In the other cases each
  // record keeps the target it already names, looked up again in the list.
  int32_t kindEntry = thumbnails ? TargetEntryForKind() : 0;
  for (CMarqCtl* frame : CollectFrames(false)) {
    auto apply = [&](MarqueeRecord* m, bool isDefault) {
      m->Preference = kind->sizeMode;
      int32_t index = thumbnails ? kindEntry : g_ScanInf->FindTargetSizeByName(m->Target);
      const TargetSizeEntry* source = TargetEntry(index);
      // Entry 0 stands for no fixed size, so the lock is released and the record's target is left
      // alone. An index without an entry is treated the same way.
      if (index == 0 || !source) {
        m->TargetLock = 0;
      } else if (view && !isDefault) {
        // Works on a copy, since TurnTo would otherwise turn the entry in the shared list.
        TargetSizeEntry entry = *source;
        TurnTo(&entry, m->Target.orientation);
        // SetMarqueeParam can hand back another marquee through its last argument. A separate
        // pointer keeps m, from which the loop below steps to the next marquee.
        MarqueeRecord* target = m;
        // The lock is set only after the frame has accepted the size.
        if (SetMarqueeParam(frame, &entry, m->Scale, kParamCropToTarget, &target)) {
          m->TargetLock = 1;
        }
      } else if (!view) {
        // Without a preview there is nothing to crop, so the target is simply stored. While a
        // preview is open, a default record with a fixed target gets neither this copy nor a crop.
        m->Target = *source;
      }
      if (withOptions) {
        m->Adjustments.unsharpnessMask = kind->unsharpMask;
        m->Adjustments.unsharpnessMaskLevel = kind->unsharpLevel;
        m->Adjustments.descreening = kind->descreening;
        m->Adjustments.descreeningLevel = kind->descreeningLevel;
      }
    };
    apply(&frame->DefaultRecord, true);
    for (MarqueeRecord* m = frame->GetFirstMarquee(); m; m = frame->GetNextMarquee(m)) {
      apply(m, false);
    }
  }
}

// Image type and destination.

void CSimpleDlg::ShowImageTypeAndDestination() {
  HomePhotoSettings* kind = current();
  if (!kind) return;
  HomeImageGroup group = GroupOfImageType(kind->imageType);
  Check(IDC_SIMPLE_COLOR, group == kGroupColor);
  Check(IDC_SIMPLE_GREY, group == kGroupGrey);
  Check(IDC_SIMPLE_BLACK_WHITE, group == kGroupBlackWhite);
  Check(IDC_SIMPLE_DEST_SCREEN, kind->destinationType == kDestScreen);
  Check(IDC_SIMPLE_DEST_PRINTER, kind->destinationType == kDestPrinter);
  Check(IDC_SIMPLE_DEST_OTHER, kind->destinationType == kDestOther);
  // The resolution can be edited only for the third destination. The other two bring their own
  // value through DestinationResolution.
  bool typed = kind->destinationType == kDestOther;
  for (int id : {IDC_SIMPLE_RESOLUTION_LABEL, IDC_SIMPLE_RESOLUTION, IDC_SIMPLE_RESOLUTION_UNIT}) {
    Enable(id, typed);
  }
}

void CSimpleDlg::OnImageTypeRadio(int id) {
  HomePhotoSettings* kind = current();
  // A kind outside the known range is turned away before DefaultKindRecord is asked for it.
  if (!kind || kind->kind >= kKindCount) return;
  HomeImageGroup group = id == IDC_SIMPLE_COLOR  ? kGroupColor
                         : id == IDC_SIMPLE_GREY ? kGroupGrey
                                                 : kGroupBlackWhite;
  // A radio button names only a group, while the record needs an exact type. The default type of
  // the kind is handed over to help settle which one of the group is meant.
  uint32_t type = ImageTypeForGroup(group, DefaultKindRecord(kind->kind).imageType);
  kind->imageType = type;
  ApplyKindRecord();
  if (adjustment_) adjustment_->ShowPaneForImageType();
  // Must follow the change of type and come before ApplyTextOption: the second option radio is
  // offered only for black and white, and ApplyTextOption reads the radios as they are left here.
  SyncImageOptionStatus();
  ApplyTextOption();
  MakeScanLuts(0, 2);
  RefreshAdjustment(GetCurrentFrame());
  UpdateLuts(0, 0);
  RedrawPreview(kRedrawAll);
  ClearPixelInfo();
  UpdatePreviewStatusBar();
  UpdateBookSpineCheck();
}

void CSimpleDlg::OnDestinationChanged(int id) {
  HomePhotoSettings* kind = current();
  if (!kind) return;
  HomeDestination destination = id == IDC_SIMPLE_DEST_SCREEN    ? kDestScreen
                                : id == IDC_SIMPLE_DEST_PRINTER ? kDestPrinter
                                                                : kDestOther;
  // Choosing the same destination again does nothing, so a resolution the user typed for the third
  // one is not replaced by its default.
  if (destination == kind->destinationType) return;
  uint32_t resolution = DestinationResolution(destination);
  // Shown before the commit on purpose. CommitResolution may lower the value or restore the
  // previous one on screen, and showing this number afterwards would cover that up.
  ShowResolution(resolution);
  kind->destinationType = destination;
  CommitResolution(resolution);
  ShowImageTypeAndDestination();
}

// Resolution.

void CSimpleDlg::ShowResolution(uint32_t value) {
  char text[16] = {};
  std::snprintf(text, sizeof text, "%u", value);
  filling_ = true;
  if (SelectComboString(Window(), IDC_SIMPLE_RESOLUTION, -1, text) < 0) {
    // A value that is not in the list goes into the edit field as text. The selection is removed
    // first because CB_SETCURSEL with -1 also empties the edit field, which would wipe text
    // written earlier.
    SendDlgItemMessageA(Window(), IDC_SIMPLE_RESOLUTION, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetDlgItemTextA(Window(), IDC_SIMPLE_RESOLUTION, text);
  }
  filling_ = false;
}

int32_t CSimpleDlg::AllowedMaximumResolution() {
  // Returns 0 when there is no list. Callers take a result of 0 as no limit.
  if (!g_ScanInf || g_ScanInf->resolutionList.count <= 0) return 0;
  auto list = ItemsOf(g_ScanInf->resolutionList);
  // Takes the last entry as the highest resolution, so the list has to be in rising order.
  int32_t maximum = static_cast<int32_t>(list.back().id);
  if (int32_t found = FindMaxResolution(); found > 0) maximum = std::min(maximum, found);
  double scale = GetMaxMarqueeScale();
  // The scale is a percentage, and enlarging lowers the limit. With maxResolution 1200, a scale of
  // 200 allows 2 * 1200 / 2.0 = 1200, and a scale of 50 allows 2400 / 0.5 = 4800, as far as the
  // list reaches.
  if (scale > 0 && g_ScanInf->maxResolution > 0) {
    maximum =
        std::min(maximum, static_cast<int32_t>(2.0 * g_ScanInf->maxResolution / (scale / 100.0)));
  }
  return maximum;
}

uint32_t CSimpleDlg::OnResolutionChanged(int notification) {
  HomePhotoSettings* kind = current();
  if (!kind || !g_ScanInf || g_ScanInf->resolutionList.count <= 0) return 0;
  HWND window = Window();
  auto list = ItemsOf(g_ScanInf->resolutionList);
  int32_t lower = static_cast<int32_t>(g_ScanInf->resolutionList.items[0].id);
  int32_t upper = AllowedMaximumResolution();
  uint32_t value = kind->resolution;
  // A typed number is taken when the field loses the focus. ClampEditInt first corrects the text
  // in the field, and the value is then read back from there.
  if (notification == CBN_KILLFOCUS) {
    filling_ = true;
    // The allowed maximum can fall below the first entry of the list. With a lowest entry of 75
    // and a maximum of 50, the upper bound becomes 75, so the range is never empty.
    ClampEditInt(window, IDC_SIMPLE_RESOLUTION, std::max(upper, lower), lower,
                 static_cast<int>(kind->resolution));
    filling_ = false;
    char text[16] = {};
    GetDlgItemTextA(window, IDC_SIMPLE_RESOLUTION, text, sizeof text);
    // Text without digits reads as 0. A negative number is raised to 0 so that the cast does not
    // turn it into a huge resolution.
    value = static_cast<uint32_t>(std::max(0, static_cast<int>(std::strtol(text, nullptr, 10))));
  } else {
    LRESULT position = SendDlgItemMessageA(window, IDC_SIMPLE_RESOLUTION, CB_GETCURSEL, 0, 0);
    // No selection means that the field holds a typed value. Cancelling the list then keeps the
    // kind's resolution, shown again if the list was open; other notifications take the first
    // entry.
    if (position < 0) {
      if (notification == CBN_SELENDCANCEL) {
        if (dropDownOpen_ == 1) ShowResolution(kind->resolution);
        return 0;
      }
      position = 0;
      SendDlgItemMessageA(window, IDC_SIMPLE_RESOLUTION, CB_SETCURSEL, 0, 0);
    }
    if (static_cast<size_t>(position) >= list.size()) return 0;
    // The combo box lets the user pick greyed entries too. RefreshResolutionList marks those above
    // the limit as not enabled, and picking one restores the old value.
    if (!list[position].enabled) {
      ShowResolution(kind->resolution);
      return 0;
    }
    value = list[position].id;
  }
  if (value == kind->resolution) return 0;
  return CommitResolution(value);
}

// Makes a resolution current in the settings, the marquees and the kind's record. Returns 1 when
// it was taken and 0 when the marquees refused it, in which case the settings and the display go
// back to the old value.
uint32_t CSimpleDlg::CommitResolution(uint32_t value) {
  HomePhotoSettings* kind = current();
  if (!kind) return 0;
  int32_t upper = AllowedMaximumResolution();
  char text[16] = {};
  std::snprintf(text, sizeof text, "%u", value);
  // Only a number the list does not hold is lowered here: with a limit of 1200, a typed 1500
  // becomes 1200. A listed value goes on unchanged to ApplyResolutionToMarquees, which can still
  // refuse it.
  if (upper > 0 && static_cast<int32_t>(value) > upper &&
      FindComboString(Window(), IDC_SIMPLE_RESOLUTION, -1, text) < 0) {
    value = static_cast<uint32_t>(upper);
    ShowResolution(value);
  }
  uint32_t old = current_.resolution;
  // ApplyResolutionToMarquees takes no argument, so the new value has to be in current_ before the
  // call and is taken back if the call fails. The kind's record is written only after success and
  // still holds the old number until then.
  current_.resolution = value;
  if (!ApplyResolutionToMarquees()) {
    current_.resolution = old;
    ShowResolution(kind->resolution);
    return 0;
  }
  MarqueeRecord* marquee = GetCurrentMarquee();
  // An unlocked target in pixels is no longer shown as the chosen size once a resolution is
  // committed: the combo goes back to its first entry. The marquee's own target is not changed
  // here.
  if (marquee && marquee->Target.unit == kUnitPixels && !marquee->TargetLock &&
      SendDlgItemMessageA(Window(), IDC_SIMPLE_TARGET_SIZE, CB_GETCURSEL, 0, 0) != 0) {
    filling_ = true;
    SendDlgItemMessageA(Window(), IDC_SIMPLE_TARGET_SIZE, CB_SETCURSEL, 0, 0);
    filling_ = false;
  }
  kind->resolution = value;
  if (ClampMarqueeScales(static_cast<int32_t>(value))) RedrawPreview(kRedrawAll);
  UpdatePreviewStatusBar();
  return 1;
}

void CSimpleDlg::RefreshResolutionList() {
  if (!g_ScanInf) return;
  int32_t limit = AllowedMaximumResolution();
  // Twice maxResolution caps the list whatever the scale is. With maxResolution 1200 and a scale
  // of 50, a limit of 4800 comes down to 2400, and the entries above that are greyed.
  if (g_ScanInf->maxResolution > 0) limit = std::min(limit, 2 * g_ScanInf->maxResolution);
  for (int32_t i = 0; i < g_ScanInf->resolutionList.count; ++i) {
    OptionItem& item = g_ScanInf->resolutionList.items[i];
    // A limit of 0 or less enables all entries. The flags live in the shared list of g_ScanInf,
    // where OnResolutionChanged reads them.
    item.enabled = limit <= 0 || static_cast<int32_t>(item.id) <= limit ? 1 : 0;
  }
  InvalidateRect(GetDlgItem(Window(), IDC_SIMPLE_RESOLUTION), nullptr, TRUE);
}

// Target size and orientation.

void CSimpleDlg::FillTargetSizes() {
  if (!g_ScanInf) return;
  HWND combo = GetDlgItem(Window(), IDC_SIMPLE_TARGET_SIZE);
  filling_ = true;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // The order of the entries is a rule OnTargetSizeSelected depends on: built-in sizes, then the
  // user's sizes, then one last entry that opens the size editor. With 20 built-in and 3 user
  // sizes, the positions are 0 to 19, 20 to 22, and 23 for the editor.
  for (const TargetSizeEntry& e : ItemsOf(g_ScanInf->targetSizes)) {
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name));
  }
  for (const TargetSizeEntry& e : ItemsOf(g_ScanInf->userTargetSizes)) {
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name));
  }
  char text[128] = {};
  LoadResString(IDS_USER_SIZE_ENTRY, text, sizeof text);
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // Refilling loses the earlier selection, so a caller that had one must select it again.
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  filling_ = false;
}

void CSimpleDlg::OnTargetSizeSelected(int notification) {
  HWND window = Window();
  CMarqCtl* frame = GetCurrentFrame();
  MarqueeRecord* marquee = frame ? frame->GetCurrentMarquee() : nullptr;
  if (!frame || !g_ScanInf) return;
  // Without a current marquee the choice concerns the frame's default record.
  MarqueeRecord* record = marquee ? marquee : &frame->DefaultRecord;
  int32_t own = g_ScanInf->FindTargetSizeByName(record->Target);
  // Puts the combo back to the size the record really has. own is captured by reference, so the
  // later lookups that change it take effect here as well.
  auto selectOwn = [&] {
    filling_ = true;
    SendDlgItemMessageA(window, IDC_SIMPLE_TARGET_SIZE, CB_SETCURSEL, static_cast<WPARAM>(own), 0);
    filling_ = false;
  };
  LRESULT position = SendDlgItemMessageA(window, IDC_SIMPLE_TARGET_SIZE, CB_GETCURSEL, 0, 0);
  // As with the kind, only CBN_SELENDOK applies a size; a closed combo that has drifted from the
  // record's size is set back.
  if (notification != CBN_SELENDOK) {
    if (position != own && !IsComboListOpen(window, IDC_SIMPLE_TARGET_SIZE)) selectOwn();
    return;
  }
  LRESULT count = SendDlgItemMessageA(window, IDC_SIMPLE_TARGET_SIZE, CB_GETCOUNT, 0, 0);
  if (position < 0) return;
  if (position == count - 1) {
    // The preview stays disabled while the size editor is open. Each path out of this block has to
    // enable it again, including the early returns.
    EnablePreview(FALSE);
    int32_t chosen = EditUserTargetSizes(window, &CurrentSettings(), kModeHome);
    if (chosen == -2) {
      EnablePreview(TRUE);
      ShowErrorNoScan(kErrorGeneral);
      selectOwn();
      return;
    }
    // The user's sizes may have changed in the editor even if none was chosen, so the combo is
    // refilled in both cases.
    FillTargetSizes();
    int32_t builtIn = std::max(g_ScanInf->targetSizes.count, 0);
    // chosen counts within the user's sizes only. With 20 built-in sizes, user size 2 is combo
    // position 22.
    if (chosen >= 0 && chosen < g_ScanInf->userTargetSizes.count) {
      position = builtIn + chosen;
      filling_ = true;
      SendDlgItemMessageA(window, IDC_SIMPLE_TARGET_SIZE, CB_SETCURSEL,
                          static_cast<WPARAM>(position), 0);
      filling_ = false;
    } else {
      // No size was chosen, but the one in use may have been edited. If the marquees were
      // affected, the code goes on with the record's own entry so that its new measurements are
      // applied; otherwise there is nothing more to do.
      uint32_t changed = ApplyTargetNameToMarquees();
      own = g_ScanInf->FindTargetSizeByName(record->Target);
      selectOwn();
      EnablePreview(TRUE);
      if (!changed) return;
      position = own;
    }
    EnablePreview(TRUE);
  }
  const TargetSizeEntry* source = TargetEntry(static_cast<int32_t>(position));
  if (!source) return;
  int32_t builtIn = std::max(g_ScanInf->targetSizes.count, 0);
  bool user = position >= builtIn;
  TargetSizeEntry entry = *source;
  // The first entry means no fixed size. Only its name is copied, the width and height of the
  // record stay, the lock is released and a marquee goes back to a scale of 100 percent.
  if (position == 0) {
    if (FieldText(record->Target.name) == FieldText(entry.name)) return;
    CopyBounded(record->Target.name, FieldText(entry.name));
    record->TargetLock = 0;
    if (marquee) {
      MarqueeRecord* target = marquee;
      SetMarqueeParam(frame, &record->Target, 100.0, kParamScale, &target);
    }
  } else {
    // Choosing the built-in size already in use changes nothing. A user size is applied again each
    // time, since it can carry new measurements under the same name.
    if (!user && FieldText(record->Target.name) == FieldText(entry.name) &&
        record->Target.width == entry.width && record->Target.height == entry.height &&
        record->Target.unit == entry.unit && record->Target.orientation == entry.orientation) {
      return;
    }
    // Turning the copy first lets the new size keep the orientation the record had.
    TurnTo(&entry, record->Target.orientation);
    // The lock comes first: it makes a frame without marquees take a marquee of this size.
    if (GetPreviewType() == kPreviewNormal || frame->GetMarqueeCount() > 0) record->TargetLock = 1;
    MarqueeRecord* target = marquee;
    bool applied =
        marquee && SetMarqueeParam(frame, &entry, marquee->Scale, kParamCropToTarget, &target) != 0;
    // On a frame without marquees the size makes a new marquee, which is the one to follow.
    if (applied && target) {
      marquee = target;
      record = target;
    }
    // A size that was not applied is undone completely: the record gets the name of the first
    // entry, the lock set above is released, the scale returns to 100 percent and the combo shows
    // entry 0 before the user is told.
    if (!applied) {
      char buffer[256] = {};
      char* fields[4] = {};
      LoadResStringFields(IDS_TARGET_SIZE_ORIGINAL, 4, buffer, sizeof buffer, fields);
      CopyBounded(record->Target.name, fields[0] ? fields[0] : "");
      record->TargetLock = 0;
      if (marquee) {
        MarqueeRecord* again = marquee;
        SetMarqueeParam(frame, &record->Target, 100.0, kParamScale, &again);
      }
      filling_ = true;
      SendDlgItemMessageA(window, IDC_SIMPLE_TARGET_SIZE, CB_SETCURSEL, 0, 0);
      filling_ = false;
      dropDownOpen_ = 0;
      MessageBoxNoScan(IDS_TARGET_SIZE_REFUSED, 0, MB_OK | MB_ICONEXCLAMATION);
    } else {
      record->TargetLock = 1;
    }
  }
  MakeScanLuts(kTablesCurrent, 2);
  UpdateLuts(kTablesCurrent, 0);
  RedrawPreview(kRedrawAll);
  // The combo is set from what the record now holds, not from the position the user clicked.
  own = g_ScanInf->FindTargetSizeByName(record->Target);
  selectOwn();
  // A new target can change the scale of a marquee, and the highest allowed resolution depends on
  // that scale.
  RefreshResolutionList();
  UpdateOrientationControls(marquee);
  RefreshPreviewTools();
  UpdatePreviewStatusBar();
}

void CSimpleDlg::OnOrientationButton() {
  CMarqCtl* frame = GetCurrentFrame();
  MarqueeRecord* marquee = frame ? frame->GetCurrentMarquee() : nullptr;
  if (!marquee) return;
  TargetSizeEntry entry = marquee->Target;
  bool exchanged = false;
  // Sides are exchanged only when the shape agrees with the orientation it is marked with. A
  // portrait 8.27 by 11.69 becomes a landscape 11.69 by 8.27, while a square just changes its
  // mark.
  if ((entry.orientation == 0 && entry.width < entry.height) ||
      (entry.orientation == kLandscape && entry.width > entry.height)) {
    ExchangeSides(entry);
    exchanged = true;
  }
  entry.orientation = entry.orientation == kLandscape ? 0 : kLandscape;
  if (exchanged) {
    MarqueeRecord* target = marquee;
    // Preference 1 crops the marquee to the turned target; other values fit it. The marquee is
    // passed a turned copy, so its target is not edited here directly.
    uint32_t how = marquee->Preference == 1 ? kParamCropToTarget : kParamFitToTarget;
    if (SetMarqueeParam(frame, &entry, marquee->Scale, how, &target)) {
      MakeScanLuts(kTablesCurrent, 2);
      UpdateLuts(kTablesCurrent, 0);
      RefreshPreviewTools();
      RedrawPreview(kRedrawAll);
      UpdatePreviewStatusBar();
    }
  } else {
    marquee->Target.orientation = entry.orientation;
  }
  UpdateOrientationControls(marquee);
  RefreshResolutionList();
  InvalidateRect(GetDlgItem(Window(), IDC_SIMPLE_ORIENTATION), nullptr, TRUE);
}

void CSimpleDlg::UpdateOrientationControls(MarqueeRecord* marquee) {
  // The button needs a preview, fewer than two selected items and a real size: entry 0 has no
  // fixed sides to turn.
  bool enabled = HasPreviewWindow() && GetPreviewItemCount() < 2 &&
                 SendDlgItemMessageA(Window(), IDC_SIMPLE_TARGET_SIZE, CB_GETCURSEL, 0, 0) > 0;
  Enable(IDC_SIMPLE_ORIENTATION, enabled);
  if (!marquee || !g_ScanInf) return;
  // Turns the built-in sizes of the shared list in place, so they follow the orientation of the
  // marquee on show. Code that compares entries must therefore expect either orientation. The
  // user's sizes are not touched.
  for (int32_t i = 0; i < g_ScanInf->targetSizes.count; ++i) {
    TurnTo(&g_ScanInf->targetSizes.items[i], marquee->Target.orientation);
  }
  // The record is packed: its target is turned in a copy.
  TargetSizeEntry target = marquee->Target;
  TurnTo(&target, target.orientation);
  marquee->Target = target;
}

// Image options.

void CSimpleDlg::OnImageOptionCheck(int id) {
  HomePhotoSettings* kind = current();
  if (!kind || !g_ScanInf) return;
  const uint32_t on = Checked(id) ? 1 : 0;
  switch (id) {
    case IDC_SIMPLE_DESCREENING:
      OnDescreening(*kind, on);
      break;
    case IDC_SIMPLE_COLOR_RESTORATION:
      OnColorRestoration(on);
      break;
    case IDC_SIMPLE_DUST_REMOVAL:
      OnDustRemoval(on);
      break;
    case IDC_SIMPLE_DIGITAL_ICE:
      OnDigitalIce(*kind, on);
      break;
    case IDC_SIMPLE_BACKLIGHT:
      OnBacklightCorrection(on);
      break;
    case IDC_SIMPLE_DOCUMENT_SKEW:
      OnDocumentSkew(*kind, on);
      break;
    default:
      break;
  }
}

// Descreening and Digital ICE exclude each other: the one switched on greys the other.
void CSimpleDlg::OnDescreening(HomePhotoSettings& kind, uint32_t on) {
  bool ice = IceOffered(nullptr);
  // Digital ICE is switched off in the settings as well as on screen, so that a greyed box does
  // not stand for an option still in force.
  if (on && ice) {
    Check(IDC_SIMPLE_DIGITAL_ICE, false);
    Enable(IDC_SIMPLE_DIGITAL_ICE, false);
    SetDigitalIceAll(0);
  } else if (!on && ice && g_ScanInf->configuration.lampSelection == 0) {
    Enable(IDC_SIMPLE_DIGITAL_ICE, true);
  }
  kind.descreening = on;
  SetDescreeningAll(on);
}

void CSimpleDlg::OnColorRestoration(uint32_t on) {
  if (on) {
    // Switching the option on also sets the automatic exposure of the current marquee. Switching
    // it off leaves that flag as it is.
    if (MarqueeRecord* m = GetCurrentMarquee()) m->AutoExposureFlag = 1;
  }
  SetColorRestoration(on);
  RefreshAdjustment(GetCurrentFrame());
}

void CSimpleDlg::OnDustRemoval(uint32_t on) { SetDustRemovalAll(on); }

void CSimpleDlg::OnDigitalIce(HomePhotoSettings& kind, uint32_t on) {
  // Without descreening levels there is no descreening to exclude, so its box and values are left
  // alone.
  if (g_ScanInf->descreeningLevels.count > 0) {
    if (on) {
      kind.descreening = 0;
      SetDescreeningAll(0);
      Check(IDC_SIMPLE_DESCREENING, false);
      Enable(IDC_SIMPLE_DESCREENING, false);
    } else {
      // Film kinds keep descreening greyed even after Digital ICE is switched off.
      Enable(IDC_SIMPLE_DESCREENING, !IsFilmKind(kind.kind));
    }
  }
  SetDigitalIceAll(on);
  if (!on) SetDigitalIceLevelAll(0);
}

void CSimpleDlg::OnBacklightCorrection(uint32_t on) {
  if (on) {
    if (MarqueeRecord* m = GetCurrentMarquee()) m->AutoExposureFlag = 1;
  }
  SetBacklightCorrection(on);
  RefreshAdjustment(GetCurrentFrame());
}

void CSimpleDlg::OnDocumentSkew(HomePhotoSettings& kind, uint32_t on) {
  kind.documentSkew = on;
  current_.documentSkew = static_cast<uint8_t>(on);
}

// Brings the check box and both radios in line with the record. The second radio is for black and
// white only: for other types the record itself is moved to the first radio, so callers that copy
// imageOptionRadio must do so after this call.
void CSimpleDlg::SetImageOptionControls(bool checked) {
  HomePhotoSettings* kind = current();
  if (!kind) return;
  Check(IDC_SIMPLE_IMAGE_OPTION, checked);
  bool textType = kind->imageType == kImageTypeBlackWhite;
  if (textType) {
    Enable(IDC_SIMPLE_OPTION_ADE, checked);
    Enable(IDC_SIMPLE_OPTION_TEXT, checked);
    Check(IDC_SIMPLE_OPTION_ADE, kind->imageOptionRadio == kRadioAde);
    Check(IDC_SIMPLE_OPTION_TEXT, kind->imageOptionRadio == kRadioAas);
  } else {
    kind->imageOptionRadio = kRadioAde;
    Check(IDC_SIMPLE_OPTION_ADE, true);
    Check(IDC_SIMPLE_OPTION_TEXT, false);
    Enable(IDC_SIMPLE_OPTION_ADE, checked);
    Enable(IDC_SIMPLE_OPTION_TEXT, false);
  }
}

// Puts the option into its off state: box clear, first radio checked but greyed, record reset and
// the ade setting off everywhere. current_ is not updated here; RefreshAdjustment copies the two
// record fields over.
void CSimpleDlg::ClearImageOption() {
  HomePhotoSettings* kind = current();
  Check(IDC_SIMPLE_IMAGE_OPTION, false);
  Check(IDC_SIMPLE_OPTION_ADE, true);
  Check(IDC_SIMPLE_OPTION_TEXT, false);
  Enable(IDC_SIMPLE_OPTION_ADE, false);
  Enable(IDC_SIMPLE_OPTION_TEXT, false);
  if (kind) {
    kind->imageOptionStatus = 0;
    kind->imageOptionRadio = kRadioAde;
  }
  SetAdeAll(0);
}

void CSimpleDlg::OnImageOptionStatus() {
  HomePhotoSettings* kind = current();
  if (!kind) return;
  kind->imageOptionStatus = Checked(IDC_SIMPLE_IMAGE_OPTION) ? 1 : 0;
  // Comes before the copies into current_ because it can change the record's radio, and before
  // ApplyTextOption because that reads the enabled state set here.
  SetImageOptionControls(kind->imageOptionStatus == 1);
  current_.imageOptionStatus = static_cast<uint8_t>(kind->imageOptionStatus);
  current_.imageOptionRadio = kind->imageOptionRadio;
  ApplyTextOption();
  if (adjustment_ && GetCurrentMarquee()) {
    // Black and white normally uses its own pane. With the second radio active it is adjusted on
    // the colour pane, like the other types.
    bool color = kind->imageType != kImageTypeBlackWhite || IsBitonalOptionActive();
    adjustment_->ShowPane(color ? kPaneColor : kPaneBlackWhite);
    RefreshAdjustment(GetCurrentFrame());
  }
  UpdateLuts(0, 0);
  RedrawPreview(kRedrawAll);
}

void CSimpleDlg::OnOptionRadio(int id) {
  HomePhotoSettings* kind = current();
  if (!kind) return;
  uint32_t radio = id == IDC_SIMPLE_OPTION_TEXT ? 1 : 0;
  // Choosing the radio already recorded again must not rebuild the tables and redraw the preview.
  if (radio == kind->imageOptionRadio) return;
  Check(radio == 1 ? IDC_SIMPLE_OPTION_ADE : IDC_SIMPLE_OPTION_TEXT, false);
  kind->imageOptionRadio = radio;
  current_.imageOptionStatus = static_cast<uint8_t>(kind->imageOptionStatus);
  current_.imageOptionRadio = radio;
  ApplyTextOption();
  if (kind->imageType == kImageTypeBlackWhite && adjustment_) {
    adjustment_->ShowPane(IsBitonalOptionActive() ? kPaneColor : kPaneBlackWhite);
    RefreshAdjustment(GetCurrentFrame());
  }
  UpdateLuts(0, 0);
  RedrawPreview(kRedrawAll);
}

void CSimpleDlg::ApplyTextOption() {
  HomePhotoSettings* kind = current();
  if (!kind) return;
  uint32_t ade = 0;
  MarqueeRecord* marquee = GetCurrentMarquee();
  // The option counts only when the first radio is both checked and enabled, since it stays
  // checked while the option is off.
  if (Checked(IDC_SIMPLE_OPTION_ADE) && Enabled(IDC_SIMPLE_OPTION_ADE)) {
    kind->imageOptionRadio = kRadioAde;
    ade = 1;
    if (marquee) {
      // Automatic exposure goes off for black and white and on for other types. This happens only
      // while the option is on; otherwise the marquee keeps its flag.
      uint32_t flag = kind->imageType == kImageTypeBlackWhite ? 0 : 1;
      marquee->AutoExposureFlag = flag;
      marquee->Adjustments.autoExposureMark = static_cast<uint8_t>(flag);
    }
    if (HasPreviewWindow() && adjustment_) adjustment_->UpdateEnableState();
  }
  if (marquee) marquee->Adjustments.ade = ade;
  SetAdeAll(ade);
  MakeScanLuts(0, 2);
  if (preview_) {
    preview_->UpdateLuts(0, 0);
    preview_->Redraw(0);
  }
}

void CSimpleDlg::SyncImageOptionStatus() {
  HomePhotoSettings* kind = current();
  if (!kind || !Window()) return;
  // The option belongs to document kinds and needs colour matching. If either is lacking, the box
  // is greyed and the option is also cleared, so that no earlier choice stays in force.
  if (!IsDocumentKind(kind->kind)) {
    Enable(IDC_SIMPLE_IMAGE_OPTION, false);
    ClearImageOption();
    return;
  }
  if (IcmMode() == kIcmNone) {
    Enable(IDC_SIMPLE_IMAGE_OPTION, false);
    ClearImageOption();
    return;
  }
  Enable(IDC_SIMPLE_IMAGE_OPTION, true);
  // The second radio has no meaning for these types. The whole option is switched off here; it
  // does not pass over to the first radio.
  if ((kind->imageType == kImageTypeColor24 || kind->imageType == kImageTypeGray8) &&
      current_.imageOptionRadio == kRadioAas) {
    ClearImageOption();
  }
  SetImageOptionControls(kind->imageOptionStatus == 1);
}

// Decides for each option whether it can be used, clears stored values that cannot apply, and then
// shows what is left. bitonal greys the boxes that go through enable, while their check marks
// still show the stored values.
void CSimpleDlg::UpdateImageOptionControls(bool bitonal) {
  HomePhotoSettings* kind = current();
  if (!kind || !g_ScanInf) return;
  uint32_t icm = IcmMode();
  bool altShown = false;
  bool ice = IceOffered(&altShown);
  bool descreeningList = g_ScanInf->descreeningLevels.count > 0;
  bool dustList = g_ScanInf->dustRemovalLevels.count > 0;
  bool iceOn = GetDigitalIce() == 1;
  bool descreeningOn = GetDescreening() == 1;
  bool reflectiveLamp = g_ScanInf->configuration.lampSelection == 1 && DocumentTypeId() == 0;
  // Relies on the numbering of the kinds: those up to kKindBwNegative count as film or photo.
  bool filmOrPhoto = kind->kind <= kKindBwNegative;
  auto enable = [&](int id, bool on) { Enable(id, on && !bitonal); };
  // A value of 2 is shown as the box's third state, 1 as checked and any other as clear.
  auto checkCommon = [&](int id, int32_t value) {
    CheckDlgButton(Window(), id, value == 1 ? BST_CHECKED : value == 2 ? BST_INDETERMINATE : 0);
  };

  bool descreening =
      icm != kIcmNone && kind->descreeningAvailable && !(kind->iceAvailable && ice && iceOn);
  // With Digital ICE on, descreening is cleared. Under the reflective lamp its box is enabled all
  // the same, because Digital ICE cannot be used there and is switched off further down.
  if (!descreening && icm != kIcmNone && kind->iceAvailable && iceOn) {
    SetDescreeningAll(0);
    if (reflectiveLamp) descreening = true;
  }
  enable(IDC_SIMPLE_DESCREENING, descreening);
  if (descreeningList) checkCommon(IDC_SIMPLE_DESCREENING, GetDescreening());

  if (!(IsDocumentKind(kind->kind) && icm != kIcmNone)) {
    Enable(IDC_SIMPLE_IMAGE_OPTION, false);
    ClearImageOption();
  }

  bool restoration = kind->colorRestorationAvailable && icm == kIcmGamma &&
                     kind->imageType != kImageTypeColorDocument;
  // With colour matching off the box is only greyed here; the stored value is not cleared in this
  // step. Dust removal and Digital ICE below follow the same rule.
  if (!restoration && icm != kIcmNone) SetColorRestorationAll(0);
  enable(IDC_SIMPLE_COLOR_RESTORATION, restoration);
  checkCommon(IDC_SIMPLE_COLOR_RESTORATION, GetColorRestoration());

  // Dust removal gives way to Digital ICE: its box appears only when Digital ICE is not offered
  // and the engine lists dust removal levels.
  if (!ice && dustList) {
    bool dust = filmOrPhoto && icm != kIcmNone && kind->dustRemovalAvailable;
    if (!dust && icm != kIcmNone) SetDustRemovalAll(0);
    enable(IDC_SIMPLE_DUST_REMOVAL, dust);
    ShowWindow(GetDlgItem(Window(), IDC_SIMPLE_DUST_REMOVAL),
               filmOrPhoto || !altShown ? SW_SHOW : SW_HIDE);
    checkCommon(IDC_SIMPLE_DUST_REMOVAL, GetDustRemoval());
  } else {
    ShowControl(IDC_SIMPLE_DUST_REMOVAL, false);
  }

  if (ice) {
    bool iceEnabled = icm != kIcmNone && kind->iceAvailable &&
                      !(kind->descreeningAvailable && descreeningList && descreeningOn) &&
                      !reflectiveLamp;
    if (!iceEnabled && icm != kIcmNone) {
      SetDigitalIceAll(0);
      SetDigitalIceLevelAll(0);
    }
    ShowWindow(GetDlgItem(Window(), IDC_SIMPLE_DIGITAL_ICE), SW_SHOW);
    enable(IDC_SIMPLE_DIGITAL_ICE, iceEnabled);
    checkCommon(IDC_SIMPLE_DIGITAL_ICE, GetDigitalIce());
  } else {
    // If Digital ICE is available but does not apply to this kind, its box stays visible and
    // greyed; otherwise it is hidden.
    ShowWindow(GetDlgItem(Window(), IDC_SIMPLE_DIGITAL_ICE), altShown ? SW_SHOW : SW_HIDE);
    Enable(IDC_SIMPLE_DIGITAL_ICE, false);
    Check(IDC_SIMPLE_DIGITAL_ICE, false);
  }

  bool backlight = icm == kIcmGamma && filmOrPhoto;
  // Unlike the options above, backlight correction is cleared with colour matching off as well.
  if (!backlight) SetBacklightCorrectionAll(0);
  enable(IDC_SIMPLE_BACKLIGHT, backlight);
  checkCommon(IDC_SIMPLE_BACKLIGHT, GetBacklightCorrection());

  enable(IDC_SIMPLE_DOCUMENT_SKEW, kind->documentSkewAvailable != 0);
  Check(IDC_SIMPLE_DOCUMENT_SKEW, kind->documentSkewAvailable && kind->documentSkew);
  if (!kind->documentSkewAvailable) kind->documentSkew = 0;
  current_.documentSkew = static_cast<uint8_t>(kind->documentSkew);
}

void CSimpleDlg::ResetImageOptions() {
  HomePhotoSettings* kind = current();
  if (!kind || !g_ScanInf) return;
  uint32_t icm = IcmMode();
  // Magazines and newspapers start with descreening on, as long as colour matching is active;
  // other kinds start with it off.
  uint32_t descreening =
      (kind->kind == kKindMagazine || kind->kind == kKindNewspaper) && icm != kIcmNone ? 1 : 0;
  kind->descreening = descreening;
  if (g_ScanInf->descreeningLevels.count > 0) {
    Check(IDC_SIMPLE_DESCREENING, descreening == 1);
    Enable(IDC_SIMPLE_DESCREENING, icm != kIcmNone && kind->descreeningAvailable);
  }
  SetDescreeningAll(descreening);
  SetColorRestorationAll(0);
  Check(IDC_SIMPLE_COLOR_RESTORATION, false);
  Enable(IDC_SIMPLE_COLOR_RESTORATION, kind->colorRestorationAvailable && icm == kIcmGamma &&
                                           g_ScanInf->configuration.autoExposure != 0 &&
                                           kind->imageType != kImageTypeColorDocument);
  if (g_ScanInf->digitalIceLevels.count > 0) {
    SetDigitalIceAll(0);
    Enable(IDC_SIMPLE_DIGITAL_ICE, icm != kIcmNone && kind->iceAvailable && IceOffered(nullptr));
  }
  if (g_ScanInf->dustRemovalLevels.count > 0) {
    SetDustRemovalAll(0);
    // The dust removal box is touched only when the engine has no Digital ICE levels; the stored
    // value is cleared either way.
    if (g_ScanInf->digitalIceLevels.count == 0) {
      Check(IDC_SIMPLE_DUST_REMOVAL, false);
      Enable(IDC_SIMPLE_DUST_REMOVAL, icm != kIcmNone && kind->dustRemovalAvailable);
    }
  }
  SetBacklightCorrectionAll(0);
  if (IsDocumentKind(kind->kind) && icm == kIcmNone) {
    ClearImageOption();
    Enable(IDC_SIMPLE_IMAGE_OPTION, false);
    if (adjustment_ &&
        (kind->imageType == kImageTypeColor24 || kind->imageType == kImageTypeGray8)) {
      adjustment_->ShowPane(kPaneColor);
    }
  }
  if (adjustment_ && kind->imageOptionStatus == 0 && kind->imageType == kImageTypeBlackWhite) {
    adjustment_->ShowPane(kPaneBlackWhite);
  }
}

// Loads a frame's values into the adjustment window and updates the image option boxes. It does
// nothing until that window has been created.
void CSimpleDlg::RefreshAdjustment(CMarqCtl* frame) {
  HomePhotoSettings* kind = current();
  if (!kind || !adjustment_) return;
  // Without colour matching the adjustments have no effect to keep, so the colour pane and the
  // image options are reset before any values are loaded.
  if (IcmMode() == kIcmNone && adjustment_->ColorPane()) {
    adjustment_->ColorPane()->Reset(1);
    adjustment_->ColorPane()->ResetAll();
    ResetImageOptions();
  }
  CMarqCtl* source = frame ? frame : GetCurrentFrame();
  MarqueeRecord* marquee = source ? source->GetCurrentMarquee() : nullptr;
  // Without a current marquee the values come from the frame's default record.
  if (!marquee && source) marquee = &source->DefaultRecord;
  uint32_t selected = static_cast<uint32_t>(std::max(GetPreviewItemCount(), 0));
  const MarqueeAdjustments* values = marquee ? &marquee->Adjustments : nullptr;
  if (kind->imageType <= 4) {
    if (kind->imageOptionRadio == kRadioAas) ClearImageOption();
    if (values) adjustment_->LoadValues(values, selected, kPaneColor);
    UpdateImageOptionControls(false);
  } else {
    if (values) {
      adjustment_->LoadValues(values, selected,
                              IsBitonalOptionActive() ? kPaneColor : kPaneBlackWhite);
    }
    UpdateImageOptionControls(true);
  }
  // Copied last, because the steps above may have cleared the option in the record.
  current_.imageOptionStatus = static_cast<uint8_t>(kind->imageOptionStatus);
  current_.imageOptionRadio = kind->imageOptionRadio;
}

// The marquee on show.

void CSimpleDlg::ShowMarqueeSettings(CMarqCtl* frame, uint32_t flag) {
  (void)flag;
  if (!frame || !Window()) return;
  // With two or more items selected there is no single set of values to show, so the adjustment
  // window is hidden and its button greyed.
  bool several = GetPreviewItemCount() >= 2;
  if (several && adjustment_) adjustment_->Show(FALSE);
  Enable(IDC_SIMPLE_ADJUSTMENT, !several);
  ShowImageTypeAndDestination();
  RefreshPreviewTools();
  RefreshAdjustment(frame);
  OnMarqueeChanged(frame, 0);
  RefreshResolutionList();
  UpdateScanButton();
  SyncImageOptionStatus();
}

void CSimpleDlg::OnMarqueeChanged(CMarqCtl* frame, uint32_t flag) {
  (void)flag;
  HomePhotoSettings* kind = current();
  if (!frame || !kind || !g_ScanInf || !Window()) return;
  MarqueeRecord* marquee = nullptr;
  int32_t selected = 0;
  // With a preview the current marquee is shown. Without one, the default record is made to cover
  // the largest area for the kind's document type, source and film type, measured in inches from
  // the corner at 0, 0. If no area is known, the record keeps its position and size.
  if (HasPreviewWindow()) {
    marquee = frame->GetCurrentMarquee();
    selected = GetPreviewItemCount();
  } else {
    const double* area =
        g_ScanInf->GetMaxScanArea(kind->documentType, kind->documentSource,
                                  kind->filmType < 0 ? 0 : static_cast<uint32_t>(kind->filmType));
    marquee = &frame->DefaultRecord;
    if (area) {
      frame->AreaInches = InchRect{0, 0, area[0], area[1]};
      marquee->OffsetX = 0;
      marquee->OffsetY = 0;
      marquee->SizeX = area[0];
      marquee->SizeY = area[1];
    }
  }
  if (marquee) {
    filling_ = true;
    SendDlgItemMessageA(Window(), IDC_SIMPLE_TARGET_SIZE, CB_SETCURSEL,
                        static_cast<WPARAM>(g_ScanInf->FindTargetSizeByName(marquee->Target)), 0);
    filling_ = false;
    // A locked target in pixels ties the size to the resolution, so the kind takes over the
    // resolution of the current settings.
    if (marquee->TargetLock && marquee->Target.unit == kUnitPixels) {
      kind->resolution = current_.resolution;
      ShowResolution(kind->resolution);
    }
  }
  bool editable = HasPreviewWindow() && selected < 2;
  Enable(IDC_SIMPLE_TARGET_LABEL, editable);
  Enable(IDC_SIMPLE_TARGET_SIZE, editable);
  UpdateOrientationControls(marquee);
}

uint32_t CSimpleDlg::OnAdjustmentButton(LPARAM source) {
  // The adjustment window passes its own pointer as source to have itself hidden. It is kept, not
  // destroyed, so it can be shown again later.
  if (adjustment_ && source == reinterpret_cast<LPARAM>(adjustment_.get())) {
    adjustment_->Show(FALSE);
    return 1;
  }
  // Created at first use. If memory runs out, the nothrow new gives null and the function returns
  // 0.
  if (!adjustment_) {
    adjustment_.reset(new (std::nothrow) CAdjustmentDlg(this));
    if (!adjustment_) return 0;
    adjustment_->Create();
  }
  if (g_ScanInf && ImageKind() == kImageTypeBlackWhite) {
    adjustment_->ShowPane(IsBitonalOptionActive() ? kPaneColor : kPaneBlackWhite);
  }
  // Redrawing is held back until the values are loaded and the window is in front. The matching
  // call with 0 must follow on the way out.
  SetDeferRedraw(1);
  RefreshAdjustment(GetCurrentFrame());
  adjustment_->Show(TRUE);
  SetForegroundWindow(adjustment_->Window());
  SetDeferRedraw(0);
  return 1;
}
