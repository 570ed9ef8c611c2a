// Home mode's preview and final scan, and the calls of the host's transfer cycle.
#include <cstring>
#include <new>

#include "dialogs/about_dlg.h"
#include "dialogs/error_box.h"
#include "imaging/tables/fit.h"
#include "modes/common/config/config_dlg.h"
#include "modes/home/adjustment_dlg.h"
#include "modes/home/simple_dlg.h"
#include "output/format_mgr.h"
#include "platform/delete_this.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "preview/ui_calls.h"
#include "records/option_ids.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "shell/mode_calls.h"
#include "vkres/modes_common_ids.h"
#include "vkres/shell_pictures.h"
#include "vkres/simple_main_ids.h"

namespace {

constexpr uint16_t kHostCloseRequest = 0x102;
constexpr uint32_t kRedrawAfterScan = 2;

CScanInf* Engine() { return static_cast<CScanInf*>(g_ScanInf); }

// The mode each item of the mode selector stands for; the home item changes nothing.
int32_t ModeOfItem(uint32_t id) {
  switch (id) {
    case kModeItemFullAuto:
      return kModeFullAuto;
    case kModeItemOffice:
      return kModeOffice;
    case kModeItemProfessional:
      return kModeProfessional;
    default:
      return 0;
  }
}

// The settings group of each item of the mode selector.
int32_t GroupOfItem(uint32_t id) { return static_cast<int32_t>(id); }

// Shows the wait cursor for the length of a scope. Restore may run early, before an error is
// handled or once a scan has started; it clears previous_, so the destructor then has nothing left
// to do.
class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { Restore(); }
  void Restore() {
    if (previous_) SetCursor(previous_);
    previous_ = nullptr;
  }

 private:
  HCURSOR previous_;
};

}  // namespace

void CSimpleDlg::ProcessMessage(MSG* message, uint16_t* handled, uint16_t* request) {
  ForwardMessage(message, handled, request, adjustment_.get());
}

// Starts a scan only when both the dialog's button and the engine's flag allow it; without an
// engine the button alone decides. Zero means that no scan was started.
uint32_t CSimpleDlg::PushScanButton() {
  CScanInf* engine = Engine();
  if (!Enabled(IDC_SIMPLE_SCAN) || (engine && !engine->IsScanEnabled())) return 0;
  return OnScanButton(1);
}

void CSimpleDlg::EnableUI(BOOL enable) {
  EnableWindow(Window(), enable);
  if (adjustment_ && adjustment_->Window()) EnableWindow(adjustment_->Window(), enable);
  EnablePreview(enable);
  // Enabling also hands back activation and focus. The focus goes to the preview button while the
  // scan button is disabled, because a disabled control takes no keyboard input.
  if (enable) {
    SetActiveWindow(Window());
    SetFocus(GetDlgItem(Window(), Enabled(IDC_SIMPLE_SCAN) ? IDC_SIMPLE_SCAN : IDC_SIMPLE_PREVIEW));
  }
}

void CSimpleDlg::UpdateScanButton() {
  bool enabled = HasPreviewWindow() != 0;
  // Having a preview window is not enough: a preview of type 0 that can still be zoomed keeps
  // scanning off. The engine gets the same answer below, as PushScanButton asks both.
  if (enabled && GetPreviewType() == 0 && CanZoom()) enabled = false;
  Enable(IDC_SIMPLE_SCAN, enabled);
  if (CScanInf* engine = Engine()) engine->SetScanEnabled(enabled ? 1 : 0, 1);
}

void CSimpleDlg::UpdateState() {
  if (!g_FormatMgr || !Window()) return;
  // Only a save mode with bit 2 set and the add-page dialog on ties the file-save button to the
  // session; the button is then disabled for as long as a multi-page file is open.
  if ((g_FormatMgr->GetSaveMode() & 2) == 0 || !g_FormatMgr->IsAddPageDialogOn()) return;
  bool open = g_FormatMgr->IsMultiPageActive();
  Enable(IDC_SIMPLE_FILE_SAVE, !open);
  InvalidateRect(GetDlgItem(Window(), IDC_SIMPLE_FILE_SAVE), nullptr, TRUE);
}

int CSimpleDlg::MessageBoxNoScan(uint32_t stringId, uint32_t a, uint32_t b) {
  // The engine refuses scans while the box is open. Afterwards UpdateScanButton works the state
  // out anew instead of putting the old one back, so a preview that has changed meanwhile is taken
  // into account.
  if (CScanInf* engine = Engine()) engine->SetScanEnabled(0, 1);
  int answer = MessageBoxNoPreview(stringId, a, b);
  UpdateScanButton();
  return answer;
}

int CSimpleDlg::ShowErrorNoScan(uint32_t code) {
  if (CScanInf* engine = Engine()) engine->SetScanEnabled(0, 1);
  int answer = ShowErrorNoPreview(code);
  UpdateScanButton();
  return answer;
}

uint32_t CSimpleDlg::StartPreviewScan() {
  HomePhotoSettings* kind = current();
  if (busy_ == 1 || !kind || !CheckScannerReady()) return 0;
  busy_ = 1;
  WaitCursor cursor;
  transferState_ = 1;
  // Which of the two film types applies depends on the connected scanner, not on the stored
  // setting: a stored holder becomes plain film when either capability is missing. This must come
  // before ApplyKindRecord, which is followed by building the block.
  if (kind->documentType == kDocumentFilm || kind->documentType == kDocumentFilmHolder) {
    bool holder = g_ScanInf->GetCapabilityFlag97() == 1 && g_ScanInf->GetCapability101();
    kind->documentType = holder ? kDocumentFilmHolder : kDocumentFilm;
    documentSettings_.previewDocSource = kind->documentType;
  }
  ApplyKindRecord();
  block_ = {};
  BuildScanParameters(1);
  // Kept for StartZoomScan and OnScanButton, which put this source into their own blocks so that
  // they scan from the place the preview showed.
  current_.previewDocumentSource = block_.documentSourceId;

  uint8_t capability92 = 0;
  // A failed query counts as a missing capability, whatever the call may have left in the
  // variable.
  if (!g_ScannerIF || !g_ScannerIF->Capability92(kIifList, &capability92)) capability92 = 0;
  bool filmBlock =
      block_.documentTypeId == kDocumentFilm || block_.documentTypeId == kDocumentFilmHolder;
  // In preview mode 0, film is scanned as positive if it is a monochrome negative or the
  // capability is absent. Only the block changes, so the film type in the settings stays as
  // chosen.
  if ((block_.filmTypeId == kFilmMonochromeNegative || capability92 == 0) && filmBlock &&
      kind->previewMode == 0) {
    block_.filmTypeId = kFilmPositive;
  }
  uint16_t cached = 0;
  if (CScanInf* engine = Engine()) engine->GetCachedCapability93(&cached, 1);

  if (!StartPreview(kind->previewMode)) {
    busy_ = 0;
    return 0;
  }
  if (RunPreviewScan()) return 1;
  UpdateScanButton();
  return 0;
}

uint32_t CSimpleDlg::StartZoomScan() {
  if (busy_ == 1) return 0;
  busy_ = 1;
  transferState_ = 1;
  WaitCursor cursor;
  ApplyKindRecord();
  block_ = {};
  BuildScanParameters(0);
  // Must follow BuildScanParameters, since it replaces the source in the block with the one the
  // preview was made from.
  block_.documentSourceId = current_.previewDocumentSource;
  if (!PrepareScan()) {
    busy_ = 0;
    return 0;
  }
  return RunPreviewScan() ? 1 : 0;
}

void CSimpleDlg::CloseAfterFailedScan() {
  // Applies only to saving in a multi-page format with the UI present; in other cases a failed
  // scan needs no closing action here.
  if (!g_FormatMgr || !fileSaving_ || !g_FormatMgr->IsMultiPageFormat() || !UiExists()) return;
  uint8_t openFolder = 0;
  UiFileSaveAction(kActionAfterTransfer, &openFolder, g_FormatMgr->IsAddPageDialogOn() ? 1 : 0,
                   nullptr);
  if (openFolder) g_FormatMgr->OpenResultFolders(Window());
}

// Scans one marquee. With first at 1 a new batch begins; EndTransfer calls it with 0 for each
// further marquee, which keeps imageIndex_ and the save answer of the batch. It refuses while
// busy_ is 1, so a caller must clear that first.
uint32_t CSimpleDlg::OnScanButton(uint32_t first) {
  auto fail = [this] {
    CloseAfterFailedScan();
    return 0u;
  };
  if (busy_ == 1) return fail();
  transferState_ = 0;
  if (first == 1) {
    imageIndex_ = 0;
    fileSaveAnswer_ = 0;
  }
  CScanInf* engine = Engine();
  if (engine && engine->SetScanEnabled(0, 1) == kHostCloseRequest) return fail();
  // The save settings are asked once a batch, at its first image, and not while a multi-page file
  // is open, as its pages go on into that file. Any answer but 1 ends the scan.
  if (fileSaving_ && imageIndex_ == 0 && g_FormatMgr && !g_FormatMgr->IsMultiPageActive()) {
    fileSaveAnswer_ = ShowFileSaveSettings(1);
    if (fileSaveAnswer_ != 1) {
      UpdateScanButton();
      return fail();
    }
  }
  if (!CheckScannerReady()) {
    UpdateScanButton();
    return 0;
  }
  WaitCursor cursor;
  ApplyKindRecord();
  block_ = {};
  BuildScanParameters(0);
  // Text enhancement needs both the image option to be on and its first radio choice; either alone
  // leaves it off.
  block_.textEnhance = current_.imageOptionStatus == 1 && current_.imageOptionRadio == 1 ? 1 : 0;
  block_.documentSourceId = current_.previewDocumentSource;

  uint32_t count = 0;
  // Prepares the marquee at imageIndex_ and reports how many there are; EndTransfer compares
  // against that count to decide whether to go on.
  if (!ScanMarquees(imageIndex_, &count, GetCurrentMarquee())) {
    cursor.Restore();
    UpdateScanButton();
    RedrawPreview(kRedrawAfterScan);
    return fail();
  }
  imageCount_ = count;
  if (!SetupWriters(0)) {
    cursor.Restore();
    UpdateScanButton();
    return fail();
  }
  // A multi-page file is begun before the scanner starts: a session that cannot open must not
  // leave a scan running whose pages have nowhere to go.
  bool beginSession = fileSaving_ && g_FormatMgr && fileSaveAnswer_ == 1 && first == 1 &&
                      g_FormatMgr->IsMultiPageFormat();
  if (beginSession) {
    char folder[MAX_PATH] = {};
    if (g_FormatMgr->CreateWorkFolder(folder, sizeof folder) != 0 ||
        g_FormatMgr->BeginMultiPageSession(folder) != 0) {
      UpdateScanButton();
      return fail();
    }
    UpdateState();
  }
  // Disabled before the scanner starts, so that no input can reach the dialog in between; a failed
  // start has to enable it again, as no EndTransfer would follow to do it.
  EnableUI(FALSE);
  if (!Scan(0, first)) {
    EnableUI(TRUE);
    return fail();
  }
  if (first == 1) cursor.Restore();
  if (g_FormatMgr) g_FormatMgr->ResetSizeCounters();
  return 1;
}

void CSimpleDlg::GetTransferStatus(TransferStatus* status) {
  if (!status) return;
  // State 1 is a preview and 0 a final scan. The index counts from zero, so the second of three
  // images gives index 1, count 3 and multiple 1.
  status->preview = transferState_ == 1 ? 1 : 0;
  status->multiple = imageCount_ > 1 ? 1 : 0;
  status->index = imageIndex_;
  status->count = imageCount_;
}

uint32_t CSimpleDlg::Transfer() {
  busy_ = 1;
  if (transferState_ == 0) RedrawPreview(kRedrawAfterScan);
  EnableUI(FALSE);
  return StartTransfer(transferState_) ? 1 : 0;
}

void CSimpleDlg::EndTransfer(int32_t imagesToCome, uint32_t failed) {
  (void)failed;
  // Cleared first because OnScanButton, called below for the next marquee, refuses to run while it
  // is 1.
  busy_ = 0;
  if (transferState_ == 1) {
    // A preview that could not be finished closes its window; UpdateScanButton below then finds
    // the new state.
    if (!EndScan(1)) {
      if (preview_) preview_->Close(1, 1);
      ShowMarqueeSettings(GetCurrentFrame(), 0);
    } else {
      RedrawPreview(0);
      UpdateOrientationControls(GetCurrentMarquee());
      ApplyKindToMarquees(false);
      ShowMarqueeSettings(GetCurrentFrame(), 0);
      UpdatePreviewStatusBar();
      RefreshPreviewTools();
    }
    UpdateScanButton();
    if (!fileSaving_) EnableUI(TRUE);
    if (!fileSaving_) SetActiveWindow(Window());
    return;
  }
  imageIndex_ += 1;
  // With three marquees the index becomes 1 and then 2, each starting another scan, and at 3 the
  // batch ends. It also ends early when the source reports no more images to come.
  if (imageIndex_ < imageCount_ && imagesToCome > 0) {
    EnableUI(TRUE);
    OnScanButton(0);
    return;
  }
  EndScan(0);
  busy_ = 0;
  RedrawPreview(kRedrawAfterScan);
  if (!fileSaving_) {
    EnableUI(TRUE);
    SetActiveWindow(Window());
  }
  SetFocus(GetDlgItem(Window(), IDC_SIMPLE_SCAN));
}

uint32_t CSimpleDlg::OnPreviewTabChanged() {
  HomePhotoSettings* kind = current();
  if (!preview_ || !preview_->HasWindow() || !kind) return 0;
  // The numbering is reversed: tab 1 stands for preview mode 0 and other tabs for mode 1.
  kind->previewMode = preview_->ActiveTab == 1 ? 0 : 1;
  UpdateScanButton();
  return 1;
}

void CSimpleDlg::OnPreviewStateChanged() {
  HomePhotoSettings* kind = current();
  if (!kind || !g_ScanInf) return;
  // Relies on the order of the kinds: those from kKindIllustration on get mode 1, and the ones
  // before it get mode 0 only if a thumbnail is available.
  if (kind->kind >= kKindIllustration) {
    kind->previewMode = 1;
  } else {
    kind->previewMode = kind->thumbnailAvailable == 1 ? 0 : 1;
  }
}

void CSimpleDlg::OnModeSelected(int notification) {
  HWND window = Window();
  uint32_t code = PendingCode();
  // The pending code is taken out while the selection is handled. It is put back only when the
  // notification was no selection; a refused or cancelled choice leaves none pending.
  SetPendingCode(kRequestNone);
  auto selectHome = [&] {
    auto* engine = g_ScanInf;
    if (!engine) return;
    for (int i = 0; i < engine->modeList.count; ++i) {
      if (engine->modeList.items[i].id == 1) {
        // CB_SETCURSEL sends no notification to the parent, so putting the home item back does not
        // come round to this handler again.
        SendDlgItemMessageA(window, IDC_HEADER_MODE, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      }
    }
  };
  if (notification != CBN_SELENDOK) {
    // While the list is open its selection belongs to the user, so it is left alone.
    if (!IsComboListOpen(window, IDC_HEADER_MODE)) selectHome();
    SetPendingCode(code);
    return;
  }
  LRESULT position = SendDlgItemMessageA(window, IDC_HEADER_MODE, CB_GETCURSEL, 0, 0);
  // The combo position is used as an index into modeList, so both must keep the same order. CB_ERR
  // is negative and is caught here.
  if (!g_ScanInf || position < 0 || position >= g_ScanInf->modeList.count) {
    selectHome();
    return;
  }
  uint32_t id = g_ScanInf->modeList.items[position].id;
  int32_t mode = ModeOfItem(id);
  if (mode == 0) {
    selectHome();
    return;
  }
  // Leaving the mode closes the preview, so the user has to agree. Cancelling puts the home item
  // back and leaves the preview open.
  if (HasPreviewWindow()) {
    int answer =
        MessageBoxNoScan(IDS_MODE_CHANGE_CLOSES_PREVIEW, 0, MB_OKCANCEL | MB_ICONEXCLAMATION);
    if (answer != IDOK) {
      selectHome();
      return;
    }
    ClosePreviewForMode(1);
  }
  SetPendingCode(static_cast<uint32_t>(mode));
  if (g_Settings) g_Settings->SelectSettingGroup(GroupOfItem(id), 0);
}

void CSimpleDlg::OnConfiguration() {
  if (!g_ScanInf) return;
  // A copy, because the sheet works on the engine's record; the comparisons below need the values
  // from before it opened.
  const ConfigurationRecord before = g_ScanInf->configuration;
  uint32_t result;
  {
    CConfigDlg sheet(Window(), this, CurrentSettings().documentType);
    EnableUI(FALSE);
    if (CScanInf* engine = Engine()) engine->SetScanEnabled(0, 1);
    result = sheet.DoModal();
  }
  EnableUI(TRUE);
  SetFocus(GetDlgItem(Window(), IDC_SIMPLE_CONFIGURATION));
  UpdateScanButton();
  // Bit 1 tells that there are changes to take over. Bit 0x100 asks for a full reset and closes
  // the dialog, and bit 0x10 switches the preview kind at the end.
  if ((result & 1) == 0) return;
  ConfigurationRecord& after = g_ScanInf->configuration;
  if (result & 0x100) {
    SetPendingCode(kRequestClose);
    resetAll_ = 1;
    return;
  }
  // A colour matching that this scanner's images skip counts as none for what follows.
  auto effective = [this](uint32_t icm) {
    return icm == kIcmProfiles && SkipsColorMatching() ? kIcmGamma : icm;
  };
  uint32_t mode = effective(after.icm);
  uint32_t previous = effective(before.icm);
  auto same = [](const char* a, const char* b) { return std::strcmp(a, b) == 0; };
  if (mode == 0) {
    if (previous != 0 || after.gamma != before.gamma ||
        after.exposureLevel != before.exposureLevel) {
      MakeScanLuts(0, CFIT::IsCorrectionOn() ? 1 : 0);
      UpdateLuts(0, 0);
      RedrawPreview(0);
    } else if (after.autoExposure != 1) {
      UpdateLuts(0, 0);
      RedrawPreview(0);
    }
  } else if (mode == 1) {
    bool profilesSame = same(after.sourceProfileDescription, before.sourceProfileDescription) &&
                        same(after.sourceProfile, before.sourceProfile) &&
                        same(after.targetProfileDescription, before.targetProfileDescription) &&
                        same(after.targetProfile, before.targetProfile);
    if (previous != 1 || !profilesSame || after.halftonePattern != before.halftonePattern ||
        after.exposureLevel != before.exposureLevel) {
      MakeScanLuts(0, 0);
      UpdateLuts(0, 1);
      RedrawPreview(0);
    }
  } else if (previous != mode) {
    MakeScanLuts(0, 0);
    if (adjustment_ && adjustment_->ColorPane()) {
      adjustment_->ColorPane()->Reset(1);
      adjustment_->ColorPane()->ResetAll();
    }
    ResetImageOptions();
    UpdateLuts(0, 1);
    RedrawPreview(0);
  }
  if ((result & 0x10) && Preview()) Preview()->SwitchPreviewKind();
  if (Preview()) Preview()->UpdateStatusBar();
  ShowMarqueeSettings(GetCurrentFrame(), 0);
}

void CSimpleDlg::ShowAbout() {
  DeleteThisPtr<CAboutDlg> about(new (std::nothrow) CAboutDlg(Parent(), FALSE));
  if (!about || !about->Create()) return;
  EnableUI(FALSE);
  about->Show(TRUE);
  about->RunLoop();
  // The box is destroyed before the main window is enabled, so that activation passes straight to
  // this dialog.
  about.reset();
  EnableUI(TRUE);
}
