/*
 * Shows the application preferences in a modal sheet and applies what changed to the running
 * program. bShowPreferencesDialog hands the dialog a copy of the core's preferences and, once Save
 * has closed the sheet, stores the edited copy through the core, then brings the updater, the
 * autosave timer and the open panels into line. The dialog edits only its own copy: windowDidLoad
 * moves the values into the controls and savePressed moves them back, so both must use the same
 * encodings. Apart from the core, the targets are optional.
 */
#include "VantorQt/ApplicationPrefsDialogWindowController.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Core/Core.h"
#include "Core/XPAssert.h"
#include "VantorQt/QtSoftwareUpdater.h"

namespace {

// The buttons become children of the box through its layout, while the QButtonGroup that makes
// them exclusive belongs to pcOwner and lives as long as that widget. The returned box has no
// parent until the caller adds it to a layout.
QGroupBox* pcRadioGroup(const QString& strTitle, std::initializer_list<QRadioButton*> cButtons, QWidget* pcOwner) {
  QGroupBox* pcBox = new QGroupBox(strTitle);
  QVBoxLayout* pcLayout = new QVBoxLayout(pcBox);
  QButtonGroup* pcGroup = new QButtonGroup(pcOwner);
  for (QRadioButton* pc : cButtons) {
    pcGroup->addButton(pc);
    pcLayout->addWidget(pc);
  }
  return pcBox;
}

}  // namespace

ApplicationPrefsDialogWindowController::ApplicationPrefsDialogWindowController(const CAppPreferences& cAppPrefs)
    : m_cAppPrefs(cAppPrefs) {  // the window position is carried through unchanged
  QVBoxLayout* pcLayout = pcLayOut(QStringLiteral("Preferences"));

  m_pcLoadLastFile = new QCheckBox(QStringLiteral("Open the last file at start-up"));
  m_pcAutoSave = new QCheckBox(QStringLiteral("Save automatically every"));
  m_pcAutoSaveTime = new QComboBox;
  // These entries must keep the order of AUTOSAVE_MINUTES, because windowDidLoad and savePressed
  // use one index for both.
  m_pcAutoSaveTime->addItems({QStringLiteral("1 minute"), QStringLiteral("2 minutes"), QStringLiteral("5 minutes"),
                              QStringLiteral("10 minutes"), QStringLiteral("20 minutes")});
  m_pcCheckForUpdates = new QCheckBox(CQtSoftwareUpdater::bHasUpdateSource()
                                          ? QStringLiteral("Check for updates automatically")
                                          : QStringLiteral("Check for updates automatically (no update source is "
                                                           "configured in this build)"));
  m_pcQAsBandwidth = new QCheckBox(QStringLiteral("Show Q as bandwidth"));
  m_pcTextBoxAsFader = new QCheckBox(QStringLiteral("Text boxes work as faders"));
  m_pcGet = new QRadioButton(QStringLiteral("Get the settings from the devices"));
  m_pcSend = new QRadioButton(QStringLiteral("Send the system's settings to the devices"));
  m_pcAsk = new QRadioButton(QStringLiteral("Ask each time"));
  m_pcDelayMs = new QRadioButton(QStringLiteral("Milliseconds"));
  m_pcDelayM = new QRadioButton(QStringLiteral("Metres"));
  m_pcDelayFt = new QRadioButton(QStringLiteral("Feet"));

  pcLayout->addWidget(m_pcLoadLastFile);
  QHBoxLayout* pcAutosave = new QHBoxLayout;
  pcAutosave->addWidget(m_pcAutoSave);
  pcAutosave->addWidget(m_pcAutoSaveTime);
  pcAutosave->addStretch();
  pcLayout->addLayout(pcAutosave);
  pcLayout->addWidget(m_pcCheckForUpdates);
  pcLayout->addWidget(m_pcQAsBandwidth);
  pcLayout->addWidget(m_pcTextBoxAsFader);
  pcLayout->addWidget(pcRadioGroup(QStringLiteral("When going online"), {m_pcGet, m_pcSend, m_pcAsk}, window()));
  pcLayout->addWidget(pcRadioGroup(QStringLiteral("Show delays in"), {m_pcDelayMs, m_pcDelayM, m_pcDelayFt}, window()));

  pcAddButtons(pcLayout, QStringLiteral("Save"), [this] { savePressed(); }, [this] { cancelPressed(); });

  connect(m_pcAutoSave, &QCheckBox::toggled, this, [this] { autosavePressed(); });
  windowDidLoad();
}

void ApplicationPrefsDialogWindowController::windowDidLoad() {
  m_pcAutoSaveTime->setEditable(false);
  // Only 1 ticks the box; any other stored value shows as off and is saved as 0.
  m_pcLoadLastFile->setChecked(m_cAppPrefs.m_ulLoadLastFileOnStartup == 1);
  m_pcAutoSave->setChecked(m_cAppPrefs.m_ulAutosaveTime != 0);
  int iPosition = 0;  // any value not in the table shows the first entry
  for (int i = 0; i < 5; ++i)
    if (AUTOSAVE_MINUTES[i] == m_cAppPrefs.m_ulAutosaveTime) iPosition = i;
  m_pcAutoSaveTime->setCurrentIndex(iPosition);
  // Needed besides autosavePressed: toggled fires only on a change, so loading "off" into a box
  // that starts unticked would leave the list enabled.
  m_pcAutoSaveTime->setEnabled(m_pcAutoSave->isChecked());
  m_pcCheckForUpdates->setChecked(m_cAppPrefs.m_ulCheckForUpdates == 1);
  m_pcQAsBandwidth->setChecked(m_cAppPrefs.m_bDisplayQasBandwidth);
  m_pcTextBoxAsFader->setChecked(m_cAppPrefs.m_bTextBoxesWorkAsFaders);
  // 0 selects Get, 1 Send and any other value Ask, which savePressed writes back as 2. The delay
  // units below work the same way, with feet as the fallback.
  const ULONG32 ulOnline = m_cAppPrefs.m_ulGoOnlineDefault;
  (ulOnline == 0 ? m_pcGet : ulOnline == 1 ? m_pcSend : m_pcAsk)->setChecked(true);
  const ULONG32 ulDelay = m_cAppPrefs.m_ulDelayUnits;
  (ulDelay == 0 ? m_pcDelayMs : ulDelay == 1 ? m_pcDelayM : m_pcDelayFt)->setChecked(true);
}

void ApplicationPrefsDialogWindowController::autosavePressed() {
  m_pcAutoSaveTime->setEnabled(m_pcAutoSave->isChecked());
}

void ApplicationPrefsDialogWindowController::savePressed() {
  m_cAppPrefs.m_ulLoadLastFileOnStartup = m_pcLoadLastFile->isChecked() ? 1 : 0;
  if (m_pcAutoSave->isChecked()) {
    const int iPosition = m_pcAutoSaveTime->currentIndex();
    XP_ASSERT(iPosition >= 0 && iPosition < 5);
    m_cAppPrefs.m_ulAutosaveTime = AUTOSAVE_MINUTES[iPosition];
  } else {
    // Zero stands for "off", so the chosen interval is not kept once autosave is switched off.
    m_cAppPrefs.m_ulAutosaveTime = 0;
  }
  m_cAppPrefs.m_ulCheckForUpdates = m_pcCheckForUpdates->isChecked() ? 1 : 0;
  m_cAppPrefs.m_bDisplayQasBandwidth = m_pcQAsBandwidth->isChecked();
  m_cAppPrefs.m_bTextBoxesWorkAsFaders = m_pcTextBoxAsFader->isChecked();
  m_cAppPrefs.m_ulGoOnlineDefault = m_pcGet->isChecked() ? 0 : m_pcSend->isChecked() ? 1 : 2;
  m_cAppPrefs.m_ulDelayUnits = m_pcDelayMs->isChecked() ? 0 : m_pcDelayM->isChecked() ? 1 : 2;
  // 1 is the result that bShowPreferencesDialog takes as Save; the copy must be complete before
  // this call.
  closeModal(1);
}

// Stopping first lets 0 minutes simply leave the timer off. Otherwise it repeats: 5 minutes gives
// 5 * 60 * 1000 = 300000 ms. The product must fit an int, which allows up to 35791 minutes.
void vApplyAutosaveTime(QTimer& cTimer, ULONG32 ulMinutes) {
  cTimer.stop();
  if (ulMinutes == 0) return;
  cTimer.setSingleShot(false);
  cTimer.start(static_cast<int>(ulMinutes * 60 * 1000));
}

bool bShowPreferencesDialog(const SPreferencesTargets& sTargets) {
  CCore* pcCore = sTargets.pcCore;
  if (!pcCore) return false;
  const bool bWasChecking = sTargets.pcUpdater && sTargets.pcUpdater->bAutomaticallyChecksForUpdates();
  const CAppPreferences cBefore = pcCore->cGetAppPrefs();
  CAppPreferences cShown = cBefore;
  // The box shows the updater's current state rather than the stored preference, as the two can
  // differ.
  if (sTargets.pcUpdater) cShown.m_ulCheckForUpdates = bWasChecking ? 1 : 0;

  ApplicationPrefsDialogWindowController cDialog(cShown);
  // Any result but 1 leaves the preferences, updater and timer untouched.
  if (CQtSheets::ulRunSheet(cDialog, ESheetParent::MainWindow) != 1) return false;

  const CAppPreferences cAfter = cDialog.cGetAppPrefs();
  const std::wstring strPath =
      sTargets.strPrefsFilename.empty() ? pcCore->strGetAppPrefsFilename() : sTargets.strPrefsFilename;
  pcCore->bSetAppPrefs(cAfter, strPath);

  if (sTargets.pcUpdater) {
    const bool bChecking = cAfter.m_ulCheckForUpdates != 0;
    sTargets.pcUpdater->vSetAutomaticallyChecksForUpdates(bChecking);
    // Only switching from off to on starts a check at once; saving with it already on does not.
    if (bChecking && !bWasChecking) sTargets.pcUpdater->vCheckForUpdatesInBackground();
  }
  // Restarting the timer begins its interval afresh, so saving other settings leaves the running
  // countdown alone.
  if (sTargets.pcAutosaveTimer && cAfter.m_ulAutosaveTime != cBefore.m_ulAutosaveTime)
    vApplyAutosaveTime(*sTargets.pcAutosaveTimer, cAfter.m_ulAutosaveTime);
  // Only these two settings cause a redraw here; a change to the text box setting alone does not.
  if ((cAfter.m_bDisplayQasBandwidth != cBefore.m_bDisplayQasBandwidth ||
       cAfter.m_ulDelayUnits != cBefore.m_ulDelayUnits) &&
      sTargets.fnRedrawAllOpenPanels)
    sTargets.fnRedrawAllOpenPanels();
  return true;
}
