#pragma once
// The match sheet: a unit that answered discovery waits (the system object's
// list of discovered devices) and may be a device of the system that has
// never been bound to hardware. The user binds it to one of those devices
// (Send Settings), adds it as a new device, or has it identify itself.
// The sheet works on the first waiting unit and has no cancel.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <string>
#include <vector>

#include "Core/XPMACAddress.h"
#include "VantorQt/QtSheets.h"

class CCore;
class CDevice;

class MatchDeviceWindowController : public CQtDialogController {
  Q_OBJECT

 public:
  enum : ULONG32 { RESULT_NONE = 0, RESULT_MATCHED = 1, RESULT_NEW_DEVICE = 2 };

  explicit MatchDeviceWindowController(CCore* pcCore);

  QLabel* deviceLabelTextField() const { return m_pcLabel; }
  QListWidget* deviceList() const { return m_pcList; }
  QPushButton* sendSettingsButton() const { return m_pcSend; }
  // The system devices the unit may be matched to, in system order.
  const std::vector<CDevice*>& cCandidates() const { return m_cCandidates; }

  // The selected candidate takes the unit's MAC and network address and is
  // connected, sending the system's settings; the unit leaves the list.
  void sendSettingsPressed();
  // The unit joins the system as a new device (undoable), reading its settings.
  void createNewDevicePressed();
  // Asks the unit to identify itself; the sheet stays open.
  void flashIDPressed();
  // No cancel: the window stays until the unit is settled.
  void windowWillClose() override {}

  // The one-second timer's step: when a unit waits and no match sheet or
  // other question is up, runs one over the main window. Answers whether a
  // sheet ran.
  static bool bRunIfWaiting(CCore* pcCore);
  static bool bIsRunning();

 private:
  struct SWaiting {
    CDevice* pcDevice = nullptr;
    std::string strName;
    std::string strAddress;
    CXPMACAddress cMAC;
  };
  // The first waiting unit, read under the discovery mutex.
  bool bGetFirstWaiting(SWaiting& sWaiting);
  // Takes that unit off the front of the list; false when it is not there.
  bool bTakeFirstWaiting(CDevice* pcDevice);

  CCore* m_pcCore;
  QLabel* m_pcLabel;
  QListWidget* m_pcList;
  QPushButton* m_pcSend;
  std::vector<CDevice*> m_cCandidates;
};
