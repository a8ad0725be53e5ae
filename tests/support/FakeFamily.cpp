/*
 * Implements a device whose settings are a map of parameter values, and records what callers ask
 * of it so that tests can check it. A write goes into the map and, when sending online, is queued
 * as a frame; an incoming frame is decoded and posted to the main thread without touching the map.
 * The same serialiser serves the system file and the snapshots. The model and the send queue are
 * under m_cMutex, the lists of recorded calls under m_cRecordMutex, and the registration object
 * makes the factory able to build these devices.
 */
#include "support/FakeFamily.h"

#include <cstring>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/SystemSnapshot.h"
#include "Core/XPArchive.h"
#include "Core/XPAssert.h"
#include "Core/XPGraphics.h"
#include "Core/XPMACAddress.h"

namespace vantor_test {

std::atomic<LONG32> CFakeDevice::s_lLive{0};
std::atomic<ULONG32> CFakeDevice::s_ulTotalGoOffline{0};

namespace {
struct SFakeModel {
  ULONG32 ulType, ulFamily, ulInputs, ulOutputs;
};
// Rows give type, family, inputs and outputs. Both the device constructor and the factory
// registration walk this table, so a row added here reaches both.
const SFakeModel g_sModels[] = {
    {FAKE_TYPE_A, 1, 4, 8},
    {FAKE_TYPE_B, 2, 4, 8},
    {FAKE_TYPE_C, 3, 2, 2},
    {FAKE_TYPE_WALL, 4, 0, 0},
};
}  // namespace

// A type missing from the table leaves family and channel counts at 0. FAKE_TYPE_A gets 4 inputs
// and 8 outputs, so ulGetNumChannels answers 12.
CFakeDevice::CFakeDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
                         const CXPMACAddress& cMACAddress)
    : CDSPDevice(pcCore, ulDeviceType, ulDeviceID, strName, cMACAddress) {
  for (const SFakeModel& s : g_sModels) {
    if (s.ulType == ulDeviceType) {
      m_ulFamily = s.ulFamily;
      m_ulInputs = s.ulInputs;
      m_ulOutputs = s.ulOutputs;
    }
  }
  ++s_lLive;
}

namespace {
// Kept outside the device, because the list must outlive the objects whose destruction it records.
std::mutex g_cDestructorMutex;
std::vector<std::thread::id> g_cDestructorThreads;
}  // namespace

CFakeDevice::~CFakeDevice() {
  {
    std::lock_guard<std::mutex> cLock(g_cDestructorMutex);
    g_cDestructorThreads.push_back(std::this_thread::get_id());
  }
  --s_lLive;
}

std::vector<std::thread::id> CFakeDevice::cDestructorThreads() {
  std::lock_guard<std::mutex> cLock(g_cDestructorMutex);
  return g_cDestructorThreads;
}

void CFakeDevice::vClearDestructorThreads() {
  std::lock_guard<std::mutex> cLock(g_cDestructorMutex);
  g_cDestructorThreads.clear();
}

// The device ID is zeroed in the stored copy as well as left out of the key, so saved bytes do not
// depend on which device wrote them. A second write to the same reference replaces the first.
void CFakeDevice::vStore(const CParam& cParam) {
  CParam c = cParam;
  c.pcGetParamRef()->vSetDeviceID(0);
  m_cValues[cKeyNoDevice(cParam.cGetParamRef())] = c;
}

void CFakeDevice::vPutValue(const CParam& cParam) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  vStore(cParam);
}

// One routine for both directions, so the field order must match in the two branches: version,
// count, then reference, type, unsigned value, signed value and string per entry. Loading adds to
// the map without clearing it first; vRecallSnapshot empties it beforehand for that reason.
void CFakeDevice::vSerialiseModel(CXPArchive* pcArchive) {
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<ULONG32>(FAKE_RECORD_VERSION) << static_cast<ULONG32>(m_cValues.size());
    for (auto& it : m_cValues) {
      CParam& c = it.second;
      c.pcGetParamRef()->vXPSerialise(pcArchive);
      *pcArchive << c.m_ulParamType << c.m_ulValue << c.m_lValue << c.m_strValue;
    }
    return;
  }
  ULONG32 ulVersion = 0, ulCount = 0;
  *pcArchive >> ulVersion;
  // Another version fails the archive before any entry is read, which tells the caller that the
  // record was refused.
  if (pcArchive->bFailed() || ulVersion != FAKE_RECORD_VERSION) {
    pcArchive->vSetFailed();
    return;
  }
  *pcArchive >> ulCount;
  // The failure test ends the loop early when the data runs out before the count does, and the
  // check before vStore keeps a half-read entry out of the map.
  for (ULONG32 i = 0; i < ulCount && !pcArchive->bFailed(); ++i) {
    CParam c;
    c.pcGetParamRef()->vXPSerialise(pcArchive);
    *pcArchive >> c.m_ulParamType >> c.m_ulValue >> c.m_lValue >> c.m_strValue;
    if (!pcArchive->bFailed()) vStore(c);
  }
}

// The base record comes first in both directions. If reading it fails, the archive position means
// nothing for the model, so the model is left alone.
void CFakeDevice::vXPSerialise(CXPArchive* pcArchive) {
  CDevice::vXPSerialise(pcArchive);
  if (pcArchive->bFailed()) return;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  vSerialiseModel(pcArchive);
}

CDeviceSnapshotData* CFakeDevice::pcCreateSnapshotData() {
  std::string strBytes;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    CXPArchive cArchive(&strBytes);
    vSerialiseModel(&cArchive);
  }
  return new CDeviceSnapshotData(m_ulDeviceID, strBytes.data(), static_cast<LONG32>(strBytes.size()));
}

// The recall is all or nothing. The old values are set aside, the snapshot is read into an empty
// map, and a failed read swaps the old ones back, dropping whatever had been read. A failed read
// still counts as a recall; a call without data does not.
void CFakeDevice::vRecallSnapshot(CDeviceSnapshotData* pcData) {
  if (!pcData || !pcData->pucGetData()) return;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  CXPArchive cArchive(pcData->pucGetData(), static_cast<ULONG32>(pcData->lGetLength()));
  std::map<CKey, CParam> cOld;
  cOld.swap(m_cValues);
  vSerialiseModel(&cArchive);
  if (cArchive.bFailed()) m_cValues.swap(cOld);
  ++m_ulRecalls;
}

// DeviceFrames.h calls this with m_cMutex held, so the record mutex is taken inside it here. Code
// holding the record mutex must therefore not go on to take m_cMutex.
void CFakeDevice::vHandleDeviceMessage(ULONG32 ulMessageID, ULONG32, const UCHAR*) {
  std::lock_guard<std::mutex> cLock(m_cRecordMutex);
  m_cDeviceMessages.push_back(ulMessageID);
}

// A 12 by 12 square, 12 in from the right edge: a row with right 200 and top 0 gives 176 to 188
// across and 14 to 26 down.
CXPRect CFakeDevice::rcStatusLamp(const CXPRect& rcRow) {
  return CXPRect(rcRow.right - 24, rcRow.top + 14, rcRow.right - 12, rcRow.top + 26);
}

// The row height of 40 is returned even without a context, so a caller can measure without
// drawing. The front itself is 36 high, with 2 left free above and below.
ULONG32 CFakeDevice::ulDrawRackDeviceQuartzMac(XPGraphicsContextRef pcContext, CXPRect* pcRect) {
  // A plain front: a dark panel with the name and the status lamp (green
  // while connected, red otherwise), so the sidebar has something to show.
  if (pcContext && pcRect && !pcRect->bIsNull()) {
    const CXPRect rcFront(pcRect->left + 4, pcRect->top + 2, pcRect->right - 4, pcRect->top + 38);
    vFillRoundedRectColour(pcContext, rcFront, 4, CXPColour(255, 40, 44, 52));
    vStrokeRoundedRectColour(pcContext, rcFront, 4, 1, CXPColour(255, 120, 120, 130));
    vDrawStatusLEDQuartzMac(pcContext, bIsConnected() ? 1 : 0, rcStatusLamp(*pcRect));
    vDrawText(pcContext, CXPRect(rcFront.left + 8, rcFront.top, rcFront.right, rcFront.bottom), "Helvetica", 11,
              m_strName, XP_TEXT_LEFT | XP_TEXT_VCENTRE, CXPColour(255, 230, 230, 230));
  }
  return 40;
}

ULONG32 CFakeDevice::ulDrawSystemMetersQuartzMac(XPGraphicsContextRef pcContext, bool bMetersOnly,
                                                 const CXPRect& rcStrip) {
  const LONG32 lWidth = m_lStripWidth;
  // Without a context the call just measures the strip.
  if (!pcContext) return lWidth;
  const LONG32 lL = rcStrip.left, lT = rcStrip.top;
  // The height passed is 140 whatever the strip's own bottom is; the bars stop 30 short of it, at
  // 110, which agrees with rcGetSystemMetersRect.
  rcDrawSystemMetersOnlyQuartzMac(pcContext, CXPRect(lL, lT, lL + lWidth, lT + 140));
  if (!bMetersOnly) {
    vStrokeRoundedRectColour(pcContext, CXPRect(lL + 5, lT + 5, lL + lWidth - 10, lT + 130), 6, 4,
                             CXPColour(255, 0, 160, 0));
    vDrawText(pcContext, CXPRect(lL + 5, lT + 112, lL + lWidth - 5, lT + 124), "Helvetica", 9, m_strName,
              XP_TEXT_LEFT | XP_TEXT_VCENTRE, CXPColour(255, 221, 221, 221));
  }
  return lWidth;
}

// Bars are 2 wide and start 4 apart from left + 2. With 12 channels the last one covers left + 46
// to left + 48. The union of the bars is worked out without a context too.
CXPRect CFakeDevice::rcDrawSystemMetersOnlyQuartzMac(XPGraphicsContextRef pcContext, const CXPRect& rcStrip) {
  CXPRect rcAll;
  for (ULONG32 ul = 0; ul < ulGetNumChannels(); ++ul) {
    const LONG32 lX = rcStrip.left + 2 + 4 * static_cast<LONG32>(ul);
    const CXPRect rcBar(lX, rcStrip.top + 10, lX + 2, rcStrip.bottom - 30);
    if (pcContext) {
      pcContext->vSetFillColour(0.0, 0.9, 0.0, 1.0);
      pcContext->vFillRect(rcBar);
    }
    bUnionRect(rcAll, rcAll, rcBar);
  }
  return rcAll;
}

// Must cover the same area as the bars drawn above: 12 channels give a right edge of left + 48,
// where the last bar ends.
CXPRect CFakeDevice::rcGetSystemMetersRect(const CXPRect& rcStrip) {
  return CXPRect(rcStrip.left + 2, rcStrip.top + 10, rcStrip.left + 4 * static_cast<LONG32>(ulGetNumChannels()),
                 rcStrip.top + 110);
}

void CFakeDevice::vSetParameter(CParam* pcParam, bool bSend, bool bKeep) {
  XP_ASSERT(pcParam->pcGetParamRef()->ulGetDeviceID() == m_ulDeviceID);
  const bool bComms = m_pcCore->bIsCommsThread();
  {
    // Storing and queueing share one lock, so frames enter the queue in the order their values
    // entered the model.
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vStore(*pcParam);
    if (bSend && m_pcCore->bIsOnline()) {
      CCommsMessage* pcMessage = pcMakeFrame(*pcParam);
      pcMessage->vSetKeep(bKeep);
      vAddCommsMessage(pcMessage);
    }
  }
  // Taken after m_cMutex is released. The write is recorded whether or not a frame was queued,
  // with the thread kind noted on entry.
  std::lock_guard<std::mutex> cLock(m_cRecordMutex);
  m_cWrites.push_back(SFakeWrite{*pcParam, bSend, bKeep, bComms});
}

CParam CFakeDevice::cGetParameter(CParamRef cParamRef) {
  XP_ASSERT(cParamRef.ulGetDeviceID() == m_ulDeviceID);
  std::lock_guard<std::mutex> cLock(m_cMutex);
  auto it = m_cValues.find(cKeyNoDevice(cParamRef));
  // A reference that was never stored reads as a gain of 0 rather than failing.
  if (it == m_cValues.end()) return CParam::cMakeGain(cParamRef, 0);
  CParam c = it->second;
  // Stored references carry device 0, so the real ID is put back before the value leaves.
  c.pcGetParamRef()->vSetDeviceID(m_ulDeviceID);
  return c;
}

// Without an entry from vSetEnabled a parameter counts as enabled; in bParameterHidden the default
// is likewise the ordinary state, not hidden.
bool CFakeDevice::bParameterEnabled(CParamRef cParamRef) {
  auto it = m_cEnabled.find(cKeyNoDevice(cParamRef));
  return it == m_cEnabled.end() ? true : it->second;
}

bool CFakeDevice::bParameterHidden(CParamRef cParamRef) {
  auto it = m_cHidden.find(cKeyNoDevice(cParamRef));
  return it == m_cHidden.end() ? false : it->second;
}

void CFakeDevice::vAddCommsMessage(CCommsMessage* pcMessage) {
  CDevice::vAddCommsMessage(pcMessage);
  m_tLastQueued = CCommsClock::now();
  // Read after the base has queued the message, so it shows the tick as that call left it. With no
  // send timer a default time point is noted.
  m_tTickAfterQueue = m_pcSendTimer ? m_pcSendTimer->expiry() : CCommsClock::time_point();
}

void CFakeDevice::vGoOffline() {
  ++m_ulGoOffline;
  ++s_ulTotalGoOffline;
  CDevice::vGoOffline();
}

ULONG32 CFakeDevice::ulGetLinkFlags(CParamRef cParamRef) {
  auto it = m_cLinkFlags.find(cKeyNoDevice(cParamRef));
  return it == m_cLinkFlags.end() ? 1 : it->second;
}

void CFakeDevice::vStorePreset(ULONG32 ulPreset) {
  std::lock_guard<std::mutex> cLock(m_cRecordMutex);
  m_cStoredPresets.push_back(ulPreset);
}

// Object 2, parameter 5 becomes message ID 2 * 256 + 5 = 517, which bHandleChannelMessage splits
// back by division and remainder. That works while the parameter is below 256. The sub-channel is
// not carried. The caller receives a newly allocated message.
CCommsMessage* CFakeDevice::pcMakeFrame(const CParam& cParam) {
  const CParamRef& r = cParam.cGetParamRef();
  UCHAR ucValue[4];
  if (cParam.ulGetParamType() == PARAM_GAIN)
    vXPPutLONG32(ucValue, cParam.lGetValue());
  else
    vXPPutULONG32(ucValue, cParam.ulGetValue());
  CCommsMessage* pcMessage = new CCommsMessage;
  pcMessage->vInit(static_cast<LONG32>(r.ulGetChannel()), static_cast<LONG32>(r.ulGetIndex()),
                   r.ulGetObject() * 256 + r.ulGetParameter(), 4, ucValue, true);
  return pcMessage;
}

bool CFakeDevice::bHandleChannelMessage(CCommsMessage* pcMessage) {
  // Runs with m_cMutex held: decode only, and hand the value to the main thread.
  if (pcMessage->ulGetPayloadLength() < 4) return false;
  const ULONG32 ulID = pcMessage->ulGetMessageID();
  CParamRef cRef(m_ulDeviceID, static_cast<ULONG32>(pcMessage->lGetChannel()), ulID / 256, ulID % 256,
                 static_cast<ULONG32>(pcMessage->lGetSubIndex()), 0);
  auto it = m_cValues.find(cKeyNoDevice(cRef));
  CParam cParam;
  // The frame does not say what type its value has, so the type stored for the same reference
  // decides. An unknown reference is read as a signed gain. The lookup uses sub-channel 0, as
  // frames carry none.
  if (it != m_cValues.end() && it->second.ulGetParamType() != PARAM_GAIN) {
    cParam = CParam(cRef, ulXPGetULONG32(pcMessage->pchGetPayload()), it->second.ulGetParamType());
  } else {
    cParam = CParam::cMakeGain(cRef, lXPGetLONG32(pcMessage->pchGetPayload()));
  }
  m_pcCore->vPostReportedParameters({cParam});
  return true;
}

void CFakeDevice::vSynchroniseSettings(ULONG32 ulMode) {
  ++m_ulSynchronise;
  m_ulLastSyncMode = ulMode;
}

// Returns a copy made under the lock, so a test can walk it while other threads go on recording.
std::vector<SFakeWrite> CFakeDevice::cGetWrites() {
  std::lock_guard<std::mutex> cLock(m_cRecordMutex);
  return m_cWrites;
}

void CFakeDevice::vClearWrites() {
  std::lock_guard<std::mutex> cLock(m_cRecordMutex);
  m_cWrites.clear();
}

std::vector<ULONG32> CFakeDevice::cGetStoredPresets() {
  std::lock_guard<std::mutex> cLock(m_cRecordMutex);
  return m_cStoredPresets;
}

std::vector<ULONG32> CFakeDevice::cGetDeviceMessages() {
  std::lock_guard<std::mutex> cLock(m_cRecordMutex);
  return m_cDeviceMessages;
}

namespace {
std::mutex g_cRegistrationMutex;
int g_iRegistrations = 0;
}  // namespace

CFakeFamilyRegistration::CFakeFamilyRegistration() {
  std::lock_guard<std::mutex> cLock(g_cRegistrationMutex);
  // The first object registers the types and later ones just add to the count. With two alive,
  // destroying one takes the count from 2 to 1 and the types stay; the next takes it to 0 and
  // unregisters them.
  if (g_iRegistrations++ > 0) return;
  for (const SFakeModel& s : g_sModels) {
    CDeviceFactory::cInstance().vRegister(
        s.ulType, s.ulFamily,
        [](CCore* pcCore, ULONG32 ulType, ULONG32 ulID, const std::string& strName, const CXPMACAddress& cMAC) {
          return new CFakeDevice(pcCore, ulType, ulID, strName, cMAC);
        });
  }
}

CFakeFamilyRegistration::~CFakeFamilyRegistration() {
  std::lock_guard<std::mutex> cLock(g_cRegistrationMutex);
  if (--g_iRegistrations > 0) return;
  for (const SFakeModel& s : g_sModels) CDeviceFactory::cInstance().vUnregister(s.ulType);
}

}  // namespace vantor_test
