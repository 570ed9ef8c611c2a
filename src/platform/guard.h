#pragma once

// No C++ exception may leave an export, a callback or a window procedure: the caller on the other
// side is a host, a sibling library or the system, which cannot catch it, and the process would
// end. Every such entry runs its body through GuardEntry, which turns an exhausted memory into
// the entry's "no memory" answer and any other exception into its failure answer.

#include <windows.h>

#include <new>
#include <type_traits>
#include <utility>

/// What a guard stopped.
enum class Fault {
  kNoMemory,
  kOther,
};

/// Told of every fault a guard stops, before the guard answers; the shell installs one that shows
/// the error box. Without one a fault is only answered.
using FaultReporter = void (*)(Fault fault);
void SetFaultReporter(FaultReporter reporter);
FaultReporter GetFaultReporter();
void ReportFault(Fault fault);

/// Runs body and answers its result; when it throws, reports the fault and answers failure.
template <typename Result, typename Body>
Result GuardEntry(Result failure, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const std::bad_alloc&) {
    ReportFault(Fault::kNoMemory);
  } catch (...) {
    ReportFault(Fault::kOther);
  }
  return failure;
}

/// The same for an entry without an answer.
template <typename Body>
void GuardEntry(Body&& body) noexcept {
  GuardEntry(0, [&] {
    std::forward<Body>(body)();
    return 0;
  });
}

/// Runs body and answers its result, or failure when it throws, without reporting: for an
/// operation whose caller shows the answer itself.
template <typename Result, typename Body>
Result CatchFaults(Result failure, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return failure;
  }
}

/// The same for a layer whose result codes tell the two faults apart: noMemory when memory ran
/// out, other for any other exception, after undo has put the object back in a state it can be
/// used or freed in.
template <typename Result, typename Body, typename Undo>
Result CatchFaults(Result noMemory, Result other, Body&& body, Undo&& undo) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const std::bad_alloc&) {
    undo();
    return noMemory;
  } catch (...) {
    undo();
    return other;
  }
}

template <typename Result, typename Body>
Result CatchFaults(Result noMemory, Result other, Body&& body) noexcept {
  return CatchFaults(noMemory, other, std::forward<Body>(body), [] {});
}

/// Runs body and answers its result, or noMemory when memory ran out; any other exception goes
/// on to the guard of the entry. For code whose only fault is an allocation it can do without.
template <typename Result, typename Body>
Result CatchNoMemory(Result noMemory, Body&& body) {
  try {
    return std::forward<Body>(body)();
  } catch (const std::bad_alloc&) {
    return noMemory;
  }
}

/// A procedure of the system's calling convention (a window, dialog, timer or browse procedure,
/// a scan or progress callback) run under the guard: &GuardedCallback<&Procedure>::Call is handed
/// out in place of &Procedure. A fault answers 0: not handled, or stop.
template <auto Procedure>
struct GuardedCallback;

template <typename Result, typename... Args, Result(CALLBACK* Procedure)(Args...)>
struct GuardedCallback<Procedure> {
  static Result CALLBACK Call(Args... args) noexcept {
    if constexpr (std::is_void_v<Result>) {
      GuardEntry([&] { Procedure(args...); });
    } else {
      return GuardEntry(Result{}, [&] { return Procedure(args...); });
    }
  }
};

/// The same for a callback of the C calling convention (the writer and multi-page libraries').
template <auto Procedure>
struct GuardedCdeclCallback;

template <typename Result, typename... Args, Result(__cdecl* Procedure)(Args...)>
struct GuardedCdeclCallback<Procedure> {
  static Result __cdecl Call(Args... args) noexcept {
    return GuardEntry(Result{}, [&] { return Procedure(args...); });
  }
};
