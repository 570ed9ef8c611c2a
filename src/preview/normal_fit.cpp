// CNormalDlg: fitting marquees to the documents the scanner finds on the preview image.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "imaging/detection/dtr.h"
#include "imaging/tables/fit.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/normal_dlg.h"
#include "preview/owner_calls.h"
#include "preview/preview_dlg.h"
#include "preview/ui_calls.h"
#include "records/codes.h"
#include "records/configuration.h"
#include "records/mode_settings.h"
#include "scanning/scan_base.h"

namespace {

/// The shown area in inches: the whole image, or the zoom view's area.
void GetShownArea(const CMarqCtl& ctl, uint32_t viewMode, double out[4]) {
  // The zoom record counts only once it has a width; a zoom view without one falls back to the
  // whole image's area.
  const MarqueeRecord& r =
      viewMode == 1 && ctl.ZoomRecord.SizeX > 0 ? ctl.ZoomRecord : ctl.ImageRecord;
  out[0] = r.OffsetX;
  out[1] = r.OffsetY;
  out[2] = r.SizeX;
  out[3] = r.SizeY;
}

}  // namespace

void CNormalDlg::FitMarqueesToDocuments() {
  if (!MarqCtl) return;
  double area[4];
  GetShownArea(*MarqCtl, ViewMode, area);
  // Detection works with whole dots per inch, so a resolution of 149.6 is passed on as 150.
  int resolution = static_cast<int>(std::lround(MarqCtl->ImageResolution));
  // With nothing selected a new marquee is added for the document found; otherwise the selected
  // marquees are moved and no new one is made.
  if (!MarqCtl->GetFirstSelected()) {
    FitShownImage(area, resolution);
  } else {
    FitSelectedMarquees(area, resolution);
  }
  Owner->ClearPickedPoint();
}

// Returns true both when a document was found and when detection left the region as it was. On
// false the caller must not use the corners, which may be unset or only partly meaningful.
bool CNormalDlg::DetectDocumentArea(const double area[4], const ImageInfo54& image, int resolution,
                                    ImageInfo54* corners) {
  if (!MakeDetection()) return false;
  uint8_t fullArea = Owner->GetFullAreaFlag() ? 1 : 0;
  // A record from the scanner takes precedence. Without it the detection object goes on with what
  // it loaded for a kept preview, and with neither there is nothing to detect from.
  if (StoredRectPresent) {
    Detection->SetFromPreviewInfo(&StoredRect, fullArea, 0);
  } else if (!DetectionInfoPresent) {
    Detection->Reset();
    return false;
  }
  *corners = image;
  // The region becomes an upright rectangle, its X values taken from X0 and X1 and its Y values
  // from Y0b and Y1b, the same four that make up rect below.
  corners->X0b = image.X0;
  corners->Y0 = image.Y0b;
  corners->X1b = image.X1;
  corners->Y1 = image.Y1b;
  auto clamp = [](int32_t v, int32_t high) {
    return static_cast<uint32_t>(std::clamp(v, 0, high));
  };
  // Edges are inclusive pixel indexes: in an image 600 wide, an X1 of 600 becomes 599. The image
  // must be at least one pixel in each direction, since the upper bound of a clamp may not lie
  // below 0.
  uint32_t rect[4] = {clamp(image.X0, image.Width - 1), clamp(image.Y0b, image.Height - 1),
                      clamp(image.X1, image.Width - 1), clamp(image.Y1b, image.Height - 1)};
  PreviewImageRef reference{image.Pixels,
                            1,
                            static_cast<uint32_t>(image.Width),
                            static_cast<uint32_t>(image.Height),
                            image.Stride,
                            static_cast<uint32_t>(std::max(resolution, 1))};
  uint32_t found[4];
  // The call below overwrites found, so rect stays as the copy that shows whether anything
  // changed.
  std::memcpy(found, rect, sizeof found);
  if (Detection->AreaToPreviewRect(&reference, found, ViewMode == 0 ? 1 : 0, area) != kErrorNone)
    return false;
  // An unchanged rectangle leaves the corners with the region's own values, not the clamped ones.
  if (std::memcmp(found, rect, sizeof found) == 0) return true;
  corners->X0 = corners->X0b = static_cast<int32_t>(found[0]);
  corners->Y0 = corners->Y0b = static_cast<int32_t>(found[1]);
  corners->X1 = corners->X1b = static_cast<int32_t>(found[2]);
  corners->Y1 = corners->Y1b = static_cast<int32_t>(found[3]);
  return true;
}

void CNormalDlg::FitShownImage(const double area[4], int resolution) {
  ImageInfo54 image = MarqCtl->GetImageInfo(ViewMode == 1 ? 0 : 1);
  if (!image.Pixels) return;
  FitWholeImage(area, image, resolution);
}

void CNormalDlg::FitWholeImage(const double area[4], ImageInfo54 image, int resolution) {
  // The copy passed by value is widened to the whole image; the last column of an 850 pixel wide
  // image is 849.
  image.X0 = image.X0b = 0;
  image.Y0 = image.Y0b = 0;
  image.X1 = image.X1b = image.Width - 1;
  image.Y1 = image.Y1b = image.Height - 1;
  ImageInfo54 corners{};
  if (!DetectDocumentArea(area, image, resolution, &corners)) return;
  if (!MarqCtl->AddMarqueeFromImageArea(&corners)) return;
  // The exposure flags have to be set before the next call makes the marquee's tables.
  InitFittedMarquee();
  ShowAddedMarquee();
}

void CNormalDlg::InitFittedMarquee() {
  if (MarqueeRecord* m = MarqCtl->GetCurrentMarquee()) {
    m->OriginalSizeX = m->SizeX;
    m->OriginalSizeY = m->SizeY;
    m->AutoExposureFlag = CFIT::IsCorrectionOn() ? 1 : 0;
    CMarqCtl::InitTarget(m, 1);
    // Automatic exposure forces the reset flag; without it the new marquee follows the default
    // record.
    m->ResetFlag = m->AutoExposureFlag == 1 ? 1 : MarqCtl->DefaultRecord.ResetFlag;
  }
  MarqCtl->SelectMarquee(0, 1, 0, 0);
}

void CNormalDlg::FitSelectedMarquees(const double area[4], int resolution) {
  for (MarqueeRecord* m = MarqCtl->GetFirstSelected(); m; m = MarqCtl->GetNextSelected(m)) {
    // A marquee that cannot be fitted still returns true, so one without a detectable document
    // doesn't keep the rest from being fitted.
    if (!FitSelectedMarquee(area, resolution, m)) break;
  }
  Owner->UpdateToolButtons(MarqCtl->GetMarqueeCount(), MarqCtl->GetSelectedCount());
  Owner->Redraw(0);
  Owner->NotifyMarqueeChanged(MarqCtl);
  Owner->UpdateStatusBar();
  Owner->ShowMarqueeSettings(MarqCtl);
}

bool CNormalDlg::FitSelectedMarquee(const double area[4], int resolution, MarqueeRecord* record) {
  if (!MarqCtl || !record || !area) return false;
  // A marquee reaching past the image is left as it is.
  if (!IsInsideImage(*record)) return true;
  ImageInfo54 region{};
  MarqCtl->GetMarqueeImageInfo(record, &region);
  if (!region.Pixels) return true;
  ImageInfo54 corners{};
  if (!DetectDocumentArea(area, region, resolution, &corners)) return true;
  FitMarqueeToArea(record, corners);
  // The tables are made anew for each fitted marquee, after its exposure flags have been settled.
  MakeScanLuts(3, 2);
  UpdateLuts(3, 0);
  return true;
}

bool CNormalDlg::IsInsideImage(const MarqueeRecord& record) const {
  const MarqueeRecord& full = MarqCtl->ImageRecord;
  // Touching the edge counts as inside: on an image from 0 to 8.5, offset 6 with size 2.5 passes,
  // while offset 6.25 doesn't. The whole image is the measure in the zoom view too.
  return record.OffsetX >= full.OffsetX && record.OffsetY >= full.OffsetY &&
         record.OffsetX + record.SizeX <= full.OffsetX + full.SizeX &&
         record.OffsetY + record.SizeY <= full.OffsetY + full.SizeY;
}

void CNormalDlg::FitMarqueeToArea(MarqueeRecord* record, const ImageInfo54& corners) {
  // The new place and size come first, because the original size below is copied from them.
  MarqCtl->SetMarqueeFromImageArea(record, corners);
  PreviewOwner* mode = Owner->Owner;
  if (g_ScanInf && UiExists() && mode) {
    record->OriginalSizeX = record->SizeX;
    record->OriginalSizeY = record->SizeY;
    CMarqCtl::InitTarget(record, 0);
    const ConfigurationRecord* config = mode->Configuration();
    uint32_t icm = config ? config->icm : 0;
    bool autoExposure = Settings && Settings->autoExposure == 1;
    int32_t code = mode->ModeCode();
    // Home and office modes turn automatic exposure on whatever the settings say. Elsewhere the
    // setting decides, and with icm at 1 the image must also be in colour: a grey one then skips
    // this step. A missing configuration counts as icm 0.
    if ((icm == 1 && mode->IsColorImage() && autoExposure) || (icm == 0 && autoExposure) ||
        code == kModeHome || code == kModeOffice) {
      record->AutoExposureFlag = 1;
      record->ResetFlag = 1;
    }
  }
}
