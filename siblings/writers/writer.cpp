// One image-file writer library of "FFmt". The same source builds every writer; VK_WRITER picks
// the format.

#include <windows.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "encoding.h"
#include "refusal_switch.h"
#include "vkui/writer.h"
#include "writer_options.h"

namespace {

enum Format {
  kBmp = 1,
  kJpeg = 2,
  kMultiTiff = 3,
  kPdf = 4,
  kPrintJpeg = 6,
  kPrintTiff = 7,
  kTiff = 8
};
// Fixed at compile time, so each switch on it has one outcome per built library.
constexpr Format kFormat = static_cast<Format>(VK_WRITER);

struct FormatFacts {
  const char* displayName;
  const char* extension;
  bool document;
  bool needsIcmOff;
  bool hasOptions;
};

// The document flag steers the whole file life: when set, one encoder takes page after page until
// the path changes or the close comes; otherwise each image gets its own encoder.
constexpr FormatFacts Facts() {
  switch (kFormat) {
    case kBmp:
      return {"BITMAP (*.bmp)", "bmp", false, false, false};
    case kJpeg:
      return {"JPEG (*.jpg)", "jpg", false, false, true};
    case kMultiTiff:
      return {"Multi-TIFF (*.tif)", "tif", true, false, true};
    case kPdf:
      return {"PDF (*.pdf)", "pdf", true, false, true};
    case kPrintJpeg:
      return {"Chromalink II (JPEG) (*.jpg)", "jpg", false, true, true};
    case kPrintTiff:
      return {"Chromalink II (TIFF) (*.tif)", "tif", false, true, true};
    default:
      return {"TIFF (*.tif)", "tif", false, false, true};
  }
}

// One output channel's state; both channels of a run may use the same library at once.
struct Channel {
  WriterImageInfo info = {};
  encoding::PageFormat format;
  std::unique_ptr<encoding::PageEncoder> encoder;
  std::string path;  // of the open document
  bool pageOpen = false;
};
// Keyed by the block's address, so the caller must pass the same block from the first command to
// the close, which erases the entry.
std::map<const WriterBlock*, Channel> g_channels;

// Leaves the colour table empty; SetPalette fills it before the page begins.
encoding::PageFormat FormatOf(const WriterImageInfo& info) {
  encoding::PageFormat format;
  format.width = info.width;
  format.height = info.height;
  format.bitsPerPixel = info.bitsPerPixel;
  format.samples = info.samplesPerPixel == 3 ? 3 : 1;
  format.palette = info.pixelType == kPixelPalette;
  format.xDpi = info.xResolution;
  format.yDpi = info.yResolution;
  return format;
}

// Accepts only interleaved, uncompressed pixels whose depth matches the sample count: 24 bits with
// 3 samples passes, 24 bits with 1 does not.
bool Supported(const WriterImageInfo& info) {
  if (info.width == 0 || info.height == 0 || info.planar || info.compression != 0) return false;
  switch (info.bitsPerPixel) {
    case 1:
    case 8:
    case 16:
      return info.samplesPerPixel == 1;
    case 24:
    case 48:
      return info.samplesPerPixel == 3;
    default:
      return false;
  }
}

std::unique_ptr<encoding::PageEncoder> MakeEncoder(WriterBlock* block, const std::string& path) {
  // Read again for each new encoder, so changed settings apply from the next file on, not to a
  // document already under way.
  WriterSettings settings = ReadSettings(block, kFormat);
  switch (kFormat) {
    case kBmp:
      return encoding::MakeBmpEncoder(path);
    case kJpeg:
    case kPrintJpeg:
      return encoding::MakeJpegEncoder(path, {settings.jpegQuality});
    case kMultiTiff:
      return encoding::MakeTiffEncoder(path, {settings.tiffLzw}, true);
    case kPdf:
      return encoding::MakePdfEncoder(path);
    default:
      return encoding::MakeTiffEncoder(path, {settings.tiffLzw}, false);
  }
}

// Why a file could not be made whole: its folder went away or refuses files, or `otherwise`.
uint16_t FailureOf(const std::string& path, uint16_t otherwise) {
  // For "C:\out\a.tif" the folder examined is "C:\out"; a bare file name has no folder to examine
  // and yields `otherwise`.
  size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return otherwise;
  DWORD attributes = GetFileAttributesA(path.substr(0, slash).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (attributes & FILE_ATTRIBUTE_READONLY))
    return kStatusDestinationNotWritable;
  return otherwise;
}

// The document's last step, which takes it to its final name: a failure there is the caller's
// to know, since the pages it was built from may be all that is left of them.
uint16_t FinishDocument(Channel& channel, bool normal) {
  // No encoder is the usual state when a single-image writer closes, since EndImage has already
  // released it.
  if (!channel.encoder) return kStatusOk;
  uint16_t status = kStatusOk;
  // A page left open, or a document that ends abnormally with no page, is no file.
  if (!channel.pageOpen && (normal || channel.encoder->PagesWritten() > 0)) {
    // An abnormal close still tries to keep the pages already written, but only a normal one
    // reports that this failed. FailureOf needs the path, so it runs before the path is cleared
    // below.
    if (!channel.encoder->Finish() && normal) status = FailureOf(channel.path, kStatusCloseFailed);
  } else {
    channel.encoder->Abort();
  }
  channel.encoder.reset();
  channel.pageOpen = false;
  channel.path.clear();
  return status;
}

// Also runs after the options dialog is accepted, so the summary and the page split handed to the
// host match the new settings.
uint16_t Query(WriterBlock* block) {
  FormatFacts facts = Facts();
  WriterInfoBlock& info = block->info;
  WriterOptionPart& options = *block->options;
  lstrcpynA(info.displayName, facts.displayName, sizeof info.displayName);
  info.hasOptions = facts.hasOptions ? 1 : 0;
  WriterSettings settings = ReadSettings(block, kFormat);
  lstrcpynA(info.optionSummary, SettingsSummary(settings, kFormat).c_str(),
            sizeof info.optionSummary);
  lstrcpynA(options.extension, facts.extension, sizeof options.extension);
  options.documentWriter = facts.document ? 1 : 0;
  options.needsIcmOff = facts.needsIcmOff ? 1 : 0;
  if (kFormat == kPdf && info.pageSplit)
    info.pageSplit(settings.pdfAllInOne ? 1 : 0, settings.pdfPagesPerFile);
  return kStatusOk;
}

// Prepares the encoder but does not begin the page: BeginPage needs the colour table, which
// arrives with the next command, SetPalette.
uint16_t StartImage(WriterBlock* block, Channel& channel) {
  auto* image = static_cast<const WriterImageInfo*>(block->options->record);
  if (!image) return kStatusMissing;
  if (!Supported(*image)) return kStatusImageRefused;
  if (kFormat == kPdf) {
    std::string refusal;
    if (!PdfOptionsAllowed(block, &refusal)) {
      MessageBoxA(block->info.owner, refusal.c_str(), block->info.caption, MB_ICONERROR | MB_OK);
      return kStatusWriterFailed;
    }
  }
  channel.info = *image;
  channel.format = FormatOf(*image);
  std::string path = block->options->outputPath;
  if (path.empty()) return kStatusCreateFailed;
  // A document writer starts a new file when the output path changes.
  if (channel.encoder && Facts().document && path != channel.path) {
    // If the old document cannot be finished, its status is returned and the new one is not
    // started. With pages 1 and 2 going to a.pdf and page 3 to b.pdf, page 3 is where a failure of
    // a.pdf shows up.
    if (uint16_t finished = FinishDocument(channel, true)) return finished;
  }
  // A document writer keeps its encoder while the path stays the same, which is how pages gather
  // in one file.
  if (!channel.encoder || !Facts().document) {
    channel.encoder = MakeEncoder(block, path);
    channel.path = path;
  }
  return kStatusOk;
}

// Needed for every image, with or without a palette, because this is where the page begins; until
// then WriteBand and EndImage answer kStatusMissing. A null palette leaves the colour table empty.
uint16_t SetPalette(WriterBlock* block, Channel& channel) {
  auto* palette = static_cast<const WriterPalette*>(block->options->record);
  channel.format.colors.clear();
  if (palette && channel.info.bitsPerPixel <= 8 &&
      (channel.format.palette || channel.info.bitsPerPixel == 1)) {
    uint32_t count = palette->colorCount > 256 ? 256 : palette->colorCount;
    for (uint32_t i = 0; i < count; ++i) {
      const WriterPaletteEntry& e = palette->entries[i];
      // RGBQUAD stores blue first, so the entry's channels are passed in that order.
      channel.format.colors.push_back(RGBQUAD{e.blue, e.green, e.red, 0});
    }
  }
  if (!channel.encoder || !channel.encoder->BeginPage(channel.format)) {
    // The encoder is dropped but the path stays, since FailureOf still examines its folder. A
    // later close then finds no encoder and returns kStatusOk, so this status is the one that
    // tells of the failure.
    if (channel.encoder) channel.encoder->Abort();
    channel.encoder.reset();
    return FailureOf(channel.path, kStatusCreateFailed);
  }
  channel.pageOpen = true;
  return kStatusOk;
}

uint16_t WriteBand(WriterBlock* block, Channel& channel) {
  auto* band = static_cast<const WriterBand*>(block->options->record);
  if (!band || !band->pixels || !channel.pageOpen) return kStatusMissing;
  // A stride of 0 means packed rows. At 10 pixels of 24 bits a packed row is 30 bytes: a stride of
  // 32 is accepted as padded, 29 is refused.
  uint32_t perRow = band->bytesPerRow ? band->bytesPerRow : channel.format.PackedRow();
  if (perRow < channel.format.PackedRow()) return kStatusImageRefused;
  uint32_t rows = band->rows;
  // Never reads past the band's buffer: 10 rows of 300 bytes with a byteCount of 2500 become 8
  // rows. The product is taken in 64 bits so that it cannot wrap.
  if (uint64_t{rows} * perRow > band->byteCount) rows = band->byteCount / perRow;
  if (channel.encoder->WriteRows(band->pixels, rows, perRow)) return kStatusOk;
  // The page stays open after a failed write, so a close that follows directly aborts the file
  // instead of finishing it.
  return FailureOf(channel.path, kStatusWriteFailed);
}

uint16_t EndImage(Channel& channel) {
  if (!channel.encoder || !channel.pageOpen) return kStatusMissing;
  channel.pageOpen = false;
  if (!channel.encoder->EndPage()) {
    channel.encoder->Abort();
    channel.encoder.reset();
    return FailureOf(channel.path, kStatusWriteFailed);
  }
  // Finish is not called for a single image, so EndPage has to leave its file complete. A document
  // keeps its encoder and path for the next page.
  if (!Facts().document) {
    channel.encoder.reset();
    channel.path.clear();
  }
  return kStatusOk;
}

uint16_t ExchangeSizes(WriterBlock* block, void* extra) {
  auto* size = static_cast<WriterSizeRecord*>(extra);
  auto* image = static_cast<const WriterImageInfo*>(block->options->record);
  if (!size) return kStatusMissing;
  std::memset(size, 0, sizeof *size);
  // Packed row size times height: 8x4 at 24 bits gives 24 * 4 = 96 bytes, reported as 4192 with
  // the 4096 added. Without an image record only the 4096 remains.
  uint64_t raw = image ? (uint64_t{image->width} * image->bitsPerPixel + 7) / 8 * image->height : 0;
  size->destBytesPerPage = raw + 4096;
  size->workBytesPerPage = kFormat == kJpeg || kFormat == kPrintJpeg ? raw : 0;
  if (Facts().document) size->documentMarker = 1;
  return kStatusOk;
}

}  // namespace

extern "C" __declspec(dllexport) uint32_t
    __cdecl OVScanEntry(uint32_t command, WriterBlock* block, void* extra) {
  if (!block || !block->options) return kStatusMissing;
  try {
    // The first command from a block creates its channel, even a plain query. The reference holds
    // while other blocks come and go, until this block's entry is erased.
    Channel& channel = g_channels[block];
    uint32_t refused = kStatusWriterFailed;
    // Asked by command number before the command does anything, so except for a close the channel
    // stays as it was.
    if (refusal::Asked("OVScanEntry/" + std::to_string(command), &refused)) {
      // A close that fails lets go of the channel, and the document it was to finish is lost:
      // a single image was whole at its end, a document only when it is closed.
      if (command == kWriterClose) {
        // The path counts only while an encoder exists, so an image file that was already
        // completed is not deleted.
        std::string unfinished = channel.encoder ? channel.path : std::string();
        if (channel.encoder) channel.encoder->Abort();
        if (!unfinished.empty()) DeleteFileA(unfinished.c_str());
        g_channels.erase(block);
      }
      return refused;
    }
    switch (command) {
      case kWriterQuery:
        return Query(block);
      case kWriterOptionsDialog:
        return ShowOptionsDialog(block, kFormat) ? Query(block) : uint16_t{kStatusCancelled};
      case kWriterPrepareImage: {
        auto* image = static_cast<const WriterImageInfo*>(block->options->record);
        // Only a test; nothing is stored, and StartImage checks the record it receives again.
        return image && Supported(*image) ? uint16_t{kStatusOk} : uint16_t{kStatusImageRefused};
      }
      case kWriterStartImage:
        return StartImage(block, channel);
      case kWriterSetPalette:
        return SetPalette(block, channel);
      case kWriterWriteBand:
        return WriteBand(block, channel);
      case kWriterEndImage:
        return EndImage(channel);
      case kWriterClose: {
        // A closeKind of 0 is the normal close. The status is held in a local because erasing the
        // entry destroys the channel.
        uint16_t status = FinishDocument(channel, block->info.closeKind == 0);
        g_channels.erase(block);
        return status;
      }
      case kWriterExchangeSizes:
        return ExchangeSizes(block, extra);
      case kWriterMultiPageQuery:
        if (!extra) return kStatusMissing;
        *static_cast<uint8_t*>(extra) = Facts().document ? 1 : 0;
        return kStatusOk;
      default:
        return kStatusMissing;
    }
  } catch (...) {
    // No exception may leave through the C interface, so every one becomes this status. The
    // channel stays in the map until a close.
    return kStatusNoMemory;
  }
}
