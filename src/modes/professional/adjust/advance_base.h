#pragma once

// The common base of professional mode's sections and adjustment panes: a modeless child dialog of
// the settings pane whose own initialisation every derived dialog supplies.

#include <windows.h>

#include <cstdint>

#include "dialogs/base_dlg.h"

class CAdvanceBase : public CBaseDlg {
 public:
  explicit CAdvanceBase(HWND parent) : CBaseDlg(parent) {}
  BOOL OnInitDialog() override { return FALSE; }

 protected:
  ~CAdvanceBase() = default;
};

/// The deleting destructor of a class that ends a CBaseDlg chain.
#define VK_DELETE_THIS(Class)                      \
  void DeleteThis(uint32_t flags = 1) override {   \
    this->~Class();                                \
    if (flags & 1) ::operator delete(this);        \
  }
