// The preview dialog's pre-scan: the parameters sent to the scanner, the received bands assembled
// into a packed bitmap, and the hand-over of the finished image to the current view.

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "dialogs/message_dlg.h"
#include "platform/bounded_text.h"
#include "platform/guard.h"
#include "platform/scope_exit.h"
#include "preview/base_preview.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/normal_dlg.h"
#include "preview/owner_calls.h"
#include "preview/preview_dlg.h"
#include "preview/thumbnail/thumbnail_dlg.h"
#include "preview/ui_calls.h"
#include "records/codes.h"
#include "records/mode_settings.h"
#include "records/scan_block.h"
#include "scanning/scan_base.h"
#include "scanning/scanner_if.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/files.h"
#include "util/units.h"
#include "vkres/front_end_ids.h"
#include "vkres/preview_ids.h"
#include "vkres/shell_strings.h"

namespace {

constexpr uint32_t kEndOfTransfer = 256;
/// The messages of a work folder that cannot be written: on the temporary folder's own drive,
/// and moved to the temporary folder.
constexpr uint32_t kWorkFolderUnusable = IDS_WORK_FOLDER_NOT_WRITABLE;
constexpr uint32_t kWorkFolderReplaced = IDS_WORK_FOLDER_MOVED;
/// The tables of the selected marquees (the whole area without marquees), and their automatic
/// exposure measured anew where it is on.
constexpr uint32_t kLutsOfSelected = 3;
constexpr uint32_t kRemeasureAutoExposure = 2;

uint32_t Stride(int64_t width, uint32_t bits) {
  return static_cast<uint32_t>(((width * bits + 31) / 32) * 4);
}

int RoundHalfUp(double value) { return static_cast<int>(std::floor(value + 0.5)); }

void SetCorners(ImageInfo54* info) {
  info->X0 = info->Y0 = info->X0b = info->Y0b = 0;
  info->X1 = info->X1b = info->Width - 1;
  info->Y1 = info->Y1b = info->Height - 1;
  info->Kind = 1;
}

}  // namespace

namespace {

/// Frees one of the dialog's locked images and forgets it.
void FreeLockedImage(LockedBlock* block, ImageInfo54* info) {
  block->Reset();
  *info = ImageInfo54{};
}

}  // namespace

uint32_t CPreviewDlg::AllocDisplayBuffer() {
  if (DisplayBlock) return 1;
  int width = std::max(1, GetSystemMetrics(SM_CXSCREEN));
  int height = std::max(1, GetSystemMetrics(SM_CYSCREEN));
  uint32_t stride = Stride(width, 24);
  DisplayBlock = LockedBlock::Allocate(40 + static_cast<SIZE_T>(stride) * height);
  if (!DisplayBlock) {
    ShowError(kErrorGeneral);
    return 0;
  }
  DisplayInfo = ImageInfo54{};
  DisplayInfo.Pixels = DisplayBlock.Data() + 40;
  DisplayInfo.Height = height;
  DisplayInfo.Stride = stride;
  DisplayInfo.BitCount = 24;
  return 1;
}

void CPreviewDlg::FreeDisplayBuffer() { FreeLockedImage(&DisplayBlock, &DisplayInfo); }

uint32_t CPreviewDlg::ResizeDisplayBuffer(const ScanBlock* block) {
  // Every failure is told here, once: the callers only stop.
  if (!DisplayBlock || !block) {
    ShowError(kErrorGeneral);
    return 0;
  }
  // A square that holds the area in any rotation, at 300 dpi or at the pre-scan's own resolution
  // when that is higher (a zoom pre-scan has no upper bound). The buffer only grows.
  double dpi = std::max(300.0, static_cast<double>(block->resolution));
  int width = RoundHalfUp(block->area[2] * dpi), height = RoundHalfUp(block->area[3] * dpi);
  int64_t n = std::max(width, height);
  int64_t bytes = 40 + n * Stride(n, 24);
  if (width <= 0 || height <= 0 || bytes > 0x7FFFFFFF) {
    ShowError(kErrorGeneral);
    return 0;
  }
  SIZE_T wanted = static_cast<SIZE_T>(bytes);
  if (!DisplayBlock.Grow(wanted)) {
    DisplayInfo = ImageInfo54{};
    ShowError(kErrorGeneral);
    return 0;
  }
  DisplayInfo.Pixels = DisplayBlock.Data() + 40;
  DisplayInfo.Height = height;
  DisplayInfo.Stride = Stride(width, 24);
  DisplayInfo.BitCount = 24;
  return 1;
}

uint32_t CPreviewDlg::PreparePreviewScan(ScanBlock* block, uint32_t zoom) {
  if (!block || !CurrentView) return 0;
  if (!ResizeDisplayBuffer(block)) return 0;
  CurrentView->SetImageShown(0);
  CurrentView->Paint(1);
  if (zoom == 0) CurrentView->ShowFullView();
  if (ThumbnailView) ThumbnailView->ViewMode = 0;
  bool normal = Settings.ActiveMode == kPreviewNormal;
  if (normal) {
    EnableTools(zoom ? kToolsZoomView : kToolsFullView, zoom ? 1 : 0);
    ZoomPrescan = zoom ? 1 : 0;
  } else {
    EnableTools(kToolsNone, 0);
  }

  FullAreaSize[0] = block->area[2];
  FullAreaSize[1] = block->area[3];
  if (block->autoDocumentSize == 1) {
    FullAreaFlag = 1;
    const double* size = g_ScanInf
                             ? g_ScanInf->GetMaxScanArea(block->documentTypeId,
                                                         block->documentSourceId, block->filmTypeId)
                             : nullptr;
    if (size) FullAreaSize[0] = size[0], FullAreaSize[1] = size[1];
  }
  CurrentView->ComputeViewArea(FullAreaSize, block->area);
  OnResize();
  RefreshLayout(nullptr, nullptr);

  double resolution = CurrentView->GetPreviewResolution();
  block->resolution = static_cast<uint32_t>(resolution);
  if (normal && NormalView && NormalView->ViewMode == 0 && ThumbnailView) {
    NormalView->SetResolution(block->resolution);
    ThumbnailView->SetResolution(ThumbnailView->GetPreviewResolution());
  } else if (!normal && NormalView && ThumbnailView) {
    NormalView->SetResolution(block->resolution);
    ThumbnailView->SetResolution(block->resolution);
  }

  if (!normal && !CheckTileFolder(*block)) return 0;

  block->passMarker = 1;
  if (FocusSet == 1) {
    block->focus = static_cast<int32_t>(FocusValue);
  } else if (!HasWindow()) {
    FocusValue = block->documentTypeId == 0 ? 0 : 25;
    block->focus = static_cast<int32_t>(FocusValue);
  } else {
    CMarqCtl* frame = GetCurrentFrame();
    MarqueeRecord* marquee = frame ? frame->GetCurrentMarquee() : nullptr;
    block->focus = marquee ? marquee->Focus : 0;
  }
  block->area[0] += block->centeringOffset[0];
  block->area[2] += block->centeringOffset[0];
  block->area[1] += block->centeringOffset[1];
  block->area[3] += block->centeringOffset[1];

  uint32_t result = 0;
  if (g_ScannerIF && g_ScanInf) {
    g_ScannerIF->ResetParameters();
    result = g_ScanInf->ApplyPreviewSettings(block) ? 1 : 0;
  }
  if (result) {
    if (Window()) SetForegroundWindow(Window());
  } else {
    ShowError(g_ScanInf && g_ScanInf->GetLastErrorCode() ? g_ScanInf->GetLastErrorCode()
                                                         : kErrorGeneral);
  }
  // The tab of the kind, enabled again: a cancelled zoom pre-scan leaves it disabled.
  SelectTab(normal ? 0 : 1, 1);
  return result;
}

bool CPreviewDlg::CheckTileFolder(const ScanBlock& block) {
  ConfigurationRecord* config = g_ScanInf ? &g_ScanInf->configuration : nullptr;
  // Without a work folder of the process no tile is written.
  if (!config || !config->workFolder[0]) return true;
  char folder[MAX_PATH] = {};
  CopyBounded(folder, FieldText(config->workFolder));
  bool made = false;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(folder, &found);
  if (search != INVALID_HANDLE_VALUE) {
    FindClose(search);
  } else {
    made = CreateDirectoryA(folder, nullptr) != 0;
  }
  ScopeExit removeMade([&] {
    if (made) RemoveDirectoryA(folder);
  });
  if (g_Settings) g_Settings->GetConfiguration(nullptr, config);
  if (CheckFolderWritable(folder) != kErrorNone) {
    char temp[MAX_PATH] = {};
    // On the temporary folder's own drive, the temporary folder is no way out.
    auto drive = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
    if (!GetTempFolder(temp) || drive(temp[0]) == drive(folder[0])) {
      MessageBoxById(kWorkFolderUnusable, 0, MB_ICONEXCLAMATION, 1);
      return false;
    }
    MessageBoxById(kWorkFolderReplaced, 0, MB_ICONEXCLAMATION, 1);
    CopyBounded(config->workPath, FieldText(temp));
    AppendBounded(config->workPath, "ORVEXWorkTemp");
    CopyBounded(config->workFolder, FieldText(config->workPath));
    AppendBounded(config->workFolder, GetProcessIdString());
    if (g_Settings) g_Settings->SetConfiguration(0, config);
    return false;
  }
  // The drive must hold the whole area as a 24-bit bitmap file.
  int64_t width =
      ScaleToPixelsOrDefault(block.area[2] - block.area[0], 100, block.resolution, 100, 0);
  int64_t height =
      ScaleToPixelsOrDefault(block.area[3] - block.area[1], 100, block.resolution, 100, 0);
  int64_t needed = 54 + std::max<int64_t>(0, height) * Stride(std::max<int64_t>(0, width), 24);
  int64_t free = GetDiskFreeBytes(folder);
  if (free >= 0 && free < needed) {
    ShowError(kErrorWriter);
    return false;
  }
  return true;
}

uint32_t CPreviewDlg::BeginPreviewScan() {
  if (CurrentView && Settings.ActiveMode == kPreviewNormal && NormalView &&
      NormalView->ViewMode == 0 && ThumbnailView) {
    ThumbnailView->DiscardImage();
  }
  // The new tiles replace every one shown: home mode keeps the image options of the current one
  // in the default control, whence the end of the pre-scan gives them to all. The tiles, with
  // each one's own adjustments, stay until a new image arrives, so that a cancelled pre-scan
  // leaves them as they were.
  CMarqCtl* tile = ThumbnailView ? ThumbnailView->GetCurrentFrame() : nullptr;
  if (CurrentView && Settings.ActiveMode != kPreviewNormal && Owner &&
      Owner->ModeCode() == kModeHome && ImageShown && tile && DefaultMarqCtl) {
    if (MarqueeRecord* kept = DefaultMarqCtl->GetCurrentMarquee()) {
      CopyImageOptions(tile->GetCurrentMarquee(), kept);
      kept->Adjustments.colorBrightness = 0;
      kept->Adjustments.colorContrast = 0;
      kept->Adjustments.noneThreshold = 110;
    }
  }
  if (!g_ScannerIF ||
      !g_ScannerIF->StartScan(Window(), &GuardedCallback<&PreviewScanCallback>::Call))
    return 0;
  if (Window()) EnableWindow(Window(), FALSE);
  ImageShown = 0;
  ShowPixelInfo(nullptr);
  UpdateStatusBar();
  ClearPickedPoint();
  return 1;
}

uint8_t WINAPI CPreviewDlg::PreviewScanCallback(uint32_t event, void* first, void* second) {
  CPreviewDlg* dlg = g_PreviewDlg;
  switch (event) {
    case kEventImageHeader:
      return dlg && dlg->OnImageHeader(static_cast<const ScanImageRecord*>(first),
                                       static_cast<const WriterPalette*>(second))
                 ? 1
                 : 0;
    case kEventBand:
      return dlg && dlg->CopyBand(static_cast<const uint8_t*>(first),
                                  static_cast<const ScanBandRecord*>(second))
                 ? 1
                 : 0;
    case kEventImageEnd:
      if (first) std::memset(first, 0, 2);
      if (dlg) dlg->EndTransfer();
      return 1;
    case kEventScanEnd:
      if (dlg) {
        if (!second) dlg->FreePrescanImage();
        dlg->EndTransfer();
      }
      return 1;
    case kEventPageBegin:
    case kEventPageQuery:
    case kEventPageRefused:
      return 1;
    default:
      return 0;
  }
}

void CPreviewDlg::EndTransfer() {
  // The message pre-translation hands the code out once; the mode dialog then ends the pre-scan.
  EndCode = kEndOfTransfer;
  SetPendingCode(kEndOfTransfer);
}

void CPreviewDlg::FreePrescanImage() { FreeLockedImage(&PrescanBlock, &PrescanInfo); }

void CPreviewDlg::FreeKeptImage() { FreeLockedImage(&KeptBlock, &KeptInfo); }

bool CPreviewDlg::OnImageHeader(const ScanImageRecord* header, const WriterPalette* palette) {
  if (CurrentView) CurrentView->SetImageShown(0);
  ImageShown = 0;
  PaintView(1);
  FreePrescanImage();
  if (!header) return false;
  const int32_t width = static_cast<int32_t>(header->width);
  const int32_t height = static_cast<int32_t>(header->height);
  const uint16_t bits = static_cast<uint16_t>(header->bitsPerPixel);
  // The count is taken as the palette's whole first word, so that a record whose reserved half is
  // not zero is refused rather than read short.
  const uint32_t entries =
      palette ? palette->colorCount | (static_cast<uint32_t>(palette->reserved) << 16) : 0;
  if (width <= 0 || height <= 0 || bits == 0 || bits > 32 || entries > 256) {
    ShowError(kErrorGeneral);
    return false;
  }
  uint32_t stride = Stride(width, bits);
  uint64_t size = static_cast<uint64_t>(stride) * height + 4ull * entries + 40;
  if (size > 0x7FFFFFFF) {
    ShowError(kErrorGeneral);
    return false;
  }
  PrescanBlock = LockedBlock::Allocate(static_cast<SIZE_T>(size));
  uint8_t* data = PrescanBlock.Data();
  if (!data) {
    ShowError(kErrorGeneral);
    return false;
  }
  BITMAPINFOHEADER info{};
  info.biSize = 40;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = bits;
  info.biCompression = BI_RGB;
  info.biSizeImage = stride * height;
  info.biClrUsed = entries;
  std::memcpy(data, &info, 40);
  for (uint32_t i = 0; i < entries; ++i) {
    const WriterPaletteEntry& entry = palette->entries[i];
    uint8_t* out = data + 40 + 4 * i;
    out[0] = entry.blue;
    out[1] = entry.green;
    out[2] = entry.red;
    out[3] = 0;
  }
  PrescanInfo = ImageInfo54{};
  PrescanInfo.Pixels = data + 40 + 4 * entries;
  PrescanInfo.Width = width;
  PrescanInfo.Height = height;
  PrescanInfo.Stride = stride;
  PrescanInfo.BitCount = bits;
  SetCorners(&PrescanInfo);
  return true;
}

bool CPreviewDlg::CopyBand(const uint8_t* data, const ScanBandRecord* band) {
  if (!PrescanBlock.Data() || !data || !band) return false;
  const uint32_t rowBytes = band->bytesPerRow;
  const uint32_t rows = band->rows;
  const uint32_t firstRow = band->yOffset;
  uint32_t height = static_cast<uint32_t>(PrescanInfo.Height);
  if (rows == 0) return true;
  if (firstRow >= height || rows > height - firstRow) return false;
  uint32_t stride = PrescanInfo.Stride;
  // Bottom-up: the band's first row is bitmap row height - firstRow - 1.
  for (uint32_t i = 0; i < rows; ++i) {
    const uint8_t* in = data + static_cast<size_t>(i) * rowBytes;
    uint8_t* out = PrescanInfo.Pixels + static_cast<size_t>(height - firstRow - 1 - i) * stride;
    if (PrescanInfo.BitCount == 24) {
      uint32_t pixels = std::min(static_cast<uint32_t>(PrescanInfo.Width), rowBytes / 3);
      for (uint32_t x = 0; x < pixels; ++x) {
        out[3 * x] = in[3 * x + 2];
        out[3 * x + 1] = in[3 * x + 1];
        out[3 * x + 2] = in[3 * x];
      }
    } else {
      std::memcpy(out, in, std::min(rowBytes, stride));
    }
  }
  return true;
}

uint32_t CPreviewDlg::KeepPrescanImage(const uint8_t* bitmap, const ImageInfo54* info) {
  FreeKeptImage();
  if (!bitmap || !info) return 0;
  uint32_t colours = reinterpret_cast<const BITMAPINFOHEADER*>(bitmap)->biClrUsed;
  SIZE_T size = 40 + 4 * static_cast<SIZE_T>(colours) +
                static_cast<SIZE_T>(info->Stride) * static_cast<SIZE_T>(info->Height);
  KeptBlock = LockedBlock::Allocate(size);
  if (!KeptBlock) {
    ShowError(kErrorGeneral);
    return 0;
  }
  std::memcpy(KeptBlock.Data(), bitmap, size);
  KeptInfo = *info;
  KeptInfo.Pixels = KeptBlock.Data() + 40 + 4 * colours;
  return 1;
}

uint32_t CPreviewDlg::LoadFullImageFile(const char* folder) {
  FreeKeptImage();
  if (!folder || !*folder) return 0;
  std::string path = std::string(folder) + "FULL.bmp";
  LockedBlock image(ReadBmpFile(path.c_str()));
  uint8_t* data = image.Data();
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(data);
  bool fits = data && header->biWidth > 0 && header->biHeight > 0 && header->biBitCount == 24 &&
              static_cast<uint64_t>(Stride(header->biWidth, 24)) * header->biHeight <=
                  static_cast<uint64_t>(DisplayInfo.Stride) * std::max(0, DisplayInfo.Height);
  if (!fits) return 0;
  KeptBlock = std::move(image);
  KeptInfo = ImageInfo54{};
  KeptInfo.Pixels = data + 40 + 4 * header->biClrUsed;
  KeptInfo.Width = header->biWidth;
  KeptInfo.Height = header->biHeight;
  KeptInfo.Stride = Stride(header->biWidth, header->biBitCount);
  KeptInfo.BitCount = header->biBitCount;
  SetCorners(&KeptInfo);
  return 1;
}

uint32_t CPreviewDlg::MultiMarqueeBuild() {
  // A run launched for scan-to-PDF scans one area at a time.
  return DocumentSourceId(ScanSettings) == kSourceIdFlatbed && !UiLaunchByte() ? 1 : 0;
}

void CPreviewDlg::ShowViewControl() {
  HWND view = Window() ? GetDlgItem(Window(), IDC_PREVIEW_VIEW) : nullptr;
  if (view) ShowWindow(view, SW_SHOW);
}

bool CPreviewDlg::RestoreDisplayFromFrame() {
  CMarqCtl* frame = GetCurrentFrame();
  HGLOBAL image = frame ? frame->GetImage(0) : nullptr;
  if (!image || !DisplayBlock.Data()) return false;
  const ImageInfo54& info = frame->GetImageInfo(0);
  LockedGlobal<const uint8_t> locked(image);
  const uint8_t* source = locked.Data();
  if (!source) return false;
  // Header, colour table and pixels; never more than the image holds or the buffer takes.
  uint32_t colours =
      std::min<uint32_t>(reinterpret_cast<const BITMAPINFOHEADER*>(source)->biClrUsed, 256);
  SIZE_T header = 40 + 4 * static_cast<SIZE_T>(colours);
  SIZE_T wanted =
      header + static_cast<SIZE_T>(info.Stride) * static_cast<SIZE_T>(std::max(0, info.Height));
  SIZE_T bytes = std::min({wanted, GlobalSize(image), static_cast<SIZE_T>(DisplayBlock.Size())});
  if (bytes < header || info.Stride == 0) return false;
  std::memcpy(DisplayBlock.Data(), source, bytes);
  DisplayInfo = info;
  DisplayInfo.Pixels = DisplayBlock.Data() + header;
  // Only the rows that came across are described.
  DisplayInfo.Height = static_cast<int32_t>(
      std::min<SIZE_T>(std::max(0, info.Height), (bytes - header) / info.Stride));
  return true;
}

void CPreviewDlg::LeaveZoomPrescan() {
  if (CurrentView) CurrentView->ShowFullView();
  ZoomPrescan = 0;
  if (HWND tab = Window() ? GetDlgItem(Window(), IDC_PREVIEW_TAB) : nullptr) {
    EnableWindow(tab, FALSE);
    InvalidateRect(tab, nullptr, TRUE);
  }
}

void CPreviewDlg::CopyFirstPreviewOptions() {
  MarqueeRecord* chosen = DefaultMarqCtl ? DefaultMarqCtl->GetCurrentMarquee() : nullptr;
  CMarqCtl* frame = CurrentView ? CurrentView->GetCurrentFrame() : nullptr;
  MarqueeRecord* shown = frame ? frame->GetCurrentMarquee() : nullptr;
  if (!chosen || !Owner) return;
  if (Owner->ModeCode() == kModeHome) {
    // Home mode's image options hold for every marquee; the current one shows them at once.
    if (shown) CopyImageOptions(chosen, shown);
    Owner->SetImageOptionsAll(chosen->Adjustments);
    return;
  }
  if (Settings.ActiveMode != kPreviewNormal || !shown || shown == chosen) return;
  const MarqueeAdjustments& from = chosen->Adjustments;
  MarqueeAdjustments& to = shown->Adjustments;
  to.unsharpnessMask = from.unsharpnessMask;
  to.unsharpnessMaskLevel = from.unsharpnessMaskLevel;
  to.descreening = from.descreening;
  to.descreeningLevel = from.descreeningLevel;
  to.grainReduction = from.grainReduction;
  to.grainReductionLevel = from.grainReductionLevel;
  to.digitalIce = from.digitalIce;
  to.digitalIceLevel = from.digitalIceLevel;
  to.colorRestoration = from.colorRestoration;
  // Colour restoration changes the tables the picture is drawn through.
  if (to.colorRestoration) {
    MakeScanLuts(kLutsOfSelected, kRemeasureAutoExposure);
    UpdateLuts(kLutsOfSelected, 0);
  }
  to.dustRemoval = from.dustRemoval;
  to.dustRemovalLevel = from.dustRemovalLevel;
  to.ade = from.ade;
  to.backlightCorrection = from.backlightCorrection;
  to.backlightCorrectionLevel = from.backlightCorrectionLevel;
}

void CPreviewDlg::ShowFocusAfterPreview(bool newPreview) {
  if (FocusSupported != 1 || !Window()) return;
  CMarqCtl* frame = GetCurrentFrame();
  MarqueeRecord* current = frame ? frame->GetCurrentMarquee() : nullptr;
  char text[16] = {};
  if (newPreview) {
    if (FocusSet != 1) return;
    // The position the user chose was scanned with: it becomes the marquee's, or the whole
    // area's while there is no marquee and no automatic focus to find one.
    MarqueeRecord* target =
        frame && AutoFocusAvailable == 0 && GetItemCount() == 0 ? &frame->DefaultRecord : current;
    if (target) target->Focus = static_cast<int32_t>(FocusValue);
    FormatTenths(static_cast<int>(FocusValue), text);
    SetDlgItemTextA(Window(), IDC_PREVIEW_FOCUS_VALUE, text);
    return;
  }
  if (AutoFocusAvailable == 0)
    InvalidateRect(GetDlgItem(Window(), IDC_PREVIEW_FOCUS_TOGGLE), nullptr, TRUE);
  if (FixedFocus == 0 && current) {
    FormatTenths(current->Focus, text);
    SetDlgItemTextA(Window(), IDC_PREVIEW_FOCUS_VALUE, text);
  }
}

uint32_t CPreviewDlg::EndPreviewScan() {
  if (!CurrentView || !ScanSettings) return 0;
  // The end of this pre-scan is being handled: a code left for the message loop would end the
  // next transfer too.
  EndCode = 0;
  ClearEndCode();
  if (Window()) {
    EnableWindow(Window(), TRUE);
    SetActiveWindow(Window());
  }
  int32_t matType = -1;
  GetMatType(&matType);
  Settings.MatType = static_cast<uint32_t>(matType);
  uint32_t savedIcm = g_ScanInf ? g_ScanInf->GetIcmMode() : 0;
  ScopeExit restoreIcm([savedIcm] {
    if (g_ScanInf) g_ScanInf->SetIcmMode(savedIcm);
  });

  bool newPreview = PrescanBlock.Data() != nullptr;
  if (!newPreview) {
    FocusSet = 0;
    UiForwardPreviewStateChange();
    if (g_ScanInf && g_ScanInf->HasSource40000() && ZoomPrescan == 0) {
      if (!BlankPreview) {
        Close(1, 1);
        return 0;
      }
      uint8_t one = 1;
      if (g_ScannerIF) g_ScannerIF->EndDocumentFeed(kIifSet, &one);
    }
    if (!RestoreDisplayFromFrame()) {
      ShowViewControl();
      return 0;
    }
    if (ZoomPrescan == 1) {
      LeaveZoomPrescan();
      // A document from the feeder is not zoomed into: its zoom button stays off.
      uint32_t documentType = Owner ? Owner->DocumentTypeId() : 0;
      if (!(documentType == 0 && IsFeederSourceId(DocumentSourceId(ScanSettings))))
        EnableTools(kToolsFullView, 1);
    }
    ShowViewControl();
    OnResize();
    RefreshLayout(nullptr, nullptr);
  } else {
    BlankPreview = 0;
    bool normal = Settings.ActiveMode == kPreviewNormal;
    // Finding the photos and making their tiles takes a while; the message says so until the
    // tiles are there or the picture is shown whole instead, and goes on every way out.
    CMessageDlg* preparing = nullptr;
    auto closePreparing = [&] {
      ClosePreparing(preparing);
      preparing = nullptr;
    };
    ScopeExit closeOnReturn(closePreparing);
    if (!normal) {
      preparing = ShowPreparing(true);
      if (!preparing) {
        FreePrescanImage();
        return 0;
      }
      // A pre-scan of the thumbnail kind replaces every tile, and the normal view is built anew
      // from it when the kind changes back.
      if (ThumbnailView) ThumbnailView->DiscardImage();
      if (NormalView) NormalView->DiscardImage();
    }
    bool firstImage = !CurrentView->GetCurrentFrame();
    if (Owner && Owner->IsColorImage() && g_ScanInf && g_ScanInf->GetIcmMode() == 1)
      g_ScanInf->SetIcmMode(0);
    bool zoomView = normal && NormalView && NormalView->ViewMode == 1;
    if (!zoomView && !KeepPrescanImage(PrescanBlock.Data(), &PrescanInfo)) {
      FreePrescanImage();
      return 0;
    }
    LayoutPreviewArea(Placement[0], Placement[1], Placement[2], Placement[3], nullptr,
                      Settings.NormalZoom, 0);
    RefreshLayout(nullptr, nullptr);
    uint32_t multiMarquee = MultiMarqueeBuild();
    int built = CurrentView->BuildPreview(PrescanBlock.Get(), &PrescanInfo, multiMarquee, 1, 1);
    if (!normal && built == 0) {
      // Nothing to make a tile of: the picture is shown whole in the normal view instead.
      SwitchToOtherTab();
      ShowToolsForKind(0);
      EnableTools(kToolsFullView, 1);
      closePreparing();
      if (HWND view = GetDlgItem(Window(), IDC_PREVIEW_VIEW)) EnableWindow(view, FALSE);
      built = CurrentView->BuildPreview(PrescanBlock.Get(), &PrescanInfo, multiMarquee, 0, 1);
    }
    normal = Settings.ActiveMode == kPreviewNormal;
    if (normal && ThumbnailView) ThumbnailView->SetForceDetection(1);
    if (firstImage && built == 1) CopyFirstPreviewOptions();
    // A document fed from the scanner's own holder is framed where it lies.
    if (g_ScanInf && g_ScanInf->HasSource40000() && ZoomPrescan == 0 && normal)
      CurrentView->FitMarqueesToDocuments();
    closePreparing();
    FreePrescanImage();
    if (built != 1) {
      FocusSet = 0;
      return 0;
    }
  }
  CurrentView->SetImageShown(1);
  ImageShown = 1;
  if (g_Settings) g_Settings->SetWindowSize();
  ShowFocusAfterPreview(newPreview);
  FocusSet = 0;
  UpdateStatusBar();
  ShowPixelInfo(nullptr);
  if (ZoomPrescan == 1) {
    if (HWND tab = Window() ? GetDlgItem(Window(), IDC_PREVIEW_TAB) : nullptr)
      EnableWindow(tab, TRUE);
    if (Window()) InvalidateRect(Window(), nullptr, TRUE);
  }
  Redraw(0);
  return 1;
}
