#pragma once
// The preferences sheet: edits a copy of the application preferences; Save
// stores the controls into the copy, Cancel and closing leave it untouched.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <functional>
#include <string>

#include "Core/AppProperties.h"
#include "VantorQt/QtSheets.h"

class CCore;
class CQtSoftwareUpdater;
class QTimer;

class ApplicationPrefsDialogWindowController : public CQtDialogController {
  Q_OBJECT

 public:
  // The autosave intervals of the combo box's positions 0 to 4, in minutes.
  static constexpr ULONG32 AUTOSAVE_MINUTES[5] = {1, 2, 5, 10, 20};

  explicit ApplicationPrefsDialogWindowController(const CAppPreferences& cAppPrefs);

  // --- outlets ---
  QCheckBox* loadLastFile() const { return m_pcLoadLastFile; }
  QCheckBox* autoSave() const { return m_pcAutoSave; }
  QCheckBox* checkForUpdates() const { return m_pcCheckForUpdates; }
  QCheckBox* QAsBandwidth() const { return m_pcQAsBandwidth; }
  QCheckBox* textBoxAsFader() const { return m_pcTextBoxAsFader; }
  QComboBox* autoSaveTime() const { return m_pcAutoSaveTime; }
  QRadioButton* getParameterRadio() const { return m_pcGet; }
  QRadioButton* sendParameterRadio() const { return m_pcSend; }
  QRadioButton* askParameterRadio() const { return m_pcAsk; }
  QRadioButton* delayMsRadio() const { return m_pcDelayMs; }
  QRadioButton* delayMRadio() const { return m_pcDelayM; }
  QRadioButton* delayFtRadio() const { return m_pcDelayFt; }

  // --- actions ---
  // The interval box is enabled only while autosave is on.
  void autosavePressed();
  void savePressed();
  void cancelPressed() { closeModal(0); }
  void windowWillClose() override { closeModal(0); }

  CAppPreferences cGetAppPrefs() const { return m_cAppPrefs; }

 private:
  void windowDidLoad();

  CAppPreferences m_cAppPrefs;
  QCheckBox* m_pcLoadLastFile;
  QCheckBox* m_pcAutoSave;
  QCheckBox* m_pcCheckForUpdates;
  QCheckBox* m_pcQAsBandwidth;
  QCheckBox* m_pcTextBoxAsFader;
  QComboBox* m_pcAutoSaveTime;
  QRadioButton* m_pcGet;
  QRadioButton* m_pcSend;
  QRadioButton* m_pcAsk;
  QRadioButton* m_pcDelayMs;
  QRadioButton* m_pcDelayM;
  QRadioButton* m_pcDelayFt;
};

// What the preferences command changes besides the preferences themselves.
struct SPreferencesTargets {
  CCore* pcCore = nullptr;
  // Where the preferences are written; empty: the system object's file name.
  std::wstring strPrefsFilename;
  CQtSoftwareUpdater* pcUpdater = nullptr;  // may be none
  QTimer* pcAutosaveTimer = nullptr;        // may be none; its timeout runs the autosave
  std::function<void()> fnRedrawAllOpenPanels;
};

// The Preferences command: shows the sheet over the main window with the
// system object's preferences (the update check box showing what the
// updater does) and, after Save, has the system object take and write them,
// sets the updater, restarts the autosave timer and redraws the open device
// panels as the changes need. Answers whether Save was pressed.
bool bShowPreferencesDialog(const SPreferencesTargets& sTargets);

// Stops the timer for 0 minutes, else (re)starts it repeating at that interval.
void vApplyAutosaveTime(QTimer& cTimer, ULONG32 ulMinutes);
