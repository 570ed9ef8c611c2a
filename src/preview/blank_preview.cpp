// A white preview of the scan area, shown before any pre-scan: restored named settings and office
// documents place their marquees on it.

#include <windows.h>

#include <cmath>
#include <cstring>
#include <string>

#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "records/codes.h"
#include "records/mode_settings.h"
#include "records/scan_block.h"
#include "scanning/scan_base.h"
#include "util/files.h"

namespace {

// A position past the end falls back to the first entry, so position 7 in a list of three gives
// the id of entry 0. An empty or absent list gives 0.
uint32_t IdOf(const OptionList<OptionItem>& list, uint32_t position) {
  if (!list.items || list.count <= 0) return 0;
  if (position >= static_cast<uint32_t>(list.count)) position = 0;
  return list.items[position].id;
}

// Rounds to the nearest whole number with halves going up: 849.5 gives 850, 849.4 gives 849.
int RoundUp(double value) { return static_cast<int>(std::floor(value + 0.5)); }

// Bitmap rows are padded to a multiple of 4 bytes: 850 pixels take 2550 bytes and get a row of
// 2552.
uint32_t RowBytes(int width) { return static_cast<uint32_t>((width * 24 + 31) / 32 * 4); }

}  // namespace

// The settings hold list positions while the scanner's lookup takes ids, hence the translation.
// Null until both the settings and the scanner information exist.
const double* CPreviewDlg::CurrentMaxScanArea() {
  if (!ScanSettings || !g_ScanInf) return nullptr;
  return g_ScanInf->GetMaxScanArea(
      IdOf(g_ScanInf->documentTypeList, ScanSettings->documentType),
      IdOf(g_ScanInf->documentSourceList, ScanSettings->documentSource),
      IdOf(g_ScanInf->filmTypeList, ScanSettings->filmType));
}

uint32_t CPreviewDlg::ResetView(uint32_t full, uint32_t) {
  if (!Window() || Settings.ActiveMode == kPreviewThumbnail) return 0;
  if (CurrentView && ZoomPrescan == 1) CurrentView->ShowFullView();
  if (full) {
    if (!ScanSettings || !g_ScanInf) return 0;
    if (!CurrentMaxScanArea()) return 0;
    RefreshLayout(nullptr, nullptr);
  }
  return 1;
}

// Builds the page in DisplayBlock and passes it to the view's BuildPreview. With no window and no
// file wanted, or in the thumbnail view, there is nothing to do and the answer is 1; missing
// settings, area or memory give 0.
uint32_t CPreviewDlg::MakeBlankPreview(const double* area, uint32_t writeFile) {
  if (writeFile == 0 && !Window()) return 1;
  if (Settings.ActiveMode == kPreviewThumbnail) return 1;
  if (!CurrentView || !ScanSettings || !g_ScanInf) return 0;
  CurrentView->SetImageShown(0);
  CurrentView->Paint(1);
  BlankPreview = 1;
  CurrentView->ShowFullView();
  ZoomPrescan = 0;
  SelectTab(0, 0);
  EnableTools(kToolsFullView, 0);

  const double* maximum = CurrentMaxScanArea();
  if (!maximum) return 0;
  double size[2] = {maximum[0], maximum[1]};
  if (area) {
    // Only the size of the area counts, since the page starts at the origin: edges 1, 2, 5, 8 give
    // a page 4 wide and 6 high.
    size[0] = area[2] - area[0];
    size[1] = area[3] - area[1];
    UseOwnerRotation = 1;
  }
  if (size[0] <= 0 || size[1] <= 0) return 0;
  OnResize();
  double viewArea[4] = {0, 0, size[0], size[1]};
  CurrentView->ComputeViewArea(size, viewArea);
  double resolution = CurrentView->GetPreviewResolution();

  ScanBlock block{};
  block.area[2] = size[0];
  block.area[3] = size[1];
  if (!ResizeDisplayBuffer(&block)) return 0;
  int width = RoundUp(size[0] * resolution);
  int height = RoundUp(size[1] * resolution);
  uint32_t stride = RowBytes(width);
  // The buffer was sized by ResizeDisplayBuffer from inches, the rows here from rounded pixels;
  // the comparison keeps the writes below from running past its end.
  if (width <= 0 || height <= 0 ||
      DisplayBlock.Size() < sizeof(BITMAPINFOHEADER) + static_cast<SIZE_T>(stride) * height)
    return 0;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biSizeImage = stride * static_cast<uint32_t>(height);
  std::memcpy(DisplayBlock.Data(), &header, sizeof header);
  uint8_t* pixels = DisplayBlock.Data() + sizeof header;
  std::memset(pixels, 255, static_cast<size_t>(stride) * height);
  DisplayInfo = ImageInfo54{};
  DisplayInfo.Pixels = pixels;
  DisplayInfo.Width = width;
  DisplayInfo.Height = height;
  DisplayInfo.Stride = stride;
  DisplayInfo.BitCount = 24;
  DisplayInfo.X1 = DisplayInfo.X1b = width - 1;
  DisplayInfo.Y1 = DisplayInfo.Y1b = height - 1;
  DisplayInfo.Kind = 1;

  // The folder and the name are joined without a separator, so WorkFolder has to end in one.
  if (writeFile == 1 && WorkFolder[0]) {
    std::string file = std::string(WorkFolder) + "FULL.bmp";
    DeleteFileA(file.c_str());
    WriteDibToBmpFile(DisplayBlock.Get(), file.c_str());
  }

  int r = CurrentView->BuildPreview(DisplayBlock.Get(), &DisplayInfo, MultiMarqueeBuild(), 1, 1);
  if (r == 0) {
    // The earlier preview comes back, as after a cancelled pre-scan.
    if (!RestoreDisplayFromFrame()) return 0;
    if (ZoomPrescan == 1) LeaveZoomPrescan();
  }
  CurrentView->SetImageShown(1);
  // The blank page is the image shown now: the status bar and the next enabling refresh for it.
  ImageShown = 1;
  // The view control was hidden while the picture was built; it comes back as after a pre-scan.
  ShowViewControl();
  Redraw(0);
  UpdateStatusBar();
  ShowPixelInfo(nullptr);
  // A white page was made with no film holder.
  Settings.MatType = 0;
  // Still 0 when the build failed and the earlier preview was brought back, although the view is
  // showing again by then.
  return static_cast<uint32_t>(r);
}
