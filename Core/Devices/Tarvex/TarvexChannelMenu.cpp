// The Tarvex channel menu: its items, and copy and paste through the Tarvex
// copy buffer.
#include "Core/Devices/Tarvex/TarvexChannelMenu.h"

#include "Core/Devices/Tarvex/TarvexDeviceCopyData.h"

namespace {
// Behind the channel items: output gains (0, 1), output EQ (2, 3), delay
// (6, 7), limiters (8, 9), phase (10) and mutes (11, 12); the device items
// add the network matrix (4, 5).
const ULONG32 g_ulOutputBits = ulDSPLockBits({0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12});
const ULONG32 g_ulDeviceBits = g_ulOutputBits | ulDSPLockBits({4, 5});

// The shared menu's tags as this family's.
ULONG32 ulTarvexTag(ULONG32 ulTag) {
  switch (ulTag) {
    case DSP_MENU_LOAD_OUTPUT: return TARVEX_MENU_LOAD_OUTPUT;
    case DSP_MENU_SAVE_OUTPUT: return TARVEX_MENU_SAVE_OUTPUT;
    case DSP_MENU_COPY_OUTPUT: return TARVEX_MENU_COPY_OUTPUT;
    case DSP_MENU_COPY_DEVICE: return TARVEX_MENU_COPY_DEVICE;
    case DSP_MENU_PASTE_OUTPUT: return TARVEX_MENU_PASTE_OUTPUT;
    case DSP_MENU_PASTE_DEVICE: return TARVEX_MENU_PASTE_DEVICE;
    case DSP_MENU_PASTE_OUTPUT_EQ: return TARVEX_MENU_PASTE_OUTPUT_EQ;
    default: return 0;
  }
}
}  // namespace

std::vector<SFamilyMenuItem> cTarvexChannelMenuItems(const STarvexMenuState& s) {
  SDSPMenuShape sShape;
  sShape.bInput = false;
  sShape.sAccess = s.sAccess;
  sShape.ulOutputBits = g_ulOutputBits;
  sShape.ulDeviceBits = g_ulDeviceBits;
  sShape.ulOutputEQBits = ulDSPLockBits({2, 3});
  sShape.bHoldsOutput = s.ulTarvexState == TARVEX_COPY_DATA_OP_CH;
  sShape.bHoldsDevice = s.ulTarvexState == TARVEX_COPY_DATA_DEVICE;
  std::vector<SFamilyMenuItem> c;
  for (SFamilyMenuItem& sItem : cDSPChannelMenuItems(sShape)) {
    sItem.ulTag = ulTarvexTag(sItem.ulTag);
    const bool bDeviceItem = sItem.ulTag == TARVEX_MENU_COPY_DEVICE || sItem.ulTag == TARVEX_MENU_PASTE_DEVICE;
    if (!s.bInput || bDeviceItem) c.push_back(sItem);
  }
  return c;
}
