#pragma once
// The password sheet of a locked preset file. The typed text is kept in the
// one byte form every family compares and stores (strPasswordBytes).
#include <QLineEdit>
#include <optional>

#include "Core/XPString.h"
#include "VantorQt/QtSheets.h"

class PasswordDialogWindowController : public CQtDialogController {
  Q_OBJECT

 public:
  static constexpr ULONG32 CLOSED = 0xFFFFFFFF;

  PasswordDialogWindowController();

  QLineEdit* passwordTextField() const { return m_pcField; }

  // An empty field brings up the warning and the sheet stays open.
  void okPressed();
  void cancelPressed() { closeModal(0); }
  void windowWillClose() override { closeModal(CLOSED); }

  // The accepted password (decomposed UTF-8); empty unless OK accepted it.
  const CXPString& password() const { return m_strPassword; }

  // Runs the sheet over the key window. Only OK gives a password: Cancel and
  // closing the window give none (never an empty one).
  static std::optional<CXPString> cAsk();

 private:
  QLineEdit* m_pcField;
  CXPString m_strPassword;
};
