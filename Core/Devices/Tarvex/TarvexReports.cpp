/*
 * Turns what a Tarvex unit reports into CParam values appended to the caller's vector. The two
 * byte decoders check the pointer and output number, wrap the payload in a CDSPReportReader and
 * leave the field layout to the shared DSP report code. vTarvexSectionValues reads objects already
 * held in a settings block instead of raw bytes. The meter functions split a message into words
 * and scale each by the meter it belongs to. Nothing is kept between calls.
 */
#include "Core/Devices/Tarvex/TarvexReports.h"

#include "Core/Devices/DSPReports.h"
#include "Core/Devices/DSPSections.h"
#include "Core/Devices/Device.h"

// The block is the shared output report with no crosspoints.
static_assert(TARVEX_CHANNEL_BLOCK_SIZE == ulDSPOutputReportLength(0));

ULONG32 ulGetLimiterThresholdOffset(const CDSPDevice& cDevice) {
  return cDevice.bIsAmplifierDevice() ? 1400 : 2200;
}

bool bDecodeTarvexChannelBlock(ULONG32 ulDeviceID, ULONG32 ulOutput, const UCHAR* puc, ULONG32 ulLength,
                               LONG32 lLimiterReference, std::vector<CParam>& cOut) {
  // All checks come before the reader is used, so a refused payload leaves cOut as it was.
  if (!puc || ulOutput >= TARVEX_NUM_OUTPUTS || ulLength < TARVEX_CHANNEL_BLOCK_SIZE) return false;
  CDSPReportReader r(ulDeviceID, ulOutput, puc, cOut);
  vDSPOutputReport(r, 0, lLimiterReference);
  return true;
}

bool bDecodeTarvexObjectReport(ULONG32 ulDeviceID, ULONG32 ulOutput, ULONG32 ulObject, const UCHAR* puc,
                               ULONG32 ulLength, LONG32 lLimiterReference, std::vector<CParam>& cOut) {
  if (!puc || ulOutput >= TARVEX_NUM_OUTPUTS) return false;
  CDSPReportReader r(ulDeviceID, ulOutput, puc, cOut);
  // The needed length depends on the object, so it is not checked above but handed to the shared
  // decoder together with the band count.
  return bDecodeDSPObjectReport(r, ulObject, false, {0, TARVEX_NUM_PEQ}, ulLength, lLimiterReference);
}

void vTarvexSectionValues(const CTarvexProcObjs& c, ULONG32 ulSection, ULONG32 ulDeviceID, std::vector<CParam>& cOut) {
  CDSPSectionValues v(ulDeviceID, cOut);
  // Sections 2-5 and 6-9 each hold four outputs.
  const ULONG32 ulFirst = ulSection >= 6 ? 4 * (ulSection - 6) : ulSection >= 2 ? 4 * (ulSection - 2) : 0;
  switch (ulSection) {
    case 0:
      for (ULONG32 o = 0; o < TARVEX_NUM_OUTPUTS; ++o) v.vAdd(c.m_cDelay[o], o, TARVEX_OBJ_DELAY, 0, 0, {0});
      break;
    case 1:
      for (ULONG32 i = 0; i < TARVEX_NUM_OUTPUTS; ++i)
        v.vAdd(c.m_cNetworkInputGain[i], i, TARVEX_OBJ_NETWORK_INPUT_GAIN, 0, 0, {0});
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      // Section 4 gives ulFirst 8 and so outputs 8 to 11, each with its sixteen inputs.
      for (ULONG32 o = ulFirst; o < ulFirst + 4; ++o)
        for (ULONG32 i = 0; i < TARVEX_NUM_OUTPUTS; ++i) v.vCrosspoint(c.m_cMatrixGain[i][o], TARVEX_OBJ_MATRIX_GAIN, o, i);
      break;
    case 6:
    case 7:
    case 8:
    case 9:
      for (ULONG32 o = ulFirst; o < ulFirst + 4; ++o) {
        for (ULONG32 b = 0; b < TARVEX_NUM_PEQ; ++b) v.vPEQ(c.m_cOutputPEQ[o][b], o, b);
        v.vXover(c.m_cOutputHPF[o], o, TARVEX_HPF_ELEMENT);
        v.vXover(c.m_cOutputLPF[o], o, TARVEX_LPF_ELEMENT);
        v.vAdd(c.m_cEQGain[o], o, TARVEX_OBJ_EQ_GAIN, 0, 0, {0});
        v.vGain(c.m_cGain[o], o);
        // The lock, then auto before the values it resets.
        v.vAddValue(o, TARVEX_OBJ_LIMITER, 7, 0, 0, PARAM_MULTI, c.m_cLimiter[o].m_ucLock);
        v.vAdd(c.m_cLimiter[o], o, TARVEX_OBJ_LIMITER, 0, 0, {5, 0, 1, 2, 3, 4});
      }
      break;
    default:
      break;
  }
}

LONG32 lTarvexMeterLevel(ULONG32 ulWord, bool bFirstMeter) {
  if (!bFirstMeter) return lDSPMeterLevel(ulWord, 24, 0);
  // All ones is replaced by 0.0 before scaling; taken as a number it would be the largest possible
  // level instead of silence.
  return lDSPMeterLevel(ulWord == 0xFFFFFFFF ? 0.0 : static_cast<double>(ulWord), 23, -76);
}

void vTarvexMeterValues(ULONG32 ulDeviceID, const UCHAR* puc, std::vector<CParam>& cOut) {
  // Four groups of four outputs: the second meters, then the first.
  for (ULONG32 n = 0; n < TARVEX_METER_WORDS; ++n) {
    // Word 13 lies in group 1 at place 5, which makes it the first meter of output 5; word 9, at
    // place 1 of the same group, is that output's second meter.
    const ULONG32 ulGroup = n / 8, ulInGroup = n % 8;
    const bool bFirst = ulInGroup >= 4;
    const ULONG32 o = 4 * ulGroup + ulInGroup % 4;
    cOut.push_back(CParam::cMakeGain(
        CParamRef(ulDeviceID, o, bFirst ? TARVEX_OBJ_OUTPUT_METER : TARVEX_OBJ_SECOND_METER, 0, 0, 0),
        lTarvexMeterLevel(ulXPGetULONG32(puc + 4 * n), bFirst)));
  }
}
