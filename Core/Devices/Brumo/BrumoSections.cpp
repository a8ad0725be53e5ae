#include "Core/Devices/Brumo/BrumoSections.h"

#include <cstring>

#include "Core/CommsMessage.h"
#include "Core/Devices/DSPSections.h"

namespace {
// One walk over a section's objects in wire order, for both directions.
template <class Objs, class Visit>
void vWalkSection(Objs& cObjs, ULONG32 ulSection, Visit fnVisit) {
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
        fnVisit(cObjs.m_cGain[BRUMO_MAX_INPUTS + o], false);
        fnVisit(cObjs.m_cLimiter[o], false);
      }
      break;
    }
    default:
      break;
  }
}
}  // namespace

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
  return bReadDSPSection([&](auto fnVisit) { vWalkSection(cObjs, ulSection, fnVisit); },
                         ulBrumoSectionLength(ulSection), puc, ulLength);
}

ULONG32 ulWriteBrumoSectionPayload(const CBrumoProcObjs& cObjs, ULONG32 ulPreset, ULONG32 ulSection, UCHAR* puc,
                                   ULONG32 ulSpace) {
  const ULONG32 ulData = ulBrumoSectionLength(ulSection);
  if (!puc || ulData == 0 || ulSpace < BRUMO_SECTION_PREFIX_SIZE + ulData) return 0;
  std::memset(puc, 0, BRUMO_SECTION_PREFIX_SIZE + ulData);  // the blocks' padding goes as 0
  vXPPutULONG32(puc, ulPreset);
  vXPPutULONG32(puc + 4, ulSection);
  vXPPutULONG32(puc + 8, ulData);
  return BRUMO_SECTION_PREFIX_SIZE +
         ulWriteBrumoSection(cObjs, ulSection, puc + BRUMO_SECTION_PREFIX_SIZE, ulSpace - BRUMO_SECTION_PREFIX_SIZE);
}

bool bParseBrumoSectionPayload(const UCHAR* puc, ULONG32 ulLength, SBrumoSectionPayload& s) {
  if (!puc || ulLength < BRUMO_SECTION_PREFIX_SIZE) return false;
  const ULONG32 ulSection = ulXPGetULONG32(puc + 4);
  const ULONG32 ulData = ulXPGetULONG32(puc + 8);
  const ULONG32 ulNeed = ulBrumoSectionLength(ulSection);
  // The length word is the unit's: it must cover the section and stay inside
  // what arrived (compared without adding, so no word wraps past the check).
  if (ulNeed == 0 || ulData < ulNeed || ulData > ulLength - BRUMO_SECTION_PREFIX_SIZE) return false;
  s.ulPreset = ulXPGetULONG32(puc);
  s.ulSection = ulSection;
  s.pucData = puc + BRUMO_SECTION_PREFIX_SIZE;
  s.ulLength = ulData;
  return true;
}

ULONG32 ulWriteBrumoHeaderPayload(const BrumoDeviceMemoryInfo& sHeader, ULONG32 ulPreset, UCHAR* puc,
                                  ULONG32 ulSpace) {
  if (!puc || ulSpace < BRUMO_HEADER_PAYLOAD_SIZE) return 0;
  std::memset(puc, 0, BRUMO_HEADER_PAYLOAD_SIZE);
  vXPPutULONG32(puc, ulPreset);
  vXPPutULONG32(puc + 4, DSP_PRESET_HEADER_SIZE);
  sHeader.vWrite(puc + 8);
  return BRUMO_HEADER_PAYLOAD_SIZE;
}

bool bReadBrumoHeaderPayload(const UCHAR* puc, ULONG32 ulLength, ULONG32& ulPreset, BrumoDeviceMemoryInfo& sHeader) {
  if (!puc || ulLength < BRUMO_HEADER_PAYLOAD_SIZE || ulXPGetULONG32(puc + 4) != DSP_PRESET_HEADER_SIZE) return false;
  ulPreset = ulXPGetULONG32(puc);
  sHeader.vRead(puc + 8);
  return true;
}
