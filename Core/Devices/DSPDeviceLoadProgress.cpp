// The progress sheet of a library load: the sheet is the shell's, one at a
// time; which device it belongs to and when it must end is decided here, so
// a unit that goes away or stops answering cannot leave it up.
#include <atomic>

#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/FamilyShell.h"
#include "Core/XPTrace.h"

namespace {
// The device whose load the sheet shows (set and cleared on the main
// thread, read by the communications thread).
std::atomic<const CDevice*> g_pcSheetOwner{nullptr};
}  // namespace

std::function<CCommsClock::time_point()>& CDSPDevice::fnLoadProgressClock() {
  static std::function<CCommsClock::time_point()> fn;
  return fn;
}

namespace {
CCommsClock::time_point tNow() {
  const std::function<CCommsClock::time_point()>& fn = CDSPDevice::fnLoadProgressClock();
  return fn ? fn() : CCommsClock::now();
}

ULONG32 ulPercent(const LoadLibraryInfo& s) {
  if (s.ulExpectedReplies == 0) return 100;
  const ULONG32 ulDone = s.ulReceivedReplies < s.ulExpectedReplies ? s.ulReceivedReplies : s.ulExpectedReplies;
  return ulDone * 100 / s.ulExpectedReplies;
}
}  // namespace

void CDSPDevice::vStartLoadProgress(ULONG32 ulExpected) {
  m_sLoadLibraryInfo.ulExpectedReplies = ulExpected;
  m_sLoadLibraryInfo.ulReceivedReplies = 0;
}

ULONG32 CDSPDevice::ulGetLoadProgressPercent() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return ulPercent(m_sLoadLibraryInfo);
}

void CDSPDevice::vCountLoadReply() {
  LoadLibraryInfo& s = m_sLoadLibraryInfo;
  ++s.ulReceivedReplies;
  if (s.ulExpectedReplies == 0 || s.ulReceivedReplies > s.ulExpectedReplies) return;
  bSetLoadProgress(this, ulPercent(s));
}

LONG32 CDSPDevice::lCountLoadReply(ULONG32 ulLength, const UCHAR* puc) {
  vCountLoadReply();
  const LoadLibraryInfo& s = m_sLoadLibraryInfo;
  if (s.ulExpectedReplies == 0 || s.ulReceivedReplies > s.ulExpectedReplies || !puc || ulLength < 8) return -1;
  const ULONG32 ulPercent = s.ulReceivedReplies * 100 / s.ulExpectedReplies;
  vXPTrace("Set preset data block %d, %d - %d\n", static_cast<int>(ulXPGetULONG32(puc)),
           static_cast<int>(ulXPGetULONG32(puc + 4)), static_cast<int>(ulPercent));
  return static_cast<LONG32>(ulPercent);
}

bool CDSPDevice::bSetLoadProgress(const CDevice* pcDevice, ULONG32 ulPercent) {
  // A sheet the shell shows for no device (not run through here) takes any
  // device's replies.
  const CDevice* pcOwner = g_pcSheetOwner.load();
  if (pcOwner && pcOwner != pcDevice) return false;
  CFamilyShell* pcShell = pcGetFamilyShell();
  if (!pcShell->bIsLoadProgressShown()) return false;
  pcShell->ulUpdateLoadProgress(ulPercent);
  return true;
}

bool CDSPDevice::bIsLoadProgressSheetShown() { return pcGetFamilyShell()->bIsLoadProgressShown(); }

void CDSPDevice::vRunLoadProgressSheet() {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    if (m_sLoadLibraryInfo.ulExpectedReplies == 0) return;  // nothing will answer
  }
  if (!bIsConnected()) return;
  CCore* pcCore = m_pcCore;
  const ULONG32 ulID = m_ulDeviceID;
  g_pcSheetOwner = this;
  // Asked on the main thread while the sheet runs: the device is looked up
  // each time, as it may be deleted meanwhile. The count is watched here, so
  // whatever reply handling counts, a count that stops moving ends the sheet.
  ULONG32 ulLastCount = 0;
  CCommsClock::time_point tLastMove = tNow();
  pcGetFamilyShell()->vRunLoadProgress([pcCore, ulID, &ulLastCount, &tLastMove]() -> ULONG32 {
    CDSPDevice* pc = dynamic_cast<CDSPDevice*>(pcCore->pcFindDevice(ulID));
    if (!pc || !pcCore->bIsOnline() || !pc->bIsConnected()) return FAMILY_LOAD_PROGRESS_ENDED;
    LoadLibraryInfo s;
    {
      std::lock_guard<std::mutex> cLock(pc->m_cMutex);
      s = pc->m_sLoadLibraryInfo;
    }
    const CCommsClock::time_point t = tNow();
    if (s.ulReceivedReplies != ulLastCount) {
      ulLastCount = s.ulReceivedReplies;
      tLastMove = t;
    }
    const ULONG32 ul = ulPercent(s);
    if (ul < 100 && t - tLastMove > std::chrono::milliseconds(DSP_LOAD_PROGRESS_STALL_MS))
      return FAMILY_LOAD_PROGRESS_ENDED;
    return ul;
  });
  g_pcSheetOwner = nullptr;
}
