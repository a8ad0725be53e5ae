#pragma once
// What a Scarn unit reports about one channel (the answer to a channel's
// GET_DEVICE_INFO), as parameter values of the device in the order the
// device applies them. Thresholds are sent relative to the type's reference
// levels; the DEQ blocks are not read (the device resets the channel's DEQ
// bands instead). Only the payload given is read.
#include <vector>

#include "Core/Devices/Trelis/ScarnDeviceHelper.h"
#include "Core/Parameter.h"

enum : ULONG32 {
  SCARN_INPUT_REPORT_LENGTH = 264,
  SCARN_OUTPUT_REPORT_TAIL = 312  // an output report: 16 + 16 x inputs, then this
};

// Length of an output report on a unit with ulInputs inputs (360 for two).
constexpr ULONG32 ulScarnOutputReportLength(ULONG32 ulInputs) { return 16 + 16 * ulInputs + SCARN_OUTPUT_REPORT_TAIL; }

// Appends the values of the report of ulChannel on a unit of ulDeviceType
// (inputs 0-1, outputs from 2). False, appending nothing, for a type the
// family does not serve, a channel outside the unit, or a payload shorter
// than the channel's layout.
bool bDecodeScarnChannelReport(ULONG32 ulDeviceID, ULONG32 ulDeviceType, ULONG32 ulChannel, const UCHAR* puc,
                               ULONG32 ulLength, std::vector<CParam>& cOut);
