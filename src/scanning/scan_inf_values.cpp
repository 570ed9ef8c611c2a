// The scanner's fixed values, the size and colour-filter lists, the Scan-button state and the
// forwarders of single capabilities.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "platform/module.h"
#include "scanning/filter_calls.h"
#include "scanning/host_calls.h"
#include "scanning/scan_inf.h"
#include "scanning/scan_internal.h"
#include "scanning/scanner_if.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "vkres/scanning_strings.h"

namespace {
// The last Scan-button state told to the scanner, and the kept answer of slot 93.
uint8_t g_reportedScanState = 0;
// Changed only by a fresh read in GetCachedCapability93, and 0 until one succeeds.
uint16_t g_capability93 = 0;

void SetName(char* field, size_t size, uint32_t id) { CopyName(field, size, ScanString(id)); }

// The number of entries the store really holds, at most the stored count. read(n) fills the
// first n entries and fails when one of them is missing; a count that names more entries than
// the store keeps then still leaves the ones before the gap.
template <typename Read>
uint32_t ReadEntries(uint32_t stored, Read read) {
  // The full count is tried first; only when it fails does a binary search look for the gap. With
  // 10 stored and the seventh missing, 5 succeeds, 7 fails and 6 succeeds, so 6 is returned. The
  // last probe may be one that failed, which is why the size lists blank everything beyond the
  // returned count.
  if (stored == 0 || read(stored)) return stored;
  uint32_t good = 0;  // read(good) succeeds, read(bad) fails
  uint32_t bad = stored;
  while (bad - good > 1) {
    uint32_t middle = good + (bad - good) / 2;
    if (read(middle))
      good = middle;
    else
      bad = middle;
  }
  return good;
}
}  // namespace

// The state lives at file scope and outlasts the object, so construction has to reset it.
CScanInf::CScanInf() { ForgetButtonState(); }

void CScanInf::ForgetButtonState() {
  // A new object starts from a scanner whose button nobody has told anything yet.
  g_reportedScanState = 0;
}

// Bit 0 of flags decides whether the object is freed, which requires that it was created with new.
// After that the returned pointer is only an address and must not be dereferenced.
CScanBase* CScanInf::DeleteThis(uint32_t flags) {
  if (flags & 1) delete this;
  return this;
}

// Error 0 marks a refusal by the scanner, the out-of-memory code a list block that could not be
// read. TakeListBlock frees the block in either case, so nothing is released here.
bool CScanInf::ReadCurrentMode() {
  CScannerIF* scanner = g_ScannerIF;
  HGLOBAL block = nullptr;
  if (!scanner || !scanner->Capability16(kIifList, reinterpret_cast<IifValue>(&block))) {
    SetLastError(0);
    return false;
  }
  ListAnswer answer;
  if (!TakeListBlock(block, &answer)) {
    SetLastError(kIifErrorOutOfMemory);
    return false;
  }
  // Current() yields 0 when the block's index lies outside its values.
  capability16Value = answer.Current();
  if (!scanner->Capability24(kIifList, &capability24Value)) {
    SetLastError(0);
    return false;
  }
  return true;
}

bool CScanInf::ReadScannerInfo() {
  CScannerIF* scanner = g_ScannerIF;
  if (!scanner || !scanner->Capability35(kIifList, productText)) {
    SetLastError(0);
    return false;
  }
  // Forces a terminator, so the text ends inside the field whatever the scanner wrote.
  productText[sizeof productText - 1] = 0;
  // Starting from 0 makes a refused query count as print matching off.
  uint8_t printMatch = 0;
  scanner->PrintMatching(kIifList, &printMatch);
  printMatching = printMatch != 0;
  if (!printMatching) configuration.gamma = 18;
  // Must follow the assignment of printMatching, because ReadColorMatrices switches print matching
  // in the scanner and sets it back from that member. Its result is ignored: missing matrices do
  // not fail this read.
  ReadColorMatrices();
  std::memset(profileNames, 0, sizeof profileNames);
  // The name query refers to the source selected just before it. A source that is not accepted
  // leaves its name empty from the memset.
  if (scanner->DocumentSource(kIifSet, kSourceFlatbed) == 1)
    scanner->ColorProfileName(kIifList, profileNames[0]);
  if (scanner->DocumentSource(kIifSet, kSourceFilm | 3) == 1)
    scanner->ColorProfileName(kIifList, profileNames[1]);
  profileNames[0][33] = profileNames[1][33] = 0;
  // The last three values are optional; a refusal stores 0 and the method still succeeds.
  if (!scanner->GetModelId(kIifList, &modelId)) modelId = 0;
  if (!scanner->Capability30(kIifList, &sourceKind)) sourceKind = 0;
  if (!scanner->Capability33(kIifList, &capability33Value)) capability33Value = 0;
  return true;
}

// Reads resolution, scaling and frame in that order and stops at the first refusal. Each group is
// zeroed just before its own query, so a refused group reads as 0, while the groups after it keep
// what they held before the call.
bool CScanInf::ReadBaseValues() {
  CScannerIF* scanner = g_ScannerIF;
  upperLimitA = upperLimitB = 1000;
  lowerLimitA = lowerLimitB = 10;
  maxResolution = minResolution = defaultResolution = currentResolution = 0;
  RangeRecord range{};
  if (!scanner || !scanner->XResolution(kIifList, &range)) {
    SetLastError(0);
    return false;
  }
  minResolution = static_cast<int32_t>(range.minimum);
  maxResolution = static_cast<int32_t>(range.maximum);
  defaultResolution = static_cast<int32_t>(range.defaultValue);
  currentResolution = static_cast<int32_t>(range.current);
  maxScale = minScale = defaultScale = currentScale = 0;
  range = RangeRecord{};
  if (!scanner->XScaling(kIifList, &range)) {
    SetLastError(0);
    return false;
  }
  // The scanner answers factors and the members hold whole percentages: a factor of 4.0 is stored
  // as 400.
  minScale = static_cast<int32_t>(range.minimum * 100);
  maxScale = static_cast<int32_t>(range.maximum * 100);
  defaultScale = static_cast<int32_t>(range.defaultValue * 100);
  currentScale = static_cast<int32_t>(range.current * 100);
  frameWidth = frameHeight = 0;
  AreaRecord frame{};
  if (!scanner->Capability15(kIifList, &frame)) {
    SetLastError(0);
    return false;
  }
  frameWidth = frame.right - frame.left;
  frameHeight = frame.bottom - frame.top;
  return true;
}

void CScanInf::GetScaleLimits(int32_t resolution, double* minScaleOut, double* maxScaleOut,
                              int32_t* minPercent, int32_t* maxPercent) {
  // A resolution of 0 would divide by zero; it counts as 1 dpi.
  double dpi = resolution > 0 ? resolution : 1;
  // The two limits use different units: minimum is a percentage, never below 1, and maximum is a
  // factor. With minResolution 25, maxResolution 6400 and 300 dpi, minimum is 25 * 50 / 300 = 4.17
  // percent and maximum is 6400 * 2 / 300 = 42.67 times.
  double minimum = std::max(minResolution * 50.0 / dpi, 1.0);
  double maximum = maxResolution * 2.0 / dpi;
  if (minScaleOut) *minScaleOut = minimum / 100.0;
  if (maxScaleOut) *maxScaleOut = maximum;
  // The minimum is rounded to the nearest percent and the maximum is cut off: in the example above
  // they become 4 and 4266. Each output pointer may be null.
  if (minPercent) *minPercent = static_cast<int32_t>(std::floor(minimum + 0.5));
  if (maxPercent) *maxPercent = static_cast<int32_t>(maximum * 100.0);
}

// Answers from the lists already held, without asking the scanner, so documentSourceList and
// documentTypeList must be filled first. Either pointer may be null.
void CScanInf::GetSourceKinds(uint8_t* hasFeeder, uint8_t* filmAvailable) {
  if (hasFeeder) {
    *hasFeeder = 0;
    for (int32_t i = 0; i < documentSourceList.count; ++i) {
      uint32_t id = documentSourceList.items[i].id;
      if (IsFeederSourceId(id)) *hasFeeder = 1;
    }
  }
  if (filmAvailable) {
    *filmAvailable = 0;
    for (int32_t i = 0; i < documentTypeList.count; ++i) {
      uint32_t id = documentTypeList.items[i].id;
      // The first film entry decides: a disabled one gives 0 even if an enabled film type follows.
      if (IsFilm(id)) {
        *filmAvailable = documentTypeList.items[i].enabled ? 1 : 0;
        break;
      }
    }
  }
}

// Always returns true; the finding is in feederState, which is 2 when the scanner answers with a
// nonzero value and 0 otherwise, also without a scanner.
bool CScanInf::ReadFeederState() {
  feederState = 2;
  uint8_t fast = 0;
  if (!g_ScannerIF || g_ScannerIF->Capability74(kIifList, &fast) != 1 || fast == 0) feederState = 0;
  return true;
}

// Fills three sets in three passes: matricesA with print matching on, then matricesB and matricesC
// with it off, the last through Capability88. In each set, index 0 is for paper sources, and 1 and
// 2 are for the two film sources.
bool CScanInf::ReadColorMatrices() {
  CScannerIF* scanner = g_ScannerIF;
  std::memset(matricesA, 0, sizeof matricesA);
  std::memset(matricesB, 0, sizeof matricesB);
  std::memset(matricesC, 0, sizeof matricesC);
  if (!scanner) return false;
  uint8_t zero = 0;
  uint8_t one = 1;
  scanner->Capability60(kIifSet, &zero);
  scanner->PrintMatching(kIifSet, &one);
  auto readSet = [&](Matrix3* set, bool base) {
    // A photo feeder has neither glass nor sheet feeder: its prints are read through its own
    // source, or every colour would be multiplied by a matrix of zeros.
    if (!scanner->DocumentSource(kIifSet, kSourceFlatbed) &&
        !scanner->DocumentSource(kIifSet, kSourceFeeder) &&
        !scanner->DocumentSource(kIifSet, kSourcePhotoFeeder)) {
      // The tests above also select: evaluation stops at the first accepted source, and that one
      // stays active for the read of set[0].
      SetLastError(0);
      return false;
    }
    auto read = [&](Matrix3& out) {
      ColorMatrixRecord record{};
      bool ok =
          base ? scanner->Capability88(kIifGet, &record) : scanner->ColorMatrix(kIifGet, &record);
      if (ok) std::copy_n(record.values, 9, out);
      return ok;
    };
    if (!read(set[0])) {
      SetLastError(0);
      return false;
    }
    // Only set[0] is required. A film source that is not accepted, or whose read fails, leaves its
    // matrix at zero and the set still counts as read.
    if (scanner->DocumentSource(kIifSet, kSourceFilm | 3) == 1) read(set[1]);
    if (scanner->DocumentSource(kIifSet, kSourceFilm | 4) == 1) read(set[2]);
    return true;
  };
  if (!readSet(matricesA, false)) return false;
  scanner->PrintMatching(kIifSet, &zero);
  if (!readSet(matricesB, false)) return false;
  if (!readSet(matricesC, true)) return false;
  // Puts the scanner back to the setting that ReadScannerInfo stored before calling here.
  uint8_t restore = printMatching ? 1 : 0;
  scanner->PrintMatching(kIifSet, &restore);
  return true;
}

// Returns the host's event code, or 0 when nothing was sent. For a stand-alone command-line job it
// returns before any state changes.
uint16_t CScanInf::SetScanEnabled(uint8_t state, uint8_t notify) {
  if (g_ScanHost && g_ScanHost->IsStandAlone() && g_ScanHost->IsCommandLineJob()) return 0;
  scanEnabled_ = state;
  // Only state 1 counts as enabled for the scanner, while scanEnabled_ keeps the value as given.
  // Going from 0 to 2 therefore changes the member but sends nothing, because the reduced state is
  // still 0.
  uint8_t enabled = state == 1;
  if (enabled == g_reportedScanState) return 0;
  uint16_t result = 0;
  if (notify == 1 && g_ScannerIF) {
    g_ScannerIF->SetScanEnabled(kIifSet, &enabled);
    if (g_ScanHost) result = g_ScanHost->PollHostEvent();
  }
  g_reportedScanState = enabled;
  return result;
}

// Sends "off" without the comparison that SetScanEnabled makes, so the scanner receives it even if
// it was off already. Without a scanner or a host nothing changes.
bool CScanInf::ResetScanEnabled() {
  if (!g_ScannerIF || !g_ScanHost) return false;
  uint8_t off = 0;
  g_ScannerIF->SetScanEnabled(kIifSet, &off);
  g_ScanHost->PollHostEvent();
  scanEnabled_ = 0;
  return true;
}

// The scanner's value is dropped; the caller gets the yes or no and whatever the call does with
// arg.
bool CScanInf::GetCapability94(void* arg) {
  uint32_t value = 0;
  return g_ScannerIF && g_ScannerIF->Capability94(kIifList, &value, arg);
}

// With fresh at 0 the kept value is handed out without a scanner, and a null out is accepted.
bool CScanInf::GetCachedCapability93(uint16_t* out, uint8_t fresh) {
  if (!fresh) {
    if (out) *out = g_capability93;
    return true;
  }
  if (!g_ScannerIF) return false;
  bool answer = g_ScannerIF->Capability93(kIifReadMore, out);
  // A refusal overwrites the kept value with 0, so later cached reads do not return an outdated
  // answer.
  g_capability93 = answer == 1 && out ? *out : 0;
  return answer;
}

bool CScanInf::GetCapability103(uint32_t* level) {
  return g_ScannerIF && g_ScannerIF->ExposureLevel(kIifGet, level);
}
bool CScanInf::GetPreviewRect(PreviewRectRecord* record) {
  return g_ScannerIF && g_ScannerIF->PreviewRect(kIifList, record);
}
bool CScanInf::StartDetection(void* request) {
  return g_ScannerIF && g_ScannerIF->DetectDocuments(kIifList, request);
}
bool CScanInf::GetDetectionResult(void* result) {
  return KeepRefusal(g_ScannerIF && g_ScannerIF->GetDetectionResult(kIifList, result));
}
// The three area requests of the detection pass a refusal on too, so that a failed conversion or
// area image is never taken for a result.
bool CScanInf::GetCapability(void* value) {
  return KeepRefusal(g_ScannerIF && g_ScannerIF->Capability111(kIifList, value));
}
bool CScanInf::GetAreaImageValueA(void* value) {
  return KeepRefusal(g_ScannerIF && g_ScannerIF->Capability112(kIifList, value));
}
bool CScanInf::GetAreaImageValueB(void* value) {
  return KeepRefusal(g_ScannerIF && g_ScannerIF->Capability113(kIifList, value));
}
bool CScanInf::GetAreaConversion(void* value) {
  return KeepRefusal(g_ScannerIF && g_ScannerIF->Capability114(kIifList, value));
}
// Passes the answer through unchanged and records error 0 for a refusal. The callers' && makes a
// missing scanner arrive here as a refusal too.
bool CScanInf::KeepRefusal(bool answered) {
  if (!answered) SetLastError(0);
  return answered;
}
bool CScanInf::GetDefaultMarqueeValue(uint16_t* value, uint32_t* flag) {
  bool answer = g_ScannerIF && value && g_ScannerIF->TextEnhance(kIifGet, value);
  // The flag is 1 only for a value of exactly 1. *value is read only if answer is true, which
  // implies that value is not null.
  if (flag) *flag = answer && *value == 1 ? 1 : 0;
  return answer;
}
bool CScanInf::GetCapability117(uint32_t* level) {
  return g_ScannerIF && g_ScannerIF->BacklightCorrection(kIifGet, level);
}
bool CScanInf::SetCapability117(uint32_t* level) {
  return g_ScannerIF && g_ScannerIF->BacklightCorrection(kIifSet, level);
}
bool CScanInf::GetCapability19(int32_t* out, IifValue arg) {
  RangeRecord range{};
  bool answer = g_ScannerIF && g_ScannerIF->Resolution(kIifList, &range, arg);
  // Only the lower end of the range is handed out; on a refusal *out stays untouched.
  if (answer && out) *out = static_cast<int32_t>(range.minimum);
  return answer;
}

bool CScanInf::GetOptionTexts(uint32_t docTypeId, uint8_t* applies, uint8_t* available,
                              uint8_t* levelsPresent, char* text1, char* text2, char* text3,
                              uint8_t* flatbedAvailable, uint32_t imageTypeId, uint32_t extra) {
  // This is the only way to get false. Later exits return true, and the zeroed flags tell the
  // caller that the option is not offered.
  if (!applies || !available || !levelsPresent || !text1 || !text2 || !text3) return false;
  *applies = *available = *levelsPresent = 0;
  if (flatbedAvailable) *flatbedAvailable = 0;
  bool film = IsFilm(docTypeId);
  uint32_t source = film ? kSourceFilm : kSourceFlatbed;
  // The texts are set before the scanner is asked, so the caller has its labels even when the
  // option turns out to be unavailable.
  SetName(text1, 64, film ? IDS_INFRARED_FILM_LABEL : IDS_INFRARED_REFLECTIVE_LABEL);
  SetName(text2, 64, film ? IDS_INFRARED_FILM_LEVEL_B : IDS_INFRARED_REFLECTIVE_LEVEL_B);
  SetName(text3, 64, film ? IDS_INFRARED_FILM_LEVEL_A : IDS_INFRARED_REFLECTIVE_LEVEL_A);
  CScannerIF* scanner = g_ScannerIF;
  uint8_t ice = 0;
  if (!scanner || !scanner->DigitalIce(kIifList, &ice)) return true;
  double value = 0;
  // Capability104 is called before each Capability63 query: with 0 here for flatbedAvailable, and
  // below with the source of the document type for available. The exclusions in between therefore
  // do not affect flatbedAvailable.
  scanner->Capability104(0);
  if (scanner->Capability63(kIifList, &value) && value > 0.0 && flatbedAvailable)
    *flatbedAvailable = 1;
  if (docTypeId == kDocumentSlides || imageTypeId == kImageTypeColorDocument ||
      (extra >= 4 && extra <= 7))
    return true;
  *applies = 1;
  scanner->Capability104(source);
  value = 0;
  if (scanner->Capability63(kIifList, &value) && value > 0.0) {
    *available = 1;
    HGLOBAL levels = nullptr;
    bool listed = scanner->DigitalIceLevel(kIifList, &levels);
    // Takes ownership of the block and frees it on leaving the scope; only its presence matters
    // here.
    GlobalBlock answer(levels);
    if (listed && answer) *levelsPresent = 1;
  }
  return true;
}

bool CScanInf::CheckSourceCapability(uint32_t sourceId) {
  CScannerIF* scanner = g_ScannerIF;
  if (!scanner) return false;
  // Ids that match neither test below are checked as flatbed.
  uint32_t code = kSourceFlatbed;
  if (sourceId == kSourceIdFeeder || sourceId == kSourceIdFeederFront ||
      sourceId == kSourceIdFeederOffice || sourceId == kSourceIdAutomatic)
    code = kSourceFeeder;
  if (sourceId == kSourceIdFeederDuplex || sourceId == kSourceIdFeederOfficeDuplex)
    code = kSourceFeeder | feederKind;
  // The query below concerns the selected source, so the selection must come first. It is not
  // undone: the scanner stays on the last source selected here.
  scanner->DocumentSource(kIifSet, code);
  uint8_t automatic = 0;
  bool answer = scanner->AutoDocumentSize(kIifList, &automatic);
  // The automatic source is tried as feeder first and passes if either the feeder or the flatbed
  // has the capability.
  if (!answer && sourceId == kSourceIdAutomatic) {
    scanner->DocumentSource(kIifSet, kSourceFlatbed);
    answer = scanner->AutoDocumentSize(kIifList, &automatic);
  }
  return answer;
}

// Output sizes and document sizes.

bool CScanInf::BuildTargetSizeList(uint32_t mode) {
  // Emptied before anything can fail, so after an unknown mode or a failed allocation the list is
  // empty rather than left over from another mode.
  ReleaseList(&targetSizes);
  uint32_t countString;
  if (mode == kModeProfessional) {
    countString = IDS_PRO_TARGET_SIZE_COUNT;
  } else if (mode == kModeHome) {
    countString = IDS_HOME_TARGET_SIZE_COUNT;
  } else {
    SetLastError(kIifErrorMode);
    return false;
  }
  int32_t count = std::max(ScanCount(countString), 0);
  // One more than the count, because entry 0 is the original size and the resource sizes follow
  // from 1.
  targetSizes.items = new (std::nothrow) TargetSizeEntry[count + 1]();
  if (!targetSizes.items) {
    SetLastError(kIifErrorOutOfMemory);
    return false;
  }
  auto fill = [&](TargetSizeEntry& entry, uint32_t string) {
    // ScanFields always returns four fields, so the indexing holds even for a missing string,
    // whose numbers then become 0.
    std::vector<std::string> fields = ScanFields(string, 4);
    entry.enabled = 1;
    CopyName(entry.name, sizeof entry.name, fields[0]);
    entry.width = std::strtod(fields[1].c_str(), nullptr);
    entry.height = std::strtod(fields[2].c_str(), nullptr);
    entry.unit = static_cast<uint32_t>(FieldNumber(fields[3]));
    entry.unitIndex = 0;
    // unitsList must be filled before this runs. The first unit with a matching secondValue wins,
    // and an unknown unit keeps index 0.
    for (int32_t u = 0; u < unitsList.count; ++u) {
      if (unitsList.items[u].secondValue == entry.unit) {
        entry.unitIndex = static_cast<uint32_t>(u);
        break;
      }
    }
    entry.orientation = 2;
  };
  fill(targetSizes.items[0], IDS_TARGET_SIZE_ORIGINAL);
  // The size strings follow their count string directly: size i has the id countString + i.
  for (int32_t i = 1; i <= count; ++i) fill(targetSizes.items[i], countString + i);
  targetSizes.count = count + 1;
  // The user array is allocated once with its full room and cleared on later calls, so its address
  // stays the same.
  if (!userTargetSizes.items) {
    userTargetSizes.items = new (std::nothrow) TargetSizeEntry[kUserSizeRoom]();
    if (!userTargetSizes.items) {
      ReleaseList(&targetSizes);
      SetLastError(kIifErrorOutOfMemory);
      return false;
    }
  } else {
    std::fill_n(userTargetSizes.items, kUserSizeRoom, TargetSizeEntry{});
  }
  userTargetSizes.count = 0;
  if (g_Settings) {
    uint32_t stored = 0;
    g_Settings->GetTargetSizeCount(mode, &stored);
    // The store's count may exceed the room; the array holds fifty sizes.
    stored = std::min<uint32_t>(stored, kUserSizeRoom);
    uint32_t read = ReadEntries(stored, [&](uint32_t n) {
      return g_Settings->GetTargetSize(mode, static_cast<int32_t>(n), userTargetSizes.items);
    });
    // Blanks what a failed probe of ReadEntries may have left behind the last good entry.
    std::fill(userTargetSizes.items + read, userTargetSizes.items + kUserSizeRoom,
              TargetSizeEntry{});
    userTargetSizes.count = static_cast<int32_t>(read);
  }
  return true;
}

bool CScanInf::BuildSourceSizeList() {
  ReleaseList(&sourceSizes);
  int32_t count = std::max(ScanCount(IDS_SOURCE_SIZE_COUNT), 0);
  // The two extra places are for the maximum and automatic entries appended below.
  sourceSizes.items = new (std::nothrow) SourceSizeEntry[count + 2]();
  if (!sourceSizes.items) {
    SetLastError(kIifErrorOutOfMemory);
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    std::vector<std::string> fields = ScanFields(IDS_SOURCE_SIZE_FIRST + i, 9);
    SourceSizeEntry& entry = sourceSizes.items[i];
    entry.sizeId = static_cast<uint16_t>(FieldNumber(fields[0]));
    entry.enabled = 1;
    CopyName(entry.name, sizeof entry.name, fields[1]);
    CopyName(entry.widthMm, sizeof entry.widthMm, fields[2]);
    CopyName(entry.widthInch, sizeof entry.widthInch, fields[3]);
    CopyName(entry.heightMm, sizeof entry.heightMm, fields[4]);
    CopyName(entry.heightInch, sizeof entry.heightInch, fields[5]);
    entry.location = FieldNumber(fields[6]);
    entry.kind = static_cast<uint32_t>(FieldNumber(fields[7]));
    entry.displayFlags = static_cast<uint32_t>(FieldNumber(fields[8]));
  }
  // Must be set before the two calls, which append at the current count and raise it.
  sourceSizes.count = count;
  AddSourceSizeEntry(IDS_SOURCE_SIZE_MAXIMUM);
  AddSourceSizeEntry(IDS_SOURCE_SIZE_AUTOMATIC);
  if (!userSourceSizes.items) {
    userSourceSizes.items = new (std::nothrow) SourceSizeEntry[kUserSizeRoom]();
    if (!userSourceSizes.items) {
      ReleaseList(&sourceSizes);
      SetLastError(kIifErrorOutOfMemory);
      return false;
    }
  } else {
    std::fill_n(userSourceSizes.items, kUserSizeRoom, SourceSizeEntry{});
  }
  userSourceSizes.count = 0;
  if (g_Settings) {
    uint32_t stored = 0;
    g_Settings->GetSourceSizeCount(kModeOffice, &stored);
    stored = std::min<uint32_t>(stored, kUserSizeRoom);
    uint32_t read = ReadEntries(stored, [&](uint32_t n) {
      return g_Settings->GetSourceSize(kModeOffice, static_cast<int32_t>(n), userSourceSizes.items);
    });
    std::fill(userSourceSizes.items + read, userSourceSizes.items + kUserSizeRoom,
              SourceSizeEntry{});
    userSourceSizes.count = static_cast<int32_t>(read);
  }
  return true;
}

// Does not check the room: the caller must have allocated a place for each entry that it appends.
void CScanInf::AddSourceSizeEntry(uint32_t stringId) {
  int32_t at = sourceSizes.count++;
  if (!sourceSizes.items) return;
  SourceSizeEntry& entry = sourceSizes.items[at];
  if (stringId == IDS_SOURCE_SIZE_AUTOMATIC) entry.sizeId = 0;
  if (stringId == IDS_SOURCE_SIZE_MAXIMUM) entry.sizeId = 65534;
  SetName(entry.name, sizeof entry.name, stringId);
  // These entries have no measurements in the resources; each measure field gets the same fixed
  // text.
  for (char* field : {entry.widthMm, entry.widthInch, entry.heightMm, entry.heightInch})
    CopyName(field, 34, "-1.0");
  entry.kind = 0;
  entry.location = -1;
  entry.enabled = 1;
}

// Colour filters.

bool CScanInf::ReadChoices(uint32_t countString, const uint32_t* names, int32_t nameCount,
                           ColorChoiceList* list, bool dropOut) {
  CScannerIF* scanner = g_ScannerIF;
  if (!scanner) return false;
  // The new items stay in a local array until the end, so a failure on the way leaves the list
  // empty.
  ReleaseList(list);
  // The count string is bounded by the table of names.
  int32_t count = std::clamp(ScanCount(countString), 0, nameCount);
  ColorChoiceItem* items = AllocateItems<ColorChoiceItem>(count);
  if (!items) {
    SetLastError(kIifErrorOutOfMemory);
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    items[i].enabled = 1;
    // The id is the position in the table of names. The tests in keep and the cut at the end rely
    // on that order.
    items[i].id = static_cast<uint32_t>(i);
    SetName(items[i].name, sizeof items[i].name, names[i]);
  }
  auto ask = [&](auto call, ListAnswer* answer) {
    HGLOBAL block = nullptr;
    if (!call(&block)) {
      SetLastError(0);
      return false;
    }
    if (!TakeListBlock(block, answer)) {
      SetLastError(kIifErrorOutOfMemory);
      return false;
    }
    return true;
  };
  // Drop-out needs two answers, and the second is requested only if the first arrived. For colour
  // enhancement, channels stays empty and is not consulted.
  ListAnswer channels;
  ListAnswer filters;
  bool asked = dropOut
                   ? ask(
                         [&](HGLOBAL* b) {
                           return scanner->DropOutChannel(kIifList, reinterpret_cast<IifValue>(b));
                         },
                         &channels) &&
                         ask([&](HGLOBAL* b) { return scanner->DropOut(kIifList, b); }, &filters)
                   : ask([&](HGLOBAL* b) { return scanner->ColorEnhance(kIifList, b); }, &filters);
  if (!asked) {
    delete[] items;
    return false;
  }
  auto keep = [&](uint32_t id) {
    // Id 0 is kept without asking. The other ids are translated to the scanner's numbers: drop-out
    // id 2 looks for channel 1 and drop-out id 8 for filter 5, while enhancement id 5 looks for
    // filter 5. Drop-out ids 4 to 6 match no range and are removed.
    if (id == 0) return true;
    if (dropOut) {
      if (id >= 1 && id <= 3) return channels.Holds(id - 1);
      if (id >= 7 && id <= 11) return filters.Holds(id - 3);
      return false;
    }
    if (id >= 1 && id <= 3) return filters.Holds(id - 1);
    if (id >= 4 && id <= 8) return filters.Holds(id);
    return false;
  };
  // Each original item is tested once; later items move up over a removed one.
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i)
    if (keep(items[i].id)) items[kept++] = items[i];
  std::fill(items + kept, items + count, ColorChoiceItem{});
  list->customFilter = filters.Holds(0xFFFF) ? 1 : 0;
  if (!CheckDdeLibrary()) {
    uint32_t first = dropOut ? 7 : 4;
    uint32_t last = dropOut ? 11 : 8;
    int32_t cut = 0;
    // The affected ids are the highest ones and the items are still in ascending order, so they
    // stand at the end and lowering the count removes them. If drop-out kept 0, 1, 2, 3, 7 and 8,
    // cut is 2 and four items remain.
    for (int32_t i = 0; i < kept; ++i)
      if (items[i].id >= first && items[i].id <= last) ++cut;
    kept -= cut;
  }
  list->items = items;
  list->count = kept;
  return true;
}

bool CScanInf::ReadDropOutChoices() {
  static constexpr uint32_t kNames[] = {
      IDS_DROP_OUT_NONE,     IDS_DROP_OUT_RED,        IDS_DROP_OUT_GREEN,     IDS_DROP_OUT_BLUE,
      IDS_DROP_OUT_RED_FINE, IDS_DROP_OUT_GREEN_FINE, IDS_DROP_OUT_BLUE_FINE, IDS_DROP_OUT_RED_PINK,
      IDS_DROP_OUT_ORANGE,   IDS_DROP_OUT_YELLOW,     IDS_DROP_OUT_CYAN,      IDS_DROP_OUT_PURPLE};
  // The 12 must match the length of kNames, since it bounds the count read from the resources.
  return ReadChoices(IDS_DROP_OUT_COUNT, kNames, 12, &dropOutChoices, true);
}

bool CScanInf::ReadColorEnhanceChoices() {
  static constexpr uint32_t kNames[] = {
      IDS_ENHANCE_NONE,   IDS_ENHANCE_RED,      IDS_ENHANCE_GREEN,
      IDS_ENHANCE_BLUE,   IDS_ENHANCE_RED_PINK, IDS_ENHANCE_ORANGE,
      IDS_ENHANCE_YELLOW, IDS_ENHANCE_CYAN,     IDS_ENHANCE_PURPLE};
  return ReadChoices(IDS_ENHANCE_COUNT, kNames, 9, &colorEnhanceChoices, false);
}

bool CScanInf::BuildUserFilters(UserFilterTable* table, bool dropOut) {
  // The records are reused, but their parameter arrays are allocated anew each time, so the old
  // ones must be deleted before the reset clears their pointers.
  if (table->records) {
    for (int i = 0; i < kUserFilterRoom; ++i) {
      delete[] table->records[i].params;
      table->records[i] = UserColorFilter{};
    }
  } else {
    table->records = new (std::nothrow) UserColorFilter[kUserFilterRoom]();
    if (!table->records) {
      SetLastError(kIifErrorOutOfMemory);
      return false;
    }
  }
  table->count = 0;
  for (int i = 0; i < kUserFilterRoom; ++i) {
    UserColorFilter& record = table->records[i];
    record.first = 1;
    record.params = new (std::nothrow) ColorFilterParam[kColorFilterParams]();
    // If this fails midway, the count is 0 and the remaining records have null params; the next
    // call can delete those without harm.
    if (!record.params) {
      SetLastError(kIifErrorOutOfMemory);
      return false;
    }
    for (int c = 0; c < kColorFilterParams; ++c) record.params[c].id = -1;
  }
  // Without a settings store the table is still valid: prepared records and a count of 0.
  if (!g_Settings) return true;
  uint32_t count = 0;
  bool read = dropOut ? g_Settings->GetUserDropOutCount(&count)
                      : g_Settings->GetUserColorEnhanceCount(&count);
  // The thirteenth record is the colour-filter window's working copy: twelve filters at most.
  count = read ? std::min<uint32_t>(count, kUserFilterStored) : 0;
  table->count = ReadEntries(count, [&](uint32_t n) {
    return dropOut ? g_Settings->GetUserDropOut(static_cast<int32_t>(n), table->records)
                   : g_Settings->GetUserColorEnhance(static_cast<int32_t>(n), table->records);
  });
  return true;
}

bool CScanInf::BuildDropOutList() { return BuildUserFilters(&userDropOuts, true); }
bool CScanInf::BuildColorEnhanceList() { return BuildUserFilters(&userColorEnhances, false); }

bool CScanInf::CheckDdeLibrary() {
  // The version is looked up until one is found and then kept for the life of the object; a failed
  // lookup is repeated on the next call.
  if (!ddeVersion_[0]) {
    // The version of the enhancement-filter library beside this library; it is not loaded.
    HMODULE self = nullptr;
    // The address of a function in this module identifies the module itself. The reference count
    // is unchanged, so the handle must not be freed.
    GetModuleHandleExA(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<const char*>(&ScanString), &self);
    char text[sizeof ddeVersion_] = {};
    if (!EnhancementLibraryVersion(self, text, sizeof text)) return false;
    CopyBounded(ddeVersion_, FieldText(text));
  }
  // The conversion stops at the first character that is not a digit, so only the major number
  // counts: "3.1" passes and "2.9" does not.
  return static_cast<int>(std::strtol(ddeVersion_, nullptr, 10)) >= 3;
}
