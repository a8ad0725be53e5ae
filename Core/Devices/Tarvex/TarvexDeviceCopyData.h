#pragma once
// The Tarvex family's copy-and-paste buffer, held by value in the system
// object (CCore::pcGetTarvexCopyData). The family puts its settings block
// (CTarvexProcObjs) and header (TarvexDeviceMemoryInfo) in place of the
// pending stand-ins; the layout and the empty state stay as they are.
#include "Core/Devices/DeviceCopyData.h"

enum : ULONG32 {
  TARVEX_COPY_DATA_DEVICE = 1,  // a whole device
  TARVEX_COPY_DATA_OP_CH = 2,   // an output channel (ulOutputChannel)
  TARVEX_COPY_DATA_IP_CH = 3    // an input channel (ulInputChannel)
};

class CTarvexDeviceCopyData : public TDeviceCopyData<SCopyProcObjsPending, SCopyMemoryInfoPending> {};
