#pragma once
// Synchronous questions. A dialog is a controller that owns its window and
// carries its result: the caller creates it with the data to edit, runs it
// here, and reads the result and its other properties when the call returns.
// Buttons end the run through closeModal; the window's own close (its close
// button, Escape) reaches windowWillClose, which each dialog answers with its
// close code.
//
// One runner shows every dialog and alert: window-modal over the window the
// question belongs to, or application-modal when there is none. The runner
// can be replaced: by a sheet mechanism of the application window, or by a
// test that answers without a nested loop.
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "Core/XPTypes.h"

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The button row at the foot of every dialog: Cancel, then the default
// button with its title, right-aligned; each calls its action when clicked.
// The buttons are handed back through the pointers that are not null.
QHBoxLayout* pcDialogButtonRow(QWidget* pcDialog, const QString& strAccept, std::function<void()> fnAccept,
                               std::function<void()> fnCancel, QPushButton** ppcAccept = nullptr,
                               QPushButton** ppcCancel = nullptr);

class CQtDialogController : public QObject {
  Q_OBJECT

 public:
  CQtDialogController();
  ~CQtDialogController() override;
  CQtDialogController(const CQtDialogController&) = delete;
  CQtDialogController& operator=(const CQtDialogController&) = delete;

  QDialog* window() const { return m_pcWindow; }
  // 0 until a button or the window's close sets it.
  ULONG32 result() const { return m_ulResult; }
  // True once closeModal ran: the run is over (or, before a run, will not start).
  bool bIsClosed() const { return m_bClosed; }
  // Stores the code and ends the window's run.
  void closeModal(ULONG32 ulCode);
  // The window is being closed by its own close button or Escape.
  virtual void windowWillClose() = 0;

 protected:
  // The window's title and its top-to-bottom layout.
  QVBoxLayout* pcLayOut(const QString& strTitle);
  // Cancel and the accepting button (the default) at the bottom right; the
  // accepting button is answered.
  QPushButton* pcAddButtons(QVBoxLayout* pcLayout, const QString& strAccept, const std::function<void()>& fnAccept,
                            const std::function<void()>& fnCancel);

 private:
  QPointer<QDialog> m_pcWindow;
  ULONG32 m_ulResult = 0;
  bool m_bClosed = false;
};

// Where a question is shown: over the main window (the system's own
// questions) or over the window that has the focus (the families' sheets).
enum class ESheetParent { MainWindow, KeyWindow };

// An alert: bold text, informative text, buttons left to right; a warning
// unless bInformation. Each button gets a mnemonic (Alt and the first of its
// letters no earlier button took: "&No").
struct SQtAlert {
  QString strText;
  QString strInformative;
  QStringList cButtons;
  bool bInformation = false;
};

// The button titles with their mnemonics marked ("&Yes", "&No", "&Cancel").
QStringList cWithMnemonics(const QStringList& cTitles);

class CQtSheets {
 public:
  typedef std::function<void(CQtDialogController& cDialog, ESheetParent eParent)> CSheetRunner;
  // Answers 1000 plus the position of the chosen button.
  typedef std::function<ULONG32(const SQtAlert& sAlert, ESheetParent eParent)> CAlertRunner;

  // Runs the dialog until it is closed; answers its result. A dialog that is
  // already closed is not shown.
  static ULONG32 ulRunSheet(CQtDialogController& cDialog, ESheetParent eParent);
  static ULONG32 ulRunAlert(const SQtAlert& sAlert, ESheetParent eParent);
  // The warning alert of the dialogs: "Warning", the text and "OK".
  static void vWarn(const QString& strInformative, ESheetParent eParent = ESheetParent::KeyWindow);

  // Replace the runners; an empty one restores the default. Each answers the
  // one it replaced.
  static CSheetRunner cSetSheetRunner(CSheetRunner cRunner);
  static CAlertRunner cSetAlertRunner(CAlertRunner cRunner);

  // Stands in for iExecModal's nested loop: a runner that takes the window
  // sets the exec() code and answers true; false runs the window as usual.
  // Tests answer the family dialogs (plain QDialogs) through it. An empty
  // one restores the default; the one replaced is answered.
  typedef std::function<bool(QDialog& cWindow, QWidget* pcParent, int& iCode)> CModalRunner;
  static CModalRunner cSetModalRunner(CModalRunner cRunner);

  // Whether a dialog or alert is up (run here, or any other modal window).
  // The application's timers skip their work meanwhile, as they would not
  // fire during a sheet: no autosave and no match sheet on top of a question.
  static bool bAnyRunning();

  // The application's main window (the shell sets it; it may be none).
  static void vSetMainWindow(QWidget* pcWindow);
  // The window a question of that kind is shown over: the main window when
  // it is shown, else the active window; the key window when there is one,
  // else the main window; none when neither is there.
  static QWidget* pcParentFor(ESheetParent eParent);

  // Shows the window modally over pcParent (application-modal when it is
  // none) in a nested loop and answers its exec() code; the window keeps the
  // parent it had before. Counted by bAnyRunning. Every dialog and alert of
  // the program ends up here.
  static int iExecModal(QDialog* pcWindow, QWidget* pcParent);

  // The default runners.
  static void vExecSheet(CQtDialogController& cDialog, ESheetParent eParent);
  static ULONG32 ulExecAlert(const SQtAlert& sAlert, ESheetParent eParent);
};
