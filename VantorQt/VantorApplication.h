#pragma once
// The application object. Core messages travel as events of one registered
// type (CQtCorePlatform): sent ones are handled before the send returns,
// posted ones run on the main thread in the order of posting. What a handler
// throws is caught here, turned into the failure named after the event, and
// handed to the exception handler (the shell's terminal-error path).
#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

#include "Core/XPTypes.h"

// What the platform reports for an exception: its name and reason.
struct SPlatformException {
  QString strName;
  QString strReason;
};

// The text of a caught exception: the library's verbose diagnostic
// information for a Boost exception, the what-text of a standard one, else
// strOther.
QString qstrExceptionText(std::exception_ptr pcException, const QString& strOther);

// "Failure processing custom event type %hi, data:%zd, %zd" and, as reason,
// that text after the exception's text in double quotes (the name again for
// an exception of neither library).
SPlatformException sCoreEventFailure(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2,
                                     std::exception_ptr pcException);

class VantorApplication : public QApplication {
 public:
  typedef std::function<void(const SPlatformException&)> CExceptionHandler;

  VantorApplication(int& argc, char** argv);

  void vSetExceptionHandler(CExceptionHandler cHandler) { m_cHandler = std::move(cHandler); }
  bool notify(QObject* pcReceiver, QEvent* pcEvent) override;

 private:
  CExceptionHandler m_cHandler;
};
