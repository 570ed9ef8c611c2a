/*
 * Replaces the global operator new and delete with malloc and free, and lets a thread make its own
 * allocations fail. Arming sets a budget, each allocation uses up one, and at zero std::bad_alloc
 * is thrown until disarming. The state is thread-local, so arm and disarm on the same thread.
 */
#include "drills/allocation_switch.h"

#include <cstdlib>
#include <new>

namespace {
// Plain thread-local words: reading them allocates nothing.
thread_local bool t_Armed = false;
thread_local size_t t_Allowed = 0;
thread_local bool t_Failed = false;

void* Allocate(size_t size) {
  if (t_Armed) {
    if (t_Allowed == 0) {
      t_Failed = true;
      throw std::bad_alloc();
    }
    --t_Allowed;
  }
  // malloc may return null for a size of zero, which would look like exhausted memory, so at least
  // one byte is asked for.
  void* block = std::malloc(size ? size : 1);
  if (!block) throw std::bad_alloc();
  return block;
}
}  // namespace

void ArmAllocationFailure(size_t allowed) {
  t_Allowed = allowed;
  t_Failed = false;
  t_Armed = true;
}

bool DisarmAllocationFailure() {
  t_Armed = false;
  return t_Failed;
}

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
