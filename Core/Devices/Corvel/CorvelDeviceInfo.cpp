// The Corvel device-information text, the settings copies of a link group
// and the wall-panel targets.
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelControlPanel.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Corvel/CorvelSections.h"
#include "Core/Devices/DSPCopy.h"
#include "Core/Devices/DSPTargets.h"
#include "Core/WallPanelTargets.h"

// The mutex is held until the whole text is built, so the address, the rates, the serial number
// and the error count belong to one state of the device. The string is returned by value and stays
// valid once the lock is gone.
std::string CCorvelDevice::strGetDeviceInformation() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return strDSPDeviceInfoLines(m_strIPAddress, m_sDeviceInfo.ucMACAddress, m_sDeviceInfo.ulSampleRate,
                               m_sDeviceInfo.ulFirmwareVersion, m_sCalInfo.ulSerialNumber) +
         "Message Error Count : " + std::to_string(m_ulMessageErrorCount) + "\n";
}

// --- settings copies ---

void CCorvelDevice::vCopyInput(const CCorvelProcObjs& cFrom, ULONG32 ulFrom, ULONG32 ulTo, ULONG32 ulFlags) {
  // Takes no lock itself: both settings copies below call it with m_cMutex held, passing a scratch
  // block as the source.
  vDSPCopyInputGroups(m_cProcObjs, cFrom, ulFrom, ulTo, ulFlags);
}

// ulFrom and ulTo are outputs 0-7, not channel numbers. Needs m_cMutex held, as vCopyInput does.
void CCorvelDevice::vCopyOutput(const CCorvelProcObjs& cFrom, ULONG32 ulFrom, ULONG32 ulTo, ULONG32 ulFlags,
                                bool bMatrix) {
  CCorvelProcObjs& cTo = m_cProcObjs;
  // The crosspoints need both the caller's consent and the flag; a single-channel copy passes
  // false and so leaves the matrix as it was.
  if (bMatrix && bDSPCopies(ulFlags, DSP_COPY_MATRIX))
    for (ULONG32 i = 0; i < CORVEL_MAX_INPUTS; ++i) {
      // The second index is the output, so this copies one output's feed from all eight inputs:
      // from output 1 to output 3, [0..7][1] goes to [0..7][3].
      cTo.m_cLocalMatrixGain[i][ulTo] = cFrom.m_cLocalMatrixGain[i][ulFrom];
      cTo.m_cNetworkMatrixGain[i][ulTo] = cFrom.m_cNetworkMatrixGain[i][ulFrom];
    }
  // The first output channel goes along because the block indexes gains and delays by channel but
  // limiters by output: output 2 has m_cDelay[10] and m_cLimiter[2].
  vDSPCopyOutputGroups(cTo, cFrom, ulFrom, ulTo, CORVEL_FIRST_OUTPUT, ulFlags);
}

// Copied field by field because the target keeps its own sample rate, routing mode and trailing
// reserved bytes; a plain struct assignment would overwrite them.
void CCorvelDevice::vCopyLinkedHeader(CorvelDeviceMemoryInfo& sTo, const CorvelDeviceMemoryInfo& sFrom) {
  std::memcpy(sTo.szName, sFrom.szName, sizeof(sTo.szName));
  std::memcpy(sTo.szChannelNames, sFrom.szChannelNames, sizeof(sTo.szChannelNames));
  sTo.ulReserved1 = sFrom.ulReserved1;
  sTo.ulRecallFlags = sFrom.ulRecallFlags;
  sTo.ulReserved2 = sFrom.ulReserved2;
  sTo.ucMemVersion = sFrom.ucMemVersion;
  std::memcpy(sTo.ucReserved274, sFrom.ucReserved274, sizeof(sTo.ucReserved274));
  // cLinkGroup reads this mask, so from here on the target's edits spread along the source's
  // links.
  std::memcpy(sTo.ucLinkMask, sFrom.ucLinkMask, sizeof(sTo.ucLinkMask));
  std::memcpy(sTo.ucLinkMask2, sFrom.ucLinkMask2, sizeof(sTo.ucLinkMask2));
  std::memcpy(sTo.ucLinkMask3, sFrom.ucLinkMask3, sizeof(sTo.ucLinkMask3));
}

void CCorvelDevice::vCopySettingsFromDevice(CDevice* pcSource, ULONG32 ulFlags) {
  CCorvelDevice* pcFrom = dynamic_cast<CCorvelDevice*>(pcSource);
  // The cast gives null for a null source or a device of another class; both, and a copy onto
  // itself, change nothing.
  if (!pcFrom || pcFrom == this) return;
  // No code holds two devices' mutexes at once: the master is copied first.
  auto pcObjs = std::make_unique<CCorvelProcObjs>();
  CorvelDeviceMemoryInfo sFrom;
  {
    // Block and header are taken under one lock, so they describe the same moment of the source.
    std::lock_guard<std::mutex> cLock(pcFrom->m_cMutex);
    *pcObjs = pcFrom->m_cProcObjs;
    sFrom = pcFrom->m_sCurrentMemoryInfo;
  }
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    for (ULONG32 i = 0; i < CORVEL_MAX_INPUTS; ++i) vCopyInput(*pcObjs, i, i, ulFlags);
    for (ULONG32 o = 0; o < CORVEL_MAX_OUTPUTS; ++o) vCopyOutput(*pcObjs, o, o, ulFlags, true);
    vCopyLinkedHeader(m_sCurrentMemoryInfo, sFrom);
    // The header is copied whatever ulFlags selects, so its section is queued along with all the
    // others.
    vQueueCurrentSections({CORVEL_SECTION_HEADER, 0, 1, 2, 3, 4, 5, 6});
    // The settings no longer come from a stored preset.
    m_sDeviceInfo.ucCurrentPreset = 0;
  }
  // Runs after the mutex is released: std::mutex is not recursive, and a redraw that came back to
  // a locking getter of this device would deadlock.
  vRedrawPanelGraphsNow(PANEL_GRAPHS_ALL);
}

// Source and target may be the same device here, since the two locks are taken one after the other
// and never nested.
void CCorvelDevice::vCopyChannelSettingsFromDevice(CDevice* pcSource, ULONG32 ulSourceChannel, ULONG32 ulChannel,
                                                   ULONG32 ulFlags) {
  CCorvelDevice* pcFrom = dynamic_cast<CCorvelDevice*>(pcSource);
  if (!pcFrom || ulSourceChannel >= CORVEL_NUM_CHANNELS || ulChannel >= CORVEL_NUM_CHANNELS) return;
  const bool bInput = ulSourceChannel < CORVEL_FIRST_OUTPUT;
  // Inputs copy only to inputs and outputs only to outputs: channel 3 to channel 9 is refused.
  if (bInput != (ulChannel < CORVEL_FIRST_OUTPUT)) return;
  // The block holds over 300 processing objects, so the scratch copy lives on the heap.
  auto pcObjs = std::make_unique<CCorvelProcObjs>();
  {
    std::lock_guard<std::mutex> cLock(pcFrom->m_cMutex);
    *pcObjs = pcFrom->m_cProcObjs;
  }
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    if (bInput)
      vCopyInput(*pcObjs, ulSourceChannel, ulChannel, ulFlags);
    else
      vCopyOutput(*pcObjs, ulSourceChannel - CORVEL_FIRST_OUTPUT, ulChannel - CORVEL_FIRST_OUTPUT, ulFlags, false);
    // The section that holds the channel, and the delays' when the delay
    // came along (they travel in a section of their own).
    const ULONG32 ulSection = bInput ? (ulChannel < 4 ? CORVEL_SECTION_INPUTS_1_4 : CORVEL_SECTION_INPUTS_5_8)
                                     : (ulChannel < 12 ? CORVEL_SECTION_OUTPUTS_1_4 : CORVEL_SECTION_OUTPUTS_5_8);
    // Channel 12 is output 5, the first of the second output section: a copy to channel 11 queues
    // outputs 1-4, one to channel 13 outputs 5-8.
    vQueueCurrentSections({ulSection});
    if (bDSPCopies(ulFlags, bInput ? DSP_COPY_INPUT_DELAY : DSP_COPY_OUTPUT_DELAY))
      vQueueCurrentSections({CORVEL_SECTION_DELAYS});
  }
  vRedrawPanelGraphsNow(PANEL_GRAPHS_ALL);
}

// --- wall-panel targets ---

namespace {
const SDSPTargetTexts GAIN_TEXTS{" - Local Matrix Gain from ", "Invalid Gain",
                                 " - Network Matrix Gain from Dante Ip Channel "};
const SDSPTargetTexts MUTE_TEXTS{" - Matrix Mute from ", "Invalid Mute", " - Network Matrix Mute from Dante Ip Channel "};
}  // namespace

std::string CCorvelDevice::strGetPresetItemText(ULONG32 ulPreset) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // The lambda runs with the mutex already held, so it must read the record directly and not
  // through a method that locks.
  return strDSPPresetTargetText(m_strName, m_ucPresetUsed, CORVEL_MAX_NUM_PRESETS, ulPreset,
                                [this](ULONG32 n) { return m_sMemoryInfo[n].strGetName(); });
}

void CCorvelDevice::vGetPresetItems(std::vector<CDevicePresetRecallInfo>& cItems) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  vDSPPresetTargets(cItems, m_cMACAddress, m_ucPresetUsed, CORVEL_MAX_NUM_PRESETS);
}

std::string CCorvelDevice::strGetGainItemText(ULONG32 ulChannel, ULONG32 ulMatrixInput, ULONG32 ulKind) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // The channel table holds bare pointers into m_sCurrentMemoryInfo, so the lock has to last until
  // the text is complete.
  return strDSPTargetText(m_strName, sChannelTable(m_sCurrentMemoryInfo), ulChannel, ulMatrixInput, ulKind, GAIN_TEXTS);
}

std::string CCorvelDevice::strGetMuteItemText(ULONG32 ulChannel, ULONG32 ulMatrixInput, ULONG32 ulKind) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return strDSPTargetText(m_strName, sChannelTable(m_sCurrentMemoryInfo), ulChannel, ulMatrixInput, ulKind, MUTE_TEXTS);
}

namespace {
SDSPTargetLayout sTargetLayout(CCorvelDevice* pc) {
  SDSPTargetLayout s;
  s.ulInputs = pc->ulGetNumInputChannels();
  s.ulOutputs = pc->ulGetNumOutputChannels();
  // Fixed at 8 even on a four-input unit, whose channels run 0-3 and then continue at 8.
  s.ulFirstOutput = CORVEL_FIRST_OUTPUT;
  // Types without a network matrix offer no crosspoint of one.
  s.bNetworkMatrix = pc->bHasNetworkMatrix();
  return s;
}
}  // namespace

void CCorvelDevice::vGetGainItems(std::vector<CDeviceGainChangeInfo>& cItems, ULONG32 ulSelector) {
  // Targets are identified by the MAC address; while it is null the list is left as it came.
  if (m_cMACAddress.bIsNull()) return;
  vDSPGainTargets(cItems, m_cMACAddress, m_ulDeviceType, sTargetLayout(this), ulSelector);
}

void CCorvelDevice::vGetMuteItems(std::vector<CDeviceRoutingChangeInfo>& cItems) {
  if (m_cMACAddress.bIsNull()) return;
  vDSPMuteTargets(cItems, m_cMACAddress, m_ulDeviceType, sTargetLayout(this));
}
