// Every value that a mode keeps between runs, set through the running program as a user sets it:
// after a close and a new start the dialog shows it again and the scanner is sent it again. And
// a named setting saved, chosen again and saved over keeps every value of its file.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "drills/drill_support.h"
#include "end_to_end/dist.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"
#include "vkres/config_ids.h"
#include "vkres/file_save_ids.h"
#include "vkres/fullauto_ids.h"
#include "vkres/office_main_ids.h"
#include "vkres/office_pages_ids.h"
#include "vkres/preview_ids.h"
#include "vkres/professional_ids.h"
#include "vkres/shell_pictures.h"
#include "vkres/simple_main_ids.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kPreviewButton = 1025;
constexpr int kScanButton = 1031;
constexpr int kCloseButton = 1004;
constexpr uint32_t kHomeMode = 32;
constexpr uint32_t kOfficeMode = 64;
constexpr uint32_t kProfessionalMode = 16;
constexpr uint32_t kFullAutoMode = 48;
constexpr uint32_t kFeederModel = 0x0103;
constexpr char kLogName[] = "calls.log";

// Scanner slots whose last value before the scan shows what the stored value became.
constexpr int kSlotSource = 6;
constexpr int kSlotImageType = 7;
constexpr int kSlotXResolution = 17;

// The mode window, found by controls that only it has.
struct ModeSetup {
  const char* name;
  uint32_t code;
  uint32_t modelId;
  const char* model;
  int markControl;  // with Close, names the mode window
};

/// One run of the program and its mode window.
struct Session {
  explicit Session(Program& running, HWND window = nullptr) : program(running), main(window) {}
  Program& program;
  HWND main;
  std::vector<std::string> boxes;
};

/// One stored value: how the user sets it, what the dialog shows of it, and what the scanner is
/// sent of it at the scan (slot 0: nothing the scanner learns).
struct StoredValue {
  StoredValue(const char* value, std::function<void(Session&)> setter,
              std::function<std::string(Session&)> reader, std::string expectation,
              int scanSlot = 0, std::string scanValue = {})
      : name(value),
        set(std::move(setter)),
        shown(std::move(reader)),
        expected(std::move(expectation)),
        slot(scanSlot),
        sent(std::move(scanValue)) {}
  const char* name;
  std::function<void(Session&)> set;
  std::function<std::string(Session&)> shown;
  std::string expected;
  int slot;
  std::string sent;
};

/// The expectation of a check box: the opposite of what it showed before it was pressed.
constexpr char kToggled[] = "(toggled)";

struct ModeTable {
  ModeSetup mode;
  std::vector<StoredValue> values;
  size_t shortCount;  // the first values, for the short table
};

HWND Control(Session& session, int id) {
  if (HWND shown = Program::ShownInside(session.main, id)) return shown;
  return GetDlgItem(session.main, id);
}

std::string TextOf(HWND window) {
  char text[512] = {};
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, 5000, nullptr);
  return text;
}

std::string RowText(HWND combo, LRESULT row) {
  char text[512] = {};
  LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, row, 0);
  if (length == CB_ERR || length >= static_cast<LRESULT>(sizeof text)) return {};
  SendMessageA(combo, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(text));
  return text;
}

std::vector<std::string> Rows(HWND combo) {
  std::vector<std::string> rows;
  LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT row = 0; row < count; ++row) rows.push_back(RowText(combo, row));
  return rows;
}

/// What a combo box shows: its edit text, else the text of its chosen row.
std::string ComboShows(HWND combo) {
  if (!combo) return "(no control)";
  std::string text = TextOf(combo);
  if (!text.empty()) return text;
  LRESULT row = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  return row == CB_ERR ? "(none)" : RowText(combo, row);
}

/// Chooses the row with this text as the list does: the selection, then the notification that
/// the dialog acts on: the end of the choice for a list, the change of selection for a
/// resolution, whose box takes typed numbers too.
void ChooseRow(HWND combo, const std::string& text, WORD code = CBN_SELENDOK) {
  if (!combo) return;
  LRESULT row = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(text.c_str()));
  if (row == CB_ERR) {
    ADD_FAILURE() << "no row \"" << text << "\" in " << Joined(Rows(combo));
    return;
  }
  SendMessageA(combo, CB_SETCURSEL, row, 0);
  PostMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), code),
               reinterpret_cast<LPARAM>(combo));
}

std::string Checked(HWND button) {
  if (!button) return "(no control)";
  return SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED ? "on" : "off";
}

// A control that the user cannot reach is not pressed.
void Press(HWND button) {
  if (button && IsWindowEnabled(button) && IsWindowVisible(button))
    PostMessageA(button, BM_CLICK, 0, 0);
}

std::string Position(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return std::to_string(r.left) + "," + std::to_string(r.top);
}

HWND FindModeWindow(Program& program, const ModeSetup& mode) {
  for (HWND window : program.Windows())
    if (GetDlgItem(window, kCloseButton) && GetDlgItem(window, mode.markControl)) return window;
  return nullptr;
}

/// Answers the program's boxes until the mode window is enabled and alone for a while; false
/// when it did not come to rest or ended.
bool Settle(Session& session, Clock::duration limit = seconds(60),
            milliseconds calm = milliseconds(1500)) {
  RunResult seen;
  Clock::time_point start = Clock::now();
  Clock::time_point quietSince = Clock::now();
  while (Clock::now() - start < limit) {
    if (session.program.WaitForExit(milliseconds(0))) return false;
    bool answered = AnswerBoxes(session.program, session.main, &seen);
    if (answered || !IsWindowEnabled(session.main)) quietSince = Clock::now();
    if (Clock::now() - quietSince >= calm) break;
    Sleep(100);
  }
  session.boxes.insert(session.boxes.end(), seen.boxes.begin(), seen.boxes.end());
  return Clock::now() - quietSince >= calm;
}

/// Starts the program on the mode stored as the start mode and waits until its window is at rest.
bool StartMode(Program& program, Session& session, const ModeSetup& mode,
               const std::string& arguments) {
  PrepareDrivenRun(mode.code, mode.modelId);
  if (!program.Start(arguments)) return false;
  for (Clock::time_point begin = Clock::now(); Clock::now() - begin < seconds(60); Sleep(150)) {
    session.main = FindModeWindow(program, mode);
    if (session.main) return Settle(session, seconds(30), milliseconds(1500));
    RunResult seen;
    AnswerBoxes(program, nullptr, &seen);
    if (program.WaitForExit(milliseconds(0))) return false;
  }
  return false;
}

/// Closes the mode and waits for the program to end, answering what it asks.
bool CloseProgram(Session& session) {
  Program::Click(session.main, kCloseButton);
  RunResult seen;
  for (Clock::time_point start = Clock::now(); Clock::now() - start < seconds(40); Sleep(150)) {
    if (session.program.WaitForExit(milliseconds(0))) return true;
    AnswerBoxes(session.program, session.main, &seen);
  }
  return false;
}

/// The scanner's call log, line by line.
std::vector<std::string> LogLines(const std::string& scanner) {
  std::vector<std::string> lines;
  std::ifstream log(scanner + "\\" + kLogName);
  for (std::string line; std::getline(log, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

/// Previews and scans once, as far as the mode offers; full-auto mode starts its run.
bool PreviewAndScan(Session& session, uint32_t mode) {
  if (mode == kFullAutoMode) {
    HWND start = Control(session, IDC_AUTO_START);
    if (!start) return false;
    PostMessageA(GetParent(start), WM_COMMAND, MAKEWPARAM(IDC_AUTO_START, BN_CLICKED),
                 reinterpret_cast<LPARAM>(start));
    // The run leaves the waiting step, analyses, scans each area and ends the program.
    RunResult seen;
    for (Clock::time_point begin = Clock::now(); Clock::now() - begin < seconds(180); Sleep(150)) {
      if (session.program.WaitForExit(milliseconds(0))) {
        session.boxes.insert(session.boxes.end(), seen.boxes.begin(), seen.boxes.end());
        return true;
      }
      AnswerBoxes(session.program, session.main, &seen);
    }
    return false;
  }
  if (IsWindowEnabled(GetDlgItem(session.main, kPreviewButton))) {
    Program::Click(session.main, kPreviewButton);
    Sleep(500);
    if (!Settle(session, seconds(90), milliseconds(2500))) return false;
  }
  if (!IsWindowEnabled(GetDlgItem(session.main, kScanButton))) return false;
  Program::Click(session.main, kScanButton);
  Sleep(500);
  return Settle(session, seconds(120), milliseconds(3000));
}

/// Opens a dialog of the mode as its button does: full-auto mode's options from the waiting
/// step, the configuration sheet and the file-save settings from the mode window. The dialog is
/// the window that shows the control `mark`; null when none came.
HWND OpenDialog(Session& session, int button, int mark) {
  HWND owner = session.main;
  if (button == IDC_AUTO_OPTIONS) {
    HWND start = Control(session, IDC_AUTO_START);
    owner = start ? GetParent(start) : nullptr;
  }
  if (!owner) return nullptr;
  PostMessageA(owner, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  for (Clock::time_point begin = Clock::now(); Clock::now() - begin < seconds(15); Sleep(100))
    for (HWND window : session.program.Windows())
      if (window != session.main && Program::ShownInside(window, mark)) return window;
  return nullptr;
}

void CloseDialog(Session& session, HWND dialog, int button) {
  Program::Click(dialog, button);
  for (Clock::time_point begin = Clock::now();
       IsWindow(dialog) && Clock::now() - begin < seconds(10);)
    Sleep(100);
  Settle(session, seconds(15), milliseconds(800));
}

/// A value set in a dialog of the mode and confirmed with OK.
std::function<void(Session&)> InDialog(int button, int mark, std::function<void(HWND)> act) {
  return [=](Session& session) {
    HWND dialog = OpenDialog(session, button, mark);
    if (!dialog) {
      ADD_FAILURE() << "the dialog of button " << button << " did not open";
      return;
    }
    act(dialog);
    Sleep(300);
    CloseDialog(session, dialog, IDOK);
  };
}

/// A value read from a dialog of the mode, which is then cancelled.
std::function<std::string(Session&)> FromDialog(int button, int mark,
                                                std::function<std::string(HWND)> read) {
  return [=](Session& session) -> std::string {
    HWND dialog = OpenDialog(session, button, mark);
    if (!dialog) return "(no dialog)";
    std::string shown = read(dialog);
    CloseDialog(session, dialog, IDCANCEL);
    return shown;
  };
}

std::function<void(Session&)> InOptions(std::function<void(HWND)> act) {
  return InDialog(IDC_AUTO_OPTIONS, IDC_AUTO_AUTO_ROTATE, std::move(act));
}
std::function<std::string(Session&)> FromOptions(std::function<std::string(HWND)> read) {
  return FromDialog(IDC_AUTO_OPTIONS, IDC_AUTO_AUTO_ROTATE, std::move(read));
}

/// A check box of a dialog of the mode, pressed once.
StoredValue DialogCheckBox(const char* name, int button, int mark, int id, const char* expected) {
  auto inside = [id](HWND dialog) { return Program::ShownInside(dialog, id); };
  return {name, InDialog(button, mark, [=](HWND dialog) { Press(inside(dialog)); }),
          FromDialog(button, mark, [=](HWND dialog) { return Checked(inside(dialog)); }), expected};
}

/// Where a dialog of the mode opens, once it was moved there and confirmed.
StoredValue DialogPosition(const char* name, int button, int mark, int x, int y) {
  return {name,
          InDialog(button, mark,
                   [=](HWND dialog) {
                     SetWindowPos(dialog, nullptr, x, y, 0, 0,
                                  SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                   }),
          FromDialog(button, mark, [](HWND dialog) { return Position(dialog); }),
          std::to_string(x) + "," + std::to_string(y)};
}

std::function<void(Session&)> Choose(int id, std::string text) {
  return [id, text](Session& session) { ChooseRow(Control(session, id), text); };
}
std::function<void(Session&)> ChooseResolution(int id, std::string text) {
  return [id, text](Session& session) { ChooseRow(Control(session, id), text, CBN_SELCHANGE); };
}
std::function<std::string(Session&)> ComboOf(int id) {
  return [id](Session& session) { return ComboShows(Control(session, id)); };
}
std::function<void(Session&)> Click(int id) {
  return [id](Session& session) { Press(Control(session, id)); };
}
std::function<std::string(Session&)> CheckOf(int id) {
  return [id](Session& session) { return Checked(Control(session, id)); };
}
std::function<void(Session&)> MoveTo(int x, int y) {
  return [x, y](Session& session) {
    SetWindowPos(session.main, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
}
std::function<std::string(Session&)> PositionOf() {
  return [](Session& session) { return Position(session.main); };
}

// The home kinds share one window; a radio of the image type shows which one is on.
std::string HomeImageType(Session& session) {
  for (auto [id, name] : {std::pair{IDC_SIMPLE_COLOR, "colour"}, std::pair{IDC_SIMPLE_GREY, "grey"},
                          std::pair{IDC_SIMPLE_BLACK_WHITE, "black and white"}})
    if (Checked(Control(session, id)) == "on") return name;
  return "(none)";
}

std::string HomeDestination(Session& session) {
  for (auto [id, name] :
       {std::pair{IDC_SIMPLE_DEST_SCREEN, "screen"}, std::pair{IDC_SIMPLE_DEST_PRINTER, "printer"},
        std::pair{IDC_SIMPLE_DEST_OTHER, "other"}})
    if (Checked(Control(session, id)) == "on") return name;
  return "(none)";
}

// The professional window keeps its own width; the user makes it taller.
std::function<void(Session&)> Resize(int x, int y, int height) {
  return [=](Session& session) {
    RECT frame{};
    GetWindowRect(session.main, &frame);
    SetWindowPos(session.main, nullptr, x, y, frame.right - frame.left, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  };
}
std::function<std::string(Session&)> PositionAndHeightOf() {
  return [](Session& session) {
    RECT frame{};
    GetWindowRect(session.main, &frame);
    return Position(session.main) + " " + std::to_string(frame.bottom - frame.top) + " high";
  };
}

/// Whether a group of professional mode's details is open: a control of it is shown.
std::function<std::string(Session&)> Disclosed(int id) {
  return [id](Session& session) -> std::string {
    return Program::ShownInside(session.main, id) ? "open" : "closed";
  };
}

/// The preview window, previewing first when there is none.
HWND PreviewWindow(Session& session) {
  auto find = [&]() -> HWND {
    for (HWND window : session.program.Windows())
      if (GetDlgItem(window, IDC_PREVIEW_TAB) && GetDlgItem(window, IDC_PREVIEW_VIEW))
        return window;
    return nullptr;
  };
  if (HWND shown = find()) return shown;
  Program::Click(session.main, kPreviewButton);
  Sleep(500);
  Settle(session, seconds(90), milliseconds(2500));
  return find();
}

StoredValue PreviewPosition(int x, int y) {
  return {"Preview Position",
          [=](Session& session) {
            if (HWND preview = PreviewWindow(session))
              SetWindowPos(preview, nullptr, x, y, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
          },
          [](Session& session) -> std::string {
            HWND preview = PreviewWindow(session);
            return preview ? Position(preview) : "(no preview window)";
          },
          std::to_string(x) + "," + std::to_string(y)};
}

// A check box of full-auto mode's options.
StoredValue OptionBox(const char* name, int id, const char* expected) {
  return DialogCheckBox(name, IDC_AUTO_OPTIONS, IDC_AUTO_AUTO_ROTATE, id, expected);
}

std::vector<ModeTable> Tables() {
  const std::string grey = std::to_string(0x20008);
  const std::string frontSide = std::to_string(0x10000);  // the feeder's one-sided source
  return {
      // The resolution is the user's own only for the destination "other".
      {{"home", kHomeMode, kDrillModel, "flatbed", IDC_SIMPLE_KIND},
       {
           {"Destination Type", Click(IDC_SIMPLE_DEST_OTHER), HomeDestination, "other"},
           {"Resolution", ChooseResolution(IDC_SIMPLE_RESOLUTION, "200"),
            ComboOf(IDC_SIMPLE_RESOLUTION), "200", kSlotXResolution, "200"},
           {"Image Type", Click(IDC_SIMPLE_GREY), HomeImageType, "grey", kSlotImageType, grey},
           {"Main Window Position", MoveTo(137, 61), PositionOf(), "137,61"},
           PreviewPosition(211, 83),
           DialogCheckBox("Over Write", IDC_SIMPLE_FILE_SAVE, IDC_SAVE_OVERWRITE,
                          IDC_SAVE_OVERWRITE, kToggled),
           DialogPosition("File Save Position", IDC_SIMPLE_FILE_SAVE, IDC_SAVE_OVERWRITE, 171, 39),
       },
       3},
      // Each kind keeps its own record; the kind chosen last comes back with its own values.
      {{"home, another kind", kHomeMode, kDrillModel, "flatbed", IDC_SIMPLE_KIND},
       {
           {"Document", Choose(IDC_SIMPLE_KIND, "Magazine"), ComboOf(IDC_SIMPLE_KIND), "Magazine"},
           {"Destination Type", Click(IDC_SIMPLE_DEST_OTHER), HomeDestination, "other"},
           {"Resolution", ChooseResolution(IDC_SIMPLE_RESOLUTION, "400"),
            ComboOf(IDC_SIMPLE_RESOLUTION), "400", kSlotXResolution, "400"},
           {"Descreening", Click(IDC_SIMPLE_DESCREENING), CheckOf(IDC_SIMPLE_DESCREENING),
            kToggled},
           {"Image Option Status", Click(IDC_SIMPLE_IMAGE_OPTION), CheckOf(IDC_SIMPLE_IMAGE_OPTION),
            kToggled},
       },
       0},
      {{"office", kOfficeMode, kFeederModel, "feeder", IDC_OFFICE_SETTING},
       {
           {"Resolution", ChooseResolution(IDC_OFFICE_RESOLUTION, "150"),
            ComboOf(IDC_OFFICE_RESOLUTION), "150", kSlotXResolution, "150"},
           {"Image Type", Choose(IDC_OFFICE_IMAGE_TYPE, "Greyscale"),
            ComboOf(IDC_OFFICE_IMAGE_TYPE), "Greyscale", kSlotImageType, grey},
           {"Main Window Position", MoveTo(129, 53), PositionOf(), "129,53"},
           {"Document Source", Choose(IDC_OFFICE_SOURCE, "Document feeder, one side"),
            ComboOf(IDC_OFFICE_SOURCE), "Document feeder, one side", kSlotSource, frontSide},
           {"Rotate Degree", Choose(IDC_OFFICE_ROTATION, "Half turn"), ComboOf(IDC_OFFICE_ROTATION),
            "Half turn"},
       },
       1},
      {{"professional", kProfessionalMode, kDrillModel, "flatbed", IDC_PRO_SEPARATOR},
       {
           {"Resolution", ChooseResolution(IDC_DEST_RESOLUTION, "240"),
            ComboOf(IDC_DEST_RESOLUTION), "240", kSlotXResolution, "240"},
           {"Image Type", Choose(IDC_DEST_TYPE, "8-bit greyscale"), ComboOf(IDC_DEST_TYPE),
            "8-bit greyscale", kSlotImageType, grey},
           {"Professional Placement", Resize(91, 47, 700), PositionAndHeightOf(), "91,47 700 high"},
           PreviewPosition(233, 97),
           DialogCheckBox("Fast Preview", IDC_PRO_CONFIGURATION, IDC_CFG_HIGH_QUALITY,
                          IDC_CFG_HIGH_QUALITY, kToggled),
           DialogPosition("Configuration Position", IDC_PRO_CONFIGURATION, IDC_CFG_HIGH_QUALITY,
                          151, 67),
           {"Image Type Disclosure", Click(IDC_DEST_TYPE_GROUP), Disclosed(IDC_DEST_OPTION),
            kToggled},
           {"Target Size Disclosure", Click(IDC_DEST_SIZE_GROUP), Disclosed(IDC_DEST_WIDTH),
            kToggled},
       },
       1},
      {{"full auto", kFullAutoMode, kDrillModel, "flatbed", IDC_AUTO_HEADER_LABEL},
       {
           {"FullAuto Position", MoveTo(113, 71), PositionOf(), "113,71"},
           OptionBox("AutoRotate Checked", IDC_AUTO_AUTO_ROTATE, kToggled),
           OptionBox("ColorRestoration Checked", IDC_AUTO_COLOR_RESTORATION, kToggled),
           {"Reflective Resolution", InOptions([](HWND options) {
              if (Checked(GetDlgItem(options, IDC_AUTO_FIXED_RESOLUTION)) != "on")
                Press(GetDlgItem(options, IDC_AUTO_FIXED_RESOLUTION));
              Sleep(300);
              ChooseRow(GetDlgItem(options, IDC_AUTO_REFLECTIVE_RESOLUTION), "600", CBN_SELCHANGE);
            }),
            FromOptions([](HWND options) {
              return Checked(GetDlgItem(options, IDC_AUTO_FIXED_RESOLUTION)) + " " +
                     ComboShows(GetDlgItem(options, IDC_AUTO_REFLECTIVE_RESOLUTION));
            }),
            "on 600", kSlotXResolution, "600"},
       },
       1},
  };
}

/// The user's setting folder of the model, where office mode keeps its current setting.
std::string UserSettingFolder(uint32_t modelId) {
  char appData[MAX_PATH] = {};
  SHGetSpecialFolderPathA(nullptr, appData, CSIDL_APPDATA, TRUE);
  char model[16];
  wsprintfA(model, "VK%04X", modelId & 0xFFFF);
  return std::string(appData) + "\\ORVEX\\VKCNDV\\" + model + "\\";
}

/// Every slot's last value before the last scan began, by slot.
std::map<int, std::string> SentParameters(const std::vector<std::string>& log) {
  size_t scan = log.size();
  for (size_t i = log.size(); i-- > 0;)
    if (log[i].rfind("2 0 ", 0) == 0) {
      scan = i;
      break;
    }
  std::map<int, std::string> sent;
  for (size_t i = 0; i < scan && scan < log.size(); ++i) {
    int slot = 0, message = 0, used = 0;
    if (std::sscanf(log[i].c_str(), "%d %d %n", &slot, &message, &used) >= 2 && message == 3)
      sent[slot] = log[i].substr(used);
  }
  return sent;
}

/// What a table found: a verdict a value (empty when it survived) and, for the scanner's
/// parameters as a whole, the slots sent otherwise after the restart than before it.
struct TableResult {
  std::vector<std::string> verdicts;
  std::vector<std::string> parameters;
  bool scanned = false;
};

TableResult RunTable(const ModeTable& table, const std::vector<StoredValue>& values,
                     size_t* rounds) {
  TableResult result;
  std::vector<std::string>& verdicts = result.verdicts;
  verdicts.resize(values.size());
  TempFolder temp;
  std::string output = temp / "out\\";
  TempFolder::MakeFolder(output);
  std::string scanner =
      MakeDrillScanner(temp.Path(), std::string("log=") + kLogName, table.mode.model);
  ClearProductKeys();
  // Office mode keeps its values in its current setting file: each table starts on a first run.
  const std::string current = UserSettingFolder(table.mode.modelId) + "0000.ssf";
  DeleteFileA(current.c_str());
  struct Cleanup {
    std::string file;
    ~Cleanup() {
      ClearProductKeys();
      DeleteFileA(file.c_str());
    }
  } cleanup{current};
  std::string arguments = "-path \"" + output.substr(0, output.size() - 1) + "\" -F 1";
  const ModeSetup& mode = table.mode;
  auto start = [&](Program& program, Session& session) {
    return StartMode(program, session, mode, arguments);
  };

  bool wantsScan = false;
  for (const StoredValue& value : values) wantsScan |= value.slot != 0;
  std::vector<std::string> expected;
  for (const StoredValue& value : values) expected.push_back(value.expected);
  auto fail = [&](const std::string& why) {
    for (std::string& verdict : verdicts)
      if (verdict.empty()) verdict = why;
  };

  // The first run sets each value, sees that the dialog took it and scans with it.
  std::map<int, std::string> before;
  {
    Program program(DistFolder(), scanner);
    Session session{program};
    ++*rounds;
    if (!start(program, session)) {
      fail("the first run did not start");
      return result;
    }
    for (size_t i = 0; i < values.size(); ++i) {
      std::string was = values[i].shown(session);
      if (expected[i] == kToggled)
        expected[i] = was == "on" ? "off" : was == "off" ? "on" : was == "open" ? "closed" : "open";
      values[i].set(session);
      Sleep(300);
      Settle(session, seconds(30));
      std::string now = values[i].shown(session);
      if (now != expected[i] || now == was)
        verdicts[i] = "the dialog showed " + now + " once it was set (before: " + was + ")";
    }
    SaveScreenshot(session.main, std::string("store-") + mode.name + "-set");
    if (wantsScan) {
      if (PreviewAndScan(session, mode.code))
        before = SentParameters(LogLines(scanner));
      else
        fail("the first scan did not come back to rest; boxes: " + Joined(session.boxes));
    }
    if (!CloseProgram(session)) fail("the first run did not end");
  }

  // The second run shows each value again and sends the scanner what the first one sent.
  DeleteFileA((scanner + "\\" + kLogName).c_str());
  Program program(DistFolder(), scanner);
  Session session{program};
  ++*rounds;
  if (!start(program, session)) {
    fail("the second run did not start");
    return result;
  }
  SaveScreenshot(session.main, std::string("store-") + mode.name + "-restarted");
  for (size_t i = 0; i < values.size(); ++i) {
    if (!verdicts[i].empty()) continue;
    std::string shown = values[i].shown(session);
    if (shown != expected[i])
      verdicts[i] = "after a restart the dialog shows " + shown + ", not " + expected[i];
  }
  if (wantsScan) {
    result.scanned = PreviewAndScan(session, mode.code);
    if (!result.scanned)
      fail("the scan did not come back to rest; boxes: " + Joined(session.boxes));
    std::map<int, std::string> after = SentParameters(LogLines(scanner));
    for (size_t i = 0; i < values.size(); ++i) {
      if (!verdicts[i].empty() || values[i].slot == 0) continue;
      auto sent = after.find(values[i].slot);
      std::string value = sent == after.end() ? "(nothing)" : sent->second;
      if (value != values[i].sent)
        verdicts[i] = "the scanner was sent " + value + " in slot " +
                      std::to_string(values[i].slot) + ", not " + values[i].sent;
    }
    if (result.scanned && !before.empty()) {
      for (const auto& [slot, value] : before) {
        auto again = after.find(slot);
        std::string now = again == after.end() ? "(nothing)" : again->second;
        if (now != value)
          result.parameters.push_back("slot " + std::to_string(slot) + ": " + value +
                                      " before the restart, " + now + " after it");
      }
      for (const auto& [slot, value] : after)
        if (!before.count(slot))
          result.parameters.push_back("slot " + std::to_string(slot) + ": only after: " + value);
    }
  }
  CloseProgram(session);
  return result;
}

/// The values of a setting file by section and key ("[Section] Key"), read from its UTF-16 text.
std::map<std::string, std::string> SettingFileValues(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string text;
  // Two bytes a character after the byte-order mark; the drill's values are plain ASCII.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i + 1] ? '?' : bytes[i];
  std::map<std::string, std::string> values;
  std::string section;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] == '[') {
      section = line;
      continue;
    }
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    values[section + " " + line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

std::vector<std::string> SettingFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((folder + "*.ssf").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.push_back(found.cFileName);
  while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

/// Types a name into the named-settings box and presses Save, as the user does.
void SaveNamedSetting(Session& session, const std::string& name) {
  HWND combo = Control(session, IDC_OFFICE_SETTING);
  HWND edit = FindWindowExA(combo, nullptr, "Edit", nullptr);
  SendMessageA(edit ? edit : combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
  for (WORD code : {CBN_EDITCHANGE, CBN_EDITUPDATE})
    PostMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(IDC_OFFICE_SETTING, code),
                 reinterpret_cast<LPARAM>(combo));
  Sleep(300);
  Settle(session, seconds(10), milliseconds(500));
  Program::Click(session.main, IDC_OFFICE_SAVE);
  Sleep(500);
  Settle(session, seconds(30));
}

const ModeSetup kHome{"home", kHomeMode, kDrillModel, "flatbed", IDC_SIMPLE_KIND};
const ModeSetup kOffice{"office", kOfficeMode, kDrillModel, "flatbed", IDC_OFFICE_SETTING};
const ModeSetup kProfessional{"professional", kProfessionalMode, kDrillModel, "flatbed",
                              IDC_PRO_SEPARATOR};
const ModeSetup kFullAuto{"full auto", kFullAutoMode, kDrillModel, "flatbed",
                          IDC_AUTO_HEADER_LABEL};

/// The mode whose window is up, waiting for one; null when none came.
const ModeSetup* WaitForAnyMode(Program& program, HWND* main) {
  for (Clock::time_point begin = Clock::now(); Clock::now() - begin < seconds(60); Sleep(150)) {
    for (const ModeSetup* mode : {&kHome, &kOffice, &kProfessional, &kFullAuto})
      if ((*main = FindModeWindow(program, *mode))) return mode;
    RunResult seen;
    AnswerBoxes(program, nullptr, &seen);
    if (program.WaitForExit(milliseconds(0))) return nullptr;
  }
  return nullptr;
}

}  // namespace

TEST(StoreDrills, EveryStoredValueSurvivesARestart) {
  size_t cases = 0, rounds = 0, failures = 0;
  // ORVEX_STORE_MODE names one table ("home", "office", ...) for a run of that table alone.
  const char* only = std::getenv("ORVEX_STORE_MODE");
  for (const ModeTable& table : Tables()) {
    if (only && std::string(table.mode.name) != only) continue;
    std::vector<StoredValue> values = DrillRows(table.values, table.shortCount);
    if (values.empty()) continue;
    TableResult result = RunTable(table, values, &rounds);
    for (size_t i = 0; i < values.size(); ++i) {
      ++cases;
      if (result.verdicts[i].empty()) continue;
      ++failures;
      ADD_FAILURE() << table.mode.name << " mode, \"" << values[i].name
                    << "\": " << result.verdicts[i];
    }
    // The scan's parameters as a whole count as one case more.
    if (!result.scanned) continue;
    ++cases;
    if (result.parameters.empty()) continue;
    ++failures;
    ADD_FAILURE() << table.mode.name << " mode sends the scanner other values after a restart: "
                  << Joined(result.parameters);
  }
  PrintDrillCount("stored values over a restart", cases, rounds, failures);
}

// Office mode's named setting is saved, chosen again in a new run and saved over: the file keeps
// every value, and choosing it brings its resolution back.
TEST(StoreDrills, ANamedSettingSavedOverItselfKeepsEveryValue) {
  const ModeSetup office{"office", kOfficeMode, kFeederModel, "feeder", IDC_OFFICE_SETTING};
  const std::string name = "Drill letters";
  TempFolder temp;
  std::string output = temp / "out\\";
  TempFolder::MakeFolder(output);
  std::string scanner = MakeDrillScanner(temp.Path(), "", office.model);
  ClearProductKeys();
  std::string folder = UserSettingFolder(office.modelId);
  DeleteFileA((folder + "0000.ssf").c_str());
  std::vector<std::string> before = SettingFilesIn(folder);
  std::string arguments = "-path \"" + output.substr(0, output.size() - 1) + "\" -F 1";
  auto start = [&](Program& program, Session& session) {
    return StartMode(program, session, office, arguments);
  };

  std::string saved;
  struct Cleanup {
    const std::string& folder;
    const std::string& saved;
    ~Cleanup() {
      if (!saved.empty()) DeleteFileA((folder + saved).c_str());
      DeleteFileA((folder + "0000.ssf").c_str());
      ClearProductKeys();
    }
  } cleanup{folder, saved};
  std::map<std::string, std::string> first;
  {
    Program program(DistFolder(), scanner);
    Session session{program};
    ASSERT_TRUE(start(program, session)) << program.Describe();
    ChooseRow(Control(session, IDC_OFFICE_RESOLUTION), "200", CBN_SELCHANGE);
    Settle(session);
    SaveNamedSetting(session, name);
    for (const std::string& file : SettingFilesIn(folder))
      if (std::find(before.begin(), before.end(), file) == before.end()) saved = file;
    EXPECT_TRUE(CloseProgram(session));
    ASSERT_FALSE(saved.empty()) << "Save wrote no setting file; boxes: " << Joined(session.boxes);
    first = SettingFileValues(folder + saved);
  }
  {
    Program program(DistFolder(), scanner);
    Session session{program};
    ASSERT_TRUE(start(program, session)) << program.Describe();
    // The setting saved last is the one chosen at the start ("Setting ID").
    EXPECT_EQ(ComboShows(Control(session, IDC_OFFICE_SETTING)), name);
    // The current settings first, so that choosing the named one has something to change.
    ChooseRow(Control(session, IDC_OFFICE_RESOLUTION), "300", CBN_SELCHANGE);
    Settle(session);
    ChooseRow(Control(session, IDC_OFFICE_SETTING), name);
    Settle(session);
    EXPECT_EQ(ComboShows(Control(session, IDC_OFFICE_RESOLUTION)), "200");
    SaveNamedSetting(session, name);
    SaveScreenshot(session.main, "store-office-named-setting");
    EXPECT_TRUE(CloseProgram(session));
  }
  std::map<std::string, std::string> again = SettingFileValues(folder + saved);
  // A new setting takes the unit of the current one, a setting saved over takes the unit the
  // user is shown: its lengths may come back in the other unit, in hundredths of each.
  const std::string unitKey = "[Header] Unit";
  const bool converted = first[unitKey] != again[unitKey];
  auto same = [&](const std::string& was, const std::string& now) {
    if (was == now) return true;
    if (!converted) return false;
    char* end = nullptr;
    double a = std::strtod(was.c_str(), &end);
    if (end == was.c_str() || *end) return false;
    double b = std::strtod(now.c_str(), &end);
    if (end == now.c_str() || *end) return false;
    double millimetres = first[unitKey] == "1" ? a * 25.4 : b * 25.4;
    double other = first[unitKey] == "1" ? b : a;
    // Each unit keeps its own decimals: a tenth of a millimetre, a hundredth of an inch.
    return std::abs(millimetres - other) <= std::max(13.0, other * 0.05);
  };
  size_t differences = 0;
  for (const auto& [key, value] : first) {
    if (key == unitKey) continue;
    auto found = again.find(key);
    std::string now = found == again.end() ? "(missing)" : found->second;
    if (!same(value, now)) {
      ++differences;
      ADD_FAILURE() << key << ": " << value << " at first, " << now << " once saved over";
    }
  }
  for (const auto& [key, value] : again)
    if (!first.count(key)) ++differences, ADD_FAILURE() << key << " is new: " << value;
  EXPECT_FALSE(first.empty());
  PrintDrillCount("setting file saved over itself", first.size(), 2, differences);
}

// The mode chosen in the mode box is the mode of the next start.
TEST(StoreDrills, TheModeChosenLastIsTheModeOfTheNextStart) {
  struct Change {
    const ModeSetup* from;
    const char* choice;
    const ModeSetup* to;
  };
  const std::vector<Change> changes = DrillRows<Change>(
      {
          {&kHome, "Professional mode", &kProfessional},
          {&kProfessional, "Office mode", &kOffice},
          {&kOffice, "Full auto mode", &kFullAuto},
          {&kFullAuto, "Home mode", &kHome},
      },
      1);
  TempFolder temp;
  std::string output = temp / "out\\";
  TempFolder::MakeFolder(output);
  std::string scanner = MakeDrillScanner(temp.Path(), "");
  std::string arguments = "-path \"" + output.substr(0, output.size() - 1) + "\" -F 1";
  const std::string current = UserSettingFolder(kDrillModel) + "0000.ssf";
  struct Cleanup {
    const std::string& current;
    ~Cleanup() {
      DeleteFileA(current.c_str());
      ClearProductKeys();
    }
  } cleanup{current};
  size_t rounds = 0, failures = 0;
  for (const Change& change : changes) {
    SCOPED_TRACE(std::string(change.from->name) + " to " + change.to->name);
    ClearProductKeys();
    DeleteFileA(current.c_str());
    PrepareDrivenRun(change.from->code, kDrillModel);
    {
      Program program(DistFolder(), scanner);
      ASSERT_TRUE(program.Start(arguments));
      ++rounds;
      HWND main = nullptr;
      const ModeSetup* up = WaitForAnyMode(program, &main);
      ASSERT_EQ(up, change.from) << program.Describe();
      Session session{program, main};
      Settle(session, seconds(30));
      // Full-auto mode changes on the change of selection, the others once the choice ends.
      ChooseRow(Program::ShownInside(main, IDC_HEADER_MODE), change.choice,
                change.from == &kFullAuto ? CBN_SELCHANGE : CBN_SELENDOK);
      Sleep(500);
      RunResult seen;
      for (Clock::time_point begin = Clock::now();
           !(session.main = FindModeWindow(program, *change.to)) &&
           Clock::now() - begin < seconds(40);
           Sleep(150))
        AnswerBoxes(program, nullptr, &seen);
      ASSERT_NE(session.main, nullptr) << "the mode did not change;" << program.Describe();
      Settle(session, seconds(30));
      EXPECT_TRUE(CloseProgram(session));
    }
    // No start mode is put in place this time: what the last run stored decides.
    PrepareDrivenRun(0, kDrillModel);
    Program program(DistFolder(), scanner);
    ASSERT_TRUE(program.Start(arguments));
    ++rounds;
    HWND main = nullptr;
    const ModeSetup* up = WaitForAnyMode(program, &main);
    if (up != change.to) ++failures;
    EXPECT_EQ(up ? up->name : "(none)", std::string(change.to->name));
    if (!main) continue;
    Session session{program, main};
    Settle(session, seconds(30));
    EXPECT_TRUE(CloseProgram(session));
  }
  PrintDrillCount("start mode over a restart", changes.size(), rounds, failures);
}
