#pragma once

// The row tables by which the sections of professional mode's pane place, hide and move their
// controls. Each section keeps one static table for the whole process: its rectangles are taken
// from the template the first time the section opens, its visible flags say what the section
// currently shows. A line of the template whose rows are all hidden gives its room to the lines
// below it, so hiding a row or folding a group moves everything under it up.

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <span>

/// One control of a section. group is the expand button that owns the row, or -1.
struct SectionRow {
  int32_t group;
  int32_t control;
  int32_t x, y, width, height;  // as the template places it, in pixels of the section window
  int32_t visible;
};
inline constexpr int32_t kNoGroup = -1;
inline constexpr int32_t kEndOfTable = -1;

/// The rows before the one whose control is kEndOfTable.
std::span<SectionRow> TableRows(SectionRow* table);
std::span<const SectionRow> TableRows(const SectionRow* table);
SectionRow* FindRow(SectionRow* table, int32_t control);
/// True until the rectangles have been taken from the template: the first row has no place yet.
bool NeedsCapture(const SectionRow* table);

/// Takes each row's rectangle from its control, relative to the section window.
void CaptureLayout(HWND section, SectionRow* table);
/// Where a row goes once the empty lines above it have closed up; its template top when the
/// row is unknown.
int32_t PackedTop(const SectionRow* table, const SectionRow& row);
/// The lowest visible row's packed bottom plus 5 pixels.
int32_t GetSectionHeight(const SectionRow* table);
/// Places every row at its packed place, shows the visible ones (enabled when the section is)
/// and hides the others.
void ApplyLayout(HWND section, const SectionRow* table, bool enabled);
/// Sets the visible flag of the row of the control (any group member when control is a group).
void SetRowVisible(SectionRow* table, int32_t control, bool visible);
void SetGroupVisible(SectionRow* table, int32_t group, bool visible);
/// Takes the rows of the controls out of the table; the rows after them move up one place.
void RemoveRows(SectionRow* table, std::initializer_list<int32_t> controls);
