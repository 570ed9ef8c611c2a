// The stand-alone command line: options after a minus sign, each with its own value syntax.
#include "shell/command_line.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "shell/dialog_calls.h"
#include "shell/upward_calls.h"
#include "util/files.h"

StandAloneOptions* g_StandAloneOptions = nullptr;

namespace {
constexpr size_t kNameLimit = 32;
constexpr size_t kValueLimit = 259;  // a value must fit a field of 260 with its terminator
constexpr int16_t kCommandLineCounterDigits = 3;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLead(char c) { return IsDBCSLeadByte(static_cast<BYTE>(c)) != 0; }

// Walks the command line; every read leaves the position after what it read.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool AtEnd() const { return at_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
  void Step() {
    if (AtEnd()) return;
    at_ += IsLead(text_[at_]) && at_ + 1 < text_.size() ? 2 : 1;
  }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(Peek())) ++at_;
  }

  // The name after a minus sign: up to a blank, a colon, a double quote, the end or 32 bytes.
  std::string_view Name() {
    size_t start = at_;
    while (!AtEnd() && at_ - start < kNameLimit) {
      char c = Peek();
      if (IsBlank(c) || c == ':' || c == '"') break;
      ++at_;
    }
    return text_.substr(start, at_ - start);
  }

  // A double-quoted value after optional blanks. False when no quote follows or the value is too
  // long for its field; the value then is what was read.
  bool Quoted(std::string* value) {
    value->clear();
    SkipBlanks();
    if (Peek() != '"') return false;
    ++at_;
    size_t start = at_;
    while (!AtEnd() && Peek() != '"') Step();
    *value = std::string(text_.substr(start, at_ - start));
    if (!AtEnd()) ++at_;  // the closing quote
    return value->size() <= kValueLimit;
  }

  // An unquoted value after optional blanks, up to the next blank.
  bool Unquoted(std::string* value) {
    value->clear();
    SkipBlanks();
    size_t start = at_;
    while (!AtEnd() && !IsBlank(Peek())) Step();
    *value = std::string(text_.substr(start, at_ - start));
    return value->size() <= kValueLimit;
  }

  // ":" and the hexadecimal text up to the next blank.
  bool AfterColon(std::string* value) {
    value->clear();
    if (Peek() != ':') return false;
    ++at_;
    size_t start = at_;
    while (!AtEnd() && !IsBlank(Peek())) Step();
    *value = std::string(text_.substr(start, at_ - start));
    return value->size() <= kValueLimit;
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

bool AllDigits(const std::string& text) {
  for (char c : text)
    if (!IsDigit(c)) return false;
  return true;
}

bool ParseDecimal(const std::string& text, uint32_t* value) {
  if (!AllDigits(text)) return false;
  uint64_t number = 0;
  for (char c : text) {
    number = number * 10 + static_cast<uint64_t>(c - '0');
    if (number > 0xFFFFFFFFull) return false;
  }
  *value = static_cast<uint32_t>(number);
  return true;
}

bool ParseHex(const std::string& text, uintptr_t* value) {
  if (text.empty() || text.size() > 2 * sizeof(uintptr_t)) return false;
  uintptr_t number = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    number = number * 16 + static_cast<uintptr_t>(digit);
  }
  *value = number;
  return true;
}

// Where the backslashes of a path are, by character: the trail byte of a double-byte character
// can have a backslash's value without being one.
struct Backslashes {
  bool any = false;
  bool last = false;
};
Backslashes FindBackslashes(std::string_view path) {
  Backslashes found;
  for (size_t at = 0; at < path.size();) {
    bool backslash = path[at] == '\\';
    found.any = found.any || backslash;
    found.last = backslash;
    at += IsLead(path[at]) && at + 1 < path.size() ? 2 : 1;
  }
  return found;
}

bool FolderExists(const std::string& folder) {
  if (folder.empty()) return false;
  std::string pattern = folder + (FindBackslashes(folder).last ? "*.*" : "\\*.*");
  WIN32_FIND_DATAA entry;
  UniqueFind find(FindFirstFileA(pattern.c_str(), &entry));
  return static_cast<bool>(find);
}

// A setting file may be new, but an existing one must be writable.
bool SettingFileUsable(const std::string& name) {
  if (name.find(".ssf") == std::string::npos) return false;
  DWORD attributes = GetFileAttributesA(name.c_str());
  return attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY);
}

void ResetOptions(StandAloneOptions* options) {
  uint32_t keep = options->keepSettingFile;
  uint32_t taken = options->outputChoicesTaken;
  std::memset(options, 0, sizeof *options);
  options->keepSettingFile = keep;
  options->outputChoicesTaken = taken;
}

// Whether a file of the first page's name can be made in the record's save folder.
bool CanWriteFirstFile(const FileSaveRecord& record) {
  std::string location(FieldText(record.location));
  char name[256] = {};
  if (!MakeFileName(&record.naming, name)) return false;
  if (location.size() + std::strlen(name) + 5 >= MAX_PATH) return false;
  // Without a stored location the output settings choose the folder later; nothing is probed,
  // least of all the current folder.
  if (location.empty()) return true;

  std::string probe = location;
  Backslashes backslashes = FindBackslashes(location);
  if (backslashes.any && !backslashes.last) probe += '\\';
  char number[32];
  std::snprintf(number, sizeof number, "%03u.~mp", record.naming.startNumber);
  probe += std::string(FieldText(record.naming.prefix)) + number;
  if (probe.size() >= MAX_PATH) return false;

  UniqueFile existing(CreateFileA(probe.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (existing) return true;
  UniqueFile created(CreateFileA(probe.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                 nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!created) return false;
  created.Reset();
  DeleteFileA(probe.c_str());
  return true;
}
}  // namespace

bool ReadCommandLineOptions(std::string_view commandLine, StandAloneOptions* options,
                            FileSaveRecord* record, char* formatText, uint32_t* language) {
  if (options) ResetOptions(options);
  StandAloneOptions ignored{};
  if (!options) options = &ignored;
  bool valid = true;
  Scanner scan(commandLine);
  std::string value;
  while (!scan.AtEnd()) {
    if (scan.Peek() != '-') {
      scan.Step();
      continue;
    }
    scan.Step();
    std::string_view name = scan.Name();
    if (name == "DS") {
      options->anyOption = 1;
      scan.Quoted(&value);
    } else if (name == "JS") {
      if (scan.Quoted(&value) && SettingFileUsable(value)) {
        options->anyOption = 1;
        options->settingFileGiven = 1;
        CopyBounded(options->settingFile, value);
      } else {
        valid = false;
      }
    } else if (name == "path") {
      if (scan.Quoted(&value) && FolderExists(value)) {
        options->anyOption = 1;
        options->folderGiven = 1;
        CopyBounded(options->folder, value);
        if (record) {
          CopyBounded(record->location, value);
          record->selectedFolder = kSaveToCommandLineFolder;
        }
      } else {
        valid = false;
      }
    } else if (name == "P") {
      if (scan.Quoted(&value) && IsValidFolderName(value.c_str())) {
        options->anyOption = 1;
        options->prefixGiven = 1;
        CopyBounded(options->prefix, value);
        if (record) CopyBounded(record->naming.prefix, value);
      } else {
        valid = false;
      }
    } else if (name == "N") {
      uint32_t number = 0;
      if (scan.Quoted(&value) && !value.empty() && value.size() <= 3 &&
          ParseDecimal(value, &number) && number >= 1) {
        options->anyOption = 1;
        options->startNumberGiven = 1;
        options->startNumber = number;
        if (record) {
          record->naming.useCounter = 1;
          record->naming.counterDigits = kCommandLineCounterDigits;
          record->naming.startNumber = number;
        }
      } else {
        valid = false;
      }
    } else if (name == "F") {
      if (scan.Unquoted(&value) && AllDigits(value)) {
        options->anyOption = 1;
        options->formatGiven = 1;
        if (formatText) CopyBounded(std::span<char>(formatText, MAX_PATH), value);
      } else {
        valid = false;
      }
    } else if (name == "J") {
      if (scan.Quoted(&value)) {
        options->anyOption = 1;
        options->jobFileGiven = 1;
        CopyBounded(options->jobFile, value);
      } else {
        valid = false;
      }
    } else if (name == "LA") {
      uint32_t number = 0;
      if (scan.Unquoted(&value) && ParseDecimal(value, &number)) {
        if (language) *language = number;
      } else {
        valid = false;
      }
    } else if (name == "HWND") {
      uintptr_t handle = 0;
      if (scan.AfterColon(&value) && ParseHex(value, &handle) && handle != 0) {
        options->anyOption = 1;
        options->callerWindowGiven = 1;
        options->callerWindow = reinterpret_cast<HWND>(handle);
      } else {
        valid = false;
      }
    }
    // Any other name is ignored; the scan goes on after it.
  }
  return valid;
}

CommandLineResult ParseCommandLine(std::string_view commandLine, ShellSettings* settings,
                                   StandAloneOptions* options, char* formatText,
                                   uint32_t* language) {
  if (commandLine.find_first_not_of(" \t") == std::string_view::npos) {
    if (options) ResetOptions(options);
    if (settings) settings->SetApplication(nullptr);
    return kCommandLineEmpty;
  }
  std::unique_ptr<FileSaveRecord> record(new (std::nothrow) FileSaveRecord{});
  if (!record) return kCommandLineNoMemory;
  if (settings) settings->GetFileSaveSettings(record.get());

  bool valid = ReadCommandLineOptions(commandLine, options, record.get(), formatText, language);

  char application[MAX_PATH] = {};
  if (settings && settings->GetLumoraDeskPath(application, sizeof application)) {
    WIN32_FIND_DATAA entry;
    UniqueFind find(FindFirstFileA(application, &entry));
    if (!find) application[0] = '\0';
  } else {
    application[0] = '\0';
  }

  if (!valid || !CanWriteFirstFile(*record)) return kCommandLineInvalid;
  if (settings) {
    settings->SetFileSaveSettings(record.get(), 0, 0);
    settings->SetApplication(application[0] ? application : nullptr);
  }
  return kCommandLineValid;
}
