#pragma once

// A drill program's own operator new: once armed, it lets a number of allocations of the arming
// thread through and then fails every later one of that thread, as exhausted memory does, until
// it is disarmed. Other threads (the box answerer's) allocate as usual.

#include <cstddef>

/// From the allocation after the next `allowed` ones on, every allocation of this thread throws
/// std::bad_alloc.
void ArmAllocationFailure(size_t allowed);
/// Ends the failing; true when at least one allocation failed since arming.
bool DisarmAllocationFailure();
