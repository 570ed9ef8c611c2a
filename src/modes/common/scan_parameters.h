#pragma once

// The scan-parameter block as a function of values: what a mode's settings, the scanner's option
// lists, the configuration and the output settings make of one pass. CMainDlg gathers the values
// and asks the scanner the two questions of an automatic source; everything else is here, so that
// a block can be checked without a window or a scanner.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "records/codes.h"
#include "records/color_filter.h"
#include "records/configuration.h"
#include "records/file_save.h"
#include "records/mode_settings.h"
#include "records/option_ids.h"
#include "records/option_item.h"
#include "records/scan_block.h"
#include "vkui/format_options.h"
#include "vkui/scan_event.h"

class CMarqCtl;
struct MarqueeRecord;

/// The filter id that stands for a user filter given by its colour ranges.
inline constexpr uint32_t kUserFilterId = 65535;

/// The document-source id that lets the scanner choose between flatbed and feeder.
inline constexpr uint32_t kAutomaticSourceId = kSourceIdAutomatic;

/// The compression kinds a writer can take bands in.
inline constexpr uint16_t kCompressionNone = 0;
inline constexpr uint16_t kCompressionJpeg = 6;
/// Quality of JPEG bands when nothing else asks for one, and for compressed PDF pages.
inline constexpr uint16_t kDefaultCompressionQuality = 84;
inline constexpr uint16_t kPdfCompressionQuality = 37;
/// The PDF writer's "Compression Level" that keeps pages uncompressed.
inline constexpr uint32_t kPdfNoCompressionLevel = 8;

/// The option lists the assembly looks items up in; positions index them unchecked nowhere.
struct ScanOptionLists {
  std::span<const OptionItem> documentTypes;
  std::span<const OptionItem> documentSources;
  std::span<const OptionItem> filmTypes;
  std::span<const ImageTypeItem> imageTypes;
  std::span<const OptionItem> halftones;
  std::span<const OptionItem> imageOptions;
  /// The user filters of each kind, numbered after the built-in choices.
  std::span<const UserColorFilter> userDropOuts;
  std::span<const UserColorFilter> userColorEnhances;
  int32_t builtInDropOuts = 0;
  int32_t builtInColorEnhances = 0;
};

/// A colour-filter choice of the mode: its position in the combined list and its filter id.
struct FilterChoice {
  uint32_t position = 0;
  uint32_t id = 0;
};

/// What the file-saving path contributes to the compression fields.
struct CompressionInputs {
  const char* primaryWriter = "";  // the writer library's file name, as in FileSaveRecord
  JpegOptions jpeg{};
  std::optional<PdfOptions> pdf;  // unset when the PDF options cannot be read
  bool addPageDialog = false;     // the multi-page prompt comes after each page
};

/// The two scanner questions of an automatic source: select the flatbed-or-feeder value, then
/// whether paper is loaded. Either answers false when the scanner refuses.
struct AutomaticSourceProbe {
  std::function<bool()> selectFlatbedSource;
  std::function<bool(bool* loaded)> documentLoaded;
};

/// Everything BuildScanParameters reads.
struct ScanParameterInputs {
  bool prescan = false;
  bool previewWindowOpen = false;
  int32_t modeCode = kModeProfessional;
  ModeScanSettings* settings = nullptr;  // the preview document source is written back
  const ModeScanSettings* secondSettings = nullptr;
  ScanOptionLists lists;
  const ConfigurationRecord* configuration = nullptr;
  /// The largest area of the chosen type, source and film type in inches; unset stops the block
  /// after the source fields.
  std::function<std::optional<std::pair<double, double>>(const ScanBlock&)> maxScanArea;
  AutomaticSourceProbe automaticSource;
  std::optional<FilterChoice> dropOut;       // asked only for radio 2 with the options on
  std::optional<FilterChoice> colorEnhance;  // radio 3
  std::optional<FilterChoice> secondDropOut;
  std::optional<FilterChoice> secondColorEnhance;
  bool sizeOption = true;
  bool feederSource = false;  // CScanBase::IsFeederSource of the current settings
  bool bookSpineCorrection = false;
  /// Set only on the file-saving path when the JPEG options and the file-save settings were read.
  std::optional<CompressionInputs> compression;
};

/// The item at a list position, or the first item when the position lies outside the list (a
/// stale stored position counts as 0); null for an empty list.
const OptionItem* ItemAt(std::span<const OptionItem> list, uint32_t position);
const ImageTypeItem* ItemAt(std::span<const ImageTypeItem> list, uint32_t position);
/// The id of the item at a position (0 for an empty list).
uint32_t IdAt(std::span<const OptionItem> list, uint32_t position);
bool ListHoldsId(std::span<const OptionItem> list, uint32_t id);

/// A configuration length in inches: stored in millimetres unless "Preview Units" is inches.
double ConfigLengthToInches(double value, uint32_t previewUnits);

/// The halftone name a block carries: image type 6 with image option 8 or 10 takes the first
/// halftone of id 0 (the last halftone when none has it), other cases the current one.
const char* HalftoneNameFor(std::span<const OptionItem> halftones, uint32_t position,
                            uint32_t imageTypeId, uint32_t imageOptionId);

/// The edge-fill flag and amount: on only with "EdgeFillSetting" 1, an amount of at least 1 and
/// book-spine correction off.
void FillEdgeFill(const ModeScanSettings& settings, bool bookSpineCorrection, uint8_t* flag,
                  uint16_t* value);

/// Compression kind and quality for the primary writer (see CompressionInputs).
void ApplyCompressionRule(const CompressionInputs& inputs, uint32_t imageTypeId, ScanBlock* block);

/// Copies up to five colour ranges of a user filter; answers how many were copied.
uint32_t CopyUserFilterEntries(const UserColorFilter& filter, ColorFilterEntry out[5]);

/// Clears the block and fills every mode-wide field of one pass.
void BuildScanParameters(const ScanParameterInputs& inputs, ScanBlock* block);

/// The pixel description of an output image type: 1, 2 and 7 colour, 4 grey, 0 and 3 as the
/// block's pixel format says, the rest one bit.
void SetImageFormatFields(uint32_t imageTypeId, uint32_t pixelFormat, ScanImageRecord* record);

/// An output geometry computed from a block: resolution x scale / 100; the size from the
/// scanner's measured page (automatic size) or from the scan area.
struct OutputGeometryInputs {
  uint32_t resolution = 0;
  double scale = 100.0;  // of the first marquee, or the block's own
  bool automaticSize = false;
  std::optional<std::pair<double, double>> measuredSize;  // inches
  double areaWidth = 0;                                   // inches
  double areaHeight = 0;
  bool swap = false;
};
void ComputeOutputGeometry(const OutputGeometryInputs& inputs, ScanImageRecord* record);

/// A 16.16 fixed-point length with a signed integer part, as slot 124 reports it.
double FixedToDouble(uint32_t fixed);

/// Where SetupWriters sends its events: the format manager's router in a run, a recorder in a
/// test. Answers the router's truth value.
using ScanEventSink = std::function<bool(uint32_t event, void* data1, void* data2)>;

/// What SetupWriters decides from.
struct WriterSetupInputs {
  bool fileSaving = false;
  const ScanBlock* block = nullptr;
  ScanImageRecord primary{};
  std::optional<ScanImageRecord> secondary;  // with the second image on
  double scale = 100.0;
  int32_t maxOpticalResolution = 0;          // 1200 reflective, else the scanner's capability 19
  std::function<void()> requestOfficeClose;  // a run started with "J"; may be empty
};
/// True when none of the triggers is set, or when the writers took the image descriptions.
bool SetupWriters(const WriterSetupInputs& inputs, const ScanEventSink& send);
/// The triggers that make a scan describe its images to the writers beforehand.
bool NeedsWriterSetup(const ScanBlock& block);

/// The frames an image-option walk visits.
struct FrameWalk {
  std::span<CMarqCtl* const> frames;
  int32_t previewItemCount = 0;  // 0: the whole-image record also takes a selected setter's value
};

/// The words of MarqueeAdjustments that the image-option family reads and writes.
using AdjustmentWord = uint32_t MarqueeAdjustments::*;

/// Sets the word in every selected marquee of the frames (and the whole-image record while the
/// preview has no items).
void SetSelectedWord(const FrameWalk& walk, AdjustmentWord word, uint32_t value);
/// Sets the word in every marquee and every whole-image record.
void SetAllWord(const FrameWalk& walk, AdjustmentWord word, uint32_t value);
/// 1 when every selected marquee holds 1, 0 when all hold the same other value, 2 for mixed
/// values or none.
int32_t CommonSwitch(const FrameWalk& walk, AdjustmentWord word);
/// The common level of the selected marquees, -1 when they differ or there is none.
int32_t CommonLevel(const FrameWalk& walk, AdjustmentWord word);
/// Like CommonSwitch over every marquee, selected or not.
int32_t CommonSwitchAll(const FrameWalk& walk, AdjustmentWord word);
/// Copies the image options but unsharp mask and grain reduction into every record.
void CopyImageOptionsToAll(const FrameWalk& walk, const MarqueeAdjustments& adjustments);
