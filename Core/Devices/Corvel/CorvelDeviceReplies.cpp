// The unit's channel frames: whole-channel reports and the single-object
// frames that echo the edits it received. Decoded under the device mutex on
// the communications thread and posted; the main thread applies them
// through the routing, so linked channels and open panels follow.
#include "Core/CommsMessage.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Corvel/CorvelReports.h"
#include "Core/XPTrace.h"

bool CCorvelDevice::bHandleChannelMessage(CCommsMessage* pcMessage) {
  const LONG32 lChannel = pcMessage->lGetChannel();
  // Outputs are 8-15 on every type, so the bound is the slot count, not the
  // four-input types' twelve channels.
  if (lChannel < 0 || static_cast<ULONG32>(lChannel) >= CORVEL_NUM_CHANNELS) return false;
  const ULONG32 ulChannel = static_cast<ULONG32>(lChannel);
  const ULONG32 ulObject = static_cast<ULONG32>(pcMessage->lGetSubIndex());
  const ULONG32 ulLength = pcMessage->ulGetPayloadLength();
  const UCHAR* puc = pcMessage->pchGetPayload();
  std::vector<CParam> cParams;
  if (pcMessage->lGetSubIndex() == -1) {
    if (pcMessage->ulGetMessageID() != GET_DEVICE_INFO) return false;
    if (!bDecodeCorvelChannelReport(m_ulDeviceID, ulChannel, puc, ulLength, lGetLimiterReferenceLevel(), cParams)) {
      vXPTrace("CCorvelDevice::bHandleChannelMessage channel = %d: report of %u bytes ignored\n",
               static_cast<int>(lChannel), static_cast<unsigned>(ulLength));
      return false;
    }
    vXPTrace("CCorvelDevice::bHandleChannelMessage channel = %d\n", static_cast<int>(lChannel));
    const bool bOutput = ulChannel >= CORVEL_FIRST_OUTPUT;
    vPostReportedValues(std::move(cParams),
                        REPORTED_UNIT_SETTINGS | (bOutput ? static_cast<ULONG32>(REPORTED_CROSSPOINTS_KEEP_MODE) : 0u));
    return true;
  }
  if (bDecodeCorvelObjectReport(m_ulDeviceID, ulChannel, ulObject, puc, ulLength, lGetLimiterReferenceLevel(),
                                cParams))
    vPostReportedValues(std::move(cParams), 0);
  return false;
}
