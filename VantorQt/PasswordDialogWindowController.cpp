/*
 * Asks for a password in a modal sheet and hands it back in converted byte form. cAsk builds the
 * sheet on the stack and runs it, and okPressed stores the converted text before it closes the
 * sheet.
 */
#include "VantorQt/PasswordDialogWindowController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/XPUnicode.h"

PasswordDialogWindowController::PasswordDialogWindowController() {
  QVBoxLayout* pcLayout = pcLayOut(QStringLiteral("Password"));
  pcLayout->addWidget(new QLabel(QStringLiteral("This file is locked. Enter its password:")));
  m_pcField = new QLineEdit;
  m_pcField->setEchoMode(QLineEdit::Password);
  pcLayout->addWidget(m_pcField);

  pcAddButtons(pcLayout, QStringLiteral("OK"), [this] { okPressed(); }, [this] { cancelPressed(); });

}

void PasswordDialogWindowController::okPressed() {
  const QString strTyped = m_pcField->text();
  if (strTyped.isEmpty()) {
    CQtSheets::vWarn(QStringLiteral("Must enter password to open a locked file"));
    return;
  }
  const QByteArray cUTF8 = strTyped.toUtf8();
  m_strPassword = strPasswordBytesFromUTF8(std::string(cUTF8.constData(), static_cast<size_t>(cUTF8.size())));
  closeModal(1);
}

std::optional<CXPString> PasswordDialogWindowController::cAsk() {
  PasswordDialogWindowController cDialog;
  // Among the sheet's own closing calls, only okPressed ends it with 1, so an answer of 1 means
  // that the password has been stored.
  if (CQtSheets::ulRunSheet(cDialog, ESheetParent::KeyWindow) != 1) return std::nullopt;
  return cDialog.password();
}
