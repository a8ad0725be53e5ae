#pragma once
// What the four-input processor families' channel menus share: which lock
// options take items away, and popping a menu up so that only an offered
// item is carried out. Each family lists its own items (a pure function of
// this access and of its copy buffers' states).
#include <initializer_list>
#include <vector>

#include "Core/FamilyShell.h"
#include "Core/XPTypes.h"

// The mask of the lock-option bits named.
ULONG32 ulDSPLockBits(std::initializer_list<ULONG32> cBits);

// Lock options behind a whole input channel (gain, DEQ, delay, compressor,
// phase) and the matrix.
inline const ULONG32 DSP_MENU_INPUT_BITS = ulDSPLockBits({0, 1, 4, 5, 6, 7, 8, 9, 22});
inline const ULONG32 DSP_MENU_MATRIX_BITS = ulDSPLockBits({10, 11});

// The lock options that restrict a device: none unless it is locked (a PIN
// set) with the restricted-control-panel mode.
struct SDSPMenuAccess {
  bool bRestricted = false;
  ULONG32 ulRestrictionFlags = 0;

  static SDSPMenuAccess sFromLock(ULONG32 ulLockCode, ULONG32 ulRestrictionFlags);
  // No option of the mask restricts.
  bool bAllows(ULONG32 ulMask) const { return !bRestricted || (ulRestrictionFlags & ulMask) == 0; }
};

// Pops the items up at the mouse ("Contextual Menu"); the tag chosen when
// the menu offered it, else 0 (none offered, dismissed, or a tag it does not
// hold).
ULONG32 ulPopUpDSPChannelMenu(const std::vector<SFamilyMenuItem>& cItems);
