#pragma once

// The scanner-access interface: what VkUtwb.dll hands out through IFConnectIF, and every value
// record that crosses between the user interface and the scanner-access library. Both sides build
// against this one header, so the slot order and each slot's argument form are fixed here.
//
// Conventions of the capability slots: the first argument is a message code (IifMessage); the
// second is a pointer to the value, except for the slots that take a number by value (declared
// with IifValue). For a by-value slot, message 0 still passes the address of the answer, cast to
// IifValue. Reset (message 4) passes 0. Results are truth values unless stated. A slot marked
// "list" answers message 0 with an HGLOBAL list block written through its value pointer; its set
// form takes a u32 unless stated.

#include <windows.h>

#include <cstdint>

#include "vkui/detection.h"
#include "vkui/layout.h"
#include "vkui/scan_event.h"
#include "vkui/scan_parameters.h"
#include "vkui/twain.h"
#include "vkui/writer.h"

/// What a capability call asks for.
enum IifMessage : uint32_t {
  kIifList = 0,      // the allowed values, or the value itself for read-only capabilities
  kIifReadMore = 1,  // a further read form of a few capabilities (93, 169)
  kIifGet = 2,
  kIifSet = 3,
  kIifReset = 4,
};

/// A number or an address passed in the value position of a by-value slot.
using IifValue = uintptr_t;

/// Document-source codes of slot 6: the kind in the high 16 bits, a variant in the low bits.
enum IifSource : uint32_t {
  kSourceFlatbed = 0,
  kSourceFeeder = 0x10000,       // one-sided; 0x10001 and 0x10002 the two-sided kinds
  kSourceFilm = 0x20000,         // with the film code 3, 4 or 5 in the low bits
  kSourceFilmHolder = 0x30000,   // the second transparency unit, same film codes
  kSourcePhotoFeeder = 0x40000,  // the sheet-fed photo scanner
  kSourceKindMask = 0xFFFF0000u,
};

/// Image-type codes of slot 7: pixel kind x 0x10000 + bits per pixel.
enum IifImageType : uint32_t {
  kImageBlackWhite = 0x10001,
  kImageGrey8 = 0x20008,
  kImageColor24 = 0x30018,
};

/// Errors that GetLastError (slot 90) answers; the scan-options object maps them to program codes.
enum IifError : uint32_t {
  kIifErrorNone = 0,
  kIifErrorFirst = 101,  // 101 to 125 are the scanner's own failures
  kIifErrorOutOfMemory = 102,
  kIifErrorBadValue = 101,
  kIifError107 = 107,  // 107 and 108 the scanner has already reported to the user
  kIifError108 = 108,
  kIifErrorMode = 110,
  kIifErrorNotSupported = 113,  // a capability that the scanner lacks
  kIifErrorNoDoubleFeed = 114,
  kIifErrorLibrary = 118,
  kIifErrorFeederJam = 120,
  kIifErrorFeederEmpty = 121,
  kIifErrorWriter = 122,
  kIifErrorCoverOpen = 124,
  kIifErrorDoubleFeed = 125,
  kIifErrorLast = 125,
};

/// The TWAIN message codes that ProcessMessage reports besides 0x101 to 0x103.
inline constexpr uint16_t kIifButtonPressed = 0x8002;     // press the Scan button of the mode
inline constexpr uint16_t kIifCloseRequestPoll = 0x8001;  // preset of a GetCloseRequest record
inline constexpr uint16_t kIifPdfClose = 0x8004;          // close the PDF navigation window

// The value records keep their natural alignment, which gives the library's layout in the 32-bit
// build; doubles stay aligned for both sides.

/// Five reals of a ranged capability. A list call fills all five; a set call passes a record that
/// is zero but for defaultValue, which carries the value to set.
struct RangeRecord {
  double minimum;
  double maximum;
  double step;  // never read by the user interface
  double defaultValue;
  double current;
};

/// An area in inches (unit code 0) or output pixels (unit code 5).
struct AreaRecord {
  double left;
  double top;
  double right;
  double bottom;
};

/// Header of a list answer in movable global memory; count values of 32 bits follow.
struct ListBlockHeader {
  uint32_t count;
  uint32_t currentIndex;
  uint32_t defaultIndex;
};

/// One name of the halftone list (slot 11 answers a ListBlockHeader, then count of these).
struct ListName {
  char text[34];
};

/// The answer of the mode list (slot 40): the container word the library writes, then the block.
/// The block's currentIndex may equal its count: the current value then follows the values (0: the
/// scanner forces no mode).
struct ModeListAnswer {
  uint32_t container;
  HGLOBAL block;
};

/// The two area ranges of slot 141 (the grey weights of the preview, in thirds).
struct AreaRange {
  uint16_t start;
  uint16_t firstLength;
  uint16_t secondLength;
};

/// A 3 x 3 colour matrix, row by row (slots 80 and 88).
struct ColorMatrixRecord {
  double values[9];
};

/// What slot 108 answers of the last preview (24 bytes): the detection state that is kept between
/// detection runs ("DTR Preview Info"), then two words the user interface does not read.
struct PreviewRectRecord {
  DtrPreviewInfo info;
  uint32_t reserved[2];
};

#pragma pack(push, 1)
/// A short-array block in movable global memory: item type, count, then count 16-bit values.
struct ShortArrayBlock {
  uint16_t itemType;  // 4: 16-bit values
  uint32_t count;
  uint16_t values[1];
};
#pragma pack(pop)

VK_LAYOUT_32(sizeof(RangeRecord) == 40);
VK_LAYOUT_32(sizeof(AreaRecord) == 32);
VK_LAYOUT_32(sizeof(ListBlockHeader) == 12);
VK_LAYOUT_32(sizeof(ListName) == 34);
VK_LAYOUT_32(sizeof(ModeListAnswer) == 8);
VK_LAYOUT_32(sizeof(AreaRange) == 6);
static_assert(sizeof(PreviewRectRecord) == 24);
VK_LAYOUT_32(offsetof(ShortArrayBlock, count) == 2 && offsetof(ShortArrayBlock, values) == 6);

/// Scan events of the StartScan callback.
enum ScanOutputEvent : uint32_t {
  kEventImageHeader = 0,  // first: ScanImageRecord, second: WriterPalette or null
  kEventBand = 1,         // first: the pixel rows, second: ScanBandRecord
  kEventImageEnd = 2,     // first: a uint16_t the receiver sets
  kEventScanEnd = 3,  // success: first -> uint8_t 1, second -> uint32_t images; cancel: both null
  kEventPageBegin = 16,  // first: the ScanImageRecord of the page to come
  kEventPageQuery = 17,
  kEventSelectPrimary = 18,
  kEventSelectSecondary = 19,
  kEventBusyOn = 20,
  kEventBusyOff = 21,
  kEventPageRefused = 23,  // sent after a page begin that the receiver refused
  kEventPageSetup = 24,
};

/// The event callback of StartScan: plain stdcall function, byte result.
using ScanEventCallback = uint8_t(WINAPI*)(uint32_t event, void* first, void* second);
/// The progress callback of slot 38: kind 0 (value = progress), 1 and 2 (status changes); a
/// non-zero answer cancels the library's task.
using ProgressCallback = uint8_t(WINAPI*)(uint32_t kind, uint32_t value);

/// The scanner-access interface. Slots 0 to 172 are the library's; 173 to 175 belong to the proxy
/// and are answered trivially by the library's own object. Names of the form CapabilityNN keep the
/// slot number; the comment says what the user interface uses them for and the value form.
struct IIF {
  virtual bool Open(HWND parent, TW_IDENTITY* dataSource, TW_IDENTITY* application,
                    DataSourceEntry entry) = 0;                        // 0
  virtual bool Close() = 0;                                            // 1
  virtual bool StartScan(HWND owner, ScanEventCallback callback) = 0;  // 2
  virtual bool Transfer() = 0;                                         // 3
  virtual bool ResetParameters() = 0;                                  // 4
  virtual uint32_t ProcessMessage(TW_EVENT* event) = 0;  // 5; TWRC_NOTDSEVENT when not its own
  virtual bool DocumentSource(uint32_t message, IifValue source) = 0;  // 6; IifSource; list block
  virtual bool ImageType(uint32_t message, IifValue code) = 0;         // 7; IifImageType; list
  virtual bool Brightness(uint32_t message, RangeRecord* range) = 0;   // 8; tenths
  virtual bool Contrast(uint32_t message, RangeRecord* range) = 0;     // 9; tenths
  virtual bool Capability10(uint32_t message, void* value) = 0;        // 10
  virtual bool HalftonePattern(uint32_t message, void* value) = 0;     // 11; char[34]; name list
  virtual bool Rotation(uint32_t message, IifValue code) = 0;  // 12; 0-3 quarter turns, +0x10 auto
  virtual bool Capability13(uint32_t message, uint8_t* frameFlag) = 0;  // 13; frame marker
  virtual bool Threshold(uint32_t message, RangeRecord* range) = 0;     // 14
  virtual bool Capability15(uint32_t message, AreaRecord* frame) = 0;   // 15; largest frame
  virtual bool Capability16(uint32_t message, IifValue value) = 0;      // 16; pass kind; list
  virtual bool XResolution(uint32_t message, RangeRecord* range) = 0;   // 17
  virtual bool YResolution(uint32_t message, RangeRecord* range) = 0;   // 18
  // 19; message 0 answers the optical resolution first; arg selects the source (0 flatbed).
  virtual bool Resolution(uint32_t message, RangeRecord* range, IifValue arg) = 0;
  virtual bool Capability20(uint32_t message, void* value) = 0;       // 20
  virtual bool XScaling(uint32_t message, RangeRecord* range) = 0;    // 21; 1.0 = 100 %
  virtual bool YScaling(uint32_t message, RangeRecord* range) = 0;    // 22
  virtual bool HighSpeedScanning(uint32_t message, uint8_t* on) = 0;  // 23; the pass marker
  virtual bool Capability24(uint32_t message, uint32_t* value) = 0;   // 24; restored per scan
  virtual bool Capability25(uint32_t message, uint8_t* value) = 0;    // 25; automatic focus
  virtual bool ColorManagement(uint32_t message, uint8_t* on) = 0;    // 26
  virtual bool ColorProfileName(uint32_t message, char* name) = 0;    // 27; char[34] / text
  virtual bool TargetProfileName(uint32_t message, char* name) = 0;   // 28; text
  virtual bool Capability29(uint32_t message, void* value) = 0;       // 29; reset stand-alone
  virtual bool Capability30(uint32_t message, uint32_t* kind) = 0;    // 30; holder / source kind
  virtual bool GetDocumentLoaded(uint32_t message, uint8_t* loaded) = 0;  // 31
  virtual bool Capability32(uint32_t message, uint32_t* value) = 0;       // 32; binding value
  virtual bool Capability33(uint32_t message, uint32_t* value) = 0;       // 33; unit information
  virtual bool GetModelId(uint32_t message, uint32_t* modelId) = 0;       // 34; "VK%04X"
  virtual bool Capability35(uint32_t message, char* text) = 0;            // 35; char[34] product
  virtual bool SetScanEnabled(uint32_t message, uint8_t* enabled) = 0;    // 36; the device button
  virtual bool Capability37(uint32_t message, void* value) = 0;           // 37
  virtual bool SetProgressCallback(uint32_t message, ProgressCallback callback) = 0;  // 38
  virtual bool Capability39(uint32_t message, void* value) = 0;                       // 39
  virtual bool ModeList(uint32_t message, void* value) = 0;  // 40; list: ModeListAnswer*; set u32*
  virtual bool Capability41(uint32_t message, uint8_t* value) = 0;    // 41; 1 while the UI is open
  virtual bool ColorCorrection(uint32_t message, IifValue kind) = 0;  // 42; 1 none, 2 matrix
  virtual bool Descreening(uint32_t message, uint8_t* on) = 0;        // 43
  virtual bool DescreeningLevel(uint32_t message, void* value) = 0;   // 44; list
  virtual bool Capability45(uint32_t message, void* value) = 0;       // 45
  virtual bool Capability46(uint32_t message, uint32_t* value) = 0;   // 46; fast scan
  virtual bool PreScan(uint32_t message, IifValue on) = 0;            // 47
  virtual bool Focus(uint32_t message, RangeRecord* range) = 0;       // 48; tenths
  virtual bool Capability49(uint32_t message, IifValue value) = 0;    // 49; tone tables on
  virtual bool Capability50(uint32_t message, IifValue value) = 0;    // 50; tone table form
  virtual bool UnsharpMask(uint32_t message, uint8_t* on) = 0;        // 51
  virtual bool UnsharpMaskLevel(uint32_t message, void* value) = 0;   // 52; list
  virtual bool Capability53(uint32_t message, void* value) = 0;       // 53
  virtual bool Capability54(uint32_t message, uint8_t* value) = 0;    // 54; feeder orientation
  virtual bool Gamma(uint32_t message, RangeRecord* range) = 0;       // 55
  virtual bool PrintMatching(uint32_t message, uint8_t* on) = 0;      // 56
  virtual bool DustRemoval(uint32_t message, uint8_t* on) = 0;        // 57
  virtual bool DustRemovalLevel(uint32_t message, void* value) = 0;   // 58; list
  virtual bool Capability59(uint32_t message, void* value) = 0;       // 59
  virtual bool Capability60(uint32_t message, uint8_t* value) = 0;    // 60; before the matrices
  virtual bool DigitalIce(uint32_t message, uint8_t* on) = 0;         // 61; infrared dust removal
  virtual bool DigitalIceLevel(uint32_t message, void* value) = 0;    // 62; u32 level; list
  virtual bool Capability63(uint32_t message, double* value) = 0;     // 63; > 0 when offered
  virtual bool GrainReduction(uint32_t message, uint8_t* on) = 0;     // 64
  virtual bool GrainReductionLevel(uint32_t message, void* value) = 0;       // 65; list
  virtual bool SetFrameCounterText(uint32_t message, const char* text) = 0;  // 66; "(%d/%d)"
  virtual bool Capability67(uint32_t message, void* value) = 0;              // 67
  virtual bool BeginDocumentFeed(uint32_t message, uint8_t* on) = 0;         // 68
  virtual bool EndDocumentFeed(uint32_t message, uint8_t* on) = 0;           // 69
  virtual bool DropOutChannel(uint32_t message, IifValue channel) = 0;  // 70; 0-2, 3 none; list
  virtual bool Capability71(uint32_t message, void* value) = 0;         // 71
  virtual bool Capability72(uint32_t message, uint8_t* value) = 0;      // 72; thumbnails allowed
  virtual bool Capability73(uint32_t message, uint32_t* value) = 0;     // 73; feeder alignment
  virtual bool Capability74(uint32_t message, uint8_t* value) = 0;      // 74; fast scan offered
  virtual bool Capability75(IifValue value) = 0;                        // 75
  // 76; unit 0 inches, 5 output pixels; reset passes a null area.
  virtual bool ScanArea(uint32_t message, AreaRecord* area, uint32_t unit) = 0;
  virtual bool AutoDocumentSize(uint32_t message, uint8_t* on) = 0;  // 77
  virtual bool ToneTables(uint32_t message, void* tables) = 0;       // 78; three of 256 bytes
  virtual bool Capability79(uint32_t message, void* value) = 0;      // 79
  virtual bool ColorMatrix(uint32_t message, ColorMatrixRecord* matrix) = 0;  // 80
  virtual bool Capability81(uint32_t message, void* value) = 0;               // 81
  virtual bool GetCloseRequest(uint32_t message, TW_EVENT* event) = 0;        // 82; 0x102 = close
  virtual bool Capability83(uint32_t message, void* value) = 0;               // 83
  virtual bool Capability84(uint32_t message, uint8_t* skewed) = 0;           // 84
  virtual bool Capability85(uint32_t message, void* area) = 0;    // 85; the skewed DetectionArea
  virtual bool Capability86(uint32_t message, uint32_t* on) = 0;  // 86; area image follows
  virtual bool Capability87(uint32_t message, AreaImageRecord* record) = 0;    // 87; area image
  virtual bool Capability88(uint32_t message, ColorMatrixRecord* matrix) = 0;  // 88; base matrix
  virtual bool Capability89(uint32_t message, uint32_t* value) = 0;  // 89; numbers the sets
  virtual uint32_t GetLastError() = 0;                               // 90; IifError
  virtual uint32_t GetLastDeviceError() = 0;                         // 91
  virtual bool Capability92(uint32_t message, void* value) = 0;      // 92
  virtual bool Capability93(uint32_t message, uint16_t* value) = 0;  // 93
  virtual bool Capability94(uint32_t message, uint32_t* value, void* arg) = 0;  // 94; film sizes
  virtual bool Capability95(uint32_t message, IifValue a, IifValue b, IifValue c, void* d,
                            void* e) = 0;  // 95
  virtual bool Capability96(uint32_t message, IifValue a, IifValue b, IifValue c, void* d, void* e,
                            void* f) = 0;                              // 96
  virtual bool Capability97(uint32_t message, uint8_t* value) = 0;     // 97; film-area flag
  virtual bool Capability98(uint32_t message, AreaRecord* area) = 0;   // 98; holder area
  virtual bool Capability99(uint32_t message, AreaRecord* area) = 0;   // 99; area size
  virtual bool Capability100(uint32_t message, AreaRecord* area) = 0;  // 100; film area
  virtual bool Capability101(uint32_t message, uint8_t* value) = 0;    // 101
  virtual bool FilmMode(uint32_t message, uint32_t* mode) = 0;         // 102
  virtual bool ExposureLevel(uint32_t message, uint32_t* level) = 0;   // 103
  virtual bool Capability104(IifValue source) = 0;                     // 104; selects a source
  // 105; by value; message 1 reads whether the scanner limits the image size (1: no limits).
  virtual bool Capability105(uint32_t message, IifValue value) = 0;
  virtual bool Capability106(uint32_t message, void* value) = 0;              // 106
  virtual bool Capability107(uint32_t message, void* value) = 0;              // 107
  virtual bool PreviewRect(uint32_t message, PreviewRectRecord* record) = 0;  // 108
  virtual bool DetectDocuments(uint32_t message, void* request) = 0;          // 109
  virtual bool GetDetectionResult(uint32_t message, void* result) = 0;        // 110
  virtual bool Capability111(uint32_t message, void* value) = 0;              // 111
  virtual bool Capability112(uint32_t message, void* value) = 0;              // 112
  virtual bool Capability113(uint32_t message, void* value) = 0;         // 113; area image rows
  virtual bool Capability114(uint32_t message, void* value) = 0;         // 114; area conversion
  virtual bool GetOrientation(uint32_t message, uint32_t* value) = 0;    // 115
  virtual bool TextEnhance(uint32_t message, void* value) = 0;           // 116; set u32, get u16
  virtual bool BacklightCorrection(uint32_t message, void* value) = 0;   // 117; level + 1
  virtual bool EnhanceChannel(uint32_t message, uint32_t* channel) = 0;  // 118
  virtual bool Capability119(uint32_t message, void* value) = 0;         // 119
  virtual bool Capability120(uint32_t message, void* value) = 0;         // 120
  virtual bool Capability121(uint32_t message, void* value) = 0;         // 121
  virtual bool DocumentSkew(uint32_t message, uint8_t* on) = 0;          // 122
  // 123; message 0 with which 0 (feeder) or 1 (automatic source) answers a byte.
  virtual bool Capability123(uint32_t message, IifValue which, uint8_t* value) = 0;
  virtual bool Capability124(uint32_t message, void* value) = 0;      // 124; measured size
  virtual bool Capability125(uint32_t message, void* value) = 0;      // 125
  virtual bool Capability126(uint32_t message, uint8_t* value) = 0;   // 126; flatbed present
  virtual bool Capability127(uint32_t message, uint8_t* value) = 0;   // 127; two-sided feeder
  virtual bool Capability128(uint32_t message, uint32_t* value) = 0;  // 128; pages to come
  virtual bool Capability129(uint32_t message, uint32_t* value) = 0;  // 129; centring
  virtual bool VerticalBandingImprovement(uint32_t message, uint8_t* on) = 0;  // 130
  virtual bool Capability131(uint32_t message, uint32_t* flags) = 0;         // 131; mode-list flags
  virtual bool Capability132(uint32_t message, void* value) = 0;             // 132
  virtual bool AasEnabled(uint32_t message, uint8_t* on) = 0;                // 133
  virtual bool Capability134(uint32_t message, void* value) = 0;             // 134
  virtual bool Capability135(uint32_t message, uint8_t* value) = 0;          // 135; feeder source
  virtual bool LampSelection(uint32_t message, uint8_t* on) = 0;             // 136
  virtual bool Capability137(uint32_t message, ShortArrayBlock* block) = 0;  // 137
  virtual bool BlankPageSkipLevel(uint32_t message, uint32_t* level) = 0;    // 138
  virtual bool TextEnhanceLevel(uint32_t message, uint32_t* level) = 0;      // 139
  virtual bool Capability140(uint32_t message, uint8_t* value) = 0;    // 140; bi-level threshold
  virtual bool Capability141(uint32_t message, AreaRange* range) = 0;  // 141; grey weights
  virtual bool Capability142(uint32_t message, void* value) = 0;       // 142; cards
  virtual bool EdgeFill(uint32_t message, uint8_t* on) = 0;            // 143
  virtual bool EdgeFillValue(uint32_t message, void* margins) = 0;     // 144; EdgeFillMargins
  virtual bool DropOut(uint32_t message, void* value) = 0;             // 145; list
  virtual bool ColorEnhance(uint32_t message, void* value) = 0;        // 146; list
  virtual bool ColorFilterEntries(uint32_t message, ColorFilterEntryList* list) = 0;  // 147
  virtual bool DoubleFeedDetection(uint32_t message, void* value) = 0;                // 148; list
  virtual bool Capability149(uint32_t message, HGLOBAL* block) = 0;          // 149; ShortArrayBlock
  virtual bool PunchHoleRemoval(uint32_t message, uint8_t* on) = 0;          // 150
  virtual bool OverScanMargin(uint32_t message, double* margin) = 0;         // 151
  virtual bool OverScanMode(uint32_t message, uint32_t* mode) = 0;           // 152
  virtual bool CompressionTransfer(uint32_t message, void* value) = 0;       // 153; u8 set; list
  virtual bool AutoRotation(uint32_t message, uint8_t* on) = 0;              // 154
  virtual bool CompressionQuality(uint32_t message, uint32_t* quality) = 0;  // 155
  virtual bool CompressionKind(uint32_t message, uint32_t* kind) = 0;        // 156
  virtual bool BookSpineCorrection(uint32_t message, uint8_t* offered) = 0;  // 157
  virtual bool Capability158(uint32_t message, void* value) = 0;             // 158; long paper
  virtual bool SecondImage(uint32_t message, uint8_t* on) = 0;               // 159
  virtual bool SecondImageParameters(uint32_t message, SecondImageRecord* record) = 0;  // 160
  virtual bool GetBusy(uint32_t message, uint8_t* busy) = 0;                            // 161
  virtual bool Capability162(uint32_t message, void* value) = 0;                        // 162
  virtual bool Capability163(uint32_t message, uint32_t* kind) = 0;    // 163; skew correction kind
  virtual bool Capability164(uint32_t message, uint8_t* value) = 0;    // 164; lever
  virtual bool Capability165(uint32_t message, uint32_t* value) = 0;   // 165; office feeder
  virtual bool Capability166(uint32_t message, void* value) = 0;       // 166
  virtual bool Capability167(uint32_t message, uint32_t* value) = 0;   // 167; feeder flag
  virtual bool Capability168(uint32_t message, void* value) = 0;       // 168; cards
  virtual bool QuietMode(uint32_t message, uint32_t* value) = 0;       // 169
  virtual bool Capability170(uint32_t message, void* value) = 0;       // 170; lever
  virtual bool ColorSlipReduction(uint32_t message, uint8_t* on) = 0;  // 171
  // 172; the default tone of the scanner: film flag first, a 44-byte reply.
  virtual bool Capability172(IifValue film, void* reply) = 0;
  // An ordinary function, not a virtual destructor, which would take two slots. Bit 0 of flags
  // frees the memory; the object's address is returned.
  virtual IIF* DeleteThis(uint32_t flags) = 0;  // 173
  virtual bool LoadAndConnect() = 0;            // 174
  virtual bool Unload() = 0;                    // 175

 protected:
  ~IIF() = default;
};

#pragma pack(push, 2)
/// The object that IFConnectIF hands out: the interface, then two fields that the stand-alone
/// message loop reads directly.
struct IIFObject : IIF {
  uint16_t pendingMessage = 0;  // a TWAIN message code waiting for the loop
  uint32_t flags = 0;           // kPendingMessageFlag while pendingMessage is valid

 protected:
  ~IIFObject() = default;
};
#pragma pack(pop)
// In the 32-bit build pendingMessage lies at byte 4 and flags at byte 6, behind the table pointer;
// offsetof cannot check a class with virtual functions, so the scanning tests measure it.

inline constexpr uint32_t kPendingMessageFlag = 1u << 30;

// The scanner-access library exports the entry; everyone else finds it by name.
#ifdef VK_SCANNER_LIBRARY
#define VK_SCANNER_ENTRY __declspec(dllexport)
#else
#define VK_SCANNER_ENTRY
#endif
extern "C" {
/// mode: 1 stand-alone, 0 hosted. Stores the library's object through out; non-zero on success.
VK_SCANNER_ENTRY BOOL WINAPI IFConnectIF(uint32_t mode, IIFObject** out);
}
using IFConnectIFProc = BOOL(WINAPI*)(uint32_t mode, IIFObject** out);
