// The stand-alone front end: identity, main window, scanner choice and the opening of the user
// interface.
#include "shell/stand_alone.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "dialogs/error_box.h"
#include "platform/bounded_text.h"
#include "platform/delete_this.h"
#include "platform/guard.h"
#include "platform/handles.h"
#include "platform/module.h"
#include "shell/command_line.h"
#include "shell/shared_objects.h"
#include "shell/ui.h"
#include "shell/upward_calls.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/text.h"
#include "util/units.h"
#include "vkres/front_end_ids.h"
#include "vkres/shell_pictures.h"
#include "vkres/shell_strings.h"

// Takes the stand-alone program from its start to its open user interface and down again.
// Initialize prepares identity, settings store, main window and scanner name; OpenUI builds on
// these, sets the registry keys by scanner model, reads the command line, makes the format manager
// and opens the interface. DestroyMainWindow removes the window, its class and the format manager.
// Initialize must come first, since OpenUI passes on the window and the identities it filled. The
// window procedure communicates through the two flags below and g_ShellFormatMgr.
CStandAlone* g_StandAlone = nullptr;
volatile uint32_t g_QuitRequested = 0;
volatile uint32_t g_TransferActive = 0;

// Held in a changeable pointer, so the answer can be swapped at run time. Version 6.1 passes and
// 5.1 does not. Newer systems may report 6.2 to a program without a matching manifest, which still
// passes. An unreadable version counts as older.
bool (*g_IsNt6OrLater)() = [] {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExA(&version)) return false;
#pragma GCC diagnostic pop
  return version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 6;
};

namespace {
constexpr DWORD kMainWindowStyle = WS_MINIMIZE | WS_CAPTION | WS_SYSMENU;
constexpr char kRegistryProduct[] = "Software\\ORVEX\\ORVEX Scan\\";
constexpr int kTrimmedCaptionCharacters = 5;

void LoadCaption(char* buffer, int size) {
  // The fallback matters because the caption also serves as the window class name, which must not
  // be empty.
  if (LoadResString(IDS_PRODUCT_CAPTION, buffer, size) <= 0)
    CopyBounded(std::span<char>(buffer, size), "ORVEX Scan");
}

// The still-image registration and the launch information name the program that was started.
LaunchBlock MakeLaunchBlock(HINSTANCE caller, const char* commandLine) {
  LaunchBlock block{};
  LoadCaption(block.appName, sizeof block.appName);
  CopyBounded(block.appPath, ModulePath(caller));
  // The block borrows the text, and the cast only fits it to the field's type, so the command line
  // must outlive the block.
  block.commandLine = const_cast<char*>(commandLine);
  block.instance = caller;
  return block;
}
}  // namespace

CStandAlone::CStandAlone() {
  // The settings store holds on to these pointers into this object, so the object has to outlive
  // the store.
  keyPaths_.machineKey = &machineKey_;
  keyPaths_.userKey = &userKey_;
  // The globals may still carry values from an earlier run in the same process, so each run starts
  // by resetting them.
  g_ShellFormatMgr = nullptr;
  g_QuitRequested = 0;
  g_TransferActive = 0;
}

CStandAlone::~CStandAlone() {
  delete g_StandAloneOptions;
  g_StandAloneOptions = nullptr;
}

void CStandAlone::DeleteThis() { delete this; }

void CStandAlone::FillIdentity() {
  appIdentity_ = {};
  appIdentity_.Id = 0;
  appIdentity_.Version.MajorNum = 1;
  appIdentity_.Version.MinorNum = 0;
  appIdentity_.Version.Language = 13;  // TWLG_USA
  appIdentity_.Version.Country = 1;    // TWCY_USA
  CopyBounded(appIdentity_.Version.Info, "TWAIN I/F 1.00");
  appIdentity_.ProtocolMajor = 2;
  appIdentity_.ProtocolMinor = 1;
  // The sum of 0x1, 0x2 and 0x20000000. The last flag marks the program as a TWAIN 2 application.
  appIdentity_.SupportedGroups = 0x20000003;  // DG_CONTROL, DG_IMAGE, DF_APP2
  CopyBounded(appIdentity_.Manufacturer, "VOSKE ORVEX Corp.");
  LoadCaption(appIdentity_.ProductFamily, sizeof appIdentity_.ProductFamily);
  LoadCaption(appIdentity_.ProductName, sizeof appIdentity_.ProductName);
  hostInfo_ = {};
  // This name becomes both window class and window title, and DestroyMainWindow unregisters the
  // class by it, so it must not change in between.
  LoadCaption(hostInfo_.ApplicationName, sizeof hostInfo_.ApplicationName);
}

bool CStandAlone::RegisterMainClass() {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = &GuardedCallback<&CStandAlone::WndProc>::Call;
  windowClass.hInstance = g_Instance;
  // Without the resource module the icon stays null and Windows shows its default one.
  HICON icon =
      g_CmdResInstance ? LoadIconA(g_CmdResInstance, MAKEINTRESOURCEA(IDI_PROGRAM)) : nullptr;
  windowClass.hIcon = icon;
  windowClass.hIconSm = icon;
  windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = hostInfo_.ApplicationName;
  // Remembered so that DestroyMainWindow unregisters the class only if this object registered it.
  classRegistered_ = RegisterClassExA(&windowClass) != 0;
  return classRegistered_;
}

bool CStandAlone::CreateMainWindow() {
  std::string caption(FieldText(hostInfo_.ApplicationName));
  // The last five characters are left out of the measured width: "ORVEX Scan" has ten, so five are
  // measured. A caption of five or fewer gives 0 here, where a plain unsigned subtraction could
  // wrap round to a huge length.
  size_t shown =
      caption.size() > kTrimmedCaptionCharacters ? caption.size() - kTrimmedCaptionCharacters : 0;
  SIZE extent{};
  WindowDc screen(nullptr);
  // Without a screen context the extent stays zero and the window gets the system's minimum width.
  if (screen.Get())
    GetTextExtentPoint32A(screen.Get(), caption.c_str(), static_cast<int>(shown), &extent);
  int width = extent.cx + GetSystemMetrics(SM_CXMIN);
  int height = GetSystemMetrics(SM_CYMIN);
  // Puts the window on the bottom edge of the primary screen: with a height of 1080 and a window
  // of 40, top is 1040.
  int top = GetSystemMetrics(SM_CYSCREEN) - height;
  mainWindow_ =
      CreateWindowExA(0, hostInfo_.ApplicationName, hostInfo_.ApplicationName, kMainWindowStyle, 0,
                      top, width, height, nullptr, nullptr, g_Instance, nullptr);
  if (!mainWindow_) return false;
  if (HMENU menu = GetSystemMenu(mainWindow_, FALSE)) {
    // Removing the menu entries does not stop such commands from arriving by other ways, which is
    // why WndProc also swallows maximise and restore.
    for (UINT command : {SC_SIZE, SC_MAXIMIZE, SC_RESTORE, SC_MOVE})
      DeleteMenu(menu, command, MF_BYCOMMAND);
  }
  ShowWindowEx(mainWindow_, SW_MINIMIZE);
  SetActiveWindow(mainWindow_);
  return true;
}

ErrorCode CStandAlone::Initialize(HINSTANCE caller, const char* commandLine) {
  caller_ = caller;
  FillIdentity();
  g_ShellFormatMgr = nullptr;
  ShellSettings* settings =
      g_ShellFactory.createSettings
          ? g_ShellFactory.createSettings(&keyPaths_, hostInfo_.ApplicationName)
          : nullptr;
  // A missing factory function and a failed creation end alike, before a window or class exists
  // that would need removing.
  if (!settings) return kErrorGeneral;
  // Has to precede the scanner choice, because LoadLastScanner reads the stored name through
  // g_UI->Settings().
  if (g_UI) g_UI->AdoptSettings(settings);

  // Options left by an earlier run are released first; deleting null is harmless on the first one.
  delete g_StandAloneOptions;
  g_StandAloneOptions = new (std::nothrow) StandAloneOptions{};
  if (!g_StandAloneOptions) return kErrorGeneral;

  if (!RegisterMainClass()) return kErrorReported;
  if (!CreateMainWindow()) {
    // No window exists here, but the class is already registered and has to go.
    DestroyMainWindow();
    return kErrorReported;
  }

  DeleteThisPtr<CSelectDSDlg> select(new (std::nothrow)
                                         CSelectDSDlg(mainWindow_, &appIdentity_, &dsIdentity_));
  ErrorCode result = select ? select->DoModal(caller, commandLine) : kErrorGeneral;
  // The dialog object holds the main window as its parent, so it is released before that window
  // may be destroyed.
  select.reset();
  if (result != kErrorNone) DestroyMainWindow();
  return result;
}

// A scanner button takes precedence: the command line is looked at only if no push event could be
// read. A button with any other code also counts as an event, so the launch stays plain even when
// the command line names a format.
void CStandAlone::CheckPushEvent(const char* commandLine) {
  uint32_t candidate = kLaunchPlain;
  bool fromButton = false;
  if (DeleteThisPtr<ShellPushEvent> event{
          g_ShellFactory.createPushEvent ? g_ShellFactory.createPushEvent() : nullptr}) {
    LaunchBlock block = MakeLaunchBlock(caller_, commandLine);
    if (event->Create(&block) && event->Read()) {
      fromButton = true;
      uint32_t code = event->GetCode();
      if (code == kButtonScanNavigation) candidate = kLaunchFormatOrButton;
      if (code == kButtonPdf) candidate = kLaunchScanToPdf;
    }
  }
  std::string_view line = commandLine ? commandLine : "";
  if (!fromButton && line.find_first_not_of(" \t") != std::string_view::npos) {
    // Only the options are read here: the stored settings are not known yet. Any valid command
    // line counts, also one that names no option of its own.
    StandAloneOptions options{};
    char format[MAX_PATH] = {};
    // strtol reads leading digits only, so "12x" counts as 12 and an empty format as 0. An invalid
    // command line leaves the launch plain; reporting it is left to the full parse in OpenUI.
    if (ReadCommandLineOptions(line, &options, nullptr, format, nullptr))
      candidate = static_cast<int>(std::strtol(format, nullptr, 10)) == kFormatPdf
                      ? kLaunchScanToPdf
                      : kLaunchFormatOrButton;
  }
  if (g_UI) g_UI->SetLaunchKind(candidate);
}

ErrorCode CStandAlone::OpenUI(const char* commandLine) {
  CheckPushEvent(commandLine);
  // The scan options read their texts, and the format manager's channels find their writers,
  // through the hosts, which must be there before Open connects them again.
  ConnectScanHost(true);
  ConnectOutputHost(true);
  if (!g_UI->InitObjects(mainWindow_, &keyPaths_, &dsIdentity_, &appIdentity_, nullptr,
                         &hostInfo_)) {
    g_UI->Close();
    return kErrorReported;
  }

  uint32_t model = 0;
  // With no scanner, or one that does not answer, the model is 0 and the key becomes VK0000.
  if (!g_UI->Scanner() || !g_UI->Scanner()->GetModelId(&model)) model = 0;
  char modelKey[32];
  // The mask keeps 16 bits, so the key has exactly four hexadecimal digits: 0x12C gives VK012C and
  // 0x10909 gives VK0909.
  std::snprintf(modelKey, sizeof modelKey, "VK%04X", model & 0xFFFFu);
  std::string path = std::string(kRegistryProduct) + modelKey;
  machineKey_.root = HKEY_LOCAL_MACHINE;
  CopyBounded(machineKey_.path, path);
  userKey_.root = HKEY_CURRENT_USER;
  CopyBounded(userKey_.path, path);
  ShellSettings* settings = g_UI->Settings();
  // The store already points at these records, but it copies the user's path only in SetKeys, so
  // the call is needed after the paths change. It also precedes the parsing and the configuration
  // read below, which both use the store.
  if (settings) settings->SetKeys(&keyPaths_);

  char format[MAX_PATH] = {};
  uint32_t language = 0;
  CommandLineResult parsed = ParseCommandLine(commandLine ? commandLine : "", settings,
                                              g_StandAloneOptions, format, &language);
  if (parsed == kCommandLineNoMemory) {
    g_UI->Close();
    return kErrorGeneral;
  }
  if (parsed != kCommandLineEmpty && parsed != kCommandLineValid) {
    g_UI->Close();
    return kErrorReported;
  }
  if (g_StandAloneOptions && g_StandAloneOptions->callerWindowGiven)
    EnableWindow(g_StandAloneOptions->callerWindow, FALSE);

  // Null for the tab means that only the record is wanted.
  if (settings && g_UI->ScanOptions())
    settings->GetConfiguration(g_UI->ScanOptions()->Configuration(), nullptr);
  // A launch for PDF overrides the format of the command line. This must happen before the format
  // manager is made, because its constructor takes the text.
  if (g_UI->IsPdfLaunch()) CopyBounded(format, "4");

  g_ShellFormatMgr = g_ShellFactory.createFormatManager
                         ? g_ShellFactory.createFormatManager(format, language)
                         : nullptr;
  if (!g_ShellFormatMgr) {
    ShowError(nullptr, kErrorGeneral);
    g_UI->Close();
    return kErrorGeneral;
  }
  if (ErrorCode code = g_ShellFormatMgr->Initialize(g_Instance); code != kErrorNone) {
    ShowError(nullptr, code);
    g_ShellFormatMgr->DeleteThis();
    // Cleared so that a later DestroyMainWindow does not release the manager a second time.
    g_ShellFormatMgr = nullptr;
    g_UI->Close();
    return code;
  }
  if (g_StandAloneOptions && g_StandAloneOptions->formatGiven) {
    char extension[MAX_PATH] = {};
    char library[MAX_PATH] = {};
    // The number is kept only if the manager names a writer for it: "2" becomes 2 when one is
    // found and 0 otherwise. Extension and library are needed just for the call.
    g_StandAloneOptions->formatNumber =
        g_ShellFormatMgr->GetForcedFormatWriter(extension, library)
            ? static_cast<uint16_t>(static_cast<int>(std::strtol(format, nullptr, 10)))
            : 0;
  }

  if (g_UI->Open(mainWindow_, &keyPaths_, &dsIdentity_, &appIdentity_, nullptr, &hostInfo_, 0))
    return kErrorNone;
  // Undoes the start in reverse: writers, manager, then interface. The writers go first, as they
  // can be reached only through the manager.
  g_ShellFormatMgr->UnloadWriters();
  g_ShellFormatMgr->DeleteThis();
  g_ShellFormatMgr = nullptr;
  g_UI->Close();
  return kErrorReported;
}

// Each part checks its own state, so this can follow a start that stopped halfway and can be
// called twice.
void CStandAlone::DestroyMainWindow() {
  if (mainWindow_) {
    ShowWindowEx(mainWindow_, SW_HIDE);
    DestroyWindow(mainWindow_);
    mainWindow_ = nullptr;
  }
  // The class goes with its window, so that a second run in the same process registers it again.
  if (classRegistered_) UnregisterClassA(hostInfo_.ApplicationName, g_Instance);
  classRegistered_ = false;
  if (g_ShellFormatMgr) {
    g_ShellFormatMgr->DeleteWriters();
    g_ShellFormatMgr->DeleteThis();
    g_ShellFormatMgr = nullptr;
  }
}

LRESULT CALLBACK CStandAlone::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_WINDOWPOSCHANGED: {
      if (!g_IsNt6OrLater()) break;
      // Moving the window raises this message again; the second one only passes.
      static bool moving = false;
      if (moving) return 0;
      moving = true;
      RECT rect{};
      GetWindowRect(window, &rect);
      // The new corner is the old one negated: a minimised window that Windows parked at -32000,
      // -32000 goes to 32000, 32000. SWP_NOSIZE is not given, so the zeros for width and height
      // are requested as well.
      SetWindowPos(window, nullptr, -rect.left, -rect.top, 0, 0,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
      moving = false;
      // Returning without DefWindowProcA means that WM_SIZE and WM_MOVE, which it derives from
      // this message, are not sent.
      return 0;
    }
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command itself: 0xF122, from a double click on the
      // title, must still match SC_RESTORE, 0xF120.
      switch (wParam & 0xFFF0) {
        case SC_MAXIMIZE:
        case SC_RESTORE:
        case SC_DEFAULT:
          return 0;
        default:
          break;
      }
      break;
    case WM_POWERBROADCAST:
      if (wParam == PBT_APMQUERYSUSPEND && g_TransferActive == 1) {
        // Bit 0 tells whether the user may be asked. Without it the suspend is refused silently,
        // as a message box could wait with nobody there to answer.
        if (lParam & 1) MessageBoxById(window, IDS_SUSPEND_REFUSED, 0, 0);
        return BROADCAST_QUERY_DENY;
      }
      break;
    case WM_CLOSE:
      // Closing only raises the flag. Passing the message to DefWindowProcA would destroy the
      // window at once, while mainWindow_ still names it.
      g_QuitRequested = 1;
      return 1;
    case WM_ENDSESSION:
      SendToMonitorWindow(message, wParam, lParam);
      // The system ends the program once every window has answered, maybe in the middle of a
      // scan: an image begun must not stay as an empty or partial file.
      if (wParam && g_ShellFormatMgr) g_ShellFormatMgr->AbandonScan();
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

CSelectDSDlg::CSelectDSDlg(HWND parent, TW_IDENTITY* appIdentity, TW_IDENTITY* dsIdentity)
    : parent_(parent), appIdentity_(appIdentity), dsIdentity_(dsIdentity) {}

void CSelectDSDlg::DeleteThis() { delete this; }

bool CSelectDSDlg::SelectFromPushEvent(HINSTANCE caller, const char* commandLine) {
  DeleteThisPtr<ShellPushEvent> event(
      g_ShellFactory.createPushEvent ? g_ShellFactory.createPushEvent() : nullptr);
  if (!event) return false;
  LaunchBlock block = MakeLaunchBlock(caller, commandLine);
  // Each step needs the one before it, and a failure at any of them sends DoModal on to the stored
  // scanner with the identity unchanged.
  if (!event->Create(&block) || !event->Read()) return false;
  char name[34] = {};
  if (!event->GetSourceName(name, sizeof name)) return false;
  // dsIdentity_ points into CStandAlone, so the name written here is the one OpenUI later gives to
  // the user interface.
  CopyBounded(dsIdentity_->ProductName, FieldText(name));
  return true;
}

void CSelectDSDlg::LoadLastScanner() {
  ShellSettings* settings = g_UI ? g_UI->Settings() : nullptr;
  char name[34] = {};
  // Without settings or a stored name, ProductName stays as it was.
  if (settings && settings->GetProductName(name, sizeof name))
    CopyBounded(dsIdentity_->ProductName, FieldText(name));
}

INT_PTR CALLBACK CSelectDSDlg::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  // DoModal passes this object as the dialog's parameter, which arrives as lParam in WM_INITDIALOG
  // and in no other message; hence the early return above.
  auto* self = reinterpret_cast<CSelectDSDlg*>(lParam);
  SetWindowLongPtrA(dialog, DWLP_USER, lParam);
  self->window_ = dialog;
  self->LoadLastScanner();
  // The stored scanner is taken at once; the dialog ends before it is ever shown.
  EndDialog(dialog, static_cast<INT_PTR>(wParam));
  return FALSE;
}

ErrorCode CSelectDSDlg::DoModal(HINSTANCE caller, const char* commandLine) {
  // A scanner named by the pressed button decides the choice, and the stored one is not read.
  if (SelectFromPushEvent(caller, commandLine)) return kErrorNone;
  INT_PTR result = DialogBoxParamA(g_ResInstance, "UI_SELECT_DS", parent_,
                                   &GuardedCallback<&CSelectDSDlg::DialogProc>::Call,
                                   reinterpret_cast<LPARAM>(this));
  return result == IDCANCEL ? kErrorCancelled : kErrorNone;
}
