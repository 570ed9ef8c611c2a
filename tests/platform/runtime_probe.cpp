// A library that makes the static runtimes keep something: a thread-safe static gives the loading
// thread a record in the thread runtime and that runtime its thread-local slot, and the C++ runtime
// sets aside its reserve for exceptions at every load.
#include <string>

extern "C" __declspec(dllexport) int Probe() {
  static const std::string kName("probe");
  return static_cast<int>(kName.size());
}
