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

// A warning question: "Warning", the text as informative text, buttons "OK"
// (mode 0) or "OK" and "Cancel" (mode 1); true for "OK".
typedef std::function<bool(const std::string& strText, ULONG32 ulMode)> CDialogQuestion;

// Runs the dialog window-modal over pcParent (the active window when null;
// application-modal when there is none) and answers its result code. The
// dialog stays owned by the caller.
int iRunWindowModal(QDialog* pcDialog, QWidget* pcParent = nullptr);

// The warning question run window-modal over pcParent.
bool bAskWarning(QWidget* pcParent, const std::string& strText, ULONG32 ulMode);

class QHBoxLayout;
class QPushButton;

// The button row at the foot of a dialog: Cancel, then the default button
// with its title, right-aligned; each calls its action when clicked. The
// buttons are handed back through the pointers that are not null.
QHBoxLayout* pcDialogButtonRow(QWidget* pcDialog, const QString& strAccept, std::function<void()> fnAccept,
                               std::function<void()> fnCancel, QPushButton** ppcAccept = nullptr,
                               QPushButton** ppcCancel = nullptr);

// The default question of a dialog: asked over the dialog itself.
CDialogQuestion cWarningOver(QWidget* pcDialog);
