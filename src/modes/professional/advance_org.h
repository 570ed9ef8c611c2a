#pragma once

// The original section of professional mode's pane: document type, document source, film type
// and automatic exposure. A film document type shows the film-type row in place of the source and
// exposure rows.

#include "modes/professional/advance_base.h"
#include "modes/professional/section_layout.h"
#include "modes/professional/section_slots.h"

class CAdvanceOrg final : public CAdvanceBase {
 public:
  CAdvanceOrg(HWND parent, CAdvanceMenu* pane, ProfessionalPluginHost* host,
              ModeScanSettings* settings);
  void DeleteThis(uint32_t flags = 1) override {
    this->~CAdvanceOrg();
    if (flags & 1) ::operator delete(this);
  }
  BOOL OnInitDialog() override;

  bool Create();
  int32_t GetHeight() const;
  void EnableSection(BOOL enable);
  void RememberScanIds();
  bool ShowSettings(CMarqCtl* frame);
  /// Answers more than 0 when the marquee settings are to be shown afterwards.
  int OnDocumentType(int code);
  void OnDocumentSource(int code);
  void OnFilmType();
  void OnAutoExposure(int code);
  bool ConfirmPreviewDiscard(uint32_t stringId);
  void SetDefaultLevelsIfUnadjusted();
  void ForgetPluginHost() { host_ = nullptr; }

  static INT_PTR CALLBACK DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  /// The section's rows; one table for the process.
  static SectionRow* Table();

 private:
  ~CAdvanceOrg() override = default;
  void ApplyRowSet(uint32_t documentTypeId);
  void CheckUpgrade();
  void Select(int id, uint32_t position);

  ProfessionalPluginHost* host_;
  uint32_t lastDocumentTypeId_ = 0;
  uint32_t lastDocumentSourceId_ = 0;
  uint32_t lastFilmTypeId_ = 0;
};
