/*
 * Turns the list positions stored in the scan settings into the ids of the items at those
 * positions, by looking them up in the lists of g_ScanInf. Each lookup answers 0 while g_ScanInf
 * is null, so callers can ask before a scanner is known.
 */
#pragma once

// The item ids behind the list positions of the mode's scan settings, as the adjustment panes and
// the plug-in host test them.

#include <cstdint>
#include <span>

#include "modes/common/scan_parameters.h"
#include "records/mode_settings.h"
#include "records/option_ids.h"
#include "scanning/scan_base.h"

template <typename Item>
uint32_t ListItemId(const OptionList<Item>& list, uint32_t position) {
  // A list without an array is searched as an empty span, whatever its count says. A position that
  // finds no item gives 0, so an item whose own id is 0 can't be told from a missing one.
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
inline bool IsFilmDocument(const ModeScanSettings& s) { return IsFilm(DocumentTypeIdOf(s)); }
/// Neither display gamma nor colour profiles apply.
inline bool IcmIsOff() { return g_ScanInf && g_ScanInf->configuration.icm == kIcmNone; }
