#pragma once
// A Brumo unit on the loopback network, on the simulated unit: it announces
// its type and MAC address, keeps a settings model of its own (current
// settings and header, 100 slots, calibration), answers the device
// information, the preset table, headers and sections and the channel
// requests with reports built from that model, applies and answers what it
// is sent (settings sections, headers, the name, the channel names with the
// routing mode, the link masks, store, recall, clear, names and recall flags
// of slots, the AES set-up, the lock code and options, calibration, and
// single-object edits of every kind), and on command sends meters, channel
// and object reports and its own preset events. The engine below it runs
// the firmware block exchange and the acknowledgements; the faults are the
// simulated unit's (unit()).
#include <mutex>
#include <string>
#include <vector>

#include "Core/Devices/Brumo/BrumoDeviceHelper.h"
#include "support/SimulatedDSPUnit.h"

namespace vantor_test {

struct SBrumoUnitModel : TDSPUnitModel<CBrumoProcObjs, BRUMO_MAX_NUM_PRESETS> {
  BrumoCalInfo sCalInfo;
  ULONG32 ulSettingsSent = 0;  // CURRENT_SETTINGS_SENT markers received
};

enum : ULONG32 {
  BRUMO_UNIT_METER_WORDS = 36,  // a meter frame without its status word
  BRUMO_UNIT_FIRMWARE = 10200005  // 1.2.0.5: takes locked settings
};

// The unit's whole-channel reports (the answer to a channel's GET_DEVICE_INFO):
// 464 bytes for an input 0-3, 456 for an output 0-7.
std::string strBrumoInputReport(const CBrumoProcObjs& c, ULONG32 ulInput);
std::string strBrumoOutputReport(const CBrumoProcObjs& c, ULONG32 ulOutput);
// A single-object report of channel 0-11: object 0 gain, 2 delay, 3 filter
// (band or crossover filter by index), 4 limiter of an output; empty for any
// other object or an index the channel does not have.
std::string strBrumoObjectReport(const CBrumoProcObjs& c, ULONG32 ulChannel, ULONG32 ulObject, ULONG32 ulIndex);

// The Brumo layer over the frame engine.
class CSimulatedBrumoUnit : public CUnitLayer {
 public:
  CSimulatedBrumoUnit(const std::string& strAddress, unsigned short usUnitPort, unsigned short usDiscoveryPort,
                      ULONG32 ulDeviceType, const std::vector<UCHAR>& cMAC);

  CSimulatedUnit& unit() { return m_cEngine.unit(); }
  CSimulatedDSPUnit& engine() { return m_cEngine; }
  ULONG32 ulDeviceType() const { return m_ulType; }

  // The model (a copy, with the firmware the engine received), and changes
  // to it made by the test.
  SBrumoUnitModel sModel();
  template <class F>
  void vEdit(F fn) {
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    fn(m_sModel);
  }

  // --- sent on command to the peer that last spoke ---
  // Meter frame: the 36 words all ulWord, and the status word when asked.
  bool bSendMeters(ULONG32 ulWord, bool bWithStatus = false, ULONG32 ulStatus = 0);
  // One meter frame of the 36 words given (missing ones 0).
  bool bSendMeterWords(const std::vector<ULONG32>& cWords);
  bool bSendDeviceInfo() { return m_cEngine.bSendDeviceInfo(); }
  // The channel's whole-channel report, or one object's report, from the model.
  bool bSendChannelReport(ULONG32 ulChannel);
  bool bSendObjectReport(ULONG32 ulChannel, ULONG32 ulObject, ULONG32 ulIndex = 0);
  // What the unit's front panel did: recalled, stored (from the model's slot)
  // or cleared a slot (0-99).
  bool bSendRecall(ULONG32 ulSlot);
  bool bSendStored(ULONG32 ulSlot);
  bool bSendCleared(ULONG32 ulSlot);

  void vSetReplyFilter(CSimulatedDSPUnit::CReplyFilter fnFilter) { m_cEngine.vSetReplyFilter(std::move(fnFilter)); }

  // --- the layer (engine mutex held) ---
  bool bAnswer(const SUnitFrame& sFrame, std::vector<std::string>& cReplies) override;
  std::string strDeviceInfoPayload() override;

 private:
  bool bAnswerChannel(const SUnitFrame& sFrame, std::vector<std::string>& cReplies);

  ULONG32 m_ulType;
  std::vector<UCHAR> m_cMAC;
  SBrumoUnitModel m_sModel;
  CSimulatedDSPUnit m_cEngine;  // last: it stops before the model goes
};

}  // namespace vantor_test
