#pragma once
// A system object over the recording platform with one Corvel device of type
// 501 (eight inputs, the maker's own brand, offline) and its control panel;
// every picture a grey square of its resource's size where the layout reads
// it.

#include <initializer_list>
#include <mutex>

#include "Core/Controls/BrumoPresetControl.h"
#include "Core/Controls/CompGraphControl.h"
#include "Core/Controls/DEQControl.h"
#include "Core/Devices/Corvel/CorvelControlPanel.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "support/PanelFixture.h"

namespace vantor_test {

// The sizes of the pictures in resources/ that the panel reads.
inline void vAddCorvelPanelImages(CTestImageLoader& c) {
  const struct {
    const char* pch;
    ULONG32 w, h;
  } as[] = {{"FaderKnobBlue", 24, 40},       {"FaderKnobRed", 24, 40},         {"MuteButtonOn", 52, 15},
            {"MuteButtonOff", 52, 15},       {"PhaseButtonOn", 52, 15},        {"PhaseButtonOff", 52, 15},
            {"AutoButtonOff", 40, 15},       {"AutoButtonOn", 40, 15},         {"BypassButtonOff", 15, 15},
            {"BypassButtonOn", 15, 15},      {"BypassButtonNarrowOff", 11, 15}, {"BypassButtonNarrowOn", 11, 15},
            {"FileOpenIcon", 32, 32},        {"FileSaveIcon", 32, 32},         {"CorvelLogo", 480, 120},
            {"CorvelLogoTrelis", 480, 120},  {"NetworkLogoVertical", 80, 460}, {"WarningIcon", 16, 16}};
  for (const auto& s : as) c.vAddNamed(s.pch, cMakeSolidPixels(s.w, s.h, 0xFF808080u));
}

class CCorvelPanelFixture : public CPanelFixture<CCorvelDevice, CCorvelControlPanel, vRegisterCorvelFamily,
                                                 vRegisterCorvelControlPanel, vAddCorvelPanelImages, 501> {
 protected:
  CCorvelControlPanel* pcAddPanel(ULONG32 ulType) { return pcPanel(pcAdd(ulType)); }
  // Locked (PIN 1234) with the lock mode bits and the given option bits.
  static void vLock(CCorvelDevice* pc, ULONG32 ulMode, std::initializer_list<ULONG32> cBits) {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    pc->m_sDeviceInfo.ulLockCode = 1234u | ulMode;
    pc->m_sDeviceInfo.ulRestrictionFlags = 0;
    for (ULONG32 b : cBits) pc->m_sDeviceInfo.ulRestrictionFlags |= 1u << b;
  }
  static void vRestrict(CCorvelDevice* pc, std::initializer_list<ULONG32> cBits) {
    vLock(pc, CORVEL_LOCK_RESTRICTED_PANEL, cBits);
  }
  static void vUnlock(CCorvelDevice* pc) {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    pc->m_sDeviceInfo.ulLockCode = 0;
    pc->m_sDeviceInfo.ulRestrictionFlags = 0;
  }
  static ULONG32 ulVisible(const CControlList& c) {
    ULONG32 n = 0;
    for (CBaseControl* pc : c) n += pc->bIsVisible() ? 1 : 0;
    return n;
  }
};

}  // namespace vantor_test
