#include "VantorQt/GoOnlineWindowController.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

GoOnlineWindowController::GoOnlineWindowController() {
  QDialog* pcWindow = window();
  pcWindow->setWindowTitle(QStringLiteral("Go Online"));
  QVBoxLayout* pcLayout = new QVBoxLayout(pcWindow);
  pcLayout->addWidget(new QLabel(QStringLiteral("How should the settings be synchronised?")));
  m_pcRead = new QRadioButton(QStringLiteral("Get the settings from the devices"));
  m_pcSend = new QRadioButton(QStringLiteral("Send the system's settings to the devices"));
  QButtonGroup* pcGroup = new QButtonGroup(pcWindow);
  pcGroup->addButton(m_pcRead, READ_FROM_UNITS_TAG);
  pcGroup->addButton(m_pcSend);
  m_pcRead->setChecked(true);
  pcLayout->addWidget(m_pcRead);
  pcLayout->addWidget(m_pcSend);
  m_pcRemember = new QCheckBox(QStringLiteral("Remember my choice"));
  pcLayout->addWidget(m_pcRemember);

  QHBoxLayout* pcButtons = new QHBoxLayout;
  pcButtons->addStretch();
  QPushButton* pcCancel = new QPushButton(QStringLiteral("Cancel"));
  QPushButton* pcGoOnline = new QPushButton(QStringLiteral("Go Online"));
  pcGoOnline->setDefault(true);
  pcButtons->addWidget(pcCancel);
  pcButtons->addWidget(pcGoOnline);
  pcLayout->addLayout(pcButtons);

  connect(m_pcRead, &QRadioButton::toggled, this, [this] { changeOnlineChoice(); });
  connect(m_pcSend, &QRadioButton::toggled, this, [this] { changeOnlineChoice(); });
  connect(m_pcRemember, &QCheckBox::toggled, this, [this] { toggleRememberChoice(); });
  connect(pcGoOnline, &QPushButton::clicked, this, [this] { goOnlinePressed(); });
  connect(pcCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });
}

void GoOnlineWindowController::changeOnlineChoice() { m_ulOnlineChoice = m_pcRead->isChecked() ? 0 : 1; }

void GoOnlineWindowController::toggleRememberChoice() { m_bRememberChoice = m_pcRemember->isChecked(); }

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
