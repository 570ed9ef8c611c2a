#pragma once

// The base of the sections of professional mode's pane: a modeless child dialog that edits the
// pane's scan settings and keeps the enabled state the pane last gave it.

#include <windows.h>

#include <cstdint>

#include "dialogs/base_dlg.h"
#include "records/mode_settings.h"

class CAdvanceMenu;

class CAdvanceBase : public CBaseDlg {
 public:
  CAdvanceBase(HWND parent, CAdvanceMenu* pane, ModeScanSettings* settings)
      : CBaseDlg(parent), settings_(settings), pane_(pane) {}
  void DeleteThis(uint32_t flags = 1) override {
    this->~CAdvanceBase();
    if (flags & 1) ::operator delete(this);
  }

 protected:
  virtual ~CAdvanceBase() = default;

  ModeScanSettings* settings_;
  CAdvanceMenu* pane_;
  BOOL enabled_ = TRUE;
};
