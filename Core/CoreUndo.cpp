// Undo and redo: two stacks of records, the newest at the back.
#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/SystemSnapshot.h"
#include "Core/UndoRedo.h"
#include "Core/XPAssert.h"
#include "Core/XPRect.h"

#include <cstring>
#include <memory>

namespace {
void vDiscard(CUndoRedoObject* pcUndo) {
  pcUndo->vClear();
  delete pcUndo;
}

// Carries out up to ulSteps records from the back of cFrom; each one's
// inverse goes onto cTo.
template <class FnDo>
void vReplaySteps(std::vector<CUndoRedoObject*>& cFrom, std::vector<CUndoRedoObject*>& cTo, ULONG32 ulSteps,
                  FnDo fnDo) {
  for (ULONG32 i = 0; i < ulSteps && !cFrom.empty(); ++i) {
    // Off the stack before it is carried out, so nothing it sets off can
    // reach it there.
    CUndoRedoObject* pc = cFrom.back();
    cFrom.pop_back();
    CUndoRedoObject* pcInverse = fnDo(pc);
    delete pc;
    cTo.push_back(pcInverse);
  }
}
}  // namespace

void CCore::vAddUndoObject(CUndoRedoObject* pcUndo) {
  if (!pcUndo) return;
  // Whatever an undo or redo sets off must not make history of its own.
  if (m_bUndoing || m_bRedoing) {
    vDiscard(pcUndo);
    return;
  }
  m_cUndoStack.push_back(pcUndo);
  std::vector<CUndoRedoObject*> cRedo;
  cRedo.swap(m_cRedoStack);
  for (CUndoRedoObject* pc : cRedo) vDiscard(pc);
  vPostUIMessage(CORE_MSG_REDRAW_TOOLBAR);
}

namespace {
bool bSameSettings(const CDeviceSnapshotData* pcA, const CDeviceSnapshotData* pcB) {
  if (!pcA || !pcB) return pcA == pcB;
  return pcA->lGetLength() == pcB->lGetLength() &&
         (pcA->lGetLength() == 0 || std::memcmp(pcA->pucGetData(), pcB->pucGetData(), pcA->lGetLength()) == 0);
}
}  // namespace

void CCore::vChangeDeviceSettings(CDevice* pcDevice, const std::function<void()>& fnChange) {
  std::unique_ptr<CDeviceSnapshotData> pcBefore(pcDevice->pcCreateSnapshotData());
  fnChange();
  std::unique_ptr<CDeviceSnapshotData> pcAfter(pcDevice->pcCreateSnapshotData());
  if (bSameSettings(pcBefore.get(), pcAfter.get())) return;
  m_bModified = true;
  if (!pcBefore) return;  // a family without a settings record: no way back
  auto* pcUndo = new CUndoRedoObject(static_cast<unsigned long long>(UNDO_REDO_DEVICE_SETTINGS),
                                     static_cast<unsigned long long>(pcDevice->ulGetDeviceID()));
  pcUndo->m_pcSettings = pcBefore.release();
  vAddUndoObject(pcUndo);
}

void CCore::vUndo(ULONG32 ulSteps) {
  m_bUndoing = true;
  vReplaySteps(m_cUndoStack, m_cRedoStack, ulSteps, [this](CUndoRedoObject* pc) { return pcDoUndoRedoAction(pc); });
  m_bUndoing = false;
  vPostThree(CORE_MSG_REDRAW_RACK, CORE_MSG_UPDATE_SYSMON_METERS, CORE_MSG_REDRAW_TOOLBAR);
}

void CCore::vRedo(ULONG32 ulSteps) {
  m_bRedoing = true;
  vReplaySteps(m_cRedoStack, m_cUndoStack, ulSteps, [this](CUndoRedoObject* pc) { return pcDoUndoRedoAction(pc); });
  m_bRedoing = false;
  vPostThree(CORE_MSG_REDRAW_RACK, CORE_MSG_UPDATE_SYSMON_METERS, CORE_MSG_REDRAW_TOOLBAR);
}

bool CCore::bCanUndo() const {
  if (m_cUndoStack.empty()) return false;
  // Online, the addition of a device cannot be taken back.
  return !(m_bOnline && m_cUndoStack.back()->m_ulType == UNDO_REDO_DELETE_DEVICE);
}

void CCore::vClearUndoRedo() {
  std::vector<CUndoRedoObject*> cUndo, cRedo;
  cUndo.swap(m_cUndoStack);
  cRedo.swap(m_cRedoStack);
  for (CUndoRedoObject* pc : cUndo) vDiscard(pc);
  for (CUndoRedoObject* pc : cRedo) vDiscard(pc);
}

void CCore::vSetMaxUndoLevels(ULONG32 ulLevels) {
  m_ulMaxUndoLevels = ulLevels;
  for (std::vector<CUndoRedoObject*>* pcStack : {&m_cUndoStack, &m_cRedoStack}) {
    while (pcStack->size() > ulLevels) {
      vDiscard(pcStack->front());
      pcStack->erase(pcStack->begin());
    }
  }
}

CUndoRedoObject* CCore::pcDoUndoRedoAction(CUndoRedoObject* pcUndo) {
  CUndoRedoObject* pcInverse = nullptr;
  switch (pcUndo->m_ulType) {
    case UNDO_REDO_ADD_DEVICE:
      vAddDevice(pcUndo->m_pcObject, m_ulOnlineSyncMode, false);
      pcInverse = new CUndoRedoObject(UNDO_REDO_DELETE_DEVICE, pcUndo->m_pcObject);
      break;
    case UNDO_REDO_DELETE_DEVICE:
      vDeleteDevice(pcUndo->m_pcObject->ulGetDeviceID(), false);
      pcInverse = new CUndoRedoObject(UNDO_REDO_ADD_DEVICE, pcUndo->m_pcObject);
      break;
    case UNDO_REDO_SET_PARAMETERS: {
      pcInverse = new CUndoRedoObject(static_cast<unsigned long long>(UNDO_REDO_SET_PARAMETERS));
      for (CParam* pcParam : pcUndo->m_cParams) {
        const ULONG32 ulDevice = pcParam->pcGetParamRef()->ulGetDeviceID();
        // A value of a device that has left the system by other means is
        // dropped rather than written into nothing.
        if (ulDevice != CORE_DEVICE_ID && !pcFindDevice(ulDevice)) continue;
        pcInverse->vAddParam(new CParam(cGetParameter(*pcParam->pcGetParamRef())));
        std::vector<CXPRect> cRects;
        vSetParameter(pcParam, cRects, nullptr, true, false, true);
      }
      pcUndo->vClear();
      break;
    }
    case UNDO_REDO_DEVICE_SETTINGS: {
      pcInverse = new CUndoRedoObject(static_cast<unsigned long long>(UNDO_REDO_DEVICE_SETTINGS), pcUndo->m_ulData);
      CDevice* pcDevice = pcFindDevice(static_cast<ULONG32>(pcUndo->m_ulData));
      if (pcDevice) {
        pcInverse->m_pcSettings = pcDevice->pcCreateSnapshotData();
        pcDevice->vRecallSnapshot(pcUndo->m_pcSettings);
        m_bModified = true;
      } else {
        // The device left by other means: the step keeps its place, doing nothing.
        std::swap(pcInverse->m_pcSettings, pcUndo->m_pcSettings);
      }
      break;
    }
    case UNDO_REDO_SHOW_PANEL:
      vSendUIMessage(CORE_MSG_REOPEN_CONTROL_PANEL, static_cast<uintptr_t>(pcUndo->m_ulData));
      pcInverse = new CUndoRedoObject(UNDO_REDO_CLOSE_PANEL, pcUndo->m_ulData);
      break;
    case UNDO_REDO_CLOSE_PANEL:
      vSendUIMessage(CORE_MSG_CLOSE_PROC_OBJ_CONTROL_PANEL, static_cast<uintptr_t>(pcUndo->m_ulData));
      pcInverse = new CUndoRedoObject(UNDO_REDO_SHOW_PANEL, pcUndo->m_ulData);
      break;
    default:
      XP_ASSERT(false);
  }
  vPostUIMessage(CORE_MSG_REDRAW_TOOLBAR);
  return pcInverse;
}
