/*
 * Runs the device families' dialogs as nested modal loops: each entry point builds a controller on
 * the call's own frame, blocks until the dialog closes, then reads the result from it. Entry
 * points that take a device pointer answer a cancel value for null without showing anything. The
 * firmware sheet alone is also reached from outside its loop, through a pointer that is valid only
 * while that loop runs.
 */
#include "VantorQt/QtFamilyDialogs.h"

#include <QProgressBar>
#include <memory>

#include "VantorQt/FamilyDialogSheet.h"
#include "VantorQt/KarvoLoadFirmwareWindowController.h"
#include "VantorQt/LockedPresetWindowController.h"
#include "VantorQt/LockingOptionsWindowController.h"
#include "VantorQt/PinDialogWindowController.h"
#include "VantorQt/RoutingWizardWindowController.h"
#include "VantorQt/ScarnLinkingWindowController.h"
#include "VantorQt/TarvexLinkingWindowController.h"

// Unregisters itself only if it is still the registered object, so destroying an older instance
// does not remove one registered after it.
CQtFamilyDialogs::~CQtFamilyDialogs() {
  if (pcGetFamilyDialogs() == this) vSetFamilyDialogs(nullptr);
}

ULONG32 CQtFamilyDialogs::ulRunRoutingWizard(CRoutingWizardDevice* pcDevice) {
  if (!pcDevice) return 0;
  RoutingWizardWindowController cWizard(pcDevice);
  iRunWindowModal(&cWizard);
  return cWizard.result();
}

ULONG32 CQtFamilyDialogs::ulRunFirmwareUploadSheet(CDevice* pcDevice, const std::wstring& strPath) {
  if (!pcDevice) return 0;
  auto pcSheet = std::make_unique<KarvoLoadFirmwareWindowController>(pcDevice, strPath);
  pcSheet->progressBar->setRange(0, static_cast<int>(KarvoLoadFirmwareWindowController::PROGRESS_MAXIMUM));
  pcSheet->progressBar->setValue(0);
  {
    std::lock_guard<std::mutex> cLock(m_cFirmwareMutex);
    m_pcFirmwareSheet = pcSheet.get();
  }
  // The lock is not held across the loop; otherwise a progress report would block for as long as
  // the sheet is up.
  iRunWindowModal(pcSheet.get());
  {
    // Clearing under the lock waits for a report already using the sheet, and later ones find
    // null. This must come before pcSheet is destroyed at return.
    std::lock_guard<std::mutex> cLock(m_cFirmwareMutex);
    m_pcFirmwareSheet = nullptr;
  }
  return pcSheet->result();
}

ULONG32 CQtFamilyDialogs::ulUpdateFirmwareUploadProgress(ULONG32 ulProgress) {
  std::lock_guard<std::mutex> cLock(m_cFirmwareMutex);
  if (!m_pcFirmwareSheet) return 0;
  m_pcFirmwareSheet->updateProgressBar(ulProgress);
  return 1;
}

ULONG32 CQtFamilyDialogs::ulRunPinDialog(const SPinDialogSetup& sSetup, ULONG32* pulRestrictionFlags) {
  PinDialogWindowController cDialog(sSetup, pulRestrictionFlags);
  iRunWindowModal(&cDialog);
  return cDialog.result();
}

ULONG32 CQtFamilyDialogs::ulRunLockingOptions(ULONG32 ulLockFamily, ULONG32 ulRestrictionFlags) {
  std::unique_ptr<LockingOptionsWindowController> pc(pcCreateLockingOptionsController(ulLockFamily, ulRestrictionFlags));
  // With no controller for this lock family, the caller gets its flags back unchanged.
  if (!pc) return ulRestrictionFlags;
  iRunWindowModal(pc.get());
  return pc->result();
}

ULONG32 CQtFamilyDialogs::ulRunLockedPresetDialog(SLockedPresetLocks& sLocks, std::wstring& strPassword) {
  LockedPresetWindowController cDialog(&sLocks);
  iRunWindowModal(&cDialog);
  // The password is copied out whatever the result, so the caller must look at the answer before
  // using it.
  strPassword = cDialog.strGetPassword();
  return cDialog.result();
}

namespace {
template <class TSheet, class TDevice>
ULONG32 ulRunLinking(TDevice* pcDevice) {
  if (!pcDevice) return LINKING_SHEET_CANCEL;
  TSheet cSheet(pcDevice);
  // The sheet applies changed links itself before its run ends.
  CQtSheets::ulRunSheet(cSheet, ESheetParent::KeyWindow);
  return cSheet.result();
}
}  // namespace

ULONG32 CQtFamilyDialogs::ulRunLinkingSheet(CLinkingSheetDevice* pcDevice) {
  return ulRunLinking<ScarnLinkingWindowController>(pcDevice);
}

ULONG32 CQtFamilyDialogs::ulRunOutputLinkingSheet(COutputLinkingSheetDevice* pcDevice) {
  return ulRunLinking<TarvexLinkingWindowController>(pcDevice);
}
