// Image processing's view of the program: the scan engine answers its half; the user-interface
// object, the settings store, the strings and boxes and the preview's marquee control the rest.
#include "dialogs/error_box.h"
#include "imaging/detection/scan_engine_host.h"
#include "preview/marquee/marq_ctl.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "shell/hosts/hosts.h"
#include "shell/ui.h"
#include "util/text.h"

namespace {
class ShellImagingHost final : public ScanEngineImagingHost {
 public:
  bool HasUserInterface() override { return g_UI != nullptr; }
  bool IsColorImage() override { return g_UI && g_UI->IsColorImage(); }
  bool IsMultiPageSave() override { return g_UI && g_UI->IsMultiPageSave(0); }
  bool GetDtrPreviewInfo(DtrPreviewInfo* out) override {
    return g_Settings && out && g_Settings->GetDtrPreviewInfo(out);
  }
  bool SetDtrPreviewInfo(const DtrPreviewInfo& info) override {
    return g_Settings && g_Settings->SetDtrPreviewInfo(&info);
  }
  void ShowError(HWND owner, ErrorCode code) override { ::ShowError(owner, code); }
  void ShowMessage(HWND owner, uint32_t stringId, uint32_t style) override {
    MessageBoxById(owner, stringId, 0, style);
  }
  std::string LoadString(uint32_t stringId) override {
    char text[1024] = {};
    LoadResString(stringId, text, sizeof text);
    return text;
  }
  MarqueeRecord* CurrentMarquee(CMarqCtl* frame) override {
    return frame ? frame->GetCurrentMarquee() : nullptr;
  }
};

ShellImagingHost g_ShellImagingHost;
}  // namespace

void ConnectImagingHost(bool connect) {
  if (connect)
    g_ImagingHost = &g_ShellImagingHost;
  else if (g_ImagingHost == &g_ShellImagingHost)
    g_ImagingHost = nullptr;
}
