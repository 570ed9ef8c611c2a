// The shipped program under faults, one table per kind of fault and one runner: a scanner call
// refused, a jam or a cancel at an event of the scan, a full disk or a vanished output folder, a
// sibling library missing, damaged stored settings. Whatever happens, the program neither
// crashes nor hangs, says so when it fails, and leaves either one whole picture or none.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>

#include "drills/drill_support.h"
#include "end_to_end/dist.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"

namespace {

constexpr uint32_t kFormatMultiTiff = 3;
constexpr uint32_t kFormatPdf = 4;

// The user's folders that a picture goes to when its own folder cannot be used: the documents,
// the pictures and the desktop, each once (they may all be one folder of the host's).
std::vector<std::string> UserFolders() {
  std::vector<std::string> folders;
  std::vector<std::pair<DWORD, uint64_t>> seen;
  for (int csidl : {CSIDL_PERSONAL, CSIDL_MYPICTURES, CSIDL_DESKTOPDIRECTORY}) {
    char folder[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathA(nullptr, folder, csidl, FALSE) || !folder[0]) continue;
    HANDLE handle = CreateFileA(folder, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) continue;
    BY_HANDLE_FILE_INFORMATION info{};
    bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!known) continue;
    std::pair<DWORD, uint64_t> identity{info.dwVolumeSerialNumber,
                                        (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
    if (std::find(seen.begin(), seen.end(), identity) != seen.end()) continue;
    seen.push_back(identity);
    folders.push_back(std::string(folder) + "\\");
  }
  return folders;
}

/// The saved pictures of the user's folders, by path, with their size and time of writing: a
/// picture that a run saves over another of the same name counts as saved too.
std::map<std::string, std::pair<uint64_t, uint64_t>> UserFolderPictures() {
  std::map<std::string, std::pair<uint64_t, uint64_t>> pictures;
  for (const std::string& folder : UserFolders())
    for (const std::string& name : SavedFilesIn(folder)) {
      WIN32_FILE_ATTRIBUTE_DATA data{};
      if (!GetFileAttributesExA((folder + name).c_str(), GetFileExInfoStandard, &data)) continue;
      pictures[folder + name] = {(uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow,
                                 (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                     data.ftLastWriteTime.dwLowDateTime};
    }
  return pictures;
}

// Made when missing: a drill may be the first program to run in its prefix, before the product
// has made the folder.
std::string UserSettingFolder(uint32_t modelId = kDrillModel) {
  char appData[MAX_PATH] = {};
  SHGetSpecialFolderPathA(nullptr, appData, CSIDL_APPDATA, TRUE);
  char model[16];
  wsprintfA(model, "VK%04X", modelId & 0xFFFF);
  std::string folder = std::string(appData) + "\\ORVEX\\VKCNDV\\" + model + "\\";
  SHCreateDirectoryExA(nullptr, folder.c_str(), nullptr);
  return folder;
}

/// The files of a folder that hold something, by name.
std::vector<std::string> FilledFiles(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        (found.nFileSizeLow || found.nFileSizeHigh))
      names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

/// The name ending of a document of the format.
std::string DocumentExtension(uint32_t format) { return format == kFormatPdf ? ".pdf" : ".tif"; }

/// True when the name ends with the ending.
bool EndsWith(const std::string& name, const std::string& ending) {
  return name.size() >= ending.size() &&
         _stricmp(name.c_str() + name.size() - ending.size(), ending.c_str()) == 0;
}

/// A fault case's verdict: empty when the run behaved, else what was wrong.
std::string Verdict(const RunResult& run, const RunPlan& plan, bool quietFailure) {
  const std::string& output = plan.output;
  bool document = plan.format == kFormatMultiTiff || plan.format == kFormatPdf;
  if (!run.started) return "the program did not start";
  if (run.crashed) return "crashed (exit code " + std::to_string(run.exitCode) + ")";
  if (run.hung) return "hung:" + run.trace;
  if (!run.exited) return "did not end:" + run.trace;
  if (run.files.size() > 1) return "more than one file: " + Joined(run.files);
  // A document is of the format asked for; a saved picture is the photo on the glass, whole: its
  // size, its marked corners, its content.
  if (run.files.size() == 1 && document && !EndsWith(run.files[0], DocumentExtension(plan.format)))
    return "a document of another format: " + run.files[0];
  if (run.files.size() == 1)
    return CheckSavedPictures(output, 1, document ? plan.scans : 1, *plan.glass);
  // Another format's writer stands in for a missing one: a file of its own is a kept picture.
  if (!FilledFiles(output).empty()) return {};
  // No picture: the user must have been told, unless the run never got to a scan for a reason
  // the user chose.
  if (run.messages == 0 && !quietFailure) return "no picture and no message";
  return {};
}

// The verdict's own check: the photo passes whole, turned or at another resolution, and fails with
// a band of rows missing or left white.
TEST(FaultDrills, TheVerdictTellsAWholePictureFromACutOne) {
  const Picture& glass = DrillGlass();
  EXPECT_EQ(CompareWithGlass(glass, glass), "");
  Picture turned = glass;
  std::reverse(turned.rgb.begin(), turned.rgb.end());
  for (size_t i = 0; i + 2 < turned.rgb.size(); i += 3) std::swap(turned.rgb[i], turned.rgb[i + 2]);
  EXPECT_EQ(CompareWithGlass(turned, glass), "") << "half a turn";
  Picture finer = glass;
  finer.width *= 2, finer.height *= 2, finer.dpi *= 2;
  finer.rgb.resize(static_cast<size_t>(finer.width) * finer.height * 3);
  for (int y = 0; y < finer.height; ++y)
    for (int x = 0; x < finer.width; ++x)
      std::copy_n(glass.At(x / 2, y / 2), 3,
                  &finer.rgb[(static_cast<size_t>(y) * finer.width + x) * 3]);
  EXPECT_EQ(CompareWithGlass(finer, glass), "") << "twice the resolution";

  Picture dropped = glass;
  dropped.height -= 29;
  dropped.rgb.resize(static_cast<size_t>(dropped.width) * dropped.height * 3);
  EXPECT_NE(CompareWithGlass(dropped, glass), "") << "a band of rows missing";
  Picture blank = glass;
  std::fill(blank.rgb.begin() + static_cast<ptrdiff_t>(blank.width) * (blank.height - 29) * 3,
            blank.rgb.end(), 255);
  EXPECT_NE(CompareWithGlass(blank, glass), "") << "a band of rows left white";
  Picture middle = glass;
  std::fill(middle.rgb.begin() + static_cast<ptrdiff_t>(middle.width) * 80 * 3,
            middle.rgb.begin() + static_cast<ptrdiff_t>(middle.width) * 109 * 3, 255);
  EXPECT_NE(CompareWithGlass(middle, glass), "") << "a band of rows in the middle left white";
}

// The pictures that the last case's run saved in the user's folders (where other files may lie),
// by path.
std::vector<std::string> g_moved;

/// What the pictures that went to the user's folders show (empty when there is none, or one
/// file of `pages` pages of the glass's picture, whose name ends as `ending` says when it is not
/// empty); removes them.
std::string CheckAndRemoveMoved(size_t pages, const Picture& glass,
                                const std::string& ending = "") {
  std::string verdict;
  if (g_moved.size() > 1) verdict = "more than one file: " + Joined(g_moved);
  for (const std::string& file : g_moved) {
    if (verdict.empty() && !ending.empty() && !EndsWith(file, ending))
      verdict = "a document of another format: " + file;
    std::vector<Picture> read = ReadSavedPages(file);
    if (verdict.empty() && read.size() != pages)
      verdict = file + " holds " + std::to_string(read.size()) + " readable page(s), not " +
                std::to_string(pages);
    for (const Picture& page : read)
      if (std::string why = CompareWithGlass(page, glass); verdict.empty() && !why.empty())
        verdict = file + ": " + why;
    DeleteFileA(file.c_str());
  }
  return verdict;
}

/// Runs the cases of one table: `prepare` turns a case into a plan; each failure is reported.
template <typename Case, typename Prepare>
void RunTable(const std::string& table, const std::vector<Case>& all, size_t shortCount,
              Prepare prepare, const std::function<std::string()>& after = {}) {
  std::vector<Case> cases = DrillRows(all, shortCount);
  size_t failures = 0;
  for (const Case& item : cases) {
    TempFolder temp;
    std::string output = temp / "out\\";
    TempFolder::MakeFolder(output);
    ClearProductKeys();
    RunPlan plan;
    plan.programFolder = DistFolder();
    plan.output = output;
    std::string expectation = prepare(item, temp, &plan);
    std::map<std::string, std::pair<uint64_t, uint64_t>> before = UserFolderPictures();
    RunResult run = DriveRun(plan);
    g_moved.clear();
    for (const auto& [path, stamp] : UserFolderPictures())
      if (auto old = before.find(path); old == before.end() || old->second != stamp)
        g_moved.push_back(path);
    std::string verdict = Verdict(
        run, plan,
        expectation == "quiet" || expectation == "no file" || expectation == "saved or message");
    if (verdict.empty() && expectation == "saved or message" && run.messages == 0 &&
        run.files.empty() && g_moved.empty())
      verdict = "the picture was neither saved nor was a failure reported";
    if (verdict.empty() && expectation == "message" && run.messages == 0)
      verdict = "failed without a message";
    if (verdict.empty() && expectation == "no file" && !run.files.empty())
      verdict = "kept a file: " + Joined(run.files);
    if (verdict.empty() && (expectation == "file" || expectation == "message and file") &&
        run.files.size() != 1)
      verdict = "lost the picture; boxes: " + Joined(run.boxes);
    if (verdict.empty() && expectation == "message and file" && run.messages == 0)
      verdict = "failed without a message";
    if (verdict.empty() && after) verdict = after();
    std::printf("  %s: %s%s%s, %zu file(s)%s, boxes: %s%s\n", item.name.c_str(),
                run.previewed ? "previewed" : "no preview", run.scanned ? ", scanned" : "",
                verdict.empty() ? "" : (" FAILED: " + verdict).c_str(), run.files.size(),
                g_moved.empty() ? "" : (" (kept as " + Joined(g_moved) + ")").c_str(),
                Joined(run.boxes).c_str(), run.trace.c_str());
    if (!verdict.empty()) ++failures;
    EXPECT_EQ(verdict, "") << table << ": " << item.name << "; boxes: " << Joined(run.boxes);
  }
  ClearProductKeys();
  PrintDrillCount(table, cases.size(), cases.size(), failures);
}

// ---------------------------------------------------------------------------------------------
// A refusal of each scanner call on the road of a scan, with a last error and a device error.

struct Refusal {
  std::string name;
  uint32_t slot;
  const char* error;  // "last error[,device error]"
};

// Error 102 is one the program shows itself; the scanner library reports 101 to 125 otherwise,
// so those need no box of the program's own.
const std::vector<Refusal> kRefusals = {
    {"nothing (the control case)", 170, ""},
    {"start of the scan", 2, "102"},
    {"transfer", 3, "102,102"},
    {"open", 0, "30"},
    {"pre-scan switch", 47, "102"},
    {"scan area", 76, "102,122"},
    {"document source", 6, "102"},
    {"image type", 7, "102"},
    {"x resolution", 17, "102"},
    {"y resolution", 18, "102"},
    {"reset of the parameters", 4, "102"},
    {"scanning enabled", 36, "102"},
    {"progress callback", 38, "102"},
    {"gamma", 55, "102"},
    {"brightness", 8, "102"},
    {"contrast", 9, "102"},
    {"tone tables", 78, "102"},
    {"colour matrix", 80, "102"},
    {"colour correction", 42, "102"},
    {"rotation", 12, "102"},
    {"document loaded", 31, "121,121"},
    {"start of the scan, reported by the scanner", 2, "110,110"},
    {"transfer, reported by the scanner", 3, "110,110"},
    {"close request", 82, "102"},
    {"scaling", 21, "102"},
    {"threshold", 14, "102"},
};

TEST(FaultDrills, EachScannerCallRefusedInTurn) {
  RunTable("scanner refusals", kRefusals, 4,
           [](const Refusal& refusal, const TempFolder& temp, RunPlan* plan) -> std::string {
             plan->scanner = MakeDrillScanner(
                 temp.Path(), "[refuse]\n" + std::to_string(refusal.slot) + "=" + refusal.error);
             if (!*refusal.error) return std::string("file");
             return std::string(std::strtoul(refusal.error, nullptr, 10) == 102 ? "" : "quiet");
           });
}

// ---------------------------------------------------------------------------------------------
// A jam or a cancel before each event of the scan. The photo gives 16, 0, seven bands, 2, 3.

struct EventFault {
  std::string name;
  const char* kind;  // "jam" or "cancel"
  uint32_t event;
};

std::vector<EventFault> EventFaults() {
  std::vector<EventFault> faults;
  // The short table takes the first event, a band and the end of the image of each kind.
  for (uint32_t event : {1u, 4u, 10u, 2u, 3u, 5u, 6u, 7u, 8u, 9u})
    for (const char* kind : {"jam", "cancel"})
      faults.push_back({std::string(kind) + " before event " + std::to_string(event), kind, event});
  return faults;
}

TEST(FaultDrills, AJamOrACancelAtEachEvent) {
  RunTable("jams and cancels", EventFaults(), 6,
           [](const EventFault& fault, const TempFolder& temp, RunPlan* plan) -> std::string {
             plan->scanner = MakeDrillScanner(temp.Path(), std::string("[events]\n") + fault.kind +
                                                               "=" + std::to_string(fault.event));
             // A jammed page is no page. The scanner library tells of its own jams (device
             // errors 101 to 125 show nothing of the program's), and a cancel needs no message.
             return std::string("no file");
           });
}

// ---------------------------------------------------------------------------------------------
// The output folder vanishes before the scan, or its disk is full.

struct OutputFault {
  std::string name;
  void (*strike)(const RunPlan&);
  bool smallDisk;
};

void RemoveOutput(const RunPlan& plan) { TempFolder::RemoveTree(plan.output); }

// Runs a command of the Unix host (Wine starts its programs) and waits for its mark file.
bool HostCommand(const std::string& command, const std::string& mark) {
  std::string line = "/bin/sh -c \"" + command + " && touch " + mark + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::vector<char> text(line.begin(), line.end());
  text.push_back('\0');
  if (!CreateProcessA(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  std::string windowsMark = "Z:" + mark;
  for (char& c : windowsMark)
    if (c == '/') c = '\\';
  for (int i = 0; i < 50 && GetFileAttributesA(windowsMark.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
    Sleep(100);
  bool done = GetFileAttributesA(windowsMark.c_str()) != INVALID_FILE_ATTRIBUTES;
  DeleteFileA(windowsMark.c_str());
  return done;
}

/// A small file system of the host's, 192 KB unless said otherwise, mounted for the time of a
/// case (root only).
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& size = "192k", const std::string& name = "disk")
      : unix_("/tmp/vk-drill-" + name + "-" + std::to_string(GetCurrentProcessId()) + "-" +
              std::to_string(GetTickCount())) {
    mounted_ =
        HostCommand("mkdir -p " + unix_ + " && mount -t tmpfs -o size=" + size + " tmpfs " + unix_,
                    unix_ + "/mounted");
  }
  ~SmallDisk() {
    if (mounted_) HostCommand("umount -l " + unix_ + " && rmdir " + unix_, unix_ + "-unmounted");
  }
  bool Mounted() const { return mounted_; }
  const std::string& UnixFolder() const { return unix_; }
  std::string Folder() const {
    std::string folder = "Z:" + unix_ + "\\";
    for (char& c : folder)
      if (c == '/') c = '\\';
    return folder;
  }

 private:
  std::string unix_;
  bool mounted_ = false;
};

TEST(FaultDrills, AFullDiskAndAVanishedFolder) {
  SmallDisk disk;
  std::vector<OutputFault> faults = {{"vanished output folder", &RemoveOutput, false}};
  if (disk.Mounted())
    faults.push_back({"full disk", nullptr, true});
  else
    std::printf("drill: the full disk needs a small file system, which only root can mount\n");
  RunTable(
      "output faults", faults, 2,
      [&](const OutputFault& fault, const TempFolder& temp, RunPlan* plan) -> std::string {
        plan->scanner = MakeDrillScanner(temp.Path(), "");
        plan->beforeScan = fault.strike;
        if (fault.smallDisk) plan->output = disk.Folder();
        return std::string(fault.smallDisk ? "message" : "saved or message");
      },
      [] {
        // A folder that went away is made again, or the picture goes to one of the user's
        // folders: either way it is kept, whole.
        return CheckAndRemoveMoved(1, DrillGlass());
      });
}

// ---------------------------------------------------------------------------------------------
// A multi-page save of two pages, TIFF and PDF, in each mode that previews, with the disk full or
// the folder gone at each of its steps: before the scan, at the prompt before Save, while the
// file is written, and as it takes its final name. When the program offers to try again, the
// fault is mended first: the pages must still be there, and the file must hold both, whole.

struct MultiPageMode {
  const char* name;
  uint32_t startMode;
  const char* model;
  uint32_t modelId;
};

const MultiPageMode kMultiPageModes[] = {
    {"home", 32, "flatbed", kDrillModel},
    {"office", 64, "feeder", 0x0103},
    {"professional", 16, "flatbed", kDrillModel},
};

constexpr int kRetries = 3;

enum class MultiPageStep { kNone, kBeforeScan, kAtPrompt, kWhileWriting, kAtFinalName };
enum class MultiPageHarm { kNone, kFullDisk, kVanishedFolder };

struct MultiPageFault {
  std::string name;
  const MultiPageMode* mode;
  uint32_t format;
  MultiPageStep step;
  MultiPageHarm harm;
};

std::vector<MultiPageFault> MultiPageFaults() {
  struct Kind {
    const char* name;
    MultiPageStep step;
    MultiPageHarm harm;
  };
  // The short table takes the first kinds: the faults while the file is written.
  const Kind kinds[] = {
      {"disk full while the file is written", MultiPageStep::kWhileWriting,
       MultiPageHarm::kFullDisk},
      {"folder gone as the file takes its name", MultiPageStep::kAtFinalName,
       MultiPageHarm::kVanishedFolder},
      {"nothing (the control case)", MultiPageStep::kNone, MultiPageHarm::kNone},
      {"disk filled at the prompt", MultiPageStep::kAtPrompt, MultiPageHarm::kFullDisk},
      {"folder removed at the prompt", MultiPageStep::kAtPrompt, MultiPageHarm::kVanishedFolder},
      {"disk filled before the scan", MultiPageStep::kBeforeScan, MultiPageHarm::kFullDisk},
      {"folder removed before the scan", MultiPageStep::kBeforeScan,
       MultiPageHarm::kVanishedFolder},
  };
  std::vector<MultiPageFault> faults;
  for (const Kind& kind : kinds)
    for (const MultiPageMode& mode : kMultiPageModes)
      for (uint32_t format : {kFormatMultiTiff, kFormatPdf})
        faults.push_back({std::string(kind.name) + ", " + mode.name +
                              (format == kFormatPdf ? ", PDF" : ", TIFF"),
                          &mode, format, kind.step, kind.harm});
  return faults;
}

/// Fills the free room of the disk that holds the folder with one file, or removes it again.
class Ballast {
 public:
  explicit Ballast(std::string folder) : path_(std::move(folder) + "ballast.bin") {}
  void Fill() const {
    HANDLE file = CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    std::vector<char> block(4096, 'b');
    DWORD written = 0;
    for (int i = 0; i < 100000; ++i)
      if (!WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) ||
          written != block.size())
        break;
    CloseHandle(file);
  }
  void Empty() const { DeleteFileA(path_.c_str()); }

 private:
  std::string path_;
};

TEST(FaultDrills, AFullDiskOrAVanishedFolderAtEachStepOfAMultiPageSave) {
  // Room for any two pages once the ballast that fills it is gone.
  SmallDisk disk("64m", "pages");
  if (!disk.Mounted())
    std::printf("drill: a full disk needs a small file system, which only root can mount\n");
  std::vector<MultiPageFault> all;
  for (const MultiPageFault& fault : MultiPageFaults())
    if (fault.harm != MultiPageHarm::kFullDisk || fault.step == MultiPageStep::kWhileWriting ||
        disk.Mounted())
      all.push_back(fault);
  std::string switchFile;
  const Picture* glass = &DrillGlass();
  uint32_t format = kFormatMultiTiff;
  RunTable(
      "multi-page save faults", all, 4,
      [&](const MultiPageFault& fault, const TempFolder& temp, RunPlan* plan) -> std::string {
        // Office mode scans the whole sheet of its document size, professional mode the whole
        // glass.
        plan->glass = fault.mode->startMode == 64   ? &DrillSheet()
                      : fault.mode->startMode == 16 ? &DrillLid()
                                                    : &DrillGlass();
        plan->scanner = MakeDrillScanner(temp.Path(), "", fault.mode->model, *plan->glass);
        glass = plan->glass;
        format = fault.format;
        plan->startMode = fault.mode->startMode;
        plan->modelId = fault.mode->modelId;
        // Each case starts on the settings of a first run, as its cleared keys do: office mode
        // keeps its output choices in its current setting, which would carry the format and
        // the folder of the case before into this one.
        DeleteFileA((UserSettingFolder(fault.mode->modelId) + "0000.ssf").c_str());
        plan->format = fault.format;
        plan->scans = 2;
        // The writers' own switch for the faults inside a write; the program inherits it.
        switchFile = temp / "writer-fault";
        SetEnvironmentVariableA("ORVEX_WRITER_FAULT", switchFile.c_str());
        bool realDisk =
            fault.harm == MultiPageHarm::kFullDisk && fault.step != MultiPageStep::kWhileWriting;
        if (realDisk) {
          plan->output = disk.Folder();
          for (const std::string& file : FilledFiles(plan->output))
            DeleteFileA((plan->output + file).c_str());
        }
        Ballast ballast(plan->output);
        std::string file = switchFile;
        auto strike = [=](const RunPlan& run) {
          switch (fault.harm) {
            case MultiPageHarm::kFullDisk:
              if (realDisk)
                ballast.Fill();
              else
                TempFolder::WriteFile(file, "full");
              break;
            case MultiPageHarm::kVanishedFolder:
              if (fault.step == MultiPageStep::kAtFinalName)
                TempFolder::WriteFile(file, "vanish");
              else
                TempFolder::RemoveTree(run.output);
              break;
            case MultiPageHarm::kNone:
              break;
          }
        };
        // Mended once the user is told: the room is back, the folder is there again. A save
        // that still fails is tried again a few times, then given up.
        auto retries = std::make_shared<int>(0);
        plan->atRetry = [=](const RunPlan& run) {
          DeleteFileA(file.c_str());
          ballast.Empty();
          TempFolder::MakeFolder(run.output);
          return ++*retries <= kRetries;
        };
        if (fault.step == MultiPageStep::kBeforeScan) plan->beforeScan = strike;
        if (fault.step != MultiPageStep::kBeforeScan) plan->atPrompt = strike;
        if (fault.harm == MultiPageHarm::kNone) return std::string("file");
        // Found before the file is begun, the fault makes the program offer another folder;
        // declining it gives the pages up, which is the user's to choose.
        if (fault.step == MultiPageStep::kBeforeScan || fault.step == MultiPageStep::kAtPrompt)
          return std::string("saved or message");
        return std::string("message and file");
      },
      [&] {
        SetEnvironmentVariableA("ORVEX_WRITER_FAULT", nullptr);
        DeleteFileA(switchFile.c_str());
        // A folder that went away sends the file to one of the user's folders: it must be whole
        // there too.
        return CheckAndRemoveMoved(2, *glass, DocumentExtension(format));
      });
}

/// A drive letter of the Wine prefix for a folder of the host's, for the time of a case: the
/// program keeps only the drive of a stored work path.
class DriveLetter {
 public:
  explicit DriveLetter(const std::string& unixFolder) {
    char prefix[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix)) return;
    for (char letter = 'r'; letter <= 'y' && !letter_; ++letter) {
      std::string name(1, letter);
      if (GetDriveTypeA((name + ":\\").c_str()) != DRIVE_NO_ROOT_DIR) continue;
      link_ = std::string(prefix) + "/dosdevices/" + name + ":";
      if (HostCommand("ln -s " + unixFolder + " " + link_, unixFolder + "-linked"))
        letter_ = letter;
    }
  }
  ~DriveLetter() {
    if (letter_) HostCommand("rm -f " + link_, link_ + "-unlinked");
  }
  /// The drive's root ("X:\\"), empty when no letter could be had.
  std::string Root() const { return letter_ ? std::string(1, letter_) + ":\\" : std::string(); }

 private:
  std::string link_;
  char letter_ = 0;
};

// A work folder on a full disk: the preview is refused, and the box says which folders to look at.
TEST(FaultDrills, AFullWorkFolderRefusesThePreviewAndNamesTheFolders) {
  SmallDisk disk("64k", "work");
  if (!disk.Mounted())
    GTEST_SKIP() << "a full disk needs a small file system, which only root can mount";
  DriveLetter drive(disk.UnixFolder());
  ASSERT_NE(drive.Root(), "") << "no drive letter for the small disk";
  TempFolder temp;
  std::string output = temp / "out\\";
  TempFolder::MakeFolder(output);
  ClearProductKeys();
  std::string work = drive.Root() + "work";
  ASSERT_EQ(
      RegSetKeyValueA(HKEY_CURRENT_USER, (std::string(kDrillModelKey) + "\\Configuration").c_str(),
                      "Work Path", REG_SZ, work.c_str(), static_cast<DWORD>(work.size() + 1)),
      ERROR_SUCCESS);
  RunPlan plan;
  plan.programFolder = DistFolder();
  plan.output = output;
  plan.scanner = MakeDrillScanner(temp.Path(), "");
  plan.scans = 0;
  // The program makes its work folder as it starts; the disk is full by the time of the preview.
  Ballast ballast(drive.Root());
  plan.beforePreview = [&](const RunPlan&) { ballast.Fill(); };
  std::string shot;
  plan.atBox = [&](HWND box, const std::string&) {
    if (shot.empty()) shot = SaveScreenshot(box, "drill-full-work-folder");
  };
  RunResult run = DriveRun(plan);
  ballast.Empty();
  ClearProductKeys();
  EXPECT_FALSE(run.Failed()) << run.trace;
  // The preview alone, and the one box it gave.
  ASSERT_EQ(run.boxes.size(), 1u) << Joined(run.boxes);
  EXPECT_NE(run.boxes[0].find("the work folder and the destination folder"), std::string::npos)
      << run.boxes[0];
  EXPECT_FALSE(shot.empty());
}

// ---------------------------------------------------------------------------------------------
// Each sibling library missing in turn from a copy of the product folder.

struct MissingLibrary {
  std::string name;  // relative to the product folder
};

const std::vector<MissingLibrary> kLibraries = {
    {"VkUtwb.dll"},   {"FFmt\\zqbmp.dll"}, {"VkRes.dll"},   {"VKMPS.DLL"},    {"VkImFl.dll"},
    {"VkFit.dll"},    {"VkIcm.dll"},       {"VkDDE.dll"},   {"VkImgCtl.dll"}, {"VKBSCDLL.dll"},
    {"VKBSCWTL.dll"}, {"VkcmRes.dll"},     {"Version.dat"}, {"0000.ssf"},
};

TEST(FaultDrills, EachSiblingLibraryMissingInTurn) {
  TempFolder copy;
  std::string program = copy / "dist\\";
  CopyTree(DistFolder(), program);
  RunTable("missing libraries", kLibraries, 3,
           [&](const MissingLibrary& library, const TempFolder& temp, RunPlan* plan) {
             // Back in place for the next round: the previous case's library returns first.
             static std::string last;
             if (!last.empty()) MoveFileA((last + ".off").c_str(), last.c_str());
             last = program + library.name;
             MoveFileA(last.c_str(), (last + ".off").c_str());
             plan->programFolder = program;
             plan->scanner = MakeDrillScanner(temp.Path(), "");
             return std::string();
           });
}

// ---------------------------------------------------------------------------------------------
// Damaged stored settings: after one good run has stored them, every value of the product's
// registry keys, or the user's setting file, is damaged in one way per case. A named setting
// file beside them is never touched.

struct Damage {
  std::string name;
  void (*apply)(std::mt19937& random);
};

template <typename Visit>
void EachValue(HKEY parent, const std::string& path, Visit visit) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  std::vector<std::string> children;
  char name[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = sizeof name;
    if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    children.push_back(name);
  }
  std::vector<std::pair<std::string, DWORD>> values;
  for (DWORD i = 0;; ++i) {
    DWORD length = sizeof name;
    DWORD type = 0;
    if (RegEnumValueA(key, i, name, &length, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    values.emplace_back(name, type);
  }
  for (const auto& [value, type] : values) visit(key, value, type);
  RegCloseKey(key);
  for (const std::string& child : children) EachValue(parent, path + "\\" + child, visit);
}

void SetValue(HKEY key, const std::string& name, DWORD type, const std::string& bytes) {
  RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                 static_cast<DWORD>(bytes.size()));
}

std::string DwordBytes(DWORD value) { return std::string(reinterpret_cast<char*>(&value), 4); }

// The choices every driven run needs stay: the start mode and the closed result folder.
bool Kept(const std::string& name) { return name == "Start Mode" || name == "Folder Open"; }

void EachStoredValue(void (*damage)(HKEY, const std::string&, DWORD, std::mt19937&),
                     std::mt19937& random) {
  EachValue(HKEY_CURRENT_USER, "Software\\ORVEX",
            [&](HKEY key, const std::string& name, DWORD type) {
              if (!Kept(name)) damage(key, name, type, random);
            });
}

void DamageUserFile(std::string (*damage)(const std::string&, std::mt19937&),
                    std::mt19937& random) {
  std::string path = UserSettingFolder() + "0000.ssf";
  std::string bytes = TempFolder::ReadFile(path);
  TempFolder::WriteFile(path, damage(bytes, random));
}

const std::vector<Damage> kDamages = {
    {"wrong types",
     [](std::mt19937& r) {
       EachStoredValue(
           [](HKEY key, const std::string& name, DWORD type, std::mt19937&) {
             if (type == REG_DWORD)
               SetValue(key, name, REG_SZ, std::string("x", 2));
             else
               SetValue(key, name, REG_DWORD, DwordBytes(7));
           },
           r);
     }},
    {"random user setting file",
     [](std::mt19937& r) {
       DamageUserFile(
           [](const std::string& bytes, std::mt19937& random) {
             std::string noise(bytes.size() ? bytes.size() : 4096, '\0');
             for (char& c : noise) c = static_cast<char>(random());
             return noise;
           },
           r);
     }},
    {"over-long texts",
     [](std::mt19937& r) {
       EachStoredValue(
           [](HKEY key, const std::string& name, DWORD type, std::mt19937&) {
             if (type == REG_SZ) SetValue(key, name, REG_SZ, std::string(5000, 'A') + '\0');
             if (type == REG_BINARY) SetValue(key, name, REG_BINARY, std::string(5000, '\xFF'));
           },
           r);
     }},
    {"huge counts",
     [](std::mt19937& r) {
       EachStoredValue(
           [](HKEY key, const std::string& name, DWORD type, std::mt19937&) {
             if (type == REG_DWORD) SetValue(key, name, REG_DWORD, DwordBytes(0xFFFFFFFF));
             if (type == REG_SZ) SetValue(key, name, REG_SZ, std::string("4294967295", 11));
           },
           r);
     }},
    {"largest signed counts",
     [](std::mt19937& r) {
       EachStoredValue(
           [](HKEY key, const std::string& name, DWORD type, std::mt19937&) {
             if (type == REG_DWORD) SetValue(key, name, REG_DWORD, DwordBytes(0x7FFFFFFF));
             if (type == REG_SZ) SetValue(key, name, REG_SZ, std::string("-2147483648", 12));
           },
           r);
     }},
    {"truncated values",
     [](std::mt19937& r) {
       EachStoredValue(
           [](HKEY key, const std::string& name, DWORD type, std::mt19937&) {
             if (type == REG_BINARY || type == REG_DWORD)
               SetValue(key, name, type, std::string("\x01\x02\x03", 3));
             if (type == REG_SZ) SetValue(key, name, REG_SZ, std::string("1", 1));
           },
           r);
     }},
    {"empty values",
     [](std::mt19937& r) {
       EachStoredValue([](HKEY key, const std::string& name, DWORD type,
                          std::mt19937&) { SetValue(key, name, type, std::string()); },
                       r);
     }},
    {"random binary values",
     [](std::mt19937& r) {
       EachStoredValue(
           [](HKEY key, const std::string& name, DWORD type, std::mt19937& random) {
             if (type != REG_BINARY) return;
             std::string noise(random() % 600, '\0');
             for (char& c : noise) c = static_cast<char>(random());
             SetValue(key, name, REG_BINARY, noise);
           },
           r);
     }},
    {"truncated user setting file",
     [](std::mt19937& r) {
       DamageUserFile([](const std::string& bytes,
                         std::mt19937&) { return bytes.substr(0, bytes.size() / 2 + 1); },
                      r);
     }},
    {"user setting file of huge numbers",
     [](std::mt19937& r) {
       DamageUserFile(
           [](const std::string& bytes, std::mt19937&) {
             // UTF-16 text: each digit run becomes the largest count.
             std::string out;
             for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
               bool digit = bytes[i + 1] == 0 && bytes[i] >= '0' && bytes[i] <= '9';
               if (!digit) {
                 out.append(bytes, i, 2);
                 continue;
               }
               while (i + 3 < bytes.size() && bytes[i + 3] == 0 && bytes[i + 2] >= '0' &&
                      bytes[i + 2] <= '9')
                 i += 2;
               for (char c : std::string("4294967295")) out.append({c, '\0'});
             }
             return out;
           },
           r);
     }},
    {"user setting file of over-long lines",
     [](std::mt19937& r) {
       DamageUserFile(
           [](const std::string& bytes, std::mt19937&) {
             std::string out;
             for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
               if (bytes[i] == '=' && bytes[i + 1] == 0)
                 for (int k = 0; k < 3000; ++k) out.append({'W', '\0'});
               out.append(bytes, i, 2);
             }
             return out;
           },
           r);
     }},
};

TEST(FaultDrills, DamagedRegistryValuesAndSettingFiles) {
  std::mt19937 random(20261229);
  // A named setting of the user's, which no damage touches: it must stay byte for byte.
  std::string named = UserSettingFolder() + "0001.ssf";
  std::string namedBytes = TempFolder::ReadFile(DistFolder() + "ssf\\9001.ssf");
  ASSERT_FALSE(namedBytes.empty());
  RunTable(
      "damaged settings", kDamages, 3,
      [&](const Damage& damage, const TempFolder& temp, RunPlan* plan) {
        TempFolder::WriteFile(named, namedBytes);
        plan->scanner = MakeDrillScanner(temp.Path(), "");
        // The good run that stores every group first.
        RunPlan good = *plan;
        RunResult stored = DriveRun(good);
        EXPECT_FALSE(stored.Failed()) << "the good run before " << damage.name;
        for (const std::string& file : BitmapsIn(plan->output))
          DeleteFileA((plan->output + file).c_str());
        damage.apply(random);
        return std::string("file");
      },
      [&] {
        return TempFolder::ReadFile(named) == namedBytes ? std::string()
                                                         : "the named setting 0001 changed";
      });
  // The profile is shared with the programs that run after the drills: leave no damaged file.
  DeleteFileA(named.c_str());
  DeleteFileA((UserSettingFolder() + "0000.ssf").c_str());
}

}  // namespace
