// The Corvel channel menu's items.
#include "Core/Devices/Corvel/CorvelChannelMenu.h"

#include "Core/Devices/Corvel/CorvelDeviceCopyData.h"

namespace {

// A whole output: its gain, mute, EQ, delay, limiter and phase options; the
// whole device adds both matrices.
const ULONG32 g_ulOutputBits = ulDSPLockBits({12, 13, 14, 15, 18, 19, 20, 21, 23, 24, 25});
const ULONG32 g_ulDeviceBits = DSP_MENU_INPUT_BITS | g_ulOutputBits | DSP_MENU_MATRIX_BITS | ulDSPLockBits({16, 17});

}  // namespace

ECorvelMenuSide eCorvelMenuSide(ULONG32 ulChannel, ULONG32 ulInputs) {
  if (ulChannel < 8) return ulChannel < ulInputs ? ECorvelMenuSide::INPUT : ECorvelMenuSide::NONE;
  return ulChannel < 16 ? ECorvelMenuSide::OUTPUT : ECorvelMenuSide::NONE;
}

std::vector<SFamilyMenuItem> cCorvelChannelMenuItems(const SCorvelMenuState& s) {
  if (s.eSide == ECorvelMenuSide::NONE) return {};
  SDSPMenuShape sShape;
  sShape.bInput = s.eSide == ECorvelMenuSide::INPUT;
  sShape.sAccess = s.sAccess;
  sShape.ulOutputBits = g_ulOutputBits;
  sShape.ulDeviceBits = g_ulDeviceBits;
  sShape.bHoldsInput = s.ulCorvelState == CORVEL_COPY_DATA_IP_CH;
  sShape.bHoldsOutput = s.ulCorvelState == CORVEL_COPY_DATA_OP_CH;
  sShape.bHoldsDevice = s.ulCorvelState == CORVEL_COPY_DATA_DEVICE;
  return cDSPChannelMenuItems(sShape);
}
