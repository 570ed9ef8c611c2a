// VKBSCWTL.dll: shows a page and lets the user keep it whole or split the spread at the spine.
// Pages come and go as BMP files: rows bottom-up, each padded to four bytes.

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "refusal_switch.h"
#include "vkui/bookspine.h"

namespace {

// The button ids double as the dialog's result: WindowProc passes them to EndDialog and RunWindow
// compares the choice with them. They must stay above 0 and differ from IDCANCEL, because
// RunWindow takes 0, negative values and IDCANCEL as "no result".
constexpr WORD kPicture = 100, kKeep = 101, kSplit = 102;

// One uncompressed page in memory. The colour table and the pixel rows keep the order and padding
// they have in the file, so WriteBitmap can put them out unchanged.
struct Bitmap {
  BITMAPINFOHEADER header = {};
  std::vector<RGBQUAD> colors;
  std::vector<uint8_t> bits;  // bottom-up
  // Bytes per row, rounded up to a multiple of four. A row of 5 pixels at 24 bits gives (120 + 31)
  // / 32 * 4 = 16 bytes: 15 of pixels and 1 of padding.
  uint32_t Stride() const {
    return (static_cast<uint32_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
  }
};

// Loads the whole file and accepts a layout of 14 bytes file header, 40 bytes info header, colour
// table, then pixels. On false the bitmap may already hold the header, so its contents are not to
// be used.
bool ReadBitmap(const char* path, Bitmap* bitmap) {
  HANDLE file =
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD size = GetFileSize(file, nullptr), read = 0;
  std::vector<uint8_t> bytes(size);
  bool ok = size >= 54 && ReadFile(file, bytes.data(), size, &read, nullptr) && read == size;
  CloseHandle(file);
  if (!ok || bytes[0] != 'B' || bytes[1] != 'M') return false;
  std::memcpy(&bitmap->header, bytes.data() + 14, 40);
  const BITMAPINFOHEADER& h = bitmap->header;
  // Top-down bitmaps have a negative height and are turned away here, since the rest of the code
  // counts rows from the bottom. The upper limits also keep the sizes worked out below within
  // their types.
  if (h.biWidth <= 0 || h.biHeight <= 0 || h.biWidth > 0x10000 || h.biHeight > 0x10000)
    return false;
  // A count of 0 in the header stands for the full table of the depth, for example 256 entries at
  // 8 bits. Above 8 bits no table is read.
  uint32_t colors = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : 1u << h.biBitCount) : 0;
  if (colors > 256) return false;
  // Widened to 64 bits before multiplying, so a large page cannot wrap round and pass the size
  // check below.
  uint64_t image = uint64_t{bitmap->Stride()} * static_cast<uint32_t>(h.biHeight);
  if (54 + colors * 4 + image > size) return false;
  bitmap->colors.resize(colors);
  if (colors) std::memcpy(bitmap->colors.data(), bytes.data() + 54, colors * 4);
  bitmap->bits.assign(bytes.begin() + 54 + colors * 4, bytes.begin() + 54 + colors * 4 + image);
  return true;
}

// Replaces a file of the same name. The sizes and the colour count are taken from the vectors
// rather than from the stored header, so a part made by Columns gets headers that match it.
bool WriteBitmap(const std::string& path, const Bitmap& bitmap) {
  BITMAPFILEHEADER fileHeader = {};
  uint32_t colors = static_cast<uint32_t>(bitmap.colors.size());
  fileHeader.bfType = 0x4D42;
  fileHeader.bfOffBits = 54 + colors * 4;
  fileHeader.bfSize = static_cast<DWORD>(fileHeader.bfOffBits + bitmap.bits.size());
  BITMAPINFOHEADER header = bitmap.header;
  header.biSizeImage = static_cast<DWORD>(bitmap.bits.size());
  header.biClrUsed = colors;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, &fileHeader, 14, &written, nullptr) &&
            WriteFile(file, &header, 40, &written, nullptr) &&
            (colors == 0 || WriteFile(file, bitmap.colors.data(), colors * 4, &written, nullptr)) &&
            WriteFile(file, bitmap.bits.data(), static_cast<DWORD>(bitmap.bits.size()), &written,
                      nullptr);
  // CloseHandle stands first so that it runs even after a failed write; the file must be closed
  // before it can be deleted.
  ok = CloseHandle(file) && ok;
  if (!ok) DeleteFileA(path.c_str());
  return ok;
}

// Copies the pixel columns from "from" up to but not including "to" into a bitmap of their own. It
// needs at least 8 bits per pixel, as it addresses whole bytes; RunWindow checks the depth before
// it calls.
Bitmap Columns(const Bitmap& source, uint32_t from, uint32_t to) {
  Bitmap part;
  part.header = source.header;
  part.colors = source.colors;
  part.header.biWidth = static_cast<LONG>(to - from);
  uint32_t stride = part.Stride(), bytes = source.header.biBitCount / 8;
  // Zero-filled, so the padding at the end of the new rows has a fixed value. The part's stride
  // differs from the source's, hence the copy row by row.
  part.bits.assign(uint64_t{stride} * static_cast<uint32_t>(source.header.biHeight), 0);
  for (LONG y = 0; y < source.header.biHeight; ++y)
    std::memcpy(&part.bits[uint64_t(y) * stride],
                &source.bits[uint64_t(y) * source.Stride() + from * bytes], (to - from) * bytes);
  return part;
}

// What the window procedure draws from. It lives on RunWindow's stack, which is enough because the
// dialog is modal.
struct State {
  Bitmap bitmap;
  std::vector<uint8_t> info;  // BITMAPINFO with its colour table, for drawing
};

// Dialog procedure of the page window. The state pointer arrives with WM_INITDIALOG and is null
// for messages sent before it, which the drawing case checks.
INT_PTR CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<State*>(GetWindowLongPtrW(window, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(window, DWLP_USER, lParam);
      TakeOwnerIcons(window);
      return TRUE;
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (draw->CtlID != kPicture || !state) return FALSE;
      RECT r = draw->rcItem;
      FillRect(draw->hDC, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
      int w = state->bitmap.header.biWidth, h = state->bitmap.header.biHeight;
      // The smaller ratio keeps the whole page visible in its proportions. A page of 2000 by 3000
      // in a field of 400 by 300 gets min(0.2, 0.1) = 0.1, is drawn at 200 by 300 and starts 100
      // pixels from the left.
      double scale = std::min(double(r.right - r.left) / w, double(r.bottom - r.top) / h);
      int dw = static_cast<int>(w * scale), dh = static_cast<int>(h * scale);
      int x = r.left + (r.right - r.left - dw) / 2, y = r.top + (r.bottom - r.top - dh) / 2;
      SetStretchBltMode(draw->hDC, HALFTONE);
      StretchDIBits(draw->hDC, x, y, dw, dh, 0, 0, w, h, state->bitmap.bits.data(),
                    reinterpret_cast<const BITMAPINFO*>(state->info.data()), DIB_RGB_COLORS,
                    SRCCOPY);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kKeep || LOWORD(wParam) == kSplit || LOWORD(wParam) == IDCANCEL) {
        EndDialog(window, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

// Reads the page, asks the user and writes the result files beside the input. Answers 0 when done
// or cancelled, 1 for a missing argument, 2 for an unreadable page and 3 when a result could not
// be written. The count stays 0 unless the results were written, so callers tell a cancel from a
// success by the count.
static uint32_t RunWindow(BookSpineResultPaths* results, const char* inputBmp,
                          const char* companionPath, uint32_t* resultCount, HWND owner) {
  if (!results || !inputBmp || !resultCount) return 1;
  *resultCount = 0;
  // The first path is always filled: with no result it names the input, which the caller removes.
  lstrcpynA((*results)[0], inputBmp, 260);
  (*results)[1][0] = 0;
  State state;
  if (!ReadBitmap(inputBmp, &state.bitmap)) return 2;
  // StretchDIBits expects the colour table directly behind the 40-byte header, so both are joined
  // in one block.
  state.info.resize(40 + state.bitmap.colors.size() * 4);
  std::memcpy(state.info.data(), &state.bitmap.header, 40);
  if (!state.bitmap.colors.empty())
    std::memcpy(state.info.data() + 40, state.bitmap.colors.data(), state.bitmap.colors.size() * 4);
  DialogTemplate dialog(L"Book Spine Correction", 300, 220);
  dialog.Add(SS_OWNERDRAW, 7, 7, 286, 180, kPicture, DialogTemplate::kStatic, L"");
  dialog.Add(BS_DEFPUSHBUTTON | WS_TABSTOP, 129, 199, 50, 14, kKeep, DialogTemplate::kButton,
             L"&Keep Page");
  dialog.Add(WS_TABSTOP, 186, 199, 50, 14, kSplit, DialogTemplate::kButton, L"&Split in Two");
  dialog.Add(WS_TABSTOP, 243, 199, 50, 14, IDCANCEL, DialogTemplate::kButton, L"Cancel");
  HMODULE self = ModuleOf(reinterpret_cast<const void*>(&RunWindow));
  INT_PTR choice = DialogBoxIndirectParamW(self, dialog.Get(), owner, &WindowProc,
                                           reinterpret_cast<LPARAM>(&state));
  // A dialog that could not be opened returns 0 or -1 and is treated like a cancel: the input file
  // stays.
  if (choice == IDCANCEL || choice <= 0) return 0;
  std::string base = inputBmp;
  // Cuts the four characters of the extension: "page.bmp" becomes "page", and the results
  // "pageL.bmp" and "pageR.bmp" or "pageK.bmp".
  if (base.size() > 4) base.resize(base.size() - 4);
  uint32_t width = static_cast<uint32_t>(state.bitmap.header.biWidth);
  // Pages of less than a byte per pixel are kept whole.
  if (choice == kSplit && state.bitmap.header.biBitCount >= 8) {
    uint32_t column = 0;
    HMODULE companion = companionPath
                            ? LoadLibraryExA(companionPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)
                            : nullptr;
    auto split = companion ? reinterpret_cast<BSCSplitPageFunction>(reinterpret_cast<void*>(
                                 GetProcAddress(companion, kBookSpineSplitName)))
                           : nullptr;
    if (split)
      column = split(state.bitmap.bits.data(), width,
                     static_cast<uint32_t>(state.bitmap.header.biHeight), state.bitmap.Stride(),
                     state.bitmap.header.biBitCount);
    // The split column is a plain number, so the library can go before it is used.
    if (companion) FreeLibrary(companion);
    // Column 0 covers a library that did not load, a missing function and a splitter that gave up,
    // as BSC_SplitPage does at 16 or 32 bits. The page is then divided in the middle.
    if (column == 0 || column >= width) column = width / 2;
    std::string left = base + "L.bmp", right = base + "R.bmp";
    if (left.size() >= 260 || !WriteBitmap(left, Columns(state.bitmap, 0, column)) ||
        !WriteBitmap(right, Columns(state.bitmap, column, width)))
      return 3;
    // The paths are handed out after both halves are on disk; until then the first one still names
    // the input.
    lstrcpynA((*results)[0], left.c_str(), 260);
    lstrcpynA((*results)[1], right.c_str(), 260);
    *resultCount = 2;
  } else {
    std::string kept = base + "K.bmp";
    if (kept.size() >= 260 || !WriteBitmap(kept, state.bitmap)) return 3;
    lstrcpynA((*results)[0], kept.c_str(), 260);
    *resultCount = 1;
  }
  // Reached when the results are complete, so a failure above leaves the input in place.
  DeleteFileA(inputBmp);
  return 0;
}

extern "C" __declspec(dllexport) uint32_t
    __cdecl BSCWin_Start(HINSTANCE, HINSTANCE, const char*, const char*,
                         BookSpineResultPaths* results, const char* inputBmp,
                         const char* companionPath, uint32_t* resultCount, HWND owner) {
  if (uint32_t refused = 3; refusal::Asked("BSCWin_Start", &refused)) return refused;
  // No C++ exception may cross the C interface, so a failed allocation, for instance, becomes
  // answer 4.
  try {
    return RunWindow(results, inputBmp, companionPath, resultCount, owner);
  } catch (...) {
    return 4;
  }
}
