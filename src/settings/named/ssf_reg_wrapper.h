#pragma once

// The one settings object of the program: the registry store with named setting files on top.
// Office mode lists, applies and stores named settings; its working values always live in the
// entry "Current Setting". The object also keeps the live copies of the five file-format option
// records, read from the registry at start and written back by SaveAll.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "settings/files/section_images.h"
#include "settings/registry/registory.h"

class CSSFManager;
struct StoredSettingSections;
struct UserFilterRoom;
class SettingsHost;

/// StoreSetting flags.
enum StoreSettingFlags : uint32_t {
  kStoreOverwrite = 1,
  kStorePreviewExists = 2,
  kStoreCommandLineFile = 4,
  kStoreMakeCurrent = 8,
};

class CSSFRegWrapper : public CRegistory {
 public:
  CSSFRegWrapper(RegistryKeyPath** keys, const char* applicationName);
  ~CSSFRegWrapper() override;

  bool Initialize(uint32_t startArgument) override;
  bool SaveAll(uint32_t save) override;
  bool SelectSettingGroup(int32_t group, uint32_t toRegistry) override;
  int32_t GetLastSettingError() override;
  bool DeleteCurrentSetting() override;
  bool GetCurrentSettingInfo(SettingInfo* info) override;
  bool GetSettingList(uint16_t* count, SettingInfo* entries) override;
  bool ApplySetting(uint16_t id, uint32_t toRegistry) override;
  bool StoreSetting(SettingInfo* info, ModeScanSettings* main, ModeScanSettings* dual,
                    SourceSizeEntry* size, MarqueeRecord* wholeImage, CMarqCtl* marquees,
                    uint32_t flags) override;
  bool CopySettingToCurrent() override;

  void DeleteAll() override;
  void DeleteOffice(uint32_t resetSections) override;
  bool GetFileSavePosition(int32_t* x, int32_t* y) override;
  bool SetFileSavePosition(HWND window) override;
  bool SetOfficeSettings(ModeScanSettings* record, ModeScanSettings* dual, SourceSizeEntry* size,
                         int16_t* tab, MarqueeRecord* wholeImage, CMarqCtl* marquees,
                         uint32_t flags) override;
  bool GetDualScanSettings(ModeScanSettings* dual, SourceSizeEntry* size, void* unused,
                           MarqueeRecord* marquee, uint32_t* count) override;
  bool GetConfiguration(uint32_t* activeTab, ConfigurationRecord* record) override;
  bool SetConfiguration(uint32_t activeTab, ConfigurationRecord* record) override;
  bool GetFileSaveSettings(FileSaveRecord* record) override;
  bool SetFileSaveSettings(FileSaveRecord* record, uint32_t withFormat, uint8_t writeMode) override;
  bool GetSettingFileSaveSettings(FileSaveRecord* record) override;
  bool GetViewFlags(int32_t view, uint32_t* marqueeCount, uint32_t* active, uint32_t* rotate,
                    uint32_t* mirror, uint32_t* select) override;
  bool GetDefaultMarquee(MarqueeRecord* record) override;
  bool GetUserSettingMarquee(uint32_t fromPresets, uint32_t presetMarquee, const char* settingName,
                             const char* marqueeName, MarqueeRecord* record) override;

  // Slots 202-214.
  virtual bool GetSettingScanSettings(ModeScanSettings* main, SourceSizeEntry* size, int16_t* tab,
                                      MarqueeRecord* marquee, uint32_t* count,
                                      uint32_t* sourceReplaced);
  virtual bool SetDualFileSaveSettings(FileSaveRecord* record, uint32_t withFormat);
  // The option setters always take the record as the live one and answer true; a failed write
  // into the setting file is left in GetLastSettingError.
  virtual bool GetJpegOptions(JpegOptions* options);
  virtual bool SetJpegOptions(const JpegOptions* options, int32_t output);
  virtual bool GetTiffOptions(TiffOptions* options);
  virtual bool SetTiffOptions(const TiffOptions* options, int32_t output);
  virtual bool GetMultiTiffOptions(MultiTiffOptions* options);
  virtual bool SetMultiTiffOptions(const MultiTiffOptions* options, int32_t output);
  virtual bool GetPrintMatchJpegOptions(PrintMatchJpegOptions* options);
  virtual bool SetPrintMatchJpegOptions(const PrintMatchJpegOptions* options, int32_t output);
  virtual bool GetPdfOptions(PdfOptions* options);
  virtual bool SetPdfOptions(const PdfOptions* options, int32_t output);
  virtual bool StoreDefaultMarquee(const MarqueeRecord* record);

  // Part of the office mode's source page and of the start-up.
  bool ReadDefaultSetting(DefaultSettingBlock* block);
  bool PrepareUserFolder(const char* modelKey, char* path);
  bool CheckCurrentSetting();
  int32_t SettingsGroupValue() const { return group_; }
  uint32_t SettingId() const { return settingId_; }

  /// The kinds of source the scanner lists.
  struct ScannerSources {
    bool flatbed = false;
    bool feeder = false;          // the one-sided feeder
    bool twoSidedFeeder = false;  // either kind of two-sided feeder
    bool photoFeeder = false;
    bool AnyFeeder() const { return feeder || twoSidedFeeder; }
  };

 private:
  static bool ReadScannerSources(SettingsHost& host, ScannerSources& kinds);
  bool ReadSettingID(uint32_t* id);
  bool WriteSettingID();
  bool DeleteSettingID();
  void ResetSettingId();
  // The steps of Initialize after the model defaults are known.
  /// Copies the model's default setting file into the user's folder; true on the first start.
  bool CopyModelDefaultFile(const std::string& modelKey, const std::string& moduleFolder,
                            char* userFile);
  /// Opens the setting file of the command line or the program's own; false drops the manager.
  bool OpenStartSettingFile(const char* userFile, const std::string& moduleFolder);
  /// On the first start, a detected size that the scanner cannot detect becomes the paper of
  /// the language.
  void FitFirstSizePreset(bool feeder, bool flatbedOption, uint16_t languagePreset);
  /// With a second image, the section's image type 0 becomes 1.
  void FitDualImageType();
  /// Points the registry at the model's keys and reads the live format options.
  void OpenModelKeys(const std::string& modelKey);

  // The steps of ApplySetting; each failing step leaves its code in status_.
  bool SelectAppliedSetting(uint16_t id, ScanSectionImage& main, int32_t& unit);
  /// A size given by name and dimensions joins the office list of sizes unless listed already.
  bool ListAppliedSourceSize(const ScanSectionImage& main, int32_t unit);
  /// A user filter of a side that the list does not hold is stored under the temporary name.
  bool ListAppliedUserFilters(int32_t side, const std::string& tempName, uint32_t toRegistry);
  // The filter steps take the drop-out filters, or else the colour-enhance filters.
  std::vector<FilterSectionImage> ReadUserFilterSections(int32_t side, bool dropOut,
                                                         int16_t sections);
  /// The user filters from the registry, or from the live lists.
  void ReadUserFilterList(bool dropOut, uint32_t toRegistry, UserFilterRoom& room);
  void WriteUserFilterList(bool dropOut, uint32_t toRegistry, const UserFilterRoom& room);

  // Copies both scan sections of the model's default setting file into "Current Setting".
  void CopyModelDefaultScanSections();
  // Replaces a document source of "Current Setting" that the scanner does not offer.
  bool CheckDocumentSource(ScanSectionImage& scan);
  bool GetPreviewUnits(int32_t* unit);
  /// Writes the live option record of a format number into its section of the current setting.
  int32_t WriteLiveOptions(int32_t format, int32_t output, int32_t* changed);
  /// The option setters' write: a named setting that it changes is no longer the applied one.
  bool StoreLiveOptions(int32_t format, int32_t output);
  /// The section of an output record's format, stored with the record; it never resets the
  /// Setting ID.
  bool StoreFormatSection(const FileSaveRecord& record, int32_t output);

  // The steps of StoreSetting; each write step answers the first failing code, or 0.
  int32_t StoredSettingUnit(const SettingInfo& info);
  void GatherStoredSections(const ModeScanSettings& main, const SourceSizeEntry& size,
                            const MarqueeRecord& wholeImage, CMarqCtl* marquees, uint32_t flags,
                            StoredSettingSections& sections);
  /// Selects the entry the setting goes to; false when it cannot be written.
  bool SelectStoreTarget(SettingInfo* info, uint32_t flags);
  int32_t WriteStoredSetting(const SettingInfo& info, const StoredSettingSections& sections,
                             const ModeScanSettings* main, const ModeScanSettings* dual,
                             const SourceSizeEntry& size, const MarqueeRecord& wholeImage,
                             CMarqCtl* marquees);
  int32_t WriteStoredScanSections(const StoredSettingSections& sections,
                                  const ModeScanSettings* main, const ModeScanSettings* dual,
                                  const SourceSizeEntry& size, const MarqueeRecord& wholeImage,
                                  CMarqCtl* marquees);
  int32_t WriteStoredMarqueeSections(CMarqCtl* marquees, uint32_t count, int32_t unit);
  int32_t PutStoredSections(const StoredSettingSections& sections);
  /// With kStoreMakeCurrent, the stored setting becomes the applied one.
  void TakeStoredSettingId(uint32_t flags);
  /// Reads the selected entry back as it was before a store that failed part way.
  void UndoFailedStore(uint32_t flags);

  // Conversions between section images and records.
  bool ScanSectionToRecords(const ScanSectionImage* section, ModeScanSettings* record,
                            SourceSizeEntry* size, MarqueeRecord* marquee, uint32_t* count,
                            int32_t output);
  // The steps of ScanSectionToRecords that answer a status for a value the scanner lacks.
  bool TakeSourceAndImageType(const ScanSectionImage& s, ModeScanSettings& r);
  bool TakeFilters(const ScanSectionImage& s, ModeScanSettings& r);
  bool TakeSourceSize(const ScanSectionImage& s, int32_t unit, SourceSizeEntry& size);
  void RecordsToScanSection(const ModeScanSettings* record, const SourceSizeEntry* size,
                            const MarqueeRecord* marquee, ScanSectionImage* section, int32_t output,
                            uint32_t marqueeCount, int32_t unit);
  bool MarqueeSectionToRecord(const MarqueeSectionImage* section, MarqueeRecord* record,
                              int32_t output);
  void RecordToMarqueeSection(const MarqueeRecord* record, const MarqueeRecord* working,
                              MarqueeSectionImage* section, int32_t rotation, int32_t output,
                              int32_t unit);
  bool FileSaveSectionToRecord(const FileSaveSectionImage* section, FileSaveRecord* record);
  void FileSaveRecordToSection(const FileSaveRecord* record, FileSaveSectionImage* section);
  bool ConfigSectionToRecord(const ConfigSectionImage* section, ConfigurationRecord* record);
  void ConfigRecordToSection(const ConfigurationRecord* record, ConfigSectionImage* section,
                             int32_t unit);
  bool PdfSectionToRecord(const PdfSectionImage* section, PdfOptions* record);
  void PdfRecordToSection(const PdfOptions* record, PdfSectionImage* section, int32_t unit);
  int32_t SettingUnit(int32_t unit);

  std::unique_ptr<DefaultSettingBlock> defaultBlock_;
  std::unique_ptr<CSSFManager> manager_;
  int32_t group_ = 0;
  uint32_t startArgument_ = 0;
  uint32_t settingId_ = 0;
  int32_t status_ = 0;
  uint32_t resetFlag_ = 0;
  uint32_t sourceReplaced_ = 0;
  ModelDefaults modelDefaults_{};
  JpegOptions jpeg_{};
  TiffOptions tiff_{};
  MultiTiffOptions multiTiff_{};
  PrintMatchJpegOptions printMatchJpeg_{};
  PdfOptions pdf_{};
};

/// The program's settings store; null until the owner creates it.
extern CSSFRegWrapper* g_Settings;
