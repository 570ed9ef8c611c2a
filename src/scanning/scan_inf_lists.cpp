// The option lists: resource strings filtered by what the scanner reports.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "scanning/host_calls.h"
#include "scanning/scan_inf.h"
#include "scanning/scan_internal.h"
#include "scanning/scanner_if.h"
#include "vkres/scanning_strings.h"

namespace {
// The limits count one byte more than the longest name kept, because SetName cuts to limit - 1: 33
// bytes for this one and 63 for the next.
constexpr size_t kShortName = 34;
constexpr size_t kLongName = 64;
constexpr int32_t kRotationChoices = 5;
constexpr int32_t kAutomaticRotationItem = 4;  // the last choice turns by what the page shows
// The answer of slot 30 for a scanner whose document types are the film kinds.
constexpr uint32_t kSourceKindFilmKinds = 3;

// Names are read through a buffer of the given size, as the resource strings allow.
void SetName(char* field, size_t fieldSize, uint32_t id, size_t limit) {
  std::string text = ScanString(id);
  // A text that reaches the limit is cut through DbcsPrefixLength, not at a fixed byte, because a
  // name may hold two-byte characters and half of one would show as garbage. With a limit of 34, a
  // text of 33 bytes passes whole and one of 34 is shortened.
  if (text.size() >= limit) text.resize(DbcsPrefixLength(text, limit - 1));
  CopyName(field, fieldSize, text);
}

// Removes the first row with this id and keeps the order of the rest; an absent id changes
// nothing, so callers may remove a row twice. Rows after it move down one place, which makes
// earlier pointers and indexes into the list stale. Ids 0, 1, 2 without 1 become 0, 2 with a count
// of 2.
template <typename Item>
void RemoveId(OptionList<Item>* list, uint32_t id) {
  for (int32_t i = 0; i < list->count; ++i) {
    if (list->items[i].id != id) continue;
    std::move(list->items + i + 1, list->items + list->count, list->items + i);
    --list->count;
    // The vacated last slot is reset, so that no copy of the moved row lingers past the count.
    list->items[list->count] = Item{};
    return;
  }
}

// The pointer leads into the list's own array. Use it before the next RemoveId or ReleaseList,
// which move or free the rows. Null means that the row is absent, which callers must expect after
// filtering.
template <typename Item>
Item* FindId(OptionList<Item>* list, uint32_t id) {
  for (int32_t i = 0; i < list->count; ++i)
    if (list->items[i].id == id) return &list->items[i];
  return nullptr;
}

template <typename Item>
bool HasId(const OptionList<Item>& list, uint32_t id) {
  for (int32_t i = 0; i < list.count; ++i)
    if (list.items[i].id == id) return true;
  return false;
}

// Gives a list room for as many named rows as its count string says, at most rowCount. A list
// without rows is refused like one that could not be had. Answers the count, 0 with the error
// stored.
template <typename Item>
int32_t AllocateRows(CScanBase* base, OptionList<Item>* list, uint32_t countString,
                     size_t rowCount) {
  // The old rows go first, so a failed call leaves no outdated choices behind. The caller fills
  // the rows and then sets the count itself.
  ReleaseList(list);
  // The cap keeps the caller's index within its table of names: a count string of 5 with three
  // names gives 3 rows. A count below 1 allocates nothing and so ends in the error branch.
  int32_t count = std::min(ScanCount(countString), static_cast<int32_t>(rowCount));
  if (count >= 1) list->items = AllocateItems<Item>(count);
  if (!list->items) {
    base->SetLastError(kIifErrorOutOfMemory);
    return 0;
  }
  return count;
}

// Compares by the user's locale without regard to case. The lengths are passed along because a
// string_view need not end in a zero byte.
bool CaseEqual(std::string_view a, std::string_view b) {
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                        b.data(), static_cast<int>(b.size())) == CSTR_EQUAL;
}
}  // namespace

// Builds an unfiltered list from consecutive resource strings: the count, then the names. If the
// count string has id 100 and reads 3, the names are 101 to 103 and the rows get ids 0 to 2.
// Callers filter by these ids, so the order of the strings in the resources matters.
template <typename Item>
bool CScanInf::BuildPlainList(uint32_t countString, size_t nameLimit, OptionList<Item>* list) {
  ReleaseList(list);
  int32_t count = std::max(ScanCount(countString), 0);
  Item* items = AllocateItems<Item>(count);
  if (!items) {
    SetLastError(kIifErrorOutOfMemory);
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    items[i].enabled = 1;
    items[i].id = static_cast<uint32_t>(i);
    SetName(items[i].name, sizeof items[i].name, countString + 1 + i, nameLimit);
  }
  // The list receives its rows when they are complete; after a failed allocation it stays empty
  // from the release above.
  list->items = items;
  list->count = count;
  return true;
}

namespace {
// Asks the scanner for a list capability's answer; false reports the scanner's error.
template <typename Call>
bool AskList(CScanBase* base, Call call, ListAnswer* answer) {
  // Two failures are told apart: a refusal by the scanner stores 0 through SetLastError, while an
  // answer block that cannot be taken counts as out of memory.
  HGLOBAL block = nullptr;
  if (!call(&block)) {
    base->SetLastError(0);
    return false;
  }
  if (!TakeListBlock(block, answer)) {
    base->SetLastError(kIifErrorOutOfMemory);
    return false;
  }
  return true;
}

// The document-source codes that the scanner offers; false without a scanner too.
bool AskSourceList(CScanBase* base, CScannerIF* scanner, ListAnswer* answer) {
  // Without a scanner no error is stored here, unlike a refusal in AskList, so a caller cannot
  // count on a fresh error code after false.
  if (!scanner) return false;
  return AskList(
      base,
      [&](HGLOBAL* block) {
        return scanner->DocumentSource(kIifList, reinterpret_cast<IifValue>(block));
      },
      answer);
}
}  // namespace

bool CScanInf::BuildModeList() {
  CScannerIF* scanner = g_ScannerIF;
  uint32_t flags = 0;
  // A list that could not be built is left empty, so that nothing unfiltered is offered.
  ReleaseList(&modeList);
  if (!scanner || !scanner->Capability131(kIifList, &flags)) {
    SetLastError(0);
    return false;
  }
  // The full list is built first and then thinned out below, so every failure between here and the
  // filtering has to empty it again.
  if (!BuildPlainList(IDS_MODE_COUNT, kLongName, &modeList)) return false;
  std::vector<std::string> fields = ScanFields(IDS_MODE_FLAG_FIELDS, 4);
  // Field n (counted from 1) goes with flag bit n - 1.
  auto fieldSet = [&](size_t number) { return FieldNumber(fields[number - 1]) != 0; };
  // The previous answer is dropped before the scanner is asked for another. The new one is stored
  // in modeListAnswer after success, since its block stays in use beyond this method.
  ForgetModeListAnswer();
  ModeListAnswer answer{};
  if (!scanner->ModeList(kIifList, &answer)) {
    ReleaseList(&modeList);
    SetLastError(0);
    return false;
  }
  modeListAnswer = answer;
  ListAnswer modes;
  {
    // The block stays with the object; read it without freeing.
    LockedGlobal<uint8_t> data(answer.block);
    if (data) {
      ListBlockHeader header{};
      std::memcpy(&header, data.Data(), sizeof header);
      // The count in the header is trusted no further than the memory behind it: with room for 4
      // values and a count of 10, 4 are read. If the lock fails, modes stays empty and the rows
      // must qualify by the other conditions.
      size_t room = (GlobalSize(answer.block) - sizeof header) / sizeof(uint32_t);
      modes.values.resize(std::min<size_t>(header.count, room));
      std::memcpy(modes.values.data(), data.Data() + sizeof header,
                  modes.values.size() * sizeof(uint32_t));
    }
  }
  // The item stays if the scanner lists mode 2, or if flag bit 0 is set and the first resource
  // field is not zero. Both halves of the second case are needed, so the resources can withhold
  // the item although the scanner sets the bit.
  if (!modes.Holds(2) && !((flags & 1) && fieldSet(1))) RemoveId(&modeList, kModeItemFullAuto);
  if (!modes.Holds(3)) RemoveId(&modeList, kModeItemHome);
  // A PDF launch skips this test and keeps the office item whatever the scanner lists. Otherwise
  // HasSource40000 removes it outright, and without that it needs mode 5, or flag bit 2 together
  // with the third field.
  if (!(g_ScanHost && g_ScanHost->IsPdfLaunch())) {
    if (HasSource40000() || (!modes.Holds(5) && !((flags & 4) && fieldSet(3))))
      RemoveId(&modeList, kModeItemOffice);
  }
  if (!modes.Holds(1)) RemoveId(&modeList, kModeItemProfessional);
  return true;
}

bool CScanInf::BuildDocumentTypeList() {
  CScannerIF* scanner = g_ScannerIF;
  ReleaseList(&documentTypeList);
  // The source kind is tested before the capability flag, so a scanner with the film kinds gets
  // their list even if flag 97 is set too.
  if (sourceKind == kSourceKindFilmKinds) {
    if (!BuildPlainList(IDS_DOCUMENT_TYPE_FILM_KINDS_COUNT, kLongName, &documentTypeList))
      return false;
  } else if (GetCapabilityFlag97()) {
    documentTypeList.items = AllocateItems<OptionItem>(3);
    if (!documentTypeList.items) {
      SetLastError(kIifErrorOutOfMemory);
      return false;
    }
    // Each pair is a name string and an item id. The ids run 0, 3, 1, so in this list a row's
    // position is not its id and lookups must go by id.
    static constexpr uint32_t kRows[3][2] = {{IDS_DOCUMENT_TYPE_GUIDE_REFLECTIVE, 0},
                                             {IDS_DOCUMENT_TYPE_GUIDE_HOLDER, 3},
                                             {IDS_DOCUMENT_TYPE_GUIDE_AREA, 1}};
    for (int i = 0; i < 3; ++i) {
      documentTypeList.items[i].enabled = 1;
      documentTypeList.items[i].id = kRows[i][1];
      SetName(documentTypeList.items[i].name, kLongName, kRows[i][0], kLongName);
    }
    documentTypeList.count = 3;
  } else if (!BuildPlainList(IDS_DOCUMENT_TYPE_COUNT, kLongName, &documentTypeList)) {
    return false;
  }
  if (!BuildPlainList(IDS_FILM_TYPE_COUNT, kLongName, &filmTypeList)) return false;
  // Row 0 keeps id 0 and the later rows skip ids 1 and 2: four rows get 0, 3, 4, 5.
  for (int32_t i = 1; i < filmTypeList.count; ++i)
    filmTypeList.items[i].id = static_cast<uint32_t>(i + 2);
  if (!BuildPlainList(IDS_AUTO_EXPOSURE_COUNT, kLongName, &autoExposureList)) return false;
  ListAnswer sources;
  if (!AskSourceList(this, scanner, &sources)) {
    // Only the document types are withdrawn here; the film types and exposure choices built above
    // keep their rows although the method answers false.
    ReleaseList(&documentTypeList);
    return false;
  }
  bool film = std::any_of(sources.values.begin(), sources.values.end(),
                          [](uint32_t v) { return (v & kSourceFilm) != 0; });
  // Without a film source the first film row is disabled rather than removed, so the other rows
  // keep their positions.
  if (!film) {
    for (int32_t i = 0; i < documentTypeList.count; ++i) {
      uint32_t id = documentTypeList.items[i].id;
      if (IsFilm(id)) {
        documentTypeList.items[i].enabled = 0;
        break;
      }
    }
  }
  return true;
}

bool CScanInf::BuildSourceList(uint32_t mode) {
  CScannerIF* scanner = g_ScannerIF;
  ReleaseList(&documentSourceList);
  // The count string is bounded by the table of names.
  static constexpr uint32_t kNames[] = {IDS_SOURCE_FLATBED,       IDS_SOURCE_FEEDER,
                                        IDS_SOURCE_FEEDER_FRONT,  IDS_SOURCE_FEEDER_DUPLEX,
                                        IDS_SOURCE_PHOTO_FEEDER,  IDS_SOURCE_AUTOMATIC,
                                        IDS_SOURCE_OFFICE_FEEDER, IDS_SOURCE_OFFICE_FEEDER_DUPLEX};
  int32_t count =
      std::clamp(ScanCount(IDS_SOURCE_COUNT), 0, static_cast<int32_t>(std::size(kNames)));
  // Filtering runs on a scratch list, and documentSourceList stays empty until the result is
  // final. The ids are positions in kNames: 0 flatbed, 1 feeder, 2 front, 3 duplex, 4 photo
  // feeder, 5 automatic, 6 and 7 the office feeders. The bare numbers below are these ids.
  OptionList<OptionItem> work;
  work.items = AllocateItems<OptionItem>(count);
  if (!work.items) {
    SetLastError(kIifErrorOutOfMemory);
    return false;
  }
  work.count = count;
  for (int32_t i = 0; i < count; ++i) {
    work.items[i].enabled = 1;
    work.items[i].id = static_cast<uint32_t>(i);
    SetName(work.items[i].name, kLongName, kNames[i], kLongName);
  }
  ListAnswer sources;
  if (!AskSourceList(this, scanner, &sources)) {
    ReleaseList(&work);
    return false;
  }
  // The office feeder rows 6 and 7 need both the office mode and the flag; otherwise the feeder
  // branches below take them out.
  const bool officeFeeder = mode == kModeOffice && officeFeederFlag;
  bool feederSeen = false;
  auto rename = [&](uint32_t id, uint32_t string) {
    if (OptionItem* item = FindId(&work, id)) SetName(item->name, kLongName, string, kLongName);
  };
  // Each reported source strikes out the rows that do not go with it, and the removals add up over
  // the loop. A value that matches no branch changes nothing.
  for (uint32_t value : sources.values) {
    if (value == kSourcePhotoFeeder) {
      for (uint32_t id : {1u, 2u, 3u, 6u, 7u}) RemoveId(&work, id);
      // The flatbed row stays visible but disabled. This branch leaves feederSeen alone, so unless
      // another value sets it, the automatic row is removed after the loop.
      if (OptionItem* item = FindId(&work, 0)) item->enabled = 0;
    } else if (value == (kSourceFeeder | 1) || value == (kSourceFeeder | 2)) {
      // A feeder that reports its sides is offered as rows 2 and 3 in place of the plain row 1.
      // Without a flatbed and outside the office feeder case, rows 0, 1, 4, 6 and 7 go, rows 2 and
      // 3 get their feeder-only names, and row 5 falls after the loop.
      RemoveId(&work, 4);
      if (!flatbedFlag) RemoveId(&work, 0);
      RemoveId(&work, 1);
      if (!officeFeeder) {
        RemoveId(&work, 6);
        RemoveId(&work, 7);
      }
      if (!flatbedFlag) {
        rename(2, IDS_SOURCE_FEEDER_ONLY);
        rename(3, IDS_SOURCE_FEEDER_ONLY_DUPLEX);
      }
      // Keeps the low 16 bits of the last value that came through this branch. The plain feeder
      // branch does not set feederKind.
      feederKind = value & 0xFFFF;
      feederSeen = true;
    } else if (value == kSourceFeeder) {
      // The plain feeder keeps row 1 and, for the office feeder, row 6; the front and duplex rows
      // and the office duplex row 7 go.
      for (uint32_t id : {2u, 3u, 4u, 7u}) RemoveId(&work, id);
      if (!flatbedFlag) RemoveId(&work, 0);
      if (!officeFeeder) RemoveId(&work, 6);
      if (!flatbedFlag) rename(1, IDS_SOURCE_FEEDER_ONLY);
      feederSeen = true;
    }
  }
  // With a flatbed and no feeder, rows 0 and 5 survive this step and the next one removes 5, so
  // the flatbed is the one choice left.
  if (!feederSeen && flatbedFlag)
    for (uint32_t id : {1u, 2u, 3u, 4u, 6u, 7u}) RemoveId(&work, id);
  // The automatic row stands for a choice between glass and feeder, so it needs both of them as
  // well as the office mode.
  if (!(mode == kModeOffice && feederSeen && flatbedFlag)) RemoveId(&work, 5);
  // If filtering removed every row, documentSourceList stays empty and the method still succeeds;
  // callers must handle an empty list.
  if (work.count > 0) {
    documentSourceList.items = AllocateItems<OptionItem>(work.count);
    if (!documentSourceList.items) {
      ReleaseList(&work);
      SetLastError(kIifErrorOutOfMemory);
      return false;
    }
    std::copy_n(work.items, work.count, documentSourceList.items);
    documentSourceList.count = work.count;
  }
  ReleaseList(&work);
  return true;
}

// Call this after BuildImageOptionLists: the last filter reads halftoneList, and with that list
// still empty row 5 would be dropped.
bool CScanInf::BuildImageTypeList() {
  CScannerIF* scanner = g_ScannerIF;
  if (!BuildPlainList(IDS_IMAGE_TYPE_COUNT, kLongName, &imageTypeList)) return false;
  for (int32_t i = 0; i < imageTypeList.count; ++i) {
    uint32_t id = imageTypeList.items[i].id;
    imageTypeList.items[i].biLevel =
        id == kImageTypeHalftone || id == kImageTypeBlackWhite || id > kImageTypeColorOther;
  }
  ListAnswer codes;
  if (!scanner || !AskList(
                      this,
                      [&](HGLOBAL* block) {
                        return scanner->ImageType(kIifList, reinterpret_cast<IifValue>(block));
                      },
                      &codes)) {
    ReleaseList(&imageTypeList);
    return false;
  }
  // A code carries its kind in the high 16 bits and a number in the low 16, and the first code
  // above the bound wins. For kind 3 and bound 24, 0x00030018 (24) fails and 0x00030030 (48) is
  // returned. The answer 0 means that there is none.
  auto firstCode = [&](uint32_t kind, uint32_t moreThan) -> uint32_t {
    for (uint32_t code : codes.values)
      if ((code >> 16) == kind && (code & 0xFFFF) > moreThan) return code;
    return 0;
  };
  // The row is kept only with a matching code, which is stored in it as scannerCode; without one
  // the row goes.
  if (uint32_t deep = firstCode(3, 24)) {
    if (ImageTypeItem* item = FindId(&imageTypeList, 0)) item->scannerCode = deep;
  } else {
    RemoveId(&imageTypeList, 0);
  }
  if (uint32_t deep = firstCode(2, 8)) {
    if (ImageTypeItem* item = FindId(&imageTypeList, 3)) item->scannerCode = deep;
  } else {
    RemoveId(&imageTypeList, 3);
  }
  if (halftoneList.count == 0) RemoveId(&imageTypeList, 5);
  return true;
}

bool CScanInf::RefreshForMode(uint32_t mode) {
  return mode == kModeOffice ? BuildOfficeImageTypeList() : BuildImageTypeList();
}

bool CScanInf::BuildOfficeImageTypeList() {
  if (!BuildImageTypeList() || !imageTypeList.items) return false;
  // Id 7 is about to be given to the automatic row, so a base list with ids beyond 6 is refused
  // rather than risk two rows with one id.
  for (int32_t i = 0; i < imageTypeList.count; ++i)
    if (imageTypeList.items[i].id > 6) return false;
  // The office list has the four positions of its table, whatever the count string says.
  static constexpr uint32_t kCopies[3][2] = {
      {1, IDS_OFFICE_IMAGE_COLOR}, {4, IDS_OFFICE_IMAGE_GREY}, {6, IDS_OFFICE_IMAGE_BLACK_WHITE}};
  int32_t count = std::clamp(ScanCount(IDS_OFFICE_IMAGE_TYPE_COUNT), 1, 4);
  ImageTypeItem* items = AllocateItems<ImageTypeItem>(4);
  if (!items) {
    SetLastError(kIifErrorOutOfMemory);
    return false;
  }
  items[0].enabled = 1;
  items[0].id = 7;
  items[0].biLevel = 0;
  SetName(items[0].name, kLongName, IDS_OFFICE_IMAGE_AUTOMATIC, kLongName);
  for (int i = 0; i < 3; ++i) {
    if (ImageTypeItem* item = FindId(&imageTypeList, kCopies[i][0])) {
      // The whole row is copied, so id, biLevel and scannerCode stay those of the base list and
      // just the name changes. The copies must be made before the base list is released below,
      // because item points into it.
      items[i + 1] = *item;
      SetName(items[i + 1].name, kLongName, kCopies[i][1], kLongName);
    }
  }
  ReleaseList(&imageTypeList);
  imageTypeList.items = items;
  imageTypeList.count = count;
  return true;
}

bool CScanInf::BuildImageOptionLists() {
  CScannerIF* scanner = g_ScannerIF;
  if (!BuildPlainList(IDS_IMAGE_OPTION_COUNT, kShortName, &imageOptionList)) return false;
  if (ScanCount(IDS_HALFTONE_COUNT) > 0) {
    if (!BuildPlainList(IDS_HALFTONE_COUNT, kLongName, &halftoneList)) return false;
  } else {
    // A halftone count of zero or less is no failure: the list is merely emptied, and
    // BuildImageTypeList then drops its row 5.
    ReleaseList(&halftoneList);
  }
  HGLOBAL namesBlock = nullptr;
  if (!scanner || !scanner->HalftonePattern(kIifList, &namesBlock)) {
    ReleaseList(&imageOptionList);
    ReleaseList(&halftoneList);
    SetLastError(0);
    return false;
  }
  std::vector<std::string> names;
  {
    // The block is declared before its lock, so the lock is destroyed first when this scope ends,
    // on the early return as well.
    GlobalBlock block(namesBlock);
    LockedGlobal<uint8_t> data(block.Get());
    if (!data) {
      ReleaseList(&imageOptionList);
      ReleaseList(&halftoneList);
      SetLastError(kIifErrorOutOfMemory);
      return false;
    }
    ListBlockHeader header{};
    std::memcpy(&header, data.Data(), sizeof header);
    // As with the mode list, the name count is capped by what fits in the block. The entries are
    // copied out with memcpy because they are raw bytes at a computed offset.
    size_t room = (block.Size() - sizeof header) / sizeof(ListName);
    for (size_t i = 0; i < std::min<size_t>(header.count, room); ++i) {
      ListName name{};
      std::memcpy(&name, data.Data() + sizeof header + i * sizeof name, sizeof name);
      names.emplace_back(FieldText(name.text));
    }
  }
  ListAnswer channels;
  if (!AskList(
          this,
          [&](HGLOBAL* block) {
            return scanner->DropOutChannel(kIifList, reinterpret_cast<IifValue>(block));
          },
          &channels)) {
    ReleaseList(&imageOptionList);
    ReleaseList(&halftoneList);
    return false;
  }
  auto named = [&](const char* name) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) {
      return CaseEqual(n, FieldText(std::span<const char>(name, kLongName)));
    });
  };
  for (int32_t i = 0; i < imageOptionList.count;) {
    const OptionItem& item = imageOptionList.items[i];
    // Options 4 to 6 stay without a test, 1 to 3 stay if the scanner lists their drop-out channel,
    // numbered one lower, and the others need a name match. Option 2 therefore survives on channel
    // 1 even if no pattern bears its name.
    bool keep = named(item.name) || (item.id >= 4 && item.id <= 6) ||
                (item.id >= 1 && item.id <= 3 && channels.Holds(item.id - 1));
    if (keep)
      ++i;
    else
      RemoveId(&imageOptionList, item.id);
  }
  // The index does not advance after a removal, because the next row has moved into this place;
  // advancing would leave that row untested. The ids are unique here, so RemoveId hits the row at
  // hand.
  for (int32_t i = 0; i < halftoneList.count;) {
    if (named(halftoneList.items[i].name))
      ++i;
    else
      RemoveId(&halftoneList, halftoneList.items[i].id);
  }
  return true;
}

bool CScanInf::BuildResolutionList(uint32_t mode) {
  ReleaseList(&resolutionList);
  uint32_t countString = mode == kModeProfessional ? IDS_PRO_RESOLUTION_COUNT
                         : mode == kModeHome       ? IDS_HOME_RESOLUTION_COUNT
                         : mode == kModeOffice     ? IDS_OFFICE_RESOLUTION_COUNT
                                                   : IDS_RESOLUTION_COUNT;
  int32_t count = std::max(ScanCount(countString), 0);
  // The four extra rows are room for the values that professional mode may insert below.
  // InsertResolution does not check the space, so a further add call needs a larger reserve.
  resolutionList.items = AllocateItems<OptionItem>(count + 4);
  if (!resolutionList.items) {
    SetLastError(kIifErrorOutOfMemory);
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    std::string text = ScanString(countString + 1 + i);
    int32_t value = FieldNumber(text);
    // Rows up to twice maxResolution are offered. With 600, a string for 1200 stays and one for
    // 2400 is skipped; the count grows just for the rows kept, so the list has no gaps.
    if (value > maxResolution * 2) continue;
    OptionItem& item = resolutionList.items[resolutionList.count++];
    item.enabled = 1;
    item.id = static_cast<uint32_t>(value);
    CopyName(item.name, sizeof item.name, text);
  }
  if (mode == kModeProfessional) {
    // Zero and negative values are ignored, and a value already listed is not inserted again. With
    // a minimum of 400 and maxResolution 600 the candidates are 400, 800, 900 and 1200. The
    // doubling is done in 64 bits.
    auto add = [&](int64_t value) {
      if (value > 0 && !HasId(resolutionList, static_cast<uint32_t>(value)))
        InsertResolution(static_cast<uint32_t>(value));
    };
    RangeRecord optical{};
    if (g_ScannerIF && g_ScannerIF->Resolution(kIifList, &optical, 0) == 1) {
      add(static_cast<int64_t>(optical.minimum));
      add(static_cast<int64_t>(optical.minimum) * 2);
    }
    add(static_cast<int64_t>(maxResolution * 1.5));
    add(static_cast<int64_t>(maxResolution) * 2);
  }
  return true;
}

// Expects a list in ascending order with one unused row. Putting 400 into 300, 600 finds the gap
// at p = 0 and inserts at index 1. A value that lies between no two neighbours goes to the end.
void CScanInf::InsertResolution(uint32_t value) {
  OptionItem item{1, value, {}};
  CopyName(item.name, sizeof item.name, std::to_string(value));
  OptionItem* items = resolutionList.items;
  int32_t count = resolutionList.count;
  int32_t at = count;
  for (int32_t p = 0; p + 1 < count; ++p) {
    if (items[p].id < value && value < items[p + 1].id) {
      at = p + 1;
      break;
    }
  }
  // The rows shift one place up within the same array, so they are moved from the back; a forward
  // move would overwrite rows not yet moved. For an insertion at the end the range is empty.
  std::move_backward(items + at, items + count, items + count + 1);
  items[at] = item;
  ++resolutionList.count;
}

bool CScanInf::BuildUnitsList() {
  ReleaseList(&unitsList);
  int32_t count = std::max(ScanCount(IDS_UNITS_COUNT), 0);
  unitsList.items = AllocateItems<ValueItem>(count);
  if (!unitsList.items) {
    SetLastError(kIifErrorOutOfMemory);
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    // Each string holds the name and a number. The number becomes firstValue, while secondValue
    // records the row's position.
    std::vector<std::string> fields = ScanFields(IDS_UNITS_FIRST + i, 2);
    ValueItem& item = unitsList.items[i];
    item.enabled = 1;
    item.firstValue = static_cast<uint32_t>(FieldNumber(fields[1]));
    item.secondValue = static_cast<uint32_t>(i);
    CopyName(item.name, sizeof item.name, fields[0]);
  }
  unitsList.count = count;
  return true;
}

// Builds the five level lists in turn and stops at the first failure, so lists finished before it
// stay filled. The order matters, because the middle part changes the scanner's selected source.
bool CScanInf::BuildAdjustmentLevelLists() {
  CScannerIF* scanner = g_ScannerIF;
  if (!scanner) return false;
  struct Gate {
    uint32_t countString;
    OptionList<OptionItem>* list;
    bool (CScannerIF::*read)(uint32_t, void*);
    uint32_t pairs[3][2];  // scanner value -> item id
  };
  // Removes a row if the scanner does not list its value. Rows that appear in no tested pair are
  // left alone, such as item 0 of the descreening list. There an answer of 2 and 4 removes item 2
  // and leaves 0, 1 and 3.
  auto filter = [&](OptionList<OptionItem>* list, const ListAnswer& answer,
                    const uint32_t(&pairs)[3][2], int used) {
    for (int i = 0; i < used; ++i)
      if (!answer.Holds(pairs[i][0])) RemoveId(list, pairs[i][1]);
  };
  auto build = [&](uint32_t countString, OptionList<OptionItem>* list, auto call,
                   const uint32_t(&pairs)[3][2], int used) -> bool {
    if (!BuildPlainList(countString, kLongName, list)) return false;
    ListAnswer answer;
    if (!AskList(this, call, &answer)) {
      ReleaseList(list);
      return false;
    }
    filter(list, answer, pairs, used);
    return true;
  };
  static constexpr uint32_t kDescreening[3][2] = {{2, 1}, {3, 2}, {4, 3}};
  static constexpr uint32_t kOneTwoThree[3][2] = {{1, 0}, {2, 1}, {3, 2}};
  static constexpr uint32_t kZeroOneTwo[3][2] = {{0, 0}, {1, 1}, {2, 2}};
  if (!build(
          IDS_DESCREENING_LEVEL_COUNT, &descreeningLevels,
          [&](HGLOBAL* b) { return scanner->DescreeningLevel(kIifList, b); }, kDescreening, 3))
    return false;
  if (!build(
          IDS_UNSHARP_LEVEL_COUNT, &unsharpMaskLevels,
          [&](HGLOBAL* b) { return scanner->UnsharpMaskLevel(kIifList, b); }, kOneTwoThree, 3))
    return false;
  uint8_t dust = 0;
  // The list is emptied before the question, so a scanner without dust removal ends with no levels
  // and no failure. One that has it but cannot list the levels makes the method fail.
  ReleaseList(&dustRemovalLevels);
  if (scanner->DustRemoval(kIifList, &dust) &&
      !build(
          IDS_DUST_LEVEL_COUNT, &dustRemovalLevels,
          [&](HGLOBAL* b) { return scanner->DustRemovalLevel(kIifList, b); }, kZeroOneTwo, 3))
    return false;
  uint8_t ice = 0;
  ReleaseList(&digitalIceLevels);
  // Reset here because the loop below adds to it; otherwise a second build would count the same
  // sources again.
  digitalIceSources = 0;
  if (scanner->DigitalIce(kIifList, &ice)) {
    if (!BuildPlainList(IDS_INFRARED_LEVEL_COUNT, kLongName, &digitalIceLevels)) return false;
    // The level question is put with the flatbed selected. If it is refused there and film is
    // available, it is repeated with the film source selected.
    if (!scanner->DocumentSource(kIifSet, kSourceFlatbed)) {
      ReleaseList(&digitalIceLevels);
      SetLastError(0);
      return false;
    }
    HGLOBAL block = nullptr;
    bool listed = scanner->DigitalIceLevel(kIifList, &block);
    if (!listed) {
      uint8_t film = 0;
      GetSourceKinds(nullptr, &film);
      if (film && scanner->DocumentSource(kIifSet, kSourceFilm | 4))
        listed = scanner->DigitalIceLevel(kIifList, &block);
    }
    // If neither source yields a list, the unfiltered rows stay. Otherwise the pairs for items 0
    // and 1 are tested, and item 2 is kept without a test.
    if (listed && block) {
      ListAnswer answer;
      if (!TakeListBlock(block, &answer)) {
        ReleaseList(&digitalIceLevels);
        SetLastError(kIifErrorOutOfMemory);
        return false;
      }
      filter(&digitalIceLevels, answer, kZeroOneTwo, 2);
    }
    // Counts for how many of the two sources Capability63 gives a value above zero, so the result
    // is 0, 1 or 2. Each set call changes the scanner's selected source, so later code must not
    // assume the earlier selection.
    for (uint32_t source : {static_cast<uint32_t>(kSourceFlatbed), kSourceFilm | 4u}) {
      double value = 0;
      if (scanner->DocumentSource(kIifSet, source) && scanner->Capability63(kIifList, &value) &&
          value > 0.0)
        ++digitalIceSources;
    }
    CanSetDigitalIceLevel(0);
  }
  if (!build(
          IDS_GRAIN_LEVEL_COUNT, &grainReductionLevels,
          [&](HGLOBAL* b) { return scanner->GrainReductionLevel(kIifList, b); }, kOneTwoThree, 3))
    return false;
  return build(
      IDS_BACKLIGHT_LEVEL_COUNT, &backlightLevels,
      [&](HGLOBAL* b) { return scanner->BacklightCorrection(kIifList, b); }, kOneTwoThree, 3);
}

bool CScanInf::BuildRotationList() {
  ReleaseList(&rotationList);
  int32_t count = ScanCount(IDS_ROTATION_COUNT);
  if (count < 1) {
    SetLastError(kIifErrorBadValue);
    return false;
  }
  uint8_t automatic = 0;
  // The automatic turn is the last of the resource strings, so lowering the count by one leaves it
  // out: 5 strings give the turns 0, 90, 180 and 270.
  if (!g_ScannerIF || !g_ScannerIF->AutoRotation(kIifList, &automatic)) --count;
  // Five choices at most: the four turns and the automatic one. More is bad resource data.
  if (count > kRotationChoices) {
    SetLastError(kIifErrorBadValue);
    return false;
  }
  rotationList.items = AllocateItems<RotationItem>(count);
  if (!rotationList.items) {
    SetLastError(kIifErrorOutOfMemory);
    return false;
  }
  // The last entry is a filler, since the automatic row has no fixed angle. Its degrees equal
  // those of row 0, so the automatic field must be read to tell the two apart. A larger
  // kRotationChoices would need more entries here.
  static constexpr uint32_t kDegrees[] = {0, 90, 180, 270, 0};
  for (int32_t i = 0; i < count; ++i) {
    RotationItem& item = rotationList.items[i];
    item.id = static_cast<uint32_t>(i);
    item.degrees = kDegrees[i];
    item.automatic = i == kAutomaticRotationItem;
    SetName(item.name, sizeof item.name, IDS_ROTATION_FIRST + i, kShortName);
  }
  rotationList.count = count;
  return true;
}

bool CScanInf::BuildOfficeOptionList() {
  ReleaseList(&officeOptionList);
  // The count string serves only as a check that the list is wanted; the rows come from the calls
  // below, at most four.
  if (ScanCount(IDS_OFFICE_OPTION_COUNT) < 1) {
    SetLastError(kIifErrorBadValue);
    return false;
  }
  officeOptionList.items = AllocateItems<OptionItem>(4);
  if (!officeOptionList.items) {
    SetLastError(kIifErrorOutOfMemory);
    return false;
  }
  uint32_t flags = 0;
  // Either of the two low flag bits is enough. Without a scanner or an answer, the two fast
  // options are left out.
  bool feederOptions = g_ScannerIF && g_ScannerIF->Capability131(kIifList, &flags) && (flags & 3);
  auto add = [&](uint32_t id, uint32_t string) {
    OptionItem& item = officeOptionList.items[officeOptionList.count++];
    item.enabled = 1;
    item.id = id;
    SetName(item.name, kLongName, string, kLongName);
  };
  // The ids are fixed, not positions: without the fast options the list has two rows with ids 0
  // and 2, so the second row must not be read as id 1.
  add(0, IDS_OFFICE_OPTION_OFF);
  if (feederOptions) add(1, IDS_OFFICE_OPTION_TEXT_FAST);
  add(2, IDS_OFFICE_OPTION_MIXED);
  if (feederOptions) add(3, IDS_OFFICE_OPTION_MIXED_FAST);
  return true;
}

bool CScanInf::BuildBlankPageSkipList() {
  ReleaseList(&blankPageSkipList);
  // Rows stand in order of strength, but very low has id 4. A count of 3 gives the ids 0, 4, 1, so
  // neither position nor size of an id tells the strength.
  static constexpr uint32_t kRows[5][2] = {{IDS_BLANK_SKIP_OFF, 0},
                                           {IDS_BLANK_SKIP_VERY_LOW, 4},
                                           {IDS_BLANK_SKIP_LOW, 1},
                                           {IDS_BLANK_SKIP_MEDIUM, 2},
                                           {IDS_BLANK_SKIP_HIGH, 3}};
  int32_t count = ScanCount(IDS_BLANK_SKIP_COUNT);
  // The table has five rows, so a larger count is refused before it can index past the end. No
  // error is stored for this.
  if (count >= 6) return false;
  count = std::max(count, 0);
  blankPageSkipList.items = AllocateItems<OptionItem>(count);
  if (!blankPageSkipList.items) {
    SetLastError(kIifErrorOutOfMemory);
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    blankPageSkipList.items[i].enabled = 1;
    blankPageSkipList.items[i].id = kRows[i][1];
    SetName(blankPageSkipList.items[i].name, kLongName, kRows[i][0], kShortName);
  }
  blankPageSkipList.count = count;
  return true;
}

bool CScanInf::ReadDoubleFeedLevels() {
  CScannerIF* scanner = g_ScannerIF;
  if (!scanner) {
    SetLastError(kIifErrorOutOfMemory);
    return false;
  }
  HGLOBAL block = nullptr;
  // A refusal means that the scanner has no such levels and counts as success. It returns before
  // the release below, so doubleFeedList stays as it was.
  if (!scanner->DoubleFeedDetection(kIifList, &block)) return true;
  ListAnswer answer;
  if (!TakeListBlock(block, &answer)) {
    SetLastError(kIifErrorOutOfMemory);
    return false;
  }
  ReleaseList(&doubleFeedList);
  // One item for each level the scanner offers; "off" is the value 0 and adds none.
  OptionItem* items = AllocateItems<OptionItem>(static_cast<int32_t>(answer.values.size()));
  if (!items) {
    SetLastError(kIifErrorOutOfMemory);
    return false;
  }
  int32_t count = 0;
  for (uint32_t value : answer.values) {
    // Unknown levels are skipped as well as "off", so fewer rows may be filled than were
    // allocated; count, not the size of the answer, gives the number of valid rows.
    if (value != kDoubleFeedStandard && value != kDoubleFeedHigh) continue;
    bool standard = value == kDoubleFeedStandard;
    OptionItem& item = items[count++];
    item.enabled = 1;
    item.id = standard ? kDoubleFeedItemStandard : kDoubleFeedItemHigh;
    SetName(item.name, kLongName, standard ? IDS_DOUBLE_FEED_STANDARD : IDS_DOUBLE_FEED_HIGH,
            kShortName);
  }
  if (count < 1) {
    // The array has not been handed to the list yet, so it must be freed here. The list itself
    // stays empty after the release above.
    delete[] items;
    return true;
  }
  doubleFeedList.items = items;
  doubleFeedList.count = count;
  return true;
}

// This list and the next two come from the resources alone, so they can be built without a
// scanner, and their ids are the row positions.
bool CScanInf::BuildPreferenceList() {
  return BuildPlainList(IDS_PREFERENCE_COUNT, kLongName, &preferenceList);
}
bool CScanInf::BuildTextEnhanceList() {
  return BuildPlainList(IDS_TEXT_ENHANCE_LEVEL_COUNT, kShortName, &textEnhanceList);
}
bool CScanInf::ReadList1858() { return BuildPlainList(IDS_EDGE_FILL_COUNT, kLongName, &list1858); }

bool CScanInf::LoadOfficeLists() {
  static constexpr uint32_t kNames[] = {IDS_BINDING_EDGE_LEFT, IDS_BINDING_EDGE_TOP,
                                        IDS_BINDING_EDGE_RIGHT};
  // AllocateRows has stored the error when it answers 0, so the caller just passes the failure on.
  int32_t count = AllocateRows(this, &list1907, IDS_BINDING_EDGE_COUNT, std::size(kNames));
  if (count == 0) return false;
  for (int32_t i = 0; i < count; ++i) {
    list1907.items[i].enabled = 1;
    list1907.items[i].id = static_cast<uint32_t>(i);
    SetName(list1907.items[i].name, kLongName, kNames[i], kLongName);
  }
  list1907.count = count;
  return true;
}

bool CScanInf::ReadList5402() {
  static constexpr uint32_t kRows[] = {IDS_QUIET_MODE_NORMAL, IDS_QUIET_MODE_QUIET};
  int32_t count = AllocateRows(this, &list5402, IDS_QUIET_MODE_COUNT, std::size(kRows));
  if (count == 0) return false;
  for (int32_t i = 0; i < count; ++i) {
    std::vector<std::string> fields = ScanFields(kRows[i], 2);
    ValueItem& item = list5402.items[i];
    item.enabled = 1;
    // firstValue runs against the row order: row 0 gets 1 and row 1 gets 0. The number in the
    // string's second field goes to secondValue.
    item.firstValue = i == 0 ? 1 : 0;
    item.secondValue = static_cast<uint32_t>(FieldNumber(fields[1]));
    CopyName(item.name, sizeof item.name, fields[0]);
  }
  list5402.count = count;
  return true;
}
