// The output folder's view of the program: the settings store, the user-interface object, the
// shell's utilities and the scanner, as the shell answers it while the user interface is open.
#include "output/upward_calls.h"

#include <shlobj.h>

#include <cctype>
#include <cstring>
#include <string>

#include "dialogs/browse_dlg.h"
#include "dialogs/error_box.h"
#include "dialogs/message_dlg.h"
#include "modes/common/config/config_dlg.h"
#include "platform/bounded_text.h"
#include "platform/delete_this.h"
#include "platform/guard.h"
#include "platform/module.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "shell/command_line.h"
#include "shell/shared_objects.h"
#include "shell/ui.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/help.h"
#include "util/text.h"

namespace {
ShellSettings* Settings() { return g_UI ? g_UI->Settings() : nullptr; }

class ShellOutputHost final : public OutputHost {
 public:
  bool GetFileSaveSettings(FileSaveRecord* record) override {
    return Settings() && Settings()->GetFileSaveSettings(record);
  }
  // The run's record changes in the store's cache; the registry receives it when the user
  // interface closes. It is stored without its format's option section: a changed record then
  // tells the named settings that the one chosen no longer holds, so that it is not picked again
  // at the next start over what the user has just chosen.
  bool SetFileSaveSettings(const FileSaveRecord& record) override {
    return Settings() && Settings()->SetFileSaveSettings(&record, 0, 0);
  }
  bool GetSecondaryFileSaveSettings(FileSaveRecord* record) override {
    return Settings() && Settings()->GetSettingFileSaveSettings(record);
  }
  bool SetSecondaryFileSaveSettings(const FileSaveRecord& record) override {
    return Settings() && Settings()->SetDualFileSaveSettings(&record, 0);
  }
  bool GetFormatOptions(int16_t kind, void* record) override {
    return SettingsFormatOptions(kind, record, false, 0);
  }
  bool SetFormatOptions(int16_t kind, const void* record, int channel) override {
    return SettingsFormatOptions(kind, const_cast<void*>(record), true, channel);
  }
  bool GetFormatVersion(uint32_t* number) override { return SettingsFormatVersion(number, false); }
  bool SetFormatVersion(uint32_t number) override { return SettingsFormatVersion(&number, true); }
  bool GetConfiguration(ConfigurationRecord* record) override {
    return Settings() && Settings()->GetConfiguration(record, nullptr);
  }
  bool SetConfiguration(const ConfigurationRecord& record) override {
    // The lock is never stored: the scan options' record carries it, with the choice it forces,
    // to the configuration sheet and to the scans of this run.
    if (g_ScanInf) {
      ConfigurationRecord& current = g_ScanInf->configuration;
      current.colorManagementOff = record.colorManagementOff;
      if (record.colorManagementOff == 1) current.icm = 0;
    }
    return Settings() && Settings()->SetConfiguration(&record, -1);
  }
  bool GetApplication(std::string* path) override { return SettingsApplication(path); }
  bool GetWindowPosition(int which, POINT* position) override {
    return SettingsWindowPosition(which, position);
  }
  void SetWindowPosition(int which, HWND window) override {
    StoreSettingsWindowPosition(which, window);
  }
  bool GetUserKey(std::string* path, HKEY* root) override { return SettingsUserKey(path, root); }

  bool GetBookSpineCorrection() override { return g_UI && g_UI->GetBookSpineCorrection(); }
  // The first entry of the list, the current unnamed settings, has the identifier 0: only a
  // named setting keeps the output record from being stored.
  bool HasOfficeSetting() override {
    uint32_t id = 0;
    return g_UI && g_UI->GetOfficeSettingId(&id) && id != 0;
  }
  bool IsThumbnailPreview() override {
    uint32_t type = kPreviewNormal;
    return g_UI && g_UI->GetPreviewType(&type) && type == kPreviewThumbnail;
  }
  bool IsFullAutoMode() override { return g_UI && g_UI->GetMode() == kModeFullAuto; }
  bool IsPdfLaunch() override { return g_UI && g_UI->IsPdfLaunch(); }
  HWND GetDialogWindow() override { return g_UI ? g_UI->GetDialogWindow() : nullptr; }
  std::string LibraryFolder() override { return ModuleFolder(g_Instance); }
  std::string LanguageHelpPath() override { return ::LanguageHelpPath(); }
  uint32_t GetProgramVersion() override { return g_UI ? g_UI->GetProgramVersion() : 0; }
  HINSTANCE ResourceInstance() override { return g_ResInstance; }
  HINSTANCE CommandResourceInstance() override { return g_CmdResInstance; }
  std::string LoadResString(uint32_t id) override {
    char text[256] = {};
    ::LoadResString(id, text, sizeof text);
    return text;
  }
  void ShowError(HWND owner, int32_t code) override { ::ShowError(owner, code); }
  int MessageBoxById(HWND owner, uint32_t id, UINT flags) override {
    return ::MessageBoxById(owner, id, 0, flags);
  }
  void ShowFileFormatAlert(HWND owner, uint16_t status) override {
    ShowAlertFileFormatDialog(owner, static_cast<int16_t>(status));
  }
  int ShowWarning(HWND owner, uint32_t messageId) override {
    DeleteThisPtr<CMsgWarningDlg> warning(new (std::nothrow) CMsgWarningDlg(owner));
    if (!warning) return IDCANCEL;
    return static_cast<int>(warning->DoModal(messageId));
  }
  void ShowHelp(HWND, uint32_t context) override { ::ShowHelp(context); }
  PFNPROPSHEETCALLBACK SheetCallback() override {
    return &GuardedCallback<&CConfigDlg::PropSheetCallback>::Call;
  }
  bool BrowseFolder(HWND owner, std::string* folder) override {
    DeleteThisPtr<CBrowseExDlg> browser(new (std::nothrow) CBrowseExDlg(owner));
    if (!browser) return false;
    char path[MAX_PATH] = {};
    CopyBounded(path, *folder);
    bool chosen = browser->Browse(path) == 1;
    if (chosen) *folder = path;
    return chosen;
  }
  bool GetSpecialFolder(int kind, std::string* path) override {
    int csidl = kind == 1 ? CSIDL_PERSONAL : kind == 2 ? CSIDL_MYPICTURES : CSIDL_DESKTOPDIRECTORY;
    char buffer[MAX_PATH] = {};
    if (!GetSpecialFolderPath(buffer, csidl)) return false;
    *path = buffer;
    return true;
  }
  bool IsRemoteFolder(const char* path) override { return ::IsRemoteFolder(path); }
  int32_t ErrorToCode(uint16_t status) override {
    return CUI::ErrorToCode(static_cast<int16_t>(status));
  }
  bool GetCommandLineOutput(CommandLineOutput* output) override {
    const StandAloneOptions* options = g_StandAloneOptions;
    if (!options || !options->anyOption) return false;
    output->prefix = options->prefixGiven ? std::string(FieldText(options->prefix)) : "";
    output->startNumber =
        options->startNumberGiven ? static_cast<int32_t>(options->startNumber) : -1;
    output->folder = options->folderGiven ? std::string(FieldText(options->folder)) : "";
    output->format = options->formatNumber;
    output->leaveAlone = options->outputChoicesTaken != 0;
    return true;
  }
  void MarkCommandLineApplied() override {
    if (g_StandAloneOptions) g_StandAloneOptions->outputChoicesTaken = 1;
  }

  bool ScannerCapability(uint32_t slot, uint32_t message, void* data, uint32_t size) override {
    return ForwardCapability(slot, message, data, size);
  }
  uint32_t PollScannerEvent() override { return g_UI ? g_UI->PollHostEvent() : 0; }
  void SetScanEnabled(bool enabled) override {
    if (g_ScanInf) static_cast<CScanInf*>(g_ScanInf)->SetScanEnabled(enabled ? 1 : 0, 1);
  }
  bool GetContinueFlag() override { return g_ScannerIF && g_ScannerIF->GetContinueFlag(); }
  void SetContinueFlag(bool flag) override {
    if (g_ScannerIF) g_ScannerIF->SetContinueFlag(flag ? 1 : 0);
  }
  bool GetWorkFolder(std::string* folder, bool* moved) override {
    if (!g_ScanInf) return false;
    ConfigurationRecord& record = g_ScanInf->configuration;
    char path[MAX_PATH] = {};
    CopyBounded(path, FieldText(record.workFolder));
    uint8_t fellBack = 0;
    EnsureWorkFolder(path, 1, &fellBack);
    *moved = false;
    if (fellBack) {
      // An unusable work folder gives way to one in the temporary folder, kept for later runs;
      // on the temporary folder's own drive there is no way out and the folder stays as it is.
      char temp[MAX_PATH] = {};
      auto drive = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
      CopyBounded(path, FieldText(record.workFolder));
      if (GetTempFolder(temp) && drive(temp[0]) != drive(path[0])) {
        CopyBounded(record.workPath, FieldText(temp));
        AppendBounded(record.workPath, "ORVEXWorkTemp");
        CopyBounded(record.workFolder, FieldText(record.workPath));
        AppendBounded(record.workFolder, GetProcessIdString());
        if (Settings()) Settings()->SetConfiguration(&record, -1);
        CopyBounded(path, FieldText(record.workFolder));
        uint8_t ignored = 0;
        EnsureWorkFolder(path, 1, &ignored);
        *moved = true;
      }
    }
    *folder = path;
    return true;
  }

 private:
  // The few capabilities that the output side reads or sets, by their slot; a buffer too small
  // for the slot's value is refused rather than overrun.
  static bool ForwardCapability(uint32_t slot, uint32_t message, void* data, uint32_t size) {
    if (!g_ScannerIF || !data) return false;
    switch (slot) {
      case kSlotOrientation:  // the orientation of the image-size limits
        return size >= sizeof(uint32_t) &&
               g_ScannerIF->Rotation(message, reinterpret_cast<IifValue>(data));
      case kSlotScannerText:
        return size >= kScannerTextBytes &&
               g_ScannerIF->TargetProfileName(message, static_cast<char*>(data));
      case kSlotGammaRange:
        return size >= sizeof(RangeRecord) &&
               g_ScannerIF->Gamma(message, static_cast<RangeRecord*>(data));
      case kSlotPrintMatching:
        return g_ScannerIF->PrintMatching(message, static_cast<uint8_t*>(data));
      case kSlotSizeLimits:
        return size >= sizeof(uint32_t) &&
               g_ScannerIF->Capability105(message, reinterpret_cast<IifValue>(data));
      case kSlotWriterValue:
        return g_ScannerIF->Capability125(message, data);
      default:
        return false;
    }
  }
  static constexpr uint32_t kScannerTextBytes = 130;
};

ShellOutputHost g_ShellOutputHost;
}  // namespace

void ConnectOutputHost(bool connect) { g_OutputHost = connect ? &g_ShellOutputHost : nullptr; }
