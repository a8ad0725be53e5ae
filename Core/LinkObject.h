#pragma once
// A link group: one edit on a member reaches the group's other members.
#include <vector>

#include "Core/Parameter.h"
#include "Core/XPRect.h"
#include "Core/XPString.h"
#include "Core/XPTypes.h"

class CXPArchive;
class CBaseControlPanel;
class CCore;

// m_ulLinkType
constexpr ULONG32 LINK_TYPE_DEVICE = 0;
constexpr ULONG32 LINK_TYPE_CHANNEL = 1;
constexpr ULONG32 LINK_TYPE_OBJECT = 2;  // stored, never matched
constexpr ULONG32 LINK_TYPE_PARAMETER = 3;  // stored, never matched

// m_ulFlags: one of the two modes, then the "Link All Except" exclusions.
constexpr ULONG32 LINK_FLAG_LINK_ALL = 0x1;
constexpr ULONG32 LINK_FLAG_LINK_ALL_EXCEPT = 0x2;
constexpr ULONG32 LINK_FLAG_INPUT_GAINS = 0x4;
constexpr ULONG32 LINK_FLAG_INPUT_COMPRESSORS = 0x8;
constexpr ULONG32 LINK_FLAG_INPUT_EQ = 0x10;
constexpr ULONG32 LINK_FLAG_INPUT_DELAYS = 0x20;
constexpr ULONG32 LINK_FLAG_INPUT_DEQ = 0x40;
constexpr ULONG32 LINK_FLAG_MATRIX = 0x80;
constexpr ULONG32 LINK_FLAG_OUTPUT_GAINS = 0x100;
constexpr ULONG32 LINK_FLAG_OUTPUT_LIMITERS = 0x200;
constexpr ULONG32 LINK_FLAG_OUTPUT_EQ = 0x400;
constexpr ULONG32 LINK_FLAG_OUTPUT_DELAYS = 0x800;
constexpr ULONG32 LINK_FLAG_OUTPUT_DEQ = 0x1000;
constexpr ULONG32 LINK_FLAG_INPUT_GEQ = 0x2000;

// What a device answers from ulGetLinkFlags for one of its parameters.
constexpr ULONG32 DEVICE_LINK_ALLOWED = 0x1;  // the change may reach linked devices
constexpr ULONG32 DEVICE_LINK_NEVER = 0x4;  // must never be answered
constexpr ULONG32 DEVICE_LINK_NOT_EXECUTED = 0x8;  // not carried out on linked devices; the user is told

class CLinkObject {
 public:
  explicit CLinkObject(ULONG32 ulLinkType);

  ULONG32 m_ulLinkType;
  std::vector<CParamRef> m_cMembers;  // the first is the master
  CXPString m_strName;
  ULONG32 m_ulFlags;

  ULONG32 ulGetLinkType() const { return m_ulLinkType; }
  ULONG32 ulGetFlags() const { return m_ulFlags; }
  void vSetFlags(ULONG32 ulFlags) { m_ulFlags = ulFlags; }
  ULONG32 ulGetNumMembers() const { return static_cast<ULONG32>(m_cMembers.size()); }

  void vAddMember(const CParamRef& cMember);
  // The index must name a member.
  void vRemoveMember(ULONG32 ulIndex);
  // A copy of the member, or the all-zero reference past the end.
  CParamRef cGetMember(ULONG32 ulIndex) const;
  // Device link: a member has the device id; channel link: device id and channel.
  bool bIsMember(const CParamRef& cRef) const;
  // Removes every member naming the device; true when any was removed.
  bool bRemoveDevice(ULONG32 ulDeviceID);

  // Members whose device is in the system, in order. A file can hold
  // members of devices that are gone; those are kept but never used.
  std::vector<CParamRef> cGetPresentMembers(CCore* pcCore) const;

  // Carries a change made on one member to the others, through
  // pcCore->vSetParameter with link propagation off.
  void vUpdateParams(CCore* pcCore, const CParam* pcParam, std::vector<CXPRect>& cUpdateRects,
                     CBaseControlPanel* pcPanel, bool bSend, bool bKeep);

  // Link record: version 1, type, count, member records, name, flags.
  void vXPSerialise(CXPArchive* pcArchive);
};
