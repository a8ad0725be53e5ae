// The Brumo channel menu: its items, and copy and paste through the Brumo
// and Karvo copy buffers.
#include "Core/Devices/Brumo/BrumoChannelMenu.h"

#include "Core/Devices/Brumo/BrumoDeviceCopyData.h"
#include "Core/Devices/Trelis/KarvoDeviceCopyData.h"

namespace {

// A Brumo output has no dynamic EQ: its block leaves out those options.
const ULONG32 g_ulOutputBits = ulDSPLockBits({12, 13, 14, 15, 18, 19, 20, 21, 23, 24, 25});
const ULONG32 g_ulDeviceBits = DSP_MENU_INPUT_BITS | g_ulOutputBits | DSP_MENU_MATRIX_BITS;

}  // namespace

std::vector<SFamilyMenuItem> cBrumoChannelMenuItems(const SBrumoMenuState& s) {
  std::vector<SFamilyMenuItem> c;
  auto vAdd = [&c](const char* pch, ULONG32 ulTag, bool bSeparator = false) {
    c.push_back(SFamilyMenuItem{pch, ulTag, bSeparator});
  };
  // Either buffer serves a paste (the Karvo one through the conversion).
  auto bHolds = [&s](ULONG32 ulState) { return s.ulBrumoState == ulState || s.ulKarvoState == ulState; };
  static_assert(BRUMO_COPY_DATA_DEVICE == KARVO_COPY_DATA_DEVICE && BRUMO_COPY_DATA_OP_CH == KARVO_COPY_DATA_OP_CH &&
                BRUMO_COPY_DATA_IP_CH == KARVO_COPY_DATA_IP_CH);
  const bool bDevice = s.sAccess.bAllows(g_ulDeviceBits);
  if (s.bInput) {
    const bool bDEQ = s.sAccess.bAllows(ulDSPLockBits({4, 5}));
    if (s.sAccess.bAllows(DSP_MENU_INPUT_BITS)) vAdd("Copy Input Channel", BRUMO_MENU_COPY_INPUT);
    if (bHolds(BRUMO_COPY_DATA_IP_CH)) {
      if (bDevice) vAdd("Paste Input Channel", BRUMO_MENU_PASTE_INPUT);
      if (s.sAccess.bAllows(ulDSPLockBits({2, 3}))) vAdd("Paste Input Channel EQ Only", BRUMO_MENU_PASTE_INPUT_EQ);
      if (bDEQ) {
        vAdd("Paste Input Channel DEQ Only", BRUMO_MENU_PASTE_INPUT_DEQ);
        vAdd("Paste Input Channel GEQ Only", BRUMO_MENU_PASTE_INPUT_GEQ);
      }
    }
  } else {
    const bool bHoldsOutput = bHolds(BRUMO_COPY_DATA_OP_CH);
    if (s.sAccess.bAllows(g_ulOutputBits)) {
      vAdd("Load Output Channel Settings", BRUMO_MENU_LOAD_OUTPUT);
      vAdd("Save Output Channel Settings", BRUMO_MENU_SAVE_OUTPUT, true);
      vAdd("Copy Output Channel", BRUMO_MENU_COPY_OUTPUT);
      if (bHoldsOutput) vAdd("Paste Output Channel", BRUMO_MENU_PASTE_OUTPUT);
    }
    if (bHoldsOutput && s.sAccess.bAllows(ulDSPLockBits({14, 15})))
      vAdd("Paste Output Channel EQ + Xover Only", BRUMO_MENU_PASTE_OUTPUT_EQ);
  }
  if (bDevice) {
    vAdd("Copy Device", BRUMO_MENU_COPY_DEVICE);
    if (bHolds(BRUMO_COPY_DATA_DEVICE)) vAdd("Paste Device", BRUMO_MENU_PASTE_DEVICE);
  }
  return c;
}
