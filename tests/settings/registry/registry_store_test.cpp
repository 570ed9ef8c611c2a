// The registry groups: values that survive a restart, defaults for missing or wrong values, and
// the deletion of groups.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records/codes.h"
#include "settings/fake_host.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "support/private_registry.h"
#include "vkui/imagecontrol.h"

namespace {

// Both key paths of the fixture use this subkey, one under the machine root and one under the user
// root. Tests that prepare or check values behind the store's back have to build their keys from
// it through Key, or they look in a different place than the store does.
const char kModel[] = "Software\\ORVEX\\ORVEX Scan\\VK7101";

// googletest builds a new fixture object for each test, so host answers and key paths changed by
// one test do not reach the next. The registry member is declared first, so it is constructed
// before the host and the paths and destroyed after them.
class RegistryStore : public ::testing::Test {
 protected:
  // The members already exist when this body runs, so the host can be filled here. The two unit
  // names appear both as strings and as entries of the unit list. The list order matters to the
  // tests: unit 1 is at position 0 and unit 2 at position 1.
  RegistryStore() {
    CopyBounded(machine_.path, kModel);
    machine_.root = HKEY_LOCAL_MACHINE;
    CopyBounded(user_.path, kModel);
    user_.root = HKEY_CURRENT_USER;
    host_.strings[3250] = "2";
    host_.strings[3251] = "mm,1";
    host_.strings[3252] = "inch,0";
    host_.units = {ValueItem{1, 0, 1, "mm"}, ValueItem{1, 0, 2, "inch"}};
  }
  // Builds a new store over the same two paths, so a test can call it again to read the registry
  // without what an earlier store had in memory.
  std::unique_ptr<CSSFRegWrapper> Store() {
    // Machine first, user second. The array ends with this call, so its address must not be kept
    // by the store. The paths it points to are fixture members and outlive a store held in a test
    // body.
    RegistryKeyPath* keys[2] = {&machine_, &user_};
    return std::make_unique<CSSFRegWrapper>(keys, "Host App");
  }
  std::string Key(const std::string& sub) const { return std::string(kModel) + "\\" + sub; }

  PrivateRegistry registry_;
  FakeSettingsHost host_;
  RegistryKeyPath machine_{};
  RegistryKeyPath user_{};
};

}  // namespace

TEST_F(RegistryStore, ConfigurationRepairsGammaKeepsTheDriveAndStoresEdgesAsShortTexts) {
  auto store = Store();
  ConfigurationRecord record{};
  EXPECT_FALSE(store->GetConfiguration(nullptr, &record));  // a first run: defaults, false
  EXPECT_EQ(record.gamma, 22u);
  EXPECT_EQ(record.previewUnits, 1u);
  EXPECT_DOUBLE_EQ(record.edgeFillLeft, 0.5);
  // Half a unit is written explicitly so that the text checked below does not depend on the
  // default.
  record.edgeFillLeft = 0.5;
  record.lampSelection = 1;
  CopyBounded(record.workPath, "E:\\Scans\\Deep\\Folder");
  ASSERT_TRUE(store->SetConfiguration(0xFFFFFFFF, &record));

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, Key("Configuration").c_str(), 0, KEY_READ, &key),
            ERROR_SUCCESS);
  // The zeroed buffer is larger than the value, so the text is terminated whatever was stored, and
  // size comes back as the stored byte count.
  char text[16] = {};
  DWORD size = sizeof text, type = 0;
  ASSERT_EQ(
      RegQueryValueExA(key, "EdgeFill Left", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
      ERROR_SUCCESS);
  RegCloseKey(key);
  // "0.5" and its terminator need 4 bytes, so a size of 8 shows that the text is stored at a fixed
  // length and not cut to what it uses.
  EXPECT_EQ(size, 8u);
  EXPECT_STREQ(text, "0.5");

  // 20 is a value the reader does not accept. It reports message 6130, hands out 22 and also
  // writes 22 back, which the direct registry read below confirms.
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, Key("Configuration"), "Gamma", 20);
  ConfigurationRecord read{};
  read.lampSelection = 0;
  ASSERT_TRUE(store->GetConfiguration(nullptr, &read));
  // The whole list is compared, so this also shows that the first read and the write before it
  // raised no message.
  EXPECT_EQ(host_.messages, std::vector<uint32_t>{6130});
  EXPECT_EQ(read.gamma, 22u);
  DWORD gamma = 0;
  ASSERT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, Key("Configuration"), "Gamma", &gamma));
  EXPECT_EQ(gamma, 22u);
  // What remains of the stored E:\Scans\Deep\Folder is the drive; the folder is replaced by the
  // fixed work folder name.
  EXPECT_STREQ(read.workPath, "E:\\ORVEXWorkTemp");
  // rfind with start position 0 can match at the beginning alone, which makes this a prefix test:
  // the work folder may go on after the common part.
  EXPECT_EQ(std::string(read.workFolder).rfind("E:\\ORVEXWorkTemp", 0), 0u);
  EXPECT_EQ(read.lampSelection, 0);           // written, never read back
  EXPECT_EQ(read.useCompressionTransfer, 0);  // a missing value turns it off
  // A text that does not fit its field is not read.
  PrivateRegistry::SetString(HKEY_CURRENT_USER, Key("Configuration"), "EdgeFill Top",
                             "0.123456789");
  // The text takes 12 bytes with its terminator, more than the 8 an edge is stored in, so the
  // field comes out as 1.0 and not as a shortened 0.12345.
  ASSERT_TRUE(store->GetConfiguration(nullptr, &read));
  EXPECT_DOUBLE_EQ(read.edgeFillTop, 1.0);
}

// The last argument of SetFileSaveSettings decides where a record goes: 1 writes it to the
// registry, 0 leaves it in the store's memory. Reads after the first answer from that memory, so a
// deferred change is visible to the store before it is visible in the registry.
TEST_F(RegistryStore, FileSaveIsReadOnceAndDeferredWritesStayInTheCache) {
  auto store = Store();
  FileSaveRecord record{};
  // False here means that nothing was stored, not that the record is unusable: the defaults have
  // been filled in, as the next checks show.
  EXPECT_FALSE(store->GetFileSaveSettings(&record));
  EXPECT_STREQ(record.naming.prefix, "img");
  EXPECT_STREQ(record.fileFormat, "Zqpdf.dll");
  EXPECT_EQ(record.naming.counterDigits, 4);
  ASSERT_TRUE(store->SetFileSaveSettings(&record, 0, 1));
  ASSERT_TRUE(store->GetFileSaveSettings(&record));
  CopyBounded(record.naming.prefix, "scan");
  ASSERT_TRUE(store->SetFileSaveSettings(&record, 0, 0));
  std::string stored;
  ASSERT_TRUE(
      PrivateRegistry::GetString(HKEY_CURRENT_USER, Key("File Save"), "File Name", &stored));
  // The registry still holds the prefix from the write with 1, although the store has already
  // accepted "scan".
  EXPECT_EQ(stored, "img");
  FileSaveRecord again{};
  ASSERT_TRUE(store->GetFileSaveSettings(&again));
  EXPECT_STREQ(again.naming.prefix, "scan");
  // A null record with 1 writes out what the store holds in memory, so the deferred "scan" reaches
  // the registry now.
  ASSERT_TRUE(store->SetFileSaveSettings(nullptr, 0, 1));
  ASSERT_TRUE(
      PrivateRegistry::GetString(HKEY_CURRENT_USER, Key("File Save"), "File Name", &stored));
  EXPECT_EQ(stored, "scan");
  // With a null record, 2 is refused where 1 was accepted just before.
  EXPECT_FALSE(store->SetFileSaveSettings(nullptr, 0, 2));
}

// A format manager whose pictures folder cannot be found: its check fills in the documents
// folder and reports kind 1, answering false as it does for every path it had to fill in.
class NoPicturesHost : public FakeSettingsHost {
 public:
  // The kind is both input and output: a caller asking for 3 keeps 3 and gets the desktop, while
  // another kind is changed to 1. The path must point to at least 260 characters, because the span
  // claims that much room whatever the caller really has.
  bool ValidateOutputFolder(uint32_t mode, char* path, uint32_t& kind) override {
    modes.push_back(mode);
    kind = kind == 3 ? 3 : 1;
    CopyBounded(std::span<char>(path, 260), kind == 3 ? "C:\\Desktop" : "C:\\Documents");
    return false;
  }
  // Logs the mode of each call in order, so a test can check both how often the check ran and in
  // which form.
  std::vector<uint32_t> modes;
};

TEST_F(RegistryStore, TheDefaultSelectedFolderIsTheKindTheFormatManagerFilledIn) {
  auto store = Store();
  // The store is not given this host. The check on its modes below passes only if constructing it
  // is enough to make the settings code call it in place of the fixture's host.
  NoPicturesHost host;
  FileSaveRecord record{};
  // The answer is true although the host answers false for both folders: a folder that had to be
  // filled in counts as a result here, not as a failure.
  ASSERT_TRUE(store->GetDefaultFileName(&record));
  EXPECT_STREQ(record.location, "C:\\Documents");
  // The 1 is the kind the host wrote back, so the selected folder agrees with the documents path
  // in location.
  EXPECT_EQ(record.selectedFolder, 1u);
  EXPECT_STREQ(record.otherLocation, "C:\\Desktop");
  EXPECT_EQ(host.modes, (std::vector<uint32_t>{1, 1}));  // the check that fills in a folder
}

// storedParts controls whether WritePdfOptions touches the stored password. The first write leaves
// it at 0 and must not disturb DATA1; the second sets it to 2 and must replace DATA1 with a
// scrambled text.
TEST_F(RegistryStore, PdfPasswordsAreStoredScrambledOnlyWhenTheWriterSaysSo) {
  auto store = Store();
  PdfOptions pdf{};
  ASSERT_TRUE(store->ReadPdfOptions(&pdf));
  EXPECT_EQ(pdf.paperSizeId, 9u);
  EXPECT_EQ(pdf.units, 0xFFFFFFFFu);
  // A recognisable text is put in first, so that a write which skips the password can be told from
  // one that stores an empty or scrambled one.
  PrivateRegistry::SetString(HKEY_CURRENT_USER, Key("FFmt\\PDF"), "DATA1", "kept");
  CopyBounded(pdf.openPassword, "al secret");
  store->WritePdfOptions(&pdf);  // stored parts 0
  std::string data;
  ASSERT_TRUE(PrivateRegistry::GetString(HKEY_CURRENT_USER, Key("FFmt\\PDF"), "DATA1", &data));
  EXPECT_EQ(data, "kept");
  pdf.storedParts = 2;
  pdf.denyPrinting = 1;
  store->WritePdfOptions(&pdf);
  ASSERT_TRUE(PrivateRegistry::GetString(HKEY_CURRENT_USER, Key("FFmt\\PDF"), "DATA1", &data));
  EXPECT_NE(data, "al secret");
  // "al secret" has 9 characters and the scrambled text has 9 too: scrambling changes characters,
  // not the length.
  EXPECT_EQ(data.size(), 9u);
  // A zero character would end the stored string early and lose the rest of the password, so the
  // scrambled text has to avoid it, along with line breaks.
  for (char c : data) EXPECT_TRUE(c != '\r' && c != '\n' && c != '\0');
  PdfOptions read{};
  ASSERT_TRUE(store->ReadPdfOptions(&read));
  EXPECT_STREQ(read.openPassword, "al secret");
  EXPECT_EQ(read.denyPrinting, 1);
  // Reading does not bring back the 2 that was used for writing. A caller that reads the options
  // and writes them again leaves the stored password alone unless it sets storedParts itself.
  EXPECT_EQ(read.storedParts, 0u);
  // Scrambling twice gives the text back; texts longer than the key are refused.
  char text[64] = "abc";
  // The text is changed in place. The same call serves for both directions, so there is no
  // separate function to undo it.
  ASSERT_TRUE(CRegistory::ScramblePdfPassword(text, CRegistory::PdfPasswordKey()));
  ASSERT_TRUE(CRegistory::ScramblePdfPassword(text, CRegistory::PdfPasswordKey()));
  EXPECT_STREQ(text, "abc");
  // 40 characters are more than the key covers. The terminator is set by hand because memset fills
  // characters alone.
  std::memset(text, 'x', 40);
  text[40] = '\0';
  EXPECT_FALSE(CRegistory::ScramblePdfPassword(text, CRegistory::PdfPasswordKey()));
}

// The registry holds ids, while the record holds positions in the lists the host offers now. Each
// stored value here exercises a different way of failing or succeeding to match: an unlisted id, a
// listed but disabled one, and a user filter found by its name.
TEST_F(RegistryStore, StoredIdsBecomePositionsOfTheCurrentLists) {
  host_.lists[SettingsList::DocumentType] = {FakeSettingsHost::Item(0), FakeSettingsHost::Item(1)};
  // Id 2 is in this list at position 1, but its last argument of 0 marks it as not enabled. The
  // position falls back to 0 and does not become 1.
  host_.lists[SettingsList::DocumentSource] = {
      FakeSettingsHost::Item(0), FakeSettingsHost::Item(2, "", 0), FakeSettingsHost::Item(3)};
  host_.builtInDropOuts = {FakeSettingsHost::Choice(0, "None"), FakeSettingsHost::Choice(1, "Red"),
                           FakeSettingsHost::Choice(2, "Green")};
  UserColorFilter first{0, 0, "First", 0, nullptr};
  UserColorFilter second{0, 1, "Second", 0, nullptr};
  host_.userDropOuts = {first, second};
  const std::string office = Key("Office");
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, office, "Document Type", 2);
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, office, "Document Source", 2);
  // 65535 stands for a user filter and does not say which one, so the name stored beside it has to
  // pick the entry.
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, office, "Drop Out", 65535);
  PrivateRegistry::SetString(HKEY_CURRENT_USER, office, "Drop Out Name", "Second");
  PrivateRegistry::SetString(HKEY_CURRENT_USER, office, "Target Name", std::string(300, 'n'));
  auto store = Store();
  ModeScanSettings record{};
  SourceSizeEntry size{};
  ASSERT_TRUE(store->GetOfficeSettings(&record, &size, nullptr, 0, 0));
  EXPECT_EQ(record.documentType, 1u);     // id 2 not listed: position 1
  EXPECT_EQ(record.documentSource, 0u);   // strict: the listed source is not enabled
  // Built-in filters take positions 0 to 2, "First" takes 3 and "Second" takes 4.
  EXPECT_EQ(record.dropOutPosition, 4u);  // three built-in filters, then the second user one
  EXPECT_EQ(record.dropOut, 65535u);
  EXPECT_STREQ(size.name, "");  // an over-long text is not read
  // With no user filter of that name left, 65535 cannot be resolved, and both the id and the name
  // fall back to the built-in filter with id 0.
  PrivateRegistry::SetString(HKEY_CURRENT_USER, office, "Drop Out Name", "Gone");
  ASSERT_TRUE(store->GetOfficeSettings(&record, &size, nullptr, 0, 0));
  EXPECT_EQ(record.dropOut, 0u);
  EXPECT_STREQ(record.dropOutName, "None");
}

// Texts and counts that are too large are cut to their room here, unlike the over-long "Target
// Name" of the Office group, which is not read at all. No millimetre size is stored, so the reader
// has to work it out from "Size X".
TEST_F(RegistryStore, MarqueeReadsScaleAsNumberAndFillsMissingMillimetres) {
  const std::string marquee = Key("Preview\\View 0\\Marquee 1");
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, marquee, "Scale", 150);
  PrivateRegistry::SetString(HKEY_CURRENT_USER, marquee, "Size X", "2.0");
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, marquee, "Tone Curve Master Count", 999);
  PrivateRegistry::SetString(HKEY_CURRENT_USER, marquee, "Tone Curve Name", std::string(40, 'c'));
  auto store = Store();
  MarqueeRecord record{};
  ASSERT_TRUE(store->GetViewMarqueeByNumber(0, 1, &record));
  EXPECT_EQ(std::string(record.Adjustments.toneCurveName), std::string(32, 'c'));  // cut
  EXPECT_DOUBLE_EQ(record.Scale, 150.0);
  EXPECT_EQ(record.ScaleShow, 150u);
  // 2.0 inches times 25.4 gives 50.8.
  EXPECT_DOUBLE_EQ(record.SizeMmX, 50.8);
  EXPECT_EQ(record.Adjustments.masterCurve.count, 16);  // bounded to the curve's room
  // Marquee 2 has no key under View 0, and the reader answers false instead of handing out a
  // default marquee.
  EXPECT_FALSE(store->GetViewMarqueeByNumber(0, 2, &record));
  // A fraction is used because a whole-number value such as the 150 above could not hold it; the
  // scale must survive being written and read back.
  record.Scale = 75.5;
  ASSERT_TRUE(store->SetViewMarqueeByNumber(3, 0, &record));
  MarqueeRecord again{};
  ASSERT_TRUE(store->GetViewMarqueeByNumber(3, 0, &again));
  EXPECT_DOUBLE_EQ(again.Scale, 75.5);
}

/// The auto-exposure mark where the plug-in and the tone library read it: byte 558 of the
/// tone-curve block that starts at the adjustments' curve name.
uint8_t MarkOf(const MarqueeRecord& r) {
  // The cast lays the block over the adjustments from the curve name onwards. It holds only while
  // the fields between the name and the mark keep their order, sizes and packing, so a layout
  // change there shows up as a failing mark.
  return reinterpret_cast<const ToneCurveBlock*>(r.Adjustments.toneCurveName)->autoExposureMark;
}

TEST_F(RegistryStore, AStoredAutoExposureFlagSetsOrClearsTheMarkThatThePlugInReads) {
  const std::string marquee = Key("Preview\\View 0\\Marquee 1");
  auto store = Store();
  // Both directions are needed: a reader that could only set the mark would pass with 1 and leave
  // the old mark standing with 0.
  for (DWORD flag : {1u, 0u}) {
    SCOPED_TRACE(flag);
    PrivateRegistry::SetDword(HKEY_CURRENT_USER, marquee, "Auto Exposure Flag", flag);
    MarqueeRecord record{};
    // The other way round before reading, in the second image's copy too.
    record.Adjustments.autoExposureMark = flag ? 0 : 1;
    record.SecondAdjustments.autoExposureMark = flag ? 0 : 1;
    ASSERT_TRUE(store->GetViewMarqueeByNumber(0, 1, &record));
    EXPECT_EQ(record.AutoExposureFlag, flag);
    EXPECT_EQ(MarkOf(record), flag);
    // That copy is taken before the flag is read, and carries the same mark all the same.
    EXPECT_EQ(+record.SecondAdjustments.autoExposureMark, flag);
    // The byte after it is the block's reserved one and stays clear.
    EXPECT_EQ(reinterpret_cast<const ToneCurveBlock*>(record.Adjustments.toneCurveName)->reserved3,
              0);
  }
}

// Stored counts are larger than the arrays behind them. The readers must lower them before use, or
// they would run past the caller's memory.
TEST_F(RegistryStore, BoundsStoredCountsToTheirRoom) {
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, Key("User Setting"), "Setting Num", 70);
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, Key("User Color Palette"), "Save Color Num", 40);
  const std::string filter = Key("Color Filter\\Drop Out\\User Drop Out\\User Drop Out 0");
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, filter, "Color Filter Param Num", 1000);
  PrivateRegistry::SetString(HKEY_CURRENT_USER, filter, "Color Filter Name", std::string(80, 'f'));
  auto store = Store();
  uint32_t count = 0;
  ASSERT_TRUE(store->GetUserSettingCount(&count));
  EXPECT_EQ(count, 50u);
  ColorFilterParam params[5]{};
  UserColorFilter table[1]{};
  // The caller provides the room for the parameters. The reader is told nothing about its size,
  // since paramCount goes in as 0, so an entry must always bring space for 5.
  table[0].params = params;
  store->GetUserDropOut(1, table);
  EXPECT_EQ(table[0].paramCount, 5u);
  EXPECT_EQ(std::string(table[0].name), std::string(33, 'f'));  // cut to the field
}

// Two deletions are checked in turn. DeleteModeSettings clears the mode groups but keeps the
// user's source sizes; DeleteAll then removes the environment and file format groups while sparing
// the preview information and the version.
TEST_F(RegistryStore, DeleteAllSparesTheStandAloneKeyAndTheVersion) {
  auto store = Store();
  ASSERT_TRUE(store->SetVersionNumber(7));
  ASSERT_TRUE(store->SetStartMode(64));
  // This key lies beside the model's key, not under it, so it is spelled out in full and not built
  // with Key.
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, "Software\\ORVEX\\ORVEX Scan\\Stand Alone",
                            "Select DS Position X", 5);
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, Key("DTR Preview Info"), "Model ID", 1);
  // A value in the subkey makes it exist. The Office key cannot disappear as a whole if this
  // subkey is to stay, so its own values have to be removed one level up.
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, Key("Office\\User Source Size"), "Source Size Num",
                            0);
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, Key("Office"), "Setting ID", 3);
  ModeScanSettings scan{};
  ProfessionalSettings pro{};
  store->GetProfessionalDefaults(&scan, &pro);
  ASSERT_TRUE(store->SetProfessionalSettings(&scan, &pro));
  JpegOptions jpeg{};
  store->ReadJpegOptions(&jpeg);
  store->DeleteModeSettings();
  EXPECT_TRUE(PrivateRegistry::KeyExists(HKEY_CURRENT_USER, Key("Office\\User Source Size")));
  DWORD id = 0;
  EXPECT_FALSE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, Key("Office"), "Setting ID", &id));
  EXPECT_FALSE(PrivateRegistry::KeyExists(HKEY_CURRENT_USER, Key("Professional")));
  store->DeleteAll();
  EXPECT_FALSE(PrivateRegistry::KeyExists(HKEY_CURRENT_USER, Key("Environment")));
  EXPECT_FALSE(PrivateRegistry::KeyExists(HKEY_CURRENT_USER, Key("FFmt")));
  EXPECT_TRUE(PrivateRegistry::KeyExists(HKEY_CURRENT_USER, Key("DTR Preview Info")));
  EXPECT_TRUE(
      PrivateRegistry::KeyExists(HKEY_CURRENT_USER, "Software\\ORVEX\\ORVEX Scan\\Stand Alone"));
  uint32_t version = 0;
  EXPECT_TRUE(store->GetVersionNumber(&version));
  EXPECT_EQ(version, 7u);
  // SaveAll still answers true after the reset. Writing the groups again at this point would bring
  // back what was just deleted, which the last check rules out.
  EXPECT_TRUE(store->SaveAll(1));  // nothing is written after a reset
  EXPECT_FALSE(PrivateRegistry::KeyExists(HKEY_CURRENT_USER, Key("FFmt")));
}

// The kept sizes lie two levels below the group, so the group's key must stay as well. Its own
// values and its other subkeys have to be removed individually around them.
TEST_F(RegistryStore, ResetKeepsTheScanToPdfTargetSizesAndClearsTheGroupAroundThem) {
  const std::string pdf = Key("PdfNaviSetting");
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, pdf + "\\User Target Size", "Target Size Num", 1);
  PrivateRegistry::SetString(HKEY_CURRENT_USER, pdf + "\\User Target Size\\Target Size 0", "Name",
                             "Card");
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, pdf, "Resolution", 600);
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, pdf + "\\Extra", "Value", 1);
  // The temporary store is destroyed at the end of this statement, so the checks below also cover
  // what its destructor leaves behind.
  Store()->DeleteAll();
  std::string name;
  EXPECT_TRUE(PrivateRegistry::GetString(HKEY_CURRENT_USER,
                                         pdf + "\\User Target Size\\Target Size 0", "Name", &name));
  EXPECT_FALSE(PrivateRegistry::KeyExists(HKEY_CURRENT_USER, pdf + "\\Extra"));
  DWORD resolution = 0;
  EXPECT_FALSE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, pdf, "Resolution", &resolution));
}

// Both key paths and the host name are null and the host offers no scan options. Reads and writes
// must answer false and the deletion must simply return, while SaveAll still answers true.
TEST_F(RegistryStore, WithoutKeysOrScanOptionsEverythingFailsQuietly) {
  RegistryKeyPath* none[2] = {nullptr, nullptr};
  CSSFRegWrapper store(none, nullptr);
  host_.scanOptions = false;
  EXPECT_FALSE(store.Initialize(0));
  ConfigurationRecord config{};
  EXPECT_FALSE(store.GetConfiguration(nullptr, &config));
  uint16_t count = 0;
  EXPECT_FALSE(store.GetSettingList(&count, nullptr));
  EXPECT_FALSE(store.SetStartMode(16));
  store.DeleteAll();
  EXPECT_TRUE(store.SaveAll(1));
}

TEST_F(RegistryStore, StartModeFollowsTheScannerTheStoredModeAndTheOfferedModes) {
  // In these cases 16 goes with professional, 32 with home, 48 with full auto and 64 with office.
  // With nothing stored, full auto is preferred, then office, then professional. A stored mode
  // that is not offered is replaced, 48 by 32 and 64 by 48, and still answers true. The stored 20
  // is no mode, so it is treated like a missing one: 48 and false.
  struct Case {
    std::vector<uint32_t> offered;  // 0 full auto, 1 home, 2 office, 3 professional
    DWORD stored;                   // 0: none
    uint32_t mode;
    bool result;
  } cases[] = {
      {{0, 1, 2, 3}, 0, 48, false}, {{1, 2}, 0, 64, false},    {{3}, 0, 16, false},
      {{1, 2, 3}, 48, 32, true},    {{0, 1, 3}, 64, 48, true}, {{0, 1}, 20, 48, false},
      {{0, 1, 2, 3}, 16, 16, true},
  };
  for (const Case& c : cases) {
    // The host lives through all cases, so the modes offered by the previous case have to go
    // first.
    host_.lists[SettingsList::Modes].clear();
    for (uint32_t id : c.offered)
      host_.lists[SettingsList::Modes].push_back(FakeSettingsHost::Item(id));
    // Cases share one registry too. A case without a stored mode must delete what an earlier case
    // wrote, or it would read that.
    if (c.stored)
      PrivateRegistry::SetDword(HKEY_CURRENT_USER, Key("Environment"), "Start Mode", c.stored);
    else
      Store()->DeleteEnvironment();
    // The group's key exists again but holds no start mode, so the default is chosen for a missing
    // value and not for a missing key.
    if (!c.stored) PrivateRegistry::SetDword(HKEY_CURRENT_USER, Key("Environment"), "Other", 1);
    HostInfo info{};
    uint32_t mode = 0;
    // A new store per case keeps a mode remembered from an earlier case out of the answer.
    EXPECT_EQ(Store()->GetStartMode(&mode, &info), c.result) << c.stored;
    EXPECT_EQ(mode, c.mode) << c.stored;
  }
}

TEST_F(RegistryStore, MarkersReadBackAsSetOnlyOnceSetAndLeaveNoKeyOpen) {
  using Get = bool (CRegistory::*)(uint32_t*);
  using Set = bool (CRegistory::*)();
  // The pointers name members of CRegistory and are applied to the store through get(), since
  // unique_ptr has no operator for member pointers.
  struct Marker {
    const char* name;
    Get get;
    Set set;
  };
  const Marker markers[] = {
      {"application", &CRegistory::HasApplicationMarker, &CRegistory::SetApplicationMarker},
      {"feeder", &CRegistory::GetAdf, &CRegistory::SetAdf},
      {"hi-fi colour", &CRegistory::GetHifiColor, &CRegistory::SetHifiColor},
      {"multiple images", &CRegistory::GetMultiImage, &CRegistory::SetMultiImage},
      {"home resolution", &CRegistory::GetHomeResolution, &CRegistory::SetHomeResolution},
      {"oversize", &CRegistory::GetOverSize, &CRegistory::SetOverSize},
      {"book spine", &CRegistory::GetBookSpine, &CRegistory::SetBookSpine},
      {"plastic card", &CRegistory::GetAdfPlasticCard, &CRegistory::SetAdfPlasticCard},
  };
  auto store = Store();
  // Kernel handles are multiples of 4; a key left open by a read shows as one more.
  auto openHandles = [] {
    size_t count = 0;
    DWORD flags = 0;
    // GetHandleInformation fails for a number that is no open handle, so counting its successes
    // counts the handles in this range. The absolute count means nothing; just the difference
    // between two counts is used.
    for (uintptr_t h = 4; h < 0x10000; h += 4)
      if (GetHandleInformation(reinterpret_cast<HANDLE>(h), &flags)) ++count;
    return count;
  };
  for (const Marker& marker : markers) {
    // 7 is neither answer, so the 0 below must have been written by the getter.
    uint32_t set = 7;
    (store.get()->*marker.get)(&set);
    EXPECT_EQ(set, 0u) << marker.name;
    ASSERT_TRUE((store.get()->*marker.set)()) << marker.name;
    // Counted after the marker is set, so that the comparison covers the reading call alone.
    size_t before = openHandles();
    set = 0;
    EXPECT_TRUE((store.get()->*marker.get)(&set)) << marker.name;
    EXPECT_EQ(set, 1u) << marker.name;
    EXPECT_EQ(openHandles(), before) << marker.name;
  }
}

// Process ids are reused, so a run that ended without cleaning up can leave keys under a name that
// a later run takes. The test plants such a key and expects the new registry to start without it.
TEST(PrivateRegistryTest, KeysLeftByAnEarlierRunUnderTheSameNameAreNotSeen) {
  std::string next;
  {
    PrivateRegistry first;
    next = first.KeyPath();
  }
  // The name the next one takes: this process's id and the following number, as a run of an
  // earlier process with the same id left it.
  size_t dash = next.rfind('-');
  // The part up to the last dash is kept and the number after it raised by one, so a name ending
  // in -3 becomes one ending in -4. No other PrivateRegistry may be created in between, or the
  // number would be taken.
  next = next.substr(0, dash + 1) + std::to_string(std::stoi(next.substr(dash + 1)) + 1);
  PrivateRegistry::SetDword(HKEY_CURRENT_USER, next + "\\HKCU\\Stale", "Preview visible", 1);
  PrivateRegistry second;
  // Without this the last check could pass for the wrong reason: under a different name the stale
  // key would not be visible anyway.
  ASSERT_EQ(second.KeyPath(), next);
  EXPECT_FALSE(PrivateRegistry::KeyExists(HKEY_CURRENT_USER, "Stale"));
}

TEST_F(RegistryStore, OneValueGettersAnswerByTheirOwnRule) {
  // Each getter's answer and value with no key, with the key but not the number, and with the
  // number 5 stored; 77 stands for a value the getter leaves as it was.
  struct Row {
    HKEY root;
    const char* key;
    const char* name;
    bool (*get)(CSSFRegWrapper& store, uint32_t* value);
    bool noKey, missing;
    uint32_t unread, read;
  };
  // The rows share one registry, so their order counts. "Professional" must come before its subkey
  // "User Target Size": creating the subkey creates the parent as well, and the first row would no
  // longer see a missing key. The last row expects 1 from a stored 5, because that getter answers
  // a flag and not the number.
  const Row rows[] = {
      {HKEY_CURRENT_USER, "Professional", "Default Histogram",
       [](CSSFRegWrapper& s, uint32_t* v) { return s.GetDefaultHistogram(v); }, false, true, 0, 5},
      {HKEY_CURRENT_USER, "Professional\\User Target Size", "Target Size Num",
       [](CSSFRegWrapper& s, uint32_t* v) { return s.GetTargetSizeCount(kModeProfessional, v); },
       false, true, 0, 5},
      {HKEY_CURRENT_USER, "Color Filter\\Drop Out", "Show Preview",
       [](CSSFRegWrapper& s, uint32_t* v) { return s.GetDropOutShowPreview(v); }, false, true, 1,
       5},
      {HKEY_LOCAL_MACHINE, "User Setting", "Preset Marquee Num",
       [](CSSFRegWrapper& s, uint32_t* v) { return s.GetPresetMarqueeCount(v); }, false, true, 0,
       5},
      // The preview values make their key when they read.
      {HKEY_CURRENT_USER, "Preview", "View Num",
       [](CSSFRegWrapper& s, uint32_t* v) { return s.GetViewNum(v); }, false, false, 0, 5},
      {HKEY_CURRENT_USER, "Preview", "Active View",
       [](CSSFRegWrapper& s, uint32_t* v) { return s.GetActiveView(v); }, true, true, 0, 5},
      {HKEY_CURRENT_USER, "FFmt\\PDF", "ShowUI",
       [](CSSFRegWrapper& s, uint32_t* v) { return s.GetFormatShowUI(0, v); }, false, false, 77, 1},
  };
  auto store = Store();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    uint32_t value = 77;
    EXPECT_EQ(row.get(*store, &value), row.noKey);
    EXPECT_EQ(value, row.unread);
    // An unrelated value creates the key while the number asked for is still missing.
    PrivateRegistry::SetDword(row.root, Key(row.key), "Another Value", 1);
    value = 77;
    EXPECT_EQ(row.get(*store, &value), row.missing);
    EXPECT_EQ(value, row.unread);
    PrivateRegistry::SetDword(row.root, Key(row.key), row.name, 5);
    // The 77 is put back before each read, so a value left over from the previous read cannot pass
    // for a new one.
    value = 77;
    EXPECT_TRUE(row.get(*store, &value));
    EXPECT_EQ(value, row.read);
  }
}

// Some fields that are read back were never written: the reader derives them from the stored size
// or sets them itself. The records passed in leave those fields at 0.
TEST_F(RegistryStore, UserSizeListsReadBackWithWhatTheReaderWorksOut) {
  auto store = Store();
  TargetSizeEntry targets[2] = {};
  CopyBounded(targets[0].name, "Wide");
  targets[0].width = 6;
  targets[0].height = 4;
  targets[0].unit = 2;
  CopyBounded(targets[1].name, "Tall");
  targets[1].width = 100;
  targets[1].height = 150;
  targets[1].unit = 1;
  ASSERT_TRUE(store->SetTargetSize(kModeProfessional, 2, targets));
  TargetSizeEntry read[2] = {};
  ASSERT_TRUE(store->GetTargetSize(kModeProfessional, 2, read));
  // Unit 2 is the second entry of the host's unit list, which gives index 1, and unit 1 gives 0.
  // Wide is 6 by 4, broader than high, and gets orientation 1; Tall is 100 by 150 and gets 0.
  struct Expected {
    const char* name;
    double width;
    uint32_t unitIndex;
    uint32_t orientation;
  } const rows[] = {{"Wide", 6, 1, 1}, {"Tall", 100, 0, 0}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(rows[i].name);
    // The records are packed: their fields are copied out before they are compared.
    const TargetSizeEntry e = read[i];
    const double width = e.width;
    const uint32_t enabled = e.enabled, unitIndex = e.unitIndex, orientation = e.orientation;
    EXPECT_STREQ(e.name, rows[i].name);
    EXPECT_EQ(enabled, 1u);
    EXPECT_DOUBLE_EQ(width, rows[i].width);
    EXPECT_EQ(unitIndex, rows[i].unitIndex);
    EXPECT_EQ(orientation, rows[i].orientation);
  }
  // The array has room for all 3 entries, so the refusal comes from the stored count of 2 and not
  // from the space offered.
  TargetSizeEntry beyond[3] = {};
  EXPECT_FALSE(store->GetTargetSize(kModeProfessional, 3, beyond));  // one more than stored

  SourceSizeEntry size{};
  CopyBounded(size.name, "Card");
  // The width is kept as text, so "85.6" must come back character for character and not as a
  // rounded number.
  CopyBounded(size.widthMm, "85.6");
  size.location = 1;
  ASSERT_TRUE(store->SetSourceSize(kModeOffice, 1, &size));
  SourceSizeEntry back{};
  ASSERT_TRUE(store->GetSourceSize(kModeOffice, 1, &back));
  const uint16_t sizeId = back.sizeId;
  const uint32_t enabled = back.enabled;
  const int32_t location = back.location;
  EXPECT_EQ(sizeId, 65535);  // every stored size is a user size
  EXPECT_EQ(enabled, 1u);
  EXPECT_STREQ(back.name, "Card");
  EXPECT_STREQ(back.widthMm, "85.6");
  EXPECT_EQ(location, 1);
}
