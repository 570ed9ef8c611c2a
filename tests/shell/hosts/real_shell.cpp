/*
 * Opens and closes the user interface for tests over a scanner folder of their own. The
 * constructor puts three real creators back into the shared factory, copies the flatbed's files
 * and loads the two libraries. Open and Close then keep g_UI in step with the one live object.
 */
#include "shell/hosts/real_shell.h"

#include "end_to_end/dist.h"
#include "platform/bounded_text.h"
#include "util/globals.h"

// real_ is declared before world_, so it copies the factory before the FakeWorld is constructed.
RealShell::RealShell(const std::string& slot40) : real_(g_ShellFactory) {
  g_ShellFactory.createScanner = real_.createScanner;
  g_ShellFactory.createScanOptions = real_.createScanOptions;
  g_ShellFactory.createSettings = real_.createSettings;
  std::string sample = DistFolder() + "scanners\\flatbed\\";
  CopyFileA((sample + "glass.png").c_str(), (scanner_ / "glass.png").c_str(), FALSE);
  std::string ini = TempFolder::ReadFile(sample + "scanner.ini");
  // With "1,2,3,5;3" the copied ini ends in a [slots] section holding 40=1,2,3,5;3; the sample
  // itself stays untouched.
  if (!slot40.empty()) ini += "\n[slots]\n40=" + slot40 + "\n";
  TempFolder::WriteFile(scanner_ / "scanner.ini", ini);
  SetEnvironmentVariableA("VK_SCANNER", scanner_.Path().c_str());

  library_.Reset(
      LoadLibraryExA((DistFolder() + "VKUI.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  savedInstance_ = g_Instance;
  g_Instance = static_cast<HINSTANCE>(library_.Get());
  resources_.Reset(
      LoadLibraryExA((DistFolder() + "VkRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  g_ResInstance = static_cast<HINSTANCE>(resources_.Get());
}

// This body runs before the members are destroyed, so both globals drop the module handles before
// the modules are released.
RealShell::~RealShell() {
  g_Instance = savedInstance_;
  g_ResInstance = nullptr;
  SetEnvironmentVariableA("VK_SCANNER", nullptr);
}

CUI* RealShell::Open(uint8_t launchByte) {
  CUI* ui = new CUI(1);
  g_UI = ui;
  RegistryKeyPath machine{}, user{};
  CopyBounded(machine.path, "Software\\ORVEX\\ORVEX Scan\\VK00A1");
  machine.root = HKEY_LOCAL_MACHINE;
  user = machine;
  user.root = HKEY_CURRENT_USER;
  RegistryKeyPair keys{&machine, &user};
  TW_IDENTITY identity{};
  HostInfo host{};
  if (ui->Open(nullptr, &keys, &identity, &identity, nullptr, &host, launchByte)) return ui;
  // Close deletes the object and clears g_UI, so a caller that gets null must not call Close
  // again.
  Close(ui);
  return nullptr;
}

void RealShell::Close(CUI* ui) {
  ui->Close();
  ui->DeleteThis(1);
  g_UI = nullptr;
}
