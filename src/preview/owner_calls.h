#pragma once

// What the preview asks of the mode dialog that owns it. The mode-dialog base implements this; a
// test can give the preview a small owner of its own.

#include <windows.h>

#include <cstdint>

#include "records/marquee_record.h"

class CMarqCtl;
struct ConfigurationRecord;

class PreviewOwner {
 public:
  virtual ~PreviewOwner() = default;

  virtual void UpdateScanButton() = 0;
  virtual void EnableDialog(uint32_t enable) = 0;
  /// Shows the settings of the frame's current marquee.
  virtual void ShowMarqueeSettings(CMarqCtl* frame, uint32_t flag) = 0;
  virtual void OnMarqueeChanged(CMarqCtl* frame, uint32_t flag) = 0;
  /// Starts a pre-scan.
  virtual void OnPreview() = 0;
  /// Starts the zoom pre-scan through the preview dialog.
  virtual void OnScan() = 0;
  virtual void RotateBy(int32_t angle) = 0;
  virtual bool IsInitialized() = 0;
  /// The user's turn of the image in degrees; the base answers 0.
  virtual void GetRotation(int32_t* degrees) = 0;
  virtual uint32_t GetOrientationFlag() = 0;

  /// False, after telling the user, while the scanner is busy.
  virtual bool CheckScannerReady() = 0;
  /// 1 when the normal view is to offer no marquee action under the cursor.
  virtual uint32_t CanScanArea(uint32_t* a, uint32_t* b) = 0;
  virtual void UpdateBookSpineCheck() = 0;
  virtual bool IsColorImage() = 0;

  /// The id of the scanner's document type the mode selects: 0 reflective, 1 to 3 film.
  virtual uint32_t DocumentTypeId() = 0;
  /// The configuration's "Fast Preview".
  virtual bool FastPreview() = 0;

  /// The id of the mode's current image type (0 to 7).
  virtual uint32_t ImageKind() = 0;
  /// The mode's drop-out and colour-enhance filters: a list position (built-in filters first,
  /// then the user's) and the filter's id; a user filter reports id 65535.
  virtual void GetDropOutChoice(uint32_t* position, uint32_t* id) = 0;
  virtual void GetColorEnhanceChoice(uint32_t* position, uint32_t* id) = 0;
  /// The grey weights of the mode's image type: red, green, blue and the divisor, their sum;
  /// false when none are known.
  virtual bool GreyWeights(uint16_t weights[4]) = 0;
  /// The configuration the densitometer's sample area lives in, and its storing.
  virtual ConfigurationRecord* Configuration() = 0;
  virtual void StoreConfiguration() = 0;

  virtual HWND Window() = 0;
  virtual HWND ParentWindow() = 0;
  virtual int32_t ModeCode() = 0;
  virtual bool Busy() = 0;
  /// 1 when the stored preview is restored at start.
  virtual bool StartFlag() = 0;
  /// 1 when images go to files.
  virtual bool FileSaving() = 0;
  /// Home mode carries the image options of a new view to all its marquees.
  virtual void ApplyImageOptionsToAll(MarqueeAdjustments) {}
  /// Home mode's image options, chosen before the first preview, set in every marquee of it one
  /// option after the other.
  virtual void SetImageOptionsAll(const MarqueeAdjustments& options) {
    ApplyImageOptionsToAll(options);
  }
};
