/*
 * Lets the user bind a newly discovered device to one already in the system, or add it as a new
 * one. bRunIfWaiting opens the sheet when a device waits, and the constructor shows the first
 * waiting device with its candidates. The list of discovered devices can change while the sheet is
 * up, so each button reads its front again under the discovery mutex instead of relying on what
 * was shown.
 */
#include "VantorQt/MatchDeviceWindowController.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <mutex>

#include "Core/Core.h"
#include "Core/Devices/Device.h"

namespace {
// One flag for the whole program, without a lock: like the sheet itself, it belongs to the GUI
// thread.
bool& bRunning() {
  static bool b = false;
  return b;
}
}  // namespace

MatchDeviceWindowController::MatchDeviceWindowController(CCore* pcCore) : m_pcCore(pcCore) {
  QVBoxLayout* pcLayout = pcLayOut(QStringLiteral("Device Found"));
  pcLayout->addWidget(new QLabel(QStringLiteral("A device answered on the network:")));
  m_pcLabel = new QLabel;
  QFont cBold = m_pcLabel->font();
  cBold.setBold(true);
  m_pcLabel->setFont(cBold);
  pcLayout->addWidget(m_pcLabel);
  pcLayout->addWidget(new QLabel(QStringLiteral("Is it one of these devices of the system?")));
  m_pcList = new QListWidget;
  m_pcList->setSelectionMode(QAbstractItemView::SingleSelection);
  pcLayout->addWidget(m_pcList);

  QHBoxLayout* pcButtons = new QHBoxLayout;
  QPushButton* pcFlash = new QPushButton(QStringLiteral("Flash ID"));
  QPushButton* pcNew = new QPushButton(QStringLiteral("Create New Device"));
  m_pcSend = new QPushButton(QStringLiteral("Send Settings"));
  pcButtons->addWidget(pcFlash);
  pcButtons->addStretch();
  pcButtons->addWidget(pcNew);
  pcButtons->addWidget(m_pcSend);
  pcLayout->addLayout(pcButtons);

  SWaiting sWaiting;
  if (bGetFirstWaiting(sWaiting)) {
    m_pcLabel->setText(QString::fromStdString(sWaiting.strName));
    m_pcCore->vGetUnmatchedDevices(m_cCandidates, sWaiting.pcDevice->ulGetDeviceType());
  }
  // Row i of the list stands for m_cCandidates[i]; sendSettingsPressed depends on that, so the
  // list must not be sorted or filtered alone.
  for (CDevice* pc : m_cCandidates) m_pcList->addItem(QString::fromStdString(pc->strGetName()));
  if (!m_cCandidates.empty()) m_pcList->setCurrentRow(0);
  // Nothing to send to without a candidate: the button cannot meet an empty selection.
  m_pcSend->setEnabled(!m_cCandidates.empty());
  m_pcSend->setDefault(!m_cCandidates.empty());
  // The list refuses an empty selection: a click beside the rows keeps the row.
  connect(m_pcList, &QListWidget::itemSelectionChanged, this, [this] {
    if (m_pcList->selectedItems().isEmpty() && m_pcList->count() > 0)
      m_pcList->setCurrentRow(std::max(0, m_pcList->currentRow()));
  });

  connect(m_pcSend, &QPushButton::clicked, this, [this] { sendSettingsPressed(); });
  connect(pcNew, &QPushButton::clicked, this, [this] { createNewDevicePressed(); });
  connect(pcFlash, &QPushButton::clicked, this, [this] { flashIDPressed(); });
}

// Reads the details while the mutex is held and removes nothing. When no device waits, sWaiting is
// left as it was.
bool MatchDeviceWindowController::bGetFirstWaiting(SWaiting& sWaiting) {
  std::lock_guard<std::mutex> cLock(m_pcCore->m_cDiscoveryMutex);
  if (m_pcCore->m_cDiscoveredDevices.empty()) return false;
  CDevice* pc = m_pcCore->m_cDiscoveredDevices.front();
  sWaiting.pcDevice = pc;
  sWaiting.strName = pc->strGetName();
  sWaiting.strAddress = pc->strGetIPAddress();
  sWaiting.cMAC = pc->cGetMACAddress();
  return true;
}

// Removes the front entry only if it is still the device the caller saw. True means the caller now
// has charge of it and must destroy it or hand it on.
bool MatchDeviceWindowController::bTakeFirstWaiting(CDevice* pcDevice) {
  std::lock_guard<std::mutex> cLock(m_pcCore->m_cDiscoveryMutex);
  std::vector<CDevice*>& cList = m_pcCore->m_cDiscoveredDevices;
  if (cList.empty() || cList.front() != pcDevice) return false;
  cList.erase(cList.begin());
  return true;
}

void MatchDeviceWindowController::sendSettingsPressed() {
  const int iRow = m_pcList->currentRow();
  if (iRow < 0 || static_cast<size_t>(iRow) >= m_cCandidates.size()) return;
  CDevice* pcTarget = m_cCandidates[static_cast<size_t>(iRow)];
  SWaiting sWaiting;
  // The list went away (offline): nothing is left to settle.
  if (!bGetFirstWaiting(sWaiting)) return closeModal(RESULT_NONE);
  // A candidate that has left the system, or was bound meanwhile, is not used.
  if (!m_pcCore->bContainsDevice(pcTarget) || !pcTarget->cGetMACAddress().bIsNull()) return;

  // From here on the target counts as bound, since a null MAC address is what marks a free
  // candidate. Both addresses are set before the connection is started.
  pcTarget->vSetMACAddress(sWaiting.cMAC);
  pcTarget->vSetIPAddress(sWaiting.strAddress);
  m_pcCore->vConnectDevice(pcTarget, 1);
  // Its addresses now live in the target, so the discovered object is no longer needed. It is
  // destroyed only if this call took it off the list.
  if (bTakeFirstWaiting(sWaiting.pcDevice)) m_pcCore->vDestroyDevice(sWaiting.pcDevice);
  // The binding is part of the system file.
  m_pcCore->vSetModified();
  m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_RACK);
  closeModal(RESULT_MATCHED);
}

// The discovered object itself becomes the system's device, so it is taken off the list but not
// destroyed. If it is no longer at the front, nothing is added.
void MatchDeviceWindowController::createNewDevicePressed() {
  SWaiting sWaiting;
  if (!bGetFirstWaiting(sWaiting) || !bTakeFirstWaiting(sWaiting.pcDevice)) return closeModal(RESULT_NONE);
  m_pcCore->vAddDevice(sWaiting.pcDevice, 0, true);
  closeModal(RESULT_NEW_DEVICE);
}

// Leaves the list alone and the sheet open, so the user can flash the device before choosing.
void MatchDeviceWindowController::flashIDPressed() {
  SWaiting sWaiting;
  if (bGetFirstWaiting(sWaiting)) m_pcCore->vSendFlashIDMessage(sWaiting.strAddress);
}

bool MatchDeviceWindowController::bIsRunning() { return bRunning(); }

// True means that the sheet was shown, not that a device was matched. The null test comes first
// because the last test uses pcCore.
bool MatchDeviceWindowController::bRunIfWaiting(CCore* pcCore) {
  if (!pcCore || bRunning() || CQtSheets::bAnyRunning() || pcCore->ulGetNumDiscoveredDevices() == 0) return false;
  // Set before the dialog exists, so a call made while the sheet is up returns false instead of
  // opening a second one.
  bRunning() = true;
  {
    MatchDeviceWindowController cDialog(pcCore);
    CQtSheets::ulRunSheet(cDialog, ESheetParent::MainWindow);
  }
  // Cleared after the inner block has destroyed the dialog, so two of these sheets never exist at
  // once.
  bRunning() = false;
  return true;
}
