/*
 * Takes a firmware file from the header check to the end of its upload. loadFirmwarePressed sets
 * m_bLoading and starts the device, which reports back through updateProgressBar; work on the
 * widgets is queued from there to the dialog's thread. Completion, failure and Cancel each clear
 * m_bLoading in one atomic step, so only the one that finds it set settles the transfer.
 */
#include "VantorQt/KarvoLoadFirmwareWindowController.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/Devices/Device.h"
#include "Core/FamilyDialogs.h"
#include "Core/FirmwareImage.h"
#include "Core/XPAssert.h"
#include "Core/XPTrace.h"
#include "VantorQt/QtStrings.h"

KarvoLoadFirmwareWindowController::KarvoLoadFirmwareWindowController(CDevice* pcDevice,
                                                                     const std::wstring& strHostFilename,
                                                                     QWidget* pcParent)
    : QDialog(pcParent), m_pcDevice(pcDevice), m_strHostFilename(strHostFilename), m_cQuestion(cWarningOver(this)) {
  XP_ASSERT(pcDevice);
  setWindowTitle("Load Firmware");
  auto* pcLabel = new QLabel(QString("Firmware file: %1").arg(qstrFromWString(strHostFilename)), this);
  pcLabel->setWordWrap(true);
  progressBar = new QProgressBar(this);
  progressBar->setRange(0, static_cast<int>(PROGRESS_MAXIMUM));
  progressBar->setValue(0);
  progressBar->setTextVisible(false);
  QHBoxLayout* pcButtons = pcDialogButtonRow(
      this, "Load Firmware", [this] { loadFirmwarePressed(); }, [this] { cancelPressed(); }, &loadFirmwareButton,
      &cancelButton);
  auto* pcLayout = new QVBoxLayout(this);
  pcLayout->addWidget(pcLabel);
  pcLayout->addWidget(progressBar);
  pcLayout->addLayout(pcButtons);
  setMinimumWidth(420);
}

void KarvoLoadFirmwareWindowController::loadFirmwarePressed() {
  XP_ASSERT(m_pcDevice);
  if (m_bLoading.load()) return;
  // A file that cannot be opened or read starts nothing: it gets the same
  // refusal as a file without the signature.
  ULONG32 ulFileVersion = 0;
  if (!bReadFirmwareFileHeader(m_strHostFilename, ulFileVersion)) {
    m_cQuestion("Firmware file does not contain correct signature. Aborting.", 0);
    return;
  }
  const ULONG32 ulUnitVersion = m_pcDevice->ulGetFirmwareVersion();
  // Only a strictly newer file goes on: with unit version 5, a file of version 5 is refused and 6
  // is accepted. A unit version of 0 is refused whatever the file holds.
  if (ulUnitVersion == 0 || ulFileVersion <= ulUnitVersion) {
    m_cQuestion("Firmware file version invalid. Aborting.", 0);
    return;
  }
  if (!m_cQuestion("Don't touch ANYTHING while firmware is loading. Are you sure you want to continue?", 1)) return;
  if (m_strHostFilename.empty()) return;
  // The flag must be set before the device starts, because reports can come from another thread at
  // once and a completion that finds it false is ignored.
  m_bLoading = true;
  vSetCloseButtonShown(false);
  m_pcDevice->vStartFirmwareUpgrade(m_strHostFilename);
}

ULONG32 KarvoLoadFirmwareWindowController::updateProgressBar(unsigned long ulProgress) {
  vXPTrace("Set firmware load progress bar %lu\n", ulProgress);
  if (ulProgress < PROGRESS_MAXIMUM) {
    const int iValue = static_cast<int>(ulProgress);
    // The value is captured by copy, as the call runs later. A report of 2500 fills a quarter of
    // the bar.
    QMetaObject::invokeMethod(this, [this, iValue] { progressBar->setValue(iValue); }, Qt::QueuedConnection);
    return 1;
  }
  // The exchange succeeds only while the flag is still true. A repeated end report, or one that
  // follows Cancel, therefore falls through to 0 and queues no second message.
  bool bExpected = true;
  if (ulProgress == FIRMWARE_PROGRESS_FAILED && m_bLoading.compare_exchange_strong(bExpected, false)) {
    // The device has ended the upload already; the sheet ends with it.
    QMetaObject::invokeMethod(
        this,
        [this] {
          vSetCloseButtonShown(true);
          m_cQuestion("Firmware load failed.", 0);
          closeModal(0);
        },
        Qt::QueuedConnection);
    return 1;
  }
  if (ulProgress == PROGRESS_MAXIMUM && m_bLoading.compare_exchange_strong(bExpected, false)) {
    QMetaObject::invokeMethod(
        this,
        [this] {
          // The branch for lower values stops short of the maximum, so the full bar is set here.
          progressBar->setValue(static_cast<int>(PROGRESS_MAXIMUM));
          vSetCloseButtonShown(true);
          m_cQuestion("Firmware load complete. Now reboot the device.", 0);
          closeModal(1);
        },
        Qt::QueuedConnection);
    return 1;
  }
  return 0;
}

// exchange reads and clears the flag in one step, so the device is told to abandon only if no end
// report was taken first.
void KarvoLoadFirmwareWindowController::cancelPressed() {
  // A transfer cut off here is abandoned: the unit is supervised again.
  if (m_bLoading.exchange(false)) m_pcDevice->vAbandonFirmwareUpgrade();
  closeModal(0);
}

// The code is kept in a member because result() of this class returns that and hides QDialog's
// own; done() ends exec() with the same code.
void KarvoLoadFirmwareWindowController::closeModal(ULONG32 ulResult) {
  m_ulResult = ulResult;
  done(static_cast<int>(ulResult));
}

void KarvoLoadFirmwareWindowController::vSetCloseButtonShown(bool bShown) {
  m_bCloseButtonShown = bShown;
  // Changing the window's own flags would hide it and end the modal loop;
  // the title-bar button stays, but a close request is refused meanwhile.
}

void KarvoLoadFirmwareWindowController::reject() {
  // Escape arrives here and is refused during a transfer. The Cancel button calls closeModal
  // directly and so is not held back.
  if (!m_bCloseButtonShown) return;
  closeModal(0);
}

void KarvoLoadFirmwareWindowController::closeEvent(QCloseEvent* pcEvent) {
  if (!m_bCloseButtonShown) {
    pcEvent->ignore();
    return;
  }
  // The base class calls reject() for a visible dialog, so closing from the title bar ends with 0.
  QDialog::closeEvent(pcEvent);
}
