#pragma once
// The loop of a simulated unit played for the screenshot scripts.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace bench {

// The arguments [ADDRESS=127.0.0.2] [SECONDS=120]; false (and a message)
// for an address off loopback.
inline bool bDemoUnitArgs(int argc, char** argv, std::string& strAddress, double& dSeconds) {
  strAddress = argc > 1 ? argv[1] : "127.0.0.2";
  dSeconds = argc > 2 ? std::atof(argv[2]) : 120.0;
  if (strAddress.rfind("127.", 0) == 0) return true;
  std::fprintf(stderr, "a loopback address only (127.x.y.z)\n");
  return false;
}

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
