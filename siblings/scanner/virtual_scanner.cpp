// The virtual scanner's life, its configuration and the generic answer of every capability slot.

#include "virtual_scanner.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

#include "platform/handles.h"

namespace {
// An empty text gives no parts at all, and a separator at the very end adds no empty part, while
// one in the middle does: "a,,b" gives three parts and "a," gives one. Callers therefore test for
// an empty result or for the size before they index it.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream stream(text);
  while (std::getline(stream, part, separator)) parts.push_back(part);
  return parts;
}

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Base 0 lets the configuration write hexadecimal: "0x10000" gives 65536, while a leading zero
// means octal, so "010" gives 8. Text that does not start with a number gives 0, which many
// settings take as "not set".
uint32_t Number(const std::string& text) {
  return static_cast<uint32_t>(std::strtoul(Trim(text).c_str(), nullptr, 0));
}

// The value is cut at 1023 characters, and the fallback is returned when the file, the section or
// the key is missing.
std::string IniValue(const std::string& file, const char* section, const std::string& key,
                     const char* fallback = "") {
  char value[1024];
  GetPrivateProfileStringA(section, key.c_str(), fallback, value, sizeof value, file.c_str());
  return value;
}

// The key names of a section, in lower case. Each look-up of a profile value reads the file anew,
// so a section's few keys are listed once rather than every slot asked for.
std::set<std::string> IniKeys(const std::string& file, const char* section) {
  std::vector<char> names(4096);
  for (;;) {
    DWORD length = GetPrivateProfileStringA(section, nullptr, "", names.data(),
                                            static_cast<DWORD>(names.size()), file.c_str());
    // Asked for all key names, the profile call returns the buffer size minus two when they did
    // not fit. With 4096 bytes a result of 4094 therefore means a cut list, and the buffer is
    // doubled and read again.
    if (length + 2 < names.size()) break;
    names.resize(names.size() * 2);
  }
  std::set<std::string> keys;
  // The names stand one after another, each with its own terminator, and an empty name ends the
  // list.
  for (const char* name = names.data(); *name; name += std::strlen(name) + 1) {
    std::string key = name;
    // Profile look-ups ignore case but the set does not, so the names are brought to one form
    // before they are compared.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    keys.insert(key);
  }
  return keys;
}

// Builds the answer to a list message: a header with the count and the indices, then the 32-bit
// values. Both indices name the entry equal to the current value; they stay 0 when it is not
// listed, and the last match wins among duplicates. The handle is given up to the caller, and null
// means that the memory could not be had.
HGLOBAL ListBlock(const std::vector<uint32_t>& values, uint32_t current) {
  GlobalBlock block = GlobalBlock::Allocate(sizeof(ListBlockHeader) + values.size() * 4 + 4);
  LockedGlobal<uint8_t> data(block.Get());
  if (!data) return nullptr;
  ListBlockHeader header{static_cast<uint32_t>(values.size()), 0, 0};
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i] == current) header.currentIndex = header.defaultIndex = static_cast<uint32_t>(i);
  std::memcpy(data.Data(), &header, sizeof header);
  if (!values.empty()) std::memcpy(data.Data() + sizeof header, values.data(), values.size() * 4);
  return block.Release();
}

// Six significant digits, for the log only: 8.267717 is written as 8.26772.
std::string Real(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
}  // namespace

// Registered once, on the first call. Windows gives the same text the same number throughout a
// session, so a program that registers this text can recognise the message, and the number does
// not collide with fixed message numbers.
UINT TransferReadyMessage() {
  static UINT message = RegisterWindowMessageA("ORVEX virtual scanner: transfer ready");
  return message;
}

UINT ButtonMessage() {
  static UINT message = RegisterWindowMessageA("ORVEX virtual scanner: button");
  return message;
}

UINT CloseRequestMessage() {
  static UINT message = RegisterWindowMessageA("ORVEX virtual scanner: close request");
  return message;
}

// The folder must end in a backslash, since file names are appended to it directly. The
// configuration is read here, so every slot has its state before the first request arrives.
VirtualScanner::VirtualScanner(uint32_t mode, std::string folder)
    : mode_(mode), folder_(std::move(folder)) {
  pendingMessage = 0;
  flags = 0;
  LoadConfiguration();
}

VirtualScanner::~VirtualScanner() {
  if (buttonTimer_) KillTimer(nullptr, buttonTimer_);
  if (log_) std::fclose(log_);
}

// Only bit 0 counts: with 1 the object is destroyed and freed, with 0 nothing happens. After a
// deletion the returned address no longer points to an object and must not be used as one.
IIF* VirtualScanner::DeleteThis(uint32_t deleteFlags) {
  if (deleteFlags & 1) delete this;
  return this;
}

// Turns the text form of a slot's value into its state. Loading, a reset and the added holder
// sources all go through here, so a reset gives exactly the value that the slot started with.
void VirtualScanner::ApplyNotation(SlotState& state, const std::string& notation) {
  switch (state.kind) {
    case ValueKind::kList:
    case ValueKind::kListByValue: {
      std::vector<std::string> halves = Split(notation, ';');
      state.list.clear();
      if (!halves.empty())
        for (const std::string& v : Split(halves[0], ','))
          if (!Trim(v).empty()) state.list.push_back(Number(v));
      // The half after the semicolon is the current value, otherwise the first entry is:
      // "150,300,600;300" gives three entries and 300, "150,300" gives 150, and an empty list
      // gives 0.
      state.number =
          halves.size() > 1 ? Number(halves[1]) : (state.list.empty() ? 0 : state.list.front());
      break;
    }
    case ValueKind::kNames:
    case ValueKind::kSpecial: {
      state.text.clear();
      std::vector<std::string> halves = Split(notation, ';');
      // Names are kept as written, blanks included. Those that begin with a digit also enter the
      // numeric list, which is what a strict check in HandleByValue searches: "1,2,None;2" gives
      // three names, the list 1 and 2, and the number 2.
      state.names = halves.empty() ? std::vector<std::string>{} : Split(halves[0], ',');
      state.list.clear();
      for (const std::string& v : state.names)
        if (!Trim(v).empty() && (std::isdigit(static_cast<unsigned char>(Trim(v)[0]))))
          state.list.push_back(Number(v));
      state.number = halves.size() > 1 ? Number(halves[1]) : 0;
      break;
    }
    case ValueKind::kRange: {
      std::vector<std::string> parts = Split(notation, ',');
      // Missing fields become 0 and surplus ones are dropped, so the five look-ups below cannot
      // run past the end. The order is minimum, maximum, step, default, current; "0,1000" leaves
      // the last three at 0.
      parts.resize(5, "0");
      state.range.minimum = std::strtod(parts[0].c_str(), nullptr);
      state.range.maximum = std::strtod(parts[1].c_str(), nullptr);
      state.range.step = std::strtod(parts[2].c_str(), nullptr);
      state.range.defaultValue = std::strtod(parts[3].c_str(), nullptr);
      state.range.current = std::strtod(parts[4].c_str(), nullptr);
      state.defaultRange = state.range;
      break;
    }
    case ValueKind::kArea: {
      std::vector<std::string> parts = Split(notation, ',');
      // The order is left, top, right, bottom. An area left at zeros is empty, which RunScan
      // replaces by the whole area of the source when it finds it in slot 76.
      parts.resize(4, "0");
      state.area = {std::strtod(parts[0].c_str(), nullptr), std::strtod(parts[1].c_str(), nullptr),
                    std::strtod(parts[2].c_str(), nullptr), std::strtod(parts[3].c_str(), nullptr)};
      break;
    }
    case ValueKind::kText:
      state.text = notation;
      break;
    case ValueKind::kReal:
      state.real = std::strtod(notation.c_str(), nullptr);
      break;
    case ValueKind::kBlob: {
      // Clearing first keeps bytes of an earlier setting from surviving a reset with a shorter
      // notation. The size itself is fixed beforehand and never grows here.
      std::fill(state.blob.begin(), state.blob.end(), 0);
      std::vector<std::string> parts = Split(notation, ',');
      // Each number fills two bytes, and only whole pairs within the blob are written: a blob of 5
      // bytes takes two values and ignores a third.
      for (size_t i = 0; i < parts.size() && (i + 1) * 2 <= state.blob.size(); ++i) {
        uint16_t v = static_cast<uint16_t>(Number(parts[i]));
        std::memcpy(state.blob.data() + i * 2, &v, 2);
      }
      break;
    }
    case ValueKind::kShortList:
      state.list.clear();
      for (const std::string& v : Split(notation, ','))
        if (!Trim(v).empty()) state.list.push_back(Number(v));
      break;
    default:
      state.number = Number(notation);
      break;
  }
}

// Reads everything from scanner.ini in an order that matters: the model comes before the slots,
// because it selects the rows of the capability table, and the holder's sources come after all
// slots. Without the file the fallbacks apply.
void VirtualScanner::LoadConfiguration() {
  std::string ini = folder_ + "scanner.ini";
  std::string model = IniValue(ini, "scanner", "model", "flatbed");
  if (model == "film") model_ = Model::kFilm;
  if (model == "feeder") model_ = Model::kFeeder;
  if (model == "feeder-only") model_ = Model::kFeederOnly;
  if (model == "photo-feeder") model_ = Model::kPhotoFeeder;
  paperDpi_ = std::strtod(IniValue(ini, "scanner", "dpi", "300").c_str(), nullptr);
  // Sample multiplies inches by this value to find a picture's pixel. At 0 every point would land
  // on the first pixel, so zero, negative and unreadable values become 300.
  if (paperDpi_ <= 0) paperDpi_ = 300;
  hostOutput_ = IniValue(ini, "scanner", "host_output");
  // Pages count from 1 and 0 means no fault: with jam=2 one page of a run is scanned and RunScan
  // fails before the second.
  jamPage_ = Number(IniValue(ini, "feeder", "jam", "0"));
  cancelPage_ = Number(IniValue(ini, "feeder", "cancel", "0"));
  refill_ = Number(IniValue(ini, "feeder", "refill", "1")) != 0;
  buttonAfterMs_ = Number(IniValue(ini, "events", "button", "0"));
  closeAfterPolls_ = Number(IniValue(ini, "events", "close", "0"));
  // ScanRun::Send raises its counter before comparing, so the first counted event is 1 and the
  // value 0 never matches.
  jamAtEvent_ = Number(IniValue(ini, "events", "jam", "0"));
  cancelAtEvent_ = Number(IniValue(ini, "events", "cancel", "0"));
  std::string end = IniValue(ini, "events", "end", "0");
  // "last" ties the ending to the scan-end event, whose position is not known beforehand; any
  // other text is read as an event number.
  endAtScanEnd_ = end == "last";
  endAtEvent_ = endAtScanEnd_ ? 0 : Number(end);
  endKind_ = IniValue(ini, "events", "end_by", "close");

  // Each model is a bit, so one table row can serve several models. The first row that fits both
  // the slot and the model wins.
  uint32_t mask = static_cast<uint32_t>(model_);
  const std::set<std::string> customised = IniKeys(ini, "slots");
  const std::set<std::string> refused = IniKeys(ini, "refuse");
  for (uint32_t slot = 0; slot < slots_.size(); ++slot) {
    SlotState& state = slots_[slot];
    state = SlotState{};
    for (const CapabilityRow& row : CapabilityTable()) {
      if (row.slot != slot || !(row.models & mask)) continue;
      state.present = true;
      state.kind = row.kind;
      state.strict = row.strict;
      state.blob.assign(row.blobSize, 0);
      state.defaults = row.values;
      break;
    }
    // Even an absent slot needs a kind, because an entry in the slots section may still switch it
    // on and its text must then be parsed in the right form.
    if (!state.present) state.kind = KindOfSlot(slot);
    std::string key = std::to_string(slot);
    // The byte 1 stands for "no entry". An empty text could not do that, since a key with nothing
    // after it is a real setting that gives the slot an empty notation.
    std::string custom = customised.count(key) ? Trim(IniValue(ini, "slots", key, "\x01")) : "\x01";
    if (custom == "off") {
      state.present = false;
    } else if (custom != "\x01") {
      state.present = true;
      // A slot the table lacks can be given its form: "number:5", "area:0,0,8.5,14", ...
      static const std::pair<const char*, ValueKind> kForms[] = {
          {"flag:", ValueKind::kFlag}, {"number:", ValueKind::kNumber},
          {"list:", ValueKind::kList}, {"range:", ValueKind::kRange},
          {"area:", ValueKind::kArea}, {"text:", ValueKind::kText},
          {"real:", ValueKind::kReal}, {"blob:", ValueKind::kBlob},
      };
      for (const auto& [prefix, kind] : kForms) {
        // The prefix also overrides the kind of a slot that the table has. "number:5" makes the
        // slot a number and leaves "5" as its default; without a prefix the whole text is read in
        // the slot's existing kind.
        if (custom.rfind(prefix, 0) == 0) {
          state.kind = kind;
          custom = custom.substr(std::strlen(prefix));
          break;
        }
      }
      state.defaults = custom;
      // Handle copies exactly as many bytes as the blob holds, so a blob without a size from the
      // table gets 64 bytes, room for 32 numbers.
      if (state.kind == ValueKind::kBlob && state.blob.empty()) state.blob.assign(64, 0);
    }
    if (state.present) ApplyNotation(state, state.defaults);
    // The entry reads "error,device error", the second part being optional. It is stored for
    // absent slots too, and an error of 0 refuses nothing.
    std::string refusal = refused.count(key) ? IniValue(ini, "refuse", key) : "";
    if (!refusal.empty()) {
      std::vector<std::string> parts = Split(refusal, ',');
      state.refuseError = Number(parts[0]);
      state.refuseDevice = parts.size() > 1 ? Number(parts[1]) : 0;
    }
  }
  // Slot 101 is filled later in the loop than slot 6, so this has to wait until the loop is over.
  // A source list written in the configuration is left as it stands.
  if (!customised.count("6")) AddHolderSources();
  std::string logPath = IniValue(ini, "scanner", "log");
  char fromEnvironment[MAX_PATH] = {};
  // Either variable overrides the log named in the configuration, and VK_SCANNER_LOG is asked
  // first.
  if (GetEnvironmentVariableA("VK_SCANNER_LOG", fromEnvironment, MAX_PATH) > 0 ||
      GetEnvironmentVariableA("ORVEX_SCANNER_LOG", fromEnvironment, MAX_PATH) > 0)
    logPath = fromEnvironment;
  if (!logPath.empty()) {
    // A path with neither a drive colon nor a leading backslash is taken from the scanner's
    // folder, not from the current directory of the host program.
    if (logPath.find(':') == std::string::npos && logPath[0] != '\\') logPath = folder_ + logPath;
    // Appending keeps the lines of earlier runs. If the file cannot be opened, log_ is null and
    // Log does nothing.
    log_ = std::fopen(logPath.c_str(), "a");
  }
}

void VirtualScanner::AddHolderSources() {
  // A film holder (slot 101) is a second transparency unit: its sources stand beside the film
  // unit's, with the same film codes, and are kept by a reset as every listed source is.
  const SlotState& holder = slots_[101];
  SlotState& sources = slots_[6];
  if (!holder.present || holder.number == 0 || !sources.present) return;
  std::string added;
  for (uint32_t code : sources.list) {
    if ((code & kSourceKindMask) != kSourceFilm) continue;
    added += "," + std::to_string(kSourceFilmHolder | (code & ~kSourceKindMask));
  }
  if (added.empty()) return;
  // The new codes must join the list and not the current value, so they go in before the
  // semicolon: "A,B;A" with ",C" becomes "A,B,C;A". Changing the defaults, and not just the list,
  // is what lets them outlast a reset.
  size_t current = sources.defaults.find(';');
  sources.defaults.insert(current == std::string::npos ? sources.defaults.size() : current, added);
  ApplyNotation(sources, sources.defaults);
}

// Records both codes and returns false, so that a caller can refuse in one return statement. A
// later success does not clear them.
bool VirtualScanner::Refuse(uint32_t error, uint32_t deviceError) {
  lastError_ = error;
  lastDevice_ = deviceError;
  return false;
}

bool VirtualScanner::Check(uint32_t slot) {
  SlotState& state = slots_[slot];
  // The configured refusal comes before the test for presence, so a test can choose the error even
  // of a slot that the model lacks.
  if (state.refuseError) return Refuse(state.refuseError, state.refuseDevice);
  if (!state.present) return Refuse(slot == 148 ? kIifErrorNoDoubleFeed : kIifErrorNotSupported);
  return true;
}

void VirtualScanner::Log(uint32_t slot, uint32_t message, const std::string& value) {
  if (!log_) return;
  std::fprintf(log_, "%u %u %s\n", slot, message, value.c_str());
  // Flushed after every line, so the log is complete up to the last request even if the host
  // program dies.
  std::fflush(log_);
}

// The request is logged before it is checked, so refused ones appear too. On false the error is
// already recorded and the caller only has to return.
bool VirtualScanner::BeginListAnswer(uint32_t slot, uint32_t message, const void* value) {
  Log(slot, message, "-");
  if (!Check(slot)) return false;
  return value ? true : Refuse(kIifErrorBadValue);
}

std::string VirtualScanner::Describe(const SlotState& state, uint32_t message,
                                     const void* value) const {
  // Only a set carries a value in. For other messages the buffer is there to be filled and may
  // hold anything, so it is not read.
  if (message != kIifSet || !value) return "-";
  switch (state.kind) {
    case ValueKind::kFlag:
      return std::to_string(*static_cast<const uint8_t*>(value));
    case ValueKind::kNumber:
    case ValueKind::kList: {
      uint32_t number;
      std::memcpy(&number, value, 4);
      return std::to_string(number);
    }
    case ValueKind::kRange:
      return Real(static_cast<const RangeRecord*>(value)->defaultValue);
    case ValueKind::kArea: {
      const AreaRecord* a = static_cast<const AreaRecord*>(value);
      return Real(a->left) + "," + Real(a->top) + "," + Real(a->right) + "," + Real(a->bottom);
    }
    case ValueKind::kText:
    case ValueKind::kNames:
      return std::string(static_cast<const char*>(value));
    case ValueKind::kReal:
      return Real(*static_cast<const double*>(value));
    default:
      return "*";
  }
}

// Answers a slot whose value travels through a pointer. The slot's kind decides how many bytes are
// read or written, so the caller's buffer must match that kind.
bool VirtualScanner::Handle(uint32_t slot, uint32_t message, void* value) {
  SlotState& state = slots_[slot];
  Log(slot, message, Describe(state, message, value));
  if (!Check(slot)) return false;
  // Handled before the null test, because a reset needs no value.
  if (message == kIifReset) {
    ApplyNotation(state, state.defaults);
    return true;
  }
  // Everything that is neither a reset nor one of these three reads is treated as a set. With a
  // null value a read is refused, while a set succeeds and changes nothing.
  bool read = message == kIifList || message == kIifGet || message == kIifReadMore;
  if (!value) return read ? Refuse(kIifErrorBadValue) : true;
  switch (state.kind) {
    case ValueKind::kFlag:
      if (read)
        *static_cast<uint8_t*>(value) = static_cast<uint8_t>(state.number);
      else
        state.number = *static_cast<uint8_t*>(value);
      return true;
    case ValueKind::kNumber:
      if (read)
        std::memcpy(value, &state.number, 4);
      else
        std::memcpy(&state.number, value, 4);
      return true;
    case ValueKind::kList:
      if (message == kIifList) {
        HGLOBAL block = ListBlock(state.list, state.number);
        if (!block) return Refuse(kIifErrorOutOfMemory);
        *static_cast<HGLOBAL*>(value) = block;
      } else if (read) {
        std::memcpy(value, &state.number, 4);
      } else {
        uint32_t number;
        std::memcpy(&number, value, 4);
        if (state.strict &&
            std::find(state.list.begin(), state.list.end(), number) == state.list.end())
          return Refuse(kIifErrorBadValue);
        state.number = number;
      }
      return true;
    case ValueKind::kRange:
      if (read) {
        *static_cast<RangeRecord*>(value) = state.range;
      } else {
        // The wanted value arrives in the record's default field; its other fields are ignored.
        // The small tolerance accepts a limit that arithmetic has shifted slightly: with a maximum
        // of 1000, 1000.0000000001 passes and 1000.1 does not.
        double wanted = static_cast<RangeRecord*>(value)->defaultValue;
        if (wanted < state.range.minimum - 1e-9 || wanted > state.range.maximum + 1e-9)
          return Refuse(kIifErrorBadValue);
        state.range.current = wanted;
      }
      return true;
    case ValueKind::kArea:
      if (read)
        *static_cast<AreaRecord*>(value) = state.area;
      else
        state.area = *static_cast<AreaRecord*>(value);
      return true;
    case ValueKind::kText:
      if (read) {
        char* out = static_cast<char*>(value);
        // The caller must provide 34 bytes. At most 33 are copied over the zeros, so the text is
        // always terminated; a set keeps up to 255 characters, of which a read returns the first
        // 33.
        std::memset(out, 0, 34);
        state.text.copy(out, 33);
      } else {
        state.text = std::string(static_cast<const char*>(value),
                                 strnlen(static_cast<const char*>(value), 255));
      }
      return true;
    case ValueKind::kNames:
      if (message == kIifList) {
        GlobalBlock block =
            GlobalBlock::Allocate(sizeof(ListBlockHeader) + state.names.size() * sizeof(ListName));
        LockedGlobal<uint8_t> data(block.Get());
        if (!data) return Refuse(kIifErrorOutOfMemory);
        ListBlockHeader header{static_cast<uint32_t>(state.names.size()), 0, 0};
        std::memcpy(data.Data(), &header, sizeof header);
        for (size_t i = 0; i < state.names.size(); ++i)
          std::memcpy(data.Data() + sizeof header + i * sizeof(ListName), state.names[i].c_str(),
                      std::min<size_t>(state.names[i].size(), 33));
        *static_cast<HGLOBAL*>(value) = block.Release();
      } else if (read) {
        std::memset(value, 0, 34);
        std::memcpy(value, state.text.data(), std::min<size_t>(state.text.size(), 33));
      } else {
        // The name is not compared with the offered ones. For slot 11 an unknown name makes
        // HalftoneOf fall back to the plain threshold.
        state.text = std::string(static_cast<const char*>(value),
                                 strnlen(static_cast<const char*>(value), 33));
      }
      return true;
    case ValueKind::kBlob:
      if (read)
        std::memcpy(value, state.blob.data(), state.blob.size());
      else
        std::memcpy(state.blob.data(), value, state.blob.size());
      return true;
    case ValueKind::kReal:
      if (read)
        *static_cast<double*>(value) = state.real;
      else
        state.real = *static_cast<double*>(value);
      return true;
    case ValueKind::kShortList: {
      if (message != kIifList) return true;
      // Header, two bytes for each value and two spare bytes: three values need 8 bytes after the
      // header.
      size_t bytes = offsetof(ShortArrayBlock, values) + state.list.size() * 2 + 2;
      GlobalBlock block = GlobalBlock::Allocate(bytes);
      LockedGlobal<uint8_t> data(block.Get());
      if (!data) return Refuse(kIifErrorOutOfMemory);
      ShortArrayBlock head{};
      head.itemType = 4;  // 16-bit values
      head.count = static_cast<uint32_t>(state.list.size());
      std::memcpy(data.Data(), &head, offsetof(ShortArrayBlock, values));
      for (size_t i = 0; i < state.list.size(); ++i) {
        uint16_t v = static_cast<uint16_t>(state.list[i]);
        std::memcpy(data.Data() + offsetof(ShortArrayBlock, values) + i * 2, &v, 2);
      }
      *static_cast<HGLOBAL*>(value) = block.Release();
      return true;
    }
    // Kinds without a case of their own, such as kSpecial and kListByValue, succeed here without
    // touching the value.
    default:
      return true;
  }
}

// The counterpart of Handle for slots whose value is passed directly: for a set the argument is
// the number itself, for a read it is the address to write to. A zero is therefore refused for
// reads only.
bool VirtualScanner::HandleByValue(uint32_t slot, uint32_t message, IifValue value) {
  SlotState& state = slots_[slot];
  Log(slot, message, message == kIifSet ? std::to_string(value) : "-");
  if (!Check(slot)) return false;
  if (message == kIifReset) {
    ApplyNotation(state, state.defaults);
    return true;
  }
  void* out = reinterpret_cast<void*>(value);
  if (message == kIifList || message == kIifGet || message == kIifReadMore) {
    if (!out) return Refuse(kIifErrorBadValue);
    if (message == kIifList && state.kind == ValueKind::kListByValue) {
      HGLOBAL block = ListBlock(state.list, state.number);
      if (!block) return Refuse(kIifErrorOutOfMemory);
      *static_cast<HGLOBAL*>(out) = block;
    } else {
      // A list request to a slot of another kind gets just the current number, four bytes and no
      // block.
      std::memcpy(out, &state.number, 4);
    }
    return true;
  }
  uint32_t number = static_cast<uint32_t>(value);
  // A source is accepted by its kind: a two-sided feeder also scans one side, 0x10000.
  auto same = [&](uint32_t listed) {
    // For slot 6 only the upper half is compared: 0x10001 and 0x10002 both shift to 1 and match.
    // The number that was sent is then stored, not the listed one, so its low bits reach RunScan.
    return slot == 6 ? (listed >> 16) == (number >> 16) : listed == number;
  };
  // An empty list matches nothing, so a strict slot without entries refuses every set.
  if (state.strict && std::none_of(state.list.begin(), state.list.end(), same))
    return Refuse(kIifErrorBadValue);
  state.number = number;
  return true;
}
