/*
 * Runs the configuration sheet as one modal call and carries its result into the settings, the
 * scanner and the preview. DoModal loads the record, takes working copies of the lengths in the
 * current unit, keeps a copy for Cancel, creates the pages and hands them to PropertySheetA. While
 * the sheet is open, PageProc finds the Page object behind each window and forwards messages to
 * it; the pages edit the shared record and call back for units, limits and questions. Afterwards
 * DoModal restores or stores the record, depending on the answer and on reset_.
 */
#include "modes/common/config/config_dlg.h"

#include <windows.h>

#include <commctrl.h>

#include <cmath>
#include <cstdio>

#include "dialogs/error_box.h"
#include "modes/common/main_dlg.h"
#include "platform/guard.h"
#include "platform/handles.h"
#include "preview/preview_dlg.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/globals.h"
#include "util/help.h"
#include "util/text.h"
#include "vkres/config_ids.h"
#include "vkres/shell_pictures.h"

namespace {

constexpr double kMmPerInch = 25.4;

double Sign(double value) { return value < 0 ? -1.0 : 1.0; }

/// A length in units of 1 / scale, as the scanner's range is compared: the 0.1 absorbs the
/// representation error of values such as 0.29.
int32_t Steps(double value, double scale) {
  // Works on the magnitude and puts the sign back, so both directions cut towards zero. With scale
  // 100, 0.29 may multiply to just under 29; adding 0.1 gives about 29.1 and thus 29, while 0.295
  // gives 29.6 and is still 29.
  return static_cast<int32_t>(Sign(value) * std::trunc(std::fabs(value) * scale + 0.1));
}

}  // namespace

// The limits are the same length, as 50.8 mm is 2 inches. A NaN is left as it is, and a unit other
// than 2 gets the millimetre limit.
void ClampEdgeFill(uint32_t unit, double* value) {
  if (!value || std::isnan(*value)) return;
  double maximum = unit == 2 ? 2.0 : 50.8;
  if (*value < 0) *value = 0;
  if (*value > maximum) *value = maximum;
}

bool EdgeFillMarginsDiffer(const ConfigurationRecord& before, const ConfigurationRecord& after) {
  // Millimetres are rounded to the nearest hundredth, inches are cut with a little tolerance. So
  // 0.296 inch counts as 29 (29.6 + 0.05), but 0.296 mm as 30 (29.6 + 0.5). The unit of the second
  // record decides for both.
  double addend = after.previewUnits == 2 ? 0.05 : 0.5;
  auto hundredths = [addend](double value) {
    return static_cast<int64_t>(std::floor(value * 100.0 + addend));
  };
  const double ConfigurationRecord::*margins[] = {
      &ConfigurationRecord::edgeFillTop, &ConfigurationRecord::edgeFillBottom,
      &ConfigurationRecord::edgeFillLeft, &ConfigurationRecord::edgeFillRight};
  for (auto margin : margins)
    if (hundredths(before.*margin) != hundredths(after.*margin)) return true;
  return false;
}

void FormatToBuffer(char* buffer, int decimals, double value) {
  std::snprintf(buffer, 64, "%0.*f", decimals, value);
}

std::string FormatLength(uint32_t unit, double value) {
  char buffer[64] = {};
  FormatToBuffer(buffer, unit == 1 ? 1 : 2, value);
  return buffer;
}

int ControlTop(HWND page, int id) {
  RECT rect{};
  GetWindowRect(GetDlgItem(page, id), &rect);
  POINT corner{rect.left, rect.top};
  ScreenToClient(page, &corner);
  return corner.y;
}

CConfigDlg::CConfigDlg(HWND parent, CMainDlg* owner, uint32_t documentType)
    : owner_(owner), parent_(parent), documentType_(documentType) {}

// Bit 0 of flags also frees the memory, so it may be set only for an object made with new; 0 just
// runs the destructor.
void CConfigDlg::DeleteThis(uint32_t flags) {
  this->~CConfigDlg();
  if (flags & 1) ::operator delete(this);
}

CConfigDlg::~CConfigDlg() {
  delete preview_;
  color_.reset();
  delete adf_;
  delete other_;
  delete autoClip_;
}

ConfigurationRecord* CConfigDlg::Record() const {
  return g_ScanInf ? &g_ScanInf->configuration : nullptr;
}

// The conversions assume that the held values are in the other unit, so they run before unit_
// changes and not at all for an unchanged unit. From 1 to 2, 25.4 becomes 1.0; applying the factor
// twice would shrink it again.
void CConfigDlg::SetUnit(uint32_t unit) {
  if (unit == unit_) return;
  ConvertEdgeFill(unit);
  ConvertOverScanMargin(unit);
  unit_ = unit;
}

namespace {

// Values change between millimetres (1) and inches (2) only.
double FactorTo(uint32_t unit) {
  return unit == 1 ? kMmPerInch : unit == 2 ? 1.0 / kMmPerInch : 1.0;
}

}  // namespace

void CConfigDlg::ConvertEdgeFill(uint32_t unit) {
  const double factor = FactorTo(unit);
  for (double& value : edgeFill_) {
    value *= factor;
    ClampEdgeFill(unit, &value);
  }
}

void CConfigDlg::ConvertOverScanMargin(uint32_t unit) {
  overScanMargin_ *= FactorTo(unit);
  ClampOverScanMargin(unit, &overScanMargin_);
}

void CConfigDlg::GetEdgeFill(double values[4]) const {
  for (int i = 0; i < 4; ++i) values[i] = edgeFill_[i];
}

void CConfigDlg::SetEdgeFill(const double values[4]) {
  for (int i = 0; i < 4; ++i) edgeFill_[i] = values[i];
}

void CConfigDlg::StoreEdges(ConfigurationRecord* record) const {
  record->edgeFillTop = edgeFill_[0];
  record->edgeFillBottom = edgeFill_[1];
  record->edgeFillLeft = edgeFill_[2];
  record->edgeFillRight = edgeFill_[3];
  record->overScanMargin = overScanMargin_;
}

// Compares in whole steps, hundredths of an inch or tenths of a millimetre. With an upper limit of
// 127 tenths, 13.0 mm is 130 steps and becomes 12.7. A value strictly between the limits keeps its
// exact digits; one that falls on a limit's step takes the limit itself.
void CConfigDlg::ClampOverScanMargin(uint32_t unit, double* value) const {
  if (!value) return;
  double scale = unit == 2 ? 100.0 : 10.0;
  const int32_t* limits = unit == 2 ? rangeInch_ : rangeMm_;
  int32_t n = Steps(*value, scale);
  if (limits[0] >= n)
    *value = limits[0] / scale;
  else if (limits[1] <= n)
    *value = limits[1] / scale;
}

bool CConfigDlg::ReadOverScanRange() {
  RangeRecord range{};
  if (!g_ScannerIF || !g_ScannerIF->OverScanMargin(kIifList, &range.minimum)) return false;
  // The range is treated as inches: times 100 gives hundredths of an inch, times 254 tenths of a
  // millimetre. A maximum of 0.5 is therefore kept as 50 and as 127.
  rangeInch_[0] = Steps(range.minimum, 100);
  rangeInch_[1] = Steps(range.maximum, 100);
  rangeMm_[0] = Steps(range.minimum, 254);
  rangeMm_[1] = Steps(range.maximum, 254);
  return true;
}

// Bits 1, 2 and 4 (0x16) are set whenever a scanner is there. Bit 0 depends on the orientation
// answer and bit 3 on a known over-scan range, so with both the mask is 0x1F.
uint32_t CConfigDlg::GetFeederFeatures() const {
  if (!g_ScannerIF || !g_ScanInf) return 0;
  uint32_t mask = 0x16;
  uint32_t orientation = 0;
  if (g_ScannerIF->GetOrientation(kIifList, &orientation) &&
      (orientation == 1 || g_ScanInf->CheckAreaAndType()))
    mask |= 1;
  if (rangeKnown_) mask |= 8;
  return mask;
}

bool CConfigDlg::PreviewQuestionNeeded() const {
  CPreviewDlg* preview = owner_ ? owner_->Preview() : nullptr;
  return preview && owner_->HasPreviewWindow() && owner_->GetPreviewType() == 0 &&
         !previewConfirmed_ && !preview->HasDefaultImageOptions();
}

// Only an OK is remembered; after a Cancel the next change asks again.
bool CConfigDlg::ConfirmPreviewChange(HWND page) {
  if (!PreviewQuestionNeeded()) return true;
  if (MessageBoxById(page, IDS_CONFIRM_THUMBNAILS, 0, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
    return false;
  previewConfirmed_ = 1;
  return true;
}

// Closes the sheet as a Cancel, so the pages' Apply is not run, and leaves reset_ for DoModal to
// tell the two apart. The message is posted so that the page's handler can return before the sheet
// closes.
void CConfigDlg::RequestReset(HWND page) {
  HWND sheet = GetParent(page);
  if (MessageBoxById(sheet, IDS_CONFIRM_RESET, 0, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) return;
  reset_ = 1;
  PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
}

// A number is used up only when its page is created, so that it equals the page's position in the
// sheet: without the colour page the feeder page is 1 instead of 2. The creation order must match
// the entries in DoModal, because the number is stored as the page to open next time. After a
// failure the destructor deletes the pages made so far.
bool CConfigDlg::CreatePages() {
  uint32_t index = 0;
  preview_ = new (std::nothrow) CPreviewTab(this, owner_, index++);
  if (!preview_ || !preview_->BuildLists()) return false;
  bool singleOffice = g_ScanInf->modeList.count == 1 && g_ScanInf->modeCode == kModeOffice;
  if (!singleOffice) {
    color_.reset(new (std::nothrow) CColorTab(this, documentType_, index++));
    if (!color_ || !color_->BuildProfileLists()) return false;
  }
  adf_ = new (std::nothrow) CADFTab(this, index++);
  if (!adf_) return false;
  HGLOBAL filmList = nullptr;
  bool answered = static_cast<CScanInf*>(g_ScanInf)->GetCapability94(&filmList);
  GlobalBlock films(filmList);
  // A scanner that does not answer simply gets no film page, but an answer that cannot be used
  // fails the whole sheet.
  if (answered) {
    autoClip_ = new (std::nothrow) CAutoClipTab(this, owner_, index++);
    bool taken = autoClip_ && autoClip_->TakeScannerValues(films.Get());
    films.Reset();
    if (!taken || !autoClip_->BuildFilmList()) return false;
  }
  other_ = new (std::nothrow) COtherTab(this, index++, owner_);
  return other_ && other_->BuildUnitList();
}

uint32_t CConfigDlg::DoModal() {
  ConfigurationRecord* record = Record();
  if (!record || !g_Settings) return kConfigCancelled;
  g_Settings->GetConfiguration(&activePage_, record);
  // Sets the unit while the lengths are still zero. The record's values, already in that unit, are
  // copied afterwards and so are not converted.
  SetUnit(record->previewUnits);
  edgeFill_[0] = record->edgeFillTop;
  edgeFill_[1] = record->edgeFillBottom;
  edgeFill_[2] = record->edgeFillLeft;
  edgeFill_[3] = record->edgeFillRight;
  for (double& value : edgeFill_) ClampEdgeFill(unit_, &value);
  rangeKnown_ = ReadOverScanRange();
  if (rangeKnown_) {
    overScanMargin_ = record->overScanMargin;
    ClampOverScanMargin(unit_, &overScanMargin_);
  }
  // Has to follow loading and precede the pages: it is what Cancel restores, and WriteAtOnce
  // writes into it as well.
  beforeSheet_ = *record;
  if (!CreatePages()) {
    ShowError(parent_, kErrorGeneral);
    return kConfigCancelled;
  }

  struct Entry {
    Page* page;
    const char* name;
  } entries[] = {{preview_, "UI_CONFIG_PREVIEW"},
                 {color_.get(), "UI_CONFIG_COLOR"},
                 {adf_, "UI_CONFIG_ADF"},
                 {autoClip_, "UI_CONFIG_FILMSIZE"},
                 {other_, "UI_CONFIG_OTHER"}};
  HPROPSHEETPAGE pages[5] = {};
  UINT count = 0;
  for (const Entry& entry : entries) {
    if (!entry.page) continue;
    PROPSHEETPAGEA page{};
    page.dwSize = sizeof page;
    page.dwFlags = PSP_HASHELP;
    page.hInstance = g_ResInstance;
    page.pszTemplate = entry.name;
    page.pfnDlgProc = &GuardedCallback<&CConfigDlg::PageProc>::Call;
    // The pointer must be passed as a Page*, since PageProc casts it straight back to that.
    // CColorTab has another base first, so its Page part need not lie at the object's own address.
    page.lParam = reinterpret_cast<LPARAM>(entry.page);
    pages[count] = CreatePropertySheetPageA(&page);
    if (!pages[count]) {
      // PropertySheetA has not taken over these pages yet, so they have to be destroyed here.
      for (UINT i = 0; i < count; ++i) DestroyPropertySheetPage(pages[i]);
      ShowError(parent_, kErrorGeneral);
      return kConfigCancelled;
    }
    ++count;
  }
  char caption[33] = {};
  LoadResString(IDS_CONFIG_CAPTION, caption, sizeof caption);
  PROPSHEETHEADERA header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_USECALLBACK | PSH_NOAPPLYNOW;
  header.hwndParent = parent_;
  header.hInstance = g_Instance;
  header.pszCaption = caption;
  header.nPages = count;
  // The stored page number may come from a sheet with more pages; it then opens on the first.
  header.nStartPage = activePage_ < count ? activePage_ : 0;
  header.phpage = pages;
  header.pfnCallback = &GuardedCallback<&CConfigDlg::PropSheetCallback>::Call;
  INT_PTR answer = PropertySheetA(&header);

  if (!reset_) {
    // What the pages' Apply wrote before a later page refused, or before the user cancelled,
    // does not count; what was written at once (WriteAtOnce) is in the copy too.
    if (answer != 1) *record = beforeSheet_;
    // Runs after a Cancel too, which keeps the last active page and the writes made at once. A
    // reset stores nothing.
    g_Settings->SetConfiguration(activePage_, record);
  }
  if (g_ScannerIF) {
    RangeRecord gamma{};
    gamma.defaultValue = record->gamma / 10.0;
    g_ScannerIF->Gamma(kIifSet, &gamma);
    if (answer == 1 && !reset_) {
      uint8_t banding = record->verticalBandingImprovement;
      g_ScannerIF->VerticalBandingImprovement(kIifSet, &banding);
    }
  }
  if (reset_) return kConfigReset;
  if (answer != 1) return kConfigCancelled;
  CPreviewDlg* preview = owner_ ? owner_->Preview() : nullptr;
  if (!preview) return kConfigOk;
  preview->SetConfigFlags(marginChanged_, filmSizeChanged_);
  // A zoomed view fills its edges from margins worked out when it was made: they take the new
  // edge fill now.
  preview->ComputeEdgeMargins();
  return marginChanged_ || filmSizeChanged_ ? kConfigThumbnailsChanged : kConfigOk;
}

int CALLBACK CConfigDlg::PropSheetCallback(HWND window, UINT message, LPARAM lParam) {
  if (message == PSCB_PRECREATE && lParam) {
    // The sheet's question-mark button would compete with its Help button.
    auto* words = reinterpret_cast<WORD*>(lParam);
    // An extended template has 0xFFFF as its second word and its style after 12 bytes (two words
    // and two double words); a plain one starts with the style.
    bool extended = words[1] == 0xFFFF;
    auto* style = reinterpret_cast<DWORD*>(reinterpret_cast<BYTE*>(lParam) + (extended ? 12 : 0));
    *style &= ~static_cast<DWORD>(DS_CONTEXTHELP);
  } else if (message == PSCB_INITIALIZED && window) {
    if (g_CmdResInstance) {
      HICON big = static_cast<HICON>(
          LoadImageA(g_CmdResInstance, MAKEINTRESOURCEA(IDI_PROGRAM), IMAGE_ICON, 32, 32, 0));
      HICON small = static_cast<HICON>(
          LoadImageA(g_CmdResInstance, MAKEINTRESOURCEA(IDI_PROGRAM), IMAGE_ICON, 16, 16, 0));
      SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
      SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    }
    char help[64] = {};
    LoadResString(IDS_CONFIG_HELP, help, sizeof help);
    if (help[0]) SetDlgItemTextA(window, IDC_CONFIG_HELP_BUTTON, help);
  }
  return 0;
}

INT_PTR CALLBACK CConfigDlg::PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* sheetPage = reinterpret_cast<PROPSHEETPAGEA*>(lParam);
    auto* page = reinterpret_cast<Page*>(sheetPage->lParam);
    SetWindowLongPtrA(window, DWLP_USER, sheetPage->lParam);
    page->window = window;
    // The sheet's place is its own: the callback that it shares with the file-save sheet
    // leaves it alone.
    int32_t x = 0, y = 0;
    // Pages are initialised when first shown, so without the flag a later page would move the
    // sheet back to its stored place.
    if (page->sheet && !page->sheet->positioned_ && g_Settings &&
        g_Settings->GetConfigurationPosition(&x, &y))
      SetWindowPos(GetParent(window), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    if (page->sheet) page->sheet->positioned_ = true;
    // A page that could not initialise stays visible, but the cleared window keeps commands, Apply
    // and other messages from reaching it.
    if (!page->InitPage()) page->window = nullptr;
    return TRUE;
  }
  auto* page = reinterpret_cast<Page*>(GetWindowLongPtrA(window, DWLP_USER));
  // Windows sends some messages before WM_INITDIALOG, when no Page is stored yet.
  if (!page) return FALSE;
  switch (message) {
    case WM_DESTROY:
      // The sheet still exists while its pages go: its corner is kept for the next opening.
      if (g_Settings) g_Settings->SetConfigurationPosition(GetParent(window));
      return FALSE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_ACTIVE && !IsIconic(window))
        SetWindowPos(GetParent(window), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      return FALSE;
    case WM_COMMAND:
      if (page->window) page->OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      LRESULT result = 0;
      switch (header->code) {
        case PSN_SETACTIVE:
          page->sheet->SetActivePage(page->index);
          if (page->window) page->OnSetActive();
          break;
        case PSN_APPLY:
          if (page->window && !page->Apply()) result = PSNRET_INVALID;
          break;
        case PSN_HELP:
          ShowHelp(HELP_CONFIG);
          break;
        default:
          if (!page->window || !page->OnNotify(header, &result)) return FALSE;
          break;
      }
      // A dialog procedure's return value only says that the message was handled; the sheet reads
      // the actual answer, such as PSNRET_INVALID, from here.
      SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
      return TRUE;
    }
    default:
      return page->window ? page->OnMessage(message, wParam, lParam) : FALSE;
  }
}
