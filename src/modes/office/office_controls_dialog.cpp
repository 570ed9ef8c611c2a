// The office window's side of its page controls: the mode-protocol operations that the controls
// answer, what the controls ask of the window, and the creation of the two pages.

#include <new>

#include "modes/common/colour_filters/color_filter_dlg.h"
#include "modes/common/user_sizes/user_size_dlg.h"
#include "modes/office/document_dlg.h"
#include "modes/office/office_pages_factories.h"
#include "modes/office/pages/image_adjust_page.h"
#include "modes/office/pages/source_settings_page.h"
#include "preview/base_preview.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "scanning/scan_inf.h"

// Passes calls between the office window and its controls object in both directions, mostly as
// single forwards that add a null check or convert an argument. A page is built around the owner's
// controls, which receive the page pointer before the caller does; without an owner the result is
// null. The filter methods all go through FilterWindow, so a kind that has no window counts as
// hidden and reports index -1. StartPrescan and EditUserSourceSizes turn the outcome of a preview
// run or an edit dialog into a result the controls can act on.
CDocumentPage* CreateDocumentSourcePage(const DocumentPageArgs& args) {
  if (!args.owner) return nullptr;
  COfficeControls& controls = args.owner->Controls();
  auto* page = new (std::nothrow)
      CDocumentSrcSettings(args.parent, &controls, args.preview, args.settings, args.documentSize);
  // The nothrow allocation can give null, and that null goes to the controls as well as to the
  // caller, so both must allow for a page that was not created.
  controls.SetSourcePage(page);
  return page;
}

CDocumentPage* CreateDocumentAdjustPage(const DocumentPageArgs& args) {
  if (!args.owner) return nullptr;
  COfficeControls& controls = args.owner->Controls();
  auto* page =
      new (std::nothrow) CDocumentImgAdj(args.parent, &controls, args.preview, args.settings);
  controls.SetAdjustPage(page);
  return page;
}

// The mode protocol.

void CDocumentDlg::ShowMarqueeSettings(CMarqCtl* frame, uint32_t flag) {
  controls_.ShowMarqueeSettings(frame, flag);
}

void CDocumentDlg::OnMarqueeChanged(CMarqCtl* frame, uint32_t flag) {
  controls_.OnMarqueeChanged(frame ? frame->GetCurrentMarquee() : nullptr, flag);
}

void CDocumentDlg::RotateBy(int32_t step) { controls_.RotateBy(step); }

void CDocumentDlg::GetDropOutChoice(uint32_t* position, uint32_t* id) {
  controls_.GetDropOutChoice(position, id);
}

void CDocumentDlg::GetColorEnhanceChoice(uint32_t* position, uint32_t* id) {
  controls_.GetColorEnhanceChoice(position, id);
}

// Null until the adjust page exists, so callers must check the handle.
HWND CDocumentDlg::GetImageOptionWindow() { return adjustPage_ ? adjustPage_->Window() : nullptr; }

void CDocumentDlg::SelectResolution() { controls_.SelectResolution(); }

void CDocumentDlg::RefreshAdjustControls(CMarqCtl* frame, uint32_t flag) {
  controls_.RefreshAdjustControls(frame, flag);
}

void CDocumentDlg::RefreshAndRedraw() { controls_.RefreshAndRedraw(); }

void CDocumentDlg::ShowDropOutWindow(bool show) { controls_.ShowDropOutWindow(show); }

void CDocumentDlg::ShowColorEnhanceWindow(bool show) { controls_.ShowColorEnhanceWindow(show); }

// A notification id other than kColorEnhanceNotifyId is taken as drop-out. The index is narrowed
// to 32 bits and may be negative, which OnUserFiltersChanged checks for.
void CDocumentDlg::OnUserFilterAdded(WPARAM notifyId, LPARAM index) {
  controls_.OnUserFiltersChanged(
      notifyId == kColorEnhanceNotifyId ? FilterKind::kColorEnhance : FilterKind::kDropOut,
      static_cast<int32_t>(index));
}

bool CDocumentDlg::BuildEdgeFillList() { return controls_.BuildEdgeFillList(); }

// What the controls ask of the window.

void CDocumentDlg::OnPageEdit() { FallBackToCurrentSetting(); }
void CDocumentDlg::EnableSettingButtons(bool editing) { UpdateSettingButtons(editing); }
void CDocumentDlg::SetSettingTracking(uint32_t tracking) { settingTracking_ = tracking; }
HWND CDocumentDlg::OfficeWindow() { return window_; }
bool CDocumentDlg::PdfLaunch() { return IsPdfLaunch(); }
bool CDocumentDlg::IsLongPaper() { return CheckLongPaper(); }
// Reads the stored longPaper_ value, without running the check that IsLongPaper makes.
bool CDocumentDlg::LastLongPaper() { return longPaper_ != 0; }
// Success means that a preview window exists once RunPreview has returned; RunPreview itself
// reports nothing here.
bool CDocumentDlg::StartPrescan() {
  RunPreview();
  return HasPreviewWindow() != 0;
}
void CDocumentDlg::RefreshPreviewButton() { UpdatePreviewButton(); }

bool CDocumentDlg::MinimumDocumentSize(double inches[2], double millimetres[2]) {
  return GetMinimumDocumentSize(inches, millimetres);
}

// Takes the second element of the inch pair as the length. On failure the caller's value is left
// untouched.
bool CDocumentDlg::MaximumDocumentLength(double* inches) {
  double lengths[2] = {};
  double millimetres[2] = {};
  if (!GetMaximumDocumentLength(lengths, millimetres)) return false;
  *inches = lengths[1];
  return true;
}

bool CDocumentDlg::SizeReaches(const SourceSizeEntry& size, uint32_t unit, const double inches[2],
                               const double millimetres[2], bool turned) {
  return IsSizeAtLeast(size, unit, inches, millimetres, turned);
}

int32_t CDocumentDlg::LastUsableSize(int32_t count, const SourceSizeEntry* list) {
  return FindLastUsableSize(count, list);
}

int CDocumentDlg::PageMessageBox(uint32_t stringId, uintptr_t argument, UINT style) {
  return ShowMessageBox(stringId, argument, style);
}

// Returns -1 when the dialog reports -2, 1 when an entry was copied to chosen, and 0 when there is
// nothing to copy: another negative index, no engine, no target, or an index past the list.
int CDocumentDlg::EditUserSourceSizes(HWND page, SourceSizeEntry* chosen) {
  // The leading :: is needed because this method hides the free function of the same name.
  const int32_t index = ::EditUserSourceSizes(page);
  if (index == -2) return -1;
  CScanBase* engine = g_ScanInf;
  if (index < 0 || !engine || !chosen || index >= engine->userSourceSizes.count) return 0;
  *chosen = engine->userSourceSizes.items[index];
  return 1;
}

void CDocumentDlg::SetPreviewRotation(int32_t step) {
  // The shown view turns its marquees with the image; the setting follows.
  if (preview_ && preview_->CurrentView)
    preview_->CurrentView->RotatePreview(0, static_cast<uint32_t>(step), 1);
  // The setting is updated even when no preview is shown. The remainder keeps a full turn from
  // piling up: 270 plus 180 gives 450, stored as 90.
  current_.rotation = (current_.rotation + step) % 360;
}

// The two colour-filter windows; without one the controls offer no editing of that kind.

CColorFilterDlg* CDocumentDlg::FilterWindow(FilterKind kind) {
  return kind == FilterKind::kDropOut ? dropOutWindow_.get() : colorEnhanceWindow_.get();
}

bool CDocumentDlg::HasFilterWindow(FilterKind kind) { return FilterWindow(kind) != nullptr; }

bool CDocumentDlg::IsFilterWindowShown(FilterKind kind) {
  CColorFilterDlg* filter = FilterWindow(kind);
  // IsWindowVisible is also false while a parent window is hidden, so a filter window can count as
  // not shown although it was never closed itself.
  return filter && filter->Window() && IsWindowVisible(filter->Window());
}

void CDocumentDlg::SetFilterWindowShown(FilterKind kind, bool shown) {
  if (CColorFilterDlg* filter = FilterWindow(kind)) filter->Show(shown ? TRUE : FALSE);
}

int32_t CDocumentDlg::FilterWindowCurrentIndex(FilterKind kind) {
  CColorFilterDlg* filter = FilterWindow(kind);
  // SyncFilterSelection reads -1 as having no window choice and falls back to the stored position.
  return filter ? filter->GetCurrentIndex() : -1;
}

void CDocumentDlg::RefreshFilterSample(FilterKind kind) {
  if (CColorFilterDlg* filter = FilterWindow(kind)) filter->RefreshSample();
}
