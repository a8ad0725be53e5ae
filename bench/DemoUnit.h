#pragma once
// The loop of a simulated unit played for the screenshot scripts.
#include <chrono>
#include <thread>

namespace bench {

// A simulated unit for the screenshot scripts: meter frames of fnWords(t)
// every 50 ms (nothing until a peer has spoken) for dSeconds.
template <class TUnit, class FWords>
void vRunDemoUnit(TUnit& cUnit, FWords fnWords, double dSeconds) {
  const auto tStart = std::chrono::steady_clock::now();
  for (;;) {
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    if (t > dSeconds) break;
    cUnit.bSendMeterWords(fnWords(t));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace bench
