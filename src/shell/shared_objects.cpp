// The objects the shell owns, made from the real classes of the other folders: each wrapper
// creates its object, keeps the folder's global pointer set while the object lives, and
// forwards the few operations the shell calls.
#include <new>

#include "scanning/device_events.h"
#include "scanning/host_calls.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "shell/shared_objects.h"
#include "shell/ui.h"
#include "util/globals.h"

namespace {
// Owns the CScannerIF it wraps. The private destructor keeps callers from deleting the wrapper
// directly, which would leave the proxy alive and g_ScannerIF set; DeleteThis is the way to end
// both.
class ScannerProxy final : public ShellScanner {
 public:
  explicit ScannerProxy(CScannerIF* proxy) : proxy_(proxy) { g_ScannerIF = proxy; }
  void DeleteThis() override {
    // The global is cleared just when it still names this proxy, so that a wrapper made later,
    // which has put its own proxy there, keeps its pointer when this one goes.
    if (g_ScannerIF == proxy_) g_ScannerIF = nullptr;
    proxy_->DeleteThis(1);
    delete this;
  }
  bool LoadAndConnect() override { return proxy_->LoadAndConnect(); }
  bool Unload() override { return proxy_->Unload(); }
  bool Open(HWND parent, TW_IDENTITY* dataSource, TW_IDENTITY* application,
            DataSourceEntry entry) override {
    return proxy_->Open(parent, dataSource, application, entry);
  }
  bool Close() override { return proxy_->Close(); }
  bool ResetParameters() override { return proxy_->ResetParameters(); }
  uint16_t ProcessMessage(TW_EVENT* event) override {
    return static_cast<uint16_t>(proxy_->ProcessMessage(event));
  }
  bool SetDocumentSource(uint32_t source) override {
    return proxy_->DocumentSource(kIifSet, source);
  }
  bool SetUserInterfaceUp(uint8_t up) override { return proxy_->Capability41(kIifSet, &up); }
  // A reset carries no value, hence the null pointer where the set call above passes the address
  // of its byte.
  bool ResetUserInterfaceUp() override { return proxy_->Capability41(kIifReset, nullptr); }
  bool SetFourthSourceOption(uint8_t value) override {
    return proxy_->Capability67(kIifSet, &value);
  }
  bool GetModelId(uint32_t* model) override { return proxy_->GetModelId(kIifList, model); }
  bool GetCloseRequest(TW_EVENT* event) override { return proxy_->GetCloseRequest(kIifSet, event); }
  uint32_t GetLastError() override { return proxy_->GetLastError(); }
  void UpdateContinueFlag() override { proxy_->UpdateContinueFlag(); }
  // Reads the message straight from the inner object instead of calling through the proxy. It
  // answers false, and leaves code untouched, when there is no inner object or its flag is not
  // set.
  bool TakePendingMessage(uint16_t* code) override {
    IIFObject* inner = proxy_->Inner();
    if (!inner || !(inner->flags & kPendingMessageFlag)) return false;
    *code = inner->pendingMessage;
    // Zeroed once copied, so the same code is not handed out twice.
    inner->pendingMessage = 0;
    return true;
  }

 private:
  ~ScannerProxy() = default;
  CScannerIF* proxy_;
};

// Has the same ownership as ScannerProxy, here with g_ScanInf as the global that the settings host
// and other callers read while the object lives.
class ScanOptions final : public ShellScanOptions {
 public:
  explicit ScanOptions(CScanInf* options) : options_(options) { g_ScanInf = options; }
  void DeleteThis() override {
    if (g_ScanInf == options_) g_ScanInf = nullptr;
    options_->DeleteThis(1);
    delete this;
  }
  bool Init() override { return options_->Init(); }
  ErrorCode GetLastErrorCode() override { return options_->GetLastErrorCode(); }
  void SetLastError(uint32_t error) override { options_->SetLastError(error); }
  bool IsFeederError() override { return options_->IsFeederError(); }
  bool HasSource40000() override { return options_->HasSource40000(); }
  void SetScanEnabled(uint8_t enabled, uint8_t poll) override {
    options_->SetScanEnabled(enabled, poll);
  }
  void ResetScanEnabled() override { options_->ResetScanEnabled(); }
  // Written straight into the options without a check; a negative mode would become a large
  // unsigned code.
  void SetMode(int32_t mode) override { options_->modeCode = static_cast<uint32_t>(mode); }
  // Points into the options object itself: changes through it take effect there, and it must not
  // be used after DeleteThis.
  ConfigurationRecord* Configuration() override { return &options_->configuration; }
  // The handle is cleared first, so a caller does not find an old value in it if the query fails
  // without writing one.
  bool GetAutoClipSizeList(HGLOBAL* block) override {
    *block = nullptr;
    return options_->GetCapability94(block);
  }
  const char* GetProfileNameField(int which) override {
    return options_->GetProfileNameField(static_cast<uint32_t>(which));
  }

 private:
  ~ScanOptions() = default;
  CScanInf* options_;
};

// Owns its event like the other wrappers but publishes no global pointer, so the holder of the
// wrapper is the one route to it.
class PushEvent final : public ShellPushEvent {
 public:
  explicit PushEvent(CPushEvent* event) : event_(event) {}
  void DeleteThis() override {
    // Destroy has to come first, as it is a call on the event object and DeleteThis ends that
    // object's life.
    event_->Destroy();
    event_->DeleteThis(1);
    delete this;
  }
  bool Create(LaunchBlock* block) override { return event_->Create(block); }
  bool Read() override { return event_->Read(); }
  bool GetSourceName(char* name, uint16_t size) override {
    return event_->GetSourceName(name, size);
  }
  uint32_t GetCode() override { return event_->GetCode(); }

 private:
  ~PushEvent() = default;
  CPushEvent* event_;
};

// The scan engine's view of the user-interface object.
class ShellScanHost final : public ScanHost {
 public:
  // g_UI is read afresh at every call, so this host can be connected before the user interface
  // exists and stay connected after it has gone; the answers are then false or 0.
  bool IsStandAlone() override { return g_UI && g_UI->IsStandAloneRun(); }
  bool IsPdfLaunch() override { return g_UI && g_UI->IsPdfLaunch(); }
  bool IsColorImage() override { return g_UI && g_UI->IsColorImage(); }
  bool IsCommandLineJob() override { return g_UI && g_UI->IsCommandLineJob(); }
  uint16_t PollHostEvent() override { return g_UI ? g_UI->PollHostEvent() : 0; }
  // Does not depend on g_UI: the handle is null until the resource libraries are loaded and again
  // after they are freed.
  HMODULE ResourceLibrary() override { return g_ResInstance; }
};
ShellScanHost g_ShellScanHost;
}  // namespace

// The entries are matched to the factory's members by position, so their order must follow the
// declaration of ShellFactory.
ShellFactory g_ShellFactory = {
    &CreateToneTables,
    &CreateColorManagement,
    [](uint8_t standAlone) {
      CScannerIF* proxy = new (std::nothrow) CScannerIF(standAlone);
      // The wrapper's constructor sets g_ScannerIF, and it does not run when the allocation fails,
      // so the proxy deleted below was never published.
      ShellScanner* wrapper = proxy ? new (std::nothrow) ScannerProxy(proxy) : nullptr;
      if (proxy && !wrapper) proxy->DeleteThis(1);
      return wrapper;
    },
    [] {
      CScanInf* options = new (std::nothrow) CScanInf();
      ShellScanOptions* wrapper = options ? new (std::nothrow) ScanOptions(options) : nullptr;
      if (options && !wrapper) options->DeleteThis(1);
      // Null means that either of the two allocations failed; nothing is left behind in both
      // cases.
      return wrapper;
    },
    &CreateSettingsStore,
    &CreateBasicScan,
    &CreateFormatManager,
    [] {
      CPushEvent* event = new (std::nothrow) CPushEvent();
      ShellPushEvent* wrapper = event ? new (std::nothrow) PushEvent(event) : nullptr;
      // Destroy is not called here, unlike in the wrapper's DeleteThis, since Create has not yet
      // been called on this event.
      if (event && !wrapper) event->DeleteThis(1);
      return wrapper;
    },
};

// The host is a static object, so disconnecting just clears the pointer and connecting again needs
// no new allocation.
void ConnectScanHost(bool connect) { g_ScanHost = connect ? &g_ShellScanHost : nullptr; }
