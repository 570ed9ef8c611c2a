#pragma once

// The adjustment section of professional mode's settings pane: a header under which one to three
// panes are shown, chosen by the image type (colour and grey: colour pane and image options;
// halftone: image options and halftone; black and white: image options and the threshold or the
// halftone values by the image option).

#include <windows.h>

#include <cstdint>

#include <memory>

#include "dialogs/base_dlg.h"
#include "modes/professional/section_slots.h"
#include "platform/delete_this.h"
#include "records/mode_settings.h"

class AdjustPane;
class CAdvanceBW;
class CAdvanceColor;
class CAdvanceHalf;
class CAdvanceImageOption;
class CHostIF;
class CMarqCtl;

class CAdvanceAdj final : public CBaseDlg, public ProfessionalAdjustment {
 public:
  /// The section keeps the pane calls when it is given their ownership.
  CAdvanceAdj(HWND parent, AdjustPane* pane, ModeScanSettings* settings, CHostIF* host,
              std::unique_ptr<AdjustPane> ownedCalls = nullptr);
  void DeleteThis(uint32_t flags) override {
    this->~CAdvanceAdj();
    if (flags & 1) ::operator delete(this);
  }
  void DeleteThis() override { DeleteThis(1); }

  /// True when the section and all four panes exist; what was made stays for Destroy.
  bool Create() override;
  void Destroy() override;
  int32_t GetHeight();
  /// Places the header at (x, y) and the panes below it, nothing redrawn; answers the height.
  int32_t MovePanes(int32_t x, int32_t y, int32_t width) override;
  void EnableSection(BOOL enable) override;
  void ShowSection(uint32_t show, uint32_t refresh) override;
  void HidePanes() override { ShowSection(0, 0); }
  void ShowSettings(CMarqCtl* frame, uint32_t flag) override;
  void Refresh(CMarqCtl* frame);
  void PreTranslateMessage(MSG* message, uint16_t* handled, uint16_t* extra) override;
  void EnableFilterDialogs(BOOL enable) override;
  void GetDropOutChoice(uint32_t* selection, uint32_t* id) override;
  void GetColorEnhanceChoice(uint32_t* selection, uint32_t* id) override;
  void UpdateResetButton(uint32_t state) override;
  void RedrawAutoExposureButton() override;
  /// Forgets the plug-in host, which the pane deletes before its sections.
  void ForgetPluginHost() override;

  CAdvanceColor* ColorPane() const { return colorPane_.get(); }
  CAdvanceHalf* HalftonePane() const { return halftonePane_.get(); }
  CAdvanceBW* BlackWhitePane() const { return bwPane_.get(); }
  CAdvanceImageOption* ImageOptionPane() const { return imageOptionPane_.get(); }

  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  ~CAdvanceAdj();
  CAdvanceAdj(const CAdvanceAdj&) = delete;
  CAdvanceAdj& operator=(const CAdvanceAdj&) = delete;

  /// Which panes the image type shows.
  struct Shown {
    bool color = false;
    bool halftone = false;
    bool blackWhite = false;
    bool imageOption = false;
    bool known = false;  // false: the kind changes nothing
  };
  Shown ShownPanes() const;
  int32_t OwnHeight() const;

  std::unique_ptr<AdjustPane> ownedCalls_;
  ModeScanSettings* settings_;
  AdjustPane* pane_;
  [[maybe_unused]] uint32_t unused_ = 0;
  CHostIF* host_;
  DeleteThisPtr<CAdvanceColor> colorPane_;
  DeleteThisPtr<CAdvanceHalf> halftonePane_;
  DeleteThisPtr<CAdvanceBW> bwPane_;
  DeleteThisPtr<CAdvanceImageOption> imageOptionPane_;
};
