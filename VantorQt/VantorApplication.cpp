/*
 * Keeps exceptions thrown by event handlers from unwinding through Qt's event loop. notify catches
 * them, builds a name and reason, through sCoreEventFailure for core messages and from the event
 * type otherwise, and passes both to the installed handler.
 */
#include "VantorQt/VantorApplication.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception/exception.hpp>
#include <cstdio>
#include <cstdlib>

#include "Core/XPTrace.h"
#include "VantorQt/QtCorePlatform.h"

QString qstrExceptionText(std::exception_ptr pcException, const QString& strOther) {
  try {
    // Rethrowing a null pointer is undefined, so null falls through to strOther. Boost is caught
    // first because an exception may derive from both bases, and the standard branch would drop
    // its diagnostics.
    if (pcException) std::rethrow_exception(pcException);
  } catch (const boost::exception& e) {
    return QString::fromStdString(boost::diagnostic_information(e, true));
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return strOther;
}

SPlatformException sCoreEventFailure(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2,
                                     std::exception_ptr pcException) {
  char szName[160];
  // The code prints as a signed 16-bit value: 40000 appears as -25536.
  std::snprintf(szName, sizeof(szName), "Failure processing custom event type %hi, data:%zd, %zd",
                static_cast<short>(ulCode), static_cast<ssize_t>(ulData1), static_cast<ssize_t>(ulData2));
  SPlatformException s;
  s.strName = QString::fromLatin1(szName);
  const QString strText = qstrExceptionText(pcException, QString());
  // Both arguments are replaced in one pass, so a %2 inside the exception's text stays literal.
  s.strReason = strText.isEmpty() ? s.strName : QStringLiteral("\"%1\" %2").arg(strText, s.strName);
  return s;
}

VantorApplication::VantorApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VantorApplication::notify(QObject* pcReceiver, QEvent* pcEvent) {
  try {
    return QApplication::notify(pcReceiver, pcEvent);
  } catch (...) {
    SPlatformException s;
    ULONG32 ulCode = 0;
    uintptr_t ulData1 = 0, ulData2 = 0;
    if (CQtCorePlatform::bReadCoreMessage(pcEvent, ulCode, ulData1, ulData2)) {
      s = sCoreEventFailure(ulCode, ulData1, ulData2, std::current_exception());
    } else {
      s.strName = QStringLiteral("Failure processing event type %1").arg(static_cast<int>(pcEvent->type()));
      s.strReason = qstrExceptionText(std::current_exception(), s.strName);
    }
    if (m_cHandler) {
      m_cHandler(s);
    } else {
      vXPTrace("%s: %s\n", s.strName.toUtf8().constData(), s.strReason.toUtf8().constData());
      std::abort();
    }
    // Reports the event as handled, so the loop carries on if the handler returns.
    return true;
  }
}
