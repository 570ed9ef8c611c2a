#pragma once

// The benchmark's measuring tools and its table: each measurement compares a piece of work done
// by the shipped code with a plain program that does the least the same work needs.

#include <windows.h>

#include <functional>
#include <string>

/// Milliseconds of the fastest of the given runs: the other runs only add noise.
double BestMilliseconds(int runs, const std::function<void()>& work);

/// Adds a row whose measured value may be at most limit times the reference; false on a miss.
bool RecordRatio(const std::string& work, double measured, double reference, double limit,
                 const char* unit);
/// Adds a row whose measured value may exceed the reference by at most limit; false on a miss.
bool RecordDifference(const std::string& work, double measured, double reference, double limit,
                      const char* unit);

/// One colour pass through three tables of 256 entries, as a preview's tone change needs at the
/// least, over a bottom-up 24-bit image of width x height; milliseconds, best of five.
double ThreeTablePassMilliseconds(int width, int height);

/// The largest working set of the process while the work runs, in megabytes, sampled by a thread
/// of its own; idle receives the working set just before.
double PeakWorkingSetMegabytes(const std::function<void()>& work, double* idle);

/// The shipped program folder with its trailing backslash.
std::string ProgramFolder();
