// The colour-filter window: the hue of picked colours, the ranges it makes, the filters it keeps
// and what reaches the settings store.

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "modes/common/colour_filters/color_filter_dlg.h"
#include "modes/common/colour_filters/hue.h"
#include "modes/shared_dialogs/dialogs_fixture.h"
#include "platform/bounded_text.h"
#include "support/screenshot.h"
#include "support/windows_under_test.h"
#include "vkres/color_filter_ids.h"

namespace {

// The expected values are degrees. Black and white have no chroma, yet they must give 0 and 180,
// so a change in rounding or in the handling of greys shows up here. Pure red gives 341, the
// number that the picking tests below build on.
TEST(Hue, FollowsTheChromaAngle) {
  struct Case {
    int32_t r, g, b;
    uint32_t hue;
  } cases[] = {{0, 0, 0, 0},      {255, 0, 0, 341},    {255, 255, 0, 279},
               {0, 255, 0, 218},  {0, 255, 255, 161},  {0, 0, 255, 99},
               {255, 0, 255, 38}, {200, 100, 50, 322}, {255, 255, 255, 180}};
  for (const Case& c : cases) EXPECT_EQ(RgbToHue(c.r, c.g, c.b), c.hue) << c.r << c.g << c.b;
}

// A picked hue is first turned back by 30 degrees into the bar's own scale, then widened by 20 to
// both sides: 341 becomes 311 and so 291 to 331. Hue 10 becomes -20, which is 340, so its range
// runs from 320 to 0 with the upper end wrapped.
TEST(Hue, APickedHueBecomesARangeInBarDegrees) {
  struct Case {
    int32_t hue, from, to;
  } cases[] = {{341, 291, 331}, {10, 320, 0}, {200, 150, 190}, {60, 10, 50}};
  for (const Case& c : cases) {
    int32_t from = 0, to = 0;
    RangeAroundHue(c.hue, &from, &to);
    EXPECT_EQ(from, c.from) << c.hue;
    EXPECT_EQ(to, c.to) << c.hue;
  }
  int32_t from = 291, to = 331;
  // The shift undoes that turn: 291 + 30 is 321, and 331 + 30 is 361, which wraps to 1. A stored
  // range may therefore start at a greater number than it ends, and code that compares a hue with
  // it has to allow for that.
  ShiftHueRange(kHueBarOffset, &from, &to);
  EXPECT_EQ(from, 321);
  EXPECT_EQ(to, 1) << "the stored range wraps through 0";
}

TEST(Hue, TheSamplingSquareIsCutAtTheEdges) {
  // A 4 x 3 image: the top-left pixel white, the rest black; rows bottom-up.
  const int width = 4, height = 3, stride = 12;
  std::vector<uint8_t> pixels(stride * height, 0);
  // With rows bottom-up, the picture's top row is the last one in memory, here at byte 2 * 12 =
  // 24.
  uint8_t* topLeft = pixels.data() + (height - 1) * stride;
  topLeft[0] = topLeft[1] = topLeft[2] = 255;
  ImageInfo54 image{};
  image.Pixels = pixels.data();
  image.Width = width;
  image.Height = height;
  image.Stride = stride;
  image.BitCount = 24;
  // An area of n asks for a square of 2n + 1 pixels a side around the point. The average counts
  // just the pixels inside the image and drops the fraction: 255 / 4 gives 63 and 255 / 9 gives
  // 28.
  struct Case {
    int32_t x, y;
    uint32_t area;
    int32_t red;
  } cases[] = {
      {0, 0, 0, 255},    // one pixel
      {0, 0, 1, 63},     // 2 x 2 of a 3 x 3 square
      {0, 0, 2, 28},     // 3 x 3 of a 5 x 5 square
      {-5, -9, 0, 255},  // a point left of and above the image lands on its corner
      {3, 2, 1, 0},
  };
  for (const Case& c : cases) {
    // No colour can be -1, so a red value left unwritten fails the comparison.
    int32_t r = -1, g = -1, b = -1;
    ASSERT_TRUE(AveragePickedColor(image, c.x, c.y, c.area, &r, &g, &b));
    EXPECT_EQ(r, c.red) << c.x << "," << c.y << " area " << c.area;
  }
  image.Pixels = nullptr;
  int32_t r, g, b;
  EXPECT_FALSE(AveragePickedColor(image, 0, 0, 0, &r, &g, &b));
}

/// The window over a preview frame of the test's own.
class TestFilterDlg final : public CColorFilterDlg {
 public:
  TestFilterDlg(HWND owner, uint32_t mode, uint32_t id) : CColorFilterDlg(owner, mode, id) {}
  ~TestFilterDlg() override = default;
  // The frame keeps a bare pointer into this vector, so after a resize frame.Pixels has to be set
  // again.
  std::vector<uint8_t> pixels;
  ImageInfo54 frame{};
  bool hasFrame = true;

 protected:
  bool ReadPreviewFrame(ImageInfo54* image, double* width, double* height) override {
    if (!hasFrame) return false;
    *image = frame;
    *width = frame.Width / 100.0;
    *height = frame.Height / 100.0;
    return true;
  }
};

// The window procedure is a plain function that cannot reach the fixture, so the running test
// lends it its message list here. The pointer is null while the owner window is created and
// destroyed.
std::vector<std::pair<UINT, LPARAM>>* g_ownerMessages = nullptr;

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_ownerMessages &&
      (message == WM_FILTER_EDITED || message == WM_FILTER_LIST_CHANGED || message == WM_COMMAND))
    g_ownerMessages->push_back({message, lParam});
  return DefWindowProcA(window, message, wParam, lParam);
}

class ColourFilter : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    StartScanner("flatbed");
    ASSERT_TRUE(scan_->BuildDropOutList());
    WNDCLASSA type{};
    type.lpfnWndProc = OwnerProc;
    type.hInstance = GetModuleHandleA(nullptr);
    type.lpszClassName = "ColourFilterOwner";
    // The class stays registered between tests. When several run in one process, later calls fail
    // because the name is taken and the first registration goes on serving, so the result is not
    // tested.
    RegisterClassA(&type);
    owner_ = CreateWindowA("ColourFilterOwner", "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                           nullptr, nullptr, type.hInstance, nullptr);
    g_ownerMessages = &messages_;
    MakeDialog();
  }
  /// A new window over a pure red picture of 16 x 16 pixels.
  void MakeDialog() {
    if (dialog_) dialog_->DeleteThis(1);
    dialog_ = new TestFilterDlg(owner_, 1, 1133);
    // This is 16 rows of 48 bytes at three bytes a pixel. The bytes run blue, green, red, so
    // setting each third byte from index 2 gives pure red.
    dialog_->pixels.assign(16 * 48, 0);
    for (size_t i = 2; i < dialog_->pixels.size(); i += 3) dialog_->pixels[i] = 255;
    dialog_->frame.Pixels = dialog_->pixels.data();
    dialog_->frame.Width = dialog_->frame.Height = 16;
    dialog_->frame.Stride = 48;
    dialog_->frame.BitCount = 24;
    ASSERT_TRUE(dialog_->Create());
  }
  void TearDown() override {
    if (dialog_) dialog_->DeleteThis(1);
    // The list is unhooked before DestroyWindow, whose messages still pass through OwnerProc. The
    // dialog has gone by then, as its owner window must outlive it.
    g_ownerMessages = nullptr;
    DestroyWindow(owner_);
    DialogsTest::TearDown();
  }
  HWND Window() const { return dialog_->Window(); }
  void Rename(const char* name) {
    // The notification is sent by hand so that the dialog reacts as it would to typing.
    SetDlgItemTextA(Window(), IDC_FILTER_NAME, name);
    Notify(Window(), IDC_FILTER_NAME, CBN_EDITUPDATE);
  }
  size_t Count(UINT message) const {
    size_t n = 0;
    for (const auto& m : messages_) n += m.first == message;
    return n;
  }

  HWND owner_ = nullptr;
  TestFilterDlg* dialog_ = nullptr;
  std::vector<std::pair<UINT, LPARAM>> messages_;
  RecordedBoxes boxes_;
};

TEST_F(ColourFilter, PickingRedMakesARangeThatIsStoredThroughZero) {
  dialog_->Show(TRUE);
  ASSERT_TRUE(dialog_->PickAt(40, -3)) << "a point outside the image is clamped to it";
  EXPECT_EQ(ControlText(Window(), IDC_FILTER_HUE_FROM), "291");
  EXPECT_EQ(ControlText(Window(), IDC_FILTER_HUE_TO), "331");
  EXPECT_EQ(ControlText(Window(), IDC_FILTER_NAME), "Filter of a saved setting")
      << "an edit gets the default name once it has a range";
  PumpMessages();
  SaveScreenshot(Window(), "colour_filter");
  UserFilterTable& table = scan_->userDropOuts;
  // The slot after the last stored filter holds the one being edited, so its range can be read
  // before anything is saved.
  const ColorFilterParam& preview = table.records[kUserFilterStored].params[0];
  EXPECT_EQ(preview.rangeMin, 321);
  EXPECT_EQ(preview.rangeMax, 1);
  EXPECT_GE(Count(WM_FILTER_EDITED), 1u);

  Rename("Reds");
  SendMessageA(Window(), WM_COMMAND, IDC_FILTER_SAVE, 0);
  ASSERT_EQ(table.count, 1u);
  EXPECT_STREQ(table.records[0].name, "Reds");
  EXPECT_EQ(dialog_->GetCurrentIndex(), 0);
  EXPECT_EQ(Count(WM_FILTER_LIST_CHANGED), 1u);
  dialog_->Show(FALSE);
  dialog_->Close();
  EXPECT_TRUE(boxes_.texts.empty());

  // Reopening the store and rebuilding the list makes the checks below depend on what was saved,
  // not on the table in memory.
  RestartStore();
  ASSERT_TRUE(scan_->BuildDropOutList());
  ASSERT_EQ(scan_->userDropOuts.count, 1u);
  const UserColorFilter& stored = scan_->userDropOuts.records[0];
  EXPECT_STREQ(stored.name, "Reds");
  ASSERT_EQ(stored.paramCount, 1u);
  EXPECT_EQ(stored.params[0].rangeMin, 321);
  EXPECT_EQ(stored.params[0].rangeMax, 1);
}

TEST_F(ColourFilter, APickWithoutAPreviewAddsNothing) {
  dialog_->hasFrame = false;
  dialog_->Show(TRUE);
  EXPECT_FALSE(dialog_->PickAt(0, 0));
  EXPECT_EQ(ControlText(Window(), IDC_FILTER_HUE_FROM), "0");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Window(), IDC_FILTER_REMOVE_RANGE)));
}

TEST_F(ColourFilter, AFullTableKeepsItsTwelveFiltersAndThePreviewsCopy) {
  UserFilterTable& table = scan_->userDropOuts;
  for (int i = 0; i < kUserFilterStored; ++i) {
    CopyBounded(table.records[i].name, "Filter " + std::to_string(i));
    table.records[i].paramCount = 0;
  }
  table.count = kUserFilterStored;
  MakeDialog();  // the names are read when the window is made
  dialog_->Show(TRUE);
  ASSERT_TRUE(dialog_->PickAt(1, 1));
  // These four picks and the one above make five, so the next one must be refused.
  for (int i = 1; i < 5; ++i) dialog_->PickAt(1, 1);
  EXPECT_FALSE(dialog_->PickAt(1, 1)) << "five ranges at most";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Window(), IDC_FILTER_PICK)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Window(), IDC_FILTER_SAVE))) << "no room for a new name";
  // Closing under this name must neither add a thirteenth filter nor overwrite the last stored
  // one.
  Rename("(New filter)");
  SendMessageA(Window(), WM_COMMAND, MAKEWPARAM(IDC_FILTER_CLOSE, BN_CLICKED), 0);
  EXPECT_EQ(table.count, static_cast<uint32_t>(kUserFilterStored));
  EXPECT_STREQ(table.records[kUserFilterStored - 1].name, "Filter 11");
  EXPECT_EQ(Count(WM_COMMAND), 1u) << "the owner hears of the close";
}

TEST_F(ColourFilter, TheEyedropperSeesAClickBehindOtherMessages) {
  dialog_->Show(TRUE);
  SetForegroundWindow(Window());
  PumpMessages();
  if (GetActiveWindow() != Window()) GTEST_SKIP() << "the display gives the window no focus";
  RECT sample{};
  GetWindowRect(GetDlgItem(Window(), IDC_FILTER_SAMPLE), &sample);
  // A RECT is laid out as two POINTs, so one call turns both corners from screen to client
  // coordinates, which mouse messages use.
  MapWindowPoints(nullptr, Window(), reinterpret_cast<POINT*>(&sample), 2);
  LPARAM inside = MAKELPARAM(sample.left + 20, sample.top + 20);
  // The click is queued before PickColor runs, with other messages in front of it, so the
  // eyedropper has to work through those to find the button release.
  PostMessageA(Window(), WM_NULL, 0, 0);
  PostMessageA(Window(), WM_MOUSEMOVE, 0, inside);
  PostMessageA(Window(), WM_NULL, 0, 0);
  PostMessageA(Window(), WM_LBUTTONUP, 0, inside);
  dialog_->PickColor();
  EXPECT_EQ(ControlText(Window(), IDC_FILTER_HUE_FROM), "291");
}

}  // namespace
