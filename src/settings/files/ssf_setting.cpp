/*
 * Holds one setting in memory between opening and saving. Open and OpenText empty the object, note
 * the identity and hand the content to document_, which parses it; the getters and setters then
 * work on document_ alone, and changes reach the disk through Save. open_ gates those calls: it is
 * set after a good read or once a new setting is started, and FreeAll clears it. Reading and
 * writing share one codec for the system's ANSI code page.
 */
#include "settings/files/ssf_setting.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/guard.h"
#include "platform/handles.h"

namespace {

class AnsiCodec final : public SsfCodec {
 public:
  // Asks for the length first, with no output buffer, then converts into a string of that size.
  // The input length is given, so no terminator is counted. A character that the code page lacks
  // becomes the default character and is not a failure.
  bool ToMultiByte(std::u16string_view text, std::string& out) const override {
    out.clear();
    // A length of zero is an error to WideCharToMultiByte, so empty text is answered here as a
    // success.
    if (text.empty()) return true;
    const wchar_t* wide = reinterpret_cast<const wchar_t*>(text.data());
    int length = WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(text.size()), nullptr, 0,
                                     nullptr, nullptr);
    if (length <= 0) return false;
    out.resize(static_cast<size_t>(length));
    return WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(text.size()), out.data(), length,
                               nullptr, nullptr) == length;
  }
  bool ToUtf16(std::string_view text, std::u16string& out) const override {
    out.clear();
    if (text.empty()) return true;
    int length = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text.data(),
                                     static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) return false;
    out.resize(static_cast<size_t>(length));
    return MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text.data(), static_cast<int>(text.size()),
                               reinterpret_cast<wchar_t*>(out.data()), length) == length;
  }
};

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  LARGE_INTEGER size{};
  // Files of 64 MiB and more are refused, which also keeps the size within the DWORD that ReadFile
  // takes.
  bool ok = GetFileSizeEx(file.Get(), &size) && size.QuadPart >= 0 && size.QuadPart < (64 << 20);
  if (ok) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    // An empty file succeeds without a read. Otherwise a short read is a failure, because the tail
    // of bytes would hold only the zeros from the resize.
    ok = bytes.empty() ||
         (ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
          got == bytes.size());
  }
  return ok;
}

/// Writes the bytes beside the path and then puts them in its place, so that a failed or
/// interrupted write leaves the old file whole.
bool WriteReplacing(const std::string& path, const std::string& bytes) {
  std::string temp = path + ".new";
  UniqueFile file(CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  bool ok =
      WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size() && FlushFileBuffers(file.Get());
  // Closed here and checked: a write the system could not finish fails at the close.
  ok = CloseHandle(file.Release()) && ok;
  // The move needs the handle closed: the file was opened with no sharing, so renaming it while
  // open would fail.
  if (ok)
    ok = MoveFileExA(temp.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!ok) DeleteFileA(temp.c_str());
  return ok;
}

// Takes the digits before the first dot of the file name: "012.ssf" gives 12, while "A12.ssf"
// gives 0.
int32_t NumberOfPath(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  // Nine digits at most, so that the largest value, 999999999, fits in int32_t.
  if (name.empty() || name.size() > 9) return 0;
  int32_t number = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

// The slash stays on, so the folder of a file in a drive's root is that root and not the drive's
// current folder.
bool FolderOf(const std::string& path, std::string& folder) {
  size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return false;
  folder = path.substr(0, slash + 1);
  return true;
}

// Opens the existing file for writing and closes it again; its contents stay as they are.
bool CanOpenForWrite(const std::string& path) {
  UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return static_cast<bool>(file);
}

}  // namespace

const SsfCodec& SystemCodec() {
  static const AnsiCodec codec;
  return codec;
}

CSSFSetting::CSSFSetting() = default;

CSSFSetting::~CSSFSetting() { FreeAll(); }

// A mode other than 1 and 2 acts as a plain read. The product id is cut to its first seven
// characters.
int32_t CSSFSetting::Open(const char* productId, uint16_t languageId, const char* path,
                          int32_t mode) {
  if (!productId || !path) return kSsfBadArgument;
  auto open = [&]() -> int32_t {
    FreeAll();
    productId_.assign(productId, strnlen(productId, 7));
    languageId_ = languageId;
    path_ = path;
    number_ = NumberOfPath(path_);
    const SsfIdentity identity{productId_, languageId_};
    if (mode == 1) {
      // The new file holds only the mark until the first save: it reserves the number.
      if (!WriteReplacing(path_, std::string("\xFF\xFE", 2))) {
        FreeAll();
        return kSsfBadArgument;
      }
      open_ = true;
      if (!WriteHeader()) {
        FreeAll();
        return kSsfOther;
      }
      return kSsfOk;
    }
    std::string bytes;
    SsfCode code = ReadWholeFile(path_, bytes) ? document_.ReadFile(bytes, identity, SystemCodec())
                                               : kSsfBadArgument;
    // A refused read may have left items behind, so the sections are emptied before the header
    // goes in. The identity and path_ are kept, and nothing is written to disk until Save.
    if (code != kSsfOk && mode == 2) {
      document_.ClearAllSections();
      open_ = true;
      if (!WriteHeader()) {
        FreeAll();
        return kSsfOther;
      }
      return kSsfOk;
    }
    return TakeReadResult(code);
  };
  return CatchFaults<int32_t>(kSsfNoMemory, kSsfOther, open, [this] { FreeAll(); });
}

int32_t CSSFSetting::OpenText(const char* productId, uint16_t languageId, const char* text,
                              uint32_t length) {
  if (!productId || !text) return kSsfBadArgument;
  if (length >= 16383) return kSsfOther;
  auto open = [&]() -> int32_t {
    FreeAll();
    productId_.assign(productId, strnlen(productId, 7));
    languageId_ = languageId;
    number_ = -1;
    std::u16string wide;
    // The text ends at its first zero byte if that comes before length.
    if (!SystemCodec().ToUtf16(std::string_view(text, strnlen(text, length)), wide))
      return kSsfOther;
    SsfCode code = document_.ReadText(wide, SsfIdentity{productId_, languageId_}, SystemCodec());
    return TakeReadResult(code);
  };
  return CatchFaults<int32_t>(kSsfNoMemory, kSsfOther, open, [this] { FreeAll(); });
}

int32_t CSSFSetting::TakeReadResult(int32_t code) {
  if (code != kSsfOk) {
    FreeAll();
    return code;
  }
  open_ = true;
  return kSsfOk;
}

int32_t CSSFSetting::Save() {
  if (!open_) return kSsfOther;
  return CatchFaults<int32_t>(kSsfNoMemory, kSsfOther, [&]() -> int32_t {
    std::string bytes;
    // The whole image is built in memory first, so a document that cannot be written leaves the
    // disk untouched.
    if (!document_.WriteFile(bytes, SystemCodec())) return kSsfWriteFailed;
    return WriteReplacing(path_, bytes) ? kSsfOk : kSsfWriteFailed;
  });
}

int32_t CSSFSetting::Reload() {
  // Copies are needed because Open clears productId_ and path_ before it reads its arguments.
  std::string product = productId_;
  std::string path = path_;
  return Open(product.c_str(), languageId_, path.c_str(), 0);
}

int32_t CSSFSetting::GetString(int32_t key, int32_t side, int32_t index, char* buffer,
                               uint32_t size) {
  if (!buffer || !open_) return kSsfBadArgument;
  return CatchFaults<int32_t>(kSsfOther, [&]() -> int32_t {
    std::string value;
    SsfCode code = document_.GetString(key, side, index, value, size);
    if (code != kSsfOk) return code;
    // The extra byte is the terminator. The buffer's size went to document_.GetString, and this
    // copy relies on that call refusing a value that does not fit.
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    return kSsfOk;
  });
}

int32_t CSSFSetting::GetInt(int32_t key, int32_t side, int32_t index, int32_t* value) {
  if (!value || !open_) return kSsfBadArgument;
  int32_t number = 0;
  SsfCode code = document_.GetInt(key, side, index, number);
  if (code == kSsfOk) *value = number;
  return code;
}

int32_t CSSFSetting::SetString(int32_t key, int32_t side, int32_t index, const char* value) {
  if (!value || !open_) return kSsfBadArgument;
  return CatchNoMemory<int32_t>(kSsfNoMemory,
                                [&] { return document_.SetString(key, side, index, value); });
}

int32_t CSSFSetting::SetInt(int32_t key, int32_t side, int32_t index, int32_t value) {
  if (!open_) return kSsfBadArgument;
  return CatchNoMemory<int32_t>(kSsfNoMemory,
                                [&] { return document_.SetInt(key, side, index, value); });
}

// Numbers that start a family empty all of it: 50 clears 50, 51 and so on for kSsfFilterSections
// sections. A number inside a family, such as 51, does nothing by itself.
void CSSFSetting::ClearSection(int32_t section) {
  if (section > 150) return;
  if (section == kSsfHeader) {
    document_.RemoveFirstHeaderItem(kKeyName);
    document_.RemoveFirstHeaderItem(kKeyUnit);
    return;
  }
  if ((section >= 1 && section <= 5) || (section >= 8 && section <= 12)) {
    document_.FreeSection(section);
    return;
  }
  int count = 0;
  if (section == 50 || section == 55 || section == 60 || section == 65) count = kSsfFilterSections;
  if (section == 100 || section == 150) count = kSsfMarqueeSections;
  for (int n = 0; n < count; ++n) document_.FreeSection(section + n);
}

bool CSSFSetting::HasSection(int32_t section) { return open_ && document_.HasItems(section); }

void CSSFSetting::FreeAll() {
  document_.ClearAllSections();
  open_ = false;
  languageId_ = 0;
  productId_.clear();
  path_.clear();
}

// Needs productId_ and languageId_ in place, so Open assigns them before calling. It stops at the
// first item that cannot be set, and Open then empties the object.
bool CSSFSetting::WriteHeader() {
  return CatchFaults(false, [&] {
    return document_.SetString(kKeyType, 0, 0, "VKUSF") == kSsfOk &&
           document_.SetInt(kKeyVersion, 0, 0, 220) == kSsfOk &&
           document_.SetString(kKeyProductId, 0, 0, productId_) == kSsfOk &&
           document_.SetInt(kKeyLanguageId, 0, 0, languageId_) == kSsfOk;
  });
}

// Answers whether or not the setting is open. 0 stands for a file name that is not a plain number
// and -1 for a setting built from text.
int32_t CSSFSetting::GetSettingNumber(int32_t* number) const {
  if (!number) return kSsfBadArgument;
  *number = number_;
  return kSsfOk;
}

bool CSSFSetting::DeleteSettingFile() {
  // A failed delete is forgiven when no attributes can be read for the path, as for a file that
  // does not exist. An empty path_ just frees the data.
  if (!path_.empty() && !::DeleteFileA(path_.c_str()) &&
      GetFileAttributesA(path_.c_str()) != INVALID_FILE_ATTRIBUTES)
    return false;
  FreeAll();
  return true;
}

bool CSSFSetting::CanWrite() const {
  if (path_.empty()) return false;
  DWORD attributes = GetFileAttributesA(path_.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    std::string folder;
    if (!FolderOf(path_, folder)) return false;
    DWORD folderAttributes = GetFileAttributesA(folder.c_str());
    return folderAttributes != INVALID_FILE_ATTRIBUTES &&
           (folderAttributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) return false;
  // Attributes show neither access rights nor another program's lock, so a real open has the last
  // word.
  return CanOpenForWrite(path_);
}
