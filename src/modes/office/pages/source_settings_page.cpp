/*
 * Runs the office dialog's source page: document source, size and orientation, rotation, skew,
 * feeder option, image type and resolution, high speed and the second image. The controls mirror
 * two shared records, the mode settings and the selected size, while the engine's lists say what
 * the scanner offers. The source comes first: it limits the usable sizes, the size shown then
 * limits the orientation, and skew and feeder option follow the source too. Handlers therefore
 * store a choice, refill what depends on it in that order and report the edit to the host. Most
 * combos act on CBN_SELENDOK and return to the stored value on other codes once the list is
 * closed.
 */
#include "modes/office/pages/source_settings_page.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dialogs/alert_dlg.h"
#include "dialogs/ux_theme.h"
#include "modes/common/main_dlg.h"
#include "modes/office/document_geometry.h"
#include "modes/office/document_sizes.h"
#include "modes/office/office_controls.h"
#include "modes/office/second_image_dlg.h"
#include "output/format_mgr.h"
#include "platform/bounded_text.h"
#include "platform/delete_this.h"
#include "platform/scope_exit.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "settings/files/section_images.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "settings/named/value_tables.h"
#include "util/globals.h"
#include "util/text.h"
#include "util/units.h"
#include "vkres/modes_common_ids.h"
#include "vkres/office_pages_ids.h"
#include "vkres/scanning_strings.h"
#include "vkres/shell_strings.h"

namespace {

// How the feeder takes a card (GetFeederSizeValue).
constexpr uint32_t kFeedUpright = 1;
constexpr uint32_t kFeedTurned = 2;

// Bits of a size's display flags besides the order of its sides.
constexpr uint32_t kSizeFlagCard = 0x2;             // left out while a card cannot be fed
constexpr uint32_t kSizeFlagNotOfficeFeeder = 0x8;  // left out on the two office feeder sources

constexpr uint32_t kSizeKindDefault = 1;       // the scanner's default size
constexpr uint32_t kUserUnitsMillimetres = 1;  // a user size entered in millimetres
constexpr double kLongPaperAllowance = 0.5;    // inches beyond the feeder's longest page
constexpr LPARAM kNoSizeData = -1;             // the item data of a user size

/// The size's four length texts and its flags, which a selected size takes from a list entry.
void CopyLengths(const SourceSizeEntry& from, SourceSizeEntry* to) {
  // Id, name, units and location of the target stay as they are, so a size matched again after a
  // refill keeps its stored orientation.
  std::memcpy(to->widthMm, from.widthMm, sizeof to->widthMm);
  std::memcpy(to->widthInch, from.widthInch, sizeof to->widthInch);
  std::memcpy(to->heightMm, from.heightMm, sizeof to->heightMm);
  std::memcpy(to->heightInch, from.heightInch, sizeof to->heightInch);
  to->displayFlags = from.displayFlags;
}

// Text that is no number gives 0, and the "-1" that marks an unknown size gives -1. FormatSizeName
// tests for both with one comparison against zero.
double InchValue(const char* text) { return std::strtod(text, nullptr); }

// The buffer starts zeroed, so a load that writes nothing yields an empty string.
std::string ResText(uint32_t id) {
  char text[256] = {};
  LoadResString(id, text, sizeof text);
  return text;
}

// Reads a fixed-size character field that may be filled to its end without a terminator; the
// length limit keeps the read inside it.
std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Two sizes are the same when name and all four length texts agree. Id, flags and location are
// ignored, so the same size with another orientation still matches. The lengths are compared as
// text: "8.5" and "8.50" differ.
bool SameSize(const SourceSizeEntry& a, const SourceSizeEntry& b) {
  auto same = [](const char* x, const char* y, size_t n) { return std::strncmp(x, y, n) == 0; };
  return same(a.name, b.name, sizeof a.name) && same(a.widthMm, b.widthMm, 34) &&
         same(a.heightMm, b.heightMm, 34) && same(a.widthInch, b.widthInch, 34) &&
         same(a.heightInch, b.heightInch, 34);
}

void Enable(HWND window, int id, bool enable) {
  if (HWND control = GetDlgItem(window, id)) EnableWindow(control, enable ? TRUE : FALSE);
}

/// Source identifiers of the values a model default setting stores.
constexpr ValuePair kDefaultSourceTable[] = {{1, 0}, {2, 2}, {3, 3}, {0, 5},
                                             {6, 6}, {7, 7}, {9, 1}};

}  // namespace

CDocumentSrcSettings::CDocumentSrcSettings(HWND parent, COfficeControls* owner,
                                           CPreviewDlg* preview, ModeScanSettings* settings,
                                           SourceSizeEntry* selectedSize)
    : CDocumentPage(parent),
      settings_(settings),
      selectedSize_(selectedSize),
      owner_(owner),
      preview_(preview) {}

bool CDocumentSrcSettings::Create() {
  if (!owner_ || !settings_) return false;
  return CreateModeless("UI_DOCUMENT_SOURCESETTINGS", DlgProc);
}

// Translates the stored list position into the source's id. The failure value is 0xFFFFFFFF rather
// than 0, because GetFeederSizeValue treats 0 as an id of its own.
uint32_t CDocumentSrcSettings::SourceId() {
  CScanBase* engine = g_ScanInf;
  if (!engine || !settings_ ||
      settings_->documentSource >= static_cast<uint32_t>(engine->documentSourceList.count))
    return 0xFFFFFFFF;
  return engine->documentSourceList.items[settings_->documentSource].id;
}

// Unlike SourceId, a position outside the list falls back to id 0 here, and FilmTypeId does the
// same.
uint32_t CDocumentSrcSettings::DocumentTypeId() {
  CScanBase* engine = g_ScanInf;
  if (!engine || settings_->documentType >= static_cast<uint32_t>(engine->documentTypeList.count))
    return 0;
  return engine->documentTypeList.items[settings_->documentType].id;
}

uint32_t CDocumentSrcSettings::FilmTypeId() {
  CScanBase* engine = g_ScanInf;
  if (!engine || settings_->filmType >= static_cast<uint32_t>(engine->filmTypeList.count)) return 0;
  return engine->filmTypeList.items[settings_->filmType].id;
}

// Feeder rules, such as the minimum size, apply to the first document type only; with another type
// the feeder source id alone is not enough.
bool CDocumentSrcSettings::IsFeederDocument() {
  const uint32_t id = SourceId();
  return settings_->documentType == 0 && IsFeederSourceId(id);
}

// Gives the largest document for the current source in inches. The two office feeder sources use
// fixed lengths and do not ask the scanner. Both results are set to 0 first, so after a failure no
// size with a positive length fits.
bool CDocumentSrcSettings::MaxArea(double* width, double* height) {
  *width = *height = 0;
  const uint32_t source = SourceId();
  if (source == kSourceIdFeederOffice || source == kSourceIdFeederOfficeDuplex) {
    *width = kOfficeFeederWidth;
    *height = kOfficeFeederHeight;
    return true;
  }
  if (!g_ScanInf) return false;
  // The scanner's area gets 0.005 inch added to each side, so a size whose text was rounded up
  // slightly still fits: an area 8.5 wide accepts widths up to 8.505.
  const double* area = g_ScanInf->GetMaxScanArea(DocumentTypeId(), source, FilmTypeId());
  if (!area) return false;
  *width = area[0] + 0.005;
  *height = area[1] + 0.005;
  return true;
}

bool CDocumentSrcSettings::OffersAutomaticSize(uint32_t sourceId) {
  return g_ScanInf && static_cast<CScanInf*>(g_ScanInf)->CheckSourceCapability(sourceId);
}

void CDocumentSrcSettings::FallBack() {
  if (owner_) owner_->Host().OnPageEdit();
}

// Initialisation.

BOOL CDocumentSrcSettings::OnInitDialog() {
  // The order of the steps matters. The settings must name this window before the owner fills its
  // combos, the sizes must be listed before the orientation is worked out from the one shown, and
  // the skew list must be filled before it is matched to the source.
  CScanBase* engine = g_ScanInf;
  if (!engine || !settings_ || !owner_) return FALSE;
  HWND w = Window();
  settings_->controlsWindow = w;
  settings_->sourcePageWindow = w;
  FillComboBox(w, IDC_OFFICE_SOURCE, engine->documentSourceList.count,
               engine->documentSourceList.items, static_cast<int>(settings_->documentSource));
  // A scanner that lists a photo feeder gets no book-spine correction, whichever source is
  // selected at the moment.
  for (int32_t i = 0; i < engine->documentSourceList.count; ++i)
    if (engine->documentSourceList.items[i].id == kSourceIdPhotoFeeder)
      settings_->bookSpineCorrection = 0;
  owner_->FillResolutionCombo();
  const double* area = engine->GetMaxScanArea(DocumentTypeId(), SourceId(), FilmTypeId());
  if (!area) return FALSE;
  // Both sides must reach the limit, again with the 0.005 allowance: an area of 11.69 x 16.54
  // counts as 11.695 x 16.545 and just misses 11.7, while 11.7 x 16.5 gets the large icons.
  const bool large = area[0] + 0.005 >= 11.7 && area[1] + 0.005 >= 16.5;
  uprightIcon_ = large ? IDI_OFFICE_UPRIGHT_LARGE : IDI_OFFICE_UPRIGHT;
  acrossIcon_ = large ? IDI_OFFICE_ACROSS_LARGE : IDI_OFFICE_ACROSS;
  for (int id : {IDC_OFFICE_UPRIGHT, IDC_OFFICE_ACROSS}) {
    HWND radio = GetDlgItem(w, id);
    // BS_NOTIFY makes the radios report focus changes. Command repaints the icon buttons on any
    // code from a radio, and the drawing code frames the icon whose radio has the focus; without
    // the style the frame would lag behind.
    SetWindowLongPtrA(radio, GWL_STYLE, GetWindowLongPtrA(radio, GWL_STYLE) | BS_NOTIFY);
  }
  for (int id : {IDC_OFFICE_UPRIGHT_ICON, IDC_OFFICE_ACROSS_ICON}) {
    HWND button = GetDlgItem(w, id);
    RECT r{};
    GetWindowRect(button, &r);
    MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&r), 2);
    // Makes the icon buttons square, taking the height as the side. Position and stacking order
    // are kept.
    const int side = r.bottom - r.top + 1;
    SetWindowPos(button, nullptr, 0, 0, side, side, SWP_NOMOVE | SWP_NOZORDER);
  }
  FillRotationCombo();
  owner_->FillImageTypeCombo();
  FillSizeCombo();
  UpdateOrientation();
  if (!FillSkewCombo()) return FALSE;
  RefreshSkewCombo();
  // Without a feeder the high-speed box is hidden and the second-image controls move up by 15 to
  // close the gap.
  if (engine->feederState == 0) {
    ShowWindowEx(GetDlgItem(w, IDC_OFFICE_HIGH_SPEED), SW_HIDE);
    for (int id : {IDC_OFFICE_SECOND_IMAGE, IDC_OFFICE_SECOND_IMAGE_SETTINGS})
      MoveDlgItem(w, id, -15, g_RTL);
  } else {
    ShowWindowEx(GetDlgItem(w, IDC_OFFICE_HIGH_SPEED), SW_SHOW);
  }
  CheckDlgButton(w, IDC_OFFICE_HIGH_SPEED, settings_->highSpeed ? BST_CHECKED : BST_UNCHECKED);
  settings_->fastScan = settings_->highSpeed ? 1 : 0;
  // A PDF launch has no second image: the controls are hidden and the stored setting is cleared
  // too, so that a value saved earlier has no effect.
  if (owner_->Host().PdfLaunch()) {
    ShowWindowEx(GetDlgItem(w, IDC_OFFICE_SECOND_IMAGE), SW_HIDE);
    ShowWindowEx(GetDlgItem(w, IDC_OFFICE_SECOND_IMAGE_SETTINGS), SW_HIDE);
    settings_->secondImage = 0;
  } else {
    CheckDlgButton(w, IDC_OFFICE_SECOND_IMAGE,
                   settings_->secondImage ? BST_CHECKED : BST_UNCHECKED);
    Enable(w, IDC_OFFICE_SECOND_IMAGE_SETTINGS, settings_->secondImage == 1);
  }
  FillFeederOptionCombo();
  CUxTheme().EnableThemeDialogTexture(w);
  Show(1);
  return TRUE;
}

// Size names and the size combo.

void CDocumentSrcSettings::FormatSizeName(const SourceSizeEntry& size, char text[64],
                                          bool userSize) {
  std::string name = Field(size.name, sizeof size.name);
  double width = InchValue(size.widthInch);
  double height = InchValue(size.heightInch);
  auto done = [&](const std::string& value) { std::snprintf(text, 64, "%s", value.c_str()); };
  // Sizes without fixed lengths, such as the automatic and the maximum one, show just their name.
  // This includes an unknown size with "-1" in its lengths.
  if (width <= 0 || height <= 0 || name == ResText(IDS_SOURCE_SIZE_AUTOMATIC) ||
      name == ResText(IDS_SOURCE_SIZE_MAXIMUM))
    return done(name);
  // With a right-to-left layout, user sizes show their bare name. This is why callers must say
  // whether the entry is a user size.
  if (g_RTL && userSize) return done(name);
  CScanBase* engine = g_ScanInf;
  uint32_t unit = kUnitInches;
  std::string unitName = "in";
  if (engine && engine->unitsList.items) {
    // The current unit is the list's default mark.
    for (int32_t i = 0; i < engine->unitsList.count; ++i) {
      const ValueItem& item = engine->unitsList.items[i];
      // The list itself carries the current unit, so the text follows a change of unit without any
      // argument.
      if (item.firstValue == 1) {
        unit = item.secondValue;
        unitName = Field(item.name, sizeof item.name);
      }
    }
    // A document size has no pixels without a resolution: its lengths stay in inches, and the
    // text names inches rather than the unit of the other values.
    if (unit == kUnitPixels) {
      for (int32_t i = 0; i < engine->unitsList.count; ++i) {
        const ValueItem& item = engine->unitsList.items[i];
        if (item.secondValue == kUnitInches) unitName = Field(item.name, sizeof item.name);
      }
    }
  }
  if (g_RTL && unitName == ".in") unitName = "in.";
  std::string w;
  std::string h;
  // Millimetres use the stored text as it is; other units are computed from the inch values.
  if (unit == kUnitMillimetres) {
    w = Field(size.widthMm, 34);
    h = Field(size.heightMm, 34);
  } else {
    auto tenths = [](double inches) {
      // Rounds to one decimal and drops a zero: 11.69 becomes 117 tenths and prints "11.7", while
      // 11.0 becomes 110 tenths and prints "11".
      int t = static_cast<int>(std::floor(inches * 10 + 0.5));
      char buffer[32];
      if (t % 10 == 0)
        std::snprintf(buffer, sizeof buffer, "%d", t / 10);
      else
        std::snprintf(buffer, sizeof buffer, "%d.%d", t / 10, t % 10);
      return std::string(buffer);
    };
    w = tenths(width);
    h = tenths(height);
  }
  // Bit 0 of the flags means that the long side is named first, so 8.5 x 11 is shown as 11 x 8.5.
  // It affects the text only, not the stored lengths.
  if (size.displayFlags & 1) std::swap(w, h);
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%s(%s x %s %s)", name.c_str(), w.c_str(), h.c_str(),
                unitName.c_str());
  done(buffer);
  TruncateDbcs(text, 63);
}

// Finds the entry behind a combo text by formatting each size again, scanner sizes first, so a
// user size with an identical text yields the scanner's entry. Since the text depends on the
// current unit, a combo filled under another unit must be refilled before its texts can be found.
// The pointer leads into the engine's list and must not be kept across an edit of that list.
const SourceSizeEntry* CDocumentSrcSettings::FindSize(const char* text, int* position) {
  CScanBase* engine = g_ScanInf;
  if (!engine || !text) return nullptr;
  char formatted[64];
  for (int32_t i = 0; i < engine->sourceSizes.count; ++i) {
    FormatSizeName(engine->sourceSizes.items[i], formatted, false);
    if (std::strcmp(formatted, text) == 0) {
      if (position) *position = i;
      return &engine->sourceSizes.items[i];
    }
  }
  for (int32_t i = 0; i < engine->userSourceSizes.count; ++i) {
    FormatSizeName(engine->userSourceSizes.items[i], formatted, true);
    if (std::strcmp(formatted, text) == 0) {
      // User sizes follow the scanner's in one numbering: with 10 scanner sizes, the third user
      // size has position 12.
      if (position) *position = engine->sourceSizes.count + i;
      return &engine->userSourceSizes.items[i];
    }
  }
  return nullptr;
}

// Goes through the item's text, not its position. Null is a normal answer: nothing is selected, or
// the selected entry is no size, such as the last one that opens the user-size dialog.
const SourceSizeEntry* CDocumentSrcSettings::GetSelectedSize() {
  int selection =
      static_cast<int>(SendDlgItemMessageA(Window(), IDC_OFFICE_SIZE, CB_GETCURSEL, 0, 0));
  if (selection < 0) return nullptr;
  char text[128] = {};
  // The length is asked first because CB_GETLBTEXT takes no buffer size. The limit leaves room for
  // the terminator in the 128 bytes.
  if (SendDlgItemMessageA(Window(), IDC_OFFICE_SIZE, CB_GETLBTEXTLEN, selection, 0) >= 127)
    return nullptr;
  SendDlgItemMessageA(Window(), IDC_OFFICE_SIZE, CB_GETLBTEXT, selection,
                      reinterpret_cast<LPARAM>(text));
  return FindSize(text, nullptr);
}

// Gathers what the size tests need once per refill, so the scanner is not asked again for each
// size. Values that do not apply keep the defaults of SizeLimits.
CDocumentSrcSettings::SizeLimits CDocumentSrcSettings::ReadSizeLimits() {
  OfficeControlsHost& host = owner_->Host();
  SizeLimits limits;
  MaxArea(&limits.maxWidth, &limits.maxHeight);
  limits.source = SourceId();
  limits.automatic = OffersAutomaticSize(limits.source);
  limits.automaticName = ResText(IDS_SOURCE_SIZE_AUTOMATIC);
  const bool feederDocument = IsFeederDocument();
  // If no minimum is known it is set to zero, so that a partly written answer cannot rule out
  // sizes.
  if (feederDocument && !host.MinimumDocumentSize(limits.minInch, limits.minMm)) {
    limits.minInch[0] = limits.minInch[1] = limits.minMm[0] = limits.minMm[1] = 0;
  }
  // The card flag means that cards cannot be fed. It is set when the scanner answers the query
  // with 0; a query that fails leaves it off.
  if (feederDocument && g_ScannerIF) {
    uint8_t value = 1;
    if (g_ScannerIF->Capability142(kIifList, &value) && value == 0) limits.card = true;
  }
  const uint32_t source = limits.source;
  // Long paper needs the first document type, one of the listed feeder or automatic sources, and a
  // positive maximum from the host. The checks run in this order, so the host is not asked for
  // other sources.
  limits.longPaper = settings_->documentType == 0 &&
                     (source == kSourceIdFeeder || source == kSourceIdFeederFront ||
                      source == kSourceIdFeederDuplex || source == kSourceIdAutomatic ||
                      source == kSourceIdFeederOffice || source == kSourceIdFeederOfficeDuplex) &&
                     host.MaximumDocumentLength(&limits.maxLength) && limits.maxLength > 0;
  limits.manualFeed = source == kSourceIdFeederOffice || source == kSourceIdFeederOfficeDuplex;
  limits.feederFlagOn = settings_->feederFlag != 0 &&
                        (source == kSourceIdFeederDuplex || source == kSourceIdFeederOfficeDuplex);
  return limits;
}

// A size is large enough if it reaches the minimum in either direction, since the document can be
// turned. Which direction is then allowed is settled in UpdateOrientation.
bool CDocumentSrcSettings::ReachesMinimum(const SourceSizeEntry& size, uint32_t unit,
                                          const SizeLimits& limits) {
  OfficeControlsHost& host = owner_->Host();
  return host.SizeReaches(size, unit, limits.minInch, limits.minMm, false) ||
         host.SizeReaches(size, unit, limits.minInch, limits.minMm, true);
}

// Tests a card in the one direction the feeder takes it, upright or turned, instead of accepting
// either as ReachesMinimum does. Without a known feed direction the answer is false.
bool CDocumentSrcSettings::CardTooLong(const SourceSizeEntry& size, const SizeLimits& limits) {
  uint32_t feed = 0;
  if (!GetFeederSizeValue(&feed) || (feed != kFeedUpright && feed != kFeedTurned)) return false;
  OfficeControlsHost& host = owner_->Host();
  bool tooLong = false;
  double length = 0;
  if (feed == kFeedUpright &&
      !host.SizeReaches(size, kUnitInches, limits.minInch, limits.minMm, false)) {
    tooLong = true;
    length = InchValue(size.widthInch);
  }
  if (feed == kFeedTurned &&
      !host.SizeReaches(size, kUnitInches, limits.minInch, limits.minMm, true)) {
    tooLong = true;
    length = InchValue(size.heightInch);
  }
  return tooLong || length > limits.maxWidth;
}

// Decides whether a scanner size can be chosen with the current source. The automatic entry is
// judged by the source's ability, not by its lengths. The limits are changed on the way: a card
// that cannot be fed sets the card flag, so the result for later entries depends on the list's
// order, and the sizes must be tested in it.
bool CDocumentSrcSettings::ScannerSizeUsable(const SourceSizeEntry& size, SizeLimits& limits) {
  const bool automaticEntry = Field(size.name, sizeof size.name) == limits.automaticName;
  bool usable = InchValue(size.widthInch) <= limits.maxWidth &&
                InchValue(size.heightInch) <= limits.maxHeight;
  if (automaticEntry) usable = limits.automatic;
  if (usable && !ReachesMinimum(size, kUnitInches, limits)) usable = false;
  // Once a card cannot be fed, no later card size can either.
  if (IsCardSize(size.sizeId) && !limits.card && CardTooLong(size, limits)) limits.card = true;
  if (usable && limits.card && (size.displayFlags & kSizeFlagCard)) usable = false;
  if (usable && limits.manualFeed && (size.displayFlags & kSizeFlagNotOfficeFeeder)) usable = false;
  return usable;
}

// A user size may exceed the normal area if long paper is allowed, but in height only. With a
// maximum length of 20 inches and the 0.5 allowance, a height of 20.5 still passes and 20.6 does
// not. The office feeder sources and a duplex source with the feeder option on rule this out.
bool CDocumentSrcSettings::UserSizeUsable(const SourceSizeEntry& size, const SizeLimits& limits) {
  const double width = InchValue(size.widthInch);
  const double height = InchValue(size.heightInch);
  bool usable = false;
  if (width <= limits.maxWidth && height <= limits.maxHeight)
    usable = Field(size.name, sizeof size.name) != limits.automaticName || limits.automatic;
  else
    usable = limits.longPaper && !limits.manualFeed && !limits.feederFlagOn &&
             width <= limits.maxWidth && height <= limits.maxLength + kLongPaperAllowance;
  // The minimum is compared in the unit the user entered, so rounding in the conversion does not
  // reject a size that is exactly at the limit.
  const uint32_t unit = size.units == kUserUnitsMillimetres ? kUnitMillimetres : kUnitInches;
  return usable && ReachesMinimum(size, unit, limits);
}

void CDocumentSrcSettings::AddSizeItem(const SourceSizeEntry& size, bool userSize, LPARAM data) {
  HWND w = Window();
  char text[64];
  FormatSizeName(size, text, userSize);
  LRESULT at =
      SendDlgItemMessageA(w, IDC_OFFICE_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // A negative result means the entry was not added, so there is no item to attach the data to.
  if (at >= 0) SendDlgItemMessageA(w, IDC_OFFICE_SIZE, CB_SETITEMDATA, at, data);
}

// Adds all scanner sizes to the combo, the unusable ones too, and records in each entry's enabled
// field whether it may be chosen. Drawing and OnSizeCombo rely on that field. Keeping unusable
// sizes in the list also keeps combo positions equal to list positions.
CDocumentSrcSettings::SizePositions CDocumentSrcSettings::ListScannerSizes(SizeLimits& limits) {
  CScanBase* engine = g_ScanInf;
  const std::string selectedName = Field(selectedSize_->name, sizeof selectedSize_->name);
  SizePositions positions;
  // The last entry stands in until the loop meets the automatic size by name.
  positions.automaticPosition = engine->sourceSizes.count - 1;
  bool defaultUsable = true;
  for (int32_t i = 0; i < engine->sourceSizes.count; ++i) {
    SourceSizeEntry& size = engine->sourceSizes.items[i];
    const std::string name = Field(size.name, sizeof size.name);
    if (name == limits.automaticName && limits.automatic) positions.automaticPosition = i;
    const bool usable = ScannerSizeUsable(size, limits);
    size.enabled = usable ? 1 : 0;
    if (size.kind == kSizeKindDefault) {
      if (usable)
        positions.defaultPosition = i;
      else
        defaultUsable = false;
    }
    // Only a usable size can match. The selected size takes the lengths of the list entry, which
    // may differ from the stored ones. If a name occurs twice, the later usable entry wins.
    if (usable && name == selectedName) {
      CopyLengths(size, selectedSize_);
      positions.match = i;
    }
    AddSizeItem(size, false, size.sizeId);
  }
  // Called after the loop, when the enabled fields of all entries are up to date, to replace a
  // default size that the current source cannot take.
  if (!defaultUsable)
    positions.defaultPosition =
        owner_->Host().LastUsableSize(engine->sourceSizes.count, engine->sourceSizes.items);
  return positions;
}

// Continues the combo after the scanner sizes and returns the position of the user size that has
// the selected name, or -1. The position includes the scanner sizes in front, as in FindSize.
int CDocumentSrcSettings::ListUserSizes(const SizeLimits& limits) {
  CScanBase* engine = g_ScanInf;
  const std::string selectedName = Field(selectedSize_->name, sizeof selectedSize_->name);
  int match = -1;
  for (int32_t i = 0; i < engine->userSourceSizes.count; ++i) {
    SourceSizeEntry& size = engine->userSourceSizes.items[i];
    const bool usable = UserSizeUsable(size, limits);
    size.enabled = usable ? 1 : 0;
    if (usable && Field(size.name, sizeof size.name) == selectedName) {
      CopyLengths(size, selectedSize_);
      match = engine->sourceSizes.count + i;
    }
    AddSizeItem(size, true, kNoSizeData);
  }
  return match;
}

// An entry that matches the stored size wins. Otherwise the automatic size is taken if it is
// offered: on a scanner without optional source by the flatbed, and on others by the feeder and
// flatbed together, or by the feeder alone when there is no flatbed. What remains is the default
// size.
int CDocumentSrcSettings::ChooseSizePosition(const SizePositions& positions, bool automatic) {
  if (positions.match >= 0) return positions.match;
  bool useAutomatic = false;
  if (!g_ScanInf->HasOptionalSource()) {
    useAutomatic = OffersAutomaticSize(kSourceIdFlatbed);
  } else {
    useAutomatic = (automatic && OffersAutomaticSize(kSourceIdFeeder) &&
                    OffersAutomaticSize(kSourceIdFlatbed)) ||
                   (g_ScanInf->flatbedFlag == 0 && OffersAutomaticSize(kSourceIdFeeder));
  }
  return useAutomatic ? positions.automaticPosition : positions.defaultPosition;
}

// Copies what the combo shows into the selected size, without its location. If the shown entry is
// no size, the old values stay.
void CDocumentSrcSettings::TakeShownSize() {
  if (const SourceSizeEntry* shown = GetSelectedSize()) {
    selectedSize_->sizeId = shown->sizeId;
    std::memcpy(selectedSize_->name, shown->name, sizeof selectedSize_->name);
    CopyLengths(*shown, selectedSize_);
  }
}

// Rebuilds the list as scanner sizes, user sizes and the entry for editing user sizes. That last
// place is how OnSizeCombo recognises the entry. Refilling can change the selected size: if the
// stored one is not usable with the source, the replacement shown is taken over at the end.
// Callers should run UpdateOrientation afterwards.
void CDocumentSrcSettings::FillSizeCombo() {
  if (!g_ScanInf || !owner_ || !settings_ || !selectedSize_) return;
  SizeLimits limits = ReadSizeLimits();
  HWND w = Window();
  SendDlgItemMessageA(w, IDC_OFFICE_SIZE, CB_RESETCONTENT, 0, 0);
  SizePositions positions = ListScannerSizes(limits);
  const int userMatch = ListUserSizes(limits);
  // A match among the user sizes takes precedence over a scanner size of the same name.
  if (userMatch >= 0) positions.match = userMatch;
  const std::string userEntry = ResText(IDS_USER_SIZE_ENTRY);
  SendDlgItemMessageA(w, IDC_OFFICE_SIZE, CB_ADDSTRING, 0,
                      reinterpret_cast<LPARAM>(userEntry.c_str()));
  const int selection = ChooseSizePosition(positions, limits.automatic);
  SendDlgItemMessageA(w, IDC_OFFICE_SIZE, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
  TakeShownSize();
}

void CDocumentSrcSettings::SetOrientationEnables(bool upright, bool across) {
  HWND w = Window();
  Enable(w, IDC_OFFICE_UPRIGHT, upright);
  Enable(w, IDC_OFFICE_UPRIGHT_ICON, upright);
  Enable(w, IDC_OFFICE_ACROSS, across);
  Enable(w, IDC_OFFICE_ACROSS_ICON, across);
}

// Works out which orientations the shown size allows, corrects the stored location and sets radios
// and icons. The checks go from strict to loose: an open preview locks everything, then the feed
// direction of a card, then the feeder's minimum, and last the size's own location against the
// scan area. It needs a filled size combo.
void CDocumentSrcSettings::UpdateOrientation() {
  CScanBase* engine = g_ScanInf;
  if (!owner_ || !selectedSize_ || !engine) return;
  HWND w = Window();
  CMainDlg& main = owner_->Main();
  auto radios = [&]() {
    CheckDlgButton(w, IDC_OFFICE_ACROSS,
                   selectedSize_->location == kLocationAcross ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(w, IDC_OFFICE_UPRIGHT,
                   selectedSize_->location == kLocationAcross ? BST_UNCHECKED : BST_CHECKED);
    InvalidateRect(GetDlgItem(w, IDC_OFFICE_UPRIGHT_ICON), nullptr, FALSE);
    InvalidateRect(GetDlgItem(w, IDC_OFFICE_ACROSS_ICON), nullptr, FALSE);
  };
  // With a preview open, its marquees define the area. The combo shows the custom entry if there
  // is one or more, else the selected size, and the orientation cannot be changed.
  if (main.HasPreviewWindow()) {
    if (main.GetPreviewItemCount() >= 1) {
      SelectComboString(w, IDC_OFFICE_SIZE, 0, ResText(IDS_CUSTOM_SIZE).c_str());
    } else {
      char text[64];
      FormatSizeName(*selectedSize_, text, selectedSize_->sizeId == kUserSizeId);
      SelectComboString(w, IDC_OFFICE_SIZE, 0, text);
    }
    radios();
    SetOrientationEnables(false, false);
    return;
  }
  double maxWidth = 0, maxHeight = 0;
  MaxArea(&maxWidth, &maxHeight);
  // The shorter side of the area is what a document's width has to fit. With an area of 8.5 x 14
  // it is about 8.5: an 8.5 x 11 sheet fits upright, but across its 11 inches do not fit, while
  // 5.5 x 8.5 fits both ways.
  const double m = std::min(maxWidth, maxHeight);
  const SourceSizeEntry* shown = GetSelectedSize();
  if (!shown) return;
  const double W = InchValue(shown->widthInch);
  const double H = InchValue(shown->heightInch);
  auto uprightOnly = [&]() {
    selectedSize_->location = kLocationUpright;
    SetOrientationEnables(true, false);
    radios();
  };
  auto acrossOnly = [&]() {
    selectedSize_->location = kLocationAcross;
    SetOrientationEnables(false, true);
    radios();
  };
  uint32_t feed = 0;
  // A card has one possible direction, given by the feeder, so this comes before the tests of
  // length.
  if (IsCardSize(shown->sizeId) && GetFeederSizeValue(&feed) &&
      (feed == kFeedUpright || feed == kFeedTurned)) {
    return feed == kFeedUpright ? uprightOnly() : acrossOnly();
  }
  double minInch[2] = {}, minMm[2] = {};
  if (IsFeederDocument() && owner_->Host().MinimumDocumentSize(minInch, minMm)) {
    const uint32_t unit = shown->units == kUserUnitsMillimetres ? kUnitMillimetres : kUnitInches;
    // If the size misses the minimum as it stands, it can only go across; if it misses it turned,
    // it can only go upright.
    if (!owner_->Host().SizeReaches(*shown, unit, minInch, minMm, false)) return acrossOnly();
    if (!owner_->Host().SizeReaches(*shown, unit, minInch, minMm, true)) return uprightOnly();
  }
  switch (shown->location) {
    case kLocationNone:
      // A size without orientation clears both radios, except the whole-area size, which counts as
      // upright.
      if (selectedSize_->sizeId == kWholeAreaSizeId) return uprightOnly();
      selectedSize_->location = kLocationNone;
      CheckDlgButton(w, IDC_OFFICE_UPRIGHT, BST_UNCHECKED);
      CheckDlgButton(w, IDC_OFFICE_ACROSS, BST_UNCHECKED);
      SetOrientationEnables(false, false);
      return;
    case kLocationUpright:
      if (H > m) return uprightOnly();
      SetOrientationEnables(true, true);
      break;
    case kLocationAcross:
      if (W > m) {
        selectedSize_->location = kLocationAcross;
        Enable(w, IDC_OFFICE_UPRIGHT, false);
        Enable(w, IDC_OFFICE_UPRIGHT_ICON, false);
        radios();
        return;
      }
      SetOrientationEnables(true, true);
      break;
    case kLocationEither: {
      // Each direction is tested by the side that would lie along the short side of the area. If
      // just one fits, the location is set to it; if both do, the stored one is kept.
      const bool upright = W <= m;
      const bool across = H <= m;
      SetOrientationEnables(upright, across);
      if (upright && !across) selectedSize_->location = kLocationUpright;
      if (across && !upright) selectedSize_->location = kLocationAcross;
      break;
    }
    default:
      SetOrientationEnables(true, true);
  }
  // Past the switch the location must be one of the two real directions, because the radios can
  // show nothing else. Anything but across becomes upright.
  if (selectedSize_->location != kLocationAcross) selectedSize_->location = kLocationUpright;
  radios();
}

// Returns a combo position, which holds because FillSizeCombo adds the two lists in this same
// order. It compares name and lengths, not the formatted text, so it works whatever unit is shown.
int CDocumentSrcSettings::FindMatchingSize(const SourceSizeEntry& size) {
  CScanBase* engine = g_ScanInf;
  if (!engine) return -1;
  for (int32_t i = 0; i < engine->sourceSizes.count; ++i)
    if (SameSize(engine->sourceSizes.items[i], size)) return i;
  for (int32_t i = 0; i < engine->userSourceSizes.count; ++i)
    if (SameSize(engine->userSourceSizes.items[i], size)) return engine->sourceSizes.count + i;
  return -1;
}

// Searches by text first and by record second. If both fail, the position is -1 and CB_SETCURSEL
// clears the selection.
void CDocumentSrcSettings::SelectSizeItem(const SourceSizeEntry& size) {
  char text[64];
  FormatSizeName(size, text, size.sizeId == kUserSizeId);
  int at = FindComboString(Window(), IDC_OFFICE_SIZE, 0, text);
  if (at < 0) at = FindMatchingSize(size);
  SendDlgItemMessageA(Window(), IDC_OFFICE_SIZE, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

// Takes the user's choice on CBN_SELENDOK. An ordinary entry becomes the selected size, a disabled
// one is refused and the old one shown again, and the last entry opens the user-size dialog.
bool CDocumentSrcSettings::OnSizeCombo(uint32_t code) {
  CScanBase* engine = g_ScanInf;
  if (!engine || !g_Settings || !owner_) return false;
  HWND w = Window();
  OfficeControlsHost& host = owner_->Host();
  const int count = static_cast<int>(SendDlgItemMessageA(w, IDC_OFFICE_SIZE, CB_GETCOUNT, 0, 0));
  const int selection =
      static_cast<int>(SendDlgItemMessageA(w, IDC_OFFICE_SIZE, CB_GETCURSEL, 0, 0));
  if (selection < 0) return true;
  char text[128] = {};
  SendDlgItemMessageA(w, IDC_OFFICE_SIZE, CB_GETLBTEXT, selection, reinterpret_cast<LPARAM>(text));
  const bool last = selection == count - 1;
  char current[64];
  FormatSizeName(*selectedSize_, current, selectedSize_->sizeId == kUserSizeId);
  if (code != CBN_SELENDOK) {
    // Moving through the open list changes nothing. Once it is closed, a selection that differs
    // from the stored size was not confirmed and is undone.
    if ((last || std::strcmp(text, current) != 0) && !IsComboListOpen(w, IDC_OFFICE_SIZE))
      SelectSizeItem(*selectedSize_);
    return true;
  }
  if (!last) {
    if (std::strcmp(text, current) == 0) return true;
    const SourceSizeEntry* size = FindSize(text, nullptr);
    if (!size) {
      // An entry that is no known size is stored with an empty name and lengths of "-1", which the
      // formatting reads as a size without lengths.
      selectedSize_->name[0] = 0;
      for (char* field : {selectedSize_->widthMm, selectedSize_->widthInch, selectedSize_->heightMm,
                          selectedSize_->heightInch})
        CopyBounded(std::span<char>(field, 34), "-1");
      selectedSize_->displayFlags = 0;
    } else if (size->enabled) {
      *selectedSize_ = *size;
      uint32_t set = 0;
      uint32_t feed = 0;
      // Only a stored marker turns the warning off: none is stored before the first tick.
      const bool turnedOff = g_Settings->GetAdfPlasticCard(&set) && set != 0;
      // The warning is for cards whose feed direction is known, and the direction decides its
      // text. If the alert cannot be allocated, the size is still taken.
      if (IsCardSize(size->sizeId) && !turnedOff && GetFeederSizeValue(&feed) &&
          (feed == kFeedUpright || feed == kFeedTurned)) {
        // The alert only informs; its tick box keeps it from coming back.
        DeleteThisPtr<CAlertDlg> alert(new (std::nothrow) CAlertDlg(
            w, feed == kFeedUpright ? IDS_ALERT_PLASTIC_CARD : IDS_ALERT_PLASTIC_CARD_FEEDER,
            IDS_ALERT_DONT_SHOW_AGAIN, MB_ICONEXCLAMATION));
        if (alert) alert->DoModal();
      }
    } else {
      SelectSizeItem(*selectedSize_);
      return true;
    }
    // The new size must be stored before this call, and the orientation settled before the edit is
    // reported.
    UpdateOrientation();
    FallBack();
    host.RefreshPreviewButton();
    return true;
  }
  // Preview and scanning are off while the dialog edits the user list in place. Both come back
  // before the result is tested, so the failure exit does not leave them off.
  owner_->Main().EnablePreview(FALSE);
  auto* inf = static_cast<CScanInf*>(engine);
  inf->SetScanEnabled(0, 1);
  SourceSizeEntry chosen{};
  int result = host.EditUserSourceSizes(w, &chosen);
  inf->SetScanEnabled(1, 1);
  owner_->Main().EnablePreview(TRUE);
  if (result < 0) return false;
  // The stored list is deleted before the new one is written, so a list that became shorter leaves
  // no old entries behind.
  g_Settings->DeleteSourceSizes(kModeOffice);
  g_Settings->SetSourceSizeCount(kModeOffice, static_cast<uint32_t>(engine->userSourceSizes.count));
  g_Settings->SetSourceSize(kModeOffice, engine->userSourceSizes.count,
                            engine->userSourceSizes.items);
  if (result == 1) {
    const bool differs = !SameSize(chosen, *selectedSize_);
    *selectedSize_ = chosen;
    if (differs) FallBack();
  } else {
    bool kept = false;
    for (int32_t i = 0; i < engine->userSourceSizes.count; ++i)
      if (SameSize(engine->userSourceSizes.items[i], *selectedSize_)) kept = true;
    if (!kept) FallBack();
  }
  // The user list may have changed under the combo, so it is refilled before anything looks up a
  // size in it.
  FillSizeCombo();
  UpdateOrientation();
  host.RefreshPreviewButton();
  int at = FindMatchingSize(*selectedSize_);
  if (at >= 0) SendDlgItemMessageA(w, IDC_OFFICE_SIZE, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  InvalidateRect(w, nullptr, FALSE);
  return true;
}

void CDocumentSrcSettings::DrawSizeItem(const DRAWITEMSTRUCT* draw) {
  if (!draw || draw->itemID == static_cast<UINT>(-1)) return DrawComboItem(draw, TRUE);
  char text[128] = {};
  SendMessageA(draw->hwndItem, CB_GETLBTEXT, draw->itemID, reinterpret_cast<LPARAM>(text));
  if (ResText(IDS_USER_SIZE_ENTRY) == text) return DrawComboItem(draw, TRUE);
  const SourceSizeEntry* size = FindSize(text, nullptr);
  DrawComboItem(draw, size && size->enabled ? TRUE : FALSE);
}

// Source.

void CDocumentSrcSettings::ApplySourcePosition(int position) {
  SendDlgItemMessageA(Window(), IDC_OFFICE_SOURCE, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
}

// Changes the source after the user confirms it. An open preview has to be closed first, and a
// refusal there keeps the old source. On success everything that depends on the source is
// refilled.
bool CDocumentSrcSettings::OnSourceCombo(uint32_t code) {
  CScanBase* engine = g_ScanInf;
  if (!settings_ || !engine || !owner_) return false;
  HWND w = Window();
  const int selection =
      static_cast<int>(SendDlgItemMessageA(w, IDC_OFFICE_SOURCE, CB_GETCURSEL, 0, 0));
  if (selection < 0 || selection >= engine->documentSourceList.count) return true;
  if (code != CBN_SELENDOK) {
    // Puts an unconfirmed selection back once the list is closed, but not while a change is in
    // progress, when the list may already show the new source before it is stored.
    if (!applyingSource_ && static_cast<uint32_t>(selection) != settings_->documentSource &&
        !IsComboListOpen(w, IDC_OFFICE_SOURCE))
      ApplySourcePosition(static_cast<int>(settings_->documentSource));
    return true;
  }
  if (applyingSource_ || static_cast<uint32_t>(selection) == settings_->documentSource) return true;
  // Message boxes run their own message loop, so combo notices can arrive while this method waits.
  // The flag turns them away.
  applyingSource_ = true;
  // Whatever the boxes on the way did to the list, it ends on the source now in force.
  ScopeExit shown([this] {
    applyingSource_ = false;
    ApplySourcePosition(static_cast<int>(settings_->documentSource));
  });
  CMainDlg& main = owner_->Main();
  OfficeControlsHost& host = owner_->Host();
  if (main.HasPreviewWindow()) {
    if (host.PageMessageBox(IDS_SOURCE_CHANGE_CLOSES_PREVIEW, 0,
                            MB_OKCANCEL | MB_ICONEXCLAMATION) == IDCANCEL) {
      ApplySourcePosition(static_cast<int>(settings_->documentSource));
      return true;
    }
    // Closed before the source is stored, so the preview ends under the source it was made with.
    main.ClosePreviewForMode(1);
  }
  const uint32_t oldId = SourceId();
  const uint32_t newId = engine->documentSourceList.items[selection].id;
  // The reminder to load originals appears when leaving the flatbed for a feeder, also when
  // automatic had settled on the flatbed. Between two feeder sources it would be pointless.
  if (newId != kSourceIdFlatbed && newId != kSourceIdAutomatic &&
      (oldId == kSourceIdFlatbed ||
       (oldId == kSourceIdAutomatic && settings_->previewDocumentSource == kSourceIdFlatbed)))
    host.PageMessageBox(IDS_SOURCE_CHANGE_LOAD_ORIGINALS, 0, MB_ICONINFORMATION);
  settings_->documentSource = static_cast<uint32_t>(selection);
  settings_->previewDocumentSource = newId;
  // The source is stored by now; these calls read it. Sizes come before orientation, since that is
  // worked out from the shown size.
  FillSizeCombo();
  UpdateOrientation();
  RefreshSkewCombo();
  RefreshFeederOption();
  owner_->RefreshAdjustControls(main.GetCurrentFrame(), 0);
  if (!main.UpdateBookSpineCheckState()) return false;
  FallBack();
  host.RefreshPreviewButton();
  return true;
}

// Brings size and orientation in line with the preview, or back to normal once it is closed. A
// flag of 1 also drops the remembered size and takes the source from the model's default setting,
// if one can be read. False means that prerequisites are missing or no size could be selected.
bool CDocumentSrcSettings::RefreshSizeControls(uint32_t flag) {
  if (!owner_ || !settings_ || !selectedSize_) return false;
  CMainDlg& main = owner_->Main();
  HWND w = Window();
  const std::string previewText = ResText(IDS_CUSTOM_SIZE);
  static constexpr int kSizeControls[] = {IDC_OFFICE_UPRIGHT,      IDC_OFFICE_ACROSS,
                                          IDC_OFFICE_UPRIGHT_ICON, IDC_OFFICE_ACROSS_ICON,
                                          IDC_OFFICE_SIZE,         IDC_OFFICE_SIZE_LABEL};
  if (main.HasPreviewWindow()) {
    for (int id : kSizeControls) Enable(w, id, false);
    if (main.GetPreviewItemCount() > 0) {
      // The custom entry is added once, at the end, and removed below as soon as the preview is
      // gone. It must not stay, because the last place belongs to the user-size entry.
      if (FindComboString(w, IDC_OFFICE_SIZE, 0, previewText.c_str()) < 0)
        SendDlgItemMessageA(w, IDC_OFFICE_SIZE, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(previewText.c_str()));
      SelectComboString(w, IDC_OFFICE_SIZE, 0, previewText.c_str());
    } else {
      SelectSizeItem(*selectedSize_);
    }
    UpdateOrientation();
    return true;
  }
  Enable(w, IDC_OFFICE_SIZE, true);
  Enable(w, IDC_OFFICE_SIZE_LABEL, true);
  int at = FindComboString(w, IDC_OFFICE_SIZE, 0, previewText.c_str());
  if (at >= 0) SendDlgItemMessageA(w, IDC_OFFICE_SIZE, CB_DELETESTRING, at, 0);
  CScanBase* engine = g_ScanInf;
  if (flag == 1) {
    // With an empty name the refill finds no stored size to match and falls back to the automatic
    // or default one.
    selectedSize_->name[0] = 0;
    DefaultSettingBlock* block = engine && g_Settings && engine->documentSourceList.count > 0
                                     ? new (std::nothrow) DefaultSettingBlock{}
                                     : nullptr;
    if (block && g_Settings->ReadDefaultSetting(block)) {
      int32_t sourceId = 0;
      if (LookupValueById(kDefaultSourceTable, block->scan.documentSource, sourceId)) {
        for (int32_t i = 0; i < engine->documentSourceList.count; ++i) {
          if (engine->documentSourceList.items[i].id == static_cast<uint32_t>(sourceId)) {
            settings_->documentSource = static_cast<uint32_t>(i);
            break;
          }
        }
      }
    }
    delete block;
  }
  ApplySourcePosition(static_cast<int>(settings_->documentSource));
  FillSizeCombo();
  bool result = true;
  if (selectedSize_->name[0]) {
    SelectSizeItem(*selectedSize_);
  } else if (engine) {
    int pick = -1;
    if (OffersAutomaticSize(SourceId())) {
      pick = FindComboString(w, IDC_OFFICE_SIZE, 0, ResText(IDS_SOURCE_SIZE_AUTOMATIC).c_str());
    }
    if (pick < 0) {
      for (int32_t i = 0; i < engine->sourceSizes.count && pick < 0; ++i)
        if (engine->sourceSizes.items[i].kind == 1) pick = i;
    }
    if (pick >= 0) {
      SendDlgItemMessageA(w, IDC_OFFICE_SIZE, CB_SETCURSEL, static_cast<WPARAM>(pick), 0);
      if (const SourceSizeEntry* shown = GetSelectedSize()) selectedSize_->sizeId = shown->sizeId;
    } else {
      result = false;
    }
  }
  UpdateOrientation();
  return result;
}

// Used after settings were loaded. The source is put first because the list of usable sizes
// depends on it.
void CDocumentSrcSettings::ShowLoadedSource() {
  if (!settings_ || !selectedSize_) return;
  ApplySourcePosition(static_cast<int>(settings_->documentSource));
  FillSizeCombo();
  if (selectedSize_->name[0]) SelectSizeItem(*selectedSize_);
  UpdateOrientation();
}

void CDocumentSrcSettings::SelectDocumentSource() {
  if (settings_) ApplySourcePosition(static_cast<int>(settings_->documentSource));
}

// Brings the page's controls in line with loaded settings. RefreshSecondImage runs before
// SelectImageType, as it can raise the stored image type and refills that combo.
void CDocumentSrcSettings::RefreshControls() {
  if (!settings_ || !owner_) return;
  ShowLoadedSource();
  RefreshSkewCombo();
  RefreshFeederOption();
  RefreshHighSpeed();
  CheckDlgButton(Window(), IDC_OFFICE_SECOND_IMAGE,
                 settings_->secondImage ? BST_CHECKED : BST_UNCHECKED);
  RefreshSecondImage();
  SelectImageType();
  FillRotationCombo();
}

void CDocumentSrcSettings::RefreshRotation(int32_t degrees) {
  // RotateBy updates setting and combo together. When there is no step, or no entry fits the new
  // angle, the combo is rebuilt from the stored setting instead.
  if (degrees == 0 || !RotateBy(degrees)) FillRotationCombo();
}

// Orientation.

void CDocumentSrcSettings::OnLocation() {
  // Reads the upright radio alone and takes anything else as across, so the radios must be set
  // before the call. An unchanged location ends early, which matters because focus notices come
  // here too.
  const int32_t location = IsDlgButtonChecked(Window(), IDC_OFFICE_UPRIGHT) == BST_CHECKED
                               ? kLocationUpright
                               : kLocationAcross;
  if (location == selectedSize_->location) return;
  selectedSize_->location = location;
  FallBack();
}

// Rotation.

bool CDocumentSrcSettings::FillRotationCombo() {
  CScanBase* engine = g_ScanInf;
  if (!engine || !engine->rotationList.items) return false;
  HWND w = Window();
  SendDlgItemMessageA(w, IDC_OFFICE_ROTATION, CB_RESETCONTENT, 0, 0);
  int selection = 0;
  for (int32_t i = 0; i < engine->rotationList.count; ++i) {
    const RotationItem& item = engine->rotationList.items[i];
    std::string name = Field(item.name, sizeof item.name);
    SendDlgItemMessageA(w, IDC_OFFICE_ROTATION, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(name.c_str()));
    if (static_cast<int32_t>(item.degrees) == settings_->rotation &&
        item.automatic == settings_->autoRotation)
      selection = i;
  }
  SendDlgItemMessageA(w, IDC_OFFICE_ROTATION, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
  return true;
}

bool CDocumentSrcSettings::OnRotationCombo(uint32_t code) {
  CScanBase* engine = g_ScanInf;
  if (!owner_ || !engine || !owner_->Main().GetCurrentFrame()) return false;
  HWND w = Window();
  const int selection =
      static_cast<int>(SendDlgItemMessageA(w, IDC_OFFICE_ROTATION, CB_GETCURSEL, 0, 0));
  if (selection < 0 || selection >= engine->rotationList.count) return true;
  const RotationItem& item = engine->rotationList.items[selection];
  auto backToStored = [&]() {
    for (int32_t i = 0; i < engine->rotationList.count; ++i) {
      const RotationItem& other = engine->rotationList.items[i];
      if (static_cast<int32_t>(other.degrees) == settings_->rotation &&
          other.automatic == settings_->autoRotation) {
        SendDlgItemMessageA(w, IDC_OFFICE_ROTATION, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        return;
      }
    }
  };
  // Scrolling over an entry chooses nothing: the automatic flag too is taken only on code 9.
  if (code != CBN_SELENDOK) {
    if (!IsComboListOpen(w, IDC_OFFICE_ROTATION)) backToStored();
    return true;
  }
  const bool flagChanged = item.automatic != settings_->autoRotation;
  // The flag is stored before the angles are compared: switching between fixed 0 and an automatic
  // entry of 0 degrees changes no angle but is still an edit.
  settings_->autoRotation = item.automatic;
  if (static_cast<int32_t>(item.degrees) == settings_->rotation) {
    if (flagChanged) FallBack();
    return true;
  }
  CMainDlg& main = owner_->Main();
  // Without a preview the angle is stored here and the current frame gets the rotation the main
  // dialog derives from it. With one, the host turns the marquees and records the setting itself,
  // so it is not stored here.
  if (!main.HasPreviewWindow()) {
    settings_->rotation = static_cast<int32_t>(item.degrees);
    int32_t degrees = 0;
    main.GetRotation(&degrees);
    main.GetCurrentFrame()->Rotation = static_cast<uint32_t>(degrees);
  } else {
    // The host expects a positive turn: from 270 to 90 the difference is -180, which becomes 180.
    int32_t step = static_cast<int32_t>(item.degrees) - settings_->rotation;
    if (step < 0) step += 360;
    owner_->Host().SetPreviewRotation(step);
  }
  FallBack();
  return true;
}

// Adds a turn to the stored angle: 270 plus 180 gives 450, which is 90. False means that no fixed
// entry has the resulting angle, and nothing is changed then.
bool CDocumentSrcSettings::RotateBy(int32_t step) {
  CScanBase* engine = g_ScanInf;
  if (!owner_ || !settings_ || !engine) return false;
  const int32_t r = (settings_->rotation + step) % 360;
  HWND w = Window();
  // Back at 0 with automatic rotation on, the automatic choice is kept. The last entry of the list
  // is taken for it; the other results select a fixed entry and switch automatic off.
  if (r == 0 && settings_->autoRotation == 1) {
    settings_->rotation = 0;
    SendDlgItemMessageA(w, IDC_OFFICE_ROTATION, CB_SETCURSEL,
                        static_cast<WPARAM>(engine->rotationList.count - 1), 0);
    return true;
  }
  for (int32_t i = 0; i < engine->rotationList.count; ++i) {
    if (static_cast<int32_t>(engine->rotationList.items[i].degrees) == r &&
        engine->rotationList.items[i].automatic == 0) {
      SendDlgItemMessageA(w, IDC_OFFICE_ROTATION, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      settings_->autoRotation = 0;
      settings_->rotation = r;
      return true;
    }
  }
  return false;
}

// Skew correction.

bool CDocumentSrcSettings::FillSkewCombo() {
  CScanBase* engine = g_ScanInf;
  if (!engine || !engine->officeOptionList.items) return false;
  HWND w = Window();
  SendDlgItemMessageA(w, IDC_OFFICE_SKEW, CB_RESETCONTENT, 0, 0);
  int selection = 0;
  for (int32_t i = 0; i < engine->officeOptionList.count; ++i) {
    const OptionItem& item = engine->officeOptionList.items[i];
    std::string name = Field(item.name, sizeof item.name);
    SendDlgItemMessageA(w, IDC_OFFICE_SKEW, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(name.c_str()));
    if (item.id == settings_->skewCorrectionKind) selection = i;
  }
  SendDlgItemMessageA(w, IDC_OFFICE_SKEW, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
  return true;
}

// Decides from the source whether skew correction is possible and marks the entries with ids 1 and
// 3 accordingly. Flatbed needs bit 0 of the scanner's mask, the three plain feeder sources need
// bit 1, and automatic is content with either. Sources not named here leave the two entries
// disabled.
void CDocumentSrcSettings::RefreshSkewCombo() {
  CScanBase* engine = g_ScanInf;
  if (!engine || !engine->officeOptionList.items || !settings_) return;
  const uint32_t source = SourceId();
  const uint16_t mask = engine->GetScanSourceKind();
  bool allowed = false;
  if (source == kSourceIdFlatbed) allowed = mask & 1;
  if (source == kSourceIdFeeder || source == kSourceIdFeederFront ||
      source == kSourceIdFeederDuplex)
    allowed = mask & 2;
  if (source == kSourceIdAutomatic) allowed = (mask & 3) != 0;
  int selection = -1;
  for (int32_t i = 0; i < engine->officeOptionList.count; ++i) {
    OptionItem& item = engine->officeOptionList.items[i];
    if (item.id == 1 || item.id == 3) item.enabled = allowed ? 1 : 0;
    if (item.id == settings_->skewCorrectionKind) selection = i;
  }
  // A stored kind that is missing or now disabled is replaced by none, in the settings too, so the
  // combo and the scan agree.
  if (selection <= 0 || engine->officeOptionList.items[selection].enabled == 0) {
    settings_->documentSkew = 0;
    settings_->skewCorrectionKind = 0;
    selection = 0;
  }
  SendDlgItemMessageA(Window(), IDC_OFFICE_SKEW, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
  // The enabled marks change only the drawing of the entries, which needs a repaint even when the
  // selection stays the same.
  InvalidateRect(GetDlgItem(Window(), IDC_OFFICE_SKEW), nullptr, FALSE);
}

// Confirmed choices are stored; unconfirmed or disabled ones return to the entry of the stored
// kind. documentSkew is derived from the kind, 0 for id 0 and 1 otherwise, and both must change
// together.
bool CDocumentSrcSettings::OnSkewCombo(uint32_t code) {
  CScanBase* engine = g_ScanInf;
  if (!engine || !engine->officeOptionList.items || !settings_) return false;
  HWND w = Window();
  const int selection =
      static_cast<int>(SendDlgItemMessageA(w, IDC_OFFICE_SKEW, CB_GETCURSEL, 0, 0));
  if (selection < 0 || selection >= engine->officeOptionList.count) return true;
  const OptionItem& item = engine->officeOptionList.items[selection];
  auto backToStored = [&]() {
    int at = 0;
    for (int32_t i = 0; i < engine->officeOptionList.count; ++i)
      if (engine->officeOptionList.items[i].id == settings_->skewCorrectionKind) at = i;
    SendDlgItemMessageA(w, IDC_OFFICE_SKEW, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  };
  if (code != CBN_SELENDOK) {
    if (item.id != settings_->skewCorrectionKind && !IsComboListOpen(w, IDC_OFFICE_SKEW))
      backToStored();
    return true;
  }
  if (item.enabled == 0) {
    backToStored();
    return true;
  }
  if (item.id == settings_->skewCorrectionKind) return true;
  settings_->documentSkew = item.id != 0 ? 1 : 0;
  settings_->skewCorrectionKind = static_cast<uint16_t>(item.id);
  FallBack();
  return true;
}

// Feeder option.

void CDocumentSrcSettings::FillFeederOptionCombo() {
  CScanBase* engine = g_ScanInf;
  if (!engine || !settings_) return;
  HWND w = Window();
  // Without this option the label and combo are hidden, and the controls below are moved using the
  // positions of the size label and the feeder-option label. Hiding does not change a rectangle,
  // so measuring afterwards is fine.
  if (engine->orientationFlag == 0) {
    ShowWindowEx(GetDlgItem(w, IDC_OFFICE_FEEDER_OPTION_LABEL), SW_HIDE);
    ShowWindowEx(GetDlgItem(w, IDC_OFFICE_FEEDER_OPTION), SW_HIDE);
    RECT sizeLabel{}, feederLabel{};
    GetWindowRect(GetDlgItem(w, IDC_OFFICE_SIZE_LABEL), &sizeLabel);
    GetWindowRect(GetDlgItem(w, IDC_OFFICE_FEEDER_OPTION_LABEL), &feederLabel);
    static constexpr int kBelow[] = {
        IDC_OFFICE_ORIENTATION_FRAME, IDC_OFFICE_UPRIGHT,
        IDC_OFFICE_UPRIGHT_ICON,      IDC_OFFICE_ACROSS,
        IDC_OFFICE_ACROSS_ICON,       IDC_OFFICE_OUTPUT_FRAME,
        IDC_OFFICE_SKEW_LABEL,        IDC_OFFICE_SKEW,
        IDC_OFFICE_ROTATION_LABEL,    IDC_OFFICE_ROTATION,
        IDC_OFFICE_IMAGE_TYPE_LABEL,  IDC_OFFICE_IMAGE_TYPE,
        IDC_OFFICE_RESOLUTION_LABEL,  IDC_OFFICE_RESOLUTION,
        IDC_OFFICE_RESOLUTION_UNIT,   IDC_OFFICE_HIGH_SPEED,
        IDC_OFFICE_SECOND_IMAGE,      IDC_OFFICE_SECOND_IMAGE_SETTINGS};
    MoveDlgItems(w, sizeLabel, feederLabel, kBelow, static_cast<int>(std::size(kBelow)), g_RTL);
    return;
  }
  FillComboBox(w, IDC_OFFICE_FEEDER_OPTION, engine->list1907.count, engine->list1907.items, 0);
  int selection = 0;
  for (int32_t i = 0; i < engine->list1907.count; ++i)
    if (engine->list1907.items[i].id == settings_->feederFlag) selection = i;
  SendDlgItemMessageA(w, IDC_OFFICE_FEEDER_OPTION, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
  RefreshFeederOption();
}

void CDocumentSrcSettings::RefreshFeederOption() {
  if (!settings_) return;
  HWND w = Window();
  const uint32_t source = SourceId();
  const bool on = source == kSourceIdFeederDuplex || source == kSourceIdFeederOfficeDuplex;
  Enable(w, IDC_OFFICE_FEEDER_OPTION_LABEL, on);
  Enable(w, IDC_OFFICE_FEEDER_OPTION, on);
  SendDlgItemMessageA(w, IDC_OFFICE_FEEDER_OPTION, CB_SETCURSEL,
                      static_cast<WPARAM>(settings_->feederFlag), 0);
}

bool CDocumentSrcSettings::OnFeederOptionCombo(uint32_t code) {
  if (!owner_ || !preview_ || !settings_) return false;
  if (code == CBN_SELENDOK) return true;
  const int selection =
      static_cast<int>(SendDlgItemMessageA(Window(), IDC_OFFICE_FEEDER_OPTION, CB_GETCURSEL, 0, 0));
  if (selection < 0 || static_cast<uint32_t>(selection) == settings_->feederFlag) return true;
  settings_->feederFlag = static_cast<uint32_t>(selection);
  CMainDlg& main = owner_->Main();
  // A marquee made under the old option is removed before the redraw, so it does not appear again.
  if (main.HasPreviewWindow()) {
    if (main.GetPreviewItemCount() > 0) main.DeletePreviewMarquee(0);
    preview_->Redraw(0);
    main.RefreshPreviewTools();
    preview_->UpdateStatusBar();
  }
  owner_->RefreshAdjustPage();
  FillSizeCombo();
  FallBack();
  return true;
}

// High speed, the second image and the image type.

void CDocumentSrcSettings::OnHighSpeed() {
  const uint8_t on = IsDlgButtonChecked(Window(), IDC_OFFICE_HIGH_SPEED) == BST_CHECKED ? 1 : 0;
  settings_->highSpeed = on;
  settings_->fastScan = on;
  const uint32_t id = owner_ ? owner_->ImageTypeId() : 0;
  if (preview_ && id >= 3 && id <= 6) preview_->Redraw(0);
  FallBack();
}

void CDocumentSrcSettings::RefreshHighSpeed() {
  if (!preview_ || !settings_) return;
  CheckDlgButton(Window(), IDC_OFFICE_HIGH_SPEED,
                 settings_->highSpeed ? BST_CHECKED : BST_UNCHECKED);
  settings_->fastScan = settings_->highSpeed ? 1 : 0;
}

// Applies the stored second-image state to the controls and to what depends on it, including the
// output formats. It does not report an edit, so it also serves for loaded settings;
// OnSecondImageCheck adds the report.
void CDocumentSrcSettings::RefreshSecondImage() {
  if (!settings_ || !owner_) return;
  HWND w = Window();
  CheckDlgButton(w, IDC_OFFICE_SECOND_IMAGE, settings_->secondImage ? BST_CHECKED : BST_UNCHECKED);
  Enable(w, IDC_OFFICE_SECOND_IMAGE_SETTINGS, settings_->secondImage == 1);
  owner_->Main().UpdateBookSpineCheckState();
  // While the second image is on, the image type combo starts at type 1. Type 0 must therefore be
  // raised before the combo is filled, or it would have no entry to select.
  if (settings_->secondImage && settings_->imageType == 0) settings_->imageType = 1;
  owner_->FillImageTypeCombo();
  if (g_FormatMgr) g_FormatMgr->SetSecondaryEnabled(settings_->secondImage != 0);
}

void CDocumentSrcSettings::OnSecondImageCheck() {
  if (!settings_ || !owner_) return;
  settings_->secondImage =
      IsDlgButtonChecked(Window(), IDC_OFFICE_SECOND_IMAGE) == BST_CHECKED ? 1 : 0;
  RefreshSecondImage();
  FallBack();
}

void CDocumentSrcSettings::ShowSecondImageDialog() {
  if (!owner_) return;
  DeleteThisPtr<CDocumentSecImage> dialog(new (std::nothrow)
                                              CDocumentSecImage(Window(), owner_, preview_));
  if (dialog) dialog->DoModal();
}

void CDocumentSrcSettings::SelectImageType() {
  if (!settings_) return;
  // Converts the stored type into a combo position: with the second image on, type 2 is at
  // position 1, and without it at position 2.
  const int shift = settings_->secondImage ? 1 : 0;
  SendDlgItemMessageA(settings_->sourcePageWindow, IDC_OFFICE_IMAGE_TYPE, CB_SETCURSEL,
                      static_cast<WPARAM>(static_cast<int>(settings_->imageType) - shift), 0);
}

// Asks the scanner in which direction the feeder takes a card. It fails for other document types,
// for source id 0 and when the scanner reports that it cannot feed cards, so callers may use the
// value only after true. They also test it against the two known directions.
bool CDocumentSrcSettings::GetFeederSizeValue(uint32_t* value) {
  CScanBase* engine = g_ScanInf;
  if (!g_ScannerIF || !engine || !g_Settings || !settings_ || !value) return false;
  if (settings_->documentType != 0 || SourceId() == 0) return false;
  uint8_t card = 0;
  if (!g_ScannerIF->Capability142(kIifList, &card) || card == 0) return false;
  return g_ScannerIF->Capability168(1, value);
}

// The dialog procedure.

void CDocumentSrcSettings::Command(int id, uint32_t code, HWND) {
  // The same three codes are passed on for the combos, and each handler decides which of them
  // counts as a choice.
  const bool select = code == CBN_SELCHANGE || code == CBN_CLOSEUP || code == CBN_SELENDOK;
  switch (id) {
    case IDC_OFFICE_SOURCE:
      if (select) OnSourceCombo(code);
      break;
    case IDC_OFFICE_SIZE:
      if (select) OnSizeCombo(code);
      break;
    case IDC_OFFICE_ROTATION:
      if (select) OnRotationCombo(code);
      break;
    case IDC_OFFICE_SKEW:
      if (select) OnSkewCombo(code);
      break;
    case IDC_OFFICE_FEEDER_OPTION:
      if (select) OnFeederOptionCombo(code);
      break;
    case IDC_OFFICE_IMAGE_TYPE:
      if (select && owner_) owner_->OnImageTypeCombo(code);
      break;
    case IDC_OFFICE_RESOLUTION:
      // Resolution can be typed, so it is taken on leaving the field as well as on a selection.
      // While typing, the integer filter keeps the text numeric.
      if ((code == CBN_SELCHANGE || code == CBN_KILLFOCUS) && owner_)
        owner_->OnResolutionCombo(code);
      if (code == CBN_SETFOCUS || code == CBN_EDITUPDATE)
        FilterIntegerEdit(Window(), IDC_OFFICE_RESOLUTION, static_cast<int>(code));
      break;
    case IDC_OFFICE_UPRIGHT:
    case IDC_OFFICE_ACROSS:
      // Runs for any code from a radio, focus changes included; OnLocation itself drops calls that
      // change nothing, and the repaint keeps the focus frame right.
      OnLocation();
      InvalidateRect(GetDlgItem(Window(), IDC_OFFICE_UPRIGHT_ICON), nullptr, FALSE);
      InvalidateRect(GetDlgItem(Window(), IDC_OFFICE_ACROSS_ICON), nullptr, FALSE);
      break;
    case IDC_OFFICE_UPRIGHT_ICON:
    case IDC_OFFICE_ACROSS_ICON: {
      const bool upright = id == IDC_OFFICE_UPRIGHT_ICON;
      // A click on an icon acts as a click on its radio. Both radios are set by hand because
      // CheckDlgButton changes just the one it is given, and OnLocation reads them afterwards.
      SetFocus(GetDlgItem(Window(), upright ? IDC_OFFICE_UPRIGHT : IDC_OFFICE_ACROSS));
      CheckDlgButton(Window(), IDC_OFFICE_UPRIGHT, upright ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(Window(), IDC_OFFICE_ACROSS, upright ? BST_UNCHECKED : BST_CHECKED);
      OnLocation();
      InvalidateRect(GetDlgItem(Window(), IDC_OFFICE_UPRIGHT_ICON), nullptr, FALSE);
      InvalidateRect(GetDlgItem(Window(), IDC_OFFICE_ACROSS_ICON), nullptr, FALSE);
      break;
    }
    case IDC_OFFICE_HIGH_SPEED:
      // The box is switched here first, because the handler reads its new state from the control.
      ToggleCheck(id);
      OnHighSpeed();
      break;
    case IDC_OFFICE_SECOND_IMAGE:
      ToggleCheck(id);
      OnSecondImageCheck();
      break;
    case IDC_OFFICE_SECOND_IMAGE_SETTINGS:
      ShowSecondImageDialog();
      break;
    default:
      break;
  }
}

INT_PTR CALLBACK CDocumentSrcSettings::DlgProc(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  // Common messages are settled before the page is looked up; those left over need a page object
  // tied to the window.
  if (auto handled = HandleCommon(window, message, wParam, lParam)) return *handled;
  auto* self = FromWindow<CDocumentSrcSettings>(window);
  if (!self) return FALSE;
  switch (message) {
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      CScanBase* engine = g_ScanInf;
      switch (draw->CtlID) {
        case IDC_OFFICE_SIZE:
          self->DrawSizeItem(draw);
          break;
        case IDC_OFFICE_SKEW: {
          const int item = static_cast<int>(draw->itemID);
          // An item index of -1 stands for an empty combo. It and any index outside the list are
          // drawn as enabled, which also keeps the lookup inside the items.
          BOOL enabled = !engine || item < 0 || item >= engine->officeOptionList.count ||
                         engine->officeOptionList.items[item].enabled;
          DrawComboItem(draw, enabled);
          break;
        }
        case IDC_OFFICE_RESOLUTION: {
          const int item = static_cast<int>(draw->itemID);
          BOOL enabled = !engine || item < 0 || item >= engine->resolutionList.count ||
                         engine->resolutionList.items[item].enabled;
          DrawComboItem(draw, enabled);
          break;
        }
        case IDC_OFFICE_UPRIGHT_ICON:
        case IDC_OFFICE_ACROSS_ICON: {
          const bool upright = draw->CtlID == IDC_OFFICE_UPRIGHT_ICON;
          self->DrawIconButton(
              draw, static_cast<int>(upright ? self->uprightIcon_ : self->acrossIcon_), 32);
          HWND radio = GetDlgItem(window, upright ? IDC_OFFICE_UPRIGHT : IDC_OFFICE_ACROSS);
          // The radio holds the focus, but the frame is drawn inside the icon button, 3 pixels
          // from its edge.
          if (GetFocus() == radio) {
            RECT r = draw->rcItem;
            InflateRect(&r, -3, -3);
            DrawFocusRect(draw->hDC, &r);
          }
          break;
        }
        default:
          return FALSE;
      }
      return TRUE;
    }
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Covers the three combos that are drawn by the page; other controls get FALSE and their
      // default height.
      if (measure->CtlID != IDC_OFFICE_RESOLUTION && measure->CtlID != IDC_OFFICE_SIZE &&
          measure->CtlID != IDC_OFFICE_SKEW)
        return FALSE;
      MeasureComboItem(window, measure);
      return TRUE;
    }
    case WM_COMMAND:
      self->Command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return TRUE;
    default:
      return FALSE;
  }
}
