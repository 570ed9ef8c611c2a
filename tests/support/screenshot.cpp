/*
 * Copies a window's rectangle from the screen into a 32-bit bitmap and encodes it as PNG through
 * the Windows Imaging Component. SaveScreenshot raises and repaints the window, copies and fixes
 * the pixels and picks the path; WritePng does the encoding. Since the source is the screen and
 * not the window, whatever covers the window is in the picture too.
 */
#include "support/screenshot.h"

#include <wincodec.h>

#include <cstdlib>
#include <vector>

#include "platform/handles.h"

namespace {
// The length includes the terminating null, so "a.png" gives 6 and the text is cut back to 5. If
// the conversion fails the result is empty.
std::wstring Wide(const std::string& text) {
  int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(length > 0 ? length : 1, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
  wide.resize(wcslen(wide.c_str()));
  return wide;
}

// Holds one COM reference and releases it at the end of its scope. Taking the address does not
// release a pointer already held, so each object may be filled only once, and a copy would release
// the same reference twice.
template <typename T>
struct ComPtr {
  T* p = nullptr;
  ~ComPtr() {
    if (p) p->Release();
  }
  T** operator&() { return &p; }
  T* operator->() { return p; }
};

bool WritePng(const std::string& path, const std::vector<BYTE>& pixels, int width, int height) {
  // Also true when COM was already initialised in this mode, which still needs its own
  // CoUninitialize. If the thread uses another mode the call fails and must not be balanced.
  bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  bool ok = false;
  {
    // The inner block releases these pointers before CoUninitialize runs below.
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    // The chain stops at the first failure, so no later step uses a pointer that was not filled.
    // The frame has to be committed before the encoder.
    ok = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
         SUCCEEDED(factory->CreateStream(&stream)) &&
         SUCCEEDED(stream->InitializeFromFilename(Wide(path).c_str(), GENERIC_WRITE)) &&
         SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
         SUCCEEDED(encoder->Initialize(stream.p, WICBitmapEncoderNoCache)) &&
         SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) &&
         SUCCEEDED(frame->Initialize(nullptr)) && SUCCEEDED(frame->SetSize(width, height)) &&
         SUCCEEDED(frame->SetPixelFormat(&format)) &&
         SUCCEEDED(frame->WritePixels(height, width * 4, static_cast<UINT>(pixels.size()),
                                      const_cast<BYTE*>(pixels.data()))) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  }
  if (initialised) CoUninitialize();
  return ok;
}
}  // namespace

std::string SaveScreenshot(HWND window, const std::string& name) {
  RECT rect;
  if (!GetWindowRect(window, &rect)) return {};
  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return {};
  // Bring the window forward and let it paint before the screen is read.
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  GdiFlush();
  Sleep(150);

  WindowDc screen(nullptr);
  UniqueMemoryDc memory(CreateCompatibleDC(screen.Get()));
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows, as the encoder wants them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  UniqueGdiObject bitmap(CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || !bits) return {};
  {
    SelectedObject selected(memory.Get(), bitmap.Get());
    BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), rect.left, rect.top, SRCCOPY);
  }
  // GDI may still be holding the copy in its batch; it must be finished before the bitmap's memory
  // is read directly.
  GdiFlush();
  // Rows of 4-byte pixels need no padding, so 100 x 50 pixels take exactly 20000 bytes.
  std::vector<BYTE> pixels(
      static_cast<const BYTE*>(bits),
      static_cast<const BYTE*>(bits) + static_cast<size_t>(width) * height * 4);
  // GDI does not supply a meaningful alpha byte, and a zero there would make the PNG transparent.
  // Alpha is the last of each four bytes, at 3, 7, 11 and so on.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0xFF;

  const char* folder = std::getenv("ORVEX_TEST_OUTPUT");
  std::string directory = folder && *folder ? std::string(folder) : std::string(".");
  // The result is ignored because the folder usually exists already; if it cannot be used,
  // WritePng fails and the returned path is empty.
  CreateDirectoryA(directory.c_str(), nullptr);
  std::string path = directory + "\\" + name + ".png";
  return WritePng(path, pixels, width, height) ? path : std::string();
}
