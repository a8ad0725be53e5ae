#pragma once
// The Brumo channel menu: its tags (the commands of
// CBrumoDevice::vHandleChannelMenuSelection) and its items as a pure
// function of the lock options and of the Brumo and Karvo copy buffers.
#include <vector>

#include "Core/Devices/DSPChannelMenu.h"
#include "Core/FamilyShell.h"
#include "Core/XPTypes.h"

enum : ULONG32 {
  BRUMO_MENU_LOAD_OUTPUT = DSP_MENU_LOAD_OUTPUT,
  BRUMO_MENU_SAVE_OUTPUT = DSP_MENU_SAVE_OUTPUT,
  BRUMO_MENU_COPY_INPUT = DSP_MENU_COPY_INPUT,
  BRUMO_MENU_COPY_OUTPUT = DSP_MENU_COPY_OUTPUT,
  BRUMO_MENU_COPY_DEVICE = DSP_MENU_COPY_DEVICE,
  BRUMO_MENU_PASTE_INPUT = DSP_MENU_PASTE_INPUT,
  BRUMO_MENU_PASTE_OUTPUT = DSP_MENU_PASTE_OUTPUT,
  BRUMO_MENU_PASTE_DEVICE = DSP_MENU_PASTE_DEVICE,
  BRUMO_MENU_PASTE_INPUT_EQ = DSP_MENU_PASTE_INPUT_EQ,
  BRUMO_MENU_PASTE_INPUT_DEQ = DSP_MENU_PASTE_INPUT_DEQ,
  BRUMO_MENU_PASTE_OUTPUT_EQ = DSP_MENU_PASTE_OUTPUT_EQ,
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
