#pragma once
// A system object over the recording platform with one fake device and a
// panel of the test's kind, for tests of controls and panels.
#include <memory>

#include "Core/Controls/BaseControlPanel.h"
#include "Core/Core.h"
#include "support/FakeFamily.h"
#include "support/RecordingPlatform.h"

namespace vantor_test {

template <class TPanel>
class TControlRig {
 protected:
  void vMakeRig() {
    m_pcCore = std::make_unique<CCore>(&m_cPlatform, nullptr);
    CDevice* pc = m_pcCore->pcCreateDevice(FAKE_TYPE_A, 0, "");
    m_pcCore->vAddDevice(pc, 0, false);
    m_pcDevice = static_cast<CFakeDevice*>(pc);
    m_pcPanel = std::make_unique<TPanel>(m_pcCore.get());
  }
  // The panel (and its controls) go before the system object.
  void vFreeRig() {
    m_pcPanel.reset();
    m_pcCore.reset();
  }
  CParamRef cRef(ULONG32 ulChannel, ULONG32 ulObject, ULONG32 ulParameter, ULONG32 ulIndex = 0,
                 ULONG32 ulSub = 0) const {
    return CParamRef(m_pcDevice->ulGetDeviceID(), ulChannel, ulObject, ulParameter, ulIndex, ulSub);
  }
  // Appends a control the panel then owns, to the focus list too when asked.
  template <class T>
  T* pcAdd(T* pc, bool bFocus = false) {
    m_pcPanel->m_cControls.push_back(pc);
    if (bFocus) m_pcPanel->m_cFocusControls.push_back(pc);
    return pc;
  }

  CFakeFamilyRegistration m_cFamily;
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  CFakeDevice* m_pcDevice = nullptr;
  std::unique_ptr<TPanel> m_pcPanel;
};

}  // namespace vantor_test
