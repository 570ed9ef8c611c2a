// The proxy's own operations: loading and connecting the library, the feed flag and the continue
// condition of multi-page runs.

#include "scanning/scanner_if.h"

#include <string>

#include "platform/module.h"
#include "scanning/scan_base.h"

CScannerIF* g_ScannerIF = nullptr;

namespace {
HMODULE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<const char*>(&ThisModule), &module);
  return module;
}
}  // namespace

CScannerIF::CScannerIF(uint8_t mode) : mode_(mode) {}

bool CScannerIF::BeginDocumentFeed(uint32_t message, uint8_t* on) {
  if (!inner_) return false;
  bool answer = inner_->BeginDocumentFeed(message, on);
  if (answer) feedActive_ = 1;
  return answer;
}

bool CScannerIF::EndDocumentFeed(uint32_t message, uint8_t* on) {
  if (!feedActive_ || !inner_) return false;
  bool answer = inner_->EndDocumentFeed(message, on);
  if (answer) feedActive_ = 0;
  return answer;
}

bool CScannerIF::LoadAndConnect() {
  std::string path = ModulePath(ThisModule());
  if (path.empty()) return false;
  size_t slash = path.find_last_of('\\');
  path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "VkUtwb.dll";
  library_.Reset(LoadLibraryByPath(path));
  if (!library_) return false;
  auto connect = FindExport<IFConnectIFProc>(library_.Get(), "IFConnectIF");
  if (!connect) return false;  // the library stays loaded until Unload
  return connect(mode_, &inner_) != FALSE;
}

bool CScannerIF::Unload() {
  if (library_) {
    library_.Reset();
    // Answers kept for the life of the library belong to the scanner it talked to.
    CScanBase::ForgetProcessValues();
  }
  return true;
}

IIF* CScannerIF::DeleteThis(uint32_t flags) {
  Unload();
  if (flags & 1) delete this;
  return this;
}

bool CScannerIF::CheckContinueCondition() {
  uint8_t flatbed = 0;
  uint8_t duplex = 0;
  uint32_t pagesToCome = 1;
  if (!Capability126(kIifList, &flatbed)) flatbed = 0;
  if (!Capability127(kIifList, &duplex)) duplex = 0;
  bool read = Capability128(kIifGet, &pagesToCome);
  return read && pagesToCome == 0 && duplex == 0 && flatbed != 0;
}

void CScannerIF::UpdateContinueFlag() {
  if (continue_) continue_ = CheckContinueCondition() ? 1 : 0;
}
