#pragma once
// The go-online sheet: read the devices' settings from the units, or send
// the system's settings to them, and whether to remember that as the default.
#include <QCheckBox>
#include <QRadioButton>

#include "Core/CorePlatform.h"
#include "VantorQt/QtSheets.h"

class GoOnlineWindowController : public CQtDialogController {
  Q_OBJECT

 public:
  // The tag of the read-from-units button.
  static constexpr int READ_FROM_UNITS_TAG = 20;

  GoOnlineWindowController();

  // --- outlets ---
  QRadioButton* pcReadButton() const { return m_pcRead; }  // tag 20
  QRadioButton* pcSendButton() const { return m_pcSend; }
  QCheckBox* pcRememberBox() const { return m_pcRemember; }

  // --- actions ---
  void changeOnlineChoice();
  void toggleRememberChoice();
  void goOnlinePressed() { closeModal(1); }
  void cancelPressed() { closeModal(0); }
  void windowWillClose() override { closeModal(0); }

  // 0 read the settings from the units, 1 send them.
  ULONG32 onlineChoice() const { return m_ulOnlineChoice; }
  bool rememberChoice() const { return m_bRememberChoice; }
  SGoOnlineAnswer cAnswer() const;

  // Runs the sheet over the main window.
  static SGoOnlineAnswer cAsk();

 private:
  QRadioButton* m_pcRead;
  QRadioButton* m_pcSend;
  QCheckBox* m_pcRemember;
  ULONG32 m_ulOnlineChoice = 0;
  bool m_bRememberChoice = false;
};
