/*
 * Wraps the exports of VkImFl.dll and tracks the filter objects it creates. Load() resolves the
 * function pointers, each Init wrapper calls its export and records the result through Keep(), and
 * each Close wrapper goes through CloseKept(), which empties the record. Unload() closes what is
 * still recorded before it releases the library, because the close functions live inside it. The
 * wrappers return the library's own status unless a check here stops the call first.
 */
#include "imaging/filters/vkimfl.h"

#include "platform/module.h"

CVkImFl::~CVkImFl() { Unload(); }

void CVkImFl::DeleteThis() { delete this; }

// A second Load() starts from an empty state, which also closes the filters kept from the previous
// library. If the folder or the library then fails, the object stays unloaded.
bool CVkImFl::Load(HMODULE anchor) {
  if (module_) Unload();
  std::string folder = ModuleFolder(anchor);
  if (folder.empty()) return false;
  module_.Reset(LoadLibraryByPath(folder + "VkImFl.dll"));
  if (!module_) return false;
  HMODULE m = module_.Get();
  // The entries are not checked here, so Load() succeeds even if some are absent; the wrapper
  // concerned then answers kFilterMissingEntry.
  initFocus_ = FindExport<ImflInitFocusFunction>(m, "IMGFLT_InitFocus");
  initMoire_ = FindExport<ImflInitMoireFunction>(m, "IMGFLT_InitMoire");
  initResize_ = FindExport<ImflInitResizeFunction>(m, "IMGFLT_InitResize");
  closeFocus_ = FindExport<ImflCloseFunction>(m, "IMGFLT_CloseFocus");
  closeMoire_ = FindExport<ImflCloseFunction>(m, "IMGFLT_CloseMoire");
  closeResize_ = FindExport<ImflCloseFunction>(m, "IMGFLT_CloseResize");
  getVersion_ = FindExport<ImflGetVersionFunction>(m, "IMGFLT_GetVersion");
  initEnhance_ = FindExport<ImflInitDdeEnhanceFunction>(m, "IMGFLT_InitDDEEnhance");
  closeEnhance_ = FindExport<ImflCloseFunction>(m, "IMGFLT_CloseDDEEnhance");
  initColor_ = FindExport<ImflInitDdeColorFunction>(m, "IMGFLT_InitDDEColor");
  closeColor_ = FindExport<ImflCloseFunction>(m, "IMGFLT_CloseDDEColor");
  initBin_ = FindExport<ImflInitDdeParamFunction>(m, "IMGFLT_InitDDEBin");
  closeBin_ = FindExport<ImflCloseFunction>(m, "IMGFLT_CloseDDEBin");
  initAas_ = FindExport<ImflInitDdeParamFunction>(m, "IMGFLT_InitDDEAas");
  closeAas_ = FindExport<ImflCloseFunction>(m, "IMGFLT_CloseDDEAas");
  initAberration_ = FindExport<ImflInitAberrationFunction>(m, "IMGFLT_InitAberration");
  closeAberration_ = FindExport<ImflCloseFunction>(m, "IMGFLT_CloseAberration");
  return true;
}

void CVkImFl::Unload() {
  if (module_) {
    // The order must match KeptFilter, since one index selects both the filter and its close
    // function. A swapped pair would hand a filter to the wrong export.
    ImflCloseFunction closes[kKeptCount] = {closeFocus_,   closeMoire_,     closeResize_,
                                            closeEnhance_, closeColor_,     closeBin_,
                                            closeAas_,     closeAberration_};
    for (int i = 0; i < kKeptCount; ++i)
      if (kept_[i] && closes[i]) closes[i](kept_[i]);
    // From here on the function pointers lead into a released library, so they are all cleared
    // below.
    module_.Reset();
  }
  // The slots are cleared even for filters without a close function, as their pointers mean
  // nothing once the library is gone.
  for (IImageFilter*& filter : kept_) filter = nullptr;
  initFocus_ = nullptr;
  initMoire_ = nullptr;
  initResize_ = nullptr;
  closeFocus_ = closeMoire_ = closeResize_ = nullptr;
  getVersion_ = nullptr;
  initEnhance_ = nullptr;
  closeEnhance_ = nullptr;
  initColor_ = nullptr;
  closeColor_ = nullptr;
  initBin_ = initAas_ = nullptr;
  closeBin_ = closeAas_ = nullptr;
  initAberration_ = nullptr;
  closeAberration_ = nullptr;
}

// Answers 0 when no library is loaded or the export is absent.
uint16_t CVkImFl::GetVersion() { return getVersion_ ? getVersion_() : 0; }

// Passes the status through unchanged, so an Init wrapper can record and return in one expression.
// A null out leaves the slot as it was.
uint32_t CVkImFl::Keep(KeptFilter which, uint32_t status, IImageFilter** out) {
  if (out) kept_[which] = *out;
  return status;
}

// The slot is emptied whatever status the library returns, so Unload() does not close the same
// filter again. Without a close function nothing is called and the slot stays filled.
uint32_t CVkImFl::CloseKept(KeptFilter which, ImflCloseFunction close, IImageFilter* filter) {
  if (!close) return kFilterMissingEntry;
  uint32_t status = close(filter);
  kept_[which] = nullptr;
  return status;
}

uint32_t CVkImFl::InitFocus(const FilterFormat* format, const uint32_t settings[3], uint32_t mode,
                            IImageFilter** out) {
  if (!initFocus_) return kFilterMissingEntry;
  // The library call is an argument of Keep(), so it has finished, and had its chance to fill
  // *out, before Keep() reads it. The other Init wrappers rely on the same order.
  return Keep(kFocus, initFocus_(format, settings, mode, out), out);
}

// After Unload() closeFocus_ is null, so a late call gets kFilterMissingEntry instead of jumping
// into released code. This holds for all the Close wrappers.
uint32_t CVkImFl::CloseFocus(IImageFilter* filter) {
  return CloseKept(kFocus, closeFocus_, filter);
}

uint32_t CVkImFl::InitMoire(const void* a, const void* b, uint32_t c, uint32_t d, uint32_t e,
                            IImageFilter** out) {
  // Arguments are tested before the entry: a null out gives kFilterBadArgument even while no
  // library is loaded.
  if (!a || !b || !out) return kFilterBadArgument;
  if (!initMoire_) return kFilterMissingEntry;
  return Keep(kMoire, initMoire_(a, b, c, d, e, out), out);
}

uint32_t CVkImFl::CloseMoire(IImageFilter* filter) {
  return CloseKept(kMoire, closeMoire_, filter);
}

uint32_t CVkImFl::InitResize(const void* a, const void* b, IImageFilter** out) {
  if (!initResize_) return kFilterMissingEntry;
  return Keep(kResize, initResize_(a, b, out), out);
}

uint32_t CVkImFl::CloseResize(IImageFilter* filter) {
  return CloseKept(kResize, closeResize_, filter);
}

uint32_t CVkImFl::InitDDEEnhance(const FilterFormat* format, const DdeEnhanceParam* param,
                                 IImageFilter** out) {
  if (!format || !param || !out) return kFilterBadArgument;
  if (!initEnhance_) return kFilterMissingEntry;
  return Keep(kEnhance, initEnhance_(format, param, out), out);
}

uint32_t CVkImFl::CloseDDEEnhance(IImageFilter* filter) {
  return CloseKept(kEnhance, closeEnhance_, filter);
}

uint32_t CVkImFl::InitDDEColor(const FilterFormat* format, const DdeColorParam* param,
                               IImageFilter** out) {
  if (!initColor_) return kFilterMissingEntry;
  return Keep(kColor, initColor_(format, param, out), out);
}

uint32_t CVkImFl::CloseDDEColor(IImageFilter* filter) {
  return CloseKept(kColor, closeColor_, filter);
}

uint32_t CVkImFl::InitDDEBin(const FilterFormat* format, const void* param, IImageFilter** out) {
  if (!format || !param || !out) return kFilterBadArgument;
  if (!initBin_) return kFilterMissingEntry;
  return Keep(kBin, initBin_(format, param, out), out);
}

uint32_t CVkImFl::CloseDDEBin(IImageFilter* filter) { return CloseKept(kBin, closeBin_, filter); }

uint32_t CVkImFl::InitDDEAas(const FilterFormat* format, const void* param, IImageFilter** out) {
  if (!format || !param || !out) return kFilterBadArgument;
  if (!initAas_) return kFilterMissingEntry;
  return Keep(kAas, initAas_(format, param, out), out);
}

uint32_t CVkImFl::CloseDDEAas(IImageFilter* filter) { return CloseKept(kAas, closeAas_, filter); }

uint32_t CVkImFl::InitAberration(const FilterFormat* format, uint32_t a, uint32_t b,
                                 IImageFilter** out) {
  // Only the pointers are tested; a and b reach the library as they are.
  if (!format || !out) return kFilterBadArgument;
  if (!initAberration_) return kFilterMissingEntry;
  return Keep(kAberration, initAberration_(format, a, b, out), out);
}

uint32_t CVkImFl::CloseAberration(IImageFilter* filter) {
  return CloseKept(kAberration, closeAberration_, filter);
}
