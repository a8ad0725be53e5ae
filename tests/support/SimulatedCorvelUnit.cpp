/*
 * Plays the device side for Corvel tests: its model starts from the settings a newly constructed
 * CCorvelDevice has, changes as frames arrive and supplies the replies and reports. bAnswer()
 * hands channel frames to bAnswerChannel() and takes the others through the shared DSP steps,
 * adding the section request, the options and the store layout that Corvel needs; a false result
 * leaves the answer to the engine. Handlers run with the engine mutex held and must not lock it,
 * while the bSend functions that read the model lock it to build their payload.
 */
#include "support/SimulatedCorvelUnit.h"

#include <algorithm>
#include <cstring>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Corvel/CorvelReports.h"
#include "Core/Devices/Corvel/CorvelSections.h"
#include "Core/Devices/DSPSettingsBlock.h"
#include "Core/XPAssert.h"

namespace vantor_test {

namespace {

// Channel counts, filter counts and the reference level for the shared DSP helpers, in the order
// SDSPUnitLayout expects.
constexpr SDSPUnitLayout LAYOUT{CORVEL_MAX_INPUTS,    CORVEL_NUM_CHANNELS, CORVEL_NUM_INPUT_PEQ,
                                CORVEL_NUM_OUTPUT_PEQ, CORVEL_NUM_DEQ,      CORVEL_REFERENCE_LEVEL};

// A new unit's settings are a new device's: taken once from a scratch
// device of the test's system object (no panel), which sets them.
struct SDefaults {
  CCorvelProcObjs cCurrent;
  CorvelDeviceMemoryInfo sCurrentHeader;
  CCorvelProcObjs cPreset;
  CorvelDeviceMemoryInfo sPresetHeader[CORVEL_MAX_NUM_PRESETS];
};

// The static's initialiser runs once, at the first call, and later calls share its result. The
// object is never deleted, so references to it stay valid up to the end of the process.
const SDefaults& sDefaults() {
  static const SDefaults* s_ps = [] {
    // The scratch device is built on the test's system object, so that must exist before the first
    // simulated unit is constructed.
    XP_ASSERT(gvpCore);
    // The panel hook is taken out while the device is constructed and put back right after, so
    // that devices the test makes later still get their panels.
    const auto fnMakePanel = std::exchange(CCorvelDevice::sHooks().fnMakePanel, nullptr);
    CCorvelDevice cDevice(gvpCore, CORVEL_FIRST_TYPE, 0xFFFF, "", CXPMACAddress());
    CCorvelDevice::sHooks().fnMakePanel = fnMakePanel;
    // The settings of slot 0 stand for those of all slots, while the headers are taken slot by
    // slot. An array member cannot be initialised from another array, so the headers start empty
    // and are copied in afterwards.
    auto* ps = new SDefaults{cDevice.m_cProcObjs, cDevice.m_sCurrentMemoryInfo, cDevice.m_cPresetProcObjs[0], {}};
    std::copy(std::begin(cDevice.m_sMemoryInfo), std::end(cDevice.m_sMemoryInfo), ps->sPresetHeader);
    return ps;
  }();
  return *s_ps;
}

ULONG32 ulWriteSection(const CCorvelProcObjs& c, ULONG32 ulSection, UCHAR* puc, ULONG32 ulSpace) {
  return ulWriteCorvelSection(c, ulSection, puc, ulSpace);
}

bool bReadSection(CCorvelProcObjs& c, ULONG32 ulSection, const UCHAR* puc, ULONG32 ulLength) {
  return bReadCorvelSection(c, ulSection, puc, ulLength, false);  // the unit keeps what it is sent
}

}  // namespace

void SCorvelUnitRecords::vSetDeviceName(TInfo& s, const UCHAR* puc) {
  // Copies the whole fixed-size field, so puc must point to at least CORVEL_DEVICE_NAME_SIZE
  // bytes. The last byte is then forced to zero: a name that fills the field loses its last
  // character.
  std::memcpy(s.szDeviceName, puc, CORVEL_DEVICE_NAME_SIZE);
  s.szDeviceName[CORVEL_DEVICE_NAME_SIZE - 1] = 0;
}

void SCorvelUnitRecords::vSetChannelNames(THeader& h, const UCHAR* puc) {
  // The routing mode is the byte straight after the names, so the caller must supply one byte more
  // than the size of the name array.
  std::memcpy(h.szChannelNames, puc, sizeof h.szChannelNames);
  h.ucRoutingMode = puc[sizeof h.szChannelNames];
}

void SCorvelUnitRecords::vSetPresetName(THeader& h, const UCHAR* puc, ULONG32 ulLength) {
  // Clearing first keeps the tail of a longer old name from showing behind a shorter new one;
  // copying at most one byte less than the field leaves its terminator.
  std::memset(h.szName, 0, CORVEL_NAME_SIZE);
  std::memcpy(h.szName, puc, std::min<ULONG32>(ulLength, CORVEL_NAME_SIZE - 1));
}

void SCorvelUnitRecords::vSetLinkMasks(THeader& h, const UCHAR* puc) { std::memcpy(h.ucLinkMask, puc, CHANNELS); }

std::string strCorvelInputReport(const CCorvelProcObjs& c, ULONG32 i) {
  std::string str(CORVEL_INPUT_REPORT_SIZE, '\0');
  SReportWriter w{str};
  // The inner call runs first: it writes the shared head and returns the offset for the delay
  // word. Unlike the Brumo input report, no graphic equaliser data comes between them.
  w.vWord(ulWriteDSPInputReportHead(w, c, i, LAYOUT), c.m_cDelay[i].m_ulDelay);
  return str;
}

std::string strCorvelOutputReport(const CCorvelProcObjs& c, ULONG32 o) {
  return strDSPOutputReport(c, o, LAYOUT, c.m_cLocalMatrixGain);
}

CSimulatedCorvelUnit::CSimulatedCorvelUnit(const std::string& strAddress, unsigned short usUnitPort,
                                           unsigned short usDiscoveryPort, ULONG32 ulDeviceType,
                                           const std::vector<UCHAR>& cMAC)
    : m_ulType(ulDeviceType),
      m_cMAC(cMAC),
      m_sModel(sDefaults().cCurrent, sDefaults().cPreset),
      m_cEngine(strAddress, usUnitPort, usDiscoveryPort, ulDeviceType, cMAC, *this) {
  m_cMAC.resize(6);
  const SDefaults& d = sDefaults();
  {
    // The handlers use the model with this mutex held, and the engine already exists at this
    // point, so the model is filled under the same lock.
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    SCorvelUnitModel& m = m_sModel;
    m.sInfo.vSetDeviceName("Unit " + strAddress);
    std::memcpy(m.sInfo.ucMACAddress, m_cMAC.data(), 6);
    m.sInfo.ulFirmwareVersion = CORVEL_UNIT_FIRMWARE;
    m.sCurrentHeader = d.sCurrentHeader;
    std::copy(std::begin(d.sPresetHeader), std::end(d.sPresetHeader), m.sPresetHeader);
  }
  // The payload contains the information record, so this has to follow the assignments above; the
  // block has released the mutex by then.
  m_cEngine.vRefreshDiscoveryPayload();
}

SCorvelUnitModel CSimulatedCorvelUnit::sModel() { return tCopyUnitModel(m_cEngine, m_sModel); }

std::string CSimulatedCorvelUnit::strDeviceInfoPayload() { return strDSPDeviceInfoPayload(m_ulType, m_sModel); }

bool CSimulatedCorvelUnit::bAnswerChannel(const SUnitFrame& s, std::vector<std::string>& cReplies) {
  const ULONG32 ch = static_cast<ULONG32>(s.lChannel);
  if (ch >= CORVEL_NUM_CHANNELS) return false;
  CCorvelProcObjs& c = m_sModel.cCurrent;
  if (s.lSubIndex == -1) {
    if (s.ulMessageID != GET_DEVICE_INFO) return false;
    cReplies.push_back(CSimulatedDSPUnit::strReplyTo(
        s, ch < CORVEL_FIRST_OUTPUT ? strCorvelInputReport(c, ch) : strCorvelOutputReport(c, ch - CORVEL_FIRST_OUTPUT)));
    return true;
  }
  // Edits: the object's state as the device's processing object packs it.
  switch (static_cast<ULONG32>(s.lSubIndex)) {
    case CORVEL_OBJ_GAIN:
      return bApplyDSPChannelGain(s, c, CORVEL_NUM_CHANNELS, cReplies);
    case CORVEL_OBJ_LOCAL_MATRIX:
      // The local and the network matrix are separate sets of crosspoints, edited by the same
      // helper. It queues no reply, so false passes the frame on to be answered by the engine.
      vApplyDSPCrosspointEdit(s, LAYOUT, c.m_cLocalMatrixGain);
      return false;
    case CORVEL_OBJ_NETWORK_MATRIX:
      vApplyDSPCrosspointEdit(s, LAYOUT, c.m_cNetworkMatrixGain);
      return false;
    default:
      return bAnswerDSPObjectEdit(s, c, LAYOUT, cReplies);
  }
}

bool CSimulatedCorvelUnit::bAnswer(const SUnitFrame& s, std::vector<std::string>& cReplies) {
  if (s.lChannel >= 0) return bAnswerChannel(s, cReplies);
  SCorvelUnitModel& m = m_sModel;
  if (bAnswerDSPDeviceFrame(s, m, CORVEL_NUM_SECTIONS, ulWriteSection, bReadSection, cReplies)) return true;
  const UCHAR* puc = reinterpret_cast<const UCHAR*>(s.strPayload.data());
  const ULONG32 ulLength = static_cast<ULONG32>(s.strPayload.size());
  // A missing first word becomes the largest value instead of 0, so an empty section request fails
  // the range check below and does not return section 0.
  const ULONG32 w0 = ulLength >= 4 ? ulXPGetULONG32(puc) : 0xFFFFFFFF;
  switch (s.ulMessageID) {
    case GET_CURRENT_SETTINGS_SECTION: {
      if (w0 >= CORVEL_NUM_SECTIONS) break;
      // The section is written into a zeroed buffer of 1500 bytes and cut to the n bytes reported
      // as written, so the reply is 8 + n bytes: section, length and data.
      std::string strData(1500, '\0');
      const ULONG32 n = ulWriteSection(m.cCurrent, w0, reinterpret_cast<UCHAR*>(&strData[0]), 1500);
      cReplies.push_back(CSimulatedDSPUnit::strReplyTo(s, strWord(w0) + strWord(n) + strData.substr(0, n)));
      return true;
    }
    case GET_DEVICE_OPTIONS:
      cReplies.push_back(CSimulatedDSPUnit::strReplyTo(
          s, std::string(reinterpret_cast<const char*>(m.sInfo.ucDeviceOptions), sizeof m.sInfo.ucDeviceOptions)));
      return true;
    case SET_DEVICE_OPTIONS:
      // Options are taken only from a payload that holds the full block. Either way the frame
      // carries on past the switch, as no reply has been queued for it.
      if (ulLength >= sizeof m.sInfo.ucDeviceOptions)
        std::memcpy(m.sInfo.ucDeviceOptions, puc, sizeof m.sInfo.ucDeviceOptions);
      break;
    default:
      break;
  }
  vTakeDSPStoreOrRecall(
      s, m, 313,
      [](CorvelDeviceMemoryInfo& h, const UCHAR* puc) {
        // slot, 305, the slot's name, the 16 channel names, the three mask arrays, routing mode
        std::memcpy(h.szName, puc + 8, CORVEL_NAME_SIZE);
        // The offsets must stay in step with the layout: the channel names run from 72 up to 264,
        // and the three mask arrays follow 16 bytes apart at 264, 280 and 296, ending where the
        // routing mode sits at 312.
        std::memcpy(h.szChannelNames, puc + 72, sizeof h.szChannelNames);
        std::memcpy(h.ucLinkMask, puc + 264, CORVEL_NUM_CHANNELS);
        std::memcpy(h.ucLinkMask2, puc + 280, CORVEL_NUM_CHANNELS);
        std::memcpy(h.ucLinkMask3, puc + 296, CORVEL_NUM_CHANNELS);
        h.ucRoutingMode = puc[312];
      },
      CORVEL_FIRST_OUTPUT, CORVEL_MAX_OUTPUTS,
      [](SCorvelUnitModel& u, ULONG32 p, ULONG32 ulFlags) {
        // The parts the slot's recall flags take.
        if (!(ulFlags & CORVEL_RECALL_FLAG_NO_INPUTS)) vCopyDSPRecalledInputs(u.cCurrent, u.cPresets[p]);
        if (!(ulFlags & CORVEL_RECALL_FLAG_NO_MATRIX))
          for (ULONG32 i = 0; i < CORVEL_MAX_INPUTS; ++i)
            for (ULONG32 o = 0; o < CORVEL_MAX_OUTPUTS; ++o) {
              u.cCurrent.m_cLocalMatrixGain[i][o] = u.cPresets[p].m_cLocalMatrixGain[i][o];
              u.cCurrent.m_cNetworkMatrixGain[i][o] = u.cPresets[p].m_cNetworkMatrixGain[i][o];
            }
        if (!(ulFlags & CORVEL_RECALL_FLAG_NO_OUTPUTS)) vCopyDSPRecalledOutputs(u.cCurrent, u.cPresets[p]);
        // The header is copied with the same flags, after the settings, so the device's own rule
        // decides which of its fields follow the recall.
        CCorvelDevice::vCopyRecalledMemoryInfo(u.sCurrentHeader, u.sPresetHeader[p], ulFlags);
      });
  return bAnswerDSPSlotOrSystemFrame(s, m, cReplies);  // false: the engine answers the rest
}

bool CSimulatedCorvelUnit::bSendMeters(ULONG32 ulWord, bool bWithErrorCount, ULONG32 ulErrors) {
  std::vector<ULONG32> c(CORVEL_UNIT_METER_WORDS, ulWord);
  // The error count goes after the meter words and lengthens the frame by one.
  if (bWithErrorCount) c.push_back(ulErrors);
  return m_cEngine.bSendMeterWords(c, c.size());
}

bool CSimulatedCorvelUnit::bSendMeterWords(const std::vector<ULONG32>& cWords) {
  // A short list still makes a frame of full length, and a longer one, such as a list with the
  // error count added, is sent whole.
  return m_cEngine.bSendMeterWords(cWords, std::max<size_t>(CORVEL_UNIT_METER_WORDS, cWords.size()));
}

bool CSimulatedCorvelUnit::bSendChannelReport(ULONG32 ulChannel) {
  if (ulChannel >= CORVEL_NUM_CHANNELS) return false;
  std::string str;
  {
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    const CCorvelProcObjs& c = m_sModel.cCurrent;
    str = ulChannel < CORVEL_FIRST_OUTPUT ? strCorvelInputReport(c, ulChannel)
                                          : strCorvelOutputReport(c, ulChannel - CORVEL_FIRST_OUTPUT);
  }
  // The frame has the sub-index and message of a whole-channel request, so it takes the same form
  // as the answer to one.
  return unit().bSendToPeer(strFrame(static_cast<LONG32>(ulChannel), -1, GET_DEVICE_INFO, str));
}

bool CSimulatedCorvelUnit::bSendObjectReport(ULONG32 ulChannel, ULONG32 ulObject, ULONG32 ulIndex) {
  std::string str;
  {
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    str = strDSPObjectReport(m_sModel.cCurrent, LAYOUT, ulChannel, ulObject, ulIndex);
  }
  // An empty string is the helper's sign that there is no report for this object, so no frame goes
  // out.
  if (str.empty()) return false;
  return unit().bSendToPeer(strFrame(static_cast<LONG32>(ulChannel), static_cast<LONG32>(ulObject), 0, str));
}

bool CSimulatedCorvelUnit::bSendDeviceOptions() {
  std::string str;
  {
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    // The options are raw bytes and may contain zeros, so the length is given explicitly; without
    // it the copy would stop at the first zero.
    str.assign(reinterpret_cast<const char*>(m_sModel.sInfo.ucDeviceOptions), sizeof m_sModel.sInfo.ucDeviceOptions);
  }
  return m_cEngine.bSendDeviceFrame(GET_DEVICE_OPTIONS, str);
}

bool CSimulatedCorvelUnit::bSendRecall(ULONG32 ulSlot) {
  // Only the event is sent; the model is not touched, so its current settings do not follow the
  // slot.
  return m_cEngine.bSendDeviceFrame(RECALL_PRESET, strWord(ulSlot));
}

bool CSimulatedCorvelUnit::bSendStored(ULONG32 ulSlot) {
  std::string str;
  {
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    if (ulSlot >= CORVEL_MAX_NUM_PRESETS) return false;
    const CorvelDeviceMemoryInfo& h = m_sModel.sPresetHeader[ulSlot];
    const std::string strName = h.strGetName();
    // The name length comes before the name, which needs no terminator: a name of 5 characters
    // gives 12 + 5 = 17 bytes.
    str = strWord(ulSlot) + strWord(h.ulRecallFlags) + strWord(static_cast<ULONG32>(strName.size())) + strName;
  }
  return m_cEngine.bSendDeviceFrame(STORE_PRESET, str);
}

bool CSimulatedCorvelUnit::bSendCleared(ULONG32 ulSlot) {
  // As with the recall event, the slot in the model keeps its contents.
  return m_cEngine.bSendDeviceFrame(CLEAR_PRESET, strWord(ulSlot));
}

}  // namespace vantor_test
