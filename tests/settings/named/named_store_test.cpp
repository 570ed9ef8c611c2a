// The named-settings store over a model's folder: start-up against the scanner, applying a named
// setting with what it carries, and storing office mode's values without touching named files.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "end_to_end/dist.h"
#include "platform/bounded_text.h"
#include "settings/fake_host.h"
#include "settings/files/ssf_manager.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "settings/sample_setting.h"
#include "support/private_registry.h"
#include "support/temp_folder.h"

namespace {

// Unit 0 means hundredths of a millimetre in the file's measures, and unit 1 hundredths of an
// inch.
std::string Header(const std::string& name, int unit = 0) {
  return "[Header]\r\nType=\"VKUSF\"\r\nVersion=220\r\nName=\"" + name +
         "\"\r\nUnit=" + std::to_string(unit) + "\r\n";
}

// Has the scan sections of both sides, each with "Resolution=200"; a check further down counts on
// finding that line twice.
const std::string kScan =
    "[ScanSettings]\r\nDocumentSource=1\r\nSizePresetIndex=3\r\nPageLayout=0\r\nImageType=3\r\n"
    "Resolution=200\r\n[ScanSettings_Dual]\r\nImageType=3\r\nResolution=200\r\n";

// Gives each test its own registry, fake host, module folder and user folder. A test writes its
// files and fills host_ first and then calls Start, because the store reads them while it
// initializes.
class NamedStore : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.moduleFolder = module_.Path();
    // Presets such as 9001.ssf are looked for in this subfolder, while the model default 0000.ssf
    // lies in the module folder itself.
    TempFolder::MakeFolder(module_ / "ssf");
    // Longer than a filter name can be, so that the cut shows: the first 32 characters are
    // "Temporary filter named by the re".
    host_.strings[5111] = "Temporary filter named by the resource string, cut";
    host_.strings[3003] = "Current Setting";
    host_.lists[SettingsList::DocumentSource] = {FakeSettingsHost::Item(0),
                                                 FakeSettingsHost::Item(1)};
    // Position and id differ on purpose: position 1 holds id 4, so a mix-up of the two cannot pass
    // unseen.
    host_.imageTypes = {FakeSettingsHost::Type(1), FakeSettingsHost::Type(4),
                        FakeSettingsHost::Type(6), FakeSettingsHost::Type(7)};
    UseModel(0x7E01);
  }
  void TearDown() override {
    // The store goes first, while the host is still registered and the folder still exists.
    store_.reset();
    TempFolder::RemoveTree(userFolder_);
  }
  // Switches to another model with an empty user folder, which makes the next Start a first run
  // again. The folder of the model before is removed here, since TearDown knows only the last one.
  void UseModel(uint16_t id) {
    if (!userFolder_.empty()) TempFolder::RemoveTree(userFolder_);
    host_.modelId = id;
    // 0x7E01 gives "VK7E01", six characters and the closing zero, so eight bytes are enough.
    char key[8];
    std::snprintf(key, sizeof key, "VK%04X", id);
    modelKey_ = key;
    userFolder_ = CSSFManager::ModelFolder(key);
    TempFolder::RemoveTree(userFolder_);
    userFolder_ = CSSFManager::ModelFolder(key);
  }
  // The reference is valid until the next Start or store_.reset(). On a second call the new store
  // is constructed before the old one is destroyed, and Initialize runs after that; a test that
  // needs the old one gone earlier resets store_ itself.
  CSSFRegWrapper& Start() {
    RegistryKeyPath* none[2] = {nullptr, nullptr};
    store_ = std::make_unique<CSSFRegWrapper>(none, "Host");
    EXPECT_TRUE(store_->Initialize(0));
    return *store_;
  }
  std::string UserFile(const std::string& name) const { return userFolder_ + name; }
  std::string Key(const std::string& sub) const {
    return "Software\\ORVEX\\ORVEX Scan\\" + modelKey_ + "\\" + sub;
  }

  PrivateRegistry registry_;
  FakeSettingsHost host_;
  TempFolder module_;
  std::string userFolder_;
  std::string modelKey_;
  std::unique_ptr<CSSFRegWrapper> store_;
};

// Counts matches in bytes and moves on by one byte after each, so overlapping ones count too.
size_t Count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1))
    ++n;
  return n;
}

// Drops the byte order mark, which stands only at the start of a file and would keep the text from
// being found further in. The needles mostly end in "\r\n", so that "DocumentSource=1" does not
// also match "DocumentSource=13".
std::string Utf16(const std::string& text) { return SettingFileBytes(text).substr(2); }

}  // namespace

// The model default asks for source 3, which a scanner with source code 0 alone lacks. The store
// changes it to 1 and with it the size preset from 0 to 13 and the image type from 0 to 1, and it
// reports the replacement.
TEST_F(NamedStore, FirstRunFitsTheModelDefaultToTheScanner) {
  const std::string defaults = Header("Default") +
                               "[ScanSettings]\r\nDocumentSource=3\r\nSizePresetIndex=0\r\n"
                               "PageLayout=0\r\nImageType=0\r\nResolution=300\r\nDualImage=1\r\n"
                               "[ScanSettings_Dual]\r\nImageType=3\r\nResolution=200\r\n";
  TempFolder::WriteFile(module_ / "0000.ssf", SettingFileBytes(defaults));
  host_.sourceCodes = {0};  // a flatbed that does not answer the size question
  CSSFRegWrapper& store = Start();
  uint32_t replaced = 0;
  // The outputs that are not wanted may be null; here only the replacement flag is asked for.
  ASSERT_TRUE(store.GetSettingScanSettings(nullptr, nullptr, nullptr, nullptr, nullptr, &replaced));
  EXPECT_EQ(replaced, 1u);
  ASSERT_TRUE(store.SaveAll(1));
  const std::string file = TempFolder::ReadFile(UserFile("0000.ssf"));
  // Exactly one "ImageType=1" also shows that the second side kept its 3.
  for (const char* line :
       {"DocumentSource=1\r\n", "SizePresetIndex=13\r\n", "DualImage=1\r\n", "ImageType=1\r\n"})
    EXPECT_EQ(Count(file, Utf16(line)), 1u) << line;

  // A lone one-sided feeder gets the feeder's own value.
  store_.reset();
  // A new model id brings an empty user folder, so the same model default is fitted once more, now
  // to another scanner.
  UseModel(0x7E02);
  host_.sourceCodes = {0x10000};
  host_.flatbedOption = false;
  CSSFRegWrapper& feeder = Start();
  ASSERT_TRUE(feeder.SaveAll(1));
  EXPECT_EQ(Count(TempFolder::ReadFile(UserFile("0000.ssf")), Utf16("DocumentSource=9\r\n")), 1u);
}

// Here the user's entry already exists, so only a source the scanner lacks may be replaced. In the
// second case 3 becomes 1 because just code 0 is there. Value 0 stays with codes 0 and 0x10000 but
// turns into 1 once 0x40000 joins them.
TEST_F(NamedStore, TheWorkingEntryKeepsASourceTheScannerHasAndLosesOneItLacks) {
  TempFolder::WriteFile(module_ / "0000.ssf", SettingFileBytes(Header("Default") + kScan));
  struct Case {
    int stored;  // "DocumentSource" of the working entry
    std::vector<uint32_t> sources;
    bool flatbedOption;
    int kept;  // what the entry holds after the start
  } cases[] = {
      {9, {0, 0x10000, 0x10001}, true, 9},  // a two-sided feeder also has the feeder's own source
      {3, {0}, true, 1},
      {0, {0, 0x10000}, true, 0},
      {0, {0, 0x10000, 0x40000}, true, 1},
      {2, {0x10001}, false, 2},
  };
  // A model of its own for each case, so that no folder or registry value carries over from the
  // last one.
  uint16_t model = 0x7E40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    store_.reset();
    UseModel(model++);
    std::string scan = kScan;
    // Replaces the 16 characters of "DocumentSource=1", the only such line in kScan.
    scan.replace(scan.find("DocumentSource=1"), 16, "DocumentSource=" + std::to_string(c.stored));
    TempFolder::WriteFile(UserFile("0000.ssf"), SettingFileBytes(Header("Current Setting") + scan));
    host_.sourceCodes = c.sources;
    host_.flatbedOption = c.flatbedOption;
    CSSFRegWrapper& store = Start();
    // Neither 0 nor 1, so the check also fails if the call leaves the flag unwritten.
    uint32_t replaced = 7;
    ASSERT_TRUE(
        store.GetSettingScanSettings(nullptr, nullptr, nullptr, nullptr, nullptr, &replaced));
    EXPECT_EQ(replaced, c.kept == c.stored ? 0u : 1u);
    ASSERT_TRUE(store.SaveAll(1));
    const std::string file = TempFolder::ReadFile(UserFile("0000.ssf"));
    EXPECT_EQ(Count(file, Utf16("DocumentSource=" + std::to_string(c.kept) + "\r\n")), 1u);
  }
}

// The sample brings its own size and filter. Neither is in the lists yet, so both are added, and
// applying the setting again has to find them there.
TEST_F(NamedStore, ApplyingASettingAddsItsSizeAndFilterOnce) {
  TempFolder::WriteFile(module_ / "0000.ssf", SettingFileBytes(Header("Default") + kScan));
  TempFolder::WriteFile(UserFile("0001.ssf"), SettingFileBytes(kSampleSetting));
  CSSFRegWrapper& store = Start();
  ASSERT_TRUE(store.ApplySetting(1, 1)) << store.GetLastSettingError();
  EXPECT_EQ(store.SettingId(), 1u);
  uint32_t sizes = 0, filters = 0;
  ASSERT_TRUE(store.GetSourceSizeCount(64, &sizes));
  EXPECT_EQ(sizes, 1u);
  SourceSizeEntry size{};
  ASSERT_TRUE(store.GetSourceSize(64, 1, &size));
  EXPECT_STREQ(size.name, "Card");
  EXPECT_STREQ(size.widthInch, "4.00");
  // Worked out from the file's 6.00 inches: 6 times 25.4 is 152.4 mm.
  EXPECT_STREQ(size.heightMm, "152.4");
  EXPECT_EQ(+size.units, 2u);
  ASSERT_TRUE(store.GetUserDropOutCount(&filters));
  ASSERT_EQ(filters, 1u);
  ColorFilterParam params[5]{};
  UserColorFilter filter{};
  // The filter has no room for ranges itself; the caller attaches an array of five before the call
  // fills it.
  filter.params = params;
  ASSERT_TRUE(store.GetUserDropOut(1, &filter));
  // The added filter gets the temporary name from the resource string, not the sample's "Stamp".
  EXPECT_EQ(std::string(filter.name), host_.strings[5111].substr(0, 32));
  EXPECT_EQ(filter.subjectColorSelect, 1u);
  EXPECT_EQ(filter.paramCount, 1u);
  EXPECT_EQ(params[0].id, 1);
  EXPECT_EQ(params[0].rangeMin, 10);
  EXPECT_EQ(params[0].rangeMax, 40);

  // The second time both are recognised, so the counts stay at 1.
  ASSERT_TRUE(store.ApplySetting(1, 1));
  ASSERT_TRUE(store.GetSourceSizeCount(64, &sizes));
  ASSERT_TRUE(store.GetUserDropOutCount(&filters));
  EXPECT_EQ(sizes, 1u);
  EXPECT_EQ(filters, 1u);

  // No setting has number 12. The failure leaves setting 1 applied.
  EXPECT_FALSE(store.ApplySetting(12, 1));
  EXPECT_EQ(store.GetLastSettingError(), 9);
  EXPECT_EQ(store.SettingId(), 1u);
}

// Office mode remembers the applied setting by number. Storing equal values must keep that number,
// a changed value must drop it to 0, and the named file must never be written.
TEST_F(NamedStore, OfficeKeepsTheAppliedSettingUntilAValueChanges) {
  TempFolder::WriteFile(module_ / "0000.ssf", SettingFileBytes(Header("Default") + kScan));
  TempFolder::WriteFile(UserFile("0001.ssf"), SettingFileBytes(kSampleSetting));
  const std::string named = TempFolder::ReadFile(UserFile("0001.ssf"));
  {
    // The block ends only the reference; the store itself lives on in store_ until the next Start.
    CSSFRegWrapper& store = Start();
    ASSERT_TRUE(store.SelectSettingGroup(2, 0));
    ASSERT_TRUE(store.ApplySetting(1, 0));
    ASSERT_TRUE(store.SaveAll(1));
  }
  DWORD id = 0;
  ASSERT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, Key("Office"), "Setting ID", &id));
  EXPECT_EQ(id, 1u);

  // A new store, so the number 1 below can come only from what SaveAll left behind.
  CSSFRegWrapper& store = Start();
  ASSERT_TRUE(store.SelectSettingGroup(2, 0));
  EXPECT_EQ(store.SettingId(), 1u);
  // The opening stores both output records again with their formats' options, which the
  // registry holds otherwise than the setting ("Quality" 84 against 70, another language).
  FileSaveRecord output{};
  FileSaveRecord second{};
  ASSERT_TRUE(store.GetFileSaveSettings(&output));
  ASSERT_TRUE(store.SetFileSaveSettings(&output, 1, 0));
  EXPECT_EQ(store.SettingId(), 1u);
  ASSERT_TRUE(store.GetSettingFileSaveSettings(&second));
  ASSERT_TRUE(store.SetDualFileSaveSettings(&second, 1)) << store.GetLastSettingError();
  EXPECT_EQ(store.SettingId(), 1u);
  JpegOptions jpeg{};
  ASSERT_TRUE(store.GetJpegOptions(&jpeg));
  // The setting's 70 is in force, so the registry's 84 did not replace it when the records were
  // stored.
  EXPECT_EQ(jpeg.quality, 70u);
  ConfigurationRecord config{};
  ASSERT_TRUE(store.GetConfiguration(nullptr, &config));
  EXPECT_EQ(config.gamma, 18u);
  // The values just read are stored unchanged, so the setting stays applied.
  ASSERT_TRUE(store.SetConfiguration(0xFFFFFFFF, &config));
  EXPECT_EQ(store.SettingId(), 1u);
  // One changed field is enough: the values now belong to the working entry, number 0.
  config.verticalBandingImprovement = 1;
  ASSERT_TRUE(store.SetConfiguration(0xFFFFFFFF, &config));
  EXPECT_EQ(store.SettingId(), 0u);
  SettingInfo info{};
  ASSERT_TRUE(store.GetCurrentSettingInfo(&info));
  EXPECT_EQ(info.id, 0);
  ASSERT_TRUE(store.SaveAll(1));
  EXPECT_EQ(TempFolder::ReadFile(UserFile("0001.ssf")), named);
}

// Uses the files from the distribution folder instead of texts made here, so a change to those
// files can break the values checked below.
TEST_F(NamedStore, TheShippedModelDefaultAndPresetsAreRead) {
  const std::string dist = DistFolder();
  ASSERT_TRUE(CopyFileA((dist + "0000.ssf").c_str(), (module_ / "0000.ssf").c_str(), FALSE));
  for (const char* preset : {"9001.ssf", "9002.ssf"})
    ASSERT_TRUE(
        CopyFileA((dist + "ssf\\" + preset).c_str(), (module_ / "ssf\\" + preset).c_str(), FALSE))
        << preset;
  host_.sourceCodes = {0};
  CSSFRegWrapper& store = Start();
  // The user's working entry starts as a copy of the model default.
  EXPECT_TRUE(TempFolder::Exists(UserFile("0000.ssf")));
  DefaultSettingBlock block{};
  ASSERT_TRUE(store.ReadDefaultSetting(&block));
  EXPECT_STREQ(block.info.name, "Current Setting");
  EXPECT_EQ(block.scan.documentSource, 1);
  EXPECT_EQ(block.scan.imageType, 1);
  EXPECT_EQ(block.scan.resolution, 300);
  EXPECT_EQ(block.scanDual.imageType, 3);
  EXPECT_EQ(block.config.displayGamma, 22);
  // Count goes in as the room in the list and comes back as the number filled. The user folder
  // holds no named setting here, so both entries are presets.
  uint16_t count = 2;
  SettingInfo list[2]{};
  ASSERT_TRUE(store.GetSettingList(&count, list));
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(list[0].name, "Black-and-white text, 300 dpi");
  EXPECT_EQ(list[0].id, 9001);
  EXPECT_STREQ(list[1].name, "Colour photo, 600 dpi");
}

TEST_F(NamedStore, AModelDefaultWithoutSecondSideMarqueesStillGivesItsBlock) {
  // The second side counts the main marquees, so a file that carries none of its own used to
  // lose the whole block, and with it office's default document source.
  TempFolder::WriteFile(
      module_ / "0000.ssf",
      SettingFileBytes(Header("Default") +
                       "[ScanSettings]\r\nDocumentSource=3\r\nSizePresetIndex=0\r\n"
                       "PageLayout=0\r\nImageType=3\r\nResolution=200\r\n"
                       "[ScanSettings_Dual]\r\nImageType=3\r\nResolution=150\r\n"
                       "[Marquee0]\r\nActiveFlag=1\r\nSizeScanOffsetWidth=20\r\n"
                       "SizeScanAreaWidth=400\r\nSizeScanAreaHeight=500\r\nThreshold=90\r\n"));
  CSSFRegWrapper& store = Start();
  DefaultSettingBlock block{};
  ASSERT_TRUE(store.ReadDefaultSetting(&block));
  // The block gives the file's own 3, although the fake scanner's only source code is 0; the
  // fitting that turns such a source into 1 does not show here.
  EXPECT_EQ(block.scan.documentSource, 3);
  EXPECT_EQ(block.scan.marqueeCount, 1);
  EXPECT_EQ(block.marquees[0].activeFlag, 1);
  EXPECT_EQ(block.marquees[0].offsetX, 20);
  EXPECT_EQ(block.marquees[0].areaHeight, 500);
  EXPECT_EQ(block.marquees[0].threshold, 90);
  // 150 differs from the main side's 200, so a block filled from the wrong section would be
  // noticed.
  EXPECT_EQ(block.scanDual.resolution, 150);
  EXPECT_EQ(block.scanDual.marqueeCount, 0);
  EXPECT_EQ(block.marqueesDual[0].threshold, 0) << "no second-side marquee was read";
}

// Follows two named settings through the list, a deletion and the removal of everything. Deleting
// an applied setting takes its file away and goes back to number 0.
TEST_F(NamedStore, ListsAndDeletesNamedSettings) {
  TempFolder::WriteFile(module_ / "0000.ssf", SettingFileBytes(Header("Default") + kScan));
  TempFolder::WriteFile(UserFile("0001.ssf"), SettingFileBytes(Header("a")));
  TempFolder::WriteFile(UserFile("0003.ssf"), SettingFileBytes(Header("B") + kScan));
  CSSFRegWrapper& store = Start();
  uint16_t count = 0;
  ASSERT_TRUE(store.GetSettingList(&count, nullptr));
  EXPECT_EQ(count, 2);
  SettingInfo list[2]{};
  uint16_t room = 1;
  EXPECT_FALSE(store.GetSettingList(&room, list));  // the manager's failure is reported
  EXPECT_EQ(store.GetLastSettingError(), 1);
  ASSERT_TRUE(store.ApplySetting(3, 0));
  ASSERT_TRUE(store.DeleteCurrentSetting());
  EXPECT_EQ(store.SettingId(), 0u);
  EXPECT_FALSE(TempFolder::Exists(UserFile("0003.ssf")));
  // Deleting everything removes the user's working entry with the registry groups.
  store.DeleteAll();
  // Checked after the save, which must not write the working entry back. Named settings such as
  // 0001.ssf are not part of what is deleted.
  EXPECT_TRUE(store.SaveAll(1));
  EXPECT_FALSE(TempFolder::Exists(UserFile("0000.ssf")));
  EXPECT_TRUE(TempFolder::Exists(UserFile("0001.ssf")));
}

// Takes the sample through the store in both directions: applied as setting 1 and read as the
// records the program works with, then stored from those records as setting 2 and checked in the
// file.
TEST_F(NamedStore, SampleBecomesRecordsAndIsStoredBackUnderANewNumber) {
  TempFolder::WriteFile(module_ / "0000.ssf", SettingFileBytes(Header("Default") + kScan));
  TempFolder::WriteFile(UserFile("0001.ssf"), SettingFileBytes(kSampleSetting));
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, Key("Configuration"), "Preview Units", 2);
  // One built-in choice takes position 0, which puts the user's "Stamp" at position 1, the value
  // expected in dropOutPosition.
  host_.builtInDropOuts = {FakeSettingsHost::Choice(0, "None")};
  // The same range as in the sample, so the setting's filter matches this one and keeps its name
  // instead of getting the temporary one.
  ColorFilterParam stampRange[5] = {{1, 10, 40, -5, 60}};
  UserColorFilter stamp{0, 1, "Stamp", 1, stampRange};
  host_.userDropOuts = {stamp};
  SourceSizeEntry automatic{};
  host_.sourceSizes = {automatic};
  CSSFRegWrapper& store = Start();
  ASSERT_TRUE(store.SelectSettingGroup(2, 0));
  ASSERT_TRUE(store.ApplySetting(1, 0));

  ModeScanSettings main{};
  SourceSizeEntry size{};
  MarqueeRecord whole{};
  uint32_t marquees = 0;
  ASSERT_TRUE(store.GetSettingScanSettings(&main, &size, nullptr, &whole, &marquees, nullptr))
      << store.GetLastSettingError();
  EXPECT_EQ(main.previewDocumentSource, 0u);
  // The record holds a position in the host's list, not the file's value: ImageType=2 in the
  // sample leads to the item with id 4.
  EXPECT_EQ(host_.imageTypes[main.imageType].id, 4u);
  EXPECT_EQ(main.resolution, 300u);
  EXPECT_EQ(main.imageOptionStatus, 1);
  EXPECT_EQ(main.imageOptionRadio, 2u);
  // The file has one value for both fields: its rotation 4 turns into no fixed rotation with
  // automatic rotation on.
  EXPECT_EQ(main.rotation, 0);
  EXPECT_EQ(main.autoRotation, 1);
  EXPECT_EQ(main.blankPageSkipLevel, 4u);
  // 65535 marks a user filter, the counterpart of the file's index -2.
  EXPECT_EQ(main.dropOut, 65535u);
  EXPECT_EQ(main.dropOutPosition, 1u);
  EXPECT_STREQ(main.dropOutName, "Stamp");
  EXPECT_EQ(main.highSpeed, 1);
  EXPECT_EQ(main.edgeFill, 1);
  EXPECT_EQ(main.edgeFillColor, 1);
  // Brightness and threshold stand in the file's scan section but arrive in the marquee for the
  // whole page.
  EXPECT_EQ(+whole.Adjustments.colorBrightness, -20);
  EXPECT_EQ(+whole.Adjustments.noneThreshold, 110u);
  // A size of the user's own has id 65535. The file keeps one measure, and the other is worked
  // out: 4 times 25.4 is 101.6 mm.
  EXPECT_EQ(+size.sizeId, 65535);
  EXPECT_STREQ(size.name, "Card");
  EXPECT_STREQ(size.widthInch, "4.00");
  EXPECT_STREQ(size.widthMm, "101.6");
  EXPECT_EQ(+size.units, 2u);
  EXPECT_EQ(marquees, 1u);

  MarqueeRecord marquee{};
  ASSERT_TRUE(store.GetUserSettingMarquee(0, 0, "", "0", &marquee));
  // The file's hundredths become inches, 29 to 0.29. They are doubles, hence the comparison with a
  // tolerance.
  EXPECT_NEAR(marquee.OffsetX, 0.29, 1e-9);
  EXPECT_NEAR(marquee.OffsetY, 0.50, 1e-9);
  EXPECT_NEAR(marquee.SizeX, 2.0, 1e-9);
  EXPECT_NEAR(marquee.SizeY, 3.0, 1e-9);
  // The second side's threshold shares the record of the main marquee, in its second set of
  // adjustments.
  EXPECT_EQ(+marquee.SecondAdjustments.noneThreshold, 90u);

  ConfigurationRecord config{};
  ASSERT_TRUE(store.GetConfiguration(nullptr, &config));
  EXPECT_EQ(config.gamma, 18u);
  EXPECT_EQ(config.exposureLevel, 4);
  EXPECT_NEAR(config.edgeFillTop, 0.29, 1e-9);
  EXPECT_NEAR(config.edgeFillBottom, 0.06, 1e-9);

  FileSaveRecord save{}, dual{};
  ASSERT_TRUE(store.GetFileSaveSettings(&save));
  EXPECT_EQ(save.selectedFolder, 1u);
  EXPECT_STREQ(save.naming.prefix, "doc");
  EXPECT_EQ(save.naming.useDate, 0u);
  EXPECT_EQ(save.naming.useTime, 1u);
  EXPECT_EQ(save.naming.counterDigits, 3);
  EXPECT_EQ(save.naming.startNumber, 7u);
  // The file's format number becomes the name of a module: 2 is the JPEG one here and 4, on the
  // second side, the PDF one.
  EXPECT_STREQ(save.fileFormat, "zqjpg.dll");
  ASSERT_TRUE(store.GetSettingFileSaveSettings(&dual));
  EXPECT_STREQ(dual.naming.prefix, "img");
  EXPECT_STREQ(dual.fileFormat, "zqpdf.dll");
  JpegOptions jpeg{};
  ASSERT_TRUE(store.GetJpegOptions(&jpeg));
  EXPECT_EQ(jpeg.quality, 70u);
  PdfOptions pdf{};
  ASSERT_TRUE(store.GetPdfOptions(&pdf));
  EXPECT_EQ(pdf.paperSizeId, 9u);
  EXPECT_EQ(pdf.compressionLevel, 1u);
  EXPECT_EQ(pdf.createAll, 1);
  EXPECT_STREQ(pdf.languageName, "Japanese");

  // Stored under a new name, the marquee's offset comes back as the same hundredths.
  host_.marquees = {marquee};
  // Twice the size that was read. The width stored below must still be 2.00 inches, so it cannot
  // come from this field.
  host_.marquees[0].SizeX = 4.0;
  host_.marquees[0].SizeY = 6.0;
  SettingInfo info{};
  CopyBounded(info.name, "Stored");
  // Only its address matters: it makes a control pointer that is not null, and the fake host never
  // looks behind it.
  int marker = 0;
  ASSERT_TRUE(store.StoreSetting(&info, &main, &main, &size, &whole,
                                 reinterpret_cast<CMarqCtl*>(&marker), kStoreMakeCurrent))
      << store.GetLastSettingError();
  // Number 1 is taken by the sample, so the new setting becomes 2, and kStoreMakeCurrent also
  // applies it.
  EXPECT_EQ(info.id, 2);
  EXPECT_EQ(store.SettingId(), 2u);
  const std::string stored = TempFolder::ReadFile(UserFile("0002.ssf"));
  EXPECT_EQ(Count(stored, Utf16("Name=\"Stored\"\r\n")), 1u);
  // The new setting takes the working entry's unit, millimetres: 0.29 inch is 7.36 mm.
  EXPECT_EQ(Count(stored, Utf16("Unit=0\r\n")), 1u);
  // 0.29 times 25.4 is 7.366, and the digits past the hundredths are cut off, not rounded up to
  // 737.
  EXPECT_EQ(Count(stored, Utf16("SizeScanOffsetWidth=736\r\n")), 1u);
  // 2.00 inches are 50.80 mm.
  EXPECT_EQ(Count(stored, Utf16("SizeScanAreaWidth=5080\r\n")), 1u);
  EXPECT_EQ(Count(stored, Utf16("DocumentSource=1\r\n")), 1u);
}

// With a setting file named on the command line the store works on that file alone. If it does not
// exist it is made from the working entry, and if it does the host is told so.
TEST_F(NamedStore, CommandLineFileStartsAsACopyOfTheWorkingEntryOrIsKept) {
  TempFolder::WriteFile(module_ / "0000.ssf", SettingFileBytes(Header("Default") + kScan));
  const std::string path = module_ / "job.ssf";
  host_.commandLine = SettingFileOption{true, true, path};
  {
    CSSFRegWrapper& store = Start();
    EXPECT_FALSE(host_.fileExisted);
    EXPECT_EQ(TempFolder::ReadFile(path), TempFolder::ReadFile(UserFile("0000.ssf")));
    SettingInfo info{};
    ASSERT_TRUE(store.GetCurrentSettingInfo(&info));
    EXPECT_STREQ(info.name, "Default");
    // Starts at 5 so that the expected 0 has to be written by the call.
    uint16_t count = 5;
    ASSERT_TRUE(store.GetSettingList(&count, nullptr));
    EXPECT_EQ(count, 0);  // one file alone: nothing to choose from
    EXPECT_FALSE(store.ApplySetting(1, 0));
  }
  // The old store is gone before the new one starts, and job.ssf now exists, so this time the file
  // is kept.
  store_.reset();
  Start();
  EXPECT_TRUE(host_.fileExisted);
}

TEST_F(NamedStore, ResettingOfficeRestoresTheModelsScanSectionsAndAFullFolderRefusesANewSetting) {
  TempFolder::WriteFile(module_ / "0000.ssf", SettingFileBytes(Header("Default") + kScan));
  TempFolder::WriteFile(UserFile("0000.ssf"), SettingFileBytes(kSampleSetting));
  CSSFRegWrapper& store = Start();
  // The user's entry is the sample, with a marquee, a filter and 300 dpi. Resetting office
  // replaces its scan part with the model default's.
  store.DeleteOffice(1);
  ASSERT_TRUE(store.SaveAll(1));
  const std::string entry = TempFolder::ReadFile(UserFile("0000.ssf"));
  // Once for each side, as in kScan.
  EXPECT_EQ(Count(entry, Utf16("Resolution=200\r\n")), 2u);
  EXPECT_EQ(Count(entry, Utf16("[Marquee0]")), 0u);
  EXPECT_EQ(Count(entry, Utf16("[UserDropout1]")), 0u);
  EXPECT_EQ(Count(entry, Utf16("[ConfigSettings]")), 1u);  // kept

  // Fills the list to its limit of 50 named settings.
  for (int n = 10; n < 60; ++n)
    TempFolder::WriteFile(UserFile("00" + std::to_string(n) + ".ssf"),
                          SettingFileBytes(Header("x") + kScan));
  store_.reset();
  CSSFRegWrapper& full = Start();
  ModeScanSettings main{};
  SourceSizeEntry size{};
  MarqueeRecord whole{};
  SettingInfo info{};
  CopyBounded(info.name, "One more");
  EXPECT_FALSE(full.StoreSetting(&info, &main, &main, &size, &whole, nullptr, kStoreMakeCurrent));
  // The same refusal the manager gives for a full list, reported here as a number; the working
  // entry stays selected.
  EXPECT_EQ(full.GetLastSettingError(), 7);
  SettingInfo current{};
  ASSERT_TRUE(full.GetCurrentSettingInfo(&current));
  EXPECT_EQ(current.id, 0);
}

// The default's unit of 1 is passed on to the new setting, so the lines checked below are in
// hundredths of an inch.
TEST_F(NamedStore, StoredMarqueesFollowThePreviewRotationAndAPathFolderKeepsItsPath) {
  TempFolder::WriteFile(module_ / "0000.ssf", SettingFileBytes(Header("Default", 1) + kScan));
  CSSFRegWrapper& store = Start();
  ASSERT_TRUE(store.SelectSettingGroup(2, 0));
  MarqueeRecord marquee{};
  marquee.Target.width = 2.0;
  marquee.Target.height = 3.0;
  marquee.OffsetX = 0.29;
  marquee.OffsetY = 0.5;
  marquee.SizeX = 4.0;
  marquee.SizeY = 6.0;
  host_.marquees = {marquee};
  host_.rotation = 90;
  ModeScanSettings main{};
  SourceSizeEntry size{};
  SettingInfo info{};
  CopyBounded(info.name, "Turned");
  int marker = 0;
  ASSERT_TRUE(store.StoreSetting(&info, &main, &main, &size, &marquee,
                                 reinterpret_cast<CMarqCtl*>(&marker), kStoreMakeCurrent))
      << store.GetLastSettingError();
  const std::string stored = TempFolder::ReadFile(UserFile("0001.ssf"));
  // At 90 degrees width and height change places: the target of 2 by 3 inches is stored as 300
  // wide and 200 high. The old vertical offset 0.50 becomes the horizontal one, and the new
  // vertical offset is measured from the other edge: 4.00 - 0.29 - 2.00 = 1.71.
  for (const char* line : {"SizeScanAreaWidth=300\r\n", "SizeScanAreaHeight=200\r\n",
                           "SizeScanOffsetWidth=50\r\n", "SizeScanOffsetHeight=171\r\n"})
    EXPECT_EQ(Count(stored, Utf16(line)), 1u) << line;

  // A folder chosen as a path is stored as the user's own folder with that path.
  FileSaveRecord save{};
  ASSERT_TRUE(store.GetFileSaveSettings(&save));
  // Choice 4 in the record becomes FolderPresetIndex=2 in the file, with the path in a line of its
  // own.
  save.selectedFolder = 4;
  CopyBounded(save.location, module_.Path());
  ASSERT_TRUE(store.SetFileSaveSettings(&save, 0, 0));
  ASSERT_TRUE(store.SaveAll(1));
  const std::string entry = TempFolder::ReadFile(UserFile("0000.ssf"));
  EXPECT_EQ(Count(entry, Utf16("FolderPresetIndex=2\r\n")), 1u);
  EXPECT_EQ(Count(entry, Utf16("FolderAbsolutePath=\"" + module_.Path() + "\"\r\n")), 1u);
}

// The search goes through the listed filters in order and compares name, kind and ranges. Without
// a match the sample's filter is put under the temporary name, and an entry that already has this
// name is overwritten instead of a second one being added.
TEST_F(NamedStore, AppliedUserFilterFindsItsMatchAndReusesTheTemporaryEntry) {
  // The sample carries "Stamp", a subject-colour drop-out with one range: 1, 10 to 40, -5, 60.
  struct Listed {
    const char* name;
    uint32_t subject;
    int32_t rangeMin;
  };
  // Has to outlive the table below, which keeps a bare pointer to its characters.
  const std::string temp = host_.strings[5111].substr(0, 32);
  // In the first case only the lower bound 10 matches the sample, so the search must go on past
  // the entry with 0, and nothing is added. In the second case the entry at index 1 starts with a
  // lower bound of 0 and ends with the sample's 10, while the count stays at 2.
  const struct {
    const char* what;
    std::vector<Listed> listed;
    uint32_t count;    // filters listed afterwards
    size_t tempIndex;  // where the sample's filter then stands under the temporary name
  } cases[] = {
      {"same name and kind, other colours, then the match",
       {{"Stamp", 1, 0}, {"Stamp", 1, 10}},
       2,
       SIZE_MAX},
      {"a filter of the other kind ends the search; the temporary entry after it is reused",
       {{"Stamp", 0, 10}, {temp.c_str(), 1, 0}},
       2,
       1},
  };
  TempFolder::WriteFile(module_ / "0000.ssf", SettingFileBytes(Header("Default") + kScan));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The model stays the same from case to case, so the lists are not empty at the second start;
    // the setters below overwrite them.
    store_.reset();
    TempFolder::WriteFile(UserFile("0001.ssf"), SettingFileBytes(kSampleSetting));
    CSSFRegWrapper& store = Start();
    ColorFilterParam params[5][5]{};
    UserColorFilter table[5]{};
    for (size_t i = 0; i < c.listed.size(); ++i) {
      // Each filter points to a row of its own, so that the ranges do not mix.
      table[i].params = params[i];
      CopyBounded(table[i].name, c.listed[i].name);
      table[i].subjectColorSelect = c.listed[i].subject;
      table[i].paramCount = 1;
      params[i][0] = ColorFilterParam{1, c.listed[i].rangeMin, 40, -5, 60};
    }
    const auto listed = static_cast<uint32_t>(c.listed.size());
    ASSERT_TRUE(store.SetUserDropOutCount(listed));
    ASSERT_TRUE(store.SetUserDropOut(static_cast<int32_t>(listed), table));

    ASSERT_TRUE(store.ApplySetting(1, 1)) << store.GetLastSettingError();
    uint32_t count = 0;
    ASSERT_TRUE(store.GetUserDropOutCount(&count));
    EXPECT_EQ(count, c.count);
    UserColorFilter read[5]{};
    ColorFilterParam readParams[5][5]{};
    // The reading side needs its rows attached as well, before the call writes through them.
    for (int i = 0; i < 5; ++i) read[i].params = readParams[i];
    ASSERT_TRUE(store.GetUserDropOut(static_cast<int32_t>(count), read));
    if (c.tempIndex != SIZE_MAX) {
      EXPECT_EQ(std::string(read[c.tempIndex].name), temp);
      EXPECT_EQ(readParams[c.tempIndex][0].rangeMin, 10);
    }
  }
}

// Position 1 holds id 3, 3 and 4 in the three lists. The host has to be asked with these ids;
// positions passed on by mistake would show as 1, 1, 1.
TEST_F(NamedStore, TheLargestAreaIsAskedForTheChosenItemsNotTheirPositions) {
  TempFolder::WriteFile(module_ / "0000.ssf", SettingFileBytes(Header("Default") + kScan));
  host_.lists[SettingsList::DocumentType] = {FakeSettingsHost::Item(0), FakeSettingsHost::Item(3)};
  host_.lists[SettingsList::DocumentSource] = {FakeSettingsHost::Item(0),
                                               FakeSettingsHost::Item(3)};
  host_.lists[SettingsList::FilmType] = {FakeSettingsHost::Item(0), FakeSettingsHost::Item(4)};
  CSSFRegWrapper& store = Start();
  ModeScanSettings main{};
  main.documentType = main.documentSource = main.filmType = 1;
  SourceSizeEntry largest{};
  // This id stands for the largest size, whose measures the store gets by asking the host.
  largest.sizeId = 0xFFFE;
  MarqueeRecord whole{};
  SettingInfo info{};
  CopyBounded(info.name, "Largest");
  // With no flag set the setting is stored without being asked to become the current one.
  ASSERT_TRUE(store.StoreSetting(&info, &main, &main, &largest, &whole, nullptr, 0))
      << store.GetLastSettingError();
  EXPECT_EQ(host_.areaAsked, (std::vector<uint32_t>{3, 3, 4}));
}

TEST_F(NamedStore, AStoredUserFilterKeepsItsRangesAndIsFoundAgainWhenApplied) {
  // The filter's only colour range is the fourth of five; it goes to the section of that number,
  // which reading gives back as the range's id.
  TempFolder::WriteFile(module_ / "0000.ssf", SettingFileBytes(Header("Default") + kScan));
  host_.builtInDropOuts = {FakeSettingsHost::Choice(0, "None")};
  // The range has id 3 but stands first in the array, so numbering sections by array position
  // would give 0.
  ColorFilterParam ranges[5] = {{3, 10, 40, -5, 60}};
  host_.userDropOuts = {UserColorFilter{0, 1, "Stamp", 1, ranges}};
  CSSFRegWrapper& store = Start();
  ModeScanSettings main{};
  main.resolution = 300;
  // These three fields together choose a user filter: the mark 65535, the position after the
  // single built-in choice, and the name.
  main.dropOut = 65535;
  main.dropOutPosition = 1;
  CopyBounded(main.dropOutName, "Stamp");
  SourceSizeEntry size{};
  MarqueeRecord whole{};
  SettingInfo info{};
  CopyBounded(info.name, "With stamp");
  ASSERT_TRUE(store.StoreSetting(&info, &main, &main, &size, &whole, nullptr, kStoreMakeCurrent))
      << store.GetLastSettingError();
  const std::string stored = TempFolder::ReadFile(UserFile("0001.ssf"));
  // The same record is passed for both sides, so the index and the filter's section each appear
  // once per side.
  EXPECT_EQ(Count(stored, Utf16("DropoutIndex=-2\r\n")), 2u);
  EXPECT_EQ(Count(stored, Utf16("[UserDropout3]\r\n")), 1u);
  EXPECT_EQ(Count(stored, Utf16("[UserDropout_Dual3]\r\n")), 1u);
  EXPECT_EQ(Count(stored, Utf16("[UserDropout0]")), 0u);

  // Reading back gives range 3 again, which matches the host's own "Stamp". With another number
  // the match would fail and a temporary filter would join the list.
  ASSERT_TRUE(store.ApplySetting(static_cast<uint16_t>(info.id), 0)) << store.GetLastSettingError();
  ASSERT_EQ(host_.userDropOuts.size(), 1u) << "no temporary filter beside its own";
  EXPECT_STREQ(host_.userDropOuts[0].name, "Stamp");
}

TEST_F(NamedStore, AnAppliedSizeMatchesAnOfficeSizeOnlyWithinAHundredthOfAnInch) {
  // The sample's "Card" is 4.00 x 6.00 inches.
  TempFolder::WriteFile(module_ / "0000.ssf", SettingFileBytes(Header("Default") + kScan));
  TempFolder::WriteFile(UserFile("0001.ssf"), SettingFileBytes(kSampleSetting));
  CSSFRegWrapper& store = Start();
  // 4.01 is 0.01 inch away from the sample's 4.00 and counts as the same size; 4.02 does not,
  // although name and height agree.
  const struct {
    const char* width;
    bool added;
  } cases[] = {{"4.01", false}, {"4.02", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    SourceSizeEntry listed{};
    listed.sizeId = 0xFFFF;
    CopyBounded(listed.name, "Card");
    CopyBounded(listed.widthInch, c.width);
    CopyBounded(listed.heightInch, "6.00");
    // Each case puts the list back to this one entry, so the count afterwards depends on this case
    // alone.
    ASSERT_TRUE(store.SetSourceSize(64, 1, &listed));
    ASSERT_TRUE(store.SetSourceSizeCount(64, 1));
    ASSERT_TRUE(store.ApplySetting(1, 0)) << store.GetLastSettingError();
    uint32_t count = 0;
    ASSERT_TRUE(store.GetSourceSizeCount(64, &count));
    ASSERT_EQ(count, c.added ? 2u : 1u);
    if (c.added) {
      SourceSizeEntry sizes[2]{};
      ASSERT_TRUE(store.GetSourceSize(64, 2, sizes));
      // The entry that was there keeps its place and its width; the setting's own size goes behind
      // it.
      EXPECT_STREQ(sizes[0].widthInch, c.width);
      EXPECT_STREQ(sizes[1].widthInch, "4.00");
    }
  }
}

// Copying must keep the number of the filter's section, because that number is the range's id when
// the copy is read and compared with the user's filters.
TEST_F(NamedStore, ASettingCopiedToTheWorkingEntryKeepsItsFilterRanges) {
  // The sample's "Stamp" has its one range in section 1.
  TempFolder::WriteFile(module_ / "0000.ssf", SettingFileBytes(Header("Default") + kScan));
  TempFolder::WriteFile(UserFile("0001.ssf"), SettingFileBytes(kSampleSetting));
  CSSFRegWrapper& store = Start();
  ColorFilterParam ranges[5] = {{1, 10, 40, -5, 60}};
  UserColorFilter stamp{0, 1, "Stamp", 1, ranges};
  ASSERT_TRUE(store.SetUserDropOutCount(1));
  ASSERT_TRUE(store.SetUserDropOut(1, &stamp));
  ASSERT_TRUE(store.ApplySetting(1, 1));
  // From here on the working entry carries the sample's values, its filter section included.
  ASSERT_TRUE(store.CopySettingToCurrent());
  // Number 0 applies the working entry itself, so this time the copy's filter is the one looked
  // up. A lost range number would add a temporary filter and make the count 2.
  ASSERT_TRUE(store.ApplySetting(0, 1)) << store.GetLastSettingError();
  uint32_t count = 0;
  ASSERT_TRUE(store.GetUserDropOutCount(&count));
  EXPECT_EQ(count, 1u) << "the copy still matches its own filter";
  ASSERT_TRUE(store.SaveAll(1));
  const std::string entry = TempFolder::ReadFile(UserFile("0000.ssf"));
  // Still section 1 after the save, not numbered again from 0.
  EXPECT_EQ(Count(entry, Utf16("[UserDropout1]\r\n")), 1u);
  EXPECT_EQ(Count(entry, Utf16("[UserDropout0]")), 0u);
}
