#pragma once
// Timing helpers of the benchmarks: a round's wall time and the calling
// thread's CPU time, and medians over rounds (a loaded machine makes means
// follow the slowest rounds).
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

inline double dNowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double dThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

inline double dMedian(std::vector<double> vec) {
  if (vec.empty()) return 0.0;
  std::sort(vec.begin(), vec.end());
  const size_t n = vec.size();
  return n % 2 ? vec[n / 2] : (vec[n / 2 - 1] + vec[n / 2]) / 2;
}

// Wall and main-thread CPU time of each round.
struct SRounds {
  std::vector<double> vecWall, vecCpu;
  template <class F>
  void vRun(int iRounds, F&& fn) {
    for (int i = 0; i < iRounds; ++i) {
      const double dW = dNowMs(), dC = dThreadCpuMs();
      fn(i);
      vecCpu.push_back(dThreadCpuMs() - dC);
      vecWall.push_back(dNowMs() - dW);
    }
  }
  double dWall() const { return dMedian(vecWall); }
  double dCpu() const { return dMedian(vecCpu); }
  double dMin() const { return vecWall.empty() ? 0.0 : *std::min_element(vecWall.begin(), vecWall.end()); }
  double dMax() const { return vecWall.empty() ? 0.0 : *std::max_element(vecWall.begin(), vecWall.end()); }
};

// "label  median ms (min .. max), cpu ms"
inline void vPrint(const char* pchLabel, const SRounds& s) {
  std::printf("%-34s median %8.3f ms (%.3f .. %.3f), main-thread cpu %8.3f ms\n", pchLabel, s.dWall(), s.dMin(),
              s.dMax(), s.dCpu());
}

// The machine's load as the kernel gives it (other builds run beside us).
inline void vPrintLoad() {
  char ach[128] = "?\n";
  if (FILE* pf = std::fopen("/proc/loadavg", "r")) {
    if (!std::fgets(ach, sizeof(ach), pf)) ach[0] = 0;
    std::fclose(pf);
  }
  std::printf("load average: %s", ach);
}

}  // namespace bench
