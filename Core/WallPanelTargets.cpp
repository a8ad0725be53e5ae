// The system object's lookups of wall-panel item targets by MAC address.
#include "Core/WallPanelTargets.h"

#include "Core/Core.h"
#include "Core/Devices/Device.h"

// The unit is looked up afresh on each call, so an address that matches no device gives an empty
// text.
std::string CCore::strGetPresetItemText(const CDevicePresetRecallInfo& cInfo, ULONG32 ulPresetIndex) {
  CDevice* pcDevice = pcFindDeviceByMAC(cInfo.m_cMACAddress);
  return pcDevice ? pcDevice->strGetPresetItemText(ulPresetIndex) : std::string();
}

// The device method takes the kind last, not first. All three words have the same type, so the
// compiler would not notice a swap.
std::string CCore::strGetGainItemText(const CXPMACAddress& cMAC, ULONG32 ulKind, ULONG32 ulChannel,
                                      ULONG32 ulMatrixInput) {
  CDevice* pcDevice = pcFindDeviceByMAC(cMAC);
  return pcDevice ? pcDevice->strGetGainItemText(ulChannel, ulMatrixInput, ulKind) : std::string();
}

// Reorders its arguments as strGetGainItemText does.
std::string CCore::strGetMuteItemText(const CXPMACAddress& cMAC, ULONG32 ulKind, ULONG32 ulChannel,
                                      ULONG32 ulMatrixInput) {
  CDevice* pcDevice = pcFindDeviceByMAC(cMAC);
  return pcDevice ? pcDevice->strGetMuteItemText(ulChannel, ulMatrixInput, ulKind) : std::string();
}
