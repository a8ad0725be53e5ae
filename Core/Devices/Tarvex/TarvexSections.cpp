/*
 * Converts between a Tarvex settings block and the ten data sections and header exchanged with the
 * unit. The template vWalkSection fixes the order of the objects, and both the writer and the
 * reader hand it to the shared DSP helpers, so the two directions cannot drift apart. The payload
 * functions add or parse the words in front of the data and take ulTarvexSectionLength as the size
 * of a whole section. A change to the walk therefore needs the matching change in that length.
 */
#include "Core/Devices/Tarvex/TarvexSections.h"

namespace {
// One walk over a section's objects in wire order, for both directions:
// fnVisit(object, is-crossover-block).
template <class Objs, class Visit>
void vWalkSection(Objs& c, ULONG32 ulSection, Visit fnVisit) {
  // Objs is const when writing and mutable when reading, which lets one walk serve both.
  switch (ulSection) {
    case TARVEX_SECTION_DELAYS:
      for (auto& cDelay : c.m_cDelay) fnVisit(cDelay, false);
      break;
    case TARVEX_SECTION_NETWORK_INPUTS:
      for (auto& cGain : c.m_cNetworkInputGain) fnVisit(cGain, false);
      break;
    case TARVEX_SECTION_MATRIX_1_4:
    case TARVEX_SECTION_MATRIX_5_8:
    case TARVEX_SECTION_MATRIX_9_12:
    case TARVEX_SECTION_MATRIX_13_16: {
      const ULONG32 ulFirst = 4 * (ulSection - TARVEX_SECTION_MATRIX_1_4);
      // The output is the outer loop although m_cMatrixGain is indexed by input first; swapping
      // the loops would change the wire order. Section 5 starts at output 12.
      for (ULONG32 n = ulFirst; n < ulFirst + 4; ++n)
        for (ULONG32 i = 0; i < TARVEX_NUM_NETWORK_INPUTS; ++i) fnVisit(c.m_cMatrixGain[i][n], false);
      break;
    }
    case TARVEX_SECTION_OUTPUTS_1_4:
    case TARVEX_SECTION_OUTPUTS_5_8:
    case TARVEX_SECTION_OUTPUTS_9_12:
    case TARVEX_SECTION_OUTPUTS_13_16: {
      const ULONG32 ulFirst = 4 * (ulSection - TARVEX_SECTION_OUTPUTS_1_4);
      for (ULONG32 n = ulFirst; n < ulFirst + 4; ++n) {
        for (auto& cBand : c.m_cOutputPEQ[n]) fnVisit(cBand, false);
        // The true flag marks the two crossovers, whose blocks have a size of their own, unlike
        // the PEQ bands.
        fnVisit(c.m_cOutputHPF[n], true);
        fnVisit(c.m_cOutputLPF[n], true);
        fnVisit(c.m_cEQGain[n], false);
        fnVisit(c.m_cGain[n], false);
        fnVisit(c.m_cLimiter[n], false);
      }
      break;
    }
    default:
      break;
  }
}
}  // namespace

ULONG32 ulTarvexSectionLength(ULONG32 ulSection) {
  constexpr ULONG32 ulGain = GAINOBJ_BLOCK_SIZE, ulFilter = FILTEROBJ_BLOCK_SIZE, ulXover = FILTEROBJ_XOVER_BLOCK_SIZE,
                    ulDelay = DELAYOBJ_BLOCK_SIZE, ulLimiter = LIMITEROBJ_BLOCK_SIZE;
  // Ties the sum of the block sizes to the 332 bytes of one output, so a changed object size stops
  // the build instead of shifting the data.
  static_assert(TARVEX_NUM_PEQ * ulFilter + 2 * ulXover + 2 * ulGain + ulLimiter == TARVEX_OUTPUT_GROUP_SIZE);
  if (ulSection == TARVEX_SECTION_DELAYS) return TARVEX_NUM_OUTPUTS * ulDelay;
  if (ulSection == TARVEX_SECTION_NETWORK_INPUTS) return TARVEX_NUM_NETWORK_INPUTS * ulGain;
  // Four outputs with sixteen crosspoints of 16 bytes each make 1024 bytes.
  if (ulSection >= TARVEX_SECTION_MATRIX_1_4 && ulSection <= TARVEX_SECTION_MATRIX_13_16)
    return 4 * TARVEX_NUM_NETWORK_INPUTS * ulGain;
  if (ulSection >= TARVEX_SECTION_OUTPUTS_1_4 && ulSection <= TARVEX_SECTION_OUTPUTS_13_16)
    return 4 * TARVEX_OUTPUT_GROUP_SIZE;
  // Zero marks an id that names no section.
  return 0;
}

ULONG32 ulWriteTarvexSection(const CTarvexProcObjs& cObjs, ULONG32 ulSection, UCHAR* puc, ULONG32 ulSpace) {
  return ulWriteDSPSection([&](auto fnVisit) { vWalkSection(cObjs, ulSection, fnVisit); }, puc, ulSpace);
}

bool bReadTarvexSection(CTarvexProcObjs& cObjs, ULONG32 ulSection, const UCHAR* puc, ULONG32 ulLength) {
  // The full section length goes along, so a short payload can be refused before an object is
  // changed.
  return bReadDSPSection([&](auto fnVisit) { vWalkSection(cObjs, ulSection, fnVisit); },
                         ulTarvexSectionLength(ulSection), puc, ulLength);
}

ULONG32 ulWriteTarvexSectionPayload(const CTarvexProcObjs& cObjs, ULONG32 ulSet, ULONG32 ulSection, UCHAR* puc,
                                    ULONG32 ulSpace) {
  return ulWriteDSPSectionPayload(
      ulSet, ulSection, ulTarvexSectionLength(ulSection),
      [&](UCHAR* pucData, ULONG32 ulData) { return ulWriteTarvexSection(cObjs, ulSection, pucData, ulData); }, puc,
      ulSpace);
}

bool bParseTarvexSectionPayload(const UCHAR* puc, ULONG32 ulLength, SDSPSectionPayload& s) {
  // The length function itself is passed, not a number, because the section id becomes known only
  // while the payload is parsed.
  return bParseDSPSectionPayload(puc, ulLength, ulTarvexSectionLength, s);
}

bool bParseTarvexCurrentSectionPayload(const UCHAR* puc, ULONG32 ulLength, SDSPSectionPayload& s) {
  return bParseDSPCurrentSectionPayload(puc, ulLength, ulTarvexSectionLength, s);
}

ULONG32 ulWriteTarvexHeaderPayload(const TarvexDeviceMemoryInfo& sHeader, ULONG32 ulSet, UCHAR* puc, ULONG32 ulSpace) {
  return ulWriteDSPHeaderPayload(sHeader, TARVEX_MEMORY_INFO_SIZE, ulSet, puc, ulSpace);
}

bool bReadTarvexHeaderPayload(const UCHAR* puc, ULONG32 ulLength, ULONG32& ulSet, TarvexDeviceMemoryInfo& sHeader) {
  return bReadDSPHeaderPayload(puc, ulLength, TARVEX_MEMORY_INFO_SIZE, ulSet, sHeader);
}
