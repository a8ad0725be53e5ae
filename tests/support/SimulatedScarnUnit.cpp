/*
 * Plays a Scarn unit whose channel count depends on its device type, with current settings and
 * preset slots in m_sModel. Channel frames go through bAnswerChannel, which returns a report or
 * applies an edit to the addressed channel and those linked with it. Device frames go first to the
 * shared handler, then to the switch in bAnswer, which changes the model, and last to the shared
 * slot and system handler. A false result leaves the reply to the engine. The model is guarded by
 * the engine's mutex, which bSendChannelReport takes for itself.
 */
#include "support/SimulatedScarnUnit.h"

#include <algorithm>
#include <cstring>

#include "Core/CommsMessage.h"
#include "Core/Devices/DSPSections.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "Core/Devices/Trelis/ScarnReports.h"

namespace vantor_test {

namespace {

// Slots count from 0 but names from 1, so slot 0 is "Preset 1".
std::string strSlotName(ULONG32 ulSlot) { return "Preset " + std::to_string(ulSlot + 1); }

// A block at the type's reference levels with the crossover defaults.
void vInitialise(CScarnProcObjs& c, ScarnDeviceMemoryInfo& h, ULONG32 ulType, const std::string& strName) {
  const LONG32 lInput = lScarnInputReference(ulType);
  for (ULONG32 n = 0; n < SCARN_BLOCK_INPUTS; ++n) {
    c.m_cInputHPF[n].vSetHPFDefaults();
    c.m_cCompressor[n].vSetReferenceLevel(lInput);
    for (CDEQObj& d : c.m_cInputDEQ[n]) d.vSetReferenceLevel(lInput);
  }
  for (ULONG32 o = 0; o < SCARN_BLOCK_OUTPUTS; ++o) {
    c.m_cOutputHPF[o].vSetHPFDefaults();
    c.m_cOutputLPF[o].vSetLPFDefaults();
    c.m_cLimiter[o].vSetReferenceLevel(lScarnOutputReference(ulType));
    // Output DEQ blocks take the input reference; on this side only the limiter uses the output
    // one.
    for (CDEQObj& d : c.m_cOutputDEQ[o]) d.vSetReferenceLevel(lInput);
  }
  h.vSetDefaultLinks();
  h.vSetName(strName);
}

// The walk visits the objects of one section, and reading uses the same walk, so both sides keep
// the same order of fields.
ULONG32 ulWriteSection(const CScarnProcObjs& c, ULONG32 ulSection, UCHAR* puc, ULONG32 ulSpace) {
  return ulWriteDSPSection([&](auto fnVisit) { c.vWalkSection(ulSection, SCARN_NUM_INPUTS, fnVisit); }, puc, ulSpace);
}

bool bReadSection(CScarnProcObjs& c, ULONG32 ulSection, const UCHAR* puc, ULONG32 ulLength) {
  // A default block is enough to measure a section, on the condition that its length doesn't
  // depend on the values in it. It is static so that it is built once, and only read afterwards.
  static const CScarnProcObjs s_cSizer;
  UCHAR auc[DSP_SECTION_BUFFER_SIZE];
  // The section is written to a scratch buffer just for its length, which spares a separate table
  // of sizes that would have to follow every change to the walk.
  const ULONG32 ulNeed = ulWriteSection(s_cSizer, ulSection, auc, sizeof(auc));
  return bReadDSPSection([&](auto fnVisit) { c.vWalkSection(ulSection, SCARN_NUM_INPUTS, fnVisit); }, ulNeed, puc,
                         ulLength);
}

}  // namespace

// The offsets after each loop are fixed numbers: 16 + 20 * 6 = 136 leaves room for six PEQ bands,
// and 172 + 44 * 2 = 260 for two DEQ blocks. Raising either count means moving what follows.
std::string strScarnInputReport(const CScarnProcObjs& c, ULONG32 i, LONG32 lInputRef) {
  std::string str(SCARN_INPUT_REPORT_LENGTH, '\0');
  SReportWriter w{str};
  w.vGain(0, c.m_cGain[i]);
  for (ULONG32 j = 0; j < SCARN_NUM_INPUT_PEQ; ++j) w.vPEQ(16 + 20 * j, c.m_cInputPEQ[i][j]);
  w.vXover(136, c.m_cInputHPF[i]);
  w.vCompressor(148, c.m_cCompressor[i], lInputRef);
  for (ULONG32 b = 0; b < SCARN_NUM_DEQ; ++b) w.vDEQ(172 + 44 * b, c.m_cInputDEQ[i][b], lInputRef, 20);
  w.vWord(260, c.m_cDelay[i].m_ulDelay);
  return str;
}

std::string strScarnOutputReport(const CScarnProcObjs& c, ULONG32 o, LONG32 lOutputRef) {
  // B is the end of the crosspoint gains, so the rest shifts with the number of inputs. From there
  // eight PEQ bands of 20 bytes reach B + 160, and two DEQ blocks from B + 184 reach B + 272.
  constexpr ULONG32 B = 16 + 16 * SCARN_NUM_INPUTS;
  std::string str(ulScarnOutputReportLength(SCARN_NUM_INPUTS), '\0');
  SReportWriter w{str};
  // Gain and delay are indexed by channel over both sides, while the matrix, filters and limiter
  // use the output number o.
  const ULONG32 ch = SCARN_FIRST_OUTPUT + o;
  w.vGain(0, c.m_cGain[ch]);
  for (ULONG32 i = 0; i < SCARN_NUM_INPUTS; ++i) w.vGain(16 + 16 * i, c.m_cMatrixGain[i][o]);
  for (ULONG32 j = 0; j < SCARN_NUM_OUTPUT_PEQ; ++j) w.vPEQ(B + 20 * j, c.m_cOutputPEQ[o][j]);
  w.vXover(B + 160, c.m_cOutputHPF[o]);
  w.vXover(B + 172, c.m_cOutputLPF[o]);
  for (ULONG32 b = 0; b < SCARN_NUM_DEQ; ++b) w.vDEQ(B + 184 + 44 * b, c.m_cOutputDEQ[o][b], 0, 20);
  w.vLimiter(B + 272, c.m_cLimiter[o], lOutputRef);
  w.vWord(B + 300, c.m_cDelay[ch].m_ulDelay);
  w.vByte(B + 308, c.m_cDelay[ch].m_ucLock);
  return str;
}

CSimulatedScarnUnit::CSimulatedScarnUnit(const std::string& strAddress, unsigned short usUnitPort,
                                         unsigned short usDiscoveryPort, ULONG32 ulDeviceType,
                                         const std::vector<UCHAR>& cMAC)
    : m_ulType(ulDeviceType),
      m_ulChannels(ulScarnInputs(ulDeviceType) + ulScarnOutputs(ulDeviceType)),
      m_cMAC(cMAC),
      m_cEngine(strAddress, usUnitPort, usDiscoveryPort, ulDeviceType, cMAC, *this) {
  // vSetMAC receives a bare pointer, so the vector is brought to six bytes before its data is
  // handed over.
  m_cMAC.resize(6);
  ScarnDeviceInfo& s = m_sModel.sInfo;
  s.vSetDeviceName("Unit " + strAddress);
  s.vSetMAC(m_cMAC.data());
  s.ulFirmwareVersion = SCARN_UNIT_FIRMWARE;
  vInitialise(m_sModel.cCurrent, m_sModel.sCurrentHeader, m_ulType, "");
  for (ULONG32 p = 0; p < SCARN_MAX_NUM_PRESETS; ++p)
    vInitialise(m_sModel.cPresets[p], m_sModel.sPresetHeader[p], m_ulType, strSlotName(p));
  // Follows the filling of the model, so the refresh finds the name, MAC and firmware version in
  // place.
  m_cEngine.vRefreshDiscoveryPayload();
}

SScarnUnitModel CSimulatedScarnUnit::sModel() { return tCopyUnitModel(m_cEngine, m_sModel); }

void SScarnUnitRecords::vSetPresetName(THeader& h, const UCHAR* puc, ULONG32 ulLength) {
  // The payload need not end in a zero byte, so the length is bounded before the string is made;
  // c_str() then cuts the name at the first zero byte.
  h.vSetName(std::string(reinterpret_cast<const char*>(puc), std::min<ULONG32>(ulLength, SCARN_PRESET_NAME_SIZE)).c_str());
}

// Takes no lock, so the caller must hold the engine's mutex. A channel beyond the type's count
// gives an empty string, which bSendChannelReport treats as failure.
std::string CSimulatedScarnUnit::strReport(ULONG32 ch) const {
  if (ch >= m_ulChannels) return {};
  const CScarnProcObjs& c = m_sModel.cCurrent;
  return ch < SCARN_NUM_INPUTS ? strScarnInputReport(c, ch, lScarnInputReference(m_ulType))
                               : strScarnOutputReport(c, ch - SCARN_NUM_INPUTS, lScarnOutputReference(m_ulType));
}

// Expects a channel of 0 or more, which bAnswer checks before the cast to unsigned. Only a report
// request returns true.
bool CSimulatedScarnUnit::bAnswerChannel(const SUnitFrame& s, std::vector<std::string>& cReplies) {
  const ULONG32 ch = static_cast<ULONG32>(s.lChannel);
  if (ch >= m_ulChannels) return false;
  if (s.lSubIndex == -1) {
    if (s.ulMessageID != GET_DEVICE_INFO) return false;
    cReplies.push_back(CSimulatedDSPUnit::strReplyTo(s, strReport(ch)));
    return true;
  }
  // Edits: the object's state as the device's processing object packs it,
  // every one left to the acknowledgement (the device reads no
  // single-object report). Limiter thresholds travel relative to the
  // output reference, the others' to the input reference.
  CScarnProcObjs& c = m_sModel.cCurrent;
  const SDSPUnitLayout L{SCARN_NUM_INPUTS,
                         m_ulChannels,
                         SCARN_NUM_INPUT_PEQ,
                         SCARN_NUM_OUTPUT_PEQ,
                         SCARN_NUM_DEQ,
                         s.lSubIndex == CScarnDevice::SCARN_OBJ_LIMITER ? lScarnOutputReference(m_ulType)
                                                                        : lScarnInputReference(m_ulType)};
  // Crosspoints return before the link loop, so an edit to one isn't repeated for linked channels.
  if (s.lSubIndex == CScarnDevice::SCARN_OBJ_MATRIX) {
    vApplyDSPCrosspointEdit(s, L, c.m_cMatrixGain);  // never reaches another crosspoint
    return false;
  }
  // Counted here rather than in the loop, so a gain edit that reaches three linked channels still
  // counts once.
  if (s.lSubIndex == CScarnDevice::SCARN_OBJ_GAIN && s.strPayload.size() >= 6) ++m_sModel.ulGainEdits;
  // The unit holds the links: the edit reaches every channel linked with
  // the one addressed (a partner's mute and polarity stay its own).
  std::vector<std::string> cNoReport;
  // The addressed channel is edited even if its own link bit is clear. Each partner gets a copy of
  // the frame with its own channel number, and replies gathered in cNoReport are dropped.
  for (ULONG32 j = 0; j < m_ulChannels; ++j) {
    if (j != ch && !bLinked(ch, j)) continue;
    SUnitFrame sTo = s;
    sTo.lChannel = static_cast<LONG32>(j);
    // Saved before the edit, because a partner receives the sender's whole payload; the addressed
    // channel keeps its new flags.
    const UCHAR ucFlags = c.m_cGain[j].m_ucFlags;
    if (s.lSubIndex == CScarnDevice::SCARN_OBJ_GAIN)
      bApplyDSPChannelGain(sTo, c, m_ulChannels, cNoReport);
    else
      bAnswerDSPObjectEdit(sTo, c, L, cNoReport);
    if (j != ch) c.m_cGain[j].m_ucFlags = ucFlags;
  }
  return false;
}

// An input and an output are never linked. Only the link byte of a is read, so a link works both
// ways only if both bytes have the bit set.
bool CSimulatedScarnUnit::bLinked(ULONG32 a, ULONG32 b) const {
  const ULONG32 ulInputs = SCARN_NUM_INPUTS;
  if (a >= m_ulChannels || b >= m_ulChannels || (a < ulInputs) != (b < ulInputs)) return false;
  // Bits count within one side: for the third and sixth outputs this is byte
  // SCARN_HEADER_FIRST_OUTPUT + 2, bit 5.
  const ULONG32 ulByte = a < ulInputs ? a : SCARN_HEADER_FIRST_OUTPUT + (a - ulInputs);
  const ULONG32 ulBit = b < ulInputs ? b : b - ulInputs;
  return (m_sModel.sCurrentHeader.ucLinks[ulByte] >> ulBit) & 1;
}

bool CSimulatedScarnUnit::bAnswer(const SUnitFrame& s, std::vector<std::string>& cReplies) {
  if (s.lChannel >= 0) return bAnswerChannel(s, cReplies);
  SScarnUnitModel& m = m_sModel;
  if (bAnswerDSPDeviceFrame(s, m, 2, ulWriteSection, bReadSection, cReplies)) return true;
  const UCHAR* puc = reinterpret_cast<const UCHAR*>(s.strPayload.data());
  const ULONG32 ulLength = static_cast<ULONG32>(s.strPayload.size());
  // A payload too short for a word gives 0xFFFFFFFF, which matches neither sample rate and fails
  // the slot checks below.
  const ULONG32 w0 = ulLength >= 4 ? ulXPGetULONG32(puc) : 0xFFFFFFFF;
  ScarnDeviceMemoryInfo& h = m.sCurrentHeader;
  switch (s.ulMessageID) {
    case SET_SAMPLE_RATE:
      // The rate is held in both the device information and the current header, so both change
      // together.
      if (w0 == 48000 || w0 == 96000) m.sInfo.ulSampleRate = h.ulSampleRate = w0;
      break;
    case FLASH_ID:
      ++m.ulFlashes;
      break;
    case STORE_PRESET: {
      // slot, 148, the slot's name, the eight channel names, the link bytes
      if (ulLength < 156 || w0 >= SCARN_MAX_NUM_PRESETS) break;
      ScarnDeviceMemoryInfo& p = m.sPresetHeader[w0];
      // The recall flags belong to the slot, not to the settings being stored, so they are kept
      // across the header copy.
      const ULONG32 ulFlags = p.ulRecallFlags;
      m.cPresets[w0] = m.cCurrent;
      // The whole header is copied before the frame's names and links are laid over it; the other
      // way round they would be lost.
      p = h;
      p.ulRecallFlags = ulFlags;
      std::memcpy(p.szName, puc + 8, sizeof p.szName);
      // The copy fills the whole array and may bring no zero byte, so the last one is forced.
      p.szName[sizeof p.szName - 1] = '\0';
      std::memcpy(p.szChannelNames, puc + 52, sizeof p.szChannelNames);
      std::memcpy(p.ucLinks, puc + 148, SCARN_NUM_LINK_BYTES);
      m.ucUsed[w0] = 1;
      m.sInfo.ucCurrentPreset = static_cast<UCHAR>(w0);
      break;
    }
    case RECALL_PRESET:
      // A slot out of range or never used leaves the settings and the current preset number alone.
      if (w0 < SCARN_MAX_NUM_PRESETS && m.ucUsed[w0]) {
        m.cCurrent = m.cPresets[w0];
        // The stored header carries the rate from when it was saved, so the running rate is put
        // back after the copy.
        const ULONG32 ulRate = h.ulSampleRate;
        h = m.sPresetHeader[w0];
        h.ulSampleRate = ulRate;
        m.sInfo.ucCurrentPreset = static_cast<UCHAR>(w0);
      }
      break;
    default:
      break;
  }
  return bAnswerDSPSlotOrSystemFrame(s, m, cReplies);  // false: the engine answers the rest
}

// Builds the report under the lock and sends it after release. A channel the type doesn't have
// returns false and sends nothing.
bool CSimulatedScarnUnit::bSendChannelReport(ULONG32 ulChannel) {
  std::string str;
  {
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    str = strReport(ulChannel);
  }
  if (str.empty()) return false;
  return unit().bSendToPeer(strFrame(static_cast<LONG32>(ulChannel), -1, GET_DEVICE_INFO, str));
}

}  // namespace vantor_test
