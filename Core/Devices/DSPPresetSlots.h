#pragma once
// Preset-slot work the processor families (Karvo, Brumo, Corvel) do alike:
// the store request's payload of the shared header, a stored and a deleted
// slot's header, and the walks over a settings block that a store and a PEQ
// reset make (every block names its PEQ bands m_cInputPEQ[input][band] and
// m_cOutputPEQ[output][band]).
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Core/Devices/DSPDeviceRecords.h"
#include "Core/ProcObjs/FilterObj.h"
#include "Core/XPTypes.h"

enum : ULONG32 {
  DSP_STORE_PRESET_SIZE = 229,
  DSP_FILTER_LOCKED = 0x80  // of a band's lock byte: the whole filter
};

// STORE_PRESET: the slot index, the length of the rest (221), the slot's
// own name, then the current header's channel names, link masks and
// routing mode.
void vDSPStorePresetPayload(UCHAR* puc, ULONG32 ulSlot, const SDSPPresetHeader& sSlot,
                            const SDSPPresetHeader& sCurrent);
// The name field (DSP_PRESET_NAME_SIZE bytes) of a family's preset header;
// a family with a header of its own adds its overload.
inline UCHAR* pucDSPSlotName(SDSPPresetHeader& s) { return s.ucPresetName; }

// A slot's header after a store: the current header with the slot's own
// name (a store never renames a slot) and the recall flags given.
template <class THeader>
void vDSPStoreSlotHeader(THeader& sSlot, const THeader& sCurrent, ULONG32 ulRecallFlags) {
  UCHAR aucName[DSP_PRESET_NAME_SIZE];
  std::memcpy(aucName, pucDSPSlotName(sSlot), sizeof(aucName));
  sSlot = sCurrent;
  std::memcpy(pucDSPSlotName(sSlot), aucName, sizeof(aucName));
  sSlot.ulRecallFlags = ulRecallFlags;
}
// A deleted slot's header: "Preset n" (the slot number), no recall flags.
// The current-preset byte goes to 0 when its number (bits 0-6, whatever
// the modified bit) is the slot's.
template <class THeader>
void vDSPClearSlot(THeader& sSlot, ULONG32 ulSlot, UCHAR& ucCurrentPreset) {
  char szName[DSP_PRESET_NAME_SIZE];
  std::snprintf(szName, sizeof(szName), "Preset %u", static_cast<unsigned>(ulSlot + 1));
  vPutFixedName(pucDSPSlotName(sSlot), DSP_PRESET_NAME_SIZE, szName);
  sSlot.ulRecallFlags = 0;
  if ((ucCurrentPreset & 0x7F) == ulSlot + 1) ucCurrentPreset = 0;
}

// Channels with input PEQ bands: 0 for a block without inputs (Tarvex),
// whose channels are all outputs.
template <class TObjs>
constexpr ULONG32 ulDSPPEQInputs() {
  if constexpr (requires(TObjs& c) { c.m_cInputPEQ; })
    return sizeof(TObjs::m_cInputPEQ) / sizeof(TObjs::m_cInputPEQ[0]);
  else
    return 0;
}

template <class TObjs>
CFilterObj& cDSPPEQBand(TObjs& c, ULONG32 ulChannel, ULONG32 ulBand) {
  constexpr ULONG32 ulInputs = ulDSPPEQInputs<std::remove_const_t<TObjs>>();
  if constexpr (ulInputs > 0)
    if (ulChannel < ulInputs) return c.m_cInputPEQ[ulChannel][ulBand];
  return c.m_cOutputPEQ[ulChannel - ulInputs][ulBand];
}

template <class TObjs>
ULONG32 ulDSPPEQBands(const TObjs& c, ULONG32 ulChannel) {
  constexpr ULONG32 ulInputs = ulDSPPEQInputs<TObjs>();
  if constexpr (ulInputs > 0)
    if (ulChannel < ulInputs) return sizeof(c.m_cInputPEQ[0]) / sizeof(c.m_cInputPEQ[0][0]);
  return sizeof(c.m_cOutputPEQ[0]) / sizeof(c.m_cOutputPEQ[0][0]);
}

// A stored copy keeps the EQ as it was before the bypass-all command: on
// each channel the command bypassed, band b is active when bit b of the
// channel's mask is set (the command bypassed it) and bypassed otherwise.
template <class TObjs, std::size_t N>
void vDSPRestoreBypassedPEQ(TObjs& c, const bool (&abBypassAll)[N], const ULONG32 (&aulMask)[N]) {
  for (ULONG32 ch = 0; ch < N; ++ch) {
    if (!abBypassAll[ch]) continue;
    for (ULONG32 b = 0; b < ulDSPPEQBands(c, ch); ++b) cDSPPEQBand(c, ch, b).m_ucBypass = (aulMask[ch] >> b) & 1u ? 0 : 1;
  }
}

// Every band of the channels given that is not locked goes back to its
// defaults at the side's default frequency of the band. A band counts as
// locked when its lock byte has a bit of ucLockedBits (by default the
// whole-filter lock; a family may skip a band with any lock).
template <class TObjs>
void vDSPResetUnlockedPEQ(TObjs& c, const std::vector<ULONG32>& cChannels, const ULONG32* pulInputFrequencies,
                          const ULONG32* pulOutputFrequencies, UCHAR ucLockedBits = DSP_FILTER_LOCKED) {
  constexpr ULONG32 ulInputs = ulDSPPEQInputs<TObjs>();
  for (ULONG32 ch : cChannels) {
    const ULONG32* pulFrequencies = ch < ulInputs ? pulInputFrequencies : pulOutputFrequencies;
    for (ULONG32 b = 0; b < ulDSPPEQBands(c, ch); ++b) {
      CFilterObj& cBand = cDSPPEQBand(c, ch, b);
      if (cBand.m_ucLock & ucLockedBits) continue;
      cBand.vSetDefaultsAtFreq(pulFrequencies[b]);
    }
  }
}
