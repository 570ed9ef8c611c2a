/*
 * Installs itself as the global imaging host while it lives and puts the earlier host back on
 * destruction, so nested instances must be destroyed in reverse order of creation. The overrides
 * read the public fields at call time, which lets a test change an answer between two calls.
 * Detection steps go to optional callbacks, while settings, errors and messages are appended to
 * vectors in call order.
 */
#pragma once

// A stand-in for the scan engine, the settings store and the user-interface object that image
// processing calls, with the scanner's answers set by each test and its calls recorded.

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "imaging/imaging_host.h"

class FakeImagingHost final : public ImagingHost {
 public:
  FakeImagingHost() {
    previous_ = g_ImagingHost;
    g_ImagingHost = this;
    // Runs after config{} has initialised the member, so the value is not overwritten.
    config.gamma = 18;
  }
  ~FakeImagingHost() { g_ImagingHost = previous_; }
  // A copy would hold the same previous_ and, on its destruction, unhook the original while that
  // is still in use.
  FakeImagingHost(const FakeImagingHost&) = delete;
  FakeImagingHost& operator=(const FakeImagingHost&) = delete;

  // What the scanner and the user interface answer.
  bool scanEngine = true;
  bool userInterface = true;
  ConfigurationRecord config{};
  CurrentOptionIds ids{};
  bool colorImage = false;
  int32_t mode = kModeProfessional;
  bool multiPage = false;
  bool defaultToneOk = true;
  DefaultToneRecord defaultTone{};
  // The first three add up to the fourth: 30 + 59 + 11 = 100.
  uint16_t greyWeights[4] = {30, 59, 11, 100};
  bool filmCapability = false;
  bool flag97 = false;
  bool flag101 = false;
  bool source40000 = false;
  bool maxAreaOk = true;
  double maxArea[4] = {0, 0, 8.5, 11.7};
  ErrorCode lastError = 0;
  std::map<uint32_t, std::string> strings{
      {3000, "4"}, {3002, "Linear"}, {3004, "400"}, {28044, "Automatic"}};
  // AnalyseOrientation returns this unchanged and writes the angle whatever the status is.
  int32_t orientationStatus = -1;
  int32_t orientationAngle = 0;
  bool applyScanOk = true;

  // Scripted detection replies; a missing one refuses.
  std::function<bool(SourceRequest*)> onStartDetection;
  std::function<bool(DetectionRecord*)> onDetectionResult;
  std::function<bool(AreaConversionBlock*)> onConvertArea;
  std::function<bool(AreaSizeRequest*)> onAreaImageSize;
  std::function<bool(AreaImageRequest*)> onAreaImage;
  std::function<bool(MarqueeRequest*)> onFitArea;

  // What was asked.
  std::vector<ScanBlock> previewBlocks;
  std::vector<ScanBlock> scanBlocks;
  // Holds config.icm as it stood at each ApplyScanSettings call, index for index with scanBlocks,
  // so a value changed only for the scan and then put back can still be checked.
  std::vector<uint32_t> icmAtScan;
  std::vector<ErrorCode> errorsShown;
  std::vector<uint32_t> messagesShown;
  int convertCalls = 0;
  int resetCalls = 0;

  bool HasScanEngine() override { return scanEngine; }
  bool HasUserInterface() override { return userInterface; }
  // Hands out the member itself, so what the calling code writes through the pointer shows up in
  // config.
  ConfigurationRecord* Configuration() override { return scanEngine ? &config : nullptr; }
  // Ignores the settings and fills the output even when it returns false.
  bool LookUpOptionIds(const ModeScanSettings&, CurrentOptionIds* out) override {
    *out = ids;
    return scanEngine;
  }
  bool IsColorImage() override { return colorImage; }
  int32_t ModeCode() override { return mode; }
  bool IsMultiPageSave() override { return multiPage; }
  bool GetBaseColorMatrix(uint32_t, uint32_t, double out[9]) override {
    // The test holds for 0, 4 and 8, the diagonal of a 3 x 3 matrix stored flat, so the result is
    // the identity and colours pass unchanged.
    for (int i = 0; i < 9; ++i) out[i] = i % 4 == 0;
    return true;
  }
  bool GetColorMatrix(uint32_t, uint32_t, uint32_t, double out[9]) override {
    for (int i = 0; i < 9; ++i) out[i] = i % 4 == 0;
    return true;
  }
  bool GetDefaultTone(uint32_t, DefaultToneRecord* out) override {
    if (!defaultToneOk) return false;
    *out = defaultTone;
    return true;
  }
  bool GetGreyWeights(uint32_t set, uint16_t out[4]) override {
    // Sets 0 and 1 share the same weights; a higher number fails and leaves the output untouched.
    if (set > 1) return false;
    std::copy(greyWeights, greyWeights + 4, out);
    return true;
  }
  bool ScannerFixedValue() override { return false; }
  bool GetExposureLevel(uint32_t* out) override {
    *out = 4;
    return true;
  }
  bool HasFilmCapability() override { return filmCapability; }
  bool CapabilityFlag97() override { return flag97; }
  bool CapabilityFlag101() override { return flag101; }
  bool HasSource40000() override { return source40000; }
  bool GetMaxScanArea(uint32_t, uint32_t, uint32_t, double out[4]) override {
    if (!maxAreaOk) return false;
    std::copy(maxArea, maxArea + 4, out);
    return true;
  }
  // Id 0 gives "A" and id 27 gives "B"; ids 26 apart share a name.
  std::string ImageOptionName(uint32_t id) override { return std::string(1, char('A' + id % 26)); }
  bool ResetParameters() override {
    ++resetCalls;
    return true;
  }
  bool ApplyPreviewSettings(ScanBlock* block) override {
    // Stores a copy, so fields the caller changes in its block afterwards do not alter the record.
    previewBlocks.push_back(*block);
    return true;
  }
  bool ApplyScanSettings(ScanBlock* block) override {
    // Recorded before the scripted answer is returned, so a refused scan is listed too.
    scanBlocks.push_back(*block);
    icmAtScan.push_back(config.icm);
    return applyScanOk;
  }
  // An empty std::function converts to false, and the && stops there; calling it would throw
  // std::bad_function_call.
  bool StartDetection(SourceRequest* r) override { return onStartDetection && onStartDetection(r); }
  bool GetDetectionResult(DetectionRecord* r) override {
    return onDetectionResult && onDetectionResult(r);
  }
  bool ConvertDetectedArea(AreaConversionBlock* b) override {
    // Counted before the callback is looked at, so attempts that are refused for lack of one count
    // as well.
    ++convertCalls;
    return onConvertArea && onConvertArea(b);
  }
  bool GetAreaImageSize(AreaSizeRequest* r) override {
    return onAreaImageSize && onAreaImageSize(r);
  }
  bool GetAreaImage(AreaImageRequest* r) override { return onAreaImage && onAreaImage(r); }
  bool FitAreaToDocument(MarqueeRequest* r) override { return onFitArea && onFitArea(r); }
  ErrorCode LastError() override { return lastError; }
  bool GetDtrPreviewInfo(DtrPreviewInfo*) override { return false; }
  bool SetDtrPreviewInfo(const DtrPreviewInfo&) override { return true; }
  void ShowError(HWND, ErrorCode code) override { errorsShown.push_back(code); }
  void ShowMessage(HWND, uint32_t id, uint32_t) override { messagesShown.push_back(id); }
  std::string LoadString(uint32_t id) override {
    // Uses find because operator[] would insert an empty entry for an unknown id.
    auto found = strings.find(id);
    return found == strings.end() ? std::string() : found->second;
  }
  MarqueeRecord* CurrentMarquee(CMarqCtl*) override { return nullptr; }
  int32_t AnalyseOrientation(const OrientationRequest&, int32_t* angle) override {
    *angle = orientationAngle;
    return orientationStatus;
  }

 private:
  ImagingHost* previous_ = nullptr;
};
