// The preview's views, its marquees and the detection state, under "Preview" and the mode groups.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "records/codes.h"
#include "settings/registry/registory.h"
#include "settings/registry/registry_values.h"
#include "settings/store_host.h"
#include "vkres/scanning_strings.h"

namespace {

#define VK_ADJ(member, name) VK_FIELD(MarqueeAdjustments, member, RegKind::U32, name, 0)
#define VK_LEVELS(i, p)                                                                     \
  VK_ADJ(levels[i].hilightIn, p " Hilight In"), VK_ADJ(levels[i].shadowIn, p " Shadow In"), \
      VK_ADJ(levels[i].hilightOut, p " Hilight Out"),                                       \
      VK_ADJ(levels[i].shadowOut, p " Shadow Out"), VK_ADJ(levels[i].gamma, p " Gamma")
#define VK_GRAY(i, p)                                          \
  VK_ADJ(grayLevels[i].hilightIn, p " Gray Hilight In"),       \
      VK_ADJ(grayLevels[i].shadowIn, p " Gray Shadow In"),     \
      VK_ADJ(grayLevels[i].hilightOut, p " Gray Hilight Out"), \
      VK_ADJ(grayLevels[i].shadowOut, p " Gray Shadow Out"),   \
      VK_ADJ(grayLevels[i].gamma, p " Gray Gamma")

// The adjustments a marquee key holds; the curves and halftone values are handled apart.
const RegField kAdjustmentsHead[] = {
    VK_FIELD(MarqueeAdjustments, hilightCurve, RegKind::I16, "Hilight Curve", 0),
    VK_FIELD(MarqueeAdjustments, shadowCurve, RegKind::I16, "Shadow Curve", 0),
    VK_LEVELS(0, "R"),
    VK_LEVELS(1, "G"),
    VK_LEVELS(2, "B"),
    VK_ADJ(rGrayBalance, "R Gray Balance"),
    VK_ADJ(gGrayBalance, "G Gray Balance"),
    VK_ADJ(bGrayBalance, "B Gray Balance"),
    VK_ADJ(grayBalance, "Gray Balance"),
};
const RegField kAdjustmentsTail[] = {
    VK_ADJ(colorBrightness, "Color Brightness"),
    VK_ADJ(colorContrast, "Color Contrast"),
    VK_ADJ(saturation, "Saturation"),
    VK_ADJ(rColorBalance, "R Color Balance"),
    VK_ADJ(gColorBalance, "G Color Balance"),
    VK_ADJ(bColorBalance, "B Color Balance"),
    VK_GRAY(0, "R"),
    VK_GRAY(1, "G"),
    VK_GRAY(2, "B"),
    VK_ADJ(descreening, "Descreening"),
    VK_ADJ(descreeningLevel, "Descreening Level"),
    VK_ADJ(unsharpnessMask, "UnsharpnessMask"),
    VK_ADJ(unsharpnessMaskLevel, "UnsharpnessMask Level"),
    VK_ADJ(colorRestoration, "ColorRestoration"),
    VK_ADJ(dustRemoval, "DustRemoval"),
    VK_ADJ(dustRemovalLevel, "DustRemoval Level"),
    VK_ADJ(backlightCorrection, "Backlight Correction"),
    VK_ADJ(backlightCorrectionLevel, "Backlight Correction Level"),
    VK_ADJ(grainReduction, "Grain Reduction"),
    VK_ADJ(grainReductionLevel, "Grain Reduction Level"),
    VK_ADJ(digitalIce, "Digital ICE"),
    VK_ADJ(digitalIceLevel, "Digital ICE Level"),
    VK_ADJ(ade, "ADE"),
};
const RegField kHalftone[] = {
    VK_ADJ(halftoneBrightness, "Halftone Brightness"),
    VK_ADJ(halftoneContrast, "Halftone Contrast"),
    VK_ADJ(aasBrightness, "AAS Brightness"),
    VK_ADJ(aasContrast, "AAS Contrast"),
    VK_ADJ(tetThreshold, "TET Threshold"),
    VK_ADJ(noneThreshold, "None Threshold"),
};

struct CurveRow {
  const char* count;
  const char* points;
};
const CurveRow kCurves[] = {
    {"Tone Curve Master Count", "Tone Curve Master Point"},
    {"Tone Curve R Count", "Tone Curve R Point"},
    {"Tone Curve G Count", "Tone Curve G Point"},
    {"Tone Curve B Count", "Tone Curve B Point"},
};

ToneCurve& CurveOf(MarqueeAdjustments& a, int i) {
  return i == 0 ? a.masterCurve : a.channelCurves[i - 1];
}
const ToneCurve& CurveOf(const MarqueeAdjustments& a, int i) {
  return i == 0 ? a.masterCurve : a.channelCurves[i - 1];
}

const RegField kPreviewFields[] = {
    VK_FIELD(PreviewSettings, ActiveMode, RegKind::U32, "Active Mode", 1),
    VK_FIELD(PreviewSettings, NormalZoom, RegKind::U32, "Active Tab", 0),
    VK_FIELD(PreviewSettings, DensitometerOpen, RegKind::U32, "Densitometer", 0),
    VK_FIELD(PreviewSettings, MatType, RegKind::U32, "Preview MatType", 0),
    VK_FIELD(PreviewSettings, ThumbnailViewMode, RegKind::U32, "Thumbnail View Mode", 1),
    VK_FIELD(PreviewSettings, ThumbnailZoom, RegKind::U32, "Thumbnail Zoom", 0),
};
const RegField kPreviewKept[] = {
    VK_FIELD(PreviewSettings, NormalResolution, RegKind::U32, "Normal Preview Resolution", 0),
    VK_FIELD(PreviewSettings, ThumbnailResolution, RegKind::U32, "Thumbnail Preview Resolution", 0),
    VK_FIELD(PreviewSettings, HolderType, RegKind::I16, "DTR Holder Type", 0),
    VK_FIELD(PreviewSettings, NormalRotation, RegKind::U16, "Normal Rotation", 0),
};

const RegField kLocationFields[] = {
    VK_FIELD(ThumbnailFrameLocation, topPoint, RegKind::U32, "Location Top Point", 0),
    VK_FIELD(ThumbnailFrameLocation, leftPoint, RegKind::U32, "Location Left Point", 0),
    VK_FIELD(ThumbnailFrameLocation, locateWidth, RegKind::U32, "Location Locate W", 0),
    VK_FIELD(ThumbnailFrameLocation, locateHeight, RegKind::U32, "Location Locate H", 0),
    VK_FIELD(ThumbnailFrameLocation, actualImageWidth, RegKind::U32, "Location Actual Image W", 0),
    VK_FIELD(ThumbnailFrameLocation, actualImageHeight, RegKind::U32, "Location Actual Image H", 0),
    VK_FIELD(ThumbnailFrameLocation, tangentX, RegKind::U32, "Location Tangent X", 0),
    VK_FIELD(ThumbnailFrameLocation, tangentY, RegKind::U32, "Location Tangent Y", 0),
    VK_FIELD(ThumbnailFrameLocation, theta, RegKind::Real, "Location Theta", 0),
};

const char* const kMarginNames[] = {"Thumbnail Actual Margin Top", "Thumbnail Actual Margin Bottom",
                                    "Thumbnail Actual Margin Left",
                                    "Thumbnail Actual Margin Right"};

std::string ViewKey(int32_t view) { return "Preview\\View " + std::to_string(view); }

uint32_t PreferencePosition(uint32_t id) {
  std::span<const OptionItem> items = GetSettingsHost().List(SettingsList::Preference);
  return CRegistory::FindListIndex(static_cast<int32_t>(items.size()), items.data(), id);
}

}  // namespace

bool CRegistory::ReadMarqueeAdjustments(HKEY key, MarqueeAdjustments* a) {
  if (!a) return false;
  ReadFields(key, a, kAdjustmentsHead);
  // A longer stored name is cut to the field.
  char curveName[MAX_PATH] = {};  // room for a longer stored name, which is then cut
  if (ReadText(key, "Tone Curve Name", curveName, sizeof curveName))
    CopyBounded(a->toneCurveName, curveName);
  for (int i = 0; i < 4; ++i) {
    ToneCurve& curve = CurveOf(*a, i);
    DWORD count = 0;
    // A curve holds 16 points; a larger stored count is cut to that room.
    if (ReadDword(key, kCurves[i].count, &count))
      curve.count = static_cast<uint16_t>(count > 16 ? 16 : count);
    ReadBinary(key, kCurves[i].points, curve.points, sizeof curve.points);
  }
  ReadFields(key, a, kAdjustmentsTail);
  return true;
}

bool CRegistory::WriteMarqueeAdjustments(HKEY key, const MarqueeAdjustments* a) {
  if (!a) return false;
  WriteFields(key, a, kAdjustmentsHead);
  WriteTextPadded(key, "Tone Curve Name", std::string(FieldText(a->toneCurveName)).c_str(),
                  sizeof a->toneCurveName);
  for (int i = 0; i < 4; ++i) {
    const ToneCurve& curve = CurveOf(*a, i);
    WriteDword(key, kCurves[i].count, static_cast<DWORD>(static_cast<int16_t>(curve.count)));
    WriteBinary(key, kCurves[i].points, curve.points, sizeof curve.points);
  }
  WriteFields(key, a, kAdjustmentsTail);
  return true;
}

namespace {

/// Focus, preference, scale and the flags of a stored marquee.
void ReadMarqueeFlags(HKEY key, MarqueeRecord& r) {
  DWORD v = 0;
  if (ReadDword(key, "Focus", &v)) r.Focus = static_cast<int32_t>(v);
  r.Preference = 0;
  if (ReadDword(key, "Preferance", &v)) r.Preference = PreferencePosition(v);
  double scale = 0;
  if (ReadDword(key, "Scale", &v))
    r.Scale = static_cast<double>(v);
  else if (ReadReal(key, "Scale", &scale, 32))
    r.Scale = scale;
  if (ReadDword(key, "Scale Show", &v))
    r.ScaleShow = v;
  else
    r.ScaleShow = static_cast<uint32_t>(std::floor(r.Scale + 0.5));
  if (ReadDword(key, "Zoom Flag", &v)) r.ZoomFlag = v;
  if (ReadDword(key, "Auto Exposure Flag", &v)) {
    r.AutoExposureFlag = v;
  }
  // The adjustments' auto-exposure mark follows the flag, in the second image's copy too: that
  // copy was taken before the flag was read and must not keep the mark of an earlier record.
  r.Adjustments.autoExposureMark = r.AutoExposureFlag != 0 ? 1 : 0;
  r.SecondAdjustments.autoExposureMark = r.Adjustments.autoExposureMark;
  if (ReadDword(key, "Reset Flag", &v)) r.ResetFlag = v;
  if (ReadDword(key, "Target Lock", &v)) r.TargetLock = v;
}

/// The target size of a stored marquee; a name the list lacks becomes the original size's.
void ReadMarqueeTarget(HKEY key, MarqueeRecord& r) {
  SettingsHost& host = GetSettingsHost();
  char name[128] = {};
  if (ReadText(key, "Target Name", name, sizeof name)) CopyBounded(r.Target.name, name);
  if (host.FindTargetSizeByName(r.Target.name) == 0) {
    std::string first = host.ResourceString(IDS_TARGET_SIZE_ORIGINAL);
    size_t comma = first.find(',');
    if (comma != std::string::npos) first.resize(comma);
    for (char& c : first) {
      if (c == '$') c = ',';
    }
    if (!first.empty() && first != FieldText(r.Target.name)) CopyBounded(r.Target.name, first);
  }
  double real = 0;
  if (ReadReal(key, "Target Width", &real)) r.Target.width = real;
  if (ReadReal(key, "Target Height", &real)) r.Target.height = real;
  DWORD v = 0;
  if (ReadDword(key, "Target Units", &v)) {
    for (const ValueItem& item : host.Units()) {
      if (item.secondValue == v) {
        r.Target.unit = v;
        break;
      }
    }
  }
  if (ReadDword(key, "Target Current Units", &v)) r.Target.unitIndex = v;
  if (ReadDword(key, "Target Location", &v)) r.Target.orientation = v;
}

/// The offset and sizes of a stored marquee, in inches with the millimetres beside them.
void ReadMarqueeArea(HKEY key, MarqueeRecord& r) {
  double real = 0;
  if (ReadReal(key, "Offset X", &real)) r.OffsetX = real;
  if (ReadReal(key, "Offset Y", &real)) r.OffsetY = real;
  if (ReadReal(key, "Size X", &real)) r.SizeX = real;
  if (ReadReal(key, "Size Y", &real)) r.SizeY = real;
  r.SizeMmX = ReadReal(key, "Size MMX", &real) ? real : r.SizeX * 25.4;
  r.SizeMmY = ReadReal(key, "Size MMY", &real) ? real : r.SizeY * 25.4;
  DWORD v = 0;
  if (ReadDword(key, "Size Units", &v)) {
    r.SizeUnits = v;
  } else {
    std::span<const ValueItem> units = GetSettingsHost().Units();
    for (size_t i = 0; i < units.size(); ++i) {
      if (units[i].firstValue == 1) {
        r.SizeUnits = static_cast<uint32_t>(i);
        break;
      }
    }
  }
  if (ReadReal(key, "Original Size X", &real)) r.OriginalSizeX = real;
  if (ReadReal(key, "Original Size Y", &real)) r.OriginalSizeY = real;
  r.OriginalSizeUnits = 0;
  r.OriginalSizeMmX = r.OriginalSizeX * 25.4;
  r.OriginalSizeMmY = r.OriginalSizeY * 25.4;
}

}  // namespace

bool CRegistory::ReadMarquee(HKEY key, MarqueeRecord* r) {
  if (!r) return false;
  ReadMarqueeAdjustments(key, &r->Adjustments);
  const size_t head = offsetof(MarqueeAdjustments, halftoneBrightness);
  std::memcpy(&r->SecondAdjustments, &r->Adjustments, head);
  ReadFields(key, &r->Adjustments, kHalftone);
  ReadMarqueeFlags(key, *r);
  ReadMarqueeTarget(key, *r);
  ReadMarqueeArea(key, *r);
  DWORD v = 0;
  if (ReadDword(key, "Index", &v)) r->Index = v;
  if (ReadDword(key, "Active Flag", &v)) r->ActiveFlag = v;
  r->Target.enabled = 1;  // the loaded mark
  return true;
}

bool CRegistory::WriteMarquee(HKEY key, const MarqueeRecord* r) {
  if (!r) return false;
  WriteMarqueeAdjustments(key, &r->Adjustments);
  WriteFields(key, &r->Adjustments, kHalftone);
  WriteDword(key, "Focus", static_cast<DWORD>(r->Focus));
  std::span<const OptionItem> prefs = GetSettingsHost().List(SettingsList::Preference);
  WriteDword(key, "Preferance", r->Preference < prefs.size() ? prefs[r->Preference].id : 0);
  WriteReal(key, "Scale", r->Scale);
  WriteDword(key, "Scale Show", r->ScaleShow);
  WriteDword(key, "Zoom Flag", r->ZoomFlag);
  WriteDword(key, "Auto Exposure Flag", r->AutoExposureFlag);
  WriteDword(key, "Reset Flag", r->ResetFlag);
  WriteDword(key, "Target Lock", r->TargetLock);
  WriteTextPadded(key, "Target Name", std::string(FieldText(r->Target.name)).c_str(), 64);
  WriteReal(key, "Target Width", r->Target.width);
  WriteReal(key, "Target Height", r->Target.height);
  WriteDword(key, "Target Units", r->Target.unit);
  WriteDword(key, "Target Current Units", r->Target.unitIndex);
  WriteDword(key, "Target Location", r->Target.orientation);
  WriteReal(key, "Offset X", r->OffsetX);
  WriteReal(key, "Offset Y", r->OffsetY);
  WriteReal(key, "Size X", r->SizeX);
  WriteReal(key, "Size Y", r->SizeY);
  WriteReal(key, "Size MMX", r->SizeMmX);
  WriteReal(key, "Size MMY", r->SizeMmY);
  WriteDword(key, "Size Units", r->SizeUnits);
  WriteReal(key, "Original Size X", r->OriginalSizeX);
  WriteReal(key, "Original Size Y", r->OriginalSizeY);
  WriteDword(key, "Index", r->Index);
  WriteDword(key, "Active Flag", r->ActiveFlag);
  return true;
}

bool CRegistory::GetPreviewSettings(PreviewSettings* s) {
  if (!s) return false;
  ApplyDefaults(s, kPreviewFields);
  UniqueHKey key;
  if (!OpenOrCreateKey(mainKey_, "Preview", key.Receive())) return true;
  ReadFields(key.Get(), s, kPreviewFields);
  ReadFields(key.Get(), s, kPreviewKept);
  return true;
}

bool CRegistory::SetPreviewSettings(PreviewSettings* s) {
  if (!s) return false;
  UniqueHKey key;
  if (!OpenOrCreateKey(mainKey_, "Preview", key.Receive())) return true;
  WriteFields(key.Get(), s, kPreviewFields);
  WriteFields(key.Get(), s, kPreviewKept);
  return true;
}

#define VK_PREVIEW_VALUE(Getter, Setter, Name, Preset, AlwaysTrue)                     \
  bool CRegistory::Getter(uint32_t* out) {                                             \
    if (!out) return false;                                                            \
    if (Preset) *out = 0;                                                              \
    bool read = ReadOneDword(mainKey_, "Preview", Name, out, true) == OneValue::kRead; \
    return (AlwaysTrue) ? true : read;                                                 \
  }                                                                                    \
  bool CRegistory::Setter(uint32_t value) {                                            \
    return WriteOneDword(mainKey_, "Preview", Name, value);                            \
  }

VK_PREVIEW_VALUE(GetSaveThumbnailAtNormal, SetSaveThumbnailAtNormal, "Save Thumbnail At Normal",
                 true, true)
VK_PREVIEW_VALUE(GetActiveView, SetActiveView, "Active View", true, true)
VK_PREVIEW_VALUE(GetViewNum, SetViewNum, "View Num", true, false)
VK_PREVIEW_VALUE(GetNormalViewNum, SetNormalViewNum, "Normal View Num", true, true)
VK_PREVIEW_VALUE(GetThumbnailViewNum, SetThumbnailViewNum, "Thumbnail View Num", true, true)
VK_PREVIEW_VALUE(GetViewStartNo, SetViewStartNo, "View Start No", true, false)
VK_PREVIEW_VALUE(GetPreviewVisible, SetPreviewVisible, "Preview visible", false, false)
#undef VK_PREVIEW_VALUE

bool CRegistory::GetViewLocation(int32_t view, ThumbnailFrameLocation* location, double* width,
                                 double* height, double* margins) {
  UniqueHKey key;
  if (!OpenOrCreateKey2(mainKey_, "Preview", ("View " + std::to_string(view)).c_str(),
                        key.Receive()))
    return false;
  if (!location) return true;
  ReadFields(key.Get(), location, kLocationFields);
  double v = 0;
  if (width && ReadReal(key.Get(), "Thumbnail Actual Width", &v, 32)) *width = v;
  if (height && ReadReal(key.Get(), "Thumbnail Actual Height", &v, 32)) *height = v;
  for (int i = 0; margins && i < 4; ++i) {
    if (ReadReal(key.Get(), kMarginNames[i], &v, 32)) margins[i] = v;
  }
  return true;
}

bool CRegistory::SetViewLocation(int32_t view, ThumbnailFrameLocation* location, double width,
                                 double height, const double* margins) {
  if (!location) return true;
  UniqueHKey key;
  if (!OpenOrCreateKey2(mainKey_, "Preview", ("View " + std::to_string(view)).c_str(),
                        key.Receive()))
    return false;
  WriteFields(key.Get(), location, kLocationFields);
  WriteReal(key.Get(), "Thumbnail Actual Width", width);
  WriteReal(key.Get(), "Thumbnail Actual Height", height);
  for (int i = 0; margins && i < 4; ++i) WriteReal(key.Get(), kMarginNames[i], margins[i]);
  return true;
}

bool CRegistory::GetViewFlags(int32_t view, uint32_t* count, uint32_t* active, uint32_t* rotate,
                              uint32_t* mirror, uint32_t* select) {
  if (count) *count = 0;
  if (active) *active = 0;
  UniqueHKey key;
  if (!OpenOrCreateKey2(mainKey_, "Preview", ("View " + std::to_string(view)).c_str(),
                        key.Receive()))
    return false;
  DWORD v = 0;
  bool read = false;
  if (ReadDword(key.Get(), "Marquee Num", &v)) {
    if (count) *count = v;
    read = true;
  }
  if (active && ReadDword(key.Get(), "Active Flag", &v)) *active = v, read = true;
  if (rotate && ReadDword(key.Get(), "Rotate", &v)) *rotate = v;
  if (mirror && ReadDword(key.Get(), "Mirror", &v)) *mirror = v;
  if (select && ReadDword(key.Get(), "Select Flag", &v)) *select = v;
  return read;
}

bool CRegistory::SetViewFlags(int32_t view, uint32_t count, uint32_t active, uint32_t rotate,
                              uint32_t mirror, uint32_t select) {
  UniqueHKey key;
  if (!OpenOrCreateKey2(mainKey_, "Preview", ("View " + std::to_string(view)).c_str(),
                        key.Receive()))
    return false;
  WriteDword(key.Get(), "Marquee Num", count);
  WriteDword(key.Get(), "Active Flag", active);
  WriteDword(key.Get(), "Rotate", rotate);
  WriteDword(key.Get(), "Mirror", mirror);
  WriteDword(key.Get(), "Select Flag", select);
  return true;
}

bool CRegistory::GetViewMarquee(int32_t view, const char* name, MarqueeRecord* record) {
  if (!name || !record) return false;
  UniqueHKey key;
  std::string path = ViewKey(view) + "\\Marquee " + name;
  if (!OpenKey(mainKey_, path.c_str(), key.Receive())) return false;
  return ReadMarquee(key.Get(), record);
}

bool CRegistory::GetViewMarqueeByNumber(int32_t view, uint32_t number, MarqueeRecord* record) {
  return GetViewMarquee(view, std::to_string(number).c_str(), record);
}

bool CRegistory::SetViewMarquee(int32_t view, const char* name, const MarqueeRecord* record) {
  if (!name || !record) return false;
  UniqueHKey key;
  if (!OpenOrCreateKey3(mainKey_, "Preview", ("View " + std::to_string(view)).c_str(),
                        (std::string("Marquee ") + name).c_str(), key.Receive()))
    return false;
  return WriteMarquee(key.Get(), record);
}

bool CRegistory::SetViewMarqueeByNumber(int32_t view, uint32_t number,
                                        const MarqueeRecord* record) {
  return SetViewMarquee(view, std::to_string(number).c_str(), record);
}

namespace {

const char* DefaultMarqueeGroup() {
  switch (GetSettingsHost().CurrentModeCode()) {
    case kModeProfessional:
      return "Professional";
    case kModeHome:
      return "Home";
    case kModeOffice:
      return GetSettingsHost().IsPdfLaunch() ? "PdfNaviSetting" : "Office";
    default:
      return nullptr;
  }
}

}  // namespace

bool CRegistory::GetDefaultMarquee(MarqueeRecord* record) {
  const char* group = DefaultMarqueeGroup();
  if (!group || !record) return false;
  UniqueHKey key;
  if (!OpenKey(mainKey_, (std::string(group) + "\\Marquee 0").c_str(), key.Receive())) {
    if (GetSettingsHost().CurrentModeCode() == kModeOffice)
      record->Adjustments.ade = GetSettingsHost().DefaultMarqueeAde() ? 1 : 0;
    return false;
  }
  return ReadMarquee(key.Get(), record);
}

bool CRegistory::SetDefaultMarquee(const MarqueeRecord* record) {
  const char* group = DefaultMarqueeGroup();
  if (!group || !record) return false;
  UniqueHKey key;
  if (!OpenOrCreateKey2(mainKey_, group, "Marquee 0", key.Receive())) return false;
  return WriteMarquee(key.Get(), record);
}

bool CRegistory::SetDtrPreviewInfo(const DtrPreviewInfo* info) {
  if (!info) return false;
  UniqueHKey key;
  if (!OpenOrCreateKey(mainKey_, "DTR Preview Info", key.Receive())) return false;
  const DWORD values[] = {info->modelId,        info->connectedUnitType, info->scannedUnitType,
                          info->documentSource, info->holderType,        info->lightPath,
                          info->autoLayout};
  const char* const names[] = {"Model ID",        "Connected Unit Type", "Scanned Unit Type",
                               "Document Source", "Holder Type",         "Light Path",
                               "Auto Layout"};
  for (int i = 0; i < 7; ++i) {
    if (!WriteDword(key.Get(), names[i], values[i])) return false;
  }
  return true;
}

bool CRegistory::GetDtrPreviewInfo(DtrPreviewInfo* info) {
  if (!info) return false;
  UniqueHKey key;
  if (!OpenKey(mainKey_, "DTR Preview Info", key.Receive())) return false;
  DWORD v = 0;
  if (!ReadDword(key.Get(), "Model ID", &v)) return false;
  info->modelId = v;
  uint16_t* fields[] = {&info->connectedUnitType, &info->scannedUnitType, &info->documentSource,
                        &info->holderType,        &info->lightPath,       &info->autoLayout};
  const char* const names[] = {"Connected Unit Type", "Scanned Unit Type", "Document Source",
                               "Holder Type",         "Light Path",        "Auto Layout"};
  for (int i = 0; i < 6; ++i) {
    if (!ReadDword(key.Get(), names[i], &v)) return false;
    *fields[i] = static_cast<uint16_t>(v);
  }
  return true;
}
