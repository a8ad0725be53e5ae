#pragma once
// What the Brumo device files hold besides the shared layouts
// (Core/Devices/DSPDeviceFiles.h): the records of an output-channel file in
// both families' forms, and the conversion of Karvo settings, which a Brumo
// device imports from the Karvo library, preset and output-channel files.
#include "Core/Devices/Brumo/BrumoDeviceHelper.h"
#include "Core/Devices/Trelis/KarvoDeviceHelper.h"

// File types of the family's panels and those it imports.
extern const char* const BRUMO_LIBRARY_EXTENSION;         // "brumolib"
extern const char* const BRUMO_PRESET_EXTENSION;          // "brumopre"
extern const char* const BRUMO_LOCKED_PRESET_EXTENSION;   // "brumolpre"
extern const char* const BRUMO_OUTPUT_CHANNEL_EXTENSION;  // "brumoopc"

// The records of output o (0-7) in the order of a "brumoopc" file: gain,
// delay, limiter, 16 PEQ bands, high-pass, low-pass.
template <class F>
void vForBrumoOutputRecords(CBrumoProcObjs& s, ULONG32 o, F f) {
  f(s.m_cGain[BRUMO_MAX_INPUTS + o]);
  f(s.m_cDelay[BRUMO_MAX_INPUTS + o]);
  f(s.m_cLimiter[o]);
  for (CFilterObj& c : s.m_cOutputPEQ[o]) f(c);
  f(s.m_cOutputHPF[o]);
  f(s.m_cOutputLPF[o]);
}

// The records a Brumo device reads of a Karvo output-channel file into
// output o of a Brumo block: gain, delay, limiter, PEQ bands 1-8, high-pass,
// low-pass. The file's two output DEQ records that follow are not read.
template <class F>
void vForKarvoOutputRecords(CBrumoProcObjs& s, ULONG32 o, F f) {
  f(s.m_cGain[BRUMO_MAX_INPUTS + o]);
  f(s.m_cDelay[BRUMO_MAX_INPUTS + o]);
  f(s.m_cLimiter[o]);
  for (ULONG32 b = 0; b < KARVO_NUM_OUTPUT_PEQ; ++b) f(s.m_cOutputPEQ[o][b]);
  f(s.m_cOutputHPF[o]);
  f(s.m_cOutputLPF[o]);
}

// A Karvo block to read a Karvo file into: the defaults, with the Brumo
// reference levels (the records fit their thresholds to them on reading).
void vPrepareKarvoScratch(CKarvoProcObjs& c);

// Writes Karvo settings over a Brumo block that holds the Brumo defaults:
// gains, delays, crosspoints, filters and the first PEQ and DEQ bands taken;
// dynamics keep the Brumo reference levels (thresholds fitted to them); the
// extra Brumo bands, the graphic EQs and the meters stay at their defaults;
// the Karvo output DEQs are dropped.
void vConvertKarvoSettings(const CKarvoProcObjs& cFrom, CBrumoProcObjs& cTo);
