// Stand-ins until the commands block and the glue land.
#include "Core/Devices/Brumo/BrumoRoutingPending.h"

#include "Core/CommsMessage.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include <cstring>

namespace BrumoGlue {
bool vOpenOutputChannelFile(CBrumoDevice*, ULONG32) { return false; }
bool bGetSaveOutputChannelPath(CBrumoDevice*, ULONG32) { return false; }
}  // namespace BrumoGlue

void CBrumoDevice::vSendChannelNamesAndRouting() {
  // Laid out as a length word, the channel names and one routing-mode byte. The length word counts
  // everything after itself, hence sizeof minus 4.
  UCHAR aucNames[4 + BRUMO_NUM_CHANNELS * DSP_CHANNEL_NAME_SIZE + 1] = {};
  vXPPutLONG32(aucNames, sizeof(aucNames) - 4);
  std::memcpy(aucNames + 4, m_sCurrentMemoryInfo.ucChannelNames, BRUMO_NUM_CHANNELS * DSP_CHANNEL_NAME_SIZE);
  aucNames[sizeof(aucNames) - 1] = m_sCurrentMemoryInfo.ucRoutingMode;
  // Requests over an external link get ten times the timeout.
  const ULONG32 ulTimeout = m_pvExternalLink ? 500 : 50;
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_CHANNEL_NAMES, aucNames, sizeof(aucNames), ulTimeout, false);
  // This message carries the link mask, one byte per channel; the routing mode itself went out
  // behind the names.
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_ROUTING_MODE, m_sCurrentMemoryInfo.ucLinkMask, BRUMO_NUM_CHANNELS,
                ulTimeout, false);
}
