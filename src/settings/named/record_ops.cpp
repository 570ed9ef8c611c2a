// The record operations of the named-settings store: the records that office mode keeps in the
// current named setting as well as in, or instead of, the registry.

#include <cstdlib>
#include <cstring>

#include "platform/bounded_text.h"
#include "platform/guard.h"
#include "platform/scope_exit.h"
#include "records/codes.h"
#include "settings/files/ssf_manager.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "settings/named/value_tables.h"
#include "settings/store_host.h"
#include "settings/text/ssf_tables.h"

// The registry is read first, and its answer stands outside group 2 or without a manager. In group
// 2 the config section is then converted onto the same record, and the section's outcome alone
// decides the result.
bool CSSFRegWrapper::GetConfiguration(uint32_t* activeTab, ConfigurationRecord* record) {
  if (!record) return false;
  bool result = CRegistory::GetConfiguration(activeTab, record);
  if (group_ != 2 || !manager_) return result;
  status_ = 0;
  ConfigSectionImage image{};
  status_ = manager_->ReadConfigSection(&image);
  if (status_ != 0) return false;
  return ConfigSectionToRecord(&image, record);
}

// There is no group test here, unlike in the getter: the registry is written in every mode, and
// the current setting's section too whenever a manager exists. GatherStoredSections relies on that
// registry copy.
bool CSSFRegWrapper::SetConfiguration(uint32_t activeTab, ConfigurationRecord* record) {
  if (!record) return false;
  bool result = CRegistory::SetConfiguration(activeTab, record);
  if (!manager_) return result;
  status_ = 0;
  ConfigSectionImage image{};
  ConfigRecordToSection(record, &image, -1);
  // Stays 0 unless the write reports a difference. A difference means the current setting has
  // moved away from the named one that was applied, so the setting id goes back to 0.
  int32_t changed = 0;
  status_ = manager_->WriteConfigSection(&image, &changed);
  if (status_ != 0) return false;
  if (changed) ResetSettingId();
  return result;
}

bool CSSFRegWrapper::GetFileSaveSettings(FileSaveRecord* record) {
  if (!record) return false;
  bool result = CRegistory::GetFileSaveSettings(record);
  if (group_ != 2 || !manager_) return result;
  status_ = 0;
  // A current setting that has never held output settings would read as the file's defaults and
  // replace what the user stored ("Folder Open" among them), and that would then be written back
  // for every mode. The stored record stands until the setting gets output settings of its own.
  CSSFSetting* current = manager_->Current();
  if (current && current == manager_->Entry() && !current->HasSection(kSsfFileSave) &&
      HasStoredFileSave())
    return true;
  FileSaveSectionImage image{};
  status_ = manager_->ReadFileSaveSection(&image, 0);
  // A section without items is no error here: the registry record already in place is the answer,
  // and the code is cleared so that GetLastSettingError does not report it.
  if (status_ == kSsfNoSectionItems) {
    status_ = 0;
    return true;
  }
  if (status_ != 0) return false;
  return FileSaveSectionToRecord(&image, record);
}

namespace {

// Turns the output library named in the record into a format number, ignoring letter case:
// "ZQPDF.DLL" gives 4. A name outside the table gives 2, the number that SetJpegOptions passes for
// its options.
int32_t FormatOf(const FileSaveRecord& record) {
  static const struct {
    const char* library;
    int32_t format;
  } rows[] = {{"zqbmp.dll", 1}, {"zqmtf.dll", 3}, {"zqpdf.dll", 4},
              {"zqchj.dll", 6}, {"zqcht.dll", 7}, {"zqtif.dll", 8}};
  for (const auto& row : rows) {
    if (_stricmp(record.fileFormat, row.library) == 0) return row.format;
  }
  return 2;
}

}  // namespace

// Writes the registry, then output 0 of the current setting. With withFormat set, the option
// section of the record's format follows through StoreFormatSection, and on that path a changed
// section does not reset the setting id.
bool CSSFRegWrapper::SetFileSaveSettings(FileSaveRecord* record, uint32_t withFormat,
                                         uint8_t writeMode) {
  bool result = CRegistory::SetFileSaveSettings(record, withFormat, writeMode);
  if (!record || !manager_) return result;
  status_ = 0;
  FileSaveSectionImage image{};
  FileSaveRecordToSection(record, &image);
  int32_t changed = 0;
  status_ = manager_->WriteFileSaveSection(&image, 0, &changed);
  if (status_ != 0) return false;
  if (withFormat) {
    if (!StoreFormatSection(*record, 0)) return false;
  } else if (changed) {
    ResetSettingId();
  }
  return result;
}

bool CSSFRegWrapper::GetSettingFileSaveSettings(FileSaveRecord* record) {
  if (!record || !manager_) return false;
  status_ = 0;
  FileSaveSectionImage dual{};
  status_ = manager_->ReadFileSaveSection(&dual, 1);
  if (status_ == kSsfNoSectionItems) {
    status_ = 0;
    return GetFileSaveSettings(record);
  }
  if (status_ != 0) return false;
  FileSaveSectionImage main{};
  // These four choices are shared by both outputs and come from output 0. The code of this read is
  // not kept in status_: if it fails, the second output's own values stay and the call can still
  // succeed.
  if (manager_->ReadFileSaveSection(&main, 0) == kSsfOk) {
    dual.overwriteFile = main.overwriteFile;
    dual.openSaveSetting = main.openSaveSetting;
    dual.openFolder = main.openFolder;
    dual.askAddPage = main.askAddPage;
  }
  return FileSaveSectionToRecord(&dual, record);
}

// Stores output 1 in the current setting alone. No registry copy is written, so without a manager
// there is nowhere to put the record and the call fails.
bool CSSFRegWrapper::SetDualFileSaveSettings(FileSaveRecord* record, uint32_t withFormat) {
  if (!record || !manager_) return false;
  status_ = 0;
  FileSaveSectionImage image{};
  FileSaveRecordToSection(record, &image);
  int32_t changed = 0;
  status_ = manager_->WriteFileSaveSection(&image, 1, &changed);
  if (status_ != 0) return false;
  if (withFormat) return StoreFormatSection(*record, 1);
  if (changed) ResetSettingId();
  return true;
}

// The option records: the live copy, read over by the current setting's section when it has one.

namespace {

// Without a current setting the answer is false, and the option getters then hand out the live
// copy unchanged.
bool HasFormatSection(CSSFManager& manager, int32_t section) {
  CSSFSetting* current = manager.Current();
  return current && current->HasSection(section);
}

// A negative quality rejects the section before anything is written, so the record keeps its old
// values. For the two flags 1 means set, and any other number means clear.
bool JpegSectionToRecord(const JpegSectionImage* section, JpegOptions* record) {
  if (section->quality < 0) return false;
  record->quality = static_cast<uint32_t>(section->quality);
  record->progressive = section->encoding == 1;
  record->embedIccProfile = section->embedIccProfile == 1;
  return true;
}

void JpegRecordToSection(const JpegOptions* record, JpegSectionImage* section) {
  *section = {static_cast<int16_t>(record->quality),
              static_cast<int16_t>(record->progressive ? 1 : 0),
              static_cast<int16_t>(record->embedIccProfile ? 1 : 0)};
}

// Translates the section's ids into record values through the lookup tables. The three lookups go
// into locals first, so one unknown id fails the conversion with the record untouched.
bool TiffSectionToRecord(const TiffSectionImage* section, TiffOptions* record) {
  int32_t order = 0, color = 0, mono = 0;
  if (!LookupValueById(kTiffByteOrderTable, section->byteOrder, order) ||
      !LookupValueById(kTiffColorTable, section->colorGrayCompression, color) ||
      !LookupValueById(kTiffMonoTable, section->monoCompression, mono))
    return false;
  record->fileType = static_cast<uint32_t>(order);
  record->compressionColor = static_cast<uint32_t>(color);
  record->compression = static_cast<uint32_t>(mono);
  record->embedIccProfile = section->embedIccProfile == 1;
  record->quality = static_cast<uint32_t>(section->quality);
  return true;
}

// The reverse of TiffSectionToRecord, but it cannot fail: a record value missing from its table
// leaves that field at the 0 it was cleared to.
void TiffRecordToSection(const TiffOptions* record, TiffSectionImage* section) {
  *section = {};
  int32_t v = 0;
  if (LookupIdByValue(kTiffByteOrderTable, static_cast<int32_t>(record->fileType), v))
    section->byteOrder = static_cast<int16_t>(v);
  if (LookupIdByValue(kTiffColorTable, static_cast<int32_t>(record->compressionColor), v))
    section->colorGrayCompression = static_cast<int16_t>(v);
  if (LookupIdByValue(kTiffMonoTable, static_cast<int32_t>(record->compression), v))
    section->monoCompression = static_cast<int16_t>(v);
  section->embedIccProfile = record->embedIccProfile ? 1 : 0;
  section->quality = static_cast<int16_t>(record->quality);
}

bool MultiTiffSectionToRecord(const MultiTiffSectionImage* section, MultiTiffOptions* record) {
  // The multi-page section has no profile flag: the record keeps its own.
  const uint8_t embedIccProfile = record->embedIccProfile;
  // Built so that the TIFF tables serve this format too. The 0 fills the place of the profile flag
  // and would come out as a cleared flag, which is why the saved one is put back afterwards.
  const TiffSectionImage tiff{section->byteOrder, section->colorGrayCompression,
                              section->monoCompression, 0, section->quality};
  if (!TiffSectionToRecord(&tiff, record)) return false;
  record->embedIccProfile = embedIccProfile;
  return true;
}

void MultiTiffRecordToSection(const MultiTiffOptions* record, MultiTiffSectionImage* section) {
  TiffSectionImage tiff{};
  TiffRecordToSection(record, &tiff);
  *section = {tiff.byteOrder, tiff.colorGrayCompression, tiff.monoCompression, tiff.quality};
}

void PrintMatchJpegSectionToRecord(const PrintMatchJpegSectionImage* section,
                                   PrintMatchJpegOptions* record) {
  record->compressRate = static_cast<uint32_t>(section->quality);
}

void PrintMatchJpegRecordToSection(const PrintMatchJpegOptions* record,
                                   PrintMatchJpegSectionImage* section) {
  *section = {static_cast<int16_t>(record->compressRate)};
}

}  // namespace

// The pattern of the option getters: start from a copy of the live record, lay the current
// setting's section over it if there is one, then update both the live record and the caller's. A
// failed read or rejected section changes neither. What was last handed out is therefore what
// WriteLiveOptions and SaveAll write later.
bool CSSFRegWrapper::GetJpegOptions(JpegOptions* options) {
  if (!options || !manager_) return false;
  status_ = 0;
  JpegOptions record = jpeg_;
  if (HasFormatSection(*manager_, kSsfJpeg)) {
    JpegSectionImage image{};
    status_ = manager_->ReadJpegSection(&image);
    if (status_ != 0 || !JpegSectionToRecord(&image, &record)) return false;
  }
  *options = jpeg_ = record;
  return true;
}

// The live copy must be set first, because StoreLiveOptions writes that copy and not the argument.
// Without a manager the options still reach the registry at SaveAll.
bool CSSFRegWrapper::SetJpegOptions(const JpegOptions* options, int32_t output) {
  if (!options) return false;
  jpeg_ = *options;
  return StoreLiveOptions(2, output);
}

bool CSSFRegWrapper::GetTiffOptions(TiffOptions* options) {
  if (!options || !manager_) return false;
  status_ = 0;
  TiffOptions record = tiff_;
  if (HasFormatSection(*manager_, kSsfTiff)) {
    TiffSectionImage image{};
    status_ = manager_->ReadTiffSection(&image);
    if (status_ != 0 || !TiffSectionToRecord(&image, &record)) return false;
  }
  *options = tiff_ = record;
  return true;
}

bool CSSFRegWrapper::SetTiffOptions(const TiffOptions* options, int32_t output) {
  if (!options) return false;
  tiff_ = *options;
  return StoreLiveOptions(8, output);
}

// The profile flag handed out comes from multiTiff_, since the conversion keeps the flag that the
// record had on entry.
bool CSSFRegWrapper::GetMultiTiffOptions(MultiTiffOptions* options) {
  if (!options || !manager_) return false;
  status_ = 0;
  MultiTiffOptions record = multiTiff_;
  if (HasFormatSection(*manager_, kSsfMultiTiff)) {
    MultiTiffSectionImage image{};
    status_ = manager_->ReadMultiTiffSection(&image);
    if (status_ != 0 || !MultiTiffSectionToRecord(&image, &record)) return false;
  }
  *options = multiTiff_ = record;
  return true;
}

bool CSSFRegWrapper::SetMultiTiffOptions(const MultiTiffOptions* options, int32_t output) {
  if (!options) return false;
  multiTiff_ = *options;
  return StoreLiveOptions(3, output);
}

bool CSSFRegWrapper::GetPrintMatchJpegOptions(PrintMatchJpegOptions* options) {
  if (!options || !manager_) return false;
  status_ = 0;
  PrintMatchJpegOptions record = printMatchJpeg_;
  if (HasFormatSection(*manager_, kSsfPrintMatchJpeg)) {
    PrintMatchJpegSectionImage image{};
    status_ = manager_->ReadPrintMatchJpegSection(&image);
    if (status_ != 0) return false;
    PrintMatchJpegSectionToRecord(&image, &record);
  }
  *options = printMatchJpeg_ = record;
  return true;
}

bool CSSFRegWrapper::SetPrintMatchJpegOptions(const PrintMatchJpegOptions* options,
                                              int32_t output) {
  if (!options) return false;
  printMatchJpeg_ = *options;
  return StoreLiveOptions(6, output);
}

// Follows the other option getters, but under CatchFaults: a fault while reading or converting
// gives false with kSsfOther as the status. pdf_ is assigned last, so it then keeps its earlier
// value.
bool CSSFRegWrapper::GetPdfOptions(PdfOptions* options) {
  if (!options || !manager_) return false;
  status_ = 0;
  return CatchFaults(
      false, false,
      [&] {
        PdfOptions record = pdf_;
        if (HasFormatSection(*manager_, kSsfPdf)) {
          PdfSectionImage image{};
          status_ = manager_->ReadPdfSection(&image);
          if (status_ != 0 || !PdfSectionToRecord(&image, &record)) return false;
        }
        *options = pdf_ = record;
        return true;
      },
      [this] { status_ = kSsfOther; });
}

bool CSSFRegWrapper::SetPdfOptions(const PdfOptions* options, int32_t output) {
  if (!options) return false;
  pdf_ = *options;
  return StoreLiveOptions(4, output);
}

// Converts the live record of one format into its section and returns the manager's code, which
// the callers put in status_. The callers must have checked manager_. StoreFormatSection passes
// null for changed when it does not need the answer.
int32_t CSSFRegWrapper::WriteLiveOptions(int32_t format, int32_t output, int32_t* changed) {
  switch (format) {
    case kFormatJpeg: {
      JpegSectionImage image{};
      JpegRecordToSection(&jpeg_, &image);
      return manager_->WriteJpegSection(&image, output, changed);
    }
    case kFormatMultiTiff: {
      MultiTiffSectionImage image{};
      MultiTiffRecordToSection(&multiTiff_, &image);
      return manager_->WriteMultiTiffSection(&image, output, changed);
    }
    case kFormatPdf: {
      manager_->SetOptions(pdf_.storedParts);
      PdfSectionImage image{};
      PdfRecordToSection(&pdf_, &image, -1);
      return manager_->WritePdfSection(&image, output, changed);
    }
    case kFormatPrintMatchJpeg: {
      PrintMatchJpegSectionImage image{};
      PrintMatchJpegRecordToSection(&printMatchJpeg_, &image);
      return manager_->WritePrintMatchJpegSection(&image, output, changed);
    }
    case kFormatTiff: {
      TiffSectionImage image{};
      TiffRecordToSection(&tiff_, &image);
      return manager_->WriteTiffSection(&image, output, changed);
    }
    // A format without an option record has nothing to write. That counts as success, and changed
    // keeps the caller's value.
    default:
      return kSsfOk;
  }
}

// The shared end of the option setters. The live copy already holds the options, so the result is
// true with or without a setting file, and a failed section write shows in status_ alone. The id
// is reset after a successful write that changed something.
bool CSSFRegWrapper::StoreLiveOptions(int32_t format, int32_t output) {
  if (!manager_) return true;
  int32_t changed = 0;
  status_ = WriteLiveOptions(format, output, &changed);
  if (status_ == 0 && changed) ResetSettingId();
  return true;
}

bool CSSFRegWrapper::StoreFormatSection(const FileSaveRecord& record, int32_t output) {
  const int32_t format = FormatOf(record);
  // The live record first takes the current setting's own section, as the getter hands it out:
  // written over an applied named setting, the live copy would turn the working entry current.
  switch (format) {
    case kFormatJpeg: {
      // The local is thrown away: the getter is called for its effect on jpeg_. If it fails, jpeg_
      // is written as it stands, and the write's code replaces the getter's in status_.
      JpegOptions options{};
      GetJpegOptions(&options);
      break;
    }
    case kFormatMultiTiff: {
      MultiTiffOptions options{};
      GetMultiTiffOptions(&options);
      break;
    }
    case kFormatPdf: {
      PdfOptions options{};
      GetPdfOptions(&options);
      break;
    }
    case kFormatPrintMatchJpeg: {
      PrintMatchJpegOptions options{};
      GetPrintMatchJpegOptions(&options);
      break;
    }
    case kFormatTiff: {
      TiffOptions options{};
      GetTiffOptions(&options);
      break;
    }
    default:
      return true;
  }
  // No change flag is asked for, so this write keeps the setting id, unlike the one in
  // StoreLiveOptions.
  status_ = WriteLiveOptions(format, output, nullptr);
  return status_ == 0;
}

bool CSSFRegWrapper::GetViewFlags(int32_t view, uint32_t* count, uint32_t* active, uint32_t* rotate,
                                  uint32_t* mirror, uint32_t* select) {
  bool result = CRegistory::GetViewFlags(view, count, active, rotate, mirror, select);
  if (group_ != 2 || !manager_) return result;
  ScanSectionImage scan{};
  if (manager_->ReadScanSection(&scan, 0) != kSsfOk) return result;
  // The section can clear the count but not set it. With 3 from the registry, a section count of 0
  // gives 0, while a section count of 2 leaves the 3.
  if (count && scan.marqueeCount == 0) *count = 0;
  return true;
}

// In group 2 the scan sections of both outputs fill the same record in turn. A failure on output 1
// comes after output 0 was converted, so the record counts only when the result is true.
bool CSSFRegWrapper::GetDefaultMarquee(MarqueeRecord* record) {
  if (!record) return false;
  if (group_ != 2) return CRegistory::GetDefaultMarquee(record);
  if (!manager_) return false;
  for (int32_t output = 0; output < 2; ++output) {
    ScanSectionImage scan{};
    status_ = manager_->ReadScanSection(&scan, output);
    if (status_ != 0 || !ScanSectionToRecords(&scan, nullptr, nullptr, record, nullptr, output))
      return false;
  }
  return true;
}

// In group 2 nothing is stored and the answer is still true: there the whole-image marquee belongs
// to the scan sections, which SetOfficeSettings writes through StoreSetting.
bool CSSFRegWrapper::StoreDefaultMarquee(const MarqueeRecord* record) {
  if (group_ != 2) CRegistory::SetDefaultMarquee(record);
  return true;
}

bool CSSFRegWrapper::GetUserSettingMarquee(uint32_t fromPresets, uint32_t presetMarquee,
                                           const char* settingName, const char* marqueeName,
                                           MarqueeRecord* record) {
  if (group_ != 2)
    return CRegistory::GetUserSettingMarquee(fromPresets, presetMarquee, settingName, marqueeName,
                                             record);
  if (!record || !marqueeName || !manager_) return false;
  // In office mode the marquee's name is its number, from 0.
  const auto n = static_cast<int32_t>(std::strtol(marqueeName, nullptr, 10));
  // The name "3" reads marquee section 3 of both outputs. Text without a leading number gives 0
  // from strtol and so reads section 0.
  for (int32_t output = 0; output < 2; ++output) {
    MarqueeSectionImage image{};
    // A section that cannot be read is passed over: the record keeps what it held, the call still
    // succeeds and status_ is not touched.
    if (manager_->ReadMarqueeSection(&image, output, n) == kSsfOk)
      MarqueeSectionToRecord(&image, record, output);
  }
  return true;
}

bool CSSFRegWrapper::GetSettingScanSettings(ModeScanSettings* main, SourceSizeEntry* size,
                                            int16_t* tab, MarqueeRecord* marquee, uint32_t* count,
                                            uint32_t* sourceReplaced) {
  status_ = 0;
  if (!manager_) return false;
  ScanSectionImage scan{};
  status_ = manager_->ReadScanSection(&scan, 0);
  if (status_ != 0 || !ScanSectionToRecords(&scan, main, size, marquee, count, 0)) return false;
  // The tab is not taken from the scan section. SetOfficeSettings stores it through the base
  // class, so it is read back from there.
  if (tab) CRegistory::GetOfficeSettings(nullptr, nullptr, tab, 0, 0);
  if (sourceReplaced) *sourceReplaced = sourceReplaced_;
  return true;
}

bool CSSFRegWrapper::GetDualScanSettings(ModeScanSettings* dual, SourceSizeEntry* size, void*,
                                         MarqueeRecord* marquee, uint32_t* count) {
  status_ = 0;
  if (!manager_) return false;
  ScanSectionImage scan{};
  status_ = manager_->ReadScanSection(&scan, 1);
  return status_ == 0 && ScanSectionToRecords(&scan, dual, size, marquee, count, 1);
}

bool CSSFRegWrapper::SetOfficeSettings(ModeScanSettings* record, ModeScanSettings* dual,
                                       SourceSizeEntry* size, int16_t* tab,
                                       MarqueeRecord* wholeImage, CMarqCtl* marquees,
                                       uint32_t flags) {
  status_ = 0;
  // A missing record or manager leaves the status alone; it holds what a setting file answered.
  if (!record || !dual || !size || !tab || !wholeImage || !manager_) return false;
  CRegistory::SetOfficeSettings(nullptr, nullptr, nullptr, tab, nullptr, nullptr, 0);
  // Runs before the store, so the registry receives the id that was current on entry and not one
  // that StoreSetting may take up.
  WriteSettingID();
  // An empty info has id 0. Unless the flags name a command-line file or ask for a new current
  // setting, SelectStoreTarget then picks the working entry. What StoreSetting puts into info is
  // dropped.
  SettingInfo info{};
  return StoreSetting(&info, record, dual, size, wholeImage, marquees, flags);
}

namespace {

/// The stored entries of the user drop-out and colour-enhance filters that a scan section selects.
struct UserFilterSections {
  FilterSectionImage dropouts[5]{};
  FilterSectionImage enhances[5]{};
  int dropCount = 0;
  int enhanceCount = 0;
};

UserFilterSections ResolveUserFilters(SettingsHost& host, const ScanSectionImage& image,
                                      const ModeScanSettings& record) {
  UserFilterSections filters;
  for (int kind = 0; kind < 2; ++kind) {
    const bool dropOut = kind == 0;
    const int16_t choice = dropOut ? image.dropoutIndex : image.colorEnhanceIndex;
    // Both values stand for a user filter, -2 with the subject-colour choice. Other indexes need
    // no filter sections.
    if (choice != -1 && choice != -2) continue;
    const FilterKind filterKind = dropOut ? FilterKind::DropOut : FilterKind::ColorEnhance;
    const size_t builtIn = host.BuiltInFilters(filterKind).size();
    std::span<const UserColorFilter> user = host.UserFilters(filterKind);
    const uint32_t position = dropOut ? record.dropOutPosition : record.colorEnhancePosition;
    // Positions count the built-in filters first and the user filters after them: with 6 built in,
    // position 8 is user[2]. The lower bound is tested first, because for position 5 the unsigned
    // difference would wrap to a huge number. A position past the end of the list adds no entries.
    if (position < builtIn || position - builtIn >= user.size()) continue;
    const UserColorFilter& filter = user[position - builtIn];
    int& n = dropOut ? filters.dropCount : filters.enhanceCount;
    FilterSectionImage* target = dropOut ? filters.dropouts : filters.enhances;
    for (uint32_t j = 0; filter.params && j < filter.paramCount && j < 5; ++j) {
      const ColorFilterParam& p = filter.params[j];
      target[n++] =
          FilterSectionImage{static_cast<int16_t>(p.id), static_cast<int16_t>(p.rangeMin),
                             static_cast<int16_t>(p.rangeMax), static_cast<int16_t>(p.sensitivity),
                             static_cast<int16_t>(p.intensity)};
    }
  }
  return filters;
}

/// The section a colour entry goes to: the number of its range, which reading the setting gives
/// back as the entry's id. Stored by its place in the list instead, a filter whose ranges do not
/// start at the first would come back with other ranges and no longer match its own list entry.
int32_t FilterSectionNumber(const FilterSectionImage& entry, int n) {
  // An entry numbered 3 that stands first in the list goes to section 3. A negative number, or one
  // from kSsfFilterSections up, is no section and gives way to the place n.
  return entry.sectionNumber >= 0 && entry.sectionNumber < kSsfFilterSections ? entry.sectionNumber
                                                                              : n;
}

/// Writes the filter entries of one output; the first failing code, or 0.
int32_t StoreUserFilterSections(CSSFManager& manager, const UserFilterSections& filters,
                                int32_t output) {
  // Entries written before a failure stay in the setting; StoreSetting's undo reads the whole
  // setting back.
  for (int n = 0; n < filters.dropCount; ++n) {
    const FilterSectionImage& entry = filters.dropouts[n];
    if (int32_t code =
            manager.WriteUserDropoutSections(&entry, output, FilterSectionNumber(entry, n)))
      return code;
  }
  for (int n = 0; n < filters.enhanceCount; ++n) {
    const FilterSectionImage& entry = filters.enhances[n];
    if (int32_t code =
            manager.WriteUserColorEnhanceSections(&entry, output, FilterSectionNumber(entry, n)))
      return code;
  }
  return 0;
}

}  // namespace

/// Everything that goes into a stored setting, gathered before its target is chosen.
struct StoredSettingSections {
  int32_t unit = 0;
  uint32_t marqueeCount = 0;
  ConfigSectionImage config{};
  FileSaveSectionImage saves[2]{};
  // One image per format serves both outputs, because the options come from the live copies that
  // the outputs share. The image of a format that neither output uses stays zeroed.
  JpegSectionImage jpeg{};
  TiffSectionImage tiff{};
  MultiTiffSectionImage multiTiff{};
  PrintMatchJpegSectionImage printMatch{};
  PdfSectionImage pdf{};
  ScanSectionImage mainScan{};
};

namespace {

/// The option section that goes with a format number; formats without options take the TIFF
/// image, which their put step passes over.
const void* FormatSectionImage(const StoredSettingSections& sections, int32_t format) {
  switch (format) {
    case kFormatJpeg:
      return &sections.jpeg;
    case kFormatMultiTiff:
      return &sections.multiTiff;
    case kFormatPdf:
      return &sections.pdf;
    case kFormatPrintMatchJpeg:
      return &sections.printMatch;
    default:
      return &sections.tiff;
  }
}

}  // namespace

// Stores the given records as one setting: gather, choose the target, write, then read the header
// back. Gathering must come first, because choosing a target changes the current setting from
// which some of the values are read. info names the target on entry and describes the stored
// setting on success.
bool CSSFRegWrapper::StoreSetting(SettingInfo* info, ModeScanSettings* main, ModeScanSettings* dual,
                                  SourceSizeEntry* size, MarqueeRecord* wholeImage,
                                  CMarqCtl* marquees, uint32_t flags) {
  status_ = 0;
  if (!manager_ || !info || !main || !dual || !size || !wholeImage) return false;
  bool selected = false;
  // Once a target is chosen, a setting that could not be written whole is read back as it was.
  ScopeExit undo([&] {
    if (selected) UndoFailedStore(flags);
  });
  const bool stored = CatchFaults(false, [&] {
    // The working entry is made current because GatherStoredSections reads the second output's
    // file settings from the current setting. A command-line file stays at the entry it has
    // current.
    if (!(flags & kStoreCommandLineFile)) {
      status_ = manager_->SelectSettingById(0, 0);
      if (status_ != 0) return false;
    }
    StoredSettingSections sections;
    // The unit depends on info and on the current setting. SelectStoreTarget may change both, so
    // it is taken before that call.
    sections.unit = StoredSettingUnit(*info);
    GatherStoredSections(*main, *size, *wholeImage, marquees, flags, sections);
    if (!SelectStoreTarget(info, flags)) return false;
    selected = true;
    status_ = WriteStoredSetting(*info, sections, main, dual, *size, *wholeImage, marquees);
    if (status_ != 0) return false;
    manager_->GetSettingInfo(-1, info);
    TakeStoredSettingId(flags);
    return true;
  });
  if (stored) undo.Release();
  return stored;
}

// For id 0 the current setting keeps its own unit: 1 stays 1 and any other number becomes 0. For
// other ids, or when the header cannot be read, the preview's unit is used.
int32_t CSSFRegWrapper::StoredSettingUnit(const SettingInfo& info) {
  int32_t unit = 0;
  SettingInfo current{};
  if (info.id == 0 && manager_->GetSettingInfo(-1, &current) == kSsfOk)
    unit = current.unit == 1 ? 1 : 0;
  else
    GetPreviewUnits(&unit);
  return unit;
}

void CSSFRegWrapper::GatherStoredSections(const ModeScanSettings& main, const SourceSizeEntry& size,
                                          const MarqueeRecord& wholeImage, CMarqCtl* marquees,
                                          uint32_t flags, StoredSettingSections& sections) {
  // The configuration and the main output come from the registry, which their setters always
  // write: the selected entry may hold older copies when a named setting was current while they
  // changed.
  ConfigurationRecord config{};
  // Naming the base class skips the override, which in group 2 would answer from the current
  // setting's section.
  CRegistory::GetConfiguration(nullptr, &config);
  ConfigRecordToSection(&config, &sections.config, sections.unit);
  FileSaveRecord saves[2]{};
  CRegistory::GetFileSaveSettings(&saves[0]);
  // If the current setting gives no answer for the second output, the main output's settings are
  // stored for both.
  if (!GetSettingFileSaveSettings(&saves[1])) saves[1] = saves[0];
  for (int i = 0; i < 2; ++i) {
    FileSaveRecordToSection(&saves[i], &sections.saves[i]);
    switch (sections.saves[i].format) {
      case kFormatJpeg:
        JpegRecordToSection(&jpeg_, &sections.jpeg);
        break;
      case kFormatMultiTiff:
        MultiTiffRecordToSection(&multiTiff_, &sections.multiTiff);
        break;
      case kFormatPdf:
        PdfRecordToSection(&pdf_, &sections.pdf, sections.unit);
        break;
      case kFormatPrintMatchJpeg:
        PrintMatchJpegRecordToSection(&printMatchJpeg_, &sections.printMatch);
        break;
      case kFormatTiff:
        TiffRecordToSection(&tiff_, &sections.tiff);
        break;
      default:
        break;
    }
  }
  sections.marqueeCount = GetSettingsHost().MarqueeCount(marquees);
  ScanSectionImage& scan = sections.mainScan;
  RecordsToScanSection(&main, &size, &wholeImage, &scan, 0, sections.marqueeCount, sections.unit);
  // With a preview on screen, source id 0 is stored as the source the preview was scanned from.
  int32_t source = 0;
  // The preview source is a value and not a section id, so it goes through SourceIdTable. If the
  // table lacks it, the stored source stays 0.
  if ((flags & kStorePreviewExists) && scan.documentSource == 0 &&
      LookupIdByValue(SourceIdTable, static_cast<int32_t>(main.previewDocumentSource), source))
    scan.documentSource = static_cast<int16_t>(source);
}

// Chooses the entry that the store will fill. The order of the tests counts: a command-line file
// first, then the working entry, then overwriting, and what is left becomes a new setting. Thus id
// 0 with kStoreMakeCurrent and no kStoreOverwrite creates a new one.
bool CSSFRegWrapper::SelectStoreTarget(SettingInfo* info, uint32_t flags) {
  if (flags & kStoreCommandLineFile) {
    status_ = manager_->ClearSettingSections(1);
  } else if (info->id == 0 && !(flags & kStoreMakeCurrent)) {
    if (!manager_->CanWriteSetting(0)) return false;
    status_ = manager_->SelectSettingById(0, 0);
    if (status_ == 0) {
      // The header is read first because WriteStoredSetting writes info.name back. With the empty
      // info that SetOfficeSettings passes, the working entry would otherwise lose its name.
      manager_->GetSettingInfo(-1, info);
      manager_->ClearSettingSections(1);
    }
  } else if (flags & kStoreOverwrite) {
    // A setting that may not be written is refused before it is selected, so there is nothing to
    // undo.
    if (!manager_->CanWriteSetting(info->id)) return false;
    status_ = manager_->SelectSettingById(info->id, 1);
  } else {
    status_ = manager_->SelectSettingById(kNewSettingId, 0);
  }
  return status_ == 0;
}

// Fills the chosen entry and returns the first failing code, which makes StoreSetting undo the
// store. Saving comes last, so an entry with a failed section is not saved here.
int32_t CSSFRegWrapper::WriteStoredSetting(const SettingInfo& info,
                                           const StoredSettingSections& sections,
                                           const ModeScanSettings* main,
                                           const ModeScanSettings* dual,
                                           const SourceSizeEntry& size,
                                           const MarqueeRecord& wholeImage, CMarqCtl* marquees) {
  if (int32_t code = manager_->SetSettingHeader(info.name, static_cast<uint16_t>(sections.unit)))
    return code;
  if (int32_t code = WriteStoredScanSections(sections, main, dual, size, wholeImage, marquees))
    return code;
  if (marquees && sections.marqueeCount > 0) {
    if (int32_t code = WriteStoredMarqueeSections(marquees, sections.marqueeCount, sections.unit))
      return code;
  }
  if (int32_t code = PutStoredSections(sections)) return code;
  return manager_->SaveCurrentSetting();
}

int32_t CSSFRegWrapper::WriteStoredScanSections(const StoredSettingSections& sections,
                                                const ModeScanSettings* main,
                                                const ModeScanSettings* dual,
                                                const SourceSizeEntry& size,
                                                const MarqueeRecord& wholeImage,
                                                CMarqCtl* marquees) {
  SettingsHost& host = GetSettingsHost();
  const ModeScanSettings* records[2] = {main, dual};
  for (int32_t output = 0; output < 2; ++output) {
    // Output 0 uses the image that GatherStoredSections prepared. Output 1 is converted over a
    // copy of it, so a field that the conversion leaves alone keeps the main output's value.
    ScanSectionImage image = sections.mainScan;
    if (output == 1)
      RecordsToScanSection(dual, &size, &wholeImage, &image, 1, sections.marqueeCount,
                           sections.unit);
    // Needs the finished image of this output, whose indexes tell whether a user filter is chosen,
    // and the matching record for its position.
    const UserFilterSections filters = ResolveUserFilters(host, image, *records[output]);
    if (marquees) image.marqueeCount = static_cast<int16_t>(sections.marqueeCount);
    if (int32_t code = manager_->WriteScanSection(&image, output)) return code;
    if (int32_t code = StoreUserFilterSections(*manager_, filters, output)) return code;
  }
  return 0;
}

// Writes both outputs of each marquee, up to kSsfMarqueeSections, and stops early if the list has
// no marquee at an index. The section number is that index from 0, the number
// GetUserSettingMarquee later takes from the name.
int32_t CSSFRegWrapper::WriteStoredMarqueeSections(CMarqCtl* marquees, uint32_t count,
                                                   int32_t unit) {
  SettingsHost& host = GetSettingsHost();
  const MarqueeRecord* working = host.WorkingMarquee(marquees);
  const int32_t rotation = host.PreviewRotation(marquees);
  for (uint32_t i = 0; i < count && i < kSsfMarqueeSections; ++i) {
    const MarqueeRecord* marquee = host.MarqueeAt(marquees, i);
    if (!marquee) break;
    for (int32_t output = 0; output < 2; ++output) {
      MarqueeSectionImage image{};
      RecordToMarqueeSection(marquee, working, &image, rotation, output, unit);
      if (int32_t code = manager_->WriteMarqueeSection(&image, output, static_cast<int32_t>(i)))
        return code;
    }
  }
  return 0;
}

int32_t CSSFRegWrapper::PutStoredSections(const StoredSettingSections& sections) {
  // The plain put step: this setting is new or emptied, so nothing is compared.
  if (int32_t code = manager_->PutConfigSection(&sections.config)) return code;
  for (int32_t output = 0; output < 2; ++output) {
    if (int32_t code = manager_->PutFileSaveSection(&sections.saves[output], output)) return code;
  }
  for (int i = 0; i < 2; ++i) {
    const int32_t format = sections.saves[i].format;
    // A format's section is put once: two PDF outputs put one section, while PDF with TIFF puts
    // two.
    if (i == 1 && format == sections.saves[0].format) break;
    if (int32_t code = manager_->PutFormatSection(format, FormatSectionImage(sections, format)))
      return code;
  }
  return 0;
}

// Makes the stored setting the applied one if the flags ask for it. The id is read from the
// current entry, so this must run while the stored setting is still selected. An unreadable header
// keeps the earlier id.
void CSSFRegWrapper::TakeStoredSettingId(uint32_t flags) {
  if (!(flags & kStoreMakeCurrent)) return;
  SettingInfo stored{};
  if (manager_->GetSettingInfo(-1, &stored) == kSsfOk) settingId_ = stored.id;
}

// The order matters: the entry is reloaded, its id is taken while it is still current, and then
// the working entry is selected again, except for a command-line file. The codes of these calls
// are not stored, so status_ keeps the reason for the failure.
void CSSFRegWrapper::UndoFailedStore(uint32_t flags) {
  manager_->ReloadCurrentSetting();
  TakeStoredSettingId(flags);
  if (!(flags & kStoreCommandLineFile)) manager_->SelectSettingById(0, 0);
}
