#pragma once
// The family dialogs on Qt: each runs window-modal over the active window.
// The firmware sheet that is up is kept so that the device's progress
// reports from the communications thread reach it; a report that finds no
// sheet answers 0.
#include <mutex>

#include "Core/FamilyDialogs.h"

class KarvoLoadFirmwareWindowController;

class CQtFamilyDialogs : public CFamilyDialogs {
 public:
  CQtFamilyDialogs() = default;
  ~CQtFamilyDialogs() override;
  CQtFamilyDialogs(const CQtFamilyDialogs&) = delete;
  CQtFamilyDialogs& operator=(const CQtFamilyDialogs&) = delete;

  ULONG32 ulRunRoutingWizard(CRoutingWizardDevice* pcDevice) override;
  ULONG32 ulRunFirmwareUploadSheet(CDevice* pcDevice, const std::wstring& strPath) override;
  ULONG32 ulUpdateFirmwareUploadProgress(ULONG32 ulProgress) override;
  ULONG32 ulRunPinDialog(const SPinDialogSetup& sSetup, ULONG32* pulRestrictionFlags) override;
  ULONG32 ulRunLockingOptions(ULONG32 ulLockFamily, ULONG32 ulRestrictionFlags) override;
  ULONG32 ulRunLockedPresetDialog(SLockedPresetLocks& sLocks, std::wstring& strPassword) override;
  ULONG32 ulRunLinkingSheet(CLinkingSheetDevice* pcDevice) override;
  ULONG32 ulRunOutputLinkingSheet(COutputLinkingSheetDevice* pcDevice) override;

 private:
  // Guards the current firmware sheet: the main thread sets and clears it
  // around the sheet's loop, the communications thread reports through it.
  std::mutex m_cFirmwareMutex;
  KarvoLoadFirmwareWindowController* m_pcFirmwareSheet = nullptr;
};
