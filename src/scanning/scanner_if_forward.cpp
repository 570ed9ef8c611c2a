// Forwarding of the scanner-access operations: each goes unchanged to the library's operation of
// the same slot. Without a connected library every call answers at once as a refusal would.

#include "scanning/scanner_if.h"

namespace {
template <typename T>
bool IsNull(T* pointer) {
  return pointer == nullptr;
}
}  // namespace

bool CScannerIF::Open(HWND parent, TW_IDENTITY* dataSource, TW_IDENTITY* application,
                      DataSourceEntry entry) {
  if (!inner_) return false;
  return inner_->Open(parent, dataSource, application, entry);
}

bool CScannerIF::Close() {
  if (!inner_) return false;
  return inner_->Close();
}

bool CScannerIF::StartScan(HWND owner, ScanEventCallback callback) {
  if (!inner_) return false;
  return inner_->StartScan(owner, callback);
}

bool CScannerIF::Transfer() {
  if (!inner_) return false;
  return inner_->Transfer();
}

bool CScannerIF::ResetParameters() {
  if (!inner_) return false;
  return inner_->ResetParameters();
}

uint32_t CScannerIF::ProcessMessage(TW_EVENT* event) {
  if (!inner_) return TWRC_NOTDSEVENT;
  return inner_->ProcessMessage(event);
}

bool CScannerIF::DocumentSource(uint32_t message, IifValue source) {
  if (!inner_) return false;
  return inner_->DocumentSource(message, source);
}

bool CScannerIF::ImageType(uint32_t message, IifValue code) {
  if (!inner_) return false;
  return inner_->ImageType(message, code);
}

bool CScannerIF::Brightness(uint32_t message, RangeRecord* range) {
  if (!inner_) return false;
  return inner_->Brightness(message, range);
}

bool CScannerIF::Contrast(uint32_t message, RangeRecord* range) {
  if (!inner_) return false;
  return inner_->Contrast(message, range);
}

bool CScannerIF::Capability10(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->Capability10(message, value);
}

bool CScannerIF::HalftonePattern(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->HalftonePattern(message, value);
}

bool CScannerIF::Rotation(uint32_t message, IifValue code) {
  if (!inner_) return false;
  return inner_->Rotation(message, code);
}

bool CScannerIF::Capability13(uint32_t message, uint8_t* frameFlag) {
  if (!inner_) return false;
  return inner_->Capability13(message, frameFlag);
}

bool CScannerIF::Threshold(uint32_t message, RangeRecord* range) {
  if (!inner_) return false;
  return inner_->Threshold(message, range);
}

bool CScannerIF::Capability15(uint32_t message, AreaRecord* frame) {
  if (!inner_) return false;
  return inner_->Capability15(message, frame);
}

bool CScannerIF::Capability16(uint32_t message, IifValue value) {
  if (!inner_) return false;
  return inner_->Capability16(message, value);
}

bool CScannerIF::XResolution(uint32_t message, RangeRecord* range) {
  if (!inner_) return false;
  return inner_->XResolution(message, range);
}

bool CScannerIF::YResolution(uint32_t message, RangeRecord* range) {
  if (!inner_) return false;
  return inner_->YResolution(message, range);
}

bool CScannerIF::Resolution(uint32_t message, RangeRecord* range, IifValue arg) {
  if (!inner_) return false;
  return inner_->Resolution(message, range, arg);
}

bool CScannerIF::Capability20(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->Capability20(message, value);
}

bool CScannerIF::XScaling(uint32_t message, RangeRecord* range) {
  if (!inner_) return false;
  return inner_->XScaling(message, range);
}

bool CScannerIF::YScaling(uint32_t message, RangeRecord* range) {
  if (!inner_) return false;
  return inner_->YScaling(message, range);
}

bool CScannerIF::HighSpeedScanning(uint32_t message, uint8_t* on) {
  if (!inner_) return false;
  return inner_->HighSpeedScanning(message, on);
}

bool CScannerIF::Capability24(uint32_t message, uint32_t* value) {
  if (!inner_) return false;
  return inner_->Capability24(message, value);
}

bool CScannerIF::Capability25(uint32_t message, uint8_t* value) {
  if (!inner_) return false;
  return inner_->Capability25(message, value);
}

bool CScannerIF::ColorManagement(uint32_t message, uint8_t* on) {
  if (!inner_) return false;
  return inner_->ColorManagement(message, on);
}

bool CScannerIF::ColorProfileName(uint32_t message, char* name) {
  if (!inner_) return false;
  return inner_->ColorProfileName(message, name);
}

bool CScannerIF::TargetProfileName(uint32_t message, char* name) {
  if (!inner_) return false;
  return inner_->TargetProfileName(message, name);
}

bool CScannerIF::Capability29(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->Capability29(message, value);
}

bool CScannerIF::Capability30(uint32_t message, uint32_t* kind) {
  if (!inner_) return false;
  return inner_->Capability30(message, kind);
}

bool CScannerIF::GetDocumentLoaded(uint32_t message, uint8_t* loaded) {
  if (!inner_) return false;
  return inner_->GetDocumentLoaded(message, loaded);
}

bool CScannerIF::Capability32(uint32_t message, uint32_t* value) {
  if (!inner_) return false;
  return inner_->Capability32(message, value);
}

bool CScannerIF::Capability33(uint32_t message, uint32_t* value) {
  if (!inner_) return false;
  return inner_->Capability33(message, value);
}

bool CScannerIF::GetModelId(uint32_t message, uint32_t* modelId) {
  if (!inner_) return false;
  return inner_->GetModelId(message, modelId);
}

bool CScannerIF::Capability35(uint32_t message, char* text) {
  if (!inner_) return false;
  return inner_->Capability35(message, text);
}

bool CScannerIF::SetScanEnabled(uint32_t message, uint8_t* enabled) {
  if (!inner_) return false;
  return inner_->SetScanEnabled(message, enabled);
}

bool CScannerIF::Capability37(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->Capability37(message, value);
}

bool CScannerIF::SetProgressCallback(uint32_t message, ProgressCallback callback) {
  if (!inner_) return false;
  return inner_->SetProgressCallback(message, callback);
}

bool CScannerIF::Capability39(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->Capability39(message, value);
}

bool CScannerIF::ModeList(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->ModeList(message, value);
}

bool CScannerIF::Capability41(uint32_t message, uint8_t* value) {
  if (!inner_) return false;
  return inner_->Capability41(message, value);
}

bool CScannerIF::ColorCorrection(uint32_t message, IifValue kind) {
  if (!inner_) return false;
  return inner_->ColorCorrection(message, kind);
}

bool CScannerIF::Descreening(uint32_t message, uint8_t* on) {
  if (!inner_) return false;
  return inner_->Descreening(message, on);
}

bool CScannerIF::DescreeningLevel(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->DescreeningLevel(message, value);
}

bool CScannerIF::Capability45(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->Capability45(message, value);
}

bool CScannerIF::Capability46(uint32_t message, uint32_t* value) {
  if (!inner_) return false;
  return inner_->Capability46(message, value);
}

bool CScannerIF::PreScan(uint32_t message, IifValue on) {
  if (!inner_) return false;
  return inner_->PreScan(message, on);
}

bool CScannerIF::Focus(uint32_t message, RangeRecord* range) {
  if (!inner_) return false;
  return inner_->Focus(message, range);
}

bool CScannerIF::Capability49(uint32_t message, IifValue value) {
  if (!inner_) return false;
  return inner_->Capability49(message, value);
}

bool CScannerIF::Capability50(uint32_t message, IifValue value) {
  if (!inner_) return false;
  return inner_->Capability50(message, value);
}

bool CScannerIF::UnsharpMask(uint32_t message, uint8_t* on) {
  if (!inner_) return false;
  return inner_->UnsharpMask(message, on);
}

bool CScannerIF::UnsharpMaskLevel(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->UnsharpMaskLevel(message, value);
}

bool CScannerIF::Capability53(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->Capability53(message, value);
}

bool CScannerIF::Capability54(uint32_t message, uint8_t* value) {
  if (!inner_) return false;
  return inner_->Capability54(message, value);
}

bool CScannerIF::Gamma(uint32_t message, RangeRecord* range) {
  if (!inner_) return false;
  return inner_->Gamma(message, range);
}

bool CScannerIF::PrintMatching(uint32_t message, uint8_t* on) {
  if (!inner_) return false;
  return inner_->PrintMatching(message, on);
}

bool CScannerIF::DustRemoval(uint32_t message, uint8_t* on) {
  if (!inner_) return false;
  return inner_->DustRemoval(message, on);
}

bool CScannerIF::DustRemovalLevel(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->DustRemovalLevel(message, value);
}

bool CScannerIF::Capability59(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->Capability59(message, value);
}

bool CScannerIF::Capability60(uint32_t message, uint8_t* value) {
  if (!inner_) return false;
  return inner_->Capability60(message, value);
}

bool CScannerIF::DigitalIce(uint32_t message, uint8_t* on) {
  if (!inner_) return false;
  return inner_->DigitalIce(message, on);
}

bool CScannerIF::DigitalIceLevel(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->DigitalIceLevel(message, value);
}

bool CScannerIF::Capability63(uint32_t message, double* value) {
  if (!inner_) return false;
  return inner_->Capability63(message, value);
}

bool CScannerIF::GrainReduction(uint32_t message, uint8_t* on) {
  if (!inner_) return false;
  return inner_->GrainReduction(message, on);
}

bool CScannerIF::GrainReductionLevel(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->GrainReductionLevel(message, value);
}

bool CScannerIF::SetFrameCounterText(uint32_t message, const char* text) {
  if (!inner_) return false;
  return inner_->SetFrameCounterText(message, text);
}

bool CScannerIF::Capability67(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->Capability67(message, value);
}

bool CScannerIF::DropOutChannel(uint32_t message, IifValue channel) {
  if (!inner_) return false;
  return inner_->DropOutChannel(message, channel);
}

bool CScannerIF::Capability71(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->Capability71(message, value);
}

bool CScannerIF::Capability72(uint32_t message, uint8_t* value) {
  if (!inner_) return false;
  return inner_->Capability72(message, value);
}

bool CScannerIF::Capability73(uint32_t message, uint32_t* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability73(message, value);
}

bool CScannerIF::Capability74(uint32_t message, uint8_t* value) {
  if (!inner_) return false;
  return inner_->Capability74(message, value);
}

bool CScannerIF::Capability75(IifValue value) {
  if (!inner_) return false;
  return inner_->Capability75(value);
}

bool CScannerIF::ScanArea(uint32_t message, AreaRecord* area, uint32_t unit) {
  if (!inner_) return false;
  return inner_->ScanArea(message, area, unit);
}

bool CScannerIF::AutoDocumentSize(uint32_t message, uint8_t* on) {
  if (!inner_) return false;
  return inner_->AutoDocumentSize(message, on);
}

bool CScannerIF::ToneTables(uint32_t message, void* tables) {
  if (!inner_) return false;
  return inner_->ToneTables(message, tables);
}

bool CScannerIF::Capability79(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->Capability79(message, value);
}

bool CScannerIF::ColorMatrix(uint32_t message, ColorMatrixRecord* matrix) {
  if (!inner_) return false;
  return inner_->ColorMatrix(message, matrix);
}

bool CScannerIF::Capability81(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->Capability81(message, value);
}

bool CScannerIF::GetCloseRequest(uint32_t message, TW_EVENT* event) {
  if (!inner_) return true;
  return inner_->GetCloseRequest(message, event);
}

bool CScannerIF::Capability83(uint32_t message, void* value) {
  if (!inner_) return true;
  return inner_->Capability83(message, value);
}

bool CScannerIF::Capability84(uint32_t message, uint8_t* skewed) {
  if (!inner_) return false;
  return inner_->Capability84(message, skewed);
}

bool CScannerIF::Capability85(uint32_t message, void* area) {
  if (!inner_) return false;
  return inner_->Capability85(message, area);
}

bool CScannerIF::Capability86(uint32_t message, uint32_t* on) {
  if (!inner_) return false;
  return inner_->Capability86(message, on);
}

bool CScannerIF::Capability87(uint32_t message, AreaImageRecord* record) {
  if (!inner_) return false;
  return inner_->Capability87(message, record);
}

bool CScannerIF::Capability88(uint32_t message, ColorMatrixRecord* matrix) {
  if (!inner_) return false;
  return inner_->Capability88(message, matrix);
}

bool CScannerIF::Capability89(uint32_t message, uint32_t* value) {
  if (!inner_) return false;
  return inner_->Capability89(message, value);
}

uint32_t CScannerIF::GetLastError() {
  if (!inner_) return 0;
  return inner_->GetLastError();
}

uint32_t CScannerIF::GetLastDeviceError() {
  if (!inner_) return 0;
  return inner_->GetLastDeviceError();
}

bool CScannerIF::Capability92(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->Capability92(message, value);
}

bool CScannerIF::Capability93(uint32_t message, uint16_t* value) {
  if (!inner_) return false;
  return inner_->Capability93(message, value);
}

bool CScannerIF::Capability94(uint32_t message, uint32_t* value, void* arg) {
  if (!inner_) return false;
  return inner_->Capability94(message, value, arg);
}

bool CScannerIF::Capability95(uint32_t message, IifValue a, IifValue b, IifValue c, void* d,
                              void* e) {
  if (IsNull(d) || IsNull(e)) return false;
  if (!inner_) return false;
  return inner_->Capability95(message, a, b, c, d, e);
}

bool CScannerIF::Capability96(uint32_t message, IifValue a, IifValue b, IifValue c, void* d,
                              void* e, void* f) {
  if (IsNull(d) || IsNull(e) || IsNull(f)) return false;
  if (!inner_) return false;
  return inner_->Capability96(message, a, b, c, d, e, f);
}

bool CScannerIF::Capability97(uint32_t message, uint8_t* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability97(message, value);
}

bool CScannerIF::Capability98(uint32_t message, AreaRecord* area) {
  if (IsNull(area)) return false;
  if (!inner_) return false;
  return inner_->Capability98(message, area);
}

bool CScannerIF::Capability99(uint32_t message, AreaRecord* area) {
  if (IsNull(area)) return false;
  if (!inner_) return false;
  return inner_->Capability99(message, area);
}

bool CScannerIF::Capability100(uint32_t message, AreaRecord* area) {
  if (IsNull(area)) return false;
  if (!inner_) return false;
  return inner_->Capability100(message, area);
}

bool CScannerIF::Capability101(uint32_t message, uint8_t* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability101(message, value);
}

bool CScannerIF::FilmMode(uint32_t message, uint32_t* mode) {
  if (IsNull(mode)) return false;
  if (!inner_) return false;
  return inner_->FilmMode(message, mode);
}

bool CScannerIF::ExposureLevel(uint32_t message, uint32_t* level) {
  if (IsNull(level)) return false;
  if (!inner_) return false;
  return inner_->ExposureLevel(message, level);
}

bool CScannerIF::Capability104(IifValue source) {
  if (!inner_) return false;
  return inner_->Capability104(source);
}

bool CScannerIF::Capability105(uint32_t message, IifValue value) {
  if (!inner_) return false;
  return inner_->Capability105(message, value);
}

bool CScannerIF::Capability106(uint32_t message, void* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability106(message, value);
}

bool CScannerIF::Capability107(uint32_t message, void* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability107(message, value);
}

bool CScannerIF::PreviewRect(uint32_t message, PreviewRectRecord* record) {
  if (IsNull(record)) return false;
  if (!inner_) return false;
  return inner_->PreviewRect(message, record);
}

bool CScannerIF::DetectDocuments(uint32_t message, void* request) {
  if (IsNull(request)) return false;
  if (!inner_) return false;
  return inner_->DetectDocuments(message, request);
}

bool CScannerIF::GetDetectionResult(uint32_t message, void* result) {
  if (IsNull(result)) return false;
  if (!inner_) return false;
  return inner_->GetDetectionResult(message, result);
}

bool CScannerIF::Capability111(uint32_t message, void* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability111(message, value);
}

bool CScannerIF::Capability112(uint32_t message, void* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability112(message, value);
}

bool CScannerIF::Capability113(uint32_t message, void* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability113(message, value);
}

bool CScannerIF::Capability114(uint32_t message, void* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability114(message, value);
}

bool CScannerIF::GetOrientation(uint32_t message, uint32_t* value) {
  if (!inner_) return false;
  return inner_->GetOrientation(message, value);
}

bool CScannerIF::TextEnhance(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->TextEnhance(message, value);
}

bool CScannerIF::BacklightCorrection(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->BacklightCorrection(message, value);
}

bool CScannerIF::EnhanceChannel(uint32_t message, uint32_t* channel) {
  if (!inner_) return false;
  return inner_->EnhanceChannel(message, channel);
}

bool CScannerIF::Capability119(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->Capability119(message, value);
}

bool CScannerIF::Capability120(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->Capability120(message, value);
}

bool CScannerIF::Capability121(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->Capability121(message, value);
}

bool CScannerIF::DocumentSkew(uint32_t message, uint8_t* on) {
  if (!inner_) return false;
  return inner_->DocumentSkew(message, on);
}

bool CScannerIF::Capability123(uint32_t message, IifValue which, uint8_t* value) {
  if (!inner_) return false;
  return inner_->Capability123(message, which, value);
}

bool CScannerIF::Capability124(uint32_t message, void* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability124(message, value);
}

bool CScannerIF::Capability125(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->Capability125(message, value);
}

bool CScannerIF::Capability126(uint32_t message, uint8_t* value) {
  if (!inner_) return false;
  return inner_->Capability126(message, value);
}

bool CScannerIF::Capability127(uint32_t message, uint8_t* value) {
  if (!inner_) return false;
  return inner_->Capability127(message, value);
}

bool CScannerIF::Capability128(uint32_t message, uint32_t* value) {
  if (!inner_) return false;
  return inner_->Capability128(message, value);
}

bool CScannerIF::Capability129(uint32_t message, uint32_t* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability129(message, value);
}

bool CScannerIF::VerticalBandingImprovement(uint32_t message, uint8_t* on) {
  if (!inner_) return false;
  return inner_->VerticalBandingImprovement(message, on);
}

bool CScannerIF::Capability131(uint32_t message, uint32_t* flags) {
  if (IsNull(flags)) return false;
  if (!inner_) return false;
  return inner_->Capability131(message, flags);
}

bool CScannerIF::Capability132(uint32_t message, void* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability132(message, value);
}

bool CScannerIF::AasEnabled(uint32_t message, uint8_t* on) {
  if (!inner_) return false;
  return inner_->AasEnabled(message, on);
}

bool CScannerIF::Capability134(uint32_t message, void* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability134(message, value);
}

bool CScannerIF::Capability135(uint32_t message, uint8_t* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability135(message, value);
}

bool CScannerIF::LampSelection(uint32_t message, uint8_t* on) {
  if (IsNull(on)) return false;
  if (!inner_) return false;
  return inner_->LampSelection(message, on);
}

bool CScannerIF::Capability137(uint32_t message, ShortArrayBlock* block) {
  if (IsNull(block)) return false;
  if (!inner_) return false;
  return inner_->Capability137(message, block);
}

bool CScannerIF::BlankPageSkipLevel(uint32_t message, uint32_t* level) {
  if (IsNull(level)) return false;
  if (!inner_) return false;
  return inner_->BlankPageSkipLevel(message, level);
}

bool CScannerIF::TextEnhanceLevel(uint32_t message, uint32_t* level) {
  if (IsNull(level)) return false;
  if (!inner_) return false;
  return inner_->TextEnhanceLevel(message, level);
}

bool CScannerIF::Capability140(uint32_t message, uint8_t* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability140(message, value);
}

bool CScannerIF::Capability141(uint32_t message, AreaRange* range) {
  if (IsNull(range)) return false;
  if (!inner_) return false;
  return inner_->Capability141(message, range);
}

bool CScannerIF::Capability142(uint32_t message, void* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability142(message, value);
}

bool CScannerIF::EdgeFill(uint32_t message, uint8_t* on) {
  if (!inner_) return false;
  return inner_->EdgeFill(message, on);
}

bool CScannerIF::EdgeFillValue(uint32_t message, void* margins) {
  if (!inner_) return false;
  return inner_->EdgeFillValue(message, margins);
}

bool CScannerIF::DropOut(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->DropOut(message, value);
}

bool CScannerIF::ColorEnhance(uint32_t message, void* value) {
  if (!inner_) return false;
  return inner_->ColorEnhance(message, value);
}

bool CScannerIF::ColorFilterEntries(uint32_t message, ColorFilterEntryList* list) {
  if (!inner_) return false;
  return inner_->ColorFilterEntries(message, list);
}

bool CScannerIF::DoubleFeedDetection(uint32_t message, void* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->DoubleFeedDetection(message, value);
}

bool CScannerIF::Capability149(uint32_t message, HGLOBAL* block) {
  if (IsNull(block)) return false;
  if (!inner_) return false;
  return inner_->Capability149(message, block);
}

bool CScannerIF::PunchHoleRemoval(uint32_t message, uint8_t* on) {
  if (IsNull(on)) return false;
  if (!inner_) return false;
  return inner_->PunchHoleRemoval(message, on);
}

bool CScannerIF::OverScanMargin(uint32_t message, double* margin) {
  if (IsNull(margin)) return false;
  if (!inner_) return false;
  return inner_->OverScanMargin(message, margin);
}

bool CScannerIF::OverScanMode(uint32_t message, uint32_t* mode) {
  if (IsNull(mode)) return false;
  if (!inner_) return false;
  return inner_->OverScanMode(message, mode);
}

bool CScannerIF::CompressionTransfer(uint32_t message, void* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->CompressionTransfer(message, value);
}

bool CScannerIF::AutoRotation(uint32_t message, uint8_t* on) {
  if (!inner_) return false;
  return inner_->AutoRotation(message, on);
}

bool CScannerIF::CompressionQuality(uint32_t message, uint32_t* quality) {
  if (IsNull(quality)) return false;
  if (!inner_) return false;
  return inner_->CompressionQuality(message, quality);
}

bool CScannerIF::CompressionKind(uint32_t message, uint32_t* kind) {
  if (IsNull(kind)) return false;
  if (!inner_) return false;
  return inner_->CompressionKind(message, kind);
}

bool CScannerIF::BookSpineCorrection(uint32_t message, uint8_t* offered) {
  if (IsNull(offered)) return false;
  if (!inner_) return false;
  return inner_->BookSpineCorrection(message, offered);
}

bool CScannerIF::Capability158(uint32_t message, void* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability158(message, value);
}

bool CScannerIF::SecondImage(uint32_t message, uint8_t* on) {
  if (!inner_) return false;
  return inner_->SecondImage(message, on);
}

bool CScannerIF::SecondImageParameters(uint32_t message, SecondImageRecord* record) {
  if (!inner_) return false;
  return inner_->SecondImageParameters(message, record);
}

bool CScannerIF::GetBusy(uint32_t message, uint8_t* busy) {
  if (IsNull(busy)) return false;
  if (!inner_) return false;
  return inner_->GetBusy(message, busy);
}

bool CScannerIF::Capability162(uint32_t message, void* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability162(message, value);
}

bool CScannerIF::Capability163(uint32_t message, uint32_t* kind) {
  if (IsNull(kind)) return false;
  if (!inner_) return false;
  return inner_->Capability163(message, kind);
}

bool CScannerIF::Capability164(uint32_t message, uint8_t* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability164(message, value);
}

bool CScannerIF::Capability165(uint32_t message, uint32_t* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability165(message, value);
}

bool CScannerIF::Capability166(uint32_t message, void* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability166(message, value);
}

bool CScannerIF::Capability167(uint32_t message, uint32_t* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability167(message, value);
}

bool CScannerIF::Capability168(uint32_t message, void* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability168(message, value);
}

bool CScannerIF::QuietMode(uint32_t message, uint32_t* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->QuietMode(message, value);
}

bool CScannerIF::Capability170(uint32_t message, void* value) {
  if (IsNull(value)) return false;
  if (!inner_) return false;
  return inner_->Capability170(message, value);
}

bool CScannerIF::ColorSlipReduction(uint32_t message, uint8_t* on) {
  if (IsNull(on)) return false;
  if (!inner_) return false;
  return inner_->ColorSlipReduction(message, on);
}

bool CScannerIF::Capability172(IifValue film, void* reply) {
  if (IsNull(reply)) return false;
  if (!inner_) return false;
  return inner_->Capability172(film, reply);
}
