/*
 * Answers the settings code's questions to its host from public fields, so a test arranges
 * options, scanner and strings by plain assignment. The constructor registers the object through
 * SetSettingsHost and the destructor passes nullptr, so the fake has to outlive the code that asks
 * it. Lists go out as spans and pointers into the vectors, and changing a vector can leave a
 * caller with a stale view. Messages, added sizes and the last area question are kept in fields of
 * their own for the test to check.
 */
#pragma once

// A settings host with scan options, a scanner and strings that a test sets up as it needs.

#include <map>
#include <string>
#include <vector>

#include "platform/bounded_text.h"
#include "settings/store_host.h"

class FakeSettingsHost : public SettingsHost {
 public:
  FakeSettingsHost() { SetSettingsHost(this); }
  ~FakeSettingsHost() override { SetSettingsHost(nullptr); }
  // A copy would not register itself, yet its destructor would still clear the registration of the
  // original.
  FakeSettingsHost(const FakeSettingsHost&) = delete;
  FakeSettingsHost& operator=(const FakeSettingsHost&) = delete;

  // The struct starts with the enabled flag and the helper with the id: Item(3) gives {1, 3, ""}.
  static OptionItem Item(uint32_t id, const char* name = "", uint32_t enabled = 1) {
    OptionItem item{enabled, id, {}};
    CopyBounded(item.name, name);
    return item;
  }
  static ImageTypeItem Type(uint32_t id) { return ImageTypeItem{1, id, {}, 0, 0}; }
  static ColorChoiceItem Choice(uint32_t id, const char* name) {
    ColorChoiceItem item{1, id, {}};
    CopyBounded(item.name, name);
    return item;
  }

  bool HasScanOptions() const override { return scanOptions; }
  // A list the test did not fill comes back empty, not as a failure.
  std::span<const OptionItem> List(SettingsList list) const override {
    auto it = lists.find(list);
    return it == lists.end() ? std::span<const OptionItem>() : it->second;
  }
  std::span<const ImageTypeItem> ImageTypes() const override { return imageTypes; }
  std::span<const ValueItem> Units() const override { return units; }
  std::span<const ColorChoiceItem> BuiltInFilters(FilterKind kind) const override {
    return kind == FilterKind::DropOut ? builtInDropOuts : std::span<const ColorChoiceItem>();
  }
  std::span<const UserColorFilter> UserFilters(FilterKind kind) const override {
    return kind == FilterKind::DropOut ? userDropOuts : std::span<const UserColorFilter>();
  }
  // The entries are copied, but the range arrays they refer to are not, so a test keeps those
  // alive. Filters of a kind other than DropOut are dropped, still with a true result.
  bool SetUserFilters(FilterKind kind, std::span<const UserColorFilter> filters) override {
    if (kind == FilterKind::DropOut) userDropOuts.assign(filters.begin(), filters.end());
    return true;
  }
  // The first entry with the id wins; without a match the caller's entry stays as it was.
  bool FindSourceSizeById(uint16_t id, SourceSizeEntry& entry) const override {
    for (const SourceSizeEntry& e : sourceSizes) {
      if (e.sizeId == id) {
        entry = e;
        return true;
      }
    }
    return false;
  }
  // Goes to addedSizes, not sourceSizes, so FindSourceSizeById does not find an added size
  // afterwards.
  bool AddUserSourceSize(const SourceSizeEntry& entry) override {
    addedSizes.push_back(entry);
    return true;
  }
  bool HasScanner() const override { return true; }
  bool ModelId(uint16_t& id) override {
    id = modelId;
    return true;
  }
  bool SourceList(std::vector<uint32_t>& list) override {
    list = sourceCodes;
    return true;
  }
  bool SetSource(uint32_t) override { return true; }
  // The answer is written even when autoSizeAnswers is false; the result alone says whether it
  // counts.
  bool ReadAutoSizeAnswer(uint8_t& answer) override {
    answer = autoSize;
    return autoSizeAnswers;
  }
  bool CanSetFlatbedOption() override { return flatbedOption; }
  bool ScannerGamma(double& gamma) override {
    gamma = 2.2;
    return true;
  }
  std::string ResourceString(uint32_t id) const override {
    auto it = strings.find(id);
    return it == strings.end() ? std::string() : it->second;
  }
  void ShowMessage(uint32_t id, uint32_t) override { messages.push_back(id); }
  std::string ModuleFolder() const override { return moduleFolder; }
  uint32_t MarqueeCount(CMarqCtl*) const override { return static_cast<uint32_t>(marquees.size()); }
  const MarqueeRecord* MarqueeAt(CMarqCtl*, uint32_t i) const override {
    return i < marquees.size() ? &marquees[i] : nullptr;
  }
  int32_t PreviewRotation(CMarqCtl*) const override { return rotation; }
  const MarqueeRecord* WorkingMarquee(CMarqCtl*) const override {
    return marquees.empty() ? nullptr : &marquees[0];
  }
  // Keeps only the ids of the latest call and gives 8.5 by 11.7 whatever they are.
  bool MaxScanArea(uint32_t type, uint32_t source, uint32_t film, double& width,
                   double& height) const override {
    areaAsked = {type, source, film};
    width = 8.5;
    height = 11.7;
    return true;
  }
  uint16_t LanguageId() const override { return language; }
  SettingFileOption CommandLineSettingFile() const override { return commandLine; }
  void NoteSettingFileExisted() override { fileExisted = true; }

  bool scanOptions = true;
  std::map<SettingsList, std::vector<OptionItem>> lists;
  std::vector<ImageTypeItem> imageTypes;
  std::vector<ValueItem> units;
  std::vector<ColorChoiceItem> builtInDropOuts;
  std::vector<UserColorFilter> userDropOuts;
  std::vector<SourceSizeEntry> sourceSizes;
  std::vector<SourceSizeEntry> addedSizes;
  std::vector<MarqueeRecord> marquees;
  std::map<uint32_t, std::string> strings;
  std::vector<uint32_t> messages;
  std::vector<uint32_t> sourceCodes{0};
  uint16_t modelId = 0x7101;
  uint16_t language = 0x409;
  uint8_t autoSize = 0;
  bool autoSizeAnswers = false;
  bool flatbedOption = true;
  std::string moduleFolder;
  SettingFileOption commandLine;
  bool fileExisted = false;
  int32_t rotation = 0;
  mutable std::vector<uint32_t> areaAsked;  // document type, source and film type ids
};
