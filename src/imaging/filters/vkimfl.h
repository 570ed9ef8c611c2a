/*
 * Declares the statuses, the interface and the implementation through which callers create and
 * close filter objects of a library loaded at run time. A caller first calls Load(), then pairs
 * each Init with the Close of the same kind, and ends with DeleteThis(). CVkImFl owns the library
 * and remembers one filter per kind, so that unloading can close those still open. Filters and
 * function pointers are valid only while that library stays loaded.
 */
#pragma once

// VkImFl.dll, the filter-object library: focus, moire, resize, the DDE filters and aberration.
// Each Init wrapper keeps the filter it hands out until its Close wrapper or the unload.

#include <windows.h>

#include <cstdint>

#include "platform/handles.h"
#include "vkui/imagefilters.h"

/// Statuses of the wrappers beside the library's own.
enum FilterWrapperStatus : uint32_t {
  // The wrappers compare nothing with this value; they hand the library's status on as it is.
  kFilterOk = 0,
  // A required pointer was null, and the library was not called.
  kFilterBadArgument = 4,
  // The export is absent or no library is loaded; the two cases look the same to the caller.
  kFilterMissingEntry = 6,
};

// Unload() is not part of this interface. A holder of an IVkImFl pointer releases the library
// through DeleteThis(), or replaces it with another Load().
class IVkImFl {
 public:
  virtual uint16_t GetVersion() = 0;
  // Must succeed before an Init can; until then those calls end in an error status.
  virtual bool Load(HMODULE anchor) = 0;
  // On return *out holds the filter. It belongs to the library, so it goes back through
  // CloseFocus() and is not deleted by the caller.
  virtual uint32_t InitFocus(const FilterFormat* format, const uint32_t settings[3], uint32_t mode,
                             IImageFilter** out) = 0;
  virtual uint32_t CloseFocus(IImageFilter* filter) = 0;
  virtual uint32_t InitMoire(const void* a, const void* b, uint32_t c, uint32_t d, uint32_t e,
                             IImageFilter** out) = 0;
  virtual uint32_t CloseMoire(IImageFilter* filter) = 0;
  virtual uint32_t InitResize(const void* a, const void* b, IImageFilter** out) = 0;
  virtual uint32_t CloseResize(IImageFilter* filter) = 0;
  virtual uint32_t InitDDEEnhance(const FilterFormat* format, const DdeEnhanceParam* param,
                                  IImageFilter** out) = 0;
  virtual uint32_t CloseDDEEnhance(IImageFilter* filter) = 0;
  virtual uint32_t InitDDEColor(const FilterFormat* format, const DdeColorParam* param,
                                IImageFilter** out) = 0;
  virtual uint32_t CloseDDEColor(IImageFilter* filter) = 0;
  virtual uint32_t InitDDEBin(const FilterFormat* format, const void* param,
                              IImageFilter** out) = 0;
  virtual uint32_t CloseDDEBin(IImageFilter* filter) = 0;
  virtual uint32_t InitDDEAas(const FilterFormat* format, const void* param,
                              IImageFilter** out) = 0;
  virtual uint32_t CloseDDEAas(IImageFilter* filter) = 0;
  virtual uint32_t InitAberration(const FilterFormat* format, uint32_t a, uint32_t b,
                                  IImageFilter** out) = 0;
  virtual uint32_t CloseAberration(IImageFilter* filter) = 0;
  virtual void DeleteThis() = 0;

 protected:
  // Protected and not virtual, so deleting through the interface does not compile; DeleteThis()
  // reaches the full destructor instead.
  ~IVkImFl() = default;
};

class CVkImFl final : public IVkImFl {
 public:
  CVkImFl() = default;
  ~CVkImFl();
  // A copy would close the same filters and release the same library a second time.
  CVkImFl(const CVkImFl&) = delete;
  CVkImFl& operator=(const CVkImFl&) = delete;

  uint16_t GetVersion() override;
  /// Loads VkImFl.dll from the folder of the anchor module; false when it does not load.
  bool Load(HMODULE anchor) override;
  // Filter pointers that callers still hold are dead afterwards, because the kept filters are
  // closed and the library is released.
  void Unload();
  bool IsLoaded() const { return static_cast<bool>(module_); }
  uint32_t InitFocus(const FilterFormat* format, const uint32_t settings[3], uint32_t mode,
                     IImageFilter** out) override;
  uint32_t CloseFocus(IImageFilter* filter) override;
  uint32_t InitMoire(const void* a, const void* b, uint32_t c, uint32_t d, uint32_t e,
                     IImageFilter** out) override;
  uint32_t CloseMoire(IImageFilter* filter) override;
  uint32_t InitResize(const void* a, const void* b, IImageFilter** out) override;
  uint32_t CloseResize(IImageFilter* filter) override;
  uint32_t InitDDEEnhance(const FilterFormat* format, const DdeEnhanceParam* param,
                          IImageFilter** out) override;
  uint32_t CloseDDEEnhance(IImageFilter* filter) override;
  uint32_t InitDDEColor(const FilterFormat* format, const DdeColorParam* param,
                        IImageFilter** out) override;
  uint32_t CloseDDEColor(IImageFilter* filter) override;
  uint32_t InitDDEBin(const FilterFormat* format, const void* param, IImageFilter** out) override;
  uint32_t CloseDDEBin(IImageFilter* filter) override;
  uint32_t InitDDEAas(const FilterFormat* format, const void* param, IImageFilter** out) override;
  uint32_t CloseDDEAas(IImageFilter* filter) override;
  uint32_t InitAberration(const FilterFormat* format, uint32_t a, uint32_t b,
                          IImageFilter** out) override;
  uint32_t CloseAberration(IImageFilter* filter) override;
  void DeleteThis() override;

 private:
  /// The filters in the order the unload closes them.
  enum KeptFilter {
    // The values index kept_ and the list of close functions in Unload(), so a change of order
    // here must be made there too.
    kFocus,
    kMoire,
    kResize,
    kEnhance,
    kColor,
    kBin,
    kAas,
    kAberration,
    // Stays last so that it equals the number of kinds, now 8. A new kind goes before it and needs
    // its close function at the same position in Unload(); a forgotten last one would be null and
    // its filter skipped.
    kKeptCount
  };
  // close may be null, which yields kFilterMissingEntry.
  uint32_t CloseKept(KeptFilter which, ImflCloseFunction close, IImageFilter* filter);
  uint32_t Keep(KeptFilter which, uint32_t status, IImageFilter** out);

  // Owns the library; the pointers below all depend on it.
  UniqueModule module_;
  // One slot per kind with the filter most recently handed out; null when none is open.
  IImageFilter* kept_[kKeptCount] = {};
  // The function pointers are null whenever no library is loaded, and the wrappers use that as
  // their test.
  ImflInitFocusFunction initFocus_ = nullptr;
  ImflInitMoireFunction initMoire_ = nullptr;
  ImflInitResizeFunction initResize_ = nullptr;
  ImflCloseFunction closeFocus_ = nullptr;
  ImflCloseFunction closeMoire_ = nullptr;
  ImflCloseFunction closeResize_ = nullptr;
  ImflGetVersionFunction getVersion_ = nullptr;
  ImflInitDdeEnhanceFunction initEnhance_ = nullptr;
  ImflCloseFunction closeEnhance_ = nullptr;
  ImflInitDdeColorFunction initColor_ = nullptr;
  ImflCloseFunction closeColor_ = nullptr;
  ImflInitDdeParamFunction initBin_ = nullptr;
  ImflCloseFunction closeBin_ = nullptr;
  ImflInitDdeParamFunction initAas_ = nullptr;
  ImflCloseFunction closeAas_ = nullptr;
  ImflInitAberrationFunction initAberration_ = nullptr;
  ImflCloseFunction closeAberration_ = nullptr;
};
