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
  void reject() override {
    if (m_pcController) m_pcController->windowWillClose();
  }

 private:
  QPointer<CQtDialogController> m_pcController;
};

CQtSheets::CSheetRunner& cSheetRunner() {
  static CQtSheets::CSheetRunner c;
  return c;
}

CQtSheets::CAlertRunner& cAlertRunner() {
  static CQtSheets::CAlertRunner c;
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
  SRunning() { ++uRunning(); }
  ~SRunning() { --uRunning(); }
};

void vAssertMainThread() { XP_ASSERT(QThread::currentThread() == qApp->thread()); }

// Shows the window modally over the parent (or over the application) and
// returns when it has been closed; the window is handed back parentless.
void vExecModal(QDialog* pcWindow, QWidget* pcParent) {
  if (pcParent) {
    pcWindow->setParent(pcParent, pcWindow->windowFlags() | Qt::Dialog);
    pcWindow->setWindowModality(Qt::WindowModal);
  } else {
    pcWindow->setWindowModality(Qt::ApplicationModal);
  }
  pcWindow->exec();
  if (pcParent) pcWindow->setParent(nullptr, pcWindow->windowFlags() | Qt::Dialog);
}

}  // namespace

CQtDialogController::CQtDialogController() : m_pcWindow(new CDialogWindow(this)) {}

CQtDialogController::~CQtDialogController() { delete m_pcWindow.data(); }

void CQtDialogController::closeModal(ULONG32 ulCode) {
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
  QHBoxLayout* pcButtons = new QHBoxLayout;
  pcButtons->addStretch();
  QPushButton* pcCancel = new QPushButton(QStringLiteral("Cancel"));
  QPushButton* pcAccept = new QPushButton(strAccept);
  pcAccept->setDefault(true);
  pcButtons->addWidget(pcCancel);
  pcButtons->addWidget(pcAccept);
  pcLayout->addLayout(pcButtons);
  connect(pcAccept, &QPushButton::clicked, this, fnAccept);
  connect(pcCancel, &QPushButton::clicked, this, fnCancel);
  return pcAccept;
}

ULONG32 CQtSheets::ulRunSheet(CQtDialogController& cDialog, ESheetParent eParent) {
  vAssertMainThread();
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
  CSheetRunner cOld = std::move(cSheetRunner());
  cSheetRunner() = std::move(cRunner);
  return cOld;
}

CQtSheets::CAlertRunner CQtSheets::cSetAlertRunner(CAlertRunner cRunner) {
  CAlertRunner cOld = std::move(cAlertRunner());
  cAlertRunner() = std::move(cRunner);
  return cOld;
}

bool CQtSheets::bAnyRunning() { return uRunning() > 0 || QApplication::activeModalWidget() != nullptr; }

void CQtSheets::vSetMainWindow(QWidget* pcWindow) { cMainWindow() = pcWindow; }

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
  vExecModal(cDialog.window(), pcParentFor(eParent));
}

ULONG32 CQtSheets::ulExecAlert(const SQtAlert& sAlert, ESheetParent eParent) {
  QMessageBox cBox(QMessageBox::Warning, QString(), sAlert.strText);
  cBox.setInformativeText(sAlert.strInformative);
  std::vector<QAbstractButton*> cButtons;
  for (const QString& str : sAlert.cButtons) cButtons.push_back(cBox.addButton(str, QMessageBox::AcceptRole));
  // Escape chooses the last button (the cancelling one, or a warning's only one).
  if (!cButtons.empty()) cBox.setEscapeButton(cButtons.back());
  vExecModal(&cBox, pcParentFor(eParent));
  for (size_t i = 0; i < cButtons.size(); ++i)
    if (cBox.clickedButton() == cButtons[i]) return static_cast<ULONG32>(1000 + i);
  return static_cast<ULONG32>(1000 + (cButtons.empty() ? 0 : cButtons.size() - 1));
}
