// Reads and writes of the Karvo parameters. A channel reference names one
// processing object of the current settings; a device-level reference one of
// the control panel's commands, texts and switches.
//
// Locking: every change of the model or the queue takes m_cMutex for that
// step only; calls back into the system object, questions to the user and
// synchronous core messages happen with it released.
#include <cstdio>
#include <cstring>

#include "Core/Controls/ControlPlatform.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/DSPParams.h"
#include "Core/Devices/DSPTargets.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/Devices/Trelis/KarvoGlue.h"
#include "Core/ProcObjs/WrapArithmetic.h"
#include "Core/XPAssert.h"
#include "Core/XPTrace.h"

namespace {

// Link flags of device-level parameters 12 to 34 (1 repeat on linked
// devices, 8 tell the user it is not repeated, 2 neither).
const ULONG32 KARVO_LINK_FLAGS[KARVO_NUM_DEVICE_PARAMS - 12] = {10, 10, 10, 10, 2, 2, 2, 10, 10, 10, 10, 10,
                                                                10, 10, 10, 10, 10, 2,  10, 10, 2, 1, 1};

// An empty CParam is how cGetDeviceParameter answers when it has no value to give, for example a
// page button read while no panel is open.
CParam cEmpty() { return CParam(); }

CParamRef cRefOf(ULONG32 ulDevice, ULONG32 ulChannel, ULONG32 ulKind, ULONG32 ulParameter, ULONG32 ulIndex = 0,
                 ULONG32 ulSub = 0) {
  return CParamRef(ulDevice, ulChannel, ulKind, ulParameter, ulIndex, ulSub);
}

}  // namespace

// The leading :: matters: without it the name would resolve to this member again and the call
// would recurse without end.
const char* CKarvoDevice::pchRoutingModeName(ULONG32 ulMode) {
  return ::pchRoutingModeName(ulMode);
}

// --- objects and lock bits ---

CProcObj* CKarvoDevice::pcGetObject(const CParamRef& cRef) {
  // Maps a reference to its object inside m_cCurrentProcObjs, or to null when the channel, band or
  // side has no such object. It takes no lock, so callers hold m_cMutex for as long as they use
  // the pointer. The object stays owned by the settings block and must not be deleted.
  const ULONG32 c = cRef.ulGetChannel();
  if (c >= ulGetNumChannels()) return nullptr;
  const bool bInput = c < ulGetNumInputChannels();
  // For an input channel this unsigned subtraction wraps to a huge number, so o may be used as an
  // index only where bInput is false. Gains, delays and level meters are indexed by the overall
  // channel c instead.
  const ULONG32 o = c - KARVO_MAX_INPUTS;
  const ULONG32 e = cRef.ulGetIndex();
  CKarvoProcObjs& s = m_cCurrentProcObjs;
  switch (cRef.ulGetObject()) {
    case KARVO_OBJ_GAIN:
      return &s.m_cGain[c];
    case KARVO_OBJ_MATRIX:
      // A crosspoint is addressed by its output as the channel and its input as the sub-channel,
      // while the array is indexed input first. Asking for a crosspoint on an input channel gives
      // null.
      return !bInput && cRef.ulGetSubChannel() < KARVO_MAX_INPUTS ? &s.m_cMatrixGain[cRef.ulGetSubChannel()][o] : nullptr;
    case KARVO_OBJ_DELAY:
      return &s.m_cDelay[c];
    case KARVO_OBJ_FILTER:
      // The index picks a PEQ band first and then the crossover filters by their special index
      // values. Inputs have a high-pass but no low-pass, so KARVO_OUTPUT_LPF is honoured on the
      // output side alone.
      if (bInput) return e < KARVO_NUM_INPUT_PEQ ? &s.m_cInputPEQ[c][e] : e == KARVO_INPUT_HPF ? &s.m_cInputHPF[c] : nullptr;
      if (e < KARVO_NUM_OUTPUT_PEQ) return &s.m_cOutputPEQ[o][e];
      return e == KARVO_OUTPUT_HPF ? &s.m_cOutputHPF[o] : e == KARVO_OUTPUT_LPF ? &s.m_cOutputLPF[o] : nullptr;
    case KARVO_OBJ_LIMITER:
      return bInput ? nullptr : &s.m_cLimiter[o];
    case KARVO_OBJ_COMPRESSOR:
      return bInput ? &s.m_cCompressor[c] : nullptr;
    case KARVO_OBJ_DEQ:
      if (e >= KARVO_NUM_DEQ) return nullptr;
      return bInput ? &s.m_cInputDEQ[c][e] : &s.m_cOutputDEQ[o][e];
    case KARVO_OBJ_LEVEL_METER:
      return &s.m_cLevelMeter[c];
    case KARVO_OBJ_LIMITER_METER:
      return bInput ? nullptr : &s.m_cLimiterMeter[o];
    case KARVO_OBJ_DEQ_METER:
      if (e >= KARVO_NUM_DEQ) return nullptr;
      return bInput ? &s.m_cInputDEQMeter[c][e] : &s.m_cOutputDEQMeter[o][e];
    case KARVO_OBJ_COMPRESSOR_METER:
      return bInput ? &s.m_cCompressorMeter[c] : nullptr;
    default:
      return nullptr;
  }
}

bool CKarvoDevice::bGetLockBits(const CParamRef& cRef, ULONG32& ulEdit, ULONG32& ulView) const {
  return bDSPLockBits(cRef.ulGetObject(), cRef.ulGetParameter(), cRef.ulGetChannel() < KARVO_MAX_INPUTS, ulEdit,
                      ulView);
}

// Expects the caller to hold m_cMutex. Code that already holds it must use this one and not
// bIsRestricted, because std::mutex is not recursive and a second lock on the same thread would
// hang or worse.
bool CKarvoDevice::bRestrictedHeld() const { return bDSPRestricted(m_sDeviceInfo.ulLockCode); }

bool CKarvoDevice::bIsRestricted() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return bRestrictedHeld();
}

// ulBit is a bit number and not a mask: 3 tests the mask 8. It has to stay below 32 for the shift
// to be defined.
bool CKarvoDevice::bLockBitApplies(ULONG32 ulBit) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return bDSPLockOptionSet(m_sDeviceInfo.ulLockCode, m_sDeviceInfo.ulRestrictionFlags, 1u << ulBit);
}

// Reads the link data of the current settings without locking. Callers take a copy of the group
// under m_cMutex and can then walk it with the mutex released.
std::vector<ULONG32> CKarvoDevice::cLinkGroup(ULONG32 ulChannel) const {
  return cDSPLinkGroup(m_sCurrentMemoryInfo, ulChannel);
}

ULONG32 CKarvoDevice::ulGetLinkFlags(CParamRef cParamRef) {
  // Channel parameters are repeated on linked devices. For device-level ones the table starts at
  // parameter 12, so 33 reads entry 21, which is 1. The lower bound must be tested before the
  // subtraction, since 11 - 12 would wrap; numbers outside the table get 2, neither repeated nor
  // reported.
  if (cParamRef.ulGetChannel() != DEVICE_LEVEL_CHANNEL) return 1;
  const ULONG32 p = cParamRef.ulGetParameter();
  return p >= 12 && p < KARVO_NUM_DEVICE_PARAMS ? KARVO_LINK_FLAGS[p - 12] : 2;
}

// --- small operations ---

CFilterObj* CKarvoDevice::poGetPEQ(ULONG32 ulChannel, ULONG32 ulBand) {
  const bool bInput = ulChannel < KARVO_MAX_INPUTS;
  XP_ASSERT(ulChannel < KARVO_NUM_CHANNELS);
  // The crossover filters count as bands here: their index values are the highest ones accepted on
  // each side. In a build without asserts a bad band still ends as null, because pcGetObject
  // rejects it.
  XP_ASSERT(bInput ? ulBand <= KARVO_INPUT_HPF : ulBand <= KARVO_OUTPUT_LPF);
  if (ulChannel >= KARVO_NUM_CHANNELS) return nullptr;
  CProcObj* pc = pcGetObject(cRefOf(m_ulDeviceID, ulChannel, KARVO_OBJ_FILTER, 0, ulBand));
  // The downcast relies on pcGetObject returning nothing but PEQ bands and crossover filters for
  // KARVO_OBJ_FILTER. Adding another class under that kind would break it.
  return static_cast<CFilterObj*>(pc);
}

CDEQObj* CKarvoDevice::poGetDEQ(ULONG32 ulChannel, ULONG32 ulBand) {
  XP_ASSERT(ulBand < KARVO_NUM_DEQ);
  if (ulBand >= KARVO_NUM_DEQ || ulChannel >= KARVO_NUM_CHANNELS) return nullptr;
  return ulChannel < KARVO_MAX_INPUTS ? &m_cCurrentProcObjs.m_cInputDEQ[ulChannel][ulBand]
                                      : &m_cCurrentProcObjs.m_cOutputDEQ[ulChannel - KARVO_MAX_INPUTS][ulBand];
}

LONG32 CKarvoDevice::lGetCompressorThresholdCeiling() const { return m_ulDeviceType == 216 ? 1000 : 2200; }
LONG32 CKarvoDevice::lGetDEQThresholdCeiling() const { return m_ulDeviceType == 216 ? 1000 : 2200; }
// The amplifier test comes first, so an amplifier gets 1400 whatever its type number.
// cGetParameter measures the limiter headroom against this ceiling, so a change here shifts that
// reading too.
LONG32 CKarvoDevice::lGetLimiterThresholdCeiling() const {
  if (bIsAmplifierDevice()) return 1400;
  return m_ulDeviceType == 216 ? 1000 : 2200;
}

// Reads the current memory info and queues a message without locking, so it is called with
// m_cMutex held, as vSetChannelName and the crosspoint branch of vSetChannelParameter do.
void CKarvoDevice::vSendChannelNamesAndLinks() {
  vQueueChannelNamesAndLinks(m_sCurrentMemoryInfo, m_pvExternalLink ? 500 : 50);
}

void CKarvoDevice::vSendWallPanelGains() {
  UCHAR auc[DSP_WALL_PANEL_GAINS_SIZE];
  {
    // The gains are copied into a local buffer under the mutex and sent after it is released, so
    // the core is not called with the lock held. Callers must therefore not hold m_cMutex
    // themselves.
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vDSPWallPanelGains(m_ulDeviceType, m_cMACAddress, m_cCurrentProcObjs, auc);
  }
  m_pcCore->vSendControlPanelGains(sizeof(auc), auc);
}

// --- panel state ---

void CKarvoDevice::vRedrawPanelAllNow() {
  // This is a synchronous message, so it must be called with m_cMutex released: the panel reads
  // parameters while it redraws, and those reads take the mutex. Without a panel it does nothing.
  if (m_pcControlPanel) m_pcCore->vSendUIMessage(CORE_MSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
}

void CKarvoDevice::vShowPanelPage(ULONG32 ulPage) {
  if (!m_pcControlPanel) return;
  // The page is recorded before the panel switches, so a page button that reads its state during
  // the switch already finds the new page. Passing the current page again is the way callers
  // refresh it.
  m_ulPanelPage = ulPage;
  m_pcControlPanel->vShowDevicePage(ulPage);
}

void CKarvoDevice::vRecomputePanelGraphs(ULONG32 ulGraphs) {
  if (m_pcControlPanel) m_pcControlPanel->vRecomputeGraphs(ulGraphs);
}

// Waits for the user's answer, so it must not be called with m_cMutex held; other threads would be
// blocked until the box is closed.
bool CKarvoDevice::bAsk(const std::string& strQuestion) { return m_pcCore->bMessageBox(strQuestion, 1); }

// --- channel parameters ---

ULONG32 CKarvoDevice::ulTrackedFrequency(ULONG32 ulChannel, const CParam* pcNew) {
  const CParamRef cBypass(m_ulDeviceID, ulChannel, KARVO_OBJ_FILTER, FILTEROBJ_PARAM_BYPASS, KARVO_OUTPUT_HPF);
  const CParamRef cFreq(m_ulDeviceID, ulChannel, KARVO_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, KARVO_OUTPUT_HPF);
  ULONG32 ulBypass = cGetParameter(cBypass).ulGetValue();
  ULONG32 ulFreq = cGetParameter(cFreq).ulGetValue();
  if (pcNew && pcNew->cGetParamRef().ulGetParameter() == FILTEROBJ_PARAM_BYPASS) ulBypass = pcNew->ulGetValue();
  if (pcNew && pcNew->cGetParamRef().ulGetParameter() == FILTEROBJ_PARAM_FREQ) ulFreq = pcNew->ulGetValue();
  return ulBypass == 1 ? 0 : ulFreq;
}

// Applies one edit to the model and, if bSend is set and the core is online, queues it for the
// unit. Model and queue change together under one lock; panel refreshes, the limiter's tracking
// and the wall panel gains follow after it is released. pcParam stays the caller's.
void CKarvoDevice::vSetChannelParameter(CParam* pcParam, bool bSend, bool bKeep) {
  const CParamRef cRef = pcParam->cGetParamRef();
  const ULONG32 c = cRef.ulGetChannel();
  const ULONG32 k = cRef.ulGetObject();
  const ULONG32 p = cRef.ulGetParameter();
  if (c >= ulGetNumChannels()) return;
  const bool bInput = c < ulGetNumInputChannels();

  // Meters: the addressed object only.
  if (k >= KARVO_OBJ_LEVEL_METER && k <= KARVO_OBJ_COMPRESSOR_METER) {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // A meter value is taken into the model and not sent, so the message that pcSetParameter may
    // return is deleted at once. Deleting null is harmless.
    if (CProcObj* pcObject = pcGetObject(cRef)) delete pcObject->pcSetParameter(pcParam, true);
    return;
  }
  // This test depends on the numbering of the kinds: one numbered above KARVO_OBJ_DEQ_METER is
  // dropped here, so a new editable kind needs a lower number or a change to this line.
  if (k > KARVO_OBJ_DEQ_METER) return;

  // A limiter that starts tracking takes its group's high-pass first.
  if (k == KARVO_OBJ_LIMITER && p == LIMITEROBJ_PARAM_AUTO && pcParam->ulGetValue() == 1 && !bInput) {
    // Read before the lock below is taken, because ulTrackedFrequency locks the mutex itself. The
    // whole link group receives the high-pass frequency of the edited channel, not each output its
    // own.
    const ULONG32 ulTracked = ulTrackedFrequency(c, nullptr);
    std::vector<ULONG32> cGroup;
    {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      cGroup = cLinkGroup(c);
    }
    for (ULONG32 j : cGroup) {
      CParam cTrack(cRefOf(m_ulDeviceID, j, KARVO_OBJ_LIMITER, LIMITEROBJ_PARAM_ATTACK_FROM_FREQ), ulTracked, PARAM_FREQ);
      std::vector<CXPRect> cRects;
      // Goes through the core so that panels follow, hence the copied group and the released
      // mutex. The parameter written is not LIMITEROBJ_PARAM_AUTO, so the write does not start
      // this branch again.
      m_pcCore->vSetParameter(&cTrack, cRects, nullptr, false, false, true);
    }
  }

  // Declared outside the locked block because a message that is not queued is freed after the lock
  // is released.
  CCommsMessage* pcMessage = nullptr;
  std::vector<CParam> cLinkedCopies;
  bool bRefused = false;
  bool bModeDropped = false;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    ULONG32 ulEdit = 0, ulView = 0;
    const bool bHasBits = bGetLockBits(cRef, ulEdit, ulView);
    // Either lock bit is enough to refuse an edit: with edit bit 2 and view bit 5 the mask is 0x04
    // | 0x20 = 0x24. A parameter without lock bits gets mask 0 and is not refused.
    const ULONG32 ulLockMask = bHasBits ? (1u << ulEdit) | (1u << ulView) : 0;
    // The restriction applies to edits that are to be sent. Values stored with bSend false, such
    // as the tracking writes above, pass even on a restricted unit.
    bRefused = bSend && bRestrictedHeld() && (m_sDeviceInfo.ulRestrictionFlags & ulLockMask) != 0;
    if (k == KARVO_OBJ_MATRIX) {
      if (!bRefused) {
        // A crosspoint of its own leaves the crossover modes, unless the
        // routing wizard is setting the mode's crosspoints.
        if (m_sCurrentMemoryInfo.ucRoutingMode >= ROUTING_MODE_1X8_XOVER && !m_bRoutingWizardOpen) {
          m_sCurrentMemoryInfo.ucRoutingMode = ROUTING_MODE_FREE_ROUTING;
          // The routing mode is part of the memory info that goes out with names and links, so
          // this tells the unit that the mode changed. The helper expects the mutex to be held, as
          // it is here.
          vSendChannelNamesAndLinks();
          bModeDropped = true;
        }
        // A crosspoint edit touches the addressed crosspoint alone, whereas the other kinds are
        // spread over the channel's link group.
        if (CProcObj* pcObject = pcGetObject(cRef)) pcMessage = pcObject->pcSetParameter(pcParam, true);
      }
    } else if (!bRefused) {
      // The lambda looks up objects while the mutex is still held, which pcGetObject needs. The
      // copies made for linked channels are collected so that their controls can be refreshed once
      // the lock is gone.
      pcMessage = pcDSPSpreadEdit(pcParam, cLinkGroup(c), [this](const CParamRef& r) { return pcGetObject(r); },
                                  cLinkedCopies);
    }
    if (pcMessage && bSend && m_pcCore->bIsOnline()) {
      if (bKeep) pcMessage->vSetKeep(true);
      vAddCommsMessage(pcMessage);
      // The queue now owns the message. Clearing the pointer keeps the delete after the block from
      // freeing something still waiting to be sent.
      pcMessage = nullptr;
    }
  }
  // Frees a message that was built but not queued, which happens when bSend is false or the core
  // is offline. In the other cases the pointer is null.
  delete pcMessage;

  for (CParam& cCopy : cLinkedCopies) {
    std::vector<CXPRect> cRects;
    m_pcCore->vUpdatePanelsForParameter(&cCopy, cRects, nullptr);
  }
  if (bModeDropped && m_pcControlPanel) {
    // Shows the same page again so that controls depending on the routing mode pick up Free
    // Routing. The redraw is posted rather than sent, so it does not run inside this edit.
    vShowPanelPage(m_ulPanelPage);
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
  }
  // The limiter follows a high-pass it tracks.
  if (!bRefused && k == KARVO_OBJ_FILTER && !bInput && cRef.ulGetIndex() == KARVO_OUTPUT_HPF &&
      (p == FILTEROBJ_PARAM_FREQ || p == FILTEROBJ_PARAM_BYPASS)) {
    const CParamRef cAuto(m_ulDeviceID, c, KARVO_OBJ_LIMITER, LIMITEROBJ_PARAM_AUTO);
    // An output whose limiter does not track keeps its attack setting. While it tracks, bypassing
    // the high-pass sets the tracked frequency to 0 and enabling it again brings the filter's
    // frequency back.
    if (cGetParameter(cAuto).ulGetValue() == 1) {
      CParam cTrack(cRefOf(m_ulDeviceID, c, KARVO_OBJ_LIMITER, LIMITEROBJ_PARAM_ATTACK_FROM_FREQ),
                    ulTrackedFrequency(c, pcParam), PARAM_FREQ);
      std::vector<CXPRect> cRects;
      // bSend is passed on, so the limiter's new value goes to the unit just when the filter edit
      // was meant to. The write addresses a limiter, not a filter, and so cannot trigger this step
      // again.
      m_pcCore->vSetParameter(&cTrack, cRects, nullptr, bSend, false, true);
    }
  }
  // Parameter 0 of a gain or crosspoint is the value the wall panels depend on. The helper locks
  // the mutex itself and therefore has to run out here.
  if (!bRefused && bSend && p == 0 && (k == KARVO_OBJ_GAIN || k == KARVO_OBJ_MATRIX)) vSendWallPanelGains();
  // Muting a channel does not count as a change to the recalled preset, and neither do values that
  // arrive while the settings are being received; otherwise connecting to a unit would mark its
  // preset as modified.
  const bool bMute = k == KARVO_OBJ_GAIN && p == GAINOBJ_PARAM_FLAG0;
  bool bReceiving;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    bReceiving = m_bReceivingSettings;
  }
  if (c < KARVO_NUM_CHANNELS && !bMute && !bReceiving) vSetPresetModified(true);
}

void CKarvoDevice::vSetParameter(CParam* pcParam, bool bSend, bool bKeep) {
  XP_ASSERT(pcParam->cGetParamRef().ulGetDeviceID() == m_ulDeviceID);
  if (pcParam->cGetParamRef().ulGetChannel() == DEVICE_LEVEL_CHANNEL)
    vSetDeviceParameter(pcParam, bSend, bKeep);
  else
    vSetChannelParameter(pcParam, bSend, bKeep);
}

// Takes m_cMutex itself, so it must not be called by code that already holds it. A reference that
// matches no object gives an empty CParam.
CParam CKarvoDevice::cGetParameter(CParamRef cParamRef) {
  XP_ASSERT(cParamRef.ulGetDeviceID() == m_ulDeviceID);
  if (cParamRef.ulGetChannel() == DEVICE_LEVEL_CHANNEL) return cGetDeviceParameter(cParamRef);
  const ULONG32 ulKind = cParamRef.ulGetObject();
  const ULONG32 c = cParamRef.ulGetChannel();
  // The level meter's second reading is the limiter's headroom.
  if (ulKind == KARVO_OBJ_LEVEL_METER && cParamRef.ulGetParameter() == 1) {
    // Inputs have no limiter and so read 0. For outputs the reading is the threshold minus the
    // ceiling of this device type: a threshold of 1800 under a ceiling of 2200 gives -400. It
    // comes from the settings and not from a measurement, which is why it precedes the offline
    // test.
    if (c < KARVO_MAX_INPUTS || c >= KARVO_NUM_CHANNELS) return CParam::cMakeGain(cParamRef, 0);
    std::lock_guard<std::mutex> cLock(m_cMutex);
    return CParam::cMakeGain(cParamRef, lWrapSub(m_cCurrentProcObjs.m_cLimiter[c - KARVO_MAX_INPUTS].m_lThreshold,
                                                     lGetLimiterThresholdCeiling()));
  }
  // Meters of a unit that is not connected show no signal.
  LONG32 lOffline = 0;
  if (!m_bConnected && bDSPOfflineMeter(ulKind, lOffline)) return CParam::cMakeGain(cParamRef, lOffline);
  std::lock_guard<std::mutex> cLock(m_cMutex);
  CProcObj* pcObject = pcGetObject(cParamRef);
  return pcObject ? pcObject->cGetParameterOf(cParamRef) : CParam();
}

bool CKarvoDevice::bParameterEnabled(CParamRef cRef) {
  XP_ASSERT(cRef.ulGetDeviceID() == m_ulDeviceID);
  std::lock_guard<std::mutex> cLock(m_cMutex);
  const bool bRestricted = bRestrictedHeld();
  const ULONG32 ulFlags = m_sDeviceInfo.ulRestrictionFlags;
  if (cRef.ulGetChannel() == DEVICE_LEVEL_CHANNEL) {
    // Among the device-level parameters the two EQ buttons can be disabled by a lock; the others
    // are reported as enabled.
    const ULONG32 p = cRef.ulGetParameter();
    // The strips' EQ buttons follow the output EQ's lock on either side.
    if (p == KARVO_PARAM_EQ_BYPASS || p == KARVO_PARAM_FORCE_FLAT)
      return !(bRestricted && (ulFlags & (1u << KARVO_LOCK_EDIT_OUTPUT_EQ)));
    return true;
  }
  CProcObj* pcObject = pcGetObject(cRef);
  if (!pcObject) return false;
  ULONG32 ulEdit = 0, ulView = 0;
  // The lock is checked before the object is asked, so a locked parameter is disabled even if the
  // object would allow it. Only the edit bit counts here: edit bit 3 tests 0x08.
  if (bRestricted && bGetLockBits(cRef, ulEdit, ulView) && (ulFlags & (1u << ulEdit))) return false;
  return pcObject->bParameterEnabled(cRef);
}

bool CKarvoDevice::bParameterHidden(CParamRef cRef) {
  XP_ASSERT(cRef.ulGetDeviceID() == m_ulDeviceID);
  if (cRef.ulGetChannel() == DEVICE_LEVEL_CHANNEL) return false;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  CProcObj* pcObject = pcGetObject(cRef);
  // A reference without an object counts as not hidden, though bParameterEnabled reports the same
  // reference as disabled.
  return pcObject ? pcObject->bParameterHidden(cRef) : false;
}

// --- device-level parameters ---

CParam CKarvoDevice::cGetDeviceParameter(const CParamRef& cRef) {
  const ULONG32 p = cRef.ulGetParameter();
  const ULONG32 e = cRef.ulGetIndex();
  auto cBool = [&cRef](bool b) { return cDSPBool(cRef, b); };
  // The first parameters double as page numbers, so a page button is on when its parameter number
  // equals m_ulPanelPage. Renumbering either breaks both this test and vSetDeviceParameter, which
  // passes the number to vShowPanelPage.
  if (p <= KARVO_PARAM_PAGE_MONITOR) {
    if (!m_pcControlPanel) return cEmpty();
    return cBool(m_ulPanelPage == p);
  }
  // Held for the whole switch. A case added here must not call cGetParameter or anything else that
  // takes m_cMutex.
  std::lock_guard<std::mutex> cLock(m_cMutex);
  switch (p) {
    case KARVO_PARAM_CHANNEL_SELECT: {
      if (!m_pcControlPanel) return cEmpty();
      // Lights the button of every channel linked with the active one, so a link group shows as
      // selected together.
      return cBool(bDSPLinkedWith(m_sCurrentMemoryInfo, cRef.ulGetObject(), m_ulActiveChannel));
    }
    case KARVO_PARAM_DEVICE_NAME:
      return CParam(cRef, m_strName);
    case KARVO_PARAM_VIEW_ROUTING:
    case KARVO_PARAM_VIEW_LIMITERS:
      if (!m_pcControlPanel) return cEmpty();
      return cBool(m_ulPanelPage == 0 &&
                   m_ulPanelView == (p == KARVO_PARAM_VIEW_ROUTING ? KARVO_VIEW_MATRIX : KARVO_VIEW_LIMITERS));
    case KARVO_PARAM_FIRMWARE:
      // A push button has no state of its own, so it reads as off; KARVO_PARAM_FORCE_FLAT below
      // does the same.
      return cBool(false);
    case KARVO_PARAM_PRESET_LIST:
      // The list uses one parameter for two things: this special index holds the selected slot and
      // the others are the slots' entries. It is tested before the range check so that it need not
      // be a valid slot number.
      if (e == KARVO_PRESET_LIST_SELECTION) return CParam(cRef, m_ulSelectedPreset, PARAM_MULTI);
      if (e >= KARVO_NUM_SAVED_PRESETS) return cEmpty();
      return cDSPPresetListEntry(cRef, m_sPresetMemoryInfo[e], m_ucPresetUsed[e] == 1);
    case KARVO_PARAM_RECALL_FLAG: {
      // The flags of an unused slot are not looked at; its boxes read as unticked.
      if (e >= KARVO_NUM_SAVED_PRESETS || m_ucPresetUsed[e] != 1) return cBool(false);
      return cBool(bDSPRecallOption(m_sPresetMemoryInfo[e].ulRecallFlags, cRef.ulGetSubChannel()));
    }
    case KARVO_PARAM_CHANNEL_NAME: {
      const ULONG32 ulOf = cRef.ulGetObject();
      if (ulOf >= KARVO_NUM_CHANNELS) return CParam(cRef, std::string());
      return CParam(cRef, strKarvoName(m_sCurrentMemoryInfo.ucChannelNames[ulOf], KARVO_CHANNEL_NAME_SIZE));
    }
    case KARVO_PARAM_ROUTING_TEXT: {
      const ULONG32 ulMode = m_sCurrentMemoryInfo.ucRoutingMode;
      // A damaged byte names no mode.
      return CParam(cRef, std::string("Routing Mode : ") + pchRoutingModeName(ulMode));
    }
    case KARVO_PARAM_INPUT_SOURCE:
      // Each input has one bit in the setup byte: with 0x05, inputs 0 and 2 read 1 and input 1
      // reads 0. An index past the byte reads 0.
      return CParam(cRef, e < 8 ? (m_sDeviceInfo.ucAESSetup >> e) & 1u : 0u, PARAM_MULTI);
    case KARVO_PARAM_LINK_TEXT: {
      return CParam(cRef, strDSPLinkedNames(m_sCurrentMemoryInfo, cRef.ulGetObject()));
    }
    case KARVO_PARAM_CURRENT_PRESET_TEXT: {
      return CParam(cRef, strDSPCurrentPresetName(m_sDeviceInfo.ucCurrentPreset, m_sPresetMemoryInfo,
                                                  KARVO_MAX_NUM_PRESETS));
    }
    case KARVO_PARAM_GLOBAL_EQ:
      if (!m_pcControlPanel) return cEmpty();
      return cBool(m_bPEQGraphMode);
    case KARVO_PARAM_EQ_BYPASS:
      return cBool(e < KARVO_NUM_CHANNELS && m_bEQBypassed[e]);
    case KARVO_PARAM_FORCE_FLAT:
      return cBool(false);
    default:
      return cEmpty();
  }
}

// Runs the panel's commands and stores its texts and switches. For most commands the act of
// setting counts and the value is ignored. No lock is held on entry, since several cases put
// questions to the user; each case or the function it calls locks for its own step.
void CKarvoDevice::vSetDeviceParameter(CParam* pcParam, bool bSend, bool /*bKeep*/) {
  const CParamRef cRef = pcParam->cGetParamRef();
  const ULONG32 p = cRef.ulGetParameter();
  const ULONG32 e = cRef.ulGetIndex();
  // Takes and releases the mutex by itself, so the answer can be used in front of a question to
  // the user. The range is checked before the slot number is used as an index.
  auto bSelectedUsed = [this]() {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    return m_ulSelectedPreset < KARVO_MAX_NUM_PRESETS && m_ucPresetUsed[m_ulSelectedPreset] == 1;
  };
  switch (p) {
    case KARVO_PARAM_PAGE_MAIN:
    case KARVO_PARAM_PAGE_EQ:
    case KARVO_PARAM_PAGE_DEQ:
    case KARVO_PARAM_PAGE_PRESETS:
    case KARVO_PARAM_PAGE_SYSTEM:
    case KARVO_PARAM_PAGE_MONITOR:
      if (!m_pcControlPanel) return;
      // Index 1 marks a request to open the EQ page for a given channel, carried in the
      // sub-channel. The active channel has to be set before the page is shown, so that it opens
      // on that channel.
      if (p == KARVO_PARAM_PAGE_EQ && e == 1) m_ulActiveChannel = cRef.ulGetSubChannel();
      vShowPanelPage(p);
      vRedrawPanelAllNow();
      return;
    case KARVO_PARAM_CHANNEL_SELECT:
      if (!m_pcControlPanel) return;
      XP_ASSERT(cRef.ulGetObject() < KARVO_NUM_CHANNELS);
      if (cRef.ulGetObject() >= KARVO_NUM_CHANNELS) return;
      m_ulActiveChannel = cRef.ulGetObject();
      vShowPanelPage(m_ulPanelPage);
      vRedrawPanelAllNow();
      return;
    case KARVO_PARAM_DEVICE_NAME:
      vSetDeviceName(pcParam->strGetValue());
      return;
    case KARVO_PARAM_VIEW_ROUTING:
    case KARVO_PARAM_VIEW_LIMITERS:
      if (!m_pcControlPanel) return;
      m_ulPanelView = p == KARVO_PARAM_VIEW_ROUTING ? KARVO_VIEW_MATRIX : KARVO_VIEW_LIMITERS;
      vShowPanelPage(0);
      vRedrawPanelAllNow();
      return;
    case KARVO_PARAM_FIRMWARE:
      vRunFirmwareButton();
      return;
    case KARVO_PARAM_IDENTIFY: {
      const ULONG32 ulZero = 0;
      std::lock_guard<std::mutex> cLock(m_cMutex);
      vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, FLASH_ID, &ulZero, 4, KARVO_PRESET_TIMEOUT_MS, false);
      return;
    }
    case KARVO_PARAM_STORE:
      // The question is asked for a used slot alone; storing into an empty one goes ahead at once.
      if (bSelectedUsed() && !bAsk("This will overwrite the currently stored preset. Continue?")) return;
      vStoreSelectedPreset();
      return;
    case KARVO_PARAM_RECALL:
      vRecallSelectedPreset();
      return;
    case KARVO_PARAM_DELETE:
      if (!bSelectedUsed()) return;
      if (bAsk("This will permanently delete the currently selected preset. Continue?")) vDeleteSelectedPreset();
      return;
    case KARVO_PARAM_RENAME:
      if (m_pcControlPanel && bSelectedUsed()) m_pcControlPanel->vStartPresetRename();
      return;
    case KARVO_PARAM_PRESET_NAME:
      vSetPresetName(e, pcParam->strGetValue());
      return;
    case KARVO_PARAM_PRESET_LIST:
      if (e != KARVO_PRESET_LIST_SELECTION) return;
      XP_ASSERT(pcParam->ulGetParamType() == PARAM_MULTI);
      if (pcParam->ulGetParamType() != PARAM_MULTI) return;
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        // A number outside the saved slots leaves the previous selection as it was.
        if (pcParam->ulGetValue() < KARVO_NUM_SAVED_PRESETS) m_ulSelectedPreset = pcParam->ulGetValue();
      }
      return;
    case KARVO_PARAM_RECALL_FLAG:
      vSetRecallFlag(e, cRef.ulGetSubChannel(), pcParam->ulGetValue() != 0);
      return;
    case KARVO_PARAM_SAMPLE_RATE:
      if (bAsk("This will halt the device and it will need rebooting for the sample rate change to take effect. "
               "Continue?"))
        vToggleSampleRate();
      return;
    case KARVO_PARAM_CHANNEL_NAME:
      vSetChannelName(cRef.ulGetObject(), pcParam->strGetValue());
      return;
    case KARVO_PARAM_ROUTING_WIZARD:
      vShowRoutingWizard();
      return;
    case KARVO_PARAM_ROUTING_TEXT:
    case KARVO_PARAM_LINK_TEXT:
    case KARVO_PARAM_CURRENT_PRESET_TEXT:
      XP_ASSERT(!"a text of the panel has no setter");
      return;
    case KARVO_PARAM_OPEN_PRESET:
      KarvoGlue::vOpenPresetFile(this);
      return;
    case KARVO_PARAM_SAVE_PRESET:
      // Holding Shift turns the normal save into saving a locked preset.
      if (bIsShiftKeyDown())
        KarvoGlue::vSaveLockedPreset(this);
      else
        KarvoGlue::bGetSavePresetPath(this);
      return;
    case KARVO_PARAM_RESET_SETTINGS:
      if (bAsk("This will reset the current settings and mute the device. Continue?")) vResetCurrentSettings();
      return;
    case KARVO_PARAM_INPUT_SOURCE: {
      if (e >= 6) return;
      std::lock_guard<std::mutex> cLock(m_cMutex);
      // Changes one input's bit and leaves the rest: with 0x01, switching input 2 on gives 0x05,
      // and switching input 0 off after that gives 0x04. The whole setup goes to the unit, widened
      // to a 32-bit word.
      if (pcParam->ulGetValue() != 0)
        m_sDeviceInfo.ucAESSetup |= static_cast<UCHAR>(1u << e);
      else
        m_sDeviceInfo.ucAESSetup &= static_cast<UCHAR>(~(1u << e));
      const ULONG32 ulSetup = m_sDeviceInfo.ucAESSetup;
      vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_AES_SETUP, &ulSetup, 4, KARVO_PRESET_TIMEOUT_MS, false);
      return;
    }
    case KARVO_PARAM_SAVE_LIBRARY:
      KarvoGlue::bGetSaveLibraryPath(this);
      return;
    case KARVO_PARAM_OPEN_LIBRARY:
      KarvoGlue::vOpenLibraryFile(this);
      return;
    case KARVO_PARAM_LOCK:
      vRunLockFlow();
      return;
    case KARVO_PARAM_GLOBAL_EQ:
      if (!m_pcControlPanel) return;
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        // The button flips the mode whatever value it carries. The panel is told after the lock is
        // released.
        m_bPEQGraphMode = !m_bPEQGraphMode;
      }
      m_pcControlPanel->vSetGlobalEQShown(m_bPEQGraphMode);
      vRedrawPanelAllNow();
      return;
    case KARVO_PARAM_EQ_BYPASS:
      vToggleEQBypass(e);
      return;
    case KARVO_PARAM_FORCE_FLAT:
      if (bAsk("This will reset all PEQ to default settings. Are you sure you want to continue?")) vResetPEQ();
      return;
    default:
      (void)bSend;
      return;
  }
}

// --- the device-level operations ---

void CKarvoDevice::vSetDeviceName(const std::string& strText) {
  // Cut to one less than the field size, which leaves room for the terminating zero.
  const std::string strName = strText.substr(0, KARVO_DEVICE_NAME_SIZE - 1);
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_strName = strName;
    vSendDeviceName();
  }
  vPostDeviceRenamed(m_pcControlPanel);
}

void CKarvoDevice::vSetChannelName(ULONG32 ulChannel, const std::string& strName) {
  XP_ASSERT(ulChannel < KARVO_NUM_CHANNELS);
  if (ulChannel >= KARVO_NUM_CHANNELS) return;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // The name is stored and queued under one lock, so the message carries the name just written.
  vKarvoPutName(m_sCurrentMemoryInfo.ucChannelNames[ulChannel], KARVO_CHANNEL_NAME_SIZE, strName);
  vSendChannelNamesAndLinks();
}

void CKarvoDevice::vSetPresetName(ULONG32 ulPreset, const std::string& strName) {
  // The slot is the one the rename began on (the editor's element), which
  // the selection may have left since.
  if (ulPreset >= KARVO_NUM_SAVED_PRESETS) return;
  bool bCurrent;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // The result tells whether the renamed slot is the current preset. If it is, the panel's
    // current-preset text shows the old name and has to be refreshed, which is done once the mutex
    // is free.
    bCurrent = bRenamePresetSlot(m_sPresetMemoryInfo[ulPreset], ulPreset, m_sDeviceInfo.ucCurrentPreset, strName,
                                 KARVO_PRESET_TIMEOUT_MS);
  }
  if (m_pcControlPanel && bCurrent) vUpdatePanelsForDeviceParameter(KARVO_PARAM_CURRENT_PRESET_TEXT);
}

void CKarvoDevice::vSetRecallFlag(ULONG32 ulPreset, ULONG32 ulFlag, bool bTicked) {
  if (ulPreset >= KARVO_NUM_SAVED_PRESETS) return;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // A tick on an unused slot changes nothing, but the flags of all saved slots are still sent
  // below, each as eight bytes: the slot number and then its flags.
  if (m_ucPresetUsed[ulPreset] == 1) vDSPSetRecallOption(m_sPresetMemoryInfo[ulPreset].ulRecallFlags, ulFlag, bTicked);
  for (ULONG32 n = 0; n < KARVO_NUM_SAVED_PRESETS; ++n) {
    UCHAR auc[8];
    vXPPutULONG32(auc, n);
    vXPPutULONG32(auc + 4, m_sPresetMemoryInfo[n].ulRecallFlags);
    // Thirty different slots: none may replace another in the queue.
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_PRESET_RECALL_FLAGS, auc, sizeof(auc), KARVO_PRESET_TIMEOUT_MS,
                  true);
  }
}

// Bypasses all PEQ bands of a channel and its link group, or puts them back. m_ulEQBypassMask
// remembers which bands this toggle switched off: if band 1 of bands 0 to 2 was already bypassed,
// the mask becomes 0b101, and switching back enables 0 and 2 while band 1 stays bypassed.
void CKarvoDevice::vToggleEQBypass(ULONG32 ulChannel) {
  if (ulChannel >= ulGetNumChannels()) return;
  std::vector<ULONG32> cGroup;
  bool b;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    cGroup = cLinkGroup(ulChannel);
    // The new state comes from the addressed channel and is given to the whole group, so channels
    // that differed before end up alike.
    b = !m_bEQBypassed[ulChannel];
  }
  for (ULONG32 j : cGroup) {
    if (j >= ulGetNumChannels()) continue;
    const ULONG32 ulBands = j < KARVO_MAX_INPUTS ? KARVO_NUM_INPUT_PEQ : KARVO_NUM_OUTPUT_PEQ;
    {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      m_bEQBypassed[j] = b;
    }
    for (ULONG32 n = 0; n < ulBands; ++n) {
      const CParamRef cBypass(m_ulDeviceID, j, KARVO_OBJ_FILTER, FILTEROBJ_PARAM_BYPASS, n);
      CParam cNew(cBypass, 0u, PARAM_BOOL);
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        CProcObj* pcBand = pcGetObject(cBypass);
        const ULONG32 ulBit = 1u << n;
        if (b) {
          // A band already bypassed gets no mask bit, which is what keeps it bypassed when the
          // toggle is undone. The continue also releases this band's lock and skips its panel
          // refresh.
          if (pcBand->cGetParameterOf(cBypass).ulGetValue() != 0) continue;
          m_ulEQBypassMask[j] |= ulBit;
          cNew.vSetValue(1);
        } else {
          if (!(m_ulEQBypassMask[j] & ulBit)) continue;
          m_ulEQBypassMask[j] &= ~ulBit;
        }
        // Linked channels are changed in the model, but a message is queued for the addressed
        // channel alone. vSetKeep is set because one toggle queues a message for each band.
        CCommsMessage* pcMessage = pcBand->pcSetParameter(&cNew, j == ulChannel);
        if (pcMessage && j == ulChannel) {
          pcMessage->vSetKeep(true);
          vAddCommsMessage(pcMessage);
        } else {
          delete pcMessage;
        }
      }
      std::vector<CXPRect> cRects;
      m_pcCore->vUpdatePanelsForParameter(&cNew, cRects, nullptr);
    }
  }
}

// Tells the unit to recall the selected slot and makes the same change in the model from the
// stored copy, without reading the settings back. Each recall flag suppresses a part: with 0x6 the
// inputs and the matrix keep their current values while the outputs are replaced.
void CKarvoDevice::vRecallSelectedPreset() {
  ULONG32 s;
  ULONG32 ulFlags;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    s = m_ulSelectedPreset;
    if (s >= KARVO_MAX_NUM_PRESETS || m_ucPresetUsed[s] != 1) return;
    const ULONG32 ulSlot = s;
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, RECALL_PRESET, &ulSlot, 4, m_pvExternalLink ? 2000 : 200, false);
    ulFlags = m_sPresetMemoryInfo[s].ulRecallFlags;
    const CKarvoProcObjs& cFrom = m_cPresetProcObjs.cRead(s);
    if (!(ulFlags & 0x2))
      for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) vCopyInput(cFrom, i, i, 0);
    if (!(ulFlags & 0x4))
      for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i)
        for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o)
          m_cCurrentProcObjs.m_cMatrixGain[i][o] = cFrom.m_cMatrixGain[i][o];
    if (!(ulFlags & 0x8))
      for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) vCopyOutput(cFrom, o, o, 0, false);
    vCopyRecalledMemoryInfo(m_sCurrentMemoryInfo, m_sPresetMemoryInfo[s], ulFlags);
    // The current preset is stored as slot plus one, so slot 4 gives 5 and 0 is left to mean no
    // preset. Writing the whole byte also drops the modified mark in its top bit.
    m_sDeviceInfo.ucCurrentPreset = static_cast<UCHAR>(s + 1);
    std::memset(m_bEQBypassed, 0, sizeof(m_bEQBypassed));
    std::memset(m_ulEQBypassMask, 0, sizeof(m_ulEQBypassMask));
  }
  // Flag 0x1 keeps the outputs from being muted after the recall. This step comes after the locked
  // block.
  if (!(ulFlags & 0x1)) vMuteOutputsInModel(KARVO_MAX_INPUTS, ulGetNumOutputChannels(), m_bReceivingSettings);
  vRecomputePanelGraphs(KARVO_GRAPH_ALL);
  vRedrawPanelAllNow();
}

void CKarvoDevice::vRunFirmwareButton() {
  const sFirmwareInfo& sInfo = m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_KARVO);
  // Only a finished upload gives the unit the file's version; a cancelled
  // one leaves the version the unit reported.
  if (KarvoGlue::vRunFirmwareUploadSheet(this, sInfo.strPath) == 1) {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_sDeviceInfo.ulFirmwareVersion = sInfo.ulVersion;
  }
  // The sheet has run in the meantime, so the panel and its page are checked afterwards. The page
  // is rebuilt if it is the one that shows the version.
  if (m_pcControlPanel && m_ulPanelPage == KARVO_PARAM_PAGE_SYSTEM) {
    vShowPanelPage(KARVO_PARAM_PAGE_SYSTEM);
    vRedrawPanelAllNow();
  }
}

// The top bit of ucCurrentPreset marks a preset as changed since it was stored or recalled, and
// the low seven bits hold slot plus one: slot 4 goes from 0x05 to 0x85 and back. Takes the mutex
// itself.
void CKarvoDevice::vSetPresetModified(bool bModified) {
  bool bRedraw = false;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    if (!bModified) {
      m_sDeviceInfo.ucCurrentPreset &= 0x7F;
      return;
    }
    // Nothing to do while settings are being received, when the mark is already set or when no
    // preset is current. The panel text is thus refreshed on the first edit and not on each one
    // that follows.
    if (m_bReceivingSettings || (m_sDeviceInfo.ucCurrentPreset & 0x80) || (m_sDeviceInfo.ucCurrentPreset & 0x7F) == 0)
      return;
    m_sDeviceInfo.ucCurrentPreset |= 0x80;
    bRedraw = m_pcControlPanel != nullptr;
  }
  if (bRedraw) vUpdatePanelsForDeviceParameter(KARVO_PARAM_CURRENT_PRESET_TEXT);
}
