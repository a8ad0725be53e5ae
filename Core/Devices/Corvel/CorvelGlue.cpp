// The Corvel family's platform glue, portable half: which panel, sheet or
// menu an operation needs and what the model does with the answer.
#include "Core/Devices/Corvel/CorvelGlue.h"

#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelChannelMenu.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/DSPChannelMenu.h"
#include "Core/Devices/DSPGlue.h"
#include "Core/Devices/DSPRouting.h"

namespace CorvelGlue {

ULONG32 vRunFirmwareUploadSheet(CCorvelDevice* pcDevice, const std::wstring& strPath) {
  return pcGetFamilyDialogs()->ulRunFirmwareUploadSheet(pcDevice, strPath);
}

ULONG32 vUpdateFirmwareUploadProgress(CCorvelDevice* /*pcDevice*/, ULONG32 ulProgress) {
  return pcGetFamilyDialogs()->ulUpdateFirmwareUploadProgress(ulProgress);
}

ULONG32 bUpdateLibraryLoadProgress(CCorvelDevice* pcDevice, ULONG32 ulPercent) {
  return CDSPDevice::bSetLoadProgress(pcDevice, ulPercent) ? 1 : 0;
}

bool bIsLibraryLoadProgressShown() { return CDSPDevice::bIsLoadProgressSheetShown(); }

ULONG32 ulRunPinDialog(CCorvelDevice* /*pcDevice*/, const std::string& strPrompt, bool bShowFrontPanelRecall,
                       bool bShowRestrictedControlPanel, bool bFrontPanelRecallChecked,
                       bool bRestrictedControlPanelChecked, ULONG32* pulRestrictionFlags) {
  SPinDialogSetup s;
  s.strPrompt = strPrompt;
  s.bShowFrontPanelRecall = bShowFrontPanelRecall;
  s.bShowRestrictedControlPanel = bShowRestrictedControlPanel;
  s.bFrontPanelRecallChecked = bFrontPanelRecallChecked;
  s.bRestrictedControlPanelChecked = bRestrictedControlPanelChecked;
  s.ulLockFamily = LOCK_FAMILY_CORVEL;
  return pcGetFamilyDialogs()->ulRunPinDialog(s, pulRestrictionFlags);
}

ULONG32 ulRunRoutingWizard(CCorvelDevice* pcDevice) {
  return ulRunDSPRoutingWizard<CCorvelDevice, ROUTING_LINKS_8_INPUTS, false>(pcDevice);
}

void vShowChannelContextMenu(CCorvelDevice* pcDevice, ULONG32 ulChannel) {
  // Only a tag the menu offered is carried out.
  const ULONG32 ulTag = ulPopUpDSPChannelMenu(cCorvelChannelMenuItems(pcDevice->sGetChannelMenuState(ulChannel)));
  if (ulTag != 0) pcDevice->vHandleChannelMenuSelection(ulTag, ulChannel);
}

}  // namespace CorvelGlue
