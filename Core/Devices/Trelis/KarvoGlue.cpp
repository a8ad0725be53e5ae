// The Karvo family's platform glue, portable half: which panel, sheet or
// menu an operation needs and what the model does with the answer.
#include "Core/Devices/Trelis/KarvoGlue.h"

#include <algorithm>
#include <cstring>
#include <cwctype>

#include "Core/Controls/ControlPlatform.h"
#include "Core/Core.h"
#include "Core/Devices/DSPChannelMenu.h"
#include "Core/Devices/DSPGlue.h"
#include "Core/Devices/DSPRouting.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/LockedPresetPassword.h"
#include "Core/XPUnicode.h"

const char* const KARVO_LIBRARY_EXTENSION = "karvolib";
const char* const KARVO_PRESET_EXTENSION = "karvopre";
// Besides filtering the file panel, this extension decides in vOpenPresetFile which loader a
// chosen path goes to.
const char* const KARVO_LOCKED_PRESET_EXTENSION = "karvolpre";
const char* const KARVO_OUTPUT_CHANNEL_EXTENSION = "karvoopc";

namespace {

const ULONG32 g_ulOutputBlock = ulDSPLockBits({12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25});
// Must stay below g_ulOutputBlock: variables in one file are initialized in order of definition,
// and this one is built from that value.
const ULONG32 g_ulWholeDevice = DSP_MENU_INPUT_BITS | g_ulOutputBlock | DSP_MENU_MATRIX_BITS;

}  // namespace

// The shared menu code uses the DSP_MENU numbers, while vHandleChannelMenuSelection switches on
// the KARVO_MENU ones. If the two drifted apart, a chosen item would run the wrong command, so a
// mismatch stops the build.
static_assert(static_cast<ULONG32>(KARVO_MENU_PASTE_OUTPUT_EQ) == DSP_MENU_PASTE_OUTPUT_EQ &&
              static_cast<ULONG32>(KARVO_MENU_LOAD_OUTPUT) == DSP_MENU_LOAD_OUTPUT);

// Builds the menu from the state passed in alone, without reading the device or the copy buffers,
// so the caller must gather that state first. The shared builder makes the common items and the
// callback adds those special to this family.
std::vector<SFamilyMenuItem> cKarvoChannelMenuItems(const SKarvoMenuState& s) {
  const bool b48k = s.ulSampleRate == 48000;
  SDSPMenuShape sShape;
  sShape.bInput = s.bInput;
  sShape.sAccess = SDSPMenuAccess{s.bRestricted, s.ulRestrictionFlags};
  sShape.ulOutputBits = g_ulOutputBlock;
  sShape.ulDeviceBits = g_ulWholeDevice;
  // The buffer has a single state, so at most one of these three flags is set; with an empty
  // buffer none is.
  sShape.bHoldsInput = s.ulKarvoState == KARVO_COPY_DATA_IP_CH;
  sShape.bHoldsOutput = s.ulKarvoState == KARVO_COPY_DATA_OP_CH;
  sShape.bHoldsDevice = s.ulKarvoState == KARVO_COPY_DATA_DEVICE;
  sShape.bOffersInputDEQ = b48k;
  return cDSPChannelMenuItems(sShape, [&](std::vector<SFamilyMenuItem>& c) {
    if (s.bInput) return;
    // Needs a copied Karvo output, permission for lock bits 16 and 17, and a 48000 rate. At 96000
    // the item is missing even with an output in the buffer.
    if (sShape.bHoldsOutput && sShape.sAccess.bAllows(ulDSPLockBits({16, 17})) && b48k)
      c.push_back(SFamilyMenuItem{"Paste Output Channel DEQ Only", KARVO_MENU_PASTE_OUTPUT_DEQ});
    // Offered only when no Karvo output is held. It replaces the whole output, so it asks for the
    // full output block of lock bits, not just the two for DEQ.
    if (!sShape.bHoldsOutput && s.ulBrumoState == BRUMO_COPY_DATA_OP_CH && sShape.sAccess.bAllows(g_ulOutputBlock))
      c.push_back(SFamilyMenuItem{"Paste Brumo Output Channel", KARVO_MENU_PASTE_BRUMO_OUTPUT});
  });
}

namespace KarvoGlue {

ULONG32 vRunFirmwareUploadSheet(CKarvoDevice* pcDevice, const std::wstring& strPath) {
  return pcGetFamilyDialogs()->ulRunFirmwareUploadSheet(pcDevice, strPath);
}

ULONG32 vUpdateFirmwareUploadProgress(ULONG32 ulProgress) {
  return pcGetFamilyDialogs()->ulUpdateFirmwareUploadProgress(ulProgress);
}

bool bGetSaveLibraryPath(CKarvoDevice* pcDevice) {
  return bDSPSaveThroughPanel(KARVO_LIBRARY_EXTENSION, [pcDevice](const std::wstring& s) { return pcDevice->vSaveLibrary(s); });
}

bool bGetSavePresetPath(CKarvoDevice* pcDevice) {
  return bDSPSaveThroughPanel(KARVO_PRESET_EXTENSION, [pcDevice](const std::wstring& s) { return pcDevice->vSavePreset(s); });
}

// Saves from private copies of the model: lock choices are set on the copy, and the current
// settings of the device stay as they are.
bool vSaveLockedPreset(CKarvoDevice* pcDevice) {
  CKarvoProcObjs cObjs;
  KarvoDeviceMemoryInfo sInfo;
  {
    // The lock lasts only for the snapshot. The dialogs that follow wait for the user, and holding
    // the mutex through them would block everything else that needs it; edits made meanwhile don't
    // reach the file.
    std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
    cObjs = pcDevice->m_cCurrentProcObjs;
    sInfo = pcDevice->m_sCurrentMemoryInfo;
  }
  SLockedPresetLocks sLocks;
  // Fills the dialog's starting choices from the locks already present in the snapshot.
  vDSPGetPresetLocks(cObjs, sInfo, pcDevice->ulGetNumOutputChannels(), LOCKED_PRESET_KARVO_PEQ_BANDS, sLocks);
  return bDSPSaveLockedPreset(
      sLocks, [&](const SLockedPresetLocks& s) { vDSPSetPresetLocks(cObjs, s); }, KARVO_LOCKED_PRESET_EXTENSION,
      [&](const std::wstring& strPath, const std::string& strPassword) {
        return pcDevice->vWriteLockedPresetFile(strPath, cObjs, sInfo, strPassword);
      });
}

bool vLoadLockedPresetFile(CKarvoDevice* pcDevice, const std::wstring& strPath) {
  KarvoDeviceMemoryInfo sInfo;
  CKarvoProcObjs cObjs;
  // The first callback reads the file into the locals above and reports failure as text; the
  // second commits those same locals to the device. Both capture by reference, so they share one
  // set of data.
  return bDSPLoadLockedPresetWithPassword(
      [&](SDSPLockedField& sField) {
        std::string strError;
        pcDevice->bReadPresetFile(strPath, true, sInfo, cObjs, &sField.lVersion, &sField.strField, strError);
        return strError;
      },
      [&] { pcDevice->vCommitLoadedPreset(sInfo, cObjs, true); });
}

bool vOpenLibraryFile(CKarvoDevice* pcDevice) {
  return bDSPOpenLibraryThroughPanel(pcDevice, {KARVO_LIBRARY_EXTENSION},
                                     [pcDevice](const std::wstring& s) { return pcDevice->vLoadLibrary(s); });
}

ULONG32 vUpdateLoadProgress(ULONG32 ulPercent) { return pcGetFamilyShell()->ulUpdateLoadProgress(ulPercent); }

bool bIsLoadProgressShown() { return pcGetFamilyShell()->bIsLoadProgressShown(); }

bool vOpenPresetFile(CKarvoDevice* pcDevice) {
  std::vector<std::string> cTypes = {KARVO_PRESET_EXTENSION};
  // Locked presets appear in the panel only for a device that supports them.
  if (pcDevice->bLockedSettingsSupported()) cTypes.push_back(KARVO_LOCKED_PRESET_EXTENSION);
  return bDSPOpenSettingsThroughPanel(pcDevice, cTypes, [pcDevice](const std::wstring& strPath) {
    if (bDSPPathHasExtension(strPath, KARVO_LOCKED_PRESET_EXTENSION)) {
      // Holding Shift picks the route that goes through the password dialog; otherwise the device
      // loads the locked preset directly.
      if (bIsShiftKeyDown())
        vLoadLockedPresetFile(pcDevice, strPath);
      else
        pcDevice->vLoadLockedPreset(strPath);
    } else {
      pcDevice->vLoadPreset(strPath);
    }
  });
}

bool vOpenOutputChannelFile(CKarvoDevice* pcDevice, ULONG32 ulChannel) {
  // The callback gets the chosen path, and its result is what the device's loader returns. From
  // the channel menu, this whole call runs inside one undo step.
  return bDSPOpenThroughPanel({KARVO_OUTPUT_CHANNEL_EXTENSION}, [pcDevice, ulChannel](const std::wstring& s) {
    return pcDevice->vLoadOutputChannel(ulChannel, s);
  });
}

bool bGetSaveOutputChannelPath(CKarvoDevice* pcDevice, ULONG32 ulChannel) {
  return bDSPSaveThroughPanel(KARVO_OUTPUT_CHANNEL_EXTENSION, [pcDevice, ulChannel](const std::wstring& s) {
    return pcDevice->vSaveOutputChannel(ulChannel, s);
  });
}

ULONG32 ulRunPinDialog(CKarvoDevice* /*pcDevice*/, const SPinDialogSetup& sSetup, ULONG32* pulRestrictionFlags) {
  return pcGetFamilyDialogs()->ulRunPinDialog(sSetup, pulRestrictionFlags);
}

ULONG32 ulRunRoutingWizard(CKarvoDevice* pcDevice) { return ulRunDSPRoutingWizard(pcDevice); }

// Gathers the menu state, shows the menu and passes the choice back to the device.
void vShowChannelContextMenu(CKarvoDevice* pcDevice, ULONG32 ulChannel) {
  SKarvoMenuState s;
  s.bInput = ulChannel < pcDevice->ulGetNumInputChannels();
  {
    // Released before the menu opens. A chosen command takes the same mutex again, in
    // vCopyToBuffer for example, and would deadlock if it were still held here.
    std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
    const SDSPMenuAccess sAccess =
        SDSPMenuAccess::sFromLock(pcDevice->m_sDeviceInfo.ulLockCode, pcDevice->m_sDeviceInfo.ulRestrictionFlags);
    s.bRestricted = sAccess.bRestricted;
    s.ulRestrictionFlags = sAccess.ulRestrictionFlags;
    s.ulSampleRate = pcDevice->m_sDeviceInfo.ulSampleRate;
  }
  CCore* pcCore = pcDevice->pcGetCore();
  s.ulKarvoState = pcCore->pcGetKarvoCopyData()->ulCurrentState;
  s.ulBrumoState = pcCore->pcGetBrumoCopyData()->ulCurrentState;
  // Only a tag the menu offered is carried out.
  const ULONG32 ulTag = ulPopUpDSPChannelMenu(cKarvoChannelMenuItems(s));
  // Tag 0 means that nothing was chosen, so no command is run.
  if (ulTag != 0) pcDevice->vHandleChannelMenuSelection(ulTag, ulChannel);
}

}  // namespace KarvoGlue
