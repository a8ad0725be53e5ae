/*
 * Keeps the band gains, bypass and second byte of a graphic equaliser and moves them between
 * parameters, unit messages, device blocks and archive records. pcSetParameter stores a change
 * first and then builds its message from the stored fields, which cGetParameter also answers from.
 * The block reader and writer must keep the same byte offsets, as must the two branches of
 * vXPSerialise. Gains are stored as given, without a range limit.
 */
#include "Core/ProcObjs/GEQObj.h"

#include <cstdlib>

#include "Core/XPArchive.h"
#include "Core/XPAssert.h"

// Ten entries span a factor of ten: entry 5 is 100 Hz, entry 15 is 1 kHz and entry 25 is 10 kHz.
const ULONG32 GEQ_BAND_FREQUENCIES[GEQ_NUM_BANDS] = {
    3125,   4000,   5000,   6300,   8000,   10000,  12500,  16000,  20000,   25000,   31500,   40000,   50000,   63000,
    80000,  100000, 125000, 160000, 200000, 250000, 315000, 400000, 500000, 630000, 800000, 1000000, 1250000, 1600000};

namespace {
// Index = |gain| in 0.1 dB steps, 0.0 to 12.0 dB.
const USHORT16 PROPORTIONAL_Q[121] = {
    71,  71,  71,  71,  71,  71,  71,  71,  71,  71,                             // 0-9
    75,  75,  75,  75,  75,  79,  79,  84,  89,  94,                             // 10-19
    100, 100, 106, 112, 112, 119, 126, 130, 140, 150,                            // 20-29
    160, 160, 170, 170, 170, 180, 180, 180, 190, 190,                            // 30-39
    200, 200, 200, 210, 210, 210, 220, 220, 240, 240,                            // 40-49
    250, 250, 270, 270, 280, 280, 300, 300, 320, 320,                            // 50-59
    340, 340, 340, 360, 360, 360, 380, 380, 380, 380,                            // 60-69
    400, 400, 400, 430, 430, 430, 450, 450, 450, 450,                            // 70-79
    480, 480, 480, 500, 500, 500, 530, 530, 530, 530,                            // 80-89
    570, 570, 570, 600, 600, 600, 640, 640, 640, 640,                            // 90-99
    670, 670, 670, 670, 670, 710, 710, 710, 710, 710,                            // 100-109
    760, 760, 760, 760, 760, 800, 800, 800, 800, 800,                            // 110-119
    850};                                                                         // 120
}  // namespace

// Boost and cut of the same size get the same Q. A gain of 250 (2.5 dB) gives step 25 and Q 119,
// and -600 gives step 60 and Q 340. The division drops the remainder, so 259 also lands on step
// 25.
ULONG32 ulGEQProportionalQ(LONG32 lGain) {
  // Divide before taking the magnitude so the most negative gain cannot overflow.
  const LONG32 lStep = std::abs(lGain / 10);
  // Gains past 12 dB share the last entry: 1500 gives step 150, which is cut to 120 and yields
  // 850.
  return PROPORTIONAL_Q[lStep > 120 ? 120 : lStep];
}

void CGEQObj::vSetDefaults() {
  for (LONG32& l : m_alBandGain) l = 0;
  m_ucBypass = 0;
  m_ucSecondByte = 0;
}

// Compares the raw bypass bytes, so 1 and 2 count as different although cGetParameter answers 1
// for both.
bool CGEQObj::operator==(const CGEQObj& c) const {
  for (ULONG32 ul = 0; ul < GEQ_NUM_BANDS; ++ul)
    if (m_alBandGain[ul] != c.m_alBandGain[ul]) return false;
  return m_ucBypass == c.m_ucBypass && m_ucSecondByte == c.m_ucSecondByte;
}

// The object changes even when bSend is false; bSend only decides whether a message is built. A
// parameter not listed here yields null in both cases.
CCommsMessage* CGEQObj::pcSetParameter(const CParam* pcParam, bool bSend) {
  if (bIsWholeObjectRequest(pcParam)) return pcMakeWholeObjectRequest(pcParam);

  const CParamRef& cRef = pcParam->cGetParamRef();
  switch (cRef.ulGetParameter()) {
    case GEQOBJ_PARAM_BAND_GAIN: {
      const ULONG32 ulBand = cRef.ulGetIndex();
      // A band the equaliser does not have is no message for the unit either.
      if (ulBand >= GEQ_NUM_BANDS) return nullptr;
      m_alBandGain[ulBand] = pcParam->lGetValue();
      if (!bSend) return nullptr;
      UCHAR aucPayload[8];
      // The band number goes first and its gain second, so band 5 at +2.5 dB is sent as the words
      // 5 and 250.
      vXPPutULONG32(aucPayload, ulBand);
      vXPPutLONG32(aucPayload + 4, m_alBandGain[ulBand]);
      CCommsMessage* pcMessage = pcMakeMessage(pcParam, GEQOBJ_PARAM_BAND_GAIN, aucPayload, sizeof aucPayload);
      pcMessage->vSetAddressing(0, 4);  // the band
      return pcMessage;
    }
    case GEQOBJ_PARAM_BYPASS: {
      m_ucBypass = static_cast<UCHAR>(pcParam->ulGetValue());
      if (!bSend) return nullptr;
      UCHAR aucPayload[4];
      vXPPutULONG32(aucPayload, m_ucBypass);
      return pcMakeMessage(pcParam, GEQOBJ_PARAM_BYPASS, aucPayload, sizeof aucPayload, GEQOBJ_SLOW_TIMEOUT);
    }
    case GEQOBJ_PARAM_FLATTEN: {
      for (ULONG32 ulBand = 0; ulBand < GEQ_NUM_BANDS; ++ulBand) {
        // Only the flatten parameter was set, so each band needs its own notice for its control to
        // redraw. The notice for band 3 goes out while bands 4 to 27 still hold their old gains,
        // so a sink should use the value it is handed.
        m_alBandGain[ulBand] = 0;
        CParamRef cBand(cRef.ulGetDeviceID(), cRef.ulGetChannel(), cRef.ulGetObject(), GEQOBJ_PARAM_BAND_GAIN, ulBand,
                        0);
        vNotifyParameterChanged(CParam::cMakeGain(cBand, 0));
      }
      if (!bSend) return nullptr;
      // The message carries the gains of all 28 bands in band order, 112 bytes, with no band
      // number in front.
      UCHAR aucPayload[GEQ_NUM_BANDS * 4];
      for (ULONG32 ulBand = 0; ulBand < GEQ_NUM_BANDS; ++ulBand)
        vXPPutLONG32(aucPayload + ulBand * 4, m_alBandGain[ulBand]);
      return pcMakeMessage(pcParam, GEQOBJ_PARAM_FLATTEN, aucPayload, sizeof aucPayload, GEQOBJ_SLOW_TIMEOUT);
    }
    default:
      return nullptr;
  }
}

CParam CGEQObj::cGetParameter(const CParam* pcParam) const {
  const CParamRef& cRef = pcParam->cGetParamRef();
  switch (cRef.ulGetParameter()) {
    case GEQOBJ_PARAM_BAND_GAIN:
      // A band above 27 is answered with gain 0, not with the empty CParam that an unknown
      // parameter gets.
      return cMakeGainAnswer(pcParam, lGetBandGain(cRef.ulGetIndex()));
    case GEQOBJ_PARAM_BYPASS:
      return cMakeAnswer(pcParam, PARAM_BOOL, m_ucBypass ? 1 : 0);
    default:
      return CParam();
  }
}

// Gains fill bytes 0 to 111, bypass is byte 112 and the second byte is 113; bytes 114 and 115
// belong to no field. The length is checked before anything is stored, so a short block leaves the
// object as it was.
ULONG32 CGEQObj::ulReadDeviceData(const UCHAR* pucData, ULONG32 ulLength) {
  if (!pucData || ulLength < GEQOBJ_BLOCK_SIZE) return 0;
  for (ULONG32 ulBand = 0; ulBand < GEQ_NUM_BANDS; ++ulBand) m_alBandGain[ulBand] = lXPGetLONG32(pucData + ulBand * 4);
  m_ucBypass = pucData[GEQ_NUM_BANDS * 4];
  m_ucSecondByte = pucData[GEQ_NUM_BANDS * 4 + 1];
  return GEQOBJ_BLOCK_SIZE;
}

ULONG32 CGEQObj::ulWriteDeviceData(UCHAR* pucData, ULONG32 ulLength) const {
  if (!pucData || ulLength < GEQOBJ_BLOCK_SIZE) return 0;
  for (ULONG32 ulBand = 0; ulBand < GEQ_NUM_BANDS; ++ulBand) vXPPutLONG32(pucData + ulBand * 4, m_alBandGain[ulBand]);
  pucData[GEQ_NUM_BANDS * 4] = m_ucBypass;
  pucData[GEQ_NUM_BANDS * 4 + 1] = m_ucSecondByte;
  return GEQOBJ_BLOCK_SIZE;
}

void CGEQObj::vXPSerialise(CXPArchive* pcArchive) {
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<ULONG32>(GEQOBJ_VERSION);
    for (LONG32 l : m_alBandGain) *pcArchive << l;
    *pcArchive << m_ucBypass << m_ucSecondByte;
  } else if (pcArchive->bIsLoading()) {
    if (!bLoadVersion(pcArchive, GEQOBJ_VERSION)) return;
    // Loading goes through a temporary object, because a record may end after some gains have
    // already been read. Only a complete record is copied over this object.
    CGEQObj c;
    for (LONG32& l : c.m_alBandGain) *pcArchive >> l;
    *pcArchive >> c.m_ucBypass >> c.m_ucSecondByte;
    if (pcArchive->bFailed()) return;
    *this = c;
  } else {
    XP_ASSERT(false);
  }
}
