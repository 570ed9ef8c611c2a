/*
 * Builds the surroundings in which output tests run a real format manager against settings held in
 * memory. SetUp copies the writer libraries into a new folder, resets the host and publishes it
 * through g_OutputHost; StartManager then stores the primary settings and creates the manager that
 * reads them. ScanImage and PageSetup play the scanner by sending events through route_, with data
 * made by TestImage. Script and WriterLog talk to the test writer library directly, by its
 * exported functions. TearDown destroys the manager before it clears the globals.
 */
#include "output/output_fixture.h"

#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "end_to_end/dist.h"
#include "modes/common/config/config_dlg.h"
#include "platform/bounded_text.h"
#include "records/format_options.h"
#include "util/files.h"
#include "util/globals.h"

namespace {

// A failed assertion leaves only this helper, so SetUp carries on with its next copy; gtest then
// skips the test body because a fatal failure was recorded.
void CopyInto(const std::string& from, const std::string& to) {
  ASSERT_TRUE(CopyFileA(from.c_str(), to.c_str(), FALSE)) << from << " -> " << to;
}

}  // namespace

// Answers false and leaves the record untouched until options of this kind have been stored. The
// stored size decides how much is copied, so the caller's record must be at least that large.
bool TestHost::GetFormatOptions(int16_t kind, void* record) {
  auto found = formatOptions.find(kind);
  if (found == formatOptions.end()) return false;
  std::memcpy(record, found->second.data(), found->second.size());
  return true;
}

bool TestHost::SetFormatOptions(int16_t kind, const void* record, int) {
  // The interface passes no size, so the kind selects it; any kind other than the three named is
  // taken as TIFF options.
  size_t size = kind == kOptionsPdf              ? sizeof(PdfOptions)
                : kind == kOptionsJpeg           ? sizeof(JpegOptions)
                : kind == kOptionsPrintMatchJpeg ? sizeof(PrintMatchJpegOptions)
                                                 : sizeof(TiffOptions);
  auto* bytes = static_cast<const uint8_t*>(record);
  formatOptions[kind].assign(bytes, bytes + size);
  return true;
}

HINSTANCE TestHost::ResourceInstance() {
  // Loaded on first use and kept until TearDown frees it. As a data file the library supplies
  // resources without running its code. A failed load leaves null, so the next call tries again.
  if (!resources)
    resources =
        LoadLibraryExA((DistFolder() + "VkRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  return resources;
}

HINSTANCE TestHost::CommandResourceInstance() {
  if (!commandResources)
    commandResources =
        LoadLibraryExA((DistFolder() + "VkcmRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  return commandResources;
}

PFNPROPSHEETCALLBACK TestHost::SheetCallback() {
  // The global is set before the callback is handed out, so a sheet opened with it finds the
  // command resources in place.
  g_CmdResInstance = CommandResourceInstance();
  return &CConfigDlg::PropSheetCallback;
}

std::string TestHost::LoadResString(uint32_t id) {
  if (id == 3100) return "ORVEX Scan";
  // The zeroed buffer makes an id without a string come back as empty text.
  char text[1024] = {};
  LoadStringA(ResourceInstance(), id, text, sizeof text);
  return text;
}

bool TestHost::GetSpecialFolder(int kind, std::string* path) {
  char folder[MAX_PATH] = {};
  int csidl = kind == 1 ? 5 : kind == 2 ? 39 : 0;
  if (!SHGetSpecialFolderPathA(nullptr, folder, csidl, FALSE)) return false;
  *path = folder;
  return true;
}

bool TestHost::IsRemoteFolder(const char* path) { return ::IsRemoteFolder(path); }

bool TestHost::ScannerCapability(uint32_t slot, uint32_t message, void* data, uint32_t size) {
  // A set is only logged in capabilitySets for the test to inspect. It does not change
  // capabilities, so a later get still gives the prepared answer.
  if (message == 3) {
    auto* bytes = static_cast<uint8_t*>(data);
    capabilitySets.emplace_back(slot, std::vector<uint8_t>(bytes, bytes + size));
    return true;
  }
  auto found = capabilities.find(slot);
  if (found == capabilities.end()) return false;
  // The smaller size wins: with 4 stored bytes and a 34-byte buffer, 4 are copied, the other 30
  // keep their contents and the answer is still true.
  std::memcpy(data, found->second.data(), std::min<size_t>(size, found->second.size()));
  return true;
}

std::vector<uint8_t> TestImage::Pixels() const {
  // Bytes between PackedRow and RowBytes stay zero, so padding is distinct from the pattern. For
  // 24-bit data, row 1, byte 2 holds 40 + 14 = 54; 1-bit rows alternate between 0x0F and 0xF0.
  std::vector<uint8_t> pixels(uint64_t{RowBytes()} * height, 0);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t b = 0; b < PackedRow(); ++b)
      pixels[uint64_t{y} * RowBytes() + b] =
          static_cast<uint8_t>(bitsPerPixel == 1 ? (y % 2 ? 0xF0 : 0x0F) : (y * 40 + b * 7) & 0xFF);
  return pixels;
}

ScanImageRecord TestImage::Record() const {
  ScanImageRecord record = {};
  record.xResolution = dpi;
  record.yResolution = dpi;
  record.width = width;
  record.height = height;
  record.samplesPerPixel = samples;
  // The depth is shared evenly among the samples: 24 bits with 3 samples gives 8 for each.
  for (uint32_t i = 0; i < samples; ++i) record.bitsPerSample[i] = bitsPerPixel / samples;
  record.bitsPerPixel = bitsPerPixel;
  record.pixelType = ScanPixelTypeCode(pixelType);
  record.pagesToCome = pagesToCome;
  return record;
}

void OutputTest::SetUp() {
  // Each set-up gets folders of its own: a library once loaded cannot be copied over.
  std::string round = std::to_string(++rounds_);
  std::string library = temp_ / ("lib" + round + "\\");
  TempFolder::MakeFolder(library);
  TempFolder::MakeFolder(library + "FFmt");
  std::string dist = DistFolder();
  for (const char* writer :
       {"zqbmp.dll", "zqjpg.dll", "zqmtf.dll", "zqpdf.dll", "zqpmj.dll", "zqpmt.dll", "zqtif.dll"})
    CopyInto(dist + "FFmt\\" + writer, library + "FFmt\\" + writer);
  CopyInto(dist + "..\\test-writers\\zqtst.dll", library + "FFmt\\zqtst.dll");
  for (const char* file : {"VKMPS.DLL", "VKBSCWTL.dll", "VKBSCDLL.dll"})
    CopyInto(dist + file, library + file);
  output_ = temp_ / ("out" + round + "\\");
  TempFolder::MakeFolder(output_);
  std::string libraryFolder = library;
  // Starting from a fresh host drops the settings, messages and library handles of an earlier
  // round. The folders must be filled in after this.
  host_ = TestHost();
  host_.workFolder = temp_ / ("work" + round);
  TempFolder::MakeFolder(host_.workFolder);
  host_.libraryFolder = libraryFolder;
  CopyBounded(host_.config.workFolder, host_.workFolder);
  host_.config.gamma = 22;
  g_OutputHost = &host_;
  g_ResInstance = host_.ResourceInstance();
  // Comes last because Script finds the test writer through host_.libraryFolder.
  Script(DefaultScript());
}

void OutputTest::TearDown() {
  // The manager goes first, while both globals still point at live objects that its destruction
  // may use.
  manager_.reset();
  g_FormatMgr = nullptr;
  g_OutputHost = nullptr;
  if (host_.resources) FreeLibrary(host_.resources);
  if (host_.commandResources) FreeLibrary(host_.commandResources);
}

void OutputTest::StartManager(const char* writer, const char* extension, const char* forced) {
  FileSaveRecord& record = host_.primary;
  CopyBounded(record.location, output_);
  CopyBounded(record.fileFormat, writer);
  CopyBounded(record.fileExtension, extension);
  // Naming fields that a test has already put in host_.primary are kept; only empty or zero ones
  // get defaults. With the defaults and extension bmp, the first file is img_0001.bmp.
  if (record.naming.prefix[0] == 0) CopyBounded(record.naming.prefix, "img");
  if (record.naming.counterDigits == 0) record.naming.counterDigits = 4;
  if (record.naming.startNumber == 0) record.naming.startNumber = 1;
  record.naming.useCounter = 1;
  manager_ = std::make_unique<CFormatMgr>(forced, 2);
  // Published before Initialize, since the static event router has no object of its own to work
  // from.
  g_FormatMgr = manager_.get();
  ASSERT_EQ(manager_->Initialize(GetModuleHandleA(nullptr)), 0);
}

uint32_t OutputTest::PageSetup(const TestImage& image) {
  ScanImageRecord record = image.Record();
  return route_(kScanPageSetup, &record, nullptr) & 0xFF;
}

// Sends header, bands, image end and, if endScan is set, scan end. A refused event returns 0 at
// once, without a closing scan end. With endScan false the scan stays open, so another image can
// follow.
uint32_t OutputTest::ScanImage(const TestImage& image, bool endScan, uint32_t cancelAfterRows) {
  ScanImageRecord record = image.Record();
  WriterPalette palette = {};
  // An 8-bit image gets a grey ramp in which entry i has the value i, so indexes and grey levels
  // agree.
  if (image.bitsPerPixel == 8) {
    palette.colorCount = 256;
    for (int i = 0; i < 256; ++i)
      palette.entries[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i),
                            static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
  }
  if (!(route_(kScanImageHeader, &record, &palette) & 0xFF)) return 0;
  std::vector<uint8_t> pixels = image.Pixels();
  const uint32_t bandRows = 3;
  for (uint32_t row = 0; row < image.height; row += bandRows) {
    // Checked only between bands, so the cut falls on a multiple of three rows: cancelAfterRows 2
    // stops after 3 rows. A value that no band start reaches, such as 4 for a 4-row image, cancels
    // nothing.
    if (cancelAfterRows && row >= cancelAfterRows) {
      uint8_t normal = 0;
      route_(kScanEnd, &normal, nullptr);
      return 0;
    }
    // The last band may be shorter. The default 4-row image goes out as 3 rows (72 bytes) and then
    // 1 row (24 bytes).
    uint32_t rows = std::min(bandRows, image.height - row);
    ScanBandRecord band = {0, image.RowBytes(), image.width, rows, 0, row, rows * image.RowBytes()};
    if (!(route_(kScanBand, pixels.data() + uint64_t{row} * image.RowBytes(), &band) & 0xFF))
      return 0;
  }
  uint16_t pending = 0;
  if (!(route_(kScanImageEnd, &pending, nullptr) & 0xFF)) return 0;
  if (!endScan) return 1;
  uint8_t normal = 1;
  return route_(kScanEnd, &normal, nullptr) & 0xFF;
}

std::vector<std::string> OutputTest::FilesIn(const std::string& folder,
                                             const std::string& pattern) {
  // The pattern is appended directly, so the folder must end in a backslash. Subfolders are listed
  // too, and no match gives an empty list.
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + pattern).c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (std::strcmp(found.cFileName, ".") && std::strcmp(found.cFileName, ".."))
      names.push_back(found.cFileName);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  // Sorted so that tests can compare whole lists whatever order the file system reports.
  std::sort(names.begin(), names.end());
  return names;
}

void OutputTest::KeepForJudges(const std::string& file, const std::string& keptName,
                               const std::string& expectation) {
  const char* base = std::getenv("ORVEX_TEST_OUTPUT");
  std::string folder = base ? base : ".";
  // A Unix path reaches a Windows program under Wine through drive Z:, so /tmp/out becomes
  // Z:\tmp\out.
  if (!folder.empty() && folder.front() == '/') {
    folder = "Z:" + folder;
    std::replace(folder.begin(), folder.end(), '/', '\\');
  }
  // Creates one level only, so the parent must exist. The result is ignored because the folder may
  // be there already.
  CreateDirectoryA(folder.c_str(), nullptr);
  folder += "\\files\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  EXPECT_TRUE(CopyFileA((output_ + file).c_str(), (folder + keptName).c_str(), FALSE)) << file;
  TempFolder::WriteFile(folder + keptName + ".expect", expectation);
}

TestWriterScript OutputTest::DefaultScript() const {
  TestWriterScript script = {};
  // The bounded copy cuts a long text and still terminates it.
  lstrcpynA(script.displayName, "Test (*.tst)", sizeof script.displayName);
  lstrcpynA(script.extension, "tst", sizeof script.extension);
  script.destBytesPerPage = 1000;
  return script;
}

void OutputTest::Script(const TestWriterScript& script) {
  // The full path matters: each round has its own copy of the writer, and a bare name could match
  // one from an earlier round. This lookup takes no reference, so the library is loaded only when
  // it is absent.
  HMODULE writer = GetModuleHandleA((host_.libraryFolder + "FFmt\\zqtst.dll").c_str());
  HMODULE loaded = nullptr;
  if (!writer) writer = loaded = LoadLibraryA((host_.libraryFolder + "FFmt\\zqtst.dll").c_str());
  ASSERT_NE(writer, nullptr);
  auto configure = reinterpret_cast<TestWriterConfigureFunction>(
      reinterpret_cast<void*>(GetProcAddress(writer, "TestWriter_Configure")));
  ASSERT_NE(configure, nullptr);
  configure(&script);
  // The library stays loaded for the test, so that the script survives the manager's loading.
  (void)loaded;
}

std::string OutputTest::WriterLog() {
  HMODULE writer = GetModuleHandleA((host_.libraryFolder + "FFmt\\zqtst.dll").c_str());
  // No loaded writer means nothing was logged, so the answer is empty.
  if (!writer) return "";
  auto log = reinterpret_cast<TestWriterLogFunction>(
      reinterpret_cast<void*>(GetProcAddress(writer, "TestWriter_Log")));
  char text[8192] = {};
  log(text, sizeof text);
  return text;
}
