/*
 * Shows a modal progress bar and lets code on other threads drive it without holding a pointer to
 * it. ulRun records its sheet as the running one, and vReportProgress queues each percentage to
 * the main thread, where it goes to whichever sheet is recorded at that moment, or is dropped if
 * there is none.
 */
#include "VantorQt/ProgressDialogWindowController.h"

#include <QApplication>
#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>

namespace {
// Read and written on the main thread only.
QPointer<ProgressDialogWindowController>& cRunning() {
  static QPointer<ProgressDialogWindowController> c;
  return c;
}
}  // namespace

ProgressDialogWindowController::ProgressDialogWindowController() {
  QVBoxLayout* pcLayout = pcLayOut(QStringLiteral("Progress"));
  pcLayout->addWidget(new QLabel(QStringLiteral("Sending to the device...")));
  m_pcBar = new QProgressBar;
  m_pcBar->setMinimum(0);
  m_pcBar->setMaximum(100);
  m_pcBar->setValue(0);
  pcLayout->addWidget(m_pcBar);
  window()->resize(360, window()->sizeHint().height());
}

void ProgressDialogWindowController::vSetProgress(ULONG32 ulPercent) {
  if (ulPercent > 99)
    closeModal(1);
  else
    m_pcBar->setValue(static_cast<int>(ulPercent));
}

ULONG32 ProgressDialogWindowController::ulRun(const std::function<void()>& fnStart) {
  ProgressDialogWindowController cDialog;
  // The outer sheet is kept so that a nested run can put it back afterwards.
  QPointer<ProgressDialogWindowController> cPrevious = cRunning();
  cRunning() = &cDialog;
  // The transfer starts before the sheet's own event loop. The sheet is already recorded by then,
  // so reports queued by fnStart find it once events are processed.
  if (fnStart) fnStart();
  const ULONG32 ulResult = CQtSheets::ulRunSheet(cDialog, ESheetParent::KeyWindow);
  cRunning() = cPrevious;
  return ulResult;
}

void ProgressDialogWindowController::vReportProgress(ULONG32 ulPercent) {
  QMetaObject::invokeMethod(
      qApp,
      [ulPercent] {
        if (ProgressDialogWindowController* pc = cRunning()) pc->vSetProgress(ulPercent);
      },
      Qt::QueuedConnection);
}

ProgressDialogWindowController* ProgressDialogWindowController::pcRunning() { return cRunning(); }
