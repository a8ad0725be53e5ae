#pragma once
// The firmware load sheet of every family: the load button checks the
// image's header against the unit's firmware version, asks for confirmation
// and starts the device's upgrade; the device reports progress (hundredths of
// a percent, 10000 = done) from the communications thread.
//
// While a transfer runs the window cannot be closed. Cancel ends the sheet
// and abandons the device's upload; a failed upload ends the sheet too.
#include <QDialog>
#include <atomic>
#include <string>

#include "Core/XPTypes.h"
#include "VantorQt/FamilyDialogSheet.h"

class CDevice;
class QProgressBar;
class QPushButton;

class KarvoLoadFirmwareWindowController : public QDialog {
  Q_OBJECT

 public:
  static constexpr ULONG32 PROGRESS_MAXIMUM = 10000;

  // The device must not be null; it must outlive the controller.
  KarvoLoadFirmwareWindowController(CDevice* pcDevice, const std::wstring& strHostFilename,
                                    QWidget* pcParent = nullptr);

  ULONG32 result() const { return m_ulResult; }
  bool bIsLoading() const { return m_bLoading.load(); }
  // The window's close button is offered (not while a transfer runs).
  bool bCloseButtonShown() const { return m_bCloseButtonShown; }
  // The questions and messages of the sheet (tests answer them directly).
  void vSetQuestion(CDialogQuestion cQuestion) { m_cQuestion = std::move(cQuestion); }

  // --- actions ---
  void loadFirmwarePressed();
  void cancelPressed();
  void closeModal(ULONG32 ulResult);
  // Any thread: 1 when the value was taken, 0 when ignored. The bar, the
  // completion message and the end of the sheet are handed to the main
  // thread.
  ULONG32 updateProgressBar(unsigned long ulProgress);

  void reject() override;

  QProgressBar* progressBar = nullptr;
  QPushButton* loadFirmwareButton = nullptr;
  QPushButton* cancelButton = nullptr;

 protected:
  void closeEvent(QCloseEvent* pcEvent) override;

 private:
  void vSetCloseButtonShown(bool bShown);

  CDevice* m_pcDevice;
  std::wstring m_strHostFilename;
  std::atomic<bool> m_bLoading{false};
  bool m_bCloseButtonShown = true;
  CDialogQuestion m_cQuestion;
  ULONG32 m_ulResult = 0;
};
