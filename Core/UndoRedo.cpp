#include "Core/UndoRedo.h"

#include "Core/Devices/Device.h"
#include "Core/Parameter.h"
#include "Core/SystemSnapshot.h"

CUndoRedoObject::CUndoRedoObject(unsigned long long ulType, CDevice* pcObject) : m_pcObject(pcObject), m_ulType(ulType) {}

CUndoRedoObject::CUndoRedoObject(unsigned long long ulType, CParam* pcParam) : m_ulType(ulType) {
  if (pcParam) m_cParams.push_back(pcParam);
}

CUndoRedoObject::CUndoRedoObject(unsigned long long ulType, unsigned long long ulData)
    : m_ulData(ulData), m_ulType(ulType) {}

CUndoRedoObject::CUndoRedoObject(unsigned long long ulType) : m_ulType(ulType) {}

CUndoRedoObject::~CUndoRedoObject() { vDeleteParams(); }

void CUndoRedoObject::vDeleteParams() {
  for (CParam* pc : m_cParams) delete pc;
  m_cParams.clear();
  delete m_pcSettings;
  m_pcSettings = nullptr;
}

void CUndoRedoObject::vClear() {
  if (m_ulType == UNDO_REDO_ADD_DEVICE && m_pcObject) {
    // The record held the last way back to a deleted device. It may have been
    // online once, so it is freed only after its link's completions have run.
    CDevice::vDestroy(m_pcObject);
  }
  m_pcObject = nullptr;
  m_ulData = 0;
  vDeleteParams();
}
