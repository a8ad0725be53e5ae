#pragma once
// A second processor family for tests, written the way a new family is: only
// its own records and messages over the device base and the simulated-unit
// engine. A unit has two inputs and two outputs, each with a gain and a mute.
//
// Its messages: the device information (104 at device level: type word,
// firmware version, 16-byte name), a channel report (104 on a channel,
// sub-index -1: the 14-byte gain block of the shared report layout), a gain
// edit (FAKE_PROCESSOR_SET_GAIN on a channel, sub-index 0: gain word and flag
// byte; the unit acknowledges it), meters (one level word per channel) and
// the shared firmware upload.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Devices/Device.h"
#include "support/SimulatedDSPUnit.h"

namespace vantor_test {

enum : ULONG32 {
  FAKE_PROCESSOR_TYPE = 905,
  FAKE_PROCESSOR_FAMILY = 5,
  FAKE_PROCESSOR_CHANNELS = 4,  // inputs 0-1, outputs 2-3
  FAKE_PROCESSOR_SET_GAIN = 200,
  FAKE_PROCESSOR_NAME_SIZE = 16
};

class CFakeProcessor : public CDSPDevice {
 public:
  CFakeProcessor(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
                 const CXPMACAddress& cMACAddress);

  ULONG32 ulGetNumChannels() override { return FAKE_PROCESSOR_CHANNELS; }
  ULONG32 ulGetNumInputChannels() override { return 2; }
  ULONG32 ulGetNumOutputChannels() override { return 2; }
  ULONG32 ulGetDeviceFamily() override { return FAKE_PROCESSOR_FAMILY; }
  ULONG32 ulGetFirmwareVersion() override;
  void vSetParameter(CParam* pcParam, bool bSend, bool bKeep) override;
  CParam cGetParameter(CParamRef cParamRef) override;
  void vSynchroniseSettings(ULONG32 ulMode) override;
  bool bHandleChannelMessage(CCommsMessage* pcMessage) override;
  void vHandleDeviceMessage(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc) override;
  std::function<void(ULONG32)> fnFirmwareProgress() override;

  // The model (m_cMutex guards it once the device may be online).
  LONG32 m_alGain[FAKE_PROCESSOR_CHANNELS] = {};
  bool m_abMute[FAKE_PROCESSOR_CHANNELS] = {};
  ULONG32 m_ulFirmwareVersion = 0;
  // The last upload progress the sheet was given (it outlives the device).
  std::shared_ptr<std::atomic<ULONG32>> m_pulFirmwareProgress = std::make_shared<std::atomic<ULONG32>>(0);
};

// Registers the family's type code for the life of the object.
class CFakeProcessorRegistration {
 public:
  CFakeProcessorRegistration();
  ~CFakeProcessorRegistration();
};

// The family's simulated unit: its settings model and the layer over the
// engine that answers the family's own frames.
struct SFakeProcessorModel {
  LONG32 alGain[FAKE_PROCESSOR_CHANNELS] = {};
  UCHAR aucFlags[FAKE_PROCESSOR_CHANNELS] = {};
  ULONG32 ulFirmwareVersion = 10203004;
  std::string strName = "Fake Unit";
};

class CSimulatedFakeProcessor : public CUnitLayer {
 public:
  CSimulatedFakeProcessor(const std::string& strAddress, unsigned short usUnitPort, unsigned short usDiscoveryPort,
                          ULONG32 ulDeviceType, const std::vector<UCHAR>& cMAC);
  CSimulatedUnit& unit() { return m_cEngine.unit(); }
  CSimulatedDSPUnit& engine() { return m_cEngine; }
  SFakeProcessorModel sModel();
  template <class F>
  void vEdit(F fn) {
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    fn(m_sModel);
  }

  bool bAnswer(const SUnitFrame& sFrame, std::vector<std::string>& cReplies) override;
  std::string strDeviceInfoPayload() override;

 private:
  SFakeProcessorModel m_sModel;
  CSimulatedDSPUnit m_cEngine;  // last: stops before the model goes
};

}  // namespace vantor_test
