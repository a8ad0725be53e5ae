#pragma once
// What makes a device cheap to build, for every processor family: the
// settings a new device of a type starts from, built once per type and
// copied, and preset slots that cost a pointer until first changed.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "Core/XPTypes.h"

// An exact copy of c into o, with what the objects' assignments keep (the
// reference levels) taken too: o is built again as a copy.
template <class T>
void vDSPCopyExactly(T& o, const T& c) {
  if (&o == &c) return;
  o.~T();
  new (&o) T(c);
}

// The records of type ulType built by fnBuild on the first call and kept
// until the program ends (devices keep pointers into them); later calls
// answer the same records. Any thread.
template <class TDefaults>
const TDefaults& cDSPTypeDefaults(ULONG32 ulType, const std::function<void(TDefaults&)>& fnBuild) {
  static std::mutex s_cMutex;
  static std::map<ULONG32, std::unique_ptr<TDefaults>>* s_pcByType =
      new std::map<ULONG32, std::unique_ptr<TDefaults>>;  // never freed: devices may outlive static destruction
  std::lock_guard<std::mutex> cLock(s_cMutex);
  std::unique_ptr<TDefaults>& pc = (*s_pcByType)[ulType];
  if (!pc) {
    pc = std::make_unique<TDefaults>();
    fnBuild(*pc);
  }
  return *pc;
}

// The N preset slots of a device. A slot reads as its default until its
// first change (a non-const access), which makes its record as a copy of
// that default; until then it costs a pointer. Slots below the split read as
// the low default, the others as the high one; before vSetDefaults is
// called every slot reads as a default-constructed block. The defaults must
// outlive the slots (type defaults do). Callers hold the device mutex.
template <class TObjs, size_t N>
class TDSPPresetSlots {
 public:
  TDSPPresetSlots() = default;
  TDSPPresetSlots(const TDSPPresetSlots&) = delete;
  TDSPPresetSlots& operator=(const TDSPPresetSlots&) = delete;

  static constexpr size_t size() { return N; }

  TObjs& operator[](size_t n) {
    if (!m_apcSlots[n]) m_apcSlots[n] = std::make_unique<TObjs>(cDefault(n));
    return *m_apcSlots[n];
  }
  const TObjs& operator[](size_t n) const { return m_apcSlots[n] ? *m_apcSlots[n] : cDefault(n); }
  // A read from code that may also write: the slot is not made.
  const TObjs& cRead(size_t n) const { return (*this)[n]; }
  // Whether the slot has its own record (it was changed, or written to).
  bool bOwnRecord(size_t n) const { return m_apcSlots[n] != nullptr; }

  void vSetDefaults(const TObjs* pcLow, size_t ulSplit, const TObjs* pcHigh) {
    m_pcLow = pcLow;
    m_ulSplit = ulSplit;
    m_pcHigh = pcHigh;
  }

 private:
  const TObjs& cDefault(size_t n) const {
    const TObjs* pc = n < m_ulSplit ? m_pcLow : m_pcHigh;
    if (pc) return *pc;
    static const TObjs* s_pcBlank = new TObjs();  // never freed, like the type defaults
    return *s_pcBlank;
  }

  const TObjs* m_pcLow = nullptr;
  const TObjs* m_pcHigh = nullptr;
  size_t m_ulSplit = 0;
  std::unique_ptr<TObjs> m_apcSlots[N];
};

// The type defaults of a family whose slots hold TObjs and whose headers are
// THeader: the current settings and header, the block of the saved slots
// and of the others, and every slot's header (names built once).
template <class TObjs, class THeader, size_t N>
struct TDSPFamilyDefaults {
  TObjs cCurrent;
  THeader sCurrentHeader;
  TObjs cSavedSlot;
  TObjs cOtherSlot;
  THeader asHeaders[N];

  // A new device's records from these: current settings and header copied
  // exactly, every header copied, the slots reading as the defaults.
  void vApply(TObjs& cToCurrent, THeader& sToCurrentHeader, THeader* psToHeaders, TDSPPresetSlots<TObjs, N>& cSlots,
              size_t ulSavedSlots) const {
    vDSPCopyExactly(cToCurrent, cCurrent);
    sToCurrentHeader = sCurrentHeader;
    for (size_t n = 0; n < N; ++n) psToHeaders[n] = asHeaders[n];
    cSlots.vSetDefaults(&cSavedSlot, ulSavedSlots, &cOtherSlot);
  }
};
