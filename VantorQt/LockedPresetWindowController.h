#pragma once
// The locked preset sheet: per output channel the blocks to lock in a copy
// of a device's settings (PEQ bands, limiter, delay, gain, mute, polarity,
// high- and low-pass), applied to the whole link group of the selected
// output, and the password of the file. Works on the lock bytes the glue
// copies out of its settings copy (SLockedPresetLocks), never on the device.
#include <QDialog>
#include <array>
#include <string>

#include "Core/FamilyDialogs.h"
#include "VantorQt/FamilyDialogSheet.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPushButton;

class LockedPresetWindowController : public QDialog {
  Q_OBJECT

 public:
  // sLocks must outlive the controller; the dialog changes only lock bits.
  explicit LockedPresetWindowController(SLockedPresetLocks* psLocks, QWidget* pcParent = nullptr);

  ULONG32 result() const { return m_ulResult; }
  // The password chosen; empty unless the result is 1. Never logged or shown.
  const std::wstring& strGetPassword() const { return m_strPassword; }
  ULONG32 ulGetCurrentChannelSelection() const { return m_ulCurrentChannelSelection; }
  void vSetQuestion(CDialogQuestion cQuestion) { m_cQuestion = std::move(cQuestion); }

  // --- actions ---
  void channelButtonPressed(int iTag);
  void peqButtonPressed(QAbstractButton* pcSender);
  void lockLimiterButtonPressed();
  void lockDelayButtonPressed();
  void lockPhaseButtonPressed();
  void lockGainButtonPressed();
  void lockMuteButtonPressed();
  void lockHPFButtonPressed();
  void lockLPFButtonPressed();
  void savePressed();
  void cancelPressed() { closeModal(0); }
  void windowWillClose() { closeModal(0); }
  void closeModal(ULONG32 ulResult);
  void reject() override { windowWillClose(); }

  void updateChannelSelectionButtons();
  void updateCheckBoxes();

  QLineEdit* passwordTextField = nullptr;
  std::array<QPushButton*, LOCKED_PRESET_MAX_OUTPUTS> channelButtons{};
  std::array<QPushButton*, LOCKED_PRESET_MAX_PEQ_BANDS> peqButtons{};
  QCheckBox* lockLimiterButton = nullptr;
  QCheckBox* lockDelayButton = nullptr;
  QCheckBox* lockPhaseButton = nullptr;
  QCheckBox* lockMuteButton = nullptr;
  QCheckBox* lockGainButton = nullptr;
  QCheckBox* lockHPFButton = nullptr;
  QCheckBox* lockLPFButton = nullptr;

 private:
  // Sets or clears ucBit in the lock byte chosen by fnByte for every output
  // of the selected output's link group.
  template <class F>
  void vApplyToGroup(bool bOn, UCHAR ucBit, F fnByte);
  ULONG32 ulNumOutputs() const;

  SLockedPresetLocks* m_psLocks;
  ULONG32 m_ulCurrentChannelSelection = 0;
  std::wstring m_strPassword;
  CDialogQuestion m_cQuestion;
  ULONG32 m_ulResult = 0;
};
