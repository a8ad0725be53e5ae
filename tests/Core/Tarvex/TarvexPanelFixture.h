#pragma once
// A system object over the recording platform with one Tarvex device (type
// 502, offline) and its control panel; every picture the panel reads is a
// grey 40 x 20 square, the logos 120 x 60 (twice as wide as high).
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <mutex>

#include "Core/Controls/BrumoPresetControl.h"
#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/ComboBoxControl.h"
#include "Core/Controls/EQButtonControl.h"
#include "Core/Controls/EQTypeButtonControl.h"
#include "Core/Controls/FaderControl.h"
#include "Core/Controls/ImageControl.h"
#include "Core/Controls/KnobControl.h"
#include "Core/Controls/MeterControl.h"
#include "Core/Controls/PEQControl.h"
#include "Core/Controls/TextControl.h"
#include "Core/Controls/XoverTypeButtonControl.h"
#include "Core/Core.h"
#include "Core/Devices/Tarvex/TarvexControlPanel.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "support/RecordingPlatform.h"
#include "support/ScriptedControlPlatform.h"
#include "support/TestImages.h"
#include "support/XPPrinters.h"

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

class CTarvexPanelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    vAddTarvexPanelImages(m_cImages);
    vRegisterTarvexFamily();
    vRegisterTarvexControlPanel();
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pcDevice = pcAdd();
    m_pcPanel = pcPanel(m_pcDevice);
  }
  void TearDown() override {
    CTarvexControlPanel::fnChannelMenu() = nullptr;
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
    CTarvexDevice::sHooks() = CTarvexDevice::SHooks();
  }

  CTarvexDevice* pcAdd() {
    auto* pc = static_cast<CTarvexDevice*>(m_pcCore->pcCreateAndAddDevice(502, ""));
    EXPECT_TRUE(pc);
    m_cPlatform.ulDrain();
    return pc;
  }
  void vRemove(CTarvexDevice* pc) {
    m_pcCore->vDeleteDevice(pc->ulGetDeviceID(), false);
    CDevice::vDestroy(pc);
    m_cPlatform.ulDrain();
  }
  static CTarvexControlPanel* pcPanel(CTarvexDevice* pc) {
    auto* pcPanel = static_cast<CTarvexControlPanel*>(pc->pcGetControlPanel());
    if (pcPanel) pcPanel->m_bCacheBackground = false;
    return pcPanel;
  }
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

  CTestImageLoader m_cImages{true};
  CScriptedControlPlatform m_cControlPlatform;
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  CTarvexDevice* m_pcDevice = nullptr;
  CTarvexControlPanel* m_pcPanel = nullptr;
};

}  // namespace vantor_test
