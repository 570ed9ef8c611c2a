// The hosts of the settings store and of image processing while the user-interface object is open
// over the virtual scanner: the answers of the scan options, the scanner, the strings and the user
// interface itself, and no image-processing host after.
#include <gtest/gtest.h>

#include <string>

#include "end_to_end/dist.h"
#include "imaging/imaging_host.h"
#include "output/upward_calls.h"
#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/marquee/marquee_services.h"
#include "records/file_save.h"
#include "scanning/scan_base.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "settings/store_host.h"
#include "shell/fakes.h"
#include "shell/hosts/real_shell.h"
#include "shell/ui.h"
#include "support/temp_folder.h"
#include "support/windows_under_test.h"
#include "util/globals.h"
#include "util/text.h"

namespace {
TEST(Hosts, AnswerFromTheOpenUserInterfaceOverTheVirtualScanner) {
  ShellFactory real = g_ShellFactory;
  FakeWorld world;
  TempFolder temp;
  g_ShellFactory.createScanner = real.createScanner;
  g_ShellFactory.createScanOptions = real.createScanOptions;
  UniqueModule library(
      LoadLibraryExA((DistFolder() + "VKUI.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  ASSERT_TRUE(library);
  HINSTANCE saved = g_Instance;
  g_Instance = static_cast<HINSTANCE>(library.Get());
  UniqueModule resources(
      LoadLibraryExA((DistFolder() + "VkRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  g_ResInstance = static_cast<HINSTANCE>(resources.Get());
  SetEnvironmentVariableA("VK_SCANNER", (DistFolder() + "scanners\\flatbed").c_str());
  CopyBounded(g_SettingsState.configuration.workPath, temp.Path() + "W");

  BoxAnswerer answerer;
  CUI* ui = new CUI(0);
  g_UI = ui;
  RegistryKeyPath key{};
  RegistryKeyPair keys{&key, &key};
  TW_IDENTITY identity{};
  HostInfo host{};
  ASSERT_TRUE(ui->Open(nullptr, &keys, &identity, &identity, nullptr, &host, 0));
  ASSERT_NE(g_ImagingHost, nullptr);
  EXPECT_TRUE(g_ImagingHost->HasUserInterface());
  EXPECT_TRUE(g_ImagingHost->HasScanEngine());
  EXPECT_NE(g_ImagingHost->Configuration(), nullptr);
  double area[4] = {};
  EXPECT_TRUE(g_ImagingHost->GetMaxScanArea(0, 0, 0, area));
  EXPECT_GT(area[2], area[0]);
  char text[256] = {};
  ASSERT_GT(LoadResString(5181, text, sizeof text), 0);
  EXPECT_EQ(g_ImagingHost->LoadString(5181), text);
  EXPECT_EQ(g_ImagingHost->CurrentMarquee(nullptr), nullptr);
  DtrPreviewInfo info{};
  EXPECT_FALSE(g_ImagingHost->GetDtrPreviewInfo(&info)) << "no settings store here";

  SettingsHost& settings = GetSettingsHost();
  // A mode's dialog builds these lists; no dialog opens here.
  ASSERT_TRUE(g_ScanInf->BuildSourceList(kModeProfessional));
  ASSERT_TRUE(g_ScanInf->BuildTargetSizeList(kModeProfessional));
  EXPECT_TRUE(settings.HasScanOptions());
  EXPECT_FALSE(settings.List(SettingsList::DocumentSource).empty());
  double width = 0, height = 0;
  EXPECT_TRUE(settings.MaxScanArea(0, 0, 0, width, height));
  EXPECT_DOUBLE_EQ(width, area[2] - area[0]);
  EXPECT_DOUBLE_EQ(height, area[3] - area[1]);
  const OptionList<TargetSizeEntry>& sizes = g_ScanInf->targetSizes;
  ASSERT_GE(sizes.count, 2);
  EXPECT_EQ(settings.FindTargetSizeByName(sizes.items[1].name), 1u);
  EXPECT_EQ(settings.FindTargetSizeByName("no such size"), 0u);
  uint16_t model = 0;
  EXPECT_TRUE(settings.ModelId(model));
  // The flatbed straightens documents on the glass (its skew list holds 0): the store's skew
  // defaults follow that mask, not the source kind the document types are chosen by.
  EXPECT_EQ(settings.ScanSourceKind(), 1u);
  EXPECT_EQ(g_ScanInf->sourceKind, 0u);
  EXPECT_TRUE(settings.CanSetFlatbedOption()) << "the flatbed's own option reads and sets";

  // The marquee control sizes and defaults its marquees from the same scanner.
  MarqueeServices& marquees = Services();
  double minimum = 0, maximum = 0;
  int32_t maximumPercent = 0;
  g_ScanInf->GetScaleLimits(300, &minimum, &maximum, nullptr, &maximumPercent);
  ScaleLimits limits = marquees.GetScaleLimits(300);
  EXPECT_DOUBLE_EQ(limits.minimum, minimum);
  EXPECT_DOUBLE_EQ(limits.maximum, maximum);
  EXPECT_EQ(limits.maximumPercent, maximumPercent);
  EXPECT_NE(limits.maximumPercent, ScaleLimits{}.maximumPercent) << "not the stand-in limits";
  char custom[64] = {};
  char* fields[4] = {};
  LoadResStringFields(3083, 4, custom, sizeof custom, fields);
  EXPECT_EQ(marquees.CustomTargetName(), fields[0]);
  EXPECT_EQ(marquees.DefaultUnitPosition(), 1u) << "millimetres carry the default mark";
  const OptionList<OptionItem>& unsharp = g_ScanInf->unsharpMaskLevels;
  ASSERT_GT(unsharp.count, 0);
  EXPECT_EQ(marquees.LevelPosition(LevelList::kUnsharpMask, unsharp.items[unsharp.count - 1].id),
            static_cast<uint32_t>(unsharp.count - 1));
  // In office mode a new marquee has no unsharp mask and its second image follows the first.
  g_ScanInf->modeCode = kModeOffice;
  MarqueeRecord office;
  CMarqCtl::InitRecord(&office);
  EXPECT_EQ(+office.Adjustments.unsharpnessMask, 0u);
  office.Adjustments.saturation = 12;
  CMarqCtl::SyncSecondAdjustments(&office);
  EXPECT_EQ(+office.SecondAdjustments.saturation, 12);

  EXPECT_TRUE(ui->Close());
  ui->DeleteThis(1);
  EXPECT_EQ(g_ImagingHost, nullptr);
  EXPECT_EQ(Services().ModeCode(), kModeProfessional) << "the stand-in answers once it is gone";
  g_Instance = saved;
  g_ResInstance = nullptr;
  SetEnvironmentVariableA("VK_SCANNER", nullptr);
}

// A writer stores the layout version of its option records through the output's callback and
// finds it again in the next run.
TEST(Hosts, TheWritersFormatVersionOutlivesTheRun) {
  constexpr uint32_t kStoredVersion = 3;
  RealShell shell;
  {
    BoxAnswerer boxes;
    boxes.AnswerOthersWith(IDOK);
    CUI* ui = shell.Open();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(g_OutputHost, nullptr);
    uint32_t version = 99;
    EXPECT_FALSE(g_OutputHost->GetFormatVersion(&version));
    EXPECT_EQ(version, 0u);
    EXPECT_TRUE(g_OutputHost->SetFormatVersion(kStoredVersion));
    shell.Close(ui);
  }
  BoxAnswerer boxes;
  boxes.AnswerOthersWith(IDOK);
  CUI* ui = shell.Open();
  ASSERT_NE(ui, nullptr);
  uint32_t version = 0;
  EXPECT_TRUE(g_OutputHost->GetFormatVersion(&version));
  EXPECT_EQ(version, kStoredVersion);
  shell.Close(ui);
}

// The output settings that the channels store after each image (the next counter number) change
// the run's record at once and reach the registry once, when the user interface closes.
TEST(Hosts, TheOutputRecordStoredDuringTheRunReachesTheRegistryAtTheClose) {
  RealShell shell;
  BoxAnswerer boxes;
  boxes.AnswerOthersWith(IDOK);
  CUI* ui = shell.Open();
  ASSERT_NE(ui, nullptr);
  FileSaveRecord first{};
  g_OutputHost->GetFileSaveSettings(&first);
  ASSERT_TRUE(g_OutputHost->SetFileSaveSettings(first));  // nothing stored yet: written at once
  shell.Close(ui);
  ui = shell.Open();
  ASSERT_NE(ui, nullptr);
  ASSERT_NE(g_OutputHost, nullptr);
  ASSERT_NE(g_Settings, nullptr);
  const std::string fileSave = g_Settings->UserKey().path + std::string("\\File Save");
  FileSaveRecord record{};
  ASSERT_TRUE(g_OutputHost->GetFileSaveSettings(&record));
  DWORD before = 0;
  ASSERT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, fileSave, "Start No", &before));
  record.naming.startNumber = before + 5;
  EXPECT_TRUE(g_OutputHost->SetFileSaveSettings(record));
  FileSaveRecord again{};
  ASSERT_TRUE(g_OutputHost->GetFileSaveSettings(&again));
  EXPECT_EQ(again.naming.startNumber, before + 5);
  DWORD stored = 0;
  ASSERT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, fileSave, "Start No", &stored));
  EXPECT_EQ(stored, before) << "the registry waits for the close";
  shell.Close(ui);
  ASSERT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, fileSave, "Start No", &stored));
  EXPECT_EQ(stored, before + 5);
}
}  // namespace
