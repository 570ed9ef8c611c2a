#pragma once

// The item ids behind the list positions of the mode's scan settings, as the adjustment panes and
// the plug-in host test them.

#include <cstdint>
#include <span>

#include "modes/common/scan_parameters.h"
#include "records/mode_settings.h"
#include "scanning/scan_base.h"

/// Image-type kinds: 0, 1, 2 and 7 colour, 3 and 4 grey, 5 halftone, 6 black and white.
enum ImageTypeKind : uint32_t {
  kKindColorFirst = 0,
  kKindColorHigh = 2,  // colour restoration, unsharp mask and dust removal do not apply
  kKindGrayLast = 4,
  kKindGray = 4,
  kKindHalftone = 5,
  kKindBlackWhite = 6,
  kKindColorOther = 7,
};

/// Image-option ids that the black-and-white panes tell apart.
enum ImageOptionId : uint32_t {
  kOptionNone = 0,
  kOptionTet = 7,
  kOptionAas = 8,
};

template <typename Item>
uint32_t ListItemId(const OptionList<Item>& list, uint32_t position) {
  const Item* item =
      ItemAt(std::span<const Item>(list.items, list.items ? list.count : 0), position);
  return item ? item->id : 0;
}

inline uint32_t ImageTypeKindOf(const ModeScanSettings& s) {
  return g_ScanInf ? ListItemId(g_ScanInf->imageTypeList, s.imageType) : 0;
}
inline uint32_t ImageOptionIdOf(const ModeScanSettings& s) {
  return g_ScanInf ? ListItemId(g_ScanInf->imageOptionList, s.imageOption) : 0;
}
inline uint32_t DocumentTypeIdOf(const ModeScanSettings& s) {
  return g_ScanInf ? ListItemId(g_ScanInf->documentTypeList, s.documentType) : 0;
}
inline uint32_t DocumentSourceIdOf(const ModeScanSettings& s) {
  return g_ScanInf ? ListItemId(g_ScanInf->documentSourceList, s.documentSource) : 0;
}
inline uint32_t FilmTypeIdOf(const ModeScanSettings& s) {
  return g_ScanInf ? ListItemId(g_ScanInf->filmTypeList, s.filmType) : 0;
}
inline uint32_t AutoExposureIdOf(const ModeScanSettings& s) {
  return g_ScanInf ? ListItemId(g_ScanInf->autoExposureList, s.autoExposure) : 0;
}
inline bool IsFilmDocument(const ModeScanSettings& s) {
  uint32_t type = DocumentTypeIdOf(s);
  return type >= 1 && type <= 3;
}
/// Neither display gamma nor colour profiles apply.
inline bool IcmIsOff() { return g_ScanInf && g_ScanInf->configuration.icm == 2; }
