#pragma once

// The configuration sheet that professional and office mode open with their Configuration
// button: preview, colour management, document feeder, film size and other settings, all edits
// of the scan options' ConfigurationRecord. A mode opens it with one call:
//
//     CConfigDlg sheet(window, this, CurrentSettings().documentType);
//     sheet.SetPdfLaunch(...);            // office mode's scan-to-PDF runs only
//     uint32_t flags = sheet.DoModal();   // kConfigReset: end the mode, every setting goes
//
// DoModal stores the record (unless reset), sends the display gamma and, after OK, the banding
// option. A Cancel takes back what the pages' Apply wrote; what a page writes at once (the
// colour defaults, options the scanner lacks) stays.

#include <windows.h>

#include <prsht.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/base_dlg.h"
#include "dialogs/slider_ex.h"
#include "platform/delete_this.h"
#include "records/configuration.h"
#include "records/option_item.h"
#include "vkui/icm.h"

class CMainDlg;

/// What DoModal answers.
enum ConfigResult : uint32_t {
  kConfigCancelled = 0,
  kConfigOk = 1,
  kConfigThumbnailsChanged = 0x11,  // OK; the preview was told through SetConfigFlags
  kConfigReset = 0x101,             // the user asked to delete every stored setting
};

/// An edge-fill width within 0 and two inches in the unit (1 millimetres, 2 inches).
void ClampEdgeFill(uint32_t unit, double* value);
/// Whether one of the four edge-fill margins differs between the two records at the hundredths
/// that the sheet shows.
bool EdgeFillMarginsDiffer(const ConfigurationRecord& before, const ConfigurationRecord& after);
/// The value with the decimals into a buffer of 64 characters.
void FormatToBuffer(char* buffer, int decimals, double value);
/// The unit's text of a length: one decimal for millimetres, two otherwise.
std::string FormatLength(uint32_t unit, double value);
/// The top of a page's control in the page's client coordinates, where the pages move the rows
/// below an option they hide.
int ControlTop(HWND page, int id);

class CPreviewTab;
class CColorTab;
class CADFTab;
class COtherTab;
class CAutoClipTab;

class CConfigDlg final {
 public:
  CConfigDlg(HWND parent, CMainDlg* owner, uint32_t documentType);
  CConfigDlg(const CConfigDlg&) = delete;
  CConfigDlg& operator=(const CConfigDlg&) = delete;
  virtual void DeleteThis(uint32_t flags = 1);
  ~CConfigDlg();

  uint32_t DoModal();
  void SetPdfLaunch(bool flag) { pdfLaunch_ = flag; }
  bool IsPdfLaunch() const { return pdfLaunch_; }

  // Services of the pages.
  void SetUnit(uint32_t unit);
  /// The values, held in the current unit, in another unit and within its limits.
  void ConvertEdgeFill(uint32_t unit);
  void ConvertOverScanMargin(uint32_t unit);
  uint32_t Unit() const { return unit_; }
  void GetEdgeFill(double values[4]) const;
  void SetEdgeFill(const double values[4]);
  /// Puts the edge fill and the over-scan margin, as the pages hold them, into the record.
  void StoreEdges(ConfigurationRecord* record) const;
  double GetOverScanMargin() const { return overScanMargin_; }
  void SetOverScanMargin(double value) { overScanMargin_ = value; }
  void ClampOverScanMargin(uint32_t unit, double* value) const;
  bool OverScanRangeKnown() const { return rangeKnown_; }
  uint32_t GetFeederFeatures() const;
  void SetMarginChanged() { marginChanged_ = 1; }
  void SetFilmSizeChanged() { filmSizeChanged_ = 1; }
  void RequestReset(HWND page);
  /// Asks question 4070 once per sheet; false when the user cancelled.
  bool ConfirmPreviewChange(HWND page);
  /// True when Apply of a preview setting has to ask question 4070.
  bool PreviewQuestionNeeded() const;
  void SetActivePage(uint32_t index) { activePage_ = index; }
  uint32_t ActivePage() const { return activePage_; }
  CMainDlg* Owner() const { return owner_; }
  HWND Parent() const { return parent_; }
  /// The record the pages edit.
  ConfigurationRecord* Record() const;
  /// A write that a Cancel keeps: applied to the record and to what Cancel restores.
  template <typename Write>
  void WriteAtOnce(Write write) {
    if (ConfigurationRecord* record = Record()) write(*record);
    write(beforeSheet_);
  }

  /// The page protocol shared by the five page procedures. Each page object starts with the
  /// members that the protocol reads.
  struct Page {
    CConfigDlg* sheet = nullptr;
    HWND window = nullptr;
    uint32_t index = 0;
    virtual ~Page() = default;
    virtual bool InitPage() = 0;
    virtual bool Apply() = 0;
    /// Notifications beyond the protocol; true when answered.
    virtual bool OnNotify(NMHDR*, LRESULT*) { return false; }
    virtual void OnSetActive() {}
    virtual void OnCommand(int, int) {}
    virtual INT_PTR OnMessage(UINT, WPARAM, LPARAM) { return FALSE; }
  };
  static INT_PTR CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  /// The sheet's callback, which the file-save sheet uses too: no context-help button, the
  /// program's icon and the Help button's text.
  static int CALLBACK PropSheetCallback(HWND window, UINT message, LPARAM lParam);

 private:
  bool CreatePages();
  bool ReadOverScanRange();

  uint32_t activePage_ = 0;
  CMainDlg* owner_;
  CPreviewTab* preview_ = nullptr;
  DeleteThisPtr<CColorTab> color_;
  CADFTab* adf_ = nullptr;
  COtherTab* other_ = nullptr;
  CAutoClipTab* autoClip_ = nullptr;
  HWND parent_;
  uint32_t documentType_;
  uint32_t reset_ = 0;
  uint32_t marginChanged_ = 0;
  uint32_t filmSizeChanged_ = 0;
  uint32_t previewConfirmed_ = 0;
  uint32_t unit_ = 1;
  double edgeFill_[4] = {};  // top, bottom, left, right
  double overScanMargin_ = 0;
  int32_t rangeMm_[2] = {};    // tenths of a millimetre
  int32_t rangeInch_[2] = {};  // hundredths of an inch
  bool rangeKnown_ = false;
  bool pdfLaunch_ = false;
  bool positioned_ = false;  // the first page initialised has put the sheet at its stored place
  ConfigurationRecord beforeSheet_{};
};

class CPreviewTab final : public CConfigDlg::Page {
 public:
  CPreviewTab(CConfigDlg* sheet, CMainDlg* owner, uint32_t pageIndex);
  bool BuildLists();
  bool InitPage() override;
  bool Apply() override;

 private:
  CMainDlg* owner_;
  std::vector<OptionItem> samplingAreas_;
};

class CAutoClipTab final : public CConfigDlg::Page {
 public:
  CAutoClipTab(CConfigDlg* sheet, CMainDlg* owner, uint32_t pageIndex);
  /// Takes the scanner's film-size block (count, default position, codes); false when it cannot
  /// be read.
  bool TakeScannerValues(HGLOBAL block);
  bool BuildFilmList();
  bool InitPage() override;
  bool Apply() override;
  const std::vector<OptionItem>& Films() const { return films_; }
  /// The code the page selects for a stored code (none chosen or unknown: the scanner's default).
  uint32_t InitialCode(uint32_t stored) const;

 private:
  int32_t valueCount_ = 0;
  uint32_t defaultPosition_ = 0;
  std::vector<uint32_t> values_;
  CMainDlg* owner_;
  std::vector<OptionItem> films_;
};

class CColorTab final : public CBaseDlg, public CConfigDlg::Page {
 public:
  CColorTab(CConfigDlg* sheet, uint32_t documentType, uint32_t pageIndex);
  void DeleteThis(uint32_t flags = 1) override {
    this->~CColorTab();
    if (flags & 1) ::operator delete(this);
  }
  ~CColorTab() override = default;
  bool BuildProfileLists();
  BOOL OnInitDialog() override { return InitPage(); }
  bool InitPage() override;
  bool Apply() override;
  void OnCommand(int id, int code) override;
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  int TargetCount() const { return static_cast<int>(targets_.size()); }

 private:
  void SetDefaults();
  void OnModeRadio(int id);
  void OnProfileSelChange(int id, int code);
  void FillProfileCombos();
  void SelectProfiles();
  void AdjustForSystem();
  void BuildGammaList();
  void OnExposureScroll();
  int FindGammaIndex(uint32_t gamma) const;
  bool ManagementPossible() const;
  bool OldNt() const;

  uint32_t documentType_;
  std::vector<IcmProfileEntry> sources_;
  std::vector<IcmProfileEntry> targets_;
  OSVERSIONINFOA version_{};
  int previousSource_ = 0;
  int previousTarget_ = 0;
  OptionItem gammaItems_[2] = {};
  int16_t exposureLevel_ = 0;
  CSliderEx slider_;
};

class CADFTab final : public CConfigDlg::Page {
 public:
  CADFTab(CConfigDlg* sheet, uint32_t pageIndex);
  bool InitPage() override;
  bool Apply() override;
  bool OnNotify(NMHDR* header, LRESULT* result) override;
  void OnSetActive() override;
  void OnCommand(int id, int code) override;

 private:
  void LayoutGroups(uint32_t mask);
  bool FillDoubleFeedLevels();
  void FilterNumberEdit(int id, int code, bool minusAllowed);
  void OnDoubleFeedCheck();
  /// Keeps the text an edit had when it took the focus.
  void SaveEditText(int id);
  void RestoreIfEmpty(int id);
  void Validate(int id);
  void ValidateEdgeFill(int id) { Validate(id); }
  void ValidateOverScanMargin();
  void StepValue(int spinId, int editId, int delta);
  static int GetBuddyEdit(int spinId);
  /// Reads the edits into the sheet, each restored and clamped as on focus loss.
  void ReadEdgeFill();
  void ReadOverScanMargin();
  void ShowEdgeFill();
  void ShowOverScanMargin();
  void ShowUnitLabels();
  double ClampFor(int id, double value) const;

  std::string kept_;       // the text an edit had when it got the focus
  std::string lastValid_;  // the filter's last accepted text
  uint32_t features_ = 0;
  bool doubleFeedShown_ = false;
};

class COtherTab final : public CConfigDlg::Page {
 public:
  COtherTab(CConfigDlg* sheet, uint32_t pageIndex, CMainDlg* owner);
  bool BuildUnitList();
  bool InitPage() override;
  bool Apply() override;
  void OnCommand(int id, int code) override;
  /// True when the scanner's lamp list of slot 136 offers the lamp choice.
  static bool LampChoiceOffered(const uint32_t* values, uint32_t count);

 private:
  void ListDrives();
  void OnDriveChange();
  void Browse();
  void ShowFreeSpace();
  bool FillQuietModes();
  void LayoutOptions(const bool present[5]);
  void OnUnitChange();

  char previousChoice_ = 0;  // drive letter of the work folder last chosen here
  int32_t tempDrive_ = 0;
  CMainDlg* owner_;
  std::string workFolder_;
  std::vector<OptionItem> units_;
  bool quietOffered_ = false;
};
