#pragma once
// What a Brumo unit reports about one channel, as parameter values of the
// device: the whole-channel report (the reply to a channel's
// GET_DEVICE_INFO) and the single-object reports. The values come in the
// order the device applies them; thresholds are referred back to
// BRUMO_MAX_OUTPUT_LEVEL. Only the payload given is read.
#include <vector>

#include "Core/Devices/Brumo/BrumoDeviceHelper.h"
#include "Core/Parameter.h"

enum : ULONG32 {
  BRUMO_INPUT_REPORT_LENGTH = 464,
  BRUMO_OUTPUT_REPORT_LENGTH = 456,
  BRUMO_OBJECT_WHOLE_CHANNEL = 0xFFFFFFFF  // the object word of a whole-channel report
};

// Appends the values of a whole-channel report of ulChannel (inputs 0-3,
// outputs 4-11). False, appending nothing, for any other channel or a
// payload shorter than the channel's layout.
bool bDecodeBrumoChannelReport(ULONG32 ulDeviceID, ULONG32 ulChannel, const UCHAR* puc, ULONG32 ulLength,
                               std::vector<CParam>& cOut);

// Appends the values of a single-object report (object word 0 gain, 2
// delay, 3 filter, and on outputs 4 limiter). False, appending nothing, for
// another object, a filter index the channel does not have, or a payload
// shorter than the object's layout.
bool bDecodeBrumoObjectReport(ULONG32 ulDeviceID, ULONG32 ulChannel, ULONG32 ulObject, const UCHAR* puc,
                              ULONG32 ulLength, std::vector<CParam>& cOut);
