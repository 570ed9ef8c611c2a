#pragma once

// The part of OutputHost that the shell's utilities and common dialogs already answer. The shell
// derives its host from this one and adds the settings store, the scanner and CUI.

#include "output/upward_calls.h"

class ShellOutputHost : public OutputHost {
 public:
  HINSTANCE ResourceInstance() override;
  HINSTANCE CommandResourceInstance() override;
  std::string LoadResString(uint32_t id) override;
  void ShowError(HWND owner, int32_t code) override;
  int MessageBoxById(HWND owner, uint32_t id, UINT flags) override;
  void ShowFileFormatAlert(HWND owner, uint16_t status) override;
  int ShowWarning(HWND owner, uint32_t messageId) override;
  void ShowHelp(HWND owner, uint32_t context) override;
  bool GetSpecialFolder(int kind, std::string* path) override;
  int32_t ErrorToCode(uint16_t status) override;
};
