#pragma once
// The Brumo family's copy-and-paste buffer, held by value in the system
// object (CCore::pcGetBrumoCopyData): the family's settings block
// (CBrumoProcObjs) and header (BrumoDeviceMemoryInfo). The Karvo family's
// "Paste Brumo Output Channel" reads its output objects.
#include "Core/Devices/Brumo/BrumoDeviceHelper.h"
#include "Core/Devices/DeviceCopyData.h"

enum : ULONG32 {
  BRUMO_COPY_DATA_DEVICE = 1,  // a whole device
  BRUMO_COPY_DATA_OP_CH = 2,   // an output channel (ulOutputChannel)
  BRUMO_COPY_DATA_IP_CH = 3    // an input channel (ulInputChannel)
};

class CBrumoDeviceCopyData : public TDeviceCopyData<CBrumoProcObjs, BrumoDeviceMemoryInfo> {};
