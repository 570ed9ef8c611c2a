#pragma once

// The user-interface object over the virtual flatbed with the real scanner proxy, scan options and
// settings store, in a registry of the test's own; the mode dialogs and the other shared objects
// are the shell tests' stand-ins. Opening twice on one RealShell is a restart: the registry stays.

#include <cstdint>
#include <string>

#include "platform/handles.h"
#include "shell/fakes.h"
#include "shell/ui.h"
#include "support/private_registry.h"
#include "support/temp_folder.h"

class RealShell {
 public:
  /// slot40 is the text of the flatbed's mode slot (the mode it demands), empty for none.
  explicit RealShell(const std::string& slot40 = "");
  RealShell(const RealShell&) = delete;
  RealShell& operator=(const RealShell&) = delete;
  ~RealShell();

  /// A new user-interface object, opened with the last argument of Open; null when Open failed
  /// (the object is then closed and deleted already).
  CUI* Open(uint8_t launchByte = 0);
  /// Closes and deletes what Open handed out.
  void Close(CUI* ui);

 private:
  ShellFactory real_;
  FakeWorld world_;
  PrivateRegistry registry_;
  TempFolder scanner_;
  UniqueModule library_;
  UniqueModule resources_;
  HINSTANCE savedInstance_ = nullptr;
};
