#include "Core/Devices/DSPChannelMenu.h"

#include "Core/Devices/Device.h"

ULONG32 ulDSPLockBits(std::initializer_list<ULONG32> cBits) {
  ULONG32 ul = 0;
  for (ULONG32 b : cBits) ul |= 1u << b;
  return ul;
}

SDSPMenuAccess SDSPMenuAccess::sFromLock(ULONG32 ulLockCode, ULONG32 ulRestrictionFlags) {
  SDSPMenuAccess s;
  s.bRestricted = (ulLockCode & DSP_LOCK_PIN_MASK) != 0 && (ulLockCode & DSP_LOCK_RESTRICTED_PANEL) != 0;
  s.ulRestrictionFlags = ulRestrictionFlags;
  return s;
}

ULONG32 ulPopUpDSPChannelMenu(const std::vector<SFamilyMenuItem>& cItems) {
  if (cItems.empty()) return 0;
  const ULONG32 ulTag = pcGetFamilyShell()->ulPopUpMenu("Contextual Menu", cItems);
  for (const SFamilyMenuItem& sItem : cItems)
    if (ulTag != 0 && sItem.ulTag == ulTag) return ulTag;
  return 0;
}
