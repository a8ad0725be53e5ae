/*
 * Plays both ends of a small gain-and-mute protocol, so tests can run a device against a simulated
 * unit. On the device side, an edit is stored in the local model and then queued as a message,
 * while a synchronise queues requests whose replies come back through the two message handlers. On
 * the unit side, a separate model is changed by incoming gain edits and read back to build
 * reports. The two models meet only through message bytes, so a change to a payload layout must be
 * made on both sides. The registration object has to exist before the factory can create the
 * device by its type code.
 */
#include "support/FakeProcessor.h"

#include <cstring>
#include <utility>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/DSPReports.h"
#include "Core/ProcObjs/GainObj.h"

namespace vantor_test {

namespace {
// Shortest payloads the handlers accept. The information length is two 4-byte words plus the
// 16-byte name, 24 in all.
enum : ULONG32 { REPORT_LENGTH = 14, INFO_LENGTH = 8 + FAKE_PROCESSOR_NAME_SIZE };
}  // namespace

CFakeProcessor::CFakeProcessor(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
                               const CXPMACAddress& cMACAddress)
    : CDSPDevice(pcCore, ulDeviceType, ulDeviceID, strName, cMACAddress) {
  m_eQueueRule = EQueueRule::AT_END_EXCEPT_DURING_TRANSFER;
}

ULONG32 CFakeProcessor::ulGetFirmwareVersion() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_ulFirmwareVersion;
}

// Stores the value first and sends only if bSend is set, so a call without it changes just the
// local model. Other objects, other parameters and channels from 4 up are ignored.
void CFakeProcessor::vSetParameter(CParam* pcParam, bool bSend, bool /*bKeep*/) {
  const CParamRef& r = pcParam->cGetParamRef();
  const ULONG32 c = r.ulGetChannel();
  if (c >= FAKE_PROCESSOR_CHANNELS || r.ulGetObject() != DSP_OBJ_GAIN) return;
  // Held until the message is queued, so the gain and mute sent together are a matching pair.
  std::lock_guard<std::mutex> cLock(m_cMutex);
  if (r.ulGetParameter() == GAINOBJ_PARAM_GAIN)
    m_alGain[c] = pcParam->lGetValue();
  else if (r.ulGetParameter() == GAINOBJ_PARAM_FLAG0)
    m_abMute[c] = pcParam->ulGetValue() != 0;
  else
    return;
  if (!bSend) return;
  // One message carries both settings, whichever was edited: the gain in bytes 0 to 3, the mute in
  // byte 4.
  UCHAR auc[5];
  vXPPutLONG32(auc, m_alGain[c]);
  auc[4] = m_abMute[c] ? 1 : 0;
  CCommsMessage* pcMessage = new CCommsMessage;
  pcMessage->vInit(static_cast<LONG32>(c), 0, FAKE_PROCESSOR_SET_GAIN, sizeof(auc), auc, true);
  pcMessage->vSetTimeout(ulTimeout(500));
  vAddCommsMessage(pcMessage);
}

// Any parameter other than the mute flag is answered as the gain. A channel out of range gives a
// gain of 0, even when its mute was asked for.
CParam CFakeProcessor::cGetParameter(CParamRef cParamRef) {
  const ULONG32 c = cParamRef.ulGetChannel();
  std::lock_guard<std::mutex> cLock(m_cMutex);
  if (c < FAKE_PROCESSOR_CHANNELS && cParamRef.ulGetParameter() == GAINOBJ_PARAM_FLAG0)
    return CParam(cParamRef, m_abMute[c] ? 1 : 0, PARAM_BOOL);
  return CParam::cMakeGain(cParamRef, c < FAKE_PROCESSOR_CHANNELS ? m_alGain[c] : 0);
}

void CFakeProcessor::vSynchroniseSettings(ULONG32 /*ulMode*/) {
  // Always a pull: the device information, then each channel's report.
  const ULONG32 ulZero = 0;
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, GET_DEVICE_INFO, &ulZero, 4, ulTimeout(500), false);
  for (ULONG32 c = 0; c < FAKE_PROCESSOR_CHANNELS; ++c)
    vQueueRequest(static_cast<LONG32>(c), GET_DEVICE_INFO, &ulZero, 4, ulTimeout(500), false);
}

// False means the message was not taken. The length is tested before the reader is given the bare
// payload pointer, which carries no length of its own.
bool CFakeProcessor::bHandleChannelMessage(CCommsMessage* pcMessage) {
  const LONG32 lChannel = pcMessage->lGetChannel();
  if (lChannel < 0 || lChannel >= static_cast<LONG32>(FAKE_PROCESSOR_CHANNELS) || pcMessage->lGetSubIndex() != -1 ||
      pcMessage->ulGetMessageID() != GET_DEVICE_INFO || pcMessage->ulGetPayloadLength() < REPORT_LENGTH)
    return false;
  std::vector<CParam> cParams;
  CDSPReportReader(m_ulDeviceID, static_cast<ULONG32>(lChannel), pcMessage->pchGetPayload(), cParams).vGain(0);
  // The values go to the core as reported parameters; this method does not write the gain and mute
  // arrays itself.
  m_pcCore->vPostReportedParameters(std::move(cParams));
  return true;
}

std::function<void(ULONG32)> CFakeProcessor::fnFirmwareProgress() {
  // The lambda keeps its own shared pointer rather than this, so a late progress call still has
  // somewhere to write after the device is destroyed.
  auto pul = m_pulFirmwareProgress;
  return [pul](ULONG32 ul) { *pul = ul; };
}

void CFakeProcessor::vHandleDeviceMessage(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc) {
  if (ulMessageID >= START_FIRMWARE_LOAD && ulMessageID <= FIRMWARE_LOAD_ERROR) {
    vHandleFirmwareReply(ulMessageID, ulLength, puc);
    return;
  }
  // A reply whose type word differs from this device's type is ignored and leaves the stored
  // version alone.
  if (ulMessageID == GET_DEVICE_INFO && ulLength >= INFO_LENGTH && ulXPGetULONG32(puc) == m_ulDeviceType) {
    m_ulFirmwareVersion = ulXPGetULONG32(puc + 4);
    return;
  }
  // Four level words, so at least 16 bytes; a shorter frame is dropped whole.
  if (ulMessageID == METER_DATA && ulLength >= 4 * FAKE_PROCESSOR_CHANNELS) {
    std::vector<CParam> cLevels;
    for (ULONG32 c = 0; c < FAKE_PROCESSOR_CHANNELS; ++c)
      cLevels.push_back(CParam::cMakeGain(CParamRef(m_ulDeviceID, c, DSP_OBJ_GAIN, 0, 0, 0),
                                          lDSPMeterLevel(ulXPGetULONG32(puc + 4 * c), 23, 0)));
    vPostMeterList(std::move(cLevels), bSystemMonitorShown());
  }
}

CFakeProcessorRegistration::CFakeProcessorRegistration() {
  CDeviceFactory::cInstance().vRegister(
      FAKE_PROCESSOR_TYPE, FAKE_PROCESSOR_FAMILY,
      [](CCore* pcCore, ULONG32 ulType, ULONG32 ulID, const std::string& strName, const CXPMACAddress& cMAC) {
        return new CFakeProcessor(pcCore, ulType, ulID, strName, cMAC);
      });
}

CFakeProcessorRegistration::~CFakeProcessorRegistration() {
  CDeviceFactory::cInstance().vUnregister(FAKE_PROCESSOR_TYPE);
}

// --- the simulated unit ---

CSimulatedFakeProcessor::CSimulatedFakeProcessor(const std::string& strAddress, unsigned short usUnitPort,
                                                 unsigned short usDiscoveryPort, ULONG32 ulDeviceType,
                                                 const std::vector<UCHAR>& cMAC)
    : m_cEngine(strAddress, usUnitPort, usDiscoveryPort, ulDeviceType, cMAC, *this) {
}

SFakeProcessorModel CSimulatedFakeProcessor::sModel() {
  std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
  return m_sModel;
}

std::string CSimulatedFakeProcessor::strDeviceInfoPayload() {
  // Cut to 15 characters and padded to 16, so the field always ends in a zero byte: "Fake Unit"
  // takes 9 bytes and 7 zeros.
  std::string strName = m_sModel.strName.substr(0, FAKE_PROCESSOR_NAME_SIZE - 1);
  strName.resize(FAKE_PROCESSOR_NAME_SIZE, '\0');
  return strWord(m_cEngine.ulDeviceType()) + strWord(m_sModel.ulFirmwareVersion) + strName;
}

// True means a reply was added here; false leaves the frame to the engine.
bool CSimulatedFakeProcessor::bAnswer(const SUnitFrame& s, std::vector<std::string>& cReplies) {
  if (s.lChannel < 0 || s.lChannel >= static_cast<LONG32>(FAKE_PROCESSOR_CHANNELS)) return false;
  const ULONG32 c = static_cast<ULONG32>(s.lChannel);
  if (s.lSubIndex == -1 && s.ulMessageID == GET_DEVICE_INFO) {
    // Starts zeroed because only the gain at offset 0 and the flag byte at offset 12 are filled
    // in.
    std::string strReport(REPORT_LENGTH, '\0');
    std::memcpy(&strReport[0], strWord(static_cast<ULONG32>(m_sModel.alGain[c])).data(), 4);
    strReport[12] = static_cast<char>(m_sModel.aucFlags[c]);
    cReplies.push_back(CSimulatedDSPUnit::strReplyTo(s, strReport));
    return true;
  }
  // Five bytes are the gain word and flag byte that vSetParameter packs; a shorter edit leaves the
  // model unchanged.
  if (s.ulMessageID == FAKE_PROCESSOR_SET_GAIN && s.strPayload.size() >= 5) {
    const UCHAR* puc = reinterpret_cast<const UCHAR*>(s.strPayload.data());
    m_sModel.alGain[c] = lXPGetLONG32(puc);
    m_sModel.aucFlags[c] = puc[4];
  }
  return false;  // the engine acknowledges it
}

}  // namespace vantor_test
