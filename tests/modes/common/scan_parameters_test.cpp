// The scan-parameter block built from values, and the writer set-up before a final scan.

#include "modes/common/scan_parameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The item starts zeroed and at most size minus one characters are copied, so the name stays
// terminated even when it is cut.
OptionItem Item(uint32_t id, const char* name = "") {
  OptionItem item{1, id, {}};
  std::strncpy(item.name, name, sizeof item.name - 1);
  return item;
}

/// A flatbed with a feeder: lists, configuration and settings a test changes one at a time.
struct Fixture {
  std::vector<OptionItem> documentTypes{Item(0)};
  // Position and id part ways at the last entry: position 2 holds id 5, the automatic source. The
  // halftones below are out of id order too, so code that confuses the two is caught.
  std::vector<OptionItem> sources{Item(0), Item(1), Item(5)};
  std::vector<OptionItem> filmTypes{Item(0)};
  std::vector<ImageTypeItem> imageTypes{{1, 1, "Colour", 0x30018, 0}, {1, 4, "Grey", 0x10008, 0}};
  std::vector<OptionItem> halftones{Item(3, "Coarse"), Item(0, "None"), Item(1, "Fine")};
  std::vector<OptionItem> imageOptions{Item(0, "Plain"), Item(8, "Text")};
  ModeScanSettings settings{};
  ModeScanSettings second{};
  ConfigurationRecord config{};
  bool paperLoaded = false;
  int sourceQuestions = 0;

  // The inputs point at the fixture's settings and configuration, and the callbacks capture the
  // fixture itself. It must outlive them, and a setting changed after this call still reaches the
  // build.
  ScanParameterInputs Inputs(bool prescan) {
    ScanParameterInputs in;
    in.prescan = prescan;
    in.modeCode = kModeOffice;
    in.settings = &settings;
    in.secondSettings = &second;
    in.lists.documentTypes = documentTypes;
    in.lists.documentSources = sources;
    in.lists.filmTypes = filmTypes;
    in.lists.imageTypes = imageTypes;
    in.lists.halftones = halftones;
    in.lists.imageOptions = imageOptions;
    in.configuration = &config;
    in.maxScanArea = [](const ScanBlock&) { return std::optional(std::pair(8.5, 11.7)); };
    in.automaticSource.selectFlatbedSource = [this] {
      ++sourceQuestions;
      return true;
    };
    in.automaticSource.documentLoaded = [this](bool* loaded) {
      ++sourceQuestions;
      *loaded = paperLoaded;
      return true;
    };
    return in;
  }
  ScanBlock Build(const ScanParameterInputs& in) {
    ScanBlock block;
    // Filled with a non-zero pattern, so a field the builder forgets to set cannot pass for a
    // proper 0.
    std::memset(&block, 0xCD, sizeof block);
    BuildScanParameters(in, &block);
    return block;
  }
};

TEST(ScanParameters, CarriesIdsMarginsAndPassRules) {
  Fixture f;
  f.settings.documentSource = 1;
  f.settings.resolution = 300;
  f.settings.documentSkew = 1;
  f.settings.blankPageSkip = 1;
  f.settings.blankPageSkipLevel = 4;
  // 2.54 mm divided by 25.4 is the 0.1 inch expected in the block. With inches chosen as the unit
  // further down, the overscan margin of 1 passes through unchanged.
  f.config.edgeFillLeft = 2.54;  // millimetres
  f.config.overScanMargin = 1;   // inches below
  ScanBlock prescan = f.Build(f.Inputs(true));
  // The unary plus turns a field of the packed block into a plain value, since the macros would
  // otherwise bind a reference to a member that may be misaligned.
  EXPECT_EQ(+prescan.documentSourceId, 1u);
  EXPECT_EQ(+prescan.imageTypeId, 1u);
  EXPECT_EQ(+prescan.imageTypeCode, 0x30018u);
  EXPECT_DOUBLE_EQ(+prescan.edgeMargins.edgeFillLeft, 0.1);
  EXPECT_EQ(+prescan.documentSkew, 0);
  // A pre-scan switches off skew correction and blank page skipping but keeps the skip level.
  EXPECT_EQ(+prescan.blankPageSkip, 0);
  EXPECT_EQ(+prescan.blankPageSkipLevel, 4u);
  // The build also writes to the settings: a pre-scan records the source position it used.
  EXPECT_EQ(f.settings.previewDocumentSource, 1u);
  EXPECT_DOUBLE_EQ(+prescan.area[2], 8.5);
  EXPECT_EQ(+prescan.compressionQuality, kDefaultCompressionQuality);

  f.config.previewUnits = kUnitInches;
  ScanBlock final = f.Build(f.Inputs(false));
  EXPECT_EQ(+final.documentSkew, 1);
  EXPECT_EQ(+final.blankPageSkip, 1);
  EXPECT_DOUBLE_EQ(+final.overScanMargin, 1.0);
  EXPECT_EQ(+final.resolution, 300u);

  // A stored position beyond the list reads as the first item.
  f.settings.documentSource = 40;
  EXPECT_EQ(+f.Build(f.Inputs(false)).documentSourceId, 0u);
}

TEST(ScanParameters, AutomaticSourceNeedsPaper) {
  Fixture f;
  f.settings.documentSource = 2;  // id 5
  EXPECT_EQ(+f.Build(f.Inputs(false)).documentSourceId, 0u);
  // One question selects the flatbed and one asks for paper. An empty feeder ends at the flatbed,
  // id 0; a loaded one at the feeder, id 1.
  EXPECT_EQ(f.sourceQuestions, 2);
  f.paperLoaded = true;
  EXPECT_EQ(+f.Build(f.Inputs(false)).documentSourceId, 1u);

  auto in = f.Inputs(false);
  // Paper is still loaded here, yet the flatbed wins: when the first question fails, the feeder is
  // not chosen.
  in.automaticSource.selectFlatbedSource = [] { return false; };
  EXPECT_EQ(+f.Build(in).documentSourceId, 0u);
}

TEST(ScanParameters, StopsAfterTheSourceWithoutAnArea) {
  Fixture f;
  f.settings.blankPageSkip = 1;
  auto in = f.Inputs(false);
  in.maxScanArea = [](const ScanBlock&) { return std::optional<std::pair<double, double>>(); };
  ScanBlock block = f.Build(in);
  // These zeros replace the 0xCD pattern, so the block is cleared before the build stops. The skip
  // setting of 1 and the default quality are not carried over.
  EXPECT_EQ(+block.blankPageSkip, 0);
  EXPECT_EQ(+block.compressionQuality, 0);
  EXPECT_DOUBLE_EQ(+block.area[2], 0.0);
}

TEST(ScanParameters, CompressionFollowsThePrimaryWriter) {
  struct Case {
    const char* writer;
    uint32_t imagePosition;
    bool progressive;
    bool addPage;
    bool bookSpine;
    uint16_t kind;
    uint16_t quality;
  } cases[] = {
      {"zqjpg.dll", 0, false, false, false, 6, 84}, {"ZQJPG.DLL", 0, true, false, false, 0, 84},
      {"zqpdf.dll", 0, false, false, false, 6, 37}, {"zqpdf.dll", 1, false, false, false, 6, 37},
      {"zqpdf.dll", 0, false, true, false, 0, 84},  {"zqjpg.dll", 0, false, false, true, 0, 84},
      {"zqbmp.dll", 0, false, false, false, 0, 84},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    Fixture f;
    f.settings.imageType = c.imagePosition;
    auto in = f.Inputs(false);
    CompressionInputs compression;
    compression.primaryWriter = c.writer;
    compression.jpeg.quality = 84;
    compression.jpeg.progressive = c.progressive;
    compression.pdf = PdfOptions{};
    compression.pdf->compressionLevel = 1;
    compression.addPageDialog = c.addPage;
    in.compression = compression;
    in.bookSpineCorrection = c.bookSpine;
    ScanBlock block = f.Build(in);
    EXPECT_EQ(+block.compressionKind, c.kind);
    EXPECT_EQ(+block.compressionQuality, c.quality);
  }
}

TEST(ScanParameters, EdgeFillAndUserFilters) {
  Fixture f;
  f.settings.edgeFill = 1;
  f.settings.edgeFillColor = 2;
  f.settings.imageOptionStatus = 1;
  f.settings.imageOptionRadio = 2;
  ColorFilterParam params[5] = {{0, 10, 20, 3, 4}, {1, 30, 40, 5, 6}};
  UserColorFilter user{1, 1, "Mine", 9, params};  // a stored count beyond the five ranges
  std::vector<UserColorFilter> users{user};
  auto in = f.Inputs(false);
  in.lists.userDropOuts = users;
  in.lists.builtInDropOuts = 12;
  // With 12 built-in choices, position 12 is user filter 0. Its stored count of 9 is cut to the
  // five ranges the block can hold.
  in.dropOut = FilterChoice{12, kUserFilterId};
  ScanBlock block = f.Build(in);
  EXPECT_EQ(+block.edgeFill, 1);
  EXPECT_EQ(+block.edgeMargins.edgeFillValue, 2);
  EXPECT_EQ(+block.dropOutId, kUserFilterId);
  EXPECT_EQ(+block.userFilter.count, 5u);
  EXPECT_EQ(+block.userFilter.entries, block.userFilterEntries);
  EXPECT_EQ(+block.userFilterEntries[1].hueFrom, 30u);
  EXPECT_EQ(+block.userFilterKind, 1u);

  // Position 40 would be user filter 28 of a list of one, so the block gets no ranges and a null
  // pointer. Book spine correction in the same build clears the edge fill and its colour.
  in.dropOut = FilterChoice{40, kUserFilterId};  // no such user filter
  in.bookSpineCorrection = true;
  block = f.Build(in);
  EXPECT_EQ(+block.userFilter.count, 0u);
  EXPECT_EQ(+block.userFilter.entries, nullptr);
  EXPECT_EQ(+block.edgeFill, 0);
  EXPECT_EQ(+block.edgeMargins.edgeFillValue, 0);
}

TEST(ScanParameters, HalftoneOfTextModes) {
  Fixture f;
  // Position 2 is "Fine", but these last two arguments force the item with id 0. With 5 in place
  // of 6 the chosen position stands.
  EXPECT_STREQ(HalftoneNameFor(f.halftones, 2, 6, 8), "None");
  EXPECT_STREQ(HalftoneNameFor(f.halftones, 2, 5, 8), "Fine");
  std::vector<OptionItem> noZero{Item(3, "Coarse"), Item(1, "Fine")};
  EXPECT_STREQ(HalftoneNameFor(noZero, 0, 6, 10), "Fine");
}

TEST(ScanParameters, OutputImageDescriptions) {
  ScanImageRecord r{};
  SetImageFormatFields(2, 0, &r);
  EXPECT_EQ(r.bitsPerPixel, 24u);
  EXPECT_EQ(r.pixelType, 0x30000u);
  // With 0 as the first argument the type code decides: 0x10008 gives 8 bits in one sample.
  SetImageFormatFields(0, 0x10008, &r);
  EXPECT_EQ(r.bitsPerPixel, 8u);
  EXPECT_EQ(r.samplesPerPixel, 1u);
  EXPECT_EQ(r.pixelType, 0x20000u);
  SetImageFormatFields(5, 0, &r);
  EXPECT_EQ(r.bitsPerPixel, 1u);
  EXPECT_EQ(r.pixelType, 0x10000u);

  OutputGeometryInputs g;
  g.resolution = 300;
  g.scale = 50;
  g.areaWidth = 8.5;
  g.areaHeight = 11;
  g.swap = true;
  // 300 dpi at 50 percent is 150 dpi, so the area is 1275 by 1650 pixels before the swap exchanges
  // the sides.
  ComputeOutputGeometry(g, &r);
  EXPECT_DOUBLE_EQ(r.xResolution, 150.0);
  EXPECT_EQ(r.width, 1650u);
  EXPECT_EQ(r.height, 1275u);
  // The upper 16 bits are a signed whole part and the lower 16 a fraction: 0x8000 of 0x10000 adds
  // a half to 4, and 0xFFFF reads as -1.
  EXPECT_DOUBLE_EQ(FixedToDouble(0x00048000), 4.5);
  EXPECT_DOUBLE_EQ(FixedToDouble(0xFFFF0000), -1.0);
}

struct Recorder {
  std::vector<uint32_t> events;
  uint32_t refuse = 0xFFFFFFFF;
  // The sink keeps a pointer to its recorder, which must outlive it. An event is noted before it
  // is refused, so a refused one is in the list too.
  ScanEventSink Sink() {
    return [this](uint32_t event, void*, void*) {
      events.push_back(event);
      return event != refuse;
    };
  }
};

TEST(ScanParameters, WriterSetupWarnsAboveTheOpticalResolution) {
  ScanBlock block{};
  block.descreening = 1;
  WriterSetupInputs in;
  in.fileSaving = true;
  in.block = &block;
  in.maxOpticalResolution = 1200;

  block.resolution = 1200;
  Recorder at1200;
  EXPECT_TRUE(SetupWriters(in, at1200.Sink()));
  // A resolution equal to the optical maximum passes without event 17; one dpi more brings it.
  EXPECT_EQ(at1200.events, (std::vector<uint32_t>{18, 24, 18, 18}));

  block.resolution = 1201;
  Recorder at1201;
  EXPECT_TRUE(SetupWriters(in, at1201.Sink()));
  EXPECT_EQ(at1201.events, (std::vector<uint32_t>{18, 24, 18, 17, 18}));

  Recorder refused;
  refused.refuse = 17;
  bool closeAsked = false;
  in.requestOfficeClose = [&] { closeAsked = true; };
  EXPECT_FALSE(SetupWriters(in, refused.Sink()));
  EXPECT_TRUE(closeAsked);
  // Event 18 still comes last after a refusal. Refusing 24 instead sends 23 and then 18, and the
  // resolution warning is never reached.
  EXPECT_EQ(refused.events.back(), 18u);

  Recorder pageSetup;
  pageSetup.refuse = 24;
  EXPECT_FALSE(SetupWriters(in, pageSetup.Sink()));
  EXPECT_EQ(pageSetup.events, (std::vector<uint32_t>{18, 24, 23, 18}));

  // The inputs hold the block's address, so this change reaches them. With neither descreening nor
  // a second image there is nothing to set up, and the call succeeds without an event.
  block.descreening = 0;
  Recorder none;
  EXPECT_TRUE(SetupWriters(in, none.Sink()));
  EXPECT_TRUE(none.events.empty());
}

TEST(ScanParameters, WriterSetupChecksTheSecondImage) {
  ScanBlock block{};
  block.secondImage = 1;
  block.resolution = 300;
  // Only the second image exceeds 1200, so 17 comes once, after event 19.
  block.secondImageBlock.resolution = 2400;
  WriterSetupInputs in;
  in.fileSaving = true;
  in.block = &block;
  in.secondary = ScanImageRecord{};
  in.maxOpticalResolution = 1200;
  Recorder r;
  EXPECT_TRUE(SetupWriters(in, r.Sink()));
  EXPECT_EQ(r.events, (std::vector<uint32_t>{18, 24, 18, 19, 17, 18}));

  in.fileSaving = false;
  Recorder hosted;
  EXPECT_TRUE(SetupWriters(in, hosted.Sink()));
  EXPECT_TRUE(hosted.events.empty());
}

}  // namespace
