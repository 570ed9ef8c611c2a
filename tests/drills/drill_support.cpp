/*
 * Runs the program against a made-up scanner and plays its user: preview, scans, Close, and an
 * answer to the boxes on the way. DriveRun leads through the steps, Settle waits after each one,
 * and AnswerBoxes is polled throughout; all of them write to one RunResult, whose counters later
 * steps depend on. Callbacks in the RunPlan let a drill cause a fault at a set moment. The other
 * helpers draw the marked pictures, build the scanner folder from them and compare the saved files
 * with them.
 */
#include "drills/drill_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/temp_folder.h"
#include "vkres/alert_ids.h"

namespace {

constexpr int kPreviewButton = 1025;
constexpr int kScanButton = 1031;
constexpr int kCloseButton = 1004;
constexpr int kSaveAnswer = 1077;
constexpr int kScanMoreAnswer = 1075;  // of the multi-page prompts
constexpr int kBoxTextId = 0xFFFF;
constexpr uint32_t kFormatPdf = 4;

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

std::string TextOf(HWND window) {
  char text[1024] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// Polls without waiting. The exit code is stored only once the program has ended; whether that end
// was wanted is left to the caller.
bool Ended(Program& program, RunResult* result) {
  DWORD code = 0;
  if (!program.WaitForExit(milliseconds(0), &code)) return false;
  result->exitCode = code;
  return true;
}

// Boxes and dialogs; the program's own frame windows are no question to answer.
bool IsDialog(HWND window) {
  // This is the system's window class for dialogs, which message boxes use as well.
  char kind[16] = {};
  GetClassNameA(window, kind, sizeof kind);
  return std::strcmp(kind, "#32770") == 0;
}

// An exception, a trap of the checked build or abort(): the codes of a program that did not end
// by its own decision.
bool CrashCode(DWORD code) { return code >= 0x80000000u || code == 3; }

// The window of the mode (home, office or professional), once it is up and enabled.
HWND ModeWindow(Program& program) {
  // A window counts as soon as it has both the preview and the close button, whatever its title.
  for (HWND window : program.Windows())
    if (GetDlgItem(window, kPreviewButton) && GetDlgItem(window, kCloseButton)) return window;
  return nullptr;
}

// Waits, answering boxes, until the mode window is at rest (enabled, alone, for a while) or the
// program ends; false when the time ran out or the window stopped answering.
bool Settle(Program& program, HWND main, RunResult* result, const RunPlan& plan,
            Clock::duration limit, milliseconds calm = milliseconds(2500)) {
  Clock::time_point start = Clock::now();
  Clock::time_point quietSince = Clock::now();
  while (Clock::now() - start < limit) {
    // An ended program also returns true, so the caller has to ask Ended before it goes on using
    // the window.
    if (Ended(program, result)) return true;
    if (!Answers(main)) {
      result->hung = true;
      result->trace += " the mode window stopped answering;";
      return false;
    }
    bool answered = AnswerBoxes(program, main, result, &plan);
    // The mode window may be enabled for a moment between two boxes. Each answered box and each
    // look that finds it disabled restarts the calm period, so only an unbroken 2.5 seconds by
    // default count as rest.
    if (answered || !IsWindowEnabled(main)) quietSince = Clock::now();
    if (Clock::now() - quietSince >= calm) return true;
    Sleep(150);
  }
  result->hung = true;
  result->trace += " the program did not come to rest;" + program.Describe();
  return false;
}

// The output format of the stored file-save settings, as the settings sheet stores it.
void StoreOutputFormat(uint32_t modelId, const char* writer, const char* extension) {
  char key[96];
  // Only the low 16 bits of the model go into the key, as four hex digits: 0x12 gives VK0012.
  wsprintfA(key, "Software\\ORVEX\\ORVEX Scan\\VK%04X\\File Save", modelId & 0xFFFF);
  for (auto [name, text] :
       {std::pair{"File Format", writer}, std::pair{"File Extension", extension}})
    RegSetKeyValueA(HKEY_CURRENT_USER, key, name, REG_SZ, text,
                    static_cast<DWORD>(std::strlen(text) + 1));
}

}  // namespace

bool LongDrills() {
  const char* drill = std::getenv("ORVEX_DRILL");
  // An unset variable gives null, which must not reach strcmp. Any other value than "long" means
  // the short drills.
  return drill && std::strcmp(drill, "long") == 0;
}

void PrintDrillCount(const std::string& table, size_t cases, size_t rounds, size_t failures) {
  std::printf("drill: %s: %zu cases, %zu rounds, %zu failures\n", table.c_str(), cases, rounds,
              failures);
  // Buffered output would be lost if the test process ended abnormally later on.
  std::fflush(stdout);
}

namespace {

// Smooth colours with the top left corner red and the bottom right corner blue.
Picture MarkedPicture(int width, int height, int markWidth, int markHeight) {
  Picture made;
  made.width = width;
  made.height = height;
  made.dpi = 100;
  made.rgb.resize(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Rows follow each other without padding, three bytes to a pixel. The cast comes before the
      // multiplication so that the offset is computed as size_t.
      uint8_t* p = &made.rgb[(static_cast<size_t>(y) * width + x) * 3];
      // The blend keeps red within 40 to 159, green within 81 to 180 and blue within 90 to 119, so
      // it never reaches the 230 of the marks. With a different mark in each of two opposite
      // corners, a picture turned by 180 degrees can be told from an upright one.
      p[0] = static_cast<uint8_t>(40 + x * 120 / width);
      p[1] = static_cast<uint8_t>(180 - y * 100 / height);
      p[2] = static_cast<uint8_t>(90 + (x + y) * 30 / (width + height));
      if (x < markWidth && y < markHeight) p[0] = 230, p[1] = 40, p[2] = 40;
      if (x >= width - markWidth && y >= height - markHeight) p[0] = 40, p[1] = 40, p[2] = 230;
    }
  return made;
}

}  // namespace

const Picture& DrillGlass() {
  // At 100 dpi this is a photo of 3 by 2 inches. It is made on the first call and lives until the
  // program ends, so callers may keep the reference.
  static const Picture photo = MarkedPicture(300, 200, 45, 30);
  return photo;
}

const Picture& DrillLid() {
  static const Picture lid = MarkedPicture(850, 1170, 120, 90);
  return lid;
}

const Picture& DrillSheet() {
  static const Picture sheet = MarkedPicture(850, 1100, 120, 90);
  return sheet;
}

std::string MakeDrillScanner(const std::string& folder, const std::string& ini, const char* model,
                             const Picture& glass) {
  // The folder has to end in a backslash, as the name is appended directly; the path returned has
  // none.
  std::string scanner = folder + "scanner";
  TempFolder::MakeFolder(scanner);
  TempFolder::WriteFile(scanner + "\\scanner.ini",
                        std::string("[scanner]\nmodel=") + model + "\ndpi=100\n" + ini + "\n");
  WriteBitmapFile(scanner + "\\glass.bmp", glass);
  // A model with "feeder" in its name also gets three sheets, each with the same picture as the
  // glass, so every page can be compared with one original.
  if (std::strstr(model, "feeder")) {
    TempFolder::MakeFolder(scanner + "\\feeder");
    for (const char* sheet : {"1", "2", "3"})
      WriteBitmapFile(scanner + "\\feeder\\sheet" + sheet + ".bmp", glass);
  }
  return scanner;
}

std::string CheckSavedPictures(const std::string& folder, size_t files, size_t pages,
                               const Picture& glass) {
  // An empty result means that all is well; otherwise the first difference found is described. The
  // page count applies to each file, so two files with three pages mean three in both, not six in
  // total.
  std::vector<std::string> saved = SavedFilesIn(folder);
  if (saved.size() != files)
    return std::to_string(saved.size()) + " saved file(s), not " + std::to_string(files) + ": " +
           Joined(saved);
  for (const std::string& file : saved) {
    std::vector<Picture> read = ReadSavedPages(folder + file);
    if (read.size() != pages)
      return file + " holds " + std::to_string(read.size()) + " readable page(s), not " +
             std::to_string(pages);
    for (size_t page = 0; page < read.size(); ++page)
      if (std::string why = CompareWithGlass(read[page], glass); !why.empty())
        return file + ", page " + std::to_string(page + 1) + ": " + why;
  }
  return {};
}

bool Answers(HWND window, milliseconds limit) {
  // A window that is gone has nothing left to answer and counts as answering. It is checked again
  // after the message, since it may close while the message waits and make the call fail.
  if (!IsWindow(window)) return true;
  DWORD_PTR reply = 0;
  return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG,
                             static_cast<UINT>(limit.count()), &reply) != 0 ||
         !IsWindow(window);
}

bool AnswerBoxes(Program& program, HWND main, RunResult* result, const RunPlan* plan) {
  bool answered = false;
  for (HWND window : program.Windows()) {
    if (window == main || !IsDialog(window)) continue;
    // A message box, the file-save settings or the multi-page prompt; the modeless windows of
    // the mode (the preview) stay.
    HWND text = GetDlgItem(window, kBoxTextId);
    // Message boxes keep their text under the first id, the program's own alerts under the second.
    if (!text) text = GetDlgItem(window, IDC_ALERT_TEXT);
    int button = 0;
    // The order is the preference, and disabled buttons are passed over. A Yes/No box has neither
    // of the first two, so Yes is pressed.
    for (int id : {kSaveAnswer, IDOK, IDYES})
      if (HWND control = GetDlgItem(window, id); control && IsWindowEnabled(control)) {
        button = id;
        break;
      }
    if (plan && button == kSaveAnswer) {
      // A multi-page prompt: more pages while the plan has scans to come, then the fault that
      // strikes at the save, then Save.
      if (result->scansDone + 1 < plan->scans && GetDlgItem(window, kScanMoreAnswer)) {
        button = kScanMoreAnswer;
      } else if (plan->atPrompt && !result->struck) {
        // Set before the callback runs, so the fault strikes once in a run even if the prompt is
        // met again.
        result->struck = true;
        plan->atPrompt(*plan);
      }
    }
    // Another folder, offered after a fault: the drill declines, so that no picture goes to a
    // folder it does not look in.
    if (plan && plan->atRetry && TextOf(window).find("Browse") != std::string::npos) {
      // The title is recorded in brackets, and messages is not raised, as this dialog tells the
      // user nothing about the fault.
      result->boxes.push_back("[" + TextOf(window) + "]");
      Program::Click(window, IDCANCEL);
      answered = true;
      continue;
    }
    if (plan && GetDlgItem(window, IDRETRY)) {
      std::string said = text ? TextOf(text) : "";
      ++result->messages;
      result->boxes.push_back(said);
      // Without a callback, or when it returns false, the box is cancelled, so a lasting fault
      // cannot keep the drill retrying without end.
      bool retry = plan->atRetry && plan->atRetry(*plan);
      Program::Click(window, retry ? IDRETRY : IDCANCEL);
      answered = true;
      continue;
    }
    // A dialog with neither a known text nor a known button is left open.
    if (!text && !button) continue;
    // A user told of the fault mends it before going on.
    if (plan && plan->atRetry && result->struck && text && !TextOf(text).empty())
      plan->atRetry(*plan);
    if (!Answers(window)) {
      result->hung = true;
      result->trace += " a box stopped answering;";
      return false;
    }
    std::string said = text ? TextOf(text) : "";
    // Only boxes with a text count as messages. DriveRun relies on this to tell an explained end
    // from a silent one.
    if (!said.empty()) ++result->messages;
    if (plan && plan->atBox && !said.empty()) plan->atBox(window, said);
    result->boxes.push_back(said.empty() ? "[" + TextOf(window) + "]" : said);
    // With no button to press the box is asked to close; posting returns at once, whatever the box
    // does with the message.
    if (button)
      Program::Click(window, button);
    else
      PostMessageA(window, WM_CLOSE, 0, 0);
    answered = true;
  }
  // Gives the closed boxes time to disappear, so that the next look does not answer them a second
  // time.
  if (answered) Sleep(300);
  return answered;
}

RunResult DriveRun(const RunPlan& plan) {
  RunResult result;
  PrepareDrivenRun(plan.startMode, plan.modelId);
  Program program(plan.programFolder, plan.scanner);
  // The output folder must end in a backslash, which is cut off here: before the closing quote it
  // would be read as escaping that quote.
  std::string path = plan.output.substr(0, plan.output.size() - 1);
  std::string arguments = "-path \"" + path + "\"";
  // PDF is chosen through the stored settings, which must be in place before the program starts;
  // the other formats go on the command line.
  if (plan.format == kFormatPdf)
    StoreOutputFormat(plan.modelId, "Zqpdf.dll", "pdf");
  else
    arguments += " -F " + std::to_string(plan.format);
  result.started = program.Start(arguments);
  if (!result.started) return result;

  // Up to the mode window; a box before it (a scanner that cannot open) is answered.
  HWND main = nullptr;
  for (Clock::time_point start = Clock::now(); !main && Clock::now() - start < seconds(40);) {
    if (Ended(program, &result)) break;
    main = ModeWindow(program);
    if (!main && !AnswerBoxes(program, nullptr, &result, &plan)) Sleep(150);
    if (result.hung) return result;
  }
  // Shared exit for runs that stop early. An end before Close counts as a crash if the exit code
  // says so or if no message came first: code 0 after one message is an exit, code 0 in silence a
  // crash.
  auto finish = [&] {
    result.files = SavedFilesIn(plan.output);
    if (Ended(program, &result) && !result.exited) {
      // The program went away before Close: right only after it said why.
      result.crashed = CrashCode(result.exitCode) || result.messages == 0;
      result.exited = !result.crashed;
      result.trace += " ended before Close with " + std::to_string(result.exitCode) + ";";
    }
    return result;
  };
  if (!main) {
    if (!Ended(program, &result)) {
      result.hung = true;
      result.trace += " no mode window;" + program.Describe();
    }
    return finish();
  }

  if (plan.scan) {
    if (plan.beforePreview) plan.beforePreview(plan);
    Program::Click(main, kPreviewButton);
    Sleep(500);
    if (!Settle(program, main, &result, plan, seconds(90))) return finish();
    // The Scan button becoming usable is the sign that the preview succeeded; without it no scan
    // is tried.
    result.previewed = IsWindowEnabled(GetDlgItem(main, kScanButton)) != 0;
    if (!result.previewed) result.trace += " after the preview:" + program.Describe();
    if (plan.beforeScan) plan.beforeScan(plan);
    for (size_t scan = 0; scan < plan.scans && result.previewed && !Ended(program, &result);
         ++scan) {
      if (!IsWindowEnabled(GetDlgItem(main, kScanButton))) break;
      Program::Click(main, kScanButton);
      Sleep(500);
      // A false result means a hang, so the run stops here and the scan is not counted.
      if (!Settle(program, main, &result, plan, seconds(120), milliseconds(3000))) return finish();
      result.scanned = true;
      ++result.scansDone;
    }
  }
  result.files = SavedFilesIn(plan.output);
  // The program may have ended during the last step, which Settle reports as success; finish then
  // judges that early end.
  if (Ended(program, &result)) return finish();

  Program::Click(main, kCloseButton);
  for (Clock::time_point start = Clock::now(); Clock::now() - start < seconds(40); Sleep(150)) {
    if (Ended(program, &result)) {
      result.exited = true;
      // Close was asked for, so unlike in finish a silent end is fine and only the exit code
      // decides.
      result.crashed = CrashCode(result.exitCode);
      break;
    }
    // Closing can bring up boxes of its own, and one left unanswered would keep the program open
    // until the time runs out.
    AnswerBoxes(program, main, &result, &plan);
    if (result.hung) break;
  }
  if (!result.exited) {
    result.hung = true;
    result.trace += " Close did not end the program;" + program.Describe();
  }
  result.files = SavedFilesIn(plan.output);
  return result;
}

void CopyTree(const std::string& from, const std::string& to) {
  // Both paths must end in a backslash. The target is made first, so a source that cannot be
  // listed still leaves an empty folder.
  TempFolder::MakeFolder(to);
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((from + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = found.cFileName;
    // Following these two entries would copy the folder into itself without end.
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      CopyTree(from + name + "\\", to + name + "\\");
    else
      CopyFileA((from + name).c_str(), (to + name).c_str(), FALSE);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) joined += (joined.empty() ? "" : " | ") + text;
  // An empty list gets a word of its own, so that a report line does not end in nothing.
  return joined.empty() ? "(none)" : joined;
}
