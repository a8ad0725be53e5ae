/*
 * Keeps a group of linked devices or channels and repeats a change made on one member on the
 * others. vUpdateParams takes the first member whose device still exists as master, asks it for
 * the parameter's link flags, and sends a re-addressed copy of the parameter to the other present
 * members unless the flags or the exclusion table rule it out. The copies go back through the core
 * with propagation off, so they start no further round. Member order matters: it decides the
 * master, and the archive record preserves it.
 */
#include "Core/LinkObject.h"

#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/XPArchive.h"
#include "Core/XPAssert.h"

namespace {

// "Link All Except": which flag excludes which object kind on which side.
enum ESide { SIDE_INPUT, SIDE_OUTPUT, SIDE_ANY };
struct SExclusion {
  ULONG32 ulFlag;
  ULONG32 ulObject;
  ESide eSide;
};
// Some object numbers occur on both sides under different flags: object 3 is held back on inputs
// by LINK_FLAG_INPUT_EQ and on outputs by LINK_FLAG_OUTPUT_EQ. Object 1 is held back whatever the
// channel.
const SExclusion kExclusions[] = {
    {LINK_FLAG_INPUT_GAINS, 0, SIDE_INPUT},        {LINK_FLAG_INPUT_COMPRESSORS, 5, SIDE_INPUT},
    {LINK_FLAG_INPUT_EQ, 3, SIDE_INPUT},           {LINK_FLAG_INPUT_DELAYS, 2, SIDE_INPUT},
    {LINK_FLAG_INPUT_DEQ, 6, SIDE_INPUT},          {LINK_FLAG_MATRIX, 1, SIDE_ANY},
    {LINK_FLAG_OUTPUT_GAINS, 0, SIDE_OUTPUT},      {LINK_FLAG_OUTPUT_LIMITERS, 4, SIDE_OUTPUT},
    {LINK_FLAG_OUTPUT_EQ, 3, SIDE_OUTPUT},         {LINK_FLAG_OUTPUT_DELAYS, 2, SIDE_OUTPUT},
    {LINK_FLAG_OUTPUT_DEQ, 6, SIDE_OUTPUT},        {LINK_FLAG_INPUT_GEQ, 11, SIDE_INPUT},
};

bool bExcluded(ULONG32 ulFlags, const CParamRef& cRef, ULONG32 ulNumInputs) {
  // Input channels are numbered first: with 4 inputs, channel 3 is an input and channel 4 counts
  // as an output.
  const bool bInput = cRef.ulGetChannel() < ulNumInputs;
  for (const SExclusion& s : kExclusions) {
    if (!(ulFlags & s.ulFlag) || s.ulObject != cRef.ulGetObject()) continue;
    // The comparison covers both sides at once: an input row matches an input channel, and an
    // output row matches when both tests are false.
    if (s.eSide == SIDE_ANY || (s.eSide == SIDE_INPUT) == bInput) return true;
  }
  return false;
}

const char* const kNotExecutedText = "This function will not be executed on linked devices";

}  // namespace

CLinkObject::CLinkObject(ULONG32 ulLinkType) : m_ulLinkType(ulLinkType), m_ulFlags(LINK_FLAG_LINK_ALL) {}

void CLinkObject::vAddMember(const CParamRef& cMember) { m_cMembers.push_back(cMember); }

void CLinkObject::vRemoveMember(ULONG32 ulIndex) {
  XP_ASSERT(ulIndex < m_cMembers.size());
  m_cMembers.erase(m_cMembers.begin() + ulIndex);
}

CParamRef CLinkObject::cGetMember(ULONG32 ulIndex) const {
  return ulIndex < m_cMembers.size() ? m_cMembers[ulIndex] : CParamRef();
}

bool CLinkObject::bIsMember(const CParamRef& cRef) const {
  for (const CParamRef& c : m_cMembers) {
    if (m_ulLinkType == LINK_TYPE_DEVICE && c.ulGetDeviceID() == cRef.ulGetDeviceID()) return true;
    if (m_ulLinkType == LINK_TYPE_CHANNEL && c.ulGetDeviceID() == cRef.ulGetDeviceID() &&
        c.ulGetChannel() == cRef.ulGetChannel())
      return true;
  }
  return false;
}

bool CLinkObject::bRemoveDevice(ULONG32 ulDeviceID) {
  const size_t ulBefore = m_cMembers.size();
  // A channel link can name one device several times, once per channel, so all matches go, not
  // just the first.
  std::erase_if(m_cMembers, [ulDeviceID](const CParamRef& c) { return c.ulGetDeviceID() == ulDeviceID; });
  return m_cMembers.size() != ulBefore;
}

std::vector<CParamRef> CLinkObject::cGetPresentMembers(CCore* pcCore) const {
  std::vector<CParamRef> cPresent;
  for (const CParamRef& c : m_cMembers)
    if (pcCore->pcFindDevice(c.ulGetDeviceID())) cPresent.push_back(c);
  return cPresent;
}

void CLinkObject::vUpdateParams(CCore* pcCore, const CParam* pcParam, std::vector<CXPRect>& cUpdateRects,
                                CBaseControlPanel* pcPanel, bool bSend, bool bKeep) {
  XP_ASSERT(pcCore && pcParam);
  if (m_ulLinkType != LINK_TYPE_DEVICE && m_ulLinkType != LINK_TYPE_CHANNEL) return;
  if (m_cMembers.empty()) return;

  // The master is the first member whose device is still in the system; a
  // member left over from a file whose device is gone must not silence the group.
  CDevice* pcMaster = nullptr;
  for (const CParamRef& c : m_cMembers)
    if ((pcMaster = pcCore->pcFindDevice(c.ulGetDeviceID())) != nullptr) break;
  if (!pcMaster) return;

  const CParamRef& cChanged = *pcParam->pcGetParamRef();
  // This count and the flags below come from the master even when another member was edited, so
  // the master's input count decides which side a channel is on.
  const ULONG32 ulNumInputs = pcMaster->ulGetNumInputChannels();
  const ULONG32 ulDeviceFlags = pcMaster->ulGetLinkFlags(cChanged);
  if (ulDeviceFlags & DEVICE_LINK_NEVER) XP_ASSERT(false);
  // The alert does not end the method; whether copies go out is still decided by the checks in the
  // loop.
  if (m_ulLinkType == LINK_TYPE_DEVICE && (ulDeviceFlags & DEVICE_LINK_NOT_EXECUTED)) {
    // Questions are asked on the main thread only; a unit's report walked on
    // the communications thread hands the alert over.
    if (pcCore->bIsCommsThread())
      pcCore->vPostToMainThread([pcCore] { pcCore->bMessageBox(kNotExecutedText, 0); });
    else
      pcCore->bMessageBox(kNotExecutedText, 0);
  }

  // A change on DEVICE_LEVEL_CHANNEL leaves this mode and is judged by DEVICE_LINK_ALLOWED instead
  // of the exclusion table.
  const bool bExceptMode =
      (m_ulFlags & LINK_FLAG_LINK_ALL_EXCEPT) && cChanged.ulGetChannel() != DEVICE_LEVEL_CHANNEL;

  // Walk a copy: a member's write may not change the group, but the list is
  // the main thread's and a copy costs nothing here.
  const std::vector<CParamRef> cMembers = m_cMembers;
  for (const CParamRef& cMember : cMembers) {
    // Skips the member the change came from. In a channel link, another channel of the same device
    // is a separate member and still receives it.
    if (cMember.ulGetDeviceID() == cChanged.ulGetDeviceID() &&
        (m_ulLinkType == LINK_TYPE_DEVICE || cMember.ulGetChannel() == cChanged.ulGetChannel()))
      continue;
    if (bExceptMode) {
      if (bExcluded(m_ulFlags, cChanged, ulNumInputs)) continue;
    } else if (!(ulDeviceFlags & DEVICE_LINK_ALLOWED)) {
      continue;
    }
    // A member whose device is gone (kept from a file) is skipped.
    if (!pcCore->pcFindDevice(cMember.ulGetDeviceID())) continue;
    // Each member gets its own copy with only the address replaced. In a channel link, a change on
    // device 1 channel 2 reaches the member at device 5 channel 0 as the same object and value
    // there; a device link keeps channel 2.
    CParam cCopy = *pcParam;
    cCopy.pcGetParamRef()->vSetDeviceID(cMember.ulGetDeviceID());
    if (m_ulLinkType == LINK_TYPE_CHANNEL) cCopy.pcGetParamRef()->vSetChannel(cMember.ulGetChannel());
    pcCore->vSetParameter(&cCopy, cUpdateRects, pcPanel, bSend, bKeep, false);
  }
}

void CLinkObject::vXPSerialise(CXPArchive* pcArchive) {
  XP_ASSERT(pcArchive);
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<ULONG32>(1) << m_ulLinkType << static_cast<ULONG32>(m_cMembers.size());
    for (CParamRef& c : m_cMembers) c.vXPSerialise(pcArchive);
    m_strName.vXPSerialise(pcArchive);
    *pcArchive << m_ulFlags;
  } else if (pcArchive->bIsLoading()) {
    ULONG32 ulType = 0, ulCount = 0;
    if (!bXPLoadVersion(pcArchive, 1)) return;
    *pcArchive >> ulType >> ulCount;
    if (pcArchive->bFailed()) return;
    m_ulLinkType = ulType;
    for (ULONG32 ul = 0; ul < ulCount; ++ul) {
      CParamRef cRef;
      cRef.vXPSerialise(pcArchive);
      // Tested after each member, so a count larger than the data ends at the first failed read.
      // Members read before that stay in the list.
      if (pcArchive->bFailed()) return;
      // Appends to whatever the list holds, so loading expects an object without members.
      m_cMembers.push_back(cRef);
    }
    m_strName.vXPSerialise(pcArchive);
    *pcArchive >> m_ulFlags;
  } else {
    XP_ASSERT(false);
  }
}
