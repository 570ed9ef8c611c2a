#pragma once

// The stand-alone front end: the application identity, the minimised main window, the choice of
// the scanner, the opening of the user interface, the message loop and the transfer cycle.

#include <windows.h>

#include <cstdint>

#include "records/codes.h"
#include "vkui/iui.h"
#include "vkui/twain.h"

class CStandAlone {
 public:
  CStandAlone();
  virtual void DeleteThis();

  ErrorCode Initialize(HINSTANCE caller, const char* commandLine);
  ErrorCode Run(const char* commandLine);
  ErrorCode OpenUI(const char* commandLine);
  void CheckPushEvent(const char* commandLine);
  uint32_t MessageLoop();
  BOOL Finish();
  void DestroyMainWindow();

  HWND MainWindow() const { return mainWindow_; }
  const TW_IDENTITY& AppIdentity() const { return appIdentity_; }
  const TW_IDENTITY& DataSourceIdentity() const { return dsIdentity_; }
  const RegistryKeyPath& UserKey() const { return userKey_; }

  static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static void CALLBACK TimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

 private:
  virtual ~CStandAlone();

  void FillIdentity();
  bool RegisterMainClass();
  bool CreateMainWindow();
  void RunTransferCycle();
  void HandleScannerEvent(uint16_t code);
  void StartTimer();
  void StopTimer();

  HWND mainWindow_ = nullptr;
  TransferStatus transferStatus_{};
  HostInfo hostInfo_{};
  RegistryKeyPair keyPaths_{};
  RegistryKeyPath machineKey_{};
  RegistryKeyPath userKey_{};
  TW_IDENTITY appIdentity_{};
  TW_IDENTITY dsIdentity_{};
  UINT_PTR timerId_ = 0;
  HINSTANCE caller_ = nullptr;
  bool classRegistered_ = false;
};

/// Chooses the scanner: the one whose button launched the program, else the stored one.
class CSelectDSDlg {
 public:
  CSelectDSDlg(HWND parent, TW_IDENTITY* appIdentity, TW_IDENTITY* dsIdentity);
  virtual void DeleteThis();

  ErrorCode DoModal(HINSTANCE caller, const char* commandLine);
  bool SelectFromPushEvent(HINSTANCE caller, const char* commandLine);
  void LoadLastScanner();

 private:
  virtual ~CSelectDSDlg() = default;
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  HWND parent_;
  HWND window_ = nullptr;
  TW_IDENTITY* appIdentity_;
  TW_IDENTITY* dsIdentity_;
};

extern CStandAlone* g_StandAlone;
extern volatile uint32_t g_QuitRequested;   // the loop ends when it is 1
extern volatile uint32_t g_TransferActive;  // 1 while a transfer cycle runs

/// Takes one waiting message of the thread, translates and dispatches it; 0 when none waited.
LRESULT PumpOneMessage();

/// Whether Windows is of the NT line from version 6 on; replaceable for the tests.
extern bool (*g_IsNt6OrLater)();
