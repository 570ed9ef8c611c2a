// Exhausted memory at every entry that a host, a sibling library or the system calls: for each
// entry, the drill lets 0, 1, 2, ... allocations through and fails every later one, until the
// entry runs to its end with memory to spare. Whatever allocation fails, the entry answers (its
// answer or its failure answer) and no exception leaves it, which would end the host.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/base_dlg.h"
#include "dialogs/error_box.h"
#include "drills/allocation_switch.h"
#include "drills/drill_support.h"
#include "end_to_end/dist.h"
#include "output/bscwin.h"
#include "output/output_fixture.h"
#include "platform/bounded_text.h"
#include "platform/guard.h"
#include "platform/handles.h"
#include "shell/entry_points.h"
#include "shell/fakes.h"
#include "shell/resource_libraries.h"
#include "shell/ui.h"
#include "util/globals.h"

namespace {

int g_Boxes = 0;
int WINAPI CountBox(HWND, const char*, const char*, UINT) {
  ++g_Boxes;
  return IDOK;
}

/// One entry under the drill: what to prepare, the call made with memory running out (false when
/// its answer is none the entry may give), and what to clear away.
struct Entry {
  std::string name;
  std::function<void()> prepare;
  std::function<bool()> call;
  std::function<void()> clear;
};

/// Runs each entry with 0, 1, 2, ... allocations allowed until one run needs no more; the
/// failures, each with its entry and allowance.
std::vector<std::string> Drill(const std::string& table, const std::vector<Entry>& entries) {
  const size_t most = LongDrills() ? 20000 : 60;
  std::vector<std::string> failures;
  size_t rounds = 0;
  auto saved = g_MessageBoxA;
  g_MessageBoxA = CountBox;
  for (const Entry& entry : entries) {
    for (size_t allowed = 0; allowed < most; ++allowed) {
      if (entry.prepare) entry.prepare();
      bool answered = false;
      bool escaped = false;
      ArmAllocationFailure(allowed);
      try {
        answered = entry.call();
      } catch (...) {
        escaped = true;
      }
      bool failed = DisarmAllocationFailure();
      if (entry.clear) entry.clear();
      ++rounds;
      std::string where = entry.name + " after " + std::to_string(allowed) + " allocations";
      if (escaped) failures.push_back(where + ": an exception left the entry");
      if (!answered && !escaped) failures.push_back(where + ": an answer it may not give");
      if (!failed) break;  // the entry ran to its end
    }
  }
  g_MessageBoxA = saved;
  PrintDrillCount(table, entries.size(), rounds, failures.size());
  return failures;
}

/// The user-interface object over the shell tests' stand-ins, opened.
class OpenUi {
 public:
  OpenUi() {
    ui_ = new CUI(1);
    g_UI = ui_;
    opened_ = ui_->Open(nullptr, &keys_, &identity_, &identity_, nullptr, &host_, 0);
  }
  ~OpenUi() {
    if (ui_) {
      ui_->Close();
      ui_->DeleteThis(1);
    }
    g_UI = nullptr;
  }
  CUI* Get() const { return ui_; }
  bool Opened() const { return opened_ != 0; }
  /// For the drill of Close and DeleteThis, which end the object themselves.
  CUI* Release() { return std::exchange(ui_, nullptr); }

  RegistryKeyPath key_{};
  RegistryKeyPair keys_{&key_, &key_};
  TW_IDENTITY identity_{};
  HostInfo host_{};

 private:
  CUI* ui_ = nullptr;
  BOOL opened_ = FALSE;
};

TEST(MemoryDrills, TheUserInterfaceObjectAnswersEveryOperation) {
  FakeWorld world;
  std::unique_ptr<OpenUi> open;
  TempFolder temp;
  CopyBounded(g_SettingsState.configuration.workPath, temp.Path() + "W");
  CUI* own = nullptr;  // an object that the drilled operation opens, closes or deletes
  RegistryKeyPath key{};
  RegistryKeyPair keys{&key, &key};
  TW_IDENTITY identity{};
  HostInfo host{};
  auto openUi = [&] {
    open = std::make_unique<OpenUi>();
    EXPECT_TRUE(open->Opened());
  };
  auto closeUi = [&] { open.reset(); };
  auto operation = [&](const std::string& name, std::function<bool(CUI*)> call) {
    return Entry{"IUI " + name, openUi, [&open, call] { return call(open->Get()); }, closeUi};
  };
  auto endOwn = [&] {
    if (own) {
      own->Close();
      own->DeleteThis(1);
    }
    own = nullptr;
    g_UI = nullptr;
  };
  MSG empty{};
  TransferStatus status{};
  std::vector<Entry> entries = {
      {"IUI Open",
       [&] {
         own = new CUI(1);
         g_UI = own;
       },
       [&] { return own->Open(nullptr, &keys, &identity, &identity, nullptr, &host, 0) <= TRUE; },
       endOwn},
      operation("ProcessMessage",
                [&](CUI* ui) { return ui->ProcessMessage(&empty) <= kProcessCancelled; }),
      operation("GetTransferStatus", [&](CUI* ui) { return ui->GetTransferStatus(&status) <= 1; }),
      operation("Transfer", [](CUI* ui) { return ui->Transfer() <= TRUE; }),
      operation("EndTransfer", [](CUI* ui) { return ui->EndTransfer(0, 0) <= TRUE; }),
      operation("PushScanButton", [](CUI* ui) { return ui->PushScanButton() <= TRUE; }),
      operation("EnableUI",
                [](CUI* ui) {
                  ui->EnableUI(TRUE);
                  return true;
                }),
      operation("SetTransferState",
                [](CUI* ui) {
                  ui->SetTransferState(1);
                  return true;
                }),
      {"IUI Close", [&] { openUi(), own = open->Release(); }, [&] { return own->Close() <= TRUE; },
       endOwn},
      {"IUI DeleteThis",
       [&] {
         openUi();
         own = open->Release();
         own->Close();
       },
       [&] {
         CUI* ui = std::exchange(own, nullptr);
         ui->DeleteThis(1);
         g_UI = nullptr;
         return true;
       },
       endOwn},
  };
  std::vector<std::string> failures = Drill("exhausted memory in the IUI operations", entries);
  EXPECT_TRUE(failures.empty()) << Joined(failures);
}

/// A modeless dialog of the resource library whose initialisation and commands allocate, as every
/// dialog's do; it runs behind the dialog base's procedure like all of them.
class DrillDialog final : public CBaseDlg {
 public:
  DrillDialog() : CBaseDlg(nullptr) {}
  BOOL OnInitDialog() override {
    notes_.assign(100, 'i');
    return TRUE;
  }
  bool Make() { return CreateModeless("UI_MESSAGE", &DialogProc); }
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto handled = HandleCommon(window, message, wParam, lParam)) return *handled;
    auto* self = FromWindow<DrillDialog>(window);
    if (!self || message != WM_COMMAND) return FALSE;
    self->notes_ += std::string(100, 'c');
    return TRUE;
  }

 private:
  std::string notes_;
};

TEST(MemoryDrills, TheExportAndTheDialogProceduresAnswer) {
  UniqueModule library(
      LoadLibraryExA((DistFolder() + "VKUI.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  ASSERT_TRUE(library);
  HINSTANCE saved = g_Instance;
  g_Instance = static_cast<HINSTANCE>(library.Get());
  DrillDialog* dialog = nullptr;
  auto endDialog = [&] {
    if (dialog) {
      dialog->Destroy();
      dialog->DeleteThis();
    }
    dialog = nullptr;
  };
  std::vector<Entry> entries = {
      {"UIConnectUI", nullptr,
       [] {
         IUI* object = nullptr;
         uintptr_t answer = ConnectUserInterface(&object);
         return answer == reinterpret_cast<uintptr_t>(object);
       },
       [] {
         if (g_UI) g_UI->DeleteThis(1);
         g_UI = nullptr;
         FreeResourceLibraries();
       }},
      {"a dialog's initialisation",
       [&] {
         LoadResourceLibraries();
         dialog = new DrillDialog();
       },
       [&] {
         dialog->Make();
         return true;
       },
       [&] {
         endDialog();
         FreeResourceLibraries();
       }},
      {"a dialog's command",
       [&] {
         LoadResourceLibraries();
         dialog = new DrillDialog();
         ASSERT_TRUE(dialog->Make());
       },
       [&] { return SendMessageA(dialog->Window(), WM_COMMAND, IDOK, 0) <= TRUE; },
       [&] {
         endDialog();
         FreeResourceLibraries();
       }},
  };
  std::vector<std::string> failures = Drill("exhausted memory in the exports and dialogs", entries);
  EXPECT_TRUE(failures.empty()) << Joined(failures);
  g_Instance = saved;
}

/// The scan-event router and the book-spine bridge over the output folder's stand-ins.
class MemoryDrillOutput : public OutputTest {
 protected:
  void Fresh(const char* writer, const char* extension) {
    TearDown();
    SetUp();
    host_.primary.showAddPageDialog = 1;
    StartManager(writer, extension);
  }
  void OpenSession() {
    char folder[260] = {};
    ASSERT_EQ(manager_->CreateWorkFolder(folder, sizeof folder), 0);
    ASSERT_EQ(manager_->BeginMultiPageSession(folder), 0);
  }
  TestImage Page() const {
    TestImage image;
    image.width = 40;
    image.height = 30;
    image.dpi = 150;
    return image;
  }
  /// The names of empty files in the output folder.
  std::vector<std::string> EmptyFiles() {
    std::vector<std::string> empty;
    for (const std::string& name : FilesIn(output_))
      if (TempFolder::ReadFile(output_ + name).empty()) empty.push_back(name);
    return empty;
  }
};

TEST_F(MemoryDrillOutput, TheScanEventsAndTheBookSpineBridgeAnswer) {
  std::vector<std::string> leftovers;
  CBSCWin bridge;
  char bmp[260] = {};
  BookSpineResultPaths results = {};
  auto sessionWithPage = [&] {
    Fresh("zqpdf.dll", "pdf");
    OpenSession();
    ASSERT_EQ(ScanImage(Page()), 1u);
  };
  std::vector<Entry> entries = {
      {"the scan-event callback",
       [&] {
         Fresh("zqbmp.dll", "bmp");
         route_ = &GuardedCallback<&CFormatMgr::OnScanEvent>::Call;
       },
       [&] { return ScanImage(Page()) <= 1; },
       [&] {
         route_ = &CFormatMgr::OnScanEvent;
         for (const std::string& name : EmptyFiles())
           leftovers.push_back("an empty " + name + " stays after a scan without memory");
       }},
      {"the book-spine page file", sessionWithPage,
       [&] {
         int32_t code = bridge.PageToBmp(bmp, sizeof bmp, 1);
         return code == 0 || code == 5;
       },
       nullptr},
      {"the book-spine read-back",
       [&] {
         sessionWithPage();
         ASSERT_EQ(bridge.PageToBmp(bmp, sizeof bmp, 1), 0);
         std::string result = std::string(bmp) + ".result.bmp";
         ASSERT_TRUE(CopyFileA(bmp, result.c_str(), FALSE));
         CopyBounded(results[0], result);
       },
       [&] {
         int32_t code = bridge.ReadBackPages(&results, 1, 1);
         return code == 0 || code == 5;
       },
       nullptr},
  };
  std::vector<std::string> failures =
      Drill("exhausted memory in the scan events and the book-spine bridge", entries);
  EXPECT_TRUE(failures.empty()) << Joined(failures);
  EXPECT_TRUE(leftovers.empty()) << Joined(leftovers);
}

}  // namespace
