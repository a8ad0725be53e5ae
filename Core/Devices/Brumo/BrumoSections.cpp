/*
 * Converts a Brumo settings block to and from the byte sections a unit stores. One walk fixes the
 * order of the objects, and the writer and the reader both hand it to the shared DSP helpers, so
 * the two directions cannot differ in order. The section lengths are computed apart from the walk
 * and have to agree with it. The payload functions wrap a section or the header record for a
 * message.
 */
#include "Core/Devices/Brumo/BrumoSections.h"

#include <cstring>

#include "Core/CommsMessage.h"
#include "Core/Devices/DSPSections.h"

namespace {
// One walk over a section's objects in wire order, for both directions.
template <class Objs, class Visit>
void vWalkSection(Objs& cObjs, ULONG32 ulSection, Visit fnVisit) {
  // Objs is const when writing and mutable when reading, so one body serves both. The flag given
  // to fnVisit is true for high-pass and low-pass filters, which ulBrumoSectionLength counts at
  // the crossover block size.
  switch (ulSection) {
    case BRUMO_SECTION_INPUT_DYNAMICS:
      for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i) {
        fnVisit(cObjs.m_cGain[i], false);
        fnVisit(cObjs.m_cCompressor[i], false);
        for (auto& c : cObjs.m_cInputDEQ[i]) fnVisit(c, false);
      }
      break;
    case BRUMO_SECTION_INPUT_EQ:
      for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i) {
        for (auto& c : cObjs.m_cInputPEQ[i]) fnVisit(c, false);
        fnVisit(cObjs.m_cInputHPF[i], true);
        fnVisit(cObjs.m_cGEQ[i], false);
      }
      break;
    // The array is indexed input first, but the wire goes output by output: all four inputs of
    // output 0 come before output 1.
    case BRUMO_SECTION_MATRIX_DELAYS:
      for (ULONG32 o = 0; o < BRUMO_MAX_OUTPUTS; ++o)
        for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i) fnVisit(cObjs.m_cMatrixGain[i][o], false);
      for (auto& c : cObjs.m_cDelay) fnVisit(c, false);
      break;
    case BRUMO_SECTION_OUTPUTS_1_4:
    case BRUMO_SECTION_OUTPUTS_5_8: {
      const ULONG32 ulFirst = ulSection == BRUMO_SECTION_OUTPUTS_1_4 ? 0 : 4;
      for (ULONG32 o = ulFirst; o < ulFirst + 4; ++o) {
        for (auto& c : cObjs.m_cOutputPEQ[o]) fnVisit(c, false);
        fnVisit(cObjs.m_cOutputHPF[o], true);
        fnVisit(cObjs.m_cOutputLPF[o], true);
        // m_cGain is indexed by channel with the inputs first, so output 5 uses m_cGain[9].
        fnVisit(cObjs.m_cGain[BRUMO_MAX_INPUTS + o], false);
        fnVisit(cObjs.m_cLimiter[o], false);
      }
      break;
    }
    // An unknown id visits nothing, in step with its length of 0.
    default:
      break;
  }
}
}  // namespace

// Each case must add up to exactly the blocks vWalkSection visits, so an object added to or taken
// from one has to change in the other too.
ULONG32 ulBrumoSectionLength(ULONG32 ulSection) {
  constexpr ULONG32 ulGain = GAINOBJ_BLOCK_SIZE, ulComp = COMPRESSOROBJ_BLOCK_SIZE, ulDEQ = DEQOBJ_BLOCK_SIZE,
                    ulFilter = FILTEROBJ_BLOCK_SIZE, ulXover = FILTEROBJ_XOVER_BLOCK_SIZE, ulGEQ = GEQOBJ_BLOCK_SIZE,
                    ulDelay = DELAYOBJ_BLOCK_SIZE, ulLimiter = LIMITEROBJ_BLOCK_SIZE;
  switch (ulSection) {
    case BRUMO_SECTION_INPUT_DYNAMICS:
      return BRUMO_MAX_INPUTS * (ulGain + ulComp + BRUMO_NUM_DEQ * ulDEQ);
    case BRUMO_SECTION_INPUT_EQ:
      return BRUMO_MAX_INPUTS * (BRUMO_NUM_INPUT_PEQ * ulFilter + ulXover + ulGEQ);
    case BRUMO_SECTION_MATRIX_DELAYS:
      // 8 outputs by 4 inputs make 32 gain blocks, followed by 12 delay blocks.
      return BRUMO_MAX_OUTPUTS * BRUMO_MAX_INPUTS * ulGain + BRUMO_NUM_CHANNELS * ulDelay;
    case BRUMO_SECTION_OUTPUTS_1_4:
    case BRUMO_SECTION_OUTPUTS_5_8:
      return 4 * (BRUMO_NUM_OUTPUT_PEQ * ulFilter + 2 * ulXover + ulGain + ulLimiter);
    default:
      return 0;
  }
}

ULONG32 ulWriteBrumoSection(const CBrumoProcObjs& cObjs, ULONG32 ulSection, UCHAR* puc, ULONG32 ulSpace) {
  return ulWriteDSPSection([&](auto fnVisit) { vWalkSection(cObjs, ulSection, fnVisit); }, puc, ulSpace);
}

bool bReadBrumoSection(CBrumoProcObjs& cObjs, ULONG32 ulSection, const UCHAR* puc, ULONG32 ulLength) {
  // The expected length is passed along so a short section can be refused before any object
  // changes. For an unknown id the helper gets 0 and a walk that visits nothing.
  return bReadDSPSection([&](auto fnVisit) { vWalkSection(cObjs, ulSection, fnVisit); },
                         ulBrumoSectionLength(ulSection), puc, ulLength);
}

ULONG32 ulWriteBrumoSectionPayload(const CBrumoProcObjs& cObjs, ULONG32 ulPreset, ULONG32 ulSection, UCHAR* puc,
                                   ULONG32 ulSpace) {
  return ulWriteDSPSectionPayload(
      ulPreset, ulSection, ulBrumoSectionLength(ulSection),
      [&](UCHAR* pucData, ULONG32 ulData) { return ulWriteBrumoSection(cObjs, ulSection, pucData, ulData); }, puc,
      ulSpace);
}

bool bParseBrumoSectionPayload(const UCHAR* puc, ULONG32 ulLength, SBrumoSectionPayload& s) {
  // The length function itself is passed, not a length, because the section id is known only once
  // the prefix has been parsed.
  return bParseDSPSectionPayload(puc, ulLength, ulBrumoSectionLength, s);
}

ULONG32 ulWriteBrumoHeaderPayload(const BrumoDeviceMemoryInfo& sHeader, ULONG32 ulPreset, UCHAR* puc,
                                  ULONG32 ulSpace) {
  return ulWriteDSPHeaderPayload(sHeader, DSP_PRESET_HEADER_SIZE, ulPreset, puc, ulSpace);
}

bool bReadBrumoHeaderPayload(const UCHAR* puc, ULONG32 ulLength, ULONG32& ulPreset, BrumoDeviceMemoryInfo& sHeader) {
  return bReadDSPHeaderPayload(puc, ulLength, DSP_PRESET_HEADER_SIZE, ulPreset, sHeader);
}
