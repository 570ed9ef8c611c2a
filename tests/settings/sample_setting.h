#pragma once

// A setting as office mode writes it: every kind of section, in the file's own order.

#include <string>

inline const char kSampleSetting[] =
    "[Header]\r\nType=\"VKUSF\"\r\nVersion=220\r\nName=\"Sample\"\r\nUnit=1\r\n"
    "[ScanSettings]\r\nDocumentSource=1\r\nSizePresetIndex=-1\r\nSizeName=\"Card\"\r\n"
    "PageLayout=0\r\nSizePageWidth=400\r\nSizePageHeight=600\r\nImageType=2\r\n"
    "ImageOption=1\r\nImageOptionSetting=2\r\nDropoutIndex=-2\r\n"
    "DropoutColorFilterName=\"Stamp\"\r\nResolution=300\r\nBrightness=-20\r\n"
    "BlankPageSkip=1\r\nBlankPageSkipLevel=3\r\nRotation=4\r\n"
    "[ScanSettings_Dual]\r\nImageType=3\r\nResolution=200\r\n"
    "[UserDropout1]\r\nRangeMin=10\r\nRangeMax=40\r\nSensitivity=-5\r\nIntensity=60\r\n"
    "[Marquee0]\r\nActiveFlag=1\r\nSizeScanOffsetWidth=29\r\nSizeScanOffsetHeight=50\r\n"
    "SizeScanAreaWidth=200\r\nSizeScanAreaHeight=300\r\n"
    "[Marquee_Dual0]\r\nThreshold=90\r\n"
    "[ConfigSettings]\r\nDisplayGamma=18\r\nEdgeFillTop=29\r\n"
    "[FileSaveSettings]\r\nFolderPresetIndex=0\r\nNamePrefix=\"doc\"\r\nNameUseDate=0\r\n"
    "NameUseCounter=1\r\nNameCounterDigits=3\r\nNameCounterStart=7\r\nFormatType=2\r\n"
    "[FileSaveSettings_Dual]\r\nFolderPresetIndex=1\r\nNameUseDate=1\r\nNameUseCounter=0\r\n"
    "FormatType=4\r\n"
    "[JPEG]\r\nQuality=70\r\n"
    "[PDF]\r\nRecognitionLanguage=0x411\r\n";

/// The text as a setting file: the mark FF FE, then UTF-16LE.
inline std::string SettingFileBytes(const std::string& text) {
  std::string bytes("\xFF\xFE", 2);
  for (char c : text) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

/// The sample with one line replaced (an empty replacement removes it).
inline std::string SampleWith(const std::string& line, const std::string& replacement) {
  std::string text = kSampleSetting;
  size_t at = text.find(line + "\r\n");
  if (at == std::string::npos) return text;
  text.replace(at, line.size() + 2, replacement.empty() ? "" : replacement + "\r\n");
  return text;
}
