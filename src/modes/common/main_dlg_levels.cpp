// The default levels of the marquees that have none yet.
#include "imaging/tables/fit.h"
#include "modes/common/main_dlg.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"

namespace {

// A record whose shadow and highlight words are both set has levels of its own.
bool HasLevels(const MarqueeRecord& record) {
  return record.Adjustments.shadowCurve != 0 && record.Adjustments.hilightCurve != 0;
}

}  // namespace

void CMainDlg::ApplyDefaultLevels() {
  if (!preview_ || !g_FIT) return;
  CMarqCtl* current = GetCurrentFrame();
  if (!current) return;
  if (!preview_->HasWindow()) {
    if (MarqueeRecord* marquee = current->GetCurrentMarquee()) g_FIT->SetDefaultLevels(marquee);
    return;
  }
  uint32_t index = 0;
  for (CMarqCtl* frame = GetFirstFrameAll(); frame; frame = GetFrameAll(++index)) {
    for (MarqueeRecord* m = frame->GetFirstMarquee(); m; m = frame->GetNextMarquee(m)) {
      if (!HasLevels(*m)) g_FIT->SetDefaultLevels(m);
    }
    if (!HasLevels(frame->DefaultRecord)) g_FIT->SetDefaultLevels(&frame->DefaultRecord);
    if (index > 1024) break;
  }
}
