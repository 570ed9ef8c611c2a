#pragma once

// The file system as the program uses it: the temporary and work folders, write probes, free
// space, remote folders, names of saved files and the bitmap files through which preview images
// and pages travel.

#include <windows.h>

#include <cstdint>

#include "records/codes.h"
#include "records/file_save.h"

/// The temporary folder with a trailing backslash, or the drive root of the Windows folder when
/// the temporary folder is gone; false when the temporary path cannot be read. 260 characters.
bool GetTempFolder(char* buffer);

/// 0 when a file can be created in the folder, 19 when the path is too long for the work files,
/// 28 when it cannot be written.
ErrorCode CheckFolderWritable(const char* folder);

/// Makes sure the work folder (260 characters) is usable; otherwise it becomes the temporary
/// folder and fellBack is set to 1 (never cleared). A missing folder is created, and removed again
/// unless keep is set. False only for null arguments.
bool EnsureWorkFolder(char* folder, uint8_t keep, uint8_t* fellBack);

/// Deletes the files of a folder, then the folder. False for null.
bool DeleteFolderFiles(const char* folder);
/// Deletes the files of a folder that match a pattern such as "*.bmp"; nothing for an empty
/// folder name, which would name the drive's root.
void DeleteMatchingFiles(const char* folder, const char* pattern);

/// Free bytes of the path's drive, or -1.
int64_t GetDiskFreeBytes(const char* path);

/// True for a remote drive or a reachable network path.
bool IsRemoteFolder(const char* path);

/// SHGetSpecialFolderPathA without creating the folder; the buffer has 260 characters.
bool GetSpecialFolderPath(char* buffer, int csidl);

/// The current process number as "%X"; valid until the next call.
const char* GetProcessIdString();

/// Prefix, date and time part and counter part of a saved file's name (256 characters).
bool MakeFileName(const NamingRecord* naming, char* output);
/// The local date as "%04d%02d%02d", and with useTime "_%02d%02d%02d%02d" (hundredths last).
bool MakeDatePart(const NamingRecord* naming, char* output);
/// "_" and the number with the record's counter digits.
bool MakeCounterPart(const NamingRecord* naming, uint32_t number, char* output);
/// Appends "." and the extension to a name of at most 255 characters; false when it would not fit.
bool AppendExtension(char* name, const char* extension);

/// Writes a packed 24-bit image (header and rows) as a bitmap file.
bool WriteDibToBmpFile(HGLOBAL image, const char* fileName);
/// Reads a 24-bit bitmap file without colour table into movable global memory owned by the
/// caller; null for anything else.
HGLOBAL ReadBmpFile(const char* fileName);

/// Sends a message to the scanner monitor's window ("ORVEXScan_MonitorEvent"); 0 without one.
LRESULT SendToMonitorWindow(UINT message, WPARAM wParam, LPARAM lParam);

/// The clock that names saved files; tests replace it.
extern void(WINAPI* g_GetLocalTime)(SYSTEMTIME* time);
