#pragma once
// Checks on a simulated unit that hold however loaded the machine is.
#include <chrono>
#include <string>
#include <type_traits>
#include <vector>

#include "support/SimulatedUnit.h"

namespace vantor_test {

// Frames with that id that reached the unit, a resend counted with the frame
// it repeats: a reply later than its time-out makes the link send the same
// frame again, which is right and is not a second request. The link sends
// one message at a time, so a resend is the next frame of that id after the
// one it repeats, byte for byte.
inline size_t ulRequests(CSimulatedUnit& cUnit, ULONG32 ulMessageID) {
  size_t n = 0;
  const std::string* pstrLast = nullptr;
  const std::vector<SUnitFrame> cFrames = cUnit.cFrames();
  for (const SUnitFrame& s : cFrames) {
    if (s.ulMessageID != ulMessageID || s.bDropped) continue;
    if (!pstrLast || *pstrLast != s.strBytes) ++n;
    pstrLast = &s.strBytes;
  }
  return n;
}

// fn over a family unit's model in place, under the unit's lock. A copy
// (sModel) holds every preset: taken in a wait's check every few ms, it
// keeps the unit's thread from its lock, so that under a sanitizer on a
// loaded machine its answers come late enough for the link to give up.
template <class TUnit, class F>
auto tInUnit(TUnit& cUnit, F fn) {
  using TModel = decltype(cUnit.sModel());
  std::invoke_result_t<F, const TModel&> t{};
  cUnit.vEdit([&](const TModel& m) { t = fn(m); });
  return t;
}

// Waits until fn holds over the unit's model, read in place.
template <class TUnit, class F>
bool bUnitWaitFor(TUnit& cUnit, F fn, std::chrono::milliseconds cTimeout) {
  return cUnit.unit().bWaitFor([&] { return tInUnit(cUnit, fn); }, cTimeout);
}

}  // namespace vantor_test
