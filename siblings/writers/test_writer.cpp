/*
 * Plays an image writer whose answers come from a script instead of an encoder. A test sets the
 * script first, then the host drives OVScanEntry, and afterwards the test reads back the log and
 * the last image description. All of this passes through the file's global variables, so one
 * script and one log serve every block, and configuring again starts a fresh log.
 */
#include "test_writer.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "vkui/writer.h"

namespace {

TestWriterScript g_script = {"Test (*.tst)", "tst", {}, 0, 0, 0, 0, 1000, 0, 0, 0, 0, 0};
std::string g_log;
std::string g_paths;
std::string g_open;
WriterImageInfo g_lastImage = {};

void Log(const std::string& entry) {
  if (!g_log.empty()) g_log += ' ';
  g_log += entry;
}

}  // namespace

extern "C" __declspec(dllexport) void __cdecl TestWriter_Configure(const TestWriterScript* script) {
  // A null script keeps the current answers and still clears both logs; g_open and g_lastImage
  // survive either way.
  if (script) g_script = *script;
  g_log.clear();
  g_paths.clear();
}

extern "C" __declspec(dllexport) void __cdecl TestWriter_Log(char* out, uint32_t size) {
  std::string text = g_log + "|" + g_paths;
  // lstrcpynA cuts the text to size - 1 characters plus the terminator; with size 0 nothing is
  // written.
  if (size) lstrcpynA(out, text.c_str(), static_cast<int>(size));
}

extern "C" __declspec(dllexport) void __cdecl TestWriter_LastImage(WriterImageInfo* out) {
  if (out) *out = g_lastImage;
}

extern "C" __declspec(dllexport) uint32_t
    __cdecl OVScanEntry(uint32_t command, WriterBlock* block, void* extra) {
  if (!block || !block->options) return kStatusMissing;
  std::string entry = std::to_string(command);
  if (command == kWriterClose) entry += ":" + std::to_string(block->info.closeKind);
  if (command == kWriterExchangeSizes && block->options->record) {
    const auto* image = static_cast<const WriterImageInfo*>(block->options->record);
    entry += ":" + std::to_string(image->width) + "x" + std::to_string(image->height);
  }
  // Logged before the scripted status is looked up, so refused commands appear too.
  Log(entry);
  if (command == kWriterPrepareImage && block->options->record)
    g_lastImage = *static_cast<const WriterImageInfo*>(block->options->record);
  // Commands 12 and up have no scripted status. A nonzero one returns before the switch, so a
  // refused start adds no path and leaves g_open as it was.
  uint16_t scripted = command < 12 ? g_script.statusFor[command] : 0;
  if (scripted) return scripted;
  WriterOptionPart& options = *block->options;
  switch (command) {
    case kWriterQuery:
      lstrcpynA(block->info.displayName, g_script.displayName, sizeof block->info.displayName);
      lstrcpynA(options.extension, g_script.extension, sizeof options.extension);
      block->info.hasOptions = g_script.hasOptions;
      lstrcpynA(block->info.optionSummary, "Scripted", sizeof block->info.optionSummary);
      options.documentWriter = g_script.documentWriter;
      options.collectPages = g_script.collectPages;
      options.needsIcmOff = g_script.needsIcmOff;
      if (g_script.pagesPerFile && block->info.pageSplit)
        block->info.pageSplit(g_script.splitDisabled, g_script.pagesPerFile);
      return 0;
    case kWriterStartImage:
      g_open = options.outputPath;
      g_paths += g_open + "\n";
      return 0;
    case kWriterEndImage: {
      // OPEN_ALWAYS and the seek to the end append, so images sharing a path add up: three leave
      // "pagepagepage", 12 bytes.
      HANDLE file = CreateFileA(g_open.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file == INVALID_HANDLE_VALUE) return kStatusCreateFailed;
      SetFilePointer(file, 0, nullptr, FILE_END);
      DWORD written = 0;
      WriteFile(file, "page", 4, &written, nullptr);
      CloseHandle(file);
      return 0;
    }
    case kWriterExchangeSizes: {
      auto* size = static_cast<WriterSizeRecord*>(extra);
      if (!size) return kStatusMissing;
      std::memset(size, 0, sizeof *size);
      size->destBytesPerPage = g_script.destBytesPerPage;
      size->workBytesPerPage = g_script.workBytesPerPage;
      size->pageLimit = g_script.pageLimit;
      size->documentMarker = g_script.documentMarker;
      return 0;
    }
    case kWriterMultiPageQuery:
      if (extra) *static_cast<uint8_t*>(extra) = g_script.documentWriter;
      return 0;
    default:
      return 0;
  }
}
