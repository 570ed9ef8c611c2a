// The registry store's keys, its environment values, window positions and markers.

#include "settings/registry/registory.h"

#include <cstdio>
#include <cstring>

#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "records/codes.h"
#include "settings/registry/registry_values.h"
#include "settings/store_host.h"

namespace {

// Reads and writes small settings through the Windows registry, one short key open per call.
// SetKeys has to supply a root and path first, because OpenKey and OpenOrCreateKey refuse a key
// with no root; the stand-alone values and the install path use fixed keys instead. Getters
// generally put defaults in the caller's outputs, then overlay what they find, so outputs can
// change even when the result is false. Setters create keys under HKEY_CURRENT_USER alone. Window
// positions share one macro driven by a table of rows, and the start mode combines the scanner's
// demand, the offered modes and the stored value.
constexpr char kStandAloneKey[] = "Software\\ORVEX\\ORVEX Scan\\Stand Alone";
constexpr char kLumoraDeskKey[] = "Software\\ORVEX\\Lumora Suite\\Lumora Desk";
constexpr char kEnvironment[] = "Environment";

// Adds the separator only when both parts have text: "A" and "B" give "A\B", an empty or null path
// with "B" gives "B", and "A" with an empty or null subkey gives "A". The last case lets callers
// address the base key itself.
std::string JoinPath(const char* path, const char* subkey) {
  std::string full = path ? path : "";
  if (subkey && *subkey) {
    if (!full.empty()) full += '\\';
    full += subkey;
  }
  return full;
}

/// Which values decide a position getter's and setter's result.
enum class Rule : uint8_t { Either, XOnly, YOnly, Key, Both };

// One row serves both the getter and the setter of a window, so the two agree on value names.
// Changing base makes positions already stored under the old name unreachable.
struct PositionRow {
  const char* base;  // followed by " X" and " Y"
  int32_t x, y;      // defaults
  // The two rules are separate because reading and writing the same window may count different
  // values as success.
  Rule get, set;
};

constexpr PositionRow kFullAuto{"FullAuto Position", 10, 10, Rule::Either, Rule::Either};
// Two getter and setter pairs share this row, and GetProfessionalPlacement and
// SetProfessionalPlacement spell out the same value names, so all of them move one stored
// position. Change the names in every place together.
constexpr PositionRow kMainWindow{"Main Window Position", 10, 10, Rule::Either, Rule::Either};
constexpr PositionRow kImageAdjustment{"Image Adjustment Position", 10, 10, Rule::XOnly,
                                       Rule::XOnly};
constexpr PositionRow kLevelAdjustment{"Level Adjustment Position", 50, 50, Rule::Either,
                                       Rule::Either};
constexpr PositionRow kToneCorrection{"Tone Correction Position", 100, 50, Rule::Either,
                                      Rule::Either};
constexpr PositionRow kImageControl{"Image Control Position", 150, 50, Rule::Either, Rule::Either};
// With only X stored, the getter fills in *x, leaves *y at 50 and returns false, since Y decides.
// The setter succeeds if either write does.
constexpr PositionRow kColorPalette{"Color Palette Control Position", 200, 50, Rule::YOnly,
                                    Rule::Either};
constexpr PositionRow kConfiguration{"Configuration Position", 150, 50, Rule::Either, Rule::Either};
constexpr PositionRow kTargetSize{"Target Size Position", 150, 50, Rule::Either, Rule::Either};
// Rule::Key on the getter makes an opened key enough: with neither value stored the caller gets
// 10, 10 and true.
constexpr PositionRow kDensitometer{"Densitometer Position", 10, 10, Rule::Key, Rule::YOnly};
constexpr PositionRow kFocus{"Focus Position", 10, 10, Rule::Key, Rule::Either};
constexpr PositionRow kFileSave{"File Save Position", 10, 10, Rule::Key, Rule::Key};
constexpr PositionRow kSourceSize{"Source Size Position", 150, 50, Rule::Either, Rule::Either};
// Both values must be present or written here. If only X is stored, *x takes it, *y stays 0 and
// the getter returns false.
constexpr PositionRow kFileName{"File Name Position", 0, 0, Rule::Both, Rule::Both};
constexpr PositionRow kPdfNavigation{"PDF Navigation Position", 10, 10, Rule::Either, Rule::Either};
constexpr PositionRow kPdfSetting{"PDF Setting Position", 10, 10, Rule::Either, Rule::Either};
constexpr PositionRow kDropout{"Dropout Position", 10, 10, Rule::Key, Rule::Either};
constexpr PositionRow kColorEnhance{"Color Enhance Position", 10, 10, Rule::Key, Rule::Either};

// Turns the separate outcomes for X and Y into one result. Both the getters and WritePositionImpl
// pass key as true, since they return earlier when the key did not open, so Rule::Key amounts to
// success at this point.
bool Decide(Rule rule, bool key, bool x, bool y) {
  switch (rule) {
    case Rule::Either:
      return x || y;
    case Rule::XOnly:
      return x;
    case Rule::YOnly:
      return y;
    case Rule::Key:
      return key;
    case Rule::Both:
      return x && y;
  }
  return false;
}

}  // namespace

// The application name becomes the value name for the per-application markers. Null keys are
// accepted and leave both key paths as they were initialised; SetKeys can supply them later.
CRegistory::CRegistory(RegistryKeyPath** keys, const char* applicationName) {
  if (applicationName) CopyBounded(applicationName_, applicationName);
  SetKeys(keys);
  std::memset(&fileSaveCache_, 0, sizeof fileSaveCache_);
  fileSaveCacheValid_ = false;
}

CRegistory::~CRegistory() = default;

// Expects an array of two pointers, with the second key at index 0 and the main key at index 1. A
// null array or a null entry leaves the matching key as it was, so one key can be replaced without
// the other.
void CRegistory::SetKeys(RegistryKeyPath** keys) {
  if (!keys) return;
  if (keys[0]) {
    CopyBounded(secondKey_.path, FieldText(keys[0]->path));
    secondKey_.root = keys[0]->root;
  }
  if (keys[1]) {
    CopyBounded(mainKey_.path, FieldText(keys[1]->path));
    mainKey_.root = keys[1]->root;
  }
}

// Opens without creating, so a getter that uses it leaves no empty key behind. On success the
// caller owns the handle in out.
bool CRegistory::OpenKey(const RegistryKeyPath& key, const char* subkey, HKEY* out) const {
  if (!key.root || !out) return false;
  std::string path = JoinPath(key.path, subkey);
  // The limit covers the joined path, not just the base: a base of 250 characters with the 11 of
  // "Environment" and a separator makes 262 and is refused before the registry is asked.
  if (path.size() >= 260) return false;
  // Full access is asked for under the user's own hive. Other roots, such as HKEY_LOCAL_MACHINE,
  // normally refuse writes to an ordinary user, so asking for more than read access there would
  // make the open itself fail.
  REGSAM access = key.root == HKEY_CURRENT_USER ? KEY_ALL_ACCESS : KEY_READ;
  return RegOpenKeyExA(key.root, path.c_str(), 0, access, out) == ERROR_SUCCESS;
}

// Refuses every root but HKEY_CURRENT_USER, even for a key that already exists. Setters built on
// it therefore return false when the main key lies under another root, while the plain getters can
// still read there.
bool CRegistory::OpenOrCreateKey(const RegistryKeyPath& key, const char* subkey, HKEY* out) const {
  if (!key.root || !out || key.root != HKEY_CURRENT_USER) return false;
  std::string path = JoinPath(key.path, subkey);
  if (path.size() >= 260) return false;
  if (RegOpenKeyExA(key.root, path.c_str(), 0, KEY_ALL_ACCESS, out) == ERROR_SUCCESS) return true;
  return RegCreateKeyExA(key.root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, out,
                         nullptr) == ERROR_SUCCESS;
}

// Makes the group level first, then the subkey under it. If the group cannot be opened or made,
// the subkey is not tried.
bool CRegistory::OpenOrCreateKey2(const RegistryKeyPath& key, const char* group, const char* subkey,
                                  HKEY* out) const {
  UniqueHKey groupKey;
  if (!OpenOrCreateKey(key, group, groupKey.Receive())) return false;
  groupKey.Reset();  // made only so that its subkey can be
  // The joined string is a temporary that lives until the end of this full expression, so c_str()
  // stays valid for the whole call.
  return OpenOrCreateKey(key, JoinPath(group, subkey).c_str(), out);
}

// Builds on OpenOrCreateKey2 for the upper levels. For "A", "B" and "C" it opens or makes A, then
// A\B, then A\B\C below the key's path, and hands out just the last handle.
bool CRegistory::OpenOrCreateKey3(const RegistryKeyPath& key, const char* group, const char* subkey,
                                  const char* subsubkey, HKEY* out) const {
  UniqueHKey levelKey;
  if (!OpenOrCreateKey2(key, group, subkey, levelKey.Receive())) return false;
  levelKey.Reset();
  return OpenOrCreateKey(key, JoinPath(JoinPath(group, subkey).c_str(), subsubkey).c_str(), out);
}

// Deletes depth first, because RegDeleteKeyA refuses a key that still has subkeys. A child that
// cannot be deleted does not stop the others, but its parents then remain and the result is false
// all the way up.
bool CRegistory::DeleteKeyTree(HKEY root, const char* parent, const char* name) {
  std::string path = JoinPath(parent, name);
  UniqueHKey key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS) return false;
  DWORD index = 0;
  for (;;) {
    char sub[260];
    // RegEnumKeyExA overwrites length with the size of the name it returned, so the full buffer
    // size has to be set again on each pass.
    DWORD length = sizeof sub;
    if (RegEnumKeyExA(key.Get(), index, sub, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    // A deleted child shifts the later ones down, so the index stays put and moves on only past a
    // child that survived. With A, B and C where B resists: A goes at index 0, B then sits at 0
    // and fails, and C goes at index 1. Advancing after each success would skip children.
    if (!DeleteKeyTree(root, path.c_str(), sub)) ++index;
  }
  DWORD subkeys = 0;
  if (RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return false;
  // The handle is closed before the delete, as Windows keeps a deleted key until its last open
  // handle is closed, and the parent would still count it as present.
  key.Reset();
  if (subkeys != 0) return false;
  UniqueHKey parentKey;
  if (RegOpenKeyExA(root, parent, 0, KEY_ALL_ACCESS, parentKey.Receive()) != ERROR_SUCCESS)
    return false;
  return RegDeleteKeyA(parentKey.Get(), name) == ERROR_SUCCESS;
}

// Separates a key that did not open from a value that is missing. *value is written only for
// kRead, so a default set by the caller survives the other two results. With create set, reading
// can itself make the key.
CRegistory::OneValue CRegistory::ReadOneDword(const RegistryKeyPath& key, const std::string& subkey,
                                              const char* name, uint32_t* value,
                                              bool create) const {
  UniqueHKey opened;
  bool open = create ? OpenOrCreateKey(key, subkey.c_str(), opened.Receive())
                     : OpenKey(key, subkey.c_str(), opened.Receive());
  if (!open) return OneValue::kNoKey;
  DWORD read = 0;
  if (!ReadDword(opened.Get(), name, &read)) return OneValue::kMissing;
  *value = read;
  return OneValue::kRead;
}

bool CRegistory::WriteOneDword(const RegistryKeyPath& key, const std::string& subkey,
                               const char* name, uint32_t value) const {
  UniqueHKey opened;
  if (!OpenOrCreateKey(key, subkey.c_str(), opened.Receive())) return false;
  WriteDword(opened.Get(), name, value);
  return CloseKey(opened);
}

// Gives the position of the first entry with this id. Zero also stands for an id that was not
// found, a null list and an empty one, so a caller cannot tell those from a match on the first
// entry.
uint32_t CRegistory::FindListIndex(int32_t count, const OptionItem* list, uint32_t id) {
  if (!list || count < 1) return 0;
  for (int32_t i = 0; i < count; ++i) {
    if (list[i].id == id) return static_cast<uint32_t>(i);
  }
  return 0;
}

// The same search and the same fallback to 0 as FindListIndex, over the other entry type.
uint32_t CRegistory::FindListIndex80(int32_t count, const ImageTypeItem* list, uint32_t id) {
  if (!list || count < 1) return 0;
  for (int32_t i = 0; i < count; ++i) {
    if (list[i].id == id) return static_cast<uint32_t>(i);
  }
  return 0;
}

// Names the subkey group for a mode. The result is a string literal, so it must not be freed, and
// it is null for a mode without a group, which callers have to test before building a path.
const char* CRegistory::ModeGroupName(uint32_t mode) const {
  switch (mode) {
    case kModeProfessional:
      return "Professional";
    case kModeHome:
      return "Home";
    case kModeFullAuto:
      return "Full Auto";
    case kModeOffice:
      // The host is asked on every call, so the same mode leads to a different group, and so to
      // separate settings, when the launch came from the PDF side.
      return GetSettingsHost().IsPdfLaunch() ? "PdfNaviSetting" : "Office";
    default:
      return nullptr;
  }
}

bool CRegistory::IsForcedRun() const { return GetSettingsHost().IsForcedOffice(); }

// Markers.

namespace {

// The key is opened by the caller in a statement of its own: opened as an argument beside the
// key, it could be read before it was opened, and the marker would never be found.
bool MarkerGet(bool opened, const UniqueHKey& key, const char* name, uint32_t* set) {
  *set = 0;
  if (!opened) return false;
  // Presence is the marker and the data is not looked at: a value holding 0 counts as set. The
  // result tells whether the key opened, so a missing marker in an open key gives true with *set
  // at 0.
  if (ValueExists(key.Get(), name)) *set = 1;
  return true;
}

}  // namespace

bool CRegistory::HasApplicationMarker(uint32_t* set) {
  if (!set) return false;
  UniqueHKey key;
  bool opened = OpenKey(mainKey_, kEnvironment, key.Receive());
  return MarkerGet(opened, key, applicationName_, set);
}

bool CRegistory::SetApplicationMarker() {
  UniqueHKey key;
  if (!OpenOrCreateKey(mainKey_, kEnvironment, key.Receive())) return false;
  WriteDword(key.Get(), applicationName_, 1);
  return true;
}

// Group and Sub must be string literals, since the path is made by joining adjacent literals at
// compile time; kEnvironment would not work here. The marker's value name is the application's
// name, so each application has its own marker in a shared key. The getter only opens, while the
// setter makes both levels.
#define VK_SUB_MARKER(Getter, Setter, Group, Sub)                             \
  bool CRegistory::Getter(uint32_t* set) {                                    \
    if (!set) return false;                                                   \
    UniqueHKey key;                                                           \
    bool opened = OpenKey(mainKey_, Group "\\" Sub, key.Receive());           \
    return MarkerGet(opened, key, applicationName_, set);                     \
  }                                                                           \
  bool CRegistory::Setter() {                                                 \
    UniqueHKey key;                                                           \
    if (!OpenOrCreateKey2(mainKey_, Group, Sub, key.Receive())) return false; \
    return WriteDword(key.Get(), applicationName_, 1);                        \
  }

// Expands to GetAdf, which looks in "Environment\ADF", and SetAdf, which creates that key if
// needed and writes 1 under the application's name.
VK_SUB_MARKER(GetAdf, SetAdf, "Environment", "ADF")
VK_SUB_MARKER(GetHifiColor, SetHifiColor, "Environment", "Hifi Color")
VK_SUB_MARKER(GetMultiImage, SetMultiImage, "Environment", "Multi Image")
VK_SUB_MARKER(GetHomeResolution, SetHomeResolution, "Home", "Resolution")
#undef VK_SUB_MARKER

#define VK_ENV_MARKER(Getter, Setter, Name)                                    \
  bool CRegistory::Getter(uint32_t* set) {                                     \
    if (!set) return false;                                                    \
    UniqueHKey key;                                                            \
    bool opened = OpenKey(mainKey_, kEnvironment, key.Receive());              \
    return MarkerGet(opened, key, Name, set);                                  \
  }                                                                            \
  bool CRegistory::Setter() {                                                  \
    UniqueHKey key;                                                            \
    if (!OpenOrCreateKey(mainKey_, kEnvironment, key.Receive())) return false; \
    return WriteDword(key.Get(), Name, 1);                                     \
  }

VK_ENV_MARKER(GetOverSize, SetOverSize, "OverSize")
VK_ENV_MARKER(GetBookSpine, SetBookSpine, "Book Spine")
VK_ENV_MARKER(GetAdfPlasticCard, SetAdfPlasticCard, "ADF Plastic Card")
#undef VK_ENV_MARKER

bool CRegistory::NeedsFeederLeverAlert() {
  UniqueHKey key;
  // The sense is the reverse of the markers: a missing key or value means that the alert is still
  // due. SetFeederLeverCheck writes the value that ends it, and its data does not matter here.
  if (!OpenKey(mainKey_, "Office", key.Receive())) return true;
  return !ValueExists(key.Get(), "FeederLever CheckBox Status");
}

bool CRegistory::SetFeederLeverCheck() {
  UniqueHKey key;
  if (!OpenOrCreateKey(mainKey_, "Office", key.Receive())) return false;
  return WriteDword(key.Get(), "FeederLever CheckBox Status", 1);
}

// Window positions.

namespace {

std::string Name(const char* base, const char* axis) { return std::string(base) + axis; }

}  // namespace

namespace {

// Tries both writes even if the first fails and reports each outcome through wx and wy, so that
// Decide can apply the row's rule.
bool WritePositionValues(HKEY key, const PositionRow& row, LONG left, LONG top, bool& wx,
                         bool& wy) {
  // Edges may be negative on a monitor left of or above the primary one. A left edge of -8 is
  // stored as 4294967288, and the getter's cast to int32_t turns it back into -8.
  wx = WriteDword(key, Name(row.base, " X").c_str(), static_cast<DWORD>(left));
  wy = WriteDword(key, Name(row.base, " Y").c_str(), static_cast<DWORD>(top));
  return true;
}

}  // namespace

// Writes a window's left and top edges under a row's names by the row's rule.
static bool WritePositionImpl(bool opened, HKEY key, const PositionRow& row, RECT rect,
                              HWND window) {
  if (!opened) return false;
  // Rows are recognised by address, so row must stay a reference to the constant itself; a copy
  // would miss both special cases.
  if (&row == &kImageAdjustment) {
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    // This window has to start within the primary screen's width, borders included. On a 1920 by
    // 1080 screen, left -5 writes nothing and returns false. Left 100 with top -5 writes X, keeps
    // the stored Y and returns true. This branch returns by itself, so the row's set rule is not
    // consulted.
    if (rect.left < 0 || rect.left > width) return false;
    if (!WriteDword(key, Name(row.base, " X").c_str(), static_cast<DWORD>(rect.left))) return false;
    if (rect.top >= 0 && rect.top <= height)
      WriteDword(key, Name(row.base, " Y").c_str(), static_cast<DWORD>(rect.top));
    return true;
  }
  if (&row == &kColorPalette) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    // The normal position is where the window returns when restored, so a minimised or maximised
    // palette does not store its temporary place. If the call fails, the rectangle from
    // GetWindowRect is used.
    if (GetWindowPlacement(window, &placement)) {
      rect.left = placement.rcNormalPosition.left;
      rect.top = placement.rcNormalPosition.top;
    }
  }
  bool wx = false, wy = false;
  WritePositionValues(key, row, rect.left, rect.top, wx, wy);
  return Decide(row.set, true, wx, wy);
}

// The getter sets the row's defaults before opening the key, so the caller has usable numbers even
// on false. For kLevelAdjustment with only Y stored as 200, the caller gets 50, 200 and true.
// Under Rule::XOnly a missing X also skips Y, so the defaults stay together as a pair. The setter
// measures the window before opening the key, so a bad window creates nothing.
#define VK_POSITION(Getter, Setter, Row)                                  \
  bool CRegistory::Getter(int32_t* x, int32_t* y) {                       \
    if (!x || !y) return false;                                           \
    *x = (Row).x;                                                         \
    *y = (Row).y;                                                         \
    UniqueHKey key;                                                       \
    if (!OpenKey(mainKey_, kEnvironment, key.Receive())) return false;    \
    DWORD vx = 0, vy = 0;                                                 \
    bool gx = ReadDword(key.Get(), Name((Row).base, " X").c_str(), &vx);  \
    bool gy = ((Row).get != Rule::XOnly || gx) &&                         \
              ReadDword(key.Get(), Name((Row).base, " Y").c_str(), &vy);  \
    if (gx) *x = static_cast<int32_t>(vx);                                \
    if (gy) *y = static_cast<int32_t>(vy);                                \
    return Decide((Row).get, true, gx, gy);                               \
  }                                                                       \
  bool CRegistory::Setter(HWND window) {                                  \
    RECT rect{};                                                          \
    if (!window || !GetWindowRect(window, &rect)) return false;           \
    UniqueHKey key;                                                       \
    bool opened = OpenOrCreateKey(mainKey_, kEnvironment, key.Receive()); \
    return WritePositionImpl(opened, key.Get(), Row, rect, window);       \
  }

VK_POSITION(GetFullAutoPosition, SetFullAutoPosition, kFullAuto)
VK_POSITION(GetMainWindowPosition, SetMainWindowPosition, kMainWindow)
VK_POSITION(GetMainWindowPosition2, SetMainWindowPosition2, kMainWindow)
VK_POSITION(GetImageAdjustmentPosition, SetImageAdjustmentPosition, kImageAdjustment)
VK_POSITION(GetLevelAdjustmentPosition, SetLevelAdjustmentPosition, kLevelAdjustment)
VK_POSITION(GetToneCorrectionPosition, SetToneCorrectionPosition, kToneCorrection)
VK_POSITION(GetImageControlPosition, SetImageControlPosition, kImageControl)
VK_POSITION(GetColorPalettePosition, SetColorPalettePosition, kColorPalette)
VK_POSITION(GetConfigurationPosition, SetConfigurationPosition, kConfiguration)
VK_POSITION(GetTargetSizePosition, SetTargetSizePosition, kTargetSize)
VK_POSITION(GetDensitometerPosition, SetDensitometerPosition, kDensitometer)
VK_POSITION(GetFocusPosition, SetFocusPosition, kFocus)
VK_POSITION(GetFileSavePosition, SetFileSavePosition, kFileSave)
VK_POSITION(GetSourceSizePosition, SetSourceSizePosition, kSourceSize)
VK_POSITION(GetFileNamePosition, SetFileNamePosition, kFileName)
VK_POSITION(GetPdfNavigationPosition, SetPdfNavigationPosition, kPdfNavigation)
VK_POSITION(GetPdfSettingPosition, SetPdfSettingPosition, kPdfSetting)
VK_POSITION(GetDropoutPosition, SetDropoutPosition, kDropout)
VK_POSITION(GetColorEnhancePosition, SetColorEnhancePosition, kColorEnhance)
#undef VK_POSITION

bool CRegistory::GetProfessionalPlacement(RECT* rect) {
  if (!rect) return false;
  *rect = RECT{10, 10, 0, 0};
  UniqueHKey key;
  if (!OpenKey(mainKey_, kEnvironment, key.Receive())) return false;
  DWORD v = 0;
  int read = 0;
  // The comma operator keeps the assignment and the count under the same if, so read counts just
  // the values found.
  if (ReadDword(key.Get(), "Main Window Position X", &v)) rect->left = static_cast<LONG>(v), ++read;
  if (ReadDword(key.Get(), "Main Window Position Y", &v)) rect->top = static_cast<LONG>(v), ++read;
  DWORD cx = 0, cy = 0;
  if (ReadDword(key.Get(), "Professional Size CX", &cx)) ++read;
  if (ReadDword(key.Get(), "Professional Size CY", &cy)) ++read;
  // The edges are rebuilt from the size: X 100 and CX 800 give right 900. With no stored size cx
  // is 0 and right equals left, so an empty rectangle tells the caller that there was no size.
  // This has to follow the reads of left and top.
  rect->right = rect->left + static_cast<LONG>(cx);
  rect->bottom = rect->top + static_cast<LONG>(cy);
  return read > 0;
}

bool CRegistory::SetProfessionalPlacement(HWND window) {
  RECT r{};
  if (!window || !GetWindowRect(window, &r)) return false;
  UniqueHKey key;
  if (!OpenOrCreateKey(mainKey_, kEnvironment, key.Receive())) return false;
  bool a = WriteDword(key.Get(), "Main Window Position X", static_cast<DWORD>(r.left));
  bool b = WriteDword(key.Get(), "Main Window Position Y", static_cast<DWORD>(r.top));
  // The width is stored, not the right edge, to match the getter's sum: edges 100 and 900 store
  // 800.
  bool c = WriteDword(key.Get(), "Professional Size CX", static_cast<DWORD>(r.right - r.left));
  bool d = WriteDword(key.Get(), "Professional Size CY", static_cast<DWORD>(r.bottom - r.top));
  return a || b || c || d;
}

// All four outputs start at 10, and each stored value replaces its own. X is read but does not
// count towards the result, which reflects the top edge and the two sizes.
bool CRegistory::GetPreviewPlacement(int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
  if (!x || !y || !width || !height) return false;
  *x = *y = *width = *height = 10;
  UniqueHKey key;
  if (!OpenKey(mainKey_, kEnvironment, key.Receive())) return false;
  DWORD v = 0;
  if (ReadDword(key.Get(), "Preview Position X", &v)) *x = static_cast<int32_t>(v);
  bool read = false;
  if (ReadDword(key.Get(), "Preview Position Y", &v)) *y = static_cast<int32_t>(v), read = true;
  if (ReadDword(key.Get(), "Preview Window Size CX", &v))
    *width = static_cast<int32_t>(v), read = true;
  if (ReadDword(key.Get(), "Preview Window Size CY", &v))
    *height = static_cast<int32_t>(v), read = true;
  return read;
}

bool CRegistory::SetPreviewPlacement(HWND window) {
  RECT r{};
  if (!window || !GetWindowRect(window, &r)) return false;
  UniqueHKey key;
  if (!OpenOrCreateKey(mainKey_, kEnvironment, key.Receive())) return false;
  bool a = WriteDword(key.Get(), "Preview Position X", static_cast<DWORD>(r.left));
  bool b = WriteDword(key.Get(), "Preview Position Y", static_cast<DWORD>(r.top));
  bool c = WriteDword(key.Get(), "Preview Window Size CX", static_cast<DWORD>(r.right - r.left));
  bool d = WriteDword(key.Get(), "Preview Window Size CY", static_cast<DWORD>(r.bottom - r.top));
  return a || b || c || d;
}

// The height decides the result. If just the width is stored, *width holds it, *height stays 0 and
// the result is false.
bool CRegistory::GetWindowSize(int32_t* width, int32_t* height) {
  if (!width || !height) return false;
  *width = *height = 0;
  UniqueHKey key;
  if (!OpenKey(mainKey_, kEnvironment, key.Receive())) return false;
  DWORD v = 0;
  if (ReadDword(key.Get(), "Window Size CX", &v)) *width = static_cast<int32_t>(v);
  if (!ReadDword(key.Get(), "Window Size CY", &v)) return false;
  *height = static_cast<int32_t>(v);
  return true;
}

// Stores the size of the primary screen, not that of a window, so GetWindowSize returns the screen
// size as it was at the last call of this method.
bool CRegistory::SetWindowSize() {
  UniqueHKey key;
  if (!OpenOrCreateKey(mainKey_, kEnvironment, key.Receive())) return false;
  WriteDword(key.Get(), "Window Size CX", static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN)));
  return WriteDword(key.Get(), "Window Size CY", static_cast<DWORD>(GetSystemMetrics(SM_CYSCREEN)));
}

// The stand-alone front end's values, outside the model key.

bool CRegistory::GetSelectDSPosition(int32_t* x, int32_t* y) {
  if (!x || !y) return false;
  *x = *y = 10;
  UniqueHKey key;
  // Uses a fixed path under the current user, so it works without SetKeys. Opening does not create
  // the key, and a first run returns false with 10, 10.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kStandAloneKey, 0, KEY_ALL_ACCESS, key.Receive()) !=
      ERROR_SUCCESS)
    return false;
  DWORD vx = 0, vy = 0;
  bool gx = ReadDword(key.Get(), "Select DS Position X", &vx);
  bool gy = ReadDword(key.Get(), "Select DS Position Y", &vy);
  if (gx) *x = static_cast<int32_t>(vx);
  if (gy) *y = static_cast<int32_t>(vy);
  // Either coordinate may already have replaced its default when this is false, since both are
  // needed for success.
  return gx && gy;
}

bool CRegistory::SetSelectDSPosition(HWND window) {
  RECT r{};
  if (!window || !GetWindowRect(window, &r)) return false;
  UniqueHKey key;
  // RegCreateKeyExA opens the key if it exists and makes it otherwise, so no separate open is
  // needed.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kStandAloneKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      key.Receive(), nullptr) != ERROR_SUCCESS)
    return false;
  bool a = WriteDword(key.Get(), "Select DS Position X", static_cast<DWORD>(r.left));
  bool b = WriteDword(key.Get(), "Select DS Position Y", static_cast<DWORD>(r.top));
  // The close comes first in the chain so that it runs whatever the writes returned, and its own
  // failure also makes the result false.
  return CloseKey(key) && a && b;
}

bool CRegistory::GetProductName(char* name) {
  if (!name) return false;
  UniqueHKey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kStandAloneKey, 0, KEY_ALL_ACCESS, key.Receive()) !=
      ERROR_SUCCESS)
    return false;
  // The size of name cannot be checked here, so the caller's buffer must have room for the 34
  // characters passed as the limit.
  return ReadText(key.Get(), "Product Name", name, 34);
}

bool CRegistory::SetProductName(const char* name) {
  if (!name) return false;
  UniqueHKey key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kStandAloneKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      key.Receive(), nullptr) != ERROR_SUCCESS)
    return false;
  bool ok = WriteText(key.Get(), "Product Name", name);
  return CloseKey(key) && ok;
}

// Modes.

namespace {

/// The mode that the scanner demands, as its mode block gives it; 0 demands none.
enum DemandedMode : uint32_t {
  kDemandProfessional = 1,
  kDemandFullAuto = 2,
  kDemandHome = 3,
  kDemandFullAutoOther = 4,  // a second value for full auto
  kDemandOffice = 5,
};

// Translates the scanner's numbering into the program's mode codes, which are a different set.
// Both 2 and 4 become kModeFullAuto; 0 and unknown values become kModeNone.
uint32_t DemandedModeCode(uint32_t value) {
  switch (value) {
    case kDemandProfessional:
      return kModeProfessional;
    case kDemandFullAuto:
    case kDemandFullAutoOther:
      return kModeFullAuto;
    case kDemandHome:
      return kModeHome;
    case kDemandOffice:
      return kModeOffice;
    default:
      return kModeNone;
  }
}

// Compares list item ids, the kModeItem constants, which are not interchangeable with the mode
// codes that the getters return.
bool Offered(uint32_t modeId) {
  for (const OptionItem& item : GetSettingsHost().List(SettingsList::Modes)) {
    if (item.id == modeId) return true;
  }
  return false;
}

}  // namespace

// Needs the scan options even in a forced run, unlike GetStartMode, which tests for the forced run
// first. A mode block that was read but demands nothing gives kModeNone and true.
bool CRegistory::GetForcedMode(uint32_t* mode) {
  SettingsHost& host = GetSettingsHost();
  if (!mode || !host.HasScanOptions()) return false;
  if (IsForcedRun()) {
    *mode = 64;
    return true;
  }
  uint32_t value = 0;
  if (!host.DemandedMode(value)) return false;
  *mode = DemandedModeCode(value);
  return true;
}

bool CRegistory::GetStartMode(uint32_t* mode, const HostInfo* hostInfo) {
  if (!mode || !hostInfo) return false;
  if (IsForcedRun()) {
    *mode = kModeOffice;
    return true;
  }
  SettingsHost& host = GetSettingsHost();
  if (!host.HasScanOptions()) return false;
  // A scanner whose mode block cannot be read demands nothing: the offered modes and the stored
  // mode still choose, so that the caller always gets a start mode.
  uint32_t value = 0;
  host.DemandedMode(value);
  const bool fullAuto = Offered(kModeItemFullAuto), home = Offered(kModeItemHome),
             office = Offered(kModeItemOffice), pro = Offered(kModeItemProfessional);
  // A demand is taken without checking that the mode is offered.
  if (uint32_t demanded = DemandedModeCode(value); demanded != 0) {
    *mode = demanded;
  } else {
    if (fullAuto)
      *mode = kModeFullAuto;
    else if (home)
      *mode = kModeHome;
    else if (pro)
      *mode = kModeProfessional;
    // Office outranks home and professional but not full auto. With home and office offered, *mode
    // is first set to home and then replaced by office here.
    if (!fullAuto && office) *mode = kModeOffice;
  }
  // Tests the scanner's raw value, not the translated code. With UseScannerMode at 1, any nonzero
  // value ends the choice here and the stored mode is not read; otherwise a valid stored mode
  // replaces even a demanded one.
  if (hostInfo->UseScannerMode == 1 && value != 0) return true;
  UniqueHKey key;
  if (!OpenKey(mainKey_, kEnvironment, key.Receive())) return false;
  DWORD stored = 0;
  // A missing or unknown stored mode gives false, but the choice made above stays in *mode.
  if (!ReadDword(key.Get(), "Start Mode", &stored) ||
      (stored != kModeProfessional && stored != kModeHome && stored != kModeFullAuto &&
       stored != kModeOffice))
    return false;
  *mode = stored;
  // A stored mode that is no longer offered is swapped for a near one: full auto falls back to
  // home, and office to full auto. Both lines test stored, not *mode, so one swap cannot trigger
  // the other. Without an offered replacement the stored mode stands.
  if (stored == kModeFullAuto && !fullAuto && home) *mode = kModeHome;
  if (stored == kModeOffice && !office && fullAuto) *mode = kModeFullAuto;
  return true;
}

bool CRegistory::SetStartMode(uint32_t mode) {
  // A forced run reports success without writing, so the start mode stored by an ordinary run is
  // kept.
  if (IsForcedRun()) return true;
  UniqueHKey key;
  if (!OpenOrCreateKey(mainKey_, kEnvironment, key.Receive())) return false;
  return WriteDword(key.Get(), "Start Mode", mode);
}

bool CRegistory::GetApplication(char* path) {
  if (!path) return false;
  UniqueHKey key;
  if (!OpenKey(mainKey_, kEnvironment, key.Receive())) return false;
  return ReadText(key.Get(), "Application", path, 260);
}

bool CRegistory::SetApplication(const char* path) {
  UniqueHKey key;
  if (!OpenOrCreateKey(mainKey_, kEnvironment, key.Receive())) return false;
  // Null means forget the application. The delete's result is ignored, so clearing a value that
  // was not there also succeeds.
  if (!path) {
    RegDeleteValueA(key.Get(), "Application");
    return true;
  }
  return WriteText(key.Get(), "Application", path);
}

bool CRegistory::GetLumoraDeskPath(char* path) {
  if (!path) return false;
  UniqueHKey key;
  // The install path is machine-wide, so it is read from HKEY_LOCAL_MACHINE with read access only.
  // The caller's buffer must hold 260 characters.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kLumoraDeskKey, 0, KEY_READ, key.Receive()) !=
      ERROR_SUCCESS)
    return false;
  return ReadText(key.Get(), "InstallPath", path, 260);
}

bool CRegistory::GetVersionNumber(uint32_t* number) {
  if (!number) return false;
  *number = 0;
  // The empty subkey addresses the main key itself, and the last argument lets the read create
  // that key. A missing value leaves *number at 0 and returns false. As creation is limited to the
  // current user's hive, a main key under another root also gives false.
  return ReadOneDword(mainKey_, "", "Version number", number, true) == OneValue::kRead;
}

bool CRegistory::SetVersionNumber(uint32_t number) {
  UniqueHKey key;
  if (!OpenOrCreateKey(mainKey_, nullptr, key.Receive())) return false;
  WriteDword(key.Get(), "Version number", number);
  return true;
}

bool CRegistory::AlwaysTrue() { return true; }

bool CRegistory::GetDualScanSettings(ModeScanSettings*, SourceSizeEntry*, void*, MarqueeRecord*,
                                     uint32_t*) {
  return true;
}

bool CRegistory::GetSettingFileSaveSettings(FileSaveRecord*) { return true; }
