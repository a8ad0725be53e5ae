// The Tarvex device-information text, the system-monitor meters, the
// settings copies of a link group and the wall-panel targets.
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/DSPCopy.h"
#include "Core/Devices/DSPTargets.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Tarvex/TarvexSections.h"
#include "Core/WallPanelTargets.h"

// The serial number comes from the calibration record and the other values from the device
// information, so the lock is held until the whole text is built and both records and the error
// count are read in one state.
std::string CTarvexDevice::strGetDeviceInfoText() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return strDSPDeviceInfoLines(m_strIPAddress, m_cInfo.ucMACAddress, m_cInfo.ulSampleRate, m_cInfo.ulFirmwareVersion,
                               m_cCalInfo.ulSerialNumber) +
         "Message Error Count : " + std::to_string(m_ulMessageErrorCount) + "\n";
}

CXPRect CTarvexDevice::rcGetSystemMetersRect(const CXPRect& rcStrip) { return rcDSPStripMetersRect(rcStrip); }

// Answers in dB from a meter stored in 1/100 dB: a level of -6000 gives -60.0. A disconnected unit
// or an output out of range answers -200.0 before the meter array is touched.
float CTarvexDevice::fGetOutputMeterLevel(ULONG32 ulOutput) {
  if (!bIsConnected() || ulOutput >= ulGetNumOutputChannels()) return -200.0f;
  // The communications thread writes the meters.
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return static_cast<float>(m_cCurrentProcObjs.m_cOutputMeter[ulOutput].m_lLevel) / 100.0f;
}

// --- settings copies ---

void CTarvexDevice::vCopyOutputGroups(const CTarvexProcObjs& cFrom, ULONG32 f, ULONG32 t, ULONG32 ulFlags,
                                      bool bMatrix, bool bEQGain) {
  // Takes no lock itself: both callers already hold m_cMutex, which is not recursive, so locking
  // here again would hang. cFrom is their scratch copy, never the live block of another device.
  CTarvexProcObjs& cTo = m_cCurrentProcObjs;
  // Copies column t of the matrix, one crosspoint per network input. The network input gain is
  // indexed by input, not output, so only a walk over all sixteen channels with f equal to t
  // carries these gains over in a meaningful way.
  if (bMatrix && bDSPCopies(ulFlags, DSP_COPY_MATRIX)) {
    for (ULONG32 i = 0; i < TARVEX_NUM_NETWORK_INPUTS; ++i) cTo.m_cMatrixGain[i][t] = cFrom.m_cMatrixGain[i][f];
    cTo.m_cNetworkInputGain[t] = cFrom.m_cNetworkInputGain[f];
  }
  vDSPCopyOutputGroups(cTo, cFrom, f, t, 0, ulFlags);
  // The EQ gain is not one of the members with a shared name, so it is copied here, under the same
  // flag as the output gain.
  if (bEQGain && bDSPCopies(ulFlags, DSP_COPY_OUTPUT_GAIN)) cTo.m_cEQGain[t] = cFrom.m_cEQGain[f];
}

// Runs under the caller's lock and takes no copy flags, so names, rates and link masks follow the
// master whatever was selected. The 44 reserved bytes at the end of the header keep the target's
// values.
void CTarvexDevice::vCopyLinkedHeader(const TarvexDeviceMemoryInfo& sFrom) {
  TarvexDeviceMemoryInfo& sTo = m_cCurrentMemoryInfo;
  std::memcpy(sTo.ucName, sFrom.ucName, sizeof(sTo.ucName));
  // The names field by field; the sample rate and the routing mode, which
  // lie behind them, taken explicitly.
  for (ULONG32 n = 0; n < TARVEX_NUM_OUTPUTS; ++n)
    std::memcpy(sTo.ucChannelNames[n], sFrom.ucChannelNames[n], TARVEX_CHANNEL_NAME_SIZE);
  sTo.ulSampleRate = sFrom.ulSampleRate;
  sTo.ulReserved1 = sFrom.ulReserved1;
  sTo.ulRecallFlags = sFrom.ulRecallFlags;
  sTo.ulReserved2 = sFrom.ulReserved2;
  sTo.ucMemVersion = sFrom.ucMemVersion;
  sTo.ucRoutingMode = sFrom.ucRoutingMode;
  std::memcpy(sTo.ucReserved274, sFrom.ucReserved274, sizeof(sTo.ucReserved274));
  // cLinkGroup reads this table, so from here on edits on the target spread to the same outputs as
  // on the master.
  std::memcpy(sTo.ulLinkMasks, sFrom.ulLinkMasks, sizeof(sTo.ulLinkMasks));
  std::memcpy(sTo.ulLinkMasks2, sFrom.ulLinkMasks2, sizeof(sTo.ulLinkMasks2));
  std::memcpy(sTo.ulLinkMasks3, sFrom.ulLinkMasks3, sizeof(sTo.ulLinkMasks3));
}

void CTarvexDevice::vCopySettingsFromDevice(CDevice* pcSource, ULONG32 ulFlags) {
  CTarvexDevice* pcFrom = dynamic_cast<CTarvexDevice*>(pcSource);
  // A device of another family fails the cast and is ignored, as is a copy onto itself.
  if (!pcFrom || pcFrom == this) return;
  // No code holds two devices' mutexes at once: the master is copied first.
  auto pcObjs = std::make_unique<CTarvexProcObjs>();
  TarvexDeviceMemoryInfo sFrom;
  {
    // Block and header are taken under one lock, so the link masks belong to the settings they are
    // copied with.
    std::lock_guard<std::mutex> cLock(pcFrom->m_cMutex);
    *pcObjs = pcFrom->m_cCurrentProcObjs;
    sFrom = pcFrom->m_cCurrentMemoryInfo;
  }
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    for (ULONG32 o = 0; o < TARVEX_NUM_OUTPUTS; ++o) vCopyOutputGroups(*pcObjs, o, o, ulFlags, true, true);
    vCopyLinkedHeader(sFrom);
    // Sent once block and header are both in the model and with the lock still held, so no channel
    // edit can fall between the copy and the send.
    vSendPreset(0);
    // The settings no longer come from a stored preset.
    m_cInfo.ucCurrentPreset = 0;
  }
  vRefreshPanel(true);
}

void CTarvexDevice::vCopyChannelSettingsFromDevice(CDevice* pcSource, ULONG32 ulSourceChannel, ULONG32 ulChannel,
                                                   ULONG32 ulFlags) {
  CTarvexDevice* pcFrom = dynamic_cast<CTarvexDevice*>(pcSource);
  // Source and target may be the same device here, to copy one output to another. That works
  // because the first lock is released before the second is taken.
  if (pcFrom && ulSourceChannel < TARVEX_NUM_OUTPUTS && ulChannel < TARVEX_NUM_OUTPUTS) {
    auto pcObjs = std::make_unique<CTarvexProcObjs>();
    {
      std::lock_guard<std::mutex> cLock(pcFrom->m_cMutex);
      *pcObjs = pcFrom->m_cCurrentProcObjs;
    }
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // With both switches off, the matrix crosspoints, the network input gain and the EQ gain are
    // left out.
    vCopyOutputGroups(*pcObjs, ulSourceChannel, ulChannel, ulFlags, false, false);
    // Four outputs share a section: output 5 gives 5 / 4 = 1, the section after that of the first
    // four outputs.
    vQueueCurrentSections({TARVEX_SECTION_OUTPUTS_1_4 + ulChannel / 4});
    // The delays travel in a section of their own.
    if (bDSPCopies(ulFlags, DSP_COPY_OUTPUT_DELAY)) vQueueCurrentSections({TARVEX_SECTION_DELAYS});
  }
  // Outside the if, so the panel is refreshed even when nothing was copied, and the lock has ended
  // by then.
  vRefreshPanel(true);
}

// --- wall-panel targets ---

namespace {
const SDSPTargetTexts GAIN_TEXTS{nullptr, "Invalid Gain", " - Network Matrix Gain from Dante Ip Channel "};
const SDSPTargetTexts MUTE_TEXTS{nullptr, "Invalid Mute", " - Network Matrix Mute from Dante Ip Channel "};

// Sixteen outputs from channel 0, each fed by the sixteen network inputs
// and nothing else.
SDSPTargetLayout sTargetLayout() {
  SDSPTargetLayout s;
  s.ulInputs = TARVEX_NUM_NETWORK_INPUTS;
  s.ulOutputs = TARVEX_NUM_OUTPUTS;
  s.ulFirstOutput = 0;
  s.bNetworkMatrix = true;
  s.bLocalMatrix = false;
  s.bChannelGains = false;
  return s;
}

// The input n is tested for network matrix targets only; for other kinds its value does not make
// the target invalid. Callers hold m_cMutex, as s is the live header.
std::string strTargetText(const std::string& strDevice, const TarvexDeviceMemoryInfo& s, ULONG32 c, ULONG32 n,
                          ULONG32 k, const SDSPTargetTexts& sTexts) {
  // Nothing past the outputs and network inputs is read.
  if (c >= TARVEX_NUM_OUTPUTS || (k == WALL_TARGET_NETWORK_MATRIX && n >= TARVEX_NUM_NETWORK_INPUTS))
    return strDevice + " - " + sTexts.pchInvalid;
  // The channel table holds pointers into s rather than copies, so the header must stay unchanged
  // until the text is built.
  return strDSPTargetText(strDevice, CTarvexDevice::sChannelTable(s), c, n, k, sTexts);
}
}  // namespace

std::string CTarvexDevice::strGetPresetItemText(ULONG32 ulPreset) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // The name callback runs inside this call with the mutex held, so it reads the preset header
  // directly and must not lock.
  return strDSPPresetTargetText(m_strName, m_ucPresetUsed, TARVEX_MAX_NUM_PRESETS, ulPreset,
                                [this](ULONG32 n) { return m_cPresetMemoryInfo[n].strGetName(); });
}

void CTarvexDevice::vGetPresetItems(std::vector<CDevicePresetRecallInfo>& cItems) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // The limit is all 100 preset slots, not just the 30 named ones.
  vDSPPresetTargets(cItems, m_cMACAddress, m_ucPresetUsed, TARVEX_MAX_NUM_PRESETS);
}

std::string CTarvexDevice::strGetGainItemText(ULONG32 ulChannel, ULONG32 ulMatrixInput, ULONG32 ulKind) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return strTargetText(m_strName, m_cCurrentMemoryInfo, ulChannel, ulMatrixInput, ulKind, GAIN_TEXTS);
}

std::string CTarvexDevice::strGetMuteItemText(ULONG32 ulChannel, ULONG32 ulMatrixInput, ULONG32 ulKind) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return strTargetText(m_strName, m_cCurrentMemoryInfo, ulChannel, ulMatrixInput, ulKind, MUTE_TEXTS);
}

void CTarvexDevice::vGetGainItems(std::vector<CDeviceGainChangeInfo>& cItems, ULONG32 ulSelector) {
  // Targets are built from the MAC address, so a unit whose address is not known yet adds none.
  if (m_cMACAddress.bIsNull() || ulGetNumOutputChannels() == 0) return;
  vDSPGainTargets(cItems, m_cMACAddress, m_ulDeviceType, sTargetLayout(), ulSelector);
}

void CTarvexDevice::vGetMuteItems(std::vector<CDeviceRoutingChangeInfo>& cItems) {
  if (m_cMACAddress.bIsNull()) return;
  vDSPMuteTargets(cItems, m_cMACAddress, m_ulDeviceType, sTargetLayout());
}
