/*
 * Turns a mode's settings into the block a scan runs with, describes the output images to the file
 * writers and reads or writes image options across marquees. BuildScanParameters clears the block
 * and runs its steps in a fixed order, since later ones read the ids and margins that earlier ones
 * stored. The scanner, the feeder and the writers are reached only through functions passed in.
 * The marquee part works on a FrameWalk, whose preview item count decides whether the whole-image
 * records stand in for marquees.
 */
#include "modes/common/scan_parameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "modes/common/image_option_radio.h"
#include "platform/bounded_text.h"
#include "preview/marquee/marq_ctl.h"
#include "records/option_ids.h"
#include "scanning/scan_base.h"

namespace {

// The TWAIN pixel types that the image records carry.
constexpr uint32_t kTwainPixelBlackWhite = 0;
constexpr uint32_t kTwainPixelGray = 1;
constexpr uint32_t kTwainPixelRgb = 2;

// A position past the end falls back to the first entry, so a stale setting still gives a valid
// choice: position 7 in a list of 3 reads entry 0. Only an empty list gives null.
template <typename Item>
const Item* ItemIn(std::span<const Item> list, uint32_t position) {
  if (list.empty()) return nullptr;
  return position < list.size() ? &list[position] : &list[0];
}

void CopyName(char (&to)[34], const char* from) { CopyBounded(to, from); }

// The user filter behind a choice of id 65535; null for a position outside the table.
const UserColorFilter* UserFilterFor(const FilterChoice& choice, int32_t builtInCount,
                                     std::span<const UserColorFilter> table) {
  if (choice.id != kUserFilterId) return nullptr;
  // Positions count the built-in filters first: with 4 of them, position 5 is user filter 1. The
  // 64-bit signed difference lets a position below the built-in count come out negative and be
  // refused.
  int64_t index = static_cast<int64_t>(choice.position) - builtInCount;
  if (index < 0 || index >= static_cast<int64_t>(table.size())) return nullptr;
  return &table[static_cast<size_t>(index)];
}

// At most one of the two ids is set. The user filter points into the caller's table and is not
// owned.
struct FilterResult {
  uint32_t dropOutId = 0;
  uint32_t colorEnhanceId = 0;
  const UserColorFilter* user = nullptr;
};

FilterResult ChooseFilters(const ModeScanSettings& s, const std::optional<FilterChoice>& dropOut,
                           const std::optional<FilterChoice>& enhance,
                           const ScanOptionLists& lists) {
  FilterResult result;
  // The radio choice counts only while the option switch is on, and then only when the matching
  // choice was supplied; otherwise no filter is used.
  if (!s.imageOptionStatus) return result;
  if (s.imageOptionRadio == kRadioDropOut && dropOut) {
    result.dropOutId = dropOut->id;
    result.user = UserFilterFor(*dropOut, lists.builtInDropOuts, lists.userDropOuts);
  } else if (s.imageOptionRadio == kRadioColorEnhance && enhance) {
    result.colorEnhanceId = enhance->id;
    result.user = UserFilterFor(*enhance, lists.builtInColorEnhances, lists.userColorEnhances);
  }
  return result;
}

// Writer names are compared without regard to case.
bool SameWriter(const char* writer, const char* name) { return lstrcmpiA(writer, name) == 0; }

}  // namespace

const OptionItem* ItemAt(std::span<const OptionItem> list, uint32_t position) {
  return ItemIn(list, position);
}

const ImageTypeItem* ItemAt(std::span<const ImageTypeItem> list, uint32_t position) {
  return ItemIn(list, position);
}

uint32_t IdAt(std::span<const OptionItem> list, uint32_t position) {
  // An empty list gives id 0. A position out of range gives the first entry's id, so the result
  // does not show that the position was wrong.
  const OptionItem* item = ItemAt(list, position);
  return item ? item->id : 0;
}

bool ListHoldsId(std::span<const OptionItem> list, uint32_t id) {
  // An exact search without the fallback of IdAt: it can tell that the scanner does not offer an
  // id.
  return std::any_of(list.begin(), list.end(), [id](const OptionItem& i) { return i.id == id; });
}

double ConfigLengthToInches(double value, uint32_t previewUnits) {
  // Any unit other than inches is read as millimetres: 50.8 becomes 2.
  return previewUnits == kUnitInches ? value : value / 25.4;
}

const char* HalftoneNameFor(std::span<const OptionItem> halftones, uint32_t position,
                            uint32_t imageTypeId, uint32_t imageOptionId) {
  if (halftones.empty()) return "";
  // Black and white with either form of this option ignores the user's halftone: it takes the
  // entry with id 0 or, if there is none, the last one. The name returned lives in the caller's
  // list.
  if (imageTypeId == kImageTypeBlackWhite &&
      (imageOptionId == kOptionAas || imageOptionId == kOptionAasBySwitch)) {
    for (const OptionItem& item : halftones) {
      if (item.id == 0) return item.name;
    }
    return halftones.back().name;
  }
  return ItemAt(halftones, position)->name;
}

void FillEdgeFill(const ModeScanSettings& settings, bool bookSpineCorrection, uint8_t* flag,
                  uint16_t* value) {
  // Flag and value go together: with colour 0, or with book-spine correction on, both are 0
  // whatever the switch says.
  bool on = settings.edgeFill == 1 && settings.edgeFillColor >= 1 && !bookSpineCorrection;
  *flag = on ? 1 : 0;
  *value = on ? static_cast<uint16_t>(settings.edgeFillColor) : 0;
}

void ApplyCompressionRule(const CompressionInputs& inputs, uint32_t imageTypeId, ScanBlock* block) {
  // The quality is stored even when the kind stays at none, so the kind alone tells whether
  // compression is wanted. A progressive JPEG is such a case: it keeps the quality but gets no
  // compressed transfer.
  block->compressionQuality = static_cast<uint16_t>(inputs.jpeg.quality);
  block->compressionKind = kCompressionNone;
  if (SameWriter(inputs.primaryWriter, "zqjpg.dll")) {
    if (!inputs.jpeg.progressive) block->compressionKind = kCompressionJpeg;
  } else if (SameWriter(inputs.primaryWriter, "zqpdf.dll") && inputs.pdf) {
    const PdfOptions& pdf = *inputs.pdf;
    // Compressed transfer for PDF needs every condition: 24-bit colour or 8-bit gray, no add-page
    // dialog, a compression level, and neither text search nor automatic rotation. One miss leaves
    // the kind at none.
    if ((imageTypeId == kImageTypeColor24 || imageTypeId == kImageTypeGray8) &&
        !inputs.addPageDialog && pdf.compressionLevel != kPdfNoCompressionLevel &&
        !pdf.searchText && !pdf.autoRotate) {
      block->compressionKind = kCompressionJpeg;
      block->compressionQuality = kPdfCompressionQuality;
    }
  }
}

uint32_t CopyUserFilterEntries(const UserColorFilter& filter, ColorFilterEntry out[5]) {
  if (!filter.params) return 0;
  // A filter that claims more parameters than the table holds is cut to the limit, so the copy
  // stays inside the output array. The answer is the number really copied, 0 without parameters.
  uint32_t count = std::min<uint32_t>(filter.paramCount, kColorFilterParams);
  for (uint32_t i = 0; i < count; ++i) {
    const ColorFilterParam& p = filter.params[i];
    out[i] = {static_cast<uint32_t>(p.rangeMin), static_cast<uint32_t>(p.rangeMax),
              static_cast<uint32_t>(p.sensitivity), static_cast<uint32_t>(p.intensity)};
  }
  return count;
}

namespace {

// The steps of BuildScanParameters, in their order.

void FillChoices(const ScanParameterInputs& in, ScanBlock* block) {
  const ModeScanSettings& s = *in.settings;
  const ScanOptionLists& lists = in.lists;
  block->documentTypeId = IdAt(lists.documentTypes, s.documentType);
  block->documentSourceId = IdAt(lists.documentSources, s.documentSource);
  block->filmTypeId = IdAt(lists.filmTypes, s.filmType);
  const ImageTypeItem* imageType = ItemAt(lists.imageTypes, s.imageType);
  block->imageTypeId = imageType ? imageType->id : 0;
  block->imageTypeCode = imageType ? imageType->scannerCode : 0;
  block->imageOptionId = IdAt(lists.imageOptions, s.imageOption);
  // The switch overrides the option picked from the list. It has to come before the halftone name,
  // which depends on the final option id.
  if (s.imageOptionStatus && s.imageOptionRadio == kRadioAas)
    block->imageOptionId = kOptionAasBySwitch;
  block->capability46Choice = s.fastScan;
  block->resolution = s.resolution;
  // A pre-scan with the preview window open keeps the source stored by an earlier pre-scan instead
  // of following the current setting.
  if (in.prescan && in.previewWindowOpen) block->documentSourceId = s.previewDocumentSource;

  CopyName(block->halftoneName,
           HalftoneNameFor(lists.halftones, s.halftone, block->imageTypeId, block->imageOptionId));
  // The name follows the list position even when the switch above has replaced the id.
  const OptionItem* option = ItemAt(lists.imageOptions, s.imageOption);
  CopyName(block->imageOptionName, option ? option->name : "");
}

// The source an automatic choice of a reflective document scans from: the feeder when the
// scanner has one and paper is loaded in it, else the flatbed.
uint32_t ResolveAutomaticSource(const ScanParameterInputs& in, const ScanBlock& block) {
  const std::span<const OptionItem> sources = in.lists.documentSources;
  // Film and sources already chosen pass through unchanged, so a source remembered from an earlier
  // pre-scan is not probed again unless it is still the automatic one.
  if (block.documentTypeId != kDocumentReflective || block.documentSourceId != kAutomaticSourceId)
    return block.documentSourceId;
  uint32_t chosen = ListHoldsId(sources, kSourceIdFeederFront) ? kSourceIdFeederFront
                    : ListHoldsId(sources, kSourceIdFeeder)    ? kSourceIdFeeder
                                                               : kAutomaticSourceId;
  // A scanner without either feeder id keeps the automatic source, and the probe is not run.
  if (chosen == kAutomaticSourceId) return kAutomaticSourceId;
  bool loaded = false;
  const AutomaticSourceProbe& probe = in.automaticSource;
  // The flatbed is selected before the question about paper. A missing function or a failed call
  // counts as no paper, so the flatbed is used.
  bool asked = probe.selectFlatbedSource && probe.selectFlatbedSource() && probe.documentLoaded &&
               probe.documentLoaded(&loaded);
  return asked && loaded ? chosen : kSourceIdFlatbed;
}

// A preview remembers its source for the scans of its marquees; a final scan takes the skew.
void KeepSourceOrSkew(const ScanParameterInputs& in, ScanBlock* block) {
  ModeScanSettings& s = *in.settings;
  if (in.prescan) {
    // This writes to the caller's settings, not to the block. It runs after the automatic source
    // is resolved, so the real source is remembered rather than the automatic choice.
    s.previewDocumentSource = block->documentSourceId;
  } else {
    block->documentSkew = s.documentSkew;
  }
  block->capability163Value = s.skewCorrectionKind;
}

// False when the scanner offers no area for the chosen source: the block ends there.
bool FillArea(const ScanParameterInputs& in, ScanBlock* block) {
  std::optional<std::pair<double, double>> area;
  // The area is asked for with the half-filled block, so the source, the image type and the
  // resolution must be in it by now.
  if (in.maxScanArea) area = in.maxScanArea(*block);
  if (!area) return false;
  // Only the far corner is set; the near one stays at the 0 left by clearing the block.
  block->area[2] = area->first;
  block->area[3] = area->second;
  return true;
}

void FillFilters(const ScanParameterInputs& in, ScanBlock* block) {
  const ModeScanSettings& s = *in.settings;
  // A pre-scan must deliver its image even when the page is blank, so skipping is for final scans.
  // The level is copied in both cases.
  block->blankPageSkip = in.prescan ? 0 : s.blankPageSkip;
  block->blankPageSkipLevel = s.blankPageSkipLevel;

  FilterResult filters = ChooseFilters(s, in.dropOut, in.colorEnhance, in.lists);
  block->dropOutId = filters.dropOutId;
  block->colorEnhanceId = filters.colorEnhanceId;
  if (filters.user) {
    block->userFilter.count = CopyUserFilterEntries(*filters.user, block->userFilterEntries);
    // The pointer leads into the same block. A plain copy of the block would still refer to the
    // entries of the first one, so the pointer must be set anew there.
    block->userFilter.entries = block->userFilterEntries;
    block->userFilterKind = filters.user->subjectColorSelect;
  }
}

void FillDocumentOptions(const ScanParameterInputs& in, ScanBlock* block) {
  const ModeScanSettings& s = *in.settings;
  // In professional mode this flag stays 0, although FillChoices may have set the option id from
  // the same radio choice.
  bool officeOrHome = in.modeCode == kModeOffice || in.modeCode == kModeHome;
  if (officeOrHome && s.imageOptionStatus && s.imageOptionRadio == kRadioAas) block->aas = 1;
  block->textEnhanceLevel = s.textEnhanceLevel;
  block->autoRotation = s.autoRotation;
  block->sizeOption = in.sizeOption ? 1 : 0;
}

// Professional mode removes punch holes only from reflective documents of these image types.
bool TakesPunchHoleRemoval(int32_t modeCode, const ScanBlock& block) {
  // Office mode takes the setting whatever the document and image type; home mode falls through to
  // a refusal on the next line.
  if (modeCode == kModeOffice) return true;
  if (modeCode != kModeProfessional || block.documentTypeId != kDocumentReflective) return false;
  return block.imageTypeId == kImageTypeColor24 || block.imageTypeId == kImageTypeGray8 ||
         block.imageTypeId == kImageTypeBlackWhite;
}

void FillConfiguration(const ScanParameterInputs& in, ScanBlock* block) {
  const ConfigurationRecord* config = in.configuration;
  // Without a configuration these fields keep the zeros of the cleared block.
  if (!config) return;
  block->doubleFeedDetection = config->doubleFeedDetection;
  block->doubleFeedDetectionLevel = config->doubleFeedDetectionLevel;
  block->useCompressionTransfer = config->useCompressionTransfer;
  uint32_t units = config->previewUnits;
  // The margins are stored in the user's preview unit while the block takes inches, so each length
  // is converted.
  block->edgeMargins.edgeFillLeft = ConfigLengthToInches(config->edgeFillLeft, units);
  block->edgeMargins.edgeFillTop = ConfigLengthToInches(config->edgeFillTop, units);
  block->edgeMargins.edgeFillRight = ConfigLengthToInches(config->edgeFillRight, units);
  block->edgeMargins.edgeFillBottom = ConfigLengthToInches(config->edgeFillBottom, units);
  block->overScanMargin = ConfigLengthToInches(config->overScanMargin, units);
  if (TakesPunchHoleRemoval(in.modeCode, *block))
    block->punchHoleRemoval = config->punchHoleRemoval;
}

void FillCompression(const ScanParameterInputs& in, ScanBlock* block) {
  // Set first as the fallback: it stays when no writer data was given or when book-spine
  // correction rules out the compression rule.
  block->compressionQuality = kDefaultCompressionQuality;
  if (in.compression && !in.bookSpineCorrection) {
    ApplyCompressionRule(*in.compression, block->imageTypeId, block);
  }
}

void FillSecondImage(const ScanParameterInputs& in, const ModeScanSettings& second,
                     ScanBlock* block) {
  const ScanOptionLists& lists = in.lists;
  SecondImageRecord& r = block->secondImageBlock;
  // Both images choose from the same list of types; an empty list gives id 0.
  const ImageTypeItem* secondType = ItemAt(lists.imageTypes, second.imageType);
  r.imageTypeId = secondType ? secondType->id : 0;
  r.resolution = second.resolution;
  r.textEnhanceLevel = second.textEnhanceLevel;
  block->secondImageOptionId = IdAt(lists.imageOptions, second.imageOption);
  if (second.imageOptionStatus) {
    // Only office mode passes this option on for the second image.
    if (second.imageOptionRadio == kRadioAas && in.modeCode == kModeOffice) r.aas = 1;
    if (second.imageOptionRadio == kRadioDropOut) r.dropOutId = second.dropOut;
    if (second.imageOptionRadio == kRadioColorEnhance) r.colorEnhanceId = second.colorEnhance;
  }
  FilterResult filters = ChooseFilters(second, in.secondDropOut, in.secondColorEnhance, lists);
  // The parameters go into a second array of the block, so the filters of the two images do not
  // overwrite each other.
  if (filters.user) {
    r.userFilter.count = CopyUserFilterEntries(*filters.user, block->secondUserFilterEntries);
    r.userFilter.entries = block->secondUserFilterEntries;
    block->secondUserFilterKind = filters.user->subjectColorSelect;
  }
  // The second image takes the converted margins of the first, so the configuration must be filled
  // before. The fill colour copied along with them is then replaced by the second image's own.
  r.edgeMargins = block->edgeMargins;
  FillEdgeFill(second, in.bookSpineCorrection, &r.edgeFill, &r.edgeMargins.edgeFillValue);
}

}  // namespace

// The settings pointer must be set, as the steps read it without a check. The order is part of the
// contract: the choices come first, the source is resolved before the area is asked for, and the
// margins are ready before the second image copies them.
void BuildScanParameters(const ScanParameterInputs& in, ScanBlock* block) {
  // Clearing gives every field that a step skips a defined 0, including the filter pointers left
  // from an earlier build.
  std::memset(block, 0, sizeof *block);
  const ModeScanSettings& s = *in.settings;
  FillChoices(in, block);
  block->documentSourceId = ResolveAutomaticSource(in, *block);
  KeepSourceOrSkew(in, block);
  // With no area the later fields remain 0, while the ids, the names and the source are already
  // filled.
  if (!FillArea(in, block)) return;

  FillFilters(in, block);
  FillDocumentOptions(in, block);
  FillConfiguration(in, block);
  FillEdgeFill(s, in.bookSpineCorrection, &block->edgeFill, &block->edgeMargins.edgeFillValue);
  FillCompression(in, block);
  block->secondImage = s.secondImage;
  if (in.secondSettings) FillSecondImage(in, *in.secondSettings, block);
  // Without a feeder source the value is 0; otherwise just the low 16 bits of the flag fit.
  block->capability167Value = in.feederSource ? static_cast<uint16_t>(s.feederFlag & 0xFFFF) : 0;
}

void SetImageFormatFields(uint32_t imageTypeId, uint32_t pixelFormat, ScanImageRecord* record) {
  // One sample of one bit is the starting point, and image types without a case below keep it.
  uint32_t samples = 1;
  uint32_t bits = 1;
  switch (imageTypeId) {
    case kImageTypeColor24:
    case kImageTypeColorDocument:
    case kImageTypeColorOther:
      samples = 3;
      bits = 24;
      break;
    case kImageTypeGray8:
      bits = 8;
      break;
    case kImageTypeColor48:
    case kImageTypeGray16:
      // The format packs the samples per pixel in the high word and the bits per pixel in the low
      // one: 0x00030030 is 3 samples and 48 bits, so 16 bits each. Raising both to at least 1
      // keeps an unset format from causing a division by zero below.
      samples = std::max<uint32_t>(1, pixelFormat >> 16);
      bits = std::max<uint32_t>(1, pixelFormat & 0xFFFF);
      break;
    default:
      break;
  }
  record->samplesPerPixel = samples;
  record->bitsPerPixel = bits;
  // The bits are those of the whole pixel and are shared among the samples: 24 over 3 gives 8
  // each. At most 8 entries are written, however many samples the format claims.
  for (uint32_t i = 0; i < samples && i < 8; ++i) record->bitsPerSample[i] = bits / samples;
  uint32_t twainType =
      samples >= 3 ? kTwainPixelRgb : (bits == 1 ? kTwainPixelBlackWhite : kTwainPixelGray);
  record->pixelType = ScanPixelTypeCode(twainType);
}

void ComputeOutputGeometry(const OutputGeometryInputs& in, ScanImageRecord* record) {
  // The scale is a percent: 300 dpi at 200 % gives 600, and an area 8.5 inches wide then becomes
  // 5100 pixels.
  double resolution = in.resolution * in.scale / 100.0;
  record->xResolution = resolution;
  record->yResolution = resolution;
  double width = in.areaWidth;
  double height = in.areaHeight;
  // The measured size replaces the area only if automatic sizing is on and a measurement exists.
  if (in.automaticSize && in.measuredSize) {
    width = in.measuredSize->first;
    height = in.measuredSize->second;
  }
  record->width = static_cast<uint32_t>(std::lround(width * resolution));
  record->height = static_cast<uint32_t>(std::lround(height * resolution));
  // Only the sides change places; the two resolutions are equal and need no swap.
  if (in.swap) std::swap(record->width, record->height);
}

double FixedToDouble(uint32_t fixed) {
  // The high word is signed and the low word always adds to it: 0x012C8000 is 300.5, and
  // 0xFFFF8000 is -1 + 0.5 = -0.5.
  auto whole = static_cast<int16_t>(fixed >> 16);
  return whole + (fixed & 0xFFFF) / 65536.0;
}

bool NeedsWriterSetup(const ScanBlock& block) {
  // Each of these asks the writers to be set up from the descriptions first. When none is set,
  // SetupWriters sends nothing and succeeds.
  return block.autoDocumentSize || block.blankPageSkip || block.autoRotation || block.descreening ||
         block.secondImage || block.imageTypeId == kImageTypeColorOther;
}

bool SetupWriters(const WriterSetupInputs& in, const ScanEventSink& send) {
  if (!in.fileSaving || !in.block || !NeedsWriterSetup(*in.block)) return true;
  // The writers get pointers they may write through, so they work on copies and the caller's
  // descriptions stay unchanged.
  ScanImageRecord primary = in.primary;
  std::optional<ScanImageRecord> secondary = in.secondary;
  // Each refusal ends here: the office close is requested if a function for it was given, and the
  // primary writer is selected again.
  auto fail = [&] {
    if (in.requestOfficeClose) in.requestOfficeClose();
    send(kScanSelectPrimary, nullptr, nullptr);
    return false;
  };
  // The result of a warning is final for the setup: an accepted one answers true at once, so when
  // the primary image triggers it, the resolution of the second is not checked.
  auto warn = [&](ScanImageRecord* record) {
    if (!send(kScanStartWarning, record, nullptr)) return fail();
    send(kScanSelectPrimary, nullptr, nullptr);
    return true;
  };

  send(kScanSelectPrimary, nullptr, nullptr);
  if (!send(kScanPageSetupBoth, &primary, secondary ? &*secondary : nullptr)) {
    // The error is reported before fail selects the primary writer again.
    send(kScanReportError, nullptr, nullptr);
    return fail();
  }
  double maximum = in.maxOpticalResolution;
  send(kScanSelectPrimary, nullptr, nullptr);
  // What counts is the resolution after scaling: 400 dpi at 200 % is 800 and warns when the
  // optical maximum is 600. Equal values pass.
  if (maximum < in.block->resolution * in.scale / 100.0) return warn(&primary);
  if (!secondary) {
    send(kScanSelectPrimary, nullptr, nullptr);
    return true;
  }
  send(kScanSelectSecondary, nullptr, nullptr);
  // The secondary writer is selected before this test so that its warning reaches the right one;
  // the primary is selected again on the ways out.
  if (maximum < in.block->secondImageBlock.resolution * in.scale / 100.0) return warn(&*secondary);
  send(kScanSelectPrimary, nullptr, nullptr);
  return true;
}

namespace {

// Visits the records of a frame walk: the marquees, or the current record of a frame without
// marquees, then (when asked) the whole-image record.
template <typename Visit>
void ForEachRecord(CMarqCtl* frame, Visit&& visit) {
  MarqueeRecord* first = frame->GetFirstMarquee();
  if (!first) {
    // A frame may have neither marquees nor a current record, and then nothing is visited. The
    // whole-image record is left to the callers.
    if (MarqueeRecord* current = frame->GetCurrentMarquee()) visit(*current);
    return;
  }
  for (MarqueeRecord* r = first; r; r = frame->GetNextMarquee(r)) visit(*r);
}

// Reference value of a common-value walk: unset until the first record.
struct Common {
  std::optional<uint32_t> value;
  bool mixed = false;
  void Take(uint32_t v) {
    // The first record sets the reference and later ones are only compared with it; once mixed,
    // the result stays mixed.
    if (!value) {
      value = v;
    } else if (*value != v) {
      mixed = true;
    }
  }
};

Common CommonOver(const FrameWalk& walk, AdjustmentWord word, bool selectedOnly) {
  Common common;
  for (CMarqCtl* frame : walk.frames) {
    ForEachRecord(frame, [&](MarqueeRecord& r) {
      if (!selectedOnly || r.ActiveFlag == 1) common.Take(r.Adjustments.*word);
    });
    if (common.mixed) return common;
    // The whole-image record counts only when the preview has no items and no record has given a
    // value yet, so it cannot make a result mixed.
    if (walk.previewItemCount == 0 && !common.value)
      common.Take(frame->DefaultRecord.Adjustments.*word);
  }
  return common;
}

int32_t SwitchOf(const Common& c) {
  // 2 stands both for differing values and for no value at all, such as when no marquee is
  // selected.
  if (c.mixed || !c.value) return 2;
  return *c.value == 1 ? 1 : 0;
}

}  // namespace

void SetSelectedWord(const FrameWalk& walk, AdjustmentWord word, uint32_t value) {
  for (CMarqCtl* frame : walk.frames) {
    ForEachRecord(frame, [&](MarqueeRecord& r) {
      // Marquees that are not selected keep their value.
      if (r.ActiveFlag == 1) r.Adjustments.*word = value;
    });
    // Without preview items there is nothing to select, so the whole-image record takes the value.
    if (walk.previewItemCount == 0) frame->DefaultRecord.Adjustments.*word = value;
  }
}

void SetAllWord(const FrameWalk& walk, AdjustmentWord word, uint32_t value) {
  for (CMarqCtl* frame : walk.frames) {
    ForEachRecord(frame, [&](MarqueeRecord& r) { r.Adjustments.*word = value; });
    // Unlike the selected form, this sets the whole-image record whether or not the preview has
    // items.
    frame->DefaultRecord.Adjustments.*word = value;
  }
}

int32_t CommonSwitch(const FrameWalk& walk, AdjustmentWord word) {
  if (walk.frames.empty()) return 2;
  // Only selected marquees are compared: one at 1 beside an unselected one at 0 gives 1, not
  // mixed.
  return SwitchOf(CommonOver(walk, word, true));
}

int32_t CommonLevel(const FrameWalk& walk, AdjustmentWord word) {
  if (walk.frames.empty()) return -1;
  Common c = CommonOver(walk, word, true);
  // A level of 0 is a real answer, so -1 marks the mixed and the empty case.
  if (c.mixed || !c.value) return -1;
  return static_cast<int32_t>(*c.value);
}

int32_t CommonSwitchAll(const FrameWalk& walk, AdjustmentWord word) {
  if (walk.frames.empty()) return 2;
  // Selection is ignored here: selected and unselected marquees must agree, or the answer is 2.
  return SwitchOf(CommonOver(walk, word, false));
}

void CopyImageOptionsToAll(const FrameWalk& walk, const MarqueeAdjustments& a) {
  // Only the words in this list are copied; other adjustments, such as the levels and the gray
  // balance, stay with each marquee.
  static constexpr AdjustmentWord kCopied[] = {
      &MarqueeAdjustments::descreening,
      &MarqueeAdjustments::descreeningLevel,
      &MarqueeAdjustments::colorRestoration,
      &MarqueeAdjustments::dustRemoval,
      &MarqueeAdjustments::dustRemovalLevel,
      &MarqueeAdjustments::backlightCorrection,
      &MarqueeAdjustments::backlightCorrectionLevel,
      &MarqueeAdjustments::digitalIce,
      &MarqueeAdjustments::digitalIceLevel,
      &MarqueeAdjustments::ade,
  };
  // Each word is passed by value, so the source may itself be the record of one of the marquees
  // walked.
  for (AdjustmentWord word : kCopied) SetAllWord(walk, word, a.*word);
}
