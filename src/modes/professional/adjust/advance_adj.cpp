/*
 * Keeps a header window and four panes under one parent window and lets the image type and image
 * option decide which of them take part. ShownPanes works that out afresh from the settings, and
 * height, placement, enabling and values follow its answer, so they agree with each other. Create
 * makes the header first and then the panes; a pane that does not exist is passed over. A refresh
 * has a fixed order: show or hide the panes, have the settings pane place the sections again, then
 * fill in the marquee's values.
 */
#include "modes/professional/adjust/advance_adj.h"

#include "modes/professional/adjust/adjust_pane.h"
#include "modes/professional/adjust/advance_color.h"
#include "modes/professional/adjust/advance_half_bw.h"
#include "modes/professional/adjust/advance_image_option.h"
#include "modes/professional/adjust/host_if.h"
#include "modes/professional/adjust/settings_ids.h"

namespace {

/// Moves a window without drawing; what moved is painted again with the next paint, where it
/// left and where it arrived.
void PlaceWindow(HWND window, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!window) return;
  HWND parent = GetParent(window);
  RECT before{};
  GetWindowRect(window, &before);
  // GetWindowRect answers in screen coordinates while x and y belong to the parent's client area,
  // so the rectangle is converted before it is compared and later invalidated.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&before), 2);
  if (before.left == x && before.top == y && before.right - before.left == width &&
      before.bottom - before.top == height) {
    return;
  }
  // SWP_NOREDRAW also holds back the repaint of the area uncovered in the parent, which is why
  // both places are invalidated by hand below.
  SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  if (!IsWindowVisible(window)) return;
  InvalidateRect(parent, &before, TRUE);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

template <typename Pane>
void Place(const DeleteThisPtr<Pane>& pane, int32_t x, int32_t y, int32_t width) {
  if (pane) PlaceWindow(pane->Window(), x, y, width, pane->GetHeight());
}

// Ends the window while its object still exists, then deletes the object. The pointer is null
// afterwards, so a second call does nothing.
template <typename Pane>
void DeletePane(DeleteThisPtr<Pane>& pane) {
  if (!pane) return;
  pane->CBaseDlg::Destroy();
  pane.reset();
}

}  // namespace

CAdvanceAdj::CAdvanceAdj(HWND parent, AdjustPane* pane, ModeScanSettings* settings, CHostIF* host,
                         std::unique_ptr<AdjustPane> ownedCalls)
    : CBaseDlg(parent),
      ownedCalls_(std::move(ownedCalls)),
      settings_(settings),
      pane_(pane),
      host_(host) {}

// Destroy may already have run; the panes are then null and are skipped.
CAdvanceAdj::~CAdvanceAdj() { Destroy(); }

// Stops at the first failure. Each pane is stored before its own Create runs, so one that fails is
// still owned and Destroy can delete it. The panes get the section's parent, not its window, and
// are therefore placed in the same coordinates as the header.
bool CAdvanceAdj::Create() {
  if (!CreateModeless("UI_ADVANCE_ADJUST", DlgProc)) return false;
  ClearEndCode();
  colorPane_.reset(new CAdvanceColor(parent_, pane_, settings_, host_));
  if (!colorPane_->Create()) return false;
  halftonePane_.reset(new CAdvanceHalf(parent_, pane_, settings_));
  if (!halftonePane_->Create()) return false;
  bwPane_.reset(new CAdvanceBW(parent_, pane_, settings_));
  if (!bwPane_->Create()) return false;
  imageOptionPane_.reset(new CAdvanceImageOption(parent_, pane_, settings_));
  return imageOptionPane_->Create();
}

void CAdvanceAdj::Destroy() {
  CBaseDlg::Destroy();
  DeletePane(colorPane_);
  DeletePane(halftonePane_);
  DeletePane(bwPane_);
  if (imageOptionPane_) {
    imageOptionPane_->DestroyFilterDialogs();
    DeletePane(imageOptionPane_);
  }
}

// The colour pane was given its own copy of the pointer in Create, so both copies have to go.
void CAdvanceAdj::ForgetPluginHost() {
  host_ = nullptr;
  if (colorPane_) colorPane_->DetachHost();
}

// Relies on the order of the kind values: everything up to kImageTypeGray8 counts as colour. Black
// and white with kOptionAas gives image options and halftone; with an option not named here it
// gives the image options alone.
CAdvanceAdj::Shown CAdvanceAdj::ShownPanes() const {
  Shown shown;
  const uint32_t kind = ImageTypeKindOf(*settings_);
  const uint32_t option = ImageOptionIdOf(*settings_);
  shown.known = kind <= kImageTypeBlackWhite;
  if (!shown.known) return shown;
  shown.imageOption = true;
  if (kind <= kImageTypeGray8) {
    shown.color = true;
  } else if (kind == kImageTypeHalftone) {  // NOLINT(bugprone-branch-clone): halftone comes first
    shown.halftone = true;
  } else if (option == kOptionNone || option == kOptionTet) {
    shown.blackWhite = true;
  } else if (option == kOptionAas) {
    shown.halftone = true;
  }
  return shown;
}

int32_t CAdvanceAdj::OwnHeight() const {
  RECT r{};
  if (window_) GetClientRect(window_, &r);
  return r.bottom - r.top;
}

int32_t CAdvanceAdj::GetHeight() {
  int32_t height = OwnHeight();
  const Shown shown = ShownPanes();
  if (shown.color && colorPane_) height += colorPane_->GetHeight();
  if (shown.imageOption && imageOptionPane_) height += imageOptionPane_->GetHeight();
  if (shown.halftone && halftonePane_) height += halftonePane_->GetHeight();
  if (shown.blackWhite && bwPane_) height += bwPane_->GetHeight();
  return height;
}

// Hidden panes are placed too, and the halftone and threshold panes share one position because
// ShownPanes picks at most one of them. With y 100, a header of 24, a colour pane of 300 and image
// options of 120, the tops are 124, 424 and 544; without the colour pane the last two become 124
// and 244.
int32_t CAdvanceAdj::MovePanes(int32_t x, int32_t y, int32_t width) {
  const int32_t own = OwnHeight();
  PlaceWindow(window_, x, y, width, own);
  const Shown shown = ShownPanes();
  const int32_t below = y + own;
  Place(colorPane_, x, below, width);
  int32_t optionTop = below;
  if (shown.color && colorPane_) optionTop += colorPane_->GetHeight();
  Place(imageOptionPane_, x, optionTop, width);
  int32_t oneBitTop = below;
  if (shown.imageOption && imageOptionPane_) oneBitTop = optionTop + imageOptionPane_->GetHeight();
  Place(halftonePane_, x, oneBitTop, width);
  Place(bwPane_, x, oneBitTop, width);
  return GetHeight();
}

void CAdvanceAdj::EnableSection(BOOL enable) {
  const Shown shown = ShownPanes();
  if (shown.color && colorPane_) colorPane_->EnableSection(enable);
  if (shown.imageOption && imageOptionPane_) imageOptionPane_->EnableSection(enable);
  if (shown.halftone && halftonePane_) halftonePane_->EnableSection(enable);
  if (shown.blackWhite && bwPane_) bwPane_->EnableSection(enable);
}

// Hiding reaches all four panes whatever the image type. The refresh flag matters to the colour
// pane alone, and an unknown kind leaves the panes as they were.
void CAdvanceAdj::ShowSection(uint32_t show, uint32_t refresh) {
  CBaseDlg::Show(show ? TRUE : FALSE);
  if (!colorPane_ || !halftonePane_ || !bwPane_ || !imageOptionPane_) return;
  if (!show) {
    colorPane_->Show(FALSE, FALSE);
    halftonePane_->Show(FALSE);
    bwPane_->Show(FALSE);
    imageOptionPane_->Show(FALSE);
    return;
  }
  const uint32_t kind = ImageTypeKindOf(*settings_);
  if (kind > kImageTypeBlackWhite) return;
  if (kind <= kImageTypeGray8) {
    if (host_) host_->NotifyChanged();
    colorPane_->Show(TRUE, refresh ? TRUE : FALSE);
    halftonePane_->Show(FALSE);
    bwPane_->Show(FALSE);
    imageOptionPane_->Show(TRUE);
    return;
  }
  if (host_) host_->CloseAllToolWindows();
  const Shown shown = ShownPanes();
  if (kind == kImageTypeHalftone) {
    colorPane_->Show(FALSE, FALSE);
    halftonePane_->Show(TRUE);
    bwPane_->Show(FALSE);
    imageOptionPane_->Show(TRUE);
    return;
  }
  imageOptionPane_->Show(TRUE);
  // Another image option shows the image options alone, so none of the other panes stays.
  colorPane_->Show(FALSE, FALSE);
  halftonePane_->Show(shown.halftone);
  bwPane_->Show(shown.blackWhite);
  // Here the image option can change which panes are shown while the image type stays the same, so
  // the new height is reported at once; the branches above leave that to the caller, as Refresh
  // does.
  pane_->SectionResized(window_);
}

void CAdvanceAdj::ShowSettings(CMarqCtl* frame, uint32_t flag) {
  // Comes before the panes read their values, so that they show the options as they are after the
  // reset.
  if (IcmIsOff()) pane_->ResetImageOptions();
  const Shown shown = ShownPanes();
  // An image type without panes of its own leaves every pane, and the values they would correct,
  // as they are.
  if (!shown.known) return;
  if (shown.color) {
    if (imageOptionPane_) imageOptionPane_->ShowSettings(frame);
    if (colorPane_) colorPane_->ShowSettings(frame, flag);
    return;
  }
  // Black and white with kOptionAas shows the halftone pane as well; the kind keeps it out of this
  // branch, so its image options are filled in first.
  if (shown.halftone && !shown.blackWhite && ImageTypeKindOf(*settings_) == kImageTypeHalftone) {
    if (halftonePane_) halftonePane_->ShowSettings(frame);
    if (imageOptionPane_) imageOptionPane_->ShowSettings(frame);
    return;
  }
  if (imageOptionPane_) imageOptionPane_->ShowSettings(frame);
  if (shown.blackWhite && bwPane_) bwPane_->ShowSettings(frame);
  if (shown.halftone && halftonePane_) halftonePane_->ShowSettings(frame);
}

void CAdvanceAdj::Refresh(CMarqCtl* frame) {
  ShowSection(1, 1);
  pane_->SectionResized(window_);
  ShowSettings(frame, 0);
}

void CAdvanceAdj::PreTranslateMessage(MSG* message, uint16_t* handled, uint16_t* extra) {
  CBaseDlg::PreTranslateMessage(message, handled, extra);
  if (colorPane_) colorPane_->PreTranslateMessage(message, handled, extra);
  if (halftonePane_) halftonePane_->PreTranslateMessage(message, handled, extra);
  if (bwPane_) bwPane_->PreTranslateMessage(message, handled, extra);
  if (imageOptionPane_) imageOptionPane_->PreTranslateFilterDialogs(message, handled, extra);
}

void CAdvanceAdj::EnableFilterDialogs(BOOL enable) {
  if (imageOptionPane_) imageOptionPane_->EnableFilterDialogs(enable);
}

// Both results are 0 when there is no image option pane; if either pointer is null, neither is
// written.
void CAdvanceAdj::GetDropOutChoice(uint32_t* selection, uint32_t* id) {
  if (!selection || !id) return;
  *selection = *id = 0;
  if (imageOptionPane_) imageOptionPane_->GetDropOutChoice(selection, id);
}

void CAdvanceAdj::GetColorEnhanceChoice(uint32_t* selection, uint32_t* id) {
  if (!selection || !id) return;
  *selection = *id = 0;
  if (imageOptionPane_) imageOptionPane_->GetColorEnhanceChoice(selection, id);
}

void CAdvanceAdj::UpdateResetButton(uint32_t state) {
  if (colorPane_) colorPane_->UpdateResetButton(state);
}

void CAdvanceAdj::RedrawAutoExposureButton() {
  if (colorPane_) colorPane_->RedrawAutoExposureButton();
}

INT_PTR CALLBACK CAdvanceAdj::DlgProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // The section's header needs no initialisation of its own.
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    // The class has two bases, so the pointer is taken back as the CBaseDlg it was passed as
    // before static_cast finds the whole object.
    if (auto* base = reinterpret_cast<CBaseDlg*>(lParam))
      static_cast<CAdvanceAdj*>(base)->window_ = window;
    return TRUE;
  }
  return FALSE;
}
