/*
 * Runs dialogs and alerts modally and hands back the caller's result code. A sheet passes from
 * ulRunSheet through vExecSheet, an alert from ulRunAlert through ulExecAlert, and both end in
 * iExecModal, which sets parent and modality and blocks in exec(). Replaceable runners can take
 * over the sheet, the alert or the modal step. The runners, the main window and the count of runs
 * are shared static state without locks, and the three run functions assert that they are on the
 * main thread.
 */
#include "VantorQt/QtSheets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <vector>

#include "Core/XPAssert.h"

namespace {

// The window's own close reaches the controller instead of rejecting.
class CDialogWindow : public QDialog {
 public:
  explicit CDialogWindow(CQtDialogController* pcController) : m_pcController(pcController) {}
  // QDialog sends both Escape and the window's close button here. The base class is not called, so
  // the dialog stays open unless the controller ends it, for instance with closeModal.
  void reject() override {
    if (m_pcController) m_pcController->windowWillClose();
  }

 private:
  // Becomes null when the controller is destroyed, so a late close finds nothing to call.
  QPointer<CQtDialogController> m_pcController;
};

CQtSheets::CSheetRunner& cSheetRunner() {
  // A static inside a function is built on first use, so a runner can be set during static
  // initialisation too.
  static CQtSheets::CSheetRunner c;
  return c;
}

CQtSheets::CAlertRunner& cAlertRunner() {
  static CQtSheets::CAlertRunner c;
  return c;
}

CQtSheets::CModalRunner& cModalRunner() {
  static CQtSheets::CModalRunner c;
  return c;
}

QPointer<QWidget>& cMainWindow() {
  static QPointer<QWidget> c;
  return c;
}

// Dialogs and alerts running through the runners (main thread only).
unsigned& uRunning() {
  static unsigned u = 0;
  return u;
}

// Counts one run for its scope.
struct SRunning {
  // Runs nest: a sheet counts once in ulRunSheet and again in iExecModal, so the number is a depth
  // and bAnyRunning tests just for more than zero. The destructor also counts down when a runner
  // throws.
  SRunning() { ++uRunning(); }
  ~SRunning() { --uRunning(); }
};

void vAssertMainThread() { XP_ASSERT(QThread::currentThread() == qApp->thread()); }

}  // namespace

CQtDialogController::CQtDialogController() : m_pcWindow(new CDialogWindow(this)) {}

CQtDialogController::~CQtDialogController() { delete m_pcWindow.data(); }

void CQtDialogController::closeModal(ULONG32 ulCode) {
  // Stored before done(), which ends the exec() loop. The caller's code travels in this field, as
  // vExecSheet drops the value of exec().
  m_ulResult = ulCode;
  m_bClosed = true;
  if (m_pcWindow) m_pcWindow->done(QDialog::Accepted);
}

QVBoxLayout* CQtDialogController::pcLayOut(const QString& strTitle) {
  m_pcWindow->setWindowTitle(strTitle);
  return new QVBoxLayout(m_pcWindow);
}

QPushButton* CQtDialogController::pcAddButtons(QVBoxLayout* pcLayout, const QString& strAccept,
                                               const std::function<void()>& fnAccept,
                                               const std::function<void()>& fnCancel) {
  QPushButton* pcAccept = nullptr;
  pcLayout->addLayout(pcDialogButtonRow(m_pcWindow, strAccept, fnAccept, fnCancel, &pcAccept));
  return pcAccept;
}

// Both functions are copied into the connections, so they may outlive the caller's own objects,
// but what they capture must live as long as the dialog. Neither may be empty, since calling an
// empty std::function throws.
QHBoxLayout* pcDialogButtonRow(QWidget* pcDialog, const QString& strAccept, std::function<void()> fnAccept,
                               std::function<void()> fnCancel, QPushButton** ppcAccept, QPushButton** ppcCancel) {
  auto* pcAccept = new QPushButton(strAccept, pcDialog);
  auto* pcCancel = new QPushButton(QStringLiteral("Cancel"), pcDialog);
  pcAccept->setDefault(true);
  QObject::connect(pcAccept, &QPushButton::clicked, pcDialog, [fnAccept] { fnAccept(); });
  QObject::connect(pcCancel, &QPushButton::clicked, pcDialog, [fnCancel] { fnCancel(); });
  auto* pcRow = new QHBoxLayout;
  pcRow->addStretch();
  pcRow->addWidget(pcCancel);
  pcRow->addWidget(pcAccept);
  if (ppcAccept) *ppcAccept = pcAccept;
  if (ppcCancel) *ppcCancel = pcCancel;
  return pcRow;
}

int CQtSheets::iExecModal(QDialog* pcWindow, QWidget* pcParent) {
  vAssertMainThread();
  SRunning sRunning;
  int iScripted = 0;
  // A runner that returns true has handled the window, and its code is returned without any change
  // of parent and without exec(). When it returns false the normal path follows.
  if (cModalRunner() && cModalRunner()(*pcWindow, pcParent, iScripted)) return iScripted;
  QWidget* pcOldParent = pcWindow->parentWidget();
  const bool bReparent = pcParent && pcParent != pcWindow && pcParent != pcOldParent;
  // The flags are passed along because setParent without them would turn the dialog into a plain
  // child inside its parent.
  if (bReparent) pcWindow->setParent(pcParent, pcWindow->windowFlags() | Qt::Dialog);
  // With a parent just that window and those above it are blocked; without one the whole
  // application is.
  pcWindow->setWindowModality(pcWindow->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
  const int iCode = pcWindow->exec();
  // The old parent is put back because a Qt parent deletes its children, and the window may be a
  // local variable, as in ulExecAlert.
  if (bReparent) pcWindow->setParent(pcOldParent, pcWindow->windowFlags() | Qt::Dialog);
  return iCode;
}

ULONG32 CQtSheets::ulRunSheet(CQtDialogController& cDialog, ESheetParent eParent) {
  vAssertMainThread();
  // A dialog already closed before its run is not shown; its stored result is returned at once.
  if (!cDialog.bIsClosed()) {
    SRunning sRunning;
    if (cSheetRunner())
      cSheetRunner()(cDialog, eParent);
    else
      vExecSheet(cDialog, eParent);
  }
  return cDialog.result();
}

ULONG32 CQtSheets::ulRunAlert(const SQtAlert& sAlert, ESheetParent eParent) {
  vAssertMainThread();
  SRunning sRunning;
  return cAlertRunner() ? cAlertRunner()(sAlert, eParent) : ulExecAlert(sAlert, eParent);
}

void CQtSheets::vWarn(const QString& strInformative, ESheetParent eParent) {
  ulRunAlert({QStringLiteral("Warning"), strInformative, {QStringLiteral("OK")}}, eParent);
}

CQtSheets::CSheetRunner CQtSheets::cSetSheetRunner(CSheetRunner cRunner) {
  // The previous runner is handed back so that the caller can restore it later. Setting an empty
  // one brings the real dialogs back.
  CSheetRunner cOld = std::move(cSheetRunner());
  cSheetRunner() = std::move(cRunner);
  return cOld;
}

CQtSheets::CModalRunner CQtSheets::cSetModalRunner(CModalRunner cRunner) {
  CModalRunner cOld = std::move(cModalRunner());
  cModalRunner() = std::move(cRunner);
  return cOld;
}

CQtSheets::CAlertRunner CQtSheets::cSetAlertRunner(CAlertRunner cRunner) {
  CAlertRunner cOld = std::move(cAlertRunner());
  cAlertRunner() = std::move(cRunner);
  return cOld;
}

// The second test catches modal widgets that were opened without these functions.
bool CQtSheets::bAnyRunning() { return uRunning() > 0 || QApplication::activeModalWidget() != nullptr; }

void CQtSheets::vSetMainWindow(QWidget* pcWindow) { cMainWindow() = pcWindow; }

// Takes the preferred window and falls back on the other, leaving out hidden ones. Null when
// neither is visible, which makes iExecModal block the application.
QWidget* CQtSheets::pcParentFor(ESheetParent eParent) {
  QWidget* pcMain = cMainWindow();
  if (pcMain && !pcMain->isVisible()) pcMain = nullptr;
  QWidget* pcKey = QApplication::activeWindow();
  if (pcKey && !pcKey->isVisible()) pcKey = nullptr;
  if (eParent == ESheetParent::MainWindow) return pcMain ? pcMain : pcKey;
  return pcKey ? pcKey : pcMain;
}

void CQtSheets::vExecSheet(CQtDialogController& cDialog, ESheetParent eParent) {
  if (!cDialog.window()) return;
  iExecModal(cDialog.window(), pcParentFor(eParent));
}

// Gives titles distinct shortcut letters, first come first served: "Save" and "Skip" become
// "&Save" and "S&kip", since S is already taken. A title without a free letter gets no shortcut.
QStringList cWithMnemonics(const QStringList& cTitles) {
  QStringList cOut;
  QString strTaken;
  for (const QString& strTitle : cTitles) {
    QString str = strTitle;
    // Doubled so that Qt shows a literal ampersand. The loop then skips a letter right behind one,
    // where a third ampersand would be misread.
    str.replace(QLatin1Char('&'), QStringLiteral("&&"));
    for (qsizetype i = 0; i < str.size(); ++i) {
      const QChar c = str[i].toLower();
      if (!c.isLetterOrNumber() || strTaken.contains(c) || (i > 0 && str[i - 1] == QLatin1Char('&'))) continue;
      strTaken += c;
      str.insert(i, QLatin1Char('&'));
      break;
    }
    cOut.push_back(str);
  }
  return cOut;
}

ULONG32 CQtSheets::ulExecAlert(const SQtAlert& sAlert, ESheetParent eParent) {
  QMessageBox cBox(sAlert.bInformation ? QMessageBox::Information : QMessageBox::Warning, QString(), sAlert.strText);
  cBox.setInformativeText(sAlert.strInformative);
  std::vector<QAbstractButton*> cButtons;
  for (const QString& str : cWithMnemonics(sAlert.cButtons))
    cButtons.push_back(cBox.addButton(str, QMessageBox::AcceptRole));
  // Escape chooses the last button (the cancelling one, or a warning's only one).
  if (!cButtons.empty()) cBox.setEscapeButton(cButtons.back());
  iExecModal(&cBox, pcParentFor(eParent));
  // The code is 1000 plus the button's position in sAlert.cButtons, so three buttons give 1000,
  // 1001 and 1002.
  for (size_t i = 0; i < cButtons.size(); ++i)
    if (cBox.clickedButton() == cButtons[i]) return static_cast<ULONG32>(1000 + i);
  // Reached when no listed button was clicked, as when a modal runner answered for the box. It
  // counts as the last button, or as 1000 when there are none.
  return static_cast<ULONG32>(1000 + (cButtons.empty() ? 0 : cButtons.size() - 1));
}
