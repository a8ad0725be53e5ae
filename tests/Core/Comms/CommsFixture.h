#pragma once
// A system object over the recording platform with the fake family, its
// communications pointed at loopback addresses and free ports, and every
// period shortened to a tenth.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "support/FakeFamily.h"
#include "support/RecordingPlatform.h"
#include "support/SimulatedUnit.h"

namespace vantor_test {

constexpr ULONG32 TEST_TIME_SCALE_PERCENT = 10;

// Gives the tests reach into the link state of a fake device.
class CLinkProbe : public CFakeDevice {
 public:
  using CFakeDevice::CFakeDevice;
  void vSetInFlight(CCommsMessage* pc) {
    delete m_pcCurrentMessage;
    m_pcCurrentMessage = pc;
  }
  void vSetLastACK(CCommsClock::time_point t) { m_tLastACK = t; }
  CCommsClock::time_point tGetLastACK() const { return m_tLastACK; }
  void vSetRetryCount(ULONG32 ul) { m_ulRetryCount = ul; }
};

inline CCommsMessage* pcMessage(LONG32 lChannel, LONG32 lSubIndex, ULONG32 ulID, ULONG32 ulValue,
                                bool bReply = true) {
  UCHAR auc[4];
  vXPPutULONG32(auc, ulValue);
  CCommsMessage* pc = new CCommsMessage();
  pc->vInit(lChannel, lSubIndex, ulID, 4, auc, bReply);
  return pc;
}

class CCommsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Ports where nobody listens until a unit takes its own (pcUnit).
    m_usUnitPort = usFreeUdpPort();
    m_usDiscoveryPort = usFreeUdpPort();
    m_usLocalPort = usFreeUdpPort();
    m_bUnitPorts = false;
    m_cPlatform.vClearMessages();  // a table test sets up again on the same platform
    m_cPlatform.m_sGoOnlineAnswer.ulResult = 1;
    m_cPlatform.m_sGoOnlineAnswer.ulSyncMode = 0;
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pcCore->vSetCommsSettings(cLoopbackSettings({}));
  }

  void TearDown() override {
    if (m_pcCore) {
      if (m_pcCore->bIsOnline()) m_pcCore->vSetOnline(false);
      m_cPlatform.ulDrain();
      m_pcCore.reset();
    }
    m_cPlatform.ulDrain();
  }

  // Loopback settings: the core binds 127.0.0.1 on a free port and sends
  // discovery to the units listed; the interface list covers 127.0.0.0/8.
  CCommsSettings cLoopbackSettings(const std::vector<std::string>& cUnits) {
    return cLoopbackCommsSettings(cUnits, m_usDiscoveryPort, m_usLocalPort, m_usUnitPort, TEST_TIME_SCALE_PERCENT);
  }

  // The first unit binds free ports on its own address and the core is
  // pointed at them (make units before going online); later units take the
  // same ports on their addresses.
  std::unique_ptr<CSimulatedUnit> pcUnit(const std::string& strAddress, ULONG32 ulType, UCHAR ucMACLast) {
    auto pc = std::make_unique<CSimulatedUnit>(strAddress, m_bUnitPorts ? m_usUnitPort : 0,
                                               m_bUnitPorts ? m_usDiscoveryPort : 0, ulType,
                                               std::vector<UCHAR>{0x00, 0x1B, 0x2C, 0x3D, 0x4E, ucMACLast});
    if (!m_bUnitPorts) vUseUnitPorts(*pc);
    return pc;
  }
  // Points the core at the free ports a unit bound itself (a port picked
  // beforehand could be taken by a test running beside this one).
  void vUseUnitPorts(const CSimulatedUnit& cUnit) {
    EXPECT_FALSE(m_pcCore->bIsOnline());
    m_bUnitPorts = true;
    m_usUnitPort = cUnit.usUnitPort();
    m_usDiscoveryPort = cUnit.usDiscoveryPort();
    CCommsSettings s = m_pcCore->cGetCommsSettings();
    s.usDevicePort = m_usUnitPort;
    s.usDiscoveryPort = m_usDiscoveryPort;
    m_pcCore->vSetCommsSettings(s);
  }
  static CXPMACAddress cMAC(UCHAR ucMACLast) { return CXPMACAddress(0x00, 0x1B, 0x2C, 0x3D, 0x4E, ucMACLast); }

  // Adds a fake device bound to a unit address and MAC (offline system).
  CFakeDevice* pcAddDevice(ULONG32 ulType, const std::string& strAddress, UCHAR ucMACLast) {
    CDevice* pc = m_pcCore->pcCreateAndAddDevice(ulType, strAddress);
    EXPECT_TRUE(pc);
    pc->vSetMACAddress(cMAC(ucMACLast));
    return static_cast<CFakeDevice*>(pc);
  }

  // The system saved (offline) and opened again: its only device as TDevice,
  // or null; a failed step fails the test.
  template <class TDevice>
  TDevice* pcSaveAndReopen(const char* pchFile) {
    const std::wstring strPath = m_cPlatform.cGetTempDir().wstrFile(pchFile);
    m_pcCore->vSetOnline(false);
    m_cPlatform.ulDrain();
    EXPECT_TRUE(m_pcCore->bSaveFile(strPath));
    EXPECT_TRUE(m_pcCore->bOpenFile(strPath));
    m_cPlatform.ulDrain();
    EXPECT_EQ(m_pcCore->ulGetNumDevices(), 1u);
    return m_pcCore->ulGetNumDevices() == 1 ? dynamic_cast<TDevice*>(m_pcCore->pcGetDevice(0)) : nullptr;
  }

  // Drains the main-thread queue until fn is true. The default is generous:
  // it costs nothing when fn holds, and a loaded machine is slow.
  bool bUntil(const std::function<bool()>& fn, int iMs = 20000) { return m_cPlatform.bDrainUntil(fn, iMs); }

  size_t ulPosted(ULONG32 ulCode, uintptr_t ulData) {
    size_t n = 0;
    for (const SCoreMessage& s : m_cPlatform.cMessages())
      if (s.ulCode == ulCode && s.ulData1 == ulData) ++n;
    return n;
  }

  CFakeFamilyRegistration m_cRegistration;
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  unsigned short m_usUnitPort = 0;
  unsigned short m_usDiscoveryPort = 0;
  unsigned short m_usLocalPort = 0;
  bool m_bUnitPorts = false;  // a unit has taken the unit and discovery ports
};

}  // namespace vantor_test
