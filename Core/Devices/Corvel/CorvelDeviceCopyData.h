#pragma once
// The Corvel family's copy-and-paste buffer, held by value in the system
// object (CCore::pcGetCorvelCopyData): a settings block and its header.
#include "Core/Devices/Corvel/CorvelDeviceHelper.h"
#include "Core/Devices/DeviceCopyData.h"

enum : ULONG32 {
  CORVEL_COPY_DATA_DEVICE = 1,  // a whole device
  CORVEL_COPY_DATA_OP_CH = 2,   // an output channel (ulOutputChannel)
  CORVEL_COPY_DATA_IP_CH = 3    // an input channel (ulInputChannel)
};

class CCorvelDeviceCopyData : public TDeviceCopyData<CCorvelProcObjs, CorvelDeviceMemoryInfo> {};
