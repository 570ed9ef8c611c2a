#pragma once

// The row tables by which professional mode's sections and panes lay out their controls. A table
// is captured from the dialog template once per process; collapsing a group or removing an
// option the scanner lacks moves the rows below it, and the table keeps the result.

#include <windows.h>

#include <cstdint>

/// One control of a section; a row whose control is -1 ends the table.
struct LayoutRow {
  int32_t group;    // the expand button that owns the row, or -1
  int32_t control;  // control id, -1 ends the table
  int32_t x;        // client coordinates of the section window
  int32_t y;
  int32_t width;
  int32_t height;
  int32_t visible;  // 1 shown
};
static_assert(sizeof(LayoutRow) == 28);

constexpr int32_t kNoGroup = -1;
constexpr int32_t kEndOfTable = -1;

/// True until the table's first row has been captured (its left and top are still zero).
bool IsLayoutUncaptured(const LayoutRow* rows);
/// Stores every row's control rectangle relative to the section window.
void CaptureLayout(HWND window, LayoutRow* rows);
/// Places every row's control at its rectangle; shows visible rows and hides the others.
void ApplyLayout(HWND window, const LayoutRow* rows);
/// The lowest visible row's bottom plus 5 pixels.
int32_t SectionHeight(const LayoutRow* rows);
LayoutRow* FindRow(LayoutRow* rows, int32_t control);
/// Hides or shows a group's rows and moves the rows under the group's line by the group's
/// height; nothing when the group is already in that state. Shown rows take the enabled state.
void CollapseGroup(HWND window, int32_t group, bool collapse, LayoutRow* rows, bool enabled);
/// Takes the listed controls out of the table for good and moves the rows below them up by the
/// space they took.
void RemoveRows(LayoutRow* rows, const int32_t* controls, int count);
