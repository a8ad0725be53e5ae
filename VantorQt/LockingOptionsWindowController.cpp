/*
 * Turns a lock-option mask into a grid of check boxes and back. Each family has a table of bit,
 * outlet name and caption; two of the tables are derived from the Karvo one by replacing rows. The
 * base constructor makes one box per row and ticks it from the mask, and okPressed builds a new
 * mask from the boxes. Cancel leaves the result as the constructor set it.
 * pcCreateLockingOptionsController picks the sheet for a family.
 */
#include "VantorQt/LockingOptionsWindowController.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "Core/FamilyDialogs.h"
#include "VantorQt/FamilyDialogSheet.h"

namespace {

// The Karvo layout; Brumo and Corvel rename or drop some of its rows.
const SLockOptionBox KARVO_BOXES[] = {
    {0, "disableEditInputGainsCheck", "Edit input gains and mutes"},
    {1, "disableViewInputGainsCheck", "View input gains"},
    {2, "disableEditInputEQCheck", "Edit input EQ"},
    {3, "disableViewInputEQCheck", "View input EQ"},
    {4, "disableEditInputDEQCheck", "Edit input dynamic EQ"},
    {5, "disableViewInputDEQCheck", "View input dynamic EQ"},
    {6, "disableEditInputDelayCheck", "Edit input delay"},
    {7, "disableViewInputDelayCheck", "View input delay"},
    {8, "disableEditInputCompCheck", "Edit input compressor"},
    {9, "disableViewInputCompCheck", "View input compressor"},
    {10, "disableEditMatrixCheck", "Edit matrix"},
    {11, "disableViewMatrixCheck", "View matrix"},
    {12, "disableEditOutputGainsCheck", "Edit output gains"},
    {13, "disableViewOutputGainsCheck", "View output gains"},
    {14, "disableEditOutputEQCheck", "Edit output EQ"},
    {15, "disableViewOutputEQCheck", "View output EQ"},
    {16, "disableEditOutputDEQCheck", "Edit output dynamic EQ"},
    {17, "disableViewOutputDEQCheck", "View output dynamic EQ"},
    {18, "disableEditOutputDelayCheck", "Edit output delay"},
    {19, "disableViewOutputDelayCheck", "View output delay"},
    {20, "disableEditOutputLimitersCheck", "Edit output limiters"},
    {21, "disableViewOutputLimitersCheck", "View output limiters"},
    {22, "disableViewInputPhaseCheck", "Change input polarity"},
    {23, "disableViewOutputPhaseCheck", "Change output polarity"},
    {24, "disableEditOutputMutesCheck", "Edit output mutes"},
    {25, "disableViewOutputMutesCheck", "View output mutes"},
    {26, "disablePresetStoreCheck", "Store presets"},
    {27, "disablePresetRecallCheck", "Recall presets"},
    {28, "disableRoutingWizardCheck", "Routing wizard"},
    {29, "disableSampleRateChangeCheck", "Change sample rate"},
    {30, "disableEditAESConfigCheck", "AES input set-up"},
    {31, "disableOpenSaveFilesCheck", "Open and save device files"},
};

// This family numbers its bits by itself: bit 4 is the network matrix here but input dynamic EQ in
// the Karvo table. A mask therefore means nothing without its family.
const SLockOptionBox TARVEX_BOXES[] = {
    {0, "disableEditOutputGainsCheck", "Edit output gains"},
    {1, "disableViewOutputGainsCheck", "View output gains"},
    {2, "disableEditOutputEQCheck", "Edit output EQ"},
    {3, "disableViewOutputEQCheck", "View output EQ"},
    {4, "disableEditNetworkMatrixCheck", "Edit network matrix"},
    {5, "disableViewNetworkMatrixCheck", "View network matrix"},
    {6, "disableEditOutputDelayCheck", "Edit output delay"},
    {7, "disableViewOutputDelayCheck", "View output delay"},
    {8, "disableEditOutputLimitersCheck", "Edit output limiters"},
    {9, "disableViewOutputLimitersCheck", "View output limiters"},
    {10, "disableViewOutputPhaseCheck", "Change output polarity"},
    {11, "disableEditOutputMutesCheck", "Edit output mutes"},
    {12, "disableViewOutputMutesCheck", "View output mutes"},
    {13, "disablePresetStoreCheck", "Store presets"},
    {14, "disablePresetRecallCheck", "Recall presets"},
    {15, "disableRoutingWizardCheck", "Routing wizard"},
    {16, "disableOpenSaveFilesCheck", "Open and save device files"},
};

// The Karvo rows with some replaced; bits whose replacement has no outlet
// have no box in that family.
std::vector<SLockOptionBox> cDerivedLayout(const SLockOptionBox* psReplacements, size_t ulCount) {
  // Rows keep the Karvo order, which also sets their place in the grid.
  std::vector<SLockOptionBox> c;
  for (const SLockOptionBox& s : KARVO_BOXES) {
    SLockOptionBox sBox = s;
    for (size_t i = 0; i < ulCount; ++i) {
      // Matching goes by bit number, not by position in the table. The search does not stop at a
      // match, so the last of two replacements for one bit would win.
      if (psReplacements[i].ulBit == s.ulBit) sBox = psReplacements[i];
    }
    // A row with a null outlet is dropped here, which also keeps null names away from the strcmp
    // in pcCheck.
    if (sBox.pchOutlet) c.push_back(sBox);
  }
  return c;
}

// Bits 16 and 17, output dynamic EQ for Karvo, stand for the input graphic EQ here, and bit 29 has
// no box: 31 boxes remain of 32.
const std::vector<SLockOptionBox>& cBrumoLayout() {
  static const SLockOptionBox REPLACEMENTS[] = {
      {16, "disableEditInputGEQCheck", "Edit input graphic EQ"},
      {17, "disableViewInputGEQCheck", "View input graphic EQ"},
      {29, nullptr, nullptr},
  };
  // Built on the first call and kept for the life of the program. The count must equal the number
  // of rows above: a smaller one would leave replacements out, a larger one would read past the
  // array.
  static const std::vector<SLockOptionBox> c = cDerivedLayout(REPLACEMENTS, 3);
  return c;
}

// Renames both matrix rows to the local matrix, reuses bits 16 and 17 for the network matrix and
// drops bits 29 and 30, which leaves 30 boxes.
const std::vector<SLockOptionBox>& cMorvaneLayout() {
  static const SLockOptionBox REPLACEMENTS[] = {
      {10, "disableEditLocalMatrixCheck", "Edit local matrix"},
      {11, "disableViewLocalMatrixCheck", "View local matrix"},
      {16, "disableEditNetworkMatrixCheck", "Edit network matrix"},
      {17, "disableViewNetworkMatrixCheck", "View network matrix"},
      {29, nullptr, nullptr},
      {30, nullptr, nullptr},
  };
  // The 6 counts the two null rows as well; without them bits 29 and 30 would keep their Karvo
  // boxes.
  static const std::vector<SLockOptionBox> c = cDerivedLayout(REPLACEMENTS, 6);
  return c;
}

}  // namespace

// The rows are copied, so psBoxes need only last for this call, though the strings they point to
// must outlive the sheet. The result starts as the mask handed in, which is what any end other
// than OK reports.
LockingOptionsWindowController::LockingOptionsWindowController(ULONG32 ulRestrictionFlags, const char* pchTitle,
                                                               const SLockOptionBox* psBoxes, size_t ulCount,
                                                               QWidget* pcParent)
    : QDialog(pcParent),
      m_ulRestrictionFlags(ulRestrictionFlags),
      m_ulResult(ulRestrictionFlags),
      m_cBoxes(psBoxes, psBoxes + ulCount) {
  setWindowTitle(pchTitle);
  auto* pcGrid = new QGridLayout;
  // Two columns: the first half of the boxes, then the second.
  const int iRows = static_cast<int>((ulCount + 1) / 2);
  // ulCount of 0 makes iRows 0, but the loop then never runs, so nothing is divided by it.
  for (size_t i = 0; i < ulCount; ++i) {
    auto* pcCheck = new QCheckBox(m_cBoxes[i].pchCaption, this);
    pcCheck->setObjectName(m_cBoxes[i].pchOutlet);
    // As when the window has loaded: a set bit shows its box ticked.
    pcCheck->setChecked((m_ulRestrictionFlags >> m_cBoxes[i].ulBit) & 1u);
    // Filled downwards, with the odd box in the first column: 31 boxes give 16 rows, so box 15
    // ends the first column and box 16 starts the second at row 0.
    pcGrid->addWidget(pcCheck, static_cast<int>(i) % iRows, static_cast<int>(i) / iRows);
    // Pushed in the order of m_cBoxes: the look-ups and okPressed pair the two vectors by index.
    m_cChecks.push_back(pcCheck);
  }
  QHBoxLayout* pcButtons = pcDialogButtonRow(this, "OK", [this] { okPressed(); }, [this] { cancelPressed(); });
  auto* pcLayout = new QVBoxLayout(this);
  pcLayout->addLayout(pcGrid);
  pcLayout->addLayout(pcButtons);
}

// Searches because a bit is not an index once rows have been dropped: in the Brumo layout bit 30
// sits at index 29.
QCheckBox* LockingOptionsWindowController::pcCheckForBit(ULONG32 ulBit) const {
  for (size_t i = 0; i < m_cBoxes.size(); ++i) {
    if (m_cBoxes[i].ulBit == ulBit) return m_cChecks[i];
  }
  return nullptr;
}

// Compares the text exactly, so pchOutlet must not be null. A name can exist in one family only:
// "disableEditMatrixCheck" finds a box in the Karvo sheet and gives null in the Morvane one.
QCheckBox* LockingOptionsWindowController::pcCheck(const char* pchOutlet) const {
  for (size_t i = 0; i < m_cBoxes.size(); ++i) {
    if (std::strcmp(m_cBoxes[i].pchOutlet, pchOutlet) == 0) return m_cChecks[i];
  }
  return nullptr;
}

// Starts from 0 rather than from the mask handed in, so a bit without a box comes back clear. A
// Brumo sheet opened with 0x20000001 and left unchanged answers 0x00000001, since bit 29 has no
// box there.
void LockingOptionsWindowController::okPressed() {
  ULONG32 ulMask = 0;
  for (size_t i = 0; i < m_cBoxes.size(); ++i) {
    // Only the on state sets a bit (a mixed state does not).
    if (m_cChecks[i]->checkState() == Qt::Checked) ulMask |= 1u << m_cBoxes[i].ulBit;
  }
  // This is the class's own setResult, which takes the whole mask; the 1 given to done goes to
  // QDialog's separate int result and only says that OK was pressed. The mask is stored first, so
  // it is ready when the run ends.
  setResult(ulMask);
  done(1);
}

// Leaves m_ulResult alone, so the caller gets the original mask. Escape arrives here too, through
// reject.
void LockingOptionsWindowController::cancelPressed() { done(0); }

// The sizeof division gives the row count only because the table is a true array in this file; it
// follows when rows are added.
KarvoLockingOptionsWindowController::KarvoLockingOptionsWindowController(ULONG32 ulRestrictionFlags, QWidget* pcParent)
    : LockingOptionsWindowController(ulRestrictionFlags, "Karvo Locking Options", KARVO_BOXES,
                                     sizeof KARVO_BOXES / sizeof KARVO_BOXES[0], pcParent) {}

// Both calls return the same static vector, so the pointer and the size belong together.
BrumoLockingOptionsWindowController::BrumoLockingOptionsWindowController(ULONG32 ulRestrictionFlags, QWidget* pcParent)
    : LockingOptionsWindowController(ulRestrictionFlags, "Brumo Locking Options", cBrumoLayout().data(),
                                     cBrumoLayout().size(), pcParent) {}

MorvaneLockingOptionsWindowController::MorvaneLockingOptionsWindowController(ULONG32 ulRestrictionFlags,
                                                                             QWidget* pcParent)
    : LockingOptionsWindowController(ulRestrictionFlags, "Morvane Locking Options", cMorvaneLayout().data(),
                                     cMorvaneLayout().size(), pcParent) {}

TarvexLockingOptionsWindowController::TarvexLockingOptionsWindowController(ULONG32 ulRestrictionFlags, QWidget* pcParent)
    : LockingOptionsWindowController(ulRestrictionFlags, "Tarvex Locking Options", TARVEX_BOXES,
                                     sizeof TARVEX_BOXES / sizeof TARVEX_BOXES[0], pcParent) {}

// The sheet is created with new: the parent deletes it if there is one, otherwise the caller must.
// The caller has to allow for null.
LockingOptionsWindowController* pcCreateLockingOptionsController(ULONG32 ulLockFamily, ULONG32 ulRestrictionFlags,
                                                                 QWidget* pcParent) {
  switch (ulLockFamily) {
    case LOCK_FAMILY_KARVO:
      return new KarvoLockingOptionsWindowController(ulRestrictionFlags, pcParent);
    case LOCK_FAMILY_BRUMO:
      return new BrumoLockingOptionsWindowController(ulRestrictionFlags, pcParent);
    case LOCK_FAMILY_CORVEL:
      // Corvel devices get the Morvane sheet, with its local and network matrix rows.
      return new MorvaneLockingOptionsWindowController(ulRestrictionFlags, pcParent);
    case LOCK_FAMILY_TARVEX:
      return new TarvexLockingOptionsWindowController(ulRestrictionFlags, pcParent);
    default:
      return nullptr;
  }
}
