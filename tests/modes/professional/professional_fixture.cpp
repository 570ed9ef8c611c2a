/*
 * Plays both the scanner's surroundings and the host program for tests of the professional window.
 * The constructor lays out a scanner folder, names it in the environment and loads the program's
 * libraries into the global instance handles; Open then builds the user interface on top, and
 * Close takes it down again. Pump is the host's message loop: when the scanner reports an image
 * ready it calls RunTransferCycle, which takes, counts and perhaps saves one image. The folder
 * outlives Close, so a test restarts the program by calling Close and Open on one fixture. The
 * user interface, format manager and instance handles are globals, so two fixtures must not be in
 * use at once.
 */
#include "modes/professional/professional_fixture.h"

#include <cstdio>

#include "end_to_end/dist.h"
#include "modes/professional/advance_dlg.h"
#include "modes/professional/advance_menu.h"
#include "platform/bounded_text.h"
#include "shell/ui.h"
#include "shell/upward_calls.h"
#include "util/globals.h"

ProfessionalFixture::ProfessionalFixture(const std::string& model, const std::string& extra,
                                         bool withFiles, const std::string& glass)
    : withFiles_(withFiles), glass_(glass) {
  std::string sample = DistFolder() + "scanners\\" + model + "\\";
  std::string ini;
  if (!glass_.empty()) {
    // The picture passed in replaces the model's own files, and the written ini declares it as 100
    // dpi: a 300 x 200 pixel picture covers 3 x 2 inches of glass.
    TempFolder::WriteFile(scanner / "glass.bmp", glass_);
    ini = "[scanner]\nmodel=" + model + "\ndpi=100\n";
  } else {
    for (const char* picture : {"glass.png", "film.png"})
      CopyFileA((sample + picture).c_str(), (scanner / picture).c_str(), FALSE);
    // The sheets of the feeder, when the model has one.
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((sample + "feeder\\*.*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      TempFolder::MakeFolder(scanner / "feeder");
      do {
        // The pattern also matches "." and "..". In a do-while loop, continue still runs the
        // condition, so the search moves on to the next entry.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        CopyFileA((sample + "feeder\\" + found.cFileName).c_str(),
                  (scanner / ("feeder\\" + std::string(found.cFileName))).c_str(), FALSE);
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
    ini = TempFolder::ReadFile(sample + "scanner.ini");
  }
  // The mode slot asks for professional mode on a first run.
  ini += "\n[slots]\n40=1,2,3,5;1\n" + extra;
  // The extra lines come last and so belong to the slots section, unless they begin with a section
  // header of their own, as "[refuse]\n2=102\n" does.
  TempFolder::WriteFile(scanner / "scanner.ini", ini);
  SetEnvironmentVariableA("VK_SCANNER", scanner.Path().c_str());
  SetEnvironmentVariableA("VK_SCANNER_LOG", (scanner / "calls.log").c_str());
  // The altered search path makes Windows look for the library's own dependencies in its folder
  // rather than in the test program's.
  library_.Reset(
      LoadLibraryExA((DistFolder() + "VKUI.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  savedInstance_ = g_Instance;
  g_Instance = static_cast<HINSTANCE>(library_.Get());
  resources_.Reset(
      LoadLibraryExA((DistFolder() + "VkRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  commandSet_.Reset(
      LoadLibraryExA((DistFolder() + "VkcmRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  g_ResInstance = static_cast<HINSTANCE>(resources_.Get());
  g_CmdResInstance = static_cast<HINSTANCE>(commandSet_.Get());
  g_ShellFactory.createPushEvent = nullptr;
}

ProfessionalFixture::~ProfessionalFixture() {
  // The user interface goes first, while the global handles still name loaded modules; the module
  // members are destroyed only after this body has run.
  Close();
  g_Instance = savedInstance_;
  g_ResInstance = nullptr;
  g_CmdResInstance = nullptr;
  SetEnvironmentVariableA("VK_SCANNER", nullptr);
  SetEnvironmentVariableA("VK_SCANNER_LOG", nullptr);
}

bool ProfessionalFixture::Open() {
  ui_ = new CUI(hosted ? 0 : 1);
  g_UI = ui_;
  RegistryKeyPath machine{}, user{};
  CopyBounded(machine.path, "Software\\ORVEX\\ORVEX Scan\\VK00A1");
  machine.root = HKEY_LOCAL_MACHINE;
  user = machine;
  user.root = HKEY_CURRENT_USER;
  RegistryKeyPair keys{&machine, &user};
  TW_IDENTITY identity{};
  HostInfo host{};
  if (!ui_->Open(nullptr, &keys, &identity, &identity, nullptr, &host, 0)) {
    for (const std::string& text : answerer.Seen()) std::printf("box: %s\n", text.c_str());
    return false;
  }
  if (withFiles_ && g_ShellFactory.createFormatManager) {
    g_ShellFormatMgr = g_ShellFactory.createFormatManager("", 0);
    // A manager that fails to initialize is dropped at once, and the null pointer then makes
    // RunTransferCycle skip the saving.
    if (g_ShellFormatMgr && g_ShellFormatMgr->Initialize(g_Instance) != kErrorNone) {
      g_ShellFormatMgr->DeleteThis();
      g_ShellFormatMgr = nullptr;
    }
  }
  PumpMessages(200ms);
  // False also when the user interface opened in another mode; it then stays open until Close, and
  // Ui() reaches it.
  return Dialog() != nullptr;
}

void ProfessionalFixture::Close() {
  // Makes a second call harmless, since the destructor calls Close again after a test that closed
  // the mode itself.
  if (!ui_) return;
  ui_->Close();
  if (g_ShellFormatMgr) {
    g_ShellFormatMgr->UnloadWriters();
    g_ShellFormatMgr->DeleteWriters();
    g_ShellFormatMgr->DeleteThis();
    g_ShellFormatMgr = nullptr;
  }
  ui_->DeleteThis(1);
  ui_ = nullptr;
  g_UI = nullptr;
}

CAdvanceDlg* ProfessionalFixture::Dialog() const {
  // The cast below holds only for the professional mode's dialog, hence the check of the mode
  // first.
  if (!ui_ || ui_->GetMode() != kModeProfessional) return nullptr;
  return static_cast<CAdvanceDlg*>(ui_->Dialog());
}

CAdvanceMenu* ProfessionalFixture::Pane() const { return Dialog() ? Dialog()->GetMenu() : nullptr; }

HWND ProfessionalFixture::Window() const { return Dialog() ? Dialog()->Window() : nullptr; }

// Looks one level deep: first among the window's direct children, then among the pane's. The first
// child that owns the control wins, and null comes back when none does.
HWND ProfessionalFixture::SectionOf(int control) const {
  HWND found = nullptr;
  auto search = [&](HWND parent) {
    for (HWND child = GetWindow(parent, GW_CHILD); child && !found;
         child = GetWindow(child, GW_HWNDNEXT)) {
      if (GetDlgItem(child, control)) found = child;
    }
  };
  if (!Window()) return nullptr;
  search(Window());
  if (!found && Pane()) search(Pane()->Window());
  return found;
}

void ProfessionalFixture::Choose(int control, int index) {
  // CB_SETCURSEL sends the parent no notification, so the messages that follow have to tell the
  // section about the choice.
  HWND section = SectionOf(control);
  HWND combo = GetDlgItem(section, control);
  SendMessageA(combo, CB_SETCURSEL, index, 0);
  // The order of a click in the opened list.
  for (int code : {CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE})
    SendMessageA(section, WM_COMMAND, MAKEWPARAM(control, code), reinterpret_cast<LPARAM>(combo));
}

// Tests use a condition that is false throughout as a plain wait that keeps messages flowing. The
// condition is tried between drained queues, not after each message, and once more when time is
// up.
bool ProfessionalFixture::Pump(const std::function<bool()>& condition,
                               std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      ShellScanner* device = ui_ ? ui_->Scanner() : nullptr;
      TW_EVENT event{&message, MSG_NULL};
      uint16_t pending = 0;
      bool direct = !hosted && device && device->TakePendingMessage(&pending);
      if (direct) event.TWMessage = pending;
      // A message that the scanner took as its own goes no further. A pending notice is different:
      // it only rode along with this window message, which must still be dispatched.
      if (direct || (!hosted && device && device->ProcessMessage(&event) != TWRC_NOTDSEVENT)) {
        if (event.TWMessage == MSG_XFERREADY) RunTransferCycle();
        if (!direct) continue;
      }
      uint16_t result = ui_ ? ui_->ProcessMessage(&message) : 0;
      if (result == 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
      }
    }
    Sleep(5);
  }
  return condition();
}

// The stand-alone program's transfer cycle, without its main window.
void ProfessionalFixture::RunTransferCycle() {
  TransferStatus status{};
  ui_->GetTransferStatus(&status);
  // The cancelled transfer still counts in transfers_ but not in images_, so a test can tell the
  // two apart.
  if (transfers_ == cancelAtTransfer) {
    ui_->EndTransfer(0, 1);
    ++transfers_;
    ui_->EnableUI(TRUE);
    return;
  }
  // Only the low byte of the result tells success. With two images expected, index 0 leaves 2 - 0
  // - 1 = 1 to come and index 1 leaves 0; a failed transfer leaves none.
  bool ok = (ui_->Transfer() & 0xFF) == 1;
  if (ok) ++images_;
  int32_t toCome =
      ok ? static_cast<int32_t>(status.count) - static_cast<int32_t>(status.index) - 1 : 0;
  ui_->EndTransfer(toCome, ok ? 0 : 1);
  // As the program does: with the photo feeder the mode itself saves between the batch's pages.
  bool photoFeeder = ui_->ScanOptions() && ui_->ScanOptions()->HasSource40000();
  // Saving waits for the last image of a final scan: a pre-scan, or an image with others still to
  // come, writes no file here.
  if (status.preview == 0 && toCome < 1 && g_ShellFormatMgr && !photoFeeder) {
    uint8_t openFolder = 0;
    uint8_t addPage = g_ShellFormatMgr->IsAddPageDialogOn() ? 1 : 0;
    ui_->FileSaveAction(101, &openFolder, addPage, nullptr);
  }
  ++transfers_;
  ui_->EnableUI(TRUE);
}

void ProfessionalFixture::CancelTransfers() {
  ui_->EndTransfer(0, 1);
  ui_->EnableUI(TRUE);
}

bool ProfessionalFixture::Preview() {
  PressButton(Window(), 1025);
  return Pump([&] { return Pane() && !Pane()->Busy() && Pane()->HasPreviewWindow(); });
}

std::string ProfessionalFixture::ScannerLog() const {
  return TempFolder::ReadFile(scanner / "calls.log");
}
