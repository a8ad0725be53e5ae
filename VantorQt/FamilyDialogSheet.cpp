/*
 * Runs dialogs as blocking calls over a parent window and reduces a warning box to a yes or no
 * answer.
 */
#include "VantorQt/FamilyDialogSheet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>

#include "VantorQt/QtStrings.h"

int iRunWindowModal(QDialog* pcDialog, QWidget* pcParent) {
  if (!pcParent) pcParent = CQtSheets::pcParentFor(ESheetParent::KeyWindow);
  return CQtSheets::iExecModal(pcDialog, pcParent);
}

bool bAskWarning(QWidget* pcParent, const std::string& strText, ULONG32 ulMode) {
  QMessageBox cBox(QMessageBox::Warning, QString(), "Warning", QMessageBox::NoButton, nullptr);
  cBox.setInformativeText(QString::fromUtf8(strText.data(), static_cast<qsizetype>(strText.size())));
  QPushButton* pcOK = cBox.addButton("OK", QMessageBox::AcceptRole);
  if (ulMode == 1) cBox.addButton("Cancel", QMessageBox::RejectRole);
  iRunWindowModal(&cBox, pcParent);
  // The clicked button is compared because exec() codes are opaque for buttons added this way.
  return cBox.clickedButton() == pcOK;
}

CDialogQuestion cWarningOver(QWidget* pcDialog) {
  // The function keeps the bare pointer, so it must not be called after the dialog is gone.
  return [pcDialog](const std::string& strText, ULONG32 ulMode) { return bAskWarning(pcDialog, strText, ulMode); };
}
