// The lock of a processor: the PIN rule of opening the panel, the lock
// button's questions, and locking and unlocking the unit.
#include <string>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/Devices/DSPParams.h"
#include "Core/FamilyDialogs.h"
#include "Core/XPTrace.h"

void CDSPDevice::vWarn(const std::string& strText) { m_pcCore->bMessageBox(strText, 0); }

// Gives the user one attempt. A cancelled dialog returns false silently, a wrong PIN after a
// warning. ulCode may be the whole lock word, as the mode bits are masked out of the comparison.
// ulFlags is a by-value copy, so whatever the dialog writes there is dropped.
bool CDSPDevice::bAskPin(const char* pchPrompt, ULONG32 ulCode, ULONG32 ulFlags) {
  SPinDialogSetup s;
  s.strPrompt = pchPrompt;
  const ULONG32 ulAnswer = pcGetFamilyDialogs()->ulRunPinDialog(s, &ulFlags);
  // Must come before the masked comparison: the cancel value arrives in the same word as a PIN.
  if (ulAnswer == PIN_DIALOG_CANCELLED) return false;
  // Compared without an early exit: the time taken says nothing of the PIN.
  if (((ulAnswer ^ ulCode) & DSP_LOCK_PIN_MASK) != 0) {
    vWarn("Wrong PIN number");
    return false;
  }
  return true;
}

// Takes m_cMutex, which is not recursive, so a caller must not already hold it. A PIN of zero is
// the unlocked state, whatever the mode bits say.
bool CDSPDevice::bIsLocked() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  ULONG32 ulCode, ulFlags;
  vGetLock(ulCode, ulFlags);
  return (ulCode & DSP_LOCK_PIN_MASK) != 0;
}

bool CDSPDevice::bLockOptionInForce(ULONG32 ulBit) {
  ULONG32 ulCode, ulFlags;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vGetLock(ulCode, ulFlags);
  }
  // The range test comes first because shifting a 32-bit value by 32 or more is undefined; such a
  // bit answers false.
  return ulBit < 32 && bDSPLockOptionSet(ulCode, ulFlags, 1u << ulBit);
}

// ulLockCode carries the PIN and the mode bits in one word. Both requests and the local copy are
// made under one hold of the mutex, so a reader that takes it never sees the new code with the old
// flags.
void CDSPDevice::vLockDevice(ULONG32 ulLockCode, ULONG32 ulRestrictionFlags) {
  m_pcCore->vClearUndoRedo();
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_LOCK_CODE, &ulLockCode, 4, m_ulInternalTimeoutMs, false);
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_LOCK_FLAGS, &ulRestrictionFlags, 4, m_ulInternalTimeoutMs, false);
    vSetLock(ulLockCode, ulRestrictionFlags);
    vXPTrace("%s::vLockDevice lock flags = %x\n", sLockLayout().pchClassName, static_cast<unsigned>(ulRestrictionFlags));
  }
  // Done with the mutex released, so panel code may call methods such as bIsLocked that take it.
  if (CBaseControlPanel* pcPanel = pcGetControlPanel()) {
    vPanelLockChanged();
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(pcPanel));
  }
  m_pcCore->vSendUIMessage(CORE_MSG_REDRAW_TOOLBAR);
}

void CDSPDevice::vUnlockDevice() {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    ULONG32 ulCode, ulFlags;
    vGetLock(ulCode, ulFlags);
    // Only the PIN is cleared. The mode bits and flags stay, so the next run of vRunLockFlow
    // offers the earlier choices already ticked; the flags are unchanged and need no request.
    ulCode &= ~DSP_LOCK_PIN_MASK;
    vSetLock(ulCode, ulFlags);
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_LOCK_CODE, &ulCode, 4, m_ulInternalTimeoutMs, false);
  }
  if (CBaseControlPanel* pcPanel = pcGetControlPanel()) {
    vPanelLockChanged();
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(pcPanel));
  }
}

// Works on a copy of the lock words, so the mutex is not held while a dialog waits for the user.
// The link group test lies on the locking path only: a unit that is already locked can still be
// unlocked.
void CDSPDevice::vRunLockFlow() {
  ULONG32 ulCode, ulFlags;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vGetLock(ulCode, ulFlags);
  }
  CFamilyDialogs* pcDialogs = pcGetFamilyDialogs();
  if ((ulCode & DSP_LOCK_PIN_MASK) != 0) {
    if (bAskPin("Enter PIN to unlock device", ulCode, ulFlags)) vUnlockDevice();
    return;
  }
  if (m_pcCore->bIsDeviceLinked(this)) {
    vWarn("Cannot lock devices in link groups");
    return;
  }
  const SDSPLockLayout sLayout = sLockLayout();
  SPinDialogSetup s;
  s.strPrompt = "Enter PIN to lock device";
  s.bShowFrontPanelRecall = sLayout.bOffersFrontPanelRecall;
  s.bShowRestrictedControlPanel = true;
  s.bFrontPanelRecallChecked = (ulCode & DSP_LOCK_FRONT_PANEL_RECALL) != 0;
  s.bRestrictedControlPanelChecked = (ulCode & DSP_LOCK_RESTRICTED_PANEL) != 0;
  s.ulLockFamily = sLayout.ulLockFamily;
  ULONG32 ulNewFlags = ulFlags;
  ULONG32 ulFirst = pcDialogs->ulRunPinDialog(s, &ulNewFlags);
  if (ulFirst == PIN_DIALOG_CANCELLED) return;
  // A zero PIN would be stored as the unlocked state.
  if ((ulFirst & DSP_LOCK_PIN_MASK) == 0) {
    vWarn("Cannot lock device with a PIN of 0000");
    return;
  }
  // Only the boxes shown give mode bits.
  ULONG32 ulMode = ulFirst & DSP_LOCK_RESTRICTED_PANEL;
  if (s.bShowFrontPanelRecall) ulMode |= ulFirst & DSP_LOCK_FRONT_PANEL_RECALL;
  ulFirst = (ulFirst & DSP_LOCK_PIN_MASK) | ulMode;
  SPinDialogSetup sConfirm;
  sConfirm.strPrompt = "Confirm PIN to lock device";
  // The confirmation gets its own copy of the flags, so the options sent are those chosen in the
  // first dialog.
  ULONG32 ulConfirmFlags = ulNewFlags;
  const ULONG32 ulSecond = pcDialogs->ulRunPinDialog(sConfirm, &ulConfirmFlags);
  if (ulSecond == PIN_DIALOG_CANCELLED) return;
  if ((ulSecond & DSP_LOCK_PIN_MASK) != (ulFirst & DSP_LOCK_PIN_MASK)) {
    vWarn("Confirmation PIN does not match");
    return;
  }
  vLockDevice(ulFirst, ulNewFlags);
}

void CDSPDevice::vOpenControlPanel() {
  ULONG32 ulCode, ulFlags;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vGetLock(ulCode, ulFlags);
  }
  // With the restricted mode bit set, a locked unit's panel opens without a PIN.
  if ((ulCode & DSP_LOCK_PIN_MASK) != 0 && !(ulCode & DSP_LOCK_RESTRICTED_PANEL) &&
      !bAskPin("Enter PIN to open control panel", ulCode, 0))
    return;
  if (CBaseControlPanel* pcPanel = pcGetControlPanel()) m_pcCore->vShowControlPanel(pcPanel);
}
