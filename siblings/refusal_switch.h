#pragma once

// The refusals that the product's drills ask of these libraries, so that each call on the road of
// a scan or a save can be made to fail in a running program. ORVEX_REFUSE lists the calls to
// refuse, separated by semicolons: an entry's name, for the writers followed by "/" and a command
// number, and optionally "=" and the answer to give instead of the work ("OVScanEntry/4=235;FIT3").
// Every refusal given is noted, one line of the call's name, in the file that ORVEX_REFUSED names,
// so that a drill can tell a refused call from one that was never made.

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace refusal {

inline void Note(const std::string& call) {
  char path[MAX_PATH] = {};
  DWORD length = GetEnvironmentVariableA("ORVEX_REFUSED", path, sizeof path);
  if (length == 0 || length >= sizeof path) return;
  HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::string line = call + "\n";
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

/// True when the call is to be refused; `answer`, when given, then receives the answer that the
/// list names for it, and keeps its value when the list names none.
inline bool Asked(const std::string& call, uint32_t* answer = nullptr) {
  char list[1024] = {};
  DWORD length = GetEnvironmentVariableA("ORVEX_REFUSE", list, sizeof list);
  if (length == 0 || length >= sizeof list) return false;
  std::string text(list, length);
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string item = text.substr(start, end - start);
    size_t equals = item.find('=');
    if (item.substr(0, equals) == call) {
      if (answer && equals != std::string::npos)
        *answer = static_cast<uint32_t>(std::strtoul(item.c_str() + equals + 1, nullptr, 10));
      Note(call);
      return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace refusal
