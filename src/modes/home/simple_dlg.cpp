/*
 * Builds and runs the home-mode dialog, from its creation to the saving of its settings. Create
 * has the engine build its lists, then opens the window, whose OnInitDialog fills the controls
 * from those lists and from the stored kind records; the preview and the adjustment window follow.
 * After that, messages pass through DialogProc to small handlers, and OnCommand hands each control
 * to its own method. The kinds_ records, the currentKind_ position in them and the current_ scan
 * settings are shared by nearly all steps. Destroy stores or deletes the settings and takes the
 * windows down in a fixed order.
 */
#include "modes/home/simple_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "dialogs/error_box.h"
#include "imaging/tables/fit.h"
#include "modes/common/combo_tracking.h"
#include "modes/home/adjustment_dlg.h"
#include "modes/home/simple_mpf.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "records/option_ids.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "shell/dialog_calls.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/help.h"
#include "util/text.h"
#include "vkres/modes_common_ids.h"
#include "vkres/shell_pictures.h"
#include "vkres/simple_main_ids.h"

namespace {

constexpr int kCompactShift = 45;  // pixels: the height of the banner and the mode selector
constexpr uint32_t kHomeModeItem = 1;
constexpr int kResolutionTextLimit = 6;
constexpr int kButtonIconSize = 32;
constexpr int kOrientationIconSize = 16;
constexpr WPARAM kSystemCommandMask = 0xFFF0;  // the low four bits are the system's own
constexpr int kNoIcon = 0;  // MeasureIconComboItem then measures the text and the icon room

// Stored versions from before the film document type moved, and the numbering of the test builds.
bool IsOldStoredVersion(uint32_t version) {
  // So 299 and 10001 count as old, while 300, 10000 and 30000 do not.
  return version < 300 || (version >= 10001 && version <= 29999);
}

// An id of 0 or below, such as the -1 of kinds without a fixed size, or a string that does not
// load gives the fallback. Reading stops at the first character that is not part of a number, so a
// unit after it does no harm.
double NumberOfString(int32_t id, double fallback) {
  if (id <= 0) return fallback;
  char text[64] = {};
  if (LoadResString(static_cast<uint32_t>(id), text, sizeof text) <= 0) return fallback;
  return std::strtod(text, nullptr);
}

}  // namespace

CSimpleDlg::CSimpleDlg(HWND parent, uint32_t fileSaving, uint32_t restore, uint32_t photoshopHost)
    : CMainDlg(parent, parent, fileSaving, kModeHome, restore), photoshopHost_(photoshopHost) {}

CSimpleDlg::~CSimpleDlg() = default;

// Any false answer means the dialog is not ready for use. Some failures come after the window has
// been created, so Window() may be valid even then.
bool CSimpleDlg::Create() {
  resetAll_ = 0;
  if (g_FIT) g_FIT->SetModeSettings(&current_);
  auto* engine = static_cast<CScanInf*>(g_ScanInf);
  if (!engine || !g_ScannerIF) return false;
  // The lists must exist before the window does, because OnInitDialog fills the combo boxes from
  // them. The first step to fail ends the chain, and its error code is the one shown.
  if (!engine->BuildSourceList(kModeHome) || !engine->BuildResolutionList(kModeHome) ||
      !engine->BuildTargetSizeList(kModeHome) || !engine->RefreshForMode(kModeHome)) {
    ::ShowError(Parent(), engine->GetLastErrorCode());
    return false;
  }
  uint8_t thumbnails = 0;
  // Thumbnail support and the stored document settings are also read ahead of the window:
  // OnInitDialog uses both to choose the kinds and the selected one. If the scanner gives no
  // answer, thumbnailCapability_ keeps its earlier value.
  if (g_ScannerIF->Capability72(kIifList, &thumbnails)) thumbnailCapability_ = thumbnails;
  if (g_Settings) g_Settings->GetHomeDocumentSettings(&documentSettings_);

  if (!CreateModeless("UI_SIMPLE_MAIN", &CSimpleDlg::DialogProc)) return false;
  ClearEndCode();
  owner_ = Window();

  // The getter answers false on a first start and then gives the default corner, which is where
  // the window belongs: its answer only says whether the corner was stored.
  int32_t x = 0;
  int32_t y = 0;
  if (g_Settings) {
    g_Settings->GetMainWindowPosition(&x, &y);
    // Making the window topmost and at once not topmost lifts it above other windows without
    // leaving it pinned there.
    SetWindowPos(Window(), HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE);
    SetWindowPos(Window(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  HomePhotoSettings* kind = current();
  if (!kind) return false;
  // When no record has the stored kind, position 0 is selected. A stored 12 then meets the photo
  // kind 0, and the old preview, made for another kind, is not restored.
  if (documentSettings_.document != kind->kind) restorePreview_ = 0;

  preview_ =
      new (std::nothrow) CPreviewDlg(photoshopHost_ == 1 ? Window() : Parent(), this, &current_);
  if (!preview_) {
    ::ShowError(Parent(), kErrorGeneral);
    return false;
  }
  preview_->ThumbnailAvailable = kind->thumbnailAvailable;
  if (!preview_->InitDefaultMarqCtl()) return false;

  SyncImageOptionStatus();
  bool restored = false;
  // A restore that found nothing to show closes the window again and still answers 1.
  if (restorePreview_ == 1 && kind->previewMode == preview_->GetPreviewType() &&
      preview_->RestorePreview() && preview_->HasWindow()) {
    restored = true;
    if (MarqueeRecord* marquee = GetCurrentMarquee()) ApplyImageOptionsToAll(marquee->Adjustments);
  }
  // Without a restored preview the marquee, the levels and the controls start from their defaults.
  if (!restored) {
    preview_->LoadDefaultMarquee();
    ApplyDefaultLevels();
    OnPreviewStateChanged();
  }

  // The adjustment window comes last, because its constructor takes this dialog's window as parent
  // and its start-up reads current() to choose a pane.
  if (!adjustment_) {
    adjustment_.reset(new (std::nothrow) CAdjustmentDlg(this));
    if (!adjustment_) return false;
    adjustment_->Create();
  }
  ActivateParent();
  return true;
}

// The order matters. Source and film support decide which kinds exist and how the photo kind
// previews, so they are read before the records. LoadKindRecords must leave at least one record,
// since the later steps index kinds_ without a test. Migration may change the selected kind and so
// runs before the list is shown.
BOOL CSimpleDlg::OnInitDialog() {
  InitSystemMenu(Window());
  auto* engine = static_cast<CScanInf*>(g_ScanInf);
  if (!engine || !g_ScannerIF) return FALSE;
  FillModeList(*engine);
  ReadSourceCapabilities(*engine);
  auto types = ItemsOf(engine->documentTypeList);
  ReadFilmSupport(types);
  if (!LoadKindRecords()) return FALSE;
  MigrateOldStoredKind(*engine, types);
  ShowKindList();
  FillResolutionAndTargets(*engine);
  ShowDustRemovalChoice();
  if (!ShowButtonsAndTips()) return FALSE;
  if (!ShowBookSpineChoice()) return FALSE;
  if (engine->modeList.count == 1) CompactLayout();
  ShowImageTypeAndDestination();
  return TRUE;
}

void CSimpleDlg::FillModeList(const CScanInf& engine) {
  HWND window = Window();
  FillComboBox(window, IDC_HEADER_MODE, engine.modeList.count, engine.modeList.items, -1);
  for (int i = 0; i < engine.modeList.count; ++i) {
    if (engine.modeList.items[i].id == kHomeModeItem) {
      // CB_SETCURSEL sends no selection message, so this does not start a change of mode.
      SendDlgItemMessageA(window, IDC_HEADER_MODE, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    }
  }
}

// Finds out whether the photo kind may use thumbnails. A photo feeder rules them out, and also
// ends preview restoring and hides the book-spine choice. Otherwise a source with id 1 to 3 needs
// thumbnailCapability_ to be 1, and a scanner with neither has thumbnails without asking.
void CSimpleDlg::ReadSourceCapabilities(const CScanInf& engine) {
  bool filmSource = false;
  bool photoFeeder = false;
  for (const OptionItem& source : ItemsOf(engine.documentSourceList)) {
    if (source.id >= 1 && source.id <= 3) filmSource = true;
    if (source.id == kSourceIdPhotoFeeder) photoFeeder = true;
  }
  if (photoFeeder) {
    ShowControl(IDC_BOOK_SPINE_CORRECTION, false);
    restorePreview_ = 0;
  }
  photoThumbnails_ = photoFeeder ? 0 : (filmSource ? (thumbnailCapability_ == 1 ? 1 : 0) : 1);
}

// Film counts only when its item is both listed and enabled. A stored film kind is otherwise
// changed to photo, because MakeKindRecords will leave the film kinds out.
void CSimpleDlg::ReadFilmSupport(std::span<const OptionItem> types) {
  auto film = std::find_if(types.begin(), types.end(),
                           [](const OptionItem& i) { return i.id == kDocumentFilm; });
  filmSupported_ = film != types.end() && film->enabled;
  if (!filmSupported_ && IsFilmKind(documentSettings_.document)) documentSettings_.document = 0;
}

// Builds kinds_ and the rows of the kind list together, one row per record. Drawing and selection
// use a row number as an index into kinds_, so the two must stay in step. Without film the kinds
// are 0, 4, 5, 6 and 7, and a stored kind 5 gives currentKind_ 2.
bool CSimpleDlg::LoadKindRecords() {
  uint8_t capability97 = 0;
  // A failed query counts as a scanner without the capability.
  if (!g_ScannerIF->Capability97(kIifList, &capability97)) capability97 = 0;
  KindScanner scanner;
  scanner.filmSupported = filmSupported_;
  scanner.capability97 = capability97 == 1;
  scanner.previewDocSource = documentSettings_.previewDocSource;
  kinds_ = MakeKindRecords(scanner);
  SendDlgItemMessageA(Window(), IDC_SIMPLE_KIND, CB_RESETCONTENT, 0, 0);
  currentKind_ = 0;
  for (size_t i = 0; i < kinds_.size(); ++i) {
    LoadKindRecord(&kinds_[i]);
    if (kinds_[i].kind == documentSettings_.document) currentKind_ = i;
  }
  return !kinds_.empty();
}

// Lays the stored values over the default record, then repairs them; the repair has to come
// second, as it is the stored values that may be unusable. The resolution check takes the last
// item of the list as the largest, so that list has to be in rising order. The kind's name is
// added to the combo box as part of the same step.
void CSimpleDlg::LoadKindRecord(HomePhotoSettings* record) {
  if (g_Settings) g_Settings->GetHomePhotoSettings(record);
  NormaliseKindRecord(record);
  // The registry is outside input: a stored resolution above the scanner's largest gives the
  // kind's own, or the preview would ask for more memory than there is.
  if (g_ScanInf && g_ScanInf->resolutionList.count > 0 &&
      record->resolution > ItemsOf(g_ScanInf->resolutionList).back().id)
    record->resolution = DefaultKindRecord(record->kind).resolution;
  // Mode 1 is forced even if a stored record asked for 0, since the thumbnail view is not
  // available.
  if (record->kind == kKindPhoto && photoThumbnails_ == 0) {
    record->thumbnailAvailable = 0;
    record->previewMode = 1;
  }
  char name[128] = {};
  LoadResString(record->nameStringId, name, sizeof name);
  SendDlgItemMessageA(Window(), IDC_SIMPLE_KIND, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  // The film kinds take their size from the string table here, and the built-in 4 x 6 inches is
  // only the fallback. Kinds with string id -1 keep the size they have.
  record->targetWidth = NumberOfString(record->targetWidthStringId, record->targetWidth);
  record->targetHeight = NumberOfString(record->targetHeightStringId, record->targetHeight);
}

// Runs once per old version: the program's own number is stored before the test of the kind, so
// the next start no longer counts as old. The selection goes back to photo only if flag 97 is 1
// and the record has a nonzero document type the scanner lists. Without a readable version nothing
// is touched.
void CSimpleDlg::MigrateOldStoredKind(CScanInf& engine, std::span<const OptionItem> types) {
  uint32_t version = 0;
  if (!g_Settings || !g_Settings->GetVersionNumber(&version) || !IsOldStoredVersion(version))
    return;
  uint32_t program = 0;
  if (ReadProgramVersionNumber(&program)) g_Settings->SetVersionNumber(program);
  // The record keeps a document-type identifier (3 for the film holder), not a position.
  uint32_t stored = kinds_[currentKind_].documentType;
  bool filmType = stored != 0 && PositionOfId(types, stored) >= 0;
  if (engine.GetCapabilityFlag97() != 1 || !filmType) return;
  // Position 0 is the photo kind whatever the scanner offers, because photo is first in the
  // defaults and is not left out. Its number and its position are therefore both 0.
  currentKind_ = 0;
  documentSettings_.document = 0;
  documentSettings_.previewDocSource = 0;
  if (engine.configuration.saveSettings == 1) {
    g_Settings->SetHomeDocumentSettings(&documentSettings_);
    g_Settings->SetHomePhotoSettings(&kinds_[0]);
  }
}

void CSimpleDlg::ShowKindList() {
  HWND window = Window();
  // The field's height is set here and not only measured: the selection field is measured at the
  // control's creation, and the dialog font that follows resets it to the text's height on some
  // systems, which leaves only the top of the kind's icon in view.
  MEASUREITEMSTRUCT field{ODT_COMBOBOX, IDC_SIMPLE_KIND, static_cast<UINT>(-1), 0, 0, 0};
  MeasureIconComboItem(window, kNoIcon, &field);
  SendDlgItemMessageA(window, IDC_SIMPLE_KIND, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                      field.itemHeight);
  SendDlgItemMessageA(window, IDC_SIMPLE_KIND, CB_SETCURSEL, currentKind_, 0);
  // Setting the selection by message sends no notification, so the record has to be applied by
  // hand.
  ApplyKindRecord();
  // The negative films have no black-and-white type; NormaliseKindRecord keeps the same rule for
  // stored records.
  Enable(IDC_SIMPLE_BLACK_WHITE, !IsNegativeKind(kinds_[currentKind_].kind));
}

void CSimpleDlg::FillResolutionAndTargets(const CScanInf& engine) {
  HWND window = Window();
  SendDlgItemMessageA(window, IDC_SIMPLE_RESOLUTION, CB_LIMITTEXT, kResolutionTextLimit, 0);
  FillComboBox(window, IDC_SIMPLE_RESOLUTION, engine.resolutionList.count,
               engine.resolutionList.items, -1);
  ShowResolution(kinds_[currentKind_].resolution);
  FillTargetSizes();
}

void CSimpleDlg::ShowDustRemovalChoice() {
  bool altShown = false;
  bool ice = IceOffered(&altShown);
  // Only one of the two check boxes stays: the one for digital ICE when it is offered, otherwise
  // the one for dust removal.
  ShowControl(ice ? IDC_SIMPLE_DUST_REMOVAL : IDC_SIMPLE_DIGITAL_ICE, false);
  SetDigitalIceLevelAll(0);
}

bool CSimpleDlg::ShowButtonsAndTips() {
  HWND window = Window();
  ShowControl(IDC_SIMPLE_FILE_SAVE, fileSaving_ != 0);
  SetForegroundWindow(window);
  SetFocus(GetDlgItem(window, IDC_HEADER_MODE));
  UpdateState();
  if (!CreateToolTip()) return false;
  AddToolTip(IDC_SIMPLE_FILE_SAVE, IDS_FILE_SAVE_TIP);
  return true;
}

bool CSimpleDlg::ShowBookSpineChoice() {
  if (!IsBookSpineCorrectionAvailable()) {
    ShowControl(IDC_BOOK_SPINE_CORRECTION, false);
    // The flag is cleared as well as hidden, so a value stored earlier cannot take effect without
    // a control to switch it off.
    kinds_[currentKind_].bookSpineCorrection = 0;
    return true;
  }
  return UpdateBookSpineCheckState();
}

void CSimpleDlg::ApplyKindRecord() {
  HomePhotoSettings* kind = current();
  if (!kind || !g_ScanInf) return;
  CScanBase& engine = *g_ScanInf;
  // The members are filled by position, and most are spans of the same item type, so the compiler
  // would not notice two lists in the wrong order. Keep this order equal to that in KindLists. The
  // last value, feederState, becomes the number of scan modes that ApplyKindToSettings compares
  // with.
  KindLists lists{ItemsOf(engine.documentTypeList), ItemsOf(engine.documentSourceList),
                  ItemsOf(engine.filmTypeList),     ItemsOf(engine.autoExposureList),
                  ItemsOf(engine.imageTypeList),    ItemsOf(engine.halftoneList),
                  ItemsOf(engine.imageOptionList),  engine.feederState};
  ApplyKindToSettings(kind, lists, &current_);
}

// With a single mode there is nothing to select, so the header row is hidden and the rest closes
// the gap. A control at top 120 moves to 75, and the window becomes 45 pixels lower. A control
// missing from kMoved would stay behind at its old height.
void CSimpleDlg::CompactLayout() {
  HWND window = Window();
  for (int id : {IDC_HEADER_BANNER, IDC_HEADER_HELP, IDC_HEADER_MODE})
    ShowWindow(GetDlgItem(window, id), SW_HIDE);
  // Hiding alone does not stop a control's keyboard mnemonic from working, so it is disabled too.
  Enable(IDC_HEADER_HELP, false);
  static constexpr int kMoved[] = {IDC_SIMPLE_KIND_GROUP,
                                   IDC_SIMPLE_KIND,
                                   IDC_SIMPLE_TYPE_GROUP,
                                   IDC_SIMPLE_COLOR,
                                   IDC_SIMPLE_GREY,
                                   IDC_SIMPLE_BLACK_WHITE,
                                   IDC_SIMPLE_DEST_GROUP,
                                   IDC_SIMPLE_DEST_SCREEN,
                                   IDC_SIMPLE_DEST_PRINTER,
                                   IDC_SIMPLE_DEST_OTHER,
                                   IDC_SIMPLE_RESOLUTION_LABEL,
                                   IDC_SIMPLE_RESOLUTION,
                                   IDC_SIMPLE_RESOLUTION_UNIT,
                                   IDC_SIMPLE_TARGET_LABEL,
                                   IDC_SIMPLE_TARGET_SIZE,
                                   IDC_SIMPLE_ORIENTATION,
                                   IDC_SIMPLE_OPTIONS_GROUP,
                                   IDC_SIMPLE_DESCREENING,
                                   IDC_SIMPLE_COLOR_RESTORATION,
                                   IDC_SIMPLE_BACKLIGHT,
                                   IDC_SIMPLE_DUST_REMOVAL,
                                   IDC_SIMPLE_DIGITAL_ICE,
                                   IDC_SIMPLE_DOCUMENT_SKEW,
                                   IDC_BOOK_SPINE_CORRECTION,
                                   IDC_SIMPLE_IMAGE_OPTION,
                                   IDC_SIMPLE_OPTION_ADE,
                                   IDC_SIMPLE_OPTION_TEXT,
                                   IDC_SIMPLE_ADJUSTMENT,
                                   IDC_SIMPLE_PREVIEW,
                                   IDC_SIMPLE_SCAN,
                                   IDC_SIMPLE_FILE_SAVE,
                                   IDC_SIMPLE_HELP,
                                   IDC_SIMPLE_CONFIGURATION,
                                   IDC_SIMPLE_CLOSE};
  for (int id : kMoved) {
    HWND control = GetDlgItem(window, id);
    RECT rect{};
    if (!control || !GetWindowRect(control, &rect)) continue;
    // GetWindowRect answers in screen coordinates, but SetWindowPos places a child relative to its
    // parent, so both corners are converted first.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    int left = g_RTL ? rect.right : rect.left;
    SetWindowPos(control, nullptr, left, rect.top - kCompactShift, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT frame{};
  GetWindowRect(window, &frame);
  SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left,
               frame.bottom - frame.top - kCompactShift, SWP_NOMOVE | SWP_NOZORDER);
}

void CSimpleDlg::Show(bool show) {
  if (show) {
    // A preview window left disabled is enabled again, so that it accepts input once the dialog is
    // back.
    if (preview_ && preview_->Window() && !IsWindowEnabled(preview_->Window())) preview_->Enable(1);
    UpdateScanButton();
    ShowMarqueeSettings(GetCurrentFrame(), 0);
  }
  CBaseDlg::Show(show ? TRUE : FALSE);
  // A disabled button cannot take the focus, so Preview gets it while Scan is not available.
  SetFocus(GetDlgItem(Window(), Enabled(IDC_SIMPLE_SCAN) ? IDC_SIMPLE_SCAN : IDC_SIMPLE_PREVIEW));
}

// Settings are written first, while the records and the preview still exist. A full reset skips
// that and deletes everything at the end instead. With saving switched off, the stored mode
// settings are deleted rather than left as they were.
void CSimpleDlg::Destroy() {
  if (!resetAll_ && g_Settings && g_ScanInf) {
    if (g_ScanInf->configuration.saveSettings == 1) {
      g_Settings->SetHomeDocumentSettings(&documentSettings_);
      for (HomePhotoSettings& record : kinds_) g_Settings->SetHomePhotoSettings(&record);
      if (preview_) preview_->SaveDefaultMarquee(kGroupHome);
    } else {
      g_Settings->DeleteModeSettings();
    }
  }
  if (adjustment_) {
    // Close stores the adjustment window's position and needs its window, so it comes before the
    // object is released.
    adjustment_->Close();
    adjustment_.reset();
  }
  CBaseDlg::Destroy();
  if (preview_) {
    preview_->Close(resetAll_, 1);
    // The preview object is held by a plain pointer and released here by hand; the null that
    // follows keeps later tests of preview_ correct.
    preview_->DeleteThis(1);
    preview_ = nullptr;
  }
  kinds_.clear();
  // Comes after the windows are gone because closing the adjustment window writes its position.
  // Deleted earlier, the store would get that entry back.
  if (resetAll_ == 1 && g_Settings) g_Settings->DeleteAll();
}

INT_PTR CALLBACK CSimpleDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = FromWindow<CSimpleDlg>(window);
  // The lists are measured at their creation, before the dialog knows its object.
  if (message == WM_MEASUREITEM &&
      MeasureItem(window, self, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)))
    return TRUE;
  if (auto handled = HandleCommon(window, message, wParam, lParam)) return *handled;
  if (!self) return FALSE;
  switch (message) {
    case WM_WINDOWPOSCHANGING:
      self->OnWindowPosChanging();
      return FALSE;
    case WM_ACTIVATE:
      self->OnActivate(wParam);
      return FALSE;
    // Disabling or enabling this dialog does the same to the preview, so the preview also takes no
    // input during a scan started from here.
    case WM_ENABLE:
      self->EnablePreview(wParam ? TRUE : FALSE);
      return FALSE;
    // The window is not destroyed inside its own message; only a request is left for whoever reads
    // the pending code.
    case WM_CLOSE:
      self->SetPendingCode(kRequestClose);
      return TRUE;
    case WM_ENDSESSION:
      self->OnEndSession(wParam, lParam);
      return TRUE;
    case WM_SYSCOMMAND:
      return self->OnSysCommand(wParam);
    // For this message a dialog procedure returns the brush itself rather than TRUE.
    case WM_CTLCOLORSTATIC:
      return OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DRAWITEM:
      return self->OnDrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    case WM_COMMAND:
      self->OnCommand(LOWORD(wParam), HIWORD(wParam), lParam);
      return TRUE;
    default:
      return FALSE;
  }
}

bool CSimpleDlg::MeasureItem(HWND window, const CSimpleDlg* self, MEASUREITEMSTRUCT* measure) {
  if (measure->CtlID == IDC_SIMPLE_KIND) {
    // A list item is as high as its kind's icon; the selection field, which belongs to no kind,
    // is measured without one.
    int icon = kNoIcon;
    // The selection field has item number -1, which is a huge unsigned value, so the size test
    // turns it away as it does any row without a record.
    if (self && measure->itemID < self->kinds_.size()) icon = self->kinds_[measure->itemID].iconId;
    MeasureIconComboItem(window, icon, measure);
    return true;
  }
  if (measure->CtlID == IDC_SIMPLE_RESOLUTION) {
    MeasureComboItem(window, measure);
    return true;
  }
  return false;
}

void CSimpleDlg::OnWindowPosChanging() {
  HWND window = Window();
  // A minimised window reports coordinates far off the screen; storing them would make the next
  // start open it there.
  if (IsWindowVisible(window) && !IsIconic(window) && g_Settings) {
    g_Settings->SetMainWindowPosition(window);
  }
}

void CSimpleDlg::OnActivate(WPARAM state) {
  // Only activation other than by mouse click, and not of a minimised window, raises the dialog;
  // the high word is nonzero when it is minimised.
  if (photoshopHost_ == 1 && LOWORD(state) == WA_ACTIVE && !HIWORD(state)) {
    SetWindowPos(Window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
}

void CSimpleDlg::OnEndSession(WPARAM ending, LPARAM flags) {
  // The monitor window is told first, because ExitThread does not return.
  SendToMonitorWindow(WM_ENDSESSION, ending, flags);
  // A shutdown that was called off (wParam 0) leaves the host running.
  if (!fileSaving_ && ending) ExitThread(0);
}

INT_PTR CSimpleDlg::OnSysCommand(WPARAM command) {
  if (command == IDM_ABOUT) {
    ShowAbout();
    return TRUE;
  }
  // The masked comparison is needed because the system may set the low four bits: 0xF122 is still
  // SC_RESTORE, 0xF120. FALSE at the end lets the normal handling of the command go on.
  if ((command & kSystemCommandMask) == SC_RESTORE && photoshopHost_ == 1 && !fileSaving_) {
    HWND window = Window();
    RECT rect{};
    GetWindowRect(window, &rect);
    SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOZORDER);
  }
  return FALSE;
}

INT_PTR CSimpleDlg::OnCtlColorStatic(HDC dc, HWND control) {
  // The banner is white behind the label, so the label's white box joins it.
  if (GetDlgCtrlID(control) != IDC_HEADER_HELP) return FALSE;
  // The text is drawn without a background of its own, over the white brush returned below. That
  // is a stock object, so nobody has to delete it.
  SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
}

INT_PTR CSimpleDlg::OnDrawItem(DRAWITEMSTRUCT* draw) {
  HWND window = Window();
  switch (draw->CtlID) {
    case IDC_SIMPLE_PREVIEW:
      DrawIconTextButton(window, draw, kLayoutPictureAbove, IDI_PREVIEW, kButtonIconSize, FALSE);
      return TRUE;
    case IDC_SIMPLE_SCAN:
      DrawIconTextButton(window, draw, kLayoutPictureAbove, IDI_SCAN, kButtonIconSize, FALSE);
      return TRUE;
    case IDC_SIMPLE_FILE_SAVE:
      DrawIconTextButton(window, draw, kLayoutPictureAbove, IDI_FILE_SAVE, kButtonIconSize, FALSE);
      return TRUE;
    case IDC_HEADER_BANNER:
      DrawHeader(window, draw);
      return TRUE;
    case IDC_SIMPLE_ORIENTATION:
      DrawOrientationButton(draw);
      return TRUE;
    case IDC_SIMPLE_KIND:
      DrawKindItem(draw);
      return TRUE;
    case IDC_SIMPLE_RESOLUTION:
      DrawResolutionItem(draw);
      return TRUE;
    default:
      return FALSE;
  }
}

void CSimpleDlg::DrawOrientationButton(DRAWITEMSTRUCT* draw) {
  // The small icon size: the button is as high as the target-size list beside it, and a
  // 24-pixel icon would cover its edge.
  MarqueeRecord* marquee = GetCurrentMarquee();
  // Without a current marquee the button shows portrait.
  bool landscape = marquee && marquee->Target.orientation == 1;
  DrawIconTextButton(Window(), draw, kLayoutPictureOnly,
                     landscape ? IDI_TARGET_LANDSCAPE : IDI_TARGET_PORTRAIT, kOrientationIconSize,
                     FALSE);
}

void CSimpleDlg::DrawKindItem(DRAWITEMSTRUCT* draw) {
  int icon = kNoIcon;
  if (draw->itemID < kinds_.size()) icon = kinds_[draw->itemID].iconId;
  DrawIconComboItem(draw, icon, TRUE);
}

void CSimpleDlg::DrawResolutionItem(DRAWITEMSTRUCT* draw) {
  BOOL enabled = TRUE;
  auto* engine = g_ScanInf;
  // A negative count would turn into a huge unsigned number and let every row through, hence the
  // lower bound of 0. A row outside the list, such as the empty selection field, is drawn as
  // enabled.
  if (engine && draw->itemID < static_cast<UINT>(std::max(engine->resolutionList.count, 0))) {
    enabled = engine->resolutionList.items[draw->itemID].enabled != 0;
  }
  DrawComboItem(draw, enabled);
}

// Sends each control's message to its handler. Combo boxes and radio buttons act on chosen
// notifications only, while plain buttons act on any.
void CSimpleDlg::OnCommand(int id, int notification, LPARAM control) {
  HWND window = Window();
  switch (id) {
    case IDC_SIMPLE_CLOSE:
      SetPendingCode(kRequestClose);
      break;
    case IDC_SIMPLE_CONFIGURATION:
      OnConfiguration();
      break;
    case IDC_SIMPLE_HELP:
      ShowHelp(HELP_HOME);
      break;
    case IDC_SIMPLE_PREVIEW:
      // While disabled, the dialog takes no mouse or keyboard input, so messages handled during
      // the preview cannot start a second command from it. The scan button below does the same.
      EnableWindow(window, FALSE);
      OnPreview();
      EnableWindow(window, TRUE);
      break;
    case IDC_SIMPLE_SCAN:
      EnableWindow(window, FALSE);
      OnScanButton(1);
      EnableWindow(window, TRUE);
      break;
    case IDC_SIMPLE_FILE_SAVE:
      if (auto* engine = static_cast<CScanInf*>(g_ScanInf)) engine->SetScanEnabled(0, 1);
      OnFileSaveButton();
      UpdateScanButton();
      break;
    case IDC_SIMPLE_ORIENTATION:
      OnOrientationButton();
      break;
    case IDC_SIMPLE_ADJUSTMENT:
      // The parameter tells the callers apart: a click on the button passes the button's handle,
      // while the adjustment window passes its own object when the user closes it.
      OnAdjustmentButton(control);
      break;
    case IDC_SIMPLE_KIND:
      if (notification == CBN_SELCHANGE || notification == CBN_SELENDOK ||
          notification == CBN_CLOSEUP) {
        OnKindSelected(notification);
      }
      break;
    case IDC_SIMPLE_RESOLUTION:
      // Changes made while code is filling the lists are not choices of the user and are dropped;
      // the target-size list has the same test.
      if (filling_) break;
      TrackResolutionCombo(window, id, notification, dropDownOpen_,
                           [&] { OnResolutionChanged(notification); });
      break;
    case IDC_SIMPLE_TARGET_SIZE:
      if (filling_) break;
      TrackSizeCombo(notification, dropDownOpen_, [&] { OnTargetSizeSelected(notification); });
      break;
    case IDC_HEADER_MODE:
      if (notification == CBN_SELCHANGE || notification == CBN_SELENDOK ||
          notification == CBN_CLOSEUP) {
        OnModeSelected(notification);
      }
      break;
    case IDC_SIMPLE_BLACK_WHITE:
    case IDC_SIMPLE_COLOR:
    case IDC_SIMPLE_GREY:
      if (notification == BN_CLICKED) OnImageTypeRadio(id);
      break;
    case IDC_SIMPLE_DEST_OTHER:
    case IDC_SIMPLE_DEST_PRINTER:
    case IDC_SIMPLE_DEST_SCREEN:
      if (notification == BN_CLICKED) OnDestinationChanged(id);
      break;
    case IDC_SIMPLE_DESCREENING:
    case IDC_SIMPLE_COLOR_RESTORATION:
    case IDC_SIMPLE_DUST_REMOVAL:
    case IDC_SIMPLE_DIGITAL_ICE:
    case IDC_SIMPLE_BACKLIGHT:
    case IDC_SIMPLE_DOCUMENT_SKEW:
      // The check mark is turned over first, so the handler reads the new state.
      ToggleCheck(id);
      OnImageOptionCheck(id);
      break;
    case IDC_SIMPLE_IMAGE_OPTION:
      ToggleCheck(id);
      OnImageOptionStatus();
      break;
    case IDC_SIMPLE_OPTION_ADE:
    case IDC_SIMPLE_OPTION_TEXT:
      if (notification == BN_CLICKED) OnOptionRadio(id);
      break;
    case IDC_BOOK_SPINE_CORRECTION:
      ToggleCheck(id);
      CheckBookSpine(window);
      break;
    default:
      break;
  }
}

// The caller owns the object and gets null when memory runs out; no window exists until Create is
// called. The standAlone argument is passed as fileSaving, which is why the file-save button
// appears only in a stand-alone run.
ModeDialog* CreateHomeDialog(const ModeDialogArgs& args) {
  if (args.fourthSourceKind) {
    return new (std::nothrow)
        CSimpleMPF(args.parent, args.standAlone, args.restore, args.photoshopHost);
  }
  return new (std::nothrow)
      CSimpleDlg(args.parent, args.standAlone, args.restore, args.photoshopHost);
}
