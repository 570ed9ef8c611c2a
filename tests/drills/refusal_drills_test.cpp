// Every call to a sibling library on the road of a scan or a save, refused in turn in the shipped
// program: the scanner, the image-file writers, the multi-page writer, the book-spine window, the
// tone, colour and filter libraries and the image-control plug-in. A refusal never passes for
// success: the user reads what went wrong, or gets the picture the program could still make, and
// no empty or half-written file is left in the destination.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "drills/drill_support.h"
#include "end_to_end/dist.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"

namespace {

constexpr uint32_t kHome = 32;
constexpr uint32_t kOffice = 64;
constexpr uint32_t kProfessional = 16;
constexpr uint32_t kOfficeModel = 0x0103;  // the virtual scanner with a feeder
constexpr uint32_t kFormatBmp = 1;
constexpr uint32_t kFormatMultiTiff = 3;
constexpr uint32_t kFormatPdf = 4;

// The texts the user is to read, as the product's resource library words them (in part).
constexpr char kFileNotSaved[] = "The image file could not be saved";
constexpr char kFileTypeRefused[] = "The file type refused this image";
constexpr char kNoMemory[] = "There is not enough memory";

/// What the run's stored settings have besides the first run's.
enum class Stored {
  kNothing,
  kBookSpine,         // home mode's book-spine correction on, for a grey photo in the normal view
  kNoAddPagePrompt,   // a multi-page format writes a whole scan into one file without asking
  kColourManagement,  // the configuration's colour management on
};

/// What is left in the destination after the run.
enum class Left {
  kPicture,  // one file of the glass's picture, whole
  kNothing,  // no file at all
};

struct Refusal {
  std::string name;
  // The stand-in libraries' calls to refuse (ORVEX_REFUSE), or the virtual scanner's.
  std::string calls;
  std::string scannerRefusal;  // a line of the virtual scanner's [refuse] section
  uint32_t startMode = kHome;
  uint32_t format = kFormatBmp;
  Stored stored = Stored::kNothing;
  const char* said = nullptr;  // a text that one of the boxes must hold; none asked when null
  Left left = Left::kPicture;
};

// The short table takes the first rows: a refusal of each library that the common road meets.
const std::vector<Refusal> kRefusals = {
    {"nothing (the control case)", "", "", kHome, kFormatBmp, Stored::kNothing, nullptr,
     Left::kPicture},
    {"writer: start image, image refused", "OVScanEntry/4=235", "", kHome, kFormatBmp,
     Stored::kNothing, kFileTypeRefused, Left::kNothing},
    {"writer: band, write failed", "OVScanEntry/5=205", "", kHome, kFormatBmp, Stored::kNothing,
     kFileNotSaved, Left::kNothing},
    // A single image is whole once it ended; its writer's failing close is told all the same.
    {"writer: close", "OVScanEntry/7=206", "", kHome, kFormatBmp, Stored::kNothing, kFileNotSaved,
     Left::kPicture},
    {"multi-page writer: build refused", "CreateMltPgFile=205", "", kHome, kFormatMultiTiff,
     Stored::kNothing, kFileNotSaved, Left::kNothing},
    {"book-spine window: refused, multi-page", "BSCWin_Start=3", "", kHome, kFormatMultiTiff,
     Stored::kBookSpine, nullptr, Left::kPicture},
    {"tone: automatic exposure", "FIT3", "", kHome, kFormatBmp, Stored::kNothing, nullptr,
     Left::kPicture},
    {"colour: transform", "InitTransform", "", kHome, kFormatBmp, Stored::kColourManagement,
     nullptr, Left::kPicture},
    {"plug-in: initialisation", "InitializePlugIn=1", "", kProfessional, kFormatBmp,
     Stored::kNothing, kNoMemory, Left::kNothing},
    {"scanner: start of the scan, professional", "", "2=102", kProfessional, kFormatBmp,
     Stored::kNothing, kNoMemory, Left::kNothing},

    {"book-spine window: refused", "BSCWin_Start=3", "", kHome, kFormatBmp, Stored::kBookSpine,
     nullptr, Left::kPicture},
    {"scanner: start of the scan", "", "2=102", kHome, kFormatBmp, Stored::kNothing, kNoMemory,
     Left::kNothing},
    {"writer: loading", "OVScanEntry/0=233", "", kHome, kFormatBmp, Stored::kNothing, kNoMemory,
     Left::kNothing},
    {"writer: sizes and options", "OVScanEntry/9=201", "", kHome, kFormatBmp, Stored::kNothing,
     kFileNotSaved, Left::kNothing},
    {"writer: prepare image", "OVScanEntry/2=201", "", kHome, kFormatBmp, Stored::kNothing,
     kFileNotSaved, Left::kNothing},
    {"writer: start image, file not created", "OVScanEntry/4=202", "", kHome, kFormatBmp,
     Stored::kNothing, kFileNotSaved, Left::kNothing},
    {"writer: palette", "OVScanEntry/3=201", "", kHome, kFormatBmp, Stored::kNothing, kFileNotSaved,
     Left::kNothing},
    {"writer: end image", "OVScanEntry/6=205", "", kHome, kFormatBmp, Stored::kNothing,
     kFileNotSaved, Left::kNothing},
    {"writer: close of a multi-page TIFF written as it is scanned", "OVScanEntry/7=206", "", kHome,
     kFormatMultiTiff, Stored::kNoAddPagePrompt, kFileNotSaved, Left::kNothing},
    {"writer: band of a PDF page, office", "OVScanEntry/5=205", "", kOffice, kFormatPdf,
     Stored::kNothing, kFileNotSaved, Left::kNothing},
    {"writer: close of a PDF, office", "OVScanEntry/7=206", "", kOffice, kFormatPdf,
     Stored::kNothing, kFileNotSaved, Left::kNothing},
    {"writer: band, professional", "OVScanEntry/5=205", "", kProfessional, kFormatBmp,
     Stored::kNothing, kFileNotSaved, Left::kNothing},
    {"multi-page writer: PDF build refused, office", "CreateMltPgFile=205", "", kOffice, kFormatPdf,
     Stored::kNothing, kFileNotSaved, Left::kNothing},
    {"multi-page writer: library status", "CreateMltPgFile=201", "", kHome, kFormatMultiTiff,
     Stored::kNothing, nullptr, Left::kNothing},
    {"tone: tables", "MakeFIT3LUTEx", "", kHome, kFormatBmp, Stored::kNothing, nullptr,
     Left::kPicture},
    {"tone: colour matrix", "ColorMatrixConv", "", kHome, kFormatBmp, Stored::kNothing, nullptr,
     Left::kPicture},
    {"tone: tables, professional", "MakeFIT3LUTEx", "", kProfessional, kFormatBmp, Stored::kNothing,
     nullptr, Left::kPicture},
    {"colour: pixels", "TransformBits", "", kHome, kFormatBmp, Stored::kColourManagement, nullptr,
     Left::kPicture},
    {"tone: screen gamma of the levels", "ValueOfScreenGammaConv", "", kHome, kFormatBmp,
     Stored::kNothing, nullptr, Left::kPicture},
    {"scanner: transfer", "", "3=102,102", kHome, kFormatBmp, Stored::kNothing, kNoMemory,
     Left::kNothing},
    {"scanner: scan area", "", "76=102,122", kHome, kFormatBmp, Stored::kNothing, kNoMemory,
     Left::kNothing},
    {"scanner: tone tables", "", "78=102", kHome, kFormatBmp, Stored::kNothing, kNoMemory,
     Left::kNothing},
    {"scanner: colour matrix", "", "80=102", kHome, kFormatBmp, Stored::kNothing, kNoMemory,
     Left::kNothing},
    {"scanner: transfer, office", "", "3=102,102", kOffice, kFormatPdf, Stored::kNothing, kNoMemory,
     Left::kNothing},
};
constexpr size_t kShortRows = 10;

/// Every file of a folder (with its trailing backslash), by name, with its size.
std::vector<std::pair<std::string, uint64_t>> FilesIn(const std::string& folder) {
  std::vector<std::pair<std::string, uint64_t>> files;
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      files.emplace_back(found.cFileName,
                         (uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return files;
}

/// The calls that the stand-in libraries noted as refused, one a line.
std::vector<std::string> NotedCalls(const std::string& path) {
  std::vector<std::string> calls;
  std::string text = TempFolder::ReadFile(path);
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) calls.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return calls;
}

/// The names that a refusal list asks for, without their answers.
std::vector<std::string> CallNames(const std::string& calls) {
  std::vector<std::string> names;
  for (size_t start = 0; start < calls.size();) {
    size_t end = calls.find(';', start);
    if (end == std::string::npos) end = calls.size();
    std::string item = calls.substr(start, end - start);
    names.push_back(item.substr(0, item.find('=')));
    start = end + 1;
  }
  return names;
}

void StoreDword(const std::string& group, const char* name, DWORD value) {
  std::string key = std::string(kDrillModelKey) + "\\" + group;
  RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), name, REG_DWORD, &value, sizeof value);
}

void StoreSettings(Stored stored) {
  switch (stored) {
    case Stored::kBookSpine:
      // The correction is offered for a grey original in the normal view only.
      StoreDword("Home\\Photo", "Image Type", 1);
      StoreDword("Home\\Photo", "Preview Mode", 1);
      StoreDword("Home\\Photo", "Book Spine Correction", 1);
      break;
    case Stored::kNoAddPagePrompt:
      StoreDword("File Save", "Show add page dialog", 0);
      break;
    case Stored::kColourManagement:
      StoreDword("Configuration", "ICM", 1);
      break;
    case Stored::kNothing:
      break;
  }
}

/// What was wrong with a refusal's run; empty when it behaved.
std::string Verdict(const Refusal& refusal, const RunResult& run, const RunPlan& plan,
                    const std::vector<std::string>& noted) {
  if (!run.started) return "the program did not start";
  if (run.crashed) return "crashed (exit code " + std::to_string(run.exitCode) + ")";
  if (run.hung) return "hung:" + run.trace;
  if (!run.exited) return "did not end:" + run.trace;
  // A call that was never made proves nothing: the row must reach it.
  for (const std::string& call : CallNames(refusal.calls))
    if (!call.empty() && std::find(noted.begin(), noted.end(), call) == noted.end())
      return "the refused call " + call + " was never made";
  if (refusal.said && std::none_of(run.boxes.begin(), run.boxes.end(), [&](const std::string& box) {
        return box.find(refusal.said) != std::string::npos;
      }))
    return std::string("no box said \"") + refusal.said + "\"";
  // Whatever is left is a whole picture: nothing empty, nothing under a name of its own.
  std::vector<std::string> saved = SavedFilesIn(plan.output);
  for (const auto& [name, size] : FilesIn(plan.output)) {
    if (size == 0) return "left an empty file: " + name;
    if (std::find(saved.begin(), saved.end(), name) == saved.end())
      return "left a file that is no picture: " + name;
  }
  bool document = plan.format == kFormatMultiTiff || plan.format == kFormatPdf;
  if (refusal.left == Left::kNothing && !saved.empty())
    return "kept a file after the refusal: " + Joined(saved);
  if (!saved.empty()) {
    if (std::string why =
            CheckSavedPictures(plan.output, 1, document ? plan.scans : 1, *plan.glass);
        !why.empty())
      return why;
  }
  if (refusal.left == Left::kPicture && saved.empty())
    return "lost the picture; boxes: " + Joined(run.boxes);
  // No picture and not a word: the refusal passed for success.
  if (saved.empty() && run.messages == 0) return "no picture and no message";
  return {};
}

TEST(RefusalDrills, EachSiblingCallRefusedInTurn) {
  std::vector<Refusal> rows = DrillRows(kRefusals, kShortRows);
  size_t failures = 0;
  for (size_t row = 0; row < rows.size(); ++row) {
    const Refusal& refusal = rows[row];
    TempFolder temp;
    std::string output = temp / "out\\";
    TempFolder::MakeFolder(output);
    std::string noted = temp / "refused.txt";
    ClearProductKeys();
    StoreSettings(refusal.stored);
    RunPlan plan;
    plan.programFolder = DistFolder();
    plan.output = output;
    plan.startMode = refusal.startMode;
    plan.format = refusal.format;
    const char* model = "flatbed";
    if (refusal.startMode == kOffice) {
      plan.glass = &DrillSheet();
      plan.modelId = kOfficeModel;
      model = "feeder";
    } else if (refusal.startMode == kProfessional) {
      plan.glass = &DrillLid();
    }
    std::string ini =
        refusal.scannerRefusal.empty() ? std::string() : "[refuse]\n" + refusal.scannerRefusal;
    plan.scanner = MakeDrillScanner(temp.Path(), ini, model, *plan.glass);
    // The stand-in libraries read the switch as the program starts them.
    SetEnvironmentVariableA("ORVEX_REFUSE",
                            refusal.calls.empty() ? nullptr : refusal.calls.c_str());
    SetEnvironmentVariableA("ORVEX_REFUSED", noted.c_str());
    // The box that tells of the refusal, as the user sees it.
    std::string shot;
    plan.atBox = [&](HWND box, const std::string& text) {
      if (shot.empty() && refusal.said && text.find(refusal.said) != std::string::npos)
        shot = SaveScreenshot(box, "drill-refusal-" + std::to_string(row + 1));
    };
    RunResult run = DriveRun(plan);
    SetEnvironmentVariableA("ORVEX_REFUSE", nullptr);
    SetEnvironmentVariableA("ORVEX_REFUSED", nullptr);
    std::vector<std::string> calls = NotedCalls(noted);
    std::string verdict = Verdict(refusal, run, plan, calls);
    std::printf("  %s: %s%s, %zu file(s), %zu refusal(s)%s, boxes: %s%s\n", refusal.name.c_str(),
                run.previewed ? "previewed" : "no preview", run.scanned ? ", scanned" : "",
                run.files.size(), calls.size(),
                verdict.empty() ? "" : (" FAILED: " + verdict).c_str(), Joined(run.boxes).c_str(),
                run.trace.c_str());
    if (!verdict.empty()) ++failures;
    EXPECT_EQ(verdict, "") << refusal.name << "; boxes: " << Joined(run.boxes);
  }
  ClearProductKeys();
  PrintDrillCount("sibling refusals", rows.size(), rows.size(), failures);
}

}  // namespace
