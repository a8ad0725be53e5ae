#pragma once
// A system object over the recording platform with one Brumo device of type
// 301 (the maker's own brand, offline) and its control panel; pictures of
// the sizes of resources/ for the ones the layout reads, grey squares for
// the rest.

#include <initializer_list>
#include <mutex>

#include "Core/Controls/BrumoPresetControl.h"
#include "Core/Controls/CompGraphControl.h"
#include "Core/Controls/DEQControl.h"
#include "Core/Controls/GEQControl.h"
#include "Core/Devices/Brumo/BrumoControlPanel.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "support/PanelFixture.h"

namespace vantor_test {

// The sizes of the pictures in resources/ that the layout depends on.
inline void vAddBrumoPanelImages(CTestImageLoader& c) {
  const struct {
    const char* pch;
    ULONG32 w, h;
  } as[] = {{"FaderKnobBlue", 24, 40},         {"FaderKnobRed", 24, 40},        {"FaderKnobSmall", 18, 30},
            {"MuteButtonOn", 52, 15},          {"MuteButtonOff", 52, 15},       {"PhaseButtonOn", 52, 15},
            {"PhaseButtonOff", 52, 15},        {"AutoButtonOff", 40, 15},       {"AutoButtonOn", 40, 15},
            {"BypassButtonOff", 15, 15},       {"BypassButtonOn", 15, 15},      {"BypassButtonNarrowOff", 11, 15},
            {"BypassButtonNarrowOn", 11, 15},  {"RoutingButtonOff", 30, 30},    {"RoutingButtonOn", 30, 30},
            {"TinyKnob", 34, 34},              {"FileOpenIcon", 32, 32},        {"FileSaveIcon", 32, 32},
            {"BrumoLogo", 120, 30},            {"BrumoLogoTrelis", 120, 30},    {"BrumoLogoGrelt", 120, 30}};
  for (const auto& s : as) c.vAddNamed(s.pch, cMakeSolidPixels(s.w, s.h, 0xFF808080u));
}

class CBrumoPanelFixture : public CPanelFixture<CBrumoDevice, CBrumoControlPanel, vRegisterBrumoFamily,
                                                vRegisterBrumoControlPanel, vAddBrumoPanelImages, 301> {
 protected:
  // Locked (PIN 1234) with the lock mode and the given lock-option bits.
  void vLock(CBrumoDevice* pc, ULONG32 ulMode, std::initializer_list<ULONG32> cBits) {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    pc->m_sDeviceInfo.ulLockCode = 1234u | ulMode;
    pc->m_sDeviceInfo.ulRestrictionFlags = 0;
    for (ULONG32 b : cBits) pc->m_sDeviceInfo.ulRestrictionFlags |= 1u << b;
  }
  void vRestrict(std::initializer_list<ULONG32> cBits) { vLock(m_pcDevice, BRUMO_LOCK_RESTRICTED_PANEL, cBits); }
};

}  // namespace vantor_test
