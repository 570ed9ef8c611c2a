#pragma once

// The command line of the stand-alone program: its options, read into StandAloneOptions, and the
// changes they make to the stored output settings.

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "records/file_save.h"

class ShellSettings;

/// The options the command line gave; null when hosted, which every reader takes as none given.
struct StandAloneOptions {
  uint32_t anyOption;
  uint32_t prefixGiven;
  char prefix[260];
  uint32_t startNumberGiven;
  uint32_t startNumber;
  uint32_t folderGiven;
  char folder[260];
  uint32_t formatGiven;
  uint16_t formatNumber;  // set when a writer exists for the format given, else 0
  uint32_t jobFileGiven;  // a scan-to-PDF job: office mode, and the scan starts at once
  char jobFile[260];
  uint32_t settingFileGiven;  // a setting file that office mode applies
  char settingFile[260];
  uint32_t callerWindowGiven;
  HWND callerWindow;            // disabled while the user interface is open
  uint32_t keepSettingFile;     // office mode keeps the setting file instead of deleting it
  uint32_t outputChoicesTaken;  // the output settings came from the command line
};

extern StandAloneOptions* g_StandAloneOptions;

/// Results of ParseCommandLine.
enum CommandLineResult : uint32_t {
  kCommandLineEmpty = 0,
  kCommandLineValid = 1,
  kCommandLineInvalid = 10,  // a bad option, a missing folder, or a folder that cannot be written
  kCommandLineNoMemory = 11,
};

/// Reads every option of the command line into options, applies the output options to record
/// (when given) and hands back the format-number text (260 characters) and the language number
/// (either may be null). Checks the named folder and setting file on disk, but writes nothing.
/// False when any option was invalid; the scan always reads the whole line.
bool ReadCommandLineOptions(std::string_view commandLine, StandAloneOptions* options,
                            FileSaveRecord* record, char* formatText, uint32_t* language);

/// The whole command-line step of the stand-alone program: reads the options, checks that the
/// first file can be written to the save folder, and stores the output settings and the path of
/// the file-manager application. Nothing is stored unless the result is kCommandLineValid.
CommandLineResult ParseCommandLine(std::string_view commandLine, ShellSettings* settings,
                                   StandAloneOptions* options, char* formatText,
                                   uint32_t* language);
