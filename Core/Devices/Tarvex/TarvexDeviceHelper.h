#pragma once
// The Tarvex family's data: the unit's records (device information, the
// 512-byte settings header, the calibration record) with their wire and
// archive forms, and the settings block CTarvexProcObjs.
//
// A Tarvex unit (type 502) has no input channels: sixteen network inputs
// feed a 16 x 16 matrix whose sixteen outputs are the family's channels
// 0-15. Every channel number of this family is an output index.
//
// The block's members carry the shared names (m_cGain, m_cDelay,
// m_cOutputPEQ, m_cOutputHPF, m_cOutputLPF, m_cLimiter) where they hold the
// same objects as the other families, so the shared walks of
// DSPSettingsBlock.h read it: m_cGain is the output gain of each output.
#include <string>

#include "Core/Devices/DSPDeviceRecords.h"
#include "Core/ProcObjs/DelayObj.h"
#include "Core/ProcObjs/FilterObj.h"
#include "Core/ProcObjs/GainObj.h"
#include "Core/ProcObjs/LimiterObj.h"
#include "Core/ProcObjs/MeterObj.h"
#include "Core/XPTypes.h"

class CXPArchive;

enum : ULONG32 {
  DEVICE_FAMILY_TARVEX = 6,
  TARVEX_DEVICE_TYPE = 502,
  TARVEX_NUM_OUTPUTS = 16,
  TARVEX_NUM_NETWORK_INPUTS = 16,
  TARVEX_NUM_PEQ = 16,  // bands per output
  TARVEX_MAX_NUM_PRESETS = 100,
  TARVEX_NUM_NAMED_PRESETS = 30,  // slots 0-29: named, in the system file and pushed
  TARVEX_DEFAULT_SAMPLE_RATE = 96000,
  TARVEX_DEVICE_INFO_SIZE = 132,  // on the wire
  TARVEX_MEMORY_INFO_SIZE = 512,
  TARVEX_CAL_INFO_SIZE = 76,
  TARVEX_DEVICE_NAME_SIZE = 50,
  TARVEX_NAME_SIZE = 64,
  TARVEX_CHANNEL_NAME_SIZE = 12,
  TARVEX_RECORD_VERSION = 1,  // of every record and of the block
  // Archive sizes: the block is its version word and 624 object records.
  TARVEX_PROC_OBJS_RECORDS = 624,
  TARVEX_PROC_OBJS_RECORD_SIZE = 12484,
  TARVEX_DEVICE_INFO_RECORD_SIZE = 132,
  TARVEX_MEMORY_INFO_RECORD_SIZE = 516
};
constexpr LONG32 TARVEX_REF_LEVEL = 2200;  // limiter reference level (1/100 dB)
constexpr LONG32 TARVEX_AMPLIFIER_REF_LEVEL = 1400;
constexpr LONG32 TARVEX_METER_FLOOR = -6000;  // first meters of a defaulted block (1/100 dB)

// Object kinds of a Tarvex channel reference (the object word). A crosspoint
// (kind 12) carries its output in the channel word, the device's id in the
// element word and its network input in the second-channel word.
enum : ULONG32 {
  TARVEX_OBJ_OUTPUT_GAIN = 0,
  TARVEX_OBJ_DELAY = 2,
  TARVEX_OBJ_FILTER = 3,
  TARVEX_OBJ_LIMITER = 4,
  TARVEX_OBJ_OUTPUT_METER = 7,
  TARVEX_OBJ_SECOND_METER = 8,
  TARVEX_OBJ_MATRIX_GAIN = 12,
  TARVEX_OBJ_EQ_GAIN = 13,
  TARVEX_OBJ_NETWORK_INPUT_GAIN = 14,
  // Element word of kind 3: PEQ bands 0-15, then the crossover filters.
  TARVEX_HPF_ELEMENT = 16,
  TARVEX_LPF_ELEMENT = 17
};

// ulRecallFlags of a preset header: bits 0-3 are stored inverted (the
// switch on clears its bit).
enum : ULONG32 {
  TARVEX_RECALL_FLAG_NO_MUTE = 0x1,
  TARVEX_RECALL_FLAG_1 = 0x2,
  TARVEX_RECALL_FLAG_NO_MATRIX = 0x4,
  TARVEX_RECALL_FLAG_NO_OUTPUTS = 0x8,
  TARVEX_RECALL_FLAG_4 = 0x10
};

// ulLockCode: the PIN in the low 16 bits (0 = not locked), then the modes.
constexpr ULONG32 TARVEX_LOCK_PIN_MASK = 0xFFFF;
constexpr ULONG32 TARVEX_LOCK_FRONT_PANEL_RECALL = 0x10000;
constexpr ULONG32 TARVEX_LOCK_RESTRICTED_PANEL = 0x20000;

// ulRestrictionFlags: a set bit disables the option while the device is
// locked in restricted mode (PIN and TARVEX_LOCK_RESTRICTED_PANEL).
enum : ULONG32 {
  TARVEX_LOCK_EDIT_OUTPUT_GAINS = 0x1,
  TARVEX_LOCK_VIEW_OUTPUT_GAINS = 0x2,
  TARVEX_LOCK_EDIT_OUTPUT_EQ = 0x4,
  TARVEX_LOCK_VIEW_OUTPUT_EQ = 0x8,
  TARVEX_LOCK_EDIT_NETWORK_MATRIX = 0x10,
  TARVEX_LOCK_VIEW_NETWORK_MATRIX = 0x20,
  TARVEX_LOCK_EDIT_OUTPUT_DELAY = 0x40,
  TARVEX_LOCK_VIEW_OUTPUT_DELAY = 0x80,
  TARVEX_LOCK_EDIT_OUTPUT_LIMITERS = 0x100,
  TARVEX_LOCK_VIEW_OUTPUT_LIMITERS = 0x200,
  TARVEX_LOCK_VIEW_OUTPUT_PHASE = 0x400,
  TARVEX_LOCK_EDIT_OUTPUT_MUTES = 0x800,
  TARVEX_LOCK_VIEW_OUTPUT_MUTES = 0x1000,
  TARVEX_LOCK_PRESET_STORE = 0x2000,
  TARVEX_LOCK_PRESET_RECALL = 0x4000,
  TARVEX_LOCK_ROUTING_WIZARD = 0x8000,
  TARVEX_LOCK_OPEN_SAVE_FILES = 0x10000,
  TARVEX_LOCK_ALL_OPTIONS = 0x1FFFF
};

// ucCurrentPreset: the preset (1-100) the current settings came from, 0 none.
constexpr UCHAR TARVEX_CURRENT_PRESET_MASK = 0x7F;
constexpr UCHAR TARVEX_CURRENT_PRESET_MODIFIED = 0x80;

// PEQ band frequencies of a defaulted block (1/100 Hz), bands 0-15.
inline constexpr ULONG32 TARVEX_PEQ_FREQS[TARVEX_NUM_PEQ] = {
    3175, 4375, 6250, 8750, 12500, 17500, 25000, 35000, 50000, 70000, 100000, 140000, 200000, 280000, 400000, 560000};

// --- records ---
// Name fields taken from the unit or a file are cut at their last byte, so
// every name is NUL-terminated inside its field whatever the source held.

// The unit's device information: 132 bytes on the wire (message 104).
struct TarvexDeviceInfo {
  UCHAR ucDeviceName[TARVEX_DEVICE_NAME_SIZE] = {};
  UCHAR ucReserved50[2] = {};  // padding: neither archived nor sent
  UCHAR ucMACAddress[8] = {};  // the MAC in the first six bytes
  ULONG32 ulFirmwareVersion = 0;  // a*10000000 + b*100000 + c*1000 + d
  ULONG32 ulSampleRate = TARVEX_DEFAULT_SAMPLE_RATE;
  ULONG32 ulSecondRate = TARVEX_DEFAULT_SAMPLE_RATE;  // carried
  ULONG32 ulGlobalMute = 0;
  ULONG32 ulLockCode = 0;  // bits 0-15 PIN, 16 front-panel recall, 17 restricted panel
  ULONG32 ulRestrictionFlags = 0;
  UCHAR ucSpare84 = 0;
  UCHAR ucAESSetup = 0;
  UCHAR ucSpare86 = 64;
  UCHAR ucCurrentPreset = 0;  // bits 0-6 preset recalled last (1-100), bit 7 modified since
  UCHAR ucDeviceOptions[4] = {};
  UCHAR ucReserved92[38] = {};
  UCHAR ucReserved130[2] = {};  // the wire's last two bytes: carried, not archived

  // TARVEX_DEVICE_INFO_SIZE bytes; the padding bytes 50-51 and the last two
  // are read and written as they are.
  void vRead(const UCHAR* puc);
  void vWrite(UCHAR* puc) const;
  std::string strGetDeviceName() const;
  void vSetDeviceName(const std::string& str);  // cut to 49 bytes
  // The preset of ucCurrentPreset (1-100), 0 for none or a value above 100.
  ULONG32 ulGetCurrentPreset() const;
  // Version 1 only: another version, or a record cut short, fails the
  // archive and leaves the record as it was. 132 bytes, no padding.
  void vXPSerialise(CXPArchive* pcArchive);
};

// Header of the current settings or of a preset: 512 bytes on the wire.
struct TarvexDeviceMemoryInfo {
  UCHAR ucName[TARVEX_NAME_SIZE] = {};
  UCHAR ucChannelNames[TARVEX_NUM_OUTPUTS][TARVEX_CHANNEL_NAME_SIZE] = {};
  ULONG32 ulSampleRate = TARVEX_DEFAULT_SAMPLE_RATE;
  ULONG32 ulReserved1 = 0;
  ULONG32 ulRecallFlags = 0;
  ULONG32 ulReserved2 = 0;
  UCHAR ucMemVersion = 0;
  UCHAR ucRoutingMode = 0;
  UCHAR ucReserved274[2] = {};
  // Per output n: bit j set = output j is linked to output n (its own bit
  // always set). The second and third tables are stored and copied only.
  ULONG32 ulLinkMasks[TARVEX_NUM_OUTPUTS] = {};
  ULONG32 ulLinkMasks2[TARVEX_NUM_OUTPUTS] = {};
  ULONG32 ulLinkMasks3[TARVEX_NUM_OUTPUTS] = {};
  UCHAR ucReserved468[44] = {};

  void vRead(const UCHAR* puc);  // TARVEX_MEMORY_INFO_SIZE bytes
  void vWrite(UCHAR* puc) const;
  std::string strGetName() const;
  void vSetName(const std::string& str);  // cut to 63 bytes
  std::string strGetChannelName(ULONG32 ulOutput) const;
  void vSetChannelName(ULONG32 ulOutput, const std::string& str);  // cut to 11 bytes
  // Version 1 only, as TarvexDeviceInfo; the three masks of each output
  // go together (516 bytes).
  void vXPSerialise(CXPArchive* pcArchive);
};

// The unit's calibration record: 76 bytes on the wire. Not archived.
struct TarvexCalInfo {
  ULONG32 ulCalWord = 0;
  LONG32 lCalValues[TARVEX_NUM_OUTPUTS] = {};
  ULONG32 ulSpare = 0;
  ULONG32 ulSerialNumber = 0;

  void vRead(const UCHAR* puc);  // TARVEX_CAL_INFO_SIZE bytes
  void vWrite(UCHAR* puc) const;
};

// --- the settings block ---

// Every processing object of one Tarvex settings state. A plain value:
// copying takes every member (meters too); assignment leaves the target's
// limiter reference levels.
class CTarvexProcObjs {
 public:
  CTarvexProcObjs() = default;

  // Version 1; any other, or a record cut short, fails the archive. The load
  // reads in place, so a caller that must keep what it had loads into a
  // scratch block and commits it. Meters are not stored.
  void vXPSerialise(CXPArchive* pcArchive);
  // The lock bytes of every output's gain, delay, PEQ bands, HPF, LPF and
  // limiter; EQ gains, network input gains and crosspoints keep theirs.
  void vClearLocks();
  // Any output's gain, delay, PEQ band, HPF, LPF or limiter is locked.
  bool bAnyOutputLocked() const;
  // Per output 0-15: gain, delay, limiter, HPF, LPF, PEQ bands 0-15 pass
  // their own range test (the first failure answers false). EQ gains,
  // network input gains, crosspoints and meters are not tested.
  bool bIsValid() const;

  CGainObj m_cGain[TARVEX_NUM_OUTPUTS];     // output gain, mute, polarity (kind 0)
  CGainObj m_cEQGain[TARVEX_NUM_OUTPUTS];   // gain at the head of the EQ (kind 13)
  CMeterObj m_cOutputMeter[TARVEX_NUM_OUTPUTS];  // kind 7
  CMeterObj m_cSecondMeter[TARVEX_NUM_OUTPUTS];  // kind 8
  CFilterObj m_cOutputPEQ[TARVEX_NUM_OUTPUTS][TARVEX_NUM_PEQ];  // [output][band] (kind 3, 0-15)
  CFilterObj m_cOutputHPF[TARVEX_NUM_OUTPUTS];  // kind 3, element 16
  CFilterObj m_cOutputLPF[TARVEX_NUM_OUTPUTS];  // kind 3, element 17
  CDelayObj m_cDelay[TARVEX_NUM_OUTPUTS];       // kind 2
  CLimiterObj m_cLimiter[TARVEX_NUM_OUTPUTS];   // kind 4
  CGainObj m_cMatrixGain[TARVEX_NUM_NETWORK_INPUTS][TARVEX_NUM_OUTPUTS];  // [input][output] (kind 12)
  CGainObj m_cNetworkInputGain[TARVEX_NUM_NETWORK_INPUTS];                // kind 14

 private:
  template <class Self, class Visit>
  static void vForEachRecord(Self& c, Visit fnVisit);
};
