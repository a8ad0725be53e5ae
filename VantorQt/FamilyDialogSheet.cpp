#include "VantorQt/FamilyDialogSheet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>

#include "VantorQt/QtStrings.h"

int iRunWindowModal(QDialog* pcDialog, QWidget* pcParent) {
  if (!pcParent) pcParent = QApplication::activeWindow();
  if (pcParent && pcParent != pcDialog && pcDialog->parentWidget() != pcParent) {
    pcDialog->setParent(pcParent, pcDialog->windowFlags() | Qt::Dialog);
  }
  pcDialog->setWindowModality(pcDialog->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
  return pcDialog->exec();
}

bool bAskWarning(QWidget* pcParent, const std::string& strText, ULONG32 ulMode) {
  QMessageBox cBox(QMessageBox::Warning, QString(), "Warning", QMessageBox::NoButton, nullptr);
  cBox.setInformativeText(QString::fromUtf8(strText.data(), static_cast<qsizetype>(strText.size())));
  QPushButton* pcOK = cBox.addButton("OK", QMessageBox::AcceptRole);
  if (ulMode == 1) cBox.addButton("Cancel", QMessageBox::RejectRole);
  iRunWindowModal(&cBox, pcParent);
  return cBox.clickedButton() == pcOK;
}

CDialogQuestion cWarningOver(QWidget* pcDialog) {
  return [pcDialog](const std::string& strText, ULONG32 ulMode) { return bAskWarning(pcDialog, strText, ulMode); };
}

QHBoxLayout* pcDialogButtonRow(QWidget* pcDialog, const QString& strAccept, std::function<void()> fnAccept,
                               std::function<void()> fnCancel, QPushButton** ppcAccept, QPushButton** ppcCancel) {
  auto* pcAccept = new QPushButton(strAccept, pcDialog);
  auto* pcCancel = new QPushButton("Cancel", pcDialog);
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
