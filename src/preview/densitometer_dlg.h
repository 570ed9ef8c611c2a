#pragma once

// The modeless densitometer "UI_DENSITOMETER" beside the preview: the pixel under the cursor,
// its values before and after the adjustments, a magnified view of the 21 x 21 pixels around it
// with the sample marked, and a swatch for black-and-white images.

#include <windows.h>

#include <cstdint>

#include "dialogs/base_dlg.h"
#include "platform/handles.h"
#include "records/marquee_record.h"

class CPreviewDlg;
struct ModeScanSettings;

class CDensitometerDlg final : public CBaseDlg {
 public:
  CDensitometerDlg(HWND parent, ModeScanSettings* settings, CPreviewDlg* owner);
  void DeleteThis(uint32_t flags = 1) override {
    this->~CDensitometerDlg();
    if (flags & 1) ::operator delete(this);
  }
  BOOL OnInitDialog() override;
  bool Create();
  void Close();
  /// Measures at an image point (rows from the top) and shows the values; null descriptions
  /// clear the fields.
  bool Update(const POINT* point, const double* matrix, const ImageInfo54* raw,
              const ImageInfo54* shown, const uint32_t* highlight, const uint32_t* shadow);
  void PreTranslateMessage(MSG* message, uint16_t* handled, uint16_t* code);
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  /// 0 one pixel, 1 three by three, 2 five by five; Ctrl+E goes to the next.
  uint32_t SampleArea() const;
  void CycleSampleArea();

  /// The grey of red, green and blue by the weights of the scan settings (red, green, blue and
  /// their divisor), in whole numbers as the scanner makes it; 0 without weights.
  static uint32_t Grey(uint32_t red, uint32_t green, uint32_t blue, const uint16_t* weights);
  /// The image kind measured: the mode's image type, with kind 6 as halftone (5) under the
  /// halftone option 8.
  int ImageKind() const;
  /// The integer means of the sample around a point, red, green, blue.
  static void AverageSample(const ImageInfo54& image, POINT p, uint32_t area, uint32_t* rgb);
  /// The sums of red, green and blue over the sample around a point (rows from the top): 3 x 3
  /// pixels for sampling area 1, 5 x 5 for 2, the one pixel for any other value, cut at the
  /// image's edges. Answers the number of pixels summed.
  static uint64_t SumSample(const ImageInfo54& image, POINT p, uint32_t area, uint64_t sum[3]);

  /// What the values before the adjustments depend on besides the raw pixels.
  struct InputRules {
    int kind = 0;                    // image kind: 0-2 and 7 colour, 3-4 grey, 5-6 black and white
    bool negative = false;           // a colour negative: film type 3 of a film document
    bool monochromeFilm = false;     // film type 4 of a film document: grey is the green value
    uint32_t icm = 0;                // the configuration's "ICM", taken as 0 for a colour image
    uint32_t gammaCode = 18;         // display gamma x 10
    const double* matrix = nullptr;  // nine values, red row first; null mixes nothing
    const uint16_t* weights = nullptr;  // red, green, blue grey weights and their divisor
    uint32_t dropOutId = 0;  // the drop-out filter that gives grey: 1 red, 2 green, 3 blue
  };
  /// The integer means of the sample's input values: red, green, blue and grey, each pixel as the
  /// scanner would give it before the adjustments (display gamma, colour matrix, film inverted).
  static void ComputeInput(const ImageInfo54& raw, POINT p, uint32_t area, const InputRules& rules,
                           uint32_t* values);
  /// Fills the 84 x 84 magnifier from an image around a point of an image kind; grey without
  /// a point. Black and white shows the grey of the weights, and is left as it was without them.
  void FillMagnifier(const ImageInfo54* image, const POINT* p, int kind, const uint16_t* weights);
  const uint8_t* MagnifierPixels() const {
    return magnifier_.Data() ? magnifier_.Data() + 40 : nullptr;
  }

 protected:
  ~CDensitometerDlg();

 private:
  void ShowKind(int kind);
  /// The swatch, square, in the middle of the output value it stands for.
  void PlaceSwatch();
  InputRules RulesFor(int kind, const double* matrix, const uint16_t* weights) const;
  void DrawMagnifier(HDC dc);
  HBRUSH ValueColour(HDC dc, HWND control);
  /// Whether an output value (0 to 2 red to blue, 3 grey) lies past its levels while exposure is
  /// by hand; an empty field never does.
  bool IsWarned(int channel, const char* text) const;
  /// The bold font of a warned value, made once.
  HFONT WarningFont();
  /// The swatch of the red output: white for 255, else black, inside a black pen.
  void DrawSwatch(const DRAWITEMSTRUCT* draw);
  /// Shows an output value in the font its levels call for.
  void ShowOutput(int channel, uint32_t value);

  ModeScanSettings* settings_;
  LockedBlock magnifier_;  // the magnifier's bitmap, header and pixels
  int shownKind_ = -1;
  uint32_t autoExposureId_ = 0;  // the warning colour shows only while exposure is by hand (0)
  uint32_t highlight_[3] = {255, 255, 255};
  uint32_t shadow_[3] = {0, 0, 0};
  uint8_t tables_[768] = {};  // red, green, blue film gamma of the black-and-white magnifier
  CPreviewDlg* owner_;
  UniqueFont warningFont_;
};
