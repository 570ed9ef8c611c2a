#include "platform/guard.h"

namespace {
FaultReporter g_Reporter = nullptr;
bool g_Reporting = false;  // a fault while the last one is being told is only answered
}  // namespace

void SetFaultReporter(FaultReporter reporter) { g_Reporter = reporter; }

FaultReporter GetFaultReporter() { return g_Reporter; }

void ReportFault(Fault fault) {
  if (!g_Reporter || g_Reporting) return;
  g_Reporting = true;
  try {
    g_Reporter(fault);
  } catch (...) {
    // Telling of a fault must not raise another one past the guard.
  }
  g_Reporting = false;
}
