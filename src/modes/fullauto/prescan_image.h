#pragma once

// The pre-scan of a full-auto run: a packed device-independent bitmap in one movable block,
// filled from the scanner's image events and handed to the detection.

#include <windows.h>

#include <cstdint>

#include "platform/handles.h"
#include "vkui/fit.h"
#include "vkui/scan_event.h"

class PrescanImage {
 public:
  PrescanImage() = default;
  PrescanImage(const PrescanImage&) = delete;
  PrescanImage& operator=(const PrescanImage&) = delete;
  ~PrescanImage() { Free(); }

  /// Event 0: makes a zero-filled bitmap for the image and its palette (a 32-bit count, four
  /// further bytes, then index, red, green and blue per entry) and keeps it locked. False for an
  /// image that cannot be held, an overlong palette or too little memory.
  bool Begin(const ScanImageRecord* header, const void* palette);
  /// Event 1: stores the band's rows after the rows already delivered, in the bitmap's bottom-up
  /// order; 24-bit pixels turn from red-green-blue into blue-green-red. False for a band that does
  /// not fit the image. Once complete, CDTR::FlipDibRows turns the rows top-down, as the detection
  /// reads them.
  bool AddBand(const uint8_t* pixels, const ScanBandRecord* band);
  /// What an event of the pre-scan means to the step that waits for it.
  enum class Outcome {
    kNone,
    kNoMemory,  // the image could not be made: error 5, and the image ends as aborted
    kAborted,   // the image is gone (a band that does not fit, a cancelled scan)
    kEnded,     // the image is complete
    kScanEnded,
  };
  /// Handles one event of the scanner's pre-scan callback on this image; the callback's answer.
  uint8_t OnScanEvent(uint32_t event, void* first, void* second, Outcome* outcome);

  void Free();
  /// The detection locks the block itself while it scans an area.
  void Unlock();
  bool Lock();

  HGLOBAL Handle() const { return block_.Get(); }
  uint8_t* Bits() const { return block_.Data(); }
  const ImageInfo54* Info() const { return &info_; }
  bool Empty() const { return !block_; }

  /// The row length of a packed bitmap; 0 when it does not fit 32 bits.
  static uint32_t RowBytes(uint32_t width, uint32_t bits);

 private:
  LockedBlock block_;  // Data() is null while the detection has it unlocked
  uint32_t pixelOffset_ = 0;
  ImageInfo54 info_{};
};
