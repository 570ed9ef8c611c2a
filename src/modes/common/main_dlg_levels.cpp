// The default levels of the marquees and the blank preview of a stored setting.
#include "imaging/tables/fit.h"
#include "modes/common/main_dlg.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"

void CMainDlg::ApplyDefaultLevels() {
  if (!preview_ || !g_FIT) return;
  CMarqCtl* current = GetCurrentFrame();
  if (!current) return;
  if (!preview_->HasWindow()) {
    if (MarqueeRecord* marquee = current->GetCurrentMarquee()) g_FIT->SetDefaultLevels(marquee);
    return;
  }
  CMarqCtl* frame = GetFirstFrameAll();
  for (uint32_t index = 1; frame; frame = GetFrameAll(index++)) {
    g_FIT->SetDefaultLevels(&frame->ImageRecord);
    for (MarqueeRecord* marquee = frame->GetFirstMarquee(); marquee;
         marquee = frame->GetNextMarquee(marquee))
      g_FIT->SetDefaultLevels(marquee);
  }
}

// The preview dialog cannot yet show a blank image of a given size, so a setting with marquees
// waits for a pre-scan.
uint32_t CMainDlg::MakeBlankPreview(const double* area) {
  (void)area;
  return 0;
}
