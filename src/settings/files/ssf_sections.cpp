// Moving section images in and out of setting files: every value is checked against what its
// section allows, optional values fall back to their defaults, and a missing or wrong required
// value refuses the section. Writers of shared sections compare with the named setting first.

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <type_traits>

#include "platform/bounded_text.h"
#include "platform/guard.h"
#include "records/codes.h"
#include "settings/files/ssf_manager.h"
#include "settings/store_host.h"

namespace {

// Both ends are inclusive, so Range{0, 1} admits exactly 0 and 1.
struct Range {
  int32_t low, high;
};

bool In(int32_t v, Range r) { return v >= r.low && v <= r.high; }
bool OneOf(int32_t v, std::initializer_list<int32_t> values) {
  for (int32_t x : values) {
    if (x == v) return true;
  }
  return false;
}

/// Reads the values of one setting, keeping the first failure.
#define VK_READ(how, reader, key, lvalue, ...)                                   \
  do {                                                                           \
    int32_t value_ = 0;                                                          \
    if ((reader).how(key, value_, __VA_ARGS__))                                  \
      (lvalue) = static_cast<std::remove_reference_t<decltype(lvalue)>>(value_); \
  } while (0)

// Binds one setting, side and section index so that a reader function names only keys. Required
// latches its first error in code and reads nothing after that; Optional neither looks at code nor
// sets it, so it still runs after a failure. A function that uses Required must therefore test
// code before it hands out an image. The setting is held by reference and must outlive the reader.
class Reader {
 public:
  Reader(CSSFSetting& s, int32_t side, int32_t index) : s_(s), side_(side), index_(index) {}
  // The section functions also set this directly when a rule spans several values, such as a name
  // that must accompany an index.
  int32_t code = kSsfOk;

  // Values land through plain assignment: the images are packed, so their fields may not be
  // bound to references.
  template <typename Allowed>
  bool Required(int32_t key, int32_t& out, Allowed allowed) {
    // After one failure the remaining required values are skipped, so the caller gets the code of
    // the first value that went wrong rather than the last.
    if (code != kSsfOk) return false;
    int32_t v = 0;
    int32_t c = s_.GetInt(key, side_, index_, &v);
    if (c != kSsfOk) {
      code = c;
      return false;
    }
    // A value that was read but breaks the rule is told apart from one that could not be read: it
    // gives kSsfNotAllowed, while a failed read passes on the code of GetInt.
    if (!allowed(v)) {
      code = kSsfNotAllowed;
      return false;
    }
    out = v;
    return true;
  }
  template <typename Allowed>
  bool Optional(int32_t key, int32_t& out, Allowed allowed) {
    int32_t v = 0;
    // Unreadable and disallowed are treated alike: out is untouched, so through VK_READ the field
    // keeps the default set beforehand. A stored brightness of 150 against kPercent thus leaves
    // the field at 0.
    if (s_.GetInt(key, side_, index_, &v) != kSsfOk || !allowed(v)) return false;
    out = v;
    return true;
  }
  // Being no template, this overload wins when a Range is passed. It hands on a lambda, which
  // selects the template above instead of calling itself again.
  bool Optional(int32_t key, int32_t& out, Range r) {
    return Optional(key, out, [r](int32_t v) { return In(v, r); });
  }
  bool Required(int32_t key, int32_t& out, Range r) {
    return Required(key, out, [r](int32_t v) { return In(v, r); });
  }
  /// A text with room for `room` characters; returns the code of the read.
  int32_t Text(int32_t key, char* field, uint32_t room) {
    // room leaves out the terminator, so the buffer takes one more. The text reaches the field
    // only after a successful read and with its terminator, which means a room of 32 needs a field
    // of at least 33 characters. On failure the field keeps its content and the reader's own code
    // is not touched, so the caller decides whether the error matters.
    std::string buffer(room + 1, '\0');
    int32_t c = s_.GetString(key, side_, index_, buffer.data(), room + 1);
    if (c == kSsfOk) std::memcpy(field, buffer.c_str(), std::strlen(buffer.c_str()) + 1);
    return c;
  }

 private:
  CSSFSetting& s_;
  int32_t side_;
  int32_t index_;
};

// For values without limits of their own, or whose limits are applied later in the function, as
// with the edge fill widths.
const auto kAny = [](int32_t) { return true; };
const Range kBool{0, 1};
const Range kPercent{-100, 100};
const Range kByte{0, 255};

// Reduces the stored unit to two cases: 1 for inches and 0 for anything else, including a unit
// that cannot be read. It is looked up on side 0 whichever side is being handled.
int32_t UnitOf(CSSFSetting& s) {
  int32_t unit = 0;
  return s.GetInt(kKeyUnit, 0, 0, &unit) == kSsfOk && unit == 1 ? 1 : 0;
}

// Builds the image in a local and copies it out at the very end, so a refused section leaves out
// untouched. Image type and resolution are required on both sides, document source and page layout
// on the main side only. The second side skips the main-only values, and those fields keep their
// starting values.
int32_t ReadScan(CSSFSetting& s, const ModelDefaults& d, ScanSectionImage& out, int32_t side) {
  if (side != 0 && side != 1) return kSsfBadArgument;
  ScanSectionImage im{};
  // These starting values stand wherever an optional value is absent or out of range. They have to
  // be set before the reads, because VK_READ assigns only on success.
  im.documentSource = static_cast<int16_t>(d.documentSource);
  im.sizePreset = static_cast<int16_t>(d.sizePreset);
  im.imageType = 3;
  im.resolution = 200;
  im.threshold = 110;
  im.speedPriority = 1;
  im.skewCorrection = static_cast<int16_t>(d.sourceSizeFlag);
  im.blankPageSkipLevel = 1;
  im.edgeFill = 1;
  Reader r(s, side, 0);
  const bool main = side == 0;
  if (main) {
    VK_READ(Required, r, kKeyDocumentSource, im.documentSource, [](int32_t v) {
      return OneOf(v, {0, 1, 2, 3, 6, 7, 9});
    });
    VK_READ(Optional, r, kKeySizePresetIndex, im.sizePreset, kAny);
    // With a size preset of -1 the setting describes the size itself: it needs a readable,
    // non-empty name and, further down, a width and a height. With any other preset the name is an
    // extra, and a failed read merely leaves it empty.
    if (r.code == kSsfOk) {
      int32_t c = r.Text(kKeySizeName, im.sizeName, 32);
      if (im.sizePreset == -1 && c != kSsfOk) r.code = c;
      if (im.sizePreset == -1 && r.code == kSsfOk && !im.sizeName[0]) r.code = kSsfNotAllowed;
      if (c != kSsfOk) im.sizeName[0] = '\0';
    }
    VK_READ(Required, r, kKeyPageLayout, im.pageLayout, kBool);
    if (im.sizePreset == -1) {
      VK_READ(Required, r, kKeySizePageWidth, im.pageWidth, kAny);
      VK_READ(Required, r, kKeySizePageHeight, im.pageHeight, kAny);
    } else {
      VK_READ(Optional, r, kKeySizePageWidth, im.pageWidth, kAny);
      VK_READ(Optional, r, kKeySizePageHeight, im.pageHeight, kAny);
    }
  }
  VK_READ(Required, r, kKeyImageType, im.imageType, Range{0, 3});
  VK_READ(Optional, r, kKeyImageOption, im.imageOption, kBool);
  VK_READ(Optional, r, kKeyImageOptionSetting, im.imageOptionSetting, Range{0, 3});
  VK_READ(Optional, r, kKeyTextEnhancementLevel, im.textEnhancementLevel, kBool);
  // One row per colour filter, so that dropout and colour enhancement share the loop below. The
  // pointers aim into im and are valid only while that local lives. allowZero carries the
  // difference in range: dropout takes 0 to 8, enhancement 1 to 8, and both also take -1 and -2.
  struct FilterKeys {
    int32_t index, name;
    int16_t* field;
    char* text;
    int16_t* count;
    int32_t firstSection;
    bool allowZero;
  } filters[] = {
      {kKeyDropoutIndex, kKeyDropoutColorFilterName, &im.dropoutIndex, im.dropoutFilterName,
       &im.userDropoutCount, main ? kSsfUserDropout : kSsfUserDropoutDual, true},
      {kKeyColorEnhanceIndex, kKeyColorEnhanceColorFilterName, &im.colorEnhanceIndex,
       im.colorEnhanceFilterName, &im.userColorEnhanceCount,
       main ? kSsfUserColorEnhance : kSsfUserColorEnhanceDual, false},
  };
  for (const FilterKeys& f : filters) {
    const bool zero = f.allowZero;
    VK_READ(Optional, r, f.index, *f.field, [zero](int32_t v) {
      return v == -1 || v == -2 || In(v, {zero ? 0 : 1, 8});
    });
    // An earlier failure has to end the loop, because r.code is assigned directly below and a bad
    // filter name could otherwise replace the first error.
    if (r.code != kSsfOk) break;
    int32_t c = r.Text(f.name, f.text, 32);
    if (c != kSsfOk) f.text[0] = '\0';
    // An index of -1 or -2 refers to the user's own colour ranges, so the filter name turns from
    // optional to mandatory. With any other index the count of ranges stays 0.
    if (*f.field == -1 || *f.field == -2) {
      if (c != kSsfOk) {
        r.code = c;
      } else if (!f.text[0]) {
        r.code = kSsfNotAllowed;
      }
      // Counts every existing section of the block, whether or not there are gaps: sections 0, 2
      // and 5 give 3. ReadFilter numbers them by the same rule, so 0 to count - 1 are valid
      // positions for it.
      int16_t n = 0;
      for (int i = 0; i < kSsfFilterSections; ++i) n += s.HasSection(f.firstSection + i) ? 1 : 0;
      *f.count = n;
    }
  }
  VK_READ(Required, r, kKeyResolution, im.resolution, Range{50, 1200});
  VK_READ(Optional, r, kKeyBrightness, im.brightness, kPercent);
  VK_READ(Optional, r, kKeyContrast, im.contrast, kPercent);
  VK_READ(Optional, r, kKeyThreshold, im.threshold, kByte);
  VK_READ(Optional, r, kKeyMoireRemoval, im.moireRemoval, kBool);
  VK_READ(Optional, r, kKeyUnsharpMask, im.unsharpMask, kBool);
  if (main) {
    VK_READ(Optional, r, kKeySpeedPriority, im.speedPriority, kBool);
    VK_READ(Optional, r, kKeySkewCorrection, im.skewCorrection, kBool);
    VK_READ(Optional, r, kKeySkewCorrectionType, im.skewCorrectionType, Range{1, 3});
    VK_READ(Optional, r, kKeyBlankPageSkip, im.blankPageSkip, kBool);
    VK_READ(Optional, r, kKeyBlankPageSkipLevel, im.blankPageSkipLevel, Range{0, 3});
    VK_READ(Optional, r, kKeyRotation, im.rotation, Range{0, 4});
    VK_READ(Optional, r, kKeyBookSpine, im.bookSpine, kBool);
    VK_READ(Optional, r, kKeyDualImage, im.dualImage, kBool);
  }
  VK_READ(Optional, r, kKeyEdgeFill, im.edgeFill, kBool);
  VK_READ(Optional, r, kKeyEdgeFillColor, im.edgeFillColor, kBool);
  if (main) VK_READ(Optional, r, kKeyStitching, im.stitching, Range{0, 2});
  // Optional reads carry on after a failure, so this test is what keeps a half-read image from
  // being handed out.
  if (r.code != kSsfOk) return r.code;
  // Only document sources other than 0 and 8 have marquees, and the source is taken from side 0
  // even when side is 1. Unlike the filter count, this one stops at the first gap: sections 0, 1
  // and 3 give 2, since ReadMarquee takes n as the section number itself.
  int32_t source = 0;
  if (s.GetInt(kKeyDocumentSource, 0, 0, &source) == kSsfOk && source != 0 && source != 8) {
    int16_t n = 0;
    while (n < kSsfMarqueeSections && s.HasSection(kSsfMarquee + n)) ++n;
    im.marqueeCount = n;
  }
  out = im;
  return kSsfOk;
}

// Stores what ReadScan reads, without checking ranges, so the image must already hold valid
// values. The counts of colour ranges and marquees are not written, because ReadScan works them
// out from the sections present. A failure part way leaves the values written so far in the
// setting.
int32_t PutScan(CSSFSetting& s, const ScanSectionImage& im, int32_t side) {
  const bool main = side == 0;
  struct Row {
    int32_t key;
    int32_t value;
    bool mainOnly;
  };
  int32_t code = kSsfOk;
  // put and text share code, so after the first failing write the later calls do nothing and the
  // caller gets that first code. Main-only values are left out for the second side, where ReadScan
  // does not look for them.
  auto put = [&](int32_t key, int32_t value, bool mainOnly) {
    if (code == kSsfOk && (main || !mainOnly)) code = s.SetInt(key, side, 0, value);
  };
  // The field is viewed as 34 characters, so each one passed here must be at least that long. The
  // temporary string supplies the terminator and lives until SetString has returned.
  auto text = [&](int32_t key, const char* value, bool mainOnly) {
    if (code == kSsfOk && (main || !mainOnly))
      code = s.SetString(key, side, 0,
                         std::string(FieldText(std::span<const char>(value, 34))).c_str());
  };
  put(kKeyDocumentSource, im.documentSource, true);
  put(kKeySizePresetIndex, im.sizePreset, true);
  text(kKeySizeName, im.sizeName, true);
  put(kKeyPageLayout, im.pageLayout, true);
  put(kKeySizePageWidth, im.pageWidth, true);
  put(kKeySizePageHeight, im.pageHeight, true);
  put(kKeyImageType, im.imageType, false);
  put(kKeyImageOption, im.imageOption, false);
  put(kKeyImageOptionSetting, im.imageOptionSetting, false);
  put(kKeyTextEnhancementLevel, im.textEnhancementLevel, false);
  put(kKeyDropoutIndex, im.dropoutIndex, false);
  text(kKeyDropoutColorFilterName, im.dropoutFilterName, false);
  put(kKeyColorEnhanceIndex, im.colorEnhanceIndex, false);
  text(kKeyColorEnhanceColorFilterName, im.colorEnhanceFilterName, false);
  put(kKeyResolution, im.resolution, false);
  put(kKeyBrightness, im.brightness, false);
  put(kKeyContrast, im.contrast, false);
  put(kKeyThreshold, im.threshold, false);
  put(kKeyMoireRemoval, im.moireRemoval, false);
  put(kKeyUnsharpMask, im.unsharpMask, false);
  put(kKeySpeedPriority, im.speedPriority, true);
  put(kKeySkewCorrection, im.skewCorrection, true);
  put(kKeySkewCorrectionType, im.skewCorrectionType, true);
  put(kKeyBlankPageSkip, im.blankPageSkip, true);
  put(kKeyBlankPageSkipLevel, im.blankPageSkipLevel, true);
  put(kKeyRotation, im.rotation, true);
  put(kKeyBookSpine, im.bookSpine, true);
  put(kKeyDualImage, im.dualImage, true);
  put(kKeyEdgeFill, im.edgeFill, false);
  put(kKeyEdgeFillColor, im.edgeFillColor, false);
  put(kKeyStitching, im.stitching, true);
  return code;
}

// Finds the n-th existing colour range, counted from 0, rather than the range in section n. The
// real section number comes back in the image: with sections 0, 2 and 5 present, n = 1 reads
// section 2. If the side's index is neither -1 nor -2 the answer is kSsfMissing even when sections
// exist; an n past the last range gives kSsfNoSectionItems.
int32_t ReadFilter(CSSFSetting& s, bool dropOut, FilterSectionImage& out, int32_t side, int32_t n) {
  if (side != 0 && side != 1) return kSsfBadArgument;
  int32_t index = 0;
  if (s.GetInt(dropOut ? kKeyDropoutIndex : kKeyColorEnhanceIndex, side, 0, &index) != kSsfOk ||
      (index != -1 && index != -2))
    return kSsfMissing;
  const int32_t first = dropOut ? (side ? kSsfUserDropoutDual : kSsfUserDropout)
                                : (side ? kSsfUserColorEnhanceDual : kSsfUserColorEnhance);
  int32_t seen = 0;
  for (int32_t i = 0; i < kSsfFilterSections; ++i) {
    if (!s.HasSection(first + i)) continue;
    // The increment sits in the test so that sections passed over are counted too. A negative n
    // never matches and ends in kSsfNoSectionItems.
    if (seen++ != n) continue;
    FilterSectionImage im{static_cast<int16_t>(i), 0, 0, 0, 0};
    Reader r(s, side, i);
    // The four keys of a range follow one another from this base in the order minimum, maximum,
    // sensitivity, intensity, for both kinds of filter. PutFilter relies on the same order, so the
    // keys cannot be renumbered one at a time.
    const int32_t base = dropOut ? kKeyDropRangeMin : kKeyEnhRangeMin;
    VK_READ(Optional, r, base, im.rangeMin, Range{0, 360});
    VK_READ(Optional, r, base + 1, im.rangeMax, Range{0, 360});
    VK_READ(Optional, r, base + 2, im.sensitivity, kPercent);
    VK_READ(Optional, r, base + 3, im.intensity, kPercent);
    out = im;
    return kSsfOk;
  }
  return kSsfNoSectionItems;
}

// Here n is the section number itself, not a position as in ReadFilter, and the number inside the
// image is not consulted. Code that copies ranges must pass sectionNumber as n, or ranges with
// gaps between them would move to other sections.
int32_t PutFilter(CSSFSetting& s, bool dropOut, const FilterSectionImage& im, int32_t side,
                  int32_t n) {
  const int32_t base = dropOut ? kKeyDropRangeMin : kKeyEnhRangeMin;
  const int32_t values[] = {im.rangeMin, im.rangeMax, im.sensitivity, im.intensity};
  for (int i = 0; i < 4; ++i) {
    if (int32_t code = s.SetInt(base + i, side, n, values[i]); code != kSsfOk) return code;
  }
  return kSsfOk;
}

// n is the section number directly. Document sources 0 and 8 are turned away before side and n are
// looked at, so kSsfMissing takes precedence over the other errors. The size preset must be
// readable as well, because it decides whether the area is checked against the page.
int32_t ReadMarquee(CSSFSetting& s, MarqueeSectionImage& out, int32_t side, int32_t n) {
  int32_t source = 0;
  if (s.GetInt(kKeyDocumentSource, 0, 0, &source) != kSsfOk || source == 0 || source == 8)
    return kSsfMissing;
  if (side != 0 && side != 1) return kSsfBadArgument;
  if (n < 0 || n >= kSsfMarqueeSections ||
      !s.HasSection((side ? kSsfMarqueeDual : kSsfMarquee) + n))
    return kSsfNoSectionItems;
  int32_t preset = 0;
  if (s.GetInt(kKeySizePresetIndex, 0, 0, &preset) != kSsfOk) return kSsfMissing;
  MarqueeSectionImage im{};
  im.threshold = 110;
  Reader r(s, side, n);
  // The area belongs to the main side; a second-side image comes back with offsets and sizes of
  // zero.
  if (side == 0) {
    VK_READ(Optional, r, kKeyMqActiveFlag, im.activeFlag, kBool);
    VK_READ(Optional, r, kKeyMqOffsetWidth, im.offsetX, kAny);
    VK_READ(Optional, r, kKeyMqOffsetHeight, im.offsetY, kAny);
    VK_READ(Optional, r, kKeyMqAreaWidth, im.areaWidth, kAny);
    VK_READ(Optional, r, kKeyMqAreaHeight, im.areaHeight, kAny);
  }
  VK_READ(Optional, r, kKeyMqMoireRemoval, im.moireRemoval, kBool);
  VK_READ(Optional, r, kKeyMqUnsharpMask, im.unsharpMask, kBool);
  VK_READ(Optional, r, kKeyMqBrightness, im.brightness, kPercent);
  VK_READ(Optional, r, kKeyMqContrast, im.contrast, kPercent);
  VK_READ(Optional, r, kKeyMqThreshold, im.threshold, kByte);
  // For these presets the area has to fit the stored page, so width, height and layout become
  // mandatory although ReadScan may treat the page size as optional.
  if (side == 0 && preset != 0 && preset != 33 && preset != 100) {
    int32_t width = 0, height = 0, layout = 0;
    if (s.GetInt(kKeySizePageWidth, 0, 0, &width) != kSsfOk ||
        s.GetInt(kKeySizePageHeight, 0, 0, &height) != kSsfOk ||
        s.GetInt(kKeyPageLayout, 0, 0, &layout) != kSsfOk)
      return kSsfMissing;
    if (layout != 0 && layout != 1) return kSsfNotAllowed;
    // Layout 1 turns the page before the comparison: a stored 21000 by 29700 is checked as 29700
    // wide and 21000 high. The area is not turned, so it is expected in the turned layout already.
    if (layout == 1) std::swap(width, height);
    // Both limits are the same length in the setting's own unit, as 10 hundredths of an inch x
    // 25.4 = 254 hundredths of a millimetre. An area below this in either direction, or larger
    // than the page, is replaced by the whole page instead of being refused. An area that was
    // never stored is 0 by 0 and takes the same path.
    const int32_t smallest = UnitOf(s) == 1 ? 10 : 254;
    if (im.areaWidth < smallest || im.areaHeight < smallest || width < im.areaWidth ||
        height < im.areaHeight) {
      im.offsetX = im.offsetY = 0;
      im.areaWidth = width;
      im.areaHeight = height;
    }
  }
  out = im;
  return kSsfOk;
}

// Writes the area for the main side only, matching what ReadMarquee looks for. n is the section
// number, and the caller answers for n and side being valid.
int32_t PutMarquee(CSSFSetting& s, const MarqueeSectionImage& im, int32_t side, int32_t n) {
  int32_t code = kSsfOk;
  auto put = [&](int32_t key, int32_t value, bool mainOnly) {
    if (code == kSsfOk && (side == 0 || !mainOnly)) code = s.SetInt(key, side, n, value);
  };
  put(kKeyMqActiveFlag, im.activeFlag, true);
  put(kKeyMqOffsetWidth, im.offsetX, true);
  put(kKeyMqOffsetHeight, im.offsetY, true);
  put(kKeyMqAreaWidth, im.areaWidth, true);
  put(kKeyMqAreaHeight, im.areaHeight, true);
  put(kKeyMqMoireRemoval, im.moireRemoval, false);
  put(kKeyMqUnsharpMask, im.unsharpMask, false);
  put(kKeyMqBrightness, im.brightness, false);
  put(kKeyMqContrast, im.contrast, false);
  put(kKeyMqThreshold, im.threshold, false);
  return code;
}

// All values are optional, so the function always succeeds with a complete image, even for a
// setting that stores none of them.
int32_t ReadConfig(CSSFSetting& s, const ModelDefaults& d, ConfigSectionImage& out) {
  ConfigSectionImage im{};
  im.displayGamma = 22;
  im.exposureLevel = 4;
  // -1 lies outside the permitted range, so an edge that is not stored gets its fallback in the
  // loop below, just like one stored out of range.
  im.edgeFillTop = im.edgeFillBottom = im.edgeFillLeft = im.edgeFillRight = -1;
  im.useCompressTransfer = static_cast<int16_t>(d.compressedTransfer);
  Reader r(s, 0, 0);
  const bool inches = UnitOf(s) == 1;
  // The same length in either unit: 200 hundredths of an inch x 25.4 = 5080 hundredths of a
  // millimetre.
  const Range edge{0, inches ? 200 : 5080};
  VK_READ(Optional, r, kKeyColorCorrectionMode, im.colorCorrectionMode, Range{0, 2});
  VK_READ(Optional, r, kKeyDisplayGamma, im.displayGamma,
          [](int32_t v) { return v == 18 || v == 22; });
  VK_READ(Optional, r, kKeyExposureLevel, im.exposureLevel, Range{1, 7});
  VK_READ(Optional, r, kKeyBindingDirection, im.bindingDirection, kBool);
  VK_READ(Optional, r, kKeyEdgeFillTop, im.edgeFillTop, kAny);
  VK_READ(Optional, r, kKeyEdgeFillBottom, im.edgeFillBottom, kAny);
  VK_READ(Optional, r, kKeyEdgeFillLeft, im.edgeFillLeft, kAny);
  VK_READ(Optional, r, kKeyEdgeFillRight, im.edgeFillRight, kAny);
  // Ordered top, bottom, left, right, like the edges array below. The inch values are the
  // millimetre ones rounded: 100 / 25.4 = 3.9 gives 4, 150 / 25.4 = 5.9 gives 6 and 50 / 25.4 =
  // 1.97 gives 2.
  const int16_t fallback[4] = {
      static_cast<int16_t>(inches ? 4 : 100), static_cast<int16_t>(inches ? 6 : 150),
      static_cast<int16_t>(inches ? 2 : 50), static_cast<int16_t>(inches ? 2 : 50)};
  int16_t* edges[4] = {&im.edgeFillTop, &im.edgeFillBottom, &im.edgeFillLeft, &im.edgeFillRight};
  for (int i = 0; i < 4; ++i) {
    if (!In(*edges[i], edge)) *edges[i] = fallback[i];
  }
  VK_READ(Optional, r, kKeyOverScanMargin, im.overScanMargin, kAny);
  VK_READ(Optional, r, kKeyDoubleFeedDetection, im.doubleFeedDetection, kBool);
  VK_READ(Optional, r, kKeyDoubleFeedDetectionLevel, im.doubleFeedDetectionLevel, kBool);
  VK_READ(Optional, r, kKeyVbi, im.vbi, kBool);
  VK_READ(Optional, r, kKeyShowTexture, im.showTexture, kBool);
  VK_READ(Optional, r, kKeyBindingHoleRemoval, im.bindingHoleRemoval, kBool);
  VK_READ(Optional, r, kKeyUseCompressTransfer, im.useCompressTransfer, kBool);
  VK_READ(Optional, r, kKeyColorSlipReduction, im.colorSlipReduction, kBool);
  out = im;
  return kSsfOk;
}

int32_t PutConfig(CSSFSetting& s, const ConfigSectionImage& im) {
  // Walks the image as sixteen 16-bit numbers starting at colorCorrectionMode and pairs them with
  // sixteen consecutive keys. Field order, key order and the count must agree; a field inserted in
  // the middle would shift the later values to the wrong keys.
  const int16_t* values = &im.colorCorrectionMode;
  for (int i = 0; i < 16; ++i) {
    if (int32_t code = s.SetInt(kKeyColorCorrectionMode + i, 0, 0, values[i]); code != kSsfOk)
      return code;
  }
  return kSsfOk;
}

// Tries three ways in turn: an existing directory, the root of a fixed or removable drive, and a
// folder the settings host recognises as remote. The host is asked only when both local tests have
// failed.
bool UsableFolder(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
  if (std::strlen(path) == 3 && path[1] == ':' && path[2] == '\\') {
    UINT type = GetDriveTypeA(path);
    if (type == DRIVE_FIXED || type == DRIVE_REMOVABLE) return true;
  }
  return GetSettingsHost().IsRemoteFolder(path);
}

// Serves as the starting point of ReadFileSave and as the whole answer of ReadFileSaveSection when
// the entry has no usable section. Fields not set here are zero, which means folder preset 0, no
// counter and no overwriting.
FileSaveSectionImage FileSaveDefaults() {
  FileSaveSectionImage im{};
  CopyBounded(im.namePrefix, "img");
  im.useDate = 1;
  im.useTime = 1;
  im.counterDigits = 4;
  im.counterStart = 1;
  im.format = kFormatPdf;
  im.openSaveSetting = 1;
  im.openFolder = 1;
  im.askAddPage = 1;
  return im;
}

// Folder preset, use of the date, use of the counter and the format are required; other values
// fall back to FileSaveDefaults. The second side has a section of its own but not the four options
// on overwriting, saving and opening, so these keep their defaults there. out is written only on
// success.
int32_t ReadFileSave(CSSFSetting& s, FileSaveSectionImage& out, int32_t side) {
  if (side != 0 && side != 1) return kSsfBadArgument;
  if (!s.HasSection(side ? kSsfFileSaveDual : kSsfFileSave)) return kSsfNoSectionItems;
  FileSaveSectionImage im = FileSaveDefaults();
  Reader r(s, side, 0);
  VK_READ(Required, r, kKeyFolderPresetIndex, im.folderPreset, Range{0, 2});
  if (r.code == kSsfOk) {
    int32_t c = r.Text(kKeyFolderAbsolutePath, im.folderPath, 259);
    if (c != kSsfOk) im.folderPath[0] = '\0';
    // Only preset 2 depends on the stored path, so only then does a bad path refuse the section. A
    // path that is not stored gives kSsfMissing; one that fails to read in another way, or is no
    // usable folder, gives kSsfBadFolder.
    if (im.folderPreset == 2) {
      if (c == kSsfMissing)
        r.code = kSsfMissing;
      else if (c != kSsfOk || !UsableFolder(im.folderPath))
        r.code = kSsfBadFolder;
    }
  }
  if (r.code == kSsfOk) {
    // The local takes up to 64 characters and CopyBounded then fits them to namePrefix. If the
    // read fails, the default prefix stays.
    char prefix[66] = {};
    if (r.Text(kKeyNamePrefix, prefix, 64) == kSsfOk) CopyBounded(im.namePrefix, prefix);
  }
  VK_READ(Required, r, kKeyNameUseDate, im.useDate, kBool);
  VK_READ(Optional, r, kKeyNameUseTime, im.useTime, kBool);
  VK_READ(Required, r, kKeyNameUseCounter, im.useCounter, kBool);
  VK_READ(Optional, r, kKeyNameCounterDigits, im.counterDigits, Range{2, 6});
  // The counter may start no higher than its digits can show: 4 digits make highest 10000 and the
  // range 0 to 9999. counterDigits has to be read before this, and its range of 2 to 6 keeps the
  // product well inside 32 bits.
  int32_t highest = 1;
  for (int i = 0; i < im.counterDigits; ++i) highest *= 10;
  VK_READ(Optional, r, kKeyNameCounterStart, im.counterStart, Range{0, highest - 1});
  VK_READ(Optional, r, kKeyNameCounterProgress, im.counterProgress, kBool);
  VK_READ(Required, r, kKeyFormatType, im.format, Range{1, 8});
  if (side == 0) {
    VK_READ(Optional, r, kKeyOptionOverwriteFile, im.overwriteFile, kBool);
    VK_READ(Optional, r, kKeyOptionOpenSaveSetting, im.openSaveSetting, kBool);
    VK_READ(Optional, r, kKeyOptionOpenFolder, im.openFolder, kBool);
    VK_READ(Optional, r, kKeyOptionAskAddPage, im.askAddPage, kBool);
  }
  if (r.code != kSsfOk) return r.code;
  out = im;
  return kSsfOk;
}

// Stores the fields unchecked; whether the folder is usable is tested only when the section is
// read back. The first failing write stops the rest and its code is returned.
int32_t PutFileSave(CSSFSetting& s, const FileSaveSectionImage& im, int32_t side) {
  int32_t code = kSsfOk;
  auto put = [&](int32_t key, int32_t value) {
    if (code == kSsfOk) code = s.SetInt(key, side, 0, value);
  };
  put(kKeyFolderPresetIndex, im.folderPreset);
  if (code == kSsfOk)
    code =
        s.SetString(kKeyFolderAbsolutePath, side, 0, std::string(FieldText(im.folderPath)).c_str());
  if (code == kSsfOk)
    code = s.SetString(kKeyNamePrefix, side, 0, std::string(FieldText(im.namePrefix)).c_str());
  put(kKeyNameUseDate, im.useDate);
  put(kKeyNameUseTime, im.useTime);
  put(kKeyNameUseCounter, im.useCounter);
  put(kKeyNameCounterDigits, im.counterDigits);
  put(kKeyNameCounterStart, im.counterStart);
  put(kKeyNameCounterProgress, im.counterProgress);
  put(kKeyFormatType, im.format);
  if (side == 0) {
    put(kKeyOptionOverwriteFile, im.overwriteFile);
    put(kKeyOptionOpenSaveSetting, im.openSaveSetting);
    put(kKeyOptionOpenFolder, im.openFolder);
    put(kKeyOptionAskAddPage, im.askAddPage);
  }
  return code;
}

// Compares just what PutFileSave would store for this side, so the four options are ignored on
// side 1. Texts are compared up to their terminator, so leftover characters behind it do not count
// as a change.
bool SameFileSave(const FileSaveSectionImage& a, const FileSaveSectionImage& b, int32_t side) {
  bool same = a.folderPreset == b.folderPreset &&
              std::strncmp(a.folderPath, b.folderPath, sizeof a.folderPath) == 0 &&
              std::strncmp(a.namePrefix, b.namePrefix, sizeof a.namePrefix) == 0 &&
              a.useDate == b.useDate && a.useTime == b.useTime && a.useCounter == b.useCounter &&
              a.counterDigits == b.counterDigits && a.counterStart == b.counterStart &&
              a.counterProgress == b.counterProgress && a.format == b.format;
  if (side == 0)
    same = same && a.overwriteFile == b.overwriteFile && a.openSaveSetting == b.openSaveSetting &&
           a.openFolder == b.openFolder && a.askAddPage == b.askAddPage;
  return same;
}

// The format sections: fields of 16-bit numbers, each with its key, default and range.
struct FormatKey {
  int32_t key;
  // The default, used when the stored value is absent or out of range.
  int16_t value;
  Range range;
};
// The rows of each table must follow the order of the 16-bit fields in the matching image, because
// ReadFormat and PutFormat pair row i with fields[i]. A new row needs a new field at the same
// place.
constexpr FormatKey kJpegKeys[] = {{kKeyJpegQuality, 84, {0, 99}},
                                   {kKeyJpegEncoding, 0, {0, 1}},
                                   {kKeyJpegEmbedIccProfile, 0, {0, 1}}};
constexpr FormatKey kTiffKeys[] = {{kKeyTiffByteOrder, 0, {0, 1}},
                                   {kKeyTiffColorGrayCompression, 0, {0, 2}},
                                   {kKeyTiffMonoCompression, 0, {0, 1}},
                                   {kKeyTiffEmbedIccProfile, 0, {0, 1}},
                                   {kKeyTiffQuality, 84, {0, 99}}};
constexpr FormatKey kMultiTiffKeys[] = {{kKeyMultiTiffByteOrder, 0, {0, 1}},
                                        {kKeyMultiTiffColorGrayCompression, 0, {0, 2}},
                                        {kKeyMultiTiffMonoCompression, 0, {0, 1}},
                                        {kKeyMultiTiffQuality, 84, {0, 99}}};
// This quality has its own default of 16 and runs from 1 to 100, while the other tables use 84
// within 0 to 99.
constexpr FormatKey kPrintMatchKeys[] = {{kKeyPrintMatchJpegQuality, 16, {1, 100}}};

// fields points at the first number of an image and is used as an array of N, with N taken from
// the key table. All values are optional, which is why there is no code to return: a setting
// without the section simply yields the defaults.
template <size_t N>
void ReadFormat(CSSFSetting& s, const FormatKey (&keys)[N], int16_t* fields) {
  Reader r(s, 0, 0);
  for (size_t i = 0; i < N; ++i) {
    // The default goes in first and is replaced only by a stored value in range; a stored JPEG
    // quality of 120 leaves 84.
    fields[i] = keys[i].value;
    VK_READ(Optional, r, keys[i].key, fields[i], keys[i].range);
  }
}

// Writes the rows in table order and stops at the first failure, with the rows before it already
// stored.
template <size_t N>
int32_t PutFormat(CSSFSetting& s, const FormatKey (&keys)[N], const int16_t* fields) {
  for (size_t i = 0; i < N; ++i) {
    if (int32_t code = s.SetInt(keys[i].key, 0, 0, fields[i]); code != kSsfOk) return code;
  }
  return kSsfOk;
}

// Windows language identifiers that a stored recognition language may have.
const int32_t kLanguages[] = {2057, 1036, 1031, 1040, 3082, 2070,   1043,
                              1049, 1058, 1041, 2052, 1028, 0xFFFF, 1042};

// All values are optional but one combination: a password that is switched on without any text
// refuses the section. In that case out is left as it was.
int32_t ReadPdf(CSSFSetting& s, PdfSectionImage& out) {
  PdfSectionImage im{};
  // Starts from the user's Windows language, reduced from a locale to a language identifier. The
  // list above is applied to a stored value, not to this starting one.
  im.recognitionLanguage = static_cast<int16_t>(LANGIDFROMLCID(GetUserDefaultLCID()));
  Reader r(s, 0, 0);
  // The inch limit is the millimetre limit rounded: 10000 / 25.4 = 393.7 gives 394.
  const Range margin{0, UnitOf(s) == 1 ? 394 : 10000};
  VK_READ(Optional, r, kKeyPdfPageSize, im.pageSize, Range{0, 8});
  VK_READ(Optional, r, kKeyPdfPageLayout, im.pageLayout, kBool);
  VK_READ(Optional, r, kKeyPdfMarginTop, im.marginTop, margin);
  VK_READ(Optional, r, kKeyPdfMarginLeft, im.marginLeft, margin);
  VK_READ(Optional, r, kKeyPdfDevidePageCount, im.pagesPerFile, Range{0, 999});
  VK_READ(Optional, r, kKeyPdfCompression, im.compression, kBool);
  VK_READ(Optional, r, kKeyPdfA, im.pdfA, kBool);
  VK_READ(Optional, r, kKeyPdfOcrEngine, im.ocrEngine, Range{0, 3});
  VK_READ(Optional, r, kKeyPdfEmbedSearchableText, im.searchableText, kBool);
  // Both operands are cut to 16 bits because the language is handled as a signed 16-bit number. A
  // stored 65535 and a stored -1 therefore both match the 0xFFFF entry.
  auto listed = [](int32_t v) {
    for (int32_t l : kLanguages) {
      if (static_cast<int16_t>(l) == static_cast<int16_t>(v)) return true;
    }
    return false;
  };
  VK_READ(Optional, r, kKeyPdfRecognitionLanguage, im.recognitionLanguage, listed);
  VK_READ(Optional, r, kKeyPdfAutomaticRotation, im.automaticRotation, kBool);
  // Ties a switch to the two forms of its password so that both passwords pass through one loop.
  // The texts are looked up only when the switch is 1 and stay empty otherwise.
  struct Password {
    int32_t enable, scrambled, plain;
    int16_t* on;
    char* scrambledText;
    char* plainText;
  } passwords[] = {
      {kKeyPdfEnableOpenPassword, kKeyPdfEncryptPasswordOpen, kKeyPdfPlainPasswordOpen,
       &im.openPasswordOn, im.openPasswordScrambled, im.openPasswordPlain},
      {kKeyPdfEnablePrivilegesPassword, kKeyPdfEncyptPasswordPrivileges,
       kKeyPdfPlainPasswordPrivileges, &im.privilegesPasswordOn, im.privilegesPasswordScrambled,
       im.privilegesPasswordPlain},
  };
  for (const Password& p : passwords) {
    VK_READ(Optional, r, p.enable, *p.on, kBool);
    if (*p.on != 1) continue;
    // One form is enough, so a failed read only empties its own field. Just when both end up empty
    // is the section refused.
    if (r.Text(p.scrambled, p.scrambledText, 32) != kSsfOk) p.scrambledText[0] = '\0';
    if (r.Text(p.plain, p.plainText, 32) != kSsfOk) p.plainText[0] = '\0';
    if (!p.scrambledText[0] && !p.plainText[0]) return kSsfMissing;
  }
  VK_READ(Optional, r, kKeyPdfDenyEdit, im.denyEdit, kBool);
  VK_READ(Optional, r, kKeyPdfDenyPrint, im.denyPrint, kBool);
  out = im;
  return kSsfOk;
}

int32_t PutPdf(CSSFSetting& s, const PdfSectionImage& im) {
  int32_t code = kSsfOk;
  auto put = [&](int32_t key, int32_t value) {
    if (code == kSsfOk) code = s.SetInt(key, 0, 0, value);
  };
  put(kKeyPdfPageSize, im.pageSize);
  put(kKeyPdfPageLayout, im.pageLayout);
  put(kKeyPdfMarginTop, im.marginTop);
  put(kKeyPdfMarginLeft, im.marginLeft);
  put(kKeyPdfDevidePageCount, im.pagesPerFile);
  put(kKeyPdfCompression, im.compression);
  put(kKeyPdfA, im.pdfA);
  put(kKeyPdfOcrEngine, im.ocrEngine);
  put(kKeyPdfEmbedSearchableText, im.searchableText);
  put(kKeyPdfRecognitionLanguage, im.recognitionLanguage);
  put(kKeyPdfAutomaticRotation, im.automaticRotation);
  put(kKeyPdfEnableOpenPassword, im.openPasswordOn);
  // The text is stored only while its password is switched on, and in its scrambled form; the
  // plain form in the image is not written.
  if (code == kSsfOk && im.openPasswordOn == 1)
    code = s.SetString(kKeyPdfEncryptPasswordOpen, 0, 0,
                       std::string(FieldText(im.openPasswordScrambled)).c_str());
  put(kKeyPdfEnablePrivilegesPassword, im.privilegesPasswordOn);
  if (code == kSsfOk && im.privilegesPasswordOn == 1)
    code = s.SetString(kKeyPdfEncyptPasswordPrivileges, 0, 0,
                       std::string(FieldText(im.privilegesPasswordScrambled)).c_str());
  put(kKeyPdfDenyEdit, im.denyEdit);
  put(kKeyPdfDenyPrint, im.denyPrint);
  return code;
}

// options selects the groups that matter: 1 adds text recognition, 2 adds passwords and
// permissions, and 3 adds both. A difference in a group that is not selected does not count as a
// change.
bool SamePdf(const PdfSectionImage& a, const PdfSectionImage& b, uint32_t options) {
  bool same = a.pageSize == b.pageSize && a.pageLayout == b.pageLayout &&
              a.marginTop == b.marginTop && a.marginLeft == b.marginLeft &&
              a.pagesPerFile == b.pagesPerFile && a.compression == b.compression &&
              a.pdfA == b.pdfA;
  if (options & 1)
    same = same && a.ocrEngine == b.ocrEngine && a.searchableText == b.searchableText &&
           a.recognitionLanguage == b.recognitionLanguage &&
           a.automaticRotation == b.automaticRotation;
  // 33 covers the 32 characters that ReadPdf allows for a password plus the terminator.
  if (options & 2)
    same = same && a.openPasswordOn == b.openPasswordOn &&
           a.privilegesPasswordOn == b.privilegesPasswordOn &&
           std::strncmp(a.openPasswordScrambled, b.openPasswordScrambled, 33) == 0 &&
           std::strncmp(a.openPasswordPlain, b.openPasswordPlain, 33) == 0 &&
           std::strncmp(a.privilegesPasswordScrambled, b.privilegesPasswordScrambled, 33) == 0 &&
           std::strncmp(a.privilegesPasswordPlain, b.privilegesPasswordPlain, 33) == 0 &&
           a.denyEdit == b.denyEdit && a.denyPrint == b.denyPrint;
  return same;
}

/// Converts a length in hundredths between the inch (1) and millimetre units; a stored length too
/// long for the result is cut to its range.
int32_t ConvertHundredths(int32_t value, int32_t from, int32_t to) {
  // Rounding works on the magnitude, so halves go away from zero and both signs give the same
  // length: 21000 hundredths of a millimetre / 25.4 = 826.8 becomes 827. Converting 827 back gives
  // 21006, so repeated conversion drifts; equal units therefore return the value untouched.
  if (from == to) return value;
  double converted = to == 1 ? value / 25.4 : value * 25.4;
  // The cut must come before the cast, since casting a double beyond the int32_t range is
  // undefined. 100000000 x 25.4 = 2540000000 becomes 2147483647.
  double magnitude = std::min(std::floor(std::fabs(converted) + 0.5), double{INT32_MAX});
  return static_cast<int32_t>(converted < 0 ? -magnitude : magnitude);
}

}  // namespace

// The section readers and writers of the current setting.

int32_t CSSFManager::ReadScanSection(ScanSectionImage* image, int32_t side) {
  if (!image) return kSsfBadArgument;
  if (!current_) return kSsfOther;
  return ReadScan(*current_, defaults_, *image, side);
}

int32_t CSSFManager::WriteScanSection(const ScanSectionImage* image, int32_t side) {
  if (!image) return kSsfBadArgument;
  if (!current_) return kSsfOther;
  return PutScan(*current_, *image, side);
}

// Clears the section first, so that old keys which PutScan does not write for this side do not
// survive. WriteScanSection only overwrites.
int32_t CSSFManager::RewriteScanSection(const ScanSectionImage* image, int32_t side) {
  if (!image) return kSsfBadArgument;
  if (!current_) return kSsfOther;
  current_->ClearSection(side ? kSsfScanDual : kSsfScan);
  return PutScan(*current_, *image, side);
}

int32_t CSSFManager::ReplaceScanSection(const ScanSectionImage* image, int32_t side,
                                        int32_t alsoCurrent) {
  if (!image) return kSsfBadArgument;
  if (!entry_ || !current_) return kSsfOther;
  // The current setting is written first, so if this fails the method returns before the wider
  // clearing of the entry below.
  if (alsoCurrent) {
    current_->ClearSection(side ? kSsfScanDual : kSsfScan);
    if (int32_t code = PutScan(*current_, *image, side); code != kSsfOk) return code;
  }
  static const int32_t kMain[] = {1, 50, 60, 100};
  static const int32_t kDual[] = {2, 55, 65, 150};
  // Both arrays need the same length: with different types the conditional would yield a plain
  // pointer, and the loop would not compile.
  for (int32_t s : side ? kDual : kMain) entry_->ClearSection(s);
  return PutScan(*entry_, *image, side);
}

// n is a position among the existing ranges here, whereas WriteUserDropoutSections takes the
// section number. The sectionNumber of the image that was read leads from one to the other, and
// the colour enhancement pair behaves the same way.
int32_t CSSFManager::ReadUserDropoutSections(FilterSectionImage* image, int32_t side, int32_t n) {
  if (!image) return kSsfBadArgument;
  if (!current_) return kSsfOther;
  return ReadFilter(*current_, true, *image, side, n);
}

int32_t CSSFManager::ReadUserColorEnhanceSections(FilterSectionImage* image, int32_t side,
                                                  int32_t n) {
  if (!image) return kSsfBadArgument;
  if (!current_) return kSsfOther;
  return ReadFilter(*current_, false, *image, side, n);
}

int32_t CSSFManager::WriteUserDropoutSections(const FilterSectionImage* image, int32_t side,
                                              int32_t n) {
  if (!image) return kSsfBadArgument;
  if (!current_) return kSsfOther;
  return PutFilter(*current_, true, *image, side, n);
}

int32_t CSSFManager::WriteUserColorEnhanceSections(const FilterSectionImage* image, int32_t side,
                                                   int32_t n) {
  if (!image) return kSsfBadArgument;
  if (!current_) return kSsfOther;
  return PutFilter(*current_, false, *image, side, n);
}

int32_t CSSFManager::ReadMarqueeSection(MarqueeSectionImage* image, int32_t side, int32_t n) {
  if (!image) return kSsfBadArgument;
  if (!current_) return kSsfOther;
  return ReadMarquee(*current_, *image, side, n);
}

int32_t CSSFManager::WriteMarqueeSection(const MarqueeSectionImage* image, int32_t side,
                                         int32_t n) {
  if (!image) return kSsfBadArgument;
  if (!current_) return kSsfOther;
  return PutMarquee(*current_, *image, side, n);
}

int32_t CSSFManager::ReadConfigSection(ConfigSectionImage* image) {
  if (!image) return kSsfBadArgument;
  if (!current_) return kSsfOther;
  return ReadConfig(*current_, defaults_, *image);
}

// Writes straight into the current setting without the clearing and comparing of
// WriteConfigSection, so a named setting is changed in place.
int32_t CSSFManager::PutConfigSection(const ConfigSectionImage* image) {
  if (!image) return kSsfBadArgument;
  if (!current_) return kSsfOther;
  return PutConfig(*current_, *image);
}

// Leaves a named setting unaltered. If the image equals what the named setting holds, nothing is
// written and it stays current; if it differs, the manager switches to its entry setting and the
// write goes there. changed reports 0 or 1 for these two cases and may be null.
int32_t CSSFManager::WriteConfigSection(const ConfigSectionImage* image, int32_t* changed) {
  if (!image) return kSsfBadArgument;
  if (!entry_ || !current_) return kSsfOther;
  if (!IsEntryCurrent()) {
    ConfigSectionImage stored{};
    if (int32_t code = ReadConfig(*current_, defaults_, stored); code != kSsfOk) return code;
    // Compares the images byte for byte. stored comes from a zeroed image, so a byte that
    // ReadConfig does not fill must be 0 in the caller's image too, or the two count as different.
    if (std::memcmp(&stored, image, sizeof stored) == 0) {
      if (changed) *changed = 0;
      return kSsfOk;
    }
    if (changed) *changed = 1;
    // From here on current_ and entry_ are the same setting, so the clearing through one and the
    // write through the other meet the same section. The switch outlasts this call: later reads of
    // any section see the entry and no longer the named setting.
    current_ = entry_.get();
  }
  entry_->ClearSection(kSsfConfig);
  return PutConfig(*current_, *image);
}

// For the entry, an absent or unusable section is a normal state and is answered with the
// defaults. For a named setting the same codes are passed to the caller, and a bad side is an
// error in both cases.
int32_t CSSFManager::ReadFileSaveSection(FileSaveSectionImage* image, int32_t side) {
  if (!image) return kSsfBadArgument;
  if (!current_) return kSsfOther;
  int32_t code = ReadFileSave(*current_, *image, side);
  if ((code == kSsfMissing || code == kSsfNotAllowed || code == kSsfBadFolder ||
       code == kSsfNoSectionItems) &&
      IsEntryCurrent()) {
    *image = FileSaveDefaults();
    return kSsfOk;
  }
  return code;
}

int32_t CSSFManager::PutFileSaveSection(const FileSaveSectionImage* image, int32_t side) {
  if (!image) return kSsfBadArgument;
  if (!current_) return kSsfOther;
  return PutFileSave(*current_, *image, side);
}

// Follows the scheme of WriteConfigSection for one side. side is checked at the start because it
// also picks the section to clear. If the named setting's section cannot be read, for instance
// because its folder is no longer usable, the call ends with that code and the entry is not
// touched.
int32_t CSSFManager::WriteFileSaveSection(const FileSaveSectionImage* image, int32_t side,
                                          int32_t* changed) {
  if (!image) return kSsfBadArgument;
  if (side != 0 && side != 1) return kSsfBadArgument;
  if (!entry_ || !current_) return kSsfOther;
  if (IsEntryCurrent()) {
    if (changed) *changed = 0;
  } else {
    FileSaveSectionImage stored{};
    if (int32_t code = ReadFileSave(*current_, stored, side); code != kSsfOk) return code;
    if (SameFileSave(stored, *image, side)) {
      if (changed) *changed = 0;
      return kSsfOk;
    }
    if (changed) *changed = 1;
    current_ = entry_.get();
  }
  entry_->ClearSection(side ? kSsfFileSaveDual : kSsfFileSave);
  return PutFileSave(*current_, *image, side);
}

// Once past the two checks this cannot fail, because ReadFormat supplies defaults. The address of
// the first field stands for the whole run of numbers, so quality must stay at the head of the
// fields that kJpegKeys lists.
int32_t CSSFManager::ReadJpegSection(JpegSectionImage* image) {
  if (!image) return kSsfBadArgument;
  if (!current_) return kSsfOther;
  ReadFormat(*current_, kJpegKeys, &image->quality);
  return kSsfOk;
}

int32_t CSSFManager::ReadTiffSection(TiffSectionImage* image) {
  if (!image) return kSsfBadArgument;
  if (!current_) return kSsfOther;
  ReadFormat(*current_, kTiffKeys, &image->byteOrder);
  return kSsfOk;
}

int32_t CSSFManager::ReadMultiTiffSection(MultiTiffSectionImage* image) {
  if (!image) return kSsfBadArgument;
  if (!current_) return kSsfOther;
  ReadFormat(*current_, kMultiTiffKeys, &image->byteOrder);
  return kSsfOk;
}

int32_t CSSFManager::ReadPrintMatchJpegSection(PrintMatchJpegSectionImage* image) {
  if (!image) return kSsfBadArgument;
  if (!current_) return kSsfOther;
  ReadFormat(*current_, kPrintMatchKeys, &image->quality);
  return kSsfOk;
}

int32_t CSSFManager::ReadPdfSection(PdfSectionImage* image) {
  if (!image) return kSsfBadArgument;
  if (!current_) return kSsfOther;
  PdfSectionImage read{};
  int32_t code = ReadPdf(*current_, read);
  if (code == kSsfOk) *image = read;
  return code;
}

namespace {

/// The comparing writer of a format section, for any of the five formats.
template <typename Image, typename Read, typename Same, typename Put>
int32_t WriteFormatComparing(CSSFSetting*& current, CSSFSetting* entry, int32_t format,
                             const Image* image, int32_t* changed, Read read, Same same, Put put,
                             CSSFManager& manager) {
  if (!image) return kSsfBadArgument;
  if (!entry || !current) return kSsfOther;
  // Whether this format concerns the current setting depends on the formats of both outputs, so
  // both must be readable; the first failing read ends the write.
  int32_t mainFormat = 0, dualFormat = 0;
  if (int32_t code = current->GetInt(kKeyFormatType, 0, 0, &mainFormat); code != kSsfOk)
    return code;
  if (int32_t code = current->GetInt(kKeyFormatType, 1, 0, &dualFormat); code != kSsfOk)
    return code;
  const bool isEntry = current == entry;
  if (isEntry && changed) *changed = 0;
  // While a named setting with output formats 4 and 2 is current, writing format 2 goes through
  // the comparison. Writing format 8 skips it and goes to the entry, with the named setting still
  // current and changed left as the caller had it.
  const bool compare = mainFormat == format || dualFormat == format;
  if (compare && !isEntry) {
    Image stored{};
    if (int32_t code = read(*current, stored); code != kSsfOk) return code;
    if (same(stored, *image)) {
      if (changed) *changed = 0;
      return kSsfOk;
    }
    if (changed) *changed = 1;
    // current refers to the manager's own pointer, so this switches the manager to the entry and
    // not just this call.
    current = entry;
  }
  // Has to stand after the switch and before put, which fills the section again; clearing
  // afterwards would discard the new values.
  manager.ClearFormatSection(format);
  // Options of a format that neither output uses go to the entry alone.
  return put(compare ? *current : *entry, *image);
}

}  // namespace

// The format number, the key table and the image type must belong together, since the shared
// writer cannot check that they do. The unnamed parameter has no effect. Images are compared byte
// for byte, as in WriteConfigSection.
int32_t CSSFManager::WriteJpegSection(const JpegSectionImage* image, int32_t, int32_t* changed) {
  return WriteFormatComparing(
      current_, entry_.get(), 2, image, changed,
      [](CSSFSetting& s, JpegSectionImage& im) {
        ReadFormat(s, kJpegKeys, &im.quality);
        return kSsfOk;
      },
      [](const JpegSectionImage& a, const JpegSectionImage& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
      },
      [](CSSFSetting& s, const JpegSectionImage& im) {
        return PutFormat(s, kJpegKeys, &im.quality);
      },
      *this);
}

int32_t CSSFManager::WriteTiffSection(const TiffSectionImage* image, int32_t, int32_t* changed) {
  return WriteFormatComparing(
      current_, entry_.get(), 8, image, changed,
      [](CSSFSetting& s, TiffSectionImage& im) {
        ReadFormat(s, kTiffKeys, &im.byteOrder);
        return kSsfOk;
      },
      [](const TiffSectionImage& a, const TiffSectionImage& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
      },
      [](CSSFSetting& s, const TiffSectionImage& im) {
        return PutFormat(s, kTiffKeys, &im.byteOrder);
      },
      *this);
}

int32_t CSSFManager::WriteMultiTiffSection(const MultiTiffSectionImage* image, int32_t,
                                           int32_t* changed) {
  return WriteFormatComparing(
      current_, entry_.get(), 3, image, changed,
      [](CSSFSetting& s, MultiTiffSectionImage& im) {
        ReadFormat(s, kMultiTiffKeys, &im.byteOrder);
        return kSsfOk;
      },
      [](const MultiTiffSectionImage& a, const MultiTiffSectionImage& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
      },
      [](CSSFSetting& s, const MultiTiffSectionImage& im) {
        return PutFormat(s, kMultiTiffKeys, &im.byteOrder);
      },
      *this);
}

// With a single number to compare, this writer tests the quality itself instead of the bytes of
// the image.
int32_t CSSFManager::WritePrintMatchJpegSection(const PrintMatchJpegSectionImage* image, int32_t,
                                                int32_t* changed) {
  return WriteFormatComparing(
      current_, entry_.get(), 6, image, changed,
      [](CSSFSetting& s, PrintMatchJpegSectionImage& im) {
        ReadFormat(s, kPrintMatchKeys, &im.quality);
        return kSsfOk;
      },
      [](const PrintMatchJpegSectionImage& a, const PrintMatchJpegSectionImage& b) {
        return a.quality == b.quality;
      },
      [](CSSFSetting& s, const PrintMatchJpegSectionImage& im) {
        return PutFormat(s, kPrintMatchKeys, &im.quality);
      },
      *this);
}

// The options of the manager decide whether a difference in text recognition or passwords moves
// the write to the entry. They limit the comparison only: once a write happens, PutPdf stores
// those groups as well.
int32_t CSSFManager::WritePdfSection(const PdfSectionImage* image, int32_t, int32_t* changed) {
  const uint32_t options = options_;
  return WriteFormatComparing(
      current_, entry_.get(), 4, image, changed,
      [](CSSFSetting& s, PdfSectionImage& im) { return ReadPdf(s, im); },
      [options](const PdfSectionImage& a, const PdfSectionImage& b) {
        return SamePdf(a, b, options);
      },
      [](CSSFSetting& s, const PdfSectionImage& im) { return PutPdf(s, im); }, *this);
}

// format alone decides how the untyped image is read, so the caller must pass the image type that
// belongs to it. Writes to the current setting without comparing or clearing; an unknown format
// writes nothing and still returns kSsfOk.
int32_t CSSFManager::PutFormatSection(int32_t format, const void* image) {
  if (!image) return kSsfBadArgument;
  if (!current_) return kSsfOther;
  switch (format) {
    case kFormatJpeg:
      return PutFormat(*current_, kJpegKeys, &static_cast<const JpegSectionImage*>(image)->quality);
    case kFormatMultiTiff:
      return PutFormat(*current_, kMultiTiffKeys,
                       &static_cast<const MultiTiffSectionImage*>(image)->byteOrder);
    case kFormatPdf:
      return PutPdf(*current_, *static_cast<const PdfSectionImage*>(image));
    case kFormatPrintMatchJpeg:
      return PutFormat(*current_, kPrintMatchKeys,
                       &static_cast<const PrintMatchJpegSectionImage*>(image)->quality);
    case kFormatTiff:
      return PutFormat(*current_, kTiffKeys,
                       &static_cast<const TiffSectionImage*>(image)->byteOrder);
    default:
      return kSsfOk;
  }
}

// Carries the scan, colour range and marquee sections of a named current setting over to the
// entry, while current_ stays where it is. The result is kSsfOk in every case, also when there was
// nothing to copy or a section failed, so it says nothing about completeness.
int32_t CSSFManager::CopyToCurrentSetting() {
  if (!entry_ || !current_ || IsEntryCurrent()) return kSsfOk;
  int32_t number = 0;
  // Tested before the clearing below, so that the entry keeps its content when the current setting
  // has no readable number.
  if (current_->GetSettingNumber(&number) != kSsfOk) return kSsfOk;
  ClearSettingSections(0);
  CSSFSetting& from = *current_;
  CSSFSetting& to = *entry_;
  // Lengths go into the entry in the entry's own unit.
  const int32_t fromUnit = UnitOf(from);
  const int32_t toUnit = UnitOf(to);
  int16_t filterCounts[2][2] = {};
  // Each colour range keeps the section of its own number, which reading gives back as its id.
  for (int32_t n = 0; n < kSsfFilterSections; ++n) {
    for (int32_t side = 0; side < 2; ++side) {
      FilterSectionImage f{};
      // n is a position when reading and sectionNumber the target when writing. With sections 0
      // and 4 present, n = 0 and n = 1 find them, and the later passes get kSsfNoSectionItems and
      // add nothing.
      if (ReadFilter(from, true, f, side, n) == kSsfOk &&
          PutFilter(to, true, f, side, f.sectionNumber) == kSsfOk)
        ++filterCounts[side][0];
      if (ReadFilter(from, false, f, side, n) == kSsfOk &&
          PutFilter(to, false, f, side, f.sectionNumber) == kSsfOk)
        ++filterCounts[side][1];
    }
  }
  int16_t marqueeCounts[2] = {};
  for (int32_t side = 0; side < 2; ++side) {
    for (int32_t n = 0; n < kSsfMarqueeSections; ++n) {
      MarqueeSectionImage m{};
      // The first marquee that cannot be read ends its side, in line with ReadScan, whose count
      // stops at the first gap. ReadMarquee has checked the area in the source's unit by now, so
      // the conversion must follow it.
      if (ReadMarquee(from, m, side, n) != kSsfOk) break;
      m.offsetX = ConvertHundredths(m.offsetX, fromUnit, toUnit);
      m.offsetY = ConvertHundredths(m.offsetY, fromUnit, toUnit);
      m.areaWidth = ConvertHundredths(m.areaWidth, fromUnit, toUnit);
      m.areaHeight = ConvertHundredths(m.areaHeight, fromUnit, toUnit);
      PutMarquee(to, m, side, n);
      ++marqueeCounts[side];
    }
  }
  for (int32_t side = 0; side < 2; ++side) {
    ScanSectionImage scan{};
    // A side that cannot be read is passed over without ending the copy, so a setting that lacks a
    // valid second side still brings its first.
    if (ReadScan(from, defaults_, scan, side) != kSsfOk) continue;
    scan.userDropoutCount = filterCounts[side][0];
    scan.userColorEnhanceCount = filterCounts[side][1];
    scan.marqueeCount = marqueeCounts[side];
    scan.pageWidth = ConvertHundredths(scan.pageWidth, fromUnit, toUnit);
    scan.pageHeight = ConvertHundredths(scan.pageHeight, fromUnit, toUnit);
    PutScan(to, scan, side);
  }
  return kSsfOk;
}

// Reads a file through a manager of its own and collects both sides in a local block, which is
// copied out only when all is done; a read that fails on the way gives false before that copy. The
// single exception is a second side with fewer marquees than the first.
bool ReadDefaultSettingFile(const char* path, DefaultSettingBlock* block, const char* productId,
                            uint16_t languageId, const ModelDefaults* defaults) {
  if (!path || !block || !productId || !defaults) return false;
  return CatchFaults(false, [&] {
    auto manager = std::make_unique<CSSFManager>(productId, languageId, defaults);
    if (manager->OpenFile(0, path) != kSsfOk) return false;
    DefaultSettingBlock b{};
    if (manager->GetSettingInfo(-1, &b.info) != kSsfOk) return false;
    // Holds the targets of one side inside the local block, so that the loop below is written once
    // for both sides.
    struct Side {
      ScanSectionImage* scan;
      FilterSectionImage* dropouts;
      FilterSectionImage* enhances;
      MarqueeSectionImage* marquees;
    } sides[] = {{&b.scan, b.dropouts, b.colorEnhances, b.marquees},
                 {&b.scanDual, b.dropoutsDual, b.colorEnhancesDual, b.marqueesDual}};
    for (int32_t side = 0; side < 2; ++side) {
      Side& s = sides[side];
      if (manager->ReadScanSection(s.scan, side) != kSsfOk) return false;
      // The count is 0 unless the side's index is -1 or -2, so ReadFilter is not asked where it
      // would answer kSsfMissing. n is a position, so the ranges are packed at the front of the
      // array and each keeps its section number in its image.
      for (int32_t n = 0; n < s.scan->userDropoutCount && n < kSsfFilterSections; ++n) {
        if (manager->ReadUserDropoutSections(&s.dropouts[n], side, n) != kSsfOk) return false;
      }
      for (int32_t n = 0; n < s.scan->userColorEnhanceCount && n < kSsfFilterSections; ++n) {
        if (manager->ReadUserColorEnhanceSections(&s.enhances[n], side, n) != kSsfOk) return false;
      }
      // The configuration has no sides, so it is read once, during the first pass.
      if (side == 0 && manager->ReadConfigSection(&b.config) != kSsfOk) return false;
      for (int32_t n = 0; n < s.scan->marqueeCount && n < kSsfMarqueeSections; ++n) {
        const int32_t code = manager->ReadMarqueeSection(&s.marquees[n], side, n);
        // The second side's count is that of the main marquees; a default file that carries
        // fewer second-side marquees still gives its block, with the missing ones left zero.
        if (code == kSsfNoSectionItems && side == 1) {
          // Lowers the count to the marquees actually read: if the main side has 3 and the second
          // side only section 0, the loop stops at n = 1 and the count becomes 1.
          s.scan->marqueeCount = static_cast<int16_t>(n);
          break;
        }
        if (code != kSsfOk) return false;
      }
    }
    *block = b;
    return true;
  });
}
