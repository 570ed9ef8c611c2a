#pragma once

// Text helpers: numbered strings of the resource library, searches that never split a
// double-byte character, number and size formatting, byte limits for edit fields, bounded copies
// and the one way the setting-file code raises its error codes.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

/// LoadStringA on the user-interface resource library; the number of characters copied.
int LoadResString(uint32_t id, char* buffer, int size);

/// Loads a string and splits it at commas into at most count fields, stepping over double-byte
/// characters; a "$" in any but the last field stands for a comma. Fields the string lacks point
/// at an empty text. The fields point into buffer.
void LoadResStringFields(uint32_t id, uint32_t count, char* buffer, int size, char** fields);

/// The same split of a text already in buffer (modified in place).
void SplitFields(char* buffer, uint32_t count, char** fields);

/// The first (last) single-byte character c outside double-byte characters, or null.
char* StrChrDbcs(const char* text, char c);
char* StrRChrDbcs(const char* text, char c);
/// The first position at a character boundary where part starts, or null; an empty text gives null.
char* StrStrDbcs(const char* text, const char* part);
/// Cuts text in place to at most maxBytes bytes without splitting a double-byte character.
void TruncateDbcs(char* text, size_t maxBytes);

/// The value with 1, 2 or 3 rounded decimals (any other count: truncated whole number); the
/// buffer needs 32 characters. Returns the length written.
int FormatDecimal(double value, int decimals, char* buffer);
/// Bytes, kilobytes, megabytes or gigabytes with one truncated decimal and the unit word; the
/// buffer needs 64 characters.
int FormatByteSize(double bytes, char* buffer);
/// The same with two decimals.
int FormatSizeWithUnit(double bytes, char* buffer);

/// Cuts a control's text to limit bytes by removing the characters just before the caret;
/// caret is updated. True when the text was changed.
bool LimitDlgItemText(HWND dialog, int id, size_t limit, size_t* caret);
/// LimitDlgItemText on an edit control, keeping the caret where the cut happened.
bool LimitEditText(HWND dialog, int id, size_t limit);
/// The same for the edit part of a combo box.
bool LimitComboText(HWND dialog, int id, size_t limit);

/// Bounded copy; false for a null pointer, a capacity of 0 or above 0x7FFFFFFF, or a source that
/// does not fit (the destination then holds the cut, terminated text).
bool SafeStrCopy(const char* source, char* destination, size_t capacity);
/// Bounded append; false for a null pointer or when the result does not fit.
bool SafeStrCat(const char* source, char* destination, size_t capacity);
/// The length of a text ended within maxLength characters; false otherwise.
bool SafeStrLength(const char* text, size_t* length, size_t maxLength);
/// atof, with 0.0 for a null pointer.
double SafeAtof(const char* text);
/// Copies a terminated text; nothing when either pointer is null. The destination must be large
/// enough: prefer SafeStrCopy.
void SafeStrCpy(char* destination, const char* source);

/// 1 when condition is not 0; otherwise throws code as an int32_t. No road of the program uses it:
/// its failures travel as results (docs/architecture.md).
int CheckOrThrow(uint32_t condition, int32_t code);

/// The text of the ANSI code page in UTF-16, for the interfaces that take only wide texts.
std::wstring WideText(const char* text);
/// The UTF-16 text in the ANSI code page.
std::string AnsiText(const wchar_t* text);
