#pragma once
// What a wall-panel item acts on. Targets name the unit by MAC address, not
// by device id, so they stay valid across system files and rediscovery.
// Plain values: every field zero after construction.
#include "Core/XPMACAddress.h"
#include "Core/XPTypes.h"

// Kind word of the gain and routing targets.
enum : ULONG32 {
  WALL_TARGET_CHANNEL = 0,  // a channel gain or mute
  WALL_TARGET_MATRIX = 1,   // a (local) matrix crosspoint gain or mute
  WALL_TARGET_NETWORK_MATRIX = 12  // a network-matrix crosspoint (Corvel)
};

// Selector of CDevice::vGetGainItems.
enum : ULONG32 {
  WALL_GAIN_ITEMS_ALL = 0,
  WALL_GAIN_ITEMS_CHANNELS = 1,
  WALL_GAIN_ITEMS_MATRIX = 2
};

class CDevicePresetRecallInfo {
 public:
  CDevicePresetRecallInfo() = default;
  CDevicePresetRecallInfo(const CXPMACAddress& cMAC, ULONG32 ulPresetIndex)
      : m_cMACAddress(cMAC), m_ulPresetIndex(ulPresetIndex) {}

  bool operator==(const CDevicePresetRecallInfo& c) const {
    return m_cMACAddress == c.m_cMACAddress && m_ulPresetIndex == c.m_ulPresetIndex;
  }

  CXPMACAddress m_cMACAddress;
  ULONG32 m_ulPresetIndex = 0;  // from 0
};

class CDeviceGainChangeInfo {
 public:
  CDeviceGainChangeInfo() = default;
  CDeviceGainChangeInfo(const CXPMACAddress& cMAC, ULONG32 ulDeviceType, ULONG32 ulKind, ULONG32 ulChannel,
                        ULONG32 ulMatrixInput, LONG32 lGain)
      : m_cMACAddress(cMAC),
        m_ulDeviceType(ulDeviceType),
        m_ulKind(ulKind),
        m_ulChannel(ulChannel),
        m_ulMatrixInput(ulMatrixInput),
        m_lGain(lGain) {}

  bool operator==(const CDeviceGainChangeInfo& c) const {
    return m_cMACAddress == c.m_cMACAddress && m_ulDeviceType == c.m_ulDeviceType && m_ulKind == c.m_ulKind &&
           m_ulChannel == c.m_ulChannel && m_ulMatrixInput == c.m_ulMatrixInput && m_lGain == c.m_lGain;
  }

  CXPMACAddress m_cMACAddress;
  ULONG32 m_ulDeviceType = 0;
  ULONG32 m_ulKind = 0;         // WALL_TARGET_CHANNEL, _MATRIX or _NETWORK_MATRIX
  ULONG32 m_ulChannel = 0;      // inputs first, then outputs; the output of a crosspoint
  ULONG32 m_ulMatrixInput = 0;  // the input of a crosspoint, else 0
  LONG32 m_lGain = 0;           // 1/100 dB
};

class CDeviceRoutingChangeInfo {
 public:
  CDeviceRoutingChangeInfo() = default;
  CDeviceRoutingChangeInfo(const CXPMACAddress& cMAC, ULONG32 ulDeviceType, ULONG32 ulKind, ULONG32 ulChannel,
                           ULONG32 ulMatrixInput, ULONG32 ulState)
      : m_cMACAddress(cMAC),
        m_ulDeviceType(ulDeviceType),
        m_ulKind(ulKind),
        m_ulChannel(ulChannel),
        m_ulMatrixInput(ulMatrixInput),
        m_ulState(ulState) {}

  bool operator==(const CDeviceRoutingChangeInfo& c) const {
    return m_cMACAddress == c.m_cMACAddress && m_ulDeviceType == c.m_ulDeviceType && m_ulKind == c.m_ulKind &&
           m_ulChannel == c.m_ulChannel && m_ulMatrixInput == c.m_ulMatrixInput && m_ulState == c.m_ulState;
  }

  CXPMACAddress m_cMACAddress;
  ULONG32 m_ulDeviceType = 0;
  ULONG32 m_ulKind = 0;         // WALL_TARGET_CHANNEL, _MATRIX or _NETWORK_MATRIX
  ULONG32 m_ulChannel = 0;
  ULONG32 m_ulMatrixInput = 0;
  ULONG32 m_ulState = 0;        // the mute state the item sets
};
