#pragma once
// A Karvo device with its control panel: the panel's hooks installed and
// test pictures of the sizes the layout reads (the resource pictures' sizes).
#include <memory>

#include "KarvoFixture.h"
#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/ComboBoxControl.h"
#include "Core/Controls/CompGraphControl.h"
#include "Core/Controls/DEQControl.h"
#include "Core/Controls/EQButtonControl.h"
#include "Core/Controls/EQTypeButtonControl.h"
#include "Core/Controls/FaderControl.h"
#include "Core/Controls/ImageControl.h"
#include "Core/Controls/KarvoPresetControl.h"
#include "Core/Controls/KnobControl.h"
#include "Core/Controls/MeterControl.h"
#include "Core/Controls/PEQControl.h"
#include "Core/Controls/TextControl.h"
#include "Core/Controls/XoverTypeButtonControl.h"
#include "Core/Devices/Trelis/KarvoControlPanel.h"
#include "support/ScriptedControlPlatform.h"
#include "support/TestImages.h"
#include "support/XPPrinters.h"

namespace vantor_test {

// The sizes of the pictures in resources/ that the layout depends on.
inline void vAddKarvoPanelImages(CTestImageLoader& c) {
  const struct {
    const char* pch;
    ULONG32 w, h;
  } as[] = {{"FaderKnobBlue", 24, 40},  {"FaderKnobRed", 24, 40},    {"MuteButtonOn", 52, 15},
            {"MuteButtonOff", 52, 15},  {"PhaseButtonOn", 52, 15},   {"PhaseButtonOff", 52, 15},
            {"AutoButtonOff", 40, 15},  {"AutoButtonOn", 40, 15},    {"BypassButtonOff", 15, 15},
            {"BypassButtonOn", 15, 15}, {"RoutingButtonOff", 30, 30}, {"RoutingButtonOn", 30, 30},
            {"TinyKnob", 34, 34},       {"WarningIcon", 16, 16},     {"KarvoLogo", 200, 50},
            {"KarvoLogoTrelis", 200, 50}, {"KarvoLogoMarvik", 200, 50}, {"KarvoLogoSendra", 200, 50},
            {"KarvoLogoVardel", 200, 50}, {"KarvoLogoWendel", 200, 50}, {"KarvoLogo216", 200, 50},
            {"KarvoLogo224", 200, 50},  {"KarvoLogoFerrow", 180, 40}, {"FileOpenIcon", 32, 32},
            {"FileSaveIcon", 32, 32}};
  for (const auto& s : as) c.vAddNamed(s.pch, cMakeSolidPixels(s.w, s.h, 0xFF808080u));
}

class CKarvoPanelFixture : public CKarvoFixture {
 protected:
  void SetUp() override {
    vAddKarvoPanelImages(m_cImages);
    vRegisterKarvoControlPanel();
    CKarvoFixture::SetUp();
    m_pcPanel = pcPanel(m_pcDevice);
  }
  void TearDown() override {
    CKarvoFixture::TearDown();
    CKarvoDevice::sHooks() = CKarvoDevice::SHooks();
    CKarvoControlPanel::fnChannelMenu() = nullptr;
  }
  // The panel, drawing its background layer directly so that the tests see
  // the layer's own operations (the cache has a test of its own).
  static CKarvoControlPanel* pcPanel(CKarvoDevice* pc) {
    auto* pcPanel = static_cast<CKarvoControlPanel*>(pc->m_pcControlPanel);
    pcPanel->m_bCacheBackground = false;
    return pcPanel;
  }
  // Locked with the restricted-panel bit and the given lock-option bits.
  void vRestrict(CKarvoDevice* pc, std::initializer_list<ULONG32> cBits) {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    pc->m_sDeviceInfo.ulLockCode = 1234u | (1u << 17);
    pc->m_sDeviceInfo.ulRestrictionFlags = 0;
    for (ULONG32 b : cBits) pc->m_sDeviceInfo.ulRestrictionFlags |= 1u << b;
  }

  CTestImageLoader m_cImages{true};
  CScriptedControlPlatform m_cControlPlatform;
  CKarvoControlPanel* m_pcPanel = nullptr;
};

}  // namespace vantor_test
