// The Qt platform with its user folder in a temporary directory, and a loop
// that runs the main thread's events until a condition holds.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <functional>
#include <string>

#include "Core/XPString.h"
#include "VantorQt/QtCorePlatform.h"
#include "support/TestSupport.h"

namespace vantor_test {

class CTestQtPlatform : public CQtCorePlatform {
 public:
  CTestQtPlatform() : CQtCorePlatform(QString()) {}
  std::wstring strGetUserDirectoryPath() override { return wstrFromUTF8(m_cDir.strPath()); }
  CTempDir m_cDir;
};

// Qt's test folders (settings below the test home, empty at both ends) for
// the guard's life; the mode as it was afterwards, so a test that reads the
// real folders finds them whatever ran before it in the process.
class CQtTestModeGuard {
 public:
  CQtTestModeGuard() : m_bWasOn(QStandardPaths::isTestModeEnabled()) {
    QStandardPaths::setTestModeEnabled(true);
    QSettings().clear();
  }
  ~CQtTestModeGuard() {
    QSettings().clear();
    QStandardPaths::setTestModeEnabled(m_bWasOn);
  }
  CQtTestModeGuard(const CQtTestModeGuard&) = delete;
  CQtTestModeGuard& operator=(const CQtTestModeGuard&) = delete;

 private:
  bool m_bWasOn;
};

inline bool bPumpUntil(const std::function<bool()>& fn, int iMs = 20000) {
  QElapsedTimer cTime;
  cTime.start();
  while (!fn()) {
    if (cTime.elapsed() > iMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

}  // namespace vantor_test
