/*
 * Builds the scan-options lists, the fake pane and the global objects that the adjustment panes
 * work against. FakePane starts with two marquees whose curves are reset, and passes option reads
 * and writes through a walk over its one frame. AdjustFixture publishes its store, tone library
 * and scan options through globals in SetUp, then withdraws them in TearDown before the objects
 * behind them go.
 */
#include "adjust_fixture.h"

#include "end_to_end/dist.h"
#include "platform/bounded_text.h"

// Must stay equal to the model path in SetUp plus "\\Environment", or tests would look under a key
// the store was not given.
const char kFixtureEnvironment[] = "Software\\ORVEX\\ORVEX Scan\\VK00A7\\Environment";

namespace {

OptionItem g_DocumentTypes[] = {{1, 0, "Reflective"}, {1, 1, "Positive film"}};
OptionItem g_Sources[] = {{1, 0, "Flatbed"}};
OptionItem g_Exposures[] = {{1, 0, "Photo"}, {1, 1, "Document"}};
ImageTypeItem g_ImageTypes[] = {{1, 1, "24-bit Colour", 0, 0},
                                {1, 4, "8-bit Grey", 0, 0},
                                {1, 5, "Halftone", 0, 1},
                                {1, 6, "Black and white", 0, 1}};
OptionItem g_ImageOptions[] = {
    {1, 0, "None"}, {1, 7, "Text enhancement"}, {1, 8, "Area"}, {1, 9, "Other"}};
OptionItem g_Levels[] = {{1, 0, "Low"}, {1, 1, "High"}};
OptionItem g_EdgeFill[] = {{1, 1, "White"}, {1, 2, "Black"}};

}  // namespace

FakePane::FakePane() {
  frame.Init(nullptr, 1, 8.5, 11.7, 0, 0, 0, 0, 0, 0, 1);
  InchRect a{0, 0, 2, 2};
  InchRect b{3, 3, 5, 5};
  frame.AddMarquee(&a);
  frame.AddMarquee(&b);
  current = frame.FindByIndex(0);
  second = frame.FindByIndex(1);
  current->ActiveFlag = 1;
  // Both marquees get reset master and channel curves, so an edit to either starts from the same
  // state; only the first has ActiveFlag set here.
  for (MarqueeRecord* m : {current, second}) {
    ResetCurve(&m->Adjustments.masterCurve);
    for (ToneCurve& curve : m->Adjustments.channelCurves) ResetCurve(&curve);
  }
  frames_.push_back(&frame);
}

// Built anew on each call, so a test's change to itemCount reaches the next option read or write.
FrameWalk FakePane::Walk() { return FrameWalk{frames_, itemCount}; }

bool FakePane::PickPreviewColor(uint32_t color[3], uint32_t, uint32_t) {
  if (!picked) return false;
  // These are PickedColor's values times 256, for example 128 * 256 = 0x8000, so both methods
  // describe one colour at two scales.
  color[0] = 0x8000;
  color[1] = 0x4000;
  color[2] = 0x2000;
  return true;
}

bool FakePane::PickedColor(uint32_t color[3]) {
  if (!picked) return false;
  color[0] = 128;
  color[1] = 64;
  color[2] = 32;
  return true;
}

int32_t FakePane::CommonOption(AdjustmentWord word, bool level) {
  return level ? CommonLevel(Walk(), word) : CommonSwitch(Walk(), word);
}
void FakePane::SetOption(AdjustmentWord word, uint32_t value) {
  SetSelectedWord(Walk(), word, value);
}
void FakePane::SetOptionAll(AdjustmentWord word, uint32_t value) {
  SetAllWord(Walk(), word, value);
}
int32_t FakePane::DigitalIceAll() {
  return CommonSwitchAll(Walk(), &MarqueeAdjustments::digitalIce);
}
void FakePane::UpdateResetButton(uint32_t unchanged) {
  // Any value but 1 counts as changed: 0 and 2 both raise the counter and set ResetFlag to 1.
  if (unchanged != 1) ++resetMarked;
  if (current) current->ResetFlag = unchanged == 1 ? 0 : 1;
}

// Each count must match its array's length. The level lists share g_Levels, so an edit to one of
// its items shows in all of them.
void AdjustFixture::InstallLists() {
  inf_->documentTypeList = {2, g_DocumentTypes};
  inf_->documentSourceList = {1, g_Sources};
  inf_->autoExposureList = {2, g_Exposures};
  inf_->imageTypeList = {4, g_ImageTypes};
  inf_->imageOptionList = {4, g_ImageOptions};
  inf_->unsharpMaskLevels = {2, g_Levels};
  inf_->descreeningLevels = {2, g_Levels};
  inf_->grainReductionLevels = {2, g_Levels};
  inf_->dustRemovalLevels = {2, g_Levels};
  inf_->digitalIceLevels = {2, g_Levels};
  inf_->backlightLevels = {2, g_Levels};
  inf_->list1858 = {2, g_EdgeFill};
}

void AdjustFixture::SetUp() {
  ShippedResources::SetUp();
  const char model[] = "Software\\ORVEX\\ORVEX Scan\\VK00A7";
  CopyBounded(machine_.path, model);
  machine_.root = HKEY_LOCAL_MACHINE;
  CopyBounded(user_.path, model);
  user_.root = HKEY_CURRENT_USER;
  RegistryKeyPath* keys[2] = {&machine_, &user_};
  store_ = std::make_unique<CSSFRegWrapper>(keys, "Test");
  g_Settings = store_.get();
  // A failed load ends SetUp here, before g_FIT is set.
  ASSERT_EQ(fit_.LoadFrom(DistFolder()), kErrorNone);
  fit_.SetModeSettings(&settings_);
  g_FIT = &fit_;
  g_ScanInf = inf_ = new CScanInf;
  InstallLists();
  owner_ = CreateWindowExA(0, "STATIC", "Adjustments",
                           WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 40, 40, 350, 640,
                           nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(owner_);
}

void AdjustFixture::TearDown() {
  if (owner_) DestroyWindow(owner_);
  // The items are static arrays, so the lists are emptied before the object that points to them is
  // deleted.
  inf_->documentTypeList = {};
  inf_->documentSourceList = {};
  inf_->autoExposureList = {};
  inf_->imageTypeList = {};
  inf_->imageOptionList = {};
  inf_->unsharpMaskLevels = {};
  inf_->descreeningLevels = {};
  inf_->grainReductionLevels = {};
  inf_->dustRemovalLevels = {};
  inf_->digitalIceLevels = {};
  inf_->backlightLevels = {};
  inf_->list1858 = {};
  g_ScanInf = nullptr;
  inf_->DeleteThis(1);
  g_FIT = nullptr;
  // Cleared before the store is destroyed, so the global never points to a dead object.
  g_Settings = nullptr;
  store_.reset();
  ShippedResources::TearDown();
}
