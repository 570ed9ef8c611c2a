// The text layer of the setting files: what a reader accepts and refuses, and that a file written
// by the system reads back and writes again byte for byte.

#include "settings/text/ssf_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const SsfLatin1Codec kCodec;
// ReadFile compares the header with this identity. A file that names product VK0002 or language
// 0x411 is refused, while one that names neither, as kHeader does, is accepted.
const SsfIdentity kIdentity{"VK0001", 0x409};

// Each character becomes its own byte and a zero byte, so '7' gives 37 00. That is valid UTF-16LE
// for the Latin-1 range, and a text of n characters makes 2 + 2n bytes.
std::string Utf16File(const std::string& text) {
  std::string bytes("\xFF\xFE", 2);
  for (char c : text) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

// A setting as office mode writes it, with CR LF lines.
const char kSample[] =
    "[Header]\r\nType=\"VKUSF\"\r\nVersion=220\r\nName=\"Sample\"\r\nUnit=1\r\n"
    "[ScanSettings]\r\nDocumentSource=1\r\nSizePresetIndex=-1\r\nSizeName=\"Card\"\r\n"
    "PageLayout=0\r\nSizePageWidth=400\r\nSizePageHeight=600\r\nImageType=2\r\n"
    "Resolution=300\r\nBrightness=-20\r\n"
    "[ScanSettings_Dual]\r\nImageType=3\r\nResolution=200\r\n"
    "[UserDropout1]\r\nRangeMin=10\r\nRangeMax=40\r\nSensitivity=-5\r\nIntensity=60\r\n"
    "[Marquee0]\r\nActiveFlag=1\r\nSizeScanOffsetWidth=29\r\n"
    "[Marquee_Dual0]\r\nThreshold=90\r\n"
    "[ConfigSettings]\r\nDisplayGamma=18\r\n"
    "[FileSaveSettings]\r\nFolderPresetIndex=0\r\nNamePrefix=\"doc\"\r\nFormatType=2\r\n"
    "[FileSaveSettings_Dual]\r\nFolderPresetIndex=1\r\nFormatType=4\r\n"
    "[JPEG]\r\nQuality=70\r\n"
    "[PDF]\r\nRecognitionLanguage=0x411\r\n";

SsfCode Read(SsfDocument& doc, const std::string& text, const SsfIdentity& id = kIdentity) {
  return doc.ReadFile(Utf16File(text), id, kCodec);
}

// A failed GetInt is recorded and the test goes on. The start value -12345 is used by no case, so
// it shows up in the caller's comparison if nothing was read. Side 1 asks for the _Dual section,
// and index picks the number in names such as Marquee0 or UserDropout1.
int32_t Int(const SsfDocument& doc, int32_t key, int32_t side = 0, int32_t index = 0) {
  int32_t value = -12345;
  EXPECT_EQ(doc.GetInt(key, side, index, value), kSsfOk) << "key " << key;
  return value;
}

// The least header that is accepted with kIdentity. Tests append their sections to it, so a
// refusal there comes from the appended text.
const std::string kHeader = "[Header]\r\nType=\"VKUSF\"\r\nVersion=220\r\nName=\"N\"\r\nUnit=0\r\n";

}  // namespace

// The bytes can match only because the sample already has its sections in the writer's order and
// its FormatType values, 2 and 4, call for both the JPEG and the PDF section.
TEST(SsfDocument, SampleReadsAndWritesBackByteForByte) {
  SsfDocument doc;
  const std::string bytes = Utf16File(kSample);
  ASSERT_EQ(doc.ReadFile(bytes, kIdentity, kCodec), kSsfOk);
  EXPECT_EQ(Int(doc, kKeySizePresetIndex), -1);
  EXPECT_EQ(Int(doc, kKeySizePageHeight), 600);
  EXPECT_EQ(Int(doc, kKeyImageType, 1), 3);
  EXPECT_EQ(Int(doc, kKeyDropSensitivity, 0, 1), -5);
  EXPECT_EQ(Int(doc, kKeyPdfRecognitionLanguage), 0x411);
  std::string name;
  EXPECT_EQ(doc.GetString(kKeySizeName, 0, 0, name, 33), kSsfOk);
  EXPECT_EQ(name, "Card");
  std::string written;
  ASSERT_TRUE(doc.WriteFile(written, kCodec));
  EXPECT_EQ(written, bytes);
}

// The cases separate three refusals: a required key that is absent gives kSsfMissing, an overlong
// text gives kSsfBadArgument, and a well-formed value that does not fit gives kSsfNotAllowed. A
// ProductID may run on after the identity's, so VK000100 passes for VK0001, and language numbers
// are compared by value, so 0X0409 equals 0x409.
TEST(SsfDocument, HeaderRulesRefuseWithTheirCodes) {
  struct Case {
    const char* header;
    SsfCode code;
  } cases[] = {
      {"Type=\"VKUSF\"\r\nVersion=220\r\nName=\"N\"\r\nUnit=1", kSsfOk},
      {"Version=220\r\nName=\"N\"\r\nUnit=1", kSsfMissing},
      {"Type=\"VKUSFX\"\r\nVersion=220\r\nName=\"N\"\r\nUnit=1", kSsfBadArgument},
      {"Type=\"VKUSE\"\r\nVersion=220\r\nName=\"N\"\r\nUnit=1", kSsfNotAllowed},
      {"Type=\"VKUSF\"\r\nVersion=221\r\nName=\"N\"\r\nUnit=1", kSsfNotAllowed},
      {"Type=\"VKUSF\"\r\nVersion=-1\r\nName=\"N\"\r\nUnit=1", kSsfOk},
      {"Type=\"VKUSF\"\r\nVersion=220\r\nName=\"N\"", kSsfMissing},
      {"Type=\"VKUSF\"\r\nVersion=220\r\nName=\"N\"\r\nUnit=2", kSsfNotAllowed},
      {"Type=\"VKUSF\"\r\nVersion=220\r\nName=\"\"\r\nUnit=1", kSsfNotAllowed},
      {"Type=\"VKUSF\"\r\nVersion=220\r\nProductID=\"VK0002\"\r\nName=\"N\"\r\nUnit=1",
       kSsfNotAllowed},
      {"Type=\"VKUSF\"\r\nVersion=220\r\nProductID=\"VK000100\"\r\nName=\"N\"\r\nUnit=1", kSsfOk},
      {"Type=\"VKUSF\"\r\nVersion=220\r\nLanguageID=0x411\r\nName=\"N\"\r\nUnit=1", kSsfNotAllowed},
      {"Type=\"VKUSF\"\r\nVersion=220\r\nLanguageID=0X0409\r\nName=\"N\"\r\nUnit=1", kSsfOk},
  };
  for (const Case& c : cases) {
    SsfDocument doc;
    EXPECT_EQ(Read(doc, std::string("[Header]\r\n") + c.header + "\r\n"), c.code) << c.header;
  }
  SsfDocument doc;
  // The length rule for Name belongs to the header: the same 65 letters in another section do not
  // make the file fail.
  EXPECT_EQ(Read(doc, kHeader + "[ScanSettings]\r\nName=\"" + std::string(65, 'a') + "\"\r\n"),
            kSsfOk);
  EXPECT_EQ(Read(doc, "[Header]\r\nType=\"VKUSF\"\r\nVersion=220\r\nName=\"" +
                          std::string(65, 'a') + "\"\r\nUnit=1\r\n"),
            kSsfBadArgument);
  EXPECT_EQ(doc.ReadFile(std::string("\xFF\xFE", 2), kIdentity, kCodec), kSsfBadArgument);
  // The explicit length is needed because the text holds zero bytes, at the first of which a plain
  // literal would end. These four bytes are UTF-16LE without the leading mark, and that alone
  // refuses them.
  EXPECT_EQ(doc.ReadFile(std::string("[\0H\0", 4), kIdentity, kCodec), kSsfBadArgument);
  EXPECT_EQ(doc.ReadFile("", kIdentity, kCodec), kSsfBadArgument);
}

// Resolution keeps the low 16 bits as a signed number: 70000 becomes 4464. The twenty nines are
// 10^20 - 1, and 10^20 is a multiple of 65536, so all low bits are set and the result is -1.
// SizePageWidth is wider and keeps -123456.
TEST(SsfDocument, ValuesParseByTheirKeysType) {
  struct Case {
    const char* line;
    int32_t key;
    bool read;
    int32_t value;
  } cases[] = {
      {"Resolution = 300", kKeyResolution, true, 300},
      {" Resolution=300", kKeyResolution, false, 0},
      {"Resolution=+300", kKeyResolution, false, 0},
      {"Resolution=3a0", kKeyResolution, false, 0},
      {"Resolution=3 0", kKeyResolution, false, 0},
      {"Resolution=", kKeyResolution, true, 0},
      {"Resolution=70000", kKeyResolution, true, 70000 - 65536},
      {"Resolution=99999999999999999999", kKeyResolution, true, -1},  // wraps, never overflows
      {"SizePageWidth=-123456", kKeySizePageWidth, true, -123456},
      {"SizeName=Card", kKeySizeName, false, 0},
      {"SizeName=\"Card", kKeySizeName, false, 0},
  };
  for (const Case& c : cases) {
    SsfDocument doc;
    // A malformed line never refuses the file; the key merely cannot be read afterwards. That is
    // why the reading must succeed even for the cases marked false.
    ASSERT_EQ(Read(doc, kHeader + "[ScanSettings]\r\n" + c.line + "\r\n"), kSsfOk);
    int32_t value = 0;
    std::string text;
    // The text key needs the other getter. Its cases all expect no value, so the number left at 0
    // is not compared.
    SsfCode code = c.key == kKeySizeName ? doc.GetString(c.key, 0, 0, text, 64)
                                         : doc.GetInt(c.key, 0, 0, value);
    EXPECT_EQ(code == kSsfOk, c.read) << c.line;
    if (c.read) {
      EXPECT_EQ(value, c.value) << c.line;
    }
  }
  struct HexCase {
    const char* value;
    bool read;
    int32_t number;
  } hex[] = {{"0x411", true, 0x411}, {"0X411", true, 0x411}, {"0x0411", true, 0x411},
             {"411", false, 0},      {"0", true, 0},         {"0xFFFF", true, -1},
             {"0xg1", false, 0}};
  // This key wants the 0x prefix, in either case, and a bare 0 is the one exception in the table.
  // Its numbers are signed 16-bit too, so 0xFFFF reads as -1.
  for (const HexCase& c : hex) {
    SsfDocument doc;
    ASSERT_EQ(Read(doc, kHeader + "[PDF]\r\nRecognitionLanguage=" + c.value + "\r\n"), kSsfOk);
    int32_t value = 0;
    EXPECT_EQ(doc.GetInt(kKeyPdfRecognitionLanguage, 0, 0, value) == kSsfOk, c.read) << c.value;
    if (c.read) {
      EXPECT_EQ(value, c.number) << c.value;
    }
  }
  SsfDocument doc;
  // The outer quotes delimit the value, and a quote between them belongs to the text.
  ASSERT_EQ(Read(doc, kHeader + "[ScanSettings]\r\nSizeName=\"a\"b\"\r\n"), kSsfOk);
  std::string text;
  EXPECT_EQ(doc.GetString(kKeySizeName, 0, 0, text, 64), kSsfOk);
  EXPECT_EQ(text, "a\"b");
}

// Section names must match exactly, so the lower-case name and the one with a trailing blank are
// lost with their lines. Marquee2 is dropped while Marquee0 stays, as there is no Marquee1 between
// them. An empty FileSaveSettings is left out, yet the two scan sections are written even when
// empty.
TEST(SsfDocument, WriterKeepsTheFixedOrderAndDropsWhatItCannotPlace) {
  SsfDocument doc;
  ASSERT_EQ(
      Read(doc, kHeader +
                    "[Marquee2]\r\nActiveFlag=1\r\n[Marquee0]\r\nActiveFlag=0\r\n"
                    "[scansettings]\r\nResolution=1\r\n[ScanSettings] \r\nResolution=2\r\n"
                    "[ScanSettings]\r\nResolution=300\r\nResolution=400\r\n"
                    "[ConfigSettings]\r\nVBI=1\r\n[FileSaveSettings]\r\n[JPEG]\r\nQuality=1\r\n"),
      kSsfOk);
  // Of two lines with one key the getter returns the first, 300, though the writer keeps both.
  EXPECT_EQ(Int(doc, kKeyResolution), 300);
  std::string written;
  ASSERT_TRUE(doc.WriteFile(written, kCodec));
  EXPECT_EQ(written, Utf16File(kHeader + "[ScanSettings]\r\nResolution=300\r\nResolution=400\r\n"
                                         "[ScanSettings_Dual]\r\n[Marquee0]\r\nActiveFlag=0\r\n"
                                         "[ConfigSettings]\r\nVBI=1\r\n"));
}

TEST(SsfDocument, FormatSectionsFollowBothOutputsAndAreWrittenOnce) {
  SsfDocument doc;
  ASSERT_EQ(Read(doc, kHeader + "[FileSaveSettings]\r\nFormatType=9\r\n[FileSaveSettings_Dual]\r\n"
                                "FormatType=2\r\n[JPEG]\r\nQuality=5\r\n[PDF]\r\nPDFA=1\r\n"),
            kSsfOk);
  std::string written;
  ASSERT_TRUE(doc.WriteFile(written, kCodec));
  SsfDocument again;
  ASSERT_EQ(again.ReadFile(written, kIdentity, kCodec), kSsfOk);
  // The assertion stops the test before the next line would dereference a null pointer.
  ASSERT_NE(again.GetSectionInfo(kSsfJpeg), nullptr);
  // One output asks for JPEG through FormatType 2 and the other has 9, so the section comes back
  // with its single Quality line, and PDF, which neither asks for, is gone.
  EXPECT_EQ(again.GetSectionInfo(kSsfJpeg)->size(), 1u);
  EXPECT_FALSE(again.HasItems(kSsfPdf));
  // Without FormatType both outputs count as PDF.
  SsfDocument pdf;
  ASSERT_EQ(Read(pdf, kHeader + "[FileSaveSettings]\r\nNameUseDate=1\r\n[PDF]\r\nPDFA=1\r\n"),
            kSsfOk);
  // The string still holds the earlier file. The comparison below with a whole file passes only if
  // WriteFile replaces the contents instead of appending.
  ASSERT_TRUE(pdf.WriteFile(written, kCodec));
  EXPECT_EQ(written,
            Utf16File(kHeader + "[ScanSettings]\r\n[ScanSettings_Dual]\r\n[FileSaveSettings]\r\n"
                                "NameUseDate=1\r\n[PDF]\r\nPDFA=1\r\n"));
}

TEST(SsfDocument, LongLineEndsTheReadingAndOddBytesAreIgnored) {
  SsfDocument doc;
  // The line of more than 600 characters ends the reading without an error: Resolution before it
  // is kept, and Brightness after it is never reached.
  std::string text = kHeader + "[ScanSettings]\r\nResolution=300\r\nSizeName=\"" +
                     std::string(600, 'x') + "\"\r\nBrightness=5\r\n";
  ASSERT_EQ(Read(doc, text), kSsfOk);
  EXPECT_EQ(Int(doc, kKeyResolution), 300);
  int32_t value = 0;
  EXPECT_EQ(doc.GetInt(kKeyBrightness, 0, 0, value), kSsfMissing);
  // A header cut off by the long line is checked with what came before it.
  EXPECT_EQ(Read(doc, "[Header]\r\nType=\"VKUSF\"\r\n" + std::string(600, 'y') + kHeader),
            kSsfMissing);
  std::string odd = Utf16File(kHeader + "Unit=1");
  // One extra byte is half a UTF-16 unit; it is dropped and the file still reads.
  odd.push_back('\x41');
  EXPECT_EQ(doc.ReadFile(odd, kIdentity, kCodec), kSsfOk);
  // The last line without CR LF reads like any other; empty and blank lines are skipped.
  ASSERT_EQ(Read(doc, "\r\n\r\n" + kHeader + "   \r\n\n\r[ScanSettings]\r\nResolution=75"), kSsfOk);
  // The same document held 300 before, and the first line of a key wins, so 75 shows that a new
  // reading starts from an empty document.
  EXPECT_EQ(Int(doc, kKeyResolution), 75);
}

// A setter refuses a key of the other type, and an index out of range, without storing anything,
// which is why SizeName is still missing further down.
TEST(SsfDocument, SettersCheckKeyAndType) {
  SsfDocument doc;
  EXPECT_EQ(doc.SetInt(kKeySizeName, 0, 0, 1), kSsfBadArgument);
  EXPECT_EQ(doc.SetString(kKeyResolution, 0, 0, "x"), kSsfBadArgument);
  EXPECT_EQ(doc.SetString(38, 0, 0, "x"), kSsfOther);
  EXPECT_EQ(doc.SetInt(kKeyMqActiveFlag, 0, 50, 1), kSsfBadArgument);
  EXPECT_EQ(doc.SetInt(kKeyResolution, 0, 0, 70000), kSsfOk);
  // Setting a key again succeeds but does not replace the value: the first one, 70000 cut to 4464,
  // is what the getter goes on returning.
  EXPECT_EQ(doc.SetInt(kKeyResolution, 0, 0, 5), kSsfOk);
  EXPECT_EQ(Int(doc, kKeyResolution), 70000 - 65536);
  int32_t value = 0;
  EXPECT_EQ(doc.GetInt(kKeySizeName, 0, 0, value), kSsfMissing);
  ASSERT_EQ(doc.SetString(kKeySizeName, 0, 0, "abc"), kSsfOk);
  std::string text;
  // The size counts a terminator, so three letters need 4 and are refused with 3.
  EXPECT_EQ(doc.GetString(kKeySizeName, 0, 0, text, 3), kSsfBadArgument);
  EXPECT_EQ(doc.GetString(kKeySizeName, 0, 0, text, 4), kSsfOk);
}

// Every file the fuzzer kept reads, writes and reads again to the same bytes.
TEST(SsfDocument, FuzzerFindingsStayStable) {
#ifdef VK_SSF_FIXTURES
  const std::filesystem::path folder(VK_SSF_FIXTURES);
  if (!std::filesystem::exists(folder)) GTEST_SKIP() << "no fixtures";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const SsfIdentity& id : {SsfIdentity{"VK0000", 0}, SsfIdentity{"", 0x409}}) {
      SsfDocument first;
      // A refusal is a valid outcome for arbitrary bytes; only files that were accepted have to
      // survive the round trip.
      if (first.ReadFile(bytes, id, kCodec) != kSsfOk) continue;
      std::string written;
      ASSERT_TRUE(first.WriteFile(written, kCodec));
      SsfDocument second;
      ASSERT_EQ(second.ReadFile(written, id, kCodec), kSsfOk) << entry.path();
      std::string again;
      ASSERT_TRUE(second.WriteFile(again, kCodec));
      // The comparison is with the first writing and not with the file, because reading may drop
      // lines and writing may reorder sections. From the first writing on, nothing may change.
      EXPECT_EQ(again, written) << entry.path();
    }
    ++files;
  }
  // A folder that exists but holds no files fails here, so the test cannot pass without having
  // looked at anything.
  EXPECT_GT(files, 0);
#else
  GTEST_SKIP() << "fixtures are read by the native build";
#endif
}
