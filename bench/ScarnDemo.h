#pragma once
// The demo dress of a simulated Scarn unit of type 223 (two inputs, four
// outputs; vantor_demo_unit and bench_scarn_panel_paint, for
// scripts/scarn_screens.sh): channel names, two presets, some EQ shape, a
// muted output, both inputs on every output at 48 kHz, and meter frames that
// move with the time t (seconds).
#include <cmath>
#include <vector>

#include "support/SimulatedScarnUnit.h"

namespace bench {

constexpr ULONG32 SCARN_DEMO_TYPE = 223;

// The unit the saved system names: type 223 at this MAC address.
inline std::vector<UCHAR> cScarnDemoMAC() { return {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x53}; }

inline void vScarnDemoSettings(vantor_test::SScarnUnitModel& m) {
  const char* apchIn[2] = {"Band L", "Band R"};
  const char* apchOut[4] = {"Main L", "Main R", "Sub", "Fill"};
  for (ULONG32 i = 0; i < 2; ++i) m.sCurrentHeader.vSetChannelName(i, apchIn[i]);
  for (ULONG32 o = 0; o < 4; ++o) m.sCurrentHeader.vSetChannelName(4 + o, apchOut[o]);
  m.sCurrentHeader.vSetName("Sunday Service");
  m.sCurrentHeader.ulSampleRate = 48000;
  m.sInfo.ulSampleRate = 48000;
  m.sInfo.ucCurrentPreset = 0;
  m.cCurrent.m_cGain[5].m_ucFlags = 0x1;  // output 4 muted
  m.cCurrent.m_cGain[2].m_lGain = -300;
  for (int i = 0; i < 2; ++i)
    for (int o = 0; o < 4; ++o) {
      m.cCurrent.m_cMatrixGain[i][o].m_lGain = (i == o % 2) ? 0 : -1200;
      m.cCurrent.m_cMatrixGain[i][o].m_ucFlags &= ~0x01;
    }
  m.cCurrent.m_cInputPEQ[0][1].m_lGain = 450;
  m.cCurrent.m_cInputPEQ[0][4].m_lGain = -300;
  m.cCurrent.m_cOutputPEQ[0][2].m_lGain = -600;
  m.cCurrent.m_cOutputPEQ[0][6].m_lGain = 300;
  m.ucUsed[0] = m.ucUsed[2] = 1;
  m.sPresetHeader[0].vSetName("Sunday Service");
  m.sPresetHeader[2].vSetName("Conference");
}

// One meter frame of a two-input unit: per input its level, second meter
// and two DEQ bands' words; the outputs' DEQ words, four reserved, the four
// limiters' reductions and the four output levels.
inline std::vector<ULONG32> cScarnDemoMeterWords(double t) {
  std::vector<ULONG32> c(vantor_test::SCARN_UNIT_METER_WORDS, 0);
  auto ulLevel = [](double dB, int iBits) { return static_cast<ULONG32>(std::ldexp(std::pow(10.0, dB / 20.0), iBits)); };
  for (int i = 0; i < 2; ++i) {
    c[4 * i] = ulLevel(-24.0 + 14.0 * std::sin(t * 1.3 + i * 0.9), 23);
    c[4 * i + 1] = ulLevel(-3.0, 24);
    for (int b = 0; b < 2; ++b) c[4 * i + 2 + b] = ulLevel(-2.0 - b, 24);
  }
  for (int o = 0; o < 4; ++o) {
    for (int b = 0; b < 2; ++b) c[8 + 2 * o + b] = ulLevel(-1.0, 24);
    // Gain reduction: 0 dB is 1 << 24; outputs 1 and 3 limit.
    const double dReduction = (o == 0 || o == 2) ? -5.0 - 3.0 * std::sin(t + o) : 0.0;
    c[20 + o] = ulLevel(dReduction, 24);
    c[24 + o] = ulLevel(-8.0 + 12.0 * std::sin(t * 0.7 + o * 0.6), 23);
  }
  return c;
}

}  // namespace bench
