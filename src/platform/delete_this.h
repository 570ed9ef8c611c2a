#pragma once

#include <cstdint>
#include <memory>

/// Destroys an object through its DeleteThis slot, the way the objects that cross a library
/// boundary are freed: their virtual tables keep DeleteThis as an ordinary function in place of a
/// virtual destructor. Objects whose DeleteThis takes flags get 1 (free the memory too).
struct DeleteThisDeleter {
  template <typename T>
  void operator()(T* object) const {
    if (!object) return;
    if constexpr (requires { object->DeleteThis(uint32_t{1}); })
      object->DeleteThis(uint32_t{1});
    else
      object->DeleteThis();
  }
};

/// Owns an object that is freed with DeleteThis.
template <typename T>
using DeleteThisPtr = std::unique_ptr<T, DeleteThisDeleter>;
