// The real application binary in a real X server (Xvfb): started with a
// system file on its command line, it opens the file (the window's title),
// its main window's sidebar shows the file's racks as the sidebar panel
// draws them offscreen, and Quit (Ctrl+Q) ends it cleanly. And the
// application's shell in that server: the Add Device model makes a Brumo
// device whose panel opens in a window of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QWindow>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cstdlib>
#include <cmath>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Core/Controls/SidebarView.h"
#include "Core/Controls/SystemPanelFactory.h"
#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoControlPanel.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Device.h"
#include "Core/CommsMessage.h"
#include "Core/Controls/KnobControl.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/Devices/Trelis/ScarnControlPanel.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "Core/RackObject.h"
#include "Core/FamilyDialogs.h"
#include "Core/FamilyShell.h"
#include "Core/XPImage.h"
#include "Core/XPPlatformPaths.h"
#include "VantorQt/AppDelegate.h"
#include "VantorQt/ControlPanel.h"
#include "VantorQt/QtControlPlatform.h"
#include "VantorQt/QtCorePlatform.h"
#include "VantorQt/QtFamilyDialogs.h"
#include "VantorQt/QtFamilyShell.h"
#include "VantorQt/QtGraphics.h"
#include "VantorQt/QtImageLoader.h"
#include "VantorQt/QtPanelView.h"
#include "VantorQt/QtPlatformPaths.h"
#include "VantorQt/QtStrings.h"
#include "support/RecordingPlatform.h"
#include "support/SimulatedScarnUnit.h"
#include "support/SimulatedUnit.h"
#include "support/TestSupport.h"

using namespace vantor_test;

namespace {

// Runs a command line to its end; its standard output.
QString qstrRun(const QString& strProgram, const QStringList& cArgs, int* piExit = nullptr) {
  QProcess c;
  c.start(strProgram, cArgs);
  c.waitForFinished(10000);
  if (piExit) *piExit = c.exitStatus() == QProcess::NormalExit ? c.exitCode() : -1;
  return QString::fromUtf8(c.readAllStandardOutput()).trimmed();
}

// The environment variable that makes the in-window test run: set only for
// this test program started again inside the X server.
constexpr const char* IN_XVFB = "VANTOR_IN_XVFB";

bool bWaitFor(const std::function<bool()>& fn, int iMs) {
  QElapsedTimer c;
  c.start();
  while (!fn()) {
    if (c.elapsed() > iMs) return false;
    QThread::msleep(50);
  }
  return true;
}

class AppWindowXvfbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* pch : {"Xvfb", "xdotool", "xwd", "xprop"})
      ASSERT_FALSE(QStandardPaths::findExecutable(pch).isEmpty()) << pch << " is missing (PACKAGES_TEST)";
    m_strConvert = QFile::exists("/usr/bin/convert") ? QStringLiteral("/usr/bin/convert")
                                                      : QStandardPaths::findExecutable("convert");
    ASSERT_FALSE(m_strConvert.isEmpty()) << "convert is missing (imagemagick)";
    vRegisterKarvoFamily();
  }

  void TearDown() override {
    if (m_iApp > 0) {
      ::kill(m_iApp, SIGKILL);
      ::waitpid(m_iApp, nullptr, 0);
    }
    if (m_iXvfb > 0) {
      ::kill(m_iXvfb, SIGTERM);
      ::waitpid(m_iXvfb, nullptr, 0);
    }
  }

  // A system of two racks of Karvo devices, written through the system object.
  void vWriteSystem(const std::string& strPath) {
    CRecordingPlatform cPlatform;
    CCore cCore(&cPlatform);
    const ULONG32 ulType = cKarvoDeviceTypes().front();
    CDevice* pcA = cCore.pcCreateAndAddDevice(ulType, "");
    CDevice* pcB = cCore.pcCreateAndAddDevice(ulType, "");
    CDevice* pcC = cCore.pcCreateAndAddDevice(ulType, "");
    ASSERT_TRUE(pcA && pcB && pcC);
    pcA->vSetName("Left Mains");
    pcB->vSetName("Right Mains");
    pcC->vSetName("Delay Fill");
    cCore.pcGetRack(0)->m_strName = "Front of House";
    CRackObject* pcRack = new CRackObject(&cCore);
    pcRack->m_strName = "Balcony";
    ASSERT_TRUE(cCore.pcGetRack(0)->bRemoveDevice(pcC));
    pcRack->vAddDevice(pcC);
    cCore.m_cRacks.push_back(pcRack);
    ASSERT_TRUE(cCore.bSaveFile(wstrFromUTF8(strPath)));
  }

  // The sidebar panel of that file drawn offscreen at the given size.
  QImage cExpectedSidebar(const std::string& strPath, int iWidth, int iHeight) {
    CQtImageLoader cLoader(VANTOR_RESOURCE_DIR);
    IXPImageLoader* pcOld = pcXPSetImageLoader(&cLoader);
    CRecordingPlatform cPlatform;
    CSystemPanelFactory cPanels;
    QImage cImage(iWidth, iHeight, QImage::Format_RGB32);
    {
      CCore cCore(&cPlatform, &cPanels);
      if (!strPath.empty()) EXPECT_TRUE(cCore.bOpenFile(wstrFromUTF8(strPath)));
      CSidebarView* pcSidebar = cCore.pcGetSidebar();
      pcSidebar->vOnSize(CXPRect(0, 0, iWidth, iHeight));
      cImage.fill(Qt::black);
      QPainter cPainter(&cImage);
      CQtGraphicsContext cContext(&cPainter);
      pcSidebar->vDrawQuartzMac(&cContext, CXPRect(0, 0, iWidth, iHeight));
    }
    pcXPSetImageLoader(pcOld);
    return cImage;
  }

  // The X server's gradients differ from the offscreen ones by a few steps
  // of a channel; text and shapes differ by far more.
  static bool bSameRows(const QImage& cShot, int iTop, const QImage& cExpected, int iRows) {
    if (iTop + iRows > cShot.height() || iRows > cExpected.height()) return false;
    for (int y = 0; y < iRows; ++y)
      for (int x = 0; x < cExpected.width(); ++x) {
        const QRgb a = cShot.pixel(x, iTop + y), b = cExpected.pixel(x, y);
        if (std::abs(qRed(a) - qRed(b)) > 8 || std::abs(qGreen(a) - qGreen(b)) > 8 || std::abs(qBlue(a) - qBlue(b)) > 8)
          return false;
      }
    return true;
  }

  // Whether the picture shows, at its left edge below the menus and the
  // toolbar, the sidebar of that file drawn at the height it has there.
  bool bShowsSidebar(const QImage& cShot, const std::string& strPath, int iRows) {
    const int iWidth = MainWindowController::SIDEBAR_WIDTH;
    for (int iTop = MainWindowController::TOOLBAR_HEIGHT; iTop < 200 && iTop < cShot.height(); ++iTop) {
      const QImage cExpected = cExpectedSidebar(strPath, iWidth, cShot.height() - iTop);
      if (bSameRows(cShot, iTop, cExpected, 1) && bSameRows(cShot, iTop, cExpected, iRows)) return true;
    }
    return false;
  }

  // Tests of this file run at once under ctest -j: a display number of our
  // own, by process id, and another on a clash, so two servers never race for
  // the same one (the search -displayfd does alone is not safe between them).
  void vStartXvfb() {
    for (int iTry = 0; iTry < 20; ++iTry) {
      const int iAttempt = m_iDisplayAttempt++;
      const int iDisplay = 100 + static_cast<int>((static_cast<unsigned>(::getpid()) * 7u + iAttempt * 131u) % 800u);
      int aFd[2];
      ASSERT_EQ(::pipe(aFd), 0);
      const std::string strDisplay = ":" + std::to_string(iDisplay);
      m_iXvfb = ::fork();
      if (m_iXvfb == 0) {
        ::dup2(aFd[1], 3);
        // -noreset: a server resets when its last client leaves (a probe
        // such as xdotool), and a client connecting meanwhile fails.
        ::execlp("Xvfb", "Xvfb", strDisplay.c_str(), "-displayfd", "3", "-noreset", "-screen", "0", "1400x900x24",
                 "-fbdir", m_cDir.strPath().c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
      }
      ::close(aFd[1]);
      char sz[16] = {};
      const ssize_t lRead = ::read(aFd[0], sz, sizeof(sz) - 1);
      ::close(aFd[0]);
      if (lRead > 0) {
        m_strDisplay = QStringLiteral(":%1").arg(QString::fromLatin1(sz).trimmed());
        return;
      }
      // That display was taken: the server has ended; try another.
      ::waitpid(m_iXvfb, nullptr, 0);
      m_iXvfb = -1;
    }
    FAIL() << "Xvfb did not start";
  }

  void vStartApp(const std::string& strFile) {
    m_iApp = iStartInX({VANTOR_APP_BINARY, strFile}, m_cDir.strFile("app.log"));
  }

  // Starts a program in the X server with a home of its own and cEnv, its
  // output in strLog, in a process group of its own (all it starts ends
  // with it).
  pid_t iStartInX(const std::vector<std::string>& cArgv, const std::string& strLog,
                  const std::vector<std::pair<std::string, std::string>>& cEnv = {}) {
    const std::string strHome = m_cHome.strPath();
    const std::string strLsan = strLsanOptions();
    std::vector<char*> cPointers;
    for (const std::string& str : cArgv) cPointers.push_back(const_cast<char*>(str.c_str()));
    cPointers.push_back(nullptr);
    const pid_t i = ::fork();
    if (i == 0) {
      ::setpgid(0, 0);
      ::setenv("DISPLAY", m_strDisplay.toUtf8().constData(), 1);
      ::setenv("QT_QPA_PLATFORM", "xcb", 1);
      ::setenv("HOME", strHome.c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", (strHome + "/.config").c_str(), 1);
      ::setenv("XDG_DATA_HOME", (strHome + "/.local/share").c_str(), 1);
      ::setenv("XDG_RUNTIME_DIR", strHome.c_str(), 1);
      ::setenv("LSAN_OPTIONS", strLsan.c_str(), 1);
      for (const auto& c : cEnv) ::setenv(c.first.c_str(), c.second.c_str(), 1);
      const int iLog = ::open(strLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (iLog >= 0) {
        ::dup2(iLog, 1);
        ::dup2(iLog, 2);
      }
      ::execv(cPointers[0], cPointers.data());
      ::_exit(127);
    }
    return i;
  }

  // The session bus library keeps a buffer to the end; any leak of ours counts.
  std::string strLsanOptions() {
    const std::string strSuppressions = m_cDir.strFile("lsan.supp");
    vWriteFile(strSuppressions, "leak:libdbus-1.so\n");
    return "suppressions=" + strSuppressions;
  }

  // This test program again, inside the X server on the xcb platform,
  // running the one test named (an AppInXvfbTest); it must pass there.
  void vRunInXvfb(const char* pchTest) {
    vStartXvfb();
    QProcess c;
    QProcessEnvironment cEnv = QProcessEnvironment::systemEnvironment();
    cEnv.insert("DISPLAY", m_strDisplay);
    cEnv.insert("QT_QPA_PLATFORM", "xcb");
    cEnv.insert("XDG_RUNTIME_DIR", QString::fromStdString(m_cHome.strPath()));
    cEnv.insert("LSAN_OPTIONS", QString::fromStdString(strLsanOptions()));
    cEnv.insert(IN_XVFB, "1");
    c.setProcessEnvironment(cEnv);
    c.setProcessChannelMode(QProcess::MergedChannels);
    c.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=AppInXvfbTest.") + pchTest});
    ASSERT_TRUE(c.waitForFinished(120000)) << "still running";
    const std::string strOut = QString::fromUtf8(c.readAll()).toStdString();
    EXPECT_EQ(c.exitStatus(), QProcess::NormalExit) << strOut;
    EXPECT_EQ(c.exitCode(), 0) << strOut;
    EXPECT_NE(strOut.find(std::string("[       OK ] AppInXvfbTest.") + pchTest), std::string::npos) << strOut;
  }

  // The first visible window of the process with that role, once there;
  // empty when the process ended or none came.
  QString qstrWaitForWindow(pid_t& iPid, const char* pchRole) {
    QString strWindow;
    bWaitFor(
        [&] {
          strWindow = qstrWindowWithRole(QString::number(iPid), pchRole);
          return !strWindow.isEmpty() || ::waitpid(iPid, nullptr, WNOHANG) == iPid;
        },
        30000);
    return strWindow;
  }

  // A visible window of the process (any when empty) whose WM_WINDOW_ROLE
  // is that role.
  QString qstrWindowWithRole(const QString& strPid, const char* pchRole) {
    QStringList cArgs = {"xdotool", "search", "--onlyvisible"};
    if (!strPid.isEmpty()) cArgs << "--pid" << strPid;
    cArgs << "--class" << "Vantor";
    for (const QString& str : qstrX(cArgs).split('\n', Qt::SkipEmptyParts))
      if (qstrX({"xprop", "-id", str, "WM_WINDOW_ROLE"}).contains(QStringLiteral("\"%1\"").arg(pchRole))) return str;
    return QString();
  }

  QString qstrX(const QStringList& cArgs, int* piExit = nullptr) {
    QProcess c;
    QProcessEnvironment cEnv = QProcessEnvironment::systemEnvironment();
    cEnv.insert("DISPLAY", m_strDisplay);
    c.setProcessEnvironment(cEnv);
    c.start(cArgs.first(), cArgs.mid(1));
    c.waitForFinished(10000);
    if (piExit) *piExit = c.exitStatus() == QProcess::NormalExit ? c.exitCode() : -1;
    return QString::fromUtf8(c.readAllStandardOutput()).trimmed();
  }

  CTempDir m_cDir;
  CTempDir m_cHome;
  QString m_strConvert;
  QString m_strDisplay;
  pid_t m_iXvfb = -1;
  pid_t m_iApp = -1;
  int m_iDisplayAttempt = 0;  // a server started again takes another display
};

TEST_F(AppWindowXvfbTest, OpensTheFileOnItsCommandLineShowsItsRacksAndQuits) {
  const std::string strFile = m_cDir.strFile("Concert Hall.r5t");
  vWriteSystem(strFile);

  // The main window appears with the file's name as its title.
  vStartXvfb();
  vStartApp(strFile);
  QString strWindow = qstrWaitForWindow(m_iApp, "MainWindow");
  ASSERT_FALSE(strWindow.isEmpty()) << "the application ended: " << strReadFile(m_cDir.strFile("app.log"));
  QString strTitle;
  EXPECT_TRUE(bWaitFor(
      [&] {
        strTitle = qstrX({"xdotool", "getwindowname", strWindow});
        // Qt adds the application's display name to what the window sets.
        return strTitle.startsWith("Concert Hall");
      },
      10000))
      << strTitle.toStdString();

  // Its sidebar, once painted, is the sidebar panel of that file: pictures
  // are taken until it shows, as a loaded machine may paint it late.
  const std::string strShot = m_cDir.strFile("window.xwd");
  const std::string strPng = m_cDir.strFile("window.png");
  const int iRows = 120;
  QImage cShot;
  bWaitFor(
      [&] {
        qstrX({"sh", "-c", QStringLiteral("xwd -silent -id %1 > '%2'").arg(strWindow, QString::fromStdString(strShot))});
        qstrRun(m_strConvert, {QStringLiteral("xwd:") + QString::fromStdString(strShot),
                               QStringLiteral("png:") + QString::fromStdString(strPng)});
        cShot = QImage(QString::fromStdString(strPng));
        return !cShot.isNull() && bShowsSidebar(cShot, strFile, iRows);
      },
      30000);
  // VANTOR_KEEP_PICTURE=DIR keeps the system file and the picture there.
  if (const char* pch = std::getenv("VANTOR_KEEP_PICTURE")) {
    QFile::copy(QString::fromStdString(strFile), QString::fromLocal8Bit(pch) + "/Concert Hall.r5t");
    QFile::copy(QString::fromStdString(strPng), QString::fromLocal8Bit(pch) + "/window.png");
  }
  ASSERT_FALSE(cShot.isNull());
  EXPECT_TRUE(bShowsSidebar(cShot, strFile, iRows)) << "picture in " << strPng;
  EXPECT_FALSE(bShowsSidebar(cShot, "", iRows)) << "the picture shows an empty system as well";

  // Quit from the keyboard: no question (nothing changed), a clean end.
  int iExit = -1;
  qstrX({"xdotool", "windowfocus", "--sync", strWindow, "key", "ctrl+q"}, &iExit);
  EXPECT_EQ(iExit, 0);
  int iStatus = 0;
  ASSERT_TRUE(bWaitFor([&] { return ::waitpid(m_iApp, &iStatus, WNOHANG) == m_iApp; }, 20000)) << "still running";
  m_iApp = -1;
  EXPECT_TRUE(WIFEXITED(iStatus));
  EXPECT_EQ(WEXITSTATUS(iStatus), 0);
}

// This test program again, inside the X server on the xcb platform, runs
// the shell's tests below.
// The README's path: a 240 added to the system (here saved in the file the
// script opens), the demo script's unit found on going online and bound to
// it through the match question, talking to the application; the script stops the unit when the application ends.
TEST_F(AppWindowXvfbTest, TheDemoScriptBringsA240OnlineInTheWindow) {
  vRegisterBrumoFamily();
  const std::string strFile = m_cDir.strFile("Demo.r5t");
  {
    CRecordingPlatform cPlatform;
    CCore cCore(&cPlatform);
    ASSERT_TRUE(cCore.pcCreateAndAddDevice(EDITION_DEVICE_TYPE, ""));
    ASSERT_TRUE(cCore.bSaveFile(wstrFromUTF8(strFile)));
  }
  vStartXvfb();
  const std::string strLog = m_cDir.strFile("demo.log");
  pid_t iScript = iStartInX({"/bin/bash", std::string(VANTOR_SOURCE_DIR) + "/scripts/demo.sh", "240", "--",
                             "--dev-go-online=send", strFile},
                            strLog, {{"APP", VANTOR_APP_BINARY}, {"DEMO_UNIT", VANTOR_DEMO_UNIT_BINARY}});
  struct SEnd {
    pid_t& i;
    ~SEnd() {
      if (i > 0) {
        ::kill(-i, SIGKILL);
        ::waitpid(i, nullptr, 0);
      }
    }
  } sEnd{iScript};
  // The application (the script's child): its main window, then the match
  // question, answered with its default (Send Settings to the added device).
  QString strMain;
  ASSERT_TRUE(bWaitFor(
      [&] {
        strMain = qstrWindowWithRole(QString(), "MainWindow");
        return !strMain.isEmpty() || ::waitpid(iScript, nullptr, WNOHANG) == iScript;
      },
      30000));
  ASSERT_FALSE(strMain.isEmpty()) << strReadFile(strLog);
  const QString strApp = qstrX({"xdotool", "getwindowpid", strMain});
  pid_t iApp = static_cast<pid_t>(strApp.toInt());
  ASSERT_GT(iApp, 0);
  // Sending the system's settings, the unit may be the added device: the
  // match question comes, and its default (Send Settings to that device)
  // binds them; online once the unit hears the device link.
  bool bAsked = false;
  const bool bOnline = bWaitFor(
      [&] {
        if (bAsked && strReadFile(strLog).find("online:") != std::string::npos) return true;
        for (const QString& str : qstrX({"xdotool", "search", "--onlyvisible", "--pid", strApp, "--class", "Vantor"})
                                      .split('\n', Qt::SkipEmptyParts))
          if (str != strMain) {
            bAsked = true;
            qstrX({"xdotool", "windowfocus", "--sync", str, "key", "Return"});
          }
        return false;
      },
      30000);
  EXPECT_TRUE(bAsked) << "no match question";  EXPECT_TRUE(bOnline) << strReadFile(strLog);
  // VANTOR_KEEP_PICTURE=DIR keeps a picture of the screen there.
  if (const char* pch = std::getenv("VANTOR_KEEP_PICTURE")) {
    ::sleep(2);
    qstrRun(m_strConvert, {QStringLiteral("xwd:") + QString::fromStdString(m_cDir.strFile("Xvfb_screen0")),
                           QStringLiteral("png:%1/demo_240_online.png").arg(QString::fromLocal8Bit(pch))});
  }
  // The application ends; the script stops its unit and ends too.
  ::kill(iApp, SIGKILL);
  int iStatus = 0;
  EXPECT_TRUE(bWaitFor([&] { return ::waitpid(iScript, &iStatus, WNOHANG) == iScript; }, 20000))
      << strReadFile(strLog);
  iScript = -1;
}

TEST_F(AppWindowXvfbTest, AddDeviceMakesABrumoDeviceWhosePanelOpensInAWindow) {
  vRunInXvfb("AddDeviceMakesABrumoDeviceWhosePanelOpensInAWindow");
}

TEST_F(AppWindowXvfbTest, AKnobDraggedInTheScarnPanelWindowReachesTheUnitWithOneUndoRecord) {
  vRunInXvfb("AKnobDraggedInTheScarnPanelWindowReachesTheUnitWithOneUndoRecord");
}

// The shell set up as the application sets it up, in a real X server:
// paths, pictures, the control platform, every family, the core's platform,
// the family dialogs and shell and the system panels; undone at the end.
struct SShellInXvfb {
  SShellInXvfb() {
    vSetFamilyDialogs(&cFamilyDialogs);
    vSetFamilyShell(&cFamilyShell);
  }
  ~SShellInXvfb() {
    vSetFamilyShell(nullptr);
    vSetFamilyDialogs(nullptr);
    pcXPSetImageLoader(pcOldLoader);
    pcXPSetPlatformPaths(pcOldPaths);
  }
  // In the order the application sets them up.
  bool bTestMode = (QStandardPaths::setTestModeEnabled(true), true);
  CQtPlatformPaths cPaths{VANTOR_RESOURCE_DIR};
  IXPPlatformPaths* pcOldPaths = pcXPSetPlatformPaths(&cPaths);
  CQtImageLoader cLoader{VANTOR_RESOURCE_DIR};
  IXPImageLoader* pcOldLoader = pcXPSetImageLoader(&cLoader);
  CQtControlPlatform cControlPlatform;
  bool bFamilies = (vRegisterDeviceFamilies(), true);
  CQtCorePlatform cPlatform{VANTOR_RESOURCE_DIR};
  CQtFamilyDialogs cFamilyDialogs;
  CQtFamilyShell cFamilyShell;
  CSystemPanelFactory cPanels;
};

// The device's panel window, once the X server shows it.
ControlPanel* pcShownPanelWindow(AppDelegate& cDelegate) {
  ControlPanel* pcWindow = nullptr;
  bWaitFor(
      [&] {
        QApplication::processEvents();
        pcWindow = cDelegate.controlPanels().empty() ? nullptr : cDelegate.controlPanels().front();
        return pcWindow && pcWindow->isVisible() && pcWindow->windowHandle() && pcWindow->windowHandle()->isExposed();
      },
      20000);
  return pcWindow && pcWindow->isVisible() ? pcWindow : nullptr;
}

TEST(AppInXvfbTest, AddDeviceMakesABrumoDeviceWhosePanelOpensInAWindow) {
  if (!std::getenv(IN_XVFB)) GTEST_SKIP() << "run inside its X server by AppWindowXvfbTest";
  ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb");
  SShellInXvfb s;
  {
    AppDelegate cDelegate(&s.cPlatform, &s.cPanels);
    ASSERT_TRUE(cDelegate.awakeFromNib());
    cDelegate.applicationDidFinishLaunching(QString());
    CCore* pcCore = cDelegate.pcCore();
    const ULONG32 ulUndo = pcCore->ulGetUndoCount();

    // The menu's one model, live as the menu opens, makes the device.
    QMenu* pcAdd = cDelegate.deviceAddMenu();
    ASSERT_EQ(pcAdd->actions().size(), 1);
    QAction* pcModel = pcAdd->actions().front();
    QMetaObject::invokeMethod(pcAdd, "aboutToShow");
    ASSERT_TRUE(pcModel->isEnabled());
    pcModel->trigger();
    ASSERT_EQ(pcCore->ulGetNumDevices(), 1u);
    auto* pcDevice = dynamic_cast<CBrumoDevice*>(pcCore->pcGetDevice(0));
    ASSERT_TRUE(pcDevice);
    EXPECT_EQ(pcDevice->ulGetDeviceType(), EDITION_DEVICE_TYPE);
    EXPECT_EQ(pcCore->ulGetUndoCount(), ulUndo + 1);

    // Its panel opens in a window the X server shows, and paints there.
    auto* pcPanel = dynamic_cast<CBrumoControlPanel*>(pcDevice->m_pcControlPanel);
    ASSERT_TRUE(pcPanel);
    pcDevice->vOpenControlPanel();
    ControlPanel* pcWindow = pcShownPanelWindow(cDelegate);
    ASSERT_TRUE(pcWindow);
    ASSERT_EQ(cDelegate.controlPanels().size(), 1u);
    EXPECT_EQ(pcWindow->getPanel(), pcPanel);
    EXPECT_EQ(pcWindow->panelSubView()->pcGetPanel(), pcPanel);
    EXPECT_TRUE(pcPanel->m_bInWindow);
    EXPECT_EQ(pcWindow->windowTitle().toStdString(), qstrFromXPString(pcPanel->strGetPanelName()).toStdString());
    // The menu names the model as the panel's title does.
    EXPECT_TRUE(pcWindow->windowTitle().startsWith(pcModel->text() + " - ")) << pcModel->text().toStdString();
    const QImage cShot = pcWindow->panelSubView()->grab().toImage();
    ASSERT_FALSE(cShot.isNull());
    std::set<QRgb> cColours;
    for (int y = 0; y < cShot.height(); y += 7)
      for (int x = 0; x < cShot.width(); x += 7) cColours.insert(cShot.pixel(x, y));
    EXPECT_GT(cColours.size(), 8u);
    cDelegate.applicationWillTerminate();
  }
}

TEST(AppInXvfbTest, AKnobDraggedInTheScarnPanelWindowReachesTheUnitWithOneUndoRecord) {
  if (!std::getenv(IN_XVFB)) GTEST_SKIP() << "run inside its X server by AppWindowXvfbTest";
  ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb");
  ASSERT_FALSE(QStandardPaths::findExecutable("xdotool").isEmpty());
  SShellInXvfb s;
  // A two-input, four-output unit on loopback; input B into output 3 open
  // at -10 dB (a muted crosspoint takes no drag).
  const unsigned short usUnit = usFreeUdpPort(), usDiscovery = usFreeUdpPort();
  const std::vector<UCHAR> cMAC = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
  CSimulatedScarnUnit cUnit("127.0.0.2", usUnit, usDiscovery, 223, cMAC);
  cUnit.vEdit([](SScarnUnitModel& m) {
    m.cCurrent.m_cMatrixGain[1][2].m_lGain = -1000;
    m.cCurrent.m_cMatrixGain[1][2].m_ucFlags &= ~0x01;
  });
  // The gain of the last crosspoint edit of input B into output 3 (channel
  // 4) that reached the unit, or none.
  constexpr LONG32 NONE = -99999;
  auto lUnit = [&] {
    LONG32 l = NONE;
    for (const SUnitFrame& f : cUnit.unit().cFrames()) {
      const UCHAR* puc = reinterpret_cast<const UCHAR*>(f.strPayload.data());
      if (f.lChannel == 4 && f.lSubIndex == 1 && f.strPayload.size() >= 13 && ulXPGetULONG32(puc + 4) == 1)
        l = lXPGetLONG32(puc + 8);
    }
    return l;
  };
  {
    AppDelegate cDelegate(&s.cPlatform, &s.cPanels);
    ASSERT_TRUE(cDelegate.awakeFromNib());
    cDelegate.applicationDidFinishLaunching(QString());
    CCore* pcCore = cDelegate.pcCore();
    pcCore->vSetCommsSettings(cLoopbackCommsSettings({"127.0.0.2"}, usDiscovery, usFreeUdpPort(), usUnit));
    auto* pcDevice = dynamic_cast<CScarnDevice*>(pcCore->pcCreateAndAddDevice(223, "127.0.0.2"));
    ASSERT_TRUE(pcDevice);
    pcDevice->vSetMACAddress(CXPMACAddress(cMAC[0], cMAC[1], cMAC[2], cMAC[3], cMAC[4], cMAC[5]));
    auto* pcPanel = dynamic_cast<CScarnControlPanel*>(pcDevice->pcGetControlPanel());
    ASSERT_TRUE(pcPanel);
    CKnobControl* pcKnob = pcPanel->m_pcMatrixKnob[1][2];
    const CParamRef cRef = pcKnob->cGetParamRef();
    // Online, taking the unit's settings.
    pcCore->cGetAppPrefsRef().m_ulGoOnlineDefault = 0;
    pcCore->vSetOnline(true);
    ASSERT_TRUE(bWaitFor(
        [&] {
          QApplication::processEvents();
          std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
          return pcDevice->bIsConnected() && !pcDevice->sGetPresetTransfer().bBusy &&
                 pcDevice->ulGetQueueLength() == 0 && pcDevice->m_cProcObjs.m_cMatrixGain[1][2].m_lGain == -1000;
        },
        20000));
    QApplication::processEvents();
    ASSERT_EQ(-1000, pcCore->cGetParameter(cRef).lGetValue());

    pcDevice->vOpenControlPanel();
    ControlPanel* pcWindow = pcShownPanelWindow(cDelegate);
    ASSERT_TRUE(pcWindow);
    ASSERT_EQ(pcWindow->getPanel(), pcPanel);
    ASSERT_TRUE(pcKnob->bIsVisible());
    const ULONG32 ulUndo = pcCore->ulGetUndoCount();
    cUnit.unit().vClearFrames();

    // The X server's pointer: pressed on the knob's centre, moved up 20 in
    // steps of 5, released there.
    const CXPRect rc = pcKnob->rcGetRect();
    const QPoint pt =
        pcWindow->panelSubView()->mapTo(pcWindow, QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
    const QString strWindow = QString::number(pcWindow->winId());
    QStringList cArgs = {"mousemove", "--sync", "--window", strWindow, QString::number(pt.x()), QString::number(pt.y()),
                         "mousedown", "1"};
    for (int dy = 5; dy <= 20; dy += 5)
      cArgs << "sleep" << "0.05" << "mousemove" << "--sync" << "--window" << strWindow << QString::number(pt.x())
            << QString::number(pt.y() - dy);
    cArgs << "sleep" << "0.05" << "mouseup" << "1";
    int iExit = -1;
    qstrRun(QStringLiteral("xdotool"), cArgs, &iExit);
    ASSERT_EQ(0, iExit);
    LONG32 lDragged = -1000;
    EXPECT_TRUE(bWaitFor(
        [&] {
          QApplication::processEvents();
          lDragged = pcCore->cGetParameter(cRef).lGetValue();
          return lDragged > -1000 && pcCore->ulGetUndoCount() > ulUndo;
        },
        10000));
    ASSERT_GT(lDragged, -1000);
    // Let the release and any late move arrive: still one record.
    bWaitFor([] { QApplication::processEvents(); return false; }, 300);
    lDragged = pcCore->cGetParameter(cRef).lGetValue();
    EXPECT_EQ(ulUndo + 1, pcCore->ulGetUndoCount());
    EXPECT_TRUE(cUnit.unit().bWaitFor([&] { return lUnit() == lDragged; }, std::chrono::seconds(5)))
        << lUnit() << " at the unit, " << lDragged << " in the panel";

    // Undo: the unit and the knob go back to -10 dB, the record is gone.
    pcCore->vUndo(1);
    EXPECT_TRUE(cUnit.unit().bWaitFor([&] { return lUnit() == -1000; }, std::chrono::seconds(5)));
    bWaitFor([] { QApplication::processEvents(); return false; }, 300);
    EXPECT_EQ(-1000, pcCore->cGetParameter(cRef).lGetValue());
    EXPECT_EQ(ulUndo, pcCore->ulGetUndoCount());
    pcCore->vSetOnline(false);
    QApplication::processEvents();
    cDelegate.applicationWillTerminate();
  }
}

}  // namespace
