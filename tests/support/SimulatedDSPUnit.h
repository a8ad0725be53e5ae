#pragma once
// The frame engine under every family's simulated unit. A family's layer
// holds its own records and settings model and answers what is its own
// (settings sections, headers, channel reports, single-object edits); the
// engine answers the device information (discovery and 104), runs the
// firmware block exchange (100-102, then 108), acknowledges everything
// else, passes every answer through a test's reply filter, and on command
// sends meters, reports and other device-level frames to the peer. The
// faults are the simulated unit's (unit()).
#include <algorithm>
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
#include "Core/ProcObjs/DelayObj.h"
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

// A layer's answers to one frame as the unit's thread makes them, without
// a network; "ack" stands for a frame the layer leaves to the engine.
std::vector<std::string> cLayerAnswers(CSimulatedDSPUnit& cEngine, CUnitLayer& cLayer, LONG32 lChannel,
                                       LONG32 lSubIndex, ULONG32 ulID, const std::string& strPayload);

// --- what the processor families' units share ---

// A family's records as its unit keeps them: the device information and
// the header types, their wire sizes, the channel slots of a header, and
// the writers of the fields the device-level messages set.
struct SDSPUnitRecords {  // the four-input families'
  using TInfo = SDSPDeviceInfo;
  using THeader = SDSPPresetHeader;
  static constexpr ULONG32 INFO_SIZE = DSP_DEVICE_INFO_SIZE;
  static constexpr ULONG32 HEADER_SIZE = DSP_PRESET_HEADER_SIZE;
  static constexpr ULONG32 CHANNELS = DSP_RECORD_CHANNELS;
  // The name field of SET_DEVICE_NAME (DSP_DEVICE_NAME_SIZE bytes).
  static void vSetDeviceName(TInfo& s, const UCHAR* puc) { std::memcpy(s.ucDeviceName, puc, DSP_DEVICE_NAME_SIZE); }
  // CHANNELS names of DSP_CHANNEL_NAME_SIZE bytes, then the routing mode.
  static void vSetChannelNames(THeader& h, const UCHAR* puc) {
    std::memcpy(h.ucChannelNames, puc, CHANNELS * DSP_CHANNEL_NAME_SIZE);
    h.ucRoutingMode = puc[CHANNELS * DSP_CHANNEL_NAME_SIZE];
  }
  static void vSetLinkMasks(THeader& h, const UCHAR* puc) { std::memcpy(h.ucLinkMask, puc, CHANNELS); }
  // A slot's name from ulLength bytes (the field zeroed first).
  static void vSetPresetName(THeader& h, const UCHAR* puc, ULONG32 ulLength) {
    std::memset(h.ucPresetName, 0, DSP_PRESET_NAME_SIZE);
    std::memcpy(h.ucPresetName, puc, std::min<ULONG32>(ulLength, DSP_PRESET_NAME_SIZE));
  }
  static UCHAR& ucInputSetup(TInfo& s) { return s.ucAESSetup; }
  static constexpr ULONG32 CAL_SIZE = DSP_CAL_INFO_SIZE;
};
static_assert(DSP_CHANNEL_NAME_SIZE == 12);

// The state of a unit: its information, the current settings and header,
// and its preset slots.
template <class TProcObjs, size_t N, class TRecords = SDSPUnitRecords>
struct TDSPUnitModel {
  using Records = TRecords;
  TDSPUnitModel() = default;
  // Blocks copied whole from the family's defaults (assignment would keep a
  // constructed block's reference levels).
  TDSPUnitModel(const TProcObjs& cCurrentSettings, const TProcObjs& cPresetSettings)
      : cCurrent(cCurrentSettings), cPresets(N, cPresetSettings) {}
  typename TRecords::TInfo sInfo;
  typename TRecords::THeader sCurrentHeader;
  TProcObjs cCurrent;
  UCHAR ucUsed[N] = {};
  typename TRecords::THeader sPresetHeader[N];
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

// The device information payload: type, the record's size, the record
// (global mute as the unit holds it).
template <class TModel>
std::string strDSPDeviceInfoPayload(ULONG32 ulType, const TModel& m) {
  constexpr ULONG32 SIZE = TModel::Records::INFO_SIZE;
  std::string str(8 + SIZE, '\0');
  UCHAR* puc = reinterpret_cast<UCHAR*>(&str[0]);
  vXPPutULONG32(puc, ulType);
  vXPPutULONG32(puc + 4, SIZE);
  auto s = m.sInfo;
  s.ulGlobalMute = m.ulGlobalMute;
  s.vWrite(puc + 8);
  return str;
}

// Slots a device may write (SET_PRESET_HEADER, SET_PRESET_DATA): 1-30, 0 the current settings.
constexpr ULONG32 DSP_UNIT_WRITABLE_PRESETS = 30;

// What a records policy may leave out, with the four-input families' values:
// the slots a device may write (WRITABLE_PRESETS), the bytes of
// SET_CHANNEL_NAMES after its length word (CHANNEL_NAMES_BYTES: the names,
// then the routing mode) and the bytes of SET_ROUTING_MODE that
// vSetLinkMasks reads (LINK_MASK_BYTES: a byte per channel).
template <class R>
constexpr ULONG32 ulDSPUnitWritablePresets() {
  if constexpr (requires { R::WRITABLE_PRESETS; })
    return R::WRITABLE_PRESETS;
  else
    return DSP_UNIT_WRITABLE_PRESETS;
}
template <class R>
constexpr ULONG32 ulDSPUnitLinkMaskBytes() {
  if constexpr (requires { R::LINK_MASK_BYTES; })
    return R::LINK_MASK_BYTES;
  else
    return R::CHANNELS;
}
template <class R>
constexpr ULONG32 ulDSPUnitChannelNamesBytes() {
  if constexpr (requires { R::CHANNEL_NAMES_BYTES; })
    return R::CHANNEL_NAMES_BYTES;
  else
    return R::CHANNELS * DSP_CHANNEL_NAME_SIZE + 1;
}

// Device-level frames the processor units answer alike from their model:
// the preset table (118), headers (119) and sections (120) are answered and
// settings sections (126) applied and answered (true); headers (125), the
// name (113), the global mute (123), the channel names with the routing
// mode (122) and the link masks (127) are applied and left to the engine's
// acknowledgement (false), as is every other frame. The family gives its
// section count and its section writer and reader (a section it cannot read
// is answered all the same but marks no slot used):
//   ULONG32 fnWrite(const TProcObjs&, ULONG32 ulSection, UCHAR* puc, ULONG32 ulSpace)
//   bool fnRead(TProcObjs&, ULONG32 ulSection, const UCHAR* puc, ULONG32 ulLength)
template <class TModel, class FWrite, class FRead>
bool bAnswerDSPDeviceFrame(const SUnitFrame& s, TModel& m, ULONG32 ulSections, FWrite fnWrite, FRead fnRead,
                           std::vector<std::string>& cReplies) {
  using R = typename TModel::Records;
  constexpr ULONG32 WRITABLE = ulDSPUnitWritablePresets<R>();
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
      std::string str = strWord(p) + strWord(R::HEADER_SIZE) + std::string(R::HEADER_SIZE, '\0');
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
      if (p > WRITABLE || n > ulLength - 12) break;
      if (fnRead(p == 0 ? m.cCurrent : m.cPresets[p - 1], ulSection, puc + 12, n) && p > 0) m.ucUsed[p - 1] = 1;
      cReplies.push_back(strReplyTo(s, strWord(p) + strWord(ulSection)));
      return true;
    }
    case SET_PRESET_HEADER: {
      if (ulLength < 8 + R::HEADER_SIZE) break;
      const ULONG32 p = ulXPGetULONG32(puc);
      if (p > WRITABLE) break;
      (p == 0 ? m.sCurrentHeader : m.sPresetHeader[p - 1]).vRead(puc + 8);
      break;
    }
    case SET_CHANNEL_NAMES:
      // Length word, the channel names (with the routing-mode byte where the header has one).
      if (ulLength >= 4 + ulDSPUnitChannelNamesBytes<R>()) R::vSetChannelNames(m.sCurrentHeader, puc + 4);
      break;
    case SET_ROUTING_MODE:
      if (ulLength >= ulDSPUnitLinkMaskBytes<R>()) R::vSetLinkMasks(m.sCurrentHeader, puc);
      break;
    case SET_DEVICE_NAME:
      if (ulLength >= 4 + DSP_DEVICE_NAME_SIZE) R::vSetDeviceName(m.sInfo, puc + 4);
      break;
    case SET_GLOBAL_MUTE:
      if (ulLength >= 4) m.ulGlobalMute = ulXPGetULONG32(puc);
      break;
    default:
      break;
  }
  return false;
}

// The information's current-preset mark once slot ulSlot (0-based) is
// cleared: by the policy's vClearCurrentPreset where it has one, else the
// mark is 1-based with 0 for none.
template <class R>
void vDSPUnitSlotCleared(typename R::TInfo& sInfo, ULONG32 ulSlot) {
  if constexpr (requires { R::vClearCurrentPreset(sInfo, ulSlot); })
    R::vClearCurrentPreset(sInfo, ulSlot);
  else if ((sInfo.ucCurrentPreset & 0x7F) == ulSlot + 1)
    sInfo.ucCurrentPreset = 0;
}

// STORE_PRESET and RECALL_PRESET as a processor family's unit takes them
// (slots 0-based). A store of at least ulStoreLength bytes keeps the current
// settings and header, with what the message carries of the header
// (fnStoredHeader(header, payload)); a recall takes what the slot's recall
// flags allow (fnRecall(model, slot, flags) copies the block and header)
// and mutes the ulOutputs outputs from channel ulFirstOutput unless the
// flags' 0x1 bit says not to.
template <class TModel, class FStoredHeader, class FRecall>
void vTakeDSPStoreOrRecall(const SUnitFrame& s, TModel& m, ULONG32 ulStoreLength, FStoredHeader fnStoredHeader,
                           ULONG32 ulFirstOutput, ULONG32 ulOutputs, FRecall fnRecall) {
  const UCHAR* puc = reinterpret_cast<const UCHAR*>(s.strPayload.data());
  const ULONG32 ulLength = static_cast<ULONG32>(s.strPayload.size());
  const ULONG32 ulSlots = static_cast<ULONG32>(sizeof(m.ucUsed));
  const ULONG32 w0 = ulLength >= 4 ? ulXPGetULONG32(puc) : 0xFFFFFFFF;
  if (s.lChannel != COMMS_DEVICE_LEVEL_CHANNEL || w0 >= ulSlots) return;
  if (s.ulMessageID == STORE_PRESET) {
    if (ulLength < ulStoreLength) return;
    auto& h = m.sPresetHeader[w0];
    const ULONG32 ulFlags = h.ulRecallFlags;
    m.cPresets[w0] = m.cCurrent;
    h = m.sCurrentHeader;
    h.ulRecallFlags = ulFlags;
    fnStoredHeader(h, puc);
    m.ucUsed[w0] = 1;
    m.sInfo.ucCurrentPreset = static_cast<UCHAR>(w0 + 1);
  } else if (s.ulMessageID == RECALL_PRESET && m.ucUsed[w0]) {
    const ULONG32 ulFlags = m.sPresetHeader[w0].ulRecallFlags;
    fnRecall(m, w0, ulFlags);
    if (!(ulFlags & 0x1))
      for (ULONG32 o = 0; o < ulOutputs; ++o) m.cCurrent.m_cGain[ulFirstOutput + o].m_ucFlags |= 0x1;
    m.sInfo.ucCurrentPreset = static_cast<UCHAR>(w0 + 1);
  }
}

// The four-input families' store (slot, 221, the slot's name, the 12
// channel names, 12 link masks, routing mode) and recall of the header.
template <class TModel, class FCopyRecalled>
void vTakeFourInputStoreOrRecall(const SUnitFrame& s, TModel& m, ULONG32 ulInputs, ULONG32 ulOutputs,
                                 FCopyRecalled fnCopyRecalled) {
  vTakeDSPStoreOrRecall(
      s, m, 229,
      [](auto& h, const UCHAR* puc) {
        std::memcpy(h.ucPresetName, puc + 8, DSP_PRESET_NAME_SIZE);
        std::memcpy(h.ucChannelNames, puc + 72, sizeof h.ucChannelNames);
        std::memcpy(h.ucLinkMask, puc + 216, sizeof h.ucLinkMask);
        h.ucRoutingMode = puc[228];
      },
      ulInputs, ulOutputs,
      [&fnCopyRecalled](TModel& t, ULONG32 p, ULONG32 ulFlags) {
        fnCopyRecalled(t.cCurrent, t.cPresets[p], ulFlags);
        t.sCurrentHeader.vCopyRecalled(t.sPresetHeader[p], ulFlags);
      });
}

// The slot and system frames the Brumo, Corvel and Scarn units answer
// alike: a slot's clear (116, named "Preset n" again), name (117) and
// recall flags (134); the settings-sent marker (124); calibration (128
// answered, 129 applied and answered 0); where the information has them,
// the input set-up (130) and lock code (131) applied and echoed and the
// lock options (133). Slots are 0-based. The model has sCalInfo and
// ulSettingsSent. True when answered; false leaves the frame to the
// engine's acknowledgement, as is every other frame.
template <class TModel>
bool bAnswerDSPSlotOrSystemFrame(const SUnitFrame& s, TModel& m, std::vector<std::string>& cReplies) {
  using R = typename TModel::Records;
  const ULONG32 ulPresets = static_cast<ULONG32>(sizeof(m.ucUsed));
  const UCHAR* puc = reinterpret_cast<const UCHAR*>(s.strPayload.data());
  const ULONG32 ulLength = static_cast<ULONG32>(s.strPayload.size());
  const ULONG32 w0 = ulLength >= 4 ? ulXPGetULONG32(puc) : 0xFFFFFFFF;
  auto bEcho = [&](ULONG32 ulWord) {
    cReplies.push_back(CSimulatedDSPUnit::strReplyTo(s, strWord(ulWord)));
    return true;
  };
  if (s.lChannel >= 0) return false;
  switch (s.ulMessageID) {
    case CLEAR_PRESET: {
      if (w0 >= ulPresets) break;
      m.ucUsed[w0] = 0;
      const std::string strName = "Preset " + std::to_string(w0 + 1);
      R::vSetPresetName(m.sPresetHeader[w0], reinterpret_cast<const UCHAR*>(strName.data()),
                        static_cast<ULONG32>(strName.size()));
      m.sPresetHeader[w0].ulRecallFlags = 0;
      vDSPUnitSlotCleared<R>(m.sInfo, w0);
      break;
    }
    case SET_PRESET_NAME:
      if (ulLength < 8 || w0 >= ulPresets) break;
      R::vSetPresetName(m.sPresetHeader[w0], puc + 8, std::min<ULONG32>(ulXPGetULONG32(puc + 4), ulLength - 8));
      break;
    case SET_PRESET_RECALL_FLAGS:
      if (ulLength >= 8 && w0 < ulPresets) m.sPresetHeader[w0].ulRecallFlags = ulXPGetULONG32(puc + 4);
      break;
    case CURRENT_SETTINGS_SENT:
      ++m.ulSettingsSent;
      break;
    case GET_CAL_INFO: {
      std::string str(R::CAL_SIZE, '\0');
      m.sCalInfo.vWrite(reinterpret_cast<UCHAR*>(&str[0]));
      cReplies.push_back(CSimulatedDSPUnit::strReplyTo(s, str));
      return true;
    }
    case SET_CAL_INFO:
      if (ulLength < R::CAL_SIZE) break;
      m.sCalInfo.vRead(puc);
      return bEcho(0);  // the result: done
    case SET_AES_SETUP:
      if constexpr (requires { R::ucInputSetup(m.sInfo); }) {
        if (ulLength < 4) break;
        R::ucInputSetup(m.sInfo) = static_cast<UCHAR>(w0);
        return bEcho(R::ucInputSetup(m.sInfo));
      }
      break;
    case SET_LOCK_CODE:
      if constexpr (requires { m.sInfo.ulLockCode; }) {
        if (ulLength < 4) break;
        m.sInfo.ulLockCode = w0;
        return bEcho(w0);
      }
      break;
    case SET_LOCK_FLAGS:
      if constexpr (requires { m.sInfo.ulRestrictionFlags; })
        if (ulLength >= 4) m.sInfo.ulRestrictionFlags = w0;
      break;
    default:
      break;
  }
  return false;
}

// A gain-object edit of a four-input unit, applied: a channel's gain
// (object 0, answered: true) or a crosspoint to an output (object 1; left
// to the acknowledgement: false).
template <class TProcObjs>
bool bApplyDSPGainEdit(const SUnitFrame& s, TProcObjs& c, std::vector<std::string>& cReplies);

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

// --- the channel side the processor families' units share ---

// Where a unit's settings block keeps its channels: slots below ulInputs
// are inputs (input = slot), the others outputs (output = slot - ulInputs).
struct SDSPUnitLayout {
  ULONG32 ulInputs;
  ULONG32 ulChannels;
  ULONG32 ulInputBands;   // input PEQ bands; the input high-pass filter is the next index
  ULONG32 ulOutputBands;  // output PEQ bands; HPF and LPF are the next two
  ULONG32 ulDEQBands;     // per input
  LONG32 lReference;      // thresholds travel relative to it
};

// The filter a channel's index names, null for none; bXover tells a
// crossover filter (HPF, LPF) from a band.
template <class TObjs>
auto* pcDSPUnitFilter(TObjs& c, const SDSPUnitLayout& L, ULONG32 ulChannel, ULONG32 ulIndex, bool& bXover) {
  using TFilter = decltype(&c.m_cInputHPF[0]);
  bXover = false;
  if (ulChannel < L.ulInputs) {
    if (ulIndex < L.ulInputBands) return TFilter(&c.m_cInputPEQ[ulChannel][ulIndex]);
    bXover = true;
    return ulIndex == L.ulInputBands ? TFilter(&c.m_cInputHPF[ulChannel]) : TFilter(nullptr);
  }
  if (ulChannel >= L.ulChannels) return TFilter(nullptr);
  const ULONG32 o = ulChannel - L.ulInputs;
  if (ulIndex < L.ulOutputBands) return TFilter(&c.m_cOutputPEQ[o][ulIndex]);
  bXover = true;
  if (ulIndex == L.ulOutputBands) return TFilter(&c.m_cOutputHPF[o]);
  return ulIndex == L.ulOutputBands + 1 ? TFilter(&c.m_cOutputLPF[o]) : TFilter(nullptr);
}

// A whole-input report's head: gain at 0, compressor at 16, the DEQ bands
// (44 bytes, word-aligned) from 40, the PEQ bands (20 bytes), the
// high-pass filter. Returns the offset behind the high-pass block.
template <class TObjs>
size_t ulWriteDSPInputReportHead(SReportWriter& w, const TObjs& c, ULONG32 i, const SDSPUnitLayout& L) {
  w.vGain(0, c.m_cGain[i]);
  w.vCompressor(16, c.m_cCompressor[i], L.lReference);
  size_t ulOffset = 40;
  for (ULONG32 b = 0; b < L.ulDEQBands; ++b, ulOffset += 44) w.vDEQ(ulOffset, c.m_cInputDEQ[i][b], L.lReference, 20);
  for (ULONG32 b = 0; b < L.ulInputBands; ++b, ulOffset += 20) w.vPEQ(ulOffset, c.m_cInputPEQ[i][b]);
  w.vXover(ulOffset, c.m_cInputHPF[i]);
  return ulOffset + 12;
}

// A whole-output report: the 16 bands, HPF at 320, LPF at 332, gain at
// 344, limiter at 360, then a crosspoint block per input from 388
// (cMatrix[input][output]) and the delay.
template <class TObjs, class TMatrix>
std::string strDSPOutputReport(const TObjs& c, ULONG32 o, const SDSPUnitLayout& L, const TMatrix& cMatrix) {
  std::string str(388 + 16 * L.ulInputs + 4, '\0');
  SReportWriter w{str};
  for (ULONG32 b = 0; b < L.ulOutputBands; ++b) w.vPEQ(20 * b, c.m_cOutputPEQ[o][b]);
  w.vXover(320, c.m_cOutputHPF[o]);
  w.vXover(332, c.m_cOutputLPF[o]);
  w.vGain(344, c.m_cGain[L.ulInputs + o]);
  w.vLimiter(360, c.m_cLimiter[o], L.lReference);
  for (ULONG32 i = 0; i < L.ulInputs; ++i) w.vGain(388 + 16 * i, cMatrix[i][o]);
  w.vWord(str.size() - 4, c.m_cDelay[L.ulInputs + o].m_ulDelay);
  return str;
}

// A single-object report of a channel: object 0 gain, 2 delay, 3 filter
// (band or crossover filter by index), 4 limiter of an output; empty for
// any other object or an index the channel does not have.
template <class TObjs>
std::string strDSPObjectReport(const TObjs& c, const SDSPUnitLayout& L, ULONG32 ulChannel, ULONG32 ulObject,
                               ULONG32 ulIndex) {
  if (ulChannel >= L.ulChannels) return {};
  std::string str;
  switch (ulObject) {
    case 0:  // gain
      str.assign(16, '\0');
      SReportWriter{str}.vGain(0, c.m_cGain[ulChannel]);
      return str;
    case 2:  // delay
      return strWord(c.m_cDelay[ulChannel].m_ulDelay);
    case 3: {  // filter
      bool bXover = false;
      const CFilterObj* pc = pcDSPUnitFilter(c, L, ulChannel, ulIndex, bXover);
      if (!pc) return {};
      str.assign(bXover ? 16 : 22, '\0');
      SReportWriter w{str};
      w.vWord(0, ulIndex);
      if (bXover)
        w.vXover(4, *pc);  // type, frequency, bypass (and the lock, not read)
      else
        w.vPEQ(4, *pc);
      return str;
    }
    case 4:  // limiter
      if (ulChannel < L.ulInputs) return {};
      str.assign(28, '\0');
      SReportWriter{str}.vLimiter(0, c.m_cLimiter[ulChannel - L.ulInputs], L.lReference);
      return str;
    default:
      return {};
  }
}

// A channel's own gain (object 0), applied and answered with its gain
// block (flags at 12).
template <class TObjs>
bool bApplyDSPChannelGain(const SUnitFrame& s, TObjs& c, ULONG32 ulChannels, std::vector<std::string>& cReplies) {
  const UCHAR* puc = reinterpret_cast<const UCHAR*>(s.strPayload.data());
  const ULONG32 ulChannel = static_cast<ULONG32>(s.lChannel);
  if (s.lChannel < 0 || ulChannel >= ulChannels || s.lSubIndex != 0 || s.strPayload.size() < 6) return false;
  CGainObj& g = c.m_cGain[ulChannel];
  g.m_lGain = lXPGetLONG32(puc);
  g.m_ucFlags = puc[4];
  std::string strReply(16, '\0');
  g.ulWriteDeviceData(reinterpret_cast<UCHAR*>(&strReply[0]), 16);
  cReplies.push_back(CSimulatedDSPUnit::strReplyTo(s, strReply));
  return true;
}

// A crosspoint edit to output channel s.lChannel (index and input words
// first, then gain and flags) applied to cMatrix[input][output]; left to
// the acknowledgement. The matrix has ulMatrixInputs inputs (0: the
// layout's input channels; a network matrix has inputs of its own).
template <class TMatrix>
void vApplyDSPCrosspointEdit(const SUnitFrame& s, const SDSPUnitLayout& L, TMatrix& cMatrix,
                             ULONG32 ulMatrixInputs = 0) {
  const UCHAR* puc = reinterpret_cast<const UCHAR*>(s.strPayload.data());
  const ULONG32 ulChannel = static_cast<ULONG32>(s.lChannel);
  if (s.lChannel < 0 || ulChannel < L.ulInputs || ulChannel >= L.ulChannels || s.strPayload.size() < 14) return;
  const ULONG32 i = ulXPGetULONG32(puc + 4);
  if (i >= (ulMatrixInputs ? ulMatrixInputs : L.ulInputs)) return;
  CGainObj& g = cMatrix[i][ulChannel - L.ulInputs];
  g.m_lGain = lXPGetLONG32(puc + 8);
  g.m_ucFlags = puc[12];
}

// The edits of a channel's delay (2), filter (3), limiter (4), compressor
// (5) and DEQ band (6; an output's too where the block has output bands),
// from the payloads the processing objects build: applied, and the delay,
// filter and limiter answered with their single-object report (true); the
// others are left to the acknowledgement (false), as is anything else.
template <class TObjs>
bool bAnswerDSPObjectEdit(const SUnitFrame& s, TObjs& c, const SDSPUnitLayout& L, std::vector<std::string>& cReplies) {
  const UCHAR* puc = reinterpret_cast<const UCHAR*>(s.strPayload.data());
  const ULONG32 ulLength = static_cast<ULONG32>(s.strPayload.size());
  const ULONG32 ch = static_cast<ULONG32>(s.lChannel);
  if (s.lChannel < 0 || ch >= L.ulChannels) return false;
  const bool bInput = ch < L.ulInputs;
  const ULONG32 o = ch - L.ulInputs;
  const LONG32 REF = L.lReference;
  auto bReport = [&](ULONG32 ulObject, ULONG32 ulIndex) {
    cReplies.push_back(CSimulatedDSPUnit::strReplyTo(s, strDSPObjectReport(c, L, ch, ulObject, ulIndex)));
    return true;
  };
  switch (s.lSubIndex) {
    case 2:  // delay
      if (ulLength < DELAYOBJ_PAYLOAD_SIZE) return false;
      c.m_cDelay[ch].m_ulDelay = ulXPGetULONG32(puc);
      c.m_cDelay[ch].m_ulSecondDelay = ulXPGetULONG32(puc + 4);
      c.m_cDelay[ch].m_ucLock = puc[8];
      return bReport(2, 0);
    case 3: {  // filter: gain, frequency, Q, type, index, bypass, lock
      if (ulLength < FILTEROBJ_PAYLOAD_SIZE) return false;
      const ULONG32 ulIndex = ulXPGetULONG32(puc + 16);
      bool bXover = false;
      CFilterObj* pc = pcDSPUnitFilter(c, L, ch, ulIndex, bXover);
      if (!pc) return false;
      pc->m_lGain = lXPGetLONG32(puc);
      pc->m_ulFrequency = ulXPGetULONG32(puc + 4);
      pc->m_ulQ = ulXPGetULONG32(puc + 8);
      pc->m_ulType = ulXPGetULONG32(puc + 12);
      pc->m_ucBypass = puc[20];
      pc->m_ucLock = puc[21];
      return bReport(3, ulIndex);
    }
    case 4: {  // limiter
      if (bInput || ulLength < LIMITEROBJ_PAYLOAD_SIZE) return false;
      CLimiterObj& l = c.m_cLimiter[o];
      l.m_lThreshold = lXPGetLONG32(puc) + REF;
      l.m_ulAttack = ulXPGetULONG32(puc + 4);
      l.m_ulReleaseMultiple = ulXPGetULONG32(puc + 8);
      l.m_lClipThreshold = lXPGetLONG32(puc + 12);
      l.m_ulClipReleaseMultiple = ulXPGetULONG32(puc + 16);
      l.m_ulAuto = ulXPGetULONG32(puc + 20);
      l.m_ucLock = puc[24];
      return bReport(4, 0);
    }
    case 5: {  // compressor: threshold, ratio, attack, release, knee, flags
      if (!bInput || ulLength < COMPRESSOROBJ_PAYLOAD_SIZE) return false;
      CCompressorObj& k = c.m_cCompressor[ch];
      k.m_lThreshold = lXPGetLONG32(puc) + REF;
      k.m_ulRatio = ulXPGetULONG32(puc + 4);
      k.m_ulAttack = ulXPGetULONG32(puc + 8);
      k.m_ulRelease = ulXPGetULONG32(puc + 12);
      k.m_lKnee = lXPGetLONG32(puc + 16);
      k.m_ulFlags = puc[20];
      return false;
    }
    case 6: {  // DEQ: band, range, frequency, Q, type, threshold, ratio, attack, release, gain, mode, three bytes
      // Outputs have bands only in blocks that hold them.
      constexpr bool bOutputBands = requires { c.m_cOutputDEQ[0][0]; };
      if ((!bInput && !bOutputBands) || ulLength < DEQOBJ_PAYLOAD_SIZE) return false;
      const ULONG32 b = ulXPGetULONG32(puc);
      if (b >= L.ulDEQBands) return false;
      CDEQObj* pcBand = &c.m_cInputDEQ[bInput ? ch : 0][b];
      if constexpr (bOutputBands)
        if (!bInput) pcBand = &c.m_cOutputDEQ[o][b];
      CDEQObj& d = *pcBand;
      d.m_lRange = lXPGetLONG32(puc + 4);
      d.m_ulFrequency = ulXPGetULONG32(puc + 8);
      d.m_ulQ = ulXPGetULONG32(puc + 12);
      d.m_ulType = ulXPGetULONG32(puc + 16);
      d.m_lThreshold = lXPGetLONG32(puc + 20) + REF;
      d.m_ulRatio = ulXPGetULONG32(puc + 24);
      d.m_ulAttack = ulXPGetULONG32(puc + 28);
      d.m_ulRelease = ulXPGetULONG32(puc + 32);
      d.m_lGain = lXPGetLONG32(puc + 36);
      d.m_ulMode = ulXPGetULONG32(puc + 40);
      d.m_ucBypass = puc[44];
      d.m_ucSecondByte = puc[45];
      d.m_ucThirdByte = puc[46];
      return false;
    }
    default:
      return false;
  }
}

template <class TProcObjs>
bool bApplyDSPGainEdit(const SUnitFrame& s, TProcObjs& c, std::vector<std::string>& cReplies) {
  if (bApplyDSPChannelGain(s, c, DSP_RECORD_CHANNELS, cReplies)) return true;
  if (s.lSubIndex == 1)
    vApplyDSPCrosspointEdit(s, SDSPUnitLayout{DSP_RECORD_INPUTS, DSP_RECORD_CHANNELS, 0, 0, 0, 0}, c.m_cMatrixGain);
  return false;
}

}  // namespace vantor_test
