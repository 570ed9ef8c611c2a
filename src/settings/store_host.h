#pragma once

// What the settings store asks of the rest of the program: the scan options' lists and filters, a
// few answers of the scanner, the program's strings and message boxes, the run's launch state and
// the marquee control. The owner of the shared objects installs a host that answers from them;
// until then every question gets the answer "not available", so that the store fails quietly.

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "records/color_filter.h"
#include "records/marquee_record.h"
#include "records/option_item.h"
#include "records/size_entries.h"

class CMarqCtl;

/// The option lists of the scan options that stored choices are mapped through.
enum class SettingsList : uint32_t {
  DocumentType,
  DocumentSource,  // ids are the scanner's source codes
  FilmType,
  AutoExposure,
  Halftone,
  ImageOption,
  Preference,
  TextEnhanceLevel,
  BlankPageSkipLevel,
  Modes,  // 0 full auto, 1 home, 2 office, 3 professional
};

/// The two kinds of colour filter.
enum class FilterKind : uint32_t { DropOut, ColorEnhance };

/// The stand-alone command line's setting-file options.
struct SettingFileOption {
  bool useFile = false;      // "J": that file alone
  bool createIfNew = false;  // "JS": the file may not exist yet
  std::string path;
};

class SettingsHost {
 public:
  virtual ~SettingsHost() = default;

  // The scan options.
  virtual bool HasScanOptions() const { return false; }
  virtual std::span<const OptionItem> List(SettingsList) const { return {}; }
  virtual std::span<const ImageTypeItem> ImageTypes() const { return {}; }
  virtual std::span<const ValueItem> Units() const { return {}; }
  virtual std::span<const ValueItem> QuietModes() const { return {}; }
  virtual std::span<const ColorChoiceItem> BuiltInFilters(FilterKind) const { return {}; }
  virtual std::span<const UserColorFilter> UserFilters(FilterKind) const { return {}; }
  /// Replaces the scan options' user filters of a kind (at most kUserFilterStored).
  virtual bool SetUserFilters(FilterKind, std::span<const UserColorFilter>) { return false; }
  /// The demanded mode: the current value of the scanner's mode capability, 0 when none.
  virtual bool DemandedMode(uint32_t& value) const {
    value = 0;
    return false;
  }
  virtual uint32_t CurrentModeCode() const { return 0; }
  virtual bool HasCompressionTransfer() const { return false; }
  virtual uint32_t ScanSourceKind() const { return 0; }
  virtual int16_t CurrentExposureLevel() const { return 4; }
  /// The combined position of a target size by name (built-in, then user sizes), 0 when none.
  virtual uint32_t FindTargetSizeByName(const char*) const { return 0; }
  virtual bool FindSourceSizeById(uint16_t, SourceSizeEntry&) const { return false; }
  /// Adds a user size to office mode's source-size list of the scan options.
  virtual bool AddUserSourceSize(const SourceSizeEntry&) { return false; }
  virtual bool MaxScanArea(uint32_t, uint32_t, uint32_t, double&, double&) const { return false; }
  virtual bool DefaultMarqueeAde() const { return false; }

  // The scanner.
  virtual bool HasScanner() const { return false; }
  virtual bool ModelId(uint16_t&) { return false; }
  virtual bool SourceList(std::vector<uint32_t>&) { return false; }
  virtual bool SetSource(uint32_t) { return false; }
  virtual bool ReadAutoSizeAnswer(uint8_t&) { return false; }     // slot 77
  virtual bool CanSetFlatbedOption() { return false; }            // slot 126
  virtual bool HasFeederOption() { return false; }                // slot 165
  virtual bool ScannerGamma(double&) { return false; }            // slot 55
  virtual bool OverScanRange(double&, double&) { return false; }  // slot 151, inches

  // The program.
  virtual std::string ResourceString(uint32_t) const { return {}; }
  virtual void ShowMessage(uint32_t, uint32_t) {}
  virtual bool HasColorManagement() const { return false; }
  virtual std::string ScreenProfileName() const { return {}; }
  virtual bool IsPdfLaunch() const { return false; }
  virtual uint32_t LaunchKind() const { return 2; }
  virtual void SetLaunchKind(uint32_t) {}
  virtual bool IsForcedOffice() const { return false; }
  virtual SettingFileOption CommandLineSettingFile() const { return {}; }
  /// Records that the "JS" file existed, so that closing keeps it.
  virtual void NoteSettingFileExisted() {}
  /// The format manager's folder check (mode, path, in-out special-folder kind); false without a
  /// manager, and then the kind is left as it is.
  virtual bool ValidateOutputFolder(uint32_t, char*, uint32_t&) { return false; }
  virtual bool IsRemoteFolder(const char*) const { return false; }
  /// The folder of this library, with its trailing backslash: the model's default setting file
  /// and the preset folder "ssf" lie there.
  virtual std::string ModuleFolder() const;
  /// The user's default language identifier.
  virtual uint16_t LanguageId() const;
  virtual bool SpecialFolder(int, std::string&) const;

  // The marquee control.
  virtual uint32_t MarqueeCount(CMarqCtl*) const { return 0; }
  virtual const MarqueeRecord* MarqueeAt(CMarqCtl*, uint32_t) const { return nullptr; }
  virtual const MarqueeRecord* WorkingMarquee(CMarqCtl*) const { return nullptr; }
  virtual int32_t PreviewRotation(CMarqCtl*) const { return 0; }
};

/// The host in use; a host that answers nothing until one is installed.
SettingsHost& GetSettingsHost();
/// Installs a host (null puts the quiet one back); the caller keeps ownership.
void SetSettingsHost(SettingsHost* host);
