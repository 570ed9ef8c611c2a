// The office window: creation, the dialog procedure, the pages, the change of mode, closing.
#include "modes/office/document_dlg.h"

#include <commctrl.h>

#include <cstring>
#include <new>
#include <span>

#include "dialogs/about_dlg.h"
#include "dialogs/error_box.h"
#include "dialogs/ux_theme.h"
#include "imaging/tables/fit.h"
#include "modes/common/colour_filters/color_filter_dlg.h"
#include "modes/common/config/config_dlg.h"
#include "modes/office/office_pages_factories.h"
#include "modes/office/pdf_dialog.h"
#include "output/format_mgr.h"
#include "platform/bounded_text.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "shell/office_calls.h"
#include "util/globals.h"
#include "util/help.h"
#include "util/text.h"
#include "vkres/office_main_ids.h"
#include "vkres/shell_pictures.h"

// Runs the office window from creation to teardown. Create builds the option lists and reads the
// stored settings first, then makes the window, the preview, the pages and the filter windows,
// because the later steps read what the earlier ones left. The preview and the pages get the
// address of current_, so they and the window work on one set of scan settings. DlgProc passes
// messages on to the command handlers, and a wish to close or to change mode leaves as a pending
// code. Destroy stores or deletes the settings before it takes the windows down.
DocumentPageFactories g_DocumentPageFactories = {
    .source = CreateDocumentSourcePage,
    .adjust = CreateDocumentAdjustPage,
};

namespace {
constexpr char kTemplate[] = "UI_DOCUMENT_MAIN";
constexpr uint32_t kOfficeModeItemId = 2;
constexpr int kTabHeight = 25;
constexpr int kPageTopInset = 40;
constexpr int kPageSideInset = 3;
constexpr int kCompactShift = 45;
constexpr size_t kSettingNameLimit = 64;
constexpr size_t kFilterNameLimit = 34;
constexpr uint32_t kAutoExposureOnId = 1;
// This id stands for a user's own filter. ValidateFilters doesn't look it up among the list
// entries but goes by the list's customFilter flag.
constexpr uint32_t kUserFilter = 65535;
constexpr uint32_t kBuiltInFilterLimit = 3;  // ids above need the enhancement-filter library
constexpr UINT kFilterEdited = 0x6400;
constexpr UINT kUserFilterAdded = 0x6401;
constexpr LRESULT kVerticalCentre = 0x0C00;

// The mode combo's item ids and the mode codes they ask for.
constexpr struct {
  uint32_t itemId;
  uint32_t modeCode;
} kModeItems[] = {{kModeItemFullAuto, kModeFullAuto},
                  {kModeItemHome, kModeHome},
                  {kModeItemProfessional, kModeProfessional}};

// The cast is unchecked, and null stays null. Create and the message handlers test the result;
// RebuildLists and ValidateFilters don't, and rely on Create having done so.
CScanInf* ScanInf() { return static_cast<CScanInf*>(g_ScanInf); }

// Gives the position in the list, not the id, and the first match wins. An empty list or an
// unknown id gives -1, which callers must test before using it as an index.
template <typename Item>
int32_t FindItemById(const OptionList<Item>& list, uint32_t id) {
  for (int32_t i = 0; i < list.count; ++i) {
    if (list.items[i].id == id) return i;
  }
  return -1;
}

// Hiding alone leaves a control enabled, and its keyboard mnemonic could still reach it, so the
// enabled state follows the visible one. A control that the template lacks is passed over.
void ShowControl(HWND window, int id, bool show) {
  HWND control = GetDlgItem(window, id);
  if (!control) return;
  ShowWindow(control, show ? SW_SHOW : SW_HIDE);
  EnableWindow(control, show);
}

void MoveOutOfSight(HWND window, int id) {
  HWND control = GetDlgItem(window, id);
  RECT rect{};
  if (!control || !GetWindowRect(control, &rect)) return;
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
  // Only the top edge changes, to 50 above the client area; the left edge, the size and the
  // stacking order stay.
  SetWindowPos(control, nullptr, rect.left, -50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// The control's rectangle in client coordinates of the window. With a count of 2, MapWindowPoints
// treats the points as a rectangle, so left stays below right in a mirrored window too. A missing
// control gives all zeros.
RECT ChildRect(HWND window, int id) {
  RECT rect{};
  if (HWND control = GetDlgItem(window, id)) {
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
  }
  return rect;
}
}  // namespace

// Gives null when memory runs out. The constructor makes no window, so the object is of use only
// after Create has answered true.
ModeDialog* CreateDocumentDialog(const ModeDialogArgs& args) {
  return new (std::nothrow)
      CDocumentDlg(args.parent, args.standAlone, args.restore, args.photoshopHost);
}

CDocumentDlg::CDocumentDlg(HWND parent, uint32_t fileSaving, uint32_t restore,
                           uint32_t photoshopHost)
    : CMainDlg(parent, parent, fileSaving, kModeOffice, restore), photoshopHost_(photoshopHost) {
  // A cleared size has sizeId 0, which Create reads as automatic size.
  std::memset(&documentSize_, 0, sizeof documentSize_);
}

// The PDF dialog and the pages go first, while the members whose addresses they were given still
// exist. Destroy has already set edgeFillList_ to null if it ran, so the second delete[] does
// nothing.
CDocumentDlg::~CDocumentDlg() {
  delete pdfDialog_;
  sourcePage_.reset();
  adjustPage_.reset();
  delete[] edgeFillList_;
}

bool CDocumentDlg::IsPdfLaunch() const { return office_shell::IsPdfLaunch(); }
bool CDocumentDlg::IsSettingsOnly() const { return office_shell::IsSettingsOnlyOpening(); }
// A job file counts only when the window was opened with file saving; without it the answer is
// false whatever the shell says. HasSettingFile follows the same rule.
bool CDocumentDlg::HasJobFile() const { return fileSaving_ && office_shell::HasJobFile(); }
bool CDocumentDlg::HasSettingFile() const { return fileSaving_ && office_shell::HasSettingFile(); }

// Creation.

bool CDocumentDlg::RebuildLists() {
  CScanInf* inf = ScanInf();
  // The chain stops at the first list that fails, so the error code read below belongs to that
  // step. The message is shown over parent_, because Create calls this before the window exists.
  bool ok = inf->BuildSourceList(kModeOffice) && inf->BuildResolutionList(kModeOffice) &&
            inf->BuildSourceSizeList() && inf->BuildRotationList() &&
            inf->RefreshForMode(kModeOffice) && inf->BuildDropOutList() &&
            inf->BuildColorEnhanceList() && inf->BuildOfficeOptionList() && inf->LoadOfficeLists();
  if (!ok) ShowError(parent_, inf->GetLastErrorCode());
  return ok;
}

// Create calls this before the pages exist and again after a refused setting, when RefreshPages
// has to follow. A PDF launch leaves second_ untouched.
void CDocumentDlg::ReadStartSettings() {
  int16_t tab = 0;
  if (IsPdfLaunch()) {
    g_Settings->GetPdfNaviSettings(&current_, &documentSize_, &tab);
  } else {
    // The null arguments are parts not taken here. The levels can be read only once the preview
    // has a frame, so Create asks for them later.
    g_Settings->GetSettingScanSettings(&current_, &documentSize_, &tab, nullptr, nullptr, nullptr);
    g_Settings->GetDualScanSettings(&second_, nullptr, nullptr, nullptr, nullptr);
  }
  // Anything but 1 becomes the first tab, so a stored 7 opens tab 0 and SwitchPage gets a valid
  // page.
  activeTab_ = tab == 1 ? 1 : 0;
}

void CDocumentDlg::ValidateFilters() {
  CScanInf* inf = ScanInf();
  // Keeps a filter that the list still offers and otherwise takes the first entry, with id, name
  // and position changed together. With ids 0, 2 and 5 in the list, a stored 5 stays and a stored
  // 7 becomes 0. An empty list changes nothing.
  auto check = [&](const ColorChoiceList& list, bool userAllowed, uint32_t* id, char* name,
                   uint32_t* position) {
    // For a user filter the loop below doesn't run, so userAllowed alone decides. When it is
    // false, the choice falls back to the first entry like an unknown id.
    bool keep = *id == kUserFilter ? userAllowed : false;
    for (int32_t i = 0; *id != kUserFilter && i < list.count; ++i) keep |= list.items[i].id == *id;
    if (keep || list.count < 1) return;
    *position = 0;
    *id = list.items[0].id;
    CopyBounded(std::span<char>(name, kFilterNameLimit), list.items[0].name);
  };
  check(inf->dropOutChoices, inf->dropOutChoices.customFilter != 0, &current_.dropOut,
        current_.dropOutName, &current_.dropOutPosition);
  check(inf->colorEnhanceChoices, inf->colorEnhanceChoices.customFilter != 0,
        &current_.colorEnhance, current_.colorEnhanceName, &current_.colorEnhancePosition);
}

void CDocumentDlg::PlaceWindow() {
  int32_t x = 0;
  int32_t y = 0;
  // The getters answer false on a first start and then give the default corner, which is where
  // the window belongs: their answer only says whether the corner was stored.
  if (IsPdfLaunch())
    g_Settings->GetPdfSettingPosition(&x, &y);
  else
    g_Settings->GetMainWindowPosition(&x, &y);
  // Going topmost and straight back lifts the window above the others without keeping it there.
  // The first call also sets the position, the second changes only the stacking order.
  SetWindowPos(window_, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE);
  SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// A false answer can come at any step and leaves what was made so far in the members. Destroy and
// the destructor test or accept null pointers, so they can release a half-built window.
bool CDocumentDlg::Create() {
  resetAll_ = 0;
  CScanInf* inf = ScanInf();
  if (!inf || !g_Settings) return false;
  if (!RebuildLists()) return false;
  if (g_ScannerIF) {
    uint32_t value = 0;
    // A capability the scanner refuses counts as 0. With no scanner object both members keep the
    // values they had.
    alignmentMode_ = g_ScannerIF->Capability73(kIifGet, &value) ? value : 0;
    value = 0;
    centeringWanted_ = g_ScannerIF->Capability129(kIifGet, &value) ? value : 0;
  }
  ReadStartSettings();
  current_.automaticSize = documentSize_.sizeId == 0 ? 1 : 0;
  // The settings hold the position in the list, not the id. If the entry with id 1 stands second,
  // 1 is stored; if it stands first, 0. Without such an entry the stored values remain.
  int32_t autoExposure = FindItemById(inf->autoExposureList, kAutoExposureOnId);
  if (autoExposure >= 0) {
    current_.autoExposure = static_cast<uint32_t>(autoExposure);
    second_.autoExposure = static_cast<uint32_t>(autoExposure);
  }
  // Without the enhancement-filter library, ids up to 3 stay and higher ones give way to the first
  // entry: 3 is kept, 4 is replaced. The id of a user filter, 65535, is above the limit too and is
  // replaced as well.
  if (!inf->CheckDdeLibrary()) {
    auto firstBuiltIn = [](const ColorChoiceList& list, uint32_t* id, char* name,
                           uint32_t* position) {
      if (*id <= kBuiltInFilterLimit || list.count < 1) return;
      *position = 0;
      *id = list.items[0].id;
      CopyBounded(std::span<char>(name, kFilterNameLimit), list.items[0].name);
    };
    firstBuiltIn(inf->dropOutChoices, &current_.dropOut, current_.dropOutName,
                 &current_.dropOutPosition);
    firstBuiltIn(inf->colorEnhanceChoices, &current_.colorEnhance, current_.colorEnhanceName,
                 &current_.colorEnhancePosition);
  }

  if (!CreateModeless(kTemplate, DlgProc)) return false;
  ClearEndCode();
  owner_ = window_;
  PlaceWindow();

  // The preview keeps working on current_, so the start settings have to be read before this.
  // Under a Photoshop host the office window is its parent, otherwise the parent that the two
  // share.
  preview_ = new CPreviewDlg(photoshopHost_ ? window_ : parent_, this, &current_);
  if (!preview_->InitDefaultMarqCtl()) return false;
  if (restorePreview_ == 1) {
    if (IsPdfLaunch()) {
      preview_->LoadDefaultMarquee();
    } else {
      preview_->RestorePreview();
    }
  } else {
    preview_->LoadDefaultMarquee();
    ApplyDefaultLevels();
    FallBackToCurrentSetting();
  }
  // The named setting's own brightness, contrast and threshold, for both output images.
  if (CMarqCtl* frame = GetCurrentFrame(); frame && !IsPdfLaunch()) {
    g_Settings->GetSettingScanSettings(nullptr, nullptr, nullptr, &frame->DefaultRecord, nullptr,
                                       nullptr);
    g_Settings->GetDualScanSettings(nullptr, nullptr, nullptr, &frame->DefaultRecord, nullptr);
  }

  // Must come before CreatePages, since the pages are filled from current_ and would otherwise
  // show a filter that the lists no longer offer.
  ValidateFilters();
  if (!CreatePages()) return false;
  // The two filter objects come from OnInitDialog, which runs while CreateModeless makes the
  // window; here they get their own windows. The raw pointers only borrow, and ownership stays
  // with the members.
  for (CColorFilterDlg* filter : {dropOutWindow_.get(), colorEnhanceWindow_.get()})
    if (!filter || !filter->Create()) return false;

  if (!IsPdfLaunch()) {
    int32_t kind = CheckStoredSettings();
    if (kind != kSettingOk) {
      ShowSettingError(kind);
      // The order matters: the refused setting is replaced in the store first, then read again
      // into the members, then shown by the pages.
      g_Settings->ApplySetting(0, 0);
      ReadStartSettings();
      // The pages were filled from the refused setting; they show what will be scanned now.
      RefreshPages();
    }
  }
  ActivateParent();

  if (IsPdfLaunch()) {
    pdfDialog_ = new CPDFDialog(this, parent_);
    pdfDialog_->Create();
    ArrangeForPdfLaunch();
  } else {
    ShowControl(window_, IDC_OFFICE_PDF_NOTE, false);
    // With a job file alone the window stays hidden. A setting file shows it even when there is a
    // job file too, and with neither file it is shown as usual.
    if (!HasJobFile() || HasSettingFile()) Show(true);
  }

  if (inf) inf->SetScanEnabled(1, 1);
  UpdatePreviewButton();
  if (HasJobFile() || HasSettingFile()) {
    FillSettingList(HasSettingFile() && !office_shell::IsSettingFileKept());
    UpdateSettingButtons(false);
  } else {
    FillSettingCombo(true);
  }
  return true;
}

// Runs inside CreateModeless, before Create has made the preview and the pages. Code called from
// here has to cope with both being null.
BOOL CDocumentDlg::OnInitDialog() {
  CScanInf* inf = ScanInf();
  if (!inf) return FALSE;
  InitSystemMenu(window_);
  LoadResString(IDS_CURRENT_SETTINGS, currentSettingName_, sizeof currentSettingName_);

  // Stays 0, the first entry, when the mode list has no office item.
  int selection = 0;
  for (int32_t i = 0; i < inf->modeList.count; ++i) {
    if (inf->modeList.items[i].id == kOfficeModeItemId) {
      selection = i;
      break;
    }
  }
  FillComboBox(window_, IDC_HEADER_MODE, inf->modeList.count, inf->modeList.items, selection);

  ShowWindow(GetDlgItem(window_, IDC_OFFICE_FILE_SAVE), fileSaving_ ? SW_SHOW : SW_HIDE);
  SendDlgItemMessageA(window_, IDC_OFFICE_SETTING, CB_LIMITTEXT, kSettingNameLimit, 0);

  // Only the objects are made here; Create gives them windows after the filter choices have been
  // checked.
  if (!dropOutWindow_)
    dropOutWindow_.reset(new (std::nothrow) CColorFilterDlg(window_, 1, kDropOutNotifyId));
  if (!colorEnhanceWindow_)
    colorEnhanceWindow_.reset(new (std::nothrow)
                                  CColorFilterDlg(window_, 2, kColorEnhanceNotifyId));
  if (!dropOutWindow_ || !colorEnhanceWindow_) return FALSE;

  SetForegroundWindow(window_);
  HWND scan = GetDlgItem(window_, IDC_OFFICE_SCAN);
  // A disabled button can't take the keyboard focus, so Preview gets it when Scan is disabled.
  SetFocus(IsWindowEnabled(scan) ? scan : GetDlgItem(window_, IDC_OFFICE_PREVIEW));
  UpdateState();

  if (!CreateToolTip()) return FALSE;
  AddToolTip(IDC_OFFICE_FILE_SAVE, IDS_FILE_SAVE_TIP);

  // Three sets of buttons result. Settings only keeps OK and Cancel and loses Scan and Close. A
  // setting file keeps Close and loses Scan, OK and Cancel. Any other opening loses just OK and
  // Cancel. Settings only is tested first and wins when both conditions hold.
  if (IsSettingsOnly()) {
    for (int id : {IDC_HEADER_HELP, IDC_HEADER_MODE, IDC_OFFICE_SCAN, IDC_OFFICE_CLOSE})
      ShowControl(window_, id, false);
    MoveOutOfSight(window_, IDC_HEADER_HELP);
    MoveOutOfSight(window_, IDC_HEADER_MODE);
    SetFocus(GetDlgItem(window_, IDC_OFFICE_SETTING));
  } else if (HasSettingFile()) {
    for (int id : {IDC_OFFICE_SCAN, IDOK, IDCANCEL, IDC_HEADER_HELP, IDC_HEADER_MODE})
      ShowControl(window_, id, false);
    MoveOutOfSight(window_, IDC_HEADER_HELP);
    MoveOutOfSight(window_, IDC_HEADER_MODE);
  } else {
    ShowControl(window_, IDOK, false);
    ShowControl(window_, IDCANCEL, false);
  }

  if (g_FormatMgr) g_FormatMgr->SetSecondaryEnabled(current_.secondImage != 0);
  if (inf->modeList.count == 1 && !IsPdfLaunch()) CompactWithoutModeCombo();
  return TRUE;
}

bool CDocumentDlg::CreatePages() {
  HWND tabs = GetDlgItem(window_, IDC_OFFICE_TABS);
  if (!tabs) return false;
  RECT rect = ChildRect(window_, IDC_OFFICE_TABS);
  int width = rect.right - rect.left;
  // The two tabs share the width of the control, less 2 each: a control 400 wide gets tabs of 198.
  SendMessageA(tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(width / 2 - 2, kTabHeight));
  // The room inside the tab control below its tabs. A control at 10, 50, 410, 450 gives a page at
  // 13, 90, 407, 447.
  RECT page{rect.left + kPageSideInset, rect.top + kPageTopInset, rect.right - kPageSideInset,
            rect.bottom - kPageSideInset};

  // Each row ties a tab's caption to its factory and to the member that will own the page. The
  // rows stand in the order of the tab numbers that SwitchPage uses.
  struct {
    uint32_t textId;
    DocumentPageFactory factory;
    DeleteThisPtr<CDocumentPage>* page;
    SourceSizeEntry* size;
  } const tabsToMake[] = {
      {IDS_OFFICE_TAB_SOURCE, g_DocumentPageFactories.source, &sourcePage_, &documentSize_},
      {IDS_OFFICE_TAB_ADJUST, g_DocumentPageFactories.adjust, &adjustPage_, nullptr},
  };
  int index = 0;
  for (const auto& made : tabsToMake) {
    char text[32] = {};
    LoadResString(made.textId, text, sizeof text);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    SendMessageA(tabs, TCM_INSERTITEMA, index++, reinterpret_cast<LPARAM>(&item));
    // A mode without this factory still gets the tab, only empty. The page pointer then stays
    // null, which is why its users test it.
    if (!made.factory) continue;
    made.page->reset(made.factory({window_, this, preview_, &current_, made.size}));
    if (!*made.page || !(*made.page)->Create()) return false;
    // The page and the tab control are siblings, so the page has to be on top or the tab control
    // would cover it.
    SetWindowPos((*made.page)->Window(), HWND_TOP, page.left, page.top, page.right - page.left,
                 page.bottom - page.top, 0);
  }
  CUxTheme theme;
  theme.EnableThemeDialogTexture(tabs);
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so selecting the tab doesn't show its page; the page has
  // to be switched here as well.
  SwitchPage(activeTab_);
  SendMessageA(tabs, TCM_SETCURSEL, activeTab_, 0);
  if (restorePreview_ == 0) UpdateState();
  return true;
}

// Ignores numbers other than 0 and 1, among them the -1 that TCM_GETCURSEL gives when no tab is
// selected. activeTab_ is what Destroy stores for the next start. A tab without a page sets
// controlsWindow to null.
void CDocumentDlg::SwitchPage(int page) {
  if (page != 0 && page != 1) return;
  CDocumentPage* shown = page == 0 ? sourcePage_.get() : adjustPage_.get();
  CDocumentPage* hidden = page == 0 ? adjustPage_.get() : sourcePage_.get();
  current_.controlsWindow = shown ? shown->Window() : nullptr;
  current_.sourcePageWindow = sourcePage_ ? sourcePage_->Window() : nullptr;
  if (shown) ShowWindow(shown->Window(), SW_SHOW);
  if (hidden) ShowWindow(hidden->Window(), SW_HIDE);
  activeTab_ = static_cast<uint16_t>(page);
}

void CDocumentDlg::RefreshPages() {
  if (sourcePage_) {
    sourcePage_->SelectDocumentSource();
    sourcePage_->RefreshControls();
  }
  if (adjustPage_) RefreshAdjustControls(GetCurrentFrame(), 1);
}

void CDocumentDlg::Show(bool show) {
  if (show) {
    if (preview_ && preview_->HasWindow()) preview_->Enable(1);
    SwitchPage(activeTab_);
  }
  CBaseDlg::Show(show ? TRUE : FALSE);
}

void CDocumentDlg::EnableDialog(uint32_t enable) {
  if (window_) EnableWindow(window_, enable ? TRUE : FALSE);
}

// The dialog procedure.

INT_PTR CALLBACK CDocumentDlg::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled before the common part. Under a Photoshop host the window is raised when it becomes
  // active by something other than a mouse click, unless it is minimized. The object may not be
  // attached yet, hence the test of self.
  if (message == WM_ACTIVATE) {
    auto* self = FromWindow<CDocumentDlg>(window);
    if (self && self->photoshopHost_ && LOWORD(wParam) == WA_ACTIVE && !IsIconic(window))
      SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return 0;
  }
  // A value in the result ends the message here, even when that value is 0; only an empty one goes
  // on to the cases below.
  if (auto handled = CBaseDlg::HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = FromWindow<CDocumentDlg>(window);
  // An owner-drawn combo box asks for its item height before WM_INITDIALOG, when the window may
  // have no object yet. So this has to stand above the test of self and needs only the window
  // handle.
  if (message == WM_MEASUREITEM && wParam == IDC_OFFICE_SETTING) {
    MeasureComboItem(window, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    return TRUE;
  }
  if (!self) return 0;
  switch (message) {
    // The preview and the PDF dialog follow the enabled state of this window, so the code that
    // disables it around a scan blocks them as well.
    case WM_ENABLE:
      self->EnablePreview(static_cast<BOOL>(wParam));
      self->EnablePdfDialog(static_cast<BOOL>(wParam));
      return 0;
    case WM_CLOSE:
      self->OnCloseCommand(IDC_OFFICE_CLOSE);
      return 0;
    case WM_ENDSESSION:
      office_shell::SendToMonitorWindow(message, wParam, lParam);
      // wParam 0: the shutdown was called off, and the host's thread must go on.
      if (wParam && !self->fileSaving_) ExitThread(0);
      return 0;
    case WM_DRAWITEM:
      return self->OnDrawItem(static_cast<int>(wParam),
                              reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_WINDOWPOSCHANGED:
      self->OnWindowPosChanged();
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header && header->idFrom == IDC_OFFICE_TABS && header->code == TCN_SELCHANGE) {
        self->SwitchPage(static_cast<int>(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0)));
        SetFocus(header->hwndFrom);
      }
      return 0;
    }
    case WM_CTLCOLORSTATIC:
      // The banner is white behind the label, so the label's white box joins it.
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IDC_HEADER_HELP) {
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
      }
      return 0;
    case WM_SYSCOMMAND:
      if (wParam == IDM_ABOUT) {
        self->ShowAbout();
        return TRUE;
      }
      // Windows uses the low four bits of a system command itself, so they are masked off: 0xF122
      // becomes 0xF120, which is SC_RESTORE.
      if ((wParam & 0xFFF0) == SC_RESTORE && self->photoshopHost_ && !self->fileSaving_) {
        RECT rect{};
        GetWindowRect(window, &rect);
        SetWindowPos(window, nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      }
      return 0;
    case kFilterEdited:
      self->controls_.OnFilterEdited();
      return 0;
    case kUserFilterAdded:
      self->OnUserFilterAdded(wParam, lParam);
      return 0;
    case WM_COMMAND:
      return self->OnCommand(wParam, lParam);
    default:
      return 0;
  }
}

BOOL CDocumentDlg::OnDrawItem(int id, const DRAWITEMSTRUCT* draw) {
  constexpr int kIconSize = 32;
  switch (id) {
    case IDC_OFFICE_PREVIEW:
      DrawIconTextButton(window_, draw, kLayoutPictureLeft, IDI_PREVIEW, kIconSize, FALSE);
      return TRUE;
    case IDC_OFFICE_SCAN:
      DrawIconTextButton(window_, draw, kLayoutPictureLeft, IDI_SCAN, kIconSize, FALSE);
      return TRUE;
    case IDC_OFFICE_FILE_SAVE:
      DrawIconTextButton(window_, draw, kLayoutPictureLeft, IDI_FILE_SAVE, kIconSize, FALSE);
      return TRUE;
    case IDC_HEADER_BANNER:
      // A PDF launch leaves the banner unpainted but still answers TRUE, so the item counts as
      // drawn.
      if (!IsPdfLaunch()) DrawHeader(window_, draw);
      return TRUE;
    case IDC_OFFICE_SETTING:
      DrawSettingItem(draw);
      return TRUE;
    default:
      return FALSE;
  }
}

void CDocumentDlg::OnWindowPosChanged() {
  // A minimized window reports a place off the screen, and a hidden one may still be moved during
  // set-up. Neither may replace the stored corner from which PlaceWindow starts.
  if (!IsWindowVisible(window_) || IsIconic(window_) || !g_Settings) return;
  if (IsPdfLaunch()) {
    g_Settings->SetPdfSettingPosition(window_);
  } else {
    g_Settings->SetMainWindowPosition(window_);
  }
}

INT_PTR CDocumentDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam);
  int code = HIWORD(wParam);
  CScanInf* inf = ScanInf();
  switch (id) {
    case IDOK:
    case IDCANCEL:
    case IDC_OFFICE_CLOSE:
      OnCloseCommand(id);
      break;
    case IDC_OFFICE_CONFIGURATION:
      ShowConfiguration();
      InvalidateRect(window_, nullptr, TRUE);
      break;
    case IDC_OFFICE_DELETE:
      if (code == BN_CLICKED) DeleteNamedSetting();
      break;
    case IDC_OFFICE_HELP:
      ShowHelp(HELP_OFFICE);
      break;
    case IDC_OFFICE_PREVIEW:
      // The disabled window takes no further clicks until RunPreview has returned, so a second
      // preview can't be started from it meanwhile.
      EnableWindow(window_, FALSE);
      RunPreview();
      EnableWindow(window_, TRUE);
      break;
    case IDC_OFFICE_SAVE:
      if (code == BN_CLICKED) SaveNamedSetting();
      break;
    case IDC_OFFICE_SCAN:
      EnableWindow(window_, FALSE);
      OnScanButton(true);
      // The window has to be enabled again before the next two lines, because a control in a
      // disabled window can't take the focus.
      EnableWindow(window_, TRUE);
      SetActiveWindow(window_);
      SetFocus(GetDlgItem(window_, IDC_OFFICE_SETTING));
      break;
    case IDC_OFFICE_FILE_SAVE:
      if (inf) inf->SetScanEnabled(0, 1);
      EnablePdfDialog(FALSE);
      // Tracking of setting changes is off just while the file-save work runs. It is on again
      // before the combo is refilled, and whatever was switched off above is switched on again
      // below.
      settingTracking_ = 0;
      OnFileSaveButton();
      settingTracking_ = 1;
      FillSettingCombo(false);
      EnablePdfDialog(TRUE);
      if (inf) inf->SetScanEnabled(1, 1);
      InvalidateRect(window_, nullptr, TRUE);
      break;
    case IDC_OFFICE_SETTING:
      if (code == CBN_SELCHANGE || code == CBN_CLOSEUP || code == CBN_SELENDOK)
        ApplySelectedSetting(code);
      else if (code == CBN_EDITUPDATE)
        OnSettingNameEdit();
      break;
    case IDC_HEADER_MODE:
      if (code == CBN_SELCHANGE || code == CBN_CLOSEUP || code == CBN_SELENDOK) OnModeCombo(code);
      break;
    case kDropOutNotifyId:
    case kColorEnhanceNotifyId:
      // A colour-filter window was closed by the user.
      if (lParam) {
        controls_.OnFilterWindowClosed(id == kDropOutNotifyId ? FilterKind::kDropOut
                                                              : FilterKind::kColorEnhance);
        InvalidateRect(window_, nullptr, TRUE);
      }
      break;
    default:
      break;
  }
  return 0;
}

void CDocumentDlg::OnCloseCommand(int control) {
  // A PDF launch isn't ended by Close. The office window only hides, no code is set, and the PDF
  // dialog comes forward, so the same window can be shown again later.
  if (IsPdfLaunch()) {
    CBaseDlg::Show(FALSE);
    if (pdfDialog_ && pdfDialog_->Window()) {
      // Hiding disabled this window, and the page-navigation window with it.
      EnablePdfDialog(TRUE);
      SetForegroundWindow(pdfDialog_->Window());
    }
    return;
  }
  // In a settings-only opening the codes read the other way round: OK leaves with the cancel code,
  // and Destroy stores the settings in such an opening only when IsCancelled is true. Cancel
  // leaves with the close code and stores nothing.
  SetPendingCode(control == IDOK && IsSettingsOnly() ? kRequestCancel : kRequestClose);
}

void CDocumentDlg::OnModeCombo(int code) {
  // The code is set aside and cleared so that the last line of the method can tell whether this
  // choice set a new one. A notification that chooses nothing puts the old code back.
  uint32_t kept = PendingCode();
  SetPendingCode(kRequestNone);
  CScanInf* inf = ScanInf();
  auto selectOffice = [&] {
    int32_t office = inf ? FindItemById(inf->modeList, kOfficeModeItemId) : -1;
    SendDlgItemMessageA(window_, IDC_HEADER_MODE, CB_SETCURSEL, office < 0 ? 0 : office, 0);
  };
  // Only a choice that ends the list changes the mode; whatever else shows another item, also in
  // the dropped list, gives way to office again.
  if (code != CBN_SELENDOK) {
    selectOffice();
    SetPendingCode(kept);
    return;
  }
  int selection =
      static_cast<int>(SendDlgItemMessageA(window_, IDC_HEADER_MODE, CB_GETCURSEL, 0, 0));
  // CB_GETCURSEL gives -1 when nothing is selected, and the index must lie inside the list before
  // an item is read.
  if (!inf || selection < 0 || selection >= inf->modeList.count) {
    selectOffice();
    return;
  }
  uint32_t itemId = inf->modeList.items[selection].id;
  // Stays 0 for an item that the table lacks, office itself among them. No code is set then, and
  // the combo goes back to office.
  uint32_t modeCode = 0;
  for (const auto& item : kModeItems) {
    if (item.itemId == itemId) modeCode = item.modeCode;
  }
  if (modeCode != 0) {
    bool accepted = true;
    if (HasPreviewWindow()) {
      accepted = ShowMessageBox(IDS_MODE_CHANGE_CLOSES_PREVIEW, 0,
                                MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
      if (accepted) ClosePreviewForMode(1);
    }
    if (accepted) {
      SetPendingCode(modeCode);
      // The setting group is chosen by the combo's item id, whereas the pending code is the mode
      // code from the table; the two numbers must not be swapped.
      if (g_Settings) g_Settings->SelectSettingGroup(static_cast<int32_t>(itemId), 0);
    }
    if (g_FormatMgr) g_FormatMgr->SetSecondaryEnabled(false);
  }
  if (PendingCode() == kRequestNone) selectOffice();
}

uint32_t CDocumentDlg::ShowConfiguration() {
  CScanInf* inf = ScanInf();
  if (!g_ScanInf) return 0;
  // A copy, not a reference: the stored configuration may differ once the sheet has closed, and
  // the comparisons below need the old values.
  const ConfigurationRecord before = g_ScanInf->configuration;
  uint32_t result;
  {
    // The inner block ends the sheet's life before this window is enabled again and takes the
    // focus.
    CConfigDlg sheet(window_, this, CurrentSettings().documentType);
    sheet.SetPdfLaunch(IsPdfLaunch());
    EnableUI(FALSE);
    if (inf) inf->SetScanEnabled(0, 1);
    result = sheet.DoModal();
  }
  EnableUI(TRUE);
  SetFocus(GetDlgItem(window_, IDC_OFFICE_CONFIGURATION));
  if (inf) inf->SetScanEnabled(1, 1);
  // Bit 0 says that there is something to take over, and 0x100 asks for a reset of everything. So
  // 0x101 goes on to the reset below, while 0 ends here.
  if ((result & 1) == 0) return 1;
  ConfigurationRecord& after = g_ScanInf->configuration;
  // What the user left is kept because the next step may change icm for the comparisons. A return
  // added below this point has to put it back first, as the two existing ones do.
  const uint32_t left = after.icm;
  // A colour matching that this scanner's images skip counts as none for what follows.
  if (left == 1 && SkipsColorMatching()) after.icm = 0;
  if (result & 0x100) {
    SetPendingCode(IsSettingsOnly() ? kRequestCancel : kRequestClose);
    // Makes Destroy skip storing and delete all settings instead.
    resetAll_ = 1;
    after.icm = left;
    return 1;
  }
  auto same = [](const char* a, const char* b) { return std::strcmp(a, b) == 0; };
  bool changed = false;
  // Computes the scan tables again, with current_.rebuild set only for that time. Either the image
  // options are reset and the controls shown anew, or just the default levels are applied, and the
  // tables are updated after that.
  auto rebuild = [&](uint32_t value, bool resetOptions, uint32_t reset) {
    current_.rebuild = 1;
    MakeScanLuts(0, value);
    if (resetOptions) {
      ResetImageOptions();
      RefreshAdjustControls(GetCurrentFrame(), 1);
    } else {
      ApplyDefaultLevels();
    }
    UpdateLuts(0, reset);
    current_.rebuild = 0;
    changed = true;
  };
  if (after.icm == kIcmGamma) {
    // Nothing is rebuilt when gamma was already in use and its values are the same. A change of
    // automatic exposure counts only when it is now on: from 0 to 1 rebuilds, from 1 to 0 doesn't.
    bool quiet = before.icm == kIcmGamma && after.gamma == before.gamma &&
                 after.exposureLevel == before.exposureLevel &&
                 (after.autoExposure == before.autoExposure || after.autoExposure != 1);
    if (!quiet) rebuild(CFIT::IsCorrectionOn() ? 1 : 0, false, 0);
  } else if (after.icm == kIcmProfiles) {
    // The names are compared by their text, so choosing the same profiles again rebuilds nothing.
    // Coming from another kind of colour matching always does.
    bool quiet = before.icm == kIcmProfiles &&
                 same(after.sourceProfileDescription, before.sourceProfileDescription) &&
                 same(after.sourceProfile, before.sourceProfile) &&
                 same(after.targetProfileDescription, before.targetProfileDescription) &&
                 same(after.targetProfile, before.targetProfile) &&
                 after.halftonePattern == before.halftonePattern &&
                 after.exposureLevel == before.exposureLevel;
    if (!quiet) rebuild(0, false, 1);
  } else if (before.icm != after.icm) {
    // Neither gamma nor profiles is in use now, so there are no values to compare and only the
    // change of kind matters. This is the one case that resets the image options.
    rebuild(0, true, 1);
  }
  if (CanScanArea(nullptr, nullptr) && GetFirstFrameAll()) {
    DeletePreviewMarquee(2);
    RefreshAdjustControls(GetCurrentFrame(), 1);
    changed = true;
  }
  // The margins show in the preview only when an edge fill colour is chosen, so without one a
  // difference in them is ignored.
  if (current_.edgeFillColor != 0 && EdgeFillMarginsDiffer(before, after)) changed = true;
  // The lamp choice decides how the glass is lit, so the preview is drawn again for it too.
  if (changed || after.lampSelection != before.lampSelection) RedrawPreview(0);
  RefreshPreviewTools();
  if (sourcePage_) sourcePage_->RefreshControls();
  settingTracking_ = 0;
  RefreshAdjustControls(GetCurrentFrame(), 1);
  settingTracking_ = 1;
  if (preview_) preview_->UpdateStatusBar();
  after.icm = left;
  FillSettingCombo(false);
  return 1;
}

void CDocumentDlg::ShowAbout() {
  CAboutDlg about(parent_, FALSE);
  if (!about.Create()) return;
  EnableUI(FALSE);
  about.Show(TRUE);
  about.RunLoop();
  EnableUI(TRUE);
}

int CDocumentDlg::ShowMessageBox(uint32_t stringId, uintptr_t argument, UINT style) {
  CScanInf* inf = ScanInf();
  if (inf) inf->SetScanEnabled(0, 1);
  // The answer is the button's id, such as IDOK. Scanning is held off while the box is open and
  // allowed again before the answer is returned.
  int answer = MessageBoxNoPreview(stringId, argument, style);
  if (inf) inf->SetScanEnabled(1, 1);
  return answer;
}

void CDocumentDlg::ArrangeForPdfLaunch() {
  for (int id : {IDC_OFFICE_SCAN, IDC_OFFICE_PREVIEW, IDC_OFFICE_CONFIGURATION, IDC_HEADER_MODE,
                 IDC_HEADER_HELP})
    ShowWindow(GetDlgItem(window_, id), SW_HIDE);
  HWND button = GetDlgItem(window_, IDC_OFFICE_FILE_SAVE);
  RECT own = ChildRect(window_, IDC_OFFICE_FILE_SAVE);
  RECT close = ChildRect(window_, IDC_OFFICE_CLOSE);
  RECT client{};
  GetClientRect(window_, &client);
  // The button is stretched from a third of the window to the right edge of Close. With a client
  // width of 600 and Close ending at 590 it runs from 200 to 590; the right-to-left branch gives
  // 10 to 400, the same width of 390.
  int left = client.right / 3;
  int right = close.right;
  if (g_RTL) {
    left = client.right - close.right;
    right = client.right - client.right / 3;
  }
  SetWindowPos(button, nullptr, left, own.top, right - left, own.bottom - own.top, SWP_NOZORDER);
  // The new style carries no owner-draw type, so the button paints its own caption, set below, and
  // no longer goes through OnDrawItem.
  SendMessageA(button, BM_SETSTYLE, kVerticalCentre, TRUE);
  char text[128] = {};
  LoadResString(IDS_OFFICE_PDF_FILE_SAVE, text, sizeof text);
  SetWindowTextA(button, text);
  LoadResString(IDS_OFFICE_PDF_TITLE, text, sizeof text);
  SetWindowTextA(window_, text);
  EnableWindow(GetDlgItem(window_, IDC_OFFICE_SETTING), FALSE);
}

// With a single mode there is nothing to choose, so the header goes and everything below it moves
// up by its 45. The list of controls has to name each one that should move; a control left out
// would keep its old place.
void CDocumentDlg::CompactWithoutModeCombo() {
  ShowWindow(GetDlgItem(window_, IDC_HEADER_BANNER), SW_HIDE);
  ShowControl(window_, IDC_HEADER_HELP, false);
  ShowWindow(GetDlgItem(window_, IDC_HEADER_MODE), SW_HIDE);
  RECT client{};
  GetClientRect(window_, &client);
  for (int id : {IDC_OFFICE_SETTING_GROUP, IDC_OFFICE_SETTING_LABEL, IDC_OFFICE_SETTING,
                 IDC_OFFICE_SAVE, IDC_OFFICE_DELETE, IDC_OFFICE_TABS, IDC_OFFICE_PREVIEW,
                 IDC_OFFICE_SCAN, IDC_OFFICE_FILE_SAVE, IDC_OFFICE_HELP, IDC_OFFICE_CONFIGURATION,
                 IDC_OFFICE_CLOSE, IDOK, IDCANCEL}) {
    RECT rect = ChildRect(window_, id);
    int left = g_RTL ? client.right - rect.right : rect.left;
    SetWindowPos(GetDlgItem(window_, id), nullptr, left, rect.top - kCompactShift, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
  }
  // The pages sit on the tab control and move with it.
  for (CDocumentPage* page : {sourcePage_.get(), adjustPage_.get()}) {
    if (!page || !page->Window()) continue;
    RECT rect{};
    GetWindowRect(page->Window(), &rect);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rect), 2);
    SetWindowPos(page->Window(), nullptr, rect.left, rect.top - kCompactShift, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
  }
  RECT frame{};
  GetWindowRect(window_, &frame);
  // The window loses the same 45 at the bottom, so 500 becomes 455, and its corner stays where it
  // is.
  SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left,
               frame.bottom - frame.top - kCompactShift, SWP_NOMOVE | SWP_NOZORDER);
}

void CDocumentDlg::EnablePdfDialog(BOOL enable) {
  // Does nothing outside a PDF launch, so callers needn't ask first.
  if (IsPdfLaunch() && pdfDialog_ && pdfDialog_->Window())
    EnableWindow(pdfDialog_->Window(), enable);
}

// Destruction.

void CDocumentDlg::Destroy() {
  bool settingsOnly = IsSettingsOnly();
  bool saveWanted = g_ScanInf && g_ScanInf->configuration.saveSettings == 1;
  bool jsFile = HasSettingFile();
  if (resetAll_ != 1 && g_Settings) {
    // In an ordinary opening the settings are stored when the user wants them saved and no setting
    // file is in use. In a settings-only opening that wish doesn't count, and only IsCancelled
    // decides, which goes with the code that OnCloseCommand sets for OK.
    bool store = (!settingsOnly && saveWanted && !jsFile) || (settingsOnly && IsCancelled());
    if (store) {
      int16_t tab = static_cast<int16_t>(activeTab_);
      // Storing has to come before the teardown below, as the frame and the preview window are
      // still needed for it.
      CMarqCtl* frame = GetCurrentFrame();
      if (IsPdfLaunch()) {
        g_Settings->SetPdfNaviSettings(&current_, &documentSize_, &tab);
      } else {
        g_Settings->SetOfficeSettings(&current_, &second_, &documentSize_, &tab,
                                      frame ? &frame->DefaultRecord : nullptr, frame,
                                      HasPreviewWindow() ? 2 : 0);
      }
      if (preview_) preview_->SaveDefaultMarquee(2);
    }
    // When saving is switched off, what an earlier run stored for the mode is removed, so the next
    // start doesn't pick it up.
    if (!settingsOnly && !saveWanted && !jsFile) g_Settings->DeleteModeSettings();
  }
  // Only the windows of the PDF dialog and the pages end here; the objects stay until the
  // destructor. The filter windows below lose both.
  if (pdfDialog_) pdfDialog_->Destroy();
  if (sourcePage_) sourcePage_->Destroy();
  if (adjustPage_) adjustPage_->Destroy();
  ShowDropOutWindow(false);
  ShowColorEnhanceWindow(false);
  for (DeleteThisPtr<CColorFilterDlg>* filter : {&dropOutWindow_, &colorEnhanceWindow_}) {
    if (!*filter) continue;
    (*filter)->Close();
    filter->reset();
  }
  delete[] edgeFillList_;
  // Null keeps the destructor from freeing the list a second time.
  edgeFillList_ = nullptr;
  CBaseDlg::Destroy();
  if (preview_) {
    // Close gets the reset flag and is left out for a PDF launch, but the object is released
    // either way. The pointer is cleared because the preview is gone from here on.
    if (!IsPdfLaunch()) preview_->Close(resetAll_, 1);
    preview_->DeleteThis(1);
    preview_ = nullptr;
  }
  // Comes after the windows are gone, since a visible window stores its position whenever it moves
  // and could write settings again after the deletion.
  if (resetAll_ == 1 && g_Settings) g_Settings->DeleteAll();
  if (jsFile && !office_shell::IsSettingFileKept()) DeleteFileA(office_shell::SettingFilePath());
}
