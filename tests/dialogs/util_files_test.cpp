// Bitmap files, write probes, work folders and the names of saved files.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/handles.h"
#include "support/temp_folder.h"
#include "util/files.h"

namespace {
// A packed 24-bit image with a recognisable pattern.
HGLOBAL MakeImage(int width, int height) {
  // Rows are padded to a multiple of four bytes. Width 3 needs 72 bits: (72 + 31) / 32 = 3 units,
  // times 4 gives 12 bytes.
  uint32_t stride = ((width * 24 + 31) / 32) * 4;
  GlobalBlock block = GlobalBlock::Allocate(sizeof(BITMAPINFOHEADER) + stride * height);
  LockedGlobal<BYTE> data(block.Get());
  if (!data) return nullptr;
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(data.Data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = width;
  header->biHeight = height;
  header->biPlanes = 1;
  header->biBitCount = 24;
  header->biSizeImage = stride * height;
  // Factor 7 is odd, so the byte values repeat only after 256 steps. In a 24-byte image each byte
  // differs, and a shifted or swapped row cannot go unnoticed.
  for (uint32_t i = 0; i < stride * height; ++i) data.Data()[sizeof *header + i] = BYTE(i * 7);
  // Gives up ownership, so the caller has to free the handle; the round-trip test does so by
  // wrapping it in a GlobalBlock.
  return block.Release();
}

// Builds the 14-byte file header and the 40-byte info header. Sizes are taken as given and never
// computed, so a test can make them contradict each other.
std::string Header(uint32_t fileSize, int32_t width, int32_t height, uint16_t bits,
                   uint32_t imageSize, uint32_t colours) {
  std::string bytes(54, '\0');
  bytes[0] = 'B', bytes[1] = 'M';
  std::memcpy(&bytes[2], &fileSize, 4);
  uint32_t offset = 54;
  std::memcpy(&bytes[10], &offset, 4);
  BITMAPINFOHEADER info{};
  info.biSize = 40;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = bits;
  info.biSizeImage = imageSize;
  info.biClrUsed = colours;
  std::memcpy(&bytes[14], &info, 40);
  return bytes;
}

SYSTEMTIME fixedTime;
// Installed through g_GetLocalTime, so names that contain the date and time can be compared
// exactly.
void WINAPI FixedClock(SYSTEMTIME* time) { *time = fixedTime; }
}  // namespace

TEST(BitmapFiles, AnImageRoundTripsThroughItsFile) {
  TempFolder folder;
  std::string path = folder / "FULL.bmp";
  GlobalBlock image(MakeImage(3, 2));
  ASSERT_TRUE(WriteDibToBmpFile(image.Get(), path.c_str()));
  std::string bytes = TempFolder::ReadFile(path);
  ASSERT_EQ(bytes.size(), 78u);  // 54 + stride 12 x 2 rows
  EXPECT_EQ(bytes.substr(0, 2), "BM");

  GlobalBlock read(ReadBmpFile(path.c_str()));
  ASSERT_TRUE(read);
  LockedGlobal<BYTE> a(image.Get()), b(read.Get());
  // The memory block has no file header: 78 - 14 = 64 bytes, the 40 of the info header and 24 of
  // pixels.
  EXPECT_EQ(std::memcmp(a.Data(), b.Data(), 40 + 24), 0);
}

TEST(BitmapFiles, FilesThisProgramDoesNotWriteAreRefused) {
  TempFolder folder;
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::string rows(24, 'x');
  // Compare with the good file: 78 bytes, 3 x 2 at 24 bits. Several cases keep their totals
  // consistent so that another rule must refuse them: 66 is 54 + 12, with the image size below 24,
  // and 86 is 54 + 8 + 24, with a colour table. The huge width overflows 32 bits when multiplied
  // by 24.
  const Case cases[] = {
      {"size does not match", Header(78, 3, 2, 24, 24, 0) + rows + "extra"},
      {"no pixels", Header(54, 3, 2, 24, 0, 0)},
      {"image size below stride x height", Header(66, 3, 2, 24, 12, 0) + rows.substr(12)},
      {"colour table", Header(86, 3, 2, 24, 24, 2) + std::string(8, '\0') + rows},
      {"8 bits", Header(78, 3, 2, 8, 24, 0) + rows},
      {"negative height", Header(78, 3, -2, 24, 24, 0) + rows},
      {"zero width", Header(78, 0, 2, 24, 24, 0) + rows},
      {"huge width", Header(78, 0x7FFFFFFF, 0x7FFFFFFF, 24, 24, 0) + rows},
      {"truncated header", std::string("BM\0\0", 4)},
  };
  for (const Case& c : cases) {
    std::string path = folder / "bad.bmp";
    TempFolder::WriteFile(path, c.bytes);
    HGLOBAL read = ReadBmpFile(path.c_str());
    EXPECT_EQ(read, nullptr) << c.what;
    // A returned handle belongs to the caller. EXPECT_EQ does not stop the test, so a wrongly
    // accepted file is still released.
    if (read) GlobalFree(read);
  }
  EXPECT_EQ(ReadBmpFile((folder / "missing.bmp").c_str()), nullptr);
}

TEST(Folders, WriteProbesReportLongAndUnwritableFolders) {
  TempFolder folder;
  EXPECT_EQ(CheckFolderWritable(folder.Path().c_str()), 0);
  // 248 + the separator that would be added + 7 is above 255.
  std::string long248 = "C:\\" + std::string(245, 'a');
  EXPECT_EQ(CheckFolderWritable(long248.c_str()), 19);
  // One character shorter just fits: 247 + 1 + 7 = 255, so the result comes from the probe and not
  // from the length check.
  std::string long247 = "C:\\" + std::string(244, 'a');
  EXPECT_EQ(CheckFolderWritable(long247.c_str()), 28);  // probed: it does not exist
  EXPECT_EQ(CheckFolderWritable((folder / "missing").c_str()), 28);
}

TEST(Folders, WorkFolderIsCheckedAndFallsBackToTheTemporaryFolder) {
  TempFolder folder;
  char path[MAX_PATH] = {};
  std::string missing = folder / "ORVEXWorkTemp1A";
  std::strcpy(path, missing.c_str());
  uint8_t fellBack = 0;
  EXPECT_TRUE(EnsureWorkFolder(path, 0, &fellBack));
  EXPECT_EQ(fellBack, 0);
  EXPECT_STREQ(path, missing.c_str());
  EXPECT_FALSE(TempFolder::Exists(missing));  // created for the check and removed again
  // With 1 as the second argument the folder stays after the check, unlike the call with 0 above.
  EXPECT_TRUE(EnsureWorkFolder(path, 1, &fellBack));
  EXPECT_TRUE(TempFolder::Exists(missing));
  TempFolder::WriteFile(missing + "\\FULL.bmp", "x");
  // Removes the files and then the folder itself, as the next line confirms.
  EXPECT_TRUE(DeleteFolderFiles(missing.c_str()));
  EXPECT_FALSE(TempFolder::Exists(missing));

  // The parent is missing, so the folder cannot be created. The call still succeeds, but
  // overwrites path with the temporary folder, so the buffer must have room for a different,
  // possibly longer path.
  std::strcpy(path, (folder / "no\\such\\parent").c_str());
  EXPECT_TRUE(EnsureWorkFolder(path, 1, &fellBack));
  EXPECT_EQ(fellBack, 1);
  char temp[MAX_PATH] = {};
  ASSERT_TRUE(GetTempFolder(temp));
  EXPECT_STREQ(path, temp);
  EXPECT_FALSE(EnsureWorkFolder(nullptr, 0, &fellBack));
}

TEST(Folders, ADeletedTemporaryFolderGivesTheWindowsDriveRoot) {
  char saved[MAX_PATH] = {};
  GetEnvironmentVariableA("TMP", saved, MAX_PATH);
  std::string gone;
  {
    TempFolder folder;
    gone = folder / "gone";
  }
  SetEnvironmentVariableA("TMP", gone.c_str());
  char buffer[MAX_PATH] = {};
  bool ok = GetTempFolder(buffer);
  // The variable belongs to the whole process, so it is restored before the ASSERT, which could
  // leave the test early. An empty saved value means there was nothing to restore, and null then
  // deletes the variable.
  SetEnvironmentVariableA("TMP", saved[0] ? saved : nullptr);
  ASSERT_TRUE(ok);
  char windows[MAX_PATH] = {};
  GetWindowsDirectoryA(windows, MAX_PATH);
  // The first three characters are the drive root: "C:\Windows" gives "C:\".
  EXPECT_EQ(std::string(buffer), std::string(windows, 3));
}

TEST(FileNames, NamesAreBuiltFromPrefixDateTimeAndCounter) {
  // SYSTEMTIME has the day of the week third, so this is 5 March 2024, a Tuesday, at 14:07:09.123.
  // The name keeps two digits of the milliseconds: 14, 07, 09 and 12 give 14070912.
  fixedTime = {2024, 3, 2, 5, 14, 7, 9, 123};
  auto saved = g_GetLocalTime;
  g_GetLocalTime = FixedClock;
  NamingRecord naming{};
  std::strcpy(naming.prefix, "img");
  naming.useDate = 1;
  naming.useTime = 1;
  naming.useCounter = 1;
  naming.counterDigits = 3;
  naming.startNumber = 7;
  char name[256] = {};
  EXPECT_TRUE(MakeFileName(&naming, name));
  EXPECT_STREQ(name, "img20240305_14070912_007");
  // Without the time its digits and their underscore both disappear, and four counter digits pad 7
  // to 0007.
  naming.useTime = 0;
  naming.counterDigits = 4;
  EXPECT_TRUE(MakeFileName(&naming, name));
  EXPECT_STREQ(name, "img20240305_0007");
  g_GetLocalTime = saved;
  EXPECT_FALSE(MakeFileName(nullptr, name));

  char longName[256] = {};
  // 252 characters plus ".jpg" make 256, leaving no room for the terminator in a 256-byte buffer.
  // Cutting one character gives 255, the longest name that fits.
  std::memset(longName, 'n', 252);
  EXPECT_FALSE(AppendExtension(longName, "jpg"));
  longName[251] = '\0';
  EXPECT_TRUE(AppendExtension(longName, "jpg"));
  EXPECT_EQ(std::strlen(longName), 255u);
  // The expected form is upper-case hexadecimal without leading zeros.
  EXPECT_EQ(std::string(GetProcessIdString()), [] {
    char text[16];
    wsprintfA(text, "%X", GetCurrentProcessId());
    return std::string(text);
  }());
  EXPECT_GT(GetDiskFreeBytes("C:\\"), 0);
}
