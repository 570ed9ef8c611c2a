// The bridge to the book-spine correction window.

#include "output/bscwin.h"

#include <cstring>
#include <limits>
#include <string>

#include "output/file_cntl.h"
#include "output/format_mgr.h"
#include "output/upward_calls.h"
#include "platform/bounded_text.h"
#include "platform/guard.h"
#include "platform/handles.h"
#include "platform/module.h"
#include "records/codes.h"
#include "vkres/file_save_ids.h"
#include "vkui/scan_event.h"

namespace {

constexpr int32_t kNoMemory = 5;  // the program code of exhausted memory
constexpr uint32_t kWaitText = IDS_BOOK_SPINE_WAIT;
constexpr int kWaitTextControl = 1590;
// A page file is a BMP file: the two Windows headers, the colour table, then the rows.
constexpr uint32_t kFileHeaderBytes = sizeof(BITMAPFILEHEADER);
constexpr uint32_t kInfoHeaderBytes = sizeof(BITMAPINFOHEADER);
constexpr uint32_t kHeaderBytes = kFileHeaderBytes + kInfoHeaderBytes;
constexpr WORD kBmpSignature = 'B' | ('M' << 8);

// A row takes its bits rounded up to whole 32-bit words. Ten 24-bit pixels are 240 bits, so (240 +
// 31) / 32 gives 8 words and the stride is 32 bytes. The product is formed in 64 bits so that a
// wide, deep row can't wrap before the division.
uint32_t StrideOf(uint32_t bitsPerPixel, uint32_t width) {
  return static_cast<uint32_t>((uint64_t{bitsPerPixel} * width + 31) / 32 * 4);
}

// The code the user is shown for a status of the page list or the file layer.
int32_t CodeOfStatus(uint16_t status) {
  // Without a host to translate the status, every failure becomes kErrorReported.
  return g_OutputHost ? g_OutputHost->ErrorToCode(status) : kErrorReported;
}

// Sets *code only on failure. An empty file is a success with an empty vector, so callers that
// need content must check the size themselves.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes, int32_t* code) {
  CFileCntl file;
  uint16_t status = file.Open(path, GENERIC_READ);
  if (status == 0) {
    bytes->resize(file.GetSize());
    if (!bytes->empty()) status = file.Read(static_cast<DWORD>(bytes->size()), bytes->data());
  }
  // A failed close counts as a failed read; after an earlier error the destructor closes the file
  // instead.
  if (status == 0) status = file.Close();
  if (status != 0) *code = CodeOfStatus(status);
  return status == 0;
}

// lParam is the owner window that ShowWaitWindow passes at creation. The owner is disabled here
// and stays so until CloseWaitWindow enables it again.
INT_PTR CALLBACK WaitProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  if (g_OutputHost)
    SetDlgItemTextA(window, kWaitTextControl,
                    g_OutputHost->LoadResString(kWaitText).substr(0, 255).c_str());
  EnableWindow(reinterpret_cast<HWND>(lParam), FALSE);
  return TRUE;
}

}  // namespace

uint32_t DpiFromPixelsPerMetre(int32_t pixelsPerMetre) {
  // A missing or negative resolution answers 0. The product below is taken in 64 bits because
  // values above about 8.4 million times 254 would overflow 32.
  if (pixelsPerMetre <= 0) return 0;
  // Rounded to the nearest whole number: 14173 pixels per metre are 360 dpi, not 359.
  return static_cast<uint32_t>((int64_t{pixelsPerMetre} * 254 + 5000) / 10000);
}

// Builds the whole file in memory and writes it in one call. Answers 0, or kErrorReported for a
// page it can't express or a file it can't write.
int32_t WritePageBmp(const MltPgPageRecord& page, const std::vector<uint8_t>& pageBytes,
                     const char* path) {
  const WriterImageInfo& info = page.info;
  uint32_t bits = info.bitsPerPixel;
  if (info.width == 0 || info.height == 0 || bits == 0 || bits > 48) return kErrorReported;
  // Only depths up to 8 bits index a colour table; deeper pages get none, whatever the palette
  // record holds.
  uint32_t colors = bits <= 8 ? page.palette.colorCount : 0;
  if (colors > 256) colors = 256;
  uint64_t stride = StrideOf(bits, info.width);
  uint64_t image = stride * info.height;
  // Keeps the total within a signed 32-bit size, so the narrowing casts to DWORD below lose
  // nothing.
  if (image + kHeaderBytes + 4 * colors > 0x7FFFFFFF) return kErrorReported;
  // Starts out as zeros: row padding and any rows the page file lacks need no further writing.
  std::vector<uint8_t> file(kHeaderBytes + 4 * colors + image, 0);
  BITMAPFILEHEADER fileHeader = {};
  fileHeader.bfType = kBmpSignature;
  fileHeader.bfSize = static_cast<DWORD>(file.size());
  fileHeader.bfOffBits = kHeaderBytes + 4 * colors;
  BITMAPINFOHEADER header = {};
  header.biSize = kInfoHeaderBytes;
  header.biWidth = static_cast<LONG>(info.width);
  header.biHeight = static_cast<LONG>(info.height);
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bits);
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(image);
  // Turns dots per inch into pixels per metre so that DpiFromPixelsPerMetre gets the same number
  // back: 300 dpi gives 3000127 / 254 = 11811, and 11811 * 254 + 5000 = 3004994, which divided by
  // 10000 is 300 again.
  header.biXPelsPerMeter = (info.xResolution * 10000 + 127) / 254;
  header.biYPelsPerMeter = (info.yResolution * 10000 + 127) / 254;
  header.biClrUsed = colors;
  std::memcpy(file.data(), &fileHeader, kFileHeaderBytes);
  std::memcpy(file.data() + kFileHeaderBytes, &header, kInfoHeaderBytes);
  for (uint32_t i = 0; i < colors; ++i) {
    const WriterPaletteEntry& entry = page.palette.entries[i];
    RGBQUAD quad = {entry.blue, entry.green, entry.red, 0};
    std::memcpy(file.data() + kHeaderBytes + 4 * i, &quad, sizeof quad);
  }
  // The page's rows need not be as long as the bitmap's: each is copied, cut or padded alone.
  uint64_t rowBytes = page.bytesPerRow ? page.bytesPerRow : stride;
  // A page without a row length is read as if its rows had the bitmap's stride. The smaller of the
  // two lengths is copied, while the source still advances by its own rowBytes.
  uint64_t copy = std::min<uint64_t>(rowBytes, stride);
  uint8_t* bitsStart = file.data() + fileHeader.bfOffBits;
  for (uint32_t y = 0; y < info.height; ++y) {
    uint64_t from = y * rowBytes;
    // A page file that ends early leaves the remaining rows zero; one that ends inside a row gives
    // just the bytes it has.
    if (from >= pageBytes.size()) break;
    uint64_t n = std::min<uint64_t>(copy, pageBytes.size() - from);
    // Page rows run top down and bitmap rows bottom up: with a height of 3, page row 0 lands in
    // file row 2.
    uint8_t* row = bitsStart + (info.height - 1 - y) * stride;
    std::memcpy(row, pageBytes.data() + from, n);
    // Page files hold 24-bit pixels as RGB and bitmaps as BGR, so the first and third bytes trade
    // places. Other depths are copied unchanged.
    if (bits == 24)
      for (uint64_t x = 0; x + 2 < n; x += 3) std::swap(row[x], row[x + 2]);
  }
  CFileCntl out;
  uint16_t status = out.Create(path);
  if (status == 0) status = out.Write(static_cast<DWORD>(file.size()), file.data());
  if (status == 0) status = out.Close();
  // The file is closed before it is deleted, because Windows refuses to delete a file held open
  // without delete sharing. Closing again after a failed Close does nothing.
  if (status != 0) {
    out.Close();
    CFileCntl::Delete(path);
    return kErrorReported;
  }
  return 0;
}

// Checks everything before it touches *image, so an answer of false leaves the image as it was.
// The reason for a failed read is dropped; the caller supplies its own code.
bool ReadPageBmpFile(const char* path, uint16_t expectedBits, BmpImage* image) {
  std::vector<uint8_t> bytes;
  int32_t code = 0;
  if (!image || !ReadWholeFile(path, &bytes, &code) || bytes.size() < kHeaderBytes) return false;
  BITMAPFILEHEADER fileHeader;
  BITMAPINFOHEADER header;
  // The headers are copied out because the byte buffer promises no alignment for them; the second
  // one starts at offset 14.
  std::memcpy(&fileHeader, bytes.data(), kFileHeaderBytes);
  std::memcpy(&header, bytes.data() + kFileHeaderBytes, kInfoHeaderBytes);
  if (fileHeader.bfType != kBmpSignature || header.biSize != kInfoHeaderBytes ||
      header.biCompression != BI_RGB)
    return false;
  // Sizes from outside are checked before they size anything.
  if (header.biWidth <= 0 || header.biHeight <= 0 || header.biWidth > 0x10000 ||
      header.biHeight > 0x10000)
    return false;
  uint16_t bits = header.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 48) return false;
  // An expectedBits of 0 accepts each depth in the list above.
  if (expectedBits != 0 && bits != expectedBits) return false;
  // An 8-bit file must carry all 256 entries, whatever biClrUsed says. Below 8 bits biClrUsed
  // counts, and when it is 0 the table is full: 2 entries for 1 bit, 16 for 4 bits.
  uint64_t colors = bits == 8  ? 256
                    : bits < 8 ? (header.biClrUsed ? header.biClrUsed : 1u << bits)
                               : 0;
  if (colors > 256) return false;
  uint64_t stride = StrideOf(bits, static_cast<uint32_t>(header.biWidth));
  uint64_t imageBytes = stride * static_cast<uint64_t>(header.biHeight);
  // The copies below rely on this exact match and make no bounds checks of their own. A 24-bit
  // image of 10 by 2 pixels must be 54 + 0 + 2 * 32 = 118 bytes. The rows are taken right behind
  // the colour table; bfOffBits is not consulted.
  if (bytes.size() != kHeaderBytes + colors * 4 + imageBytes) return false;
  image->width = header.biWidth;
  image->height = header.biHeight;
  image->bitsPerPixel = bits;
  image->xPixelsPerMetre = header.biXPelsPerMeter;
  image->yPixelsPerMetre = header.biYPelsPerMeter;
  image->stride = static_cast<uint32_t>(stride);
  image->colors.resize(colors);
  if (colors) std::memcpy(image->colors.data(), bytes.data() + kHeaderBytes, colors * 4);
  image->rows.resize(imageBytes);
  const uint8_t* source = bytes.data() + kHeaderBytes + colors * 4;
  // Undoes the order of WritePageBmp: the last row of the file becomes row 0, and 24-bit pixels
  // return to RGB. The padding stays, so rows remain stride bytes apart.
  for (int32_t y = 0; y < header.biHeight; ++y) {
    uint8_t* row = image->rows.data() + static_cast<uint64_t>(y) * stride;
    std::memcpy(row, source + static_cast<uint64_t>(header.biHeight - 1 - y) * stride, stride);
    if (bits == 24)
      for (uint64_t x = 0; x + 2 < stride; x += 3) std::swap(row[x], row[x + 2]);
  }
  return true;
}

// Also gives the owner its input back if the wait window was still up.
CBSCWin::~CBSCWin() { CloseWaitWindow(); }

// Answers false when there is no host, no owner window or no dialog. On success the owner stays
// disabled, so each success needs a CloseWaitWindow.
bool CBSCWin::ShowWaitWindow() {
  if (!g_OutputHost) return false;
  owner_ = g_OutputHost->GetDialogWindow();
  if (!owner_) return false;
  // WaitProc gets WM_INITDIALOG before this call returns, so the owner is already disabled when
  // waitWindow_ is set.
  waitWindow_ =
      CreateDialogParamA(g_OutputHost->ResourceInstance(), "UI_MESSAGE", owner_,
                         &GuardedCallback<&WaitProc>::Call, reinterpret_cast<LPARAM>(owner_));
  if (!waitWindow_) return false;
  RECT owner, me;
  GetWindowRect(owner_, &owner);
  GetWindowRect(waitWindow_, &me);
  int ow = owner.right - owner.left, oh = owner.bottom - owner.top;
  int w = me.right - me.left, h = me.bottom - me.top;
  // Centres the window on its owner: an owner 800 wide at 100 and a window 300 wide give 100 + 250
  // = 350. A window larger than the owner starts at the owner's edge instead, as the difference
  // would be negative.
  int x = ow >= w ? owner.left + (ow - w) / 2 : owner.left;
  int y = oh >= h ? owner.top + (oh - h) / 2 : owner.top;
  SetWindowPos(waitWindow_, nullptr, x, y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW | SWP_ASYNCWINDOWPOS);
  MSG message;
  // Handles only the messages already waiting, so that the window can paint itself, and ends once
  // the queue is empty.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (IsDialogMessageA(waitWindow_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  BringWindowToTop(owner_);
  return true;
}

// Can be called repeatedly, and without a window. The owner is tested with IsWindow because it may
// have been destroyed in the meantime.
void CBSCWin::CloseWaitWindow() {
  if (waitWindow_) DestroyWindow(waitWindow_);
  waitWindow_ = nullptr;
  if (owner_ && IsWindow(owner_)) EnableWindow(owner_, TRUE);
}

// The pages' buffers are standard containers: a page too large for the memory left answers 5
// instead of ending the program.
int32_t CBSCWin::PageToBmp(char* path, size_t size, uint32_t n) {
  return CatchFaults<int32_t>(kNoMemory, [&] { return PageToBmpUnguarded(path, size, n); });
}

int32_t CBSCWin::ReadBackPage(BookSpineResultPaths* results, uint32_t n, uint32_t count,
                              HWND owner) {
  return CatchFaults<int32_t>(kNoMemory,
                              [&] { return ReadBackPageUnguarded(results, n, count, owner); });
}

int32_t CBSCWin::ReadBackPages(BookSpineResultPaths* results, uint32_t n, uint32_t count) {
  return CatchFaults<int32_t>(kNoMemory, [&] { return ReadBackPagesUnguarded(results, n, count); });
}

// path is an output: it receives the page file's name with .bmp appended, and the bitmap is
// written there. The page file holds bare rows, so their size, depth and palette come from the
// page record.
int32_t CBSCWin::PageToBmpUnguarded(char* path, size_t size, uint32_t n) {
  if (!g_FormatMgr || !path) return 5;
  MltPgPageRecord* page = nullptr;
  uint16_t status = g_FormatMgr->GetPage(n, &page);
  if (status != 0) return CodeOfStatus(status);
  std::vector<uint8_t> bytes;
  int32_t code = 0;
  if (!ReadWholeFile(page->path, &bytes, &code)) return code;
  std::string bmp = std::string(FieldText(page->path)) + ".bmp";
  // The added 1 is the terminating null. A name that doesn't fit fails here, before any file is
  // written.
  if (bmp.size() + 1 > size || !CopyBounded(std::span<char>(path, size), bmp))
    return kErrorReported;
  return WritePageBmp(*page, bytes, path);
}

int32_t CBSCWin::Run(HINSTANCE resources, HINSTANCE commandResources, BookSpineResultPaths* results,
                     const char* inputBmp, uint32_t* resultCount) {
  return CatchFaults<int32_t>(kNoMemory, [&] {
    return RunUnguarded(resources, commandResources, results, inputBmp, resultCount);
  });
}

// Answers 0 when the window reports success, 30 when it reports anything else, and 5 when an
// argument, the host, the library or its entry point is missing.
int32_t CBSCWin::RunUnguarded(HINSTANCE resources, HINSTANCE commandResources,
                              BookSpineResultPaths* results, const char* inputBmp,
                              uint32_t* resultCount) {
  if (!resources || !commandResources || !results || !inputBmp || !resultCount || !g_OutputHost)
    return 5;
  std::string folder = g_OutputHost->LibraryFolder();
  // The window's help comes from the same language folder as the resource library.
  std::string localHelp = g_OutputHost->LanguageHelpPath();
  std::string help = folder + kBookSpineHelpFile;
  // Without a help file for the language, both help arguments name the one in the library folder.
  if (localHelp.empty()) localHelp = help;
  std::string companion = folder + kBookSpineCompanionName;
  UniqueModule library(LoadLibraryByPath(folder + kBookSpineLibraryName));
  if (!library) return 5;
  auto start = FindExport<BSCWinStartFunction>(library.Get(), kBookSpineEntryName);
  uint32_t answer = 5;
  if (start) {
    // Lives only for the call into the library, which runs while the library is still loaded.
    ScanButtonPause pause;
    // Only the low 16 bits of the answer count: 0x10003 is read as 3 and becomes 30.
    answer = start(resources, commandResources, localHelp.c_str(), help.c_str(), results, inputBmp,
                   companion.c_str(), resultCount, waitWindow_) &
             0xFFFF;
    answer = answer == 0 ? 0 : 30;
  }
  return static_cast<int32_t>(answer);
}

// Every result is read before the page's own file goes, so that a bad result loses nothing.
static int32_t ReadResultsDroppingPage(const BookSpineResultPaths& results, uint32_t count,
                                       const MltPgPageRecord& page, BmpImage* images) {
  // Each result must have the page's own depth; a single unreadable or different one answers
  // kErrorGeneral with every file still in place.
  for (uint32_t i = 0; i < count; ++i)
    if (!ReadPageBmpFile(results[i], static_cast<uint16_t>(page.info.bitsPerPixel), &images[i]))
      return kErrorGeneral;
  uint16_t status = CFileCntl::Delete(page.path);
  return status == 0 ? 0 : CodeOfStatus(status);
}

// Sends the corrected images through the format manager as if they had just been scanned. The
// page's own file is deleted first, once the results are in memory.
int32_t CBSCWin::ReadBackPageUnguarded(BookSpineResultPaths* results, uint32_t n, uint32_t count,
                                       HWND owner) {
  if (!g_FormatMgr || !results) return 5;
  MltPgPageRecord* page = nullptr;
  uint16_t status = g_FormatMgr->GetPage(n, &page);
  if (status != 0) return CodeOfStatus(status);
  // Here a count of 0 still reads one result, unlike in ReadBackPagesUnguarded. The upper limit is
  // the size of images.
  if (count == 0) count = 1;
  if (count > 2) count = 2;
  BmpImage images[2];
  if (int32_t code = ReadResultsDroppingPage(*results, count, *page, images)) return code;
  int32_t result = 0;
  for (uint32_t i = 0; i < count; ++i) {
    BmpImage& image = images[i];
    ScanImageRecord record = {};
    // Size and resolution come from the corrected bitmap, while the sample layout and pixel type
    // come from the page it was made from.
    record.xResolution = DpiFromPixelsPerMetre(image.xPixelsPerMetre);
    record.yResolution = DpiFromPixelsPerMetre(image.yPixelsPerMetre);
    record.width = static_cast<uint32_t>(image.width);
    record.height = static_cast<uint32_t>(image.height);
    record.samplesPerPixel = page->info.samplesPerPixel;
    for (int b = 0; b < 8; ++b) record.bitsPerSample[b] = page->info.bitsPerSample[b];
    record.bitsPerPixel = page->info.bitsPerPixel;
    record.planar = page->info.planar;
    record.compression = page->info.compression;
    record.pixelType = ScanPixelTypeCode(page->info.pixelType);
    record.pagesToCome = 1;
    // One band carries the whole image with its row padding, so its byte count is stride times
    // height.
    ScanBandRecord band = {page->info.compression,
                           image.stride,
                           record.width,
                           record.height,
                           0,
                           0,
                           static_cast<uint32_t>(image.rows.size())};
    uint8_t normal = 1;
    // A fresh copy for each image, so nothing done through the pointer reaches the page record.
    WriterPalette palette = page->palette;
    // The events must go in this order, and the first one refused stops those after it.
    bool ok = g_FormatMgr->RouteScanEvent(kScanImageHeader, &record, &palette) &&
              g_FormatMgr->RouteScanEvent(kScanBand, image.rows.data(), &band) &&
              g_FormatMgr->RouteScanEvent(kScanImageEnd, nullptr, nullptr) &&
              g_FormatMgr->RouteScanEvent(kScanEnd, &normal, nullptr);
    if (owner) {
      EnableWindow(owner, TRUE);
      SetActiveWindow(owner);
    }
    // Deleted before ok is looked at, so this result file goes even when its events were refused.
    status = CFileCntl::Delete((*results)[i]);
    if (!ok) return kErrorReported;
    // A file that can't be deleted doesn't stop the next image; the first such code is the answer.
    if (status != 0 && result == 0) result = CodeOfStatus(status);
  }
  return result;
}

// Puts the corrected images into the session in place of page n; a second one becomes an
// additional page. No scan events are sent.
int32_t CBSCWin::ReadBackPagesUnguarded(BookSpineResultPaths* results, uint32_t n, uint32_t count) {
  if (!g_FormatMgr || !results) return 5;
  MltPgPageRecord* page = nullptr;
  uint16_t status = g_FormatMgr->GetPage(n, &page);
  if (status != 0) return CodeOfStatus(status);
  // No corrected page: the first result file is removed, while the page and its file stay as they
  // are.
  if (count == 0) {
    status = CFileCntl::Delete((*results)[0]);
    return status == 0 ? 0 : CodeOfStatus(status);
  }
  if (count > 2) count = 2;
  BmpImage images[2];
  if (int32_t code = ReadResultsDroppingPage(*results, count, *page, images)) return code;
  if (count == 2) {
    // The second page inherits the palette and sample layout from the first. It needs a file name
    // of its own, such as page7-1 beside page7, or both images would be written to one file.
    MltPgPageRecord copy = *page;
    std::string split = std::string(FieldText(page->path)) + "-1";
    if (!CopyBounded(copy.path, split)) return kErrorReported;
    status = g_FormatMgr->InsertPage(&copy, n);
    if (status != 0) return CodeOfStatus(status);
  }
  int32_t first = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // Looked up by number after the insertion; page is not used again from here on.
    MltPgPageRecord* target = nullptr;
    if (g_FormatMgr->GetPage(n + i, &target) != 0) return kErrorReported;
    BmpImage& image = images[i];
    // The rows are written with the bitmap's padding, so the record must carry the new stride.
    // With the old row length WritePageBmp would read each row from the wrong offset.
    target->bytesPerRow = image.stride;
    target->info.width = static_cast<uint32_t>(image.width);
    target->info.height = static_cast<uint32_t>(image.height);
    target->info.xResolution = static_cast<int32_t>(DpiFromPixelsPerMetre(image.xPixelsPerMetre));
    target->info.yResolution = static_cast<int32_t>(DpiFromPixelsPerMetre(image.yPixelsPerMetre));
    CFileCntl file;
    // Only the rows are written, without headers; the record updated above is what describes them.
    status = file.Create(target->path);
    if (status == 0) status = file.Write(static_cast<DWORD>(image.rows.size()), image.rows.data());
    if (status == 0) status = file.Close();
    if (status != 0) {
      file.Close();
      CFileCntl::Delete(target->path);
    }
    // The result file is removed even when writing the page failed, but the write error takes
    // precedence over a failed removal.
    uint16_t removed = CFileCntl::Delete((*results)[i]);
    if (status == 0) status = removed;
    // The first failure is the answer; a later success does not hide it.
    if (status != 0 && first == 0) first = CodeOfStatus(status);
  }
  return first;
}
