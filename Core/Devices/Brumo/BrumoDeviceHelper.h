#pragma once
// The Brumo family's data: the type table, the settings block CBrumoProcObjs
// (every processing object of one unit or preset) with its archive record and
// defaults, and the family's names for the shared device information, preset
// header and calibration record.
//
// The block's members carry the Karvo block's names wherever the two hold
// the same objects, so code that walks channels, copies by link flags or
// pastes across the families reads both the same way.
#include <string>
#include <vector>

#include "Core/Devices/DSPDeviceRecords.h"
#include "Core/Devices/DSPReports.h"
#include "Core/ProcObjs/CompressorObj.h"
#include "Core/ProcObjs/DEQObj.h"
#include "Core/ProcObjs/DelayObj.h"
#include "Core/ProcObjs/FilterObj.h"
#include "Core/ProcObjs/GEQObj.h"
#include "Core/ProcObjs/GainObj.h"
#include "Core/ProcObjs/LimiterObj.h"
#include "Core/ProcObjs/MeterObj.h"
#include "Core/XPTypes.h"

class CXPArchive;

enum : ULONG32 {
  DEVICE_FAMILY_BRUMO = 2,
  BRUMO_NUM_CHANNELS = 12,  // inputs 0-3 (A-D), outputs 4-11 (1-8)
  BRUMO_MAX_INPUTS = 4,
  BRUMO_MAX_OUTPUTS = 8,
  BRUMO_NUM_INPUT_PEQ = 8,
  BRUMO_NUM_OUTPUT_PEQ = 16,
  BRUMO_NUM_DEQ = 3,  // per input
  BRUMO_MAX_NUM_PRESETS = 100,
  BRUMO_NUM_SAVED_PRESETS = 30,  // slots 1-30: kept in the system file and library files
  BRUMO_SETTINGS_VERSION = 2,
  BRUMO_MAX_OUTPUT_LEVEL = 2200,  // reference level of thresholds (1/100 dB)
  BRUMO_DEFAULT_SAMPLE_RATE = 96000
};
constexpr LONG32 BRUMO_METER_FLOOR = -6000;  // meters of a new block (1/100 dB)

// Object kinds of a Brumo channel reference (the object word). A crosspoint
// (kind 1) carries the output channel in the channel word, the device's own
// id in the element word and the input in the sub-channel word.
enum : ULONG32 {
  BRUMO_OBJ_GAIN = DSP_OBJ_GAIN,
  BRUMO_OBJ_MATRIX = DSP_OBJ_MATRIX,
  BRUMO_OBJ_DELAY = DSP_OBJ_DELAY,
  BRUMO_OBJ_FILTER = DSP_OBJ_FILTER,
  BRUMO_OBJ_LIMITER = DSP_OBJ_LIMITER,
  BRUMO_OBJ_COMPRESSOR = DSP_OBJ_COMPRESSOR,
  BRUMO_OBJ_DEQ = DSP_OBJ_DEQ,
  BRUMO_OBJ_LEVEL_METER = 7,
  BRUMO_OBJ_LIMITER_METER = 8,
  BRUMO_OBJ_DEQ_METER = 9,
  BRUMO_OBJ_COMP_LEVEL_METER = 10,
  BRUMO_OBJ_GEQ = 11,
  // Filter numbers (element word of kind 3): PEQ bands count from 0.
  BRUMO_INPUT_HPF = 8,
  BRUMO_OUTPUT_HPF = 16,
  BRUMO_OUTPUT_LPF = 17
};

// ulLockCode: the PIN in the low 16 bits (0 = not locked), the modes above.
constexpr ULONG32 BRUMO_LOCK_PIN_MASK = 0xFFFF;
constexpr ULONG32 BRUMO_LOCK_FRONT_PANEL_RECALL = 0x10000;
constexpr ULONG32 BRUMO_LOCK_RESTRICTED_PANEL = 0x20000;

// ulRecallFlags of a preset header.
enum : ULONG32 {
  BRUMO_RECALL_NO_MUTE = 0x1,  // outputs are not muted by a recall
  BRUMO_RECALL_NO_INPUTS = 0x2,
  BRUMO_RECALL_NO_MATRIX = 0x4,
  BRUMO_RECALL_NO_OUTPUTS = 0x8,
  BRUMO_RECALL_OPTION_4 = 0x10
};

// The unit's information (message 104 and the system file), the preset
// header (SET_PRESET_HEADER, GET_PRESET_INFO and every Brumo file) and the
// calibration record are the records the four-input families share. The
// header's per-channel link masks are ucLinkMask; the information's spare
// bytes at 80 and 82 are ucSpare and ucOptionByte.
using BrumoDeviceInfo = SDSPDeviceInfo;
using BrumoDeviceMemoryInfo = SDSPPresetHeader;
using BrumoCalInfo = SDSPCalInfo;

// --- the type table ---

struct SBrumoType {
  ULONG32 ulType;
  ULONG32 ulInputs;
  ULONG32 ulOutputs;
  bool bSelectableInputPairs;   // A&B and C&D switch between analogue and AES
  bool bSelectableOutputPairs;  // 1&2 .. 7&8 likewise
  const char* pchTitlePrefix;   // of the panel window's title; "" for none
  const char* pchModel;         // short model name
};

// The family's entry for a type code, null for any other code.
const SBrumoType* psBrumoType(ULONG32 ulType);
// Every type code of the family, in table order.
const std::vector<ULONG32>& cBrumoDeviceTypes();

// --- the settings block ---

// Every processing object of one Brumo settings state. Channel numbers:
// inputs 0-3, outputs 4-11; per-input arrays by input, per-output arrays by
// output 0-7. A plain value: copying takes every member (meters included);
// assignment leaves the target's DEQ and limiter reference levels.
class CBrumoProcObjs {
 public:
  CBrumoProcObjs();

  // Version 2 is written; 1 and 2 are read alike, after 1 the locks are
  // cleared. Any other version, or a record cut short, fails the archive.
  // The load reads in place, so callers that must keep what they had load
  // into a scratch block and commit it. The meters are not stored.
  void vXPSerialise(CXPArchive* pcArchive);
  void vClearLocks();
  // True when any output object (gain, delay, PEQ bands, crossover filters,
  // limiter) carries a lock: the block holds locked settings.
  bool bAnyLocked() const;
  // Every tested object passes its own range test (crosspoints and meters
  // are not tested).
  bool bIsValid() const;

  CGainObj m_cGain[BRUMO_NUM_CHANNELS];
  CMeterObj m_cLevelMeter[BRUMO_NUM_CHANNELS];
  CMeterObj m_cCompressorMeter[BRUMO_MAX_INPUTS];
  CMeterObj m_cLimiterMeter[BRUMO_MAX_OUTPUTS];
  CFilterObj m_cInputPEQ[BRUMO_MAX_INPUTS][BRUMO_NUM_INPUT_PEQ];
  CFilterObj m_cInputHPF[BRUMO_MAX_INPUTS];
  CDEQObj m_cInputDEQ[BRUMO_MAX_INPUTS][BRUMO_NUM_DEQ];
  CMeterObj m_cInputDEQMeter[BRUMO_MAX_INPUTS][BRUMO_NUM_DEQ];
  CFilterObj m_cOutputPEQ[BRUMO_MAX_OUTPUTS][BRUMO_NUM_OUTPUT_PEQ];
  CFilterObj m_cOutputHPF[BRUMO_MAX_OUTPUTS];
  CFilterObj m_cOutputLPF[BRUMO_MAX_OUTPUTS];
  CDelayObj m_cDelay[BRUMO_NUM_CHANNELS];
  CLimiterObj m_cLimiter[BRUMO_MAX_OUTPUTS];
  CCompressorObj m_cCompressor[BRUMO_MAX_INPUTS];
  CGainObj m_cMatrixGain[BRUMO_MAX_INPUTS][BRUMO_MAX_OUTPUTS];  // [input][output]
  CGEQObj m_cGEQ[BRUMO_MAX_INPUTS];

 private:
  template <class Visit>
  void vForEachRecord(Visit fnVisit);
};

// PEQ band frequencies of a new block (1/100 Hz): inputs by octaves from
// 31.75 Hz, outputs by half octaves.
inline constexpr ULONG32 g_aulBrumoInputPEQFrequencies[BRUMO_NUM_INPUT_PEQ] = {3175,  6250,   12500,  25000,
                                                                             50000, 100000, 200000, 400000};
inline constexpr ULONG32 g_aulBrumoOutputPEQFrequencies[BRUMO_NUM_OUTPUT_PEQ] = {
    3175, 4375, 6250, 8750, 12500, 17500, 25000, 35000, 50000, 70000, 100000, 140000, 200000, 280000, 400000, 560000};

// A new block and header: every object at the family's defaults with the
// thresholds referred to BRUMO_MAX_OUTPUT_LEVEL, meters at the floor, the
// header at 96 kHz, routing mode 0, each channel alone and named, and the
// preset name cut to its field. The header's other words are left.
void vInitialiseBrumoSettings(CBrumoProcObjs& cObjs, BrumoDeviceMemoryInfo& sHeader, const std::string& strName);
// Every channel object of the block at those defaults (the crosspoints
// are left), and one dynamic-EQ band so.
void vSetBrumoChannelDefaults(CBrumoProcObjs& cObjs);
void vSetBrumoDEQDefaults(CDEQObj& c);
