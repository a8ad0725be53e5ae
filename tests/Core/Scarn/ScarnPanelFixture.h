/*
 * Builds a live device and panel before each test and takes them down afterwards, so tests can
 * read the panel's controls and the device's fields directly. Setup runs from pictures to
 * registration, core, device and panel, each step using the ones before it. Tests needing another
 * unit type go through the same add-and-open path as the default one.
 */
#pragma once
// A system object over the recording platform with one Scarn device of type
// 223 (two inputs, four outputs, offline) and its real control panel; every
// picture a grey square of 16 x 16 unless sized here.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/ComboBoxControl.h"
#include "Core/Controls/CompGraphControl.h"
#include "Core/Controls/DEQControl.h"
#include "Core/Controls/EQButtonControl.h"
#include "Core/Controls/EQTypeButtonControl.h"
#include "Core/Controls/FaderControl.h"
#include "Core/Controls/ImageControl.h"
#include "Core/Controls/KnobControl.h"
#include "Core/Controls/MeterControl.h"
#include "Core/Controls/PEQControl.h"
#include "Core/Controls/ScarnPresetControl.h"
#include "Core/Controls/TextControl.h"
#include "Core/Controls/XoverTypeButtonControl.h"
#include "Core/Core.h"
#include "Core/Devices/Trelis/ScarnControlPanel.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "support/RecordingPlatform.h"
#include "support/ScriptedControlPlatform.h"
#include "support/TestImages.h"

namespace vantor_test {

class CScarnPanelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // A derived fixture that needs other picture sizes adds them before calling this SetUp, since
    // the panel is created at its end.
    m_cImages.vAddNamed("FaderKnobBlue", cMakeSolidPixels(24, 40, 0xFF808080u));
    m_cImages.vAddNamed("FaderKnobRed", cMakeSolidPixels(24, 40, 0xFF808080u));
    m_cImages.vAddNamed("ScarnLogoTrelis", cMakeSolidPixels(400, 120, 0xFF808080u));
    m_cImages.vAddNamed("FileOpenIcon", cMakeSolidPixels(32, 30, 0xFF808080u));
    m_cImages.vAddNamed("FileSaveIcon", cMakeSolidPixels(30, 32, 0xFF808080u));
    // The hooks are static and shared by all devices, so a copy is kept here and TearDown puts it
    // back; otherwise one test's hooks would leak into the next.
    m_sSavedHooks = CScarnDevice::sHooks();
    vRegisterScarnFamily();
    vRegisterScarnControlPanel();
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pcDevice = pcAdd(223);
    m_pcPanel = pcPanel(m_pcDevice);
  }
  void TearDown() override {
    // Drained on both sides of the reset: first while the core still exists, then for whatever its
    // destruction queued.
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
    CScarnDevice::sHooks() = m_sSavedHooks;
  }

  // The cast is unchecked, so ulType must be a Scarn type.
  CScarnDevice* pcAdd(ULONG32 ulType) {
    auto* pc = static_cast<CScarnDevice*>(m_pcCore->pcCreateAndAddDevice(ulType, ""));
    EXPECT_TRUE(pc);
    m_cPlatform.ulDrain();
    return pc;
  }
  // Leaves m_pcDevice and m_pcPanel as they were, so neither may be used after removing the
  // fixture's own device.
  void vRemove(CScarnDevice* pc) {
    m_pcCore->vDeleteDevice(pc->ulGetDeviceID(), false);
    CDevice::vDestroy(pc);
    m_cPlatform.ulDrain();
  }
  static CScarnControlPanel* pcPanel(CScarnDevice* pc) {
    auto* pcPanel = static_cast<CScarnControlPanel*>(pc->pcGetControlPanel());
    if (pcPanel) pcPanel->m_bCacheBackground = false;
    return pcPanel;
  }
  CScarnControlPanel* pcAddPanel(ULONG32 ulType) { return pcPanel(pcAdd(ulType)); }
  // Writes the field under the device's mutex without telling the panel, which takes the new rate
  // at its next vRefreshFromDevice.
  static void vSetRate(CScarnDevice* pc, ULONG32 ulRate) {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    pc->m_sDeviceInfo.ulSampleRate = ulRate;
  }

  CTestImageLoader m_cImages{true};
  CScriptedControlPlatform m_cControlPlatform;
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  CScarnDevice* m_pcDevice = nullptr;
  CScarnControlPanel* m_pcPanel = nullptr;
  CScarnDevice::SHooks m_sSavedHooks;
};

}  // namespace vantor_test
