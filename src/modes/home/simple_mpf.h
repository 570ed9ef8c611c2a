#pragma once

// Home mode on a scanner with the photo feeder: the Scan button runs a cycle per fed document, a
// pre-scan of the whole area assembled here from the scanner's bands, detection of the photo on it
// and a final scan of the detected area, until the feeder is empty. The Preview button is unused.

#include <windows.h>

#include <cstdint>

#include "imaging/detection/dtr.h"
#include "modes/home/simple_dlg.h"
#include "vkui/fit.h"

/// Where a band of a scan lands in a bottom-up bitmap, and the copy itself. Values only.
struct BandTarget {
  uint8_t* pixels;  // the bitmap's first memory row (the image's last row)
  uint32_t width;
  uint32_t height;
  uint32_t stride;
  uint32_t bitsPerPixel;
};

/// Copies a band whose first row is image row yOffset (counted from the top); false when it reaches
/// past the image. 24-bit rows turn from red, green, blue into blue, green, red; other depths are
/// copied as they come. A row never writes more than one stride, nor reads more than its own
/// bytes.
bool CopyBand(const BandTarget& target, const uint8_t* band, uint32_t bytesPerRow, uint32_t rows,
              uint32_t yOffset);

/// The bytes of a bottom-up bitmap with its header and colour table; 0 when the size does not fit
/// in 32 bits.
size_t BitmapBytes(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t colours,
                   uint32_t* stride);

class CSimpleMPF final : public CSimpleDlg {
 public:
  CSimpleMPF(HWND parent, uint32_t fileSaving, uint32_t restore, uint32_t photoshopHost);
  ~CSimpleMPF() override;
  void DeleteThis(uint32_t flags) override {
    this->~CSimpleMPF();
    if (flags & 1) ::operator delete(this);
  }
  void DeleteThis() override { DeleteThis(1); }

  BOOL OnInitDialog() override;
  void UpdateScanButton() override;
  void Destroy() override;
  uint32_t Transfer() override;
  void EndTransfer(int32_t imagesToCome, uint32_t failed) override;
  uint32_t OnScanButton(uint32_t first) override;
  // Every pre-scan here is the feeder's own, made by the Scan cycle: a request from the preview
  // window or a stray Preview command has no glass to preview and starts nothing.
  void OnPreview() override {}
  void OnScan() override {}
  void ProcessMessage(MSG* message, uint16_t* handled, uint16_t* request) override;

  static uint8_t WINAPI ScanCallback(uint32_t event, void* data1, void* data2);

 private:
  uint32_t RunAreaScan(uint32_t first);
  uint32_t PreparePreScan();
  uint32_t ContinueAfterTransfer(uint32_t failed);
  uint32_t ScanAreas();
  uint32_t PrepareAreaScan(uint32_t index, uint32_t* count);
  /// The detected area cut from the pre-scan for image type 2, processed as the screen shows it
  /// without colour management; null after its error was shown (or when it could not be locked).
  HGLOBAL MakeAreaImage(MarqueeRecord* marquee, uint32_t icm);
  void ApplyFeederSource();
  uint32_t StartCallbackScan(bool withCallback);
  void EndFeed();
  bool DocumentLoaded();
  void StartTimer();
  void StopTimer();

  bool BeginImage(const ScanImageRecord* record, const WriterPalette* palette);
  bool ReceiveBand(const uint8_t* data, const ScanBandRecord* band);
  void EndImage(uint16_t* imagesToCome);
  void FreeImage();

  CDTR detector_;
  // The received picture, held locked while bands arrive and detection reads it.
  LockedBlock image_;
  ImageInfo54 imageInfo_{};
  UINT_PTR timerRunning_ = 0;
  // Hosted, a pre-scan whose image this dialog takes itself; the host's loop knows nothing of it.
  bool prescanAwaited_ = false;
};

/// The one photo-feeder dialog; its scan callback reaches it here.
extern CSimpleMPF* g_SimpleMPF;
