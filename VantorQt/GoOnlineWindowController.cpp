/*
 * Lets the user pick the direction of synchronisation and returns it with the way the sheet ended.
 * The signals of the buttons and the box copy their state into members, from which cAnswer builds
 * the result.
 */
#include "VantorQt/GoOnlineWindowController.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

GoOnlineWindowController::GoOnlineWindowController() {
  QVBoxLayout* pcLayout = pcLayOut(QStringLiteral("Go Online"));
  pcLayout->addWidget(new QLabel(QStringLiteral("How should the settings be synchronised?")));
  m_pcRead = new QRadioButton(QStringLiteral("Get the settings from the devices"));
  m_pcSend = new QRadioButton(QStringLiteral("Send the system's settings to the devices"));
  QButtonGroup* pcGroup = new QButtonGroup(window());
  pcGroup->addButton(m_pcRead, READ_FROM_UNITS_TAG);
  pcGroup->addButton(m_pcSend);
  // Checked before the signals are connected, so no handler runs; the member's initial 0 already
  // matches this choice.
  m_pcRead->setChecked(true);
  pcLayout->addWidget(m_pcRead);
  pcLayout->addWidget(m_pcSend);
  m_pcRemember = new QCheckBox(QStringLiteral("Remember my choice"));
  pcLayout->addWidget(m_pcRemember);

  pcAddButtons(pcLayout, QStringLiteral("Go Online"), [this] { goOnlinePressed(); }, [this] { cancelPressed(); });

  connect(m_pcRead, &QRadioButton::toggled, this, [this] { changeOnlineChoice(); });
  connect(m_pcSend, &QRadioButton::toggled, this, [this] { changeOnlineChoice(); });
  connect(m_pcRemember, &QCheckBox::toggled, this, [this] { toggleRememberChoice(); });
}

// One switch toggles both buttons and so calls this twice. Reading the same button each time
// leaves the same final value whichever signal comes last.
void GoOnlineWindowController::changeOnlineChoice() { m_ulOnlineChoice = m_pcRead->isChecked() ? 0 : 1; }

void GoOnlineWindowController::toggleRememberChoice() { m_bRememberChoice = m_pcRemember->isChecked(); }

// The choices are filled in after a cancel too, so ulResult must be looked at before they are
// used.
SGoOnlineAnswer GoOnlineWindowController::cAnswer() const {
  SGoOnlineAnswer s;
  s.ulResult = result();
  s.ulSyncMode = m_ulOnlineChoice;
  s.bRemember = m_bRememberChoice;
  return s;
}

SGoOnlineAnswer GoOnlineWindowController::cAsk() {
  GoOnlineWindowController cDialog;
  CQtSheets::ulRunSheet(cDialog, ESheetParent::MainWindow);
  return cDialog.cAnswer();
}
