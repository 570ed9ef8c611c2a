#pragma once

// The two modal dialogs of full-auto mode: the alert that comes instead of the mode when the
// scanner offers a source the mode cannot scan from, and the options of the mode.

#include <windows.h>

#include <cstdint>
#include <initializer_list>

#include "dialogs/base_dlg.h"
#include "records/mode_settings.h"
#include "records/option_item.h"

/// The entry of a resolution list that a choice comes to once it is held to the scanner's range,
/// first to its maximum, then to its minimum: the entry of the held value, else the nearest entry
/// within the range. The choice itself when it lies within the range or no entry does.
int HeldResolutionChoice(const OptionItem* items, int count, int choice, int32_t maximum,
                         int32_t minimum);

class CFullAutoAlert final : public CBaseDlg {
 public:
  explicit CFullAutoAlert(HWND parent) : CBaseDlg(parent) {}
  void DeleteThis(uint32_t flags = 1) override { DestroyAs(this, flags); }
  BOOL OnInitDialog() override;
  /// 1 for OK (switch to professional mode), anything else closes.
  INT_PTR DoModal();

 private:
  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

class CFullAutoOption final : public CBaseDlg {
 public:
  CFullAutoOption(HWND parent, FullAutoSettings* settings, uint32_t hasFilm,
                  uint32_t resolutionFixed, uint32_t fixedResolution, uint32_t standAlone);
  void DeleteThis(uint32_t flags = 1) override { DestroyAs(this, flags); }
  void UpdateState() override;
  BOOL OnInitDialog() override;
  /// 1 OK, 2 Cancel, 0 closed from the title bar.
  INT_PTR DoModal();

 private:
  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(int id, int notification);
  void EnableSourceControls(bool fixed);
  void EnableResolutionControls(bool fixed);
  void SelectResolution(int id, uint32_t dpi);
  uint32_t SelectedResolution(int id, uint32_t stored) const;
  void ReadControls();
  /// Hides a row of the window and moves what lies below it up by the distance from the row's
  /// top to the given control's top, so that no empty row is left.
  void RemoveRow(std::initializer_list<int> ids, int nextRowId);
  void Enable(int id, bool enable) const;
  bool Checked(int id) const;

  FullAutoSettings* settings_;
  uint32_t hasFilm_;
  uint32_t resolutionFixed_;
  uint32_t fixedResolution_;
  uint32_t standAlone_;
  uint32_t multiPageOpen_ = 0;
  bool dustRemoval_ = false;
};
