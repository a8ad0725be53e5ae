/*
 * Connects the core to the Qt application: it carries messages and tasks to the main thread, asks
 * the user questions, and answers queries about folders and network interfaces. Messages become
 * events that own their data until event() passes them to the handler; sent ones run at once,
 * posted ones from the queue. Application callbacks in m_sApplication take precedence where set;
 * without one, some requests fall back to a built-in dialog and others do nothing. Alert answers
 * are translated from button codes, where 1000 is the first button and 1001 the second.
 */
#include "VantorQt/QtCorePlatform.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include "Core/Core.h"
#include "Core/XPAssert.h"
#include "Core/XPRect.h"
#include "VantorQt/ApplicationPrefsDialogWindowController.h"
#include "VantorQt/GlobalPresetWindowController.h"
#include "VantorQt/GoOnlineWindowController.h"
#include "VantorQt/QtSheets.h"
#include "VantorQt/QtStrings.h"

// The two values must stay distinct from each other and from other custom events sent to this
// object, because event() casts by type alone.
const QEvent::Type CQtCorePlatform::s_eCoreMessageEvent = static_cast<QEvent::Type>(QEvent::User + 15);
const QEvent::Type CQtCorePlatform::s_eTaskEvent = static_cast<QEvent::Type>(QEvent::User + 16);

namespace {

class CCoreMessageEvent : public QEvent {
 public:
  CCoreMessageEvent(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2)
      : QEvent(CQtCorePlatform::s_eCoreMessageEvent), m_ulCode(ulCode), m_ulData1(ulData1), m_ulData2(ulData2) {}
  // A posted event that never reached its handler still frees its data.
  ~CCoreMessageEvent() override {
    // Covers events that are still queued when the receiver or the application goes away, and
    // events that a filter swallows.
    if (!m_bHandled) CQtCorePlatform::vFreeMessageData(m_ulCode, m_ulData1, m_ulData2);
  }
  ULONG32 m_ulCode;
  uintptr_t m_ulData1;
  uintptr_t m_ulData2;
  bool m_bHandled = false;
};

class CTaskEvent : public QEvent {
 public:
  explicit CTaskEvent(std::function<void()> fnTask) : QEvent(CQtCorePlatform::s_eTaskEvent), m_fnTask(std::move(fnTask)) {}
  std::function<void()> m_fnTask;
};

QString qstrFromUTF8(const std::string& str) { return QString::fromUtf8(str.data(), static_cast<int>(str.size())); }

// Both the data folder and the fallback temporary folder are named after the executable, so
// renaming the program file makes it use different folders.
std::string strExecutableName() {
  return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
}

}  // namespace

CQtCorePlatform::CQtCorePlatform(const QString& strResourceFolder, QObject* pcParent)
    : QObject(pcParent), m_strResourceFolder(strResourceFolder) {}

CQtCorePlatform::~CQtCorePlatform() = default;

// Must know each message code whose data words point to heap objects. A new code of that kind
// needs a case here, or its data leaks whenever the message is not handled. Other codes are taken
// to carry nothing that needs freeing.
void CQtCorePlatform::vFreeMessageData(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) {
  switch (ulCode) {
    case CORE_MSG_REDRAW_PANEL_RECT:
      // Only the second word is owned here; the first is left alone.
      delete reinterpret_cast<CXPRect*>(ulData2);
      break;
    case CORE_MSG_MULTI_UPDATE_PARAMETER:
    case CORE_MSG_METER_UPDATE_PARAMETER:
      vFreeParamList(reinterpret_cast<CParamList*>(ulData1));
      break;
    default:
      break;
  }
}

// Lets a caller look into a message event without taking it over. The values are copied but the
// event still owns what they point to, so the pointers must not be freed or kept beyond the
// event's life.
bool CQtCorePlatform::bReadCoreMessage(const QEvent* pcEvent, ULONG32& ulCode, uintptr_t& ulData1,
                                       uintptr_t& ulData2) {
  if (!pcEvent || pcEvent->type() != s_eCoreMessageEvent) return false;
  const CCoreMessageEvent* pc = static_cast<const CCoreMessageEvent*>(pcEvent);
  ulCode = pc->m_ulCode;
  ulData1 = pc->m_ulData1;
  ulData2 = pc->m_ulData2;
  return true;
}

// A handler takes ownership of the data along with the call, as nothing is freed here afterwards.
// Without a handler the data is freed at once.
void CQtCorePlatform::vDeliver(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) {
  if (m_cHandler)
    m_cHandler(ulCode, ulData1, ulData2);
  else
    vFreeMessageData(ulCode, ulData1, ulData2);
}

bool CQtCorePlatform::event(QEvent* pcEvent) {
  if (pcEvent->type() == s_eCoreMessageEvent) {
    CCoreMessageEvent* pc = static_cast<CCoreMessageEvent*>(pcEvent);
    // Set before delivery, because from here on vDeliver or the handler answers for the data; the
    // event's destructor would otherwise free it a second time.
    pc->m_bHandled = true;
    vDeliver(pc->m_ulCode, pc->m_ulData1, pc->m_ulData2);
    return true;
  }
  if (pcEvent->type() == s_eTaskEvent) {
    CTaskEvent* pc = static_cast<CTaskEvent*>(pcEvent);
    if (pc->m_fnTask) pc->m_fnTask();
    return true;
  }
  return QObject::event(pcEvent);
}

void CQtCorePlatform::vSendUIMessage(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) {
  if (!QCoreApplication::instance()) {
    vFreeMessageData(ulCode, ulData1, ulData2);
    return;
  }
  // Handlers touch views: only the main thread sends.
  XP_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
  // The event lives on the stack and sendEvent returns only after it has been processed, so the
  // caller can rely on the handler having run.
  CCoreMessageEvent cEvent(ulCode, ulData1, ulData2);
  QCoreApplication::sendEvent(this, &cEvent);
}

void CQtCorePlatform::vPostUIMessage(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) {
  // postEvent is safe from any thread; the event runs on this object's (main) thread.
  if (!QCoreApplication::instance()) {
    vFreeMessageData(ulCode, ulData1, ulData2);
    return;
  }
  // Qt takes ownership of a posted event and deletes it after delivery, so it has to come from the
  // heap.
  QCoreApplication::postEvent(this, new CCoreMessageEvent(ulCode, ulData1, ulData2));
}

void CQtCorePlatform::vPostToMainThread(std::function<void()> fnTask) {
  // The task runs in a later pass of the event loop, even when posted from the main thread, so
  // what it captures must still be alive then.
  QCoreApplication::postEvent(this, new CTaskEvent(std::move(fnTask)));
}

void CQtCorePlatform::vOnFileOpen() {
  if (m_sApplication.fnFileOpen) m_sApplication.fnFileOpen();
}

void CQtCorePlatform::vOnFileSave() {
  if (m_sApplication.fnFileSave) m_sApplication.fnFileSave();
}

void CQtCorePlatform::vShowPreferencesDialog() {
  if (m_sApplication.fnShowPreferences) {
    m_sApplication.fnShowPreferences();
  } else {
    // Without an application callback the built-in dialog works on the global core object.
    SPreferencesTargets sTargets;
    sTargets.pcCore = gvpCore;
    bShowPreferencesDialog(sTargets);
  }
}

void CQtCorePlatform::vOnDeviceMenu() {
  if (m_sApplication.fnDeviceMenu) m_sApplication.fnDeviceMenu();
}

void CQtCorePlatform::vOnSetMainWindowPanel(CBaseControlPanel* pcPanel) {
  if (m_sApplication.fnSetMainWindowPanel) m_sApplication.fnSetMainWindowPanel(pcPanel);
}

// The system object's alerts are shown over the key window.
bool CQtCorePlatform::bMessageBox(const std::string& strText, ULONG32 ulMode) {
  // Only mode 1 offers a choice; any other mode shows OK alone. The answer is true for the first
  // button only.
  const QStringList cButtons = ulMode == 1 ? QStringList{"OK", "Cancel"} : QStringList{"OK"};
  return CQtSheets::ulRunAlert({"Warning", qstrFromUTF8(strText), cButtons}, ESheetParent::KeyWindow) == 1000;
}

ULONG32 CQtCorePlatform::ulAskNewOrOverwriteSnapshot(const std::string& strText) {
  const ULONG32 ulButton = CQtSheets::ulRunAlert(
      {"New Snapshot", qstrFromUTF8(strText), {"Create New", "Overwrite", "Cancel"}}, ESheetParent::KeyWindow);
  // Create New (1000) becomes 1 and Overwrite (1001) becomes 2; Cancel and any other way of ending
  // the alert become 0.
  return ulButton == 1000 ? 1 : ulButton == 1001 ? 2 : 0;
}

SGoOnlineAnswer CQtCorePlatform::cAskGoOnline() {
  // The built-in sheet runs only when the application has supplied no callback of its own.
  return m_sApplication.fnAskGoOnline ? m_sApplication.fnAskGoOnline() : GoOnlineWindowController::cAsk();
}

ULONG32 CQtCorePlatform::ulAskGlobalPresetIndex() {
  return m_sApplication.fnAskGlobalPresetIndex ? m_sApplication.fnAskGlobalPresetIndex()
                                               : GlobalPresetWindowController::ulAsk();
}

bool CQtCorePlatform::bAskContinue(const std::string& strText) {
  return CQtSheets::ulRunAlert({"Warning", qstrFromUTF8(strText), {"Continue", "Cancel"}}, ESheetParent::KeyWindow) ==
         1000;
}

std::wstring CQtCorePlatform::strGetUserDirectoryPath() {
  const QString strBase = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (strBase.isEmpty()) XP_ASSERT(false);
  const QString strPath = strBase + "/" + qstrFromUTF8(strExecutableName());
  // Creates missing parent folders too and succeeds when the path already exists, so it can run at
  // each call. Its result is not checked.
  QDir().mkpath(strPath);
  return wstrFromQString(strPath);
}

std::wstring CQtCorePlatform::strGetTempDirectoryPath() {
  // A folder of this user's alone: the runtime folder when there is one,
  // otherwise a 0700 folder of our own under the shared temporary folder,
  // accepted only when it is a real folder owned by this user.
  const uid_t uid = ::getuid();
  // lstat does not follow a symbolic link, so a link to a folder is refused. The mask 077 covers
  // the group and other bits: mode 0700 passes, while 0750 leaves 050 and fails.
  auto bPrivate = [uid](const std::string& str) {
    struct stat st;
    return ::lstat(str.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 077) == 0;
  };
  const QByteArray cRuntime = qgetenv("XDG_RUNTIME_DIR");
  if (!cRuntime.isEmpty() && bPrivate(cRuntime.toStdString())) return wstrFromQString(QString::fromLocal8Bit(cRuntime));

  // The user id in the name keeps users apart under the shared folder: user 1000 gets a name that
  // ends in -1000. The result of mkdir is ignored because the folder may exist from an earlier
  // run; the check after it decides in either case.
  const std::string strPath =
      QDir::tempPath().toStdString() + "/" + strExecutableName() + "-" + std::to_string(static_cast<unsigned>(uid));
  ::mkdir(strPath.c_str(), 0700);
  // An empty path tells the caller that there is no private folder, so callers must test for it
  // before they append a file name.
  if (!bPrivate(strPath)) return std::wstring();
  return wstrFromQString(QString::fromStdString(strPath));
}

std::wstring CQtCorePlatform::strGetFirmwareFolderPath() {
  const QString strPath = m_strResourceFolder + "/Firmware";
  // An empty path means that the resources contain no such folder.
  return QFileInfo(strPath).isDir() ? wstrFromQString(strPath) : std::wstring();
}

bool CQtCorePlatform::bFileExists(const std::wstring& strPath) { return QFileInfo::exists(qstrFromWString(strPath)); }

// Appends one entry for each IPv4 address, so an interface with two addresses appears twice.
// Existing entries stay, and nothing is added when the system call fails.
void CQtCorePlatform::vGetLocalInterfaces(std::vector<SLocalInterface>& cInterfaces) {
  struct ifaddrs* pcList = nullptr;
  if (::getifaddrs(&pcList) != 0) return;
  for (struct ifaddrs* pc = pcList; pc; pc = pc->ifa_next) {
    // getifaddrs may list an interface without an address, so the null test has to come before the
    // family is read.
    if (!pc->ifa_addr || pc->ifa_addr->sa_family != AF_INET) continue;
    SLocalInterface s;
    s.strName = pc->ifa_name ? pc->ifa_name : "";
    char szText[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &reinterpret_cast<struct sockaddr_in*>(pc->ifa_addr)->sin_addr, szText, sizeof(szText));
    s.strAddress = szText;
    // The mask can be missing, in which case strNetmask is not set here.
    if (pc->ifa_netmask) {
      char szMask[INET_ADDRSTRLEN] = {};
      ::inet_ntop(AF_INET, &reinterpret_cast<struct sockaddr_in*>(pc->ifa_netmask)->sin_addr, szMask, sizeof(szMask));
      s.strNetmask = szMask;
    }
    // Interfaces that are down or loopback are listed as well, and the flags leave the choice to
    // the caller.
    s.bUp = (pc->ifa_flags & IFF_UP) != 0;
    s.bLoopback = (pc->ifa_flags & IFF_LOOPBACK) != 0;
    cInterfaces.push_back(s);
  }
  ::freeifaddrs(pcList);
}
