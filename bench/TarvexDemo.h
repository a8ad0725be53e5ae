#pragma once
// The demo dress of a simulated Tarvex unit (vantor_demo_unit and
// bench_tarvex_panel_paint, for scripts/tarvex_screens.sh): output names, a
// preset, some EQ shape, a muted output, a diagonal network matrix, and
// meter frames that move with the time t (seconds).
#include <cmath>
#include <vector>

#include "support/SimulatedTarvexUnit.h"

namespace bench {

// The unit the saved system names: type 502 at this MAC address.
inline std::vector<UCHAR> cTarvexDemoMAC() { return {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x52}; }

inline void vTarvexDemoSettings(vantor_test::STarvexUnitModel& m) {
  const char* apch[16] = {"Main L", "Main R", "Sub L",  "Sub R",  "Fill L", "Fill R", "Delay 1", "Delay 2",
                          "Mon 1",  "Mon 2",  "Mon 3",  "Mon 4",  "Lobby",  "Bar",    "Green Rm", "Record"};
  for (ULONG32 c = 0; c < 16; ++c) m.sCurrentHeader.vSetChannelName(c, apch[c]);
  m.sCurrentHeader.vSetName("Evening Show");
  m.sInfo.ucCurrentPreset = 1;
  m.cCurrent.m_cGain[5].m_ucFlags = 0x1;  // Fill R muted
  m.cCurrent.m_cGain[2].m_lGain = -600;
  // Each network input on its own output at 0 dB, the subs fed from 1 and 2 at -6 dB.
  for (int k = 0; k < 16; ++k) m.cCurrent.m_cMatrixGain[k][k].m_lGain = 0;
  m.cCurrent.m_cMatrixGain[0][2].m_lGain = m.cCurrent.m_cMatrixGain[1][3].m_lGain = -600;
  m.cCurrent.m_cOutputPEQ[0][3].m_lGain = -600;
  m.cCurrent.m_cOutputPEQ[0][9].m_lGain = 300;
  m.cCurrent.m_cOutputPEQ[8][5].m_lGain = 450;
  m.ucUsed[0] = m.ucUsed[3] = 1;
  m.sPresetHeader[0].vSetName("Evening Show");
  m.sPresetHeader[3].vSetName("Matinee");
}

// One meter frame: four groups of four outputs, each four reductions
// (0 dB = 1 << 24) then four levels.
inline std::vector<ULONG32> cTarvexDemoMeterWords(double t) {
  std::vector<ULONG32> c(vantor_test::TARVEX_UNIT_METER_WORDS, 0);
  auto ulLevel = [](double dB, int iBits) { return static_cast<ULONG32>(std::ldexp(std::pow(10.0, dB / 20.0), iBits)); };
  for (int o = 0; o < 16; ++o) {
    const int iBase = 8 * (o / 4);
    // Outputs 3 and 10 limit.
    const double dReduction = (o == 2 || o == 9) ? -4.0 - 2.0 * std::sin(t + o) : 0.0;
    c[iBase + o % 4] = ulLevel(dReduction, 24);
    c[iBase + 4 + o % 4] = ulLevel(-20.0 + 16.0 * std::sin(t * 0.7 + o * 0.6), 23);
  }
  return c;
}

// The Tarvex unit with the frame of meter words the demo loop sends.
class CDemoTarvexUnit : public vantor_test::CSimulatedTarvexUnit {
 public:
  using CSimulatedTarvexUnit::CSimulatedTarvexUnit;
  bool bSendMeterWords(const std::vector<ULONG32>& c) { return engine().bSendMeterWords(c, c.size()); }
};

}  // namespace bench
