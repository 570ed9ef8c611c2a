// The final scan of one marquee, the file-save settings asked before it, the eyedropper of the
// gray balance and the shared part of the modes' message handling.

#include <new>

#include "dialogs/alert_dlg.h"
#include "dialogs/error_box.h"
#include "imaging/tables/fit.h"
#include "modes/common/main_dlg.h"
#include "output/file_dialogs.h"
#include "output/format_mgr.h"
#include "platform/delete_this.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "records/option_ids.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "shell/mode_calls.h"
#include "util/units.h"
#include "vkres/shell_strings.h"

namespace {

constexpr uint32_t kAlertWarningStyle = 0x30;
// A pick of this kind answers 1 right after the eyedropper: the values stay as the preview picked
// them, and no marquee is touched.
constexpr uint32_t kPickKeepsValues = 2;

/// Image types whose colour the scanner renders itself; the host must have acknowledged them.
bool NeedsHifiAcknowledgement(uint32_t imageTypeId) {
  return imageTypeId == kImageTypeColor48 || imageTypeId == kImageTypeGray16;
}

}  // namespace

// Modes other than office, and an office run that is no command-line job, stay open when the
// writers refuse.
void CMainDlg::OnWriterSetupRefused() {
  if (modeCode_ == kModeOffice && UiIsCommandLineJob()) UiRequestOfficeClose();
}

// Answers 1 only when the preview's ScanAll answered 1 and, for file saving, the output image
// could be prepared. A declined alert gives 0 before the scanner settings or the count are
// touched. The count is read and written: null goes in as 0, and a given count gets the number
// ScanAll leaves.
uint32_t CMainDlg::ScanMarquees(uint32_t index, uint32_t* count, MarqueeRecord* marquee) {
  if (!preview_ || !g_ScanInf) return 0;
  // The question belongs to the whole run of marquees, so it is asked at index 0 only. A set
  // application marker skips it; missing settings or a failed read count as not set, and the alert
  // is shown.
  if (current_.documentSkew && index == 0 && IsFilm(block_.documentTypeId)) {
    uint32_t marked = 0;
    if (!g_Settings || !g_Settings->HasApplicationMarker(&marked) || !marked) {
      CAlertDlg alert(owner_, IDS_ALERT_FILM_SKEW, IDS_ALERT_DONT_SHOW_AGAIN, kAlertWarningStyle);
      if (alert.DoModal() != IDOK) return 0;
    }
  }
  uint32_t imageTypeId = ImageKind();
  // Hosted scans only: with file saving on, these image types go ahead without the question.
  if (!fileSaving_ && index == 0 && NeedsHifiAcknowledgement(imageTypeId)) {
    uint32_t acknowledged = 0;
    if (!g_Settings || !g_Settings->GetHifiColor(&acknowledged) || !acknowledged) {
      DeleteThisPtr<CAlertDlg> alert(new (std::nothrow) CAlertDlg(
          owner_, IDS_ALERT_HIFI_COLOR, IDS_ALERT_DONT_WARN_AGAIN, kAlertWarningStyle));
      if (!alert) {
        MessageBoxNoPreview(IDS_ERROR_NO_MEMORY, 0, MB_OK | MB_ICONWARNING);
        return 0;
      }
      INT_PTR answer = alert->DoModal();
      if (answer != IDOK) return 0;
    }
  }

  auto* inf = static_cast<CScanInf*>(g_ScanInf);
  uint32_t icmMode = inf->GetIcmMode();
  // Work that skips colour matching must not go through the profiles, so gamma stands in for them
  // during this call. The mode was read before the switch, and the guard below puts it back on
  // each later return.
  if (SkipsColorMatching() && icmMode == kIcmProfiles) inf->SetIcmMode(kIcmGamma);
  struct RestoreIcm {
    CScanInf* inf;
    uint32_t mode;
    ~RestoreIcm() { inf->SetIcmMode(mode); }
  } restore{inf, icmMode};

  // ScanAll takes a signed count, so a local copy goes in. It is written back whatever the result
  // is, and the progress figure below uses the same copy.
  int32_t marquees = count ? static_cast<int32_t>(*count) : 0;
  uint32_t r = preview_->ScanAll(index, &marquees, &block_, fileSaving_);
  if (count) *count = static_cast<uint32_t>(marquees);
  if (fileSaving_ && r == 1 && g_FormatMgr) {
    uint32_t source = IdAt(ItemsOf(g_ScanInf->documentSourceList), current_.documentSource);
    // The conditional covers the whole expression: 1 for document type 0 with a source id from 1
    // to 7, else 0. The source comes from the mode's setting and not from the block, where an
    // automatic choice may already be replaced by a real source.
    uint32_t documentMode = DocumentTypeId() == 0 && source >= 1 && source <= 7 ? 1 : 0;
    double width = 0, height = 0;
    // A target given in pixels is taken as it stands. Deriving it again from area, resolution and
    // scale could round to a different size.
    if (marquee && marquee->Target.unit == kUnitPixels) {
      width = marquee->Target.width;
      height = marquee->Target.height;
    } else {
      double w = block_.area[2] - block_.area[0];
      double h = block_.area[3] - block_.area[1];
      width = ScaleToPixels(w, block_.resolution, block_.scale, 0);
      height = ScaleToPixels(h, block_.resolution, block_.scale, 0);
    }
    // The second image shares the area and scale of the first but has its own resolution, so its
    // size is always derived from the area, even when the marquee has a pixel target.
    double w2 = block_.area[2] - block_.area[0];
    double h2 = block_.area[3] - block_.area[1];
    double secondWidth = ScaleToPixels(w2, block_.secondImageBlock.resolution, block_.scale, 0);
    double secondHeight = ScaleToPixels(h2, block_.secondImageBlock.resolution, block_.scale, 0);
    int32_t status = g_FormatMgr->PrepareOutputImage(
        owner_, documentMode, marquees, static_cast<int32_t>(index), width, height,
        block_.imageTypeId, block_.autoDocumentSize, secondWidth, secondHeight,
        block_.secondImageBlock.imageTypeId);
    // A refused output undoes the start: the scanner's parameters are reset before the error box
    // opens, and the result drops to 0, which also skips the progress update below.
    if (status != 0) {
      if (g_ScannerIF) g_ScannerIF->ResetParameters();
      ShowError(owner_, static_cast<ErrorCode>(status));
      r = 0;
    }
  }
  // The progress value is the number of marquees still to come: with 3 marquees, index 0 gives 2
  // and the last, index 2, gives 0.
  if (r == 1 && preview_->GetPreviewType() == 1) {
    preview_->SetScanProgress(marquees - static_cast<int32_t>(index) - 1);
    preview_->Redraw(2);
  }
  return r;
}

// Answers 1 when the user confirms or when the scan button state already makes the question
// needless, and 0 on cancel or when the dialog cannot be created. The writers are queried again
// before that shortcut, so a run without the dialog has a fresh list as well.
uint32_t CMainDlg::ShowFileSaveSettings(uint32_t flag) {
  if (g_FormatMgr) g_FormatMgr->RequeryWriters();
  if (UiScanButtonState() == 1) return 1;
  // The preview is disabled while the modal dialog is up; each return from here on must enable it
  // again.
  EnablePreview(FALSE);
  uint32_t icmMode = g_ScanInf ? g_ScanInf->GetIcmMode() : 0;
  // Compares with the mode read before the dialog opened, since the dialog can change it. Without
  // a scanner object nothing counts as changed.
  auto icmChanged = [&] { return g_ScanInf && g_ScanInf->GetIcmMode() != icmMode; };
  uint32_t confirmed = 0;
  if (modeCode_ == kModeOffice && !UiIsPdfLaunch()) {
    FileSaveRecord primary{}, named{};
    if (g_Settings) {
      g_Settings->GetFileSaveSettings(&primary);
      g_Settings->GetSettingFileSaveSettings(&named);
    }
    auto* sheet = new (std::nothrow) CFileSaveSheet(owner_, current_.secondImage != 0);
    if (!sheet) {
      EnablePreview(TRUE);
      ShowError(owner_, kErrorGeneral);
      return 0;
    }
    uint8_t mayAddPages = UiIsCommandLineJob() ? 0 : 1;
    confirmed = sheet->DoModal(static_cast<uint8_t>(flag), mayAddPages, primary, named) == 1;
    if (confirmed) {
      // The outputs are taken over on confirmation only, so a cancel keeps the former ones. The
      // second record is replaced only when a second image is wanted.
      sheet->GetPrimaryRecord(&primaryOutput_);
      if (current_.secondImage) sheet->GetSecondaryRecord(&secondaryOutput_);
      if (icmChanged()) {
        // Automatic exposure builds its tables from the preview, under the new mode too.
        if (current_.autoExposure == 1) MakeScanLuts(0, 1);
        // The tables have to be rebuilt before the redraw, or the preview would be painted with
        // those of the old colour mode.
        UpdateLuts(0, 0);
        RedrawPreview(0);
      }
    }
    // This sheet is deleted by hand, unlike the dialog of the other branch, whose holder frees it.
    // A return added between its creation and this line would leak it.
    delete sheet;
  } else {
    DeleteThisPtr<CFileSaveDlg> dialog(new (std::nothrow) CFileSaveDlg(owner_));
    if (!dialog) {
      EnablePreview(TRUE);
      ShowError(owner_, kErrorGeneral);
      return 0;
    }
    confirmed = dialog->DoModal(flag, 1) == 1;
    if (confirmed && icmChanged()) {
      UpdateLuts(0, 0);
      RedrawPreview(0);
    }
  }
  EnablePreview(TRUE);
  return confirmed;
}

uint32_t CMainDlg::OnFileSaveButton() {
  uint32_t r = ShowFileSaveSettings(0);
  if (r == 1) {
    // This redraw runs on each confirmation, also when the colour mode stayed the same and the
    // method above drew nothing.
    RedrawPreview(0);
    ShowMarqueeSettings(nullptr, 0);
  }
  return r;
}

uint32_t CMainDlg::PickPreviewColor(uint32_t values[3], uint32_t kind, uint32_t extra) {
  if (!preview_ || !values) return 0;
  if (preview_->PickColor(values, extra) != 1) return 0;
  if (kind == kPickKeepsValues) return 1;
  MarqueeRecord* marquee = GetCurrentMarquee();
  // With no current marquee or no table builder the answer is 0 although the pick succeeded; the
  // values are then still unconverted.
  if (!marquee || !g_FIT) return 0;
  FitParam param{};
  g_FIT->MakeFitParam(marquee, &param);
  // The conversion uses the marquee's own parameters and goes to a separate array. Record and
  // caller therefore get the same three numbers.
  uint32_t converted[3];
  for (int c = 0; c < 3; ++c) converted[c] = g_FIT->ValueOfScreenGammaConv(values[c], &param);
  MarqueeAdjustments& adjustments = marquee->Adjustments;
  // The levels in force at the pick are stored beside the gray balance.
  for (int c = 0; c < 3; ++c) adjustments.grayLevels[c] = adjustments.levels[c];
  adjustments.rGrayBalance = converted[0];
  adjustments.gGrayBalance = converted[1];
  adjustments.bGrayBalance = converted[2];
  for (int c = 0; c < 3; ++c) values[c] = converted[c];
  return 1;
}

void CMainDlg::ApplyDefaultLevels() {
  if (!preview_ || !g_FIT) return;
  CMarqCtl* current = GetCurrentFrame();
  if (!current) return;
  // A marquee has its levels once both curve codes are set.
  auto apply = [](MarqueeRecord* marquee) {
    const MarqueeAdjustments& a = marquee->Adjustments;
    if (a.hilightCurve == 0 || a.shadowCurve == 0) g_FIT->SetDefaultLevels(marquee);
  };
  if (!HasPreviewWindow()) {
    if (MarqueeRecord* marquee = current->GetCurrentMarquee()) apply(marquee);
    return;
  }
  for (CMarqCtl* frame : CollectFrames(false)) {
    for (MarqueeRecord* m = frame->GetFirstMarquee(); m; m = frame->GetNextMarquee(m)) apply(m);
    apply(&frame->DefaultRecord);
  }
}

bool CMainDlg::GreyWeights(uint16_t weights[4]) {
  // The order of the terms matters: weights[3] is read only after GetSourceRange has succeeded.
  // After a false answer the array may hold values that must not be used.
  return weights && g_ScanInf && g_ScanInf->GetSourceRange(0, weights) && weights[3] != 0;
}

// False sends the message on to the dialogs; true means it is used up. With file saving on, the
// scanner's messages are left alone here.
bool CMainDlg::HandleScannerMessage(MSG* message, uint16_t* code) {
  if (fileSaving_ || !message || !g_ScannerIF) return false;
  TW_EVENT event{message, MSG_NULL};
  if (g_ScannerIF->ProcessMessage(&event) != TWRC_DSEVENT) return false;
  // The scanner's other events belong to the host's own loop.
  if (event.TWMessage != MSG_XFERREADY) return false;
  // The host cancelled the pass before its image was ready: the image is not taken.
  if (!imageAwaited_) return true;
  // Cleared before the transfer starts, so that a further "transfer ready" finds no awaited image
  // and cannot start the same transfer twice.
  imageAwaited_ = false;
  if (transferKind_ == 1) {
    StartTransfer(1);
    return true;
  }
  // The host takes the image from the scanner and the transfer ends as the host's own cycle ends
  // it. Request 256 would end it with no image to come and drop the scan's other marquees.
  StartTransfer(0);
  bool taken = g_ScannerIF->Transfer();
  // The code is handed out only when the user-interface object did not end the transfer itself;
  // otherwise the caller's code stays as it was.
  if (!UiEndHostedTransfer(taken) && code) *code = kRequestStepDone;
  return true;
}

void CMainDlg::ForwardMessage(MSG* message, uint16_t* handled, uint16_t* code, CBaseDlg* extra) {
  uint16_t took = 0;
  uint16_t pending = 0;
  if (HandleScannerMessage(message, &pending)) {
    // The dialogs do not see a message that was the scanner's "transfer ready".
    if (handled) *handled = 1;
    if (code) *code = pending;
    return;
  }
  if (preview_ && preview_->HasWindow()) {
    uint32_t a = 0, b = 0;
    preview_->PreTranslateMessage(message, &a, &b);
    took = static_cast<uint16_t>(a);
    pending = static_cast<uint16_t>(b);
  } else if (preview_ && preview_->PendingCode()) {
    // A pre-scan without a window still ends through the preview's code.
    pending = static_cast<uint16_t>(preview_->PendingCode());
    // Cleared once read, so that the code is handed out with one message and not again with the
    // next.
    preview_->SetPendingCode(0);
  }
  if (extra && extra->Window()) {
    uint16_t extraCode = 0;
    extra->PreTranslateMessage(message, &took, &extraCode);
    // The first code wins: the preview's goes before the extra window's, and that before the
    // mode's own. A later window still gets the message, but its code is dropped when one is
    // already pending.
    if (!pending) pending = extraCode;
  }
  if (Window()) {
    uint16_t ownCode = 0;
    CBaseDlg::PreTranslateMessage(message, &took, &ownCode);
    if (!pending) pending = ownCode;
  }
  if (handled) *handled = took;
  if (code) *code = pending;
}
