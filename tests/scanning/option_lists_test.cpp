// The option lists built from the resource strings and what the scanner reports.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "end_to_end/dist.h"
#include "scanning/scanner_fixture.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "vkres/scanning_strings.h"

namespace {
class OptionListsTest : public ScannerTest {};
using IdList = std::vector<uint32_t>;

TEST_F(OptionListsTest, EverySampleScannerStartsAndOffersItsSources) {
  struct Case {
    const char* model;
    // The ids expected in professional mode; sources64 holds those for office mode, where the
    // feeder gains 5, 6 and 7.
    IdList sources16;
    IdList sources64;
  };
  const Case cases[] = {
      {"flatbed", {0}, {0}},
      {"film", {0}, {0}},
      {"feeder", {0, 2, 3}, {0, 2, 3, 5, 6, 7}},
      {"feeder-only", {1}, {1}},
      {"photo-feeder", {0, 4}, {0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    ASSERT_TRUE(Start(c.model)) << "program error " << (scan_ ? scan_->lastError : -1);
    ASSERT_TRUE(scan_->BuildSourceList(kModeProfessional));
    EXPECT_EQ(Ids(scan_->documentSourceList), c.sources16);
    // The second list is built on the same object, so it must replace the first rather than add to
    // it.
    ASSERT_TRUE(scan_->BuildSourceList(kModeOffice));
    EXPECT_EQ(Ids(scan_->documentSourceList), c.sources64);
  }
}

TEST_F(OptionListsTest, SourceNamesFollowTheScannerWithoutFlatbed) {
  ASSERT_TRUE(Start("feeder-only"));
  ASSERT_TRUE(scan_->BuildSourceList(kModeProfessional));
  ASSERT_EQ(scan_->documentSourceList.count, 1);
  EXPECT_STREQ(scan_->documentSourceList.items[0].name, "Document feeder");
  // Without a feeder the photo feeder's flatbed item stays, but cannot be chosen.
  ASSERT_TRUE(Start("photo-feeder"));
  ASSERT_TRUE(scan_->BuildSourceList(kModeProfessional));
  EXPECT_EQ(scan_->documentSourceList.items[0].enabled, 0u);
}

TEST_F(OptionListsTest, ProfessionalResolutionsReachTwiceTheMaximum) {
  // The text after the model overrides the virtual scanner's answers by slot number. Slot 17 gives
  // a range up to 1200, so the list should end in 1200, 1200 * 1.5 = 1800 and 1200 * 2 = 2400.
  ASSERT_TRUE(Start("flatbed", "[slots]\n17=50,1200,1,300,300\n19=1200,1200,1,1200,1200\n"));
  ASSERT_TRUE(scan_->BuildResolutionList(kModeProfessional));
  IdList ids = Ids(scan_->resolutionList);
  // Stops here if the list is too short, since end() - 3 below would otherwise lie before its
  // beginning.
  ASSERT_GE(ids.size(), 3u);
  EXPECT_EQ(ids.front(), 50u);
  // 4800 lies above twice the maximum and is dropped; 1.5 times the maximum is added in order.
  EXPECT_EQ(IdList(ids.end() - 3, ids.end()), (IdList{1200, 1800, 2400}));
  // Building twice replaces the items.
  ASSERT_TRUE(scan_->BuildResolutionList(kModeProfessional));
  EXPECT_EQ(Ids(scan_->resolutionList), ids);
  ASSERT_TRUE(scan_->BuildResolutionList(kModeHome));
  // Home mode starts at 75 although the scanner goes down to 50, which professional mode offered
  // above.
  EXPECT_EQ(scan_->resolutionList.items[0].id, 75u);
}

TEST_F(OptionListsTest, InsertedResolutionBelowEveryItemIsAppended) {
  ASSERT_TRUE(Start("flatbed"));
  ASSERT_TRUE(scan_->BuildResolutionList(kModeOffice));
  // The old count is also the index at which the appended item must stand.
  int32_t before = scan_->resolutionList.count;
  // 20 is smaller than every item, yet it goes to the end and not to the front. The list runs from
  // low to high no longer, so the last item cannot be taken for the highest resolution.
  scan_->InsertResolution(20);
  ASSERT_EQ(scan_->resolutionList.count, before + 1);
  EXPECT_EQ(scan_->resolutionList.items[before].id, 20u);
}

TEST_F(OptionListsTest, DropOutChoicesFollowChannelsAndFilters) {
  // Slot 70 offers channels 0 and 2. A channel's choice id is one higher, which gives 1 and 3
  // beside the 0 that stands for none; id 2 would need channel 1.
  ASSERT_TRUE(Start("flatbed", "[slots]\n70=0,2;3\n145=4,8,0xFFFF;0\n"));
  // Without the enhancement library's colour filters the filter choices 7 to 11 are cut off.
  EXPECT_EQ(
      Ids(OptionList<ColorChoiceItem>{scan_->dropOutChoices.count, scan_->dropOutChoices.items}),
      (IdList{0, 1, 3}));
  // The flag for a custom filter is set even though the filter choices themselves were cut off.
  EXPECT_EQ(scan_->dropOutChoices.customFilter, 1);
  EXPECT_STREQ(scan_->dropOutChoices.items[1].name, "Red");
  // Image option 2 (drop out green) needs channel 1, which this scanner lacks.
  IdList options = Ids(scan_->imageOptionList);
  EXPECT_EQ(options, (IdList{0, 1, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(scan_->halftoneList.count, 3);
}

TEST_F(OptionListsTest, FilterLibraryOfVersionThreeAddsTheColourFilters) {
  // The library is looked for beside this program.
  char program[MAX_PATH];
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  // Keeps the path up to and including the last backslash, so file names can be added directly.
  std::string folder(program, std::strrchr(program, '\\') + 1);
  std::string beside = folder + "VkDDE.dll";
  // The last argument lets the copy replace a file left by an interrupted run.
  ASSERT_TRUE(CopyFileA((folder + "dde3\\VkDDE.dll").c_str(), beside.c_str(), FALSE));
  // The slots are those of the test before, so the added ids 7 and 11 can come from the library
  // alone.
  bool started = Start("flatbed", "[slots]\n70=0,2;3\n145=4,8,0xFFFF;0\n");
  // Removed before the result is checked: a failed start would otherwise leave the library beside
  // the program, and tests that expect no colour filters would find it.
  DeleteFileA(beside.c_str());
  ASSERT_TRUE(started);
  EXPECT_EQ(
      Ids(OptionList<ColorChoiceItem>{scan_->dropOutChoices.count, scan_->dropOutChoices.items}),
      (IdList{0, 1, 3, 7, 11}));
  EXPECT_EQ(Ids(OptionList<ColorChoiceItem>{scan_->colorEnhanceChoices.count,
                                            scan_->colorEnhanceChoices.items}),
            (IdList{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(OptionListsTest, DoubleFeedLevelsCountTheItemsAdded) {
  // The answer 1,2;0 must give two items, id 1 first and id 0 last.
  ASSERT_TRUE(Start("feeder", "[slots]\n148=1,2;0\n"));
  EXPECT_EQ(Ids(scan_->doubleFeedList), (IdList{1, 0}));
  // A scanner that offers only "off" starts with an empty list.
  ASSERT_TRUE(Start("feeder", "[slots]\n148=0;0\n"));
  EXPECT_EQ(scan_->doubleFeedList.count, 0);
}

TEST_F(OptionListsTest, ModeListAndImageTypesFollowTheScanner) {
  ASSERT_TRUE(Start("flatbed"));
  // The flatbed offers every mode: full auto, home, office, professional.
  EXPECT_EQ(Ids(scan_->modeList), (IdList{0, 1, 2, 3}));
  // The image types depend on the mode, so the list is rebuilt by RefreshForMode before each look
  // at it.
  ASSERT_TRUE(scan_->RefreshForMode(kModeProfessional));
  EXPECT_EQ(Ids(scan_->imageTypeList), (IdList{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(scan_->imageTypeList.items[0].scannerCode, 0x30030u);
  ASSERT_TRUE(scan_->RefreshForMode(kModeOffice));
  // Office mode begins with id 7 where professional mode has 0, and it leaves out 2, 3 and 5.
  EXPECT_EQ(Ids(scan_->imageTypeList), (IdList{7, 1, 4, 6}));

  // Slot 7 now lacks 0x30030, the code that id 0 carried above. Professional mode therefore loses
  // id 0, and id 3 with it.
  ASSERT_TRUE(Start("photo-feeder", "[slots]\n40=2;0\n7=0x10001,0x30018;0x30018\n"));
  EXPECT_EQ(Ids(scan_->modeList), (IdList{0}));  // no office with source 0x40000
  ASSERT_TRUE(scan_->RefreshForMode(kModeProfessional));
  EXPECT_EQ(Ids(scan_->imageTypeList), (IdList{1, 2, 4, 5, 6}));
}

TEST_F(OptionListsTest, LevelListsAndFilmTypes) {
  ASSERT_TRUE(Start("film", "[slots]\n44=2,4;2\n61=0\n"));
  // Ids need not follow one another: descreening goes from 1 to 3. An item's index therefore
  // cannot be used as its id.
  EXPECT_EQ(Ids(scan_->descreeningLevels), (IdList{0, 1, 3}));
  EXPECT_EQ(Ids(scan_->dustRemovalLevels), (IdList{0, 1, 2}));
  EXPECT_EQ(Ids(scan_->digitalIceLevels), (IdList{0, 1}));
  EXPECT_EQ(Ids(scan_->filmTypeList), (IdList{0, 3, 4}));
  // Each name is that of the film the id is processed as.
  EXPECT_STREQ(scan_->filmTypeList.items[0].name, "Colour positive film");
  EXPECT_STREQ(scan_->filmTypeList.items[1].name, "Colour negative film");
  EXPECT_STREQ(scan_->filmTypeList.items[2].name, "Black and white negative film");
  EXPECT_EQ(scan_->documentTypeList.items[1].enabled, 1u);
  // The change to a scanner without a film unit must also empty lists that the film scanner had
  // filled.
  ASSERT_TRUE(Start("flatbed"));
  EXPECT_EQ(scan_->dustRemovalLevels.count, 0);
  // Without a film unit the first film document type stays but cannot be chosen.
  EXPECT_EQ(scan_->documentTypeList.items[1].enabled, 0u);
}

TEST_F(OptionListsTest, SizeListsAndFixedLists) {
  ASSERT_TRUE(Start("feeder"));
  ASSERT_TRUE(scan_->BuildTargetSizeList(kModeProfessional));
  EXPECT_STREQ(scan_->targetSizes.items[0].name, "Original size");
  EXPECT_EQ(scan_->FindTargetSizeByName(scan_->targetSizes.items[2]), 2);
  TargetSizeEntry missing{};
  std::strcpy(missing.name, "No such size");
  // An unknown name gives index 0, the same as "Original size", so the result does not tell a miss
  // from a match on the first item.
  EXPECT_EQ(scan_->FindTargetSizeByName(missing), 0);
  // Office mode has no target sizes: the builder fails and says why in lastError.
  EXPECT_FALSE(scan_->BuildTargetSizeList(kModeOffice));
  EXPECT_EQ(scan_->lastError, kErrorFileOperation);
  ASSERT_TRUE(scan_->BuildSourceSizeList());
  int32_t count = scan_->sourceSizes.count;
  // The list closes with two special ids, 65534 and then 0, so they are read from the end,
  // whatever the number of paper sizes before them.
  uint16_t lastId = scan_->sourceSizes.items[count - 1].sizeId;
  uint16_t beforeLastId = scan_->sourceSizes.items[count - 2].sizeId;
  EXPECT_EQ(lastId, 0);
  EXPECT_EQ(beforeLastId, 65534);
  EXPECT_STREQ(scan_->sourceSizes.items[count - 1].widthMm, "-1.0");
  uint16_t index = 0;
  // The two sizes a new setting starts on: 3 and, for US English, 13.
  EXPECT_TRUE(scan_->FindSourceSizeById(3, &index));
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(scan_->FindSourceSizeById(13, &index));
  EXPECT_EQ(index, 3);
  // Building again must replace the items; if they were added, the count would double.
  ASSERT_TRUE(scan_->BuildSourceSizeList());
  EXPECT_EQ(scan_->sourceSizes.count, count);
  ASSERT_TRUE(scan_->BuildRotationList());
  EXPECT_EQ(scan_->rotationList.count, 5);  // the feeder turns pages by itself
  // The automatic turn is the last of the five, behind the fixed ones.
  EXPECT_EQ(scan_->rotationList.items[4].automatic, 1);
  ASSERT_TRUE(scan_->LoadOfficeLists());
  EXPECT_EQ(scan_->list1907.count, 3);
  // The checking macros take their arguments by reference, which a packed field cannot give, hence
  // the copy.
  uint32_t quiet = scan_->list5402.items[1].secondValue;  // packed items: read by value
  EXPECT_EQ(quiet, 1u);
  EXPECT_EQ(Ids(scan_->blankPageSkipList), (IdList{0, 4, 1, 2, 3}));
}
/// A store whose counts name more entries than it holds.
class GappyStore final : public CSSFRegWrapper {
 public:
  // The base class gets no registry keys, so the answers this test needs all come from the
  // overrides below.
  GappyStore() : CSSFRegWrapper(noKeys_, "Host") {}
  // The comma first stores the count and then returns true, so the call succeeds while naming 70
  // sizes, of which GetTargetSize holds 3.
  bool GetTargetSizeCount(uint32_t, uint32_t* count) override { return *count = 70, true; }
  bool GetTargetSize(uint32_t, int32_t count, TargetSizeEntry* entries) override {
    return Fill(count, 3, entries);
  }
  // Here the count is right, 4 named and 4 held, as a check that the limits do not cut a correct
  // list.
  bool GetSourceSizeCount(uint32_t, uint32_t* count) override { return *count = 4, true; }
  bool GetSourceSize(uint32_t, int32_t count, SourceSizeEntry* entries) override {
    return Fill(count, 4, entries);
  }
  // The opposite case: the store can fill up to 30 filters and names 20, so the limit must come
  // from the room in the caller's table.
  bool GetUserDropOutCount(uint32_t* count) override { return *count = 20, true; }
  bool GetUserDropOut(int32_t count, UserColorFilter* table) override {
    return Fill(count, 30, table);
  }
  bool GetUserColorEnhanceCount(uint32_t* count) override { return *count = 6, true; }
  bool GetUserColorEnhance(int32_t count, UserColorFilter* table) override {
    return Fill(count, 2, table);
  }
  // The largest number of entries asked for in one call. It shows whether a builder passed on a
  // stored count without limiting it.
  int32_t widest = 0;

 private:
  template <typename Entry>
  bool Fill(int32_t count, int32_t held, Entry* entries) {
    // Writes names into at most the held entries and returns false if more were asked for. Asked
    // for 10 with 3 held, it fills 0 to 2 and then fails, so a builder has to count the entries
    // that really arrived instead of relying on the result.
    widest = std::max(widest, count);
    for (int32_t i = 0; i < std::min(count, held); ++i)
      std::snprintf(entries[i].name, sizeof entries[i].name, "Stored %d", static_cast<int>(i));
    return count <= held;
  }
  // Static, so that the null pointers are already in place when the base constructor receives
  // them, before any member of this class is set up.
  static inline RegistryKeyPath* noKeys_[2] = {nullptr, nullptr};
};

TEST_F(OptionListsTest, UserListsHoldWhatTheStoreReallyHasAndWhatFits) {
  ASSERT_TRUE(Start("flatbed"));
  GappyStore store;
  // The global points at a local object, so it is reset before anything can leave the test. That
  // is why the results are gathered in one flag and asserted afterwards.
  g_Settings = &store;
  bool built = scan_->BuildTargetSizeList(kModeProfessional) && scan_->BuildSourceSizeList() &&
               scan_->BuildDropOutList() && scan_->BuildColorEnhanceList();
  g_Settings = nullptr;
  ASSERT_TRUE(built);
  EXPECT_EQ(store.widest, CScanBase::kUserSizeRoom);  // never asked beyond the room
  EXPECT_EQ(scan_->userTargetSizes.count, 3);         // a count of 70, three entries held
  EXPECT_STREQ(scan_->userTargetSizes.items[2].name, "Stored 2");
  // The entry behind the last real one must stay blank, although the store named 70.
  EXPECT_STREQ(scan_->userTargetSizes.items[3].name, "");
  EXPECT_EQ(scan_->userSourceSizes.count, 4);
  EXPECT_EQ(scan_->userDropOuts.count, static_cast<uint32_t>(kUserFilterStored));
  // The record after the stored ones is kept for the filter being edited; a builder that trusted
  // the count of 20 would overwrite it.
  EXPECT_STREQ(scan_->userDropOuts.records[kUserFilterStored].name, "");  // the working copy
  EXPECT_EQ(scan_->userColorEnhances.count, 2u);
}

TEST_F(OptionListsTest, ABuilderThatFailsLeavesItsOwnListsEmpty) {
  struct Case {
    const char* refused;
    bool (*build)(CScanInf*);
    // Pointers to members, because each case makes a new CScanInf and the lists are looked up in
    // that object.
    std::vector<OptionList<OptionItem> CScanInf::*> lists;
  };
  const Case cases[] = {
      {"40", [](CScanInf* inf) { return inf->BuildModeList(); }, {&CScanInf::modeList}},
      {"6",
       [](CScanInf* inf) { return inf->BuildDocumentTypeList(); },
       {&CScanInf::documentTypeList}},
      {"70",
       [](CScanInf* inf) { return inf->BuildImageOptionLists(); },
       {&CScanInf::imageOptionList, &CScanInf::halftoneList}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    // Connects without Start and makes the object by hand, so the refusal meets the builder under
    // test and not the start-up. The [refuse] section names a request and the error it answers
    // with.
    ASSERT_TRUE(Connect("flatbed", std::string("[refuse]\n") + c.refused + "=122\n"));
    CScanInf* inf = new CScanInf;
    EXPECT_FALSE(c.build(inf));
    // Where a builder fills two lists, both must be empty after a failure, so that no half-built
    // pair is left.
    for (auto list : c.lists) EXPECT_EQ((inf->*list).count, 0);
    inf->DeleteThis(1);
  }
}

// A copy of the resource library with one string of its own, for the host to hand out.
class RewrittenStrings final : public ScanHost {
 public:
  // Copies the shipped library and rewrites the one block that holds the string. A single string
  // cannot be replaced alone: the update takes the whole block, so the other fifteen are carried
  // over. For id 100 the block is 100 / 16 + 1 = 7 and the place in it 100 % 16 = 4.
  RewrittenStrings(ScanHost* shipped, const std::string& copy, UINT id, const std::wstring& text) {
    HMODULE original = shipped->ResourceLibrary();
    // A library loaded as data has no file name of its own.
    CopyFileA((DistFolder() + "VkRes.dll").c_str(), copy.c_str(), FALSE);
    // Strings are kept sixteen to a block: a length, then that many UTF-16 units, each.
    LPCSTR blockName = MAKEINTRESOURCEA(id / 16 + 1);
    // Type 6 is that of string tables.
    HRSRC found = FindResourceA(original, blockName, MAKEINTRESOURCEA(6));
    auto* words = static_cast<const WCHAR*>(LockResource(LoadResource(original, found)));
    std::vector<WCHAR> block;
    for (UINT i = 0; i < 16; ++i) {
      // Reads the length and steps to the text behind it. An unused string has length 0 and no
      // text, but still takes its place in the sixteen.
      WCHAR length = *words++;
      if (i == id % 16) {
        block.push_back(static_cast<WCHAR>(text.size()));
        block.insert(block.end(), text.begin(), text.end());
      } else {
        block.push_back(length);
        block.insert(block.end(), words, words + length);
      }
      // Steps over the shipped text in both cases. The new text may be longer or shorter, and
      // using its length here would throw off every string after it.
      words += length;
    }
    WORD language = 0;
    // The block is written back under the language it already has. Another language would add a
    // second block beside the old one, and the shipped string could still be the one found.
    EnumResourceLanguagesA(original, MAKEINTRESOURCEA(6), blockName, &FirstLanguage,
                           reinterpret_cast<LONG_PTR>(&language));
    // FALSE keeps the copy's other resources; TRUE would remove them all.
    HANDLE update = BeginUpdateResourceA(copy.c_str(), FALSE);
    UpdateResourceA(update, MAKEINTRESOURCEA(6), blockName, language, block.data(),
                    static_cast<DWORD>(block.size() * sizeof(WCHAR)));
    // FALSE writes the change to the file; TRUE would throw it away.
    EndUpdateResourceA(update, FALSE);
    library_ = LoadLibraryExA(copy.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  // Runs before the fixture's temporary folder is removed, so the copy is no longer in use by
  // then.
  ~RewrittenStrings() {
    if (library_) FreeLibrary(library_);
  }
  // Fixed answers for a hosted colour scan; what these tests change is the library handed out
  // below.
  bool IsStandAlone() override { return false; }
  bool IsPdfLaunch() override { return false; }
  bool IsColorImage() override { return true; }
  bool IsCommandLineJob() override { return false; }
  uint16_t PollHostEvent() override { return 0; }
  HMODULE ResourceLibrary() override { return library_; }

 private:
  // Stores the first language and returns FALSE to end the listing there.
  static BOOL CALLBACK FirstLanguage(HMODULE, LPCSTR, LPCSTR, WORD kept, LONG_PTR into) {
    *reinterpret_cast<WORD*>(into) = kept;
    return FALSE;
  }
  HMODULE library_ = nullptr;
};

TEST_F(OptionListsTest, ModeFlagFieldsCountFromOne) {
  // Fields 1 and 3 keep full auto and office although the scanner's mode list lacks them.
  RewrittenStrings strings(&host_, folder_.Path() + "VkRes.dll", IDS_MODE_FLAG_FIELDS, L"1,0,1,0");
  ASSERT_NE(strings.ResourceLibrary(), nullptr);
  // The host is swapped just for the start and put back before the assertion, as a test that stops
  // early would leave the global pointing at a destroyed object.
  g_ScanHost = &strings;
  bool started = Start("flatbed", "[slots]\n40=1,3;1\n131=5\n");
  g_ScanHost = &host_;
  ASSERT_TRUE(started);
  // Field n stands for mode id n - 1, so the ones in fields 1 and 3 keep ids 0 and 2. Counting
  // from zero would look at the wrong modes.
  EXPECT_EQ(Ids(scan_->modeList), (IdList{0, 1, 2, 3}));
}

TEST_F(OptionListsTest, ARotationCountBeyondTheFiveTurnsIsRefused) {
  // Five turns exist, so a count of 6 would make the builder read past the last one.
  RewrittenStrings strings(&host_, folder_.Path() + "VkRes.dll", IDS_ROTATION_COUNT, L"6");
  g_ScanHost = &strings;
  bool started = Start("feeder");  // the feeder turns pages by itself: no choice is dropped
  // Built while the altered strings are still in place, and skipped if the start failed.
  bool built = started && scan_->BuildRotationList();
  g_ScanHost = &host_;
  ASSERT_TRUE(started);
  EXPECT_FALSE(built);
  EXPECT_EQ(scan_->lastError, kErrorFileOperation);
  EXPECT_EQ(scan_->rotationList.count, 0);
}

}  // namespace
