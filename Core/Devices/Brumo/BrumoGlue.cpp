// The Brumo family's platform glue, portable half: which panel or sheet an
// operation needs and what the model does with the answer.
#include "Core/Devices/Brumo/BrumoGlue.h"

#include <memory>

#include "Core/Controls/ControlPlatform.h"
#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Brumo/BrumoFiles.h"
#include "Core/Devices/DSPGlue.h"
#include "Core/Devices/DSPRouting.h"
#include "Core/Devices/Trelis/KarvoGlue.h"
#include "Core/FamilyShell.h"

namespace BrumoGlue {

// Fills the device class's static command table, so the model reaches its panels through function
// pointers alone. The lambdas drop the bool answers: a command started this way cannot tell a
// cancelled panel from a completed one.
void vInstall() {
  CBrumoDevice::SCommandGlue& s = CBrumoDevice::sGlue();
  s.fnRunRoutingWizard = ulRunRoutingWizard;
  s.fnOpenPresetFile = [](CBrumoDevice* pc) { vOpenPresetFile(pc); };
  s.fnSavePresetFile = [](CBrumoDevice* pc) { bGetSavePresetPath(pc); };
  s.fnSaveLockedPreset = [](CBrumoDevice* pc) { vSaveLockedPreset(pc); };
  s.fnSaveLibrary = [](CBrumoDevice* pc) { bGetSaveLibraryPath(pc); };
  s.fnOpenLibrary = [](CBrumoDevice* pc) { vOpenLibraryFile(pc); };
}

ULONG32 vRunFirmwareUploadSheet(CBrumoDevice* pcDevice, const std::wstring& strPath) {
  return pcGetFamilyDialogs()->ulRunFirmwareUploadSheet(pcDevice, strPath);
}

// The dialogs get only the progress number, not the device, and any non-zero answer counts as a
// sheet being shown.
bool vUpdateFirmwareUploadProgress(CBrumoDevice* /*pcDevice*/, ULONG32 ulProgress) {
  return pcGetFamilyDialogs()->ulUpdateFirmwareUploadProgress(ulProgress) != 0;
}

// The helper finds the path and calls back with it; the callback does the writing and hands the
// device's own result back to the helper. The preset save below works the same way.
bool bGetSaveLibraryPath(CBrumoDevice* pcDevice) {
  return bDSPSaveThroughPanel(BRUMO_LIBRARY_EXTENSION, [pcDevice](const std::wstring& s) { return pcDevice->vSaveLibrary(s); });
}

bool bGetSavePresetPath(CBrumoDevice* pcDevice) {
  return bDSPSaveThroughPanel(BRUMO_PRESET_EXTENSION, [pcDevice](const std::wstring& s) { return pcDevice->vSavePreset(s); });
}

bool vSaveLockedPreset(CBrumoDevice* pcDevice) {
  // This copy of the settings outlasts the sheet and the panel, and it is what gets locked and
  // written.
  auto pcObjs = std::make_unique<CBrumoProcObjs>();
  BrumoDeviceMemoryInfo sInfo;
  {
    // Settings and memory info are copied under one lock, so they belong to the same moment. The
    // scope ends before the sheet opens, so the mutex is not held while the user decides.
    std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
    *pcObjs = pcDevice->m_cCurrentSettings;
    sInfo = pcDevice->m_sCurrentMemoryInfo;
  }
  SLockedPresetLocks sLocks;
  // The locks are read from the copy, and the callback below writes the user's choices back to the
  // copy, so they do not reach the device's current settings from here.
  vDSPGetPresetLocks(*pcObjs, sInfo, pcDevice->ulGetNumOutputChannels(), LOCKED_PRESET_BRUMO_PEQ_BANDS, sLocks);
  // Both lambdas capture locals by reference, which holds only because the helper runs them before
  // it returns.
  return bDSPSaveLockedPreset(
      sLocks, [&](const SLockedPresetLocks& s) { vDSPSetPresetLocks(*pcObjs, s); }, BRUMO_LOCKED_PRESET_EXTENSION,
      [&](const std::wstring& strPath, const std::string& strPassword) {
        return pcDevice->vSaveLockedPresetFile(strPath, *pcObjs, sInfo, strPassword);
      });
}

bool vLoadLockedPresetFile(CBrumoDevice* pcDevice, const std::wstring& strPath) {
  // The file is read into these locals, and the device takes the preset over only when the second
  // callback commits it. Every attempt at the read fills the same two objects.
  BrumoDeviceMemoryInfo sInfo;
  auto pcObjs = std::make_unique<CBrumoProcObjs>();
  return bDSPLoadLockedPresetWithPassword(
      [&](SDSPLockedField& sField) { return pcDevice->strReadPresetFile(strPath, sInfo, *pcObjs, &sField); },
      [&] { pcDevice->vCommitLoadedPreset(sInfo, *pcObjs, true); });
}

bool vOpenLibraryFile(CBrumoDevice* pcDevice) {
  return bDSPOpenLibraryThroughPanel(
      pcDevice, {BRUMO_LIBRARY_EXTENSION, KARVO_LIBRARY_EXTENSION}, [pcDevice](const std::wstring& strPath) {
        // The extension of the chosen path picks the loader, whatever the panel offered. A path
        // with neither extension answers false and starts no load.
        if (bDSPPathHasExtension(strPath, BRUMO_LIBRARY_EXTENSION)) return pcDevice->vLoadLibrary(strPath);
        return bDSPPathHasExtension(strPath, KARVO_LIBRARY_EXTENSION) && pcDevice->vLoadKarvoLibrary(strPath);
      });
}

bool vOpenPresetFile(CBrumoDevice* pcDevice) {
  std::vector<std::string> cTypes = {BRUMO_PRESET_EXTENSION};
  // This only decides what the panel lists; the callback still recognises a locked preset by its
  // extension.
  if (pcDevice->bLockedSettingsSupported()) cTypes.push_back(BRUMO_LOCKED_PRESET_EXTENSION);
  cTypes.push_back(KARVO_PRESET_EXTENSION);
  return bDSPOpenSettingsThroughPanel(pcDevice, cTypes, [pcDevice](const std::wstring& strPath) {
    // The callback returns nothing, so the result of a load is not passed on through the panel
    // helper. A path matching none of the three types loads nothing.
    if (bDSPPathHasExtension(strPath, BRUMO_LOCKED_PRESET_EXTENSION)) {
      // Shift as the panel closed: the password opens the locks.
      if (bIsShiftKeyDown())
        vLoadLockedPresetFile(pcDevice, strPath);
      else
        pcDevice->vLoadLockedPreset(strPath);
    } else if (bDSPPathHasExtension(strPath, KARVO_PRESET_EXTENSION)) {
      pcDevice->vLoadPresetFromKarvo(strPath);
    } else if (bDSPPathHasExtension(strPath, BRUMO_PRESET_EXTENSION)) {
      pcDevice->vLoadPreset(strPath);
    }
  });
}

bool vSetLibraryLoadProgress(CBrumoDevice* pcDevice, ULONG32 ulPercent) {
  return CDSPDevice::bSetLoadProgress(pcDevice, ulPercent);
}

// Takes no device, so it cannot say whose sheet is up; vSetLibraryLoadProgress is the one that
// names the device.
bool bIsLibraryLoadProgressShown() { return CDSPDevice::bIsLoadProgressSheetShown(); }

ULONG32 ulRunRoutingWizard(CBrumoDevice* pcDevice) { return ulRunDSPRoutingWizard(pcDevice); }

void vShowChannelContextMenu(CBrumoDevice* pcDevice, ULONG32 ulChannel) { pcDevice->vShowChannelMenu(ulChannel); }

ULONG32 ulRunPinDialog(CBrumoDevice* /*pcDevice*/, const SPinDialogSetup& sSetup, ULONG32* pulRestrictionFlags) {
  return pcGetFamilyDialogs()->ulRunPinDialog(sSetup, pulRestrictionFlags);
}

bool vOpenOutputChannelFile(CBrumoDevice* pcDevice, ULONG32 ulChannel) {
  // ulChannel counts all channels, inputs first, so the first output is 4. It is passed on as
  // given, without a range check here.
  return bDSPOpenThroughPanel({BRUMO_OUTPUT_CHANNEL_EXTENSION, KARVO_OUTPUT_CHANNEL_EXTENSION},
                              [pcDevice, ulChannel](const std::wstring& s) {
                                // A Karvo file needs its settings converted and so has its own
                                // loader; any other path must carry the Brumo extension or the
                                // answer is false.
                                if (bDSPPathHasExtension(s, KARVO_OUTPUT_CHANNEL_EXTENSION))
                                  return pcDevice->vLoadOutputChannelFromKarvo(ulChannel, s);
                                return bDSPPathHasExtension(s, BRUMO_OUTPUT_CHANNEL_EXTENSION) &&
                                       pcDevice->vLoadOutputChannel(ulChannel, s);
                              });
}

bool bGetSaveOutputChannelPath(CBrumoDevice* pcDevice, ULONG32 ulChannel) {
  return bDSPSaveThroughPanel(BRUMO_OUTPUT_CHANNEL_EXTENSION, [pcDevice, ulChannel](const std::wstring& s) {
    return pcDevice->vSaveOutputChannel(ulChannel, s);
  });
}

}  // namespace BrumoGlue
