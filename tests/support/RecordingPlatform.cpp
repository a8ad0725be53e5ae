/*
 * Sending, posting and draining meet in one pair of steps: sRecord logs a message when it is made,
 * and vDeliver later shows it to the test's hook and frees its heap data. A sent message goes
 * through both within the call, on the caller's thread, while a posted one waits in the queue
 * between them, in one line with the posted tasks. One mutex guards the queue, the message log and
 * the notes. It is not recursive, so it is released before a task, a delivery or another locking
 * method runs.
 */
#include "support/RecordingPlatform.h"

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "Core/Core.h"
#include "Core/XPString.h"

namespace vantor_test {

CRecordingPlatform::CRecordingPlatform() {
  ::mkdir((m_cDir.strPath() + "/user").c_str(), 0700);
  ::mkdir((m_cDir.strPath() + "/tmp").c_str(), 0700);
}

CRecordingPlatform::~CRecordingPlatform() {
  // Whatever is still queued is dropped, but heap data is still freed.
  std::deque<SItem> cQueue;
  {
    // The queue is swapped out under the lock so that the deliveries below run without it.
    std::lock_guard<std::mutex> cLock(m_cMutex);
    cQueue.swap(m_cQueue);
  }
  for (SItem& s : cQueue) {
    if (!s.bTask) {
      // The hook is set aside during the delivery, so vDeliver only frees what the message carries
      // and no test code runs this late. Tasks are dropped without being run.
      std::function<void(const SCoreMessage&)> fnKeep;
      fnKeep.swap(m_fnOnMessage);
      vDeliver(s.sMessage);
      m_fnOnMessage.swap(fnKeep);
    }
  }
}

void CRecordingPlatform::vNote(const std::string& str) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_cNotes.push_back(str);
}

SCoreMessage CRecordingPlatform::sRecord(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2, bool bSent) {
  SCoreMessage s;
  s.ulCode = ulCode;
  s.ulData1 = ulData1;
  s.ulData2 = ulData2;
  s.bSent = bSent;
  // The rectangle is copied now because vDeliver deletes the original, after which ulData2 in the
  // log no longer points to a live object.
  if (ulCode == CORE_MSG_REDRAW_PANEL_RECT && ulData2) s.rcRect = *reinterpret_cast<CXPRect*>(ulData2);
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_cMessages.push_back(s);
  return s;
}

void CRecordingPlatform::vDeliver(const SCoreMessage& s) {
  // The hook must come before the switch, as it may still read the data that the switch frees.
  if (m_fnOnMessage) m_fnOnMessage(s);
  // The handler owns what the message carries.
  switch (s.ulCode) {
    case CORE_MSG_REDRAW_PANEL_RECT:
      delete reinterpret_cast<CXPRect*>(s.ulData2);
      break;
    case CORE_MSG_MULTI_UPDATE_PARAMETER:
    case CORE_MSG_METER_UPDATE_PARAMETER:
      vFreeParamList(reinterpret_cast<CParamList*>(s.ulData1));
      break;
    default:
      break;
  }
}

void CRecordingPlatform::vSendUIMessage(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) {
  vDeliver(sRecord(ulCode, ulData1, ulData2, true));
}

void CRecordingPlatform::vPostUIMessage(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) {
  // sRecord takes and releases the mutex itself, so it has to finish before the lock below is
  // taken.
  SItem s{false, nullptr, sRecord(ulCode, ulData1, ulData2, false)};
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_cQueue.push_back(std::move(s));
}

void CRecordingPlatform::vPostToMainThread(std::function<void()> fnTask) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_cQueue.push_back(SItem{true, std::move(fnTask), SCoreMessage()});
}

size_t CRecordingPlatform::ulDrain() {
  size_t ulRan = 0;
  for (;;) {
    SItem s;
    {
      // The lock covers only the removal of one item, so a running task can post more, and those
      // are run and counted in this same call.
      std::lock_guard<std::mutex> cLock(m_cMutex);
      if (m_cQueue.empty()) return ulRan;
      s = std::move(m_cQueue.front());
      m_cQueue.pop_front();
    }
    if (s.bTask)
      s.fnTask();
    else
      vDeliver(s.sMessage);
    ++ulRan;
  }
}

bool CRecordingPlatform::bDrainUntil(const std::function<bool()>& fnDone, int iTimeoutMs) {
  const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
  for (;;) {
    ulDrain();
    // The condition is tested after a drain and before the clock, so even a timeout of 0 gives one
    // drain and one test. The time is not checked while a drain is running.
    if (fnDone()) return true;
    if (std::chrono::steady_clock::now() > tEnd) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

size_t CRecordingPlatform::ulQueued() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_cQueue.size();
}

size_t CRecordingPlatform::ulQueuedTasks() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  size_t n = 0;
  for (const auto& s : m_cQueue)
    if (s.bTask) ++n;
  return n;
}

void CRecordingPlatform::vOnSetMainWindowPanel(CBaseControlPanel* pcPanel) {
  m_pcMainWindowPanel = pcPanel;
  vNote("OnSetMainWindowPanel");
}

bool CRecordingPlatform::bMessageBox(const std::string& strText, ULONG32 ulMode) {
  vNote("bMessageBox" + std::to_string(ulMode) + ":" + strText);
  // With no scripted answer left, mode 0 answers true whatever the default is. A scripted answer
  // is used up in any mode.
  if (m_cMessageBoxAnswers.empty()) return ulMode == 0 ? true : m_bMessageBoxDefault;
  bool b = m_cMessageBoxAnswers.front();
  m_cMessageBoxAnswers.pop_front();
  return b;
}

ULONG32 CRecordingPlatform::ulAskNewOrOverwriteSnapshot(const std::string& strText) {
  vNote("ulAskNewOrOverwriteSnapshot:" + strText);
  if (m_cSnapshotAnswers.empty()) return m_ulSnapshotDefault;
  ULONG32 ul = m_cSnapshotAnswers.front();
  m_cSnapshotAnswers.pop_front();
  return ul;
}

SGoOnlineAnswer CRecordingPlatform::cAskGoOnline() {
  vNote("cAskGoOnline");
  return m_sGoOnlineAnswer;
}

ULONG32 CRecordingPlatform::ulAskGlobalPresetIndex() {
  vNote("ulAskGlobalPresetIndex");
  return m_ulGlobalPresetIndex;
}

bool CRecordingPlatform::bAskContinue(const std::string& strText) {
  vNote("bAskContinue:" + strText);
  return m_bContinueAnswer;
}

std::wstring CRecordingPlatform::strGetUserDirectoryPath() { return wstrFromUTF8(m_cDir.strPath() + "/user"); }

std::wstring CRecordingPlatform::strGetTempDirectoryPath() { return wstrFromUTF8(m_cDir.strPath() + "/tmp"); }

std::wstring CRecordingPlatform::strGetFirmwareFolderPath() { return wstrFromUTF8(m_strFirmwareFolder); }

bool CRecordingPlatform::bFileExists(const std::wstring& strPath) {
  struct stat st;
  return ::stat(strUTF8FromWString(strPath).c_str(), &st) == 0;
}

void CRecordingPlatform::vGetLocalInterfaces(std::vector<SLocalInterface>& cInterfaces) {
  cInterfaces.insert(cInterfaces.end(), m_cInterfaces.begin(), m_cInterfaces.end());
}

std::vector<SCoreMessage> CRecordingPlatform::cMessages() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // The caller gets a copy, so it can walk the list while other threads go on recording.
  return m_cMessages;
}

std::vector<ULONG32> CRecordingPlatform::cCodes() {
  std::vector<ULONG32> c;
  for (const SCoreMessage& s : cMessages()) c.push_back(s.ulCode);
  return c;
}

std::vector<ULONG32> CRecordingPlatform::cPostedCodes() {
  std::vector<ULONG32> c;
  for (const SCoreMessage& s : cMessages())
    if (!s.bSent) c.push_back(s.ulCode);
  return c;
}

std::vector<ULONG32> CRecordingPlatform::cSentCodes() {
  std::vector<ULONG32> c;
  for (const SCoreMessage& s : cMessages())
    if (s.bSent) c.push_back(s.ulCode);
  return c;
}

void CRecordingPlatform::vClearMessages() {
  // Only the log is emptied; messages still queued are delivered by a later drain.
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_cMessages.clear();
}

std::vector<std::string> CRecordingPlatform::cMessageBoxTexts() {
  std::vector<std::string> c;
  // The cut is at the first colon, the one bMessageBox writes after the mode, so colons in the
  // text survive: "bMessageBox1:Save: now?" gives "Save: now?".
  for (const std::string& str : cNotes())
    if (str.rfind("bMessageBox", 0) == 0) c.push_back(str.substr(str.find(':') + 1));
  return c;
}

std::vector<std::string> CRecordingPlatform::cNotes() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_cNotes;
}

void CRecordingPlatform::vClearNotes() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_cNotes.clear();
}

}  // namespace vantor_test
