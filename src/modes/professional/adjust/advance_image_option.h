#pragma once

// The image-option pane of professional mode's adjustment section, shown for every image type:
// colour drop-out or colour enhancement with a built-in or user filter, edge fill and skew
// correction. It edits the mode's scan settings, not the marquees.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "modes/professional/advance_base.h"
#include "modes/professional/section_layout.h"
#include "platform/delete_this.h"
#include "records/mode_settings.h"
#include "records/option_item.h"

class AdjustPane;
class CColorFilterDlg;
class CMarqCtl;
struct ColorChoiceList;
struct UserFilterTable;

class CAdvanceImageOption final : public CAdvanceBase {
 public:
  CAdvanceImageOption(HWND parent, AdjustPane* pane, ModeScanSettings* settings);
  BOOL OnInitDialog() override;

  bool Create();
  int32_t GetHeight() const { return GetSectionHeight(rows_); }
  void EnableSection(BOOL enable);
  void EnableFilterDialogs(BOOL enable);
  void Show(BOOL show);
  void ShowSettings(CMarqCtl* frame);
  /// The selection value and filter id of the drop-out and colour-enhance choices; a user filter
  /// reports id 65535.
  void GetDropOutChoice(uint32_t* selection, uint32_t* id) const;
  void GetColorEnhanceChoice(uint32_t* selection, uint32_t* id) const;
  void PreTranslateFilterDialogs(MSG* message, uint16_t* handled, uint16_t* extra);
  void DestroyFilterDialogs();
  /// Whether the image option can be used now; brings the controls to that state.
  bool UpdateControls();

  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  ~CAdvanceImageOption() override;

  /// One of the two filter lists: drop-out (radio 2) or colour enhancement (radio 3).
  struct FilterList {
    int listId;
    const ColorChoiceList* builtIn;
    const UserFilterTable* user;
    uint32_t* position;       // the stored selection value
    uint32_t* filterId;       // "Drop Out" or "Color Enhance"
    char* filterName;         // their names, 34 bytes
    uint32_t* lastPosition;   // the list position last selected
    CColorFilterDlg* editor;  // the window that edits this list's user filters
  };
  FilterList List(bool dropOut) const;
  static bool HasChoices(const FilterList& list);
  static bool UserFiltersOffered(const FilterList& list);
  static int32_t BuiltInCount(const FilterList& list);
  static int32_t UserCount(const FilterList& list);
  void Fill(const FilterList& list);
  void SelectValue(const FilterList& list, uint32_t value);
  void OnListSelection(bool dropOut, int notification);
  void OnImageOption();
  void OnRadio(int id);
  void OnEdgeFill();
  void OnEdgeFillAmount();
  void OnSkew();
  void UpdateSkew();
  void SelectEdgeFill();
  void Changed(bool scanButton);
  /// Shows or hides the list's filter window; hiding takes the window's filter as the choice.
  void ShowEditor(bool dropOut, bool show);
  void HideEditors();
  void OnEditorClosed(bool dropOut);
  void OnFilterEdited();
  void OnUserFiltersChanged(uint32_t notifyId, int32_t index);

  AdjustPane* calls_;
  DeleteThisPtr<CColorFilterDlg> dropOutEditor_;
  DeleteThisPtr<CColorFilterDlg> enhanceEditor_;
  uint32_t customFilter_ = 0;
  uint32_t dialogOpen_ = 0;
  std::vector<OptionItem> edgeFillItems_;
  uint32_t dropOutPosition_ = 0;
  uint32_t enhancePosition_ = 0;
  SectionRow rows_[9] = {};
};
