#pragma once
// What the processor families' channel menus share: which lock options take
// items away, the items every family offers, and popping a menu up so that
// only an offered item is carried out. Each family's list is a pure function
// of this access and of its copy buffers' states.
#include <functional>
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
// Lock options behind an output's EQ paste (edit or view the output EQ).
inline const ULONG32 DSP_MENU_OUTPUT_EQ_BITS = ulDSPLockBits({14, 15});

// The lock options that restrict a device: none unless it is locked (a PIN
// set) with the restricted-control-panel mode.
struct SDSPMenuAccess {
  bool bRestricted = false;
  ULONG32 ulRestrictionFlags = 0;

  static SDSPMenuAccess sFromLock(ULONG32 ulLockCode, ULONG32 ulRestrictionFlags);
  // No option of the mask restricts.
  bool bAllows(ULONG32 ulMask) const { return !bRestricted || (ulRestrictionFlags & ulMask) == 0; }
};

// Tags of the items every family's channel menu has.
enum : ULONG32 {
  DSP_MENU_LOAD_OUTPUT = 1,
  DSP_MENU_SAVE_OUTPUT = 2,
  DSP_MENU_COPY_INPUT = 3,
  DSP_MENU_COPY_OUTPUT = 4,
  DSP_MENU_COPY_DEVICE = 5,
  DSP_MENU_PASTE_INPUT = 6,
  DSP_MENU_PASTE_OUTPUT = 7,
  DSP_MENU_PASTE_DEVICE = 8,
  DSP_MENU_PASTE_INPUT_EQ = 9,
  DSP_MENU_PASTE_INPUT_DEQ = 10,
  DSP_MENU_PASTE_OUTPUT_EQ = 11
};

// What decides those items: the side of the channel, the lock access, the
// options behind a whole output and a whole device, and what the copy
// buffers hold.
struct SDSPMenuShape {
  bool bInput = true;
  SDSPMenuAccess sAccess;
  ULONG32 ulOutputBits = 0;
  ULONG32 ulDeviceBits = 0;
  ULONG32 ulOutputEQBits = DSP_MENU_OUTPUT_EQ_BITS;
  bool bHoldsInput = false;
  bool bHoldsOutput = false;
  bool bHoldsDevice = false;
  bool bOffersInputDEQ = true;  // the unit has the input dynamic EQ now
};
// In menu order: an input's copy, then with an input held its whole paste
// (device allowed), EQ paste and DEQ paste; an output's load, save (a
// separator after), copy and whole paste (output allowed), then its EQ +
// crossover paste; then the device's copy and paste. fnSideExtras appends
// a family's own items after the side's pastes.
std::vector<SFamilyMenuItem> cDSPChannelMenuItems(
    const SDSPMenuShape& s, const std::function<void(std::vector<SFamilyMenuItem>&)>& fnSideExtras = {});

// Pops the items up at the mouse ("Contextual Menu"); the tag chosen when
// the menu offered it, else 0 (none offered, dismissed, or a tag it does not
// hold).
ULONG32 ulPopUpDSPChannelMenu(const std::vector<SFamilyMenuItem>& cItems);
