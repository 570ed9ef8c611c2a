/*
 * Decodes saved image files into 24-bit pictures and judges whether a page shows a given reference
 * picture. The extension picks the reader: TIFF and PDF pages are described by a RawPage, unpacked
 * into rows and turned into colour by ToPicture, while BMP files go to ReadBitmapFile. A page that
 * cannot be decoded empties the whole result, so callers do not get part of a document. The
 * comparison tries the reference in four orientations and tests size, corner marks and content in
 * that order, handing back the reason for a mismatch as text.
 */
#include "saved_pages.h"

#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Lower-cases the extension so that SCAN.TIF and scan.tif are treated alike. A name without a dot
// gives an empty string, which matches none of the known kinds.
std::string Extension(const std::string& path) {
  size_t dot = path.find_last_of('.');
  std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// Inflates a zlib stream that is to give exactly `size` bytes; false when it gives fewer.
bool Inflate(const char* data, size_t length, size_t size, std::vector<uint8_t>* out) {
  out->assign(size, 0);
  uLongf produced = static_cast<uLongf>(size);
  int result = uncompress(out->data(), &produced, reinterpret_cast<const Bytef*>(data),
                          static_cast<uLong>(length));
  // Z_BUF_ERROR with a full buffer means the stream held more than was asked for; the wanted bytes
  // are there, so it counts as success. Fewer bytes than `size` fail through the second test.
  return (result == Z_OK || result == Z_BUF_ERROR) && produced == size;
}

// The pixel rows of one page in any of the writers' layouts, as 24-bit colour.
struct RawPage {
  // The defaults describe 24-bit colour; the readers overwrite what their file states.
  int width = 0, height = 0, bitsPerSample = 8, samples = 3;
  bool palette = false;
  bool whiteIsOne = true;       // 1-bit rows: the scanner's 1 is white
  bool littleEndian = false;    // 16-bit samples: TIFF keeps them low byte first
  std::vector<uint8_t> colors;  // palette: red, green, blue per entry
  // Rounds a row up to whole bytes and adds no other padding: 10 pixels of 1 bit take (10 + 7) / 8
  // = 2 bytes, 10 pixels of 24-bit colour take 30.
  size_t RowBytes() const { return (static_cast<size_t>(width) * bitsPerSample * samples + 7) / 8; }
};

// Gives back a picture without a size when the rows are too short or the dimensions are not
// positive; the readers test for width 0. Surplus row data is ignored.
Picture ToPicture(const RawPage& raw, const std::vector<uint8_t>& rows, double dpi) {
  Picture picture;
  // The sign tests must come first: RowBytes converts the width to an unsigned type, where a
  // negative one would become huge.
  if (raw.width <= 0 || raw.height <= 0 || rows.size() < raw.RowBytes() * raw.height)
    return picture;
  picture.width = raw.width;
  picture.height = raw.height;
  picture.dpi = dpi;
  picture.rgb.resize(static_cast<size_t>(raw.width) * raw.height * 3);
  size_t stride = raw.RowBytes();
  for (int y = 0; y < raw.height; ++y) {
    const uint8_t* row = rows.data() + y * stride;
    for (int x = 0; x < raw.width; ++x) {
      uint8_t* p = &picture.rgb[(static_cast<size_t>(y) * raw.width + x) * 3];
      int bytes = raw.bitsPerSample / 8;
      if (raw.bitsPerSample == 1) {
        // The leftmost pixel is the highest bit of its byte: x = 10 reads bit 7 - 2 = 5 of byte 1.
        bool one = (row[x / 8] >> (7 - x % 8)) & 1;
        // The pixel is white when its bit agrees with whiteIsOne, so one test serves both
        // polarities.
        p[0] = p[1] = p[2] = one == raw.whiteIsOne ? 255 : 0;
      } else if (raw.palette) {
        // Each index takes one byte, and an index beyond the stored colours turns black instead of
        // reading past the table.
        size_t index = row[x];
        for (int c = 0; c < 3; ++c)
          p[c] = index * 3 + c < raw.colors.size() ? raw.colors[index * 3 + c] : 0;
      } else {
        // Of a 16-bit sample, the byte that counts.
        size_t high = bytes == 2 && raw.littleEndian ? 1 : 0;
        for (int c = 0; c < 3; ++c) {
          // Anything but three samples is treated as grey: its first sample goes into all three
          // channels.
          int sample = raw.samples == 3 ? c : 0;
          // For the green of pixel 2 in 16-bit little-endian colour this reads byte (2 * 3 + 1) *
          // 2 + 1 = 15, the high byte of that sample.
          p[c] = row[(static_cast<size_t>(x) * raw.samples + sample) * bytes + high];
        }
      }
    }
  }
  return picture;
}

// ---- TIFF, little-endian, as the writers make it: strips, plain or Deflate.
std::vector<Picture> ReadTiff(const std::string& bytes) {
  std::vector<Picture> pages;
  // Reads a little-endian number of `size` bytes; bytes past the end of the file count as 0, so a
  // cut-off file yields zeros that the later checks can turn down.
  auto at = [&](size_t offset, int size) -> uint32_t {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i)
      if (offset + i < bytes.size())
        value |= uint32_t{static_cast<uint8_t>(bytes[offset + i])} << (8 * i);
    return value;
  };
  // The length is given explicitly because the signature contains a null, at which a plain C
  // string would end.
  if (bytes.size() < 8 || bytes.compare(0, 4, std::string("II*\0", 4)) != 0) return pages;
  // Each directory links to the next and a link of 0 ends the chain. The limit of 1000 pages stops
  // a file whose links run in a circle.
  for (uint32_t directory = at(4, 4); directory != 0 && pages.size() < 1000;) {
    if (directory + 2 > bytes.size()) return {};
    uint32_t entries = at(directory, 2);
    RawPage raw;
    uint32_t compression = 1, photometric = 1, rowsPerStrip = 0;
    std::vector<uint32_t> offsets, counts;
    double dpi = 0;
    // Collects the values of one directory entry, read as 2 bytes each for type 3 and as 4 bytes
    // for other types.
    auto values = [&](size_t entry, std::vector<uint32_t>* out) {
      uint32_t type = at(entry + 2, 2), count = at(entry + 4, 4);
      int size = type == 3 ? 2 : 4;
      // Values that fit into four bytes stand in the entry itself, otherwise the entry holds their
      // offset: two 2-byte values are read in place, three of them (6 bytes) from elsewhere in the
      // file.
      size_t from = count * size <= 4 ? entry + 8 : at(entry + 8, 4);
      out->clear();
      for (uint32_t i = 0; i < count && i < 1u << 20; ++i)
        out->push_back(at(from + i * size, size));
    };
    std::vector<uint32_t> list;
    for (uint32_t i = 0; i < entries; ++i) {
      // The entries follow the 2-byte count and take 12 bytes each, so entry 3 starts 38 bytes
      // into the directory.
      size_t entry = directory + 2 + i * 12;
      uint32_t tag = at(entry, 2);
      values(entry, &list);
      uint32_t first = list.empty() ? 0 : list[0];
      switch (tag) {
        case 256:
          raw.width = static_cast<int>(first);
          break;
        case 257:
          raw.height = static_cast<int>(first);
          break;
        case 258:
          // Colour pages list one depth per sample; the first stands for all of them.
          raw.bitsPerSample = static_cast<int>(first);
          break;
        case 259:
          compression = first;
          break;
        case 262:
          photometric = first;
          break;
        case 273:
          offsets = list;
          break;
        case 277:
          raw.samples = static_cast<int>(first);
          break;
        case 278:
          rowsPerStrip = first;
          break;
        case 279:
          counts = list;
          break;
        case 282: {
          // The resolution is a fraction, a numerator followed by a denominator, which `values`
          // does not handle, so it is read directly. A zero denominator leaves the resolution at
          // 0, meaning unknown.
          uint32_t where = at(entry + 8, 4);
          uint32_t denominator = at(where + 4, 4);
          dpi = denominator ? static_cast<double>(at(where, 4)) / denominator : 0;
          break;
        }
        case 320:
          for (size_t k = 0; k < 256 && k < list.size(); ++k)
            for (int c = 0; c < 3; ++c)
              raw.colors.push_back(static_cast<uint8_t>(list[c * 256 + k] >> 8));
          break;
        default:
          break;
      }
    }
    raw.palette = photometric == 3;
    raw.littleEndian = true;
    // This matters for 1-bit pages: with photometric 1 a set bit is white, with 0 it is black.
    raw.whiteIsOne = photometric == 1;
    // The strips need a byte count for each offset, and rowsPerStrip must not be 0 because the
    // height of each strip is worked out from it.
    if (offsets.size() != counts.size() || offsets.empty() || rowsPerStrip == 0) return {};
    std::vector<uint8_t> rows;
    size_t stride = raw.RowBytes();
    for (size_t s = 0; s < offsets.size(); ++s) {
      // Added in 64 bits, since the sum of two 32-bit values from the file could wrap round and
      // pass the test.
      if (uint64_t{offsets[s]} + counts[s] > bytes.size()) return {};
      // The last strip may be shorter: 100 rows at 64 per strip give 64 and then 36. The inner
      // minimum keeps the subtraction from going below zero when there are more strips than the
      // height needs.
      size_t stripRows = std::min<size_t>(
          rowsPerStrip, raw.height - std::min<size_t>(raw.height, s * rowsPerStrip));
      std::vector<uint8_t> strip;
      if (compression == 8) {
        if (!Inflate(bytes.data() + offsets[s], counts[s], stripRows * stride, &strip)) return {};
      } else {
        // Plain strips are copied at their stored length; whether all strips together hold enough
        // rows is checked in ToPicture.
        strip.assign(bytes.begin() + offsets[s], bytes.begin() + offsets[s] + counts[s]);
      }
      rows.insert(rows.end(), strip.begin(), strip.end());
    }
    Picture page = ToPicture(raw, rows, dpi);
    if (page.width == 0) return {};
    pages.push_back(std::move(page));
    // The offset of the next directory stands right after the last entry.
    directory = at(directory + 2 + entries * 12, 4);
  }
  return pages;
}

// ---- PDF as the writer makes it: per page one image object, deflated, then its drawing.
std::vector<Picture> ReadPdf(const std::string& bytes) {
  std::vector<Picture> pages;
  // Reads the number after the first occurrence of `key` from the given position on, or gives -1
  // when the key does not occur. The search is not confined to one object, so the caller has to
  // start it at the right image.
  auto number = [&](size_t from, const char* key) -> long {
    size_t at = bytes.find(key, from);
    return at == std::string::npos
               ? -1
               : std::strtol(bytes.c_str() + at + std::strlen(key), nullptr, 10);
  };
  for (size_t image = bytes.find("/Subtype /Image"); image != std::string::npos;
       image = bytes.find("/Subtype /Image", image + 1)) {
    size_t dictionaryEnd = bytes.find(">>\nstream\n", image);
    if (dictionaryEnd == std::string::npos) return {};
    RawPage raw;
    raw.width = static_cast<int>(number(image, "/Width "));
    raw.height = static_cast<int>(number(image, "/Height "));
    raw.bitsPerSample = static_cast<int>(number(image, "/BitsPerComponent "));
    std::string dictionary = bytes.substr(image, dictionaryEnd - image);
    // An indexed image can name DeviceRGB as the colour space of its palette, yet it stores one
    // index per pixel; without the second test it would be read as three samples.
    raw.samples = dictionary.find("/DeviceRGB") != std::string::npos &&
                          dictionary.find("/Indexed") == std::string::npos
                      ? 3
                      : 1;
    raw.whiteIsOne = true;
    if (size_t indexed = dictionary.find("/Indexed"); indexed != std::string::npos) {
      raw.palette = true;
      size_t open = dictionary.find('<', indexed);
      // Two hex digits give one byte and three bytes one colour, so FF8000 becomes red 255, green
      // 128, blue 0.
      for (size_t k = open + 1; k + 1 < dictionary.size() && dictionary[k] != '>'; k += 2)
        raw.colors.push_back(
            static_cast<uint8_t>(std::strtoul(dictionary.substr(k, 2).c_str(), nullptr, 16)));
    }
    size_t data = dictionaryEnd + std::strlen(">>\nstream\n");
    size_t end = bytes.find("\nendstream", data);
    if (end == std::string::npos) return {};
    std::vector<uint8_t> rows;
    if (!Inflate(bytes.data() + data, end - data, raw.RowBytes() * raw.height, &rows)) return {};
    // The page's drawing scales the image to the paper: its width in points gives the resolution.
    size_t drawing = bytes.find(" 0 0 cm", end);
    // Goes back from the matrix to the number after its opening "q ". With "q 595.2 0 0 841.8 0 0
    // cm" the width is 595.2 points, and an image 2480 pixels wide gets 2480 * 72 / 595.2 = 300
    // dpi. When either text is not found the resolution is 0.
    size_t q = drawing == std::string::npos ? std::string::npos : bytes.rfind("q ", drawing);
    double points = q == std::string::npos ? 0 : std::strtod(bytes.c_str() + q + 2, nullptr);
    Picture page = ToPicture(raw, rows, points > 0 ? raw.width * 72.0 / points : 0);
    if (page.width == 0) return {};
    pages.push_back(std::move(page));
  }
  return pages;
}

// The mean colour of a corner patch (a tenth of each side) of a picture.
void CornerColour(const Picture& picture, bool bottomRight, double colour[3]) {
  // At least one pixel each way, so that a picture less than ten pixels wide or high still has a
  // patch to average.
  int w = std::max(1, picture.width / 10), h = std::max(1, picture.height / 10);
  int x0 = bottomRight ? picture.width - w : 0, y0 = bottomRight ? picture.height - h : 0;
  double sum[3] = {};
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      for (int c = 0; c < 3; ++c) sum[c] += picture.At(x, y)[c];
  for (int c = 0; c < 3; ++c) colour[c] = sum[c] / (static_cast<double>(w) * h);
}

// The channel that stands out of a colour by a clear margin, or -1.
int StrongChannel(const double colour[3]) {
  // A channel must lead both others by more than 60: (200, 90, 80) gives 0 for red, while (200,
  // 150, 80) gives -1 because red leads green by just 50.
  for (int c = 0; c < 3; ++c)
    if (colour[c] > colour[(c + 1) % 3] + 60 && colour[c] > colour[(c + 2) % 3] + 60) return c;
  return -1;
}

// Tests one orientation and returns the first difference found, or an empty string. The cheap size
// test comes first and also keeps pictures of different shapes away from the content test.
std::string Against(const Picture& page, const Picture& glass, int slack) {
  // Brings the page to the reference's resolution, so slack counts reference pixels: 2480 pixels
  // at 300 dpi become 827 at 100 dpi. Without both resolutions the raw pixel sizes are compared,
  // and the content test then fails, as ToneMatchedDifference answers 255.
  double scale = page.dpi > 0 && glass.dpi > 0 ? glass.dpi / page.dpi : 1;
  int width = static_cast<int>(std::lround(page.width * scale));
  int height = static_cast<int>(std::lround(page.height * scale));
  if (std::abs(width - glass.width) > slack || std::abs(height - glass.height) > slack)
    return "a page of " + std::to_string(page.width) + " x " + std::to_string(page.height) +
           " at " + std::to_string(std::lround(page.dpi)) + " dpi, not " +
           std::to_string(glass.width) + " x " + std::to_string(glass.height) + " at " +
           std::to_string(std::lround(glass.dpi));
  for (bool bottomRight : {false, true}) {
    double expected[3], seen[3];
    CornerColour(glass, bottomRight, expected);
    CornerColour(page, bottomRight, seen);
    int mark = StrongChannel(expected);
    // A corner is judged where the reference itself has a strong channel there; a neutral corner
    // has no mark to lose.
    if (mark >= 0 && StrongChannel(seen) != mark)
      return std::string("the ") + (bottomRight ? "bottom right" : "top left") +
             " corner lost its mark (" + std::to_string(std::lround(seen[0])) + ", " +
             std::to_string(std::lround(seen[1])) + ", " + std::to_string(std::lround(seen[2])) +
             ")";
  }
  double difference = ToneMatchedDifference(page, glass);
  // The limit is a mean per channel on the 0 to 255 scale, taken after tone changes have been
  // evened out.
  if (difference > 8) return "the content differs by " + std::to_string(difference);
  return {};
}

}  // namespace

std::vector<Picture> ReadSavedPages(const std::string& path) {
  std::string extension = Extension(path);
  if (extension == "bmp") {
    Picture picture = ReadBitmapFile(path);
    // Width 0 is how ReadBitmapFile reports a file it could not read.
    if (picture.width == 0) return {};
    return {picture};
  }
  std::string bytes = ReadAll(path);
  if (extension == "tif") return ReadTiff(bytes);
  if (extension == "pdf") return ReadPdf(bytes);
  return {};
}

std::vector<std::string> SavedFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  // A folder that cannot be searched gives an empty list, the same as one without matching files.
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::string extension = Extension(found.cFileName);
    if (extension == "bmp" || extension == "tif" || extension == "pdf")
      names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  // The search returns names in an order that depends on the file system; sorting makes the result
  // repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

// The page stays as it is and the reference is turned, so the first orientation that fits ends the
// search. When none fits, the reason from the unturned comparison is returned, as it describes the
// reference the caller passed in.
std::string CompareWithGlass(const Picture& page, const Picture& glass, int slack) {
  if (page.width == 0) return "no picture";
  std::string first;
  for (int quarter = 0; quarter < 4; ++quarter) {
    std::string why = Against(page, TurnedPicture(glass, quarter), slack);
    if (why.empty()) return {};
    if (quarter == 0) first = why;
  }
  return first;
}

Picture TurnedPicture(const Picture& picture, int quarters) {
  Picture out = picture;
  for (int q = 0; q < quarters; ++q) {
    // Starts as a copy to take over the resolution and a pixel buffer of the right length; a
    // quarter turn swaps the sides but keeps the number of pixels, and each pixel is then
    // overwritten.
    Picture next = out;
    next.width = out.height;
    next.height = out.width;
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x) {
        const uint8_t* from = out.At(x, y);
        // The pixel at (x, y) moves to column height - 1 - y of row x: in a picture 3 wide and 2
        // high the top left one lands at column 1 of row 0, the top right corner of the result.
        uint8_t* to = &next.rgb[(static_cast<size_t>(x) * next.width + (out.height - 1 - y)) * 3];
        to[0] = from[0], to[1] = from[1], to[2] = from[2];
      }
    out = next;
  }
  return out;
}
