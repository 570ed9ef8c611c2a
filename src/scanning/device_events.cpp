// Scanner-button launches: the still-image service's launch information and the scanner-monitor
// program's command-line switches.

#include "scanning/device_events.h"

#include <sti.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/bounded_text.h"
#include "util/text.h"

namespace {
struct EventEntry {
  uint32_t code;
  const char* guid;
};
// Still-image events of Windows 98/ME and 2000, and the scan events of Windows XP and later.
constexpr EventEntry kStiEvents[] = {
    {kButtonScanNavigation, "{7D245E24-56C0-11d1-BED9-00AA002F3325}"},
    {kButtonDpe, "{21538DC0-B49F-11d3-B981-00104B130C19}"},
    {kButtonEmail, "{21538DC1-B49F-11d3-B981-00104B130C19}"},
    {kButtonPdf, "{520C1710-BD4B-4503-95F9-7268B69ABA49}"},
};
constexpr EventEntry kWiaEvents[] = {
    {kButtonScanNavigation, "{A6C5A715-8C6E-11D2-977A-0000F87A926F}"},
    {kButtonDpe, "{FC4767C1-C8B3-48A2-9CFA-2E90CB3D3590}"},
    {kButtonEmail, "{154E27BE-B617-4653-ACC5-0FD7BD4C65CE}"},
    {kButtonPdf, "{A65B704A-7F3C-4447-A75D-8A26DFCA1FDF}"},
};

bool GetVersionInfo(OSVERSIONINFOA* info) {
  info->dwOSVersionInfoSize = sizeof *info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  return GetVersionExA(info) != FALSE;
#pragma GCC diagnostic pop
}

uint32_t WindowsVersionCode(bool collapseNt) {
  OSVERSIONINFOA info{};
  if (!GetVersionInfo(&info)) return kWindowsUnknown;
  if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
    return info.dwMinorVersion < 10 ? kWindows95 : kWindows98;
  if (info.dwPlatformId != VER_PLATFORM_WIN32_NT) return kWindowsUnknown;
  if (info.dwMajorVersion == 3 && info.dwMinorVersion == 51) return kWindowsNt351;
  if (info.dwMajorVersion == 4) return kWindowsNt4;
  if (info.dwMajorVersion >= 5 && collapseNt) return kWindows2000;
  if (info.dwMajorVersion == 5) {
    if (info.dwMinorVersion == 0) return kWindows2000;
    if (info.dwMinorVersion == 1 || info.dwMinorVersion == 2) return kWindowsXp;
    return kWindowsUnknown;
  }
  if (info.dwMajorVersion >= 6) return kWindowsVista;
  return kWindowsUnknown;
}

void CopyField(char* field, size_t size, const std::string& text) {
  CopyBounded(std::span<char>(field, size), text);
}
}  // namespace

uint32_t GetWindowsVersionCode() { return WindowsVersionCode(false); }
uint32_t GetWindowsVersionClass() { return WindowsVersionCode(true); }

CGeneralEvent* CGeneralEvent::DeleteThis(uint32_t flags) {
  if (flags & 1) delete this;
  return this;
}

bool CGeneralEvent::GetSourceName(char* buffer, uint16_t size) {
  if (!buffer || size < sizeof dataSourceName_) return false;
  CopyField(buffer, size, std::string(FieldText(dataSourceName_)));
  return true;
}

// The still-image source.

CStiEvent::~CStiEvent() { Term(); }

bool CStiEvent::Init(LaunchBlock* block) {
  if (!block) return false;
  if (!sti_) {
    char folder[MAX_PATH];
    UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    std::string path = std::string(folder) + "\\STI.DLL";
    sti_.Reset(LoadLibraryA(path.c_str()));
    if (!sti_) return false;
  }
  createInstance_ = reinterpret_cast<CreateInstance>(
      reinterpret_cast<void*>(GetProcAddress(sti_.Get(), "StiCreateInstanceW")));
  if (!createInstance_) return false;
  if (FAILED(createInstance_(block->instance, STI_VERSION_REAL, stillImage_.Receive(), nullptr)) ||
      !stillImage_)
    return false;
  if (!block->commandLine || std::strcmp(block->commandLine, "-x") != 0) return true;
  std::wstring name = WideText(block->appName);
  std::wstring path = WideText(block->appPath);
  return SUCCEEDED(stillImage_->RegisterLaunchApplication(name.data(), path.data()));
}

void CStiEvent::Term() {
  // The service's object goes before the library that made it.
  stillImage_.Reset();
  sti_.Reset();
  createInstance_ = nullptr;
}

bool CStiEvent::Read() {
  if (!stillImage_) return false;
  WCHAR device[STI_MAX_INTERNAL_NAME_LENGTH] = {};
  DWORD eventCode = 0;
  WCHAR eventName[64] = {};
  if (stillImage_->GetSTILaunchInformation(device, &eventCode, eventName) != S_OK) return false;
  BYTE value[256] = {};
  DWORD type = REG_SZ;
  DWORD size = sizeof value - 1;
  if (FAILED(
          stillImage_->GetDeviceValue(device, const_cast<LPWSTR>(L"TwainDS"), &type, value, &size)))
    return false;
  // The device's value may fill its buffer without a terminator.
  value[sizeof value - 1] = 0;
  CopyField(dataSourceName_, sizeof dataSourceName_, reinterpret_cast<const char*>(value));
  std::string event = AnsiText(eventName);
  code_ = kButtonNone;
  uint32_t version = GetWindowsVersionCode();
  if (version == kWindowsUnknown) return false;
  const EventEntry* table =
      version == kWindowsXp || version == kWindowsVista ? kWiaEvents : kStiEvents;
  for (int i = 0; i < 4; ++i) {
    if (lstrcmpiA(table[i].guid, event.c_str()) == 0) {
      code_ = table[i].code;
      break;
    }
  }
  return true;
}

// The scanner-monitor source.

CMonitorEvent::~CMonitorEvent() { Term(); }

bool CMonitorEvent::Init(LaunchBlock* block) {
  if (!block || !block->commandLine || !block->commandLine[0]) return false;
  size_t length = std::strlen(block->commandLine);
  commandLine_.reset(new (std::nothrow) char[length + 1]);
  if (!commandLine_) return false;
  std::memcpy(commandLine_.get(), block->commandLine, length + 1);
  return true;
}

void CMonitorEvent::Term() { commandLine_.reset(); }

bool CMonitorEvent::Read() {
  if (!commandLine_) return false;
  std::string text = commandLine_.get();
  size_t at = text.find('-');
  while (at != std::string::npos) {
    size_t letter = text.find_first_of("lmst", at);
    if (letter == std::string::npos) break;
    size_t blank = text.find(' ', letter);
    size_t next = text.find('-', letter);
    std::string value;
    if (blank != std::string::npos && (next == std::string::npos || blank < next)) {
      value =
          text.substr(blank + 1, next == std::string::npos ? std::string::npos : next - blank - 1);
      size_t first = value.find_first_not_of(' ');
      size_t last = value.find_last_not_of(' ');
      value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
    }
    switch (text[letter]) {
      case 'l':
        CopyField(monitorName_, sizeof monitorName_, value);
        break;
      case 'm':
        CopyField(modelName_, sizeof modelName_, value);
        break;
      case 't':
        CopyField(dataSourceName_, sizeof dataSourceName_, value);
        break;
      case 's':
        code_ = static_cast<uint32_t>(static_cast<int>(std::strtol(value.c_str(), nullptr, 10)));
        break;
      default:
        break;
    }
    at = next;
  }
  return std::strstr(monitorName_, "ORVEX Scanner Monitor") != nullptr;
}

// The owner of one source.

CPushEvent* CPushEvent::DeleteThis(uint32_t flags) {
  if (flags & 1) delete this;
  return this;
}

bool CPushEvent::Create(LaunchBlock* block) {
  uint32_t version = GetWindowsVersionClass();
  if (version == kWindowsUnknown) return false;
  // The still-image service came with Windows 98.
  if (version >= kWindows98 && !source_)
    source_.reset(new (std::nothrow) CStiEvent);
  else
    source_.reset(new (std::nothrow) CMonitorEvent);
  if (!source_) return false;
  return source_->Init(block);
}

bool CPushEvent::Read() { return source_ && source_->Read(); }

bool CPushEvent::GetSourceName(char* buffer, uint16_t size) {
  return source_ && source_->GetSourceName(buffer, size);
}

uint32_t CPushEvent::GetCode() { return source_ ? source_->GetCode() : kButtonNone; }

void CPushEvent::Destroy() {
  if (!source_) return;
  source_->Term();
  source_.reset();
}
