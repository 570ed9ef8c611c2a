// The preview dialog on the shipped resource library, driven with the real pointer.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include "dialogs/error_box.h"
#include "end_to_end/dist.h"
#include "imaging/colour/icm.h"
#include "imaging/detection/scan_engine_host.h"
#include "imaging/fake_imaging_host.h"
#include "imaging/tables/fit.h"
#include "platform/bounded_text.h"
#include "platform/scope_exit.h"
#include "preview/densitometer_dlg.h"
#include "preview/focus_dlg.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/marquee/marquee_services.h"
#include "preview/normal_dlg.h"
#include "preview/owner_calls.h"
#include "preview/preview_dlg.h"
#include "preview/thumbnail/thumb_zoom_dlg.h"
#include "preview/thumbnail/thumbnail_dlg.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "shell/command_line.h"
#include "shell/hosts/hosts.h"
#include "shell/shared_objects.h"
#include "shell/ui.h"
#include "support/bitmap_file.h"
#include "support/private_registry.h"
#include "util/files.h"
#include "util/text.h"
#include "vkres/thumbnail_zoom_ids.h"
#include "vkui/scan_event.h"

#include "preview_stand_ins.h"
#include "records/codes.h"
#include "records/configuration.h"
#include "records/mode_settings.h"
#include "records/scan_block.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_fixture.h"
#include "scanning/scanner_if.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"
#include "support/windows_under_test.h"
#include "test_images.h"
#include "util/globals.h"
#include "vkres/densitometer_ids.h"
#include "vkres/focus_ids.h"
#include "vkres/message_ids.h"
#include "vkres/preview_ids.h"
#include "vkres/shell_pictures.h"
#include "vkres/shell_strings.h"

namespace {

/// Four regions: red top-left, green top-right, blue bottom-left, orange bottom-right.
uint32_t Quadrants(int x, int y, int w, int h) {
  bool right = x >= w / 2, bottom = y >= h / 2;
  if (!right && !bottom) return 0xFF0000;
  if (right && !bottom) return 0x00FF00;
  if (!right) return 0x0000FF;
  return 0xFF8000;  // orange
}

class PreviewDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_WIN95_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&classes);
    g_ResInstance =
        LoadLibraryExA((DistFolder() + "VkRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    g_CmdResInstance =
        LoadLibraryExA((DistFolder() + "VkcmRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  void SetUp() override {
    ASSERT_NE(g_ResInstance, nullptr) << DistFolder();
    boxes_.IgnoreOthers();  // the preview itself is a top-level dialog
    settings_.resolution = 300;
    owner_.settings = &settings_;
    OpenPreview();
  }
  /// Opens the preview dialog, as a mode dialog does when it starts.
  void OpenPreview() {
    dlg_ = new CPreviewDlg(nullptr, &owner_, &settings_);
    ASSERT_EQ(dlg_->InitDefaultMarqCtl(), 1u);
    ASSERT_EQ(dlg_->Create(kPreviewNormal), 1u);
    SetWindowPos(dlg_->Window(), HWND_TOP, 20, 20, 640, 560, SWP_SHOWWINDOW);
    PumpMessages(100ms);
  }
  void TearDown() override {
    if (dlg_) dlg_->DeleteThis();
    EXPECT_EQ(g_PreviewDlg, nullptr) << "the global pointer outlived its dialog";
  }

  /// Shows an 8.5 x 11.7 inch picture scanned at 20 dpi: the four quadrants unless a colour of
  /// each pixel is given.
  void ShowPicture(std::function<uint32_t(int x, int y)> colour = nullptr) {
    if (!colour) colour = [](int x, int y) { return Quadrants(x, y, 170, 234); };
    HGLOBAL image = MakePackedBitmap(170, 234, colour);
    dlg_->NormalView->SetResolution(20);
    ASSERT_EQ(dlg_->NormalView->BuildPreview(image, nullptr, 1, 1, 0), 1);
    GlobalFree(image);
    dlg_->ImageShown = 1;
    dlg_->Redraw(0);
    PumpMessages(100ms);
  }

  /// Shows the picture with two marquees on it, the second one current; the view's control.
  CMarqCtl* ShowTwoMarquees() {
    ShowPicture();
    CMarqCtl* ctl = dlg_->NormalView->MarqCtl;
    InchRect a{1, 1, 3, 3}, b{4, 4, 6, 7};
    ctl->AddMarquee(&a);
    ctl->AddMarquee(&b);
    dlg_->UpdateToolButtons(0, 0);
    return ctl;
  }

  /// The screen point of a point in inches on the shown image.
  POINT ScreenPoint(double x, double y) {
    CMarqCtl* ctl = dlg_->NormalView->MarqCtl;
    POINT p;
    ctl->InchesToView(x, y, &p);
    p.x += 1, p.y += 1;
    ClientToScreen(dlg_->NormalView->ViewWindow(), &p);
    return p;
  }

  /// Opens the densitometer with the pointer resting on a point of the screen; its window.
  HWND OpenDensitometerAt(POINT at) {
    PressButton(dlg_->Window(), IDC_PREVIEW_DENSITOMETER);
    PumpMessages(100ms);
    if (!dlg_->Densitometer) return nullptr;
    SetCursorPos(at.x, at.y);
    PumpMessages(50ms);
    return dlg_->Densitometer->Window();
  }

  /// Picks a colour with a click of the real pointer on a screen point once the pick runs.
  int32_t PickWithPointer(POINT at, uint32_t* colour) {
    std::thread clicker([at] {
      Sleep(300);
      SetCursorPos(at.x, at.y);
      Sleep(100);
      mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
      Sleep(50);
      mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    });
    int32_t picked = dlg_->PickColor(colour, 0);
    clicker.join();
    return picked;
  }

  void DragWithPointer(POINT from, POINT to) {
    SetCursorPos(from.x, from.y);
    PumpMessages(50ms);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    PumpMessages(50ms);
    for (int i = 1; i <= 5; ++i) {
      SetCursorPos(from.x + (to.x - from.x) * i / 5, from.y + (to.y - from.y) * i / 5);
      PumpMessages(30ms);
    }
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    PumpMessages(100ms);
  }

  /// Shows the picture with the marquee M at (1, 2), 3 x 4 inches, and zooms into it; the
  /// view's control.
  CMarqCtl* ZoomIntoM() {
    ShowPicture();
    CMarqCtl* ctl = dlg_->NormalView->MarqCtl;
    InchRect m{1, 2, 4, 6};
    EXPECT_EQ(ctl->AddMarquee(&m), 1);
    dlg_->UpdateToolButtons(0, 0);
    PressButton(dlg_->Window(), IDC_PREVIEW_ZOOM);
    PumpMessages(50ms);
    return ctl;
  }

  /// The zoom scan of M arrives: 3.8 x 4.8 inches at 50 dpi.
  void ZoomScanArrives() {
    HGLOBAL zoom = MakePackedBitmap(190, 240, [](int, int) { return 0xFF0000u; });
    dlg_->NormalView->ZoomResolution = 50;
    ASSERT_EQ(dlg_->NormalView->BuildPreview(zoom, nullptr, 1, 1, 0), 1);
    GlobalFree(zoom);
    dlg_->Redraw(1);
    PumpMessages(50ms);
  }

  BoxAnswerer boxes_;
  FakeOwner owner_;
  ModeScanSettings settings_{};
  CPreviewDlg* dlg_ = nullptr;
};

namespace {

/// The table builder over the shipped tone library, with a stand-in of what it asks of the
/// scanner and the user interface, for the life of the scope.
struct ScopedTables {
  ScopedTables() : loaded(fit.LoadFrom(DistFolder()) == kErrorNone) { g_FIT = &fit; }
  ~ScopedTables() { g_FIT = nullptr; }
  ScopedTables(const ScopedTables&) = delete;
  ScopedTables& operator=(const ScopedTables&) = delete;
  FakeImagingHost host;
  CFIT fit;
  bool loaded;
};

/// A settings store over a private registry for the life of the scope.
class StoreScope {
 public:
  /// The store is made by make when given (a store of a test's own), else it is the plain one.
  explicit StoreScope(std::function<CSSFRegWrapper*(RegistryKeyPath**)> make = nullptr) {
    const char model[] = "Software\\ORVEX\\ORVEX Scan\\VK00A1";
    CopyBounded(machine_.path, model);
    machine_.root = HKEY_LOCAL_MACHINE;
    CopyBounded(user_.path, model);
    user_.root = HKEY_CURRENT_USER;
    store_ = make ? make(keys_) : new CSSFRegWrapper(keys_, "Host App");
    g_Settings = store_;
  }
  StoreScope(const StoreScope&) = delete;
  StoreScope& operator=(const StoreScope&) = delete;
  ~StoreScope() {
    g_Settings = nullptr;
    delete store_;
  }

 private:
  PrivateRegistry registry_;
  RegistryKeyPath machine_{}, user_{};
  RegistryKeyPath* keys_[2] = {&machine_, &user_};
  CSSFRegWrapper* store_ = nullptr;
};

}  // namespace

TEST_F(PreviewDialog, AskedResolutionsFollowTheDocumentKind) {
  EXPECT_DOUBLE_EQ(dlg_->NormalView->GetPreviewResolution(), 150);
  owner_.fast = true;
  EXPECT_DOUBLE_EQ(dlg_->NormalView->GetPreviewResolution(), 75);
  owner_.fast = false;
  owner_.documentType = 1;
  EXPECT_DOUBLE_EQ(dlg_->NormalView->GetPreviewResolution(), 300);
}

TEST_F(PreviewDialog, AMarqueeDrawnWithThePointerIsWhatIsScannedAtEveryTurn) {
  ShowPicture();
  ASSERT_NE(dlg_->NormalView->MarqCtl, nullptr);
  SaveScreenshot(dlg_->Window(), "preview-empty");
  DragWithPointer(ScreenPoint(1, 2), ScreenPoint(4, 6));
  ASSERT_EQ(dlg_->NormalView->GetMarqueeCount(), 1);
  EXPECT_EQ(ControlText(dlg_->Window(), IDC_PREVIEW_COUNT), "1");
  POINT red = ScreenPoint(2, 3);
  dlg_->ShowPixelInfo(&red);
  char text[128] = {};
  SendMessageA(dlg_->StatusBar, SB_GETTEXTA, 2, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "R: 255  G: 0  B: 0");
  // On the line between red and green the status bar averages the densitometer's 5 x 5 sample.
  owner_.config.densitometerSamplingArea = 2;
  POINT edge = ScreenPoint(4.25, 2);
  dlg_->ShowPixelInfo(&edge);
  SendMessageA(dlg_->StatusBar, SB_GETTEXTA, 2, reinterpret_cast<LPARAM>(text));
  unsigned r = 0, g = 0, b = 9;
  ASSERT_EQ(std::sscanf(text, "R: %u  G: %u  B: %u", &r, &g, &b), 3) << text;
  EXPECT_TRUE(r > 0 && r < 255 && g > 0 && g < 255 && b == 0) << text;
  owner_.config.densitometerSamplingArea = 0;
  SendMessageA(dlg_->StatusBar, SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(text));
  int w = 0, h = 0;
  EXPECT_EQ(std::sscanf(text, "%d x %d pixels", &w, &h), 2) << text;
  EXPECT_NEAR(w, 900, 10) << "3 inches at 300 dpi";
  EXPECT_NEAR(h, 1200, 10);
  PumpMessages(50ms);
  {
    RECT bar, client;
    GetWindowRect(dlg_->StatusBar, &bar);
    MapWindowPoints(nullptr, dlg_->Window(), reinterpret_cast<POINT*>(&bar), 2);
    GetClientRect(dlg_->Window(), &client);
    EXPECT_EQ(bar.bottom, client.bottom) << "the status bar sits on the window's bottom edge";
    EXPECT_GT(bar.bottom - bar.top, 10);
    RECT view;
    GetWindowRect(dlg_->NormalView->ViewWindow(), &view);
    MapWindowPoints(nullptr, dlg_->Window(), reinterpret_cast<POINT*>(&view), 2);
    EXPECT_LE(view.bottom, bar.top) << "the view stays clear of the status bar";
  }
  SaveScreenshot(dlg_->Window(), "preview-marquee");

  double area[4];
  ASSERT_EQ(dlg_->NormalView->GetMarqueeArea(0, 0, area, nullptr), 1);
  // The view maps whole pixels, so the frame lands within one view pixel of the press.
  double slack = 1.5 / dlg_->NormalView->MarqCtl->ViewPpiX;
  EXPECT_NEAR(area[0], 1, slack);
  EXPECT_NEAR(area[1], 2, slack);
  EXPECT_NEAR(area[2], 4, slack);
  EXPECT_NEAR(area[3], 6, slack);

  // Turning the preview moves the marquee on the screen, not on the glass.
  for (int turn = 0; turn < 4; ++turn) {
    PressButton(dlg_->Window(), IDC_PREVIEW_ROTATE_RIGHT);
    PumpMessages(50ms);
    double turned[4];
    ASSERT_EQ(dlg_->NormalView->GetMarqueeArea(0, 0, turned, nullptr), 1);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(turned[i], area[i], 1e-9) << "turn " << turn;
  }
  PressButton(dlg_->Window(), IDC_PREVIEW_ROTATE_RIGHT);
  PumpMessages(50ms);
  EXPECT_EQ(owner_.turned, 5 * 90) << "the owner turns with the preview";
  const MarqueeRecord& m = *dlg_->NormalView->MarqCtl->GetCurrentMarquee();
  EXPECT_NEAR(m.OffsetX, 11.7 - area[3], 1e-9);
  EXPECT_NEAR(m.OffsetY, area[0], 1e-9);
  SaveScreenshot(dlg_->Window(), "preview-turned");

  // The marquee's region of the image is the top-left, red part.
  ImageInfo54 region{};
  ASSERT_EQ(dlg_->GetImageInfo(dlg_->NormalView->GetSelectedMarquee(0), &region), 1);
  EXPECT_GT(region.X1, region.X0);
}

TEST_F(PreviewDialog, DeleteAndSelectAllFromTheTools) {
  CMarqCtl* ctl = ShowTwoMarquees();
  // A colour picked before an edit of the marquees is dropped by it.
  POINT picked{2 * 20, 2 * 20};
  dlg_->SetPickedPoint(&picked, 1, 2, 3);
  PressButton(dlg_->Window(), IDC_PREVIEW_SELECT_ALL);
  PumpMessages(50ms);
  EXPECT_EQ(ctl->GetSelectedCount(), 2u);
  EXPECT_EQ(dlg_->NormalView->GetScanItemCount(), 2);
  EXPECT_EQ(dlg_->GetPickedPoint(nullptr), 0u) << "after select all";
  dlg_->SetPickedPoint(&picked, 1, 2, 3);
  PressButton(dlg_->Window(), IDC_PREVIEW_DELETE);
  PumpMessages(50ms);
  EXPECT_EQ(dlg_->GetPickedPoint(nullptr), 0u) << "after delete";
  EXPECT_EQ(ctl->GetMarqueeCount(), 0u);
  EXPECT_EQ(ControlText(dlg_->Window(), IDC_PREVIEW_COUNT), "0");
  EXPECT_EQ(dlg_->NormalView->GetScanItemCount(), 1) << "the whole area is scanned then";
}

TEST_F(PreviewDialog, FitAndDuplicateFollowThePhotoFeedersIdNotItsPlaceInTheList) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ShowPicture();
  InchRect r{1, 1, 3, 3};
  dlg_->NormalView->MarqCtl->AddMarquee(&r);
  OptionList<OptionItem>& list = g_ScanInf->documentSourceList;
  const OptionList<OptionItem> kept = list;
  struct Case {
    std::vector<uint32_t> ids;  // the scanner's document sources, in list order
    uint32_t position;          // the settings' "Document Source"
    bool photoFeeder;
  } cases[] = {
      {{0, 4}, 1, true},  // the photo feeder's own list
      {{0, 4, 1, 2, 3}, 1, true},
      {{0, 4, 1, 2, 3}, 4, false},  // another source at position 4
      {{0, 4}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ids.size()) + " sources, position " + std::to_string(c.position));
    std::vector<OptionItem> items(c.ids.size());
    for (size_t i = 0; i < items.size(); ++i) items[i] = OptionItem{1, c.ids[i], "source"};
    list.items = items.data();
    list.count = static_cast<int32_t>(items.size());
    settings_.documentSource = c.position;
    dlg_->UpdateToolButtons(1, 1);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(dlg_->Window(), IDC_PREVIEW_FIT)) != 0, !c.photoFeeder);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(dlg_->Window(), IDC_PREVIEW_DUPLICATE)) != 0,
              !c.photoFeeder);
    if (&c == &cases[0]) {
      PumpMessages(100ms);
      SaveScreenshot(dlg_->Window(), "tools-photo-feeder");
    }
  }
  list = kept;
  settings_.documentSource = 0;
}

TEST_F(PreviewDialog, TheDensitometerMeasuresAndCyclesItsSample) {
  // The densitometer reads through the scan-options object of a connected scanner.
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ShowPicture();
  PressButton(dlg_->Window(), IDC_PREVIEW_DENSITOMETER);
  PumpMessages(100ms);
  ASSERT_NE(dlg_->Densitometer, nullptr);
  HWND dens = dlg_->Densitometer->Window();
  ASSERT_NE(dens, nullptr);
  // The pointer over the red region.
  POINT red = ScreenPoint(2, 3);
  SetCursorPos(red.x, red.y);
  PumpMessages(50ms);
  dlg_->ShowPixelInfo(&red);
  EXPECT_EQ(ControlText(dens, IDC_DENS_OUT_RED), "255");
  EXPECT_EQ(ControlText(dens, IDC_DENS_OUT_GREEN), "0");
  EXPECT_EQ(ControlText(dens, IDC_DENS_IN_BLUE), "0");
  EXPECT_EQ(ControlText(dens, IDC_DENS_OUT_GREY), "76");
  SaveScreenshot(dens, "densitometer");
  // The position as the view keeps it, signed.
  ImageInfo54 shown = dlg_->NormalView->MarqCtl->DefaultRecord.ImageArea;
  POINT corner{0, 0};
  dlg_->CurrentView->SetLastPoint(-1, 7);
  ASSERT_TRUE(dlg_->Densitometer->Update(&corner, nullptr, &shown, &shown, nullptr, nullptr));
  EXPECT_EQ(ControlText(dens, IDC_DENS_X), "-1");
  EXPECT_EQ(ControlText(dens, IDC_DENS_Y), "7");

  // Ctrl+E with the real key.
  SetForegroundWindow(dens);
  SetFocus(dens);
  keybd_event(VK_CONTROL, 0, 0, 0);
  PumpMessages(50ms);
  for (int i = 0; i < 3; ++i) SendMessageA(dens, WM_KEYDOWN, 'E', 0);
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  PumpMessages(50ms);
  EXPECT_EQ(owner_.stored, (std::vector<uint32_t>{1, 2, 0}));
  SendMessageA(dens, WM_KEYDOWN, 'E', 0);
  EXPECT_EQ(owner_.stored.size(), 3u) << "E without Ctrl does nothing";

  // The command with another sender than the densitometer object leaves it open.
  SendMessageA(dlg_->Window(), WM_COMMAND, IDC_PREVIEW_DENSITOMETER,
               reinterpret_cast<LPARAM>(dens));
  EXPECT_TRUE(IsWindowVisible(dens));
  // Its close box closes it through the preview.
  SendMessageA(dens, WM_CLOSE, 0, 0);
  PumpMessages(50ms);
  ASSERT_NE(dlg_->Densitometer, nullptr);
  EXPECT_FALSE(IsWindowVisible(dens));
  EXPECT_EQ(dlg_->Settings.DensitometerOpen, 0u);
}

TEST_F(PreviewDialog, OpeningTheDensitometerReadsTheScannersState) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ShowPicture();
  dlg_->ScannerState[0] = dlg_->ScannerState[1] = 7;  // as an earlier state of the scanner left
  size_t logged = scanner.Log().size();
  PressButton(dlg_->Window(), IDC_PREVIEW_DENSITOMETER);
  PumpMessages(100ms);
  ASSERT_NE(dlg_->Densitometer, nullptr);
  std::string calls = "\n" + scanner.Log().substr(logged);
  EXPECT_NE(calls.find("\n115 0"), std::string::npos) << calls;
  EXPECT_NE(calls.find("\n32 0"), std::string::npos) << calls;
  EXPECT_NE(dlg_->ScannerState[0], 7u);
  EXPECT_NE(dlg_->ScannerState[1], 7u);
}

TEST_F(PreviewDialog, EnablingBringsTheDensitometerBackAndHandlesWhatQueuedUp) {
  // The densitometer reads through the scan-options object of a connected scanner.
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ShowPicture();
  POINT red = ScreenPoint(2, 3);
  HWND dens = OpenDensitometerAt(red);
  ASSERT_NE(dens, nullptr);
  dlg_->ShowPixelInfo(&red);
  ASSERT_EQ(ControlText(dens, IDC_DENS_OUT_RED), "255");

  dlg_->Enable(0);
  EXPECT_FALSE(IsWindowVisible(dens));
  EXPECT_FALSE(IsWindowVisible(dlg_->Window()));
  CMarqCtl* ctl = dlg_->NormalView->MarqCtl;
  for (double left : {0.5, 3.0}) {
    InchRect rect{left, 0.5, left + 2, 2.5};
    ctl->AddMarquee(&rect);
  }
  ctl->SelectMarquee(ctl->GetFirstMarquee()->Index, 1, 1, 0);
  ASSERT_EQ(ctl->GetSelectedCount(), 1u);
  // A click on Select all that came while the preview was busy.
  PostMessageA(dlg_->Window(), WM_COMMAND, IDC_PREVIEW_SELECT_ALL, 0);

  dlg_->Enable(1);
  EXPECT_EQ(ctl->GetSelectedCount(), 2u) << "the queue is drained before Enable returns";
  EXPECT_TRUE(IsWindowVisible(dlg_->Window()));
  EXPECT_TRUE(IsWindowVisible(dens));
  EXPECT_EQ(ControlText(dens, IDC_DENS_OUT_RED), "255") << "measured again under the pointer";
  EXPECT_EQ(ControlText(dlg_->Window(), IDC_PREVIEW_COUNT), "2");
}

TEST_F(PreviewDialog, ADensitometerLeftOpenComesBackWithTheNextOpening) {
  ShowPicture();
  HWND dens = OpenDensitometerAt(ScreenPoint(2, 3));
  ASSERT_NE(dens, nullptr);
  ASSERT_EQ(dlg_->Settings.DensitometerOpen, 1u);
  dlg_->Close(1, 1);
  EXPECT_EQ(dlg_->Densitometer, nullptr);

  // Opened again, as before the next pre-scan: the densitometer is there, hidden until enabled.
  ASSERT_EQ(dlg_->Create(kPreviewNormal), 1u);
  ASSERT_NE(dlg_->Densitometer, nullptr);
  dens = dlg_->Densitometer->Window();
  ASSERT_NE(dens, nullptr);
  EXPECT_FALSE(IsWindowVisible(dens));
  dlg_->Enable(1);
  EXPECT_TRUE(IsWindowVisible(dens));

  // Hidden with the flag still set, its tool button shows it.
  ShowWindow(dens, SW_HIDE);
  PressButton(dlg_->Window(), IDC_PREVIEW_DENSITOMETER);
  PumpMessages(100ms);
  EXPECT_TRUE(IsWindowVisible(dens));
  EXPECT_EQ(dlg_->Settings.DensitometerOpen, 1u);
}

TEST_F(PreviewDialog, APreviewOfFilmInAnotherHolderIsNotKept) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  int32_t now = -1;
  dlg_->GetMatType(&now);
  ASSERT_EQ(now, 0) << "the flatbed has no film holder";
  struct Case {
    uint32_t stored;
    bool reopened;
  } cases[] = {{0, false}, {1, false}, {3, true}, {5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ShowPicture();
    HWND before = dlg_->Window();
    dlg_->Settings.MatType = c.stored;
    ASSERT_EQ(dlg_->Create(kPreviewNormal), 1u);
    EXPECT_EQ(IsWindow(before) == FALSE, c.reopened);
    EXPECT_EQ(dlg_->Settings.ActiveMode, kPreviewNormal);
    EXPECT_EQ(dlg_->Closing, 0);
    EXPECT_NE(dlg_->NormalView, nullptr);
  }
}

TEST(Densitometer, TheWarningLevelsFollowTheMarqueeOrTheImageKind) {
  MarqueeRecord byHand{};
  for (LevelSettings& level : byHand.Adjustments.levels) {
    level.hilightOut = 200 * 257 + 256;  // 16-bit levels are truncated to 8 bits
    level.shadowOut = 20 * 257;
  }
  DefaultToneRecord tone{};
  tone.redHilightOut = 250, tone.greenHilightOut = 240, tone.blueHilightOut = 230;
  tone.redShadowOut = 5, tone.greenShadowOut = 6, tone.blueShadowOut = 7;
  struct Case {
    const char* what;
    const MarqueeRecord* marquee;
    uint32_t kind;
    const DefaultToneRecord* tone;
    bool given;
    uint32_t highlight[3], shadow[3];
  } cases[] = {
      {"a marquee adjusted by hand",
       &byHand,
       kToneAutomatic,
       nullptr,
       true,
       {200, 200, 200},
       {20, 20, 20}},
      {"plain tables", nullptr, kTonePlain, &tone, true, {245, 245, 245}, {10, 10, 10}},
      {"a negative", nullptr, kToneNegativeType3, nullptr, true, {200, 200, 200}, {10, 10, 10}},
      {"the scanner's default tone",
       nullptr,
       kToneAutomatic,
       &tone,
       true,
       {250, 240, 230},
       {5, 6, 7}},
      {"no default tone to read", nullptr, kToneAutomatic, nullptr, false, {}, {}},
  };
  for (const Case& c : cases) {
    uint32_t highlight[3] = {}, shadow[3] = {};
    EXPECT_EQ(CPreviewDlg::DensitometerLimits(c.marquee, c.kind, c.tone, highlight, shadow),
              c.given)
        << c.what;
    if (!c.given) continue;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(highlight[i], c.highlight[i]) << c.what << ", channel " << i;
      EXPECT_EQ(shadow[i], c.shadow[i]) << c.what << ", channel " << i;
    }
  }
}

/// Two entries of the given ids in place of one of the scanner's lists, for the life of the scope.
class ListStandIn {
 public:
  ListStandIn(OptionList<OptionItem>& list, uint32_t first, uint32_t second)
      : list_(list), kept_(list) {
    items_[0].id = first;
    items_[1].id = second;
    list.items = items_;
    list.count = 2;
  }
  ~ListStandIn() { list_ = kept_; }
  ListStandIn(const ListStandIn&) = delete;
  ListStandIn& operator=(const ListStandIn&) = delete;

 private:
  OptionList<OptionItem>& list_;
  OptionList<OptionItem> kept_;
  OptionItem items_[2]{};
};

TEST_F(PreviewDialog, AValuePastTheLevelsIsWarnedOfOnlyWhileExposureIsByHand) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ShowPicture();
  POINT orange = ScreenPoint(7, 10);  // red 255, green 128, blue 0 as shown
  HWND dens = OpenDensitometerAt(orange);
  ASSERT_NE(dens, nullptr);
  auto colourOf = [&](int id) {
    HDC dc = CreateCompatibleDC(nullptr);
    SendMessageA(dens, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(GetDlgItem(dens, id)));
    COLORREF colour = GetTextColor(dc);
    DeleteDC(dc);
    return colour;
  };
  // The weight of the font the value's own control paints with.
  auto weightOf = [&](int id) {
    LOGFONTA font{};
    GetObjectA(reinterpret_cast<HFONT>(SendDlgItemMessageA(dens, id, WM_GETFONT, 0, 0)),
               sizeof font, &font);
    return font.lfWeight;
  };
  // Position 0 is exposure by hand, position 1 automatic exposure.
  ListStandIn exposures(g_ScanInf->autoExposureList, 0, 1);
  const COLORREF warning = RGB(250, 80, 0), black = RGB(0, 0, 0);
  // By hand, the current marquee's output levels bound the values.
  MarqueeRecord* marquee = dlg_->NormalView->MarqCtl->GetCurrentMarquee();
  for (LevelSettings& level : marquee->Adjustments.levels) {
    level.hilightOut = 240 * 257;
    level.shadowOut = 20 * 257;
  }
  settings_.autoExposure = 0;
  dlg_->ShowPixelInfo(&orange);
  ASSERT_EQ(ControlText(dens, IDC_DENS_OUT_RED), "255");
  EXPECT_EQ(colourOf(IDC_DENS_OUT_RED), warning) << "above the highlight level of 240";
  EXPECT_EQ(colourOf(IDC_DENS_OUT_GREEN), black) << "128 lies between the levels";
  EXPECT_EQ(colourOf(IDC_DENS_OUT_BLUE), warning) << "below the shadow level of 20";
  EXPECT_EQ(weightOf(IDC_DENS_OUT_RED), FW_BOLD);
  EXPECT_LT(weightOf(IDC_DENS_OUT_GREEN), FW_BOLD);
  for (LevelSettings& level : marquee->Adjustments.levels) {
    level.hilightOut = 255 * 257;
    level.shadowOut = 0;
  }
  dlg_->ShowPixelInfo(&orange);
  EXPECT_EQ(colourOf(IDC_DENS_OUT_RED), black) << "a value equal to its level is no warning";
  EXPECT_LT(weightOf(IDC_DENS_OUT_RED), FW_BOLD);
  for (LevelSettings& level : marquee->Adjustments.levels) {
    level.hilightOut = 240 * 257;
    level.shadowOut = 20 * 257;
  }
  dlg_->ShowPixelInfo(&orange);
  SaveScreenshot(dens, "densitometer-warning");
  settings_.autoExposure = 1;
  dlg_->ShowPixelInfo(&orange);
  EXPECT_EQ(colourOf(IDC_DENS_OUT_RED), black);
  EXPECT_EQ(colourOf(IDC_DENS_OUT_BLUE), black);
  settings_.autoExposure = 0;
}

TEST_F(PreviewDialog, AMarqueesOwnColoursMixIntoTheInputOnlyWhileExposureIsByHand) {
  ScopedTables tables;
  ASSERT_TRUE(tables.loaded);
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ShowPicture([](int, int) { return 0x806040u; });  // a brown that saturation can move
  POINT brown = ScreenPoint(4, 5);
  HWND dens = OpenDensitometerAt(brown);
  ASSERT_NE(dens, nullptr);
  ListStandIn exposures(g_ScanInf->autoExposureList, 0, 1);  // by hand, automatic
  auto input = [&] {
    dlg_->ShowPixelInfo(&brown);
    return ControlText(dens, IDC_DENS_IN_RED) + " " + ControlText(dens, IDC_DENS_IN_GREEN) + " " +
           ControlText(dens, IDC_DENS_IN_BLUE);
  };
  settings_.autoExposure = 1;
  const std::string plain = input();
  MarqueeRecord* marquee = dlg_->NormalView->MarqCtl->GetCurrentMarquee();
  marquee->Adjustments.saturation = 60;
  EXPECT_EQ(input(), plain) << "automatic exposure";
  settings_.autoExposure = 0;
  EXPECT_NE(input(), plain) << "by hand";
}

TEST_F(PreviewDialog, TheDensitometerMeasuresMonochromeFilmThroughItsGreen) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ShowPicture();
  // The film types the scanner offers: a monochrome film (id 4) is chosen for a film document.
  ListStandIn films(g_ScanInf->filmTypeList, 0, 4);
  POINT orange = ScreenPoint(7, 10);  // red 255, green 128, blue 0 as shown
  HWND dens = OpenDensitometerAt(orange);
  ASSERT_NE(dens, nullptr);
  struct Case {
    uint32_t documentType, filmType;
    const char* grey;
  } cases[] = {{0, 1, "151"}, {1, 0, "151"}, {1, 1, "128"}, {0, 1, "151"}};
  for (const Case& c : cases) {
    owner_.documentType = c.documentType;
    settings_.filmType = c.filmType;
    dlg_->ShowPixelInfo(&orange);
    EXPECT_EQ(ControlText(dens, IDC_DENS_OUT_RED), "255");
    EXPECT_EQ(ControlText(dens, IDC_DENS_OUT_GREY), c.grey)
        << "document type " << c.documentType << ", film type " << c.filmType;
  }
  owner_.documentType = 1;
  settings_.filmType = 1;
  dlg_->ShowPixelInfo(&orange);
  SaveScreenshot(dens, "densitometer-monochrome-film");
  owner_.documentType = 0;
}

TEST_F(PreviewDialog, TheStatusBarShowsTheValuesOfTheImageKind) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ShowPicture();
  ListStandIn films(g_ScanInf->filmTypeList, 0, 4);  // position 1 is monochrome film
  POINT green = ScreenPoint(7, 3), orange = ScreenPoint(7, 10), off{0, 0};
  struct Case {
    const char* what;
    uint32_t kind, documentType, filmType;
    POINT at;
    const char* text;
  } cases[] = {
      {"colour", 0, 0, 0, orange, "R: 255  G: 128  B: 0"},
      {"colour off the picture: the labels alone", 0, 0, 0, off, "R:   G:   B: "},
      // 0.587 x 255 = 149.685: the scanner's whole-number grey, not a rounded one.
      {"grey", 3, 0, 0, green, "Grey: 149"},
      {"line art", 6, 0, 0, orange, "Grey: 151"},
      {"grey off the picture", 4, 0, 0, off, "Grey: "},
      {"monochrome film is its green", 3, 1, 1, orange, "Grey: 128"},
      {"a kind without values", 8, 0, 0, orange, ""},
  };
  for (const Case& c : cases) {
    owner_.imageKind = c.kind;
    owner_.documentType = c.documentType;
    settings_.filmType = c.filmType;
    dlg_->ShowPixelInfo(&c.at);
    char text[128] = {};
    SendMessageA(dlg_->StatusBar, SB_GETTEXTA, 2, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, c.text) << c.what;
  }
  owner_.imageKind = 0;
  owner_.documentType = 0;
  settings_.filmType = 0;
}

TEST_F(PreviewDialog, LineArtIsMeasuredAsShownWithItsSwatchInThePlaceOfTheValue) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ScopedTables tables;
  ASSERT_TRUE(tables.loaded);
  owner_.imageKind = 6;
  owner_.config.gamma = 22;
  // Grey 160 on the left half, 159 on the right: white and black at the threshold 110.
  ShowPicture([](int x, int) -> uint32_t { return x < 85 ? 0xA0A0A0 : 0x9F9F9F; });
  CMarqCtl* ctl = dlg_->NormalView->MarqCtl;
  ctl->DefaultRecord.Adjustments.noneThreshold = 110;
  dlg_->UpdateLuts(0, 0);
  dlg_->Redraw(0);
  POINT white = ScreenPoint(2, 5), black = ScreenPoint(6, 5);
  HWND dens = OpenDensitometerAt(white);
  ASSERT_NE(dens, nullptr);
  // The values are shown for the points below, not for the pointer: the preview's timer, which
  // clears them whenever the pointer rests on another window, stays out of the way.
  constexpr UINT_PTR kPreviewTimer = 10100;
  KillTimer(dlg_->Window(), kPreviewTimer);
  auto swatchWhite = [&]() {
    HWND swatch = GetDlgItem(dens, IDC_DENS_SWATCH);
    RECT r;
    GetClientRect(swatch, &r);
    HDC dc = GetDC(swatch);
    COLORREF c = GetPixel(dc, r.right / 2, r.bottom / 2);
    ReleaseDC(swatch, dc);
    return c == RGB(255, 255, 255);
  };
  dlg_->ShowPixelInfo(&white);
  PumpMessages(50ms);
  EXPECT_EQ(ControlText(dens, IDC_DENS_OUT_RED), "255") << "the output is the picture as shown";
  EXPECT_TRUE(swatchWhite());
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dens, IDC_DENS_OUT_RED)));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dens, IDC_DENS_SWATCH)));
  EXPECT_EQ(ControlText(dens, IDC_DENS_LABEL_GREEN), "") << "only the first label speaks";
  // The swatch is a square in the middle of the value it stands for.
  RECT value, swatch, valueClient;
  GetWindowRect(GetDlgItem(dens, IDC_DENS_OUT_RED), &value);
  GetClientRect(GetDlgItem(dens, IDC_DENS_OUT_RED), &valueClient);
  GetWindowRect(GetDlgItem(dens, IDC_DENS_SWATCH), &swatch);
  int side = static_cast<int>(0.7 * std::min(valueClient.right, valueClient.bottom));
  EXPECT_EQ(swatch.right - swatch.left, side);
  EXPECT_EQ(swatch.bottom - swatch.top, side);
  EXPECT_NEAR((swatch.left + swatch.right) / 2, (value.left + value.right) / 2, 1);
  EXPECT_NEAR((swatch.top + swatch.bottom) / 2, (value.top + value.bottom) / 2, 1);
  // The magnifier shows the grey that the threshold works on; the point is its middle block.
  const uint8_t* middle = dlg_->Densitometer->MagnifierPixels() + 42 * 84 * 3 + 42 * 3;
  EXPECT_EQ(middle[0], 160);
  EXPECT_EQ(middle[2], 160);
  SaveScreenshot(dens, "densitometer-line-art");

  dlg_->ShowPixelInfo(&black);
  PumpMessages(50ms);
  EXPECT_EQ(ControlText(dens, IDC_DENS_OUT_RED), "0");
  EXPECT_FALSE(swatchWhite());
  // Line art takes the scanner's gamma of 1.8 for its input, a halftone the display's.
  EXPECT_EQ(ControlText(dens, IDC_DENS_IN_RED), "109");
  ListStandIn options(g_ScanInf->imageOptionList, 0, 8);
  settings_.imageOption = 1;  // the halftone option 8 makes line art a halftone
  dlg_->ShowPixelInfo(&black);
  EXPECT_EQ(ControlText(dens, IDC_DENS_IN_RED), "173");
  settings_.imageOption = 0;
  owner_.imageKind = 0;
}

TEST_F(PreviewDialog, TheFocusDialogAndTheDensitometerComeBackWhereTheyWereLeft) {
  StoreScope store;
  auto topLeft = [](HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return POINT{r.left, r.top};
  };
  // The focus dialog keeps its place whichever way it is left.
  double range[2] = {0, 50};
  int32_t value = 10;
  const struct {
    int button;
    POINT to;
  } runs[] = {{IDOK, {60, 70}}, {IDCANCEL, {80, 90}}, {IDCANCEL, {0, 0}}};
  POINT expected{-1, -1};
  for (const auto& run : runs) {
    POINT found{-1, -1};
    boxes_.Expect("Focus", run.button, [&](HWND dialog) {
      found = topLeft(dialog);
      if (run.to.x) SetWindowPos(dialog, nullptr, run.to.x, run.to.y, 0, 0, SWP_NOSIZE);
    });
    auto* focus = new CFocusDlg(nullptr, range, &value);
    focus->DoModal();
    focus->DeleteThis();
    EXPECT_TRUE(boxes_.Done());
    if (expected.x >= 0) {
      EXPECT_EQ(found.x, expected.x);
      EXPECT_EQ(found.y, expected.y);
    }
    expected = run.to;
  }
  // The densitometer opens where it was closed.
  for (int round = 0; round < 2; ++round) {
    auto* dens = new CDensitometerDlg(dlg_->Window(), &settings_, dlg_);
    ASSERT_TRUE(dens->Create());
    if (round == 1) {
      POINT at = topLeft(dens->Window());
      EXPECT_EQ(at.x, 120);
      EXPECT_EQ(at.y, 130);
    }
    SetWindowPos(dens->Window(), nullptr, 120, 130, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dens->Close();
    dens->DeleteThis();
  }
}

TEST_F(PreviewDialog, TheMagnifiersTipIsReadAtOnceInTheLanguagesThatAskForIt) {
  // The tooltip's record of the magnifier: a numbered string of the resource library that the
  // tooltip loads itself, or the text already read from that library.
  char expected[256] = {};
  ASSERT_GT(LoadStringA(g_ResInstance, IDS_DENS_TIP_MAGNIFIER, expected, sizeof expected), 0);
  const uint8_t kept = g_Lang1026Or1087;
  for (uint8_t flag : {0, 1}) {
    SCOPED_TRACE(flag);
    g_Lang1026Or1087 = flag;
    auto* dens = new CDensitometerDlg(dlg_->Window(), &settings_, dlg_);
    ASSERT_TRUE(dens->Create());
    char text[256] = {};
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.hwnd = dens->Window();
    tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dens->Window(), IDC_DENS_MAGNIFIER));
    tool.lpszText = text;
    ASSERT_TRUE(
        SendMessageA(dens->ToolTip(), TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool)));
    if (flag) {
      EXPECT_EQ(tool.hinst, nullptr);
      EXPECT_STREQ(text, expected);
    } else {
      EXPECT_EQ(tool.hinst, g_ResInstance);
      EXPECT_EQ(tool.lpszText, MAKEINTRESOURCEA(IDS_DENS_TIP_MAGNIFIER));
    }
    EXPECT_EQ(SendMessageA(dens->ToolTip(), TTM_GETTOOLCOUNT, 0, 0), 1) << "one tool, once";
    dens->Close();
    dens->DeleteThis();
  }
  g_Lang1026Or1087 = kept;
}

TEST_F(PreviewDialog, TheMagnifiersTipShowsUnderThePointer) {
  ShowPicture();
  HWND dens = OpenDensitometerAt(ScreenPoint(2, 3));
  ASSERT_NE(dens, nullptr);
  ASSERT_TRUE(IsWindowVisible(dens));
  HWND magnifier = GetDlgItem(dens, IDC_DENS_MAGNIFIER);
  RECT r;
  GetWindowRect(magnifier, &r);
  POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // The pointer's messages reach the magnifier, whose tooltip listens to them.
  EXPECT_EQ(WindowFromPoint(middle), magnifier);
  SetCursorPos(middle.x, middle.y);
  PumpMessages(100ms);
  SetCursorPos(middle.x + 2, middle.y + 1);
  HWND tip = dlg_->Densitometer->ToolTip();
  for (int i = 0; i < 30 && !IsWindowVisible(tip); ++i) PumpMessages(100ms);
  EXPECT_TRUE(IsWindowVisible(tip));
}

TEST_F(PreviewDialog, ABoxOfThePreviewHoldsTheDensitometerAndTheScanButton) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  auto* options = static_cast<CScanInf*>(g_ScanInf);
  options->SetScanEnabled(1, 1);
  ShowPicture();
  PressButton(dlg_->Window(), IDC_PREVIEW_DENSITOMETER);
  PumpMessages(100ms);
  ASSERT_NE(dlg_->Densitometer, nullptr);
  HWND dens = dlg_->Densitometer->Window();
  bool densEnabled = true;
  uint8_t scanEnabled = 1;
  boxes_.Expect("ORVEX Scan", IDOK, [&](HWND) {
    densEnabled = IsWindowEnabled(dens) != FALSE;
    scanEnabled = options->IsScanEnabled();
  });
  dlg_->ShowError(kErrorGeneral);
  EXPECT_TRUE(boxes_.Done());
  EXPECT_FALSE(densEnabled);
  EXPECT_EQ(scanEnabled, 0);
  EXPECT_TRUE(IsWindowEnabled(dens));
  EXPECT_EQ(options->IsScanEnabled(), 1) << "the button comes back as it was";
  // A Scan button that was off stays off.
  options->SetScanEnabled(0, 1);
  boxes_.Expect("ORVEX Scan", IDOK);
  dlg_->ShowError(kErrorGeneral);
  EXPECT_EQ(options->IsScanEnabled(), 0);
}

TEST_F(PreviewDialog, MarqueesFollowTheScannersLimitsAndUnitsWhileTheUserInterfaceIsOpen) {
  ConnectedScanner scanner({}, "flatbed", 100, "[slots]\n99=0,0,1.5,1\n");
  ASSERT_TRUE(scanner.ready);
  HGLOBAL image = MakePackedBitmap(300, 200);
  auto initialised = [image] {
    auto ctl = std::make_unique<CMarqCtl>();
    EXPECT_EQ(ctl->Init(image, 1, 6, 4, 6, 4, 0, 0, 0, 0, 0), 1);
    return ctl;
  };
  ConnectMarqueeServices(true);
  std::unique_ptr<CMarqCtl> open = initialised();
  ScaleLimits limits = Services().GetScaleLimits(1200);
  ConnectMarqueeServices(false);
  std::unique_ptr<CMarqCtl> closed = initialised();
  GlobalFree(image);

  EXPECT_DOUBLE_EQ(open->MaxAreaWidth, 1.5);
  EXPECT_DOUBLE_EQ(open->MaxAreaHeight, 1);
  EXPECT_DOUBLE_EQ(open->MaxAreaHeightTol, 0.99);
  EXPECT_EQ(+open->ImageRecord.SizeUnits, static_cast<uint32_t>(kUnitMillimetres))
      << "the preview's default unit";
  double low = 0, high = 0;
  int32_t highest = 0;
  g_ScanInf->GetScaleLimits(1200, &low, &high, nullptr, &highest);
  EXPECT_DOUBLE_EQ(limits.minimum, low);
  EXPECT_DOUBLE_EQ(limits.maximum, high);
  EXPECT_EQ(limits.maximumPercent, highest);
  EXPECT_NE(limits.minimum, ScaleLimits{}.minimum) << "the scanner's, not a stand-in";
  EXPECT_DOUBLE_EQ(closed->MaxAreaWidth, 0) << "closed, the neutral answers are back";
}

TEST_F(PreviewDialog, ADragOnLimitedFilmKeepsThePointerWithinTheLargestArea) {
  ConnectedScanner scanner({}, "flatbed", 100, "[slots]\n97=1\n99=0,0,1.5,1\n");
  ASSERT_TRUE(scanner.ready);
  owner_.documentType = 3;  // film, of the holder whose frames are limited
  ConnectMarqueeServices(true);
  ShowPicture();
  CMarqCtl* ctl = dlg_->NormalView->MarqCtl;
  POINT press = ScreenPoint(4, 5);
  SetCursorPos(press.x, press.y);
  PumpMessages(50ms);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  PumpMessages(50ms);
  const uint32_t tracking = ctl->Tracking, limited = ctl->LimitToMaxArea;
  // The pointer's confinement as the press computed it; whether the system holds the pointer to
  // it depends on the display server, so the rectangle is asked for again, far from any edge.
  RECT clip{};
  ctl->GetMaxAreaClip(0, 0, 10000, 10000, 5000, 5000, &clip);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  PumpMessages(50ms);
  ConnectMarqueeServices(false);
  EXPECT_EQ(tracking, 1u) << "the press starts a marquee";
  EXPECT_EQ(limited, 1u) << "on limited film the press confines the pointer";
  // The largest area reaches 1.5 x 1 inches to either side of the press, in the view's pixels.
  EXPECT_EQ(clip.right - clip.left, 2 * static_cast<int>(1.5 * ctl->ViewPpiX + 0.5));
  EXPECT_EQ(clip.bottom - clip.top, 2 * static_cast<int>(1 * ctl->ViewPpiY + 0.5));
  EXPECT_EQ((clip.left + clip.right) / 2, 5000);
}

TEST_F(PreviewDialog, NoMarqueeIsDrawnWhereTheAreaIsNotTheUsersToFrame) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ShowPicture();
  // The scanner's sources: the glass, then a document feeder (id 3).
  ListStandIn sources(g_ScanInf->documentSourceList, 0, 3);
  settings_.feederFlag = 1;
  struct Case {
    const char* what;
    uint32_t source;
    uint8_t automaticSize;
    int marquees;
  } cases[] = {
      {"the feeder", 1, 0, 0}, {"a size found by itself", 0, 1, 0}, {"the glass", 0, 0, 1}};
  for (const Case& c : cases) {
    dlg_->NormalView->DeleteAllMarquees();
    settings_.documentSource = c.source;
    settings_.automaticSize = c.automaticSize;
    POINT from = ScreenPoint(1, 2);
    SetCursorPos(from.x, from.y);
    PumpMessages(50ms);
    if (c.marquees == 0) {
      EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW)) << c.what;
    }
    DragWithPointer(from, ScreenPoint(4, 6));
    EXPECT_EQ(dlg_->NormalView->GetMarqueeCount(), c.marquees) << c.what;
  }
  settings_.feederFlag = 0;
}

TEST_F(PreviewDialog, PickingAPixelGivesSixteenBitValues) {
  ShowPicture();
  POINT orange = ScreenPoint(7, 10);
  uint32_t colour[3] = {1, 1, 1};
  int32_t picked = PickWithPointer(orange, colour);
  EXPECT_EQ(picked, 1);
  EXPECT_EQ(colour[0], 65535u);
  EXPECT_EQ(colour[1], 32896u);
  EXPECT_EQ(colour[2], 0u);

  // Escape cancels and leaves the colour as it was.
  std::thread escaper([] {
    Sleep(300);
    keybd_event(VK_ESCAPE, 0, 0, 0);
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
  });
  uint32_t kept[3] = {7, 7, 7};
  EXPECT_EQ(dlg_->PickColor(kept, 0), 0);
  escaper.join();
  EXPECT_EQ(kept[0], 7u);
  RECT clip;
  GetClipCursor(&clip);
  EXPECT_GE(clip.right - clip.left, GetSystemMetrics(SM_CXSCREEN) - 1) << "the clip was released";
}

TEST_F(PreviewDialog, TheSamplingAreaSetsTheBlockThatAPickAverages) {
  // A checkerboard of single pixels: one pixel is black or white, a block a mixture.
  ShowPicture([](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; });
  POINT middle = ScreenPoint(4, 6);
  struct Case {
    uint32_t area;
    uint32_t pixels;  // 0: the one pixel
  } cases[] = {{0, 0}, {1, 9}, {2, 25}, {3, 0}, {7, 0}, {0xFFFFFFFFu, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    owner_.config.samplingArea = c.area;
    uint32_t colour[3] = {1, 1, 1};
    int32_t picked = PickWithPointer(middle, colour);
    ASSERT_EQ(picked, 1);
    if (c.pixels == 0) {
      EXPECT_TRUE(colour[0] == 0 || colour[0] == 65535) << colour[0];
    } else {
      // A block of n pixels holds n / 2 white ones, rounded either way.
      uint32_t fewer = static_cast<uint32_t>(255.0 * (c.pixels / 2) / c.pixels * 257);
      uint32_t more = static_cast<uint32_t>(255.0 * (c.pixels / 2 + 1) / c.pixels * 257);
      EXPECT_TRUE(colour[0] == fewer || colour[0] == more) << colour[0];
    }
  }
}

TEST_F(PreviewDialog, ZoomScansOnceAndAgainOnlyAfterTheMarqueeMoved) {
  CMarqCtl* ctl = ZoomIntoM();
  ASSERT_EQ(owner_.zoomScans, 1);
  double area[4];
  dlg_->NormalView->ComputeViewArea(nullptr, area);
  EXPECT_NEAR(area[0], 0.6, 1e-9);
  EXPECT_NEAR(area[1], 1.6, 1e-9);
  EXPECT_NEAR(area[2], 4.4, 1e-9);
  EXPECT_NEAR(area[3], 6.4, 1e-9);
  EXPECT_GE(dlg_->NormalView->GetPreviewResolution(), 25.0);

  ZoomScanArrives();
  EXPECT_EQ(ctl->ZoomShown, 1u);
  EXPECT_EQ(dlg_->CanZoom(), 1);
  SaveScreenshot(dlg_->Window(), "preview-zoom");

  PressButton(dlg_->Window(), IDC_PREVIEW_FULL);
  PumpMessages(50ms);
  EXPECT_EQ(ctl->ZoomShown, 0u);
  PressButton(dlg_->Window(), IDC_PREVIEW_ZOOM);
  PumpMessages(50ms);
  EXPECT_EQ(owner_.zoomScans, 1) << "the kept zoom image is shown without scanning";
  EXPECT_EQ(ctl->ZoomShown, 1u);

  PressButton(dlg_->Window(), IDC_PREVIEW_FULL);
  PumpMessages(50ms);
  DragWithPointer(ScreenPoint(2.5, 4), ScreenPoint(3.5, 5));
  EXPECT_NEAR(ctl->GetCurrentMarquee()->OffsetX, 2, 0.1) << "the marquee moved";
  EXPECT_EQ(ctl->ZoomImage.Data(), nullptr) << "a moved marquee drops its zoom image";
  PressButton(dlg_->Window(), IDC_PREVIEW_ZOOM);
  PumpMessages(50ms);
  EXPECT_EQ(owner_.zoomScans, 2);

  // A value typed for the marquee: a new scale keeps the zoom image, a new size does not.
  ZoomScanArrives();
  PressButton(dlg_->Window(), IDC_PREVIEW_FULL);
  PumpMessages(50ms);
  MarqueeRecord* typed = ctl->GetCurrentMarquee();
  ASSERT_NE(typed, nullptr);
  TargetSizeEntry target = typed->Target;
  ASSERT_EQ(dlg_->SetMarqueeParam(ctl, &target, 150.0, kParamScale, &typed), 1u);
  ASSERT_NE(typed, nullptr);
  uint32_t zoomFlag = typed->ZoomFlag;  // packed record: copied before it is compared
  EXPECT_EQ(zoomFlag, 1u);
  TargetSizeEntry size = typed->Target;
  size.unit = kUnitInches;
  size.width = 1.5;
  size.height = 2.5;
  ASSERT_EQ(dlg_->SetMarqueeParam(ctl, &size, 0, kParamSourceSize, &typed), 1u);
  ASSERT_NE(typed, nullptr);
  ASSERT_NEAR(typed->SizeX, 1.5, 1e-9);
  zoomFlag = typed->ZoomFlag;
  EXPECT_EQ(zoomFlag, 0u);
  PressButton(dlg_->Window(), IDC_PREVIEW_ZOOM);
  PumpMessages(50ms);
  EXPECT_EQ(owner_.zoomScans, 3) << "the resized marquee is scanned again";
}

TEST_F(PreviewDialog, TheWholeAreaStartsFromResetAdjustmentsAndTablesOfItsOwnSettings) {
  ScopedTables tables;
  ASSERT_TRUE(tables.loaded);
  CFIT& fit = tables.fit;
  // The builder still points at the settings of a mode that has gone.
  ModeScanSettings gone{};
  fit.SetModeSettings(&gone);
  dlg_->DeleteThis();
  dlg_ = new CPreviewDlg(nullptr, &owner_, &settings_);
  ASSERT_EQ(dlg_->InitDefaultMarqCtl(), 1u);
  EXPECT_EQ(fit.ModeSettings(), &settings_);
  CMarqCtl* whole = dlg_->DefaultMarqCtl;
  ASSERT_NE(whole, nullptr);
  for (const MarqueeRecord* record : {&whole->ImageRecord, &whole->DefaultRecord}) {
    SCOPED_TRACE(record == &whole->ImageRecord ? "the whole image" : "the next marquee");
    const MarqueeAdjustments& a = record->Adjustments;
    EXPECT_EQ(a.hilightCurve, kFitHilightPlain);
    EXPECT_EQ(a.shadowCurve, kFitShadowPlain);
    EXPECT_EQ(a.noneThreshold, 110u);
    EXPECT_EQ(a.masterCurve.count, 2);
    EXPECT_STREQ(a.toneCurveName, "Linear");
    // Built tables rise from black to white; unbuilt ones are all zero.
    for (const uint8_t* table : {record->Luts.red, record->Luts.green, record->Luts.blue}) {
      EXPECT_LT(table[0], 32);
      EXPECT_GT(table[255], 223);
      EXPECT_TRUE(std::is_sorted(table, table + 256));
    }
  }
  EXPECT_EQ(whole->DefaultRecord.ResetFlag, 0u);
}

TEST_F(PreviewDialog, ANewImageWithoutColourManagementOrExposureResetsEveryRecordsAdjustments) {
  ScopedTables tables;
  ASSERT_TRUE(tables.loaded);
  owner_.mode = kModeProfessional;
  struct Case {
    const char* what;
    uint32_t icm;
    bool reset;
  } cases[] = {{"neither", 0, true}, {"colour management", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    owner_.config.icm = c.icm;
    owner_.config.autoExposure = 0;
    CMarqCtl* ctl = ShowTwoMarquees();
    // The user's own curve on the whole image and on each marquee, to reset.
    std::vector<MarqueeRecord*> records{&ctl->DefaultRecord};
    for (MarqueeRecord* r = ctl->GetFirstMarquee(); r; r = ctl->GetNextMarquee(r))
      records.push_back(r);
    ASSERT_GE(records.size(), 3u);
    for (MarqueeRecord* r : records) {
      ToneCurve& curve = r->Adjustments.masterCurve;
      curve.count = 3;
      curve.points[2] = curve.points[1];
      curve.points[1] = CurvePoint{128, 180};
      r->ResetFlag = 1;
    }
    ShowPicture();  // a new preview of the same control
    for (MarqueeRecord* r : records) {
      EXPECT_EQ(r->Adjustments.masterCurve.count, c.reset ? 2 : 3);
      if (c.reset) {
        EXPECT_EQ(r->ResetFlag, 0u);
      }
    }
    dlg_->NormalView->DeleteAllMarquees();
  }
}

TEST_F(PreviewDialog, TheCloseBoxAsksFirst) {
  ShowPicture();
  boxes_.Expect("Close the preview", IDCANCEL);
  SendMessageA(dlg_->Window(), WM_CLOSE, 0, 0);
  EXPECT_NE(dlg_->Window(), nullptr) << "Cancel keeps the preview";
  boxes_.Expect("Close the preview", IDOK);
  SendMessageA(dlg_->Window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(dlg_->Window(), nullptr);
  EXPECT_EQ(dlg_->CurrentView, nullptr);
  EXPECT_GE(owner_.shown, 1) << "the owner shows the default marquee's settings again";
}

namespace {

/// A stand-in for the mode's window: a top-level window that holds the mode list.
class ModeWindow {
 public:
  ModeWindow() {
    window_ = CreateWindowExA(0, "STATIC", "Mode", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 20, 300,
                              200, nullptr, nullptr, nullptr, nullptr);
    list_ = CreateWindowExA(
        0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 10, 10, 150, 100,
        window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_HEADER_MODE)), nullptr, nullptr);
  }
  ~ModeWindow() { DestroyWindow(window_); }
  ModeWindow(const ModeWindow&) = delete;
  ModeWindow& operator=(const ModeWindow&) = delete;
  HWND Window() const { return window_; }
  HWND List() const { return list_; }

 private:
  HWND window_ = nullptr;
  HWND list_ = nullptr;
};

}  // namespace

TEST_F(PreviewDialog, TheCloseBoxHandsTheKeyboardBackToTheModesList) {
  ModeWindow mode;
  owner_.window = mode.Window();
  ShowPicture();
  SetFocus(GetDlgItem(dlg_->Window(), IDC_PREVIEW_HELP));
  boxes_.Expect("Close the preview", IDOK);
  SendMessageA(dlg_->Window(), WM_CLOSE, 0, 0);
  PumpMessages(100ms);
  EXPECT_EQ(dlg_->Window(), nullptr);
  EXPECT_EQ(owner_.lastShown, dlg_->DefaultMarqCtl) << "the owner shows the whole area";
  EXPECT_EQ(owner_.lastShownFlag, 1u);
  EXPECT_EQ(GetFocus(), mode.List());
  owner_.window = nullptr;
}

// Shown again, the preview is enabled over an idle mode window that is enabled itself; a busy
// mode or a disabled window keeps it disabled.
TEST_F(PreviewDialog, ShowingThePreviewEnablesItOnlyOverAnIdleEnabledMode) {
  ModeWindow mode;
  owner_.window = mode.Window();
  ShowPicture();
  struct Case {
    bool busy, modeEnabled, enabled;
  } cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "busy " << c.busy << ", mode enabled " << c.modeEnabled);
    ShowWindow(dlg_->Window(), SW_HIDE);
    EnableWindow(dlg_->Window(), FALSE);
    EnableWindow(mode.Window(), c.modeEnabled ? TRUE : FALSE);
    owner_.busy = c.busy;
    owner_.lastShown = nullptr;
    ShowWindow(dlg_->Window(), SW_SHOWNOACTIVATE);
    PumpMessages(50ms);
    EXPECT_EQ(IsWindowEnabled(dlg_->Window()) != FALSE, c.enabled);
    EXPECT_EQ(owner_.lastShown, dlg_->GetCurrentFrame()) << "the owner shows the current frame";
    EXPECT_EQ(owner_.lastShownFlag, 0u);
  }
  owner_.busy = false;
  EnableWindow(mode.Window(), TRUE);
  owner_.window = nullptr;
}

TEST_F(PreviewDialog, AReleaseOffThePictureEndsTheDrag) {
  ShowPicture();
  POINT from = ScreenPoint(1, 1);
  SetCursorPos(from.x, from.y);
  PumpMessages(50ms);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  PumpMessages(50ms);
  CMarqCtl* ctl = dlg_->NormalView->MarqCtl;
  ASSERT_EQ(ctl->Tracking, 1u);
  // The release arrives on the tool column, outside the picture.
  SendMessageA(dlg_->Window(), WM_LBUTTONUP, 0, MAKELPARAM(600, 300));
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  PumpMessages(50ms);
  EXPECT_EQ(ctl->Tracking, 0u);
  EXPECT_EQ(GetCapture(), nullptr);
  RECT clip;
  GetClipCursor(&clip);
  EXPECT_GE(clip.right - clip.left, GetSystemMetrics(SM_CXSCREEN) - 1) << "the clip was released";
}

TEST_F(PreviewDialog, ProfessionalModeStartsWithTheWholeImageFramed) {
  owner_.mode = kModeProfessional;
  ShowPicture();
  CMarqCtl* ctl = dlg_->NormalView->MarqCtl;
  ASSERT_EQ(ctl->GetMarqueeCount(), 1u);
  double area[4];
  ASSERT_EQ(dlg_->NormalView->GetMarqueeArea(0, 0, area, nullptr), 1);
  EXPECT_DOUBLE_EQ(area[2], 8.5);
  EXPECT_DOUBLE_EQ(area[3], 11.7);
  owner_.documentType = 1;
  ctl->DeleteAllMarquees();
  HGLOBAL film = MakePackedBitmap(170, 234);
  ASSERT_EQ(dlg_->NormalView->BuildPreview(film, nullptr, 1, 1, 0), 1);
  GlobalFree(film);
  EXPECT_EQ(ctl->GetMarqueeCount(), 0u) << "film is framed by the user";
}

TEST_F(PreviewDialog, APickedPointFindsTheMarqueeUnderIt) {
  ShowPicture();
  CMarqCtl* ctl = dlg_->NormalView->MarqCtl;
  InchRect r{1, 2, 4, 6};
  ASSERT_EQ(ctl->AddMarquee(&r), 1);
  // The point is kept in image pixels (20 per inch here), the frames are laid out in view pixels.
  POINT inside{2 * 20, 3 * 20};
  dlg_->SetPickedPoint(&inside, 1, 2, 3);
  EXPECT_EQ(dlg_->GetMarqueeAtPickedPoint(), ctl->GetCurrentMarquee());
  POINT outside{7 * 20, 10 * 20};
  dlg_->SetPickedPoint(&outside, 1, 2, 3);
  EXPECT_EQ(dlg_->GetMarqueeAtPickedPoint(), nullptr);
  uint32_t colour[3];
  ASSERT_EQ(dlg_->GetPickedColor(colour), 1u);
  EXPECT_EQ(colour[2], 3u);
  // Clearing the mark refreshes the owner's settings once; with no mark it does nothing.
  int shown = owner_.shown;
  dlg_->ClearPickedPoint();
  EXPECT_EQ(owner_.shown, shown + 1);
  EXPECT_EQ(dlg_->GetPickedPoint(nullptr), 0u);
  dlg_->ClearPickedPoint();
  EXPECT_EQ(owner_.shown, shown + 1);

  // Frames include their edges; on the edge of two, the lower number is found. The shared edge
  // is put where an image pixel falls exactly on it: at a scale that is not whole, view pixels
  // lie between the image's.
  std::optional<POINT> onEdge;
  MarqueeRecord* first = nullptr;
  for (int step = 0; step < 20 && !onEdge; ++step) {
    ctl->DeleteAllMarquees();
    const double edge = 4 + 0.05 * step;
    InchRect left{1, 2, edge, 6}, right{edge, 2, 6, 6};
    ASSERT_EQ(ctl->AddMarquee(&left), 1);
    ASSERT_EQ(ctl->AddMarquee(&right), 1);
    first = ctl->GetFirstMarquee();
    MarqueeRecord* second = ctl->GetNextMarquee(first);
    ASSERT_NE(second, nullptr);
    RECT a, b;
    ctl->GetPixelRect(first, &a, 0);
    ctl->GetPixelRect(second, &b, 0);
    ASSERT_EQ(a.right, b.left) << "the two frames meet";
    for (int x = 0; x < 170 && !onEdge; ++x) {
      POINT view{x, 3 * 20};
      ctl->ImageToView(&view);
      if (view.x == a.right) onEdge = POINT{x, 3 * 20};
    }
  }
  ASSERT_TRUE(onEdge.has_value());
  dlg_->SetPickedPoint(&*onEdge, 1, 2, 3);
  EXPECT_EQ(dlg_->GetMarqueeAtPickedPoint(), first);
}

TEST_F(PreviewDialog, TheFullImageFileGoesIntoTheWorkFolderAndNowhereElse) {
  ShowPicture();
  TempFolder work;
  CopyBounded(dlg_->WorkFolder, work.Path());
  EXPECT_TRUE(dlg_->SaveFullImageFile());
  EXPECT_TRUE(TempFolder::Exists(work / "FULL.bmp"));
  // Without a work folder the name is no path of the root: a file there stays as it is.
  char current[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof current, current);
  SetCurrentDirectoryA(work.Path().c_str());
  const std::string root = std::string(work.Path(), 0, 3) + "FULL.bmp";
  const bool existed = TempFolder::Exists(root);
  if (!existed) TempFolder::WriteFile(root, "kept");
  dlg_->WorkFolder[0] = 0;
  EXPECT_FALSE(dlg_->SaveFullImageFile());
  EXPECT_TRUE(TempFolder::Exists(root));
  if (!existed) DeleteFileA(root.c_str());
  SetCurrentDirectoryA(current);
}

TEST_F(PreviewDialog, BeforeTheFirstPrescanAnEditedTargetIsTheOneOfMarqueesToCome) {
  CPreviewDlg* closed = new CPreviewDlg(nullptr, &owner_, &settings_);
  ASSERT_EQ(closed->InitDefaultMarqCtl(), 1u);
  CMarqCtl* whole = closed->DefaultMarqCtl;
  EXPECT_EQ(closed->GetCurrentFrame(), whole);
  EXPECT_EQ(closed->GetFrame(0, 0), nullptr);
  whole->Init(nullptr, 1, 8.5, 11.7, 0, 0, 0, 0, 0, 0, 1);
  whole->ViewPpiX = whole->ViewPpiY = 50;
  InchRect r{1, 1, 5, 7};
  ASSERT_EQ(whole->AddMarquee(&r), 1);
  MarqueeRecord* edited = whole->GetCurrentMarquee();
  ASSERT_NE(edited, &whole->DefaultRecord);
  TargetSizeEntry square{};
  square.width = square.height = 2;
  square.unit = kUnitInches;
  ASSERT_EQ(closed->SetMarqueeParam(nullptr, &square, 100, kParamCropToTarget, &edited), 1u);
  double width = edited->Target.width, kept = whole->DefaultRecord.Target.width;
  EXPECT_DOUBLE_EQ(width, 2);
  EXPECT_DOUBLE_EQ(kept, width);
  closed->DeleteThis();
  g_PreviewDlg = dlg_;
}

TEST_F(PreviewDialog, AClosedPreviewIsKeptUnturnedAndComesBackTurned) {
  ConnectedScanner scanner;  // the restore starts from the scanner's largest area
  ASSERT_TRUE(scanner.ready);
  TempFolder work;
  StoreScope store;
  owner_.config.saveSettings = 1;
  std::snprintf(dlg_->WorkFolder, sizeof(dlg_->WorkFolder), "%s", work.Path().c_str());
  ShowPicture();
  DragWithPointer(ScreenPoint(1, 2), ScreenPoint(4, 6));
  ASSERT_EQ(dlg_->NormalView->GetMarqueeCount(), 1);
  PressButton(dlg_->Window(), IDC_PREVIEW_ROTATE_RIGHT);
  PumpMessages(50ms);
  dlg_->Close(0, 0);
  EXPECT_EQ(dlg_->Window(), nullptr);
  EXPECT_EQ(dlg_->Settings.NormalRotation, 90u);
  std::string full = TempFolder::ReadFile(work / "FULL.bmp");
  ASSERT_GT(full.size(), 54u);
  BITMAPINFOHEADER header;
  std::memcpy(&header, full.data() + sizeof(BITMAPFILEHEADER), sizeof(header));
  EXPECT_EQ(header.biWidth, 170) << "kept as scanned";
  EXPECT_EQ(header.biHeight, 234);

  ASSERT_EQ(dlg_->RestorePreview(), 1u);
  ASSERT_NE(dlg_->Window(), nullptr);
  ASSERT_NE(dlg_->NormalView->MarqCtl, nullptr);
  EXPECT_EQ(dlg_->ImageShown, 1u);
  EXPECT_EQ(dlg_->Restoring, 0u);
  // The full view's tools, and the rectangle the scanner keeps for the last preview.
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg_->Window(), IDC_PREVIEW_ZOOM)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg_->Window(), IDC_PREVIEW_FULL)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg_->Window(), IDC_PREVIEW_TAB)));
  PreviewRectRecord rect{};
  ASSERT_TRUE(static_cast<CScanInf*>(g_ScanInf)->GetPreviewRect(&rect));
  EXPECT_EQ(dlg_->NormalView->StoredRectPresent, 1u);
  EXPECT_EQ(std::memcmp(&dlg_->NormalView->StoredRect, &rect, sizeof rect), 0);
  EXPECT_EQ(dlg_->NormalView->MarqCtl->Rotation, 90u);
  EXPECT_EQ(dlg_->NormalView->MarqCtl->DefaultRecord.ImageArea.Width, 234);
  ASSERT_EQ(dlg_->NormalView->GetMarqueeCount(), 1) << "the marquee came back from the store";
  MarqueeRecord* kept = dlg_->NormalView->MarqCtl->GetFirstMarquee();
  double keptWidth = kept->SizeX, keptHeight = kept->SizeY;
  EXPECT_NEAR(keptWidth, 4.0, 0.2) << "3 x 4 inches, turned with the preview";
  EXPECT_NEAR(keptHeight, 3.0, 0.2);
  PumpMessages(50ms);
  SaveScreenshot(dlg_->Window(), "preview-restored");
  // The restored marquee shows the picture under it, as the rest of the view does: its tables
  // are not stored, and tables read as empty would draw its inside black.
  {
    CMarqCtl* ctl = dlg_->NormalView->MarqCtl;
    const ImageInfo54& shown = ctl->DefaultRecord.ImageArea;
    const ImageInfo54& unprocessed = ctl->ViewImage2Info;
    const ImageInfo54& inside = kept->ImageArea;
    ASSERT_LT(inside.X0, inside.X1);
    ASSERT_LT(inside.Y0, inside.Y1);
    int differing = 0;
    for (int y = inside.Y0; y <= inside.Y1; ++y)
      differing += std::memcmp(shown.Pixels + y * shown.Stride + 3 * inside.X0,
                               unprocessed.Pixels + y * unprocessed.Stride + 3 * inside.X0,
                               3 * (inside.X1 - inside.X0 + 1)) != 0;
    EXPECT_EQ(differing, 0) << "rows of the marquee that do not show the picture";
  }

  // Without the work file, or with a damaged one, the user is told and nothing breaks.
  for (const char* damage : {"", "BM not a bitmap"}) {
    if (!dlg_->Window()) {
      ASSERT_EQ(dlg_->Create(kPreviewNormal), 1u);
      ShowPicture();
    }
    dlg_->Close(0, 0);
    DeleteFileA((work / "FULL.bmp").c_str());
    if (*damage) TempFolder::WriteFile(work / "FULL.bmp", damage);
    boxes_.AnswerOthersWith(IDOK);
    size_t boxes = boxes_.Seen().size();
    EXPECT_EQ(dlg_->RestorePreview(), 1u) << "closed again cleanly";
    EXPECT_EQ(dlg_->Window(), nullptr);
    ASSERT_GT(boxes_.Seen().size(), boxes);
    EXPECT_NE(boxes_.Seen().back().find("could not be restored"), std::string::npos)
        << "program error 32";
  }

  // Without the screen size it was kept on, a kept preview is not shown again, and nobody is told.
  ASSERT_EQ(dlg_->Create(kPreviewNormal), 1u);
  ShowPicture();
  dlg_->Close(0, 0);
  ASSERT_TRUE(TempFolder::Exists(work / "FULL.bmp"));
  g_Settings->DeleteWindowSize();
  size_t before = boxes_.Seen().size();
  EXPECT_EQ(dlg_->RestorePreview(), 1u);
  EXPECT_EQ(dlg_->Window(), nullptr);
  EXPECT_EQ(boxes_.Seen().size(), before) << "no error 32 for a preview that was not kept";

  // A run that never opened the preview keeps the whole area's settings for the next start.
  ASSERT_EQ(dlg_->Window(), nullptr);
  dlg_->DefaultMarqCtl->DefaultRecord.Adjustments.colorBrightness = 25;
  dlg_->Close(0, 0);
  EXPECT_FALSE(TempFolder::Exists(work / "FULL.bmp"));
  dlg_->DefaultMarqCtl->DefaultRecord.Adjustments.colorBrightness = 0;
  EXPECT_EQ(dlg_->RestorePreview(), 1u);
  EXPECT_EQ(dlg_->Window(), nullptr);
  EXPECT_EQ(dlg_->DefaultMarqCtl->DefaultRecord.Adjustments.colorBrightness, 25);
}

namespace {

/// The preview dialog over a connected flatbed, with a settings store and a work folder where a
/// closed preview is kept for the next start.
class PreviewRestore : public PreviewDialog {
 protected:
  void SetUp() override {
    PreviewDialog::SetUp();
    ASSERT_TRUE(scanner_.ready);
    owner_.config.saveSettings = 1;
    std::snprintf(dlg_->WorkFolder, sizeof(dlg_->WorkFolder), "%s", work_.Path().c_str());
  }
  /// Shows the picture and closes the dialog, keeping it as the program does at its end.
  void KeepPicture() {
    ShowPicture();
    dlg_->Close(0, 0);
    ASSERT_TRUE(TempFolder::Exists(work_ / "FULL.bmp"));
  }
  ConnectedScanner scanner_;
  TempFolder work_;
  StoreScope store_;
};

}  // namespace

TEST_F(PreviewRestore, AZoomViewWhosePictureWasNotKeptComesBackAsTheFullView) {
  KeepPicture();
  ASSERT_FALSE(TempFolder::Exists(work_ / "ZOOM.bmp"));
  dlg_->Settings.NormalZoom = 1;  // as a close in the zoom view leaves it
  size_t boxes = boxes_.Seen().size();
  ASSERT_EQ(dlg_->RestorePreview(), 1u);
  ASSERT_NE(dlg_->Window(), nullptr) << "shown, not refused for the missing zoom picture";
  EXPECT_EQ(boxes_.Seen().size(), boxes);
  EXPECT_EQ(dlg_->NormalView->ViewMode, 0u);
  EXPECT_EQ(dlg_->ZoomPrescan, 0u);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg_->Window(), IDC_PREVIEW_ZOOM)));
}

TEST_F(PreviewRestore, APreviewOfAnOlderVersionIsDiscardedOnceAndTheNextOneComesBack) {
  KeepPicture();
  CUI* ui = new CUI(1);
  g_UI = ui;
  ui->SetOldPreviewWarned(true);
  size_t boxes = boxes_.Seen().size();
  EXPECT_EQ(dlg_->RestorePreview(), 0u);
  EXPECT_EQ(dlg_->Window(), nullptr);
  EXPECT_EQ(boxes_.Seen().size(), boxes) << "the user was told when the program opened";
  EXPECT_FALSE(TempFolder::Exists(work_ / "FULL.bmp"));
  uint32_t visible = 1;
  ASSERT_TRUE(g_Settings->GetPreviewVisible(&visible));
  EXPECT_EQ(visible, 0u);
  EXPECT_FALSE(ui->IsOldPreviewWarned());
  // A preview made in this run comes back at the next mode start.
  ASSERT_EQ(dlg_->Create(kPreviewNormal), 1u);
  KeepPicture();
  EXPECT_EQ(dlg_->RestorePreview(), 1u);
  EXPECT_NE(dlg_->Window(), nullptr);
  g_UI = nullptr;
  ui->DeleteThis(1);
  ConnectSettingsHost(false);
}

namespace {

/// A store whose selected setting names a page of the given size, in inches, with one marquee.
class JobSettingStore : public CSSFRegWrapper {
 public:
  JobSettingStore(RegistryKeyPath** keys, const char* width, const char* height)
      : CSSFRegWrapper(keys, "Host App"), width_(width), height_(height) {}
  bool GetSettingScanSettings(ModeScanSettings*, SourceSizeEntry* size, int16_t*, MarqueeRecord*,
                              uint32_t* count, uint32_t*) override {
    if (size) {
      CopyBounded(size->widthInch, width_);
      CopyBounded(size->heightInch, height_);
    }
    if (count) *count = 1;
    return true;
  }

 private:
  const char* width_;
  const char* height_;
};

}  // namespace

TEST_F(PreviewDialog, AJobShowsABlankPageOfItsSettingsSize) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  TempFolder work;
  StoreScope store([](RegistryKeyPath** keys) { return new JobSettingStore(keys, "5.5", "8"); });
  owner_.config.saveSettings = 1;
  dlg_->Close(1, 0);
  std::snprintf(dlg_->WorkFolder, sizeof(dlg_->WorkFolder), "%s", work.Path().c_str());
  StandAloneOptions options{};
  options.jobFileGiven = 1;
  g_StandAloneOptions = &options;
  size_t boxes = boxes_.Seen().size();
  uint32_t restored = dlg_->RestorePreview();
  g_StandAloneOptions = nullptr;
  ASSERT_EQ(restored, 1u);
  ASSERT_NE(dlg_->Window(), nullptr) << "nothing was kept, but the job's page is shown";
  EXPECT_EQ(boxes_.Seen().size(), boxes);
  EXPECT_EQ(dlg_->BlankPreview, 1u);
  std::string full = TempFolder::ReadFile(work / "FULL.bmp");
  ASSERT_GT(full.size(), sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER));
  BITMAPINFOHEADER header;
  std::memcpy(&header, full.data() + sizeof(BITMAPFILEHEADER), sizeof(header));
  double dpi = dlg_->NormalView->GetPreviewResolution();
  EXPECT_EQ(header.biWidth, static_cast<LONG>(std::floor(5.5 * dpi + 0.5)));
  EXPECT_EQ(header.biHeight, static_cast<LONG>(std::floor(8 * dpi + 0.5)));
  const ImageInfo54& shown = dlg_->NormalView->MarqCtl->DefaultRecord.ImageArea;
  EXPECT_EQ(shown.Width, header.biWidth);
  EXPECT_EQ(shown.Pixels[0], 255) << "white";
  PumpMessages(50ms);
  SaveScreenshot(dlg_->Window(), "preview-job-page");

  // Without the job the same start finds nothing kept and shows nothing.
  dlg_->Close(1, 0);
  EXPECT_EQ(dlg_->RestorePreview(), 1u);
  EXPECT_EQ(dlg_->Window(), nullptr);
}

namespace {

/// A BMP file of 8-bit grey pixels: a picture the preview never keeps.
std::string GreyBitmapFileBytes(int width, int height) {
  const int stride = (width + 3) / 4 * 4;
  std::string bytes = BitmapHeaderBytes(width, height, 8, 256, stride);
  for (int grey = 0; grey < 256; ++grey) bytes.append({char(grey), char(grey), char(grey), 0});
  bytes.append(static_cast<size_t>(stride) * height, '\x80');
  return bytes;
}

}  // namespace

TEST_F(PreviewDialog, AKeptPreviewWhoseStoreIsDamagedIsNotShown) {
  TempFolder work;
  StoreScope store;
  owner_.config.saveSettings = 1;
  std::snprintf(dlg_->WorkFolder, sizeof(dlg_->WorkFolder), "%s", work.Path().c_str());
  struct Damage {
    const char* what;
    std::function<void()> apply;
    int loaded;
  };
  auto storedMarquee = [](uint32_t number) {
    MarqueeRecord r{};
    EXPECT_TRUE(g_Settings->GetViewMarqueeByNumber(0, number, &r));
    return r;
  };
  const Damage cases[] = {
      {"nothing", [] {}, 1},
      {"a picture of 8 bits",
       [&] { TempFolder::WriteFile(work / "FULL.bmp", GreyBitmapFileBytes(170, 234)); }, 0},
      {"a picture larger than the display buffer",
       [&] {
         const int width = 1000, stride = 3 * width;
         const int height = static_cast<int>(GlobalSize(dlg_->DisplayBlock.Get()) / stride) + 1;
         TempFolder::WriteFile(work / "FULL.bmp", BitmapFileBytes(width, height, [](int, int) {
                                 return RGB(255, 255, 255);
                               }));
       },
       0},
      {"51 marquees", [] { g_Settings->SetViewFlags(0, 51, 1, 0, 0, 0); }, 0},
      {"two marquees of one Index",
       [&] {
         MarqueeRecord first = storedMarquee(1);
         g_Settings->SetViewMarqueeByNumber(0, 2, &first);
       },
       0},
      {"a whole image of no size",
       [] {
         MarqueeRecord full{};
         ASSERT_TRUE(g_Settings->GetViewMarquee(0, "Full", &full));
         full.SizeX = 0;
         g_Settings->SetViewMarquee(0, "Full", &full);
       },
       0},
  };
  for (const Damage& damage : cases) {
    if (!dlg_->Window()) {
      ASSERT_EQ(dlg_->Create(kPreviewNormal), 1u) << damage.what;
    }
    CMarqCtl* ctl = ShowTwoMarquees();
    ctl->SelectMarquee(0, 1, 1, 0);
    dlg_->Close(0, 0);
    ASSERT_TRUE(TempFolder::Exists(work / "FULL.bmp")) << damage.what;
    damage.apply();
    ASSERT_EQ(dlg_->Create(kPreviewNormal), 1u) << damage.what;
    EXPECT_EQ(dlg_->NormalView->LoadPreview(dlg_->WorkFolder, 0, 1), damage.loaded) << damage.what;
    CMarqCtl* loaded = dlg_->NormalView->MarqCtl;
    if (damage.loaded) {
      ASSERT_NE(loaded, nullptr);
      EXPECT_EQ(loaded->GetMarqueeCount(), 2u);
      ASSERT_EQ(loaded->GetSelectedCount(), 1u);
      const uint32_t selected = loaded->GetFirstSelected()->Index;  // packed: copied first
      EXPECT_EQ(selected, 0u) << "the selection comes back";
      EXPECT_DOUBLE_EQ(dlg_->NormalView->GetResolution(1), 20);
    } else {
      EXPECT_EQ(loaded, nullptr) << damage.what << ": the view stays without a picture";
    }
    dlg_->Close(1, 0);
  }
}

TEST_F(PreviewDialog, AZoomLeftUnmovedIsKeptWithThePreviewAndComesBackEitherWay) {
  TempFolder work;
  StoreScope store;
  owner_.config.saveSettings = 1;
  std::snprintf(dlg_->WorkFolder, sizeof(dlg_->WorkFolder), "%s", work.Path().c_str());
  CMarqCtl* ctl = ZoomIntoM();
  ASSERT_EQ(owner_.zoomScans, 1);
  ZoomScanArrives();
  PressButton(dlg_->Window(), IDC_PREVIEW_FULL);
  PumpMessages(50ms);
  // A turn moves the zoom marquee on the screen, not on the glass.
  PressButton(dlg_->Window(), IDC_PREVIEW_ROTATE_RIGHT);
  PumpMessages(50ms);
  ctl = dlg_->NormalView->MarqCtl;
  ASSERT_EQ(ctl->Rotation, 90u);
  EXPECT_FALSE(dlg_->NormalView->IsZoomMarqueeMoved(*ctl->GetCurrentMarquee()));
  dlg_->Close(0, 0);
  ASSERT_TRUE(TempFolder::Exists(work / "ZOOM.bmp")) << "the zoom is kept with the preview";

  auto reopen = [&](uint32_t wantZoom) {
    EXPECT_EQ(dlg_->Create(kPreviewNormal), 1u);
    return dlg_->NormalView->LoadPreview(dlg_->WorkFolder, wantZoom, 1);
  };
  ASSERT_EQ(reopen(1), 1);
  ctl = dlg_->NormalView->MarqCtl;
  EXPECT_EQ(ctl->ZoomShown, 1u);
  EXPECT_EQ(dlg_->CanZoom(), 1);
  EXPECT_EQ(ctl->Rotation, 90u);
  EXPECT_NEAR(dlg_->NormalView->GetResolution(0), 50, 0.5);
  PumpMessages(50ms);
  SaveScreenshot(dlg_->Window(), "preview-restored-zoom");
  dlg_->Close(0, 0);

  ASSERT_EQ(reopen(0), 1);
  ctl = dlg_->NormalView->MarqCtl;
  EXPECT_EQ(ctl->ZoomShown, 0u);
  EXPECT_NE(ctl->ZoomImage.Data(), nullptr) << "the full view keeps the zoom for the next zoom in";
  EXPECT_FALSE(dlg_->NormalView->IsZoomMarqueeMoved(*ctl->GetCurrentMarquee()));
  PressButton(dlg_->Window(), IDC_PREVIEW_ZOOM);
  PumpMessages(50ms);
  EXPECT_EQ(owner_.zoomScans, 1) << "the kept zoom is shown without scanning";
  EXPECT_EQ(ctl->ZoomShown, 1u);
  dlg_->Close(0, 0);

  // A zoom marquee moved since its zoom scan leaves no zoom to keep.
  ASSERT_EQ(reopen(0), 1);
  ctl = dlg_->NormalView->MarqCtl;
  ASSERT_NE(ctl->ZoomImage.Data(), nullptr);
  ctl->GetCurrentMarquee()->OffsetX += 0.5;
  dlg_->Close(0, 0);
  EXPECT_TRUE(TempFolder::Exists(work / "FULL.bmp"));
  EXPECT_FALSE(TempFolder::Exists(work / "ZOOM.bmp"));

  // Without its zoom the preview comes back only in the full view.
  EXPECT_EQ(reopen(1), 0);
  EXPECT_EQ(dlg_->NormalView->MarqCtl, nullptr);
  EXPECT_EQ(dlg_->NormalView->LoadPreview(dlg_->WorkFolder, 0, 1), 1);
  EXPECT_EQ(dlg_->NormalView->MarqCtl->ZoomImage.Data(), nullptr);
}

TEST_F(PreviewDialog, TheViewsBorderIsNoPartOfThePicture) {
  ShowPicture();
  RECT view;
  GetWindowRect(dlg_->NormalView->ViewWindow(), &view);
  uint8_t bgr[3] = {1, 2, 3};
  EXPECT_EQ(dlg_->NormalView->PointInImage(POINT{view.left, view.top}, bgr), 0);
  EXPECT_EQ(bgr[0], 1) << "nothing is read on the border";
  ASSERT_EQ(dlg_->NormalView->PointInImage(POINT{view.left + 1, view.top + 1}, bgr), 1);
  EXPECT_EQ(bgr[2], 255) << "the top-left pixel is red";
  EXPECT_EQ(bgr[0], 0);
  EXPECT_EQ(dlg_->NormalView->PointInImage(POINT{view.right + 5, view.top + 1}, bgr), 0);
}

TEST(Densitometer, TheSampleIsCutAtTheImageEdges) {
  HGLOBAL image = MakePackedBitmap(10, 10, [](int x, int y) -> uint32_t {
    return x < 3 && y < 3 ? 0x000090u : 0x0000FFu;  // blue 0x90 in the corner, 0xFF elsewhere
  });
  auto* header = static_cast<uint8_t*>(GlobalLock(image));
  ImageInfo54 info{};
  info.Pixels = header + sizeof(BITMAPINFOHEADER);
  info.Width = 10;
  info.Height = 10;
  info.Stride = 32;
  uint32_t rgb[3];
  CDensitometerDlg::AverageSample(info, POINT{0, 0}, 2, rgb);
  EXPECT_EQ(rgb[2], 0x90u) << "only the 3 x 3 pixels inside the image count";
  CDensitometerDlg::AverageSample(info, POINT{3, 0}, 1, rgb);
  EXPECT_EQ(rgb[2], (0x90u * 2 + 0xFFu * 4) / 6) << "columns 2 to 4 of the top two rows";
  GlobalUnlock(image);
  GlobalFree(image);
}

TEST(Densitometer, InputValuesAreTheScannersBeforeTheAdjustments) {
  // One pixel of red 128, green 64, blue 200.
  HGLOBAL image = MakePackedBitmap(1, 1, [](int, int) -> uint32_t { return 0x8040C8u; });
  auto* header = static_cast<uint8_t*>(GlobalLock(image));
  ImageInfo54 info{};
  info.Pixels = header + sizeof(BITMAPINFOHEADER);
  info.Width = info.Height = 1;
  info.Stride = 4;
  // The grey is a whole number, truncated, as the scanner makes it.
  const uint16_t weights[4] = {299, 587, 114, 1000};
  const double swap[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};  // red and blue exchanged
  using Rules = CDensitometerDlg::InputRules;
  auto rules = [&](int kind, bool negative, bool mono, uint32_t icm, const double* matrix,
                   uint32_t dropOut) {
    Rules r;
    r.kind = kind, r.negative = negative, r.monochromeFilm = mono, r.icm = icm;
    r.gammaCode = 22, r.matrix = matrix, r.weights = weights, r.dropOutId = dropOut;
    return r;
  };
  // The display gamma 2.2 turned back to 1.8: 128 -> 145, 64 -> 82, 200 -> 209.
  struct Case {
    const char* what;
    Rules rules;
    uint32_t red, green, blue, grey;
  } cases[] = {
      {"colour, mixed by the matrix", rules(0, false, false, 0, swap, 0), 209, 82, 145, 127},
      {"colour under the profiles: as scanned", rules(0, false, false, 2, swap, 0), 128, 64, 200,
       98},
      {"grey drop-out of green", rules(0, false, false, 0, nullptr, 2), 145, 82, 209, 82},
      {"colour negative: inverted", rules(0, true, false, 0, swap, 0), 110, 173, 46, 139},
      {"colour negative under the profiles: raw, inverted", rules(0, true, false, 1, swap, 0), 127,
       191, 55, 156},
      {"monochrome film: grey is green", rules(3, false, true, 0, swap, 0), 110, 173, 46, 173},
  };
  for (const Case& c : cases) {
    uint32_t values[4];
    CDensitometerDlg::ComputeInput(info, POINT{0, 0}, 0, c.rules, values);
    EXPECT_EQ(values[0], c.red) << c.what;
    EXPECT_EQ(values[1], c.green) << c.what;
    EXPECT_EQ(values[2], c.blue) << c.what;
    EXPECT_EQ(values[3], c.grey) << c.what;
  }
  GlobalUnlock(image);
  GlobalFree(image);
}

}  // namespace

namespace {

ScanBlock WholeGlass() {
  ScanBlock block{};
  block.area[2] = 8.5;
  block.area[3] = 11.7;
  return block;
}

/// Scans image type 2, for which the scanner is handed the framed area as shown; the block sent.
ScanBlock ScanAsShown(CPreviewDlg* dlg, uint32_t resolution) {
  ScanBlock block = WholeGlass();
  block.resolution = resolution;
  block.imageTypeId = 2;
  block.imageTypeCode = kImageColor24;
  int32_t count = 0;
  EXPECT_EQ(dlg->ScanAll(0, &count, &block, 1), 1u) << g_ScanInf->lastError;
  return block;
}

}  // namespace

TEST_F(PreviewDialog, APrescanOfTheFlatbedShowsThePictureOnTheGlass) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ScanBlock block = WholeGlass();
  ASSERT_EQ(dlg_->PreparePreviewScan(&block, 0), 1u);
  uint32_t resolution = block.resolution;  // packed: copy before comparing
  EXPECT_EQ(resolution, 150u);
  EXPECT_EQ(block.passMarker, 1u);
  EXPECT_GE(dlg_->DisplayInfo.Stride, 3u * 2550) << "grown for 300 dpi";
  ASSERT_EQ(dlg_->BeginPreviewScan(), 1u);
  EXPECT_FALSE(IsWindowEnabled(dlg_->Window()));
  ASSERT_TRUE(RunTransfer(dlg_));
  ASSERT_EQ(dlg_->EndPreviewScan(), 1u);
  EXPECT_TRUE(IsWindowEnabled(dlg_->Window()));
  EXPECT_EQ(dlg_->ImageShown, 1u);
  EXPECT_EQ(dlg_->PrescanBlock.Data(), nullptr) << "the received image is freed once handed over";
  ASSERT_NE(dlg_->KeptBlock.Data(), nullptr);
  EXPECT_EQ(dlg_->KeptInfo.Width, 1275);
  EXPECT_EQ(dlg_->KeptInfo.Height, 1755);
  // The sunset photo's orange sky sits a third of the way into its top-left print: in the
  // bottom-up bitmap that is a row near the top.
  const uint8_t* sky =
      dlg_->KeptInfo.Pixels + static_cast<size_t>(1755 - 1 - 400) * dlg_->KeptInfo.Stride + 3 * 200;
  EXPECT_GT(sky[2], 200) << "red";
  EXPECT_LT(sky[0], 140) << "blue";
  const uint8_t* glass = dlg_->KeptInfo.Pixels + 3 * 1200;  // bottom-right corner: bare glass
  EXPECT_GT(glass[0] + glass[1] + glass[2], 3 * 240);
  ASSERT_NE(dlg_->NormalView->MarqCtl, nullptr);
  PumpMessages(200ms);
  SaveScreenshot(dlg_->Window(), "prescan-flatbed");
  EXPECT_NE(scanner.Log().find("17 3"), std::string::npos) << scanner.Log();

  // A second pre-scan that ends without an image keeps the first.
  DragWithPointer(ScreenPoint(1, 2), ScreenPoint(4, 6));
  ASSERT_EQ(dlg_->NormalView->GetMarqueeCount(), 1);
  block = WholeGlass();
  ASSERT_EQ(dlg_->PreparePreviewScan(&block, 0), 1u);
  ASSERT_EQ(dlg_->BeginPreviewScan(), 1u);
  EXPECT_EQ(CPreviewDlg::PreviewScanCallback(3, nullptr, nullptr), 1);
  EXPECT_EQ(dlg_->EndPreviewScan(), 1u);
  EXPECT_EQ(dlg_->NormalView->GetMarqueeCount(), 1);
  EXPECT_EQ(dlg_->KeptInfo.Width, 1275);
  EXPECT_EQ(dlg_->ImageShown, 1u);
  EXPECT_TRUE(IsWindowEnabled(dlg_->Window()));

  // A cancelled zoom pre-scan leaves the tabs usable, and every pre-scan selects and enables the
  // tab of its kind, whatever a zoom view left.
  HWND tab = GetDlgItem(dlg_->Window(), IDC_PREVIEW_TAB);
  block = WholeGlass();
  ASSERT_EQ(dlg_->PreparePreviewScan(&block, 1), 1u);
  ASSERT_EQ(dlg_->BeginPreviewScan(), 1u);
  EXPECT_EQ(CPreviewDlg::PreviewScanCallback(3, nullptr, nullptr), 1);
  EXPECT_EQ(dlg_->EndPreviewScan(), 1u);
  EXPECT_TRUE(IsWindowEnabled(tab));
  EnableWindow(tab, FALSE);
  SendMessageA(tab, TCM_SETCURSEL, 1, 0);
  block = WholeGlass();
  ASSERT_EQ(dlg_->PreparePreviewScan(&block, 0), 1u);
  EXPECT_TRUE(IsWindowEnabled(tab));
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);
  ASSERT_EQ(dlg_->BeginPreviewScan(), 1u);
  ASSERT_TRUE(RunTransfer(dlg_));
  ASSERT_EQ(dlg_->EndPreviewScan(), 1u);
}

TEST_F(PreviewDialog, ANewImageTakesSeveralMarqueesOnlyOnTheFlatbedOutsideAScanToPdfLaunch) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  OptionList<OptionItem>& list = g_ScanInf->documentSourceList;
  const OptionList<OptionItem> kept = list;
  struct Case {
    uint32_t source;  // the id of the mode's document source
    uint8_t launchByte;
    uint32_t multiMarquee;
  } cases[] = {{0, 0, 1}, {4, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("source " + std::to_string(c.source) + ", launch byte " +
                 std::to_string(c.launchByte));
    ScanBlock block = WholeGlass();
    ASSERT_EQ(dlg_->PreparePreviewScan(&block, 0), 1u);
    ASSERT_EQ(dlg_->BeginPreviewScan(), 1u);
    ASSERT_TRUE(RunTransfer(dlg_));
    OptionItem item{1, c.source, "source"};
    list.items = &item;
    list.count = 1;
    CUI* ui = new CUI(1);
    ui->SetPdfLaunchByte(c.launchByte);
    g_UI = ui;
    EXPECT_EQ(dlg_->EndPreviewScan(), 1u);
    g_UI = nullptr;  // the scanner's host stays this test's
    ui->DeleteThis(1);
    ConnectSettingsHost(false);
    list = kept;
    ASSERT_NE(dlg_->NormalView->MarqCtl, nullptr);
    EXPECT_EQ(dlg_->NormalView->MarqCtl->MultiMarquee, c.multiMarquee);
  }
}

TEST_F(PreviewDialog, ReceivedBandsLandBottomUpAndStrayBandsAreRefused) {
  uint8_t header[64] = {}, palette[8 + 4 * 256] = {};
  auto put = [](uint8_t* record, size_t offset, uint32_t value) {
    std::memcpy(record + offset, &value, 4);
  };
  // An 8-bit image of 4 x 20: the colour table turns the scanner's entries around.
  put(header, 16, 4), put(header, 20, 20), put(header, 60, 8), put(palette, 0, 2);
  palette[8 + 4] = 1, palette[8 + 5] = 10, palette[8 + 6] = 20, palette[8 + 7] = 30;
  ASSERT_EQ(CPreviewDlg::PreviewScanCallback(0, header, palette), 1);
  const uint8_t* table = dlg_->PrescanBlock.Data() + 40;
  EXPECT_EQ(table[4], 30);
  EXPECT_EQ(table[5], 20);
  EXPECT_EQ(table[6], 10);
  EXPECT_EQ(table[7], 0);

  uint8_t rows[10 * 4];
  for (int i = 0; i < 10; ++i) std::memset(rows + 4 * i, i + 1, 4);
  uint8_t band[24] = {};
  put(band, 4, 4), put(band, 12, 10), put(band, 20, 0);
  EXPECT_EQ(CPreviewDlg::PreviewScanCallback(1, rows, band), 1);
  const ImageInfo54& info = dlg_->PrescanInfo;
  EXPECT_EQ(info.Pixels[19 * info.Stride], 1) << "the first row at the top";
  EXPECT_EQ(info.Pixels[10 * info.Stride], 10);
  EXPECT_EQ(info.Pixels[9 * info.Stride], 0);

  struct {
    uint32_t first, count;
  } stray[] = {{20, 1}, {15, 10}, {0xFFFFFFF0u, 20}};
  for (auto s : stray) {
    put(band, 12, s.count), put(band, 20, s.first);
    EXPECT_EQ(CPreviewDlg::PreviewScanCallback(1, rows, band), 0) << s.first << "+" << s.count;
  }
  EXPECT_EQ(CPreviewDlg::PreviewScanCallback(1, rows, nullptr), 0);

  // A cancel frees the half-received image.
  EXPECT_EQ(CPreviewDlg::PreviewScanCallback(3, nullptr, nullptr), 1);
  EXPECT_EQ(dlg_->PrescanBlock.Data(), nullptr);
  EXPECT_EQ(dlg_->EndCode, 256u);
}

TEST_F(PreviewDialog, LineArtTablesFollowTheImageOptionAndAPlainDroppedChannel) {
  ScopedTables tables;
  ASSERT_TRUE(tables.loaded);
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  owner_.imageKind = 6;
  ListStandIn films(g_ScanInf->filmTypeList, 0, 3);  // position 1: colour negative
  MarqueeRecord fitted{};
  g_FIT->ResetAdjustment(&fitted);
  fitted.Adjustments.aasBrightness = 40;
  fitted.Adjustments.colorBrightness = 40;  // the tone library knows the image type by itself
  enum Made { kFit, kIdentity, kNone };
  struct Case {
    const char* what;
    uint32_t option, status, radio, dropOut;
    bool negative;
    Made made;
  } cases[] = {
      {"no option", 0, 0, 0, 0, false, kIdentity},
      {"the option's threshold by hand", 0, 1, 1, 0, false, kFit},
      {"colour negative film", 0, 0, 0, 0, true, kFit},
      {"halftone option 8", 8, 0, 0, 0, false, kFit},
      {"halftone option 8 with a filter of the library", 8, 1, 2, 5, false, kFit},
      {"another option", 3, 0, 0, 0, false, kNone},
      {"another option with green dropped", 3, 1, 2, 2, false, kIdentity},
      {"another option with green dropped on a negative", 3, 1, 2, 2, true, kFit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListStandIn options(g_ScanInf->imageOptionList, c.option, c.option);
    settings_.imageOption = 0;
    settings_.imageOptionStatus = static_cast<uint8_t>(c.status);
    settings_.imageOptionRadio = c.radio;
    settings_.dropOut = c.dropOut;
    owner_.documentType = c.negative ? 1 : 0;
    settings_.filmType = c.negative ? 1 : 0;
    MarqueeRecord m = fitted;
    std::memset(&m.Luts, 7, sizeof m.Luts);
    dlg_->MakeMarqueeLut(nullptr, &m, 0);
    LutSet expected{};
    if (c.made == kFit) {
      g_FIT->SetModeSettings(&settings_);
      FitParam param{};
      g_FIT->MakeFitParam(&fitted, &param);
      g_FIT->MakeFit3Lut(&param, &expected, 1);
    } else if (c.made == kIdentity) {
      for (int i = 0; i < 256; ++i) expected.red[i] = expected.green[i] = expected.blue[i] = i;
    } else {
      std::memset(&expected, 7, sizeof expected);
    }
    EXPECT_EQ(std::memcmp(&m.Luts, &expected, sizeof expected), 0);
    if (c.made == kFit) {
      EXPECT_NE(expected.green[128], 128) << "the brightness shows";
    }
  }
  owner_.documentType = 0;
  settings_ = ModeScanSettings{};
  settings_.resolution = 300;
}

TEST_F(PreviewDialog, EachMarqueeIsDrawnThroughItsOwnToneTablesAndThreshold) {
  ScopedTables tables;
  ASSERT_TRUE(tables.loaded);

  // Line art of a picture whose left half is grey 160 and right half grey 159.
  owner_.imageKind = 6;
  HGLOBAL image = MakePackedBitmap(
      170, 234, [](int x, int) -> uint32_t { return x < 85 ? 0xA0A0A0 : 0x9F9F9F; });
  dlg_->NormalView->SetResolution(20);
  ASSERT_EQ(dlg_->NormalView->BuildPreview(image, nullptr, 1, 1, 0), 1);
  GlobalFree(image);
  dlg_->ImageShown = 1;
  CMarqCtl* ctl = dlg_->NormalView->MarqCtl;
  ASSERT_NE(ctl, nullptr);
  ctl->DefaultRecord.Adjustments.noneThreshold = 110;
  dlg_->UpdateLuts(0, 0);
  dlg_->Redraw(0);
  const ImageInfo54& shown = ctl->DefaultRecord.ImageArea;
  auto pixel = [&](int x, int y) { return shown.Pixels + y * shown.Stride + 3 * x; };
  EXPECT_EQ(pixel(10, 100)[1], 255) << "160 is white at the threshold 110";
  EXPECT_EQ(pixel(160, 100)[1], 0) << "159 is black";

  // A marquee over both halves with a lower threshold turns its part of the 159 half white.
  PumpMessages(100ms);
  DragWithPointer(ScreenPoint(2, 2), ScreenPoint(7, 6));
  ASSERT_EQ(dlg_->NormalView->GetMarqueeCount(), 1);
  MarqueeRecord* marquee = ctl->GetCurrentMarquee();
  marquee->Adjustments.noneThreshold = 100;
  dlg_->UpdateLuts(0, 0);
  dlg_->Redraw(0);
  const ImageInfo54& inside = marquee->ImageArea;
  int middleY = (inside.Y0 + inside.Y1) / 2;
  EXPECT_EQ(pixel(inside.X1 - 2, middleY)[1], 255) << "inside the marquee";
  EXPECT_EQ(pixel(165, middleY)[1], 0) << "outside keeps the picture's threshold";
  SaveScreenshot(dlg_->Window(), "preview-line-art");

  // A colour image follows the tone tables: a brighter marquee shows brighter pixels.
  owner_.imageKind = 0;
  dlg_->UpdateLuts(0, 0);
  dlg_->Redraw(0);
  uint8_t before = pixel(inside.X1 - 2, middleY)[1];
  marquee->Adjustments.colorBrightness = 40;
  dlg_->UpdateLuts(1, 0);
  dlg_->Redraw(0);
  EXPECT_GT(pixel(inside.X1 - 2, middleY)[1], before + 10);
  EXPECT_EQ(pixel(165, 10)[1], 0x9F) << "the rest of the picture is untouched";

  // Moving the marquee puts the kept rendering of the rest back instead of processing it again:
  // a change of image type shows only inside the marquee until the next whole redraw.
  owner_.imageKind = 6;
  DragWithPointer(ScreenPoint(4.5, 4), ScreenPoint(4, 4));
  EXPECT_EQ(pixel(165, 10)[1], 0x9F) << "kept, not rendered again";
  uint8_t moved = pixel((inside.X0 + inside.X1) / 2, (inside.Y0 + inside.Y1) / 2)[1];
  EXPECT_TRUE(moved == 0 || moved == 255) << "the moved marquee is drawn as line art";
  dlg_->Redraw(0);
  EXPECT_EQ(pixel(165, 10)[1], 0) << "a whole redraw renders everything";
}

TEST_F(PreviewDialog, GreyIsShownOnlyWithTheScannersWeights) {
  ShowPicture();
  const ImageInfo54& shown = dlg_->NormalView->MarqCtl->DefaultRecord.ImageArea;
  const uint8_t* topLeft = shown.Pixels + static_cast<size_t>(shown.Height - 1) * shown.Stride;
  owner_.imageKind = 3;
  owner_.weightsKnown = false;
  dlg_->Redraw(0);
  EXPECT_EQ(topLeft[2], 255) << "no grey of weights of its own";
  EXPECT_EQ(topLeft[1], 0);
  owner_.weightsKnown = true;
  dlg_->Redraw(0);
  EXPECT_EQ(topLeft[2], 76) << "red 255 at the weight 0.299";
  EXPECT_EQ(topLeft[1], 76);
  owner_.imageKind = 0;
}

TEST_F(PreviewDialog, WithoutColourAdjustmentsAColourPictureIsShownAsScanned) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ScopedTables tables;
  ASSERT_TRUE(tables.loaded);
  ShowPicture();
  CMarqCtl* ctl = dlg_->NormalView->MarqCtl;
  const ImageInfo54& shown = ctl->DefaultRecord.ImageArea;
  const uint8_t* topLeft = shown.Pixels + static_cast<size_t>(shown.Height - 1) * shown.Stride;
  ConfigurationRecord& config = g_ScanInf->configuration;
  const uint32_t keptIcm = config.icm;
  ctl->DefaultRecord.Adjustments.saturation = -50;
  // "ICM" 0 adjusts the display, 2 shows the picture untouched.
  for (uint32_t icm : {0u, 2u}) {
    config.icm = icm;
    dlg_->Redraw(0);
    bool asScanned = topLeft[2] == 255 && topLeft[1] == 0 && topLeft[0] == 0;
    EXPECT_EQ(asScanned, icm == 2)
        << "ICM " << icm << ": red " << int{topLeft[2]} << ", green " << int{topLeft[1]};
  }
  config.icm = keptIcm;
}

TEST_F(PreviewDialog, AMarqueeWithATargetInPixelsIsScannedToThosePixels) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ShowPicture();
  CMarqCtl* ctl = dlg_->NormalView->MarqCtl;
  InchRect rect{1, 1, 3, 3};
  ctl->AddMarquee(&rect);
  MarqueeRecord* m = ctl->GetCurrentMarquee();
  const OptionList<ValueItem>& units = g_ScanInf->unitsList;
  int32_t pixels = -1, inches = -1;
  for (int32_t i = 0; i < units.count; ++i) {
    if (units.items[i].secondValue == kUnitPixels) pixels = i;
    if (units.items[i].secondValue == kUnitInches) inches = i;
  }
  ASSERT_GE(pixels, 0);
  ASSERT_GE(inches, 0);
  auto scan = [&] {
    ScanBlock block = WholeGlass();
    block.resolution = 300;
    block.imageTypeCode = kImageColor24;
    int32_t count = 0;
    EXPECT_EQ(dlg_->ScanAll(0, &count, &block, 1), 1u) << g_ScanInf->lastError;
    return scanner.Log();
  };
  // Shown in inches, the area alone gives the size.
  m->Target.unitIndex = static_cast<uint32_t>(inches);
  EXPECT_EQ(scan().find("unit 5"), std::string::npos);
  // Held in inches and shown in pixels, as the output-unit box of professional mode leaves it.
  m->Target.unit = kUnitInches;
  m->Target.unitIndex = static_cast<uint32_t>(pixels);
  m->Target.width = 2;
  m->Target.height = 2;
  EXPECT_NE(scan().find("300.000000,300.000000,900.000000,900.000000 unit 5"), std::string::npos);
  m->Target.unit = kUnitPixels;
  m->Target.unitIndex = static_cast<uint32_t>(pixels);
  m->Target.width = 333;
  m->Target.height = 222;
  std::string log = scan();
  EXPECT_NE(log.find("300.000000,300.000000,633.000000,522.000000 unit 5"), std::string::npos)
      << log;
}

TEST_F(PreviewDialog, ThreeSelectedMarqueesAreSentLastFirstAndNumbered) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ShowPicture();
  CMarqCtl* ctl = dlg_->NormalView->MarqCtl;
  InchRect a{1, 1, 3, 3}, b{4, 4, 6, 7}, c{1, 8, 2, 10};
  ctl->AddMarquee(&a);
  ctl->AddMarquee(&b);
  ctl->AddMarquee(&c);
  dlg_->UpdateToolButtons(0, 0);
  PressButton(dlg_->Window(), IDC_PREVIEW_SELECT_ALL);
  PumpMessages(50ms);
  ASSERT_EQ(dlg_->NormalView->GetScanItemCount(), 3);

  ScanBlock block = WholeGlass();
  block.imageTypeCode = kImageColor24;
  int32_t count = 0;
  // Images for the host: one over 30000 pixels a side, then several at once, are asked about,
  // and nothing is sent while the user declines.
  block.resolution = 20000;
  boxes_.Expect("wider or taller than 30000", IDCANCEL);
  EXPECT_EQ(dlg_->ScanAll(0, &count, &block, 0), 0u);
  block = WholeGlass();
  block.resolution = 300;
  block.imageTypeCode = kImageColor24;
  boxes_.Expect("Several images", IDCANCEL);
  EXPECT_EQ(dlg_->ScanAll(0, &count, &block, 0), 0u);
  EXPECT_EQ(scanner.Log().find("89 3"), std::string::npos) << "nothing queued";
  EXPECT_EQ(dlg_->ScanAll(0, &count, &block, 1), 1u) << "files are not asked about";
  block = WholeGlass();
  block.resolution = 300;
  block.imageTypeCode = kImageColor24;
  boxes_.Expect("Several images", IDOK);
  ASSERT_EQ(dlg_->ScanAll(0, &count, &block, 0), 1u) << g_ScanInf->lastError;
  EXPECT_TRUE(boxes_.Done());
  EXPECT_EQ(count, 3);
  std::string log = scanner.Log();
  size_t third = log.find("89 3 " + std::to_string(3 | 3 << 16));
  size_t second = log.find("89 3 " + std::to_string(3 | 2 << 16));
  EXPECT_NE(third, std::string::npos) << log;
  EXPECT_LT(third, second);
  EXPECT_NE(log.find("66 3 (1/3)"), std::string::npos);
  double area[4];
  std::memcpy(area, block.area, sizeof area);
  double expected[4];
  ASSERT_EQ(dlg_->NormalView->GetMarqueeArea(0, 0, expected, nullptr), 1);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(area[i], expected[i], 1e-9) << "item 0 is set up last";

  // Descreening above the scanner's image-processing limit stops before anything is sent.
  for (MarqueeRecord* m = ctl->GetListHead(); m; m = CMarqCtl::GetNextInList(m))
    m->Adjustments.descreening = 1;
  block = WholeGlass();
  block.resolution = 100000;
  block.imageTypeCode = kImageColor24;
  boxes_.AnswerOthersWith(IDOK);
  size_t before = scanner.Log().size();
  EXPECT_EQ(dlg_->ScanAll(0, &count, &block, 0), 0u);
  EXPECT_EQ(scanner.Log().find("89 3", before), std::string::npos);
}

namespace {

/// Image processing over the real scan engine, as the program's host answers it while a user
/// interface is open.
class EngineHost final : public ScanEngineImagingHost {
 public:
  EngineHost() { g_ImagingHost = this; }
  EngineHost(const EngineHost&) = delete;
  EngineHost& operator=(const EngineHost&) = delete;
  ~EngineHost() { g_ImagingHost = nullptr; }
  bool HasUserInterface() override { return true; }
  bool IsColorImage() override { return true; }
  bool IsMultiPageSave() override { return false; }
  bool GetDtrPreviewInfo(DtrPreviewInfo*) override { return false; }
  bool SetDtrPreviewInfo(const DtrPreviewInfo&) override { return true; }
  void ShowError(HWND owner, ErrorCode code) override { ::ShowError(owner, code); }
  void ShowMessage(HWND owner, uint32_t id, uint32_t style) override {
    MessageBoxById(owner, id, 0, style);
  }
  std::string LoadString(uint32_t id) override {
    char text[512] = {};
    LoadResString(id, text, sizeof text);
    return text;
  }
  MarqueeRecord* CurrentMarquee(CMarqCtl* frame) override {
    return frame ? frame->GetCurrentMarquee() : nullptr;
  }
};

/// Pre-scans the whole area of the source (the flatbed sample's glass holds three photos) and
/// keeps the scanner's preview rectangle for the detection, as the mode dialog does after a
/// pre-scan.
void PrescanWholeArea(CPreviewDlg* dlg, ScanBlock block = WholeGlass()) {
  ASSERT_EQ(dlg->PreparePreviewScan(&block, 0), 1u);
  ASSERT_EQ(dlg->BeginPreviewScan(), 1u);
  ASSERT_TRUE(RunTransfer(dlg));
  ASSERT_EQ(dlg->EndPreviewScan(), 1u);
  PreviewRectRecord rect{};
  ASSERT_TRUE(static_cast<CScanInf*>(g_ScanInf)->GetPreviewRect(&rect));
  dlg->SetStoredRect(&rect);
}

/// What the thumbnail view needs besides a connected scanner: image processing over the scan
/// engine, a settings store and a work folder of its own.
struct ThumbnailServices {
  ThumbnailServices() {
    std::strcpy(g_ScanInf->configuration.workFolder,
                work.Path().substr(0, work.Path().size() - 1).c_str());
  }
  EngineHost host;
  StoreScope store;
  TempFolder work;
};

/// What a change to the thumbnail tab does after the kind has changed, without a user-interface
/// object.
void ShowThumbnails(CPreviewDlg* dlg) {
  dlg->SelectTab(1, 0);
  ASSERT_EQ(dlg->ShowThumbnailTab(), 1u);
  dlg->ThumbnailView->UpdateLayout();
  dlg->CurrentView->Redisplay();
  PumpMessages(300ms);
}

/// A click on a tile's picture with Ctrl held down. The view reads Ctrl from this thread's key
/// state, as the click's message leaves it.
void CtrlClickTile(HWND grid, uint32_t index) {
  BYTE state[256] = {};
  GetKeyboardState(state);
  state[VK_CONTROL] = 0x80;
  SetKeyboardState(state);
  int id = static_cast<int>(kTilePictureBase + index);
  SendMessageA(grid, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(grid, id)));
  state[VK_CONTROL] = 0;
  SetKeyboardState(state);
}

void ClickControl(HWND control, bool twice = false) {
  RECT r;
  GetWindowRect(control, &r);
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  PumpMessages(50ms);
  for (int i = 0; i < (twice ? 2 : 1); ++i) {
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    PumpMessages(30ms);
  }
  PumpMessages(150ms);
}

}  // namespace

TEST_F(PreviewDialog, TheEndOfAPrescanKeepsTheHolderAndTheScreenSizeAndShowsTheFocusScannedWith) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  StoreScope store;
  g_Settings->DeleteWindowSize();
  auto tenths = [](int value) {
    char text[16] = {};
    CBaseDlg::FormatTenths(value, text);
    return std::string(text);
  };
  // A preview made with film in a holder, and a focus position chosen for the next pre-scan.
  dlg_->Settings.MatType = 3;
  dlg_->FocusSupported = 1;
  dlg_->AutoFocusAvailable = 0;
  dlg_->FocusSet = 1;
  dlg_->FocusValue = 37;
  PrescanWholeArea(dlg_);
  uint32_t holder = dlg_->Settings.MatType;
  EXPECT_EQ(holder, 0u) << "the flatbed's, as the picture now is";
  int32_t width = 0, height = 0;
  ASSERT_TRUE(g_Settings->GetWindowSize(&width, &height)) << "the screen the preview was made on";
  EXPECT_EQ(width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(height, GetSystemMetrics(SM_CYSCREEN));
  CMarqCtl* frame = dlg_->NormalView->MarqCtl;
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(dlg_->GetItemCount(), 0);
  int32_t scannedWith = frame->DefaultRecord.Focus;
  EXPECT_EQ(scannedWith, 37) << "without marquees the whole area keeps it";
  EXPECT_EQ(ControlText(dlg_->Window(), IDC_PREVIEW_FOCUS_VALUE), tenths(37));
  EXPECT_EQ(dlg_->FocusSet, 0u);

  // A cancelled pre-scan shows the position of the marquee again, whatever was typed there.
  frame->GetCurrentMarquee()->Focus = 52;
  SetDlgItemTextA(dlg_->Window(), IDC_PREVIEW_FOCUS_VALUE, "");
  dlg_->Settings.MatType = 3;
  ScanBlock block = WholeGlass();
  ASSERT_EQ(dlg_->PreparePreviewScan(&block, 0), 1u);
  ASSERT_EQ(dlg_->BeginPreviewScan(), 1u);
  EXPECT_EQ(CPreviewDlg::PreviewScanCallback(3, nullptr, nullptr), 1);
  EXPECT_EQ(dlg_->EndPreviewScan(), 1u);
  EXPECT_EQ(ControlText(dlg_->Window(), IDC_PREVIEW_FOCUS_VALUE), tenths(52));
  holder = dlg_->Settings.MatType;
  EXPECT_EQ(holder, 0u);
}

TEST_F(PreviewDialog, ANewPictureIsLaidOutWhereTheWindowStandsInItsAreasProportions) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  // The user moved and widened the window after it opened: a new picture leaves it there.
  SetWindowPos(dlg_->Window(), nullptr, 60, 40, 720, 600, SWP_NOZORDER);
  PumpMessages(100ms);
  PrescanWholeArea(dlg_);
  RECT placed{};
  GetWindowRect(dlg_->Window(), &placed);
  EXPECT_EQ(placed.left, 60);
  EXPECT_EQ(placed.top, 40);
  EXPECT_EQ(placed.right - placed.left, 720);
  EXPECT_EQ(placed.bottom - placed.top, 600);

  // The 8.5 x 11.7 inch glass stands upright; turned by a quarter it lies on its side. Without a
  // zoom area the zoom view's layout is the whole glass's too.
  struct Case {
    uint32_t zoom, swap;
    bool landscape;
  } cases[] = {{0, 0, false}, {0, 1, true}, {1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("zoom " + std::to_string(c.zoom) + ", swap " + std::to_string(c.swap));
    const int32_t* at = dlg_->Placement;
    dlg_->LayoutPreviewArea(at[0], at[1], at[2], at[3], nullptr, c.zoom, c.swap);
    int32_t width = dlg_->PreviewRect[2], height = dlg_->PreviewRect[3];
    EXPECT_EQ(width > height, c.landscape) << width << " x " << height;
    double ratio = c.landscape ? 1.0 * height / width : 1.0 * width / height;
    EXPECT_NEAR(ratio, 8.5 / 11.7, 0.01);
    const int32_t* kept = c.zoom ? dlg_->SavedZoomRect : dlg_->SavedFullRect;
    EXPECT_TRUE(std::equal(dlg_->PreviewRect, dlg_->PreviewRect + 4, kept)) << "kept for the view";
  }
}

TEST_F(PreviewDialog, APhotoFromTheFeederIsFramedWhereItLiesInANewPreview) {
  // A 4 x 6 inch print at 200 dpi, fed with a margin of the feeder's white around it.
  std::string print = BitmapFileBytes(1000, 1400, [](int x, int y) -> COLORREF {
    bool inside = x >= 100 && x < 900 && y >= 100 && y < 1300;
    return inside ? RGB(200, 40, 40) : RGB(250, 250, 248);
  });
  ConnectedScanner scanner({{"feeder\\1.bmp", print}, {"feeder\\2.bmp", print}}, "photo-feeder");
  ASSERT_TRUE(scanner.ready);
  ASSERT_TRUE(g_ScanInf->HasSource40000());
  EngineHost host;
  const double* size = g_ScanInf->GetMaxScanArea(0, kSourceIdPhotoFeeder, 0);
  ASSERT_NE(size, nullptr);
  ScanBlock feeder{};
  feeder.area[2] = size[0];
  feeder.area[3] = size[1];
  feeder.documentSourceId = kSourceIdPhotoFeeder;
  // The first preview leaves the scanner's rectangle of the photo for the next ones.
  PrescanWholeArea(dlg_, feeder);
  CMarqCtl* frame = dlg_->NormalView->MarqCtl;
  ASSERT_NE(frame, nullptr);
  frame->DeleteAllMarquees();
  PrescanWholeArea(dlg_, feeder);
  EXPECT_EQ(dlg_->NormalView->GetMarqueeCount(), 1) << "the photo framed";
  PumpMessages(200ms);
  SaveScreenshot(dlg_->Window(), "prescan-photo-feeder");
}

TEST(PreviewStatusBar, MarqueeSidesAreInMillimetresOnlyForThatUnitAndNamedAsShown) {
  ASSERT_EQ(g_ScanInf, nullptr) << "the unit names are the fall-back ones";
  struct Case {
    uint32_t previewUnits;
    const char* shown;
  } cases[] = {
      {kUnitPixels, "3.00 inches"},  // a stored 0 still shows inches
      {kUnitMillimetres, "76.2 mm"},
      {kUnitInches, "3.00 inches"},
      {7, "3.00 inches"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CPreviewDlg::MarqueeLengthText(3.0, c.previewUnits), c.shown)
        << "Preview Units " << c.previewUnits;
  }
}

TEST_F(PreviewDialog, ACancelledZoomResetsTheZoomToolsUnlessTheDocumentCameFromTheFeeder) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  PrescanWholeArea(dlg_);
  CMarqCtl* ctl = dlg_->NormalView->MarqCtl;
  ASSERT_NE(ctl, nullptr);
  OptionList<OptionItem>& list = g_ScanInf->documentSourceList;
  const OptionList<OptionItem> kept = list;
  struct Case {
    uint32_t documentType;
    uint32_t source;  // the id of the mode's document source
    bool offered;
  } cases[] = {
      {0, 0, true},  {0, 4, true},  {0, 5, true},  // flatbed, photo feeder
      {0, 1, false}, {0, 2, false}, {0, 3, false}, {0, 6, false}, {0, 7, false},  // the feeder
      {1, 1, true},  // film is never fed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("document type " + std::to_string(c.documentType) + ", source " +
                 std::to_string(c.source));
    InchRect m{1, 2, 4, 6};
    ctl->DeleteAllMarquees();
    ASSERT_EQ(ctl->AddMarquee(&m), 1);
    ScanBlock block = WholeGlass();
    ASSERT_EQ(dlg_->PreparePreviewScan(&block, 1), 1u);
    ASSERT_EQ(dlg_->BeginPreviewScan(), 1u);
    EXPECT_EQ(CPreviewDlg::PreviewScanCallback(3, nullptr, nullptr), 1);
    OptionItem item{1, c.source, "source"};
    list.items = &item;
    list.count = 1;
    settings_.documentSource = 0;
    owner_.documentType = c.documentType;
    EXPECT_EQ(dlg_->EndPreviewScan(), 1u);
    list = kept;
    owner_.documentType = 0;
    EXPECT_EQ(dlg_->ZoomPrescan, c.offered ? 1u : 0u) << "the zoom tools' state";
  }
}

TEST_F(PreviewDialog, TheThumbnailTabShowsEachDetectedPhotoAsATileThatComesBack) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ThumbnailServices services;
  const TempFolder& work = services.work;
  PrescanWholeArea(dlg_);
  CThumbnailDlg* view = dlg_->ThumbnailView;
  ASSERT_NE(view, nullptr);

  ShowThumbnails(dlg_);
  EXPECT_EQ(dlg_->CurrentView, view);
  EXPECT_EQ(dlg_->GetPreviewType(), static_cast<uint32_t>(kPreviewThumbnail));
  ASSERT_EQ(view->GetFrameCount(), 3) << "the three photos of the sample";
  EXPECT_EQ(view->GetScanItemCount(), 3) << "every tile starts checked";
  EXPECT_EQ(view->GetSelectedFrameCount(), 1);
  for (int n = 1; n <= 3; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "d21tmp%02d.bmp", n);
    EXPECT_TRUE(TempFolder::Exists(work / name)) << name;
  }
  SaveScreenshot(dlg_->Window(), "thumbnail-tiles");

  // The pointer over a tile chooses the cursor there, and every other button keeps its own.
  RECT picture{};
  view->CurrentTile()->GetPictureScreenRect(&picture);
  POINT over{(picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2};
  ScreenToClient(view->Window(), &over);
  view->UpdateCursor(over);
  HWND selectAll = GetDlgItem(dlg_->Window(), IDC_PREVIEW_THUMB_SELECT_ALL);
  EXPECT_EQ(GetClassLongPtrA(selectAll, GCLP_HCURSOR),
            reinterpret_cast<ULONG_PTR>(LoadCursorA(nullptr, IDC_ARROW)));

  // Each tile's scan area is its photo on the glass: the first photo lies near the top left.
  double area[4] = {};
  DetectionArea entry{};  // the entry's 42 bytes, as the scan of all marquees passes it
  ASSERT_EQ(view->GetMarqueeArea(0, 300, area, &entry), 1);
  EXPECT_GT(area[2] - area[0], 1.0);
  EXPECT_LT(area[0], 4.25) << "left half of the glass";
  uint32_t entryWidth = entry.imageWidth;  // packed: copied before comparing
  EXPECT_GT(entryWidth, 300u) << "at 300 dpi the entry holds the frame's pixels";

  // Ctrl adds a tile to the selection; the zoom button then works on none.
  HWND grid = view->Window();
  CtrlClickTile(grid, 1);
  PumpMessages(100ms);
  EXPECT_EQ(view->GetSelectedFrameCount(), 2);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg_->Window(), IDC_PREVIEW_THUMB_ZOOM)));
  // The frame look-ups by flag: 1 the selected tiles, 0 all; the first frame takes any other as 0.
  EXPECT_EQ(view->GetFrame(1, 1), view->GetFrameAll(1));
  EXPECT_EQ(view->GetFrame(0, 2), nullptr);
  EXPECT_EQ(view->GetFirstFrame(2), view->GetFrameAll(0));
  EXPECT_EQ(view->GetSelectedMarquee(0xFFFFFFFFu), nullptr);

  // Unchecking one of the selected tiles unchecks both: one photo is left to scan.
  ClickControl(GetDlgItem(grid, static_cast<int>(kTileCheckBase) + 1));
  EXPECT_EQ(view->GetScanItemCount(), 1);
  EXPECT_EQ(view->GetCheckedFrame(0), view->GetFrameAll(2));

  // A double click enlarges a tile; the zoom window steps on to the next frame.
  ClickControl(GetDlgItem(grid, static_cast<int>(kTilePictureBase) + 0), true);
  PumpMessages(300ms);
  ASSERT_EQ(view->CanZoom(), 1);
  HWND zoom = view->Zoom->Window();
  ASSERT_NE(zoom, nullptr);
  EXPECT_TRUE(IsWindowVisible(zoom));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(zoom, IDC_THUMB_ZOOM_PREVIOUS))) << "frame 1";
  SaveScreenshot(dlg_->Window(), "thumbnail-zoom");
  PressButton(zoom, IDC_THUMB_ZOOM_NEXT);
  PumpMessages(300ms);
  EXPECT_EQ(view->CurrentTile()->FrameNumber, 2u);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(zoom, IDC_THUMB_ZOOM_PREVIOUS)));
  view->SelectViewMode0();
  PumpMessages(200ms);
  EXPECT_EQ(view->CanZoom(), 0);

  // Stored, the tiles come back from their files with their checks.
  TempFolder kept;
  std::string folder = kept.Path().substr(0, kept.Path().size() - 1);
  ASSERT_EQ(view->SavePreview(folder.c_str(), 1), 1);
  EXPECT_TRUE(TempFolder::Exists(kept / "THUMB03.bmp"));
  EXPECT_FALSE(TempFolder::Exists(work / "d21tmp01.bmp")) << "the work files go with the store";
  view->DiscardImage();
  EXPECT_EQ(view->GetFrameCount(), 0);
  ASSERT_EQ(view->LoadPreview(folder.c_str(), 0, 1), 1);
  EXPECT_EQ(view->GetFrameCount(), 3);
  EXPECT_EQ(view->GetScanItemCount(), 1);
  EXPECT_EQ(view->CurrentTile()->FrameNumber, 2u) << "the current tile was stored";
}

TEST_F(PreviewDialog, HomeImageOptionsHoldForEveryMarqueeOfANewPreview) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ThumbnailServices services;
  ASSERT_EQ(owner_.mode, kModeHome);
  // Chosen before there is a preview, the option lives in the default control.
  MarqueeRecord* chosen = dlg_->DefaultMarqCtl->GetCurrentMarquee();
  ASSERT_NE(chosen, nullptr);
  chosen->Adjustments.backlightCorrection = 1;
  PrescanWholeArea(dlg_);
  ASSERT_EQ(owner_.appliedToAll.size(), 1u) << "the first preview gives it to every marquee";
  uint32_t backlight = owner_.appliedToAll.back().backlightCorrection;
  EXPECT_EQ(backlight, 1u);

  // Set on a tile, dust removal holds for every tile of the next pre-scan of the tiles.
  ShowThumbnails(dlg_);
  CThumbnailDlg* view = dlg_->ThumbnailView;
  ASSERT_EQ(dlg_->CurrentView, view);
  ASSERT_NE(view->GetCurrentFrame(), nullptr);
  dlg_->ImageShown = 1;  // as the end of the change does with a user-interface object
  view->GetCurrentFrame()->GetCurrentMarquee()->Adjustments.dustRemoval = 1;
  owner_.appliedToAll.clear();
  PrescanWholeArea(dlg_);
  ASSERT_EQ(view->GetFrameCount(), 3);
  ASSERT_EQ(owner_.appliedToAll.size(), 1u);
  uint32_t dust = owner_.appliedToAll.back().dustRemoval;
  uint32_t shown = view->GetCurrentFrame()->GetCurrentMarquee()->Adjustments.dustRemoval;
  EXPECT_EQ(dust, 1u);
  EXPECT_EQ(shown, 1u) << "the current tile shows it";
}

namespace {

/// A glass of the sample's 200 dpi with prints of 3 x 2 inches one inch in from the left edge,
/// the first one inch from the top and each next one four inches below the one before.
std::string GlassWithPrints(int prints) {
  return BitmapFileBytes(1700, 2340, [prints](int x, int y) -> COLORREF {
    int print = (y - 200) / 800;
    int inside = (y - 200) % 800;
    if (x < 200 || x >= 800 || y < 200 || print >= prints || inside >= 400)
      return RGB(250, 250, 248);
    return print == 0 ? RGB(200, 40, 40) : RGB(40, 40, 200);
  });
}

/// The scanner's progress callback of a user who cancels as soon as the first rows arrive.
uint8_t WINAPI CancelAtOnce(uint32_t, uint32_t) { return 1; }

}  // namespace

TEST_F(PreviewDialog, ACancelledPrescanOfTheTilesKeepsThemAndANewOneReplacesEveryTile) {
  ConnectedScanner scanner({{"glass.bmp", GlassWithPrints(2)}});
  ASSERT_TRUE(scanner.ready);
  ThumbnailServices services;
  const TempFolder& work = services.work;
  PrescanWholeArea(dlg_);
  ShowThumbnails(dlg_);
  CThumbnailDlg* view = dlg_->ThumbnailView;
  ASSERT_EQ(dlg_->CurrentView, view);
  ASSERT_EQ(view->GetFrameCount(), 2);
  dlg_->ImageShown = 1;  // as the end of the change does with a user-interface object
  auto brightness = [&](int32_t tile) -> int32_t {
    CMarqCtl* frame = view->GetFrameAll(static_cast<uint32_t>(tile));
    MarqueeRecord* m = frame ? frame->GetCurrentMarquee() : nullptr;
    return m ? m->Adjustments.colorBrightness : -1000;
  };
  view->GetFrameAll(1)->GetCurrentMarquee()->Adjustments.colorBrightness = 30;

  // Cancelled at the scanner: the scan ends without an image, and the tiles stay as they were.
  ASSERT_TRUE(g_ScannerIF->SetProgressCallback(kIifSet, CancelAtOnce));
  ScanBlock block = WholeGlass();
  ASSERT_EQ(dlg_->PreparePreviewScan(&block, 0), 1u);
  ASSERT_EQ(dlg_->BeginPreviewScan(), 1u);
  ASSERT_TRUE(RunTransfer(dlg_));
  ASSERT_TRUE(g_ScannerIF->SetProgressCallback(kIifReset, nullptr));
  EXPECT_EQ(dlg_->PrescanBlock.Data(), nullptr) << "no image came";
  EXPECT_EQ(dlg_->EndPreviewScan(), 1u) << "the preview goes on";
  EXPECT_EQ(dlg_->CurrentView, view);
  ASSERT_EQ(view->GetFrameCount(), 2);
  EXPECT_EQ(brightness(0), 0);
  EXPECT_EQ(brightness(1), 30) << "the tile's own adjustment";
  EXPECT_TRUE(TempFolder::Exists(work / "d21tmp02.bmp"));
  PumpMessages(200ms);
  SaveScreenshot(dlg_->Window(), "thumbnail-cancelled-prescan");

  // One print left on the glass: the next pre-scan replaces both tiles and their work files.
  scanner.Lay({"glass.bmp", GlassWithPrints(1)});
  PrescanWholeArea(dlg_);
  ASSERT_EQ(view->GetFrameCount(), 1);
  EXPECT_EQ(brightness(0), 0) << "a new tile";
  EXPECT_TRUE(TempFolder::Exists(work / "d21tmp01.bmp"));
  EXPECT_FALSE(TempFolder::Exists(work / "d21tmp02.bmp")) << "left by the tile before";
}

namespace {

/// The visible "please wait" window of the preview, or null.
HWND PreparingWindow() {
  char wanted[128] = {};
  LoadResString(4017, wanted, sizeof wanted);
  for (HWND window : TopLevelWindowsOfProcess()) {
    if (IsWindowVisible(window) && GetDlgItem(window, IDC_MESSAGE_TEXT) &&
        ControlText(window, IDC_MESSAGE_TEXT) == wanted)
      return window;
  }
  return nullptr;
}

}  // namespace

TEST_F(PreviewDialog, APrescanOfTheTilesSaysSoWhileTheyAreMadeAndShowsAGlassWithoutPhotosWhole) {
  ConnectedScanner scanner({{"glass.bmp", GlassWithPrints(2)}});
  ASSERT_TRUE(scanner.ready);
  ThumbnailServices services;
  PrescanWholeArea(dlg_);
  ShowThumbnails(dlg_);
  CThumbnailDlg* view = dlg_->ThumbnailView;
  ASSERT_EQ(dlg_->CurrentView, view);
  ASSERT_EQ(PreparingWindow(), nullptr);

  // The message stands over the preview while the tiles are made, and goes with them made.
  bool shownWhileMade = false;
  owner_.onShowMarqueeSettings = [&] {
    if (shownWhileMade || !PreparingWindow()) return;
    shownWhileMade = true;
    SaveScreenshot(dlg_->Window(), "thumbnail-prescan-message");
  };
  PrescanWholeArea(dlg_);
  owner_.onShowMarqueeSettings = nullptr;
  EXPECT_TRUE(shownWhileMade);
  EXPECT_EQ(view->GetFrameCount(), 2);
  EXPECT_EQ(PreparingWindow(), nullptr) << "after the tiles";

  // Bare glass: the detection says there is nothing, and the picture is shown whole.
  char text[512] = {};
  LoadResString(IDS_DETECTION_PARTIAL, text, sizeof text);
  scanner.Lay({"glass.bmp", GlassWithPrints(0)});
  boxes_.Expect(std::string(text).substr(0, 24), IDCANCEL);
  PrescanWholeArea(dlg_);
  EXPECT_TRUE(boxes_.Done());
  EXPECT_EQ(PreparingWindow(), nullptr) << "after no photo";
  EXPECT_EQ(dlg_->CurrentView, dlg_->NormalView);
  EXPECT_EQ(dlg_->GetPreviewType(), static_cast<uint32_t>(kPreviewNormal));
  EXPECT_EQ(SendMessageA(GetDlgItem(dlg_->Window(), IDC_PREVIEW_TAB), TCM_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(view->GetFrameCount(), 0);
  ASSERT_NE(dlg_->NormalView->MarqCtl, nullptr);
  EXPECT_NE(dlg_->NormalView->MarqCtl->GetImage(0), nullptr) << "the picture is shown";
  EXPECT_EQ(dlg_->ImageShown, 1u);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg_->Window(), IDC_PREVIEW_DELETE))) << "normal tools";
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg_->Window(), IDC_PREVIEW_THUMB_DELETE)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg_->Window(), IDC_PREVIEW_VIEW)))
      << "the normal view takes the mouse itself";
  PumpMessages(200ms);
  SaveScreenshot(dlg_->Window(), "thumbnail-prescan-bare-glass");

  // Neither tiles nor the whole picture can be had: nothing is shown, and the message is gone.
  scanner.Lay({"glass.bmp", GlassWithPrints(2)});
  PrescanWholeArea(dlg_);
  ShowThumbnails(dlg_);
  ASSERT_EQ(dlg_->CurrentView, view);
  scanner.Lay({"glass.bmp", GlassWithPrints(0)});
  boxes_.Expect(std::string(text).substr(0, 24), IDCANCEL);
  ScanBlock block = WholeGlass();
  ASSERT_EQ(dlg_->PreparePreviewScan(&block, 0), 1u);
  ASSERT_EQ(dlg_->BeginPreviewScan(), 1u);
  ASSERT_TRUE(RunTransfer(dlg_));
  dlg_->NormalView->SetResolution(0);  // a normal view that cannot take the picture
  EXPECT_EQ(dlg_->EndPreviewScan(), 0u);
  EXPECT_TRUE(boxes_.Done());
  EXPECT_EQ(PreparingWindow(), nullptr) << "after a failure";
  EXPECT_EQ(dlg_->PrescanBlock.Data(), nullptr);
}

namespace {

/// Whether the scanner's parameters were reset, as before every parameter set, since the log had
/// the given length.
bool ParametersSentSince(const ConnectedScanner& scanner, size_t logged) {
  return ("\n" + scanner.Log().substr(logged)).find("\n4 0 -") != std::string::npos;
}

}  // namespace

TEST_F(PreviewDialog, APrescanOfTheTilesStopsBeforeTheScannerWhileItsWorkFolderCannotBeWritten) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ThumbnailServices services;
  PrescanWholeArea(dlg_);
  ShowThumbnails(dlg_);
  ASSERT_EQ(dlg_->CurrentView, dlg_->ThumbnailView);
  ConfigurationRecord& config = g_ScanInf->configuration;
  char temp[MAX_PATH] = {};
  ASSERT_TRUE(GetTempFolder(temp));
  std::string moved = std::string(temp) + "ORVEXWorkTemp";
  std::string file = services.work / "plain.txt";
  TempFolder::WriteFile(file, "not a folder");
  struct Case {
    std::string folder;
    uint32_t message;
    bool moved;
  } cases[] = {
      {file + "\\tiles", 5039, false},         // on the temporary folder's own drive
      {"Z:\\proc\\vk-no-folder", 6127, true},  // elsewhere: moved there for the next time
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    CopyBounded(config.workFolder, c.folder);
    CopyBounded(config.workPath, "kept");
    char text[256] = {};
    LoadResString(c.message, text, sizeof text);
    boxes_.Expect(std::string(text).substr(0, 40), IDOK);
    size_t logged = scanner.Log().size();
    ScanBlock block = WholeGlass();
    EXPECT_EQ(dlg_->PreparePreviewScan(&block, 0), 0u);
    EXPECT_TRUE(boxes_.Done());
    EXPECT_FALSE(ParametersSentSince(scanner, logged)) << scanner.Log().substr(logged);
    EXPECT_EQ(std::string(config.workPath), c.moved ? moved : "kept");
  }
  CopyBounded(config.workFolder, services.work.Path());
  size_t logged = scanner.Log().size();
  ScanBlock block = WholeGlass();
  EXPECT_EQ(dlg_->PreparePreviewScan(&block, 0), 1u) << "a writable folder lets it go ahead";
  EXPECT_TRUE(ParametersSentSince(scanner, logged));
}

TEST_F(PreviewDialog, ThumbnailsOfABlankPreviewAreRefused) {
  dlg_->BlankPreview = 1;
  char alert[256] = {};
  LoadResString(5021, alert, sizeof alert);
  boxes_.Expect(alert, IDCANCEL);
  SendMessageA(GetDlgItem(dlg_->Window(), IDC_PREVIEW_TAB), TCM_SETCURSEL, 1, 0);
  dlg_->ShowThumbnailTab();
  EXPECT_EQ(dlg_->GetPreviewType(), static_cast<uint32_t>(kPreviewNormal)) << "back to normal";
  EXPECT_EQ(dlg_->CurrentView, dlg_->NormalView);
}

TEST_F(PreviewDialog, TheFitToolSnapsAMarqueeToThePhotoUnderIt) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  EngineHost host;
  PrescanWholeArea(dlg_);
  CMarqCtl* ctl = dlg_->NormalView->MarqCtl;
  ASSERT_NE(ctl, nullptr);
  // A loose frame around the sunset print at the top left of the glass.
  DragWithPointer(ScreenPoint(0.2, 0.2), ScreenPoint(6.6, 4.6));
  ASSERT_EQ(ctl->GetMarqueeCount(), 1u);
  MarqueeRecord* m = ctl->GetCurrentMarquee();
  double looseWidth = m->SizeX, looseHeight = m->SizeY;
  PressButton(dlg_->Window(), IDC_PREVIEW_FIT);
  PumpMessages(200ms);
  ASSERT_EQ(ctl->GetMarqueeCount(), 1u);
  m = ctl->GetCurrentMarquee();
  double left = m->OffsetX, top = m->OffsetY, width = m->SizeX, height = m->SizeY;
  // The print lies about 0.45 inches in from the glass's corner and is 5.8 x 3.8 inches.
  EXPECT_NEAR(left, 0.45, 0.15) << "moved in to the print's edge";
  EXPECT_NEAR(top, 0.45, 0.15);
  EXPECT_NEAR(width, 5.8, 0.3);
  EXPECT_NEAR(height, 3.8, 0.3);
  EXPECT_LT(width, looseWidth);
  EXPECT_LT(height, looseHeight);
  SaveScreenshot(dlg_->Window(), "preview-fit");
}

namespace {

constexpr double kGlassWidth = 8.5, kGlassHeight = 11.7;

/// One final scan as the scanner delivers it: top-down rows of red, green, blue.
struct ScannedImage {
  int width = 0, height = 0, rowBytes = 0;
  std::vector<uint8_t> pixels;
  bool done = false;
  const uint8_t* At(int x, int y) const {
    return pixels.data() + static_cast<size_t>(y) * rowBytes + 3 * x;
  }
};
ScannedImage* g_Scanned = nullptr;

uint8_t WINAPI CollectScan(uint32_t event, void* first, void* second) {
  ScannedImage& image = *g_Scanned;
  auto read = [](const void* record, size_t offset) {
    uint32_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
    return value;
  };
  if (event == 0 && first) {
    image.width = static_cast<int>(read(first, 16));
    image.height = static_cast<int>(read(first, 20));
    image.rowBytes = image.width * 3;
    image.pixels.assign(static_cast<size_t>(image.rowBytes) * image.height, 0);
  } else if (event == 1 && first && second) {
    uint32_t rowBytes = read(second, 4), rows = read(second, 12), top = read(second, 20);
    for (uint32_t i = 0; i < rows && top + i < static_cast<uint32_t>(image.height); ++i)
      std::memcpy(&image.pixels[(top + i) * image.rowBytes],
                  static_cast<const uint8_t*>(first) + i * rowBytes,
                  std::min<uint32_t>(rowBytes, image.rowBytes));
  } else if (event == 3) {
    image.done = true;
  }
  return 1;
}

/// Starts the scan of the parameters sent last and collects its one image.
ScannedImage ScanOnce(HWND owner = nullptr) {
  ScannedImage image;
  g_Scanned = &image;
  if (g_ScannerIF->StartScan(owner, CollectScan)) {
    for (int tries = 0; tries < 500 && !image.done; ++tries) {
      MSG message;
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TW_EVENT event{&message, 0};
        if (g_ScannerIF->ProcessMessage(&event) == TWRC_DSEVENT) {
          if (event.TWMessage == 0x101) g_ScannerIF->Transfer();
          continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
      }
      Sleep(10);
    }
  }
  g_Scanned = nullptr;
  return image;
}

/// A point of the glass as it shows on a preview turned clockwise by quarter turns.
void GlassToTurned(int quarters, double x, double y, double* tx, double* ty) {
  switch (quarters & 3) {
    case 0:
      *tx = x, *ty = y;
      break;
    case 1:
      *tx = kGlassHeight - y, *ty = x;
      break;
    case 2:
      *tx = kGlassWidth - x, *ty = kGlassHeight - y;
      break;
    default:
      *tx = y, *ty = kGlassWidth - x;
      break;
  }
}

void TurnedToGlass(int quarters, double tx, double ty, double* x, double* y) {
  switch (quarters & 3) {
    case 0:
      *x = tx, *y = ty;
      break;
    case 1:
      *x = ty, *y = kGlassHeight - tx;
      break;
    case 2:
      *x = kGlassWidth - tx, *y = kGlassHeight - ty;
      break;
    default:
      *x = kGlassWidth - ty, *y = tx;
      break;
  }
}

/// The quadrant colours of the glass picture at a point in inches, or nothing near an edge
/// between them, where a pixel may fall either way.
std::optional<uint32_t> GlassColour(double x, double y) {
  const double edgeX = kGlassWidth / 2, edgeY = kGlassHeight / 2, slack = 0.08;
  if (std::fabs(x - edgeX) < slack || std::fabs(y - edgeY) < slack) return std::nullopt;
  return Quadrants(static_cast<int>(x * 100), static_cast<int>(y * 100), 850, 1170);
}

/// Counts the pixels of a scan of the turned-view rectangle (inches) that are not the glass's
/// colour there; every pixel also must be near one of the four colours.
int WrongPixels(const ScannedImage& image, int quarters, const double* turned, double dpi) {
  int wrong = 0;
  for (int v = 0; v < image.height; ++v)
    for (int u = 0; u < image.width; ++u) {
      double x, y;
      TurnedToGlass(quarters, turned[0] + (u + 0.5) / dpi, turned[1] + (v + 0.5) / dpi, &x, &y);
      std::optional<uint32_t> expected = GlassColour(x, y);
      if (!expected) continue;
      const uint8_t* p = image.At(u, v);
      int channels[3] = {static_cast<int>(*expected >> 16 & 0xFF),
                         static_cast<int>(*expected >> 8 & 0xFF),
                         static_cast<int>(*expected & 0xFF)};
      for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - channels[c]) > 48) {
          ++wrong;
          break;
        }
    }
  return wrong;
}

/// The scan of the parameters the scanner holds, kept for the checks that follow.
ScannedImage g_scanned;
bool ScanToMemory(HWND owner) {
  g_scanned = ScanOnce(owner);
  return g_scanned.done && g_scanned.width > 0;
}

/// The four colours of the print with a mark in each quarter.
constexpr COLORREF kQuarterColours[] = {RGB(220, 30, 30), RGB(30, 160, 30), RGB(30, 30, 220),
                                        RGB(240, 210, 20)};

/// Which of the four quarter colours lies at the centre of each quarter of a picture (top left,
/// top right, bottom left, bottom right); rgb(x, y) gives red, green and blue, y from the top.
template <typename Pixel>
std::array<int, 4> QuarterMarks(int width, int height, Pixel&& rgb) {
  std::array<int, 4> marks{};
  for (int q = 0; q < 4; ++q) {
    int x = width * (q % 2 ? 3 : 1) / 4, y = height * (q / 2 ? 3 : 1) / 4;
    uint8_t c[3];
    rgb(x, y, c);
    int best = 1 << 30;
    for (int k = 0; k < 4; ++k) {
      COLORREF m = kQuarterColours[k];
      int dr = c[0] - GetRValue(m), dg = c[1] - GetGValue(m), db = c[2] - GetBValue(m);
      int d = dr * dr + dg * dg + db * db;
      if (d < best) best = d, marks[q] = k;
    }
  }
  return marks;
}

}  // namespace

TEST_F(PreviewDialog, WhatIsFramedWithThePointerIsWhatIsScannedAtEveryTurnAndInZoom) {
  ConnectedScanner scanner({{"glass.bmp", BitmapFileBytes(850, 1170,
                                                          [](int x, int y) {
                                                            uint32_t c = Quadrants(x, y, 850, 1170);
                                                            return RGB(c >> 16, c >> 8 & 0xFF,
                                                                       c & 0xFF);
                                                          })}},
                           "flatbed", 100);
  ASSERT_TRUE(scanner.ready);
  ScopedTables tables;
  ASSERT_TRUE(tables.loaded);
  ScanBlock block = WholeGlass();
  ASSERT_EQ(dlg_->PreparePreviewScan(&block, 0), 1u);
  ASSERT_EQ(dlg_->BeginPreviewScan(), 1u);
  ASSERT_TRUE(RunTransfer(dlg_));
  ASSERT_EQ(dlg_->EndPreviewScan(), 1u);
  CMarqCtl* ctl = dlg_->NormalView->MarqCtl;
  ASSERT_NE(ctl, nullptr);
  PumpMessages(100ms);

  // A region over all four colours in unequal parts, so that a turn or a mirror the wrong way
  // shows: half an inch of the red and blue side, an inch of the top row.
  const double glass[4] = {3.75, 4.85, 5.75, 7.85};
  const double dpi = 50;
  auto scanAndCompare = [&](int quarters, const double* turned, const char* what) {
    double area[4];
    ASSERT_EQ(dlg_->NormalView->GetMarqueeArea(0, 0, area, nullptr), 1) << what;
    ScanBlock scan = WholeGlass();
    scan.resolution = static_cast<uint32_t>(dpi);
    scan.imageTypeCode = kImageColor24;
    int32_t count = 0;
    ASSERT_EQ(dlg_->ScanAll(0, &count, &scan, 0), 1u) << what << ": " << g_ScanInf->lastError;
    ScannedImage image = ScanOnce();
    ASSERT_TRUE(image.done) << what;
    double width = turned[2] - turned[0], height = turned[3] - turned[1];
    EXPECT_NEAR(image.width, width * dpi, 3) << what;
    EXPECT_NEAR(image.height, height * dpi, 3) << what;
    EXPECT_EQ(WrongPixels(image, quarters, turned, dpi), 0) << what;
  };

  for (int quarters = 0; quarters < 4; ++quarters) {
    if (quarters > 0) {
      PressButton(dlg_->Window(), IDC_PREVIEW_ROTATE_RIGHT);
      PumpMessages(50ms);
    }
    ctl->DeleteAllMarquees();
    double turned[4];
    GlassToTurned(quarters, glass[0], glass[1], &turned[0], &turned[1]);
    GlassToTurned(quarters, glass[2], glass[3], &turned[2], &turned[3]);
    if (turned[0] > turned[2]) std::swap(turned[0], turned[2]);
    if (turned[1] > turned[3]) std::swap(turned[1], turned[3]);
    DragWithPointer(ScreenPoint(turned[0], turned[1]), ScreenPoint(turned[2], turned[3]));
    ASSERT_EQ(dlg_->NormalView->GetMarqueeCount(), 1) << quarters;
    std::string what = "turned " + std::to_string(90 * quarters);
    scanAndCompare(quarters, turned, what.c_str());
    SaveScreenshot(dlg_->Window(), "preview-framed-turned-" + std::to_string(90 * quarters));
  }

  // Back upright, zoom into the marquee and pull its bottom-right corner out with the pointer.
  PressButton(dlg_->Window(), IDC_PREVIEW_ROTATE_RIGHT);
  PumpMessages(50ms);
  ctl = dlg_->NormalView->MarqCtl;
  ctl->DeleteAllMarquees();
  DragWithPointer(ScreenPoint(glass[0], glass[1]), ScreenPoint(glass[2], glass[3]));
  ASSERT_EQ(dlg_->NormalView->GetMarqueeCount(), 1);
  dlg_->UpdateToolButtons(1, 1);
  PressButton(dlg_->Window(), IDC_PREVIEW_ZOOM);
  PumpMessages(50ms);
  block = WholeGlass();
  ASSERT_EQ(dlg_->PreparePreviewScan(&block, 1), 1u);
  ASSERT_EQ(dlg_->BeginPreviewScan(), 1u);
  dlg_->EndCode = 0;
  ASSERT_TRUE(RunTransfer(dlg_));
  ASSERT_EQ(dlg_->EndPreviewScan(), 1u);
  dlg_->Redraw(1);
  PumpMessages(100ms);
  ctl = dlg_->NormalView->MarqCtl;
  ASSERT_EQ(ctl->ZoomShown, 1u);
  const MarqueeRecord& m = *ctl->GetCurrentMarquee();
  double zoomed[4] = {m.OffsetX, m.OffsetY, m.OffsetX + m.SizeX - 0.25, m.OffsetY + m.SizeY - 0.5};
  POINT corner = ScreenPoint(m.OffsetX + m.SizeX, m.OffsetY + m.SizeY);
  corner.x -= 1, corner.y -= 1;  // just inside the frame's corner
  DragWithPointer(corner, ScreenPoint(zoomed[2], zoomed[3]));
  SaveScreenshot(dlg_->Window(), "preview-framed-zoom");
  double area[4];
  ASSERT_EQ(dlg_->NormalView->GetMarqueeArea(0, 0, area, nullptr), 1);
  EXPECT_NEAR(area[2], zoomed[2], 0.05) << "the corner follows the pointer in the zoom view";
  EXPECT_NEAR(area[3], zoomed[3], 0.05);
  double framed[4] = {area[0], area[1], area[2], area[3]};
  scanAndCompare(0, framed, "zoomed");
}

TEST_F(PreviewDialog, TheEdgeBandsAreFilledAndTurnWithThePreview) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ConfigurationRecord& config = g_ScanInf->configuration;
  config.previewUnits = kUnitMillimetres;
  config.edgeFillLeft = 25.4;  // one inch: 20 pixels of the shown picture
  settings_.edgeFill = 1;
  settings_.edgeFillColor = 2;  // black
  ShowPicture();
  CMarqCtl* ctl = dlg_->NormalView->MarqCtl;
  auto green = [&](int x, int yFromTop) {
    const ImageInfo54& shown = ctl->DefaultRecord.ImageArea;
    return shown.Pixels[(shown.Height - 1 - yFromTop) * shown.Stride + 3 * x + 1];
  };
  EXPECT_EQ(green(19, 100), 0) << "inside the band";
  EXPECT_EQ(green(20, 100), 0) << "red, no green, just outside";
  EXPECT_EQ(green(150, 10), 0xFF) << "the green quadrant keeps its colour";
  settings_.edgeFillColor = 1;  // white
  dlg_->Redraw(0);
  EXPECT_EQ(green(19, 100), 0xFF);
  EXPECT_EQ(green(20, 100), 0);

  // Zoomed into (0.6, 1.6) - (4.4, 6.4), only 0.4 inch of the band is left on the left.
  InchRect m{1, 2, 4, 6};
  ASSERT_EQ(ctl->AddMarquee(&m), 1);
  dlg_->UpdateToolButtons(1, 1);
  PressButton(dlg_->Window(), IDC_PREVIEW_ZOOM);
  PumpMessages(50ms);
  HGLOBAL zoom = MakePackedBitmap(190, 240, [](int, int) { return 0xFF0000u; });
  dlg_->NormalView->ZoomResolution = 50;
  ASSERT_EQ(dlg_->NormalView->BuildPreview(zoom, nullptr, 1, 1, 0), 1);
  GlobalFree(zoom);
  EXPECT_NEAR(dlg_->EdgeMargins[0], 0.4, 1e-9);
  EXPECT_EQ(dlg_->EdgeMargins[1], 0.0);
  dlg_->Redraw(1);
  EXPECT_EQ(green(19, 100), 0xFF) << "20 pixels at 50 dpi";
  EXPECT_EQ(green(20, 100), 0);
  PressButton(dlg_->Window(), IDC_PREVIEW_FULL);
  PumpMessages(50ms);
  ctl->DeleteAllMarquees();

  // Turned clockwise, the glass's left edge is the top of the picture.
  PressButton(dlg_->Window(), IDC_PREVIEW_ROTATE_RIGHT);
  PumpMessages(50ms);
  EXPECT_EQ(green(100, 19), 0xFF) << "the band is at the top";
  EXPECT_EQ(green(100, 20), 0) << "the blue quadrant below it";
  EXPECT_EQ(green(5, 100), 0x80) << "the left edge is the glass's bottom, not filled";
}

TEST_F(PreviewDialog, ADroppedOutChannelVanishesFromLineArtAndBacklightReachesTheScanner) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  owner_.imageKind = 6;
  ShowPicture();
  CMarqCtl* ctl = dlg_->NormalView->MarqCtl;
  auto green = [&](int x, int yFromTop) {
    const ImageInfo54& shown = ctl->DefaultRecord.ImageArea;
    return shown.Pixels[(shown.Height - 1 - yFromTop) * shown.Stride + 3 * x + 1];
  };
  EXPECT_EQ(green(10, 10), 0) << "red is dark in line art";
  settings_.imageOptionStatus = 1;
  settings_.imageOptionRadio = 2;
  settings_.dropOut = 1;  // red
  dlg_->Redraw(0);
  EXPECT_EQ(green(10, 10), 255) << "red is dropped out";
  EXPECT_EQ(green(10, 200), 0) << "blue stays";
  EXPECT_EQ(scanner.Log().find("117 3"), std::string::npos);

  // The filter library draws its own filters: red (list id 4) drops the red print out too; a
  // user filter without colours is no filter.
  HMODULE library = LoadLibraryA((DistFolder() + "VkDDE.dll").c_str());
  ASSERT_NE(library, nullptr);
  dlg_->Imaging.SetLibraryAnchor(library);
  settings_.dropOut = 4;
  dlg_->Redraw(0);
  EXPECT_EQ(green(10, 10), 255) << "red is dropped out by the filter library";
  EXPECT_EQ(green(10, 200), 0) << "blue stays";
  settings_.dropOut = 0xFFFF;
  settings_.dropOutPosition = static_cast<uint32_t>(g_ScanInf->dropOutChoices.count);
  dlg_->Redraw(0);
  EXPECT_EQ(green(10, 10), 0) << "an empty user filter leaves red dark";
  settings_.dropOut = 0;
  dlg_->Imaging.SetLibraryAnchor(nullptr);
  FreeLibrary(library);

  ctl->DefaultRecord.Adjustments.backlightCorrection = 1;
  ctl->DefaultRecord.Adjustments.backlightCorrectionLevel = 2;
  dlg_->Redraw(0);
  EXPECT_NE(scanner.Log().find("117 3 3"), std::string::npos) << scanner.Log();
}

namespace {

/// Adds a marquee of 2 x 2 inches to the shown picture; the marquee, now the current one.
MarqueeRecord* AddSquareMarquee(CPreviewDlg* dlg) {
  InchRect r{1, 1, 3, 3};
  dlg->NormalView->MarqCtl->AddMarquee(&r);
  return dlg->NormalView->MarqCtl->GetCurrentMarquee();
}

/// Office mode's two outputs of the whole glass: colour at 300 dpi and a second image.
ScanBlock DualOutput(uint32_t secondResolution, uint32_t secondType, uint32_t secondAas) {
  ScanBlock block = WholeGlass();
  block.resolution = 300;
  block.imageTypeCode = kImageColor24;
  block.secondImage = 1;
  block.secondImageBlock.resolution = secondResolution;
  block.secondImageBlock.imageTypeId = secondType;
  block.secondImageBlock.aas = secondAas;
  return block;
}

}  // namespace

TEST_F(PreviewDialog, TheSecondImageStopsAboveItsResolutionLimits) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ShowPicture();
  MarqueeRecord* m = AddSquareMarquee(dlg_);
  boxes_.AnswerOthersWith(IDOK);
  struct Case {
    uint32_t resolution;
    uint8_t secondAde, secondAas;
    uint32_t result;
  } cases[] = {
      {600, 1, 0, 1},  {601, 1, 0, 0},  // text enhancement of the second image
      {600, 0, 1, 1},  {601, 0, 1, 0},  // line-art enhancement of the second image
      {1200, 0, 0, 1},
  };
  for (const Case& c : cases) {
    m->SecondAdjustments.ade = c.secondAde;
    ScanBlock block = DualOutput(c.resolution, c.secondAas ? 6 : 0, c.secondAas);
    size_t shown = boxes_.Seen().size();
    int32_t count = 0;
    EXPECT_EQ(dlg_->ScanAll(0, &count, &block, 1), c.result) << c.resolution;
    EXPECT_EQ(boxes_.Seen().size(), shown + (c.result ? 0 : 1)) << "one error box on refusal";
  }
}

TEST_F(PreviewDialog, ADescreenedItemHoldsTheSecondImageOfTheItemSetUpLastToTheLimit) {
  // Image processing up to 400 dpi: the colour image at 300 passes, the second at 500 does not.
  ConnectedScanner scanner({}, "", 200, "[slots]\n45=real:400\n");
  ASSERT_TRUE(scanner.ready);
  ShowTwoMarquees();
  PressButton(dlg_->Window(), IDC_PREVIEW_SELECT_ALL);
  PumpMessages(50ms);
  ASSERT_EQ(dlg_->NormalView->GetScanItemCount(), 2);
  MarqueeRecord* items[2] = {dlg_->NormalView->GetSelectedMarquee(0),
                             dlg_->NormalView->GetSelectedMarquee(1)};
  ASSERT_NE(items[0], nullptr);
  ASSERT_NE(items[1], items[0]);
  char refusal[256] = {};
  LoadResString(5004, refusal, sizeof refusal);  // error 6
  boxes_.AnswerOthersWith(IDOK);
  struct Case {
    int descreened;  // the item with descreening, -1 for none
    uint32_t item;   // the item set up (after the first, one by one: no checks)
    bool refused;
  } cases[] = {
      {1, 0, true},  // another item than the one set up last
      {0, 0, true},
      {-1, 0, false},  // no descreening anywhere
      {1, 1, false},   // a later item of a one-by-one scan: the checks did not run
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.descreened) + " set up " + std::to_string(c.item));
    for (int k = 0; k < 2; ++k) items[k]->Adjustments.descreening = k == c.descreened ? 1 : 0;
    ScanBlock block = DualOutput(500, 0, 0);
    size_t shown = boxes_.Seen().size();
    int32_t count = 0;
    EXPECT_EQ(dlg_->ScanAll(c.item, &count, &block, 1), c.refused ? 0u : 1u)
        << g_ScanInf->lastError;
    std::vector<std::string> seen = boxes_.Seen();
    ASSERT_EQ(seen.size(), shown + (c.refused ? 1 : 0));
    if (c.refused) {
      EXPECT_NE(seen.back().find(refusal), std::string::npos) << seen.back();
    }
  }
}

TEST_F(PreviewDialog, TheVirtualFlatbedDescreensUpToItsProcessingLimit) {
  // The model's own limit, with nothing in its settings: 600 dpi.
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ShowPicture();
  MarqueeRecord* m = AddSquareMarquee(dlg_);
  m->Adjustments.descreening = 1;
  boxes_.AnswerOthersWith(IDOK);
  const struct {
    uint32_t resolution;
    bool scanned;
  } cases[] = {{300, true}, {600, true}, {1200, false}};
  for (const auto& c : cases) {
    ScanBlock block = WholeGlass();
    block.resolution = c.resolution;
    block.imageTypeId = 2;
    block.imageTypeCode = kImageColor24;
    size_t shown = boxes_.Seen().size();
    int32_t count = 0;
    EXPECT_EQ(dlg_->ScanAll(0, &count, &block, 1), c.scanned ? 1u : 0u) << c.resolution;
    EXPECT_EQ(boxes_.Seen().size(), shown + (c.scanned ? 0 : 1)) << c.resolution;
  }
}

TEST_F(PreviewDialog, TheSecondImageIsScannedWithTheMarqueesSecondAdjustments) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ShowPicture();
  MarqueeRecord* m = AddSquareMarquee(dlg_);
  m->Adjustments.noneThreshold = 110;
  MarqueeAdjustments& b = m->SecondAdjustments;
  b.noneThreshold = 160;
  b.colorBrightness = 5, b.colorContrast = -3;
  b.aasBrightness = 7, b.aasContrast = 2;
  b.ade = b.unsharpnessMask = b.descreening = 1;
  struct Case {
    int32_t mode;
    uint32_t icm, aas;
    int32_t brightness, contrast;
    uint8_t filters, ade;
  } cases[] = {
      {kModeOffice, 0, 0, 50, -30, 1, 1},
      {kModeOffice, 0, 1, 70, 20, 1, 1},         // line-art enhancement has its own pair
      {kModeOffice, 2, 0, 50, -30, 0, 1},        // colour management off: no filters
      {kModeProfessional, 0, 0, 50, -30, 1, 0},  // text enhancement is office mode's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 100 + c.icm * 10 + c.aas);
    g_ScanInf->modeCode = static_cast<uint32_t>(c.mode);
    g_ScanInf->configuration.icm = c.icm;
    ScanBlock block = DualOutput(200, 6, c.aas);
    int32_t count = 0;
    ASSERT_EQ(dlg_->ScanAll(0, &count, &block, 1), 1u) << g_ScanInf->lastError;
    // Packed: copied before comparing.
    const SecondImageRecord& sent = block.secondImageBlock;
    uint32_t threshold = sent.threshold, primary = block.threshold, ade = sent.ade;
    int32_t brightness = sent.brightness, contrast = sent.contrast;
    uint8_t unsharp = sent.unsharpMask, descreening = sent.descreening;
    EXPECT_EQ(threshold, 160u);
    EXPECT_EQ(primary, 110u);
    EXPECT_EQ(brightness, c.brightness);
    EXPECT_EQ(contrast, c.contrast);
    EXPECT_EQ(unsharp, c.filters);
    EXPECT_EQ(descreening, c.filters);
    EXPECT_EQ(ade, c.ade);
  }
}

TEST_F(PreviewDialog, ImageTypeTwoHandsTheScannerTheMarqueeAsShown) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ShowPicture();
  InchRect r{1, 1, 3, 4};  // 2 x 3 inches of the red quadrant at 20 dpi
  dlg_->NormalView->MarqCtl->AddMarquee(&r);
  ScanAsShown(dlg_, 300);
  EXPECT_NE(scanner.Log().find("87 3"), std::string::npos) << scanner.Log();
  ASSERT_NE(dlg_->DisplayBlock.Data(), nullptr) << "the display buffer is locked again";
  BITMAPINFOHEADER header;
  std::memcpy(&header, dlg_->DisplayBlock.Data(), sizeof header);
  EXPECT_NEAR(header.biWidth, 40, 1);
  EXPECT_NEAR(header.biHeight, 60, 1);
  const uint8_t* pixel = dlg_->DisplayBlock.Data() + 40 + 3 * 10;
  EXPECT_GT(pixel[2], 200) << "red, as shown";
  EXPECT_LT(pixel[0], 60);
}

TEST_F(PreviewDialog, AColourNegativeUnderColourManagementIsScannedAgainstPrintMatching) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ShowPicture();
  // The same tint for positive and negative film: a negative then comes out untinted, since its
  // matrix is taken relative to the print-matching one.
  const double kTint[9] = {1.2, -0.1, -0.1, -0.05, 1.1, -0.05, 0.0, -0.2, 1.2};
  for (Matrix3* set : {g_ScanInf->matricesA, g_ScanInf->matricesB}) {
    std::copy_n(kTint, 9, set[1]);
    std::copy_n(kTint, 9, set[2]);
  }
  g_ScanInf->configuration.icm = 1;
  MarqueeRecord* m = dlg_->NormalView->MarqCtl->GetCurrentMarquee();
  struct Case {
    uint32_t filmType;
    bool tinted;
  } cases[] = {{0, true}, {3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filmType);
    ScanBlock block = WholeGlass();
    block.documentTypeId = 1;
    block.filmTypeId = c.filmType;
    dlg_->FillMarqueeScanBlock(dlg_->NormalView->MarqCtl, m, 0, &block);
    double tint = std::abs(block.colorMatrix[0] - 1.0) + std::abs(block.colorMatrix[1]) +
                  std::abs(block.colorMatrix[7]);

    if (c.tinted) {
      EXPECT_GT(tint, 0.1);
    } else {
      EXPECT_LT(tint, 1e-6);
    }
  }
}

TEST(ScanOptionCleanUp, HomeModeKeepsOneOfTheTwoDustRemovalsAndLowResolutionsNeither) {
  struct Case {
    bool home, infrared;
    uint32_t resolution;
    uint8_t dust, ice;
  } cases[] = {
      {true, true, 300, 0, 1},   // the scanner's infrared removal stands for both
      {true, false, 300, 1, 0},  // plain dust removal only
      {false, true, 300, 1, 1},  // the other modes offer both
      {false, false, 50, 0, 1},  // 25 dpi at 50 %: no dust removal at all
      {false, false, 52, 1, 1},  // 26 dpi keeps it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.resolution) + (c.home ? " home" : "") +
                 (c.infrared ? " infrared" : ""));
    ScanBlock block{};
    block.resolution = c.resolution;
    block.scale = 50.0;
    block.dustRemoval = 1, block.dustRemovalLevel = 2;
    block.digitalIce = 1, block.digitalIceLevel = 2;
    CPreviewDlg::CleanUpOptions(&block, c.home, c.infrared);
    // The record is packed: its fields are compared by value.
    EXPECT_EQ(+block.dustRemoval, +c.dust);
    EXPECT_EQ(+block.dustRemovalLevel, c.dust ? 2u : 0u);
    EXPECT_EQ(+block.digitalIce, +c.ice);
    EXPECT_EQ(+block.digitalIceLevel, c.ice ? 2u : 0u);
  }
}

TEST(DisplayColourSpace, AProfileThatCannotBeUsedLeavesThePixels) {
  HGLOBAL image = MakePackedBitmap(7, 3, [](int x, int y) { return 0x102030u * (x + y + 1); });
  auto* header = static_cast<uint8_t*>(GlobalLock(image));
  ImageInfo54 info{};
  info.Pixels = header + sizeof(BITMAPINFOHEADER);
  info.Width = 7;
  info.Height = 3;
  info.Stride = 24;
  info.BitCount = 24;
  std::vector<uint8_t> before(info.Pixels, info.Pixels + 3 * info.Stride);
  CPreviewDlg::SwapRedBlue(&info);
  EXPECT_EQ(info.Pixels[0], before[2]);
  EXPECT_EQ(info.Pixels[2], before[0]);
  CPreviewDlg::SwapRedBlue(&info);
  EXPECT_EQ(CPreviewDlg::CreateDisplayColorSpace("no such profile.icm", &info), 0);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), info.Pixels));
  GlobalUnlock(image);
  GlobalFree(image);
}

// Colour management for the screen needs every profile it is set to use, the screen's own stage
// included when switched on; without one the picture is left as it is and the call says so.
TEST_F(PreviewDialog, TheScreenTransformNeedsEveryProfileSwitchedOn) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  CICM icm;
  ASSERT_EQ(icm.LoadFrom(DistFolder()), kErrorNone);
  g_ICM = &icm;
  ConfigurationRecord& config = g_ScanInf->configuration;
  const ConfigurationRecord kept = config;
  config.icm = 1;
  std::strcpy(config.sourceProfile, "ORVEX Scanner.icm");
  std::strcpy(config.targetProfile, "KQsRGB.icm");
  const struct {
    uint32_t screenStage;
    const char* screenProfile;
    uint32_t secondStage, result;
  } cases[] = {
      {1, "no such profile.icm", 1, 0},
      {1, "no such profile.icm", 0, 0},
      {0, "no such profile.icm", 1, 1},
      {1, "KQsRGB.icm", 1, 1},
  };
  HGLOBAL image = MakePackedBitmap(4, 2, [](int x, int y) { return 0x302010u * (x + y + 1); });
  ImageInfo54 info{};
  info.Pixels = static_cast<uint8_t*>(GlobalLock(image)) + sizeof(BITMAPINFOHEADER);
  info.Width = 4;
  info.Height = 2;
  info.Stride = 12;
  info.BitCount = 24;
  for (const auto& c : cases) {
    config.halftonePattern = c.screenStage;
    std::strcpy(config.displayProfile, c.screenProfile);
    EXPECT_EQ(dlg_->TransformForDisplay(&info, c.secondStage), c.result)
        << c.screenStage << " " << c.screenProfile << " " << c.secondStage;
  }
  GlobalUnlock(image);
  GlobalFree(image);
  config = kept;
  g_ICM = nullptr;
}

namespace {

/// The glass at the sample's 200 dpi with a 3 x 2 inch print one inch in from its corner; the
/// print's colour at each of the glass's pixels.
std::string GlassWithOnePrint(const std::function<COLORREF(int x, int y)>& print) {
  return BitmapFileBytes(1700, 2340, [print](int x, int y) -> COLORREF {
    if (x < 200 || y < 200 || x >= 800 || y >= 600) return RGB(250, 250, 248);
    return print(x, y);
  });
}

/// A scanner with one print on its glass and what the thumbnail view needs besides.
struct OnePrintOnTheGlass {
  explicit OnePrintOnTheGlass(const std::function<COLORREF(int x, int y)>& print)
      : scanner({{"glass.bmp", GlassWithOnePrint(print)}}) {}
  /// The thumbnail view after a pre-scan of the whole glass and a change to its tab.
  CThumbnailDlg* Tiles(CPreviewDlg* dlg) {
    PrescanWholeArea(dlg);
    ShowThumbnails(dlg);
    return dlg->ThumbnailView;
  }
  ConnectedScanner scanner;
  ThumbnailServices services;
};

/// A print of the four quarter colours on the glass of GlassWithOnePrint.
COLORREF QuarterPrint(int x, int y) {
  return kQuarterColours[(x >= 500 ? 1 : 0) + (y >= 400 ? 2 : 0)];
}

}  // namespace

TEST_F(PreviewDialog, AScannedTileIsItsPictureAsShownAtEveryTurnAndMirrored) {
  OnePrintOnTheGlass glass(QuarterPrint);
  ASSERT_TRUE(glass.scanner.ready);
  CThumbnailDlg* view = glass.Tiles(dlg_);
  ASSERT_EQ(view->GetFrameCount(), 1);

  std::set<std::array<int, 4>> looks;
  for (int mirrored = 0; mirrored < 2; ++mirrored) {
    for (int turn = 0; turn < 4; ++turn) {
      SCOPED_TRACE((mirrored ? "mirrored, " : "") + std::to_string(turn * 90) + " degrees");
      CMarqCtl* frame = view->GetFrameAll(0);
      ASSERT_EQ(frame->Rotation, static_cast<uint32_t>(turn * 90));
      ASSERT_EQ(frame->Mirrored, static_cast<uint32_t>(mirrored));
      const ImageInfo54& shown = frame->GetImageInfo(0);
      auto shownMarks = QuarterMarks(shown.Width, shown.Height, [&](int x, int y, uint8_t c[3]) {
        const uint8_t* p = shown.Pixels + static_cast<size_t>(shown.Height - 1 - y) * shown.Stride +
                           static_cast<size_t>(x) * 3;
        c[0] = p[2], c[1] = p[1], c[2] = p[0];
      });
      ScanBlock block = WholeGlass();
      block.resolution = 100;
      block.imageTypeCode = kImageColor24;
      int32_t count = 0;
      ASSERT_EQ(dlg_->ScanAll(0, &count, &block, 0), 1u) << g_ScanInf->lastError;
      ASSERT_TRUE(ScanToMemory(dlg_->Window()));
      auto scannedMarks =
          QuarterMarks(g_scanned.width, g_scanned.height, [&](int x, int y, uint8_t c[3]) {
            std::memcpy(c, &g_scanned.pixels[(static_cast<size_t>(y) * g_scanned.width + x) * 3],
                        3);
          });
      EXPECT_EQ(scannedMarks, shownMarks);
      EXPECT_EQ(g_scanned.width > g_scanned.height, shown.Width > shown.Height);
      EXPECT_NEAR(std::max(g_scanned.width, g_scanned.height), 300, 8) << "3 inches at 100 dpi";
      looks.insert(shownMarks);
      PressButton(dlg_->Window(), IDC_PREVIEW_THUMB_ROTATE);
      PumpMessages(100ms);
    }
    PressButton(dlg_->Window(), IDC_PREVIEW_THUMB_MIRROR);
    PumpMessages(100ms);
  }
  EXPECT_EQ(looks.size(), 8u) << "each turn, plain and mirrored, shows the print differently";

  // Image type 2 hands the scanner the tile's picture as shown, and the block goes again after.
  ScanBlock block = ScanAsShown(dlg_, 100);
  std::string log = glass.scanner.Log();
  EXPECT_TRUE(log.find("87 3 bitmap ") != std::string::npos) << log.substr(log.size() - 400);
  EXPECT_TRUE(block.capability87Data.image == nullptr);
  EXPECT_TRUE(dlg_->PrescanBlock.Get() == nullptr) << "the tile's picture is freed once it is sent";
}

TEST_F(PreviewDialog, APickedPointIsMarkedOnThePictureOfEitherView) {
  // The mark's tip is red on the grey picture, where the point was picked.
  auto markedAt = [](HWND window, POINT p) {
    HDC dc = GetDC(window);
    COLORREF c = GetPixel(dc, p.x, p.y);
    ReleaseDC(window, dc);
    return GetRValue(c) > 150 && GetGValue(c) < 110 && GetBValue(c) < 110;
  };
  ShowPicture([](int, int) { return 0x808080u; });
  CMarqCtl* picture = dlg_->NormalView->MarqCtl;
  POINT shown{85, 117};
  picture->ImageToView(&shown);
  shown.x += GetSystemMetrics(SM_CXBORDER);
  shown.y += GetSystemMetrics(SM_CYBORDER);
  HWND normal = dlg_->NormalView->ViewWindow();
  EXPECT_FALSE(markedAt(normal, shown));
  EXPECT_EQ(dlg_->NormalView->DrawPickMark(85, 117), 1);
  EXPECT_TRUE(markedAt(normal, shown)) << "normal view";
  // The mark stays through a painting of the view and goes when the pick is cleared.
  POINT onPicture{85, 117};
  dlg_->SetPickedPoint(&onPicture, 0, 0, 0);
  dlg_->PaintView(0);
  EXPECT_TRUE(markedAt(normal, shown)) << "painted again";
  SaveScreenshot(dlg_->Window(), "preview-picked-point");
  dlg_->ClearPickedPoint();
  PumpMessages(100ms);
  EXPECT_FALSE(markedAt(normal, shown)) << "cleared";

  OnePrintOnTheGlass glass([](int, int) { return RGB(128, 128, 128); });
  ASSERT_TRUE(glass.scanner.ready);
  CThumbnailDlg* view = glass.Tiles(dlg_);
  ASSERT_EQ(view->GetFrameCount(), 1);
  view->SetImageShown(1);  // as the end of the change does with a user-interface object
  dlg_->ImageShown = 1;
  dlg_->Redraw(0);
  PumpMessages(100ms);
  CThumbnailView* tile = view->CurrentTile();
  HWND tilePicture = GetDlgItem(view->Window(), static_cast<int>(tile->PictureId));
  POINT onTile{tile->Picture.left + 30, tile->Picture.top + 30};
  EXPECT_FALSE(markedAt(tilePicture, onTile));
  POINT picked{30, 30};
  EXPECT_EQ(dlg_->SetPickedPoint(&picked, 0, 0, 0), 1);
  EXPECT_TRUE(markedAt(tilePicture, onTile)) << "tile";
  SaveScreenshot(dlg_->Window(), "thumbnail-picked-point");
  EXPECT_TRUE(markedAt(tilePicture, onTile)) << "the tile's next drawing keeps the mark";
}

TEST_F(PreviewDialog, APickOnATileTakesThePixelOfItsPicture) {
  OnePrintOnTheGlass glass(QuarterPrint);
  ASSERT_TRUE(glass.scanner.ready);
  CThumbnailDlg* view = glass.Tiles(dlg_);
  ASSERT_EQ(view->GetFrameCount(), 1);
  view->SetImageShown(1);
  dlg_->ImageShown = 1;
  dlg_->Redraw(0);
  PumpMessages(100ms);
  auto pickQuarters = [&](const RECT& picture) {
    int w = picture.right - picture.left, h = picture.bottom - picture.top;
    ASSERT_GT(w, 8);
    for (int quarter : {0, 3}) {
      SCOPED_TRACE(quarter);
      POINT at{picture.left + w * (quarter % 2 ? 3 : 1) / 4,
               picture.top + h * (quarter / 2 ? 3 : 1) / 4};
      uint32_t colour[3] = {};
      ASSERT_EQ(PickWithPointer(at, colour), 1);
      COLORREF expected = kQuarterColours[quarter];
      EXPECT_NEAR(colour[0] / 257.0, GetRValue(expected), 12);
      EXPECT_NEAR(colour[1] / 257.0, GetGValue(expected), 12);
      EXPECT_NEAR(colour[2] / 257.0, GetBValue(expected), 12);
    }
  };
  RECT picture;
  view->CurrentTile()->GetPictureScreenRect(&picture);
  {
    SCOPED_TRACE("tile");
    pickQuarters(picture);
  }
  // Enlarged, the zoom window shows the tile's picture at a scale of its own.
  ClickControl(GetDlgItem(view->Window(), static_cast<int>(kTilePictureBase) + 0), true);
  PumpMessages(300ms);
  ASSERT_EQ(view->CanZoom(), 1);
  RECT zoomed;
  view->Zoom->GetPictureScreenRect(&zoomed);
  ASSERT_GT(zoomed.right - zoomed.left, picture.right - picture.left);
  SCOPED_TRACE("zoom");
  pickQuarters(zoomed);
}

namespace {

/// A 2.4 x 9 inch film strip at 200 dpi: frames of 0.9 x 1 inch in two columns on the dark
/// holder, numbered row by row, each with a gradient of its own.
std::string FilmStrip(int frames) {
  return BitmapFileBytes(480, 1800, [frames](int x, int y) -> COLORREF {
    int column = x >= 250 ? 1 : 0, row = (y - 60) / 240;
    int left = column ? 250 : 50, top = 60 + row * 240;
    int number = row * 2 + column;
    if (y < 60 || row > 6 || number >= frames || x < left || x >= left + 180 || y >= top + 200)
      return RGB(30, 22, 16);
    return RGB(110 + (x - left) * 140 / 180, 90 + number * 10, 220 - (y - top) / 2);
  });
}

/// Sizes the preview window so that the room beside the tools is width x height pixels; a height
/// of 0 keeps the window's height.
void ResizeViewRoom(CPreviewDlg* dlg, int width, int height = 0) {
  RECT window;
  RECT room = dlg->ViewRoom();
  GetWindowRect(dlg->Window(), &window);
  int grow = height ? height - (room.bottom - room.top) : 0;
  SetWindowPos(dlg->Window(), nullptr, 0, 0,
               window.right - window.left + width - (room.right - room.left),
               window.bottom - window.top + grow, SWP_NOMOVE | SWP_NOZORDER);
  PumpMessages(100ms);
}

ScanBlock WholeFilm() {
  ScanBlock block{};
  block.documentTypeId = 1;
  block.area[2] = 2.4;
  block.area[3] = 9.0;
  return block;
}

/// Prescans the whole film and shows its frames as small tiles; the thumbnail view.
CThumbnailDlg* ShowSmallFilmTiles(CPreviewDlg* dlg) {
  PrescanWholeArea(dlg, WholeFilm());
  ShowThumbnails(dlg);
  PressButton(dlg->Window(), IDC_PREVIEW_THUMB_MODE0);
  PumpMessages(200ms);
  return dlg->ThumbnailView;
}

}  // namespace

TEST_F(PreviewDialog, ThirteenFilmFramesBecomeTilesThatAreScannedAndComeBackAfterARestart) {
  ConnectedScanner scanner({{"film.bmp", FilmStrip(13)}}, "film");
  ASSERT_TRUE(scanner.ready);
  ThumbnailServices services;
  owner_.documentType = 1;  // film
  owner_.config.saveSettings = 1;
  TempFolder kept;  // where the preview is kept while the program is closed
  std::snprintf(dlg_->WorkFolder, sizeof dlg_->WorkFolder, "%s", kept.Path().c_str());
  // The tile grid 700 pixels wide: the whole room beside the tools.
  RECT area, window;
  RECT room = dlg_->ViewRoom();
  GetWindowRect(dlg_->Window(), &window);
  SetWindowPos(dlg_->Window(), nullptr, 0, 0,
               window.right - window.left + 700 - (room.right - room.left),
               window.bottom - window.top, SWP_NOMOVE | SWP_NOZORDER);
  PumpMessages(100ms);
  CThumbnailDlg* view = ShowSmallFilmTiles(dlg_);
  GetClientRect(GetDlgItem(dlg_->Window(), IDC_PREVIEW_VIEW), &area);
  EXPECT_EQ(area.right, 700);
  ASSERT_EQ(view->GetFrameCount(), 13);
  EXPECT_EQ(view->GetScanItemCount(), 13);
  EXPECT_DOUBLE_EQ(view->GetPreviewResolution(), 300.0) << "film";
  for (int n = 1; n <= 13; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "d21tmp%02d.bmp", n);
    EXPECT_TRUE(TempFolder::Exists(services.work / name)) << name;
  }
  // Small tiles: four columns of 150 pixels, four rows; the fifth tile opens the second row.
  EXPECT_EQ(view->Columns, 4);
  EXPECT_EQ(view->Rows, 4);
  RECT fifth;
  GetWindowRect(GetDlgItem(view->Window(), static_cast<int>(kTileFrameBase) + 4), &fifth);
  MapWindowPoints(nullptr, view->Window(), reinterpret_cast<POINT*>(&fifth), 2);
  EXPECT_EQ(fifth.left, 5);
  EXPECT_EQ(fifth.top + view->ScrollPosition, 170);
  SaveScreenshot(dlg_->Window(), "thumbnail-film");

  // Tiles 2 and 3 selected: no zoom; clearing the check box of tile 2 clears both.
  HWND grid = view->Window();
  ClickControl(GetDlgItem(grid, static_cast<int>(kTilePictureBase) + 1));
  CtrlClickTile(grid, 2);
  PumpMessages(100ms);
  EXPECT_EQ(view->GetSelectedFrameCount(), 2);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg_->Window(), IDC_PREVIEW_THUMB_ZOOM)));
  view->OnCheckBox(kTileCheckBase + 1);
  EXPECT_EQ(view->GetScanItemCount(), 11);
  auto scanCount = [&] {
    ScanBlock block = WholeFilm();
    block.resolution = 300;
    block.imageTypeCode = kImageColor24;
    int32_t count = 0;
    // Handed to the application, eleven images are announced first.
    boxes_.Expect("Several images", IDOK);
    EXPECT_EQ(dlg_->ScanAll(0, &count, &block, 0), 1u) << g_ScanInf->lastError;
    return count;
  };
  EXPECT_EQ(scanCount(), 11);

  // Zoom on tile 1: there is no frame before it.
  ClickControl(GetDlgItem(grid, static_cast<int>(kTilePictureBase) + 0), true);
  PumpMessages(300ms);
  ASSERT_EQ(view->CanZoom(), 1);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(view->Zoom->Window(), IDC_THUMB_ZOOM_PREVIOUS)));
  SaveScreenshot(dlg_->Window(), "thumbnail-film-zoom");
  view->SelectViewMode0();
  PumpMessages(200ms);

  // Closed and opened again, as the program does at its end and its next start: the tiles come
  // back from the kept files and settings with their checks, and the same 11 are scanned.
  auto restart = [&] {
    dlg_->Close(0, 0);
    EXPECT_TRUE(TempFolder::Exists(kept / "THUMB13.bmp"));
    dlg_->DeleteThis();
    dlg_ = new CPreviewDlg(nullptr, &owner_, &settings_);
    ASSERT_EQ(dlg_->InitDefaultMarqCtl(), 1u);
    std::snprintf(dlg_->WorkFolder, sizeof dlg_->WorkFolder, "%s", kept.Path().c_str());
    ASSERT_EQ(dlg_->RestorePreview(), 1u);
    PumpMessages(200ms);
    ASSERT_NE(dlg_->Window(), nullptr);
  };
  restart();
  view = dlg_->ThumbnailView;
  EXPECT_EQ(dlg_->CurrentView, view);
  EXPECT_EQ(view->GetFrameCount(), 13);
  EXPECT_EQ(view->GetScanItemCount(), 11);
  EXPECT_EQ(scanCount(), 11);
  SaveScreenshot(dlg_->Window(), "thumbnail-film-restored");
  // The kind's tools: neither full nor zoom view of the normal kind.
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg_->Window(), IDC_PREVIEW_ZOOM)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg_->Window(), IDC_PREVIEW_FULL)));
  EXPECT_EQ(TabCtrl_GetCurSel(GetDlgItem(dlg_->Window(), IDC_PREVIEW_TAB)), 1);

  // Closed while a tile is zoomed, the next start shows that tile zoomed again.
  view->SelectViewMode2();
  PumpMessages(300ms);
  ASSERT_EQ(view->CanZoom(), 1);
  restart();
  EXPECT_EQ(dlg_->CurrentView, dlg_->ThumbnailView);
  EXPECT_EQ(dlg_->ThumbnailView->CanZoom(), 1);
  SaveScreenshot(dlg_->Window(), "thumbnail-film-restored-zoom");
}

TEST_F(PreviewDialog, AWiderAreaLaysTheTilesOutAgain) {
  ConnectedScanner scanner({{"film.bmp", FilmStrip(13)}}, "film");
  ASSERT_TRUE(scanner.ready);
  ThumbnailServices services;
  owner_.documentType = 1;
  auto widenAreaTo = [&](int width) { ResizeViewRoom(dlg_, width); };
  widenAreaTo(700);
  CThumbnailDlg* view = ShowSmallFilmTiles(dlg_);
  ASSERT_EQ(view->GetFrameCount(), 13);
  ASSERT_EQ(view->Columns, 4);

  // 1000 pixels hold six small tiles a row: resizing the window lays the grid out again.
  widenAreaTo(1000);
  PumpMessages(200ms);
  EXPECT_EQ(view->Columns, 6);
  EXPECT_EQ(view->Rows, 3);
  RECT seventh;
  GetWindowRect(GetDlgItem(view->Window(), static_cast<int>(kTileFrameBase) + 6), &seventh);
  MapWindowPoints(nullptr, view->Window(), reinterpret_cast<POINT*>(&seventh), 2);
  EXPECT_EQ(seventh.left, 5) << "the seventh tile opens the second row";
  EXPECT_EQ(seventh.top + view->ScrollPosition, 170);
  SaveScreenshot(dlg_->Window(), "thumbnail-film-wider");
}

TEST_F(PreviewDialog, AResizedAreaKeepsTheScrollBarAndTheTilesTogether) {
  ConnectedScanner scanner({{"film.bmp", FilmStrip(13)}}, "film");
  ASSERT_TRUE(scanner.ready);
  ThumbnailServices services;
  owner_.documentType = 1;
  auto resizeArea = [&](int width, int height) { ResizeViewRoom(dlg_, width, height); };
  resizeArea(700, 480);
  CThumbnailDlg* view = ShowSmallFilmTiles(dlg_);
  ASSERT_EQ(view->GetFrameCount(), 13);
  ASSERT_EQ(view->Rows, 4);
  HWND grid = view->Window();
  HWND area = GetDlgItem(dlg_->Window(), IDC_PREVIEW_VIEW);
  // Where the bar stands, and where the first and the last row lie in the area.
  auto bar = [&] {
    SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(grid, SB_VERT, &info);
    return info.nPos;
  };
  // The last position at which the range still fills the page.
  auto rangeEnd = [&] {
    SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(grid, SB_VERT, &info);
    return info.nMax - static_cast<int>(info.nPage) + 1;
  };
  auto rowTop = [&](int tile) {
    RECT cell;
    GetWindowRect(GetDlgItem(grid, static_cast<int>(kTileFrameBase) + tile), &cell);
    MapWindowPoints(nullptr, grid, reinterpret_cast<POINT*>(&cell), 2);
    return cell;
  };
  auto trace = [&](const char* when) {
    RECT client;
    GetClientRect(area, &client);
    return std::string(when) + ": bar " + std::to_string(bar()) + ", view " +
           std::to_string(view->ScrollPosition) + ", page " + std::to_string(view->PageHeight) +
           ", area " + std::to_string(client.bottom) + ", last row ends " +
           std::to_string(rowTop(12).bottom);
  };
  for (int i = 0; i < 40; ++i) SendMessageA(grid, WM_VSCROLL, SB_PAGEDOWN, 0);
  PumpMessages(100ms);
  SCOPED_TRACE(trace("at the end"));
  EXPECT_EQ(bar(), view->ScrollPosition);
  // Each size in turn, from the end of the range; wider, the grid lays out in three rows.
  struct Size {
    const char* what;
    int width, height, rows;
  } sizes[] = {{"shorter", 700, 300, 4}, {"taller", 700, 600, 4}, {"wider", 1000, 400, 3}};
  for (const Size& size : sizes) {
    for (int i = 0; i < 40; ++i) SendMessageA(grid, WM_VSCROLL, SB_PAGEDOWN, 0);
    resizeArea(size.width, size.height);
    PumpMessages(200ms);
    SCOPED_TRACE(trace(size.what));
    EXPECT_EQ(view->Rows, size.rows);
    EXPECT_EQ(bar(), view->ScrollPosition);
    EXPECT_LE(view->ScrollPosition, rangeEnd()) << "no gap under the last row";
    SaveScreenshot(dlg_->Window(), std::string("thumbnail-film-") + size.what);
  }
  // The thumb dragged to the top shows the first row where it starts.
  SendMessageA(grid, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
  SendMessageA(grid, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
  PumpMessages(100ms);
  SCOPED_TRACE(trace("thumb at the top"));
  EXPECT_EQ(bar(), 0);
  EXPECT_EQ(view->ScrollPosition, 0);
  EXPECT_EQ(rowTop(0).top, 5);
}

TEST_F(PreviewDialog, FilmWithoutFramesIsReportedAndLeavesTheNormalView) {
  ConnectedScanner scanner({{"film.bmp", FilmStrip(0)}}, "film");
  ASSERT_TRUE(scanner.ready);
  ThumbnailServices services;
  owner_.documentType = 1;
  PrescanWholeArea(dlg_, WholeFilm());
  // Error 21 opens the detection alert, once.
  char text[512] = {};
  LoadResString(IDS_DETECTION_PARTIAL, text, sizeof text);
  boxes_.Expect(std::string(text).substr(0, 24), IDCANCEL);
  ShowThumbnails(dlg_);
  EXPECT_TRUE(boxes_.Done());
  EXPECT_EQ(dlg_->ThumbnailView->GetFrameCount(), 0);
  EXPECT_EQ(dlg_->CurrentView, dlg_->NormalView);
}

namespace {

RECT WindowRectOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

RECT WorkAreaOf(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  return monitor.rcWork;
}

}  // namespace

TEST_F(PreviewDialog, AFirstOpeningStandsBesideTheModeDialogAndAMovedWindowComesBackThere) {
  dlg_->Close(1, 1);  // nothing stored: no settings store yet
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  StoreScope store;
  HWND mode = CreateWindowExA(0, "STATIC", "Mode", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 520,
                              640, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(mode, nullptr);
  owner_.window = mode;
  PumpMessages(100ms);

  ASSERT_EQ(dlg_->Create(kPreviewNormal), 1u);
  PumpMessages(200ms);
  EXPECT_EQ(dlg_->PlacementStored, 0u) << "no place was kept";
  RECT work = WorkAreaOf(mode), owner = WindowRectOf(mode), placed = WindowRectOf(dlg_->Window());
  const double* area = g_ScanInf->GetMaxScanArea(0, 0, 0);
  ASSERT_NE(area, nullptr);
  int height = static_cast<int>((work.bottom - work.top - 20) * 0.7) + 167;
  int width = static_cast<int>(area[0] / area[1] * height) + 45;
  SaveScreenshot(GetDesktopWindow(), "preview-first-opening");
  EXPECT_EQ(placed.right - placed.left, width) << "the picture's proportions";
  EXPECT_EQ(placed.bottom - placed.top, height);
  EXPECT_EQ(placed.top, work.top + 10);
  EXPECT_EQ(placed.left, owner.right + 20) << "beside the mode dialog";
  RECT overlap{};
  EXPECT_FALSE(IntersectRect(&overlap, &owner, &placed)) << "not over or under the mode dialog";

  // Moved and resized by the user, then closed and opened again: back where it was left, also
  // when only the kind changes.
  SetWindowPos(dlg_->Window(), nullptr, 300, 120, 700, 560, SWP_NOZORDER);
  PumpMessages(100ms);
  dlg_->Close(1, 1);
  ASSERT_EQ(dlg_->Create(kPreviewNormal), 1u);
  PumpMessages(100ms);
  RECT back = WindowRectOf(dlg_->Window());
  EXPECT_EQ(back.left, 300);
  EXPECT_EQ(back.top, 120);
  EXPECT_EQ(back.right - back.left, 700);
  EXPECT_EQ(back.bottom - back.top, 560);

  // A place kept from a larger screen is pulled back into the work area, at its smallest size.
  SetWindowPos(dlg_->Window(), nullptr, work.right + 400, work.bottom + 300, 100, 100,
               SWP_NOZORDER);
  PumpMessages(100ms);
  dlg_->Close(1, 1);
  ASSERT_EQ(dlg_->Create(kPreviewNormal), 1u);
  PumpMessages(100ms);
  back = WindowRectOf(dlg_->Window());
  EXPECT_EQ(back.right - back.left, dlg_->MinWidth);
  EXPECT_EQ(back.bottom - back.top, dlg_->MinHeight);
  EXPECT_EQ(back.right, work.right);
  EXPECT_EQ(back.bottom, work.bottom);
  dlg_->Close(1, 1);
  owner_.window = nullptr;
  DestroyWindow(mode);
}

// Closing the preview leaves the whole glass as the default marquee of the next start, with the
// image options of the marquee the user last worked on, plain adjustments and a scale of 100 %;
// a scan without a preview then takes those options.
TEST_F(PreviewDialog, AClosedPreviewLeavesTheWholeGlassWithTheLastMarqueesOptions) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ScopedTables tables;
  ASSERT_TRUE(tables.loaded);
  const double* glass = g_ScanInf->GetMaxScanArea(0, 0, 0);
  ASSERT_NE(glass, nullptr);
  struct Case {
    int32_t mode;
    bool allOptions;   // not only home's options, but unsharpness, grain and text too
    bool plainLevels;  // professional: the default levels in place of cleared adjustments
  } cases[] = {
      {kModeHome, false, false},
      {kModeOffice, true, false},
      {kModeProfessional, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    owner_.mode = c.mode;
    if (!dlg_->Window()) {
      ASSERT_EQ(dlg_->Create(kPreviewNormal), 1u);
    }
    ShowPicture();
    MarqueeRecord* last = AddSquareMarquee(dlg_);
    ASSERT_NE(last, nullptr);
    last->Adjustments.backlightCorrection = 1;
    last->Adjustments.backlightCorrectionLevel = 2;
    last->Adjustments.colorRestoration = 1;
    last->Adjustments.unsharpnessMask = 1;
    last->Adjustments.ade = 1;
    dlg_->NormalView->MarqCtl->DefaultRecord.Target.unitIndex = 1;
    // What the whole area held before: another size, a brightness, a scale and its exposure.
    MarqueeRecord& next = dlg_->DefaultMarqCtl->DefaultRecord;
    next.SizeX = 2;
    next.Adjustments.unsharpnessMask = 0;
    next.Adjustments.ade = 0;
    next.Adjustments.colorBrightness = 30;
    next.Adjustments.noneThreshold = 90;
    next.Adjustments.hilightCurve = 0;
    next.Scale = 150;
    next.AutoExposureFlag = 1;
    next.ResetFlag = 1;

    dlg_->Close(0, 1);
    ASSERT_EQ(dlg_->Window(), nullptr);
    ASSERT_EQ(dlg_->DefaultMarqCtl->GetCurrentMarquee(), &next);
    EXPECT_DOUBLE_EQ(next.OffsetX, 0);
    EXPECT_DOUBLE_EQ(next.SizeX, glass[0]);
    EXPECT_DOUBLE_EQ(next.SizeY, glass[1]);
    EXPECT_EQ(next.Adjustments.backlightCorrection, 1u);
    EXPECT_EQ(next.Adjustments.backlightCorrectionLevel, 2u);
    EXPECT_EQ(next.Adjustments.colorRestoration, 1u);
    EXPECT_EQ(next.Adjustments.unsharpnessMask, c.allOptions ? 1u : 0u);
    EXPECT_EQ(next.Adjustments.ade, c.allOptions ? 1u : 0u);
    EXPECT_EQ(next.Target.unitIndex, c.allOptions ? 1u : 0u);
    if (c.plainLevels) {
      EXPECT_EQ(next.Adjustments.hilightCurve, kFitHilightPlain);
    } else {
      EXPECT_EQ(next.Adjustments.colorBrightness, 0);
      EXPECT_EQ(next.Adjustments.noneThreshold, 110u);
    }
    EXPECT_EQ(static_cast<int>(next.Scale * 1000), 100000);
    EXPECT_EQ(next.AutoExposureFlag, 0u);
    EXPECT_EQ(next.ResetFlag, 0u);

    ScanBlock block = WholeGlass();
    block.resolution = 100;
    block.imageTypeCode = kImageColor24;
    int32_t count = 0;
    ASSERT_EQ(dlg_->ScanAll(0, &count, &block, 1), 1u) << g_ScanInf->lastError;
    // The block is packed: its fields are read by value.
    const uint32_t backlight = block.backlightCorrection, level = block.backlightCorrectionLevel;
    const double scale = block.scale;
    EXPECT_EQ(backlight, 1u) << "the scan without a preview takes the options";
    EXPECT_EQ(level, 2u);
    EXPECT_EQ(scale, 100.0);
  }
}

namespace {

/// The rectangle of a control of the preview in its client coordinates.
RECT ClientRectOf(CPreviewDlg* dlg, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dlg->Window(), id), &r);
  MapWindowPoints(nullptr, dlg->Window(), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

/// A user-interface object without a mode dialog, which the preview's tabs ask for; the
/// scanner's host stays the test's.
class UiStandIn {
 public:
  UiStandIn() : ui_(new CUI(1)) { g_UI = ui_; }
  ~UiStandIn() {
    g_UI = nullptr;
    ui_->DeleteThis(1);
    ConnectSettingsHost(false);
  }
  UiStandIn(const UiStandIn&) = delete;
  UiStandIn& operator=(const UiStandIn&) = delete;

 private:
  CUI* ui_;
};

}  // namespace

TEST_F(PreviewDialog, TheViewKeepsThePicturesShapeCentredInItsRoomAndLiesOnItsSideWhenTurned) {
  StoreScope store;
  ShowPicture();  // 8.5 x 11.7 inches
  CMarqCtl* ctl = dlg_->NormalView->MarqCtl;
  const int border = 2 * GetSystemMetrics(SM_CXBORDER) + 1;
  auto expectShape = [&](double across, double down, const char* what) {
    RECT view = ClientRectOf(dlg_, IDC_PREVIEW_VIEW);
    RECT room = dlg_->ViewRoom();
    const int width = view.right - view.left - border, height = view.bottom - view.top - border;
    EXPECT_NEAR(static_cast<double>(width) / height, across / down, 0.01) << what;
    EXPECT_LE(std::abs((view.left - room.left) - (room.right - view.right)), 1) << what;
    EXPECT_LE(std::abs((view.top - room.top) - (room.bottom - view.bottom)), 1) << what;
    EXPECT_TRUE(view.right <= room.right && view.bottom <= room.bottom) << what;
    EXPECT_EQ(ctl->ViewRect.right, width) << what << ": the picture is the view less its frame";
  };
  expectShape(8.5, 11.7, "upright");
  dlg_->SetRotation(90);
  PumpMessages(200ms);
  expectShape(11.7, 8.5, "turned a quarter");
  EXPECT_EQ(owner_.turned, 90);
  EXPECT_EQ(dlg_->Settings.NormalRotation, 90u);
  SaveScreenshot(dlg_->Window(), "preview-turned");
  dlg_->SetRotation(270);
  PumpMessages(200ms);
  expectShape(8.5, 11.7, "turned back");

  // The status bar: the marquee's size first, the pixel values at the right edge, and when the
  // window is too narrow for all three, the middle part gives up its room first; it takes its
  // measured width back only once it would have none.
  for (int width : {900, 417}) {
    SetWindowPos(dlg_->Window(), nullptr, 0, 0, width, 560, SWP_NOMOVE | SWP_NOZORDER);
    PumpMessages(100ms);
    int parts[3] = {};
    ASSERT_EQ(SendMessageA(dlg_->StatusBar, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(parts)), 3);
    RECT bar{};
    GetClientRect(dlg_->StatusBar, &bar);
    const int32_t first = dlg_->StatusParts[0], third = dlg_->StatusParts[1];
    const int32_t second = dlg_->StatusParts[2];
    EXPECT_EQ(parts[0], first) << width;
    EXPECT_EQ(parts[1], bar.right - third - first > 0 ? bar.right - third : first + second)
        << width;
    EXPECT_EQ(parts[2], -1) << width;
  }
}

TEST_F(PreviewDialog, ATabChangeAsksBeforeMarqueesAreLostAndACancelLeavesEverything) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ThumbnailServices services;
  // The table builder, over the engine's host: the view is shown once the tables exist.
  CFIT fit;
  ASSERT_EQ(fit.LoadFrom(DistFolder()), kErrorNone);
  g_FIT = &fit;
  ScopeExit noTables([] { g_FIT = nullptr; });
  PrescanWholeArea(dlg_);
  CMarqCtl* ctl = dlg_->NormalView->MarqCtl;
  ASSERT_NE(ctl, nullptr);
  InchRect a{1, 1, 3, 3};
  ASSERT_TRUE(ctl->AddMarquee(&a));
  UiStandIn ui;
  HWND tab = GetDlgItem(dlg_->Window(), IDC_PREVIEW_TAB);
  char ask[256] = {};
  LoadResString(4070, ask, sizeof ask);

  boxes_.Expect(ask, IDCANCEL);
  SendMessageA(tab, TCM_SETCURSEL, 1, 0);
  dlg_->OnTabSelChange();
  EXPECT_TRUE(boxes_.Done());
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(dlg_->GetPreviewType(), static_cast<uint32_t>(kPreviewNormal));
  EXPECT_EQ(dlg_->CurrentView, dlg_->NormalView);
  EXPECT_EQ(ctl->GetMarqueeCount(), 1);

  // Accepted, the tiles are made from the kept pre-scan and fill the room.
  boxes_.Expect(ask, IDOK);
  SendMessageA(tab, TCM_SETCURSEL, 1, 0);
  dlg_->OnTabSelChange();
  PumpMessages(300ms);
  EXPECT_TRUE(boxes_.Done());
  ASSERT_EQ(dlg_->CurrentView, dlg_->ThumbnailView);
  EXPECT_EQ(dlg_->ThumbnailView->GetFrameCount(), 3);
  EXPECT_EQ(dlg_->NormalView->GetMarqueeCount(), 0);
  RECT room = dlg_->ViewRoom();
  RECT view = ClientRectOf(dlg_, IDC_PREVIEW_VIEW);
  EXPECT_LE(room.right - room.left - (view.right - view.left), 3);
  EXPECT_LE(room.bottom - room.top - (view.bottom - view.top), 3);
  RECT grid{};
  GetWindowRect(dlg_->ThumbnailWindow(), &grid);
  EXPECT_EQ(grid.right - grid.left, view.right - view.left) << "the grid takes the whole view";
  SaveScreenshot(dlg_->Window(), "kind-switch-thumbnail");

  // And back: the picture is built again from the kept pre-scan, in its own shape.
  boxes_.AnswerOthersWith(IDOK);
  SendMessageA(tab, TCM_SETCURSEL, 0, 0);
  dlg_->OnTabSelChange();
  PumpMessages(300ms);
  ASSERT_EQ(dlg_->CurrentView, dlg_->NormalView);
  ASSERT_NE(dlg_->NormalView->MarqCtl, nullptr);
  view = ClientRectOf(dlg_, IDC_PREVIEW_VIEW);
  const int border = 2 * GetSystemMetrics(SM_CXBORDER) + 1;
  EXPECT_NEAR(
      static_cast<double>(view.right - view.left - border) / (view.bottom - view.top - border),
      8.5 / 11.7, 0.01);
  EXPECT_EQ(dlg_->ImageShown, 1u);
  SaveScreenshot(dlg_->Window(), "kind-switch-normal");
}

TEST_F(PreviewDialog, TheFocusDialogStartsFromTheMarqueesFocusAndOnlyANewValuePrescans) {
  ShowPicture();
  MarqueeRecord* m = dlg_->NormalView->MarqCtl->GetCurrentMarquee();
  ASSERT_NE(m, nullptr);
  m->Focus = 10;
  const double block[4] = {0, 50, 1, 10};
  std::copy(block, block + 4, dlg_->FocusBlock);
  // A value set for a pre-scan that never came is not what the marquee was scanned with.
  dlg_->FocusSet = 1;
  dlg_->FocusValue = 40;
  std::string shown;
  boxes_.Expect("Focus", IDOK, [&](HWND dialog) {
    char text[16] = {};
    GetDlgItemTextA(dialog, IDC_FOCUS_VALUE, text, sizeof text);
    shown = text;
  });
  EXPECT_EQ(dlg_->ShowFocusDialog(), 1u);
  EXPECT_TRUE(boxes_.Done());
  EXPECT_EQ(shown, "1.0");
  EXPECT_EQ(owner_.previews, 0) << "an unchanged value starts no pre-scan";
  EXPECT_EQ(dlg_->FocusSet, 1u);

  dlg_->FocusSet = 0;
  boxes_.Expect("Focus", IDOK,
                [](HWND dialog) { SetDlgItemTextA(dialog, IDC_FOCUS_VALUE, "3.0"); });
  EXPECT_EQ(dlg_->ShowFocusDialog(), 1u);
  EXPECT_TRUE(boxes_.Done());
  EXPECT_EQ(owner_.previews, 1) << "the normal view is pre-scanned again with the new focus";
  EXPECT_EQ(dlg_->FocusSet, 1u);
  EXPECT_EQ(dlg_->FocusValue, 30u);
  EXPECT_EQ(m->Focus, 10) << "the marquee takes it once the pre-scan arrives";
  char text[16] = {};
  GetDlgItemTextA(dlg_->Window(), IDC_PREVIEW_FOCUS_VALUE, text, sizeof text);
  EXPECT_STREQ(text, "3.0");
}

TEST_F(PreviewDialog, AutomaticFocusMeasuresTheCurrentMarqueeFromTheDocumentsSource) {
  {
    // A scanner that cannot focus by itself says so.
    ConnectedScanner refusing({}, "", 200, "[refuse]\n25=122\n");
    ASSERT_TRUE(refusing.ready);
    boxes_.Expect("focus automatically", IDOK);
    EXPECT_EQ(dlg_->AutoFocus(), 1u);
    EXPECT_TRUE(boxes_.Done());
  }
  ConnectedScanner scanner({}, "", 200, "[slots]\n48=0,50,1,25,31\n25=1\n");
  ASSERT_TRUE(scanner.ready);
  // Before any preview there is no marquee: the scanner keeps its own area.
  size_t logged = scanner.Log().size();
  EXPECT_EQ(dlg_->AutoFocus(), 1u);
  std::string calls = "\n" + scanner.Log().substr(logged);
  EXPECT_NE(calls.find("\n25 3"), std::string::npos) << calls;
  EXPECT_EQ(calls.find("\n76 3"), std::string::npos) << "no unset area goes out: " << calls;

  ShowPicture();
  OptionList<OptionItem>& films = g_ScanInf->filmTypeList;
  const OptionList<OptionItem> kept = films;
  OptionItem colourNegative{1, 3, "film"};
  films.items = &colourNegative;
  films.count = 1;
  settings_.filmType = 0;
  struct Case {
    uint32_t documentType;
    uint32_t source;
  } cases[] = {{0, 0}, {3, 0x20004}};
  for (const Case& c : cases) {
    owner_.documentType = c.documentType;
    logged = scanner.Log().size();
    EXPECT_EQ(dlg_->AutoFocus(), 1u);
    calls = "\n" + scanner.Log().substr(logged);
    EXPECT_NE(calls.find("\n6 3 " + std::to_string(c.source)), std::string::npos) << calls;
    EXPECT_NE(calls.find("\n76 3"), std::string::npos) << calls;
  }
  films = kept;
  EXPECT_EQ(dlg_->FocusBlock[3], 31.0) << "the scanner's new position is read back";
  EXPECT_EQ(dlg_->NormalView->MarqCtl->GetCurrentMarquee()->Focus, 31);
}

TEST_F(PreviewDialog, AWindowClosedForAPreviewThatCannotComeBackKeepsItsPlace) {
  StoreScope store;
  ShowPicture();
  dlg_->PlacementStored = 0;
  dlg_->CloseForRestore();
  EXPECT_FALSE(dlg_->HasWindow());
  EXPECT_EQ(dlg_->CurrentView, nullptr);
  EXPECT_EQ(dlg_->PlacementStored, 1u) << "the next opening takes the stored place";
}

TEST_F(PreviewDialog, ABoxOrAnErrorOfThePreviewRefreshesTheOwnersSettings) {
  struct Case {
    const char* what;
    std::function<void()> run;
    int refreshes;
  } cases[] = {
      {"an error, even one that shows nothing", [&] { dlg_->ShowError(kErrorCancelled); }, 1},
      {"a box answered OK that asks for it",
       [&] {
         boxes_.Expect("Close the preview", IDOK);
         dlg_->MessageBoxById(IDS_PREVIEW_CLOSE_ASK, 0, MB_OKCANCEL, 1);
       },
       1},
      {"a box answered Cancel",
       [&] {
         boxes_.Expect("Close the preview", IDCANCEL);
         dlg_->MessageBoxById(IDS_PREVIEW_CLOSE_ASK, 0, MB_OKCANCEL, 1);
       },
       0},
      {"a box that does not ask for it",
       [&] {
         boxes_.Expect("Close the preview", IDOK);
         dlg_->MessageBoxById(IDS_PREVIEW_CLOSE_ASK, 0, MB_OKCANCEL, 0);
       },
       0},
  };
  for (const Case& c : cases) {
    int before = owner_.shown;
    owner_.lastShown = nullptr;
    c.run();
    EXPECT_TRUE(boxes_.Done()) << c.what;
    EXPECT_EQ(owner_.shown - before, c.refreshes) << c.what;
    if (c.refreshes) {
      EXPECT_EQ(owner_.lastShown, dlg_->GetCurrentFrame()) << c.what;
    }
  }
}

TEST_F(PreviewDialog, AClosedPreviewHoldsNoPictureAndAnOpenDensitometerFollowsItsEnabling) {
  ShowPicture();
  PressButton(dlg_->Window(), IDC_PREVIEW_DENSITOMETER);
  PumpMessages(100ms);
  ASSERT_NE(dlg_->Densitometer, nullptr);
  HWND dens = dlg_->Densitometer->Window();
  EnableWindow(dlg_->Window(), FALSE);
  EXPECT_FALSE(IsWindowEnabled(dens));
  EnableWindow(dlg_->Window(), TRUE);
  EXPECT_TRUE(IsWindowEnabled(dens));
  // The pre-scan's kept copy and the display buffer go with the window.
  HGLOBAL kept = MakePackedBitmap(20, 10);
  ImageInfo54 info{};
  info.Width = 20, info.Height = 10, info.BitCount = 24, info.Stride = 60;
  ASSERT_EQ(dlg_->KeepPrescanImage(static_cast<uint8_t*>(GlobalLock(kept)), &info), 1u);
  GlobalUnlock(kept);
  GlobalFree(kept);
  dlg_->Close(1, 1);
  EXPECT_EQ(dlg_->DisplayBlock.Get(), nullptr);
  EXPECT_EQ(dlg_->DisplayInfo.Pixels, nullptr);
  EXPECT_EQ(dlg_->KeptBlock.Get(), nullptr);
  ASSERT_EQ(dlg_->Create(kPreviewNormal), 1u);
  ShowPicture();
  EXPECT_NE(dlg_->DisplayBlock.Get(), nullptr) << "the next opening brings its own buffer";
}

TEST_F(PreviewDialog, TheWholeAreasUnitAndFocusComeBackAfterAStartWithoutAPreview) {
  StoreScope store;
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  owner_.config.saveSettings = 1;
  dlg_->Close(1, 1);
  MarqueeRecord* whole = &dlg_->DefaultMarqCtl->DefaultRecord;
  whole->Target.unitIndex = 1;
  whole->Focus = 33;
  whole->Adjustments.descreening = 1;
  dlg_->Close(0, 1);  // closed without a preview: the whole area's record is kept
  dlg_->DeleteThis();
  dlg_ = new CPreviewDlg(nullptr, &owner_, &settings_);
  ASSERT_EQ(dlg_->InitDefaultMarqCtl(), 1u);
  EXPECT_EQ(dlg_->RestorePreview(), 1u);
  EXPECT_EQ(dlg_->Window(), nullptr) << "nothing to show: the window closed again";
  const MarqueeRecord* back = &dlg_->DefaultMarqCtl->DefaultRecord;
  const uint32_t unit = back->Target.unitIndex, descreening = back->Adjustments.descreening;
  const int32_t focus = back->Focus;
  EXPECT_EQ(unit, 1u);
  EXPECT_EQ(focus, 33);
  EXPECT_EQ(descreening, 1u);
}

TEST_F(PreviewDialog, ADraggedEdgeStopsAtTheSmallestSizeAndTheViewWaitsForTheDragsEnd) {
  ShowPicture();
  RECT window{};
  GetWindowRect(dlg_->Window(), &window);
  struct Case {
    const char* what;
    RECT asked, kept;
  } cases[] = {
      {"right and bottom edges",
       {window.left, window.top, window.left + 300, window.top + 200},
       {window.left, window.top, window.left + 417, window.top + 417}},
      {"left and top edges",
       {window.right - 300, window.bottom - 200, window.right, window.bottom},
       {window.right - 417, window.bottom - 417, window.right, window.bottom}},
      {"a size above the smallest", window, window},
  };
  for (const Case& c : cases) {
    const POINT at{5, 5};
    dlg_->SetPickedPoint(&at, 1, 2, 3);
    RECT r = c.asked;
    SendMessageA(dlg_->Window(), WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&r));
    EXPECT_TRUE(EqualRect(&r, &c.kept))
        << c.what << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    EXPECT_EQ(dlg_->PickActive, 0u) << c.what << ": the picked point's mark goes";
    EXPECT_EQ(dlg_->CurrentView->SizingFlag, 1u) << c.what;
    SendMessageA(dlg_->Window(), WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(dlg_->CurrentView->SizingFlag, 0u) << c.what << ": drawn again at the drag's end";
  }
}

TEST_F(PreviewDialog, LeavingTheZoomForTheModeDialogGivesBackTheWholeImagesShapeAndTools) {
  ZoomIntoM();
  ZoomScanArrives();
  ASSERT_EQ(dlg_->GetViewMode(), 1u);
  HWND full = GetDlgItem(dlg_->Window(), IDC_PREVIEW_FULL);
  ASSERT_TRUE(IsWindowVisible(full));
  // A reset of the professional sections, say, returns to the full view.
  ASSERT_EQ(dlg_->ResetView(0, 0), 1u);
  PumpMessages(100ms);
  EXPECT_EQ(dlg_->GetViewMode(), 0u);
  EXPECT_FALSE(IsWindowVisible(full)) << "no zoom image to go back from";
  EXPECT_EQ(dlg_->ZoomPrescan, 0u);
  RECT view = ClientRectOf(dlg_, IDC_PREVIEW_VIEW);
  const int border = 2 * GetSystemMetrics(SM_CXBORDER) + 1;
  EXPECT_NEAR(
      static_cast<double>(view.right - view.left - border) / (view.bottom - view.top - border),
      8.5 / 11.7, 0.01)
      << "the whole image is not drawn in the zoom's shape";
  SaveScreenshot(dlg_->Window(), "preview-zoom-reset");
}

TEST_F(PreviewDialog, ANewImageKeepsTheWholeImagesUnitsAndTurnsItsOutputSizeWithIt) {
  auto build = [&] {
    HGLOBAL image = MakePackedBitmap(170, 234, [](int, int) { return 0x808080u; });
    dlg_->NormalView->SetResolution(20);
    ASSERT_EQ(dlg_->NormalView->BuildPreview(image, nullptr, 1, 1, 1), 1);
    GlobalFree(image);
    PumpMessages(50ms);
  };
  // Film is chosen after the window opened, and units for the output size before any preview.
  owner_.documentType = 1;
  dlg_->DefaultMarqCtl->DefaultRecord.Target.unitIndex = 2;
  build();
  CMarqCtl* ctl = dlg_->NormalView->MarqCtl;
  MarqueeRecord& whole = ctl->DefaultRecord;
  int32_t focus = whole.Focus;
  uint32_t targetUnits = whole.Target.unitIndex;
  EXPECT_EQ(focus, 25) << "film starts at its own focus";
  EXPECT_EQ(targetUnits, 2u);

  whole.SizeUnits = kUnitMillimetres;
  whole.Target.unitIndex = 0;
  dlg_->SetRotation(90);
  build();
  ASSERT_EQ(ctl->Rotation, 90u);
  const double width = whole.Target.width, height = whole.Target.height;
  uint32_t orientation = whole.Target.orientation;
  EXPECT_NEAR(width, whole.SizeX, 1e-9) << "the output lies on its side as the image does";
  EXPECT_NEAR(height, whole.SizeY, 1e-9);
  EXPECT_GT(width, height);
  EXPECT_EQ(orientation, 1u);
  uint32_t sizeUnits = whole.SizeUnits;
  targetUnits = whole.Target.unitIndex;
  EXPECT_EQ(sizeUnits, static_cast<uint32_t>(kUnitMillimetres));
  EXPECT_EQ(targetUnits, 0u);
}

TEST_F(PreviewDialog, ThePixelValuesGoWhenThePointerLeavesThePictureForTheTools) {
  ShowPicture();
  auto pixelText = [&] {
    char text[128] = {};
    SendMessageA(dlg_->StatusBar, SB_GETTEXTA, 2, reinterpret_cast<LPARAM>(text));
    return std::string(text);
  };
  POINT on = ScreenPoint(2, 2);
  SetCursorPos(on.x, on.y);
  PumpMessages(400ms);
  EXPECT_NE(pixelText().find("255"), std::string::npos) << pixelText();
  RECT tool;
  GetWindowRect(GetDlgItem(dlg_->Window(), IDC_PREVIEW_DENSITOMETER), &tool);
  SetCursorPos((tool.left + tool.right) / 2, (tool.top + tool.bottom) / 2);
  PumpMessages(400ms);
  EXPECT_EQ(pixelText().find("255"), std::string::npos) << pixelText();
}

namespace {

/// A pre-scan of the glass shown as tiles; the view, or null when the tiles are not shown.
CThumbnailDlg* PrescanAndShowTiles(CPreviewDlg* dlg) {
  PrescanWholeArea(dlg);
  ShowThumbnails(dlg);
  return dlg->CurrentView == dlg->ThumbnailView ? dlg->ThumbnailView : nullptr;
}

/// The bytes of an image's rows, for comparing two pictures.
std::vector<uint8_t> RowBytes(const ImageInfo54& image) {
  if (!image.Pixels) return {};
  return {image.Pixels, image.Pixels + static_cast<size_t>(image.Stride) * image.Height};
}

}  // namespace

TEST_F(PreviewDialog, AMirroredAndTurnedTileComesBackDrawnAndFramedAsItWasStored) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ThumbnailServices services;
  CThumbnailDlg* view = PrescanAndShowTiles(dlg_);
  ASSERT_NE(view, nullptr);
  dlg_->ImageShown = 1;
  view->MirrorSelected();
  view->RotateSelected();
  CMarqCtl* frame = view->GetFrameAll(0);
  InchRect drawn{0.2, 0.3, 0.9, 0.7};
  ASSERT_EQ(frame->AddMarquee(&drawn), 1);
  view->RenderPreview(0, 1);
  const std::vector<uint8_t> shown = RowBytes(frame->DefaultRecord.ImageArea);
  const std::vector<uint8_t> unprocessed = RowBytes(frame->ViewImage2Info);
  MarqueeRecord before = *frame->GetCurrentMarquee();

  TempFolder kept;
  std::string folder = kept.Path().substr(0, kept.Path().size() - 1);
  ASSERT_EQ(view->SavePreview(folder.c_str(), 1), 1);
  view->DiscardImage();
  ASSERT_EQ(view->LoadPreview(folder.c_str(), 0, 1), 1);
  frame = view->GetFrameAll(0);
  EXPECT_EQ(frame->Rotation, 90u);
  EXPECT_EQ(frame->Mirrored, 1u);
  // The rendering reads the second copy: both must be the turned and mirrored picture again.
  view->RenderPreview(0, 1);
  EXPECT_TRUE(RowBytes(frame->ViewImage2Info) == unprocessed) << "the copy the rendering reads";
  EXPECT_TRUE(RowBytes(frame->DefaultRecord.ImageArea) == shown) << "the picture drawn";
  MarqueeRecord* after = frame->GetCurrentMarquee();
  ASSERT_NE(after, nullptr);
  EXPECT_NEAR(after->OffsetX, before.OffsetX, 1e-9);
  EXPECT_NEAR(after->OffsetY, before.OffsetY, 1e-9);
  EXPECT_NEAR(after->SizeX, before.SizeX, 1e-9);
  EXPECT_NEAR(after->SizeY, before.SizeY, 1e-9);
  PumpMessages(200ms);
  SaveScreenshot(dlg_->Window(), "thumbnail-restored-mirrored");
}

TEST_F(PreviewDialog, AGlassWithOnePhotoGivesATileThatCanBeNeitherSelectedWithOthersNorZoomed) {
  ConnectedScanner scanner({{"glass.bmp", GlassWithPrints(2)}});
  ASSERT_TRUE(scanner.ready);
  ThumbnailServices services;
  CThumbnailDlg* view = PrescanAndShowTiles(dlg_);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetFrameCount(), 2);
  HWND owner = dlg_->Window();
  HWND zoom = GetDlgItem(owner, IDC_PREVIEW_THUMB_ZOOM);
  EXPECT_TRUE(IsWindowEnabled(zoom)) << "one tile of two selected";

  scanner.Lay({"glass.bmp", GlassWithPrints(1)});
  PrescanWholeArea(dlg_);
  ASSERT_EQ(view->GetFrameCount(), 1);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(owner, IDC_PREVIEW_THUMB_SELECT_ALL)));
  EXPECT_FALSE(IsWindowEnabled(zoom)) << "no other frame to step to";
  SendMessageA(view->Window(), WM_COMMAND, MAKEWPARAM(kTilePictureBase, BN_CLICKED), 0);
  EXPECT_FALSE(IsWindowEnabled(zoom)) << "a click on the tile leaves it off";
  view->SetImageShown(1);  // as the end of the change does with a user-interface object
  dlg_->ImageShown = 1;
  dlg_->Redraw(0);
  PumpMessages(200ms);
  SaveScreenshot(owner, "thumbnail-one-photo");
}

TEST_F(PreviewDialog, ADragOnATileFramesWhatThePointerCoveredWhereverThePictureSitsInItsButton) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ThumbnailServices services;
  CThumbnailDlg* view = PrescanAndShowTiles(dlg_);
  ASSERT_NE(view, nullptr);
  view->SetImageShown(1);  // as the end of the change does with a user-interface object
  dlg_->ImageShown = 1;
  dlg_->Redraw(0);
  PumpMessages(200ms);
  // The first photo lies across: its picture is centred lower down in its square button.
  CThumbnailView* tile = view->CurrentTile();
  ASSERT_GT(tile->Picture.top, 0);
  RECT picture{};
  tile->GetPictureScreenRect(&picture);
  // Slow enough for the preview's timer to track the pointer on the way.
  SetCursorPos(picture.left + 10, picture.top + 10);
  PumpMessages(50ms);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  PumpMessages(50ms);
  ASSERT_TRUE(view->IsDragging());
  for (int step = 1; step <= 4; ++step) {
    SetCursorPos(picture.left + 10 + step * 10, picture.top + 10 + step * 8);
    PumpMessages(350ms);
  }
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  PumpMessages(200ms);
  CMarqCtl* frame = tile->GetMarqCtl();
  ASSERT_EQ(frame->GetMarqueeCount(), 1u);
  const MarqueeRecord& m = *frame->GetCurrentMarquee();
  double ppi = frame->ViewPpiY;
  EXPECT_NEAR(m.OffsetY * ppi, 10, 1.5);
  EXPECT_NEAR(m.SizeY * ppi, 32, 1.5) << "the 32 pixels the pointer went down";
  EXPECT_NEAR(m.SizeX * frame->ViewPpiX, 40, 1.5);
  SaveScreenshot(dlg_->Window(), "thumbnail-marquee-drawn");
}

TEST_F(PreviewDialog, APrescanCancelledFromTheZoomWindowGivesEachTileItsOwnPictureBack) {
  ConnectedScanner scanner;
  ASSERT_TRUE(scanner.ready);
  ThumbnailServices services;
  CThumbnailDlg* view = PrescanAndShowTiles(dlg_);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetFrameCount(), 3);
  struct Picture {
    int width;
    double ppi;
  };
  auto pictureOf = [&](uint32_t tile) {
    CMarqCtl* frame = view->GetFrameAll(tile);
    return Picture{frame->GetImageInfo(0).Width, frame->ViewPpiX};
  };
  Picture before[2] = {pictureOf(0), pictureOf(1)};
  // The first frame zoomed, then the second: both have carried the enlarged picture.
  HWND grid = view->Window();
  SendMessageA(grid, WM_COMMAND, MAKEWPARAM(kTilePictureBase, BN_DOUBLECLICKED), 0);
  PumpMessages(200ms);
  ASSERT_EQ(view->CanZoom(), 1);
  PressButton(view->Zoom->Window(), IDC_THUMB_ZOOM_NEXT);
  PumpMessages(200ms);
  ASSERT_EQ(view->CurrentTile()->FrameNumber, 2u);

  ASSERT_TRUE(g_ScannerIF->SetProgressCallback(kIifSet, CancelAtOnce));
  ScanBlock block = WholeGlass();
  ASSERT_EQ(dlg_->PreparePreviewScan(&block, 0), 1u);
  ASSERT_EQ(dlg_->BeginPreviewScan(), 1u);
  ASSERT_TRUE(RunTransfer(dlg_));
  ASSERT_TRUE(g_ScannerIF->SetProgressCallback(kIifReset, nullptr));
  EXPECT_EQ(dlg_->EndPreviewScan(), 1u);
  EXPECT_EQ(view->CanZoom(), 0) << "back on the grid";
  for (uint32_t tile = 0; tile < 2; ++tile) {
    SCOPED_TRACE(tile);
    Picture after = pictureOf(tile);
    EXPECT_EQ(after.width, before[tile].width);
    EXPECT_NEAR(after.ppi, before[tile].ppi, 1e-9) << "marquees measured at the tile's scale";
  }
  view->SetImageShown(1);  // as the end of the change does with a user-interface object
  dlg_->ImageShown = 1;
  dlg_->Enable(1);
  dlg_->Redraw(0);
  PumpMessages(200ms);
  SaveScreenshot(dlg_->Window(), "thumbnail-zoom-prescan-cancelled");
}
