#pragma once
// The Karvo family's copy-and-paste buffer, held by value in the system
// object (CCore::pcGetKarvoCopyData). The family puts its settings block
// (CKarvoProcObjs) and header (KarvoDeviceMemoryInfo).
#include "Core/Devices/DeviceCopyData.h"
#include "Core/Devices/Trelis/KarvoDeviceHelper.h"

enum : ULONG32 {
  KARVO_COPY_DATA_DEVICE = 1,  // a whole device
  KARVO_COPY_DATA_OP_CH = 2,   // an output channel (ulOutputChannel)
  KARVO_COPY_DATA_IP_CH = 3    // an input channel (ulInputChannel)
};

class CKarvoDeviceCopyData : public TDeviceCopyData<CKarvoProcObjs, KarvoDeviceMemoryInfo> {};
