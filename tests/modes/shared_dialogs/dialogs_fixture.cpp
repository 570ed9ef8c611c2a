/*
 * Builds the surroundings the dialog tests run in and plays the user's part in them. SetUp
 * publishes the resource libraries and a settings store through globals that the dialogs read, and
 * TearDown withdraws them after disconnecting the scanner. The free functions drive controls by
 * message, while RecordedBoxes diverts message boxes for as long as it lives.
 */
#include "modes/shared_dialogs/dialogs_fixture.h"

#include "dialogs/error_box.h"
#include "end_to_end/dist.h"
#include "util/globals.h"

void DialogsTest::SetUp() {
  resources_ =
      LoadLibraryExA((DistFolder() + "VkRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  commandResources_ =
      LoadLibraryExA((DistFolder() + "VkcmRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  g_ResInstance = resources_;
  g_CmdResInstance = commandResources_;
  settingsHost_.moduleFolder = module_.Path();
  TempFolder::MakeFolder(module_ / "ssf");
  RestartStore();
}

void DialogsTest::RestartStore() {
  // The global is cleared and the old store destroyed before the new one opens, so the two never
  // exist together and the new one reads what was kept.
  g_Settings = nullptr;
  store_.reset();
  RegistryKeyPath* none[2] = {nullptr, nullptr};
  store_ = std::make_unique<CSSFRegWrapper>(none, "Host");
  ASSERT_TRUE(store_->Initialize(0));
  g_Settings = store_.get();
}

void DialogsTest::TearDown() {
  Disconnect();
  g_Settings = nullptr;
  store_.reset();
  g_ResInstance = nullptr;
  g_CmdResInstance = nullptr;
  if (resources_) FreeLibrary(resources_);
  if (commandResources_) FreeLibrary(commandResources_);
}

void DialogsTest::StartScanner(const std::string& model, const std::string& extra) {
  ASSERT_TRUE(Start(model, extra));
}

void TypeInto(HWND dialog, int id, const char* text) {
  HWND control = GetDlgItem(dialog, id);
  // The notifications follow the order of real typing, from gaining to losing focus, since a page
  // may restore the old text or clamp the value at different steps.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_SETFOCUS), reinterpret_cast<LPARAM>(control));
  SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_UPDATE), reinterpret_cast<LPARAM>(control));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(control));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(control));
}

void Notify(HWND dialog, int id, int code) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void ChooseRow(HWND dialog, int id, int row) {
  // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so it is sent by hand.
  SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  Notify(dialog, id, CBN_SELCHANGE);
}

namespace {
RecordedBoxes* g_recorded = nullptr;

int WINAPI RecordBox(HWND, const char* text, const char*, UINT) {
  if (!g_recorded) return IDOK;
  g_recorded->texts.push_back(text ? text : "");
  return g_recorded->answer;
}
}  // namespace

RecordedBoxes::RecordedBoxes() {
  // One pointer serves the process, so two of these objects must not overlap.
  g_recorded = this;
  g_MessageBoxA = RecordBox;
}

RecordedBoxes::~RecordedBoxes() {
  g_MessageBoxA = MessageBoxA;
  g_recorded = nullptr;
}
