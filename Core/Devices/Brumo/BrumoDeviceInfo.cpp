// The Brumo device-information text, the settings copies of a link group and
// the wall-panel targets.
#include <mutex>
#include <string>
#include <vector>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Brumo/BrumoSections.h"
#include "Core/Devices/DSPCopy.h"
#include "Core/Devices/DSPTargets.h"
#include "Core/WallPanelTargets.h"

// Settings move between Brumo units in one fixed order. The source's block is copied out under the
// source's mutex, written into this device's current settings under its own, and corrected for
// crossover types with no mutex held. Only then are messages made from the result, so the unit is
// sent what the model finally holds. The text and target methods around this path hand the
// device's state to shared DSP helpers.
std::string CBrumoDevice::strGetDeviceInfoText() {
  // The lock covers a write as well as the reads: a bound address is stored into m_sDeviceInfo
  // before the text is built from it. With a null address the information keeps the MAC words it
  // has.
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // The bound MAC address and the information's MAC words are one value.
  if (!m_cMACAddress.bIsNull()) m_sDeviceInfo.vSetMAC(m_cMACAddress.m_ucAddress);
  return strDSPDeviceInfoLines(m_strIPAddress, m_sDeviceInfo, m_sCalInfo) + "Message Error Count : " +
         std::to_string(m_ulMeterStatus) + "\n";
}

// --- settings copies ---

void CBrumoDevice::vCopyInput(const CBrumoProcObjs& cFrom, ULONG32 ulFrom, ULONG32 ulTo, ULONG32 ulFlags) {
  CBrumoProcObjs& cTo = m_cCurrentSettings;
  // Takes no lock itself, so callers hold m_cMutex. cFrom may be the current settings themselves,
  // as when vCopyChannelSettings copies one input to another.
  vDSPCopyInputGroups(cTo, cFrom, ulFrom, ulTo, ulFlags);
  if (bDSPCopies(ulFlags, DSP_COPY_INPUT_GEQ)) cTo.m_cGEQ[ulTo] = cFrom.m_cGEQ[ulFrom];
}

// ulFrom and ulTo count outputs from 0, not channels, and callers hold m_cMutex. bMatrix is true
// only for a whole-device copy; a copy between channels leaves the target's crosspoints alone
// whatever the flags say.
void CBrumoDevice::vCopyOutput(const CBrumoProcObjs& cFrom, ULONG32 ulFrom, ULONG32 ulTo, ULONG32 ulFlags,
                               bool bMatrix) {
  CBrumoProcObjs& cTo = m_cCurrentSettings;
  if (bMatrix && bDSPCopies(ulFlags, DSP_COPY_MATRIX))
    for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i) cTo.m_cMatrixGain[i][ulTo] = cFrom.m_cMatrixGain[i][ulFrom];
  vDSPCopyOutputGroups(cTo, cFrom, ulFrom, ulTo, BRUMO_MAX_INPUTS, ulFlags);
}

// Takes output indexes, not channel numbers. The changes are gathered under the lock and written
// after its release, because vSetChannelParameter locks m_cMutex itself and a std::mutex cannot be
// taken twice by one thread.
void CBrumoDevice::vClampCrossoverTypes(const std::vector<ULONG32>& cOutputs) {
  std::vector<CParam> cChanges;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    cChanges = cDSPCrossoverClamps(m_ulDeviceID, m_sCurrentMemoryInfo.ulSampleRate, m_cCurrentSettings.m_cOutputHPF,
                                   m_cCurrentSettings.m_cOutputLPF, cOutputs, BRUMO_MAX_INPUTS, BRUMO_OUTPUT_HPF,
                                   BRUMO_OUTPUT_LPF);
  }
  // The routing is called with no mutex held.
  vWriteWithoutSend(cChanges, m_pcControlPanel);
}

void CBrumoDevice::vCopySettingsFromDevice(CDevice* pcSource, ULONG32 ulFlags) {
  CBrumoDevice* pcFrom = dynamic_cast<CBrumoDevice*>(pcSource);
  // A null source or another device type fails the cast, and a device linked to itself has nothing
  // to copy; each leaves the settings and the panel as they were.
  if (!pcFrom || pcFrom == this) return;
  // No code holds two devices' mutexes at once: the master is copied first.
  CBrumoProcObjs cFrom;
  BrumoDeviceMemoryInfo sFrom;
  {
    std::lock_guard<std::mutex> cLock(pcFrom->m_cMutex);
    cFrom = pcFrom->m_cCurrentSettings;
    sFrom = pcFrom->m_sCurrentMemoryInfo;
  }
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i) vCopyInput(cFrom, i, i, ulFlags);
    for (ULONG32 o = 0; o < BRUMO_MAX_OUTPUTS; ++o) vCopyOutput(cFrom, o, o, ulFlags, true);
    m_sCurrentMemoryInfo.vCopyForLinkedDevice(sFrom);
  }
  // Runs after the copy, since it checks the crossovers now in the current settings, and before
  // vSendPreset, so the corrected types are the ones sent.
  if (bDSPCopies(ulFlags, DSP_COPY_OUTPUT_EQ)) vClampCrossoverTypes({0, 1, 2, 3, 4, 5, 6, 7});
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vSendPreset(0);
    // 0 means no stored slot is current: vStorePreset writes slot index + 1, so slot 2 would show
    // as 3.
    m_sDeviceInfo.ucCurrentPreset = 0;
  }
  vPostPanelRecalculateAll();
}

void CBrumoDevice::vCopyChannelSettingsFromDevice(CDevice* pcSource, ULONG32 ulSourceChannel, ULONG32 ulChannel,
                                                  ULONG32 ulFlags) {
  CBrumoDevice* pcFrom = dynamic_cast<CBrumoDevice*>(pcSource);
  // Unlike the whole-device copy, the source may be this device, to copy one of its channels to
  // another. That works because the source lock is released before m_cMutex is taken again.
  if (!pcFrom) return;
  const ULONG32 ulInputs = ulGetNumInputChannels();
  // Inputs come first in the channel numbering. With four inputs, channel 6 is output index 2,
  // hence the subtraction of BRUMO_MAX_INPUTS below.
  const bool bInput = ulSourceChannel < ulInputs;
  // Both channels on the same side and inside the device: anything else
  // would write past the settings block.
  const bool bValid = bInput ? ulChannel < ulInputs
                             : (ulSourceChannel < ulGetNumChannels() && ulChannel >= ulInputs && ulChannel < ulGetNumChannels());
  if (bValid) {
    CBrumoProcObjs cFrom;
    {
      std::lock_guard<std::mutex> cLock(pcFrom->m_cMutex);
      cFrom = pcFrom->m_cCurrentSettings;
    }
    {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      if (bInput)
        vCopyInput(cFrom, ulSourceChannel, ulChannel, ulFlags);
      else
        vCopyOutput(cFrom, ulSourceChannel - BRUMO_MAX_INPUTS, ulChannel - BRUMO_MAX_INPUTS, ulFlags, false);
    }
    // A master at 48 kHz may hold crossover types this unit lacks at 96 kHz.
    if (!bInput && bDSPCopies(ulFlags, DSP_COPY_OUTPUT_EQ)) vClampCrossoverTypes({ulChannel - BRUMO_MAX_INPUTS});
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // Whole sections are queued, not single channels: an output copy sends both output groups,
    // whichever output changed.
    const std::vector<ULONG32> cSections =
        bInput ? std::vector<ULONG32>{BRUMO_SECTION_INPUT_DYNAMICS, BRUMO_SECTION_INPUT_EQ}
               : std::vector<ULONG32>{BRUMO_SECTION_OUTPUTS_1_4, BRUMO_SECTION_OUTPUTS_5_8, BRUMO_SECTION_MATRIX_DELAYS};
    for (ULONG32 ulSection : cSections)
      if (CCommsMessage* pc = pcGetPresetSetMessage(0, ulSection)) vAddCommsMessage(pc);
  }
  vPostPanelRecalculateAll();
}

// --- wall-panel targets ---

std::string CBrumoDevice::strGetPresetItemText(ULONG32 ulPreset) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return strDSPPresetTargetText(m_strName, m_ucPresetUsed, m_sPresetMemoryInfo, BRUMO_MAX_NUM_PRESETS, ulPreset);
}

void CBrumoDevice::vGetPresetItems(std::vector<CDevicePresetRecallInfo>& cItems) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  vDSPPresetTargets(cItems, m_cMACAddress, m_ucPresetUsed, BRUMO_MAX_NUM_PRESETS);
}

std::string CBrumoDevice::strGetGainItemText(ULONG32 ulChannel, ULONG32 ulMatrixInput, ULONG32 ulKind) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // Gain and mute texts share this helper and differ only in the two strings passed.
  return strDSPTargetText(m_strName, m_sCurrentMemoryInfo, ulChannel, ulMatrixInput, ulKind, " - Matrix Gain from ",
                          "Invalid Gain");
}

std::string CBrumoDevice::strGetMuteItemText(ULONG32 ulChannel, ULONG32 ulMatrixInput, ULONG32 ulKind) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return strDSPTargetText(m_strName, m_sCurrentMemoryInfo, ulChannel, ulMatrixInput, ulKind, " - Matrix Mute from ",
                          "Invalid Mute");
}

void CBrumoDevice::vGetGainItems(std::vector<CDeviceGainChangeInfo>& cItems, ULONG32 ulSelector) {
  // Targets are built from the MAC address, so a device without one adds none and cItems stays
  // untouched.
  if (m_cMACAddress.bIsNull()) return;
  vDSPGainTargets(cItems, m_cMACAddress, m_ulDeviceType, ulGetNumInputChannels(), ulGetNumOutputChannels(), ulSelector);
}

void CBrumoDevice::vGetMuteItems(std::vector<CDeviceRoutingChangeInfo>& cItems) {
  if (m_cMACAddress.bIsNull()) return;
  vDSPMuteTargets(cItems, m_cMACAddress, m_ulDeviceType, ulGetNumInputChannels(), ulGetNumOutputChannels());
}
