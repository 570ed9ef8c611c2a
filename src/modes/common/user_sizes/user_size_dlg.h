#pragma once

// The two dialogs in which the user names, stores and deletes sizes of his own: output sizes
// (CTargetDlg, professional and home mode) and document sizes (CSourceDlg, office mode). Both
// change the scan options' user list in place; the caller stores the whole list afterwards,
// whatever the end code:
//
//     CTargetDlg dialog(window, &CurrentSettings());
//     if (dialog.DoModal() == IDOK && dialog.GetResult() != -1) ... take the chosen size
//     g_Settings->DeleteTargetSizes(mode); ... SetTargetSizeCount, SetTargetSize
//
// The unit arithmetic of both sits in free functions below so that it can be checked without a
// window.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/base_dlg.h"
#include "records/mode_settings.h"
#include "records/size_entries.h"

template <typename Item>
struct OptionList;

/// Decimals shown for a LengthUnit: none for pixels, one for millimetres, two for inches.
int UnitPrecision(uint32_t unit);
/// The value as the dialogs show it in the unit.
std::string FormatForUnit(double value, uint32_t unit);

/// The limits of a document size, in millimetres and inches.
struct SourceSizeLimits {
  double minWidthMm = 25.4, maxWidthMm = 297.0, minHeightMm = 25.4, maxHeightMm = 420.0;
  double minWidthInch = 1.0, maxWidthInch = 11.7, minHeightInch = 1.0, maxHeightInch = 16.54;
  /// The value clamped for a dimension (width when true) in unit 1 (millimetres) or any other
  /// unit (inches).
  double ClampSize(double value, bool width, uint32_t unit) const;
};

/// What both dialogs share: the controls, the editing flag and the end of the dialog.
class CUserSizeDlg : public CBaseDlg {
 public:
  void DeleteThis(uint32_t flags = 1) override {
    this->~CUserSizeDlg();
    if (flags & 1) ::operator delete(this);
  }
  /// 1 OK, 2 Cancel, 0 closed by the window's close command.
  INT_PTR DoModal();
  /// The user-list index selected when OK or Cancel was pressed; -1 for none or the close command.
  int32_t GetResult() const { return result_; }

 protected:
  explicit CUserSizeDlg(HWND parent) : CBaseDlg(parent) {}
  virtual ~CUserSizeDlg() = default;

  virtual const char* TemplateName() const = 0;
  /// The place where the dialog was last closed; false when none is stored.
  virtual bool StoredPosition(int32_t* x, int32_t* y) = 0;
  virtual void StorePosition() = 0;
  virtual void ShowSelectedSize() = 0;
  virtual void CommitSizeEdit(int id) = 0;
  virtual void CommitName() = 0;
  virtual void UpdateSaveButton() = 0;
  virtual void OnSave() = 0;
  virtual void OnDelete() = 0;
  virtual void OnUnitChanged() = 0;
  /// Whether the size edits take whole numbers only (the target dialog in pixels).
  virtual bool IntegerSizes() const { return false; }

  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(int id, int code);
  void UpdateListButtons();
  /// Disables Save, moving the focus to the name when Save held it.
  void EnableSave(bool enable);
  std::string Text(int id) const;
  void SetText(int id, const std::string& text);
  int32_t Selection() const;
  void FocusName();
  /// Asks question 4050 or 4051 about the name; true for OK.
  bool Confirm(uint32_t stringId, const char* name);
  /// The end of both initialisations: empty size edits, the buttons, the stored place and the
  /// focus on the name.
  void FinishInit();

  // The list operations both dialogs share, for either kind of user list.
  /// The selected entry of the list, or null.
  template <typename Entry>
  Entry* SelectedEntry(OptionList<Entry>* list) const;
  /// The place of a save under the name: the entry of that name, after the user agreed to
  /// replace it, or a new one at the end; -1 when the user keeps the old one or there is no room.
  template <typename Entry>
  int32_t PlaceForName(OptionList<Entry>* list, const char* name, bool* added);
  /// Shows the entry just saved at the place, selected.
  void ShowSaved(int32_t at);
  /// Removes the selected entry, after asking, from the list and the list box; false when
  /// nothing was removed.
  template <typename Entry>
  bool RemoveSelected(OptionList<Entry>* list);
  /// After a removal: the work entry's name and empty sizes when the list is empty (with the
  /// focus on the name), else the newly selected entry.
  void ShowAfterRemoval(bool empty, const char* newName);

  int32_t result_ = -1;
  bool editing_ = true;
};

class CTargetDlg final : public CUserSizeDlg {
 public:
  CTargetDlg(HWND parent, ModeScanSettings* settings);
  BOOL OnInitDialog() override;

 private:
  const char* TemplateName() const override { return "UI_TARGET_SIZE"; }
  bool StoredPosition(int32_t* x, int32_t* y) override;
  void StorePosition() override;
  void ShowSelectedSize() override;
  void CommitSizeEdit(int id) override;
  void CommitName() override;
  void UpdateSaveButton() override;
  void OnSave() override;
  void OnDelete() override;
  void OnUnitChanged() override;
  bool IntegerSizes() const override { return work_.unit == 0; }

  uint32_t SelectedUnitIndex() const;
  uint32_t UnitOfIndex(uint32_t index) const;
  double Resolution() const;
  void ShowValue(int id, double value, uint32_t unit);
  void StartNewSize();

  ModeScanSettings* settings_;
  TargetSizeEntry work_{};
};

class CSourceDlg final : public CUserSizeDlg {
 public:
  explicit CSourceDlg(HWND parent);
  BOOL OnInitDialog() override;
  const SourceSizeLimits& Limits() const { return limits_; }

 private:
  struct UnitChoice {
    uint32_t unit;
    std::string name;
  };

  const char* TemplateName() const override { return "UI_SOURCE_SIZE"; }
  bool StoredPosition(int32_t* x, int32_t* y) override;
  void StorePosition() override;
  void ShowSelectedSize() override;
  void CommitSizeEdit(int id) override;
  void CommitName() override;
  void UpdateSaveButton() override;
  void OnSave() override;
  void OnDelete() override;
  void OnUnitChanged() override;

  void LoadSizeLimits();
  uint32_t SelectedUnit() const;
  void SelectUnit(uint32_t unit);
  /// The entry's text of a dimension in its unit (millimetres for 1, inches for 2).
  static char* TextOf(SourceSizeEntry& entry, bool width, uint32_t unit);
  void ShowTexts();

  SourceSizeEntry work_{};
  std::vector<UnitChoice> choices_;
  SourceSizeLimits limits_;
};

/// Runs the output-size dialog for mode 16 or 32 and stores that mode's whole user list
/// afterwards, whatever the outcome. The index of the chosen user size (OK with a selection), -1
/// when none was chosen, -2 when the dialog could not be made. The caller keeps its preview and
/// Scan button disabled around the call.
int32_t EditUserTargetSizes(HWND owner, ModeScanSettings* settings, uint32_t mode);
/// The same for office mode's document sizes (stored under mode 64).
int32_t EditUserSourceSizes(HWND owner);
