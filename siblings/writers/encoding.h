#pragma once

// The encoding core that the writer libraries, the multi-page writer and the book-spine window
// share: image files written row band by row band, under a temporary name until they are whole.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace encoding {

/// The pixels of one page as they arrive: top row first, rows of bytesPerRow bytes.
struct PageFormat {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bitsPerPixel = 0;  // 1, 8, 16, 24 or 48
  uint32_t samples = 1;       // 1 grey, black-and-white or palette; 3 colour
  bool palette = false;       // 8-bit or 1-bit with a colour table
  double xDpi = 0;
  double yDpi = 0;
  std::vector<RGBQUAD> colors;  // for palette and 1-bit images
  /// Bytes of one packed row: bits rounded up to whole bytes.
  uint32_t PackedRow() const {
    return static_cast<uint32_t>((uint64_t{width} * bitsPerPixel + 7) / 8);
  }
};

/// A file that takes its final name only when it is whole; destroyed unfinished, it is removed.
class PendingFile {
 public:
  explicit PendingFile(std::string finalPath);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  bool Open();
  bool Write(const void* bytes, size_t count);
  bool WriteAt(uint64_t offset, const void* bytes, size_t count);
  uint64_t Position() const { return position_; }
  /// Closes the file and moves it over the final name.
  bool Commit();
  void Discard();
  const std::string& FinalPath() const { return finalPath_; }

 private:
  std::string finalPath_;
  std::string tempPath_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  uint64_t position_ = 0;
};

/// One image format's encoder. Rows arrive top first; Finish ends the page.
class PageEncoder {
 public:
  virtual ~PageEncoder() = default;
  virtual bool BeginPage(const PageFormat& format) = 0;
  virtual bool WriteRows(const uint8_t* rows, uint32_t count, uint32_t bytesPerRow) = 0;
  virtual bool EndPage() = 0;
  /// Ends the file; false when nothing whole was written.
  virtual bool Finish() = 0;
  virtual void Abort() = 0;
  virtual uint32_t PagesWritten() const = 0;
};

struct JpegSettings {
  int quality = 85;
};
struct TiffSettings {
  /// LZW for colour and grey pages; black-and-white pages stay uncompressed, since the settings
  /// can store no other code for them that this writer makes.
  bool lzw = false;
};

/// One strip in TIFF's LZW, with its clear code first and its end code last.
std::vector<uint8_t> LzwEncode(const uint8_t* data, size_t size);

std::unique_ptr<PageEncoder> MakeBmpEncoder(const std::string& path);
std::unique_ptr<PageEncoder> MakeJpegEncoder(const std::string& path, JpegSettings settings);
/// multiPage false: one page per file; true: every page in one file.
std::unique_ptr<PageEncoder> MakeTiffEncoder(const std::string& path, TiffSettings settings,
                                             bool multiPage);
/// Each page as large as the paper the image came from: its size at its own resolution.
std::unique_ptr<PageEncoder> MakePdfEncoder(const std::string& path);

/// A row of the page format turned into the byte layout the file formats share: samples of 8 or
/// 16 bits, 16-bit samples big-endian; 1-bit rows stay packed.
void PackRow(const PageFormat& format, const uint8_t* source, uint32_t sourceBytes,
             std::vector<uint8_t>* out);

}  // namespace encoding
