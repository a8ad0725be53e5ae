#pragma once
// The system object's platform services on Qt. Core messages become events
// of one application-defined type: sent ones are delivered at once, posted
// ones and main-thread tasks go through the event queue of the main thread,
// in the order of posting. The application shell installs the handler of
// the messages and its own actions and sheets; without them messages are
// dropped (their heap data freed), and the go-online, global-preset and
// preferences questions run their dialogs (VantorQt/*WindowController).
#include <QEvent>
#include <QObject>
#include <QString>
#include <functional>

#include "Core/CorePlatform.h"

class CQtCorePlatform : public QObject, public CCorePlatform {
  Q_OBJECT

 public:
  // Application-defined event type 15 of the core messages.
  static const QEvent::Type s_eCoreMessageEvent;
  static const QEvent::Type s_eTaskEvent;

  typedef std::function<void(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2)> CMessageHandler;

  struct SApplication {
    std::function<void()> fnFileOpen;
    std::function<void()> fnFileSave;
    std::function<void()> fnShowPreferences;
    std::function<void()> fnDeviceMenu;
    std::function<void(CBaseControlPanel*)> fnSetMainWindowPanel;
    std::function<SGoOnlineAnswer()> fnAskGoOnline;
    std::function<ULONG32()> fnAskGlobalPresetIndex;
  };

  // strResourceFolder: the application's resources (holding "Firmware").
  explicit CQtCorePlatform(const QString& strResourceFolder, QObject* pcParent = nullptr);
  ~CQtCorePlatform() override;

  // The handler owns any heap object a message carries.
  void vSetMessageHandler(CMessageHandler cHandler) { m_cHandler = std::move(cHandler); }
  void vSetApplication(SApplication sApplication) { m_sApplication = std::move(sApplication); }

  // The code and words of a core-message event; false for any other event.
  static bool bReadCoreMessage(const QEvent* pcEvent, ULONG32& ulCode, uintptr_t& ulData1, uintptr_t& ulData2);

  // Frees what a message carries when nobody handles it.
  static void vFreeMessageData(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2);

  // --- CCorePlatform ---
  void vSendUIMessage(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) override;
  void vPostUIMessage(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) override;
  void vPostToMainThread(std::function<void()> fnTask) override;
  void vOnFileOpen() override;
  void vOnFileSave() override;
  void vShowPreferencesDialog() override;
  void vOnDeviceMenu() override;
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

 protected:
  bool event(QEvent* pcEvent) override;

 private:
  void vDeliver(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2);

  QString m_strResourceFolder;
  CMessageHandler m_cHandler;
  SApplication m_sApplication;
};
