/*
 * Plays the unit's side of the protocol on top of a shared frame engine, which passes each
 * received frame to bAnswer with its mutex held. Frames with a channel of 0 or more go to
 * bAnswerChannel; the others pass through shared device handling, then the cases here, then shared
 * slot and system handling, and a false return leaves the frame to the engine. Requests read and
 * edits change one model, m_sModel, first filled from the defaults of a real device object. The
 * bSend methods read that model under the same mutex and send frames nobody asked for.
 */
#include "support/SimulatedTarvexUnit.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Tarvex/TarvexReports.h"
#include "Core/Devices/Tarvex/TarvexSections.h"
#include "Core/XPAssert.h"

namespace vantor_test {

namespace {

// Every channel is an output; the network matrix has 16 inputs of its own.
constexpr ULONG32 OUTPUTS = 16;
constexpr SDSPUnitLayout LAYOUT{0, OUTPUTS, 0, 16, 0, 2200};

// The block under the names the shared channel helpers read (outputs
// only: the input arrays are never reached with no input channels).
struct SView {
  // These are references into the caller's block, so an edit applied through the view changes the
  // block itself. A view must not outlive the block it was made from.
  CGainObj (&m_cGain)[OUTPUTS];
  CFilterObj (&m_cOutputPEQ)[OUTPUTS][16];
  CFilterObj (&m_cOutputHPF)[OUTPUTS];
  CFilterObj (&m_cOutputLPF)[OUTPUTS];
  CDelayObj (&m_cDelay)[OUTPUTS];
  CLimiterObj (&m_cLimiter)[OUTPUTS];
  // From here on the members are the view's own objects, there only so that the shared templates
  // compile. Writes to them are lost with the view.
  CFilterObj m_cInputHPF[1];
  CFilterObj m_cInputPEQ[1][1];
  CCompressorObj m_cCompressor[1];
  CDEQObj m_cInputDEQ[1][1];
};

SView sView(CTarvexProcObjs& c) {
  return SView{c.m_cGain, c.m_cOutputPEQ, c.m_cOutputHPF, c.m_cOutputLPF, c.m_cDelay, c.m_cLimiter, {}, {}, {}, {}};
}

// A new unit's settings are a new device's: taken once from a scratch
// device of the test's system object (no panel), which sets them.
struct SDefaults {
  CTarvexProcObjs cCurrent;
  TarvexDeviceMemoryInfo sCurrentHeader;
  CTarvexProcObjs cPreset;
  TarvexDeviceMemoryInfo sPresetHeader[100];
};

// Built on the first call and kept for the life of the process, so each unit starts from the same
// values. It needs gvpCore, so the test's core must exist before the first unit is constructed.
const SDefaults& sDefaults() {
  static const SDefaults* s_ps = [] {
    XP_ASSERT(gvpCore);
    // The hook is static and serves other devices too, so it is emptied just for this one
    // construction and put back at once.
    const auto fnMakePanel = std::exchange(CTarvexDevice::sHooks().fnMakePanel, nullptr);
    CTarvexDevice cDevice(gvpCore, TARVEX_UNIT_TYPE, 0xFFFF, "", CXPMACAddress());
    CTarvexDevice::sHooks().fnMakePanel = fnMakePanel;
    auto* ps = new SDefaults{cDevice.m_cCurrentProcObjs, cDevice.m_cCurrentMemoryInfo, cDevice.m_cPresetProcObjs[0], {}};
    std::copy(std::begin(cDevice.m_cPresetMemoryInfo), std::end(cDevice.m_cPresetMemoryInfo), ps->sPresetHeader);
    return ps;
  }();
  return *s_ps;
}

ULONG32 ulWriteSection(const CTarvexProcObjs& c, ULONG32 ulSection, UCHAR* puc, ULONG32 ulSpace) {
  return ulWriteTarvexSection(c, ulSection, puc, ulSpace);
}

bool bReadSection(CTarvexProcObjs& c, ULONG32 ulSection, const UCHAR* puc, ULONG32 ulLength) {
  return bReadTarvexSection(c, ulSection, puc, ulLength);
}

}  // namespace

void STarvexUnitRecords::vSetDeviceName(TInfo& s, const UCHAR* puc) {
  std::memcpy(s.ucDeviceName, puc, sizeof s.ucDeviceName);
  s.ucDeviceName[sizeof s.ucDeviceName - 1] = 0;
}

// Reads one byte past the names: the routing mode follows them directly, so the payload must hold
// sizeof ucChannelNames + 1 bytes.
void STarvexUnitRecords::vSetChannelNames(THeader& h, const UCHAR* puc) {
  std::memcpy(h.ucChannelNames, puc, sizeof h.ucChannelNames);
  h.ucRoutingMode = puc[sizeof h.ucChannelNames];
}

// The masks are one 32-bit word per output in wire order, so output 3's is read from byte 12.
void STarvexUnitRecords::vSetLinkMasks(THeader& h, const UCHAR* puc) {
  for (ULONG32 o = 0; o < CHANNELS; ++o) h.ulLinkMasks[o] = ulXPGetULONG32(puc + 4 * o);
}

// Clearing first removes the tail of a longer old name and leaves the last byte zero. With the
// 64-byte field, a 70-byte name is cut to 63 bytes and stays terminated.
void STarvexUnitRecords::vSetPresetName(THeader& h, const UCHAR* puc, ULONG32 ulLength) {
  std::memset(h.ucName, 0, sizeof h.ucName);
  std::memcpy(h.ucName, puc, std::min<ULONG32>(ulLength, sizeof h.ucName - 1));
}

// The const_cast is needed because SView holds non-const references; the view is used here just to
// build the report.
std::string strTarvexChannelBlock(const CTarvexProcObjs& c, ULONG32 o) {
  SView v = sView(const_cast<CTarvexProcObjs&>(c));
  return strDSPOutputReport(v, o, LAYOUT, c.m_cMatrixGain);
}

CSimulatedTarvexUnit::CSimulatedTarvexUnit(const std::string& strAddress, unsigned short usUnitPort,
                                           unsigned short usDiscoveryPort, ULONG32 ulDeviceType,
                                           const std::vector<UCHAR>& cMAC)
    : m_ulType(ulDeviceType),
      m_cMAC(cMAC),
      m_sModel(sDefaults().cCurrent, sDefaults().cPreset),
      m_cEngine(strAddress, usUnitPort, usDiscoveryPort, ulDeviceType, cMAC, *this) {
  // Exactly six bytes are copied into the device information below, so a shorter address is padded
  // with zeros and a longer one cut.
  m_cMAC.resize(6);
  const SDefaults& d = sDefaults();
  {
    // The engine already exists and was given *this, so the model is filled under the mutex that
    // also guards bAnswer.
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    STarvexUnitModel& m = m_sModel;
    const std::string strName = "Unit " + strAddress;
    vPutFixedName(m.sInfo.ucDeviceName, sizeof m.sInfo.ucDeviceName, strName);
    std::memcpy(m.sInfo.ucMACAddress, m_cMAC.data(), 6);
    m.sInfo.ulFirmwareVersion = TARVEX_UNIT_FIRMWARE;
    m.sInfo.ulSampleRate = 96000;
    m.sCurrentHeader = d.sCurrentHeader;
    std::copy(std::begin(d.sPresetHeader), std::end(d.sPresetHeader), m.sPresetHeader);
  }
  // Comes after the name, address and firmware are in the model, and outside the locked block, so
  // that discovery announces the finished values.
  m_cEngine.vRefreshDiscoveryPayload();
}

STarvexUnitModel CSimulatedTarvexUnit::sModel() { return tCopyUnitModel(m_cEngine, m_sModel); }

std::string CSimulatedTarvexUnit::strDeviceInfoPayload() { return strDSPDeviceInfoPayload(m_ulType, m_sModel); }

// Returns true when the reply is complete, false to leave the frame to the engine. An edit can
// therefore change the model here and still return false. Sub-index -1 addresses the whole channel
// and is valid with GET_DEVICE_INFO alone.
bool CSimulatedTarvexUnit::bAnswerChannel(const SUnitFrame& s, std::vector<std::string>& cReplies) {
  const ULONG32 o = static_cast<ULONG32>(s.lChannel);
  if (o >= OUTPUTS) return false;
  CTarvexProcObjs& c = m_sModel.cCurrent;
  if (s.lSubIndex == -1) {
    if (s.ulMessageID != GET_DEVICE_INFO) return false;
    cReplies.push_back(CSimulatedDSPUnit::strReplyTo(s, strTarvexChannelBlock(c, o)));
    return true;
  }
  // Edits: the object's state as the device's processing object packs it.
  SView v = sView(c);
  const UCHAR* puc = reinterpret_cast<const UCHAR*>(s.strPayload.data());
  switch (static_cast<ULONG32>(s.lSubIndex)) {
    case TARVEX_OBJ_OUTPUT_GAIN:
    default: {
      // The unit holds the links: the edit reaches every output linked with
      // the one addressed (a partner's mute and polarity stay its own).
      const bool bGain = s.lSubIndex == TARVEX_OBJ_OUTPUT_GAIN;
      const bool bAnswered = bGain ? bApplyDSPChannelGain(s, v, OUTPUTS, cReplies)
                                   : bAnswerDSPObjectEdit(s, v, LAYOUT, cReplies);
      // Replies produced for linked outputs are collected here and discarded: the sender gets an
      // answer for the output it addressed and no other.
      std::vector<std::string> cNoReport;
      for (ULONG32 j = 0; j < OUTPUTS; ++j) {
        // Bit j of output o's mask links output j. With o = 2 and mask 0x0C, bits 2 and 3 are set:
        // j = 2 is skipped as already edited, and j = 3 receives the edit. Just the addressed
        // output's mask is read, so links are not followed further.
        if (j == o || !((m_sModel.sCurrentHeader.ulLinkMasks[o] >> j) & 1)) continue;
        SUnitFrame sTo = s;
        sTo.lChannel = static_cast<LONG32>(j);
        const UCHAR ucFlags = c.m_cGain[j].m_ucFlags;
        if (bGain)
          bApplyDSPChannelGain(sTo, v, OUTPUTS, cNoReport);
        else
          bAnswerDSPObjectEdit(sTo, v, LAYOUT, cNoReport);
        // A gain edit carries the flags along with the level, so the partner's flags are saved
        // before the edit and put back here.
        c.m_cGain[j].m_ucFlags = ucFlags;
      }
      return bAnswered;
    }
    case TARVEX_OBJ_MATRIX_GAIN:
      vApplyDSPCrosspointEdit(s, LAYOUT, c.m_cMatrixGain, OUTPUTS);
      return false;
    case TARVEX_OBJ_EQ_GAIN:
    case TARVEX_OBJ_NETWORK_INPUT_GAIN: {
      // Gain, then the flags byte.
      if (s.strPayload.size() < 6) return false;
      CGainObj& g = s.lSubIndex == TARVEX_OBJ_EQ_GAIN ? c.m_cEQGain[o] : c.m_cNetworkInputGain[o];
      g.m_lGain = lXPGetLONG32(puc);
      g.m_ucFlags = puc[4];
      return false;
    }
  }
}

// The caller has checked that p is below 100 and that the slot is used. The slot's own recall
// flags decide which settings and header fields are copied over the current ones.
void CSimulatedTarvexUnit::vRecall(ULONG32 p) {
  STarvexUnitModel& m = m_sModel;
  const ULONG32 ulFlags = m.sPresetHeader[p].ulRecallFlags;
  CTarvexDevice::vCopyRecalledSettings(m.cCurrent, m.cPresets[p], ulFlags);
  CTarvexDevice::vCopyRecalledMemoryInfo(m.sCurrentHeader, m.sPresetHeader[p], ulFlags);
  // Must follow the copy, which could otherwise overwrite the bits. Unless the slot forbids it,
  // bit 0 is set on all outputs, so they come up muted after a recall.
  if (!(ulFlags & TARVEX_RECALL_FLAG_NO_MUTE))
    for (CGainObj& g : m.cCurrent.m_cGain) g.m_ucFlags |= 0x1;
  // The mark is 1-based: slot 0 is reported as 1.
  m.sInfo.ucCurrentPreset = static_cast<UCHAR>(p + 1);
}

bool CSimulatedTarvexUnit::bAnswer(const SUnitFrame& s, std::vector<std::string>& cReplies) {
  if (s.lChannel >= 0) return bAnswerChannel(s, cReplies);
  STarvexUnitModel& m = m_sModel;
  if (bAnswerDSPDeviceFrame(s, m, 10, ulWriteSection, bReadSection, cReplies)) return true;
  const UCHAR* puc = reinterpret_cast<const UCHAR*>(s.strPayload.data());
  const ULONG32 ulLength = static_cast<ULONG32>(s.strPayload.size());
  // A payload too short for a word gives 0xFFFFFFFF, which fails the range checks on w0 below, so
  // no case needs its own test for a missing slot or section number.
  const ULONG32 w0 = ulLength >= 4 ? ulXPGetULONG32(puc) : 0xFFFFFFFF;
  switch (s.ulMessageID) {
    case GET_CURRENT_SETTINGS_SECTION: {
      if (w0 >= 10) break;
      // The section is written into a buffer of fixed size, and just the n bytes in use are sent,
      // after the section number and n itself.
      std::string strData(1500, '\0');
      const ULONG32 n = ulWriteSection(m.cCurrent, w0, reinterpret_cast<UCHAR*>(&strData[0]), 1500);
      ++m.ulCurrentSectionsAsked;
      cReplies.push_back(CSimulatedDSPUnit::strReplyTo(s, strWord(w0) + strWord(n) + strData.substr(0, n)));
      return true;
    }
    case STORE_PRESET: {
      // slot, 449, the slot's name, the 16 channel names, the three mask tables, routing mode
      if (ulLength < 457 || w0 >= 100) break;
      TarvexDeviceMemoryInfo& h = m.sPresetHeader[w0];
      // Taken before the header is overwritten below. Storing over a used slot keeps its recall
      // flags; a slot not in use starts with none.
      const ULONG32 ulFlags = m.ucUsed[w0] == 1 ? h.ulRecallFlags : 0;
      m.cPresets[w0] = m.cCurrent;
      h = m.sCurrentHeader;
      h.ulRecallFlags = ulFlags;
      // The payload's name, channel names, masks and routing mode replace those just copied from
      // the current header, so what the sender gave wins over the unit's own state.
      std::memcpy(h.ucName, puc + 8, sizeof h.ucName);
      h.ucName[sizeof h.ucName - 1] = 0;
      std::memcpy(h.ucChannelNames, puc + 72, sizeof h.ucChannelNames);
      for (ULONG32 o = 0; o < OUTPUTS; ++o) {
        h.ulLinkMasks[o] = ulXPGetULONG32(puc + 264 + 4 * o);
        h.ulLinkMasks2[o] = ulXPGetULONG32(puc + 328 + 4 * o);
        h.ulLinkMasks3[o] = ulXPGetULONG32(puc + 392 + 4 * o);
      }
      h.ucRoutingMode = puc[456];
      m.ucUsed[w0] = 1;
      m.sInfo.ucCurrentPreset = static_cast<UCHAR>(w0 + 1);
      break;
    }
    case RECALL_PRESET:
      // An empty or out-of-range slot changes nothing here.
      if (w0 < 100 && m.ucUsed[w0]) vRecall(w0);
      break;
    case GET_DEVICE_OPTIONS:
      cReplies.push_back(CSimulatedDSPUnit::strReplyTo(
          s, std::string(reinterpret_cast<const char*>(m.sInfo.ucDeviceOptions), sizeof m.sInfo.ucDeviceOptions)));
      return true;
    case SET_DEVICE_OPTIONS:
      if (ulLength >= sizeof m.sInfo.ucDeviceOptions)
        std::memcpy(m.sInfo.ucDeviceOptions, puc, sizeof m.sInfo.ucDeviceOptions);
      break;
    default:
      break;
  }
  return bAnswerDSPSlotOrSystemFrame(s, m, cReplies);  // false: the engine answers the rest
}

bool CSimulatedTarvexUnit::bSendMeters(ULONG32 ulWord, bool bWithErrorCount, ULONG32 ulErrors) {
  std::vector<ULONG32> c(TARVEX_UNIT_METER_WORDS, ulWord);
  // The error count goes straight after the 32 level words, and the frame is then filled with
  // zeros to its full length: 148 bytes are 37 words, so four zero words follow the count.
  if (bWithErrorCount) {
    c.push_back(ulErrors);
    c.resize(TARVEX_METER_ERROR_COUNT_LENGTH / 4, 0);
  }
  return m_cEngine.bSendMeterWords(c, c.size());
}

// The block is built under the mutex and sent after it is released. False means a bad output
// number or no peer yet.
bool CSimulatedTarvexUnit::bSendChannelBlock(ULONG32 ulOutput) {
  if (ulOutput >= OUTPUTS) return false;
  std::string str;
  {
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    str = strTarvexChannelBlock(m_sModel.cCurrent, ulOutput);
  }
  return unit().bSendToPeer(strFrame(static_cast<LONG32>(ulOutput), -1, GET_DEVICE_INFO, str));
}

// An empty report means that there is nothing to send for this output, object and index, and gives
// false.
bool CSimulatedTarvexUnit::bSendObjectReport(ULONG32 ulOutput, ULONG32 ulObject, ULONG32 ulIndex) {
  std::string str;
  {
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    SView v = sView(m_sModel.cCurrent);
    str = strDSPObjectReport(v, LAYOUT, ulOutput, ulObject, ulIndex);
  }
  if (str.empty()) return false;
  return unit().bSendToPeer(strFrame(static_cast<LONG32>(ulOutput), static_cast<LONG32>(ulObject), 0, str));
}

// Sends the event alone: the model's current settings and preset mark do not change, so a test
// that needs them to match edits the model itself.
bool CSimulatedTarvexUnit::bSendRecall(ULONG32 ulSlot) {
  return m_cEngine.bSendDeviceFrame(RECALL_PRESET, strWord(ulSlot));
}

// Sends slot, recall flags, name length and name, as the model holds them. The slot does not have
// to be marked as used.
bool CSimulatedTarvexUnit::bSendStored(ULONG32 ulSlot) {
  std::string str;
  {
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    if (ulSlot >= 100) return false;
    const TarvexDeviceMemoryInfo& h = m_sModel.sPresetHeader[ulSlot];
    const std::string strName = strFixedName(h.ucName, sizeof h.ucName);
    str = strWord(ulSlot) + strWord(h.ulRecallFlags) + strWord(static_cast<ULONG32>(strName.size())) + strName;
  }
  return m_cEngine.bSendDeviceFrame(STORE_PRESET, str);
}

bool CSimulatedTarvexUnit::bSendCleared(ULONG32 ulSlot) {
  return m_cEngine.bSendDeviceFrame(CLEAR_PRESET, strWord(ulSlot));
}

}  // namespace vantor_test
