#pragma once
// A Scarn unit on the loopback network, on the simulated unit: it announces
// its type and MAC address, keeps a settings model of its own (current
// settings and header, 50 slots, calibration), answers the device
// information (84 bytes), the preset table, headers and sections and the
// channel requests with reports built from that model, applies what it is
// sent (settings sections and headers, the name, channel names, links,
// sample rate, store, recall, clear and names of slots, every channel
// object's edit through the shared appliers, to the channels linked with
// the one addressed too), and on command sends meters and channel reports. The engine below it runs the
// firmware block exchange and the acknowledgements; the faults are the
// simulated unit's (unit()).
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Devices/Trelis/ScarnDeviceHelper.h"
#include "support/SimulatedDSPUnit.h"

namespace vantor_test {

// Scarn's records: 84-byte information, 168-byte headers with eight
// channel names and eight link bytes, slots 1-25 writable.
struct SScarnUnitRecords {
  using TInfo = ScarnDeviceInfo;
  using THeader = ScarnDeviceMemoryInfo;
  static constexpr ULONG32 INFO_SIZE = SCARN_DEVICE_INFO_SIZE;
  static constexpr ULONG32 HEADER_SIZE = SCARN_MEMORY_INFO_SIZE;
  static constexpr ULONG32 CHANNELS = SCARN_BLOCK_CHANNELS;
  static constexpr ULONG32 WRITABLE_PRESETS = SCARN_NUM_SAVED_PRESETS;
  static constexpr ULONG32 CHANNEL_NAMES_BYTES = sizeof(THeader::szChannelNames);  // no routing mode
  static constexpr ULONG32 CAL_SIZE = SCARN_CAL_INFO_SIZE;
  static void vSetDeviceName(TInfo& s, const UCHAR* puc) { std::memcpy(s.ucDeviceName, puc, SCARN_DEVICE_NAME_SIZE); }
  static void vSetChannelNames(THeader& h, const UCHAR* puc) { std::memcpy(h.szChannelNames, puc, CHANNEL_NAMES_BYTES); }
  static void vSetLinkMasks(THeader& h, const UCHAR* puc) { std::memcpy(h.ucLinks, puc, SCARN_NUM_LINK_BYTES); }
  static void vSetPresetName(THeader& h, const UCHAR* puc, ULONG32 ulLength);  // at most 43 bytes
  // The mark is 0-based, 255 for none.
  static void vClearCurrentPreset(TInfo& s, ULONG32 ulSlot) {
    if ((s.ucCurrentPreset & SCARN_CURRENT_PRESET_MASK) == ulSlot) s.ucCurrentPreset = SCARN_NO_CURRENT_PRESET;
  }
};
static_assert(SCARN_NUM_LINK_BYTES == SCARN_BLOCK_CHANNELS);

struct SScarnUnitModel : TDSPUnitModel<CScarnProcObjs, SCARN_MAX_NUM_PRESETS, SScarnUnitRecords> {
  ScarnCalInfo sCalInfo;
  ULONG32 ulSettingsSent = 0;  // CURRENT_SETTINGS_SENT markers received
  ULONG32 ulFlashes = 0;       // FLASH_ID received
  ULONG32 ulGainEdits = 0;     // channel gain edits received
};

enum : ULONG32 {
  SCARN_UNIT_METER_WORDS = 28,  // 4 per input, then 20
  SCARN_UNIT_FIRMWARE = 10100002  // 1.1.0.2
};

// The unit's channel reports (the answer to a channel's GET_DEVICE_INFO) of
// a two-input unit of reference levels lInputRef and lOutputRef: 264 bytes
// for input 0-1, 360 for output 0-3.
std::string strScarnInputReport(const CScarnProcObjs& c, ULONG32 ulInput, LONG32 lInputRef);
std::string strScarnOutputReport(const CScarnProcObjs& c, ULONG32 ulOutput, LONG32 lOutputRef);

class CSimulatedScarnUnit : public CUnitLayer {
 public:
  CSimulatedScarnUnit(const std::string& strAddress, unsigned short usUnitPort, unsigned short usDiscoveryPort,
                      ULONG32 ulDeviceType, const std::vector<UCHAR>& cMAC);

  CSimulatedUnit& unit() { return m_cEngine.unit(); }
  CSimulatedDSPUnit& engine() { return m_cEngine; }
  ULONG32 ulDeviceType() const { return m_ulType; }

  SScarnUnitModel sModel();
  template <class F>
  void vEdit(F fn) {
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    fn(m_sModel);
  }

  // --- sent on command to the peer that last spoke ---
  bool bSendMeters(ULONG32 ulWord) { return bSendMeterWords(std::vector<ULONG32>(SCARN_UNIT_METER_WORDS, ulWord)); }
  bool bSendMeterWords(const std::vector<ULONG32>& cWords) {
    return m_cEngine.bSendMeterWords(cWords, SCARN_UNIT_METER_WORDS);
  }
  bool bSendDeviceInfo() { return m_cEngine.bSendDeviceInfo(); }
  // The channel's report from the model (channels 0-1 inputs, 2-5 outputs).
  bool bSendChannelReport(ULONG32 ulChannel);

  void vSetReplyFilter(CSimulatedDSPUnit::CReplyFilter fnFilter) { m_cEngine.vSetReplyFilter(std::move(fnFilter)); }

  // --- the layer (engine mutex held) ---
  bool bAnswer(const SUnitFrame& sFrame, std::vector<std::string>& cReplies) override;
  std::string strDeviceInfoPayload() override { return strDSPDeviceInfoPayload(m_ulType, m_sModel); }

 private:
  std::string strReport(ULONG32 ulChannel) const;  // empty outside the unit
  bool bAnswerChannel(const SUnitFrame& sFrame, std::vector<std::string>& cReplies);
  // Whether channel b is linked with channel a by the current header's links.
  bool bLinked(ULONG32 a, ULONG32 b) const;

  ULONG32 m_ulType;
  ULONG32 m_ulChannels;
  std::vector<UCHAR> m_cMAC;
  SScarnUnitModel m_sModel;
  CSimulatedDSPUnit m_cEngine;  // last: it stops before the model goes
};

}  // namespace vantor_test
