#pragma once

// The one proxy of the scanner-access library: loads VkUtwb.dll beside this library, connects, and
// forwards every IIF operation to the library's object unchanged.

#include <windows.h>

#include <cstdint>

#include "platform/handles.h"
#include "vkui/iif.h"

class CScannerIF final : public IIF {
 public:
  /// mode: 1 when the user interface runs in the stand-alone program, 0 when hosted.
  explicit CScannerIF(uint8_t mode);
  CScannerIF(const CScannerIF&) = delete;
  CScannerIF& operator=(const CScannerIF&) = delete;

  bool Open(HWND parent, TW_IDENTITY* dataSource, TW_IDENTITY* application,
            DataSourceEntry entry) override;
  bool Close() override;
  bool StartScan(HWND owner, ScanEventCallback callback) override;
  bool Transfer() override;
  bool ResetParameters() override;
  uint32_t ProcessMessage(TW_EVENT* event) override;
  bool DocumentSource(uint32_t message, IifValue source) override;
  bool ImageType(uint32_t message, IifValue code) override;
  bool Brightness(uint32_t message, RangeRecord* range) override;
  bool Contrast(uint32_t message, RangeRecord* range) override;
  bool Capability10(uint32_t message, void* value) override;
  bool HalftonePattern(uint32_t message, void* value) override;
  bool Rotation(uint32_t message, IifValue code) override;
  bool Capability13(uint32_t message, uint8_t* frameFlag) override;
  bool Threshold(uint32_t message, RangeRecord* range) override;
  bool Capability15(uint32_t message, AreaRecord* frame) override;
  bool Capability16(uint32_t message, IifValue value) override;
  bool XResolution(uint32_t message, RangeRecord* range) override;
  bool YResolution(uint32_t message, RangeRecord* range) override;
  bool Resolution(uint32_t message, RangeRecord* range, IifValue arg) override;
  bool Capability20(uint32_t message, void* value) override;
  bool XScaling(uint32_t message, RangeRecord* range) override;
  bool YScaling(uint32_t message, RangeRecord* range) override;
  bool HighSpeedScanning(uint32_t message, uint8_t* on) override;
  bool Capability24(uint32_t message, uint32_t* value) override;
  bool Capability25(uint32_t message, uint8_t* value) override;
  bool ColorManagement(uint32_t message, uint8_t* on) override;
  bool ColorProfileName(uint32_t message, char* name) override;
  bool TargetProfileName(uint32_t message, char* name) override;
  bool Capability29(uint32_t message, void* value) override;
  bool Capability30(uint32_t message, uint32_t* kind) override;
  bool GetDocumentLoaded(uint32_t message, uint8_t* loaded) override;
  bool Capability32(uint32_t message, uint32_t* value) override;
  bool Capability33(uint32_t message, uint32_t* value) override;
  bool GetModelId(uint32_t message, uint32_t* modelId) override;
  bool Capability35(uint32_t message, char* text) override;
  bool SetScanEnabled(uint32_t message, uint8_t* enabled) override;
  bool Capability37(uint32_t message, void* value) override;
  bool SetProgressCallback(uint32_t message, ProgressCallback callback) override;
  bool Capability39(uint32_t message, void* value) override;
  bool ModeList(uint32_t message, void* value) override;
  bool Capability41(uint32_t message, uint8_t* value) override;
  bool ColorCorrection(uint32_t message, IifValue kind) override;
  bool Descreening(uint32_t message, uint8_t* on) override;
  bool DescreeningLevel(uint32_t message, void* value) override;
  bool Capability45(uint32_t message, void* value) override;
  bool Capability46(uint32_t message, uint32_t* value) override;
  bool PreScan(uint32_t message, IifValue on) override;
  bool Focus(uint32_t message, RangeRecord* range) override;
  bool Capability49(uint32_t message, IifValue value) override;
  bool Capability50(uint32_t message, IifValue value) override;
  bool UnsharpMask(uint32_t message, uint8_t* on) override;
  bool UnsharpMaskLevel(uint32_t message, void* value) override;
  bool Capability53(uint32_t message, void* value) override;
  bool Capability54(uint32_t message, uint8_t* value) override;
  bool Gamma(uint32_t message, RangeRecord* range) override;
  bool PrintMatching(uint32_t message, uint8_t* on) override;
  bool DustRemoval(uint32_t message, uint8_t* on) override;
  bool DustRemovalLevel(uint32_t message, void* value) override;
  bool Capability59(uint32_t message, void* value) override;
  bool Capability60(uint32_t message, uint8_t* value) override;
  bool DigitalIce(uint32_t message, uint8_t* on) override;
  bool DigitalIceLevel(uint32_t message, void* value) override;
  bool Capability63(uint32_t message, double* value) override;
  bool GrainReduction(uint32_t message, uint8_t* on) override;
  bool GrainReductionLevel(uint32_t message, void* value) override;
  bool SetFrameCounterText(uint32_t message, const char* text) override;
  bool Capability67(uint32_t message, void* value) override;
  bool BeginDocumentFeed(uint32_t message, uint8_t* on) override;
  bool EndDocumentFeed(uint32_t message, uint8_t* on) override;
  bool DropOutChannel(uint32_t message, IifValue channel) override;
  bool Capability71(uint32_t message, void* value) override;
  bool Capability72(uint32_t message, uint8_t* value) override;
  bool Capability73(uint32_t message, uint32_t* value) override;
  bool Capability74(uint32_t message, uint8_t* value) override;
  bool Capability75(IifValue value) override;
  bool ScanArea(uint32_t message, AreaRecord* area, uint32_t unit) override;
  bool AutoDocumentSize(uint32_t message, uint8_t* on) override;
  bool ToneTables(uint32_t message, void* tables) override;
  bool Capability79(uint32_t message, void* value) override;
  bool ColorMatrix(uint32_t message, ColorMatrixRecord* matrix) override;
  bool Capability81(uint32_t message, void* value) override;
  bool GetCloseRequest(uint32_t message, TW_EVENT* event) override;
  bool Capability83(uint32_t message, void* value) override;
  bool Capability84(uint32_t message, uint8_t* skewed) override;
  bool Capability85(uint32_t message, void* area) override;
  bool Capability86(uint32_t message, uint32_t* on) override;
  bool Capability87(uint32_t message, AreaImageRecord* record) override;
  bool Capability88(uint32_t message, ColorMatrixRecord* matrix) override;
  bool Capability89(uint32_t message, uint32_t* value) override;
  uint32_t GetLastError() override;
  uint32_t GetLastDeviceError() override;
  bool Capability92(uint32_t message, void* value) override;
  bool Capability93(uint32_t message, uint16_t* value) override;
  bool Capability94(uint32_t message, uint32_t* value, void* arg) override;
  bool Capability95(uint32_t message, IifValue a, IifValue b, IifValue c, void* d,
                    void* e) override;
  bool Capability96(uint32_t message, IifValue a, IifValue b, IifValue c, void* d, void* e,
                    void* f) override;
  bool Capability97(uint32_t message, uint8_t* value) override;
  bool Capability98(uint32_t message, AreaRecord* area) override;
  bool Capability99(uint32_t message, AreaRecord* area) override;
  bool Capability100(uint32_t message, AreaRecord* area) override;
  bool Capability101(uint32_t message, uint8_t* value) override;
  bool FilmMode(uint32_t message, uint32_t* mode) override;
  bool ExposureLevel(uint32_t message, uint32_t* level) override;
  bool Capability104(IifValue source) override;
  bool Capability105(uint32_t message, IifValue value) override;
  bool Capability106(uint32_t message, void* value) override;
  bool Capability107(uint32_t message, void* value) override;
  bool PreviewRect(uint32_t message, PreviewRectRecord* record) override;
  bool DetectDocuments(uint32_t message, void* request) override;
  bool GetDetectionResult(uint32_t message, void* result) override;
  bool Capability111(uint32_t message, void* value) override;
  bool Capability112(uint32_t message, void* value) override;
  bool Capability113(uint32_t message, void* value) override;
  bool Capability114(uint32_t message, void* value) override;
  bool GetOrientation(uint32_t message, uint32_t* value) override;
  bool TextEnhance(uint32_t message, void* value) override;
  bool BacklightCorrection(uint32_t message, void* value) override;
  bool EnhanceChannel(uint32_t message, uint32_t* channel) override;
  bool Capability119(uint32_t message, void* value) override;
  bool Capability120(uint32_t message, void* value) override;
  bool Capability121(uint32_t message, void* value) override;
  bool DocumentSkew(uint32_t message, uint8_t* on) override;
  bool Capability123(uint32_t message, IifValue which, uint8_t* value) override;
  bool Capability124(uint32_t message, void* value) override;
  bool Capability125(uint32_t message, void* value) override;
  bool Capability126(uint32_t message, uint8_t* value) override;
  bool Capability127(uint32_t message, uint8_t* value) override;
  bool Capability128(uint32_t message, uint32_t* value) override;
  bool Capability129(uint32_t message, uint32_t* value) override;
  bool VerticalBandingImprovement(uint32_t message, uint8_t* on) override;
  bool Capability131(uint32_t message, uint32_t* flags) override;
  bool Capability132(uint32_t message, void* value) override;
  bool AasEnabled(uint32_t message, uint8_t* on) override;
  bool Capability134(uint32_t message, void* value) override;
  bool Capability135(uint32_t message, uint8_t* value) override;
  bool LampSelection(uint32_t message, uint8_t* on) override;
  bool Capability137(uint32_t message, ShortArrayBlock* block) override;
  bool BlankPageSkipLevel(uint32_t message, uint32_t* level) override;
  bool TextEnhanceLevel(uint32_t message, uint32_t* level) override;
  bool Capability140(uint32_t message, uint8_t* value) override;
  bool Capability141(uint32_t message, AreaRange* range) override;
  bool Capability142(uint32_t message, void* value) override;
  bool EdgeFill(uint32_t message, uint8_t* on) override;
  bool EdgeFillValue(uint32_t message, void* margins) override;
  bool DropOut(uint32_t message, void* value) override;
  bool ColorEnhance(uint32_t message, void* value) override;
  bool ColorFilterEntries(uint32_t message, ColorFilterEntryList* list) override;
  bool DoubleFeedDetection(uint32_t message, void* value) override;
  bool Capability149(uint32_t message, HGLOBAL* block) override;
  bool PunchHoleRemoval(uint32_t message, uint8_t* on) override;
  bool OverScanMargin(uint32_t message, double* margin) override;
  bool OverScanMode(uint32_t message, uint32_t* mode) override;
  bool CompressionTransfer(uint32_t message, void* value) override;
  bool AutoRotation(uint32_t message, uint8_t* on) override;
  bool CompressionQuality(uint32_t message, uint32_t* quality) override;
  bool CompressionKind(uint32_t message, uint32_t* kind) override;
  bool BookSpineCorrection(uint32_t message, uint8_t* offered) override;
  bool Capability158(uint32_t message, void* value) override;
  bool SecondImage(uint32_t message, uint8_t* on) override;
  bool SecondImageParameters(uint32_t message, SecondImageRecord* record) override;
  bool GetBusy(uint32_t message, uint8_t* busy) override;
  bool Capability162(uint32_t message, void* value) override;
  bool Capability163(uint32_t message, uint32_t* kind) override;
  bool Capability164(uint32_t message, uint8_t* value) override;
  bool Capability165(uint32_t message, uint32_t* value) override;
  bool Capability166(uint32_t message, void* value) override;
  bool Capability167(uint32_t message, uint32_t* value) override;
  bool Capability168(uint32_t message, void* value) override;
  bool QuietMode(uint32_t message, uint32_t* value) override;
  bool Capability170(uint32_t message, void* value) override;
  bool ColorSlipReduction(uint32_t message, uint8_t* on) override;
  bool Capability172(IifValue film, void* reply) override;
  IIF* DeleteThis(uint32_t flags) override;
  bool LoadAndConnect() override;
  bool Unload() override;

  uint8_t GetMode() const { return mode_; }
  /// The library's own object, for the stand-alone loop's pending message; null until connected.
  IIFObject* Inner() const { return inner_; }
  /// True when the scanner says that a continued multi-page run may go on (126, 127, 128).
  bool CheckContinueCondition();
  void SetContinueFlag(uint8_t flag) { continue_ = flag; }
  uint8_t GetContinueFlag() const { return continue_; }
  /// After each saved page: once the condition fails, the flag stays 0 until set again.
  void UpdateContinueFlag();

 private:
  ~CScannerIF() = default;

  IIFObject* inner_ = nullptr;  // owned by the library, never destroyed here
  uint8_t mode_;
  UniqueModule library_;
  uint8_t feedActive_ = 0;  // from a successful BeginDocumentFeed to a successful EndDocumentFeed
  uint8_t continue_ = 1;
};

/// The one proxy, created when the user interface opens.
extern CScannerIF* g_ScannerIF;
