// Compiles every header of the folder once, so that each stands on its own.

#include "scanning/device_events.h"
#include "scanning/host_calls.h"
#include "scanning/progress.h"
#include "scanning/scan_base.h"
#include "scanning/scan_inf.h"
#include "scanning/scanner_if.h"
#include "vkui/iif.h"
