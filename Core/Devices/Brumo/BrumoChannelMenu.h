#pragma once
// The Brumo channel menu: its tags (the commands of
// CBrumoDevice::vHandleChannelMenuSelection) and its items as a pure
// function of the lock options and of the Brumo and Karvo copy buffers.
#include <vector>

#include "Core/Devices/DSPChannelMenu.h"
#include "Core/FamilyShell.h"
#include "Core/XPTypes.h"

enum : ULONG32 {
  BRUMO_MENU_LOAD_OUTPUT = 1,
  BRUMO_MENU_SAVE_OUTPUT = 2,
  BRUMO_MENU_COPY_INPUT = 3,
  BRUMO_MENU_COPY_OUTPUT = 4,
  BRUMO_MENU_COPY_DEVICE = 5,
  BRUMO_MENU_PASTE_INPUT = 6,
  BRUMO_MENU_PASTE_OUTPUT = 7,
  BRUMO_MENU_PASTE_DEVICE = 8,
  BRUMO_MENU_PASTE_INPUT_EQ = 9,
  BRUMO_MENU_PASTE_INPUT_DEQ = 10,
  BRUMO_MENU_PASTE_OUTPUT_EQ = 11,
  BRUMO_MENU_PASTE_INPUT_GEQ = 12
};

// What decides the items.
struct SBrumoMenuState {
  bool bInput = true;
  SDSPMenuAccess sAccess;    // the device's lock options
  ULONG32 ulBrumoState = 0;  // states of the system object's copy buffers
  ULONG32 ulKarvoState = 0;
};
// The items, in menu order.
std::vector<SFamilyMenuItem> cBrumoChannelMenuItems(const SBrumoMenuState& s);
