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
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "Core/Controls/SystemPanelFactory.h"
#include "Core/CommsSettings.h"
#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/LogFile.h"
#include "Core/XPImage.h"
#include "Core/XPPlatformPaths.h"
#include "Core/XPTrace.h"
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
//   --dev-go-online[=send]  with --dev-loopback: go online once started,
//       taking the units' settings, or sending the system's (a unit that may
//       be an unmatched device of the system then gets the match question);
//       no go-online question, the preference is left as it is
//   --dev-open-panel  open the first device's control panel window
//   --dev-quit-when-idle  print the time from the start of main until the
//       event loop first waits with nothing left to do (a file given has
//       been opened and its panels built), and the peak resident set, then
//       quit (for bench_system_file --app)
struct SDevSwitches {
  std::vector<std::string> cLoopbackUnits;
  bool bGoOnline = false;
  ULONG32 ulSyncMode = 0;  // 0 take the units' settings, 1 send the system's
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
    } else if (str == QStringLiteral("--dev-go-online=send")) {
      s.bGoOnline = true;
      s.ulSyncMode = 1;
    } else if (str == QStringLiteral("--dev-open-panel")) {
      s.bOpenPanel = true;
    } else if (str == QStringLiteral("--dev-quit-when-idle")) {
      s.bQuitWhenIdle = true;
    }
  }
  if (s.cLoopbackUnits.empty()) s.bGoOnline = false;
  return s;
}

const char* const kUsage =
    "Usage: Vantor [OPTION]... [SYSTEMFILE.r5t]\n"
    "Controls networked loudspeaker processors, matrix mixers and wall panels.\n"
    "SYSTEMFILE is a system file to open at start.\n"
    "\n"
    "  -h, --help        show this text and exit\n"
    "  -v, --version     show the version and exit\n"
    "\n"
    "Development switches (simulated units on loopback, no real network):\n"
    "  --dev-loopback=127.0.0.2[,127.0.0.3...]\n"
    "                    discovery and the links go only to these loopback\n"
    "                    addresses (others are ignored), from 127.0.0.1\n"
    "  --dev-go-online[=send]\n"
    "                    with --dev-loopback: go online once started, taking the\n"
    "                    units' settings, or sending the system's (then a unit\n"
    "                    that may be a device of the system is asked about);\n"
    "                    no question, the preference is kept\n"
    "  --dev-open-panel  open the first device's control panel window\n"
    "\n"
    "Protocol traces go to Logfile.txt in the application-data folder\n"
    "(~/.local/share/Vantor); the terminal gets warnings only.\n";

// --help and --version answer without a display or a window; -1 otherwise.
int iAnswerInfoSwitches(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) break;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
      std::printf("Vantor %s\n", VANTOR_VERSION);
      return 0;
    }
  }
  return -1;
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
    cPrefs.m_ulGoOnlineDefault = s.ulSyncMode;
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
  if (const int i = iAnswerInfoSwitches(argc, argv); i >= 0) return i;
  const auto tStart = std::chrono::steady_clock::now();
  VantorApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Vantor");
  QCoreApplication::setApplicationName("Vantor");
  QCoreApplication::setApplicationVersion(VANTOR_VERSION);
  QGuiApplication::setApplicationDisplayName("Vantor");
  // The main window's close is Quit (with the save question); panel windows
  // closing never end the program.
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
  // The traces (going online, cancelled operations, ...) go to the log
  // file; the trace lock keeps its writers (either thread) apart.
  CLogFile cTraceLog;
  int iResult = 1;
  {
    AppDelegate cDelegate(&cPlatform, &cPanels);
    app.vSetExceptionHandler(
        [&cDelegate](const SPlatformException& s) { cDelegate.vTerminalError(s.strName, s.strReason); });
    if (cDelegate.awakeFromNib()) {
      cTraceLog.vSetPath(cDelegate.pcCore()->strGetUserDirectoryPath() + L"/Logfile.txt");
      cXPSetTraceSink([&cTraceLog](const std::string& str) {
        cTraceLog.vAddEntry(str.empty() || str.back() != '\n' ? str.c_str() : str.substr(0, str.size() - 1).c_str());
      });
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
      cXPSetTraceSink(nullptr);
    }
    app.vSetExceptionHandler(nullptr);
  }
  vSetFamilyShell(nullptr);
  vSetFamilyDialogs(nullptr);
  pcXPSetImageLoader(nullptr);
  pcXPSetPlatformPaths(nullptr);
  return iResult;
}
