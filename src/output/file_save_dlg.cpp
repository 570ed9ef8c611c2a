// The file-save dialog of one output and the two-page sheet of office mode's two outputs. Both
// edit a FileSaveRecord: destination folder, writer, writer options, naming and four switches.

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>
#include <shellapi.h>

#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "output/file_dialogs.h"
#include "output/format_mgr.h"
#include "output/upward_calls.h"
#include "platform/bounded_text.h"
#include "platform/guard.h"
#include "platform/handles.h"
#include "records/codes.h"
#include "vkres/file_save_ids.h"

namespace {

// What follows the prefix in the name of the file that probes a folder for writing.
constexpr char kProbeSuffix[] = "001.~tm";

// The path must not be null. A text without a backslash is returned whole, and one that ends in a
// backslash gives an empty name, which is where GetFolderLeaf differs.
std::string FileNameOf(const char* path) {
  std::string text = path;
  size_t slash = text.find_last_of('\\');
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

// The shell's name for a folder can differ from its name on disk, so the last part of the path is
// used only when the shell gives none. An empty path stays empty, and SetFolderChoices hides the
// button for it.
std::string DisplayName(const std::string& path) {
  if (path.empty()) return "";
  SHFILEINFOA info = {};
  if (SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME) &&
      info.szDisplayName[0])
    return info.szDisplayName;
  return CFileSaveDlg::GetFolderLeaf(path.c_str());
}

// An empty result stands for a folder that could not be had; the code that reconciles the folder
// choice relies on it to pick another one.
std::string SpecialFolder(int kind) {
  std::string path;
  if (g_OutputHost && g_OutputHost->GetSpecialFolder(kind, &path)) return path;
  return "";
}

// The row of the writer table that the record names, row 0 when none does.
int MatchingRow(const FileSaveRecord& record) {
  if (!g_FormatMgr) return 0;
  int count = g_FormatMgr->Current() ? g_FormatMgr->Current()->GetWriterCount() : 0;
  for (int i = 0; i < count; ++i) {
    WriterEntry* row = g_FormatMgr->GetFormatEntry(i);
    // Library and extension must both agree, because the extension alone does not tell writers
    // apart: zqmtf.dll and zqtif.dll both write tif. Letter case is ignored.
    if (lstrcmpiA(FileNameOf(row->libraryPath).c_str(), FieldText(record.fileFormat).data()) == 0 &&
        lstrcmpiA(FieldText(row->options.extension).data(),
                  FieldText(record.fileExtension).data()) == 0)
      return i;
  }
  return 0;
}

// The position in the list is used directly as the row of the writer table. The list must
// therefore keep the order in which FillFormats adds the names and must not sort them. Without a
// selection, row 0 is taken.
WriterEntry* SelectedEntry(HWND window) {
  if (!g_FormatMgr) return nullptr;
  LRESULT index = SendDlgItemMessageA(window, IDC_SAVE_FORMAT, CB_GETCURSEL, 0, 0);
  return g_FormatMgr->GetFormatEntry(index == CB_ERR ? 0 : static_cast<int32_t>(index));
}

void FillFormats(HWND window, const FileSaveRecord& record) {
  SendDlgItemMessageA(window, IDC_SAVE_FORMAT, CB_RESETCONTENT, 0, 0);
  int count = g_FormatMgr && g_FormatMgr->Current() ? g_FormatMgr->Current()->GetWriterCount() : 0;
  for (int i = 0; i < count; ++i) {
    WriterEntry* row = g_FormatMgr->GetFormatEntry(i);
    std::string name(FieldText(row->info.displayName));
    SendDlgItemMessageA(window, IDC_SAVE_FORMAT, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(name.c_str()));
  }
  // A record that names no known writer selects the first row. On an empty list the message
  // selects nothing, and SelectedEntry then falls back to row 0.
  SendDlgItemMessageA(window, IDC_SAVE_FORMAT, CB_SETCURSEL, MatchingRow(record), 0);
}

void ShowOptions(HWND window, bool allowOptions) {
  WriterEntry* row = SelectedEntry(window);
  bool options = row && row->info.hasOptions == 1 && allowOptions;
  // The summary is cleared in the shared writer table itself, not just on the screen. When
  // allowOptions is what switches the options off, the row keeps its text and only the display
  // goes blank.
  if (row && row->info.hasOptions != 1) row->info.optionSummary[0] = 0;
  EnableWindow(GetDlgItem(window, IDC_SAVE_OPTIONS), options);
  std::string summary = row && options ? std::string(FieldText(row->info.optionSummary)) : "";
  SetDlgItemTextA(window, IDC_SAVE_SUMMARY, summary.c_str());
}

void ShowSampleName(HWND window, const FileSaveRecord& record, const char* extension) {
  char sample[256];
  CFileNamingDlg::MakeSampleName(&record.naming, extension, sample);
  SetDlgItemTextA(window, IDC_SAVE_SAMPLE, sample);
}

// The extension comes from the writer selected in the list, because the record keeps the former
// one until OK or Apply. The record's own extension serves only when there is no row.
void ShowSelectedSample(HWND window, const FileSaveRecord& record) {
  WriterEntry* row = SelectedEntry(window);
  std::string extension = row ? std::string(FieldText(row->options.extension))
                              : std::string(FieldText(record.fileExtension));
  ShowSampleName(window, record, extension.c_str());
}

void EnableOther(HWND window, bool enable) {
  EnableWindow(GetDlgItem(window, IDC_SAVE_BROWSE), enable);
  EnableWindow(GetDlgItem(window, IDC_SAVE_OTHER_LEAF), enable);
}

void SetFolderChoices(HWND window, const FileSaveRecord& record, const std::string& documents,
                      const std::string& pictures) {
  for (int id : {IDC_SAVE_DOCUMENTS, IDC_SAVE_PICTURES, IDC_SAVE_OTHER})
    CheckDlgButton(window, id, BST_UNCHECKED);
  // Browse and the folder's name begin disabled and are enabled again only if the other folder
  // turns out to be the choice.
  EnableOther(window, false);
  std::string documentsName = DisplayName(documents), picturesName = DisplayName(pictures);
  SetDlgItemTextA(window, IDC_SAVE_DOCUMENTS, documentsName.c_str());
  SetDlgItemTextA(window, IDC_SAVE_PICTURES, picturesName.c_str());
  ShowWindow(GetDlgItem(window, IDC_SAVE_DOCUMENTS), documentsName.empty() ? SW_HIDE : SW_SHOW);
  ShowWindow(GetDlgItem(window, IDC_SAVE_PICTURES), picturesName.empty() ? SW_HIDE : SW_SHOW);
  // Any choice besides documents and pictures counts as the other folder, so one button ends up
  // checked whatever the record holds.
  int chosen = record.selectedFolder == kSaveToDocuments  ? IDC_SAVE_DOCUMENTS
               : record.selectedFolder == kSaveToPictures ? IDC_SAVE_PICTURES
                                                          : IDC_SAVE_OTHER;
  CheckDlgButton(window, chosen, BST_CHECKED);
  if (chosen == IDC_SAVE_OTHER) EnableOther(window, true);
  SetFocus(GetDlgItem(window, chosen));
}

// A switch counts as on only when it holds exactly 1; any other value is shown as unchecked.
void SetSwitches(HWND window, const FileSaveRecord& record) {
  CheckDlgButton(window, IDC_SAVE_OVERWRITE, record.overWrite == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, IDC_SAVE_NEXT_SHOW, record.nextShow == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, IDC_SAVE_FOLDER_OPEN,
                 record.folderOpen == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, IDC_SAVE_ADD_PAGE,
                 record.showAddPageDialog == 1 ? BST_CHECKED : BST_UNCHECKED);
}

uint32_t Checked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }

// The folder button the user left checked decides the location; the documents and pictures
// choices take the special folder again only when they are newly chosen.
void TakeChosenFolder(HWND window, FileSaveRecord* record, const std::string& documents,
                      const std::string& pictures) {
  std::string folder;
  if (Checked(window, IDC_SAVE_DOCUMENTS) && record->selectedFolder != kSaveToDocuments) {
    record->selectedFolder = kSaveToDocuments;
    folder = documents;
  } else if (Checked(window, IDC_SAVE_PICTURES) && record->selectedFolder != kSaveToPictures) {
    record->selectedFolder = kSaveToPictures;
    folder = pictures;
  } else if (Checked(window, IDC_SAVE_OTHER)) {
    record->selectedFolder = kSaveToOtherFolder;
    folder = std::string(FieldText(record->otherLocation));
  }
  // The folder is still empty when documents or pictures was already the choice and remains
  // checked; the record then keeps the location it has.
  if (!folder.empty()) CopyBounded(record->location, folder);
}

// Only the file name of the library is stored, not its path, which is the form MatchingRow
// compares when the dialog opens again.
void TakeWriter(FileSaveRecord* record, const WriterEntry& row) {
  CopyBounded(record->fileFormat, FileNameOf(row.libraryPath));
  CopyBounded(record->fileExtension, FieldText(row.options.extension));
}

// A writer forced by the launch is this run's only: the stored choice of writer stays as it was.
void KeepStoredWriterWhenForced(FileSaveRecord* record) {
  std::string extension, library;
  // Has to run after the last use of the forced writer and before the record is stored. Otherwise
  // the forced library and extension would become the user's lasting choice.
  if (!g_FormatMgr->GetForcedFormatWriter(&extension, &library)) return;
  FileSaveRecord stored{};
  if (g_OutputHost->GetFileSaveSettings(&stored)) {
    std::memcpy(record->fileFormat, stored.fileFormat, sizeof stored.fileFormat);
    std::memcpy(record->fileExtension, stored.fileExtension, sizeof stored.fileExtension);
  }
}

// Cancel in the naming dialog leaves the record's naming alone, and drawing the sample again is
// then harmless. Without a writer row the extension is an empty string rather than null, because
// DoModal refuses null.
void EditNaming(HWND window, FileSaveRecord* record) {
  WriterEntry* row = SelectedEntry(window);
  std::string extension = row ? std::string(FieldText(row->options.extension)) : "";
  CFileNamingDlg naming(window);
  naming.DoModal(&record->naming, extension.c_str());
  ShowSelectedSample(window, *record);
}

// Without a stored position the window stays where the system put it. The single dialog and the
// sheet share one stored position.
void MoveToStoredPosition(HWND window) {
  POINT position;
  if (g_OutputHost->GetWindowPosition(kPositionFileSave, &position))
    SetWindowPos(window, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void StoreWindowPosition(HWND window) {
  if (window) g_OutputHost->SetWindowPosition(kPositionFileSave, window);
}

// The print-matching writers need colour management off, and the scanner is told either way.
void ApplyPrintMatching(const WriterEntry* row) {
  uint8_t off = row && row->options.needsIcmOff == 1 ? 1 : 0;
  ConfigurationRecord config{};
  if (g_OutputHost->GetConfiguration(&config)) {
    config.colorManagementOff = off;
    // Colour matching is switched off for a writer that needs it off, but choosing another writer
    // later does not switch it on again; only colorManagementOff follows the writer both ways.
    if (off) config.icm = 0;
    g_OutputHost->SetConfiguration(config);
  }
  g_OutputHost->ScannerCapability(OutputHost::kSlotPrintMatching, 3, &off, 1);
}

// Only the other location changes here. The location used for output follows in TakeChosenFolder,
// when the user confirms with that button checked. A browse given up leaves the record as it was.
bool BrowseOther(HWND window, FileSaveRecord* record) {
  std::string folder(FieldText(record->otherLocation));
  if (!g_OutputHost->BrowseFolder(window, &folder)) return false;
  CopyBounded(record->otherLocation, folder);
  SetDlgItemTextA(window, IDC_SAVE_OTHER_LEAF, CFileSaveDlg::GetFolderLeaf(folder.c_str()).c_str());
  return true;
}

// The window does not own the icons it is given, so the caller's owners keep them; the ones they
// held before go only once the window shows the new ones.
void SetWindowIcons(HWND window, UniqueIcon* bigOwner, UniqueIcon* smallOwner) {
  HINSTANCE icons = g_OutputHost->CommandResourceInstance();
  if (!icons) return;
  // Icons loaded without LR_SHARED belong to the program and must be destroyed by it, hence the
  // owning handles.
  UniqueIcon big(
      static_cast<HICON>(LoadImageA(icons, MAKEINTRESOURCEA(301), IMAGE_ICON, 32, 32, 0)));
  UniqueIcon small(
      static_cast<HICON>(LoadImageA(icons, MAKEINTRESOURCEA(301), IMAGE_ICON, 16, 16, 0)));
  if (big) SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.Get()));
  if (small) SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.Get()));
  // Each size is replaced on its own, so if one fails to load, the window and its owner keep the
  // former icon of that size.
  if (big) *bigOwner = std::move(big);
  if (small) *smallOwner = std::move(small);
}

}  // namespace

// Both output strings are always written and must not be null: format 3 gives tif and zqmtf.dll,
// while an unlisted number such as 5 clears both. Formats 3 and 8 share an extension and differ
// only in the library.
bool GetFormatWriterFiles(uint32_t format, std::string* extension, std::string* library) {
  static const struct {
    uint32_t format;
    const char* extension;
    const char* library;
  } kWriters[] = {{1, "bmp", "zqbmp.dll"},
                  {2, "jpg", "zqjpg.dll"},
                  {3, "tif", "zqmtf.dll"},
                  {4, "pdf", "zqpdf.dll"},
                  {8, "tif", "zqtif.dll"}};
  for (const auto& row : kWriters)
    if (row.format == format) {
      *extension = row.extension;
      *library = row.library;
      return true;
    }
  extension->clear();
  library->clear();
  return false;
}

int32_t ApplyCommandLineOutput(FileSaveRecord* record) {
  if (!record || !g_OutputHost) return 0;
  OutputHost::CommandLineOutput output;
  // Having nothing to apply counts as success, so callers carry on with the record unchanged.
  // These early returns do not mark the choices as applied.
  if (!g_OutputHost->GetCommandLineOutput(&output)) return 1;
  if (output.leaveAlone) return 1;
  if (!output.prefix.empty()) CopyBounded(record->naming.prefix, output.prefix);
  // A negative number stands for no start number given. Any other turns the counter on as well,
  // since a start number has no use without it.
  if (output.startNumber >= 0) {
    record->naming.useCounter = 1;
    record->naming.startNumber = static_cast<uint32_t>(output.startNumber);
  }
  if (!output.folder.empty()) {
    // The special choice value is temporary: ReconcileSelectedFolder turns it into documents,
    // pictures or the other folder, which are the choices the dialog can show.
    record->selectedFolder = kSaveToCommandLineFolder;
    CopyBounded(record->location, output.folder);
  }
  std::string extension, library;
  // Numbers outside the table leave the writer as it was rather than storing an empty one.
  if (output.format != 0 && GetFormatWriterFiles(output.format, &extension, &library)) {
    CopyBounded(record->fileExtension, extension);
    CopyBounded(record->fileFormat, library);
  }
  // Marking the choices as used keeps a later call in the same run from putting them over what the
  // user has edited since.
  g_OutputHost->MarkCommandLineApplied();
  return 1;
}

// The special folder wanted when the system has it, else the other special folder, else the
// other-folder choice; the location follows the choice.
uint32_t TakeSpecialFolder(FileSaveRecord* record, const std::string& wanted, uint32_t wantedChoice,
                           const std::string& fallback, uint32_t fallbackChoice) {
  // If documents is wanted but missing and pictures exists, the location becomes the pictures
  // folder and the pictures choice is returned. With neither folder the location is left alone.
  if (!wanted.empty()) {
    CopyBounded(record->location, wanted);
    return wantedChoice;
  }
  if (!fallback.empty()) {
    CopyBounded(record->location, fallback);
    return fallbackChoice;
  }
  return kSaveToOtherFolder;
}

// Works in two stages. A choice outside the three buttons is first worked out from the location;
// after that the choice rules and the location is rewritten to match it. Missing special folders
// are passed as empty strings and never match a location.
void ReconcileSelectedFolder(FileSaveRecord* record, const std::string& documents,
                             const std::string& pictures) {
  std::string location(FieldText(record->location));
  // A reference into the record, so each assignment to choice below changes the record itself.
  uint32_t& choice = record->selectedFolder;
  if (choice < kSaveToDocuments || choice > kSaveToOtherFolder) {
    if (!documents.empty() && lstrcmpiA(location.c_str(), documents.c_str()) == 0)
      choice = kSaveToDocuments;
    else if (!pictures.empty() && lstrcmpiA(location.c_str(), pictures.c_str()) == 0)
      choice = kSaveToPictures;  // NOLINT(bugprone-branch-clone): the pictures folder wins
    else if (lstrcmpiA(location.c_str(), FieldText(record->otherLocation).data()) == 0)
      choice = kSaveToOtherFolder;
    else if (choice == kSaveToCommandLineFolder) {
      // A command-line folder such as D:\Scans that matches none of the known folders becomes the
      // other folder, and the step for that choice then copies the same path back into the
      // location.
      CopyBounded(record->otherLocation, location);
      choice = kSaveToOtherFolder;
    } else {
      choice = kSaveToPictures;
    }
  }
  if (choice == kSaveToOtherFolder) {
    // An empty other folder cannot be a destination, so the choice moves to pictures. The
    // special-folder step comes afterwards and fills in the location for that new choice.
    if (record->otherLocation[0] == 0)
      choice = kSaveToPictures;
    else
      std::memcpy(record->location, record->otherLocation, sizeof record->location);
  }
  // The location is taken from the system each time, so a documents or pictures folder that has
  // moved since the record was stored is followed.
  if (choice == kSaveToDocuments)
    choice = TakeSpecialFolder(record, documents, kSaveToDocuments, pictures, kSaveToPictures);
  else if (choice == kSaveToPictures)
    choice = TakeSpecialFolder(record, pictures, kSaveToPictures, documents, kSaveToDocuments);
}

// Fetches the two special folders, reconciles the record's folder choice with them and makes
// sure both of its folders are usable, falling back as the output channel does.
static void PrepareOutputFolders(FileSaveRecord* record, std::string* documents,
                                 std::string* pictures) {
  *documents = SpecialFolder(1);
  *pictures = SpecialFolder(2);
  ReconcileSelectedFolder(record, *documents, *pictures);
  uint32_t value = 0;
  // The first call starts with 0 and only its success counts. After a failure a second call starts
  // with 2, and the value it leaves becomes the folder choice; with 3 the other location takes the
  // same path, so both fields agree.
  if (!CFormatMgr::ValidateOutputFolder(1, record->location, sizeof record->location, &value)) {
    value = 2;
    CFormatMgr::ValidateOutputFolder(1, record->location, sizeof record->location, &value);
    record->selectedFolder = value;
    if (value == 3) std::memcpy(record->otherLocation, record->location, sizeof record->location);
  }
  value = 0;
  // The other folder is checked even when it is not the current choice, because the user can
  // switch to it in the dialog. The outcome does not touch the folder choice.
  if (!CFormatMgr::ValidateOutputFolder(1, record->otherLocation, sizeof record->otherLocation,
                                        &value)) {
    value = 3;
    CFormatMgr::ValidateOutputFolder(1, record->otherLocation, sizeof record->otherLocation,
                                     &value);
  }
}

std::string CFileSaveDlg::GetFolderLeaf(const char* folder) {
  if (!folder) return "";
  std::string text = folder;
  size_t slash = text.find_last_of('\\');
  if (slash == std::string::npos || slash + 1 == text.size()) return text;
  return text.substr(slash + 1);
}

int32_t CFileSaveDlg::CheckFolder(const char* folder, const char* sampleName,
                                  const char* probeName) {
  std::string path = folder ? folder : "";
  // A folder given without a final backslash still names a folder.
  bool addSlash = !path.empty() && path.back() != '\\';
  size_t length = path.size() + (addSlash ? 1 : 0) + std::strlen(sampleName ? sampleName : "");
  // The separator counts too: a folder of 240 characters without a final backslash and a sample
  // name of 15 make 256 and are refused, while a sample name of 14 just fits.
  if (length > 255) return kErrorFolderPathTooLong;
  std::string probe = path + (addSlash ? "\\" : "") + probeName;
  // Creating a real file is the test for write access. CREATE_ALWAYS replaces a file of the same
  // name and the code below deletes it, so the probe name must be one that no output file uses.
  UniqueFile file(CreateFileA(probe.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return kErrorFolderNotWritable;
  // The handle is closed before the delete, because the file was opened without delete sharing and
  // DeleteFileA would fail while it is open.
  file.Reset();
  DeleteFileA(probe.c_str());
  return 0;
}

INT_PTR CFileSaveDlg::DoModal(uint32_t beforeScan, uint32_t allowNextShow) {
  if (!g_OutputHost || !g_FormatMgr) return 0;
  beforeScan_ = beforeScan;
  allowNextShow_ = allowNextShow;
  // A first run has no stored record yet; the store then hands out the defaults, which stand.
  g_OutputHost->GetFileSaveSettings(&record_);
  if (!ApplyCommandLineOutput(&record_)) return 0;
  PrepareOutputFolders(&record_, &documents_, &pictures_);
  // Stored before a forced writer is put into the record, so the forced one does not reach the
  // settings. Command-line choices and corrected folders are stored even if the dialog is then
  // skipped.
  g_OutputHost->SetFileSaveSettings(record_);
  std::string extension, library;
  if (g_FormatMgr->GetForcedFormatWriter(&extension, &library)) {
    CopyBounded(record_.fileFormat, library);
    CopyBounded(record_.fileExtension, extension);
  }
  // A skipped dialog counts as OK, and Record() already holds the complete settings. Only a call
  // before a scan can be skipped, either by the user's switch or by the caller.
  if (beforeScan == 1 && (record_.nextShow == 0 || allowNextShow == 0)) return 1;
  // Has to precede the dialog, which fills its format list from the format manager's current
  // table.
  g_FormatMgr->SelectWriter(0);
  INT_PTR result = RunModal("UI_FILE_SAVE", &CFileSaveDlg::DlgProc);
  return result < 0 ? 0 : result;
}

INT_PTR CALLBACK CFileSaveDlg::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto handled = CBaseDlg::HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = CBaseDlg::FromWindow<CFileSaveDlg>(window);
  if (!self || !g_OutputHost) return FALSE;
  switch (message) {
    case WM_CLOSE:
      self->StorePosition();
      EndDialog(window, 0);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (self->OnOK()) {
            self->StorePosition();
            EndDialog(window, 1);
          }
          return TRUE;
        case IDCANCEL:
          self->StorePosition();
          EndDialog(window, 2);
          return TRUE;
        case IDC_SAVE_BROWSE:
          self->OnBrowse();
          return TRUE;
        case IDC_SAVE_HELP:
          g_OutputHost->ShowHelp(window, HELP_FILE_SAVE);
          return TRUE;
        case IDC_SAVE_OPTIONS:
          self->OnOptions();
          return TRUE;
        case IDC_SAVE_FORMAT:
          if (HIWORD(wParam) == CBN_SELCHANGE) self->OnFormatChanged();
          return TRUE;
        // The folder buttons only enable or disable Browse here. The record takes the folder in
        // OnOK, so Cancel has nothing to undo.
        case IDC_SAVE_DOCUMENTS:
        case IDC_SAVE_PICTURES:
          EnableOther(window, false);
          return TRUE;
        case IDC_SAVE_OTHER:
          EnableOther(window, true);
          return TRUE;
        case IDC_SAVE_NAMING:
          self->OnFileName();
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

BOOL CFileSaveDlg::OnInitDialog() {
  std::string extension, library;
  bool forced = g_FormatMgr->GetForcedFormatWriter(&extension, &library);
  SetIcons(301, 301);
  SetDlgItemTextA(window_, IDC_SAVE_OTHER_LEAF, GetFolderLeaf(record_.otherLocation).c_str());
  ShowSampleName(window_, record_, FieldText(record_.fileExtension).data());
  // The list is filled before the options are shown, since ShowOptions looks at the selected row.
  FillFormats(window_, record_);
  ShowOptions(window_, true);
  SetSwitches(window_, record_);
  MoveToStoredPosition(window_);
  SetFolderChoices(window_, record_, documents_, pictures_);
  bool pdfLaunch = g_OutputHost->IsPdfLaunch();
  if (forced) {
    // A writer fixed by the launch is still shown in the list but cannot be changed.
    EnableWindow(GetDlgItem(window_, IDC_SAVE_FORMAT), FALSE);
    if (pdfLaunch) EnableWindow(GetDlgItem(window_, IDC_SAVE_NEXT_SHOW), FALSE);
  }
  if (allowNextShow_ == 0) EnableWindow(GetDlgItem(window_, IDC_SAVE_NEXT_SHOW), FALSE);
  if (g_OutputHost->IsFullAutoMode() || pdfLaunch)
    EnableWindow(GetDlgItem(window_, IDC_SAVE_ADD_PAGE), FALSE);
  ShowSelectedSample(window_, record_);
  return TRUE;
}

// Only the display follows the new selection; the record takes the writer in OnOK.
void CFileSaveDlg::OnFormatChanged() {
  ShowOptions(window_, true);
  ShowSelectedSample(window_, record_);
}

void CFileSaveDlg::OnOptions() {
  g_FormatMgr->ShowWriterOptions(window_, SelectedEntry(window_));
  // The options dialog can change the summary text, so it is shown again afterwards.
  ShowOptions(window_, true);
  if (!g_FormatMgr->IsAddPageDialogOn() && g_FormatMgr->IsMultiPageFormat() &&
      !g_FormatMgr->WriterWantsCollect())
    g_FormatMgr->LoadWriters();
}

void CFileSaveDlg::OnFileName() { EditNaming(window_, &record_); }

// The folder is not tested here but in OnOK, whereas the sheet's pages probe it during the browse.
void CFileSaveDlg::OnBrowse() {
  BrowseOther(window_, &record_);
  ShowSelectedSample(window_, record_);
}

// The record is filled and tested step by step, and it is stored only once every test has passed.
// A failure returns false and keeps the dialog open, with the choices taken so far still in
// record_.
bool CFileSaveDlg::OnOK() {
  // Remembered because CheckNextFileNameFor is given the record itself and can change its start
  // number while looking for a free name.
  uint32_t startNumber = record_.naming.startNumber;
  TakeChosenFolder(window_, &record_, documents_, pictures_);
  char sample[256] = {};
  GetDlgItemTextA(window_, IDC_SAVE_SAMPLE, sample, sizeof sample);
  int32_t error = CheckFolder(record_.location, sample);
  if (error != 0) {
    g_OutputHost->ShowError(window_, error);
    return false;
  }
  WriterEntry* row = SelectedEntry(window_);
  if (!row) return false;
  TakeWriter(&record_, *row);
  record_.overWrite = Checked(window_, IDC_SAVE_OVERWRITE);
  record_.nextShow = Checked(window_, IDC_SAVE_NEXT_SHOW);
  record_.folderOpen = Checked(window_, IDC_SAVE_FOLDER_OPEN);
  record_.showAddPageDialog = Checked(window_, IDC_SAVE_ADD_PAGE);
  uint16_t status = 0;
  if (!g_FormatMgr->CheckNextFileNameFor(0, row, &record_, &status)) {
    // A failure that brings no status of its own is shown as having no free file name.
    g_OutputHost->ShowError(window_, status ? status : kErrorNoFreeFileName);
    return false;
  }
  ApplyPrintMatching(row);
  KeepStoredWriterWhenForced(&record_);
  // With a fixed start or the office setting, the user's own start number is stored. Otherwise the
  // number left by the file name check is kept.
  if (g_FormatMgr->Primary() && (record_.naming.startFix != 0 || g_OutputHost->HasOfficeSetting()))
    record_.naming.startNumber = startNumber;
  g_OutputHost->SetFileSaveSettings(record_);
  return true;
}

void CFileSaveDlg::StorePosition() { StoreWindowPosition(window_); }

// One page of the sheet.
class FileSaveDlg {
 public:
  // Kind 0 is the primary output and 1 the secondary. The page edits its own copy of the record
  // and does not own the sheet, which must outlive it.
  FileSaveDlg(CFileSaveSheet* sheet, const FileSaveRecord& record, uint32_t kind,
              bool secondaryAvailable)
      : sheet_(sheet), record_(record), kind_(kind), secondaryAvailable_(secondaryAvailable) {}
  static INT_PTR CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  const FileSaveRecord& Record() const { return record_; }

 private:
  void OnInitDialog();
  void ShowOptionsState();
  void OnFormatChanged();
  // The write probe of a destination: 19 when the sample name does not fit, 28 when no file
  // can be made there.
  int32_t ProbeFolder(const char* folder) const;
  bool Apply();
  void Store() {
    if (kind_ == 0)
      g_OutputHost->SetFileSaveSettings(record_);
    else
      g_OutputHost->SetSecondaryFileSaveSettings(record_);
  }

  // Null until the page's window is made. A property sheet creates a page when its tab is first
  // opened, so a page that is never visited keeps the record it was built with.
  HWND window_ = nullptr;
  CFileSaveSheet* sheet_;
  FileSaveRecord record_;
  uint32_t kind_;
  bool secondaryAvailable_;
  std::string documents_, pictures_;
};

int32_t FileSaveDlg::ProbeFolder(const char* folder) const {
  char sample[256] = {};
  GetDlgItemTextA(window_, IDC_SAVE_SAMPLE, sample, sizeof sample);
  // The probe is named after the prefix, as the first file would be.
  std::string probeName = std::string(FieldText(record_.naming.prefix)) + kProbeSuffix;
  // With the prefix img the probe file is img001.~tm, so a prefix that the volume refuses shows up
  // here as well.
  return CFileSaveDlg::CheckFolder(folder, sample, probeName.c_str());
}

void FileSaveDlg::ShowOptionsState() {
  WriterEntry* row = SelectedEntry(window_);
  bool allow = true;
  // The second page offers no options while it uses the same library as the first. The name
  // compared is set when the sheet starts and follows each change on the first page.
  if (kind_ == 1 && row)
    allow = lstrcmpiA(FileNameOf(row->libraryPath).c_str(), sheet_->primaryWriterName_) != 0;
  ShowOptions(window_, allow);
}

void FileSaveDlg::OnInitDialog() {
  SetWindowIcons(GetParent(window_), &sheet_->bigIcon_, &sheet_->smallIcon_);
  if (!ApplyCommandLineOutput(&record_)) return;
  PrepareOutputFolders(&record_, &documents_, &pictures_);
  SetDlgItemTextA(window_, IDC_SAVE_OTHER_LEAF,
                  CFileSaveDlg::GetFolderLeaf(record_.otherLocation).c_str());
  // Both pages share one format manager, so this page's writer table has to be current before the
  // list is filled from it.
  g_FormatMgr->SelectWriter(static_cast<int>(kind_));
  FillFormats(window_, record_);
  ShowOptionsState();
  SetSwitches(window_, record_);
  // Only the first page to be created moves the sheet. Without the flag, opening the second tab
  // would make a sheet the user has dragged jump back.
  if (!sheet_->positioned_) {
    MoveToStoredPosition(GetParent(window_));
    sheet_->positioned_ = true;
  }
  SetFolderChoices(window_, record_, documents_, pictures_);
  std::string extension, library;
  if (g_FormatMgr->GetForcedFormatWriter(&extension, &library)) {
    EnableWindow(GetDlgItem(window_, IDC_SAVE_FORMAT), FALSE);
    if (g_OutputHost->IsPdfLaunch()) EnableWindow(GetDlgItem(window_, IDC_SAVE_NEXT_SHOW), FALSE);
  }
  // The four switches are edited on the primary page alone and apply to both outputs, so the
  // secondary page shows them disabled. Adding pages is offered only when there is no second
  // output.
  if (kind_ == 1) {
    for (int id : {IDC_SAVE_OVERWRITE, IDC_SAVE_NEXT_SHOW, IDC_SAVE_FOLDER_OPEN, IDC_SAVE_ADD_PAGE})
      EnableWindow(GetDlgItem(window_, id), FALSE);
  } else {
    EnableWindow(GetDlgItem(window_, IDC_SAVE_ADD_PAGE), !secondaryAvailable_);
  }
  ShowSelectedSample(window_, record_);
}

void FileSaveDlg::OnFormatChanged() {
  ShowOptionsState();
  WriterEntry* row = SelectedEntry(window_);
  if (row) {
    char* name = kind_ == 0 ? sheet_->primaryWriterName_ : sheet_->secondaryWriterName_;
    // The sheet keeps the name so that the other page can compare writers. Both name arrays hold
    // 260 characters, the length the span states.
    CopyBounded(std::span<char>(name, 260), FileNameOf(row->libraryPath));
  }
  ShowSelectedSample(window_, record_);
  // The record stored here still names the former writer, since TakeWriter puts in the new one
  // only during Apply.
  Store();
}

bool FileSaveDlg::Apply() {
  TakeChosenFolder(window_, &record_, documents_, pictures_);
  int32_t error = ProbeFolder(record_.location);
  if (error != 0) {
    g_OutputHost->ShowError(window_, error);
    return false;
  }
  WriterEntry* row = SelectedEntry(window_);
  if (!row) return false;
  TakeWriter(&record_, *row);
  uint32_t startNumber = record_.naming.startNumber;
  uint16_t status = 0;
  if (!g_FormatMgr->CheckNextFileNameFor(static_cast<int>(kind_), row, &record_, &status)) {
    g_OutputHost->ShowError(window_, status ? status : kErrorNoFreeFileName);
    return false;
  }
  // The file name check may change the start number, and the sheet puts the user's own one back in
  // every case, unlike the single dialog, which does so only under conditions.
  record_.naming.startNumber = startNumber;
  ApplyPrintMatching(row);
  KeepStoredWriterWhenForced(&record_);
  Store();
  return true;
}

INT_PTR CALLBACK FileSaveDlg::PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<FileSaveDlg*>(GetWindowLongPtrA(window, DWLP_USER));
  if (message == WM_INITDIALOG) {
    // For a property page, lParam points to the page's description, whose own lParam carries the
    // object put there by CFileSaveSheet::DoModal.
    auto* page = reinterpret_cast<PROPSHEETPAGEA*>(lParam);
    self = reinterpret_cast<FileSaveDlg*>(page->lParam);
    SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
    self->window_ = window;
    self->OnInitDialog();
    // SetFolderChoices has already set the focus, and returning FALSE keeps the dialog manager
    // from moving it to the default control.
    return FALSE;
  }
  // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG, when no object is attached
  // yet.
  if (!self || !g_OutputHost || !g_FormatMgr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_SAVE_OVERWRITE:
          // The switches are taken at each click rather than in Apply, so they are already in the
          // record when OnFormatChanged stores it.
          self->record_.overWrite = Checked(window, IDC_SAVE_OVERWRITE);
          return TRUE;
        case IDC_SAVE_NEXT_SHOW:
          self->record_.nextShow = Checked(window, IDC_SAVE_NEXT_SHOW);
          return TRUE;
        case IDC_SAVE_FOLDER_OPEN:
          self->record_.folderOpen = Checked(window, IDC_SAVE_FOLDER_OPEN);
          return TRUE;
        case IDC_SAVE_ADD_PAGE:
          self->record_.showAddPageDialog = Checked(window, IDC_SAVE_ADD_PAGE);
          return TRUE;
        case IDC_SAVE_DOCUMENTS:
        case IDC_SAVE_PICTURES:
          EnableOther(window, false);
          return TRUE;
        case IDC_SAVE_OTHER:
          EnableOther(window, true);
          return TRUE;
        case IDC_SAVE_FORMAT:
          if (HIWORD(wParam) == CBN_SELCHANGE) self->OnFormatChanged();
          return TRUE;
        case IDC_SAVE_OPTIONS:
          g_FormatMgr->ShowWriterOptions(window, SelectedEntry(window));
          self->ShowOptionsState();
          return TRUE;
        case IDC_SAVE_NAMING:
          EditNaming(window, &self->record_);
          return TRUE;
        case IDC_SAVE_BROWSE: {
          // A folder takes the record's place only once the probe passed it: a browse given up
          // after a refusal leaves the folder that was there.
          std::string folder(FieldText(self->record_.otherLocation));
          while (g_OutputHost->BrowseFolder(window, &folder)) {
            // A refused folder stays in the local variable and is passed to the next browse, so
            // the loop ends either with a folder that works or when the user gives up.
            int32_t error = self->ProbeFolder(folder.c_str());
            if (error == 0) {
              CopyBounded(self->record_.otherLocation, folder);
              SetDlgItemTextA(window, IDC_SAVE_OTHER_LEAF,
                              CFileSaveDlg::GetFolderLeaf(folder.c_str()).c_str());
              break;
            }
            g_OutputHost->ShowError(window, error);
          }
          ShowSelectedSample(window, self->record_);
          return TRUE;
        }
        case IDC_SAVE_HELP:
          g_OutputHost->ShowHelp(window, HELP_FILE_SAVE);
          return TRUE;
      }
      return FALSE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      switch (header->code) {
        case PSN_SETACTIVE:
          self->sheet_->activePage_ = self->kind_;
          // Changing tabs must also change the shared writer table, or this page's list position
          // would be looked up among the other output's writers.
          g_FormatMgr->SelectWriter(static_cast<int>(self->kind_));
          SetSwitches(window, self->record_);
          // Run on every activation because a new writer chosen on the first page can allow or
          // forbid the options on the second.
          self->OnFormatChanged();
          SetWindowLongPtrA(window, DWLP_MSGRESULT, 0);
          return TRUE;
        case PSN_APPLY:
          if (!self->Apply()) {
            // PSNRET_INVALID keeps the sheet open on this page, so the user can correct what Apply
            // refused.
            SetWindowLongPtrA(window, DWLP_MSGRESULT, PSNRET_INVALID);
            return TRUE;
          }
          StoreWindowPosition(GetParent(window));
          SetWindowLongPtrA(window, DWLP_MSGRESULT, PSNRET_NOERROR);
          return TRUE;
        case PSN_RESET:
          StoreWindowPosition(GetParent(window));
          return TRUE;
        case PSN_HELP:
          g_OutputHost->ShowHelp(window, HELP_FILE_SAVE);
          return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

CFileSaveSheet::CFileSaveSheet(HWND owner, bool secondaryAvailable)
    : owner_(owner), secondaryAvailable_(secondaryAvailable) {}

CFileSaveSheet::~CFileSaveSheet() {
  // The pages live until here because DoModal reads their records after the sheet window is gone.
  // A pointer that was never set is null, and deleting it does nothing.
  delete primaryPage_;
  delete secondaryPage_;
}

INT_PTR CFileSaveSheet::DoModal(uint8_t showOnlyWhenAsked, uint8_t askAllowed,
                                const FileSaveRecord& primary, const FileSaveRecord& secondary) {
  if (!g_OutputHost || !g_FormatMgr) return 0;
  // Both records are stored and copied before the test for skipping, so after a skipped sheet the
  // settings and the two getters already give the caller's values.
  g_OutputHost->SetFileSaveSettings(primary);
  g_OutputHost->SetSecondaryFileSaveSettings(secondary);
  primaryRecord_ = primary;
  secondaryRecord_ = secondary;
  if (showOnlyWhenAsked == 1 && (primary.nextShow == 0 || askAllowed == 0)) return 1;
  CopyBounded(primaryWriterName_, FieldText(primary.fileFormat));
  CopyBounded(secondaryWriterName_, FieldText(secondary.fileFormat));
  g_OutputHost->GetFileSaveSettings(&primaryRecord_);
  g_OutputHost->GetSecondaryFileSaveSettings(&secondaryRecord_);
  primaryPage_ = new (std::nothrow) FileSaveDlg(this, primaryRecord_, 0, secondaryAvailable_);
  if (secondaryAvailable_)
    secondaryPage_ = new (std::nothrow) FileSaveDlg(this, secondaryRecord_, 1, true);
  // The nothrow allocations give null on failure, which ends in an error message. A page that was
  // created is still released by the destructor.
  if (!primaryPage_ || (secondaryAvailable_ && !secondaryPage_)) {
    g_OutputHost->ShowError(owner_, kErrorGeneral);
    return 0;
  }
  HINSTANCE resources = g_OutputHost->ResourceInstance();
  PROPSHEETPAGEA pages[2] = {};
  const char* templates[2] = {"UI_FILE_SAVING_PRIMARY", "UI_FILE_SAVING_SECONDARY"};
  FileSaveDlg* objects[2] = {primaryPage_, secondaryPage_};
  int count = secondaryAvailable_ ? 2 : 1;
  for (int i = 0; i < count; ++i) {
    pages[i].dwSize = sizeof pages[i];
    pages[i].dwFlags = PSP_HASHELP;
    pages[i].hInstance = resources;
    pages[i].pszTemplate = templates[i];
    pages[i].pfnDlgProc = &GuardedCallback<&FileSaveDlg::PageProc>::Call;
    pages[i].lParam = reinterpret_cast<LPARAM>(objects[i]);
  }
  // An activeTab of 1 in the primary record opens the first page, and 0 opens the second if there
  // is one. Any other value leads to the second page as well, so with a single page the next line
  // brings 1 back to 0.
  uint32_t first =
      (primaryRecord_.activeTab == 1 || (primaryRecord_.activeTab == 0 && !secondaryPage_)) ? 0 : 1;
  if (first >= static_cast<uint32_t>(count)) first = 0;
  // Set before the sheet opens, so the tab remembered below is valid even if no page is ever
  // activated.
  activePage_ = first;
  std::string caption = g_OutputHost->LoadResString(IDS_FILE_SAVE_SHEET);
  PROPSHEETHEADERA header = {};
  header.dwSize = sizeof header;
  // The configuration sheet's callback gives the sheet its icon and its Help button's text.
  header.dwFlags = PSH_NOAPPLYNOW | PSH_PROPSHEETPAGE | PSH_USECALLBACK;
  header.pfnCallback = g_OutputHost->SheetCallback();
  header.hwndParent = owner_;
  header.hInstance = resources;
  header.pszCaption = caption.c_str();
  header.nPages = static_cast<UINT>(count);
  header.nStartPage = first;
  header.ppsp = pages;
  INT_PTR result = PropertySheetA(&header);
  primaryRecord_ = primaryPage_->Record();
  if (secondaryPage_)
    secondaryRecord_ = secondaryPage_->Record();
  else
    g_OutputHost->GetSecondaryFileSaveSettings(&secondaryRecord_);
  // The two activeTab fields act as a pair: the record of the page last shown gets 1 and the other
  // 0. The choice of the first tab above reads the primary one back.
  primaryRecord_.activeTab = activePage_ == 0 ? 1 : 0;
  secondaryRecord_.activeTab = activePage_ == 1 ? 1 : 0;
  FileSaveRecord stored{};
  if (g_OutputHost->GetFileSaveSettings(&stored)) {
    // The secondary page cannot edit the switches, so both records take them from the stored
    // primary settings and cannot drift apart.
    for (FileSaveRecord* record : {&primaryRecord_, &secondaryRecord_}) {
      record->overWrite = stored.overWrite;
      record->nextShow = stored.nextShow;
      record->folderOpen = stored.folderOpen;
      record->showAddPageDialog = stored.showAddPageDialog;
    }
  }
  g_OutputHost->SetFileSaveSettings(primaryRecord_);
  g_OutputHost->SetSecondaryFileSaveSettings(secondaryRecord_);
  // PropertySheetA gives 0 for Cancel and -1 on failure; both become 0 here.
  return result > 0 ? 1 : 0;
}
