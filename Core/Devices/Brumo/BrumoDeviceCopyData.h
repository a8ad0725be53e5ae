#pragma once
// The Brumo family's copy-and-paste buffer, held by value in the system
// object (CCore::pcGetBrumoCopyData). The family puts its settings block
// (CBrumoProcObjs) and header (BrumoDeviceMemoryInfo) in place of the
// pending stand-ins; the layout and the empty state stay as they are.
#include "Core/Devices/DeviceCopyData.h"

enum : ULONG32 {
  BRUMO_COPY_DATA_DEVICE = 1,  // a whole device
  BRUMO_COPY_DATA_OP_CH = 2,   // an output channel (ulOutputChannel)
  BRUMO_COPY_DATA_IP_CH = 3    // an input channel (ulInputChannel)
};

class CBrumoDeviceCopyData : public TDeviceCopyData<SCopyProcObjsPending, SCopyMemoryInfoPending> {};
