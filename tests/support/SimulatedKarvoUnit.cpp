#include "support/SimulatedKarvoUnit.h"

#include <cmath>
#include <cstring>

#include "Core/CommsMessage.h"

namespace vantor_test {

namespace {

bool bAmplifier(ULONG32 ulType) {
  for (ULONG32 u : {206, 207, 210, 211, 213, 214, 221, 222, 225, 228, 230, 231, 232, 233, 236, 237, 242, 243})
    if (u == ulType) return true;
  return false;
}

// Little-endian writers into a report buffer.
struct SWriter {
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
  // The 43-byte DEQ band; the threshold relative to the reference.
  void vDEQ(size_t ulOffset, const CDEQObj& d, LONG32 lRef) {
    vWord(ulOffset, d.m_ulType);
    vWord(ulOffset + 4, d.m_ulFrequency);
    vLong(ulOffset + 8, d.m_lRange);
    vWord(ulOffset + 12, d.m_ulQ);
    vByte(ulOffset + 16, d.m_ucBypass);
    vLong(ulOffset + 18, d.m_lThreshold - lRef);
    vWord(ulOffset + 22, d.m_ulAttack);
    vWord(ulOffset + 26, d.m_ulRelease);
    vLong(ulOffset + 30, d.m_lGain);
    vWord(ulOffset + 34, d.m_ulRatio);
    vWord(ulOffset + 38, d.m_ulMode);
  }
  // gain, two unread words, flags, lock (14 bytes).
  void vGain(size_t ulOffset, const CGainObj& g) {
    vLong(ulOffset, g.m_lGain);
    vLong(ulOffset + 4, g.m_lSecondGain);
    vLong(ulOffset + 8, g.m_lThirdGain);
    vByte(ulOffset + 12, g.m_ucFlags);
    vByte(ulOffset + 13, g.m_ucLock);
  }
};

}  // namespace

std::string strKarvoInputReport(const CKarvoProcObjs& c, ULONG32 i, LONG32 lCompRef) {
  std::string str(248, '\0');
  SWriter w{str};
  w.vGain(0, c.m_cGain[i]);
  for (ULONG32 b = 0; b < 6; ++b) w.vPEQ(14 + 18 * b, c.m_cInputPEQ[i][b]);
  const CCompressorObj& k = c.m_cCompressor[i];
  w.vLong(122, k.m_lThreshold - lCompRef);
  w.vWord(126, k.m_ulAttack);
  w.vWord(130, k.m_ulRelease);
  w.vLong(134, k.m_lKnee);
  w.vWord(138, k.m_ulRatio);
  w.vWord(143, c.m_cDelay[i].m_ulDelay);
  w.vWord(147, c.m_cDelay[i].m_ulSecondDelay);
  w.vXover(152, c.m_cInputHPF[i]);
  for (ULONG32 b = 0; b < 2; ++b) w.vDEQ(162 + 43 * b, c.m_cInputDEQ[i][b], lCompRef);
  return str;
}

std::string strKarvoOutputReport(const CKarvoProcObjs& c, ULONG32 o, LONG32 lCompRef, LONG32 lLimRef) {
  std::string str(354, '\0');
  SWriter w{str};
  for (ULONG32 i = 0; i < 4; ++i) w.vGain(14 * i, c.m_cMatrixGain[i][o]);
  for (ULONG32 b = 0; b < 8; ++b) w.vPEQ(56 + 18 * b, c.m_cOutputPEQ[o][b]);
  w.vXover(200, c.m_cOutputHPF[o]);
  w.vXover(210, c.m_cOutputLPF[o]);
  for (ULONG32 b = 0; b < 2; ++b) w.vDEQ(220 + 43 * b, c.m_cOutputDEQ[o][b], lCompRef);
  w.vGain(306, c.m_cGain[4 + o]);
  const CLimiterObj& l = c.m_cLimiter[o];
  w.vLong(320, l.m_lThreshold - lLimRef);
  w.vWord(324, l.m_ulAttack);
  w.vWord(328, l.m_ulReleaseMultiple);
  w.vLong(332, l.m_lClipThreshold);
  w.vWord(336, l.m_ulClipReleaseMultiple);
  w.vWord(340, l.m_ulAuto);
  w.vByte(344, l.m_ucLock);
  w.vWord(345, c.m_cDelay[4 + o].m_ulDelay);
  w.vByte(353, c.m_cDelay[4 + o].m_ucLock);
  return str;
}

void vKarvoDemoSettings(SKarvoUnitModel& m) {
  const char* apch[12] = {"Vocal", "Guitar", "Keys", "Track", "Main L", "Main R", "Sub L", "Sub R",
                          "Fill L", "Fill R", "Mon 1", "Mon 2"};
  for (int c = 0; c < 12; ++c) vKarvoPutName(m.sCurrentHeader.ucChannelNames[c], KARVO_CHANNEL_NAME_SIZE, apch[c]);
  vKarvoPutName(m.sCurrentHeader.ucPresetName, KARVO_PRESET_NAME_SIZE, "Evening Show");
  m.sInfo.ucCurrentPreset = 1;
  // The filters as a unit leaves them at reset: bands spread over the range.
  const ULONG32 aulFreqs[KARVO_NUM_OUTPUT_PEQ] = {6350, 12500, 25000, 50000, 100000, 200000, 400000, 800000};
  for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) {
    for (ULONG32 b = 0; b < KARVO_NUM_INPUT_PEQ; ++b) m.cCurrent.m_cInputPEQ[i][b].vSetDefaultsAtFreq(aulFreqs[b]);
    m.cCurrent.m_cInputHPF[i].vSetHPFDefaults();
  }
  for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) {
    for (ULONG32 b = 0; b < KARVO_NUM_OUTPUT_PEQ; ++b) m.cCurrent.m_cOutputPEQ[o][b].vSetDefaultsAtFreq(aulFreqs[b]);
    m.cCurrent.m_cOutputHPF[o].vSetHPFDefaults();
    m.cCurrent.m_cOutputLPF[o].vSetLPFDefaults();
  }
  m.cCurrent.m_cGain[2].m_ucFlags = 0x1;  // input C muted
  m.cCurrent.m_cGain[5].m_lGain = -600;
  for (int i = 0; i < 4; ++i)
    for (int o = 0; o < 8; ++o) m.cCurrent.m_cMatrixGain[i][o].m_lGain = (i == o % 4) ? 0 : -4500;
  m.cCurrent.m_cInputPEQ[0][2].m_lGain = 450;
  m.cCurrent.m_cOutputPEQ[0][3].m_lGain = -600;
  m.ucUsed[0] = m.ucUsed[3] = 1;
  vKarvoPutName(m.sPresetHeader[0].ucPresetName, KARVO_PRESET_NAME_SIZE, "Evening Show");
  vKarvoPutName(m.sPresetHeader[3].ucPresetName, KARVO_PRESET_NAME_SIZE, "Matinee");
}

std::vector<ULONG32> cKarvoDemoMeterWords(double t) {
  std::vector<ULONG32> c(48, 0);
  auto ulLevel = [](double dB) { return static_cast<ULONG32>(std::ldexp(std::pow(10.0, dB / 20.0), 23)); };
  for (int i = 0; i < 4; ++i) {
    const double dB = -18.0 + 14.0 * std::sin(t * 1.3 + i * 0.9);
    c[4 * i] = ulLevel(dB);
    c[4 * i + 1] = static_cast<ULONG32>(static_cast<LONG32>(std::ldexp(std::pow(10.0, -3.0 / 20.0), 23)));
    c[4 * i + 2] = c[4 * i + 3] = ulLevel(-2.0);
  }
  for (int o = 0; o < 8; ++o) {
    const double dB = -20.0 + 16.0 * std::sin(t * 0.7 + o * 0.6);
    c[24 + o] = ulLevel(dB);
    // Gain reduction: 0 dB is 1 << 24.
    const double dReduction = (o == 2 || o == 5) ? -4.0 - 2.0 * std::sin(t + o) : 0.0;
    c[16 + o] = static_cast<ULONG32>(std::ldexp(std::pow(10.0, dReduction / 20.0), 24));
    c[32 + 2 * o] = c[33 + 2 * o] = ulLevel(-1.0);
  }
  return c;
}

CSimulatedKarvoUnit::CSimulatedKarvoUnit(const std::string& strAddress, unsigned short usUnitPort,
                                         unsigned short usDiscoveryPort, ULONG32 ulDeviceType,
                                         const std::vector<UCHAR>& cMAC)
    : m_ulType(ulDeviceType), m_cMAC(cMAC) {
  m_cMAC.resize(6);
  m_lCompressorRef = ulDeviceType == 216 ? 1000 : 2200;
  m_lLimiterRef = bAmplifier(ulDeviceType) ? 1400 : (ulDeviceType == 216 ? 1000 : 2200);
  // The unit's own state: its name, MAC, a firmware version, references.
  vKarvoPutName(m_sModel.sInfo.ucDeviceName, KARVO_DEVICE_NAME_SIZE, "Unit " + strAddress);
  m_sModel.sInfo.vSetMAC(m_cMAC.data());
  m_sModel.sInfo.ulFirmwareVersion = 60040000;
  m_sModel.sInfo.ulSampleRate = 48000;
  auto vRefs = [this](CKarvoProcObjs& c) {
    for (auto& k : c.m_cCompressor) k.vSetReferenceLevel(m_lCompressorRef);
    for (auto& l : c.m_cLimiter) l.vSetReferenceLevel(m_lLimiterRef);
    for (auto& a : c.m_cInputDEQ)
      for (auto& d : a) d.vSetReferenceLevel(m_lCompressorRef);
    for (auto& a : c.m_cOutputDEQ)
      for (auto& d : a) d.vSetReferenceLevel(m_lCompressorRef);
  };
  vRefs(m_sModel.cCurrent);
  for (CKarvoProcObjs& c : m_sModel.cPresets) vRefs(c);
  m_sModel.sCurrentHeader.vSetDefaultLinkMasks();
  m_pcUnit = std::make_unique<CSimulatedUnit>(strAddress, usUnitPort, usDiscoveryPort, ulDeviceType, m_cMAC);
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_pcUnit->vSetDiscoveryPayload(strDeviceInfoPayload());
  }
  m_pcUnit->vSetFrameHandler([this](const SUnitFrame& s, std::vector<std::string>& c) {
    vHandle(s, c);
    CReplyFilter fnFilter;
    {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      fnFilter = m_fnReplyFilter;
    }
    if (fnFilter) fnFilter(s, c);
  });
}

void CSimulatedKarvoUnit::vSetReplyFilter(CReplyFilter fnFilter) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_fnReplyFilter = std::move(fnFilter);
}

SKarvoUnitModel CSimulatedKarvoUnit::sModel() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_sModel;
}

std::string CSimulatedKarvoUnit::strDeviceInfoPayload() {
  std::string str(8 + KARVO_DEVICE_INFO_SIZE, '\0');
  UCHAR* puc = reinterpret_cast<UCHAR*>(&str[0]);
  vXPPutULONG32(puc, m_ulType);
  vXPPutULONG32(puc + 4, KARVO_DEVICE_INFO_SIZE);
  KarvoDeviceInfo s = m_sModel.sInfo;
  s.ulGlobalMute = m_sModel.ulGlobalMute;
  s.vWrite(puc + 8);
  return str;
}

std::string CSimulatedKarvoUnit::strReplyTo(const SUnitFrame& s, const std::string& strPayload) const {
  return strFrame(s.lChannel, s.lSubIndex, s.ulMessageID, strPayload);
}

void CSimulatedKarvoUnit::vHandle(const SUnitFrame& s, std::vector<std::string>& cReplies) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  const UCHAR* puc = reinterpret_cast<const UCHAR*>(s.strPayload.data());
  const ULONG32 ulLength = static_cast<ULONG32>(s.strPayload.size());
  const std::string strAck = strReplyTo(s, strWord(COMMS_ACK));
  SKarvoUnitModel& m = m_sModel;
  if (s.lChannel >= 0) {
    const ULONG32 c = static_cast<ULONG32>(s.lChannel);
    if (s.lSubIndex == -1 && s.ulMessageID == GET_DEVICE_INFO) {
      cReplies.push_back(strReplyTo(s, c < 4 ? strKarvoInputReport(m.cCurrent, c, m_lCompressorRef)
                                             : strKarvoOutputReport(m.cCurrent, c - 4, m_lCompressorRef, m_lLimiterRef)));
      return;
    }
    // A gain edit: apply, answer with the short gain reply (flags at 12).
    if (s.lSubIndex == 0 && ulLength >= 6 && c < 12) {
      CGainObj& g = m.cCurrent.m_cGain[c];
      g.m_lGain = lXPGetLONG32(puc);
      g.m_ucFlags = puc[4];
      std::string strReply(16, '\0');
      UCHAR* pucReply = reinterpret_cast<UCHAR*>(&strReply[0]);
      g.ulWriteDeviceData(pucReply, 16);
      cReplies.push_back(strReplyTo(s, strReply));
      return;
    }
    if (s.lSubIndex == 1 && ulLength >= 14 && c >= 4 && c < 12) {
      const ULONG32 i = ulXPGetULONG32(puc + 4);
      if (i < 4) {
        m.cCurrent.m_cMatrixGain[i][c - 4].m_lGain = lXPGetLONG32(puc + 8);
        m.cCurrent.m_cMatrixGain[i][c - 4].m_ucFlags = puc[12];
      }
    }
    cReplies.push_back(strAck);
    return;
  }
  switch (s.ulMessageID) {
    case GET_DEVICE_INFO:
      cReplies.push_back(strReplyTo(s, strDeviceInfoPayload()));
      return;
    case GET_PRESET_STATUS: {
      std::string str = strWord(KARVO_MAX_NUM_PRESETS);
      str.append(reinterpret_cast<const char*>(m.ucUsed), KARVO_MAX_NUM_PRESETS);
      cReplies.push_back(strReplyTo(s, str));
      return;
    }
    case GET_PRESET_INFO: {
      const ULONG32 p = ulLength >= 4 ? ulXPGetULONG32(puc) : 0;
      if (p > KARVO_MAX_NUM_PRESETS) break;
      std::string str = strWord(p) + strWord(KARVO_MEMORY_INFO_SIZE) + std::string(KARVO_MEMORY_INFO_SIZE, '\0');
      (p == 0 ? m.sCurrentHeader : m.sPresetHeader[p - 1]).vWrite(reinterpret_cast<UCHAR*>(&str[8]));
      cReplies.push_back(strReplyTo(s, str));
      return;
    }
    case GET_PRESET_DATA: {
      if (ulLength < 8) break;
      const ULONG32 ulSlot = ulXPGetULONG32(puc), ulSection = ulXPGetULONG32(puc + 4);
      if (ulSlot >= KARVO_MAX_NUM_PRESETS || ulSection > 3) break;
      std::string strData(1500, '\0');
      const ULONG32 n = ulWriteKarvoSection(m.cPresets[ulSlot], ulSection, 4, reinterpret_cast<UCHAR*>(&strData[0]), 1500);
      cReplies.push_back(strReplyTo(s, strWord(ulSlot) + strWord(ulSection) + strWord(n) + strData.substr(0, n)));
      return;
    }
    case SET_PRESET_DATA: {
      if (ulLength < 12) break;
      const ULONG32 p = ulXPGetULONG32(puc), ulSection = ulXPGetULONG32(puc + 4), n = ulXPGetULONG32(puc + 8);
      if (p > 30 || n > ulLength - 12) break;
      bReadKarvoSection(p == 0 ? m.cCurrent : m.cPresets[p - 1], ulSection, 4, puc + 12, n);
      if (p > 0) m.ucUsed[p - 1] = 1;
      cReplies.push_back(strReplyTo(s, strWord(p) + strWord(ulSection)));
      return;
    }
    case SET_PRESET_HEADER: {
      if (ulLength < 8 + KARVO_MEMORY_INFO_SIZE) break;
      const ULONG32 p = ulXPGetULONG32(puc);
      if (p > 30) break;
      (p == 0 ? m.sCurrentHeader : m.sPresetHeader[p - 1]).vRead(puc + 8);
      break;
    }
    case SET_CHANNEL_NAMES:
      // Length word, the twelve names, then the routing-mode byte.
      if (ulLength >= 4 + KARVO_NUM_CHANNELS * KARVO_CHANNEL_NAME_SIZE + 1) {
        std::memcpy(m.sCurrentHeader.ucChannelNames, puc + 4, KARVO_NUM_CHANNELS * KARVO_CHANNEL_NAME_SIZE);
        m.sCurrentHeader.ucRoutingMode = puc[4 + KARVO_NUM_CHANNELS * KARVO_CHANNEL_NAME_SIZE];
      }
      break;
    case SET_ROUTING_MODE:
      if (ulLength >= KARVO_NUM_CHANNELS) std::memcpy(m.sCurrentHeader.ucLinkMask, puc, KARVO_NUM_CHANNELS);
      break;
    case SET_DEVICE_NAME:
      if (ulLength >= 4 + KARVO_DEVICE_NAME_SIZE) std::memcpy(m.sInfo.ucDeviceName, puc + 4, KARVO_DEVICE_NAME_SIZE);
      break;
    case SET_GLOBAL_MUTE:
      if (ulLength >= 4) m.ulGlobalMute = ulXPGetULONG32(puc);
      break;
    case START_FIRMWARE_LOAD:
      m.strFirmware.clear();
      m.lLastFirmwareBlock = -1;
      cReplies.push_back(strReplyTo(s, strWord(0)));
      return;
    case SEND_FIRMWARE_BLOCK:
      // A resend (its reply came late) carries the number of the block before.
      if (s.lSubIndex == m.lLastFirmwareBlock) m.strFirmware.resize(m.ulLastFirmwareBlockAt);
      m.lLastFirmwareBlock = s.lSubIndex;
      m.ulLastFirmwareBlockAt = m.strFirmware.size();
      m.strFirmware += s.strPayload;
      cReplies.push_back(strReplyTo(s, strWord(0) + strWord(static_cast<ULONG32>(s.lSubIndex))));
      return;
    case END_FIRMWARE_LOAD:
      cReplies.push_back(strReplyTo(s, strWord(0)));
      return;
    case REBOOT_DEVICE:
      m.bRebooted = true;
      return;  // no reply expected
    default:
      break;
  }
  cReplies.push_back(strAck);
}

bool CSimulatedKarvoUnit::bSendMeters(ULONG32 ulWord, bool bWithErrorCount, ULONG32 ulErrors) {
  std::string str;
  for (int n = 0; n < 48; ++n) str += strWord(ulWord);
  if (bWithErrorCount) str += strWord(ulErrors) + std::string(32, '\0');
  return m_pcUnit->bSendToPeer(strFrame(-1, 0, METER_DATA, str));
}

bool CSimulatedKarvoUnit::bSendMeterWords(const std::vector<ULONG32>& cWords) {
  std::string str;
  for (size_t n = 0; n < 48; ++n) str += strWord(n < cWords.size() ? cWords[n] : 0);
  return m_pcUnit->bSendToPeer(strFrame(-1, 0, METER_DATA, str));
}

bool CSimulatedKarvoUnit::bSendRecall(ULONG32 ulSlot) {
  return m_pcUnit->bSendToPeer(strFrame(-1, 0, RECALL_PRESET, strWord(ulSlot)));
}

bool CSimulatedKarvoUnit::bSendDeviceInfo() {
  std::string str;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    str = strDeviceInfoPayload();
  }
  return m_pcUnit->bSendToPeer(strFrame(-1, 0, GET_DEVICE_INFO, str));
}

bool CSimulatedKarvoUnit::bSendGains() {
  std::string str;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    str = strWord(m_ulType) + std::string(reinterpret_cast<const char*>(m_cMAC.data()), 6) + std::string(2, '\0') +
          strWord(44);
    for (ULONG32 c = 0; c < 12; ++c) str += strWord(static_cast<ULONG32>(m_sModel.cCurrent.m_cGain[c].m_lGain));
    for (ULONG32 o = 0; o < 8; ++o)
      for (ULONG32 i = 0; i < 4; ++i) str += strWord(static_cast<ULONG32>(m_sModel.cCurrent.m_cMatrixGain[i][o].m_lGain));
  }
  return m_pcUnit->bSendToPeer(strFrame(-1, 0, CONTROL_PANEL_GET_GAINS, str));
}

bool CSimulatedKarvoUnit::bSendMutes() {
  std::string str;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    str = strWord(m_ulType) + std::string(reinterpret_cast<const char*>(m_cMAC.data()), 6) + std::string(6, '\0');
    for (ULONG32 c = 0; c < 12; ++c) str += static_cast<char>(m_sModel.cCurrent.m_cGain[c].m_ucFlags & 1);
    for (ULONG32 o = 0; o < 8; ++o)
      for (ULONG32 i = 0; i < 4; ++i) str += static_cast<char>(m_sModel.cCurrent.m_cMatrixGain[i][o].m_ucFlags & 1);
  }
  return m_pcUnit->bSendToPeer(strFrame(-1, 0, CONTROL_PANEL_GET_MUTES, str));
}

}  // namespace vantor_test
