#pragma once
// The progress sheet of a long transfer to a device (a library file's
// presets, a wall-panel bitmap). Its user starts the transfer and runs the
// sheet; the transfer reports its progress from the communications side.
#include <QPointer>
#include <QProgressBar>
#include <functional>

#include "VantorQt/QtSheets.h"

class ProgressDialogWindowController : public CQtDialogController {
  Q_OBJECT

 public:
  ProgressDialogWindowController();

  QProgressBar* progressBar() const { return m_pcBar; }

  // 0 to 99 moves the bar; anything above 99 ends the sheet with 1.
  void vSetProgress(ULONG32 ulPercent);
  // Ends the sheet with 0: the transfer stopped.
  void vAbandon() { closeModal(0); }
  void windowWillClose() override { closeModal(0); }

  // Shows the sheet over the key window, the bar determinate at 0, runs
  // fnStart (which starts the transfer) and returns when the transfer has
  // finished (1) or the window was closed (0).
  static ULONG32 ulRun(const std::function<void()>& fnStart);
  // Any thread: the transfer's progress in percent, handed to the sheet that
  // runs (if any) on the main thread.
  static void vReportProgress(ULONG32 ulPercent);
  // The sheet that runs, if any.
  static ProgressDialogWindowController* pcRunning();

 private:
  QProgressBar* m_pcBar;
};
