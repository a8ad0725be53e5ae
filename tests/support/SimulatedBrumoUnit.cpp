/*
 * Plays the device side for Brumo tests: frames from the host change a settings model, and replies
 * and reports are built from that model. The engine passes each frame to bAnswer(), which hands
 * channel frames to bAnswerChannel() and offers the others to the shared DSP handlers together
 * with Brumo's own section functions; a false result leaves the answer to the engine. These
 * handlers run with the engine mutex already held and must not lock it again, whereas the bSend
 * functions that read the model take it themselves.
 */
#include "support/SimulatedBrumoUnit.h"

#include <algorithm>
#include <cstring>

#include "Core/CommsMessage.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Brumo/BrumoReports.h"
#include "Core/Devices/Brumo/BrumoSections.h"

namespace vantor_test {

namespace {

constexpr LONG32 REF = BRUMO_MAX_OUTPUT_LEVEL;  // thresholds travel relative to it
// The shared DSP helpers learn Brumo's channel counts, filter counts and reference level from this
// one table, so their reports and edits agree on them.
constexpr SDSPUnitLayout LAYOUT{BRUMO_MAX_INPUTS, BRUMO_NUM_CHANNELS, BRUMO_NUM_INPUT_PEQ, BRUMO_NUM_OUTPUT_PEQ,
                                BRUMO_NUM_DEQ, REF};

// Slots count from 0 and names from 1: slot 0 is "Preset 1", slot 99 is "Preset 100".
std::string strSlotName(ULONG32 ulSlot) { return "Preset " + std::to_string(ulSlot + 1); }

}  // namespace

std::string strBrumoInputReport(const CBrumoProcObjs& c, ULONG32 i) {
  std::string str(BRUMO_INPUT_REPORT_LENGTH, '\0');
  SReportWriter w{str};
  // The head writer returns the offset where the band gains begin, so it has to run before the
  // loop.
  const size_t ulGEQ = ulWriteDSPInputReportHead(w, c, i, LAYOUT);
  for (ULONG32 g = 0; g < GEQ_NUM_BANDS; ++g) w.vLong(ulGEQ + 4 * g, c.m_cGEQ[i].m_alBandGain[g]);
  // The bypass takes one byte and 457 to 459 keep the zeros of the string, so the delay word at
  // 460 ends the report at 464 bytes.
  w.vByte(456, c.m_cGEQ[i].m_ucBypass);
  w.vWord(460, c.m_cDelay[i].m_ulDelay);
  return str;
}

std::string strBrumoOutputReport(const CBrumoProcObjs& c, ULONG32 o) {
  return strDSPOutputReport(c, o, LAYOUT, c.m_cMatrixGain);
}

std::string strBrumoObjectReport(const CBrumoProcObjs& c, ULONG32 ulChannel, ULONG32 ulObject, ULONG32 ulIndex) {
  return strDSPObjectReport(c, LAYOUT, ulChannel, ulObject, ulIndex);
}

CSimulatedBrumoUnit::CSimulatedBrumoUnit(const std::string& strAddress, unsigned short usUnitPort,
                                         unsigned short usDiscoveryPort, ULONG32 ulDeviceType,
                                         const std::vector<UCHAR>& cMAC)
    : m_ulType(ulDeviceType),
      m_cMAC(cMAC),
      m_cEngine(strAddress, usUnitPort, usDiscoveryPort, ulDeviceType, cMAC, *this) {
  // vSetMAC() gets a bare pointer, so the copy is first brought to six bytes: a shorter address is
  // padded with zeros, a longer one cut.
  m_cMAC.resize(6);
  BrumoDeviceInfo& s = m_sModel.sInfo;
  vPutFixedName(s.ucDeviceName, DSP_DEVICE_NAME_SIZE, "Unit " + strAddress);
  s.vSetMAC(m_cMAC.data());
  s.ulFirmwareVersion = BRUMO_UNIT_FIRMWARE;
  s.ulSampleRate = BRUMO_DEFAULT_SAMPLE_RATE;
  vInitialiseBrumoSettings(m_sModel.cCurrent, m_sModel.sCurrentHeader, "");
  for (ULONG32 p = 0; p < BRUMO_MAX_NUM_PRESETS; ++p)
    vInitialiseBrumoSettings(m_sModel.cPresets[p], m_sModel.sPresetHeader[p], strSlotName(p));
  // The engine was constructed in the initialiser list, before the name, address and firmware
  // version were set, so its discovery payload is renewed once they are in place.
  m_cEngine.vRefreshDiscoveryPayload();
}

SBrumoUnitModel CSimulatedBrumoUnit::sModel() { return tCopyUnitModel(m_cEngine, m_sModel); }

std::string CSimulatedBrumoUnit::strDeviceInfoPayload() { return strDSPDeviceInfoPayload(m_ulType, m_sModel); }

bool CSimulatedBrumoUnit::bAnswerChannel(const SUnitFrame& s, std::vector<std::string>& cReplies) {
  const UCHAR* puc = reinterpret_cast<const UCHAR*>(s.strPayload.data());
  const ULONG32 ulLength = static_cast<ULONG32>(s.strPayload.size());
  const ULONG32 ch = static_cast<ULONG32>(s.lChannel);
  if (ch >= BRUMO_NUM_CHANNELS) return false;
  CBrumoProcObjs& c = m_sModel.cCurrent;
  // Outputs follow the four inputs in the channel numbers: channel 3 is the last input and channel
  // 5 is output 1.
  const bool bInput = ch < BRUMO_MAX_INPUTS;
  // Sub-index -1 addresses the whole channel rather than one of its objects, and a report request
  // is the one message taken there.
  if (s.lSubIndex == -1) {
    if (s.ulMessageID != GET_DEVICE_INFO) return false;
    cReplies.push_back(CSimulatedDSPUnit::strReplyTo(
        s, bInput ? strBrumoInputReport(c, ch) : strBrumoOutputReport(c, ch - BRUMO_MAX_INPUTS)));
    return true;
  }
  // Edits: the object's state as the device's processing object packs it.
  switch (static_cast<ULONG32>(s.lSubIndex)) {
    case BRUMO_OBJ_GAIN:
    case BRUMO_OBJ_MATRIX:
      return bApplyDSPGainEdit(s, c, cReplies);
    case BRUMO_OBJ_GEQ: {
      if (!bInput) return false;
      CGEQObj& g = c.m_cGEQ[ch];
      // The payload is a band index and a signed gain, hence eight bytes; an index outside the
      // bands changes nothing.
      if (s.ulMessageID == GEQOBJ_PARAM_BAND_GAIN && ulLength >= 8) {
        const ULONG32 b = ulXPGetULONG32(puc);
        if (b < GEQ_NUM_BANDS) g.m_alBandGain[b] = lXPGetLONG32(puc + 4);
      } else if (s.ulMessageID == GEQOBJ_PARAM_BYPASS && ulLength >= 4) {
        g.m_ucBypass = puc[0];
      } else if (s.ulMessageID == GEQOBJ_PARAM_FLATTEN && ulLength >= 4 * GEQ_NUM_BANDS) {
        // The gains are taken from the payload, one signed word for each band, not assumed to be
        // zero.
        for (ULONG32 b = 0; b < GEQ_NUM_BANDS; ++b) g.m_alBandGain[b] = lXPGetLONG32(puc + 4 * b);
      }
      // False even after an applied edit: no reply was queued here, so the engine answers the
      // frame.
      return false;
    }
    default:
      return bAnswerDSPObjectEdit(s, c, LAYOUT, cReplies);
  }
}

bool CSimulatedBrumoUnit::bAnswer(const SUnitFrame& s, std::vector<std::string>& cReplies) {
  if (s.lChannel >= 0) return bAnswerChannel(s, cReplies);
  SBrumoUnitModel& m = m_sModel;
  if (bAnswerDSPDeviceFrame(
          s, m, BRUMO_NUM_SECTIONS,
          [](const CBrumoProcObjs& c, ULONG32 ulSection, UCHAR* puc, ULONG32 ulSpace) {
            return ulWriteBrumoSection(c, ulSection, puc, ulSpace);
          },
          [](CBrumoProcObjs& c, ULONG32 ulSection, const UCHAR* puc, ULONG32 n) {
            return bReadBrumoSection(c, ulSection, puc, n);
          },
          cReplies))
    return true;
  // This step is not given cReplies and returns no verdict, so a store or recall frame goes on to
  // the next call for its answer.
  vTakeFourInputStoreOrRecall(s, m, BRUMO_MAX_INPUTS, BRUMO_MAX_OUTPUTS, &CBrumoDevice::vCopyRecalledSettings);
  return bAnswerDSPSlotOrSystemFrame(s, m, cReplies);  // false: the engine answers the rest
}

bool CSimulatedBrumoUnit::bSendMeters(ULONG32 ulWord, bool bWithStatus, ULONG32 ulStatus) {
  std::vector<ULONG32> c(BRUMO_UNIT_METER_WORDS, ulWord);
  if (bWithStatus) c.push_back(ulStatus);
  // The count is 36, or 37 with the status, which is then the last word of the frame.
  return m_cEngine.bSendMeterWords(c, c.size());
}

bool CSimulatedBrumoUnit::bSendMeterWords(const std::vector<ULONG32>& cWords) {
  return m_cEngine.bSendMeterWords(cWords, BRUMO_UNIT_METER_WORDS);
}

bool CSimulatedBrumoUnit::bSendChannelReport(ULONG32 ulChannel) {
  std::string str;
  {
    // The inner block releases the mutex before sending, so it is held while the report is built
    // and not during the network call.
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    const CBrumoProcObjs& c = m_sModel.cCurrent;
    if (ulChannel >= BRUMO_NUM_CHANNELS) return false;
    str = ulChannel < BRUMO_MAX_INPUTS ? strBrumoInputReport(c, ulChannel)
                                       : strBrumoOutputReport(c, ulChannel - BRUMO_MAX_INPUTS);
  }
  return unit().bSendToPeer(strFrame(static_cast<LONG32>(ulChannel), -1, GET_DEVICE_INFO, str));
}

bool CSimulatedBrumoUnit::bSendObjectReport(ULONG32 ulChannel, ULONG32 ulObject, ULONG32 ulIndex) {
  std::string str;
  {
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    str = strBrumoObjectReport(m_sModel.cCurrent, ulChannel, ulObject, ulIndex);
  }
  // An empty report means that the channel has no such object or index; nothing is sent then.
  if (str.empty()) return false;
  return unit().bSendToPeer(strFrame(static_cast<LONG32>(ulChannel), static_cast<LONG32>(ulObject), 0, str));
}

// Sends the event alone. The unit's current settings stay as they are, so a test that needs them
// to match the slot changes them with vEdit().
bool CSimulatedBrumoUnit::bSendRecall(ULONG32 ulSlot) {
  return m_cEngine.bSendDeviceFrame(RECALL_PRESET, strWord(ulSlot));
}

bool CSimulatedBrumoUnit::bSendStored(ULONG32 ulSlot) {
  std::string str;
  {
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    if (ulSlot >= BRUMO_MAX_NUM_PRESETS) return false;
    const BrumoDeviceMemoryInfo& h = m_sModel.sPresetHeader[ulSlot];
    const std::string strName = strFixedName(h.ucPresetName, DSP_PRESET_NAME_SIZE);
    // Slot, recall flags, name length and the name itself: a name of 8 characters makes 4 + 4 + 4
    // + 8 = 20 bytes.
    str = strWord(ulSlot) + strWord(h.ulRecallFlags) + strWord(static_cast<ULONG32>(strName.size())) + strName;
  }
  return m_cEngine.bSendDeviceFrame(STORE_PRESET, str);
}

bool CSimulatedBrumoUnit::bSendCleared(ULONG32 ulSlot) {
  return m_cEngine.bSendDeviceFrame(CLEAR_PRESET, strWord(ulSlot));
}

}  // namespace vantor_test
