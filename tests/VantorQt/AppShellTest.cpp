// The application shell offscreen: the core-message transport, the handler
// table (redraws and panel windows), the timers, the file commands with the
// close question, the menus, the click counter and the panel-window frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QScreen>
#include <QRegularExpression>
#include <QDir>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <QStandardPaths>
#include <QThread>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>
#include <unistd.h>

#include "Core/Controls/BaseControlPanel.h"
#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/Device.h"
#include "Core/XPArchive.h"
#include "DialogTestSupport.h"
#include "VantorQt/AppDelegate.h"
#include "VantorQt/ApplicationPrefsDialogWindowController.h"
#include "VantorQt/ControlPanel.h"
#include "VantorQt/QtCorePlatform.h"
#include "VantorQt/QtFamilyShell.h"
#include "VantorQt/QtPanelView.h"
#include "VantorQt/QtSheets.h"
#include "VantorQt/QtStrings.h"
#include "VantorQt/VantorApplication.h"
#include "support/FakeFamily.h"
#include "support/TestSupport.h"
#include "QtTestPlatform.h"

namespace vantor_test {
namespace {

// Counts what the views ask of a panel.
struct SProbe {
  // Goes up by one on a whole-panel redraw and back to zero in vResetProbes, so a test can tell
  // one redraw from two.
  unsigned uInvalidated = 0;
  // The device and the bFull flag of each rectangle request, in call order. Tests compare the
  // whole vector, so an extra, missing or reordered request fails them.
  std::vector<std::pair<const CDevice*, bool>> cMeterRects;
};

// A layer over a real panel base that replaces the drawing side with counting. The base class
// keeps its own behaviour, so the messages travel their real path and end in m_sProbe instead of
// on the screen. The same layer serves the four main-window panels and the device panel.
template <class TBase>
class TProbePanel : public TBase {
 public:
  explicit TProbePanel(CCore* pcCore) : TBase(pcCore) {}
  CXPString strGetPanelName() override { return "Probe"; }
  // The base version is not called: a redraw leaves nothing but the count.
  void vInvalidateAll() override { ++m_sProbe.uInvalidated; }
  CXPRect rcGetDeviceMeterRect(CDevice* pcDevice, bool bFull) override {
    // The arguments are what tells one request from another; the rectangle returned is the same
    // for any device.
    m_sProbe.cMeterRects.emplace_back(pcDevice, bFull);
    return CXPRect(0, 0, 10, 10);
  }
  // A meter value of any device changes one rectangle.
  void vOnMeterParamChanged(const CParam&, std::vector<CXPRect>& cUpdateRects) override {
    // cRectsFor belongs to the template parameter's class, so the name is found only through
    // this->. The rectangle goes into the list it returns, which need not be the caller's: the
    // batch test below looks for it in m_cDeferredRects.
    this->cRectsFor(cUpdateRects).push_back(CXPRect(5, 5, 25, 25));
  }
  SProbe m_sProbe;
};

// A sidebar in which nothing is selected: null rack, null device, index 0, and the selection
// commands do nothing. A device added in a test therefore never becomes the selected one here.
class CProbeSidebar : public TProbePanel<CSidebarView> {
 public:
  using TProbePanel::TProbePanel;
  ULONG32 ulGetSelectedDeviceIndex() override { return 0; }
  CRackObject* pcGetSelectedRack() override { return nullptr; }
  CDevice* pcGetSelectedDevice() override { return nullptr; }
  void vSelectLastDevice() override {}
  void vClampSelectedDevice() override {}
};

// The link commands are empty, so the linking manager can be created and shown without building
// lists. The recording layer below it still shows whether a message reached it.
class CProbeLinking : public TProbePanel<CLinkingPanel> {
 public:
  using TProbePanel::TProbePanel;
  void vRebuildLists() override {}
  void vAddSelectedDeviceToLink(const CParam&) override {}
  void vRemoveSelectedDeviceFromLink() override {}
  void vAddSelectedChannelToLink(const CParam&, std::vector<CXPRect>&) override {}
  void vRemoveSelectedChannelFromLink() override {}
  void vCopySettingsFromLinkedDeviceAndLink() override {}
  void vCopySettingsFromLinkedChannelAndLink() override {}
};

typedef TProbePanel<CSysMonPanel> CProbeSysMon;
typedef TProbePanel<CToolbarView> CProbeToolbar;

// Hands the system object its panels and keeps a typed pointer to the latest one of each kind. The
// factory deletes none of them. The pointers are null until a delegate's awakeFromNib has run, and
// a second delegate's start overwrites them, so the probes belong to the newest system object.
class CProbeFactory : public CCorePanelFactory {
 public:
  CSysMonPanel* pcCreateSysMonPanel(CCore* pc) override { return m_pcSysMon = new CProbeSysMon(pc); }
  CLinkingPanel* pcCreateLinkingPanel(CCore* pc) override { return m_pcLinking = new CProbeLinking(pc); }
  CToolbarView* pcCreateToolbarView(CCore* pc) override { return m_pcToolbar = new CProbeToolbar(pc); }
  CSidebarView* pcCreateSidebarView(CCore* pc) override { return m_pcSidebar = new CProbeSidebar(pc); }
  CProbeSysMon* m_pcSysMon = nullptr;
  CProbeLinking* m_pcLinking = nullptr;
  CProbeToolbar* m_pcToolbar = nullptr;
  CProbeSidebar* m_pcSidebar = nullptr;
};

// A device panel for the panel windows.
class CDevicePanel : public TProbePanel<CBaseControlPanel> {
 public:
  using TProbePanel::TProbePanel;
};

// Stands in for the running event loop. An event may post another while it is handled, so several
// passes are made. processEvents leaves objects given to deleteLater alone when no loop is
// running, hence the explicit delivery of DeferredDelete at the end; without it closed windows
// would live on into the next check.
void vPump() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A device panel shown in its window for as long as the object lives.
struct SShownPanel {
  SShownPanel(CCore* pc, CFakeDevice* pcDev) : cPanel(pc), pcCore(pc), pcDevice(pcDev) {
    // The device must know its panel before the window is asked for. The pump at the end lets the
    // posted work of opening finish, so the window is up when the constructor returns.
    pcDevice->vSetPanel(&cPanel);
    pcCore->vShowControlPanel(&cPanel);
    vPump();
  }
  // Undoes the constructor while cPanel still exists, since members are destroyed after this body.
  // The close is sent, not posted, so the window lets go of the panel at once; the pump then
  // delivers the window's own late close message and its deletion; last the device drops its
  // pointer.
  ~SShownPanel() {
    pcCore->vSendUIMessage(CORE_MSG_CLOSE_PROC_OBJ_CONTROL_PANEL, reinterpret_cast<uintptr_t>(&cPanel));
    vPump();
    pcDevice->vSetPanel(nullptr);
  }
  // The panel lives inside this object, while the system object and the device below are borrowed
  // and must outlive it.
  CDevicePanel cPanel;
  CCore* pcCore;
  CFakeDevice* pcDevice;
};

// Gives each test a new delegate that has not started yet. A test calls vLaunch first, then drives
// the delegate or the system object directly, calls vPump where work was posted, and reads the
// probes, the recorded alerts or the title.
class AppShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vNewDelegate();
  }
  // Also used in the middle of a test to play a second run of the program. The new delegate is
  // built before the assignment destroys the old one. m_uExits is not reset, so exits add up over
  // the delegates of one test.
  void vNewDelegate() {
    m_pcDelegate = std::make_unique<AppDelegate>(&m_cPlatform, &m_cFactory);
    // The loop is not running here: count the exits instead.
    m_pcDelegate->m_fnExitLoop = [this] { ++m_uExits; };
  }
  void TearDown() override {
    // The delegate goes first because it was given pointers to the platform and the factory. The
    // pump clears what its end left in the queue, and clearing the settings last keeps the recent
    // list, the folders and the geometry from reaching the next test.
    m_pcDelegate.reset();
    vPump();
    QSettings().clear();
  }
  // The two start steps have a fixed order: awakeFromNib makes the system object,
  // applicationDidFinishLaunching works with it. Starting up redraws views too, so the queue is
  // emptied and the probes zeroed, and a test counts its own redraws alone.
  void vLaunch(const QString& strPath = QString()) {
    ASSERT_TRUE(m_pcDelegate->awakeFromNib());
    m_pcDelegate->applicationDidFinishLaunching(strPath);
    vPump();
    vResetProbes();
  }
  void vResetProbes() {
    // Dereferences all four factory pointers, so a delegate must have started before this is
    // called.
    for (SProbe* p : {&m_cFactory.m_pcSysMon->m_sProbe, &m_cFactory.m_pcSidebar->m_sProbe,
                      &m_cFactory.m_pcToolbar->m_sProbe, &m_cFactory.m_pcLinking->m_sProbe})
      *p = SProbe();
  }
  // Which of the main window's panels were redrawn whole: "T" toolbar, "S" sidebar, "M" system monitor.
  std::string strRedrawn() {
    // The letters come in the fixed order T, S, M whatever the order of the redraws, and a view
    // redrawn twice still gives one letter: two toolbar redraws and one of the monitor read "TM".
    // The linking panel has no letter.
    std::string str;
    if (m_cFactory.m_pcToolbar->m_sProbe.uInvalidated) str += "T";
    if (m_cFactory.m_pcSidebar->m_sProbe.uInvalidated) str += "S";
    if (m_cFactory.m_pcSysMon->m_sProbe.uInvalidated) str += "M";
    return str;
  }
  CCore* pcCore() { return m_pcDelegate->pcCore(); }
  // The cast relies on m_cFamily having registered FAKE_TYPE_A with a maker of CFakeDevice. Adding
  // a device marks the system as modified and records an undo step, and many tests use it for just
  // that.
  CFakeDevice* pcAddDevice() {
    return static_cast<CFakeDevice*>(pcCore()->pcCreateAndAddDevice(FAKE_TYPE_A, ""));
  }
  // The title as the window shows it: "*" while modified.
  std::string strTitle() {
    // windowTitle() gives the text as it was set, with Qt's placeholder for the modified mark
    // still in it; the native window holds the text as displayed. The fallback is for a widget
    // that has no native window yet.
    QWidget* pc = m_pcDelegate->pcMainWindow();
    return (pc->windowHandle() ? pc->windowHandle()->title() : pc->windowTitle()).toStdString();
  }
  // The window's close handler, with any question it asks, has finished when sendEvent returns, so
  // the result can be checked on the next line.
  void vSendClose(QWidget* pc) {
    QCloseEvent cClose;
    QApplication::sendEvent(pc, &cClose);
  }

  // Members are destroyed in reverse order. What stands above m_pcDelegate is set up before it and
  // outlives it, which matters for the platform and the factory it points to.
  CQtTestModeGuard m_cTestMode;
  CFakeFamilyRegistration m_cFamily;
  CTestQtPlatform m_cPlatform;
  CProbeFactory m_cFactory;
  // Answers the alerts in place of a user and records each as "title|text|buttons".
  // m_ulAlertAnswer is one number for all alerts until it is changed: 1000 is the first button,
  // 1001 the second, 1002 the third. With 1000 a close question gets Yes and a warning after it
  // gets OK.
  CScriptedSheets m_cSheets;
  std::unique_ptr<AppDelegate> m_pcDelegate;
  unsigned m_uExits = 0;
  QString m_strOther;  // a saved system for the commands that open one
  CTempDir m_cDir;
};

// --- transport ---

TEST(CoreMessageTransport, PostsRunOnTheMainThreadInOrderAndASendGoesFirst) {
  // Works on the bare platform without a delegate, so the handler set here sees the codes exactly
  // as they are delivered.
  CTestQtPlatform cPlatform;
  std::vector<ULONG32> cCodes;
  bool bAllOnMain = true;
  cPlatform.vSetMessageHandler([&](ULONG32 ulCode, uintptr_t, uintptr_t) {
    cCodes.push_back(ulCode);
    bAllOnMain = bAllOnMain && QThread::currentThread() == qApp->thread();
  });
  std::thread cThread([&] {
    for (ULONG32 ul = 0; ul < 50; ++ul) cPlatform.vPostUIMessage(2000 + ul, 0, 0);
    cPlatform.vPostToMainThread([&] { cCodes.push_back(1); });
  });
  // The worker is joined before the main thread posts anything. That fixes the expected order: its
  // 50 messages and its task are queued ahead of the rack redraw.
  cThread.join();
  cPlatform.vPostUIMessage(CORE_MSG_REDRAW_RACK, 0, 0);
  cPlatform.vSendUIMessage(CORE_MSG_REDRAW_TOOLBAR, 0, 0);
  // No event has been processed yet, so the single entry proves both that the send bypassed the
  // queue and that the posts wait for the loop.
  ASSERT_EQ(cCodes, std::vector<ULONG32>{CORE_MSG_REDRAW_TOOLBAR}) << "the send runs at once, before the posts";
  vPump();
  // One send, 50 numbered posts, one task and one last post make 53. The send sits at index 0, the
  // numbered codes at 1 to 50, the task at 51 and the rack redraw at 52.
  ASSERT_EQ(cCodes.size(), 53u);
  for (ULONG32 ul = 0; ul < 50; ++ul) EXPECT_EQ(cCodes[1 + ul], 2000 + ul);
  EXPECT_EQ(cCodes[51], 1u) << "tasks share the messages' queue";
  EXPECT_EQ(cCodes[52], CORE_MSG_REDRAW_RACK);
  EXPECT_TRUE(bAllOnMain);
}

TEST_F(AppShellTest, AnUnknownCodeIsDroppedWithItsDataUntouched) {
  vLaunch();
  // Codes without a handler, a heap rectangle in the words: neither read nor freed.
  auto pcRect = std::make_unique<CXPRect>(1, 2, 3, 4);
  // Both words carry the same pointer. A handler that freed either one would leave pcRect pointing
  // at freed memory, and the comparison below and the unique_ptr's own delete would run into it.
  for (ULONG32 ulCode : {ULONG32(CORE_MSG_REOPEN_CONTROL_PANEL), ULONG32(CORE_MSG_PANEL_ALREADY_OPEN),
                         ULONG32(CORE_MSG_DEVICE_RENAMED), ULONG32(1999)})
    pcCore()->vPostUIMessage(ulCode, reinterpret_cast<uintptr_t>(pcRect.get()), reinterpret_cast<uintptr_t>(pcRect.get()));
  vPump();
  EXPECT_EQ(*pcRect, CXPRect(1, 2, 3, 4));
  EXPECT_EQ(strRedrawn(), "");
}

TEST(CoreMessageTransport, AHandlersExceptionIsNamedAfterTheEvent) {
  struct SCase {
    std::exception_ptr pc;
    const char* pchReason;
  } aCases[] = {
      {std::make_exception_ptr(std::runtime_error("bad value")),
       "\"bad value\" Failure processing custom event type 1020, data:-1, 7"},
      {std::make_exception_ptr(42), "Failure processing custom event type 1020, data:-1, 7"},
  };
  for (const SCase& s : aCases) {
    // A word with all bits set is printed as -1, so the data words are shown as signed numbers.
    // The reason puts the exception's text in front of the name; the thrown 42 is no
    // std::exception and has no text, so its reason is the name alone.
    const SPlatformException c = sCoreEventFailure(CORE_MSG_METER_UPDATE_PARAMETER, ~uintptr_t(0), 7, s.pc);
    EXPECT_EQ(c.strName.toStdString(), "Failure processing custom event type 1020, data:-1, 7");
    EXPECT_EQ(c.strReason.toStdString(), s.pchReason);
  }
  // The code as a signed 16-bit number.
  EXPECT_EQ(sCoreEventFailure(0x8001, 0, 0, nullptr).strName.toStdString(),
            "Failure processing custom event type -32767, data:0, 0");
}

// --- handlers ---

TEST_F(AppShellTest, RedrawHandlersRedrawTheirViews) {
  vLaunch();
  // Not called through vSendUIMessage: this checks the messages the system object posts by itself
  // when a device is added, hence the pump before the check.
  CFakeDevice* pcDevice = pcAddDevice();
  vPump();
  EXPECT_EQ(strRedrawn(), "TSM") << "a device added: main view and sidebar (the undo step: the toolbar)";

  // The letters strRedrawn must give for a code sent without data words. An empty string means
  // that none of the three views is redrawn whole.
  struct SCase {
    ULONG32 ulCode;
    const char* pchRedrawn;
  } aCases[] = {{CORE_MSG_REDRAW_RACK, "S"},
                {CORE_MSG_REDRAW_TOOLBAR, "T"},
                {CORE_MSG_REDRAW_MAIN_VIEW, "M"},
                {CORE_MSG_DELETE_DEVICE, ""},
                {CORE_MSG_REDRAW_PANEL_ALL, ""},
                {CORE_MSG_UPDATE_SYSMON_METERS, "M"}};
  for (const SCase& s : aCases) {
    vResetProbes();
    pcCore()->vSendUIMessage(s.ulCode);
    EXPECT_EQ(strRedrawn(), s.pchRedrawn) << s.ulCode;
  }

  // Online and offline: the sidebar, and the device's whole strip in the monitor.
  for (ULONG32 ulCode : {ULONG32(CORE_MSG_DEVICE_ONLINE), ULONG32(CORE_MSG_DEVICE_OFFLINE)}) {
    vResetProbes();
    pcCore()->vSendUIMessage(ulCode, reinterpret_cast<uintptr_t>(pcDevice));
    EXPECT_EQ(strRedrawn(), "S");
    EXPECT_EQ(m_cFactory.m_pcSysMon->m_sProbe.cMeterRects,
              (std::vector<std::pair<const CDevice*, bool>>{{pcDevice, true}}));
  }
  vResetProbes();
  // The same code that redrew the whole monitor without data now names a device. Then one
  // rectangle is asked for, with bFull false for the meters alone, where the online and offline
  // messages asked for the full strip.
  pcCore()->vSendUIMessage(CORE_MSG_UPDATE_SYSMON_METERS, reinterpret_cast<uintptr_t>(pcDevice), 0);
  EXPECT_EQ(m_cFactory.m_pcSysMon->m_sProbe.cMeterRects,
            (std::vector<std::pair<const CDevice*, bool>>{{pcDevice, false}}));
  EXPECT_EQ(strRedrawn(), "");

  // With the linking manager shown, only the sidebar follows a device.
  pcCore()->vShowLinkingPanel();
  vPump();
  // Showing the linking manager may redraw views itself, so the probes are cleared after the pump
  // and before the messages under test.
  vResetProbes();
  pcCore()->vSendUIMessage(CORE_MSG_DEVICE_ONLINE, reinterpret_cast<uintptr_t>(pcDevice));
  // Without a device this code gave "M" in the table above; with the monitor out of view it must
  // give nothing.
  pcCore()->vSendUIMessage(CORE_MSG_UPDATE_SYSMON_METERS, 0, 0);
  EXPECT_EQ(strRedrawn(), "S");
  EXPECT_TRUE(m_cFactory.m_pcSysMon->m_sProbe.cMeterRects.empty());
  EXPECT_TRUE(m_cFactory.m_pcLinking->m_sProbe.cMeterRects.empty());
}

TEST_F(AppShellTest, MessagesOfADeviceThatLeftAreDropped) {
  vLaunch();
  CFakeDevice* pcDevice = pcAddDevice();
  vPump();
  // The messages name a device by its address. The undo step keeps the object in memory, so a
  // handler could still read it; the test is whether the address is looked up among the devices
  // present and the message dropped when it is not there.
  const uintptr_t ulGone = reinterpret_cast<uintptr_t>(pcDevice);
  pcCore()->vDeleteDevice(pcDevice->ulGetDeviceID(), true);  // the undo step keeps it
  vPump();
  vResetProbes();
  for (ULONG32 ulCode : {ULONG32(CORE_MSG_ADD_DEVICE), ULONG32(CORE_MSG_DEVICE_ONLINE),
                         ULONG32(CORE_MSG_DEVICE_OFFLINE), ULONG32(CORE_MSG_UPDATE_SYSMON_METERS)})
    pcCore()->vPostUIMessage(ulCode, ulGone, 1);
  vPump();
  EXPECT_EQ(strRedrawn(), "");
  EXPECT_TRUE(m_cFactory.m_pcSysMon->m_sProbe.cMeterRects.empty());
}

TEST_F(AppShellTest, PanelWindowsOpenCloseAndRedraw) {
  vLaunch();
  CFakeDevice* pcDevice = pcAddDevice();
  // A local panel must outlive its window and must not stay known to the device. The test
  // therefore closes the window and ends with vSetPanel(nullptr).
  CDevicePanel cPanel(pcCore());
  pcDevice->vSetPanel(&cPanel);
  pcCore()->vShowControlPanel(&cPanel);
  // There is no pump before this check: the window exists as soon as vShowControlPanel returns.
  ASSERT_EQ(m_pcDelegate->controlPanels().size(), 1u);
  ControlPanel* pcWindow = m_pcDelegate->controlPanels().front();
  EXPECT_EQ(pcWindow->getPanel(), &cPanel);
  EXPECT_TRUE(cPanel.m_bInWindow);
  // The panel's own size; the window is as large where the screen has room.
  EXPECT_EQ(pcWindow->panelSubView()->size(), QSize(824, 666));
  EXPECT_EQ(pcWindow->panelSubView()->objectName().toStdString(), "\"Probe\"");
  EXPECT_TRUE(pcWindow->windowFlags() & Qt::Tool);
  EXPECT_EQ(pcCore()->ulGetNumOpenPanels(), 1u);

  pcCore()->vSendUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(&cPanel));
  EXPECT_EQ(cPanel.m_sProbe.uInvalidated, 1u);
  // The rectangle is freed whether or not a window shows the panel.
  pcCore()->vPostUIMessage(CORE_MSG_REDRAW_PANEL_RECT, reinterpret_cast<uintptr_t>(&cPanel),
                           reinterpret_cast<uintptr_t>(new CXPRect(0, 0, 5, 5)));
  // This panel is never shown, so its message takes the path on which no window is found. The
  // rectangle in the second word belongs to the handler on both paths.
  CDevicePanel cOther(pcCore());
  pcCore()->vPostUIMessage(CORE_MSG_REDRAW_PANEL_RECT, reinterpret_cast<uintptr_t>(&cOther),
                           reinterpret_cast<uintptr_t>(new CXPRect(0, 0, 5, 5)));
  vPump();

  // The close button: the posted close removes the window and the open panel.
  pcWindow->close();
  EXPECT_EQ(m_pcDelegate->controlPanels().size(), 1u) << "the close is posted";
  vPump();
  EXPECT_TRUE(m_pcDelegate->controlPanels().empty());
  EXPECT_EQ(pcCore()->ulGetNumOpenPanels(), 0u);
  EXPECT_FALSE(cPanel.m_bInWindow);

  // The system object closes a panel: the window's own close posts a second
  // message, which later finds nothing.
  pcCore()->vShowControlPanel(&cPanel);
  ASSERT_EQ(m_pcDelegate->controlPanels().size(), 1u);
  // A send, so the window is gone before the next line. The close the window posted on its way out
  // is still queued; the pump further down delivers it, and the list must simply stay empty.
  pcCore()->vSendUIMessage(CORE_MSG_CLOSE_PROC_OBJ_CONTROL_PANEL, reinterpret_cast<uintptr_t>(&cPanel));
  EXPECT_TRUE(m_pcDelegate->controlPanels().empty());
  EXPECT_EQ(pcCore()->ulGetNumOpenPanels(), 0u);
  vPump();
  EXPECT_TRUE(m_pcDelegate->controlPanels().empty());
  pcDevice->vSetPanel(nullptr);
}

TEST_F(AppShellTest, MeterBatchesAndABatchInsideABatch) {
  vLaunch();
  CFakeDevice* pcDevice = pcAddDevice();
  CDevicePanel cPanel(pcCore());
  pcDevice->vSetPanel(&cPanel);
  pcCore()->vShowControlPanel(&cPanel);
  vPump();
  // Makes a heap list of two heap parameters, one for the device and one for an ID 100 higher that
  // no device has. The receiver frees the list and its contents, so each message needs a newly
  // made list.
  auto pcList = [&] {
    CParamList* pc = new CParamList;
    pc->push_back(new CParam(CParam::cMakeGain(CParamRef(pcDevice->ulGetDeviceID(), 0, 7, 0), -100)));
    pc->push_back(new CParam(CParam::cMakeGain(CParamRef(pcDevice->ulGetDeviceID() + 100, 0, 7, 0), -100)));
    return pc;
  };
  // Inside a running batch: dropped whole (the lists are freed).
  pcCore()->vBeginMultiUpdate(false);
  // vBeginMultiUpdate makes it look as if a batch were already running. The list for a known
  // device must then leave no deferred rectangle behind.
  pcCore()->vSendUIMessage(CORE_MSG_METER_UPDATE_PARAMETER, reinterpret_cast<uintptr_t>(pcList()));
  EXPECT_TRUE(cPanel.m_cDeferredRects.empty());
  // The outer batch has to end here, or the next message would be dropped like the first.
  pcCore()->vEndMultiUpdate();

  // A batch: the panel's deferred rectangle goes out at the end and is
  // drawn meter-only; the value of an unknown device is dropped.
  pcCore()->vSendUIMessage(CORE_MSG_METER_UPDATE_PARAMETER, reinterpret_cast<uintptr_t>(pcList()));
  // The probe panel added a rectangle during the batch, so an empty list means it was handed on at
  // the end. The two flags below must be down again, or later updates would be taken for part of
  // this batch.
  EXPECT_TRUE(cPanel.m_cDeferredRects.empty());
  EXPECT_FALSE(pcCore()->bIsMultiUpdate());
  EXPECT_FALSE(pcCore()->bIsMeterUpdate());
  pcCore()->vSendUIMessage(CORE_MSG_CLOSE_PROC_OBJ_CONTROL_PANEL, reinterpret_cast<uintptr_t>(&cPanel));
  vPump();
  pcDevice->vSetPanel(nullptr);
}

// --- timers ---

TEST_F(AppShellTest, TheAutosaveIntervalComesFromThePreferences) {
  for (ULONG32 ulMinutes : {5u, 0u}) {
    // The loop starts a delegate of its own for each value. The preferences are written between
    // the two start steps because the system object exists only after the first, and the timer is
    // set up in the second.
    m_pcDelegate = std::make_unique<AppDelegate>(&m_cPlatform, &m_cFactory);
    ASSERT_TRUE(m_pcDelegate->awakeFromNib());
    CAppPreferences cPrefs = pcCore()->cGetAppPrefs();
    cPrefs.m_ulAutosaveTime = ulMinutes;
    ASSERT_TRUE(pcCore()->bSetAppPrefs(cPrefs, pcCore()->strGetAppPrefsFilename()));
    cPrefs.m_ulAutosaveTime = 7;  // what the file says counts, not what is in memory
    pcCore()->bSetAppPrefs(cPrefs, L"");
    m_pcDelegate->applicationDidFinishLaunching();
    // Zero minutes means no autosave: the timer stays off. For 5 minutes the interval is 5 * 60 *
    // 1000 = 300000 ms; the 7 held in memory would have given 420000.
    EXPECT_EQ(m_pcDelegate->autosaveTimer().isActive(), ulMinutes != 0);
    if (ulMinutes) EXPECT_EQ(m_pcDelegate->autosaveTimer().interval(), 5 * 60 * 1000);
    EXPECT_TRUE(m_pcDelegate->secondTimer().isActive());
    EXPECT_EQ(m_pcDelegate->secondTimer().interval(), 1000);
  }
}

TEST_F(AppShellTest, AutosaveWritesANamedSystemOnEveryTickButNotDuringASheet) {
  vLaunch();
  const std::string strPath = m_cDir.strFile("Hall.r5t");
  // The tick is played by calling the handler with the timer's address, so nothing waits for real
  // minutes.
  m_pcDelegate->timerHandler(&m_pcDelegate->autosaveTimer());  // untitled: never saved
  ASSERT_TRUE(pcCore()->bSaveFile(wstrFromUTF8(strPath)));
  // The file is removed after the save that gave the system its name. If it is there again later,
  // a tick must have written it.
  ASSERT_EQ(::unlink(strPath.c_str()), 0);

  // Inside a question the tick does nothing.
  bool bExistsInside = true;
  // The runner is called while the question is open, so the tick inside it happens during a sheet.
  // bExistsInside starts as true, which makes the test fail as well if the runner is never called.
  CQtSheets::CAlertRunner cOld = CQtSheets::cSetAlertRunner([&](const SQtAlert&, ESheetParent) {
    m_pcDelegate->timerHandler(&m_pcDelegate->autosaveTimer());
    bExistsInside = QFile::exists(QString::fromStdString(strPath));
    return ULONG32(1000);
  });
  CQtSheets::vWarn("question");
  // Puts back the runner of m_cSheets, since the one above refers to local variables of this test.
  CQtSheets::cSetAlertRunner(std::move(cOld));
  EXPECT_FALSE(bExistsInside);

  // Unmodified and named: saved anyway, the title follows.
  EXPECT_FALSE(pcCore()->bIsModified());
  m_pcDelegate->timerHandler(&m_pcDelegate->autosaveTimer());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(strPath)));
  EXPECT_EQ(strTitle(), "Hall");
}

TEST_F(AppShellTest, ThePreferencesCommandRestartsTheAutosaveTimer) {
  vLaunch();
  EXPECT_FALSE(m_pcDelegate->autosaveTimer().isActive());
  // The steps a user would take, run when the command brings up the dialog. setChecked does not
  // emit clicked, so the handler for the press is called by hand. Saving writes the preferences,
  // and the command then sets the timer from them.
  m_cSheets.vOn<ApplicationPrefsDialogWindowController>([](ApplicationPrefsDialogWindowController& c) {
    c.autoSave()->setChecked(true);
    c.autosavePressed();
    c.autoSaveTime()->setCurrentIndex(3);  // 10 minutes
    c.savePressed();
  });
  // The toolbar's button reaches the same command through the system object.
  pcCore()->vShowPreferencesDialog();
  EXPECT_EQ(m_cSheets.m_cParents, std::vector<ESheetParent>{ESheetParent::MainWindow});
  EXPECT_TRUE(m_pcDelegate->autosaveTimer().isActive());
  EXPECT_EQ(m_pcDelegate->autosaveTimer().interval(), 10 * 60 * 1000);
  EXPECT_EQ(pcCore()->cGetAppPrefs().m_ulAutosaveTime, 10u);
}

// --- file commands ---

TEST_F(AppShellTest, TheCloseQuestion) {
  // One case: whether the system has a file name, the button chosen, and whether the save panel is
  // cancelled. bResult is what closeFile returns, true when the asking command may go on; bSaved
  // tells whether the changes reached a file. After "No" the command goes on although nothing is
  // saved.
  struct SCase {
    const char* pchName;
    bool bTitled;
    ULONG32 ulAnswer;
    bool bPanelCancelled;
    bool bResult;
    bool bSaved;
  } aCases[] = {
      {"Yes, titled", true, 1000, false, true, true},   {"Yes, untitled", false, 1000, false, true, true},
      {"Yes, panel cancelled", false, 1000, true, false, false}, {"No", true, 1001, false, true, false},
      {"Cancel", true, 1002, false, false, false},
  };
  vLaunch();
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    // Each case begins with an empty, unmodified, untitled system, whatever the case before left.
    pcCore()->vNewSystem(false);
    const std::string strPath = m_cDir.strFile(std::string(s.pchName) + ".r5t");
    // Saved before the device is added: the system then has a name and is modified as well, which
    // a later save would undo.
    if (s.bTitled) ASSERT_TRUE(pcCore()->bSaveFile(wstrFromUTF8(strPath)));
    pcAddDevice();
    ASSERT_TRUE(pcCore()->bIsModified());
    unsigned uPanels = 0;
    // Replaces the save panel and counts its calls. A null string is how a cancelled panel
    // answers.
    m_pcDelegate->m_fnSavePanel = [&] {
      ++uPanels;
      return s.bPanelCancelled ? QString() : QString::fromStdString(strPath);
    };
    m_cSheets.m_cAlerts.clear();
    m_cSheets.m_ulAlertAnswer = s.ulAnswer;
    EXPECT_EQ(m_pcDelegate->closeFile(), s.bResult);
    EXPECT_EQ(m_cSheets.m_cAlerts.join("/").toStdString(),
              "Close File|This file has been modified, do you want to save it?|Yes,No,Cancel");
    // The panel belongs to the one path of Yes with no name to save under. A titled system is
    // written to its own file, and No or Cancel never gets that far.
    EXPECT_EQ(uPanels, s.ulAnswer == 1000 && !s.bTitled ? 1u : 0u);
    EXPECT_EQ(!pcCore()->bIsModified(), s.bSaved);
    if (s.bSaved) EXPECT_EQ(strTitle(), s.pchName);
  }
  // Nothing modified: no question.
  pcCore()->vClearModified();
  m_cSheets.m_cAlerts.clear();
  EXPECT_TRUE(m_pcDelegate->closeFile());
  EXPECT_TRUE(m_cSheets.m_cAlerts.isEmpty());
}

TEST_F(AppShellTest, OpenNewSaveAndTheRecentList) {
  vLaunch();
  EXPECT_EQ(strTitle(), "Untitled");
  const QString strGood = QString::fromStdString(m_cDir.strFile("Main Hall.r5t"));
  pcAddDevice();
  // Saved through the system object, not through a file command. That gives the system its name
  // but adds nothing to the recent list, which is checked to be empty below.
  ASSERT_TRUE(pcCore()->bSaveFile(wstrFromQString(strGood)));
  const QString strBad = QString::fromStdString(m_cDir.strFile("Broken.r5t"));
  // The length is passed because the text contains zero bytes; a plain C string would stop at the
  // first of them.
  vWriteFile(strBad.toStdString(), std::string("\x04\0\0\0", 4));  // a version and nothing more
  m_cSheets.m_ulAlertAnswer = 1000;

  // A file that fails to open: said in one alert, the system as it was
  // (saved just now, so no close question), not offered again.
  m_pcDelegate->m_fnOpenPanel = [&] { return strBad; };
  m_cSheets.m_cAlerts.clear();
  // The result is true although the file could not be read. False is kept for a cancelled open
  // panel, as checked further down.
  EXPECT_TRUE(m_pcDelegate->OnFileOpen());
  EXPECT_EQ(m_cSheets.m_cAlerts.join("/").toStdString(),
            "Warning|\"Broken.r5t\": Cannot open file - it is damaged or not a system file|OK");
  EXPECT_EQ(strTitle(), "Main Hall");
  EXPECT_EQ(pcCore()->ulGetNumDevices(), 1u);
  EXPECT_EQ(pcCore()->strGetFilename(), wstrFromQString(strGood));
  EXPECT_TRUE(CRecentDocuments::cGet().isEmpty());
  // A folder given on the command line is said too.
  m_cSheets.m_cAlerts.clear();
  // A path that is no file goes through the same command as a recent entry. It must give one alert
  // and leave the one device alone.
  EXPECT_TRUE(m_pcDelegate->OnFileOpenRecent(QString::fromStdString(m_cDir.strPath())));
  EXPECT_EQ(m_cSheets.m_cAlerts.size(), 1);
  EXPECT_EQ(pcCore()->ulGetNumDevices(), 1u);

  m_pcDelegate->m_fnOpenPanel = [&] { return strGood; };
  EXPECT_TRUE(m_pcDelegate->OnFileOpen());
  EXPECT_EQ(strTitle(), "Main Hall");
  EXPECT_EQ(pcCore()->ulGetNumDevices(), 1u);
  EXPECT_EQ(CRecentDocuments::cGet(), QStringList{strGood});

  // The open panel cancelled: nothing changes.
  m_pcDelegate->m_fnOpenPanel = [] { return QString(); };
  EXPECT_FALSE(m_pcDelegate->OnFileOpen());
  EXPECT_EQ(strTitle(), "Main Hall");

  // New: an empty, untitled system.
  EXPECT_TRUE(m_pcDelegate->OnFileNew());
  EXPECT_EQ(strTitle(), "Untitled");
  EXPECT_EQ(pcCore()->ulGetNumDevices(), 0u);
  EXPECT_TRUE(pcCore()->strGetFilename().empty());

  // Save of an untitled system asks for the name.
  pcAddDevice();
  const QString strNew = QString::fromStdString(m_cDir.strFile("Side Stage.r5t"));
  m_pcDelegate->m_fnSavePanel = [&] { return strNew; };
  EXPECT_TRUE(m_pcDelegate->OnFileSave());
  EXPECT_EQ(strTitle(), "Side Stage");
  EXPECT_FALSE(pcCore()->bIsModified());

  // With the preference set, the most recent file opens at start.
  m_pcDelegate = std::make_unique<AppDelegate>(&m_cPlatform, &m_cFactory);
  ASSERT_TRUE(m_pcDelegate->awakeFromNib());
  CAppPreferences cPrefs = pcCore()->cGetAppPrefs();
  cPrefs.m_ulLoadLastFileOnStartup = 1;
  ASSERT_TRUE(pcCore()->bSetAppPrefs(cPrefs, pcCore()->strGetAppPrefsFilename()));
  m_pcDelegate->applicationDidFinishLaunching();
  // "Side Stage" was saved after "Main Hall" was opened, yet "Main Hall" is what loads: saving
  // under a new name does not make a file the most recent one.
  EXPECT_EQ(strTitle(), "Main Hall");
}

// The system-file panels open where the open system file lives, else where
// the last one was chosen (also in a later run), else in the documents folder.
TEST_F(AppShellTest, SystemFilePanelsOpenInTheFolderOfTheSystemFile) {
  vLaunch();
  const QString strDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString strShows = QString::fromStdString(m_cDir.strFile("shows"));
  const QString strTour = QString::fromStdString(m_cDir.strFile("tour"));
  // Both folders must exist, because a remembered folder that is gone falls back to the documents
  // folder, as the last step shows.
  for (const QString& str : {strShows, strTour}) ASSERT_TRUE(QDir().mkpath(str));
  pcAddDevice();
  const QString strHall = strShows + "/Hall.r5t";
  ASSERT_TRUE(pcCore()->bSaveFile(wstrFromQString(strHall)));
  pcCore()->vNewSystem(false);
  // The save and the new system went straight to the system object, so the delegate is told to
  // bring the title up to date.
  m_pcDelegate->setTitle();

  QStringList cSeen;
  QString strAnswer;
  // Takes the place of the file panel: it notes the mode, the filter and the starting folder, then
  // returns strAnswer, where an empty string is a cancel. The folder is written relative to the
  // temporary one so that the expected texts do not depend on its path.
  const CQtFamilyShell::CFileRunner cOld =
      CQtFamilyShell::cSetFileRunner([&](bool bSave, const QStringList& cFilters, const QString& strFolder) {
        cSeen << QString(bSave ? "save " : "open ") + cFilters.join(";;") + " in " +
                     (strFolder == strDocuments ? "documents" : QDir(m_cDir.strPath().c_str()).relativeFilePath(strFolder));
        return strAnswer;
      });
  auto vSaveAs = [&](const QString& str) {
    strAnswer = str;
    EXPECT_TRUE(m_pcDelegate->OnFileSaveAs());
  };
  // Nothing chosen yet: documents; a cancelled panel remembers nothing.
  EXPECT_FALSE(m_pcDelegate->OnFileOpen());
  strAnswer = strHall;
  EXPECT_TRUE(m_pcDelegate->OnFileOpen());
  EXPECT_EQ(pcCore()->strGetFilename(), wstrFromQString(strHall));
  // The open file's folder, before the last-used one.
  vSaveAs(strTour + "/Tour");
  // The name was chosen without an ending, and the command added it: "Tour" becomes "Tour.r5t".
  EXPECT_EQ(pcCore()->strGetFilename(), wstrFromQString(strTour + "/Tour.r5t"));
  // Opened without a panel, so the folder last chosen is still "tour" while the open file lives in
  // "shows". The next panel must start in "shows".
  EXPECT_TRUE(m_pcDelegate->OnFileOpenRecent(strHall));
  vSaveAs(strHall);
  // Untitled: the folder last chosen, in this run and the next.
  EXPECT_TRUE(m_pcDelegate->OnFileNew());
  vSaveAs(strTour + "/Side.r5t");
  EXPECT_TRUE(m_pcDelegate->OnFileNew());
  // The settings survive the change of delegate, so the folder chosen for "Side.r5t" is known to
  // the new run.
  vNewDelegate();
  vLaunch();
  strAnswer.clear();
  EXPECT_FALSE(m_pcDelegate->OnFileOpen());
  // A folder that is gone: documents.
  std::filesystem::remove_all(strTour.toStdString());
  EXPECT_FALSE(m_pcDelegate->OnFileOpen());
  // Restored before the locals it refers to go out of scope.
  CQtFamilyShell::cSetFileRunner(cOld);
  const QString strFilter = "System files (*.[rR]5[tT])";
  // The seven panels in order: open, cancelled, in documents; open again in documents, choosing
  // Hall; save in shows, beside Hall, choosing tour; after Hall is reopened, save in shows again
  // although tour was chosen last; untitled, save in shows, the last folder chosen; in the next
  // run, open in tour; with tour deleted, open in documents.
  EXPECT_EQ(cSeen, (QStringList{"open " + strFilter + " in documents", "open " + strFilter + " in documents",
                                "save " + strFilter + " in shows", "save " + strFilter + " in shows",
                                "save " + strFilter + " in shows", "open " + strFilter + " in tour",
                                "open " + strFilter + " in documents"}));
}

// --- menus ---

TEST_F(AppShellTest, MenuItemsFollowTheSystemsState) {
  vLaunch();
  // Called by hand, as no menu is opened here. The states of the actions are not expected to
  // follow a change until this has run.
  m_pcDelegate->validateMenus();
  EXPECT_TRUE(m_pcDelegate->actionNew()->isEnabled());
  EXPECT_TRUE(m_pcDelegate->actionOpen()->isEnabled());
  EXPECT_FALSE(m_pcDelegate->actionSave()->isEnabled());
  EXPECT_TRUE(m_pcDelegate->actionSaveAs()->isEnabled());
  EXPECT_FALSE(m_pcDelegate->actionUndo()->isEnabled());
  EXPECT_EQ(m_pcDelegate->actionGoOnline()->text().toStdString(), "Go Online");
  pcAddDevice();
  m_pcDelegate->validateMenus();
  EXPECT_TRUE(m_pcDelegate->actionSave()->isEnabled());
  EXPECT_TRUE(m_pcDelegate->actionUndo()->isEnabled());
  m_pcDelegate->actionUndo()->trigger();
  EXPECT_EQ(pcCore()->ulGetNumDevices(), 0u);
  m_pcDelegate->validateMenus();
  EXPECT_TRUE(m_pcDelegate->actionRedo()->isEnabled());

  // The edition's model is live only once its family has registered.
  QMenu* pcAdd = m_pcDelegate->deviceAddMenu();
  ASSERT_EQ(pcAdd->actions().size(), 1);
  QAction* pcModel = pcAdd->actions().front();
  EXPECT_EQ(pcModel->data().toUInt(), EDITION_DEVICE_TYPE);
  // Brand and model, as the panel's title and the rack show them.
  EXPECT_EQ(pcModel->text().toStdString(), "Wendel WD-48");
  // The disabled state below means something only while no family has registered the type, so this
  // is checked first.
  ASSERT_FALSE(CDeviceFactory::cInstance().bIsKnownType(EDITION_DEVICE_TYPE));
  // Emits the menu's signal without popping it up, which runs the code that brings the entries up
  // to date.
  QMetaObject::invokeMethod(pcAdd, "aboutToShow");
  EXPECT_FALSE(pcModel->isEnabled());
  CDeviceFactory::cInstance().vRegister(
      EDITION_DEVICE_TYPE, 7, [](CCore* pc, ULONG32 ulType, ULONG32 ulID, const std::string& strName,
                                 const CXPMACAddress& cMAC) { return new CFakeDevice(pc, ulType, ulID, strName, cMAC); });
  QMetaObject::invokeMethod(pcAdd, "aboutToShow");
  EXPECT_TRUE(pcModel->isEnabled());
  pcModel->trigger();
  EXPECT_EQ(pcCore()->ulGetNumDevices(), 1u);
  EXPECT_EQ(pcCore()->pcGetDevice(0)->ulGetDeviceType(), EDITION_DEVICE_TYPE);
  // The factory is shared by the whole test program. A registration left behind would break the
  // assertion above if this test ran again.
  CDeviceFactory::cInstance().vUnregister(EDITION_DEVICE_TYPE);
}

TEST_F(AppShellTest, ClosingTheMainWindowQuitsAskingFirstWhenModified) {
  const std::string strQuestion = "Close File|This file has been modified, do you want to save it?|Yes,No,Cancel";
  vLaunch();
  pcAddDevice();
  m_cSheets.m_ulAlertAnswer = 1002;  // Cancel: the program and the system stay
  // The same event is sent three times in this test with three outcomes: Cancel keeps the program,
  // No ends it, and an unmodified system ends it without asking.
  vSendClose(m_pcDelegate->pcMainWindow());
  EXPECT_EQ(m_cSheets.m_cAlerts.join("/").toStdString(), strQuestion);
  EXPECT_EQ(m_uExits, 0u);
  EXPECT_FALSE(m_pcDelegate->bQuitting());
  EXPECT_TRUE(m_pcDelegate->pcMainWindow()->isVisible());
  EXPECT_EQ(pcCore()->ulGetNumDevices(), 1u);
  m_cSheets.m_ulAlertAnswer = 1001;  // No: the program ends
  m_cSheets.m_cAlerts.clear();
  vSendClose(m_pcDelegate->pcMainWindow());
  EXPECT_EQ(m_cSheets.m_cAlerts.join("/").toStdString(), strQuestion);
  EXPECT_EQ(m_uExits, 1u);
  EXPECT_TRUE(m_pcDelegate->bQuitting());

  // Nothing modified: it ends without a question.
  vNewDelegate();
  vLaunch();
  m_cSheets.m_cAlerts.clear();
  vSendClose(m_pcDelegate->pcMainWindow());
  EXPECT_TRUE(m_cSheets.m_cAlerts.isEmpty());
  // The counter carries on from the first delegate: one exit there and one here.
  EXPECT_EQ(m_uExits, 2u);
}

// A save that fails after "Yes" (the folder is gone) cancels the command
// that asked: the program runs on and the system stays, modified.
TEST_F(AppShellTest, AFailedSaveCancelsTheCommandThatAskedForIt) {
  struct SCase {
    const char* pchName;
    // Runs one command from start to end. Each is a way of leaving the current system and has to
    // pass the close question first.
    std::function<void()> fnCommand;
  } aCases[] = {
      {"Quit", [this] { m_pcDelegate->vQuit(); }},
      {"close button", [this] { vSendClose(m_pcDelegate->pcMainWindow()); }},
      {"New", [this] { m_pcDelegate->OnFileNew(); }},
      {"Open", [this] { m_pcDelegate->OnFileOpen(); }},
      {"a file handed over", [this] { m_pcDelegate->OnFileOpenRecent(m_strOther); }},
  };
  vLaunch();
  pcAddDevice();
  m_strOther = QString::fromStdString(m_cDir.strFile("Other.r5t"));
  // A good file with one device in it. Were the question's result ignored, opening it would
  // succeed and the check for two devices would fail.
  ASSERT_TRUE(pcCore()->bSaveFile(wstrFromQString(m_strOther)));
  const std::string strGone = m_cDir.strFile("gone");
  unsigned uOpenPanels = 0;
  // Counts calls to show that the open panel does not come up at all once the save has failed.
  m_pcDelegate->m_fnOpenPanel = [&] {
    ++uOpenPanels;
    return m_strOther;
  };
  m_pcDelegate->m_fnSavePanel = [&] { return QString::fromStdString(strGone + "/Show.r5t"); };
  m_cSheets.m_ulAlertAnswer = 1000;  // Yes, then OK
  for (bool bTitled : {false, true}) {
    for (const SCase& c : aCases) {
      SCOPED_TRACE(std::string(c.pchName) + (bTitled ? ", titled" : ", untitled"));
      pcCore()->vNewSystem(false);
      if (bTitled) {
        // The folder exists just long enough for the save that gives the system its name. After
        // that the name points into a missing folder, so the save asked for by "Yes" fails without
        // the save panel.
        std::filesystem::create_directory(strGone);
        ASSERT_TRUE(pcCore()->bSaveFile(wstrFromUTF8(strGone + "/Show.r5t")));
        std::filesystem::remove_all(strGone);
        m_pcDelegate->setTitle();
      }
      // Two devices, against one in the other file and none in a new system, so the count tells
      // which system is still loaded.
      pcAddDevice();
      pcAddDevice();
      m_pcDelegate->validateMenus();
      const std::wstring strPath = pcCore()->strGetFilename();
      m_cSheets.m_cAlerts.clear();
      uOpenPanels = 0;
      c.fnCommand();
      EXPECT_EQ(m_cSheets.m_cAlerts.join("/").toStdString(),
                "Close File|This file has been modified, do you want to save it?|Yes,No,Cancel/"
                "Warning|\"Show.r5t\": Cannot save file - No such file or directory|OK");
      EXPECT_EQ(m_uExits, 0u);
      EXPECT_FALSE(m_pcDelegate->bQuitting());
      EXPECT_EQ(uOpenPanels, 0u);
      EXPECT_EQ(pcCore()->ulGetNumDevices(), 2u);
      EXPECT_TRUE(pcCore()->bIsModified());
      // Untitled, the name came from the save panel, and a failed save must not take it over: the
      // file name stays empty. Titled, the old name stays.
      EXPECT_EQ(pcCore()->strGetFilename(), strPath);
      EXPECT_EQ(strTitle(), bTitled ? "Show*" : "Untitled*");
    }
  }
}

// Minimised or hidden, the main window shows no device, and the system
// object knows it (so no meter frame is passed on); shown again, it does.
TEST_F(AppShellTest, TheCoreKnowsWhetherTheMainWindowIsOnScreen) {
  vLaunch();
  MainWindowController* pcWindow = m_pcDelegate->pcMainWindow();
  EXPECT_TRUE(pcCore()->bMainWindowShown());
  // The change of window state reaches the system object through events, so each step is followed
  // by a pump before the check.
  pcWindow->showMinimized();
  vPump();
  EXPECT_FALSE(pcCore()->bMainWindowShown());
  pcWindow->showNormal();
  vPump();
  EXPECT_TRUE(pcCore()->bMainWindowShown());
  pcWindow->hide();
  vPump();
  EXPECT_FALSE(pcCore()->bMainWindowShown());
  pcWindow->show();
  vPump();
  EXPECT_TRUE(pcCore()->bMainWindowShown());
}

TEST_F(AppShellTest, TheTitleCarriesTheModifiedMark) {
  vLaunch();
  EXPECT_EQ(strTitle(), "Untitled");
  pcAddDevice();
  vPump();  // the undo record's toolbar redraw
  EXPECT_EQ(strTitle(), "Untitled*");
  m_pcDelegate->m_fnSavePanel = [&] { return QString::fromStdString(m_cDir.strFile("Stage.r5t")); };
  ASSERT_TRUE(m_pcDelegate->OnFileSave());
  EXPECT_EQ(strTitle(), "Stage");
  // Undo after a save moves the system away from what the file holds, so the mark comes back.
  pcCore()->vUndo(1);
  vPump();
  EXPECT_EQ(strTitle(), "Stage*");
  m_cSheets.m_ulAlertAnswer = 1001;  // No
  m_pcDelegate->OnFileNew();
  EXPECT_EQ(strTitle(), "Untitled");
}

TEST_F(AppShellTest, AboutShowsTheVersion) {
  vLaunch();
  m_cSheets.m_cAlerts.clear();
  m_pcDelegate->actionAbout()->trigger();
  EXPECT_EQ(m_cSheets.m_cAlerts,
            QStringList{QStringLiteral("%1|Version %2|OK").arg(QGuiApplication::applicationDisplayName(), VANTOR_VERSION)});
  EXPECT_FALSE(QString(VANTOR_VERSION).isEmpty());
}

// The first size of the main window and a panel window's never exceed the
// available area; a panel window smaller than its panel scrolls.
TEST(PanelWindowFrame, AWindowFitsTheScreensAvailableArea) {
  // Left, top, right and bottom: the frame takes 8 pixels of width and 36 of height from the area.
  const QMargins cFrame(4, 32, 4, 4);
  const QSize szPanel(CONTROL_PANEL_WIDTH, CONTROL_PANEL_HEIGHT);
  struct {
    const char* pchName;
    QSize szWanted;
    QRect rcArea;
    QSize szOut;
  } aCases[] = {
      {"1280 x 800 fits", szPanel, QRect(0, 0, 1280, 760), szPanel},
      {"1024 x 600, a panel bar", szPanel, QRect(0, 24, 1024, 576), QSize(824, 540)},
      {"800 x 480", szPanel, QRect(0, 0, 800, 480), QSize(792, 444)},
      {"main window on 1024 x 600", QSize(1180, 760), QRect(0, 0, 1024, 600), QSize(1016, 564)},
      {"no screen", szPanel, QRect(), szPanel},
  };
  // The wanted size is cut to the area less the frame, each side on its own. For 800 x 480 that is
  // 800 - 8 = 792 and 480 - 36 = 444. For an area 1024 x 576 the width of 824 fits, but the height
  // becomes 576 - 36 = 540. An empty area means no screen is known and leaves the size alone.
  for (const auto& c : aCases) EXPECT_EQ(szFitInside(c.szWanted, c.rcArea, cFrame), c.szOut) << c.pchName;
}

// Runs in this test program started again on a 1024 x 600 offscreen screen.
constexpr const char* SMALL_SCREEN = "VANTOR_SMALL_SCREEN";

// The screen is fixed when the platform plugin starts, so a different one needs a new process. The
// environment variable tells the child that it is on the small screen, and it also keeps this test
// from starting yet another process there.
TEST(PanelWindowSmallScreen, FitsTheScreenAndScrolls) {
  if (std::getenv(SMALL_SCREEN)) GTEST_SKIP() << "the test itself runs";
  CTempDir cDir;
  const std::string strConfig = cDir.strFile("screen.json");
  // The offscreen platform reads its screens from this file.
  vWriteFile(strConfig, R"({"windowFrameMargins": true, "screens": [{"name": "small", "x": 0, "y": 0,)"
                        R"( "width": 1024, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  QProcess c;
  QProcessEnvironment cEnv = QProcessEnvironment::systemEnvironment();
  cEnv.insert("QT_QPA_PLATFORM", QString::fromStdString("offscreen:configfile=" + strConfig));
  cEnv.insert(SMALL_SCREEN, "1");
  c.setProcessEnvironment(cEnv);
  // Both output channels land in strOut, which is printed when a check fails.
  c.setProcessChannelMode(QProcess::MergedChannels);
  const char* pchTest = "AppShellTest.APanelWindowOnASmallScreenScrollsItsPanel";
  c.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + pchTest});
  ASSERT_TRUE(c.waitForFinished(60000));
  const std::string strOut = QString::fromUtf8(c.readAll()).toStdString();
  EXPECT_EQ(c.exitCode(), 0) << strOut;
  // An exit code of 0 is not enough: a skipped test or a filter that matches nothing gives it too.
  // The OK line proves that the test ran and passed.
  EXPECT_NE(strOut.find(std::string("[       OK ] ") + pchTest), std::string::npos) << strOut;
}

TEST_F(AppShellTest, APanelWindowOnASmallScreenScrollsItsPanel) {
  if (!std::getenv(SMALL_SCREEN)) GTEST_SKIP() << "run on its screen by PanelWindowSmallScreen";
  // Makes sure the configuration file was taken up; on a larger screen the rest would have nothing
  // to scroll.
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1024, 600));
  vLaunch();
  MainWindowController* pcMain = m_pcDelegate->pcMainWindow();
  const QRect rcArea = pcMain->screen()->availableGeometry();
  EXPECT_LE(pcMain->frameGeometry().width(), rcArea.width());
  EXPECT_LE(pcMain->frameGeometry().height(), rcArea.height());
  SShownPanel sShown(pcCore(), pcAddDevice());
  ASSERT_EQ(m_pcDelegate->controlPanels().size(), 1u);
  ControlPanel* pcWindow = m_pcDelegate->controlPanels().front();
  vPump();
  EXPECT_TRUE(rcArea.contains(pcWindow->frameGeometry())) << "inside the area";
  // The panel keeps its own size; what the window cannot show scrolls.
  EXPECT_EQ(pcWindow->panelSubView()->size(), QSize(CONTROL_PANEL_WIDTH, CONTROL_PANEL_HEIGHT));
  QScrollBar* pcBar = pcWindow->scrollArea()->verticalScrollBar();
  const int iShown = pcWindow->scrollArea()->viewport()->height();
  ASSERT_LT(pcWindow->height(), CONTROL_PANEL_HEIGHT);
  // Wider by the scroll bar, so that only the height scrolls.
  EXPECT_EQ(pcWindow->width(), CONTROL_PANEL_WIDTH + iControlPanelScrollBar());
  EXPECT_FALSE(pcWindow->scrollArea()->horizontalScrollBar()->isVisible());
  // The range is what does not fit: the panel's height less the visible part. With 540 of the 666
  // pixels visible it would be 126.
  EXPECT_EQ(pcBar->maximum(), CONTROL_PANEL_HEIGHT - iShown);
  // A wheel no control takes scrolls the window.
  QWheelEvent cWheel(QPointF(10, 10), pcWindow->panelSubView()->mapToGlobal(QPointF(10, 10)), QPoint(),
                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  // One notch is 120, and the negative sign turns it downwards, so the bar has to leave its start
  // at 0.
  QApplication::sendEvent(pcWindow->panelSubView(), &cWheel);
  EXPECT_GT(pcBar->value(), 0);
}

TEST_F(AppShellTest, CtrlWAndEscapeCloseADevicePanelWindow) {
  vLaunch();
  CFakeDevice* pcDevice = pcAddDevice();
  CDevicePanel cPanel(pcCore());
  pcDevice->vSetPanel(&cPanel);
  // The same panel is shown again in the second round, so the test also covers reopening a panel
  // whose window was closed.
  for (const char* pchKey : {"Ctrl+W", "Escape"}) {
    SCOPED_TRACE(pchKey);
    pcCore()->vShowControlPanel(&cPanel);
    vPump();
    ASSERT_EQ(m_pcDelegate->controlPanels().size(), 1u);
    ControlPanel* pcWindow = m_pcDelegate->controlPanels().front();
    pcWindow->activateWindow();
    // Qt gives shortcuts to the active window alone; without the wait the keys could be sent too
    // early and be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(pcWindow));
    QTest::keySequence(pcWindow->panelSubView(), QKeySequence(QString::fromLatin1(pchKey)));
    vPump();
    EXPECT_TRUE(m_pcDelegate->controlPanels().empty());
    EXPECT_EQ(pcCore()->ulGetNumOpenPanels(), 0u);
  }
  pcDevice->vSetPanel(nullptr);
}

TEST(Alerts, TheButtonsHaveMnemonics) {
  // Each button takes its first letter not used by an earlier one. In the second row "Save" has
  // taken S, so "Send Settings" gets E. An ampersand in the text itself is doubled, or Qt would
  // read it as a mnemonic.
  EXPECT_EQ(cWithMnemonics({"Yes", "No", "Cancel"}), (QStringList{"&Yes", "&No", "&Cancel"}));
  EXPECT_EQ(cWithMnemonics({"Save", "Send Settings", "Cancel & Go", "OK"}),
            (QStringList{"&Save", "S&end Settings", "&Cancel && Go", "&OK"}));
  // The shown alert: Alt+N answers "No".
  QStringList cShown;
  // Queued before the alert, because ulExecAlert blocks in a loop of its own. The timer fires
  // inside that loop, when the box is the active modal widget.
  QTimer::singleShot(0, [&] {
    auto* pcBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!pcBox) return;
    for (QAbstractButton* pc : pcBox->buttons()) cShown.push_back(pc->text());
    pcBox->activateWindow();
    if (QTest::qWaitForWindowActive(pcBox)) QTest::keyClick(pcBox, Qt::Key_N, Qt::AltModifier);
  });
  // Should the key be lost, Escape ends the alert (its last button); the
  // timer goes with the test.
  QTimer cLost;
  cLost.setSingleShot(true);
  QObject::connect(&cLost, &QTimer::timeout, [] {
    if (QWidget* pc = QApplication::activeModalWidget()) QTest::keyClick(pc, Qt::Key_Escape);
  });
  // Started before the blocking call for the same reason. Escape would give Cancel, not the 1001
  // expected below, so a lost key makes the test fail after ten seconds instead of hanging.
  cLost.start(10000);
  EXPECT_EQ(CQtSheets::ulExecAlert({"Close File", "Save it?", {"Yes", "No", "Cancel"}}, ESheetParent::KeyWindow), 1001u);
  // The order of buttons in a message box depends on the platform's style, so the texts are sorted
  // before they are compared.
  cShown.sort();
  EXPECT_EQ(cShown, (QStringList{"&Cancel", "&No", "&Yes"}));
}

// --help and --version answer on the terminal and open no window (there is
// no display to open one on).
TEST(CommandLine, HelpAndVersionAnswerWithoutAWindow) {
  for (const char* pchSwitch : {"--help", "--version"}) {
    SCOPED_TRACE(pchSwitch);
    QProcess c;
    QProcessEnvironment cEnv = QProcessEnvironment::systemEnvironment();
    cEnv.remove("DISPLAY");
    cEnv.remove("WAYLAND_DISPLAY");
    // The xcb plugin aborts the program when it has no display to connect to. A normal exit with
    // code 0 therefore shows that the switch was answered before a graphical application was set
    // up.
    cEnv.insert("QT_QPA_PLATFORM", "xcb");
    c.setProcessEnvironment(cEnv);
    c.start(VANTOR_APP_BINARY, {QString::fromLatin1(pchSwitch)});
    ASSERT_TRUE(c.waitForFinished(20000));
    // Standard output is read apart from the error channel, so a warning there cannot spoil the
    // exact comparison of the version line.
    const QString strOut = QString::fromUtf8(c.readAllStandardOutput());
    EXPECT_EQ(c.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(c.exitCode(), 0) << c.readAllStandardError().toStdString();
    if (std::string(pchSwitch) == "--version") {
      EXPECT_EQ(strOut.toStdString(), std::string("Vantor ") + VANTOR_VERSION + "\n");
    } else {
      for (const char* pch : {"Usage: Vantor", "--version", "--dev-loopback=", "--dev-go-online", "--dev-open-panel"})
        EXPECT_TRUE(strOut.contains(QString::fromLatin1(pch))) << pch;
    }
  }
}

TEST_F(AppShellTest, ASystemObjectThatCannotBeMadeEndsTheStartWithoutTheSaveQuestion) {
  class CThrowingFactory : public CCorePanelFactory {
   public:
    // Thrown out of the making of the system object, so awakeFromNib has to catch it, report it
    // and leave no system object behind.
    CSysMonPanel* pcCreateSysMonPanel(CCore*) override { throw std::runtime_error("no panels"); }
  } cFactory;
  AppDelegate cDelegate(&m_cPlatform, &cFactory);
  EXPECT_FALSE(cDelegate.awakeFromNib());
  EXPECT_TRUE(cDelegate.bInitError());
  EXPECT_EQ(cDelegate.pcCore(), nullptr);
  EXPECT_EQ(m_cSheets.m_cAlerts, QStringList{"Error initialising app|no panels|OK"});
  // Without a system object nothing can be modified. The program may end at once, and the count
  // below shows that no second alert came up.
  EXPECT_TRUE(cDelegate.applicationShouldTerminate());
  EXPECT_EQ(m_cSheets.m_cAlerts.size(), 1);
}

TEST_F(AppShellTest, ATerminalErrorIsShownThenTheCloseQuestionIsAsked) {
  vLaunch();
  pcAddDevice();
  m_cSheets.m_ulAlertAnswer = 1002;  // OK for the error; Cancel keeps the program running
  // The first text is the failure's name, the second its reason; the alert shows the reason. The
  // one answer set above serves both alerts.
  m_pcDelegate->vTerminalError("Failure processing custom event type 1020, data:0, 0", "\"boom\" Failure");
  EXPECT_EQ(m_cSheets.m_cAlerts,
            (QStringList{"A terminal error occurred|\"boom\" Failure|OK",
                         "Close File|This file has been modified, do you want to save it?|Yes,No,Cancel"}));
  EXPECT_EQ(pcCore()->ulGetNumDevices(), 1u);
}

// --- pure parts ---

TEST_F(AppShellTest, AFailedSaveSaysWhyAndKeepsTheSystemModified) {
  vLaunch();
  pcAddDevice();
  // A "folder" that is a file: fails for every user, root too.
  const std::string strNotAFolder = m_cDir.strFile("plain");
  vWriteFile(strNotAFolder, "x");
  m_pcDelegate->m_fnSavePanel = [&] { return QString::fromStdString(strNotAFolder + "/Show.r5t"); };
  m_cSheets.m_cAlerts.clear();
  EXPECT_FALSE(m_pcDelegate->OnFileSaveAs());
  EXPECT_EQ(m_cSheets.m_cAlerts.join("/").toStdString(), "Warning|\"Show.r5t\": Cannot save file - Not a directory|OK");
  EXPECT_EQ(strTitle(), "Untitled*");
  EXPECT_TRUE(pcCore()->bIsModified());
  // The name chosen in the panel is taken over only by a save that works, so the next Save asks
  // for one again.
  EXPECT_TRUE(pcCore()->strGetFilename().empty());
}

// A change outside the parameter routing (here the fake family's whole
// settings) marks the system, so New asks first, and Undo takes it back.
TEST_F(AppShellTest, ASettingsChangeMakesNewAskAndUndoesInOneStep) {
  vLaunch();
  CFakeDevice* pcDevice = pcAddDevice();
  // Adding the device marked the system and left an undo step. Both are cleared, so the question
  // and the step seen below can come from the settings change alone.
  pcCore()->vClearModified();
  pcCore()->vClearUndoRedo();
  const CParamRef cRef(pcDevice->ulGetDeviceID(), 0, 1, 2, 0, 0);
  // The change is made inside the function handed over, so the system object can act before and
  // after it. The value is put straight into the device, past vSetParameter, which would have done
  // the marking otherwise.
  pcCore()->vChangeDeviceSettings(pcDevice, [&] { pcDevice->vPutValue(CParam(cRef, 7, PARAM_MULTI)); });
  m_cSheets.m_ulAlertAnswer = 1002;  // Cancel
  m_cSheets.m_cAlerts.clear();
  m_pcDelegate->OnFileNew();
  EXPECT_EQ(m_cSheets.m_cAlerts.size(), 1) << "the close question";
  // Checked with ASSERT because the next line uses pcDevice, which would no longer be in the
  // system had New gone ahead.
  ASSERT_EQ(pcCore()->ulGetNumDevices(), 1u);
  EXPECT_EQ(pcDevice->cGetParameter(cRef).ulGetValue(), 7u);
  m_pcDelegate->validateMenus();
  m_pcDelegate->actionUndo()->trigger();
  EXPECT_NE(pcDevice->cGetParameter(cRef).ulGetValue(), 7u);
}

TEST_F(AppShellTest, AGlobalMuteChangeRepaintsEveryOpenPanel) {
  vLaunch();
  SShownPanel sShown(pcCore(), pcAddDevice());
  CDevicePanel& cPanel = sShown.cPanel;
  // On and then off, as both directions must repaint the panel. The count is set back each time,
  // so exactly one redraw is expected per change.
  for (ULONG32 ulValue : {1u, 0u}) {
    cPanel.m_sProbe.uInvalidated = 0;
    CParam c(cCoreParamRef(CORE_PARAM_GLOBAL_MUTE), ulValue, PARAM_BOOL);
    std::vector<CXPRect> cRects;
    pcCore()->vSetParameter(&c, cRects, nullptr, true, false, true);
    vPump();
    EXPECT_EQ(cPanel.m_sProbe.uInvalidated, 1u) << ulValue;
  }
}

TEST_F(AppShellTest, APanelWindowOpensInsideTheScreensAvailableArea) {
  vLaunch();
  MainWindowController* pcMain = m_pcDelegate->pcMainWindow();
  const QRect rcArea = pcMain->screen()->availableGeometry();
  // Low on the screen: the placement rule alone puts the panel below it.
  pcMain->move(rcArea.left() + 40, rcArea.bottom() - 200);
  vPump();
  SShownPanel sShown(pcCore(), pcAddDevice());
  ASSERT_EQ(m_pcDelegate->controlPanels().size(), 1u);
  // The frame is measured with its title bar and borders, since those must be on the screen too.
  const QRect rcPanel = m_pcDelegate->controlPanels().front()->frameGeometry();
  // Inside along each side it fits in; from the area's top or left where it does not.
  if (rcPanel.height() <= rcArea.height()) {
    EXPECT_GE(rcPanel.top(), rcArea.top());
    EXPECT_LE(rcPanel.bottom(), rcArea.bottom());
  } else {
    EXPECT_EQ(rcPanel.top(), rcArea.top());
  }
  if (rcPanel.width() <= rcArea.width())
    EXPECT_LE(rcPanel.right(), rcArea.right());
  else
    EXPECT_EQ(rcPanel.left(), rcArea.left());
}

TEST_F(AppShellTest, TheGeometryIsSavedSoonAfterAMoveWithoutQuitting) {
  vLaunch();
  MainWindowController* pcMain = m_pcDelegate->pcMainWindow();
  // Whatever is stored up to now is removed, so the value read at the end must have been written
  // by the timer.
  QSettings().remove(MainWindowController::AUTOSAVE_NAME);
  pcMain->move(pcMain->pos() + QPoint(30, 20));
  vPump();
  EXPECT_TRUE(pcMain->geometryTimer().isActive()) << "a move starts the wait";
  // The wait runs out (driven here, not slept).
  pcMain->geometryTimer().stop();
  QMetaObject::invokeMethod(&pcMain->geometryTimer(), "timeout");
  EXPECT_EQ(QSettings().value(MainWindowController::AUTOSAVE_NAME).toByteArray(), pcMain->saveGeometry());
}

TEST_F(AppShellTest, SaveAsHasTheDesktopsShortcutAndOpenAcceptsAnyCase) {
  vLaunch();
  EXPECT_EQ(m_pcDelegate->actionSaveAs()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  // Each letter becomes a pair of both cases and a digit stays as it is, because file filters may
  // tell upper from lower case.
  EXPECT_EQ(qstrAnyCasePattern("r5t"), QStringLiteral("*.[rR]5[tT]"));
  // The expression made from a wildcard matches whole names, so "a.karvopre2" with its extra
  // character is refused.
  const QRegularExpression cPattern(QRegularExpression::wildcardToRegularExpression(qstrAnyCasePattern("karvopre")));
  for (const char* pch : {"a.karvopre", "A.KARVOPRE", "b.KarvoPre"}) EXPECT_TRUE(cPattern.match(pch).hasMatch()) << pch;
  EXPECT_FALSE(cPattern.match("a.karvopre2").hasMatch());
}

TEST(PanelWindowFrame, IsKeptInsideTheAvailableArea) {
  const QRect rcArea(0, 0, 1280, 800 - 40);  // a 1280 x 800 screen with a panel bar
  struct {
    const char* pchName;
    QRect rcIn;
    QPoint ptOut;
  } aCases[] = {
      {"inside stays", QRect(100, 50, 824, 666), QPoint(100, 50)},
      {"below the bottom comes up", QRect(100, 500, 824, 666), QPoint(100, 760 - 666)},
      {"right and below", QRect(900, 700, 824, 666), QPoint(1280 - 824, 760 - 666)},
      {"above and left of the area", QRect(-50, -300, 824, 666), QPoint(0, 0)},
      {"taller than the area: its top shows", QRect(0, 0, 824, 900), QPoint(0, 0)},
  };
  for (const auto& s : aCases) {
    // The frame is moved, never resized. From y = 500 a height of 666 would end at 1166, below
    // 760, so the top goes to 760 - 666 = 94. From x = 900 a width of 824 goes to 1280 - 824 =
    // 456. A frame taller than the area gets the area's top, which keeps its title bar in reach.
    const QRect rc = rcKeepInside(s.rcIn, rcArea);
    EXPECT_EQ(rc.topLeft(), s.ptOut) << s.pchName;
    EXPECT_EQ(rc.size(), s.rcIn.size()) << s.pchName;
  }
  // An empty area stands for no known screen, and the frame stays where it was.
  EXPECT_EQ(rcKeepInside(QRect(5, 5, 10, 10), QRect()), QRect(5, 5, 10, 10));
}

TEST(PanelWindowFrame, OpensOnTheMainWindowsLeftEdgeBelowItsBottom) {
  // Main window 1000 x 700 at (100, 50), sidebar 600 high: the panel's
  // bottom lies 700 - 600 below the main window's bottom.
  const QRect rc = rcControlPanelFrame(QRect(100, 50, 1000, 700), 600);
  EXPECT_EQ(rc.size(), QSize(824, 666));
  EXPECT_EQ(rc.left(), 100);
  // The bottom lies at 50 + 700 + 100 = 850, which puts the top at 850 - 666 = 184.
  EXPECT_EQ(rc.top() + rc.height(), 50 + 700 + (700 - 600));
  // With no main window all the terms are zero: the bottom is at 0 and the top at -666.
  EXPECT_EQ(rcControlPanelFrame(QRect(), 0), QRect(0, -666, 824, 666));
}

TEST(PanelViewInput, ClickCountsAndTheirMouseKinds) {
  // The kind for each button event and click count (0: not passed).
  struct SCase {
    EMouseButtonEvent e;
    unsigned uCount;
    ULONG32 ulKind;
  } aCases[] = {{EMouseButtonEvent::LeftDown, 1, XP_MOUSE_LBUTTONDOWN}, {EMouseButtonEvent::LeftDown, 2, XP_MOUSE_LBUTTONDBLCLK},
                {EMouseButtonEvent::LeftDown, 3, 0},                    {EMouseButtonEvent::LeftUp, 0, XP_MOUSE_LBUTTONUP},
                {EMouseButtonEvent::LeftUp, 1, XP_MOUSE_LBUTTONUP},     {EMouseButtonEvent::LeftUp, 2, 0},
                {EMouseButtonEvent::RightDown, 3, XP_MOUSE_RBUTTONDOWN}, {EMouseButtonEvent::RightUp, 1, XP_MOUSE_RBUTTONUP},
                {EMouseButtonEvent::RightUp, 2, 0}};
  // Left presses count as single or double, and a third in a row is not passed on. Right presses
  // pass at any count, here 3, while the second release of either button is held back.
  for (const SCase& s : aCases) EXPECT_EQ(ulPanelMouseKind(s.e, s.uCount), s.ulKind) << s.uCount;

  // Press, Qt's double click, a third press in time and place: 1, 2, 3; too
  // late, too far or another button starts again.
  CClickCounter c;
  const int iLeft = Qt::LeftButton, iRight = Qt::RightButton;
  // The arguments are the button, whether Qt reported a double click, the time in milliseconds,
  // the place, and the limits for both: 400 ms and 4 pixels.
  EXPECT_EQ(c.uPress(iLeft, false, 1000, QPointF(10, 10), 400, 4), 1u);
  EXPECT_EQ(c.uPress(iLeft, true, 1200, QPointF(10, 10), 400, 4), 2u);
  EXPECT_EQ(c.uRelease(iLeft), 2u);
  // 200 ms after the last press and moved by (2, 1), within both limits, so the count goes on to
  // 3. The release before it reported the count of its press and did not change it.
  EXPECT_EQ(c.uPress(iLeft, false, 1400, QPointF(12, 11), 400, 4), 3u);
  EXPECT_EQ(c.uPress(iLeft, false, 1600, QPointF(12, 11), 400, 4), 4u);
  // 500 ms have passed since 1600, more than 400, so the count starts again at 1.
  EXPECT_EQ(c.uPress(iLeft, false, 2100, QPointF(12, 11), 400, 4), 1u);
  EXPECT_EQ(c.uPress(iLeft, true, 2200, QPointF(12, 11), 400, 4), 2u);
  // In time, but 18 pixels to the right, more than 4: again 1.
  EXPECT_EQ(c.uPress(iLeft, false, 2300, QPointF(30, 11), 400, 4), 1u);
  EXPECT_EQ(c.uPress(iLeft, true, 2400, QPointF(30, 11), 400, 4), 2u);
  EXPECT_EQ(c.uPress(iRight, false, 2500, QPointF(30, 11), 400, 4), 1u);
  EXPECT_EQ(c.uRelease(iRight), 1u);

  // Only the mapped keys reach a panel.
  EXPECT_EQ(CQtPanelView::ulPanelKey(Qt::Key_Left), XP_KEY_LEFT);
  EXPECT_EQ(CQtPanelView::ulPanelKey(Qt::Key_Right), XP_KEY_RIGHT);
  EXPECT_EQ(CQtPanelView::ulPanelKey(Qt::Key_Down), XP_KEY_DOWN);
  EXPECT_EQ(CQtPanelView::ulPanelKey(Qt::Key_Escape), XP_KEY_ESCAPE);
  // Zero is the answer for a key that no panel handles.
  EXPECT_EQ(CQtPanelView::ulPanelKey(Qt::Key_A), 0u);
  EXPECT_EQ(CQtPanelView::ulPanelKey(Qt::Key_Delete), 0u);
}

TEST(PanelWindowRects, DuplicatesAndLaterZeroRectanglesGo) {
  std::vector<CXPRect> c{CXPRect(0, 0, 0, 0), CXPRect(1, 1, 5, 5), CXPRect(0, 0, 0, 0), CXPRect(1, 1, 5, 5),
                         CXPRect(2, 2, 6, 6), CXPRect(1, 1, 5, 5)};
  // The first of equal rectangles stays, in its place. Of the six, the zero rectangle in front is
  // kept and its repeat goes, as do the two repeats of (1, 1, 5, 5), which leaves three in their
  // old order.
  vRemoveDuplicateRects(c);
  EXPECT_EQ(c, (std::vector<CXPRect>{CXPRect(0, 0, 0, 0), CXPRect(1, 1, 5, 5), CXPRect(2, 2, 6, 6)}));
}

}  // namespace
}  // namespace vantor_test
