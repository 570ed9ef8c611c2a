#pragma once

// The tone and colour tables of a marquee or of a detected area, built through VkFit.dll.

#include <windows.h>

#include <cstdint>
#include <string>

#include "imaging/detection/detection_records.h"
#include "platform/handles.h"
#include "records/codes.h"
#include "records/marquee_record.h"
#include "records/mode_settings.h"
#include "vkui/fit.h"

class CMarqCtl;

/// Which default levels the current settings take.
enum ToneKind : uint32_t {
  kTonePlain = 0,
  kToneAutomatic = 1,  // defaults from the scanner
  kToneNegativeType4 = 2,
  kToneNegativeType3 = 3,
};

/// The curve name and the four curves that a parameter record points at when a marquee's own
/// curves are not wanted. The curves lie back to back, as the library reads them.
#pragma pack(push, 2)
struct DefaultCurveSet {
  char name[33];
  uint8_t reserved;
  ToneCurve master;
  ToneCurve channels[3];  // red, green, blue
};
#pragma pack(pop)

/// The one table builder, g_FIT. The library is looked up again at every call, and a missing
/// library or entry answers false (0) without calling.
class CFIT {
 public:
  CFIT();
  virtual void DeleteThis();
  virtual ~CFIT();
  CFIT(const CFIT&) = delete;
  CFIT& operator=(const CFIT&) = delete;

  /// Loads the library and sets the default curves: 0, or 2 when the library cannot be loaded.
  ErrorCode Initialize();
  ErrorCode Load();
  /// Loads VkFit.dll from another folder (with its trailing backslash): 0 or 2.
  ErrorCode LoadFrom(const std::string& folder);
  void Close();
  void Unload();
  bool IsLoaded() const { return static_cast<bool>(module_); }

  /// The mode dialog's scan settings, which choose the items of the scanner's option lists.
  void SetModeSettings(const ModeScanSettings* settings) { settings_ = settings; }
  const ModeScanSettings* ModeSettings() const { return settings_; }
  const DefaultCurveSet& DefaultCurves() const { return defaults_; }

  ToneKind GetImageKind();
  static bool IsCorrectionOn();
  static void GetColorMatrix(int16_t sourceKind, double out[9]);

  void MakeFitParam(const MarqueeRecord* marquee, FitParam* out);
  void MakeFitParamEx(const MarqueeRecord* marquee, FitParam* out);
  void MakeDefaultParam(FitParam* param);
  bool MakeFit3Lut(FitParam* param, LutSet* out, uint32_t unused = 0);
  void SetDefaultLevels(MarqueeRecord* marquee);
  void ResetToneCurves(MarqueeRecord* marquee);
  void ClearColorAdjustment(MarqueeRecord* marquee);
  void ClearAdjustment(MarqueeRecord* marquee);
  void ResetAdjustment(MarqueeRecord* marquee);
  bool ConvertColorMatrix(MarqueeRecord* marquee, double matrix[9]);
  bool UpdateGamma(MarqueeRecord* marquee);
  /// Picked-colour correction of the frame's current marquee from the plug-in's record.
  bool ApplySpecifiedColor(CMarqCtl* frame, uint32_t a, int32_t b, uint32_t c, int32_t d,
                           const FitParam* source);
  /// The same for a marquee the caller already holds.
  bool ApplySpecifiedColorTo(MarqueeRecord* marquee, uint32_t a, int32_t b, uint32_t c, int32_t d,
                             const FitParam* source);
  bool MakeScanLut(uint32_t unused, MarqueeRecord* marquee, ImageInfo54* image);
  void MakeAreaParam(uint32_t source, const DetectedArea* area, FitParam* out, int32_t restoration);
  /// Tables of a detected area from its packed bottom-up 24-bit bitmap (40-byte header first).
  bool MakeAreaLut(uint32_t source, const DetectedArea* area, uint8_t* packedDib, LutSet* out,
                   int32_t restoration, uint32_t* saturation, int32_t resolution);
  bool ConvertAreaColorMatrix(uint32_t source, const DetectedArea* area, double matrix[9],
                              int32_t restoration);

  // One wrapper per library entry.
  bool FIT3(ImageInfo54* image, FitParam* param, const double matrix[9]);
  bool MakeFIT3LUTEx(FitParam* param, const double* matrix, LutSet* out);
  bool ColorMatrixConv(FitParam* param, const double in[9], double out[9]);
  uint32_t ValueOfScreenGammaConv(uint32_t level, FitParam* param);
  bool GetGamma(uint32_t gammaBlock[3], FitParam* param);
  bool GetGrayBalance(uint32_t red, uint32_t green, uint32_t blue, uint32_t gray, FitParam* param);
  bool AdjustSpecifiedColor(FitParam* param, uint32_t a, int32_t b, uint32_t c, int32_t d);

 private:
  template <typename Function>
  Function Entry(const char* name) const;
  void SetDefaultCurveSet();
  void PointAtDefaults(FitParam* param) const;
  /// Converts default levels for the screen gamma as the set demands.
  void ConvertDefaultLevels(LevelSettings* levels, bool negative, FitParam* param);
  bool FillDefaultSet(ToneKind kind, uint32_t filmFlag, FitParam* param);

  UniqueModule module_;
  DefaultCurveSet defaults_{};
  const ModeScanSettings* settings_ = nullptr;
};

/// The one table builder; created by the user-interface object.
extern CFIT* g_FIT;

/// The default levels of a set, before their screen-gamma conversion.
LevelSettings PlainDefaultLevels();
LevelSettings NegativeDefaultLevels();

/// Resets a curve to the two points (0, 0) and (255, 255).
void ResetCurve(ToneCurve* curve);
