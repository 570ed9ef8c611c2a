// Office mode's two pages and second-image dialog on the shipped resource library and the virtual
// feeder scanner, owned by a small office window of the test's own.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "end_to_end/dist.h"
#include "modes/common/main_dlg.h"
#include "modes/office/document_dlg.h"
#include "modes/office/office_controls.h"
#include "modes/office/pages/image_adjust_page.h"
#include "modes/office/pages/source_settings_page.h"
#include "modes/office/second_image_dlg.h"
#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/preview_dlg.h"
#include "records/scan_block.h"
#include "scanning/scanner_fixture.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "support/private_registry.h"
#include "support/screenshot.h"
#include "support/windows_under_test.h"
#include "util/globals.h"
#include "vkres/office_pages_ids.h"

namespace {

/// The office window reduced to what its pages ask of it.
class FakeOffice final : public CMainDlg, public OfficeControlsHost {
 public:
  // The window is passed for both of the base's window arguments, and the body then builds a
  // preview that is handed the address of current_. The frame from InitDefaultMarqCtl is what lets
  // the tests read a current marquee without drawing one.
  explicit FakeOffice(HWND window) : CMainDlg(window, window, 1, kModeOffice, 0) {
    window_ = window;
    preview_ = new CPreviewDlg(window, this, &current_);
    preview_->InitDefaultMarqCtl();
  }
  // The two references are to the same object, once as the mode dialog and once as the host. This
  // initializer runs before the constructor body, so the controls are built while the preview has
  // not been created yet.
  COfficeControls controls{*this, *this};

  // The mode protocol: nothing of it is asked here.
  void UpdateScanButton() override {}
  void EnableDialog(uint32_t) override {}
  void ShowMarqueeSettings(CMarqCtl* frame, uint32_t flag) override {
    controls.ShowMarqueeSettings(frame, flag);
  }
  void OnMarqueeChanged(CMarqCtl*, uint32_t) override {}
  void OnPreview() override {}
  void OnScan() override {}
  void RotateBy(int32_t step) override { controls.RotateBy(step); }
  void OnPreviewStateChanged() override {}
  // The choice is forwarded to the real controls rather than faked, because the user-filter test
  // reads the chosen position and identifier back through this call.
  void GetDropOutChoice(uint32_t* position, uint32_t* id) override {
    controls.GetDropOutChoice(position, id);
  }
  void GetColorEnhanceChoice(uint32_t* position, uint32_t* id) override {
    controls.GetColorEnhanceChoice(position, id);
  }
  bool Create() override { return false; }
  void Show(bool) override {}
  bool AutoScanOnStart() override { return true; }
  void Destroy() override {}
  void ProcessMessage(MSG*, uint16_t*, uint16_t*) override {}
  void GetTransferStatus(TransferStatus*) override {}
  uint32_t Transfer() override { return 0; }
  void EndTransfer(int32_t, uint32_t) override {}
  uint32_t PushScanButton() override { return 0; }
  void EnableUI(BOOL) override {}
  bool GetBookSpineCorrection() override { return false; }
  bool GetSelectedSettingId(uint32_t*) override { return false; }
  void RequestClose() override {}
  void SetEndCode(int32_t) override {}
  void ShowPdfDialog(BOOL) override {}
  bool CancelPdfDialog() override { return false; }
  uint32_t GetToolStateA(uint32_t) override { return 0; }
  uint32_t GetToolStateB(uint32_t) override { return 0; }
  void SetToolStateA(uint32_t) override {}
  void SetToolStateB(uint32_t) override {}
  uint32_t OnPreviewTabChanged() override { return 0; }

  // What the controls ask of the window.
  void OnPageEdit() override { ++fallBacks; }
  void EnableSettingButtons(bool) override {}
  void SetSettingTracking(uint32_t) override {}
  HWND OfficeWindow() override { return window_; }
  bool PdfLaunch() override { return false; }
  bool IsLongPaper() override { return longPaper; }
  bool LastLongPaper() override { return longPaper; }
  // The pre-scan is counted and reported as failed. The drop-out test relies on both: the count
  // shows that the custom entry asked for one, and the failure must leave the earlier filter
  // chosen.
  bool StartPrescan() override {
    ++prescans;
    return false;
  }
  void RefreshPreviewButton() override {}
  // A minimum of zero in both units, reported as known, keeps this window from ruling out a size
  // for being too small.
  bool MinimumDocumentSize(double inches[2], double millimetres[2]) override {
    inches[0] = inches[1] = millimetres[0] = millimetres[1] = 0;
    return true;
  }
  bool MaximumDocumentLength(double* inches) override {
    *inches = 0;
    return false;
  }
  // Each size is reported as reachable whatever its measurements, so a size that a page turns down
  // here was not turned down by its window.
  bool SizeReaches(const SourceSizeEntry&, uint32_t, const double*, const double*, bool) override {
    return true;
  }
  int32_t LastUsableSize(int32_t, const SourceSizeEntry*) override { return 0; }
  int PageMessageBox(uint32_t, uintptr_t, UINT) override {
    ++boxes;
    return IDOK;
  }
  int EditUserSourceSizes(HWND, SourceSizeEntry*) override { return -1; }
  void SetPreviewRotation(int32_t) override {}
  bool HasFilterWindow(FilterKind) override { return true; }
  // The filter kind is used directly as an index into shownFilter, which has two entries, so its
  // numeric value must be 0 or 1.
  bool IsFilterWindowShown(FilterKind kind) override { return shownFilter[static_cast<int>(kind)]; }
  void SetFilterWindowShown(FilterKind kind, bool shown) override {
    shownFilter[static_cast<int>(kind)] = shown;
  }
  int32_t FilterWindowCurrentIndex(FilterKind) override { return -1; }
  void RefreshFilterSample(FilterKind) override {}

  // Counts the calls of OnPageEdit. The tests compare it before and after an action to tell a
  // user's edit, which counts once, from a refresh or a loaded setting, which must not count.
  // Tests that open a page first often reset it to zero.
  int fallBacks = 0;
  int prescans = 0;
  int boxes = 0;
  bool longPaper = false;
  bool shownFilter[2] = {};
};

/// The brightness of a marquee's second-image block, which may lie off the field's alignment.
int32_t SecondBrightness(const MarqueeRecord* marquee) {
  MarqueeAdjustments block;
  std::memcpy(&block, &marquee->SecondAdjustments, sizeof block);
  return block.colorBrightness;
}

// The whole block is copied out, one field is changed and the block is copied back, so the other
// second-image adjustments keep their values and no misaligned field is written through a typed
// pointer.
void SetSecondBrightness(MarqueeRecord* marquee, int32_t value) {
  MarqueeAdjustments block;
  std::memcpy(&block, &marquee->SecondAdjustments, sizeof block);
  block.colorBrightness = value;
  std::memcpy(&marquee->SecondAdjustments, &block, sizeof block);
}

/// Sends a combo notification as the combo box itself would.
void Notify(HWND page, int id, int code) {
  // SendMessage returns only after the page has handled the notification, so a test can check
  // settings on the next line without pumping messages. The control's handle goes in the LPARAM,
  // as Windows does for control notifications.
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, code),
               reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

/// Selects an item and sends what a confirmed choice sends (9, 8, 1), or a scroll over it (1, 8).
void Choose(HWND page, int id, int item, bool confirm = true) {
  // CB_SETCURSEL changes the selection without notifying the parent, which is why the
  // notifications have to be sent by hand afterwards. At this point the combo already shows the
  // new item while the page's settings still hold the old one.
  SendDlgItemMessageA(page, id, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  if (confirm) Notify(page, id, CBN_SELENDOK);
  // Without CBN_SELENDOK the page sees a selection change followed by the list closing. Combos
  // that wait for confirmation must then put the old item back, while combos that act on
  // CBN_SELCHANGE alone take the new item.
  if (!confirm) Notify(page, id, CBN_SELCHANGE);
  Notify(page, id, CBN_CLOSEUP);
  if (confirm) Notify(page, id, CBN_SELCHANGE);
}

/// Paints the window with its pages and takes its picture.
void Screenshot(HWND window, const char* name) {
  // RDW_UPDATENOW paints the window and its children before the call returns. The pumping that
  // follows gives messages still in the queue time to be handled before the picture is taken.
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  PumpMessages(300ms);
  SaveScreenshot(window, name);
}

/// Clicks a button and lets the click arrive.
void Click(HWND page, int id) {
  PressButton(page, id);
  PumpMessages();
}

// Gives the zero-based position of the selected item, or CB_ERR, which is -1, when nothing is
// selected.
int Selection(HWND page, int id) {
  return static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0));
}

// CB_GETLBTEXT is not told the size of the buffer, so an entry read here must fit in 127
// characters and its terminator. An empty combo gives an empty vector, as does a failed count of
// -1.
std::vector<std::string> ComboTexts(HWND page, int id) {
  std::vector<std::string> texts;
  int count = static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[128] = {};
    SendDlgItemMessageA(page, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    texts.push_back(text);
  }
  return texts;
}

// Fixture for tests that drive the real pages against FakeOffice. SetUp provides the resources and
// the settings store; a test then calls StartOffice and afterwards MakeSourcePage, MakeAdjustPage
// or both. That order matters, because the pages take pointers into the office object that
// StartOffice creates.
class OfficePages : public ScannerTest {
 protected:
  void SetUp() override {
    // The libraries are loaded as data files, so their dialogs, strings and pictures can be read
    // without running any of their code.
    resources_.Reset(
        LoadLibraryExA((DistFolder() + "VkRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    pictures_.Reset(
        LoadLibraryExA((DistFolder() + "VkcmRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(resources_ && pictures_);
    // The dialog code finds its resources through these globals, so they have to be set before a
    // page or window is created.
    g_ResInstance = resources_.Get();
    g_CmdResInstance = pictures_.Get();
    const char model[] = "Software\\ORVEX\\ORVEX Scan\\VK00A1";
    CopyBounded(machine_.path, model);
    machine_.root = HKEY_LOCAL_MACHINE;
    CopyBounded(user_.path, model);
    user_.root = HKEY_CURRENT_USER;
    // The store gets two keys with the same path under different roots, the machine's first and
    // the user's second.
    RegistryKeyPath* keys[2] = {&machine_, &user_};
    store_ = new CSSFRegWrapper(keys, "Office test");
    g_Settings = store_;
  }
  // The order follows the pointers: the pages refer to the office's controls, preview and
  // settings, so they go first, then the office, then the window they were made in. The null
  // checks cover tests that made only one page or stopped early.
  void TearDown() override {
    if (source_) source_->DeleteThis(1);
    if (adjust_) adjust_->DeleteThis(1);
    delete office_;
    if (window_) DestroyWindow(window_);
    // The global is cleared before the store it points to is deleted, so it does not dangle into
    // the next test.
    g_Settings = nullptr;
    delete store_;
    g_ResInstance = nullptr;
    g_CmdResInstance = nullptr;
  }

  /// Starts the scanner with office mode's lists and makes the window and its settings.
  void StartOffice(const std::string& extra = "", bool filterLibrary = false) {
    // The scan options read the filter library's version once, when they are built.
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string folder(program, std::strrchr(program, '\\') + 1);
    std::string beside = folder + "VkDDE.dll";
    if (filterLibrary) {
      // The last argument FALSE allows overwriting, so a copy left behind by an interrupted run
      // does not make this one fail.
      ASSERT_TRUE(CopyFileA((folder + "dde3\\VkDDE.dll").c_str(), beside.c_str(), FALSE));
    }
    bool started = Start("feeder", extra);
    // The copy is removed before the result of Start is checked. A failed start would otherwise
    // leave the library beside the program, and later tests that ask for no filter library would
    // find one.
    if (filterLibrary) DeleteFileA(beside.c_str());
    ASSERT_TRUE(started);
    // The mode is set first, then the lists are built from what the started scanner reports. The
    // pages fill their combos from these lists, so a page created before this sequence has
    // finished would have nothing to offer.
    scan_->modeCode = kModeOffice;
    ASSERT_TRUE(scan_->BuildSourceList(kModeOffice));
    ASSERT_TRUE(scan_->BuildResolutionList(kModeOffice));
    ASSERT_TRUE(scan_->BuildSourceSizeList());
    ASSERT_TRUE(scan_->BuildRotationList());
    ASSERT_TRUE(scan_->RefreshForMode(kModeOffice));
    ASSERT_TRUE(scan_->BuildDropOutList());
    ASSERT_TRUE(scan_->BuildColorEnhanceList());
    ASSERT_TRUE(scan_->BuildOfficeOptionList());
    ASSERT_TRUE(scan_->LoadOfficeLists());
    // A plain static control serves as the parent window. WS_CLIPCHILDREN keeps its own painting
    // from covering the pages placed inside it.
    window_ =
        CreateWindowExA(0, "STATIC", "Office", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                        20, 20, 400, 460, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window_);
    office_ = new FakeOffice(window_);
    ModeScanSettings& s = office_->CurrentSettings();
    s.resolution = 300;
    s.imageType = 1;  // colour
    s.rotation = 0;
    // The second image starts as a copy of the main settings, taken after resolution, image type
    // and rotation are set. Only the image type is then changed, so the two sets begin as 300 dpi
    // colour and 300 dpi grey.
    office_->SecondSettings() = s;
    office_->SecondSettings().imageType = 2;
    CopyBounded(size_.name, "A4");
  }

  // The page keeps working on the office's current settings and on size_ through the addresses
  // given here, which is why the tests read those objects directly after an action. The controls
  // learn of the page before its window exists, so calls made during Create can already reach it.
  HWND MakeSourcePage() {
    source_ = new CDocumentSrcSettings(window_, &office_->controls, office_->Preview(),
                                       &office_->CurrentSettings(), &size_);
    office_->controls.SetSourcePage(source_);
    EXPECT_TRUE(source_->Create());
    return source_->Window();
  }

  // Unlike the source page, this one is given no document size. StartOffice must have run, and
  // settings that the page should find on opening have to be written before this call.
  HWND MakeAdjustPage() {
    adjust_ = new CDocumentImgAdj(window_, &office_->controls, office_->Preview(),
                                  &office_->CurrentSettings());
    office_->controls.SetAdjustPage(adjust_);
    EXPECT_TRUE(adjust_->Create());
    // The office window shows the page of its tab.
    if (adjust_->Window()) ShowWindow(adjust_->Window(), SW_SHOW);
    return adjust_->Window();
  }

  // The result can be null, so tests assert it before use. It is asked for afresh each time
  // instead of being kept across actions that might change the current frame.
  MarqueeRecord* Marquee() { return office_->GetCurrentMarquee(); }

  // As members, both modules stay loaded through the whole body of TearDown, so windows that use
  // their resources are gone before the libraries are released.
  UniqueModule resources_;
  UniqueModule pictures_;
  RegistryKeyPath machine_{};
  RegistryKeyPath user_{};
  PrivateRegistry registry_;
  CSSFRegWrapper* store_ = nullptr;
  HWND window_ = nullptr;
  FakeOffice* office_ = nullptr;
  // Shared with the source page by address. StartOffice fills in only the name, leaving the other
  // fields zero.
  SourceSizeEntry size_{};
  CDocumentSrcSettings* source_ = nullptr;
  CDocumentImgAdj* adjust_ = nullptr;
};

// For three combos, a scroll must restore both the shown item and the settings, while a confirmed
// choice must change them and count as one edit.
TEST_F(OfficePages, SourcePageAppliesItsCombosOnlyOnConfirmation) {
  StartOffice();
  HWND page = MakeSourcePage();
  ASSERT_TRUE(page);
  Screenshot(window_, "office_source_page");
  ModeScanSettings& s = office_->CurrentSettings();
  const int rotations =
      static_cast<int>(SendDlgItemMessageA(page, IDC_OFFICE_ROTATION, CB_GETCOUNT, 0, 0));
  ASSERT_GE(rotations, 2);
  struct Case {
    int id;
    int item;
  } cases[] = {{IDC_OFFICE_SOURCE, 1}, {IDC_OFFICE_ROTATION, 1}, {IDC_OFFICE_IMAGE_TYPE, 2}};
  for (const Case& c : cases) {
    // The settings are compared as a whole block of bytes, so a scroll that changed a field this
    // test does not name would still be noticed.
    const ModeScanSettings before = s;
    const int shown = Selection(page, c.id);
    Choose(page, c.id, c.item, false);
    EXPECT_EQ(Selection(page, c.id), shown) << c.id;
    EXPECT_EQ(std::memcmp(&before, &s, sizeof s), 0) << c.id;
  }
  EXPECT_EQ(office_->fallBacks, 0);
  // Position 1 stands for 90 degrees. The choice sends both CBN_SELENDOK and CBN_SELCHANGE, yet
  // the edit must be counted once.
  Choose(page, IDC_OFFICE_ROTATION, 1);
  EXPECT_EQ(s.rotation, 90);
  EXPECT_EQ(office_->fallBacks, 1);
  // Scrolling over the automatic entry chooses nothing, its flag included.
  Choose(page, IDC_OFFICE_ROTATION, rotations - 1, false);
  EXPECT_EQ(s.autoRotation, 0);
  // The last entry is the automatic one. Confirming it sets the flag and also returns the fixed
  // angle from 90 to 0, so the two kinds of rotation are not in force together.
  Choose(page, IDC_OFFICE_ROTATION, rotations - 1);
  EXPECT_EQ(s.autoRotation, 1);
  EXPECT_EQ(s.rotation, 0);
  Choose(page, IDC_OFFICE_IMAGE_TYPE, 2);
  EXPECT_EQ(s.imageType, 2u);
}

TEST_F(OfficePages, SizeNamesGiveTheirLengthsInTheUnitTheyAreWrittenIn) {
  StartOffice();
  HWND page = MakeSourcePage();
  ASSERT_TRUE(page);
  auto& units = scan_->unitsList;
  ASSERT_EQ(units.count, 3);
  // A size has no pixels without a resolution: in pixels its lengths stay inches, named so.
  struct Case {
    uint32_t unit;
    const char* a4;
  } cases[] = {{kUnitMillimetres, "A4(210.0 x 297.0 mm)"},
               {kUnitInches, "A4(8.3 x 11.7 inches)"},
               {kUnitPixels, "A4(8.3 x 11.7 inches)"}};
  for (const Case& c : cases) {
    // Exactly one entry of the unit list is marked as current: firstValue is the mark and
    // secondValue the unit it stands for.
    for (int32_t i = 0; i < units.count; ++i)
      units.items[i].firstValue = units.items[i].secondValue == c.unit ? 1 : 0;
    char text[64] = {};
    source_->FormatSizeName(scan_->sourceSizes.items[0], text, false);
    // The A4 lengths of 210 and 297 mm divided by 25.4 are 8.27 and 11.69 inches, shown with one
    // decimal as 8.3 and 11.7.
    EXPECT_STREQ(text, c.a4) << c.unit;
    int position = -1;
    // The way back must work as well: the text shown in the combo, lengths included, has to lead
    // to the very list entry it was made from.
    EXPECT_EQ(source_->FindSize(text, &position), &scan_->sourceSizes.items[0]);
  }
}

TEST_F(OfficePages, APlasticCardFromTheFeederWarnsUntilTheWarningIsTurnedOff) {
  // The scanner refuses cards it cannot feed and tells how it feeds the others: upright.
  StartOffice("[slots]\n142=flag:1\n168=flag:1\n");
  office_->CurrentSettings().documentSource = 1;  // the feeder
  HWND page = MakeSourcePage();
  ASSERT_TRUE(page);
  int card = -1;
  // The list is searched by identifier, because the card's position depends on which sizes the
  // scanner offers. That position is what Choose needs.
  for (int32_t i = 0; i < scan_->sourceSizes.count; ++i)
    if (scan_->sourceSizes.items[i].sizeId == 34) card = i;
  ASSERT_GE(card, 0);
  // Nothing is stored yet on a first start: the warning counts as not turned off.
  for (int run = 0; run < 2; ++run) {
    BoxAnswerer answerer;
    answerer.Expect("one at a time", IDOK,
                    [](HWND box) { SaveScreenshot(box, "office_plastic_card_alert"); });
    Choose(page, IDC_OFFICE_SIZE, card);
    EXPECT_EQ(size_.sizeId, 34);
    // Going back to the first size makes the next choice of the card a real change. It happens
    // while the answerer is still alive and must raise no box of its own.
    Choose(page, IDC_OFFICE_SIZE, 0);
  }
  // Answering the warning twice did not silence it; this stored mark does. The new answerer below
  // expects nothing, so an empty list of seen boxes shows that the card was accepted without a
  // warning.
  ASSERT_TRUE(store_->SetAdfPlasticCard());
  BoxAnswerer answerer;
  Choose(page, IDC_OFFICE_SIZE, card);
  EXPECT_TRUE(answerer.Seen().empty());
}

TEST_F(OfficePages, TheSkewItemThatCorrectsNothingIsNamedOff) {
  StartOffice();
  HWND page = MakeSourcePage();
  ASSERT_TRUE(page);
  ModeScanSettings& s = office_->CurrentSettings();
  const OptionList<OptionItem>& skews = scan_->officeOptionList;
  ASSERT_GE(skews.count, 2);
  ASSERT_EQ(skews.items[0].id, 0u);
  Choose(page, IDC_OFFICE_SKEW, 1);
  EXPECT_EQ(s.documentSkew, 1);
  // documentSkew only says whether skew is corrected, while skewCorrectionKind takes the
  // identifier from the list and not the position in the combo.
  EXPECT_EQ(s.skewCorrectionKind, skews.items[1].id);
  // Identifier 0 is no correction at all, and its name says so.
  EXPECT_EQ(ComboTexts(page, IDC_OFFICE_SKEW)[0], "Off");
  Choose(page, IDC_OFFICE_SKEW, 0);
  EXPECT_EQ(s.documentSkew, 0);
  EXPECT_EQ(s.skewCorrectionKind, 0u);
}

TEST_F(OfficePages, ALoadedSettingKeepsItsSourceAndSize) {
  StartOffice();
  HWND page = MakeSourcePage();
  ASSERT_TRUE(page);
  ASSERT_GE(scan_->documentSourceList.count, 2);
  // A named setting was applied: the feeder and A5, which are not the model's defaults.
  office_->CurrentSettings().documentSource = 1;
  // The size is emptied and given just a name, so the page has to find the matching entry by that
  // name. If it fell back to the model's default, A4 would show up in the checks below.
  size_ = SourceSizeEntry{};
  CopyBounded(size_.name, "A5");
  source_->SelectDocumentSource();
  source_->RefreshControls();
  EXPECT_EQ(office_->CurrentSettings().documentSource, 1u);
  EXPECT_EQ(Selection(page, IDC_OFFICE_SOURCE), 1);
  EXPECT_STREQ(size_.name, "A5");
  // rfind with a start of 0 can match only at the beginning, so this asks whether the text starts
  // with A5. The combo's text also carries the lengths, so a comparison for equality would fail.
  EXPECT_EQ(ControlText(page, IDC_OFFICE_SIZE).rfind("A5", 0), 0u)
      << ControlText(page, IDC_OFFICE_SIZE);
  EXPECT_EQ(office_->fallBacks, 0);
}

TEST_F(OfficePages, TheSecondImageTakesAwayTheAutomaticImageType) {
  StartOffice();
  HWND page = MakeSourcePage();
  ASSERT_TRUE(page);
  // Type 0 is the automatic image type. Selecting it first gives the click on the check box
  // something that it has to replace.
  office_->CurrentSettings().imageType = 0;
  source_->SelectImageType();
  ASSERT_EQ(ComboTexts(page, IDC_OFFICE_IMAGE_TYPE).size(), 4u);
  // A plain check box: the click checks it once.
  Click(page, IDC_OFFICE_SECOND_IMAGE);
  EXPECT_EQ(IsDlgButtonChecked(page, IDC_OFFICE_SECOND_IMAGE), BST_CHECKED);
  EXPECT_EQ(office_->CurrentSettings().secondImage, 1);
  EXPECT_EQ(ComboTexts(page, IDC_OFFICE_IMAGE_TYPE).size(), 3u);
  // The automatic type leaves the list, so type 0 becomes 1, the first one remaining, and that
  // type is now shown at position 0.
  EXPECT_EQ(office_->CurrentSettings().imageType, 1u);
  EXPECT_EQ(Selection(page, IDC_OFFICE_IMAGE_TYPE), 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_OFFICE_SECOND_IMAGE_SETTINGS)));
  // Position p of the shorter list is image type p + 1.
  Choose(page, IDC_OFFICE_IMAGE_TYPE, 1);
  EXPECT_EQ(office_->CurrentSettings().imageType, 2u);
}

TEST_F(OfficePages, ResolutionEntriesAreKeptWithinTheList) {
  StartOffice();
  HWND page = MakeSourcePage();
  ASSERT_TRUE(page);
  // The reference is const, but its items are reached through a pointer, so the test can still
  // grey an entry of the scanner's own list below. It turns the entry on again at the end.
  const OptionList<OptionItem>& list = scan_->resolutionList;
  ASSERT_GE(list.count, 2);
  // Taking the last entry as the largest depends on the list being in ascending order.
  const uint32_t largest = list.items[list.count - 1].id;
  // With no item selected, the page has to read the number typed into the edit field. Losing the
  // focus is what commits it: with a largest entry of 600, a typed 601 would become 600 in both
  // the settings and the field.
  SendDlgItemMessageA(page, IDC_OFFICE_RESOLUTION, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetDlgItemInt(page, IDC_OFFICE_RESOLUTION, largest + 1, FALSE);
  Notify(page, IDC_OFFICE_RESOLUTION, CBN_KILLFOCUS);
  EXPECT_EQ(office_->CurrentSettings().resolution, largest);
  EXPECT_EQ(ControlText(page, IDC_OFFICE_RESOLUTION), std::to_string(largest));
  // A greyed entry cannot be chosen: the stored resolution is shown again.
  list.items[0].enabled = 0;
  Choose(page, IDC_OFFICE_RESOLUTION, 0, false);
  EXPECT_EQ(office_->CurrentSettings().resolution, largest);
  EXPECT_EQ(ControlText(page, IDC_OFFICE_RESOLUTION), std::to_string(largest));
  list.items[0].enabled = 1;
}

TEST_F(OfficePages, AdjustPageOpensWithAStoredBlankSkipLevelItDoesNotOffer) {
  StartOffice();
  office_->CurrentSettings().blankPageSkip = 1;
  // Level 9 is not among the levels offered. Opening the page must therefore turn skipping off and
  // reset the level, rather than keep a level that no entry can show.
  office_->CurrentSettings().blankPageSkipLevel = 9;
  HWND page = MakeAdjustPage();
  ASSERT_TRUE(page);
  Screenshot(window_, "office_adjust_page");
  EXPECT_EQ(ControlText(page, IDC_OFFICE_CONTRAST_EDIT), "0");
  ASSERT_TRUE(scan_->GetCapability138());
  EXPECT_EQ(office_->CurrentSettings().blankPageSkip, 0);
  EXPECT_EQ(office_->CurrentSettings().blankPageSkipLevel, 0u);
  // The edge-fill entries carry the ids the scanner is sent.
  EXPECT_EQ(ComboTexts(page, IDC_OFFICE_EDGE_FILL).size(), 3u);
  // This combo acts on CBN_SELCHANGE alone, so no confirmation is needed. The chosen identifier
  // goes into edgeFillColor and edgeFill becomes 1; entry 0 turns the filling off again.
  Choose(page, IDC_OFFICE_EDGE_FILL, 2, false);
  EXPECT_EQ(office_->CurrentSettings().edgeFillColor, 2);
  EXPECT_EQ(office_->CurrentSettings().edgeFill, 1);
  Choose(page, IDC_OFFICE_EDGE_FILL, 0, false);
  EXPECT_EQ(office_->CurrentSettings().edgeFill, 0);
}

TEST_F(OfficePages, TheFirstBlankSkipItemIsNamedOffAndOnlyALevelFallsBack) {
  StartOffice();
  office_->CurrentSettings().documentSource = 1;  // the feeder
  HWND page = MakeAdjustPage();
  ASSERT_TRUE(page);
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_OFFICE_BLANK_SKIP)));
  ModeScanSettings& s = office_->CurrentSettings();
  // Reset here so that calls made while the page was opening do not mix with the edits counted
  // below.
  office_->fallBacks = 0;
  Choose(page, IDC_OFFICE_BLANK_SKIP, 2);
  EXPECT_EQ(s.blankPageSkip, 1);
  EXPECT_EQ(s.blankPageSkipLevel, scan_->blankPageSkipList.items[2].id);
  EXPECT_EQ(office_->fallBacks, 1);
  // The item of identifier 0 turns skipping off, and says so; choosing it is no named edit.
  ASSERT_EQ(scan_->blankPageSkipList.items[0].id, 0u);
  EXPECT_EQ(ComboTexts(page, IDC_OFFICE_BLANK_SKIP)[0], "Off");
  Choose(page, IDC_OFFICE_BLANK_SKIP, 0);
  EXPECT_EQ(s.blankPageSkip, 0);
  EXPECT_EQ(s.blankPageSkipLevel, 0u);
  EXPECT_EQ(office_->fallBacks, 1);
  // A feeder whose feeder option is on skips no page.
  s.documentSource = 2;  // both sides
  // With this source and its feeder flag on, a refresh has to clear a stored skip as well as
  // disable the combo; otherwise a setting that the user can no longer see would still be in
  // force.
  s.feederFlag = 1;
  s.blankPageSkip = 1;
  s.blankPageSkipLevel = scan_->blankPageSkipList.items[2].id;
  ASSERT_TRUE(adjust_->RefreshBlankPageSkip());
  EXPECT_EQ(s.blankPageSkip, 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_OFFICE_BLANK_SKIP)));
}

TEST_F(OfficePages, PlainCheckBoxesSetTheMarqueesOnce) {
  StartOffice();
  HWND page = MakeAdjustPage();
  ASSERT_TRUE(page);
  ASSERT_TRUE(Marquee());
  // The starting values are remembered because the defaults are not assumed. The options are 0 or
  // 1, so 1 minus the old value is the toggled one: from 0 the first click gives 1 and the next
  // gives 0 again.
  const uint32_t unsharp = Marquee()->Adjustments.unsharpnessMask;
  const uint32_t descreening = Marquee()->Adjustments.descreening;
  EXPECT_EQ(IsDlgButtonChecked(page, IDC_OFFICE_UNSHARP_MASK), unsharp);
  Click(page, IDC_OFFICE_UNSHARP_MASK);
  EXPECT_EQ(IsDlgButtonChecked(page, IDC_OFFICE_UNSHARP_MASK), 1 - unsharp);
  EXPECT_EQ(Marquee()->Adjustments.unsharpnessMask, 1 - unsharp);
  Click(page, IDC_OFFICE_DESCREENING);
  EXPECT_EQ(Marquee()->Adjustments.descreening, 1 - descreening);
  Click(page, IDC_OFFICE_UNSHARP_MASK);
  EXPECT_EQ(Marquee()->Adjustments.unsharpnessMask, unsharp);
  // Three clicks give exactly three edits. A check box that was handled twice for each click would
  // show up here even if its final state looked right.
  EXPECT_EQ(office_->fallBacks, 3);
  // Without colour matching neither option is offered, and the marquees lose them.
  scan_->configuration.icm = 2;
  // The refresh must do more than disable the boxes: an option left set in a marquee would still
  // apply although the user could not turn it off.
  office_->controls.RefreshAdjustControls(office_->GetCurrentFrame(), 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_OFFICE_UNSHARP_MASK)));
  EXPECT_EQ(Marquee()->Adjustments.unsharpnessMask, 0u);
  EXPECT_EQ(Marquee()->Adjustments.descreening, 0u);
}

TEST_F(OfficePages, TheThresholdShownWithAdeIsNotTakenForAnEdit) {
  StartOffice();
  ModeScanSettings& s = office_->CurrentSettings();
  s.imageType = 3;  // black and white
  s.imageOptionStatus = 1;
  s.imageOptionRadio = kRadioAde;
  HWND page = MakeAdjustPage();
  ASSERT_TRUE(page);
  ASSERT_TRUE(Marquee());
  Marquee()->Adjustments.noneThreshold = 150;
  office_->fallBacks = 0;
  // Showing 110 changes the edit field's text, which raises the same notification as typing does.
  // The page has to tell the two apart, or the refresh would replace the marquee's 150 and count
  // as an edit.
  office_->controls.RefreshAdjustControls(office_->GetCurrentFrame(), 0);
  EXPECT_EQ(ControlText(page, IDC_OFFICE_THRESHOLD_EDIT), "110");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_OFFICE_THRESHOLD)));
  EXPECT_EQ(Marquee()->Adjustments.noneThreshold, 150u);
  EXPECT_EQ(office_->fallBacks, 0);
  // The user's own typing does count; an out-of-range value is clamped and written back.
  s.imageOptionStatus = 0;
  office_->controls.RefreshAdjustControls(office_->GetCurrentFrame(), 0);
  // Setting the text raises the edit's change notification and so stands for typing. The value 300
  // is clamped to 255; writing 255 back changes the text again, but the edit must still count
  // once.
  SetDlgItemTextA(page, IDC_OFFICE_THRESHOLD_EDIT, "300");
  EXPECT_EQ(Marquee()->Adjustments.noneThreshold, 255u);
  EXPECT_EQ(ControlText(page, IDC_OFFICE_THRESHOLD_EDIT), "255");
  EXPECT_EQ(office_->fallBacks, 1);
}

TEST_F(OfficePages, RetypingTheSameBrightnessOnlyClearsAutoExposure) {
  StartOffice();
  HWND page = MakeAdjustPage();
  ASSERT_TRUE(page);
  ASSERT_TRUE(Marquee());
  Marquee()->Adjustments.colorBrightness = 20;
  Marquee()->AutoExposureFlag = 1;
  Marquee()->Adjustments.autoExposureMark = 1;
  office_->controls.RefreshAdjustControls(office_->GetCurrentFrame(), 0);
  office_->fallBacks = 0;
  // The field is emptied first, as it is when a user retypes a number. Had the empty text been
  // taken as 0, brightness would have gone from 20 to 0 and back, and two edits would have been
  // counted instead of none.
  SetDlgItemTextA(page, IDC_OFFICE_BRIGHTNESS_EDIT, "");
  SetDlgItemTextA(page, IDC_OFFICE_BRIGHTNESS_EDIT, "20");
  // The flag is held twice: the adjustments' mark goes with it.
  EXPECT_EQ(Marquee()->AutoExposureFlag, 0u);
  EXPECT_EQ(Marquee()->Adjustments.autoExposureMark, 0);
  EXPECT_EQ(Marquee()->Adjustments.colorBrightness, 20);
  EXPECT_EQ(office_->fallBacks, 0);
  SetDlgItemTextA(page, IDC_OFFICE_BRIGHTNESS_EDIT, "-35");
  EXPECT_EQ(Marquee()->Adjustments.colorBrightness, -35);
  // The slider has to follow the typed number, including its sign.
  EXPECT_EQ(SendDlgItemMessageA(page, IDC_OFFICE_BRIGHTNESS, TBM_GETPOS, 0, 0), -35);
  EXPECT_EQ(office_->fallBacks, 1);
}

// With two built-in filters and a custom entry, the combo holds filters at 0 and 1, the custom
// entry at 2, the separator at 3 and the user filter at 4. Without the custom entry the separator
// moves to 2 and the user filter to 3.
TEST(OfficeFilterCombo, FilterPositionsMapToComboPositions) {
  // Two built-in filters and one user filter: the user filter follows the custom entry and the
  // separator, or only the separator where no custom entry is offered.
  struct Case {
    uint32_t position, users;
    bool custom;
    int combo;
  } cases[] = {{0, 1, true, 0},  {1, 1, true, 1},  {2, 1, true, 4},  {14, 1, true, 4},
               {14, 0, true, 0}, {2, 1, false, 3}, {1, 1, false, 1}, {14, 1, false, 3}};
  // Position 14 lies beyond the filters that exist. It maps to the only user filter, at 4 or 3,
  // and to the first entry, 0, when there is no user filter.
  for (const Case& c : cases)
    EXPECT_EQ(COfficeControls::FilterComboPosition(c.position, 2, c.users, c.custom), c.combo)
        << c.position << " " << c.users << " " << c.custom;
}

TEST_F(OfficePages, UserFiltersFollowTheCustomEntryAndARefusalKeepsTheChoice) {
  // Two built-in filters (none and red) and the user's own.
  StartOffice("[slots]\n70=0;0\n145=0xFFFF;0\n", true);
  ColorChoiceList& builtIn = scan_->dropOutChoices;
  ASSERT_EQ(builtIn.count, 2);
  ASSERT_EQ(builtIn.customFilter, 1);
  HWND page = MakeAdjustPage();
  ASSERT_TRUE(page);
  UserFilterTable& users = scan_->userDropOuts;
  ASSERT_TRUE(users.records);
  // The user's filter is written straight into the scanner object's table. The count returns to 0
  // at the end of the test, so the entry does not remain in use during teardown.
  users.count = 1;
  CopyBounded(users.records[0].name, "Red stamp");
  ModeScanSettings& s = office_->CurrentSettings();
  // The drop-out combo matters only while the image options are on and the drop-out choice is the
  // selected one, so all three settings are made before the refresh that fills it.
  s.imageType = 2;  // grey
  s.imageOptionStatus = 1;
  s.imageOptionRadio = kRadioDropOut;
  office_->controls.RefreshAdjustControls(office_->GetCurrentFrame(), 1);
  std::vector<std::string> texts = ComboTexts(page, IDC_OFFICE_DROP_OUT);
  // The two built-in filters are followed by the custom entry, the separator and one user filter,
  // which makes five entries.
  ASSERT_EQ(texts.size(), static_cast<size_t>(builtIn.count) + 3);
  EXPECT_EQ(texts[builtIn.count + 1], "-");
  EXPECT_EQ(texts[builtIn.count + 2], "Red stamp");
  Choose(page, IDC_OFFICE_DROP_OUT, builtIn.count + 2);
  // Combo position 4 is stored as filter position 2, because the custom entry and the separator
  // are not filters and are left out of the count. The identifier 65535 marks the choice as a user
  // filter.
  EXPECT_EQ(s.dropOutPosition, static_cast<uint32_t>(builtIn.count));
  EXPECT_EQ(s.dropOut, 65535u);
  EXPECT_STREQ(s.dropOutName, "Red stamp");
  uint32_t position = 0, id = 0;
  office_->GetDropOutChoice(&position, &id);
  EXPECT_EQ(position, static_cast<uint32_t>(builtIn.count));
  EXPECT_EQ(id, 65535u);
  // Long paper refuses the custom entry: the user filter stays chosen and shown.
  office_->longPaper = true;
  Choose(page, IDC_OFFICE_DROP_OUT, builtIn.count);
  EXPECT_EQ(Selection(page, IDC_OFFICE_DROP_OUT), builtIn.count + 2);
  EXPECT_EQ(s.dropOutPosition, static_cast<uint32_t>(builtIn.count));
  // Without a preview the custom entry asks for a pre-scan first; a failed one opens nothing.
  office_->longPaper = false;
  Choose(page, IDC_OFFICE_DROP_OUT, builtIn.count);
  // A count of one also shows that the earlier refusal for long paper came before any pre-scan was
  // asked for.
  EXPECT_EQ(office_->prescans, 1);
  EXPECT_EQ(Selection(page, IDC_OFFICE_DROP_OUT), builtIn.count + 2);
  users.count = 0;
}

TEST_F(OfficePages, TheOfficeWindowShowsBothPagesInItsTabs) {
  StartOffice();
  // This test uses the real office window with its own pages, alongside the small window that
  // StartOffice has already made.
  auto* office = new CDocumentDlg(nullptr, 1, 0, 0);
  BoxAnswerer answerer;
  answerer.AnswerOthersWith(IDOK);
  ASSERT_TRUE(office->Create());
  HWND window = office->GetWindow();
  ASSERT_TRUE(window);
  CDocumentPage* source = office->SourcePage();
  CDocumentPage* adjust = office->AdjustPage();
  ASSERT_TRUE(source && adjust && source->Window() && adjust->Window());
  office->SwitchPage(0);
  Screenshot(window, "office_window_source");
  EXPECT_TRUE(IsWindowVisible(source->Window()));
  office->SwitchPage(1);
  Screenshot(window, "office_window_adjust");
  EXPECT_TRUE(IsWindowVisible(adjust->Window()));
  // The pages fit the tab: no control reaches past a page's right edge.
  for (CDocumentPage* page : {source, adjust}) {
    RECT client{};
    GetClientRect(page->Window(), &client);
    for (HWND child = GetWindow(page->Window(), GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT)) {
      RECT r{};
      GetWindowRect(child, &r);
      // A window rectangle is in screen coordinates, so its two corners are mapped into the page
      // before being compared with the page's client area.
      MapWindowPoints(nullptr, page->Window(), reinterpret_cast<POINT*>(&r), 2);
      if (IsWindowVisible(child)) {
        EXPECT_LE(r.right, client.right) << GetDlgCtrlID(child);
      }
    }
  }
  // What the pages choose reaches the scan parameters.
  HWND page = source->Window();
  // The entry is looked up by its text, since its position depends on the resolutions that the
  // scanner offers. A negative result would mean that 200 is not in the list.
  int item = CBaseDlg::FindComboString(page, IDC_OFFICE_RESOLUTION, 0, "200");
  ASSERT_GE(item, 0);
  SendDlgItemMessageA(page, IDC_OFFICE_RESOLUTION, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  Notify(page, IDC_OFFICE_RESOLUTION, CBN_SELCHANGE);
  Choose(page, IDC_OFFICE_IMAGE_TYPE, 2);                    // grey
  Choose(adjust->Window(), IDC_OFFICE_EDGE_FILL, 2, false);  // black
  // The scan block is filled from the pages' settings only by this call, so it has to come after
  // the choices and before the block is read.
  office->BuildScanParameters(0);
  // Packed fields: copied out before the checks take references to them.
  const ScanBlock& block = office->Block();
  const uint32_t resolution = block.resolution;
  const uint32_t imageType = block.imageTypeId;
  const uint8_t edgeFill = block.edgeFill;
  const uint16_t edgeFillValue = block.edgeMargins.edgeFillValue;
  EXPECT_EQ(resolution, 200u);
  // The block uses its own numbering for image types: the grey that the settings hold as 2 arrives
  // here as 4.
  EXPECT_EQ(imageType, 4u);
  EXPECT_EQ(edgeFill, 1);
  EXPECT_EQ(edgeFillValue, 2);
  // The scanner is sent the resolution first; the marquees' scales follow in a real scan.
  ClearLog();
  scan_->ApplyScanSettings(&block);
  EXPECT_NE(Find(Log(), "17 3 200"), std::string::npos);
  office->Destroy();
  office->DeleteThis(1);
}

class SecondImage : public OfficePages {
 protected:
  /// Runs the second-image dialog; inspect runs on the watcher thread with the dialog.
  void Run(int button, std::function<void(HWND)> inspect) {
    // DoModal does not return until the dialog closes, so the answerer has to be ready beforehand:
    // it inspects the dialog and presses the given button while this thread is inside the call. An
    // empty inspect function only leads to the button press.
    BoxAnswerer answerer;
    answerer.Expect("Second Image", button, std::move(inspect));
    auto* dialog = new CDocumentSecImage(window_, &office_->controls, office_->Preview());
    dialog->DoModal();
    dialog->DeleteThis(1);
  }
};

TEST_F(SecondImage, CancelRestoresTheMainValuesAndOkKeepsTheEdits) {
  StartOffice();
  HWND page = MakeSourcePage();
  ASSERT_TRUE(page);
  MakeAdjustPage();
  ASSERT_TRUE(Marquee());
  office_->CurrentSettings().secondImage = 1;
  office_->CurrentSettings().controlsWindow = page;
  // Main and second brightness start with opposite values, so a dialog that failed to swap the two
  // sets back would be caught by the checks after it closes.
  Marquee()->Adjustments.colorBrightness = 10;
  SetSecondBrightness(Marquee(), -10);
  const ModeScanSettings main = office_->CurrentSettings();
  const ModeScanSettings second = office_->SecondSettings();
  // The edits are sent from the watcher thread, but SendMessage runs them on the dialog's own
  // thread and waits, so each one is finished before the next. Item 1 is grey because the list has
  // no automatic entry here.
  auto edit = [](HWND dialog) {
    // Grey at 200 dpi, and a brighter second image.
    SendDlgItemMessageA(dialog, IDC_OFFICE_IMAGE_TYPE, CB_SETCURSEL, 1, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_IMAGE_TYPE, CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_OFFICE_IMAGE_TYPE)));
    SetDlgItemTextA(dialog, IDC_OFFICE_RESOLUTION, "200");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_RESOLUTION, CBN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_OFFICE_RESOLUTION)));
    SetDlgItemTextA(dialog, IDC_OFFICE_BRIGHTNESS_EDIT, "40");
    SaveScreenshot(dialog, "office_second_image");
  };
  Run(IDCANCEL, edit);
  // The dialog works in the place of the main settings, so cancelling has to restore both sets
  // completely, along with both brightness values, and report no edit.
  EXPECT_EQ(std::memcmp(&main, &office_->CurrentSettings(), sizeof main), 0);
  EXPECT_EQ(std::memcmp(&second, &office_->SecondSettings(), sizeof second), 0);
  EXPECT_EQ(Marquee()->Adjustments.colorBrightness, 10);
  EXPECT_EQ(SecondBrightness(Marquee()), -10);
  EXPECT_EQ(office_->fallBacks, 0);

  Run(IDOK, edit);
  EXPECT_EQ(office_->SecondSettings().imageType, 2u);
  EXPECT_EQ(office_->SecondSettings().resolution, 200u);
  EXPECT_EQ(office_->CurrentSettings().imageType, main.imageType);
  EXPECT_EQ(office_->CurrentSettings().resolution, main.resolution);
  EXPECT_EQ(office_->CurrentSettings().controlsWindow, page);
  EXPECT_EQ(office_->CurrentSettings().secondImageEditing, 0);
  EXPECT_EQ(Marquee()->Adjustments.colorBrightness, 10);
  // The typed 40 belongs to the second image alone; the main brightness is still 10. The changes
  // to type, resolution and brightness together count as one edit, reported once when OK closes
  // the dialog.
  EXPECT_EQ(SecondBrightness(Marquee()), 40);
  EXPECT_EQ(office_->fallBacks, 1);

  // OK without an edit leaves the named setting alone.
  Run(IDOK, {});
  EXPECT_EQ(office_->fallBacks, 1);
}

// Black and white shows one row fewer than colour; neither leaves an empty band above the buttons.
TEST_F(SecondImage, TheButtonsFollowTheLowestRowOfEveryImageType) {
  StartOffice();
  HWND page = MakeSourcePage();
  ASSERT_TRUE(page);
  MakeAdjustPage();
  office_->CurrentSettings().secondImage = 1;
  office_->CurrentSettings().controlsWindow = page;
  struct Layout {
    int gapAbove, marginBelow, limit;
  };
  std::vector<Layout> layouts;
  // The lambda captures layouts by reference, which works because Run does not return before the
  // dialog has closed. Measurements are only collected here; the checks follow on the test's own
  // thread.
  Run(IDCANCEL, [&](HWND dialog) {
    HWND types = GetDlgItem(dialog, IDC_OFFICE_IMAGE_TYPE);
    const int count = static_cast<int>(SendMessageA(types, CB_GETCOUNT, 0, 0));
    for (int item = 0; item < count; ++item) {
      SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_OFFICE_IMAGE_TYPE, CBN_SELENDOK),
                   reinterpret_cast<LPARAM>(types));
      RECT ok{}, client{};
      GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
      GetClientRect(dialog, &client);
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&ok), 2);
      int lowest = 0;
      for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        // The buttons at the bottom are left out, as they are what gets measured against the
        // lowest remaining row. Hidden rows are left out next, because they keep their old
        // position and would hide a gap.
        if (id == IDOK || id == IDCANCEL || id == IDC_OFFICE_SECOND_HELP) continue;
        if (!IsWindowVisible(child)) continue;
        RECT box{};
        GetWindowRect(child, &box);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
        lowest = std::max(lowest, static_cast<int>(box.bottom));
      }
      // The limit of 12 vertical dialog units is converted to pixels by the dialog itself, so the
      // check holds for different font sizes.
      RECT limit{0, 0, 0, 12};  // dialog units
      MapDialogRect(dialog, &limit);
      layouts.push_back({ok.top - lowest, client.bottom - ok.bottom, limit.bottom});
    }
  });
  // At least two image types must have been measured; with an empty list the loop below would pass
  // without checking anything.
  ASSERT_GE(layouts.size(), 2u);
  for (const Layout& layout : layouts) {
    EXPECT_GT(layout.gapAbove, 0);
    EXPECT_LE(layout.gapAbove, layout.limit);
    EXPECT_GT(layout.marginBelow, 0);
    EXPECT_LE(layout.marginBelow, layout.limit);
  }
}

TEST_F(SecondImage, ADialogThatCannotOpenSwapsTheMainValuesBack) {
  StartOffice();
  ASSERT_TRUE(Marquee());
  office_->CurrentSettings().secondImage = 1;
  Marquee()->Adjustments.colorBrightness = 10;
  SetSecondBrightness(Marquee(), -10);
  const ModeScanSettings main = office_->CurrentSettings();
  // The picture library holds no dialog templates.
  g_ResInstance = pictures_.Get();
  // The main and second values are exchanged for the dialog's use before its window exists. When
  // the template is not found, DoModal returns false and no button handler can undo the exchange,
  // so it has to be undone on this path too.
  auto* dialog = new CDocumentSecImage(window_, &office_->controls, office_->Preview());
  EXPECT_FALSE(dialog->DoModal());
  dialog->DeleteThis(1);
  // The real resource library is put back before the checks, so teardown again runs with the usual
  // one.
  g_ResInstance = resources_.Get();
  EXPECT_EQ(std::memcmp(&main, &office_->CurrentSettings(), sizeof main), 0);
  EXPECT_EQ(Marquee()->Adjustments.colorBrightness, 10);
  EXPECT_EQ(SecondBrightness(Marquee()), -10);
}

}  // namespace
