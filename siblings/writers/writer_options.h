#pragma once

// A writer's stored options, read and written through the program's settings callback, and the
// writer's own options dialog.

#include <cstdint>
#include <string>

#include "vkui/writer.h"

struct WriterSettings {
  int jpegQuality = 85;
  bool tiffLzw = false;
  bool pdfAllInOne = true;
  uint32_t pdfPagesPerFile = 0;
};

WriterSettings ReadSettings(WriterBlock* block, int format);
/// The one-line summary shown by the file-save dialogs.
std::string SettingsSummary(const WriterSettings& settings, int format);
/// Protection is not written by this writer: a password or a deny flag is refused, never dropped.
bool PdfOptionsAllowed(WriterBlock* block, std::string* refusal);
/// Shows the options dialog; true when the user changed and stored the options.
bool ShowOptionsDialog(WriterBlock* block, int format);
