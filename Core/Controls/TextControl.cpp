/*
 * Shows a parameter as text in a box and changes it by typing, dragging, the wheel or the arrow
 * keys. The parameter's type steers all of it: strGetValueText turns the raw value into text,
 * cValueFromText turns typed text back, and vDragTo and vStepValueInto work out new raw values
 * that go through vWriteValue. Typing needs a delegate, which passes the finished text to
 * vSetTextAfterEdit when the editor closes. The flags m_bEditStarted and m_bUndoRecorded hold the
 * undo entries to one per edit or drag, pushed before the value changes.
 */
#include "Core/Controls/TextControl.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "Core/AppProperties.h"
#include "Core/Controls/BaseControlPanel.h"
#include "Core/Core.h"
#include "Core/XPAssert.h"
#include "Core/XPGraphics.h"
#include "Core/XPImage.h"

namespace {

// Frequencies 1/30 octave apart anchored on 1 kHz, in 1/100 Hz.
const std::array<ULONG32, 299>& cFrequencySteps() {
  // Worked out once, at the first call. Entry 169 is 100000 (1 kHz), entry 199, one octave up, is
  // 200000, and entry 0 is 2015.
  static const std::array<ULONG32, 299> s_a = [] {
    std::array<ULONG32, 299> a{};
    for (int i = 0; i < 299; ++i) a[i] = static_cast<ULONG32>(std::lround(100000.0 * std::pow(2.0, (i - 169) / 30.0)));
    return a;
  }();
  return s_a;
}

const ULONG32 g_aulQSteps[109] = {
    25,   26,   28,   30,   31,   33,   35,   37,   40,   42,   45,   47,   50,   53,   56,   59,   63,   67,   71,
    75,   79,   84,   89,   94,   100,  106,  112,  119,  126,  130,  140,  150,  160,  170,  180,  190,  200,  210,
    220,  240,  250,  270,  280,  300,  320,  340,  360,  380,  400,  430,  450,  480,  500,  530,  570,  600,  640,
    670,  710,  760,  800,  850,  900,  950,  1010, 1070, 1130, 1200, 1270, 1350, 1400, 1500, 1600, 1700, 1800, 1900,
    2000, 2100, 2300, 2400, 2500, 2700, 2900, 3000, 3200, 3400, 3600, 3800, 4000, 4300, 4500, 4800, 5100, 5400, 5700,
    6000, 6400, 6800, 7200, 7600, 8100, 8500, 9100, 9600, 10200, 10800, 11400, 12100, 12800};

// The position of v in a rising table: 0 below the threshold, else the first
// e with t[e-1] < v <= t[e], or the count when v is above the last entry.
ULONG32 ulFindStep(const ULONG32* pulTable, ULONG32 ulCount, ULONG32 ulThreshold, ULONG32 v) {
  // With the Q table, 27 gives 2 because 26 < 27 <= 28, 25 gives 0, and 12801 gives 109, one past
  // the last index. The threshold has to be the first entry plus one: with a lower one, a value
  // equal to the first entry would match nothing in the loop and come back as the count.
  if (v < ulThreshold) return 0;
  for (ULONG32 e = 1; e < ulCount; ++e)
    if (pulTable[e - 1] < v && v <= pulTable[e]) return e;
  return ulCount;
}

// The delay step for the current value, the direction and Shift.
ULONG32 ulDelayStep(ULONG32 v, bool bUp, bool bShift) {
  static const ULONG32 s_aulStep[] = {1, 10, 100, 1000, 10000, 100000};
  static const ULONG32 s_aulShift[] = {1, 1, 10, 100, 1000, 10000};
  // Down: up to 100, 101..1000, ...; up: below 100, 100..999, ...
  ULONG32 ulRow = 0;
  // The two comparisons differ so that a step up and a step down retrace each other at a bound:
  // 100 goes up by 10 to 110, 110 goes down by 10 to 100, and 100 goes down by 1 to 99. Row 5
  // takes whatever lies beyond the 1000000 bound. Shift makes the step ten times finer, except in
  // row 0, where 1 is already the smallest.
  for (ULONG32 ulBound = 100; ulRow < 5; ulBound *= 10, ++ulRow)
    if (bUp ? v < ulBound : v <= ulBound) break;
  return bShift ? s_aulShift[ulRow] : s_aulStep[ulRow];
}

// Fixed-point text of the number with the digits after the point, in the C
// locale whatever the process locale ("%.2f" and the like; the widths of
// the formats never matter for the values shown).
std::string strFixed(double d, int iDigits) {
  char ach[64];
  const auto r = std::to_chars(ach, ach + sizeof ach, d, std::chars_format::fixed, iDigits);
  // A number too long for the buffer gives an empty text, not a cut one.
  return r.ec == std::errc() ? std::string(ach, r.ptr) : std::string();
}

std::string strFormatInt(const char* pchFormat, long long l) {
  char ach[64];
  std::snprintf(ach, sizeof ach, pchFormat, l);
  return ach;
}

// Three decimals below 9.99, two below 99.99, then one; the choice is made
// on the rounded number so that a value never shows more digits than its
// range allows.
std::string strThreeSignificant(double d) {
  // The limits lie just under 100 and 10 because rounding can carry: 9.9996 with three decimals
  // would read 10.000, but here it takes two and reads 10.00.
  if (d >= 99.99) return strFixed(d, 1);
  if (d >= 9.99) return strFixed(d, 2);
  return strFixed(d, 3);
}

// The leading number of the text after optional blanks: optional sign,
// digits with an optional fraction, optional exponent. Read in the C locale.
bool bReadNumber(const std::string& str, size_t ulFrom, double& d, size_t& ulEnd) {
  size_t i = ulFrom;
  while (i < str.size() && (str[i] == ' ' || str[i] == '\t')) ++i;
  bool bNegative = false;
  // The sign is taken by hand because std::from_chars does not accept a leading plus.
  if (i < str.size() && (str[i] == '+' || str[i] == '-')) bNegative = str[i++] == '-';
  const auto bDigit = [&](size_t k) { return k < str.size() && str[k] >= '0' && str[k] <= '9'; };
  // A digit, or a point followed by a digit, is required here; without this check std::from_chars
  // would also accept a second minus sign and words such as "inf" or "nan".
  if (!(bDigit(i) || (i < str.size() && str[i] == '.' && bDigit(i + 1)))) return false;
  const char* pchBegin = str.data() + i;
  auto r = std::from_chars(pchBegin, str.data() + str.size(), d, std::chars_format::general);
  if (r.ec != std::errc() || !std::isfinite(d)) return false;
  if (bNegative) d = -d;
  // An offset into the whole text, not into the number, so that the caller can look at the
  // character that follows, such as the "k" in "1k25".
  ulEnd = static_cast<size_t>(r.ptr - str.data());
  return true;
}

// Digits after the point: what follows a "k" in "1k25" (a blank right after
// the "k" stands for the point too, as in "1k 5").
double dReadFraction(const std::string& str, size_t i) {
  if (i < str.size() && str[i] == ' ') ++i;
  double d = 0.0, dScale = 0.1;
  // For "1k25", starting after the "k", this adds 2 * 0.1 and 5 * 0.01 to give 0.25. With no digit
  // there the result is 0.
  for (; i < str.size() && str[i] >= '0' && str[i] <= '9'; ++i, dScale /= 10.0) d += (str[i] - '0') * dScale;
  return d;
}

// The number a formatted text starts with (C locale).
double dFormatted(const std::string& str) {
  // Stays 0 when the text does not start with a number. strGetValueText uses this to choose a unit
  // by the rounded number it is about to show, not by the exact one.
  double d = 0.0;
  std::from_chars(str.data(), str.data() + str.size(), d, std::chars_format::general);
  return d;
}

// Changes ASCII letters only, so the process locale has no say and other bytes pass through as
// they are.
char chLower(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }

// pchTwo must be two lower-case characters, since only the text's own characters are lowered
// before comparing.
bool bEndsWith(const std::string& str, const char* pchTwo) {
  const size_t n = str.size();
  return n >= 2 && chLower(str[n - 2]) == pchTwo[0] && chLower(str[n - 1]) == pchTwo[1];
}

double dLimit(double d, double dLo, double dHi) { return d < dLo ? dLo : (d > dHi ? dHi : d); }

// The integer part (toward zero) of a value worked out from typed decimals.
// Such a product can land a hair below the whole number meant ("-20.40" dB
// gives -2039.9999999999998 hundredths), so a value that close to a whole
// number is that number.
double dIntegerPart(double d) {
  const double dNearest = std::round(d);
  return std::fabs(d - dNearest) < 1.0e-6 ? dNearest : std::trunc(d);
}

// Microseconds per unit of the delay units.
constexpr double MM_PER_US_DIVISOR = 343.37189;
// These divisors are the distance covered in one millisecond, used as value * 1000 / divisor:
// 34.337189 cm comes to 1000 microseconds.
constexpr double CM_DIVISOR = 34.337189;
constexpr double M_DIVISOR = 0.34337189;
constexpr double FT_DIVISOR = 1.126548232;

double dDelayMicroseconds(const std::string& E, double f, ULONG32 ulDelayUnits) {
  const auto dPreferred = [&]() {
    // A number without a known unit is read in the preferred unit: 0 is milliseconds, 1 metres, 2
    // feet, and any other setting microseconds.
    switch (ulDelayUnits) {
      case 0: return f * 1000.0;
      case 1: return f * 1000.0 / M_DIVISOR;
      case 2: return f * 1000.0 / FT_DIVISOR;
      default: return f;
    }
  };
  const size_t L = E.size();
  // Too short for a digit and a two-letter unit, so only a lone "m" is looked for: "2m" gives 2 *
  // 1000 / 0.34337189, about 5824.6 microseconds.
  if (L < 3) return (L >= 2 && chLower(E[1]) == 'm') ? f * 1000.0 / M_DIVISOR : dPreferred();
  if (bEndsWith(E, "us")) return f;
  if (bEndsWith(E, "ms")) return f * 1000.0;
  if (bEndsWith(E, "mm")) return f * 1000.0 / MM_PER_US_DIVISOR;
  if (bEndsWith(E, "cm")) return f * 1000.0 / CM_DIVISOR;
  // Must come after "mm" and "cm", which also end in "m" and would otherwise be read as metres.
  if (chLower(E[L - 1]) == 'm') return f * 1000.0 / M_DIVISOR;
  if (bEndsWith(E, "ft") || E[L - 1] == '\'') return f * 1000.0 / FT_DIVISOR;
  return dPreferred();
}

double dTimeMicroseconds(const std::string& E, double f) {
  if (E.size() < 2) return f * 1000.0;
  if (bEndsWith(E, "ms")) return f * 1000.0;
  if (bEndsWith(E, "us")) return f;
  // Must come after "ms" and "us", which also end in "s". So "2s" is 2000000, while a bare "2"
  // falls to the last line and is 2 milliseconds, 2000.
  if (chLower(E.back()) == 's') return f * 1000000.0;
  return f * 1000.0;
}

// Values below 1 count as 1, so a raw value or limit of 0 gives 0 instead of minus infinity.
double dLog10NonZero(double d) { return std::log10(d < 1.0 ? 1.0 : d); }

}  // namespace

// The characters handed to the in-place editor for each type. Unit letters are listed in both
// cases because the delay and time readers ignore case, and the quote is the foot mark that
// dDelayMicroseconds accepts.
std::string strTextControlAllowedChars(ULONG32 ulParamType) {
  switch (ulParamType) {
    case PARAM_GAIN: return " +-DBdb.0123456789";
    case PARAM_FREQ: return " KHZkhz.0123456789";
    case PARAM_Q:
    case PARAM_RATIO: return " .0123456789";
    case PARAM_DELAY: return " 'UMSFTumsft.0123456789";
    case PARAM_TIME_US: return " 'MUSmus.0123456789";
    default: return std::string();
  }
}

// --- the delegate ---

void CTextControlDelegate::vSetParent(CTextControl* pcParent) {
  XP_ASSERT(pcParent);
  m_pcParent = pcParent;
}

void CTextControlDelegate::vEditEnded(const CXPString& strText, ULONG32 ulHow) {
  m_bCancelled = ulHow == XP_EDIT_CANCEL;
  m_bTab = ulHow == XP_EDIT_TAB || ulHow == XP_EDIT_BACKTAB;
  XP_ASSERT(m_pcParent);
  // Copied to locals before the calls below, so that nothing they do to this delegate's fields can
  // change which box is used or whether the focus moves on.
  CTextControl* pcParent = m_pcParent;
  const bool bTab = m_bTab;
  // The text is stored before moving to the next control, so Tab keeps what was typed; a cancel
  // writes nothing.
  if (!m_bCancelled) pcParent->vSetTextAfterEdit(strText);
  if (bTab) pcParent->vTabToNextControl(ulHow == XP_EDIT_BACKTAB);
}

// --- the box ---

namespace {
// A panel makes hundreds of text boxes: their font is copied from one made once.
const CXPFont& cDefaultTextFont() {
  static const CXPFont s_cFont("Helvetica", CXPColour(255, 255, 255, 255), 10.0f);
  return s_cFont;
}
}  // namespace

CTextControl::CTextControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, LONG32 lMin,
                           LONG32 lMax, CXPImage* pcBackground, ULONG32 ulStyle)
    : CBaseControl(pcParent, rc, cParamRef, ulStyle),
      m_cTextColour(255, 255, 255, 255),
      m_cFrameColour(255, 255, 255, 255),
      m_cFillColour(176, 0, 0, 0),
      m_cFont(cDefaultTextFont()),
      m_pcBackground(pcBackground),
      m_lMax(lMax),
      m_lMin(lMin) {}

// The background image is not deleted here, so whoever supplied it must keep it alive for as long
// as the box may draw.
CTextControl::~CTextControl() { vDeleteDelegate(); }

void CTextControl::vCreateDelegate() {
  // A second call without vDeleteDelegate in between would lose the first object. The delegate
  // holds a bare pointer back to this box, which stays good because the box's destructor deletes
  // the delegate.
  XP_ASSERT(!m_textControlDelegateImpl);
  m_textControlDelegateImpl = new TextControlDelegateImpl;
  m_textControlDelegateImpl->wrapped = std::make_unique<CTextControlDelegate>();
  m_textControlDelegateImpl->wrapped->vSetParent(this);
  XP_ASSERT(m_textControlDelegateImpl->wrapped);
}

void CTextControl::vDeleteDelegate() {
  delete m_textControlDelegateImpl;  // closes an editor still open for it
  m_textControlDelegateImpl = nullptr;
}

ULONG32 CTextControl::ulGetParamType() { return cReadValue().ulGetParamType(); }

bool CTextControl::bIsMuted() {
  // A control on the device level channel never counts as muted, whatever the state of its object.
  return m_cParamRef.ulGetChannel() != DEVICE_LEVEL_CHANNEL && bObjectMuted();
}

bool CTextControl::bIsPhaseQ() {
  // Reads parameter 4 of the same object; when it is 6, the Q value is whole degrees instead of
  // hundredths. Display, typing, dragging and stepping each ask this before they interpret the
  // value.
  const CParamRef cType(m_cParamRef.ulGetDeviceID(), m_cParamRef.ulGetChannel(), m_cParamRef.ulGetObject(), 4,
                        m_cParamRef.ulGetIndex(), m_cParamRef.ulGetSubChannel());
  return cReadParam(cType).ulGetValue() == 6;
}

bool CTextControl::bDragAllowed() {
  // Dragging needs both the style of this box and the user's preference.
  return (m_ulStyle & TEXT_STYLE_DRAG) && pcCore()->cGetAppPrefsRef().m_bTextBoxesWorkAsFaders;
}

const ULONG32* CTextControl::pulFrequencySteps() { return cFrequencySteps().data(); }
const ULONG32* CTextControl::pulQSteps() { return g_aulQSteps; }
ULONG32 CTextControl::ulFindFrequencyStep(ULONG32 ulValue) {
  // 2016 is the first table entry, 2015, plus one, as ulFindStep requires; 299 is the table's
  // length and must change with it.
  return ulFindStep(pulFrequencySteps(), 299, 2016, ulValue);
}
ULONG32 CTextControl::ulFindQStep(ULONG32 ulValue) { return ulFindStep(g_aulQSteps, 109, 26, ulValue); }

std::string CTextControl::strGetValueText() {
  const CParam c = cReadValue();
  const CAppPreferences& cPrefs = pcCore()->cGetAppPrefsRef();
  const bool bUnits = (m_ulStyle & TEXT_STYLE_UNITS) != 0;
  const ULONG32 v = c.ulGetValue();
  switch (c.ulGetParamType()) {
    case PARAM_GAIN: {
      // Gain is a signed number of hundredths of a dB. The two integer styles cut toward zero, so
      // -1250 shows as -12.
      const double t = c.lGetValue() / 100.0;
      std::string str;
      switch (m_ulStyle & 0xF00) {
        case TEXT_STYLE_GAIN_INTEGER: str = strFormatInt("%.1lld", static_cast<long long>(t)); break;
        case TEXT_STYLE_GAIN_TWO_DIGITS: str = strFormatInt("%.2lld", static_cast<long long>(t)); break;
        case TEXT_STYLE_GAIN_ONE_DECIMAL: str = strFixed(t, 1); break;
        default: break;
      }
      if (bUnits) str += " dB";
      // Comes after the unit is added, so that "Mute" replaces the whole text. Object 0 goes on
      // showing its number.
      if (bIsMuted() && m_cParamRef.ulGetObject() != 0) str = "Mute";
      return str;
    }
    case PARAM_FREQ: {
      // 1000 is 10 Hz: at or below it the filter reads as out.
      if (v <= 1000) return "Out";
      const double dHz = v / 100.0;
      // The unit follows the number as shown: 999.99 Hz shows as 1.00kHz.
      std::string strHz = dHz > 100.0 ? strFixed(dHz, 0) : strFixed(dHz, 1);
      if (dHz < 1000.0 && dFormatted(strHz) < 1000.0) return strHz + (bUnits ? "Hz" : "");
      const double k = v / 100000.0;
      std::string str = strFixed(k, 2);
      // Checks the rounded text as well: 9.996 kHz with two decimals would read 10.00, so it is
      // formatted again as 10.0.
      if (k >= 10.0 || dFormatted(str) >= 10.0) str = strFixed(k, 1);
      if (m_ulStyle & TEXT_STYLE_K_NOTATION) {
        const size_t ulPoint = str.find('.');
        // The "k" takes the place of the point, 1.25 becoming "1k25", a form that cValueFromText
        // reads back.
        if (ulPoint != std::string::npos) str[ulPoint] = 'k';
      }
      return str + (bUnits ? "kHz" : "");
    }
    case PARAM_Q: {
      if (bIsPhaseQ()) return strFormatInt("%lld", static_cast<long long>(v)) + "degs";
      const double q = v / 100.0;
      double x = q;
      if (cPrefs.m_bDisplayQasBandwidth && q > 0.0) {
        // Converts Q to a bandwidth in octaves, 0.301 standing for log10(2). For a Q of 1, A is
        // 1.5, the sum is 2.618 and the result about 1.389, shown as 1.39. cValueFromText holds
        // the inverse, so the two must change together. A Q of 0 skips this, which avoids dividing
        // by zero.
        const double A = 1.0 + 1.0 / (2.0 * q * q);
        x = std::log10(A + std::sqrt(A * A - 1.0)) / 0.301;
      }
      if (x <= 1.0) return strFixed(x, 3);
      if (x <= 10.0) return strFixed(x, 2);
      if (x <= 30.0) return strFixed(x, 1);
      return strFixed(x, 0);
    }
    case PARAM_MULTI: return strFormatInt("%lldx", static_cast<long long>(v));
    case PARAM_STRING: return c.strGetValue();
    case PARAM_RATIO: return strFormatInt("%lld", static_cast<long long>(v));
    case PARAM_DELAY:
      // The distance units return from here; unit 0 falls through to the time formats. 10000
      // microseconds show as 3.434m in metres and as 10.00ms as a time.
      switch (cPrefs.m_ulDelayUnits) {
        case 2: return strThreeSignificant(v / 1000.0 * 1.1265483) + "ft";
        case 1: return strThreeSignificant(v / 1000.0 * 0.3433719) + "m";
        case 0: break;  // as a time
        default: return std::string();
      }
      [[fallthrough]];
    case PARAM_TIME_US: {
      const double ms = v / 1000.0;
      // Tested first, since the next case would show zero as "0us". Beyond it, 500 shows as 500us,
      // 5000 as 5.000ms and 1500000 as 1.500s.
      if (v == 0) return "0.00ms";
      if (ms < 0.99) return strFormatInt("%lldus", static_cast<long long>(v));
      if (ms < 999.9) return strThreeSignificant(ms) + "ms";
      return strFixed(v / 1000000.0, 3) + "s";
    }
    default: return std::string();
  }
}

void CTextControl::vDrawBox(CXPGraphicsContext* pcContext) const {
  if (m_ulStyle & TEXT_STYLE_FILL) vFillRoundedRectColour(pcContext, m_rcControl, 4, m_cFillColour);
  if (m_ulStyle & TEXT_STYLE_FRAME) vStrokeRoundedRectColour(pcContext, m_rcControl, 4, 2, m_cFrameColour);
}

void CTextControl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect&) {
  if (!bIsVisible()) return;
  const CXPRect& R = m_rcControl;
  pcContext->vSaveState();
  pcContext->vSetFillColour(CXPContextColour(1, 1, 1, 1));
  if (m_pcBackground)
    m_pcBackground->vDraw(pcContext, R);
  else if (!m_bBoxInLayer)
    vDrawBox(pcContext);
  if (bHasFocus()) {
    CXPRect rcRing(R.left, R.top, R.right - 1, R.bottom - 1);
    vStrokeRoundedRectColour(pcContext, rcRing, ulScale(4), ulScale(1), m_cFrameColour);
    rcRing = CXPRect(rcRing.left + 1, rcRing.top + 1, rcRing.right - 1, rcRing.bottom - 1);
    vStrokeRoundedRectColour(pcContext, rcRing, ulScale(3), ulScale(1), m_cFrameColour);
  }

  const std::string strText = strUTF8ForDisplay(strGetValueText());
  // The size is kept in hundredths, so 1000 gives a drawing size of 11.
  const LONG32 S = static_cast<LONG32>(m_cFont.lGetSize() / 100.0 * 1.1);
  // Red is the colour of a muted box and stays at full strength even when the parameter is
  // disabled; other colours are halved then.
  CXPContextColour cColour(1, 0, 0, 1);
  if (!bIsMuted()) {
    cColour = cXPTextColour(m_cTextColour);
    if (!bParamEnabled()) {
      cColour.m_dRed /= 2;
      cColour.m_dGreen /= 2;
      cColour.m_dBlue /= 2;
    }
  }
  // Runs either on the panel's context or on the one the text layer passes in, so it must draw
  // through pc and never through pcContext.
  auto vPaintText = [&](CXPGraphicsContext* pc) {
    const CXPString T(strText);
    pc->vSelectFont(m_cFont.strGetFace(), S);
    const LONG32 W = static_cast<LONG32>(pc->dGetTextWidth(T));
    LONG32 X, Y;
    if (m_ulStyle & TEXT_STYLE_ALIGN_LEFT) X = R.left + S / 2;
    else if (m_ulStyle & TEXT_STYLE_ALIGN_RIGHT) X = R.right - W;
    else X = R.left + (R.right - R.left - W) / 2;
    // For a box from 0 to 20 and S of 11, top alignment gives Y = 11, bottom gives 18, and the
    // centre 18 - 9 / 2 = 14 in integer division.
    if (m_ulStyle & TEXT_STYLE_ALIGN_TOP) Y = R.top + S;
    else if (m_ulStyle & TEXT_STYLE_ALIGN_BOTTOM) Y = R.bottom - 2;
    else Y = R.bottom - 2 - (R.bottom - S - R.top) / 2;
    pc->vSetFillColour(cColour);
    pc->vClipToRect(R);
    pc->vShowTextAt(X, Y, T);
  };
  // A hidden parameter still gets its box and focus ring, only no text.
  if (!bParamHidden()) {
    if (!m_bCacheLayers) {
      vPaintText(pcContext);
    } else {
      // Hundreds of values a page, each shaped, measured and drawn glyph by
      // glyph at every full paint: a layer per control, painted again when
      // its text, colour, font or place changes.
      std::string strKey = strLayerKey(R.left, R.top, R.right, R.bottom, m_ulStyle, S, cColour);
      const std::string& strFace = m_cFont.strGetFace().strGetString();
      strKey += strFace;
      // Keeps face and text apart in the key: without it, face "A" with text "BC" and face "AB"
      // with text "C" would give the same key and the layer would show stale text.
      strKey += '\0';
      strKey += strText;
      m_cTextLayer.vDraw(pcContext, R, strKey, vPaintText);
    }
  }
  pcContext->vRestoreState();
}

CXPRect CTextControl::rcOnParamChanged(const CParam& cParam) {
  // An empty rectangle means there is nothing to repaint.
  if (cParam.ulGetParamType() == PARAM_NONE || !bIsVisible()) return CXPRect();
  return rcGetUpdateRect();
}

CXPRect CTextControl::rcOnMouseLeave() { return rcLeaveWithUpdateRect(); }

bool CTextControl::bIsControlParam(const CParam& cParam) {
  // A box that can show "Mute" depends on more than its own parameter, so it matches by object;
  // otherwise a mute change would leave the old text standing.
  if (bHasMute() && m_cParamRef.ulGetChannel() != DEVICE_LEVEL_CHANNEL) return bMatchesObjectOf(cParam, false);
  return CBaseControl::bIsControlParam(cParam);
}

// --- typed text ---

CParam CTextControl::cValueFromText(const CParam& cCurrent, const std::string& E, bool& bSet) {
  // bSet tells the caller whether to write. It stays false when no number can be read or the type
  // takes no typed value, and the empty parameter returned then must not be used.
  bSet = false;
  const ULONG32 ulType = cCurrent.ulGetParamType();
  const CParamRef& cRef = cCurrent.cGetParamRef();
  if (ulType == PARAM_STRING) {
    // Strings are taken as typed, before any number is looked for.
    bSet = true;
    return CParam(cRef, E);
  }
  double d = 0.0;
  size_t ulEnd = 0;
  if (!bReadNumber(E, 0, d, ulEnd)) return CParam();
  const CAppPreferences& cPrefs = pcCore()->cGetAppPrefsRef();
  // For types other than gain the signed limit fields carry unsigned ranges: an m_lMax of -1 means
  // 4294967295 here.
  const double dMinU = static_cast<double>(static_cast<ULONG32>(m_lMin));
  const double dMaxU = static_cast<double>(static_cast<ULONG32>(m_lMax));
  // Numbers far outside any range are limited before they are converted.
  const auto ulLimited = [&](double dValue) {
    return static_cast<ULONG32>(dLimit(dValue, dMinU, dMaxU));
  };
  const auto ulRound = [](double dValue) { return static_cast<double>(ulRoundFloat(static_cast<float>(dLimit(dValue, 0.0, 4.0e9)))); };

  switch (ulType) {
    case PARAM_GAIN: {
      // Limited before the cast to an integer, which a huge number would overflow. With the
      // whole-dB style "-20.40" goes from -2040 to -20 dB and back to -2000. The range is applied
      // last, so it wins over the rounding.
      double dValue = dIntegerPart(dLimit(d * 100.0, -1.0e9, 1.0e9));
      if (m_ulStyle & TEXT_STYLE_WHOLE_DB) dValue = lRoundFloat(static_cast<float>(dValue / 100.0)) * 100.0;
      bSet = true;
      return CParam::cMakeGain(cRef, static_cast<LONG32>(dLimit(dValue, m_lMin, m_lMax)));
    }
    case PARAM_FREQ: {
      double dHz = d;
      // "1k25" reads as (1 + 0.25) * 1000 = 1250 Hz, stored as 125000. In "1.25kHz" no digit
      // follows the "k", so the fraction adds nothing.
      if (ulEnd < E.size() && (E[ulEnd] == 'k' || E[ulEnd] == 'K')) dHz = (d + dReadFraction(E, ulEnd + 1)) * 1000.0;
      bSet = true;
      return CParam(cRef, ulLimited(ulRound(dHz * 100.0)), PARAM_FREQ);
    }
    case PARAM_Q: {
      bSet = true;
      if (bIsPhaseQ()) {
        ULONG32 ul = static_cast<ULONG32>(ulRound(d));
        // A phase Q is held to 1 to 179 degrees and does not use the box's own limits.
        if (ul > 179) ul = 179;
        if (ul == 0) ul = 1;
        return CParam(cRef, ul, PARAM_Q);
      }
      double dQ = d;
      if (cPrefs.m_bDisplayQasBandwidth) {
        // No bandwidth is 0 octaves or less: the narrowest the range allows.
        if (d <= 0.0) return CParam(cRef, static_cast<ULONG32>(m_lMax), PARAM_Q);
        // The inverse of the bandwidth shown by strGetValueText: 1 octave gives p = 2 and a Q of
        // 1.414, stored as 141.
        const double p = std::pow(2.0, d);
        dQ = std::sqrt(p) / (p - 1.0);
        // A very large bandwidth overflows p and leaves no usable quotient; 0 is then raised to
        // the lowest Q of the range.
        if (!std::isfinite(dQ)) dQ = 0.0;
      }
      return CParam(cRef, ulLimited(ulRound(dQ * 100.0)), PARAM_Q);
    }
    case PARAM_MULTI:
    case PARAM_RATIO:
      bSet = true;
      return CParam(cRef, ulLimited(dIntegerPart(dLimit(d, -1.0e10, 1.0e10))), ulType);
    case PARAM_DELAY:
      bSet = true;
      // The sign is dropped by the fabs, so "-5ms" means 5 milliseconds.
      return CParam(cRef, ulLimited(dIntegerPart(dLimit(dDelayMicroseconds(E, std::fabs(d), cPrefs.m_ulDelayUnits), 0.0, 1.0e10))),
                    PARAM_DELAY);
    case PARAM_TIME_US:
      bSet = true;
      return CParam(cRef, ulLimited(dIntegerPart(dLimit(dTimeMicroseconds(E, std::fabs(d)), 0.0, 1.0e10))), PARAM_TIME_US);
    default:
      return CParam();
  }
}

void CTextControl::vSetTextAfterEdit(const CXPString& strText) {
  if (m_bEditStarted) {
    // The old value has to be pushed before the write below replaces it; clearing the flag keeps
    // it to one entry per edit.
    vPushUndo(cReadValue());
    m_bEditStarted = false;
  }
  std::vector<CXPRect> cRects;
  const CParam cCurrent = cReadValue();
  if (cCurrent.ulGetParamType() != PARAM_NONE) {
    bool bSet = false;
    CParam cNew = cValueFromText(cCurrent, strText.strRef(), bSet);
    if (bSet) vWrite(cNew, cRects);
  }
  // The area under the removed field: five times the box, centred.
  const CXPRect rc = rcGetUpdateRect();
  const LONG32 w = rc.lGetWidth(), h = rc.lGetHeight();
  cRects.push_back(CXPRect(rc.left - 2 * w, rc.top - 2 * h, rc.right + 2 * w, rc.bottom + 2 * h));
  if (m_pcParent)
    for (const CXPRect& r : cRects)
      if (r.lGetWidth() != 0 && r.lGetHeight() != 0) m_pcParent->vPostRedraw(r);
}

void CTextControl::vTabToNextControl() {
  if (m_pcParent) m_pcParent->vTabToNextControl();
}

void CTextControl::vTabToNextControl(bool bBackward) {
  if (m_pcParent) m_pcParent->vTabToNextControl(bBackward);
}

void CTextControl::vEditControlData() {
  m_bEditStarted = true;
  // Made at the first edit: a Karvo panel holds hundreds of boxes, most never edited.
  if (!m_textControlDelegateImpl) vCreateDelegate();
  CTextControlDelegate* pcDelegate = m_textControlDelegateImpl->wrapped.get();
  // The delegate is reused from edit to edit, so the outcome of the last one is cleared first.
  pcDelegate->vReset();
  SInPlaceEdit sEdit;
  sEdit.pcPanel = m_pcParent;
  sEdit.rcFrame = m_rcControl;
  // Editing starts from the text as shown, units included, which is why cValueFromText has to cope
  // with them.
  sEdit.strText = strGetValueText();
  sEdit.strAllowed = strTextControlAllowedChars(ulGetParamType());
  // Without a view to edit in nothing was opened, so no entry follows.
  if (!bXPOpenInPlaceEditor(sEdit, pcDelegate)) m_bEditStarted = false;
}

// --- dragging and stepping ---

void CTextControl::vWriteValue(const CParam& cOld, double dValue, std::vector<CXPRect>& cUpdateRects) {
  // Gain is signed; the other types are unsigned, and converting a negative double to an unsigned
  // integer is undefined, so negatives become 0 first.
  CParam cNew = cOld.ulGetParamType() == PARAM_GAIN
                    ? CParam::cMakeGain(m_cParamRef, static_cast<LONG32>(dValue))
                    : CParam(m_cParamRef, static_cast<ULONG32>(dValue < 0 ? 0 : dValue), cOld.ulGetParamType());
  vWrite(cNew, cUpdateRects);
}

void CTextControl::vDragTo(LONG32 lY, std::vector<CXPRect>& cUpdateRects) {
  const CParam cValue = cReadValue();
  const ULONG32 ulType = cValue.ulGetParamType();
  if (ulType == PARAM_BOOL || ulType == PARAM_STRING || ulType == PARAM_PERCENT || ulType == PARAM_NONE) return;
  // Recorded at the first real movement, not at the press, so a plain click leaves no undo entry.
  // The next press clears the flag.
  if (!m_bUndoRecorded) {
    m_bUndoRecorded = true;
    vPushUndo(cValue);
  }
  const double f = dDragFraction(m_lDragTop, m_lDragBottom, lY);
  const double dMin = ulType == PARAM_GAIN ? m_lMin : static_cast<double>(static_cast<ULONG32>(m_lMin));
  const double dMax = ulType == PARAM_GAIN ? m_lMax : static_cast<double>(static_cast<ULONG32>(m_lMax));
  const double dSpan = dMax - dMin;
  // The logarithm starts at the smallest non-zero value.
  const auto dLog = [&] {
    // Equal distances multiply the value by equal factors: with limits of 100 and 10000, half way
    // gives 10 to the power 3, or 1000. With a minimum of 0 the bottom of the drag gives 1.
    const double lo = dLog10NonZero(dMin), hi = dLog10NonZero(dMax);
    return std::floor(std::pow(10.0, f * (hi - lo) + lo));
  };
  double dNew = 0;
  switch (ulType) {
    case PARAM_GAIN:
      dNew = dMin + std::floor(f * dSpan);
      if (m_ulStyle & TEXT_STYLE_WHOLE_DB) dNew = lRoundFloat(static_cast<float>(dNew / 100.0)) * 100.0;
      break;
    case PARAM_FREQ:
    case PARAM_TIME_US: dNew = dLog(); break;
    case PARAM_Q: dNew = bIsPhaseQ() ? std::floor(f * 179.0) : dLog(); break;
    case PARAM_MULTI: dNew = dMin + lRoundFloat(static_cast<float>(f * dSpan)); break;
    default: dNew = dMin + std::floor(f * dSpan); break;  // delay, ratio
  }
  vWriteValue(cValue, dNew, cUpdateRects);
}

void CTextControl::vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32, std::vector<CXPRect>& cUpdateRects,
                            LONG32 lWheelDelta) {
  switch (ulKind) {
    case XP_MOUSE_LBUTTONDOWN: {
      // Leaving before m_bDragging is set means that the moves that follow are ignored too.
      if (bIsMuted() || !bParamEnabled()) return;
      m_bDragging = true;
      m_bUndoRecorded = false;
      m_ptMouseDown = pt;
      cUpdateRects.push_back(m_rcControl);
      vCaptureMouse();
      // The press is still captured when dragging is off, so that the release ends it in the usual
      // way; only the drag span is not worked out.
      if (!bDragAllowed()) return;
      const CParam cValue = cReadValue();
      const ULONG32 ulType = cValue.ulGetParamType();
      double o, w;
      // Frequency and time positions are taken on the logarithmic scale that vDragTo uses; on
      // another scale the value would jump at the first movement.
      if (ulType == PARAM_FREQ || ulType == PARAM_Q || ulType == PARAM_TIME_US) {
        const double dLo = dLog10NonZero(static_cast<ULONG32>(m_lMin));
        o = dLog10NonZero(cValue.ulGetValue()) - dLo;
        w = dLog10NonZero(static_cast<ULONG32>(m_lMax)) - dLo;
      } else {
        o = dNumericValue(cValue) - m_lMin;
        w = static_cast<double>(m_lMax) - m_lMin;
      }
      // Fixes the span around the press point from which vDragTo later reads its fraction. Equal
      // limits would divide by zero, so the position is then 0.
      vSetDragSpan(w == 0.0 ? 0.0 : o / w, pt.y, m_lDragTop, m_lDragBottom);
      break;
    }
    case XP_MOUSE_LBUTTONUP:
      vEndDrag(m_bDragging, cUpdateRects);
      break;
    case XP_MOUSE_MOVE:
      // A move reported at the press point itself is no drag and must not write a value.
      if (!m_bDragging || bIsMuted() || !bParamEnabled() || !bDragAllowed() || pt == m_ptMouseDown) return;
      vDragTo(pt.y, cUpdateRects);
      break;
    case XP_MOUSE_WHEEL:
      // The wheel acts on the focused box alone, so turning it over other boxes changes nothing in
      // them.
      if (bHasFocus()) vStepValueInto(lWheelDelta > 0, false, cUpdateRects);
      break;
    case XP_MOUSE_LBUTTONDBLCLK:
      if (m_rcControl.bContainsPoint(pt) && bIsVisible() && bParamEnabled() && !(m_ulStyle & TEXT_STYLE_NO_EDIT))
        vEditControlData();
      break;
    default:
      break;
  }
}

CXPRect CTextControl::rcOnKeyDown(ULONG32 ulKey, ULONG32) {
  if (ulKey == XP_KEY_UP || ulKey == XP_KEY_DOWN) vStepValue(ulKey == XP_KEY_UP, bIsShiftDown());
  // Empty because vStepValue has already posted the areas to repaint.
  return CXPRect();
}

void CTextControl::vStepValue(bool bUp, bool bShift) {
  // A key has no update list of its own: the panel's rectangles are posted.
  std::vector<CXPRect> cRects;
  vStepValueInto(bUp, bShift, cRects);
  if (m_pcParent)
    for (const CXPRect& r : cRects)
      if (r.lGetWidth() != 0 && r.lGetHeight() != 0) m_pcParent->vPostRedraw(r);
}

void CTextControl::vStepValueInto(bool bUp, bool bShift, std::vector<CXPRect>& cUpdateRects) {
  const CParam cValue = cReadValue();
  const ULONG32 v = cValue.ulGetValue();
  switch (cValue.ulGetParamType()) {
    case PARAM_GAIN: {
      // One step is 10 hundredths, 0.1 dB, and stops at the limits.
      const double d = dLimit(static_cast<double>(cValue.lGetValue()) + (bUp ? 10 : -10), m_lMin, m_lMax);
      vWriteValue(cValue, d, cUpdateRects);
      break;
    }
    case PARAM_FREQ: {
      const ULONG32 e = ulFindFrequencyStep(v);
      // The bound keeps e + 1 within the last index, 298. A value between two entries counts as
      // the upper one, and a value above the table has e = 299, from which a step down lands on
      // the last entry. From 100000 a step up gives 102337.
      if (bUp && e <= 297) vWriteValue(cValue, pulFrequencySteps()[e + 1], cUpdateRects);
      if (!bUp && e >= 1) vWriteValue(cValue, pulFrequencySteps()[e - 1], cUpdateRects);
      break;
    }
    case PARAM_Q: {
      if (bIsPhaseQ()) {
        if (bUp) vWriteValue(cValue, static_cast<double>(v) + 1, cUpdateRects);
        else if (v > 0) vWriteValue(cValue, static_cast<double>(v) - 1, cUpdateRects);
        break;
      }
      const ULONG32 e = ulFindQStep(v);
      // The same walk over 109 entries, so the last index is 108 and 107 is the highest that can
      // go up.
      if (bUp && e <= 107) vWriteValue(cValue, g_aulQSteps[e + 1], cUpdateRects);
      if (!bUp && e >= 1) vWriteValue(cValue, g_aulQSteps[e - 1], cUpdateRects);
      break;
    }
    case PARAM_DELAY: {
      const double dStep = ulDelayStep(v, bUp, bShift);
      // Worked out as a double because the raw value is unsigned: 0 less a step of 1 would wrap to
      // a huge delay, whereas here it is -1 and is set back to 0.
      double d = static_cast<double>(v) + (bUp ? dStep : -dStep);
      if (d < 0) d = 0;
      const double dMax = static_cast<ULONG32>(m_lMax);
      if (d > dMax) d = dMax;
      vWriteValue(cValue, d, cUpdateRects);
      break;
    }
    default:
      break;
  }
}
