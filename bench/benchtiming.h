#pragma once
// The timings of a benchmark: the minimum and the median of a figure's runs, in milliseconds,
// and their spread (the slowest run against the fastest). On a loaded machine the minimum is
// the figure of a quiet moment, the median the usual one.

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

struct Timing {
  double min = 0;
  double median = 0;
  double max = 0;
};

constexpr int kRuns = 5;

// Runs of a figure that times itself (what is left to do after the figure is not in it).
inline Timing timedBy(const std::function<double()>& f, int runs = kRuns) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) ms.push_back(f());
  std::sort(ms.begin(), ms.end());
  return Timing{ms.front(), ms[ms.size() / 2], ms.back()};
}

inline Timing timed(const std::function<void()>& f, int runs = kRuns) {
  return timedBy(
      [&f] {
        QElapsedTimer t;
        t.start();
        f();
        return t.nsecsElapsed() / 1e6;
      },
      runs);
}

// "min / median ms (spread max/min)" of one figure.
inline void printTiming(const char* what, const Timing& t) {
  std::printf("    %-34s min %8.1f  median %8.1f ms  (max/min %.2f)\n", what, t.min, t.median,
              t.max / t.min);
}

inline void printRatio(const char* what, const Timing& bare, const Timing& rs, const char* goal) {
  std::printf("    %-34s min %8.2f  median %8.2f     (goal %s)\n", what, rs.min / bare.min,
              rs.median / bare.median, goal);
}
