/*
 * Moves parameter references to and from an archive and builds parameter values so that each type
 * fills just the value word that belongs to it.
 */
#include "Core/Parameter.h"

#include "Core/XPArchive.h"
#include "Core/XPAssert.h"

void CParamRef::vXPSerialise(CXPArchive* pcArchive) {
  XP_ASSERT(pcArchive);
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<ULONG32>(CPARAMREF_VERSION) << m_ulDeviceID << m_ulChannel << m_ulObject << m_ulParameter
               << m_ulIndex << m_ulSubChannel;
  } else if (pcArchive->bIsLoading()) {
    if (!bXPLoadVersion(pcArchive, CPARAMREF_VERSION)) return;
    // Reading goes into a local, so a record that ends after two words cannot leave a half-changed
    // reference.
    CParamRef c;
    *pcArchive >> c.m_ulDeviceID >> c.m_ulChannel >> c.m_ulObject >> c.m_ulParameter >> c.m_ulIndex >> c.m_ulSubChannel;
    if (pcArchive->bFailed()) return;
    *this = c;
  } else {
    XP_ASSERT(false);
  }
}

CParam::CParam(const CParamRef& cParamRef, ULONG32 ulValue, ULONG32 ulParamType)
    : m_cParamRef(cParamRef), m_ulParamType(ulParamType), m_ulValue(ulValue) {
  // Gains and strings are refused because this constructor fills only m_ulValue, and their values
  // live in m_lValue and m_strValue.
  XP_ASSERT(ulParamType == PARAM_FREQ || ulParamType == PARAM_Q || ulParamType == PARAM_BOOL ||
            ulParamType == PARAM_MULTI || ulParamType == PARAM_DELAY || ulParamType == PARAM_TIME_US ||
            ulParamType == PARAM_RATIO || ulParamType == PARAM_PERCENT);
}

CParam::CParam(const CParamRef& cParamRef, const std::string& strValue)
    : m_cParamRef(cParamRef), m_ulParamType(PARAM_STRING), m_strValue(strValue) {}

CParam CParam::cMakeGain(const CParamRef& cParamRef, LONG32 lValue) {
  // Starting from the empty CParam keeps m_ulValue at 0, so equal gains compare equal.
  CParam c;
  c.m_cParamRef = cParamRef;
  c.m_ulParamType = PARAM_GAIN;
  c.m_lValue = lValue;
  return c;
}
