// The application: the platform halves are installed, the shell creates the
// system object and the main window, and a system file named on the command
// line is opened at start.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QStringList>
#include <QThread>
#include <arpa/inet.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "Core/Controls/SystemPanelFactory.h"
#include "Core/CommsSettings.h"
#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/XPImage.h"
#include "Core/XPPlatformPaths.h"
#include "VantorQt/AppDelegate.h"
#include "VantorQt/QtControlPlatform.h"
#include "VantorQt/QtCorePlatform.h"
#include "VantorQt/QtFamilyDialogs.h"
#include "VantorQt/QtFamilyShell.h"
#include "VantorQt/QtImageLoader.h"
#include "VantorQt/QtPlatformPaths.h"
#include "VantorQt/VantorApplication.h"

namespace {

// The resources beside the executable when installed, else the source tree's.
QString qstrResourceFolder() {
  if (const char* pch = std::getenv("VANTOR_RESOURCES")) return QString::fromLocal8Bit(pch);
  QDir cBeside(QCoreApplication::applicationDirPath() + "/resources");
  if (cBeside.exists()) return cBeside.absolutePath();
  return QStringLiteral(VANTOR_RESOURCE_DIR);
}

// SIGTERM and SIGINT end the program the way Quit does (the close question
// first): the handler only writes to a pipe that the main loop watches.
int s_aiSignalPipe[2] = {-1, -1};

void vOnSignal(int) {
  const char c = 1;
  [[maybe_unused]] ssize_t l = ::write(s_aiSignalPipe[1], &c, 1);
}

// Development switches, for scripts/screenshot.sh and trying the program
// against simulated units by hand; none of them touches a real network.
//   --dev-loopback=127.0.0.2[,127.0.0.3...]  discovery and the links go only to
//       these loopback addresses (others are ignored), from 127.0.0.1
//   --dev-go-online  with --dev-loopback: go online once started, taking the
//       units' settings (no question; the preference is left as it is)
//   --dev-open-panel  open the first device's control panel window
//   --dev-quit-when-idle  print the time from the start of main until the
//       event loop first waits with nothing left to do (a file given has
//       been opened and its panels built), and the peak resident set, then
//       quit (for bench_system_file --app)
struct SDevSwitches {
  std::vector<std::string> cLoopbackUnits;
  bool bGoOnline = false;
  bool bOpenPanel = false;
  bool bQuitWhenIdle = false;
};

SDevSwitches sParseDevSwitches(const QStringList& cArgs) {
  SDevSwitches s;
  for (const QString& str : cArgs) {
    if (str.startsWith(QStringLiteral("--dev-loopback="))) {
      for (const QString& strUnit : str.mid(15).split(',', Qt::SkipEmptyParts)) {
        in_addr sAddress{};
        const std::string strAddress = strUnit.trimmed().toStdString();
        if (::inet_pton(AF_INET, strAddress.c_str(), &sAddress) == 1 && (ntohl(sAddress.s_addr) >> 24) == 127)
          s.cLoopbackUnits.push_back(strAddress);
      }
    } else if (str == QStringLiteral("--dev-go-online")) {
      s.bGoOnline = true;
    } else if (str == QStringLiteral("--dev-open-panel")) {
      s.bOpenPanel = true;
    } else if (str == QStringLiteral("--dev-quit-when-idle")) {
      s.bQuitWhenIdle = true;
    }
  }
  if (s.cLoopbackUnits.empty()) s.bGoOnline = false;
  return s;
}

void vApplyLoopback(CCore* pcCore, const SDevSwitches& s) {
  if (s.cLoopbackUnits.empty()) return;
  CCommsSettings c = pcCore->cGetCommsSettings();
  c.cDiscoveryAddresses = s.cLoopbackUnits;
  c.strLocalBindAddress = "127.0.0.1";
  c.bUseInterfaceList = true;
  SLocalInterface sLo;
  sLo.strName = "lo";
  sLo.strAddress = "127.0.0.1";
  sLo.strNetmask = "255.0.0.0";
  c.cInterfaces = {sLo};
  pcCore->vSetCommsSettings(c);
}

void vApplyStartSwitches(CCore* pcCore, const SDevSwitches& s) {
  if (s.bGoOnline && !pcCore->bIsOnline()) {
    CAppPreferences& cPrefs = pcCore->cGetAppPrefsRef();
    const ULONG32 ulDefault = cPrefs.m_ulGoOnlineDefault;
    cPrefs.m_ulGoOnlineDefault = 0;  // get from units
    pcCore->vSetOnline(true);
    cPrefs.m_ulGoOnlineDefault = ulDefault;
  }
  if (s.bOpenPanel && pcCore->ulGetNumDevices() > 0)
    if (CDevice* pc = pcCore->pcGetDevice(0)) pc->vOpenControlPanel();
}

}  // namespace

// The first wait of the event loop with nothing queued: the figures, then quit.
void vQuitWhenIdle(std::chrono::steady_clock::time_point tStart) {
  QAbstractEventDispatcher* pc = QAbstractEventDispatcher::instance(QThread::currentThread());
  if (!pc) return;
  QObject::connect(pc, &QAbstractEventDispatcher::aboutToBlock, pc, [bDone = false, tStart]() mutable {
    if (bDone) return;
    bDone = true;
    const double dMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tStart).count();
    rusage sUsage{};
    getrusage(RUSAGE_SELF, &sUsage);
    std::printf("idle after %.1f ms, peak resident %.1f MB\n", dMs, sUsage.ru_maxrss / 1024.0);
    std::fflush(stdout);
    QCoreApplication::exit(0);
  });
}

int main(int argc, char** argv) {
  const auto tStart = std::chrono::steady_clock::now();
  VantorApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Vantor");
  QCoreApplication::setApplicationName("Vantor");
  QGuiApplication::setApplicationDisplayName("Vantor");
  // The main window only minimises; panel windows closing never end the program.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  // Qt takes the process locale from the environment; numbers the core
  // formats or parses must not follow it ("1,25kHz").
  std::setlocale(LC_NUMERIC, "C");
  const QString qstrResources = qstrResourceFolder();

  CQtPlatformPaths cPaths(qstrResources);
  pcXPSetPlatformPaths(&cPaths);
  CQtImageLoader cLoader(qstrResources);
  pcXPSetImageLoader(&cLoader);
  CQtControlPlatform cControlPlatform;  // Shift state, beep, in-place editors, backing scale

  // Device families register their type codes before any system file opens.
  vRegisterDeviceFamilies();

  CQtCorePlatform cPlatform(qstrResources);
  CQtFamilyDialogs cFamilyDialogs;
  vSetFamilyDialogs(&cFamilyDialogs);
  CQtFamilyShell cFamilyShell;  // file panels, menus and sheets of the families' glue
  vSetFamilyShell(&cFamilyShell);
  CSystemPanelFactory cPanels;
  int iResult = 1;
  {
    AppDelegate cDelegate(&cPlatform, &cPanels);
    app.vSetExceptionHandler(
        [&cDelegate](const SPlatformException& s) { cDelegate.vTerminalError(s.strName, s.strReason); });
    if (cDelegate.awakeFromNib()) {
      // The first argument that is not an option is a system file to open.
      QString strOpen;
      const QStringList cArgs = QCoreApplication::arguments();
      for (int i = 1; i < cArgs.size() && strOpen.isEmpty(); ++i)
        if (!cArgs[i].startsWith('-')) strOpen = cArgs[i];
      const SDevSwitches sDev = sParseDevSwitches(cArgs);
      vApplyLoopback(cDelegate.pcCore(), sDev);
      cDelegate.applicationDidFinishLaunching(strOpen);
      vApplyStartSwitches(cDelegate.pcCore(), sDev);
      if (sDev.bQuitWhenIdle) vQuitWhenIdle(tStart);
      std::unique_ptr<QSocketNotifier> pcSignals;
      if (::pipe2(s_aiSignalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        pcSignals = std::make_unique<QSocketNotifier>(s_aiSignalPipe[0], QSocketNotifier::Read);
        QObject::connect(pcSignals.get(), &QSocketNotifier::activated, [&cDelegate] {
          char c;
          while (::read(s_aiSignalPipe[0], &c, 1) > 0) {
          }
          cDelegate.vQuit();
        });
        struct sigaction sa = {};
        sa.sa_handler = vOnSignal;
        ::sigaction(SIGTERM, &sa, nullptr);
        ::sigaction(SIGINT, &sa, nullptr);
      }
      iResult = app.exec();
      // The communications thread stops before the application object goes.
      cDelegate.applicationWillTerminate();
    }
    app.vSetExceptionHandler(nullptr);
  }
  vSetFamilyShell(nullptr);
  vSetFamilyDialogs(nullptr);
  pcXPSetImageLoader(nullptr);
  pcXPSetPlatformPaths(nullptr);
  return iResult;
}
