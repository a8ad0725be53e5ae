#pragma once
// The layout every family's copy-and-paste buffer shares: what it holds, the
// channels copied last, the family's settings block and its settings header.
// The system object keeps one buffer per family for the whole program; a copy
// in one family empties the others by setting their state to 0.
#include "Core/XPTypes.h"

enum : ULONG32 {
  DEVICE_COPY_DATA_EMPTY = 0,
  DEVICE_COPY_DATA_SAMPLE_RATE = 96000  // the header's sample rate in an empty buffer
};

// A family's header type needs a ulSampleRate word; its settings block is
// built at its processing objects' construction defaults.
template <class TProcObjs, class TMemoryInfo>
class TDeviceCopyData {
 public:
  TDeviceCopyData() { sMemoryInfo.ulSampleRate = DEVICE_COPY_DATA_SAMPLE_RATE; }

  ULONG32 ulCurrentState = DEVICE_COPY_DATA_EMPTY;  // what is held (the family's codes)
  ULONG32 ulOutputChannel = 0;                       // channel number of the output copied last
  ULONG32 ulInputChannel = 0;                        // channel number of the input copied last
  TProcObjs cProcObjs;
  TMemoryInfo sMemoryInfo;
};
