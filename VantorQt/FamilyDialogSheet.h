#pragma once
// Running the family dialogs: each runs window-modal over the active window
// (or over the dialog that opens it) and answers synchronously, as the
// families' glue expects. The questions inside the dialogs go through a
// replaceable function so that tests answer them without a nested loop.
#include <QDialog>
#include <QString>
#include <functional>
#include <string>

#include "Core/XPTypes.h"
#include "VantorQt/QtSheets.h"

// A warning question: "Warning", the text as informative text, buttons "OK"
// (mode 0) or "OK" and "Cancel" (mode 1); true for "OK".
typedef std::function<bool(const std::string& strText, ULONG32 ulMode)> CDialogQuestion;

// Runs the dialog through the one modal runner (CQtSheets::iExecModal)
// over pcParent, the key window when null (application-modal when there is
// none), and answers its exec() code. The dialog stays owned by the caller.
int iRunWindowModal(QDialog* pcDialog, QWidget* pcParent = nullptr);

// The warning question run window-modal over pcParent.
bool bAskWarning(QWidget* pcParent, const std::string& strText, ULONG32 ulMode);

// The button row is the one of every dialog (pcDialogButtonRow).

// The default question of a dialog: asked over the dialog itself.
CDialogQuestion cWarningOver(QWidget* pcDialog);
