// The scan-options object's own members: life, initialisation order, error mapping, the largest
// area, colour matrices and the small capability queries.

#include "scanning/scan_base.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "scanning/host_calls.h"
#include "scanning/scan_internal.h"
#include "scanning/scanner_if.h"

// Asks the connected scanner what it can do and keeps the answers in one object that the rest of
// the program reads. Init runs the list builders, which the derived class implements, and then
// probes the optional capabilities; the other methods either answer from those fields or query
// g_ScannerIF on the spot. Failures pass through SetLastError, which leaves one program error code
// in lastError. Two answers live outside the object and last until ForgetProcessValues. Some
// queries, such as GetMaxScanArea, select a source on the scanner as part of asking.
CScanBase* g_ScanInf = nullptr;

namespace {
// Answers kept until the scanner library is unloaded.
std::optional<bool> g_hasSource40000;
// An empty optional means not asked yet, which differs from a stored false.
std::optional<std::pair<bool, bool>> g_digitalIceLevel;  // reflective, film

// Walks the whole room rather than count, so the record array must have been allocated with
// kUserFilterRoom entries. The table is left empty, which makes a second call harmless.
void FreeUserFilters(UserFilterTable* table) {
  if (!table->records) return;
  for (int i = 0; i < kUserFilterRoom; ++i) delete[] table->records[i].params;
  delete[] table->records;
  table->records = nullptr;
  table->count = 0;
}

// Row by row, the diagonal of a 3 x 3 matrix sits at indexes 0, 4 and 8, the multiples of 4.
void Identity(double out[9]) {
  for (int i = 0; i < 9; ++i) out[i] = i % 4 == 0 ? 1.0 : 0.0;
}
}  // namespace

CScanBase::CScanBase() = default;

CScanBase::~CScanBase() {
  ReleaseList(&modeList);
  ReleaseList(&documentTypeList);
  ReleaseList(&documentSourceList);
  ReleaseList(&filmTypeList);
  ReleaseList(&autoExposureList);
  ReleaseList(&imageTypeList);
  delete[] dropOutChoices.items;
  delete[] colorEnhanceChoices.items;
  ReleaseList(&imageOptionList);
  ReleaseList(&halftoneList);
  ReleaseList(&resolutionList);
  ReleaseList(&targetSizes);
  ReleaseList(&userTargetSizes);
  ReleaseList(&sourceSizes);
  ReleaseList(&unitsList);
  ReleaseList(&preferenceList);
  ReleaseList(&rotationList);
  ReleaseList(&officeOptionList);
  ReleaseList(&blankPageSkipList);
  ReleaseList(&textEnhanceList);
  ReleaseList(&doubleFeedList);
  ReleaseList(&list1858);
  ReleaseList(&list1907);
  ReleaseList(&userSourceSizes);
  ReleaseList(&descreeningLevels);
  ReleaseList(&unsharpMaskLevels);
  ReleaseList(&dustRemovalLevels);
  ReleaseList(&backlightLevels);
  ReleaseList(&digitalIceLevels);
  ReleaseList(&grainReductionLevels);
  ReleaseList(&list5402);
  ForgetModeListAnswer();
  FreeUserFilters(&userDropOuts);
  FreeUserFilters(&userColorEnhances);
}

void CScanBase::ForgetModeListAnswer() {
  // Takes over the old handle first, so that the block is released on return, after the field that
  // pointed to it has been emptied.
  GlobalBlock owned(modeListAnswer.block);
  modeListAnswer = ModeListAnswer{};
}

void CScanBase::ForgetProcessValues() {
  g_hasSource40000.reset();
  g_digitalIceLevel.reset();
}

// The first failing step ends the run, and everything after it keeps its default value. The probes
// further down are optional: a scanner that does not answer one only leaves its flag at 0.
bool CScanBase::Init() {
  using Step = bool (CScanBase::*)();
  static constexpr Step kSteps[] = {
      &CScanBase::ReadCurrentMode,
      &CScanBase::ReadScannerInfo,
      &CScanBase::ReadBaseValues,
      &CScanBase::BuildModeList,
      &CScanBase::BuildImageOptionLists,
      &CScanBase::ReadFeederState,
      &CScanBase::BuildDocumentTypeList,
      &CScanBase::BuildUnitsList,
      &CScanBase::ReadDropOutChoices,
      &CScanBase::ReadColorEnhanceChoices,
      &CScanBase::BuildTextEnhanceList,
      &CScanBase::ReadDoubleFeedLevels,
      &CScanBase::BuildPreferenceList,
      &CScanBase::ReadList1858,
      &CScanBase::BuildAdjustmentLevelLists,
      &CScanBase::ReadScanAreaLimits,
      &CScanBase::BuildBlankPageSkipList,
  };
  for (Step step : kSteps)
    if (!(this->*step)()) return false;
  CScannerIF* scanner = g_ScannerIF;
  ReadOptionMask();
  if (scanner) {
    uint32_t orientation = 0;
    orientationFlag =
        scanner->GetOrientation(kIifList, &orientation) && (orientation == 1 || orientation == 2);
    uint8_t flatbed = 0;
    if (scanner->Capability126(kIifList, &flatbed)) {
      // Finds out whether the setting can be changed by writing 0, then puts back the value read
      // just before.
      uint8_t probe = 0;
      if (scanner->Capability126(kIifSet, &probe)) {
        flatbedFlag = 1;
        scanner->Capability126(kIifSet, &flatbed);
      }
    }
    uint32_t officeFeeder = 0;
    // Only whether the scanner answers counts here; the value read is not used.
    officeFeederFlag = scanner->Capability165(kIifList, &officeFeeder) ? 1 : 0;
    uint8_t lever = 0;
    capability164Flag = scanner->Capability164(kIifList, &lever) && lever == 1;
    uint32_t quiet = 0;
    quietModeSupport = scanner->QuietMode(kIifReadMore, &quiet) ? 1 : 0;
  }
  if (!ReadList5402()) return false;
  if (scanner) {
    uint8_t slip = 0;
    colorSlipSupport = scanner->ColorSlipReduction(kIifList, &slip) ? 1 : 0;
  }
  return true;
}

void CScanBase::SetLastError(uint32_t scannerError) {
  // Zero asks the scanner for its last error. With no scanner the value stays 0, matches none of
  // the tests below and ends as kErrorReported.
  if (scannerError == 0) scannerError = g_ScannerIF ? g_ScannerIF->GetLastError() : 0;
  // The scanner's own errors run from 101 to 125; 107 and 108 it has reported itself.
  ErrorCode code = kErrorReported;
  if (scannerError == kIifErrorOutOfMemory) {
    code = kErrorGeneral;
  } else if (scannerError == kIifErrorLibrary) {
    code = kErrorScannerLibrary;
  } else if (scannerError == kIifErrorWriter) {
    code = kErrorWriter;
  } else if (scannerError == kIifError107 || scannerError == kIifError108) {
    // Both numbers lie inside the 101 to 125 range tested next, so they have to be picked out
    // first or they would become kErrorFileOperation.
    code = kErrorReported;
  } else if (scannerError >= kIifErrorFirst && scannerError <= kIifErrorLast) {
    code = kErrorFileOperation;
  }
  lastError = code;
}

uint32_t CScanBase::ScanStepFail() {
  SetLastError(0);
  return 0;
}

// Selects the source, sets the film mode for film, clears the area and only then reads, so a call
// changes the scanner's state. The result points into this object and the next successful call
// overwrites it; on failure it is null and lastError is set.
const double* CScanBase::GetMaxScanArea(uint32_t documentTypeId, uint32_t documentSourceId,
                                        uint32_t filmTypeId) {
  CScannerIF* scanner = g_ScannerIF;
  if (!scanner) {
    SetLastError(0);
    return nullptr;
  }
  (void)filmTypeId;  // the area is that of the film unit, whatever the film type
  uint32_t code = 0;
  bool filmArea = false;
  if (documentTypeId != kDocumentReflective) {
    // The low part 3 is the one SourceCode uses for kFilmPositive; it is sent here for each film
    // type.
    code = (documentTypeId == kDocumentFilmHolder ? kSourceFilmHolder : kSourceFilm) | 3;
    filmArea = GetCapabilityFlag97() != 0;
  } else if (documentSourceId == kSourceIdFlatbed) {
    code = 0;
  } else if (documentSourceId == kSourceIdFeederDuplex ||
             documentSourceId == kSourceIdFeederOfficeDuplex) {
    // feederKind tells the two kinds of two-sided feeder apart, so it is combined with the plain
    // feeder code.
    code = kSourceFeeder | feederKind;
  } else if (documentSourceId == kSourceIdPhotoFeeder) {
    code = kSourcePhotoFeeder;
  } else {
    code = kSourceFeeder;
  }
  auto fail = [this]() -> const double* {
    SetLastError(0);
    return nullptr;
  };
  if (!scanner->DocumentSource(kIifSet, code)) return fail();
  if (IsFilm(documentTypeId)) {
    uint32_t mode = documentTypeId == kDocumentSlides ? 1 : 0;
    if (!scanner->FilmMode(kIifSet, &mode)) return fail();
  }
  // Drops any area set earlier, so that the read below does not return a previous selection.
  if (!scanner->ScanArea(kIifReset, nullptr, kAreaUnitInches)) return fail();
  AreaRecord area{};
  bool read;
  // filmArea can be true only for film. The mask strips the low film-type part, so that the source
  // kind alone decides between slot 98 for the film holder and slot 100 for the film unit.
  if (filmArea)
    read = (code & kSourceKindMask) != kSourceFilm ? scanner->Capability98(kIifList, &area)
                                                   : scanner->Capability100(kIifList, &area);
  else
    read = scanner->ScanArea(kIifGet, &area, kAreaUnitInches);
  if (!read) return fail();
  // The record holds edges, not sizes: left 0.5 and right 8.5 give a width of 8.0.
  areaSize[0] = area.right - area.left;
  areaSize[1] = area.bottom - area.top;
  return areaSize;
}

bool CScanBase::ReadScanAreaLimits() {
  CScannerIF* scanner = g_ScannerIF;
  if (!scanner) return false;
  uint8_t fast = 0;
  if (!scanner->Capability74(kIifList, &fast)) fast = 0;
  // Without fast scanning there is a single range, stored twice so that GetSourceRange works with
  // either index.
  if (fast != 1) {
    if (!scanner->Capability141(kIifList, &areaRanges[0])) return false;
    areaRanges[1] = areaRanges[0];
    return true;
  }
  // The range depends on slot 46, so it is read once with 0 and once with 1, each into the entry
  // of that index, and the scanner's own setting is put back at the end.
  uint32_t remembered = 0;
  if (!scanner->Capability46(kIifList, &remembered)) return false;
  for (uint32_t value = 0; value < 2; ++value) {
    uint32_t send = value;
    if (!scanner->Capability46(kIifSet, &send)) return false;
    if (!scanner->Capability141(kIifList, &areaRanges[value])) return false;
  }
  return scanner->Capability46(kIifSet, &remembered);
}

bool CScanBase::GetSourceRange(uint32_t which, uint16_t out[4]) const {
  if (which > 1 || !out) return false;
  const AreaRange& range = areaRanges[which];
  out[0] = range.start;
  out[1] = range.firstLength;
  out[2] = range.secondLength;
  // The sum is cut to 16 bits. A start of 10 with lengths 20 and 30 gives 10, 20, 30 and 60.
  out[3] = static_cast<uint16_t>(range.start + range.firstLength + range.secondLength);
  return true;
}

bool CScanBase::HasSource40000() {
  if (g_hasSource40000) return *g_hasSource40000;
  bool answer = false;
  CScannerIF* scanner = g_ScannerIF;
  HGLOBAL block = nullptr;
  if (!scanner || !scanner->DocumentSource(kIifList, reinterpret_cast<IifValue>(&block))) {
    SetLastError(0);
  } else {
    ListAnswer list;
    if (!TakeListBlock(block, &list))
      SetLastError(kIifErrorOutOfMemory);
    else
      answer = list.Holds(kSourcePhotoFeeder);
  }
  // A failed query is kept as false too, so the scanner is not asked again until
  // ForgetProcessValues.
  g_hasSource40000 = answer;
  return answer;
}

// Without a host it returns false and leaves out untouched. Otherwise it returns true with either
// the identity or one of the scanner's matrices, depending on the colour mode, the film type and,
// with profiles, whether the image is colour. For example, colour negative film gets set[2] in all
// three modes, while monochrome negative film always keeps the identity.
bool CScanBase::GetColorMatrix(uint32_t documentTypeId, uint32_t documentSourceId,
                               uint32_t filmTypeId, uint32_t setAChoice, double out[9]) const {
  (void)documentSourceId;
  if (!g_ScanHost) return false;
  bool film = IsFilm(documentTypeId);
  bool film3 = film && filmTypeId == kFilmColorNegative;
  bool film4 = film && filmTypeId == kFilmMonochromeNegative;
  bool useScanner = false;
  switch (configuration.icm) {
    case kIcmGamma:
      useScanner = !film4;
      break;
    case kIcmProfiles:
      useScanner = g_ScanHost->IsColorImage() ? !film4 : film3;
      break;
    case kIcmNone:
      useScanner = film3;
      break;
    default:
      break;
  }
  Identity(out);
  if (!useScanner) return true;
  // Set A needs both the caller's choice and print matching; either one alone gives set B.
  const Matrix3* set = setAChoice == 1 && printMatching ? matricesA : matricesB;
  const double* source = nullptr;
  if (documentTypeId == kDocumentReflective)
    source = set[0];
  else if (film && filmTypeId == kFilmPositive)
    source = set[1];
  else if (film && IsNegativeFilm(filmTypeId))
    source = set[2];
  // A film type that matches none of the cases leaves the identity written above.
  if (source) std::copy_n(source, 9, out);
  return true;
}

// Looks only at the document and film type; colour mode and print matching play no part, and an
// unmatched type gives the identity.
bool CScanBase::GetBaseColorMatrix(uint32_t documentTypeId, uint32_t filmTypeId,
                                   double out[9]) const {
  Identity(out);
  if (documentTypeId == kDocumentReflective)
    std::copy_n(matricesC[0], 9, out);
  else if (filmTypeId == kFilmPositive)
    std::copy_n(matricesC[1], 9, out);
  else if (IsNegativeFilm(filmTypeId))
    std::copy_n(matricesC[2], 9, out);
  return true;
}

void CScanBase::CopyColorMatrix(uint32_t setAChoice, double out[9]) const {
  // Index 1 is the positive-film matrix, used here whatever the document.
  const Matrix3& source = setAChoice == 1 && printMatching ? matricesA[1] : matricesB[1];
  std::copy_n(source, 9, out);
}

// The index is a document type id, and both film types share the second name. The pointer leads
// into this object's 34-byte field; other ids give null.
char* CScanBase::GetProfileNameField(uint32_t index) {
  if (index == 0) return profileNames[0];
  if (IsFilm(index)) return profileNames[1];
  return nullptr;
}

// User sizes are numbered after the built-in ones: with 12 built-in sizes, the third user size is
// 12 + 2 = 14. Zero means either the first size or no match.
int32_t CScanBase::FindTargetSizeByName(const TargetSizeEntry& entry) const {
  std::string_view name = FieldText(entry.name);
  for (int32_t i = 0; i < targetSizes.count; ++i)
    if (FieldText(targetSizes.items[i].name) == name) return i;
  for (int32_t i = 0; i < userTargetSizes.count; ++i)
    if (FieldText(userTargetSizes.items[i].name) == name) return targetSizes.count + i;
  return 0;
}

bool CScanBase::FindSourceSizeById(uint16_t id, uint16_t* index) const {
  for (int32_t i = 0; i < sourceSizes.count; ++i) {
    if (sourceSizes.items[i].sizeId == id) {
      if (index) *index = static_cast<uint16_t>(i);
      return true;
    }
  }
  return false;
}

uint8_t CScanBase::GetCapabilityFlag97() {
  uint8_t value = 0;
  if (!g_ScannerIF || !g_ScannerIF->Capability97(kIifList, &value)) return 0;
  return value;
}

uint8_t CScanBase::GetCapability101() {
  uint8_t value = 0;
  if (!g_ScannerIF || !g_ScannerIF->Capability101(kIifList, &value)) return 0;
  return value;
}

bool CScanBase::GetCapability138() {
  uint32_t level = 0;
  // The comparison with 1 tests the call's answer; the level itself is not used.
  return g_ScannerIF && g_ScannerIF->BlankPageSkipLevel(kIifList, &level) == 1;
}

void CScanBase::GetAreaSize(double* width, double* height) {
  AreaRecord area{};
  // A failed read is cleared, so the caller gets 0 by 0 and not a partly filled record.
  if (!g_ScannerIF || !g_ScannerIF->Capability99(kIifList, &area)) area = AreaRecord{};
  if (width) *width = area.right - area.left;
  if (height) *height = area.bottom - area.top;
}

bool CScanBase::HasOptionalSource() {
  uint8_t feeder = 0;
  GetSourceKinds(&feeder, nullptr);
  return feeder == 1;
}

bool CScanBase::CheckAreaAndType(const uint32_t* kind, const uint32_t* value) {
  // With both values given, the scanner is not asked. If either is missing, both are read from the
  // scanner and the one given is ignored.
  if (kind && value) return (*kind == 1 || *kind == 2) && *value == 0;
  uint32_t orientation = 0;
  uint32_t binding = 0;
  if (!g_ScannerIF || !g_ScannerIF->GetOrientation(kIifList, &orientation) ||
      !g_ScannerIF->Capability32(kIifList, &binding)) {
    SetLastError(0);
    return false;
  }
  return (orientation == 1 || orientation == 2) && binding == 0;
}

// Answers 0 for other document types, for sources outside the two groups and when the scanner does
// not reply. The feeders are asked about as 0, the automatic source as 1.
uint8_t CScanBase::GetRotationCapability(uint32_t documentTypeId, uint32_t documentSourceId) {
  if (documentTypeId != 0 || !g_ScannerIF) return 0;
  IifValue which;
  switch (documentSourceId) {
    case kSourceIdFeeder:
    case kSourceIdFeederFront:
    case kSourceIdFeederDuplex:
    case kSourceIdFeederOffice:
    case kSourceIdFeederOfficeDuplex:
      which = 0;
      break;
    case kSourceIdAutomatic:
      which = 1;
      break;
    default:
      return 0;
  }
  uint8_t value = 0;
  if (!g_ScannerIF->Capability123(kIifList, which, &value)) return 0;
  return value;
}

uint16_t CScanBase::SetOfficeFlag() {
  // The next final scan that reaches its source step replaces this value with the scanner's
  // answer.
  rotationCapability = 1;
  return 1;
}

bool CScanBase::IsFeederError() {
  if (!g_ScannerIF) return false;
  // Reads the device error, which is separate from the error that SetLastError maps.
  uint32_t error = g_ScannerIF->GetLastDeviceError();
  return error == kIifErrorFeederJam || error == kIifErrorFeederEmpty ||
         error == kIifErrorCoverOpen || error == kIifErrorDoubleFeed;
}

namespace {
// Whether the scanner lists the infrared levels of the selected source; the list itself is not
// needed and goes at once.
bool AnswersLevelList(CScannerIF* scanner) {
  HGLOBAL levels = nullptr;
  bool listed = scanner->DigitalIceLevel(kIifList, &levels);
  GlobalBlock answer(levels);
  return listed;
}

// An empty result means that the list could not be read. Both callers below turn that into false,
// and each call asks the scanner again.
std::optional<ListAnswer> CompressionList() {
  HGLOBAL block = nullptr;
  if (!g_ScannerIF || !g_ScannerIF->CompressionTransfer(kIifList, &block)) return std::nullopt;
  ListAnswer list;
  if (!TakeListBlock(block, &list)) return std::nullopt;
  return list;
}
}  // namespace

bool CScanBase::HasCompressionTransfer() {
  auto list = CompressionList();
  return list && list->Holds(1);
}

bool CScanBase::HasUncompressedTransfer() {
  auto list = CompressionList();
  return list && list->Holds(0);
}

// Film is decided before the source is looked at. With an optionMask of 3 the flatbed and the
// feeders are allowed and film types 1 and 2 are refused; a mask of 0 refuses everything.
bool CScanBase::IsCombinationAllowed(uint32_t documentTypeId, uint32_t documentSourceId) const {
  if (optionMask == 0) return false;
  if (documentTypeId == 1 || documentTypeId == 2) return (optionMask & 4) != 0;
  switch (documentSourceId) {
    case kSourceIdFlatbed:
      return (optionMask & 1) != 0;
    case kSourceIdFeeder:
    case kSourceIdFeederFront:
    case kSourceIdFeederDuplex:
    case kSourceIdFeederOffice:
    case kSourceIdFeederOfficeDuplex:
      return (optionMask & 2) != 0;
    default:
      return false;
  }
}

bool CScanBase::IsFeederSource(const ModeScanSettings& settings) const {
  if (settings.feederFlag == 0) return false;
  // documentSource is a position in documentSourceList, not an id, so it is checked against the
  // count before use.
  if (settings.documentSource >= static_cast<uint32_t>(documentSourceList.count)) return false;
  uint32_t id = documentSourceList.items[settings.documentSource].id;
  // Only the two-sided feeders count; a one-sided feeder gives false.
  return id == kSourceIdFeederDuplex || id == kSourceIdFeederOfficeDuplex;
}

// The scanner lists levels for the source selected at the time, so the first call selects the
// flatbed and then, if available, film, asking at each. Later calls use the stored pair, even when
// no scanner was there to ask.
bool CScanBase::CanSetDigitalIceLevel(uint32_t documentTypeId) {
  if (!g_digitalIceLevel) {
    bool reflective = false;
    bool film = false;
    CScannerIF* scanner = g_ScannerIF;
    if (digitalIceLevels.count > 0 && scanner) {
      scanner->DocumentSource(kIifSet, kSourceFlatbed);
      reflective = AnswersLevelList(scanner);
      uint8_t filmAvailable = 0;
      GetSourceKinds(nullptr, &filmAvailable);
      if (filmAvailable == 1) {
        scanner->DocumentSource(kIifSet, kSourceFilm | 4);
        film = AnswersLevelList(scanner);
      }
    }
    g_digitalIceLevel = std::make_pair(reflective, film);
  }
  return documentTypeId != kDocumentReflective ? g_digitalIceLevel->second
                                               : g_digitalIceLevel->first;
}

bool CScanBase::GetScreenGammaCode(uint32_t film, void* reply) {
  if (!reply || !g_ScannerIF) return false;
  return g_ScannerIF->Capability172(film, reply);
}

// Shifts the later items down by one and resets the freed place: removing 7 from 5, 7, 9 leaves 5,
// 9 and a count of 2. The array keeps its size, and an id that is not found still answers true.
bool CScanBase::RemoveListItemById(uint32_t id, int32_t* count, OptionItem* items) {
  if (!count || !items) return false;
  for (int32_t i = 0; i < *count; ++i) {
    if (items[i].id != id) continue;
    std::move(items + i + 1, items + *count, items + i);
    --*count;
    items[*count] = OptionItem{1, 0, {}};
    break;
  }
  return true;
}

// If slot 149 gives no block, the mask stays as it was and no error is stored.
void CScanBase::ReadOptionMask() {
  HGLOBAL handle = nullptr;
  if (!g_ScannerIF || !g_ScannerIF->Capability149(kIifList, &handle) || !handle) return;
  GlobalBlock block(handle);
  LockedGlobal<uint8_t> data(block.Get());
  if (!data) {
    SetLastError(0);
    return;
  }
  ShortArrayBlock header{};
  size_t size = block.Size();
  if (size < offsetof(ShortArrayBlock, values)) return;
  std::memcpy(&header, data.Data(), offsetof(ShortArrayBlock, values));
  // The count in the block is trusted only as far as the block's real size allows: 5 bytes after
  // the header hold 2 values, whatever the count says.
  size_t room = (size - offsetof(ShortArrayBlock, values)) / sizeof(uint16_t);
  size_t count = std::min<size_t>(header.count, room);
  for (size_t i = 0; i < count; ++i) {
    uint16_t value;
    std::memcpy(&value, data.Data() + offsetof(ShortArrayBlock, values) + i * 2, 2);
    // Each value names a bit: 0 and 2 together give 1 + 4 = 5, flatbed and film. Larger values are
    // ignored.
    if (value <= 2) optionMask = static_cast<uint16_t>(optionMask | (1u << value));
  }
}
