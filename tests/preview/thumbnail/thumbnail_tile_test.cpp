// A tile of the thumbnail view: its shrunk picture, its work file, turning and mirroring.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/bounded_text.h"
#include "preview/marquee/marq_ctl.h"
#include "preview/thumbnail/thumbnail_view.h"
#include "scanning/scan_inf.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"

namespace {

/// A 24-bit frame image of w x h pixels in movable memory.
HGLOBAL FrameImage(int w, int h) {
  // Each row is padded to a multiple of 4 bytes, as a bitmap requires. For w = 5, the 15 bytes of
  // pixels need 120 bits; (120 + 31) / 32 gives 4 words, so the row takes 16 bytes.
  size_t stride = static_cast<size_t>((w * 24 + 31) / 32 * 4);
  // The 40 bytes are the bitmap header. A 24-bit image has no palette, so the pixels start right
  // behind it. The caller owns the block and must free it.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + stride * h);
  auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
  header->biSize = 40;
  header->biWidth = w;
  header->biHeight = h;
  header->biPlanes = 1;
  header->biBitCount = 24;
  header->biSizeImage = static_cast<DWORD>(stride * h);
  std::memset(reinterpret_cast<uint8_t*>(header) + 40, 90, stride * h);
  GlobalUnlock(block);
  return block;
}

// The tile works through the global scan object and a dialog button, so the fixture supplies both:
// a CScanInf whose work folder is a temporary one, and a popup window holding button 10000. The
// tile itself belongs to the test, which must delete it before the window goes.
class ThumbnailTile : public ::testing::Test {
 protected:
  void SetUp() override {
    scan_ = new CScanInf();
    g_ScanInf = scan_;
    std::string work = folder_.Path();
    // The work folder is stored without its closing backslash.
    if (!work.empty() && work.back() == '\\') work.pop_back();
    CopyBounded(scan_->configuration.workFolder, work);
    holder_ = CreateWindowExA(0, "STATIC", "tile holder", WS_POPUP, 0, 0, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
    // A failure here skips the test body, but TearDown still runs.
    ASSERT_NE(holder_, nullptr) << GetLastError();
    CreateWindowExA(0, "BUTTON", "", WS_CHILD | BS_OWNERDRAW, 10, 10, 128, 128, holder_,
                    reinterpret_cast<HMENU>(10000), nullptr, nullptr);
  }
  void TearDown() override {
    DestroyWindow(holder_);
    // The global pointer is cleared before the object goes, so it never points at a deleted one.
    g_ScanInf = nullptr;
    scan_->DeleteThis(1);
  }
  // The tile is returned even when Init fails, and the outcome is kept in initResult_. The test
  // can then assert on it in its own body and still has a tile to delete.
  CThumbnailView* MakeTile(uint32_t number, int w, int h) {
    auto* tile = new CThumbnailView(nullptr);
    tile->SetControls(holder_, 10000, 0, 0, 0, RECT{5, 5, 155, 170});
    DetectionArea area{};
    area.imageWidth = static_cast<uint32_t>(w);
    area.imageHeight = static_cast<uint32_t>(h);
    // The area covers the whole frame, with nothing cut off.
    area.width = area.imageWidth;
    area.height = area.imageHeight;
    const double margins[4] = {0, 0, 0, 0};
    HGLOBAL image = FrameImage(w, h);
    initResult_ = tile->Init(image, number, area, 300, w / 300.0, h / 300.0, margins);
    // The frame is freed as soon as Init returns, so whatever the tests read later must come from
    // the tile's own data.
    GlobalFree(image);
    return tile;
  }
  TempFolder folder_;
  CScanInf* scan_ = nullptr;
  HWND holder_ = nullptr;
  bool initResult_ = false;
};

TEST_F(ThumbnailTile, BuildsItsPictureAndWorkFile) {
  CThumbnailView* tile = MakeTile(1, 1200, 800);
  ASSERT_TRUE(initResult_);
  EXPECT_EQ(std::string(tile->GetWorkPath()), folder_ / "d21tmp01.bmp");
  EXPECT_TRUE(TempFolder::Exists(folder_ / "d21tmp01.bmp"));
  ImageInfo54 frame{};
  tile->GetImageInfo(&frame);
  EXPECT_EQ(frame.Width, 1200);
  EXPECT_EQ(frame.Height, 800);
  // 1200 pixels of 3 bytes make 3600, already a multiple of 4, so there is no padding. X1 is the
  // last column, not the width.
  EXPECT_EQ(frame.Stride, 3600u);
  EXPECT_EQ(frame.X1, 1199);
  const ImageInfo54& picture = tile->GetMarqCtl()->GetImageInfo(0);
  EXPECT_EQ(picture.Width, 128);
  // The picture keeps its proportions inside the 128-pixel button: 800 * 128 / 1200 = 85.3, cut to
  // 85.
  EXPECT_EQ(picture.Height, 85);
  tile->DeleteThis(1);
}

TEST_F(ThumbnailTile, TurnsAndMirrors) {
  CThumbnailView* tile = MakeTile(1, 1200, 800);
  ASSERT_TRUE(initResult_);
  // Four quarter turns come back to 0; mirroring a tile turned by 90 turns it by 270.
  for (int i = 0; i < 4; ++i) tile->Rotate90(0, 0);
  EXPECT_EQ(tile->GetMarqCtl()->Rotation, 0u);
  tile->Rotate90(0, 0);
  tile->ToggleMirror(0);
  EXPECT_EQ(tile->GetMarqCtl()->Rotation, 270u);
  EXPECT_EQ(tile->GetMarqCtl()->Mirrored, 1u);
  tile->DeleteThis(1);
}

TEST_F(ThumbnailTile, DrawsItsPictureAndSelectionFrame) {
  CThumbnailView* tile = MakeTile(1, 1200, 800);
  ASSERT_TRUE(initResult_);
  // The pixel check below needs visible windows, since reading from a hidden one gives no colour.
  // They are shown without taking the focus.
  ShowWindow(holder_, SW_SHOWNOACTIVATE);
  ShowWindow(GetDlgItem(holder_, 10000), SW_SHOWNOACTIVATE);
  const ImageInfo54& picture = tile->GetMarqCtl()->GetImageInfo(0);
  tile->FitPicture(picture.Width, picture.Height);
  tile->PaintIntoDialog = 1;
  tile->SetSelected(0, 1);
  // A selected tile's frame is blue. (The picture itself shows once the view has rendered it.)
  HDC dc = GetDC(holder_);
  // Point 5, 5 is the top left corner of the rectangle given to SetControls.
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 255));
  ReleaseDC(holder_, dc);
  SaveScreenshot(holder_, "thumbnail-tile");
  tile->DeleteThis(1);
}

TEST_F(ThumbnailTile, FailedWorkFileFailsTheTile) {
  // A folder where the work file should go: the write fails, and no older file is read back.
  TempFolder::MakeFolder(folder_ / "d21tmp02.bmp");
  // Number 2 makes the work file d21tmp02.bmp, the name the folder now occupies.
  CThumbnailView* tile = MakeTile(2, 300, 200);
  EXPECT_FALSE(initResult_);
  tile->DeleteThis(1);
}

}  // namespace
