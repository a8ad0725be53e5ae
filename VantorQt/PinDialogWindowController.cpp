/*
 * Builds a PIN sheet from a setup record and packs the answer into one number, the PIN in the low
 * 16 bits and the ticked modes as extra bits. Each way of closing goes through closeModal, which
 * stores the answer before it ends the dialog. The lock-option mask takes a separate path: it
 * belongs to the caller and is changed in place while the sheet is still open.
 */
#include "VantorQt/PinDialogWindowController.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "VantorQt/FamilyDialogSheet.h"
#include "VantorQt/LockingOptionsWindowController.h"

// Digits are compared with '0' to '9' directly, so decimal digits of other scripts, which
// QChar::isDigit would take, are refused.
QValidator::State PinValueFormatter::validate(QString& strInput, int& /*iPos*/) const {
  if (strInput.size() > 4) return Invalid;
  for (QChar c : strInput) {
    if (c < '0' || c > '9') return Invalid;
  }
  return Acceptable;
}

PinDialogWindowController::PinDialogWindowController(const SPinDialogSetup& sSetup, ULONG32* pulControlPanelFlags,
                                                     QWidget* pcParent)
    : QDialog(pcParent), m_sSetup(sSetup), m_pulControlPanelFlags(pulControlPanelFlags) {
  setWindowTitle("PIN");
  labelTextField = new QLabel(QString::fromUtf8(sSetup.strPrompt.data(), static_cast<qsizetype>(sSetup.strPrompt.size())), this);
  pinTextField = new QLineEdit(this);
  pinTextField->setValidator(new PinValueFormatter(pinTextField));
  pinTextField->setMaxLength(4);
  // A PIN is a secret: never shown as typed.
  pinTextField->setEchoMode(QLineEdit::Password);
  presetCheck = new QCheckBox("Allow front-panel preset recall", this);
  accessCheck = new QCheckBox("Restricted control panel", this);
  editAccessButton = new QPushButton("Edit Access...", this);
  connect(editAccessButton, &QPushButton::clicked, this, [this] { editAccessPressed(); });

  auto* pcAccess = new QHBoxLayout;
  pcAccess->addWidget(accessCheck);
  pcAccess->addWidget(editAccessButton);
  QHBoxLayout* pcButtons = pcDialogButtonRow(this, "OK", [this] { okPressed(); }, [this] { cancelPressed(); });
  auto* pcLayout = new QVBoxLayout(this);
  pcLayout->addWidget(labelTextField);
  pcLayout->addWidget(pinTextField);
  pcLayout->addWidget(presetCheck);
  pcLayout->addLayout(pcAccess);
  pcLayout->addLayout(pcButtons);

  // As when the window has loaded.
  presetCheck->setVisible(sSetup.bShowFrontPanelRecall);
  accessCheck->setVisible(sSetup.bShowRestrictedControlPanel);
  editAccessButton->setVisible(sSetup.bShowRestrictedControlPanel);
  presetCheck->setChecked(sSetup.bFrontPanelRecallChecked);
  accessCheck->setChecked(sSetup.bRestrictedControlPanelChecked);

  // The default runner, which vSetRunLockingOptions can replace. A family without a controller
  // gets its mask back unchanged.
  m_cRunLockingOptions = [this](ULONG32 ulFamily, ULONG32 ulMask) {
    std::unique_ptr<LockingOptionsWindowController> pc(pcCreateLockingOptionsController(ulFamily, ulMask));
    if (!pc) return ulMask;
    iRunWindowModal(pc.get(), this);
    return pc->result();
  };
}

void PinDialogWindowController::okPressed() {
  // Four digits reach at most 9999, which fits in 16 bits. An empty field reads as 0. A box that
  // is not shown adds no bit, even if the setup ticked it.
  ULONG32 ulResult = pinTextField->text().toUInt() & 0xFFFF;
  if (m_sSetup.bShowFrontPanelRecall && presetCheck->isChecked()) ulResult |= PIN_FRONT_PANEL_RECALL;
  if (m_sSetup.bShowRestrictedControlPanel && accessCheck->isChecked()) ulResult |= PIN_RESTRICTED_CONTROL_PANEL;
  closeModal(ulResult);
}

void PinDialogWindowController::editAccessPressed() {
  // The new mask is written to the caller at once, so cancelling the PIN sheet afterwards does not
  // undo it.
  if (!m_pulControlPanelFlags || m_sSetup.ulLockFamily == LOCK_FAMILY_NONE) return;
  *m_pulControlPanelFlags = m_cRunLockingOptions(m_sSetup.ulLockFamily, *m_pulControlPanelFlags);
}

void PinDialogWindowController::closeModal(ULONG32 ulResult) {
  m_ulResult = ulResult;
  // The dialog code tells only cancelled from accepted; the PIN itself is read through result().
  done(ulResult == PIN_DIALOG_CANCELLED ? 0 : 1);
}
