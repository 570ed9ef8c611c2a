#pragma once

#include "platform/handles.h"

template <typename Interface>
struct ComReferenceTraits {
  using Handle = Interface*;
  static Handle Null() { return nullptr; }
  static void Close(Handle object) { object->Release(); }
};

/// Owns one reference to a COM object and releases it when the owner goes. Move-only, like the
/// handle owners; Release() hands the reference on without releasing it.
template <typename Interface>
class ComPtr : public UniqueHandleOf<ComReferenceTraits<Interface>> {
 public:
  using UniqueHandleOf<ComReferenceTraits<Interface>>::UniqueHandleOf;
  Interface* operator->() const { return this->Get(); }
};
