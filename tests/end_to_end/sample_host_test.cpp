// The shipped VKUI.dll driven the way a data source drives it: through UIConnectUI and the raw
// table of the user-interface object, by the sample host's own code.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "end_to_end/dist.h"
#include "platform/handles.h"
#include "platform/module.h"
#include "samplehost.h"
#include "support/private_registry.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"
#include "support/windows_under_test.h"
#include "vkui/iui.h"

// Drives VKUI.dll through a failed connection, a normal open and close, a refused scanner and a
// stored setting that needs repair. Two tests leave the whole sequence to SampleHostRun and judge
// it by its report. The others load the library and call UIConnectUI themselves, and the last goes
// on through Open, Close and DeleteThis in that order. Message boxes are modal, so the answers are
// registered before the call that can raise them.
TEST(SampleHost, WithoutItsResourcesTheLibraryHandsOutNothingAndSaysWhy) {
  TempFolder folder;
  ASSERT_TRUE(CopyFileA((DistFolder() + "VKUI.dll").c_str(), (folder / "VKUI.dll").c_str(), FALSE));
  // The temporary folder holds only this one DLL, and the altered search path makes the loader
  // look for dependencies there instead of in the test program's folder.
  UniqueModule ui(
      LoadLibraryExA((folder / "VKUI.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  ASSERT_TRUE(ui);
  auto connect = FindExport<UIConnectUIProc>(ui.Get(), "UIConnectUI");
  ASSERT_NE(connect, nullptr);

  std::string title;
  BoxAnswerer answerer;
  answerer.Expect("Cannot find necessary files. Please re-install the software.", IDOK,
                  [&](HWND box) { title = WindowText(box); });
  // Starting from a non-null value proves that UIConnectUI itself writes null; a pointer left
  // untouched would fail the check.
  IUI* object = reinterpret_cast<IUI*>(1);
  connect(&object);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(title, "ORVEX Scan");
}

TEST(SampleHost, TheUserInterfaceOpensInItsFirstModeAndIsClosedAndDeletedWithoutHarm) {
  PrivateRegistry registry;
  BoxAnswerer answerer;
  // The first run opens full-auto mode, which waits for Start; its window and the notes on the
  // way do not matter here, only that the host opens, closes and unloads the library.
  answerer.AnswerOthersWith(IDOK);
  SampleHostReport report{};
  EXPECT_EQ(SampleHostRun((DistFolder() + "VKUI.dll").c_str(),
                          "Software\\ORVEX\\ORVEX Scan\\VK00A1", 3000, &report),
            0);
  EXPECT_TRUE(report.connected);
  EXPECT_TRUE(report.opened);
  EXPECT_TRUE(report.closed);
  // AnswerOthersWith dismisses unexpected boxes, so a complaint about profiles would go unnoticed
  // unless the collected texts are searched.
  for (const std::string& text : answerer.Seen())
    EXPECT_EQ(text.find("colour profile"), std::string::npos) << "the driver's profiles ship";
}

TEST(SampleHost, AScannerThatRefusesToOpenIsReportedAndClosedWithoutHarm) {
  PrivateRegistry registry;
  TempFolder scanner;
  TempFolder::WriteFile(scanner / "scanner.ini", "[scanner]\nmodel=flatbed\n[refuse]\n0=30\n");
  // The variable belongs to the whole process, so it is cleared after the run to keep later tests
  // off this scanner folder.
  SetEnvironmentVariableA("VK_SCANNER", scanner.Path().c_str());
  BoxAnswerer answerer;
  answerer.Expect("cannot work with the scanner", IDOK);  // code 1: the scanner did not open
  SampleHostReport report{};
  EXPECT_EQ(SampleHostRun((DistFolder() + "VKUI.dll").c_str(),
                          "Software\\ORVEX\\ORVEX Scan\\VK00A1", 3000, &report),
            0);
  SetEnvironmentVariableA("VK_SCANNER", nullptr);
  EXPECT_TRUE(report.connected);
  EXPECT_FALSE(report.opened);
  EXPECT_TRUE(report.closed) << "Close after a refused Open has nothing to unload";
  // Exactly one box: the refusal is reported once, with no second message on closing.
  EXPECT_EQ(answerer.Seen().size(), 1u);
}

TEST(SampleHost, AStoredGammaThatIsNotValidIsReportedInFrontOfTheHostsWindow) {
  PrivateRegistry registry;
  // The store works under the key of the model the virtual flatbed reports.
  const std::string model = "Software\\ORVEX\\ORVEX Scan\\VK0101";
  // Has to be stored before Open, which is where the value is read and the warning raised.
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, model + "\\Configuration", "Gamma", 20);
  UniqueWindow host(CreateWindowExA(0, "STATIC", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                    200, 100, nullptr, nullptr, nullptr, nullptr));
  ASSERT_TRUE(host);
  HWND owner = nullptr;
  BoxAnswerer answerer;
  answerer.Expect("display gamma", IDOK, [&](HWND box) {
    // The owner can only be asked for while the box exists, so it is kept for the comparison after
    // Open returns.
    owner = GetWindow(box, GW_OWNER);
    SaveScreenshot(GetDesktopWindow(), "stored-gamma-warning");
  });
  answerer.AnswerOthersWith(IDOK);
  UniqueModule library(
      LoadLibraryExA((DistFolder() + "VKUI.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  ASSERT_TRUE(library);
  auto connect = FindExport<UIConnectUIProc>(library.Get(), "UIConnectUI");
  ASSERT_NE(connect, nullptr);
  IUI* ui = nullptr;
  connect(&ui);
  ASSERT_NE(ui, nullptr);
  RegistryKeyPath machine{}, user{};
  lstrcpynA(machine.path, model.c_str(), sizeof machine.path);
  lstrcpynA(user.path, model.c_str(), sizeof user.path);
  machine.root = HKEY_LOCAL_MACHINE;
  user.root = HKEY_CURRENT_USER;
  // The pair holds the addresses of both paths, so they have to outlive its use in Open.
  RegistryKeyPair keys{&machine, &user};
  TW_IDENTITY dataSource{}, application{};
  lstrcpynA(dataSource.ProductName, "Virtual Scanner", sizeof dataSource.ProductName);
  lstrcpynA(application.ProductName, "Host", sizeof application.ProductName);
  HostInfo info{};
  lstrcpynA(info.ApplicationName, "Host", sizeof info.ApplicationName);
  // EXPECT rather than ASSERT, so that Close and DeleteThis still run when Open fails.
  EXPECT_TRUE(ui->Open(host.Get(), &keys, &dataSource, &application, nullptr, &info, 0));
  ui->Close();
  ui->DeleteThis(1);
  EXPECT_EQ(owner, host.Get());
  DWORD gamma = 0;
  ASSERT_TRUE(
      PrivateRegistry::GetDword(HKEY_CURRENT_USER, model + "\\Configuration", "Gamma", &gamma));
  // The stored 20 has become 22 under the same user key, so the repair is written back and not
  // merely used for the session.
  EXPECT_EQ(gamma, 22u) << "repaired with the scanner's gamma";
}
