#pragma once

// What the output folder needs from the shell, the settings store and the scanner. The output code
// reaches all of it through one object, set by the shell when the user interface opens, so that the
// upward calls can be counted here and a test can stand in for the rest of the program.

#include <windows.h>

#include <prsht.h>

#include <cstdint>
#include <string>

#include "records/configuration.h"
#include "records/file_save.h"
#include "vkui/writer.h"

/// The dialogs of this folder whose screen positions the settings store keeps.
enum StoredPosition : int {
  kPositionFileSave = 0,  // the file-save dialog and the two-page sheet share one position
  kPositionNaming = 1,
};

class OutputHost {
 public:
  virtual ~OutputHost() = default;

  // Settings store. Every getter answers false when the record cannot be read.
  virtual bool GetFileSaveSettings(FileSaveRecord* record) = 0;
  virtual bool SetFileSaveSettings(const FileSaveRecord& record) = 0;
  /// The secondary output's record (office mode's second image).
  virtual bool GetSecondaryFileSaveSettings(FileSaveRecord* record) = 0;
  virtual bool SetSecondaryFileSaveSettings(const FileSaveRecord& record) = 0;
  /// A writer's option record of WriterOptionKind kind; channel is 0 primary, 1 secondary.
  virtual bool GetFormatOptions(int16_t kind, void* record) = 0;
  virtual bool SetFormatOptions(int16_t kind, const void* record, int channel) = 0;
  virtual bool GetFormatVersion(uint32_t* version) = 0;
  virtual bool SetFormatVersion(uint32_t version) = 0;
  virtual bool GetConfiguration(ConfigurationRecord* record) = 0;
  virtual bool SetConfiguration(const ConfigurationRecord& record) = 0;
  /// The file-manager application's path; false when none is configured.
  virtual bool GetApplication(std::string* path) = 0;
  /// Stored window positions of the dialogs below; the store keeps a window's top-left corner.
  virtual bool GetWindowPosition(int which, POINT* position) = 0;
  virtual void SetWindowPosition(int which, HWND window) = 0;
  /// The scanner's per-user key, under which the writers keep "FFmt".
  virtual bool GetUserKey(std::string* path, HKEY* root) = 0;

  // The user interface (CUI and the shell's utilities).
  virtual bool GetBookSpineCorrection() = 0;
  virtual bool HasOfficeSetting() = 0;  // office mode has a named setting selected
  virtual bool IsThumbnailPreview() = 0;
  virtual bool IsFullAutoMode() = 0;
  virtual bool IsPdfLaunch() = 0;
  virtual HWND GetDialogWindow() = 0;
  /// The folder of VKUI.dll with a trailing backslash: "FFmt", VKMPS.DLL and the book-spine
  /// window sit there.
  virtual std::string LibraryFolder() = 0;
  /// The help file in the language folder chosen for the resource library, else beside the
  /// library.
  virtual std::string LanguageHelpPath() = 0;
  virtual uint32_t GetProgramVersion() = 0;
  virtual HINSTANCE ResourceInstance() = 0;         // VkRes.dll
  virtual HINSTANCE CommandResourceInstance() = 0;  // VkcmRes.dll
  virtual std::string LoadResString(uint32_t id) = 0;
  virtual void ShowError(HWND owner, int32_t code) = 0;
  virtual int MessageBoxById(HWND owner, uint32_t id, UINT flags) = 0;
  /// The file-format alert ("UI_ALERT_FFMTERROR") for a writer status.
  virtual void ShowFileFormatAlert(HWND owner, uint16_t status) = 0;
  /// The warning dialog with a message id; answers the button that ended it.
  virtual int ShowWarning(HWND owner, uint32_t messageId) = 0;
  virtual void ShowHelp(HWND owner, uint32_t context) = 0;
  /// The configuration sheet's property-sheet callback, which every sheet of the program uses:
  /// the program's icon, the Help button's text and no context-help button.
  virtual PFNPROPSHEETCALLBACK SheetCallback() = 0;
  /// The folder browser over folder; true on OK.
  virtual bool BrowseFolder(HWND owner, std::string* folder) = 0;
  /// A special folder: 1 documents, 2 pictures, 3 desktop; false when the computer has none.
  virtual bool GetSpecialFolder(int kind, std::string* path) = 0;
  /// A folder on a network drive, or a network path that lists entries on a remote volume.
  virtual bool IsRemoteFolder(const char* path) = 0;
  virtual int32_t ErrorToCode(uint16_t status) = 0;
  /// The stand-alone command line's output choices (prefix, start number, folder, format), or
  /// false when the run brought none.
  struct CommandLineOutput {
    std::string prefix;
    int32_t startNumber = -1;  // -1 when not given
    std::string folder;
    uint32_t format = 0;
    bool leaveAlone = false;  // the run was told to leave the output settings alone
  };
  virtual bool GetCommandLineOutput(CommandLineOutput* output) = 0;
  /// Marks the command line's choices as taken over for this run.
  virtual void MarkCommandLineApplied() = 0;

  // The scanner.
  /// The capabilities the output side reaches, by their slot in the scanner-access interface.
  enum CapabilitySlot : uint32_t {
    kSlotOrientation = 12,    // first value 1 or 3: the long side runs across
    kSlotScannerText = 28,    // the target profile's name, up to 130 bytes handed to the writer
    kSlotGammaRange = 55,     // a range record of the output gamma
    kSlotPrintMatching = 56,  // set off when the writers do the colour management
    kSlotSizeLimits = 105,    // 1 means the scanner imposes no image-size limits
    kSlotWriterValue = 125,   // a byte the scanner keeps for the writers
  };
  /// A capability of the scanner-access interface by its slot: message 0 list, 2 get, 3 set. For
  /// a list of values, data receives the first value; a range record arrives whole.
  virtual bool ScannerCapability(uint32_t slot, uint32_t message, void* data, uint32_t size) = 0;
  /// Hands the scanner-access interface an empty message; answers the event code it reports.
  virtual uint32_t PollScannerEvent() = 0;
  /// Switches the scanner's own button on or off.
  virtual void SetScanEnabled(bool enabled) = 0;
  virtual bool GetContinueFlag() = 0;
  virtual void SetContinueFlag(bool flag) = 0;
  /// The work folder in use (the configuration's, with the process id), made usable; moved is set
  /// when it had to be moved to the temporary folder.
  virtual bool GetWorkFolder(std::string* folder, bool* moved) = 0;
};

/// Set by the shell when the user interface opens, null otherwise.
extern OutputHost* g_OutputHost;

/// Switches the scanner's button off for the life of a modal window and restores it to the state
/// of the mode dialog's Scan button afterwards.
class ScanButtonPause {
 public:
  ScanButtonPause();
  ScanButtonPause(const ScanButtonPause&) = delete;
  ScanButtonPause& operator=(const ScanButtonPause&) = delete;
  ~ScanButtonPause();
};
