/*
 * Runs the controls that say what lies on the scanner and carries a change there through to the
 * rest of the pane. The combo boxes are filled from the scanner's lists, and the shared settings
 * hold positions in those lists, while the remembered last values are ids. A choice whose id
 * differs from the remembered one makes an open preview out of date, so the user must agree to
 * close it before the setting is stored. After that the handlers refresh lookup tables, layout and
 * destination through the pane. A refused choice puts the combo box back to the stored position.
 * Remembered ids must be renewed whenever a preview or scan starts, or the questions would compare
 * with an older original.
 */
#include "modes/professional/advance_org.h"

#include "dialogs/about_dlg.h"
#include "imaging/tables/fit.h"
#include "modes/professional/advance_menu.h"
#include "preview/preview_dlg.h"
#include "scanning/scan_base.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/units.h"
#include "vkres/modes_common_ids.h"
#include "vkres/professional_ids.h"

namespace {

constexpr UINT kConfirmStyle = MB_OKCANCEL | MB_ICONEXCLAMATION;
constexpr UINT kNoticeStyle = MB_OK | MB_ICONINFORMATION;

// The table is not constant because ApplyRowSet switches the visibility of its rows while the
// program runs.
SectionRow g_OriginalRows[] = {
    {kNoGroup, IDC_ORG_TYPE_LABEL, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_ORG_TYPE, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_ORG_SOURCE_LABEL, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_ORG_SOURCE, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_ORG_FILM_LABEL, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_ORG_FILM, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_ORG_EXPOSURE_LABEL, 0, 0, 0, 0, 1},
    {kNoGroup, IDC_ORG_EXPOSURE, 0, 0, 0, 0, 1},
    {kNoGroup, kEndOfTable, 0, 0, 0, 0, 0},
};

// Like the three list functions after it, this answers an empty list when there is no scanner
// information, so lookups find no item instead of following a null pointer.
std::span<const OptionItem> DocumentTypes() {
  return g_ScanInf ? ItemsOf(g_ScanInf->documentTypeList) : std::span<const OptionItem>{};
}
std::span<const OptionItem> DocumentSources() {
  return g_ScanInf ? ItemsOf(g_ScanInf->documentSourceList) : std::span<const OptionItem>{};
}
std::span<const OptionItem> FilmTypes() {
  return g_ScanInf ? ItemsOf(g_ScanInf->filmTypeList) : std::span<const OptionItem>{};
}
std::span<const OptionItem> ExposureChoices() {
  return g_ScanInf ? ItemsOf(g_ScanInf->autoExposureList) : std::span<const OptionItem>{};
}

// 299 and 10001 to 29999 count as old, but 300, 10000 and 30000 do not.
bool IsOldVersion(uint32_t version) {
  return version < 300 || (version >= 10001 && version <= 29999);
}

// The answer is signed because the combo box reports -1 when nothing is selected; callers must
// test for that before they use it as a position.
int Selection(HWND dialog, int id) {
  return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
}

}  // namespace

SectionRow* CAdvanceOrg::Table() { return g_OriginalRows; }

CAdvanceOrg::CAdvanceOrg(HWND parent, CAdvanceMenu* pane, ProfessionalPluginHost* host,
                         ModeScanSettings* settings)
    : CAdvanceBase(parent, pane, settings), host_(host) {
  RememberScanIds();
}

bool CAdvanceOrg::Create() { return CreateModeless("UI_ADVANCE_ORIGINAL", &CAdvanceOrg::DlgProc); }

int32_t CAdvanceOrg::GetHeight() const { return GetSectionHeight(g_OriginalRows); }

// A hidden row stays disabled even when the section is enabled. The state is kept for ApplyRowSet,
// which shows other rows later.
void CAdvanceOrg::EnableSection(BOOL enable) {
  for (const SectionRow& row : TableRows(g_OriginalRows)) {
    EnableWindow(GetDlgItem(Window(), row.control), enable && row.visible);
  }
  enabled_ = enable;
}

// Turns the stored positions into ids. The pane calls it when a preview or scan has started, and
// the change handlers then compare new choices with these ids.
void CAdvanceOrg::RememberScanIds() {
  lastDocumentTypeId_ = IdAt(DocumentTypes(), settings_->documentType);
  lastDocumentSourceId_ = IdAt(DocumentSources(), settings_->documentSource);
  lastFilmTypeId_ = IdAt(FilmTypes(), settings_->filmType);
}

void CAdvanceOrg::Select(int id, uint32_t position) {
  SendDlgItemMessageA(Window(), id, CB_SETCURSEL, position, 0);
}

// The ids are renewed before OnDocumentType runs, so the type it reads back matches them and an
// open preview is not put in question by a plain refresh. Setting a combo box selection by message
// sends no notification, hence the direct call.
bool CAdvanceOrg::ShowSettings(CMarqCtl* frame) {
  (void)frame;
  Select(IDC_ORG_TYPE, settings_->documentType);
  Select(IDC_ORG_SOURCE, settings_->documentSource);
  Select(IDC_ORG_FILM, settings_->filmType);
  Select(IDC_ORG_EXPOSURE, settings_->autoExposure);
  RememberScanIds();
  settings_->previewDocumentSource = lastDocumentSourceId_;
  OnDocumentType(0);
  return true;
}

// Type 0 shows the source and exposure rows; types 1 to 3 show the film row. A higher id leaves
// the rows as they are.
void CAdvanceOrg::ApplyRowSet(uint32_t documentTypeId) {
  if (documentTypeId > 3) return;
  bool film = documentTypeId != 0;
  for (int id : {IDC_ORG_SOURCE_LABEL, IDC_ORG_SOURCE, IDC_ORG_EXPOSURE_LABEL, IDC_ORG_EXPOSURE})
    SetRowVisible(g_OriginalRows, id, !film);
  for (int id : {IDC_ORG_FILM_LABEL, IDC_ORG_FILM}) SetRowVisible(g_OriginalRows, id, film);
  ApplyLayout(Window(), g_OriginalRows, enabled_ != FALSE);
  // Rows are enabled again after the layout because visibility has just changed: a row shown now
  // must become usable and a hidden one must not take the keyboard.
  for (const SectionRow& row : TableRows(g_OriginalRows)) {
    EnableWindow(GetDlgItem(Window(), row.control), row.visible && enabled_);
  }
}

// True means that the change may go on, either because no preview was open or because the user
// agreed and it is now closed. On false the caller must put its combo box back.
bool CAdvanceOrg::ConfirmPreviewDiscard(uint32_t stringId) {
  if (!pane_->HasPreviewWindow()) return true;
  if (pane_->ShowMessage(stringId, 0, kConfirmStyle) != IDOK) return false;
  pane_->ClosePreviewAndRefresh();
  if (host_) host_->CloseAllToolWindows();
  return true;
}

// Without a preview window the defaults are set even on a marquee whose ResetFlag is 1. With no
// marquee or no g_FIT nothing happens.
void CAdvanceOrg::SetDefaultLevelsIfUnadjusted() {
  MarqueeRecord* marquee = pane_->GetCurrentMarquee();
  if (!marquee || !g_FIT) return;
  // A marquee adjusted on the preview keeps its levels while the preview shows it.
  if (pane_->HasPreviewWindow() && marquee->ResetFlag == 1) return;
  g_FIT->SetDefaultLevels(marquee);
}

// Code 0 is a call from the program to bring the section up to date, and CBN_SELENDOK is a
// finished choice by the user. Other codes, such as a list closed without a choice, just restore
// the stored position.
int CAdvanceOrg::OnDocumentType(int code) {
  HWND dialog = Window();
  int s = Selection(dialog, IDC_ORG_TYPE);
  if (code != CBN_SELENDOK && code != 0) {
    if (s != static_cast<int>(settings_->documentType))
      Select(IDC_ORG_TYPE, settings_->documentType);
    return 0;
  }
  if (s < 0) s = static_cast<int>(settings_->documentType);
  auto types = DocumentTypes();
  const OptionItem* item = ItemAt(types, static_cast<uint32_t>(s));
  if (!item) return 0;
  // Disabled types can still be picked in the list, so the choice is undone here.
  if (!item->enabled) {
    Select(IDC_ORG_TYPE, settings_->documentType);
    return 1;
  }
  // The comparison is with the original last remembered, not with the stored setting, as it is
  // that original the preview shows.
  bool differs = item->id != lastDocumentTypeId_;
  if (differs && !ConfirmPreviewDiscard(IDS_TYPE_CHANGE_CLOSES_PREVIEW)) {
    Select(IDC_ORG_TYPE, settings_->documentType);
    return 0;
  }
  // Code 0 passes on even with an unchanged position, because its purpose is the refresh below.
  if (code != 0 && static_cast<uint32_t>(s) == settings_->documentType) return 0;
  settings_->documentType = static_cast<uint32_t>(s);
  if (code != 0) SetDefaultLevelsIfUnadjusted();
  pane_->UpdateLuts(0, 2);
  ApplyRowSet(item->id);
  if (item->id <= 3) {
    pane_->UpdateMainScanButton();
    pane_->RefreshDestination();
  }
  // The source row's visibility may have changed, so the pane is given its control to lay out the
  // section again.
  pane_->OnSectionResized(GetDlgItem(dialog, IDC_ORG_SOURCE));
  pane_->NotifySettingChanged(differs ? 1 : 0);
  if (CPreviewDlg* preview = pane_->Preview())
    preview->ThumbnailAvailable = pane_->IsThumbnailAvailable() ? 1 : 0;
  return 1;
}

// Unlike OnDocumentType this has no refresh code: anything but CBN_SELENDOK restores the stored
// position.
void CAdvanceOrg::OnDocumentSource(int code) {
  int s = Selection(Window(), IDC_ORG_SOURCE);
  if (code != CBN_SELENDOK) {
    if (s != static_cast<int>(settings_->documentSource))
      Select(IDC_ORG_SOURCE, settings_->documentSource);
    return;
  }
  auto sources = DocumentSources();
  const OptionItem* item = s >= 0 ? ItemAt(sources, static_cast<uint32_t>(s)) : nullptr;
  if (!item || !item->enabled) {
    Select(IDC_ORG_SOURCE, settings_->documentSource);
    return;
  }
  if (item->id != lastDocumentSourceId_ &&
      !ConfirmPreviewDiscard(IDS_SOURCE_CHANGE_CLOSES_PREVIEW)) {
    Select(IDC_ORG_SOURCE, settings_->documentSource);
    return;
  }
  if (static_cast<uint32_t>(s) == settings_->documentSource) return;
  // The notice about loading originals is shown when the source being left has id 0, so this must
  // be tested before the new position is stored.
  if (IdAt(sources, settings_->documentSource) == 0)
    pane_->ShowMessage(IDS_SOURCE_CHANGE_LOAD_ORIGINALS, 0, kNoticeStyle);
  settings_->documentSource = static_cast<uint32_t>(s);
  // This field holds the source's id, while documentSource just above holds its position in the
  // list.
  settings_->previewDocumentSource = item->id;
  pane_->UpdateLuts(0, 2);
  pane_->ShowMarqueeSettings(pane_->GetCurrentFrame(), 0);
  pane_->NotifySettingChanged(1);
  if (CPreviewDlg* preview = pane_->Preview())
    preview->ThumbnailAvailable = pane_->IsThumbnailAvailable() ? 1 : 0;
}

// The position is stored after the preview question, so a refusal leaves the setting untouched and
// just the combo box has to be put back.
void CAdvanceOrg::OnFilmType() {
  int s = Selection(Window(), IDC_ORG_FILM);
  if (s < 0) return;
  if (IdAt(FilmTypes(), static_cast<uint32_t>(s)) != lastFilmTypeId_ &&
      !ConfirmPreviewDiscard(IDS_ORG_FILM_DISCARD)) {
    Select(IDC_ORG_FILM, settings_->filmType);
    return;
  }
  if (static_cast<uint32_t>(s) == settings_->filmType) return;
  settings_->filmType = static_cast<uint32_t>(s);
  SetDefaultLevelsIfUnadjusted();
  pane_->UpdateLuts(0, 2);
  pane_->ShowMarqueeSettings(pane_->GetCurrentFrame(), 0);
  pane_->RefreshDestination();
  pane_->NotifySettingChanged(1);
}

// A choice equal to the stored one ends here at once, which also absorbs the further notifications
// that follow a finished choice.
void CAdvanceOrg::OnAutoExposure(int code) {
  int s = Selection(Window(), IDC_ORG_EXPOSURE);
  if (s == static_cast<int>(settings_->autoExposure)) return;
  if (code != CBN_SELENDOK || s < 0) {
    Select(IDC_ORG_EXPOSURE, settings_->autoExposure);
    return;
  }
  settings_->autoExposure = static_cast<uint32_t>(s);
  pane_->SetAdjustmentState(1, 1);
  pane_->MakeScanLuts(0, 2);
  // The scan tables are made for the new exposure before the marquee's levels are reset, and the
  // lookup tables are updated after both, ahead of the redraw.
  SetDefaultLevelsIfUnadjusted();
  pane_->UpdateLuts(0, 0);
  pane_->RedrawPreview(0);
  pane_->NotifySettingChanged(1);
  pane_->ClearPickedPoint();
  if (host_) host_->NotifyChanged();
}

BOOL CAdvanceOrg::OnInitDialog() {
  HWND dialog = Window();
  auto fill = [&](int id, std::span<const OptionItem> list, uint32_t position) {
    CBaseDlg::FillComboBox(dialog, id, static_cast<int>(list.size()), list.data(),
                           static_cast<int>(position));
  };
  fill(IDC_ORG_TYPE, DocumentTypes(), settings_->documentType);
  fill(IDC_ORG_SOURCE, DocumentSources(), settings_->documentSource);
  fill(IDC_ORG_FILM, FilmTypes(), settings_->filmType);
  fill(IDC_ORG_EXPOSURE, ExposureChoices(), settings_->autoExposure);
  // The table outlives the dialog, so a layout already captured by an earlier dialog is not taken
  // again.
  if (NeedsCapture(g_OriginalRows)) CaptureLayout(dialog, g_OriginalRows);
  lastDocumentSourceId_ = IdAt(DocumentSources(), settings_->documentSource);
  settings_->previewDocumentSource = lastDocumentSourceId_;
  // The combo boxes must be filled by now, since this reads the selected type back from its box.
  // CheckUpgrade comes last because it may replace that type.
  OnDocumentType(0);
  CheckUpgrade();
  return TRUE;
}

// Film settings stored by versions that knew no film area are not valid on a scanner that has
// one: such a start opens on the reflective document type with the preview closed.
void CAdvanceOrg::CheckUpgrade() {
  uint32_t version = 0;
  if (!g_Settings || !g_ScanInf) return;
  g_Settings->GetVersionNumber(&version);
  if (!IsOldVersion(version)) return;
  uint32_t programVersion = 0;
  // The new version is stored before the checks below, so it is recorded even when they find
  // nothing to change.
  if (CAboutDlg::GetVersionNumber(&programVersion)) g_Settings->SetVersionNumber(programVersion);
  ModeScanSettings stored{};
  g_Settings->GetGroupScanSettings(kProfessionalGroup, &stored);
  auto types = DocumentTypes();
  // Nothing changes when the scanner lacks the capability, when the stored position lies outside
  // the list, or when it already names type 0.
  if (!g_ScanInf->GetCapabilityFlag97() || stored.documentType >= types.size() ||
      types[stored.documentType].id == 0)
    return;
  // Searches up to four places for the type with id 0, since its position depends on the scanner's
  // list.
  for (size_t i = 0; i < types.size() && i < 4; ++i) {
    if (types[i].id != 0) continue;
    settings_->documentType = static_cast<uint32_t>(i);
    Select(IDC_ORG_TYPE, settings_->documentType);
    break;
  }
  ApplyRowSet(0);
  pane_->UpdateMainScanButton();
  pane_->RefreshDestination();
  if (CPreviewDlg* preview = pane_->Preview()) preview->Close(1, 1);
  pane_->OnSectionResized(GetDlgItem(Window(), IDC_ORG_SOURCE));
  pane_->NotifySettingChanged(1);
}

INT_PTR CALLBACK CAdvanceOrg::DlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto handled = CBaseDlg::HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = CBaseDlg::FromWindow<CAdvanceOrg>(window);
  switch (message) {
    // Windows can send this before the dialog is initialised, so it is handled without self.
    case WM_MEASUREITEM:
      CBaseDlg::MeasureComboItem(window, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      auto list = draw->CtlID == IDC_ORG_TYPE ? DocumentTypes() : DocumentSources();
      // An empty combo box reports item -1, which as an unsigned number lies beyond any list; it
      // then draws as enabled.
      const OptionItem* item = draw->itemID < list.size() ? &list[draw->itemID] : nullptr;
      CBaseDlg::DrawComboItem(draw, item ? item->enabled : TRUE);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!self) return FALSE;
      int code = HIWORD(wParam);
      bool selection = code == CBN_SELCHANGE || code == CBN_CLOSEUP || code == CBN_SELENDOK;
      switch (LOWORD(wParam)) {
        case IDC_ORG_TYPE:
          // A result above 0 asks for the marquee settings to be shown again; this is left to the
          // caller so that refreshes with code 0 do not trigger it.
          if (selection && self->OnDocumentType(code) > 0)
            self->pane_->ShowMarqueeSettings(self->pane_->GetCurrentFrame(), 0);
          return TRUE;
        case IDC_ORG_SOURCE:
          if (selection) self->OnDocumentSource(code);
          return TRUE;
        case IDC_ORG_EXPOSURE:
          if (selection) self->OnAutoExposure(code);
          return TRUE;
        case IDC_ORG_FILM:
          if (code == CBN_SELCHANGE) self->OnFilmType();
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}
