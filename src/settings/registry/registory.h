/*
 * Declares the abstract base through which the program's settings groups pass between records in
 * memory and registry keys. Callers hand in a record or plain numbers; getters fill them through
 * pointers, and bool is the usual answer. Two key paths held by the object are the shared starting
 * points, so a caller names a mode, view or entry rather than a full path. Ten pure virtual
 * functions leave the named settings to a derived class. Underneath, protected helpers open keys
 * and move single numbers or whole lists described by field tables. The virtual functions form one
 * ordered table, so their order of declaration is part of the interface.
 */
#pragma once

// The registry-backed store of every settings group. One object, a CSSFRegWrapper, is the settings
// store of the whole program (g_Settings); this class holds the groups that live in the registry.
// Every operation opens and closes its own keys; only the file-save record is cached.

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

#include "records/color_filter.h"
#include "records/configuration.h"
#include "records/file_save.h"
#include "records/format_options.h"
#include "records/marquee_record.h"
#include "records/mode_settings.h"
#include "records/option_item.h"
#include "records/preview_settings.h"
#include "records/setting_info.h"
#include "records/size_entries.h"
#include "vkui/iui.h"

// An incomplete type is enough here because it is only passed by pointer; code that looks inside
// needs the full definition.
class CMarqCtl;
struct ScanSectionImage;

// Appears only as the element type of spans in function declarations, so this header does not need
// its layout. The bodies of the two size-list templates do.
struct RegField;

// Cannot be created by itself, since slots 0-9 are pure virtual. The slot numbers in the section
// comments start at Initialize and leave out the virtual destructor declared before it. New
// virtual functions belong at the end, or the numbers of those after them change.
class CRegistory {
 public:
  CRegistory(RegistryKeyPath** keys, const char* applicationName);
  // Virtual, so deleting the store through a CRegistory pointer also runs the derived class's
  // destructor.
  virtual ~CRegistory();
  // A copy would carry its own file-save record and valid flag, and the two caches would drift
  // apart as soon as one store wrote new settings. Pass the store by pointer or reference.
  CRegistory(const CRegistory&) = delete;
  CRegistory& operator=(const CRegistory&) = delete;

  // Slots 0-9: the named settings (bodies in CSSFRegWrapper).
  virtual bool Initialize(uint32_t startArgument) = 0;
  virtual bool SaveAll(uint32_t save) = 0;
  virtual bool SelectSettingGroup(int32_t group, uint32_t toRegistry) = 0;
  // Answers with a signed number, while the other nine functions of this group answer with a bool.
  virtual int32_t GetLastSettingError() = 0;
  virtual bool DeleteCurrentSetting() = 0;
  virtual bool GetCurrentSettingInfo(SettingInfo* info) = 0;
  // The count is 16 bits wide, like the id of ApplySetting, so no more than 65535 entries can be
  // reported.
  virtual bool GetSettingList(uint16_t* count, SettingInfo* entries) = 0;
  virtual bool ApplySetting(uint16_t id, uint32_t toRegistry) = 0;
  // Takes nearly the same set as SetOfficeSettings: main and dual records, size, whole-image
  // marquee, marquee control and flags. The SettingInfo comes in addition and the tab is left out,
  // so a change to one parameter list usually concerns the other.
  virtual bool StoreSetting(SettingInfo* info, ModeScanSettings* main, ModeScanSettings* dual,
                            SourceSizeEntry* size, MarqueeRecord* wholeImage, CMarqCtl* marquees,
                            uint32_t flags) = 0;
  virtual bool CopySettingToCurrent() = 0;

  // Slot 10.
  virtual void SetKeys(RegistryKeyPath** keys);
  /// The current user's model key, which the store reads and writes, and the machine-wide one.
  const RegistryKeyPath& UserKey() const { return mainKey_; }
  // Both key getters return a reference to the member, not a copy. The reference shows later
  // changes to the paths and must not be kept longer than the store lives.
  const RegistryKeyPath& MachineKey() const { return secondKey_; }

  // Slots 11-35: markers and deletion.
  virtual bool HasApplicationMarker(uint32_t* set);
  // Takes no value, so it can set the mark but not clear it. SetAdf, SetHifiColor, SetMultiImage,
  // SetHomeResolution, SetOverSize, SetBookSpine and SetAdfPlasticCard have the same form, each
  // beside a getter that fills a number.
  virtual bool SetApplicationMarker();
  // The deletions that return void give the caller no sign of whether anything was removed.
  virtual void DeleteAll();
  virtual void DeleteModeSettings();
  virtual void DeleteStandAlone();
  virtual void DeleteEnvironment();
  virtual void DeleteHome();
  virtual void DeleteOffice(uint32_t resetSections);
  virtual void DeleteProfessional();
  virtual void DeletePreview();
  virtual void DeleteConfiguration();
  virtual void DeleteFileSave();
  virtual void DeleteFullAuto();
  // Clears the list of one mode, where DeleteAllTargetSizes needs no mode. Source sizes have only
  // the form with a mode.
  virtual void DeleteTargetSizes(uint32_t mode);
  virtual void DeleteAllTargetSizes();
  virtual void DeleteUserSetting(const char* name);
  virtual void DeleteUserSettings();
  virtual void DeleteUserToneCurves();
  virtual void DeleteWindowSize();
  virtual void DeleteSourceSizes(uint32_t mode);
  virtual void DeleteMultiPageWorkPath();
  virtual void DeletePdfNaviSetting();
  // LONG is the type of Win32 registry status codes, where success is ERROR_SUCCESS, which is 0. A
  // truth test as used on the bool functions does not fit that convention. DeleteUserColorPalette
  // has the same return type.
  virtual LONG DeleteColorFilters();
  virtual LONG DeleteUserDropOuts();
  virtual LONG DeleteUserColorEnhances();

  // Slots 36-95: environment, stand-alone values and window positions.
  virtual bool GetSelectDSPosition(int32_t* x, int32_t* y);
  // The position setters take the window and not coordinates, so the numbers have to come from the
  // window itself. Call them while it still exists, before it is destroyed.
  virtual bool SetSelectDSPosition(HWND window);
  // No buffer size is passed, so the caller must provide room for the longest text and its
  // terminator. The same holds for GetApplication and GetLumoraDeskPath.
  virtual bool GetProductName(char* name);
  virtual bool SetProductName(const char* name);
  virtual bool GetForcedMode(uint32_t* mode);
  virtual bool GetStartMode(uint32_t* mode, const HostInfo* host);
  virtual bool SetStartMode(uint32_t mode);
  virtual bool GetApplication(char* path);
  virtual bool SetApplication(const char* path);
  // Has no matching setter in this class, unlike GetApplication.
  virtual bool GetLumoraDeskPath(char* path);
  virtual bool GetAdf(uint32_t* set);
  virtual bool SetAdf();
  virtual bool GetHifiColor(uint32_t* set);
  virtual bool SetHifiColor();
  virtual bool GetMultiImage(uint32_t* set);
  virtual bool SetMultiImage();
  virtual bool GetHomeResolution(uint32_t* set);
  virtual bool SetHomeResolution();
  virtual bool GetFullAutoPosition(int32_t* x, int32_t* y);
  virtual bool SetFullAutoPosition(HWND window);
  virtual bool GetMainWindowPosition(int32_t* x, int32_t* y);
  virtual bool SetMainWindowPosition(HWND window);
  virtual bool GetImageAdjustmentPosition(int32_t* x, int32_t* y);
  virtual bool SetImageAdjustmentPosition(HWND window);
  virtual bool GetMainWindowPosition2(int32_t* x, int32_t* y);  // slot 60, same as slot 56
  virtual bool SetMainWindowPosition2(HWND window);             // slot 61, same as slot 57
  // A RECT holds edges, not a size: with left 100 and right 500 the width is 400.
  // GetPreviewPlacement gives width and height directly, so the two results cannot be used alike.
  virtual bool GetProfessionalPlacement(RECT* rect);
  virtual bool SetProfessionalPlacement(HWND window);
  virtual bool GetLevelAdjustmentPosition(int32_t* x, int32_t* y);
  virtual bool SetLevelAdjustmentPosition(HWND window);
  virtual bool GetToneCorrectionPosition(int32_t* x, int32_t* y);
  virtual bool SetToneCorrectionPosition(HWND window);
  virtual bool GetImageControlPosition(int32_t* x, int32_t* y);
  virtual bool SetImageControlPosition(HWND window);
  virtual bool GetColorPalettePosition(int32_t* x, int32_t* y);
  virtual bool SetColorPalettePosition(HWND window);
  virtual bool GetConfigurationPosition(int32_t* x, int32_t* y);
  virtual bool SetConfigurationPosition(HWND window);
  virtual bool GetTargetSizePosition(int32_t* x, int32_t* y);
  virtual bool SetTargetSizePosition(HWND window);
  virtual bool GetPreviewPlacement(int32_t* x, int32_t* y, int32_t* width, int32_t* height);
  virtual bool SetPreviewPlacement(HWND window);
  virtual bool GetDensitometerPosition(int32_t* x, int32_t* y);
  virtual bool SetDensitometerPosition(HWND window);
  virtual bool GetFocusPosition(int32_t* x, int32_t* y);
  virtual bool SetFocusPosition(HWND window);
  virtual bool GetFileSavePosition(int32_t* x, int32_t* y);
  virtual bool SetFileSavePosition(HWND window);
  virtual bool GetWindowSize(int32_t* width, int32_t* height);
  // Takes no size and no window, although its getter returns a width and a height, so the caller
  // has no say in the stored numbers.
  virtual bool SetWindowSize();
  virtual bool GetSaveThumbnailAtNormal(uint32_t* value);
  virtual bool SetSaveThumbnailAtNormal(uint32_t value);
  virtual bool GetSourceSizePosition(int32_t* x, int32_t* y);
  virtual bool SetSourceSizePosition(HWND window);
  virtual bool GetDropoutPosition(int32_t* x, int32_t* y);
  virtual bool SetDropoutPosition(HWND window);
  virtual bool GetColorEnhancePosition(int32_t* x, int32_t* y);
  virtual bool SetColorEnhancePosition(HWND window);
  virtual bool GetFileNamePosition(int32_t* x, int32_t* y);
  virtual bool SetFileNamePosition(HWND window);

  // Slots 96-122: the mode records.
  virtual bool SetFullAutoWait(uint32_t* state);  // returns false in every case
  virtual bool GetFullAutoWait(uint32_t* state);
  virtual bool GetFullAutoWaitDefault(uint32_t* state);
  virtual bool GetFullAutoSettings(FullAutoSettings* settings);
  virtual bool SetFullAutoSettings(FullAutoSettings* settings);
  virtual bool GetFullAutoDefaults(FullAutoSettings* settings);
  virtual bool GetHomeDocumentSettings(HomeDocumentSettings* settings);
  virtual bool SetHomeDocumentSettings(HomeDocumentSettings* settings);
  virtual bool GetHomeDocumentDefaults(HomeDocumentSettings* settings);
  // This group has a getter and a setter only; the full-auto and home document groups also have a
  // function that fills in defaults.
  virtual bool GetHomePhotoSettings(HomePhotoSettings* settings);
  virtual bool SetHomePhotoSettings(HomePhotoSettings* settings);
  virtual bool GetOfficeSettings(ModeScanSettings* record, SourceSizeEntry* size, int16_t* tab,
                                 uint32_t unused1, uint32_t unused2);
  // Accepts more than GetOfficeSettings gives back, which is just the record, the size and the
  // tab. A dual record is fetched separately through GetDualScanSettings.
  virtual bool SetOfficeSettings(ModeScanSettings* record, ModeScanSettings* dual,
                                 SourceSizeEntry* size, int16_t* tab, MarqueeRecord* wholeImage,
                                 CMarqCtl* marquees, uint32_t flags);
  virtual bool GetOfficeDefaults(ModeScanSettings* record, SourceSizeEntry* size, int16_t* tab);
  virtual bool GetDualScanSettings(ModeScanSettings* dual, SourceSizeEntry* size, void* unused,
                                   MarqueeRecord* marquee, uint32_t* count);
  virtual bool GetPdfNavigationPosition(int32_t* x, int32_t* y);
  virtual bool SetPdfNavigationPosition(HWND window);
  virtual bool GetPdfSettingPosition(int32_t* x, int32_t* y);
  virtual bool SetPdfSettingPosition(HWND window);
  virtual bool GetPdfNaviSettings(ModeScanSettings* record, SourceSizeEntry* size, int16_t* tab);
  virtual bool SetPdfNaviSettings(ModeScanSettings* record, SourceSizeEntry* size, int16_t* tab);
  // The professional mode is split over two records, the scan settings it shares with other modes
  // and its own values. Keep the pair together between reading and writing, or the stored halves
  // come from different states.
  virtual bool GetProfessionalSettings(ModeScanSettings* record, ProfessionalSettings* values);
  virtual bool SetProfessionalSettings(ModeScanSettings* record, ProfessionalSettings* values);
  virtual bool GetProfessionalDefaults(ModeScanSettings* record, ProfessionalSettings* values);
  // Works on a key that the caller has already opened and still has to close. GetGroupScanSettings
  // takes a group code instead and so needs no key from its caller.
  virtual bool GetModeScanSettings(HKEY key, uint32_t strict, ModeScanSettings* record);
  virtual bool GetGroupScanSettings(uint32_t group, ModeScanSettings* record);
  // The key must have been opened with the right to set values; a handle opened for reading only
  // makes the registry refuse the writes.
  virtual bool SetModeScanSettings(HKEY key, ModeScanSettings* record);

  // Slots 123-131: configuration and file-save records.
  virtual bool GetConfiguration(uint32_t* activeTab, ConfigurationRecord* record);
  // The active tab travels beside the record and is not part of it. GetDefaultConfiguration
  // returns no tab, so a caller that restores defaults and then saves has to supply one itself.
  virtual bool SetConfiguration(uint32_t activeTab, ConfigurationRecord* record);
  virtual bool GetDefaultConfiguration(ConfigurationRecord* record);
  virtual bool GetDefaultProfiles(ConfigurationRecord* record);
  virtual bool GetFileSaveSettings(FileSaveRecord* record);
  virtual bool SetFileSaveSettings(FileSaveRecord* record, uint32_t channel, uint8_t writeMode);
  virtual bool GetDefaultFileName(FileSaveRecord* record);
  virtual bool GetSettingFileSaveSettings(FileSaveRecord* record);
  // Holds slot 131. Removing it would move GetPreviewSettings from 132 to 131 and shift all later
  // slots too, so a caller built against the old order would reach the wrong function.
  virtual bool AlwaysTrue();

  // Slots 132-157: the preview and its marquees.
  virtual bool GetPreviewSettings(PreviewSettings* settings);
  virtual bool SetPreviewSettings(PreviewSettings* settings);
  virtual bool GetActiveView(uint32_t* view);
  virtual bool SetActiveView(uint32_t view);
  virtual bool GetViewNum(uint32_t* count);
  virtual bool SetViewNum(uint32_t count);
  virtual bool GetNormalViewNum(uint32_t* count);
  virtual bool SetNormalViewNum(uint32_t count);
  virtual bool GetThumbnailViewNum(uint32_t* count);
  virtual bool SetThumbnailViewNum(uint32_t count);
  virtual bool GetViewStartNo(uint32_t* number);
  virtual bool SetViewStartNo(uint32_t number);
  virtual bool GetPreviewVisible(uint32_t* flag);
  virtual bool SetPreviewVisible(uint32_t flag);
  virtual bool GetViewLocation(int32_t view, ThumbnailFrameLocation* location, double* width,
                               double* height, double* margins);
  // Width and height come by value but the margins as a bare pointer without a length, so both
  // sides must agree on the number of elements.
  virtual bool SetViewLocation(int32_t view, ThumbnailFrameLocation* location, double width,
                               double height, const double* margins);
  virtual bool GetViewFlags(int32_t view, uint32_t* marqueeCount, uint32_t* active,
                            uint32_t* rotate, uint32_t* mirror, uint32_t* select);
  // All five values are written by one call. To change only the rotation, read the set with
  // GetViewFlags first and pass the other four back unchanged.
  virtual bool SetViewFlags(int32_t view, uint32_t marqueeCount, uint32_t active, uint32_t rotate,
                            uint32_t mirror, uint32_t select);
  // ReadMarquee and WriteMarquee take an open key and so do not depend on where a marquee is kept.
  // The view functions find the place by a view plus a name or a number.
  virtual bool ReadMarquee(HKEY key, MarqueeRecord* record);
  virtual bool GetViewMarquee(int32_t view, const char* name, MarqueeRecord* record);
  virtual bool GetViewMarqueeByNumber(int32_t view, uint32_t number, MarqueeRecord* record);
  virtual bool WriteMarquee(HKEY key, const MarqueeRecord* record);
  virtual bool SetViewMarquee(int32_t view, const char* name, const MarqueeRecord* record);
  virtual bool SetViewMarqueeByNumber(int32_t view, uint32_t number, const MarqueeRecord* record);
  virtual bool GetDefaultMarquee(MarqueeRecord* record);
  virtual bool SetDefaultMarquee(const MarqueeRecord* record);

  // Slots 158-175: size lists, user settings and presets.
  virtual bool GetTargetSizeCount(uint32_t mode, uint32_t* count);
  virtual bool SetTargetSizeCount(uint32_t mode, uint32_t count);
  // Reading takes two steps: ask GetTargetSizeCount, provide an array of at least that many
  // entries, then pass the count here. Three stored sizes need an array of three. The count comes
  // out as uint32_t but goes in as int32_t, so a conversion lies between the calls. Source sizes,
  // user settings, presets and user filters are read the same way.
  virtual bool GetTargetSize(uint32_t mode, int32_t count, TargetSizeEntry* entries);
  virtual bool SetTargetSize(uint32_t mode, int32_t count, const TargetSizeEntry* entries);
  virtual bool GetSourceSizeCount(uint32_t mode, uint32_t* count);
  virtual bool SetSourceSizeCount(uint32_t mode, uint32_t count);
  virtual bool GetSourceSize(uint32_t mode, int32_t count, SourceSizeEntry* entries);
  virtual bool SetSourceSize(uint32_t mode, int32_t count, const SourceSizeEntry* entries);
  virtual bool GetUserSettingCount(uint32_t* count);
  virtual bool SetUserSettingCount(uint32_t count);
  virtual bool GetUserSetting(int32_t count, UserSettingEntry* entries, uint32_t* versions);
  // Takes a range of positions, where the size-list setters take just a count.
  virtual bool SetUserSetting(int32_t first, int32_t end, const UserSettingEntry* entries,
                              const uint32_t* versions);
  // Presets have getters for counts, marquees and settings but no setters, so callers can read
  // them through this class but not change them.
  virtual bool GetPresetMarqueeCount(uint32_t* count);
  virtual bool GetPresetMarquee(int32_t count, UserSettingEntry* entries, uint32_t unused);
  virtual bool GetPresetSettingCount(uint32_t* count);
  virtual bool GetPresetSetting(int32_t count, UserSettingEntry* entries, uint32_t* versions);
  virtual bool GetUserSettingMarquee(uint32_t fromPresets, uint32_t presetMarquee,
                                     const char* settingName, const char* marqueeName,
                                     MarqueeRecord* record);
  // Has no counterpart to the fromPresets argument of the getter, in keeping with presets being
  // read-only here.
  virtual bool SetUserSettingMarqueeByName(const char* settingName, const char* marqueeName,
                                           const MarqueeRecord* record);

  // Slots 176-201.
  virtual bool GetFormatShowUI(uint32_t kind, uint32_t* show);
  virtual bool SetDtrPreviewInfo(const DtrPreviewInfo* info);
  virtual bool GetDtrPreviewInfo(DtrPreviewInfo* info);
  virtual bool GetUserColorPalette(UserColorPalette* palette);
  virtual bool SetUserColorPalette(const UserColorPalette* palette);
  virtual LONG DeleteUserColorPalette();
  virtual bool GetOverSize(uint32_t* set);
  virtual bool SetOverSize();
  virtual bool GetVersionNumber(uint32_t* number);
  // Separate from SetFormatVersion, which has its own getter; the two numbers must not be mixed
  // up.
  virtual bool SetVersionNumber(uint32_t number);
  virtual bool GetDefaultHistogram(uint32_t* value);
  virtual bool SetDefaultHistogram(uint32_t value);
  virtual bool GetDefaultColorPalette(uint32_t* value);
  virtual bool SetDefaultColorPalette(uint32_t value);
  virtual bool GetDropOutShowPreview(uint32_t* flag);
  // Takes the address of the flag, unlike SetPreviewVisible, which takes the value. The const
  // means the caller's flag is not changed through it.
  virtual bool SetDropOutShowPreview(const uint32_t* flag);
  virtual bool GetColorEnhanceShowPreview(uint32_t* flag);
  virtual bool SetColorEnhanceShowPreview(const uint32_t* flag);
  virtual bool GetUserDropOutCount(uint32_t* count);
  virtual bool SetUserDropOutCount(uint32_t count);
  virtual bool GetUserDropOut(int32_t count, UserColorFilter* table);
  virtual bool SetUserDropOut(int32_t count, const UserColorFilter* table);
  virtual bool GetUserColorEnhanceCount(uint32_t* count);
  virtual bool SetUserColorEnhanceCount(uint32_t count);
  // Shares the UserColorFilter type with GetUserDropOut, so the compiler does not notice when a
  // table of one kind is handed to the functions of the other.
  virtual bool GetUserColorEnhance(int32_t count, UserColorFilter* table);
  virtual bool SetUserColorEnhance(int32_t count, const UserColorFilter* table);

  // Plain members that other folders call.
  bool GetFormatVersion(uint32_t* number);
  // The members from here on are not virtual. They take no slot and can be added or moved freely,
  // but a derived class cannot override them for calls made through a CRegistory pointer.
  bool SetFormatVersion(uint32_t number);
  bool GetBookSpine(uint32_t* set);
  bool SetBookSpine();
  bool GetAdfPlasticCard(uint32_t* set);
  bool SetAdfPlasticCard();
  bool NeedsFeederLeverAlert();
  bool SetFeederLeverCheck();

  /// Scrambles or unscrambles a PDF password in place with the file format's key.
  static bool ScramblePdfPassword(char* text, const char* key);
  /// The fixed key of the scrambled PDF passwords of the registry and the setting files.
  static const char* PdfPasswordKey();

  // The four default functions are static: they need no store and no key paths, so a record can be
  // filled before a store exists.
  static bool SetJpegDefaults(JpegOptions* options);
  static void SetTiffDefaults(TiffOptions* options);
  static bool SetPrintMatchJpegDefaults(PrintMatchJpegOptions* options);
  static bool SetPdfDefaults(PdfOptions* options);

  // The option readers and writers take no key or mode; the place is settled by the store, not by
  // the caller.
  bool ReadJpegOptions(JpegOptions* options);
  bool ReadTiffOptions(TiffOptions* options);
  bool ReadMultiTiffOptions(MultiTiffOptions* options);
  bool ReadPrintMatchJpegOptions(PrintMatchJpegOptions* options);
  bool ReadPdfOptions(PdfOptions* options);
  // The five writers return nothing, while the readers return a bool, so a caller that must know
  // what was stored has to read it back.
  void WriteJpegOptions(const JpegOptions* options);
  void WriteTiffOptions(const TiffOptions* options);
  void WriteMultiTiffOptions(const MultiTiffOptions* options);
  void WritePrintMatchJpegOptions(const PrintMatchJpegOptions* options);
  void WritePdfOptions(const PdfOptions* options);

  bool ReadMarqueeAdjustments(HKEY key, MarqueeAdjustments* adjustments);
  bool WriteMarqueeAdjustments(HKEY key, const MarqueeAdjustments* adjustments);

  /// Combined filter positions: built-in filters first, then user filters by name (id 65535).
  uint32_t FindDropOutIndex(int32_t id, const char* name);
  // Because built-in filters come first, adding one shifts the position of each user filter. Id
  // and name therefore identify a filter more lastingly than its position does.
  uint32_t FindColorEnhanceIndex(int32_t id, const char* name);

  static uint32_t FindListIndex(int32_t count, const OptionItem* list, uint32_t id);
  // Separate from FindListIndex because the items have another type, and stepping through an array
  // depends on the item's size. Here too the list must hold at least count items, and the unsigned
  // result can never signal a missing id by being negative.
  static uint32_t FindListIndex80(int32_t count, const ImageTypeItem* list, uint32_t id);

 protected:
  // Key operations; every one returns true on success and never leaves a key open for long.
  bool OpenKey(const RegistryKeyPath& key, const char* subkey, HKEY* out) const;
  // On success the caller owns the handle in out and must close it exactly once.
  bool OpenOrCreateKey(const RegistryKeyPath& key, const char* subkey, HKEY* out) const;
  // This form and the next take the path below the key in pieces, so callers need not join the
  // parts themselves.
  bool OpenOrCreateKey2(const RegistryKeyPath& key, const char* group, const char* subkey,
                        HKEY* out) const;
  bool OpenOrCreateKey3(const RegistryKeyPath& key, const char* group, const char* subkey,
                        const char* subsubkey, HKEY* out) const;
  // The registry's plain RegDeleteKey refuses a key that still has subkeys, so a group with nested
  // keys has to be removed as a tree.
  static bool DeleteKeyTree(HKEY root, const char* parent, const char* name);

  /// How a one-value getter found its number.
  enum class OneValue : uint8_t {
    // Three answers instead of a bool let a getter fail on a missing key and still succeed with a
    // preset default when only the number is missing.
    kNoKey,    // the key could not be opened (or, with create, made)
    kMissing,  // the key is there but not the number; value is left as it was
    kRead,
  };
  /// Opens a subkey (creating it when create is set) and reads one number from it.
  OneValue ReadOneDword(const RegistryKeyPath& key, const std::string& subkey, const char* name,
                        uint32_t* value, bool create = false) const;
  /// Opens or creates a subkey and writes one number. The answer is whether the key opened and
  /// closed again; the write's own answer is not part of it.
  bool WriteOneDword(const RegistryKeyPath& key, const std::string& subkey, const char* name,
                     uint32_t value) const;
  /// Whether the user's model key holds a "File Save" key, i.e. output settings were stored.
  bool HasStoredFileSave() const;

  /// The group key of a mode's size lists and default marquee; null for other codes.
  const char* ModeGroupName(uint32_t mode) const;
  /// Reads a mode's user size list, one key "<entry><n>" below "<group>\\<list>" for each entry:
  /// its name apart, the rest of its fields, then `finish` for each entry.
  template <typename Entry, typename Finish>
  bool ReadUserSizes(uint32_t mode, const char* list, const char* entry, int32_t count,
                     Entry* entries, std::span<const RegField> fields, Finish finish);
  /// Writes a mode's user size list, all fields of each entry.
  template <typename Entry>
  bool WriteUserSizes(uint32_t mode, const char* list, const char* entry, int32_t count,
                      const Entry* entries, std::span<const RegField> fields);
  bool IsForcedRun() const;

  RegistryKeyPath mainKey_{};    // the current user's model key
  RegistryKeyPath secondKey_{};  // the machine-wide model key, only read
  // Room for 35 characters and the terminator.
  char applicationName_[36]{};
  // Describes the File Save data as last seen under the current keys. Code that changes those keys
  // or that data by another way must see to it that this record is no longer taken as valid.
  FileSaveRecord fileSaveCache_{};
  // Starts false because a zeroed record cannot be told from a real one by its contents. Set it
  // only once the record is completely filled.
  bool fileSaveCacheValid_ = false;
};
