// The office window's named settings: the setting combo, choosing, saving and deleting a setting,
// and the check that a stored setting fits the connected scanner.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "modes/office/document_dlg.h"
#include "modes/office/document_geometry.h"
#include "modes/office/document_sizes.h"
#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "shell/office_calls.h"
#include "util/text.h"
#include "vkres/office_main_ids.h"
#include "vkres/office_pages_ids.h"
#include "vkres/scanning_strings.h"

namespace {
constexpr uint16_t kPresetFirstId = 9001;  // the setting files beside the library
// The end is exclusive: ids 9001 to 9999 are presets, 10000 is not.
constexpr uint16_t kPresetEndId = 10000;
constexpr char kSeparator[] = "-";
// Added to the maximum before comparing, so with a limit of 8.5 inches a width of 8.504 still fits
// and 8.506 does not.
constexpr double kInchTolerance = 0.005;
constexpr int kUniqueNameLimit = 32767;
// Counted in wide characters; a name that stands later in a setting file than this is not seen by
// the search for a free one.
constexpr int kNameSearchChars = 1024;
constexpr char kPdfWriter[] = "zqpdf.dll";
constexpr uint32_t kAutomaticRotationItem = 4;  // the last of the rotation list's names
constexpr size_t kRotationNameSize = 34;        // as long as the list keeps its names

bool IsPreset(uint32_t id) { return id >= kPresetFirstId && id < kPresetEndId; }

CScanInf* ScanInf() { return static_cast<CScanInf*>(g_ScanInf); }

HWND Combo(HWND window) { return GetDlgItem(window, IDC_OFFICE_SETTING); }

// The item's value is the setting's id. The working entry and the separator both carry 0, so the
// value alone does not tell them apart.
LRESULT ItemValue(HWND window, int item) {
  return SendMessageA(Combo(window), CB_GETITEMDATA, static_cast<WPARAM>(item), 0);
}

std::string ItemText(HWND window, int item) {
  LRESULT length = SendMessageA(Combo(window), CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0);
  if (length == CB_ERR) return {};
  // CB_GETLBTEXTLEN leaves out the terminator, hence the extra character. The length can also be
  // larger than the text needs, so the string is cut at its real end afterwards.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(Combo(window), CB_GETLBTEXT, static_cast<WPARAM>(item),
               reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Reads the combo's edit field, which can differ from the selected item while the user is typing.
std::string EditText(HWND window) {
  char text[kMaxSettings + 80] = {};
  GetWindowTextA(Combo(window), text, sizeof text);
  return text;
}

int AddItem(HWND window, const char* text, LPARAM value) {
  auto item = static_cast<int>(
      SendMessageA(Combo(window), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  // The value goes to the index that CB_ADDSTRING returned. A negative index is an error code, and
  // then there is no item to give a value to.
  if (item >= 0) SendMessageA(Combo(window), CB_SETITEMDATA, static_cast<WPARAM>(item), value);
  return item;
}

// Text that does not start with a number gives 0, which SettingPreviewArea takes as a size that is
// not fixed.
double Decimal(const char* text) { return std::strtod(text, nullptr); }

bool FitsMaximum(double width, double height, const double* maximum) {
  return width <= maximum[0] + kInchTolerance && height <= maximum[1] + kInchTolerance;
}
}  // namespace

// Fails for a null pointer alone. No window and no selection both give id 0 and true, the same
// answer as for the working entry.
bool CDocumentDlg::GetSelectedSettingId(uint32_t* id) {
  if (!id) return false;
  *id = 0;
  if (!window_) return true;
  LRESULT item = SendMessageA(Combo(window_), CB_GETCURSEL, 0, 0);
  if (item != CB_ERR) *id = static_cast<uint32_t>(ItemValue(window_, static_cast<int>(item)));
  return true;
}

// With refill the list is built anew: the working entry, the separator if there are settings, then
// the settings. Without it the list stays and just the selection and the buttons follow the
// setting now in use. Returns 0 when the settings cannot be read.
int CDocumentDlg::FillSettingCombo(bool refill) {
  if (!g_Settings || !window_) return 0;
  SettingInfo current{};
  if (!g_Settings->GetCurrentSettingInfo(&current)) current.id = 0;
  HWND combo = Combo(window_);
  if (refill) {
    // Cleared before the list is read, so that a failed read leaves no old entries of settings_
    // counted.
    settingCount_ = 0;
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    AddItem(window_, currentSettingName_, 0);
    // The count says how many entries the list has room for.
    uint16_t count = kMaxSettings;
    SettingInfo list[kMaxSettings]{};
    if (!g_Settings->GetSettingList(&count, list)) return 0;
    // The loop below indexes the local list by this count, so it must not exceed the array's size.
    count = std::min<uint16_t>(count, kMaxSettings);
    if (count > 0) AddItem(window_, kSeparator, 0);
    for (uint16_t i = 0; i < count; ++i) {
      settings_[i] = SettingEntry{list[i], 0};
      AddItem(window_, list[i].name, list[i].id);
      if (IsSettingsOnly()) {
        uint32_t marquees = 0;
        // The marquee count can be read from the applied setting alone, so each one is applied in
        // turn. This changes the setting in use, which is why the current one is applied again
        // after the loop.
        g_Settings->ApplySetting(list[i].id, 0);
        g_Settings->GetSettingScanSettings(nullptr, nullptr, nullptr, nullptr, &marquees, nullptr);
        // In this mode a setting with no marquee or one can be used; one with 2 or more is marked
        // and refused when chosen.
        settings_[i].unusable = marquees > 1 ? 1 : 0;
      }
    }
    settingCount_ = count;
    if (IsSettingsOnly()) g_Settings->ApplySetting(current.id, 0);
  }
  int items = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  // The search stops at the first match. For id 0 that is the working entry, which was added
  // before the separator with the same value.
  for (int item = 0; item < items; ++item) {
    if (static_cast<uint32_t>(ItemValue(window_, item)) == current.id) {
      SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
      lastSettingItem_ = item;
      break;
    }
  }
  UpdateSettingButtons(false);
  return 1;
}

// Fills the combo with a single entry, the setting in use, and keeps it in settings_[0], where
// SaveNamedSetting takes its target from when there is a setting file. Without file saving there
// is nothing to do, and that counts as success.
bool CDocumentDlg::FillSettingList(bool newName) {
  if (!fileSaving_) return true;
  if (!g_Settings || !g_Settings->GetCurrentSettingInfo(&settings_[0].info)) return false;
  if (HasSettingFile() && newName) {
    std::string folder = office_shell::SettingFilePath();
    size_t slash = folder.find_last_of('\\');
    // The backslash is kept because the search pattern and the file names are appended directly:
    // "C:\a\b.ssf" gives "C:\a\". A path without a backslash gives an empty folder, which means
    // the current directory.
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    if (!MakeUniqueSettingName(folder.c_str(), settings_[0].info.name,
                               sizeof settings_[0].info.name))
      return false;
  }
  SendMessageA(Combo(window_), CB_RESETCONTENT, 0, 0);
  AddItem(window_, settings_[0].info.name, settings_[0].info.id);
  SendMessageA(Combo(window_), CB_SETCURSEL, 0, 0);
  settingCount_ = 1;
  return true;
}

// Finds the lowest number that makes an unused name. The files are read once and every candidate
// is then looked up in the kept text: if X is the base and the files hold X1 and X2, the result is
// X3. The folder must be empty or end in a backslash. On false the name is left as it was.
bool CDocumentDlg::MakeUniqueSettingName(const char* folder, char* name, size_t size) {
  char base[64] = {};
  LoadResString(IDS_OFFICE_NEW_SETTING_NAME, base, sizeof base);
  std::string pattern = std::string(folder) + "*.ssf";
  // The first part of every setting file of the folder, in the user's code page.
  std::vector<std::string> heads;
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  // With no setting file found, nothing can clash and number 1 is taken without a check.
  if (search == INVALID_HANDLE_VALUE) {
    std::snprintf(name, size, "%s1", base);
    return true;
  }
  do {
    std::string path = std::string(folder) + found.cFileName;
    UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    // In a do-while loop, continue goes on to the FindNextFileA condition, so a file that cannot
    // be opened is passed over and the search still advances.
    if (!file) continue;
    wchar_t wide[kNameSearchChars + 1] = {};
    DWORD read = 0;
    ReadFile(file.Get(), wide, kNameSearchChars * sizeof(wchar_t), &read, nullptr);
    // The count is in bytes and is halved to an index. A full read of 1024 characters puts the
    // terminator in the extra element at the end.
    wide[read / sizeof(wchar_t)] = L'\0';
    char narrow[kNameSearchChars * 2 + 1] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow - 1, nullptr, nullptr);
    heads.emplace_back(narrow);
  } while (FindNextFileA(search, &found));
  FindClose(search);

  for (int n = 1; n < kUniqueNameLimit; ++n) {
    char candidate[96] = {};
    std::snprintf(candidate, sizeof candidate, "%s%d", base, n);
    // The closing quote belongs to the searched text: without it, a file that holds X10 would make
    // X1 look taken.
    std::string wanted = std::string("Name=\"") + candidate + "\"";
    bool taken = std::any_of(heads.begin(), heads.end(), [&](const std::string& head) {
      return StrStrDbcs(head.c_str(), wanted.c_str()) != nullptr;
    });
    if (!taken) {
      std::snprintf(name, size, "%s", candidate);
      return true;
    }
  }
  return false;
}

// Brings the office window's records in line with the setting applied last, so ApplySetting has to
// come first. The caller must have checked g_Settings.
void CDocumentDlg::ReadAppliedSetting() {
  g_Settings->GetSettingScanSettings(&current_, &documentSize_, nullptr, GetCurrentMarquee(),
                                     nullptr, nullptr);
  g_Settings->GetDualScanSettings(&second_, nullptr, nullptr, GetCurrentMarquee(), nullptr);
}

/// What the office window showed before a named setting was chosen, to go back to.
struct CDocumentDlg::KeptSetting {
  // A refusal uses the id alone and reads the values again from the store; the copies are for
  // KeepPreviewForSetting, which puts them back when the user cancels.
  uint16_t id;
  ModeScanSettings current;
  ModeScanSettings second;
  SourceSizeEntry size;
};

// Handles the combo's notifications. Whether the setting was taken, refused or cancelled, the last
// step selects the entry of the setting really in use, so the combo cannot go on showing a refused
// one.
void CDocumentDlg::ApplySelectedSetting(int code) {
  CScanInf* inf = ScanInf();
  if (!window_ || !g_Settings || !inf) return;
  uint16_t id = 0;
  // The selection is taken before the code is looked at, so that the separator is skipped and
  // lastSettingItem_ kept up to date on other notifications too, such as while the user moves
  // through the list with the keys.
  if (!TakeSettingSelection(&id) || code != CBN_SELENDOK) return;
  SettingInfo previous{};
  g_Settings->GetCurrentSettingInfo(&previous);
  // The setting already in use is not applied again. The records are copied here, before
  // ApplySetting changes anything.
  if (id != previous.id) TakeNamedSetting(id, {previous.id, current_, second_, documentSize_}, inf);
  FillSettingCombo(false);
}

bool CDocumentDlg::TakeSettingSelection(uint16_t* id) {
  HWND combo = Combo(window_);
  int item = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
  if (item < 0) return false;
  // The separator is never chosen: the selection moves on past it the way it was going.
  if (ItemValue(window_, item) == 0 && ItemText(window_, item) == kSeparator) {
    // With the separator at item 1, coming from item 0 moves on to 2, and coming from item 3 moves
    // back to 0.
    item += item < lastSettingItem_ ? -1 : 1;
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  }
  lastSettingItem_ = item;
  *id = static_cast<uint16_t>(ItemValue(window_, item));
  return true;
}

// Applies the setting first, since the checks and the reads after it work on the applied one. From
// then on, each way out that does not accept the setting has to apply the kept id again.
void CDocumentDlg::TakeNamedSetting(uint16_t id, const KeptSetting& kept, CScanInf* inf) {
  bool applied = g_Settings->ApplySetting(id, 0);
  if (!applied && id != 0) {
    // A setting whose values cannot be taken says why and leaves the one in use chosen.
    RefuseNamedSetting(kSettingOk, kept.id);
    return;
  }
  // Choosing the working entry ends here: it has no stored values to check or show.
  if (!applied || id == 0) return;
  if (IsUnusableSetting(id)) {
    // This way back shows no message; the entry is already drawn as disabled in the list.
    RestoreNamedSetting(kept.id);
    g_Settings->GetConfiguration(nullptr, &inf->configuration);
    return;
  }
  int32_t kind = CheckStoredSettings();
  if (kind != kSettingOk) {
    RefuseNamedSetting(kind, kept.id);
    return;
  }
  // The controls that the setting fills are not taken as the user's changes until it is shown.
  settingTracking_ = 0;
  const bool shown = ShowNamedSetting(kept, inf);
  // While tracking was 0, FallBackToCurrentSetting returned at once, so a control filled by the
  // setting could not switch the window back to the working entry. It is on again whether showing
  // worked or not.
  settingTracking_ = 1;
  if (!shown) RefuseNamedSetting(kSettingOk, kept.id);
}

// Relies on the marks that FillSettingCombo made when it last rebuilt the list; outside the
// settings-only mode they do not count.
bool CDocumentDlg::IsUnusableSetting(uint16_t id) const {
  if (!IsSettingsOnly()) return false;
  for (uint16_t i = 0; i < settingCount_; ++i) {
    if (settings_[i].info.id == id && settings_[i].unusable) return true;
  }
  return false;
}

void CDocumentDlg::RestoreNamedSetting(uint16_t id) {
  g_Settings->ApplySetting(id, 0);
  ReadAppliedSetting();
}

// Here kSettingOk means that the check found nothing and the store itself failed, so the store's
// last error is shown. It is asked for before the restore, because applying another setting may
// replace it.
void CDocumentDlg::RefuseNamedSetting(int32_t kind, uint16_t previousId) {
  ShowSettingError(kind == kSettingOk ? g_Settings->GetLastSettingError() : kind);
  RestoreNamedSetting(previousId);
}

// Returns false when a step failed, leaving the records partly changed for the caller to restore.
// A cancel by the user returns true, as KeepPreviewForSetting has already put everything back and
// no error is to be shown.
bool CDocumentDlg::ShowNamedSetting(const KeptSetting& kept, CScanInf* inf) {
  int16_t scratchTab = 0;
  uint32_t marquees = 0;
  if (!g_Settings->GetSettingScanSettings(&current_, &documentSize_, &scratchTab,
                                          GetCurrentMarquee(), &marquees, nullptr))
    return false;
  g_Settings->GetDualScanSettings(&second_, nullptr, nullptr, GetCurrentMarquee(), nullptr);
  g_Settings->GetConfiguration(nullptr, &inf->configuration);

  // Asked before the preview is dealt with, because OpenPreviewForSetting can create the window
  // and the answer is needed again for the source page.
  const bool hadWindow = HasPreviewWindow() != 0;
  const SettingPreview preview =
      hadWindow ? KeepPreviewForSetting(kept, marquees, inf) : OpenPreviewForSetting(marquees);
  if (preview == SettingPreview::kFailed) return false;
  if (preview == SettingPreview::kCancelled) return true;
  const bool blank = preview == SettingPreview::kBlank;
  // The blank preview has to exist before the marquees are loaded, as they are placed on its
  // frame.
  if (blank && !MakeSettingBlankPreview()) return false;
  if (HasPreviewWindow()) LoadSettingMarquees(static_cast<int32_t>(marquees));
  if (sourcePage_) RefreshSourcePageForSetting(kept, !blank && hadWindow);
  if (adjustPage_) RefreshAdjustControls(GetCurrentFrame(), 1);
  // Comes last, so that a failed or cancelled setting does not overwrite the working entry.
  g_Settings->CopySettingToCurrent();
  return true;
}

// Decides what becomes of a preview that is already open. With the same source and size it stays
// without a question. Otherwise the user is asked, and agreeing gives a blank preview if the
// setting has marquees or closes the preview if it has none.
CDocumentDlg::SettingPreview CDocumentDlg::KeepPreviewForSetting(const KeptSetting& kept,
                                                                 uint32_t marquees, CScanInf* inf) {
  bool sourceChanged = current_.documentSource != kept.current.documentSource;
  bool sizeChanged =
      documentSize_.sizeId != kept.size.sizeId &&
      (documentSize_.sizeId != kUserSizeId || std::strcmp(documentSize_.name, kept.size.name) != 0);
  if (!sourceChanged && !sizeChanged) return SettingPreview::kKept;
  if (ShowMessageBox(IDS_OFFICE_SETTING_NEW_PREVIEW, 0, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) {
    // The user keeps the preview, and with it the setting that was in use.
    g_Settings->ApplySetting(kept.id, 0);
    current_ = kept.current;
    second_ = kept.second;
    documentSize_ = kept.size;
    g_Settings->GetConfiguration(nullptr, &inf->configuration);
    return SettingPreview::kCancelled;
  }
  if (marquees > 0) return SettingPreview::kBlank;
  ClosePreviewForMode(1);
  // After the close this result just tells the caller that no blank preview is to be made.
  return SettingPreview::kKept;
}

CDocumentDlg::SettingPreview CDocumentDlg::OpenPreviewForSetting(uint32_t marquees) {
  // A setting without marquees has nothing to draw on a preview, so no window is opened for it.
  if (marquees == 0 || !preview_) return SettingPreview::kKept;
  if (!preview_->Create(1)) return SettingPreview::kFailed;
  // Tracking is still off here, so what the enable brings up is not taken as the user's change.
  preview_->Enable(1);
  // The stored marquees define the scan areas, so the automatic size is switched off along with
  // opening the preview.
  current_.automaticSize = 0;
  return SettingPreview::kBlank;
}

bool CDocumentDlg::MakeSettingBlankPreview() {
  CMarqCtl* frame = GetCurrentFrame();
  if (!frame) return false;
  // LoadSettingMarquees turns the marquees by the frame's rotation; at 0 they stay as they were
  // stored.
  frame->Rotation = 0;
  double area[4] = {};
  if (!SettingPreviewArea(area)) return false;
  for (int i = 0; i < 4; ++i) block_.area[i] = area[i];
  return MakeBlankPreview(area);
}

// Gives the area as left, top, right and bottom in inches, starting at 0, 0. A size of 8.27 by
// 11.69 placed across gives 0, 0, 11.69, 8.27. False means that the scanner could not tell its
// area.
bool CDocumentDlg::SettingPreviewArea(double area[4]) {
  double width = Decimal(documentSize_.widthInch);
  double height = Decimal(documentSize_.heightInch);
  if (documentSize_.location == kLocationAcross) std::swap(width, height);
  area[0] = 0;
  area[1] = 0;
  area[2] = width;
  area[3] = height;
  if (width <= 0 || height <= 0) {
    // A size that is not fixed takes the whole area of the source.
    uint32_t source = SourceId();
    if (source == kSourceIdFeederOffice || source == kSourceIdFeederOfficeDuplex) {
      area[2] = kOfficeFeederWidth;
      area[3] = kOfficeFeederHeight;
    } else {
      AreaRecord scanner{};
      if (!g_ScannerIF || !g_ScannerIF->ScanArea(kIifGet, &scanner, 0)) return false;
      area[2] = scanner.right;
      area[3] = scanner.bottom;
    }
  }
  return true;
}

// The caller makes sure that sourcePage_ exists. keptPreview says that a preview window was open
// before the setting was chosen and no blank one took its place.
void CDocumentDlg::RefreshSourcePageForSetting(const KeptSetting& kept, bool keptPreview) {
  sourcePage_->SelectDocumentSource();
  sourcePage_->RefreshControls();
  // A setting made where pages are turned by their content keeps that only on a scanner
  // whose rotation list offers it.
  char automatic[kRotationNameSize] = {};
  LoadResString(IDS_ROTATION_FIRST + kAutomaticRotationItem, automatic, sizeof automatic);
  // A negative index means that the text is not in the list.
  if (FindComboString(sourcePage_->Window(), IDC_OFFICE_ROTATION, 0, automatic) < 0)
    current_.autoRotation = 0;
  if (keptPreview && preview_) {
    // The kept preview turns with its marquees, and the record and the page with it.
    int32_t turn = current_.rotation - kept.current.rotation;
    // The turn is the difference between the two angles, brought into 0 to 359: from a kept 270 to
    // a new 0 is -270, which becomes 90.
    if (turn < 0) turn += 360;
    // The record goes back to the kept angle first, because the turn is counted from there.
    current_.rotation = kept.current.rotation;
    preview_->SetRotation(turn);
  } else {
    sourcePage_->RefreshRotation(0);
  }
  UpdatePreviewButton();
  SelectResolution();
}

// Checks the setting that is applied at the moment, reading it into local records so that the
// window's own stay untouched. The first thing that does not fit decides the result. It needs
// ApplySetting before it, and the caller goes back to the old setting on anything but kSettingOk.
int32_t CDocumentDlg::CheckStoredSettings() {
  CScanInf* inf = ScanInf();
  if (!g_Settings || !inf) return kSettingReadFailed;
  ModeScanSettings settings{};
  SourceSizeEntry size{};
  int16_t tab = 0;
  if (!g_Settings->GetSettingScanSettings(&settings, &size, &tab, nullptr, nullptr, nullptr))
    return g_Settings->GetLastSettingError();

  // A user's own size need not be in the size list, and before the source page exists there is no
  // list to compare with. A missing combo counts as an empty list, so the size does not fit.
  if (size.sizeId != kUserSizeId && sourcePage_ && sourcePage_->Window()) {
    HWND sizes = GetDlgItem(sourcePage_->Window(), kSizeComboId);
    int count = sizes ? static_cast<int>(SendMessageA(sizes, CB_GETCOUNT, 0, 0)) : 0;
    bool offered = false;
    for (int i = 0; i < count && !offered; ++i)
      offered = SendMessageA(sizes, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == size.sizeId;
    if (!offered) return kSettingMisfit;
  }

  // These three ids stand for sizes without fixed measures, so there is no width or height to
  // compare.
  if (size.sizeId != kAutomaticSizeId && size.sizeId != kWholeAreaSizeId &&
      size.sizeId != kNoFixedSizeId) {
    // The setting stores positions in the scanner's lists, not ids. With 3 items, position 2 gives
    // the third item's id and position 3 gives 0.
    auto listId = [](const OptionList<OptionItem>& list, uint32_t position) {
      return static_cast<int32_t>(position) < list.count ? list.items[position].id : 0u;
    };
    uint32_t type = listId(inf->documentTypeList, settings.documentType);
    uint32_t source = listId(inf->documentSourceList, settings.documentSource);
    uint32_t film = listId(inf->filmTypeList, settings.filmType);
    const double* area = inf->GetMaxScanArea(type, source, film);
    if (!area) return kSettingNoArea;
    // Copied, because the height may be replaced below and the scanner's own record must keep its
    // value.
    double maximum[2] = {area[0], area[1]};
    if (source != kSourceIdFlatbed) {
      double inches[2] = {};
      double millimetres[2] = {};
      // Sources other than the flatbed can have their own greatest length. It replaces the height
      // alone, and a length of 0 leaves the area's height in force.
      if (GetMaximumDocumentLength(inches, millimetres) && inches[1] > 0) maximum[1] = inches[1];
    }
    double width = Decimal(size.widthInch);
    double height = Decimal(size.heightInch);
    if (!FitsMaximum(width, height, maximum)) return kSettingMisfit;
    if (source != kSourceIdFlatbed && source != kSourceIdAutomatic) {
      double inches[2] = {};
      double millimetres[2] = {};
      // The size is refused when neither of the two ways of comparing it reaches the minimum. If
      // the minimum cannot be read, this check is passed over.
      if (GetMinimumDocumentSize(inches, millimetres) &&
          !IsSizeAtLeast(size, 0, inches, millimetres, false) &&
          !IsSizeAtLeast(size, 0, inches, millimetres, true))
        return kSettingMisfit;
    } else if (width < 1.0 || height < 1.0) {
      // For the flatbed and the automatic source the lower limit is fixed at 1 inch each way, so
      // 0.9 by 5 inches does not fit.
      return kSettingMisfit;
    }
  }

  // The values are thrown away; the read shows whether the second set can be taken at all, before
  // anything in the window changes.
  ModeScanSettings dual{};
  if (!g_Settings->GetDualScanSettings(&dual, nullptr, nullptr, nullptr, nullptr))
    return g_Settings->GetLastSettingError();
  if (fileSaving_) {
    FileSaveRecord primary{};
    FileSaveRecord kept{};
    if (!g_Settings->GetFileSaveSettings(&primary) ||
        !g_Settings->GetSettingFileSaveSettings(&kept))
      return g_Settings->GetLastSettingError();
    // The PDF options are read just for a record whose format names the PDF writer, in upper or
    // lower case, so a setting for another format is not refused because of them.
    for (const FileSaveRecord* record : {&primary, &kept}) {
      PdfOptions options{};
      if (_stricmp(record->fileFormat, kPdfWriter) == 0 && !g_Settings->GetPdfOptions(&options))
        return g_Settings->GetLastSettingError();
    }
  }
  return kSettingOk;
}

void CDocumentDlg::ShowSettingError(int32_t kind) {
  uint32_t text = 0;
  switch (kind) {
    case kSettingOk:
      return;
    case kSettingReadFailed:
      text = IDS_OFFICE_SETTING_NOT_READ;
      break;
    case kSettingMisfit:
      text = IDS_OFFICE_SETTING_MISFIT;
      break;
    case kSettingFileFailed:
      text = IDS_OFFICE_SETTING_FILE;
      break;
    case kSettingValueUnusable:
      text = IDS_OFFICE_SETTING_VALUE;
      break;
    default:
      // Kinds without a text of their own, kSettingNoArea among them, get the general error.
      ShowErrorNoPreview(kErrorGeneral);
      return;
  }
  ShowMessageBox(text, 0, MB_OK | MB_ICONEXCLAMATION);
}

// Stores the window's present values under the name in the edit field. Returns 1 also when the
// user declines to overwrite, since nothing failed; 0 means no settings, no window or a failed
// store.
int CDocumentDlg::SaveNamedSetting() {
  if (!g_Settings || !window_) return 0;
  std::string name = EditText(window_).substr(0, 64);
  SettingInfo target{};
  uint32_t flags = 0;
  if (HasSettingFile()) {
    // With a setting file the one entry is overwritten without a question, and the typed name
    // becomes its new name.
    target = settings_[0].info;
    CopyBounded(target.name, name);
    flags = kStoreOverwrite | kStoreCommandLineFile;
  } else {
    const SettingEntry* existing = nullptr;
    for (uint16_t i = 0; i < settingCount_; ++i) {
      if (name == settings_[i].info.name) existing = &settings_[i];
    }
    if (existing) {
      if (ShowMessageBox(IDS_CONFIRM_OVERWRITE_ENTRY, reinterpret_cast<uintptr_t>(name.c_str()),
                         MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return 1;
      // Taking over the whole entry keeps its id, so the stored setting is replaced and no second
      // one of that name is made.
      target = existing->info;
      flags = kStoreOverwrite;
    } else {
      // The id stays 0 here, and without the overwrite flag the setting is stored as a new one.
      CopyBounded(target.name, name);
    }
  }
  if (HasPreviewWindow()) flags |= kStorePreviewExists;
  flags |= kStoreMakeCurrent;
  CMarqCtl* frame = GetCurrentFrame();
  bool stored = g_Settings->StoreSetting(&target, &current_, &second_, &documentSize_,
                                         frame ? &frame->DefaultRecord : nullptr, frame, flags);
  if (HasSettingFile()) {
    FillSettingList(false);
    office_shell::KeepSettingFile();
  } else {
    // A new name needs the list rebuilt; after overwriting, the list still holds the right names
    // and just the selection is set.
    FillSettingCombo((flags & kStoreOverwrite) == 0);
  }
  if (!stored) {
    ShowMessageBox(IDS_OFFICE_SETTING_NOT_SAVED, 0, MB_OK | MB_ICONEXCLAMATION);
    SendMessageA(Combo(window_), CB_SETCURSEL, 0, 0);
    UpdateSettingButtons(false);
    return 0;
  }
  return 1;
}

void CDocumentDlg::DeleteNamedSetting() {
  if (!g_Settings || !window_) return;
  int item = static_cast<int>(SendMessageA(Combo(window_), CB_GETCURSEL, 0, 0));
  // Item 0 is the working entry and a negative value means no selection.
  if (item <= 0) return;
  auto id = static_cast<uint16_t>(ItemValue(window_, item));
  // Never the working entry or a preset, whatever the list shows.
  if (id == 0 || IsPreset(id)) return;
  std::string name = ItemText(window_, item);
  if (ShowMessageBox(IDS_CONFIRM_DELETE_ENTRY, reinterpret_cast<uintptr_t>(name.c_str()),
                     MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
    return;
  // The list can show an item that was scrolled to but never chosen: make the shown one
  // current first, so that its file and no other goes.
  SettingInfo current{};
  // If the shown setting cannot be made current, nothing is deleted, as DeleteCurrentSetting would
  // otherwise remove a different one.
  if (!g_Settings->GetCurrentSettingInfo(&current) || current.id != id) {
    if (!g_Settings->ApplySetting(id, 0)) return;
  }
  g_Settings->DeleteCurrentSetting();
  FillSettingCombo(true);
}

void CDocumentDlg::OnSettingNameEdit() {
  // The same 64 characters that SaveNamedSetting keeps of the name.
  LimitComboText(window_, IDC_OFFICE_SETTING, 64);
  UpdateSettingButtons(true);
}

// While the user edits, the typed text decides; otherwise the selected item does. Called after
// changes of the selection too, as setting it from code sends no notification.
void CDocumentDlg::UpdateSettingButtons(bool editing) {
  if (!window_) return;
  HWND save = GetDlgItem(window_, IDC_OFFICE_SAVE);
  HWND remove = GetDlgItem(window_, IDC_OFFICE_DELETE);
  std::string text = EditText(window_);
  if (HasSettingFile()) {
    // With a setting file the name just has to be present, and there is nothing to delete, so that
    // button is hidden.
    EnableWindow(save, !text.empty());
    EnableWindow(remove, FALSE);
    ShowWindow(remove, SW_HIDE);
    return;
  }
  bool saveOn = true;
  bool deleteOn = true;
  if (editing) {
    deleteOn = false;
    if (text.empty() || text == currentSettingName_ || text[0] == ' ') saveOn = false;
    for (uint16_t i = 0; i < settingCount_; ++i) {
      // A preset cannot be overwritten, so its exact name switches saving off.
      if (IsPreset(settings_[i].info.id) && text == settings_[i].info.name) saveOn = false;
    }
  } else {
    int item = static_cast<int>(SendMessageA(Combo(window_), CB_GETCURSEL, 0, 0));
    if (item >= 0) {
      // A selected entry is already stored or is the working entry; saving comes on when a name is
      // typed.
      saveOn = false;
      auto id = static_cast<uint32_t>(ItemValue(window_, item));
      if (id == 0 || IsPreset(id)) deleteOn = false;
    }
  }
  if (!HasJobFile() && g_Settings) {
    uint16_t count = 0;
    // The null list asks for the count alone. Once kMaxSettings are stored saving is off, even for
    // a name that would overwrite one.
    if (g_Settings->GetSettingList(&count, nullptr) && count >= kMaxSettings) saveOn = false;
  }
  EnableWindow(save, saveOn);
  EnableWindow(remove, deleteOn);
}

void CDocumentDlg::DrawSettingItem(const DRAWITEMSTRUCT* draw) {
  if (!draw) return;
  BOOL enabled = TRUE;
  // An itemID of -1 means that the combo has no item to draw, so there is no id to look up.
  if (IsSettingsOnly() && draw->itemID != static_cast<UINT>(-1)) {
    auto id = static_cast<uint16_t>(draw->itemData);
    for (uint16_t i = 0; i < settingCount_; ++i) {
      if (settings_[i].info.id == id && settings_[i].unusable) enabled = FALSE;
    }
  }
  DrawComboItem(draw, enabled);
}

// Goes back to the working entry when a value no longer matches the named setting. It does nothing
// while a setting is being shown or when the working entry is already selected.
void CDocumentDlg::FallBackToCurrentSetting() {
  if (settingTracking_ != 1 || !window_ || !g_Settings) return;
  if (SendMessageA(Combo(window_), CB_GETCURSEL, 0, 0) == 0) return;
  g_Settings->ApplySetting(0, 0);
  SendMessageA(Combo(window_), CB_SETCURSEL, 0, 0);
  // Kept in step by hand, so that the next move over the separator goes the right way.
  lastSettingItem_ = 0;
  UpdateSettingButtons(false);
}

// Replaces the frame's marquees with those of the applied setting: the needed number is added
// first, then each is filled from its stored record. The result is 1 on every path, even when a
// record cannot be read.
int CDocumentDlg::LoadSettingMarquees(int32_t count) {
  CMarqCtl* frame = GetCurrentFrame();
  if (!frame || !g_Settings) return 1;
  if (current_.autoExposure == 1) MakeScanLuts(0, 1);
  g_Settings->GetSettingScanSettings(nullptr, nullptr, nullptr, &frame->DefaultRecord, nullptr,
                                     nullptr);
  frame->UpdatePixelRect(&frame->DefaultRecord);
  frame->DeleteAllMarquees();
  for (int32_t i = 0; i < count; ++i) frame->AddMarquee();
  int32_t selected = -1;
  bool complete = true;
  int32_t i = 0;
  for (MarqueeRecord* marquee = frame->GetFirstMarquee(); marquee && i < count;
       marquee = frame->GetNextMarquee(marquee), ++i) {
    char name[16] = {};
    // The stored marquees are named by their position, so the first is "0" and the third "2".
    std::snprintf(name, sizeof name, "%d", i);
    if (!g_Settings->GetUserSettingMarquee(0, 0, nullptr, name, marquee)) {
      complete = false;
      break;
    }
    frame->UpdatePixelRect(marquee);
    // Turned after its pixel rectangle has been worked out, so that it matches a frame that is
    // already rotated.
    if (frame->Rotation != 0) frame->RotateMarquee(frame->Rotation, marquee);
    // If several records are marked active, the last one is selected.
    if (marquee->ActiveFlag) selected = i;
  }
  // A record that could not be read ends the loop, and then no marquee is selected here.
  if (complete && selected >= 0) frame->SelectMarquee(static_cast<uint32_t>(selected), 1, 1, 1);
  if (preview_) {
    // A zoomed view showed a marquee that is gone now.
    preview_->ResetView(count < 0 ? 1 : 0, 0);
    preview_->UpdateLuts(0, 0);
    preview_->Redraw(0);
  }
  RefreshPreviewTools();
  UpdatePreviewStatusBar();
  ClearPickedPoint();
  return 1;
}
