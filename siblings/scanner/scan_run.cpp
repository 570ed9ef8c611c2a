// Scanning the paper: the pictures are decoded once per scan and every output row is sampled from
// them as it is needed, so the output image is never held whole. Bands go to the event callback,
// or, hosted, straight into a bitmap file for the host program.

#include <wincodec.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/handles.h"
#include "virtual_scanner.h"

namespace {
constexpr double kGlassWidth = 8.5;
constexpr double kGlassHeight = 11.7;
constexpr char kHostedFolder[] = "hosted";  // beside scanner.ini: the host's images

bool IsPicture(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* ext : {".png", ".jpg", ".jpeg", ".bmp", ".tif", ".tiff"}) {
    size_t n = std::strlen(ext);
    if (lower.size() > n && lower.compare(lower.size() - n, n, ext) == 0) return true;
  }
  return false;
}

std::vector<std::string> Matching(const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  UniqueFind find(FindFirstFileA(pattern.c_str(), &data));
  if (!find) return names;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsPicture(data.cFileName))
      names.emplace_back(data.cFileName);
  } while (FindNextFileA(find.Get(), &data));
  std::sort(names.begin(), names.end());
  return names;
}

struct ComInit {
  ComInit() : ok(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComInit() {
    if (ok) CoUninitialize();
  }
  bool ok;
};

template <typename T>
struct ComPtr {
  T* p = nullptr;
  ~ComPtr() {
    if (p) p->Release();
  }
  T** operator&() { return &p; }
  T* operator->() const { return p; }
};

uint8_t Clamp(double v) {
  return static_cast<uint8_t>(std::floor(std::clamp(v, 0.0, 255.0) + 0.5));
}

// True when the file starts as a PNG, JPEG, BMP or TIFF file does. Some codec libraries decode a
// whole picture as soon as its decoder is made, which costs a large glass picture a good part of
// the start, so the known formats are recognised by their first bytes.
bool HasPictureSignature(const std::string& path) {
  UniqueFile file(
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return false;
  uint8_t head[8] = {};
  DWORD read = 0;
  if (!ReadFile(file.Get(), head, sizeof head, &read, nullptr) || read < 4) return false;
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (read == sizeof head && std::memcmp(head, kPng, sizeof kPng) == 0) return true;
  if (head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return true;  // JPEG
  if (head[0] == 'B' && head[1] == 'M') return true;
  return std::memcmp(head, "II*\0", 4) == 0 || std::memcmp(head, "MM\0*", 4) == 0;  // TIFF
}
}  // namespace

std::vector<std::string> VirtualScanner::FeederPages() const {
  std::vector<std::string> pages;
  for (const std::string& name : Matching(folder_ + "feeder\\*"))
    pages.push_back(folder_ + "feeder\\" + name);
  return pages;
}

bool VirtualScanner::DecodePicture(const std::string& path, Picture* picture) const {
  ComInit com;
  ComPtr<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))))
    return false;
  std::wstring wide(path.begin(), path.end());
  ComPtr<IWICBitmapDecoder> decoder;
  if (FAILED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                WICDecodeMetadataCacheOnDemand, &decoder)))
    return false;
  ComPtr<IWICBitmapFrameDecode> frame;
  if (FAILED(decoder->GetFrame(0, &frame))) return false;
  // Every picture is read as blue, green, red and alpha and reordered: some converters (Wine's
  // among them) take a palette picture to four bytes a pixel only, and fail to copy three.
  ComPtr<IWICFormatConverter> converter;
  if (FAILED(factory->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                   nullptr, 0, WICBitmapPaletteTypeCustom)))
    return false;
  UINT width = 0;
  UINT height = 0;
  if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0) return false;
  if (!picture) return true;
  size_t pixels = static_cast<size_t>(width) * height;
  std::vector<uint8_t> bgra(pixels * 4);
  if (FAILED(
          converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(bgra.size()), bgra.data())))
    return false;
  picture->width = width;
  picture->height = height;
  picture->rgb.resize(pixels * 3);
  for (size_t i = 0; i < pixels; ++i) {
    picture->rgb[i * 3] = bgra[i * 4 + 2];
    picture->rgb[i * 3 + 1] = bgra[i * 4 + 1];
    picture->rgb[i * 3 + 2] = bgra[i * 4];
  }
  return true;
}

bool VirtualScanner::LoadPaper(std::string* error) {
  // Only checks that every picture can be read; the pixels are decoded when a scan needs them.
  std::vector<std::string> paper;
  for (const char* pattern : {"glass.*", "film.*"})
    for (const std::string& name : Matching(folder_ + pattern)) paper.push_back(folder_ + name);
  for (const std::string& page : FeederPages()) paper.push_back(page);
  for (const std::string& path : paper) {
    if (HasPictureSignature(path)) continue;
    ComInit com;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmapDecoder> decoder;
    std::wstring wide(path.begin(), path.end());
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) ||
        FAILED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, &decoder))) {
      *error = path;
      return false;
    }
  }
  return true;
}

AreaRecord VirtualScanner::SourceArea(uint32_t source) const {
  switch (source & kSourceKindMask) {
    case kSourceFilm:
    case kSourceFilmHolder:
      return slots_[100].present ? slots_[100].area : AreaRecord{0, 0, 2.4, 9.0};
    case kSourceFeeder:
      return {0, 0, 8.5, 14.0};
    case kSourcePhotoFeeder:
      return {0, 0, 5.0, 7.0};
    default:
      return {0, 0, kGlassWidth, kGlassHeight};
  }
}

namespace {
// How one image of the scan is made.
struct ImageSpec {
  uint32_t typeCode = kImageColor24;
  uint32_t dropOutChannel = 3;
  double xDpi = 300;
  double yDpi = 300;
  double left = 0, top = 0, right = 1, bottom = 1;  // inches on the paper
  uint32_t quarterTurns = 0;
  bool mirror = false;
  const uint8_t* tables = nullptr;  // three tables of 256 entries, or null
  const double* matrix = nullptr;   // nine values, or null
  double brightness = 0;            // tenths of a percent
  double contrast = 0;
  double threshold = 110;
  int halftone = 0;  // black and white: 0 threshold, 1 error diffusion, 2 and 3 ordered dither
  bool secondImage = false;
};

// The halftone of a black-and-white scan, by the name the user interface sent to slot 11.
int HalftoneOf(const std::string& name) {
  if (name == "Error diffusion") return 1;
  if (name == "Dither A") return 2;
  if (name == "Dither B") return 3;
  return 0;
}

constexpr uint8_t kBayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

uint32_t BitsPerPixel(uint32_t code) {
  uint32_t kind = code >> 16;
  uint32_t bits = code & 0xFFFF;
  if (kind == 3) return bits >= 48 ? 48 : 24;
  if (kind == 2) return bits >= 16 ? 16 : 8;
  return 1;
}
}  // namespace

// One scan: all its pages and images, with the events in the order the user interface expects.
struct ScanRun {
  VirtualScanner& scanner;
  Picture paper;
  bool cancelled = false;
  bool failed = false;
  uint32_t images = 0;
  uint32_t sent = 0;  // events of this run so far, for the injected jam and cancel

  bool Send(uint32_t event, void* first, void* second) {
    if (!scanner.callback_) return true;
    // An injected fault stops the scan before its nth event; the end of the scan always comes.
    if (event != kEventScanEnd && event != kEventBusyOff && scanner.slots_[47].number != 1) {
      ++sent;
      if (sent == scanner.jamAtEvent_) {
        failed = true;
        scanner.lastError_ = scanner.lastDevice_ = kIifErrorFeederJam;
        return false;
      }
      if (sent == scanner.cancelAtEvent_) {
        cancelled = true;
        return false;
      }
      if (sent == scanner.endAtEvent_) scanner.EndFromOutside();
    } else if (event == kEventScanEnd && scanner.endAtScanEnd_ && scanner.slots_[47].number != 1) {
      scanner.EndFromOutside();
    }
    return scanner.callback_(event, first, second) != 0;
  }

  // The colour of the paper at a point in inches, averaged over the footprint of one output pixel.
  void Sample(double x, double y, double footX, double footY, uint8_t out[3]) const {
    double dpi = scanner.paperDpi_;
    int taps = std::clamp(static_cast<int>(std::ceil(std::max(footX, footY) * dpi)), 1, 4);
    double sum[3] = {0, 0, 0};
    for (int j = 0; j < taps; ++j) {
      for (int i = 0; i < taps; ++i) {
        double px = (x + (i + 0.5) / taps * footX - footX / 2) * dpi;
        double py = (y + (j + 0.5) / taps * footY - footY / 2) * dpi;
        int ix = static_cast<int>(std::floor(px));
        int iy = static_cast<int>(std::floor(py));
        if (ix < 0 || iy < 0 || ix >= static_cast<int>(paper.width) ||
            iy >= static_cast<int>(paper.height)) {
          // The white lid around the picture.
          sum[0] += 250;
          sum[1] += 250;
          sum[2] += 248;
          continue;
        }
        const uint8_t* p = paper.rgb.data() + (static_cast<size_t>(iy) * paper.width + ix) * 3;
        sum[0] += p[0];
        sum[1] += p[1];
        sum[2] += p[2];
      }
    }
    for (int c = 0; c < 3; ++c) out[c] = Clamp(sum[c] / (taps * taps));
  }

  // Without a colour matrix each channel's result depends on its own value only, so the whole
  // processing of a scan is one table per channel, made once.
  static std::vector<uint8_t> ChannelTables(const ImageSpec& spec) {
    std::vector<uint8_t> tables;
    if (spec.matrix) return tables;
    tables.resize(3 * 256);
    for (int value = 0; value < 256; ++value) {
      uint8_t rgb[3] = {uint8_t(value), uint8_t(value), uint8_t(value)};
      Process(spec, rgb);
      for (int c = 0; c < 3; ++c) tables[c * 256 + value] = rgb[c];
    }
    return tables;
  }

  static void Process(const ImageSpec& spec, uint8_t rgb[3]) {
    double v[3] = {double(rgb[0]), double(rgb[1]), double(rgb[2])};
    if (spec.matrix) {
      double m[3];
      for (int r = 0; r < 3; ++r)
        m[r] = spec.matrix[r * 3] * v[0] + spec.matrix[r * 3 + 1] * v[1] +
               spec.matrix[r * 3 + 2] * v[2];
      std::copy(m, m + 3, v);
    }
    double gain = 1.0 + spec.contrast / 1000.0;
    double lift = spec.brightness * 255.0 / 1000.0;
    for (double& c : v) c = (c - 128.0) * gain + 128.0 + lift;
    for (int c = 0; c < 3; ++c) rgb[c] = Clamp(v[c]);
    if (spec.tables)
      for (int c = 0; c < 3; ++c) rgb[c] = spec.tables[c * 256 + rgb[c]];
  }

  bool Image(const ImageSpec& spec) {
    double width = spec.right - spec.left;
    double height = spec.bottom - spec.top;
    uint32_t plainW = std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(width * spec.xDpi)));
    uint32_t plainH = std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(height * spec.yDpi)));
    bool swap = spec.quarterTurns % 2 == 1;
    uint32_t outW = swap ? plainH : plainW;
    uint32_t outH = swap ? plainW : plainH;
    uint32_t bits = BitsPerPixel(spec.typeCode);
    uint32_t stride = (outW * bits + 31) / 32 * 4;

    ScanImageRecord info{};
    info.width = outW;
    info.height = outH;
    info.xResolution = swap ? spec.yDpi : spec.xDpi;
    info.yResolution = swap ? spec.xDpi : spec.yDpi;
    info.samplesPerPixel = bits >= 24 ? 3 : 1;
    uint32_t sampleBits = bits == 48 || bits == 16 ? 16 : bits >= 8 ? 8 : 1;
    for (uint32_t i = 0; i < info.samplesPerPixel; ++i) info.bitsPerSample[i] = sampleBits;
    info.bitsPerPixel = bits;
    info.pixelType = ScanPixelTypeCode(bits >= 24 ? 2 : bits >= 8 ? 1 : 0);
    WriterPalette palette{};
    bool paletted = bits == 8 || bits == 1;
    if (paletted) {
      palette.colorCount = static_cast<uint16_t>(bits == 8 ? 256 : 2);
      for (uint32_t i = 0; i < palette.colorCount; ++i) {
        uint8_t g = static_cast<uint8_t>(bits == 8 ? i : i * 255);
        palette.entries[i] = {static_cast<uint8_t>(i), g, g, g};
      }
    }
    if (!Send(kEventPageBegin, &info, nullptr)) {
      // The user interface refused the page (an injected fault has set its own flag).
      if (!failed && !cancelled) {
        Send(kEventPageRefused, nullptr, nullptr);
        cancelled = true;
      }
      return false;
    }
    if (!Send(kEventImageHeader, &info, paletted ? &palette : nullptr)) {
      cancelled = !failed;
      return false;
    }
    HostFile host(scanner, info, paletted ? &palette : nullptr);
    uint32_t bandRows = std::clamp<uint32_t>(262144 / std::max<uint32_t>(stride, 1), 1, outH);
    std::vector<uint8_t> band(static_cast<size_t>(stride) * bandRows);
    double footX = 1.0 / spec.xDpi;
    double footY = 1.0 / spec.yDpi;
    // Error diffusion carries the error of each row into the next, across bands.
    std::vector<int> error(outW + 2, 0);
    std::vector<int> nextError(outW + 2, 0);
    const std::vector<uint8_t> channelTables = ChannelTables(spec);
    for (uint32_t first = 0; first < outH; first += bandRows) {
      uint32_t rows = std::min(bandRows, outH - first);
      std::fill(band.begin(), band.end(), 0);
      for (uint32_t r = 0; r < rows; ++r) {
        uint8_t* row = band.data() + static_cast<size_t>(r) * stride;
        uint32_t oy = first + r;
        for (uint32_t ox = 0; ox < outW; ++ox) {
          uint32_t ux = ox;
          uint32_t uy = oy;
          switch (spec.quarterTurns) {
            case 1:  // clockwise: the output's rows are the original's columns from the bottom
              ux = oy;
              uy = plainH - 1 - ox;
              break;
            case 2:
              ux = plainW - 1 - ox;
              uy = plainH - 1 - oy;
              break;
            case 3:
              ux = plainW - 1 - oy;
              uy = ox;
              break;
            default:
              break;
          }
          if (spec.mirror) ux = plainW - 1 - ux;
          uint8_t rgb[3];
          Sample(spec.left + (ux + 0.5) / spec.xDpi, spec.top + (uy + 0.5) / spec.yDpi, footX,
                 footY, rgb);
          if (channelTables.empty()) {
            Process(spec, rgb);
          } else {
            for (int c = 0; c < 3; ++c) rgb[c] = channelTables[c * 256 + rgb[c]];
          }
          uint8_t grey;
          if (spec.dropOutChannel <= 2)
            grey = rgb[spec.dropOutChannel];
          else
            grey = Clamp(0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]);
          switch (bits) {
            case 48:
              for (int c = 0; c < 3; ++c) {
                uint16_t wide = static_cast<uint16_t>(rgb[c] * 257);
                std::memcpy(row + ox * 6 + c * 2, &wide, 2);
              }
              break;
            case 24:
              std::memcpy(row + ox * 3, rgb, 3);
              break;
            case 16: {
              uint16_t wide = static_cast<uint16_t>(grey * 257);
              std::memcpy(row + ox * 2, &wide, 2);
              break;
            }
            case 8:
              row[ox] = grey;
              break;
            default: {
              bool white;
              if (spec.halftone == 1) {
                int wanted = grey + error[ox + 1] / 16;
                white = wanted >= 128;
                int left = wanted - (white ? 255 : 0);
                error[ox + 2] += left * 7;
                nextError[ox] += left * 3;
                nextError[ox + 1] += left * 5;
                nextError[ox + 2] += left;
              } else if (spec.halftone >= 2) {
                int cell = spec.halftone == 2 ? 1 : 2;  // B uses cells twice as large
                int level = kBayer4[(oy / cell) % 4][(ox / cell) % 4];
                white = grey * 16 / 256 > level;
              } else {
                white = grey >= spec.threshold;
              }
              if (white) row[ox / 8] |= static_cast<uint8_t>(0x80 >> (ox % 8));
              break;
            }
          }
        }
        if (spec.halftone == 1) {
          error.swap(nextError);
          std::fill(nextError.begin(), nextError.end(), 0);
        }
      }
      ScanBandRecord description{0, stride, outW, rows, 0, first, stride * rows};
      if (!Send(kEventBand, band.data(), &description)) {
        cancelled = !failed;
        return false;
      }
      host.Write(first, rows, band.data(), stride, bits, outW);
      if (scanner.progress_ &&
          scanner.progress_(0, static_cast<uint32_t>((first + rows) * 100ull / outH)) != 0) {
        cancelled = true;
        return false;
      }
      if (!spec.secondImage && (scanner.slots_[47].number == 1))
        KeepPreview(spec, outW, first, rows, band.data(), stride, bits);
    }
    uint16_t endCode = 0;
    // What the user interface answers to the end of an image does not stop the scan.
    bool ended = Send(kEventImageEnd, &endCode, nullptr);
    if (!ended && (failed || cancelled)) return false;
    ++images;
    return true;
  }

  // The last pre-scan, in colour, for detection.
  void KeepPreview(const ImageSpec& spec, uint32_t width, uint32_t first, uint32_t rows,
                   const uint8_t* data, uint32_t stride, uint32_t bits) {
    if (bits != 24) return;
    Picture& preview = scanner.preview_;
    if (first == 0) {
      preview.width = width;
      preview.height = 0;
      preview.rgb.clear();
      scanner.previewDpi_ = spec.xDpi;
    }
    for (uint32_t r = 0; r < rows; ++r)
      preview.rgb.insert(preview.rgb.end(), data + r * stride, data + r * stride + width * 3);
    preview.height += rows;
  }

  // Hosted, the image goes to the host program as a bitmap file.
  struct HostFile {
    UniqueFile file;
    uint32_t stride = 0;
    uint32_t height = 0;
    uint32_t headerBytes = 0;
    uint32_t bits = 0;
    HostFile(VirtualScanner& owner, const ScanImageRecord& info, const WriterPalette* palette) {
      if (owner.callback_) return;
      // Without a folder of its own choosing the host finds its images beside scanner.ini, or,
      // where that folder cannot be written, in the temporary folder.
      std::string folder = owner.hostOutput_;
      if (folder.empty()) {
        folder = owner.Folder() + kHostedFolder;
        if (!CreateDirectoryA(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
          char temp[MAX_PATH];
          GetTempPathA(MAX_PATH, temp);
          folder = std::string(temp) + "ORVEX virtual scanner";
        }
      }
      CreateDirectoryA(folder.c_str(), nullptr);
      // The images of an earlier run stay: each image takes the first free number.
      std::string path;
      do path = folder + "\\image" + std::to_string(++owner.hostImages_) + ".bmp";
      while (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES);
      file.Reset(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
      if (!file) return;
      owner.Log(3, 0, "host image " + path);
      bits = info.bitsPerPixel == 48 ? 24 : info.bitsPerPixel == 16 ? 8 : info.bitsPerPixel;
      stride = (info.width * bits + 31) / 32 * 4;
      height = info.height;
      uint32_t colours = palette ? palette->colorCount : 0;
      headerBytes = 14 + 40 + colours * 4;
      BITMAPFILEHEADER fileHeader{};
      fileHeader.bfType = 0x4D42;
      fileHeader.bfOffBits = headerBytes;
      fileHeader.bfSize = headerBytes + stride * height;
      BITMAPINFOHEADER header{};
      header.biSize = sizeof header;
      header.biWidth = static_cast<LONG>(info.width);
      header.biHeight = static_cast<LONG>(info.height);
      header.biPlanes = 1;
      header.biBitCount = static_cast<WORD>(bits);
      header.biClrUsed = colours;
      header.biXPelsPerMeter = static_cast<LONG>(info.xResolution / 0.0254);
      header.biYPelsPerMeter = static_cast<LONG>(info.yResolution / 0.0254);
      DWORD written = 0;
      WriteFile(file.Get(), &fileHeader, 14, &written, nullptr);
      WriteFile(file.Get(), &header, sizeof header, &written, nullptr);
      for (uint32_t i = 0; i < colours; ++i) {
        RGBQUAD quad{palette->entries[i].blue, palette->entries[i].green, palette->entries[i].red,
                     0};
        WriteFile(file.Get(), &quad, 4, &written, nullptr);
      }
    }
    void Write(uint32_t first, uint32_t rows, const uint8_t* data, uint32_t bandStride,
               uint32_t bandBits, uint32_t width) {
      if (!file) return;
      std::vector<uint8_t> row(stride);
      for (uint32_t r = 0; r < rows; ++r) {
        const uint8_t* in = data + static_cast<size_t>(r) * bandStride;
        if (bandBits == 48 || bandBits == 16) {
          // Deep samples are little-endian 16-bit values; the file keeps their high bytes.
          uint32_t samples = width * (bandBits == 48 ? 3 : 1);
          for (uint32_t i = 0; i < samples; ++i) row[i] = in[i * 2 + 1];
        } else {
          std::copy(in, in + stride, row.begin());
        }
        if (bits == 24)
          for (uint32_t x = 0; x + 2 < width * 3; x += 3) std::swap(row[x], row[x + 2]);
        LONG offset = static_cast<LONG>(headerBytes) +
                      static_cast<LONG>(height - 1 - (first + r)) * static_cast<LONG>(stride);
        SetFilePointer(file.Get(), offset, nullptr, FILE_BEGIN);
        DWORD written = 0;
        WriteFile(file.Get(), row.data(), stride, &written, nullptr);
      }
    }
  };
};

bool VirtualScanner::RunScan() {
  ScanRun run{*this, {}, false, false, 0, 0};
  uint32_t source = slots_[6].number;
  uint32_t kind = source & kSourceKindMask;
  std::vector<std::string> pages;
  if (kind == kSourcePhotoFeeder && photoFed_) {
    std::vector<std::string> all = FeederPages();
    if (fedPage_ < all.size()) pages.push_back(all[fedPage_]);
  } else if (kind == kSourceFeeder || kind == kSourcePhotoFeeder) {
    std::vector<std::string> all = FeederPages();
    for (size_t i = nextPage_; i < all.size(); ++i) pages.push_back(all[i]);
    nextPage_ = all.size();
  } else {
    std::vector<std::string> found = [&] {
      std::vector<std::string> names;
      WIN32_FIND_DATAA data;
      const char* pattern = kind == kSourceFilm || kind == kSourceFilmHolder ? "film.*" : "glass.*";
      UniqueFind find(FindFirstFileA((folder_ + pattern).c_str(), &data));
      if (find) names.push_back(folder_ + data.cFileName);
      return names;
    }();
    pages.push_back(found.empty() ? std::string() : found.front());
  }

  ImageSpec spec;
  spec.typeCode = slots_[7].number;
  spec.dropOutChannel = slots_[70].number;
  double xScale = slots_[21].range.current > 0 ? slots_[21].range.current : 1;
  double yScale = slots_[22].range.current > 0 ? slots_[22].range.current : 1;
  spec.xDpi = std::max(1.0, slots_[17].range.current * xScale);
  spec.yDpi = std::max(1.0, slots_[18].range.current * yScale);
  AreaRecord area = slots_[76].area;
  AreaRecord whole = SourceArea(source);
  if (area.right <= area.left || area.bottom <= area.top) area = whole;
  spec.left = area.left;
  spec.top = area.top;
  spec.right = area.right;
  spec.bottom = area.bottom;
  spec.quarterTurns = slots_[12].number & 3;
  // Slot 13 is the frame's mirror flag that the user interface sends with every area.
  spec.mirror = (slots_[10].present && slots_[10].number != 0) || slots_[13].number != 0;
  if (slots_[49].number == 1 && slots_[78].blob.size() >= 768) spec.tables = slots_[78].blob.data();
  auto matrix = matrices_.find(80);
  if (slots_[42].number == 2 && matrix != matrices_.end()) spec.matrix = matrix->second.values;
  spec.brightness = slots_[8].range.current;
  spec.contrast = slots_[9].range.current;
  spec.threshold = slots_[14].range.current;
  spec.halftone = HalftoneOf(slots_[11].text);
  if (outputAreaSet_) {
    // A rectangle of output pixels fixes the image's size: the resolution follows from it.
    double w = outputArea_.right - outputArea_.left;
    double h = outputArea_.bottom - outputArea_.top;
    if (w > 0 && h > 0) {
      spec.xDpi = w / (spec.right - spec.left);
      spec.yDpi = h / (spec.bottom - spec.top);
    }
  }
  bool second = slots_[159].number == 1 && secondImage_.has_value();
  ImageSpec secondSpec = spec;
  if (second) {
    secondSpec.secondImage = true;
    secondSpec.typeCode = secondImage_->imageTypeId;
    const uint32_t resolution = secondImage_->resolution;
    secondSpec.dropOutChannel = secondImage_->dropOutChannel;
    if (resolution > 0) secondSpec.xDpi = secondSpec.yDpi = resolution;
    secondSpec.tables = nullptr;
    secondSpec.matrix = nullptr;
  }

  if (second) run.Send(kEventBusyOn, nullptr, nullptr);
  uint32_t index = 0;
  for (const std::string& page : pages) {
    if (jamPage_ && (kind == kSourceFeeder || kind == kSourcePhotoFeeder) &&
        index + 1 == jamPage_) {
      run.failed = true;
      lastError_ = lastDevice_ = kIifErrorFeederJam;
      break;
    }
    if (cancelPage_ && (kind == kSourceFeeder || kind == kSourcePhotoFeeder) &&
        index + 1 == cancelPage_) {
      run.cancelled = true;
      break;
    }
    run.paper = Picture{};
    if (!page.empty() && !DecodePicture(page, &run.paper)) {
      run.failed = true;
      lastError_ = kIifErrorOutOfMemory;
      break;
    }
    // Each page starts the bar again; the lamp of this scanner never needs warming up, so it
    // reports none of the status changes (kinds 1 and 2) that a real one makes.
    if (progress_ && progress_(0, 0) != 0) run.cancelled = true;
    if (second && !run.cancelled && !run.Send(kEventSelectPrimary, nullptr, nullptr))
      run.cancelled = !run.failed;
    if (!run.cancelled && !run.Image(spec)) break;
    if (second) {
      if (!run.Send(kEventSelectSecondary, nullptr, nullptr)) run.cancelled = !run.failed;
      if (!run.cancelled && !run.Image(secondSpec)) break;
    }
    if (run.cancelled || run.failed) break;
    ++index;
  }
  uint8_t success = run.failed ? 0 : 1;
  uint32_t images = run.images;
  if (run.cancelled && !run.failed) {
    lastError_ = 0;
    run.Send(kEventScanEnd, nullptr, nullptr);
  } else {
    run.Send(kEventScanEnd, &success, &images);
  }
  if (second) run.Send(kEventBusyOff, nullptr, nullptr);
  return !run.cancelled && !run.failed;
}
