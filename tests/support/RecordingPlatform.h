#pragma once
// Platform services for tests. Sent and posted core messages are recorded;
// posted messages and tasks wait in a main-thread queue that the test drains
// (the test's thread plays the main thread). Questions take scripted answers
// and record what was asked. Folders are private temporary ones.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Core/CorePlatform.h"
#include "Core/XPRect.h"
#include "support/TestSupport.h"

namespace vantor_test {

struct SCoreMessage {
  ULONG32 ulCode = 0;
  uintptr_t ulData1 = 0;
  uintptr_t ulData2 = 0;
  bool bSent = false;  // delivered at once (vSendUIMessage) rather than posted
  CXPRect rcRect;      // for CORE_MSG_REDRAW_PANEL_RECT: a copy of the rectangle carried
};

class CRecordingPlatform : public CCorePlatform {
 public:
  CRecordingPlatform();
  ~CRecordingPlatform() override;

  // --- CCorePlatform ---
  void vSendUIMessage(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) override;
  void vPostUIMessage(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) override;
  void vPostToMainThread(std::function<void()> fnTask) override;
  void vOnFileOpen() override { vNote("OnFileOpen"); }
  void vOnFileSave() override { vNote("OnFileSave"); }
  void vShowPreferencesDialog() override { vNote("showPreferencesDialog"); }
  void vOnDeviceMenu() override { vNote("OnDeviceMenu"); }
  void vOnSetMainWindowPanel(CBaseControlPanel* pcPanel) override;
  bool bMessageBox(const std::string& strText, ULONG32 ulMode) override;
  ULONG32 ulAskNewOrOverwriteSnapshot(const std::string& strText) override;
  SGoOnlineAnswer cAskGoOnline() override;
  ULONG32 ulAskGlobalPresetIndex() override;
  bool bAskContinue(const std::string& strText) override;
  std::wstring strGetUserDirectoryPath() override;
  std::wstring strGetTempDirectoryPath() override;
  std::wstring strGetFirmwareFolderPath() override;
  bool bFileExists(const std::wstring& strPath) override;
  void vGetLocalInterfaces(std::vector<SLocalInterface>& cInterfaces) override;

  // --- the main-thread queue ---
  // Runs queued tasks and delivers queued messages in order, including any
  // queued meanwhile, until the queue is empty. Returns how many ran.
  size_t ulDrain();
  // Drains until fnDone answers true or the time is up; false on time-out.
  bool bDrainUntil(const std::function<bool()>& fnDone, int iTimeoutMs = 20000);
  size_t ulQueued();
  size_t ulQueuedTasks();  // of those, the tasks (not the core messages)

  // --- what was recorded (any thread) ---
  std::vector<SCoreMessage> cMessages();            // sent and posted, in call order
  std::vector<ULONG32> cCodes();                    // their codes
  std::vector<ULONG32> cPostedCodes();              // posted only
  std::vector<ULONG32> cSentCodes();                // sent only
  void vClearMessages();
  // Actions, questions and their texts, in order ("OnFileSave", "bMessageBox:<text>", ...).
  std::vector<std::string> cNotes();
  // The texts of the message boxes among them.
  std::vector<std::string> cMessageBoxTexts();
  void vClearNotes();

  // --- scripted answers (consumed in order; then the default) ---
  std::deque<bool> m_cMessageBoxAnswers;
  bool m_bMessageBoxDefault = true;
  std::deque<ULONG32> m_cSnapshotAnswers;
  ULONG32 m_ulSnapshotDefault = 0;
  SGoOnlineAnswer m_sGoOnlineAnswer;
  ULONG32 m_ulGlobalPresetIndex = 0;
  bool m_bContinueAnswer = true;
  std::vector<SLocalInterface> m_cInterfaces;
  std::string m_strFirmwareFolder;  // empty: no firmware folder
  CBaseControlPanel* m_pcMainWindowPanel = nullptr;
  // Called for each delivered message (posted ones as the queue is drained,
  // sent ones at once) before any heap data it carries is freed.
  std::function<void(const SCoreMessage&)> m_fnOnMessage;

  const CTempDir& cGetTempDir() const { return m_cDir; }

 private:
  struct SItem {
    bool bTask;
    std::function<void()> fnTask;
    SCoreMessage sMessage;
  };
  void vNote(const std::string& str);
  SCoreMessage sRecord(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2, bool bSent);
  void vDeliver(const SCoreMessage& sMessage);

  CTempDir m_cDir;
  std::mutex m_cMutex;
  std::deque<SItem> m_cQueue;
  std::vector<SCoreMessage> m_cMessages;
  std::vector<std::string> m_cNotes;
};

}  // namespace vantor_test
