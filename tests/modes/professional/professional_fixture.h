#pragma once

// Professional mode opened by the real user-interface object over the virtual scanner, the real
// settings store and tables, hosted (no file saving) unless the test says otherwise.

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/handles.h"
#include "support/private_registry.h"
#include "support/temp_folder.h"
#include "support/windows_under_test.h"

class CUI;
class CAdvanceDlg;
class CAdvanceMenu;

class ProfessionalFixture {
 public:
  /// model: a folder of the shipped scanners ("flatbed", "film", "feeder"); extra lines are
  /// appended to its scanner.ini's slots. withFiles saves final scans through a format manager.
  explicit ProfessionalFixture(const std::string& model = "flatbed", const std::string& extra = "",
                               bool withFiles = false, const std::string& glass = "");
  ProfessionalFixture(const ProfessionalFixture&) = delete;
  ProfessionalFixture& operator=(const ProfessionalFixture&) = delete;
  ~ProfessionalFixture();

  bool Open();
  void Close();
  /// The user-interface object, for a test of another mode that the stored start mode opens.
  CUI* Ui() const { return ui_; }
  /// The professional window and its pane; null when the mode did not open.
  CAdvanceDlg* Dialog() const;
  CAdvanceMenu* Pane() const;
  HWND Window() const;
  /// The section window that holds the control, searched in the window and the pane.
  HWND SectionOf(int control) const;
  /// Sends a combo box selection and the notifications the user's choice makes.
  void Choose(int control, int index);
  /// Runs the message loop as the host does until the condition holds.
  bool Pump(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s);
  /// Starts a pre-scan through the Preview button and waits for its end.
  bool Preview();
  std::string ScannerLog() const;
  /// Transfers run so far, and those that delivered an image.
  int Transfers() const { return transfers_; }
  int Images() const { return images_; }

  /// The host cancels the scan at this transfer (counted from 0) instead of taking its image.
  int cancelAtTransfer = -1;
  /// Opens the user interface as a data source does, set before Open: every message goes to the
  /// user interface, which takes the scanner's messages itself.
  bool hosted = false;
  /// The host ends the transfers of the current scan before it takes an image.
  void CancelTransfers();

  PrivateRegistry registry;
  TempFolder scanner;
  BoxAnswerer answerer;

 private:
  void RunTransferCycle();

  bool withFiles_;
  std::string glass_;  // a BMP file for the glass at 100 dpi, else the model's own pictures
  int transfers_ = 0;
  int images_ = 0;
  CUI* ui_ = nullptr;
  UniqueModule library_;
  UniqueModule resources_;
  UniqueModule commandSet_;
  HINSTANCE savedInstance_ = nullptr;
};
