/*
 * Writes page images to BMP, JPEG, TIFF or PDF files, one encoder for each format. An encoder is
 * driven in a fixed order: BeginPage, WriteRows with bands of rows from the top of the page down,
 * EndPage, and Finish after the last page, or Abort to stop early. The bytes go through a
 * PendingFile, which gathers them under a temporary name and takes the final name in Commit, so an
 * earlier file of that name stays untouched until then. BMP, JPEG and single-page TIFF commit as
 * their page ends. Multi-page TIFF and PDF stay open between pages and keep the offsets of what
 * they have written, from which the TIFF directories and the PDF cross-reference are built.
 */
#include "encoding.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace encoding {

namespace {

// The faults that the drills and tests of the product ask for: ORVEX_WRITER_FAULT names a file,
// and while that file holds "full", every write is refused as on a full disk; while it holds
// "vanish", the destination folder goes away just before a file takes its final name, as when a
// drive is unplugged during a save. A file, so that a running program can be switched.
bool FaultAsked(const char* fault) {
  char path[MAX_PATH] = {};
  DWORD length = GetEnvironmentVariableA("ORVEX_WRITER_FAULT", path, sizeof path);
  // A length of zero means the variable is unset or empty. When the path does not fit, the call
  // returns the size it would need, which is at least the buffer size, and the buffer cannot be
  // used.
  if (length == 0 || length >= sizeof path) return false;
  // Sharing for reading and writing lets another program change the word while this one is looking
  // at it.
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char text[16] = {};
  DWORD read = 0;
  // At most 15 bytes are read, and the string is built from the count read, so the text needs no
  // terminator of its own.
  bool ok = ReadFile(file, text, sizeof text - 1, &read, nullptr) != 0;
  CloseHandle(file);
  if (!ok) return false;
  std::string word(text, read);
  // An editor or a shell's echo usually ends the line with a break or a space, which must not
  // spoil the comparison. The comparison itself ignores case.
  while (!word.empty() && (word.back() == '\n' || word.back() == '\r' || word.back() == ' '))
    word.pop_back();
  return lstrcmpiA(word.c_str(), fault) == 0;
}

}  // namespace

PendingFile::PendingFile(std::string finalPath) : finalPath_(std::move(finalPath)) {
  // The temporary file lies in the same folder as the final one, so the move in Commit stays on
  // one volume and needs no copying: "a.pdf" is gathered as "a.pdf.~wr".
  tempPath_ = finalPath_ + ".~wr";
}

// A file that was never committed is deleted with its object, so an encoder dropped halfway leaves
// no temporary file behind. After Commit the handle is invalid and this does nothing.
PendingFile::~PendingFile() { Discard(); }

bool PendingFile::Open() {
  // CREATE_ALWAYS empties a temporary file left by an earlier run. The share mode of 0 keeps other
  // programs from opening the file until it is closed.
  file_ = CreateFileA(tempPath_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
  position_ = 0;
  return file_ != INVALID_HANDLE_VALUE;
}

// Writes at the current file pointer and moves position_ along with it. It fails when the file is
// not open, while an empty write to an open file succeeds.
bool PendingFile::Write(const void* bytes, size_t count) {
  if (file_ == INVALID_HANDLE_VALUE) return false;
  // The variable and its file are looked up anew for each write that has bytes, so the fault can
  // be switched on in the middle of a page.
  if (count > 0 && FaultAsked("full")) {
    SetLastError(ERROR_DISK_FULL);
    return false;
  }
  const auto* p = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    // WriteFile takes a 32-bit count, so a larger buffer goes out in pieces of at most 1 GiB.
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(count, 1u << 30));
    DWORD written = 0;
    // A short write counts as a failure too, since the offsets kept by the encoders assume that
    // all the bytes arrived.
    if (!WriteFile(file_, p, chunk, &written, nullptr) || written != chunk) return false;
    p += chunk;
    count -= chunk;
    position_ += chunk;
  }
  return true;
}

// Writes at the given offset and then puts the pointer and position_ back, so the appending that
// follows goes on where it was. TIFF and PDF use it to fill in bytes already written, and BMP to
// place its rows, which may lie beyond the present end of the file.
bool PendingFile::WriteAt(uint64_t offset, const void* bytes, size_t count) {
  if (file_ == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(file_, to, nullptr, FILE_BEGIN)) return false;
  uint64_t keep = position_;
  position_ = offset;
  bool ok = Write(bytes, count);
  position_ = std::max(keep, position_);
  to.QuadPart = static_cast<LONGLONG>(keep);
  return ok && SetFilePointerEx(file_, to, nullptr, FILE_BEGIN) && (position_ = keep, true);
}

// Closes the temporary file and renames it over the final name. Whether it succeeds or not, the
// object is no longer open afterwards, so later writes fail and Discard does nothing.
bool PendingFile::Commit() {
  if (file_ == INVALID_HANDLE_VALUE) return false;
  // The file was opened without sharing, so it has to be closed before it can be renamed.
  bool closed = CloseHandle(file_) != 0;
  file_ = INVALID_HANDLE_VALUE;
  if (FaultAsked("vanish")) {
    // RemoveDirectoryA removes only an empty folder, so the temporary file has to go first. With
    // other files in the folder it stays, and the move fails all the same because its source is
    // gone.
    DeleteFileA(tempPath_.c_str());
    size_t slash = finalPath_.find_last_of("\\/");
    if (slash != std::string::npos) RemoveDirectoryA(finalPath_.substr(0, slash).c_str());
  }
  if (!closed || !MoveFileExA(tempPath_.c_str(), finalPath_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(tempPath_.c_str());
    return false;
  }
  return true;
}

// Closes and deletes the temporary file. It can be called repeatedly, or after Commit, because the
// invalid handle makes it return at once.
void PendingFile::Discard() {
  if (file_ == INVALID_HANDLE_VALUE) return;
  CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
  DeleteFileA(tempPath_.c_str());
}

// Makes out exactly one packed row long: surplus source bytes, such as row padding, are cut off,
// and a source that is too short is filled up with zeros.
void PackRow(const PageFormat& format, const uint8_t* source, uint32_t sourceBytes,
             std::vector<uint8_t>* out) {
  uint32_t packed = format.PackedRow();
  out->assign(packed, 0);
  std::memcpy(out->data(), source, std::min(packed, sourceBytes));
}

namespace {

// Bytes of a row rounded up to a multiple of four, as BMP needs. A row of 10 pixels at 24 bits has
// 240 bits: (240 + 31) / 32 is 8 words, so 32 bytes. The 64-bit product keeps wide rows from
// overflowing on the way.
uint32_t Stride4(uint32_t width, uint32_t bits) {
  return static_cast<uint32_t>((uint64_t{width} * bits + 31) / 32 * 4);
}

// A black-and-white page whose colour table puts white first: its 0 bits are white, where the
// scanner's own table puts black.
bool ZeroIsWhite(const PageFormat& format) {
  if (format.bitsPerPixel != 1 || format.colors.size() < 2) return false;
  // The weights add up to 100, so black gives 0 and white 25500. Only the order of the two values
  // matters, so a table of two tinted colours is judged as well.
  auto light = [](const RGBQUAD& q) { return q.rgbRed * 30 + q.rgbGreen * 59 + q.rgbBlue * 11; };
  return light(format.colors[0]) > light(format.colors[1]);
}

// An inch is 0.0254 metres, and the result is rounded to the nearest whole number: 300 dpi gives
// 11811.02, stored as 11811.
int32_t PixelsPerMetre(double dpi) {
  return static_cast<int32_t>(std::floor(dpi * 10000 / 254 + 0.5));
}

// A format that holds one page: the file is whole once that page has been committed.
class SinglePageEncoder : public PageEncoder {
 public:
  explicit SinglePageEncoder(const std::string& path) : file_(path) {}
  bool Finish() override { return pages_ > 0; }
  // Once the page has been committed there is nothing left to discard, so a finished file survives
  // an abort.
  void Abort() override { file_.Discard(); }
  uint32_t PagesWritten() const override { return pages_; }

 protected:
  bool CommitPage() {
    pages_ = 1;
    return file_.Commit();
  }

  PendingFile file_;

 private:
  uint32_t pages_ = 0;
};

// ---- BMP: the header is known at the start, so each row goes straight to its place.
class BmpEncoder : public SinglePageEncoder {
 public:
  explicit BmpEncoder(const std::string& path) : SinglePageEncoder(path) {}
  bool BeginPage(const PageFormat& format) override {
    format_ = format;
    // Samples of 16 bits are reduced to 8, so 48-bit colour is stored as 24 bits and 16-bit grey
    // as 8. Other depths are kept.
    bits_ = format.bitsPerPixel == 48 ? 24 : format.bitsPerPixel == 16 ? 8 : format.bitsPerPixel;
    stride_ = Stride4(format.width, bits_);
    // Depths up to 8 bits need a colour table. Without one from the page, the full number of
    // entries is reserved and filled with a grey ramp below.
    colors_ = bits_ <= 8 ? (format.colors.empty() ? (1u << bits_)
                                                  : static_cast<uint32_t>(format.colors.size()))
                         : 0;
    // The pixels begin after the file header of 14 bytes, the info header of 40 and 4 bytes for
    // each colour: with 256 colours, at 54 + 1024 = 1078.
    offset_ = 54 + 4 * colors_;
    row_ = 0;
    if (!file_.Open()) return false;
    BITMAPFILEHEADER fileHeader = {};
    fileHeader.bfType = 0x4D42;
    fileHeader.bfSize = static_cast<DWORD>(offset_ + uint64_t{stride_} * format.height);
    fileHeader.bfOffBits = offset_;
    BITMAPINFOHEADER header = {};
    header.biSize = 40;
    header.biWidth = static_cast<LONG>(format.width);
    header.biHeight = static_cast<LONG>(format.height);
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits_);
    header.biSizeImage = stride_ * format.height;
    header.biXPelsPerMeter = PixelsPerMetre(format.xDpi);
    header.biYPelsPerMeter = PixelsPerMetre(format.yDpi);
    header.biClrUsed = colors_;
    std::vector<uint8_t> head(offset_, 0);
    std::memcpy(head.data(), &fileHeader, 14);
    std::memcpy(head.data() + 14, &header, 40);
    for (uint32_t i = 0; i < colors_; ++i) {
      RGBQUAD quad;
      if (i < format.colors.size()) {
        quad = format.colors[i];
      } else {
        // Spreads the entries evenly from black to white. Two entries become 0 and 255, so a 1 bit
        // is white; with 256 entries each level equals its index.
        uint8_t level = static_cast<uint8_t>(colors_ > 1 ? i * 255 / (colors_ - 1) : 0);
        quad = {level, level, level, 0};
      }
      std::memcpy(head.data() + 54 + 4 * i, &quad, 4);
    }
    return file_.Write(head.data(), head.size());
  }
  bool WriteRows(const uint8_t* rows, uint32_t count, uint32_t bytesPerRow) override {
    std::vector<uint8_t> line(stride_, 0);
    for (uint32_t r = 0; r < count && row_ < format_.height; ++r, ++row_) {
      const uint8_t* src = rows + uint64_t{r} * bytesPerRow;
      // The line is reused for each row, so it is cleared to keep the padding at its end zero.
      std::fill(line.begin(), line.end(), 0);
      if (format_.bitsPerPixel == 48) {
        // Turns red, green, blue into the blue, green, red order of BMP and keeps the high byte of
        // each little-endian 16-bit sample: for pixel 0, red comes from src[1] and lands in
        // line[2].
        for (uint32_t x = 0; x < format_.width; ++x)
          for (int c = 0; c < 3; ++c) line[x * 3 + 2 - c] = src[x * 6 + c * 2 + 1];
      } else if (format_.bitsPerPixel == 24) {
        for (uint32_t x = 0; x < format_.width; ++x)
          for (int c = 0; c < 3; ++c) line[x * 3 + 2 - c] = src[x * 3 + c];
      } else if (format_.bitsPerPixel == 16) {
        for (uint32_t x = 0; x < format_.width; ++x) line[x] = src[x * 2 + 1];
      } else {
        // Indexes, grey levels and single bits are copied as they are, since the colour table in
        // the header gives them their meaning.
        std::memcpy(line.data(), src, std::min(format_.PackedRow(), bytesPerRow));
      }
      // A BMP with a positive height is stored from the bottom up. In a page of 100 rows, row 0
      // goes 99 strides behind offset_, so the first write already stretches the file to its full
      // length.
      uint64_t at = offset_ + uint64_t{format_.height - 1 - row_} * stride_;
      if (!file_.WriteAt(at, line.data(), line.size())) return false;
    }
    return true;
  }
  bool EndPage() override {
    if (row_ < format_.height) {
      // Rows that never came stay white rather than leaving the file short.
      std::vector<uint8_t> blank(stride_, 0xFF);
      for (; row_ < format_.height; ++row_)
        if (!file_.WriteAt(offset_ + uint64_t{format_.height - 1 - row_} * stride_, blank.data(),
                           blank.size()))
          return false;
    }
    return CommitPage();
  }

 private:
  PageFormat format_;
  uint32_t bits_ = 0, stride_ = 0, colors_ = 0, offset_ = 0, row_ = 0;
};

// ---- JPEG: the codec takes the whole page at once, so a page is held until its end.
class JpegEncoder : public SinglePageEncoder {
 public:
  JpegEncoder(const std::string& path, JpegSettings settings)
      : SinglePageEncoder(path), settings_(settings) {}
  bool BeginPage(const PageFormat& format) override {
    format_ = format;
    // A palette of colours is written in colour; a grey one, as the grey image it is.
    bool colourTable =
        format.palette && format.bitsPerPixel == 8 &&
        std::any_of(format.colors.begin(), format.colors.end(), [](const RGBQUAD& q) {
          return q.rgbRed != q.rgbGreen || q.rgbGreen != q.rgbBlue;
        });
    // Decides how many bytes WriteRows adds for each pixel. EndPage hands the same number to the
    // codec, so the two must agree.
    comps_ = (format.samples == 3 || colourTable) ? 3 : 1;
    pixels_.clear();
    pixels_.reserve(uint64_t{format.width} * format.height * comps_);
    // The file is opened before any pixels arrive, so a destination that cannot be written fails
    // here and not after the whole page has been gathered.
    return file_.Open();
  }
  bool WriteRows(const uint8_t* rows, uint32_t count, uint32_t bytesPerRow) override {
    for (uint32_t r = 0; r < count; ++r) {
      const uint8_t* src = rows + uint64_t{r} * bytesPerRow;
      for (uint32_t x = 0; x < format_.width; ++x) {
        switch (format_.bitsPerPixel) {
          case 48:
            // JPEG holds 8 bits a sample, so only the high byte of each little-endian 16-bit
            // sample is kept.
            for (int c = 0; c < 3; ++c) pixels_.push_back(src[x * 6 + c * 2 + 1]);
            break;
          case 24:
            for (int c = 0; c < 3; ++c) pixels_.push_back(src[x * 3 + c]);
            break;
          case 16:
            pixels_.push_back(src[x * 2 + 1]);
            break;
          case 8:
            if (format_.palette && !format_.colors.empty()) {
              const RGBQUAD& q =
                  format_.colors[std::min<size_t>(src[x], format_.colors.size() - 1)];
              if (comps_ == 3) {
                pixels_.insert(pixels_.end(), {q.rgbRed, q.rgbGreen, q.rgbBlue});
              } else {
                // With one component the three channels of each table entry are equal, so any one
                // of them is the grey level.
                pixels_.push_back(q.rgbRed);
              }
            } else {
              pixels_.push_back(src[x]);
            }
            break;
          default:  // 1 bit: 1 is white, unless the colour table says otherwise
            // The leftmost pixel is the highest bit of its byte: pixel 10 is bit 5 of byte 1. The
            // comparison flips the bit when the table puts white first, so there a 0 bit gives
            // 255.
            pixels_.push_back(((src[x / 8] >> (7 - x % 8)) & 1) != ZeroIsWhite(format_) ? 255 : 0);
            break;
        }
      }
    }
    return true;
  }
  bool EndPage() override {
    // Makes the buffer exactly the size the codec will read: missing rows are filled with white,
    // and rows beyond the page's height are cut off.
    pixels_.resize(uint64_t{format_.width} * format_.height * comps_, 255);
    std::vector<uint8_t> jpeg;
    // The codec delivers its output in pieces. They are gathered in memory because the header is
    // changed below before anything is written.
    auto sink = [](void* context, void* data, int size) {
      auto* out = static_cast<std::vector<uint8_t>*>(context);
      out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    if (!stbi_write_jpg_to_func(sink, &jpeg, static_cast<int>(format_.width),
                                static_cast<int>(format_.height), comps_, pixels_.data(),
                                settings_.quality))
      return false;
    pixels_.clear();
    pixels_.shrink_to_fit();
    // The resolution goes into the JFIF header: units 1 (dots per inch), then both densities.
    if (jpeg.size() > 18 && jpeg[2] == 0xFF && jpeg[3] == 0xE0) {
      auto x = static_cast<uint16_t>(std::floor(format_.xDpi + 0.5)),
           y = static_cast<uint16_t>(std::floor(format_.yDpi + 0.5));
      // JFIF stores the densities with the high byte first: 300 dpi becomes 1 and 44. The check
      // above makes sure that the header segment is there and long enough to be overwritten.
      jpeg[13] = 1;
      jpeg[14] = static_cast<uint8_t>(x >> 8);
      jpeg[15] = static_cast<uint8_t>(x);
      jpeg[16] = static_cast<uint8_t>(y >> 8);
      jpeg[17] = static_cast<uint8_t>(y);
    }
    if (!file_.Write(jpeg.data(), jpeg.size())) return false;
    return CommitPage();
  }

 private:
  JpegSettings settings_;
  PageFormat format_;
  int comps_ = 3;
  std::vector<uint8_t> pixels_;
};

// ---- TIFF's LZW: codes of 9 to 12 bits, most significant bit first. Readers widen the code one
// entry early, so the width grows as soon as the next free code no longer fits.
constexpr uint16_t kTiffUncompressed = 1;
constexpr uint16_t kTiffLzw = 5;

}  // namespace

// Compresses one strip as a stream of its own, starting with a clear code and closing with an end
// code. Three equal bytes of 65 give the codes 256, 65, 258 and 257: the pair learned after the
// first byte is used at once for the other two. Those 36 bits take 5 bytes. Empty input gives just
// the clear and end codes.
std::vector<uint8_t> LzwEncode(const uint8_t* data, size_t size) {
  constexpr uint32_t kClear = 256, kEnd = 257, kFirstFree = 258, kFull = 4094;
  constexpr uint32_t kNarrowest = 9;
  std::vector<uint8_t> out;
  out.reserve(size / 2 + 16);
  uint32_t pending = 0;
  uint32_t pendingBits = 0;
  uint32_t width = kNarrowest;
  auto emit = [&](uint32_t code) {
    // Fewer than 8 bits are left over from the code before, so with a new code of up to 12 bits
    // there are at most 19, well within 32.
    pending = (pending << width) | code;
    pendingBits += width;
    while (pendingBits >= 8) {
      out.push_back(static_cast<uint8_t>(pending >> (pendingBits - 8)));
      pendingBits -= 8;
    }
    pending &= (1u << pendingBits) - 1;
  };
  // next[code * 256 + byte] is the code of that string followed by the byte, 0 when not yet known.
  std::vector<uint16_t> next(size_t{4096} * 256, 0);
  uint32_t free = kFirstFree;
  // Counts the entry just made and keeps the code width in step with the reader. When free reaches
  // 512, which 9 bits cannot hold, the next code has 10 bits.
  auto added = [&] {
    if (++free == kFull) {
      // The clear code must still go out in the old width, since the reader changes to 9 bits only
      // after reading it.
      emit(kClear);
      std::fill(next.begin(), next.end(), uint16_t{0});
      free = kFirstFree;
      width = kNarrowest;
    } else if (free > (1u << width) - 1) {
      ++width;
    }
  };
  emit(kClear);
  if (size > 0) {
    uint32_t current = data[0];
    for (size_t i = 1; i < size; ++i) {
      uint16_t& known = next[size_t{current} * 256 + data[i]];
      if (known != 0) {
        current = known;
        continue;
      }
      emit(current);
      // The entry has to be stored before added() runs: that call moves free on, and it may empty
      // the whole table, in which case this entry must go with the rest.
      known = static_cast<uint16_t>(free);
      added();
      current = data[i];
    }
    emit(current);
    // No string is learned here, but the reader counts an entry for this last code as well.
    // Without the call, the end code could be written one bit narrower than the reader expects.
    added();
  }
  emit(kEnd);
  // The last bits are moved to the top of their byte and the rest is filled with zeros.
  if (pendingBits > 0) out.push_back(static_cast<uint8_t>(pending << (8 - pendingBits)));
  return out;
}

namespace {

// ---- TIFF, little-endian: each band is a strip, written when it arrives; the directory follows
// the strips.
class TiffEncoder : public PageEncoder {
 public:
  TiffEncoder(const std::string& path, TiffSettings settings, bool multiPage)
      : file_(path), settings_(settings), multiPage_(multiPage) {}
  bool BeginPage(const PageFormat& format) override {
    if (!open_) {
      if (!file_.Open()) return false;
      // The last four bytes are the link to the first directory. They stay zero until
      // WriteDirectory fills them in, and nextLink_ remembers where they are.
      const uint8_t header[8] = {'I', 'I', 42, 0, 0, 0, 0, 0};
      if (!file_.Write(header, 8)) return false;
      nextLink_ = 4;
      open_ = true;
    }
    format_ = format;
    offsets_.clear();
    counts_.clear();
    strip_.clear();
    stripRows_ = 0;
    rowsPerStrip_ = 0;
    rows_ = 0;
    return true;
  }
  bool WriteRows(const uint8_t* rows, uint32_t count, uint32_t bytesPerRow) override {
    uint32_t packed = format_.PackedRow();
    // Rows beyond the page's height are ignored. This keeps rows_ from passing the height, on
    // which the unsigned subtraction relies.
    count = std::min(count, format_.height - rows_);
    if (count == 0) return true;
    // Readers take every strip but the last to hold RowsPerStrip rows, whatever the bands were:
    // the first band sets the strip height, and rows gather until a strip is full.
    if (rowsPerStrip_ == 0) rowsPerStrip_ = count;
    for (uint32_t r = 0; r < count; ++r) {
      const uint8_t* row = rows + uint64_t{r} * bytesPerRow;
      size_t at = strip_.size();
      strip_.resize(at + packed, 0);
      std::memcpy(strip_.data() + at, row, std::min(packed, bytesPerRow));
      if (++stripRows_ == rowsPerStrip_ && !FlushStrip()) return false;
    }
    rows_ += count;
    return true;
  }
  bool EndPage() override {
    if (rows_ < format_.height) {
      std::vector<uint8_t> blank(format_.PackedRow(), 0xFF);
      // When no row came at all, the whole page becomes a single strip instead of one strip for
      // each row.
      if (rowsPerStrip_ == 0) rowsPerStrip_ = format_.height - rows_;
      while (rows_ < format_.height)
        if (!WriteRows(blank.data(), 1, static_cast<uint32_t>(blank.size()))) return false;
    }
    // The last strip may be shorter than the others. It has to be written before the directory,
    // which lists the offset and size of every strip.
    if (stripRows_ > 0 && !FlushStrip()) return false;
    if (!WriteDirectory()) return false;
    ++pages_;
    if (!multiPage_) return Finish();
    return true;
  }
  bool Finish() override {
    if (!open_) return pages_ > 0;
    open_ = false;
    if (pages_ == 0) {
      file_.Discard();
      return false;
    }
    return file_.Commit();
  }
  void Abort() override {
    // A page cut off midway is dropped; the pages before it stay a valid file.
    if (multiPage_ && pages_ > 0 && open_) {
      open_ = false;
      file_.Commit();
      return;
    }
    open_ = false;
    file_.Discard();
  }
  uint32_t PagesWritten() const override { return pages_; }

 private:
  // Pages of 1 bit are stored uncompressed even when LZW is asked for. The strips and the
  // directory both ask this method, so that what is declared is what was written.
  bool Compressed() const { return settings_.lzw && format_.bitsPerPixel > 1; }
  bool FlushStrip() {
    bool ok = WriteStrip(strip_.data(), strip_.size());
    strip_.clear();
    stripRows_ = 0;
    return ok;
  }
  bool WriteStrip(const uint8_t* data, uint64_t size) {
    // The scanner's black-and-white pixels are 1 for white, and black-is-zero reads them as is; a
    // colour table with white first is written as white-is-zero instead.
    std::vector<uint8_t> bytes =
        Compressed() ? LzwEncode(data, size) : std::vector<uint8_t>(data, data + size);
    offsets_.push_back(static_cast<uint32_t>(file_.Position()));
    counts_.push_back(static_cast<uint32_t>(bytes.size()));
    // Offsets in this kind of TIFF are 32-bit, so a strip that would end past the limit is
    // refused, and the page fails.
    if (file_.Position() + bytes.size() > 0xFFFFFFF0ull) return false;
    return file_.Write(bytes.data(), bytes.size());
  }
  // Writes the directory of the page behind its strips, then the longer values, and finally links
  // it to the chain. Each entry has 12 bytes and holds its value itself if that fits in 4 bytes,
  // or else the offset of the value.
  bool WriteDirectory() {
    auto put = [](std::vector<uint8_t>& b, uint64_t v, int n) {
      for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    uint32_t samples = format_.samples == 3 ? 3 : 1;
    uint32_t bps = format_.bitsPerPixel / samples;
    bool palette = format_.palette && format_.bitsPerPixel == 8 && !format_.colors.empty();
    std::vector<uint8_t> extra;
    uint64_t base = file_.Position();
    // A directory has to begin at an even offset, so an odd end of the strips is followed by one
    // byte of padding.
    if (base & 1) {
      uint8_t pad = 0;
      if (!file_.Write(&pad, 1)) return false;
      ++base;
    }
    struct Entry {
      uint16_t tag, type;
      uint32_t count;
      uint32_t value;
      std::vector<uint8_t> data;
    };
    std::vector<Entry> entries;
    auto add = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
      entries.push_back({tag, type, count, value, {}});
    };
    auto addData = [&](uint16_t tag, uint16_t type, uint32_t count, std::vector<uint8_t> data) {
      entries.push_back({tag, type, count, 0, std::move(data)});
    };
    add(254, 4, 1, multiPage_ ? 2 : 0);
    add(256, 4, 1, format_.width);
    add(257, 4, 1, format_.height);
    if (samples == 3) {
      std::vector<uint8_t> d;
      // The depth is given once for each sample: 48-bit colour lists 16 three times.
      for (int i = 0; i < 3; ++i) put(d, bps, 2);
      addData(258, 3, 3, d);
    } else {
      add(258, 3, 1, bps);
    }
    add(259, 3, 1, Compressed() ? kTiffLzw : kTiffUncompressed);
    // Tells readers how to turn samples into colour: 2 is RGB, 3 looks them up in the palette, 0
    // takes zero as white and 1 takes zero as black.
    add(262, 3, 1, samples == 3 ? 2 : palette ? 3 : ZeroIsWhite(format_) ? 0 : 1);
    {
      std::vector<uint8_t> d;
      for (uint32_t v : offsets_) put(d, v, 4);
      if (offsets_.size() == 1)
        add(273, 4, 1, offsets_[0]);
      else
        addData(273, 4, static_cast<uint32_t>(offsets_.size()), d);
    }
    add(277, 3, 1, samples);
    add(278, 4, 1, rowsPerStrip_);
    {
      std::vector<uint8_t> d;
      for (uint32_t v : counts_) put(d, v, 4);
      if (counts_.size() == 1)
        add(279, 4, 1, counts_[0]);
      else
        addData(279, 4, static_cast<uint32_t>(counts_.size()), d);
    }
    auto rational = [&](double dpi) {
      std::vector<uint8_t> d;
      // The resolution is a fraction over 100, which keeps two decimals: 300 dpi is written as
      // 30000 / 100.
      put(d, static_cast<uint32_t>(std::floor(dpi * 100 + 0.5)), 4);
      put(d, 100, 4);
      return d;
    };
    addData(282, 5, 1, rational(format_.xDpi));
    addData(283, 5, 1, rational(format_.yDpi));
    add(284, 3, 1, 1);
    add(296, 3, 1, 2);
    if (palette) {
      std::vector<uint8_t> d;
      // The table lists all the reds, then all the greens, then all the blues, 256 each and so 768
      // values. Colours the page does not have are black.
      for (int channel = 0; channel < 3; ++channel)
        for (uint32_t i = 0; i < 256; ++i) {
          const RGBQUAD q = i < format_.colors.size() ? format_.colors[i] : RGBQUAD{0, 0, 0, 0};
          uint8_t v = channel == 0 ? q.rgbRed : channel == 1 ? q.rgbGreen : q.rgbBlue;
          // Stretches 8 bits to 16 so that the ends meet exactly: 255 * 257 is 65535.
          put(d, uint32_t{v} * 257, 2);
        }
      addData(320, 3, 768, d);
    }
    if (Compressed()) add(317, 3, 1, 1);
    // TIFF wants its entries in ascending order of tag, and they were not added that way: 317
    // comes after 320 on a compressed palette page.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    uint64_t directorySize = 2 + entries.size() * 12 + 4;
    // The longer values begin right behind the directory, so the number of entries must be final
    // here. With 14 entries the directory has 2 + 168 + 4 = 174 bytes, and the first such value
    // lies at base + 174.
    uint64_t dataAt = base + directorySize;
    std::vector<uint8_t> directory, tail;
    put(directory, entries.size(), 2);
    for (Entry& e : entries) {
      put(directory, e.tag, 2);
      put(directory, e.type, 2);
      put(directory, e.count, 4);
      if (e.data.empty()) {
        put(directory, e.type == 3 ? (e.value & 0xFFFF) : e.value, 4);
      } else if (e.data.size() <= 4) {
        e.data.resize(4, 0);
        directory.insert(directory.end(), e.data.begin(), e.data.end());
      } else {
        put(directory, dataAt + tail.size(), 4);
        tail.insert(tail.end(), e.data.begin(), e.data.end());
        // Keeps the start of the next value at an even offset.
        if (tail.size() & 1) tail.push_back(0);
      }
    }
    // The zero written here ends the chain. Its place is remembered so that the next page's
    // directory can be linked there.
    uint64_t linkAt = base + directory.size();
    put(directory, 0, 4);
    if (!file_.Write(directory.data(), directory.size()) || !file_.Write(tail.data(), tail.size()))
      return false;
    uint8_t link[4];
    for (int i = 0; i < 4; ++i) link[i] = static_cast<uint8_t>(base >> (8 * i));
    // The link is set only after the directory and its values have been written, so a failure
    // before this point leaves the chain ending at the previous page.
    if (!file_.WriteAt(nextLink_, link, 4)) return false;
    nextLink_ = linkAt;
    return true;
  }

  PendingFile file_;
  TiffSettings settings_;
  bool multiPage_;
  bool open_ = false;
  PageFormat format_;
  std::vector<uint32_t> offsets_, counts_;
  std::vector<uint8_t> strip_;  // the rows of the strip not yet full
  uint32_t stripRows_ = 0;
  uint32_t rowsPerStrip_ = 0, rows_ = 0, pages_ = 0;
  uint64_t nextLink_ = 4;
};

// ---- PDF: each page's image is deflated as its rows arrive; the cross-reference follows the
// last page.
class PdfEncoder : public PageEncoder {
 public:
  explicit PdfEncoder(const std::string& path) : file_(path) {}
  ~PdfEncoder() override {
    // zlib allocates memory behind zip_ that nothing else would release. streaming_ is true just
    // while that memory is held, from deflateInit to deflateEnd.
    if (streaming_) deflateEnd(&zip_);
  }
  bool BeginPage(const PageFormat& format) override {
    if (!open_) {
      if (!file_.Open()) return false;
      const char header[] = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
      if (!file_.Write(header, sizeof header - 1)) return false;
      // The index in offsets_ is the object number. Number 0 is the head of the free list, so the
      // first page's objects start at 3.
      offsets_.assign(3, 0);  // 1 catalog, 2 page tree, written at the end
      open_ = true;
    }
    format_ = format;
    rows_ = 0;
    // The number of the page's first object, to which Abort cuts the list back.
    pageStart_ = offsets_.size();
    uint32_t samples = format.samples == 3 ? 3 : 1;
    uint32_t bpc = format.bitsPerPixel / samples;
    // Images of 16 bits a sample came with version 1.5: the header is raised once such a page
    // arrives, so that the file claims no older version than the one it needs.
    if (bpc == 16 && !deepSamples_) {
      const char version[] = "1.5";
      if (!file_.WriteAt(kVersionAt, version, sizeof version - 1)) return false;
      deepSamples_ = true;
    }
    std::string colorSpace = samples == 3 ? "/DeviceRGB" : "/DeviceGray";
    if (format.palette && format.bitsPerPixel == 8 && !format.colors.empty()) {
      std::string table;
      char hex[8];
      for (uint32_t i = 0; i < 256; ++i) {
        // The table declares 255 as its highest index and so must have 256 colours. Those the page
        // lacks are filled with black.
        RGBQUAD q = i < format.colors.size() ? format.colors[i] : RGBQUAD{0, 0, 0, 0};
        std::snprintf(hex, sizeof hex, "%02X%02X%02X", q.rgbRed, q.rgbGreen, q.rgbBlue);
        table += hex;
      }
      colorSpace = "[/Indexed /DeviceRGB 255 <" + table + ">]";
    }
    imageObject_ = NewObject();
    lengthObject_ = imageObject_ + 1;
    // Reserves the next number for the stream's length, which is known only when the compression
    // has ended. EndPage puts the real offset here, and the image refers to the number until then.
    // No other object may be numbered in between.
    offsets_.push_back(0);
    std::string head =
        std::to_string(imageObject_) + " 0 obj\n<< /Type /XObject /Subtype /Image /Width " +
        std::to_string(format.width) + " /Height " + std::to_string(format.height) +
        " /ColorSpace " + colorSpace + (ZeroIsWhite(format) ? " /Decode [1 0]" : "") +
        " /BitsPerComponent " + std::to_string(bpc) + " /Filter /FlateDecode /Length " +
        std::to_string(lengthObject_) + " 0 R >>\nstream\n";
    if (!Put(head)) return false;
    streamStart_ = file_.Position();
    std::memset(&zip_, 0, sizeof zip_);
    if (deflateInit(&zip_, 6) != Z_OK) return false;
    streaming_ = true;
    return true;
  }
  bool WriteRows(const uint8_t* rows, uint32_t count, uint32_t bytesPerRow) override {
    uint32_t packed = format_.PackedRow();
    std::vector<uint8_t> line(packed);
    for (uint32_t r = 0; r < count && rows_ < format_.height; ++r, ++rows_) {
      const uint8_t* src = rows + uint64_t{r} * bytesPerRow;
      std::memcpy(line.data(), src, std::min(packed, bytesPerRow));
      // PDF keeps 16-bit samples big-endian.
      if (format_.bitsPerPixel == 48 || format_.bitsPerPixel == 16)
        for (uint32_t i = 0; i + 1 < packed; i += 2) std::swap(line[i], line[i + 1]);
      if (!Deflate(line.data(), packed, Z_NO_FLUSH)) return false;
    }
    return true;
  }
  bool EndPage() override {
    if (rows_ < format_.height) {
      std::vector<uint8_t> blank(format_.PackedRow(), 0xFF);
      for (; rows_ < format_.height; ++rows_)
        if (!Deflate(blank.data(), static_cast<uint32_t>(blank.size()), Z_NO_FLUSH)) return false;
    }
    // Compressed bytes can still be waiting inside zlib, so the stream has to be finished before
    // its length is measured.
    if (!Deflate(nullptr, 0, Z_FINISH)) return false;
    deflateEnd(&zip_);
    streaming_ = false;
    uint64_t length = file_.Position() - streamStart_;
    if (!Put("\nendstream\nendobj\n")) return false;
    offsets_[lengthObject_] = file_.Position();
    if (!Put(std::to_string(lengthObject_) + " 0 obj\n" + std::to_string(length) + "\nendobj\n"))
      return false;
    // The page is the paper the image was scanned from: its size at its own resolution.
    double width = format_.width * 72.0 / (format_.xDpi > 0 ? format_.xDpi : 72.0);
    double height = format_.height * 72.0 / (format_.yDpi > 0 ? format_.yDpi : 72.0);
    char size[128];
    // An image is drawn into a square of one unit, and this matrix stretches it to the size of the
    // page.
    std::snprintf(size, sizeof size, "%.2f 0 0 %.2f 0 0 cm", width, height);
    std::string content = std::string("q ") + size + " /Im0 Do Q";
    uint32_t contentObject = NewObject();
    if (!Put(std::to_string(contentObject) + " 0 obj\n<< /Length " +
             std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream\nendobj\n"))
      return false;
    uint32_t pageObject = NewObject();
    char box[96];
    std::snprintf(box, sizeof box, "[0 0 %.2f %.2f]", width, height);
    if (!Put(std::to_string(pageObject) + " 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox " + box +
             " /Resources << /XObject << /Im0 " + std::to_string(imageObject_) +
             " 0 R >> >> /Contents " + std::to_string(contentObject) + " 0 R >>\nendobj\n"))
      return false;
    pages_.push_back(pageObject);
    return true;
  }
  bool Finish() override {
    if (!open_) return !pages_.empty();
    open_ = false;
    if (pages_.empty()) {
      file_.Discard();
      return false;
    }
    std::string kids;
    for (uint32_t page : pages_) kids += std::to_string(page) + " 0 R ";
    // Objects 2 and 1 come last because the page tree needs the number of every page. Their
    // reserved offsets are filled in just before each is written.
    offsets_[2] = file_.Position();
    if (!Put("2 0 obj\n<< /Type /Pages /Kids [" + kids + "] /Count " +
             std::to_string(pages_.size()) + " >>\nendobj\n"))
      return false;
    offsets_[1] = file_.Position();
    if (!Put("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n")) return false;
    uint64_t xref = file_.Position();
    std::string table = "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
    char line[32];
    for (size_t i = 1; i < offsets_.size(); ++i) {
      // Each line of the table must be exactly 20 bytes long, since readers reach an object's line
      // by counting. The space before the line break is part of that.
      std::snprintf(line, sizeof line, "%010llu 00000 n \n",
                    static_cast<unsigned long long>(offsets_[i]));
      table += line;
    }
    table += "trailer\n<< /Size " + std::to_string(offsets_.size()) +
             " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    if (!Put(table)) return false;
    return file_.Commit();
  }
  void Abort() override {
    if (streaming_) {
      deflateEnd(&zip_);
      streaming_ = false;
      // The cut-off page's objects are left out of the table; the pages before it stay.
      offsets_.resize(pageStart_);
    }
    if (!pages_.empty() && open_) {
      Finish();
      return;
    }
    open_ = false;
    file_.Discard();
  }
  uint32_t PagesWritten() const override { return static_cast<uint32_t>(pages_.size()); }

 private:
  // Gives out the next object number and records the present position as its offset, so the object
  // has to be written straight after the call.
  uint32_t NewObject() {
    offsets_.push_back(file_.Position());
    return static_cast<uint32_t>(offsets_.size() - 1);
  }
  bool Put(const std::string& text) { return file_.Write(text.data(), text.size()); }
  // Feeds the bytes to zlib and writes whatever comes out, which for small input may be nothing
  // yet. With Z_FINISH it runs until the stream has ended.
  bool Deflate(const uint8_t* data, uint32_t size, int flush) {
    uint8_t out[65536];
    zip_.next_in = const_cast<Bytef*>(data);
    zip_.avail_in = size;
    do {
      zip_.next_out = out;
      zip_.avail_out = sizeof out;
      int result = deflate(&zip_, flush);
      // Other results are let through: when the output buffer was filled exactly, the next call
      // may have nothing to do and report Z_BUF_ERROR, which is harmless.
      if (result == Z_STREAM_ERROR) return false;
      size_t produced = sizeof out - zip_.avail_out;
      if (produced && !file_.Write(out, produced)) return false;
      if (flush == Z_FINISH && result == Z_STREAM_END) break;
    } while (zip_.avail_out == 0 || (flush == Z_FINISH));
    return true;
  }

  static constexpr uint64_t kVersionAt = 5;  // after "%PDF-"

  PendingFile file_;
  bool open_ = false;
  bool streaming_ = false;
  bool deepSamples_ = false;
  PageFormat format_;
  z_stream zip_ = {};
  std::vector<uint64_t> offsets_;
  std::vector<uint32_t> pages_;
  uint32_t imageObject_ = 0, lengthObject_ = 0, rows_ = 0;
  size_t pageStart_ = 0;
  uint64_t streamStart_ = 0;
};

}  // namespace

// Making an encoder, of this or the other formats, does not touch the disk: the temporary file is
// created by the first BeginPage.
std::unique_ptr<PageEncoder> MakeBmpEncoder(const std::string& path) {
  return std::make_unique<BmpEncoder>(path);
}
std::unique_ptr<PageEncoder> MakeJpegEncoder(const std::string& path, JpegSettings settings) {
  return std::make_unique<JpegEncoder>(path, settings);
}
// With multiPage false, the file is committed as soon as its page ends. Otherwise it stays open
// for more pages until Finish or Abort.
std::unique_ptr<PageEncoder> MakeTiffEncoder(const std::string& path, TiffSettings settings,
                                             bool multiPage) {
  return std::make_unique<TiffEncoder>(path, settings, multiPage);
}
std::unique_ptr<PageEncoder> MakePdfEncoder(const std::string& path) {
  return std::make_unique<PdfEncoder>(path);
}

}  // namespace encoding
