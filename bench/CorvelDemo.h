#pragma once
// The demo dress of a simulated 8 x 8 Corvel unit (vantor_demo_unit
// and bench_corvel_panel_paint, for scripts/corvel_screens.sh): channel
// names, a preset, some EQ shape, a muted input, a diagonal local matrix and
// a crossing network matrix, and meter frames that move with the time t
// (seconds).
#include <cmath>
#include <vector>

#include "support/SimulatedCorvelUnit.h"

namespace bench {

// The unit the saved system names: type 501 at this MAC address.
inline std::vector<UCHAR> cCorvelDemoMAC() { return {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x51}; }

inline void vCorvelDemoSettings(vantor_test::SCorvelUnitModel& m) {
  const char* apch[16] = {"Vocal 1", "Vocal 2", "Guitar", "Bass", "Keys L", "Keys R", "Track L", "Track R",
                          "Main L",  "Main R",  "Sub L",  "Sub R", "Fill L", "Fill R", "Mon 1",   "Mon 2"};
  for (ULONG32 c = 0; c < 16; ++c) m.sCurrentHeader.vSetChannelName(c, apch[c]);
  m.sCurrentHeader.vSetName("Evening Show");
  m.sInfo.ucCurrentPreset = 1;
  m.cCurrent.m_cGain[3].m_ucFlags = 0x1;  // input D muted
  m.cCurrent.m_cGain[9].m_lGain = -600;
  // Each input on its own output, at 0 dB locally and -6 dB from the network.
  for (int k = 0; k < 8; ++k) {
    m.cCurrent.m_cLocalMatrixGain[k][k].m_lGain = 0;
    m.cCurrent.m_cNetworkMatrixGain[k][k].m_lGain = -600;
  }
  m.cCurrent.m_cInputPEQ[0][2].m_lGain = 450;
  m.cCurrent.m_cInputPEQ[0][5].m_lGain = -300;
  m.cCurrent.m_cOutputPEQ[0][3].m_lGain = -600;
  m.cCurrent.m_cOutputPEQ[0][9].m_lGain = 300;
  m.ucUsed[0] = m.ucUsed[3] = 1;
  m.sPresetHeader[0].vSetName("Evening Show");
  m.sPresetHeader[3].vSetName("Matinee");
}

// One meter frame: per input a level, its second meter and two DEQ bands'
// words; then outputs 1-4 and 5-8, each four reductions and four levels.
inline std::vector<ULONG32> cCorvelDemoMeterWords(double t) {
  std::vector<ULONG32> c(vantor_test::CORVEL_UNIT_METER_WORDS, 0);
  auto ulLevel = [](double dB, int iBits) { return static_cast<ULONG32>(std::ldexp(std::pow(10.0, dB / 20.0), iBits)); };
  for (int i = 0; i < 8; ++i) {
    c[4 * i] = ulLevel(-18.0 + 14.0 * std::sin(t * 1.3 + i * 0.9), 23);
    c[4 * i + 1] = ulLevel(-3.0, 23);
    for (int b = 0; b < 2; ++b) c[4 * i + 2 + b] = ulLevel(-2.0 - b, 24);
  }
  for (int o = 0; o < 8; ++o) {
    const int iBase = o < 4 ? 32 : 40;
    // Gain reduction: 0 dB is 1 << 24; outputs 3 and 6 limit.
    const double dReduction = (o == 2 || o == 5) ? -4.0 - 2.0 * std::sin(t + o) : 0.0;
    c[iBase + o % 4] = ulLevel(dReduction, 24);
    c[iBase + 4 + o % 4] = ulLevel(-20.0 + 16.0 * std::sin(t * 0.7 + o * 0.6), 23);
  }
  return c;
}

}  // namespace bench
