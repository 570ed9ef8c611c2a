/*
 * Makes an activation context from the library's manifest on first use and keeps it in file-level
 * state shared by all UiActivation scopes. The constructor activates it and the destructor undoes
 * that with the saved cookie. After Release the next use makes a new one.
 */
#include "dialogs/activation_context.h"

#include <commctrl.h>

#include <string>

#include "platform/module.h"
#include "util/globals.h"

namespace {
constexpr WORD kManifestResource = 2;  // ISOLATIONAWARE_MANIFEST_RESOURCE_ID
HANDLE context = INVALID_HANDLE_VALUE;
bool tried = false;

HANDLE Context() {
  if (tried) return context;
  // Set before the attempt, so that a failure is remembered too and not repeated for every window.
  tried = true;
  std::string path = ModulePath(g_Instance);
  if (path.empty()) return context;
  ACTCTXA request{};
  request.cbSize = sizeof request;
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = path.c_str();
  request.lpResourceName = MAKEINTRESOURCEA(kManifestResource);
  context = CreateActCtxA(&request);
  return context;
}
}  // namespace

UiActivation::UiActivation() {
  HANDLE handle = Context();
  if (handle != INVALID_HANDLE_VALUE) active_ = ActivateActCtx(handle, &cookie_) != FALSE;
  static bool registered = [] {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    return InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)registered;
}

UiActivation::~UiActivation() {
  // The cookie is valid only if the activation succeeded.
  if (active_) DeactivateActCtx(0, cookie_);
}

bool UiActivation::Available() { return Context() != INVALID_HANDLE_VALUE; }

void UiActivation::Release() {
  if (context != INVALID_HANDLE_VALUE) ReleaseActCtx(context);
  context = INVALID_HANDLE_VALUE;
  tried = false;
}
