#pragma once
// A Corvel unit on the loopback network, on the simulated unit: it announces
// its type and MAC address, keeps a settings model of its own (current
// settings and header, 100 slots, calibration), answers the device
// information (132 bytes), the preset table, headers and sections (slots and
// the current settings), the channel requests with 304- and 520-byte
// reports built from that model, the device options, and applies and
// answers what it is sent (settings sections, headers, the name, the channel
// names with the routing mode, the link masks, store, recall, clear, names
// and recall flags of slots, the input set-up, the lock code and options,
// the device options, calibration, and single-object edits of every kind,
// both matrices included); on command it sends meters, channel reports and
// its own preset events. The engine below it runs the firmware block
// exchange and the acknowledgements; the faults are the simulated unit's
// (unit()).
#include <mutex>
#include <string>
#include <vector>

#include "Core/Devices/Corvel/CorvelDeviceHelper.h"
#include "support/SimulatedDSPUnit.h"

namespace vantor_test {

struct SCorvelUnitRecords {
  using TInfo = CorvelDeviceInfo;
  using THeader = CorvelDeviceMemoryInfo;
  static constexpr ULONG32 INFO_SIZE = CORVEL_DEVICE_INFO_SIZE;
  static constexpr ULONG32 HEADER_SIZE = CORVEL_MEMORY_INFO_SIZE;
  static constexpr ULONG32 CHANNELS = CORVEL_NUM_CHANNELS;
  static void vSetDeviceName(TInfo& s, const UCHAR* puc);
  static void vSetChannelNames(THeader& h, const UCHAR* puc);
  static void vSetLinkMasks(THeader& h, const UCHAR* puc);
  static void vSetPresetName(THeader& h, const UCHAR* puc, ULONG32 ulLength);  // at most 63 bytes
  static UCHAR& ucInputSetup(TInfo& s) { return s.ucInputSetup; }
  static constexpr ULONG32 CAL_SIZE = CORVEL_CAL_INFO_SIZE;
};

struct SCorvelUnitModel : TDSPUnitModel<CCorvelProcObjs, CORVEL_MAX_NUM_PRESETS, SCorvelUnitRecords> {
  using TDSPUnitModel::TDSPUnitModel;
  CorvelCalInfo sCalInfo;
  ULONG32 ulSettingsSent = 0;  // CURRENT_SETTINGS_SENT markers received
};

enum : ULONG32 {
  CORVEL_UNIT_METER_WORDS = 48,  // a meter frame without its error count (192 bytes)
  CORVEL_UNIT_FIRMWARE = 10002005  // 1.0.2.5: answers the device options
};

// The unit's whole-channel reports (the answer to a channel's
// GET_DEVICE_INFO): 304 bytes for an input 0-7, 520 for an output 0-7.
std::string strCorvelInputReport(const CCorvelProcObjs& c, ULONG32 ulInput);
std::string strCorvelOutputReport(const CCorvelProcObjs& c, ULONG32 ulOutput);

// The Corvel layer over the frame engine.
class CSimulatedCorvelUnit : public CUnitLayer {
 public:
  CSimulatedCorvelUnit(const std::string& strAddress, unsigned short usUnitPort, unsigned short usDiscoveryPort,
                       ULONG32 ulDeviceType, const std::vector<UCHAR>& cMAC);

  CSimulatedUnit& unit() { return m_cEngine.unit(); }
  CSimulatedDSPUnit& engine() { return m_cEngine; }
  ULONG32 ulDeviceType() const { return m_ulType; }

  // The model (a copy, with the firmware the engine received), and changes
  // to it made by the test.
  SCorvelUnitModel sModel();
  template <class F>
  void vEdit(F fn) {
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    fn(m_sModel);
  }

  // --- sent on command to the peer that last spoke ---
  // Meter frame: the 48 level words all ulWord (192 bytes), and the message
  // error count after them when asked (196 bytes).
  bool bSendMeters(ULONG32 ulWord, bool bWithErrorCount = false, ULONG32 ulErrors = 0);
  // One meter frame of the 48 words given (missing ones 0).
  bool bSendMeterWords(const std::vector<ULONG32>& cWords);
  bool bSendDeviceInfo() { return m_cEngine.bSendDeviceInfo(); }
  // The channel's whole-channel report (0-15), or one object's frame, from the model.
  bool bSendChannelReport(ULONG32 ulChannel);
  bool bSendObjectReport(ULONG32 ulChannel, ULONG32 ulObject, ULONG32 ulIndex = 0);
  // The device options (141) as the unit answers them.
  bool bSendDeviceOptions();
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
  SCorvelUnitModel m_sModel;
  CSimulatedDSPUnit m_cEngine;  // last: it stops before the model goes
};

}  // namespace vantor_test
