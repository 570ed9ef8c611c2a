// Scans from the virtual scanner: the wake-up event, the image events in their order, the pixels
// and sizes that arrive, cancel, jam and the second image.

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "end_to_end/dist.h"
#include "scanning/scanner_fixture.h"
#include "support/windows_under_test.h"
#include "vkui/scan_parameters.h"

namespace {
// What a scan's callback saw.
struct Received {
  std::vector<uint8_t> pixels;  // every row of the first image, when keepPixels
  bool keepPixels = false;
  std::vector<uint32_t> events;
  // One entry for each image, so a size of 1 means that the first image is the current one.
  std::vector<ScanImageRecord> headers;
  std::vector<uint32_t> paletteCounts;
  std::vector<uint8_t> firstRow;  // of the first image
  uint32_t rows = 0;
  bool endSuccess = false;
  bool endNull = false;
  // Bands count from 0, so -1 matches none and the scan runs through.
  int cancelAtBand = -1;  // answer false to this band
  int bands = 0;
};
// The callback gets no pointer of the test's own, so it finds its record here. SetUp sets it
// before a scan can start and TearDown clears it.
Received* g_received = nullptr;

// Pumps messages, offering each to the scanner first as the message loop does, until the scanner
// reports the event or the time is up. WaitUntil would dispatch the scanner's messages itself.
bool WaitForScannerEvent(uint16_t wanted) {
  // The unsigned difference stays right even when the tick count wraps to 0 during the wait.
  DWORD start = GetTickCount();
  while (GetTickCount() - start < 5000) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TW_EVENT event{&message, 0};
      // A scanner event other than the wanted one does not end the wait; its message is dispatched
      // like any other and the loop goes on.
      if (g_ScannerIF->ProcessMessage(&event) == TWRC_DSEVENT && event.TWMessage == wanted)
        return true;
      DispatchMessageA(&message);
    }
    Sleep(10);
  }
  return false;
}

// Records what each event brings. The meaning of the two pointers depends on the event: header and
// palette, pixels and band record, or success flag and a second pointer at the end. Returning 0
// cancels the scan, and only a band does so here.
uint8_t WINAPI Receive(uint32_t event, void* first, void* second) {
  Received& r = *g_received;
  r.events.push_back(event);
  switch (event) {
    case kEventImageHeader:
      r.headers.push_back(*static_cast<ScanImageRecord*>(first));
      // An image without a palette counts as 0 colours, which keeps paletteCounts in step with
      // headers.
      r.paletteCounts.push_back(second ? static_cast<WriterPalette*>(second)->colorCount : 0);
      return 1;
    case kEventBand: {
      const ScanBandRecord* band = static_cast<const ScanBandRecord*>(second);
      // Bands of later images are still counted for cancelling, but leave the pixels, rows and
      // first row of the first image untouched.
      if (r.headers.size() == 1) {
        if (r.keepPixels)
          r.pixels.insert(r.pixels.end(), static_cast<uint8_t*>(first),
                          static_cast<uint8_t*>(first) + band->byteCount);
        if (band->yOffset == 0)
          r.firstRow.assign(static_cast<uint8_t*>(first),
                            static_cast<uint8_t*>(first) + band->bytesPerRow);
        r.rows += band->rows;
      }
      // The comparison uses the count before the increment: with cancelAtBand 0 the very first
      // band is refused. The count runs on across images.
      return r.bands++ == r.cancelAtBand ? 0 : 1;
    }
    case kEventScanEnd:
      r.endNull = first == nullptr && second == nullptr;
      // The null test on first must come before the read through it, because a cancelled scan ends
      // with two null pointers.
      r.endSuccess = first && *static_cast<uint8_t*>(first) == 1 && second;
      return 1;
    default:
      return 1;
  }
}

class VirtualScannerTest : public ScannerTest {
 protected:
  // Later tests assign a fresh Received to received_ within a loop; its address stays the same, so
  // this pointer remains good.
  void SetUp() override { g_received = &received_; }
  void TearDown() override { g_received = nullptr; }

  // Sets the area and resolution of a colour scan on the current source.
  void Prepare(double right, double bottom, double dpi, double scale = 1.0) {
    // The sides are in inches, and the output size is side times dpi times scale: 1.0 at 50 dpi
    // and scale 2 gives 100 pixels. A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    AreaRecord area{0, 0, right, bottom};
    RangeRecord resolution{};
    resolution.defaultValue = dpi;
    RangeRecord scaling{};
    scaling.defaultValue = scale;
    ASSERT_TRUE(g_ScannerIF->ScanArea(kIifSet, &area, 0));
    ASSERT_TRUE(g_ScannerIF->XResolution(kIifSet, &resolution));
    ASSERT_TRUE(g_ScannerIF->YResolution(kIifSet, &resolution));
    ASSERT_TRUE(g_ScannerIF->XScaling(kIifSet, &scaling));
    ASSERT_TRUE(g_ScannerIF->YScaling(kIifSet, &scaling));
    ASSERT_TRUE(g_ScannerIF->ImageType(kIifSet, kImageColor24));
  }

  // Starts a scan and waits for the transfer-ready event, as the message loop would.
  bool StartAndWait() {
    // The window has no visible style and serves only as the owner handed to StartScan. It lives
    // until the wait for the ready event is over.
    HWND window =
        CreateWindowA("STATIC", "owner", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    if (!g_ScannerIF->StartScan(window, &Receive)) return false;
    bool ready = WaitForScannerEvent(MSG_XFERREADY);
    DestroyWindow(window);
    return ready;
  }

  // A 50 dpi pre-scan of the whole area of the document type and source, through the scan
  // object as the preview sends it.
  ::testing::AssertionResult Prescan(uint32_t documentType, uint32_t source, const double* area) {
    // Zeroed, so the area starts at the top left corner. The incoming area holds width and height,
    // which go into the right and bottom places 2 and 3.
    ScanBlock block{};
    block.passMarker = 1;
    block.documentTypeId = documentType;
    block.documentSourceId = source;
    block.resolution = 50;
    block.area[2] = area[0];
    block.area[3] = area[1];
    // The settings must be accepted before the scan starts, and the caller must have made scan_
    // through Start or StartIn. A refusal reports the program error, so it can be told from a
    // failed transfer.
    if (!scan_->ApplyPreviewSettings(&block))
      return ::testing::AssertionFailure() << "refused with " << scan_->lastError;
    if (!StartAndWait() || !g_ScannerIF->Transfer())
      return ::testing::AssertionFailure() << "no transfer";
    return ::testing::AssertionSuccess();
  }

  Received received_;
};

TEST_F(VirtualScannerTest, ScanDeliversThePaperInBandsWithItsEvents) {
  WritePicture("glass.bmp", 200, 100, RGB(0, 0, 255));
  ASSERT_TRUE(Connect("flatbed"));
  // An empty poll is never the scanner's event.
  MSG empty{};
  TW_EVENT poll{&empty, 0};
  EXPECT_EQ(g_ScannerIF->ProcessMessage(&poll), TWRC_NOTDSEVENT);

  Prepare(1.0, 0.5, 50, 2.0);  // 100 dpi output of a 100 dpi picture
  ASSERT_TRUE(StartAndWait());
  EXPECT_TRUE(received_.events.empty());  // the events come inside Transfer
  ASSERT_TRUE(g_ScannerIF->Transfer());
  const std::vector<uint32_t>& events = received_.events;
  // Page begin, header, one band, image end and scan end make five; the fixed indices below rely
  // on that minimum.
  ASSERT_GE(events.size(), 5u);
  EXPECT_EQ(events[0], kEventPageBegin);
  EXPECT_EQ(events[1], kEventImageHeader);
  EXPECT_EQ(events[2], kEventBand);
  EXPECT_EQ(events[events.size() - 2], kEventImageEnd);
  EXPECT_EQ(events.back(), kEventScanEnd);
  EXPECT_TRUE(received_.endSuccess);
  ASSERT_EQ(received_.headers.size(), 1u);
  // 1.0 inch at 50 dpi and scale 2 is 100 pixels, and 0.5 inch is 50.
  EXPECT_EQ(received_.headers[0].width, 100u);
  EXPECT_EQ(received_.headers[0].height, 50u);
  EXPECT_EQ(received_.headers[0].bitsPerPixel, 24u);
  EXPECT_EQ(received_.rows, 50u);
  ASSERT_GE(received_.firstRow.size(), 6u);
  EXPECT_EQ(received_.firstRow[0], 255);  // the red top-left pixel, red first
  EXPECT_EQ(received_.firstRow[2], 0);
  EXPECT_EQ(received_.firstRow[5], 255);  // then blue
}

TEST_F(VirtualScannerTest, QuarterTurnSwapsTheSidesAndGreyHasAPalette) {
  WritePicture("glass.bmp", 200, 100, RGB(0, 0, 255));
  ASSERT_TRUE(Connect("flatbed"));
  Prepare(1.0, 0.5, 100);
  // Unturned, the area would be 100 by 50 pixels; the quarter turn makes it 50 by 100.
  ASSERT_TRUE(g_ScannerIF->Rotation(kIifSet, 1));
  ASSERT_TRUE(g_ScannerIF->ImageType(kIifSet, kImageGrey8));
  ASSERT_TRUE(StartAndWait());
  ASSERT_TRUE(g_ScannerIF->Transfer());
  ASSERT_EQ(received_.headers.size(), 1u);
  EXPECT_EQ(received_.headers[0].width, 50u);
  EXPECT_EQ(received_.headers[0].height, 100u);
  EXPECT_EQ(received_.paletteCounts[0], 256u);
  // Turned clockwise, the red corner is now the top right.
  ASSERT_GE(received_.firstRow.size(), 50u);
  // Pixel 49 is the last of the 50-pixel row. Pure red turns into a lighter grey than pure blue,
  // so the two ends tell a clockwise turn from the other one.
  EXPECT_GT(received_.firstRow[49], received_.firstRow[0]);
}

TEST_F(VirtualScannerTest, CancelledBandEndsTheScanWithoutPointers) {
  WritePicture("glass.bmp", 850, 1170, RGB(200, 200, 200));
  ASSERT_TRUE(Connect("flatbed"));
  // The area covers the whole picture: 8.5 by 11.7 inches at 100 dpi are its 850 by 1170 pixels.
  Prepare(8.5, 11.7, 100);
  received_.cancelAtBand = 0;
  ASSERT_TRUE(StartAndWait());
  // Refusing the first band makes Transfer fail, yet the scan end event still arrives, so a
  // receiver can rely on it for clearing up.
  EXPECT_FALSE(g_ScannerIF->Transfer());
  EXPECT_EQ(received_.events.back(), kEventScanEnd);
  EXPECT_TRUE(received_.endNull);
}

TEST_F(VirtualScannerTest, FeederScansEveryPageAndJams) {
  TempFolder::MakeFolder(folder_ / "feeder");
  WritePicture("feeder\\1.bmp", 100, 100, RGB(255, 255, 255));
  WritePicture("feeder\\2.bmp", 100, 100, RGB(255, 255, 255));
  WritePicture("feeder\\3.bmp", 100, 100, RGB(255, 255, 255));
  // Three sheets lie in the feeder and the jam is set for the third, so two whole pages must come
  // through first.
  ASSERT_TRUE(Connect("feeder-only", "[feeder]\njam=3\n"));
  ASSERT_TRUE(g_ScannerIF->DocumentSource(kIifSet, kSourceFeeder));
  uint32_t pages = 0;
  ASSERT_TRUE(g_ScannerIF->Capability128(kIifGet, &pages));
  EXPECT_EQ(pages, 3u);
  Prepare(1, 1, 50);
  ASSERT_TRUE(StartAndWait());
  // One Transfer call runs through the stack: the two good pages arrive during the same call that
  // then fails.
  EXPECT_FALSE(g_ScannerIF->Transfer());
  EXPECT_EQ(received_.headers.size(), 2u);  // the third sheet jammed
  EXPECT_EQ(g_ScannerIF->GetLastDeviceError(), 120u);
  EXPECT_FALSE(received_.endSuccess);
}

TEST_F(VirtualScannerTest, SecondImageIsWrappedInBusyEvents) {
  WritePicture("glass.bmp", 100, 100, RGB(10, 200, 10));
  ASSERT_TRUE(Connect("flatbed"));
  Prepare(1, 1, 50);
  uint8_t on = 1;
  ASSERT_TRUE(g_ScannerIF->SecondImage(kIifSet, &on));
  SecondImageRecord record{};
  // The second image gets a type of its own; the first keeps the 24-bit colour that Prepare set.
  record.imageTypeId = kImageGrey8;
  ASSERT_TRUE(g_ScannerIF->SecondImageParameters(kIifSet, &record));
  ASSERT_TRUE(StartAndWait());
  ASSERT_TRUE(g_ScannerIF->Transfer());
  // The number of bands depends on how the rows are divided, so they are dropped and only the
  // frame of events is compared.
  std::vector<uint32_t> outline;
  for (uint32_t event : received_.events)
    if (event != kEventBand) outline.push_back(event);
  // The run 16, 0, 2 comes once for each image, led by 18 for the first and 19 for the second; 3
  // comes once after both, and 20 and 21 enclose the whole.
  EXPECT_EQ(outline, (std::vector<uint32_t>{20, 18, 16, 0, 2, 19, 16, 0, 2, 3, 21}));
  ASSERT_EQ(received_.headers.size(), 2u);
  EXPECT_EQ(received_.headers[0].bitsPerPixel, 24u);
  EXPECT_EQ(received_.headers[1].bitsPerPixel, 8u);
}

TEST_F(VirtualScannerTest, BlackAndWhiteFollowsTheHalftone) {
  WritePicture("glass.bmp", 200, 200, RGB(128, 128, 128));
  struct Case {
    const char* halftone;
    int minimumWhite;  // in percent of the first row's pixels, past the red corner
    int maximumWhite;
  };
  // On an even grey of 128, no halftone gives a fully white row, while the two patterns must mix
  // black and white; the wide range from 30 to 70 percent allows for their different textures.
  const Case cases[] = {{"None", 100, 100}, {"Error diffusion", 30, 70}, {"Dither A", 30, 70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.halftone);
    // Without a fresh record the second case would find two headers, and firstRow would still be
    // that of the first case.
    received_ = Received{};
    ASSERT_TRUE(Connect("flatbed"));
    Prepare(2, 2, 100);
    ASSERT_TRUE(g_ScannerIF->ImageType(kIifSet, kImageBlackWhite));
    char name[34] = {};
    std::strcpy(name, c.halftone);
    ASSERT_TRUE(g_ScannerIF->HalftonePattern(kIifSet, name));
    ASSERT_TRUE(StartAndWait());
    ASSERT_TRUE(g_ScannerIF->Transfer());
    ASSERT_EQ(received_.headers.size(), 1u);
    EXPECT_EQ(received_.headers[0].bitsPerPixel, 1u);
    int white = 0;
    // Eight pixels share a byte, the leftmost in the highest bit: x = 8 is bit 7 of byte 1.
    // Starting there skips the byte with the red corner and leaves 192 pixels.
    for (int x = 8; x < 200; ++x) white += (received_.firstRow[x / 8] >> (7 - x % 8)) & 1;
    // Integer percent: 96 white pixels of 192 give 50.
    EXPECT_GE(white * 100 / 192, c.minimumWhite);
    EXPECT_LE(white * 100 / 192, c.maximumWhite);
  }
}

TEST_F(VirtualScannerTest, HostedScanWritesTheImageForTheHost) {
  WritePicture("glass.bmp", 100, 100, RGB(0, 128, 0));
  TempFolder::MakeFolder(folder_ / "host");
  // The slash binds tighter than the plus signs, so the folder path is formed first and then put
  // into the setting. host_output still belongs to [scanner], as [events] opens only after it.
  ASSERT_TRUE(Connect("flatbed", "host_output=" + folder_ / "host" + "\n[events]\nclose=2\n"));
  Prepare(1, 1, 50);
  // With neither window nor callback there is no ready event to wait for here; Transfer follows at
  // once and the image goes to the host folder.
  ASSERT_TRUE(g_ScannerIF->StartScan(nullptr, nullptr));
  ASSERT_TRUE(g_ScannerIF->Transfer());
  std::string bitmap = TempFolder::ReadFile(folder_ / "host\\image1.bmp");
  // The file and info headers take 14 and 40 bytes, so more than 54 means that pixels follow.
  ASSERT_GT(bitmap.size(), 54u);
  EXPECT_EQ(bitmap.substr(0, 2), "BM");
  // The second close-request poll asks the user interface to close.
  TW_EVENT event{nullptr, kIifCloseRequestPoll};
  ASSERT_TRUE(g_ScannerIF->GetCloseRequest(kIifSet, &event));
  // The first poll leaves the code as it was; with close=2 only the next one replaces it with the
  // close request.
  EXPECT_EQ(event.TWMessage, kIifCloseRequestPoll);
  ASSERT_TRUE(g_ScannerIF->GetCloseRequest(kIifSet, &event));
  EXPECT_EQ(event.TWMessage, MSG_CLOSEDSREQ);
}

// Writes a received 24-bit image as a bitmap file of the test output, for a person to look at.
void SaveImage(const ScanImageRecord& info, const std::vector<uint8_t>& rows,
               const std::string& name) {
  char folder[MAX_PATH] = {};
  // Without the variable nothing is written, and the test's result is the same either way.
  if (!GetEnvironmentVariableA("ORVEX_TEST_OUTPUT", folder, MAX_PATH)) return;
  std::string path = folder;
  // A path in Unix form is turned into one on drive Z, where Wine shows the root: "/tmp/out"
  // becomes "Z:\tmp\out".
  if (path.front() == '/') {
    path = "Z:" + path;
    for (char& c : path)
      if (c == '/') c = '\\';
  }
  // The result is not looked at, since the folder usually exists after the first image. Only the
  // last folder of the path is created.
  CreateDirectoryA(path.c_str(), nullptr);
  path += "\\" + name + ".bmp";
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = static_cast<LONG>(info.width);
  // A negative height marks the rows as running from the top down, the order in which the scanner
  // delivers them.
  header.biHeight = -static_cast<LONG>(info.height);
  header.biPlanes = 1;
  header.biBitCount = 24;
  // Stored low byte first, this gives the letters "BM" that open a bitmap file.
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(rows.size());
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
  std::string pixels(rows.begin(), rows.end());
  // Rows are padded to a multiple of four bytes: 10 pixels need 30 bytes and take 32. The rows
  // passed in must already have this padding and cover the full height, since the loop below
  // indexes them without a check.
  const uint32_t stride = (info.width * 24 + 31) / 32 * 4;
  // The scanner sends red first and a bitmap stores blue first, so the outer two bytes of each
  // pixel change places; green and the padding stay.
  for (uint32_t y = 0; y < info.height; ++y)
    for (uint32_t x = 0; x < info.width; ++x)
      std::swap(pixels[y * stride + x * 3], pixels[y * stride + x * 3 + 2]);
  bytes += pixels;
  TempFolder::WriteFile(path, bytes);
}

TEST_F(VirtualScannerTest, SampleScannersPreviewTheirOriginals) {
  struct Case {
    const char* model;
    uint32_t sourceId;
    uint32_t documentType;
  };
  const Case cases[] = {{"flatbed", 0, 0},
                        {"film", 0, 1},
                        {"feeder", 2, 0},
                        {"feeder-only", 1, 0},
                        {"photo-feeder", 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    received_ = Received{};
    // Must follow the reset above, which turns it off again.
    received_.keepPixels = true;
    ASSERT_TRUE(StartIn(DistFolder() + "scanners\\" + c.model));
    ASSERT_TRUE(scan_->BuildSourceList(kModeProfessional));
    // Gives width and height in inches, or null for a pair of document type and source that the
    // scanner does not offer.
    const double* area = scan_->GetMaxScanArea(c.documentType, c.sourceId, 0);
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(Prescan(c.documentType, c.sourceId, area));
    ASSERT_FALSE(received_.headers.empty());
    const ScanImageRecord& info = received_.headers[0];
    const uint32_t bytesPerRow = (info.width * 24 + 31) / 32 * 4;
    // Prescan works at 50 dpi, so a width of 2.4 inches must arrive as 120 pixels. Rounding keeps
    // an inexact product from losing a pixel.
    EXPECT_EQ(info.width, static_cast<uint32_t>(std::lround(area[0] * 50)));
    // The originals are drawn: a good part of the preview is not the white lid.
    size_t coloured = 0;
    for (uint32_t y = 0; y < info.height; ++y)
      for (uint32_t x = 0; x < info.width; ++x) {
        const uint8_t* p = received_.pixels.data() + y * bytesPerRow + x * 3;
        // White adds up to 765; a sum below 600 counts as drawn, which leaves room for a lid that
        // is not perfectly white.
        if (p[0] + p[1] + p[2] < 600) ++coloured;
      }
    // Twenty times the count must exceed the total, so more than 5 percent of the pixels are
    // drawn: of 10000 pixels, at least 501.
    EXPECT_GT(coloured * 20, static_cast<size_t>(info.width) * info.height) << coloured;
    std::vector<uint8_t> rows;
    // Copies exactly the height that the header states, which is what SaveImage expects.
    for (uint32_t y = 0; y < info.height; ++y) {
      const uint8_t* row = received_.pixels.data() + y * bytesPerRow;
      rows.insert(rows.end(), row, row + bytesPerRow);
    }
    SaveImage(info, rows, std::string("sample-") + c.model);
  }
}

TEST_F(VirtualScannerTest, SlotsTheTableLacksTakeTheirFormFromTheSettings) {
  // Each line gives a slot its value, and a prefix such as "area:" or "number:" names its form.
  // Without a prefix, 161=1 is read back as a single byte.
  ASSERT_TRUE(Connect("flatbed", "[slots]\n124=area:0,0,8.27,11.69\n45=number:7\n161=1\n"));
  AreaRecord measured{};
  ASSERT_TRUE(g_ScannerIF->Capability124(kIifGet, &measured));
  // The four numbers fill left, top, right and bottom in turn, so the third is the right edge.
  EXPECT_DOUBLE_EQ(measured.right, 8.27);
  uint32_t value = 0;
  ASSERT_TRUE(g_ScannerIF->Capability45(kIifList, &value));
  EXPECT_EQ(value, 7u);
  uint8_t busy = 0;
  ASSERT_TRUE(g_ScannerIF->GetBusy(kIifList, &busy));
  EXPECT_EQ(busy, 1);
  // Slot 158 has no line in the settings, so it stays refused, and the error says that it is not
  // supported.
  EXPECT_FALSE(g_ScannerIF->Capability158(kIifList, &value));
  EXPECT_EQ(g_ScannerIF->GetLastError(), kIifErrorNotSupported);
}

TEST_F(VirtualScannerTest, CompressedTransferReadsOnlyItsByte) {
  ASSERT_TRUE(Connect("flatbed"));
  // The byte after the switch belongs to someone else.
  uint8_t bytes[4] = {1, 0xAA, 0xAA, 0xAA};
  // Drops the calls made while connecting, so only the two below can appear.
  ClearLog();
  ASSERT_TRUE(g_ScannerIF->CompressionTransfer(kIifSet, bytes));
  bytes[0] = 0;
  ASSERT_TRUE(g_ScannerIF->CompressionTransfer(kIifSet, bytes));
  // The last number is the value the scanner read. Had it taken four bytes, the first line would
  // end in 2863311361 (0xAAAAAA01) in place of 1.
  EXPECT_EQ(LinesOf(Log(), 153), (std::vector<std::string>{"153 3 1", "153 3 0"}));
}

TEST_F(VirtualScannerTest, UnreadablePaperIsReportedByTheScannerItself) {
  // The scanner names the picture it cannot read, and answers the error by which the user
  // interface knows that the user has been told (and shows no box of its own).
  TempFolder::WriteFile(folder_ / "glass.png", "not a picture");
  std::string said;
  BoxAnswerer answerer;
  // The answer must be arranged before Connect, because the box appears inside that call and holds
  // it up until someone presses OK. The text is copied while the box is still open.
  answerer.Expect("glass.png", IDOK, [&](HWND box) { said = BoxText(box); });
  EXPECT_FALSE(Connect("flatbed"));
  // Connect leaves g_ScannerIF in place when it fails, which makes this question possible.
  EXPECT_EQ(g_ScannerIF->GetLastError(), kIifError107);
  EXPECT_NE(said.find("cannot read"), std::string::npos) << said;
}

TEST_F(VirtualScannerTest, ButtonPressArrivesAsTheScannerEvent) {
  ASSERT_TRUE(Connect("flatbed", "[events]\nbutton=50\n"));
  // No scan is started: an open connection and a running message loop are enough for the press to
  // arrive.
  bool pressed = WaitForScannerEvent(kIifButtonPressed);
  EXPECT_TRUE(pressed);
}
TEST_F(VirtualScannerTest, TonesMatrixAndMirrorReachThePixels) {
  // A picture of one colour at the scan's own resolution, its top-left pixel red.
  WritePicture("glass.bmp", 40, 4, RGB(200, 100, 50));
  uint8_t invert[768];
  // Three tables of 256 entries follow one another, one for each colour, and each falls from 255
  // to 0. The colour 200, 100, 50 thus becomes 55, 155, 205.
  for (int i = 0; i < 768; ++i) invert[i] = static_cast<uint8_t>(255 - i % 256);
  // Each row of three makes one output colour; the first, 0 0 1, takes red from blue. The matrix
  // is symmetric, so reading it by columns would give the same result.
  ColorMatrixRecord swap{{0, 0, 1, 0, 1, 0, 1, 0, 0}};  // red and blue change places
  struct Case {
    const char* name;
    bool tables, matrix, mirror;
    uint8_t middle[3];  // a pixel of the colour, red first
  };
  const Case cases[] = {{"plain", false, false, false, {200, 100, 50}},
                        {"tone tables", true, false, false, {55, 155, 205}},
                        {"colour matrix", false, true, false, {50, 100, 200}},
                        {"mirror", false, false, true, {200, 100, 50}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    received_ = Received{};
    ASSERT_TRUE(Connect("flatbed", "dpi=100\n"));
    // 0.4 by 0.04 inch at 100 dpi is 40 by 4 pixels, the picture's own size, so no pixel is
    // blended with a neighbour.
    Prepare(0.4, 0.04, 100);
    if (c.tables) {
      ASSERT_TRUE(g_ScannerIF->Capability49(kIifSet, 1));
      ASSERT_TRUE(g_ScannerIF->ToneTables(kIifSet, invert));
    }
    if (c.matrix) {
      ASSERT_TRUE(g_ScannerIF->ColorCorrection(kIifSet, 2));
      ASSERT_TRUE(g_ScannerIF->ColorMatrix(kIifSet, &swap));
    }
    uint8_t on = 1;
    if (c.mirror) {
      ASSERT_TRUE(g_ScannerIF->Capability10(kIifSet, &on));
    }
    ASSERT_TRUE(StartAndWait());
    ASSERT_TRUE(g_ScannerIF->Transfer());
    ASSERT_EQ(received_.headers.size(), 1u);
    ASSERT_EQ(received_.headers[0].width, 40u);
    // 40 pixels of three bytes; the reads below reach up to the last of them.
    ASSERT_GE(received_.firstRow.size(), 120u);
    const uint8_t* row = received_.firstRow.data();
    // Pixel 20 lies far from both ends, so the red corner cannot touch it whichever way the row
    // runs.
    EXPECT_EQ(std::vector<uint8_t>(row + 20 * 3, row + 21 * 3),
              std::vector<uint8_t>(c.middle, c.middle + 3));
    // The red corner stands at the right of a mirrored image.
    const uint8_t* corner = c.mirror ? row + 39 * 3 : row;
    const uint8_t* other = c.mirror ? row : row + 39 * 3;
    // The corner need only differ from the rest, as the tables and the matrix change red as well:
    // inverted it is 0, 255, 255, and with the matrix it is blue.
    EXPECT_NE(std::vector<uint8_t>(corner, corner + 3), std::vector<uint8_t>(other, other + 3));
    EXPECT_EQ(std::vector<uint8_t>(other, other + 3), std::vector<uint8_t>(c.middle, c.middle + 3));
  }
}

// A scanner that reports a film holder takes the holder's sources, so that its area can be read
// and previewed; without the holder they stay refused.
TEST_F(VirtualScannerTest, AFilmHolderOffersItsOwnSources) {
  WritePicture("film.bmp", 240, 900, RGB(0, 200, 0));
  for (bool holder : {true, false}) {
    SCOPED_TRACE(holder ? "holder" : "no holder");
    received_ = Received{};
    // Only the value of slot 101 differs between the two rounds, so it alone decides whether the
    // holder's sources are offered.
    ASSERT_TRUE(Start("film", std::string("dpi=100\n[slots]\n97=1\n101=") + (holder ? "1" : "0")));
    const double* area = scan_->GetMaxScanArea(3, 0, 0);
    if (!holder) {
      EXPECT_EQ(area, nullptr);
      // The refusal must come from the scanner too, not only from the missing area.
      EXPECT_FALSE(g_ScannerIF->DocumentSource(kIifSet, kSourceFilmHolder | 3));
      continue;
    }
    ASSERT_NE(area, nullptr);
    // 240 by 900 pixels at 100 dpi are 2.4 by 9 inches.
    EXPECT_DOUBLE_EQ(area[0], 2.4);
    EXPECT_DOUBLE_EQ(area[1], 9);
    // A reset must not forget the holder: its source is accepted again afterwards, and the
    // pre-scan builds on that.
    ASSERT_TRUE(g_ScannerIF->ResetParameters());
    ASSERT_TRUE(g_ScannerIF->DocumentSource(kIifSet, kSourceFilmHolder | 3)) << "kept by a reset";
    ASSERT_TRUE(Prescan(3, 0, area));
    ASSERT_EQ(received_.headers.size(), 1u);
    // At the 50 dpi of the pre-scan, 2.4 by 9 inches give 120 by 450 pixels.
    EXPECT_EQ(received_.headers[0].width, 120u);
    EXPECT_EQ(received_.headers[0].height, 450u);
  }
}

// A pre-scan sends no tables, matrix or brightness: the reset before it must leave none of the last
// scan's behind.
TEST_F(VirtualScannerTest, AResetLeavesNoAdjustmentOfTheLastScan) {
  WritePicture("glass.bmp", 40, 4, RGB(200, 100, 50));
  ASSERT_TRUE(Connect("flatbed", "dpi=100\n"));
  uint8_t invert[768];
  for (int i = 0; i < 768; ++i) invert[i] = static_cast<uint8_t>(255 - i % 256);
  ColorMatrixRecord swap{{0, 0, 1, 0, 1, 0, 1, 0, 0}};
  RangeRecord brighter{};
  brighter.defaultValue = 500;
  // The area is set before the reset and not sent again; the size check further down makes sure
  // that at least 40 pixels arrive.
  Prepare(0.4, 0.04, 100);
  ASSERT_TRUE(g_ScannerIF->Capability49(kIifSet, 1));
  ASSERT_TRUE(g_ScannerIF->ToneTables(kIifSet, invert));
  ASSERT_TRUE(g_ScannerIF->ColorCorrection(kIifSet, 2));
  ASSERT_TRUE(g_ScannerIF->ColorMatrix(kIifSet, &swap));
  ASSERT_TRUE(g_ScannerIF->Brightness(kIifSet, &brighter));
  ASSERT_TRUE(g_ScannerIF->Contrast(kIifSet, &brighter));
  // Every adjustment above was accepted, so a plain picture below can only come from this call
  // having undone them.
  ASSERT_TRUE(g_ScannerIF->ResetParameters());
  ASSERT_TRUE(StartAndWait());
  ASSERT_TRUE(g_ScannerIF->Transfer());
  ASSERT_GE(received_.firstRow.size(), 120u);
  const uint8_t* middle = received_.firstRow.data() + 20 * 3;
  // The picture's own colour. A matrix left behind alone would give 50, 100, 200, and tone tables
  // alone 55, 155, 205.
  EXPECT_EQ(std::vector<uint8_t>(middle, middle + 3), (std::vector<uint8_t>{200, 100, 50}));
}

}  // namespace
