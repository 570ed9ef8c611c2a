#pragma once

// The dialogs of the file output: file naming, file saving (one output, or a sheet with a page
// per output) and the two multi-page prompts.

#include <windows.h>

#include <cstdint>
#include <string>

#include "dialogs/base_dlg.h"
#include "platform/handles.h"
#include "records/file_save.h"

/// Checks a typed prefix: 0, 13 when empty, 12 when it holds a character that a file name
/// cannot (single-byte characters outside double-byte pairs).
int32_t CheckNamePrefix(const char* prefix);
/// The counter digits a stored or typed value stands for: 2 to 6, else 4.
int16_t ValidCounterDigits(int32_t digits);
/// The start number kept for a number of digits: 1 to 10^digits - 1, else 1.
uint32_t ValidStartNumber(uint32_t number, int16_t digits);

class CFileNamingDlg final : public CBaseDlg {
 public:
  explicit CFileNamingDlg(HWND parent) : CBaseDlg(parent) {}
  ~CFileNamingDlg() = default;
  void DeleteThis(uint32_t flags = 1) override { DestroyAs(this, flags); }
  /// 1 OK (record copied back), 2 Cancel or a missing argument.
  INT_PTR DoModal(NamingRecord* naming, const char* extension);
  /// The sample name: file name, a point and the extension; empty when a part fails.
  static void MakeSampleName(const NamingRecord* naming, const char* extension, char* out);
  BOOL OnInitDialog() override;

 private:
  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void ShowSample();
  void OnPrefixEdit(WORD code);
  void OnDateClicked();
  void OnTimeClicked();
  void OnCounterClicked();
  void OnDigitsEdit(WORD code);
  void OnStartEdit(WORD code);
  bool OnOK();
  void StorePosition();
  void EnableCounterControls(bool enable);

  NamingRecord naming_ = {};
  char extension_[260] = {};
  uint32_t prefixCommitted_ = 0;
};

/// The dialog of one output's file-save settings.
class CFileSaveDlg final : public CBaseDlg {
 public:
  explicit CFileSaveDlg(HWND parent) : CBaseDlg(parent) {}
  ~CFileSaveDlg() = default;
  void DeleteThis(uint32_t flags = 1) override { DestroyAs(this, flags); }
  /// 1 OK or skipped, 2 Cancel, 0 when preparing failed.
  INT_PTR DoModal(uint32_t beforeScan, uint32_t allowNextShow);
  /// The part after the last backslash, the whole text when there is none or it ends the text.
  static std::string GetFolderLeaf(const char* folder);
  /// 0, 19 (too long) or 28 (nothing can be created there).
  static int32_t CheckFolder(const char* folder, const char* sampleName,
                             const char* probeName = "1.~tm");
  const FileSaveRecord& Record() const { return record_; }
  BOOL OnInitDialog() override;

 private:
  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void ShowOptionsState();
  void ShowSample();
  int SelectedRow() const;
  void OnFormatChanged();
  void OnOptions();
  void OnFileName();
  void OnBrowse();
  bool OnOK();
  void StorePosition();

  FileSaveRecord record_ = {};
  uint32_t beforeScan_ = 0;
  uint32_t allowNextShow_ = 1;
  std::string documents_;
  std::string pictures_;
};

/// Applies the command line's output choices to a record once per run: 1, 0 without record.
int32_t ApplyCommandLineOutput(FileSaveRecord* record);
/// The extension and writer library of a command-line format number; false for others.
bool GetFormatWriterFiles(uint32_t format, std::string* extension, std::string* library);
/// Puts "Selected Folder" and "Location" in agreement with the special folders.
void ReconcileSelectedFolder(FileSaveRecord* record, const std::string& documents,
                             const std::string& pictures);

class FileSaveDlg;

/// The two-page sheet of office mode's two outputs.
class CFileSaveSheet {
 public:
  CFileSaveSheet(HWND owner, bool secondaryAvailable);
  ~CFileSaveSheet();
  CFileSaveSheet(const CFileSaveSheet&) = delete;
  CFileSaveSheet& operator=(const CFileSaveSheet&) = delete;
  INT_PTR DoModal(uint8_t showOnlyWhenAsked, uint8_t askAllowed, const FileSaveRecord& primary,
                  const FileSaveRecord& secondary);
  void GetPrimaryRecord(FileSaveRecord* record) const { *record = primaryRecord_; }
  void GetSecondaryRecord(FileSaveRecord* record) const { *record = secondaryRecord_; }

 private:
  friend class FileSaveDlg;
  uint32_t activePage_ = 0;
  char primaryWriterName_[260] = {};
  char secondaryWriterName_[260] = {};
  HWND owner_;
  bool secondaryAvailable_;
  FileSaveDlg* primaryPage_ = nullptr;
  FileSaveDlg* secondaryPage_ = nullptr;
  bool positioned_ = false;
  FileSaveRecord primaryRecord_ = {};
  FileSaveRecord secondaryRecord_ = {};
  // The sheet window's icons, kept while the window shows them.
  UniqueIcon bigIcon_;
  UniqueIcon smallIcon_;
};

/// The texts the multi-page prompt can show, by the message ids its callers pass.
enum MultiPagePromptMessage : uint32_t {
  kPromptMessagePageAdded = 5021,
  kPromptMessagePagesWaiting = 5022,
  kPromptMessageFileFull = 5023,
};

/// The multi-page prompt with one of the MultiPagePromptMessage texts.
class CMsgMltPgEditDlg final : public CBaseDlg {
 public:
  explicit CMsgMltPgEditDlg(HWND parent) : CBaseDlg(parent) {}
  ~CMsgMltPgEditDlg() = default;
  void DeleteThis(uint32_t flags = 1) override { DestroyAs(this, flags); }
  uint32_t DoModal(uint32_t messageId);
  BOOL OnInitDialog() override;

 private:
  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  uint32_t messageId_ = 0;
};

/// The continue-scanning prompt; it also ends with 1084 when the scanner's button is pressed.
class CMsgScnContinueDlg final : public CBaseDlg {
 public:
  explicit CMsgScnContinueDlg(HWND parent) : CBaseDlg(parent) {}
  ~CMsgScnContinueDlg() = default;
  void DeleteThis(uint32_t flags = 1) override { DestroyAs(this, flags); }
  uint32_t DoModal();
  BOOL OnInitDialog() override;

 private:
  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  UINT_PTR timer_ = 0;
};
