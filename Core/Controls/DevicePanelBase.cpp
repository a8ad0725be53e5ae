#include "Core/Controls/DevicePanelBase.h"

#include "Core/Core.h"
#include "Core/Devices/Device.h"

void CDevicePanelBase::vLayOut() {
  CXPRect rc(0, 0, m_cClientSize.cx, m_cClientSize.cy);
  rc.vNormalise();
  vOnSize(rc);
}

CDevicePanelBase* CDevicePanelBase::pcPanelOf(CDevice* pcDevice) {
  return pcDevice ? dynamic_cast<CDevicePanelBase*>(pcDevice->pcGetControlPanel()) : nullptr;
}

void CDevicePanelBase::vPostPanelWork(CDevice* pcDevice, ULONG32 ulRedrawCode) {
  if (!pcDevice || !pcDevice->pcGetControlPanel()) return;
  CCore* pcCore = pcDevice->pcGetCore();
  pcCore->vPostToMainThread([pcCore, pcDevice, ulRedrawCode]() {
    if (!pcCore->bContainsDevice(pcDevice)) return;
    if (CDevicePanelBase* pcPanel = pcPanelOf(pcDevice)) pcPanel->vRefreshFromDevice();
    pcCore->vPostUIMessage(ulRedrawCode, reinterpret_cast<uintptr_t>(pcDevice->pcGetControlPanel()));
  });
}
