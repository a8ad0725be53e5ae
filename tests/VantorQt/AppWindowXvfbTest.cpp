// The real application binary in a real X server (Xvfb): started with a
// system file on its command line, it opens the file (the window's title),
// its main window's sidebar shows the file's racks as the sidebar panel
// draws them offscreen, and Quit (Ctrl+Q) ends it cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <memory>

#include "Core/Controls/SidebarView.h"
#include "Core/Controls/SystemPanelFactory.h"
#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/RackObject.h"
#include "Core/XPImage.h"
#include "VantorQt/AppDelegate.h"
#include "VantorQt/QtGraphics.h"
#include "VantorQt/QtImageLoader.h"
#include "support/RecordingPlatform.h"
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
    for (const char* pch : {"Xvfb", "xdotool", "xwd"})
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

  void vStartXvfb() {
    int aFd[2];
    ASSERT_EQ(::pipe(aFd), 0);
    m_iXvfb = ::fork();
    if (m_iXvfb == 0) {
      ::dup2(aFd[1], 3);
      ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1400x900x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(aFd[1]);
    char sz[16] = {};
    const ssize_t lRead = ::read(aFd[0], sz, sizeof(sz) - 1);
    ::close(aFd[0]);
    ASSERT_GT(lRead, 0) << "Xvfb did not start";
    m_strDisplay = QStringLiteral(":%1").arg(QString::fromLatin1(sz).trimmed());
  }

  void vStartApp(const std::string& strFile) {
    const std::string strHome = m_cHome.strPath();
    // The session bus library keeps a buffer to the end; any leak of ours counts.
    const std::string strSuppressions = m_cDir.strFile("lsan.supp");
    vWriteFile(strSuppressions, "leak:libdbus-1.so\n");
    const std::string strLsan = "suppressions=" + strSuppressions;
    const std::string strLog = m_cDir.strFile("app.log");
    m_iApp = ::fork();
    if (m_iApp == 0) {
      ::setenv("DISPLAY", m_strDisplay.toUtf8().constData(), 1);
      ::setenv("QT_QPA_PLATFORM", "xcb", 1);
      ::setenv("HOME", strHome.c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", (strHome + "/.config").c_str(), 1);
      ::setenv("XDG_DATA_HOME", (strHome + "/.local/share").c_str(), 1);
      ::setenv("XDG_RUNTIME_DIR", strHome.c_str(), 1);
      ::setenv("LSAN_OPTIONS", strLsan.c_str(), 1);
      const int iLog = ::open(strLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (iLog >= 0) {
        ::dup2(iLog, 1);
        ::dup2(iLog, 2);
      }
      ::execl(VANTOR_APP_BINARY, VANTOR_APP_BINARY, strFile.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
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
};

TEST_F(AppWindowXvfbTest, OpensTheFileOnItsCommandLineShowsItsRacksAndQuits) {
  const std::string strFile = m_cDir.strFile("Concert Hall.r5t");
  vWriteSystem(strFile);
  vStartXvfb();
  vStartApp(strFile);

  // The main window appears with the file's name as its title.
  QString strWindow;
  ASSERT_TRUE(bWaitFor(
      [&] {
        strWindow = qstrX({"xdotool", "search", "--onlyvisible", "--pid", QString::number(m_iApp), "--class",
                           "Vantor"})
                        .section('\n', 0, 0);
        if (!strWindow.isEmpty()) return true;
        if (::waitpid(m_iApp, nullptr, WNOHANG) != m_iApp) return false;
        m_iApp = -1;
        return true;
      },
      30000))
      << "no main window: " << strReadFile(m_cDir.strFile("app.log"));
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

  // Its sidebar, once painted, is the sidebar panel of that file.
  QThread::msleep(1500);
  const std::string strShot = m_cDir.strFile("window.xwd");
  qstrX({"sh", "-c", QStringLiteral("xwd -silent -id %1 > '%2'").arg(strWindow, QString::fromStdString(strShot))});
  const std::string strPng = m_cDir.strFile("window.png");
  qstrRun(m_strConvert, {QStringLiteral("xwd:") + QString::fromStdString(strShot),
                         QStringLiteral("png:") + QString::fromStdString(strPng)});
  // VANTOR_KEEP_PICTURE=DIR keeps the system file and the picture there.
  if (const char* pch = std::getenv("VANTOR_KEEP_PICTURE")) {
    QFile::copy(QString::fromStdString(strFile), QString::fromLocal8Bit(pch) + "/Concert Hall.r5t");
    QFile::copy(QString::fromStdString(strPng), QString::fromLocal8Bit(pch) + "/window.png");
  }
  QImage cShot(QString::fromStdString(strPng));
  ASSERT_FALSE(cShot.isNull());
  const int iRows = 120;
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

}  // namespace
