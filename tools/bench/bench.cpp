// The benchmark's main: the measurements are GoogleTest cases, so that a failed precondition stops
// its measurement with a reason; a miss fails its case, and the table follows the last case.

#include "bench.h"

#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "end_to_end/dist.h"

namespace {

// The numbers arrive here already formatted, so printing only has to measure and pad text; pass
// stays a flag because it becomes the sixth cell.
struct Row {
  std::string work;
  std::string measured;
  std::string reference;
  std::string comparison;
  std::string limit;
  bool pass;
};

// The list is built on the first call, so a measurement in any source file can add a row without
// depending on the order in which globals are set up.
std::vector<Row>& Rows() {
  static std::vector<Row> rows;
  return rows;
}

std::string Fixed(double value, int decimals, const char* unit) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f %s", decimals, value, unit);
  return text;
}

void PrintTable() {
  const char* headings[] = {"work", "measured", "reference", "ratio/diff", "limit", "result"};
  size_t widths[6];
  for (int i = 0; i < 6; ++i) widths[i] = std::strlen(headings[i]);
  for (const Row& row : Rows()) {
    // Only five cells can widen their column: "pass" and "MISS" are both shorter than the heading
    // "result".
    const std::string* cells[] = {&row.work, &row.measured, &row.reference, &row.comparison,
                                  &row.limit};
    for (int i = 0; i < 5; ++i) widths[i] = std::max(widths[i], cells[i]->size());
  }
  auto line = [&](const char* const* cells) {
    // The star in the format takes the column width from the arguments as an int, and the minus
    // sign pads on the right.
    for (int i = 0; i < 6; ++i)
      std::printf(i < 5 ? "%-*s  " : "%-*s\n", static_cast<int>(widths[i]), cells[i]);
  };
  std::printf("\n");
  line(headings);
  for (const Row& row : Rows()) {
    const char* cells[] = {row.work.c_str(),      row.measured.c_str(),
                           row.reference.c_str(), row.comparison.c_str(),
                           row.limit.c_str(),     row.pass ? "pass" : "MISS"};
    line(cells);
  }
}

}  // namespace

double BestMilliseconds(int runs, const std::function<void()>& work) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    work();
    QueryPerformanceCounter(&end);
    // Ticks become milliseconds through the counter's frequency: 25,000 ticks at 10,000,000 per
    // second are 2.5 ms. With no runs the starting value 1e300 is returned.
    best = std::min(best, 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                              static_cast<double>(frequency.QuadPart));
  }
  return best;
}

bool RecordRatio(const std::string& work, double measured, double reference, double limit,
                 const char* unit) {
  // A reference of zero gives a huge ratio, which misses the limit instead of dividing by zero.
  // Otherwise 50 ms against 40 ms gives 1.25 and still passes a limit of 1.25.
  double ratio = reference > 0 ? measured / reference : 1e300;
  bool pass = ratio <= limit;
  Rows().push_back({work, Fixed(measured, 1, unit), Fixed(reference, 1, unit), Fixed(ratio, 2, "x"),
                    Fixed(limit, 2, "x"), pass});
  return pass;
}

bool RecordDifference(const std::string& work, double measured, double reference, double limit,
                      const char* unit) {
  double difference = measured - reference;
  bool pass = difference <= limit;
  // A negative difference brings its own minus sign from the formatting, so the plus is added only
  // from zero upwards.
  Rows().push_back({work, Fixed(measured, 1, unit), Fixed(reference, 1, unit),
                    (difference >= 0 ? "+" : "") + Fixed(difference, 1, unit),
                    "+" + Fixed(limit, 0, unit), pass});
  return pass;
}

double ThreeTablePassMilliseconds(int width, int height) {
  // Rows are padded to a multiple of four bytes: 1275 pixels take 3825 bytes and get a stride of
  // 3828.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  std::vector<uint8_t> in(stride * height), out(stride * height);
  // Steps of 7 modulo 256 pass through all 256 byte values, so the lookups reach the whole of each
  // table.
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i * 7);
  uint8_t tables[3][256];
  for (int i = 0; i < 256; ++i) {
    tables[0][i] = static_cast<uint8_t>(std::min(255, i + 20));
    tables[1][i] = static_cast<uint8_t>(std::min(255, i + 30));
    tables[2][i] = static_cast<uint8_t>(std::min(255, i + 40));
  }
  // Buffers and tables are ready before the clock starts, so only the lookups are timed.
  return BestMilliseconds(5, [&] {
    for (int y = 0; y < height; ++y) {
      const uint8_t* from = in.data() + y * stride;
      uint8_t* to = out.data() + y * stride;
      for (int x = 0; x < width; ++x) {
        to[3 * x] = tables[0][from[3 * x]];
        to[3 * x + 1] = tables[1][from[3 * x + 1]];
        to[3 * x + 2] = tables[2][from[3 * x + 2]];
      }
    }
  });
}

double PeakWorkingSetMegabytes(const std::function<void()>& work, double* idle) {
  auto workingSet = [] {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
  };
  *idle = workingSet();
  std::atomic<bool> done{false};
  // The peak starts at the idle value, so the result cannot fall below it. While the work runs
  // only the sampler writes it, so a plain compare and store is enough.
  std::atomic<double> peak{*idle};
  std::thread sampler([&] {
    while (!done) {
      double now = workingSet();
      if (now > peak) peak = now;
      Sleep(1);
    }
  });
  work();
  // The sampler uses this function's locals, so it must be stopped and joined before they go. The
  // reading after the join covers work that ended between two samples.
  done = true;
  sampler.join();
  return std::max(peak.load(), workingSet());
}

std::string ProgramFolder() { return DistFolder(); }

int main(int argc, char** argv) {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  setvbuf(stdout, nullptr, _IONBF, 0);
  testing::InitGoogleTest(&argc, argv);
  int result = RUN_ALL_TESTS();
  // The result is kept first and the table printed whatever it is, so misses can be read next to
  // the rows that passed.
  PrintTable();
  return result;
}
