#pragma once

// Device events: whether a scanner button started the program, which scanner and which button,
// through the still-image service or the scanner-monitor program's command line.

#include <unknwn.h>
#include <windows.h>

#include <cstdint>
#include <memory>

#include "platform/com_ptr.h"
#include "platform/delete_this.h"
#include "platform/handles.h"
#include "records/codes.h"

struct IStillImageW;

/// What the front end tells the event sources about itself.
struct LaunchBlock {
  char appName[64];  // for the still-image registration
  char appPath[260];
  char* commandLine;  // or null
  HINSTANCE instance;
};

/// Windows version classes.
enum WindowsVersion : uint32_t {
  kWindowsUnknown = 0,
  kWindowsNt351 = 1,
  kWindowsNt4 = 2,
  kWindows95 = 4,
  kWindows98 = 5,  // and ME
  kWindows2000 = 6,
  kWindowsXp = 7,
  kWindowsVista = 8,  // and later
};

/// The WindowsVersion of the running system.
uint32_t GetWindowsVersionCode();
/// Like GetWindowsVersionCode, but kWindows2000 for every NT version from 5.0 on.
uint32_t GetWindowsVersionClass();

class CGeneralEvent {
 public:
  CGeneralEvent() = default;
  CGeneralEvent(const CGeneralEvent&) = delete;
  CGeneralEvent& operator=(const CGeneralEvent&) = delete;
  virtual CGeneralEvent* DeleteThis(uint32_t flags);
  virtual bool Init(LaunchBlock* block) = 0;
  virtual void Term() = 0;
  virtual bool Read() = 0;
  /// The data source that the event names; false when the buffer cannot hold a name.
  virtual bool GetSourceName(char* buffer, uint16_t size);
  virtual uint32_t GetCode() { return code_; }  // a ButtonCode

 protected:
  virtual ~CGeneralEvent() = default;
  uint32_t code_ = kButtonNone;
  char dataSourceName_[34] = {};
};

class CStiEvent final : public CGeneralEvent {
 public:
  CStiEvent() = default;
  bool Init(LaunchBlock* block) override;
  void Term() override;
  bool Read() override;

 private:
  ~CStiEvent() override;
  using CreateInstance = HRESULT(WINAPI*)(HINSTANCE, DWORD, IStillImageW**, IUnknown*);
  CreateInstance createInstance_ = nullptr;
  UniqueModule sti_;
  ComPtr<IStillImageW> stillImage_;
};

class CMonitorEvent final : public CGeneralEvent {
 public:
  CMonitorEvent() = default;
  bool Init(LaunchBlock* block) override;
  void Term() override;
  bool Read() override;

 private:
  ~CMonitorEvent() override;
  char monitorName_[64] = {};
  char modelName_[34] = {};
  std::unique_ptr<char[]> commandLine_;
};

/// Chooses and owns one event source for one question of the front end.
class CPushEvent {
 public:
  CPushEvent() = default;
  CPushEvent(const CPushEvent&) = delete;
  CPushEvent& operator=(const CPushEvent&) = delete;
  virtual CPushEvent* DeleteThis(uint32_t flags);

  bool Create(LaunchBlock* block);
  bool Read();
  bool GetSourceName(char* buffer, uint16_t size);
  uint32_t GetCode();
  void Destroy();

 protected:
  virtual ~CPushEvent() { Destroy(); }

 private:
  DeleteThisPtr<CGeneralEvent> source_;
};
