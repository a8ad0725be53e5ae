#pragma once
// The Brumo family's copy-and-paste buffer, held by value in the system
// object (CCore::pcGetBrumoCopyData). The family puts its settings block
// (CBrumoProcObjs) and header (BrumoDeviceMemoryInfo) in place of the
// pending stand-ins; the layout and the empty state stay as they are.
#include "Core/Devices/DeviceCopyData.h"
#include "Core/ProcObjs/DelayObj.h"
#include "Core/ProcObjs/FilterObj.h"
#include "Core/ProcObjs/GainObj.h"
#include "Core/ProcObjs/LimiterObj.h"

enum : ULONG32 {
  BRUMO_COPY_DATA_DEVICE = 1,  // a whole device
  BRUMO_COPY_DATA_OP_CH = 2,   // an output channel (ulOutputChannel)
  BRUMO_COPY_DATA_IP_CH = 3    // an input channel (ulInputChannel)
};

// Until the Brumo settings block exists, the buffer holds the output objects
// that the Karvo family's "Paste Brumo Output Channel" reads (channels 0-3
// inputs, 4-11 outputs; per-output arrays by output 0-7). The block that
// replaces it keeps these member names.
struct SBrumoCopyProcObjsPending {
  CGainObj m_cGain[12];
  CDelayObj m_cDelay[12];
  CLimiterObj m_cLimiter[8];
  CFilterObj m_cOutputPEQ[8][16];
  CFilterObj m_cOutputHPF[8];
  CFilterObj m_cOutputLPF[8];
};

class CBrumoDeviceCopyData : public TDeviceCopyData<SBrumoCopyProcObjsPending, SCopyMemoryInfoPending> {};
