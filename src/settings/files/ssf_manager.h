#pragma once

// The named settings of one scanner model: a folder of numbered setting files in the user's
// application-data folder, the preset settings beside the library, and the working entry
// "Current Setting" (number 0, "0000.ssf"). It also moves section images in and out of the
// current setting.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/setting_info.h"
#include "settings/files/section_images.h"
#include "settings/files/ssf_setting.h"

/// The id that SelectSettingById takes for a setting that has no file yet.
constexpr uint16_t kNewSettingId = 0xFFFF;

class CSSFManager {
 public:
  CSSFManager(const char* productId, uint16_t languageId, const ModelDefaults* defaults);
  virtual ~CSSFManager();
  CSSFManager(const CSSFManager&) = delete;
  CSSFManager& operator=(const CSSFManager&) = delete;

  virtual int32_t Open(const char* text, uint32_t length);
  /// Mode 0: the file at the path alone. Other modes: the model's folder, with path as the
  /// preset folder.
  virtual int32_t OpenFile(int32_t mode, const char* path);
  virtual int32_t CreateCurrentSetting();
  virtual int32_t SetOptions(uint32_t options);
  virtual int32_t EnumFiles(int32_t skip, const char* presetFolder);
  virtual void Close();

  int32_t SelectSettingById(uint16_t id, int32_t clear);
  /// index -1 is the current setting.
  int32_t GetSettingInfo(int32_t index, SettingInfo* info);
  int32_t GetSettingList(uint16_t* count, SettingInfo* entries);
  int32_t DeleteCurrentSetting();
  bool CanWriteSetting(uint16_t id);
  int32_t SaveCurrentSetting();
  int32_t SetSettingHeader(const char* name, uint16_t unit);
  int32_t CopyToCurrentSetting();
  int32_t ClearSettingSections(int32_t all);
  int32_t ClearFormatSection(int32_t format);
  int32_t ClearOtherFormatSections(int32_t format);
  bool IsCurrentSettingSelected();
  /// Reads the current setting again from its file, dropping its changes.
  int32_t ReloadCurrentSetting();

  // Section transfer.
  int32_t ReadScanSection(ScanSectionImage* image, int32_t side);
  int32_t WriteScanSection(const ScanSectionImage* image, int32_t side);
  int32_t ReplaceScanSection(const ScanSectionImage* image, int32_t side, int32_t alsoCurrent);
  /// Empties only the current setting's scan section of the side and writes the image there;
  /// its filter and marquee sections stay.
  int32_t RewriteScanSection(const ScanSectionImage* image, int32_t side);
  int32_t ReadUserDropoutSections(FilterSectionImage* image, int32_t side, int32_t n);
  int32_t ReadUserColorEnhanceSections(FilterSectionImage* image, int32_t side, int32_t n);
  int32_t WriteUserDropoutSections(const FilterSectionImage* image, int32_t side, int32_t n);
  int32_t WriteUserColorEnhanceSections(const FilterSectionImage* image, int32_t side, int32_t n);
  int32_t ReadMarqueeSection(MarqueeSectionImage* image, int32_t side, int32_t n);
  int32_t WriteMarqueeSection(const MarqueeSectionImage* image, int32_t side, int32_t n);
  int32_t ReadConfigSection(ConfigSectionImage* image);
  int32_t WriteConfigSection(const ConfigSectionImage* image, int32_t* changed);
  /// The plain put step: adds the image's keys to the current setting without comparing.
  int32_t PutConfigSection(const ConfigSectionImage* image);
  int32_t ReadFileSaveSection(FileSaveSectionImage* image, int32_t side);
  int32_t WriteFileSaveSection(const FileSaveSectionImage* image, int32_t side, int32_t* changed);
  int32_t PutFileSaveSection(const FileSaveSectionImage* image, int32_t side);
  int32_t ReadJpegSection(JpegSectionImage* image);
  int32_t ReadTiffSection(TiffSectionImage* image);
  int32_t ReadMultiTiffSection(MultiTiffSectionImage* image);
  int32_t ReadPrintMatchJpegSection(PrintMatchJpegSectionImage* image);
  int32_t ReadPdfSection(PdfSectionImage* image);
  int32_t WriteJpegSection(const JpegSectionImage* image, int32_t side, int32_t* changed);
  int32_t WriteTiffSection(const TiffSectionImage* image, int32_t side, int32_t* changed);
  int32_t WriteMultiTiffSection(const MultiTiffSectionImage* image, int32_t side, int32_t* changed);
  int32_t WritePrintMatchJpegSection(const PrintMatchJpegSectionImage* image, int32_t side,
                                     int32_t* changed);
  int32_t WritePdfSection(const PdfSectionImage* image, int32_t side, int32_t* changed);
  /// Plain put of a format section by format number (2, 3, 4, 6, 8); others write nothing.
  int32_t PutFormatSection(int32_t format, const void* image);

  /// The model's folder, ending with a backslash; empty before a folder was opened.
  const std::string& Folder() const { return folder_; }
  CSSFSetting* Current() const { return current_; }
  CSSFSetting* Entry() const { return entry_.get(); }
  const ModelDefaults& Defaults() const { return defaults_; }

  /// The user's folder of this model's settings, created level by level; empty on failure.
  static std::string ModelFolder(const char* productId);

 private:
  bool IsEntryCurrent() const { return current_ && current_ == entry_.get(); }
  int32_t MakeFolder();
  void SortOut(CSSFSetting* keep);

  std::vector<std::unique_ptr<CSSFSetting>> settings_;
  bool hasList_ = false;
  std::unique_ptr<CSSFSetting> entry_;
  std::unique_ptr<CSSFSetting> pending_;  // a new setting not yet saved
  CSSFSetting* current_ = nullptr;
  uint16_t languageId_ = 0;
  char productId_[8]{};
  ModelDefaults defaults_{};
  uint32_t options_ = 0;
  std::string folder_;
  bool singleFile_ = false;
};

/// Reads the entry of a setting file whole, for the model's defaults.
bool ReadDefaultSettingFile(const char* path, DefaultSettingBlock* block, const char* productId,
                            uint16_t languageId, const ModelDefaults* defaults);
