#pragma once
// The frame engine under every family's simulated unit. A family's layer
// holds its own records and settings model and answers what is its own
// (settings sections, headers, channel reports, single-object edits); the
// engine answers the device information (discovery and 104), runs the
// firmware block exchange (100-102, then 108), acknowledges everything
// else, passes every answer through a test's reply filter, and on command
// sends meters, reports and other device-level frames to the peer. The
// faults are the simulated unit's (unit()).
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Devices/DSPDeviceRecords.h"
#include "Core/ProcObjs/CompressorObj.h"
#include "Core/ProcObjs/DEQObj.h"
#include "Core/ProcObjs/FilterObj.h"
#include "Core/ProcObjs/GainObj.h"
#include "Core/ProcObjs/LimiterObj.h"
#include "support/SimulatedUnit.h"

namespace vantor_test {

// What a family writes for its simulated unit. Every call runs with the
// engine's mutex held (the unit's thread for frames), which also guards the
// layer's model.
class CUnitLayer {
 public:
  virtual ~CUnitLayer() = default;
  // Answers a frame that is the family's own (appending the replies; none
  // is an unanswered frame) and returns true; false leaves it to the engine.
  virtual bool bAnswer(const SUnitFrame& sFrame, std::vector<std::string>& cReplies) = 0;
  // The payload of the device information (discovery reply and 104).
  virtual std::string strDeviceInfoPayload() = 0;
};

class CSimulatedDSPUnit {
 public:
  // The layer outlives the engine (a family's unit declares the engine after
  // its model, so the engine stops first).
  CSimulatedDSPUnit(const std::string& strAddress, unsigned short usUnitPort, unsigned short usDiscoveryPort,
                    ULONG32 ulDeviceType, const std::vector<UCHAR>& cMAC, CUnitLayer& cLayer);

  CSimulatedUnit& unit() { return *m_pcUnit; }
  ULONG32 ulDeviceType() const { return m_ulType; }
  const std::vector<UCHAR>& cMAC() const { return m_cMAC; }
  std::mutex& cMutex() { return m_cMutex; }
  // The discovery reply again, after the layer's device information changed.
  void vRefreshDiscoveryPayload();

  // The firmware the unit received (the blocks in order) and whether the
  // reboot (108) arrived.
  std::string strFirmware();
  bool bRebooted();

  // A broken unit: called on the unit's thread with every frame and the
  // replies the unit made for it, which it may change or replace.
  typedef std::function<void(const SUnitFrame&, std::vector<std::string>&)> CReplyFilter;
  void vSetReplyFilter(CReplyFilter fnFilter);

  // --- sent on command to the peer that last spoke ---
  bool bSendDeviceFrame(ULONG32 ulMessageID, const std::string& strPayload);
  // One meter frame of ulWords words, each of cWords (missing ones 0).
  bool bSendMeterWords(const std::vector<ULONG32>& cWords, size_t ulWords);
  // The device information (104) as the unit answers it.
  bool bSendDeviceInfo();

  // The reply to a frame: its header with another payload.
  static std::string strReplyTo(const SUnitFrame& s, const std::string& strPayload);

 private:
  void vHandle(const SUnitFrame& sFrame, std::vector<std::string>& cReplies);  // m_cMutex held

  ULONG32 m_ulType;
  std::vector<UCHAR> m_cMAC;
  CUnitLayer& m_cLayer;
  std::mutex m_cMutex;
  std::string m_strFirmware;
  LONG32 m_lLastFirmwareBlock = -1;   // number of the last block taken,
  size_t m_ulLastFirmwareBlockAt = 0;  // and where it starts in m_strFirmware
  bool m_bRebooted = false;
  CReplyFilter m_fnReplyFilter;
  std::unique_ptr<CSimulatedUnit> m_pcUnit;
};

// --- what the four-input families' units share ---

// The state of a four-input unit: its information, the current settings and
// header, and its preset slots.
// A family with records of its own names them (they keep the shared
// records' vRead and vWrite, and the information its ucDeviceName and
// ulGlobalMute).
template <class TProcObjs, size_t N, class THeader = SDSPPresetHeader, class TInfo = SDSPDeviceInfo>
struct TDSPUnitModel {
  TInfo sInfo;
  THeader sCurrentHeader;
  TProcObjs cCurrent;
  UCHAR ucUsed[N] = {};
  THeader sPresetHeader[N];
  std::vector<TProcObjs> cPresets = std::vector<TProcObjs>(N);
  std::string strFirmware;  // the blocks received, in order; a block sent again replaces itself
  bool bRebooted = false;   // message 108 arrived
  ULONG32 ulGlobalMute = 0;
};

// A copy of the model under the engine's mutex, with what the engine holds.
template <class TModel>
TModel tCopyUnitModel(CSimulatedDSPUnit& cEngine, const TModel& m) {
  std::unique_lock<std::mutex> cLock(cEngine.cMutex());
  TModel s(m);  // constructed as a copy: assignment leaves the targets' reference levels
  cLock.unlock();
  s.strFirmware = cEngine.strFirmware();
  s.bRebooted = cEngine.bRebooted();
  return s;
}

// The device information payload: type, 84, the record (global mute as the unit holds it).
template <class TModel>
std::string strDSPDeviceInfoPayload(ULONG32 ulType, const TModel& m) {
  std::string str(8 + DSP_DEVICE_INFO_SIZE, '\0');
  UCHAR* puc = reinterpret_cast<UCHAR*>(&str[0]);
  vXPPutULONG32(puc, ulType);
  vXPPutULONG32(puc + 4, DSP_DEVICE_INFO_SIZE);
  auto s = m.sInfo;
  s.ulGlobalMute = m.ulGlobalMute;
  s.vWrite(puc + 8);
  return str;
}

// Slots a device may write (SET_PRESET_HEADER, SET_PRESET_DATA): 1-30, 0 the current settings.
constexpr ULONG32 DSP_UNIT_WRITABLE_PRESETS = 30;

// Where a family's device-level frames differ from the four-input ones.
struct SDSPUnitFrameLayout {
  ULONG32 ulHeaderSize = DSP_PRESET_HEADER_SIZE;
  ULONG32 ulWritablePresets = DSP_UNIT_WRITABLE_PRESETS;
};

// Device-level frames the four-input units answer alike from their model:
// the preset table (118), headers (119) and sections (120) are answered and
// settings sections (126) applied and answered (true); headers (125), the
// name (113), the global mute (123), the channel names with the routing
// mode (122) and the link masks (127) are applied and left to the engine's
// acknowledgement (false), as is every other frame; the channel names and
// link masks only in a model with the four-input header (a family with its
// own header answers them itself). The family gives its
// section count and its section writer and reader (a section it cannot read
// is answered all the same but marks no slot used):
//   ULONG32 fnWrite(const TProcObjs&, ULONG32 ulSection, UCHAR* puc, ULONG32 ulSpace)
//   bool fnRead(TProcObjs&, ULONG32 ulSection, const UCHAR* puc, ULONG32 ulLength)
template <class TModel, class FWrite, class FRead>
bool bAnswerDSPDeviceFrame(const SUnitFrame& s, TModel& m, ULONG32 ulSections, FWrite fnWrite, FRead fnRead,
                           std::vector<std::string>& cReplies, const SDSPUnitFrameLayout& sLayout = {}) {
  const ULONG32 ulHeaderSize = sLayout.ulHeaderSize;
  const ULONG32 ulPresets = static_cast<ULONG32>(sizeof(m.ucUsed));
  const UCHAR* puc = reinterpret_cast<const UCHAR*>(s.strPayload.data());
  const ULONG32 ulLength = static_cast<ULONG32>(s.strPayload.size());
  auto strReplyTo = CSimulatedDSPUnit::strReplyTo;
  if (s.lChannel >= 0) return false;
  switch (s.ulMessageID) {
    case GET_PRESET_STATUS: {
      std::string str = strWord(ulPresets);
      str.append(reinterpret_cast<const char*>(m.ucUsed), ulPresets);
      cReplies.push_back(strReplyTo(s, str));
      return true;
    }
    case GET_PRESET_INFO: {
      const ULONG32 p = ulLength >= 4 ? ulXPGetULONG32(puc) : 0;
      if (p > ulPresets) break;
      std::string str = strWord(p) + strWord(ulHeaderSize) + std::string(ulHeaderSize, '\0');
      (p == 0 ? m.sCurrentHeader : m.sPresetHeader[p - 1]).vWrite(reinterpret_cast<UCHAR*>(&str[8]));
      cReplies.push_back(strReplyTo(s, str));
      return true;
    }
    case GET_PRESET_DATA: {
      if (ulLength < 8) break;
      const ULONG32 ulSlot = ulXPGetULONG32(puc), ulSection = ulXPGetULONG32(puc + 4);
      if (ulSlot >= ulPresets || ulSection >= ulSections) break;
      std::string strData(1500, '\0');
      const ULONG32 n = fnWrite(m.cPresets[ulSlot], ulSection, reinterpret_cast<UCHAR*>(&strData[0]), 1500);
      cReplies.push_back(strReplyTo(s, strWord(ulSlot) + strWord(ulSection) + strWord(n) + strData.substr(0, n)));
      return true;
    }
    case SET_PRESET_DATA: {
      if (ulLength < 12) break;
      const ULONG32 p = ulXPGetULONG32(puc), ulSection = ulXPGetULONG32(puc + 4), n = ulXPGetULONG32(puc + 8);
      if (p > sLayout.ulWritablePresets || n > ulLength - 12) break;
      if (fnRead(p == 0 ? m.cCurrent : m.cPresets[p - 1], ulSection, puc + 12, n) && p > 0) m.ucUsed[p - 1] = 1;
      cReplies.push_back(strReplyTo(s, strWord(p) + strWord(ulSection)));
      return true;
    }
    case SET_PRESET_HEADER: {
      if (ulLength < 8 + ulHeaderSize) break;
      const ULONG32 p = ulXPGetULONG32(puc);
      if (p > sLayout.ulWritablePresets) break;
      (p == 0 ? m.sCurrentHeader : m.sPresetHeader[p - 1]).vRead(puc + 8);
      break;
    }
    case SET_CHANNEL_NAMES:
      // Length word, the twelve names, then the routing-mode byte.
      if constexpr (requires { m.sCurrentHeader.ucRoutingMode; })
        if (ulLength >= 4 + DSP_RECORD_CHANNELS * DSP_CHANNEL_NAME_SIZE + 1) {
          std::memcpy(m.sCurrentHeader.ucChannelNames, puc + 4, DSP_RECORD_CHANNELS * DSP_CHANNEL_NAME_SIZE);
          m.sCurrentHeader.ucRoutingMode = puc[4 + DSP_RECORD_CHANNELS * DSP_CHANNEL_NAME_SIZE];
        }
      break;
    case SET_ROUTING_MODE:
      if constexpr (requires { m.sCurrentHeader.ucLinkMask; })
        if (ulLength >= DSP_RECORD_CHANNELS) std::memcpy(m.sCurrentHeader.ucLinkMask, puc, DSP_RECORD_CHANNELS);
      break;
    case SET_DEVICE_NAME:
      if (ulLength >= 4 + DSP_DEVICE_NAME_SIZE) std::memcpy(m.sInfo.ucDeviceName, puc + 4, DSP_DEVICE_NAME_SIZE);
      break;
    case SET_GLOBAL_MUTE:
      if (ulLength >= 4) m.ulGlobalMute = ulXPGetULONG32(puc);
      break;
    default:
      break;
  }
  return false;
}

// A gain-object edit, applied: a channel's gain (object 0, answered with
// its gain block, flags at 12: true) or a crosspoint to an output (object
// 1, index and input words first; left to the acknowledgement: false).
template <class TProcObjs>
bool bApplyDSPGainEdit(const SUnitFrame& s, TProcObjs& c, std::vector<std::string>& cReplies) {
  const UCHAR* puc = reinterpret_cast<const UCHAR*>(s.strPayload.data());
  const ULONG32 ulLength = static_cast<ULONG32>(s.strPayload.size());
  const ULONG32 ulChannel = static_cast<ULONG32>(s.lChannel);
  if (s.lChannel < 0 || ulChannel >= DSP_RECORD_CHANNELS) return false;
  if (s.lSubIndex == 0 && ulLength >= 6) {
    CGainObj& g = c.m_cGain[ulChannel];
    g.m_lGain = lXPGetLONG32(puc);
    g.m_ucFlags = puc[4];
    std::string strReply(16, '\0');
    g.ulWriteDeviceData(reinterpret_cast<UCHAR*>(&strReply[0]), 16);
    cReplies.push_back(CSimulatedDSPUnit::strReplyTo(s, strReply));
    return true;
  }
  if (s.lSubIndex == 1 && ulLength >= 14 && ulChannel >= DSP_RECORD_INPUTS) {
    const ULONG32 i = ulXPGetULONG32(puc + 4);
    if (i < DSP_RECORD_INPUTS) {
      CGainObj& g = c.m_cMatrixGain[i][ulChannel - DSP_RECORD_INPUTS];
      g.m_lGain = lXPGetLONG32(puc + 8);
      g.m_ucFlags = puc[12];
    }
  }
  return false;
}

// Little-endian writers of the object blocks that the four-input families'
// channel reports share (offsets from the block's start).
struct SReportWriter {
  std::string& str;
  void vWord(size_t ulOffset, ULONG32 ul) {
    UCHAR auc[4];
    vXPPutULONG32(auc, ul);
    std::memcpy(&str[ulOffset], auc, 4);
  }
  void vLong(size_t ulOffset, LONG32 l) { vWord(ulOffset, static_cast<ULONG32>(l)); }
  void vByte(size_t ulOffset, UCHAR uc) { str[ulOffset] = static_cast<char>(uc); }
  // type, frequency, gain, Q, bypass, lock (18 bytes).
  void vPEQ(size_t ulOffset, const CFilterObj& f) {
    vWord(ulOffset, f.m_ulType);
    vWord(ulOffset + 4, f.m_ulFrequency);
    vLong(ulOffset + 8, f.m_lGain);
    vWord(ulOffset + 12, f.m_ulQ);
    vByte(ulOffset + 16, f.m_ucBypass);
    vByte(ulOffset + 17, f.m_ucLock);
  }
  // type, frequency, bypass, lock (10 bytes).
  void vXover(size_t ulOffset, const CFilterObj& f) {
    vWord(ulOffset, f.m_ulType);
    vWord(ulOffset + 4, f.m_ulFrequency);
    vByte(ulOffset + 8, f.m_ucBypass);
    vByte(ulOffset + 9, f.m_ucLock);
  }
  // A DEQ band: type, frequency, range, Q, bypass, then from ulThresholdAt
  // (18 packed, 20 padded) the threshold relative to the reference, attack,
  // release, gain, ratio and mode word.
  void vDEQ(size_t ulOffset, const CDEQObj& d, LONG32 lRef, size_t ulThresholdAt) {
    vWord(ulOffset, d.m_ulType);
    vWord(ulOffset + 4, d.m_ulFrequency);
    vLong(ulOffset + 8, d.m_lRange);
    vWord(ulOffset + 12, d.m_ulQ);
    vByte(ulOffset + 16, d.m_ucBypass);
    const size_t t = ulOffset + ulThresholdAt;
    vLong(t, d.m_lThreshold - lRef);
    vWord(t + 4, d.m_ulAttack);
    vWord(t + 8, d.m_ulRelease);
    vLong(t + 12, d.m_lGain);
    vWord(t + 16, d.m_ulRatio);
    vWord(t + 20, d.m_ulMode);
  }
  // gain, two unread words, flags, lock (14 bytes).
  void vGain(size_t ulOffset, const CGainObj& g) {
    vLong(ulOffset, g.m_lGain);
    vLong(ulOffset + 4, g.m_lSecondGain);
    vLong(ulOffset + 8, g.m_lThirdGain);
    vByte(ulOffset + 12, g.m_ucFlags);
    vByte(ulOffset + 13, g.m_ucLock);
  }
  // threshold relative to the reference, attack, release, knee, ratio (20 bytes).
  void vCompressor(size_t ulOffset, const CCompressorObj& k, LONG32 lRef) {
    vLong(ulOffset, k.m_lThreshold - lRef);
    vWord(ulOffset + 4, k.m_ulAttack);
    vWord(ulOffset + 8, k.m_ulRelease);
    vLong(ulOffset + 12, k.m_lKnee);
    vWord(ulOffset + 16, k.m_ulRatio);
  }
  // threshold relative to the reference, attack, release multiple, clip
  // threshold, clip release multiple, auto, lock (25 bytes).
  void vLimiter(size_t ulOffset, const CLimiterObj& l, LONG32 lRef) {
    vLong(ulOffset, l.m_lThreshold - lRef);
    vWord(ulOffset + 4, l.m_ulAttack);
    vWord(ulOffset + 8, l.m_ulReleaseMultiple);
    vLong(ulOffset + 12, l.m_lClipThreshold);
    vWord(ulOffset + 16, l.m_ulClipReleaseMultiple);
    vWord(ulOffset + 20, l.m_ulAuto);
    vByte(ulOffset + 24, l.m_ucLock);
  }
};

}  // namespace vantor_test
