// Setting files on disk: reading a sample into section images, the header rules, the folder of
// named settings and saves that never lose the old file.

#include <gtest/gtest.h>

#include <string>

#include "settings/fake_host.h"
#include "settings/files/ssf_manager.h"
#include "settings/sample_setting.h"
#include "support/temp_folder.h"

namespace {

const ModelDefaults kDefaults{13, 1, 0, 0};

// The smallest header these tests open. The Unit line has to be there, since a header without one
// is refused as kSsfMissing.
std::string Header(const std::string& name) {
  return "[Header]\r\nType=\"VKUSF\"\r\nVersion=220\r\nName=\"" + name + "\"\r\nUnit=0\r\n";
}

/// The user's folder of one test model, emptied before and after.
class ModelFolder {
 public:
  // The path is asked for a second time after the tree is removed, because Write needs the folder
  // to exist and nothing else in this class makes it. Clearing it first keeps files of an
  // interrupted run out of the counts.
  explicit ModelFolder(const char* product) : product_(product) {
    path_ = CSSFManager::ModelFolder(product);
    TempFolder::RemoveTree(path_);
    path_ = CSSFManager::ModelFolder(product);
  }
  ~ModelFolder() { TempFolder::RemoveTree(path_); }
  const std::string& Path() const { return path_; }
  // The path and the name are joined as they are, so path_ has to end in a separator.
  void Write(const std::string& name, const std::string& text) const {
    TempFolder::WriteFile(path_ + name, SettingFileBytes(text));
  }

 private:
  std::string product_;
  std::string path_;
};

}  // namespace

// Reads each kind of section once from the sample and then saves without a change. The last check
// compares whole files, so the order of sections, the spacing and the line ends have to survive
// too.
TEST(SettingFiles, SampleReadsIntoSectionImagesAndSavesToTheSameBytes) {
  FakeSettingsHost host;
  TempFolder temp;
  const std::string path = temp / "sample.ssf";
  const std::string bytes = SettingFileBytes(kSampleSetting);
  TempFolder::WriteFile(path, bytes);
  CSSFManager manager("VK7101", 0x411, &kDefaults);  // the sample names neither
  ASSERT_EQ(manager.OpenFile(0, path.c_str()), kSsfOk);

  ScanSectionImage main{}, dual{};
  ASSERT_EQ(manager.ReadScanSection(&main, 0), kSsfOk);
  // The unary plus turns the field into a plain int value, so the check does not bind a reference
  // to the field and prints a number even for a char-sized one.
  EXPECT_EQ(+main.documentSource, 1);
  // A preset of -1 goes with a size given by name and measures. The width of 400 is in hundredths:
  // 4.00 inches.
  EXPECT_EQ(+main.sizePreset, -1);
  EXPECT_STREQ(main.sizeName, "Card");
  EXPECT_EQ(+main.pageWidth, 400);
  EXPECT_EQ(+main.imageType, 2);
  EXPECT_EQ(+main.resolution, 300);
  // An index of -2 points to a user filter, which is then known by its name, "Stamp".
  EXPECT_EQ(+main.dropoutIndex, -2);
  EXPECT_STREQ(main.dropoutFilterName, "Stamp");
  EXPECT_EQ(+main.userDropoutCount, 1);
  EXPECT_EQ(+main.marqueeCount, 1);
  EXPECT_EQ(+main.threshold, 110);
  EXPECT_EQ(+main.speedPriority, 1);
  EXPECT_EQ(+main.edgeFill, 1);
  EXPECT_EQ(+main.rotation, 4);
  ASSERT_EQ(manager.ReadScanSection(&dual, 1), kSsfOk);
  EXPECT_EQ(+dual.imageType, 3);
  EXPECT_EQ(+dual.resolution, 200);
  EXPECT_EQ(+dual.documentSource, 1);  // main only: the model's default

  FilterSectionImage filter{};
  ASSERT_EQ(manager.ReadUserDropoutSections(&filter, 0, 0), kSsfOk);
  // The number in the section's name, [UserDropout1], which is not the index 0 it was asked by.
  EXPECT_EQ(+filter.sectionNumber, 1);
  EXPECT_EQ(+filter.rangeMax, 40);
  EXPECT_EQ(+filter.sensitivity, -5);
  EXPECT_EQ(manager.ReadUserDropoutSections(&filter, 0, 1), kSsfNoSectionItems);

  MarqueeSectionImage marquee{};
  ASSERT_EQ(manager.ReadMarqueeSection(&marquee, 0, 0), kSsfOk);
  EXPECT_EQ(+marquee.offsetX, 29);
  EXPECT_EQ(+marquee.areaHeight, 300);
  // The second side's marquee brings its own threshold but no area, so its width stays 0.
  ASSERT_EQ(manager.ReadMarqueeSection(&marquee, 1, 0), kSsfOk);
  EXPECT_EQ(+marquee.threshold, 90);
  EXPECT_EQ(+marquee.areaWidth, 0);

  ConfigSectionImage config{};
  ASSERT_EQ(manager.ReadConfigSection(&config), kSsfOk);
  EXPECT_EQ(+config.displayGamma, 18);
  EXPECT_EQ(+config.exposureLevel, 4);
  EXPECT_EQ(+config.edgeFillTop, 29);
  EXPECT_EQ(+config.edgeFillBottom, 6);
  EXPECT_EQ(+config.edgeFillLeft, 2);

  FileSaveSectionImage save{}, saveDual{};
  ASSERT_EQ(manager.ReadFileSaveSection(&save, 0), kSsfOk);
  EXPECT_STREQ(save.namePrefix, "doc");
  EXPECT_EQ(+save.useDate, 0);
  EXPECT_EQ(+save.useTime, 1);
  EXPECT_EQ(+save.counterDigits, 3);
  EXPECT_EQ(+save.counterStart, 7);
  EXPECT_EQ(+save.format, 2);
  ASSERT_EQ(manager.ReadFileSaveSection(&saveDual, 1), kSsfOk);
  EXPECT_EQ(+saveDual.folderPreset, 1);
  EXPECT_STREQ(saveDual.namePrefix, "img");
  EXPECT_EQ(+saveDual.format, 4);
  JpegSectionImage jpeg{};
  ASSERT_EQ(manager.ReadJpegSection(&jpeg), kSsfOk);
  EXPECT_EQ(+jpeg.quality, 70);
  PdfSectionImage pdf{};
  ASSERT_EQ(manager.ReadPdfSection(&pdf), kSsfOk);
  EXPECT_EQ(+pdf.recognitionLanguage, 0x411);

  ASSERT_EQ(manager.SaveCurrentSetting(), kSsfOk);
  EXPECT_EQ(TempFolder::ReadFile(path), bytes);
}

// Changes one line of the sample at a time. Header faults already stop OpenFile, while faults in
// the scan section show only when that section is read.
TEST(SettingFiles, HeaderAndSectionRulesOfTheSampleVariants) {
  FakeSettingsHost host;
  TempFolder temp;
  const std::string path = temp / "variant.ssf";
  // With mark false, substr(2) cuts off the byte order mark that SettingFileBytes puts first. The
  // 65-letter name is refused for its length, and the product id for differing from the manager's
  // "VK7101".
  struct Case {
    std::string text;
    bool mark;
    int32_t open;
  } cases[] = {
      {kSampleSetting, false, kSsfBadArgument},
      {SampleWith("Version=220", "Version=221"), true, kSsfNotAllowed},
      {SampleWith("Unit=1", ""), true, kSsfMissing},
      {SampleWith("Name=\"Sample\"", "Name=\"" + std::string(65, 'n') + "\""), true,
       kSsfBadArgument},
      {SampleWith("Name=\"Sample\"", "Name=\"Sample\"\r\nProductID=\"VK0002\""), true,
       kSsfNotAllowed},
  };
  for (const Case& c : cases) {
    TempFolder::WriteFile(path,
                          c.mark ? SettingFileBytes(c.text) : SettingFileBytes(c.text).substr(2));
    CSSFManager manager("VK7101", 0x409, &kDefaults);
    EXPECT_EQ(manager.OpenFile(0, path.c_str()), c.open);
  }
  // Spaces around the equals sign are accepted. "+300" does not count as a number and reads as a
  // missing value, while 1500 is a number outside what is allowed.
  struct Scan {
    std::string line;
    int32_t code;
    int16_t brightness;
  } scans[] = {{"Resolution = 300", kSsfOk, -20},
               {"Resolution=+300", kSsfMissing, 0},
               {"Resolution=1500", kSsfNotAllowed, 0}};
  for (const Scan& s : scans) {
    TempFolder::WriteFile(path, SettingFileBytes(SampleWith("Resolution=300", s.line)));
    CSSFManager manager("VK7101", 0x409, &kDefaults);
    ASSERT_EQ(manager.OpenFile(0, path.c_str()), kSsfOk);
    ScanSectionImage image{};
    // The file never holds 77, so an output left alone can be told from one that was cleared or
    // filled.
    image.resolution = 77;
    EXPECT_EQ(manager.ReadScanSection(&image, 0), s.code) << s.line;
    if (s.code == kSsfOk) {
      EXPECT_EQ(+image.resolution, 300);
    } else {
      EXPECT_EQ(+image.resolution, 77);  // a refused section leaves the output alone
    }
  }
  // Brightness is treated more gently than resolution: 150 is out of range, but the section still
  // reads and the value becomes 0.
  TempFolder::WriteFile(path, SettingFileBytes(SampleWith("Brightness=-20", "Brightness=150")));
  CSSFManager manager("VK7101", 0x409, &kDefaults);
  ASSERT_EQ(manager.OpenFile(0, path.c_str()), kSsfOk);
  ScanSectionImage image{};
  ASSERT_EQ(manager.ReadScanSection(&image, 0), kSsfOk);
  EXPECT_EQ(+image.brightness, 0);
}

// Of the six files only 0001 and 0003 are listed. 0000 is the current entry, "12" has too few
// digits, "abcd" has none, and 9001 is a preset's number.
TEST(SettingFiles, FolderListsNumberedSettingsAndCreatesTheNextNumber) {
  FakeSettingsHost host;
  ModelFolder folder("VKF401");
  ASSERT_FALSE(folder.Path().empty());
  folder.Write("0000.ssf", Header("Current Setting"));
  folder.Write("0001.ssf", Header("a"));
  folder.Write("0003.ssf", Header("B"));
  folder.Write("12.ssf", Header("twelve"));
  folder.Write("abcd.ssf", Header("letters"));
  folder.Write("9001.ssf", Header("preset"));
  CSSFManager manager("VKF401", 0x409, &kDefaults);
  ASSERT_EQ(manager.OpenFile(1, ""), kSsfOk);
  uint16_t count = 0;
  // Without a list the call only reports the count, which the caller then uses to size the array.
  ASSERT_EQ(manager.GetSettingList(&count, nullptr), kSsfOk);
  ASSERT_EQ(count, 2);
  SettingInfo list[2]{};
  uint16_t small = 1;
  // Room for one of two settings is an error; the list is not cut short.
  EXPECT_EQ(manager.GetSettingList(&small, list), kSsfBadArgument);
  ASSERT_EQ(manager.GetSettingList(&count, list), kSsfOk);
  // The order is not by number: "B" (3) comes before "a" (1), as it does when capitals sort before
  // small letters.
  EXPECT_STREQ(list[0].name, "B");
  EXPECT_EQ(list[0].id, 3);
  EXPECT_STREQ(list[1].name, "a");
  EXPECT_EQ(manager.SelectSettingById(12, 0), kSsfNoSuchSetting);
  EXPECT_TRUE(manager.IsCurrentSettingSelected());

  // 0xFFFF asks for a new setting. It gets the lowest free number, 2 between 1 and 3, and its file
  // is on disk before any save.
  ASSERT_EQ(manager.SelectSettingById(0xFFFF, 0), kSsfOk);
  EXPECT_TRUE(TempFolder::Exists(folder.Path() + "0002.ssf"));
  ASSERT_EQ(manager.SetSettingHeader("New", 0), kSsfOk);
  ASSERT_EQ(manager.SaveCurrentSetting(), kSsfOk);
  ASSERT_EQ(manager.GetSettingList(&count, nullptr), kSsfOk);
  EXPECT_EQ(count, 3);

  // Deleting removes the file and makes the entry current.
  ASSERT_EQ(manager.SelectSettingById(1, 0), kSsfOk);
  ASSERT_EQ(manager.DeleteCurrentSetting(), kSsfOk);
  EXPECT_FALSE(TempFolder::Exists(folder.Path() + "0001.ssf"));
  EXPECT_TRUE(manager.IsCurrentSettingSelected());

  // Adds 50 files, 0010 to 0059, to the 0002 and 0003 still in the folder. That makes 52, of which
  // the list takes 50.
  for (int n = 10; n < 60; ++n) folder.Write("00" + std::to_string(n) + ".ssf", Header("x"));
  // A fresh manager is needed because these files were written without the first one knowing of
  // them.
  CSSFManager full("VKF401", 0x409, &kDefaults);
  ASSERT_EQ(full.OpenFile(1, ""), kSsfOk);
  ASSERT_EQ(full.GetSettingList(&count, nullptr), kSsfOk);
  EXPECT_EQ(count, 50);
  // The limit is on the length of the list; plenty of numbers are still free.
  EXPECT_EQ(full.SelectSettingById(0xFFFF, 0), kSsfListFull);
}

TEST(SettingFiles, AFailedSaveLeavesTheOldFileAndItsSetting) {
  FakeSettingsHost host;
  ModelFolder folder("VKF402");
  folder.Write("0000.ssf", Header("Current Setting"));
  folder.Write("0001.ssf", Header("Kept") + "[ScanSettings]\r\nResolution=300\r\n");
  const std::string before = TempFolder::ReadFile(folder.Path() + "0001.ssf");
  CSSFManager manager("VKF402", 0x409, &kDefaults);
  ASSERT_EQ(manager.OpenFile(1, ""), kSsfOk);
  ASSERT_EQ(manager.SelectSettingById(1, 0), kSsfOk);
  // Changes the setting in memory only, so that the save below has something to write.
  ASSERT_EQ(manager.Current()->SetInt(kKeyResolution, 0, 0, 600), kSsfOk);
  // The new file cannot be made beside the old one.
  TempFolder::MakeFolder(folder.Path() + "0001.ssf.new");
  // A save writes "0001.ssf.new" first. The folder of that name makes this step fail before the
  // old file is touched.
  EXPECT_EQ(manager.SaveCurrentSetting(), kSsfWriteFailed);
  EXPECT_EQ(TempFolder::ReadFile(folder.Path() + "0001.ssf"), before);
  int32_t resolution = 0;
  ASSERT_EQ(manager.Current()->GetInt(kKeyResolution, 0, 0, &resolution), kSsfOk);
  EXPECT_EQ(resolution, 300);  // the first item still reads
  ASSERT_EQ(manager.ReloadCurrentSetting(), kSsfOk);
  uint16_t count = 0;
  ASSERT_EQ(manager.GetSettingList(&count, nullptr), kSsfOk);
  EXPECT_EQ(count, 1);
  // A new setting whose save fails leaves no stub behind.
  ASSERT_EQ(manager.SelectSettingById(0xFFFF, 0), kSsfOk);
  TempFolder::MakeFolder(folder.Path() + "0002.ssf.new");
  // Selecting 0xFFFF has already created 0002.ssf, so the failed first save has to delete it
  // again, and the selection goes back to the current entry.
  EXPECT_EQ(manager.SaveCurrentSetting(), kSsfWriteFailed);
  EXPECT_FALSE(TempFolder::Exists(folder.Path() + "0002.ssf"));
  EXPECT_TRUE(manager.IsCurrentSettingSelected());
}

// A writer given the values the named setting already has reports 0 and leaves it selected. A
// different value goes to the current entry, which then becomes the selected one, and the named
// file is not rewritten.
TEST(SettingFiles, WritersCompareWithTheNamedSettingAndChangeOnlyTheEntry) {
  FakeSettingsHost host;
  ModelFolder folder("VKF403");
  folder.Write("0000.ssf", Header("Current Setting"));
  folder.Write("0004.ssf", Header("Named") +
                               "[ConfigSettings]\r\nDisplayGamma=18\r\n"
                               "[FileSaveSettings]\r\nFolderPresetIndex=0\r\nNameUseDate=1\r\n"
                               "NameUseCounter=0\r\nFormatType=4\r\n");
  CSSFManager manager("VKF403", 0x409, &kDefaults);
  ASSERT_EQ(manager.OpenFile(1, ""), kSsfOk);
  ASSERT_EQ(manager.SelectSettingById(4, 0), kSsfOk);
  ConfigSectionImage config{};
  ASSERT_EQ(manager.ReadConfigSection(&config), kSsfOk);
  EXPECT_EQ(+config.edgeFillTop, 100);  // missing: the millimetre fallback
  int32_t changed = -1;
  // The image still holds the fallback of 100 for a key the file lacks. Writing it back must count
  // as equal, or merely reading and storing would lose the named setting.
  ASSERT_EQ(manager.WriteConfigSection(&config, &changed), kSsfOk);
  EXPECT_EQ(changed, 0);
  EXPECT_FALSE(manager.IsCurrentSettingSelected());
  config.vbi = 1;
  ASSERT_EQ(manager.WriteConfigSection(&config, &changed), kSsfOk);
  EXPECT_EQ(changed, 1);
  EXPECT_TRUE(manager.IsCurrentSettingSelected());
  ASSERT_EQ(manager.ReadConfigSection(&config), kSsfOk);
  EXPECT_EQ(+config.vbi, 1);
  // Options of a format neither output uses go to the entry alone.
  ASSERT_EQ(manager.SelectSettingById(4, 0), kSsfOk);
  // Sets the second side's format to 4, the same as the main one in the file. Neither output is
  // then JPEG, which is format 2.
  manager.Current()->SetInt(kKeyFormatType, 1, 0, 4);
  JpegSectionImage jpeg{50, 0, 0};
  ASSERT_EQ(manager.WriteJpegSection(&jpeg, 0, &changed), kSsfOk);
  EXPECT_FALSE(manager.Current()->HasSection(kSsfJpeg));
  EXPECT_TRUE(manager.Entry()->HasSection(kSsfJpeg));
}
