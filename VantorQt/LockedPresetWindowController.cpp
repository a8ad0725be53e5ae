/*
 * Shows the lock bytes of one output as tick boxes and writes each click back into the caller's
 * SLockedPresetLocks. An output button moves m_ulCurrentChannelSelection and redraws everything
 * from the struct; a lock box goes the other way, through vApplyToGroup, into the bytes of the
 * selected output and those linked to it. Lock bits therefore change at the click, before Save,
 * and Cancel does not put them back. Only the result code and the password wait for closeModal.
 */
#include "VantorQt/LockedPresetWindowController.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/XPAssert.h"
#include "VantorQt/QtStrings.h"

// The struct is kept by pointer and read before the constructor returns, so it must be filled in
// beforehand.
LockedPresetWindowController::LockedPresetWindowController(SLockedPresetLocks* psLocks, QWidget* pcParent)
    : QDialog(pcParent), m_psLocks(psLocks), m_cQuestion(cWarningOver(this)) {
  XP_ASSERT(psLocks);
  setWindowTitle("Save Locked Preset");

  auto* pcChannels = new QGroupBox("Output", this);
  auto* pcChannelRow = new QHBoxLayout(pcChannels);
  // Buttons are made for the largest output count, so every entry of channelButtons is valid;
  // updateChannelSelectionButtons hides those the device lacks.
  for (int i = 0; i < static_cast<int>(LOCKED_PRESET_MAX_OUTPUTS); ++i) {
    auto* pc = new QPushButton(QString::number(i + 1), pcChannels);
    pc->setCheckable(true);
    pc->setProperty("tag", i);
    // The selection shows in the buttons' on state, which the updates set.
    connect(pc, &QPushButton::clicked, this, [this, i] { channelButtonPressed(i); });
    pcChannelRow->addWidget(pc);
    channelButtons[i] = pc;
  }

  auto* pcLocks = new QGroupBox("Lock", this);
  auto* pcLockGrid = new QGridLayout(pcLocks);
  // The lambda captures by reference but runs only inside this constructor. The inner one copies
  // pfn, because it is called long after fnCheck has returned.
  auto fnCheck = [&](const char* pchTitle, int iRow, int iColumn, void (LockedPresetWindowController::*pfn)()) {
    auto* pc = new QCheckBox(pchTitle, pcLocks);
    // clicked, unlike toggled, is not emitted by setChecked, so a redraw in updateCheckBoxes never
    // writes back into the lock bytes.
    connect(pc, &QCheckBox::clicked, this, [this, pfn] { (this->*pfn)(); });
    pcLockGrid->addWidget(pc, iRow, iColumn);
    return pc;
  };
  lockGainButton = fnCheck("Lock Gain", 0, 0, &LockedPresetWindowController::lockGainButtonPressed);
  lockMuteButton = fnCheck("Lock Mute", 1, 0, &LockedPresetWindowController::lockMuteButtonPressed);
  lockPhaseButton = fnCheck("Lock Polarity", 2, 0, &LockedPresetWindowController::lockPhaseButtonPressed);
  lockDelayButton = fnCheck("Lock Delay", 3, 0, &LockedPresetWindowController::lockDelayButtonPressed);
  lockHPFButton = fnCheck("Lock High-pass", 0, 1, &LockedPresetWindowController::lockHPFButtonPressed);
  lockLPFButton = fnCheck("Lock Low-pass", 1, 1, &LockedPresetWindowController::lockLPFButtonPressed);
  lockLimiterButton = fnCheck("Lock Limiter", 2, 1, &LockedPresetWindowController::lockLimiterButtonPressed);

  auto* pcPEQ = new QGroupBox("Lock PEQ band", this);
  auto* pcPEQGrid = new QGridLayout(pcPEQ);
  for (int k = 0; k < static_cast<int>(LOCKED_PRESET_MAX_PEQ_BANDS); ++k) {
    auto* pc = new QPushButton(QString::number(k + 1), pcPEQ);
    pc->setCheckable(true);
    pc->setProperty("tag", k);
    connect(pc, &QPushButton::clicked, this, [this, pc] { peqButtonPressed(pc); });
    // Eight bands to a row: k = 9, captioned 10, would go to row 1, column 1.
    pcPEQGrid->addWidget(pc, k / 8, k % 8);
    peqButtons[k] = pc;
  }

  passwordTextField = new QLineEdit(this);
  passwordTextField->setEchoMode(QLineEdit::Password);
  auto* pcPassword = new QHBoxLayout;
  pcPassword->addWidget(new QLabel("Password", this));
  pcPassword->addWidget(passwordTextField);

  QHBoxLayout* pcButtons = pcDialogButtonRow(this, "Save", [this] { savePressed(); }, [this] { cancelPressed(); });

  auto* pcLayout = new QVBoxLayout(this);
  pcLayout->addWidget(pcChannels);
  pcLayout->addWidget(pcLocks);
  pcLayout->addWidget(pcPEQ);
  pcLayout->addLayout(pcPassword);
  pcLayout->addLayout(pcButtons);

  // As when the window has loaded.
  m_ulCurrentChannelSelection = 0;
  // Both updates write through the button pointers, so they must follow the creation of every
  // button above.
  updateChannelSelectionButtons();
  updateCheckBoxes();
}

// Clamps the count from the struct, so that loops and tag checks bounded by it stay inside
// channelButtons.
ULONG32 LockedPresetWindowController::ulNumOutputs() const {
  return m_psLocks->ulNumOutputs < LOCKED_PRESET_MAX_OUTPUTS ? m_psLocks->ulNumOutputs : LOCKED_PRESET_MAX_OUTPUTS;
}

// Lights the selected output and those named in its link byte. With output 0 selected, a link byte
// of 0x05 lights buttons 1 and 3, and a link byte of 0 still lights button 1. Link bits of outputs
// beyond the count are ignored.
void LockedPresetWindowController::updateChannelSelectionButtons() {
  const UCHAR ucLinks = m_psLocks->aucOutputLinks[m_ulCurrentChannelSelection];
  for (ULONG32 i = 0; i < LOCKED_PRESET_MAX_OUTPUTS; ++i) {
    const bool bShown = i < ulNumOutputs();
    channelButtons[i]->setVisible(bShown);
    channelButtons[i]->setChecked(bShown && (((ucLinks >> i) & 1u) || i == m_ulCurrentChannelSelection));
  }
}

// Shows the bytes of the selected output alone; a linked output whose bytes differ is not
// reflected until it is selected itself.
void LockedPresetWindowController::updateCheckBoxes() {
  const SLockedPresetOutput& s = m_psLocks->asOutputs[m_ulCurrentChannelSelection];
  const ULONG32 ulBands = m_psLocks->ulNumPEQBands < LOCKED_PRESET_MAX_PEQ_BANDS ? m_psLocks->ulNumPEQBands
                                                                                 : LOCKED_PRESET_MAX_PEQ_BANDS;
  // Goes over the full array, not just ulBands, so that bands shown earlier would be hidden if the
  // count fell.
  for (ULONG32 k = 0; k < LOCKED_PRESET_MAX_PEQ_BANDS; ++k) {
    peqButtons[k]->setVisible(k < ulBands);
    peqButtons[k]->setChecked(s.aucPEQLocks[k] & LOCK_BYTE_WHOLE_OBJECT);
  }
  lockLimiterButton->setChecked(s.ucLimiterLock & LOCK_BYTE_WHOLE_OBJECT);
  lockDelayButton->setChecked(s.ucDelayLock & LOCK_BYTE_WHOLE_OBJECT);
  lockHPFButton->setChecked(s.ucHPFLock & LOCK_BYTE_WHOLE_OBJECT);
  lockLPFButton->setChecked(s.ucLPFLock & LOCK_BYTE_WHOLE_OBJECT);
  // A gain block locked whole shows its three parts locked.
  lockGainButton->setChecked(s.ucGainLock & (LOCK_BYTE_GAIN | LOCK_BYTE_WHOLE_OBJECT));
  lockMuteButton->setChecked(s.ucGainLock & (LOCK_BYTE_MUTE | LOCK_BYTE_WHOLE_OBJECT));
  lockPhaseButton->setChecked(s.ucGainLock & (LOCK_BYTE_POLARITY | LOCK_BYTE_WHOLE_OBJECT));
}

// A press on the output already selected must redraw too: Qt has just toggled that button off, and
// the update turns it on again.
void LockedPresetWindowController::channelButtonPressed(int iTag) {
  if (iTag < 0 || static_cast<ULONG32>(iTag) >= ulNumOutputs()) return;
  m_ulCurrentChannelSelection = static_cast<ULONG32>(iTag);
  updateChannelSelectionButtons();
  updateCheckBoxes();
}

// fnByte returns a reference into the struct, so the assignment below changes the caller's data
// directly. With output 0 selected, four outputs and a link byte of 0x05, outputs 0 and 2 are
// changed and 1 and 3 skipped.
template <class F>
void LockedPresetWindowController::vApplyToGroup(bool bOn, UCHAR ucBit, F fnByte) {
  const UCHAR ucLinks = m_psLocks->aucOutputLinks[m_ulCurrentChannelSelection];
  for (ULONG32 i = 0; i < ulNumOutputs(); ++i) {
    // The selected output always takes the lock, even when its link byte
    // lacks its own bit.
    if (!((ucLinks >> i) & 1u) && i != m_ulCurrentChannelSelection) continue;
    UCHAR& uc = fnByte(m_psLocks->asOutputs[i]);
    // Only ucBit changes: clearing 0x04 in 0x05 leaves 0x01. Gain, mute and polarity share one
    // byte and rely on this.
    uc = static_cast<UCHAR>(bOn ? uc | ucBit : uc & ~ucBit);
  }
}

// The button is checkable, so isChecked already gives the state after the click. The tag is the
// band index from 0, checked here because it indexes aucPEQLocks.
void LockedPresetWindowController::peqButtonPressed(QAbstractButton* pcSender) {
  const int iBand = pcSender->property("tag").toInt();
  if (iBand < 0 || iBand >= static_cast<int>(LOCKED_PRESET_MAX_PEQ_BANDS)) return;
  vApplyToGroup(pcSender->isChecked(), LOCK_BYTE_WHOLE_OBJECT,
                [iBand](SLockedPresetOutput& s) -> UCHAR& { return s.aucPEQLocks[iBand]; });
}

void LockedPresetWindowController::lockLimiterButtonPressed() {
  vApplyToGroup(lockLimiterButton->isChecked(), LOCK_BYTE_WHOLE_OBJECT,
                [](SLockedPresetOutput& s) -> UCHAR& { return s.ucLimiterLock; });
}

void LockedPresetWindowController::lockDelayButtonPressed() {
  vApplyToGroup(lockDelayButton->isChecked(), LOCK_BYTE_WHOLE_OBJECT,
                [](SLockedPresetOutput& s) -> UCHAR& { return s.ucDelayLock; });
}

// Polarity has no byte of its own: it is one bit of ucGainLock, beside those of gain and mute.
void LockedPresetWindowController::lockPhaseButtonPressed() {
  vApplyToGroup(lockPhaseButton->isChecked(), LOCK_BYTE_POLARITY,
                [](SLockedPresetOutput& s) -> UCHAR& { return s.ucGainLock; });
}

void LockedPresetWindowController::lockGainButtonPressed() {
  vApplyToGroup(lockGainButton->isChecked(), LOCK_BYTE_GAIN,
                [](SLockedPresetOutput& s) -> UCHAR& { return s.ucGainLock; });
}

// The warning comes only when the lock is switched on, and nothing is taken from the answer: the
// bit is set once the question returns.
void LockedPresetWindowController::lockMuteButtonPressed() {
  const bool bOn = lockMuteButton->isChecked();
  if (bOn) m_cQuestion("Disabling mutes may cause problems if presets are recalled with mutes on", 0);
  vApplyToGroup(bOn, LOCK_BYTE_MUTE, [](SLockedPresetOutput& s) -> UCHAR& { return s.ucGainLock; });
}

void LockedPresetWindowController::lockHPFButtonPressed() {
  vApplyToGroup(lockHPFButton->isChecked(), LOCK_BYTE_WHOLE_OBJECT,
                [](SLockedPresetOutput& s) -> UCHAR& { return s.ucHPFLock; });
}

void LockedPresetWindowController::lockLPFButtonPressed() {
  vApplyToGroup(lockLPFButton->isChecked(), LOCK_BYTE_WHOLE_OBJECT,
                [](SLockedPresetOutput& s) -> UCHAR& { return s.ucLPFLock; });
}

// With no password the sheet stays open and the locks chosen so far are kept.
void LockedPresetWindowController::savePressed() {
  if (passwordTextField->text().isEmpty()) {
    m_cQuestion("Must enter password to save a locked file", 0);
    return;
  }
  // Stored before closeModal, which keeps the password for result 1 and clears it for any other.
  m_strPassword = wstrFromQString(passwordTextField->text());
  closeModal(1);
}

// Save, Cancel and reject all end here. The result and the password are settled before done,
// because done ends a modal run and the caller may read both straight after.
void LockedPresetWindowController::closeModal(ULONG32 ulResult) {
  m_ulResult = ulResult;
  if (ulResult != 1) m_strPassword.clear();
  done(static_cast<int>(ulResult));
}
