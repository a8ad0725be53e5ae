#pragma once
// The Corvel channel menu: its tags (the commands of
// CCorvelDevice::vHandleChannelMenuSelection) and its items as a pure
// function of the lock options and of the Corvel copy buffer.
#include <vector>

#include "Core/Devices/DSPChannelMenu.h"
#include "Core/FamilyShell.h"
#include "Core/XPTypes.h"

enum : ULONG32 {
  CORVEL_MENU_LOAD_OUTPUT = DSP_MENU_LOAD_OUTPUT,
  CORVEL_MENU_SAVE_OUTPUT = DSP_MENU_SAVE_OUTPUT,
  CORVEL_MENU_COPY_INPUT = DSP_MENU_COPY_INPUT,
  CORVEL_MENU_COPY_OUTPUT = DSP_MENU_COPY_OUTPUT,
  CORVEL_MENU_COPY_DEVICE = DSP_MENU_COPY_DEVICE,
  CORVEL_MENU_PASTE_INPUT = DSP_MENU_PASTE_INPUT,
  CORVEL_MENU_PASTE_OUTPUT = DSP_MENU_PASTE_OUTPUT,
  CORVEL_MENU_PASTE_DEVICE = DSP_MENU_PASTE_DEVICE,
  CORVEL_MENU_PASTE_INPUT_EQ = DSP_MENU_PASTE_INPUT_EQ,
  CORVEL_MENU_PASTE_INPUT_DEQ = DSP_MENU_PASTE_INPUT_DEQ,
  CORVEL_MENU_PASTE_OUTPUT_EQ = DSP_MENU_PASTE_OUTPUT_EQ
};

// Which side of the unit a channel slot is on: inputs 0 to the unit's
// count - 1, outputs 8-15; an input slot the unit lacks (4-7 on a
// four-input unit) and anything past 15 are neither.
enum class ECorvelMenuSide { NONE, INPUT, OUTPUT };
ECorvelMenuSide eCorvelMenuSide(ULONG32 ulChannel, ULONG32 ulInputs);

// What decides the items.
struct SCorvelMenuState {
  ECorvelMenuSide eSide = ECorvelMenuSide::INPUT;
  SDSPMenuAccess sAccess;     // the device's lock options
  ULONG32 ulCorvelState = 0;  // state of the system object's Corvel copy buffer
};
// The items, in menu order; none for a channel of neither side.
std::vector<SFamilyMenuItem> cCorvelChannelMenuItems(const SCorvelMenuState& s);
