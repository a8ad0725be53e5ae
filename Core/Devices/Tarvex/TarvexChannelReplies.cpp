// The unit's channel frames: an output's whole-channel block and the
// single-object frames that echo the edits it received. Decoded under the
// device mutex on the communications thread and posted; the main thread
// writes them through the routing without the send flag, so linked outputs
// and open panels follow while nothing goes back to the unit.
#include <utility>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Tarvex/TarvexReports.h"
#include "Core/XPTrace.h"

bool CTarvexDevice::bHandleChannelMessage(CCommsMessage* pcMessage) {
  const LONG32 lChannel = pcMessage->lGetChannel();
  if (lChannel < 0 || static_cast<ULONG32>(lChannel) >= ulGetNumOutputChannels()) return false;
  const ULONG32 ulOutput = static_cast<ULONG32>(lChannel);
  const ULONG32 ulLength = pcMessage->ulGetPayloadLength();
  const UCHAR* puc = pcMessage->pchGetPayload();
  const LONG32 lReference = static_cast<LONG32>(ulGetLimiterThresholdOffset(*this));
  std::vector<CParam> cParams;
  if (pcMessage->lGetSubIndex() == -1) {
    if (pcMessage->ulGetMessageID() != GET_DEVICE_INFO) return false;
    if (!bDecodeTarvexChannelBlock(m_ulDeviceID, ulOutput, puc, ulLength, lReference, cParams)) {
      vXPTrace("CTarvexDevice::bHandleChannelMessage channel = %d: block of %u bytes ignored\n",
               static_cast<int>(lChannel), static_cast<unsigned>(ulLength));
      return false;
    }
    vXPTrace("CTarvexDevice::bHandleChannelMessage channel = %d\n", static_cast<int>(lChannel));
    // The unit's settings: they do not mark the recalled preset modified.
    vPostReportedValues(std::move(cParams), REPORTED_CHANNEL_REPORT);
    return true;
  }
  // A single reply is no sign of life, whatever it holds; its values mark
  // the preset modified as any change does.
  if (bDecodeTarvexObjectReport(m_ulDeviceID, ulOutput, static_cast<ULONG32>(pcMessage->lGetSubIndex()), puc,
                                ulLength, lReference, cParams))
    vPostReportedValues(std::move(cParams), 0);
  return false;
}
