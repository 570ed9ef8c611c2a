// The plug-in host with the shipped plug-in: loading and its failures, the tool windows and their
// stored positions, and the value blocks as the plug-in hands them over, trusted or not.

#include "modes/professional/adjust/host_if.h"

#include <gtest/gtest.h>

#include <cstring>

#include "adjust_fixture.h"
#include "end_to_end/dist.h"
#include "platform/module.h"
#include "support/screenshot.h"
#include "support/windows_under_test.h"

namespace {

using SetStartupResultFunction = void(__cdecl*)(uint32_t);
using CurrentHostFunction = CHostInterface*(__cdecl*)();
using RefreshCountFunction = uint32_t(__cdecl*)();

// Holds its own reference to the plug-in library beside the one a host takes. Windows maps a
// library once per process, so a result set through setStartup_ is the one that a host's load
// meets, and CurrentHost and RefreshCount report on the module that the host talks to.
class HostTest : public AdjustFixture {
 protected:
  void SetUp() override {
    AdjustFixture::SetUp();
    // The name is joined on without a separator, so DistFolder() has to end in one.
    plugIn_.Reset(LoadLibraryA((DistFolder() + "VkImgCtl.dll").c_str()));
    ASSERT_TRUE(plugIn_);
    setStartup_ = FindExport<SetStartupResultFunction>(plugIn_.Get(), "SetStartupResult");
    currentHost_ = FindExport<CurrentHostFunction>(plugIn_.Get(), "CurrentHost");
    refreshCount_ = FindExport<RefreshCountFunction>(plugIn_.Get(), "RefreshCount");
    ASSERT_TRUE(setStartup_ && currentHost_ && refreshCount_);
    // The startup result lives in the module; starting at 0 lets a test that sets nothing load the
    // plug-in successfully.
    setStartup_(0);
  }
  void TearDown() override {
    // TearDown runs even when an ASSERT in SetUp failed, so the pointer may still be null. The
    // call has to come before the reset, because the function belongs to the module being
    // released.
    if (setStartup_) setStartup_(0);
    plugIn_.Reset();
    AdjustFixture::TearDown();
  }
  // Screen coordinates, the same that SetWindowPos takes for a top-level window.
  POINT TopLeft(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {r.left, r.top};
  }

  // The three function pointers below point into this module and are valid only while it is held.
  UniqueModule plugIn_;
  SetStartupResultFunction setStartup_ = nullptr;
  CurrentHostFunction currentHost_ = nullptr;
  RefreshCountFunction refreshCount_ = nullptr;
};

// Checks the error code for each startup result, and that the host keeps the plug-in for result 0
// alone. Results 2 and 4 share code 29, and 5 shares code 30 with the unknown ones.
TEST_F(HostTest, LoadingMapsThePlugInsStartupResult) {
  struct Case {
    uint32_t result;
    ErrorCode expected;
  } cases[] = {{0, 0},
               {1, 5},
               {2, 29},
               {3, 100},
               {4, 29},
               {5, 30},
               // A result the table does not know is a failure all the same.
               {7, 30},
               {0x8000, 30}};
  for (const Case& c : cases) {
    // Must be set before the load. Each case gets a fresh host, and releasing has to succeed even
    // after a load that failed.
    setStartup_(c.result);
    CHostIF host(&pane_, owner_, &settings_);
    EXPECT_EQ(host.LoadPlugInFrom(DistFolder()), c.expected) << c.result;
    EXPECT_EQ(host.HasPlugIn(), c.expected == 0) << c.result;
    EXPECT_EQ(host.ReleasePlugIn(), kErrorNone);
  }
  // After a failed load the host stays usable: opening a tool window returns an error instead of
  // reaching for a plug-in.
  CHostIF missing(&pane_, owner_, &settings_);
  EXPECT_EQ(missing.LoadPlugInFrom("Z:\\nowhere\\"), kErrorScannerLibrary);
  EXPECT_EQ(missing.OpenToolWindow(1014), kErrorReported);
}

// One continuous story: each step builds on the windows and stored positions that the step before
// it left behind, so the order matters.
TEST_F(HostTest, ToolWindowsOpenAtTheirPositionsAndStoreThemWhenClosed) {
  CHostIF host(&pane_, owner_, &settings_);
  ASSERT_EQ(host.LoadPlugInFrom(DistFolder()), kErrorNone);
  struct Case {
    uint32_t code, kind;
    LONG x;
    const char* name;
  } cases[] = {{1014, kToolLevelAdjustment, 50, "levels"},
               {1047, kToolToneCorrection, 100, "tone-curve"},
               {kCommandOpenImageControl, kToolImageControl, 150, "image-adjustment"},
               {1183, kToolColorPalette, 200, "colour-palette"}};
  // All four windows stay open after the loop. The later steps need them: levels is moved and
  // reopened, the palette is closed by command, and the tone curve is closed by unloading.
  for (const Case& c : cases) {
    EXPECT_EQ(host.OpenToolWindow(c.code), kErrorNone) << c.code;
    HWND window = host.ToolWindow(c.kind);
    ASSERT_TRUE(window && IsWindowVisible(window)) << c.code;
    EXPECT_EQ(TopLeft(window).x, c.x);
    EXPECT_EQ(TopLeft(window).y, 50);
    PumpMessages(300ms);
    SaveScreenshot(window, std::string("tool-") + c.name);
  }
  // Opening an open window again keeps that window.
  HWND levels = host.ToolWindow(kToolLevelAdjustment);
  EXPECT_EQ(host.OpenToolWindow(kCommandOpenLevels), kErrorNone);
  EXPECT_EQ(host.ToolWindow(kToolLevelAdjustment), levels);
  // A code that belongs to no tool has its own error, different from the one for a host without a
  // plug-in.
  EXPECT_EQ(host.OpenToolWindow(999), kErrorFileOperation);

  // The flags keep size and stacking order, so the two zeros for width and height are ignored.
  SetWindowPos(levels, nullptr, 120, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  host.CloseToolWindow(kToolLevelAdjustment);
  EXPECT_FALSE(IsWindow(levels));
  // Both start at 0, so a read that finds nothing cannot pass for 120 or 80.
  DWORD x = 0, y = 0;
  EXPECT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, kFixtureEnvironment,
                                        "Level Adjustment Position X", &x));
  PrivateRegistry::GetDword(HKEY_CURRENT_USER, kFixtureEnvironment, "Level Adjustment Position Y",
                            &y);
  EXPECT_EQ(x, 120u);
  EXPECT_EQ(y, 80u);
  // The stored 120 now wins over the 50 at which the window first opened.
  EXPECT_EQ(host.OpenToolWindow(1014), kErrorNone);
  EXPECT_EQ(TopLeft(host.ToolWindow(kToolLevelAdjustment)).x, 120);

  // The palette's close command also removes the picked point, but only when it was open.
  pane_.picked = true;
  // The pane's counters run on through the test, so each check compares with a value taken just
  // before the command.
  const int cleared = pane_.pickCleared;
  EXPECT_EQ(host.Command(kCommandClosePalette, 0), 0u);
  EXPECT_GT(pane_.pickCleared, cleared);
  const int buttons = pane_.scanButton;
  const int clearedAgain = pane_.pickCleared;
  // The palette is closed by now: the picked point is left alone, yet the Scan button is still
  // updated once.
  EXPECT_EQ(host.Command(kCommandClosePalette, 0), 0u);
  EXPECT_EQ(pane_.pickCleared, clearedAgain);
  EXPECT_EQ(pane_.scanButton, buttons + 1);

  // Unloading stores every open window's position before the plug-in ends.
  HWND tone = host.ToolWindow(kToolToneCorrection);
  SetWindowPos(tone, nullptr, 333, 44, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(host.ReleasePlugIn(), kErrorNone);
  EXPECT_FALSE(IsWindow(tone));
  // x still holds 120 from the levels window, so 333 can only come from this read.
  EXPECT_TRUE(PrivateRegistry::GetDword(HKEY_CURRENT_USER, kFixtureEnvironment,
                                        "Tone Correction Position X", &x));
  EXPECT_EQ(x, 333u);
  // The host object outlives its plug-in and then answers like one that never loaded any.
  EXPECT_EQ(host.OpenToolWindow(1014), kErrorReported);
}

// A label's access key moves to the next tab stop, which must be the box that the label names:
// the one beneath it or beside it.
TEST_F(HostTest, EachToolLabelsAccessKeyReachesItsOwnBox) {
  CHostIF host(&pane_, owner_, &settings_);
  ASSERT_EQ(host.LoadPlugInFrom(DistFolder()), kErrorNone);
  for (uint32_t code : {kCommandOpenLevels, kCommandOpenToneCurve, kCommandOpenImageControl}) {
    ASSERT_EQ(host.OpenToolWindow(code), kErrorNone) << code;
  }
  for (uint32_t kind : {kToolLevelAdjustment, kToolToneCorrection, kToolImageControl}) {
    HWND window = host.ToolWindow(kind);
    ASSERT_TRUE(window) << kind;
    // Walks the direct children in stacking order, which is also the dialog's tab order.
    for (HWND label = GetWindow(window, GW_CHILD); label; label = GetWindow(label, GW_HWNDNEXT)) {
      char kindName[16] = {};
      GetClassNameA(label, kindName, sizeof kindName);
      const std::string text = WindowText(label);
      const size_t amp = text.find('&');
      // Only static controls with an access key count; boxes, buttons and plain captions are
      // passed over.
      if (_stricmp(kindName, "Static") != 0 || amp == std::string::npos) continue;
      // IsDialogMessage treats this as Alt plus the letter after the ampersand. A static control
      // cannot take the focus, so it goes on to the next tab stop.
      MSG press{window, WM_SYSCHAR, static_cast<WPARAM>(text[amp + 1]), 0, 0, {}};
      IsDialogMessageA(window, &press);
      HWND focus = GetFocus();
      ASSERT_TRUE(focus && IsChild(window, focus)) << text;
      RECT from{}, to{};
      GetWindowRect(label, &from);
      GetWindowRect(focus, &to);
      // Four pixels of overlap are allowed. For a label from 10 to 60 across and 20 to 33 down, a
      // box at left 10 and top 30 counts as beneath (30 >= 29), and one at left 57 spanning 18 to
      // 38 counts as beside (57 >= 56, and the heights overlap).
      const bool beneath = to.left == from.left && to.top >= from.bottom - 4;
      const bool beside = to.left >= from.right - 4 && to.top < from.bottom && to.bottom > from.top;
      EXPECT_TRUE(beneath || beside) << text << " leads to control " << GetDlgCtrlID(focus);
    }
  }
}

TEST_F(HostTest, BlocksTravelThroughTheInterfaceThePlugInHolds) {
  CHostIF host(&pane_, owner_, &settings_);
  ASSERT_EQ(host.LoadPlugInFrom(DistFolder()), kErrorNone);
  // The pointer the plug-in was given. Being equal to the host's own face, it makes every call
  // through it below reach this host.
  CHostInterface* seen = currentHost_();
  ASSERT_EQ(seen, host.PlugInFace());

  // The colour kind: colour 0, grey 1, one-bit types leave the buffer alone.
  struct Kind {
    uint32_t type, expected;
  } kinds[] = {
      {kTypeColor, 0}, {kTypeGray, 1}, {kTypeHalftone, 0xDEADBEEF}, {kTypeBlackWhite, 0xDEADBEEF}};
  for (const Kind& k : kinds) {
    settings_.imageType = k.type;
    // Refilled on each pass, since the call reports success for one-bit types too and only an
    // untouched buffer tells them apart.
    uint32_t value = 0xDEADBEEF;
    EXPECT_EQ(seen->GetValue(kValueColorKind, &value), kHostDone);
    EXPECT_EQ(value, k.expected) << k.type;
  }
  settings_.imageType = kTypeColor;
  LevelBlock levels{};
  EXPECT_EQ(seen->GetValue(kValueLevelsGamma, &levels), kHostUnknownValue);
  EXPECT_EQ(seen->GetValue(99, &levels), kHostUnknownValue);
  // The colour kind can be read but not set.
  EXPECT_EQ(seen->SetValue(kValueColorKind, &levels), kHostUnknownValue);

  // Colour adjustment: stored, the automatic exposure ends, the adjustment counts as changed
  // and the picked point goes.
  pane_.current->AutoExposureFlag = 1;
  pane_.picked = true;
  // Each field has a value of its own, so a swapped field shows: -20 must arrive as the contrast
  // and the last 3 as the blue balance.
  ColorBlock colour{10, -20, 30, {1, 2, 3}};
  EXPECT_EQ(seen->SetValue(kValueColor, &colour), kHostDone);
  EXPECT_EQ(pane_.current->Adjustments.colorContrast, -20);
  EXPECT_EQ(pane_.current->Adjustments.bColorBalance, 3);
  EXPECT_EQ(pane_.current->AutoExposureFlag, 0u);
  EXPECT_EQ(pane_.resetMarked, 1);
  EXPECT_EQ(pane_.current->ResetFlag, 1u);
  EXPECT_FALSE(pane_.picked);
  ColorBlock back{};
  EXPECT_EQ(seen->GetValue(kValueColor, &back), kHostDone);
  EXPECT_EQ(std::memcmp(&back, &colour, sizeof back), 0);

  // The picked-colour levels keep the picked point.
  pane_.picked = true;
  ColorPickBlock pick{};
  EXPECT_EQ(seen->GetValue(kValueColorPick, &pick), kHostDone);
  EXPECT_EQ(pick.color[0], 128u);
  // Changes one gamma in the block just read, so the rest goes back as it came.
  pick.param.levels[1].gamma = 150;
  EXPECT_EQ(seen->SetValue(kValueColorPick, &pick), kHostDone);
  EXPECT_EQ(pane_.current->Adjustments.levels[1].gamma, 150u);
  EXPECT_TRUE(pane_.picked);
  // Cleared by hand, because storing the levels kept it. Without a picked point the colour is
  // refused.
  pane_.picked = false;
  uint32_t rgb[3] = {};
  EXPECT_EQ(seen->GetValue(kValuePickedColor, rgb), kHostNotAvailable);

  // Tables without the curves and colour changes leave both in the marquee.
  ToneCurveBlock curves{};
  // Reads the present curves first, so that only the master curve differs when the block is
  // stored.
  seen->GetValue(kValueToneCurves, &curves);
  curves.masterCurve.count = 3;
  curves.masterCurve.points[0] = {0, 0};
  curves.masterCurve.points[1] = {128, 200};
  curves.masterCurve.points[2] = {255, 255};
  ASSERT_EQ(seen->SetValue(kValueToneCurves, &curves), kHostDone);
  LutSet plain{};
  EXPECT_EQ(seen->RebuildTables(&plain, 0), kHostDone);
  EXPECT_EQ(seen->RebuildTables(nullptr, 0), kHostNotAvailable);
  // Both values were stored earlier in this test, the 3 points with the curves and the 10 with the
  // colour block, and the rebuild must leave them in place.
  EXPECT_EQ(pane_.current->Adjustments.masterCurve.count, 3);
  EXPECT_EQ(pane_.current->Adjustments.colorBrightness, 10);

  // Automatic exposure that is already in effect changes nothing but the Scan button.
  pane_.current->AutoExposureFlag = 1;
  // The flag was set again just above because storing the colour block had ended the automatic
  // exposure.
  const int luts = pane_.scanLuts;
  const int buttons = pane_.scanButton;
  EXPECT_EQ(seen->Command(kCommandAutoExposure, 0), 0u);
  EXPECT_EQ(pane_.scanLuts, luts);
  EXPECT_EQ(pane_.scanButton, buttons + 1);
}

// No plug-in is loaded here: the host stores levels without one.
TEST_F(HostTest, GreyBalanceAppliesToColourTypesOnly) {
  CHostIF host(&pane_, owner_, &settings_);
  LevelBlock block{};
  for (LevelSettings& l : block.levels) l = {60000, 1000, 65535, 0, 120};
  block.rGrayBalance = 100;
  block.gGrayBalance = 120;
  block.bGrayBalance = 140;
  for (LevelSettings& l : pane_.current->Adjustments.grayLevels) l = {65535, 0, 65535, 0, 100};
  struct Case {
    uint32_t type, gray;
    bool changed;
  } cases[] = {
      {kTypeColor, kNoGrayBalance, false}, {kTypeColor, 128, true}, {kTypeGray, 128, false}};
  for (const Case& c : cases) {
    // The host goes by the image type in the settings at the time of the call, so the type is set
    // before the block is handed over.
    settings_.imageType = c.type;
    block.grayBalance = c.gray;
    EXPECT_EQ(host.SetValue(kValueLevels, &block), kHostDone);
    const MarqueeAdjustments& a = pane_.current->Adjustments;
    // Changed means that the stored highlight differs from the one in the block. That happens only
    // for colour with a grey balance of 128; the gamma of 120 arrives unaltered in all three
    // cases.
    EXPECT_EQ(a.levels[0].hilightIn != block.levels[0].hilightIn, c.changed) << c.type << c.gray;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.levels[i].gamma, 120u);
  }
}

TEST_F(HostTest, UntrustedBlocksAreKeptWithinTheRecord) {
  CHostIF host(&pane_, owner_, &settings_);
  ASSERT_EQ(host.LoadPlugInFrom(DistFolder()), kErrorNone);
  // Curves: counts beyond the record and an unterminated name; the exposure mark is cleared and
  // the plug-in told once.
  ToneCurveBlock curves{};
  // Fills the whole name and leaves no terminator, so the host has to supply one; it must stand at
  // index 32 of the stored name.
  std::memset(curves.name, 'A', sizeof curves.name);
  // 40 and 0xFFFF must both be cut to 16, for the master curve and for a channel curve alike.
  curves.masterCurve.count = 40;
  curves.channelCurves[2].count = 0xFFFF;
  pane_.current->Adjustments.autoExposureMark = 1;
  // The mark is set in the record and in the block, so the 0 expected below can come neither from
  // the old value nor from a plain copy.
  curves.autoExposureMark = 1;
  const uint32_t refreshes = refreshCount_();
  EXPECT_EQ(host.SetValue(kValueToneCurves, &curves), kHostDone);
  const MarqueeAdjustments& a = pane_.current->Adjustments;
  EXPECT_EQ(a.masterCurve.count, 16);
  EXPECT_EQ(a.channelCurves[2].count, 16);
  EXPECT_EQ(a.toneCurveName[32], '\0');
  EXPECT_EQ(a.autoExposureMark, 0);
  EXPECT_EQ(refreshCount_(), refreshes + 1);

  // The palette: at most nine colours, and nothing else is refreshed.
  ColorPaletteBlock palette{};
  palette.savedCount = 20;
  // Taken after the curves were stored, so that only the palette's own effect is measured.
  const int redraws = pane_.redraws;
  const int marked = pane_.resetMarked;
  EXPECT_EQ(host.SetValue(kValuePalette, &palette), kHostDone);
  EXPECT_EQ(pane_.palette.savedCount, 9u);
  EXPECT_EQ(pane_.redraws, redraws);
  EXPECT_EQ(pane_.resetMarked, marked);

  // Colours outside the tables are looked up at their ends; results stay within 0..255.
  pane_.current->Adjustments.saturation = 100;
  // All three lie above 255, and the last would be -1 if it were read as signed.
  const uint32_t in[3] = {300, 999, 0xFFFFFFFF};
  uint32_t out[3] = {7, 7, 7};
  EXPECT_EQ(host.TransformColor(in, out, 0), kHostDone);
  for (uint32_t v : out) EXPECT_LE(v, 255u);

  // Null pointers are refused.
  EXPECT_EQ(host.GetValue(kValueLevels, nullptr), kHostNotAvailable);
  EXPECT_EQ(host.SetValue(kValueToneCurves, nullptr), kHostNotAvailable);
  EXPECT_EQ(host.TransformColor(nullptr, out, 0), kHostNotAvailable);
  EXPECT_EQ(host.GetImageInfo(nullptr, 0), kHostNotAvailable);
  EXPECT_EQ(host.AdjustSpecifiedColor(nullptr, 0, 0, 0, 0, 0), kHostNotAvailable);
  // Here the pointer is valid and the value is refused all the same.
  FitParam param{};
  EXPECT_EQ(host.SetValue(kValueFitParam, &param), kHostNotAvailable);
  EXPECT_EQ(host.PickPreviewColor(nullptr, 0, 0), kHostNotAvailable);
}

}  // namespace
