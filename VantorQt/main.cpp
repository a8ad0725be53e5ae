// The application: the platform halves are installed, the system object is
// created, and until the application shell exists the main window is empty.
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMessageBox>
#include <clocale>
#include <cstdlib>
#include <exception>
#include <memory>

#include "Core/Controls/SystemPanelFactory.h"
#include "Core/Core.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/XPImage.h"
#include "Core/XPPlatformPaths.h"
#include "VantorQt/QtControlPlatform.h"
#include "VantorQt/QtCorePlatform.h"
#include "VantorQt/QtFamilyDialogs.h"
#include "VantorQt/QtFamilyShell.h"
#include "VantorQt/QtImageLoader.h"
#include "VantorQt/QtPlatformPaths.h"

namespace {

// The resources beside the executable when installed, else the source tree's.
QString qstrResourceFolder() {
  if (const char* pch = std::getenv("VANTOR_RESOURCES")) return QString::fromLocal8Bit(pch);
  QDir cBeside(QCoreApplication::applicationDirPath() + "/resources");
  if (cBeside.exists()) return cBeside.absolutePath();
  return QStringLiteral(VANTOR_RESOURCE_DIR);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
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
  vRegisterKarvoFamily();

  CQtCorePlatform cPlatform(qstrResources);
  CQtFamilyDialogs cFamilyDialogs;
  vSetFamilyDialogs(&cFamilyDialogs);
  CQtFamilyShell cFamilyShell;  // file panels, menus and sheets of the families' glue
  vSetFamilyShell(&cFamilyShell);
  CSystemPanelFactory cPanels;
  std::unique_ptr<CCore> pcCore;
  try {
    pcCore = std::make_unique<CCore>(&cPlatform, &cPanels);
  } catch (const std::exception& e) {
    QMessageBox::warning(nullptr, "Error initialising app", QString::fromUtf8(e.what()), QMessageBox::Ok);
    return 1;
  }

  QMainWindow cWindow;
  cWindow.setWindowTitle("Untitled");
  cWindow.resize(1024, 700);
  cWindow.show();
  int iResult = app.exec();

  // The communications thread stops before the application object goes.
  pcCore.reset();
  vSetFamilyShell(nullptr);
  vSetFamilyDialogs(nullptr);
  pcXPSetImageLoader(nullptr);
  pcXPSetPlatformPaths(nullptr);
  return iResult;
}
