/*
 * Builds a scanner from files in a temporary folder and pumps its messages until the preview ends.
 * The constructor writes the pictures and scanner.ini and sets VK_SCANNER before it loads the
 * proxy, then creates the scan object. RunTransfer works through the global scanner pointer, so a
 * ConnectedScanner must be alive while it runs.
 */
#include "preview_stand_ins.h"

#include "end_to_end/dist.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "vkui/twain.h"

ConnectedScanner::ConnectedScanner(const std::vector<Paper>& paper, const std::string& model,
                                   int dpi, const std::string& settings) {
  std::string sample = DistFolder() + "scanners\\flatbed\\";
  if (paper.empty())
    CopyFileA((sample + "glass.png").c_str(), (folder_ / "glass.png").c_str(), FALSE);
  for (const Paper& p : paper) {
    // The sheets of a feeder lie in a folder of their own.
    size_t folder = p.name.rfind('\\');
    if (folder != std::string::npos)
      CreateDirectoryA((folder_ / p.name.substr(0, folder)).c_str(), nullptr);
    TempFolder::WriteFile(folder_ / p.name, p.bytes);
  }
  std::string ini = model.empty()
                        ? TempFolder::ReadFile(sample + "scanner.ini")
                        : "[scanner]\nmodel=" + model + "\ndpi=" + std::to_string(dpi) + "\n";
  // The log line comes before the settings, because a section opened there, such as "[slots]",
  // would otherwise take it in.
  TempFolder::WriteFile(folder_ / "scanner.ini", ini + "\nlog=calls.log\n" + settings);
  SetEnvironmentVariableA("VK_SCANNER", folder_.Path().c_str());
  g_ScannerIF = new CScannerIF(0);
  if (!g_ScannerIF->LoadAndConnect() || !g_ScannerIF->Open(nullptr, nullptr, nullptr, nullptr))
    return;
  auto* scan = new CScanInf;
  g_ScanInf = scan;
  ready = scan->Init();
  scan->configuration.gamma = 22;  // the configuration's default
}

ConnectedScanner::~ConnectedScanner() {
  // Null when the constructor returned early because the scanner did not open.
  if (g_ScanInf) g_ScanInf->DeleteThis(1);
  g_ScanInf = nullptr;
  g_ScannerIF->Close();
  g_ScannerIF->Unload();
  g_ScannerIF->DeleteThis(1);
  g_ScannerIF = nullptr;
}

bool RunTransfer(CPreviewDlg* dlg) {
  for (int tries = 0; tries < 500 && dlg->EndCode == 0; ++tries) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TW_EVENT event{&message, 0};
      // A message the scanner claims as its own is not dispatched to the windows as well.
      if (g_ScannerIF->ProcessMessage(&event) == TWRC_DSEVENT) {
        if (event.TWMessage == MSG_XFERREADY) g_ScannerIF->Transfer();
        continue;
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(10);
  }
  // An end code still 0 after 500 rounds, at least five seconds, also counts as failure.
  return dlg->EndCode == 256;
}
