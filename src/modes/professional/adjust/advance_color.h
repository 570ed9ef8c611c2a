#pragma once

// The colour pane of professional mode's adjustment section, shown for the colour and grey image
// types: automatic exposure, the plug-in's four tool buttons, Reset, and the image enhancements of
// the selected marquees with their level lists. The enhancements are kept consistent with each
// other (infrared defect removal excludes dust removal and, on reflective documents,
// descreening) and with what the scanner and the image type allow.

#include <windows.h>

#include <cstdint>

#include "modes/professional/advance_base.h"
#include "modes/professional/section_layout.h"
#include "records/mode_settings.h"

class AdjustPane;
class CHostIF;
struct MarqueeRecord;
class CMarqCtl;

class CAdvanceColor final : public CAdvanceBase {
 public:
  CAdvanceColor(HWND parent, AdjustPane* pane, ModeScanSettings* settings, CHostIF* host);
  BOOL OnInitDialog() override;

  bool Create();
  int32_t GetHeight() const { return GetSectionHeight(rows_); }
  void EnableSection(BOOL enable);
  void Show(BOOL show, BOOL refresh);
  void ShowSettings(CMarqCtl* frame, uint32_t closeTools);
  void UpdateResetButton(uint32_t unchanged);
  void RedrawAutoExposureButton();
  /// Forgets the plug-in host, which is deleted before the pane.
  void DetachHost() { host_ = nullptr; }
  const SectionRow* Rows() const { return rows_; }

  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  ~CAdvanceColor() override = default;

  struct IceFlags {
    uint8_t selectable = 0;
    uint8_t levelShown = 0;
    char label[64] = {};
    char levelNames[2][64] = {};
  };

  // Conditions.
  bool Reflective() const;
  bool Film() const;
  bool Locked() const;
  bool SingleItem() const;
  bool DustOffered() const;
  bool IceOffered() const;
  bool DescreenOffered() const;
  bool BacklightOffered() const;
  /// False for the backlight, dust-removal and Digital ICE groups when the scanner has no levels.
  bool GroupOffered(int group) const;
  bool DustUsable() const;
  bool IceUsable() const;
  bool LampFlag() const;
  bool FirstAutoExposure() const;
  IceFlags AskIceFlags() const;

  // The steps of showing the current marquee's settings.
  /// What the shown settings depend on: the image-type kind, the document type and the
  /// automatic-exposure choice.
  struct ShownKind {
    uint32_t kind;
    bool reflective;
    uint32_t exposure;
  };
  void EnableTools(bool locked, uint32_t closeTools);
  void ClearOptionsTheTypeForbids(const ShownKind& shown);
  void ShowEnhancementValues(MarqueeRecord* marquee);
  void ShowIceValue(const IceFlags& ice, bool iceUsable, bool locked);
  void EnableAutoExposureAndReset(bool locked, const MarqueeRecord* marquee);
  void ShowIceGroup(const IceFlags& ice, bool reflective);
  void EnableEnhancements(const ShownKind& shown, bool iceUsable);
  void DisableEnhancements();
  void EnableBacklight(const ShownKind& shown);
  uint32_t* GroupWord(int group) const;

  void PrepareLayout();
  /// Takes an enhancement the scanner lacks out of the table for good.
  void RemoveEnhancementRows(int levelList, std::initializer_list<int> controls);
  void FillLevels(int id, int count, const OptionItem* items, int32_t selection);
  void ShowDescreenTexts();
  void ApplyIceTexts(const IceFlags& flags);
  void OpenAllGroups();
  void RestoreGroups();
  void ApplyGroup(int group);
  void SetCheck(int id, int32_t value);
  void Enable(int id, bool enable);
  void EnableIceControls(bool enable);
  bool ImageOptionFilterOn() const;
  void CloseAllTools();

  // Handlers.
  void OnCommand(int id, int notification);
  void OnAutoExposure();
  void OnReset();
  void OnDescreen();
  void OnDust();
  void OnIce();
  void OnLevelList(int id, int notification);
  void OnDrawItem(const DRAWITEMSTRUCT* draw);

  AdjustPane* calls_;
  CHostIF* host_;
  ProfessionalSettings* groupState_ = nullptr;
  SectionRow rows_[28] = {};
};
