#pragma once
// The Tarvex family's copy-and-paste buffer, held by value in the system
// object (CCore::pcGetTarvexCopyData): a settings block and its header. The
// family has outputs only: ulOutputChannel names the output copied last
// (0-15) and ulInputChannel is not read.
#include "Core/Devices/DeviceCopyData.h"
#include "Core/Devices/Tarvex/TarvexDeviceHelper.h"

enum : ULONG32 {
  TARVEX_COPY_DATA_DEVICE = 1,  // a whole device
  TARVEX_COPY_DATA_OP_CH = 2,   // an output channel (ulOutputChannel)
  TARVEX_COPY_DATA_IP_CH = 3    // an input channel (ulInputChannel)
};

class CTarvexDeviceCopyData : public TDeviceCopyData<CTarvexProcObjs, TarvexDeviceMemoryInfo> {};
