/*
 * Builds the channel menu from the lock access and the copy buffers' states, then pops it up and
 * answers the chosen tag. Building has no side effects of its own; only ulPopUpDSPChannelMenu
 * reaches the shell.
 */
#include "Core/Devices/DSPChannelMenu.h"

#include "Core/Devices/Device.h"

ULONG32 ulDSPLockBits(std::initializer_list<ULONG32> cBits) {
  ULONG32 ul = 0;
  // Bits 2 and 3 give 0x4 | 0x8 = 0xC.
  for (ULONG32 b : cBits) ul |= 1u << b;
  return ul;
}

SDSPMenuAccess SDSPMenuAccess::sFromLock(ULONG32 ulLockCode, ULONG32 ulRestrictionFlags) {
  SDSPMenuAccess s;
  // Both parts are needed: with a PIN but no restricted-panel mode, or the reverse, bAllows passes
  // whatever the flags say.
  s.bRestricted = (ulLockCode & DSP_LOCK_PIN_MASK) != 0 && (ulLockCode & DSP_LOCK_RESTRICTED_PANEL) != 0;
  s.ulRestrictionFlags = ulRestrictionFlags;
  return s;
}

std::vector<SFamilyMenuItem> cDSPChannelMenuItems(
    const SDSPMenuShape& s, const std::function<void(std::vector<SFamilyMenuItem>&)>& fnSideExtras) {
  std::vector<SFamilyMenuItem> c;
  auto vAdd = [&c](const char* pch, ULONG32 ulTag, bool bSeparator = false) {
    c.push_back(SFamilyMenuItem{pch, ulTag, bSeparator});
  };
  const bool bDevice = s.sAccess.bAllows(s.ulDeviceBits);
  if (s.bInput) {
    if (s.sAccess.bAllows(DSP_MENU_INPUT_BITS)) vAdd("Copy Input Channel", DSP_MENU_COPY_INPUT);
    if (s.bHoldsInput) {
      if (bDevice) vAdd("Paste Input Channel", DSP_MENU_PASTE_INPUT);
      if (s.sAccess.bAllows(ulDSPLockBits({2, 3}))) vAdd("Paste Input Channel EQ Only", DSP_MENU_PASTE_INPUT_EQ);
      if (s.bOffersInputDEQ && s.sAccess.bAllows(ulDSPLockBits({4, 5}))) vAdd("Paste Input Channel DEQ Only", DSP_MENU_PASTE_INPUT_DEQ);
    }
  } else {
    if (s.sAccess.bAllows(s.ulOutputBits)) {
      vAdd("Load Output Channel Settings", DSP_MENU_LOAD_OUTPUT);
      vAdd("Save Output Channel Settings", DSP_MENU_SAVE_OUTPUT, true);
      vAdd("Copy Output Channel", DSP_MENU_COPY_OUTPUT);
      if (s.bHoldsOutput) vAdd("Paste Output Channel", DSP_MENU_PASTE_OUTPUT);
    }
    // Kept outside the block above because it has its own lock bits: the EQ paste can be offered
    // when the whole-output items are not.
    if (s.bHoldsOutput && s.sAccess.bAllows(s.ulOutputEQBits))
      vAdd("Paste Output Channel EQ + Xover Only", DSP_MENU_PASTE_OUTPUT_EQ);
  }
  if (fnSideExtras) fnSideExtras(c);
  if (bDevice) {
    vAdd("Copy Device", DSP_MENU_COPY_DEVICE);
    if (s.bHoldsDevice) vAdd("Paste Device", DSP_MENU_PASTE_DEVICE);
  }
  return c;
}

ULONG32 ulPopUpDSPChannelMenu(const std::vector<SFamilyMenuItem>& cItems) {
  if (cItems.empty()) return 0;
  const ULONG32 ulTag = pcGetFamilyShell()->ulPopUpMenu("Contextual Menu", cItems);
  // The shell's answer counts only if an item carries that tag; 0 is reserved for no choice.
  for (const SFamilyMenuItem& sItem : cItems)
    if (ulTag != 0 && sItem.ulTag == ulTag) return ulTag;
  return 0;
}
