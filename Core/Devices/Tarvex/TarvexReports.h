#pragma once
// What a Tarvex unit reports, as parameter values of the device: the
// whole-channel block (the reply to an output's GET_DEVICE_INFO), the
// single-object frames it sends back for the edits it receives, a
// current-settings section, and the meter words. Every channel of the
// family is an output 0-15. Values come in the order the device writes them
// (a filter's type before its Q, a limiter's auto before its releases);
// limiter thresholds travel relative to the reference level. Only the
// payload given is read.
#include <vector>

#include "Core/Devices/Tarvex/TarvexDeviceHelper.h"
#include "Core/Parameter.h"
#include "Core/XPTypes.h"

class CDSPDevice;

enum : ULONG32 {
  TARVEX_CHANNEL_BLOCK_SIZE = 392,
  // The meter message: 32 level words, then (from 148 bytes) the unit's
  // message error count at word 32.
  TARVEX_METER_WORDS = 32,
  TARVEX_METER_ERROR_COUNT_LENGTH = 148
};

// The offset of the limiter thresholds the unit reports: 1400 on an
// amplifier, else 2200 (always 2200 for a Tarvex unit). Also the top of the
// panel's threshold controls.
ULONG32 ulGetLimiterThresholdOffset(const CDSPDevice& cDevice);

// Appends the values of output ulOutput's whole-channel block. False,
// appending nothing, for an output above 15 or a payload short of 392 bytes.
bool bDecodeTarvexChannelBlock(ULONG32 ulDeviceID, ULONG32 ulOutput, const UCHAR* puc, ULONG32 ulLength,
                               LONG32 lLimiterReference, std::vector<CParam>& cOut);

// Appends the values of a single-object frame of output ulOutput (object
// word 0 gain, 2 delay, 3 filter: bands 0-15, 16 HPF, 17 LPF, 4 limiter).
// False, appending nothing, for another object (1 included), another
// filter element, an output above 15 or a payload short of the object's
// fields.
bool bDecodeTarvexObjectReport(ULONG32 ulDeviceID, ULONG32 ulOutput, ULONG32 ulObject, const UCHAR* puc,
                               ULONG32 ulLength, LONG32 lLimiterReference, std::vector<CParam>& cOut);

// Appends the values a current-settings section 0-9 carries, read from the
// block c that holds it: delays, network input gains (kind 14), crosspoints
// of four outputs (kind 12, gain then mute), or four outputs' bands,
// crossovers, EQ gain (kind 13), output gain and limiter. Nothing for
// another section.
void vTarvexSectionValues(const CTarvexProcObjs& c, ULONG32 ulSection, ULONG32 ulDeviceID, std::vector<CParam>& cOut);

// One meter word in 1/100 dB: the first meter (kind 7) reads all ones as no
// signal and sits 76 below the second (kind 8) for the same word.
LONG32 lTarvexMeterLevel(ULONG32 ulWord, bool bFirstMeter);
// Appends both meters of every output from the 32 words at puc (128
// bytes, checked by the caller), in payload order.
void vTarvexMeterValues(ULONG32 ulDeviceID, const UCHAR* puc, std::vector<CParam>& cOut);
