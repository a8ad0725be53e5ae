// The value box: value to text and text to value for every type, the three
// step tables, dragging, keys and the wheel, the in-place edit with commit,
// cancel and Tab, and where the text is drawn.
#include "Core/Controls/TextControl.h"
#include "tests/Core/Controls/ControlsFixture.h"
#include "tests/Core/Controls/LayerPaintChecks.h"

namespace vantor_test {
namespace {

// Tests a box that shows one device parameter as text and writes it back after typing, stepping or
// dragging. The fixture puts a single box on the panel; the tests then change the parameter's type
// and value, the box's limits and style, and the preferences, and the box takes these up at the
// next call. Mouse and key events go in through the panel, so focus and capture take part, while
// in-place edits end through the fake control platform. Results are read back from the device, the
// undo stack, the posted messages or the recorded drawing operations.
constexpr ULONG32 UNITS = TEXT_STYLE_UNITS;
constexpr ULONG32 ONE_DEC = TEXT_STYLE_GAIN_ONE_DECIMAL;

// Starts with a gain box from -45 to +15 dB, held in hundredths of a dB, with one decimal and
// units. The box is on the focus list, so it can take keys and Tab.
class CTextControlTest : public CControlsTest {
 protected:
  void SetUp() override {
    CControlsTest::SetUp();
    m_cRef = cRef(1, 3, 2);  // object kind 3: no mute
    m_pcBox = pcAdd(new CTextControl(m_pcPanel.get(), CXPRect(100, 100, 160, 118), m_cRef, -4500, 1500, nullptr,
                                     ONE_DEC | UNITS),
                    true);
  }
  // A reference into the core: a preference written through it holds for the rest of the test, so
  // table rows set the ones they depend on each time.
  CAppPreferences& cPrefs() { return m_pcCore->cGetAppPrefsRef(); }
  // Puts a value of the type (signed for a gain).
  void vPutValue(ULONG32 ulType, LONG32 lValue, const std::string& str = "") {
    // Gains go in by the signed route; the other numbers are stored unsigned, hence the cast
    // below.
    if (ulType == PARAM_GAIN)
      vPutGain(m_cRef, lValue);
    else if (ulType == PARAM_STRING)
      m_pcDevice->vPutValue(CParam(m_cRef, str));
    else
      vPut(m_cRef, static_cast<ULONG32>(lValue), ulType);
  }
  // Writes parameter 4 of the object whose parameter 2 the box shows. With 6 there, a Q value is
  // treated as a phase in degrees; with 1 it is an ordinary Q.
  void vSetPhase(bool bPhase) { vPut(cRef(1, 3, 4), bPhase ? 6 : 1, PARAM_MULTI); }
  // Hands over the messages posted since the last call and forgets them. The copy is taken after
  // the drain and before the clear; in another order messages would be missed or lost.
  std::vector<SCoreMessage> cPosted() {
    m_cPlatform.ulDrain();
    std::vector<SCoreMessage> c = m_cPlatform.cMessages();
    m_cPlatform.vClearMessages();
    return c;
  }
  CParamRef m_cRef;
  CTextControl* m_pcBox = nullptr;
};

struct SPrefs {
  // 0 shows delays in milliseconds, 1 in metres, 2 in feet; with 3 the text is empty.
  ULONG32 ulDelayUnits = 0;
  bool bBandwidth = false;
  bool bPhase = false;
};

TEST_F(CTextControlTest, ValueToTextByType) {
  struct SCase {
    ULONG32 ulType;
    // In the parameter's own unit: hundredths for gain (dB), frequency (Hz) and Q, microseconds
    // for delays and times, so -350 is -3.5 dB and 12500 is 125 Hz.
    LONG32 lValue;
    ULONG32 ulStyle;
    SPrefs sPrefs;
    const char* pchText;
  };
  // The whole-dB format cuts toward zero, -3.5 to -3. Frequencies choose their unit after
  // rounding: 99940 is 999.4 Hz and stays "999Hz", while 99999 is 999.99 Hz, rounds to 1000 and
  // becomes "1.00kHz". With the bandwidth preference a Q is shown in octaves, so 1.41 reads 1.00.
  // Distances use a speed of sound of about 343.4 m/s: 1500 us is 0.515 m.
  const SCase asCases[] = {
      // gains in the three formats
      {PARAM_GAIN, -350, ONE_DEC | UNITS, {}, "-3.5 dB"},
      {PARAM_GAIN, -350, ONE_DEC, {}, "-3.5"},
      {PARAM_GAIN, -350, TEXT_STYLE_GAIN_INTEGER | UNITS, {}, "-3 dB"},
      {PARAM_GAIN, 500, TEXT_STYLE_GAIN_TWO_DIGITS, {}, "05"},
      {PARAM_GAIN, -500, TEXT_STYLE_GAIN_TWO_DIGITS, {}, "-05"},
      {PARAM_GAIN, 1200, 0x300 | UNITS, {}, " dB"},  // no single format bit
      {PARAM_GAIN, 1200, 0, {}, ""},
      // frequencies
      {PARAM_FREQ, 1000, UNITS, {}, "Out"},
      {PARAM_FREQ, 1001, UNITS, {}, "10.0Hz"},
      {PARAM_FREQ, 10000, UNITS, {}, "100.0Hz"},
      {PARAM_FREQ, 12500, UNITS, {}, "125Hz"},
      {PARAM_FREQ, 99940, UNITS, {}, "999Hz"},
      {PARAM_FREQ, 99999, UNITS, {}, "1.00kHz"},  // the unit follows the rounded number
      {PARAM_FREQ, 125000, UNITS, {}, "1.25kHz"},
      {PARAM_FREQ, 125000, UNITS | TEXT_STYLE_K_NOTATION, {}, "1k25kHz"},
      {PARAM_FREQ, 125000, TEXT_STYLE_K_NOTATION, {}, "1k25"},
      {PARAM_FREQ, 1250000, UNITS, {}, "12.5kHz"},
      {PARAM_FREQ, 999999, UNITS, {}, "10.0kHz"},
      {PARAM_FREQ, 1250000, UNITS | TEXT_STYLE_K_NOTATION, {}, "12k5kHz"},
      // Q, bandwidth and phase
      {PARAM_Q, 70, 0, {}, "0.700"},
      {PARAM_Q, 141, 0, {}, "1.41"},
      {PARAM_Q, 1500, 0, {}, "15.0"},
      {PARAM_Q, 5000, 0, {}, "50"},
      {PARAM_Q, 25, 0, {0, true}, "4.17"},
      {PARAM_Q, 141, 0, {0, true}, "1.00"},
      {PARAM_Q, 90, 0, {0, false, true}, "90degs"},
      // delays in each unit, times
      {PARAM_DELAY, 1500, 0, {0}, "1.500ms"},
      {PARAM_DELAY, 1500, 0, {1}, "0.515m"},
      {PARAM_DELAY, 1500, 0, {2}, "1.690ft"},
      {PARAM_DELAY, 50000, 0, {1}, "17.17m"},
      {PARAM_DELAY, 500000, 0, {0}, "500.0ms"},
      {PARAM_DELAY, 0, 0, {0}, "0.00ms"},
      {PARAM_DELAY, 1500, 0, {3}, ""},
      {PARAM_TIME_US, 0, 0, {}, "0.00ms"},
      {PARAM_TIME_US, 500, 0, {}, "500us"},
      {PARAM_TIME_US, 989, 0, {}, "989us"},
      {PARAM_TIME_US, 990, 0, {}, "0.990ms"},
      {PARAM_TIME_US, 12500, 0, {}, "12.50ms"},
      {PARAM_TIME_US, 999900, 0, {}, "1.000s"},
      {PARAM_TIME_US, 1500000, 0, {}, "1.500s"},
      // the rest
      {PARAM_MULTI, 4, 0, {}, "4x"},
      {PARAM_RATIO, 4, 0, {}, "4"},
      {PARAM_BOOL, 1, 0, {}, ""},
      {PARAM_PERCENT, 50, 0, {}, ""},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchText);
    vPutValue(s.ulType, s.lValue);
    m_pcBox->m_ulStyle = s.ulStyle;
    cPrefs().m_ulDelayUnits = s.sPrefs.ulDelayUnits;
    cPrefs().m_bDisplayQasBandwidth = s.sPrefs.bBandwidth;
    // Called for the false rows as well, or the one phase row would turn later Q values into
    // degrees.
    vSetPhase(s.sPrefs.bPhase);
    EXPECT_EQ(m_pcBox->strGetValueText(), s.pchText);
  }
  vPutValue(PARAM_STRING, 0, "Rack A");
  EXPECT_EQ(m_pcBox->strGetValueText(), "Rack A");
}

TEST_F(CTextControlTest, MuteShowsAsTheWordExceptForChannelGains) {
  m_pcBox->vSetParamRef(cRef(1, 1, 0));  // a crosspoint gain
  vPutGain(cRef(1, 1, 0), -600);
  // Parameter 1 is the mute belonging to gain 0 of the same object.
  vPut(cRef(1, 1, 1), 1, PARAM_BOOL);
  EXPECT_EQ(m_pcBox->strGetValueText(), "Mute");
  m_pcBox->vSetParamRef(cRef(1, 0, 0));  // a channel gain keeps its number
  vPutGain(cRef(1, 0, 0), -600);
  vPut(cRef(1, 0, 1), 1, PARAM_BOOL);
  // The number stays, yet bIsMuted is true: a channel gain shows its mute by the red text colour,
  // not by the word.
  EXPECT_EQ(m_pcBox->strGetValueText(), "-6.0 dB");
  EXPECT_TRUE(m_pcBox->bIsMuted());
  m_pcBox->vSetParamRef(CParamRef(m_pcDevice->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, 0));
  // Parameter 1 is set here as well, so the false below comes from the level and not from a
  // missing value.
  vPut(CParamRef(m_pcDevice->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, 1), 1, PARAM_BOOL);
  EXPECT_FALSE(m_pcBox->bIsMuted());  // the device level has no mute display
}

TEST_F(CTextControlTest, TextToValueByType) {
  struct SCase {
    ULONG32 ulType;
    // Results are held to these limits: "100" typed into a gain box is 10000 and becomes 1500.
    // Phases are the exception and go by 1 to 179, whatever the row says.
    LONG32 lMin, lMax;
    ULONG32 ulStyle;
    SPrefs sPrefs;
    const char* pchTyped;
    LONG32 lExpected;  // the value before is 7 (a gain of 0.07 dB)
  };
  // No row expects 7 from text that can be read, so a 7 afterwards means nothing was written.
  const LONG32 UNCHANGED = 7;
  // Text is read as a number, scaled to the parameter's unit and cut to its integer part, with
  // tiny binary errors absorbed first: "-20.40" gives -2040 though the product falls just short,
  // and "-20.405" gives -2040 as well. A typed unit beats the preference: "3ms" is 3000 even when
  // delays are shown in metres. A k can stand for the decimal point, so "1k25" is 1.25 kHz, or
  // 125000. Bandwidth runs against Q: one octave is Q 1.41, and zero octaves lands on the highest
  // Q allowed.
  const SCase asCases[] = {
      {PARAM_GAIN, -4500, 1500, 0, {}, "-3.5", -350},
      {PARAM_GAIN, -4500, 1500, 0, {}, "-20.40", -2040},  // -2039.9999999999998 is -2040
      {PARAM_GAIN, -4500, 1500, 0, {}, "-20.40 dB", -2040},
      {PARAM_GAIN, -4500, 1500, 0, {}, "4.35", 435},
      {PARAM_GAIN, -4500, 1500, 0, {}, "-20.405", -2040},  // the integer part, toward zero
      {PARAM_GAIN, -4500, 1500, 0, {}, "0.019", 1},
      {PARAM_GAIN, -4500, 1500, 0, {}, " +6", 600},
      {PARAM_GAIN, -4500, 1500, 0, {}, "1e1", 1000},
      {PARAM_GAIN, -4500, 1500, 0, {}, "100", 1500},
      {PARAM_GAIN, -4500, 1500, 0, {}, "-1e300", -4500},
      {PARAM_GAIN, -4500, 1500, TEXT_STYLE_WHOLE_DB, {}, "-3.4", -300},
      {PARAM_GAIN, -4500, 1500, TEXT_STYLE_WHOLE_DB, {}, "-3.5", -400},  // halves go down
      {PARAM_GAIN, -4500, 1500, 0, {}, "dB", UNCHANGED},
      {PARAM_GAIN, -4500, 1500, 0, {}, "", UNCHANGED},
      {PARAM_GAIN, -4500, 1500, 0, {}, "-", UNCHANGED},
      {PARAM_GAIN, -4500, 1500, 0, {}, "inf", UNCHANGED},
      {PARAM_FREQ, 2000, 2000000, 0, {}, "440", 44000},
      {PARAM_FREQ, 2000, 2000000, 0, {}, "440.5Hz", 44050},
      {PARAM_FREQ, 2000, 2000000, 0, {}, "1k25", 125000},
      {PARAM_FREQ, 2000, 2000000, 0, {}, "1.5k", 150000},
      {PARAM_FREQ, 2000, 2000000, 0, {}, "1.5kHz", 150000},
      {PARAM_FREQ, 2000, 2000000, 0, {}, "1k5", 150000},
      {PARAM_FREQ, 2000, 2000000, 0, {}, "1k 5", 150000},
      {PARAM_FREQ, 2000, 2000000, 0, {}, "1K", 100000},
      {PARAM_FREQ, 2000, 2000000, 0, {}, "5", 2000},
      {PARAM_FREQ, 2000, 2000000, 0, {}, "-5", 2000},
      {PARAM_FREQ, 2000, 2000000, 0, {}, "99999", 2000000},
      {PARAM_FREQ, 2000, 2000000, 0, {}, "Hz", UNCHANGED},
      {PARAM_Q, 25, 12800, 0, {}, "0.7", 70},
      {PARAM_Q, 25, 12800, 0, {}, "200", 12800},
      {PARAM_Q, 25, 12800, 0, {}, "0", 25},
      {PARAM_Q, 25, 12800, 0, {0, true}, "1", 141},
      {PARAM_Q, 25, 12800, 0, {0, true}, "4.17", 25},
      {PARAM_Q, 25, 12800, 0, {0, true}, "0", 12800},  // the narrowest bandwidth of the range
      {PARAM_Q, 25, 12800, 0, {0, true}, "-1", 12800},
      {PARAM_Q, 25, 12800, 0, {0, true}, "5000", 25},
      {PARAM_Q, 25, 12800, 0, {0, false, true}, "90", 90},
      {PARAM_Q, 25, 12800, 0, {0, false, true}, "200", 179},
      {PARAM_Q, 25, 12800, 0, {0, false, true}, "0", 1},
      {PARAM_DELAY, 0, 1000000, 0, {0}, "3ms", 3000},
      {PARAM_DELAY, 0, 1000000, 0, {1}, "3ms", 3000},
      {PARAM_DELAY, 0, 1000000, 0, {2}, "3ms", 3000},
      {PARAM_DELAY, 0, 1000000, 0, {0}, "3", 3000},
      {PARAM_DELAY, 0, 1000000, 0, {1}, "3", 8736},  // 8736.88: the integer part
      {PARAM_DELAY, 0, 1000000, 0, {0}, "3 m", 8736},
      {PARAM_DELAY, 0, 1000000, 0, {0}, "1 ft", 887},   // 887.67
      {PARAM_DELAY, 0, 1000000, 0, {0}, "1.001ms", 1001},  // 1000.9999999999999 is 1001
      {PARAM_DELAY, 0, 1000000, 0, {2}, "3", 2663},
      {PARAM_DELAY, 0, 1000000, 0, {3}, "3", 3},     // an unknown unit setting: microseconds
      {PARAM_DELAY, 0, 1000000, 0, {0}, "12'", 10652},
      {PARAM_DELAY, 0, 1000000, 0, {0}, "10ft", 8876},  // 8876.67
      {PARAM_DELAY, 0, 1000000, 0, {0}, "5m", 14561},
      {PARAM_DELAY, 0, 1000000, 0, {0}, "5 m", 14561},
      {PARAM_DELAY, 0, 1000000, 0, {0}, "2mm", 5},    // 5.82
      {PARAM_DELAY, 0, 1000000, 0, {0}, "30cm", 873},  // 873.69
      {PARAM_DELAY, 0, 1000000, 0, {0}, "250us", 250},
      {PARAM_DELAY, 0, 1000000, 0, {0}, "-6", 6000},  // the sign is dropped
      {PARAM_DELAY, 0, 1000000, 0, {0}, "5000", 1000000},
      {PARAM_TIME_US, 0, 5000000, 0, {}, "1.500s", 1500000},
      {PARAM_TIME_US, 0, 5000000, 0, {}, "2", 2000},
      {PARAM_TIME_US, 0, 5000000, 0, {}, "20", 20000},
      {PARAM_TIME_US, 0, 5000000, 0, {}, "250US", 250},
      {PARAM_TIME_US, 0, 5000000, 0, {}, "5ms", 5000},
      {PARAM_TIME_US, 0, 5000000, 0, {}, "1.2345", 1234},
      {PARAM_TIME_US, 0, 5000000, 0, {}, "1.001", 1001},
      {PARAM_MULTI, 1, 8, 0, {}, "3", 3},
      {PARAM_MULTI, 1, 8, 0, {}, "2.6", 2},
      {PARAM_MULTI, 1, 8, 0, {}, "3.7", 3},
      {PARAM_MULTI, 1, 8, 0, {}, "99", 8},
      {PARAM_RATIO, 1, 20, 0, {}, "4", 4},
      {PARAM_RATIO, 1, 20, 0, {}, "3.7", 3},
      {PARAM_BOOL, 0, 1, 0, {}, "1", UNCHANGED},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(std::string(s.pchTyped) + " type " + std::to_string(s.ulType));
    // Written first, because the type stored in the device decides how the typed text is read.
    vPutValue(s.ulType, UNCHANGED);
    m_pcBox->m_lMin = s.lMin;
    m_pcBox->m_lMax = s.lMax;
    m_pcBox->m_ulStyle = s.ulStyle;
    cPrefs().m_ulDelayUnits = s.sPrefs.ulDelayUnits;
    cPrefs().m_bDisplayQasBandwidth = s.sPrefs.bBandwidth;
    vSetPhase(s.sPrefs.bPhase);
    // Called directly, without an editor, which is why the undo count at the end is still zero.
    m_pcBox->vSetTextAfterEdit(s.pchTyped);
    const CParam c = cRead(m_cRef);
    // The write must keep the parameter's type and not only get the number right.
    EXPECT_EQ(c.ulGetParamType(), s.ulType);
    EXPECT_EQ(s.ulType == PARAM_GAIN ? c.lGetValue() : static_cast<LONG32>(c.ulGetValue()), s.lExpected);
  }
  vPutValue(PARAM_STRING, 0, "old");
  m_pcBox->vSetTextAfterEdit("New name");
  // A string is stored as typed, without parsing or limits.
  EXPECT_EQ(cRead(m_cRef).strGetValue(), "New name");
  EXPECT_EQ(ulUndoCount(), 0u);  // no editor was opened
}

TEST_F(CTextControlTest, StepTables) {
  // The table has 30 steps to the octave around 1 kHz at index 169: 100000 times 2^(1/30) is
  // 102337, the next entry up. Index 0 lies 169 steps below, at 20.15 Hz, and index 298 lies 129
  // above, at about 19.7 kHz.
  EXPECT_EQ(CTextControl::pulFrequencySteps()[0], 2015u);
  EXPECT_EQ(CTextControl::pulFrequencySteps()[169], 100000u);
  EXPECT_EQ(CTextControl::pulFrequencySteps()[298], 1969831u);
  struct SCase {
    ULONG32 ulType;
    ULONG32 ulValue;
    bool bUp, bShift, bPhase;
    LONG32 lExpected;
  };
  // Between two entries, up skips one: from 100100 it passes 102337 and lands on 104729, while
  // down takes the nearest entry below. A phase moves by one degree. A delay moves by a tenth of
  // the power of ten it lies in, or a hundredth with Shift: 1000 goes up to 1100, or to 1010.
  // Going down from an exact power the smaller decade counts, so 1000 goes to 990 and a step up
  // from there returns to 1000.
  const SCase asCases[] = {
      {PARAM_FREQ, 100000, true, false, false, 102337},
      {PARAM_FREQ, 100000, false, false, false, 97716},
      {PARAM_FREQ, 100100, true, false, false, 104729},  // between entries: the second above
      {PARAM_FREQ, 100100, false, false, false, 100000},
      {PARAM_FREQ, 2000, false, false, false, 2000},
      {PARAM_FREQ, 2000, true, false, false, 2062},
      {PARAM_FREQ, 1969831, true, false, false, 1969831},
      {PARAM_FREQ, 2500000, false, false, false, 1969831},
      {PARAM_Q, 25, false, false, false, 25},
      {PARAM_Q, 25, true, false, false, 26},
      {PARAM_Q, 12800, true, false, false, 12800},
      {PARAM_Q, 100, true, false, false, 106},
      {PARAM_Q, 101, true, false, false, 112},
      {PARAM_Q, 101, false, false, false, 100},
      {PARAM_Q, 0, false, false, true, 0},
      {PARAM_Q, 5, true, false, true, 6},
      {PARAM_DELAY, 1000, false, false, false, 990},
      {PARAM_DELAY, 1000, false, true, false, 999},
      {PARAM_DELAY, 1000, true, false, false, 1100},
      {PARAM_DELAY, 1000, true, true, false, 1010},
      {PARAM_DELAY, 990, true, false, false, 1000},
      {PARAM_DELAY, 100, false, false, false, 99},
      {PARAM_DELAY, 99, true, false, false, 100},
      {PARAM_DELAY, 0, false, false, false, 0},
      {PARAM_DELAY, 1000000, false, false, false, 990000},
      {PARAM_DELAY, 1000000, true, false, false, 1000000},  // the box's maximum
      {PARAM_DELAY, 1000001, false, true, false, 990001},
  };
  // These limits stop the delay rows, as 1000000 up shows. The frequency rows are bounded by their
  // table instead and reach 1969831, above this maximum.
  m_pcBox->m_lMin = 0;
  m_pcBox->m_lMax = 1000000;
  for (const SCase& s : asCases) {
    SCOPED_TRACE(std::to_string(s.ulType) + ":" + std::to_string(s.ulValue) + (s.bUp ? " up" : " down"));
    vPutValue(s.ulType, static_cast<LONG32>(s.ulValue));
    // Set in each row, because it decides whether a Q steps through the table or by single
    // degrees.
    vSetPhase(s.bPhase);
    m_pcBox->vStepValue(s.bUp, s.bShift);
    EXPECT_EQ(static_cast<LONG32>(cRead(m_cRef).ulGetValue()), s.lExpected);
  }
  // Gains step by 0.1 dB within the limits; no undo for steps.
  m_pcBox->m_lMin = -4500;
  m_pcBox->m_lMax = 1500;
  // A step adds 10 and is then limited: 1495 would become 1505 and stops at 1500.
  const std::pair<LONG32, LONG32> asGain[] = {{-350, -340}, {1500, 1500}, {1495, 1500}};
  for (const auto& p : asGain) {
    vPutGain(m_cRef, p.first);
    m_pcBox->vStepValue(true, false);
    EXPECT_EQ(cRead(m_cRef).lGetValue(), p.second);
  }
  vPutGain(m_cRef, -4500);
  m_pcBox->vStepValue(false, false);
  EXPECT_EQ(cRead(m_cRef).lGetValue(), -4500);
  EXPECT_EQ(ulUndoCount(), 0u);
}

TEST_F(CTextControlTest, KeysAndWheelStepOnlyTheFocusBox) {
  vPut(m_cRef, 1000, PARAM_DELAY);
  m_pcBox->m_lMin = 0;
  m_pcBox->m_lMax = 100000;
  cKey(XP_KEY_UP);  // no focus yet
  EXPECT_EQ(cRead(m_cRef).ulGetValue(), 1000u);
  // The panel sends the wheel to the control under the pointer, focus or not, so it is the box
  // that declines here.
  cMouse(XP_MOUSE_WHEEL, 110, 110, 3);
  EXPECT_EQ(cRead(m_cRef).ulGetValue(), 1000u);

  cMouse(XP_MOUSE_LBUTTONDOWN, 110, 110);  // takes the focus
  // Ends the press before the keys are tried; the focus stays with the box.
  cMouse(XP_MOUSE_LBUTTONUP, 110, 110);
  ASSERT_EQ(m_pcPanel->m_pcFocusControl, m_pcBox);
  EXPECT_TRUE(cKey(XP_KEY_UP).at(0).bIsNull());  // the change reports itself
  EXPECT_EQ(cRead(m_cRef).ulGetValue(), 1100u);
  m_cControlPlatform.m_bShift = true;
  cKey(XP_KEY_DOWN);
  // With Shift the step is a hundredth of 1000, so 1100 goes down by 10.
  EXPECT_EQ(cRead(m_cRef).ulGetValue(), 1090u);
  m_cControlPlatform.m_bShift = false;
  // Left and Escape reach the focus box as well but must not step it.
  cKey(XP_KEY_LEFT);
  cKey(XP_KEY_ESCAPE);
  EXPECT_EQ(cRead(m_cRef).ulGetValue(), 1090u);
  cMouse(XP_MOUSE_WHEEL, 110, 110, 1);
  // One wheel notch is one plain step: 1090 + 100, as 1090 lies in the decade that starts at 1000.
  EXPECT_EQ(cRead(m_cRef).ulGetValue(), 1190u);
  cMouse(XP_MOUSE_WHEEL, 110, 110, -1);
  EXPECT_EQ(cRead(m_cRef).ulGetValue(), 1090u);
  EXPECT_EQ(ulUndoCount(), 0u);
}

TEST_F(CTextControlTest, DragFollowsTheStyleAndThePreference) {
  m_pcBox->m_ulStyle = TEXT_STYLE_DRAG | ONE_DEC;
  vPutGain(m_cRef, -1500);  // d = 0.5 of -4500..1500: the span is y 60 to 160 around a press at 110
  struct SCase {
    LONG32 lMoveY;
    LONG32 lExpected;
  };
  // With top at 60 and bottom at 160, y 85 is a quarter of the way down: 1500 - 0.25 * 6000 = 0.
  // The last row lies far above the span and is held at the maximum.
  const SCase asCases[] = {{60, 1500}, {160, -4500}, {85, 0}, {-1000, 1500}};
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.lMoveY);
    // The span is laid around the press according to the value at that moment, so each row needs
    // the same start.
    vPutGain(m_cRef, -1500);
    const ULONG32 ulUndo = ulUndoCount();
    EXPECT_EQ(cMouse(XP_MOUSE_LBUTTONDOWN, 110, 110).back(), m_pcBox->m_rcControl);
    cMouse(XP_MOUSE_MOVE, 110, 110);  // not moved from the press: nothing
    EXPECT_EQ(ulUndoCount(), ulUndo);
    cMouse(XP_MOUSE_MOVE, 110, s.lMoveY);
    // A second move in the same drag, one pixel to the side: the value stays, and the undo count
    // below must still have grown by only one.
    cMouse(XP_MOUSE_MOVE, 111, s.lMoveY);
    EXPECT_EQ(cRead(m_cRef).lGetValue(), s.lExpected);
    EXPECT_EQ(ulUndoCount(), ulUndo + 1);
    // Released far outside the box: the event arrives all the same because the box holds the
    // capture, which it gives up here.
    cMouse(XP_MOUSE_LBUTTONUP, 0, 0);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
  }
  // Whole-dB boxes drag in whole dB.
  m_pcBox->m_ulStyle |= TEXT_STYLE_WHOLE_DB;
  vPutGain(m_cRef, -1500);
  cMouse(XP_MOUSE_LBUTTONDOWN, 110, 110);
  cMouse(XP_MOUSE_MOVE, 110, 99);  // f = 0.61: -4500 + 3660 = -840, to -800
  cMouse(XP_MOUSE_LBUTTONUP, 110, 99);
  EXPECT_EQ(cRead(m_cRef).lGetValue(), -800);

  // The preference off: the press still captures, moves change nothing.
  cPrefs().m_bTextBoxesWorkAsFaders = false;
  // Taken afresh, since the drags above have added records of their own.
  const ULONG32 ulUndo = ulUndoCount();
  cMouse(XP_MOUSE_LBUTTONDOWN, 110, 110);
  EXPECT_EQ(m_pcPanel->m_pcCaptureControl, m_pcBox);
  cMouse(XP_MOUSE_MOVE, 110, 0);
  cMouse(XP_MOUSE_LBUTTONUP, 110, 0);
  EXPECT_EQ(cRead(m_cRef).lGetValue(), -800);
  EXPECT_EQ(ulUndoCount(), ulUndo);
}

TEST_F(CTextControlTest, LogarithmicAndPhaseDrags) {
  m_pcBox->m_ulStyle = TEXT_STYLE_DRAG;
  // A time box from 0: the logarithm starts at 1 us, so the span is 0..6 decades.
  m_pcBox->m_lMin = 0;
  m_pcBox->m_lMax = 1000000;
  vPut(m_cRef, 0, PARAM_TIME_US);
  cMouse(XP_MOUSE_LBUTTONDOWN, 110, 110);  // d = 0: the span is y 10 to 110
  // Halfway up the span is three of the six decades, and 10^3 us is 1000.
  cMouse(XP_MOUSE_MOVE, 110, 60);
  cMouse(XP_MOUSE_LBUTTONUP, 110, 60);
  EXPECT_EQ(cRead(m_cRef).ulGetValue(), 1000u);

  m_pcBox->m_lMin = 2000;
  m_pcBox->m_lMax = 2000000;
  vPut(m_cRef, 200000, PARAM_FREQ);  // two of three decades: d = 2 / 3
  cMouse(XP_MOUSE_LBUTTONDOWN, 110, 110);
  // A third of the 100 pixels lies above the press and two thirds below; both parts lose their
  // fraction, which leaves a span of 99 pixels from 77 to 176.
  EXPECT_EQ(m_pcBox->m_lDragTop, 110 - 33);
  EXPECT_EQ(m_pcBox->m_lDragBottom, 110 + 66);
  cMouse(XP_MOUSE_MOVE, 110, 143);  // f = 1/3: one decade above 20 Hz
  cMouse(XP_MOUSE_LBUTTONUP, 110, 143);
  // (176 - 143) / 99 is a third, one of the three decades above 2000, so the formula gives about
  // 20000, well inside the tolerance.
  EXPECT_NEAR(static_cast<double>(cRead(m_cRef).ulGetValue()), 19952.0, 300.0);  // 10^(f*3 + 3.30103)

  // Needed before the drag, so that the Q parameter is handled as degrees.
  vSetPhase(true);
  m_pcBox->m_lMin = 1;
  m_pcBox->m_lMax = 179;
  vPut(m_cRef, 90, PARAM_Q);
  cMouse(XP_MOUSE_LBUTTONDOWN, 110, 110);
  // Far above the span, so the value is held at the maximum, 179.
  cMouse(XP_MOUSE_MOVE, 110, -500);  // to the top
  cMouse(XP_MOUSE_LBUTTONUP, 110, -500);
  EXPECT_EQ(cRead(m_cRef).ulGetValue(), 179u);
}

TEST_F(CTextControlTest, EditCommitsCancelsAndTabsOn) {
  // Added after the first box and so next on the focus list: Tab from the first box leads here,
  // and with only two boxes Back-Tab returns.
  CTextControl* pcNext = pcAdd(new CTextControl(m_pcPanel.get(), CXPRect(100, 130, 160, 148), cRef(2, 3, 2), -4500,
                                                1500, nullptr, ONE_DEC | UNITS),
                               true);
  vPutGain(m_cRef, -350);
  vPutGain(cRef(2, 3, 2), 0);
  m_pcPanel->m_pcFocusControl = m_pcBox;

  // Return opens the editor over the box with its text, all selected, filtered for gains.
  cKey(XP_KEY_RETURN);
  // An assertion, because sEdit is read next and needs an open editor.
  ASSERT_TRUE(m_cControlPlatform.bEditorOpen());
  // A reference to the platform's current edit, so it is read only before vEnd finishes that edit.
  const SInPlaceEdit& s = m_cControlPlatform.sEdit();
  EXPECT_EQ(s.rcFrame, m_pcBox->m_rcControl);
  EXPECT_EQ(s.strText, "-3.5 dB");
  EXPECT_EQ(s.lSelLength, -1);
  EXPECT_EQ(s.strAllowed, " +-DBdb.0123456789");
  EXPECT_EQ(s.pcPanel, m_pcPanel.get());
  // Throws away what opening the editor posted, so that the messages checked after the commit are
  // the commit's own.
  cPosted();

  // Commit: the typed junk is filtered out, the value set, one undo record,
  // and the area under the field redrawn.
  m_cControlPlatform.vEnd("-6x", XP_EDIT_COMMIT);
  EXPECT_EQ(cRead(m_cRef).lGetValue(), -600);
  EXPECT_EQ(ulUndoCount(), 1u);
  // The record keeps the value from before the edit, which is what an undo has to put back.
  EXPECT_EQ(m_pcCore->cGetUndoStack().back()->m_cParams.at(0)->lGetValue(), -350);
  std::vector<SCoreMessage> cMessages = cPosted();
  ASSERT_FALSE(cMessages.empty());
  EXPECT_EQ(cMessages.back().ulCode, CORE_MSG_REDRAW_PANEL_RECT);
  // The box is 60 by 18 around (130, 109); five times that is 300 by 90, which gives -20 to 280
  // and 64 to 154.
  EXPECT_EQ(cMessages.back().rcRect, CXPRect(-20, 64, 280, 154));  // five times the box, centred

  // Cancel: nothing set, no undo record.
  m_pcBox->vEditControlData();
  m_cControlPlatform.vEnd("-12", XP_EDIT_CANCEL);
  EXPECT_EQ(cRead(m_cRef).lGetValue(), -600);
  EXPECT_EQ(ulUndoCount(), 1u);

  // Tab: applied, then the next box edits; Shift-Tab comes back.
  m_pcBox->vEditControlData();
  // The value has to be written before the focus moves on, because the editor that opens next
  // belongs to the other box.
  m_cControlPlatform.vEnd("-9", XP_EDIT_TAB);
  EXPECT_EQ(cRead(m_cRef).lGetValue(), -900);
  EXPECT_EQ(m_pcPanel->m_pcFocusControl, pcNext);
  ASSERT_TRUE(m_cControlPlatform.bEditorOpen());
  EXPECT_EQ(m_cControlPlatform.sEdit().rcFrame, pcNext->m_rcControl);
  // Applies to the second box, whose editor is the open one, and then returns to the first.
  m_cControlPlatform.vEnd("+3", XP_EDIT_BACKTAB);
  EXPECT_EQ(cRead(cRef(2, 3, 2)).lGetValue(), 300);
  EXPECT_EQ(m_pcPanel->m_pcFocusControl, m_pcBox);
  EXPECT_TRUE(m_cControlPlatform.bEditorOpen());
  m_cControlPlatform.vEnd("junk", XP_EDIT_COMMIT);  // unreadable: unchanged, but an entry was made
  EXPECT_EQ(cRead(m_cRef).lGetValue(), -900);
  // One record each for -6, -9, +3 and the unreadable entry; the cancelled edit left none.
  EXPECT_EQ(ulUndoCount(), 4u);
}

TEST_F(CTextControlTest, DoubleClickEditsUnlessNotEditableOrLocked) {
  vPutGain(m_cRef, -350);
  struct SCase {
    ULONG32 ulStyle;
    bool bEnabled;
    bool bOpens;
  };
  const SCase asCases[] = {{ONE_DEC, true, true}, {ONE_DEC | TEXT_STYLE_NO_EDIT, true, false}, {ONE_DEC, false, false}};
  for (const SCase& s : asCases) {
    m_pcBox->m_ulStyle = s.ulStyle;
    // A parameter the device has disabled counts as locked and refuses the edit even where the
    // style allows it.
    m_pcDevice->vSetEnabled(m_cRef, s.bEnabled);
    // Openings are counted, so the check compares with the state just before the double click.
    const size_t ulOpened = m_cControlPlatform.m_cOpened.size();
    cMouse(XP_MOUSE_LBUTTONDBLCLK, 110, 110);
    EXPECT_EQ(m_cControlPlatform.m_cOpened.size(), ulOpened + (s.bOpens ? 1 : 0)) << s.ulStyle;
    // Closes the editor a row may have opened, so that the next row starts without one.
    m_cControlPlatform.vEnd("", XP_EDIT_CANCEL);
  }
}

TEST_F(CTextControlTest, AnEditorOpenWhenTheBoxIsDeletedIsClosedWithoutACall) {
  vPutGain(m_cRef, -350);
  m_pcBox->vEditControlData();
  ASSERT_TRUE(m_cControlPlatform.bEditorOpen());
  // Clearing drops only the pointers. The box has to be off the panel's lists before it is deleted
  // here, or the panel would delete it again.
  m_pcPanel->m_cControls.clear();
  m_pcPanel->m_cFocusControls.clear();
  // The deletion itself must end the edit: an editor left open would later report its result to a
  // box that is gone.
  delete m_pcBox;
  EXPECT_FALSE(m_cControlPlatform.bEditorOpen());
}

TEST_F(CTextControlTest, TextPlacementFrameFocusAndColour) {
  m_pcBox->m_bCacheLayers = false;  // the text drawn straight, so that its place is seen
  vPutGain(m_cRef, -350);  // "-3.5 dB": 7 characters, 38 units wide at size 11 in the recording context
  struct SCase {
    ULONG32 ulAlign;
    double dX, dY;
  };
  // Centred, the text starts at 100 + (60 - 38) / 2 = 111. Left keeps 5 units from the edge, while
  // right ends flush with it: 160 - 38 = 122. When opposite bits are set together, left wins over
  // right and top over bottom.
  const SCase asCases[] = {
      {0, 111, 113},
      {TEXT_STYLE_ALIGN_LEFT, 105, 113},
      {TEXT_STYLE_ALIGN_RIGHT, 122, 113},
      {TEXT_STYLE_ALIGN_TOP, 111, 111},
      {TEXT_STYLE_ALIGN_BOTTOM, 111, 116},
      {TEXT_STYLE_ALIGN_LEFT | TEXT_STYLE_ALIGN_RIGHT | TEXT_STYLE_ALIGN_TOP | TEXT_STYLE_ALIGN_BOTTOM, 105, 111},
  };
  for (const SCase& s : asCases) {
    m_pcBox->m_ulStyle = ONE_DEC | UNITS | s.ulAlign;
    CXPRecordingGraphicsContext c;
    m_pcBox->vDrawQuartzMac(&c, m_pcBox->m_rcControl);
    ASSERT_EQ(c.ulCount(XP_OP_SHOW_TEXT), 1u);
    const CXPDrawOp* pc = c.vecFind(XP_OP_SHOW_TEXT)[0];
    EXPECT_EQ(pc->m_dX, s.dX) << s.ulAlign;
    EXPECT_EQ(pc->m_dY, s.dY) << s.ulAlign;
    EXPECT_EQ(pc->m_strFontFace, "Helvetica");
    EXPECT_EQ(pc->m_dFontSize, 11);
    EXPECT_TRUE(pc->m_bClipped);
    EXPECT_EQ(pc->m_cFill, CXPContextColour(1, 1, 1, 1));
    // Neither frame nor fill style is set and the box has no focus, so the text must be all there
    // is.
    EXPECT_EQ(c.ulCount(XP_OP_FILL_ROUNDED_RECT_COLOUR) + c.ulCount(XP_OP_STROKE_ROUNDED_RECT_COLOUR), 0u);
  }

  // Frame, fill, focus and lock are combined in one paint, so that the order of the strokes can be
  // checked as well.
  m_pcBox->m_ulStyle = ONE_DEC | TEXT_STYLE_FRAME | TEXT_STYLE_FILL;
  m_pcPanel->m_pcFocusControl = m_pcBox;
  m_pcDevice->vSetEnabled(m_cRef, false);
  CXPRecordingGraphicsContext c;
  m_pcBox->vDrawQuartzMac(&c, m_pcBox->m_rcControl);
  std::vector<const CXPDrawOp*> cFills = c.vecFind(XP_OP_FILL_ROUNDED_RECT_COLOUR, true);
  ASSERT_EQ(cFills.size(), 1u);
  EXPECT_EQ(cFills[0]->m_rc, m_pcBox->m_rcControl);
  EXPECT_EQ(cFills[0]->m_cColour, CXPColour(176, 0, 0, 0));
  std::vector<const CXPDrawOp*> cStrokes = c.vecFind(XP_OP_STROKE_ROUNDED_RECT_COLOUR, true);
  ASSERT_EQ(cStrokes.size(), 3u);  // the frame, then the two rings of the focus
  EXPECT_EQ(cStrokes[0]->m_ulLineWidth, 2u);
  // The outer ring stops one unit short of the box at the right and bottom; the inner one lies one
  // unit further in on all sides, with a radius smaller by one.
  EXPECT_EQ(cStrokes[1]->m_rc, CXPRect(100, 100, 159, 117));
  EXPECT_EQ(cStrokes[1]->m_ulRadius, 4u);
  EXPECT_EQ(cStrokes[2]->m_rc, CXPRect(101, 101, 158, 116));
  EXPECT_EQ(cStrokes[2]->m_ulRadius, 3u);
  EXPECT_EQ(c.vecFind(XP_OP_SHOW_TEXT).at(0)->m_cFill, CXPContextColour(0.5, 0.5, 0.5, 1));  // locked: grey

  m_pcDevice->vSetEnabled(m_cRef, true);
  // A channel gain, because it keeps its number when muted, which leaves a text whose colour can
  // be checked.
  m_pcBox->vSetParamRef(cRef(1, 0, 0));
  vPutGain(cRef(1, 0, 0), -350);
  vPut(cRef(1, 0, 1), 1, PARAM_BOOL);
  // Recorded operations pile up, so the context is emptied before each paint that is looked up by
  // position.
  c.vClear();
  m_pcBox->vDrawQuartzMac(&c, m_pcBox->m_rcControl);
  EXPECT_EQ(c.vecFind(XP_OP_SHOW_TEXT).at(0)->m_cFill, CXPContextColour(1, 0, 0, 1));  // muted: red

  m_pcDevice->vSetHidden(cRef(1, 0, 0), true);
  c.vClear();
  m_pcBox->vDrawQuartzMac(&c, m_pcBox->m_rcControl);
  // A hidden parameter loses its text only.
  EXPECT_EQ(c.ulCount(XP_OP_SHOW_TEXT), 0u);
  EXPECT_EQ(c.ulCount(XP_OP_STROKE_ROUNDED_RECT_COLOUR, true), 3u);  // frame and focus stay

  // Names are drawn as UTF-8; bytes that are not UTF-8 as Latin-1.
  m_pcDevice->vSetHidden(cRef(1, 0, 0), false);
  m_pcBox->vSetParamRef(m_cRef);
  // One string with both kinds: the lone E9 byte is not valid UTF-8 and is converted, while the
  // pair C3 A9 is valid and stays.
  vPutValue(PARAM_STRING, 0, "Caf\xe9 \xc3\xa9");
  c.vClear();
  m_pcBox->vDrawQuartzMac(&c, m_pcBox->m_rcControl);
  EXPECT_EQ(c.vecGetShownText(), (std::vector<std::string>{"Caf\xc3\xa9 \xc3\xa9"}));
  // The conversion is for display alone; the device keeps the bytes it was given.
  EXPECT_EQ(cRead(m_cRef).strGetValue(), "Caf\xe9 \xc3\xa9");
}

// The text is kept in a layer over the box: a paint is the straight
// paint's, in its order, for each alignment and for a focused, locked or
// muted box; the layer is painted again only when what it shows changes,
// and a hidden value shows nothing.
TEST_F(CTextControlTest, TextLayerPaintsWhatTheStraightPaintDoes) {
  vPutGain(m_cRef, -350);
  // Paints the same state twice, first straight and then through the layer, and expects equal
  // results. It leaves layers switched on, which the counts of created layers further down depend
  // on.
  auto vExpectSame = [&](const char* pchWhat) {
    SCOPED_TRACE(pchWhat);
    m_pcBox->m_bCacheLayers = false;
    const std::vector<std::string> cStraight = cPainted(cDrawControl(m_pcBox, m_pcBox->m_rcControl).vecGetOps());
    m_pcBox->m_bCacheLayers = true;
    const CXPRecordingGraphicsContext c = cDrawControl(m_pcBox, m_pcBox->m_rcControl);
    // With the layer on, the text must not be drawn straight onto the target as well.
    EXPECT_EQ(c.ulCount(XP_OP_SHOW_TEXT), 0u);
    vExpectSamePaint(cPainted(c.vecGetOps()), cStraight);
  };
  // The casts give the list a single element type; the style constants would not match 0u by
  // themselves.
  for (ULONG32 ulAlign : {0u, unsigned(TEXT_STYLE_ALIGN_LEFT), unsigned(TEXT_STYLE_ALIGN_RIGHT | TEXT_STYLE_ALIGN_TOP)}) {
    m_pcBox->m_ulStyle = ONE_DEC | UNITS | ulAlign;
    vExpectSame("aligned");
  }
  m_pcBox->m_ulStyle = ONE_DEC | TEXT_STYLE_FRAME | TEXT_STYLE_FILL;
  m_pcPanel->m_pcFocusControl = m_pcBox;
  m_pcDevice->vSetEnabled(m_cRef, false);
  vExpectSame("focused and locked");
  m_pcDevice->vSetEnabled(m_cRef, true);
  m_pcPanel->m_pcFocusControl = nullptr;

  EXPECT_EQ(cDrawControl(m_pcBox, m_pcBox->m_rcControl).ulCount(XP_OP_CREATE_OFFSCREEN), 1u);  // white again
  // Nothing changed since the last paint, so the layer is used again and none is created.
  EXPECT_EQ(cDrawControl(m_pcBox, m_pcBox->m_rcControl).ulCount(XP_OP_CREATE_OFFSCREEN), 0u);
  vPutGain(m_cRef, -420);
  // A new value means a new text, which the old layer can't show.
  EXPECT_EQ(cDrawControl(m_pcBox, m_pcBox->m_rcControl).ulCount(XP_OP_CREATE_OFFSCREEN), 1u);
  m_pcDevice->vSetEnabled(m_cRef, false);  // the colour
  EXPECT_EQ(cDrawControl(m_pcBox, m_pcBox->m_rcControl).ulCount(XP_OP_CREATE_OFFSCREEN), 1u);
  m_pcDevice->vSetEnabled(m_cRef, true);
  m_pcDevice->vSetHidden(m_cRef, true);
  const CXPRecordingGraphicsContext c = cDrawControl(m_pcBox, m_pcBox->m_rcControl);
  // The layer from before still holds the old text, so it must not be copied either while the
  // value is hidden.
  EXPECT_EQ(c.ulCount(XP_OP_DRAW_OFFSCREEN) + c.ulCount(XP_OP_SHOW_TEXT), 0u);
}

TEST(DisplayText, ValidUTF8StandsOtherBytesAreLatin1) {
  // A byte that does not belong to a complete, valid sequence is converted by itself as a Latin-1
  // character: E9 becomes C3 A9. The sequence E2 82, cut short, therefore turns into two
  // characters, C3 A2 and C2 82.
  const std::pair<std::string, std::string> asCases[] = {
      {"Rack 1", "Rack 1"},
      {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},            // UTF-8 as it stands
      {"\xe9t\xe9", "\xc3\xa9t\xc3\xa9"},                      // Latin-1 bytes
      {"\xe2\x82\xac", "\xe2\x82\xac"},                        // a three-byte sequence
      {"\xe2\x82", "\xc3\xa2\xc2\x82"},                        // cut short at the end
      {"\xc0\xaf", "\xc3\x80\xc2\xaf"},                        // overlong form
      {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},          // a surrogate
      {"\xf0\x9f\x8e\x9a", "\xf0\x9f\x8e\x9a"},              // four bytes
      {"", ""},
  };
  for (const auto& p : asCases) EXPECT_EQ(strUTF8ForDisplay(p.first), p.second);
}

TEST_F(CTextControlTest, MatchingAndChangeRectangles) {
  struct SCase {
    CParamRef cBox, cChanged;
    bool bMatch;
  };
  const CParamRef cLevel(m_pcDevice->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, 0);
  const CParamRef cLevelOther(m_pcDevice->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, 5);
  // The first row matters for muting: a box on channel gain 0 also answers to parameter 1, its
  // mute, and so is redrawn when only the mute changes.
  const SCase asCases[] = {
      {cRef(1, 0, 0), cRef(1, 0, 1, 3, 2), true},  // index and sub-channel not compared
      {cRef(1, 0, 2), cRef(1, 0, 2), false},
      {cLevel, cLevelOther, false},  // the device level compares all six words
      {cLevel, cLevel, true},
      {cRef(1, 3, 2), cRef(1, 3, 2), true},
      {cRef(1, 3, 2), cRef(1, 3, 2, 1), false},
  };
  for (const SCase& s : asCases) {
    m_pcBox->vSetParamRef(s.cBox);
    // Only the reference counts for the match, so a gain of 0 serves for all rows.
    EXPECT_EQ(m_pcBox->bIsControlParam(CParam::cMakeGain(s.cChanged, 0)), s.bMatch);
  }
  // An empty parameter matches no box, and the null rectangle means there is nothing to redraw.
  EXPECT_TRUE(m_pcBox->rcOnParamChanged(CParam()).bIsNull());
  EXPECT_EQ(m_pcBox->rcOnParamChanged(CParam::cMakeGain(m_cRef, 0)), m_pcBox->m_rcControl);
  // A Q is never negative and has no unit to type, so signs and letters are left out, unlike in
  // the gain set.
  EXPECT_EQ(strTextControlAllowedChars(PARAM_Q), " .0123456789");
  EXPECT_EQ(strTextControlAllowedChars(PARAM_STRING), "");
}

}  // namespace
}  // namespace vantor_test
