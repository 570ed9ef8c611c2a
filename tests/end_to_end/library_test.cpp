// The shipped VKUI.dll as a host sees it: loaded by path, with its three exports by their plain
// names, and importing nothing but Windows system libraries.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "end_to_end/dist.h"
#include "platform/handles.h"

namespace {
// Walks the import table of a module already mapped into this process, where each address in the
// headers is an offset from the module's base, so no translation to file offsets is needed.
// Delay-loaded libraries have a directory of their own and are not in the result.
std::set<std::string> ImportedLibraries(HMODULE module) {
  auto* base = reinterpret_cast<const BYTE*>(module);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  std::set<std::string> names;
  // An image without an import directory gives an empty set.
  if (directory.VirtualAddress == 0) return names;
  // The table carries no count here: a descriptor whose Name is zero ends it.
  for (auto* entry =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
       entry->Name != 0; ++entry) {
    std::string name = reinterpret_cast<const char*>(base + entry->Name);
    // Import names keep the case the linker wrote, so KERNEL32.dll becomes kernel32.dll to match
    // the lower-case list in the test.
    for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    names.insert(name);
  }
  return names;
}

WORD DllCharacteristics(HMODULE module) {
  auto* base = reinterpret_cast<const BYTE*>(module);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  return reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew)
      ->OptionalHeader.DllCharacteristics;
}
}  // namespace

TEST(ShippedLibrary, LoadsByPathWithItsPlainExports) {
  // The altered search path makes Windows look for the library's own dependencies in its folder
  // rather than in that of the test program.
  UniqueModule ui(
      LoadLibraryExA((DistFolder() + "VKUI.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  ASSERT_TRUE(ui) << "cannot load " << DistFolder() << "VKUI.dll, error " << GetLastError();
  // GetProcAddress matches names exactly, so an export decorated as _Name@8 would not be found.
  for (const char* name : {"UIConnectUI", "UIEntryFromExe", "DllMain"})
    EXPECT_NE(GetProcAddress(ui.Get(), name), nullptr) << name;

  WORD characteristics = DllCharacteristics(ui.Get());
  EXPECT_TRUE(characteristics & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE) << "ASLR is off";
  EXPECT_TRUE(characteristics & IMAGE_DLLCHARACTERISTICS_NX_COMPAT) << "DEP is off";

  const std::set<std::string> system = {
      "kernel32.dll", "user32.dll",  "gdi32.dll",  "comctl32.dll",      "comdlg32.dll",
      "shell32.dll",  "shlwapi.dll", "ole32.dll",  "oleaut32.dll",      "advapi32.dll",
      "version.dll",  "msimg32.dll", "msvcrt.dll", "windowscodecs.dll", "imm32.dll",
      "uxtheme.dll",  "winmm.dll",   "ws2_32.dll"};
  // rfind from position 0 is a prefix test, which admits the API set libraries whatever their
  // suffix.
  for (const std::string& name : ImportedLibraries(ui.Get()))
    EXPECT_TRUE(system.count(name) || name.rfind("api-ms-win-", 0) == 0)
        << "VKUI.dll imports " << name << ", which is no Windows system library";
}

TEST(ShippedLibrary, ShipsItsVersionFile) {
  std::string path = DistFolder() + "Version.dat";
  UniqueFile file(
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(file) << path;
  // Zero-filled and read for at most 15 bytes, so the text always ends in a null.
  char text[16] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(file.Get(), text, sizeof text - 1, &read, nullptr));
  // The whole text is compared, so even a trailing line break in the file fails.
  EXPECT_STREQ(text, "4.0.0.0");
}
