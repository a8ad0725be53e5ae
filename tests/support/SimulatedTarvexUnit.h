#pragma once
// A Tarvex unit (type 502) on the loopback network, on the simulated unit:
// it announces its type and MAC address, keeps a settings model of its own
// (current settings and header, 100 slots, calibration), answers the device
// information (132 bytes), the preset table, headers and sections of slots
// and of the current settings (140), the device options, the whole-channel
// blocks (392 bytes) of its sixteen outputs, and applies and answers what it
// is sent (settings sections and headers, the name, the channel names with
// the routing mode, the 64-byte link masks, store, recall, clear and names
// of slots, the input set-up, the lock code, the device options,
// calibration, and the single-object edits of gains, delays, filters,
// limiters and network crosspoints); on command it sends meters, channel
// blocks, single-object frames and its own preset events. The engine below
// it runs the firmware block exchange (100-102, then 108) and the
// acknowledgements; the faults are the simulated unit's (unit()).
#include <mutex>
#include <string>
#include <vector>

#include "Core/Devices/Tarvex/TarvexDeviceHelper.h"
#include "support/SimulatedDSPUnit.h"

namespace vantor_test {

struct STarvexUnitRecords {
  using TInfo = TarvexDeviceInfo;
  using THeader = TarvexDeviceMemoryInfo;
  static constexpr ULONG32 INFO_SIZE = 132;
  static constexpr ULONG32 HEADER_SIZE = 512;
  static constexpr ULONG32 CHANNELS = 16;
  static constexpr ULONG32 CAL_SIZE = 76;
  // SET_ROUTING_MODE carries one 32-bit mask per output.
  static constexpr ULONG32 LINK_MASK_BYTES = 4 * CHANNELS;
  static void vSetDeviceName(TInfo& s, const UCHAR* puc);
  static void vSetChannelNames(THeader& h, const UCHAR* puc);
  static void vSetLinkMasks(THeader& h, const UCHAR* puc);
  static void vSetPresetName(THeader& h, const UCHAR* puc, ULONG32 ulLength);  // at most 63 bytes
  static UCHAR& ucInputSetup(TInfo& s) { return s.ucAESSetup; }
};

struct STarvexUnitModel : TDSPUnitModel<CTarvexProcObjs, 100, STarvexUnitRecords> {
  using TDSPUnitModel::TDSPUnitModel;
  TarvexCalInfo sCalInfo;
  ULONG32 ulSettingsSent = 0;  // CURRENT_SETTINGS_SENT markers received
  ULONG32 ulCurrentSectionsAsked = 0;  // GET_CURRENT_SETTINGS_SECTION requests answered
};

enum : ULONG32 {
  TARVEX_UNIT_TYPE = 502,
  TARVEX_UNIT_METER_WORDS = 32,    // a meter frame without its error count (128 bytes)
  TARVEX_UNIT_FIRMWARE = 10203004  // 1.2.3.4
};

// Output o's whole-channel block (392 bytes) as the unit sends it.
std::string strTarvexChannelBlock(const CTarvexProcObjs& c, ULONG32 ulOutput);

// The Tarvex layer over the frame engine.
class CSimulatedTarvexUnit : public CUnitLayer {
 public:
  CSimulatedTarvexUnit(const std::string& strAddress, unsigned short usUnitPort, unsigned short usDiscoveryPort,
                       ULONG32 ulDeviceType, const std::vector<UCHAR>& cMAC);

  CSimulatedUnit& unit() { return m_cEngine.unit(); }
  CSimulatedDSPUnit& engine() { return m_cEngine; }
  ULONG32 ulDeviceType() const { return m_ulType; }

  // The model (a copy, with the firmware the engine received), and changes
  // to it made by the test.
  STarvexUnitModel sModel();
  template <class F>
  void vEdit(F fn) {
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    fn(m_sModel);
  }

  // --- sent on command to the peer that last spoke ---
  // Meter frame: the 32 level words all ulWord (128 bytes), and the message
  // error count after them in a 148-byte frame when asked.
  bool bSendMeters(ULONG32 ulWord, bool bWithErrorCount = false, ULONG32 ulErrors = 0);
  bool bSendDeviceInfo() { return m_cEngine.bSendDeviceInfo(); }
  // Output o's whole-channel block, or one object's frame, from the model.
  bool bSendChannelBlock(ULONG32 ulOutput);
  bool bSendObjectReport(ULONG32 ulOutput, ULONG32 ulObject, ULONG32 ulIndex = 0);
  // What the unit's front panel did: recalled, stored (from the model's
  // slot) or cleared a slot (0-99); a new crossover set-up (132).
  bool bSendRecall(ULONG32 ulSlot);
  bool bSendStored(ULONG32 ulSlot);
  bool bSendCleared(ULONG32 ulSlot);
  bool bSendNewCrossover() { return m_cEngine.bSendDeviceFrame(132, strWord(0)); }

  void vSetReplyFilter(CSimulatedDSPUnit::CReplyFilter fnFilter) { m_cEngine.vSetReplyFilter(std::move(fnFilter)); }

  // --- the layer (engine mutex held) ---
  bool bAnswer(const SUnitFrame& sFrame, std::vector<std::string>& cReplies) override;
  std::string strDeviceInfoPayload() override;

 private:
  bool bAnswerChannel(const SUnitFrame& sFrame, std::vector<std::string>& cReplies);
  void vRecall(ULONG32 ulSlot);

  ULONG32 m_ulType;
  std::vector<UCHAR> m_cMAC;
  STarvexUnitModel m_sModel;
  CSimulatedDSPUnit m_cEngine;  // last: it stops before the model goes
};

}  // namespace vantor_test
