#pragma once

// The base of every dialog class: the window it belongs to, its tooltip, the request code a
// modeless dialog leaves for its owner, and the shared control vocabulary (tooltips, owner-drawn
// combo boxes and buttons, numeric edits coupled to trackbars).
//
// A dialog class has one static dialog procedure that starts with
//     if (auto handled = CBaseDlg::HandleCommon(window, message, wParam, lParam)) return *handled;
//     auto* self = CBaseDlg::FromWindow<CMyDlg>(window);
// HandleCommon stores the object at WM_INITDIALOG and calls OnInitDialog; it also brings the
// window to the top when activated. Expect messages (WM_SETFONT, WM_MEASUREITEM) before the
// object is stored: FromWindow is then null.
//
// RunModal and CreateModeless run the class's procedure behind a guard, so that no exception
// leaves it for the system.
//
// Modeless dialogs never end themselves: a handler stores a request code (kRequestClose, ...) and
// the owner's loop collects it through PreTranslateMessage.

#include <windows.h>

#include <cstdint>
#include <optional>

#include "dialogs/draw_button.h"
#include "records/codes.h"
#include "records/option_item.h"

/// What a modeless dialog asks its owner to do; mode codes (16, 32, 48, 64) change the mode.
enum RequestCode : uint32_t {
  kRequestNone = 0,
  kRequestStepDone = 256,       // a full-auto step has finished
  kRequestCancel = 0xFFFFFFFE,  // close the user interface as cancelled (handed out as 0xFFFE)
  kRequestClose = 0xFFFFFFFF,   // close the user interface (handed out as 0xFFFF)
};

class CBaseDlg : public CDrawButton {
 public:
  explicit CBaseDlg(HWND parent);
  void DeleteThis(uint32_t flags = 1) override {
    this->CBaseDlg::~CBaseDlg();
    if (flags & 1) ::operator delete(this);
  }
  /// Slot 1: the owner asks the dialog to refresh the enabled state of its controls.
  virtual void UpdateState() {}
  /// Slot 2: called once the window exists; nonzero on success. A failure leaves no own window.
  virtual BOOL OnInitDialog() { return FALSE; }

  HWND Parent() const { return parent_; }
  HWND Window() const { return window_; }
  HWND ToolTip() const { return toolTip_; }
  uint32_t PendingCode() const { return pendingCode_; }
  void SetPendingCode(uint32_t code) { pendingCode_ = code; }
  BOOL IsShown() const { return shown_; }
  BOOL IsCancelled() const { return cancelled_; }

  /// Clears a request code left from an earlier window of the object; returns 1.
  int ClearEndCode();
  /// 1 enables and shows the window, anything else hides and disables it.
  void Show(BOOL flag);
  /// Hides and destroys the own window.
  void Destroy();
  /// Offers the message to IsDialogMessageA unless *handled is already 1 (a timer message never
  /// counts as handled), then hands out a pending request code once.
  void PreTranslateMessage(MSG* message, uint16_t* handled, uint16_t* code);
  /// Both icons of the window from the command-set library.
  void SetIcons(int bigId, int smallId);
  /// Centres a rectangle of the client area's size on the primary screen.
  void CenterWindow();
  /// Makes the parent the active window, also across threads.
  void ActivateParent();
  void SetDefaultButton(int id);

  // Tooltips; texts are strings of the resource library.
  bool CreateToolTip();
  int AddToolTip(int controlId, uint32_t stringId);
  int AddToolTipFrom(int controlId, uint32_t stringId, HINSTANCE module);

  // Combo boxes filled from option lists.
  static void FillComboBox(HWND dialog, int id, int count, const OptionItem* items, int selection);
  static int FindComboString(HWND dialog, int id, int start, const char* text);
  static int SelectComboString(HWND dialog, int id, int start, const char* text);
  static bool IsComboSelectNotify(WPARAM wParam);
  /// Whether the combo's list is dropped down. The arrow keys then move its highlight with
  /// selection changes alone and the choice is made when the list closes, so a list that puts its
  /// stored choice back at a selection change must leave an open list alone.
  static bool IsComboListOpen(HWND dialog, int id);

  // Owner-drawn combo items, bitmaps and the banner of the mode dialogs.
  static void MeasureComboItem(HWND dialog, MEASUREITEMSTRUCT* measure);
  static void MeasureIconComboItem(HWND dialog, int iconId, MEASUREITEMSTRUCT* measure);
  static void DrawComboItem(const DRAWITEMSTRUCT* draw, BOOL enabled);
  static void DrawIconComboItem(const DRAWITEMSTRUCT* draw, int iconId, BOOL enabled);
  static void DrawBitmapItem(const DRAWITEMSTRUCT* draw, int bitmapId);
  void DrawHeader(HWND dialog, const DRAWITEMSTRUCT* draw);
  /// The background of a control that lies on the banner (the "Mode:" label, full auto's note):
  /// the banner's picture, lined up with the banner, so that no box of another colour shows. Sets
  /// the text background transparent; the answer of WM_CTLCOLORSTATIC.
  static HBRUSH BannerBrush(HWND control, HDC dc);

  // Owner-drawn buttons with pictures of the command-set library.
  void DrawIconButton(const DRAWITEMSTRUCT* draw, int iconId, int size);
  /// layout is a ButtonLayout.
  void DrawIconTextButton(HWND dialog, const DRAWITEMSTRUCT* draw, int layout, int iconId,
                          int iconSize, BOOL noParentBackground);
  /// The 16 x 16 arrow: icon 311 when expanded is 1 (callers pass 1 for collapsed), else 310.
  void DrawExpandButton(const DRAWITEMSTRUCT* draw, int expanded);
  static int DrawDisabledIcon(HDC dc, int x, int y, int cx, int cy, HICON icon, int sourceX,
                              int sourceY);
  static int DrawDisabledIconMirrored(HDC dc, int x, int y, int cx, int cy, HICON icon, int sourceX,
                                      int sourceY);

  // Numeric edits and their trackbars; decimal values are whole tenths (1.5 is 15).
  static int EditToSlider(HWND dialog, int editId, int trackbarId, int maximum, int minimum,
                          int defaultValue);
  static int SliderToEdit(HWND dialog, int trackbarId, int editId, int maximum, int minimum);
  int EditTenthsToSlider(HWND dialog, int editId, int trackbarId, int maximum, int minimum,
                         int defaultValue);
  int SliderToEditTenths(HWND dialog, int trackbarId, int editId, int maximum, int minimum);
  static int ParseTenths(const char* text);
  static void FormatTenths(int tenths, char* buffer);
  /// Live filters for EN_SETFOCUS/CBN_SETFOCUS and EN_UPDATE/CBN_EDITUPDATE; true when the text
  /// is acceptable. A refused text is replaced by the last good one.
  static bool FilterDecimalEdit(HWND dialog, int id, int notification);
  static bool FilterIntegerEdit(HWND dialog, int id, int notification);
  static bool IsDecimalText(const char* text);
  static void ClampDlgItemInt(HWND dialog, int id, int maximum, int minimum);
  static void ClampEditInt(HWND dialog, int id, int maximum, int minimum, int defaultValue);
  void ToggleCheck(int id);

  /// The first part of every dialog procedure: stores the object and runs OnInitDialog at
  /// WM_INITDIALOG, brings the window to the top at WM_ACTIVATE. A value means the message is
  /// answered.
  static std::optional<INT_PTR> HandleCommon(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam);
  /// The procedure every dialog made by RunModal or CreateModeless runs under: it hands each
  /// message to the class's procedure behind the guard of platform/guard.h.
  static INT_PTR CALLBACK GuardedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  template <typename T>
  static T* FromWindow(HWND window) {
    return static_cast<T*>(reinterpret_cast<CBaseDlg*>(GetWindowLongPtrA(window, DWLP_USER)));
  }

 protected:
  ~CBaseDlg() = default;

  /// Runs a modal dialog from a template of the resource library; DialogBoxParamA's result.
  INT_PTR RunModal(const char* templateName, DLGPROC procedure);
  /// Creates a modeless dialog owned by the parent; true when the window exists afterwards. A
  /// window whose initialisation failed is destroyed.
  bool CreateModeless(const char* templateName, DLGPROC procedure);

  HWND parent_;
  HWND window_ = nullptr;
  HWND toolTip_ = nullptr;
  uint32_t pendingCode_ = kRequestNone;
  BOOL shown_ = FALSE;
  BOOL cancelled_ = FALSE;
};
