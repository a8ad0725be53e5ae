#pragma once
// The PIN sheet: a masked field of at most four digits, the two lock-mode
// boxes when asked for, and the edit-access button that opens the family's
// locking-options sheet on the caller's mask. Answers the PIN with the mode
// bits of the boxes shown and ticked, or PIN_DIALOG_CANCELLED.
#include <QDialog>
#include <QValidator>
#include <functional>

#include "Core/FamilyDialogs.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Empty, or one to four decimal digits; anything else is refused and the
// field keeps its text.
class PinValueFormatter : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  State validate(QString& strInput, int& iPos) const override;
};

class PinDialogWindowController : public QDialog {
  Q_OBJECT

 public:
  // Runs a family's locking-options sheet on a mask; answers its result.
  typedef std::function<ULONG32(ULONG32 ulLockFamily, ULONG32 ulMask)> CRunLockingOptions;

  // pulControlPanelFlags: the caller's lock-option mask; it must outlive the
  // controller. May be null when the restricted-control-panel box is not
  // shown.
  PinDialogWindowController(const SPinDialogSetup& sSetup, ULONG32* pulControlPanelFlags,
                            QWidget* pcParent = nullptr);

  ULONG32 result() const { return m_ulResult; }
  void vSetRunLockingOptions(CRunLockingOptions c) { m_cRunLockingOptions = std::move(c); }

  // --- actions ---
  void okPressed();
  void cancelPressed() { closeModal(PIN_DIALOG_CANCELLED); }
  void windowWillClose() { closeModal(PIN_DIALOG_CANCELLED); }
  void editAccessPressed();
  void closeModal(ULONG32 ulResult);
  void reject() override { windowWillClose(); }

  QLabel* labelTextField = nullptr;
  QLineEdit* pinTextField = nullptr;
  QCheckBox* presetCheck = nullptr;  // front-panel recall allowed
  QCheckBox* accessCheck = nullptr;  // restricted control panel
  QPushButton* editAccessButton = nullptr;

 private:
  SPinDialogSetup m_sSetup;
  ULONG32* m_pulControlPanelFlags;
  CRunLockingOptions m_cRunLockingOptions;
  // A sheet ended by anything but OK answers "cancelled", never PIN 0.
  ULONG32 m_ulResult = PIN_DIALOG_CANCELLED;
};
