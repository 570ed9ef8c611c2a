// The settings store's view of the program: the run's launch state and command-line setting file,
// the strings, colour management, the scanner's model and sources, the output folders, the scan
// options' lists and values, and the preview's marquees.
#include "settings/store_host.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/error_box.h"
#include "imaging/colour/icm.h"
#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "preview/marquee/marq_ctl.h"
#include "scanning/scan_base.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "shell/command_line.h"
#include "shell/shared_objects.h"
#include "shell/ui.h"
#include "util/files.h"
#include "util/text.h"

namespace {
class ShellSettingsHost final : public SettingsHost {
 public:
  bool HasScanOptions() const override { return g_ScanInf != nullptr; }
  std::span<const OptionItem> List(SettingsList list) const override {
    if (!g_ScanInf) return {};
    const CScanBase& options = *g_ScanInf;
    switch (list) {
      case SettingsList::DocumentType:
        return ItemsOf(options.documentTypeList);
      case SettingsList::DocumentSource:
        return ItemsOf(options.documentSourceList);
      case SettingsList::FilmType:
        return ItemsOf(options.filmTypeList);
      case SettingsList::AutoExposure:
        return ItemsOf(options.autoExposureList);
      case SettingsList::Halftone:
        return ItemsOf(options.halftoneList);
      case SettingsList::ImageOption:
        return ItemsOf(options.imageOptionList);
      case SettingsList::Preference:
        return ItemsOf(options.preferenceList);
      case SettingsList::TextEnhanceLevel:
        return ItemsOf(options.textEnhanceList);
      case SettingsList::BlankPageSkipLevel:
        return ItemsOf(options.blankPageSkipList);
      case SettingsList::Modes:
        return ItemsOf(options.modeList);
    }
    return {};
  }
  std::span<const ImageTypeItem> ImageTypes() const override {
    return g_ScanInf ? ItemsOf(g_ScanInf->imageTypeList) : std::span<const ImageTypeItem>{};
  }
  std::span<const ValueItem> Units() const override {
    return g_ScanInf ? ItemsOf(g_ScanInf->unitsList) : std::span<const ValueItem>{};
  }
  std::span<const ColorChoiceItem> BuiltInFilters(FilterKind kind) const override {
    if (!g_ScanInf) return {};
    const ColorChoiceList& list =
        kind == FilterKind::DropOut ? g_ScanInf->dropOutChoices : g_ScanInf->colorEnhanceChoices;
    if (!list.items || list.count <= 0) return {};
    return std::span<const ColorChoiceItem>(list.items, static_cast<size_t>(list.count));
  }
  std::span<const UserColorFilter> UserFilters(FilterKind kind) const override {
    if (!g_ScanInf) return {};
    const UserFilterTable& table =
        kind == FilterKind::DropOut ? g_ScanInf->userDropOuts : g_ScanInf->userColorEnhances;
    if (!table.records) return {};
    return std::span<const UserColorFilter>(table.records, table.count);
  }
  // The sources the scanner corrects skew for (slot 149), not the source kind of slot 30.
  uint32_t ScanSourceKind() const override {
    return g_ScanInf ? g_ScanInf->GetScanSourceKind() : 0;
  }
  bool ReadAutoSizeAnswer(uint8_t& answer) override {
    return g_ScannerIF && g_ScannerIF->AutoDocumentSize(kIifList, &answer);
  }
  // Slot 126 both read and set, as the scan options found at start.
  bool CanSetFlatbedOption() override { return g_ScanInf && g_ScanInf->flatbedFlag != 0; }
  bool HasFeederOption() override {
    uint32_t value = 0;
    return g_ScannerIF && g_ScannerIF->Capability165(kIifList, &value);
  }

  uint32_t CurrentModeCode() const override {
    return g_UI ? static_cast<uint32_t>(g_UI->GetMode()) : 0;
  }

  bool HasScanner() const override { return g_ScannerIF != nullptr; }
  bool ModelId(uint16_t& model) override {
    uint32_t value = 0;
    if (!g_ScannerIF || !g_ScannerIF->GetModelId(kIifList, &value)) return false;
    model = static_cast<uint16_t>(value);
    return true;
  }
  bool SourceList(std::vector<uint32_t>& sources) override {
    HGLOBAL list = nullptr;
    if (!g_ScannerIF || !g_ScannerIF->DocumentSource(kIifList, reinterpret_cast<IifValue>(&list)))
      return false;
    GlobalBlock block(list);
    LockedGlobal<uint32_t> words(block.Get());
    // A count, the current and the default position, then the values.
    if (!words || block.Size() < 3 * sizeof(uint32_t)) return false;
    uint32_t count = words.Data()[0];
    if (block.Size() < (3 + static_cast<size_t>(count)) * sizeof(uint32_t)) return false;
    sources.assign(words.Data() + 3, words.Data() + 3 + count);
    return true;
  }
  bool SetSource(uint32_t source) override {
    return g_ScannerIF && g_ScannerIF->DocumentSource(kIifSet, source);
  }

  std::string ResourceString(uint32_t id) const override {
    char text[256] = {};
    LoadResString(id, text, sizeof text);
    return text;
  }
  bool HasColorManagement() const override { return g_ICM && g_ICM->IsLoaded(); }
  std::string ScreenProfileName() const override {
    char name[MAX_PATH] = {};
    if (!g_ICM || !g_ICM->GetScreenProfileName(name)) return {};
    return std::string(FieldText(name));
  }
  bool IsPdfLaunch() const override { return g_UI && g_UI->IsPdfLaunch(); }
  uint32_t LaunchKind() const override { return g_UI ? g_UI->GetLaunchKind() : kLaunchPlain; }
  void SetLaunchKind(uint32_t kind) override {
    if (g_UI) g_UI->SetLaunchKind(kind);
  }
  // A host that opens the user interface with the last argument of Open set to 1, and a command
  // line with a setting file, both force office mode.
  bool IsForcedOffice() const override {
    return g_UI && (g_UI->PdfLaunchByte() == 1 || g_UI->IsCommandLineJob());
  }
  SettingFileOption CommandLineSettingFile() const override {
    SettingFileOption option;
    const StandAloneOptions* options = g_StandAloneOptions;
    if (!options) return option;
    if (options->settingFileGiven) {
      option.useFile = true;
      option.createIfNew = true;
      option.path = std::string(FieldText(options->settingFile));
    } else if (options->jobFileGiven) {
      option.useFile = true;
      option.path = std::string(FieldText(options->jobFile));
    }
    return option;
  }
  void NoteSettingFileExisted() override {
    if (g_StandAloneOptions) g_StandAloneOptions->keepSettingFile = 1;
  }
  bool ValidateOutputFolder(uint32_t mode, char* path, uint32_t& value) override {
    return ValidateOutputFolderOfRun(mode, path, &value);
  }
  bool IsRemoteFolder(const char* path) const override { return ::IsRemoteFolder(path); }

  // The scan options' remaining answers.
  std::span<const ValueItem> QuietModes() const override {
    return g_ScanInf ? ItemsOf(g_ScanInf->list5402) : std::span<const ValueItem>{};
  }
  bool SetUserFilters(FilterKind kind, std::span<const UserColorFilter> filters) override {
    if (!g_ScanInf) return false;
    UserFilterTable& table =
        kind == FilterKind::DropOut ? g_ScanInf->userDropOuts : g_ScanInf->userColorEnhances;
    if (!table.records) return false;
    size_t count = std::min<size_t>(filters.size(), kUserFilterStored);
    std::copy_n(filters.begin(), count, table.records);
    table.count = static_cast<uint32_t>(count);
    return true;
  }
  // The mode block: a count, the current position, a further word, then the values.
  bool DemandedMode(uint32_t& value) const override {
    value = 0;
    if (!g_ScanInf || !g_ScanInf->modeListAnswer.block) return false;
    HGLOBAL block = g_ScanInf->modeListAnswer.block;
    LockedGlobal<uint32_t> words(block);
    if (!words || GlobalSize(block) < 3 * sizeof(uint32_t)) return false;
    // The current position may point one past the values, at a current value of 0 (nothing
    // demanded) that no list entry holds; the block's size bounds the read.
    uint32_t count = words.Data()[0];
    uint32_t current = words.Data()[1];
    if (current <= count && GlobalSize(block) >= (4 + static_cast<size_t>(current)) * 4)
      value = words.Data()[3 + current];
    return true;
  }
  bool HasCompressionTransfer() const override {
    return g_ScanInf && g_ScanInf->HasCompressionTransfer();
  }
  int16_t CurrentExposureLevel() const override {
    uint32_t level = 4;
    if (!g_ScanInf || !static_cast<CScanInf*>(g_ScanInf)->GetCapability103(&level)) return 4;
    return static_cast<int16_t>(level);
  }
  uint32_t FindTargetSizeByName(const char* name) const override {
    if (!g_ScanInf || !name) return 0;
    TargetSizeEntry entry{};
    lstrcpynA(entry.name, name, sizeof entry.name);
    return static_cast<uint32_t>(g_ScanInf->FindTargetSizeByName(entry));
  }
  bool FindSourceSizeById(uint16_t id, SourceSizeEntry& entry) const override {
    uint16_t index = 0;
    if (!g_ScanInf || !g_ScanInf->FindSourceSizeById(id, &index)) return false;
    entry = g_ScanInf->sourceSizes.items[index];
    return true;
  }
  bool AddUserSourceSize(const SourceSizeEntry& entry) override {
    if (!g_ScanInf) return false;
    OptionList<SourceSizeEntry>& sizes = g_ScanInf->userSourceSizes;
    if (!sizes.items || sizes.count < 0 || sizes.count >= CScanBase::kUserSizeRoom) return false;
    sizes.items[sizes.count++] = entry;
    return true;
  }
  bool MaxScanArea(uint32_t documentType, uint32_t source, uint32_t filmType, double& width,
                   double& height) const override {
    const double* area =
        g_ScanInf ? g_ScanInf->GetMaxScanArea(documentType, source, filmType) : nullptr;
    if (!area) return false;
    width = area[0];
    height = area[1];
    return true;
  }
  bool DefaultMarqueeAde() const override {
    uint16_t value = 0;
    uint32_t on = 0;
    return g_ScanInf && static_cast<CScanInf*>(g_ScanInf)->GetDefaultMarqueeValue(&value, &on) &&
           on == 1;
  }

  // The scanner's gamma is the current value of its range; the over-scan range is inches.
  bool ScannerGamma(double& gamma) override {
    RangeRecord range{};
    if (!g_ScannerIF || !g_ScannerIF->Gamma(kIifList, &range)) return false;
    gamma = range.current;
    return true;
  }
  bool OverScanRange(double& low, double& high) override {
    RangeRecord range{};
    if (!g_ScannerIF || !g_ScannerIF->OverScanMargin(kIifList, &range.minimum)) return false;
    low = range.minimum;
    high = range.maximum;
    return true;
  }

  // The store speaks while the user interface opens, before any mode dialog exists: its boxes
  // belong to the host's window.
  void ShowMessage(uint32_t id, uint32_t style) override {
    MessageBoxById(g_UI ? g_UI->GetParentWindow() : nullptr, id, 0, style);
  }

  // The marquee control: the list in index order, the whole-image record that is current while
  // the list is empty, and the preview's rotation in degrees.
  uint32_t MarqueeCount(CMarqCtl* marquees) const override {
    return marquees ? marquees->GetMarqueeCount() : 0;
  }
  const MarqueeRecord* MarqueeAt(CMarqCtl* marquees, uint32_t index) const override {
    return marquees ? marquees->FindByIndex(index) : nullptr;
  }
  const MarqueeRecord* WorkingMarquee(CMarqCtl* marquees) const override {
    return marquees ? &marquees->DefaultRecord : nullptr;
  }
  int32_t PreviewRotation(CMarqCtl* marquees) const override {
    return marquees ? static_cast<int32_t>(marquees->Rotation) : 0;
  }
};

ShellSettingsHost g_ShellSettingsHost;
}  // namespace

void ConnectSettingsHost(bool connect) {
  SetSettingsHost(connect ? &g_ShellSettingsHost : nullptr);
}
