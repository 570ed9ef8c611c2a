/*
 * Checks how the host turns zero-based list positions in the scan settings into option ids. The
 * lookup is tried first without a scanner object, then with one built by hand and published
 * through g_ScanInf, using positions inside the lists and one past the end. The global is cleared
 * before the object is deleted, so it never points at freed memory.
 */
#include "imaging/detection/scan_engine_host.h"

#include <gtest/gtest.h>

#include "scanning/scan_inf.h"

namespace {

/// The user-interface half, which these checks do not reach.
class EngineHost final : public ScanEngineImagingHost {
 public:
  bool HasUserInterface() override { return true; }
  bool IsColorImage() override { return false; }
  bool IsMultiPageSave() override { return false; }
  bool GetDtrPreviewInfo(DtrPreviewInfo*) override { return false; }
  bool SetDtrPreviewInfo(const DtrPreviewInfo&) override { return false; }
  void ShowError(HWND, ErrorCode) override {}
  void ShowMessage(HWND, uint32_t, uint32_t) override {}
  std::string LoadString(uint32_t) override { return {}; }
  MarqueeRecord* CurrentMarquee(CMarqCtl*) override { return nullptr; }
};

template <typename Item>
void Fill(OptionList<Item>* list, std::initializer_list<uint32_t> ids) {
  // The trailing parentheses value-initialise the array, so a plain struct's other fields start at
  // zero instead of garbage.
  list->items = new Item[ids.size()]();
  list->count = static_cast<int32_t>(ids.size());
  int i = 0;
  for (uint32_t id : ids) list->items[i++].id = id;
}

TEST(ScanEngineHostTest, SettingsPositionsBecomeTheItemsIds) {
  EngineHost host;
  CurrentOptionIds ids{};
  ModeScanSettings settings{};
  EXPECT_FALSE(host.LookUpOptionIds(settings, &ids));

  auto* scanInf = new CScanInf();
  g_ScanInf = scanInf;
  Fill(&scanInf->documentTypeList, {0, 1, 3});
  Fill(&scanInf->filmTypeList, {0, 3, 4});
  Fill(&scanInf->imageTypeList, {1, 2, 4, 6});
  // Position 2 in {0, 1, 3} gives id 3, position 2 in {0, 3, 4} gives 4 and position 3 in {1, 2,
  // 4, 6} gives 6.
  settings.documentType = 2;
  settings.filmType = 2;
  settings.imageType = 3;
  ASSERT_TRUE(host.LookUpOptionIds(settings, &ids));
  EXPECT_EQ(ids.documentType, 3u);
  EXPECT_EQ(ids.filmType, 4u);
  EXPECT_EQ(ids.imageType, 6u);
  settings.documentType = 3;  // beyond the list
  EXPECT_FALSE(host.LookUpOptionIds(settings, &ids));
  // A refusal without an error of the scanner's own still reads as a failure.
  EXPECT_EQ(host.LastError(), kErrorReported);
  EXPECT_EQ(host.Configuration(), &scanInf->configuration);
  g_ScanInf = nullptr;
  scanInf->DeleteThis(1);
}

}  // namespace
