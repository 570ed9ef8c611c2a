// The plug-in object and the library's exports.

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "refusal_switch.h"
#include "tool_windows.h"
#include "vkui/imagecontrol.h"

#define VK_PLUGIN_EXPORT extern "C" __declspec(dllexport)

namespace {

// Filled in by DllMain on process attach. The window class and the tool windows are registered and
// created with this handle, not with the instance that InitializePlugIn receives.
HINSTANCE g_Module = nullptr;
// What InitializePlugIn answers; a host's failure path is tried by setting it beforehand.
uint32_t g_StartupResult = kPlugInOk;

// Keeps at most one window of each tool kind. A slot may hold the handle of a window that is
// already gone, so the methods test it with IsWindow before using it.
class PlugIn final : public ImageControlPlugIn {
 public:
  explicit PlugIn(CHostInterface* host) : host_(host) {}
  // Does nothing because g_PlugIn owns the object, which is deleted in FinalizePlugIn or by the
  // next InitializePlugIn.
  void Release() override {}
  uint32_t OpenWindow(uint32_t kind, HWND owner, HWND* window, const POINT* position) override;
  void CloseWindow(uint32_t kind) override;
  void Refresh() override;
  uint32_t PreTranslateMessage(MSG* message) override;
  void CloseAll();
  CHostInterface* Host() const { return host_; }
  uint32_t RefreshCount() const { return refreshCount_; }

 private:
  HWND* Slot(uint32_t kind);

  // Borrowed from InitializePlugIn and never deleted here. Each tool window gets the same pointer.
  CHostInterface* host_;
  HWND tone_ = nullptr;
  HWND imageControl_ = nullptr;
  HWND levels_ = nullptr;
  HWND palette_ = nullptr;
  uint32_t refreshCount_ = 0;
};

PlugIn* g_PlugIn = nullptr;

HWND* PlugIn::Slot(uint32_t kind) {
  switch (kind) {
    case kToolToneCorrection:
      return &tone_;
    case kToolImageControl:
      return &imageControl_;
    case kToolLevelAdjustment:
      return &levels_;
    case kToolColorPalette:
      return &palette_;
    default:
      return nullptr;
  }
}

uint32_t PlugIn::OpenWindow(uint32_t kind, HWND owner, HWND* window, const POINT* position) {
  HWND* slot = Slot(kind);
  // The position is required even when the window is already open, although only a new window uses
  // it.
  if (!slot || !window || !position) return kPlugInBadArgument;
  // A window that is open already comes to the front where it is.
  if (*slot && IsWindow(*slot)) {
    ShowWindow(*slot, SW_SHOWNORMAL);
    SetForegroundWindow(*slot);
    *window = *slot;
    return kPlugInOk;
  }
  *slot = CreateToolWindow(kind, owner, *position, host_, g_Module);
  if (!*slot) return kPlugInNoResource;
  *window = *slot;
  return kPlugInOk;
}

// The slot is emptied before DestroyWindow runs, so a call that comes back in while the window is
// going down finds it closed already.
void PlugIn::CloseWindow(uint32_t kind) {
  HWND* slot = Slot(kind);
  if (!slot || !*slot) return;
  HWND window = *slot;
  *slot = nullptr;
  if (IsWindow(window)) DestroyWindow(window);
}

void PlugIn::Refresh() {
  // Counts each notice, even when no window is open to be redrawn.
  ++refreshCount_;
  for (HWND window : {tone_, imageControl_, levels_, palette_}) {
    if (window && IsWindow(window)) RefreshToolWindow(window);
  }
}

// The tool windows are not dialogs, so Tab, access keys and Enter work only if the host passes its
// messages through here. A result of 1 means the message has been handled and must not be
// dispatched again.
uint32_t PlugIn::PreTranslateMessage(MSG* message) {
  if (!message) return 0;
  for (HWND window : {tone_, imageControl_, levels_, palette_}) {
    if (window && IsWindow(window) && (message->hwnd == window || IsChild(window, message->hwnd)) &&
        IsDialogMessageA(window, message)) {
      return 1;
    }
  }
  return 0;
}

void PlugIn::CloseAll() {
  for (uint32_t kind :
       {kToolToneCorrection, kToolImageControl, kToolLevelAdjustment, kToolColorPalette}) {
    CloseWindow(kind);
  }
}

}  // namespace

VK_PLUGIN_EXPORT uint32_t __cdecl GetPlugInVersion() { return 0x00010000; }

VK_PLUGIN_EXPORT uint32_t __cdecl InitializePlugIn(CHostInterface* host,
                                                   ImageControlPlugIn** plugIn, HINSTANCE instance,
                                                   uint32_t one) {
  (void)instance;
  (void)one;
  if (!host || !plugIn) return kPlugInBadArgument;
  if (g_StartupResult != kPlugInOk) return g_StartupResult;
  if (uint32_t refused = kPlugInNoMemory; refusal::Asked("InitializePlugIn", &refused))
    return refused;
  if (!RegisterToolClass(g_Module)) return kPlugInNoResource;
  // A second start replaces the object, so a pointer handed out earlier becomes invalid.
  delete g_PlugIn;
  g_PlugIn = new PlugIn(host);
  *plugIn = g_PlugIn;
  return kPlugInOk;
}

VK_PLUGIN_EXPORT uint32_t __cdecl FinalizePlugIn() {
  // The windows go first, while the object that knows their handles still exists. Without a
  // plug-in the call still succeeds.
  if (g_PlugIn) g_PlugIn->CloseAll();
  delete g_PlugIn;
  g_PlugIn = nullptr;
  return kPlugInOk;
}

/// Sets what the next InitializePlugIn answers (0 succeeds).
VK_PLUGIN_EXPORT void __cdecl SetStartupResult(uint32_t result) { g_StartupResult = result; }

/// The host the plug-in was started with, so that its operations can be driven directly; null
/// before InitializePlugIn.
VK_PLUGIN_EXPORT CHostInterface* __cdecl CurrentHost() {
  return g_PlugIn ? g_PlugIn->Host() : nullptr;
}

/// How often the host told the plug-in of a change.
VK_PLUGIN_EXPORT uint32_t __cdecl RefreshCount() { return g_PlugIn ? g_PlugIn->RefreshCount() : 0; }

static_assert(std::is_same_v<decltype(&GetPlugInVersion), GetPlugInVersionFunction>);

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_Module = instance;
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    // The class names a window procedure inside this library, so it must not outlive the module.
    UnregisterToolClass(instance);
  }
  return TRUE;
}
