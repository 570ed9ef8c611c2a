// VkScanDrive.exe OUTPUT_FOLDER: runs VKScan.exe beside it in home mode, previews and scans once
// into a BMP file in the folder, closes the program and prints the file's path.
#include <windows.h>

#include <cstdio>
#include <string>

#include "scan_drive.h"

namespace {

constexpr uint32_t kHomeMode = 32;

/// The model number of the virtual scanner in the folder, whose settings key the run prepares: as
/// the scanner answers it for the model its scanner.ini names.
uint32_t ModelOf(const std::string& scanner) {
  static const struct {
    const char* name;
    uint32_t id;
  } kModels[] = {{"flatbed", 0x0101},
                 {"film", 0x0102},
                 {"feeder", 0x0103},
                 {"feeder-only", 0x0104},
                 {"photo-feeder", 0x0105}};
  char model[32] = {};
  GetPrivateProfileStringA("scanner", "model", "flatbed", model, sizeof model,
                           (scanner + "\\scanner.ini").c_str());
  for (const auto& known : kModels)
    if (lstrcmpiA(model, known.name) == 0) return known.id;
  return kModels[0].id;
}

std::string OwnFolder() {
  char path[MAX_PATH] = {};
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: VkScanDrive.exe OUTPUT_FOLDER\n");
    return 2;
  }
  std::string output = argv[1];
  CreateDirectoryA(output.c_str(), nullptr);
  if (output.back() != '\\') output += '\\';
  char scanner[MAX_PATH] = {};
  // ORVEX_SCANNER is VK_SCANNER handed on from the shell, whose VK_ names Wine keeps for itself.
  if (!GetEnvironmentVariableA("VK_SCANNER", scanner, MAX_PATH) &&
      !GetEnvironmentVariableA("ORVEX_SCANNER", scanner, MAX_PATH))
    lstrcpynA(scanner, (OwnFolder() + "scanners\\flatbed").c_str(), MAX_PATH);

  PrepareDrivenRun(kHomeMode, ModelOf(scanner));
  std::vector<std::string> before = BitmapsIn(output);
  Program program(OwnFolder(), scanner);
  std::string folder = output.substr(0, output.size() - 1);
  if (!program.Start("-path \"" + folder + "\" -F 1")) {
    std::fprintf(stderr, "VKScan.exe did not start\n");
    return 1;
  }
  std::string failure = DriveHomeScan(program, output);
  if (!failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  if (!CloseHomeMode(program)) std::fprintf(stderr, "the program did not close\n");
  for (const std::string& name : BitmapsIn(output)) {
    bool old = false;
    for (const std::string& earlier : before) old = old || earlier == name;
    if (!old) std::printf("%s%s\n", output.c_str(), name.c_str());
  }
  return 0;
}
