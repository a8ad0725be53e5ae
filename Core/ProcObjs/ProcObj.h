#pragma once
// Base of the processing objects: one per processing block of a channel.
// Each applies parameter changes, builds the message carrying its state,
// answers its parameters, packs itself into the family's device blocks and
// checks its own ranges. Units: gains 1/100 dB, frequencies 1/100 Hz, Q 1/100,
// delays and time constants in microseconds.
//
// Lock byte (where an object has one): bit 7 locks every parameter, bits 0-6
// single ones; a parameter's mask is 0x80 plus its own bit. Enabled when no
// bit of the mask is set, hidden when any is.
#include <functional>

#include "Core/CommsMessage.h"
#include "Core/Parameter.h"
#include "Core/XPTypes.h"

class CXPArchive;

// Receives the parameters a change altered besides the one set, so that the
// panels showing them redraw. The system object installs it; unset, such
// notices go nowhere.
typedef std::function<void(const CParam&)> ProcObjUpdateSink;

class CProcObj {
 public:
  CProcObj() = default;
  CProcObj(const CProcObj&) = default;
  CProcObj& operator=(const CProcObj&) = default;
  // Inline, so that freeing a settings record of a few hundred objects costs no calls.
  virtual ~CProcObj() = default;

  // Applies one change. A WHOLE_OBJECT_PARAMETER request changes nothing and
  // always yields the state request; otherwise the message carrying the
  // object's state when bSend is set, else null. The caller owns the result.
  virtual CCommsMessage* pcSetParameter(const CParam* pcParam, bool bSend) = 0;
  // The value named by the request's reference words; the empty CParam for
  // a parameter the object does not know.
  virtual CParam cGetParameter(const CParam* pcParam) const = 0;
  // Device blocks: ulLength is what the buffer holds from pucData on. Both
  // return the block size, or 0 (touching nothing) when the block does not
  // fit in ulLength. Bytes no field covers are ignored when reading and left
  // as they are when writing.
  virtual ULONG32 ulReadDeviceData(const UCHAR* pucData, ULONG32 ulLength) = 0;
  virtual ULONG32 ulWriteDeviceData(UCHAR* pucData, ULONG32 ulLength) const = 0;
  virtual void vSetDefaults() = 0;
  virtual bool bParameterEnabled(const CParamRef& cParamRef) const = 0;
  virtual bool bParameterHidden(const CParamRef& cParamRef) const = 0;
  // Range check used to reject damaged files and blocks.
  virtual bool bIsValid() const = 0;
  // Filter and dynamic-EQ objects only; others ignore it.
  virtual void vSetDefaultsAtFreq(ULONG32 ulFrequency);

  // cGetParameter for a bare reference.
  CParam cGetParameterOf(const CParamRef& cParamRef) const;

  // --- helpers shared by the objects ---
  static bool bIsWholeObjectRequest(const CParam* pcParam) {
    return pcParam->cGetParamRef().ulGetParameter() == WHOLE_OBJECT_PARAMETER;
  }
  // Channel = reference channel, sub-index = reference object, id 0xFFFFFFFF,
  // 4 zero bytes, no reply awaited, 50 ms.
  static CCommsMessage* pcMakeWholeObjectRequest(const CParam* pcParam);
  // A channel message for the object named by pcParam's reference, reply awaited.
  static CCommsMessage* pcMakeMessage(const CParam* pcParam, ULONG32 ulMessageID, const void* pPayload,
                                      ULONG32 ulPayloadLength, ULONG32 ulTimeout = COMMS_DEFAULT_TIMEOUT);
  // An answer repeating the request's reference words: unsigned value for
  // every type but PARAM_GAIN, which uses cMakeGainAnswer.
  static CParam cMakeAnswer(const CParam* pcRequest, ULONG32 ulParamType, ULONG32 ulValue);
  static CParam cMakeGainAnswer(const CParam* pcRequest, LONG32 lValue);
  static bool bLockEnabled(UCHAR ucLock, UCHAR ucMask) { return (ucLock & ucMask) == 0; }
  static bool bLockHidden(UCHAR ucLock, UCHAR ucMask) { return (ucLock & ucMask) != 0; }
  // Reads a record's version word. False (archive failed) when it is cut
  // short or is not ulExpected.
  static bool bLoadVersion(CXPArchive* pcArchive, ULONG32 ulExpected);

  // Notices of parameters altered as a side effect of a change.
  static void vNotifyParameterChanged(const CParam& cParam);
  // Installs the sink, returning the previous one (empty restores silence).
  static ProcObjUpdateSink cSetUpdateSink(ProcObjUpdateSink cSink);
};
