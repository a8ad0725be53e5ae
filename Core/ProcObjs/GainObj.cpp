/*
 * Keeps the three gains, the flag bits and the lock byte of a gain block, and converts them to and
 * from messages, device blocks and archive records. pcSetParameter changes one field, but its
 * message carries the whole state, with the matrix input in front for a crosspoint. Setting,
 * reading and loading store gains unchecked; bIsValid and lLimitGain are separate steps for the
 * caller.
 */
#include "Core/ProcObjs/GainObj.h"

#include <algorithm>

#include "Core/XPArchive.h"
#include "Core/XPAssert.h"

namespace {
// Both limits are inclusive and shared by bIsValid and lLimitGain, so a limited gain passes the
// range check.
const LONG32 GAIN_MIN = -3000;
const LONG32 GAIN_MAX = 1500;
}  // namespace

void CGainObj::vSetDefaults() {
  m_lGain = 0;
  m_lSecondGain = 0;
  m_lThirdGain = 0;
  m_ucFlags = 0;
  m_ucLock = 0;
}

CCommsMessage* CGainObj::pcSetParameter(const CParam* pcParam, bool bSend) {
  if (bIsWholeObjectRequest(pcParam)) return pcMakeWholeObjectRequest(pcParam);

  const CParamRef& cRef = pcParam->cGetParamRef();
  const ULONG32 ulParameter = cRef.ulGetParameter();
  switch (ulParameter) {
    case GAINOBJ_PARAM_GAIN:
      m_lGain = pcParam->lGetValue();
      break;
    case GAINOBJ_PARAM_FLAG0:
    case GAINOBJ_PARAM_FLAG1:
    case GAINOBJ_PARAM_FLAG2: {
      XP_ASSERT(pcParam->ulGetParamType() == PARAM_BOOL);
      // The flag parameters are consecutive, so the distance from FLAG0 is the bit number: FLAG2
      // is 3 - 1 = 2, giving 0x04. cGetParameter tests the same bits by fixed masks, so
      // renumbering the parameters must keep the two in step.
      const UCHAR ucBit = static_cast<UCHAR>(1u << (ulParameter - GAINOBJ_PARAM_FLAG0));
      // Exactly 1 sets the bit; every other value clears it.
      if (pcParam->ulGetValue() == 1)
        m_ucFlags |= ucBit;
      else
        m_ucFlags &= static_cast<UCHAR>(~ucBit);
      break;
    }
    case GAINOBJ_PARAM_SECOND_GAIN:
      m_lSecondGain = pcParam->lGetValue();
      break;
    case GAINOBJ_PARAM_THIRD_GAIN:
      m_lThirdGain = pcParam->lGetValue();
      break;
    case GAINOBJ_PARAM_LOCK:
      m_ucLock = static_cast<UCHAR>(pcParam->ulGetValue());
      break;
    default:
      break;
  }
  if (!bSend) return nullptr;

  // A matrix crosspoint names its input in the index and sub-channel words.
  UCHAR aucPayload[GAINOBJ_CROSSPOINT_PAYLOAD_SIZE];
  UCHAR* puc = aucPayload;
  // One nonzero word is enough: index 0 with sub-channel 3 is a crosspoint and takes 8 + 14 = 22
  // bytes. With both words 0 the message is the plain 14 bytes.
  const bool bCrosspoint = cRef.ulGetIndex() != 0 || cRef.ulGetSubChannel() != 0;
  if (bCrosspoint) {
    vXPPutULONG32(puc, cRef.ulGetIndex());
    vXPPutULONG32(puc + 4, cRef.ulGetSubChannel());
    puc += 8;
  }
  // The message order differs from the device block: here flags and lock sit between the first and
  // second gain, at offsets 4 and 5, whereas the block puts them after all three gains, at 12 and
  // 13. The two layouts cannot share one packing routine.
  vXPPutLONG32(puc, m_lGain);
  puc[4] = m_ucFlags;
  puc[5] = m_ucLock;
  vXPPutLONG32(puc + 6, m_lSecondGain);
  vXPPutLONG32(puc + 10, m_lThirdGain);
  CCommsMessage* pcMessage =
      pcMakeMessage(pcParam, ulParameter, aucPayload, bCrosspoint ? GAINOBJ_CROSSPOINT_PAYLOAD_SIZE : GAINOBJ_PAYLOAD_SIZE);
  if (bCrosspoint) pcMessage->vSetAddressing(0, 8);  // index and input
  return pcMessage;
}

CParam CGainObj::cGetParameter(const CParam* pcParam) const {
  switch (pcParam->cGetParamRef().ulGetParameter()) {
    case GAINOBJ_PARAM_GAIN:
      return cMakeGainAnswer(pcParam, m_lGain);
    case GAINOBJ_PARAM_FLAG0:
      return cMakeAnswer(pcParam, PARAM_BOOL, (m_ucFlags & 0x01) ? 1 : 0);
    case GAINOBJ_PARAM_FLAG1:
      return cMakeAnswer(pcParam, PARAM_BOOL, (m_ucFlags & 0x02) ? 1 : 0);
    case GAINOBJ_PARAM_FLAG2:
      return cMakeAnswer(pcParam, PARAM_BOOL, (m_ucFlags & 0x04) ? 1 : 0);
    case GAINOBJ_PARAM_SECOND_GAIN:
      return cMakeGainAnswer(pcParam, m_lSecondGain);
    case GAINOBJ_PARAM_THIRD_GAIN:
      return cMakeGainAnswer(pcParam, m_lThirdGain);
    default:
      return CParam();
  }
}

// The fields take 14 of the block's 16 bytes; the last two are skipped, yet must be present for
// the length check to pass.
ULONG32 CGainObj::ulReadDeviceData(const UCHAR* pucData, ULONG32 ulLength) {
  if (!pucData || ulLength < GAINOBJ_BLOCK_SIZE) return 0;
  m_lGain = lXPGetLONG32(pucData);
  m_lSecondGain = lXPGetLONG32(pucData + 4);
  m_lThirdGain = lXPGetLONG32(pucData + 8);
  m_ucFlags = pucData[12];
  m_ucLock = pucData[13];
  return GAINOBJ_BLOCK_SIZE;
}

ULONG32 CGainObj::ulWriteDeviceData(UCHAR* pucData, ULONG32 ulLength) const {
  if (!pucData || ulLength < GAINOBJ_BLOCK_SIZE) return 0;
  vXPPutLONG32(pucData, m_lGain);
  vXPPutLONG32(pucData + 4, m_lSecondGain);
  vXPPutLONG32(pucData + 8, m_lThirdGain);
  pucData[12] = m_ucFlags;
  pucData[13] = m_ucLock;
  return GAINOBJ_BLOCK_SIZE;
}

// The mask joins bit 7 with the parameter's own bit. Lock byte 0x02 meets 0x82 but not 0x81, so it
// disables FLAG0 and leaves the gain enabled. A mask of 0 meets no lock byte, so parameters
// without a case stay enabled and visible.
UCHAR CGainObj::ucLockMask(ULONG32 ulParameter) {
  switch (ulParameter) {
    case GAINOBJ_PARAM_GAIN:
      return 0x81;
    case GAINOBJ_PARAM_FLAG0:
      return 0x82;
    case GAINOBJ_PARAM_FLAG1:
      return 0x84;
    default:
      return 0;
  }
}

bool CGainObj::bParameterEnabled(const CParamRef& cParamRef) const {
  return bLockEnabled(m_ucLock, ucLockMask(cParamRef.ulGetParameter()));
}

bool CGainObj::bParameterHidden(const CParamRef& cParamRef) const {
  return bLockHidden(m_ucLock, ucLockMask(cParamRef.ulGetParameter()));
}

bool CGainObj::bIsValid() const {
  for (LONG32 l : {m_lGain, m_lSecondGain, m_lThirdGain})
    if (l < GAIN_MIN || l > GAIN_MAX) return false;
  return m_ucFlags < 4;
}

void CGainObj::vXPSerialise(CXPArchive* pcArchive) {
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<ULONG32>(GAINOBJ_VERSION) << m_lGain << m_lSecondGain << m_lThirdGain << m_ucFlags
               << m_ucLock;
  } else if (pcArchive->bIsLoading()) {
    if (!bLoadVersion(pcArchive, GAINOBJ_VERSION)) return;
    // Reading into a temporary keeps a record that ends early from leaving this object half
    // loaded. The gains are taken as stored, so a caller that needs them in range has to ask
    // bIsValid afterwards.
    CGainObj c;
    *pcArchive >> c.m_lGain >> c.m_lSecondGain >> c.m_lThirdGain >> c.m_ucFlags >> c.m_ucLock;
    if (pcArchive->bFailed()) return;
    *this = c;
  } else {
    XP_ASSERT(false);
  }
}

// For example 2000 becomes 1500 and -4500 becomes -3000.
LONG32 CGainObj::lLimitGain(LONG32 lGain) { return std::clamp(lGain, GAIN_MIN, GAIN_MAX); }
