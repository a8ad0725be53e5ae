/*
 * Connects the Qt main window, its menus and the device panel windows to one CCore. awakeFromNib
 * creates the core, and applicationDidFinishLaunching then builds the window, installs the
 * platform hooks, loads the preferences and may open a file. After that, control arrives as menu
 * commands, timer ticks and core messages, which vHandleCoreMessage passes to one handler each.
 * Commands that would replace or drop the open system go through closeFile first.
 * applicationWillTerminate takes everything down in a fixed order, with the core going before the
 * main window.
 */
#include "VantorQt/AppDelegate.h"

#include <execinfo.h>

#include <QApplication>
#include <QCloseEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QCursor>
#include <QFileInfo>
#include <QGridLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QScreen>
#include <QThread>
#include <algorithm>

#include "Core/Controls/BaseControlPanel.h"
#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/Caimo/CaimoControlPanel.h"
#include "Core/Devices/Caimo/CaimoDevice.h"
#include "Core/Devices/Caimo/CaimoGlue.h"
#include "Core/Devices/Brumo/BrumoControlPanel.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Brumo/BrumoGlue.h"
#include "Core/Devices/Corvel/CorvelControlPanel.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Corvel/CorvelGlue.h"
#include "Core/Devices/Device.h"
#include "Core/Devices/Trelis/KarvoControlPanel.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/Devices/Tarvex/TarvexControlPanel.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Tarvex/TarvexGlue.h"
#include "Core/Devices/Trelis/ScarnControlPanel.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "Core/XPAssert.h"
#include "Core/XPRect.h"
#include "Core/XPTrace.h"
#include "VantorQt/ApplicationPrefsDialogWindowController.h"
#include "VantorQt/ControlPanel.h"
#include "VantorQt/MatchDeviceWindowController.h"
#include "VantorQt/QtCorePlatform.h"
#include "VantorQt/QtFamilyShell.h"
#include "VantorQt/QtPanelView.h"
#include "VantorQt/QtSheets.h"
#include "VantorQt/QtStrings.h"
#include "VantorQt/VantorApplication.h"

namespace {

const char* const kRecentKey = "RecentDocuments";
// The folder the system-file panels last chose a file in.
const char* const kSystemFolderKey = "SystemFileFolder";

// Holds the instance that pcShared answers. The constructor sets it, and the destructor clears it
// only if it still points to the object being destroyed.
AppDelegate*& pcSharedDelegate() {
  static AppDelegate* pc = nullptr;
  return pc;
}

QString qstrDisplayName() {
  const QString str = QGuiApplication::applicationDisplayName();
  return str.isEmpty() ? QStringLiteral("Vantor") : str;
}

QString qstrFilter() {
  return QStringLiteral("System files (%1)").arg(qstrAnyCasePattern(QString::fromLatin1(SYSTEM_FILE_EXTENSION)));
}

CXPRect rcView(const QWidget* pc) { return CXPRect(0, 0, pc->width(), pc->height()); }

// The main window's first size, before the user has given it one.
const QSize kMainWindowSize(1180, 760);

}  // namespace

// --- recent documents ---

QStringList CRecentDocuments::cGet() { return QSettings().value(kRecentKey).toStringList(); }

void CRecentDocuments::vAdd(const QString& strPath) {
  // The absolute form makes one file compare equal however its path was given. Removing it before
  // the prepend moves a known file to the front: adding C to A, B, C gives C, A, B.
  const QString strAbsolute = QFileInfo(strPath).absoluteFilePath();
  QStringList c = cGet();
  c.removeAll(strAbsolute);
  c.prepend(strAbsolute);
  while (c.size() > MAX_ENTRIES) c.removeLast();
  QSettings().setValue(kRecentKey, c);
}

void CRecentDocuments::vClear() { QSettings().remove(kRecentKey); }

// --- the main window ---

MainWindowController::MainWindowController()
    : m_pcToolbar(new CQtPanelView),
      m_pcSidebar(new CQtPanelView),
      m_pcMain(new CQtPanelView),
      m_pcSidebarArea(new CQtPanelScrollArea(m_pcSidebar)),
      m_pcMainArea(new CQtPanelScrollArea(m_pcMain)) {
  // The toolbar spans both columns above the sidebar and the main view. Only its height and the
  // sidebar's width are fixed, so the main area takes up the change when the window is resized.
  QWidget* pcCentre = new QWidget;
  auto* pcGrid = new QGridLayout(pcCentre);
  pcGrid->setContentsMargins(0, 0, 0, 0);
  pcGrid->setSpacing(0);
  m_pcToolbar->setFixedHeight(TOOLBAR_HEIGHT);
  m_pcSidebarArea->setFixedWidth(SIDEBAR_WIDTH);
  m_pcToolbar->setObjectName("toolBarView");
  m_pcSidebar->setObjectName("sideBarView");
  m_pcMain->setObjectName("mainView");
  pcGrid->addWidget(m_pcToolbar, 0, 0, 1, 2);
  pcGrid->addWidget(m_pcSidebarArea, 1, 0);
  pcGrid->addWidget(m_pcMainArea, 1, 1);
  setCentralWidget(pcCentre);
  setWindowRole(QStringLiteral("MainWindow"));
  // "[*]" carries the modified mark (setWindowModified).
  setWindowTitle(QStringLiteral("Untitled[*]"));
  // The toolbar's tips show also while another window is the active one.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  resize(kMainWindowSize);
  setMinimumSize(720, 400);
  // Starting a running timer restarts it, so a drag that sends many move and resize events writes
  // the settings once, after the last of them has been quiet for the delay.
  m_cGeometryTimer.setSingleShot(true);
  m_cGeometryTimer.setInterval(GEOMETRY_SAVE_DELAY_MS);
  QObject::connect(&m_cGeometryTimer, &QTimer::timeout, this, [this] { vSaveGeometry(); });
}

MainWindowController::~MainWindowController() = default;

void MainWindowController::vFollowSelection() {
  m_pcSidebarArea->vFollowSelection();
  m_pcMainArea->vFollowSelection();
}

// applicationDidFinishLaunching reads the geometry back under this same key.
void MainWindowController::vSaveGeometry() { QSettings().setValue(AUTOSAVE_NAME, saveGeometry()); }

void MainWindowController::closeEvent(QCloseEvent* pcEvent) {
  // Closing the main window is Quit: the shell asks first and ends the loop,
  // and the window goes with the rest at the end.
  pcEvent->ignore();
  if (m_fnCloseRequested) m_fnCloseRequested();
}

void MainWindowController::changeEvent(QEvent* pcEvent) {
  QMainWindow::changeEvent(pcEvent);
  // Minimising is a change of window state, so it is reported from here. The show and hide
  // handlers report the other changes of visibility.
  if (pcEvent->type() == QEvent::WindowStateChange && m_fnShownChanged) m_fnShownChanged(isVisible() && !isMinimized());
}

void MainWindowController::showEvent(QShowEvent* pcEvent) {
  QMainWindow::showEvent(pcEvent);
  if (m_fnShownChanged) m_fnShownChanged(!isMinimized());
}

void MainWindowController::hideEvent(QHideEvent* pcEvent) {
  QMainWindow::hideEvent(pcEvent);
  if (m_fnShownChanged) m_fnShownChanged(false);
}

void MainWindowController::moveEvent(QMoveEvent* pcEvent) {
  QMainWindow::moveEvent(pcEvent);
  // Moves made before the window is shown, such as a restored geometry, are not saved back.
  if (isVisible()) m_cGeometryTimer.start();
  if (m_fnMovedOrResized) m_fnMovedOrResized();
}

void MainWindowController::resizeEvent(QResizeEvent* pcEvent) {
  QMainWindow::resizeEvent(pcEvent);
  if (isVisible()) m_cGeometryTimer.start();
  if (m_fnMovedOrResized) m_fnMovedOrResized();
}

// --- the delegate ---

AppDelegate::AppDelegate(CQtCorePlatform* pcPlatform, CCorePanelFactory* pcPanelFactory)
    : m_pcPlatform(pcPlatform), m_pcPanelFactory(pcPanelFactory) {
  pcSharedDelegate() = this;
  // Kept in a member so that the way out of the event loop can be replaced. vQuit calls it once
  // the user has agreed.
  m_fnExitLoop = [] { QCoreApplication::exit(0); };
  QObject::connect(&m_cAutosaveTimer, &QTimer::timeout, this, [this] { timerHandler(&m_cAutosaveTimer); });
  QObject::connect(&m_cSecondTimer, &QTimer::timeout, this, [this] { timerHandler(&m_cSecondTimer); });
  // The system-file panels open where the open system file lives, else
  // where the last one was opened or saved, as the device-file panels do.
  auto qstrCurrentFolder = [this] {
    // Evaluated each time a panel opens, not when the lambda is made, so it follows the system
    // file that is open at that moment.
    const std::wstring str = m_pcCore ? m_pcCore->strGetFilename() : std::wstring();
    return str.empty() ? QString() : QFileInfo(qstrFromWString(str)).absolutePath();
  };
  m_fnOpenPanel = [qstrCurrentFolder] {
    return CQtFamilyShell::qstrChooseFile(false, qstrFilter(), kSystemFolderKey, qstrCurrentFolder());
  };
  m_fnSavePanel = [qstrCurrentFolder] {
    QString str = CQtFamilyShell::qstrChooseFile(true, qstrFilter(), kSystemFolderKey, qstrCurrentFolder());
    const QString strSuffix = QStringLiteral(".") + SYSTEM_FILE_EXTENSION;
    // A cancelled panel returns an empty path, which must stay empty for fileSaveAsDlg to
    // recognise it. Otherwise the suffix is added unless it is already there in upper or lower
    // case.
    if (!str.isEmpty() && !str.endsWith(strSuffix, Qt::CaseInsensitive)) str += strSuffix;
    return str;
  };
}

AppDelegate::~AppDelegate() {
  // May be the second call if the application has already been shut down. That does no harm: by
  // then the window and core pointers are null and the list of panel windows is empty. The
  // platform object must still exist at this point.
  applicationWillTerminate();
  if (pcSharedDelegate() == this) pcSharedDelegate() = nullptr;
}

AppDelegate* AppDelegate::pcShared() { return pcSharedDelegate(); }

void AppDelegate::KarvoMenuHandler(qint64 llTag) {
  vXPTrace("The menu item's object ID is %lld\n", static_cast<long long>(llTag));
  m_llSelectedKarvoMenuItem = llTag;
}

bool AppDelegate::awakeFromNib() {
  QString strReason;
  try {
    m_pcCore = std::make_unique<CCore>(m_pcPlatform, m_pcPanelFactory);
  } catch (...) {
    // The exception ends here and becomes the text of the alert. The caller learns of the failure
    // from the false result.
    strReason = qstrExceptionText(std::current_exception(), QStringLiteral("Error creating the global core object"));
  }
  if (m_pcCore) return true;
  // Lets applicationShouldTerminate agree at once, as there is no system to save.
  m_bInitError = true;
  vXPTrace("Initialisation failure: %s\n", strReason.toUtf8().constData());
  CQtSheets::ulRunAlert({QStringLiteral("Error initialising app"), strReason, {QStringLiteral("OK")}},
                        ESheetParent::KeyWindow);
  return false;
}

void AppDelegate::applicationDidFinishLaunching(const QString& strOpenPath) {
  // Without a core there is nothing to show, so no window or menus are made and the timers are not
  // started.
  if (!m_pcCore) return;
  m_pcWindow = std::make_unique<MainWindowController>();
  const QByteArray cGeometry = QSettings().value(MainWindowController::AUTOSAVE_NAME).toByteArray();
  // Also covers saved bytes that Qt cannot restore. In both cases the window starts at the default
  // size, reduced to fit the screen if needed.
  if (cGeometry.isEmpty() || !m_pcWindow->restoreGeometry(cGeometry)) {
    // The first size never exceeds the screen (its frame not known yet).
    if (QScreen* pcScreen = m_pcWindow->screen())
      m_pcWindow->resize(szFitInside(kMainWindowSize, pcScreen->availableGeometry(), kUnknownFrame));
  }
  m_pcWindow->m_fnCloseRequested = [this] { vQuit(); };
  // A minimised or hidden window shows no device: the monitor asks for no meters.
  m_pcWindow->m_fnShownChanged = [this](bool bShown) {
    if (m_pcCore) m_pcCore->vSetMainWindowShown(bShown);
  };
  // Sheets keep this raw pointer, so applicationWillTerminate clears it before the window is
  // destroyed.
  CQtSheets::vSetMainWindow(m_pcWindow.get());
  // Needs the window, whose menu bar it fills.
  vBuildMenus();

  // The platform's hooks: messages, the toolbar's buttons, the main view's panel.
  m_pcPlatform->vSetMessageHandler(
      [this](ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) { vHandleCoreMessage(ulCode, ulData1, ulData2); });
  CQtCorePlatform::SApplication sApplication;
  sApplication.fnFileOpen = [this] { OnFileOpen(); };
  sApplication.fnFileSave = [this] { OnFileSave(); };
  sApplication.fnShowPreferences = [this] { showPreferencesDialog(); };
  sApplication.fnDeviceMenu = [this] { OnDeviceMenu(); };
  sApplication.fnSetMainWindowPanel = [this](CBaseControlPanel*) { OnSetMainWindowPanel(); };
  m_pcPlatform->vSetApplication(std::move(sApplication));

  // initCustom: the views' panels, redraws on move, resize and activation.
  m_pcWindow->show();
  if (m_pcCore->pcGetSidebar()) m_pcWindow->sideBarView()->vSetPanel(m_pcCore->pcGetSidebar());
  if (m_pcCore->pcGetMainPanel()) m_pcWindow->mainView()->vSetPanel(m_pcCore->pcGetMainPanel());
  if (m_pcCore->pcGetToolbar()) m_pcWindow->toolBarView()->vSetPanel(m_pcCore->pcGetToolbar());
  // Installed only after the window is shown and has its panels, so the moves and resizes of the
  // first display do not each cause a full redraw.
  m_pcWindow->m_fnMovedOrResized = [this] { redraw(); };
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState e) {
    if (e == Qt::ApplicationActive) redraw();
  });

  const std::wstring strPrefs = m_pcCore->strGetAppPrefsFilename();
  // Loaded before anything below reads a preference: the autosave time and the choice to reopen
  // the last file both come from here.
  if (!strPrefs.empty()) m_pcCore->bLoadAppPrefs(strPrefs);
  const CAppPreferences cPrefs = m_pcCore->cGetAppPrefs();
  vApplyAutosaveTime(m_cAutosaveTimer, cPrefs.m_ulAutosaveTime);
  if (CQtSoftwareUpdater::bHasUpdateSource() && m_cUpdater.bAutomaticallyChecksForUpdates())
    m_cUpdater.vCheckForUpdatesInBackground();

  // No question: nothing is open yet.
  if (!strOpenPath.isEmpty()) {
    // A path given at launch wins over the last file. It is opened as a recent document, so it is
    // not added to the list.
    OnFileOpenRecent(strOpenPath);
  } else if (cPrefs.m_ulLoadLastFileOnStartup != 0) {
    const QStringList cRecent = CRecentDocuments::cGet();
    if (!cRecent.isEmpty()) vOpenPath(cRecent.first(), false);
  }
  // Started last, once the window and menus that its handler refreshes exist. It ticks once a
  // second.
  m_cSecondTimer.start(1000);
}

bool AppDelegate::applicationShouldTerminate() { return m_bInitError || closeFile(); }

void AppDelegate::vQuit() {
  // The flag is set only after the user agrees, so a cancelled quit can be asked for again, while
  // a repeated request during shutdown does nothing. The question may run a save, which can itself
  // be cancelled or fail.
  if (m_bTerminating || !applicationShouldTerminate()) return;
  m_bTerminating = true;
  // Not quit(): that first asks every window to close, and the main window's
  // close comes back here.
  if (m_fnExitLoop) m_fnExitLoop();
}

void AppDelegate::applicationWillTerminate() {
  m_cAutosaveTimer.stop();
  m_cSecondTimer.stop();
  // Saved while the window still exists. This also catches a move whose delayed save was still
  // waiting on the timer stopped just above.
  if (m_pcWindow) m_pcWindow->vSaveGeometry();
  // From here on messages find no shell: the system object's teardown
  // closes what is left without us.
  if (m_pcPlatform) {
    m_pcPlatform->vSetMessageHandler(nullptr);
    m_pcPlatform->vSetApplication({});
  }
  // Deleted at once, not with deleteLater, so that these windows are gone before the core they
  // were given and before the main window that is their parent.
  for (ControlPanel* pc : m_cControlPanels) delete pc;
  m_cControlPanels.clear();
  m_pcCore.reset();
  CQtSheets::vSetMainWindow(nullptr);
  m_pcWindow.reset();
}

// Traces the call stack, up to 64 frames, and the error before it shows the alert, so the details
// are already written while the alert waits. The quit that follows is the ordinary one and still
// asks about a modified system.
void AppDelegate::vTerminalError(const QString& strName, const QString& strReason) {
  void* apv[64];
  const int iDepth = ::backtrace(apv, 64);
  QString strStack;
  for (int i = 0; i < iDepth; ++i) strStack += QStringLiteral(" 0x%1").arg(reinterpret_cast<quintptr>(apv[i]), 0, 16);
  vXPTrace("EXCEPTION OCCURRED\nStack trace: %s\n", strStack.toUtf8().constData());
  vXPTrace("%s: %s\n", strName.toUtf8().constData(), strReason.toUtf8().constData());
  CQtSheets::ulRunAlert({QStringLiteral("A terminal error occurred"), strReason, {QStringLiteral("OK")}},
                        ESheetParent::KeyWindow);
  vXPTrace("Exiting app\n");
  vQuit();
}

// --- core messages ---

bool AppDelegate::bIsKnownDevice(uintptr_t ulDevice) const {
  // A message can be handled after its device has left the system. Handlers therefore look the
  // pointer up here before they use it as a device.
  return ulDevice && m_pcCore && m_pcCore->bContainsDevice(reinterpret_cast<const CDevice*>(ulDevice));
}

bool AppDelegate::bMainViewShowsSysMon() const {
  // The test for a null monitor panel matters: without it, a core with neither a monitor nor a
  // main panel would compare null with null and count as showing the monitor.
  return m_pcCore && m_pcCore->pcGetSysMonPanel() && m_pcCore->pcGetMainPanel() == m_pcCore->pcGetSysMonPanel();
}

void AppDelegate::vHandleCoreMessage(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) {
  // The handlers work on widgets, which Qt allows only on the application's own thread.
  XP_ASSERT(QThread::currentThread() == qApp->thread());
  switch (ulCode) {
    case CORE_MSG_ADD_DEVICE: OnHandleCoreMessageAddDevice(ulData1, ulData2); break;
    case CORE_MSG_DELETE_DEVICE: OnHandleCoreMessageDeleteDevice(ulData1, ulData2); break;
    case CORE_MSG_SHOW_DEVICE_CONTROL_PANEL: OnHandleCoreMessageShowDeviceControlPanel(ulData1, ulData2); break;
    case CORE_MSG_CLOSE_PROC_OBJ_CONTROL_PANEL: OnHandleCoreMessageCloseProcObjControlPanel(ulData1, ulData2); break;
    case CORE_MSG_REDRAW_PANEL_ALL:
    case CORE_MSG_REDRAW_DEVICE_PANEL: OnHandleCoreMessageRedrawPanelAll(ulData1, ulData2); break;
    case CORE_MSG_REDRAW_PANEL_RECT: OnHandleCoreMessageRedrawPanelRect(ulData1, ulData2); break;
    case CORE_MSG_DEVICE_ONLINE:
    case CORE_MSG_DEVICE_OFFLINE: OnHandleCoreMessageDeviceOffline(ulData1, ulData2); break;
    case CORE_MSG_MULTI_UPDATE_PARAMETER: OnHandleCoreMessageMultiUpdateParameter(ulData1, ulData2); break;
    case CORE_MSG_METER_UPDATE_PARAMETER: OnHandleCoreMessageMeterUpdateParameter(ulData1, ulData2); break;
    case CORE_MSG_UPDATE_SYSMON_METERS: OnHandleCoreMessageUpdateSysMonMeters(ulData1, ulData2); break;
    case CORE_MSG_REDRAW_RACK: OnHandleCoreMessageRedrawRack(ulData1, ulData2); break;
    case CORE_MSG_REDRAW_TOOLBAR: OnHandleCoreMessageRedrawToolbar(ulData1, ulData2); break;
    case CORE_MSG_REDRAW_MAIN_VIEW: OnHandleCoreMessageRedrawMainView(ulData1, ulData2); break;
    default: break;  // dropped; whatever the words point to is not touched
  }
}

bool AppDelegate::OnHandleCoreMessageAddDevice(uintptr_t ulData1, uintptr_t) {
  if (!bIsKnownDevice(ulData1) || !m_pcWindow) return true;
  m_pcWindow->mainView()->vRedrawView();
  m_pcWindow->sideBarView()->vRedrawView();
  return true;
}

bool AppDelegate::OnHandleCoreMessageDeleteDevice(uintptr_t, uintptr_t) { return true; }

bool AppDelegate::OnHandleCoreMessageShowDeviceControlPanel(uintptr_t ulData1, uintptr_t) {
  // The word is the panel itself, which gets a new window on each message. A zero word is ignored.
  if (ulData1) createControlPanel(reinterpret_cast<CBaseControlPanel*>(ulData1));
  return true;
}

bool AppDelegate::OnHandleCoreMessageCloseProcObjControlPanel(uintptr_t ulData1, uintptr_t) {
  CBaseControlPanel* pcPanel = reinterpret_cast<CBaseControlPanel*>(ulData1);
  // The panel pointer is only compared until a window showing it is found. A second close message
  // for the same panel therefore ends here, without the panel being touched.
  ControlPanel* pcWindow = pcPanel ? pcWindowShowing(pcPanel) : nullptr;
  if (!pcWindow) return true;
  // The panel is told first, while its window is still listed. Then the window is removed, and
  // last the core drops the panel from its open ones.
  pcPanel->vCloseParentWindow();
  removePanel(pcWindow);
  if (m_pcCore) m_pcCore->vRemoveOpenPanel(pcPanel);
  return true;
}

bool AppDelegate::OnHandleCoreMessageRedrawPanelAll(uintptr_t ulData1, uintptr_t) {
  if (!ulData1) return true;
  if (ControlPanel* pc = pcWindowShowing(reinterpret_cast<CBaseControlPanel*>(ulData1))) pc->redrawView();
  return true;
}

bool AppDelegate::OnHandleCoreMessageRedrawPanelRect(uintptr_t ulData1, uintptr_t ulData2) {
  // The message hands over a CXPRect made with new. Taking ownership before the checks frees it on
  // every return, also when no window shows the panel.
  std::unique_ptr<CXPRect> pcRect(reinterpret_cast<CXPRect*>(ulData2));
  if (!ulData1 || !pcRect) return true;
  for (ControlPanel* pc : m_cControlPanels)
    if (pc->getPanel() == reinterpret_cast<CBaseControlPanel*>(ulData1)) pc->updateRects({*pcRect});
  return true;
}

bool AppDelegate::OnHandleCoreMessageDeviceOffline(uintptr_t ulData1, uintptr_t) {
  // A zero word is let through and redraws the sidebar only. A device that is no longer in the
  // system is dropped.
  if (ulData1 && !bIsKnownDevice(ulData1)) return true;
  if (m_pcWindow) m_pcWindow->sideBarView()->vRedrawView();
  if (ulData1 && bMainViewShowsSysMon() && m_pcWindow)
    m_pcWindow->mainView()->vHandleSysMonMeterUpdate(reinterpret_cast<CDevice*>(ulData1), true);
  return true;
}

bool AppDelegate::OnHandleCoreMessageMultiUpdateParameter(uintptr_t ulData1, uintptr_t) {
  // The message owns its parameter list. From here on it is released on every path, including the
  // early returns.
  std::unique_ptr<CParamList, void (*)(CParamList*)> pcList(reinterpret_cast<CParamList*>(ulData1), vFreeParamList);
  if (!pcList || !m_pcCore) return true;
  if (m_pcCore->bIsMultiUpdate() || m_pcCore->bIsMeterUpdate()) {
    XP_ASSERT(false);  // a parameter batch inside a running batch
    return true;
  }
  // False marks a parameter batch, true a meter batch. vEndBatch must follow in both cases, or
  // later batches would be taken for nested ones and dropped.
  m_pcCore->vBeginMultiUpdate(false);
  for (CParam*& pcParam : *pcList) {
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(pcParam, cRects, nullptr, false, false, true);
    // Inside a batch the core is expected to return no rectangles, because vEndBatch has the views
    // repaint everything together.
    XP_ASSERT(cRects.size() == 0);
    delete pcParam;
    // Cleared so that the list, when vFreeParamList releases it, no longer holds a pointer to a
    // deleted parameter.
    pcParam = nullptr;
  }
  pcList.reset();
  vEndBatch();
  return true;
}

// Ends a parameter or meter batch: the views repaint what it changed, then
// the core leaves the batch.
void AppDelegate::vEndBatch() {
  // Both callers have already checked m_pcCore, which is used below without a test.
  if (m_pcWindow) m_pcWindow->mainView()->vEndMultiUpdate();
  for (ControlPanel* pc : m_cControlPanels) pc->endMultiUpdate();
  m_pcCore->vEndMultiUpdate();
}

bool AppDelegate::OnHandleCoreMessageMeterUpdateParameter(uintptr_t ulData1, uintptr_t) {
  std::unique_ptr<CParamList, void (*)(CParamList*)> pcList(reinterpret_cast<CParamList*>(ulData1), vFreeParamList);
  // A batch that arrives inside another is dropped whole.
  if (!pcList || !m_pcCore || m_pcCore->bIsMultiUpdate() || m_pcCore->bIsMeterUpdate()) return true;
  m_pcCore->vBeginMultiUpdate(true);
  for (CParam*& pcParam : *pcList) {
    // A value of a device that has left the system meanwhile is dropped.
    if (pcParam && m_pcCore->pcFindDevice(pcParam->pcGetParamRef()->ulGetDeviceID())) {
      std::vector<CXPRect> cRects;
      m_pcCore->vSetMeterParameter(pcParam, cRects, nullptr, false);
      XP_ASSERT(cRects.size() == 0);
    }
    // Deleted whether or not the value was applied, so a value for a missing device does not leak.
    delete pcParam;
    pcParam = nullptr;
  }
  pcList.reset();
  // The meter flag is still set: the panel windows paint these meter-only.
  vEndBatch();
  return true;
}

bool AppDelegate::OnHandleCoreMessageUpdateSysMonMeters(uintptr_t ulData1, uintptr_t ulData2) {
  if (!bMainViewShowsSysMon() || !m_pcWindow) return true;
  // A device word updates that device's meters alone, with the second word passed on as a flag.
  // Zero stands for the whole monitor and redraws the view.
  if (ulData1) {
    if (bIsKnownDevice(ulData1))
      m_pcWindow->mainView()->vHandleSysMonMeterUpdate(reinterpret_cast<CDevice*>(ulData1), ulData2 != 0);
  } else {
    m_pcWindow->mainView()->vRedrawView();
  }
  return true;
}

bool AppDelegate::OnHandleCoreMessageRedrawRack(uintptr_t, uintptr_t) {
  if (m_pcWindow) m_pcWindow->sideBarView()->vRedrawView();
  return true;
}

bool AppDelegate::OnHandleCoreMessageRedrawToolbar(uintptr_t, uintptr_t) {
  if (m_pcWindow) m_pcWindow->toolBarView()->vRedrawView();
  // A selection change posts this redraw.
  if (m_pcWindow) m_pcWindow->vFollowSelection();
  // The same redraw brings the menus up to date, so Undo, Redo, Save and the online item need not
  // wait for the next tick of the second timer.
  validateMenus();
  return true;
}

bool AppDelegate::OnHandleCoreMessageRedrawMainView(uintptr_t, uintptr_t) {
  if (m_pcWindow) m_pcWindow->mainView()->vRedrawView();
  return true;
}

// --- device panel windows ---

ControlPanel* AppDelegate::pcWindowShowing(CBaseControlPanel* pcPanel) const {
  // Answers the first match, or null. A window without a panel matches a null argument, so callers
  // test the panel pointer first.
  for (ControlPanel* pc : m_cControlPanels)
    if (pc->getPanel() == pcPanel) return pc;
  return nullptr;
}

void AppDelegate::createControlPanel(CBaseControlPanel* pcPanel) {
  const QRect rcMain = m_pcWindow ? m_pcWindow->frameGeometry() : QRect();
  const int iSidebar = m_pcWindow ? m_pcWindow->sideBarView()->height() : 0;
  // Placed by the main window, then kept on the screen the main window is on.
  QScreen* pcScreen = m_pcWindow ? m_pcWindow->screen() : QGuiApplication::primaryScreen();
  // The panel window's own frame is taken to be as thick as the main window's.
  const QMargins cFrame = m_pcWindow ? QMargins(m_pcWindow->geometry().left() - rcMain.left(),
                                                m_pcWindow->geometry().top() - rcMain.top(),
                                                rcMain.right() - m_pcWindow->geometry().right(),
                                                rcMain.bottom() - m_pcWindow->geometry().bottom())
                                     : QMargins();
  // Worked out from the main window's frame and the sidebar's height. Without a main window it
  // starts from an empty rectangle and a height of 0.
  const QRect rcPlaced = rcControlPanelFrame(rcMain, iSidebar);
  const QRect rcArea = pcScreen ? pcScreen->availableGeometry() : QRect();
  // Never larger than the screen: a smaller window scrolls the panel.
  const QSize szWindow = szControlPanelWindow(rcArea, m_pcWindow ? cFrame : kUnknownFrame);
  // A window's position is that of its frame's top-left corner.
  const QRect rcWithFrame(rcPlaced.topLeft(), szWindow.grownBy(cFrame));
  // With a window of 600 by 400 and margins of 2 left, 30 top, 2 right and 2 bottom, the rectangle
  // tested is 604 by 432. The title bar is thus kept on the screen too.
  const QRect rcOnScreen = rcKeepInside(rcWithFrame, rcArea);
  // Only the corner is taken from the framed rectangle. The size goes back to that of the window
  // without its frame, 600 by 400 in the example above.
  const QRect rcFrame(rcOnScreen.topLeft(), szWindow);
  // The main window becomes the parent, while m_cControlPanels keeps the list the handlers search.
  // The callback runs when the window closes and leads to the removal from that list.
  ControlPanel* pcWindow = new ControlPanel(m_pcCore.get(), rcFrame,
                                            [this](ControlPanel* pc) { controlPanelWillClose(pc); }, m_pcWindow.get());
  const QString strPanelName = qstrFromXPString(pcPanel->strGetPanelName());
  pcWindow->panelSubView()->setObjectName(QStringLiteral("\"%1\"").arg(strPanelName));
  pcWindow->setWindowTitle(strPanelName);
  m_cControlPanels.push_back(pcWindow);
  pcWindow->show();
  pcWindow->raise();
  pcWindow->activateWindow();
  pcWindow->setPanel(pcPanel);
  pcPanel->m_bInWindow = true;
}

void AppDelegate::controlPanelWillClose(ControlPanel* pcWindow) {
  // Posted rather than done here, because the window is still inside its own close. The message
  // handler then removes the window and informs the core. A window without a panel posts nothing.
  if (m_pcCore && pcWindow->getPanel())
    m_pcCore->vPostUIMessage(CORE_MSG_CLOSE_PROC_OBJ_CONTROL_PANEL, reinterpret_cast<uintptr_t>(pcWindow->getPanel()));
}

void AppDelegate::removePanel(ControlPanel* pcWindow) {
  // A window that is not listed has been removed already, and is left alone so that it is not
  // scheduled for deletion twice.
  auto it = std::find(m_cControlPanels.begin(), m_cControlPanels.end(), pcWindow);
  if (it == m_cControlPanels.end()) return;
  // Taken off the list before it is hidden, so that messages arriving until the real deletion no
  // longer find it.
  m_cControlPanels.erase(it);
  pcWindow->hide();
  // Later: this may run inside the window's own close.
  pcWindow->deleteLater();
}

void AppDelegate::vRemoveAllPanelWindows() {
  while (!m_cControlPanels.empty()) removePanel(m_cControlPanels.back());
}

void AppDelegate::vRedrawAllOpenPanels() {
  for (ControlPanel* pc : m_cControlPanels) pc->redrawView();
}

// Runs the handlers directly instead of posting messages, so the views are asked to repaint before
// this returns. It serves moves and resizes of the main window and the return of the application
// to the foreground.
void AppDelegate::redraw() {
  OnHandleCoreMessageRedrawPanelAll(0, 0);
  OnHandleCoreMessageRedrawRack(0, 0);
  OnHandleCoreMessageRedrawToolbar(0, 0);
  OnHandleCoreMessageRedrawMainView(0, 0);
}

// --- timers ---

void AppDelegate::timerHandler(QTimer* pcTimer) {
  // Qt timers fire inside a nested loop; the work waits until no sheet is up.
  if (!m_pcCore || CQtSheets::bAnyRunning()) return;
  if (pcTimer == &m_cAutosaveTimer) vAutosave();
  // Both timers share this handler and are told apart by address.
  if (pcTimer == &m_cSecondTimer) {
    // Menu shortcuts act only while their item is enabled: keep them current.
    validateMenus();
    MatchDeviceWindowController::bRunIfWaiting(m_pcCore.get());
  }
}

void AppDelegate::vAutosave() {
  vXPTrace("> autosaveTimer\n");
  // An untitled system is skipped: autosave has no path to write to and does not open a save panel
  // by itself.
  if (!m_pcCore || m_pcCore->strGetFilename().empty()) return;
  m_pcCore->bSaveFile(m_pcCore->strGetFilename());
  // Brings the title and the modified mark in line with the result, whether or not the save
  // worked.
  setTitle();
}

// --- file commands ---

bool AppDelegate::OnFileNew() {
  // The tests run from left to right, so the question about unsaved changes is asked only when the
  // command could go ahead. Going offline has to come first.
  if (!m_pcCore || m_pcCore->bIsOnline() || !closeFile()) return true;
  // The windows go before the system is replaced, since they show panels that belong to it.
  vRemoveAllPanelWindows();
  m_pcCore->vNewSystem(true);
  setTitleToUntitled();
  return true;
}

void AppDelegate::vOpenPath(const QString& strPath, bool bAddToRecent) {
  // Callers must have a core and must have settled unsaved changes first, because nothing is asked
  // here. At launch nothing is open yet, so that call goes without the question.
  vRemoveAllPanelWindows();
  // The system object clears the system itself, and puts it back (and says
  // why) when the file cannot be opened.
  const bool bOpened = m_pcCore->bOpenFile(wstrFromQString(strPath));
  // A file that failed to open is not offered again.
  if (bOpened && bAddToRecent) CRecentDocuments::vAdd(strPath);
  // Done after a failure too, since the core may then hold a different file name or modified state
  // than before.
  setTitle();
  vFillRecentMenu();
}

bool AppDelegate::OnFileOpen() {
  if (!m_pcCore || m_pcCore->bIsOnline() || !closeFile()) return true;
  const QString strPath = m_fnOpenPanel ? m_fnOpenPanel() : QString();
  // False means that no file was chosen. A refusal while online, or a cancelled question, returns
  // true like a finished open.
  if (strPath.isEmpty()) return false;
  vOpenPath(strPath, true);
  return true;
}

bool AppDelegate::OnFileOpenRecent(const QString& strPath) {
  if (!m_pcCore || m_pcCore->bIsOnline() || !closeFile()) return true;
  // The path is not added again, so choosing an entry leaves the order of the list as it was.
  vOpenPath(strPath, false);
  return true;
}

bool AppDelegate::bSaveTo(const std::wstring& strPath) {
  // A failed save has said why; the system stays as it was, modified.
  const bool bSaved = m_pcCore->bSaveFile(strPath);
  // After Save As this shows the new name, and after any successful save it clears the modified
  // mark. It reads both from the core, so a failed save shows what the core still holds.
  setTitle();
  return bSaved;
}

bool AppDelegate::OnFileSave() {
  if (!m_pcCore) return false;
  // A system without a file name has to ask for one. The result matters to closeFile, which goes
  // on only when the save succeeded.
  if (m_pcCore->strGetFilename().empty()) return fileSaveAsDlg();
  return bSaveTo(m_pcCore->strGetFilename());
}

bool AppDelegate::OnFileSaveAs() { return fileSaveAsDlg(); }

bool AppDelegate::fileSaveAsDlg() {
  if (!m_pcCore) return false;
  const QString strPath = m_fnSavePanel ? m_fnSavePanel() : QString();
  // Cancelling counts as not saved. When closeFile started this, the New, Open or Quit behind it
  // is then called off as well.
  if (strPath.isEmpty()) return false;
  return bSaveTo(wstrFromQString(strPath));
}

bool AppDelegate::closeFile() {
  // True means the caller may go on and drop the system. An unmodified one needs no question.
  if (!m_pcCore || !m_pcCore->bIsModified()) return true;
  const ULONG32 ulButton = CQtSheets::ulRunAlert(
      {QStringLiteral("Close File"), QStringLiteral("This file has been modified, do you want to save it?"),
       {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")}},
      ESheetParent::KeyWindow);
  // A save that is cancelled or fails cancels what asked (New, Open, Quit).
  if (ulButton == 1000) return OnFileSave();
  // The buttons count from 1000 in the order listed: Yes is 1000, No is 1001. No therefore returns
  // true and discards the changes, while any other answer returns false and keeps the system open.
  return ulButton == 1001;
}

void AppDelegate::setTitle() {
  if (!m_pcWindow || !m_pcCore) return;
  // No name is made from an empty path (a failed load leaves none).
  const QString strPath = qstrFromWString(m_pcCore->strGetFilename());
  // Removes only the last extension: a file named show.v2.ext appears as show.v2.
  const QString strName = QFileInfo(strPath).completeBaseName();
  m_pcWindow->setWindowTitle((strName.isEmpty() ? QStringLiteral("Untitled") : strName) + QStringLiteral("[*]"));
  vShowModified();
}

void AppDelegate::setTitleToUntitled() {
  if (!m_pcWindow) return;
  m_pcWindow->setWindowTitle(QStringLiteral("Untitled[*]"));
  vShowModified();
}

void AppDelegate::vShowModified() {
  if (m_pcWindow && m_pcCore) m_pcWindow->setWindowModified(m_pcCore->bIsModified());
}

// --- menus ---

void AppDelegate::vBuildMenus() {
  // The window must exist. The actions kept in members are those that validateMenus later enables,
  // disables or renames; the others stay as they are made here.
  QMenuBar* pcBar = m_pcWindow->menuBar();
  const QString strName = qstrDisplayName();

  QMenu* pcFile = pcBar->addMenu(QStringLiteral("&File"));
  m_pcNew = pcFile->addAction(QStringLiteral("New"), QKeySequence::New, this, [this] { OnFileNew(); });
  m_pcOpen = pcFile->addAction(QStringLiteral("Open..."), QKeySequence::Open, this, [this] { OnFileOpen(); });
  m_pcRecentMenu = pcFile->addMenu(QStringLiteral("Open Recent"));
  m_pcSave = pcFile->addAction(QStringLiteral("Save"), QKeySequence::Save, this, [this] { OnFileSave(); });
  m_pcSaveAs = pcFile->addAction(QStringLiteral("Save As..."), 
                                 // The platform's SaveAs sequence is empty here.
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this, [this] { OnFileSaveAs(); });
  pcFile->addSeparator();
  // Hide is the window's minimising here.
  pcFile->addAction(QStringLiteral("Hide %1").arg(strName), QKeySequence(Qt::CTRL | Qt::Key_H), this,
                    [this] { m_pcWindow->showMinimized(); });
  pcFile->addAction(QStringLiteral("Quit %1").arg(strName), QKeySequence::Quit, this, [this] { vQuit(); });

  QMenu* pcEdit = pcBar->addMenu(QStringLiteral("&Edit"));
  m_pcUndo = pcEdit->addAction(QStringLiteral("Undo"), QKeySequence::Undo, this, [this] {
    // Tested again although the item is disabled when there is nothing to undo: the menu state is
    // refreshed only at intervals, and a shortcut can arrive in between.
    if (m_pcCore && m_pcCore->bCanUndo()) m_pcCore->vUndo(1);
  });
  m_pcRedo = pcEdit->addAction(QStringLiteral("Redo"), QKeySequence::Redo, this, [this] {
    if (m_pcCore && m_pcCore->bCanRedo()) m_pcCore->vRedo(1);
  });
  pcEdit->addSeparator();
  QAction* pcPrefs = pcEdit->addAction(QStringLiteral("Preferences..."), QKeySequence::Preferences, this,
                                       [this] { showPreferencesDialog(); });
  pcPrefs->setMenuRole(QAction::PreferencesRole);

  QMenu* pcDevice = pcBar->addMenu(QStringLiteral("&Device"));
  m_pcAddMenu = pcDevice->addMenu(QStringLiteral("Add"));
  buildDeviceMenu(m_pcAddMenu);
  m_pcGoOnline = pcDevice->addAction(QStringLiteral("Go Online"), this, [this] {
    // One item works both ways. validateMenus sets its text from the same state that is inverted
    // here.
    if (m_pcCore) m_pcCore->vSetOnline(!m_pcCore->bIsOnline());
  });

  QMenu* pcHelp = pcBar->addMenu(QStringLiteral("&Help"));
  pcHelp->addAction(QStringLiteral("%1 Help").arg(strName), this, [this, strName] {
    QMessageBox::information(m_pcWindow.get(), QStringLiteral("%1 Help").arg(strName),
                             QStringLiteral("No help is installed with this edition."));
  });
  m_pcAbout = pcHelp->addAction(QStringLiteral("About %1").arg(strName), this, [strName] {
    CQtSheets::ulRunAlert({strName, QStringLiteral("Version %1").arg(QStringLiteral(VANTOR_VERSION)),
                           {QStringLiteral("OK")}, true},
                          ESheetParent::MainWindow);
  });

  // Refreshed just before a menu opens, so it does not show a state up to a second old. The Help
  // menu is left out, as none of its items change.
  for (QMenu* pc : {pcFile, pcEdit, pcDevice}) QObject::connect(pc, &QMenu::aboutToShow, this, [this] { validateMenus(); });
  vFillRecentMenu();
  validateMenus();
}

void AppDelegate::vFillRecentMenu() {
  if (!m_pcRecentMenu) return;
  // Rebuilt from the stored list each time, so entries added or cleared since the last call are
  // picked up without tracking single items.
  m_pcRecentMenu->clear();
  const QStringList cRecent = CRecentDocuments::cGet();
  // Items show the bare file name, and two files in different folders may share it. The full path
  // is therefore captured for the command and shown as the tip.
  for (const QString& str : cRecent)
    m_pcRecentMenu->addAction(QFileInfo(str).fileName(), this, [this, str] { OnFileOpenRecent(str); })
        ->setToolTip(str);
  if (!cRecent.isEmpty()) m_pcRecentMenu->addSeparator();
  m_pcRecentMenu->addAction(QStringLiteral("Clear Menu"), this, [this] {
    CRecentDocuments::vClear();
    vFillRecentMenu();
  })->setEnabled(!cRecent.isEmpty());
}

void AppDelegate::buildDeviceMenu(QMenu* pcMenu) {
  // The action belongs to the menu it is built for. This serves both the lasting Add menu and the
  // short-lived menu of OnDeviceMenu, which takes its action with it when it is destroyed.
  QAction* pc = new QAction(qstrEditionModelName(), pcMenu);
  pc->setData(static_cast<uint>(EDITION_DEVICE_TYPE));
  QObject::connect(pc, &QAction::triggered, this, [this] { createDevice(EDITION_DEVICE_TYPE); });
  // Live once the model's family has registered with the device factory.
  auto vEnable = [pc] { pc->setEnabled(CDeviceFactory::cInstance().bIsKnownType(EDITION_DEVICE_TYPE)); };
  vEnable();
  // The action is the context object, so the connection ends with it and the lambda cannot run on
  // a deleted action.
  QObject::connect(pcMenu, &QMenu::aboutToShow, pc, vEnable);
  // Inserted ahead of what the menu already holds. In an empty menu there is no first action, and
  // a null position appends.
  pcMenu->insertAction(pcMenu->actions().isEmpty() ? nullptr : pcMenu->actions().first(), pc);
}

QString qstrEditionModelName() {
  // The panel's title prefix ("Wendel WD-48 - ") without its separator: the
  // brand and model the panel's title and the rack show.
  const SBrumoType* ps = psBrumoType(EDITION_DEVICE_TYPE);
  QString str = ps ? QString::fromLatin1(ps->pchTitlePrefix) : QString();
  if (str.endsWith(QStringLiteral(" - "))) str.chop(3);
  // A type with an empty title prefix falls back on its model name. An unknown type gives an empty
  // text.
  return str.isEmpty() && ps ? QString::fromLatin1(ps->pchModel) : str;
}

void vRegisterDeviceFamilies() {
  // Each family registers its devices and then its control panel, and those with a glue part
  // install that afterwards. Until the edition's family is registered, its item in the device
  // menus stays disabled and createDevice is not reached from there.
  vRegisterKarvoFamily();
  vRegisterKarvoControlPanel();
  vRegisterBrumoFamily();
  vRegisterBrumoControlPanel();
  BrumoGlue::vInstall();
  vRegisterCorvelFamily();
  vRegisterCorvelControlPanel();
  CorvelGlue::vInstall();
  vRegisterScarnFamily();
  vRegisterScarnControlPanel();
  vRegisterTarvexFamily();
  vRegisterTarvexControlPanel();
  TarvexGlue::vInstall();
  vRegisterCaimoFamily();
  vRegisterCaimoControlPanel();
  CaimoGlue::vInstall();
}

void AppDelegate::createDevice(ULONG32 ulType) {
  if (m_pcCore) m_pcCore->pcCreateAndAddDevice(ulType, "");
}

bool AppDelegate::OnDeviceMenu() {
  QMenu cMenu(QStringLiteral("Contextual Menu"));
  buildDeviceMenu(&cMenu);
  // Blocks until the menu closes, with events still being handled meanwhile. The menu can
  // therefore live on the stack, and a chosen device is created before this returns.
  cMenu.exec(QCursor::pos());
  return true;
}

bool AppDelegate::OnSetMainWindowPanel() {
  if (!m_pcWindow || !m_pcCore) return true;
  // Takes the panel from the core as it stands now, not from the platform's call, whose argument
  // is dropped. At launch the same panel is set directly.
  m_pcWindow->mainView()->vSetPanel(m_pcCore->pcGetMainPanel());
  m_pcWindow->mainView()->vRedrawView();
  return true;
}

void AppDelegate::showPreferencesDialog() {
  // The dialog works on the live core, updater and autosave timer, not on copies. The timer is the
  // one that received its interval at launch.
  SPreferencesTargets sTargets;
  sTargets.pcCore = m_pcCore.get();
  sTargets.pcUpdater = &m_cUpdater;
  sTargets.pcAutosaveTimer = &m_cAutosaveTimer;
  sTargets.fnRedrawAllOpenPanels = [this] { vRedrawAllOpenPanels(); };
  bShowPreferencesDialog(sTargets);
}

void AppDelegate::validateMenus() {
  // m_pcNew stands for the whole set: vBuildMenus creates all the actions before its own call to
  // this, so one test covers a call made before the menus exist.
  if (!m_pcCore || !m_pcNew) return;
  const bool bOnline = m_pcCore->bIsOnline();
  // New, Open and Open Recent are shut while online, matching the tests at the start of their
  // commands, which would return without doing anything.
  m_pcNew->setEnabled(!bOnline);
  m_pcOpen->setEnabled(!bOnline);
  m_pcRecentMenu->setEnabled(!bOnline);
  m_pcSave->setEnabled(m_pcCore->bIsModified());
  m_pcSaveAs->setEnabled(true);
  m_pcUndo->setEnabled(m_pcCore->bCanUndo());
  m_pcRedo->setEnabled(m_pcCore->bCanRedo());
  m_pcGoOnline->setText(bOnline ? QStringLiteral("Go Offline") : QStringLiteral("Go Online"));
  m_pcGoOnline->setEnabled(true);
  // Keeps the title's modified mark in step with the Save item, since both depend on the same core
  // state.
  vShowModified();
}
