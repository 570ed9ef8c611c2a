/*
 * Measures the preview image around a point: input values come from the raw image, output values
 * from the shown one, and a magnifier enlarges the surroundings. Update drives this: it stores the
 * warning levels, arranges the controls for the image kind, averages the sample, writes the
 * numbers and refills the magnifier's bitmap. Painting follows later through DialogProc, from that
 * bitmap and from the text of the output controls. Because the colour and swatch handlers read
 * that text back, the levels have to be stored before the numbers are written.
 */
#include "preview/densitometer_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "imaging/detection/dtr.h"
#include "imaging/tables/fit.h"
#include "preview/owner_calls.h"
#include "preview/preview_dlg.h"
#include "records/configuration.h"
#include "records/mode_settings.h"
#include "records/option_ids.h"
#include "scanning/scan_inf.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "util/globals.h"
#include "util/text.h"
#include "util/units.h"
#include "vkres/densitometer_ids.h"
#include "vkres/preview_ids.h"

namespace {

// Room for 21 by 21 image pixels, each drawn 4 by 4.
constexpr int kMagnifierSide = 84;
// 84 pixels of 3 bytes make 252, already a multiple of 4, so the rows need no padding. Another
// side length has to keep this true.
constexpr int kMagnifierStride = kMagnifierSide * 3;
constexpr DWORD kMagnifierPixelBytes = kMagnifierStride * kMagnifierSide;
constexpr size_t kMagnifierBytes = sizeof(BITMAPINFOHEADER) + kMagnifierPixelBytes;
constexpr uint8_t kOutsideGrey = 128;  // the magnifier beyond the image's edges
constexpr double kSwatchShare = 0.7;   // of the output value's smaller side
// The index is the channel number (0 red, 1 green, 2 blue, 3 grey) that ShowOutput and IsWarned
// work with, so both lists must keep this order.
constexpr int kInputIds[] = {IDC_DENS_IN_RED, IDC_DENS_IN_GREEN, IDC_DENS_IN_BLUE,
                             IDC_DENS_IN_GREY};
constexpr int kOutputIds[] = {IDC_DENS_OUT_RED, IDC_DENS_OUT_GREEN, IDC_DENS_OUT_BLUE,
                              IDC_DENS_OUT_GREY};

// Kinds 3 and 4 belong to neither this group nor the next and are shown as a single grey value.
bool IsColourKind(int kind) { return kind == 0 || kind == 1 || kind == 2 || kind == 7; }
bool IsBlackWhiteKind(int kind) { return kind == 5 || kind == 6; }

uint32_t Weighted(const uint32_t* rgb, const uint16_t* w) {
  return CDensitometerDlg::Grey(rgb[0], rgb[1], rgb[2], w);
}

/// The densitometer measures line art as the scanner makes it: a kind-6 image with the halftone
/// option 8 counts as halftone (kind 5).
constexpr uint32_t kHalftoneOptionId = 8;

void SetNumber(HWND dialog, int id, uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof(text), "%u", value);
  SetDlgItemTextA(dialog, id, text);
}

}  // namespace

CDensitometerDlg::CDensitometerDlg(HWND parent, ModeScanSettings* settings, CPreviewDlg* owner)
    : CBaseDlg(parent), settings_(settings), owner_(owner) {}

CDensitometerDlg::~CDensitometerDlg() {
  // The window goes before the members do, because its controls may still be using the warning
  // font kept here. Unlike Close, this does not store the position.
  if (Window()) DestroyWindow(Window());
}

bool CDensitometerDlg::Create() {
  bool made = CreateModeless("UI_DENSITOMETER", DialogProc);
  ClearEndCode();
  return made;
}

void CDensitometerDlg::Close() {
  // The position is taken from the window, so this has to come before Destroy.
  if (g_Settings && Window()) g_Settings->SetDensitometerPosition(Window());
  Destroy();
}

BOOL CDensitometerDlg::OnInitDialog() {
  HWND w = Window();
  SetIcons(350, 350);
  RECT anchor;
  GetWindowRect(GetDlgItem(w, IDC_DENS_ANCHOR), &anchor);
  MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&anchor), 2);
  // The magnifier sits above and to the left of its anchor, clear of the dialog's edge.
  // Mirrored, the anchor's left edge is the far one.
  bool mirrored = (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
  int left = std::max(2, static_cast<int>(anchor.left) - (mirrored ? 16 : 8));
  int top = std::max(2, static_cast<int>(anchor.top) - 87);
  // 86 is the 84-pixel picture with a border of one pixel on each side; DrawMagnifier starts at
  // (1, 1) to match.
  SetWindowPos(GetDlgItem(w, IDC_DENS_MAGNIFIER), nullptr, left, top, 86, 86,
               SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceSwatch();
  magnifier_ = LockedBlock::Allocate(kMagnifierBytes);
  if (!magnifier_.Data()) return FALSE;
  // The header is written once and FillMagnifier replaces only the pixels behind it. A positive
  // height means that the bottom row is stored first.
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = kMagnifierSide;
  header.biHeight = kMagnifierSide;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biSizeImage = kMagnifierPixelBytes;
  std::memcpy(magnifier_.Data(), &header, sizeof(header));
  // Without an image every pixel becomes grey, so the magnifier does not show uninitialised memory
  // before the first Update.
  FillMagnifier(nullptr, nullptr, -1, nullptr);
  int32_t x = 0, y = 0;
  if (g_Settings && g_Settings->GetDensitometerPosition(&x, &y)) {
    SetWindowPos(w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    // The first time it sits in the preview's bottom-right corner.
    RECT parent{};
    if (Parent()) GetWindowRect(Parent(), &parent);
    RECT own;
    GetWindowRect(w, &own);
    int caption = GetSystemMetrics(SM_CYCAPTION);
    // The gap to the preview's edges is one caption height: with a right edge at 1000, a caption
    // of 23 and a width of 200 the dialog starts at 777.
    SetWindowPos(w, nullptr, parent.right - caption - (own.right - own.left),
                 parent.bottom - caption - (own.bottom - own.top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (CreateToolTip()) {
    // In these two languages the tip's text is read from the resource library here, once, rather
    // than by the tooltip each time it shows.
    if (g_Lang1026Or1087) {
      AddToolTipFrom(IDC_DENS_MAGNIFIER, IDS_DENS_TIP_MAGNIFIER, g_ResInstance);
    } else {
      AddToolTip(IDC_DENS_MAGNIFIER, IDS_DENS_TIP_MAGNIFIER);
    }
  }
  // Matches none of the kinds handled here, so the first ShowKind arranges the controls instead of
  // returning early.
  shownKind_ = -1;
  return TRUE;
}

// Centres a square on the first output value. A value field of 60 by 25 gives a side of 17, since
// 17.5 is cut down.
void CDensitometerDlg::PlaceSwatch() {
  HWND w = Window();
  HWND value = GetDlgItem(w, IDC_DENS_OUT_RED);
  RECT client, area;
  if (!value || !GetClientRect(value, &client) || !GetWindowRect(value, &area)) return;
  MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&area), 2);
  // The swatch stands in the place of the output value that black-and-white images do not show.
  int side = static_cast<int>(kSwatchShare * std::min(client.right, client.bottom));
  int x = (area.left + area.right - side) / 2, y = (area.top + area.bottom - side) / 2;
  SetWindowPos(GetDlgItem(w, IDC_DENS_SWATCH), nullptr, x, y, side, side,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Missing weights give 0, the same as black, so Update and FillMagnifier check for the weights
// themselves.
uint32_t CDensitometerDlg::Grey(uint32_t red, uint32_t green, uint32_t blue,
                                const uint16_t* weights) {
  if (!weights) return 0;
  return static_cast<uint32_t>(WeightedChannelSum(
      static_cast<uint16_t>(red), static_cast<uint16_t>(green), static_cast<uint16_t>(blue),
      weights[0], weights[1], weights[2], weights[3]));
}

// Without an owner the kind is 0, which counts as colour.
int CDensitometerDlg::ImageKind() const {
  PreviewOwner* owner = owner_ ? owner_->Owner : nullptr;
  int kind = owner ? static_cast<int>(owner->ImageKind()) : 0;
  if (kind == 6 && g_ScanInf && settings_) {
    const OptionList<OptionItem>& options = g_ScanInf->imageOptionList;
    if (options.items && settings_->imageOption < static_cast<uint32_t>(options.count) &&
        options.items[settings_->imageOption].id == kHalftoneOptionId)
      kind = 5;
  }
  return kind;
}

// 0 samples a single pixel, 1 a square of 3 by 3 and 2 a square of 5 by 5. Without a configuration
// it is the single pixel.
uint32_t CDensitometerDlg::SampleArea() const {
  PreviewOwner* owner = owner_ ? owner_->Owner : nullptr;
  ConfigurationRecord* config = owner ? owner->Configuration() : nullptr;
  return config ? config->densitometerSamplingArea : 0;
}

void CDensitometerDlg::CycleSampleArea() {
  PreviewOwner* owner = owner_ ? owner_->Owner : nullptr;
  ConfigurationRecord* config = owner ? owner->Configuration() : nullptr;
  if (!config) return;
  uint32_t& area = config->densitometerSamplingArea;
  // Steps 0, 1, 2 and back to 0; a stored value outside that range goes to 1.
  area = area == 0 ? 1 : area == 1 ? 2 : area == 2 ? 0 : 1;
  owner->StoreConfiguration();
  if (owner_) owner_->ShowPixelInfo(nullptr);
  // The square drawn over the magnifier follows the sample size, so it has to be painted again
  // even if the point stays put.
  if (Window()) InvalidateRect(GetDlgItem(Window(), IDC_DENS_MAGNIFIER), nullptr, FALSE);
}

namespace {

/// Calls visit (red, green, blue) for each pixel of the sample around a point (rows from the top),
/// the sample cut at the image's edges; answers the number of pixels visited.
template <typename Visit>
uint64_t GetSampleArea(const ImageInfo54& image, POINT p, uint32_t area, Visit visit) {
  // Pixels taken on each side of the point. With area 2 at the corner (0, 0) of a large image,
  // columns and rows 0 to 2 remain, so 9 pixels are visited instead of 25. A point farther outside
  // than the reach visits none and gives 0, which callers must check before dividing.
  int reach = area == 1 ? 1 : area == 2 ? 2 : 0;
  int x0 = std::max(0, static_cast<int>(p.x) - reach);
  int x1 = std::min(image.Width - 1, static_cast<int>(p.x) + reach);
  int y0 = std::max(0, static_cast<int>(p.y) - reach);
  int y1 = std::min(image.Height - 1, static_cast<int>(p.y) + reach);
  uint64_t n = 0;
  for (int y = y0; y <= y1; ++y) {
    // Rows are stored bottom first: row 0 from the top of a 100-row image is stored row 99. Within
    // a pixel the bytes run blue, green, red, hence the reversed indices below.
    const uint8_t* row = image.Pixels + static_cast<size_t>(image.Height - 1 - y) * image.Stride;
    for (int x = x0; x <= x1; ++x, ++n) visit(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
  }
  return n;
}

// Cuts the fraction off; a caller that wants rounding adds 0.5 beforehand, as ComputeInput does.
uint32_t Clamp255(double v) { return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<uint32_t>(v); }

}  // namespace

uint64_t CDensitometerDlg::SumSample(const ImageInfo54& image, POINT p, uint32_t area,
                                     uint64_t sum[3]) {
  sum[0] = sum[1] = sum[2] = 0;
  return GetSampleArea(image, p, area, [&](uint32_t r, uint32_t g, uint32_t b) {
    sum[0] += r;
    sum[1] += g;
    sum[2] += b;
  });
}

void CDensitometerDlg::AverageSample(const ImageInfo54& image, POINT p, uint32_t area,
                                     uint32_t* rgb) {
  uint64_t sum[3];
  uint64_t n = SumSample(image, p, area, sum);
  // The division drops the remainder: a sum of 31 over 3 pixels gives 10. A sample without pixels
  // gives 0.
  for (int c = 0; c < 3; ++c) rgb[c] = n ? static_cast<uint32_t>(sum[c] / n) : 0;
}

// Each pixel is converted before the averaging, since the gamma curve is not linear and the curve
// of an average differs from the average of the curve. The first three values are red, green and
// blue, the fourth is grey.
void CDensitometerDlg::ComputeInput(const ImageInfo54& raw, POINT p, uint32_t area,
                                    const InputRules& rules, uint32_t* values) {
  // The preview is shown in the display's gamma; the scanner's own values are in 1.8.
  double exponent = rules.kind == 6        ? 1.8
                    : rules.gammaCode == 0 ? 1.0
                                           : 1.8 / (rules.gammaCode / 10.0);
  // gammaCode counts in tenths: 22 means 2.2 and gives the exponent 1.8 / 2.2, about 0.82, which
  // lifts 128 to 145. The ends 0 and 255 stay where they are.
  auto gamma = [exponent](uint32_t c) {
    return static_cast<uint32_t>(std::lround(255.0 * std::pow(c / 255.0, exponent)));
  };
  bool film = rules.negative || rules.monochromeFilm;
  bool colour = IsColourKind(rules.kind);
  bool greyKind = rules.kind >= 3 && rules.kind <= 6;
  uint64_t sum[4] = {};
  uint64_t n = GetSampleArea(raw, p, area, [&](uint32_t r, uint32_t g, uint32_t b) {
    uint32_t v[3] = {r, g, b};
    // Grey kinds and colour film get the gamma curve alone, except colour negatives with icm 1.
    // Colour that is not film gets the curve and then the matrix, but only with icm 0. In the
    // remaining cases the raw values stand.
    if ((colour && film && !(rules.negative && rules.icm == 1)) || greyKind) {
      for (uint32_t& c : v) c = gamma(c);
    } else if (colour && !film && rules.icm == 0) {
      // Kept apart from v because every matrix row reads all three inputs, which writing in place
      // would overwrite. A row of 1.2, -0.1, -0.1 on 250, 50, 50 gives 290 and is held at 255.
      uint32_t in[3] = {gamma(r), gamma(g), gamma(b)};
      if (const double* m = rules.matrix) {
        for (int row = 0; row < 3; ++row)
          v[row] =
              Clamp255(m[3 * row] * in[0] + m[3 * row + 1] * in[1] + m[3 * row + 2] * in[2] + 0.5);
      } else {
        std::copy(in, in + 3, v);
      }
    }
    // Turns film values round after the curve, so 40 becomes 215. This also applies to the
    // negatives that skipped the curve above.
    if (film && (colour || greyKind)) {
      for (uint32_t& c : v) c = 255 - c;
    }
    uint32_t grey = 0;
    // The first rule that fits decides: the green channel for monochrome film, then the single
    // channel named by a drop-out id (1 red, 2 green, 3 blue), then the weighted sum. It works on
    // the converted values, not the raw ones.
    if (rules.monochromeFilm) {
      grey = v[1];
    } else if (rules.dropOutId >= 1 && rules.dropOutId <= 3) {
      grey = v[rules.dropOutId - 1];
    } else if (rules.weights) {
      grey = Weighted(v, rules.weights);
    }
    for (int c = 0; c < 3; ++c) sum[c] += v[c];
    sum[3] += grey;
  });
  for (int c = 0; c < 4; ++c) values[c] = n ? static_cast<uint32_t>(sum[c] / n) : 0;
}

CDensitometerDlg::InputRules CDensitometerDlg::RulesFor(int kind, const double* matrix,
                                                        const uint16_t* weights) const {
  InputRules rules;
  rules.kind = kind;
  rules.matrix = matrix;
  rules.weights = weights;
  PreviewOwner* owner = owner_ ? owner_->Owner : nullptr;
  uint32_t documentType = owner ? owner->DocumentTypeId() : 0;
  // The film type is looked at only for film documents, so a film choice remaining in the settings
  // does not invert a document of another type.
  if (IsFilm(documentType)) {
    uint32_t filmType = CPreviewDlg::FilmTypeId(settings_);
    rules.negative = filmType == kFilmColorNegative;
    rules.monochromeFilm = filmType == kFilmMonochromeNegative;
  }
  if (const ConfigurationRecord* config = owner ? owner->Configuration() : nullptr) {
    rules.gammaCode = config->gamma;
    // For a colour image an icm of 1 is taken as 0, which sends pixels that are not film through
    // the curve and the matrix in ComputeInput.
    rules.icm = config->icm == 1 && owner->IsColorImage() ? 0 : config->icm;
  }
  // Both settings have to agree before a drop-out colour counts; otherwise no id is set here.
  if (owner && settings_ && settings_->imageOptionStatus == 1 && settings_->imageOptionRadio == 2) {
    uint32_t position = 0, id = 0;
    owner->GetDropOutChoice(&position, &id);
    rules.dropOutId = id;
  }
  return rules;
}

// Redraws the picture around the point; parts beyond the image, or all of it when there is no
// image, become grey. If black and white has no weights it returns early and the former picture
// stays.
void CDensitometerDlg::FillMagnifier(const ImageInfo54* image, const POINT* p, int kind,
                                     const uint16_t* weights) {
  if (!magnifier_) return;
  bool blackWhite = IsBlackWhiteKind(kind);
  // Black and white is shown as the grey the threshold works on; without weights there is none.
  if (image && p && blackWhite && !weights) return;
  // Negative film is seen through the tables of its film gamma.
  bool film = false;
  if (image && p && blackWhite && g_FIT) {
    ToneKind tone = g_FIT->GetImageKind();
    film = tone == kToneNegativeType4 || tone == kToneNegativeType3;
    if (film) CDTR::MakeGammaTable(tables_);
  }
  // 40 is the size of the BITMAPINFOHEADER in front of the pixels; DrawMagnifier uses the same
  // offset.
  uint8_t* pixels = magnifier_.Data() + 40;
  for (int j = 0; j < kMagnifierSide; ++j) {
    for (int i = 0; i < kMagnifierSide; ++i) {
      uint8_t* out = pixels + j * kMagnifierStride + i * 3;
      out[0] = out[1] = out[2] = kOutsideGrey;
      if (!image || !p || !image->Pixels) continue;
      // Columns 40 to 43 show the point itself, with 10 image pixels on either side. Bitmap row 0
      // is the bottom one, so j runs against y: j 0 shows the row 10 below the point.
      int x = p->x - 10 + i / 4, y = p->y + 10 - j / 4;
      if (x < 0 || y < 0 || x >= image->Width || y >= image->Height) continue;
      const uint8_t* in =
          image->Pixels + static_cast<size_t>(image->Height - 1 - y) * image->Stride + 3 * x;
      if (!blackWhite) {
        std::memcpy(out, in, 3);
        continue;
      }
      uint32_t red = in[2], green = in[1], blue = in[0];
      // The tables lie one behind the other, 256 entries each for red, green and blue, so green 10
      // is entry 266.
      if (film) {
        red = tables_[red];
        green = tables_[256 + green];
        blue = tables_[512 + blue];
      }
      // The limit comes before the narrowing to a byte, where 256 would turn into 0.
      out[0] = out[1] = out[2] =
          static_cast<uint8_t>(std::min(255u, Grey(red, green, blue, weights)));
    }
  }
}

// Update calls this every time, so an unchanged kind returns at once. A missing window is not
// recorded as shown.
void CDensitometerDlg::ShowKind(int kind) {
  HWND w = Window();
  if (kind == shownKind_ || !w) return;
  shownKind_ = kind;
  bool colour = IsColourKind(kind), bw = IsBlackWhiteKind(kind);
  auto show = [w](int id, bool on) {
    HWND control = GetDlgItem(w, id);
    ShowWindow(control, on ? SW_SHOW : SW_HIDE);
    EnableWindow(control, on);
  };
  // Black and white shows its output as the swatch in the place of the output value.
  show(IDC_DENS_SWATCH, bw);
  // Hidden for black and white but still given its number, because DrawSwatch takes its colour
  // from this control's text.
  show(IDC_DENS_OUT_RED, !bw);
  for (int id : {IDC_DENS_LABEL_GREEN, IDC_DENS_LABEL_BLUE, IDC_DENS_LABEL_GREY}) show(id, colour);
  for (int i = 1; i < 4; ++i) {
    show(kInputIds[i], colour);
    show(kOutputIds[i], colour);
  }
  char text[32];
  uint32_t first = colour ? IDS_DENS_RED : bw ? IDS_DENS_BLACK_WHITE : IDS_DENS_GREY;
  LoadResString(first, text, sizeof(text));
  SetDlgItemTextA(w, IDC_DENS_LABEL_RED, text);
  const uint32_t ids[] = {IDS_DENS_GREEN, IDS_DENS_BLUE, IDS_DENS_GREY};
  const int controls[] = {IDC_DENS_LABEL_GREEN, IDC_DENS_LABEL_BLUE, IDC_DENS_LABEL_GREY};
  for (int i = 0; i < 3; ++i) {
    // Emptied on each pass, so that kinds other than colour clear the labels.
    text[0] = 0;
    if (colour) LoadResString(ids[i], text, sizeof(text));
    SetDlgItemTextA(w, controls[i], text);
  }
}

bool CDensitometerDlg::Update(const POINT* point, const double* matrix, const ImageInfo54* raw,
                              const ImageInfo54* shown, const uint32_t* highlight,
                              const uint32_t* shadow) {
  HWND w = Window();
  if (!w || !owner_) return false;
  PreviewOwner* owner = owner_->Owner;
  int kind = ImageKind();
  // 0 allows the warnings; with another id IsWarned answers false for all channels.
  autoExposureId_ = 0;
  if (g_ScanInf && settings_) {
    const OptionList<OptionItem>& list = g_ScanInf->autoExposureList;
    if (list.items && settings_->autoExposure < static_cast<uint32_t>(list.count))
      autoExposureId_ = list.items[settings_->autoExposure].id;
  }
  // Levels that are not passed keep their values from the call before.
  if (highlight) std::memcpy(highlight_, highlight, sizeof(highlight_));
  if (shadow) std::memcpy(shadow_, shadow, sizeof(shadow_));
  // Comes before the test for an image, so that the controls fit the kind even while there is
  // nothing to measure.
  ShowKind(kind);
  // Without a pixel to measure the fields are emptied and the magnifier is left as it is. The
  // answer is still true: false means that the window or the owner is missing.
  if (!raw || !shown || !point || !raw->Pixels || !shown->Pixels) {
    for (int id : {IDC_DENS_X, IDC_DENS_Y}) SetDlgItemTextA(w, id, "");
    for (int i = 0; i < 4; ++i) {
      SetDlgItemTextA(w, kInputIds[i], "");
      SetDlgItemTextA(w, kOutputIds[i], "");
    }
    return true;
  }
  POINT last;
  // The coordinates shown come from the owner's record, while the sampling below uses the point
  // passed in.
  owner_->GetLastPixelPoint(&last);
  // The position is shown signed, as the view keeps it.
  SetDlgItemInt(w, IDC_DENS_X, static_cast<UINT>(last.x), TRUE);
  SetDlgItemInt(w, IDC_DENS_Y, static_cast<UINT>(last.y), TRUE);
  uint16_t weights[4];
  bool haveWeights = owner && owner->GreyWeights(weights);
  uint32_t area = SampleArea();
  InputRules rules = RulesFor(kind, matrix, haveWeights ? weights : nullptr);
  // Stays unset without grey weights, so each read of it below must remain behind haveWeights.
  uint32_t in[4], out[3];
  // Without grey weights nothing is computed from the raw image.
  if (haveWeights) ComputeInput(*raw, *point, area, rules, in);
  AverageSample(*shown, *point, area, out);
  // Monochrome film is measured through its green channel.
  bool outGrey = rules.monochromeFilm || haveWeights;
  uint32_t grey = rules.monochromeFilm ? out[1] : haveWeights ? Weighted(out, weights) : 0;
  if (IsColourKind(kind)) {
    for (int c = 0; c < 3; ++c) {
      if (haveWeights) SetNumber(w, kInputIds[c], in[c]);
      ShowOutput(c, out[c]);
    }
    if (haveWeights) SetNumber(w, IDC_DENS_IN_GREY, in[3]);
    if (outGrey) ShowOutput(3, grey);
  } else {
    if (haveWeights) SetNumber(w, IDC_DENS_IN_RED, in[3]);
    if (outGrey) ShowOutput(0, grey);
    // The swatch is a control of its own, which a new text in the hidden output value does not
    // repaint.
    if (IsBlackWhiteKind(kind)) InvalidateRect(GetDlgItem(w, IDC_DENS_SWATCH), nullptr, TRUE);
  }
  FillMagnifier(IsBlackWhiteKind(kind) ? raw : shown, point, kind, haveWeights ? weights : nullptr);
  // No erasing is asked for, since the bitmap is painted over the old one and erasing would only
  // flicker.
  InvalidateRect(GetDlgItem(w, IDC_DENS_MAGNIFIER), nullptr, FALSE);
  return true;
}

void CDensitometerDlg::DrawMagnifier(HDC dc) {
  if (!magnifier_.Data()) return;
  auto* info = reinterpret_cast<BITMAPINFO*>(magnifier_.Data());
  SetDIBitsToDevice(dc, 1, 1, kMagnifierSide, kMagnifierSide, 0, 0, 0, kMagnifierSide,
                    magnifier_.Data() + 40, info, DIB_RGB_COLORS);
  // The square runs just outside the sampled pixels. For 3 by 3, k is 36 and e is 49, while the
  // enlarged sample covers 37 to 48 once the border of one pixel is counted.
  int n = SampleArea() == 1 ? 3 : SampleArea() == 2 ? 5 : 1;
  int k = ((21 - n) * 4) / 2, e = k + n * 4 + 1;
  POINT square[] = {{k, k}, {e, k}, {e, e}, {k, e}, {k, k}};
  // With a black pen this mode inverts what is beneath, so the outline shows on white and on
  // black. The former mode is put back because the device context belongs to the caller.
  int old = SetROP2(dc, R2_NOTXORPEN);
  Polyline(dc, square, 5);
  SetROP2(dc, old);
}

// Works from the displayed text, so that ShowOutput's choice of font and ValueColour's choice of
// colour agree. Empty text is not warned about.
bool CDensitometerDlg::IsWarned(int channel, const char* text) const {
  if (channel < 0 || channel > 3 || !text || !*text || autoExposureId_ != 0) return false;
  uint32_t value = static_cast<uint32_t>(static_cast<int>(std::strtol(text, nullptr, 10)));
  uint32_t low, high;
  if (channel < 3) {
    low = shadow_[channel], high = highlight_[channel];
  } else {
    // Grey has no levels of its own and uses the averages. Shadows of 10, 20, 30 and highlights of
    // 240, 250, 245 give 20 to 245; both ends count as within, so 246 is the first value warned
    // about above.
    low = (shadow_[0] + shadow_[1] + shadow_[2]) / 3;
    high = (highlight_[0] + highlight_[1] + highlight_[2]) / 3;
  }
  return value < low || value > high;
}

void CDensitometerDlg::DrawSwatch(const DRAWITEMSTRUCT* draw) {
  char text[16] = {};
  GetDlgItemTextA(Window(), IDC_DENS_OUT_RED, text, sizeof(text));
  // Before the first measurement, and after Update has emptied the fields, no swatch is drawn.
  if (!*text) return;
  // Drawn with the black pen around it, so that white stands out from the dialog's face.
  int brush = std::strcmp(text, "255") == 0 ? WHITE_BRUSH : BLACK_BRUSH;
  SelectedObject fill(draw->hDC, GetStockObject(brush));
  SelectedObject pen(draw->hDC, GetStockObject(BLACK_PEN));
  const RECT& r = draw->rcItem;
  Rectangle(draw->hDC, r.left, r.top, r.right, r.bottom);
}

// Made at the first warning and then reused. It is the dialog's font in bold, with another face
// only if the resource text names one.
HFONT CDensitometerDlg::WarningFont() {
  if (!warningFont_) {
    LOGFONTA font{};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(Window(), WM_GETFONT, 0, 0)), sizeof(font),
               &font);
    font.lfWeight = FW_BOLD;
    char faceText[64], *fields[1];
    LoadResStringFields(IDS_DENS_WARNING_FONT, 1, faceText, sizeof(faceText), fields);
    if (fields[0] && *fields[0]) std::snprintf(font.lfFaceName, LF_FACESIZE, "%s", fields[0]);
    warningFont_.Reset(CreateFontIndirectA(&font));
  }
  return warningFont_.Get();
}

void CDensitometerDlg::ShowOutput(int channel, uint32_t value) {
  HWND control = GetDlgItem(Window(), kOutputIds[channel]);
  char text[16];
  std::snprintf(text, sizeof(text), "%u", value);
  // A static control paints with its own font, whatever its colour request selects: a value past
  // its levels is given the bold font before its text, and a value within them the dialog's.
  HFONT font = IsWarned(channel, text) ? WarningFont() : nullptr;
  if (!font) font = reinterpret_cast<HFONT>(SendMessageA(Window(), WM_GETFONT, 0, 0));
  // A control that already has the font is left alone. No repaint is asked for here because
  // setting the text below brings one.
  if (font && reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)) != font) {
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  SetWindowTextA(control, text);
}

// Answers null for controls other than the output values, so DialogProc returns 0 and they keep
// their default colours.
HBRUSH CDensitometerDlg::ValueColour(HDC dc, HWND control) {
  int id = GetDlgCtrlID(control);
  int channel = -1;
  for (int i = 0; i < 4; ++i) {
    if (kOutputIds[i] == id) channel = i;
  }
  if (channel < 0) return nullptr;
  // An opaque face, so that a shorter value never leaves parts of the one before.
  HBRUSH face = GetSysColorBrush(COLOR_3DFACE);
  SetBkColor(dc, GetSysColor(COLOR_3DFACE));
  char text[16] = {};
  GetWindowTextA(control, text, sizeof(text));
  SetTextColor(dc, IsWarned(channel, text) ? RGB(250, 80, 0) : RGB(0, 0, 0));
  return face;
}

void CDensitometerDlg::PreTranslateMessage(MSG* message, uint16_t* handled, uint16_t* code) {
  HWND w = Window();
  if (!w) return;
  UINT m = message->message;
  bool key = m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP;
  // Keys go to the child control that has the focus, so the dialog procedure is called directly to
  // let it see Ctrl+E. Messages already meant for the dialog are left out, as they would otherwise
  // be handled twice.
  if (key && message->hwnd != w && IsChild(w, message->hwnd) && GetActiveWindow() == w) {
    DialogProc(w, m, message->wParam, message->lParam);
  }
  CBaseDlg::PreTranslateMessage(message, handled, code);
}

INT_PTR CALLBACK CDensitometerDlg::DialogProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  // The base class sees each message first and ends the handling if it gives an answer; the cases
  // below get what remains.
  if (auto handled = CBaseDlg::HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = CBaseDlg::FromWindow<CDensitometerDlg>(window);
  if (!self) return FALSE;
  switch (message) {
    case WM_CLOSE:
      // The preview closes its densitometer when the densitometer itself asks.
      SendMessageA(self->Parent(), WM_COMMAND, IDC_PREVIEW_DENSITOMETER,
                   reinterpret_cast<LPARAM>(self));
      return TRUE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // The high bit of the key state says that Ctrl is held down.
      if ((wParam == 'E' || wParam == 'e') && (GetKeyState(VK_CONTROL) & 0x8000)) {
        self->CycleSampleArea();
      }
      return TRUE;
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (draw->CtlID == IDC_DENS_MAGNIFIER) {
        self->DrawMagnifier(draw->hDC);
      } else if (draw->CtlID == IDC_DENS_SWATCH) {
        self->DrawSwatch(draw);
      }
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
      // For this message a dialog procedure returns the brush itself as its result, not TRUE with
      // a separate message result.
      return reinterpret_cast<INT_PTR>(
          self->ValueColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    default:
      return FALSE;
  }
}
