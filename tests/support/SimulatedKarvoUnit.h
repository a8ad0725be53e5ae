#pragma once
// A Karvo unit on the loopback network, on the simulated unit: it announces
// its type and MAC address, keeps a settings model of its own, answers the
// device information, preset status, header and data requests and the
// channel requests with reports built from that model, applies and answers
// what it is sent (settings sections, headers, the name, single-object
// edits, the channel names with the routing mode, the link bytes, the
// sample rate), runs the firmware block exchange, and on command sends
// meters, recalls and its gain and mute reports. The engine below it runs the firmware exchange and the
// acknowledgements; the faults are the simulated unit's (unit()).
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Devices/Trelis/KarvoDeviceHelper.h"
#include "support/SimulatedDSPUnit.h"

namespace vantor_test {

using SKarvoUnitModel = TDSPUnitModel<CKarvoProcObjs, KARVO_MAX_NUM_PRESETS>;

// Report layouts of the unit (with four inputs).
std::string strKarvoInputReport(const CKarvoProcObjs& c, ULONG32 ulInput, LONG32 lCompressorRef);
std::string strKarvoOutputReport(const CKarvoProcObjs& c, ULONG32 ulOutput, LONG32 lCompressorRef,
                                 LONG32 lLimiterRef);

// A unit dressed for pictures: channel and preset names, a muted input, a
// few gains, one path per output, two used presets.
void vKarvoDemoSettings(SKarvoUnitModel& m);
// The demo unit's meter words at a moment t (seconds): levels that wander
// between -40 and 0 dB, a little limiting on outputs 3 and 6.
std::vector<ULONG32> cKarvoDemoMeterWords(double t);

// The Karvo layer over the frame engine: the records, the settings model and
// the answers that are the family's own.
class CSimulatedKarvoUnit : public CUnitLayer {
 public:
  CSimulatedKarvoUnit(const std::string& strAddress, unsigned short usUnitPort, unsigned short usDiscoveryPort,
                      ULONG32 ulDeviceType, const std::vector<UCHAR>& cMAC);

  CSimulatedUnit& unit() { return m_cEngine.unit(); }
  CSimulatedDSPUnit& engine() { return m_cEngine; }

  // The model (a copy, with the firmware the engine received), and changes
  // to it made by the test.
  SKarvoUnitModel sModel();
  template <class F>
  void vEdit(F fn) {
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    fn(m_sModel);
  }

  // --- sent on command to the peer that last spoke ---
  // Meter frame: every word w (192 bytes; with the error count when set).
  bool bSendMeters(ULONG32 ulWord, bool bWithErrorCount = false, ULONG32 ulErrors = 0);
  // One meter frame with each of the 48 words given (missing ones 0).
  bool bSendMeterWords(const std::vector<ULONG32>& cWords);
  bool bSendRecall(ULONG32 ulSlot);
  // The device information (104) as the unit answers it.
  bool bSendDeviceInfo() { return m_cEngine.bSendDeviceInfo(); }
  bool bSendGains();
  bool bSendMutes();

  ULONG32 ulDeviceType() const { return m_ulType; }

  // A broken unit: the engine's reply filter.
  void vSetReplyFilter(CSimulatedDSPUnit::CReplyFilter fnFilter) { m_cEngine.vSetReplyFilter(std::move(fnFilter)); }

  // --- the layer (engine mutex held) ---
  bool bAnswer(const SUnitFrame& sFrame, std::vector<std::string>& cReplies) override;
  std::string strDeviceInfoPayload() override;

 private:
  ULONG32 m_ulType;
  std::vector<UCHAR> m_cMAC;
  LONG32 m_lCompressorRef;
  LONG32 m_lLimiterRef;
  SKarvoUnitModel m_sModel;
  CSimulatedDSPUnit m_cEngine;  // last: it stops before the model goes
};

}  // namespace vantor_test
