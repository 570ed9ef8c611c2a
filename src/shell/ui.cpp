// CUI: construction, the shared objects, opening and closing the user interface.
#include "shell/ui.h"

#include <cstring>
#include <new>
#include <string>

#include "dialogs/error_box.h"
#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "shell/command_line.h"
#include "shell/dialog_calls.h"
#include "shell/hosts/hosts.h"
#include "shell/shared_objects.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/help.h"
#include "vkres/front_end_ids.h"

CUI* g_UI = nullptr;
ShellFormatManager* g_ShellFormatMgr = nullptr;

namespace {
// Stored version numbers whose previews the program no longer restores.
bool IsOldPreviewVersion(uint32_t version) {
  return version < 380 || (version >= 10001 && version <= 38999);
}

// The shared objects are freed by hand, not by a DeleteThisPtr: their DeleteThis reaches into the
// libraries behind them and can run out of memory, and a unique_ptr's reset is noexcept, so that
// failure would end the host instead of reaching the guard of Close or DeleteThis.
template <typename T>
void DeleteOwned(T*& object) {
  if (object) object->DeleteThis();
  object = nullptr;
}
}  // namespace

// The settings store is asked about the run from the moment the object exists: the front end
// makes the store before it opens the user interface.
CUI::CUI(uint32_t standAlone) : standAlone_(standAlone) {
  ConnectSettingsHost(true);
  InstallFaultBox();
}

bool CUI::IsCommandLineJob() const {
  return g_StandAloneOptions &&
         (g_StandAloneOptions->jobFileGiven || g_StandAloneOptions->settingFileGiven);
}

CUI::~CUI() {
  // The scanner proxy goes without being closed: the host is gone.
  DeleteSharedObjects();
  if (dialog_) dialog_->DeleteThis();
  dialog_ = nullptr;
  if (g_UI == this) {
    g_UI = nullptr;
    ConnectScanHost(false);
    ConnectOutputHost(false);
    ConnectSettingsHost(false);
    ConnectImagingHost(false);
    ConnectMarqueeServices(false);
  }
}

IUI* CUI::DeleteThisUnguarded(uint32_t flags) {
  if (flags & 1) {
    IUI* self = this;
    delete this;
    return self;  // the address only, as the interface answers
  }
  // Without bit 0 the object is only emptied: its memory belongs to the caller.
  DeleteSharedObjects();
  if (dialog_) dialog_->DeleteThis();
  dialog_ = nullptr;
  if (g_UI == this) g_UI = nullptr;
  return this;
}

void CUI::DeleteSharedObjects() {
  DeleteOwned(scanner_);
  DeleteOwned(scanOptions_);
  DeleteOwned(settings_);
  if (tables_) tables_->Unload();
  DeleteOwned(tables_);
  if (color_) color_->Unload();
  DeleteOwned(color_);
  DeleteOwned(basicScan_);
}

void CUI::DetectPhotoshopHost() {
  std::string name(FieldText(hostInfo_.ApplicationName));
  photoshopHost_ = !standAlone_ && lstrcmpiA(name.c_str(), "Photoshop") == 0;
}

bool CUI::OpenScanner(HWND parent, TW_IDENTITY* dataSource, TW_IDENTITY* application,
                      DataSourceEntry entry) {
  ShellScanner* scanner =
      g_ShellFactory.createScanner ? g_ShellFactory.createScanner(standAlone_ ? 1 : 0) : nullptr;
  if (!scanner) {
    ShowError(parent, kErrorGeneral);
    return false;
  }
  if (!scanner->LoadAndConnect()) {
    ShowError(parent, kErrorScannerLibrary);
    scanner->DeleteThis();
    return false;
  }
  if (!scanner->Open(parent, dataSource, application, entry)) {
    if (scanner->GetLastError() == 30) ShowError(parent, kErrorResourceLibrary);
    scanner->Close();
    scanner->DeleteThis();
    return false;
  }
  if (!scanner->SetUserInterfaceUp(1)) {
    scanner->Close();
    scanner->DeleteThis();
    return false;
  }
  scanner_ = scanner;
  return true;
}

bool CUI::InitObjects(HWND parent, const RegistryKeyPair* keys, TW_IDENTITY* dataSource,
                      TW_IDENTITY* application, DataSourceEntry entry, HostInfo* hostInfo) {
  parent_ = parent;
  // The stand-alone front end makes the objects before Open: the scan options read their lists'
  // texts through the scan host, so it is connected from here on.
  ConnectScanHost(true);
  ConnectOutputHost(true);
  // The tone tables and colour management: made, then their library loaded.
  auto makeTables = [this](ShellTables*& object, ShellTables* (*create)()) {
    if (object) return true;
    object = create ? create() : nullptr;
    if (!object) {
      ShowError(parent_, kErrorGeneral);
      return false;
    }
    ErrorCode code = object->Initialize();
    if (code != kErrorNone) ShowError(parent_, code);
    return code == kErrorNone;
  };
  if (!makeTables(tables_, g_ShellFactory.createTables)) return false;
  if (!makeTables(color_, g_ShellFactory.createColor)) return false;
  if (!scanner_ && !OpenScanner(parent_, dataSource, application, entry)) return false;
  if (!scanOptions_) {
    scanOptions_ = g_ShellFactory.createScanOptions ? g_ShellFactory.createScanOptions() : nullptr;
    if (!scanOptions_) {
      ShowError(parent_, kErrorGeneral);
      return false;
    }
    if (!scanOptions_->Init()) {
      ShowError(parent_, scanOptions_->GetLastErrorCode());
      return false;
    }
  }
  if (!settings_) {
    const char* name = hostInfo ? hostInfo->ApplicationName : "";
    settings_ = g_ShellFactory.createSettings ? g_ShellFactory.createSettings(keys, name) : nullptr;
    if (!settings_) {
      ShowError(parent_, kErrorGeneral);
      return false;
    }
    if (!InitializeSettings()) return false;
  }
  uint32_t version = 0;
  programVersion_ = ReadProgramVersionNumber(&version) ? version : 0;
  if (!basicScan_) {
    basicScan_ = g_ShellFactory.createBasicScan ? g_ShellFactory.createBasicScan() : nullptr;
    if (!basicScan_) {
      ShowError(parent_, kErrorGeneral);
      return false;
    }
  }
  return true;
}

bool CUI::InitializeSettings() {
  if (settings_->Initialize(standAlone_)) {
    settingsReady_ = true;
    return true;
  }
  ShowError(parent_, kErrorGeneral);
  DeleteOwned(settings_);
  return false;
}

void CUI::CheckStartMode(uint32_t* restore) {
  if (hostInfo_.UseScannerMode != 1) {
    settings_->GetStartMode(&mode_, &hostInfo_);
    return;
  }
  int32_t stored = kModeNone;
  hostInfo_.UseScannerMode = 0;
  settings_->GetStartMode(&stored, &hostInfo_);
  hostInfo_.UseScannerMode = 1;
  settings_->GetStartMode(&mode_, &hostInfo_);
  if (stored != mode_ && mode_ != kModeFullAuto) *restore = 0;
}

void CUI::CheckOldPreview() {
  uint32_t version = 0;
  uint32_t visible = 0;
  settings_->GetVersionNumber(&version);
  settings_->GetPreviewVisible(&visible);
  if (IsOldPreviewVersion(version) && visible == 1) {
    MessageBoxById(nullptr, IDS_OLD_PREVIEW_NOT_RESTORED, 0, MB_ICONWARNING);
    oldPreviewWarned_ = 1;
  }
}

void CUI::PrepareWorkFolder(ConfigurationRecord* record, int32_t activeTab) {
  // Without a stored work path the default one is used, never a folder relative to the current
  // one.
  if (!record->workPath[0]) {
    char temp[MAX_PATH] = {};
    if (GetTempFolder(temp)) {
      CopyBounded(record->workPath, FieldText(temp));
      AppendBounded(record->workPath, "ORVEXWorkTemp");
    }
  }
  // The work folder of this process is the work path followed by the process number.
  if (!record->workPath[0]) return;
  CopyBounded(record->workFolder, FieldText(record->workPath));
  AppendBounded(record->workFolder, GetProcessIdString());
  uint8_t fellBack = 0;
  EnsureWorkFolder(record->workFolder, 1, &fellBack);
  if (fellBack) {
    MessageBoxById(nullptr, IDS_WORK_FOLDER_MOVED, 0, MB_ICONWARNING);
    char temp[MAX_PATH] = {};
    if (GetTempFolder(temp)) {
      CopyBounded(record->workPath, FieldText(temp));
      AppendBounded(record->workPath, "ORVEXWorkTemp");
    }
    CopyBounded(record->workFolder, FieldText(record->workPath));
    AppendBounded(record->workFolder, GetProcessIdString());
    uint8_t ignored = 0;
    EnsureWorkFolder(record->workFolder, 1, &ignored);
  }
  settings_->SetConfiguration(record, activeTab);
}

bool CUI::FillAutoClipSize(ConfigurationRecord* record, int32_t activeTab) {
  if (record->autoClipSize != 0xFFFFFFFFu) return true;
  HGLOBAL list = nullptr;
  if (!scanOptions_->GetAutoClipSizeList(&list)) return true;
  GlobalBlock block(list);
  LockedGlobal<uint32_t> words(block.Get());
  if (!words || block.Size() < 3 * sizeof(uint32_t)) {
    ShowError(nullptr, kErrorGeneral);
    return false;
  }
  record->autoClipSize = words.Data()[2];
  settings_->SetConfiguration(record, activeTab);
  return true;
}

void CUI::CheckColorProfiles(ConfigurationRecord* record) {
  if (!color_ || !color_->IsLoaded()) return;
  bool available = true;
  if (record->sourceProfile[0]) {
    available = color_->IsProfileAvailable(record->sourceProfile);
  } else {
    for (int which = 0; which < 2 && available; ++which) {
      const char* name = scanOptions_->GetProfileNameField(which);
      if (name && name[0]) available = color_->IsProfileAvailable(name);
    }
  }
  if (available && record->targetProfile[0])
    available = color_->IsProfileAvailable(record->targetProfile);
  if (available) return;
  ShowError(parent_, kErrorColorProfile);
  settings_->GetDefaultProfiles(record);
  settings_->SetConfiguration(record, -1);
}

BOOL CUI::OpenUnguarded(HWND parent, const RegistryKeyPair* keys, TW_IDENTITY* dataSource,
                        TW_IDENTITY* application, DataSourceEntry entry, HostInfo* hostInfo,
                        uint8_t pdfLaunch) {
  parent_ = parent;
  if (hostInfo) std::memcpy(&hostInfo_, hostInfo, sizeof hostInfo_);
  DetectPhotoshopHost();
  hostEntry_ = entry;
  pdfLaunchByte_ = pdfLaunch;
  appIdentity_ = application;
  ConnectScanHost(true);
  ConnectOutputHost(true);
  if (!InitObjects(parent, keys, dataSource, application, entry, &hostInfo_) || !settings_)
    return FALSE;
  ConnectImagingHost(true);
  ConnectMarqueeServices(true);
  // A store that the front end made before the model keys were known starts only now.
  if (!settingsReady_ && !InitializeSettings()) return FALSE;

  uint32_t restore = 1;
  CheckStartMode(&restore);
  CheckOldPreview();
  if (scanOptions_->HasSource40000()) {
    scanner_->SetDocumentSource(kSourceFourthKind);
    scanner_->SetFourthSourceOption(0);
  }
  if (IsCommandLineJob())
    scanOptions_->ResetScanEnabled();
  else
    scanOptions_->SetScanEnabled(1, 1);
  if (IsPdfLaunch()) mode_ = kModeOffice;

  SettingsGroup group = kGroupOther;
  switch (mode_) {
    case kModeProfessional:
      group = kGroupProfessional;
      break;
    case kModeHome:
      group = kGroupHome;
      break;
    case kModeOffice:
      group = IsPdfLaunch() ? kGroupOfficePdf : kGroupOffice;
      break;
    default:
      break;
  }
  settings_->SelectSettingGroup(group, 1);

  ConfigurationRecord* record = scanOptions_->Configuration();
  int32_t activeTab = 0;
  settings_->GetConfiguration(record, &activeTab);
  PrepareWorkFolder(record, activeTab);

  FileSaveRecord output{};
  if (settings_->GetFileSaveSettings(&output)) settings_->SetFileSaveSettings(&output, 1, 0);
  FileSaveRecord second{};
  if (settings_->GetSettingFileSaveSettings(&second))
    settings_->SetDualFileSaveSettings(&second, 1);

  if (!FillAutoClipSize(record, activeTab)) return FALSE;
  if (record->colorManagementOff == 1) {
    record->icm = 0;
    settings_->SetConfiguration(record, 0);
  }
  CheckColorProfiles(record);

  if (ErrorCode code = CreateModeDialog(mode_, restore); code != kErrorNone) {
    ShowError(parent_, code);
    return FALSE;
  }
  return TRUE;
}

BOOL CUI::CloseUnguarded() {
  bool knownMode = mode_ == kModeProfessional || mode_ == kModeHome || mode_ == kModeFullAuto ||
                   mode_ == kModeOffice;
  if (settings_ && knownMode) {
    if (!IsPdfLaunch()) settings_->SetStartMode(mode_);
    if (programVersion_ != 0) settings_->SetVersionNumber(programVersion_);
    FileSaveRecord output{};
    if (settings_->GetFileSaveSettings(&output)) settings_->SetFileSaveSettings(&output, 0, 1);
  }
  if (scanner_) scanner_->ResetUserInterfaceUp();
  DestroyModeDialog(mode_);
  if (settings_) {
    bool settingFile = g_StandAloneOptions && g_StandAloneOptions->settingFileGiven;
    settings_->SaveAll(settingFile ? 0 : 1);
  }
  if (scanOptions_) {
    ConfigurationRecord* record = scanOptions_->Configuration();
    std::string workFolder(FieldText(record->workFolder));
    if (settings_) settings_->GetConfiguration(record, nullptr);
    // The work folder itself is not stored; the one this run used is removed.
    if (record->workFolder[0]) workFolder = FieldText(record->workFolder);
    if (!workFolder.empty()) DeleteFolderFiles(workFolder.c_str());
  }
  pdfLaunchByte_ = 0;
  DeleteOwned(scanOptions_);
  if (scanner_) {
    scanner_->Close();
    if (!scanner_->Unload()) return FALSE;
  }
  DeleteSharedObjects();
  settingsReady_ = false;
  ConnectScanHost(false);
  ConnectOutputHost(false);
  ConnectMarqueeServices(false);
  CloseHelpWindows();
  return TRUE;
}
