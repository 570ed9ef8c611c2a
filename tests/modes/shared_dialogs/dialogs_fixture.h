#pragma once

// The shared mode dialogs over the virtual scanner, the real settings store in a private
// registry and the shipped resource libraries.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "scanning/scanner_fixture.h"
#include "settings/fake_host.h"
#include "settings/named/ssf_reg_wrapper.h"
#include "support/private_registry.h"

class DialogsTest : public ScannerTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  /// Connects to the model and builds the scan options with the settings store in place.
  void StartScanner(const std::string& model, const std::string& extra = "");
  /// A new store over the same registry, as after a restart.
  void RestartStore();

  PrivateRegistry registry_;
  FakeSettingsHost settingsHost_;
  TempFolder module_;
  std::unique_ptr<CSSFRegWrapper> store_;
  HMODULE resources_ = nullptr;
  HMODULE commandResources_ = nullptr;
};

/// Puts text into a control and tells the dialog, as typing and tabbing away does.
void TypeInto(HWND dialog, int id, const char* text);
/// Sends the notification of a control to its dialog and waits for it to be handled.
void Notify(HWND dialog, int id, int code);
/// Selects a combo box row and tells the dialog (CBN_SELCHANGE).
void ChooseRow(HWND dialog, int id, int row);

/// Answers the program's numbered message boxes without showing them and keeps their texts.
class RecordedBoxes {
 public:
  RecordedBoxes();
  ~RecordedBoxes();
  RecordedBoxes(const RecordedBoxes&) = delete;
  RecordedBoxes& operator=(const RecordedBoxes&) = delete;
  /// The texts shown so far.
  std::vector<std::string> texts;
  /// The answer to the next boxes.
  int answer = IDOK;
};
