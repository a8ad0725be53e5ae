#include "Core/Core.h"
#include "Core/ProcObjs/ProcObj.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "Core/CommsMessage.h"
#include "Core/Devices/Device.h"
#include "Core/LinkObject.h"
#include "Core/RackObject.h"
#include "Core/SystemSnapshot.h"
#include "Core/UndoRedo.h"
#include "Core/XPAssert.h"
#include "Core/XPArchive.h"
#include "Core/XPFileReplace.h"
#include "Core/XPRect.h"
#include "Core/XPTrace.h"

CCore* gvpCore = nullptr;

void vFreeParamList(CParamList* pcList) {
  if (!pcList) return;
  for (CParam* pc : *pcList) delete pc;
  delete pcList;
}

// --- life of the object ---

CCore::CCore(CCorePlatform* pcPlatform, CCorePanelFactory* pcPanelFactory) : m_pcPlatform(pcPlatform) {
  XP_ASSERT(pcPlatform);
  // The preferences record reports an unreadable file through our alert.
  cXPSetPrefsMessageBox(
      [this](const CXPString& strText, ULONG32 ulMode) { return bMessageBox(strText.strRef(), ulMode); });

  if (pcPanelFactory) {
    // A factory that throws leaves nothing behind: the panels made so far
    // and the hook that names this object go with the failed construction.
    try {
      m_pcLayoutPanel = pcPanelFactory->pcCreateLayoutPanel(this);
      m_pcSysMonPanel = pcPanelFactory->pcCreateSysMonPanel(this);
      m_pcLinkingPanel = pcPanelFactory->pcCreateLinkingPanel(this);
      m_pcSystemSnapshotPanel = pcPanelFactory->pcCreateSystemSnapshotPanel(this);
      m_pcToolbarView = pcPanelFactory->pcCreateToolbarView(this);
      m_pcSidebar = pcPanelFactory->pcCreateSidebarView(this);
    } catch (...) {
      vDeletePanels();
      cXPSetPrefsMessageBox(nullptr);
      throw;
    }
  }
  m_pcMainPanel = m_pcSysMonPanel;

  gvpCore = this;

  // A processing object reports values that a change altered as a side
  // effect from inside its device's vSetParameter, with the device's mutex
  // held: the panels are updated later, on the main thread.
  m_cOldProcObjSink = CProcObj::cSetUpdateSink([this](const CParam& cParam) {
    vPostToMainThread([this, cCopy = CParam(cParam)]() mutable {
      std::vector<CXPRect> cRects;
      vUpdatePanelsForParameter(&cCopy, cRects, nullptr);
    });
  });

  m_pcWork = std::make_unique<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>>(
      boost::asio::make_work_guard(m_cIOService));
  m_pcCommsThread = std::make_unique<std::thread>([this] { vRunCommsThread(); });
  m_cCommsThreadID = m_pcCommsThread->get_id();

  m_cLogFile.vSetPath(strGetUserDirectoryPath() + L"/Logfile.txt");

  m_bModified = false;
  vNewSystem(false);
  vScanFirmwareFolder();
}

void CCore::vRunCommsThread() {
  // The run loop lives from construction to destruction; an exception from a
  // completion is reported and the loop goes on.
  for (;;) {
    try {
      m_cIOService.run();
      return;
    } catch (const std::exception& e) {
      vXPTrace("Exception caught : %s\n", e.what());
    }
  }
}

void CCore::vDeletePanels() {
  const auto vFree = [](auto*& pc) {
    delete pc;
    pc = nullptr;
  };
  vFree(m_pcLayoutPanel);
  vFree(m_pcSysMonPanel);
  vFree(m_pcLinkingPanel);
  vFree(m_pcSystemSnapshotPanel);
  vFree(m_pcToolbarView);
  vFree(m_pcSidebar);
}

CCore::~CCore() {
  XP_ASSERT(!bIsCommsThread());
  if (m_bOnline) vSetOnline(false);
  std::this_thread::yield();
  vNewSystem(false);
  for (CRackObject* pc : m_cRacks) delete pc;
  m_cRacks.clear();

  vDeletePanels();
  m_pcMainPanel = nullptr;

  // Let the thread finish what is queued (devices freed after their last
  // completion), then end the run loop. A leftover wait is cut short.
  m_pcWork->reset();
  const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!m_cIOService.stopped() && std::chrono::steady_clock::now() < tEnd)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  m_cIOService.stop();
  m_pcCommsThread->join();
  m_pcCommsThread.reset();
  m_pcWork.reset();
  // Anything still queued runs here, on this thread, before the service goes.
  m_cIOService.restart();
  m_cIOService.poll();
  // Every completion has run: what still waits for its posted delete is
  // freed here, on the main thread; the posted task then finds nothing to do.
  std::vector<std::shared_ptr<CDyingDevice>> cDying;
  {
    std::lock_guard<std::mutex> cLock(m_cDyingMutex);
    cDying.swap(m_cDyingDevices);
  }
  for (const auto& pc : cDying) pc->vFree();

  *m_pbAlive = false;  // main thread, as every task runs there
  cXPSetPrefsMessageBox(nullptr);
  CProcObj::cSetUpdateSink(std::move(m_cOldProcObjSink));
  if (gvpCore == this) gvpCore = nullptr;
}

void CCore::vDeleteDevicesAndLists() {
  std::vector<CDevice*> cDevices;
  std::vector<CLinkObject*> cLinks;
  {
    std::unique_lock<std::shared_mutex> cLock(m_cListMutex);
    cDevices.swap(m_cDevices);
    m_cDeviceIndex.clear();

    ++m_ulDeviceListChanges;
    cLinks.swap(m_cLinks);
  }
  for (CDevice* pc : cDevices) vDestroyDevice(pc);
  for (CLinkObject* pc : cLinks) delete pc;
  for (CSystemSnapshot* pc : m_cSnapshots) delete pc;
  m_cSnapshots.clear();
  for (CRackObject* pc : m_cRacks) delete pc;
  m_cRacks.clear();
}

void CCore::vNewSystem(bool bPost) {
  vClearUndoRedo();

  // Closing a window may take its panel out of the list itself.
  std::vector<CBaseControlPanel*> cOpen = m_cOpenPanels;
  for (CBaseControlPanel* pc : cOpen) pc->vCloseParentWindow();
  for (CBaseControlPanel* pc : m_cOpenPanels) pc->vSetOpen(false);
  m_cOpenPanels.clear();

  vDeleteDevicesAndLists();

  CRackObject* pcRack = new CRackObject(this);
  pcRack->m_strName = CXPString("Main Rack");
  m_cRacks.push_back(pcRack);

  m_strFilename.clear();
  m_bModified = false;

  if (bIsLinkingPanelMain()) m_pcLinkingPanel->vRebuildLists();

  m_ulSelectedLink = 0;
  m_ulSelectedSnapshot = 0;

  if (bPost) vPostThree(CORE_MSG_REDRAW_TOOLBAR, CORE_MSG_REDRAW_RACK, CORE_MSG_UPDATE_SYSMON_METERS);
}

void CCore::vSetOnline(bool bOnline) {
  if (bOnline == m_bOnline) return;  // a second start would open the sockets twice

  if (bOnline) {
    m_ulOnlineSyncMode = m_cAppPreferences.m_ulGoOnlineDefault;
    if (m_cDevices.empty()) {
      m_ulOnlineSyncMode = 0;
    } else if (m_ulOnlineSyncMode != 0 && m_ulOnlineSyncMode != 1) {
      // 2 (or a value no version knows): ask.
      if (!bShowGoOnlineDialog()) return;
    }
    vStartComms();
    std::vector<CDevice*> cDevices = m_cDevices;
    for (CDevice* pc : cDevices) pc->vGoOnline(&m_cIOService, m_ulOnlineSyncMode);
    m_bOnline = true;
  } else {
    std::vector<CDevice*> cDevices = m_cDevices;
    for (CDevice* pc : cDevices) pc->vGoOffline();
    vKillCommsThread();
    std::vector<CDevice*> cWaiting;
    {
      std::lock_guard<std::mutex> cLock(m_cDiscoveryMutex);
      cWaiting.swap(m_cDiscoveredDevices);
    }
    for (CDevice* pc : cWaiting) vDestroyDevice(pc);
    m_bOnline = false;
  }
  vPostThree(CORE_MSG_REDRAW_RACK, CORE_MSG_REDRAW_TOOLBAR, CORE_MSG_UPDATE_SYSMON_METERS);
}

void CCore::vPostThree(ULONG32 ulCode1, ULONG32 ulCode2, ULONG32 ulCode3) {
  vPostUIMessage(ulCode1);
  vPostUIMessage(ulCode2);
  vPostUIMessage(ulCode3);
}

// --- lists ---

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
CDevice* CCore::pcGetDevice(ULONG32 ulIndex) {
  XP_ASSERT((int)ulIndex < m_cDevices.size());
  return m_cDevices[ulIndex];
}
#pragma GCC diagnostic pop

CRackObject* CCore::pcGetRack(ULONG32 ulIndex) {
  XP_ASSERT(ulIndex < (ULONG32)m_cRacks.size());
  return m_cRacks[ulIndex];
}

ULONG32 CCore::ulGetNumDevices() const {
  std::shared_lock<std::shared_mutex> cLock(m_cListMutex);
  return static_cast<ULONG32>(m_cDevices.size());
}

CLinkObject* CCore::pcGetLink(ULONG32 ulIndex) { return ulIndex < m_cLinks.size() ? m_cLinks[ulIndex] : nullptr; }

CXPString CCore::strGetLinkName(ULONG32 ulIndex) {
  CLinkObject* pc = pcGetLink(ulIndex);
  return pc ? pc->m_strName : CXPString();
}

CXPString CCore::strGetSnapshotName(ULONG32 ulIndex) {
  return ulIndex < m_cSnapshots.size() ? m_cSnapshots[ulIndex]->m_strName : CXPString();
}

bool CCore::bIsDeviceLinked(CDevice* pcDevice) {
  if (!pcDevice) return false;
  for (CLinkObject* pcLink : m_cLinks)
    for (const CParamRef& cMember : pcLink->m_cMembers)
      if (pcFindDevice(cMember.ulGetDeviceID()) == pcDevice) return true;
  return false;
}

// --- panels ---

ULONG32 CCore::ulAddOpenPanel(CBaseControlPanel* pcPanel) {
  for (size_t i = 0; i < m_cOpenPanels.size(); ++i)
    if (m_cOpenPanels[i] == pcPanel) return static_cast<ULONG32>(i);
  pcPanel->vSetOpen(true);
  m_cOpenPanels.push_back(pcPanel);
  return static_cast<ULONG32>(m_cOpenPanels.size() - 1);
}

void CCore::vRemoveOpenPanel(CBaseControlPanel* pcPanel) {
  for (auto it = m_cOpenPanels.begin(); it != m_cOpenPanels.end(); ++it) {
    if (*it == pcPanel) {
      pcPanel->vSetOpen(false);
      m_cOpenPanels.erase(it);
      return;
    }
  }
}

void CCore::vShowControlPanel(CBaseControlPanel* pcPanel) {
  if (!pcPanel) return;
  for (CBaseControlPanel* pc : m_cOpenPanels) {
    if (pc == pcPanel) {
      vSendUIMessage(CORE_MSG_PANEL_ALREADY_OPEN, reinterpret_cast<uintptr_t>(pcPanel));
      return;
    }
  }
  vSendUIMessage(CORE_MSG_SHOW_DEVICE_CONTROL_PANEL, reinterpret_cast<uintptr_t>(pcPanel));
  ulAddOpenPanel(pcPanel);
}

void CCore::vReopenControlPanel(CBaseControlPanel* pcPanel) {
  vSendUIMessage(CORE_MSG_REOPEN_CONTROL_PANEL, reinterpret_cast<uintptr_t>(pcPanel));
  ulAddOpenPanel(pcPanel);
}

void CCore::vSetMainPanel(CBaseControlPanel* pcPanel) {
  m_pcMainPanel = pcPanel;
  vOnSetMainWindowPanel();
  vPostUIMessage(CORE_MSG_REDRAW_MAIN_VIEW);
}

void CCore::vSetMainWindowShown(bool bShown) {
  if (m_bMainWindowShown.exchange(bShown) == bShown || !bShown) return;
  // Meters resume with the next frame; until then the monitor shows what
  // the model holds, not what it drew before it was hidden.
  vPostUIMessage(CORE_MSG_UPDATE_SYSMON_METERS);
}

void CCore::vShowSysMonPanel() { vSetMainPanel(m_pcSysMonPanel); }
void CCore::vShowLinkingPanel() { vSetMainPanel(m_pcLinkingPanel); }
void CCore::vShowSnapshotPanel() { vSetMainPanel(m_pcSystemSnapshotPanel); }
void CCore::vShowLayoutPanel() { vSetMainPanel(m_pcLayoutPanel); }

bool CCore::bIsLinkingPanelMain() const { return m_pcLinkingPanel && m_pcMainPanel == m_pcLinkingPanel; }

CDevice* CCore::pcGetSelectedDevice() {
  CDevice* pcDevice = m_pcSidebar ? m_pcSidebar->pcGetSelectedDevice() : nullptr;
  XP_ASSERT(pcDevice);
  return pcDevice;
}

void CCore::vStoreSelectedPreset() { pcGetSelectedDevice()->vStoreSelectedPreset(); }
void CCore::vDeleteSelectedPreset() { pcGetSelectedDevice()->vDeleteSelectedPreset(); }
void CCore::vToggleSampleRate() { pcGetSelectedDevice()->vToggleSampleRate(); }
void CCore::vResetCurrentSettings() { pcGetSelectedDevice()->vResetCurrentSettings(); }
void CCore::vShowRoutingWizard() { pcGetSelectedDevice()->vShowRoutingWizard(); }
void CCore::vForceGEQFlat() { pcGetSelectedDevice()->vForceGEQFlat(); }
void CCore::vResetPEQ() { pcGetSelectedDevice()->vResetPEQ(); }

void CCore::vCopySettingsFromLinkedDeviceAndLink() {
  if (m_pcLinkingPanel) m_pcLinkingPanel->vCopySettingsFromLinkedDeviceAndLink();
}

void CCore::vCopySettingsFromLinkedChannelAndLink() {
  if (m_pcLinkingPanel) m_pcLinkingPanel->vCopySettingsFromLinkedChannelAndLink();
}

// --- batches ---

void CCore::vBeginMultiUpdate(bool bMeter) {
  m_bMultiUpdate = true;
  m_bMeterUpdate = bMeter;
}

void CCore::vEndMultiUpdate() {
  m_bMultiUpdate = false;
  m_bMeterUpdate = false;
}

void CCore::vPostReportedParameters(std::vector<CParam> cParams, ULONG32 ulFlags, ULONG32 ulEditSequence) {
  if (cParams.empty()) return;
  bool bQueueTask = false;
  {
    std::lock_guard<std::mutex> cLock(m_cReportedMutex);
    const size_t ulMax = m_cCommsSettings.ulMaxPendingReportedValues;
    for (CParam& c : cParams) {
      const CParamRef& r = c.cGetParamRef();
      const std::array<ULONG32, 6> aulKey = {r.ulGetDeviceID(), r.ulGetChannel(),  r.ulGetObject(),
                                             r.ulGetParameter(), r.ulGetIndex(), r.ulGetSubChannel()};
      const auto it = m_cReportedIndex.find(aulKey);
      if (it != m_cReportedIndex.end()) {
        // Not taken yet: the newer value replaces it.
        m_cReported[it->second] = {std::move(c), ulFlags, ulEditSequence};
        if (!m_bReportedMerged)
          vXPTrace("vPostReportedParameters - values wait for the main thread, newer ones replace them\n");
        m_bReportedMerged = true;
        continue;
      }
      if (m_cReported.size() >= ulMax) {
        if (!m_bReportedDropped)
          vXPTrace("vPostReportedParameters - %u values wait for the main thread, dropping new ones\n",
                   static_cast<unsigned>(m_cReported.size()));
        m_bReportedDropped = true;
        continue;
      }
      m_cReportedIndex.emplace(aulKey, m_cReported.size());
      m_cReported.push_back({std::move(c), ulFlags, ulEditSequence});
    }
    bQueueTask = !m_bReportedTaskQueued && !m_cReported.empty();
    if (bQueueTask) m_bReportedTaskQueued = true;
  }
  if (bQueueTask) vPostToMainThread([this]() { vApplyReportedParameters(); });
}

size_t CCore::ulGetPendingReportedCount() {
  std::lock_guard<std::mutex> cLock(m_cReportedMutex);
  return m_cReported.size();
}

void CCore::vPostMeterLevels(ULONG32 ulDeviceID, std::vector<CParam> cLevels, bool bSysMon) {
  if (cLevels.empty() && !bSysMon) return;
  bool bQueueTask = false;
  {
    std::lock_guard<std::mutex> cLock(m_cMeterMutex);
    auto it = std::find_if(m_cPendingMeters.begin(), m_cPendingMeters.end(),
                           [ulDeviceID](const SPendingMeters& s) { return s.ulDeviceID == ulDeviceID; });
    if (it == m_cPendingMeters.end()) {
      m_cPendingMeters.push_back({ulDeviceID, std::move(cLevels), bSysMon});
    } else {
      // Not taken yet: the newer frame replaces it; a strip shown for
      // either is updated.
      it->cLevels = std::move(cLevels);
      it->bSysMon = it->bSysMon || bSysMon;
    }
    bQueueTask = !m_bMeterTaskQueued;
    m_bMeterTaskQueued = true;
  }
  if (bQueueTask) vPostToMainThread([this]() { vDeliverMeterLevels(); });
}

size_t CCore::ulGetPendingMeterCount() {
  std::lock_guard<std::mutex> cLock(m_cMeterMutex);
  return m_cPendingMeters.size();
}

void CCore::vDeliverMeterLevels() {
  std::vector<SPendingMeters> cPending;
  {
    std::lock_guard<std::mutex> cLock(m_cMeterMutex);
    cPending.swap(m_cPendingMeters);
    m_bMeterTaskQueued = false;
  }
  // The handler drops the levels of a device that has left the system meanwhile.
  CParamList* pcList = new CParamList;
  for (const SPendingMeters& s : cPending)
    for (const CParam& c : s.cLevels) pcList->push_back(new CParam(c));
  if (pcList->empty())
    delete pcList;
  else
    vSendUIMessage(CORE_MSG_METER_UPDATE_PARAMETER, reinterpret_cast<uintptr_t>(pcList), 0);
  for (const SPendingMeters& s : cPending)
    if (s.bSysMon)
      if (CDevice* pcDevice = pcFindDevice(s.ulDeviceID))
        vSendUIMessage(CORE_MSG_UPDATE_SYSMON_METERS, reinterpret_cast<uintptr_t>(pcDevice), 0);
}

void CCore::vApplyReportedParameters() {
  std::vector<SReportedValue> cValues;
  {
    std::lock_guard<std::mutex> cLock(m_cReportedMutex);
    cValues.swap(m_cReported);
    m_cReportedIndex.clear();
    m_bReportedTaskQueued = m_bReportedMerged = m_bReportedDropped = false;
  }
  // One run per device and flags word, in arrival order.
  for (size_t i = 0; i < cValues.size();) {
    const ULONG32 ulDeviceID = cValues[i].cParam.cGetParamRef().ulGetDeviceID();
    const ULONG32 ulFlags = cValues[i].ulFlags;
    size_t ulEnd = i;
    while (ulEnd < cValues.size() && cValues[ulEnd].ulFlags == ulFlags &&
           cValues[ulEnd].cParam.cGetParamRef().ulGetDeviceID() == ulDeviceID)
      ++ulEnd;
    // The device may have left the system since its unit reported.
    CDevice* pcDevice = pcFindDevice(ulDeviceID);
    std::vector<CParam> cRun;
    if (pcDevice) {
      // An edit made since the unit reported stands: it sets the unit too.
      std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
      for (size_t n = i; n < ulEnd; ++n)
        if (!pcDevice->bEditSupersedes(cValues[n].cParam.cGetParamRef(), cValues[n].ulEditSequence))
          cRun.push_back(std::move(cValues[n].cParam));
    }
    i = ulEnd;
    if (!cRun.empty()) pcDevice->vApplyReportedParameters(cRun, ulFlags);
  }
}

// --- wall panels ---

void CCore::vSendControlPanelGains(ULONG32 ulLength, const void* pPayload) {
  // Called without any device mutex held: each wall panel's is taken in turn.
  std::vector<CDevice*> cDevices;
  {
    std::shared_lock<std::shared_mutex> cLock(m_cListMutex);
    cDevices = m_cDevices;
  }
  for (CDevice* pc : cDevices) {
    if (pc->ulGetDeviceType() != 401 || pc->ulGetDeviceFamily() != 4) continue;
    CCommsMessage* pcMessage = new CCommsMessage;
    pcMessage->vInit(COMMS_DEVICE_LEVEL_CHANNEL, 0, CONTROL_PANEL_GET_GAINS, ulLength, pPayload, false);
    // The block names its processor (type code, MAC address, two zero
    // bytes): one not yet sent gives way only to a newer one of the same.
    pcMessage->vSetAddressing(0, std::min<ULONG32>(ulLength, 12));
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    pc->vAddCommsMessage(pcMessage);
  }
}

// --- preferences ---

CAppPreferences CCore::cGetAppPrefs() const { return m_cAppPreferences; }

std::wstring CCore::strGetAppPrefsFilename() { return strGetUserDirectoryPath() + L"/AppPrefs.dat"; }

bool CCore::bLoadAppPrefs(const std::wstring& strPath) {
  if (!bFileExists(strPath)) return false;
  // Loaded into a copy so that a file cut short changes nothing.
  CAppPreferences cLoaded(m_cAppPreferences);
  CXPArchive cArchive(strPath, CXPArchive::load);
  // An empty file reads version 0, which the record refuses with its message.
  bool bOK = cLoaded.bXPSerialise(&cArchive);
  bOK = bOK && cArchive.bClose();
  if (bOK) {
    m_cAppPreferences = cLoaded;
    m_cAppPreferences.m_cWinPos = cLoaded.m_cWinPos;
  }
  return bOK;
}

bool CCore::bSetAppPrefs(const CAppPreferences& cPrefs, const std::wstring& strPath) {
  m_cAppPreferences = cPrefs;  // keeps the window position
  return bSaveAppPrefs(strPath);
}

bool CCore::bSaveAppPrefs(const std::wstring& strPath) {
  if (strPath.empty()) return false;
  // Replaced whole: a save cut short keeps the old preferences readable.
  std::string strBytes;
  bool bOK;
  {
    CXPArchive cArchive(&strBytes);
    bOK = !cArchive.bFailed() && m_cAppPreferences.bXPSerialise(&cArchive);
    bOK = cArchive.bClose() && bOK;
  }
  return bOK && bXPReplaceFile(strUTF8FromWString(strPath), strBytes);
}

void CCore::vSetWindowPosition(const CXPWindowPosition& cWinPos) { m_cAppPreferences.m_cWinPos = cWinPos; }

void CCore::vLogString(const std::string& str) {
  vXPTrace("vLogString : %s\n", str.c_str());
  m_cLogFile.vAddEntry(str.c_str());
}

// --- platform services ---

void CCore::vSendUIMessage(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) {
  XP_ASSERT(!bIsCommsThread());  // the communications thread only posts
  m_pcPlatform->vSendUIMessage(ulCode, ulData1, ulData2);
}

void CCore::vPostUIMessage(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) {
  m_pcPlatform->vPostUIMessage(ulCode, ulData1, ulData2);
}

void CCore::vPostToMainThread(std::function<void()> fnTask) {
  // A task still queued when the object is destroyed (the communications
  // thread posts until it is joined) must not run into the freed object.
  m_pcPlatform->vPostToMainThread([pbAlive = m_pbAlive, fnTask = std::move(fnTask)]() {
    if (*pbAlive) fnTask();
  });
}

void CCore::vOnFileOpen() { m_pcPlatform->vOnFileOpen(); }
void CCore::vOnFileSave() { m_pcPlatform->vOnFileSave(); }
void CCore::vShowPreferencesDialog() { m_pcPlatform->vShowPreferencesDialog(); }
void CCore::vOnDeviceMenu() { m_pcPlatform->vOnDeviceMenu(); }
void CCore::vOnSetMainWindowPanel() { m_pcPlatform->vOnSetMainWindowPanel(m_pcMainPanel); }

bool CCore::bMessageBox(const std::string& strText, ULONG32 ulMode) { return m_pcPlatform->bMessageBox(strText, ulMode); }

ULONG32 CCore::ulAskNewOrOverwriteSnapshot(const std::string& strText) {
  return m_pcPlatform->ulAskNewOrOverwriteSnapshot(strText);
}

bool CCore::bShowGoOnlineDialog() {
  SGoOnlineAnswer sAnswer = m_pcPlatform->cAskGoOnline();
  if (sAnswer.ulResult == 0) return false;
  m_ulOnlineSyncMode = sAnswer.ulSyncMode ? 1 : 0;
  if (sAnswer.bRemember) {
    m_cAppPreferences.m_ulGoOnlineDefault = m_ulOnlineSyncMode;
    std::wstring strPath = strGetAppPrefsFilename();
    if (!strPath.empty()) bSaveAppPrefs(strPath);
  }
  return true;
}

void CCore::vStoreGlobalPreset() {
  const ULONG32 ulIndex = m_pcPlatform->ulAskGlobalPresetIndex();
  if (ulIndex < 1 || ulIndex > 30) return;  // cancelled (the sheet allows 1 to 30)
  char szText[64];
  std::snprintf(szText, sizeof(szText), "This will erase any presets at index %u", static_cast<unsigned>(ulIndex));
  if (!m_pcPlatform->bAskContinue(szText)) return;
  std::vector<CDevice*> cDevices = m_cDevices;
  for (CDevice* pc : cDevices) pc->vStorePreset(ulIndex - 1);
}

std::wstring CCore::strGetUserDirectoryPath() { return m_pcPlatform->strGetUserDirectoryPath(); }
std::wstring CCore::strGetTempDirectoryPath() { return m_pcPlatform->strGetTempDirectoryPath(); }
std::wstring CCore::strGetFirmwareFolderPath() { return m_pcPlatform->strGetFirmwareFolderPath(); }
bool CCore::bFileExists(const std::wstring& strPath) { return m_pcPlatform->bFileExists(strPath); }

void CCore::vGetLocalInterfaces(std::vector<SLocalInterface>& cInterfaces) {
  m_pcPlatform->vGetLocalInterfaces(cInterfaces);
}

void CCore::vGetLocalIPv4Addresses(std::vector<std::string>& cAddresses) {
  std::vector<SLocalInterface> cAll;
  vGetLocalInterfaces(cAll);
  for (const SLocalInterface& s : cSelectDiscoveryInterfaces(cAll)) cAddresses.push_back(s.strAddress);
}
