#include "modes/professional/section_layout.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kSectionMargin = 5;
// Rows whose tops lie this close belong to one line of the template.
constexpr int32_t kLineTolerance = 4;

struct Line {
  int32_t top;
  int32_t bottom;
  bool visible;
};

// The template's lines from top to bottom.
std::vector<Line> Lines(std::span<const SectionRow> rows) {
  std::vector<Line> lines;
  for (const SectionRow& row : rows) {
    auto found = std::find_if(lines.begin(), lines.end(), [&](const Line& line) {
      return std::abs(line.top - row.y) <= kLineTolerance;
    });
    if (found == lines.end()) {
      lines.push_back({row.y, row.y + row.height, row.visible != 0});
    } else {
      found->top = std::min(found->top, row.y);
      found->bottom = std::max(found->bottom, row.y + row.height);
      found->visible = found->visible || row.visible != 0;
    }
  }
  std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.top < b.top; });
  return lines;
}

// How far everything at or below the given top moves up: the room of the hidden lines above it,
// each measured to the next line's top.
int32_t RoomAbove(const std::vector<Line>& lines, int32_t top) {
  int32_t room = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].top + kLineTolerance >= top) break;
    if (lines[i].visible) continue;
    int32_t next = i + 1 < lines.size() ? lines[i + 1].top : lines[i].bottom;
    room += next - lines[i].top;
  }
  return room;
}

}  // namespace

std::span<SectionRow> TableRows(SectionRow* table) {
  size_t count = 0;
  while (table[count].control != kEndOfTable) ++count;
  return {table, count};
}

std::span<const SectionRow> TableRows(const SectionRow* table) {
  size_t count = 0;
  while (table[count].control != kEndOfTable) ++count;
  return {table, count};
}

SectionRow* FindRow(SectionRow* table, int32_t control) {
  for (SectionRow& row : TableRows(table)) {
    if (row.control == control) return &row;
  }
  return nullptr;
}

bool NeedsCapture(const SectionRow* table) {
  return table[0].control != kEndOfTable && table[0].x == 0 && table[0].y == 0;
}

void CaptureLayout(HWND section, SectionRow* table) {
  for (SectionRow& row : TableRows(table)) {
    HWND control = GetDlgItem(section, row.control);
    if (!control) continue;
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, section, reinterpret_cast<POINT*>(&rect), 2);
    row.x = rect.left;
    row.y = rect.top;
    row.width = rect.right - rect.left;
    row.height = rect.bottom - rect.top;
  }
}

int32_t PackedTop(const SectionRow* table, const SectionRow& row) {
  return row.y - RoomAbove(Lines(TableRows(table)), row.y);
}

int32_t GetSectionHeight(const SectionRow* table) {
  auto rows = TableRows(table);
  auto lines = Lines(rows);
  int32_t bottom = 0;
  for (const SectionRow& row : rows) {
    if (!row.visible) continue;
    bottom = std::max(bottom, row.y - RoomAbove(lines, row.y) + row.height);
  }
  return bottom + kSectionMargin;
}

void ApplyLayout(HWND section, const SectionRow* table, bool enabled) {
  auto rows = TableRows(table);
  auto lines = Lines(rows);
  for (const SectionRow& row : rows) {
    HWND control = GetDlgItem(section, row.control);
    if (!control) continue;
    int32_t top = row.y - RoomAbove(lines, row.y);
    SetWindowPos(control, nullptr, row.x, top, row.width, row.height,
                 SWP_NOZORDER | SWP_NOACTIVATE | (row.visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    if (!row.visible) EnableWindow(control, FALSE);
    if (row.visible && !enabled) EnableWindow(control, FALSE);
  }
  RedrawWindow(section, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void SetRowVisible(SectionRow* table, int32_t control, bool visible) {
  if (SectionRow* row = FindRow(table, control)) row->visible = visible ? 1 : 0;
}

void SetGroupVisible(SectionRow* table, int32_t group, bool visible) {
  for (SectionRow& row : TableRows(table)) {
    if (row.group == group) row.visible = visible ? 1 : 0;
  }
}

void RemoveRows(SectionRow* table, std::initializer_list<int32_t> controls) {
  auto rows = TableRows(table);
  auto removed = [&](const SectionRow& row) {
    return std::find(controls.begin(), controls.end(), row.control) != controls.end();
  };
  // The end row moves up with the others and still ends the table.
  auto end = std::remove_if(rows.begin(), rows.end(), removed);
  *end = table[rows.size()];
}
