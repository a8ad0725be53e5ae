#pragma once
// One undoable step: what must be done to take an edit back. The system
// object keeps these on its undo and redo stacks; carrying one out gives its
// inverse, which goes on the other stack.
#include <vector>

#include "Core/XPTypes.h"

class CDevice;
class CDeviceSnapshotData;
class CParam;

enum : ULONG32 {
  UNDO_REDO_ADD_DEVICE = 0,      // a deleted device, owned by the record
  UNDO_REDO_DELETE_DEVICE = 1,   // an added device, which belongs to the system
  UNDO_REDO_SET_PARAMETERS = 2,  // owned CParams with the values before the change
  UNDO_REDO_SHOW_PANEL = 3,
  UNDO_REDO_CLOSE_PANEL = 4,
  UNDO_REDO_DEVICE_SETTINGS = 5  // m_ulData the device id, m_pcSettings its settings before the change
};

class CUndoRedoObject {
 public:
  CUndoRedoObject(unsigned long long ulType, CDevice* pcObject);
  // Takes over a heap CParam as the first entry.
  CUndoRedoObject(unsigned long long ulType, CParam* pcParam);
  CUndoRedoObject(unsigned long long ulType, unsigned long long ulData);
  explicit CUndoRedoObject(unsigned long long ulType);
  // Frees the parameters, never the device.
  virtual ~CUndoRedoObject();
  CUndoRedoObject(const CUndoRedoObject&) = delete;
  CUndoRedoObject& operator=(const CUndoRedoObject&) = delete;

  // For a record discarded without being carried out: frees an owned
  // (deleted) device, the value and the parameters.
  void vClear();

  // Adds an owned heap CParam.
  void vAddParam(CParam* pcParam) { m_cParams.push_back(pcParam); }

  CDevice* m_pcObject = nullptr;
  unsigned long long m_ulData = 0;
  std::vector<CParam*> m_cParams;  // owned
  CDeviceSnapshotData* m_pcSettings = nullptr;  // owned
  unsigned long long m_ulType;

 private:
  void vDeleteParams();
};
