#pragma once
// The Corvel family's data: the type table, the unit's records (device
// information, the 512-byte settings header, the calibration record) with
// their wire and archive forms, and the settings block CCorvelProcObjs.
//
// Every type numbers its channels 0-7 for inputs and 8-15 for outputs; a
// four-input unit uses inputs 0-3 and still carries eight in its blocks.
// The block's members carry the Karvo and Brumo names wherever they hold
// the same objects, so the shared walks (DSPSettingsBlock.h) read it too.
#include <string>

#include "Core/Devices/DSPDeviceRecords.h"
#include "Core/ProcObjs/CompressorObj.h"
#include "Core/ProcObjs/DEQObj.h"
#include "Core/ProcObjs/DelayObj.h"
#include "Core/ProcObjs/FilterObj.h"
#include "Core/ProcObjs/GainObj.h"
#include "Core/ProcObjs/LimiterObj.h"
#include "Core/ProcObjs/MeterObj.h"
#include "Core/XPTypes.h"

class CXPArchive;

enum : ULONG32 {
  DEVICE_FAMILY_CORVEL = 5,
  CORVEL_FIRST_TYPE = 501,
  CORVEL_NUM_TYPES = 25,  // 501-525
  CORVEL_NUM_CHANNELS = 16,
  CORVEL_MAX_INPUTS = 8,
  CORVEL_MAX_OUTPUTS = 8,
  CORVEL_FIRST_OUTPUT = 8,  // channel number of output 1
  CORVEL_NUM_INPUT_PEQ = 8,
  CORVEL_NUM_OUTPUT_PEQ = 16,
  CORVEL_NUM_DEQ = 2,  // per input
  CORVEL_MAX_NUM_PRESETS = 100,
  CORVEL_NUM_NAMED_PRESETS = 30,  // slots 1-30: named, in the system file and libraries
  CORVEL_DEFAULT_SAMPLE_RATE = 96000,
  CORVEL_REFERENCE_LEVEL = 2200,            // compressor, DEQ and limiter (1/100 dB)
  CORVEL_AMPLIFIER_LIMITER_REFERENCE = 1400,
  CORVEL_DEVICE_INFO_SIZE = 132,     // on the wire
  CORVEL_MEMORY_INFO_SIZE = 512,
  CORVEL_CAL_INFO_SIZE = 76,
  CORVEL_DEVICE_NAME_SIZE = 50,
  CORVEL_NAME_SIZE = 64,
  CORVEL_CHANNEL_NAME_SIZE = 12,
  CORVEL_RECORD_VERSION = 1  // of every record and of the block
};
constexpr LONG32 CORVEL_METER_FLOOR = -6000;  // meters of a new block (1/100 dB)

// Object kinds of a Corvel channel reference (the object word). A crosspoint
// (kinds 1 and 12) carries the output channel in the channel word, the
// device's id in the index word and the input in the sub-channel word.
enum : ULONG32 {
  CORVEL_OBJ_GAIN = 0,
  CORVEL_OBJ_LOCAL_MATRIX = 1,
  CORVEL_OBJ_DELAY = 2,
  CORVEL_OBJ_FILTER = 3,
  CORVEL_OBJ_LIMITER = 4,
  CORVEL_OBJ_COMPRESSOR = 5,
  CORVEL_OBJ_DEQ = 6,
  CORVEL_OBJ_LEVEL_METER = 7,
  CORVEL_OBJ_LIMITER_METER = 8,
  CORVEL_OBJ_DEQ_METER = 9,
  CORVEL_OBJ_INPUT_METER2 = 10,
  CORVEL_OBJ_NETWORK_MATRIX = 12,
  // Filter numbers (index word of kind 3): PEQ bands count from 0.
  CORVEL_INPUT_HPF = 8,
  CORVEL_OUTPUT_HPF = 16,
  CORVEL_OUTPUT_LPF = 17
};

// ulRecallFlags of a preset header.
enum : ULONG32 {
  CORVEL_RECALL_FLAG_NO_MUTE = 0x1,
  CORVEL_RECALL_FLAG_NO_INPUTS = 0x2,
  CORVEL_RECALL_FLAG_NO_MATRIX = 0x4,
  CORVEL_RECALL_FLAG_NO_OUTPUTS = 0x8,
  CORVEL_RECALL_FLAG_4 = 0x10
};

// ulLockCode: the PIN in the low 16 bits (0 = not locked), then the modes.
constexpr ULONG32 CORVEL_LOCK_PIN_MASK = 0xFFFF;
constexpr ULONG32 CORVEL_LOCK_FRONT_PANEL_RECALL = 0x10000;
constexpr ULONG32 CORVEL_LOCK_RESTRICTED_PANEL = 0x20000;

// ucCurrentPreset: the preset (1-100) the current settings came from, 0 none.
constexpr UCHAR CORVEL_CURRENT_PRESET_MASK = 0x7F;
constexpr UCHAR CORVEL_CURRENT_PRESET_MODIFIED = 0x80;

// --- the type table (index: type code - 501) ---

extern const ULONG32 CORVEL_NUM_INPUTS[CORVEL_NUM_TYPES];
extern const ULONG32 CORVEL_NUM_OUTPUTS[CORVEL_NUM_TYPES];
// Inputs and outputs of a type code; 0 for a code the family does not serve.
ULONG32 ulCorvelInputs(ULONG32 ulType);
ULONG32 ulCorvelOutputs(ULONG32 ulType);
// The type codes the family serves (501, 511-514, 521-525), ascending.
const ULONG32* pulCorvelDeviceTypes(ULONG32& ulCount);
// Short model name of a served type ("" for another code).
const char* pchCorvelModelName(ULONG32 ulType);

// PEQ band frequencies of a new block (1/100 Hz).
inline constexpr ULONG32 CORVEL_PEQ_INPUT_FREQS[CORVEL_NUM_INPUT_PEQ] = {3175,  6250,   12500,  25000,
                                                                         50000, 100000, 200000, 400000};
inline constexpr ULONG32 CORVEL_PEQ_OUTPUT_FREQS[CORVEL_NUM_OUTPUT_PEQ] = {
    3175, 4375, 6250, 8750, 12500, 17500, 25000, 35000, 50000, 70000, 100000, 140000, 200000, 280000, 400000, 560000};

// --- records ---
// Name fields taken from the unit or a file are cut at their last byte, so
// every name is NUL-terminated inside its field whatever the source held.

// The unit's device information: 132 bytes on the wire (message 104), then
// two reserved bytes that only the archive form carries.
struct CorvelDeviceInfo {
  char szDeviceName[CORVEL_DEVICE_NAME_SIZE] = {};
  UCHAR ucReserved50[2] = {};  // not archived
  UCHAR ucMACAddress[8] = {};  // the MAC in the first six bytes
  ULONG32 ulFirmwareVersion = 0;  // a*10000000 + b*100000 + c*1000 + d
  ULONG32 ulSampleRate = CORVEL_DEFAULT_SAMPLE_RATE;
  ULONG32 ulSpareRate = CORVEL_DEFAULT_SAMPLE_RATE;
  ULONG32 ulGlobalMute = 0;
  ULONG32 ulLockCode = 0;
  ULONG32 ulRestrictionFlags = 0;
  UCHAR ucSpare84 = 0;
  UCHAR ucInputSetup = 0;
  UCHAR ucSpare86 = 64;
  UCHAR ucCurrentPreset = 0;
  ULONG32 ulSpareMap[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  UCHAR ucDeviceOptions[4] = {};
  UCHAR ucReserved124[10] = {};  // the unit fills the first eight

  // CORVEL_DEVICE_INFO_SIZE bytes; the last two reserved bytes are kept.
  void vRead(const UCHAR* puc);
  void vWrite(UCHAR* puc) const;
  std::string strGetDeviceName() const;
  void vSetDeviceName(const std::string& str);
  // The preset of ucCurrentPreset (1-100), 0 for none or a value above 100.
  ULONG32 ulGetCurrentPreset() const;
  // Version 1 only: another version, or a record cut short, fails the
  // archive and leaves the record as it was.
  void vXPSerialise(CXPArchive* pcArchive);
};

// Header of the current settings or of a preset: 512 bytes on the wire.
struct CorvelDeviceMemoryInfo {
  char szName[CORVEL_NAME_SIZE] = {};
  char szChannelNames[CORVEL_NUM_CHANNELS][CORVEL_CHANNEL_NAME_SIZE] = {};
  ULONG32 ulSampleRate = CORVEL_DEFAULT_SAMPLE_RATE;
  ULONG32 ulReserved1 = 0;
  ULONG32 ulRecallFlags = 0;
  ULONG32 ulReserved2 = 0;
  UCHAR ucMemVersion = 0;
  UCHAR ucRoutingMode = 0;
  UCHAR ucReserved274[2] = {};
  // Per channel: bit j = input j for an input, output 8+j for an output.
  UCHAR ucLinkMask[CORVEL_NUM_CHANNELS] = {};
  UCHAR ucLinkMask2[CORVEL_NUM_CHANNELS] = {};
  UCHAR ucLinkMask3[CORVEL_NUM_CHANNELS] = {};
  UCHAR ucReserved324[188] = {};

  void vRead(const UCHAR* puc);  // CORVEL_MEMORY_INFO_SIZE bytes
  void vWrite(UCHAR* puc) const;
  std::string strGetName() const;
  void vSetName(const std::string& str);  // cut to 63 bytes
  std::string strGetChannelName(ULONG32 ulChannel) const;
  void vSetChannelName(ULONG32 ulChannel, const std::string& str);  // cut to 11 bytes
  // Version 1 only, as CorvelDeviceInfo.
  void vXPSerialise(CXPArchive* pcArchive);
};

// The unit's calibration record: 76 bytes on the wire (messages 128, 129).
struct CorvelCalInfo {
  ULONG32 ulCalWord = 0;
  LONG32 lInputCal[CORVEL_MAX_INPUTS] = {};
  LONG32 lOutputCal[CORVEL_MAX_OUTPUTS] = {};
  ULONG32 ulSpare = 0;
  ULONG32 ulSerialNumber = 0;

  void vRead(const UCHAR* puc);  // CORVEL_CAL_INFO_SIZE bytes
  void vWrite(UCHAR* puc) const;
};

// --- the settings block ---

// Every processing object of one Corvel settings state: channels 0-7
// inputs, 8-15 outputs; per-input arrays by input, per-output arrays by
// output 0-7. A plain value: copying takes every member (meters too);
// assignment leaves the target's DEQ and limiter reference levels.
class CCorvelProcObjs {
 public:
  CCorvelProcObjs();

  // Version 1; any other, or a record cut short, fails the archive. The load
  // reads in place, so a caller that must keep what it had loads into a
  // scratch block and commits it. Meters are not stored.
  void vXPSerialise(CXPArchive* pcArchive);
  // The lock bytes of a locked preset opened with its password.
  void vClearLocks();
  // Any output's gain, delay, PEQ band, HPF, LPF or limiter is locked.
  bool bAnyOutputLocked() const;
  // Every checked object passes its own range test: per input its gain,
  // delay, compressor, high-pass, PEQ and DEQ bands; per output its gain,
  // delay, limiter, crossover filters and PEQ bands (CorvelFiles.cpp).
  bool bIsValid() const;

  CGainObj m_cGain[CORVEL_NUM_CHANNELS];
  CGainObj m_cBandGain[CORVEL_MAX_OUTPUTS];
  CMeterObj m_cLevelMeter[CORVEL_NUM_CHANNELS];
  CMeterObj m_cInputMeter2[CORVEL_MAX_INPUTS];
  CMeterObj m_cLimiterMeter[CORVEL_MAX_OUTPUTS];
  CFilterObj m_cInputPEQ[CORVEL_MAX_INPUTS][CORVEL_NUM_INPUT_PEQ];
  CFilterObj m_cInputHPF[CORVEL_MAX_INPUTS];
  CDEQObj m_cInputDEQ[CORVEL_MAX_INPUTS][CORVEL_NUM_DEQ];
  CMeterObj m_cInputDEQMeter[CORVEL_MAX_INPUTS][CORVEL_NUM_DEQ];
  CFilterObj m_cOutputPEQ[CORVEL_MAX_OUTPUTS][CORVEL_NUM_OUTPUT_PEQ];
  CFilterObj m_cOutputHPF[CORVEL_MAX_OUTPUTS];
  CFilterObj m_cOutputLPF[CORVEL_MAX_OUTPUTS];
  CDelayObj m_cDelay[CORVEL_NUM_CHANNELS];
  CLimiterObj m_cLimiter[CORVEL_MAX_OUTPUTS];
  CCompressorObj m_cCompressor[CORVEL_MAX_INPUTS];
  CGainObj m_cLocalMatrixGain[CORVEL_MAX_INPUTS][CORVEL_MAX_OUTPUTS];    // [input][output]
  CGainObj m_cNetworkMatrixGain[CORVEL_MAX_INPUTS][CORVEL_MAX_OUTPUTS];  // [input][output]

 private:
  template <class Visit>
  void vForEachRecord(Visit fnVisit);
};
