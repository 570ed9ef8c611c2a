/*
 * Keeps a section's controls in step with a table of rows that ends at kEndOfTable. CaptureLayout
 * fills the table from the live controls, CollapseGroup and RemoveRows then edit it, and
 * ApplyLayout and SectionHeight read the result. The table is the lasting record: a window changes
 * only when a function is given its handle, so after RemoveRows the caller still has to apply the
 * table.
 */
#include "modes/professional/adjust/section_layout.h"

#include <algorithm>
#include <climits>

namespace {

// The gap left between two lines of controls.
constexpr int32_t kLineGap = 4;

int32_t Bottom(const LayoutRow& row) { return row.y + row.height; }

}  // namespace

bool IsLayoutUncaptured(const LayoutRow* rows) {
  // An empty table counts as captured. A table must start zeroed, and its first control must not
  // sit at the window's origin.
  return rows[0].control != kEndOfTable && rows[0].x == 0 && rows[0].y == 0;
}

void CaptureLayout(HWND window, LayoutRow* rows) {
  for (LayoutRow* row = rows; row->control != kEndOfTable; ++row) {
    HWND control = GetDlgItem(window, row->control);
    RECT r{};
    if (!control || !GetWindowRect(control, &r)) continue;
    // The rectangle is passed as two points, its corners, from screen to client coordinates. A
    // control that is not found was skipped above and keeps its old row.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    row->x = r.left;
    row->y = r.top;
    row->width = r.right - r.left;
    row->height = r.bottom - r.top;
    row->visible = 1;
  }
}

void ApplyLayout(HWND window, const LayoutRow* rows) {
  for (const LayoutRow* row = rows; row->control != kEndOfTable; ++row) {
    HWND control = GetDlgItem(window, row->control);
    if (!control) continue;
    SetWindowPos(control, nullptr, row->x, row->y, row->width, row->height,
                 SWP_NOZORDER | SWP_NOACTIVATE | (row->visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  }
}

int32_t SectionHeight(const LayoutRow* rows) {
  int32_t bottom = 0;
  for (const LayoutRow* row = rows; row->control != kEndOfTable; ++row) {
    if (row->visible) bottom = std::max(bottom, Bottom(*row));
  }
  return bottom + 5;
}

LayoutRow* FindRow(LayoutRow* rows, int32_t control) {
  for (LayoutRow* row = rows; row->control != kEndOfTable; ++row) {
    if (row->control == control) return row;
  }
  return nullptr;
}

void CollapseGroup(HWND window, int32_t group, bool collapse, LayoutRow* rows, bool enabled) {
  const LayoutRow* button = FindRow(rows, group);
  if (!button) return;
  int32_t top = INT_MAX;
  int32_t bottom = INT_MIN;
  bool shown = false;
  for (LayoutRow* row = rows; row->control != kEndOfTable; ++row) {
    if (row->group != group) continue;
    top = std::min(top, row->y);
    bottom = std::max(bottom, Bottom(*row));
    shown = shown || row->visible;
  }
  // Stops when the group has no rows, or when it is already hidden or shown as asked. Without this
  // a second collapse would shift the rows below again.
  if (top == INT_MAX || shown != collapse) return;
  // Everything under the button's line that is not the group's moves by the group's height.
  const int32_t line = button->y + button->height / 2;
  // With group rows from 40 to 90 the shift is 90 - 40 + 4 = 54, so a row at 94 goes to 40 and
  // returns to 94 on expanding.
  const int32_t shift = (bottom - top + kLineGap) * (collapse ? -1 : 1);
  for (LayoutRow* row = rows; row->control != kEndOfTable; ++row) {
    if (row->group == group) {
      row->visible = collapse ? 0 : 1;
      HWND control = GetDlgItem(window, row->control);
      if (control) {
        if (!collapse) EnableWindow(control, enabled);
        ShowWindow(control, collapse ? SW_HIDE : SW_SHOWNA);
      }
    } else if (row->y > line) {
      row->y += shift;
    }
  }
  for (const LayoutRow* row = rows; row->control != kEndOfTable; ++row) {
    if (row->group == group) continue;
    HWND control = GetDlgItem(window, row->control);
    if (control) {
      SetWindowPos(control, nullptr, row->x, row->y, 0, 0,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    }
  }
}

void RemoveRows(LayoutRow* rows, const int32_t* controls, int count) {
  int32_t top = INT_MAX;
  int32_t bottom = INT_MIN;
  for (int i = 0; i < count; ++i) {
    if (const LayoutRow* row = FindRow(rows, controls[i])) {
      top = std::min(top, row->y);
      bottom = std::max(bottom, Bottom(*row));
    }
  }
  if (top == INT_MAX) return;
  LayoutRow* out = rows;
  // Compacts in place. The loop has no end test because the closing row must be copied too.
  for (LayoutRow* row = rows;; ++row) {
    const bool removed =
        row->control != kEndOfTable && std::find(controls, controls + count, row->control) !=
                                           controls + count;
    if (removed) continue;
    if (row->control != kEndOfTable && row->y >= bottom) row->y -= bottom - top + kLineGap;
    *out++ = *row;
    if (row->control == kEndOfTable) break;
  }
}
