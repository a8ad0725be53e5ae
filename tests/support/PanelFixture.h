#pragma once
// A system object over the recording platform with one offline device of a
// processor family (type ulFirstType) and its control panel, the family's
// test pictures loaded first. The panel draws its background layer
// directly, so that tests see the layer's own operations (the cache has a
// test of its own). With the control headers the panel tests read.
#include <gtest/gtest.h>

#include <memory>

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
#include "support/RecordingPlatform.h"
#include "support/ScriptedControlPlatform.h"
#include "support/TestImages.h"
#include "support/XPPrinters.h"

namespace vantor_test {

template <class TDevice, class TPanel, void (*pfnRegisterFamily)(), void (*pfnRegisterPanel)(),
          void (*pfnImages)(CTestImageLoader&), ULONG32 ulFirstType>
class CPanelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    pfnImages(m_cImages);
    pfnRegisterFamily();
    pfnRegisterPanel();
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pcDevice = pcAdd();
    m_pcPanel = pcPanel(m_pcDevice);
  }
  void TearDown() override {
    TPanel::fnChannelMenu() = nullptr;
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
    TDevice::sHooks() = typename TDevice::SHooks();
  }

  // A device of the type added to the system, its panel's first refresh
  // done.
  TDevice* pcAdd(ULONG32 ulType = ulFirstType) {
    auto* pc = static_cast<TDevice*>(m_pcCore->pcCreateAndAddDevice(ulType, ""));
    EXPECT_TRUE(pc);
    m_cPlatform.ulDrain();
    return pc;
  }
  void vRemove(TDevice* pc) {
    m_pcCore->vDeleteDevice(pc->ulGetDeviceID(), false);
    CDevice::vDestroy(pc);
    m_cPlatform.ulDrain();
  }
  // The device's panel, drawing its background layer directly; null when
  // it has none.
  static TPanel* pcPanel(TDevice* pc) {
    auto* pcPanel = static_cast<TPanel*>(pc->pcGetControlPanel());
    if (pcPanel) pcPanel->m_bCacheBackground = false;
    return pcPanel;
  }

  CTestImageLoader m_cImages{true};
  CScriptedControlPlatform m_cControlPlatform;
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  TDevice* m_pcDevice = nullptr;
  TPanel* m_pcPanel = nullptr;
};

}  // namespace vantor_test
