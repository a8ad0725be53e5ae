/*
 * Names the Brumo file types and carries a Karvo settings block over into a Brumo one. The Karvo
 * block is prepared at the Brumo output level before a file is read into it, then
 * vConvertKarvoSettings copies across what the two layouts share. Fields it does not write keep
 * their old values, so the target has to hold its defaults first.
 */
#include "Core/Devices/Brumo/BrumoFiles.h"

const char* const BRUMO_LIBRARY_EXTENSION = "brumolib";
const char* const BRUMO_PRESET_EXTENSION = "brumopre";
const char* const BRUMO_LOCKED_PRESET_EXTENSION = "brumolpre";
const char* const BRUMO_OUTPUT_CHANNEL_EXTENSION = "brumoopc";

void vPrepareKarvoScratch(CKarvoProcObjs& c) { vPrepareKarvoScratch(c, BRUMO_MAX_OUTPUT_LEVEL); }

void vConvertKarvoSettings(const CKarvoProcObjs& cFrom, CBrumoProcObjs& cTo) {
  // The loops below index both blocks with the Brumo counts, so differing channel or input counts
  // must stop the build.
  static_assert(BRUMO_NUM_CHANNELS == KARVO_NUM_CHANNELS && BRUMO_MAX_INPUTS == KARVO_MAX_INPUTS);
  for (ULONG32 c = 0; c < BRUMO_NUM_CHANNELS; ++c) {
    cTo.m_cGain[c] = cFrom.m_cGain[c];
    cTo.m_cDelay[c] = cFrom.m_cDelay[c];
  }
  for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i) {
    // Bounded by the source's band count; this relies on the Brumo array having at least as many
    // bands.
    for (ULONG32 b = 0; b < KARVO_NUM_INPUT_PEQ; ++b) cTo.m_cInputPEQ[i][b] = cFrom.m_cInputPEQ[i][b];
    cTo.m_cInputHPF[i] = cFrom.m_cInputHPF[i];
    // Dynamics go through vCopyDynamics rather than plain assignment, because a threshold only has
    // meaning against its block's reference level.
    for (ULONG32 b = 0; b < KARVO_NUM_DEQ; ++b) vCopyDynamics(cTo.m_cInputDEQ[i][b], cFrom.m_cInputDEQ[i][b]);
    vCopyDynamics(cTo.m_cCompressor[i], cFrom.m_cCompressor[i]);
    for (ULONG32 o = 0; o < BRUMO_MAX_OUTPUTS; ++o) cTo.m_cMatrixGain[i][o] = cFrom.m_cMatrixGain[i][o];
  }
  for (ULONG32 o = 0; o < BRUMO_MAX_OUTPUTS; ++o) {
    for (ULONG32 b = 0; b < KARVO_NUM_OUTPUT_PEQ; ++b) cTo.m_cOutputPEQ[o][b] = cFrom.m_cOutputPEQ[o][b];
    cTo.m_cOutputHPF[o] = cFrom.m_cOutputHPF[o];
    cTo.m_cOutputLPF[o] = cFrom.m_cOutputLPF[o];
    vCopyDynamics(cTo.m_cLimiter[o], cFrom.m_cLimiter[o]);
  }
}
