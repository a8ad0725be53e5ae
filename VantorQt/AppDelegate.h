#pragma once
// The application shell: owns the system object, the main window with its
// three panel views (toolbar, sidebar, main view), the menus, the device
// panel windows, the core-message handlers, the file commands and the two
// timers (autosave, one second).
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/XPTypes.h"
#include "VantorQt/QtSoftwareUpdater.h"

class CBaseControlPanel;
class CCore;
class CCorePanelFactory;
class CDevice;
class CQtCorePlatform;
class CQtPanelView;
class CQtPanelScrollArea;
class ControlPanel;
class QAction;
class QMenu;

// The edition: the system file's extension and the one model of the Add
// Device menu.
constexpr const char* SYSTEM_FILE_EXTENSION = "r5t";
constexpr ULONG32 EDITION_DEVICE_TYPE = 240;
// The model's display text (brand and model name) in the Add Device menu,
// as its panel's title and the rack show it.
QString qstrEditionModelName();

// The device families and their control panels, registered with their type
// codes before any system file opens.
void vRegisterDeviceFamilies();

// The list of recent system files, newest first, kept in the settings.
class CRecentDocuments {
 public:
  static constexpr int MAX_ENTRIES = 10;
  static QStringList cGet();
  static void vAdd(const QString& strPath);
  static void vClear();
};

// The main window: three panel views; its geometry is kept in the settings.
// Its close button is Quit (m_fnCloseRequested): the save question first,
// then the program ends.
class MainWindowController : public QMainWindow {
 public:
  static constexpr int TOOLBAR_HEIGHT = 48;
  static constexpr int SIDEBAR_WIDTH = 320;
  static constexpr const char* AUTOSAVE_NAME = "MainWindowAutosave";

  MainWindowController();
  ~MainWindowController() override;

  static constexpr int GEOMETRY_SAVE_DELAY_MS = 500;

  CQtPanelView* toolBarView() const { return m_pcToolbar; }
  CQtPanelView* sideBarView() const { return m_pcSidebar; }
  CQtPanelView* mainView() const { return m_pcMain; }
  CQtPanelScrollArea* sideBarScrollArea() const { return m_pcSidebarArea; }
  CQtPanelScrollArea* mainScrollArea() const { return m_pcMainArea; }
  // Both scrolling views show a newly selected device.
  void vFollowSelection();
  // The geometry goes to the settings a moment after the last move or
  // resize, so a crash or a kill does not lose it.
  void vSaveGeometry();
  QTimer& geometryTimer() { return m_cGeometryTimer; }

  std::function<void()> m_fnMovedOrResized;
  std::function<void()> m_fnCloseRequested;
  // Called with whether the window is on screen (shown and not minimised)
  // whenever it is shown, hidden, minimised or restored.
  std::function<void(bool)> m_fnShownChanged;

 protected:
  void closeEvent(QCloseEvent* pcEvent) override;
  void changeEvent(QEvent* pcEvent) override;
  void showEvent(QShowEvent* pcEvent) override;
  void hideEvent(QHideEvent* pcEvent) override;
  void moveEvent(QMoveEvent* pcEvent) override;
  void resizeEvent(QResizeEvent* pcEvent) override;

 private:
  CQtPanelView* m_pcToolbar;
  CQtPanelView* m_pcSidebar;
  CQtPanelView* m_pcMain;
  CQtPanelScrollArea* m_pcSidebarArea;
  CQtPanelScrollArea* m_pcMainArea;
  QTimer m_cGeometryTimer;
};

class AppDelegate : public QObject {
 public:
  // Both outlive the delegate.
  AppDelegate(CQtCorePlatform* pcPlatform, CCorePanelFactory* pcPanelFactory);
  ~AppDelegate() override;

  // --- start ---
  // Creates the system object. When its constructor throws: the alert
  // "Error initialising app" and false (the caller ends the program without
  // the save question).
  bool awakeFromNib();
  // Menus, the views' panels, the preferences, the timers, then the last
  // file (preference) or strOpenPath (a file given on the command line).
  void applicationDidFinishLaunching(const QString& strOpenPath = QString());
  // The close question; true when the program may end.
  bool applicationShouldTerminate();
  // Deletes the system object.
  void applicationWillTerminate();
  // Quit: ends the event loop when applicationShouldTerminate agrees.
  void vQuit();
  // True once Quit was agreed to (the event loop is ending).
  bool bQuitting() const { return m_bTerminating; }
  // Ends the event loop (tests replace it: an exit without a running loop
  // would end the next nested loop at once).
  std::function<void()> m_fnExitLoop;
  // An exception reached the application object: logged, the alert
  // "A terminal error occurred", then the normal way out (with the close
  // question, whose Cancel keeps the program running).
  void vTerminalError(const QString& strName, const QString& strReason);

  CCore* pcCore() const { return m_pcCore.get(); }
  bool bInitError() const { return m_bInitError; }
  MainWindowController* pcMainWindow() const { return m_pcWindow.get(); }

  // --- core messages (main thread); unknown codes are dropped untouched ---
  void vHandleCoreMessage(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2);
  bool OnHandleCoreMessageAddDevice(uintptr_t ulData1, uintptr_t ulData2);
  bool OnHandleCoreMessageDeleteDevice(uintptr_t ulData1, uintptr_t ulData2);
  bool OnHandleCoreMessageShowDeviceControlPanel(uintptr_t ulData1, uintptr_t ulData2);
  bool OnHandleCoreMessageCloseProcObjControlPanel(uintptr_t ulData1, uintptr_t ulData2);
  bool OnHandleCoreMessageRedrawPanelAll(uintptr_t ulData1, uintptr_t ulData2);
  bool OnHandleCoreMessageRedrawPanelRect(uintptr_t ulData1, uintptr_t ulData2);
  bool OnHandleCoreMessageDeviceOffline(uintptr_t ulData1, uintptr_t ulData2);
  bool OnHandleCoreMessageMultiUpdateParameter(uintptr_t ulData1, uintptr_t ulData2);
  bool OnHandleCoreMessageMeterUpdateParameter(uintptr_t ulData1, uintptr_t ulData2);
  bool OnHandleCoreMessageUpdateSysMonMeters(uintptr_t ulData1, uintptr_t ulData2);
  bool OnHandleCoreMessageRedrawRack(uintptr_t ulData1, uintptr_t ulData2);
  bool OnHandleCoreMessageRedrawToolbar(uintptr_t ulData1, uintptr_t ulData2);
  bool OnHandleCoreMessageRedrawMainView(uintptr_t ulData1, uintptr_t ulData2);

  // --- device panel windows ---
  void createControlPanel(CBaseControlPanel* pcPanel);
  void controlPanelWillClose(ControlPanel* pcWindow);
  void removePanel(ControlPanel* pcWindow);
  void vRedrawAllOpenPanels();
  void redraw();
  const std::vector<ControlPanel*>& controlPanels() const { return m_cControlPanels; }

  // --- timers ---
  QTimer& autosaveTimer() { return m_cAutosaveTimer; }
  QTimer& secondTimer() { return m_cSecondTimer; }
  // Does nothing while a sheet or other modal window is up.
  void timerHandler(QTimer* pcTimer);
  void vAutosave();

  // --- file commands ---
  bool OnFileNew();
  bool OnFileOpen();
  bool OnFileOpenRecent(const QString& strPath);
  bool OnFileSave();
  bool OnFileSaveAs();
  bool fileSaveAsDlg();
  bool closeFile();
  // The title carries Qt's "[*]": "*" shows while the system is modified.
  void setTitle();
  void setTitleToUntitled();
  // The open and save panels: the chosen path, empty when cancelled. They
  // run through CQtFamilyShell's file runner, where tests answer them (or
  // tests replace them whole).
  std::function<QString()> m_fnOpenPanel;
  std::function<QString()> m_fnSavePanel;

  // --- menus ---
  void buildDeviceMenu(QMenu* pcMenu);
  void createDevice(ULONG32 ulType);
  bool OnDeviceMenu();
  bool OnSetMainWindowPanel();
  void showPreferencesDialog();
  // Enables the File, Edit and Device items as the system's state allows.
  void validateMenus();
  // The families' channel context menus: every item's action stores its tag
  // (traced); the family's menu code reads it after its pop-up reported a
  // choice (otherwise the value means nothing: it is never reset).
  void KarvoMenuHandler(qint64 llTag);
  LONG32 getSelectedKarvoMenuItem() const { return static_cast<LONG32>(m_llSelectedKarvoMenuItem); }
  // The delegate of the running application, or none.
  static AppDelegate* pcShared();

  QAction* actionNew() const { return m_pcNew; }
  QAction* actionOpen() const { return m_pcOpen; }
  QAction* actionSave() const { return m_pcSave; }
  QAction* actionSaveAs() const { return m_pcSaveAs; }
  QAction* actionUndo() const { return m_pcUndo; }
  QAction* actionRedo() const { return m_pcRedo; }
  QAction* actionGoOnline() const { return m_pcGoOnline; }
  QMenu* deviceAddMenu() const { return m_pcAddMenu; }
  QAction* actionAbout() const { return m_pcAbout; }

 private:
  void vBuildMenus();
  void vFillRecentMenu();
  void vEndBatch();
  // Panel windows leave the list before a new system clears their panels.
  void vRemoveAllPanelWindows();
  void vOpenPath(const QString& strPath, bool bAddToRecent);
  // Saves there and sets the title; false when the save failed (said).
  bool bSaveTo(const std::wstring& strPath);
  void vShowModified();
  ControlPanel* pcWindowShowing(CBaseControlPanel* pcPanel) const;
  bool bIsKnownDevice(uintptr_t ulDevice) const;
  bool bMainViewShowsSysMon() const;

  CQtCorePlatform* m_pcPlatform;
  CCorePanelFactory* m_pcPanelFactory;
  std::unique_ptr<CCore> m_pcCore;
  bool m_bInitError = false;
  bool m_bTerminating = false;
  qint64 m_llSelectedKarvoMenuItem = 0;
  std::unique_ptr<MainWindowController> m_pcWindow;
  std::vector<ControlPanel*> m_cControlPanels;  // owned, in opening order
  QTimer m_cAutosaveTimer;
  QTimer m_cSecondTimer;
  CQtSoftwareUpdater m_cUpdater;

  QAction* m_pcNew = nullptr;
  QAction* m_pcOpen = nullptr;
  QAction* m_pcSave = nullptr;
  QAction* m_pcSaveAs = nullptr;
  QAction* m_pcUndo = nullptr;
  QAction* m_pcRedo = nullptr;
  QAction* m_pcGoOnline = nullptr;
  QMenu* m_pcRecentMenu = nullptr;
  QMenu* m_pcAddMenu = nullptr;
  QAction* m_pcAbout = nullptr;
};
