#pragma once
// A system object over the recording platform with one Tarvex device (type
// 502, offline) and its control panel; every picture the panel reads is a
// grey 40 x 20 square, the logos 120 x 60 (twice as wide as high).

#include <initializer_list>
#include <mutex>

#include "Core/Controls/BrumoPresetControl.h"
#include "Core/Devices/Tarvex/TarvexControlPanel.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "support/PanelFixture.h"

namespace vantor_test {

inline void vAddTarvexPanelImages(CTestImageLoader& c) {
  const ULONG32 n = CTarvexControlPanel::ulGetNumSharedImages();
  const char* const* apch = CTarvexControlPanel::apchSharedImageNames();
  for (ULONG32 k = 0; k < n; ++k) {
    const std::string str = apch[k];
    const bool bLogo = str.rfind("TarvexLogo", 0) == 0;
    c.vAddNamed(apch[k], cMakeSolidPixels(bLogo ? 120 : 40, bLogo ? 60 : 20, 0xFF808080u));
  }
}

class CTarvexPanelFixture : public CPanelFixture<CTarvexDevice, CTarvexControlPanel, vRegisterTarvexFamily,
                                                 vRegisterTarvexControlPanel, vAddTarvexPanelImages, 502> {
 protected:
  // Locked (PIN 1234) with the given lock mode bits and option bits.
  static void vLock(CTarvexDevice* pc, ULONG32 ulMode, std::initializer_list<ULONG32> cBits) {
    ULONG32 ulFlags = 0;
    for (ULONG32 b : cBits) ulFlags |= 1u << b;
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    pc->m_cInfo.ulLockCode = 1234u | ulMode;
    pc->m_cInfo.ulRestrictionFlags = ulFlags;
  }
  static void vRestrict(CTarvexDevice* pc, std::initializer_list<ULONG32> cBits) { vLock(pc, 0x20000u, cBits); }
  static void vUnlock(CTarvexDevice* pc) { vLock(pc, 0, {}); vLockCode(pc, 0); }
  static void vLockCode(CTarvexDevice* pc, ULONG32 ulCode) {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    pc->m_cInfo.ulLockCode = ulCode;
  }
  static CXPRect rc(const CBaseControl* pc) { return pc->rcGetRect(); }
};

}  // namespace vantor_test
