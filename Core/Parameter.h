#pragma once
// The name of every value in the system (CParamRef) and the value itself
// (CParam). Controls, devices, link groups and the undo record all speak in
// these two types.
#include <string>

#include "Core/XPTypes.h"

class CXPArchive;

// Parameter types: which value word a CParam uses, and its unit.
enum : ULONG32 {
  PARAM_NONE = 0,     // the empty CParam
  PARAM_GAIN = 1,     // m_lValue, 1/100 dB
  PARAM_FREQ = 2,     // m_ulValue, 1/100 Hz
  PARAM_Q = 3,        // m_ulValue, Q (or bandwidth, or phase angle) in 1/100
  PARAM_BOOL = 4,     // m_ulValue, 0 off / 1 on
  PARAM_MULTI = 5,    // m_ulValue, one choice among several
  PARAM_STRING = 6,   // m_strValue
  PARAM_DELAY = 7,    // m_ulValue, microseconds
  PARAM_TIME_US = 8,  // m_ulValue, time constant in microseconds
  PARAM_RATIO = 9,    // m_ulValue, plain integer ratio
  PARAM_PERCENT = 10  // m_ulValue, percentage
};

// Special words of a reference.
enum : ULONG32 {
  CORE_DEVICE_ID = 0xFFFFFFFE,          // device word naming the system object itself
  DEVICE_LEVEL_CHANNEL = 0xFFFFFFFF,    // channel word of a parameter of the device as a whole
  WHOLE_OBJECT_PARAMETER = 0xFFFFFFFF,  // parameter word standing for the whole object
  CORE_OBJECT = 0                       // object word used for the system object
};

#define CPARAMREF_VERSION 1

// Six words naming one parameter. All zero is the empty reference.
class CParamRef {
 public:
  CParamRef() = default;
  CParamRef(ULONG32 ulDeviceID, ULONG32 ulChannel, ULONG32 ulObject, ULONG32 ulParameter, ULONG32 ulIndex = 0,
            ULONG32 ulSubChannel = 0)
      : m_ulDeviceID(ulDeviceID),
        m_ulChannel(ulChannel),
        m_ulObject(ulObject),
        m_ulParameter(ulParameter),
        m_ulIndex(ulIndex),
        m_ulSubChannel(ulSubChannel) {}

  ULONG32 ulGetDeviceID() const { return m_ulDeviceID; }
  ULONG32 ulGetChannel() const { return m_ulChannel; }
  ULONG32 ulGetObject() const { return m_ulObject; }
  ULONG32 ulGetParameter() const { return m_ulParameter; }
  ULONG32 ulGetIndex() const { return m_ulIndex; }
  ULONG32 ulGetSubChannel() const { return m_ulSubChannel; }

  void vSetDeviceID(ULONG32 ul) { m_ulDeviceID = ul; }
  void vSetChannel(ULONG32 ul) { m_ulChannel = ul; }
  void vSetObject(ULONG32 ul) { m_ulObject = ul; }
  void vSetParameter(ULONG32 ul) { m_ulParameter = ul; }
  void vSetIndex(ULONG32 ul) { m_ulIndex = ul; }
  void vSetSubChannel(ULONG32 ul) { m_ulSubChannel = ul; }

  bool bIsEmpty() const { return *this == CParamRef(); }

  // True only when all six words are equal.
  bool operator==(const CParamRef& c) const {
    return m_ulDeviceID == c.m_ulDeviceID && m_ulChannel == c.m_ulChannel && m_ulObject == c.m_ulObject &&
           m_ulParameter == c.m_ulParameter && m_ulIndex == c.m_ulIndex && m_ulSubChannel == c.m_ulSubChannel;
  }
  bool operator!=(const CParamRef& c) const { return !(*this == c); }

  // Record: version 1 then the six words. Loading another version, or a
  // record cut short, fails the archive and leaves the reference unchanged.
  void vXPSerialise(CXPArchive* pcArchive);

  ULONG32 m_ulDeviceID = 0;
  ULONG32 m_ulChannel = 0;
  ULONG32 m_ulObject = 0;
  ULONG32 m_ulParameter = 0;
  ULONG32 m_ulIndex = 0;
  ULONG32 m_ulSubChannel = 0;
};

// One value of one parameter. A plain value type with no archive record.
class CParam {
 public:
  // The empty CParam: empty reference, PARAM_NONE, both numbers 0, no text.
  CParam() = default;
  // A numeric value of PARAM_FREQ, _Q, _BOOL, _MULTI, _DELAY, _TIME_US,
  // _RATIO or _PERCENT; any other type is a programming error.
  CParam(const CParamRef& cParamRef, ULONG32 ulValue, ULONG32 ulParamType);
  // A PARAM_STRING.
  CParam(const CParamRef& cParamRef, const std::string& strValue);
  CParam(const CParamRef& cParamRef, const char* pchValue) : CParam(cParamRef, std::string(pchValue)) {}

  // A PARAM_GAIN: the gain in the signed word, the unsigned word 0.
  static CParam cMakeGain(const CParamRef& cParamRef, LONG32 lValue);

  CParamRef* pcGetParamRef() { return &m_cParamRef; }
  const CParamRef* pcGetParamRef() const { return &m_cParamRef; }
  const CParamRef& cGetParamRef() const { return m_cParamRef; }
  ULONG32 ulGetParamType() const { return m_ulParamType; }
  ULONG32 ulGetValue() const { return m_ulValue; }
  LONG32 lGetValue() const { return m_lValue; }
  const std::string& strGetValue() const { return m_strValue; }

  // For whoever builds a value field by field (a gain report, for instance).
  void vSetParamType(ULONG32 ul) { m_ulParamType = ul; }
  void vSetValue(ULONG32 ul) { m_ulValue = ul; }
  void vSetLValue(LONG32 l) { m_lValue = l; }
  void vSetStrValue(const std::string& str) { m_strValue = str; }

  bool operator==(const CParam& c) const {
    return m_cParamRef == c.m_cParamRef && m_ulParamType == c.m_ulParamType && m_ulValue == c.m_ulValue &&
           m_lValue == c.m_lValue && m_strValue == c.m_strValue;
  }
  bool operator!=(const CParam& c) const { return !(*this == c); }

  CParamRef m_cParamRef;
  ULONG32 m_ulParamType = PARAM_NONE;
  ULONG32 m_ulValue = 0;
  LONG32 m_lValue = 0;
  std::string m_strValue;
};
