#pragma once
// What a Corvel unit reports about one channel, as parameter values of the
// device: the whole-channel report (the reply to a channel's
// GET_DEVICE_INFO) and the single-object frames it sends back for the edits
// it receives. Channels 0-7 are inputs and 8-15 outputs on every type. The
// values come in the order the device applies them; thresholds are referred
// back to their reference levels. Only the payload given is read.
#include <vector>

#include "Core/Devices/Corvel/CorvelDeviceHelper.h"
#include "Core/Parameter.h"

enum : ULONG32 {
  CORVEL_INPUT_REPORT_SIZE = 304,
  CORVEL_OUTPUT_REPORT_SIZE = 520
};

// Appends the values of a whole-channel report of ulChannel. False,
// appending nothing, for a channel above 15 or a payload shorter than the
// channel's layout.
bool bDecodeCorvelChannelReport(ULONG32 ulDeviceID, ULONG32 ulChannel, const UCHAR* puc, ULONG32 ulLength,
                                LONG32 lLimiterReference, std::vector<CParam>& cOut);

// Appends the values of a single-object frame (object word 0 gain, 2 delay,
// 3 filter, and on outputs 4 limiter). False, appending nothing, for
// another object, a filter index the channel does not have, or a payload
// shorter than the object's fields.
bool bDecodeCorvelObjectReport(ULONG32 ulDeviceID, ULONG32 ulChannel, ULONG32 ulObject, const UCHAR* puc,
                               ULONG32 ulLength, LONG32 lLimiterReference, std::vector<CParam>& cOut);
