#pragma once
// A system object over the recording platform with one Tarvex device in it
// (offline, with a stub panel whose view and open state a test sets). The
// device records the writes the routing makes into it, with the send flag
// and m_bIgnorePresetModified as they stood, so what a frame posts can be
// checked whatever the parameter code does with it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "support/DeviceFrames.h"
#include "support/RecordTestHelpers.h"
#include "support/RecordingPlatform.h"
#include "support/SimulatedUnit.h"
#include "support/TestSupport.h"

namespace vantor_test {

class CRecordingTarvex : public CTarvexDevice {
 public:
  using CTarvexDevice::CTarvexDevice;
  struct SWrite {
    CParam cParam;
    bool bSend;
    bool bIgnoring;  // m_bIgnorePresetModified during the write
  };
  void vSetParameter(CParam* pcParam, bool bSend, bool) override {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_cWrites.push_back({*pcParam, bSend, m_bIgnorePresetModified});
  }
  // Never equal to a reported value: every write reaches vSetParameter.
  CParam cGetParameter(CParamRef cRef) override { return CParam(cRef, 0xDEADBEEF, PARAM_MULTI); }
  std::vector<CParam> cWritten() const {
    std::vector<CParam> c;
    for (const SWrite& w : m_cWrites) c.push_back(w.cParam);
    return c;
  }
  std::vector<SWrite> m_cWrites;
};

// A panel with a view and nothing else.
struct CTarvexStubPanel : CDevicePanelBase {
  CXPString strGetPanelName() override { return CXPString("Stub Panel"); }
  void vRefreshFromDevice() override { ++ulRefreshes; }
  void vRecomputeFamilyGraphs(ULONG32) override { ++ulGraphRecomputes; }
  ULONG32 ulRefreshes = 0;
  ULONG32 ulGraphRecomputes = 0;
};

class CTarvexRepliesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_sSavedHooks = CTarvexDevice::sHooks();
    vRegisterTarvexFamily();
    CDeviceFactory::cInstance().vRegister(
        TARVEX_DEVICE_TYPE, DEVICE_FAMILY_TARVEX,
        [](CCore* pcCore, ULONG32 ulType, ULONG32 ulID, const std::string& strName, const CXPMACAddress& cMAC) {
          return new CRecordingTarvex(pcCore, ulType, ulID, strName, cMAC);
        });
    CTarvexDevice::sHooks().fnMakePanel = [](CTarvexDevice*, CCore*) -> CDevicePanelBase* {
      return new CTarvexStubPanel;
    };
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pcDevice = dynamic_cast<CRecordingTarvex*>(m_pcCore->pcCreateAndAddDevice(TARVEX_DEVICE_TYPE, ""));
    ASSERT_TRUE(m_pcDevice);
    m_pcDevice->vSetMACAddress(CXPMACAddress(0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x09));
    m_pcPanel = static_cast<CTarvexStubPanel*>(m_pcDevice->m_pcControlPanel);
    ASSERT_TRUE(m_pcPanel);
    m_cPlatform.ulDrain();
    m_cPlatform.vClearMessages();
    m_pcPanel->ulRefreshes = 0;
  }
  void TearDown() override {
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
    CTarvexDevice::sHooks() = m_sSavedHooks;
    vRegisterTarvexFamily();
  }

 public:
  void vDeviceFrame(ULONG32 ulID, const std::string& strPayload) {
    vDeliverDeviceFrame(*m_pcDevice, m_cPlatform, ulID, strPayload);
  }
  bool bChannelFrame(LONG32 lChannel, LONG32 lSubIndex, ULONG32 ulID, const std::string& strPayload) {
    return bDeliverChannelFrame(*m_pcDevice, m_cPlatform, lChannel, lSubIndex, ulID, strPayload);
  }
  std::vector<ULONG32> cQueueIDs() { return cQueuedIDs(*m_pcDevice); }
  const CCommsMessage* pcQueued(size_t ulIndex) { return pcQueuedMessage(*m_pcDevice, ulIndex); }
  ULONG32 ulQueuedWord(size_t ulIndex, size_t ulOffset) { return ulQueuedPayloadWord(*m_pcDevice, ulIndex, ulOffset); }
  // The panel open (or not) on a view.
  void vShowView(bool bOpen, ULONG32 ulView) {
    m_pcPanel->vSetOpen(bOpen);
    m_pcPanel->m_ulActivePage = ulView;
  }
  // The whole model as the system file keeps it, with the used bytes and the
  // error count the file leaves out.
  std::string strModel() {
    return strStoreOf(*m_pcDevice) + std::string(reinterpret_cast<const char*>(m_pcDevice->m_ucPresetUsed), 100) +
           strWord(m_pcDevice->m_ulMessageErrorCount);
  }
  ULONG32 ulID() const { return m_pcDevice->ulGetDeviceID(); }

  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  CRecordingTarvex* m_pcDevice = nullptr;
  CTarvexStubPanel* m_pcPanel = nullptr;
  CTarvexDevice::SHooks m_sSavedHooks;
};

// With VANTOR_FUZZ_SEEDS naming a folder, a frame of a case table is kept
// there as a seed of the family's frame fuzz target (device selector byte,
// then the datagram), named after the case.
inline void vKeepFuzzSeed(const std::string& strCase, LONG32 lChannel, LONG32 lSubIndex, ULONG32 ulID,
                          const std::string& strPayload) {
  const char* pchDir = std::getenv("VANTOR_FUZZ_SEEDS");
  if (!pchDir || !*pchDir) return;
  std::string strName;
  for (char ch : strCase) strName += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  std::ofstream(std::string(pchDir) + "/" + strName, std::ios::binary)
      << '\0' << strFrame(lChannel, lSubIndex, ulID, strPayload);
}

inline std::string strWords(std::initializer_list<ULONG32> c) {
  std::string str;
  for (ULONG32 ul : c) str += strWord(ul);
  return str;
}

}  // namespace vantor_test
