/*
 * Runs two configuration pages, one for preview and thumbnail settings and one for the film size
 * used in automatic clipping. Both build their option lists first, select the stored value in
 * InitPage and read the choice back in Apply, sharing helpers that map combo rows to option ids.
 * The film page also needs TakeScannerValues before BuildFilmList, because the scanner's codes
 * decide which sizes are listed. A change that affects an open preview must be confirmed through
 * the sheet, and a refusal makes Apply return false.
 */
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>

#include "modes/common/config/config_dlg.h"
#include "modes/common/main_dlg.h"
#include "platform/bounded_text.h"
#include "platform/handles.h"
#include "preview/preview_dlg.h"
#include "scanning/scan_inf.h"
#include "util/text.h"
#include "vkres/config_ids.h"

namespace {

// Counts are kept as decimal text in the resources; text without a number, or a negative number,
// gives 0 and so an empty list.
int LoadCount(uint32_t id) {
  char text[16] = {};
  LoadResString(id, text, sizeof text);
  return std::max(static_cast<int>(std::strtol(text, nullptr, 10)), 0);
}

OptionItem TextItem(uint32_t id, uint32_t stringId) {
  OptionItem item{1, id, {}};
  LoadResString(stringId, item.name, sizeof item.name);
  return item;
}

// Selects the row whose id is wanted, or row 0 when the id is missing. Rows follow the vector's
// order, which ChosenId depends on.
void FillAndSelect(HWND page, int id, const std::vector<OptionItem>& items, uint32_t wanted) {
  int selection = 0;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].id == wanted) selection = static_cast<int>(i);
  CBaseDlg::FillComboBox(page, id, static_cast<int>(items.size()), items.data(), selection);
}

/// The id of the chosen item; the fallback when the combo has no selection.
uint32_t ChosenId(HWND page, int id, const std::vector<OptionItem>& items, uint32_t fallback) {
  LRESULT row = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
  if (row == CB_ERR || static_cast<size_t>(row) >= items.size()) return fallback;
  return items[static_cast<size_t>(row)].id;
}

// The holder kind whose frames the film size shapes.
constexpr uint16_t kHolderSizedByFilm = 3;

// True when the mode list has a single entry and the current mode is the office one; InitPage then
// hides the thumbnail controls instead of disabling them.
bool SingleModeOffice() {
  return g_ScanInf && g_ScanInf->modeList.count == 1 && g_ScanInf->modeCode == kModeOffice;
}

}  // namespace

CPreviewTab::CPreviewTab(CConfigDlg* owningSheet, CMainDlg* owner, uint32_t pageIndex)
    : owner_(owner) {
  sheet = owningSheet;
  index = pageIndex;
}

// The id of each area is its position from 0, and its name is the string at the same offset from
// IDS_SAMPLING_AREA_FIRST.
bool CPreviewTab::BuildLists() {
  int count = LoadCount(IDS_SAMPLING_AREA_COUNT);
  samplingAreas_.clear();
  for (int i = 0; i < count; ++i)
    samplingAreas_.push_back(
        TextItem(static_cast<uint32_t>(i), IDS_SAMPLING_AREA_FIRST + static_cast<uint32_t>(i)));
  return true;
}

bool CPreviewTab::InitPage() {
  ConfigurationRecord* record = sheet->Record();
  if (!record) return false;
  // The box is the inverse of the stored flag: ticked means fastPreview 0. Apply inverts it again.
  CheckDlgButton(window, IDC_CFG_HIGH_QUALITY, record->fastPreview == 0 ? BST_CHECKED : 0);
  const int thumbnailControls[] = {IDC_CFG_AUTO_ROTATE, IDC_CFG_MARGIN_GROUP, IDC_CFG_MARGIN,
                                   IDC_CFG_MARGIN_SMALL, IDC_CFG_MARGIN_LARGE};
  if (SingleModeOffice()) {
    for (int id : thumbnailControls) ShowWindow(GetDlgItem(window, id), SW_HIDE);
    ShowWindow(GetDlgItem(window, IDC_CFG_THUMBNAIL_GROUP), SW_HIDE);
    sheet->WriteAtOnce([](ConfigurationRecord& r) { r.autoRotate = 0; });
    CheckDlgButton(window, IDC_CFG_AUTO_ROTATE, BST_UNCHECKED);
  } else if (owner_ && owner_->IsThumbnailAvailable()) {
    for (int id : thumbnailControls) EnableWindow(GetDlgItem(window, id), TRUE);
    CheckDlgButton(window, IDC_CFG_AUTO_ROTATE, record->autoRotate ? BST_CHECKED : 0);
  } else {
    // Without thumbnails rotation has to be off, so the stored flag is cleared together with the
    // box; otherwise the record would still hold the old setting.
    sheet->WriteAtOnce([](ConfigurationRecord& r) { r.autoRotate = 0; });
    CheckDlgButton(window, IDC_CFG_AUTO_ROTATE, BST_UNCHECKED);
    for (int id : thumbnailControls) EnableWindow(GetDlgItem(window, id), FALSE);
  }
  FillAndSelect(window, IDC_CFG_DENSITOMETER_AREA, samplingAreas_,
                record->densitometerSamplingArea);
  FillAndSelect(window, IDC_CFG_SAMPLING_AREA, samplingAreas_, record->samplingArea);
  HWND margin = GetDlgItem(window, IDC_CFG_MARGIN);
  // The range comes before the position, since a trackbar limits the position it is given to its
  // current range.
  SendMessageA(margin, TBM_SETRANGE, TRUE, MAKELPARAM(1, 3));
  SendMessageA(margin, TBM_SETPAGESIZE, 0, 1);
  SendMessageA(margin, TBM_SETPOS, TRUE, static_cast<LPARAM>(record->thumbnailMarginSize));
  return true;
}

bool CPreviewTab::Apply() {
  ConfigurationRecord* record = sheet->Record();
  if (!record || !owner_ || !owner_->Preview()) return false;
  record->fastPreview = IsDlgButtonChecked(window, IDC_CFG_HIGH_QUALITY) == BST_CHECKED ? 0 : 1;
  record->autoRotate = IsDlgButtonChecked(window, IDC_CFG_AUTO_ROTATE) == BST_CHECKED ? 1 : 0;
  record->densitometerSamplingArea =
      ChosenId(window, IDC_CFG_DENSITOMETER_AREA, samplingAreas_, record->densitometerSamplingArea);
  record->samplingArea =
      ChosenId(window, IDC_CFG_SAMPLING_AREA, samplingAreas_, record->samplingArea);
  auto position =
      static_cast<uint32_t>(SendDlgItemMessageA(window, IDC_CFG_MARGIN, TBM_GETPOS, 0, 0));
  // Confirmation is needed just when the margin really changed and a preview window exists. On
  // refusal the old margin stays in the record, and SetMarginChanged is not called.
  if (position != record->thumbnailMarginSize && owner_->HasPreviewWindow()) {
    if (!sheet->ConfirmPreviewChange(window)) return false;
    sheet->SetMarginChanged();
  }
  record->thumbnailMarginSize = position;
  return true;
}

CAutoClipTab::CAutoClipTab(CConfigDlg* owningSheet, CMainDlg* owner, uint32_t pageIndex)
    : owner_(owner) {
  sheet = owningSheet;
  index = pageIndex;
}

// Word 0 is the count, word 2 the default position and the values start at word 3. A block of 20
// bytes holds 5 words, so a claimed count of 10 is cut to 2. On failure the earlier values stay,
// and the block itself is not freed here.
bool CAutoClipTab::TakeScannerValues(HGLOBAL block) {
  if (!block) return false;
  LockedGlobal<uint32_t> words(block);
  if (!words) return false;
  size_t size = GlobalSize(block) / sizeof(uint32_t);
  if (size < 3) return false;
  const uint32_t* data = words.Data();
  // The count is the scanner's word; the block's size bounds what is read of it.
  size_t count = std::min<size_t>(data[0], size - 3);
  valueCount_ = static_cast<int32_t>(count);
  defaultPosition_ = data[2];
  values_.assign(data + 3, data + 3 + count);
  return true;
}

// Walks the codes 1 to n and the scanner's values side by side. With values {0, 1, 3} and n = 4
// the leading 0 is skipped, 1 and 3 are added, and 2 and 4 are passed over. The values must
// ascend: next moves on a match alone, so {3, 1} yields just 3.
bool CAutoClipTab::BuildFilmList() {
  int n = LoadCount(IDS_FILM_SIZE_COUNT);
  films_.clear();
  size_t next = !values_.empty() && values_[0] == 0 ? 1 : 0;
  for (int code = 1; code <= n && next < values_.size(); ++code) {
    if (values_[next] != static_cast<uint32_t>(code)) continue;
    ++next;
    films_.push_back(
        TextItem(static_cast<uint32_t>(code), IDS_FILM_SIZE_COUNT + static_cast<uint32_t>(code)));
  }
  return true;
}

// Prefers the stored code, then the scanner's default, then the first film. With values {0, 1, 3}
// and default position 2 the default is code 3; position 0 finds code 0, which is not a listed
// film, and falls through to the first. An empty list returns the stored code unchanged.
uint32_t CAutoClipTab::InitialCode(uint32_t stored) const {
  for (const OptionItem& film : films_)
    if (film.id == stored) return stored;
  // The default position counts the scanner's own list, a leading 0 included: the code found
  // there is the default, else the first entry.
  if (defaultPosition_ < values_.size()) {
    uint32_t code = values_[defaultPosition_];
    for (const OptionItem& film : films_)
      if (film.id == code) return code;
  }
  return films_.empty() ? stored : films_.front().id;
}

bool CAutoClipTab::InitPage() {
  ConfigurationRecord* record = sheet->Record();
  if (!record) return false;
  FillAndSelect(window, IDC_CFG_FILM_SIZE, films_, InitialCode(record->autoClipSize));
  return true;
}

// Without a combo selection ChosenId returns the stored code, so nothing counts as changed and no
// question is asked.
bool CAutoClipTab::Apply() {
  ConfigurationRecord* record = sheet->Record();
  if (!record || !owner_ || !owner_->Preview()) return false;
  uint32_t code = ChosenId(window, IDC_CFG_FILM_SIZE, films_, record->autoClipSize);
  if (code != record->autoClipSize && owner_->HasPreviewWindow()) {
    if (!sheet->ConfirmPreviewChange(window)) return false;
    // Frames in the holder that the film size shapes were found with the old size, whichever view
    // is shown now.
    if (owner_->Preview()->GetDocumentKind() == kHolderSizedByFilm) sheet->SetFilmSizeChanged();
  }
  record->autoClipSize = code;
  return true;
}
