#pragma once
// The Tarvex channel menu: its tags (the commands of
// CTarvexDevice::vHandleChannelMenuSelection) and its items as a pure
// function of the lock options and of the Tarvex copy buffer.
#include <vector>

#include "Core/Devices/DSPChannelMenu.h"
#include "Core/FamilyShell.h"
#include "Core/XPTypes.h"

enum : ULONG32 {
  TARVEX_MENU_LOAD_OUTPUT = 1,
  TARVEX_MENU_SAVE_OUTPUT = 2,
  TARVEX_MENU_COPY_OUTPUT = 3,
  TARVEX_MENU_COPY_DEVICE = 4,
  TARVEX_MENU_PASTE_OUTPUT = 5,
  TARVEX_MENU_PASTE_DEVICE = 6,
  TARVEX_MENU_PASTE_OUTPUT_EQ = 7
};

// What decides the items. A device restricts (sAccess.bRestricted) when it
// is locked with the restricted-control-panel mode; then, in this order:
// an option of editing or viewing the output EQ (bits 2, 3) leaves no item;
// one of the output gains, delay, limiters, phase or mutes (0, 1, 6-12)
// leaves the EQ paste alone; editing the network matrix (4) takes the
// device items away, viewing it (5) too. Otherwise every item is offered
// that the copy buffer can serve.
struct STarvexMenuState {
  bool bInput = false;          // a channel below the input count (none in this family)
  SDSPMenuAccess sAccess;       // the device's lock options
  ULONG32 ulTarvexState = 0;    // state of the system object's Tarvex copy buffer
};
// The items, in menu order; an input channel gets the device items only.
std::vector<SFamilyMenuItem> cTarvexChannelMenuItems(const STarvexMenuState& s);
