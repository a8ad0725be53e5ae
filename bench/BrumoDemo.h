#pragma once
// The demo dress of a simulated Brumo unit (vantor_demo_unit and
// bench_brumo_panel_paint, for scripts/brumo_screens.sh): channel names, a
// preset, some EQ and GEQ shape, a muted input, a diagonal matrix, and
// meter frames that move with the time t (seconds).
#include <cmath>
#include <vector>

#include "support/SimulatedBrumoUnit.h"

namespace bench {

// The unit the saved system names: type 301 at this MAC address.
inline std::vector<UCHAR> cBrumoDemoMAC() { return {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x21}; }

inline void vBrumoDemoSettings(vantor_test::SBrumoUnitModel& m) {
  const char* apch[12] = {"Vocal", "Guitar", "Keys", "Track", "Main L", "Main R", "Sub L", "Sub R",
                          "Fill L", "Fill R", "Mon 1", "Mon 2"};
  for (int c = 0; c < 12; ++c) vPutFixedName(m.sCurrentHeader.ucChannelNames[c], DSP_CHANNEL_NAME_SIZE, apch[c]);
  vPutFixedName(m.sCurrentHeader.ucPresetName, DSP_PRESET_NAME_SIZE, "Evening Show");
  m.sInfo.ucCurrentPreset = 1;
  m.cCurrent.m_cGain[2].m_ucFlags = 0x1;  // input C muted
  m.cCurrent.m_cGain[5].m_lGain = -600;
  for (int i = 0; i < 4; ++i)
    for (int o = 0; o < 8; ++o) m.cCurrent.m_cMatrixGain[i][o].m_lGain = (i == o % 4) ? 0 : -4500;
  m.cCurrent.m_cInputPEQ[0][2].m_lGain = 450;
  m.cCurrent.m_cOutputPEQ[0][3].m_lGain = -600;
  for (ULONG32 b = 0; b < GEQ_NUM_BANDS; ++b)
    m.cCurrent.m_cGEQ[0].m_alBandGain[b] = static_cast<LONG32>(600.0 * std::sin(b * 0.45));
  m.ucUsed[0] = m.ucUsed[3] = 1;
  vPutFixedName(m.sPresetHeader[0].ucPresetName, DSP_PRESET_NAME_SIZE, "Evening Show");
  vPutFixedName(m.sPresetHeader[3].ucPresetName, DSP_PRESET_NAME_SIZE, "Matinee");
}

// One meter frame: per input a level, the compressor's and three DEQ bands'
// words; then outputs 1-4 and 5-8, each four reductions and four levels.
inline std::vector<ULONG32> cBrumoDemoMeterWords(double t) {
  std::vector<ULONG32> c(vantor_test::BRUMO_UNIT_METER_WORDS, 0);
  auto ulLevel = [](double dB, int iBits) { return static_cast<ULONG32>(std::ldexp(std::pow(10.0, dB / 20.0), iBits)); };
  for (int i = 0; i < 4; ++i) {
    c[5 * i] = ulLevel(-18.0 + 14.0 * std::sin(t * 1.3 + i * 0.9), 23);
    c[5 * i + 1] = ulLevel(-3.0, 23);
    for (int b = 0; b < 3; ++b) c[5 * i + 2 + b] = ulLevel(-2.0 - b, 24);
  }
  for (int o = 0; o < 8; ++o) {
    const int iBase = o < 4 ? 20 : 28;
    // Gain reduction: 0 dB is 1 << 24; outputs 3 and 6 limit.
    const double dReduction = (o == 2 || o == 5) ? -4.0 - 2.0 * std::sin(t + o) : 0.0;
    c[iBase + o % 4] = ulLevel(dReduction, 24);
    c[iBase + 4 + o % 4] = ulLevel(-20.0 + 16.0 * std::sin(t * 0.7 + o * 0.6), 23);
  }
  return c;
}

}  // namespace bench
